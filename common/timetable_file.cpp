#include "common/timetable_file.h"

#include "common/text_record.h"

#include <QFileInfo>

QString timetableFilePath(const QString& programFolder, int weekday, int set) {
    return programFolder + QStringLiteral("/table/zvfil%1%2.txt").arg(weekday).arg(set);
}

std::optional<TimetableFileContent> readTimetableFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    TextRecordReader reader;
    if (!reader.open(path)) {
        return std::nullopt;
    }
    TimetableFileContent content;
    if (reader.AtEnd()) {
        return content;
    }
    content.folder = reader.ReadText();
    while (!reader.AtEnd() && static_cast<int>(content.rows.size()) < kMaxTimetableRows) {
        TimetableRow row;
        bool whole = true;
        for (auto& cell : row) {
            const auto v = reader.tryReadText();
            if (!v) {
                whole = false;
                break;
            }
            cell = *v;
        }
        if (!whole) {
            break;
        }
        content.rows.push_back(row);
    }
    return content;
}

FileResult writeTimetableFile(const QString& path, const TimetableFileContent& content) {
    TextRecordWriter writer;
    writer.WriteRecord({content.folder});
    for (const auto& row : content.rows) {
        writer.WriteRecord({row[0], row[1], row[2], row[3], row[4], row[5]});
    }
    return writer.save(path);
}
