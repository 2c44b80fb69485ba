#pragma once
// Prefixing the picture addresses of a description with the address of a picture service:
// every <img> whose src is an address on the marketplace's picture server becomes
// src="<prefix><old address>".

#include "platform/base/String.h"

// The host mark the addresses are recognised by: "." + the picture server's domain + "/", in
// lower case ([system] imagecdnhost of "tbsystem.ini" in the program folder, else the
// marketplace's own).
CString CdnImageHostMark();

// Appends the HTML with the addresses prefixed to `out`; the number of addresses changed.
// Tags and attribute names are found in any letter case; the text keeps its case as written.
// An address that already carries a second address, a picture of another host and all text
// outside picture tags are copied unchanged.
int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out);
// The same with the host mark given.
int PrefixCdnImageUrls(const char* html, const char* prefix, const char* hostMark, CString& out);
