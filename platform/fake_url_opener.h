#pragma once

#include "platform/url_opener.h"

#include <vector>

// Records what would have been opened and opens nothing.
class FakeUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return succeed;
    }
    std::vector<QUrl> opened;
    bool succeed = true;
};
