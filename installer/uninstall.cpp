#include "installer/uninstall.h"

#include "common/file_name_bytes.h"
#include "common/interrupted_writes.h"
#include "installer/install_names.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace setup {

bool looksLikeInstallation(const QString& folder) {
    const QDir dir(folder);
    return QFileInfo(dir.filePath(kProgramName)).isFile() && QFileInfo(dir.filePath(kSettingsName)).isFile();
}

namespace {

void removeEntry(const QString& path, QStringList& notRemoved) {
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) {
        if (!QFile::remove(path)) {
            notRemoved << path;
        }
    }
}

// Removes a folder and everything in it by the bytes of the names, so that a sound whose name is GBK
// bytes (unzipped from a Windows archive) goes too; links are removed as links, never followed.
void removeFolderTree(const QByteArray& folder, QStringList& notRemoved) {
    const qsizetype reportedBefore = notRemoved.size();
    QList<QByteArray> names;
    if (!nameBytes::folderEntries(folder, names)) {
        notRemoved << nameBytes::pathText(folder);
        return;
    }
    for (const QByteArray& name : names) {
        const QByteArray path = folder + '/' + name;
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            removeFolderTree(path, notRemoved);
        } else if (::unlink(path.constData()) != 0 && errno != ENOENT) {
            notRemoved << nameBytes::pathText(path);
        }
    }
    // A folder that stays because of what stayed in it is told by those entries.
    if (::rmdir(folder.constData()) != 0 && notRemoved.size() == reportedBefore) {
        notRemoved << nameBytes::pathText(folder);
    }
}

} // namespace

QStringList removeInstallation(const QString& programFolder, const LinkFolders& folders) {
    QStringList notRemoved;
    const QString group = QString::fromUtf8(kGroupName);
    removeEntry(groupLinkPath(folders, group, QString::fromUtf8(kProgramLinkName)), notRemoved);
    removeEntry(groupLinkPath(folders, group, QString::fromUtf8(kUninstallLinkName)), notRemoved);
    // Links written when a write was cut short left their temporary files beside them.
    for (const QString& folder : {groupFolderPath(folders, group), folders.desktop, folders.autostart}) {
        notRemoved += removeInterruptedWrites(folder);
    }
    // The group goes only when nothing else was put into it.
    QDir().rmdir(groupFolderPath(folders, group));
    removeEntry(desktopLinkPath(folders, QString::fromUtf8(kDesktopLinkName)), notRemoved);
    removeEntry(autostartEntryPath(folders), notRemoved);

    // Only what the installation and the program put there goes; the folder itself goes when that
    // leaves it empty, so files of the user's own in it are kept.
    const QDir program(programFolder);
    for (const char* name :
         {kProgramName, kUninstallerName, kHelpFileName, kIconName, kSettingsName, "jyshj.txt"}) {
        removeEntry(program.filePath(QString::fromUtf8(name)), notRemoved);
    }
    notRemoved += removeInterruptedWrites(programFolder);
    // A link in place of a folder is removed as a link: the folder it points to (a teacher's own music,
    // say) lies outside the installation. Inside the music folder, links are removed as links too.
    const QString tablePath = program.filePath(kTableFolderName);
    if (QFileInfo(tablePath).isSymLink()) {
        removeEntry(tablePath, notRemoved);
    } else {
        notRemoved += removeInterruptedWrites(tablePath);
        const QDir table(tablePath);
        for (const QString& name :
             table.entryList({QStringLiteral("zvfil*.txt")}, QDir::Files | QDir::Hidden)) {
            removeEntry(table.filePath(name), notRemoved);
        }
        program.rmdir(kTableFolderName);
    }
    const QString musicPath = program.filePath(kMusicFolderName);
    if (QFileInfo(musicPath).isSymLink()) {
        removeEntry(musicPath, notRemoved);
    } else if (QFileInfo(musicPath).isDir()) {
        removeFolderTree(nameBytes::pathBytes(musicPath), notRemoved);
    }
    program.rmdir(programFolder);
    return notRemoved;
}

int RunUninstaller(Messages& messages, const QString& programFolder, const LinkFolders& folders,
                   bool mainProgramRunning) {
    const QString title = QString::fromUtf8("操作提示");
    if (!looksLikeInstallation(programFolder)) {
        messages.show({QString::fromUtf8("“%1”中没有安装《Belvora》，未删除任何文件。").arg(programFolder),
                       title, MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
        return 1;
    }
    const MessageAnswer answer = messages.show(
        {QString::fromUtf8("确实要卸载《Belvora》吗？\n安装目录“%1”中的程序、作息时间表和音乐文件将被删除，"
                           "如需保留请先备份。")
             .arg(programFolder),
         title, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No});
    if (answer != MessageAnswer::Yes) {
        return 0;
    }
    // A running program would write its files back into the folder being removed.
    if (mainProgramRunning) {
        messages.show({QString::fromUtf8("检测到要卸载的软件正在运行，请先关闭再进行卸载！"), title,
                       MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
        return 1;
    }
    const QStringList notRemoved = removeInstallation(programFolder, folders);
    if (!notRemoved.isEmpty()) {
        messages.show({QString::fromUtf8("卸载未完成，以下文件或文件夹未能删除：\n%1")
                           .arg(notRemoved.join(QLatin1Char('\n'))),
                       title, MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
        return 1;
    }
    messages.show({QString::fromUtf8("《Belvora》已从您的电脑中卸载。"), title, MessageIcon::Information,
                   MessageButtons::Ok, MessageAnswer::Ok});
    return 0;
}

} // namespace setup
