#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QStringList>

// The plain files (and links to them) of one folder that match a pattern such as "*.wav;*.mp3", sorted by
// name, several selectable; names beginning with "." are left out. Matching ignores case, as on the
// systems the timetables come from. A name is its bytes: one that is no UTF-8 (a GBK name from a Windows
// archive) is shown and matched as its text, and each entry keeps the bytes that reach its file.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    void setPath(const QString& folder);
    QString path() const { return folder_; }
    void setPattern(const QString& pattern);
    QString pattern() const { return pattern_; }
    // Reads the folder again.
    void refresh();

    // The entry's full path: the folder and the name.
    QString fullPath(const QString& name) const;
    // The name of the entry that has the focus, "" when there is none.
    QString currentFileName() const;
    bool hasSelection() const;
    // The selected entries, in the order of the list.
    QStringList selectedNames() const;
    QStringList selectedPaths() const;
    // The same entries' full paths as the bytes of their names, which reach each file exactly (two names of
    // one text, one UTF-8 and one GBK, are two entries).
    QList<QByteArray> selectedPathBytes() const;
    // The full path of the entry that has the focus, in bytes; empty when there is none.
    QByteArray currentPathBytes() const;
    // Makes the entry of that full path the current and only selected one, and then runs Click as a click
    // on it would; false, and nothing changed, when the list has no such entry.
    bool selectPath(const QString& fullPath);

signals:
    // A press of the left button on an entry, a key that moved the focus to another entry, or a selection
    // that the program made: whoever selected, what the list shows selected is what the buttons act on.
    void Click();
    void DblClick();
    // Any button pressed over the list, at a point in the list's own pixels. The right button changes no
    // selection.
    void MouseDown(Qt::MouseButton button, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QByteArray pathBytesOf(const QListWidgetItem* item) const;

    QString folder_;
    QString pattern_ = QStringLiteral("*.*");
};
