/*
 * Tests for PriceOfferPage::decode. The function takes a page's HTML bytes, its https address, a
 * wanted extension and an optional declared encoding. It returns evidence: the address, the
 * normalized extension, the title, an optional site name and a list of text fragments. The helper
 * read flattens each outcome into a string list, either the fragment texts or the name of the
 * error kind. That lets each data row compare a success and a refusal with one QCOMPARE. The
 * groups cover character sets, refused markup, input checks, tables, paragraphs, hidden content,
 * limits, metadata, cancellation, malformed markup and an optional captured page loaded from disk.
 */
#include "TestSupport.h"
#include "market/sources/PriceOfferPage.h"

#include <QtTest>

using namespace PriceOfferPage;
using Kind = PriceOfferPageError::Kind;

namespace {

// Most tests use this https address; inputChecks shows that an http address is refused with
// Kind::address.
const QUrl pageUrl(QStringLiteral("https://loja.exemplo-de-registro.com/precos"));

// The fragments' texts, or the error's name.
QStringList read(const QByteArray& html, const QString& tld, const std::optional<QString>& encoding = {})
{
    // Only PriceOfferPageError is caught here, so Cancelled passes through to the caller;
    // cancellationBetweenTables therefore calls decode directly.
    try {
        QStringList texts;
        for (const PricePageFragment& fragment : decode(html, pageUrl, tld, encoding).fragments)
            texts.append(fragment.text);
        return texts;
    } catch (const PriceOfferPageError& e) {
        switch (e.kind()) {
        case Kind::address:
            return {QStringLiteral("address")};
        case Kind::unavailable:
            return {QStringLiteral("unavailable")};
        case Kind::unsupported:
            return {QStringLiteral("unsupported")};
        case Kind::oversized:
            return {QStringLiteral("oversized")};
        case Kind::noOffer:
            return {QStringLiteral("noOffer")};
        }
    }
    // Reached only when e.kind() matches none of the listed cases; badMarkupGivesAnAnswer counts
    // this empty list as no answer.
    return {};
}

// Wraps a body in a whole document whose title is "Preços", with optional extra head markup such
// as a meta charset; titleAndSiteName swaps that title out by text replacement.
QByteArray page(const QByteArray& body, const QByteArray& head = {})
{
    return "<!DOCTYPE html><html><head><title>Preços</title>" + head + "</head><body>" + body +
           "</body></html>";
}

// One header row naming the extension column and two price columns, and one .com.br row. The
// tables test expects one fragment per price column, each labelled by its heading, for example
// "Registration: R$ 40,00".
const QByteArray comBrTable =
    "<table><thead><tr><th>Extension</th><th>Registration</th><th>Renewal</th></tr>"
    "</thead><tbody><tr><td>.com.br</td><td>R$ 40,00</td><td>R$ 40,00</td></tr></tbody>"
    "</table>";

// Fragment text is newline-joined: the dotted extension first, then any heading or context lines,
// then the price line, so expectations are built the same way.
QString lines(const QStringList& parts)
{
    return parts.join(u'\n');
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data adds rows that the slot of the
// same name reads back with QFETCH.
class TestOfferPageEvidence : public QObject {
    Q_OBJECT

private slots:
    void characterSets_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("expected");
        const QByteArray utf8 = page("<p>Domínio .com R$ 10</p>");
        QTest::newRow("utf-8") << utf8 << QString() << QStringList{lines({".com", "Domínio .com R$ 10"})};
        // A declared ISO-8859-1 overrides bytes that are valid UTF-8. Each of the two UTF-8 bytes
        // of the accented letter becomes its own character, as the expected text shows.
        QTest::newRow("declared latin-1 wins over valid utf-8")
            << utf8 << "ISO-8859-1" << QStringList{lines({".com", "DomÃ\u00adnio .com R$ 10"})};
        QTest::newRow("declared windows-1252")
            << page("<p>.com \x80 10</p>") << "Windows-1252" << QStringList{lines({".com", ".com € 10"})};
        // utf-16 as the declared name has no effect, and the page is read as UTF-8.
        QTest::newRow("other declared name ignored")
            << utf8 << "utf-16" << QStringList{lines({".com", "Domínio .com R$ 10"})};
        // With no declared encoding, the head's meta charset selects the decoder for bytes that
        // are not valid UTF-8.
        QTest::newRow("sniffed windows-1252")
            << page("<p>.com \x80 10</p>", "<meta charset=\"windows-1252\">") << QString()
            << QStringList{lines({".com", ".com € 10"})};
        QTest::newRow("sniffed latin-1") << page("<p>Dom\xednio .com R$ 10</p>", "<meta charset=ISO-8859-1>")
                                         << QString() << QStringList{lines({".com", "Domínio .com R$ 10"})};
        // Bytes that are invalid UTF-8, with nothing declared or sniffed, give unsupported rather
        // than a lossy reading.
        QTest::newRow("invalid utf-8 naming nothing")
            << page("<p>Dom\xednio .com R$ 10</p>") << QString() << QStringList{"unsupported"};
        // Here the meta names iso-8859-1 but the bytes are valid UTF-8, and the expected text is
        // the UTF-8 reading. In these rows a meta charset only takes effect on bytes that do not
        // read as UTF-8.
        QTest::newRow("page's own meta cannot re-decode")
            << page("<p>Domínio .com R$ 10</p>", "<meta charset=\"iso-8859-1\">") << QString()
            << QStringList{lines({".com", "Domínio .com R$ 10"})};
    }

    void characterSets()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, encoding);
        QFETCH(QStringList, expected);
        // A row's QString() is null and becomes std::nullopt, so decode sees no declared encoding
        // at all.
        QCOMPARE(
            read(html, QStringLiteral("com"), encoding.isNull() ? std::nullopt : std::optional(encoding)),
            expected);
    }

    void refusedMarkup_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<bool>("refused");
        const QByteArray body = "<p>.com R$ 10</p>";
        // Entity declarations in either case, an internal DTD subset and a NUL byte all lead to
        // unsupported; a public HTML 4 doctype does not.
        QTest::newRow("entity") << "<!DOCTYPE x [<!ENTITY a \"b\">]>" + page(body) << true;
        QTest::newRow("entity in small letters") << page(body + "<!entity a 'b'>") << true;
        QTest::newRow("internal subset") << "<!doctype html [ ]>" + page(body) << true;
        // QByteArray(1, '\0') is needed because a string literal converted to QByteArray stops at
        // its first NUL.
        QTest::newRow("nul") << page(body + QByteArray(1, '\0')) << true;
        QTest::newRow("ordinary doctype")
            << "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">" + page(body) << false;
    }

    void refusedMarkup()
    {
        QFETCH(QByteArray, html);
        QFETCH(bool, refused);
        // Only checks whether the answer is exactly unsupported; the ordinary doctype just has to
        // give anything else.
        QCOMPARE(read(html, QStringLiteral("com")) == QStringList{"unsupported"}, refused);
    }

    void inputChecks()
    {
        const QByteArray html = page("<p>.com R$ 10</p>");
        // Calls decode itself and compares kinds as ints; QFAIL runs only if no exception was
        // thrown.
        try {
            (void)decode(html, QUrl(QStringLiteral("http://loja.exemplo-de-registro.com/")),
                         QStringLiteral("com"), {});
            QFAIL("an http address was read");
        } catch (const PriceOfferPageError& e) {
            QCOMPARE(int(e.kind()), int(Kind::address));
        }
        // A page of 4,000,001 spaces is expected to be refused as oversized rather than searched
        // and reported as noOffer.
        QCOMPARE(read(QByteArray(4'000'001, ' '), QStringLiteral("com")), QStringList{"oversized"});
        QCOMPARE(read(QByteArray(), QStringLiteral("com")), QStringList{"noOffer"});
        // An extension with an inner space matches nothing, while ".COM" below is normalized to
        // the ".com" line.
        QCOMPARE(read(html, QStringLiteral("co m")), QStringList{"noOffer"});
        QCOMPARE(read(html, QStringLiteral(".COM")), QStringList{lines({".com", ".com R$ 10"})});
    }

    void tables_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("tld");
        QTest::addColumn<QStringList>("expected");
        const QString comBr = QStringLiteral("com.br");

        QTest::newRow("extension, registration, renewal")
            << page(comBrTable) << comBr
            << QStringList{lines({".com.br", "Registration: R$ 40,00"}),
                           lines({".com.br", "Renewal: R$ 40,00"})};
        // Caption whitespace collapses to "Tabela de preços". The two sentences without an
        // extension or price are kept as context. The paragraph naming .com.br and the span
        // holding "R$ 9" are left out.
        QTest::newRow("caption and context")
            << page("<p>Os preços abaixo são anuais, em reais por ano.</p><p>Preços de .com.br por ano em "
                    "BRL</p>"
                    "<p>Nossos preços valem por ano.</p><span>R$ 9 de taxa</span>" +
                    QByteArray(comBrTable)
                        .replace("<thead>", "<caption>Tabela\n de   preços</caption><thead>"))
            << comBr
            << QStringList{
                   lines({".com.br", "Tabela de preços", "Os preços abaixo são anuais, em reais por ano.",
                          "Nossos preços valem por ano.", "Registration: R$ 40,00"}),
                   lines({".com.br", "Tabela de preços", "Os preços abaixo são anuais, em reais por ano.",
                          "Nossos preços valem por ano.", "Renewal: R$ 40,00"})};
        // A cell naming two extensions is not taken as an offer for either.
        QTest::newRow("two extensions in one cell")
            << page(QByteArray(comBrTable).replace("<td>.com.br</td>", "<td>.com.br / .net.br</td>")) << comBr
            << QStringList{"noOffer"};
        // "COM.BR", with capitals and no leading dot, still identifies the row.
        QTest::newRow("extension in capitals")
            << page(QByteArray(comBrTable).replace("<td>.com.br</td>", "<td>COM.BR</td>")) << comBr
            << QStringList{lines({".com.br", "Registration: R$ 40,00"}),
                           lines({".com.br", "Renewal: R$ 40,00"})};
        // A .com.br cell does not match the wanted "com", so an ending match alone is not enough.
        QTest::newRow(".com.br does not name com") << page(comBrTable) << "com" << QStringList{"noOffer"};
        // No heading names the extension column, so the first column is used and "Preço" labels
        // the price.
        QTest::newRow("first column when no heading names the extension")
            << page("<table><tr><th>Nome</th><th>Preço</th></tr><tr><td>.io</td><td>US$ 30</td></tr></table>")
            << "io" << QStringList{lines({".io", "Preço: US$ 30"})};
        // Text split by an element boundary is joined with a space: "R$<b>10</b>" reads as "R$
        // 10".
        QTest::newRow("price cell with element boundaries")
            << page("<table><tr><th>TLD</th><th>Preço</th></tr><tr><td>.io</td><td>R$<b>10</b></td></tr></"
                    "table>")
            << "io" << QStringList{lines({".io", "Preço: R$ 10"})};
        // Non-price columns such as Prazo become labelled lines too; the empty Notas cell is
        // dropped.
        QTest::newRow("condition columns")
            << page("<table><tr><th>Domínio</th><th>Prazo</th><th>Preço</th><th>Notas</th></tr>"
                    "<tr><td>.dev</td><td>1 ano</td><td>$12.00</td><td></td></tr></table>")
            << "dev" << QStringList{lines({".dev", "Prazo: 1 ano", "Preço: $12.00"})};
        // A table with a provider column gives no fragment, and the paragraph after it is not used
        // either, so the whole page answers noOffer.
        QTest::newRow("provider column stops paragraphs")
            << page("<table><tr><th>Registrar</th><th>Extension</th><th>Price</th></tr>"
                    "<tr><td>Alfa</td><td>.com.br</td><td>R$ 40,00</td></tr></table><p>.com.br R$ 50,00</p>")
            << comBr << QStringList{"noOffer"};
        // Beside the provider table, a separate price table is still read in full.
        QTest::newRow("provider column beside a price table")
            << page("<table><tr><th>Registrar</th><th>Extension</th><th>Price</th></tr>"
                    "<tr><td>Alfa</td><td>.com.br</td><td>R$ 40,00</td></tr></table>" +
                    comBrTable)
            << comBr
            << QStringList{lines({".com.br", "Registration: R$ 40,00"}),
                           lines({".com.br", "Renewal: R$ 40,00"})};
        // A bare number counts as a price only when a currency shows up somewhere: in its heading
        // here, or in the context in the next rows.
        QTest::newRow("bare number under a currency heading")
            << page("<table><tr><th>TLD</th><th>Preço "
                    "(USD)</th></tr><tr><td>.com</td><td>40</td></tr></table>")
            << "com" << QStringList{lines({".com", "Preço (USD): 40"})};
        QTest::newRow("bare number without a currency")
            << page("<table><tr><th>TLD</th><th>Preço</th></tr><tr><td>.com</td><td>40</td></tr></table>")
            << "com" << QStringList{"noOffer"};
        QTest::newRow("bare number with a currency in the context")
            << page("<p>Prices are shown in USD per year.</p>"
                    "<table><tr><th>TLD</th><th>Preço</th></tr><tr><td>.com</td><td>40</td></tr></table>")
            << "com" << QStringList{lines({".com", "Prices are shown in USD per year.", "Preço: 40"})};
        // Each of the following shapes makes the table unusable: a second header row, a header
        // cell spanning columns, a single column, 25 columns, or a row shorter than its header.
        QTest::newRow("two header rows")
            << page("<table><thead><tr><th>TLD</th><th>Preço</th></tr><tr><th>a</th><th>b</th></tr></thead>"
                    "<tr><td>.com</td><td>R$ 40</td></tr></table>")
            << "com" << QStringList{"noOffer"};
        QTest::newRow("spanning header cell")
            << page("<table><tr><th colspan=\"2\">TLD</th><th>Preço</th></tr>"
                    "<tr><td>.com</td><td>x</td><td>R$ 40</td></tr></table>")
            << "com" << QStringList{"noOffer"};
        QTest::newRow("colspan of 1 is no span")
            << page("<table><tr><th colspan=\"1\">TLD</th><th>Preço</th></tr>"
                    "<tr><td>.com</td><td>R$ 40</td></tr></table>")
            << "com" << QStringList{lines({".com", "Preço: R$ 40"})};
        QTest::newRow("single column")
            << page("<table><tr><th>TLD</th></tr><tr><td>.com R$ 40</td></tr></table>") << "com"
            << QStringList{"noOffer"};
        // Builds 24 "Coluna" headings with prices 1 to 24, then a 25th TLD heading, making 25
        // columns.
        QByteArray wide = "<table><tr>";
        QByteArray wideRow = "<tr><td>.com</td>";
        for (int i = 1; i < 25; ++i) {
            wide += "<th>Coluna " + QByteArray::number(i) + "</th>";
            wideRow += "<td>R$ " + QByteArray::number(i) + "</td>";
        }
        QTest::newRow("25 columns") << page(wide + "<th>TLD</th></tr>" + wideRow + "</tr></table>") << "com"
                                    << QStringList{"noOffer"};
        QTest::newRow("row with a missing cell")
            << page("<table><tr><th>TLD</th><th>Preço</th><th>Renovação</th></tr>"
                    "<tr><td>.com</td><td>R$ 40</td></tr></table>")
            << "com" << QStringList{"noOffer"};
    }

    void tables()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, tld);
        QFETCH(QStringList, expected);
        QCOMPARE(read(html, tld), expected);
    }

    void paragraphs_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("tld");
        QTest::addColumn<QStringList>("expected");
        // The nearest section heading above the paragraph becomes the context line; the h1
        // "Registro" does not.
        QTest::newRow("under a section heading")
            << page("<h1>Registro</h1><div><h2>Domínio .com.br</h2><p>R$ 40,00 por ano</p></div>") << "com.br"
            << QStringList{lines({".com.br", "Domínio .com.br", "R$ 40,00 por ano"})};
        QTest::newRow("article heading")
            << page("<h1>Registro</h1><article><h3>Domínio .com.br</h3><p>R$ 40,00 por ano</p></article>")
            << "com.br" << QStringList{lines({".com.br", "Domínio .com.br", "R$ 40,00 por ano"})};
        // Without a section heading, the page heading naming the extension is used.
        QTest::newRow("page heading without a section")
            << page("<h1>Domínios .com.br</h1><div><p>R$ 40,00 por ano</p></div>") << "com.br"
            << QStringList{lines({".com.br", "Domínios .com.br", "R$ 40,00 por ano"})};
        // A heading that also names .net.br disqualifies the paragraph under it.
        QTest::newRow("another ending in the heading")
            << page("<div><h2>Domínio .com.br e .net.br</h2><p>R$ 40,00 por ano</p></div>") << "com.br"
            << QStringList{"noOffer"};
        QTest::newRow("definition term")
            << page("<dl><dt>Registro .io</dt><dd>US$ 30 por ano</dd></dl>") << "io"
            << QStringList{lines({".io", "Registro .io", "US$ 30 por ano"})};
        // The small note is kept as context; the plain paragraph without a price is dropped.
        QTest::newRow("section notes")
            << page("<section><h2>Plano .dev</h2><small>Contrato mínimo de 2 anos.</small>"
                    "<p>Sem letras miúdas.</p><p>$12 por ano</p></section>")
            << "dev"
            << QStringList{lines({".dev", "Plano .dev", "Contrato mínimo de 2 anos.", "$12 por ano"})};
        // Only the .com item matches, not .com.br or .net, and its list takes "Populares" rather
        // than the h1 as heading.
        QTest::newRow("list items")
            << page("<h1>Preços</h1><div><h3>Populares</h3><ul><li>.com R$ 50</li><li>.com.br R$ 40</li>"
                    "<li>.net R$ 60</li></ul></div>")
            << "com" << QStringList{lines({".com", "Populares", ".com R$ 50"})};
        // A paragraph inside a header-less table cell is read neither as a table nor as a
        // paragraph.
        QTest::newRow("paragraph inside a table cell")
            << page("<table><tr><td><p>.com R$ 40</p></td></tr></table>") << "com" << QStringList{"noOffer"};
        // 700 extra letters make the paragraph too long to count.
        QTest::newRow("long paragraph")
            << page("<p>.com R$ 40 " + QByteArray(700, 'a') + "</p>") << "com" << QStringList{"noOffer"};
        QTest::newRow("no price") << page("<p>Registre seu .com hoje</p>") << "com" << QStringList{"noOffer"};
        // The same text found in two elements gives one fragment.
        QTest::newRow("repeated text collected once") << page("<p>.com R$ 40</p><div>.com R$ 40</div>")
                                                      << "com" << QStringList{lines({".com", ".com R$ 40"})};
    }

    void paragraphs()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, tld);
        QFETCH(QStringList, expected);
        QCOMPARE(read(html, tld), expected);
    }

    // Each row holds a hidden copy priced R$ 10. The test appends a visible R$ 20 and expects only
    // that one.
    void hiddenTextNeverCounts_data()
    {
        QTest::addColumn<QByteArray>("wrapped");
        QTest::newRow("nav") << QByteArray("<nav><p>.com R$ 10</p></nav>");
        QTest::newRow("footer") << QByteArray("<FOOTER><p>.com R$ 10</p></FOOTER>");
        QTest::newRow("template") << QByteArray("<template><p>.com R$ 10</p></template>");
        QTest::newRow("svg") << QByteArray("<svg viewBox=\"0 0 1 1\"><text>.com R$ 10</text></svg>");
        QTest::newRow("hidden") << QByteArray("<div hidden><p>.com R$ 10</p></div>");
        QTest::newRow("inert") << QByteArray("<div inert><p>.com R$ 10</p></div>");
        QTest::newRow("aria-hidden") << QByteArray("<div aria-hidden=\"true\"><p>.com R$ 10</p></div>");
        // Style matching ignores case and tolerates spaces around the colon.
        QTest::newRow("display none")
            << QByteArray("<div style=\"color: red; DISPLAY : None\"><p>.com R$ 10</p></div>");
        // A tab after the colon is tolerated too.
        QTest::newRow("visibility hidden") << QByteArray("<p style=\"visibility:\thidden\">.com R$ 10</p>");
        // Markup inside a script string is not parsed as content.
        QTest::newRow("script") << QByteArray("<script>document.write('<p>.com R$ 10</p>')</script>");
        QTest::newRow("noscript") << QByteArray("<noscript><p>.com R$ 10</p></noscript>");
        QTest::newRow("nested hidden")
            << QByteArray("<div hidden><div style=\"display:none\"><p>.com R$ 10</p>"
                          "</div></div>");
        QTest::newRow("hidden table") << QByteArray("<div hidden><table><tr><th>TLD</th><th>Preço</th></tr>"
                                                    "<tr><td>.com</td><td>R$ 10</td></tr></table></div>");
    }

    void hiddenTextNeverCounts()
    {
        QFETCH(QByteArray, wrapped);
        QCOMPARE(read(page(wrapped + "<p>.com R$ 20</p>"), QStringLiteral("com")),
                 QStringList{lines({".com", ".com R$ 20"})});
    }

    // Unlike nav and footer, header, main and section are read; the section heading ".com" appears
    // as its own context line.
    void visibleGroupsStayRead()
    {
        QCOMPARE(read(page("<main><header><h1>Planos</h1></header><section><h2>.com</h2><p>R$ 20 por ano</p>"
                           "</section></main>"),
                      QStringLiteral("com")),
                 QStringList{lines({".com", ".com", "R$ 20 por ano"})});
    }

    // Twenty distinct prices, each written twice, reduce to 20 fragments after repeats are merged.
    // A 21st distinct price yields noOffer rather than a cut list.
    void fragmentLimit()
    {
        QByteArray items;
        for (int i = 1; i <= 20; ++i)
            items += "<li>.com R$ " + QByteArray::number(i) + "</li><li>.com R$ " + QByteArray::number(i) +
                     "</li>";
        QCOMPARE(read(page("<ul>" + items + "</ul>"), QStringLiteral("com")).size(), 20);
        const QStringList over =
            read(page("<ul>" + items + "<li>.com R$ 21</li></ul>"), QStringLiteral("com"));
        QCOMPARE(over, QStringList{"noOffer"});
        // A fragment over 1,200 bytes is left out rather than counted.
        const QByteArray longItem = "<li>.com R$ 1 " + QByteArray(600, 'a') + "</li>";
        // The fragment would be ".com", a newline, 600 b's, a newline and the 610-byte item: 1,216
        // bytes in all, over 1,200, so nothing is left.
        QCOMPARE(read(page("<div><h2>" + QByteArray(600, 'b') + "</h2><ul>" + longItem + "</ul></div>"),
                      QStringLiteral("com")),
                 QStringList{"noOffer"});
    }

    void titleAndSiteName()
    {
        // The expected title keeps the e with its combining accent and drops only "xyz", so the
        // cut does not separate that mark from its letter.
        const QString longTitle = QString(219, u'a') + QStringLiteral("e\u0301xyz");
        const QByteArray html =
            page("<p>.com R$ 10</p>", "<meta property=\"og:site_name\" content=\"  Loja \n Boa \">")
                .replace("<title>Preços</title>", "<title>" + longTitle.toUtf8() + "</title>");
        // ".Com" is normalized to "com" in the evidence.
        const PricePageEvidence evidence = decode(html, pageUrl, QStringLiteral(".Com"), {});
        QCOMPARE(evidence.url, pageUrl);
        QCOMPARE(evidence.tld, QStringLiteral("com"));
        QCOMPARE(evidence.title, QString(219, u'a') + QStringLiteral("e\u0301"));
        // The site name is trimmed and inner whitespace collapsed: "  Loja \n Boa " becomes "Loja
        // Boa".
        QCOMPARE(evidence.siteName, std::optional<QString>(QStringLiteral("Loja Boa")));
        QCOMPARE(evidence.fragments, (QList<PricePageFragment>{{0, QStringLiteral(".com\n.com R$ 10")}}));

        const auto siteName = [](const QByteArray& name) {
            return decode(
                       page("<p>.com R$ 10</p>", "<meta property=\"og:site_name\" content=\"" + name + "\">"),
                       pageUrl, QStringLiteral("com"), {})
                .siteName;
        };
        // 100 characters are kept; 101 give no site name at all rather than a shortened one. Blank
        // or absent content also gives nullopt.
        QCOMPARE(siteName(QByteArray(100, 'x')), std::optional<QString>(QString(100, u'x')));
        QCOMPARE(siteName(QByteArray(101, 'x')), std::nullopt);
        QCOMPARE(siteName("   "), std::nullopt);
        QCOMPARE(decode(page("<p>.com R$ 10</p>"), pageUrl, QStringLiteral("com"), {}).siteName,
                 std::nullopt);
    }

    void cancellationBetweenTables()
    {
        // The flag is already set before the call, so decode is expected to throw Cancelled for
        // this table page.
        const std::atomic<bool> cancelled{true};
        QVERIFY_THROWS_EXCEPTION(Cancelled,
                                 decode(page(comBrTable), pageUrl, QStringLiteral("com.br"), {}, &cancelled));
    }

    // Each malformed page must still give read a non-empty list, either fragments or an error
    // name.
    void badMarkupGivesAnAnswer_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::newRow("deep nesting") << page(QByteArray("<div>").repeated(100000) + "<p>.com R$ 10</p>");
        QTest::newRow("deep tables") << page(QByteArray("<table><tr><td>").repeated(20000) + ".com R$ 10");
        // This 3,000,000-byte attribute stays under the 4,000,001-byte page that inputChecks
        // expects to be oversized.
        QTest::newRow("huge attribute")
            << page("<p title=\"" + QByteArray(3'000'000, 'a') + "\">.com R$ 10</p>");
        QTest::newRow("unclosed everything")
            << QByteArray("<html><body><table><tr><td><p><li>.com R$ 10<div><span");
        QTest::newRow("stray closers") << QByteArray("</td></tr></table></body></html><p>.com R$ 10");
        QTest::newRow("only text") << QByteArray(".com R$ 10");
        QTest::newRow("comment never ends") << page("<!-- .com R$ 10");
    }

    void badMarkupGivesAnAnswer()
    {
        QFETCH(QByteArray, html);
        const QStringList result = read(html, QStringLiteral("com"));
        QVERIFY(!result.isEmpty());
    }

    // Runs only when TestSupport finds the captured pages; otherwise it is skipped.
    void realRegistrarPage()
    {
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("real captures are not beside the project");
        const QByteArray html =
            TestSupport::readAll(root + QStringLiteral("/offer-pages/regctl-com/pricing-2025-07-15.html"));
        QVERIFY(!html.isEmpty());
        const QUrl address(QStringLiteral("https://regctl.com/pricing.html"));

        const PricePageEvidence com = decode(html, address, QStringLiteral("com"), {});
        QCOMPARE(com.url, address);
        QVERIFY(com.title.startsWith(QStringLiteral("料金プラン - regctl Cloud")));
        QCOMPARE(com.siteName, std::nullopt);
        QCOMPARE(com.fragments.value(0).text, QStringLiteral(".com\n🌐 人気ドメイン\n.com ¥790/年"));

        // Every .jp fragment must start with ".jp" and never mention .co.jp, and one must end with
        // the yearly price.
        const PricePageEvidence jp = decode(html, address, QStringLiteral("jp"), {});
        QVERIFY(!jp.fragments.isEmpty());
        for (const PricePageFragment& fragment : jp.fragments) {
            QVERIFY2(!fragment.text.contains(QStringLiteral(".co.jp")), qPrintable(fragment.text));
            QVERIFY(fragment.text.startsWith(QStringLiteral(".jp\n")));
        }
        QVERIFY(std::any_of(jp.fragments.begin(), jp.fragments.end(), [](const PricePageFragment& f) {
            return f.text.endsWith(QStringLiteral(".jp ¥2,035/年"));
        }));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestOfferPageEvidence)
#include "tst_offerpageevidence.moc"
