#include "tests/fakes/FakeMakerServer.h"

#include <cctype>
#include <cstdio>

namespace fakes {

namespace {

// UTF-8 text with every character beyond ASCII as a character reference, the rest escaped.
std::string AsciiXmlText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += FakeGateway::XmlEscape(std::string(1, char(c)));
      ++i;
      continue;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    unsigned code = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    char ref[16];
    snprintf(ref, sizeof ref, "&#x%X;", code);
    out += ref;
    i += size_t(extra) + 1;
  }
  return out;
}

std::string SizeKb(const FakeUpdateFile& f) {
  return f.size.empty() ? std::to_string((f.content.size() + 1023) / 1024) : f.size;
}

std::string Md5Text(const FakeUpdateFile& f) {
  std::string md5 = Md5Hex(f.content);
  if (f.md5 == FakeUpdateFile::Md5::UpperCase)
    for (char& ch : md5) ch = char(toupper(static_cast<unsigned char>(ch)));
  if (f.md5 == FakeUpdateFile::Md5::Wrong) md5 = Md5Hex(f.content + "tampered");
  return md5;
}

}  // namespace

FakeMakerServer::FakeMakerServer(FakeGateway& gateway) : gateway_(gateway) {
  notice_.version = kDemoBuildId;
  gateway_.SetPage(kNoticePath, [this](FakeGateway&, const GatewayRequest&) {
    ++noticeRequests_;
    HttpReply reply;
    std::lock_guard<std::mutex> lock(mutex_);
    reply.body = notice_.notXml ? U8(u8"<html><body>维护中</body>") : NoticeXml(notice_);
    if (notice_.notXml) reply.contentType = "text/html;charset=UTF-8";
    return reply;
  });
  gateway_.SetPage(kStopPicturePath, [this](FakeGateway&, const GatewayRequest&) {
    HttpReply reply;
    ++stopPictureRequests_;
    reply.contentType = "image/gif";
    std::lock_guard<std::mutex> lock(mutex_);
    reply.body.assign(stopPictureSize_, 'G');
    return reply;
  });
  gateway_.SetPage(kCounterPath, [this](FakeGateway&, const GatewayRequest&) {
    ++counterRequests_;
    HttpReply reply;
    reply.contentType = "text/html;charset=UTF-8";
    reply.body = "document.write('1024');";
    return reply;
  });
}

FakeMakerServer::~FakeMakerServer() {
  if (tls_) tls_->Stop();
  std::vector<std::string> paths = {kNoticePath, kStopPicturePath, kCounterPath, kUpdateListPath};
  size_t files;
  {
    // Not held while waiting: a running page takes it.
    std::lock_guard<std::mutex> lock(mutex_);
    files = filePagesSet_;
  }
  for (size_t i = 0; i < files; ++i) {
    paths.push_back(kUpdateFilesPath + std::to_string(i));
    paths.push_back(kUpdatePlainPath + std::to_string(i));
  }
  gateway_.RemovePages(paths);
}

int FakeMakerServer::StartTls() {
  if (!tls_) tls_ = std::make_unique<TlsFront>(gateway_.Port());
  return tls_->Port() ? tls_->Port() : tls_->Start();
}

void FakeMakerServer::SetUpdateList(const FakeUpdateList& list) {
  std::lock_guard<std::mutex> lock(mutex_);
  updates_ = list;
  if (filePagesSet_ == 0) {
    gateway_.SetPage(kUpdateListPath, [this](FakeGateway&, const GatewayRequest&) {
      ++listRequests_;
      HttpReply reply;
      std::lock_guard<std::mutex> lock(mutex_);
      if (updates_.stall) reply.delayMs = 60000;
      if (updates_.notXml) {
        reply.contentType = "text/html;charset=UTF-8";
        reply.body = "<html><body><p>503 Service Unavailable<br></body>";
      } else {
        reply.body = UpdateListXml(updates_, UpdateFilesBase(), gateway_.BaseUrl() + kUpdatePlainPath);
      }
      return reply;
    });
  }
  for (; filePagesSet_ < list.files.size(); ++filePagesSet_) {
    size_t i = filePagesSet_;
    gateway_.SetPage(kUpdateFilesPath + std::to_string(i),
                     [this, i](FakeGateway&, const GatewayRequest&) { return UpdateFileReply(i, false); });
    gateway_.SetPage(kUpdatePlainPath + std::to_string(i),
                     [this, i](FakeGateway&, const GatewayRequest&) { return UpdateFileReply(i, true); });
  }
}

HttpReply FakeMakerServer::UpdateFileReply(size_t index, bool plain) {
  ++fileRequests_;
  HttpReply reply;
  reply.contentType = "application/octet-stream";
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= updates_.files.size()) {
    reply.status = 404;
    return reply;
  }
  const FakeUpdateFile& f = updates_.files[index];
  if (!plain && f.serve == FakeUpdateFile::Serve::RedirectToHttp) {
    reply.status = 302;
    reply.headers.push_back({"Location", gateway_.BaseUrl() + kUpdatePlainPath + std::to_string(index)});
    return reply;
  }
  reply.body = f.content;
  if (f.serve == FakeUpdateFile::Serve::DropMidBody) reply.fault = HttpReply::Fault::Truncate;
  if (f.serve == FakeUpdateFile::Serve::Stall) reply.held = true;  // until released or stopped
  return reply;
}

std::string FakeMakerServer::UpdateListUrl() const {
  return "https://127.0.0.1:" + std::to_string(tls_ ? tls_->Port() : 0) + kUpdateListPath;
}

std::string FakeMakerServer::UpdateListHttpUrl() const { return gateway_.BaseUrl() + kUpdateListPath; }

std::string FakeMakerServer::UpdateFilesBase() const {
  return "https://127.0.0.1:" + std::to_string(tls_ ? tls_->Port() : 0) + kUpdateFilesPath;
}

std::string FakeMakerServer::UpdateFileUrl(size_t index) const { return UpdateFilesBase() + std::to_string(index); }

std::string FakeMakerServer::UpdateListXml(const FakeUpdateList& list, const std::string& httpsBase,
                                           const std::string& httpBase) {
  auto element = [](const char* name, const std::string& text) {
    return "<" + std::string(name) + ">" + AsciiXmlText(text) + "</" + name + ">";
  };
  unsigned long long total = 0;
  for (const FakeUpdateFile& f : list.files) total += std::stoull("0" + SizeKb(f));
  std::string open, close;
  for (int i = 0; i < list.nesting; ++i) {
    open += "<a>";
    close += "</a>";
  }
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><update_response>" + open +
                     element("total_results", std::to_string(list.files.size())) +
                     element("total_filesizes", list.totalFilesizes.empty() ? std::to_string(total)
                                                                            : list.totalFilesizes) +
                     "<files>";
  for (size_t i = 0; i < list.files.size(); ++i) {
    const FakeUpdateFile& f = list.files[i];
    body += "<file>" + element("name", f.name);
    if (f.serve == FakeUpdateFile::Serve::HttpUrl) body += element("url", httpBase + std::to_string(i));
    else if (f.serve != FakeUpdateFile::Serve::NoUrl) body += element("url", httpsBase + std::to_string(i));
    if (!f.localpath.empty()) body += element("localpath", f.localpath);
    if (!f.type.empty()) body += element("type", f.type);
    body += element("modifieddate", "2025-09-13 11:30:12") + element("size", SizeKb(f));
    if (f.md5 != FakeUpdateFile::Md5::Missing) body += element("md5", Md5Text(f));
    body += "</file>";
  }
  body += "</files>";
  if (list.padding) body += "<!--" + std::string(list.padding, 'x') + "-->";
  return body + close + "</update_response>";
}

void FakeMakerServer::SetNotice(const FakeSoftNotice& notice) {
  std::lock_guard<std::mutex> lock(mutex_);
  notice_ = notice;
}

void FakeMakerServer::SetStopPictureSize(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  stopPictureSize_ = bytes;
}

std::string FakeMakerServer::NoticeUrl() const { return gateway_.BaseUrl() + kNoticePath; }
std::string FakeMakerServer::StopPictureUrl() const { return gateway_.BaseUrl() + kStopPicturePath; }
std::string FakeMakerServer::CounterUrl() const { return gateway_.BaseUrl() + kCounterPath; }

std::string FakeMakerServer::NoticeXml(const FakeSoftNotice& n) {
  auto element = [](const char* name, const std::string& text) {
    return "<" + std::string(name) + ">" + FakeGateway::XmlEscape(text) + "</" + name + ">";
  };
  // The elements sit one level down, as the maker's file has them.
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + n.root + "><soft>" +
                     element("version", n.version) + element("state", n.state) +
                     element("url", n.url) + element("content", n.content) +
                     element("md5file", "0f343b0931126a20f133d67c2b018a3b");
  if (!n.blockVerification.empty())
    body += element("platfromblockneetsverification", n.blockVerification);
  if (!n.netSleepTime.empty()) body += element("netsleeptime", n.netSleepTime);
  return body + "</soft></" + n.root + ">";
}

}  // namespace fakes
