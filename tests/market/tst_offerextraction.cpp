#include "market/sources/MarketOfferIntelligence.h"

#include <QtTest>

using namespace MarketOfferIntelligence;

Q_DECLARE_METATYPE(std::optional<QString>)

class TestOfferExtraction : public QObject {
    Q_OBJECT

private slots:
    void providerOfThePage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("siteName");
        QTest::addColumn<std::optional<QString>>("expected");

        const std::optional<QString> none;
        const QString alfa = QStringLiteral("https://www.alfadominios.com.br/precos");
        QTest::newRow("site name wins")
            << alfa << "Registre seu domínio | Alfa" << std::optional<QString>("  Beta  ")
            << std::optional<QString>("Beta");
        QTest::newRow("blank site name") << "https://www.alfa.com/"
                                         << "Preços | Alfa Domínios" << std::optional<QString>(" \n ")
                                         << std::optional<QString>("Alfa Domínios");
        QTest::newRow("site name over 80 characters")
            << "https://www.alfa.com/"
            << "Preços | Alfa Domínios" << std::optional<QString>(QString(81, u'x'))
            << std::optional<QString>("Alfa Domínios");
        QTest::newRow("title piece sharing a host label")
            << "https://www.alfa.com.br/"
            << "Registre seu domínio | Alfa Domínios" << none << std::optional<QString>("Alfa Domínios");
        QTest::newRow("last matching piece first")
            << "https://alfa.com/"
            << "Alfa preços — Loja Alfa – Ofertas" << none << std::optional<QString>("Loja Alfa");
        QTest::newRow("spaced hyphen splits")
            << "https://alfa.com/"
            << "Preços - Alfa Net-Work" << none << std::optional<QString>("Alfa Net-Work");
        QTest::newRow("piece of five words skipped")
            << "https://www.alfa.com/"
            << "Domínios da Alfa com preço baixo" << none << std::optional<QString>("alfa.com");
        QTest::newRow("no piece shares a word")
            << "https://www.alfa.com/"
            << "Registre seu domínio | Beta" << none << std::optional<QString>("alfa.com");
        QTest::newRow("generic labels do not count")
            << "https://shop.alfa.com/"
            << "Preços | Com Shop" << none << std::optional<QString>("shop.alfa.com");
        QTest::newRow("no host") << ""
                                 << "Preços" << none << none;
    }

    void providerOfThePage()
    {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, siteName);
        QFETCH(std::optional<QString>, expected);
        PricePageEvidence evidence{
            QUrl(url), title, QStringLiteral("com"), {{0, QStringLiteral(".com")}}, siteName};
        QCOMPARE(provider(evidence), expected);
    }

    void namedProviderInAFragment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");

        const std::optional<QString> none;
        QTest::newRow("provedor") << ".com\nProvedor: Alfa\nR$ 40,00" << std::optional<QString>("Alfa");
        QTest::newRow("registrar, folded label")
            << "  REGISTRAR :  Alfa Ltda " << std::optional<QString>("Alfa Ltda");
        QTest::newRow("first qualifying line")
            << "Preço: R$ 40,00\nEmpresa: Beta" << std::optional<QString>("Beta");
        QTest::newRow("later colons stay in the name")
            << "Provider: Alfa: Domínios" << std::optional<QString>("Alfa: Domínios");
        QTest::newRow("leading colons passed over") << "::Provider: Alfa" << std::optional<QString>("Alfa");
        QTest::newRow("another label") << "Loja: Alfa" << none;
        QTest::newRow("empty name") << "Provedor:   " << none;
        QTest::newRow("a price is no name") << "Provedor: R$ 40,00" << none;
        QTest::newRow("name over 80 characters") << "Provedor: " + QString(81, u'a') << none;
        QTest::newRow("name of 80 characters")
            << "Provedor: " + QString(80, u'a') << std::optional<QString>(QString(80, u'a'));
        QTest::newRow("no colon") << "Provedor Alfa" << none;
    }

    void namedProviderInAFragment()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(namedProvider(text), expected);
    }
};

QTEST_MAIN(TestOfferExtraction)
#include "tst_offerextraction.moc"
