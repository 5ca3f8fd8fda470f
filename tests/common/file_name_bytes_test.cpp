// Names are bytes: a GBK name from a Windows archive is shown as its text and reached by its own bytes.
#include "common/file_name_bytes.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/temp_folder.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// 上课 in GBK, as unzip leaves it: C9 CF BF CE.
const QByteArray kGbkLesson("\xC9\xCF\xBF\xCE");

void makeFolderAt(const QByteArray& path) {
    ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << path.toStdString();
}

TEST(NameBytes, NamesReadAsUtf8WhenTheyAreAndAsGbkOtherwise) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"bell.wav", "bell.wav"},
        {QString::fromUtf8("上课.wav").toUtf8(), QString::fromUtf8("上课.wav")},
        {kGbkLesson + ".wav", QString::fromUtf8("上课.wav")},
        // A Latin name from another code page is no GBK either: its broken byte shows, the rest stays.
        {"caf\xE9.wav", QString::fromUtf8("caf\uFFFD.wav")},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameBytes::toText(c.bytes), c.text) << c.bytes.toHex().toStdString();
    }
}

TEST(NameBytes, APathReachesEachNameByTheBytesItHas) {
    TempFolder t;
    const QByteArray top = QFile::encodeName(t.path());
    makeFolderAt(top + "/music");
    writeAtBytes(top + "/music/" + kGbkLesson + ".wav", "");
    makeFolderAt(top + "/" + kGbkLesson);
    writeAtBytes(top + "/" + kGbkLesson + "/" + QString::fromUtf8("下课.wav").toUtf8(), "");
    const QString lessonText = QString::fromUtf8("上课");

    const struct {
        QString path;
        QByteArray bytes;
    } cases[] = {
        // A GBK file in a UTF-8 folder, and a UTF-8 file in a GBK folder.
        {t.path() + "/music/" + lessonText + ".wav", top + "/music/" + kGbkLesson + ".wav"},
        {t.path() + "/" + lessonText + QString::fromUtf8("/下课.wav"),
         top + "/" + kGbkLesson + "/" + QString::fromUtf8("下课.wav").toUtf8()},
        // What is not there is named in UTF-8, as a new file would be made.
        {t.path() + "/music/" + lessonText + ".mp3", (t.path() + "/music/" + lessonText + ".mp3").toUtf8()},
        {t.path() + "/" + lessonText + QString::fromUtf8("/新/上课.wav"),
         top + "/" + kGbkLesson + "/" + QString::fromUtf8("新/上课.wav").toUtf8()},
        {t.path() + "/music", top + "/music"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameBytes::pathBytes(c.path), c.bytes) << c.path.toStdString();
        EXPECT_EQ(nameBytes::pathText(c.bytes), c.path) << c.path.toStdString();
    }
    // A plain file is one under its GBK name too; a folder or nothing is none.
    EXPECT_TRUE(nameBytes::isPlainFile(t.path() + "/music/" + lessonText + ".wav"));
    EXPECT_FALSE(nameBytes::isPlainFile(t.path() + "/" + lessonText));
    EXPECT_FALSE(nameBytes::isPlainFile(t.path() + "/music/" + lessonText + ".mp3"));
}

TEST(NameBytes, AUtf8NameWinsOverAGbkNameOfTheSameText) {
    TempFolder t;
    const QByteArray top = QFile::encodeName(t.path());
    writeAtBytes(top + "/" + kGbkLesson + ".wav", "");
    writeAtBytes(top + "/" + QString::fromUtf8("上课.wav").toUtf8(), "");
    EXPECT_EQ(nameBytes::pathBytes(t.path() + QString::fromUtf8("/上课.wav")),
              top + "/" + QString::fromUtf8("上课.wav").toUtf8());
}

TEST(NameBytes, AFolderListsEveryNameAsItsBytes) {
    TempFolder t;
    const QByteArray top = QFile::encodeName(t.path());
    makeFolderAt(top + "/f");
    writeAtBytes(top + "/f/" + kGbkLesson + ".wav", "");
    writeAtBytes(top + "/f/.hidden", "");
    makeFolderAt(top + "/f/sub");

    QList<QByteArray> names;
    ASSERT_TRUE(nameBytes::folderEntries(top + "/f", names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{".hidden", "sub", kGbkLesson + ".wav"}));

    EXPECT_FALSE(nameBytes::folderEntries(top + "/none", names));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(names.isEmpty());
}

} // namespace
