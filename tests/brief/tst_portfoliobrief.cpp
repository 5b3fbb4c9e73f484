/*
 * Tests PortfolioBrief, which is built from a LibraryData snapshot, a reference instant and a
 * Calendar for one time zone. The Library helper fills domains, payments, wishes and quotes in
 * that zone's wall clock, with the reference instant at 10:00 on 13/12/2026. Most tests run once
 * in São Paulo and once in Tokyo, so a date text or day window computed in UTC would show in one
 * of them. Tests check the insight list (ids, titles, details, symbols, targets), the facts, the
 * three readings and the evidence lines. Two seeded tests compare a brief built with a Reuse cache
 * against a fresh one, and the upcoming list and cost fact against a recomputation through
 * AnnualDomainCosts.
 */
#include "FinanceTestSupport.h"
#include "RandomLibrary.h"
#include "brief/PortfolioBrief.h"
#include "core/AnnualDomainCosts.h"
#include "core/TextKit.h"

#include <QDate>
#include <algorithm>
#include <random>

namespace {

// Expected money texts put this non-breaking space between the currency symbol and the amount, as
// in "R$" + nbsp + "40,00".
const QString nbsp = QStringLiteral("\u00A0");

// A library written in the wall clock of one zone, with "today" at 10:00 on 13 December 2026.
struct Library {
    // The zone id passed to Calendar; every instant the helper builds is read in this zone's wall
    // clock.
    QByteArray zone;
    LibraryData data;

    explicit Library(QByteArray z) : zone(std::move(z)) {}

    Calendar calendar() const { return Calendar(zone); }
    Instant at(QDate d, int h = 12, int mi = 0, int s = 0) const
    {
        // The optional from calendar().instant is dereferenced without a check, so callers must
        // pass a wall time that exists in the zone.
        return *calendar().instant({d.year(), d.month(), d.day(), h, mi, s});
    }
    // 10:00 rather than midnight, so tests can place instants earlier and later on the same
    // reference day, as "paid later today" does.
    Instant today() const { return at(QDate(2026, 12, 13), 10); }
    // A day counted from the reference day.
    Instant dayOffset(int days, int h = 12, int mi = 0, int s = 0) const
    {
        // Counted in calendar days, so dayOffset(-1, 21) is 21:00 on 12/12/2026 and dayOffset(30,
        // 23, 59) is the last minute of 12/01/2027.
        return at(QDate(2026, 12, 13).addDays(days), h, mi, s);
    }

    OwnedDomain& domain(const QString& name, std::optional<Instant> expiry, const char* cost = nullptr,
                        const QString& provider = QStringLiteral("Porkbun"), bool autoRenew = false,
                        const QString& currency = QStringLiteral("BRL"))
    {
        OwnedDomain d;
        d.name = name;
        d.provider = provider;
        d.expiry = expiry;
        // A null cost leaves annualCost unset; the brief shows such domains as "sem valor
        // informado".
        if (cost)
            d.annualCost = dec(cost);
        d.currency = currency;
        d.autoRenew = autoRenew;
        data.domains.append(d);
        // Returns a reference into data.domains; it is only valid until the next append to that
        // list, which is why annualComparison copies the domain before adding payments.
        return data.domains.last();
    }
    Payment& payment(const OwnedDomain& d, const char* amount, Instant paidAt,
                     std::optional<Instant> previous, Instant newExpiry)
    {
        Payment p;
        // Id, name, provider and currency are copied from the domain so the payment matches it;
        // annualComparison then edits single fields to break one part of the match at a time.
        p.domainID = d.id;
        p.domainName = d.name;
        p.provider = d.provider;
        p.amount = dec(amount);
        p.currency = d.currency;
        p.paidAt = paidAt;
        p.previousExpiry = previous;
        p.newExpiry = newExpiry;
        data.payments.append(p);
        return data.payments.last();
    }
    void wish(const QString& name)
    {
        WishItem w;
        w.name = name;
        data.wishes.append(w);
    }
    PriceQuote& quote(const QString& provider, const QString& tld, const char* registration,
                      const char* renewal, Instant observedAt,
                      const QString& currency = QStringLiteral("BRL"))
    {
        PriceQuote q;
        q.provider = provider;
        q.tld = tld;
        q.currency = currency;
        q.registration = dec(registration);
        q.renewal = dec(renewal);
        q.observedAt = observedAt;
        data.quotes.append(q);
        return data.quotes.last();
    }

    // No Reuse is passed, so every call builds the brief from scratch.
    PortfolioBrief brief() const { return PortfolioBrief(data, today(), calendar()); }
};

QStringList ids(const QList<BriefInsight>& insights)
{
    QStringList out;
    for (const BriefInsight& i : insights)
        out.append(i.id);
    return out;
}

std::optional<BriefInsight> insight(const PortfolioBrief& brief, const QString& id)
{
    // Returns the first insight with that id, or nullopt so the tests can check that an insight is
    // absent.
    for (const BriefInsight& i : brief.insights) {
        if (i.id == id)
            return i;
    }
    return std::nullopt;
}

QStringList names(const QList<OwnedDomain>& domains)
{
    QStringList out;
    for (const OwnedDomain& d : domains)
        out.append(d.name);
    return out;
}

// West and east of UTC: a date text or a day window that slipped into UTC shows in one of them.
void addZoneRows(const char* name)
{
    // Each test using this gets one row per zone, named "<name> @ <zone>", with the zone as its
    // only column.
    for (const char* zone : {"America/Sao_Paulo", "Asia/Tokyo"})
        QTest::newRow(qPrintable(QStringLiteral("%1 @ %2").arg(QLatin1String(name), QLatin1String(zone))))
            << QByteArray(zone);
}

bool sameBrief(const PortfolioBrief& a, const PortfolioBrief& b)
{
    // Compares every field that the reuse test needs to match between a reused brief and a fresh
    // one.
    return a.insights == b.insights && a.facts == b.facts && a.priorityReading == b.priorityReading &&
           a.costReading == b.costReading && a.interestReading == b.interestReading &&
           a.evidence == b.evidence && a.upcoming == b.upcoming && a.domainCount == b.domainCount &&
           a.providerCount == b.providerCount;
}

// The first instant of the library after `t` that decides what counts as paid or observed.
std::optional<Instant> nextInstant(const LibraryData& data, Instant t)
{
    std::optional<Instant> next;
    const auto consider = [&](Instant x) {
        // Strictly after t, so case 8 of change never picks the current instant and always moves
        // the clock forward.
        if (x > t && (!next || x < *next))
            next = x;
    };
    for (const Payment& p : data.payments)
        consider(p.paidAt);
    for (const PriceQuote& q : data.quotes)
        consider(q.observedAt);
    // The catalog checks are optional; when present they map a source to per-extension check
    // instants.
    if (data.priceCatalogChecks) {
        for (const auto& source : *data.priceCatalogChecks) {
            for (const Instant check : source)
                consider(check);
        }
    }
    return next;
}

// One change of the kinds a session makes between two briefs, edits made in place on the lists.
void change(LibraryData& data, Instant& today, QByteArray& zone, std::mt19937& rng)
{
    const auto pick = [&](qsizetype n) {
        // Picks an index below n; callers check that a list is not empty first, since n must not
        // be zero.
        return qsizetype(rng() % quint32(n));
    };
    // Eleven cases, each a kind of edit a session makes between two briefs.
    switch (pick(11)) {
    case 0: // nothing
        break;
    case 1:
        // Appends to the notes of one domain, an edit that no brief text here shows.
        if (!data.domains.isEmpty())
            data.domains[pick(data.domains.size())].notes += u'.';
        break;
    case 2:
        if (!data.domains.isEmpty()) {
            OwnedDomain& d = data.domains[pick(data.domains.size())];
            // Moves expiry to between 30 days before and 89 days after today (pick(120) - 30) and
            // sets the cost to 10.00 through 59.99 (1000 to 5999 at exponent -2).
            d.expiry = today.addingSeconds(86'400.0 * double(pick(120) - 30));
            d.annualCost = Decimal::fromParts(DecimalMantissa(1000 + pick(5000)), -2);
        }
        break;
    case 3:
        // Either removes a random payment, or adds one for a random domain.
        if (!data.payments.isEmpty() && pick(2) == 0) {
            data.payments.removeAt(pick(data.payments.size()));
        } else if (!data.domains.isEmpty()) {
            const OwnedDomain& d = data.domains[pick(data.domains.size())];
            Payment p;
            p.domainID = d.id;
            p.domainName = d.name;
            p.provider = d.provider;
            p.currency = d.currency;
            // Amount 9.00 through 98.99; paidAt within an hour either side of today, so the
            // payment can fall before or after the reference instant.
            p.amount = Decimal::fromParts(DecimalMantissa(900 + pick(9000)), -2);
            p.paidAt = today.addingSeconds(double(pick(7200)) - 3600);
            p.previousExpiry = d.expiry;
            // Extends from the current expiry by 365 days, or from today when the domain has none.
            p.newExpiry = (d.expiry ? *d.expiry : today).addingSeconds(365 * 86'400.0);
            data.payments.append(p);
        }
        break;
    case 4:
        if (!data.quotes.isEmpty() && pick(2) == 0) {
            // Edits the registration price in place, to 0.00 through 89.99.
            data.quotes[pick(data.quotes.size())].registration =
                Decimal::fromParts(DecimalMantissa(pick(9000)), -2);
        } else {
            PriceQuote q;
            q.provider = QStringLiteral("Loja");
            q.tld = QStringLiteral("dev");
            q.currency = QStringLiteral("BRL");
            q.registration = Decimal::fromParts(DecimalMantissa(1000 + pick(2000)), -2);
            q.renewal = q.registration;
            // Observed within an hour either side of today, like the payments in case 3.
            q.observedAt = today.addingSeconds(double(pick(7200)) - 3600);
            data.quotes.append(q);
        }
        break;
    case 5:
        if (!data.wishes.isEmpty() && pick(2) == 0) {
            data.wishes.removeAt(pick(data.wishes.size()));
        } else {
            WishItem w;
            w.name = QStringLiteral("novo%1.dev").arg(pick(100));
            data.wishes.append(w);
        }
        break;
    case 6:
        // Creates the catalog map the first time, then sets the Porkbun check for .dev within an
        // hour of today.
        if (!data.priceCatalogChecks)
            data.priceCatalogChecks = PriceCatalogChecks();
        (*data.priceCatalogChecks)[QStringLiteral("Porkbun")][QStringLiteral("dev")] =
            today.addingSeconds(double(pick(7200)) - 3600);
        break;
    case 7:
        // Advances the clock by 1 to 600 seconds, usually staying on the same day.
        today = today.addingSeconds(double(1 + pick(600)));
        break;
    case 8: // exactly onto the next payment, observation or check
        if (const auto next = nextInstant(data, today))
            today = *next;
        break;
    case 9:
        // Moves exactly one day forward or back, crossing the day windows.
        today = today.addingSeconds(pick(2) == 0 ? 86'400.0 : -86'400.0);
        break;
    case 10:
        // Swaps between the two zones, which changes the calendar days under the same instants.
        zone = zone == "Asia/Tokyo" ? QByteArray("America/Sao_Paulo") : QByteArray("Asia/Tokyo");
        break;
    }
}

} // namespace

class PortfolioBriefTest : public QObject {
    Q_OBJECT
private slots:
    void emptyLibrary_data()
    {
        QTest::addColumn<QByteArray>("zone");
        addZoneRows("empty");
    }
    void emptyLibrary()
    {
        QFETCH(QByteArray, zone);
        const PortfolioBrief brief = Library(zone).brief();
        // An empty library still has two facts, the reference date and the counts, and the
        // evidence below lists the three readings first and then the count lines.
        QCOMPARE(brief.facts, QStringList({"Referência em 13/12/2026", "0 domínios · 0 provedores"}));
        QVERIFY(brief.insights.isEmpty());
        QVERIFY(brief.upcoming.isEmpty());
        QCOMPARE(brief.domainCount, 0);
        QCOMPARE(brief.providerCount, 0);
        QCOMPARE(brief.priorityReading, "A biblioteca ainda está vazia.");
        QCOMPARE(brief.costReading, "O histórico ainda não tem pagamentos em 2026.");
        QCOMPARE(brief.interestReading, "A lista de interesse está vazia.");
        QCOMPARE(brief.evidence, QStringList({
                                     "A biblioteca ainda está vazia.",
                                     "O histórico ainda não tem pagamentos em 2026.",
                                     "A lista de interesse está vazia.",
                                     "Vencidos 0. Vencem em até 30 dias 0. Sem vencimento informado 0.",
                                     "Pagamentos registrados em 2026 · 0 lançamentos.",
                                     "0 nomes de interesse.",
                                     "Previsão para os próximos 12 meses · 0 vencimentos.",
                                 }));
    }

    void reference_day_windows_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("counts"); // evidence line of late, soon and missing
        QTest::addColumn<bool>("upcoming");
        // Across these rows, an expiry anywhere on the reference day counts as due soon and
        // upcoming, not late. The evening before counts as late, 23:59 on day 30 is still inside
        // the 30-day window, and midnight of day 31 is upcoming but outside it.
        const struct {
            const char* name;
            int days, hour, minute;
            const char* counts;
            bool upcoming;
        } rows[] = {
            {"midnight of the reference day", 0, 0, 0, "Vencidos 0. Vencem em até 30 dias 1.", true},
            {"noon of the reference day", 0, 12, 0, "Vencidos 0. Vencem em até 30 dias 1.", true},
            {"last minute of the reference day", 0, 23, 59, "Vencidos 0. Vencem em até 30 dias 1.", true},
            {"evening before", -1, 21, 0, "Vencidos 1. Vencem em até 30 dias 0.", false},
            {"30 days ahead, late evening", 30, 23, 59, "Vencidos 0. Vencem em até 30 dias 1.", true},
            {"31 days ahead, midnight", 31, 0, 0, "Vencidos 0. Vencem em até 30 dias 0.", true},
        };
        for (const auto& row : rows) {
            for (const char* zone : {"America/Sao_Paulo", "Asia/Tokyo"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 @ %2").arg(QLatin1String(row.name), QLatin1String(zone))))
                    << QByteArray(zone) << row.days << row.hour << row.minute << QString::fromUtf8(row.counts)
                    << row.upcoming;
        }
    }
    void reference_day_windows()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, days);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, counts);
        QFETCH(bool, upcoming);
        Library lib(zone);
        lib.domain("alvo.com.br", lib.dayOffset(days, hour, minute), "40");
        const PortfolioBrief brief = lib.brief();
        // Evidence index 3 is the late, soon and missing counts line, in the same place it has in
        // emptyLibrary.
        QCOMPARE(brief.evidence.at(3), counts + QStringLiteral(" Sem vencimento informado 0."));
        QCOMPARE(brief.upcoming.size(), upcoming ? 1 : 0);
        // In these rows the overdue insight appears exactly when the domain is not upcoming.
        QCOMPARE(bool(insight(brief, "overdue")), !upcoming);
        QCOMPARE(bool(insight(brief, "due-soon")), counts.contains("30 dias 1"));
        // Neither late nor soon: the nearest one is announced instead.
        QCOMPARE(bool(insight(brief, "next-due")), upcoming && counts.contains("30 dias 0"));
    }

    void windowTextsAndTargets_data()
    {
        QTest::addColumn<QByteArray>("zone");
        addZoneRows("window");
    }
    void windowTextsAndTargets()
    {
        QFETCH(QByteArray, zone);
        Library lib(zone);
        // Two overdue domains (dayOffset -3 and -10) and two due soon (2 and 5), split between
        // manual and automatic renewal and between BRL and USD.
        lib.domain("atrasado.com.br", lib.dayOffset(-3), "40", "Registro.br", false);
        lib.domain("antigo.com", lib.dayOffset(-10), "59.90", "Porkbun", true, "USD");
        lib.domain("breve.dev", lib.dayOffset(2), nullptr, "Porkbun", true);
        lib.domain("logo.app", lib.dayOffset(5), "80", "Porkbun", false);
        const PortfolioBrief brief = lib.brief();
        QCOMPARE(ids(brief.insights), QStringList({"overdue", "due-soon", "provider-share"}));
        QCOMPARE(brief.insights[0].title, "2 vencimentos em atraso");
        // The date is the oldest overdue one, dayOffset(-10) = 03/12/2026; the forecast splits
        // manual from automatic, each with its own currency.
        QCOMPARE(brief.insights[0].detail, "Desde 03/12/2026. Previsão · 1 manual (R$" + nbsp +
                                               "40,00) e 1 automática (US$" + nbsp + "59,90).");
        QCOMPARE(brief.insights[0].symbol, "exclamationmark.circle");
        QCOMPARE(brief.insights[0].target, BriefTarget::of(BriefTarget::Kind::overdue));
        QCOMPARE(brief.insights[1].title, "2 renovações em até 30 dias");
        // The window end 12/01/2027 is the reference day plus 30; breve.dev has no cost, so the
        // automatic side shows "1 sem valor informado".
        QCOMPARE(brief.insights[1].detail, "Até 12/01/2027. Previsão · 1 manual (R$" + nbsp +
                                               "80,00) e 1 automática (1 sem valor informado).");
        QCOMPARE(brief.insights[1].target, BriefTarget::of(BriefTarget::Kind::upcoming));
        QCOMPARE(brief.insights[2].title, "3 de 4 domínios em Porkbun");
        // Overdue domains are not in upcoming, which keeps expiry order: +2 before +5.
        QCOMPARE(names(brief.upcoming), QStringList({"breve.dev", "logo.app"}));
        // The priority reading names the oldest overdue domain, antigo.com, even though it was
        // added after atrasado.com.br.
        QCOMPARE(brief.priorityReading, "Há 2 domínios com vencimento em atraso. O mais antigo é antigo.com, "
                                        "com data de 03/12/2026.");
    }

    void dueSoonKinds_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("firstAuto");
        QTest::addColumn<bool>("secondAuto");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("priority");
        // When both renewals are of one kind, the detail gives a single "Estimativa" total; the
        // mixed row gives the manual and automatic split instead.
        const QString estimate = "Até 12/01/2027. Estimativa · R$" + nbsp + "30,00 e US$" + nbsp + "12,00.";
        for (const char* zone : {"America/Sao_Paulo", "Asia/Tokyo"}) {
            QTest::newRow(qPrintable(QStringLiteral("manual @ %1").arg(zone)))
                << QByteArray(zone) << false << false << "2 renovações manuais em até 30 dias" << estimate
                << "Há 2 renovações nos próximos 30 dias, todas manuais. A primeira é a de um.com.br, em "
                   "14/12/2026.";
            QTest::newRow(qPrintable(QStringLiteral("automatic @ %1").arg(zone)))
                << QByteArray(zone) << true << true << "2 renovações automáticas em até 30 dias" << estimate
                << "Há 2 renovações nos próximos 30 dias, todas automáticas. A primeira é a de um.com.br, em "
                   "14/12/2026.";
            QTest::newRow(qPrintable(QStringLiteral("mixed @ %1").arg(zone)))
                << QByteArray(zone) << false << true << "2 renovações em até 30 dias"
                << "Até 12/01/2027. Previsão · 1 manual (R$" + nbsp + "30,00) e 1 automática (US$" + nbsp +
                       "12,00)."
                << "Há 2 renovações nos próximos 30 dias, 1 manual e 1 automática. A primeira é a de "
                   "um.com.br, em 14/12/2026.";
        }
    }
    void dueSoonKinds()
    {
        QFETCH(QByteArray, zone);
        QFETCH(bool, firstAuto);
        QFETCH(bool, secondAuto);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, priority);
        Library lib(zone);
        // Added in reverse date order, yet the reading names um.com.br (dayOffset 1 = 14/12/2026)
        // as the first.
        lib.domain("dois.com", lib.dayOffset(9), "12", "Porkbun", secondAuto, "USD");
        lib.domain("um.com.br", lib.dayOffset(1), "30", "Registro.br", firstAuto);
        const PortfolioBrief brief = lib.brief();
        const auto soon = insight(brief, "due-soon");
        QVERIFY(soon);
        QCOMPARE(soon->title, title);
        QCOMPARE(soon->detail, detail);
        QCOMPARE(brief.priorityReading, priority);
    }

    void sevenKindsKeepFourInOrder_data()
    {
        QTest::addColumn<QByteArray>("zone");
        addZoneRows("all kinds");
    }
    void sevenKindsKeepFourInOrder()
    {
        QFETCH(QByteArray, zone);
        Library lib(zone);
        // overdue, due-soon, missing-dates, annual-payment, wish-prices and provider-share at once
        // (next-due never comes with the first two).
        lib.domain("vencido.com.br", lib.dayOffset(-2), "40");
        lib.domain("breve.com.br", lib.dayOffset(4), "40");
        lib.domain("semdata.com.br", std::nullopt, "40");
        const OwnedDomain& paid = lib.domain("anual.com.br", lib.dayOffset(200), "45");
        // Paid 165 days ago, covering from the previous expiry at -165 to +200, exactly 365 days,
        // which makes it one annual payment.
        lib.payment(paid, "40", lib.dayOffset(-165), lib.dayOffset(-165), lib.dayOffset(200));
        lib.domain("outro.net", lib.dayOffset(300), "60", "Cloudflare");
        lib.wish("ideia.store");
        lib.quote("Loja", "store", "10", "20", lib.dayOffset(-1));
        const PortfolioBrief brief = lib.brief();
        // Six kinds apply, but only four insights are kept, in this order.
        QCOMPARE(ids(brief.insights),
                 QStringList({"overdue", "due-soon", "missing-dates", "annual-payment"}));
        // The last six evidence lines still carry all six kinds, including the two insights that
        // were dropped.
        const QStringList all = brief.evidence.mid(brief.evidence.size() - 6);
        // dayOffset(-2) is 11/12/2026 in the zone.
        QCOMPARE(all.at(0),
                 "1 vencimento em atraso. Desde 11/12/2026. Previsão · 1 manual (R$" + nbsp + "40,00).");
        QCOMPARE(all.at(4),
                 "Tarifas para 1 nome .store. Na tarifa anual de Loja em 12/12/2026, registrar .store "
                 "custa R$" +
                     nbsp + "10,00 e renovar custa R$" + nbsp + "20,00.");
        // Porkbun holds 4 of 5 domains, at 40 each, with the 40 payment standing in for the stored
        // 45: 4 × 40 = 160.
        QCOMPARE(all.at(5),
                 "4 de 5 domínios em Porkbun. Custo anual estimado nesse provedor · R$" + nbsp + "160,00.");
        // The payment's 40 replaces the stored 45 in every estimate.
        QCOMPARE(brief.facts.at(2), "Custo anual estimado · R$" + nbsp + "220,00");
    }

    void nextDueBeyondTheFourthStaysInTheEvidence()
    {
        Library lib("America/Sao_Paulo");
        lib.domain("semdata.com.br", std::nullopt);
        const OwnedDomain& paid = lib.domain("anual.com.br", lib.dayOffset(200), "45", "Porkbun", true);
        lib.payment(paid, "40", lib.dayOffset(-165), lib.dayOffset(-165), lib.dayOffset(200));
        lib.domain("longe.com.br", lib.dayOffset(90), "30");
        lib.wish("ideia.store");
        const PortfolioBrief brief = lib.brief();
        // Without an overdue or due-soon domain, next-due would apply but is fifth; it stays in
        // the evidence, as the last line.
        QCOMPARE(ids(brief.insights),
                 QStringList({"missing-dates", "annual-payment", "saved-names", "provider-share"}));
        // dayOffset(90) from 13/12/2026 is 13/03/2027 (18 days to the end of December, 31 in
        // January, 28 in February, then 13).
        QCOMPARE(brief.evidence.last(),
                 "Próximo vencimento em 13/03/2027. longe.com.br · manual · R$" + nbsp + "30,00");
        // 3 of 3 domains are at Porkbun: 40 from the payment plus 30, with semdata.com.br counted
        // as missing a cost.
        QCOMPARE(brief.evidence.at(brief.evidence.size() - 2),
                 "3 de 3 domínios em Porkbun. Custo anual estimado nesse provedor · R$" + nbsp +
                     "70,00 · 1 sem valor informado.");
    }

    void nextDueNamesTheNearest()
    {
        Library lib("Asia/Tokyo");
        lib.domain("depois.com", lib.dayOffset(120), "12", "Porkbun", true, "USD");
        lib.domain("antes.com", lib.dayOffset(60), nullptr, "Cloudflare", true);
        const PortfolioBrief brief = lib.brief();
        const auto next = insight(brief, "next-due");
        QVERIFY(next);
        // dayOffset(60) is 11/02/2027, earlier than depois.com's 120, so the nearest is named even
        // though it was added second.
        QCOMPARE(next->title, "Próximo vencimento em 11/02/2027");
        QCOMPARE(next->detail, "antes.com · automática · 1 sem valor informado");
        // The target points at that one domain, by its id.
        QCOMPARE(next->target, BriefTarget::domain(lib.data.domains[1].id));
        QCOMPARE(brief.priorityReading, "O próximo vencimento cadastrado é o de antes.com, em 11/02/2027.");
    }

    void missingDates_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("five") << 5;
    }
    void missingDates()
    {
        QFETCH(int, count);
        Library lib("America/Sao_Paulo");
        // Each domain gets its own provider, so no provider-share insight joins missing-dates.
        const QStringList all = {"eco.com", "beta.com", "delta.com", "alfa.com", "cedro.com"};
        for (int i = 0; i < count; ++i)
            lib.domain(all[i], std::nullopt, "10", "Provedor " + QString::number(i));
        const PortfolioBrief brief = lib.brief();
        QCOMPARE(ids(brief.insights), QStringList({"missing-dates"}));
        const BriefInsight& missing = brief.insights.first();
        QVERIFY(brief.upcoming.isEmpty());
        if (count == 1) {
            QCOMPARE(missing.title, "1 domínio sem vencimento");
            QCOMPARE(missing.detail, "Cadastros sem data · eco.com.");
            // With a single domain the insight targets that domain; with more it targets the
            // domain list.
            QCOMPARE(missing.target, BriefTarget::domain(lib.data.domains[0].id));
            QCOMPARE(brief.priorityReading, "Falta a data de vencimento de eco.com na agenda.");
        } else if (count == 2) {
            QCOMPARE(missing.title, "2 domínios sem vencimento");
            QCOMPARE(missing.detail, "Cadastros sem data · beta.com, eco.com.");
            QCOMPARE(missing.target, BriefTarget::of(BriefTarget::Kind::domains));
            // Names are sorted, so beta.com is named before eco.com, even though eco.com was added
            // first.
            QCOMPARE(brief.priorityReading, "Há 2 domínios sem data de vencimento, incluindo beta.com.");
        } else {
            // Five names show the first three in sorted order, then "e mais 2".
            QCOMPARE(missing.detail, "Cadastros sem data · alfa.com, beta.com, cedro.com e mais 2.");
        }
    }

    void annualComparison_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("speaks");
        const struct {
            const char* change;
            bool speaks;
        } rows[] = {
            {"", true},
            {"same amount", false},
            {"two years", false},
            {"two payments end that day", false},
            {"other currency", false},
            {"name in other case", true},
            {"provider with blanks and case", true},
            {"other provider", false},
            {"no previous expiry", false},
            {"paid later today", false},
            {"paid tomorrow", false},
        };
        for (const auto& row : rows) {
            for (const char* zone : {"America/Sao_Paulo", "Asia/Tokyo"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 @ %2").arg(row.change[0] ? row.change : "speaks", zone)))
                    << QByteArray(zone) << QString::fromUtf8(row.change) << row.speaks;
        }
    }
    void annualComparison()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, change);
        QFETCH(bool, speaks);
        Library lib(zone);
        // The first upcoming domain is silent; the second one is examined after it.
        lib.domain("primeiro.com.br", lib.dayOffset(100), "40");
        // The mixed-case name tests case-insensitive matching. The payment's new expiry is at
        // 01:00 and the domain's at 21:00 on the same day, so the two expiries are compared by
        // day.
        OwnedDomain& d = lib.domain("Loja.com.br", lib.dayOffset(200, 21), "45", "Registro.br");
        const OwnedDomain domain = d;
        // Paid at dayOffset(-150, 8) = 16/07/2026, which the detail quotes; the stored estimate of
        // 45 differs from the paid 40.
        Payment& p = lib.payment(domain, change == "same amount" ? "45" : "40", lib.dayOffset(-150, 8),
                                 lib.dayOffset(-165, 3), lib.dayOffset(200, 1));
        if (change == "two years")
            p.coveredYearsOverride = 2;
        if (change == "two payments end that day")
            lib.payment(domain, "40", lib.dayOffset(-100), lib.dayOffset(-165), lib.dayOffset(200, 6));
        if (change == "other currency")
            p.currency = "USD";
        if (change == "name in other case")
            p.domainName = "loja.COM.BR";
        if (change == "provider with blanks and case")
            p.provider = "  registro.BR\n";
        if (change == "other provider")
            p.provider = "Registro";
        if (change == "no previous expiry")
            p.previousExpiry.reset();
        if (change == "paid later today")
            p.paidAt = lib.today().addingSeconds(3600);
        if (change == "paid tomorrow")
            p.paidAt = lib.dayOffset(1);
        const PortfolioBrief brief = lib.brief();
        const auto annual = insight(brief, "annual-payment");
        QCOMPARE(bool(annual), speaks);
        // Only the row with no change checks the texts.
        if (!change.isEmpty())
            return;
        QCOMPARE(annual->title, "Pagamento e previsão de Loja.com.br");
        QCOMPARE(annual->detail, "O pagamento anual registrado foi R$" + nbsp +
                                     "40,00 em 16/07/2026. A estimativa manual no cadastro é R$" + nbsp +
                                     "45,00.");
        QCOMPARE(annual->symbol, "creditcard");
        QCOMPARE(annual->target, BriefTarget::of(BriefTarget::Kind::payments));
    }

    void laterPaymentsCountByDayOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("zone");
        addZoneRows("later payments");
    }
    void laterPaymentsCountByDayOrNotAtAll()
    {
        QFETCH(QByteArray, zone);
        Library lib(zone);
        const OwnedDomain today = lib.domain("hoje.com.br", lib.dayOffset(200), "45");
        const OwnedDomain tomorrow = lib.domain("amanha.com.br", lib.dayOffset(210), "50");
        // Later on the reference day: the estimate takes it (days are compared); readings do not.
        lib.payment(today, "41", lib.today().addingSeconds(3600), lib.dayOffset(-165), lib.dayOffset(200));
        lib.payment(tomorrow, "42", lib.dayOffset(1), lib.dayOffset(-155), lib.dayOffset(210));
        const PortfolioBrief brief = lib.brief();
        // The same-day payment of 41 replaces the estimate of 45, while tomorrow's 42 leaves the
        // stored 50.
        QCOMPARE(brief.upcoming[0].annualCost, dec("41"));
        QCOMPARE(brief.upcoming[1].annualCost, dec("50"));
        // 41 + 50 = 91. The later payment does not count as a 2026 payment, and the annual-payment
        // insight below stays silent.
        QCOMPARE(brief.costReading, "As estimativas de 2 domínios somam R$" + nbsp +
                                        "91,00 por ano. O histórico ainda não tem pagamentos em 2026.");
        QVERIFY(!insight(brief, "annual-payment"));
    }

    void prices_data()
    {
        QTest::addColumn<QByteArray>("zone");
        addZoneRows("prices");
    }
    void prices()
    {
        QFETCH(QByteArray, zone);
        Library lib(zone);
        // .site has more wishes and clean offers; .store conflicts. More wishes are examined first.
        lib.wish("b.site");
        lib.wish("a.site");
        lib.wish("c.store");
        lib.quote("Alfa", "site", "30", "50", lib.dayOffset(-20));
        lib.quote("Beta", "site", "25", "55", lib.dayOffset(-5));
        lib.quote("Gama", "site", "25", "45", lib.dayOffset(-2));
        // Delta's quote is in USD, while the detail reports only the three BRL providers.
        lib.quote("Delta", "site", "5", "5", lib.dayOffset(-1), "USD");
        lib.quote("Loja", "store", "10", "20", lib.dayOffset(-1, 9));
        // Two .store quotes from one provider at the same instant with different registration
        // prices: the conflict case.
        lib.quote("Loja", "store", "11", "20", lib.dayOffset(-1, 9));
        PortfolioBrief brief = lib.brief();
        auto prices = insight(brief, "wish-prices");
        QVERIFY(prices);
        QCOMPARE(prices->title, "Tarifas para 2 nomes .site");
        // The range runs from dayOffset(-20) = 23/11/2026 to dayOffset(-2) = 11/12/2026. Beta and
        // Gama share the lowest registration (25), and Gama alone has the lowest renewal (45).
        QCOMPARE(prices->detail,
                 "Nas tarifas anuais de 3 provedores em BRL em 23/11/2026 a 11/12/2026, o registro "
                 "de .site parte de R$" +
                     nbsp + "25,00 (2 provedores) e a renovação de R$" + nbsp + "45,00 (Gama).");
        QCOMPARE(prices->symbol, "tag");
        QCOMPARE(prices->target, BriefTarget::prices("site"));
        // The reading names a.site, the first in sorted order, and then repeats the price detail.
        QCOMPARE(brief.interestReading,
                 "A lista tem 3 nomes de interesse, incluindo a.site. " + prices->detail);

        // With more wishes under .store, its conflict wins over the clean offers of .site.
        lib.wish("d.store");
        lib.wish("e.store");
        brief = lib.brief();
        // Now .store has three wishes against .site's two, and its conflict replaces the .site
        // price insight.
        QVERIFY(!insight(brief, "wish-prices"));
        const auto conflict = insight(brief, "quote-conflict");
        QVERIFY(conflict);
        QCOMPARE(conflict->title, "Cotações divergentes para .store");
        QCOMPARE(conflict->detail,
                 "Loja tem tarifas anuais diferentes em BRL com a mesma data e hora de observação "
                 "em 12/12/2026.");
        QCOMPARE(conflict->symbol, "clock.arrow.circlepath");
        QCOMPARE(conflict->target, BriefTarget::prices("store"));
    }

    void pricesWithoutWishes()
    {
        Library lib("Asia/Tokyo");
        lib.quote("Alfa", "site", "30", "50", lib.dayOffset(-20));
        lib.quote("Beta", "store", "10", "20", lib.dayOffset(-3));
        lib.quote("Futuro", "tech", "1", "1", lib.dayOffset(2)); // observed later: not tracked
        const PortfolioBrief brief = lib.brief();
        // The quote observed two days after the reference instant is not counted among the tracked
        // prices.
        QCOMPARE(brief.facts.at(2), "0 nomes salvos · 2 tarifas acompanhadas");
        const auto prices = insight(brief, "wish-prices");
        QVERIFY(prices);
        // With no wishes, the insight speaks of .store, the more recently observed of the two
        // tracked quotes.
        QCOMPARE(prices->title, "Tarifas de .store");
        QCOMPARE(prices->detail, "Na tarifa anual de Beta em 10/12/2026, registrar .store custa R$" + nbsp +
                                     "10,00 e renovar custa R$" + nbsp + "20,00.");
        QCOMPARE(brief.interestReading, prices->detail);
        // With no domains and no wishes, the priority and interest readings both fall back to the
        // price detail.
        QCOMPARE(brief.priorityReading, prices->detail);
        QCOMPARE(brief.evidence.at(brief.evidence.size() - 2),
                 "Cotações salvas · 2 tarifas. Última observação em 10/12/2026.");
    }

    void referencePricesForAWish()
    {
        Library lib("America/Sao_Paulo");
        lib.wish("estudio.com");
        // The library has no quotes at all.
        const PortfolioBrief brief = lib.brief();
        QCOMPARE(brief.facts.at(2), "1 nome salvo · 0 tarifas acompanhadas");
        const auto prices = insight(brief, "wish-prices");
        QVERIFY(prices);
        QCOMPARE(prices->title, "Tarifas para 1 nome .com");
        // The detail still gives two providers' USD prices dated 22/11/2026, so these prices come
        // from outside LibraryData.
        QCOMPARE(prices->detail,
                 "Nas tarifas anuais de 2 provedores em USD em 22/11/2026, o registro de .com parte "
                 "de US$" +
                     nbsp + "11,81 (Porkbun) e a renovação de US$" + nbsp + "11,81 (Porkbun).");
        QCOMPARE(brief.priorityReading, "estudio.com está na lista de interesse. " + prices->detail);
    }

    void savedNamesWithoutPrices()
    {
        Library lib("America/Sao_Paulo");
        // "delta" has no dot; the evidence lists its extension as a bare ".".
        for (const char* name : {"zeta.store", "alfa.store", "beta.tech", "gama.tech", "delta"})
            lib.wish(name);
        const PortfolioBrief brief = lib.brief();
        QCOMPARE(ids(brief.insights), QStringList({"saved-names"}));
        QCOMPARE(brief.insights[0].title, "5 nomes de interesse");
        // Names are sorted: alfa.store, beta.tech and delta come first, then "e mais 2".
        QCOMPARE(brief.insights[0].detail, "Lista de interesse · alfa.store, beta.tech, delta e mais 2.");
        QCOMPARE(brief.insights[0].target, BriefTarget::of(BriefTarget::Kind::wishlist));
        QCOMPARE(brief.interestReading, "A lista tem 5 nomes de interesse, incluindo alfa.store.");
        QVERIFY(brief.evidence.contains("5 nomes de interesse · ., .store, .tech."));
        QVERIFY(brief.evidence.contains(
            "Nomes salvos na lista de interesse · alfa.store, beta.tech, delta e mais 2."));
    }

    void concentration_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QString>("title"); // empty: silent
        QTest::newRow("2 domains") << QList<int>{2} << "";
        QTest::newRow("2 and 2 of 4") << QList<int>{2, 2} << "";
        QTest::newRow("2 of 5") << QList<int>{2, 1, 1, 1} << "";
        // Across these rows, the insight appears only when one provider holds more than half of at
        // least three domains: 3 of 5 and 2 of 3 speak, while 2 of 2, 2 of 4 and 2 of 5 stay
        // silent.
        QTest::newRow("3 of 5") << QList<int>{1, 3, 1} << "3 de 5 domínios em Provedor B";
        QTest::newRow("2 of 3") << QList<int>{2, 1} << "2 de 3 domínios em Provedor A";
        QTest::newRow("2 and 2 of 5") << QList<int>{2, 2, 1} << "";
    }
    void concentration()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(QString, title);
        Library lib("America/Sao_Paulo");
        for (int g = 0; g < sizes.size(); ++g) {
            for (int i = 0; i < sizes[g]; ++i)
                lib.domain(QStringLiteral("d%1-%2.com").arg(g).arg(i), std::nullopt, "10",
                           QStringLiteral("Provedor ") + QChar(u'A' + g));
        }
        const auto share = insight(lib.brief(), "provider-share");
        QCOMPARE(share ? share->title : QString(), title);
    }

    void providerLabelsAndGroups()
    {
        Library lib("America/Sao_Paulo");
        // Three spellings of one provider fall into one group; the empty provider is not counted,
        // which leaves four providers.
        lib.domain("a.com", std::nullopt, "10", "  porkbun ");
        lib.domain("b.com", std::nullopt, "10", "Porkbun");
        lib.domain("c.com", std::nullopt, "10", "PORKBUN");
        lib.domain("d.com", std::nullopt, "10", "Cloudflare");
        lib.domain("e.com", std::nullopt, "10", "Dynadot");
        lib.domain("f.com", std::nullopt, "10", "Amazon");
        lib.domain("g.com", std::nullopt, "10", "");
        const PortfolioBrief brief = lib.brief();
        QCOMPARE(brief.providerCount, 4);
        QCOMPARE(brief.facts.at(1), "7 domínios · 4 provedores");
        // The smallest spelling in plain character order, trimmed: the blank comes before the letters.
        QVERIFY(
            brief.evidence.contains("Três maiores grupos por número de domínios · porkbun (3), Amazon (1), "
                                    "Cloudflare (1)."));
        const auto share = insight(brief, "provider-share");
        QVERIFY(!share); // 3 of 7 is less than half
    }

    void budgets()
    {
        Library lib("America/Sao_Paulo");
        lib.domain("a.com", std::nullopt, "12.5", "Porkbun", false, "USD");
        lib.domain("b.com.br", std::nullopt, "40");
        lib.domain("c.com.br", std::nullopt);
        const PortfolioBrief brief = lib.brief();
        // Totals are kept per currency and never converted; c.com.br has no cost and is counted
        // apart.
        QCOMPARE(brief.facts.at(2),
                 "Custo anual estimado · R$" + nbsp + "40,00 e US$" + nbsp + "12,50 · 1 sem valor informado");
        QCOMPARE(brief.costReading, "As estimativas de 2 de 3 domínios somam R$" + nbsp + "40,00 e US$" +
                                        nbsp +
                                        "12,50 por ano. O histórico ainda não tem pagamentos em 2026.");

        Library none("America/Sao_Paulo");
        none.domain("a.com", std::nullopt);
        // With no cost at all, only the missing count is shown.
        QCOMPARE(none.brief().facts.at(2), "Custo anual estimado · 1 sem valor informado");
        QCOMPARE(none.brief().costReading,
                 "Falta o custo anual de 1 domínio. O histórico ainda não tem pagamentos "
                 "em 2026.");
    }

    void paymentsOfTheYear_data()
    {
        QTest::addColumn<QByteArray>("zone");
        addZoneRows("payments");
    }
    void paymentsOfTheYear()
    {
        QFETCH(QByteArray, zone);
        Library lib(zone);
        const OwnedDomain d = lib.domain("a.com.br", lib.dayOffset(400), "40");
        // Payments near the year boundary test that the year is taken in the zone's wall clock:
        // 00:30 on 1 January counts for 2026, and 23:30 on 31 December 2025 does not.
        lib.payment(d, "40", lib.at(QDate(2026, 1, 1), 0, 30), std::nullopt, lib.dayOffset(35));
        lib.payment(d, "10", lib.at(QDate(2026, 3, 1)), std::nullopt, lib.dayOffset(400));
        lib.payment(d, "99", lib.at(QDate(2025, 12, 31), 23, 30), std::nullopt, lib.dayOffset(-20));
        const PortfolioBrief brief = lib.brief();
        // 40 + 10 = 50 across 2 entries; the 99 paid in 2025 is left out.
        QVERIFY(brief.costReading.endsWith("Os pagamentos registrados em 2026 somam R$" + nbsp + "50,00."));
        QVERIFY(
            brief.evidence.contains("Pagamentos registrados em 2026 · 2 lançamentos · R$" + nbsp + "50,00."));
    }

    void priorityFallbacks()
    {
        {
            Library lib("America/Sao_Paulo");
            lib.wish("um.store");
            lib.wish("dois.store");
            const PortfolioBrief brief = lib.brief();
            // With no domains, the interest reading names both wishes in sorted order, and the
            // priority reading repeats it.
            QCOMPARE(brief.interestReading, "dois.store e um.store estão na lista de interesse.");
            QCOMPARE(brief.priorityReading, brief.interestReading);
        }
        {
            // A payment of last year is not in this year's text but keeps the library from reading as empty.
            Library lib("America/Sao_Paulo");
            // A bare payment with no matching domain, paid in 2025.
            Payment p;
            p.domainName = "antigo.com";
            p.amount = dec("30");
            p.paidAt = lib.at(QDate(2025, 5, 1));
            p.newExpiry = lib.at(QDate(2026, 5, 1));
            lib.data.payments.append(p);
            const PortfolioBrief brief = lib.brief();
            // The library does not read as empty; the priority falls back to the cost reading's
            // sentence about 2026.
            QCOMPARE(brief.priorityReading, "O histórico ainda não tem pagamentos em 2026.");
            QCOMPARE(brief.costReading, brief.priorityReading);
        }
    }

    void onlyTheLateOneIsSpokenOf()
    {
        Library lib("Asia/Tokyo");
        // Late by one minute, at 23:59 on 12/12/2026 in Tokyo, and set to renew automatically.
        lib.domain("velho.com", lib.dayOffset(-1, 23, 59), "10", "Porkbun", true);
        lib.domain("um.com", lib.dayOffset(3), "10");
        lib.domain("dois.com", lib.dayOffset(4), "10");
        // Two domains are also due soon, yet the reading speaks only of the late one.
        QCOMPARE(
            lib.brief().priorityReading,
            "O vencimento cadastrado de velho.com passou em 12/12/2026. A renovação consta como automática.");
    }

    // A brief that takes parts over from the previous one equals one made afresh, whatever changed in
    // between: records edited in place, lists grown or shrunk, the clock reaching a payment, observation
    // or check, another day or zone.
    void reusedPartsGiveTheSameBrief()
    {
        // Runs 60 seeds of 30 steps each. The Reuse object lives for one seed, so each brief may
        // take parts from the one before it, through all of that seed's changes.
        const Instant base = Instant::fromSecondsSinceReference(800'000'000);
        for (unsigned seed = 1; seed <= 60; ++seed) {
            std::mt19937 rng(seed);
            // Today moves by seed % 50 days, and the zone alternates with the seed's parity.
            Instant today = base.addingSeconds(86'400.0 * (seed % 50));
            LibraryData data = RandomLibrary::generate(seed, today);
            QByteArray zone = seed % 2 ? "America/Sao_Paulo" : "Asia/Tokyo";
            PortfolioBrief::Reuse reuse;
            for (int step = 0; step < 30; ++step) {
                change(data, today, zone, rng);
                const Calendar calendar(zone);
                // The reused brief and a fresh one are built from the same data, instant and
                // calendar, so any part taken over when it should not be shows as a difference.
                const PortfolioBrief reused(data, today, calendar, &reuse);
                QVERIFY2(sameBrief(reused, PortfolioBrief(data, today, calendar)),
                         qPrintable(QStringLiteral("seed %1, step %2").arg(seed).arg(step)));
            }
        }
    }

    void upcomingAndCostMatchAPlainReading_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    // The upcoming records with their estimates, and the library's estimated cost, as the records and the
    // payments give them read plainly.
    void upcomingAndCostMatchAPlainReading()
    {
        // Runs 40 seeds, each with its own day and, by parity, its own zone.
        QFETCH(unsigned, seed);
        const Instant today = Instant::fromSecondsSinceReference(800'000'000).addingSeconds(86'400.0 * seed);
        const LibraryData data = RandomLibrary::generate(seed, today);
        const Calendar calendar(seed % 2 ? "America/Sao_Paulo" : "Asia/Tokyo");
        const PortfolioBrief brief(data, today, calendar);
        // Gives each domain's estimate from its payments; when there is one, it replaces the
        // stored cost and currency.
        const AnnualDomainCosts costs(data.payments, today, calendar);
        // Expiries from the start of the reference day on count as upcoming, matching the midnight
        // rows of reference_day_windows.
        const Instant referenceDay = calendar.startOfDay(today);

        QList<OwnedDomain> upcoming;
        QList<FinanceFormat::CurrencyAmount> pairs;
        // d is a copy, so replacing its cost leaves data untouched.
        for (OwnedDomain d : data.domains) {
            const auto estimate = costs.estimate(d);
            if (estimate) {
                d.annualCost = estimate->amount;
                d.currency = estimate->currency;
                pairs.append(*estimate);
            }
            if (d.expiry && *d.expiry >= referenceDay)
                upcoming.append(d);
        }
        std::stable_sort(upcoming.begin(), upcoming.end(), [&](const OwnedDomain& a, const OwnedDomain& b) {
            const Instant x = calendar.startOfDay(*a.expiry);
            const Instant y = calendar.startOfDay(*b.expiry);
            // Orders by expiry day, then by name; evidenceLines shows a.com before c.com on the
            // same day.
            return x != y ? x < y : TextKit::compareScalars(a.name, b.name) < 0;
        });
        QCOMPARE(brief.upcoming, upcoming);

        QStringList sums;
        // Rebuilds the cost fact: per-currency totals joined by " e ", then the count of domains
        // without an estimate after " · ", or that count alone when there are no estimates.
        for (const auto& total : FinanceFormat::totals(pairs))
            sums.append(FinanceFormat::money(total.amount, total.currency));
        QString cost = sums.join(QStringLiteral(" e "));
        const qsizetype without = data.domains.size() - pairs.size();
        if (without > 0) {
            const QString missing = QString::number(without) + QStringLiteral(" sem valor informado");
            cost = pairs.isEmpty() ? missing : cost + QStringLiteral(" · ") + missing;
        }
        // An empty library has only two facts, as emptyLibrary shows, so the cost fact is checked
        // only when there are domains.
        if (!data.domains.isEmpty())
            QCOMPARE(brief.facts.value(2), QStringLiteral("Custo anual estimado · ") + cost);
    }

    void evidenceLines()
    {
        Library lib("America/Sao_Paulo");
        lib.domain("c.com", lib.dayOffset(40), "10", "Porkbun", true);
        lib.domain("a.com", lib.dayOffset(40), "20", "Cloudflare");
        lib.domain("b.com", lib.dayOffset(50), "30", "Dynadot");
        lib.domain("d.com", lib.dayOffset(400), "40", "Amazon");
        lib.domain("e.com", lib.dayOffset(60), "50", "Porkbun");
        // Five wishes under five different extensions, so both the extension list and the name
        // list are cut to three entries plus "e mais 2".
        for (const char* name : {"x.site", "y.store", "z.tech", "w.com.br", "v.online"})
            lib.wish(name);
        const PortfolioBrief brief = lib.brief();
        const QStringList& e = brief.evidence;
        QCOMPARE(e.at(5), "5 nomes de interesse · .com.br, .online, .site e mais 2.");
        QCOMPARE(e.at(6), "Nomes salvos na lista de interesse · v.online, w.com.br, x.site e mais 2.");
        // a.com and c.com both fall on dayOffset(40) = 22/01/2027 and are ordered by name; b.com's
        // dayOffset(50) is 01/02/2027.
        QCOMPARE(e.at(7),
                 "Próximos vencimentos · a.com em 22/01/2027, c.com em 22/01/2027, b.com em 01/02/2027.");
        // d.com, at dayOffset(400), is beyond twelve months, leaving 4. Manual 20 + 30 + 50 = 100
        // and automatic 10.
        QCOMPARE(e.at(8), "Previsão para os próximos 12 meses · 4 vencimentos. Previsão · 3 manuais (R$" +
                              nbsp + "100,00) e 1 automática (R$" + nbsp + "10,00).");
        QCOMPARE(e.at(9),
                 "Três maiores grupos por número de domínios · Porkbun (2), Amazon (1), Cloudflare (1).");
        // Nothing is late or soon, and Porkbun holds only 2 of 5, so only wish-prices and next-due
        // apply.
        QCOMPARE(ids(brief.insights), QStringList({"wish-prices", "next-due"}));
    }
};

QTEST_GUILESS_MAIN(PortfolioBriefTest)
#include "tst_portfoliobrief.moc"
