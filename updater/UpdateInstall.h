#pragma once
// Installs downloaded files all or none. Downloads go into a staging folder below the
// program folder's temp/; once every one of them is there and verified, each is flushed and
// renamed over its target (the old file moved into staging first, missing folders made).
// A failure at any file puts every replaced file back and removes what was added; the old
// files go only when every file is in place. Before the first rename a journal in staging
// names every file and folder the replacement may touch; a run killed half way leaves it, and
// the next start rolls that replacement back from it before anything else.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/String.h"

class CUpdateInstall {
 public:
  // Moves one file (UTF-8 paths) over another; false when it failed.
  using MoveFn = std::function<bool(const std::string& from, const std::string& to)>;

  // programFolder: GBK, with its trailing '/'. move: every move of the replacement goes
  // through it (null: rename).
  explicit CUpdateInstall(const CString& programFolder, MoveFn move = nullptr);
  // Removes the staging folder with whatever is in it.
  ~CUpdateInstall();
  CUpdateInstall(const CUpdateInstall&) = delete;
  CUpdateInstall& operator=(const CUpdateInstall&) = delete;

  // Makes an empty staging folder ("temp/upverk/" below the program folder).
  bool Prepare();
  // Where the download of the index-th file goes (GBK).
  CString StagedFile(size_t index) const;
  // Queues the index-th staged file for `relative` (GBK, '/'-separated, checked).
  void Add(size_t index, const CString& relative);
  size_t Count() const { return m_files.size(); }
  // Replaces the installed files by the staged ones: true when all are in place; false
  // when one failed and everything was put back as it was.
  bool Commit();
  void Discard();

  static CString StagingFolderOf(const CString& programFolder);
  // Rolls back a replacement a killed run left half done (its journal still in staging):
  // every old file moved back, every new file and new folder removed, the journal gone.
  // True with one line per file put back in `report` when there was one; false otherwise.
  static bool RecoverUnfinished(const CString& programFolder, CString* report = nullptr);

 private:
  struct Step {
    std::string target, staged, old;
    bool hadOld = false, oldMoved = false, placed = false;
    std::vector<std::string> madeFolders;
  };
  bool WriteJournal();
  void RemoveJournal();
  bool Install(size_t index, const CString& relative, Step& step);
  void RollBack(std::vector<Step>& steps);
  bool Move(const std::string& from, const std::string& to);

  CString m_folder;
  CString m_staging;
  MoveFn m_move;
  std::vector<std::pair<size_t, CString>> m_files;
  bool m_prepared = false;
};
