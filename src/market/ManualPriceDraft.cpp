/*
 * Implements the quote editor's draft: turning its texts into a manual PriceQuote, tracking what
 * the last page reading wrote, and offering provider completions and currency choices. fill writes
 * a reading into the fields and records the same values in imported; canAutofill and changeSource
 * compare the current fields with imported to tell the user's edits from the reading's. quote
 * checks fields in form order and uses imported only to decide whether the quote is marked as read
 * with the model.
 */
#include "market/ManualPriceDraft.h"

#include "core/FinanceFormat.h"
#include "core/MarketCatalog.h"
#include "core/MarketReference.h"
#include "core/TextKit.h"
#include "entry/CurrencyChoices.h"
#include "market/sources/OfferPageReader.h"

#include <algorithm>

namespace {

const QString brl = QStringLiteral("BRL");

// The imported text stands for this amount: it is not empty, it parses, and the values are equal.
bool sameAmount(const QString& importedText, const Decimal& amount)
{
    if (importedText.isEmpty())
        return false;
    const std::optional<Decimal> imported = FinanceFormat::parseAmount(importedText);
    return imported && *imported == amount;
}

} // namespace

// m_field is declared before m_utf8, so message() already sees the field here; the UTF-8 copy
// lives in the exception so what() can return a pointer that stays valid as long as it does.
ManualPriceDraft::InputError::InputError(Field field) : m_field(field), m_utf8(message().toUtf8()) {}

QString ManualPriceDraft::InputError::message() const
{
    switch (m_field) {
    case provider:
        return QStringLiteral("Informe o nome do provedor.");
    case registration:
        return QStringLiteral("Informe o preço do primeiro ano, por exemplo 39,90.");
    case renewal:
        return QStringLiteral(
            "Informe a renovação anual ou confirme que ela tem o mesmo valor do primeiro ano.");
    case source:
        return QStringLiteral("Informe um endereço válido para a página da oferta.");
    }
    // Reached only for a value outside the enum, giving an empty sentence.
    return {};
}

bool ManualPriceDraft::canAutofill() const
{
    // A renewal tied to the first year is a user choice that fill would undo, since fill clears
    // sameRenewal.
    if (sameRenewal)
        return false;
    // After a reading, autofill is allowed only while all four fields still equal what it wrote;
    // with no reading, only while the draft is blank with the BRL default.
    if (imported)
        return provider == imported->provider && registration == imported->registration &&
               renewal == imported->renewal && currency == imported->currency;
    return provider.isEmpty() && registration.isEmpty() && renewal.isEmpty() && currency == brl;
}

void ManualPriceDraft::changeSource(const QString& text)
{
    // Only a link that differs after trimming counts as new, so adding a space keeps the reading.
    // Each field still equal to the reading's value is cleared; the currency goes back to BRL only
    // once both prices are empty, so a price the user typed keeps its currency.
    if (trimmedText(source) != trimmedText(text) && imported) {
        if (provider == imported->provider)
            provider.clear();
        if (registration == imported->registration)
            registration.clear();
        if (renewal == imported->renewal)
            renewal.clear();
        if (currency == imported->currency && registration.isEmpty() && renewal.isEmpty())
            currency = brl;
        sameRenewal = false;
        imported.reset();
    }
    // The text is stored as typed, untrimmed, even when it counts as the same link.
    source = text;
}

void ManualPriceDraft::fill(const MarketExtractedOffer& offer)
{
    provider = offer.provider.value_or(QString());
    // Without a currency both prices are cleared and the draft's current currency is kept.
    if (offer.currency) {
        currency = *offer.currency;
        registration = offer.registration ? FinanceFormat::amountText(*offer.registration) : QString();
        renewal = offer.renewal ? FinanceFormat::amountText(*offer.renewal) : QString();
    } else {
        // Prices without a currency are not worth keeping.
        registration.clear();
        renewal.clear();
    }
    sameRenewal = false;
    // imported records the fields after the write, so canAutofill holds right after a fill.
    imported = ImportedFields{provider, registration, renewal, currency, offer.usedAI};
}

PriceQuote ManualPriceDraft::quote(const QString& tld, Instant now) const
{
    const QString name = trimmedText(provider);
    if (name.isEmpty())
        throw InputError(InputError::provider);
    const std::optional<Decimal> first = FinanceFormat::parseAmount(registration);
    if (!first)
        throw InputError(InputError::registration);
    // With sameRenewal the renewal text is ignored and the renewal equals the first year's price.
    std::optional<Decimal> next = first;
    if (!sameRenewal) {
        next = FinanceFormat::parseAmount(renewal);
        if (!next)
            throw InputError(InputError::renewal);
    }
    const QString link = trimmedText(source);
    std::optional<WebAddress> address;
    // An empty link leaves sourceURL unset; a non-empty one must parse or the draft is refused.
    if (!link.isEmpty()) {
        address = OfferPageReader::sourceURL(link);
        if (!address)
            throw InputError(InputError::source);
    }

    PriceQuote quote;
    quote.id = Uuids::create();
    quote.provider = name;
    quote.tld = tld;
    quote.currency = currency;
    quote.registration = *first;
    quote.renewal = *next;
    quote.observedAt = now;
    quote.sourceURL = address;
    quote.origin = QuoteOrigin::manual;
    // Only a price the model read and the user kept marks the quote; never false.
    if (imported && imported->usedAI && currency == imported->currency &&
        (sameAmount(imported->registration, *first) ||
         (!sameRenewal && sameAmount(imported->renewal, *next))))
        quote.pageReadWithAI = true;
    return quote;
}

QStringList ManualPriceDraft::completions(const QString& typed, const LibraryData& library)
{
    const QString text = trimmedText(typed);
    if (text.isEmpty())
        return {};
    // Names are appended catalogs first, then references, quotes and domains; removeDuplicates
    // keeps the first of each.
    QStringList names;
    for (MarketCatalog source : MarketCatalogs::allCases())
        names.append(MarketCatalogs::displayName(source));
    for (const PriceQuote& quote : MarketData::references())
        names.append(quote.provider);
    for (const PriceQuote& quote : library.quotes)
        names.append(quote.provider);
    for (const OwnedDomain& domain : library.domains)
        names.append(domain.provider);
    names.removeDuplicates();
    // The exact text is dropped, and a match is a case-insensitive substring, e.g. "reg" keeps a
    // name containing "Reg".
    names.removeIf(
        [&](const QString& name) { return name == text || !TextKit::containsIgnoringCase(name, text); });
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return TextKit::compareScalars(a, b) < 0; });
    // mid returns fewer than 8 when fewer names match.
    return names.mid(0, 8);
}

QStringList ManualPriceDraft::currencyCodes(const QString& current)
{
    return CurrencyChoices::choices(
        {brl, QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")}, current);
}

QString ManualPriceDraft::currencyLabel(const QString& code)
{
    return code == brl ? QStringLiteral("R$ (BRL)") : code;
}
