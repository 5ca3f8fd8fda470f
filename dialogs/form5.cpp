/*
 * Copies the program's music and table folders into a folder the user names, or back from one, as
 * the shared backupMode flag read in Form_Load chooses. Command1_Click checks the typed folder
 * through checkBackupFolder or checkRestoreFolder, builds a FolderCopyPlan and passes it to
 * startCopy. startCopy disables the controls, shows a progress dialog and starts a FolderCopyJob,
 * whose progress and finished signals drive the rest. copyFinished drops the job, so copying()
 * turns false again, then reports success and closes, or lists the failures and stays open. While
 * a job exists, OK starts nothing and a close request is ignored.
 */
#include "dialogs/form5.h"

#include "common/shared_settings.h"
#include "common/utf8_text.h"
#include "dialogs/backup_folder.h"
#include "dialogs/dialog_window.h"
#include "dialogs/folder_picker.h"
#include "platform/clock.h"
#include "platform/drive_types.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/scale.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// How many failed folders and files a message names before it only counts the rest.
constexpr int kNamedFailures = 10;

// Every length below is worked out in twips; this rounds one to whole pixels only at the point
// where a widget is placed or sized.
int px(double twips) {
    return twipsToWholePixels(twips);
}

// Each button fills its own background, so the dialog colour set on its Button role is what shows.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoFillBackground(true);
    setRoleColour(b, QPalette::Button, kDialogBackColour);
    return b;
}

} // namespace

// messages_ reads services_ rather than the argument; services_ is declared before messages_, so
// it has already been moved in. With WA_DeleteOnClose, the dialog frees itself once a close is
// accepted.
Form5::Form5(Form5Services services)
    : DialogWindow(services.mainWindow), services_(std::move(services)), messages_(this, services_.messages) {
    setObjectName(QStringLiteral("Form5"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setRoleColour(this, QPalette::Window, kDialogBackColour);
    setFont(songFont(10.5));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(songFont(10.5));
    setRoleColour(Label1, QPalette::WindowText, QColor(0, 255, 255));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(songFont(10.5));
    setRoleColour(Text1, QPalette::Text, QColor(255, 0, 0));
    Command3 = makeButton(this, QStringLiteral("Command3"), u8("浏 览"));
    Command1 = makeButton(this, QStringLiteral("Command1"), u8("确 定"));
    Command2 = makeButton(this, QStringLiteral("Command2"), u8("返 回"));
    // Tab goes from the folder box to browse, then OK, then back.
    setTabOrder(Text1, Command3);
    setTabOrder(Command3, Command1);
    setTabOrder(Command1, Command2);

    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form5::Command3_Click);
}

Form5::~Form5() = default;

Messages& Form5::messages() {
    return messages_.get();
}

void Form5::Form_Load() {
    // The direction is read once here, and Command1_Click and copyFinished use this copy, so a
    // later change to module.backupMode does not turn an open dialog around.
    backingUp_ = services_.module.backupMode;
    if (backingUp_) {
        Label1->setText(u8("请在下框中输入保存备份作息表的文件夹。建议使用默认文件夹。"));
        setWindowTitle(u8("备份作息表"));
        Command1->setText(u8("备 份"));
        // A backup starts from a default folder built from the home folder and today's date on the
        // injected clock; a restore starts empty.
        Text1->setText(defaultBackupFolder(services_.homeFolder, services_.clock.now().date()));
    } else {
        Label1->setText(u8("请在下框中输入作息表备份文件所在文件夹，以便恢复作息表。"));
        setWindowTitle(u8("恢复作息表"));
        Command1->setText(u8("恢 复"));
        Text1->clear();
    }

    // The instruction line sets the width; the height is 27 letters "A" of its font.
    Label1->adjustSize();
    const QFontMetrics fm(Label1->font());
    const double labelW = pixelsToTwips(Label1->width());
    const double labelH = pixelsToTwips(Label1->height());
    // Worked example: a label 6000 twips wide, with an "A" 120 twips wide, gives a dialog of 6600
    // by 3240 twips.
    const double w = labelW * 1.1;
    const double h = 27 * pixelsToTwips(fm.horizontalAdvance(QLatin1Char('A')));
    setFixedSize(px(w), px(h));
    move(dialogPosition(services_.module, 0.08, 0.25));

    const double labelTop = h * 0.07;
    const double labelLeft = w * 0.04;
    Label1->move(px(labelLeft), px(labelTop));
    // The controls stack downward: the label, a 300-twip gap, then a box one label height plus 150
    // twips tall. Browse sits 200 twips to the right of the box. After another 300-twip gap come
    // the two buttons, each 50 twips taller than the box.
    const double textTop = labelTop + labelH + 300;
    const double textH = labelH + 150;
    const double textW = w * 0.68;
    Text1->setGeometry(px(labelLeft), px(textTop), px(textW), px(textH));
    Command3->setGeometry(px(labelLeft + textW + 200), px(textTop), px(w * 0.125), px(textH));
    const double buttonTop = textTop + textH + 300;
    const double buttonH = textH + 50;
    Command1->setGeometry(px(w * 0.18), px(buttonTop), px(w * 0.15), px(buttonH));
    Command2->setGeometry(px(w * 0.46), px(buttonTop), px(w * 0.15), px(buttonH));
    Text1->setFocus();
}

// A cancelled picker returns an empty string, which leaves the typed folder as it was.
void Form5::Command3_Click() {
    const QString chosen = services_.folderPicker.BrowseForFolder(this, u8("请选择文件夹"));
    if (!chosen.isEmpty()) {
        Text1->setText(chosen);
    }
}

void Form5::Command2_Click() {
    unload();
}

void Form5::Command1_Click() {
    // While a job exists, a click starts nothing, so only one copy runs at a time.
    if (copying()) {
        return;
    }
    const QString typed = Text1->text();
    if (backingUp_) {
        backUp(typed);
    } else {
        restore(typed);
    }
}

void Form5::refuse(const char* text) {
    messages().show({u8(text), u8("操作提示"), MessageIcon::None, MessageButtons::Ok, MessageAnswer::Ok});
    Text1->setFocus();
}

void Form5::backUp(const QString& typed) {
    // Each refusal returns before any plan is built. Any other result of the check goes on to the
    // copy.
    switch (checkBackupFolder(typed, services_.programFolder, services_.drives)) {
    case FolderFault::Empty:
        return refuse("请输入正确的备份文件夹名称！");
    case FolderFault::MissingDrive:
        return refuse("输入的磁盘不存在！");
    case FolderFault::ReadOnlyDrive:
        return refuse("作息表不能备份到光盘！");
    case FolderFault::BadPath:
        return refuse("输入的备份文件夹路径非法！");
    default:
        break;
    }
    const QFileInfo existing(typed);
    // exists() follows links, so a link whose target is gone reads as absent; isSymLink still
    // catches it, and the user is asked before anything is overwritten.
    if (existing.exists() || existing.isSymLink()) {
        const MessageAnswer answer =
            messages().show({u8("指定的备份文件夹已存在，继续将覆盖原备份，继续吗？"), u8("操作提示"),
                             MessageIcon::None, MessageButtons::YesNo, MessageAnswer::Yes});
        // Any answer but Yes, closing the box included, ends without copying.
        if (answer != MessageAnswer::Yes) {
            return;
        }
    }
    // Trailing slashes are cut once here, so folderChain and every filePath below work from the
    // same name.
    const QString folder = withoutTrailingSlashes(typed);
    const QDir program(services_.programFolder);
    FolderCopyPlan plan;
    // The music and table folders are appended after the chain for the backup folder, so they come
    // later in makeFolders.
    plan.makeFolders = folderChain(folder);
    const QDir target(folder);
    for (const char* name : {kMusicFolderName, kTableFolderName}) {
        plan.makeFolders << target.filePath(name);
    }
    // A backup cut short by a kill left its temporary files in the backup folder; this one clears them.
    for (const char* name : {kMusicFolderName, kTableFolderName}) {
        plan.copies.push_back({program.filePath(name), target.filePath(name), true});
    }
    // Links in the program's own folders are the owner's: what they point to is backed up.
    plan.sourceLinks = SourceLinks::Follow;
    startCopy(std::move(plan));
}

void Form5::restore(const QString& typed) {
    switch (checkRestoreFolder(typed, services_.drives)) {
    case FolderFault::Empty:
        return refuse("请输入正确的保存备份作息表文件的文件夹名称！");
    case FolderFault::MissingDrive:
        return refuse("输入的磁盘不存在！");
    case FolderFault::BadPath:
        return refuse("所输作息表备份文件夹路径非法！");
    case FolderFault::NoFolder:
        return refuse("指定位置作息表备份文件夹不存在！");
    case FolderFault::Incomplete:
        return refuse("指定位置作息表备份文件不存在或不完整！");
    default:
        break;
    }
    // A restore makes the program's two folders and copies each from the folder of the same name
    // in the backup. Its third field is false, where a backup passes true.
    const QDir source(withoutTrailingSlashes(typed));
    const QDir program(services_.programFolder);
    FolderCopyPlan plan;
    for (const char* name : {kMusicFolderName, kTableFolderName}) {
        plan.makeFolders << program.filePath(name);
        plan.copies.push_back({source.filePath(name), program.filePath(name), false});
    }
    // A backup folder may lie where others can write: a link there, to a file or in place of its music or
    // table folder, could hand the user's private files to the program's folders. The program's own
    // folders are not cleared here: the program may be writing into them; its next start clears them.
    plan.sourceLinks = SourceLinks::Refuse;
    startCopy(std::move(plan));
}

void Form5::startCopy(FolderCopyPlan plan) {
    setCursor(Qt::WaitCursor);
    // The four controls stay disabled until copyFinished enables them again.
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command1, Command2, Command3}) {
        w->setEnabled(false);
    }
    // progress_ is a QPointer, which turns null when the dialog is deleted; the progress handler
    // checks it before use.
    progress_ = new QProgressDialog(this);
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setWindowTitle(windowTitle());
    // Without a cancel button, the copy cannot be stopped from the progress dialog.
    progress_->setCancelButton(nullptr);
    // Not modal: a modal progress dialog runs the event loop inside setValue, where the copy could end.
    progress_->setWindowModality(Qt::NonModal);
    // The dialog shows at once. Since it neither closes nor resets on reaching its maximum, it
    // stays up until copyFinished deletes it.
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setLabelText(u8("正在复制文件……"));
    progress_->show();

    job_ = std::make_unique<FolderCopyJob>(std::move(plan), services_.copyFile);
    // The total comes with each signal, so the maximum is set again every time; done 3 of total 40
    // puts the bar at 3 out of 40.
    connect(job_.get(), &FolderCopyJob::progress, this, [this](int done, int total) {
        if (progress_) {
            progress_->setLabelText(u8("正在复制文件：已完成 %1 个，共 %2 个。").arg(done).arg(total));
            progress_->setMaximum(total);
            progress_->setValue(done);
        }
    });
    connect(job_.get(), &FolderCopyJob::finished, this, &Form5::copyFinished);
    // The job starts only after both signals are connected, so its first progress and its finish
    // reach the dialog.
    job_->start();
}

void Form5::copyFinished(const FolderCopyOutcome& outcome) {
    // The thread has nothing left to do but end.
    job_.reset();
    delete progress_;
    unsetCursor();
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command1, Command2, Command3}) {
        w->setEnabled(true);
    }
    // After a full copy the message is shown, and the dialog then closes through unload.
    if (outcome.complete()) {
        messages().show({u8(backingUp_ ? "作息表备份完成！" : "作息表恢复完成！软件重启后生效。"),
                         u8("操作提示"), MessageIcon::None, MessageButtons::Ok, MessageAnswer::Ok});
        unload();
        return;
    }
    // The closing words count what did get copied, so that "the rest" is never claimed of nothing.
    const int copied = outcome.filesCopied;
    QString closing;
    if (backingUp_) {
        // Worked example: 5 files copied before the faults gives the line naming 5 files; 0 gives
        // the line saying nothing was copied.
        closing = copied == 0 ? u8("没有文件被备份。") : u8("其余 %1 个文件已备份。").arg(copied);
    } else {
        closing =
            copied == 0 ? u8("没有文件被恢复。") : u8("其余 %1 个文件已恢复，软件重启后生效。").arg(copied);
    }
    const QString text = (backingUp_ ? u8("作息表备份未全部完成，以下文件夹或文件出错：\n")
                                     : u8("作息表恢复未全部完成，以下文件夹或文件出错：\n")) +
                         failureLines(outcome, kNamedFailures) + QLatin1Char('\n') + closing;
    messages().show({text, u8("错误提示"), MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
    // After a partial copy the dialog stays open with the typed folder, so the user can try again.
    Text1->setFocus();
}

void Form5::unload() {
    // Closing goes through closeEvent, which may refuse while a copy runs.
    close();
}

void Form5::closeEvent(QCloseEvent* event) {
    // Files are being replaced: the dialog stays until the copy has ended.
    if (copying()) {
        event->ignore();
        return;
    }
    // The owner may be absent. When present, it was disabled while the dialog was open; it is
    // enabled and activated again here.
    if (services_.mainWindow != nullptr) {
        services_.mainWindow->setEnabled(true);
        services_.mainWindow->activateWindow();
    }
    event->accept();
}
