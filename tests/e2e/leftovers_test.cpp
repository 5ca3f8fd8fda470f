// The real zv, started on a private X server in a program folder where writes were killed halfway, removes
// what those writes left and keeps every file the user named, however much it looks like a copy.
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/fixtures/interrupted_write.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(Leftovers, TheStartRemovesWhatKilledWritesLeftAndKeepsTheUsersCopies) {
    PrivateXServer x;
    if (!x.start()) {
        GTEST_SKIP() << x.error().toStdString();
    }
    ProgramFolder folder;
    // The copies people make of their own files, and one an older version's write may have left.
    const QStringList users = {"music/hymn.mp3.backup",
                               "music/march.wav.Remix2",
                               "table/zvfil21.txt.backup",
                               "zv.log.backup",
                               "jyshj.txt.backup",
                               "table/zvfil20.txt.q9W8e7",
                               "config/autostart/belvora.desktop.backup"};
    for (const QString& name : users) {
        write(folder.file(name), "the user's");
    }
    write(folder.file("music/hymn.mp3"), "ID3-hymn");
    write(folder.file("table/zvfil21.txt"), "\"/m\"\r\n");
    write(folder.file("new"), "new content");
    // A write of each kind killed halfway in each folder the program writes into: the program folder, the
    // timetables, the music, the password file's folder and the autostart folder.
    const QStringList leftovers =
        leftoversOfCutShortWrites(folder.path(), folder.file("new"),
                                  {{WriteKind::Write, "zv.log"},
                                   {WriteKind::Write, "jyshj.txt"},
                                   {WriteKind::Copy, "table/zvfil21.txt"},
                                   {WriteKind::CopyReplacing, "music/hymn.mp3"},
                                   {WriteKind::CopyReplacing, "music/readme.txt"},
                                   {WriteKind::WritePrivate, "config/zvmm.dat"},
                                   {WriteKind::Write, "config/autostart/belvora.desktop"}});
    ASSERT_FALSE(HasFailure());

    QProcess zv;
    folder.start(zv, folder.desktopEnvironment(x.display()));
    // The program listens for the installer's close request once its start-up is done.
    const QString listening = folder.runtimeDir() + "/belvora/Belvora Setup";
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(listening) && zv.state() == QProcess::Running && waited.elapsed() < 20000) {
        QThread::msleep(20);
    }
    ASSERT_TRUE(QFileInfo::exists(listening)) << zv.readAllStandardError().toStdString();
    for (const QString& path : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    for (const QString& name : users) {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "the user's") << name.toStdString();
    }
    EXPECT_EQ(zv.state(), QProcess::Running);
    zv.kill();
    zv.waitForFinished(3000);
}

} // namespace
