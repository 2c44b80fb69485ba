#include "foundation/ChosenPictures.h"

#include <stdlib.h>
#include <sys/stat.h>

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

// The answers of this run's questions, by the file (CPictureFile::Identity).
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

// A program folder as the system knows it (a record may name it so as well as the account
// does), empty when that is how the account names it or it has no GBK spelling; the folder
// itself is the program's own and is taken as its path leads.
CString SystemFolderSpelling(const CString& folder) {
  std::unique_ptr<char, decltype(&free)> real(realpath(ToSystemPath(folder).c_str(), nullptr), &free);
  std::string gbk;
  if (real && FromSystemName(std::string(real.get()) + "/", &gbk) && CString(gbk.c_str()) != folder)
    return gbk.c_str();
  return CString();
}

// Opens the file beneath one of the account's picture folders, with no link on the way. A
// record names its folder as the account does far more often than as the system knows it:
// the system's spellings are looked up only when no folder took the path as the account
// names it. Whichever spelling takes it, the file is the one the path reaches beneath it.
bool OpenInsideProgramFolders(const char* accountDir, const char* path, CPictureFile& picture,
                              CPictureFile::Content content = CPictureFile::Content::kPicture) {
  const std::vector<CString> folders = ProgramPictureFolders(accountDir);
  for (const CString& folder : folders)
    if (picture.OpenInside(folder, path, CPictureFile::FolderLink::kFollowed, content)) return true;
  for (const CString& folder : folders) {
    CString spelling = SystemFolderSpelling(folder);
    if (!spelling.IsEmpty() && picture.OpenInside(spelling, path, CPictureFile::FolderLink::kFollowed, content))
      return true;
  }
  return false;
}

// Opens and judges the file; the picture stays open whatever the verdict, unless it is no
// picture. A file outside the picture folders (a link inside them leads there too) is opened
// as its path leads, refusing a link at its name, and taken only when the seller agreed to
// that very file, which the question showed by the path the system knows it by.
LocalPictureStand Judge(const char* accountDir, const char* path, CPictureFile& picture) {
  if (!path || !*path) return LocalPictureStand::kNoPicture;
  if (OpenInsideProgramFolders(accountDir, path, picture)) return LocalPictureStand::kTaken;
  if (!picture.Open(path)) return LocalPictureStand::kNoPicture;
  return WasAgreed(picture.Identity()) ? LocalPictureStand::kTaken : LocalPictureStand::kNotChosen;
}

// The part of a path after its last separator, '/' or '\\' as every file function reads it
// (a GBK trail byte is never '/'; it may be '\\', which only shortens the name).
CString FileNamePart(const char* path) {
  CString text(path ? path : "");
  return text.Mid(std::max(text.ReverseFind('/'), text.ReverseFind('\\')) + 1);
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

CChosenPictureUpload::CChosenPictureUpload(const char* accountDir, const char* path, const char* item)
    : m_named(path ? path : ""), m_uploadName(UploadPictureName(path)) {
  m_stand = OpenChosenPicture(accountDir, path, m_picture);
  if (m_stand == LocalPictureStand::kNotChosen) LogLeftOutPicture(CString("宝贝") + (item ? item : ""), path);
  CString account(accountDir ? accountDir : "");
  m_tempFolder = account.IsEmpty() ? GetModuleDir() + "temp/" : account + "/tmp_image/";
}

CChosenPictureUpload::~CChosenPictureUpload() = default;

bool CChosenPictureUpload::Read(CString& bytes) const {
  bytes.Empty();
  std::string read;
  if (m_stand != LocalPictureStand::kTaken || !m_picture.ReadAll(read) || read.empty()) return false;
  bytes.Append(read.data(), int(read.size()));
  return true;
}

const CString& CChosenPictureUpload::Path() const {
  static const CString kNone;
  if (m_stand != LocalPictureStand::kTaken) return kNone;
  if (!m_copy) m_copy = std::make_unique<CPictureUploadCopy>(m_picture, m_tempFolder, m_named);
  return m_copy->Path();
}

CString CChosenPictureUpload::Reason() const {
  switch (m_stand) {
    case LocalPictureStand::kNotChosen: return LeftOutPictureText(m_named);
    case LocalPictureStand::kNoPicture: {
      // Nothing at the name is a missing file; whatever else is there is no picture to send.
      struct stat st;
      std::string name = ToSystemPath(m_named);
      if (name.empty() || lstat(name.c_str(), &st) != 0) return m_named + "文件不存在";
      return m_named + "不是图片文件";
    }
    case LocalPictureStand::kTaken: break;
  }
  // Only a copy that was asked for and could not be made keeps a taken picture back.
  return m_copy && m_copy->Path().IsEmpty() ? CString("生成临时文件错误") + m_named : CString();
}

CString UploadPictureName(const char* path) {
  CString name = FileNamePart(path);
  if (name.IsEmpty() || name == "." || name == "..") name = "picture.jpg";
  return name;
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
  if (!path) return CString();
  if (OpenInsideProgramFolders(accountDir, path, picture)) return CString(path);
  if (!picture.Open(path)) return CString();
  return KeepOpenedPicture(accountDir, picture, path);
}

CString KeepOpenedPicture(const char* accountDir, const CPictureFile& picture, const char* path) {
  if (!picture.IsOpen() || !path) return CString();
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

ItemPictureCopy CopyItemPicture(const char* accountDir, const char* source, const char* target) {
  if (!source || !*source || !target || !*target) return ItemPictureCopy::kMissing;
  CPictureFile picture;
  if (OpenInsideProgramFolders(accountDir, source, picture, CPictureFile::Content::kAny))
    return picture.CopyTo(target) ? ItemPictureCopy::kCopied : ItemPictureCopy::kMissing;
  // Whatever is at the name, a link too (dangling or not), is not the folders' to vouch for.
  struct stat st;
  std::string name = ToSystemPath(source);
  return !name.empty() && lstat(name.c_str(), &st) == 0 ? ItemPictureCopy::kLeftOutside : ItemPictureCopy::kMissing;
}

CPictureUploadCopy::CPictureUploadCopy(const CPictureFile& picture, const char* tempFolder, const char* originalPath) {
  CString base = WithSlash(tempFolder);
  if (base.IsEmpty() || !picture.IsOpen()) return;
  CreateDirectoryPath(base);
  std::string pattern = ToSystemPath(base + "upload_XXXXXX");
  if (!mkdtemp(pattern.data())) return;
  // Only the six letters mkdtemp chose differ from the GBK pattern.
  m_folder = base + "upload_" + CString(pattern.substr(pattern.size() - 6).c_str());
  // The copy is a new file in the new folder: no name a path may end in makes it an existing
  // file, and nothing at its name is ever written through.
  CString copy = m_folder + "/" + UploadPictureName(originalPath);
  if (picture.CopyToNew(copy)) m_path = copy;
}

CPictureUploadCopy::~CPictureUploadCopy() {
  if (!m_path.IsEmpty()) DeleteFile(m_path);
  if (!m_folder.IsEmpty()) RemoveDirectory(m_folder);
}

COutsidePictures::COutsidePictures(const char* accountDir) : m_accountDir(accountDir ? accountDir : "") {}

void COutsidePictures::Note(const char* path) {
  CPictureFile picture;
  if (Judge(m_accountDir, path, picture) != LocalPictureStand::kNotChosen || WasAsked(picture.Identity())) return;
  m_files.Add(picture, path);
}

bool COutsideFileList::Add(const CPictureFile& picture, const char* named) {
  std::string identity = picture.Identity();
  if (identity.empty() || std::find(m_identities.begin(), m_identities.end(), identity) != m_identities.end())
    return false;
  m_identities.push_back(identity);
  CString shown = OpenedPicturePath(picture);
  m_paths.push_back(shown.IsEmpty() ? CString(named ? named : "") : shown);
  return true;
}

bool COutsideFileList::Holds(const CPictureFile& picture) const {
  std::string identity = picture.Identity();
  return !identity.empty() && std::find(m_identities.begin(), m_identities.end(), identity) != m_identities.end();
}

// A name as the question shows it: each control character (a line break, a tab, ...) as
// "\xHH", so a folder's name holding line breaks cannot forge lines of the question. GBK's
// double-byte characters never hold a byte below 0x40, so the bytes are read one by one.
CString QuestionShownName(const char* name) {
  CString shown;
  for (const char* c = name ? name : ""; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += *c;
      continue;
    }
    CString escaped;
    escaped.Format("\\x%02X", byte);
    shown += escaped;
  }
  return shown;
}

CString OutsidePicturesQuestionText(const char* source, const char* outside, const char* fate,
                                    const std::vector<CString>& paths) {
  // Every file a yes takes is named, one a line: a list cut after the first few would let
  // harmless files named first hide the one that matters behind "……".
  CString list;
  for (const CString& path : paths) list += QuestionShownName(path) + "\n";
  CString text;
  text.Format("%s中有%d个图片使用了%s以外的本地路径：\n%s这些图片会%s，是否使用？",
              QuestionShownName(source).GetString(), int(paths.size()), QuestionShownName(outside).GetString(),
              list.GetString(), fate);
  return text;
}

CString COutsidePictures::Question(const char* where) const {
  return OutsidePicturesQuestionText(where, "软件图片文件夹", "上传到淘宝", m_files.Paths());
}

// A yes holds for the rest of the run; a no holds for this job only, so the next job that
// names the file asks again rather than refusing it unasked.
void COutsidePictures::Answer(bool yes) {
  if (!yes) return;
  std::lock_guard<std::mutex> lock(g_answersLock);
  for (const std::string& file : m_files.Identities()) {
    g_asked.insert(file);
    if (yes) g_agreed.insert(file);
  }
}

void ForgetOutsidePictureAnswers() {
  std::lock_guard<std::mutex> lock(g_answersLock);
  g_asked.clear();
  g_agreed.clear();
}
