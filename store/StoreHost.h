#pragma once
// What the store needs of the layers above it, reached through interfaces that those layers
// implement and register at start-up: the application (exit flag, the item-list frame, the
// picture folders, the shop type) and the marketplace service (picture downloads and the
// publish-schema requests of the category-property model).

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CLocalDB;
class CNotifyContext;

class IStoreHost {
public:
    virtual ~IStoreHost() = default;
    // The application's exit flag: no change notice is sent once it is set.
    virtual bool IsExiting() const = 0;
    // The window of the item-list frame (CGoodsFrame) that receives the change notices.
    virtual HWND GetGoodsFrameWnd() const = 0;
    // The path of an item's main picture (CMerchoraApp::MakePicturePath): the account's
    // picture folder of the item state, the number and "_0.jpg"; empty when there is none.
    virtual CString MakePicturePath(int itemState, const char* numIid) const = 0;
    // The application's shop type ("C..." for a taobao shop, "B..." for a tmall shop).
    virtual CString GetShopType() const = 0;
};

class IStoreService {
public:
    virtual ~IStoreService() = default;
    // CTBService::DownloadItemPicture: queues the download of an item's main picture.
    virtual int DownloadItemPicture(const char* url, const char* numIid, int itemState, CNotifyContext* notify,
                                    int queued) = 0;
    // CTBService::GetPublishSchema run in the calling thread: 0 when the category's
    // properties were stored.
    virtual int GetPublishSchema(const char* cid, int market, const char* spuId) = 0;
    // CTBService::GetPublishProps run in the calling thread: 1 when child properties of the
    // chosen value were stored.
    virtual int GetPublishProps(int market, const char* cid, const char* schema, const char* pid, const char* vid,
                                const char* parentFieldId) = 0;
};

// Registration, done once by the application before the first window or job starts.
void SetStoreHost(IStoreHost* host);
IStoreHost* GetStoreHost();
void SetStoreService(IStoreService* service);
IStoreService* GetStoreService();
// The program's database manager, for the code that has no other way to it (the
// category-property model).
void SetStoreLocalDB(CLocalDB* db);
CLocalDB* GetStoreLocalDB();
