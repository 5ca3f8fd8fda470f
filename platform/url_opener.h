#pragma once

#include <QUrl>

// Opens a page or a local file in the desktop's own viewer for it (the browser for web pages and HTML).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop has nothing that opens it.
    virtual bool openUrl(const QUrl& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};
