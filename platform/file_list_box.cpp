#include "platform/file_list_box.h"

#include "common/file_name_bytes.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>
#include <vector>

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileListBox::setPath(const QString& folder) {
    folder_ = folder;
    refresh();
}

void FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

namespace {

QByteArray inFolder(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

void FileListBox::refresh() {
    clear();
    if (folder_.isEmpty()) {
        return;
    }
    // Read by the bytes of the names: Qt's own listing reads names as UTF-8 and cannot reach a GBK one.
    const QByteArray folder = nameBytes::pathBytes(folder_);
    QList<QByteArray> names;
    nameBytes::folderEntries(folder, names);
    QList<QRegularExpression> filters;
    for (const QString& filter : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        filters << QRegularExpression::fromWildcard(filter, Qt::CaseInsensitive);
    }
    struct Entry {
        QString text;
        QByteArray bytes;
    };
    std::vector<Entry> entries;
    for (const QByteArray& name : names) {
        // Names beginning with "." are the system's and editors' own.
        if (name.startsWith('.')) {
            continue;
        }
        const QString text = nameBytes::toText(name);
        if (std::none_of(filters.begin(), filters.end(),
                         [&](const QRegularExpression& f) { return f.match(text).hasMatch(); })) {
            continue;
        }
        // Plain files and links to them only: a named pipe, a device or a dangling link under a sound's
        // name would only fail or hang when played.
        struct stat info {};
        if (::stat(inFolder(folder, name).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        entries.push_back({text, name});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int order = collator.compare(a.text, b.text);
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    for (const Entry& e : entries) {
        auto* item = new QListWidgetItem(e.text, this);
        item->setData(Qt::UserRole, e.bytes);
    }
}

QString FileListBox::fullPath(const QString& name) const {
    return QDir(folder_).filePath(name);
}

QByteArray FileListBox::pathBytesOf(const QListWidgetItem* item) const {
    return inFolder(nameBytes::pathBytes(folder_), item->data(Qt::UserRole).toByteArray());
}

QString FileListBox::currentFileName() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->text() : QString();
}

bool FileListBox::hasSelection() const {
    return !selectedItems().isEmpty();
}

QStringList FileListBox::selectedNames() const {
    // selectedItems() comes in the order of selecting; the list's order is wanted.
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            names << item(i)->text();
        }
    }
    return names;
}

QByteArray FileListBox::currentPathBytes() const {
    const QListWidgetItem* item = currentItem();
    return item ? pathBytesOf(item) : QByteArray();
}

QList<QByteArray> FileListBox::selectedPathBytes() const {
    QList<QByteArray> paths;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            paths << pathBytesOf(item(i));
        }
    }
    return paths;
}

QStringList FileListBox::selectedPaths() const {
    QStringList paths;
    for (const QString& name : selectedNames()) {
        paths << fullPath(name);
    }
    return paths;
}

bool FileListBox::selectPath(const QString& path) {
    for (int i = 0; i < count(); ++i) {
        // The open-file dialog reads names as UTF-8 and spells a GBK name with replacement characters.
        const QString asDialogSpells = QFile::decodeName(item(i)->data(Qt::UserRole).toByteArray());
        if (fullPath(item(i)->text()) == path || fullPath(asDialogSpells) == path) {
            setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(i));
            emit Click();
            return true;
        }
    }
    return false;
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    // Mouse events arrive in the viewport's coordinates; MouseDown reports the list's own.
    const QPoint pos = event->position().toPoint();
    const QPoint inList = viewport()->mapTo(this, pos);
    if (event->button() == Qt::RightButton) {
        // The right button opens the list's menu over what is selected; it selects nothing itself.
        event->accept();
        emit MouseDown(event->button(), inList);
        return;
    }
    QListWidget::mousePressEvent(event);
    emit MouseDown(event->button(), inList);
    if (event->button() == Qt::LeftButton && itemAt(pos)) {
        emit Click();
    }
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) {
        emit DblClick();
    }
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) {
        emit Click();
    }
}
