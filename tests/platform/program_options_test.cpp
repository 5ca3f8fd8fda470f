/*
 * Tests readProgramOptions and programOptionsPath: how the shutdown command is split into a
 * program and its arguments without a shell, how the links and password sections are read and
 * trimmed, which kinds of path are accepted as the options file and up to what size, and where the
 * file is looked for. Each case writes its own file into a fresh TempFolder, so no case sees
 * another's file. A missing file, a rejected one or one without the value leaves the default
 * shutdown command.
 */
#include "platform/program_options.h"
#include "tests/fixtures/deadline.h"
#include "tests/fixtures/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(ProgramOptions, TheShutdownCommandIsReadAndSplitWithoutAShell) {
    struct Case {
        const char* file; // nullptr: no options file at all
        CommandLine command;
    } cases[] = {
        {nullptr, {"systemctl", {"poweroff"}}},
        {"[other]\nkey=1\n", {"systemctl", {"poweroff"}}},
        {"[shutdown]\ncommand=\n", {"systemctl", {"poweroff"}}},
        {"[shutdown]\ncommand=/usr/sbin/shutdown -h now\n", {"/usr/sbin/shutdown", {"-h", "now"}}},
        {"[shutdown]\ncommand=\"\\\"/opt/school tools/off\\\" --now\"\n",
         {"/opt/school tools/off", {"--now"}}},
        // Shell syntax is no syntax here: it reaches the program as plain words.
        {"[shutdown]\ncommand=\"poweroff; rm -rf /tmp/x\"\n", {"poweroff;", {"rm", "-rf", "/tmp/x"}}},
        {"[shutdown]\ncommand=sudo /sbin/poweroff a,b\n", {"sudo", {"/sbin/poweroff", "a,b"}}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const QString path = folder.file("belvora/belvora.conf");
        if (c.file != nullptr) {
            folder.write("belvora/belvora.conf", c.file);
        }
        // In the quoted case, the value's outer quotes go, and the escaped inner quotes keep
        // "/opt/school tools/off" as one word before --now. A comma stays inside its word.
        EXPECT_EQ(readProgramOptions(path).shutdownCommand, c.command) << (c.file ? c.file : "(no file)");
        // Reading never writes the file, nor creates it.
        EXPECT_EQ(folder.exists("belvora/belvora.conf"), c.file != nullptr);
        if (c.file != nullptr) {
            // A byte-for-byte comparison, so a rewrite that only reformats the file fails too.
            EXPECT_EQ(folder.read("belvora/belvora.conf"), QByteArray(c.file));
        }
    }
}

// Values come back whole, with their commas and query. Quotes around a value are removed, together
// with the spaces they enclose at either end. A missing key gives an empty string.
TEST(ProgramOptions, TheMakersPagesAreReadWhole) {
    const struct Case {
        const char* file;
        const char* home;
        const char* download;
    } cases[] = {
        {"[other]\nkey=1\n", "", ""},
        {"[links]\nhome=https://bells.example.org/\ndownload=https://bells.example.org/get?v=6,8\n",
         "https://bells.example.org/", "https://bells.example.org/get?v=6,8"},
        {"[links]\nhome=\" www.example.org \"\n", "www.example.org", ""},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("belvora.conf", c.file);
        const ProgramOptions options = readProgramOptions(folder.file("belvora.conf"));
        EXPECT_EQ(options.homePage, c.home) << c.file;
        EXPECT_EQ(options.downloadPage, c.download) << c.file;
    }
}

// The verifier comes back exactly as written, with surrounding spaces trimmed. A file without a
// password section gives an empty string.
TEST(ProgramOptions, TheMasterPasswordIsReadAsItsVerifier) {
    const char* const verifier = "$y$j9T$X8x/BiDkT4pVuMU7DeUfx/$NYBLDiR1NGIkLxBmA7sy3wesxR5uUMGCI/icc6wORa/";
    struct Case {
        QByteArray file;
        QString master;
    } cases[] = {
        {"[shutdown]\ncommand=poweroff\n", ""},
        {QByteArray("[password]\nmaster=") + verifier + "\n", verifier},
        {QByteArray("[password]\nmaster=  ") + verifier + "  \n", verifier},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("belvora.conf", c.file);
        EXPECT_EQ(readProgramOptions(folder.file("belvora.conf")).masterPasswordHash, c.master)
            << c.file.constData();
    }
}

TEST(ProgramOptions, OnlyAPlainFileOfAtMostOneMebibyteIsRead) {
    const QByteArray options = "[shutdown]\ncommand=/sbin/poweroff\n";
    const CommandLine fromFile{"/sbin/poweroff", {}};
    // The command every rejected or missing file falls back to.
    const CommandLine byDefault = ProgramOptions::defaultShutdownCommand();
    enum Kind { Plain, Largest, TooLarge, Pipe, Folder, LinkToPlain, LinkToPipe, Dangling };
    const struct Case {
        Kind kind;
        PlainFileStatus status;
        CommandLine command;
    } cases[] = {
        {Plain, PlainFileStatus::Ok, fromFile},
        {Largest, PlainFileStatus::Ok, fromFile},
        {TooLarge, PlainFileStatus::TooLarge, byDefault},
        {Pipe, PlainFileStatus::NotPlain, byDefault}, // reading it would wait for a writer for good
        {Folder, PlainFileStatus::NotPlain, byDefault},
        {LinkToPlain, PlainFileStatus::Ok, fromFile},
        {LinkToPipe, PlainFileStatus::NotPlain, byDefault},
        {Dangling, PlainFileStatus::Missing, byDefault},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const QString path = folder.file("belvora.conf");
        const QString other = folder.file("elsewhere.conf");
        switch (c.kind) {
        case Plain:
            folder.write("belvora.conf", options);
            break;
        case Largest:
        case TooLarge: {
            // Comment lines make up the size; the option itself stands at the top.
            const qint64 size = kMaxProgramOptionsBytes + (c.kind == TooLarge ? 1 : 0);
            QByteArray bytes = options;
            // The options, then size minus their length minus 1 semicolons, then one newline,
            // which makes exactly size bytes.
            bytes += QByteArray(size - bytes.size() - 1, ';') + "\n";
            folder.write("belvora.conf", bytes);
            break;
        }
        case Pipe:
            // A named pipe at the path itself. Opening it for reading would block with no writer.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Folder:
            folder.makeFolder("belvora.conf");
            break;
        case LinkToPlain:
            folder.write("elsewhere.conf", options);
            // The link points at an existing plain file, so it has to be followed.
            ASSERT_TRUE(QFile::link(other, path));
            break;
        case LinkToPipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
            ASSERT_TRUE(QFile::link(other, path));
            break;
        case Dangling:
            // elsewhere.conf is never created, so the link points nowhere and the file counts as
            // missing.
            ASSERT_TRUE(QFile::link(other, path));
            break;
        }
        // Bounds the one call that could block, the read below, to ten seconds, with the message
        // for a reader stuck on a named pipe.
        const Deadline deadline(std::chrono::seconds(10), "the options reader opened a named pipe");
        const ProgramOptions read = readProgramOptions(path);
        EXPECT_EQ(read.fileStatus, c.status) << c.kind;
        EXPECT_EQ(read.shutdownCommand, c.command) << c.kind;
    }
}

TEST(ProgramOptions, TheFileLivesInTheUsersConfigFolder) {
    // The path is built from the variable set here, which stays set for the rest of the process.
    qputenv("XDG_CONFIG_HOME", "/tmp/belvora-config-test");
    EXPECT_EQ(programOptionsPath(), "/tmp/belvora-config-test/belvora/belvora.conf");
}

} // namespace
