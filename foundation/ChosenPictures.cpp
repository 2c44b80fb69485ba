#include "foundation/ChosenPictures.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

#include "foundation/FileUtil.h"
#include "foundation/Md5.h"
#include "foundation/ProgramLog.h"
#include "platform/base/FileApi.h"
#include "platform/kernel/Kernel.h"

namespace {

// The answers of this run's questions, by the path the system knows each file by.
std::mutex g_answersLock;
std::set<std::string> g_asked;
std::set<std::string> g_agreed;

bool WasAgreed(const std::string& file) {
  std::lock_guard<std::mutex> lock(g_answersLock);
  return g_agreed.count(file) != 0;
}

bool WasAsked(const std::string& file) {
  std::lock_guard<std::mutex> lock(g_answersLock);
  return g_asked.count(file) != 0;
}

bool InsideProgramFolders(const char* accountDir, const CPictureFile& picture) {
  for (const CString& folder : ProgramPictureFolders(accountDir))
    if (picture.IsInsideFolder(folder)) return true;
  return false;
}

// Opens and judges the file; the picture stays open whatever the verdict, unless it is no
// picture.
LocalPictureStand Judge(const char* accountDir, const char* path, CPictureFile& picture) {
  if (!path || !*path || !picture.Open(path)) return LocalPictureStand::kNoPicture;
  if (InsideProgramFolders(accountDir, picture) || WasAgreed(picture.SystemPath())) return LocalPictureStand::kTaken;
  return LocalPictureStand::kNotChosen;
}

// The part of a path after its last '/' (a GBK trail byte is never '/').
CString FileNamePart(const char* path) {
  CString text(path ? path : "");
  return text.Mid(text.ReverseFind('/') + 1);
}

// The original's extension when it is a short run of letters and digits, else ".jpg".
CString PictureExtension(const CString& name) {
  int dot = name.ReverseFind('.');
  CString ext = dot >= 0 ? name.Mid(dot + 1) : CString();
  bool plain = !ext.IsEmpty() && ext.GetLength() <= 5;
  for (int i = 0; plain && i < ext.GetLength(); ++i) plain = isalnum(static_cast<unsigned char>(ext[i])) != 0;
  if (!plain) return ".jpg";
  ext.MakeLower();
  return "." + ext;
}

CString WithSlash(const char* folder) {
  CString text(folder ? folder : "");
  if (!text.IsEmpty() && text.Right(1) != "/") text += "/";
  return text;
}

}  // namespace

std::vector<CString> ProgramPictureFolders(const char* accountDir) {
  if (!accountDir || !*accountDir) return {};
  CString account(accountDir);
  return {account + "/local_image/", account + "/image/", account + "/tmp_image/", ChosenPictureFolder(accountDir)};
}

CString ChosenPictureFolder(const char* accountDir) {
  if (!accountDir || !*accountDir) return CString();
  return CString(accountDir) + "/chosen_image/";
}

LocalPictureStand OpenChosenPicture(const char* accountDir, const char* path, CPictureFile& picture) {
  LocalPictureStand stand = Judge(accountDir, path, picture);
  if (stand != LocalPictureStand::kTaken) picture.Close();
  return stand;
}

CString ChosenPicturePath(const char* accountDir, const char* path, const char* item) {
  CPictureFile picture;
  switch (OpenChosenPicture(accountDir, path, picture)) {
    case LocalPictureStand::kTaken: {
      CString opened = OpenedPicturePath(picture);
      return opened.IsEmpty() ? CString(path) : opened;
    }
    case LocalPictureStand::kNoPicture: return CString(path ? path : "");
    case LocalPictureStand::kNotChosen: break;
  }
  LogLeftOutPicture(CString("宝贝") + (item ? item : ""), path);
  return CString();
}

CString LeftOutPictureText(const char* path) {
  return CString(path ? path : "") + "不是在本软件中选择的图片，未上传";
}

void LogLeftOutPicture(const char* where, const char* path) {
  CProgramLog::Error("%s中的本地图片%s", where ? where : "", LeftOutPictureText(path).GetString());
}

CString OpenedPicturePath(const CPictureFile& picture) {
  std::string gbk;
  std::string file = picture.SystemPath();
  if (file.empty() || !FromSystemName(file, &gbk)) return CString();
  return CString(gbk.c_str());
}

CString KeepChosenPicture(const char* accountDir, const char* path) {
  CPictureFile picture;
  if (!path || !picture.Open(path)) return CString();
  if (InsideProgramFolders(accountDir, picture)) return CString(path);
  CString folder = ChosenPictureFolder(accountDir);
  if (folder.IsEmpty()) return CString();
  CreateDirectoryPath(folder);
  static std::atomic<unsigned> counter{0};
  CString part;
  part.Format("%snew_%u_%u.part", folder.GetString(), unsigned(GetCurrentThreadId()), ++counter);
  if (!picture.CopyTo(part)) return CString();
  std::unique_ptr<char[]> digest(MD5File(part));
  CString kept = digest ? folder + digest.get() + PictureExtension(FileNamePart(path)) : CString();
  // The same picture inserted again replaces its own copy with the same bytes.
  if (kept.IsEmpty() || std::rename(ToSystemPath(part).c_str(), ToSystemPath(kept).c_str()) != 0) {
    DeleteFile(part);
    return CString();
  }
  return kept;
}

CPictureUploadCopy::CPictureUploadCopy(const CPictureFile& picture, const char* tempFolder, const char* originalPath) {
  CString base = WithSlash(tempFolder);
  if (base.IsEmpty() || !picture.IsOpen()) return;
  CreateDirectoryPath(base);
  std::string pattern = ToSystemPath(base + "upload_XXXXXX");
  if (!mkdtemp(pattern.data())) return;
  // Only the six letters mkdtemp chose differ from the GBK pattern.
  m_folder = base + "upload_" + CString(pattern.substr(pattern.size() - 6).c_str());
  CString name = FileNamePart(originalPath);
  if (name.IsEmpty() || name == "." || name == "..") name = "picture.jpg";
  CString copy = m_folder + "/" + name;
  if (picture.CopyTo(copy)) m_path = copy;
}

CPictureUploadCopy::~CPictureUploadCopy() {
  if (!m_path.IsEmpty()) DeleteFile(m_path);
  if (!m_folder.IsEmpty()) RemoveDirectory(m_folder);
}

COutsidePictures::COutsidePictures(const char* accountDir) : m_accountDir(accountDir ? accountDir : "") {}

void COutsidePictures::Note(const char* path) {
  CPictureFile picture;
  if (Judge(m_accountDir, path, picture) != LocalPictureStand::kNotChosen) return;
  std::string file = picture.SystemPath();
  if (file.empty() || WasAsked(file) || std::find(m_files.begin(), m_files.end(), file) != m_files.end()) return;
  m_files.push_back(file);
  m_paths.push_back(path);
}

CString OutsidePicturesQuestionText(const char* source, const char* outside, const char* fate,
                                    const std::vector<CString>& paths) {
  const size_t kShown = 5;
  CString list;
  for (size_t i = 0; i < paths.size() && i < kShown; ++i) list += paths[i] + "\n";
  if (paths.size() > kShown) list += "……\n";
  CString text;
  text.Format("%s中有%d个图片使用了%s以外的本地路径：\n%s这些图片会%s，是否使用？", source ? source : "",
              int(paths.size()), outside, list.GetString(), fate);
  return text;
}

CString COutsidePictures::Question(const char* where) const {
  return OutsidePicturesQuestionText(where, "软件图片文件夹", "上传到淘宝", m_paths);
}

// A yes holds for the rest of the run; a no holds for this job only, so the next job that
// names the file asks again rather than refusing it unasked.
void COutsidePictures::Answer(bool yes) {
  if (!yes) return;
  std::lock_guard<std::mutex> lock(g_answersLock);
  for (const std::string& file : m_files) {
    g_asked.insert(file);
    if (yes) g_agreed.insert(file);
  }
}

void ForgetOutsidePictureAnswers() {
  std::lock_guard<std::mutex> lock(g_answersLock);
  g_asked.clear();
  g_agreed.clear();
}
