#include "common/settings_file.h"

#include "common/text_record.h"

SettingsReadResult readSettingsFile(const QString& path) {
    SettingsReadResult result;
    TextRecordReader reader;
    if (!reader.open(path)) {
        // A folder or a device in its place is a damaged settings file: the program runs on the defaults.
        // Only a file that is missing or closed to this user stops it.
        const bool notPlain = reader.openStatus() == PlainFileStatus::NotPlain;
        result.status = notPlain ? SettingsReadStatus::Repaired : SettingsReadStatus::Unreadable;
        result.fileStatus = reader.openStatus();
        return result;
    }
    // A file grown past the limit keeps what its beginning holds: the record the program wrote is there.
    result.fileStatus = reader.openStatus();
    SettingsRecord& r = result.record;
    bool repaired = reader.cutAtLimit();
    QString* texts[] = {&r.unitName, &r.winDir, &r.desktopDir, &r.startMenuDir, &r.programsDir};
    bool complete = true;
    for (QString* text : texts) {
        const auto v = reader.tryReadText();
        if (!v) {
            complete = false;
            break;
        }
        *text = *v;
    }
    // No typed name holds a NUL; it would cut the window title short wherever it stands, so the name ends
    // there and the file counts as damaged.
    if (const qsizetype nul = r.unitName.indexOf(QChar(0)); nul >= 0) {
        r.unitName.truncate(nul);
        result.unitNameCut = true;
        repaired = true;
    }
    auto readNumber = [&](std::int16_t& into, std::int16_t fallback) {
        if (!complete) {
            into = fallback;
            return;
        }
        if (reader.AtEnd()) {
            complete = false;
            into = fallback;
            return;
        }
        const auto v = reader.tryReadInt16();
        if (!v) {
            repaired = true;
            into = fallback;
            return;
        }
        into = *v;
    };
    readNumber(r.currentSet, 0);
    readNumber(r.skinIndex, 1);
    if (!complete) {
        repaired = true;
    }
    // The installer's short form ends after the skin: no silent weekday.
    if (complete && !reader.AtEnd()) {
        for (int d = 1; d <= 7; ++d) {
            readNumber(r.muteWeekday[d], 0);
        }
        if (!complete) {
            repaired = true;
        }
    }
    if (r.currentSet < 0 || r.currentSet > 7) {
        r.currentSet = 0;
        repaired = true;
    }
    if (r.skinIndex < 1 || r.skinIndex > kSkinCount) {
        r.skinIndex = 1;
        repaired = true;
    }
    result.status = repaired ? SettingsReadStatus::Repaired : SettingsReadStatus::Ok;
    return result;
}

namespace {

std::vector<TextItem> shortItems(const SettingsRecord& r, std::int16_t set, std::int16_t skin) {
    return {r.unitName, r.winDir, r.desktopDir, r.startMenuDir, r.programsDir, set, skin};
}

} // namespace

FileResult writeSettingsFile(const QString& path, const SettingsRecord& record) {
    auto items = shortItems(record, record.currentSet, record.skinIndex);
    for (int d = 1; d <= 7; ++d) {
        items.emplace_back(record.muteWeekday[d]);
    }
    TextRecordWriter writer;
    writer.WriteRecord(items);
    return writer.save(path);
}

FileResult writeShortSettingsFile(const QString& path, const SettingsRecord& record) {
    TextRecordWriter writer;
    writer.WriteRecord(shortItems(record, 0, 1));
    return writer.save(path);
}
