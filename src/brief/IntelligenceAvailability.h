#pragma once

#include <QString>
#include <optional>

// Whether the on-device model may be used; when it may not, a finished Portuguese sentence says why.
struct IntelligenceAvailability {
    std::optional<QString> unavailableReason; // nothing: available

    static IntelligenceAvailability available() { return {}; }
    static IntelligenceAvailability unavailable(const QString& reason) { return {reason}; }
    bool isAvailable() const { return !unavailableReason; }
    QString reason() const { return unavailableReason.value_or(QString()); }

    friend bool operator==(const IntelligenceAvailability& a, const IntelligenceAvailability& b) = default;
};
