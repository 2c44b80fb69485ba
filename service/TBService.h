#pragma once
// The one object through which every part of the program talks to the marketplace: the HTTP
// transport (CTBSafeHttp), the service worker (CWorkThread), the holder of the request
// builders of every area of the interface, of the registries several subsystems share, of
// the task semaphore that bounds the item downloads in flight and of the service lock.
// Exactly one instance lives in the application object for the whole run; senders and
// reply callbacks are its methods or plain functions handed the service pointer, so a
// callback on a transport thread finds everything without any further lookup.

#include "foundation/ResponseBuffer.h"
#include "foundation/TextList.h"
#include "foundation/WorkThread.h"
#include "schema/Field.h"
#include "schema/SchemaHost.h"
#include "service/AdvertService.h"
#include "service/AlibabaItem.h"
#include "service/AntiTheftImageOptions.h"
#include "service/ItemDownloadRecords.h"
#include "service/PropsAndPropValuesManage.h"
#include "service/ReplyRecords.h"
#include "service/SellerCatManage.h"
#include "service/SellerUserInfo.h"
#include "service/SoftVersion.h"
#include "service/SyncedSends.h"
#include "service/TBCategory.h"
#include "service/TBFenXiao.h"
#include "service/TBGoods.h"
#include "service/TBPicture.h"
#include "service/TBProduct.h"
#include "service/TBSecret.h"
#include "service/TBShipping.h"
#include "service/TBShop.h"
#include "service/TBTrade.h"
#include "service/TBTradeRate.h"
#include "service/TBUser.h"
#include "service/TmallItemSchema.h"
#include "service/TmallProductCategoryManage.h"
#include "service/TopCallRoad.h"
#include "service/TopServiceErrorManage.h"
#include "service/UploadApiUseCount.h"
#include "store/GoodsInfo.h"
#include "store/StoreHost.h"
#include "transport/TBHttp.h"
#include "transport/windows/PlatformVerification.h"
#include "transport/windows/PublishParams.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct CRedownloadJobBlock;
struct CPublishSentMark;
class CPublishLookAhead;
class CChosenPictureUpload;

// The block of a joint picture request (a publishing step): where the picture goes in the
// item's list, and the local file it came from (may be empty), copied once the row changed.
struct CJointImgParam : CTopCallbackParam {
  int position = 0;
  CString path;
};

class CTBService : public CTBSafeHttp,
                   public CWorkThread,
                   public CTBCategory,
                   public CTBGoods,
                   public CTBProduct,
                   public CTBShipping,
                   public CTBShop,
                   public CTBTrade,
                   public CTBTradeRate,
                   public CTBUser,
                   public CTBSecret,
                   public CTBPicture,
                   public CTBFenXiao,
                   public CTmallItemSchema,
                   public CAlibabaItem,
                   public CPropsAndPropValuesManageOfUsed,
                   public CKepServiceParam,
                   public CUploadApiUseCount,
                   public CPropsAndPropValuesManage,
                   public CSellerCatManage,
                   public CAdvertService,
                   public CTopServiceErrorManage,
                   public CTmallProductCategoryManage,
                   public IPlatformVerificationHost,
                   public IStoreService,
                   public TopSchema::CProductSchemaRequests {
 public:
  // The transport's settings and [system] tasknum from "tbsystem.ini" in the program folder.
  CTBService();
  // The given transport settings (tests point them at the fake gateway); tasknum as above.
  explicit CTBService(const CTBHttpSettings& settings);
  // Joins the service's worker, its pools and its transfer engine before anything else goes.
  ~CTBService() override;

  // ---- the service worker ---------------------------------------------------------------
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  // Stops the transport's three pools and closes its session; called at exit, after the
  // windows the callbacks report to are gone, and again (without effect) by the destructor.
  void StopService();

  // ---- locks and the task semaphore -----------------------------------------------------
  // The service lock: held by the download callbacks from the existence test of an item to
  // its insertion. Re-entrant on one thread, as a critical section.
  void LockService();
  void UnlockService();
  // 1 when a slot of the task semaphore was taken, 0 when the cancel event (may be NULL) is
  // signalled; the cancel event is looked at before every wait of at most a second. Without
  // a semaphore (tasknum below 1) every call takes a slot at once.
  int WaitTaskSlot(HANDLE cancelEvent);
  void ReleaseTaskSlot();
  // The semaphore itself (NULL when tasknum was below 1).
  HANDLE TaskSemaphore() const { return m_hTaskSemaphore; }

  // ---- the last error text --------------------------------------------------------------
  // Kept per thread: the synchronous calls that fail (picture-space uploads, item
  // diagnoses, picture-file uploads) leave their reason for the thread that made them, so
  // a reader never gets another thread's reason. A copy of the calling thread's own text;
  // empty when this thread has had no failure.
  CString GetLastErrorText() const;
  void SetLastErrorText(const char* text);

  // ---- the call road --------------------------------------------------------------------
  // The sender contract every asynchronous sender follows:
  //  1. a request of the item downloads takes a task slot (a signalled cancel event gives
  //     0x80000000 at once, and `param` is deleted);
  //  2. one reference on the caller's notify context;
  //  3. the body is built; an empty body is a refusal: the reference is released with the
  //     request's done message, the slot given back, `param` deleted, 0x80000000 returned,
  //     and no callback follows;
  //  4. `param` (the callback's block, owned from here on by the road; a plain
  //     CTopCallbackParam when NULL) gets the service, the context and the slot;
  //  5. the post in the request's mode, with the context's cancel event; the transport's
  //     result is returned (192 when queued). A post the transport refuses still reaches the
  //     callback once, which gives the slot back.
  int32_t SendTopRequest(const CTopRequest& request, const std::function<CString()>& build,
                         CTopCallbackParam* param, HttpReplyCallback callback);

  // ---- response buffers -----------------------------------------------------------------
  // A new slot of the process-wide reply-buffer list for a synchronous call's reply.
  CResponseBuffer* AcquireResponseBuffer();
  void ReleaseResponseBuffer(CResponseBuffer* slot);

  // ---- server time and shell ------------------------------------------------------------
  // Marketplace time minus local time in whole seconds; 0 when the call fails.
  int32_t GetServerTime();
  // The authorisation page asking for a code shown out of band, and the one handing back a
  // token; the shell's result.
  int OpenAuthorizeCodePage();
  int OpenAuthorizeTokenPage();
  CString MakeAuthorizeAddress(int token) const;
  // Exchanges an authorisation code at the container page; the query text of the address
  // it redirects to, empty when there was none.
  CString GetContainerParams(const char* code);
  // Shows an HTML text in the browser (through a temporary page); the shell's result.
  int ShowHtmlInBrowser(const char* html);
  // Opens the address in the browser with the form fields of `postData` ("a=1&b=2",
  // URL-encoded) posted to it; only http and https addresses.
  int OpenPostInBrowser(const char* address, const char* postData);

  // ---- the version notice and the updater ----------------------------------------------------
  // Queues the notice request (asked: 1 when the seller asked); the transport's queue result,
  // 192 when queued. A request that could not be queued reaches OnSoftVersionXml at once.
  int32_t CheckSoftVersion(int asked, CNotifyContext* notify);
  // Starts the updater with the update list's address and ends the program once it is ready
  // for input: 1. 0 when the program goes on (the updater could not start or ended first).
  int RunAutoUpdater();
  // Issued by nothing: the stop picture (a small picture ends the program) and the counter.
  int32_t FetchStopPicture();
  int32_t VisitCounter();
  CSoftVersionSettings GetSoftVersionSettings() const;
  void SetSoftVersionSettings(const CSoftVersionSettings& settings);

  // ---- item and property pictures ----------------------------------------------------------
  // Steps of an upload task: each reports through the context with the upload-step messages
  // (12857 with the reason on failure; 12849 and 12848 on success) and releases it with
  // 12854. The result is the transport's queueing result, 0x80000000 when nothing was sent.
  //
  // A picture at position 0 (or none) also becomes the item's main picture (columns and
  // file); every uploaded picture keeps a copy under its row's file name. A missing or
  // empty file sends "宝贝图片为空或文件不存在" and posts nothing. fileOwner keeps the file
  // (an upload copy) until the reply is done.
  int32_t UploadItemImage(const CGoodsNumIID& numIid, const char* id, const char* position,
                          int isMajor, int isRectangle, const char* filePath,
                          CNotifyContext* notify, int runHere, std::shared_ptr<const void> fileOwner = nullptr);
  // Posts even a missing file (an empty file part): the marketplace's refusal is the report.
  int32_t UploadPropImage(const CGoodsNumIID& numIid, const char* properties, const char* id,
                          const char* position, const char* filePath, CNotifyContext* notify,
                          int runHere, std::shared_ptr<const void> fileOwner = nullptr);
  // Delete the picture on the marketplace and its row (not its file).
  int32_t DeleteItemImage(const CGoodsNumIID& numIid, const char* id, CNotifyContext* notify,
                          int runHere);
  int32_t DeletePropImage(const CGoodsNumIID& numIid, const char* id, CNotifyContext* notify,
                          int runHere);
  // Deletes the item's uploaded pictures: flag 4 the list pictures but the main one, flag 8
  // the property pictures.
  void DeleteUploadedItemImages(const CGoodsNumIID& numIid, int flags, CNotifyContext* notify,
                                int runHere);
  // Uploads in the calling thread; 0 and the picture's address in `out`, or the result code
  // and the reason. Stores nothing.
  DWORD UploadItemImageSync(const char* numIid, const char* position, int isMajor,
                            const char* filePath, HANDLE cancel, CString& out);
  // Replies of the joint requests the publishing steps send (blocks CJointImgParam and
  // CTopCallbackParam): 1 when the reply attached the picture; otherwise 12856 with the
  // reason and the online item marked failed (edit_state 14), 0x80000000.
  static int32_t OnItemJointImg(DWORD code, tag_XMLElement* root, void* userData,
                                const char* errorText);
  static int32_t OnItemJointPropImg(DWORD code, tag_XMLElement* root, void* userData,
                                    const char* errorText);
  // Fetches an item just published from the local item localNumIid (the upload step's
  // "read back"): on success it becomes an online item with the local descriptions and main
  // picture, the local item is marked uploaded (item_state 8) and 12841 0 is sent; otherwise
  // 12841 1 and 12857 "中断传输". The step ends with 12854.
  int32_t GetItemSeller(const char* nick, const char* numIid, const CGoodsNumIID& localNumIid,
                        CNotifyContext* notify, int runHere);
  static int32_t OnPublishedItemGet(DWORD code, tag_XMLElement* root, void* userData,
                                    const char* errorText);

  // ---- the picture space -------------------------------------------------------------------
  // Uploads a local file into the picture space in the calling thread: 0 and the picture's
  // address in `url` (emptied first, so a reply without a picture leaves it empty), or a
  // result code with the reason as this thread's last error text. Files above 20 MiB are
  // refused without a request, and once the marketplace said the space is full every later
  // upload of the run is refused at once.
  // With cancelPausesOnly the cancel event only stops repetitions (CTBHttp).
  DWORD UploadPicture(const char* categoryId, const char* filePath, HANDLE cancel, CString& url,
                      int cancelPausesOnly = 0);
  // The upload request of the picture an item sends next, built while the one before it is on
  // the wire: one per thread, for a local picture that keeps its ratio and is not too large,
  // taken by the upload of that file or forgotten.
  void PreparePictureUpload(const char* categoryId, const char* filePath);
  bool HasPreparedPicture(const char* categoryId, const char* filePath) const;
  // The same for a picture the seller chose (UploadChosenPicture), from the bytes of its
  // opening; held with the request, so no other picture can pass for it.
  void PrepareChosenPictureUpload(const char* categoryId, const std::shared_ptr<const CChosenPictureUpload>& picture);
  bool HasPreparedPicture(const char* categoryId, const CChosenPictureUpload& picture) const;
  void ForgetPreparedPicture();
  // Uploads the chosen picture as UploadPicture does: the request prepared for it, or one
  // built from its bytes, read and judged by the caller.
  DWORD UploadPictureOf(const char* categoryId, const CChosenPictureUpload& picture, const CString& bytes,
                        HANDLE cancel, CString& url);
  // Prepares the first local picture of the item's picture list (rows of the list kind).
  void PrepareFirstItemPicture(int listKind, const char* numIid);
  // The seller's picture categories appended to the array in reply order (the caller
  // deletes them); the result code, 0x81010101 for a reply of another method.
  DWORD GetPictureCategories(CArray<CStringTriple*>& categories);
  // Issued by nothing: the filtered category query (reply discarded), the picture count,
  // and the list, delete, reference and quota requests, which report to task rows.
  DWORD QueryPictureCategory(const char* categoryId, const char* categoryName, const char* type,
                             const char* parentId);
  DWORD GetPictureCount(const CPictureCountQuery& query, HANDLE cancel, int& count);
  int32_t GetPicturePictures(const CPictureListQuery& query, CNotifyContext* notify, int runHere);
  int32_t GetPicture(const CPictureListQuery& query, CNotifyContext* notify, int runHere);
  int32_t DeletePictures(const char* pictureIds, CNotifyContext* notify, int runHere);
  int32_t GetPictureIsReferenced(const char* pictureId, CNotifyContext* notify, int runHere);
  int32_t GetPictureUserInfo(CNotifyContext* notify, int runHere);
  // 1 once the marketplace reported the picture space full during this run.
  int IsPictureSpaceFull() const { return m_nPictureSpaceFull.load(); }

  // ---- SKUs --------------------------------------------------------------------------------
  // The batch SKU edit of one online item. The parameter text is "sale properties;price;
  // quantity;mode" (mode "check" also sets every other SKU's quantity to 0). 1 when a SKU
  // matched and its price request is queued; otherwise 12856 with the reason, the item
  // marked failed, 0x80000000. Every step reports 12848 or 12856 and the item's step ends
  // (12854) after the last queued request has answered.
  int UpdateSkuByProperties(const CGoodsNumIID& numIid, const char* params, CNotifyContext* notify);
  // The price of one SKU on the serial lane; its reply queues the quantity requests.
  int32_t UpdateSkuPriceAsync(const CGoodsNumIID& numIid, const char* properties, const char* all,
                              const char* quantities, const char* price, const char* quantity,
                              CNotifyContext* notify);
  // One SKU change on the serial lane; NULL texts are not sent.
  int32_t UpdateSkuAsync(const CGoodsNumIID& numIid, const char* properties, const char* quantity,
                         const char* price, const char* outerId, CNotifyContext* notify,
                         int runHere);
  // The same in the calling thread; the reason in errorText on failure.
  DWORD UpdateSku(const CGoodsNumIID& numIid, const char* properties, const char* quantity,
                  const char* price, const char* outerId, CString& errorText);
  // Issued by nothing: SKU delete, add and reads, and the quantity updates.
  DWORD DeleteSku(const CGoodsNumIID& numIid, const char* properties, const char* itemPrice,
                  const char* itemNum);
  DWORD AddSku(const CGoodsNumIID& numIid, const char* properties, const char* quantity,
               const char* price, const char* outerId);
  int32_t DeleteSkuAsync(const CGoodsNumIID& numIid, const char* properties, const char* itemPrice,
                         const char* itemNum, CNotifyContext* notify, int runHere);
  DWORD GetItemSkus(const CGoodsNumIID& numIid, std::vector<CSkuRecord>& skus);
  DWORD GetItemSkusFromItem(const CGoodsNumIID& numIid, std::vector<CSkuRecord>& skus);
  int32_t UpdateItemQuantity(const CGoodsNumIID& numIid, const char* skuId, const char* outerId,
                             int32_t quantity, CNotifyContext* notify, int runHere);
  int32_t UpdateSkusQuantity(const CGoodsNumIID& numIid, const char* skuidQuantities,
                             CNotifyContext* notify, int runHere);

  // ---- sold trades and ratings (synchronous, in the calling thread) ------------------------
  // One page of sold trades: one new record per trade appended (the caller deletes them),
  // only the query's fields filled, protected buyer fields decrypted. 0 or the result code
  // (array and total untouched on failure).
  DWORD FetchTradesSoldPage(const CTradesQuery& query, CArray<CTradeInfo*>& trades, int& total,
                            HANDLE cancel);
  // 0 when the reply carries "trade_rate", else the result code or 0x80000000.
  DWORD AddTradeRate(const CTradeRateRequest& rate, HANDLE cancel);
  DWORD AddTradeRateList(const CTradeRateRequest& rate, HANDLE cancel);
  // Issued by nothing: the orders of a page of sold trades, the asynchronous tid walk, and
  // one standard product.
  DWORD FetchTradeOrdersPage(CTradesQuery& query, CArray<CTradeOrderInfo*>& orders, int& total,
                             HANDLE cancel);
  int32_t GetTradesSold(const char* status, int32_t pageNo, int32_t pageSize,
                        CNotifyContext* notify);
  DWORD GetProductSync(const char* productId, const char* cid, const char* props, HANDLE cancel,
                       CProductRecord& product);

  // ---- Tmall products ------------------------------------------------------------------------
  // The product senders: each takes a reference on the context, posts on gateway kind 1 and
  // leaves its outcome in the response buffer (id 0: none); run here, the sender returns
  // what the reply callback returned (1: a result came back).
  int32_t GetProductMatchSchema(const char* categoryId, int bufferId, const char* cachePath,
                                CNotifyContext* notify, int runHere);
  int32_t MatchProductSchema(const char* categoryId, const char* propvalues, int bufferId,
                             CNotifyContext* notify, int runHere);
  // Always in the calling thread: 1 when the product accepts items.
  int32_t GetProductSchema(const char* productId, CNotifyContext* notify);
  int32_t GetProductAddSchema(const char* categoryId, const char* brandId, int bufferId,
                              const char* cachePath, CNotifyContext* notify, int runHere);
  int32_t AddProductSchema(const char* categoryId, const char* brandId, const char* xmlData,
                           int bufferId, CNotifyContext* notify, int runHere);
  int32_t GetProductUpdateSchema(const char* productId, CNotifyContext* notify, int runHere,
                                 int bufferId);
  int32_t UpdateProductSchema(const char* productId, const char* xmlData, CNotifyContext* notify,
                              int runHere, int bufferId);
  // 1 with the matched product id, 0 when none matches, 0x80000000 when the filled schema is
  // empty, else the failed request's code.
  int32_t MatchTmallProduct(const char* matchSchema, CGoodsInfo* item, CNotifyContext* notify,
                            CString& productId);
  // 1 with the new product's id in `out`, 0 when the reply named none, 0x80000000 without an
  // add schema, else the failed request's code with its reason in `out`.
  int32_t AddTmallProduct(CGoodsInfo* item, CNotifyContext* notify, CString& out);
  // Publishes a local item of a Tmall shop through its standard product, in the calling
  // thread: the submit's result, or 0x80000000 when refused (12856 with the reason, 12857
  // "中断传输", 12854).
  int32_t PublishTmallItem(const CGoodsNumIID& numIid, DWORD fieldMask, int unused1, int unused2,
                           CNotifyContext* notify);
  // Publishes one read and prepared item: the submit's result or 0x80000000.
  int32_t SubmitTmallPublish(CGoodsInfo* item, CNotifyContext* notify, int runHere);

  // ---- schema cache files and field maps (the item schema's work, schema/SchemaCache.h) -----
  // Virtual, so the publishing paths can be exercised with doubles. Each waits in the
  // calling thread for a schema it has to fetch.
  // The cached product-match and product-add schema texts (UTF-8) of a category; "" when none.
  virtual CString GetProductMatchSchemaXml(const char* categoryId);
  virtual CString GetProductAddSchemaXml(const char* categoryId, const char* brandId);
  // The category's publishing schema as a field map the caller frees, or NULL.
  virtual TopSchema::FieldMap* GetPublishSchemaFieldMap(const char* categoryId,
                                                        const char* productId,
                                                        CNotifyContext* notify);
  // A listed item's edit schema (never cached), or NULL.
  TopSchema::FieldMap* GetEditSchemaFieldMap(const char* itemId);
  // The catalogue-brand schema of a leaf category, or NULL.
  TopSchema::FieldMap* LoadCatBrandSchema(const char* leafCatId, CNotifyContext* notify);
  // alibaba.gpu.schema.catbrand.get (provider_id "0" for a Tmall shop, else "8"); its reply
  // stores the "model" text in the buffer (id 0: none) and the cache file (empty: none).
  // With runHere 1 when a schema was stored, 0 when the reply held none, else the code.
  int32_t GetCatBrandSchema(const char* leafCatId, int tmall, int bufferId, const char* cachePath,
                            CNotifyContext* notify, int runHere);

  // ---- the schema library's requests (TopSchema::CProductSchemaRequests) ------------------
  int FetchProductMatchSchema(const std::string& categoryId, int bufferId,
                              const std::string& cachePath) override;
  int FetchProductAddSchema(const std::string& categoryId, const std::string& brandId,
                            int bufferId, const std::string& cachePath) override;
  int FetchCatBrandSchema(const std::string& leafCategoryId, int tmall, int bufferId,
                          const std::string& cachePath, CNotifyContext* notify) override;
  // The publishing and edit schemas in the calling thread, and the cache paths of the path
  // makers below.
  int FetchPublishSchema(const std::string& market, const std::string& categoryId,
                         const std::string& spuId, int bufferId, const std::string& cachePath,
                         CNotifyContext* notify) override;
  int FetchEditSchema(const std::string& itemId, int bufferId) override;
  std::string PublishSchemaCachePath(const std::string& categoryId,
                                     const std::string& spuId) override;
  std::string ProductMatchSchemaCachePath(const std::string& categoryId) override;
  std::string ProductAddSchemaCachePath(const std::string& categoryId,
                                        const std::string& brandId) override;

  // ---- publishing steps shared with the Tmall publish -------------------------------------
  // Virtual, so the publishing paths can be exercised with doubles.
  // Uploads a local picture file into the picture space in the calling thread: 1 with the
  // address; 0 with the reason as this thread's last error text ("<path>文件不存在" for a
  // missing file; a file that does not load as a picture is never sent).
  virtual int UploadPictureFile(const char* categoryId, const char* filePath, HANDLE cancel,
                        CString& url);
  // The same where a signalled event only stops the repetitions of transient failures: the
  // file is still sent (the picture tool that uploads a list of files).
  int UploadPictureFileRetryingUntil(const char* categoryId, const char* filePath, HANDLE stopRetries,
                                     CString& url);
  // Uploads the item's local main (kinds bit 4) and property pictures (bit 8) into the
  // picture space and writes their addresses back to the rows; rows naming another seller's
  // picture are deleted. The number of rows examined.
  virtual int UploadItemPictures(int kinds, int listKind, const char* numIid, CNotifyContext* notify);
  // alibaba.item.publish.distribute.submit for one item of an upload task: one reference of
  // the context, released by OnItemPublishSubmit. A stop of the task ends only the pauses
  // before repetitions: a submit under way is waited for, so an item the marketplace may
  // have created is never sent twice. The post's result (192 when queued).
  virtual int32_t SubmitPublishDistribute(const CPublishSubmitParams& params, const char* numIid,
                                  CNotifyContext* notify, int runHere);
  // Submits of a local item whose outcome is unknown (publishing/README.md). Before a local
  // item is sent again: 0 when it may be sent (no sent mark, or the item is not online), 1
  // when it was found online (recorded published and reported, the context's step ended),
  // negative when the online check did not settle it (reported, the mark kept).
  int SettlePublishSent(const CGoodsNumIID& numIid, CNotifyContext* notify);
  // A local item's publish, settled and about to send its pictures: the mark of the item as
  // the publish read it (title, outer_id, category) stored and the shop's lists read beside
  // the uploads, both on the look's thread, for the item's submit on this thread to take
  // (CPublishLookAhead; a mark that could not be stored stops the submit there). Null
  // without a user database: the submit then marks and looks itself.
  std::unique_ptr<CPublishLookAhead> StartPublishLook(const CGoodsNumIID& numIid, const CGoodsInfo& item,
                                                      CNotifyContext* notify);
  // The marked item in the seller's lists (on sale and in stock), by outer_id or title,
  // listed after it was sent, neither the item it was made from, nor one the mark records as
  // held before the send, nor one another mark knows as its own: 1 found (its id) when one
  // item is left and the mark looked before the send, 0 none, kSentItemUntold when it cannot
  // be told which (more than one, or the lists were never read before the send), -1 the lists
  // could not be read.
  int FindSentItemOnline(const CPublishSentMark& mark, HANDLE cancel, CString& itemId);
  // At start-up: every sent mark a killed run left is looked up online; local items found are
  // recorded published, a renewal found completes (its old item deleted), a fission found
  // keeps its mark for its next run; marks of items not online go, marks that could not be
  // checked stay for the item's next publish. A mark whose submit never left goes without a
  // look. Only the marks stored before the call are settled (a mark this run stores meanwhile
  // is its own submit's), each once no twin of its title is out; the cancel event ends the
  // walk between marks (the rest stay for the item's next publish or the next start), and
  // progress gets a line per mark. The number of marks looked up and settled.
  int SettleSentMarks(HANDLE cancel = nullptr, const std::function<void(const CString&)>& progress = nullptr);
  // The same for alibaba.item.publish.submit (no source_item_info). Nothing calls it.
  int32_t SubmitPublish(const CPublishSubmitParams& params, const char* numIid,
                        CNotifyContext* notify, int runHere);
  // SubmitPublishDistribute run here for a new item that has no local record (a renewal, a
  // fission): marked sent by what identifies it (newItem: kind, source, title, outer_id)
  // before it leaves, with what the shop holds of its title, nothing sent when the mark
  // cannot be stored or the shop's lists cannot be read; newItem gets the stored
  // mark's number. The reply changes no local item; on success the new item's number lands
  // in newItemId (the out slot of the request's record) and the mark keeps it until the
  // caller's follow-up ends it (FinishNewItemSent, CompleteRenewal). 1 on success, else the
  // result code.
  int32_t SubmitPublishDistributeForNewItem(const CPublishSubmitParams& params, CPublishSentMark& newItem,
                                            CNotifyContext* notify, CString& newItemId);
  // Before a new item without a local record is sent: its mark (by kind, source and, for a
  // fission, title) settled. 0 when it may be sent (no mark, or not online), 1 when it is
  // online (mark filled in with the stored mark and the item's number; the row says it was
  // checked online, the context's step ended), negative when the check did not settle it
  // (the row says so, the mark kept).
  int SettleNewItemSent(CPublishSentMark& mark, CNotifyContext* notify);
  // What follows a new item's submit is done: its mark goes.
  void FinishNewItemSent(const CPublishSentMark& mark);
  // A renewal's new copy is known: the renewed item is deleted (with the run-here flag) only
  // while the copy is still in the shop, looked at just before the delete; nothing is deleted
  // when the renewed item's record is gone already. 1 when the renewed item is gone or its
  // delete went out, the mark going once the record has; 0 when the copy is gone (the seller
  // or the platform removed it): the renewed item stays, the mark goes; -1 when the copy could
  // not be looked at or the delete was refused: the mark stays for the next run. Each but a
  // plain success is said in the row and the program log; said gets what was done, in words.
  // cancel stops the look.
  int CompleteRenewal(const CPublishSentMark& mark, CNotifyContext* notify, int runHere, CString* said = nullptr,
                      HANDLE cancel = nullptr);
  // Whether the item is in the seller's shop, on sale or in stock: 1 yes, 0 the platform says
  // there is no such item (deleted), -1 when that cannot be told (the reason as the last error
  // text).
  int ItemInShop(const CString& itemId, HANDLE cancel);
  // The reply of both submits: refusals raise the publish blockers and mark the local item
  // failed (edit_state 14); a success marks it uploaded (item_state 8). 1 on success, else
  // the result code; the context is released with 12854.
  static int32_t OnItemPublishSubmit(DWORD code, tag_XMLElement* root, void* userData,
                                     const char* errorText);
  // A copy of the file, padded onto a white square unless it is square or 3:4, uploaded into
  // the picture space; the seller's own file stays as it was. As UploadPictureFile.
  int UploadPaddedPicture(const char* categoryId, const char* filePath, HANDLE cancel, CString& url);
  // A local picture the seller chose (foundation/ChosenPictures.h) into the picture space, as
  // UploadPaddedPicture (pad) or UploadPictureFile: the bytes read once from the file judged
  // are judged and sent, no copy made; only a picture to pad goes up as a padded copy of
  // that opening.
  int UploadChosenPicture(const char* categoryId, const CChosenPictureUpload& picture, HANDLE cancel, bool pad,
                          CString& url);
  // The local file of picfilepath, padded as a copy and uploaded into the picture space; its
  // address becomes the item's pic_path (in memory and in the local row, picfilepath
  // emptied). false with the reason as this thread's last error text.
  bool UploadLocalMainPicture(CGoodsInfo* item, CNotifyContext* notify);

  // ---- publishing new items (bodies in the publishing subsystem) ---------------------------
  // Publish one local item (decimal number) as a new item: from an itemParam of the record,
  // or from the category's publish schema filled with the record. The submit's result, or
  // 0x80000000 when the item failed before sending (reported through the context).
  int32_t PublishItem(const char* numIid, CNotifyContext* notify, int runHere);
  int32_t PublishItemWithSchema(const char* numIid, CNotifyContext* notify, int runHere);
  // 1 at once while the shop counts as verified in this run, else the probe's result.
  int EnsurePlatformVerified(CNotifyContext* notify);
  // 1 when the item's brand is a catalogue brand of its category (1512 and 50019780 only).
  int IsCatalogueBrand(CGoodsInfo* item, CNotifyContext* notify);
  // 1 with the matched product id; 0x80000000 without a product-match schema.
  int32_t MatchItemProduct(CGoodsInfo* item, CNotifyContext* notify, CString& productId);

  // ---- item pictures of the upload tasks (bodies in the publishing subsystem) ---------------
  // Task kind 0x80000: the item's main (bit 4) and property pictures (bit 8) to the online
  // item named by marketNumIid. The number of rows examined.
  int UploadItemImages(int kinds, int listKind, const char* numIid, const char* marketNumIid,
                       CNotifyContext* notify, int runHere);
  // Task kind 0x80000200: the first five pictures padded to 1:1 and put in place. 0.
  int MakeSquareMainImage(const CGoodsNumIID& numIid, const char* categoryId, CNotifyContext* notify);
  // Task kind 0x80000001: watermarked or animated pictures in place of the item's main or
  // property pictures. 0.
  int MakeAntiTheftImages(const CGoodsNumIID& numIid, const CAntiTheftImageOptions& options,
                          CNotifyContext* notify);
  int MakeAntiTheftPropImages(const CGoodsNumIID& numIid, const CAntiTheftImageOptions& options,
                              CNotifyContext* notify);
  // Uploads the file in place of the picture replacedId (none: a new picture); with isMajor
  // the new picture is then joined as the main one under pictureId.
  int32_t ReplaceItemImageFile(const CGoodsNumIID& numIid, int isMajor, const char* pictureId,
                               const char* replacedId, const char* filePath, CNotifyContext* notify,
                               int runHere);
  static int32_t OnItemImageReplaced(DWORD code, tag_XMLElement* root, void* userData,
                                     const char* errorText);
  // taobao.item.joint.img / .propimg on the second pool (gateway kind 0); 0x80000000 when no
  // request could be built.
  int32_t JointItemImage(const CGoodsNumIID& numIid, const char* pictureId, const char* picPath,
                         const char* filePath, int isMajor, int position, CNotifyContext* notify,
                         int runHere);
  int32_t JointPropImage(const CGoodsNumIID& numIid, const char* properties, const char* pictureId,
                         const char* picPath, int position, CNotifyContext* notify, int runHere);
  // Nothing calls these yet: the main picture from a file or an address; the local (or an
  // online) item copied under a new online number; the staged fission pictures joined to
  // the target item.
  int32_t SetItemMainImage(const CGoodsNumIID& numIid, const char* fileOrAddress,
                           CNotifyContext* notify, int runHere);
  int StorePublishedItem(const char* nick, const CGoodsNumIID& newNumIid,
                         const CGoodsNumIID& localNumIid, CNotifyContext* notify);
  int StoreOnlineItemCopy(const char* nick, const CGoodsNumIID& newNumIid,
                          const CGoodsNumIID& onlineNumIid, CNotifyContext* notify);
  int JointFissionImages(const CGoodsNumIID& sourceNumIid, const CGoodsNumIID& targetNumIid,
                         CNotifyContext* notify, int runHere);

  // ---- editing online items (senders in the service, procedures in the publishing subsystem) --
  // alibaba.item.edit.submit for one online item (decimal number); catId and spuId NULL for
  // none. One reference of the context, released by OnItemEditSubmit. The post's result.
  int32_t SubmitItemEdit(const char* numIid, const char* catId, const char* spuId,
                         const char* itemParam, CNotifyContext* notify, int runHere);
  // alibaba.item.edit.fastupdate while [system] use_edit_fast_update is on, else
  // alibaba.item.edit.submit; the reply always goes to OnItemEditFastUpdate.
  int32_t SubmitItemEditFast(const char* numIid, const char* catId, const char* spuId,
                             const char* itemParam, CNotifyContext* notify, int runHere);
  static int32_t OnItemEditSubmit(DWORD code, tag_XMLElement* root, void* userData,
                                  const char* errorText);
  static int32_t OnItemEditFastUpdate(DWORD code, tag_XMLElement* root, void* userData,
                                      const char* errorText);
  // The edit procedures of one online item for the upload tasks: each reads the record
  // from the online items, sends its edit and returns the submit's result, or 0x80000000
  // when the item failed before a request was sent (reported through the context).
  int32_t EditItem(const char* numIid, CNotifyContext* notify, int runHere);
  int32_t EditItemWithDescPictures(const char* numIid, DWORD fieldMask, CNotifyContext* notify,
                                   int runHere);
  // The fast itemParam path for a 'C' shop and a mask within title, price, quantity, outer
  // id, main picture and shop categories; the edit schema otherwise.
  int32_t UpdateSelectedFields(const char* numIid, DWORD fieldMask, CNotifyContext* notify,
                               int runHere);
  // The item's edit schema, filled from the record (the mask's groups, or every group) in
  // its reply and sent as the edit.
  int32_t StartPartialUpdate(const char* numIid, DWORD fieldMask, CNotifyContext* notify,
                             int runHere);
  int32_t StartNetDataUpdate(const char* numIid, CNotifyContext* notify, int runHere);
  static int32_t OnPartialUpdateSchemaReply(DWORD code, tag_XMLElement* root, void* userData,
                                            const char* errorText);
  static int32_t OnNetDataUpdateSchemaReply(DWORD code, tag_XMLElement* root, void* userData,
                                            const char* errorText);
  int32_t UpdateMainVideo(const char* numIid, const char* video, CNotifyContext* notify,
                          int runHere);
  // The days go out only with delivery type 2.
  int32_t UpdateDeliveryTime(const char* numIid, int deliveryType, int deliveryDays,
                             CNotifyContext* notify, int runHere);
  // taobao.item.update of the title in the calling thread. 0, or the failure code.
  int32_t UpdateItemTitleSync(const char* numIid, const char* title);

  // ---- schema requests and their cache files ---------------------------------------------------
  // alibaba.item.publish.schema.distribute.get: the reply's schema goes to the response
  // buffer of params.flag (0: none) and to the cache file params.cachePath (five characters
  // or fewer: none). One reference of the context, released with 12934. The post's result;
  // run here, the reply's outcome (1 a schema came, 0 none, else the failure code).
  int32_t RequestPublishSchema(const CPublishSchemaParams& params, CNotifyContext* notify,
                               int runHere);
  // alibaba.item.edit.schema.get of one online item, the same way; a failed reply leaves
  // the buffer unset.
  int32_t GetEditSchema(const char* numIid, int bufferId, const char* cachePath,
                        CNotifyContext* notify, int runHere);
  static int32_t OnPublishSchemaReply(DWORD code, tag_XMLElement* root, void* userData,
                                      const char* errorText);
  static int32_t OnEditSchemaReply(DWORD code, tag_XMLElement* root, void* userData,
                                   const char* errorText);
  // The cache files in the program folder's rule/. Ids are taken only as decimal digits:
  // any other id gives no name (""), and the schema is then fetched without a file.
  CString MakeProductMatchRulePath(const char* categoryId) const;
  CString MakeProductAddRulePath(const char* categoryId, const char* brandId) const;
  CString MakePublishRulePath(const char* categoryId, const char* spuId) const;
  // Asked by the item-list callbacks: sends nothing, 0.
  int32_t GetItemDisplayConf(const char* numIid, CNotifyContext* notify, int runHere);
  // StartNetDataUpdate in the calling thread. 1.
  int StartNetDataUpdateRunHere(const char* numIid, CNotifyContext* notify);
  // A JSON POST in the calling thread; `done` hears the reply body, or NULL and 0 when
  // none came. 0, or the failure code. Nothing calls it.
  DWORD PostJsonSync(const char* address, const char* json,
                     const std::function<void(const char* body, DWORD length)>& done,
                     HANDLE cancel = nullptr);

  // ---- publishing and editing from another item's schema (bodies in the publishing subsystem) --
  // Each returns the submit's result, or 0x80000000 when it stopped before sending.
  int32_t PublishItemFromTemplate(TopSchema::FieldMap* templateFields, const char* templateNumIid,
                                  const char* templateCid, const char* numIid, DWORD fieldMask,
                                  CNotifyContext* notify, int runHere);
  int32_t CopyUpdateItem(TopSchema::FieldMap* templateFields, const char* templateNumIid,
                         const char* templateCid, const char* numIid, DWORD fieldMask,
                         CNotifyContext* notify, int runHere);
  int32_t RenewItem(const char* numIid, CNotifyContext* notify);
  // One new item of a fission: the prototype's edit schema prepared as for a renew, only its
  // first picture kept and the title set, published with no local item number (the staging
  // row's id is no item of this store); on success the staged pictures are joined to the new
  // item with the row's context. Runs in the calling thread.
  int32_t PublishFissionItem(const char* prototype, const char* title, CNotifyContext* notify);
  // Virtual, so the log-view tasks can be exercised with doubles.
  virtual int32_t CopyItemFromSource(const char* sourceNumIid, const char* targetNumIid,
                                     const char* targetCid, int deleteSource,
                                     CNotifyContext* notify);
  // Up to five addresses (empty ones are left out) as the item's 3:4 main pictures.
  virtual int32_t UploadThreeToFourImages(const char* numIid, const CString images[5],
                                          CNotifyContext* notify);

  // ---- content checks, the authorisation token, item diagnosis, small requests -----------
  // Exchanges an authorisation code for the seller's tokens (gateway kind 8, in the calling
  // thread). On 0 the caller owns *reply; an empty code gives 0x80000000 and sends nothing.
  DWORD CreateAuthToken(const char* code, HANDLE cancel, tag_XMLElement** reply,
                        CString& errorText);
  // The quality scores of the comma-listed items. On 0 the caller owns *reply; a failure
  // leaves its reason in the calling thread's last error text.
  DWORD GetItemDiagnoseListSync(const char* itemIds, HANDLE cancel, tag_XMLElement** reply);
  // Mobile-content checks: 0 passed, 0x80000000 refused with the reason in errorText. Only
  // an explicit "block" refuses; a failed request lets the content pass.
  DWORD CheckWirelessPicture(const char* url, HANDLE cancel, CString& errorText);
  DWORD CheckWirelessText(const char* text, HANDLE cancel, CString& errorText);
  // Checks nothing and sends nothing: 0.
  DWORD CheckWirelessDesc(const char* desc, HANDLE cancel, CString& errorText);
  // 0x80000000 when the marketplace matched a keyword of the content (reason in errorText).
  DWORD SearchKfcKeyword(const char* nick, const char* content, int apply, HANDLE cancel,
                         CString& errorText);
  // Asynchronous twin of the diagnosis; its reply only ends the job.
  int32_t GetItemDiagnoseList(const char* itemIds, CNotifyContext* notify, int runHere);
  int32_t GetTradeFullinfo(const char* tid, int32_t value, CNotifyContext* notify);
  // The two numbers travel with the request and are not read again; the reply is ignored.
  int32_t GetFenxiaoProducts(const CFenxiaoProductsQuery* query, int32_t first, int32_t second,
                             CNotifyContext* notify, int runHere);
  int32_t RefreshAuthToken(const char* refreshToken, CNotifyContext* notify, int runHere);
  // Asks for the wholesale categories and discards the reply: always 0.
  int32_t GetWholesaleCategories();

  // ---- the platform verification ----------------------------------------------------------
  // The face-verification probe with its dialogs, in the calling thread.
  int CheckPlatformVerification(CNotifyContext* notify);
  CString SellerNick() override;
  CString ShopType() override;
  CProbeSubmitResult SubmitPublishDistribute(const CPublishSubmitParams& params,
                                             CNotifyContext* notify) override;
  int IsVerified() override { return m_nVerified.load(); }
  void SetVerified(int verified) override { m_nVerified = verified; }
  void ClearFaceVerificationFlags() override { ClearVerificationBlockers(); }
  void ShellOpen(LPCSTR address) override;
  CWnd* MainFrame() override;
  CString VerificationPageHost() override;

  // ---- what the store asks of the service -------------------------------------------------
  // The picture download is not available yet: it answers failure without sending
  // anything. The two schema requests run in the calling thread.
  int DownloadItemPicture(const char* url, const char* numIid, int itemState,
                          CNotifyContext* notify, int queued) override;
  int GetPublishSchema(const char* cid, int market, const char* spuId) override;
  int GetPublishProps(int market, const char* cid, const char* schema, const char* pid,
                      const char* vid, const char* parentFieldId) override;

  // ---- item records from replies ---------------------------------------------------------
  // Fills the record from a reply's "item" element and stores the item's picture rows and
  // SKU text on the way; mode 1 also downloads pictures that are new or changed (reporting
  // to the context). 0 when the element is not an "item" (the record is left alone).
  int ParseItemXml(int mode, tag_XMLElement* item, CGoodsInfo* goods, CNotifyContext* notify);
  // What an upload makes of the record: an edit of an item on the marketplace, or a new item.
  enum class UploadOf { ListedItem, NewItem };
  // 1 when the item may be uploaded; 0 with the reason. Normalises a few enumerated texts of
  // the record on the way, as far as it got. A new item without a quantity takes 999; a listed
  // item's quantity is the seller's and goes as it is (0 included), one below 0 is refused.
  int CheckItemBeforeUpload(CGoodsInfo* goods, CString& errorText, UploadOf upload = UploadOf::ListedItem);
  // Fetches a further picture of an item (kind 2 item picture, 1 property picture) into
  // its local file, in the calling thread, and stores its digest on the picture row.
  int32_t DownloadItemExtraPicture(const char* url, const char* numIid, int kind,
                                   const char* id, CNotifyContext* notify);

  // ---- item details ------------------------------------------------------------------------
  // The requests of one call share the download's run (ItemsDownloadRun.h), a new one when
  // none is given: a full disk stops them all.
  // The storing path: groups of twenty numbers, each stored through the store's upsert of
  // downloaded items. 0.
  int GetItemsDetailBatched(const CStringArray& numIids, int itemState, int pictureMode,
                            CNotifyContext* notify, std::shared_ptr<CItemsDownloadRun> run = nullptr);
  int32_t GetItemsSellerList(const char* numIids, int itemState, int pictureMode,
                             CNotifyContext* notify, std::shared_ptr<CItemsDownloadRun> run = nullptr);
  // The queued path: the caller says whether unknown items are inserted and which previous
  // state goes with an update. Never in the calling thread. 0.
  int GetItemsDetailBatchedQueued(const CStringArray& numIids, int itemState, int insertNew,
                                  int previousState, int withDesc, int pictureMode,
                                  CNotifyContext* notify, std::shared_ptr<CItemsDownloadRun> run = nullptr);
  int32_t GetItemsSellerListQueued(const char* numIids, int itemState, int insertNew,
                                   int previousState, int withDesc, int pictureMode,
                                   CNotifyContext* notify, int runHere,
                                   std::shared_ptr<CItemsDownloadRun> run = nullptr);
  // One item read in the calling thread into the caller's record (nothing stored): 0, the
  // transport's code, or 0x80000000 when the reply held no usable item.
  int32_t GetItemDetail(CGoodsNumIID numIid, CGoodsInfo* goods, HANDLE cancel);
  // One item with "taobao.item.seller.get", stored as the storing path stores it; and its
  // queued-path twin. Nothing calls them.
  int32_t GetItemSellerAndSave(const char* numIid, int itemState, int pictureMode,
                               CNotifyContext* notify);
  int32_t GetItemSellerQueued(const char* numIid, int itemState, int insertNew,
                              int previousState, int withDesc, int pictureMode,
                              CNotifyContext* notify);
  // Synchronous "taobao.items.onsale.get": one new record per listed item added to the
  // array (the caller frees them), the reply's total handed back. Nothing calls it.
  int32_t GetOnsaleItemsSync(const CItemsOnsaleQuery& query, CArray<CGoodsInfo*>& items,
                             int& totalResults, HANDLE cancel);
  // A synchronous request on the main gateway with the transport's retries, in the calling
  // thread: 0 with the reply held by `reply` (which frees it), or the failure code with the
  // reason as this thread's last error text (an empty body fails at once).
  int32_t PostTopSync(const CString& body, HANDLE cancel, CXMLElement& reply);
  // One downloaded item into the store as the storing path does it: parsed, its state set
  // (derived for 0x1000000), upserted, its category's schema asked for when unknown. false
  // when the element could not be parsed.
  bool StoreDownloadedItem(tag_XMLElement* element, int itemState, int pictureMode,
                           CNotifyContext* notify);
  // The same for the queued path.
  bool StoreQueuedItem(tag_XMLElement* element, const CItemsDetailQueuedRequest& request);

  // ---- item-list walks (one task row per item state) -------------------------------------------
  // The detail walk: every listed item is fetched in full. filter may be NULL.
  int32_t GetItemsList(int itemState, int pageNo, const CItemsDownloadFilter* filter,
                       CNotifyContext* notify, int reportTotal);
  // The comparing walk: new and changed items are fetched, list-level changes written in
  // place, unchanged items counted.
  int32_t RefreshItemStates(int itemState, int options, int pageNo,
                            const CItemsDownloadFilter* filter, CNotifyContext* notify,
                            int reportTotal);
  // The list-level fields only, stored without a detail request.
  int32_t DownloadItemListOnly(int itemState, int pageNo, const CItemsDownloadFilter* filter,
                               CNotifyContext* notify, int reportTotal);
  // Deletes every listed item of the state on the marketplace.
  int32_t ListOnlineItemsForDelete(int itemState, int pageNo, const CItemsDownloadFilter* filter,
                                   CNotifyContext* notify, int reportTotal);
  // Delists everything on sale; lists everything in the warehouse that can be listed.
  int32_t DelistAllOnsale(int pageNo, const CItemsDownloadFilter* filter, CNotifyContext* notify,
                          int reportTotal);
  int32_t ListAllInventory(int pageNo, const CItemsDownloadFilter* filter, CNotifyContext* notify,
                           int reportTotal);
  // The items ticked in an item list, fetched in full (full 1) or through the queued path.
  int DownloadSelectedItems(const CArray<CGoodsNumIID>& numIids, int full, CNotifyContext* notify);
  // Re-downloads the items' main pictures on the service worker behind a progress frame.
  int RedownloadMainPictures(const CArray<CGoodsNumIID>& numIids, int itemState);
  // Job 13637 in the worker: each item's main picture from its stored address, stepping the
  // progress window, which gets 2025 at the end.
  void RedownloadPictures(CRedownloadJobBlock& block);
  // Posts one list page of a walk (used by the walks' senders and their callbacks).
  int32_t SendItemsPage(CItemsPageContext* context, const char* fields, int onsale,
                        const char* banner, int filterKeys, int taskSlot, TopPostMode mode,
                        HttpReplyCallback callback);

  // ---- list, delist, delete (one upload step each; 12854 at the end) ------------------------
  // A listing or delisting run here leaves its failure text as the thread's last error text
  // (empty on success), so the caller can tell why it failed.
  int32_t DeleteItem(const char* numIid, CNotifyContext* notify, int runHere);
  // DeleteItem of a renewal's old item, whose copy is the item numbered copy: a refusal is
  // said in the renewal's own row and the program log, as the reason for the renewed item
  // left in the shop (a run-here caller finds it as the last error text).
  int32_t DeleteRenewedItem(const char* numIid, const CString& copy, CNotifyContext* notify, int runHere);
  int32_t ListItem(const char* numIid, CNotifyContext* notify, int runHere);
  int32_t DelistItem(const char* numIid, CNotifyContext* notify, int runHere);
  // The marketplace's answer that the item has been deleted (isv.item-is-delete), in a
  // failure text.
  static bool SaysItemDeleted(const char* errorText);

  // ---- the seller account ------------------------------------------------------------------
  // taobao.user.seller.get in the calling thread with the current session; the record's
  // account name must be set. A failure leaves the record as it was.
  DWORD GetUserSeller(CSellerUserInfo& seller, CString& errorText);
  // The same with the given session through the given gateway; also sets the account name.
  DWORD GetUserSellerBySession(int gateway, const char* session, CSellerUserInfo& seller,
                               CString& errorText);

  // ---- catalogue synchronisation (task rows of the task pane) --------------------------------
  int32_t DownloadAreas(CNotifyContext* notify);
  // An empty or NULL modified-since text asks for the whole tree, else for what changed.
  int32_t GetItemCats(const char* modifiedSince, CNotifyContext* notify);
  int32_t GetDeliveryTemplates(CNotifyContext* notify);
  // Nothing is asked for a seller without a shop: the context is released at once.
  int32_t GetSellerCats(const char* nick, CNotifyContext* notify);
  int32_t GetShopSeller(CNotifyContext* notify);
  // Asks for a category's publishing schema; the modified texts are not used. 0.
  int FetchCategorySchemaIfNeeded(const char* cid, const char* spuId = nullptr,
                                  const char* propModified = nullptr,
                                  const char* valueModified = nullptr,
                                  CNotifyContext* notify = nullptr, int runHere = 0);
  // alibaba.item.publish.schema.distribute.get for the category (market 1 "taobao", 2
  // "tmall", 3 "litetao", any other "taobao"); the reply becomes the category's property
  // catalogue. With runHere the reply's result code (0 when the call succeeded).
  int32_t GetPublishSchema(const char* cid, int market, const char* spuId,
                           CNotifyContext* notify, int runHere);
  // alibaba.item.publish.props.distribute.get: the child properties of the chosen value vid
  // of property propId, named in the item-parameter XML `schema`; idPrefix is the field id of
  // the property. With runHere 1 when child properties were stored.
  int32_t GetPublishProps(int market, const char* cid, const char* barcode, const char* schema,
                          const char* propId, const char* vid, const char* idPrefix,
                          CNotifyContext* notify, int runHere);
  // The same for one value of the field fieldId (market "taobao", no barcode). Nothing
  // calls it.
  int32_t GetPublishPropsForValue(const char* cid, const char* propId, const char* vid,
                                  const char* fieldId, CNotifyContext* notify, int runHere);
  int32_t GetItemProps(const char* cid, int market, const char* modified,
                       CNotifyContext* notify, int runHere);
  int32_t GetItemPropValues(const char* cid, int market, const char* pvs, const char* modified,
                            CNotifyContext* notify, int runHere);
  int32_t GetItemPropsWithValues(const char* cid, const char* parentPid, int market,
                                 const char* modified, CNotifyContext* notify, int runHere);
  int32_t GetSellerIdentity(CNotifyContext* notify);
  int32_t GetServerTimeAsync(CNotifyContext* notify);
  int32_t GetAftersale(CNotifyContext* notify);

  // ---- upload-task launchers (their bodies are the publishing subsystem's) --------------------
  // Each builds its kind's title and starts the task through StartBatchUploadTask, on the
  // user-interface thread; 0 unless said otherwise. The publishing ones ask the weekly meter
  // and the face-verification probe first (0 when the meter declines, 0x80000000 when the
  // probe fails), the delete launcher asks the seller (No: 0).
  int StartBatchUploadTask(int listKind, const CArray<CGoodsNumIID>& items, const char* title, DWORD taskKind,
                           const char* launchText);
  int StartPublishNewItemsTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartPublishNewItemsExTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartUploadNetDataTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartUploadNetDataExTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartItemImageUploadTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartDeleteOnlineTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartDelistTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartListTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartPublishFromTemplateTask(int listKind, const CArray<CGoodsNumIID>& items);
  // Description (flag non-zero) or recommendation data.
  int StartUploadDescTask(int listKind, const CArray<CGoodsNumIID>& items, int descFlag);
  int StartTimedListingTask(const CArray<CGoodsNumIID>& items);
  int StartCopyUpdateTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartPictureSpaceDescTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartRandomMainImageTask(const CArray<CGoodsNumIID>& items);
  int StartFissionUploadTask(const CArray<CGoodsNumIID>& items);
  // selector 4: main pictures, 8: SKU pictures.
  int StartMainImageTask(int listKind, const CArray<CGoodsNumIID>& items, int selector);
  int StartAntiTheftPictureTask(int listKind, const CArray<CGoodsNumIID>& items, const char* jobXml);
  int StartSkuQuantityTask(const CArray<CGoodsNumIID>& items);
  int StartSkuQuantityPriceTask(const CArray<CGoodsNumIID>& items);
  // Dialog 1238 first: cancelled, 0x80000000.
  int StartUpdateSelectedFieldsTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartUpdateFieldsTask(int listKind, const CArray<CGoodsNumIID>& items, DWORD fieldMask);
  int StartMainVideoTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartDeliveryTimeTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartSquareMainImageTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartRenewItemsTask(int listKind, const CArray<CGoodsNumIID>& items);
  int StartCheckDescImagesTask(int listKind, const CArray<CGoodsNumIID>& items);

  // ---- log-view upload tasks (body in the publishing subsystem) ------------------------------
  // A log-view task of the kind (0xF0000001 and up) under the caller's title, the application's
  // main window as its owner; 0.
  int StartBatchOutputTask(const char* title, DWORD taskKind);

  // ---- the weekly upload meter (the KEP service, inline in the calling thread) -----------------
  int32_t GetUploadMeter(CNotifyContext* notify);
  int32_t ResetUploadMeterSlot(CNotifyContext* notify);
  // Reports the uploads counted locally; nothing while there are none.
  int32_t AddUploadMeterCount(CNotifyContext* notify);

 protected:
  // Mobile-description pictures go into the application's upload category.
  DWORD UploadDescPicture(const char* path, CString& url) override;

 private:
  // Posts a picture-space upload request: 0 with the picture's address, or the result code
  // with the reason as this thread's last error text (UploadPicture).
  DWORD PostPictureUpload(const CString& body, HANDLE cancel, CString& url, int cancelPausesOnly);
  bool StorePublishedItem(CTopCallbackParam& p, const CTopReply& reply);
  int32_t SendPictureDelete(const CGoodsNumIID& numIid, const char* id, CNotifyContext* notify,
                            int runHere, bool prop);
  void ConstructService();
  int32_t PostInMode(const CTopRequest& request, const CString& body, HttpReplyCallback callback,
                     void* userData);

  std::recursive_mutex m_serviceLock;
  mutable std::mutex m_softVersionLock;
  CSoftVersionSettings m_softVersion;
  HANDLE m_hTaskSemaphore = nullptr;
  // 1 once a picture-space upload was refused for a full space; any thread sets it.
  std::atomic<int> m_nPictureSpaceFull{0};
  // 1: the seller account counts as verified. Written on pool threads.
  std::atomic<int32_t> m_nVerified{0};
  // Queued publish submits, sent once their marks are synced to the disk.
  CSyncedSends m_syncedSends{&CTBService::SyncUserDatabase};
  // What the queued submits wait for: the user database's commits synced.
  static bool SyncUserDatabase();

 public:
  // Sends the submit once what it depends on is on the disk (see CSyncedSends).
  void QueueSyncedSend(std::function<bool()> prepare, std::function<void(bool synced)> send) {
    m_syncedSends.Queue(std::move(prepare), std::move(send));
  }
};
