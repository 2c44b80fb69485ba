// Local files leave the machine only when the seller chose them in this program. A
// description or an item record may come from outside (a CSV, a package, a marketplace item),
// and the browser engine of the editor decodes spellings that no scrub of outside text ever
// listed completely; so how a text spells an address never decides whether its file goes up.
// The seller's choices put the file into the program's own picture folders of the account
// (the editor copies what the seller inserts or picks, the picture page and the imports copy
// into the item picture folders), and every road that uploads a local file named by a
// description or an item record opens it here: it is taken only when the opened file lies
// inside one of those folders (judged as CPictureFile::IsInsideFolder judges, on the path the
// system knows the open file by), or when the seller agreed to that very file in a question
// of this run (one question a job, default No). The upload then reads that opened file.
//
// Paths are GBK, as everywhere in the program; the account folder is what
// IServiceHost::UserDataDir gives.
#pragma once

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

// The path to send a local picture an item record names from, for an upload that reads its
// file by name at once (the service's request builders and their pipeline): the GBK path the
// system knows the opened file by when the seller chose it, so that no link on the record's
// path is followed after the judgement; the path itself when it is no picture (the upload
// refuses it with its own reason); empty when the seller did not choose it, which is logged
// with the item.
CString ChosenPicturePath(const char* accountDir, const char* path, const char* item);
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

// A copy of an opened picture for an upload that reads its file by name: written from the
// opened file into a folder of its own below the temporary folder, under the original's
// file name (the picture space titles a picture by it). The copy and its folder go with the
// object.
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

// The one question about local pictures a job would take from outside where the seller chose
// them: "<source>中有N个图片使用了<outside>以外的本地路径：\n", the first five paths (then
// "……"), "这些图片会<fate>，是否使用？". Asked with MB_YESNO | MB_DEFBUTTON2: the default is No.
CString OutsidePicturesQuestionText(const char* source, const char* outside, const char* fate,
                                    const std::vector<CString>& paths);

// The local pictures of one job that the seller did not choose, gathered before the job so
// that one question names them all: the count and the first five paths, default No, as the
// custom CSV import asks, once a job. A file the seller agreed to may go up for the rest of
// the run and is not asked about again; after a no the next job asks again.
class COutsidePictures {
 public:
  explicit COutsidePictures(const char* accountDir);
  // Notes a local file the job names: kept for the question when it opens as a picture that
  // is not taken and was not asked about yet.
  void Note(const char* path);
  bool IsEmpty() const { return m_paths.empty(); }
  int Count() const { return int(m_paths.size()); }
  // "<where>中有N个图片使用了软件图片文件夹以外的本地路径：\n" the first five paths (then
  // "……") "这些图片会上传到淘宝，是否使用？"
  CString Question(const char* where) const;
  // The seller's answer for every noted file: a yes is kept for the rest of the run.
  void Answer(bool yes);

 private:
  CString m_accountDir;
  std::vector<CString> m_paths;       // as the job names them, each file once
  std::vector<std::string> m_files;   // the paths the system knows them by
};

// Forgets every answer of the run (tests start each case from none).
void ForgetOutsidePictureAnswers();
