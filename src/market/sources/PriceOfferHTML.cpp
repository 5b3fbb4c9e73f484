// The decoder of offer pages: bytes to text, text to a parsed tree, the tree to numbered fragments.

#include "core/MarketData.h"
#include "core/TextKit.h"
#include "market/sources/PriceOfferPage.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <memory>
#include <mutex>
#include <unicode/ucnv.h>

namespace PriceOfferPage {

namespace {

// A body larger than this fails as oversized before any decoding.
constexpr qsizetype maxBodyBytes = 4'000'000;
// When the body is not valid UTF-8, only this many leading bytes are searched for a charset name.
constexpr qsizetype sniffBytes = 8192;
// A page that yields more distinct fragments than this fails as noOffer; it is not cut short.
constexpr int maxFragments = 20;
// Measured in UTF-8 bytes of the joined fragment. A larger fragment is dropped without an error.
constexpr qsizetype maxFragmentBytes = 1200;
// A paragraph, list item, definition or leaf div whose text is longer than this is skipped.
constexpr qsizetype maxParagraphBytes = 680;
// A section note longer than this is not attached to the section's paragraphs.
constexpr qsizetype maxNoteBytes = 320;
// Counted in user-perceived characters; a longer sentence before a table is not used as context.
constexpr qsizetype maxContextCharacters = 320;
// At most this many p, small or span elements before a table are examined for context.
constexpr int contextElements = 32;
// Of the sentences judged to be about pricing, only the last this many (the nearest to the table)
// are kept.
constexpr int contextSentences = 2;

[[noreturn]] void fail(PriceOfferPageError::Kind kind)
{
    // Every rejection in decode leaves through this throw; nothing returns a partial result.
    throw PriceOfferPageError(kind);
}

// ---- Character set ----

// Single-byte text through ICU; an unmappable byte fails the whole conversion.
std::optional<QString> convertSingleByte(const QByteArray& bytes, const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    // The converter is closed by the unique_ptr on every return path.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(name, &status), &ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    // The STOP callback makes an unmappable byte set an error status instead of writing a
    // substitute character.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // A single-byte charset gives at most one UTF-16 unit per byte, so bytes.size() units are
    // enough room.
    QString text(bytes.size(), Qt::Uninitialized);
    const int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                      bytes.constData(), int32_t(bytes.size()), &status);
    // Any failure status, including a buffer that was too small, or a length beyond the buffer,
    // refuses the conversion.
    if (U_FAILURE(status) || length > text.size())
        return std::nullopt;
    // Cuts the buffer down to the units actually written.
    text.truncate(length);
    return text;
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless decoding with the error flag: any invalid UTF-8 sequence makes hasError true, and
    // the whole body is refused as UTF-8.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodedHTML(const QByteArray& bytes, const std::optional<QString>& encodingName)
{
    // Only the two single-byte names are honoured from the declared encoding. For example, a body
    // declared "ISO-8859-1" is converted byte by byte even if it is also valid UTF-8. Any other
    // name, such as "utf-8", falls through to the UTF-8 check.
    if (encodingName) {
        const QString name = encodingName->toLower();
        if (name == u"iso-8859-1")
            return convertSingleByte(bytes, "ISO-8859-1");
        if (name == u"windows-1252")
            return convertSingleByte(bytes, "windows-1252");
    }
    if (auto text = strictUtf8(bytes))
        return text;
    // Invalid bytes become replacement characters here, but an ASCII charset name in the prefix
    // still reads correctly, so a body of Latin-1 bytes that says "charset=iso-8859-1" is
    // converted as Latin-1.
    const QString sniffed = QString::fromUtf8(bytes.left(sniffBytes)).toLower();
    if (sniffed.contains(u"iso-8859-1"))
        return convertSingleByte(bytes, "ISO-8859-1");
    if (sniffed.contains(u"windows-1252"))
        return convertSingleByte(bytes, "windows-1252");
    // A body that is not UTF-8 and does not name either single-byte charset is reported as
    // unsupported by decode.
    return std::nullopt;
}

// ---- Patterns ----

const TextKit::Pattern& pricePattern()
{
    // A currency symbol or one of six codes followed by a digit, or a number followed by one of
    // them. "R$ 40" and "40,00 BRL" match; a bare "40" does not.
    static const TextKit::Pattern p(QStringLiteral(
        "(?i)(?:[\\p{Sc}]|\\b(?:USD|BRL|EUR|GBP|CAD|AUD)\\b)\\s*[0-9]|[0-9][0-9.,]*\\s*(?:[\\p{Sc}]|"
        "\\b(?:USD|BRL|EUR|GBP|CAD|AUD)\\b)"));
    return p;
}

const TextKit::Pattern& currencyCodePattern()
{
    // Unlike pricePattern, this pattern is case-sensitive, so "usd" does not name a currency here.
    static const TextKit::Pattern p(QStringLiteral("\\b(USD|BRL|EUR|GBP|CAD|AUD)\\b"));
    return p;
}

const TextKit::Pattern& bareNumberPattern()
{
    // Used to match a whole cell, such as "12.99" or "1.234,56". Signs and spaces make a cell
    // fail.
    static const TextKit::Pattern p(QStringLiteral("[0-9]+(?:[.,][0-9]+)*"));
    return p;
}

const TextKit::Pattern& domainEndingPattern()
{
    // A dot and at least two letters, with no letter or digit just before the dot. "see .com.br"
    // matches; "example.com" does not, because its dot follows a letter. It finds other extensions
    // named in a text.
    static const TextKit::Pattern p(QStringLiteral("(?i)(?<![a-z0-9])\\.[a-z]{2,}(?:\\.[a-z]{2,})*\\b"));
    return p;
}

const TextKit::Pattern& extensionHeadingPattern()
{
    // The first heading that matches marks the extension column of a table.
    static const TextKit::Pattern p(
        QStringLiteral("(?i)\\b(extension|extensão|tld|ending|domínio|domain)\\b"));
    return p;
}

const TextKit::Pattern& conditionHeadingPattern()
{
    // Every heading that matches marks a condition column. Its cells are attached to the row's
    // prices instead of being read as prices.
    static const TextKit::Pattern p(QStringLiteral(
        "(?i)\\b(term|conditions?|restriç(?:ão|ões)|condições|prazo|notas?|eligibility|tiers?)\\b"));
    return p;
}

const TextKit::Pattern& conditionNotePattern()
{
    // Words that make a short, price-free text in a section count as a condition note.
    static const TextKit::Pattern p(QStringLiteral(
        "(?i)\\b(?:minimum|mínimo|mínima|commitment|contrato|cupom|coupon|restrições|conditions?)\\b"));
    return p;
}

const TextKit::Pattern& pricingSentencePattern()
{
    // A pricing word followed within 90 characters by a currency or yearly word. For example,
    // "Prices are per year" matches.
    static const TextKit::Pattern p(QStringLiteral(
        "(?i)\\b(?:prices?|valores|preços|tarifas|rates)\\b.{0,90}\\b(?:USD|BRL|EUR|GBP|CAD|AUD|"
        "dollars|reais|ano|anuais|anual|annual|year|yearly)\\b"));
    return p;
}

const TextKit::Pattern& headPattern()
{
    // The tag must be followed by white space or ">", so `<head lang="pt">` matches and `<header>`
    // does not.
    static const TextKit::Pattern p(QStringLiteral("(?i)<head(?:\\s[^>]*)?>"));
    return p;
}

const TextKit::Pattern& groupOpenPattern()
{
    // The lookahead needs white space or ">" after the name, so `<sectionx>` is left alone. Only
    // the tag name is consumed, so the attributes stay in place.
    static const TextKit::Pattern p(
        QStringLiteral("(?i)<(article|section|main|header|nav|footer|template|svg)(?=[\\s>])"));
    return p;
}

const TextKit::Pattern& groupClosePattern()
{
    static const TextKit::Pattern p(
        QStringLiteral("(?i)</(article|section|main|header|nav|footer|template|svg)\\s*>"));
    return p;
}

const TextKit::Pattern& internalSubsetPattern()
{
    // A DOCTYPE with an internal subset, which could declare entities, makes the page unsupported.
    static const TextKit::Pattern p(QStringLiteral("(?i)<!DOCTYPE[^>]*\\["));
    return p;
}

bool occurs(const TextKit::Pattern& pattern, const QString& text)
{
    return pattern.firstMatch(text).hasMatch();
}

bool hasDomainEnding(const QString& text)
{
    return occurs(domainEndingPattern(), text);
}

qsizetype utf8Size(const QString& text)
{
    qsizetype size = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // For example, "$" counts 1, "é" 2 and "€" 3. Each half of a surrogate pair counts 2, so
        // an emoji counts 4.
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3; // a pair counts 4
    }
    return size;
}

// ---- The tree ----

const QStringList providerWords = {
    QStringLiteral("registrar"),    QStringLiteral("registrador"), QStringLiteral("provider"),
    QStringLiteral("provedor"),     QStringLiteral("empresa"),     QStringLiteral("company"),
    QStringLiteral("registradora"), QStringLiteral("registrars"),  QStringLiteral("registradores")};

bool isElement(const xmlNode* node, const char* name)
{
    // A null node is never an element, so callers can pass the result of a lookup directly.
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name);
}

template <typename... Names> bool isAnyElement(const xmlNode* node, Names... names)
{
    return (isElement(node, names) || ...);
}

// Elements numbered in document order by xmlXPathOrderDocElems.
ptrdiff_t documentOrder(const xmlNode* node)
{
    // xmlXPathOrderDocElems stores the negative of a running counter in each element's content
    // pointer. Negating it gives ascending order numbers. The value has this meaning only for
    // elements numbered since the last structural change.
    return -reinterpret_cast<ptrdiff_t>(node->content);
}

// A text node gives its text, an element a space, its children's texts and a space; white space runs
// then become single spaces.
QString offerText(const xmlNode* root)
{
    // A null node gives empty text, for example for a table without a caption or a page without an
    // h1.
    if (!root)
        return {};
    QByteArray collected;
    const auto take = [&](const xmlNode* node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content)
                collected += reinterpret_cast<const char*>(node->content);
        } else if (node->type == XML_ELEMENT_NODE) {
            collected += ' ';
        }
    };
    // The root itself contributes first: a text node gives its text, and an element a leading
    // space.
    take(root);
    if (root->type == XML_ELEMENT_NODE) {
        const xmlNode* node = root->children;
        while (node) {
            take(node);
            // Depth first: the walk descends into an element's children before it moves to a
            // sibling.
            if (node->type == XML_ELEMENT_NODE && node->children) {
                node = node->children;
                continue;
            }
            // Climbing back up adds a space for each element that closes, and stops at the root.
            // For example, `<td>12<b>USD</b></td>` collects " 12 USD  ", which gives "12 USD"
            // rather than "12USD".
            while (node != root) {
                if (node->type == XML_ELEMENT_NODE)
                    collected += ' ';
                if (node->next) {
                    node = node->next;
                    break;
                }
                node = node->parent;
            }
            if (node == root)
                break;
        }
        collected += ' ';
    }
    // libxml2 holds text as UTF-8; simplified merges white space runs and trims both ends.
    return QString::fromUtf8(collected).simplified();
}

QList<xmlNode*> childElements(const xmlNode* parent, const std::initializer_list<const char*>& names)
{
    QList<xmlNode*> found;
    // Only direct children are looked at, in document order. A child matches when it has any of
    // the names.
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        for (const char* name : names) {
            if (xmlStrEqual(child->name, BAD_CAST name)) {
                found.append(child);
                break;
            }
        }
    }
    return found;
}

bool hasChildElement(const xmlNode* parent, const char* name)
{
    for (const xmlNode* child = parent->children; child; child = child->next) {
        if (isElement(child, name))
            return true;
    }
    return false;
}

QString attribute(const xmlNode* node, const char* name)
{
    // The libxml2 copy is converted and freed here. A missing attribute gives an empty string.
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool spans(const xmlNode* cell)
{
    for (const char* name : {"colspan", "rowspan"}) {
        // Any colspan or rowspan value other than exactly "1" counts, so colspan="2" and even
        // colspan="" make a cell spanning.
        if (xmlHasProp(cell, BAD_CAST name) && attribute(cell, name) != u"1")
            return true;
    }
    return false;
}

bool hasSpanningCell(const xmlNode* row)
{
    for (const xmlNode* child = row->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && spans(child))
            return true;
    }
    return false;
}

// "./thead/tr | ./tbody/tr[th and not(td)] | ./tr[th and not(td)]" for the header rows, and
// "./tr[td] | ./tbody/tr[td] | ./thead/tr[td]" for the data rows, in document order.
QList<xmlNode*> rowsOf(const xmlNode* table, bool header)
{
    QList<xmlNode*> rows;
    const auto take = [&](xmlNode* row, bool inHead) {
        const bool th = hasChildElement(row, "th"), td = hasChildElement(row, "td");
        // A thead row counts as a header row even when it holds td cells; such a row also counts
        // as a data row when `header` is false.
        if (header ? (inHead || (th && !td)) : td)
            rows.append(row);
    };
    for (xmlNode* child = table->children; child; child = child->next) {
        if (isElement(child, "tr")) {
            take(child, false);
        } else if (isAnyElement(child, "thead", "tbody")) {
            for (xmlNode* row = child->children; row; row = row->next) {
                if (isElement(row, "tr"))
                    take(row, isElement(child, "thead"));
            }
        }
    }
    return rows;
}

// Whether the text has from `least` to `most` user-perceived characters; graphemes are counted only
// when the UTF-16 length leaves it open.
bool hasCharacters(const QString& text, qsizetype least, qsizetype most)
{
    // A grapheme never uses fewer than one UTF-16 unit, so fewer units than `least` already
    // settles the answer.
    if (text.size() < least)
        return false;
    // With least of 1 or less, a text that is short enough in units is short enough in graphemes
    // too. For example, 3 units with most 100 passes without counting; 150 units has to be
    // counted.
    if (least <= 1 && text.size() <= most)
        return true;
    const qsizetype count = TextKit::characterCount(text);
    return count >= least && count <= most;
}

bool hasAncestor(const xmlNode* node, const char* name)
{
    for (const xmlNode* n = node->parent; n; n = n->parent) {
        if (isElement(n, name))
            return true;
    }
    return false;
}

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};

// XPath over one document. A union is evaluated part by part and merged in document order here: libxml2
// merges unions with a duplicate check that grows with the square of the result.
class Queries {
public:
    explicit Queries(xmlDoc* doc) : m_context(xmlXPathNewContext(doc))
    {
        // A context that cannot be created is reported as an unsupported page.
        if (!m_context)
            fail(PriceOfferPageError::Kind::unsupported);
    }

    ~Queries()
    {
        for (xmlXPathCompExpr* compiled : std::as_const(m_compiled))
            xmlXPathFreeCompExpr(compiled);
    }
    Queries(const Queries&) = delete;
    Queries& operator=(const Queries&) = delete;

    // Expressions are the constants of this file, compiled once per document.
    QList<xmlNode*> select(const char* expression, xmlNode* node = nullptr) const
    {
        // The cache is keyed by the pointer, not by the text, so the same expression at another
        // address is compiled again.
        xmlXPathCompExpr*& compiled = m_compiled[expression];
        if (!compiled)
            compiled = xmlXPathCompile(BAD_CAST expression);
        if (!compiled)
            fail(PriceOfferPageError::Kind::unsupported);
        // Evaluation starts at the given node, or at the document when none is given.
        m_context->node = node ? node : reinterpret_cast<xmlNode*>(m_context->doc);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathCompiledEval(compiled, m_context.get()), &xmlXPathFreeObject);
        // A failed evaluation or a result that is not a node set makes the page unsupported.
        if (!result || result->type != XPATH_NODESET)
            fail(PriceOfferPageError::Kind::unsupported);
        QList<xmlNode*> nodes;
        // An empty node set can have no nodeset at all. The nodes belong to the document and stay
        // valid after the result is freed.
        if (result->nodesetval) {
            nodes.reserve(result->nodesetval->nodeNr);
            for (int i = 0; i < result->nodesetval->nodeNr; ++i)
                nodes.append(result->nodesetval->nodeTab[i]);
        }
        return nodes;
    }

    // Parts of a union, merged without repeats; documentOrder must be valid for every element found.
    QList<xmlNode*> selectUnion(const std::initializer_list<const char*>& parts,
                                xmlNode* node = nullptr) const
    {
        QList<xmlNode*> all;
        QSet<xmlNode*> seen;
        // A node found by two parts is kept once, at the position where it was first found, before
        // sorting.
        for (const char* part : parts) {
            for (xmlNode* found : select(part, node)) {
                if (!seen.contains(found)) {
                    seen.insert(found);
                    all.append(found);
                }
            }
        }
        // Sorting by documentOrder puts the merged list back in page order. For example, an li
        // found by "//body//li" ends up before a later p.
        std::stable_sort(all.begin(), all.end(), [](const xmlNode* a, const xmlNode* b) {
            return documentOrder(a) < documentOrder(b);
        });
        return all;
    }

    xmlNode* first(const char* expression, xmlNode* node = nullptr) const
    {
        const QList<xmlNode*> nodes = select(expression, node);
        return nodes.isEmpty() ? nullptr : nodes.first();
    }

private:
    std::unique_ptr<xmlXPathContext, ContextDeleter> m_context;
    mutable QHash<const char*, xmlXPathCompExpr*> m_compiled;
};

// Unlinks every node first and frees them after, so a node inside another one that goes is never
// touched once freed.
void detach(const QList<xmlNode*>& nodes)
{
    // Freeing a node also frees its subtree, so all the unlinking is done before any freeing.
    for (xmlNode* node : nodes)
        xmlUnlinkNode(node);
    for (xmlNode* node : nodes)
        xmlFreeNode(node);
}

// Everything one call of decode builds up.
class Reader {
public:
    // m_dotted is declared before m_extension, so it is already built when the pattern is made.
    // The pattern is case-insensitive and refuses a letter, digit, dot, underscore or hyphen on
    // either side. With tld "com", "only .com" matches, but ".com.br" and "example.com" do not.
    Reader(xmlDoc* doc, const QString& tld, const std::atomic<bool>* cancelled)
        : m_doc(doc), m_queries(doc), m_tld(tld), m_dotted(u'.' + tld),
          m_extension(QStringLiteral("(?i)(?<![a-z0-9._-])") + TextKit::Pattern::escaped(m_dotted) +
                      QStringLiteral("(?![a-z0-9._-])")),
          m_cancelled(cancelled)
    {
    }

    std::optional<QString> siteName() const
    {
        // Looks only under head. An attribute node's content is its value.
        const QList<xmlNode*> found = m_queries.select("//head/meta[@property='og:site_name']/@content");
        if (found.isEmpty())
            return std::nullopt;
        // The content can be null; it is read as empty. An empty value is still returned here and
        // is dropped later by the length check in decode.
        xmlChar* value = xmlNodeGetContent(found.first());
        const QString text =
            QString::fromUtf8(value ? reinterpret_cast<const char*>(value) : "").simplified();
        xmlFree(value);
        return text;
    }

    // The title text of the first head/title, or empty when there is none.
    QString title() const { return offerText(m_queries.first("//head/title")); }

    // "//script|//style|//iframe|//object|//noscript|//*[@hidden or @inert or @aria-hidden='true' or
    // @data-price-page-group='template' or … 'svg' or … 'nav' or … 'footer']", then every "//*[@style]" that
    // hides its element, in one walk: a removed element takes what it holds along.
    void removeNonContent()
    {
        // A non-content element is collected and its subtree is not entered, so nothing inside it
        // is collected twice.
        QList<xmlNode*> removed;
        xmlNode* node = xmlDocGetRootElement(m_doc);
        while (node) {
            if (node->type == XML_ELEMENT_NODE && isNonContent(node)) {
                removed.append(node);
            } else if (node->children) {
                node = node->children;
                continue;
            }
            // Climbs to the nearest ancestor that has a next sibling; the walk ends after the root
            // element.
            while (node && !node->next)
                node = node->parent;
            if (node)
                node = node->next;
        }
        // Once nodes are removed, the remaining elements are renumbered, and then the context
        // index, which is searched by those numbers, is built.
        detach(removed);
        xmlXPathOrderDocElems(m_doc);
        indexContextCandidates();
    }

    static bool isNonContent(const xmlNode* node)
    {
        if (isAnyElement(node, "script", "style", "iframe", "object", "noscript"))
            return true;
        // Mere presence counts: hidden="false" hides the element just as hidden does.
        if (xmlHasProp(node, BAD_CAST "hidden") || xmlHasProp(node, BAD_CAST "inert"))
            return true;
        if (xmlHasProp(node, BAD_CAST "aria-hidden") && attribute(node, "aria-hidden") == u"true")
            return true;
        // These marks come from renamedGroups; the other renamed groups (article, section, main,
        // header) are kept as content.
        if (xmlHasProp(node, BAD_CAST "data-price-page-group")) {
            const QString group = attribute(node, "data-price-page-group");
            if (group == u"template" || group == u"svg" || group == u"nav" || group == u"footer")
                return true;
        }
        if (xmlHasProp(node, BAD_CAST "style")) {
            QString style = attribute(node, "style").toLower();
            // White space is removed first, so "display: none" and "Visibility : hidden" are
            // caught as well.
            style.removeIf([](QChar c) { return c.isSpace(); });
            if (style.contains(u"display:none") || style.contains(u"visibility:hidden"))
                return true;
        }
        return false;
    }

    void readTables()
    {
        // Tables are read in document order, and a nested table is read on its own as well.
        for (xmlNode* table : m_queries.select("//table")) {
            // Cancellation is checked only between tables; a null flag means no cancellation at
            // all.
            if (m_cancelled && *m_cancelled)
                throw Cancelled{};
            readTable(table);
        }
    }

    void readParagraphs()
    {
        // The first h1 in the body is the fallback heading for text outside any headed section.
        const QString pageHeading = offerText(m_queries.first("//body//h1"));
        // A p inside a dd or li is covered by that dd or li; a div is used only when it has no
        // block children of these kinds.
        const QList<xmlNode*> nodes =
            m_queries.selectUnion({"//body//p[not(ancestor::dd or ancestor::li)]", "//body//li", "//body//dd",
                                   "//body//div[not(div or p or ul or ol or dl or table)]"});
        for (xmlNode* node : nodes) {
            const QString text = offerText(node);
            // Skipped: text that is too long, text with no price in it, and text inside a table,
            // since tables are read separately.
            if (utf8Size(text) > maxParagraphBytes || !occurs(pricePattern(), text) ||
                hasAncestor(node, "table"))
                continue;
            xmlNode* section = enclosingSection(node);
            // enclosingSection has just cached the heading node under this section.
            QString heading = section ? offerText(m_headings.value(section)) : QString();
            QString term;
            // A definition takes its term from the dt right before it, for example "Renewal" for
            // the dd "R$ 40".
            if (isElement(node, "dd")) {
                xmlNode* previous = xmlPreviousElementSibling(node);
                if (isElement(previous, "dt"))
                    term = offerText(previous);
            }
            // When the section has no heading text, the page's h1 is used instead.
            if (heading.isEmpty())
                heading = pageHeading;
            QStringList notes;
            if (section) {
                // A note identical to the paragraph itself is left out, so it is not repeated.
                for (const QString& note : sectionNotes(section)) {
                    if (note != text)
                        notes.append(note);
                }
            }
            const QString joined = (QStringList{heading, term} + notes + QStringList{text}).join(u' ');
            // The combined text must name the extension and no other ending once ours is removed.
            // With tld "com", ".com $10, .net $12" is refused because ".net" remains.
            if (!mentionsExtension(joined) || hasDomainEnding(withoutExtension(joined)))
                continue;
            // Every fragment starts with the dotted extension, so a reader of the fragment knows
            // which one it is about.
            add(QStringList{m_dotted, heading, term} + notes + QStringList{text});
        }
    }

    bool tableRowNamedExtension() const { return m_tableRowNamedExtension; }
    const QList<PricePageFragment>& fragments() const { return m_fragments; }

private:
    bool mentionsExtension(const QString& text) const { return occurs(m_extension, text); }

    QString withoutExtension(QString text) const { return text.remove(m_extension.regex()); }

    void add(const QStringList& parts)
    {
        QStringList kept;
        for (const QString& part : parts) {
            // Empty parts, such as a missing heading or caption, leave no blank lines.
            if (!part.isEmpty())
                kept.append(part);
        }
        const QString text = kept.join(u'\n');
        // An empty text, or one over maxFragmentBytes, is silently dropped.
        if (text.isEmpty() || utf8Size(text) > maxFragmentBytes)
            return;
        // An identical text is added only once, so repeated markup does not use up the limit.
        for (const PricePageFragment& fragment : m_fragments) {
            if (fragment.text == text)
                return;
        }
        // Going over the limit fails the whole page rather than keeping the first twenty.
        if (m_fragments.size() >= maxFragments)
            fail(PriceOfferPageError::Kind::noOffer);
        // The id is the fragment's position in the list.
        m_fragments.append(PricePageFragment{int(m_fragments.size()), text});
    }

    void readTable(xmlNode* table)
    {
        const QList<xmlNode*> headerRows = rowsOf(table, true);
        // A table with no header row, or with several, is skipped.
        if (headerRows.size() != 1)
            return;
        QStringList headings;
        for (const xmlNode* cell : childElements(headerRows.first(), {"th", "td"}))
            headings.append(offerText(cell));
        // Fewer than two or more than twenty-four columns, or a spanning header cell, skips the
        // table, since cells could not be matched to headings.
        if (headings.size() < 2 || headings.size() > 24 || hasSpanningCell(headerRows.first()))
            return;

        // The whole lowercased heading must equal a word, so "Registrar" counts but "Registrar
        // name" does not. Such a table compares providers and gives no fragments.
        const bool providerColumn = std::any_of(headings.begin(), headings.end(), [](const QString& heading) {
            return providerWords.contains(heading.toLower());
        });
        // With no heading that names an extension, the first column is taken as the extension
        // column.
        qsizetype extensionColumn = 0;
        for (qsizetype i = 0; i < headings.size(); ++i) {
            if (occurs(extensionHeadingPattern(), headings[i])) {
                extensionColumn = i;
                break;
            }
        }
        QList<qsizetype> conditionColumns;
        for (qsizetype i = 0; i < headings.size(); ++i) {
            if (occurs(conditionHeadingPattern(), headings[i]))
                conditionColumns.append(i);
        }
        xmlNode* captionNode = nullptr;
        for (xmlNode* child = table->children; child && !captionNode; child = child->next) {
            if (isElement(child, "caption"))
                captionNode = child;
        }
        const QString caption = offerText(captionNode);
        // Computed once per table and shared by all of its rows.
        const QStringList context = pricingContext(table);

        for (xmlNode* row : rowsOf(table, false)) {
            const QList<xmlNode*> cellNodes = childElements(row, {"td", "th"});
            // A row whose cell count differs from the headings, or that has a spanning cell, is
            // skipped, since its cells would not line up.
            if (cellNodes.size() != headings.size() || hasSpanningCell(row))
                continue;
            QStringList cells;
            for (const xmlNode* cell : cellNodes)
                cells.append(offerText(cell));
            const QString& extensionCell = cells[extensionColumn];
            // The cell either equals the bare tld ("COM" for "com") or names the dotted extension
            // as a token.
            if (extensionCell.toLower() != m_tld && !mentionsExtension(extensionCell))
                continue;
            // A cell that names some other ending as well, such as ".com / .net", is not read as
            // this extension's row.
            if (hasDomainEnding(withoutExtension(extensionCell)))
                continue;
            // Set even for a provider table. Such a row still means the table covers the
            // extension, so decode will skip the paragraphs.
            m_tableRowNamedExtension = true;
            if (providerColumn)
                continue;

            QStringList conditions;
            // Each non-empty condition cell becomes "heading: cell" and is attached to every price
            // in the row.
            for (const qsizetype column : conditionColumns) {
                if (!cells[column].isEmpty())
                    conditions.append(headings[column] + QStringLiteral(": ") + cells[column]);
            }
            for (qsizetype column = 0; column < cells.size(); ++column) {
                if (column == extensionColumn || conditionColumns.contains(column))
                    continue;
                // A heading that is empty or longer than 100 characters cannot label a price.
                if (!hasCharacters(headings[column], 1, 100))
                    continue;
                // A cell qualifies when it looks like a price, or when it is a bare number and a
                // currency code appears in its heading or in the context. For example, heading
                // "Price (USD)" with cell "12.99" qualifies.
                const bool qualifies =
                    occurs(pricePattern(), cells[column]) ||
                    (bareNumberPattern().matchesWhole(cells[column]) &&
                     occurs(currencyCodePattern(), (QStringList{headings[column]} + context).join(u' ')));
                if (!qualifies)
                    continue;
                // Each qualifying cell becomes its own fragment: extension, caption, context,
                // conditions, and then the priced cell.
                add(QStringList{m_dotted, caption} + context + conditions +
                    QStringList{headings[column] + QStringLiteral(": ") + cells[column]});
            }
        }
    }

    // Every p, small and span in document order, so the nearest ones before a table are found by a
    // search rather than a walk back through the whole page for each table.
    void indexContextCandidates()
    {
        // The walk is in document order, so the list is sorted by documentOrder, which the search
        // in pricingContext needs.
        m_contextCandidates.clear();
        xmlNode* node = xmlDocGetRootElement(m_doc);
        while (node) {
            if (isAnyElement(node, "p", "small", "span"))
                m_contextCandidates.append(node);
            if (node->children) {
                node = node->children;
                continue;
            }
            while (node && !node->next)
                node = node->parent;
            if (node)
                node = node->next;
        }
    }

    // "preceding::*[self::p or self::small or self::span][position() <= 32]", kept when the sentence
    // speaks of prices without naming one; the last two.
    QStringList pricingContext(const xmlNode* table)
    {
        // A candidate that contains the table is not text before it, so the table's ancestors are
        // excluded.
        QSet<const xmlNode*> ancestors;
        for (const xmlNode* n = table->parent; n; n = n->parent)
            ancestors.insert(n);
        const ptrdiff_t tableOrder = documentOrder(table);
        // Finds the first candidate at or after the table; everything before it precedes the
        // table.
        auto it = std::lower_bound(
            m_contextCandidates.begin(), m_contextCandidates.end(), tableOrder,
            [](const xmlNode* node, ptrdiff_t order) { return documentOrder(node) < order; });
        QList<const xmlNode*> nearest;
        // Walks back from the table, collecting up to 32 candidates and prepending each, so
        // nearest stays in document order.
        while (it != m_contextCandidates.begin() && nearest.size() < contextElements) {
            --it;
            if (!ancestors.contains(*it))
                nearest.prepend(*it);
        }
        QStringList kept;
        for (const xmlNode* node : nearest) {
            // Neighbouring tables share most of their candidates: judge each sentence once.
            auto judged = m_contextSentences.find(node);
            if (judged == m_contextSentences.end()) {
                const QString text = offerText(node);
                // A context sentence is short, names no other ending, states no price of its own,
                // and speaks of prices.
                const bool pricing = hasCharacters(text, 0, maxContextCharacters) && !hasDomainEnding(text) &&
                                     !occurs(pricePattern(), text) && occurs(pricingSentencePattern(), text);
                // A negative judgement is cached as nullopt, so it is not judged again.
                judged = m_contextSentences.insert(node, pricing ? std::optional(text) : std::nullopt);
            }
            if (*judged)
                kept.append(**judged);
        }
        // Keeps the last two sentences, which are the nearest to the table. For example, three
        // kept sentences give mid(1).
        return kept.mid(std::max<qsizetype>(0, kept.size() - contextSentences));
    }

    // "ancestor::*[(self::article or self::section or self::li or self::div) and (h1 or h2 or h3 or h4)][1]"
    xmlNode* enclosingSection(const xmlNode* node)
    {
        // Stops at the nearest article, section, li or div that has an h1 to h4 as a direct child.
        for (xmlNode* n = node->parent; n; n = n->parent) {
            if (!isAnyElement(n, "article", "section", "li", "div"))
                continue;
            auto found = m_headings.constFind(n);
            if (found == m_headings.cend()) {
                xmlNode* heading = nullptr;
                for (xmlNode* child = n->children; child && !heading; child = child->next) {
                    if (isAnyElement(child, "h1", "h2", "h3", "h4"))
                        heading = child;
                }
                // A null entry records a container that was checked and has no heading.
                found = m_headings.insert(n, heading);
            }
            if (*found)
                return n;
        }
        return nullptr;
    }

    // "./small | ./p | ./div[not(div)]" of a section, kept when they state a condition without a price.
    const QStringList& sectionNotes(xmlNode* section)
    {
        // Notes are worked out once per section and shared by all of its paragraphs.
        auto found = m_notes.find(section);
        if (found != m_notes.end())
            return *found;
        QStringList notes;
        for (xmlNode* child = section->children; child; child = child->next) {
            // Only direct children count: a small or p, or a div with no div child of its own.
            const bool candidate = isAnyElement(child, "small", "p") ||
                                   (isElement(child, "div") && !hasChildElement(child, "div"));
            if (!candidate)
                continue;
            const QString text = offerText(child);
            // A note must be short, carry no price, and use a condition word; "Mínimo de 2 anos"
            // would qualify.
            if (utf8Size(text) <= maxNoteBytes && !occurs(pricePattern(), text) &&
                occurs(conditionNotePattern(), text))
                notes.append(text);
        }
        // The reference points into m_notes, and it stays valid while the caller iterates, since
        // nothing is inserted meanwhile.
        return *m_notes.insert(section, notes);
    }

    xmlDoc* m_doc;
    Queries m_queries;
    QString m_tld;
    QString m_dotted;
    TextKit::Pattern m_extension;
    // Null means the read cannot be cancelled.
    const std::atomic<bool>* m_cancelled;
    QList<PricePageFragment> m_fragments;
    // True once any row has named the extension, including a row in a provider table.
    bool m_tableRowNamedExtension = false;
    // The p, small and span elements in document order; rebuilt by removeNonContent.
    QList<xmlNode*> m_contextCandidates;
    // Cache of enclosingSection: a container's first heading child, or null when it has none.
    QHash<const xmlNode*, xmlNode*> m_headings;
    QHash<const xmlNode*, QStringList> m_notes;
    // Cache of pricingContext: a sentence's text when it counts as pricing context, otherwise
    // nullopt.
    QHash<const xmlNode*, std::optional<QString>> m_contextSentences;
};

// The eight grouping elements become divisions that keep their name, in lower case: tag names ignore
// case, and the removal of nav, footer, template and svg compares the name exactly.
QString renamedGroups(const QString& text)
{
    QString renamed;
    // Each replacement grows the text a little, so some extra room is reserved ahead of time.
    renamed.reserve(text.size() + text.size() / 8);
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : groupOpenPattern().allMatches(text)) {
        renamed += QStringView(text).mid(done, match.capturedStart() - done);
        // For example, "<NAV class=x>" becomes `<div data-price-page-group="nav" class=x>`. The
        // closing tags are replaced separately, by decode.
        renamed += QStringLiteral("<div data-price-page-group=\"") + match.captured(1).toLower() + u'"';
        done = match.capturedEnd();
    }
    renamed += QStringView(text).mid(done);
    return renamed;
}

// Inserted so the parser reads the text as UTF-8, which is what toUtf8 produces in decode.
const QString utf8Meta =
    QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");

void initialiseParser()
{
    static std::once_flag once;
    // The libxml2 parser is initialised once per process, however many threads call decode.
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

PricePageEvidence decode(const QByteArray& body, const QUrl& url, const QString& tld,
                         const std::optional<QString>& encodingName, const std::atomic<bool>* cancelled)
{
    // An address that publicHost refuses fails before the body is looked at.
    if (!publicHost(url))
        fail(PriceOfferPageError::Kind::address);
    if (body.size() > maxBodyBytes)
        fail(PriceOfferPageError::Kind::oversized);
    const std::optional<QString> extension = MarketData::tld(tld);
    // An extension that MarketData::tld does not accept, or an empty body, cannot contain an
    // offer.
    if (!extension || body.isEmpty())
        fail(PriceOfferPageError::Kind::noOffer);
    std::optional<QString> decoded = decodedHTML(body, encodingName);
    if (!decoded)
        fail(PriceOfferPageError::Kind::unsupported);
    QString text = std::move(*decoded);
    // A NUL character, an entity declaration or a DOCTYPE internal subset makes the page
    // unsupported before any parsing.
    if (text.contains(QChar(0)) || text.contains(u"<!ENTITY", Qt::CaseInsensitive) ||
        occurs(internalSubsetPattern(), text))
        fail(PriceOfferPageError::Kind::unsupported);

    const QRegularExpressionMatch head = headPattern().firstMatch(text);
    // The meta tag goes right after `<head ...>`, or at the very start when there is no head tag.
    text.insert(head.hasMatch() ? head.capturedEnd() : 0, utf8Meta);
    text = renamedGroups(text);
    text.replace(groupClosePattern().regex(), QStringLiteral("</div>"));

    initialiseParser();
    const QByteArray utf8 = text.toUtf8();
    // Only the UTF-8 copy is needed from here on, so the text is released.
    text.clear();
    // Recovers from broken markup, never loads anything from the network, stays silent on errors,
    // and ignores the page's own encoding declarations, since the bytes are always UTF-8.
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                           HTML_PARSE_IGNORE_ENC));
    if (!doc)
        fail(PriceOfferPageError::Kind::unsupported);
    // Elements are numbered before any query, because selectUnion sorts by this order.
    xmlXPathOrderDocElems(doc.get());

    Reader reader(doc.get(), *extension, cancelled);
    // The site name and the title are read before removeNonContent, which could take away the
    // elements they come from.
    const std::optional<QString> siteName = reader.siteName();
    const QString title = reader.title();
    reader.removeNonContent();
    reader.readTables();
    // Paragraphs are read only when no table row named the extension. A provider table's row also
    // blocks them.
    if (!reader.tableRowNamedExtension())
        reader.readParagraphs();
    if (reader.fragments().isEmpty())
        fail(PriceOfferPageError::Kind::noOffer);

    PricePageEvidence evidence;
    evidence.url = url;
    // Cut to at most 220 user-perceived characters.
    evidence.title = TextKit::leftCharacters(title, 220);
    evidence.tld = *extension;
    evidence.fragments = reader.fragments();
    if (siteName) {
        const qsizetype length = TextKit::characterCount(*siteName);
        // A site name is kept only when it has from 1 to 100 characters, so an empty og:site_name
        // is dropped.
        if (length >= 1 && length <= 100)
            evidence.siteName = siteName;
    }
    return evidence;
}

} // namespace PriceOfferPage
