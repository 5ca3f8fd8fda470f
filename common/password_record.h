#pragma once

#include <QString>
#include <optional>

// The record of the password file is the password's verifier: a salted yescrypt hash ("$y$..."), which
// holds neither quotes nor commas and so fits a text record. Files of older installations hold the
// password itself; such a record is compared as it stands.

// A new verifier with a fresh salt and the library's default cost; nothing when the system cannot make
// one (no randomness for the salt).
std::optional<QString> makePasswordHash(const QString& password);

// Whether the record is in the hash form rather than a password kept as plain text.
bool isPasswordHash(const QString& record);

// Whether the record is a hash that can check an entry at all; a damaged hash matches nothing.
bool isUsablePasswordHash(const QString& record);

// Whether the entry matches the record: a hash by hashing the entry with the record's salt and cost, any
// other record by plain comparison.
bool passwordMatches(const QString& entry, const QString& record);
