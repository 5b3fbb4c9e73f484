#include "DesktopUrlHandler.h"
#include "core/MarketReference.h"
#include "market/sources/MarketOVHcloud.h"
#include "market/sources/MarketRegistrationLinks.h"
#include "market/sources/MarketRegistrationLinksView.h"
#include "shell/MessageDialog.h"

#include <QDesktopServices>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using MarketRegistrationLinks::Link;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// "title → address" per link.
QStringList described(const QList<Link>& links)
{
    QStringList out;
    for (const Link& link : links)
        out.append(link.title + QStringLiteral(" → ") + link.address.toString());
    return out;
}

} // namespace

class TestRegistrarLinks : public QObject {
    Q_OBJECT

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QList<QUrl> opened;

private slots:
    void linkTable_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<std::optional<QString>>("provider");
        QTest::addColumn<QStringList>("expected");

        const QString search = QStringLiteral("Consultar no Registro.br → ") +
                               MarketData::purchaseURL(QStringLiteral("loja.com.br")).toString();
        const QString porkbun = QStringLiteral("Consultar na Porkbun → ") +
                                MarketData::porkbunSearch(QStringLiteral("loja.com")).toString();
        const QString route53 =
            QStringLiteral("Abrir Amazon Route 53 → https://console.aws.amazon.com/route53/");
        const std::optional<QString> none;

        QTest::newRow("br name, no provider") << "loja.com.br" << none << QStringList{search};
        QTest::newRow("other name, no provider") << "loja.com" << none << QStringList{porkbun, route53};
        QTest::newRow("OVHcloud") << "loja.com" << std::optional<QString>(QStringLiteral("OVHcloud"))
                                  << QStringList{QStringLiteral("Abrir OVHcloud → ") +
                                                 MarketOVHcloud::pricingPage().toString()};
        QTest::newRow("Google Cloud Domains")
            << "loja.com" << std::optional<QString>(QStringLiteral("Google Cloud Domains"))
            << QStringList{QStringLiteral(
                   "Abrir Google Cloud Domains → "
                   "https://console.cloud.google.com/net-services/domains/registrations/list")};
        QTest::newRow("Amazon Route 53")
            << "loja.com" << std::optional<QString>(QStringLiteral("Amazon Route 53"))
            << QStringList{route53};
        QTest::newRow("Porkbun") << "loja.com" << std::optional<QString>(QStringLiteral("Porkbun"))
                                 << QStringList{porkbun};
        QTest::newRow("porkbun in lower case")
            << "loja.com" << std::optional<QString>(QStringLiteral("porkbun")) << QStringList{};
        QTest::newRow("a reseller") << "loja.com" << std::optional<QString>(QStringLiteral("Revenda Exemplo"))
                                    << QStringList{};
        QTest::newRow("registry, br name")
            << "loja.com.br" << std::optional<QString>(QStringLiteral("Registro.br")) << QStringList{search};
        QTest::newRow("registry, other name")
            << "loja.com" << std::optional<QString>(QStringLiteral("Registro.br")) << QStringList{};
        QTest::newRow("empty provider") << "loja.com" << std::optional<QString>(QString()) << QStringList{};
    }

    void linkTable()
    {
        QFETCH(QString, domain);
        QFETCH(std::optional<QString>, provider);
        QFETCH(QStringList, expected);
        QCOMPARE(described(MarketRegistrationLinks::links(domain, provider)), expected);
    }

    void menuActionsOpenTheirAddresses()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QMenu menu;
        menu.addAction(QStringLiteral("Copiar nome"));
        MarketRegistrationLinks::addTo(&menu, QStringLiteral("loja.com"), std::nullopt);

        const QList<QAction*> actions = menu.actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Copiar nome"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Consultar na Porkbun"));
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Abrir Amazon Route 53"));
        QVERIFY(actions.at(1)->icon().isNull());

        actions.at(1)->trigger();
        actions.at(2)->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(opened, (QList<QUrl>{MarketData::porkbunSearch(QStringLiteral("loja.com")),
                                      MarketRegistrationLinks::route53Console()}));
    }

    // Where the desktop has no browser, the alert names the address over the window the menu was opened from
    // (the menu itself is gone by then).
    void refusedLinkIsNamedOverTheMenusWindow()
    {
        QWidget window;
        auto* options = new QToolButton(&window);
        auto* menu = new QMenu(options);
        MarketRegistrationLinks::addTo(menu, QStringLiteral("loja.com"), std::nullopt);
        ScriptedMessageDialog alerts;
        MessageDialog::install(&alerts);
        {
            DesktopUrlHandler desktop(QStringLiteral("https"), DesktopUrlHandler::Answer::refuses);
            menu->actions().constFirst()->trigger();
        }
        MessageDialog::install(nullptr);
        QCOMPARE(alerts.shown.size(), 1);
        const QString address = MarketData::porkbunSearch(QStringLiteral("loja.com")).toDisplayString();
        QVERIFY2(alerts.shown.first().text.endsWith(u'\n' + address), qPrintable(alerts.shown.first().text));
        QCOMPARE(alerts.parents.first(), static_cast<const QWidget*>(&window));
    }

    void noLinksAddNothing()
    {
        QMenu menu;
        MarketRegistrationLinks::addTo(&menu, QStringLiteral("loja.com"), QStringLiteral("Revenda Exemplo"));
        QVERIFY(menu.actions().isEmpty());
    }
};

QTEST_MAIN(TestRegistrarLinks)
#include "tst_registrarlinks.moc"
