#pragma once

#include <QCursor>
#include <QObject>
#include <functional>

class Form1;
class WindowExtras;

// Which of the background's three hot areas the pointer is over. x and y are in the background's units,
// w and h its width and height in them. Every bound is the single nearest to its fraction of the size and
// is compared strictly, so a pointer exactly at 0.18 of the height (1555.2 of 8640) lies outside the strip.
struct HotAreaFlags {
    bool overLinkArea = false;
    bool overSkinArea = false;
    bool overPasswordArea = false;
    bool operator==(const HotAreaFlags&) const = default;
};
HotAreaFlags hotAreasAt(float x, float y, float w, float h);

// The skin after a mouse button on the skin area: left forward, right back, both around 1..5.
int nextSkin(int skin, Qt::MouseButton button);

// The background picture's own interaction: the link, skin and password areas of its top strip, the
// double click that asks for the password, and putting back label colours that hovering changed.
class BackgroundHotAreas : public QObject {
    Q_OBJECT
public:
    BackgroundHotAreas(Form1& form, WindowExtras& extras);

    // Positions in the background's units (8752 x 8640 over the picture).
    void Picture4_MouseMove(float x, float y);
    void Picture4_Click();
    void Picture4_DblClick();
    void Picture4_MouseDown(Qt::MouseButton button);

    HotAreaFlags flags;
    // Shows the password dialog over the main window, which it disables until the dialog closes; tests put
    // a recorder in its place.
    std::function<void(Form1&)> openPasswordDialog;

private:
    void restoreLabelColours();
    void askForPassword();

    Form1& w_;
    WindowExtras& extras_;
    QCursor defaultPointer_;
};
