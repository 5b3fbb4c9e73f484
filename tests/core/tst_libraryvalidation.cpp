/*
 * Tests the library check and the hash used for record ids. The check must refuse each broken
 * library with one exact message, apply its rules in a fixed order, normalise names, providers and
 * addresses without reordering anything, and keep optional lists absent or present as given.
 * Refusal rows start from validLibrary and apply a Change lambda before the check runs. Other
 * tests show that idHash separates ids which Qt's own QUuid hash folds into one value. A regex
 * scan over the program's sources flags any table keyed by ids that bypasses idHash. The scan
 * blanks comments first, then collects QUuid fields and aliases, then looks for tables, qHash
 * overloads and qHash calls.
 */
#include "TestSupport.h"
#include "core/IdHash.h"
#include "core/LibraryIssue.h"
#include "core/LibraryValidation.h"
#include "core/RegistrationLookup.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Dereferences the parse result directly, so every literal passed here must be a well-formed
// decimal.
Decimal amount(const char* text)
{
    return *Decimal::parse(std::string_view(text));
}

// Provider and an annual cost of 40 are fixed. Id, currency and the remaining fields keep what
// OwnedDomain's default construction gives them.
OwnedDomain domain(const QString& name)
{
    OwnedDomain d;
    d.name = name;
    d.provider = QStringLiteral("Registro.br");
    d.annualCost = amount("40");
    return d;
}

// Copies the domain's id, name and provider, so the payment refers to that domain; its amount is
// 40.
Payment payment(const OwnedDomain& d)
{
    Payment p;
    p.domainID = d.id;
    p.domainName = d.name;
    p.provider = d.provider;
    p.amount = amount("40");
    return p;
}

WishItem wish(const QString& name)
{
    WishItem w;
    w.name = name;
    return w;
}

// Registration and renewal are both 11.81 in USD, and no source address is set.
PriceQuote quote(const QString& tld)
{
    PriceQuote q;
    q.provider = QStringLiteral("Porkbun");
    q.tld = tld;
    q.currency = QStringLiteral("USD");
    q.registration = amount("11.81");
    q.renewal = amount("11.81");
    return q;
}

// The portal is set only for a non-empty argument, so a profile made without one has no portalURL.
ProviderAccess profile(const QString& provider, const QString& portal = {})
{
    ProviderAccess p;
    p.provider = provider;
    p.accountLabel = QStringLiteral("studio");
    if (!portal.isEmpty())
        p.portalURL = WebAddress{portal};
    return p;
}

// A library that passes the check, for the refusals to break one thing at a time.
LibraryData validLibrary()
{
    // The one wish's name differs from both domains, and the one profile's provider matches the
    // domains' provider, so nothing clashes.
    LibraryData data;
    data.domains << domain(QStringLiteral("exemplo.com.br")) << domain(QStringLiteral("loja.com"));
    data.payments << payment(data.domains[0]);
    data.wishes << wish(QStringLiteral("ideia.com.br"));
    data.quotes << quote(QStringLiteral("com"));
    // Assigning a list makes the optional providerAccess present, which rows that append through
    // -> rely on.
    data.providerAccess = QList<ProviderAccess>{profile(QStringLiteral("Registro.br"))};
    return data;
}

using Change = std::function<void(LibraryData&)>;

// The path only labels findings; the text is what gets scanned.
struct SourceFile {
    QString path;
    QString text;
};

// The place of `at` in `file`, with its line.
QString placeIn(const SourceFile& file, qsizetype at)
{
    const qsizetype start = file.text.lastIndexOf(u'\n', at) + 1;
    const qsizetype end = file.text.indexOf(u'\n', at);
    return QStringLiteral("%1:%2: %3")
        .arg(file.path)
        .arg(file.text.left(at).count(u'\n') + 1)
        .arg(file.text.mid(start, end < 0 ? -1 : end - start).trimmed());
}

// The text with its comments blanked, lines kept where they were.
QString withoutComments(const QString& text)
{
    // The block-comment part is lazy, so each block comment ends at its first closing marker.
    static const QRegularExpression comment(QStringLiteral(R"(//[^\n]*|/\*[\s\S]*?\*/)"));
    QString out = text;
    // Matched characters turn into spaces but newlines stay, so every offset and line count of the
    // blanked text matches the original and placeIn reports true lines.
    for (const QRegularExpressionMatch& m : comment.globalMatch(text))
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            if (out[i] != u'\n')
                out[i] = u' ';
    return out;
}

// Where the `open` bracket opened just before `from` closes.
qsizetype closing(const QString& text, qsizetype from, QChar open, QChar close)
{
    // An open raises the depth. A close is compared with the depth before decrementing, so only a
    // close at depth 0 matches the bracket opened before `from`. For "(a(b)c)" with from=1, the
    // ')' at 4 is nested and the ')' at 6 is returned. An unmatched bracket returns text.size(),
    // so callers run to the end.
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == open)
            ++depth;
        else if (text[i] == close && depth-- == 0)
            return i;
    }
    return text.size();
}

// The text from `from` up to where the `open` bracket opened just before it closes.
QString inside(const QString& text, qsizetype from, QChar open, QChar close)
{
    // Excludes the closing bracket itself, and yields the rest of the text when none is found.
    return text.mid(from, closing(text, from, open, close) - from);
}

// Where the first argument of a template whose '<' is just before `from` ends.
qsizetype firstArgumentEnd(const QString& text, qsizetype from)
{
    // Angle brackets, parentheses and square brackets all nest. At depth 0 a closer ends a
    // single-argument list and a comma ends the first argument. After "QHash<" in "QPair<int,
    // QUuid>, int>", the inner comma is skipped and the key comes out as "QPair<int, QUuid>".
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<' || c == u'(' || c == u'[')
            ++depth;
        else if ((c == u'>' || c == u')' || c == u']') && depth-- == 0)
            return i;
        else if (c == u',' && depth == 0)
            return i;
    }
    return text.size();
}

// The text with the arguments of every call to one of `calls` blanked.
QString withoutCalls(QString text, const QRegularExpression& calls)
{
    // Blanks from just after each match, which ends at the opening parenthesis, up to the matching
    // ')'. The call's name stays and the length is unchanged, so later offsets still hold.
    for (const QRegularExpressionMatch& m : calls.globalMatch(text)) {
        const qsizetype end = closing(text, m.capturedEnd(), u'(', u')');
        for (qsizetype i = m.capturedEnd(); i < end; ++i)
            text[i] = u' ';
    }
    return text;
}

// Tables keyed by ids that Qt's own hash would fold: a key that holds a bare QUuid (also in a pair, a tuple
// or behind an alias), a type whose qHash hands one of its QUuid fields to anything but idHash or takes a
// default seed, and a call of Qt's hash on something named as an id.
QStringList idTableFaults(const QList<SourceFile>& sources)
{
    // Scanning comment-free copies keeps text such as a commented-out QHash<QUuid, int> from being
    // reported.
    QList<SourceFile> files;
    for (const SourceFile& s : sources)
        files.append({s.path, withoutComments(s.text)});

    // The name must reach '{' with no ';', '(' or ')' between, so forward declarations and
    // parenthesised uses are skipped while base lists are allowed.
    static const QRegularExpression type(QStringLiteral("\\b(?:struct|class)\\s+(\\w+)\\b[^;{()]*\\{"));
    // A member declaration ends in ';', '=', '{' or ','. A parameter followed by ')' does not
    // match.
    static const QRegularExpression field(QStringLiteral("\\bQUuid\\s+(\\w+)\\s*[;={,]"));
    static const QRegularExpression alias(QStringLiteral(R"(\busing\s+(\w+)\s*=([^;]*);)"));
    static const QRegularExpression bareId(QStringLiteral(R"(\bQUuid\b)"));
    // The QUuid fields of each type, and the names that stand for a key holding a QUuid.
    QHash<QString, QStringList> idFields;
    // A type with a QUuid field is not added here. QHash<Due, int> passes, and its qHash overload
    // is checked instead. Only aliases whose right side names QUuid join this list.
    QStringList idNames{QStringLiteral("QUuid")};
    for (const SourceFile& f : std::as_const(files)) {
        for (const QRegularExpressionMatch& m : type.globalMatch(f.text)) {
            // Fields are recorded under the bare type name, merged across every file, so a
            // declaration in a header informs the check of a definition in a .cpp.
            QString body = inside(f.text, m.capturedEnd(), u'{', u'}');
            // Only the type's own fields: what nested braces hold is blanked.
            for (qsizetype open = body.indexOf(u'{'); open >= 0; open = body.indexOf(u'{', open + 1)) {
                // After blanking, the inner braces are spaces, so the next search finds the next
                // top-level '{'. A local such as `QUuid other;` in a member function is therefore
                // not counted as a field.
                const qsizetype end = closing(body, open + 1, u'{', u'}');
                for (qsizetype i = open + 1; i < end; ++i)
                    body[i] = u' ';
            }
            for (const QRegularExpressionMatch& id : field.globalMatch(body))
                idFields[m.captured(1)].append(id.captured(1));
        }
        for (const QRegularExpressionMatch& m : alias.globalMatch(f.text))
            if (bareId.match(m.captured(2)).hasMatch())
                idNames.append(m.captured(1));
    }
    // Names are QUuid or \w+ captures, so they need no escaping. With one alias it becomes
    // \b(?:QUuid|Slot)\b.
    const QRegularExpression heldId(QStringLiteral(R"(\b(?:%1)\b)").arg(idNames.join(u'|')));

    // IdHash<...> is not matched, because "IdHash" does not contain "QHash" at a word start.
    static const QRegularExpression table(
        QStringLiteral(R"(\b(?:QSet|QHash|QMultiHash|QCache|std::unordered_\w+)\s*<)"));
    // Captures the parameter's type name (1), the parameter name (2), any default for the seed
    // (3), and whether this is a declaration ';' or a definition '{' (4).
    static const QRegularExpression overload(
        QStringLiteral("\\bqHash\\s*\\(\\s*(?:const\\s+)?(?:\\w+::)*(\\w+)\\s*&?\\s*(\\w+)\\s*,\\s*(?:std::)?"
                       "size_t\\s+\\w+\\s*(=[^)]*)?\\)\\s*(?:noexcept\\s*)?([;{])"));
    // Arguments of idHash calls and IdKey constructions are blanked before field uses are sought,
    // so ids passed there do not count.
    static const QRegularExpression seeded(QStringLiteral(R"(\b(?:idHash|IdKey)\s*\()"));
    // A call's arguments, up to its closing parenthesis.
    static const QRegularExpression qtHash(QStringLiteral(R"(\bqHash\w*\s*(\((?:[^()]++|(?1))*\)))"));
    // Matches "id", "ids" and any word ending in Id, ID, Ids or IDs, such as "domainID".
    static const QRegularExpression idName(QStringLiteral(R"(\b(?:ids?|\w*(?:Id|ID)s?)\b)"));
    QStringList found;
    for (const SourceFile& f : std::as_const(files)) {
        for (const QRegularExpressionMatch& m : table.globalMatch(f.text)) {
            const QString key =
                f.text.mid(m.capturedEnd(), firstArgumentEnd(f.text, m.capturedEnd()) - m.capturedEnd());
            // The key counts wherever it names a held id, nested ones included. QHash<QPair<int,
            // QUuid>, int> is flagged, while QHash<int, QUuid> has the key "int" and passes.
            if (heldId.match(key).hasMatch())
                found << placeIn(f, m.capturedStart());
        }
        for (const QRegularExpressionMatch& m : overload.globalMatch(f.text)) {
            const QStringList fields = idFields.value(m.captured(1));
            // Overloads for types without QUuid fields are not checked.
            if (fields.isEmpty())
                continue;
            // A defaulted seed is flagged even when the body uses idHash.
            if (m.hasCaptured(3)) {
                found << placeIn(f, m.capturedStart());
                continue;
            }
            // A declaration with no default has no body to check; its definition is checked where
            // it appears.
            if (m.captured(4) != u"{")
                continue;
            const QString body = withoutCalls(inside(f.text, m.capturedEnd(), u'{', u'}'), seeded);
            // Any remaining `param.field` or `param->field` means the field reaches something
            // other than idHash. "qHashMulti(seed, due.year, due.domain)" is flagged. In
            // "idHash(due.domain, qHash(due.year, seed))" the arguments are blanked, so it passes.
            const QRegularExpression use(
                QStringLiteral(R"(\b%1\s*(?:\.|->)\s*(?:%2)\b)")
                    .arg(QRegularExpression::escape(m.captured(2)), fields.join(u'|')));
            if (use.match(body).hasMatch())
                found << placeIn(f, m.capturedStart());
        }
        // Also matches qHashMulti and other qHash-prefixed calls, and flags those whose arguments
        // mention an id-like word, as in qHash(payment.domainID, 0).
        for (const QRegularExpressionMatch& m : qtHash.globalMatch(f.text))
            if (idName.match(m.captured(1)).hasMatch())
                found << placeIn(f, m.capturedStart());
    }
    // A place is a whole line, so findings on one line count once. The qHashMulti row is caught by
    // both the overload check and the call check on the same line, yet yields one fault.
    found.removeDuplicates();
    return found;
}

// Domains whose identifiers Qt's own hash of a QUuid folds into one value: the first four bytes mirror
// the last four.
QList<OwnedDomain> domainsWithCollidingIds(int count)
{
    // Names d0.com, d1.com, … stay distinct, so only the ids coincide in Qt's hash.
    QList<OwnedDomain> domains;
    for (quint32 i = 0; i < quint32(count); ++i) {
        domains << domain(QStringLiteral("d%1.com").arg(i));
        // data1 holds i, and the last four bytes hold i's bytes from high to low, so the first 32
        // bits equal the last 32. The 0x4000 and 0x80 set the version and variant bits of a random
        // UUID. Counts up to 4096 fit.
        domains.last().id =
            QUuid(i, 0, 0x4000, 0x80, 0, 0, 0, uchar(i >> 24), uchar(i >> 16), uchar(i >> 8), uchar(i));
    }
    return domains;
}

} // namespace

// Lets QTest data columns hold the std::function alias.
Q_DECLARE_METATYPE(Change)

class LibraryValidationTest : public QObject {
    Q_OBJECT
private slots:
    // Rows that break several rules show which one is reported first. Version comes before
    // everything, and domain rules before payments. Payments come before provider profiles and
    // quotes, profiles before quotes, and quote values before the source address.
    void refusals_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("sentence");

        const QString version = QStringLiteral("Versão de backup incompatível.");
        const QString ids = QStringLiteral("A biblioteca contém identificadores duplicados.");
        const QString cost = QStringLiteral("Informe um custo e uma moeda válidos.");
        const QString names = QStringLiteral("Há domínios duplicados na biblioteca.");
        const QString paid = QStringLiteral("O pagamento contém um valor, uma moeda ou um período inválido.");
        const QString providers = QStringLiteral("O backup contém provedores inválidos ou duplicados.");
        const QString portal = QStringLiteral("Informe um endereço HTTPS válido para o painel do provedor.");
        const QString quoted =
            QStringLiteral("Revise o provedor, a extensão, os valores e a moeda da cotação.");
        const QString source = QStringLiteral("A fonte de preços deve ser um endereço web válido.");

        // The duplicated domain breaks ids and names, and the quote currency is lower case, yet
        // the version message wins. Version 0 is refused as well.
        QTest::newRow("version 2 before everything") << Change([](LibraryData& d) {
            d.version = 2;
            d.domains << d.domains[0];
            d.quotes[0].currency = QStringLiteral("usd");
        }) << version;
        QTest::newRow("version 0") << Change([](LibraryData& d) { d.version = 0; }) << version;
        QTest::newRow("domain ids") << Change([](LibraryData& d) { d.domains[1].id = d.domains[0].id; })
                                    << ids;
        QTest::newRow("payment ids") << Change([](LibraryData& d) {
            d.payments << payment(d.domains[1]);
            d.payments[1].id = d.payments[0].id;
        }) << ids;
        // Appending a copy of the quote duplicates its id.
        QTest::newRow("quote ids") << Change([](LibraryData& d) { d.quotes << d.quotes[0]; }) << ids;
        QTest::newRow("domain ids made to collide") << Change([](LibraryData& d) {
            d.domains << domainsWithCollidingIds(500);
            // The last appended domain takes the id of index 300, one of the colliding ids. The
            // duplicate must be found even though all 500 share one Qt hash.
            d.domains.last().id = d.domains[300].id;
        }) << ids;
        QTest::newRow("wish ids") << Change([](LibraryData& d) {
            d.wishes << wish(QStringLiteral("outra.com"));
            d.wishes[1].id = d.wishes[0].id;
        }) << ids;

        // A currency must be exactly three upper-case ASCII letters, and the cost must be neither
        // negative nor NaN.
        QTest::newRow("lower-case currency")
            << Change([](LibraryData& d) { d.domains[1].currency = "brl"; }) << cost;
        QTest::newRow("two-letter currency")
            << Change([](LibraryData& d) { d.domains[1].currency = "BR"; }) << cost;
        QTest::newRow("four-letter currency")
            << Change([](LibraryData& d) { d.domains[1].currency = "BRLL"; }) << cost;
        QTest::newRow("accented currency")
            << Change([](LibraryData& d) { d.domains[1].currency = "BRÁ"; }) << cost;
        QTest::newRow("negative cost")
            << Change([](LibraryData& d) { d.domains[1].annualCost = amount("-0.01"); }) << cost;
        QTest::newRow("not-a-number cost")
            << Change([](LibraryData& d) { d.domains[1].annualCost = Decimal::nan(); }) << cost;

        // Names are compared after trimming, case folding and dropping a trailing dot. The wish
        // row clashes with the other wish, not with a domain.
        QTest::newRow("names differ in case")
            << Change([](LibraryData& d) { d.domains[1].name = "EXEMPLO.com.br"; }) << names;
        QTest::newRow("names differ by a dot")
            << Change([](LibraryData& d) { d.domains[1].name = "exemplo.com.br."; }) << names;
        QTest::newRow("wish names") << Change([](LibraryData& d) { d.wishes << wish(" Ideia.COM.br"); })
                                    << names;

        // The payment currency follows the same three-capital rule. A covered-years override of 0
        // or below is refused, while 1 is accepted later.
        QTest::newRow("negative payment")
            << Change([](LibraryData& d) { d.payments[0].amount = amount("-1"); }) << paid;
        QTest::newRow("not-a-number payment")
            << Change([](LibraryData& d) { d.payments[0].amount = Decimal::nan(); }) << paid;
        QTest::newRow("payment currency")
            << Change([](LibraryData& d) { d.payments[0].currency = "Brl"; }) << paid;
        QTest::newRow("zero years") << Change([](LibraryData& d) { d.payments[0].coveredYearsOverride = 0; })
                                    << paid;
        QTest::newRow("negative years")
            << Change([](LibraryData& d) { d.payments[0].coveredYearsOverride = -2; }) << paid;

        // Provider keys are trimmed and compared without case, so this duplicates the existing
        // profile.
        QTest::newRow("provider keys") << Change([](LibraryData& d) {
            d.providerAccess->append(profile(QStringLiteral("  registro.BR\t")));
        }) << providers;
        QTest::newRow("blank provider")
            << Change([](LibraryData& d) { d.providerAccess->append(profile(" ")); }) << providers;
        // The two names differ in case and in how the accent is encoded, yet count as one
        // provider.
        QTest::newRow("provider keys canonically equivalent") << Change([](LibraryData& d) {
            d.providerAccess->append(profile(QString::fromUtf8("Provedor Caf\xc3\xa9")));
            d.providerAccess->append(profile(QString::fromUtf8("provedor cafe\xcc\x81")));
        }) << providers;
        // Only an HTTPS portal is accepted. A portal without a scheme gets one added, as shown in
        // checkNormalisesAndKeepsOrder.
        QTest::newRow("http dashboard") << Change([](LibraryData& d) {
            d.providerAccess->append(profile("Porkbun", "http://porkbun.com/account"));
        }) << portal;

        // The quote provider must not be blank. The extension must have no slash, must not be all
        // digits, and must not be empty once dots are dropped.
        QTest::newRow("quote provider blank")
            << Change([](LibraryData& d) { d.quotes[0].provider = " \n"; }) << quoted;
        QTest::newRow("quote extension slash")
            << Change([](LibraryData& d) { d.quotes[0].tld = "com/br"; }) << quoted;
        QTest::newRow("quote extension digits")
            << Change([](LibraryData& d) { d.quotes[0].tld = "123"; }) << quoted;
        QTest::newRow("quote extension empty")
            << Change([](LibraryData& d) { d.quotes[0].tld = "."; }) << quoted;
        QTest::newRow("quote currency")
            << Change([](LibraryData& d) { d.quotes[0].currency = "usd"; }) << quoted;
        QTest::newRow("quote registration")
            << Change([](LibraryData& d) { d.quotes[0].registration = Decimal::nan(); }) << quoted;
        QTest::newRow("quote renewal")
            << Change([](LibraryData& d) { d.quotes[0].renewal = amount("-5"); }) << quoted;
        // The source must be a web address with no user part, so both ftp and a user name are
        // refused.
        QTest::newRow("ftp source") << Change([](LibraryData& d) {
            d.quotes[0].sourceURL = WebAddress{"ftp://porkbun.com/precos"};
        }) << source;
        QTest::newRow("source with user") << Change([](LibraryData& d) {
            d.quotes[0].sourceURL = WebAddress{"https://joao@porkbun.com/precos"};
        }) << source;
        QTest::newRow("values before source") << Change([](LibraryData& d) {
            d.quotes[0].sourceURL = WebAddress{"ftp://porkbun.com/precos"};
            d.quotes[0].renewal = amount("-5");
        }) << quoted;

        QTest::newRow("domain rule before payments") << Change([](LibraryData& d) {
            d.domains[0].currency = "xx";
            d.payments[0].amount = amount("-1");
        }) << cost;
        QTest::newRow("payments before profiles and quotes") << Change([](LibraryData& d) {
            d.payments[0].currency = "xx";
            d.providerAccess->append(profile(""));
            d.quotes[0].currency = "xx";
        }) << paid;
        QTest::newRow("profiles before quotes") << Change([](LibraryData& d) {
            d.providerAccess->append(profile("Porkbun", "ftp://porkbun.com"));
            d.quotes[0].currency = "xx";
        }) << portal;
    }

    // The library is checked once unaltered, so any refusal comes from the change alone. Only a
    // LibraryIssue is caught, and QFAIL is reached only when nothing is thrown.
    void refusals()
    {
        QFETCH(Change, change);
        QFETCH(QString, sentence);
        LibraryData data = validLibrary();
        LibraryValidation::canonicalized(data);
        change(data);
        try {
            LibraryValidation::canonicalized(data);
            QFAIL("accepted");
        } catch (const LibraryIssue& issue) {
            QCOMPARE(issue.message(), sentence);
        }
    }

    // Identifiers that collide in Qt's own hash are told apart as any others.
    void idsMadeToCollideAreDistinct()
    {
        // Qt's hash with seed 0 is equal for two of the ids, yet 2 valid plus 500 domains all pass
        // as distinct.
        const QList<OwnedDomain> domains = domainsWithCollidingIds(500);
        QCOMPARE(qHash(domains[1].id, 0), qHash(domains[2].id, 0));
        LibraryData data = validLibrary();
        data.domains << domains;
        QCOMPARE(LibraryValidation::canonicalized(data).domains.size(), 502);
    }

    // The hash of every table keyed by record ids tells apart ids that Qt's own hash folds into one value,
    // down to the low bits a table's bucket is taken from, with the run's seed and without one.
    void idHashSpreadsIdsQtFoldsTogether()
    {
        // 4096 ids, matching the 4096 buckets the masked hashes fall into.
        const QList<OwnedDomain> domains = domainsWithCollidingIds(4096);
        // Checked both with the process's global seed and with a zero seed.
        for (const size_t seed : {size_t(QHashSeed::globalSeed()), size_t(0)}) {
            QSet<size_t> qts, ours, buckets;
            for (const OwnedDomain& d : domains) {
                qts.insert(qHash(d.id, seed));
                ours.insert(idHash(d.id, seed));
                // Masking with 4095 keeps the low 12 bits, which is how a 4096-bucket table would
                // pick a bucket.
                buckets.insert(idHash(d.id, seed) & 4095);
                // Wrapping an id in IdKey must hash the same as idHash, so QHash<IdKey, ...>
                // tables spread ids equally well.
                QCOMPARE(qHash(IdKey(d.id), seed), idHash(d.id, seed));
            }
            // This assertion is what proves the ids collide in Qt's own hash.
            QCOMPARE(qts.size(), 1);
            QCOMPARE(ours.size(), domains.size());
            // 4096 ids thrown at random into as many buckets fill about 63% of them.
            QVERIFY2(buckets.size() > 2400, qPrintable(QString::number(buckets.size())));
        }
        // Each id maps to its index, and a freshly created id is absent. The -1 default shows up
        // only if a lookup misses.
        IdHash<qsizetype> positions;
        for (qsizetype i = 0; i < domains.size(); ++i)
            positions.insert(domains[i].id, i);
        QCOMPARE(positions.size(), domains.size());
        for (qsizetype i = 0; i < domains.size(); ++i)
            QCOMPARE(positions.value(domains[i].id, -1), i);
        QVERIFY(!positions.contains(Uuids::create()));
    }

    // Every table of the program keyed by record ids, or by a type holding one, hashes them with idHash.
    void everyIdTableHashesWithTheSeed()
    {
        // The sources are found relative to the test's fixtures, two directories up.
        const QDir sources(QDir::cleanPath(TestSupport::ownFixtures() + QStringLiteral("/../../src")));
        // Fails early when the path does not reach the program's sources.
        QVERIFY(sources.exists(QStringLiteral("core/IdHash.h")));
        QList<SourceFile> files;
        QDirIterator found(sources.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString path = found.next();
            const QString relative = sources.relativeFilePath(path);
            // Skipped, since it is where the id hash is defined and is exempt from the scan.
            if (relative == QStringLiteral("core/IdHash.h"))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            files.append({relative, QString::fromUtf8(file.readAll())});
        }
        // Guards against a wrong or nearly empty directory passing with no faults.
        QVERIFY(files.size() > 100);
        const QStringList faults = idTableFaults(files);
        // Each place is printed as path:line: text before the single verdict.
        for (const QString& place : faults)
            qWarning("%s", qPrintable(place));
        const QString summary = QStringLiteral("%1 tables or hashes of ids, listed above").arg(faults.size());
        QVERIFY2(faults.isEmpty(), qPrintable(summary));
    }

    // The scan above sees an id however a table's key holds it.
    void idTableScanSeesEveryKey_data()
    {
        // Each row scans a header and a source as two files, so type fields found in one apply to
        // overloads in the other.
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("faults");
        // Two tables on separate lines give two faults, while tables on one line would count once.
        QTest::newRow("bare id") << u"QHash<QUuid, int> positions;"_s << QString() << 1;
        QTest::newRow("set of ids") << u"QSet<QUuid> seen;\nstd::unordered_set<QUuid> more;"_s << QString()
                                    << 2;
        QTest::newRow("pair") << u"QHash<QPair<int, QUuid>, int> years;"_s << QString() << 1;
        QTest::newRow("tuple") << u"QSet<std::tuple<int, QUuid>> seen;"_s << QString() << 1;
        // Slot is a held-id name only because its alias names QUuid.
        QTest::newRow("alias") << u"using Slot = std::pair<QUuid, int>;\nQHash<Slot, int> slots;"_s
                               << QString() << 1;
        QTest::newRow("id mixed in by qHashMulti")
            << u"struct Key {\n    int kind;\n    QUuid id;\n"
               u"    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.kind, k.id); }\n};"_s
            << QString() << 1;
        QTest::newRow("field without id in its name")
            << u"struct Due {\n    QUuid domain;\n    int year = 0;\n};\nsize_t qHash(const Due& due, size_t seed);"_s
            << u"size_t qHash(const Due& due, size_t seed)\n{\n    return qHashMulti(seed, due.year, due.domain);\n}"_s
            << 1;
        QTest::newRow("default seed")
            << u"struct Due {\n    QUuid domain;\n};\nsize_t qHash(const Due& due, size_t seed = 0);"_s
            << u"size_t qHash(const Due& due, size_t seed) { return idHash(due.domain, seed); }"_s << 1;
        QTest::newRow("qHash of an id") << QString() << u"size_t h = qHash(payment.domainID, 0);"_s << 1;
        // Collects forms that must pass. They are IdHash and QHash<IdKey>, a QUuid as a value, a
        // local QUuid inside a member function, a type whose overload hashes its field through
        // idHash, and a commented-out table.
        QTest::newRow("through idHash")
            << u"struct Due {\n    QUuid domain;\n    int year = 0;\n    void clear() { QUuid other; }\n};\n"
               u"size_t qHash(const Due& due, size_t seed);\nIdHash<int> counts;\nQHash<IdKey, int> more;\n"
               u"QHash<int, QUuid> byRow;\nQHash<Due, int> dues;"_s
            << u"size_t qHash(const Due& due, size_t seed)\n{\n"
               u"    return idHash(due.domain, qHash(due.year, seed));\n}\n"
               u"// QHash<QUuid, int> was slow here"_s
            << 0;
    }

    void idTableScanSeesEveryKey()
    {
        QFETCH(QString, header);
        QFETCH(QString, source);
        QFETCH(int, faults);
        const QStringList found =
            idTableFaults({{QStringLiteral("Due.h"), header}, {QStringLiteral("Due.cpp"), source}});
        // The failure message lists every place found.
        QVERIFY2(found.size() == faults, qPrintable(found.join(QStringLiteral("; "))));
    }

    // Names that are not valid domain names, in any list, are refused with the registration
    // lookup's own error.
    void invalidNamesPassUnchanged_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("domain") << Change([](LibraryData& d) { d.domains[1].name = "loja"; });
        QTest::newRow("wish") << Change([](LibraryData& d) { d.wishes[0].name = "ideia com"; });
        QTest::newRow("payment") << Change(
            [](LibraryData& d) { d.payments[0].domainName = "https://x@loja.com"; });
    }

    void invalidNamesPassUnchanged()
    {
        QFETCH(Change, change);
        // Unlike in the refusals, the library is not checked before the change.
        LibraryData data = validLibrary();
        change(data);
        try {
            LibraryValidation::canonicalized(data);
            QFAIL("accepted");
        } catch (const RegistrationError& error) {
            // The error arrives as a RegistrationError of kind invalidName, not turned into a
            // LibraryIssue.
            QCOMPARE(error.kind(), RegistrationError::Kind::invalidName);
        }
    }

    // The name is trimmed, lowered and loses its trailing dot. A blank provider becomes empty, and
    // zero or absent costs pass. A payment's name is taken from a URL's host, and a payment whose
    // domain is gone is kept. A wish may equal an owned domain, and the quote extension loses its
    // dot and case. The source text stays as written, and a schemeless portal gains https. Price
    // catalog checks are untouched.
    void checkNormalisesAndKeepsOrder()
    {
        LibraryData data = validLibrary();
        data.domains[0].name = QStringLiteral("  Exemplo.COM.br. ");
        data.domains[0].provider = QStringLiteral("\tRegistro.br  ");
        data.domains[1].provider = QStringLiteral("   ");
        data.domains[1].annualCost = amount("0");
        data.domains << domain(QStringLiteral("sem-custo.com"));
        data.domains[2].annualCost.reset();
        data.payments[0].domainName = QStringLiteral("https://EXEMPLO.com.br/renovacao");
        data.payments[0].coveredYearsOverride = 1;
        data.payments << payment(domain(QStringLiteral("removido.com"))); // its domain is gone
        data.payments[1].id = data.domains[0].id;                         // ids compare within one list
        data.payments[1].amount = amount("0");
        data.wishes[0].name = QStringLiteral("HTTP://Ideia.com.br");
        data.wishes << wish(QStringLiteral("loja.com")); // also an owned domain
        data.quotes[0].provider = QStringLiteral(" Porkbun ");
        data.quotes[0].tld = QStringLiteral(".COM.br");
        data.quotes[0].sourceURL = WebAddress{QStringLiteral("HTTPS://porkbun.com/precos")};
        data.providerAccess->append(
            profile(QStringLiteral("Porkbun"), QStringLiteral("porkbun.com:8443/conta")));
        data.priceCatalogChecks =
            PriceCatalogChecks{{QStringLiteral("Porkbun"), {{QStringLiteral("com"), Instant(5)}}}};

        const LibraryData result = LibraryValidation::canonicalized(data);
        // Checking a temporary copy must give the same result.
        QCOMPARE(LibraryValidation::canonicalized(LibraryData(data)), result); // in place, same result
        QCOMPARE(result.domains.size(), 3);
        QCOMPARE(result.domains[0].name, QStringLiteral("exemplo.com.br"));
        QCOMPARE(result.domains[0].provider, QStringLiteral("Registro.br"));
        QCOMPARE(result.domains[1].name, QStringLiteral("loja.com"));
        QCOMPARE(result.domains[1].provider, QString());
        QCOMPARE(result.domains[2].name, QStringLiteral("sem-custo.com"));
        QCOMPARE(result.payments[0].domainName, QStringLiteral("exemplo.com.br"));
        QCOMPARE(result.payments[1].domainName, QStringLiteral("removido.com"));
        QCOMPARE(result.wishes[0].name, QStringLiteral("ideia.com.br"));
        QCOMPARE(result.wishes[1].name, QStringLiteral("loja.com"));
        QCOMPARE(result.quotes[0].provider, QStringLiteral("Porkbun"));
        QCOMPARE(result.quotes[0].tld, QStringLiteral("com.br"));
        QCOMPARE(result.quotes[0].sourceURL->text, QStringLiteral("HTTPS://porkbun.com/precos"));
        QCOMPARE(result.providerAccess->size(), 2);
        // A profile with no portal stays without one.
        QVERIFY(!(*result.providerAccess)[0].portalURL);
        QCOMPARE((*result.providerAccess)[1].portalURL->text,
                 QStringLiteral("https://porkbun.com:8443/conta"));
        QCOMPARE(result.priceCatalogChecks, data.priceCatalogChecks);

        // Only the normalised fields changed.
        LibraryData expected = data;
        expected.domains = result.domains;
        expected.payments[0].domainName = result.payments[0].domainName;
        expected.wishes = result.wishes;
        expected.quotes = result.quotes;
        expected.providerAccess = result.providerAccess;
        QCOMPARE(result, expected);
        // Checking an already-normalised library leaves it unchanged.
        QCOMPARE(LibraryValidation::canonicalized(result), result);
    }

    void optionalListsKeepPresence()
    {
        LibraryData data = validLibrary();
        data.providerAccess.reset();
        // An absent list stays absent. validLibrary never sets priceCatalogChecks, so that list
        // stays absent too.
        QVERIFY(!LibraryValidation::canonicalized(data).providerAccess);
        QVERIFY(!LibraryValidation::canonicalized(data).priceCatalogChecks);
        data.providerAccess = QList<ProviderAccess>{};
        const auto kept = LibraryValidation::canonicalized(data).providerAccess;
        // A present but empty list stays present.
        QVERIFY(kept && kept->isEmpty());
        // An empty library passes unchanged.
        QCOMPARE(LibraryValidation::canonicalized(LibraryData{}), LibraryData{});
    }

    void amountTest_data()
    {
        QTest::addColumn<Decimal>("value");
        QTest::addColumn<bool>("passes");
        // Zero and negative zero pass, while any negative amount or NaN fails.
        QTest::newRow("zero") << amount("0") << true;
        QTest::newRow("negative zero") << amount("-0") << true;
        QTest::newRow("positive") << amount("59.90") << true;
        QTest::newRow("negative") << amount("-0.001") << false;
        QTest::newRow("not-a-number") << Decimal::nan() << false;
    }

    void amountTest()
    {
        QFETCH(Decimal, value);
        QFETCH(bool, passes);
        QCOMPARE(LibraryValidation::passesAmountTest(value), passes);
    }

    void currencyRule_data()
    {
        // A currency must be exactly three upper-case ASCII letters, with no trimming. An accented
        // capital, a digit and the empty string all fail.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("BRL") << "BRL" << true;
        QTest::newRow("USD") << "USD" << true;
        QTest::newRow("lower case") << "brl" << false;
        QTest::newRow("mixed case") << "Usd" << false;
        QTest::newRow("digit") << "US1" << false;
        QTest::newRow("blank around") << " BRL" << false;
        QTest::newRow("non-ASCII letter") << "ÉUR" << false;
        QTest::newRow("empty") << "" << false;
    }

    void currencyRule()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(LibraryValidation::validCurrency(code), valid);
    }
};

// Runs under a QCoreApplication. The moc output included below supplies the meta-object for the
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(LibraryValidationTest)
#include "tst_libraryvalidation.moc"
