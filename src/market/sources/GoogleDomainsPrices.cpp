/*
 * Reads the cloud domains pricing page with libxml2's forgiving HTML parser and XPath. readTable
 * checks that the billing sentence is present, finds the single table with a USD header cell,
 * takes its two headings and picks the price column, keeping raw row texts. When the price heading
 * is not the exact expected text but passes unqualifiedUSDHeader, the table is flagged for
 * confirmation; decode asks the caller's confirm callback before quotes turns rows into sorted
 * quotes for the requested extensions. Every row is validated, and any doubt becomes
 * MarketCatalogError::format.
 */
#include "market/sources/GoogleDomainsPrices.h"

#include "core/MarketCatalog.h"
#include "core/MarketData.h"
#include "core/MarketReference.h"
#include "market/sources/MarketCatalogError.h"
#include "market/sources/MarketCatalogReaders.h"

#include <QMap>
#include <QRegularExpression>
#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <memory>
#include <mutex>

namespace GoogleDomainsPrices {

namespace {

// The exact heading texts accepted without confirmation, compared after whitespace is collapsed.
const QString extensionHeadingText = QStringLiteral("Domain ending or TLD");
const QString priceHeadingText = QStringLiteral("Yearly price per unit (USD)");
// Compared against a paragraph's collapsed text, so line breaks or doubled spaces inside the
// page's paragraph still match.
constexpr const char* billingSentence =
    "bills you the yearly amount for the domain in the first month following a domain registration, renewal";

// Deleters that let unique_ptr release each libxml2 object on every path, including the throws.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using XPathResult = std::unique_ptr<xmlXPathObject, ObjectFree>;

// A variadic no-op that replaces libxml2's default printing of generic errors.
void ignoreParserMessage(void*, const char*, ...) {}

// The nodes an XPath expression selects from `node`, in document order.
QList<xmlNode*> select(xmlXPathContext* context, xmlNode* node, const char* expression)
{
    // The context is shared by every call, so its node is reset each time; relative expressions
    // such as "./td" then start at `node`.
    context->node = node;
    const XPathResult result(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context));
    // A null result means the expression could not be evaluated.
    if (!result)
        throw CatalogReadError(CatalogReadError::Kind::decoding);
    QList<xmlNode*> nodes;
    // A result that is not a node set, or an empty one, gives an empty list.
    if (result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.append(result->nodesetval->nodeTab[i]);
    }
    return nodes;
}

// The node's string value with every run of white space made one blank, trimmed.
QString text(xmlNode* node)
{
    // libxml2 allocates the string; it is copied into a QString before being freed. Example: a
    // cell holding "  .com\n " gives ".com".
    xmlChar* value = xmlXPathCastNodeToString(node);
    const QString raw = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return MarketCatalogs::whitespaceTokens(raw).join(u' ');
}

} // namespace

const QUrl& source()
{
    static const QUrl url(QStringLiteral("https://cloud.google.com/domains/pricing?hl=en"));
    return url;
}

Table readTable(const QByteArray& body)
{
    static std::once_flag ready;
    // libxml2 initialisation runs once per process, whichever thread reads first.
    std::call_once(ready, [] { xmlInitParser(); });
    // The parser's complaints about a page are no news: what matters is whether the table is there.
    // Error handlers are per thread.
    xmlSetGenericErrorFunc(nullptr, ignoreParserMessage);
    // The structured handler is silenced as well, so neither error path prints.
    xmlSetStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr) {});

    // Forgiving HTML, never the network, entities left as they are.
    const std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(body.constData(), int(body.size()), nullptr, nullptr,
                       HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    if (!doc)
        throw CatalogReadError(CatalogReadError::Kind::decoding);
    const std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc.get()));
    if (!context)
        throw CatalogReadError(CatalogReadError::Kind::decoding);
    // The document node itself is the root for the absolute "//" searches.
    xmlNode* root = reinterpret_cast<xmlNode*>(doc.get());

    // XPath only narrows the candidates; the full sentence is then checked on collapsed text. No
    // matching paragraph means the page is not the one expected.
    const QList<xmlNode*> paragraphs = select(context.get(), root, "//p[contains(., 'yearly amount')]");
    if (std::none_of(paragraphs.cbegin(), paragraphs.cend(),
                     [](xmlNode* p) { return text(p).contains(QLatin1String(billingSentence)); }))
        throw MarketCatalogError::format();

    // Exactly one table may carry a USD header cell; none or several both fail.
    const QList<xmlNode*> tables = select(context.get(), root, "//table[.//th[contains(., 'USD')]]");
    if (tables.size() != 1)
        throw MarketCatalogError::format();
    xmlNode* table = tables.first();

    QStringList headings;
    // Only header cells of the table's own rows, directly or under thead or tbody, are taken; the
    // child steps keep cells of nested tables out.
    for (xmlNode* cell : select(context.get(), table, "./tr/th | ./thead/tr/th | ./tbody/tr/th"))
        headings.append(text(cell));
    // Two headings, one of them the exact extension heading, neither empty nor longer than 120
    // UTF-8 bytes.
    if (headings.size() != 2 || !headings.contains(extensionHeadingText) ||
        std::any_of(headings.cbegin(), headings.cend(),
                    [](const QString& h) { return h.isEmpty() || h.toUtf8().size() > 120; }))
        throw MarketCatalogError::format();

    Table out;
    // An exact price heading in either column decides without confirmation. Otherwise exactly one
    // heading must pass the loose test. Example: "Domain ending or TLD" and "Price in USD per
    // year": the first names no USD, the second passes, so priceColumn is 1 and needsConfirmation
    // is set.
    if (headings.at(0) == priceHeadingText) {
        out.priceColumn = 0;
    } else if (headings.at(1) == priceHeadingText) {
        out.priceColumn = 1;
    } else {
        const bool first = unqualifiedUSDHeader(headings.at(0));
        const bool second = unqualifiedUSDHeader(headings.at(1));
        // Both passing or neither passing leaves the price column ambiguous.
        if (first == second)
            throw MarketCatalogError::format();
        out.priceColumn = first ? 0 : 1;
        out.needsConfirmation = true;
    }
    out.priceHeading = headings.at(out.priceColumn);
    // With two columns the extension is always the other one.
    out.extensionHeading = headings.at(1 - out.priceColumn);

    // Rows with at least one data cell; header-only rows are skipped. Cell counts are only checked
    // later, in quotes.
    for (xmlNode* row : select(context.get(), table, "./tr[td] | ./tbody/tr[td]")) {
        QStringList cells;
        for (xmlNode* cell : select(context.get(), row, "./td"))
            cells.append(text(cell));
        out.rows.append(cells);
    }
    return out;
}

QList<PriceQuote> quotes(const Table& table, const QSet<QString>& tlds, Instant at, bool readWithModel)
{
    // The whole cell must read "$N / 1 year" with at most two decimals. Example: "$12 / 1 year"
    // captures "12", "$12.50 / 1 year" captures "12.50", while "$12.345 / 1 year" does not match.
    static const QRegularExpression annualPrice(
        QRegularExpression::anchoredPattern(QStringLiteral("\\$([0-9]+(?:\\.[0-9]{1,2})?) / 1 year")));
    // The map's key order gives the ascending output and collapses duplicate extensions.
    QMap<QString, Decimal> found; // ascending by extension
    bool anyPrice = false;
    for (const QStringList& cells : table.rows) {
        // Any data row without exactly two cells means the table changed shape.
        if (cells.size() != 2)
            throw MarketCatalogError::format();
        const QString& extensionCell = cells.at(1 - table.priceColumn);
        const auto tld = MarketData::tld(extensionCell);
        // The lowercased cell must be exactly a dot plus the extension MarketData::tld derives
        // from it, so any extra text in the cell fails.
        if (!extensionCell.startsWith(u'.') || !tld || extensionCell.toLower() != u'.' + *tld)
            throw MarketCatalogError::format();

        std::optional<Decimal> price;
        if (const auto match = annualPrice.match(cells.at(table.priceColumn)); match.hasMatch()) {
            price = MarketData::catalogAmount(match.captured(1));
            // Zero, negative or unconvertible amounts count as no price.
            if (price && !(*price > Decimal(0)))
                price.reset();
        }
        // A row without a readable price is tolerated only when its extension was not requested.
        if (!price) {
            if (tlds.contains(*tld))
                throw MarketCatalogError::format();
            continue;
        }
        // Set by any priced row, requested or not, so a table without a single price fails even
        // when no requested extension is in it.
        anyPrice = true;
        if (!tlds.contains(*tld))
            continue;
        // A repeated extension must carry the same price; an equal repeat is harmless.
        if (const auto taken = found.constFind(*tld); taken != found.cend() && !(*taken == *price))
            throw MarketCatalogError::format();
        found.insert(*tld, *price);
    }
    if (!anyPrice)
        throw MarketCatalogError::format();

    QList<PriceQuote> out;
    // Requested extensions missing from the table simply give no quote. The same yearly amount
    // fills both amount arguments.
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        PriceQuote quote =
            MarketCatalogs::catalogQuote(MarketCatalogs::displayName(MarketCatalog::googleCloud), it.key(),
                                         QStringLiteral("USD"), it.value(), it.value(), at, source());
        if (readWithModel)
            quote.pageReadWithAI = true;
        out.append(quote);
    }
    return out;
}

bool unqualifiedUSDHeader(const QString& heading)
{
    static const QSet<QString> vocabulary = {QStringLiteral("usd"),     QStringLiteral("us"),
                                             QStringLiteral("dollars"), QStringLiteral("in"),
                                             QStringLiteral("per"),     QStringLiteral("one"),
                                             QStringLiteral("year"),    QStringLiteral("yearly"),
                                             QStringLiteral("annual"),  QStringLiteral("annually"),
                                             QStringLiteral("annum"),   QStringLiteral("standard"),
                                             QStringLiteral("regular"), QStringLiteral("retail"),
                                             QStringLiteral("domain"),  QStringLiteral("name"),
                                             QStringLiteral("unit"),    QStringLiteral("price"),
                                             QStringLiteral("prices"),  QStringLiteral("cost"),
                                             QStringLiteral("costs"),   QStringLiteral("rate"),
                                             QStringLiteral("rates"),   QStringLiteral("of"),
                                             QStringLiteral("each"),    QStringLiteral("the"),
                                             QStringLiteral("for"),     QStringLiteral("registration"),
                                             QStringLiteral("renewal"), QStringLiteral("and"),
                                             QStringLiteral("1")};
    static const QSet<QString> priceWords = {QStringLiteral("price"), QStringLiteral("prices"),
                                             QStringLiteral("cost"),  QStringLiteral("costs"),
                                             QStringLiteral("rate"),  QStringLiteral("rates")};
    // The lowercased heading is split on every character that is neither letter nor digit.
    // Example: "Price (USD) / year" gives {"price", "usd", "year"}, which passes; "Transfer price
    // USD" fails on "transfer"; "Registration price USD" fails because renewal is not named with
    // it.
    QSet<QString> words;
    QString word;
    for (const char32_t c : heading.toLower().toUcs4()) {
        if (QChar::isLetter(c) || QChar::isDigit(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            words.insert(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.insert(word);
    const bool registration = words.contains(QStringLiteral("registration"));
    const bool renewal = words.contains(QStringLiteral("renewal"));
    // Needs "usd", at least one price word, registration and renewal both named or both absent,
    // and no word outside the vocabulary.
    return words.contains(QStringLiteral("usd")) && words.intersects(priceWords) && registration == renewal &&
           std::all_of(words.cbegin(), words.cend(), [](const QString& w) { return vocabulary.contains(w); });
}

QList<PriceQuote> decode(const QByteArray& body, const QSet<QString>& tlds, Instant at,
                         const std::function<bool(const QString&, const QString&)>& confirm)
{
    const Table table = readTable(body);
    // A table needing confirmation fails without a callback or when the callback refuses;
    // confirmed quotes are then marked as model-read.
    if (table.needsConfirmation && !(confirm && confirm(table.extensionHeading, table.priceHeading)))
        throw MarketCatalogError::format();
    return quotes(table, tlds, at, table.needsConfirmation);
}

} // namespace GoogleDomainsPrices
