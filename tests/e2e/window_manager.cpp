#include "tests/e2e/window_manager.h"

#include "tests/e2e/x_desktop.h"
#include "tests/fixtures/child_processes.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

WindowManager::WindowManager(QString program) : program_(std::move(program)) {}

WindowManager::~WindowManager() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
}

bool WindowManager::available(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool WindowManager::start(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // Its own empty configuration: the defaults, whatever the user running the tests has set up.
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
    // Settings that would come from the user's session are read from the defaults in memory, and no
    // session bus is looked for.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("SESSION_MANAGER"));
    process_.setProcessEnvironment(env);
    endWithTheTest(process_);
    process_.start(program_, {QStringLiteral("--sm-disable")});
    if (!process_.waitForStarted(5000)) {
        error_ = program_ + QStringLiteral(" did not start");
        return false;
    }
    XDesktop desk(display);
    if (!desk.connected() || !desk.waitForWindowManager(10000)) {
        error_ = program_ + QStringLiteral(" did not take the screen: ") +
                 QString::fromLocal8Bit(process_.readAllStandardError());
        return false;
    }
    return true;
}
