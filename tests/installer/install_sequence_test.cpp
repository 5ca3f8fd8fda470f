/*
 * Drives the installer form through its timer-driven install sequence using a SetupFixture. The
 * fixture supplies a sample package, a temporary home, recording message boxes and shell links,
 * and a count of end calls. Command1_Click(0) sets installStep to 1 and each Timer1_Timer call
 * advances one step, so the tests tick by hand and check labels, progress boxes, files, settings
 * and links between ticks. Failures send installStep back to 0 with missingFiles listed, and
 * Command1_Click(1) is exercised both before and after the end.
 */
#include "common/gbk.h"
#include "common/utf8_text.h"
#include "installer/installer_picture.h"
#include "tests/installer/setup_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace setup;

namespace {

QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// Samples the pixel at the centre of progress box i on Picture1, so a box's colour shows whether
// the bar has reached it.
QColor boxColour(const Form1& w, int i) {
    const QRectF r = Form1::progressBox(i);
    return w.ui.Picture1->colourAt(r.center().x(), r.center().y());
}

// The expected zv.log in GBK: the quoted unit name, the config folder and fixed desktop and menu
// paths, then 0,1 and CRLF.
QByteArray shortSettings(const SetupFixture& f, const QString& unit) {
    return gbk::encode(u8("\"%1\",\"%2\",\"/home/u/Desktop\",\"/home/u/.local/share/applications\","
                          "\"/home/u/.local/share/applications\",0,1\r\n")
                           .arg(unit, f.home.file(".config/belvora")));
}

TEST(InstallSequence, FreshInstallRunsTwelveStepsAndLeavesACompleteInstallation) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    const QString target = f.defaultFolder();
    ASSERT_TRUE(f.start(target));

    // The first tick moves from step 1 to 5 and shows the copying text in yellow, while every box
    // keeps its starting colour.
    f.form->Timer1_Timer();
    EXPECT_EQ(f.form->installStep, 5);
    EXPECT_EQ(f.form->ui.Label3->text(), u8("正在复制有关文件，请稍候．．．．．．"));
    EXPECT_EQ(textColour(f.form->ui.Label3), QColor(255, 255, 0));
    for (int i : {0, 25, 49}) {
        EXPECT_EQ(boxColour(*f.form, i), Form1::initialBoxColour(i)) << i;
    }
    EXPECT_EQ(Form1::initialBoxColour(49), QColor(245, 120, 5));

    std::vector<int> steps;
    // The cap of 20 ticks ends the loop if step 50 is never reached; eleven more ticks are
    // expected, twelve in all.
    while (f.form->installStep != 50 && steps.size() < 20) {
        f.form->Timer1_Timer();
        steps.push_back(f.form->installStep);
    }
    EXPECT_EQ(steps, (std::vector<int>{10, 15, 20, 25, 30, 34, 36, 38, 40, 45, 50}));
    EXPECT_EQ(f.form->ui.Label3->text(), u8("安装成功，请单击【结束安装】退出！"));
    EXPECT_EQ(textColour(f.form->ui.Label3), QColor(255, 0, 0));
    EXPECT_EQ(f.form->ui.Command1[1]->text(), u8("结束安装"));
    EXPECT_NE(f.form->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.form->templateRowCount, 2);

    const QDir installed(target);
    EXPECT_EQ(f.home.read("Belvora/zv"), f.package.read("zv/zv"));
    EXPECT_EQ(unixMode(installed.filePath("uninstzv")), 0555);
    EXPECT_EQ(unixMode(installed.filePath("zv")), 0755);
    EXPECT_EQ(unixMode(f.home.file(".config/belvora")), 0700);
    EXPECT_EQ(f.home.read("Belvora/uninstzv"), f.package.read("zv/uninstzv"));
    EXPECT_EQ(f.home.read("Belvora/zvhelp.html"), f.package.read("zvhelp.html"));
    // Hidden files are listed too, so any hidden file copied into music would show up here.
    EXPECT_EQ(QDir(installed.filePath("music")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"shangke.wav", "xiaoyuan.lrc"}));
    EXPECT_EQ(QDir(installed.filePath("table")).entryList(QDir::Files).size(), 56);
    EXPECT_EQ(f.home.read("Belvora/table/zvfil47.txt"), expectedSampleTimetable(target));
    EXPECT_EQ(f.home.read("Belvora/zv.log"), shortSettings(f, u8("实验小学校")));

    ASSERT_EQ(f.links.made.size(), 4u);
    EXPECT_EQ(f.links.made[3].kind, "desktop");
    EXPECT_EQ(f.links.made[3].target, installed.filePath("zv"));

    // Later ticks only repaint the full bar.
    EXPECT_EQ(boxColour(*f.form, 44), Form1::progressColour());
    EXPECT_EQ(boxColour(*f.form, 45), Form1::initialBoxColour(45));
    f.form->Timer1_Timer();
    EXPECT_EQ(f.form->installStep, 50);
    for (int i : {0, 30, 49}) {
        EXPECT_EQ(boxColour(*f.form, i), Form1::progressColour()) << i;
    }
    EXPECT_EQ(f.links.made.size(), 4u);
}

TEST(InstallSequence, ReinstallKeepsTimetablesAndReplacesProgramUninstallerSettingsAndMusic) {
    SetupFixture f;
    const QString target = f.defaultFolder();
    f.home.write("Belvora/table/zvfil20.txt", "the school's Monday");
    f.home.write("Belvora/music/shangke.wav", "old bell");
    f.home.write("Belvora/zv", "old program");
    f.home.write("Belvora/uninstzv", "old uninstaller");
    // The old uninstaller is read-only, so the reinstall must replace it without writing into it.
    QFile::setPermissions(f.home.file("Belvora/uninstzv"), QFile::ReadOwner | QFile::ReadUser);
    // An older settings line with more fields; after the reinstall only its unit name survives, in
    // the short form.
    f.home.write("Belvora/zv.log",
                 gbkBytes(u8("\"旧单位名称\",\"/c\",\"/d\",\"/s\",\"/p\",3,2,1,0,0,0,0,0,1\r\n")));
    ASSERT_TRUE(f.load());
    // Focusing the unit-name box fills in the name from the earlier installation, and the first
    // button takes the reinstall label.
    f.form->Text2_GotFocus();
    EXPECT_EQ(f.form->ui.Text2->text(), u8("旧单位名称"));
    EXPECT_EQ(f.form->ui.Command1[0]->text(), u8("覆盖安装"));

    f.form->Command1_Click(0);
    ASSERT_EQ(f.form->installStep, 1);
    f.runSequence();
    ASSERT_EQ(f.form->installStep, 50);
    // A timetable already present is kept, a missing one is written from the sample, and the
    // same-named wav is overwritten from the package.
    EXPECT_EQ(f.home.read("Belvora/table/zvfil20.txt"), "the school's Monday");
    EXPECT_EQ(f.home.read("Belvora/table/zvfil21.txt"), expectedSampleTimetable(target));
    EXPECT_EQ(f.home.read("Belvora/music/shangke.wav"), "RIFF-bell");
    EXPECT_EQ(f.home.read("Belvora/zv"), f.package.read("zv/zv"));
    EXPECT_EQ(f.home.read("Belvora/uninstzv"), f.package.read("zv/uninstzv"));
    EXPECT_EQ(f.home.read("Belvora/zv.log"), shortSettings(f, u8("旧单位名称")));
}

TEST(InstallSequence, StartRestartsARunningSequenceAndAfterTheEndOnlyShowsTheNotice) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.home.file("first")));
    for (int i = 0; i < 4; ++i) {
        f.form->Timer1_Timer();
    }
    // Four ticks go from 1 through 5, 10 and 15 to 20.
    EXPECT_EQ(f.form->installStep, 20);
    // A restart takes the new path and runs from the first step.
    ASSERT_TRUE(f.start(f.home.file("second")));
    f.runSequence();
    EXPECT_EQ(f.form->installStep, 50);
    EXPECT_EQ(f.form->installPath, f.home.file("second"));
    EXPECT_TRUE(f.home.exists("second/zv.log"));
    // No zv.log was written under first before the restart at step 20.
    EXPECT_FALSE(f.home.exists("first/zv.log"));

    f.form->ui.Text1->setText(f.home.file("third"));
    // After the end, the first button only shows a notice; the sequence stays at 50 and the new
    // path is never created.
    f.form->Command1_Click(0);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text,
              u8("     《Belvora》已经成功地安装到您的电脑中，\n请单击“结束安装”退出安装程序。"));
    EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(f.form->installStep, 50);
    EXPECT_FALSE(f.home.exists("third"));
}

TEST(InstallSequence, ARefusedRestartLeavesTheRunningSequenceOnItsPath) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.home.file("Belvora")));
    f.form->Timer1_Timer();
    // A relative path with an empty unit name is refused, and the running sequence keeps the path
    // and name it started with.
    EXPECT_FALSE(f.start(QStringLiteral("relative"), QString()));
    f.runSequence();
    EXPECT_EQ(f.form->installPath, f.home.file("Belvora"));
    EXPECT_EQ(f.form->unitName, u8("实验小学校"));
    EXPECT_EQ(f.form->installStep, 50);
}

TEST(InstallSequence, MissingProgramInThePackageIsReportedNotCalledSuccess) {
    SetupFixture f;
    QFile::remove(f.package.file("zv/zv"));
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.defaultFolder()));
    f.runSequence();
    // A missing program sends installStep back to 0, lists zv in missingFiles and reports the
    // failure in a single error box naming the folder.
    EXPECT_EQ(f.form->installStep, 0);
    EXPECT_EQ(f.form->missingFiles, QStringList{"zv"});
    EXPECT_EQ(f.form->ui.Label3->text(), u8("安装未完成，缺少：zv。"));
    EXPECT_EQ(f.form->ui.Command1[1]->text(), u8("取消安装"));
    EXPECT_NE(f.form->cursor().shape(), Qt::WaitCursor);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    EXPECT_TRUE(f.messages.shown[0].text.contains(u8("安装未完成")));
    EXPECT_TRUE(f.messages.shown[0].text.contains(f.defaultFolder()));
}

TEST(InstallSequence, AnOldProgramLeftInPlaceDoesNotPassForANewOne) {
    SetupFixture f;
    f.home.write("Belvora/zv", "old program");
    QFile::remove(f.package.file("zv/zv"));
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.defaultFolder()));
    f.runSequence();
    // A stale zv already in the folder does not count as installed when the package has none.
    EXPECT_EQ(f.form->installStep, 0);
    EXPECT_EQ(f.form->missingFiles, QStringList{"zv"});
}

TEST(InstallSequence, UnwritableTimetablesAreCountedInTheFailure) {
    SetupFixture f;
    f.home.write("Belvora/table", "a file where the table folder belongs");
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.defaultFolder()));
    f.runSequence();
    EXPECT_EQ(f.form->installStep, 0);
    // With table a plain file, all 56 timetables are missing, and the label gives their count
    // rather than each name.
    EXPECT_EQ(f.form->missingFiles.size(), 56);
    EXPECT_EQ(f.form->ui.Label3->text(), u8("安装未完成，缺少：作息时间表文件56个。"));
}

TEST(InstallSequence, MissingPlayerComponentsAreNamedAfterTheSuccess) {
    SetupFixture f;
    f.missing = QStringList{"fluiddec", "avdec_wmav2"};
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.defaultFolder()));
    f.runSequence();
    // Missing player components do not stop the success; they are named together in one warning
    // box shown after it.
    EXPECT_EQ(f.form->installStep, 50);
    EXPECT_EQ(f.form->ui.Label3->text(), u8("安装成功，请单击【结束安装】退出！"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(f.messages.shown[0].text.contains(u8("fluiddec、avdec_wmav2")));
}

TEST(FinishCommand, MakesTheLoginEntryOnlyWhenTicked) {
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        SetupFixture f;
        ASSERT_TRUE(f.load());
        ASSERT_TRUE(f.start(f.defaultFolder()));
        f.runSequence();
        ASSERT_EQ(f.form->installStep, 50);
        // Links made during the install are cleared, so only those made by the finish click are
        // counted.
        f.links.made.clear();
        if (ticked) {
            // Label1_Click ticks the login option; when it is ticked, the finish click makes one
            // startup link to zv.
            f.form->Label1_Click();
        }
        f.form->Command1_Click(1);
        EXPECT_EQ(f.endCalls, 1);
        EXPECT_TRUE(f.messages.shown.empty());
        if (ticked) {
            ASSERT_EQ(f.links.made.size(), 1u);
            EXPECT_EQ(f.links.made[0].kind, "startup");
            EXPECT_EQ(f.links.made[0].name, "Belvora");
            EXPECT_EQ(f.links.made[0].target, f.defaultFolder() + "/zv");
        } else {
            EXPECT_TRUE(f.links.made.empty());
        }
    }
}

TEST(FinishCommand, ALoginEntryThatCannotBeMadeKeepsTheInstallerOpen) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.defaultFolder()));
    f.runSequence();
    // Text3_Click ticks the login option here, and failing shell links make the startup entry
    // fail, so end is not called and an error box is shown instead.
    f.form->Text3_Click();
    f.links.fail = true;
    f.form->Command1_Click(1);
    EXPECT_EQ(f.endCalls, 0);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("输入的路径非法，请修正后再安装！"));
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
}

TEST(CancelCommand, AsksAndEndsOnlyOnYes) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.defaultFolder()));
    f.form->Timer1_Timer();
    f.messages.answers = {MessageAnswer::No};
    // Clicking the second button mid-sequence asks a Yes/No question with Yes as the default.
    // Answering No leaves step 5 as it was, and the next tick still moves to 10.
    f.form->Command1_Click(1);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    const MessageBox& box = f.messages.shown[0];
    EXPECT_EQ(box.text, u8("安装尚未完成，真的要退出安装吗？"));
    EXPECT_EQ(box.title, u8("安装提示"));
    EXPECT_EQ(box.icon, MessageIcon::Question);
    EXPECT_EQ(box.buttons, MessageButtons::YesNo);
    EXPECT_EQ(box.defaultButton, MessageAnswer::Yes);
    EXPECT_EQ(f.endCalls, 0);
    EXPECT_EQ(f.form->installStep, 5);
    f.form->Timer1_Timer();
    EXPECT_EQ(f.form->installStep, 10);

    f.messages.answers = {MessageAnswer::Yes};
    f.form->Command1_Click(1);
    EXPECT_EQ(f.endCalls, 1);
}

// Answers every box after running a tick, as the event loop of a real message box would.
class TickingMessages : public Messages {
public:
    MessageAnswer show(const MessageBox& box) override {
        shown.push_back(box);
        if (form) {
            form->Timer1_Timer();
        }
        return MessageAnswer::No;
    }
    Form1* form = nullptr;
    std::vector<MessageBox> shown;
};

TEST(CancelCommand, NoStepRunsWhileTheQuestionIsOpen) {
    SetupFixture f;
    TickingMessages messages;
    // The ticking boxes must be set before load, while the form pointer can only be given after
    // load creates the form.
    f.otherMessages = &messages;
    ASSERT_TRUE(f.load());
    messages.form = f.form.get();
    ASSERT_TRUE(f.start(f.defaultFolder()));
    f.form->Timer1_Timer();
    ASSERT_EQ(f.form->installStep, 5);
    f.form->Command1_Click(1);
    EXPECT_EQ(messages.shown.size(), 1u);
    // The tick run inside the open question must not advance the step, so no program file has been
    // copied yet.
    EXPECT_EQ(f.form->installStep, 5);
    EXPECT_FALSE(f.home.exists("Belvora/zv"));
}

} // namespace
