#include "updater/UpdateInstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

}  // namespace

CString CUpdateInstall::StagingFolderOf(const CString& programFolder) {
  return programFolder + "temp/upverk/";
}

CUpdateInstall::CUpdateInstall(const CString& programFolder, MoveFn move)
    : m_folder(programFolder), m_staging(StagingFolderOf(programFolder)), m_move(std::move(move)) {}

CUpdateInstall::~CUpdateInstall() { Discard(); }

bool CUpdateInstall::Prepare() {
  CreateDirectoryIfMissing(m_folder + "temp");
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
  if (!m_prepared) return false;
  std::vector<Step> steps;
  for (const auto& [index, relative] : m_files) {
    steps.emplace_back();
    if (!Install(index, relative, steps.back())) {
      RollBack(steps);
      return false;
    }
  }
  return true;  // the old files go with the staging folder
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
