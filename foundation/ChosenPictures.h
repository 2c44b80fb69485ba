// Local files leave the machine only when the seller chose them in this program. A
// description or an item record may come from outside (a CSV, a package, a marketplace item),
// and the browser engine of the editor decodes spellings that no scrub of outside text ever
// listed completely; so how a text spells an address never decides whether its file goes up.
// The seller's choices put the file into the program's own picture folders of the account
// (the editor copies what the seller inserts or picks, the picture page and the imports copy
// into the item picture folders), and every road that uploads a local file named by a
// description or an item record opens it here: it is taken only when it was opened beneath
// one of those folders with no link on the way (CPictureFile::OpenInside), or when the seller
// agreed to that very file (device and inode) in a question of this run, which showed it by
// the path the system knows it by (one question a job, default No). The upload then reads
// that opened file, never the name again.
//
// Paths are GBK, as everywhere in the program; the account folder is what
// IServiceHost::UserDataDir gives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/PictureFile.h"
#include "platform/base/String.h"

// The program's picture folders of the account, each with its trailing '/': the item picture
// folders "local_image/", "image/" and "tmp_image/" (store/ItemPicturePath.h names the files
// in them) and ChosenPictureFolder. Empty without an account folder.
std::vector<CString> ProgramPictureFolders(const char* accountDir);
// "<account>/chosen_image/": where the editor keeps a copy of every picture the seller
// inserts into a description or picks as an item's main picture.
CString ChosenPictureFolder(const char* accountDir);

// How a local file named by a description or an item record stands.
enum class LocalPictureStand {
  kTaken,      // the seller chose it: it may go up
  kNotChosen,  // a picture the seller did not choose: left out
  kNoPicture,  // missing, or no picture CPictureFile keeps
};

// Opens the file as CPictureFile::Open does and judges the opened file; the picture stays
// open only when it is taken.
LocalPictureStand OpenChosenPicture(const char* accountDir, const char* path, CPictureFile& picture);

// A local picture an item record names, for an upload: judged as OpenChosenPicture judges,
// and when taken kept open, so that what goes up is the file judged, whatever is put at its
// name afterwards. The upload reads the bytes of that opening once (Read) and judges and
// sends those; a road that reads its file by name (a padded copy, the service's request
// builders) asks for a copy made from the opening (CPictureUploadCopy, in the account's
// "tmp_image/"), which goes with the object. A picture the seller did not choose is logged
// with the item.
class CPictureUploadCopy;

class CChosenPictureUpload {
 public:
  CChosenPictureUpload(const char* accountDir, const char* path, const char* item);
  ~CChosenPictureUpload();
  CChosenPictureUpload(const CChosenPictureUpload&) = delete;
  CChosenPictureUpload& operator=(const CChosenPictureUpload&) = delete;
  LocalPictureStand Stand() const { return m_stand; }
  // The path as the record named it.
  const CString& Named() const { return m_named; }
  // The name the picture goes up under: its own file name (the part after its last '/' or
  // '\\'; the picture space titles a picture by it), "picture.jpg" when it has none.
  const CString& UploadName() const { return m_uploadName; }
  // The bytes of the opened file (CPictureFile::ReadAll); false when nothing goes up or they
  // cannot be read.
  bool Read(CString& bytes) const;
  // A copy of the opened file to send by name, made on the first call; empty when nothing
  // goes up or no copy could be made.
  const CString& Path() const;
  // Why nothing goes up, for the item's row: left out (LeftOutPictureText), missing, no
  // picture, or no copy made; empty when the picture goes up.
  CString Reason() const;

 private:
  CString m_named;
  CString m_uploadName;
  CString m_tempFolder;
  LocalPictureStand m_stand = LocalPictureStand::kNoPicture;
  CPictureFile m_picture;
  mutable std::unique_ptr<CPictureUploadCopy> m_copy;
};
// The reason a row shows for a picture left out: "<path>不是在本软件中选择的图片，未上传".
CString LeftOutPictureText(const char* path);

// Logs a local picture left out of an upload because the seller did not choose it: where it
// was named ("宝贝123的描述") and the path as named.
void LogLeftOutPicture(const char* where, const char* path);

// The GBK path the system knows the open file by, for an upload that reads its file by name
// right away; empty when closed or when the name has no exact GBK spelling.
CString OpenedPicturePath(const CPictureFile& picture);

// Copies a picture the seller chose into the account's ChosenPictureFolder under a name made
// of its content's digest (so one picture inserted twice is one file) and the original's
// extension; the copy's path, or the path itself when the opened file already lies in one of
// the program's picture folders. Empty when the file is no picture or cannot be copied.
CString KeepChosenPicture(const char* accountDir, const char* path);
// The same for a picture already opened (beneath the folder the seller chose it from); the path
// names it only for the copy's extension. Always a copy.
CString KeepOpenedPicture(const char* accountDir, const CPictureFile& picture, const char* path);

// How a picture of an item stands when the item is copied (the lists' copy to the local stock,
// the editor's copy, the renewal from a local item, their picture rows).
enum class ItemPictureCopy {
  kCopied,       // opened beneath the account's picture folders and copied from that opening
  kLeftOutside,  // something else is at the path (a file elsewhere, a link): nothing copied
  kMissing,      // nothing at the path, or the copy could not be written
};
// Copies an item's picture file to the target (in the account's picture folders) only when it
// opens beneath those folders with no link on the way; its bytes are read from that opening,
// whatever they hold, as an item's copy always took its files. A file the rule does not take
// (outside the folders, stored before the rule or through a link) is never copied into a
// folder that vouches for it: the copy would go up unasked. An answer of this run's question
// does not count: the copy outlasts the run.
ItemPictureCopy CopyItemPicture(const char* accountDir, const char* source, const char* target);

// A copy of an opened picture for an upload that reads its file by name: written from the
// opened file into a new folder of its own below the temporary folder, as a new file under
// the picture's upload name (UploadPictureName), so the copy can never be an existing file.
// The copy and its folder go with the object.
class CPictureUploadCopy {
 public:
  CPictureUploadCopy(const CPictureFile& picture, const char* tempFolder, const char* originalPath);
  ~CPictureUploadCopy();
  CPictureUploadCopy(const CPictureUploadCopy&) = delete;
  CPictureUploadCopy& operator=(const CPictureUploadCopy&) = delete;
  // Empty when no copy could be made.
  const CString& Path() const { return m_path; }

 private:
  CString m_folder;
  CString m_path;
};

// The name a picture goes up under: the path's own file name (the part after its last '/' or
// '\\'; the picture space titles a picture by it), "picture.jpg" when it has none.
CString UploadPictureName(const char* path);

// The one question about local pictures a job would take from outside where the seller chose
// them: "<source>中有N个图片使用了<outside>以外的本地路径：\n", every one of the N paths a
// line, "这些图片会<fate>，是否使用？". Asked with MB_YESNO | MB_DEFBUTTON2: the default is No;
// a yes takes exactly the files named. Control characters of a path are shown escaped
// (QuestionShownName).
CString OutsidePicturesQuestionText(const char* source, const char* outside, const char* fate,
                                    const std::vector<CString>& paths);
// A name with each control character shown as \xHH: one name is one line of a question.
CString QuestionShownName(const char* name);

// Outside files of one question, each file once however it is named (CPictureFile::Identity),
// each shown by the path the system knows it by (the name it came by when that path has no
// GBK spelling).
class COutsideFileList {
 public:
  // Adds the open file; false when it is already in the list.
  bool Add(const CPictureFile& picture, const char* named);
  bool Holds(const CPictureFile& picture) const;
  const std::vector<CString>& Paths() const { return m_paths; }
  const std::vector<std::string>& Identities() const { return m_identities; }
  bool IsEmpty() const { return m_paths.empty(); }

 private:
  std::vector<std::string> m_identities;
  std::vector<CString> m_paths;
};

// The local pictures of one job that the seller did not choose, gathered before the job so
// that one question names them all: the count and every path, default No, as the
// custom CSV import asks, once a job. A file the seller agreed to may go up for the rest of
// the run and is not asked about again; after a no the next job asks again.
class COutsidePictures {
 public:
  explicit COutsidePictures(const char* accountDir);
  // Notes a local file the job names: kept for the question when it opens as a picture that
  // is not taken and was not asked about yet.
  void Note(const char* path);
  bool IsEmpty() const { return m_files.IsEmpty(); }
  int Count() const { return int(m_files.Paths().size()); }
  // "<where>中有N个图片使用了软件图片文件夹以外的本地路径：\n" every path a line,
  // "这些图片会上传到淘宝，是否使用？"
  CString Question(const char* where) const;
  // The seller's answer for every noted file: a yes is kept for the rest of the run.
  void Answer(bool yes);

 private:
  CString m_accountDir;
  COutsideFileList m_files;
};

// Forgets every answer of the run (tests start each case from none).
void ForgetOutsidePictureAnswers();
