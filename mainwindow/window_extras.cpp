// Help, loop play, backup and restore, running in the background, the maker's pages and the
// start-with-login dialog.
#include "mainwindow/window_extras.h"

#include "common/utf8_text.h"
#include "dialogs/folder_picker.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "platform/autostart_entry.h"
#include "platform/drive_types.h"
#include "platform/messages.h"
#include "platform/notification_icon.h"
#include "platform/url_opener.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

const QColor kLabelColour(100, 100, 250);
constexpr const char* kHelpFileName = "zvhelp.html";
constexpr const char* kDownloadSection = "download";

// A click is a press and a release of the left button over the control.
bool isClick(const QEvent* event, const QWidget* widget) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}

} // namespace

struct WindowExtras::RealServices {
    DesktopUrlOpener urls;
    TrayNotificationIcon tray;
    QtFolderPicker folderPicker;
    SystemDriveTypes drives;
};

WindowExtras::WindowExtras(Form1& form) : w_(form), real_(std::make_unique<RealServices>()) {
    services.urls = &real_->urls;
    services.tray = &real_->tray;
    services.folderPicker = &real_->folderPicker;
    services.drives = &real_->drives;
    services.autostartFolder = userAutostartFolder();
    services.homeFolder = QDir::homePath();
    real_->tray.onLeftClick = [this] { restoreWindow(); };

    connect(w_.ui.Command5, &QPushButton::clicked, this, &WindowExtras::Command5_Click);
    QList<QWidget*> watched = {w_.ui.Label13, w_.ui.Label14[0], w_.ui.Label14[1],
                               w_.ui.Label16, w_.ui.Label7,     w_.ui.Text11};
    for (QLabel* l : w_.ui.Label4) {
        watched << l;
    }
    for (QWidget* widget : watched) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

WindowExtras::~WindowExtras() {
    // A dialog left open when the program ends goes with it; a copy in hand finishes first.
    delete form5.data();
    delete form6.data();
}

bool WindowExtras::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Locked controls take no events.
    if (widget == nullptr || !widget->isEnabled()) {
        return false;
    }
    const bool move = event->type() == QEvent::MouseMove;
    const bool click = isClick(event, widget);
    if (!move && !click) {
        return false;
    }
    const auto& c = w_.ui;
    if (widget == c.Label13) {
        move ? Label13_MouseMove() : Label13_Click();
    } else if (widget == c.Label14[0] || widget == c.Label14[1]) {
        const int index = widget == c.Label14[0] ? 0 : 1;
        move ? Label14_MouseMove(index) : Label14_Click(index);
    } else if (widget == c.Label16) {
        move ? Label16_MouseMove() : Label16_Click();
    } else if (click && (widget == c.Label7 || widget == c.Text11)) {
        Label7_Click();
    } else if (click) {
        for (int i = 0; i < static_cast<int>(c.Label4.size()); ++i) {
            if (widget == c.Label4[i]) {
                Label4_Click(i);
            }
        }
    }
    return false;
}

void WindowExtras::showError(const QString& text) {
    // A page is opened after the window went down; its failure is said where it can be seen.
    if (w_.isMinimized()) {
        w_.showNormal();
    }
    w_.services().messages.show(
        {text, u8("错误提示"), MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
}

void WindowExtras::openHelpPage(const QString& section) {
    const QString path = QDir(w_.programFolder()).filePath(QString::fromUtf8(kHelpFileName));
    if (!QFileInfo(path).isFile()) {
        showError(u8("找不到帮助文件“%1”！").arg(path));
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!section.isEmpty()) {
        url.setFragment(section);
    }
    if (!services.urls->openUrl(url)) {
        showError(u8("无法打开帮助文件“%1”：桌面没有能显示网页的程序。").arg(path));
    }
}

void WindowExtras::Command5_Click() {
    openHelpPage({});
}

QUrl WindowExtras::makerPageUrl(MakerPage page) const {
    const QString setting = page == MakerPage::Home ? services.homePage : services.downloadPage;
    if (setting.isEmpty()) {
        return {};
    }
    return QUrl::fromUserInput(setting);
}

void WindowExtras::openMakerPage(MakerPage page) {
    const QUrl url = makerPageUrl(page);
    if (!url.isValid() || url.isEmpty()) {
        // Until the addresses are set, the installed help page stands in for them.
        openHelpPage(page == MakerPage::Home ? QString() : QString::fromUtf8(kDownloadSection));
        return;
    }
    if (!services.urls->openUrl(url)) {
        showError(u8("无法打开网页“%1”：桌面没有能显示网页的程序。").arg(url.toString()));
    }
}

void WindowExtras::Label13_Click() {
    auto& loop = w_.playback.loopPlay;
    QLabel* label = w_.ui.Label13;
    if (loop) {
        w_.setAutoSizedText(label, u8("循环播放"));
        setTextColour(label, paletteColour(9));
        loop = false;
    } else {
        w_.setAutoSizedText(label, u8("√循环播放"));
        setTextColour(label, paletteColour(14));
        loop = true;
    }
    // The right edge stays on the exit button's right edge, whichever caption is shown.
    const QRectF exit = w_.units(w_.ui.Command2[6]);
    w_.placeLabel(label, exit.right() - w_.units(label).width(), w_.units(label).top());
    w_.status.labelsRestored = 0;
}

void WindowExtras::Label13_MouseMove() {
    setTextColour(w_.ui.Label13, paletteColour(15));
    w_.status.labelsRestored = 0;
}

void WindowExtras::Label14_Click(int index) {
    if (form5) {
        form5->raise();
        return;
    }
    w_.module.backupMode = index == 0;
    w_.setEnabled(false);
    form5 = new Form5({w_.module, *services.folderPicker, *services.drives, w_.services().clock,
                       w_.programFolder(), services.homeFolder, &w_, services.dialogMessages});
    form5->Form_Load();
    form5->show();
}

void WindowExtras::Label14_MouseMove(int index) {
    setTextColour(w_.ui.Label14[index], paletteColour(15));
}

void WindowExtras::Label16_Click() {
    // Without a notification area a hidden window could not be brought back: it goes down instead.
    if (!services.tray->available()) {
        w_.showMinimized();
        return;
    }
    services.tray->show(w_.windowIcon(), trayTip());
    w_.hide();
}

void WindowExtras::Label16_MouseMove() {
    setTextColour(w_.ui.Label16, paletteColour(15));
}

QString WindowExtras::trayTip() {
    return u8("Belvora 版本 ") + QStringLiteral(BELVORA_VERSION);
}

void WindowExtras::restoreWindow() {
    if (!w_.isVisible()) {
        // A window once sent down by a link keeps asking the window manager to map it minimised, even
        // after the manager restored it. A fresh native window carries no such request, so the window
        // comes back normal whatever state it was hidden in.
        w_.dropNativeWindow();
    }
    w_.showNormal();
    w_.raise();
    w_.activateWindow();
}

void WindowExtras::Label4_Click(int) {
    w_.showMinimized();
    if (w_.status.marqueePhase == 1) {
        openMakerPage(MakerPage::Home);
    } else if (w_.status.marqueePhase == 2) {
        openMakerPage(MakerPage::Download);
    }
}

void WindowExtras::Label7_Click() {
    if (form6) {
        form6->raise();
        return;
    }
    w_.setEnabled(false);
    form6 =
        new Form6({w_.module, services.autostartFolder,
                   QDir(w_.programFolder()).filePath(QStringLiteral("zv")), &w_, services.dialogMessages});
    form6->Form_Load();
    form6->show();
}
