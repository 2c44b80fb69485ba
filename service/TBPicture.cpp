/*
 * Turns picture-space arguments into request text: each method names a platform method, adds its
 * parameters to a CTopQuery and returns what Build gives. The list and single-picture queries run
 * through PictureListRequest, which, like the count, takes its filter from PictureFilter. The
 * class holds no fields, so calls depend neither on one another nor on their order.
 */
#include "service/TBPicture.h"

#include "service/TopQuery.h"

namespace {

// The filter the picture count, the pictures list and the single-picture query share.
CTopQuery& PictureFilter(CTopQuery& query, const char* modifiedKey, const CPictureCountQuery& q) {
  // Only the key of modified_date varies between callers, hence modifiedKey. The caller's own
  // query comes back, so more parameters can be chained before Build.
  return query.Text("start_date", q.start_date)
      .Text("end_date", q.end_date)
      .Text("picture_category_id", q.picture_category_id)
      .Text("title", q.title)
      .Text(modifiedKey, q.modified_date)
      .Text("deleted", q.deleted)
      .Text("picture_id", q.picture_id)
      .Text("client_type", q.client_type);
}

CString PictureListRequest(const char* method, const char* modifiedKey, const CPictureListQuery* q) {
  // A null record is replaced by a default-constructed one, so page_size and current_page then go
  // out with that record's defaults.
  static const CPictureListQuery kNone;
  if (!q) q = &kNone;
  // Named rather than a temporary, since PictureFilter takes a non-const reference.
  CTopQuery query(method, 1);
  return PictureFilter(query, modifiedKey, *q)
      .Text("order_by", q->order_by)
      .Int("page_size", q->page_size)
      .Int("current_page", q->current_page)
      .Text("urls", q->urls)
      .Text("is_https", q->is_https)
      .Build();
}

}  // namespace

CString CTBPicture::MakePictureCategoryGetRequest(const char* pictureCategoryId,
                                                  const char* pictureCategoryName,
                                                  const char* type, const char* parentId) const {
  return CTopQuery("taobao.picture.category.get", 1)
      .Text("picture_category_id", pictureCategoryId)
      .Text("picture_category_name", pictureCategoryName)
      .Text("type", type)
      .Text("parent_id", parentId)
      .Build();
}

CString CTBPicture::MakePicturePicturesGetRequest(const CPictureListQuery* query) const {
  return PictureListRequest("taobao.picture.pictures.get", "start_modified_date", query);
}

CString CTBPicture::MakePicturePicturesCountRequest(const CPictureCountQuery* q) const {
  static const CPictureCountQuery kNone;
  if (!q) q = &kNone;
  CTopQuery query("taobao.picture.pictures.count", 1);
  return PictureFilter(query, "start_modified_date", *q).Build();
}

CString CTBPicture::MakePictureGetRequest(const CPictureListQuery* query) const {
  return PictureListRequest("taobao.picture.get", "modified_time", query);
}

// pictureIds goes in as one text; nothing here splits or checks it.
CString CTBPicture::MakePictureDeleteRequest(const char* pictureIds) const {
  return CTopQuery("taobao.picture.delete", 1).Text("picture_ids", pictureIds).Build();
}

CString CTBPicture::MakePictureIsReferencedGetRequest(const char* pictureId) const {
  return CTopQuery("taobao.picture.isreferenced.get", 1).Text("picture_id", pictureId).Build();
}

CString CTBPicture::MakePictureUserInfoGetRequest() const {
  return CTopQuery("taobao.picture.userinfo.get", 1).Build();
}
