#pragma once
// Opening an address or a file with the desktop's default program. The texts handed here
// come from the network too (the version notice's address, marketplace pages), so only
// http and https addresses and existing local files or folders reach the opener.

// ShellExecute's result: above 32 when the opener was started; SE_ERR_ACCESSDENIED for a
// text that is neither an http(s) address nor an absolute local path, SE_ERR_FNF for a
// local path that does not exist.
int ShellOpen(const char* target);
