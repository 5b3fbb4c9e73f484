#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The calendar file an export writes: the bytes exactly as prepared.
struct CalendarDocument {
    QByteArray data;

    // The UTF-8 of the text, byte for byte: no byte-order mark, nothing appended.
    static CalendarDocument fromText(const QString& text) { return {text.toUtf8()}; }
    // Writes the whole file or nothing (a temporary file renamed into place); the failure as a sentence.
    std::optional<QString> write(const QString& path) const;
};
