#pragma once
// Request builders of item lists and details, item and property pictures, SKUs, delivery
// templates, quantity updates and mobile content checks, and the description routine that
// drops elements with a picture source. An empty body means a required argument was missing.

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"
#include "service/RequestRecords.h"

#include <cstdint>

class CTBGoods {
 public:
  virtual ~CTBGoods() = default;

  CString MakeItemsOnsaleGetRequest(const CItemsOnsaleQuery* query) const;
  CString MakeItemsInventoryGetRequest(const CItemsInventoryQuery* query) const;
  CString MakeItemSellerGetRequest(const char* fields, const char* iid, const char* numIid) const;
  CString MakeItemImgDeleteRequest(const CGoodsNumIID& numIid, const char* id) const;
  CString MakePropImgDeleteRequest(const CGoodsNumIID& numIid, const char* id) const;
  CString MakeItemSkuGetRequest(const char* fields, const char* nick, const char* skuId) const;
  CString MakeItemSkuAddRequest(const CGoodsNumIID& numIid, const char* properties,
                                const char* quantity, const char* price,
                                const char* outerId) const;
  CString MakeItemSkusGetRequest(const char* numIids, const char* fields) const;
  CString MakeItemSkuUpdateRequest(const CGoodsNumIID& numIid, const char* properties,
                                   const char* quantity, const char* price,
                                   const char* outerId) const;
  // "item_num" only when itemNum reads as a decimal number above 0.
  CString MakeItemSkuDeleteRequest(const CGoodsNumIID& numIid, const char* properties,
                                   const char* itemPrice, const char* itemNum) const;
  CString MakeDeliveryTemplatesGetRequest(const char* fields) const;
  CString MakeAftersaleGetRequest() const;
  CString MakeItemsSellerListGetRequest(const char* fields, const char* numIids) const;
  // "taobao.item.joint.img.tmall" for a Tmall shop; "position" only when 0 or greater.
  CString MakeJointImgRequest(const char* numIid, const char* id, const char* picPath,
                              int isMajor, int isRectangle, int32_t position, int tmall) const;
  CString MakeJointPropImgRequest(const char* numIid, const char* id, const char* properties,
                                  const char* picPath, int32_t position) const;
  CString MakeItemQuantityUpdateRequest(const char* numIid, const char* skuId,
                                        const char* outerId, int32_t quantity) const;
  CString MakeSkusQuantityUpdateRequest(const char* numIid, const char* skuidQuantities) const;
  CString MakeWirelessPictureCheckRequest(const char* url) const;
  CString MakeWirelessContentCheckRequest(const char* text) const;
  CString MakeItemUpdateTitleRequest(const char* numIid, const char* title) const;

  // ---- multipart bodies of the picture uploads -------------------------------------------
  // Each is the complete multipart/form-data body (boundary "--11e867f7b2b"): the signed text
  // parameters as text parts, then the file as the part "image" (or "img") named by the MD5
  // of its content and ".jpg". The body holds the raw file bytes and may contain NULs: use
  // its length. Empty when no body can be built.
  //
  // Empty for an empty path or a file that cannot be read or is empty. "position" and "id"
  // are left out when empty; tmall picks "taobao.item.img.upload.tmall".
  CString MakeItemImgUploadBody(const char* numIid, const char* filePath, const char* position,
                                const char* id, int isMajor, int isRectangle, int tmall) const;
  // Picture-space upload; the title is the file's own name when empty. Empty for an empty
  // path or a file that cannot be read.
  CString MakePictureUploadBody(const char* pictureCategoryId, const char* filePath,
                                const char* title) const;
  // The same for a picture's bytes already read, under its file name (no folder). Empty for
  // no name or no bytes.
  CString MakePictureUploadBodyOf(const char* pictureCategoryId, const char* fileName, const CString& bytes,
                                  const char* title) const;
  // Empty only for a null properties or path: a missing or unreadable file gives a complete
  // body whose file part is empty (the marketplace refuses it). "id" only when longer than
  // three characters.
  CString MakePropImgUploadBody(const CGoodsNumIID& numIid, const char* properties,
                                const char* filePath, const char* id, const char* position) const;

  // Removes every element with a non-empty "src" attribute from the HTML text (the text
  // becomes the body's remaining markup); 1 when one was removed, else 0 and the text is
  // left as it was.
  int RemoveSrcElements(CString& html) const;

  // ---- the mobile description made from a PC description -----------------------------------
  // Walks the description's elements in order: every local picture file is uploaded into the
  // picture space (each source once, at most 2621440 bytes of pictures in all; addresses stay
  // as they are), every element's own text longer than 500 characters is cut into pieces of
  // at most 500. Writes the itemParam document of the field "descForMobile" (with
  // "update_fields") and the matching <wapDesc> text. The number of entries written.
  int BuildWirelessDescXml(const char* html, CString& itemParam, CString& wapDesc);
  // The <wapDesc> text alone, texts uncut.
  int BuildWapDescXml(const char* html, CString& wapDesc);

 protected:
  // Uploads a local picture for the mobile description: 0 with its address.
  virtual DWORD UploadDescPicture(const char* path, CString& url);
};
