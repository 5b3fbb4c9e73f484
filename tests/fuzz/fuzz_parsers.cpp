// A small mutation fuzzer for the readers of outside input. Each target mutates its seeds and feeds the
// result to one reader; only the reader's own error types may come out. A crash, a sanitizer report, any
// other exception, an input that takes too long or a broken library round trip stops the run and leaves
// the input in crashes/<target>/crash-<hash> under the working directory; moved into the corpus it becomes
// a regression case.
//
// With --replay every seed is read once, unmutated, and the run stops: the test suite uses it to keep the
// corpus (tests/fuzz/corpus/<target>/, crash inputs kept as regression cases included) passing.
//
// fuzz_parsers [--seconds N] [--seed S] [--target NAME]... [--replay] [--corpus DIR]... [seed dirs]...

#include "core/Decimal.h"
#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "core/LibraryJson.h"
#include "core/LibraryValidation.h"
#include "core/MarketData.h"
#include "core/MarketReference.h"
#include "core/RegistrationDirectory.h"
#include "core/RegistrationLookup.h"
#include "core/RegistrationLookupRdap.h"
#include "market/sources/GoogleDomainsPrices.h"
#include "market/sources/MarketCatalogError.h"
#include "market/sources/MarketCatalogReaders.h"
#include "market/sources/MarketOVHcloud.h"
#include "market/sources/MarketRegistroBR.h"
#include "market/sources/PriceOfferPage.h"
#include "shell/ExampleLibrary.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define FUZZ_HAS_SANITIZER 1
#endif
#endif

namespace {

QByteArray current;
// Inputs the library reader and then the check accepted: a run where these stay near zero tests little.
quint64 decodedCount = 0;
quint64 checkedCount = 0;
const char* currentTarget = "";
// Where the current input came from, named when a replayed input fails.
QByteArray currentOrigin;
constexpr unsigned hangSeconds = 20;

// Set before each target runs, so that a signal handler only has to write the file.
char crashDir[2048] = "";

void dumpCurrent()
{
    if (!currentOrigin.isEmpty()) {
        std::fprintf(stderr, "\nfuzz: the failing input for %s is %s\n", currentTarget,
                     currentOrigin.constData());
        return;
    }
    quint64 hash = 1469598103934665603ull;
    for (const char c : current)
        hash = (hash ^ quint64(uchar(c))) * 1099511628211ull;
    // mkdir, unlike QDir, is safe in a signal handler; the directory is made only when something failed.
    mkdir("crashes", 0755);
    mkdir(crashDir, 0755);
    char path[2100];
    std::snprintf(path, sizeof path, "%s/crash-%016llx", crashDir, static_cast<unsigned long long>(hash));
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(current.constData(), 1, size_t(current.size()), f);
        std::fclose(f);
    }
    std::fprintf(stderr, "\nfuzz: failing input for %s (%lld bytes) written to %s\n", currentTarget,
                 static_cast<long long>(current.size()), path);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "\nfuzz: %s: %s\n", currentTarget, what);
    dumpCurrent();
    std::_Exit(1);
}

void onAlarm(int)
{
    static const char text[] = "\nfuzz: input took too long (hang)\n";
    [[maybe_unused]] auto n = write(2, text, sizeof text - 1);
    dumpCurrent();
    std::_Exit(2);
}

std::mt19937_64 rng;

size_t below(size_t n)
{
    return n == 0 ? 0 : size_t(rng() % n);
}

// Tokens that tend to reach the corners of JSON, number and name readers.
const QList<QByteArray> tokens = {
    "{",
    "}",
    "[",
    "]",
    "\"",
    ":",
    ",",
    "\\",
    "\\u",
    "\\ud800",
    "\\udc00",
    "\\ud83d\\ude00",
    "\\u0000",
    "\\/",
    "\\n",
    "null",
    "true",
    "false",
    "-0",
    "0",
    "1e308",
    "1e309",
    "-1e400",
    "1E-400",
    "4.9e-324",
    "99999999999999999999999999999999999999999",
    "123456789012345678901234567890123456789.5",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775809",
    "0.0000000000000000000000000000000000000001",
    "1.5",
    "NaN",
    "Infinity",
    "\xff",
    "\xc3",
    "\xc3\xa9",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    "\xe2\x80\x8b",
    ".",
    "..",
    "-",
    "xn--",
    "xn--zz",
    "https://",
    "http://user:pw@",
    "%00",
    "%2e",
    "\x00",
    " ",
    "\t",
    "\xc2\xa0",
    "R$",
    "US$",
    "T",
    "Z",
    "+99:99",
    "-03:00",
    ".123456789",
    "2024-02-30",
    "9999-12-31",
    "0000-00-00",
    "<table>", "<tr>", "<th>", "<td>", "</td>", "<thead>", "<caption>", "<li>", "<p>", "<dd>", "<h2>", "<div>",
    "</div>", "<section>", "</section>", "<nav>", "<svg>", "<head>", "<!ENTITY", "<!DOCTYPE html [", "<!--",
    " colspan=\"2\"", " hidden", " style=\"display:none\"", ".com", ".com.br", "\x80", "charset=windows-1252",
};

QByteArray hugeNumber()
{
    QByteArray n;
    if (rng() & 1)
        n += '-';
    const size_t digits = 1 + below(400);
    for (size_t i = 0; i < digits; ++i)
        n += char('0' + below(10));
    if (rng() & 1)
        n += "." + QByteArray(qsizetype(1 + below(60)), '9');
    if (rng() & 1)
        n += "e" + QByteArray::number(qlonglong(rng() % 2000000) - 1000000);
    return n;
}

QByteArray mutate(QByteArray data, const QList<QByteArray>& seeds)
{
    const int rounds = 1 + int(below(4));
    for (int r = 0; r < rounds; ++r) {
        const size_t size = size_t(data.size());
        const qsizetype at = qsizetype(below(size + 1));
        switch (below(11)) {
        case 0: // bit flip
            if (size)
                data[qsizetype(below(size))] ^= char(1 << below(8));
            break;
        case 1: // random byte inserted
            data.insert(at, char(rng()));
            break;
        case 2: // range deleted
            if (size)
                data.remove(at, qsizetype(1 + below(std::min<size_t>(size, 64))));
            break;
        case 3: { // splice with another seed
            const QByteArray& other = seeds[qsizetype(below(size_t(seeds.size())))];
            const qsizetype from = qsizetype(below(size_t(other.size()) + 1));
            data = data.left(at) + other.mid(from, qsizetype(below(size_t(other.size() - from) + 1)));
            break;
        }
        case 4: // truncation
            data.truncate(at);
            break;
        case 5: { // repeated nesting around a slice
            const int depth = 1 + int(below(rng() & 1 ? 20 : 5000));
            const bool array = rng() & 1;
            const QByteArray open = array ? QByteArray("[") : QByteArray("{\"a\":");
            const QByteArray close = array ? QByteArray("]") : QByteArray("}");
            const qsizetype len =
                qsizetype(below(size - size_t(std::min<qsizetype>(at, qsizetype(size))) + 1));
            data = data.left(at) + open.repeated(depth) + data.mid(at, len) + close.repeated(depth) +
                   data.mid(at + len);
            break;
        }
        case 6: // huge or odd number in place of a number
            for (qsizetype i = 0; i < data.size(); ++i) {
                const qsizetype start = (at + i) % std::max<qsizetype>(data.size(), 1);
                if (data[start] >= '0' && data[start] <= '9') {
                    qsizetype end = start;
                    while (end < data.size() && QByteArray("0123456789.eE+-").contains(data[end]))
                        ++end;
                    data.replace(start, end - start, hugeNumber());
                    break;
                }
            }
            break;
        case 7: // interesting token
        case 8:
            data.insert(at, tokens[qsizetype(below(size_t(tokens.size())))]);
            break;
        case 9: // a range duplicated
            if (size) {
                const qsizetype len =
                    qsizetype(1 + below(std::min<size_t>(
                                      size - size_t(std::min<qsizetype>(at, qsizetype(size - 1))), 256)));
                data.insert(at, data.mid(std::min<qsizetype>(at, qsizetype(size - 1)), len));
            }
            break;
        case 10: // a string's contents replaced with escapes
            if (const qsizetype quote = data.indexOf('"', at); quote >= 0) {
                const qsizetype end = data.indexOf('"', quote + 1);
                if (end > quote) {
                    QByteArray text;
                    const int parts = 1 + int(below(6));
                    for (int p = 0; p < parts; ++p) {
                        static const char* escapes[] = {"\\ud800", "\\udfff", "\\ud800\\u0041", "\\u00e9",
                                                        "\\\"",    "\\\\",    "\\u002e",        "\\u0000",
                                                        "\\x",     "\\u12"};
                        text += escapes[below(std::size(escapes))];
                    }
                    data.replace(quote + 1, end - quote - 1, text);
                }
            }
            break;
        }
        if (data.size() > 4 * 1024 * 1024)
            data.truncate(4 * 1024 * 1024);
    }
    return data;
}

// UTF-8 decoding never yields a lone surrogate: text readers get some inserted at the UTF-16 level.
QString asText(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (below(4) == 0)
        text.insert(qsizetype(below(size_t(text.size()) + 1)), QChar(char16_t(0xD800 + below(0x800))));
    return text;
}

struct Target {
    const char* name;
    QList<QByteArray> seeds;
    std::function<void(const QByteArray&)> run;
};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> filesUnder(const QStringList& roots, const QStringList& patterns)
{
    QList<QByteArray> found;
    for (const QString& root : roots) {
        if (QFileInfo(root).isFile()) {
            found << readFile(root);
            continue;
        }
        QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << readFile(it.next());
    }
    return found;
}

void checkRoundTrip(const LibraryData& accepted)
{
    const QByteArray first = LibraryJson::encode(accepted);
    LibraryData again;
    try {
        again = LibraryJson::decode(first);
    } catch (const LibraryIssue& issue) {
        fail(qPrintable("encoded library not read back: " + issue.message()));
    }
    if (!(again == accepted))
        fail("library read back differs from the one encoded");
    if (LibraryJson::encode(again) != first)
        fail("library encoded twice gives different bytes");
}

void libraryTarget(const QByteArray& bytes)
{
    LibraryData decoded;
    try {
        decoded = LibraryJson::decode(bytes);
    } catch (const LibraryIssue&) {
        return;
    }
    ++decodedCount;
    checkRoundTrip(decoded);
    LibraryData checked;
    try {
        checked = LibraryValidation::canonicalized(decoded);
    } catch (const LibraryIssue&) {
        return;
    } catch (const RegistrationError&) {
        return;
    }
    ++checkedCount;
    checkRoundTrip(checked);
    try {
        if (!(LibraryValidation::canonicalized(checked) == checked))
            fail("checking a checked library changes it");
    } catch (const std::exception& e) {
        fail(qPrintable(QString("checked library refused on a second check: ") + e.what()));
    }
}

template <typename F> void expecting(F&& f)
{
    try {
        f();
    } catch (const LibraryIssue&) {
    } catch (const RegistrationError&) {
    } catch (const PriceOfferPageError&) {
    }
}

// A catalog reader may only refuse with the catalog's own errors.
template <typename F> void catalog(F&& f)
{
    try {
        f();
    } catch (const MarketCatalogError&) {
    } catch (const CatalogReadError&) {
    }
}

const QSet<QString> catalogTLDs = {"com",    "net",    "org",  "io",        "txt",
                                   "com.br", "net.br", "shop", "accountant"};
const Instant catalogTime{800000000};

QList<QByteArray> words(std::initializer_list<const char*> list)
{
    QList<QByteArray> out;
    for (const char* s : list)
        out << QByteArray(s);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double seconds = 60;
    quint64 seed = std::random_device{}();
    QStringList only;
    QStringList libraryRoots;
    QStringList registrationRoots;
    QStringList catalogRoots;
    QStringList offerPageRoots;
    QStringList corpusRoots;
    bool replay = false;
    QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = args[++i].toDouble();
        else if (args[i] == "--seed" && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else if (args[i] == "--target" && i + 1 < args.size())
            only << args[++i];
        else if (args[i] == "--library" && i + 1 < args.size())
            libraryRoots << args[++i];
        else if (args[i] == "--registration" && i + 1 < args.size())
            registrationRoots << args[++i];
        else if (args[i] == "--catalogs" && i + 1 < args.size())
            catalogRoots << args[++i];
        else if (args[i] == "--offer-pages" && i + 1 < args.size())
            offerPageRoots << args[++i];
        else if (args[i] == "--corpus" && i + 1 < args.size())
            corpusRoots << args[++i];
        else if (args[i] == "--replay")
            replay = true;
        else {
            std::fprintf(stderr, "usage: fuzz_parsers [--seconds N] [--seed S] [--target NAME]... "
                                 "[--library DIR]... [--registration DIR]... [--catalogs DIR]... "
                                 "[--offer-pages DIR]... [--corpus DIR]... [--replay]\n");
            return 64;
        }
    }
    if (replay)
        seed = 0;
    rng.seed(seed);
    std::signal(SIGALRM, onAlarm);
#ifdef FUZZ_HAS_SANITIZER
    __sanitizer_set_death_callback(dumpCurrent);
#endif
    std::set_terminate([] { fail("uncaught exception"); });

    QList<QByteArray> librarySeeds = filesUnder(libraryRoots, {"*.json"});
    const Calendar calendar(QByteArray("America/Sao_Paulo"));
    librarySeeds << LibraryJson::encode(ExampleLibrary::data(Instant{800000000}, calendar));
    librarySeeds << R"({"domains":[],"payments":[],"quotes":[],"version":1,"wishes":[]})";

    QList<QByteArray> rdapSeeds;
    QList<QByteArray> bootstrapSeeds;
    for (const QString& root : registrationRoots) {
        for (const QByteArray& body : filesUnder({root}, {"*.json", "*.empty"}))
            (body.contains("\"services\"") ? bootstrapSeeds : rdapSeeds) << body;
    }
    rdapSeeds << QByteArray() << "{}";
    bootstrapSeeds << R"({"services":[[["com","net"],["https://rdap.example/"]]],"version":"1.0"})";

    QList<QByteArray> offerPageSeeds = filesUnder(offerPageRoots, {"*.html"});
    offerPageSeeds << "<html><head><title>Pre\xe7os</title><meta charset=iso-8859-1></head><body>"
                      "<h1>Dom\xednios</h1><p>Os pre\xe7os s\xe3o anuais em BRL.</p><table><caption>Tabela</caption>"
                      "<thead><tr><th>Extens\xe3o</th><th>Registro</th><th>Prazo</th></tr></thead><tbody><tr>"
                      "<td>.com.br</td><td>R$ 40,00</td><td>1 ano</td></tr></tbody></table></body></html>"
                   << "<section><h2>.com</h2><small>Contrato m\xc3\xadnimo</small><ul><li>.com US$ 10</li></ul>"
                      "<dl><dt>.com</dt><dd>R$ 50 por ano</dd></dl></section><nav hidden><p>.com $1</p></nav>";

    QList<QByteArray> jsonCatalogSeeds = filesUnder(catalogRoots, {"*.json"});
    jsonCatalogSeeds
        << R"({"status":"SUCCESS","pricing":{"com":{"registration":"2,060.23","renewal":"11,81"}}})"
        << R"({"newPeriodValue":4000,"newFeeValue":0})"
        << R"({"messages":[{"code":"message:invalid-header","field":"X-XSRF-TOKEN"}]})";
    QList<QByteArray> pageSeeds = filesUnder(catalogRoots, {"*.html"});
    pageSeeds << "<p>bills you the yearly amount for the domain in the first month following a domain "
                 "registration, "
                 "renewal</p><table><tr><th>Domain ending or TLD</th><th>Price (USD)</th></tr>"
                 "<tr><td>.com</td><td>$12.00 / 1 year</td></tr></table>";
    QList<QByteArray> listTextSeeds = filesUnder(catalogRoots, {"*.txt"});
    listTextSeeds << "Amazon Route 53\nRegistration and\nRenewal Price\n(per year)\ncom $1,012.00 $0.00\n";
    QList<QByteArray> pdfSeeds = filesUnder(catalogRoots, {"*.pdf"});
    pdfSeeds << "%PDF-1.4\n";

    QList<Target> targets = {
        {"library", librarySeeds, libraryTarget},
        {"rdap", rdapSeeds,
         [](const QByteArray& b) {
             const int statuses[] = {200, 404, 429, 500, 301, 0, -1, 999};
             expecting([&] {
                 RegistrationLookup::decode("example.com", statuses[below(std::size(statuses))], b,
                                            rng() & 1);
             });
         }},
        {"bootstrap", bootstrapSeeds,
         [](const QByteArray& b) {
             expecting([&] {
                 const auto bootstrap = RegistrationDirectory::Bootstrap::decode(b);
                 (void)bootstrap.endpoints("a.b.example.com");
             });
         }},
        {"normalize",
         words({"example.com", "EXAMPLE.com.", "xn--bcher-kva.de",
                "b\xc3\xbc"
                "cher.de",
                " https://www.Example.com/p?q ", "a..b", "ex\xc3\xa4mple.com.br",
                "\xd1\x80\xd1\x84.\xd1\x80\xd1\x84", "user@host.com:8080"}),
         [](const QByteArray& b) {
             expecting([&] { (void)RegistrationLookup::normalize(asText(b)); });
         }},
        {"parseDate",
         words({"2024-07-29T12:34:56Z", "2024-07-29T12:34:56.123456+03:00", "2024-07-29",
                "1985-04-12T23:20:50.52Z", "9999-12-31T23:59:59-23:59", "0001-01-01T00:00:00Z"}),
         [](const QByteArray& b) {
             (void)RegistrationLookup::parseDate(asText(b));
         }},
        {"decimal",
         words({"0", "-1.5", "12345678901234567890123456789012345678", "1e10", "0.000001", "+3", ".5", "1,5",
                "-0.0", "1E-130"}),
         [](const QByteArray& b) {
             (void)Decimal::parse(std::string_view(b.constData(), size_t(b.size())));
             (void)Decimal::parse(asText(b));
         }},
        {"parseAmount",
         words({"R$ 1.234,50", "1.234,50", "US$ 11,81", "12,5", "-3", "1 234,56", "1.234.567,891", "0,00"}),
         [](const QByteArray& b) {
             (void)FinanceFormat::parseAmount(asText(b));
         }},
        {"offerPage", offerPageSeeds,
         [](const QByteArray& b) {
             static const QUrl url(QStringLiteral("https://loja.exemplo-de-registro.com/precos"));
             const char* tlds[] = {"com", "com.br", "jp"};
             const std::optional<QString> encodings[] = {std::nullopt, QStringLiteral("ISO-8859-1"),
                                                         QStringLiteral("windows-1252")};
             expecting([&] {
                 (void)PriceOfferPage::decode(b, url, QString::fromLatin1(tlds[below(std::size(tlds))]),
                                              encodings[below(std::size(encodings))]);
             });
         }},
        {"tld", words({".COM.br", "com", "xn--p1ai", ".\xd1\x80\xd1\x84", "co.uk.", " .org "}),
         [](const QByteArray& b) {
             (void)MarketData::tld(asText(b));
         }},
        {"purchaseDomain",
         words({"www.example.com.br", "https://shop.example.co.uk/x", "a.b.c.d.com", "EXAMPLE.com.",
                "blog.xn--p1ai"}),
         [](const QByteArray& b) {
             expecting([&] { (void)MarketData::purchaseDomain(asText(b), {"co.uk", "blog"}); });
         }},
        {"porkbun", jsonCatalogSeeds,
         [](const QByteArray& b) {
             catalog([&] { (void)MarketCatalogs::decodePorkbun(b, catalogTLDs, catalogTime); });
         }},
        {"ovhcloud", jsonCatalogSeeds,
         [](const QByteArray& b) {
             catalog([&] { (void)MarketOVHcloud::decode(b, catalogTLDs, catalogTime); });
         }},
        {"registroBR", jsonCatalogSeeds,
         [](const QByteArray& b) {
             catalog([&] { (void)MarketRegistroBR::decode(b, catalogTLDs, catalogTime); });
             (void)MarketRegistroBR::needsSessionHeader(b);
         }},
        {"googlePage", pageSeeds,
         [](const QByteArray& b) {
             catalog([&] {
                 (void)GoogleDomainsPrices::decode(b, catalogTLDs, catalogTime,
                                                   [](const QString&, const QString&) { return true; });
             });
         }},
        {"route53Text", listTextSeeds,
         [](const QByteArray& b) {
             catalog([&] {
                 (void)MarketCatalogs::decodeRoute53(QString::fromUtf8(b), catalogTLDs, catalogTime);
             });
         }},
        {"route53Pdf", pdfSeeds,
         [](const QByteArray& b) {
             catalog(
                 [&] { (void)MarketCatalogs::decode(MarketCatalog::route53, b, catalogTLDs, catalogTime); });
         }},
        {"parseURL",
         words({"https://example.com/painel", "example.com", "http://x", "https://user:pw@h/", "ftp://x",
                "  ", "https://[::1]:8443/a?b#c", "https://ex\xc3\xa4mple.com"}),
         [](const QByteArray& b) {
             expecting([&] { (void)ProviderAccess::parseURL(asText(b)); });
         }},
    };

    // Corpus files sit in one directory per target; the built-in and fixture seeds come first.
    QHash<QString, QStringList> corpusFiles;
    for (Target& target : targets) {
        for (const QString& root : corpusRoots) {
            QDirIterator it(root + '/' + QString::fromLatin1(target.name), QDir::Files);
            QStringList paths;
            while (it.hasNext())
                paths << it.next();
            paths.sort();
            for (const QString& path : paths)
                target.seeds << readFile(path);
            corpusFiles[QString::fromLatin1(target.name)] << paths;
        }
    }

    if (replay) {
        for (const Target& target : targets) {
            if (!only.isEmpty() && !only.contains(target.name))
                continue;
            currentTarget = target.name;
            const QStringList& files = corpusFiles[QString::fromLatin1(target.name)];
            const qsizetype builtIn = target.seeds.size() - files.size();
            for (qsizetype i = 0; i < target.seeds.size(); ++i) {
                current = target.seeds[i];
                currentOrigin = i < builtIn ? "seed " + QByteArray::number(i) : files[i - builtIn].toUtf8();
                alarm(hangSeconds);
                try {
                    target.run(current);
                } catch (const std::exception& e) {
                    fail(qPrintable(QString("unexpected exception: ") + e.what()));
                }
                alarm(0);
            }
            std::printf("fuzz: %-15s %6lld inputs replayed (%lld from the corpus)\n", target.name,
                        static_cast<long long>(target.seeds.size()), static_cast<long long>(files.size()));
        }
        currentOrigin.clear();
        return 0;
    }

    std::printf("fuzz: seed %llu, %.0f s per target\n", static_cast<unsigned long long>(seed), seconds);
    for (const Target& target : targets) {
        if (!only.isEmpty() && !only.contains(target.name))
            continue;
        currentTarget = target.name;
        const QString dir = QStringLiteral("crashes/") + QString::fromLatin1(target.name);
        std::snprintf(crashDir, sizeof crashDir, "%s", QFile::encodeName(dir).constData());
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        quint64 runs = 0;
        while (std::chrono::steady_clock::now() < end) {
            const QByteArray& base = target.seeds[qsizetype(below(size_t(target.seeds.size())))];
            current = runs < quint64(target.seeds.size()) ? target.seeds[qsizetype(runs)]
                                                          : mutate(base, target.seeds);
            alarm(hangSeconds);
            try {
                target.run(current);
            } catch (const std::exception& e) {
                fail(qPrintable(QString("unexpected exception: ") + e.what()));
            }
            alarm(0);
            ++runs;
        }
        std::printf("fuzz: %-15s %10llu inputs, %lld seeds\n", target.name,
                    static_cast<unsigned long long>(runs), static_cast<long long>(target.seeds.size()));
        if (target.run.target<void (*)(const QByteArray&)>())
            std::printf("fuzz: %-15s %10llu read, %llu checked\n", "",
                        static_cast<unsigned long long>(decodedCount),
                        static_cast<unsigned long long>(checkedCount));
        std::fflush(stdout);
    }
    return 0;
}
