/*
 * Writes the installer's links as desktop entry files in the user's session folders, and builds
 * the paths where each link lies, so the uninstaller finds the same files. A program group is a
 * subfolder of the applications folder, and group and desktop links are named linkName.desktop.
 * Each method that writes into a group or onto the desktop first makes that folder and returns its
 * failure if it cannot; otherwise the entry writers' result is returned.
 */
#include "installer/shell_links.h"

#include "installer/install_names.h"
#include "platform/autostart_entry.h"
#include "platform/desktop_entry.h"

#include <QDir>
#include <QStandardPaths>

namespace setup {

LinkFolders systemLinkFolders() {
    LinkFolders f;
    f.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    f.applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // QStandardPaths has no autostart location, so the folder comes from the platform helper.
    f.autostart = userAutostartFolder();
    return f;
}

QString groupFolderPath(const LinkFolders& folders, const QString& group) {
    return folders.applications + QLatin1Char('/') + group;
}

QString groupLinkPath(const LinkFolders& folders, const QString& group, const QString& linkName) {
    return groupFolderPath(folders, group) + QLatin1Char('/') + linkName + QStringLiteral(".desktop");
}

QString desktopLinkPath(const LinkFolders& folders, const QString& linkName) {
    return folders.desktop + QLatin1Char('/') + linkName + QStringLiteral(".desktop");
}

QString autostartEntryPath(const LinkFolders& folders) {
    return ::autostartEntryPath(folders.autostart);
}

namespace {

FileResult makeFolder(const QString& path) {
    // An empty path means the session folder could not be determined; it is refused rather than
    // passed to mkpath. mkpath also succeeds when the folder already exists.
    if (path.isEmpty() || !QDir().mkpath(path)) {
        return FileResult::failure(QStringLiteral("cannot create the folder ") + path);
    }
    return FileResult::success();
}

} // namespace

FileResult DesktopEntryLinks::CreateShellFolder(const QString& group) {
    return makeFolder(groupFolderPath(folders_, group));
}

FileResult DesktopEntryLinks::CreateShellLink(const QString& group, const QString& linkName,
                                              const QString& target) {
    // The group folder is made here as well, so a link can be written even when CreateShellFolder
    // was not called first.
    if (FileResult r = makeFolder(groupFolderPath(folders_, group)); !r) {
        return r;
    }
    return writeDesktopEntry(groupLinkPath(folders_, group, linkName), programDesktopEntry(linkName, target),
                             false);
}

FileResult DesktopEntryLinks::CreateDesktopShortcut(const QString& linkName, const QString& target,
                                                    const QString& workingFolder, const QString& icon) {
    // The desktop folder may not exist in a fresh session, so it is made before the entry is
    // written.
    if (FileResult r = makeFolder(folders_.desktop); !r) {
        return r;
    }
    return writeDesktopEntry(desktopLinkPath(folders_, linkName), {linkName, target, workingFolder, icon},
                             true);
}

FileResult DesktopEntryLinks::CreateStartupShortcut(const QString& linkName, const QString& target) {
    return writeAutostartEntry(folders_.autostart, linkName, target);
}

} // namespace setup
