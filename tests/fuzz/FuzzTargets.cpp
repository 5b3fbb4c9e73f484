/*
 * Fuzz targets for the application's readers. Each target feeds raw input bytes to one parser or
 * decoder, lets through only the exceptions that reader uses to refuse input, and checks
 * properties such as round-trip equality or schema conformance, calling fail on any breach. Every
 * other choice a target makes comes from a hash of the input, so a run repeats exactly. all()
 * builds a static name-to-function table through a macro that wraps each target in named(), which
 * records currentTarget so fail() can report which target broke. find() looks a target up by name,
 * and setFailureHook lets a caller run code before the abort.
 */
#include "FuzzTargets.h"

#include "core/Decimal.h"
#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "core/LibraryValidation.h"
#include "core/MarketData.h"
#include "core/MarketReference.h"
#include "core/RegistrationDirectory.h"
#include "core/RegistrationLookup.h"
#include "core/RegistrationLookupRdap.h"
#include "entry/RegistrationBatchRow.h"
#include "market/sources/GoogleDomainsPrices.h"
#include "market/sources/MarketCatalogError.h"
#include "market/sources/MarketCatalogReaders.h"
#include "market/sources/MarketOVHcloud.h"
#include "market/sources/MarketOfferIntelligence.h"
#include "market/sources/MarketRegistroBR.h"
#include "market/sources/PriceOfferPage.h"
#include "platform/ModelSchema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

namespace FuzzTargets {

namespace {

// Name of the running target, set by named() before each call and printed by fail(); it stays
// empty until a target has run.
const char* currentTarget = "";
// Optional callback that fail() hands its message to before aborting; null means abort straight
// away.
void (*failureHook)(const char*) = nullptr;

// The engine needs a target to behave the same on the same input, so every choice a target makes beside
// the input itself (an HTTP status, an encoding, an extension) comes from a hash of the input.
quint64 hashOf(const QByteArray& input)
{
    // FNV-1a: start from the offset basis, XOR each byte in, then multiply by the prime, wrapping
    // modulo 2^64. An empty input returns the start value unchanged.
    quint64 hash = 1469598103934665603ull;
    for (const char c : input)
        hash = (hash ^ quint64(uchar(c))) * 1099511628211ull;
    return hash;
}

// Chooses one of N options from the hash. salt shifts the low part so that two picks from the same
// hash can land on different indices.
template <typename T, size_t N> const T& pick(const T (&options)[N], quint64 hash, unsigned salt = 0)
{
    // XOR with the high half brings upper hash bits into the index; with salt 0 and N = 3 the
    // index is (hash ^ (hash >> 32)) % 3.
    return options[((hash >> salt) ^ (hash >> 32)) % N];
}

// UTF-8 decoding never yields a lone surrogate: one input in four gets one inserted at the UTF-16 level.
QString asText(const QByteArray& input)
{
    // Invalid UTF-8 becomes replacement characters, so this text alone cannot hold a lone
    // surrogate.
    QString text = QString::fromUtf8(input);
    const quint64 hash = hashOf(input);
    // The position is (hash >> 8) mod (size + 1), so the unit may go at the very end, or at 0 for
    // empty text. The unit is 0xD800 plus a value below 0x800, so anywhere in 0xD800..0xDFFF:
    // either a high or a low surrogate.
    if (hash % 4 == 0)
        text.insert(qsizetype((hash >> 8) % quint64(text.size() + 1)),
                    QChar(char16_t(0xD800 + (hash >> 40) % 0x800)));
    return text;
}

// Only a reader's own refusals may come out.
template <typename F> void expecting(F&& f)
{
    // Any exception type other than the three caught below escapes, and the engine reports it as a
    // crash.
    try {
        f();
    } catch (const LibraryIssue&) {
    } catch (const RegistrationError&) {
    } catch (const PriceOfferPageError&) {
    }
}

// Same as expecting, but for catalog readers, whose refusals are MarketCatalogError and
// CatalogReadError; a LibraryIssue thrown here would escape.
template <typename F> void catalog(F&& f)
{
    try {
        f();
    } catch (const MarketCatalogError&) {
    } catch (const CatalogReadError&) {
    }
}

// Fixed TLD set every catalog reader is asked about, mixing single-label and two-label suffixes.
const QSet<QString> catalogTLDs = {"com",    "net",    "org",  "io",        "txt",
                                   "com.br", "net.br", "shop", "accountant"};
// Fixed instant passed to every catalog decode, so results do not depend on the clock.
const Instant catalogTime{800000000};

// Whatever the library reader accepts writes back to bytes that read back equal, and writes the same again.
void checkRoundTrip(const LibraryData& accepted)
{
    // Three checks in order: decode accepts the encoder's own output, the value read back is
    // equal, and a second encode gives identical bytes.
    const QByteArray first = LibraryJson::encode(accepted);
    LibraryData again;
    try {
        again = LibraryJson::decode(first);
    } catch (const LibraryIssue& issue) {
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(issue.message()));
        fail("encoded library not read back");
    }
    if (!(again == accepted))
        fail("library read back differs from the one encoded");
    if (LibraryJson::encode(again) != first)
        fail("library encoded twice gives different bytes");
}

// Decoding, then canonicalizing: both the decoded and the canonical library must round trip, and
// canonicalizing must be idempotent.
void library(const QByteArray& input)
{
    LibraryData decoded;
    try {
        decoded = LibraryJson::decode(input);
    } catch (const LibraryIssue&) {
        return;
    }
    checkRoundTrip(decoded);
    LibraryData checked;
    try {
        // Canonicalizing may refuse with either LibraryIssue or RegistrationError; both count as
        // ordinary results for fuzz input.
        checked = LibraryValidation::canonicalized(decoded);
    } catch (const LibraryIssue&) {
        return;
    } catch (const RegistrationError&) {
        return;
    }
    checkRoundTrip(checked);
    try {
        // A second check of an already canonical library must give the same library and must not
        // throw at all; any std::exception is a failure here.
        if (!(LibraryValidation::canonicalized(checked) == checked))
            fail("checking a checked library changes it");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: %s\n", e.what());
        fail("checked library refused on a second check");
    }
}

// A backup file goes through the store as the "Restaurar backup" command reads it, into an in-memory
// library; what it accepts is the checked library, and its own backup restores to the same.
void backup(const QByteArray& input)
{
    // One temporary folder for the whole process, made on the first call; the static unique_ptr
    // keeps it alive until exit. If it cannot be made, fail aborts.
    static const auto folder = [] {
        auto dir =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestrivane-fuzz-XXXXXX"));
        if (!dir->isValid())
            fail("no temporary folder for backups");
        return dir;
    }();
    const QString path = folder->filePath(QStringLiteral("backup.json"));
    {
        QFile file(path);
        // Truncate, so a shorter input does not keep the tail of the previous run's file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            fail("backup input not written");
    }
    // A fresh store per run, built from std::nullopt and an empty library, so no state carries
    // between inputs.
    LibraryStore store(std::nullopt, LibraryData{});
    try {
        store.importBackup(path);
    } catch (const LibraryIssue&) {
        return;
    } catch (const RegistrationError&) {
        return;
    }
    try {
        // What importBackup accepts must equal decoding the same bytes directly and canonicalizing
        // them. A refusal on this path after the store accepted is a failure.
        if (!(LibraryValidation::canonicalized(LibraryJson::decode(input)) == store.data()))
            fail("restored library differs from the checked backup");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: %s\n", e.what());
        fail("restored backup refused when read directly");
    }
    // A second file in the same folder, overwritten by each run's export.
    const QString again = folder->filePath(QStringLiteral("again.json"));
    LibraryStore restored(std::nullopt, LibraryData{});
    try {
        store.exportBackup(again);
        restored.importBackup(again);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: %s\n", e.what());
        fail("backup of a restored library not restored");
    }
    // Export followed by import must be a fixed point of the store's data.
    if (!(restored.data() == store.data()))
        fail("backup of a restored library restores to another library");
}

void rdap(const QByteArray& input)
{
    // Every input is read as an answer; some also under another status, which few bodies get past.
    const int statuses[] = {404, 429, 500, 301, 0, -1, 999};
    // The first call always uses status 200 with bit 0 of the hash as its last argument; the
    // second uses a picked status with hash & 2, so the two calls vary that argument
    // independently.
    const quint64 hash = hashOf(input);
    expecting([&] { RegistrationLookup::decode("example.com", 200, input, hash & 1); });
    expecting([&] { RegistrationLookup::decode("example.com", pick(statuses, hash), input, hash & 2); });
}

void bootstrap(const QByteArray& input)
{
    expecting([&] {
        // After a successful decode, endpoint lookups on a deeper name and on a two-label suffix
        // exercise the decoded table.
        const auto bootstrap = RegistrationDirectory::Bootstrap::decode(input);
        (void)bootstrap.endpoints("a.b.example.com");
        (void)bootstrap.endpoints("example.com.br");
    });
}

void normalize(const QByteArray& input)
{
    expecting([&] { (void)RegistrationLookup::normalize(asText(input)); });
}

// No expecting wrapper, so any exception from parseDate counts as a crash.
void parseDate(const QByteArray& input)
{
    (void)RegistrationLookup::parseDate(asText(input));
}

// Parsed twice: as raw bytes through the string_view overload, and as text that may hold a lone
// surrogate; neither may throw.
void decimal(const QByteArray& input)
{
    (void)Decimal::parse(std::string_view(input.constData(), size_t(input.size())));
    (void)Decimal::parse(asText(input));
}

// No wrapper here either, so parseAmount must not throw on any text.
void parseAmount(const QByteArray& input)
{
    (void)FinanceFormat::parseAmount(asText(input));
}

// The decoder, then what the extraction reads of its evidence: the provider and each fragment's prices.
void offerPage(const QByteArray& input)
{
    // Fixed page URL, static so it is built once.
    static const QUrl url(QStringLiteral("https://loja.exemplo-de-registro.com/precos"));
    const char* tlds[] = {"com", "com.br", "jp"};
    const std::optional<QString> encodings[] = {std::nullopt, QStringLiteral("ISO-8859-1"),
                                                QStringLiteral("windows-1252")};
    const quint64 hash = hashOf(input);
    // TLD and encoding come from the same hash, with salts 0 and 4; one of the three encoding
    // choices passes no encoding at all.
    expecting([&] {
        const PricePageEvidence evidence = PriceOfferPage::decode(
            input, url, QString::fromLatin1(pick(tlds, hash)), pick(encodings, hash, 4));
        (void)MarketOfferIntelligence::provider(evidence);
        for (const PricePageFragment& fragment : evidence.fragments)
            (void)MarketOfferIntelligence::candidates(fragment, evidence.tld);
    });
}

// One fragment as the decoder hands it over: 1 to 1,200 bytes of text.
void priceCandidates(const QByteArray& input)
{
    const char* tlds[] = {"com", "com.br", "io", "net"};
    // left(1200) caps the bytes and empty text returns early, which keeps the fragment between 1
    // and 1,200 bytes before decoding.
    const QString text = QString::fromUtf8(input.left(1200));
    if (text.isEmpty())
        return;
    const QString tld = QString::fromLatin1(pick(tlds, hashOf(input)));
    // Fragment index 0, with the whole capped text.
    const PricePageFragment fragment{0, text};
    for (const MarketOfferIntelligence::Candidate& found :
         MarketOfferIntelligence::candidates(fragment, tld)) {
        // Every candidate must carry exactly the fragment's text as its evidence.
        if (found.evidence != text)
            fail("a candidate's evidence is not its fragment");
    }
    (void)MarketOfferIntelligence::namedProvider(text);
    (void)MarketOfferIntelligence::decimal(text);
}

// The shapes the application asks of the model: the portfolio summary, the name ideas and a yes-or-no check.
const QList<ModelSchema>& modelSchemas()
{
    // Built once; five schemas: summary, names, check, a bare string and an array of strings.
    static const QList<ModelSchema> schemas = [] {
        const ModelSchema observation = ModelSchema::object(
            "Observacao", {},
            {{"id", "Identificador", ModelSchema::choice("Evidencia", {"F1", "F2", "F3"})},
             {"frase", "Uma frase", ModelSchema::string()}});
        const ModelSchema summary =
            ModelSchema::object("Resumo", {}, {{"observacoes", {}, ModelSchema::array(observation, 1, 3)}});
        const ModelSchema suggestion = ModelSchema::object(
            "Sugestao", {},
            {{"inspiracao", "Palavra", ModelSchema::choice("Inspiracao", {"cafe", "loja"})},
             {"raizes", "Duas palavras", ModelSchema::array(ModelSchema::string(), 2, 2)},
             {"nome", "Nome", ModelSchema::string()}});
        const ModelSchema names =
            ModelSchema::object("Nomes", {}, {{"ideias", {}, ModelSchema::array(suggestion, 4, 6)}});
        const ModelSchema check = ModelSchema::object(
            "ColumnCheck", {}, {{"answer", "Yes or no", ModelSchema::choice("Match", {"yes", "no"})}});
        // Absent bounds mean no limit, and checkAccepted skips the check for a bound that is
        // absent.
        return QList<ModelSchema>{summary, names, check, ModelSchema::string(),
                                  ModelSchema::array(ModelSchema::string(), std::nullopt, std::nullopt)};
    }();
    return schemas;
}

// A content the schema accepted has every property it names, of the kind it names.
void checkAccepted(const ModelSchema& schema, const ModelContent& content)
{
    // Walks the schema recursively: an object needs each named property, a choice a string in its
    // list, a string a string, an array the array kind, a count within bounds and each element
    // matching the item schema. Extra object properties are not checked.
    switch (schema.kind()) {
    case ModelSchema::Kind::object:
        for (const ModelSchema::Property& property : schema.properties()) {
            const ModelContent* value = content.property(property.name);
            if (!value)
                fail("an accepted answer lacks a property of its schema");
            checkAccepted(property.schema, *value);
        }
        break;
    case ModelSchema::Kind::choice:
        if (content.kind() != ModelContent::Kind::string || !schema.choices().contains(content.text()))
            fail("an accepted answer holds a value outside its choices");
        break;
    case ModelSchema::Kind::string:
        if (content.kind() != ModelContent::Kind::string)
            fail("an accepted answer holds a non-string where a string belongs");
        break;
    case ModelSchema::Kind::array: {
        if (content.kind() != ModelContent::Kind::array)
            fail("an accepted answer holds a non-array where an array belongs");
        const qsizetype count = content.elements().size();
        // Either bound may be absent; for the ideias array (4 to 6), 3 or 7 elements fail.
        if ((schema.minimumCount() && count < *schema.minimumCount()) ||
            (schema.maximumCount() && count > *schema.maximumCount()))
            fail("an accepted answer's array count is out of bounds");
        for (const ModelContent& element : content.elements())
            checkAccepted(schema.item(), element);
        break;
    }
    }
}

void modelAnswer(const QByteArray& input)
{
    // Input that ModelContent cannot read gives nullopt, which ends the run.
    const std::optional<ModelContent> content = ModelContent::fromJson(input);
    if (!content)
        return;
    // Each schema is tried on its own; only acceptance is cross-checked by checkAccepted, and
    // refusals are not checked.
    for (const ModelSchema& schema : modelSchemas()) {
        if (schema.accepts(*content))
            checkAccepted(schema, *content);
    }
}

// Pasted lines, against a library that already holds two names (one of which no longer normalises).
void batchPaste(const QByteArray& input)
{
    // Built once: one valid name and one that no longer normalises, to test prepare against stale
    // entries.
    static const QList<OwnedDomain> existing = [] {
        OwnedDomain owned;
        owned.name = QStringLiteral("exemplo.com.br");
        OwnedDomain stale;
        stale.name = QStringLiteral("não é nome");
        return QList<OwnedDomain>{owned, stale};
    }();
    for (const RegistrationBatchRow& row : RegistrationBatchRow::prepare(asText(input), existing)) {
        // prepare must never yield an empty name; caption and group are called only to catch
        // crashes.
        if (row.name.isEmpty())
            fail("a pasted line gives a row without a name");
        (void)row.caption();
        (void)row.group();
    }
}

void tld(const QByteArray& input)
{
    (void)MarketData::tld(asText(input));
}

void purchaseDomain(const QByteArray& input)
{
    // purchaseDomain gets two extra suffixes, "co.uk" and "blog".
    expecting([&] { (void)MarketData::purchaseDomain(asText(input), {"co.uk", "blog"}); });
}

void porkbun(const QByteArray& input)
{
    catalog([&] { (void)MarketCatalogs::decodePorkbun(input, catalogTLDs, catalogTime); });
}

void ovhcloud(const QByteArray& input)
{
    catalog([&] { (void)MarketOVHcloud::decode(input, catalogTLDs, catalogTime); });
}

void registroBR(const QByteArray& input)
{
    // needsSessionHeader runs outside the catalog wrapper, so it may not throw at all.
    catalog([&] { (void)MarketRegistroBR::decode(input, catalogTLDs, catalogTime); });
    (void)MarketRegistroBR::needsSessionHeader(input);
}

void googlePage(const QByteArray& input)
{
    catalog([&] {
        (void)GoogleDomainsPrices::decode(input, catalogTLDs, catalogTime,
                                          [](const QString&, const QString&) { return true; });
    });
}

void route53Text(const QByteArray& input)
{
    // The Route53 text reader gets UTF-8 decoded text, while route53Pdf hands the raw bytes to the
    // general decode under MarketCatalog::route53.
    catalog([&] { (void)MarketCatalogs::decodeRoute53(QString::fromUtf8(input), catalogTLDs, catalogTime); });
}

void route53Pdf(const QByteArray& input)
{
    catalog([&] { (void)MarketCatalogs::decode(MarketCatalog::route53, input, catalogTLDs, catalogTime); });
}

void parseURL(const QByteArray& input)
{
    expecting([&] { (void)ProviderAccess::parseURL(asText(input)); });
}

// Taking the target as a template parameter gives each target its own function, which sets
// currentTarget before running it.
template <void (*F)(const QByteArray&)> void named(const char* name, const QByteArray& input)
{
    currentTarget = name;
    F(input);
}

} // namespace

// Stringizes the name once for both the table key and the failure report, so the name and the
// function it calls cannot disagree.
#define FUZZ_TARGET(reader_)                                                                                 \
    {                                                                                                        \
#reader_, [](const QByteArray& input) {                                                              \
            named<reader_>(#reader_, input);                                                                 \
        }                                                                                                    \
    }

const QList<Target>& all()
{
    // Static table built on the first call; find returns pointers into it that stay valid for the
    // program's life.
    static const QList<Target> targets = {
        FUZZ_TARGET(library),     FUZZ_TARGET(backup),
        FUZZ_TARGET(rdap),        FUZZ_TARGET(bootstrap),
        FUZZ_TARGET(normalize),   FUZZ_TARGET(parseDate),
        FUZZ_TARGET(decimal),     FUZZ_TARGET(parseAmount),
        FUZZ_TARGET(offerPage),   FUZZ_TARGET(priceCandidates),
        FUZZ_TARGET(modelAnswer), FUZZ_TARGET(batchPaste),
        FUZZ_TARGET(tld),         FUZZ_TARGET(purchaseDomain),
        FUZZ_TARGET(porkbun),     FUZZ_TARGET(ovhcloud),
        FUZZ_TARGET(registroBR),  FUZZ_TARGET(googlePage),
        FUZZ_TARGET(route53Text), FUZZ_TARGET(route53Pdf),
        FUZZ_TARGET(parseURL),
    };
    return targets;
}

#undef FUZZ_TARGET

// Linear search comparing the requested name with each target's name. It returns null when none
// matches, which LLVMFuzzerInitialize turns into an abort.
const Target* find(const QByteArray& name)
{
    for (const Target& target : all()) {
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

void fail(const char* what)
{
    // The leading newline starts the message on its own line after the engine's progress output.
    std::fprintf(stderr, "\nfuzz: %s: %s\n", currentTarget, what);
    if (failureHook)
        failureHook(what);
    // Aborts even if the hook returns; the engine treats the abort as a crash and keeps the input.
    std::abort();
}

void setFailureHook(void (*hook)(const char*))
{
    // Replaces any earlier hook; passing null removes it.
    failureHook = hook;
}

} // namespace FuzzTargets
