#include "common/password_record.h"

#include <QByteArray>
#include <crypt.h>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kHashPrefix = "$y$";

// The hash of the entry under the record's salt and cost, or nothing when the record is no usable setting.
std::optional<QByteArray> hashWithSetting(const QString& entry, const QByteArray& setting) {
    // crypt_data is large; it lives on the heap, and is zeroed because it then holds the entry's traces.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const QByteArray phrase = entry.toUtf8();
    const char* out = crypt_rn(phrase.constData(), setting.constData(), data.get(), sizeof(crypt_data));
    std::optional<QByteArray> result;
    if (out != nullptr && out[0] != '*') {
        result = QByteArray(out);
    }
    std::memset(data.get(), 0, sizeof(crypt_data));
    return result;
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Every byte is compared, so the time taken tells nothing about where the two differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

} // namespace

std::optional<QString> makePasswordHash(const QString& password) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: the library takes them from the system, with the default cost for 0.
    if (crypt_gensalt_rn(kHashPrefix, 0, nullptr, 0, setting, sizeof setting) == nullptr) {
        return std::nullopt;
    }
    const auto hash = hashWithSetting(password, QByteArray(setting));
    if (!hash) {
        return std::nullopt;
    }
    return QString::fromLatin1(*hash);
}

bool isPasswordHash(const QString& record) {
    return record.startsWith(QLatin1String(kHashPrefix));
}

bool isUsablePasswordHash(const QString& record) {
    if (!isPasswordHash(record)) {
        return false;
    }
    const QByteArray setting = record.toLatin1();
    const auto probe = hashWithSetting(QString(), setting);
    // A setting alone (no hash part) is accepted by the library too; only a full hash can verify.
    return probe && probe->size() == setting.size();
}

bool passwordMatches(const QString& entry, const QString& record) {
    if (!isPasswordHash(record)) {
        return entry == record;
    }
    const QByteArray stored = record.toLatin1();
    const auto hash = hashWithSetting(entry, stored);
    return hash && sameBytes(*hash, stored);
}
