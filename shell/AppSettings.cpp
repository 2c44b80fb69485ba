// CMerchoraApp::ReadSettings: "tbsystem.ini" in the program folder, read once at start-up.
// The installation's addresses are build defaults that the file's [gateway] section may
// override, so one build talks to the marketplace or to a local stand-in.
#include "foundation/FileUtil.h"
#include "platform/base/Profile.h"
#include "platform/net/NetDestinationGuard.h"
#include "shell/MerchoraApp.h"

#include <cstring>

int g_taobaoItemsGetPageSize = 200;
int g_taobaoShortItemsGetPageSize = 100;

namespace {

int ReadInt(const char* section, const char* key, int fallback, const char* ini) {
  return int(GetPrivateProfileInt(section, key, fallback, ini));
}

CString ReadText(const char* section, const char* key, const char* fallback, const char* ini) {
  char buffer[MAX_PATH] = {0};
  GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, ini);
  return CString(buffer);
}

}  // namespace

void CMerchoraApp::ReadSettings() {
  CString folder = GetModuleDir();
  m_water.path = folder;
  CString path = folder + "tbsystem.ini";
  const char* ini = path;

  m_liebian = ReadInt("plug", "liebian", 0, ini);
  m_uploaditemandpic = ReadInt("system", "uploaditemandpic", 1, ini);
  m_logLevel = ReadInt("log", "level", 300, ini);
  m_compressjpgquality = ReadInt("plug", "compressjpgquality", 50, ini);
  m_taobaocollect = ReadInt("plug", "taobaocollect", 0, ini);
  m_importcsvreplaceitem = ReadInt("plug", "importcsvreplaceitem", 0, ini);
  m_buildimg = ReadInt("plug", "buildimg", 0, ini);
  m_notychservice = ReadInt("system", "notychservice", 0, ini);
  m_wirelessdesccheck = ReadInt("system", "wirelessdesccheck", 1, ini);
  m_testver = ReadInt("system", "testver", 0, ini);
  m_updatedelist = ReadInt("system", "updatedelist", 0, ini);
  m_specialimgoperate = ReadInt("system", "specialimgoperate", 0, ini);
  m_use_edit_fast_update = ReadInt("system", "use_edit_fast_update", 1, ini);
  m_synch_remove_item = ReadInt("system", "synch_remove_item", 1, ini);
  m_dbrowlimitnum = ReadInt("system", "dbrowlimitnum", kDefaultRowLimit, ini);
  m_viewuploaderroriteminirregularlist = ReadInt("system", "viewuploaderroriteminirregularlist", 0, ini);
  m_uploaditemlimited = ReadInt("system", "uploaditemlimited", 0, ini);
  m_additemanddownload = ReadInt("system", "additemanddownload", 0, ini);
  g_taobaoItemsGetPageSize = ReadInt("system", "taobao_items_get_pagesize", 200, ini);
  g_taobaoShortItemsGetPageSize = ReadInt("system", "taobao_shortitems_get_pagesize", 100, ini);
  m_movepicture = ReadInt("system", "movepicture", 1, ini);
  // Pictures named by outside data (CSV cells, foreign description pictures) are fetched
  // from the open web only; 1 lets them come from this machine's loopback too, where the
  // demo marketplace serves its pictures, and from the private network (a picture server of
  // the seller's own network). Each off by default.
  SetOutsideFetchesMayUseLoopback(ReadInt("system", "allow_loopback_pictures", 0, ini) != 0);
  SetOutsideFetchesMayUsePrivateNetwork(ReadInt("system", "allow_private_network_pictures", 0, ini) != 0);

  m_plugUrl = ReadText("plug", "url", "", ini);
  m_plugUrlFlag = m_plugUrl.GetLength() > 10 ? 1 : 0;

  CString water = ReadText("water", "filename", "", ini);
  if (water.GetLength() > 4) {
    m_water.flag = 1;
    m_water.path += water;
  } else {
    m_water.flag = 0;
    m_water.path += "water.jpg";
  }
  m_water.imgreverse = ReadInt("water", "imgreverse", 0, ini);
  m_water.waterstretch = ReadInt("water", "waterstretch", 1, ini);
  m_water.price = ReadInt("water", "price", 50, ini);
  m_water.srcprice = ReadInt("water", "srcprice", 60, ini);
  m_water.pricetype = ReadInt("water", "pricetype", 1, ini);
  m_water.quality = ReadInt("water", "quality", 80, ini);

  m_helpAddress = ReadText("gateway", "help_url", MERCHORA_HELP_URL, ini);
  m_homeAddress = ReadText("gateway", "home_url", MERCHORA_HOME_URL, ini);
  m_marketAddress = ReadText("gateway", "market_url", MERCHORA_MARKET_URL, ini);
  m_authorizeAddress = ReadText("gateway", "authorize_url", MERCHORA_AUTHORIZE_URL, ini);
  m_redirectAddress = ReadText("gateway", "redirect_url", MERCHORA_REDIRECT_URL, ini);
  m_containerAddress = ReadText("gateway", "container_url", MERCHORA_CONTAINER_URL, ini);
  m_verifyHost = ReadText("gateway", "verify_host", MERCHORA_VERIFY_HOST, ini);
  m_itemPageBase = ReadText("gateway", "item_page", m_itemPageBase, ini);
  m_editPageBase = ReadText("gateway", "edit_page", m_editPageBase, ini);
  m_imageRedirectBase = ReadText("gateway", "image_redirect", m_imageRedirectBase, ini);
}

int CMerchoraApp::ItemsPageSize() const { return g_taobaoItemsGetPageSize; }
int CMerchoraApp::ShortItemsPageSize() const { return g_taobaoShortItemsGetPageSize; }
