// Skins, the grid colour and caption of each timetable set, and the controls locked with the password.
#include "common/settings_file.h"
#include "common/weekday.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "platform/clock.h"
#include "platform/file_list_box.h"
#include "platform/picture_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One skin's colours: window for the form, its picture and its buttons, version for Label10's
// text, and fileList for File1's background.
struct SkinColours {
    QColor window;
    QColor version;
    QColor fileList;
};

// Indexed by skinIndex - 1; ApplySkin checks that the index lies in 1..kSkinCount before it reads
// a row.
const SkinColours kSkins[kSkinCount] = {
    {QColor(228, 88, 178), QColor(255, 255, 200), QColor(255, 225, 255)},
    {QColor(135, 215, 45), QColor(0, 255, 255), QColor(255, 250, 180)},
    {QColor(50, 145, 220), QColor(255, 0, 255), QColor(150, 200, 255)},
    {QColor(55, 200, 220), QColor(150, 80, 180), QColor(100, 230, 255)},
    {QColor(220, 165, 60), QColor(0, 255, 0), QColor(255, 220, 180)},
};

} // namespace

void Form1::ApplySkin() {
    const int s = module.skinIndex;
    // An index out of range leaves the whole current look as it is, picture included.
    if (s < 1 || s > kSkinCount) {
        return;
    }
    // Picture names count from 1 like skinIndex: skin 3 loads ":/pictures/skin3.png".
    ui.Picture4->setPicture(QImage(QStringLiteral(":/pictures/skin%1.png").arg(s)));
    const SkinColours& colours = kSkins[s - 1];
    // The form's palette is copied and only its Window role is changed, so every other role keeps
    // its colour.
    QPalette p = palette();
    p.setColor(QPalette::Window, colours.window);
    setPalette(p);
    setBackColour(ui.Picture4, colours.window);
    setTextColour(ui.Label10, colours.version);
    setBackColour(ui.File1, colours.fileList);
    // The Command2 and Command4 buttons, plus Command1 and Command5, all take the window colour.
    for (QPushButton* b : ui.Command2) {
        setButtonColour(b, colours.window);
    }
    for (QPushButton* b : ui.Command4) {
        setButtonColour(b, colours.window);
    }
    setButtonColour(ui.Command1, colours.window);
    setButtonColour(ui.Command5, colours.window);
}

// Worked mapping: sets 1..3 give 3..5, sets 4..6 give 3..5 as well, 7 gives 9, and any other value
// gives set + 2 (for example, 8 gives 10 and 0 gives 2).
int Form1::GridColourOfSet(int set) {
    // Sets 4..6 repeat the colours of sets 1..3.
    if (set >= 4 && set <= 6) {
        return set - 1;
    }
    if (set == 7) {
        return 9;
    }
    return set + 2;
}

QString Form1::captionOfSet(int set) const {
    // Indexed directly by set, so set runs 0..7 here.
    static const char* const names[] = {"第一套", "第二套", "第三套", "第四套",
                                        "第五套", "第六套", "第七套", "第八套"};
    // For a set outside 0..7 the current window title stays as it is.
    if (set < 0 || set > 7) {
        return windowTitle();
    }
    return module.unitName + QStringLiteral("Belvora(") + QString::fromUtf8(names[set]) +
           QString::fromUtf8("作息时间)");
}

QString Form1::dateCaption() const {
    const QDate d = now().date();
    // The weekday is taken from Label3 at weekdayNumber - 1, so weekdayNumber must give 1..7.
    return QString::fromUtf8("%1年%2月%3日 %4")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(ui.Label3[weekdayNumber(d) - 1]->text());
}

void Form1::lockEditingControls() {
    // Text rows 1..10: every box in each row becomes read-only.
    for (int k = 1; k <= 10; ++k) {
        for (QLineEdit* box : ui.Text[k]) {
            box->setReadOnly(true);
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui.File1, ui.Command1, ui.Label13}) {
        w->setEnabled(false);
    }
    for (QLabel* l : ui.Label3) {
        l->setEnabled(false);
    }
    for (QPushButton* b : ui.Command2) {
        b->setEnabled(false);
    }
    for (QLabel* l : ui.Label12) {
        l->setEnabled(false);
    }
    for (QLabel* l : ui.Label14) {
        l->setEnabled(false);
    }
    for (QLabel* l : ui.Label15) {
        l->setEnabled(false);
    }
}

void Form1::unlockEditingControls() {
    for (int k = 1; k <= 10; ++k) {
        // Columns 0..4 become editable again, all except the file column.
        for (int c = 0; c < 5; ++c) {
            // The sound file column is filled from the file list only.
            ui.Text[k][c]->setReadOnly(c == kColFile);
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui.File1, ui.Command1, ui.Label13, ui.Label16}) {
        w->setEnabled(true);
    }
    for (QLabel* l : ui.Label3) {
        l->setEnabled(true);
    }
    for (QPushButton* b : ui.Command2) {
        b->setEnabled(true);
    }
    for (QLabel* l : ui.Label12) {
        l->setEnabled(true);
    }
    for (QLabel* l : ui.Label14) {
        l->setEnabled(true);
    }
    for (QLabel* l : ui.Label15) {
        l->setEnabled(true);
    }
}
