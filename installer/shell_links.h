#pragma once

#include "common/atomic_file.h"
#include "platform/autostart_entry.h"

#include <QString>

// The menu group, its links, the desktop link and the login link that the installer makes; a fake
// stands in for them in tests.
namespace setup {

struct LinkFolders {
    QString desktop;
    QString applications; // program groups are folders in it
    QString autostart;    // entries started at login
};

// The folders of the user's desktop session.
LinkFolders systemLinkFolders();

class ShellLinks {
public:
    virtual ~ShellLinks() = default;
    // A program group of the applications menu.
    virtual FileResult CreateShellFolder(const QString& group) = 0;
    // A link in that group starting target.
    virtual FileResult CreateShellLink(const QString& group, const QString& linkName,
                                       const QString& target) = 0;
    virtual FileResult CreateDesktopShortcut(const QString& linkName, const QString& target,
                                             const QString& workingFolder, const QString& icon) = 0;
    // The entry that starts target at login.
    virtual FileResult CreateStartupShortcut(const QString& linkName, const QString& target) = 0;

    virtual QString DesktopFolder() const = 0;
    virtual QString StartMenuFolder() const = 0;
    virtual QString ProgramsFolder() const = 0;
};

// Links as desktop entries: the group as a folder of the applications folder, the desktop link on the
// desktop and the login link in the autostart folder.
class DesktopEntryLinks : public ShellLinks {
public:
    explicit DesktopEntryLinks(LinkFolders folders) : folders_(std::move(folders)) {}

    FileResult CreateShellFolder(const QString& group) override;
    FileResult CreateShellLink(const QString& group, const QString& linkName, const QString& target) override;
    FileResult CreateDesktopShortcut(const QString& linkName, const QString& target,
                                     const QString& workingFolder, const QString& icon) override;
    FileResult CreateStartupShortcut(const QString& linkName, const QString& target) override;

    QString DesktopFolder() const override { return folders_.desktop; }
    // The applications folder is both the start menu and its programs folder.
    QString StartMenuFolder() const override { return folders_.applications; }
    QString ProgramsFolder() const override { return folders_.applications; }

    const LinkFolders& folders() const { return folders_; }

private:
    LinkFolders folders_;
};

// Where each link lies, for the installer and the uninstaller alike.
QString groupFolderPath(const LinkFolders& folders, const QString& group);
QString groupLinkPath(const LinkFolders& folders, const QString& group, const QString& linkName);
QString desktopLinkPath(const LinkFolders& folders, const QString& linkName);
QString autostartEntryPath(const LinkFolders& folders);

} // namespace setup
