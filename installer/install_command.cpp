// The start and cancel buttons of the installer window.
#include "installer/form1.h"
#include "installer/install_names.h"
#include "installer/shell_links.h"
#include "platform/messages.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace setup {

namespace {

MessageBox box(const char* text, const char* title, MessageIcon icon) {
    return {QString::fromUtf8(text), QString::fromUtf8(title), icon, MessageButtons::Ok, MessageAnswer::Ok};
}

} // namespace

// Ticks of Timer1 that arrive while this click's message boxes are open find busy_ set and do
// nothing, so no install step runs behind a box.
void Form1::Command1_Click(int index) {
    const BusyScope busy(busy_);
    if (index == 0) {
        StartInstall();
    } else if (installStep == 50) {
        FinishInstall();
    } else {
        const MessageAnswer a = services_.messages.show(
            {QString::fromUtf8("安装尚未完成，真的要退出安装吗？"), QString::fromUtf8("安装提示"),
             MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes});
        if (a == MessageAnswer::Yes) {
            services_.endProgram();
        }
    }
}

bool Form1::StartInstall() {
    Messages& messages = services_.messages;
    // installStep stays at 50 only after a successful run, so a second start then gets a notice
    // and nothing more.
    if (installStep == 50) {
        messages.show(box("     《Belvora》已经成功地安装到您的电脑中，\n请单击“结束安装”退出安装程序。",
                          "操作提示", MessageIcon::Critical));
        return false;
    }

    // The name and the path are taken over only once every check has passed, so a refused click leaves
    // a running sequence with what it was started with.
    const QString name = ui.Text2->text().trimmed();
    const char* nameProblem = nullptr;
    switch (checkUnitName(name)) {
    case UnitNameProblem::None:
        break;
    case UnitNameProblem::Empty:
        nameProblem = "单位名称不能为空！";
        break;
    case UnitNameProblem::TooShort:
        nameProblem = "单位名称太简单，请输入完整！";
        break;
    case UnitNameProblem::Unstorable:
        nameProblem = "单位名称中含有不能保存的字符（双引号、换行或GBK编码不支持的字符），请修改后再安装！";
        break;
    }
    if (nameProblem) {
        messages.show(box(nameProblem, "操作提示", MessageIcon::Critical));
        ui.Text2->setFocus();
        return false;
    }

    // The path is tested for emptiness untrimmed; one made only of blanks passes here and is then
    // refused by the leading '/' test below.
    if (ui.Text1->text().isEmpty()) {
        messages.show(box("请先输入安装目标路径！", "输入提示", MessageIcon::Critical));
        ui.Text1->setFocus();
        return false;
    }

    // From here on each refusal must unset the wait cursor, which ShowError does for the refusals
    // that go through it; the name and empty-path refusals above return before the cursor is set.
    setCursor(Qt::WaitCursor);
    QString path = ui.Text1->text().trimmed();
    if (!path.startsWith(QLatin1Char('/'))) {
        messages.show(box("安装路径不合法，修改正确后再安装！", "错误提示", MessageIcon::Critical));
        ui.Text1->setFocus();
        unsetCursor();
        return false;
    }
    if (!isStorableText(path)) {
        messages.show(
            box("安装路径中含有不能保存的字符（双引号、换行或GBK编码不支持的字符），请修改后再安装！",
                "错误提示", MessageIcon::Critical));
        ui.Text1->setFocus();
        unsetCursor();
        return false;
    }
    // For "/media/usb/x" the top folder "/media" must exist; for "/opt" topFolder gives "" and the
    // test is skipped.
    if (const QString top = topFolder(path); !top.isEmpty() && !QFileInfo::exists(top)) {
        ShowError(InstallFailure::DeviceUnavailable);
        return false;
    }
    // "/" alone becomes "/" followed by the default folder name; any other path passes unchanged.
    path = normaliseInstallPath(path);
    // A running main program would go on writing its files into the folder being installed.
    if (services_.mainProgramRunning && services_.mainProgramRunning()) {
        ShowError(InstallFailure::ProgramRunning);
        return false;
    }
    // The chain is made with any trailing separators still on; installPath below drops them, so
    // "/a/b/" is stored as "/a/b".
    if (const InstallFailure f = createFolderChain(path, services_.makeFolder); f != InstallFailure::None) {
        ShowError(f);
        return false;
    }

    unitName = name;
    installPath = withoutTrailingSeparators(path);
    // With installing set and installStep at 1, the next tick of Timer1_Timer resets and paints
    // the bar and moves on to step 5.
    installing = 1;
    installStep = 1;
    // The hourglass stays until the sequence's last step.
    return true;
}

// None and Other share the general invalid-path text, and all three texts are shown without an
// icon.
void Form1::ShowError(InstallFailure failure) {
    const char* text = "输入的路径非法，请修正后再安装！";
    if (failure == InstallFailure::DeviceUnavailable) {
        text = "所选安装盘不存在或不可用，请选择存在且可用的安装盘安装！";
    } else if (failure == InstallFailure::ProgramRunning) {
        text = "检测到要安装的软件正在运行,请先关闭再进行安装！";
    }
    services_.messages.show(box(text, "错误提示", MessageIcon::None));
    ui.Text1->setFocus();
    unsetCursor();
}

// A failed startup link keeps the installer open, with the message shown and focus on Text1, so
// the finish button can be pressed again; without autoStart the program ends at once.
void Form1::FinishInstall() {
    if (autoStart == 1) {
        const FileResult r = services_.links.CreateStartupShortcut(QString::fromUtf8(kProgramLinkName),
                                                                   installPath + QLatin1Char('/') +
                                                                       QString::fromUtf8(kProgramName));
        if (!r) {
            ShowError(InstallFailure::Other);
            return;
        }
    }
    services_.endProgram();
}

} // namespace setup
