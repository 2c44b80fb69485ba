#pragma once
// What the item editor needs of the layers above it, reached through an interface that the
// application implements and registers at start-up (tests register fakes): the interface
// font, the rewrite of the marketplace's picture addresses, the address of the outside
// redirect service and the user database.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CLocalDB;

class IItemEditorHost {
public:
    virtual ~IItemEditorHost() = default;
    // The application's normal interface font (CMerchoraApp's 12-pixel font); NULL: the
    // toolkit's default.
    virtual HFONT GetNormalFont() const = 0;
    // PrefixCdnImageUrls: appends the HTML with every marketplace picture address prefixed
    // to `out`; the number of addresses changed.
    virtual int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) const = 0;
    // The base address of the outside service that lifts the picture space's referrer limit
    // (a setting, empty by default: then the editor changes nothing).
    virtual CString GetImageRedirectBase() const = 0;
    // The program's database manager (the user database holds the templates and phrases);
    // NULL before one is open.
    virtual CLocalDB* GetLocalDB() const = 0;
};

// Registration, done once by the application before the first editor window is made.
void SetItemEditorHost(IItemEditorHost* host);
IItemEditorHost* GetItemEditorHost();
