#include "service/ProvinceCityList.h"

#include <cstring>

namespace {

// Each list ends with a null entry.
const char* const kCities0[] = {  // 安徽
    "合肥", "安庆", "蚌埠", "亳州", "巢湖", "滁州", "阜阳", "贵池", "淮北", "淮化", "淮南", "黄山", "九华山", "六安", "马鞍山",
    "宿州", "铜陵", "屯溪", "芜湖", "宣城", nullptr};
const char* const kCities1[] = {  // 北京
    "北京", nullptr};
const char* const kCities2[] = {  // 重庆
    "重庆", nullptr};
const char* const kCities3[] = {  // 福建
    "福州", "福安", "龙岩", "南平", "宁德", "莆田", "泉州", "三明", "邵武", "石狮", "永安", "武夷山", "厦门", "漳州",
    nullptr};
const char* const kCities4[] = {  // 甘肃
    "兰州", "白银", "定西", "敦煌", "甘南", "金昌", "酒泉", "临夏", "嘉峪关", "平凉", "天水", "武都", "武威", "西峰", "张掖",
    nullptr};
const char* const kCities5[] = {  // 广东
    "广州", "潮阳", "潮州", "澄海", "东莞", "佛山", "河源", "惠州", "江门", "揭阳", "开平", "茂名", "梅州", "清远", "汕头",
    "汕尾", "韶关", "深圳", "顺德", "阳江", "英德", "云浮", "增城", "湛江", "肇庆", "中山", "珠海", nullptr};
const char* const kCities6[] = {  // 广西
    "南宁", "百色", "北海", "桂林", "防城港", "河池", "贺州", "柳州", "钦州", "梧州", "玉林", nullptr};
const char* const kCities7[] = {  // 贵州
    "贵阳", "安顺", "毕节", "都匀", "凯里", "六盘水", "铜仁", "兴义", "玉屏", "遵义", nullptr};
const char* const kCities8[] = {  // 海南
    "海口", "儋县", "陵水", "琼海", "三亚", "五指山", "万宁", nullptr};
const char* const kCities9[] = {  // 河北
    "石家庄", "保定", "北戴河", "沧州", "承德", "丰润", "邯郸", "衡水", "廊坊", "南戴河", "秦皇岛", "唐山", "新城", "邢台",
    "张家口", nullptr};
const char* const kCities10[] = {  // 黑龙江
    "哈尔滨", "北安", "大庆", "大兴安岭", "鹤岗", "黑河", "佳木斯", "鸡西", "牡丹江", "齐齐哈尔", "七台河", "双鸭山", "绥化",
    "伊春", nullptr};
const char* const kCities11[] = {  // 河南
    "郑州", "安阳", "鹤壁", "潢川", "焦作", "济源", "开封", "漯河", "洛阳", "南阳", "平顶山", "濮阳", "三门峡", "商丘", "新乡",
    "信阳", "许昌", "周口", "驻马店", nullptr};
const char* const kCities12[] = {  // 湖北
    "武汉", "恩施", "鄂州", "黄冈", "黄石", "荆门", "荆州", "潜江", "十堰", "随州", "武穴", "仙桃", "咸宁", "襄阳", "襄樊",
    "孝感", "宜昌", nullptr};
const char* const kCities13[] = {  // 湖南
    "长沙", "常德", "郴州", "衡阳", "怀化", "吉首", "娄底", "邵阳", "湘潭", "益阳", "岳阳", "永州", "张家界", "株洲",
    nullptr};
const char* const kCities14[] = {  // 江苏
    "南京", "常熟", "常州", "海门", "淮安", "江都", "江阴", "昆山", "连云港", "南通", "启东", "沭阳", "宿迁", "苏州", "太仓",
    "泰州", "同里", "无锡", "徐州", "盐城", "扬州", "宜兴", "仪征", "张家港", "镇江", "周庄", nullptr};
const char* const kCities15[] = {  // 江西
    "南昌", "抚州", "赣州", "吉安", "景德镇", "井冈山", "九江", "庐山", "萍乡", "上饶", "新余", "宜春", "鹰潭", nullptr};
const char* const kCities16[] = {  // 吉林
    "长春", "白城", "白山", "珲春", "辽源", "梅河", "吉林", "四平", "松原", "通化", "延吉", nullptr};
const char* const kCities17[] = {  // 辽宁
    "沈阳", "鞍山", "本溪", "朝阳", "大连", "丹东", "抚顺", "阜新", "葫芦岛", "锦州", "辽阳", "盘锦", "铁岭", "营口",
    nullptr};
const char* const kCities18[] = {  // 内蒙古
    "呼和浩特", "阿拉善盟", "包头", "赤峰", "东胜", "海拉尔", "集宁", "临河", "通辽", "乌海", "乌兰浩特", "锡林浩特", nullptr};
const char* const kCities19[] = {  // 宁夏
    "银川", "固原", "石嘴山", "吴忠", nullptr};
const char* const kCities20[] = {  // 青海
    "西宁", "德令哈", "格尔木", "共和", "海东", "海晏", "玛沁", "同仁", "玉树", nullptr};
const char* const kCities21[] = {  // 山东
    "济南", "滨州", "兖州", "德州", "东营", "菏泽", "济宁", "莱芜", "聊城", "临沂", "蓬莱", "青岛", "曲阜", "日照", "泰安",
    "潍坊", "威海", "烟台", "枣庄", "淄博", nullptr};
const char* const kCities22[] = {  // 上海
    "上海", "崇明", "朱家角", nullptr};
const char* const kCities23[] = {  // 山西
    "太原", "长治", "大同", "候马", "晋城", "离石", "临汾", "宁武", "朔州", "忻州", "阳泉", "榆次", "运城", nullptr};
const char* const kCities24[] = {  // 陕西
    "西安", "安康", "宝鸡", "汉中", "渭南", "商州", "绥德", "铜川", "咸阳", "延安", "榆林", nullptr};
const char* const kCities25[] = {  // 四川
    "成都", "巴中", "达州", "德阳", "都江堰", "峨眉山", "广安", "广元", "九寨沟", "康定", "乐山", "泸州", "马尔康", "绵阳",
    "眉山", "南充", "内江", "攀枝花", "遂宁", "汶川", "西昌", "雅安", "宜宾", "自贡", "资阳", nullptr};
const char* const kCities26[] = {  // 天津
    "天津", nullptr};
const char* const kCities27[] = {  // 新疆
    "乌鲁木齐", "阿克苏", "阿勒泰", "阿图什", "博乐", "昌吉", "东山", "哈密", "和田", "喀什", "克拉玛依", "库车", "库尔勒", "奎屯",
    "石河子", "塔城", "吐鲁番", "伊宁", nullptr};
const char* const kCities28[] = {  // 西藏
    "拉萨", "阿里", "昌都", "林芝", "那曲", "日喀则", "山南", nullptr};
const char* const kCities29[] = {  // 云南
    "昆明", "大理", "保山", "楚雄", "东川", "个旧", "景洪", "开远", "临沧", "丽江", "六库", "潞西", "曲靖", "思茅", "文山",
    "西双版纳", "玉溪", "中甸", "昭通", nullptr};
const char* const kCities30[] = {  // 浙江
    "杭州", "安吉", "慈溪", "定海", "奉化", "海盐", "黄岩", "湖州", "嘉兴", "金华", "临安", "临海", "丽水", "宁波", "瓯海",
    "平湖", "千岛湖", "衢州", "江山", "瑞安", "绍兴", "嵊州", "台州", "温岭", "温州", "舟山", nullptr};
const char* const kCities31[] = {  // 香港
    "香港", "九龙", "新界", nullptr};
const char* const kCities32[] = {  // 澳门
    "澳门", nullptr};
const char* const kCities33[] = {  // 台湾
    "台北", "基隆", "台南", "台中", "新竹", "嘉义", "高雄", "金门县", "南投县", "台北县", "宜兰县", "新竹县", "桃园县", "苗栗县",
    "台中县", "彰化县", "嘉义县", "云林县", "台南县", "高雄县", "屏东县", "台东县", "花莲县", "澎湖县", "其它", nullptr};
const char* const kCities34[] = {  // 海外
    "美国", "英国", "法国", "瑞士", "澳洲", "新西兰", "加拿大", "奥地利", "韩国", "日本", "德国", "意大利", "西班牙", "俄罗斯",
    "泰国", "印度", "荷兰", "新加坡", "其它国家", nullptr};

struct CProvince {
  const char* name;
  const char* const* cities;
};

// In the order the names are compared.
const CProvince kProvinces[] = {
    {"安徽", kCities0},
    {"北京", kCities1},
    {"重庆", kCities2},
    {"福建", kCities3},
    {"甘肃", kCities4},
    {"广东", kCities5},
    {"广西", kCities6},
    {"贵州", kCities7},
    {"海南", kCities8},
    {"河北", kCities9},
    {"黑龙江", kCities10},
    {"河南", kCities11},
    {"湖北", kCities12},
    {"湖南", kCities13},
    {"江苏", kCities14},
    {"江西", kCities15},
    {"吉林", kCities16},
    {"辽宁", kCities17},
    {"内蒙古", kCities18},
    {"宁夏", kCities19},
    {"青海", kCities20},
    {"山东", kCities21},
    {"上海", kCities22},
    {"山西", kCities23},
    {"陕西", kCities24},
    {"四川", kCities25},
    {"天津", kCities26},
    {"新疆", kCities27},
    {"西藏", kCities28},
    {"云南", kCities29},
    {"浙江", kCities30},
    {"香港", kCities31},
    {"澳门", kCities32},
    {"台湾", kCities33},
    {"海外", kCities34},
};

}  // namespace

const char* const* ProvinceCityList(const char* province) {
  if (!province) return nullptr;
  for (const CProvince& p : kProvinces)
    if (strcmp(p.name, province) == 0) return p.cities;
  return nullptr;
}
