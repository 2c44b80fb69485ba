#include "tests/fakes/FakeMakerServer.h"

namespace fakes {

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
