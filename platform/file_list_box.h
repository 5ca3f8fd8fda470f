#pragma once

#include <QListWidget>
#include <QString>

// The files of one folder that match a pattern such as "*.wav;*.mp3", sorted by name, several selectable.
// Matching ignores case, as on the systems the timetables come from.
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

private:
    QString folder_;
    QString pattern_ = QStringLiteral("*.*");
};
