/*
 * Maps a weekday and set to their timetable file, and reads and writes it as text records: the
 * folder as one record, then one six-text record a row. loadTimetableFile keeps whatever rows it
 * can read and reports what was wrong in faults; readTimetableFile drops the faults and keeps only
 * the content.
 */
#include "common/timetable_file.h"

#include "common/gbk.h"
#include "common/text_record.h"

QString timetableFilePath(const QString& programFolder, int weekday, int set) {
    // Weekday 3 and set 1 give <programFolder>/table/zvfil31.txt.
    return programFolder + QStringLiteral("/table/zvfil%1%2.txt").arg(weekday).arg(set);
}

TimetableFileRead loadTimetableFile(const QString& path) {
    TextRecordReader reader;
    if (!reader.open(path)) {
        return {reader.openStatus() == PlainFileStatus::Missing ? TimetableFileState::Missing
                                                                : TimetableFileState::Unreadable,
                {},
                {}};
    }
    TimetableFileRead read{TimetableFileState::Ok, {}, {}};
    TimetableFileContent& content = read.content;
    TimetableFileFaults& faults = read.faults;
    faults.tooLarge = reader.cutAtLimit();
    faults.nul = reader.bytes().contains('\0');
    // The limit may fall between the two bytes of a character: that half is no fault of the file's.
    faults.notGbk =
        !gbk::isValid(reader.bytes()) && !(faults.tooLarge && gbk::isValid(reader.bytes().chopped(1)));
    // An empty file is Ok, with no folder and no rows.
    if (reader.AtEnd()) {
        return read;
    }
    content.folder = reader.ReadText();
    while (!reader.restIsBlank() && static_cast<int>(content.rows.size()) < kMaxTimetableRows) {
        TimetableRow row;
        bool whole = true;
        for (auto& cell : row) {
            // A row is kept only when all six items read; a failure drops the partial row and ends
            // the loop.
            const auto v = reader.tryReadText();
            if (!v) {
                whole = false;
                break;
            }
            cell = *v;
        }
        if (!whole) {
            faults.cutShort = true;
            break;
        }
        content.rows.push_back(row);
    }
    faults.cutShort = faults.cutShort || reader.endedInsideText();
    // Reading stops at 150 rows, so non-blank content left after the 150th means rows were not
    // used.
    faults.overLimit = static_cast<int>(content.rows.size()) == kMaxTimetableRows && !reader.restIsBlank();
    return read;
}

std::optional<TimetableFileContent> readTimetableFile(const QString& path) {
    TimetableFileRead read = loadTimetableFile(path);
    if (read.state != TimetableFileState::Ok) {
        return std::nullopt;
    }
    return std::move(read.content);
}

FileResult writeTimetableFile(const QString& path, const TimetableFileContent& content) {
    TextRecordWriter writer;
    writer.WriteRecord({content.folder});
    for (const auto& row : content.rows) {
        writer.WriteRecord({row[0], row[1], row[2], row[3], row[4], row[5]});
    }
    return writer.save(path);
}
