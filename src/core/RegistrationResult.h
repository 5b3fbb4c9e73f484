#pragma once

#include "core/Instant.h"

#include <QString>
#include <QStringList>
#include <optional>

// The answer of one registration lookup.
struct RegistrationResult {
    QString name; // the canonical name asked for, not the one the server wrote
    bool registered = false;
    std::optional<QString> registrar;
    std::optional<Instant> expiration;
    QStringList nameservers; // canonical, without duplicates, ascending

    friend bool operator==(const RegistrationResult&, const RegistrationResult&) = default;
};
