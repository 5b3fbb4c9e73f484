// The manual price draft: the check order and parsing of its quote, the model flag of a read page, what a
// new link forgets, filling from an offer, when a reading may overwrite it, and its provider and currency
// choices.

#include "FinanceTestSupport.h"
#include "MarketTestSupport.h"
#include "entry/CurrencyChoices.h"
#include "market/ManualPriceDraft.h"

#include <QtTest>

using MarketTest::offer;

namespace {

const Instant now = at("America/Sao_Paulo", 2026, 12, 2, 15, 30);

using Field = ManualPriceDraft::InputError::Field;

std::optional<int> failingField(const ManualPriceDraft& draft)
{
    try {
        draft.quote(QStringLiteral("com"), now);
    } catch (const ManualPriceDraft::InputError& error) {
        return int(error.field());
    }
    return std::nullopt;
}

} // namespace

Q_DECLARE_METATYPE(MarketExtractedOffer)

class ManualPriceDraftTest : public QObject {
    Q_OBJECT

private slots:
    void quoteChecks_data();
    void quoteChecks();
    void quoteFields();
    void errorMessages();
    void pageReadWithAI_data();
    void pageReadWithAI();
    void changeSource_data();
    void changeSource();
    void fill_data();
    void fill();
    void canAutofill_data();
    void canAutofill();
    void completions_data();
    void completions();
    void currencies();
};

void ManualPriceDraftTest::quoteChecks_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("renewal");
    QTest::addColumn<bool>("sameRenewal");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("error"); // -1: none
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("address");

    const int none = -1;
    QTest::newRow("blank provider first") << "  \n"
                                          << ""
                                          << "" << false << "nada" << int(Field::provider) << ""
                                          << ""
                                          << "";
    QTest::newRow("comma") << "Loja"
                           << "39,90"
                           << "59,90" << false << "" << none << "39.9"
                           << "59.9"
                           << "";
    QTest::newRow("point") << "Loja"
                           << "39.90"
                           << "59,9" << false << "" << none << "39.9"
                           << "59.9"
                           << "";
    QTest::newRow("grouped") << "Loja"
                             << "1.234,5"
                             << "1234" << false << "" << none << "1234.5"
                             << "1234"
                             << "";
    QTest::newRow("letter O") << "Loja"
                              << "39,9O"
                              << "10" << false << "" << int(Field::registration) << ""
                              << ""
                              << "";
    QTest::newRow("19 characters") << "Loja"
                                   << "1234567890123456789"
                                   << "10" << false << "" << int(Field::registration) << ""
                                   << ""
                                   << "";
    QTest::newRow("two points") << "Loja"
                                << "1.2.3"
                                << "10" << false << "" << int(Field::registration) << ""
                                << ""
                                << "";
    QTest::newRow("registration before link") << "Loja"
                                              << ""
                                              << "" << false << "sem ponto" << int(Field::registration) << ""
                                              << ""
                                              << "";
    QTest::newRow("renewal missing") << "Loja"
                                     << "10"
                                     << "" << false << "" << int(Field::renewal) << ""
                                     << ""
                                     << "";
    QTest::newRow("same renewal ignores its text") << "Loja"
                                                   << "10"
                                                   << "abc" << true << "" << none << "10"
                                                   << "10"
                                                   << "";
    QTest::newRow("blank link") << "Loja"
                                << "10"
                                << "12" << false << " \t " << none << "10"
                                << "12"
                                << "";
    QTest::newRow("no scheme, no dot") << "Loja"
                                       << "10"
                                       << "12" << false << "loja" << int(Field::source) << ""
                                       << ""
                                       << "";
    QTest::newRow("no scheme") << "Loja"
                               << "10"
                               << "12" << false << " loja.example/precos " << none << "10"
                               << "12"
                               << "https://loja.example/precos";
    QTest::newRow("plain http kept") << "Loja"
                                     << "10"
                                     << "12" << false << "http://loja.example/precos" << none << "10"
                                     << "12"
                                     << "http://loja.example/precos";
    QTest::newRow("credentials") << "Loja"
                                 << "10"
                                 << "12" << false << "https://eu:senha@loja.example/" << int(Field::source)
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("blank inside") << "Loja"
                                  << "10"
                                  << "12" << false << "https://loja.example/a b" << int(Field::source) << ""
                                  << ""
                                  << "";
    QTest::newRow("other scheme") << "Loja"
                                  << "10"
                                  << "12" << false << "ftp://loja.example/" << int(Field::source) << ""
                                  << ""
                                  << "";
}

void ManualPriceDraftTest::quoteChecks()
{
    QFETCH(QString, provider);
    QFETCH(QString, registration);
    QFETCH(QString, renewal);
    QFETCH(bool, sameRenewal);
    QFETCH(QString, source);
    QFETCH(int, error);
    QFETCH(QString, first);
    QFETCH(QString, next);
    QFETCH(QString, address);
    ManualPriceDraft draft;
    draft.provider = provider;
    draft.registration = registration;
    draft.renewal = renewal;
    draft.sameRenewal = sameRenewal;
    draft.source = source;
    if (error >= 0) {
        QCOMPARE(failingField(draft), std::optional<int>(error));
        return;
    }
    const PriceQuote quote = draft.quote(QStringLiteral("com"), now);
    QCOMPARE(quote.registration, *Decimal::parse(first));
    QCOMPARE(quote.renewal, *Decimal::parse(next));
    QCOMPARE(quote.sourceURL ? quote.sourceURL->text : QString(), address);
}

void ManualPriceDraftTest::quoteFields()
{
    ManualPriceDraft draft;
    draft.provider = QStringLiteral("  Loja Exemplo\n");
    draft.registration = QStringLiteral("10");
    draft.renewal = QStringLiteral("12");
    draft.currency = QStringLiteral("EUR");
    const PriceQuote quote = draft.quote(QStringLiteral("com.br"), now);
    QVERIFY(!quote.id.isNull());
    QCOMPARE(quote.provider, QStringLiteral("Loja Exemplo"));
    QCOMPARE(quote.tld, QStringLiteral("com.br"));
    QCOMPARE(quote.currency, QStringLiteral("EUR"));
    QCOMPARE(quote.observedAt, now);
    QCOMPARE(quote.origin, QuoteOrigin::manual);
    QCOMPARE(quote.pageReadWithAI, std::nullopt);
    QCOMPARE(quote.sourceURL, std::nullopt);
    QVERIFY(draft.quote(QStringLiteral("com.br"), now).id != quote.id);
}

void ManualPriceDraftTest::errorMessages()
{
    QCOMPARE(ManualPriceDraft::InputError(Field::provider).message(),
             QStringLiteral("Informe o nome do provedor."));
    QCOMPARE(ManualPriceDraft::InputError(Field::registration).message(),
             QStringLiteral("Informe o preço do primeiro ano, por exemplo 39,90."));
    QCOMPARE(
        ManualPriceDraft::InputError(Field::renewal).message(),
        QStringLiteral("Informe a renovação anual ou confirme que ela tem o mesmo valor do primeiro ano."));
    QCOMPARE(ManualPriceDraft::InputError(Field::source).message(),
             QStringLiteral("Informe um endereço válido para a página da oferta."));
}

void ManualPriceDraftTest::pageReadWithAI_data()
{
    QTest::addColumn<bool>("usedAI");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("renewal");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("sameRenewal");
    QTest::addColumn<bool>("flagged");
    // The model read 12,5 / 14 in USD.
    QTest::newRow("as read") << true << "12,5"
                             << "14"
                             << "USD" << false << true;
    QTest::newRow("renewal changed") << true << "12,5"
                                     << "15"
                                     << "USD" << false << true;
    QTest::newRow("first year changed") << true << "13"
                                        << "14"
                                        << "USD" << false << true;
    QTest::newRow("equal as decimals") << true << "12,50"
                                       << "16"
                                       << "USD" << false << true;
    QTest::newRow("both changed") << true << "13"
                                  << "15"
                                  << "USD" << false << false;
    QTest::newRow("currency changed") << true << "12,5"
                                      << "14"
                                      << "EUR" << false << false;
    QTest::newRow("same renewal, first changed") << true << "13"
                                                 << "14"
                                                 << "USD" << true << false;
    QTest::newRow("same renewal, first kept") << true << "12,5"
                                              << ""
                                              << "USD" << true << true;
    QTest::newRow("read without the model") << false << "12,5"
                                            << "14"
                                            << "USD" << false << false;
}

void ManualPriceDraftTest::pageReadWithAI()
{
    QFETCH(bool, usedAI);
    QFETCH(QString, registration);
    QFETCH(QString, renewal);
    QFETCH(QString, currency);
    QFETCH(bool, sameRenewal);
    QFETCH(bool, flagged);
    ManualPriceDraft draft;
    draft.fill(offer("Porkbun", "USD", "12.5", "14", usedAI));
    QCOMPARE(draft.registration, QStringLiteral("12,5"));
    QCOMPARE(draft.renewal, QStringLiteral("14"));
    draft.registration = registration;
    draft.renewal = renewal;
    draft.currency = currency;
    draft.sameRenewal = sameRenewal;
    // Never false: either true or absent.
    QCOMPARE(draft.quote(QStringLiteral("com"), now).pageReadWithAI,
             flagged ? std::optional<bool>(true) : std::nullopt);
}

void ManualPriceDraftTest::changeSource_data()
{
    QTest::addColumn<QString>("newLink");
    QTest::addColumn<QString>("editedRegistration"); // empty: left as read
    QTest::addColumn<QString>("editedCurrency");     // empty: left as read
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("renewal");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("keepsImport");
    QTest::newRow("same link with blanks") << "  https://a.example/precos \n"
                                           << ""
                                           << ""
                                           << "Porkbun"
                                           << "12,5"
                                           << "14"
                                           << "USD" << true;
    QTest::newRow("another link") << "https://b.example/"
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "BRL" << false;
    QTest::newRow("another link, first year edited") << "https://b.example/"
                                                     << "13"
                                                     << ""
                                                     << ""
                                                     << "13"
                                                     << ""
                                                     << "USD" << false;
    QTest::newRow("another link, currency changed") << "https://b.example/"
                                                    << ""
                                                    << "EUR"
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "EUR" << false;
}

void ManualPriceDraftTest::changeSource()
{
    QFETCH(QString, newLink);
    QFETCH(QString, editedRegistration);
    QFETCH(QString, editedCurrency);
    QFETCH(QString, provider);
    QFETCH(QString, registration);
    QFETCH(QString, renewal);
    QFETCH(QString, currency);
    QFETCH(bool, keepsImport);
    ManualPriceDraft draft;
    draft.source = QStringLiteral("https://a.example/precos");
    draft.fill(offer("Porkbun", "USD", "12.5", "14"));
    if (!editedRegistration.isEmpty())
        draft.registration = editedRegistration;
    if (!editedCurrency.isEmpty())
        draft.currency = editedCurrency;
    draft.sameRenewal = true;
    draft.changeSource(newLink);
    QCOMPARE(draft.source, newLink);
    QCOMPARE(draft.provider, provider);
    QCOMPARE(draft.registration, registration);
    QCOMPARE(draft.renewal, renewal);
    QCOMPARE(draft.currency, currency);
    QCOMPARE(draft.imported.has_value(), keepsImport);
    QCOMPARE(draft.sameRenewal, keepsImport);

    // Without a reading only the link changes.
    ManualPriceDraft typed;
    typed.provider = QStringLiteral("Loja");
    typed.currency = QStringLiteral("USD");
    typed.sameRenewal = true;
    typed.changeSource(newLink);
    QCOMPARE(typed.provider, QStringLiteral("Loja"));
    QCOMPARE(typed.currency, QStringLiteral("USD"));
    QVERIFY(typed.sameRenewal);
}

void ManualPriceDraftTest::fill_data()
{
    QTest::addColumn<MarketExtractedOffer>("read");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("renewal");
    QTest::addColumn<QString>("currency");
    QTest::newRow("everything") << offer("Porkbun", "USD", "1234.5", "14") << "Porkbun"
                                << "1234,5"
                                << "14"
                                << "USD";
    QTest::newRow("first year only") << offer("Loja", "EUR", "9.99", nullptr) << "Loja"
                                     << "9,99"
                                     << ""
                                     << "EUR";
    QTest::newRow("prices without currency") << offer("Loja", nullptr, "9.99", "10") << "Loja"
                                             << ""
                                             << ""
                                             << "GBP";
    QTest::newRow("no provider") << offer(nullptr, "BRL", "40", "40") << ""
                                 << "40"
                                 << "40"
                                 << "BRL";
    QTest::newRow("a code the list lacks") << offer("Loja", "XTS", "1", "2") << "Loja"
                                           << "1"
                                           << "2"
                                           << "XTS";
}

void ManualPriceDraftTest::fill()
{
    QFETCH(MarketExtractedOffer, read);
    QFETCH(QString, provider);
    QFETCH(QString, registration);
    QFETCH(QString, renewal);
    QFETCH(QString, currency);
    ManualPriceDraft draft;
    draft.provider = QStringLiteral("Antes");
    draft.registration = QStringLiteral("1");
    draft.renewal = QStringLiteral("2");
    draft.currency = QStringLiteral("GBP");
    draft.sameRenewal = true;
    draft.fill(read);
    QCOMPARE(draft.provider, provider);
    QCOMPARE(draft.registration, registration);
    QCOMPARE(draft.renewal, renewal);
    QCOMPARE(draft.currency, currency);
    QVERIFY(!draft.sameRenewal);
    QCOMPARE(draft.imported, std::optional(ManualPriceDraft::ImportedFields{provider, registration, renewal,
                                                                            currency, false}));
    QVERIFY(draft.canAutofill());
}

void ManualPriceDraftTest::canAutofill_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("fresh") << false << "" << true;
    QTest::newRow("fresh, same renewal ticked") << false << "same" << false;
    QTest::newRow("fresh, currency alone") << false << "currency" << false;
    QTest::newRow("fresh, provider typed") << false << "provider" << false;
    QTest::newRow("fresh, blank price") << false << "blank" << false;
    QTest::newRow("as read") << true << "" << true;
    QTest::newRow("read, then edited") << true << "provider" << false;
    QTest::newRow("read, then same renewal") << true << "same" << false;
}

void ManualPriceDraftTest::canAutofill()
{
    QFETCH(bool, read);
    QFETCH(QString, change);
    QFETCH(bool, allowed);
    ManualPriceDraft draft;
    if (read)
        draft.fill(offer("Porkbun", "USD", "10", "11"));
    if (change == u"same")
        draft.sameRenewal = true;
    else if (change == u"currency")
        draft.currency = QStringLiteral("EUR");
    else if (change == u"provider")
        draft.provider += QStringLiteral("x");
    else if (change == u"blank")
        draft.registration = QStringLiteral(" ");
    QCOMPARE(draft.canAutofill(), allowed);
}

void ManualPriceDraftTest::completions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blank") << "  " << QStringList{};
    QTest::newRow("route") << "route" << QStringList{"Amazon Route 53", "Rota Route"};
    QTest::newRow("exact name left out") << "Amazon Route 53" << QStringList{};
    QTest::newRow("other case is no exact match") << "amazon route 53" << QStringList{"Amazon Route 53"};
    QTest::newRow("ascending") << "o" << QStringList{"Amazon Route 53", "Google Cloud Domains",
                                                     "Loja do Bairro",  "OVHcloud",
                                                     "Porkbun",         "Registro.br",
                                                     "Rota Route"};
}

void ManualPriceDraftTest::completions()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    LibraryData library;
    library.quotes.append(MarketTest::quote("Loja do Bairro", "com", "1", "1", now));
    library.quotes.append(MarketTest::quote("Porkbun", "com", "1", "1", now));
    OwnedDomain domain;
    domain.name = QStringLiteral("exemplo.com.br");
    domain.provider = QStringLiteral("Rota Route");
    library.domains.append(domain);
    const QStringList found = ManualPriceDraft::completions(typed, library);
    QVERIFY(found.size() <= 8);
    QCOMPARE(found, names);

    // Many names: only the first eight.
    for (int i = 0; i < 12; ++i)
        library.quotes.append(
            MarketTest::quote(QStringLiteral("Zeta %1").arg(i, 2, 10, QChar(u'0')), "com", "1", "1", now));
    QCOMPARE(ManualPriceDraft::completions(QStringLiteral("zeta"), library).size(), 8);
    QCOMPARE(ManualPriceDraft::completions(QStringLiteral("zeta"), library).first(),
             QStringLiteral("Zeta 00"));
}

void ManualPriceDraftTest::currencies()
{
    const QStringList codes = ManualPriceDraft::currencyCodes();
    QCOMPARE(codes.mid(0, 4), (QStringList{"BRL", "USD", "EUR", "GBP"}));
    QStringList rest = codes.mid(4);
    QStringList sorted = rest;
    sorted.sort();
    QCOMPARE(rest, sorted);
    for (const char* leading : {"BRL", "USD", "EUR", "GBP"})
        QVERIFY(!rest.contains(QLatin1String(leading)));
    QCOMPARE(rest.size(), CurrencyChoices::commonCodes().size() - 4);
    QCOMPARE(ManualPriceDraft::currencyLabel(QStringLiteral("BRL")), QStringLiteral("R$ (BRL)"));
    QCOMPARE(ManualPriceDraft::currencyLabel(QStringLiteral("USD")), QStringLiteral("USD"));
    // A page's code that the list lacks stays offered.
    QVERIFY(ManualPriceDraft::currencyCodes(QStringLiteral("XTS")).contains(QStringLiteral("XTS")));
}

QTEST_MAIN(ManualPriceDraftTest)
#include "tst_manualpricedraft.moc"
