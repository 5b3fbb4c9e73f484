#include "core/LibraryIssue.h"
#include "core/MarketData.h"

#include <QTest>

class AddressRulesTest : public QObject {
    Q_OBJECT
private slots:
    void tld_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: nothing

        QTest::newRow("plain") << "com"
                               << "com";
        QTest::newRow("leading dot and capitals") << ".COM.br"
                                                  << "com.br";
        QTest::newRow("blanks around") << "  .Com \n"
                                       << "com";
        QTest::newRow("trailing dot") << "com."
                                      << "com";
        QTest::newRow("idna label") << "XN--p1ai"
                                    << "xn--p1ai";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("lone dot") << "."
                                  << "";
        QTest::newRow("two leading dots") << "..com"
                                          << "";
        QTest::newRow("slash") << "com/br"
                               << "";
        QTest::newRow("address") << "https://com"
                                 << "";
        QTest::newRow("port") << "com:80"
                              << "";
        QTest::newRow("user") << "a@com"
                              << "";
        QTest::newRow("query") << "com?x"
                               << "";
        QTest::newRow("fragment") << "com#x"
                                  << "";
        QTest::newRow("digits only") << "123"
                                     << "";
        QTest::newRow("last label digits") << "com.123"
                                           << "";
        QTest::newRow("underscore") << "c_m"
                                    << "";
        QTest::newRow("blank inside") << "com br"
                                      << "";
        QTest::newRow("leading hyphen") << "-com"
                                        << "";
    }

    void tld()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(MarketData::tld(text).value_or(QString()), expected);
    }

    void website_data()
    {
        QTest::addColumn<QString>("address"); // empty: absent
        QTest::addColumn<bool>("kept");

        QTest::newRow("absent") << "" << false;
        QTest::newRow("https with everything") << "https://porkbun.com:8443/precos?tld=com#tabela" << true;
        QTest::newRow("http") << "http://registro.br/" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://Porkbun.com/precos" << true;
        QTest::newRow("ftp") << "ftp://porkbun.com/precos" << false;
        QTest::newRow("file") << "file:///tmp/precos.html" << false;
        QTest::newRow("mailto") << "mailto:vendas@porkbun.com" << false;
        QTest::newRow("no host") << "https:///precos" << false;
        QTest::newRow("user") << "https://joao@porkbun.com/" << false;
        QTest::newRow("user and password") << "https://joao:senha@porkbun.com/" << false;
        QTest::newRow("relative") << "precos.html" << false;
    }

    void website()
    {
        QFETCH(QString, address);
        QFETCH(bool, kept);
        const std::optional<WebAddress> given =
            address.isEmpty() ? std::nullopt : std::optional<WebAddress>(WebAddress{address});
        const std::optional<WebAddress> result = MarketData::website(given);
        QCOMPARE(result.has_value(), kept);
        if (kept)
            QCOMPARE(result->text, address);
    }

    void parseURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "-": refused; empty: nothing

        QTest::newRow("bare host") << "painel.registro.br"
                                   << "https://painel.registro.br";
        QTest::newRow("port and path kept") << "  painel.registro.br:8443/conta \t"
                                            << "https://painel.registro.br:8443/conta";
        QTest::newRow("https") << "https://porkbun.com/account"
                               << "https://porkbun.com/account";
        QTest::newRow("scheme in capitals") << "HTTPS://Porkbun.com/Account"
                                            << "https://porkbun.com/Account";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks") << " \n "
                                << "";
        QTest::newRow("scheme alone") << "https://"
                                      << "-";
        QTest::newRow("http refused") << "http://porkbun.com/account"
                                      << "-";
        QTest::newRow("other scheme") << "ftp://porkbun.com"
                                      << "-";
        QTest::newRow("user") << "https://joao@porkbun.com"
                              << "-";
        QTest::newRow("bare user and password") << "joao:senha@porkbun.com"
                                                << "-";
        QTest::newRow("mailto") << "mailto:joao@porkbun.com"
                                << "-";
        QTest::newRow("blank inside") << "https://pork bun.com"
                                      << "-";
        QTest::newRow("port out of range") << "porkbun.com:70000"
                                           << "-";
    }

    void parseURL()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        if (expected == u"-") {
            try {
                ProviderAccess::parseURL(text);
                QFAIL("accepted");
            } catch (const LibraryIssue& issue) {
                QCOMPARE(issue.message(),
                         QStringLiteral("Informe um endereço HTTPS válido para o painel do provedor."));
            }
            return;
        }
        const std::optional<WebAddress> result = ProviderAccess::parseURL(text);
        QCOMPARE(result.has_value(), !expected.isEmpty());
        if (result) {
            QCOMPARE(result->text, expected);
            QVERIFY(WebAddress::parse(result->text)); // what is stored reads back
        }
    }
};

QTEST_GUILESS_MAIN(AddressRulesTest)
#include "tst_addressrules.moc"
