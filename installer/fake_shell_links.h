#pragma once

#include "installer/shell_links.h"

#include <QStringList>
#include <vector>

namespace setup {

// Records the links that would be made; makes none. fail makes every call fail.
class FakeShellLinks : public ShellLinks {
public:
    struct Link {
        // Fields that the making call has no value for stay empty.
        QString kind; // "group", "link", "desktop", "startup"
        QString group;
        QString name;
        QString target;
        QString workingFolder;
        QString icon;
    };

    FileResult CreateShellFolder(const QString& group) override {
        return record({"group", group, {}, {}, {}, {}});
    }
    FileResult CreateShellLink(const QString& group, const QString& linkName,
                               const QString& target) override {
        return record({"link", group, linkName, target, {}, {}});
    }
    FileResult CreateDesktopShortcut(const QString& linkName, const QString& target,
                                     const QString& workingFolder, const QString& icon) override {
        return record({"desktop", {}, linkName, target, workingFolder, icon});
    }
    FileResult CreateStartupShortcut(const QString& linkName, const QString& target) override {
        return record({"startup", {}, linkName, target, {}, {}});
    }
    QString DesktopFolder() const override { return desktop; }
    QString StartMenuFolder() const override { return startMenu; }
    QString ProgramsFolder() const override { return programs; }

    std::vector<Link> made;
    // fail is checked on every call, so it can be switched during a test; links recorded earlier
    // stay in made.
    bool fail = false;
    QString desktop = QStringLiteral("/home/u/Desktop");
    QString startMenu = QStringLiteral("/home/u/.local/share/applications");
    // By default startMenu and programs hold the same path.
    QString programs = QStringLiteral("/home/u/.local/share/applications");

private:
    FileResult record(Link link) {
        if (fail) {
            return FileResult::failure(QStringLiteral("links are not available"));
        }
        made.push_back(std::move(link));
        return FileResult::success();
    }
};

} // namespace setup
