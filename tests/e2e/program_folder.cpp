/*
 * Lays out a fresh temporary folder the way an installed program looks: music, table and config
 * subfolders, a copy of the built binary that only its owner may run, and a one-line GBK log
 * naming a school and the folder's config path. environment() gives the offscreen base with the
 * private runtime folder. start() lays the extra variables over that base, ties the process to the
 * end of the test and launches the copy.
 */
#include "tests/e2e/program_folder.h"

#include "common/gbk.h"
#include "tests/fixtures/child_processes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

ProgramFolder::ProgramFolder() {
    QDir(path()).mkpath("music");
    QDir(path()).mkpath("table");
    QDir(path()).mkpath("config");
    EXPECT_TRUE(runtime_.isValid());
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZV_BINARY), file("zv")));
    QFile::setPermissions(file("zv"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile log(file("zv.log"));
    EXPECT_TRUE(log.open(QIODevice::WriteOnly));
    // The log line is GBK-encoded and ends in CRLF. Its second field is this folder's config path.
    log.write(gbk::encode(QStringLiteral("\"%1\",\"%2\",\"/d\",\"/s\",\"/p\",0,1\r\n")
                              .arg(QString::fromUtf8("实验小学"), file("config"))));
}

QProcessEnvironment ProgramFolder::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

QProcessEnvironment ProgramFolder::desktopEnvironment(const QString& display) const {
    QProcessEnvironment env;
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", file("config"));
    return env;
}

void ProgramFolder::start(QProcess& process, const QProcessEnvironment& extra) const {
    QProcessEnvironment env = environment();
    // Keys in extra replace the same keys of the base, so the xcb platform from
    // desktopEnvironment() overrides offscreen.
    for (const QString& key : extra.keys()) {
        env.insert(key, extra.value(key));
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath());
    endWithTheTest(process);
    process.start(file("zv"), {});
    ASSERT_TRUE(process.waitForStarted(5000));
}
