// Pictures of a description that name a file of this machine. A description that comes from
// outside (a package's cells, an item read from the marketplace) may name any file of the
// seller's disk, and the description picture mover uploads what such an address names to the
// public picture space: those pictures are dropped where such a description enters. A local
// picture enters a description only through the editor's own picture command.
#pragma once

#include <vector>

#include "platform/base/String.h"

// True when the address names a file of this machine, by the one rule of
// platform/base/LocalFileAddress.h (blanks and control characters around it ignored, percent
// escapes decoded once: a "file:" address in any case, or an absolute path "/x" or "\\x",
// never "//host"); `file` gets the file's path when the address gives one. The scrub below,
// the description picture mover and the views all decide by it.
bool IsLocalPictureAddress(const char* address, CString* file = nullptr);

// Drops from the HTML every img whose src, and every background attribute whose value, is a
// local picture address, read both as the item editor's browser engine reads the HTML
// (HtmlPictureAttributes.h; those are cut out of the text, which stays as it was around them)
// and as the program's own HTML reader reads it (the document is then written back); appends
// the dropped addresses to `dropped`. The number dropped; the HTML is rewritten only when it is
// more than 0.
int DropLocalDescPictures(CString& html, std::vector<CString>* dropped);

// The same for a mobile description ("<wapDesc><img>address</img>...</wapDesc>"): every img
// child naming a local picture is removed, its value read as the mover reads it (entities
// decoded once, or twice where the text does not read as XML; the reader all users share,
// WapDescTree.h, judges last). A description that declares a document type is written again
// as that reader reads it, without the declaration.
int DropLocalWapDescPictures(CString& wapDesc, std::vector<CString>* dropped);
