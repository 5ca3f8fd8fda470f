// The timed install sequence: one step a tick of Timer1, so the window repaints between steps.
#include "common/settings_file.h"
#include "installer/form1.h"
#include "installer/install_names.h"
#include "installer/install_steps.h"
#include "installer/installer_picture.h"
#include "installer/shell_links.h"
#include "platform/messages.h"

#include <QLabel>
#include <QPushButton>

namespace setup {

namespace {

// Only WindowText is set, so the label's other palette colours stay as they were.
void setLabelColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QString inFolder(const QString& folder, const char* name) {
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

// The missing files in a few words: the timetables are counted rather than listed.
QString describeMissing(const QStringList& missing) {
    // For "zv", "table/a" and "table/b" the result is "zv" followed by the entry counting two
    // timetables, joined by the list separator.
    QStringList parts;
    int tables = 0;
    for (const QString& m : missing) {
        if (m.startsWith(QString::fromUtf8(kTableFolderName) + QLatin1Char('/'))) {
            ++tables;
        } else {
            parts << m;
        }
    }
    if (tables > 0) {
        parts << QString::fromUtf8("作息时间表文件%1个").arg(tables);
    }
    return parts.join(QString::fromUtf8("、"));
}

} // namespace

QRectF Form1::progressBox(int i) {
    // Boxes are 100 wide, 200 high and 145 apart: box 0 spans x 4000 to 4100, and box 49 spans
    // 11105 to 11205.
    return QRectF(QPointF(4000 + 145 * i, 5700), QPointF(4100 + 145 * i, 5900));
}

QColor Form1::initialBoxColour(int i) {
    // Red rises and blue falls by 5 per box: box 0 is (0,120,250) and box 49 is (245,120,5).
    return QColor(5 * i, 120, 250 - 5 * i);
}

void Form1::DrawBoxes(int count, const QColor& colour) {
    // count is clamped at 50, so step numbers can be passed straight in.
    for (int i = 0; i < count && i < 50; ++i) {
        const QRectF r = progressBox(i);
        ui.Picture1->fillBox(r.left(), r.top(), r.right(), r.bottom(), colour);
    }
}

void Form1::Timer1_Timer() {
    // While installing stays set, a tick at installStep 0 draws and runs nothing, and one at 50
    // paints all 50 boxes and runs nothing.
    if (installing == 0 || busy_) {
        return;
    }
    const BusyScope busy(busy_);
    // Step 1, set by StartInstall, only resets and repaints; the copying starts on the next tick,
    // at step 5.
    if (installStep == 1) {
        installStep = 5;
        StartStep();
        return;
    }
    // The bar shows installStep boxes before the step runs: 5 boxes at step 5, 45 at step 45.
    DrawBoxes(installStep, progressColour());
    RunStep(installStep);
}

void Form1::StartStep() {
    // Both results start as failures, so EndStep reports the program and the settings file unless
    // steps 5 and 25 succeed in this run.
    programCopied_ = FileResult::failure(QStringLiteral("not copied"));
    settingsWritten_ = FileResult::failure(QStringLiteral("not written"));
    missingComponents.clear();
    missingFiles.clear();
    setLabelColour(ui.Label3, QColor(255, 255, 0));
    ui.Label3->setText(QString::fromUtf8("正在复制有关文件，请稍候．．．．．．"));
    ui.Label3->adjustSize();
    ui.Label3->show();
    for (int i = 0; i < 50; ++i) {
        const QRectF r = progressBox(i);
        ui.Picture1->fillBox(r.left(), r.top(), r.right(), r.bottom(), initialBoxColour(i));
    }
}

void Form1::RunStep(int step) {
    const QString& package = services_.packageFolder;
    switch (step) {
    // Each case first sets the step for the next tick; step 45 sets 50, which EndStep may then
    // reset to 0.
    case 5:
        installStep = 10;
        programCopied_ = installProgram(package, installPath);
        // The results of this call and of the template, help, uninstaller, link and music steps
        // are not kept; of their files, only those that EndStep checks on disk are reported.
        makeDataFolders(installPath);
        break;
    case 10:
        installStep = 15;
        templateRows = readTimetableTemplate(inFolder(package, kPackageTemplate));
        templateRowCount = static_cast<int>(templateRows.size());
        createMissingTimetables(installPath, templateRows);
        break;
    case 15:
        installStep = 20;
        installHelp(package, installPath);
        break;
    case 20:
        installStep = 25;
        installUninstaller(package, installPath);
        break;
    case 25: {
        installStep = 30;
        makeShortcuts(services_.links, installPath);
        desktopDir = services_.links.DesktopFolder();
        startMenuDir = services_.links.StartMenuFolder();
        programsDir = services_.links.ProgramsFolder();
        // The result of prepareConfigFolder is not kept; the record still carries winDir as it
        // stands.
        prepareConfigFolder(winDir);
        SettingsRecord record;
        record.unitName = unitName;
        record.winDir = winDir;
        record.desktopDir = desktopDir;
        record.startMenuDir = startMenuDir;
        record.programsDir = programsDir;
        settingsWritten_ = writeShortSettingsFile(inFolder(installPath, kSettingsName), record);
        break;
    }
    case 30:
        // The main program's run-time files: the program is built with everything it needs.
        installStep = 34;
        break;
    case 34:
        // In place of registering the player's controls: find out whether the media components are there.
        installStep = 36;
        if (services_.missingComponents) {
            missingComponents = services_.missingComponents();
        }
        break;
    // Steps 36 and 38 only advance the step.
    case 36:
        installStep = 38;
        break;
    case 38:
        installStep = 40;
        break;
    case 40:
        installStep = 45;
        copySampleMusic(package, installPath);
        break;
    case 45:
        installStep = 50;
        EndStep();
        break;
    // Steps 0 and 50, and any other value, do nothing.
    default:
        break;
    }
}

void Form1::EndStep() {
    unsetCursor();
    missingFiles = missingInstalledFiles(installPath);
    // A file left over from an earlier installation is no proof that this one was written.
    if (!programCopied_ && !missingFiles.contains(QString::fromUtf8(kProgramName))) {
        missingFiles.prepend(QString::fromUtf8(kProgramName));
    }
    if (!settingsWritten_ && !missingFiles.contains(QString::fromUtf8(kSettingsName))) {
        // The settings file goes after the program: it is first in an empty list and second
        // otherwise, so ["zv"] becomes ["zv", "zv.log"].
        missingFiles.insert(missingFiles.isEmpty() ? 0 : 1, QString::fromUtf8(kSettingsName));
    }
    setLabelColour(ui.Label3, QColor(255, 0, 0));
    if (!missingFiles.isEmpty()) {
        // Not finished: start may be pressed again once the cause is put right.
        installStep = 0;
        const QString what = describeMissing(missingFiles);
        ui.Label3->setText(QString::fromUtf8("安装未完成，缺少：%1。").arg(what));
        ui.Label3->adjustSize();
        services_.messages.show({QString::fromUtf8("安装未完成，以下文件未能安装到“%1”：%2。\n"
                                                   "请检查该文件夹的写入权限和磁盘空间后重新安装！")
                                     .arg(installPath, what),
                                 QString::fromUtf8("错误提示"), MessageIcon::Critical, MessageButtons::Ok,
                                 MessageAnswer::Ok});
        // The second button keeps its cancel text, so pressing it asks before quitting.
        return;
    }
    ui.Label3->setText(QString::fromUtf8("安装成功，请单击【结束安装】退出！"));
    ui.Label3->adjustSize();
    // With installStep left at 50, Command1_Click now sends this button to FinishInstall.
    ui.Command1[1]->setText(QString::fromUtf8("结束安装"));
    // A missing sound component only brings a warning; the install still counts as finished.
    if (!missingComponents.isEmpty()) {
        services_.messages.show(
            {QString::fromUtf8("安装已完成，但本机缺少播放声音所需的组件：%1。\n"
                               "请安装相应的 GStreamer 插件，否则铃声和音乐可能无法播放。")
                 .arg(missingComponents.join(QString::fromUtf8("、"))),
             QString::fromUtf8("安装提示"), MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok});
    }
}

} // namespace setup
