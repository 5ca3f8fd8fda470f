// The background picture: its hot areas, the password double click and the skins.
#include "mainwindow/hot_areas.h"

#include "common/settings_file.h"
#include "dialogs/form2.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "mainwindow/window_extras.h"
#include "platform/picture_box.h"
#include "platform/scale.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor kLabelColour(100, 100, 250);

// A bound is the product taken exactly and rounded once to single precision. A product of two singles
// can land a step beside the fraction's own single value (0.18 x 8640 gives 1555.20007, one step above
// 1555.2), and a pointer standing exactly on the edge would then count as inside.
float bound(float size, double fraction) {
    return static_cast<float>(static_cast<double>(size) * fraction);
}

} // namespace

HotAreaFlags hotAreasAt(float x, float y, float w, float h) {
    HotAreaFlags f;
    if (!(y < bound(h, 0.18))) {
        return f;
    }
    f.overLinkArea = x > bound(w, 0.78);
    f.overSkinArea = x < bound(w, 0.08);
    f.overPasswordArea = x > bound(w, 0.28) && x < bound(w, 0.41);
    return f;
}

int nextSkin(int skin, Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        ++skin;
    } else if (button == Qt::RightButton) {
        --skin;
    }
    if (skin == kSkinCount + 1) {
        skin = 1;
    } else if (skin == 0) {
        skin = kSkinCount;
    }
    return skin;
}

BackgroundHotAreas::BackgroundHotAreas(Form1& form, WindowExtras& extras)
    : openPasswordDialog([](Form1& w) { ::openPasswordDialog(w); }), w_(form), extras_(extras),
      defaultPointer_(form.ui.Picture4->cursor()) {
    PictureBox* picture = w_.ui.Picture4;
    // The controls on the picture keep the mouse to themselves: a move over a label is no move over the
    // background, which would put the label's hover colour back at once.
    for (QWidget* child : picture->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setAttribute(Qt::WA_NoMousePropagation);
    }
    connect(picture, &PictureBox::mouseMoved, this, [this, picture](Qt::MouseButtons, QPointF at) {
        // The picture's scale spans its inside, within the one-pixel border.
        const double insideW = std::max(1, picture->width() - 2);
        const double insideH = std::max(1, picture->height() - 2);
        Picture4_MouseMove(static_cast<float>(at.x() * kScaleUnitsWide / insideW),
                           static_cast<float>(at.y() * kScaleUnitsHigh / insideH));
    });
    connect(picture, &PictureBox::clicked, this, &BackgroundHotAreas::Picture4_Click);
    connect(picture, &PictureBox::doubleClicked, this, &BackgroundHotAreas::Picture4_DblClick);
    connect(picture, &PictureBox::mousePressed, this,
            [this](Qt::MouseButton button, QPointF) { Picture4_MouseDown(button); });
}

void BackgroundHotAreas::Picture4_MouseMove(float x, float y) {
    if (w_.ui.Picture5->isVisible()) {
        w_.ui.Picture5->hide();
    }
    if (w_.status.labelsRestored == 0) {
        restoreLabelColours();
        w_.status.labelsRestored = -1;
    }
    for (QLabel* l : {w_.ui.Label14[0], w_.ui.Label14[1], w_.ui.Label16}) {
        setTextColour(l, kLabelColour);
    }

    flags = hotAreasAt(x, y, static_cast<float>(kScaleUnitsWide), static_cast<float>(kScaleUnitsHigh));
    QCursor pointer = defaultPointer_;
    if (flags.overLinkArea) {
        pointer = w_.ui.Command1->cursor();
    } else if (flags.overSkinArea) {
        pointer = w_.ui.Command5->cursor();
    } else if (flags.overPasswordArea) {
        pointer = w_.ui.Command2[5]->cursor();
    }
    w_.ui.Picture4->setCursor(pointer);
}

void BackgroundHotAreas::restoreLabelColours() {
    for (QLabel* l : w_.ui.Label3) {
        setTextColour(l, paletteColour(0));
    }
    const int editDay = w_.tables.editDay;
    if (editDay >= 1 && editDay <= 7) {
        setTextColour(w_.ui.Label3[editDay - 1], paletteColour(9));
    }
    // Today is yellow, also while it is the day being edited.
    setTextColour(w_.ui.Label3[w_.today() - 1], paletteColour(14));
    for (QLabel* l : w_.ui.Label12) {
        setTextColour(l, kLabelColour);
    }
    const int set = w_.module.currentSet;
    if (set >= 0 && set <= 7) {
        setTextColour(w_.ui.Label12[set], paletteColour(14));
    }
    setTextColour(w_.ui.Label13, w_.playback.loopPlay ? paletteColour(14) : kLabelColour);
}

void BackgroundHotAreas::Picture4_Click() {
    if (flags.overLinkArea) {
        w_.showMinimized();
        // Before the first status tick the window only goes down.
        if (w_.status.marqueePhase == 1 || w_.status.marqueePhase == 2) {
            extras_.openMakerPage(MakerPage::Home);
        }
    }
    if (flags.overPasswordArea) {
        askForPassword();
    }
}

void BackgroundHotAreas::Picture4_DblClick() {
    if (!flags.overPasswordArea && !flags.overSkinArea && !flags.overLinkArea) {
        askForPassword();
    }
}

void BackgroundHotAreas::askForPassword() {
    if (w_.module.passwordLockedOut || !openPasswordDialog) {
        return;
    }
    openPasswordDialog(w_);
}

void BackgroundHotAreas::Picture4_MouseDown(Qt::MouseButton button) {
    if (!flags.overSkinArea) {
        return;
    }
    w_.module.skinIndex = static_cast<std::int16_t>(nextSkin(w_.module.skinIndex, button));
    w_.ApplySkin();
    w_.RepaintBars();
}
