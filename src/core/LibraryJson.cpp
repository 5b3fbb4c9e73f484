#include "core/LibraryJson.h"

#include "core/JsonWriter.h"
#include "core/LibraryIssue.h"

#include <simdjson.h>

#include <cmath>

using namespace simdjson;

namespace {

// ---------------------------------------------------------------- writing

void writeOptionalInstant(JsonWriter& w, const char* key, const std::optional<Instant>& value)
{
    if (value) {
        w.key(key);
        w.instant(*value);
    }
}

void writeDomain(JsonWriter& w, const OwnedDomain& d)
{
    w.beginObject();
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
    w.string(Uuids::text(d.id));
    w.key("name");
    w.string(d.name);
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
    w.string(Uuids::text(p.domainID));
    w.key("domainName");
    w.string(p.domainName);
    w.key("id");
    w.string(Uuids::text(p.id));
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
    w.string(Uuids::text(wish.id));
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
    w.string(Uuids::text(q.id));
    w.key("observedAt");
    w.instant(q.observedAt);
    w.key("origin");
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
    QList<std::pair<QByteArray, QString>> pairs;
    pairs.reserve(keys.size());
    for (const QString& k : keys)
        pairs.append({k.toUtf8(), k});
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

[[noreturn]] void fail(const QString& message)
{
    throw LibraryIssue(message);
}

[[noreturn]] void fail(error_code code)
{
    fail(errorText(code));
}

void check(error_code code)
{
    if (code != SUCCESS)
        fail(code);
}

// Where a value stands, for messages: "domains[2].currency".
struct Path {
    QString where;
    QString child(std::string_view key) const
    {
        const QString k = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        return where.isEmpty() ? k : where + u'.' + k;
    }
    QString item(const char* list, qsizetype index) const
    {
        return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(index);
    }
};

[[noreturn]] void wrongType(const QString& where)
{
    fail(QStringLiteral("O campo “%1” tem um tipo inválido.").arg(where));
}

[[noreturn]] void missing(const QString& where, const char* key)
{
    fail(QStringLiteral("Falta o campo obrigatório “%1” em “%2”.").arg(QLatin1String(key), where));
}

ondemand::json_type typeOf(ondemand::value& v)
{
    ondemand::json_type t;
    check(v.type().get(t));
    return t;
}

// Nesting deeper than any library needs is refused before it can exhaust the stack.
constexpr int maxNesting = 256;

// Walks a value that no record defines, so that malformed JSON inside it is still refused.
void consume(ondemand::value v, int depth = 1)
{
    if (depth > maxNesting)
        fail(DEPTH_ERROR);
    switch (typeOf(v)) {
    case ondemand::json_type::object: {
        ondemand::object obj;
        check(v.get_object().get(obj));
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
        if (!isNull)
            fail(INCORRECT_TYPE);
        break;
    }
    }
}

bool isNull(ondemand::value& v)
{
    if (typeOf(v) != ondemand::json_type::null)
        return false;
    bool n = false;
    check(v.is_null().get(n));
    if (!n)
        fail(TAPE_ERROR);
    return true;
}

QString readString(ondemand::value& v, const QString& where)
{
    if (typeOf(v) != ondemand::json_type::string)
        wrongType(where);
    std::string_view s;
    check(v.get_string().get(s));
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool readBool(ondemand::value& v, const QString& where)
{
    if (typeOf(v) != ondemand::json_type::boolean)
        wrongType(where);
    bool b;
    check(v.get_bool().get(b));
    return b;
}

std::string_view numberToken(ondemand::value& v, const QString& where)
{
    if (typeOf(v) != ondemand::json_type::number)
        wrongType(where);
    std::string_view token = v.raw_json_token();
    while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r'
                              || token.back() == '\t'))
        token.remove_suffix(1);
    return token;
}

[[noreturn]] void tooLarge(const QString& where)
{
    fail(QStringLiteral("O número do campo “%1” é inválido ou não cabe no campo.").arg(where));
}

Decimal readDecimal(ondemand::value& v, const QString& where)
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

Instant readInstant(ondemand::value& v, const QString& where)
{
    numberToken(v, where);
    double d;
    if (v.get_double().get(d) != SUCCESS || !std::isfinite(d))
        tooLarge(where);
    return Instant{d};
}

qint64 readInteger(ondemand::value& v, const QString& where)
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

QUuid readUuid(ondemand::value& v, const QString& where)
{
    const QString text = readString(v, where);
    const auto id = Uuids::parse(text);
    if (!id)
        fail(QStringLiteral("O campo “%1” não contém um identificador válido.").arg(where));
    return *id;
}

WebAddress readAddress(ondemand::value& v, const QString& where)
{
    const QString text = readString(v, where);
    const auto address = WebAddress::parse(text);
    if (!address)
        fail(QStringLiteral("O campo “%1” não contém um endereço válido.").arg(where));
    return *address;
}

ondemand::object readObject(ondemand::value& v, const QString& where)
{
    if (typeOf(v) != ondemand::json_type::object)
        wrongType(where);
    ondemand::object obj;
    check(v.get_object().get(obj));
    return obj;
}

ondemand::array readArray(ondemand::value& v, const QString& where)
{
    if (typeOf(v) != ondemand::json_type::array)
        wrongType(where);
    ondemand::array arr;
    check(v.get_array().get(arr));
    return arr;
}

// Calls `onField(key, value)` for every member; the callback returns false for keys it does not know.
template <typename F>
void forEachField(ondemand::object obj, F&& onField)
{
    for (auto field : obj) {
        ondemand::field f;
        check(std::move(field).get(f));
        std::string_view key;
        check(f.unescaped_key().get(key));
        ondemand::value v = f.value();
        if (!onField(key, v))
            consume(v);
    }
}

template <typename F>
void forEachElement(ondemand::array arr, F&& onElement)
{
    qsizetype index = 0;
    for (auto element : arr) {
        ondemand::value v;
        check(std::move(element).get(v));
        onElement(v, index++);
    }
}

// Tracks required members of one record.
class Required {
public:
    explicit Required(QString where) : m_where(std::move(where)) {}
    void seen(int bit) { m_seen |= 1u << bit; }
    void require(int bit, const char* key) const
    {
        if (!(m_seen & (1u << bit)))
            missing(m_where, key);
    }

private:
    QString m_where;
    unsigned m_seen = 0;
};

OwnedDomain readDomain(ondemand::value& value, const QString& where)
{
    OwnedDomain d;
    Required req(where);
    forEachField(readObject(value, where), [&](std::string_view key, ondemand::value& v) {
        const QString at = where + u'.' + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        if (key == "id") {
            d.id = readUuid(v, at);
            req.seen(0);
        } else if (key == "name") {
            d.name = readString(v, at);
            req.seen(1);
        } else if (key == "provider") {
            d.provider = readString(v, at);
            req.seen(2);
        } else if (key == "expiry") {
            d.expiry = isNull(v) ? std::nullopt : std::optional(readInstant(v, at));
        } else if (key == "annualCost") {
            d.annualCost = isNull(v) ? std::nullopt : std::optional(readDecimal(v, at));
        } else if (key == "currency") {
            d.currency = readString(v, at);
            req.seen(3);
        } else if (key == "autoRenew") {
            d.autoRenew = readBool(v, at);
            req.seen(4);
        } else if (key == "notes") {
            d.notes = readString(v, at);
            req.seen(5);
        } else if (key == "nameservers") {
            d.nameservers.clear();
            forEachElement(readArray(v, at), [&](ondemand::value& e, qsizetype i) {
                d.nameservers.append(readString(e, at + QStringLiteral("[%1]").arg(i)));
            });
            req.seen(6);
        } else if (key == "expiryBeforeRegistryUpdate") {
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
    return d;
}

Payment readPayment(ondemand::value& value, const QString& where)
{
    Payment p;
    Required req(where);
    forEachField(readObject(value, where), [&](std::string_view key, ondemand::value& v) {
        const QString at = where + u'.' + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        if (key == "id") {
            p.id = readUuid(v, at);
            req.seen(0);
        } else if (key == "domainID") {
            p.domainID = readUuid(v, at);
            req.seen(1);
        } else if (key == "domainName") {
            p.domainName = readString(v, at);
            req.seen(2);
        } else if (key == "provider") {
            p.provider = readString(v, at);
            req.seen(3);
        } else if (key == "amount") {
            p.amount = readDecimal(v, at);
            req.seen(4);
        } else if (key == "currency") {
            p.currency = readString(v, at);
            req.seen(5);
        } else if (key == "paidAt") {
            p.paidAt = readInstant(v, at);
            req.seen(6);
        } else if (key == "previousExpiry") {
            p.previousExpiry = isNull(v) ? std::nullopt : std::optional(readInstant(v, at));
        } else if (key == "newExpiry") {
            p.newExpiry = readInstant(v, at);
            req.seen(7);
        } else if (key == "notes") {
            p.notes = readString(v, at);
            req.seen(8);
        } else if (key == "coveredYearsOverride") {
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

WishItem readWish(ondemand::value& value, const QString& where)
{
    WishItem w;
    Required req(where);
    forEachField(readObject(value, where), [&](std::string_view key, ondemand::value& v) {
        const QString at = where + u'.' + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        if (key == "id") {
            w.id = readUuid(v, at);
            req.seen(0);
        } else if (key == "name") {
            w.name = readString(v, at);
            req.seen(1);
        } else if (key == "notes") {
            w.notes = readString(v, at);
            req.seen(2);
        } else if (key == "createdAt") {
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

PriceQuote readQuote(ondemand::value& value, const QString& where)
{
    PriceQuote q;
    Required req(where);
    forEachField(readObject(value, where), [&](std::string_view key, ondemand::value& v) {
        const QString at = where + u'.' + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        if (key == "id") {
            q.id = readUuid(v, at);
            req.seen(0);
        } else if (key == "provider") {
            q.provider = readString(v, at);
            req.seen(1);
        } else if (key == "tld") {
            q.tld = readString(v, at);
            req.seen(2);
        } else if (key == "currency") {
            q.currency = readString(v, at);
            req.seen(3);
        } else if (key == "registration") {
            q.registration = readDecimal(v, at);
            req.seen(4);
        } else if (key == "renewal") {
            q.renewal = readDecimal(v, at);
            req.seen(5);
        } else if (key == "observedAt") {
            q.observedAt = readInstant(v, at);
            req.seen(6);
        } else if (key == "origin") {
            const QString text = readString(v, at);
            const auto origin = quoteOriginFromText(text);
            if (!origin)
                fail(QStringLiteral("O campo “%1” tem uma origem desconhecida.").arg(at));
            q.origin = *origin;
            req.seen(7);
        } else if (key == "sourceURL") {
            q.sourceURL = isNull(v) ? std::nullopt : std::optional(readAddress(v, at));
        } else if (key == "pageReadWithAI") {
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

ProviderAccess readAccess(ondemand::value& value, const QString& where)
{
    ProviderAccess a;
    Required req(where);
    forEachField(readObject(value, where), [&](std::string_view key, ondemand::value& v) {
        const QString at = where + u'.' + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        if (key == "provider") {
            a.provider = readString(v, at);
            req.seen(0);
        } else if (key == "accountLabel") {
            a.accountLabel = readString(v, at);
            req.seen(1);
        } else if (key == "portalURL") {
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
QList<T> readList(ondemand::value& v, const char* name, Reader reader)
{
    QList<T> out;
    const QString where = QString::fromLatin1(name);
    forEachElement(readArray(v, where), [&](ondemand::value& e, qsizetype i) {
        out.append(reader(e, QStringLiteral("%1[%2]").arg(where).arg(i)));
    });
    return out;
}

PriceCatalogChecks readChecks(ondemand::value& v)
{
    const QString where = QStringLiteral("priceCatalogChecks");
    PriceCatalogChecks checks;
    forEachField(readObject(v, where), [&](std::string_view source, ondemand::value& inner) {
        const QString sourceName = QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size()));
        const QString at = where + u'.' + sourceName;
        QMap<QString, Instant> byExtension;
        forEachField(readObject(inner, at), [&](std::string_view ext, ondemand::value& when) {
            const QString extension = QString::fromUtf8(ext.data(), static_cast<qsizetype>(ext.size()));
            byExtension.insert(extension, readInstant(when, at + u'.' + extension));
            return true;
        });
        checks.insert(sourceName, byExtension);
        return true;
    });
    return checks;
}

LibraryData decodePadded(padded_string_view input)
{
    ondemand::parser parser;
    ondemand::document doc;
    check(parser.iterate(input).get(doc));
    ondemand::json_type rootType;
    check(doc.type().get(rootType));
    if (rootType != ondemand::json_type::object)
        fail(QStringLiteral("O arquivo não contém uma biblioteca: falta o objeto principal."));
    ondemand::object root;
    check(doc.get_object().get(root));

    LibraryData data;
    bool hasVersion = false, hasDomains = false, hasPayments = false, hasWishes = false, hasQuotes = false;
    forEachField(root, [&](std::string_view key, ondemand::value& v) {
        if (key == "version") {
            data.version = readInteger(v, QStringLiteral("version"));
            hasVersion = true;
        } else if (key == "domains") {
            data.domains = readList<OwnedDomain>(v, "domains", readDomain);
            hasDomains = true;
        } else if (key == "payments") {
            data.payments = readList<Payment>(v, "payments", readPayment);
            hasPayments = true;
        } else if (key == "wishes") {
            data.wishes = readList<WishItem>(v, "wishes", readWish);
            hasWishes = true;
        } else if (key == "quotes") {
            data.quotes = readList<PriceQuote>(v, "quotes", readQuote);
            hasQuotes = true;
        } else if (key == "providerAccess") {
            data.providerAccess = isNull(v) ? std::nullopt
                                            : std::optional(readList<ProviderAccess>(v, "providerAccess", readAccess));
        } else if (key == "priceCatalogChecks") {
            data.priceCatalogChecks = isNull(v) ? std::nullopt : std::optional(readChecks(v));
        } else {
            return false;
        }
        return true;
    });
    if (doc.current_location().error() == SUCCESS)
        fail(QStringLiteral("O arquivo contém dados depois do fim do JSON."));
    const QString top = QStringLiteral("biblioteca");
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

QByteArray LibraryJson::encode(const LibraryData& data)
{
    // A domain takes about 300 bytes; reserving avoids most regrowth.
    JsonWriter w(256 + 320 * (data.domains.size() + data.payments.size() + data.quotes.size())
                 + 160 * data.wishes.size());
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

LibraryData LibraryJson::decode(const QByteArray& bytes)
{
    const auto size = static_cast<size_t>(bytes.size());
    if (static_cast<size_t>(bytes.capacity()) >= size + SIMDJSON_PADDING)
        return decodePadded(padded_string_view(bytes.constData(), size, static_cast<size_t>(bytes.capacity())));
    const padded_string copy(bytes.constData(), size);
    return decodePadded(copy);
}
