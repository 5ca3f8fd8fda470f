/*
 * Writes or removes the login entry that starts the program, from a dialog of three stacked
 * buttons. The constructor makes the buttons and routes each click, with its index, to
 * Command1_Click. Form_Load sizes the dialog from the screen and places the buttons. closeEvent
 * gives control back to the main window.
 */
#include "dialogs/form6.h"

#include "common/shared_settings.h"
#include "common/utf8_text.h"
#include "dialogs/dialog_window.h"
#include "platform/autostart_entry.h"
#include "platform/fonts.h"
#include "platform/messages.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {

// Converts twips to whole pixels; Form_Load works in twips until it places each widget.
int px(double twips) {
    return twipsToWholePixels(twips);
}

} // namespace

Form6::Form6(Form6Services services)
    : DialogWindow(services.mainWindow), services_(std::move(services)), messages_(this, services_.messages) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(u8("开机自启动设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setRoleColour(this, QPalette::Window, kDialogBackColour);
    static const char* const captions[] = {"设置开机自启动", "关闭开机自启动", "退　出　设　置"};
    // Each lambda captures i by value, so every button passes its own index: 0 writes, 1 removes,
    // 2 leaves.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(u8(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setFont(songFont(9));
        b->setAutoFillBackground(true);
        setRoleColour(b, QPalette::Button, kDialogBackColour);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[i] = b;
    }
}

Form6::~Form6() = default;

Messages& Form6::messages() {
    return messages_.get();
}

void Form6::Form_Load() {
    const QSizeF screen = screenTwips();
    // A scaleX at or below zero is taken as 1, so the width never divides by zero or turns
    // negative.
    const double sx = services_.module.scaleX > 0 ? services_.module.scaleX : 1.0;
    // Worked example: a screen 28800 twips wide with scaleX 1.2 gives a width of 28800 × 0.17 /
    // 1.2 = 4080 twips.
    const double w = screen.width() * 0.17 / sx;
    const double h = screen.height() * 0.16;
    setFixedSize(px(w), px(h));
    move(dialogPosition(services_.module, 0.507, 0.35));
    // Placed by the set width: where a window manager's bar needs more room for the title, the window
    // widens to the right when it is first shown and the buttons keep their places.
    for (int i = 0; i < 3; ++i) {
        // The buttons' tops sit at 0.10, 0.33 and 0.56 of the height, each 0.14 tall, so the last
        // one ends at 0.70.
        Command1[i]->setGeometry(px(w * 0.12), px(h * (0.1 + 0.23 * i)), px(w * 0.7), px(h * 0.14));
    }
}

void Form6::tell(const QString& text, const char* title) {
    messages().show({text, u8(title), MessageIcon::None, MessageButtons::Ok, MessageAnswer::Ok});
}

void Form6::Command1_Click(int index) {
    // The entry's path is worked out first, so either failure message can name the file.
    const QString entry = autostartEntryPath(services_.autostartFolder);
    if (index == 0) {
        if (!writeAutostartEntry(services_.autostartFolder, u8(kAutostartLinkName), services_.program)) {
            // After a failed write or removal the dialog stays open for another try. A success, or
            // index 2, reaches close().
            tell(u8("无法写入开机自启动文件“%1”，设置没有成功！").arg(entry), "错误提示");
            return;
        }
        tell(u8("设置成功！"), "操作提示");
    } else if (index == 1) {
        if (!removeAutostartEntry(services_.autostartFolder)) {
            tell(u8("无法删除开机自启动文件“%1”，关闭没有成功！").arg(entry), "错误提示");
            return;
        }
        tell(u8("关闭成功！"), "操作提示");
    }
    close();
}

void Form6::closeEvent(QCloseEvent* event) {
    // The owner, disabled while the dialog was open, is enabled and activated whenever the dialog
    // closes, whichever button led there.
    if (services_.mainWindow != nullptr) {
        services_.mainWindow->setEnabled(true);
        services_.mainWindow->activateWindow();
    }
    event->accept();
}
