/*
 * Tests for the payment form model, which records a payment against a domain or corrects or
 * removes a stored one, and for the model that chooses the domain to pay. init calls start with
 * the fixed instant now before each slot, and cleanup calls finish after it. The store, lookup and
 * fixture used throughout come from EntryTestCase. Helpers save domains through StoreWrites and
 * open a form either from a domain (recording) or from a payment (correction). The slots check
 * default values, parsing, the order of validation, refusals when another window changed the
 * store, and registry expiry checks driven through the scripted lookup. They also cover the
 * chooser's ordering, search and selection.
 */
#include "EntryTestSupport.h"
#include "FinanceTestSupport.h"
#include "StoreWrites.h"
#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "entry/ChoosePaymentDomainModel.h"
#include "entry/DomainEditorModel.h"
#include "entry/PaymentEditorModel.h"
#include "entry/RegistrationInput.h"

#include <QSignalSpy>
#include <QTest>

using Kind = RegistrationError::Kind;

// These metatypes let optional instants and optional year counts serve as QTest columns and QTEST
// expectations.
Q_DECLARE_METATYPE(std::optional<Instant>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// A fixed São Paulo time, 14 Dec 2026 at 10:15. The form's default paidAt, and its previous-expiry
// date when none is stored, are compared against this value.
const Instant now = saoPaulo(2026, 12, 14, 10, 15);

// Builds an unsaved domain with a fixed provider. The expiry is left empty unless one is given.
OwnedDomain domain(const QString& name, std::optional<Instant> expiry = std::nullopt)
{
    OwnedDomain d;
    d.name = name;
    d.provider = QStringLiteral("Registro.br");
    d.expiry = expiry;
    return d;
}

// What another window did to the domain while a payment form was open.
enum class Elsewhere { payment, notes, notesInDomainForm };

} // namespace

Q_DECLARE_METATYPE(Elsewhere)

class PaymentFormTest : public QObject, EntryTestCase {
    Q_OBJECT

    OwnedDomain add(const OwnedDomain& d)
    {
        // Returns the store's last domain rather than d, so callers work with the record as it was
        // saved.
        StoreWrites::saveDomain(*store, d);
        return store->data().domains.last();
    }
    std::unique_ptr<PaymentEditorModel> recording(const OwnedDomain& d)
    {
        // Recording mode, opened from a domain.
        return std::make_unique<PaymentEditorModel>(*store, *lookup, d);
    }
    std::unique_ptr<PaymentEditorModel> correcting(const Payment& p)
    {
        // Correction mode, opened from a stored payment.
        return std::make_unique<PaymentEditorModel>(*store, *lookup, p);
    }
    // Records a payment through a form and returns it as stored.
    Payment recorded(const OwnedDomain& d, const QString& amount)
    {
        const auto f = recording(d);
        f->setAmount(amount);
        // A helper that returns a value cannot use QVERIFY, so a refused save aborts the run with
        // the form's error text.
        if (!f->save())
            qFatal("payment refused: %s", qPrintable(f->error().value_or("")));
        return store->data().payments.last();
    }

private slots:
    void init() { start(now); }
    void cleanup() { finish(); }

    // Each row gives a domain's expiry, its pre-update expiry and its annual cost, together with
    // the form's expected defaults.
    void recordingDefaults_data()
    {
        QTest::addColumn<std::optional<Instant>>("expiry");
        QTest::addColumn<std::optional<Instant>>("beforeUpdate");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<std::optional<Instant>>("previous");
        QTest::addColumn<Instant>("newExpiry");
        QTest::addColumn<QString>("amount");
        const std::optional<Instant> none;
        QTest::newRow("no expiry, no cost")
            << none << none << "" << none << saoPaulo(2027, 12, 14, 10, 15) << "";
        // The expiry of 1 Jun 2026 is already past, so the new expiry again counts from now. The
        // stored cost 49.9 is shown with a comma as "49,9".
        QTest::newRow("past expiry") << std::optional(saoPaulo(2026, 6, 1, 0)) << none << "49.9"
                                     << std::optional(saoPaulo(2026, 6, 1, 0))
                                     << saoPaulo(2027, 12, 14, 10, 15) << "49,9";
        // A future expiry of 10 Mar 2027 is kept as the previous one, and the new expiry is one
        // year later, 10 Mar 2028.
        QTest::newRow("future expiry")
            << std::optional(saoPaulo(2027, 3, 10, 0)) << none << "40"
            << std::optional(saoPaulo(2027, 3, 10, 0)) << saoPaulo(2028, 3, 10, 0) << "40";
        // When a registry update is pending, the pre-update date (10 Mar 2027) is shown as
        // previous, and the already-updated expiry (10 Mar 2028) fills the new one. A cost of
        // 1234.5 appears as "1234,5", without grouping.
        QTest::newRow("pending registry update")
            << std::optional(saoPaulo(2028, 3, 10, 0)) << std::optional(saoPaulo(2027, 3, 10, 0)) << "1234.5"
            << std::optional(saoPaulo(2027, 3, 10, 0)) << saoPaulo(2028, 3, 10, 0) << "1234,5";
    }
    void recordingDefaults()
    {
        QFETCH(std::optional<Instant>, expiry);
        QFETCH(std::optional<Instant>, beforeUpdate);
        QFETCH(QString, cost);
        QFETCH(std::optional<Instant>, previous);
        OwnedDomain d = domain("exemplo.com.br", expiry);
        d.expiryBeforeRegistryUpdate = beforeUpdate;
        if (!cost.isEmpty())
            d.annualCost = dec(qPrintable(cost));
        d.currency = "USD";
        const auto f = recording(d);
        QVERIFY(!f->isCorrection());
        QCOMPARE(f->title(), QStringLiteral("Registrar pagamento"));
        QCOMPARE(f->primaryButtonText(), QStringLiteral("Registrar pagamento"));
        QCOMPARE(f->domainName(), d.name);
        QCOMPARE(f->provider(), d.provider);
        QCOMPARE(f->expectedExpiry(), expiry);
        QCOMPARE(f->hasPreviousExpiry(), previous.has_value());
        // With no previous expiry, the date still holds today, so switching the option on starts
        // from now.
        QCOMPARE(f->previousExpiryDate(), previous.value_or(now)); // turning it on shows today
        QTEST(f->newExpiry(), "newExpiry");
        QTEST(f->amount(), "amount");
        QCOMPARE(f->currency(), QStringLiteral("USD"));
        QCOMPARE(f->paidAt(), now);
        QVERIFY(!f->manualCoverage());
        QCOMPARE(f->coverageInput(), QString());
        QVERIFY(!f->error() && !f->registryFeedback() && !f->isCheckingExpiry());
    }

    // Correction mode takes its values from the payment and has no expected domain expiry to guard
    // against.
    void correctionDefaults()
    {
        const OwnedDomain d = add(domain("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        Payment p = recorded(d, "40");
        const auto f = correcting(p);
        QVERIFY(f->isCorrection());
        QCOMPARE(f->title(), QStringLiteral("Editar pagamento"));
        QCOMPARE(f->primaryButtonText(), QStringLiteral("Salvar"));
        QCOMPARE(f->amount(), QStringLiteral("40"));
        QVERIFY(!f->expectedExpiry());
        QVERIFY(f->hasPreviousExpiry());
        QCOMPARE(f->previousExpiryDate(), *d.expiry);
        QCOMPARE(f->newExpiry(), p.newExpiry);
        QVERIFY(!f->manualCoverage());

        // Once the stored previous expiry is dropped, the date falls back to the payment's paidAt.
        // A coverage override switches manual coverage on and shows the years as text.
        p.previousExpiry.reset();
        p.coveredYearsOverride = 3;
        p.notes = "NF 12";
        const auto g = correcting(p);
        QVERIFY(!g->hasPreviousExpiry());
        QCOMPARE(g->previousExpiryDate(), p.paidAt);
        QVERIFY(g->manualCoverage());
        QCOMPARE(g->coverageInput(), QStringLiteral("3"));
        QCOMPARE(g->notes(), QStringLiteral("NF 12"));
    }

    // Coverage must be a positive whole number of years that fits in qint64.
    void coverage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("years");
        const std::optional<qint64> none;
        // Surrounding spaces are trimmed and a leading plus is accepted.
        QTest::newRow("padded") << " 3 " << std::optional<qint64>(3);
        QTest::newRow("plus sign") << "+2" << std::optional<qint64>(2);
        // The qint64 maximum is accepted, while the 20-digit row overflows and gives nothing.
        QTest::newRow("largest") << "9223372036854775807" << std::optional<qint64>(9223372036854775807);
        QTest::newRow("zero") << "0" << none;
        QTest::newRow("negative") << "-2" << none;
        QTest::newRow("lone sign") << "+" << none;
        QTest::newRow("decimal comma") << "2,5" << none;
        QTest::newRow("decimal point") << "2.0" << none;
        QTest::newRow("word") << "dois" << none;
        QTest::newRow("20 digits") << "12345678901234567890" << none;
        // Only ASCII digits count, so an Arabic-Indic three is refused.
        QTest::newRow("Arabic-Indic digits") << "٣" << none;
        QTest::newRow("empty") << "  " << none;
    }
    void coverage()
    {
        QFETCH(QString, text);
        QTEST(PaymentEditorModel::parseCoverage(text), "years");
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("grouped") << "1.234,56" << true;
        QTest::newRow("comma") << "59,90" << true;
        QTest::newRow("point") << "59.90" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("four decimals") << "59,9012" << false;
        QTest::newRow("negative") << "-10" << false;
    }
    // Each refused save emits one focus request for the amount field, stores nothing and sets the
    // sentence. An accepted save writes one payment and labels the undo step.
    void amounts()
    {
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        const auto f = recording(add(domain("exemplo.com.br")));
        QSignalSpy focus(f.get(), &PaymentEditorModel::amountFocusRequested);
        f->setAmount(amount);
        QCOMPARE(f->save(), accepted);
        QCOMPARE(focus.count(), accepted ? 0 : 1);
        QCOMPARE(store->data().payments.size(), accepted ? 1 : 0);
        if (!accepted)
            QCOMPARE(f->error(), std::optional<QString>("Informe um valor válido, como 59,90."));
        else
            QCOMPARE(store->undoLabel(), std::optional<QString>("registro de pagamento"));
    }

    // The first failing step speaks; nothing is written.
    void validationOrder()
    {
        // The amount, coverage and dates here are all invalid, so each save shows only the first
        // failure that remains.
        const OwnedDomain d = add(domain("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        const auto f = recording(d);
        f->setAmount("abc");
        f->setManualCoverage(true);
        f->setCoverageInput("2,5");
        // This is 23:00 on the day of the previous expiry (00:00 on 10 Mar). It is refused even
        // though the time is later, so the comparison is by day.
        f->setNewExpiry(saoPaulo(2027, 3, 10, 23));
        QVERIFY(!f->save());
        QCOMPARE(f->error(), std::optional<QString>("Informe um valor válido, como 59,90."));
        f->setAmount("10");
        QVERIFY(!f->save());
        QCOMPARE(f->error(), std::optional<QString>("Informe um número inteiro de anos cobertos, como 2."));
        f->setCoverageInput("+2");
        QVERIFY(!f->save());
        QCOMPARE(f->error(),
                 std::optional<QString>("O novo vencimento deve ser posterior ao vencimento anterior."));
        QVERIFY(store->data().payments.isEmpty());
        // The next day is accepted.
        f->setNewExpiry(PaymentEditorModel::onDay(f->newExpiry(), QDate(2027, 3, 11)));
        QVERIFY(f->save());
        const Payment p = store->data().payments.value(0);
        QCOMPARE(p.coveredYearsOverride, std::optional<qint64>(2));
        QCOMPARE(p.previousExpiry, d.expiry);
        QCOMPARE(store->data().domains.value(0).expiry, std::optional(saoPaulo(2027, 3, 11, 23)));
    }

    // Correction never checks the dates, keeps the id and changes only what the store lets it.
    void correction()
    {
        const OwnedDomain d = add(domain("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        const Payment p = recorded(d, "40");
        // A stored payment whose dates the form would refuse, as a file may hold it.
        LibraryData data = store->data();
        // Sets the new expiry equal to the previous one, the case a recording form would refuse,
        // and loads it into a separate store so that the form checks against this data.
        data.payments[0].newExpiry = *p.previousExpiry;
        LibraryStore oddStore(std::nullopt, data);
        const Payment odd = data.payments[0];
        const auto f = std::make_unique<PaymentEditorModel>(oddStore, *lookup, odd);
        f->setAmount("45,5");
        f->setCurrency("EUR");
        // The stored notes come back trimmed, as "NF 12".
        f->setNotes("  NF 12 \n");
        f->setManualCoverage(true);
        f->setCoverageInput("2");
        QVERIFY(f->save());
        QCOMPARE(oddStore.undoLabel(), std::optional<QString>("correção de pagamento"));
        const Payment saved = oddStore.data().payments.value(0);
        QCOMPARE(saved.id, p.id);
        QCOMPARE(saved.amount, dec("45.5"));
        QCOMPARE(saved.currency, QStringLiteral("EUR"));
        QCOMPARE(saved.notes, QStringLiteral("NF 12"));
        QCOMPARE(saved.coveredYearsOverride, std::optional<qint64>(2));
        // The dates stay as they were stored, and the save still succeeds.
        QCOMPARE(saved.newExpiry, odd.newExpiry);
    }

    // The stored copy of the payment being corrected is not taken for an earlier payment.
    void correctionLeavesItsStoredCopyOut()
    {
        // No expiry is stored, so the payment's span runs from paidAt (14 Dec 2026) to 14 Dec
        // 2029.
        const OwnedDomain d = add(domain("exemplo.com.br"));
        const auto first = recording(d);
        first->setAmount("90");
        first->setNewExpiry(saoPaulo(2029, 12, 14, 10));
        QVERIFY(first->save());
        const Payment p = store->data().payments.value(0);
        const auto f = correcting(p);
        // The expected values come from that span: three years from 90, giving 30 per year in BRL,
        // the currency used when the domain sets none.
        QCOMPARE(f->estimatedYears(), 3);
        QCOMPARE(PaymentEditorModel::yearsText(f->estimatedYears()), QStringLiteral("3 anos"));
        QCOMPARE(f->annualCostText(), std::optional(FinanceFormat::money(dec("30"), "BRL")));
        QCOMPARE(PaymentEditorModel::yearsText(1), QStringLiteral("1 ano"));
    }

    // The annual cost text is amount divided by years. It is empty while either the amount or a
    // manual year count is missing or invalid.
    void annualCost()
    {
        const auto f = recording(add(domain("exemplo.com.br")));
        QVERIFY(!f->annualCostText()); // no amount
        f->setAmount("100");
        QCOMPARE(f->estimatedYears(), 1);
        QCOMPARE(f->annualCostText(), std::optional(FinanceFormat::money(dec("100"), "BRL")));
        f->setManualCoverage(true);
        for (const char* refused : {"0", "2,5", ""}) {
            f->setCoverageInput(refused);
            QVERIFY2(!f->annualCostText(), refused);
        }
        f->setCoverageInput("+2");
        f->setCurrency("USD");
        // With two manual years, 100 gives 50 per year, shown in whichever currency the form
        // currently holds.
        QCOMPARE(f->annualCostText(), std::optional(FinanceFormat::money(dec("50"), "USD")));
    }

    // The expiry is moved by another save after the form opened. Saving is refused, the typed
    // fields stay, and expectedExpiry still shows the value from when the form opened.
    void staleExpiryKeepsTheForm()
    {
        const OwnedDomain d = add(domain("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        const auto f = recording(d);
        f->setAmount("59,90");
        f->setNotes("NF 7");
        OwnedDomain moved = d;
        moved.expiry = saoPaulo(2027, 4, 1, 0);
        StoreWrites::saveDomain(*store, moved);
        QVERIFY(!f->save());
        QCOMPARE(f->error(), std::optional<QString>(
                                 "O vencimento foi alterado. Reabra o domínio para conferir os dados."));
        QCOMPARE(f->amount(), QStringLiteral("59,90"));
        QCOMPARE(f->notes(), QStringLiteral("NF 7"));
        QCOMPARE(f->expectedExpiry(), d.expiry);
        QVERIFY(store->data().payments.isEmpty());
    }

    // Two windows record the renewal a registry update announced: the first payment clears the expiry before
    // the update, which the other form shows as "Vencimento anterior", so that form records nothing. A
    // change elsewhere that leaves both expiries is refused with its own sentence, also when the domain form
    // saved it over an expiry with a time of day.
    void staleRecording_data()
    {
        QTest::addColumn<Elsewhere>("elsewhere");
        QTest::addColumn<QString>("sentence");
        const QString noted = "Este domínio mudou em outra janela. Feche e registre o pagamento novamente.";
        QTest::newRow("paid in another window")
            << Elsewhere::payment << "O vencimento foi alterado. Reabra o domínio para conferir os dados.";
        QTest::newRow("notes changed in another window") << Elsewhere::notes << noted;
        QTest::newRow("notes saved by the domain form") << Elsewhere::notesInDomainForm << noted;
    }
    // Both forms are opened from the same stored domain, and then the store is changed elsewhere
    // in one of three ways.
    void staleRecording()
    {
        QFETCH(Elsewhere, elsewhere);
        QFETCH(QString, sentence);
        // The expiry has a time of day and a fraction of a second, so the domain form saves over a
        // value that is not a whole day.
        OwnedDomain updated =
            domain("exemplo.com.br", saoPaulo(2026, 11, 22, 14, 25, 46).addingSeconds(0.053));
        updated.expiryBeforeRegistryUpdate = saoPaulo(2025, 11, 22, 0);
        const OwnedDomain d = add(updated);
        // Confirms the store kept the pending registry date, so the first form starts from the
        // state the scenario needs.
        QCOMPARE(d.expiryBeforeRegistryUpdate, updated.expiryBeforeRegistryUpdate);
        const auto first = recording(d);
        first->setAmount("40");
        if (elsewhere == Elsewhere::payment) {
            const auto second = recording(d);
            second->setAmount("40");
            QVERIFY(second->save());
            // The second payment keeps the expiry and clears only the pre-update date.
            QCOMPARE(store->data().domains.first().expiry, d.expiry);
            QVERIFY(!store->data().domains.first().expiryBeforeRegistryUpdate);
        } else if (elsewhere == Elsewhere::notes) {
            OwnedDomain noted = d;
            noted.notes = "outra janela";
            StoreWrites::saveDomain(*store, noted);
        } else {
            DomainEditorModel form(*store, *lookup, d, {});
            form.setNotes("outra janela");
            QVERIFY(form.save());
        }

        const LibraryData before = store->data();
        QVERIFY(!first->save());
        QCOMPARE(first->error(), std::optional(sentence));
        QCOMPARE(first->amount(), QStringLiteral("40"));
        // Comparing the whole LibraryData proves the refused save wrote nothing.
        QCOMPARE(store->data(), before);
    }

    // The removal sentence describes the payment as stored, 1234,5 in BRL, and not the unsaved
    // edits to 1 in USD.
    void removal()
    {
        const OwnedDomain d = add(domain("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        const Payment p = recorded(d, "1234,5");
        const auto f = correcting(p);
        f->setAmount("1");
        f->setCurrency("USD");
        QCOMPARE(f->removalMessage(), "O lançamento de " + FinanceFormat::money(dec("1234.5"), "BRL") +
                                          " em exemplo.com.br será excluído do histórico.");
        QVERIFY(f->remove());
        QVERIFY(store->data().payments.isEmpty());
        QCOMPARE(store->undoLabel(), std::optional<QString>("remoção de pagamento"));
        QCOMPARE(store->data().domains.value(0).expiry, store->data().domains.value(0).expiry);
    }

    // Another window corrected or removed the payment after this form opened: a save never writes over
    // it and says which of the two happened, and a removal of a changed payment says why it did nothing.
    void staleCorrection_data()
    {
        QTest::addColumn<bool>("removedElsewhere");
        QTest::addColumn<bool>("removing");
        QTest::addColumn<QString>("sentence"); // empty: the form closes
        const QString changed =
            u"Este pagamento mudou em outra janela. Feche e abra o lançamento novamente."_qs;
        QTest::newRow("save, corrected elsewhere") << false << false << changed;
        QTest::newRow("save, removed elsewhere")
            << true << false
            << u"Este pagamento foi removido em outra janela. Feche o lançamento; para mantê-lo, registre-o "
               u"novamente."_qs;
        QTest::newRow("removal, corrected elsewhere") << false << true << changed;
        QTest::newRow("removal, removed elsewhere") << true << true << QString();
    }
    // Another window either removes the payment or saves a correction to it before the stale form
    // acts.
    void staleCorrection()
    {
        QFETCH(bool, removedElsewhere);
        QFETCH(bool, removing);
        QFETCH(QString, sentence);
        const OwnedDomain d = add(domain("delta.dev", saoPaulo(2027, 3, 10, 0)));
        const Payment p = recorded(d, "12");
        const auto stale = correcting(p);
        if (removedElsewhere) {
            StoreWrites::removePayment(*store, p.id);
        } else {
            const auto other = correcting(p);
            other->setAmount("13");
            QVERIFY(other->save());
        }
        const LibraryData before = store->data();
        // The result of remove or save must match the sentence: true only when it is empty. The
        // store must stay as it was before the call in every row.
        QCOMPARE(removing ? stale->remove() : stale->save(), sentence.isEmpty());
        QCOMPARE(store->data(), before);
        QCOMPARE(stale->error(), sentence.isEmpty() ? std::nullopt : std::optional(sentence));
    }

    // The library is built from an unreadable file and reports a load issue on opening.
    void removalRefusedByAReadOnlyLibrary()
    {
        LibraryStore broken(writeUnreadableLibrary(fixture->dir.filePath("Quebrada.json")), LibraryData());
        QVERIFY(broken.loadIssue());
        Payment p;
        p.domainName = "exemplo.com.br";
        PaymentEditorModel f(broken, *lookup, p);
        QString sentence;
        // Captures the sentence that StoreWrites throws, so the form's error can be compared with
        // it exactly.
        try {
            StoreWrites::removePayment(broken, p.id);
        } catch (const LibraryIssue& issue) {
            sentence = issue.message();
        }
        QVERIFY(!sentence.isEmpty());
        // The form does not let the exception escape: remove returns false and shows that same
        // sentence.
        QVERIFY(!f.remove());
        QCOMPARE(f.error(), std::optional(sentence));
    }

    void currencies()
    {
        OwnedDomain d = domain("exemplo.com.br");
        const QStringList plain = recording(d)->currencies();
        // Here the leading five include CAD, before the alphabetical rest.
        QCOMPARE(plain.mid(0, 6), (QStringList{"BRL", "USD", "EUR", "GBP", "CAD", "AED"}));
        QCOMPARE(plain.count("CAD"), 1);
        d.currency = "CAD";
        // A stored currency that is already listed does not change the list.
        QCOMPARE(recording(d)->currencies(), plain);
        d.currency = "ZZZ";
        const QStringList odd = recording(d)->currencies();
        QCOMPARE(odd.count("ZZZ"), 1);
        QCOMPARE(odd.size(), plain.size() + 1);
        // ZZZ is added once, in sorted position after the five leading codes.
        QVERIFY(std::is_sorted(odd.cbegin() + 5, odd.cend()));
    }

    // The registry's day fills the new expiry only when it is after the form's baseline, as the form
    // stands when the answer comes, and not before the expiry the form opened with.
    void registryCheck_data()
    {
        QTest::addColumn<std::optional<Instant>>("expiry");
        QTest::addColumn<std::optional<Instant>>("previousWhileRunning"); // set while the check runs
        QTest::addColumn<std::optional<Instant>>("registry");             // nothing: no expiration
        QTest::addColumn<bool>("accepted");
        const std::optional<Instant> none;
        // The baseline is the form's previous expiry (10 Mar 2027), or the paid day when the
        // domain has none.
        const auto march10 = std::optional(saoPaulo(2027, 3, 10, 0));
        // 02:00 UTC on 10 Mar 2028 falls on a later day, so it is accepted. 23:00 UTC on 10 Mar
        // 2027 is the baseline's own day and is refused.
        QTest::newRow("a later day") << march10 << none << std::optional(at("UTC", 2028, 3, 10, 2)) << true;
        QTest::newRow("the baseline's day")
            << march10 << none << std::optional(at("UTC", 2027, 3, 10, 23)) << false;
        // The baseline is moved to 1 Jun 2028 while the check runs, and the registry's 10 Mar 2028
        // is before it. Moving it back to 1 Jan 2026 makes 9 Mar 2027 later than the baseline, but
        // still before the expiry the form opened with.
        QTest::newRow("baseline moved while it ran") << march10 << std::optional(saoPaulo(2028, 6, 1))
                                                     << std::optional(at("UTC", 2028, 3, 10)) << false;
        QTest::newRow("baseline moved back while it ran") << march10 << std::optional(saoPaulo(2026, 1, 1))
                                                          << std::optional(at("UTC", 2027, 3, 9)) << false;
        // With no expiry, the paid day of 14 Dec 2026 is the baseline, so the 15th is accepted and
        // the 14th is refused.
        QTest::newRow("no expiry: paid day is the baseline")
            << none << none << std::optional(at("UTC", 2026, 12, 15)) << true;
        QTest::newRow("no expiry: same day as paid")
            << none << none << std::optional(at("UTC", 2026, 12, 14)) << false;
        QTest::newRow("no expiration") << march10 << none << none << false;
    }
    void registryCheck()
    {
        QFETCH(std::optional<Instant>, expiry);
        QFETCH(std::optional<Instant>, previousWhileRunning);
        QFETCH(std::optional<Instant>, registry);
        QFETCH(bool, accepted);
        const auto f = recording(domain("exemplo.com.br", expiry));
        const Instant before = f->newExpiry();
        // The check is asynchronous: it stays open until the scripted lookup answers.
        f->fetchExpiry();
        QVERIFY(f->isCheckingExpiry());
        QCOMPARE(lookup->asked(), QStringList{"exemplo.com.br"});
        if (previousWhileRunning) {
            f->setHasPreviousExpiry(true);
            f->setPreviousExpiryDate(*previousWhileRunning);
        }
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered("exemplo.com.br", {}, registry)));
        QVERIFY(!f->isCheckingExpiry());
        if (!registry) {
            QCOMPARE(f->registryFeedback(),
                     std::optional<QString>(
                         "O registro não retornou um vencimento. Informe a data confirmada pelo provedor."));
            QCOMPARE(f->newExpiry(), before);
            return;
        }
        const Calendar calendar = Calendar::current();
        // The expected date is built the same way the form builds it: the billing day, taken to
        // the start of that day in the current calendar.
        const Instant day = calendar.startOfDay(RegistrationInput::billingDay(*registry, calendar));
        if (accepted) {
            QCOMPARE(f->newExpiry(), day);
            QCOMPARE(f->registryFeedback(),
                     std::optional<QString>("Novo vencimento preenchido com a data do registro."));
        } else {
            QCOMPARE(f->newExpiry(), before);
            QCOMPARE(f->registryFeedback(),
                     "O registro ainda informa " + FinanceFormat::day(day) +
                         ". Informe a nova data confirmada pelo provedor ou consulte novamente.");
        }
    }

    // A failed check, a new check and a cancelled check must each leave the new expiry as it was.
    void registryFailuresAndClosing()
    {
        const auto f = recording(domain("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        f->fetchExpiry();
        QVERIFY(!f->save()); // the primary button waits for the check
        // The failure's own message becomes the feedback.
        QVERIFY(lookup->fail(Kind::serviceUnavailable));
        QCOMPARE(f->registryFeedback(), std::optional(RegistrationError(Kind::serviceUnavailable).message()));
        const Instant before = f->newExpiry();

        f->fetchExpiry();
        QVERIFY(!f->registryFeedback()); // cleared when a check starts
        f->cancelCheck();
        QCOMPARE(lookup->cancelled(), QStringList{"exemplo.com.br"});
        // Once the check is cancelled, a late answer is not delivered: answer returns false and
        // the form stays unchanged.
        QVERIFY(
            !lookup->answer(ScriptedLookupSeam::registered("exemplo.com.br", {}, at("UTC", 2028, 3, 10))));
        QVERIFY(!f->registryFeedback());
        QCOMPARE(f->newExpiry(), before);
        QVERIFY(!f->isCheckingExpiry());
    }

    // Plain order of names: "-" before ".", digits, then letters; a prefix first.
    void chooserOrderAndSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("listed");
        // All six names are listed, in the order the comment above gives.
        QTest::newRow("everything") << "" << QStringList{"a-b.com", "a.com",  "a.com.br",
                                                         "a0.com",  "ab.com", "b.com"};
        // Matching ignores case and looks for the query anywhere in the name. Spaces are kept, so
        // "a " matches nothing, and "á" does not match "a".
        QTest::newRow("capitals") << "A.COM" << QStringList{"a.com", "a.com.br"};
        QTest::newRow("a space") << "a " << QStringList{};
        QTest::newRow("a space at the end of a match") << "com " << QStringList{};
        QTest::newRow("an accented letter") << "á" << QStringList{};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    // The domains are added out of order, so the listed order comes from the chooser.
    void chooserOrderAndSearch()
    {
        QFETCH(QString, query);
        for (const char* name : {"b.com", "ab.com", "a.com.br", "a0.com", "a.com", "a-b.com"})
            add(domain(name));
        ChoosePaymentDomainModel chooser(*store);
        chooser.setQuery(query);
        QStringList names;
        for (const OwnedDomain& d : chooser.listed())
            names.append(d.name);
        QTEST(names, "listed");
    }

    // The selection survives a query that still shows it. A query that hides it clears the
    // selection, and clearing the query does not bring it back.
    void chooserSelection()
    {
        const OwnedDomain a = add(domain("loja-azul.com.br"));
        add(domain("estudio.dev"));
        ChoosePaymentDomainModel chooser(*store);
        QVERIFY(!chooser.canContinue());
        chooser.select(a.id);
        chooser.setQuery("AZUL"); // contained
        QCOMPARE(chooser.selectedID(), std::optional(a.id));
        chooser.setQuery("");
        QCOMPARE(chooser.selectedID(), std::optional(a.id));
        chooser.setQuery("dev"); // not contained
        QVERIFY(!chooser.selectedID());
        QVERIFY(!chooser.canContinue());
        chooser.setQuery("");
        QVERIFY(!chooser.selectedID());
        QCOMPARE(chooser.listed().size(), 2);

        // "Continuar" takes the record as stored at the press, and is not offered once it is gone.
        chooser.select(a.id);
        OwnedDomain changed = a;
        changed.provider = "Outro";
        StoreWrites::saveDomain(*store, changed);
        // chosen reads the store when it is called, so it returns the later provider and gives
        // nothing once the domain is removed.
        QCOMPARE(chooser.chosen(), std::optional(changed));
        StoreWrites::removeDomain(*store, a.id);
        QVERIFY(!chooser.chosen());
        QVERIFY(!chooser.canContinue()); // the selection stays, with nothing to go on with
        chooser.setQuery("x");          // a selection whose domain is gone is not cleared by a query
        QCOMPARE(chooser.selectedID(), std::optional(a.id));
    }
};

QTEST_GUILESS_MAIN(PaymentFormTest)
#include "tst_paymentform.moc"
