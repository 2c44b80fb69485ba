// What the editor's window tests share: a fake application behind the editor's host
// interface, with a user database of its own in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "itemeditor/ItemEditorHost.h"
#include "platform/ui/UiTesting.h"
#include "store/LocalDB.h"

class FakeEditorHost : public IItemEditorHost {
 public:
  FakeEditorHost() {
    char folder[] = "/tmp/merchora-editor-XXXXXX";
    if (mkdtemp(folder)) m_folder = folder;
    m_db.OpenUserDB((m_folder + "/userm312.db").c_str());
  }
  ~FakeEditorHost() override {
    m_db.CloseUserDB();
    std::string command = "rm -rf '" + m_folder + "'";
    if (!m_folder.empty()) (void)std::system(command.c_str());
  }
  // The marketplace's picture addresses are those of img.alicdn.com here.
  int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) const override {
    CString text = html;
    int count = text.Replace("src=\"https://img.alicdn.com/", CString("src=\"") + prefix + "https://img.alicdn.com/");
    out += text;
    ++prefixCalls;
    return count;
  }
  CString GetImageRedirectBase() const override { return redirectBase; }
  CLocalDB* GetLocalDB() const override { return const_cast<CLocalDB*>(&m_db); }

  CString redirectBase;
  mutable int prefixCalls = 0;

 private:
  std::string m_folder;
  CLocalDB m_db;
};
