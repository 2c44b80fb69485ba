#pragma once
// The version notice from the maker's web server and the start of the updater, with the two
// further requests of the same server family that nothing issues yet (the stop picture and
// the visit counter).

#include "platform/base/String.h"
#include "transport/HttpTransfers.h"

class CNotifyContext;
struct tag_XMLElement;
class CTBService;

// Addresses of the maker's servers: the notice (with its scheme), the update file list the
// updater gets as its command line, the stop picture and the visit counter. From
// "tbsystem.ini" [update] noticeurl, updatelisturl, stoppictureurl and counterurl.
struct CSoftVersionSettings {
  CString noticeAddress = "http://www.merchora.net/soft/soft_version_20250321.xml";
  CString updateListAddress = "https://www.merchora.net/soft/update/filelist.xml";
  CString stopPictureAddress = "http://img.mercdn.net/soft/stop.gif";
  CString counterAddress = "http://counter.merchora.net/count.asp";
  static CSoftVersionSettings FromIni(const char* iniPath);
};

// The check's block, made per check and freed by the callback.
struct CSoftVersionParam {
  CTBService* service = nullptr;
  int asked = 0;  // 1: the seller asked; 0: the automatic check
  CNotifyContext* notify = nullptr;
};

// What the notice says, as read from the reply.
struct CSoftVersionNotice {
  CString version, state, url, content;
  int blockVerification = 0;  // platfromblockneetsverification is "true"
  int netSleepTime = 0;       // 0: absent, not a number, or outside 1..60000
};

// Reads the notice's elements below the root (each the first of its name, at most 15 levels).
CSoftVersionNotice ReadSoftVersionNotice(tag_XMLElement* root);

// Results of the notice's task dialogs.
#define SOFT_VERSION_RUN_UPDATER 12850
#define SOFT_VERSION_OPEN_URL 1
#define SOFT_VERSION_LATER 2

// The updater's program file name, in the program folder.
#define UPDATER_FILE_NAME "upverk"

// The fixed picture counts as "stopped" below this many bytes.
#define STOP_PICTURE_LIMIT 6400

// Reply callbacks (pool threads). Each frees its block; 0.
int32_t OnSoftVersionXml(int32_t result, HttpTransferData* reply, void* param);
int32_t OnStopPicture(int32_t result, HttpTransferData* reply, void* param);
int32_t OnVisitCounter(int32_t result, HttpTransferData* reply, void* param);
