#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The record of the password file is the password's verifier: a salted yescrypt hash ("$y$..."), which
// holds neither quotes nor commas and so fits a text record. Files of older installations hold the
// password itself; such a record is compared as it stands.

// Hashes a phrase under a setting (a fresh salt, or a verifier whose salt and cost are taken): the
// system's password hashing. Nothing when the setting is refused. Tests put a counting one in its place.
using PasswordHashFunction =
    std::function<std::optional<QByteArray>(const QByteArray& phrase, const QByteArray& setting)>;
const PasswordHashFunction& systemPasswordHash();

// A new verifier with a fresh salt and the program's cost; nothing when the system cannot make one (no
// randomness for the salt).
std::optional<QString> makePasswordHash(const QString& password);

// Whether the record is in the hash form rather than a password kept as plain text.
bool isPasswordHash(const QString& record);

// Whether a record in the hash form asks no more memory and work of a check than the verifiers that
// makePasswordHash writes. Only its parameters are read; nothing is hashed.
bool hasAffordableCost(const QString& record);

// Whether the record is a hash that can check an entry at all; a damaged hash, or one that costs more
// than the program's own, matches nothing.
bool isUsablePasswordHash(const QString& record, const PasswordHashFunction& hash = systemPasswordHash());

// Whether the entry matches the record: a hash by hashing the entry with the record's salt and cost (a
// costlier one than the program's is never hashed and matches nothing), any other record by plain
// comparison.
bool passwordMatches(const QString& entry, const QString& record,
                     const PasswordHashFunction& hash = systemPasswordHash());
