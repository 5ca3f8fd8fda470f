/*
 * Reads and writes the mute period as one text record of twelve 32-bit numbers. They come in the
 * order of the fields array: the two stamps, then the start's and then the end's year, month, day,
 * hour and minute.
 */
#include "common/mute_file.h"

#include "common/text_record.h"

#include <array>

MuteFileRead loadMuteFile(const QString& path) {
    TextRecordReader reader;
    if (!reader.open(path)) {
        // A file that is there but cannot be opened as a readable regular file counts as damaged,
        // not missing.
        return {reader.openStatus() == PlainFileStatus::Missing ? MuteFileState::Missing
                                                                : MuteFileState::Damaged,
                {},
                false};
    }
    MutePeriod p;
    const std::array<std::int32_t*, 12> fields = {&p.muteStartStamp,  &p.muteEndStamp, &p.muteStartYear,
                                                  &p.muteStartMonth,  &p.muteStartDay, &p.muteStartHour,
                                                  &p.muteStartMinute, &p.muteEndYear,  &p.muteEndMonth,
                                                  &p.muteEndDay,      &p.muteEndHour,  &p.muteEndMinute};
    for (std::int32_t* field : fields) {
        *field = reader.ReadInt32();
    }
    // Failure is checked once, after all twelve reads. Any failure drops the whole period rather
    // than keeping the fields read before it.
    if (reader.failed()) {
        return {MuteFileState::Damaged, {}, reader.cutAtLimit()};
    }
    return {MuteFileState::Ok, p, reader.cutAtLimit()};
}

MutePeriod readMuteFile(const QString& path) {
    return loadMuteFile(path).period;
}

FileResult writeMuteFile(const QString& path, const MutePeriod& p) {
    TextRecordWriter writer;
    writer.WriteRecord({p.muteStartStamp, p.muteEndStamp, p.muteStartYear, p.muteStartMonth, p.muteStartDay,
                        p.muteStartHour, p.muteStartMinute, p.muteEndYear, p.muteEndMonth, p.muteEndDay,
                        p.muteEndHour, p.muteEndMinute});
    return writer.save(path);
}
