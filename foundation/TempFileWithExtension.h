#pragma once

#include "platform/base/String.h"

// A temporary file whose name ends in an extension (".jpg"), as the picture coders choose
// the format by it: the name of a new temporary file (kept as the name's reservation)
// followed by the extension. Both files go with the object.
class CTempFileWithExtension {
 public:
  explicit CTempFileWithExtension(const char* extension);
  ~CTempFileWithExtension();
  CTempFileWithExtension(const CTempFileWithExtension&) = delete;
  CTempFileWithExtension& operator=(const CTempFileWithExtension&) = delete;
  const CString& Path() const { return m_path; }

 private:
  CString m_reservation;
  CString m_path;
};
