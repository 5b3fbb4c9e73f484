/*
 * Keeps one message both as an optional QString, for errorDescription and message, and as UTF-8
 * bytes for what(); two errors are equal when their messages are equal.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// The error of the on-device summary: one finished Portuguese sentence, shown unchanged.
class PortfolioIntelligenceError : public std::exception {
public:
    explicit PortfolioIntelligenceError(const QString& message)
        : m_description(message), m_utf8(message.toUtf8())
    {
    }

    const std::optional<QString>& errorDescription() const { return m_description; }
    QString message() const { return m_description.value_or(QString()); }
    // The pointer stays valid only as long as this error, because m_utf8 owns the bytes.
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const PortfolioIntelligenceError& a, const PortfolioIntelligenceError& b)
    {
        return a.m_description == b.m_description;
    }

private:
    std::optional<QString> m_description;
    QByteArray m_utf8;
};
