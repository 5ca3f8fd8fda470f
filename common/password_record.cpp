#include "common/password_record.h"

#include <crypt.h>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kHashPrefix = "$y$";

// The cost of the verifiers the program writes, yescrypt's own default: blocks of r = 32 and N = 4096 of
// them, 16 MiB and some tens of milliseconds a check.
constexpr unsigned long kHashCount = 5;
constexpr int kWrittenLog2N = 12;
constexpr int kWrittenR = 32;
// yescrypt's flavour of the verifiers it writes by default, as the parameter field spells it.
constexpr char kWrittenFlavour = 'j';

// yescrypt spells its parameters in these characters; one character holds the values min .. min + 47.
constexpr const char* kParameterDigits = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kOneCharacterValues = 48;

// The value of one parameter character that stands alone (no longer spelling begins with it), or -1.
int oneCharacterValue(char c, int min) {
    const char* at = c == '\0' ? nullptr : std::strchr(kParameterDigits, c);
    if (at == nullptr) {
        return -1;
    }
    const int index = static_cast<int>(at - kParameterDigits);
    return index < kOneCharacterValues ? index + min : -1;
}

std::optional<QByteArray> systemHash(const QByteArray& phrase, const QByteArray& setting) {
    // crypt_data is large; it lives on the heap, and is zeroed because it then holds the entry's traces.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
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

const PasswordHashFunction& systemPasswordHash() {
    static const PasswordHashFunction hash = systemHash;
    return hash;
}

std::optional<QString> makePasswordHash(const QString& password) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: the library takes them from the system.
    if (crypt_gensalt_rn(kHashPrefix, kHashCount, nullptr, 0, setting, sizeof setting) == nullptr) {
        return std::nullopt;
    }
    const auto hash = systemHash(password.toUtf8(), QByteArray(setting));
    if (!hash) {
        return std::nullopt;
    }
    return QString::fromLatin1(*hash);
}

bool isPasswordHash(const QString& record) {
    return record.startsWith(QLatin1String(kHashPrefix));
}

bool hasAffordableCost(const QString& record) {
    if (!isPasswordHash(record)) {
        return false;
    }
    // "$y$", then the flavour, log2 N and r in one character each, then "$": the form the program writes.
    // A further parameter (more lanes, more time, a ROM) or a value too large for one character is never
    // written by it and only ever adds cost.
    const QString field = record.mid(3, 4);
    if (field.size() < 4 || field[0] != QLatin1Char(kWrittenFlavour) || field[3] != QLatin1Char('$')) {
        return false;
    }
    const int log2N = oneCharacterValue(field[1].toLatin1(), 1);
    const int r = oneCharacterValue(field[2].toLatin1(), 1);
    if (log2N < 1 || r < 1) {
        return false;
    }
    // Memory and work both grow with N times r.
    return (std::uint64_t{1} << log2N) * static_cast<std::uint64_t>(r) <=
           (std::uint64_t{1} << kWrittenLog2N) * static_cast<std::uint64_t>(kWrittenR);
}

bool isUsablePasswordHash(const QString& record, const PasswordHashFunction& hash) {
    if (!hasAffordableCost(record)) {
        return false;
    }
    const QByteArray setting = record.toLatin1();
    const auto probe = hash(QByteArray(), setting);
    // A setting alone (no hash part) is accepted by the library too; only a full hash can verify.
    return probe && probe->size() == setting.size();
}

bool passwordMatches(const QString& entry, const QString& record, const PasswordHashFunction& hash) {
    if (!isPasswordHash(record)) {
        return entry == record;
    }
    if (!hasAffordableCost(record)) {
        return false;
    }
    const QByteArray stored = record.toLatin1();
    const auto made = hash(entry.toUtf8(), stored);
    return made && sameBytes(*made, stored);
}
