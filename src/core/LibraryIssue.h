#pragma once

#include <QString>

#include <exception>
#include <optional>

// The application's error: one finished Portuguese sentence, shown unchanged by whoever catches it.
class LibraryIssue : public std::exception {
public:
    explicit LibraryIssue(QString message) : m_description(std::move(message)), m_utf8(m_description->toUtf8()) {}

    const std::optional<QString>& errorDescription() const { return m_description; }
    QString message() const { return m_description.value_or(QString()); }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    std::optional<QString> m_description;
    QByteArray m_utf8;
};
