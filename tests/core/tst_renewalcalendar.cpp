#include "FinanceTestSupport.h"
#include "TestSupport.h"
#include "core/RenewalCalendar.h"

#include <QStringList>

namespace {

const Calendar saoPauloCalendar(QByteArrayLiteral("America/Sao_Paulo"));

OwnedDomain domain(const char* id, const QString& name, const QString& provider,
                   std::optional<Instant> expiry, std::optional<Decimal> cost = std::nullopt,
                   const QString& currency = QStringLiteral("BRL"))
{
    OwnedDomain d;
    d.id = *Uuids::parse(QString::fromLatin1(id));
    d.name = name;
    d.provider = provider;
    d.expiry = expiry;
    d.annualCost = cost;
    d.currency = currency;
    return d;
}

// Unfolded content lines of one export.
QStringList lines(const QString& ics)
{
    QString text = ics;
    text.replace(QStringLiteral("\r\n "), QString());
    QStringList out = text.split(QStringLiteral("\r\n"));
    out.removeLast();
    return out;
}

QString valueOf(const QString& ics, const QString& name)
{
    for (const QString& line : lines(ics)) {
        if (line.startsWith(name + u':'))
            return line.mid(name.size() + 1);
    }
    return QStringLiteral("<missing>");
}

} // namespace

class RenewalCalendarTest : public QObject {
    Q_OBJECT
private slots:
    void golden()
    {
        const Instant generated = saoPaulo(2026, 11, 22, 9, 15, 30);
        const QList<OwnedDomain> domains = {
            domain("6A1F6C1E-2F44-4C55-9B0E-1D2C3B4A5F60", "exemplo.com.br", QString::fromUtf8("Registro.br"),
                   saoPaulo(2027, 3, 1), Decimal(40)),
            // Expired yesterday, and without a date: both left out.
            domain("0B8E4B7A-8E9C-4C1D-A2B3-C4D5E6F70812", "antigo.com", "Porkbun",
                   saoPaulo(2026, 11, 21, 23, 59)),
            domain("1C2D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F", "semdata.dev", "Porkbun", std::nullopt),
            // Expires this very morning: still written.
            domain("a7b8c9d0-e1f2-4a3b-8c4d-5e6f7a8b9c0d", "hoje.net",
                   QString::fromUtf8("Loja\\Norte\r\nFilial"), saoPaulo(2026, 11, 22, 0, 30)),
            // Its description reaches byte 75 inside "à": the fold comes before that character.
            domain("F0E1D2C3-B4A5-4968-8776-655443322110", "estudio-de-criacao-e-design-digital.com.br",
                   QString::fromUtf8("Central de Domínios; hospedagem, e-mail e backups diários às 3h"),
                   saoPaulo(2027, 11, 22, 23, 59), dec("11.815"), "USD"),
        };
        const QString ics = RenewalCalendar::contents(domains, 15, generated, saoPauloCalendar);
        const QByteArray expected = TestSupport::readAll(TestSupport::ownFixture("finance/renovacoes.ics"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(ics.toUtf8(), expected);
    }

    void folding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("physical"); // the SUMMARY line as written
        // "SUMMARY:Renovar " is 16 bytes.
        QTest::newRow("75 bytes stay")
            << QString(59, u'a') << QStringList{"SUMMARY:Renovar " + QString(59, u'a')};
        QTest::newRow("80 bytes") << QString(64, u'a')
                                  << QStringList{"SUMMARY:Renovar " + QString(59, u'a'),
                                                 " " + QString(5, u'a')};
        QTest::newRow("two-byte at 75")
            << QString(58, u'a') + QStringLiteral("çb")
            << QStringList{"SUMMARY:Renovar " + QString(58, u'a'), QStringLiteral(" çb")};
        QTest::newRow("four-byte") << QString(57, u'a') + QStringLiteral("\U0001F600")
                                   << QStringList{"SUMMARY:Renovar " + QString(57, u'a'),
                                                  QStringLiteral(" \U0001F600")};
        QTest::newRow("continuations of 74") << QString(59 + 74 + 3, u'b')
                                             << QStringList{"SUMMARY:Renovar " + QString(59, u'b'),
                                                            " " + QString(74, u'b'), " " + QString(3, u'b')};
    }
    void folding()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, physical);
        const QString ics = RenewalCalendar::contents(
            {domain("6A1F6C1E-2F44-4C55-9B0E-1D2C3B4A5F60", name, "P", saoPaulo(2027, 1, 1))}, 7,
            saoPaulo(2026, 1, 1), saoPauloCalendar);
        const QStringList all = ics.split(QStringLiteral("\r\n"));
        const qsizetype at = all.indexOf(physical.first());
        QVERIFY(at > 0);
        QCOMPARE(all.mid(at, physical.size()), physical);
        QVERIFY(!all.value(at + physical.size()).startsWith(u' '));
        for (const QString& line : all)
            QVERIFY(line.toUtf8().size() <= 75);
    }

    void sequence_data()
    {
        QTest::addColumn<double>("unix");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("epoch") << 1577836800.0 << "0"
                               << "20200101T000000Z";
        QTest::newRow("before") << 1000.0 << "0"
                                << "19700101T001640Z";
        QTest::newRow("100 s later") << 1577836900.9 << "100"
                                     << "20200101T000140Z";
    }
    void sequence()
    {
        QFETCH(double, unix);
        QFETCH(QString, sequence);
        QFETCH(QString, stamp);
        const Instant generated{unix - Instant::referenceUnixSeconds};
        // Tokyo, so that the stamp shows it stays in UTC.
        const QString ics = RenewalCalendar::contents(
            {domain("6A1F6C1E-2F44-4C55-9B0E-1D2C3B4A5F60", "a.com", "P", Instant{1e9})}, 7, generated,
            Calendar(QByteArrayLiteral("Asia/Tokyo")));
        QCOMPARE(valueOf(ics, "SEQUENCE"), sequence);
        QCOMPARE(valueOf(ics, "DTSTAMP"), stamp);
    }

    void fieldsAndDays()
    {
        const Calendar behind(QByteArrayLiteral("America/Sao_Paulo"));
        // 01:00 UTC on the 10th is still the 9th three hours behind UTC.
        const Instant expiry = Instant::fromDateTime(QDateTime(QDate(2027, 5, 10), QTime(1, 0), Qt::UTC));
        const QString ics = RenewalCalendar::contents(
            {domain("6A1F6C1E-2F44-4C55-9B0E-1D2C3B4A5F60", "a.com", "", expiry, Decimal(10), "EUR")}, -3,
            saoPaulo(2026, 1, 1), behind);
        QCOMPARE(valueOf(ics, "DTSTART;VALUE=DATE"), QStringLiteral("20270509"));
        QCOMPARE(valueOf(ics, "TRIGGER"), QStringLiteral("-P0D"));
        QCOMPARE(valueOf(ics, "DESCRIPTION"), QStringLiteral(" · €\u00A010\\,00"));
        QCOMPARE(
            RenewalCalendar::contents({domain("6A1F6C1E-2F44-4C55-9B0E-1D2C3B4A5F60", "a.com", "", expiry)},
                                      7, saoPaulo(2026, 1, 1), Calendar(QByteArrayLiteral("Asia/Tokyo")))
                .contains("DTSTART;VALUE=DATE:20270510\r\n"),
            true);
    }

    void emptyAndRepeated()
    {
        QCOMPARE(
            RenewalCalendar::contents({}, 7, saoPaulo(2026, 1, 1), saoPauloCalendar),
            QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrivane//Renovacoes//PT-BR\r\n"
                           "CALSCALE:GREGORIAN\r\nEND:VCALENDAR\r\n"));
        const QList<OwnedDomain> domains = {
            domain("6A1F6C1E-2F44-4C55-9B0E-1D2C3B4A5F60", "a.com", "P", saoPaulo(2027, 1, 1), Decimal(1))};
        const QStringList first =
            lines(RenewalCalendar::contents(domains, 7, saoPaulo(2026, 1, 1), saoPauloCalendar));
        const QStringList second =
            lines(RenewalCalendar::contents(domains, 7, saoPaulo(2026, 1, 1, 12, 0, 1), saoPauloCalendar));
        QCOMPARE(first.size(), second.size());
        QStringList differing;
        for (qsizetype i = 0; i < first.size(); ++i) {
            if (first[i] != second[i])
                differing << second[i].section(u':', 0, 0);
        }
        QCOMPARE(differing, QStringList({"SEQUENCE", "DTSTAMP"}));
    }
};

QTEST_GUILESS_MAIN(RenewalCalendarTest)
#include "tst_renewalcalendar.moc"
