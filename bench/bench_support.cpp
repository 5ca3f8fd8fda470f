/*
 * Holds the benchmark's support code: process samples read from /proc, a launcher that spawns a
 * program at exact wall-clock seconds on its own thread, a load that keeps every core busy, median
 * and worst figures that leave out kNotMeasured entries, and the writing of zv program folders,
 * timetables and environments. The launcher's thread and the busy processes belong to their
 * objects, which join or kill them when finished or stopped.
 */
#include "bench/bench_support.h"

#include "common/gbk.h"
#include "common/weekday.h"
#include "tests/fixtures/child_processes.h"
#include "tests/fixtures/process_usage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Arguments and environment in the form exec wants, kept alive as long as the object.
struct CStrings {
    // Pointers are taken only after every string is stored, so growth of bytes cannot move what
    // they point at; the closing nullptr ends the list as exec expects.
    explicit CStrings(const QStringList& list) {
        for (const QString& s : list) {
            bytes.push_back(s.toLocal8Bit());
        }
        for (QByteArray& b : bytes) {
            pointers.push_back(b.data());
        }
        pointers.push_back(nullptr);
    }
    std::vector<QByteArray> bytes;
    std::vector<char*> pointers;
};

// The CPU time of the process's live threads in seconds, or -1. The scheduler counts it exactly;
// /proc/<pid>/stat counts in ticks of 10 ms, and an idle program uses a few of those in half a minute.
double liveThreadsCpuSeconds(qint64 pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    double nanoseconds = 0;
    bool any = false;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            // The first field of schedstat is the thread's time on the CPU in nanoseconds.
            nanoseconds += schedstat.readAll().split(' ').value(0).toDouble();
            any = true;
        }
    }
    // -1 when no thread could be read, for example because the process has gone.
    return any ? nanoseconds / 1e9 : -1;
}

} // namespace

ProcessSample sampleProcess(qint64 pid) {
    ProcessSample s;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // Fields after the command name, which may hold blanks, start after the last ')'.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 13) {
            // Ticks divided by ticks per second give seconds; this is the fallback when the exact
            // count fails.
            s.cpuSeconds = (f[11].toDouble() + f[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    // Threads that ended are left out of the exact count; the measured stretches keep their threads.
    if (const double exact = liveThreadsCpuSeconds(pid); exact >= 0) {
        s.cpuSeconds = exact;
    }
    // VmRSS is the current resident size and VmHWM its peak, both in KiB.
    s.rssKib = processStatusKib(pid, "VmRSS:");
    s.peakKib = processStatusKib(pid, "VmHWM:");
    // Threads and open descriptors are counted as the entries of the task and fd folders.
    s.threads = procEntries(QStringLiteral("/proc/%1/task").arg(pid));
    s.fds = procEntries(QStringLiteral("/proc/%1/fd").arg(pid));
    return s;
}

// The environment is kept as "NAME=value" strings, the form envp needs.
SecondLauncher::SecondLauncher(QString program, QStringList arguments, const QProcessEnvironment& env)
    : program_(std::move(program)), arguments_(std::move(arguments)), environment_(env.toStringList()) {}

SecondLauncher::~SecondLauncher() {
    finish();
}

// Joining any earlier thread first means at most one runs; the destructor also joins, so the
// object outlives its thread.
void SecondLauncher::start(std::vector<double> seconds) {
    finish();
    thread_ = std::thread([this, s = std::move(seconds)] { run(s); });
}

void SecondLauncher::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SecondLauncher::run(std::vector<double> seconds) {
    CStrings argv(QStringList{program_} + arguments_);
    CStrings envp(environment_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Every spawned child writes its standard output to /dev/null.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<pid_t> pids;
    for (double second : seconds) {
        timespec at{};
        // For example, 1004.25 becomes 1004 s and 250000000 ns.
        at.tv_sec = static_cast<time_t>(second);
        at.tv_nsec = static_cast<long>((second - static_cast<double>(at.tv_sec)) * 1e9);
        // The sleep is to an absolute realtime moment and is resumed after a signal, so a late
        // spawn does not shift the ones after it.
        while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        pid_t pid = 0;
        // posix_spawnp searches PATH; a failed spawn is skipped and leaves no pid to wait for.
        if (posix_spawnp(&pid, argv.pointers[0], &actions, nullptr, argv.pointers.data(),
                         envp.pointers.data()) == 0) {
            pids.push_back(pid);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // Children are reaped only after the last spawn, so finish returns once every one has ended.
    for (pid_t pid : pids) {
        waitpid(pid, nullptr, 0);
    }
}

void BusyCores::start() {
    stop();
    // At least one process is started, even when sysconf fails and returns -1.
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    for (long i = 0; i < cores; ++i) {
        auto checksum = std::make_unique<QProcess>();
        endWithTheTest(*checksum);
        checksum->setStandardOutputFile(QProcess::nullDevice());
        // Checksumming /dev/zero never ends, so each process keeps one core busy until it is
        // killed.
        checksum->start(QStringLiteral("sha256sum"), {QStringLiteral("/dev/zero")});
        if (checksum->waitForStarted(5000)) {
            checksums_.push_back(std::move(checksum));
        }
    }
}

void BusyCores::stop() {
    for (const auto& checksum : checksums_) {
        checksum->kill();
        checksum->waitForFinished(3000);
    }
    checksums_.clear();
}

Figures figuresOf(std::vector<double> values) {
    Figures f;
    // Missed entries are counted before they are removed from the values.
    f.missed = static_cast<std::size_t>(
        std::count_if(values.begin(), values.end(), [](double v) { return v == kNotMeasured; }));
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v == kNotMeasured; }),
                 values.end());
    f.count = values.size();
    // With no values left, median and worst keep the defaults of Figures.
    if (values.empty()) {
        return f;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For example, 3, 1, 2 gives 2; 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
    f.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    f.worst = values.back();
    return f;
}

bool writeProgramFolder(const QString& folder, const QString& zv, const std::vector<TableRow>& rows) {
    QDir(folder).mkpath(QStringLiteral("music"));
    QDir(folder).mkpath(QStringLiteral("table"));
    QDir(folder).mkpath(QStringLiteral("config"));
    const QString copy = folder + QStringLiteral("/zv");
    // QFile::copy does not overwrite an existing file, so an old copy is removed first.
    QFile::remove(copy);
    if (!QFile::copy(zv, copy)) {
        return false;
    }
    // Owner read, write and execute, so the copy can be run.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile log(folder + QStringLiteral("/zv.log"));
    if (!log.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The log line is written GBK-encoded with a CRLF ending, as is the timetable.
    log.write(
        gbk::encode(QStringLiteral("\"Bench\",\"%1/config\",\"/d\",\"/s\",\"/p\",0,1\r\n").arg(folder)));
    return writeTimetable(folder, rows);
}

bool writeTimetable(const QString& folder, const std::vector<TableRow>& rows) {
    // The first line names the music folder; the rows are named bell1, bell2 and so on, counting
    // from 1.
    QString text = QStringLiteral("\"%1/music\"\r\n").arg(folder);
    int n = 0;
    for (const TableRow& r : rows) {
        text += QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"%6/music/\"\r\n")
                    .arg(QStringLiteral("bell%1").arg(++n), r.time, r.file)
                    .arg(r.duration)
                    .arg(r.volume)
                    .arg(folder);
    }
    // The file name carries today's weekday number, so the table is the one for today.
    QFile table(folder +
                QStringLiteral("/table/zvfil%1%2.txt").arg(weekdayNumber(QDate::currentDate())).arg(0));
    // False when the file cannot be opened or nothing is written.
    return table.open(QIODevice::WriteOnly) && table.write(gbk::encode(text)) > 0;
}

QProcessEnvironment programEnvironment(const QString& runtimeDir, const QString& configDir,
                                       const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A private runtime and config folder keeps each copy's lock, socket and settings apart from
    // the others.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
    // With no X display the programs run on Qt's offscreen platform.
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    return env;
}

QString rowTime(double wallSecond) {
    // The fraction is dropped: 1004.7 gives the local time of second 1004.
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(wallSecond))
        .time()
        .toString(QStringLiteral("H:mm:ss"));
}

bool encodeMp3(const QString& wav, const QString& mp3) {
    QProcess lame;
    endWithTheTest(lame);
    // Plain stereo at 192 kbit/s.
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("s"),
                                        QStringLiteral("-b"), QStringLiteral("192"), wav, mp3});
    // Succeeds only when lame ends normally with code 0 within 30 seconds.
    return lame.waitForFinished(30000) && lame.exitStatus() == QProcess::NormalExit && lame.exitCode() == 0;
}
