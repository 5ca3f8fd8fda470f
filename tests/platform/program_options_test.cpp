#include "platform/program_options.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(readProgramOptions(path).shutdownCommand, c.command) << (c.file ? c.file : "(no file)");
        // Reading never writes the file, nor creates it.
        EXPECT_EQ(folder.exists("belvora/belvora.conf"), c.file != nullptr);
        if (c.file != nullptr) {
            EXPECT_EQ(folder.read("belvora/belvora.conf"), QByteArray(c.file));
        }
    }
}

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

TEST(ProgramOptions, TheFileLivesInTheUsersConfigFolder) {
    qputenv("XDG_CONFIG_HOME", "/tmp/belvora-config-test");
    EXPECT_EQ(programOptionsPath(), "/tmp/belvora-config-test/belvora/belvora.conf");
}

} // namespace
