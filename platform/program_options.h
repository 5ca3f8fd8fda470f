#pragma once

#include "common/plain_file.h"

#include <QString>
#include <QStringList>

// A program and its arguments, started without a shell.
struct CommandLine {
    QString program;
    QStringList arguments;
    bool operator==(const CommandLine&) const = default;
};

// Settings of the main program that a school's administrator may change by hand. They live in
// $XDG_CONFIG_HOME/belvora/belvora.conf (INI form); the program only reads the file.
struct ProgramOptions {
    // What the shutdown item runs: key shutdown/command, a command line split as a shell would split
    // it but never given to one.
    CommandLine shutdownCommand = defaultShutdownCommand();
    // The maker's web page and download page: keys links/home and links/download; empty when not set.
    QString homePage;
    QString downloadPage;
    // A yescrypt verifier of another master password for the password dialog (key password/master); empty
    // when the key is missing, and then the dialog's own master password applies.
    QString masterPasswordHash;

    // How the file was found: Ok, Missing, or why it could not be used (then every option has its default).
    PlainFileStatus fileStatus = PlainFileStatus::Missing;

    static CommandLine defaultShutdownCommand();
};

// The options file is a few lines; a larger one is no file an administrator wrote.
inline constexpr qint64 kMaxProgramOptionsBytes = 1024 * 1024;

// The options file's path.
QString programOptionsPath();
// Reads the options; a missing file, a missing key or a command that splits into nothing gives the
// default for it. Only a plain file (or a link to one) of at most kMaxProgramOptionsBytes is read: a named
// pipe there would hold the program before its first bell. Anything else counts as no file.
ProgramOptions readProgramOptions(const QString& path);
