#pragma once

#include <QObject>

class Form1;

// The music file list's menu: play, insert, delete to the trash, copy into the music folder, refresh.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    // Where the menu may lie at most below and right of the list's top-left corner, in the window's units.
    static constexpr double kMaxDown = 2050;
    static constexpr double kMaxRight = 1150;

    explicit PopupMenu(Form1& form);

    // Opens the menu at a point relative to the list, in the window's units, with the items that apply.
    void ShowFileMenu(double x, double y);
    void hide();
    // Runs the item's operation, then closes the menu.
    void Label9_Click(int index);
    // The item under the pointer lights up; the others go back to plain.
    void Label9_MouseMove(int index);
    void Picture5_LostFocus();

    // Moves the selected files to the trash after asking.
    void DeleteSelectedFiles();
    // Copies the selected files, with their lyrics, into the music folder, asking before replacing one.
    void CopySelectedToMusicFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString musicFolder() const;
    void reportFailures(const char* text, const QStringList& failures, const QString& closing);

    Form1& w_;
};
