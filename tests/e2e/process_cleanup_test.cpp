// Whatever ends a test's process, the programs that the whole-program helpers started for it end with it:
// a test process killed by its runner's timeout or crashed by a failed check leaves no X or sound server,
// window manager, recorder or copy of zv running. The test runs itself again as such a test process.
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/window_manager.h"
#include "tests/fixtures/child_processes.h"
#include "tests/fixtures/socket_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kChildMode = "--start-programs-then";
const QByteArray kReady = "ready\n";

// The test process that the test runs: starts every helper's program, says so, then waits to be killed,
// or crashes once a line comes on its input.
int startProgramsThen(const QString& ending) {
    PrivateXServer x;
    if (!x.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(x.error()));
        return 1;
    }
    WindowManager wm;
    if (WindowManager::available() && !wm.start(x.display())) {
        std::fprintf(stderr, "%s\n", qPrintable(wm.error()));
        return 1;
    }
    NullSinkSoundServer sound;
    std::optional<SinkRecorder> recorder;
    ProgramFolder folder;
    QProcessEnvironment env = folder.desktopEnvironment(x.display());
    if (soundToolsAvailable()) {
        if (!sound.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(sound.error()));
            return 1;
        }
        recorder.emplace(sound);
        if (!recorder->start()) {
            return 1;
        }
        sound.addClientEnvironment(env);
    }
    QProcess zv;
    folder.start(zv, env);
    // zv is up once it listens for the installer's close request.
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(folder.runtimeDir() + "/belvora/Belvora Setup"); },
                         20000)) {
        return 1;
    }
    std::fwrite(kReady.constData(), 1, static_cast<std::size_t>(kReady.size()), stdout);
    std::fflush(stdout);
    if (ending == QLatin1String("crash")) {
        char line[16];
        if (std::fgets(line, sizeof line, stdin) != nullptr) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::abort();
        }
    }
    for (;;) {
        ::pause();
    }
}

// A process as the kernel lists it: its id and its start time, which tell it from a later one that got the
// same id.
struct Listed {
    qint64 pid = 0;
    QByteArray startTime;
    QByteArray name;
};

// /proc/<pid>/stat: the fields after the name, which may hold blanks and parentheses.
QList<QByteArray> statFields(qint64 pid, QByteArray* name = nullptr) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) {
        return {};
    }
    if (name != nullptr) {
        *name = line.mid(open + 1, close - open - 1);
    }
    // state, ppid, ..., starttime is the 20th field after the name.
    return line.mid(close + 2).split(' ');
}

std::vector<Listed> descendantsOf(qint64 root) {
    std::vector<Listed> found;
    std::vector<qint64> parents{root};
    while (!parents.empty()) {
        const qint64 parent = parents.back();
        parents.pop_back();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            Listed p{pid, {}, {}};
            const QList<QByteArray> f = number ? statFields(pid, &p.name) : QList<QByteArray>();
            if (f.size() > 19 && f[1].toLongLong() == parent) {
                p.startTime = f[19];
                found.push_back(p);
                parents.push_back(pid);
            }
        }
    }
    return found;
}

// Still running: the same process is there and is no zombie (a zombie has ended; only its parent's
// reaping is left).
bool running(const Listed& p) {
    const QList<QByteArray> f = statFields(p.pid);
    return f.size() > 19 && f[19] == p.startTime && f[0] != "Z" && f[0] != "X";
}

std::string names(const std::vector<Listed>& list) {
    std::string text;
    for (const Listed& p : list) {
        text += p.name.toStdString() + " (" + std::to_string(p.pid) + ") ";
    }
    return text;
}

TEST(ProgramsStartedForATest, EndWithTheTestProcessWhateverEndsIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    struct Ending {
        const char* how;
        const char* mode;
        bool killed;
    };
    // Programs orphaned by the test process come to this one, which reaps them: none is left a zombie.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (const Ending& ending : {Ending{"killed, as a runner's timeout kills it", "wait", true},
                                 Ending{"crashed, as a failed sanitizer check ends it", "crash", false}}) {
        SCOPED_TRACE(ending.how);
        // The test process's temporary folder: what it leaves behind goes with this object.
        const SocketFolder tmp;
        ASSERT_TRUE(tmp.isValid());
        QProcess test;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        test.setProcessEnvironment(env);
        endWithTheTest(test);
        test.start(QCoreApplication::applicationFilePath(), {kChildMode, ending.mode});
        ASSERT_TRUE(test.waitForStarted(5000));
        QByteArray said;
        while (!said.contains(kReady) && test.waitForReadyRead(60000)) {
            said += test.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains(kReady)) << test.readAllStandardError().toStdString();

        const std::vector<Listed> started = descendantsOf(test.processId());
        std::vector<QByteArray> startedNames;
        for (const Listed& p : started) {
            startedNames.push_back(p.name);
        }
        EXPECT_NE(std::find(startedNames.begin(), startedNames.end(), "zv"), startedNames.end())
            << names(started);
        EXPECT_NE(std::find(startedNames.begin(), startedNames.end(), "Xvfb"), startedNames.end())
            << names(started);
        if (ending.killed) {
            ::kill(static_cast<pid_t>(test.processId()), SIGKILL);
        } else {
            test.write("crash\n");
            test.waitForBytesWritten(5000);
        }
        ASSERT_TRUE(test.waitForFinished(20000));
        EXPECT_EQ(test.exitStatus(), QProcess::CrashExit);

        std::vector<Listed> left;
        const bool allEnded = QTest::qWaitFor(
            [&] {
                left.clear();
                std::copy_if(started.begin(), started.end(), std::back_inserter(left), running);
                return left.empty();
            },
            10000);
        EXPECT_TRUE(allEnded) << "still running: " << names(left);
        // This test ends them itself, so that none outlives it when it fails.
        for (const Listed& p : left) {
            if (running(p)) {
                ::kill(static_cast<pid_t>(p.pid), SIGKILL);
                ::waitpid(static_cast<pid_t>(p.pid), nullptr, 0);
            }
        }
        for (const Listed& p : started) {
            ::waitpid(static_cast<pid_t>(p.pid), nullptr, WNOHANG);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == kChildMode) {
        return startProgramsThen(QString::fromLatin1(argv[2]));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
