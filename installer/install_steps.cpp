/*
 * Performs the file work of the install sequence, one function per step, each returning a
 * FileResult or the list of what failed; the functions that return lists go on past each failure.
 * The program, help file and uninstaller pass through replaceFile, which copies atomically and
 * then sets the permissions the file is to keep. Timetables are built from the package template
 * with their folder column pointed at the install's music folder, and are written only where none
 * exists yet. missingInstalledFiles gives the on-disk check that the sequence's last step relies
 * on.
 */
#include "installer/install_steps.h"

#include "installer/install_names.h"
#include "installer/shell_links.h"

#include <QDir>
#include <QFileInfo>

namespace setup {

namespace {

QString inFolder(const QString& folder, const char* name) {
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

QString musicFolderOf(const QString& installPath) {
    return inFolder(installPath, kMusicFolderName);
}

} // namespace

std::vector<TimetableRow> readTimetableTemplate(const QString& path) {
    // The template has the timetable files' shape: a header line where a timetable has its folder line.
    const auto content = readTimetableFile(path);
    // An unreadable template gives no rows, and the timetables are then written with none.
    if (!content) {
        return {};
    }
    std::vector<TimetableRow> rows = content->rows;
    if (rows.size() > static_cast<size_t>(kMaxTemplateRows)) {
        rows.resize(kMaxTemplateRows);
    }
    return rows;
}

TimetableFileContent timetableFromTemplate(const std::vector<TimetableRow>& templateRows,
                                           const QString& installPath) {
    TimetableFileContent content;
    content.folder = musicFolderOf(installPath);
    const QString rowFolder = content.folder + QLatin1Char('/');
    // row is taken by value, so the template keeps its own folder column; every row gets the music
    // folder with a trailing '/'.
    for (TimetableRow row : templateRows) {
        row[kColFolder] = rowFolder;
        content.rows.push_back(row);
    }
    return content;
}

QStringList createMissingTimetables(const QString& installPath,
                                    const std::vector<TimetableRow>& templateRows) {
    const TimetableFileContent content = timetableFromTemplate(templateRows, installPath);
    QStringList failed;
    // Sets 0 to 7 and days 1 to 7 make 56 files; one already there is kept as it is, so
    // reinstalling never overwrites a timetable.
    for (int set = 0; set <= 7; ++set) {
        for (int day = 1; day <= 7; ++day) {
            const QString path = timetableFilePath(installPath, day, set);
            if (QFileInfo::exists(path)) {
                continue;
            }
            if (!writeTimetableFile(path, content)) {
                failed << path;
            }
        }
    }
    return failed;
}

QFile::Permissions programPermissions() {
    // The owner may read, write and run the file; group and others may read and run it.
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
           QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
}

QFile::Permissions readOnlyProgramPermissions() {
    // The same without write for the owner, so replaceFile has to add write back before a later
    // copy over it.
    return QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser | QFile::ReadGroup |
           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
}

QFile::Permissions dataPermissions() {
    // The owner may read and write the file, group and others may only read it, and nobody may run
    // it.
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
           QFile::ReadOther;
}

FileResult replaceFile(const QString& src, const QString& dst, QFile::Permissions perms) {
    if (!QFileInfo(src).isFile()) {
        return FileResult::failure(QStringLiteral("missing from the package: ") + src);
    }
    const QFileInfo existing(dst);
    // A read-only earlier copy, such as an uninstaller installed with readOnlyProgramPermissions,
    // gets its write bits back so the copy can replace it; whether that worked is not checked.
    if (existing.exists() && !existing.isWritable()) {
        QFile::setPermissions(dst, existing.permissions() | QFile::WriteOwner | QFile::WriteUser);
    }
    if (FileResult r = copyFileAtomically(src, dst); !r) {
        return r;
    }
    // The permissions are set after the copy, so the final file ends with perms whatever the
    // earlier one had.
    if (!QFile::setPermissions(dst, perms)) {
        return FileResult::failure(QStringLiteral("cannot set the permissions of ") + dst);
    }
    return FileResult::success();
}

FileResult installProgram(const QString& packageFolder, const QString& installPath) {
    // The icon only dresses the links; the program is what matters.
    replaceFile(inFolder(packageFolder, kPackageIcon), inFolder(installPath, kIconName), dataPermissions());
    return replaceFile(inFolder(packageFolder, kPackageProgram), inFolder(installPath, kProgramName),
                       programPermissions());
}

QStringList makeDataFolders(const QString& installPath) {
    QStringList failed;
    for (const char* name : {kMusicFolderName, kTableFolderName}) {
        const QString path = inFolder(installPath, name);
        // mkpath also succeeds when the folder already exists, so only folders that could not be
        // made are listed.
        if (!QDir().mkpath(path)) {
            failed << path;
        }
    }
    return failed;
}

FileResult installHelp(const QString& packageFolder, const QString& installPath) {
    return replaceFile(inFolder(packageFolder, kPackageHelp), inFolder(installPath, kHelpFileName),
                       dataPermissions());
}

FileResult installUninstaller(const QString& packageFolder, const QString& installPath) {
    return replaceFile(inFolder(packageFolder, kPackageUninstaller), inFolder(installPath, kUninstallerName),
                       readOnlyProgramPermissions());
}

QStringList makeShortcuts(ShellLinks& links, const QString& installPath) {
    const QString group = QString::fromUtf8(kGroupName);
    const QString program = inFolder(installPath, kProgramName);
    QStringList failed;
    // Each failure's text is kept and the next link is still tried, so one failed link does not
    // stop the rest.
    auto note = [&failed](const FileResult& r) {
        if (!r) {
            failed << r.error;
        }
    };
    note(links.CreateShellFolder(group));
    note(links.CreateShellLink(group, QString::fromUtf8(kProgramLinkName), program));
    note(links.CreateShellLink(group, QString::fromUtf8(kUninstallLinkName),
                               inFolder(installPath, kUninstallerName)));
    note(links.CreateDesktopShortcut(QString::fromUtf8(kDesktopLinkName), program, installPath,
                                     inFolder(installPath, kIconName)));
    return failed;
}

FileResult prepareConfigFolder(const QString& winDir) {
    // An empty winDir fails before mkpath; a folder that is made then gets owner-only access.
    if (winDir.isEmpty() || !QDir().mkpath(winDir)) {
        return FileResult::failure(QStringLiteral("cannot create the folder ") + winDir);
    }
    if (!QFile::setPermissions(winDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) {
        return FileResult::failure(QStringLiteral("cannot set the permissions of ") + winDir);
    }
    return FileResult::success();
}

QStringList copySampleMusic(const QString& packageFolder, const QString& installPath) {
    QStringList failed;
    const QDir source(inFolder(packageFolder, kPackageMusic));
    const QString target = musicFolderOf(installPath);
    // Only the plain files at the top level are copied, in name order; subfolders of the package's
    // music folder are left out.
    for (const QFileInfo& file : source.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!copyFileAtomically(file.filePath(), target + QLatin1Char('/') + file.fileName())) {
            failed << file.fileName();
        }
    }
    return failed;
}

QStringList missingInstalledFiles(const QString& installPath) {
    QStringList missing;
    for (const char* name : {kProgramName, kSettingsName}) {
        if (!QFileInfo(inFolder(installPath, name)).isFile()) {
            missing << QString::fromUtf8(name);
        }
    }
    for (int set = 0; set <= 7; ++set) {
        for (int day = 1; day <= 7; ++day) {
            const QString path = timetableFilePath(installPath, day, set);
            if (!QFileInfo(path).isFile()) {
                missing << QStringLiteral("%1/%2").arg(QString::fromUtf8(kTableFolderName),
                                                       QFileInfo(path).fileName());
            }
        }
    }
    return missing;
}

} // namespace setup
