// Text at the edge between the program (8-bit GBK) and Qt (UTF-16). Every text that is
// shown by Qt or read back from it crosses here, and only here.
#pragma once

#include <QtCore/QString>

#include "platform/base/String.h"

// GBK bytes (count < 0: up to the terminator; NULL: empty) as a Qt string.
QString UiQString(LPCSTR gbk, int count = -1);
inline QString UiQString(const CString& gbk) { return UiQString(gbk.GetString(), gbk.GetLength()); }
// A Qt string as GBK (characters GBK lacks become '?', as WideCharToMultiByte does).
CString UiGbk(const QString& text);
