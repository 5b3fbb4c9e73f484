#pragma once

#include <QString>

#include <exception>

// The errors of the registration features, each with its finished Portuguese sentence.
class RegistrationError : public std::exception {
public:
    enum class Kind {
        invalidName,
        unsupportedExtension,
        serviceUnavailable,
        networkUnavailable,
        limited,
        unexpectedResponse,
    };

    explicit RegistrationError(Kind kind);

    Kind kind() const { return m_kind; }
    QString errorDescription() const;
    QString message() const { return errorDescription(); }
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const RegistrationError& a, const RegistrationError& b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
    QByteArray m_utf8;
};

size_t qHash(const RegistrationError& e, size_t seed = 0);

namespace RegistrationLookup {

// The canonical form of a typed or pasted domain name (lower-case ASCII labels, at least two, no
// trailing dot); throws RegistrationError(invalidName) for anything else.
QString normalize(const QString& text);

} // namespace RegistrationLookup
