/*
 * Checks the Destinations helpers against each other: each of the nine pages survives a trip
 * through rawValue and fromRawValue, titles come back in allCases order, and the sidebar's three
 * sections list each page exactly once.
 */
#include "shell/Destination.h"

#include <QtTest>

class TestDestination : public QObject {
    Q_OBJECT
private slots:
    void rawValuesRoundTrip()
    {
        QCOMPARE(Destinations::allCases().size(), 9);
        for (Destination page : Destinations::allCases())
            QCOMPARE(Destinations::fromRawValue(Destinations::rawValue(page)), page);
        // Unknown text and an empty string both map to no page rather than to some default one.
        QCOMPARE(Destinations::fromRawValue(QStringLiteral("Overview")), std::nullopt);
        QCOMPARE(Destinations::fromRawValue(QString()), std::nullopt);
    }

    void titlesAndSymbols()
    {
        QStringList titles;
        for (Destination page : Destinations::allCases())
            titles << Destinations::title(page);
        QCOMPARE(titles, QStringList({"Visão geral", "Meus domínios", "Provedores", "Renovações", "Pagamentos",
                                      "Buscar domínios", "Lista de interesse", "Comparar preços", "Para revisar"}));
        QCOMPARE(Destinations::symbol(Destination::renewals), QStringLiteral("calendar.badge.clock"));
        QCOMPARE(Destinations::symbol(Destination::review), QStringLiteral("checklist"));
    }

    void sectionsHoldEveryPageOnce()
    {
        const auto& sections = Destinations::sidebarSections();
        QCOMPARE(sections.size(), 3);
        QCOMPARE(sections[0].header, QStringLiteral("Biblioteca"));
        QCOMPARE(sections[0].rows, QList<Destination>({Destination::overview, Destination::review,
                                                       Destination::domains, Destination::providers}));
        // The set catches a page listed twice as soon as it reappears, and the final count of 9
        // catches a page missing from every section.
        QSet<Destination> seen;
        for (const auto& section : sections)
            for (Destination page : section.rows) {
                QVERIFY(!seen.contains(page));
                seen.insert(page);
            }
        QCOMPARE(seen.size(), 9);
    }
};

QTEST_GUILESS_MAIN(TestDestination)
#include "tst_destination.moc"
