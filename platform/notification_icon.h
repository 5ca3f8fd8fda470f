#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

class QSystemTrayIcon;

// The program's icon in the desktop's notification area (the tray).
class NotificationIcon {
public:
    virtual ~NotificationIcon() = default;
    // Whether the desktop has a notification area at all.
    virtual bool available() const = 0;
    // Shows the icon with its tip; showing it again keeps the one icon.
    virtual void show(const QIcon& icon, const QString& tip) = 0;
    // Called when the user clicks the icon with the left button.
    std::function<void()> onLeftClick;
};

class TrayNotificationIcon : public NotificationIcon {
public:
    TrayNotificationIcon();
    ~TrayNotificationIcon() override;
    bool available() const override;
    void show(const QIcon& icon, const QString& tip) override;

private:
    std::unique_ptr<QSystemTrayIcon> tray_;
};
