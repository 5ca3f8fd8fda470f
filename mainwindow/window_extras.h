#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class DriveTypes;
class Form1;
class Form5;
class Form6;
class FolderPicker;
class Messages;
class NotificationIcon;
class UrlOpener;

// The desktop services of the window extras and their dialogs. Real ones unless a test puts fakes in.
struct ExtrasServices {
    UrlOpener* urls = nullptr;
    NotificationIcon* tray = nullptr;
    FolderPicker* folderPicker = nullptr;
    DriveTypes* drives = nullptr;
    // The dialogs' message boxes; null: each dialog shows its own.
    Messages* dialogMessages = nullptr;
    QString autostartFolder;
    QString homeFolder;
    // The maker's two pages from the options file; empty: the help page and its download section.
    QString homePage;
    QString downloadPage;
};

enum class MakerPage { Home, Download };

// The smaller commands of the main window: help, loop play, the backup and restore dialog, running in
// the background with an icon in the notification area, the marquee letters' links and the
// start-with-login dialog behind the date and clock.
class WindowExtras : public QObject {
    Q_OBJECT
public:
    explicit WindowExtras(Form1& form);
    ~WindowExtras() override;

    void Command5_Click();
    void Label13_Click();
    void Label13_MouseMove();
    void Label14_Click(int index);
    void Label14_MouseMove(int index);
    void Label16_Click();
    void Label16_MouseMove();
    void Label4_Click(int index);
    // The date and the clock both open the start-with-login dialog.
    void Label7_Click();
    // A left click on the notification-area icon: the window shows normal (not minimised), raised and with
    // the focus.
    void restoreWindow();

    // Opens one of the maker's pages; a page that cannot be opened is reported.
    void openMakerPage(MakerPage page);
    // The notification-area icon's tip.
    static QString trayTip();

    ExtrasServices services;
    QPointer<Form5> form5;
    QPointer<Form6> form6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The address set for a page; empty when none is set.
    QUrl makerPageUrl(MakerPage page) const;
    // Opens the help page (at a section, when given) in the desktop's viewer.
    void openHelpPage(const QString& section);
    void showError(const QString& text);

    Form1& w_;
    struct RealServices;
    std::unique_ptr<RealServices> real_;
};
