#include "updater/UpdateInstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"

namespace {

std::string Fs(const CString& gbk) { return AnsiToUtf8String(gbk).GetString(); }

// Writes the file's data through to the disk before it replaces anything.
bool FlushFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// The journal's name in staging (staged files are named by number only) and its first line.
const char kJournalName[] = "journal";
const char kJournalHead[] = "upverk replacement 1";

// The folders of `relative` below `folder` that do not exist yet, outermost first.
std::vector<std::string> MissingFolders(const std::string& folder, const std::string& relative) {
  std::vector<std::string> missing;
  for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
    std::string level = relative.substr(0, slash);
    struct stat st;
    if (!missing.empty() || lstat((folder + level).c_str(), &st) != 0) missing.push_back(level);
  }
  return missing;
}

}  // namespace

CString CUpdateInstall::StagingFolderOf(const CString& programFolder) {
  return programFolder + "temp/upverk/";
}

CUpdateInstall::CUpdateInstall(const CString& programFolder, MoveFn move)
    : m_folder(programFolder), m_staging(StagingFolderOf(programFolder)), m_move(std::move(move)) {}

CUpdateInstall::~CUpdateInstall() { Discard(); }

bool CUpdateInstall::Prepare() {
  CreateDirectoryIfMissing(m_folder + "temp");
  RecoverUnfinished(m_folder);  // never discard the old files of a replacement left half done
  Discard();  // what an earlier run left
  m_prepared = mkdir(Fs(m_staging).c_str(), 0700) == 0;
  return m_prepared;
}

void CUpdateInstall::Discard() {
  std::string staging = Fs(m_staging);
  struct stat st;
  if (lstat(staging.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  DeleteFilesInFolder(m_staging);
  rmdir(staging.c_str());
  m_prepared = false;
}

CString CUpdateInstall::StagedFile(size_t index) const {
  CString name;
  name.Format("%zu", index);
  return m_staging + name;
}

void CUpdateInstall::Add(size_t index, const CString& relative) { m_files.emplace_back(index, relative); }

bool CUpdateInstall::Move(const std::string& from, const std::string& to) {
  return m_move ? m_move(from, to) : rename(from.c_str(), to.c_str()) == 0;
}

bool CUpdateInstall::Commit() {
  if (!m_prepared || !WriteJournal()) return false;
  std::vector<Step> steps;
  for (const auto& [index, relative] : m_files) {
    steps.emplace_back();
    if (!Install(index, relative, steps.back())) {
      RollBack(steps);
      RemoveJournal();
      return false;
    }
  }
  RemoveJournal();
  return true;  // the old files go with the staging folder
}

// One line a file, in the order of the replacement: its staged number, whether it replaces a
// file, its path and the folders it will make ('\t' between, paths relative and UTF-8), all
// written through to the disk before the first rename.
bool CUpdateInstall::WriteJournal() {
  std::string folder = Fs(m_folder);
  std::ostringstream text;
  text << kJournalHead << "\n";
  for (const auto& [index, relative] : m_files) {
    std::string rel = Fs(relative);
    if (rel.find_first_of("\t\n\r") != std::string::npos) return false;
    struct stat st;
    text << index << '\t' << (lstat((folder + rel).c_str(), &st) == 0 ? 1 : 0) << '\t' << rel;
    for (const std::string& level : MissingFolders(folder, rel)) text << '\t' << level;
    text << "\n";
  }
  std::string path = Fs(m_staging) + kJournalName;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string bytes = text.str();
  bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  // The journal's name must be on the disk too before a file moves.
  int dir = open(Fs(m_staging).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ok = fsync(dir) == 0 && ok;
    close(dir);
  }
  if (!ok) unlink(path.c_str());
  return ok;
}

void CUpdateInstall::RemoveJournal() { unlink((Fs(m_staging) + kJournalName).c_str()); }

bool CUpdateInstall::RecoverUnfinished(const CString& programFolder, CString* report) {
  std::string folder = Fs(programFolder);
  std::string staging = Fs(StagingFolderOf(programFolder));
  std::ifstream in(staging + kJournalName, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kJournalHead) return false;
  struct Entry {
    std::string index, target;
    bool hadOld = false;
    std::vector<std::string> folders;
  };
  std::vector<Entry> entries;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    // Only what a journal of ours can hold: a number, a flag, relative paths.
    if (fields.size() < 3 || fields[0].find_first_not_of("0123456789") != std::string::npos) continue;
    bool relativeOnly = true;
    for (size_t i = 2; i < fields.size(); ++i)
      relativeOnly = relativeOnly && !fields[i].empty() && fields[i][0] != '/' && fields[i].find("..") == std::string::npos;
    if (!relativeOnly) continue;
    entries.push_back({fields[0], fields[2], fields[1] == "1", {fields.begin() + 3, fields.end()}});
  }
  in.close();
  CString lines;
  // Latest first, as a failed replacement rolls back.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::string staged = staging + it->index, old = staged + ".old", target = folder + it->target;
    struct stat st;
    bool restored = false;
    if (it->hadOld && lstat(old.c_str(), &st) == 0) {
      restored = rename(old.c_str(), target.c_str()) == 0;
    } else if (!it->hadOld && lstat(staged.c_str(), &st) != 0 && lstat(target.c_str(), &st) == 0) {
      restored = unlink(target.c_str()) == 0;  // the new file was placed
    }
    for (auto f = it->folders.rbegin(); f != it->folders.rend(); ++f) rmdir((folder + *f).c_str());
    if (restored) lines += Utf8ToAnsiString(it->target.c_str()) + "\r\n";
  }
  unlink((staging + kJournalName).c_str());
  if (report) *report = lines;
  return true;
}

// One file: its missing folders, the old file into staging, the new one over it.
bool CUpdateInstall::Install(size_t index, const CString& relative, Step& step) {
  std::string folder = Fs(m_folder);
  std::string rel = Fs(relative);
  for (size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
    std::string level = folder + rel.substr(0, slash);
    struct stat st;
    if (lstat(level.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      continue;
    }
    if (mkdir(level.c_str(), 0755) != 0) return false;
    step.madeFolders.push_back(level);
  }
  step.target = folder + rel;
  step.staged = Fs(StagedFile(index));
  step.old = step.staged + ".old";
  struct stat old;
  step.hadOld = lstat(step.target.c_str(), &old) == 0;
  if (step.hadOld && !S_ISREG(old.st_mode)) return false;
  if (!FlushFile(step.staged)) return false;
  if (step.hadOld) {
    // The new file takes the old one's permissions (an executable stays executable).
    if (chmod(step.staged.c_str(), old.st_mode & 07777) != 0) return false;
    if (!Move(step.target, step.old)) return false;
    step.oldMoved = true;
  }
  if (!Move(step.staged, step.target)) return false;
  step.placed = true;
  return true;
}

// Latest first, so a file named twice in the list ends as it was before the first.
void CUpdateInstall::RollBack(std::vector<Step>& steps) {
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (it->oldMoved) rename(it->old.c_str(), it->target.c_str());
    else if (it->placed) unlink(it->target.c_str());
    for (auto f = it->madeFolders.rbegin(); f != it->madeFolders.rend(); ++f) rmdir(f->c_str());
  }
}
