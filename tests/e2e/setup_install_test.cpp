// The installer run in-process over the built install package, into a private home with its own desktop,
// menu, autostart, configuration and runtime folders; then the installed main program.
#include "common/gbk.h"
#include "common/shared_settings.h"
#include "common/utf8_text.h"
#include "dialogs/fake_folder_picker.h"
#include "engine/form1.h"
#include "installer/form1.h"
#include "installer/setup_services.h"
#include "installer/shell_links.h"
#include "platform/close_request.h"
#include "platform/fake_clock.h"
#include "platform/fake_media_player.h"
#include "platform/fake_messages.h"
#include "platform/fake_process_launcher.h"
#include "platform/media_components.h"
#include "platform/runtime_folder.h"
#include "platform/single_instance.h"
#include "tests/fixtures/child_processes.h"
#include "tests/fixtures/socket_folder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

// The built install package's root, fixed at build time. The installer runs from it, and every
// expected file is read from it.
const QString kPackage = QStringLiteral(PACKAGE_DIR);

// Gives an empty array when the file cannot be opened, so a missing file matches only an empty
// expectation.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the permission bits together with the setuid, setgid and sticky bits. It gives -1 when
// stat fails, so a missing file never matches a mode such as 0755.
int unixMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Points this process (and the programs it starts) at a throw-away home; the desktop folder has its
// Chinese name, given through the user-dirs file as a Chinese desktop gives it.
class PrivateHome {
public:
    // Each variable's old value is saved first. qgetenv gives a null array for an unset variable,
    // and the destructor relies on that to unset it again rather than set it empty.
    PrivateHome() {
        const QStringList names = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                                   "XDG_CACHE_HOME"};
        for (const QString& n : names) {
            saved_[n] = qgetenv(n.toLatin1());
        }
        // The media framework's plugin registry stays in the real cache, so it is not rebuilt for every run.
        qputenv("XDG_CACHE_HOME",
                QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));
        // The folders are made before the variables point at them, so nothing started later finds
        // them missing.
        QDir(home()).mkpath(".config");
        QDir(home()).mkpath(".local/share");
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + "/.config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home() + "/.local/share"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        // Because the desktop folder is written relative to $HOME, it resolves to home/桌面, the
        // path the test checks for the desktop link.
        QFile dirs(home() + "/.config/user-dirs.dirs");
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(u8("XDG_DESKTOP_DIR=\"$HOME/桌面\"\n").toUtf8());
    }
    // Variables that were unset before are unset again; the others get their saved bytes back.
    ~PrivateHome() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull()) {
                qunsetenv(name.toLatin1());
            } else {
                qputenv(name.toLatin1(), value);
            }
        }
    }
    QString home() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // The folder the installer should propose by default; the first installation checks Text1
    // against it.
    QString installFolder() const { return file("Belvora"); }
    // The five variables are read back from this process as the constructor set them, so child
    // programs see the same private home.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* n :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
            env.insert(n, QString::fromLocal8Bit(qgetenv(n)));
        }
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

private:
    QTemporaryDir dir_;
    // Short whatever TMPDIR is, so that the program's socket fits in it.
    SocketFolder runtime_;
    std::map<QString, QByteArray> saved_;
};

// The installer window with the real services of this session, answering its boxes through a fake.
struct Installer {
    FakeMessages messages;
    FakeFolderPicker picker;
    // The link folders are looked up when the Installer is built, so they follow the private home
    // only if a PrivateHome already lives.
    setup::DesktopEntryLinks links{setup::systemLinkFolders()};
    // Counts calls to the installer's end callback; the test expects exactly one after Command1[1]
    // is clicked.
    int endCalls = 0;
    std::unique_ptr<setup::Form1> form;

    // QDir::homePath() follows the HOME set by PrivateHome, so the installer proposes a folder
    // inside the throw-away home.
    Installer() {
        setup::SetupServices services{messages,
                                      picker,
                                      links,
                                      kPackage,
                                      QDir::homePath(),
                                      setup::systemConfigFolder(),
                                      setup::systemStartupProbe,
                                      setup::systemMainProgramRunning,
                                      missingMediaElements,
                                      setup::makeFolderWithMkdir,
                                      [this] { ++endCalls; }};
        form = std::make_unique<setup::Form1>(std::move(services));
        // Form_Load must succeed before the window is shown and awaited as the active window.
        EXPECT_TRUE(form->Form_Load());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Clicks the start button, then drives Timer1_Timer by hand instead of waiting on a real
    // timer. It stops at step 50, which the test treats as success, or at step 0, a refusal, and
    // gives up after 20 ticks, so a stuck installer ends with some other step for the test's
    // assertion to catch.
    void clickStartAndRun() {
        QTest::mouseClick(form->ui.Command1[0], Qt::LeftButton);
        for (int i = 0; i < 20 && form->installStep != 50 && form->installStep != 0; ++i) {
            form->Timer1_Timer();
        }
    }
    // Boxes other than the warning about missing player components.
    int errorBoxes() const {
        int n = 0;
        for (const auto& b : messages.shown) {
            // Warning-icon boxes are left out of the count, whatever their text says.
            n += b.icon == MessageIcon::Warning ? 0 : 1;
        }
        return n;
    }
};

// The timetable that the installer must make from the package's template, built here from the template's
// bytes: its rows as they are, with the music folder in place of the empty folder item.
QByteArray expectedTimetable(const QString& installFolder) {
    // The music path is GBK-encoded, the encoding the installer writes the tables in.
    const QByteArray music = gbk::encode(installFolder + "/music");
    // The template's first line is dropped and replaced by the quoted music folder. A trailing
    // newline leaves an empty last element, which is skipped below.
    QList<QByteArray> lines = readAll(kPackage + "/zv/zvcsh.txt").split('\n');
    QByteArray out = '"' + music + "\"\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Stripping CR makes LF and CRLF templates give the same result, which is always written
        // with CRLF.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty()) {
            continue;
        }
        // Every row must end in an empty quoted field. chop(2) removes only its two quotes, so a
        // row ending in ,"" becomes the same row ending in ,"<install>/music/".
        EXPECT_TRUE(line.endsWith(",\"\"")) << line.toStdString();
        line.chop(2);
        out += line + '"' + music + "/\"\r\n";
    }
    return out;
}

// Polls every 20 ms while processing events. It checks once more at the end, so a condition met at
// the deadline still counts.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QTest::qWait(20);
    }
    return done();
}

TEST(SetupInstall, InstallsReinstallsAndTheInstalledProgramShowsTodaysTimetable) {
    // Without the packaged setup binary, nothing below is meaningful.
    ASSERT_TRUE(QFileInfo(kPackage + "/setup").isExecutable());
    PrivateHome home;
    const QString target = home.installFolder();
    const QString desktop = home.file(u8("桌面"));
    const QString apps = home.file(".local/share/applications");
    const QString config = home.file(".config");

    // First installation.
    {
        Installer setup;
        setup::Form1& w = *setup.form;
        EXPECT_EQ(w.ui.Text1->text(), target);
        EXPECT_EQ(w.ui.Command1[0]->text(), u8("开始安装"));
        // Chinese comes in through the input method, as it is typed.
        QInputMethodEvent typed;
        typed.setCommitString(u8("实验小学校"));
        QApplication::sendEvent(w.ui.Text2, &typed);
        ASSERT_EQ(w.ui.Text2->text(), u8("实验小学校"));
        setup.clickStartAndRun();
        ASSERT_EQ(w.installStep, 50);
        EXPECT_EQ(setup.errorBoxes(), 0);
        EXPECT_EQ(w.ui.Label3->text(), u8("安装成功，请单击【结束安装】退出！"));

        const QByteArray timetable = expectedTimetable(target);
        // Eight sets (0–7) by seven days (1–7) give 56 files named zvfil<day><set>.txt. The file
        // count below rules out any others.
        for (int set = 0; set <= 7; ++set) {
            for (int day = 1; day <= 7; ++day) {
                const QString name = QStringLiteral("%1/table/zvfil%2%3.txt").arg(target).arg(day).arg(set);
                ASSERT_EQ(readAll(name), timetable) << name.toStdString();
            }
        }
        EXPECT_EQ(QDir(target + "/table").entryList(QDir::Files).size(), 56);
        // After installation the log holds the school, config/belvora, the desktop folder and the
        // applications folder (written twice), then 0,1.
        EXPECT_EQ(
            readAll(target + "/zv.log"),
            gbk::encode(
                u8("\"实验小学校\",\"%1/belvora\",\"%2\",\"%3\",\"%3\",0,1\r\n").arg(config, desktop, apps)));
        EXPECT_EQ(unixMode(config + "/belvora"), 0700);

        EXPECT_EQ(readAll(target + "/zv"), readAll(kPackage + "/zv/zv"));
        EXPECT_EQ(unixMode(target + "/zv"), 0755);
        EXPECT_EQ(readAll(target + "/uninstzv"), readAll(kPackage + "/zv/uninstzv"));
        // The uninstaller is read-only for everyone, while zv stays writable by its owner.
        EXPECT_EQ(unixMode(target + "/uninstzv"), 0555);
        EXPECT_EQ(readAll(target + "/zvhelp.html"), readAll(kPackage + "/zvhelp.html"));
        const QStringList music = QDir(kPackage + "/music").entryList(QDir::Files);
        // Guards against an empty package folder, which would make the loop below check nothing.
        EXPECT_GE(music.size(), 5);
        for (const QString& name : music) {
            EXPECT_EQ(readAll(target + "/music/" + name), readAll(kPackage + "/music/" + name))
                << name.toStdString();
        }

        const QString exec = QStringLiteral("Exec=\"%1/zv\"\n").arg(target);
        EXPECT_TRUE(readAll(apps + "/Belvora/Belvora.desktop").contains(exec.toUtf8()));
        EXPECT_TRUE(readAll(apps + u8("/Belvora/卸载软件.desktop"))
                        .contains(QStringLiteral("Exec=\"%1/uninstzv\"\n").arg(target).toUtf8()));
        EXPECT_TRUE(readAll(desktop + "/Belvora.desktop").contains(exec.toUtf8()));
        EXPECT_EQ(unixMode(desktop + "/Belvora.desktop"), 0755);
        // The autostart entry exists only after Label1 turns Text3 to √ and Command1[1] ends the
        // installer.
        EXPECT_FALSE(QFileInfo::exists(config + "/autostart/belvora.desktop"));

        QTest::mouseClick(w.ui.Label1, Qt::LeftButton);
        EXPECT_EQ(w.ui.Text3->text(), u8("√"));
        QTest::mouseClick(w.ui.Command1[1], Qt::LeftButton);
        EXPECT_EQ(setup.endCalls, 1);
        EXPECT_TRUE(readAll(config + "/autostart/belvora.desktop").contains(exec.toUtf8()));
    }

    // The school changes Monday's timetable and its settings; a reinstall keeps the one and resets the other.
    const QByteArray monday = gbk::encode(
        u8("\"%1/music\"\r\n\"升旗仪式\",\"7:40\",\"dianling.wav\",\"4\",\"100\",\"%1/music/\"\r\n")
            .arg(target));
    {
        // zvfil20 stands for Monday here. It is overwritten with a single custom row to see
        // whether a reinstall keeps it.
        QFile f(target + "/table/zvfil20.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(monday);
        QFile log(target + "/zv.log");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // A longer settings line; the reinstall must bring the log back to the seven-field form
        // with the real folders.
        log.write(gbk::encode(
            u8("\"实验小学校\",\"%1/belvora\",\"/d\",\"/s\",\"/p\",3,2,0,0,0,0,0,0,1\r\n").arg(config)));
    }
    {
        Installer setup;
        setup::Form1& w = *setup.form;
        // The school name is read back from the existing log, and the start button offers to
        // install over the old copy.
        EXPECT_EQ(w.ui.Text2->text(), u8("实验小学校"));
        EXPECT_EQ(w.ui.Command1[0]->text(), u8("覆盖安装"));
        setup.clickStartAndRun();
        ASSERT_EQ(w.installStep, 50);
        EXPECT_EQ(readAll(target + "/table/zvfil20.txt"), monday);
        // A table the school left untouched is still the template after the reinstall.
        EXPECT_EQ(readAll(target + "/table/zvfil30.txt"), expectedTimetable(target));
        EXPECT_EQ(
            readAll(target + "/zv.log"),
            gbk::encode(
                u8("\"实验小学校\",\"%1/belvora\",\"%2\",\"%3\",\"%3\",0,1\r\n").arg(config, desktop, apps)));
    }

    // The installed program reads today's template timetable from its folder (any weekday but Monday
    // has the template now).
    {
        // The main program runs in this process with fakes for messages, clock, player and
        // launcher, reading the installed folder.
        SharedSettings module;
        FakeMessages messages;
        // The fake clock's day is not Monday, so the program reads a template table rather than
        // the edited Monday one.
        FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(7, 0))); // a Tuesday
        FakeMediaPlayer player;
        FakeProcessLauncher launcher;
        Form1 zv(module, Form1Services{messages, clock, player, launcher, target, [] {}});
        ASSERT_TRUE(zv.Form_Load());
        EXPECT_TRUE(zv.windowTitle().startsWith(u8("实验小学校Belvora(第一套作息时间)")));
        // The expected timetable has one newline per line, folder line included, so N rows give
        // N+1 newlines and N running rows.
        EXPECT_EQ(zv.tables.runRowCount, expectedTimetable(target).count('\n') - 1);
        // Row 1 is the first timetable row. Text[i][0] shows row i's name and Text[i][2] its sound
        // file.
        const TimetableRow first = zv.tables.runTable.row(1);
        EXPECT_EQ(first, (TimetableRow{u8("预备铃"), "7:50", "yubei.wav", "3", "80", target + "/music/"}));
        EXPECT_EQ(zv.ui.Text[1][0]->text(), u8("预备铃"));
        EXPECT_EQ(zv.ui.Text[3][0]->text(), u8("第一节上课"));
        EXPECT_EQ(zv.ui.Text[3][2]->text(), "shangke.wav");
        EXPECT_TRUE(messages.shown.empty());
    }

    // The installed binary starts from its folder as the one running copy; an installer started meanwhile
    // refuses to install over it, and the close request ends it.
    QProcess zv;
    // The installed binary runs as a separate process in the private home, offscreen.
    zv.setProcessEnvironment(home.environment());
    zv.setWorkingDirectory(QDir::tempPath());
    endWithTheTest(zv);
    zv.start(target + "/zv", {});
    ASSERT_TRUE(zv.waitForStarted(5000));
    // The close-request socket appearing shows the program is up. Its stderr is printed if it
    // never appears.
    ASSERT_TRUE(waitFor([] { return QFileInfo::exists(closeRequestServerPath()); }, 10000))
        << zv.readAllStandardError().toStdString();
    EXPECT_TRUE(SingleInstance::isHeldByAnother(mainProgramLockPath()));
    {
        // With zv holding the main-program lock, the installer's run ends at step 0 with the
        // running-program message.
        Installer setup;
        setup.clickStartAndRun();
        EXPECT_EQ(setup.form->installStep, 0);
        ASSERT_FALSE(setup.messages.shown.empty());
        EXPECT_EQ(setup.messages.shown.back().text, u8("检测到要安装的软件正在运行,请先关闭再进行安装！"));
    }
    // The close request must end zv normally with exit code 0, and the test waits up to 10 seconds
    // for it.
    ASSERT_TRUE(sendCloseRequest(closeRequestServerPath()));
    ASSERT_TRUE(zv.waitForFinished(10000));
    EXPECT_EQ(zv.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zv.exitCode(), 0);
}

TEST(SetupInstall, PackagedSetupStartsAsOneCopyAndAsksTheProgramToClose) {
    PrivateHome home;
    // The listener takes the place of a running main program, so the setup's close request arrives
    // here.
    CloseRequestListener listener(closeRequestServerPath());
    ASSERT_TRUE(listener.listen());
    QSignalSpy requests(&listener, &CloseRequestListener::closeRequested);

    QProcess setup;
    setup.setProcessEnvironment(home.environment());
    setup.setWorkingDirectory(QDir::tempPath());
    endWithTheTest(setup);
    setup.start(kPackage + "/setup", {});
    ASSERT_TRUE(setup.waitForStarted(5000));
    EXPECT_TRUE(requests.wait(10000)) << setup.readAllStandardError().toStdString();
    // After asking the program to close, the setup must still hold its own one-copy lock.
    EXPECT_TRUE(waitFor([] { return SingleInstance::isHeldByAnother(setupLockPath()); }, 5000));
    EXPECT_EQ(setup.state(), QProcess::Running);
    // The setup is killed without any user input; the checks below show that starting it alone
    // writes neither the install folder nor its config folder.
    setup.kill();
    setup.waitForFinished(5000);
    // Nothing is written before the user starts the installation.
    EXPECT_FALSE(QFileInfo::exists(home.installFolder()));
    EXPECT_FALSE(QFileInfo::exists(home.file(".config/belvora")));
}

} // namespace
