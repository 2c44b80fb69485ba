// CXmlParser: a thin event parser over expat, and the text helpers of the XML library.
// One class serves both tree sets (the global one and TopSchema).
#pragma once

#include "platform/base/WinTypes.h"

typedef void (*XmlStartCallback)(void* userData, const char* name, const char** atts);
typedef void (*XmlEndCallback)(void* userData, const char* name);
typedef void (*XmlDataCallback)(void* userData, const char* text, int length);

class CXmlParser {
public:
  CXmlParser();
  CXmlParser(const CXmlParser&) = delete;
  CXmlParser& operator=(const CXmlParser&) = delete;
  virtual ~CXmlParser();

  // Creates the native parser for the encoding (NULL = "UTF-8"), which takes precedence over
  // the document's declaration. 1 on success.
  int InitParser(const char* encoding = nullptr);

  void SetUserData(void* userData) { m_userData = userData; }
  void* GetUserData() const { return m_userData; }
  void SetBeginSec(XmlStartCallback cb) { m_onStart = cb; }
  void SetEndSec(XmlEndCallback cb) { m_onEnd = cb; }
  void SetDataSec(XmlDataCallback cb) { m_onData = cb; }
  void SetCB(XmlStartCallback start, XmlEndCallback end, XmlDataCallback data) {
    m_onStart = start;
    m_onEnd = end;
    m_onData = data;
  }

  // The whole text as the final piece; 1 on success, 0 on a parse error or without a parser.
  int ParseBuff(const char* text, int length);
  // The file from the offset, `length` bytes (-1 = to the end), fed in pieces of 1024 bytes.
  int ParseFile(const char* path, long offset = 0, long length = -1);

  // From a callback: ends the parse at once, as failed (XML_ERROR_ABORTED).
  void StopParser();

  int GetErrorCode() const;
  const char* GetErrorString(int code = -1) const;
  long GetCurrentLine() const;
  long GetCurrentCol() const;
  long GetCurrentByteIndex() const;
  int GetCurrentByteCount() const;

  // Called for events that have no callback set.
  virtual void EndSection(const char* name) {}
  virtual void DataSection(const char* text, int length) {}
  virtual void StartSection(const char* name, const char** atts) {}

  // Text helpers; results are new[] buffers owned by the caller.
  static char* AttachStr(const char* text, int count = 0);
  static void FreeStr(char*& text);
  static const char* ReferAttsString(const char** atts, const char* name);
  static char* CloneAttsStringA(const char** atts, const char* name);
  static WCHAR* CloneAttsStringW(const char** atts, const char* name);
  static long GetAttsLong(const char** atts, const char* name);
  static char* Utf8ToMultiByte(const char* text, int count = -1);
  static char* Utf8ToTCHAR(const char* text, int count = -1) { return Utf8ToMultiByte(text, count); }
  static WCHAR* Utf8ToWideChar(const char* text, int count = -1);

private:
  static void OnStart(void* self, const char* name, const char** atts);
  static void OnEnd(void* self, const char* name);
  static void OnData(void* self, const char* text, int length);

  void* m_userData = nullptr;
  XmlStartCallback m_onStart = nullptr;
  XmlEndCallback m_onEnd = nullptr;
  XmlDataCallback m_onData = nullptr;
  void* m_parser = nullptr;  // XML_Parser
};

namespace TopSchema {
using ::CXmlParser;
}
