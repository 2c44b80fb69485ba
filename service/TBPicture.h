#pragma once
// Request builders of the picture space.

#include "platform/base/String.h"
#include "service/RequestRecords.h"

class CTBPicture {
 public:
  CString MakePictureCategoryGetRequest(const char* pictureCategoryId,
                                        const char* pictureCategoryName, const char* type,
                                        const char* parentId) const;
  // "page_size" and "current_page" are always sent, 0 included.
  CString MakePicturePicturesGetRequest(const CPictureListQuery* query) const;
  CString MakePicturePicturesCountRequest(const CPictureCountQuery* query) const;
  // As the pictures list, with the modified date as "modified_time".
  CString MakePictureGetRequest(const CPictureListQuery* query) const;
  CString MakePictureDeleteRequest(const char* pictureIds) const;
  CString MakePictureIsReferencedGetRequest(const char* pictureId) const;
  CString MakePictureUserInfoGetRequest() const;
};
