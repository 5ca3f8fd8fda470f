/*
 * Builds the installer test setting: a sample package written into a temporary folder, a helper
 * that reads permission bits, the timetable the installer is expected to write, and a fixture that
 * wires fakes into the installer window. The constructor fills the package. makeForm packs the
 * fixture's fields into SetupServices, whose lambdas read probeSucceeds, programRunning, missing
 * and makeFolder each time the window calls them. start fills in the two boxes and presses start,
 * and runSequence then ticks the timer slot by hand.
 */
#include "tests/installer/setup_fixture.h"

#include "common/gbk.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The template's header and the last field of each row are replaced with the install's music
// folder, as expectedSampleTimetable shows. The first row's folder is empty and the second's is an
// old one, so both cases are covered.
void writeSamplePackage(const TempFolder& package) {
    package.write(QStringLiteral("zv/zv"), "#!/bin/sh\necho zv\n");
    package.write(QStringLiteral("zv/uninstzv"), "#!/bin/sh\necho uninstzv\n");
    package.write(QStringLiteral("zv/belvora.png"), "PNG");
    package.write(QStringLiteral("zvhelp.html"), "<html>help</html>");
    package.write(
        QStringLiteral("zv/zvcsh.txt"),
        gbkBytes(QString::fromUtf8("\"模板\"\r\n"
                                   "\"上课\",\"8:00\",\"shangke.wav\",\"5\",\"90\",\"\"\r\n"
                                   "\"放学\",\"16:30\",\"fangxue.wav\",\"6\",\"80\",\"C:\\old\\\"\r\n")));
    package.write(QStringLiteral("music/shangke.wav"), "RIFF-bell");
    package.write(QStringLiteral("music/xiaoyuan.lrc"), gbkBytes(QString::fromUtf8("[ti:校园]\r\n")));
    package.write(QStringLiteral("music/.hidden"), "not copied");
}

// Returns -1 when stat fails. The 07777 mask keeps the permission, setuid, setgid and sticky bits
// and drops the file type, so an rwxr-xr-x file gives 0755.
int unixMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return -1;
    }
    return static_cast<int>(st.st_mode & 07777);
}

// %1 fills the header and both rows' last fields, and the rows add a trailing slash. For example,
// "/h/Belvora" gives a header of "/h/Belvora/music" and row fields of "/h/Belvora/music/".
QByteArray expectedSampleTimetable(const QString& installPath) {
    const QString music = installPath + QStringLiteral("/music");
    return gbk::encode(QString::fromUtf8("\"%1\"\r\n"
                                         "\"上课\",\"8:00\",\"shangke.wav\",\"5\",\"90\",\"%1/\"\r\n"
                                         "\"放学\",\"16:30\",\"fangxue.wav\",\"6\",\"80\",\"%1/\"\r\n")
                           .arg(music));
}

// The package is written in the constructor, so it exists before any load. Tests may overwrite
// packageFolder before load to make the installer appear to run from another folder.
SetupFixture::SetupFixture() : packageFolder(package.path()) {
    writeSamplePackage(package);
}

void SetupFixture::makeForm() {
    // otherMessages is read here, so it must be set before makeForm. Because form is the last
    // member, it is destroyed first, and these lambdas never outlive the fixture fields they read.
    setup::SetupServices services{otherMessages ? *otherMessages : messages,
                                  picker,
                                  links,
                                  packageFolder,
                                  home.path(),
                                  home.file(QStringLiteral(".config/belvora")),
                                  [this] { return probeSucceeds; },
                                  [this] { return programRunning; },
                                  [this] { return missing; },
                                  [this](const QString& p) { return makeFolder(p); },
                                  [this] { ++endCalls; }};
    // Replaces any earlier window, so each load starts from a fresh Form_Load.
    form = std::make_unique<setup::Form1>(std::move(services));
}

bool SetupFixture::load() {
    makeForm();
    return form->Form_Load();
}

// Index 0 is the start button. The result is true only when installing and installStep are both 1
// after the click.
bool SetupFixture::start(const QString& path, const QString& unit) {
    form->ui.Text1->setText(path);
    form->ui.Text2->setText(unit);
    form->Command1_Click(0);
    return form->installing == 1 && form->installStep == 1;
}

void SetupFixture::runSequence() {
    // Stops at step 50 or 0. The 20-tick cap keeps a stalled sequence from looping forever.
    for (int i = 0; i < 20 && form->installStep != 50 && form->installStep != 0; ++i) {
        form->Timer1_Timer();
    }
}

// The texts in the order the boxes were shown; titles and icons are dropped.
QStringList SetupFixture::shownTexts() const {
    QStringList texts;
    for (const auto& b : messages.shown) {
        texts << b.text;
    }
    return texts;
}
