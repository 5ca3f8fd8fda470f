#include "platform/file_chooser.h"

#include <QDir>
#include <QFileDialog>

QString dialogNameFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        return filter;
    }
    const QStringList patterns = filter.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return QStringLiteral("%1 (%2)").arg(filter.left(bar), patterns.join(QLatin1Char(' ')));
}

QString QtFileChooser::chooseFile(QWidget* owner, const QString& startFolder, const QString& filter) {
    // Qt's own dialog: its name filters ignore letter case (a desktop's dialog may not), so MP3 and Mp3
    // files show as well.
    const QString chosen = QFileDialog::getOpenFileName(
        owner, QString(), startFolder, dialogNameFilter(filter), nullptr, QFileDialog::DontUseNativeDialog);
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen);
}
