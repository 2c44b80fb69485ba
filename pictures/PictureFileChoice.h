// How the picture tools let the seller name picture files: the multi-selection chooser with
// the tools' filters, the folder browser, and the files of one folder.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CWnd;

// The files chosen in the chooser titled so (filters JPG, PNG, BMP, tbi and all files; room
// for 20801 characters of names), whole paths in the chooser's order, also below folders
// longer than Windows' 260 characters; none when cancelled.
std::vector<CString> ChoosePictureFiles(LPCSTR title);
// The folder chosen in the folder browser titled so; empty when cancelled.
CString ChoosePictureFolder(CWnd* owner, LPCSTR title);
// The files (not the sub-folders, and no link: CFolderListing) of the folder, whole paths in
// the file system's order.
std::vector<CString> FolderFilePaths(const CString& folder);
// The name of a file without its extension: cut at its last '.', unless that '.' is its first
// character (".jpg" stays ".jpg").
CString PictureTitleOf(const CString& name);
