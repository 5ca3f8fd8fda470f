// A write cut short by a kill leaves its temporary file beside the target; the next start removes it.
#include "common/interrupted_writes.h"
#include "tests/fixtures/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(InterruptedWrites, OnlyTheTemporaryFilesOfTheNamedFilesGo) {
    TempFolder dir;
    const QStringList leftovers = {"zv.log.AbC123", "jyshj.txt.q1W2e3", "table/zvfil20.txt.XyZ789",
                                   "table/zvfil77.txt.000000"};
    const QStringList kept = {"zv.log",
                              "zv.log.bak",
                              "zv.log.AbC1234",
                              "notes.txt.ABCDEF",
                              "table/zvfil20.txt",
                              "table/zvfil80.txt.ABCDEF",
                              "table/zvfil20.txt.AB-123",
                              "music/a.mp3.ABCDEF"};
    for (const QString& name : leftovers + kept) {
        dir.write(name, "x");
    }
    // A link of that shape is not a leftover of ours, and what it points to stays.
    ASSERT_TRUE(QFile::link(dir.file("notes.txt.ABCDEF"), dir.file("jyshj.txt.LINK00")));
    EXPECT_TRUE(removeInterruptedDataWrites(dir.path()).isEmpty());
    for (const QString& name : leftovers) {
        EXPECT_FALSE(dir.exists(name)) << name.toStdString();
    }
    for (const QString& name : kept) {
        EXPECT_TRUE(dir.exists(name)) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.file("jyshj.txt.LINK00")).isSymLink());
}

} // namespace
