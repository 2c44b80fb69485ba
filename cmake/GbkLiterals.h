// The program's sources are compiled with GBK as the execution character set (g++'s
// -fexec-charset), so a literal "操作提示" is GBK bytes at run time. clang knows no execution
// character set but UTF-8: the fuzz build (scripts/fuzz.sh) compiles a copy of the sources in
// which every narrow literal that holds other than ASCII is written with the GBK bytes as
// escapes, "\xb2\xd9\xd7\xf7...", which gives the same bytes under either compiler.
#pragma once

#include <string>

// The source text with its narrow string and character literals rewritten; everything else
// (comments, prefixed literals, literals joined to a prefixed one or given to
// QStringLiteral, whose encoding is UTF-16) is left as it is. A raw literal that holds other
// than ASCII becomes an ordinary one. False when a character cannot be had in GB18030 (the
// compiler would refuse it too).
bool RewriteGbkLiterals(const std::string& source, std::string& out);
