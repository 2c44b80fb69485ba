// The seller's day goes on through the tools, each driven through the program's own windows
// and commands and checked in the local store and on the demo marketplace: ticked items
// changed together in the batch editor (the main window's close asking the editor first) and
// uploaded; chosen fields exported to a custom CSV
// file, one price changed in it and imported back; a folder of pictures padded to squares,
// two of them uploaded into the picture space; an item's picture from another site moved into
// the picture space; list times spread over ticked items and the list-time service started;
// the fast relist over two items for one cycle; an item split into two titles. After a restart
// the service that was running runs again. A picture of each tool's window on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CheckDay.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

class CToolsDay : public CCheckDay {
 public:
  // The pictures and the CSV file go into the program folder.
  using CCheckDay::CCheckDay;
  // Every step in order; a failing step ends the check.
  void Walk();

  // After a restart: the list-time service runs again, as it did when the program ended.
  void CheckServicesAfterRestart();

 private:
  void BatchEdit();
  void CloseMainOverBatchEdits(CBatchUpdateGoodsFrame* batch);
  void UploadBatch();
  void ExportCustomCsv();
  void ImportCustomCsv();
  void PadPictures();
  void UploadPictures();
  void MoveDescPicture();
  void SpreadListTimes();
  void StartListTimeService();
  void FastRelist();
  void Fission();

  // Items on sale that no step has taken yet (each step works on items of its own), in number
  // order, with SKUs, without, or either.
  enum Skus { kAnySkus, kWithSkus, kWithoutSkus };
  std::vector<CGoodsNumIID> TakeItems(size_t count, Skus skus);
  CGoodsInfo Stored(const CGoodsNumIID& item);
  // The on-sale list shown and loaded with the items in it.
  CGoodsReportCtrl* OnSaleListWith(const std::vector<CGoodsNumIID>& items);

  std::vector<CGoodsNumIID> m_taken;
  std::vector<CGoodsNumIID> m_batch;     // the items the batch editor changed
  std::vector<CString> m_batchTitles;    // their new titles
  std::vector<CGoodsNumIID> m_csvItems;  // the items exported to the custom CSV file
  std::string m_csvPath;
  std::vector<std::string> m_pictures;  // the folder's pictures, padded to squares
  int64_t m_clock = 0;                  // where the services' clock stands
};
