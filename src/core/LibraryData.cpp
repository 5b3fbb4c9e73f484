/*
 * Parses and writes record ids, compares library records, maps quote origins to and from their
 * texts, and trims text by Unicode white space. Record equality compares texts through sameText,
 * so two texts that differ only in composed versus decomposed form count as equal, and compares
 * optional fields through sameOptional. LibraryData equality compares priceCatalogChecks entry by
 * entry, looking up each key of one side in the other. trimmedText treats surrogate pairs as whole
 * code points, and providerKey builds its keys from that trimmed text.
 */
#include "core/LibraryData.h"

#include "core/TextKit.h"

#include <array>

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Two empty optionals are equal, one empty and one set are not, and two set ones compare their
// values.
template <typename T>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || *a == *b;
}

} // namespace

std::optional<QUuid> Uuids::parse(QStringView text)
{
    // Exactly 36 characters, with dashes at 8, 13, 18 and 23 and hex digits everywhere else;
    // braced or undashed forms are refused before QUuid::fromString sees them.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHex(text[i]))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

std::optional<QUuid> Uuids::parse(std::string_view utf8)
{
    // Each byte's value as a hexadecimal digit, or 16 for any other byte.
    static constexpr auto digits = [] {
        std::array<quint8, 256> table{};
        table.fill(16);
        for (int c = 0; c < 10; ++c)
            table['0' + c] = quint8(c);
        for (int c = 0; c < 6; ++c)
            table['a' + c] = table['A' + c] = quint8(10 + c);
        return table;
    }();
    if (utf8.size() != 36 || utf8[8] != '-' || utf8[13] != '-' || utf8[18] != '-' || utf8[23] != '-')
        return std::nullopt;
    // Where each byte's two digits start in the text, stepping over the dashes: byte 4 starts at
    // 9, just after the dash at 8.
    static constexpr quint8 pairAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    quint8 bytes[16];
    // Every valid digit is 0 to 15, so bit 16 ends up in bad only if some character was not a hex
    // digit. One check after the loop replaces a test per character.
    unsigned bad = 0;
    for (int i = 0; i < 16; ++i) {
        const quint8 high = digits[quint8(utf8[pairAt[i]])];
        const quint8 low = digits[quint8(utf8[pairAt[i] + 1])];
        bad |= high | low;
        // The bytes made from a bad digit are thrown away by the check below.
        bytes[i] = quint8(high << 4 | (low & 0xF));
    }
    if (bad & 16)
        return std::nullopt;
    // The bytes are in text order, the big-endian layout fromRfc4122 reads.
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes), 16));
}

QString Uuids::text(const QUuid& id)
{
    // Written upper-case and without braces.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QUuid Uuids::create()
{
    return QUuid::createUuid();
}

bool sameText(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Normalizes only when the plain texts differ.
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool sameTexts(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a[i], b[i]))
            return false;
    }
    return true;
}

std::optional<WebAddress> WebAddress::parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.isEmpty())
        return std::nullopt;
    // Keeps the text as given, not the QUrl's own rewriting of it.
    return WebAddress{text};
}

WebAddress WebAddress::fromUrl(const QUrl& url)
{
    // Stores the fully encoded form of the address.
    return WebAddress{url.toString(QUrl::FullyEncoded)};
}

QString quoteOriginText(QuoteOrigin origin)
{
    switch (origin) {
    case QuoteOrigin::manual:
        return QStringLiteral("manual");
    case QuoteOrigin::catalog:
        return QStringLiteral("catalog");
    case QuoteOrigin::reference:
        return QStringLiteral("reference");
    }
    // Reached only for a value outside the enum's named ones.
    return {};
}

std::optional<QuoteOrigin> quoteOriginFromText(QStringView text)
{
    if (text == u"manual")
        return QuoteOrigin::manual;
    if (text == u"catalog")
        return QuoteOrigin::catalog;
    if (text == u"reference")
        return QuoteOrigin::reference;
    return std::nullopt;
}

bool operator==(const OwnedDomain& a, const OwnedDomain& b)
{
    return a.id == b.id && sameText(a.name, b.name) && sameText(a.provider, b.provider)
        && sameOptional(a.expiry, b.expiry) && sameOptional(a.annualCost, b.annualCost)
        && sameText(a.currency, b.currency) && a.autoRenew == b.autoRenew && sameText(a.notes, b.notes)
        && sameTexts(a.nameservers, b.nameservers)
        && sameOptional(a.expiryBeforeRegistryUpdate, b.expiryBeforeRegistryUpdate);
}

bool operator==(const Payment& a, const Payment& b)
{
    return a.id == b.id && a.domainID == b.domainID && sameText(a.domainName, b.domainName)
        && sameText(a.provider, b.provider) && a.amount == b.amount && sameText(a.currency, b.currency)
        && a.paidAt == b.paidAt && sameOptional(a.previousExpiry, b.previousExpiry)
        && a.newExpiry == b.newExpiry && sameText(a.notes, b.notes)
        && a.coveredYearsOverride == b.coveredYearsOverride;
}

bool operator==(const WishItem& a, const WishItem& b)
{
    return a.id == b.id && sameText(a.name, b.name) && sameText(a.notes, b.notes) && a.createdAt == b.createdAt;
}

bool operator==(const PriceQuote& a, const PriceQuote& b)
{
    return a.id == b.id && sameText(a.provider, b.provider) && sameText(a.tld, b.tld)
        && sameText(a.currency, b.currency) && a.registration == b.registration && a.renewal == b.renewal
        && a.observedAt == b.observedAt && sameOptional(a.sourceURL, b.sourceURL) && a.origin == b.origin
        && a.pageReadWithAI == b.pageReadWithAI;
}

QString ProviderAccess::id() const
{
    return providerKey(provider);
}

bool operator==(const ProviderAccess& a, const ProviderAccess& b)
{
    return sameText(a.provider, b.provider) && sameText(a.accountLabel, b.accountLabel)
        && sameOptional(a.portalURL, b.portalURL);
}

bool operator==(const LibraryData& a, const LibraryData& b)
{
    if (a.version != b.version || a.domains != b.domains || a.payments != b.payments || a.wishes != b.wishes
        || a.quotes != b.quotes || !sameOptional(a.providerAccess, b.providerAccess))
        return false;
    if (a.priceCatalogChecks.has_value() != b.priceCatalogChecks.has_value())
        return false;
    if (!a.priceCatalogChecks)
        return true;
    const auto& x = *a.priceCatalogChecks;
    const auto& y = *b.priceCatalogChecks;
    // With equal sizes, finding every key of x in y with an equal value means both maps hold the
    // same entries.
    if (x.size() != y.size())
        return false;
    for (auto it = x.cbegin(); it != x.cend(); ++it) {
        auto other = y.constFind(it.key());
        if (other == y.cend() || *other != it.value())
            return false;
    }
    return true;
}

bool isWhiteSpaceOrLineBreak(char32_t c)
{
    // Tab through carriage return and 0x85 are control characters, not separators by category, so
    // they are listed here.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const auto cat = QChar::category(c);
    return cat == QChar::Separator_Space || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
}

QString trimmedText(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto codePointAt = [&](qsizetype i) -> std::pair<char32_t, int> {
        const QChar c = text[i];
        // Only a high surrogate followed by a low one forms a pair; a lone surrogate counts as one
        // code point that is not white space, so trimming stops there.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
        return {c.unicode(), 1};
    };
    while (start < end) {
        auto [cp, len] = codePointAt(start);
        if (!isWhiteSpaceOrLineBreak(cp))
            break;
        start += len;
    }
    while (end > start) {
        qsizetype i = end - 1;
        // Steps back over a whole pair, but never to a high surrogate before start, which the
        // front loop has already passed.
        if (text[i].isLowSurrogate() && i > start && text[i - 1].isHighSurrogate())
            --i;
        auto [cp, len] = codePointAt(i);
        if (!isWhiteSpaceOrLineBreak(cp))
            break;
        end = i;
        (void)len;
    }
    return text.mid(start, end - start);
}

// Trims and lower-cases, so " Example Host " and "example host" share one key.
QString providerKey(const QString& name)
{
    // Composed form: keys of canonically equivalent names must match, as their texts do.
    return TextKit::composed(trimmedText(name).toLower());
}
