/*
 * Checks what the user typed and makes the install folder, with no widgets involved, for the
 * window's buttons to call. The text checks refuse what the data files cannot hold, and the path
 * helpers reduce an absolute path to its top folder or give the root a default folder.
 * createFolderChain walks the path one separator at a time, making each missing level through the
 * FolderMaker it is given and turning errno values into InstallFailure kinds through
 * failureOfErrno. previousUnitName reads back the unit name of an earlier complete installation.
 */
#include "installer/install_input.h"

#include "common/gbk.h"
#include "common/text_record.h"
#include "installer/install_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace setup {

bool isStorableText(const QString& text) {
    if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\r')) ||
        text.contains(QLatin1Char('\n'))) {
        return false;
    }
    return gbk::canEncode(text);
}

UnitNameProblem checkUnitName(const QString& trimmed) {
    if (trimmed.isEmpty()) {
        return UnitNameProblem::Empty;
    }
    // The size counts UTF-16 units: "abc" is TooShort, while "abcd" goes on to the storability
    // test.
    if (trimmed.size() < 4) {
        return UnitNameProblem::TooShort;
    }
    if (!isStorableText(trimmed)) {
        return UnitNameProblem::Unstorable;
    }
    return UnitNameProblem::None;
}

QString topFolder(const QString& absolutePath) {
    const QStringList parts = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        return {};
    }
    // "/media/usb/x" splits into three parts and gives "/media"; "/opt" and "/" have fewer than
    // two parts and give "".
    return QLatin1Char('/') + parts.first();
}

QString normaliseInstallPath(const QString& absolutePath) {
    if (withoutTrailingSeparators(absolutePath).isEmpty()) {
        return QLatin1Char('/') + QString::fromUtf8(kDefaultFolderName);
    }
    return absolutePath;
}

int makeFolderWithMkdir(const QString& path) {
    // The 0777 mode is narrowed by the process umask; EEXIST comes back like any other errno, and
    // makeIfMissing counts it as success.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
        return 0;
    }
    return errno;
}

InstallFailure failureOfErrno(int error) {
    switch (error) {
    case 0:
        return InstallFailure::None;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return InstallFailure::DeviceUnavailable;
    default:
        // No rights, a read-only file system, a file in the way: the path itself is unusable.
        return InstallFailure::Other;
    }
}

namespace {

// Anything of that name counts, a dangling link included, so that nothing is made over it.
bool nameTaken(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

InstallFailure makeIfMissing(const QString& path, const FolderMaker& makeFolder) {
    // A plain file of that name counts as taken too; the final isDir test, or the mkdir of the
    // next level below it, then fails.
    if (nameTaken(path)) {
        return InstallFailure::None;
    }
    const int error = makeFolder(path);
    // A folder that appears between the lstat and the mkdir counts as made.
    return error == EEXIST ? InstallFailure::None : failureOfErrno(error);
}

} // namespace

InstallFailure createFolderChain(const QString& installPath, const FolderMaker& makeFolder) {
    // For "/a//b" the slash at index 2 makes "/a", the one at 3 follows a slash and is skipped,
    // and the end makes "/a//b"; index 0, the root, is never made.
    for (qsizetype i = 1; i < installPath.size(); ++i) {
        if (installPath[i] != QLatin1Char('/') || installPath[i - 1] == QLatin1Char('/')) {
            continue;
        }
        if (const InstallFailure f = makeIfMissing(installPath.left(i), makeFolder);
            f != InstallFailure::None) {
            return f;
        }
    }
    // A trailing slash means the loop has already made the last level.
    if (!installPath.endsWith(QLatin1Char('/'))) {
        if (const InstallFailure f = makeIfMissing(installPath, makeFolder); f != InstallFailure::None) {
            return f;
        }
    }
    if (!QFileInfo(installPath).isDir()) {
        return InstallFailure::Other;
    }
    // An existing folder that cannot be written (no rights, a read-only file system) is as unusable as
    // one that cannot be made.
    if (::access(QFile::encodeName(installPath).constData(), W_OK) != 0) {
        return failureOfErrno(errno);
    }
    return InstallFailure::None;
}

QString withoutTrailingSeparators(const QString& path) {
    QString out = path;
    while (out.endsWith(QLatin1Char('/'))) {
        out.chop(1);
    }
    return out;
}

FolderNameProblem checkFolderName(const QString& folder) {
    // Each code point is encoded on its own: a result that is not exactly one non-zero byte is
    // DoubleByte, and a single byte above 126 is HighByte; "a" gives 0x61 and passes.
    for (const char32_t c : folder.toUcs4()) {
        const QByteArray code = gbk::encode(QString::fromUcs4(&c, 1));
        const auto first = static_cast<unsigned char>(code.isEmpty() ? 0 : code[0]);
        if (code.size() != 1 || first == 0) {
            return FolderNameProblem::DoubleByte;
        }
        if (first > 126) {
            return FolderNameProblem::HighByte;
        }
    }
    return FolderNameProblem::None;
}

std::optional<QString> previousUnitName(const QString& typedPath) {
    if (typedPath.isEmpty()) {
        return std::nullopt;
    }
    const QDir p(typedPath);
    // All four entries must be present, so a half-finished or unrelated folder yields nothing
    // rather than a wrong name.
    const bool complete = QFileInfo::exists(typedPath) && QFileInfo::exists(p.filePath(kMusicFolderName)) &&
                          QFileInfo::exists(p.filePath(kTableFolderName)) &&
                          QFileInfo(p.filePath(kProgramName)).isFile() &&
                          QFileInfo(p.filePath(kSettingsName)).isFile();
    if (!complete) {
        return std::nullopt;
    }
    TextRecordReader reader;
    if (!reader.open(p.filePath(kSettingsName))) {
        return std::nullopt;
    }
    return reader.tryReadText();
}

} // namespace setup
