#pragma once

#include "platform/notification_icon.h"

// A notification area that tests switch on and off; click() acts as the user's left click on the icon.
class FakeNotificationIcon : public NotificationIcon {
public:
    bool available() const override { return trayAvailable; }
    void show(const QIcon&, const QString& tipText) override {
        ++shows;
        tip = tipText;
    }
    void click() {
        if (onLeftClick) {
            onLeftClick();
        }
    }
    bool trayAvailable = true;
    int shows = 0;
    QString tip;
};
