#include "engine/startup.h"
#include "platform/close_request.h"
#include "platform/single_instance.h"
#include "tests/fixtures/form_fixture.h"
#include "tests/fixtures/interrupted_write.h"
#include "tests/fixtures/socket_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(Main, SecondInstanceShowsTheMessageAndMakesNoWindow) {
    QTemporaryDir dir;
    const QString lockPath = dir.filePath("zv.lock");
    SingleInstance first(lockPath);
    ASSERT_TRUE(first.tryAcquire());

    SingleInstance second(lockPath);
    FakeMessages messages;
    bool made = false;
    auto form = Main(second, messages, [&] {
        made = true;
        return std::unique_ptr<Form1>();
    });
    EXPECT_FALSE(form);
    EXPECT_FALSE(made);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("该软件已经在运行。"));
    EXPECT_EQ(messages.shown[0].title, QString::fromUtf8("系统提示"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    // The refused copy took nothing and left the first copy's lock in place: a third start is refused too.
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second.held());
    SingleInstance third(lockPath);
    EXPECT_EQ(third.acquire(), InstanceLock::HeldByRunningCopy);
}

TEST(Main, ALockThatCannotBeTakenIsAnErrorNamingItsFolder) {
    // The lock's folder was made first by another user: no copy runs, yet no lock can be taken there.
    QTemporaryDir dir;
    const QString folder = dir.filePath("belvora");
    ASSERT_TRUE(QDir().mkdir(folder));
    if (::chown(QFile::encodeName(folder).constData(), 4242, 4242) != 0) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    SingleInstance instance(folder + "/zv.lock");
    FakeMessages messages;
    bool made = false;
    auto form = Main(instance, messages, [&] {
        made = true;
        return std::unique_ptr<Form1>();
    });
    EXPECT_FALSE(form);
    EXPECT_FALSE(made);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QString::fromUtf8("错误提示"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(messages.shown[0].text.contains(folder)) << messages.shown[0].text.toStdString();
}

TEST(Main, FirstInstanceLoadsAndShowsTheWindow) {
    FormFixture f;
    QTemporaryDir dir;
    SingleInstance instance(dir.filePath("zv.lock"));
    auto form = Main(instance, f.messages, [&] {
        f.makeForm();
        return std::move(f.form);
    });
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(instance.held());
}

TEST(Main, OnlyTheRunningCopyRemovesTheLeftoversOfInterruptedWritesInEachFolderItWritesInto) {
    FormFixture f;
    // The user's configuration folder, where the autostart entry lies, is this test's own until it ends.
    struct ConfigHome {
        QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        ~ConfigHome() {
            if (saved.isNull()) {
                qunsetenv("XDG_CONFIG_HOME");
            } else {
                qputenv("XDG_CONFIG_HOME", saved);
            }
        }
    } home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(f.folder.file("xdg")));
    // Copies people make of their own files, another program's file, and names an older version's writes
    // left, which cannot be told from them: none is the program's to delete.
    const QStringList users = {"zv.log.backup",
                               "jyshj.txt.backup",
                               "table/zvfil21.txt.backup",
                               "music/hymn.mp3.backup",
                               "music/march.wav.Remix2",
                               "music/readme.txt.Remix2",
                               "zv.log.Ab12Cd",
                               "table/zvfil20.txt.q9W8e7",
                               "config/zvmm.dat.ZZ00zz",
                               "xdg/autostart/belvora.desktop",
                               "xdg/autostart/belvora.desktop.Ab12Cd",
                               "xdg/autostart/other.desktop.Ab12Cd"};
    for (const QString& name : users) {
        f.folder.write(name, "the user's");
    }
    f.folder.write("source/new", "new content");
    // A write of each kind killed halfway in each folder the program writes into: the program folder, the
    // timetables, the music, the password file's folder and the autostart folder.
    const QStringList leftovers =
        leftoversOfCutShortWrites(f.folder.path(), f.folder.file("source/new"),
                                  {{WriteKind::Write, "zv.log"},
                                   {WriteKind::Write, "jyshj.txt"},
                                   {WriteKind::Copy, "table/zvfil21.txt"},
                                   {WriteKind::WritePrivate, "config/zvmm.dat"},
                                   {WriteKind::CopyReplacing, "music/hymn.mp3"},
                                   {WriteKind::CopyReplacing, "music/readme.txt"},
                                   {WriteKind::Write, "xdg/autostart/belvora.desktop"}});
    ASSERT_FALSE(HasFailure());
    QTemporaryDir dir;
    const QString lockPath = dir.filePath("zv.lock");
    {
        // A second copy could meet the first one's writes in progress: it leaves every folder alone.
        SingleInstance first(lockPath);
        ASSERT_TRUE(first.tryAcquire());
        SingleInstance second(lockPath);
        FakeMessages messages;
        EXPECT_FALSE(Main(second, messages, [] { return std::unique_ptr<Form1>(); }));
        for (const QString& path : leftovers) {
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        }
    }
    SingleInstance instance(lockPath);
    auto form = Main(instance, f.messages, [&] {
        f.makeForm();
        return std::move(f.form);
    });
    ASSERT_TRUE(form);
    for (const QString& path : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    for (const QString& name : users) {
        EXPECT_EQ(f.folder.read(name), "the user's") << name.toStdString();
    }
}

TEST(Main, MissingSettingsEndsAfterTheMessage) {
    FormFixture f;
    QFile::remove(f.folder.file("zv.log"));
    QTemporaryDir dir;
    SingleInstance instance(dir.filePath("zv.lock"));
    auto form = Main(instance, f.messages, [&] {
        f.makeForm();
        return std::move(f.form);
    });
    EXPECT_FALSE(form);
    EXPECT_EQ(f.messages.shown.size(), 1u);
}

TEST(SingleInstance, ALockLeftByAFinishedProcessIsTakenOver) {
    QTemporaryDir dir;
    const QString lockPath = dir.filePath("zv.lock");
    // A lock file naming a process that no longer runs.
    QFile stale(lockPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999\nzv\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    SingleInstance instance(lockPath);
    EXPECT_TRUE(instance.tryAcquire());
}

bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

TEST(CloseRequest, GoesThroughTheWindowsCloseSoALockedWindowStays) {
    for (bool locked : {false, true}) {
        FormFixture f;
        if (locked) {
            f.lockWithPassword();
        }
        ASSERT_TRUE(f.load());
        f.form->show();
        SocketFolder dir;
        const QString server = dir.filePath("Belvora Setup");
        CloseRequestListener listener(server);
        ASSERT_TRUE(listener.listen());
        int requests = 0;
        QObject::connect(&listener, &CloseRequestListener::closeRequested, f.form.get(), [&] {
            ++requests;
            f.form->close();
        });
        // The request is sent as the installer does, from a blocking client.
        std::thread sender([&] { sendCloseRequest(server, 2000); });
        EXPECT_TRUE(waitFor([&] { return requests == 1; }));
        sender.join();
        EXPECT_EQ(f.endCalls, locked ? 0 : 1);
        EXPECT_EQ(f.form->isVisible(), locked);
    }
}

TEST(CloseRequest, APathIsTakenExactlyWhenListeningTakesItAndALongerOneIsRefusedWithItsLength) {
    // The system's socket address holds 108 bytes with the terminating NUL; Qt listens at no path that
    // leaves no byte for an abstract address's leading NUL besides: 106 bytes are the most.
    const struct Case {
        int bytes;
        bool listens;
    } cases[] = {{100, true}, {105, true}, {106, true}, {107, false}, {108, false}, {120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        SocketFolder dir;
        ASSERT_TRUE(dir.isValid());
        QString server = dir.filePath("B");
        server += QString(c.bytes - QFile::encodeName(server).size(), QLatin1Char('x'));
        ASSERT_EQ(QFile::encodeName(server).size(), c.bytes);
        {
            // The library itself, unchecked, at the same path: the rule is the one listening applies.
            QLocalServer library;
            EXPECT_EQ(library.listen(server), c.listens) << library.errorString().toStdString();
        }
        CloseRequestListener listener(server);
        EXPECT_EQ(listener.listen(), c.listens) << listener.error().toStdString();
        if (c.listens) {
            int requests = 0;
            QObject::connect(&listener, &CloseRequestListener::closeRequested, [&] { ++requests; });
            std::thread sender([&] { sendCloseRequest(server, 2000); });
            EXPECT_TRUE(waitFor([&] { return requests == 1; }));
            sender.join();
        } else {
            EXPECT_TRUE(listener.error().contains(QStringLiteral("路径长%1字节").arg(c.bytes)))
                << listener.error().toStdString();
            EXPECT_TRUE(QDir(dir.path()).isEmpty());
            EXPECT_FALSE(sendCloseRequest(server, 200));
        }
    }
}

TEST(CloseRequest, NobodyListeningIsReported) {
    QTemporaryDir dir;
    EXPECT_FALSE(sendCloseRequest(dir.filePath("nobody"), 200));
}

} // namespace
