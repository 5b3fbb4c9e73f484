#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"
#include "market/sources/MarketExtractedOffer.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// The quote editor's form as plain texts: it checks itself, builds the manual quote, and remembers what
// the last offer reading wrote into it, so that a reading can tell the user's values from its own.
struct ManualPriceDraft {
    // What a reading wrote, exactly as written, and whether the on-device model chose its prices.
    struct ImportedFields {
        QString provider;
        QString registration;
        QString renewal;
        QString currency;
        bool usedAI = false;

        friend bool operator==(const ImportedFields&, const ImportedFields&) = default;
    };

    // A field the draft refuses; the field also names where keyboard focus goes.
    class InputError : public std::exception {
    public:
        enum Field { provider, registration, renewal, source };

        explicit InputError(Field field);
        Field field() const { return m_field; }
        // "Informe o nome do provedor." and the others: the sentence under the form.
        QString message() const;
        const char* what() const noexcept override { return m_utf8.constData(); }

    private:
        Field m_field;
        QByteArray m_utf8;
    };

    QString provider;
    QString registration;
    QString renewal;
    bool sameRenewal = false;
    QString currency = QStringLiteral("BRL");
    QString source;
    std::optional<ImportedFields> imported;

    friend bool operator==(const ManualPriceDraft&, const ManualPriceDraft&) = default;

    // Whether a reading may overwrite the draft without asking: it holds only its first values, or only
    // what the last reading wrote, and the renewal is not tied to the first year.
    bool canAutofill() const;
    // A new link text: the values of the previous reading that the user left alone go with it.
    void changeSource(const QString& text);
    // Writes an offer into the fields and remembers it.
    void fill(const MarketExtractedOffer& offer);
    // The manual quote for the extension, observed `now`; throws InputError at the first refused field
    // (provider, first year, renewal, link).
    PriceQuote quote(const QString& tld, Instant now = Clock::now()) const;

    // At most 8 known provider names, ascending, that contain the typed text and are not exactly it:
    // the catalogs, the built-in references, then the library's quotes and domains.
    static QStringList completions(const QString& typed, const LibraryData& library);
    // "BRL", "USD", "EUR", "GBP", then the other common codes in ascending order; a code the list lacks
    // (read from a page) is kept in it so that it stays the one shown.
    static QStringList currencyCodes(const QString& current = {});
    // "R$ (BRL)" for BRL, the code itself for every other.
    static QString currencyLabel(const QString& code);
};
