#pragma once
// The blocks of the service worker's jobs. A poster allocates one with new, fills it and
// hands it to CWorkThread::PostWork with the job's code; from then on it belongs to
// CTBService::OnWork, which frees it (with its texts and item array) after the job, also
// when the job fails.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CNotifyContext;

enum ServiceJobCode {
  kJobMainPictureLinks = 13619,
  kJobPropPictureLinks = 13620,
  kJobImportCsvPackage = 13621,
  kJobExportCsvPackage = 13623,
  kJobMainPictureFiles = 13624,
  kJobReloadCategoryTree = 13632,
  kJobExportStateBand = 13635,
  kJobRedownloadMainPictures = 13637,
};

// Every block begins with the header the completion port carries (zeroed, never read).
struct CServiceJobBlock {
  OVERLAPPED header{};
  virtual ~CServiceJobBlock() = default;
};

// Jobs 13619, 13620, 13623 and 13624: the chosen items of one state into a file or folder.
struct CExportJobBlock : CServiceJobBlock {
  HWND progress = nullptr;
  HANDLE cancel = nullptr;
  CString path;
  int item_state = 0;
  CArray<CGoodsNumIID>* items = nullptr;  // heap array, freed with the block
  ~CExportJobBlock() override { delete items; }
};

// Job 13635: every item of a state band into the marketplace CSV package.
struct CStateBandExportJobBlock : CServiceJobBlock {
  HWND progress = nullptr;
  HANDLE cancel = nullptr;
  CString path;
  int item_state = 0;
};

// Job 13621: the import of a marketplace CSV package (mode 1 new local items, 0 overwrite);
// the poster took one reference on the context for the import.
struct CImportJobBlock : CServiceJobBlock {
  int mode = 0;
  CNotifyContext* notify = nullptr;
  HANDLE cancel = nullptr;
  CString path;
};

// Job 13632: the header only.
struct CCategoryReloadJobBlock : CServiceJobBlock {};

// Job 13637: the main pictures of the items (decimal numbers joined by ",") downloaded again.
struct CRedownloadJobBlock : CServiceJobBlock {
  HWND progress = nullptr;
  HANDLE cancel = nullptr;
  CString numbers;
  int item_state = 0;
};
