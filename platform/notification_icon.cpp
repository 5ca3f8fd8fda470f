/*
 * Shows the program's tray icon through a QSystemTrayIcon made at the first show; a left click or
 * double click on it calls onLeftClick when one is set.
 */
#include "platform/notification_icon.h"

#include <QSystemTrayIcon>

TrayNotificationIcon::TrayNotificationIcon() = default;
// Defined here, where QSystemTrayIcon is a complete type, so that the unique_ptr can delete it.
TrayNotificationIcon::~TrayNotificationIcon() = default;

bool TrayNotificationIcon::available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayNotificationIcon::show(const QIcon& icon, const QString& tip) {
    if (!tray_) {
        // Made only once, so later shows update the one icon and the click is connected only once.
        tray_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(
            tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
                // Trigger is the plain left click; a double click brings the window back as well.
                if ((r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) && onLeftClick) {
                    onLeftClick();
                }
            });
    }
    tray_->setIcon(icon);
    tray_->setToolTip(tip);
    tray_->show();
}
