/*
 * Tests DomainEditorModel, the form logic behind adding or editing an owned domain, with no
 * widgets involved. EntryTestCase supplies the store and a scripted lookup seam. The seam records
 * each name asked and each cancellation, and it delivers an answer or a failure only when a test
 * calls answer() or fail(). Each test therefore builds a form, may call beginLookup(), and then
 * drives the reply by hand before checking fields, feedback and what save() wrote to the store.
 * The cases cover initial values, when the buttons are enabled, how lookup results merge into
 * typed values, what is withdrawn when the name changes, how typed text is normalised on save, and
 * how saves are refused.
 */
#include "EntryTestSupport.h"
#include "FinanceTestSupport.h"
#include "StoreWrites.h"
#include "core/FinanceFormat.h"
#include "core/LibraryStore.h"
#include "entry/DomainEditorModel.h"
#include "entry/RegistrationInput.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Kind = RegistrationError::Kind;
using Feedback = DomainEditorModel::Feedback;

// These declarations let QTest::addColumn and QFETCH carry optional strings and optional instants
// as data-driven columns. Without them, the registrar and registryExpiry tables would not compile.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<Instant>)

namespace {

// This is the fixed clock passed to start() in init(). An adding form, or an edited record without
// an expiry, keeps its hidden date picker on this instant, as initialValues checks.
const Instant now = saoPaulo(2026, 12, 14, 10, 15);

// Builds a fully filled record with every optional field set. Tests pass it straight to form() as
// an unsaved copy, or through add() when the store must hold it first.
OwnedDomain stored(const QString& name)
{
    OwnedDomain d;
    d.name = name;
    d.provider = QStringLiteral("Registro.br");
    d.expiry = saoPaulo(2027, 3, 10, 0);
    // A cost of 49.9 is shown by the editing form as "49,9", with a comma and no padding to two
    // decimals.
    d.annualCost = dec("49.9");
    d.currency = QStringLiteral("USD");
    d.autoRenew = true;
    d.notes = QStringLiteral("conta do estúdio");
    d.nameservers = {QStringLiteral("a.dns.br"), QStringLiteral("b.dns.br")};
    return d;
}

} // namespace

// Each private slot is one test. init() and cleanup() wrap every slot, so each test gets a fresh
// store and a fresh lookup seam.
class DomainFormTest : public QObject, EntryTestCase {
    Q_OBJECT

    std::unique_ptr<DomainEditorModel> form(const std::optional<OwnedDomain>& domain = std::nullopt,
                                            const QString& initialName = {})
    {
        // With a domain, the form edits that record and ignores initialName, which is why
        // "ignorado.com" never appears in initialValues. Without one, initialName only prefills
        // the name of a new entry.
        return std::make_unique<DomainEditorModel>(*store, *lookup, domain, initialName);
    }

    OwnedDomain add(const OwnedDomain& domain)
    {
        // Returns the store's copy rather than the argument, so callers hold the id the store
        // keeps. staleCopy uses that id to remove the record.
        StoreWrites::saveDomain(*store, domain);
        return store->data().domains.last();
    }

private slots:
    void init() { start(now); }
    void cleanup() { finish(); }

    // Adding shows the Portuguese add title, blank fields, BRL and the switch off. Editing copies
    // every stored field. The cost text uses a comma, keeps only the digits it has and has no
    // grouping: 1234.5 becomes "1234,5" and 40 becomes "40".
    void initialValues()
    {
        const auto adding = form(std::nullopt, "exemplo.com.br");
        QCOMPARE(adding->title(), QStringLiteral("Adicionar domínio"));
        QCOMPARE(adding->primaryButtonText(), QStringLiteral("Adicionar"));
        QCOMPARE(adding->name(), QStringLiteral("exemplo.com.br"));
        QCOMPARE(adding->provider(), QString());
        QVERIFY(!adding->hasExpiry());
        QCOMPARE(adding->expiry(), now);
        QCOMPARE(adding->cost(), QString());
        QCOMPARE(adding->currency(), QStringLiteral("BRL"));
        QVERIFY(!adding->autoRenew());
        QVERIFY(adding->nameservers().isEmpty());
        QVERIFY(!adding->feedback() && !adding->saveError() && !adding->isLookupRunning());
        QVERIFY(lookup->asked().isEmpty()); // no lookup starts by itself

        OwnedDomain d = stored("exemplo.com.br");
        const auto editing = form(d, "ignorado.com");
        QCOMPARE(editing->title(), QStringLiteral("Editar domínio"));
        QCOMPARE(editing->primaryButtonText(), QStringLiteral("Salvar"));
        QCOMPARE(editing->name(), d.name);
        QCOMPARE(editing->provider(), d.provider);
        QVERIFY(editing->hasExpiry());
        QCOMPARE(editing->expiry(), *d.expiry);
        QCOMPARE(editing->cost(), QStringLiteral("49,9"));
        QCOMPARE(editing->currency(), QStringLiteral("USD"));
        QVERIFY(editing->autoRenew());
        QCOMPARE(editing->notes(), d.notes);
        QCOMPARE(editing->nameservers(), d.nameservers);

        // Reusing the same record with its expiry cleared shows that the picker falls back to the
        // clock while the switch is off.
        d.expiry.reset();
        d.annualCost = dec("1234.5");
        const auto undated = form(d);
        QVERIFY(!undated->hasExpiry());
        QCOMPARE(undated->expiry(), now);
        QCOMPARE(undated->cost(), QStringLiteral("1234,5"));
        d.annualCost = dec("40");
        QCOMPARE(form(d)->cost(), QStringLiteral("40"));
        d.annualCost.reset();
        QCOMPARE(form(d)->cost(), QString());
    }

    // The rows show that looking up needs only non-empty text, so "   " can look up but cannot
    // save. A running lookup turns off only the lookup button, never save.
    void enabledRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("canLookUp");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("spaces") << "   " << false << true << false;
        QTest::newRow("a name") << "exemplo.com" << false << true << true;
        QTest::newRow("a name, lookup running") << "exemplo.com" << true << false << true;
    }
    void enabledRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, running);
        const auto f = form(std::nullopt, name);
        // The scripted seam leaves the request pending, so the form stays in its running state for
        // the checks that follow.
        if (running)
            f->beginLookup();
        QCOMPARE(f->isLookupRunning(), running);
        QTEST(f->canLookUp(), "canLookUp");
        QTEST(f->canSave(), "canSave");
    }

    // The button is off for an empty name, but submitting the field still asks, and hears the refusal.
    void lookupFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty name") << "" << int(Kind::invalidName);
        QTest::newRow("no connection") << "exemplo.com" << int(Kind::networkUnavailable);
        QTest::newRow("rate limit") << "exemplo.com" << int(Kind::limited);
    }
    // Even an empty name reaches the seam, which records "". Every failure kind becomes feedback
    // with success false, ends the running state, and leaves the typed provider and the
    // switched-off expiry as they were.
    void lookupFailures()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        const auto f = form(std::nullopt, name);
        f->setProvider("Minha conta");
        f->beginLookup();
        QCOMPARE(lookup->asked(), QStringList{name});
        // fail() returns true only when a request was pending to receive the failure.
        QVERIFY(lookup->fail(Kind(kind)));
        QCOMPARE(f->feedback(), (Feedback{RegistrationError(Kind(kind)).message(), false}));
        QVERIFY(!f->isLookupRunning());
        QCOMPARE(f->provider(), QStringLiteral("Minha conta"));
        QVERIFY(!f->hasExpiry());
    }

    // An answer for an unregistered name gives the not-found sentence as a failure. It keeps the
    // stored name servers and imports no name.
    void notRegisteredChangesNothing()
    {
        OwnedDomain d = stored("livre.com.br");
        const auto f = form(d);
        f->beginLookup();
        // Only the name is set, so the result relies on its default, which the form reads as not
        // registered.
        RegistrationResult free;
        free.name = d.name;
        QVERIFY(lookup->answer(free));
        QCOMPARE(
            f->feedback()->message,
            QStringLiteral(
                "O registro não encontrou esse nome. Confira o domínio ou preencha os dados manualmente."));
        QVERIFY(!f->feedback()->success);
        QCOMPARE(f->nameservers(), d.nameservers);
        QVERIFY(!f->importedName());
    }

    // The registrar fills only a provider that is blank once trimmed.
    void registrar_data()
    {
        // The expected imported provider is set only in the rows where the registrar text actually
        // went into the field. A typed provider, or a missing registrar, leaves nothing marked as
        // imported.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("registrar");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<std::optional<QString>>("imported");
        const std::optional<QString> none;
        const std::optional<QString> registrar = QStringLiteral("Registro Exemplo");
        QTest::newRow("empty") << "" << registrar << *registrar << registrar;
        QTest::newRow("only spaces") << "  \t" << registrar << *registrar << registrar;
        QTest::newRow("spaces, no registrar") << "   " << none << QString() << none;
        QTest::newRow("typed provider stays") << "Minha conta" << registrar << "Minha conta" << none;
    }
    // This registered answer has no expiry. The name and name servers are still imported, but the
    // feedback is a failure that says the registry gave no expiry date.
    void registrar()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, registrar);
        const auto f = form(std::nullopt, "exemplo.com.br");
        f->setProvider(typed);
        f->beginLookup();
        // The arguments are the name, the registrar, the expiry and the name-server list.
        QVERIFY(lookup->answer(
            ScriptedLookupSeam::registered("exemplo.com.br", registrar, std::nullopt, {"ns1.exemplo.net"})));
        QTEST(f->provider(), "provider");
        QTEST(f->importedProvider(), "imported");
        QCOMPARE(f->importedName(), std::optional<QString>("exemplo.com.br"));
        QCOMPARE(f->nameservers(), QStringList{"ns1.exemplo.net"});
        QCOMPARE(f->feedback(),
                 (Feedback{QStringLiteral("O registro encontrou o domínio, mas não informou o vencimento."),
                           false}));
        QVERIFY(!f->isLookupRunning());
    }

    // The registry's day is applied only when it is a later calendar day than the form's.
    void registryExpiry_data()
    {
        // The form compares calendar days, not instants. The "same day" rows therefore keep the
        // form's date whatever its hour. Only a strictly later registry day replaces the date, and
        // an empty form date always takes it.
        QTest::addColumn<std::optional<Instant>>("formExpiry");
        QTest::addColumn<Instant>("registry"); // as the registry reports it (UTC)
        QTest::addColumn<bool>("applied");
        const Instant march15 = at("UTC", 2027, 3, 15, 23, 30); // billing day: 15 March, noon local
        QTest::newRow("no form date, registry in the past")
            << std::optional<Instant>() << at("UTC", 2025, 1, 2, 3) << true;
        QTest::newRow("same day, earlier hour")
            << std::optional(saoPaulo(2027, 3, 15, 0)) << march15 << false;
        QTest::newRow("same day, later hour")
            << std::optional(saoPaulo(2027, 3, 15, 23, 59)) << march15 << false;
        QTest::newRow("form a day earlier")
            << std::optional(saoPaulo(2027, 3, 14, 23, 59)) << march15 << true;
        QTest::newRow("form later") << std::optional(saoPaulo(2028, 1, 1)) << march15 << false;
    }
    // The expected day is computed with the same billingDay call on the current calendar, so the
    // checks do not depend on the machine's time zone. The feedback counts as success in both
    // branches. When nothing is applied, the form keeps its exact earlier instant and marks
    // nothing as imported.
    void registryExpiry()
    {
        QFETCH(std::optional<Instant>, formExpiry);
        QFETCH(Instant, registry);
        QFETCH(bool, applied);
        OwnedDomain d = stored("exemplo.com.br");
        d.expiry = formExpiry;
        const auto f = form(d);
        const Instant before = f->expiry();
        f->beginLookup();
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(d.name, "Outro", registry)));
        const Instant day = RegistrationInput::billingDay(registry, Calendar::current());
        QVERIFY(f->feedback()->success);
        if (applied) {
            QVERIFY(f->hasExpiry());
            QCOMPARE(f->expiry(), day);
            QCOMPARE(f->importedExpiry(), std::optional(day));
            QCOMPARE(f->feedback()->message,
                     "Vencimento do registro aplicado ao formulário: " + FinanceFormat::day(day) + ".");
        } else {
            QCOMPARE(f->hasExpiry(), formExpiry.has_value());
            QCOMPARE(f->expiry(), before);
            QVERIFY(!f->importedExpiry());
            QCOMPARE(f->feedback()->message, "O registro informa " + FinanceFormat::day(day) +
                                                 ". O formulário já tem essa data ou uma posterior.");
        }
        // The stored provider "Registro.br" is not blank, so the registrar "Outro" never replaces
        // it.
        QCOMPARE(f->provider(), d.provider);
    }

    // Renaming cancels the running lookup. Each beginLookup() while one runs cancels it and asks
    // again, so three asks leave exactly one pending request.
    void resubmittedLookupCancelsTheFirst()
    {
        const auto f = form(std::nullopt, "exemplo.com.br");
        f->beginLookup();
        f->setName("outro.com.br");
        QCOMPARE(lookup->cancelled(), QStringList{"exemplo.com.br"});
        f->beginLookup();
        f->beginLookup(); // the field submitted again while it runs
        QCOMPARE(lookup->asked(), (QStringList{"exemplo.com.br", "outro.com.br", "outro.com.br"}));
        QCOMPARE(lookup->cancelled(), (QStringList{"exemplo.com.br", "outro.com.br"}));
        QCOMPARE(lookup->pendingCount(), 1);
        // Passing a name targets that request. The call returns false because "exemplo.com.br" was
        // cancelled, so "Velho" never reaches the provider.
        QVERIFY(!lookup->answer(ScriptedLookupSeam::registered("exemplo.com.br", "Velho"), "exemplo.com.br"));
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered("outro.com.br", "Novo")));
        QCOMPARE(f->provider(), QStringLiteral("Novo"));
        QVERIFY(!f->isLookupRunning());
    }

    // What a lookup imported goes when the name changes to another domain.
    void withdrawal_data()
    {
        // Imported values stay only when the new text normalises to the same domain, such as
        // capitals, a trailing dot or a URL. When adding, an empty or invalid name keeps the name
        // servers but drops the other imports. Editing drops the name servers even when the name
        // is emptied.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("personChanged"); // provider and date changed after the lookup
        QTest::addColumn<bool>("kept");          // imported values and name servers stay
        QTest::addColumn<bool>("nameserversKept");
        QTest::newRow("adding, another domain") << false << "outro.com.br" << false << false << false;
        QTest::newRow("adding, another domain, changed by hand")
            << false << "outro.com.br" << true << false << false;
        QTest::newRow("adding, emptied") << false << "" << false << false << true;
        QTest::newRow("adding, not a name") << false << "não é nome" << false << false << true;
        QTest::newRow("adding, capitals and a dot") << false << "EXEMPLO.com.BR." << false << true << true;
        QTest::newRow("adding, a web address")
            << false << "https://exemplo.com.br/loja" << false << true << true;
        QTest::newRow("editing, another domain") << true << "outro.com.br" << false << false << false;
        QTest::newRow("editing, emptied") << true << "" << false << false << false;
        QTest::newRow("editing, same spelling") << true << "Exemplo.com.br" << false << true << true;
    }
    // Both modes start with a blank provider and no expiry, so the lookup fills both. Edits made
    // by hand after the lookup belong to the person and survive the withdrawal.
    void withdrawal()
    {
        QFETCH(bool, editing);
        QFETCH(QString, newName);
        QFETCH(bool, personChanged);
        QFETCH(bool, kept);
        QFETCH(bool, nameserversKept);
        OwnedDomain d = stored("exemplo.com.br");
        d.provider.clear();
        d.expiry.reset();
        const auto f = editing ? form(d) : form(std::nullopt, "exemplo.com.br");
        f->beginLookup();
        const Instant registry = at("UTC", 2027, 5, 1, 8);
        QVERIFY(lookup->answer(
            ScriptedLookupSeam::registered("exemplo.com.br", "Registro Exemplo", registry, {"ns.novo.net"})));
        QVERIFY(f->hasExpiry());
        if (personChanged) {
            f->setProvider("Meu provedor");
            f->setExpiryDay(QDate(2027, 6, 1));
        }
        // The picker's date is captured before the rename, to show that withdrawing the imported
        // expiry only turns the switch off.
        const Instant shown = f->expiry();
        f->setName(newName);
        QVERIFY(!f->feedback());
        QCOMPARE(f->importedName().has_value(), kept);
        QCOMPARE(f->importedProvider().has_value(), kept);
        QCOMPARE(f->importedExpiry().has_value(), kept);
        if (personChanged) {
            QCOMPARE(f->provider(), QStringLiteral("Meu provedor"));
            QVERIFY(f->hasExpiry());
        } else {
            QCOMPARE(f->provider(), kept ? QStringLiteral("Registro Exemplo") : QString());
            QCOMPARE(f->hasExpiry(), kept);
        }
        QCOMPARE(f->expiry(), shown); // the picker keeps its date while hidden
        QCOMPARE(f->nameservers(), nameserversKept ? QStringList{"ns.novo.net"} : QStringList());
        // Typing the looked-up name back restores nothing.
        f->setName("exemplo.com.br");
        // The expected list follows kept, not nameserversKept. Name servers that survived an
        // emptied or invalid name are dropped once a real domain is typed again.
        QCOMPARE(f->nameservers(), kept ? QStringList{"ns.novo.net"} : QStringList());
        QCOMPARE(f->hasExpiry(), kept || personChanged);
    }

    // Editing: another name empties the name servers for good, and saving stores the empty list.
    void renamedDomainLosesItsNameServers()
    {
        // The record is added first so that save() has a stored record to replace. Typing the
        // original name back does not bring the name servers back.
        const OwnedDomain d = add(stored("exemplo.com.br"));
        const auto f = form(d);
        f->setName("exemplo.com");
        QVERIFY(f->nameservers().isEmpty());
        f->setName("exemplo.com.br");
        QVERIFY(f->nameservers().isEmpty());
        QVERIFY(f->save());
        QVERIFY(store->data().domains.first().nameservers.isEmpty());
    }

    // Saving trims and normalises the input. The host is taken from the URL and lowercased,
    // "1.234,5" is read with a dot for grouping and a comma for decimals, and the chosen day is
    // stored at its start. No lookup ran, so no earlier expiry is recorded.
    void saveStoresTheForm()
    {
        const auto f = form(std::nullopt, "  https://Exemplo.COM.br/  ");
        f->setProvider("  Registro.br \n");
        f->setHasExpiry(true);
        f->setExpiryDay(QDate(2027, 2, 3));
        f->setCost(" 1.234,5 ");
        f->setCurrency("EUR");
        f->setAutoRenew(true);
        f->setNotes("\n  conta antiga  \n");
        QVERIFY(f->save());
        // The save registers an undo step with this label.
        QCOMPARE(store->undoLabel(), std::optional<QString>("cadastro de domínio"));
        const OwnedDomain saved = store->data().domains.value(0);
        QCOMPARE(saved.name, QStringLiteral("exemplo.com.br"));
        QCOMPARE(saved.provider, QStringLiteral("Registro.br"));
        QCOMPARE(saved.expiry, std::optional(saoPaulo(2027, 2, 3, 0)));
        QCOMPARE(saved.annualCost, std::optional(dec("1234.5")));
        QCOMPARE(saved.currency, QStringLiteral("EUR"));
        QVERIFY(saved.autoRenew);
        QCOMPARE(saved.notes, QStringLiteral("conta antiga"));
        QVERIFY(!saved.expiryBeforeRegistryUpdate);

        // The switch off stores no expiry although the picker holds a date; a blank cost stores none.
        const auto again = form(saved);
        again->setHasExpiry(false);
        again->setCost("  ");
        QVERIFY(again->save());
        QVERIFY(!store->data().domains.value(0).expiry);
        QVERIFY(!store->data().domains.value(0).annualCost);
        // Saving an edited record replaces it instead of adding a second one.
        QCOMPARE(store->data().domains.size(), 1);
    }

    // The imported day goes to the store even after the person moved the date away and back.
    void registryExpiryReachesTheStore()
    {
        // The date is moved away from the imported day and back again. It still counts as
        // imported, so the record keeps its pre-lookup expiry of 10 March 2027 in
        // expiryBeforeRegistryUpdate.
        const OwnedDomain d = add(stored("exemplo.com.br")); // expires 10 March 2027
        const auto f = form(d);
        f->beginLookup();
        // The empty braces pass no registrar. The stored provider is kept either way.
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(d.name, {}, at("UTC", 2028, 3, 10, 4))));
        QCOMPARE(f->expiryDay(), QDate(2028, 3, 10));
        f->setExpiryDay(QDate(2028, 4, 1));
        f->setExpiryDay(QDate(2028, 3, 10));
        QVERIFY(f->save());
        const OwnedDomain saved = store->data().domains.value(0);
        QCOMPARE(saved.expiry, std::optional(saoPaulo(2028, 3, 10, 0)));
        QCOMPARE(saved.expiryBeforeRegistryUpdate, d.expiry);
    }

    // A stored expiry with a time of day (a first payment sets one) stays the same instant through a save
    // that left the date alone; a day chosen in the form is stored as its start.
    void storedExpiryTimeOfDay_data()
    {
        // In these rows, a null QDate passed to setExpiryDay stands for "no pick", as the
        // "untouched" row expects. Only a different day replaces the stored instant with that
        // day's start.
        QTest::addColumn<QDate>("away");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<Instant>("saved");
        // The seconds and the 53 ms fraction would expose any rounding of the stored instant down
        // to the minute, the second or the day.
        const Instant kept = saoPaulo(2027, 12, 14, 10, 15, 46).addingSeconds(0.053);
        QTest::newRow("untouched") << QDate() << QDate() << kept;
        QTest::newRow("same day picked") << QDate() << QDate(2027, 12, 14) << kept;
        QTest::newRow("moved away and back") << QDate(2028, 1, 5) << QDate(2027, 12, 14) << kept;
        QTest::newRow("another day") << QDate() << QDate(2028, 1, 5) << saoPaulo(2028, 1, 5, 0);
    }
    // Changing the notes makes the save a real edit, even in rows where the date ends up
    // unchanged.
    void storedExpiryTimeOfDay()
    {
        QFETCH(QDate, away);
        QFETCH(QDate, day);
        OwnedDomain d = stored("exemplo.com.br");
        d.expiry = saoPaulo(2027, 12, 14, 10, 15, 46).addingSeconds(0.053);
        d = add(d);
        const auto f = form(d);
        f->setNotes("fatura anual");
        f->setExpiryDay(away);
        f->setExpiryDay(day);
        QVERIFY(f->save());
        QTEST(*store->data().domains.value(0).expiry, "saved");
        QCOMPARE(store->data().domains.value(0).notes, QStringLiteral("fatura anual"));
    }

    // There are three refusals: a name with no dot, a cost with four decimals, and a name that is
    // already in the portfolio. The last compares case-insensitively, since "HELD.com.br" collides
    // with the stored "held.com.br".
    void saveFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("not a name") << "exemplo"
                                    << "" << RegistrationError(Kind::invalidName).message();
        QTest::newRow("four decimals")
            << "novo.com.br"
            << "12,3456"
            << "Informe um custo anual válido, como 49,90, ou deixe o campo vazio.";
        QTest::newRow("held by another domain") << "HELD.com.br"
                                                << ""
                                                << "Este domínio já está no portfólio.";
    }
    // A refused save leaves the store equal to its earlier snapshot and the fields exactly as
    // typed, with no normalisation applied.
    void saveFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, cost);
        add(stored("held.com.br"));
        const LibraryData before = store->data();
        const auto f = form(std::nullopt, name);
        f->setCost(cost);
        QVERIFY(!f->save());
        QTEST(f->saveError().value_or(QString()), "sentence");
        QCOMPARE(store->data(), before);
        QCOMPARE(f->name(), name);
        QCOMPARE(f->cost(), cost);
        // A lookup or a name change clears the line.
        f->setName(name + "x");
        QVERIFY(!f->saveError());
    }

    // A stored cost with more decimals than a form accepts shows them all and must be corrected.
    void overPreciseStoredCost()
    {
        OwnedDomain d = stored("exemplo.com.br");
        d.annualCost = dec("12.3456");
        d = add(d);
        const auto f = form(d);
        QCOMPARE(f->cost(), QStringLiteral("12,3456"));
        QVERIFY(!f->save());
        f->setCost("12,346");
        QVERIFY(f->save());
    }

    // The stored record changed or was removed elsewhere: refused even when the form now holds the same
    // values, saying which happened.
    void staleCopy_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("changed") << false
                                 << "Este domínio mudou em outra janela. Feche e abra o cadastro novamente.";
        QTest::newRow("removed") << true
                                 << "Este domínio foi removido em outra janela. Feche o cadastro; para "
                                    "mantê-lo, adicione-o novamente.";
    }
    // The store changes after the form opened. The form then sets the notes to the same new value,
    // so the refusal comes from the staleness alone, not from differing content.
    void staleCopy()
    {
        QFETCH(bool, removed);
        QFETCH(QString, sentence);
        const OwnedDomain d = add(stored("exemplo.com.br"));
        const auto f = form(d);
        OwnedDomain changed = d;
        changed.notes = "outra janela";
        if (removed)
            StoreWrites::removeDomain(*store, d.id);
        else
            StoreWrites::saveDomain(*store, changed);
        const LibraryData before = store->data();
        f->setNotes("outra janela");
        QVERIFY(!f->save());
        QCOMPARE(f->saveError(), std::optional(sentence));
        QCOMPARE(store->data(), before);
    }

    // The list opens with BRL, USD, EUR and GBP. A stored code that is not in the list is added
    // exactly once, and only for the record that uses it.
    void storedCurrencyOutsideTheList()
    {
        OwnedDomain d = stored("exemplo.com.br");
        d.currency = "ZZZ";
        const QStringList codes = form(d)->currencyCodes();
        QCOMPARE(codes.mid(0, 4), (QStringList{"BRL", "USD", "EUR", "GBP"}));
        QCOMPARE(codes.count("ZZZ"), 1);
        QCOMPARE(codes.indexOf("ZZZ"), codes.size() - 1 - codes.mid(codes.indexOf("ZZZ") + 1).size());
        // The code just before the added one sorts below it.
        QVERIFY(codes.at(codes.indexOf("ZZZ") - 1) < "ZZZ");
        QCOMPARE(form()->currencyCodes().count("ZZZ"), 0);
    }

    // A save, like closing, drops the running lookup; its answer never lands.
    void saveCancelsTheLookup()
    {
        // Once saved, the lookup is cancelled and nothing is left pending for an answer to land
        // on.
        const auto f = form(std::nullopt, "exemplo.com.br");
        f->beginLookup();
        QVERIFY(f->save());
        QCOMPARE(lookup->cancelled(), QStringList{"exemplo.com.br"});
        QCOMPARE(lookup->pendingCount(), 0);
    }
};

// The model needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(DomainFormTest)
#include "tst_domainform.moc"
