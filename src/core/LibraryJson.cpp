/*
 * Converts the application's library between its data records and JSON text. Encoding writes each
 * record through JsonWriter, with the keys in ascending byte order. Decoding walks the text once
 * with simdjson's on-demand parser: decodePadded hands each top-level member to a reader per
 * record type through forEachField and forEachElement, and each reader checks its required members
 * with Required and sends unknown members to consume, which still validates them. A TextPool
 * shared across the whole read deduplicates repeated texts and records domain-name hashes, which
 * DomainNames uses when payments are read, so payment names share domain texts only when domains
 * come first. Every failure is thrown as a LibraryIssue carrying a Portuguese message.
 */
#include "core/LibraryJson.h"

#include "core/JsonWriter.h"
#include "core/LibraryIssue.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <simdjson.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using namespace simdjson;

namespace {

// ---------------------------------------------------------------- writing

// Writes an id as upper-case text without building a text per id.
void writeId(JsonWriter& w, const QUuid& id)
{
    // Indexed by nibble value 0 to 15, giving upper-case hex digits.
    static const char16_t digits[] = u"0123456789ABCDEF";
    // 32 hex digits plus four hyphens fill exactly 36 slots, in the 8-4-4-4-12 layout.
    char16_t text[36];
    qsizetype at = 0;
    // Emits hexDigits digits of value, most significant first: for 4 digits the shifts are 12, 8,
    // 4 and 0.
    const auto put = [&](quint64 value, int hexDigits) {
        for (int shift = (hexDigits - 1) * 4; shift >= 0; shift -= 4)
            text[at++] = digits[(value >> shift) & 0xF];
    };
    put(id.data1, 8);
    text[at++] = u'-';
    put(id.data2, 4);
    text[at++] = u'-';
    put(id.data3, 4);
    text[at++] = u'-';
    // The first two data4 bytes form the fourth group as one 16-bit value, so bytes 0xAB and 0x01
    // become "AB01".
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    text[at++] = u'-';
    // The six remaining bytes make the last twelve-digit group, two digits each.
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    w.string(QStringView(text, 36));
}

// An absent value writes nothing, not even the key. The reader treats a missing member and null
// alike.
void writeOptionalInstant(JsonWriter& w, const char* key, const std::optional<Instant>& value)
{
    if (value) {
        w.key(key);
        w.instant(*value);
    }
}

void writeDomain(JsonWriter& w, const OwnedDomain& d)
{
    // Members are written in ascending byte order of their keys, the same order that sortedKeys
    // gives map keys, so the same data always encodes to the same text.
    w.beginObject();
    // An unset cost leaves the member out rather than writing null.
    if (d.annualCost) {
        w.key("annualCost");
        w.decimal(*d.annualCost);
    }
    w.key("autoRenew");
    w.boolean(d.autoRenew);
    w.key("currency");
    w.string(d.currency);
    writeOptionalInstant(w, "expiry", d.expiry);
    writeOptionalInstant(w, "expiryBeforeRegistryUpdate", d.expiryBeforeRegistryUpdate);
    w.key("id");
    writeId(w, d.id);
    w.key("name");
    w.string(d.name);
    // The list is written even when empty, because the reader requires the key.
    w.key("nameservers");
    w.beginArray();
    for (const QString& ns : d.nameservers)
        w.string(ns);
    w.endArray();
    w.key("notes");
    w.string(d.notes);
    w.key("provider");
    w.string(d.provider);
    w.endObject();
}

void writePayment(JsonWriter& w, const Payment& p)
{
    w.beginObject();
    w.key("amount");
    w.decimal(p.amount);
    if (p.coveredYearsOverride) {
        w.key("coveredYearsOverride");
        w.integer(*p.coveredYearsOverride);
    }
    w.key("currency");
    w.string(p.currency);
    w.key("domainID");
    writeId(w, p.domainID);
    w.key("domainName");
    w.string(p.domainName);
    w.key("id");
    writeId(w, p.id);
    w.key("newExpiry");
    w.instant(p.newExpiry);
    w.key("notes");
    w.string(p.notes);
    w.key("paidAt");
    w.instant(p.paidAt);
    writeOptionalInstant(w, "previousExpiry", p.previousExpiry);
    w.key("provider");
    w.string(p.provider);
    w.endObject();
}

void writeWish(JsonWriter& w, const WishItem& wish)
{
    w.beginObject();
    w.key("createdAt");
    w.instant(wish.createdAt);
    w.key("id");
    writeId(w, wish.id);
    w.key("name");
    w.string(wish.name);
    w.key("notes");
    w.string(wish.notes);
    w.endObject();
}

void writeQuote(JsonWriter& w, const PriceQuote& q)
{
    w.beginObject();
    w.key("currency");
    w.string(q.currency);
    w.key("id");
    writeId(w, q.id);
    w.key("observedAt");
    w.instant(q.observedAt);
    w.key("origin");
    // Written as text; the reader maps it back with quoteOriginFromText and refuses any text it
    // does not know.
    w.string(quoteOriginText(q.origin));
    if (q.pageReadWithAI) {
        w.key("pageReadWithAI");
        w.boolean(*q.pageReadWithAI);
    }
    w.key("provider");
    w.string(q.provider);
    w.key("registration");
    w.decimal(q.registration);
    w.key("renewal");
    w.decimal(q.renewal);
    if (q.sourceURL) {
        w.key("sourceURL");
        // Only the address text is stored; reading parses it again with WebAddress::parse.
        w.string(q.sourceURL->text);
    }
    w.key("tld");
    w.string(q.tld);
    w.endObject();
}

void writeAccess(JsonWriter& w, const ProviderAccess& a)
{
    w.beginObject();
    w.key("accountLabel");
    w.string(a.accountLabel);
    if (a.portalURL) {
        w.key("portalURL");
        w.string(a.portalURL->text);
    }
    w.key("provider");
    w.string(a.provider);
    w.endObject();
}

// Map keys ascending by their UTF-8 bytes, as the encoder sorts them.
QList<QString> sortedKeys(const QList<QString>& keys)
{
    // Each key is converted to UTF-8 once and kept beside it, so the sort does not re-encode on
    // every comparison.
    QList<std::pair<QByteArray, QString>> pairs;
    pairs.reserve(keys.size());
    for (const QString& k : keys)
        pairs.append({k.toUtf8(), k});
    // QByteArray compares bytes, so "Z" (0x5A) sorts before "a" (0x61), and a key with non-ASCII
    // characters sorts after an ASCII key that differs from it at the same position.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QString> out;
    out.reserve(pairs.size());
    for (const auto& p : pairs)
        out.append(p.second);
    return out;
}

// ---------------------------------------------------------------- reading

QString errorText(error_code code)
{
    // Maps simdjson error codes to user messages. Related codes share one message, and any code
    // not listed gets the general invalid-JSON message.
    switch (code) {
    case UTF8_ERROR:
        return QStringLiteral("O arquivo contém texto que não é UTF-8 válido.");
    case DEPTH_ERROR:
        return QStringLiteral("O JSON tem níveis aninhados demais.");
    case NUMBER_ERROR:
    case NUMBER_OUT_OF_RANGE:
        return QStringLiteral("O JSON contém um número inválido ou grande demais.");
    case STRING_ERROR:
    case UNCLOSED_STRING:
    case UNESCAPED_CHARS:
        return QStringLiteral("O JSON contém um texto malformado.");
    case EMPTY:
        return QStringLiteral("O arquivo está vazio.");
    case CAPACITY:
    case MEMALLOC:
        return QStringLiteral("O arquivo é grande demais para ser lido.");
    default:
        return QStringLiteral("O arquivo não contém um JSON válido.");
    }
}

// Every reading failure ends here, so callers see only LibraryIssue and never a simdjson code.
[[noreturn]] void fail(const QString& message)
{
    throw LibraryIssue(message);
}

[[noreturn]] void fail(error_code code)
{
    fail(errorText(code));
}

// SUCCESS returns normally; any other code becomes a thrown LibraryIssue.
void check(error_code code)
{
    if (code != SUCCESS)
        fail(code);
}

// Where a value stands, for messages: "domains[2].currency". Built only when a message needs it, so
// that reading a large library makes no text per field.
struct Place {
    // Places form a chain through the readers' stack frames. Each one points at its caller's
    // Place, which outlives it.
    const Place* parent = nullptr;
    std::string_view name; // a key or a list's name; empty for an element of the parent
    qsizetype index = -1;  // an element's position, or -1

    // Builds the text by recursion from the root. For "currency" under element 2 of "domains", the
    // element gives "domains" then "[2]", and the field appends ".currency", giving
    // "domains[2].currency".
    QString text() const
    {
        QString out = parent ? parent->text() : QString();
        if (!name.empty()) {
            if (!out.isEmpty())
                out += u'.';
            out += QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        if (index >= 0)
            out += QStringLiteral("[%1]").arg(index);
        return out;
    }
};

[[noreturn]] void wrongType(const Place& where)
{
    fail(QStringLiteral("O campo “%1” tem um tipo inválido.").arg(where.text()));
}

[[noreturn]] void missing(const Place& where, const char* key)
{
    fail(QStringLiteral("Falta o campo obrigatório “%1” em “%2”.").arg(QLatin1String(key), where.text()));
}

// Reads the type from the value's first character without consuming the value, so a reader can
// refuse a wrong type before taking it.
ondemand::json_type typeOf(ondemand::value& v)
{
    ondemand::json_type t;
    check(v.type().get(t));
    return t;
}

// Nesting deeper than any library needs is refused before it can exhaust the stack.
constexpr int maxNesting = 256;

// The text of a string whose raw form (after its opening quote) has no escape and no control
// character: it is the bytes up to the closing quote, so the parser need not copy it. Nothing for
// any other string, which then takes the parser's own unescaping and checks.
std::optional<std::string_view> plainText(const char* raw)
{
    const char* p = raw;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the parser's padding lets a read run past the end of the document.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i below = _mm_set1_epi8(0x1F);
    for (;; p += 16) {
        // Unaligned load. Bytes beyond the first special one are read but never used.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A control character is an unsigned byte that the saturated minimum with 0x1F leaves unchanged.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                         _mm_cmpeq_epi8(_mm_min_epu8(bytes, below), bytes));
        // Bit i of the mask is set when byte i is special, and the lowest set bit marks the first
        // one: mask 0b1000 moves p three bytes ahead.
        if (const int mask = _mm_movemask_epi8(special)) {
            p += __builtin_ctz(unsigned(mask));
            break;
        }
    }
#endif
    // Without SSE2 this loop scans from the start. With SSE2, p already stands on the first
    // special byte, so one step decides.
    for (;; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // A string with no characters returns a zero-length view at raw.
        if (c == '"')
            return std::string_view(raw, static_cast<size_t>(p - raw));
        // Bytes 0x80 and above pass here; the parser checks the UTF-8 of the whole document when
        // iteration starts.
        if (c == '\\' || c < 0x20)
            return std::nullopt;
    }
}

// Whether a key is `name`: a comparison of known length, which the compiler does inline.
template <size_t N> bool is(std::string_view key, const char (&name)[N])
{
    // N counts the literal's terminating zero, so "id" gives N = 3 and matches only two-byte keys.
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

std::string_view keyOf(ondemand::field& f)
{
    // A key without escapes is used in place; any other key is unescaped by the parser, which also
    // checks it.
    if (const auto plain = plainText(f.key().raw()))
        return *plain;
    std::string_view key;
    check(f.unescaped_key().get(key));
    return key;
}

// Walks a value that no record defines, so that malformed JSON inside it is still refused.
void consume(ondemand::value v, int depth = 1)
{
    // depth counts levels inside the unknown value only, starting at 1, so a skipped value may
    // nest up to 256 levels below the point where it starts.
    if (depth > maxNesting)
        fail(DEPTH_ERROR);
    switch (typeOf(v)) {
    case ondemand::json_type::object: {
        ondemand::object obj;
        check(v.get_object().get(obj));
        // Keys are unescaped only so that a malformed key is refused.
        for (auto field : obj) {
            ondemand::field f;
            check(std::move(field).get(f));
            std::string_view key;
            check(f.unescaped_key().get(key));
            consume(f.value(), depth + 1);
        }
        break;
    }
    case ondemand::json_type::array: {
        ondemand::array arr;
        check(v.get_array().get(arr));
        for (auto element : arr) {
            ondemand::value ev;
            check(std::move(element).get(ev));
            consume(ev, depth + 1);
        }
        break;
    }
    case ondemand::json_type::string: {
        std::string_view s;
        check(v.get_string().get(s));
        break;
    }
    // Any number, integer or not, is read as a double to check its syntax; one beyond a double's
    // range fails here.
    case ondemand::json_type::number: {
        double d;
        check(v.get_double().get(d));
        break;
    }
    case ondemand::json_type::boolean: {
        bool b;
        check(v.get_bool().get(b));
        break;
    }
    case ondemand::json_type::null: {
        bool isNull = false;
        check(v.is_null().get(isNull));
        // The type comes only from the first character, so a token such as "nul" reaches this
        // point and is refused here.
        if (!isNull)
            fail(INCORRECT_TYPE);
        break;
    }
    }
}

bool isNull(ondemand::value& v)
{
    // A first character of 'n' is confirmed by is_null. A token that only starts like null is
    // refused instead of being read as another type.
    if (typeOf(v) != ondemand::json_type::null)
        return false;
    bool n = false;
    check(v.is_null().get(n));
    if (!n)
        fail(TAPE_ERROR);
    return true;
}

// The view points either into the input (plain strings) or into the parser's unescaping buffer, so
// it is usable only while that storage is.
std::string_view readUtf8(ondemand::value& v, const Place& where)
{
    if (typeOf(v) != ondemand::json_type::string)
        wrongType(where);
    ondemand::raw_json_string raw;
    // Gives a pointer just after the opening quote without copying.
    check(v.get_raw_json_string().get(raw));
    if (const auto plain = plainText(raw.raw()))
        return *plain;
    std::string_view s;
    check(v.get_string().get(s));
    return s;
}

QString toText(std::string_view s)
{
    // One shared empty text instead of an allocation per empty note.
    static const QString empty = QStringLiteral("");
    // Every empty text is the one shared QString; any other text is decoded from UTF-8 on each
    // call.
    if (s.empty())
        return empty;
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString readString(ondemand::value& v, const Place& where)
{
    return toText(readUtf8(v, where));
}

// Texts that repeat across records (currency codes, provider names, name servers, extensions) share
// one buffer, which keeps a large library near the size of its file. The pool keeps its own copy of
// each key: the input may be given back while it is read.
class TextPool {
public:
    // Looks up by string_view through the transparent hash and equal_to<>, so a hit builds no
    // std::string.
    QString text(std::string_view s)
    {
        const auto found = m_texts.find(s);
        if (found != m_texts.end())
            return found->second;
        QString made = toText(s);
        // Once 4096 texts are stored, new texts are still returned but no longer kept, so later
        // repeats of them become separate copies.
        if (m_texts.size() < maxEntries)
            m_texts.emplace(std::string(s), made);
        return made;
    }

    // An identical list, such as the same name servers on many domains, comes back as the stored
    // list. An empty list is returned as given, without a lookup.
    QStringList list(QStringList made)
    {
        if (made.isEmpty())
            return made;
        const auto found = m_lists.constFind(made);
        if (found != m_lists.cend())
            return *found;
        if (m_lists.size() < qsizetype(maxEntries))
            m_lists.insert(made);
        return made;
    }

    // The hash of the UTF-8 of each domain's name, in order, for the payments that name them.
    std::vector<size_t> domainNameHashes;
    // Told after each record of a top-level list, when the reader has left it behind for good.
    std::function<void()> afterRecord;

private:
    // A stored std::string key converts to string_view, so stored keys and looked-up views hash
    // the same way.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    // Bounds the pool when nearly every text differs.
    static constexpr size_t maxEntries = 4096;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
    QSet<QStringList> m_lists;
};

// The names of the domains already read, so that a payment's domain name shares its domain's text:
// an open-addressed table of positions by the hash of each name's UTF-8 as read, a few bytes per
// domain; a candidate is confirmed against the domain's text.
class DomainNames {
public:
    // The table size is a power of two, at least 16 and at least twice the number of domains, so
    // the table is at most half full and every probe reaches an empty slot. For 20 domains: 16 <
    // 40, 32 < 40, so 64 slots.
    DomainNames(const QList<OwnedDomain>& domains, const std::vector<size_t>& hashes)
        : m_domains(domains), m_hashes(hashes)
    {
        size_t size = 16;
        while (size < hashes.size() * 2)
            size *= 2;
        m_slots.assign(size, -1);
        for (size_t i = 0; i < hashes.size(); ++i) {
            // The low bits of the hash choose the first slot; a taken slot steps to the next one,
            // wrapping at the end.
            size_t slot = hashes[i] & (size - 1);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & (size - 1);
            // Slots hold indices into domains. hashes[i] must belong to domains[i], which
            // readDomain ensures by pushing one hash per domain in order.
            m_slots[slot] = qint32(i);
        }
    }

    // Probes from the hash's slot until an empty one. An index counts only if both its stored hash
    // and its text match, so a hash collision never returns the wrong name. With no match, a fresh
    // text is made.
    QString text(std::string_view s) const
    {
        const size_t hash = std::hash<std::string_view>()(s);
        const QUtf8StringView wanted(s.data(), qsizetype(s.size()));
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask; m_slots[slot] >= 0; slot = (slot + 1) & mask) {
            const qint32 at = m_slots[slot];
            // Compares the UTF-16 name with the UTF-8 bytes without converting either.
            if (m_hashes[size_t(at)] == hash && QAnyStringView::compare(m_domains[at].name, wanted) == 0)
                return m_domains[at].name;
        }
        return toText(s);
    }

private:
    // Held by reference: a DomainNames must not outlive the domain list and the hash vector it was
    // built from. decodePadded keeps both in its own locals.
    const QList<OwnedDomain>& m_domains;
    const std::vector<size_t>& m_hashes;
    std::vector<qint32> m_slots;
};

bool readBool(ondemand::value& v, const Place& where)
{
    if (typeOf(v) != ondemand::json_type::boolean)
        wrongType(where);
    bool b;
    check(v.get_bool().get(b));
    return b;
}

// The type is checked first, so a non-number gets the wrong-type message for its field.
std::string_view numberToken(ondemand::value& v, const Place& where)
{
    if (typeOf(v) != ondemand::json_type::number)
        wrongType(where);
    // The raw token includes any whitespace after the number, which is trimmed so that the token
    // is exactly the number's characters, e.g. "12.50 \n" becomes "12.50".
    std::string_view token = v.raw_json_token();
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
        token.remove_suffix(1);
    return token;
}

[[noreturn]] void tooLarge(const Place& where)
{
    fail(QStringLiteral("O número do campo “%1” é inválido ou não cabe no campo.").arg(where.text()));
}

// The value comes from Decimal::parse of the token text. The double is read only so that the
// parser's own number check runs first, and either failure gives the field's number message.
Decimal readDecimal(ondemand::value& v, const Place& where)
{
    const std::string_view token = numberToken(v, where);
    // Validates the token as JSON before reading its digits.
    double ignored;
    if (v.get_double().get(ignored) != SUCCESS)
        tooLarge(where);
    const auto d = Decimal::parse(token);
    if (!d)
        tooLarge(where);
    return *d;
}

Instant readInstant(ondemand::value& v, const Place& where)
{
    // Called only for its type check; the instant is the double value itself.
    numberToken(v, where);
    double d;
    // NaN and infinities are refused; numbers beyond a double's range already fail get_double.
    if (v.get_double().get(d) != SUCCESS || !std::isfinite(d))
        tooLarge(where);
    return Instant{d};
}

// A token is accepted only when its integer conversion, turned back into a Decimal, equals it, so
// a fraction such as 2.5 is refused.
qint64 readInteger(ondemand::value& v, const Place& where)
{
    const std::string_view token = numberToken(v, where);
    double ignored;
    if (v.get_double().get(ignored) != SUCCESS)
        tooLarge(where);
    const auto d = Decimal::parse(token);
    if (!d)
        tooLarge(where);
    const auto whole = d->toInteger();
    if (!whole || Decimal(*whole) != *d)
        tooLarge(where);
    return *whole;
}

QUuid readUuid(ondemand::value& v, const Place& where)
{
    // An id is 36 ASCII characters: any other byte fails the id rule as its decoded character would.
    const std::optional<QUuid> id = Uuids::parse(readUtf8(v, where));
    if (!id)
        fail(QStringLiteral("O campo “%1” não contém um identificador válido.").arg(where.text()));
    return *id;
}

WebAddress readAddress(ondemand::value& v, const Place& where)
{
    // The whole text is decoded before WebAddress::parse checks it.
    const QString text = readString(v, where);
    const auto address = WebAddress::parse(text);
    if (!address)
        fail(QStringLiteral("O campo “%1” não contém um endereço válido.").arg(where.text()));
    return *address;
}

ondemand::object readObject(ondemand::value& v, const Place& where)
{
    if (typeOf(v) != ondemand::json_type::object)
        wrongType(where);
    ondemand::object obj;
    check(v.get_object().get(obj));
    return obj;
}

ondemand::array readArray(ondemand::value& v, const Place& where)
{
    if (typeOf(v) != ondemand::json_type::array)
        wrongType(where);
    ondemand::array arr;
    check(v.get_array().get(arr));
    return arr;
}

// Calls `onField(key, value, place)` for every member; the callback returns false for keys it does
// not know.
template <typename F> void forEachField(ondemand::object obj, const Place* parent, F&& onField)
{
    // Members are visited in document order, and each value is taken or consumed before the next
    // one, as the forward-only parser requires.
    for (auto field : obj) {
        ondemand::field f;
        check(std::move(field).get(f));
        const std::string_view key = keyOf(f);
        ondemand::value v = f.value();
        // The Place keeps a view of the key and is used only during this member's callback.
        const Place at{parent, key};
        // A false return sends the value to consume, so unknown members are skipped but still
        // validated.
        if (!onField(key, v, at))
            consume(v);
    }
}

template <typename F> void forEachElement(ondemand::array arr, const Place& parent, F&& onElement)
{
    qsizetype index = 0;
    for (auto element : arr) {
        ondemand::value v;
        check(std::move(element).get(v));
        // An element's Place has no name, only its index, counting from 0.
        const Place at{&parent, {}, index++};
        onElement(v, at);
    }
}

// Tracks required members of one record.
class Required {
public:
    explicit Required(const Place& where) : m_where(where) {}
    // bit must be below 32; the readers use bits 0 to 8.
    void seen(int bit) { m_seen |= 1u << bit; }
    // Called after every member has been read. A member given twice is simply read again, so the
    // later value wins.
    void require(int bit, const char* key) const
    {
        if (!(m_seen & (1u << bit)))
            missing(m_where, key);
    }

private:
    const Place& m_where;
    unsigned m_seen = 0;
};

// Records start as copies of one blank record: a fresh one would draw random ids and read the clock
// for fields that every stored record must give anyway.
template <typename T> T blank()
{
    // Built once per type at first use. Each record copies it, and its fields are then overwritten
    // by what the document gives.
    static const T record;
    return record;
}

OwnedDomain readDomain(ondemand::value& value, const Place& where, TextPool& pool)
{
    OwnedDomain d = blank<OwnedDomain>();
    // Kept beyond the loop so that its hash can be recorded once the record is complete.
    std::string_view name;
    Required req(where);
    forEachField(
        readObject(value, where), &where, [&](std::string_view key, ondemand::value& v, const Place& at) {
            if (is(key, "id")) {
                d.id = readUuid(v, at);
                req.seen(0);
            } else if (is(key, "name")) {
                name = readUtf8(v, at);
                d.name = toText(name);
                req.seen(1);
            } else if (is(key, "provider")) {
                d.provider = pool.text(readUtf8(v, at));
                req.seen(2);
            } else if (is(key, "expiry")) {
                // Null and absence both leave the expiry unset.
                d.expiry = isNull(v) ? std::nullopt : std::optional(readInstant(v, at));
            } else if (is(key, "annualCost")) {
                d.annualCost = isNull(v) ? std::nullopt : std::optional(readDecimal(v, at));
            } else if (is(key, "currency")) {
                d.currency = pool.text(readUtf8(v, at));
                req.seen(3);
            } else if (is(key, "autoRenew")) {
                d.autoRenew = readBool(v, at);
                req.seen(4);
            } else if (is(key, "notes")) {
                d.notes = readString(v, at);
                req.seen(5);
            } else if (is(key, "nameservers")) {
                QStringList servers;
                forEachElement(readArray(v, at), at, [&](ondemand::value& e, const Place& item) {
                    servers.append(pool.text(readUtf8(e, item)));
                });
                // The list goes through the pool, so domains with the same servers share one list.
                d.nameservers = pool.list(std::move(servers));
                req.seen(6);
            } else if (is(key, "expiryBeforeRegistryUpdate")) {
                d.expiryBeforeRegistryUpdate = isNull(v) ? std::nullopt : std::optional(readInstant(v, at));
            } else {
                return false;
            }
            return true;
        });
    req.require(0, "id");
    req.require(1, "name");
    req.require(2, "provider");
    req.require(3, "currency");
    req.require(4, "autoRenew");
    req.require(5, "notes");
    req.require(6, "nameservers");
    // Pushed only after all required checks pass, so the n-th hash belongs to the n-th domain in
    // the list that readList builds; DomainNames relies on that pairing.
    pool.domainNameHashes.push_back(std::hash<std::string_view>()(name));
    return d;
}

Payment readPayment(ondemand::value& value, const Place& where, TextPool& pool, const DomainNames& names)
{
    Payment p = blank<Payment>();
    Required req(where);
    forEachField(
        readObject(value, where), &where, [&](std::string_view key, ondemand::value& v, const Place& at) {
            if (is(key, "id")) {
                p.id = readUuid(v, at);
                req.seen(0);
            } else if (is(key, "domainID")) {
                p.domainID = readUuid(v, at);
                req.seen(1);
            } else if (is(key, "domainName")) {
                // Gets the text of a matching domain already read, or a fresh copy when none
                // matches or the payments come before the domains.
                p.domainName = names.text(readUtf8(v, at));
                req.seen(2);
            } else if (is(key, "provider")) {
                p.provider = pool.text(readUtf8(v, at));
                req.seen(3);
            } else if (is(key, "amount")) {
                p.amount = readDecimal(v, at);
                req.seen(4);
            } else if (is(key, "currency")) {
                p.currency = pool.text(readUtf8(v, at));
                req.seen(5);
            } else if (is(key, "paidAt")) {
                p.paidAt = readInstant(v, at);
                req.seen(6);
            } else if (is(key, "previousExpiry")) {
                p.previousExpiry = isNull(v) ? std::nullopt : std::optional(readInstant(v, at));
            } else if (is(key, "newExpiry")) {
                p.newExpiry = readInstant(v, at);
                req.seen(7);
            } else if (is(key, "notes")) {
                p.notes = readString(v, at);
                req.seen(8);
            } else if (is(key, "coveredYearsOverride")) {
                p.coveredYearsOverride = isNull(v) ? std::nullopt : std::optional(readInteger(v, at));
            } else {
                return false;
            }
            return true;
        });
    req.require(0, "id");
    req.require(1, "domainID");
    req.require(2, "domainName");
    req.require(3, "provider");
    req.require(4, "amount");
    req.require(5, "currency");
    req.require(6, "paidAt");
    req.require(7, "newExpiry");
    req.require(8, "notes");
    return p;
}

// The pool is taken only to fit readList's reader signature; wish texts are not pooled.
WishItem readWish(ondemand::value& value, const Place& where, TextPool&)
{
    WishItem w = blank<WishItem>();
    Required req(where);
    forEachField(readObject(value, where), &where,
                 [&](std::string_view key, ondemand::value& v, const Place& at) {
                     if (is(key, "id")) {
                         w.id = readUuid(v, at);
                         req.seen(0);
                     } else if (is(key, "name")) {
                         w.name = readString(v, at);
                         req.seen(1);
                     } else if (is(key, "notes")) {
                         w.notes = readString(v, at);
                         req.seen(2);
                     } else if (is(key, "createdAt")) {
                         w.createdAt = readInstant(v, at);
                         req.seen(3);
                     } else {
                         return false;
                     }
                     return true;
                 });
    req.require(0, "id");
    req.require(1, "name");
    req.require(2, "notes");
    req.require(3, "createdAt");
    return w;
}

PriceQuote readQuote(ondemand::value& value, const Place& where, TextPool& pool)
{
    PriceQuote q = blank<PriceQuote>();
    Required req(where);
    forEachField(readObject(value, where), &where,
                 [&](std::string_view key, ondemand::value& v, const Place& at) {
                     if (is(key, "id")) {
                         q.id = readUuid(v, at);
                         req.seen(0);
                     } else if (is(key, "provider")) {
                         q.provider = pool.text(readUtf8(v, at));
                         req.seen(1);
                     } else if (is(key, "tld")) {
                         q.tld = pool.text(readUtf8(v, at));
                         req.seen(2);
                     } else if (is(key, "currency")) {
                         q.currency = pool.text(readUtf8(v, at));
                         req.seen(3);
                     } else if (is(key, "registration")) {
                         q.registration = readDecimal(v, at);
                         req.seen(4);
                     } else if (is(key, "renewal")) {
                         q.renewal = readDecimal(v, at);
                         req.seen(5);
                     } else if (is(key, "observedAt")) {
                         q.observedAt = readInstant(v, at);
                         req.seen(6);
                     } else if (is(key, "origin")) {
                         const QString text = readString(v, at);
                         const auto origin = quoteOriginFromText(text);
                         // An unknown origin fails with its own message, not the wrong-type one.
                         if (!origin)
                             fail(QStringLiteral("O campo “%1” tem uma origem desconhecida.").arg(at.text()));
                         q.origin = *origin;
                         req.seen(7);
                     } else if (is(key, "sourceURL")) {
                         q.sourceURL = isNull(v) ? std::nullopt : std::optional(readAddress(v, at));
                     } else if (is(key, "pageReadWithAI")) {
                         q.pageReadWithAI = isNull(v) ? std::nullopt : std::optional(readBool(v, at));
                     } else {
                         return false;
                     }
                     return true;
                 });
    req.require(0, "id");
    req.require(1, "provider");
    req.require(2, "tld");
    req.require(3, "currency");
    req.require(4, "registration");
    req.require(5, "renewal");
    req.require(6, "observedAt");
    req.require(7, "origin");
    return q;
}

ProviderAccess readAccess(ondemand::value& value, const Place& where, TextPool& pool)
{
    // Starts from a default-constructed value rather than a blank copy.
    ProviderAccess a;
    Required req(where);
    forEachField(readObject(value, where), &where,
                 [&](std::string_view key, ondemand::value& v, const Place& at) {
                     if (is(key, "provider")) {
                         a.provider = pool.text(readUtf8(v, at));
                         req.seen(0);
                     } else if (is(key, "accountLabel")) {
                         a.accountLabel = readString(v, at);
                         req.seen(1);
                     } else if (is(key, "portalURL")) {
                         a.portalURL = isNull(v) ? std::nullopt : std::optional(readAddress(v, at));
                     } else {
                         return false;
                     }
                     return true;
                 });
    req.require(0, "provider");
    req.require(1, "accountLabel");
    return a;
}

template <typename T, typename Reader>
QList<T> readList(ondemand::value& v, const Place& where, TextPool& pool, Reader reader)
{
    QList<T> out;
    ondemand::array arr = readArray(v, where);
    // The exact size up front: a list grown by doubling would hold up to twice the records it needs.
    size_t count = 0;
    // Counting walks the array once, and the elements are then read from its start. This is the
    // look-ahead that InputRelease keeps a margin for.
    check(arr.count_elements().get(count));
    out.reserve(static_cast<qsizetype>(count));
    forEachElement(arr, where, [&](ondemand::value& e, const Place& item) {
        out.append(reader(e, item, pool));
        // Runs after each record, once the reader has moved past it for good.
        if (pool.afterRecord)
            pool.afterRecord();
    });
    return out;
}

// Reads two levels of objects, from source to extension to instant, and pools both levels of keys.
// Every member is accepted, so none is consumed as unknown.
PriceCatalogChecks readChecks(ondemand::value& v, const Place& where, TextPool& pool)
{
    PriceCatalogChecks checks;
    forEachField(readObject(v, where), &where,
                 [&](std::string_view source, ondemand::value& inner, const Place& at) {
                     QMap<QString, Instant> byExtension;
                     forEachField(readObject(inner, at), &at,
                                  [&](std::string_view ext, ondemand::value& when, const Place& item) {
                                      // QMap::insert replaces an existing entry, so a repeated
                                      // extension keeps its last instant.
                                      byExtension.insert(pool.text(ext), readInstant(when, item));
                                      return true;
                                  });
                     checks.insert(pool.text(source), byExtension);
                     return true;
                 });
    return checks;
}

// Hands the pages of the input that the reader has passed back to the system, a few MiB at a time,
// so that a large file and the records read from it are not held whole at the same time. The reader
// only moves forward (a list is counted ahead and then read from its start, never from before it);
// a margin behind the current place is kept all the same.
class InputRelease {
public:
    // The start is rounded up to a page, so the page that holds bytes before the input is never
    // released.
    InputRelease(char* begin, ondemand::document& doc) : m_doc(doc), m_releasedTo(alignUp(begin)) {}

    // Releases from where the last release stopped up to a page boundary 64 KiB behind the parser,
    // but only once at least 1 MiB has built up. With the parser 3 MiB past a page-aligned start,
    // everything up to about 3 MiB minus 64 KiB goes. A failed location query leaves all pages
    // held.
    void progress()
    {
        const char* at = nullptr;
        if (m_doc.current_location().get(at) != SUCCESS)
            return;
        char* const end = alignDown(const_cast<char*>(at) - margin);
        if (end - m_releasedTo < step)
            return;
        ::madvise(m_releasedTo, size_t(end - m_releasedTo), MADV_DONTNEED);
        m_releasedTo = end;
    }

private:
    static constexpr qsizetype margin = 64 * 1024;
    static constexpr qsizetype step = 1024 * 1024;

    // Queried from the system on each call.
    static quintptr pageSize() { return quintptr(::sysconf(_SC_PAGESIZE)); }
    static char* alignUp(char* p)
    {
        return reinterpret_cast<char*>((quintptr(p) + pageSize() - 1) & ~(pageSize() - 1));
    }
    static char* alignDown(char* p) { return reinterpret_cast<char*>(quintptr(p) & ~(pageSize() - 1)); }

    ondemand::document& m_doc;
    char* m_releasedTo;
};

// `releasable`: the start of the input when its pages may be given back as they are read.
LibraryData decodePadded(padded_string_view input, char* releasable = nullptr)
{
    // The parser must outlive doc and every view taken from it; all of them live until this
    // function returns.
    ondemand::parser parser;
    ondemand::document doc;
    check(parser.iterate(input).get(doc));
    ondemand::json_type rootType;
    check(doc.type().get(rootType));
    // The root must be an object before any member is read.
    if (rootType != ondemand::json_type::object)
        fail(QStringLiteral("O arquivo não contém uma biblioteca: falta o objeto principal."));
    ondemand::object root;
    check(doc.get_object().get(root));

    TextPool pool;
    std::optional<InputRelease> release;
    // Pages are released only for inputs that may lose them and are larger than 4 MiB.
    if (releasable && input.size() > size_t(4 * 1024 * 1024)) {
        release.emplace(releasable, doc);
        // Captures release by reference; the callback and the release both end with this function.
        pool.afterRecord = [&] {
            release->progress();
        };
    }
    LibraryData data;
    bool hasVersion = false, hasDomains = false, hasPayments = false, hasWishes = false, hasQuotes = false;
    forEachField(root, nullptr, [&](std::string_view key, ondemand::value& v, const Place& at) {
        if (is(key, "version")) {
            data.version = readInteger(v, at);
            hasVersion = true;
        } else if (is(key, "domains")) {
            // Clearing keeps the hashes in step if "domains" appears twice, because the second
            // list replaces the first.
            pool.domainNameHashes.clear();
            data.domains = readList<OwnedDomain>(v, at, pool, readDomain);
            hasDomains = true;
        } else if (is(key, "payments")) {
            // Built from the domains read so far. If "domains" comes later or not at all, every
            // payment name is a fresh text.
            const DomainNames names(data.domains, pool.domainNameHashes);
            data.payments =
                readList<Payment>(v, at, pool, [&](ondemand::value& e, const Place& item, TextPool& p) {
                    return readPayment(e, item, p, names);
                });
            hasPayments = true;
        } else if (is(key, "wishes")) {
            data.wishes = readList<WishItem>(v, at, pool, readWish);
            hasWishes = true;
        } else if (is(key, "quotes")) {
            data.quotes = readList<PriceQuote>(v, at, pool, readQuote);
            hasQuotes = true;
        } else if (is(key, "providerAccess")) {
            // Null and absence both leave the list unset, and the encoder writes it only when it
            // is set.
            data.providerAccess =
                isNull(v) ? std::nullopt : std::optional(readList<ProviderAccess>(v, at, pool, readAccess));
        } else if (is(key, "priceCatalogChecks")) {
            data.priceCatalogChecks = isNull(v) ? std::nullopt : std::optional(readChecks(v, at, pool));
        } else {
            return false;
        }
        return true;
    });
    // After the root object is read, a location that can still be queried means more content
    // follows; at the true end the query fails.
    if (doc.current_location().error() == SUCCESS)
        fail(QStringLiteral("O arquivo contém dados depois do fim do JSON."));
    // Names the root in messages about missing top-level members.
    const Place top{nullptr, "biblioteca"};
    if (!hasVersion)
        missing(top, "version");
    if (!hasDomains)
        missing(top, "domains");
    if (!hasPayments)
        missing(top, "payments");
    if (!hasWishes)
        missing(top, "wishes");
    if (!hasQuotes)
        missing(top, "quotes");
    return data;
}

} // namespace

QByteArray LibraryJson::encode(const LibraryData& data, qsizetype expectedSize)
{
    // A record takes about 300 bytes. A change rarely grows the file by more than a few records, so the
    // previous size with some room spares a regrowth, which would copy the whole output.
    const qsizetype estimate = 256 + 320 * (data.domains.size() + data.payments.size() + data.quotes.size()) +
                               160 * data.wishes.size();
    // With a known previous size, the capacity is that size plus a 64th plus 4096 bytes: 640000
    // gives 640000 + 10000 + 4096 = 654096. Otherwise the estimate holds, e.g. 10 domains, 20
    // payments, 5 quotes and 2 wishes give 256 + 320×35 + 160×2 = 11776.
    JsonWriter w(expectedSize > 0 ? expectedSize + expectedSize / 64 + 4096 : estimate);
    // Top-level keys are written in ascending byte order, and the optional priceCatalogChecks and
    // providerAccess are left out when unset.
    w.beginObject();
    w.key("domains");
    w.beginArray();
    for (const OwnedDomain& d : data.domains)
        writeDomain(w, d);
    w.endArray();
    w.key("payments");
    w.beginArray();
    for (const Payment& p : data.payments)
        writePayment(w, p);
    w.endArray();
    if (data.priceCatalogChecks) {
        w.key("priceCatalogChecks");
        w.beginObject();
        const auto& checks = *data.priceCatalogChecks;
        // Both levels of map keys are sorted by their UTF-8 bytes, so the output does not depend
        // on the maps' own order.
        for (const QString& source : sortedKeys(checks.keys())) {
            w.key(source);
            w.beginObject();
            const auto& inner = checks[source];
            for (const QString& ext : sortedKeys(inner.keys())) {
                w.key(ext);
                w.instant(inner[ext]);
            }
            w.endObject();
        }
        w.endObject();
    }
    if (data.providerAccess) {
        w.key("providerAccess");
        w.beginArray();
        for (const ProviderAccess& a : *data.providerAccess)
            writeAccess(w, a);
        w.endArray();
    }
    w.key("quotes");
    w.beginArray();
    for (const PriceQuote& q : data.quotes)
        writeQuote(w, q);
    w.endArray();
    w.key("version");
    w.integer(data.version);
    w.key("wishes");
    w.beginArray();
    for (const WishItem& wish : data.wishes)
        writeWish(w, wish);
    w.endArray();
    w.endObject();
    return w.take();
}

LibraryData LibraryJson::decode(QByteArray&& bytes)
{
    // The moved-in buffer now belongs only to this call, so its pages can be released without
    // touching anyone else's copy.
    QByteArray held = std::move(bytes);
    const auto size = static_cast<size_t>(held.size());
    // Only a buffer of its own may lose its pages; a shared one is read as it is.
    if (!held.isDetached() || static_cast<size_t>(held.capacity()) < size + SIMDJSON_PADDING)
        return decode(std::as_const(held));
    // data() on a detached array does not copy it.
    char* const data = held.data();
    return decodePadded(padded_string_view(data, size, static_cast<size_t>(held.capacity())), data);
}

LibraryData LibraryJson::decode(const QByteArray& bytes)
{
    const auto size = static_cast<size_t>(bytes.size());
    // When the capacity already provides the padding, the bytes are read in place, with no copy
    // and no page release.
    if (static_cast<size_t>(bytes.capacity()) >= size + SIMDJSON_PADDING)
        return decodePadded(
            padded_string_view(bytes.constData(), size, static_cast<size_t>(bytes.capacity())));
    // padded_string copies the bytes into a new buffer with the padding added.
    const padded_string copy(bytes.constData(), size);
    return decodePadded(copy);
}
