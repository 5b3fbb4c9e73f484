/*
 * The exception for a failed offer-page read: its kind picks the sentence, and its UTF-8 copy
 * backs what().
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The failures of reading an offer page, each with its finished Portuguese sentence.
class PriceOfferPageError : public std::exception {
public:
    enum class Kind {
        address,
        unavailable,
        unsupported,
        oversized,
        noOffer,
    };

    explicit PriceOfferPageError(Kind kind);

    Kind kind() const { return m_kind; }
    QString errorDescription() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

    // Two errors with the same kind are equal whatever else, which qHash matches.
    friend bool operator==(const PriceOfferPageError& a, const PriceOfferPageError& b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
    // Filled once by the constructor.
    QByteArray m_utf8;
};

size_t qHash(const PriceOfferPageError& e, size_t seed = 0);
