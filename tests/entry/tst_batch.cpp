/*
 * Tests the batch entry logic without widgets. They check how pasted text becomes classified rows,
 * how each row status sets the captions and selection, how a lookup pass walks the rows one answer
 * at a time, how the grouped item model follows the rows, and how saving writes the selected rows
 * to the store. Each test runs against the store and the scripted lookup from EntryTestCase, with
 * init calling start at a fixed instant and cleanup calling finish. Lookups are answered only when
 * a test calls lookup->answer or lookup->fail. That call is what lets the batch move on to its
 * next row.
 */
#include "EntryTestSupport.h"
#include "FinanceTestSupport.h"
#include "StoreWrites.h"
#include "core/LibraryStore.h"
#include "entry/RegistrationBatch.h"
#include "entry/RegistrationBatchModel.h"
#include "entry/RegistrationBatchRow.h"
#include "entry/RegistrationInput.h"

#include <QAbstractItemModelTester>
#include <QTest>

using Kind = RegistrationError::Kind;
using Row = RegistrationBatchRow;

namespace {

// A fixed instant, built by saoPaulo, that init hands to start so every test runs against the same
// clock.
const Instant now = saoPaulo(2026, 12, 14, 10, 15);

// The enumerators follow the order of the alternatives in Row::status, so kindOf can cast the
// variant index directly. If that variant is reordered, this enum and the names table in describe
// must be reordered with it.
enum class S { found, failed, invalid, repeated, alreadyOwned, unchecked, noRecord };

// Maps a row's status to S by its variant index, so tests can compare statuses without
// std::holds_alternative chains.
S kindOf(const Row& row)
{
    return S(row.status.index());
}

QString describe(const QList<Row>& rows)
{
    // Indexed by the status variant index, in the same order as S.
    static const char* names[] = {"found",        "failed",    "invalid", "repeated",
                                  "alreadyOwned", "unchecked", "noRecord"};
    QStringList parts;
    for (const Row& row : rows)
        parts << row.name + QLatin1Char(':') + QLatin1String(names[row.status.index()]);
    return parts.join(QLatin1Char('|'));
}

// An OwnedDomain with only its name set; every other field keeps its default.
OwnedDomain owned(const QString& name)
{
    OwnedDomain d;
    d.name = name;
    return d;
}

// A result carrying only the name. Applied to a row, it gives the noRecord status (see
// outcomesSelectOrUnselect).
RegistrationResult unregistered(const QString& name)
{
    RegistrationResult r;
    r.name = name;
    return r;
}

} // namespace

// QObject lets QtTest run the private slots as test functions. EntryTestCase supplies store,
// lookup, start, finish and at.
class BatchTest : public QObject, EntryTestCase {
    Q_OBJECT

    std::unique_ptr<RegistrationBatch> reviewed(const QString& text)
    {
        // Returned as a unique_ptr so destroyingDuringAPassCancelsIt can destroy the batch in the
        // middle of a pass.
        auto batch = std::make_unique<RegistrationBatch>(*store, *lookup);
        batch->setInput(text);
        // Leaves the batch reviewed whenever the text has at least one non-blank line.
        batch->review();
        return batch;
    }

private slots:
    void init() { start(now); }
    void cleanup() { finish(); }

    // Each row gives the pasted text, the names already in the portfolio and the expected describe
    // output.
    void prepareSplitsTrimsAndClassifies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("rows");

        // No text gives no rows at all, not one empty row.
        QTest::newRow("empty") << QString() << QStringList() << QString();
        // NBSP, U+2028 and U+3000 count as blanks here, so a text made only of them and ordinary
        // whitespace yields no rows.
        QTest::newRow("blank lines only")
            << QStringLiteral(" \n\t\r\n\u00a0\u2028\u3000") << QStringList() << QString();
        // CR LF counts as a single break, and the break after the last name adds no empty row.
        QTest::newRow("CRLF gives no empty rows") << QStringLiteral("a.com.br\r\nb.com\r\n") << QStringList()
                                                  << QStringLiteral("a.com.br:unchecked|b.com:unchecked");
        // NEL, LS, PS, VT, FF and a lone CR each end a line.
        QTest::newRow("every line break separates on its own")
            << QStringLiteral("a.com\u0085b.com\u2028c.com\u2029d.com\x0b"
                              "e.com\x0c"
                              "f.com\rg.com")
            << QStringList()
            << QStringLiteral(
                   "a.com:unchecked|b.com:unchecked|c.com:unchecked|d.com:unchecked|e.com:unchecked|"
                   "f.com:unchecked|g.com:unchecked");
        // Trimming removes tabs and Unicode spaces such as the em space and NBSP, not only ASCII
        // blanks.
        QTest::newRow("tabs and Unicode spaces are trimmed")
            << QStringLiteral("\t\u2003exemplo.com.br\u00a0 \t") << QStringList()
            << QStringLiteral("exemplo.com.br:unchecked");
        // Each line is one candidate name. An inner comma or space makes the whole line invalid
        // instead of splitting it, and only the outer blanks are trimmed.
        QTest::newRow("comma and blank keep a line whole")
            << QStringLiteral("  a.com, b.com  ") << QStringList() << QStringLiteral("a.com, b.com:invalid");
        // From a full address, only the host is kept, lower-cased; the scheme, path and query are
        // dropped.
        QTest::newRow("web address gives its lower-case host")
            << QStringLiteral("https://WWW.Exemplo.COM.br/loja/itens?x=1") << QStringList()
            << QStringLiteral("www.exemplo.com.br:unchecked");
        // Lower-casing and dropping the trailing dot make both lines the same name. The first
        // occurrence keeps its own status and the second becomes repeated.
        QTest::newRow("capitals then trailing dot")
            << QStringLiteral("EXEMPLO.COM.BR\nexemplo.com.br.") << QStringList()
            << QStringLiteral("exemplo.com.br:unchecked|exemplo.com.br:repeated");
        // The first occurrence of a portfolio name is alreadyOwned. A later copy is reported as
        // repeated, not as owned again.
        QTest::newRow("owned name twice")
            << QStringLiteral("Estudio.com.br\nestudio.com.br")
            << QStringList{QStringLiteral("estudio.com.br")}
            << QStringLiteral("estudio.com.br:alreadyOwned|estudio.com.br:repeated");
        // Invalid lines are never deduplicated, so two identical invalid lines both stay invalid.
        QTest::newRow("identical invalid lines stay invalid")
            << QStringLiteral("não é domínio\nnão é domínio") << QStringList()
            << QStringLiteral("não é domínio:invalid|não é domínio:invalid");
        // An invalid row keeps the line exactly as typed, control characters included.
        QTest::newRow("control characters and junk are shown as typed")
            << QStringLiteral("a\u0001b.com\n<script>.com\nx") << QStringList()
            << QStringLiteral("a\u0001b.com:invalid|<script>.com:invalid|x:invalid");
        // A stored name that cannot be normalised does not stop preparation. b.com, though stored,
        // does not show up because it is not in the text.
        QTest::newRow("a stored name that does not normalise is ignored")
            << QStringLiteral("a.com") << QStringList{QStringLiteral("nome ruim"), QStringLiteral("b.com")}
            << QStringLiteral("a.com:unchecked");
    }
    void prepareSplitsTrimsAndClassifies()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, existing);
        QFETCH(QString, rows);
        QList<OwnedDomain> domains;
        for (const QString& name : existing)
            domains.append(owned(name));
        // prepare is static, so these cases need no batch, store or lookup.
        const QList<Row> prepared = Row::prepare(text, domains);
        QCOMPARE(describe(prepared), rows);
        // Every row must start unselected and get its own id; the set size equals the row count
        // only if no id repeats.
        QSet<QUuid> ids;
        for (const Row& row : prepared) {
            QVERIFY(!row.selected);
            ids.insert(row.id);
        }
        QCOMPARE(ids.size(), prepared.size());
    }

    // A default Row has its status replaced in turn. Caption, mark, group and selectability must
    // depend on that status and nothing else.
    void statusRulesFollowTheStatusAlone()
    {
        Row row;
        const auto check = [&](const QString& caption, bool mark, Row::Group group, bool selectable,
                               bool lookedUp, bool marked) {
            QCOMPARE(row.caption(), caption);
            QCOMPARE(row.hasMark(), mark);
            QCOMPARE(row.group(), group);
            QCOMPARE(row.isSelectable(), selectable);
            // isAdded is expected to match isSelectable for every status.
            QCOMPARE(row.isAdded(), selectable);
            QCOMPARE(row.isLookedUp(), lookedUp);
            QCOMPARE(row.isMarkedManually(), marked);
        };
        using G = Row::Group;
        // A Found result that names a provider shows that provider as its caption (147); without
        // one, a generic caption is shown (149).
        row.status = Row::Found{
            ScriptedLookupSeam::registered(QStringLiteral("a.com"), QStringLiteral("Registro.br"))};
        check(QStringLiteral("Registro.br"), true, G::found, true, false, false);
        row.status = Row::Found{ScriptedLookupSeam::registered(QStringLiteral("a.com"))};
        check(QStringLiteral("Encontrado no registro"), true, G::found, true, false, false);
        row.status = Row::Failed{QStringLiteral("Falhou.")};
        // isLookedUp is true only for Failed and Unchecked. These are the two statuses a later
        // pass asks again, as stopAtLimitOrLostConnection shows.
        check(QStringLiteral("Falhou."), false, G::manual, true, true, true);
        row.status = Row::Unchecked{};
        check(QStringLiteral("Sem consulta"), false, G::manual, true, true, true);
        // NoRecord stays in the manual group and can be marked by hand, but it is not looked up
        // again.
        row.status = Row::NoRecord{};
        check(QStringLiteral("Sem registro público"), false, G::manual, true, false, true);
        // The three ignored statuses cannot be selected, added or marked.
        row.status = Row::Invalid{};
        check(QStringLiteral("Nome inválido"), false, G::ignored, false, false, false);
        row.status = Row::Repeated{};
        check(QStringLiteral("Repetido na lista"), false, G::ignored, false, false, false);
        row.status = Row::AlreadyOwned{};
        check(QStringLiteral("Já está no portfólio"), false, G::ignored, false, false, false);
        // These titles head the model's sections, as checked in modelFollowsTheRows.
        QCOMPARE(groupTitle(G::found), QStringLiteral("Encontrados no registro"));
        QCOMPARE(groupTitle(G::manual), QStringLiteral("Revisar para adicionar manualmente"));
        QCOMPARE(groupTitle(G::ignored), QStringLiteral("Ignorados"));
    }

    // apply sets both status and selection. A found result selects the row, while noRecord and
    // failed unselect it even when selected was forced to true just before.
    void outcomesSelectOrUnselect()
    {
        Row row;
        row.name = QStringLiteral("a.com");
        const auto result = ScriptedLookupSeam::registered(row.name, QStringLiteral("Registro.br"));
        row.apply(result);
        QCOMPARE(kindOf(row), S::found);
        QVERIFY(row.selected);
        // Found keeps the whole result, which saving later reads for provider, expiry and
        // nameservers.
        QCOMPARE(std::get<Row::Found>(row.status).result, result);

        row.selected = true;
        row.apply(unregistered(row.name));
        QCOMPARE(kindOf(row), S::noRecord);
        QVERIFY(!row.selected);

        row.selected = true;
        row.apply(RegistrationError(Kind::serviceUnavailable));
        QCOMPARE(kindOf(row), S::failed);
        // A Failed row's caption is the error's own message.
        QCOMPARE(row.caption(), RegistrationError(Kind::serviceUnavailable).message());
        QVERIFY(!row.selected);
    }

    // canReview is false on an empty batch and on whitespace-only text, and review then leaves the
    // batch unreviewed. The provider set before review survives it. After review, the primary
    // button counts the selected rows, which is 0 here, so saving is refused.
    void reviewNeedsRowsAndKeepsProviderAndMessage()
    {
        RegistrationBatch batch(*store, *lookup);
        QVERIFY(!batch.canReview());
        QCOMPARE(batch.primaryButtonText(), QStringLiteral("Revisar lista"));
        batch.setInput(QStringLiteral(" \n\u2029 "));
        QVERIFY(!batch.canReview());
        batch.review();
        QVERIFY(!batch.isReviewed());
        batch.setInput(QStringLiteral("a.com\nb.com"));
        batch.setProvider(QStringLiteral("Registro.br"));
        QVERIFY(batch.canReview());
        batch.review();
        QVERIFY(batch.isReviewed());
        QCOMPARE(batch.rows().size(), 2);
        QCOMPARE(batch.provider(), QStringLiteral("Registro.br"));
        QCOMPARE(batch.primaryButtonText(), QStringLiteral("Adicionar (0)"));
        QVERIFY(!batch.canSave());
    }

    void passAsksOneRowAtATimeInListOrder()
    {
        // Row 1 is invalid and row 3 is a repeat of row 2; the pass must skip both.
        auto batch = reviewed(QStringLiteral("a.com\nruim\nb.com\nb.com\nc.com"));
        QVERIFY(batch->canLookUp());
        batch->consult();
        QVERIFY(batch->isQuerying());
        QVERIFY(!batch->canLookUp());
        // Only one name is pending at a time, and the next one is asked only after the answer
        // arrives.
        QCOMPARE(lookup->pending(), QStringList{QStringLiteral("a.com")});
        QCOMPARE(batch->queryingID(), batch->rows()[0].id);
        QVERIFY(
            lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("a.com"), QStringLiteral("Reg"))));
        QCOMPARE(lookup->pending(), QStringList{QStringLiteral("b.com")});
        // Row 2 is the first b.com; the repeated copy at row 3 is never asked.
        QCOMPARE(batch->queryingID(), batch->rows()[2].id);
        QVERIFY(lookup->answer(unregistered(QStringLiteral("b.com"))));
        QCOMPARE(lookup->pending(), QStringList{QStringLiteral("c.com")});
        // An unexpectedResponse fails only its row and sets no message.
        QVERIFY(lookup->fail(Kind::unexpectedResponse));
        QCOMPARE(lookup->asked(),
                 (QStringList{QStringLiteral("a.com"), QStringLiteral("b.com"), QStringLiteral("c.com")}));
        QVERIFY(!batch->isQuerying());
        // With the pass over, queryingID is empty again.
        QVERIFY(!batch->queryingID());
        QCOMPARE(describe(batch->rows()),
                 QStringLiteral("a.com:found|ruim:invalid|b.com:noRecord|b.com:repeated|c.com:failed"));
        // Only the found row was selected by apply; noRecord and failed rows stay unselected.
        QCOMPARE(batch->selectedCount(), 1);
        QVERIFY(!batch->message());
    }

    // Both error kinds stop the whole pass, unlike those in otherErrorsFailTheirRowAndGoOn.
    void stopAtLimitOrLostConnection_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("limited") << Kind::limited;
        QTest::newRow("network unavailable") << Kind::networkUnavailable;
    }
    void stopAtLimitOrLostConnection()
    {
        QFETCH(Kind, kind);
        auto batch = reviewed(QStringLiteral("a.com\nb.com\nc.com"));
        batch->consult();
        QVERIFY(lookup->answer(unregistered(QStringLiteral("a.com"))));
        // The failing row becomes failed, the row never reached stays unchecked, and nothing is
        // left pending.
        QVERIFY(lookup->fail(kind));
        QCOMPARE(lookup->pendingCount(), 0);
        QVERIFY(!batch->isQuerying());
        QCOMPARE(describe(batch->rows()), QStringLiteral("a.com:noRecord|b.com:failed|c.com:unchecked"));
        QCOMPARE(batch->message(), RegistrationError(kind).message());
        // Pins the exact text shown for the rate limit.
        if (kind == Kind::limited)
            QCOMPARE(*batch->message(),
                     QStringLiteral("O registro atingiu o limite de consultas. Aguarde alguns "
                                    "minutos antes de tentar novamente."));
        // A failed row and an unchecked row remain, so another pass is allowed.
        QVERIFY(batch->canLookUp());

        // The next pass clears the message and asks the failed row and the one not reached.
        batch->consult();
        QVERIFY(!batch->message());
        QVERIFY(lookup->answer(unregistered(QStringLiteral("b.com"))));
        QVERIFY(lookup->answer(unregistered(QStringLiteral("c.com"))));
        // a.com is not asked again because noRecord is not looked up; b.com shows twice because it
        // failed the first time.
        QCOMPARE(lookup->asked(), (QStringList{QStringLiteral("a.com"), QStringLiteral("b.com"),
                                               QStringLiteral("b.com"), QStringLiteral("c.com")}));
        // Every row now has an answer that is not looked up again, so no pass can start.
        QVERIFY(!batch->canLookUp());
    }

    // A serviceUnavailable error fails its row, lets the pass continue to b.com and shows no
    // message.
    void otherErrorsFailTheirRowAndGoOn()
    {
        auto batch = reviewed(QStringLiteral("a.com\nb.com"));
        batch->consult();
        QVERIFY(lookup->fail(Kind::serviceUnavailable));
        QCOMPARE(lookup->pending(), QStringList{QStringLiteral("b.com")});
        QVERIFY(!batch->message());
        QCOMPARE(batch->rows()[0].caption(), RegistrationError(Kind::serviceUnavailable).message());
    }

    void stoppingLeavesTheAskedRowAsItWas()
    {
        auto batch = reviewed(QStringLiteral("a.com\nb.com\nc.com"));
        batch->consult();
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("a.com"))));
        // While a pass runs, rows cannot be toggled and saving is refused, even with a found row
        // selected.
        QVERIFY(!batch->canToggle(0));
        QVERIFY(!batch->canSave());
        // Cancelling withdraws the in-flight b.com request and leaves b.com and c.com unchecked.
        batch->cancelLookup();
        QCOMPARE(lookup->cancelled(), QStringList{QStringLiteral("b.com")});
        QVERIFY(!batch->isQuerying());
        QVERIFY(!batch->queryingID());
        QCOMPARE(describe(batch->rows()), QStringLiteral("a.com:found|b.com:unchecked|c.com:unchecked"));
        QVERIFY(batch->canToggle(1));
        QVERIFY(batch->canSave());
        QVERIFY(!batch->message());

        // A second pass asks only the rows the first did not answer.
        batch->consult();
        QCOMPARE(lookup->pending(), QStringList{QStringLiteral("b.com")});
        // back during a pass cancels the pending request and leaves review. b.com keeps the
        // Unchecked status it had before its answer came.
        batch->back();
        QCOMPARE(lookup->pendingCount(), 0);
        QVERIFY(!batch->isReviewed());
        QCOMPARE(batch->rows()[1].status, Row::Status(Row::Unchecked{}));
    }

    void selectionCommands()
    {
        // Saved beforehand so meu.com is prepared as alreadyOwned.
        StoreWrites::saveDomain(*store, owned(QStringLiteral("meu.com")));
        auto batch = reviewed(QStringLiteral("a.com\nb.com\nc.com\nd.com\nmeu.com\nruim"));
        batch->consult();
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("a.com"))));
        QVERIFY(lookup->answer(unregistered(QStringLiteral("b.com"))));
        QVERIFY(lookup->fail(Kind::serviceUnavailable));
        // A limited error on d.com stops the pass, but d.com is the last row asked anyway, so both
        // c.com and d.com end as failed.
        QVERIFY(lookup->fail(Kind::limited));
        QCOMPARE(
            describe(batch->rows()),
            QStringLiteral(
                "a.com:found|b.com:noRecord|c.com:failed|d.com:failed|meu.com:alreadyOwned|ruim:invalid"));
        // Row 0 was selected by its found answer; row 4 is ignored, so setting it does nothing.
        batch->setSelected(0, false);
        batch->setSelected(4, true); // locked
        QCOMPARE(batch->selectedCount(), 0);
        QVERIFY(batch->canSelectManual());
        // markManually selects the manual rows b.com, c.com and d.com, giving 3. The unselected
        // found row is left as it is.
        batch->markManually();
        QCOMPARE(batch->selectedCount(), 3);
        QVERIFY(!batch->rows()[0].selected);
        QVERIFY(!batch->canSelectManual());
        QCOMPARE(batch->primaryButtonText(), QStringLiteral("Adicionar (3)"));
        batch->setSelected(0, true);
        // Selecting a.com again makes four selected; clearSelection drops them all.
        QVERIFY(batch->canClearSelection());
        batch->clearSelection();
        QCOMPARE(batch->selectedCount(), 0);
        QVERIFY(!batch->canClearSelection());
    }

    // The model has one top-level item per non-empty group, in the order found, manual, ignored,
    // with the rows as its children. indexOfRow maps a batch row number to its child index.
    void modelFollowsTheRows()
    {
        StoreWrites::saveDomain(*store, owned(QStringLiteral("meu.com")));
        RegistrationBatch batch(*store, *lookup);
        RegistrationBatchModel model(batch);
        // The tester checks the model's consistency on every change made below, including sections
        // appearing and vanishing.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);

        batch.setInput(QStringLiteral("ruim\na.com\nmeu.com\nb.com"));
        batch.review();
        // No row has been looked up yet, so no found section exists.
        QCOMPARE(model.sectionTitles(), (QStringList{QStringLiteral("Revisar para adicionar manualmente"),
                                                     QStringLiteral("Ignorados")}));
        const QModelIndex manual = model.index(0, 0);
        // Children keep list order: a.com then b.com under manual, and ruim then meu.com under
        // ignored.
        QCOMPARE(model.rowCount(manual), 2);
        QCOMPARE(model.index(0, 0, manual).data().toString(), QStringLiteral("a.com"));
        QCOMPARE(model.index(0, 0, manual).data(RegistrationBatchModel::captionRole).toString(),
                 QStringLiteral("Sem consulta"));
        QCOMPARE(model.index(0, 0, manual).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Selecionar a.com"));
        const QModelIndex ignored = model.index(1, 0);
        QCOMPARE(model.rowCount(ignored), 2);
        QCOMPARE(model.index(0, 0, ignored).data().toString(), QStringLiteral("ruim"));
        // Ignored rows offer no check box and refuse a check state.
        QVERIFY(!(model.index(0, 0, ignored).flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(model.index(0, 0, ignored), Qt::Checked, Qt::CheckStateRole));

        // A box ticked in the list selects the row.
        QVERIFY(model.setData(model.indexOfRow(3), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(batch.rows()[3].selected);

        batch.consult();
        // Row 1 (a.com) is the row being asked. b.com loses its check box for the length of the
        // pass.
        QVERIFY(model.indexOfRow(1).data(RegistrationBatchModel::busyRole).toBool());
        QVERIFY(!(model.indexOfRow(3).flags() & Qt::ItemIsUserCheckable));
        QVERIFY(
            lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("a.com"), QStringLiteral("Reg"))));
        // a.com answered as found, so the found section appears in front and a.com moves under
        // section 0.
        QCOMPARE(model.sectionTitles(), (QStringList{QStringLiteral("Encontrados no registro"),
                                                     QStringLiteral("Revisar para adicionar manualmente"),
                                                     QStringLiteral("Ignorados")}));
        QVERIFY(!model.indexOfRow(1).data(RegistrationBatchModel::busyRole).toBool());
        QVERIFY(model.indexOfRow(1).data(RegistrationBatchModel::markRole).toBool());
        QCOMPARE(model.indexOfRow(1).parent().row(), 0);
        // The busy flag has moved on to b.com, the next row asked.
        QVERIFY(model.indexOfRow(3).data(RegistrationBatchModel::busyRole).toBool());
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("b.com"))));
        // The manual section emptied and went away.
        QCOMPARE(model.sectionTitles(),
                 (QStringList{QStringLiteral("Encontrados no registro"), QStringLiteral("Ignorados")}));
        // Both rows are now found. b.com's answer named no provider, so it shows the generic
        // caption.
        QCOMPARE(model.rowCount(model.index(0, 0)), 2);
        QCOMPARE(model.index(1, 0, model.index(0, 0)).data(RegistrationBatchModel::captionRole).toString(),
                 QStringLiteral("Encontrado no registro"));
        // The pass is over, so the check box returns.
        QVERIFY(model.indexOfRow(3).flags() & Qt::ItemIsUserCheckable);
    }

    void savingBuildsTheRecords()
    {
        auto batch = reviewed(QStringLiteral("a.com\nb.com\nc.com\nd.com"));
        // The provider is saved trimmed, as "Estúdio DNS".
        batch->setProvider(QStringLiteral("  Estúdio DNS \n"));
        // 02:00 UTC on 10 March 2028 falls on the evening of 9 March in São Paulo, yet the
        // expected expiry is noon on 10 March there. The day therefore follows the registry
        // instant's UTC date.
        const Instant registry = at("UTC", 2028, 3, 10, 2);
        batch->consult();
        QVERIFY(lookup->answer(
            ScriptedLookupSeam::registered(QStringLiteral("a.com"), QStringLiteral("Registrador A"), registry,
                                           {QStringLiteral("ns1.a.net"), QStringLiteral("ns2.a.net")})));
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("b.com"))));
        QVERIFY(lookup->answer(unregistered(QStringLiteral("c.com"))));
        // d.com fails; markManually then selects b.com's, c.com's and d.com's rows, which with the
        // found a.com makes 4.
        QVERIFY(lookup->fail(Kind::unexpectedResponse));
        batch->markManually();
        QCOMPARE(batch->selectedCount(), 4);
        QVERIFY(batch->save());

        const QList<OwnedDomain> domains = store->data().domains;
        QCOMPARE(domains.size(), 4);
        const QStringList names{QStringLiteral("a.com"), QStringLiteral("b.com"), QStringLiteral("c.com"),
                                QStringLiteral("d.com")};
        for (int i = 0; i < 4; ++i) {
            const OwnedDomain& d = domains[i];
            QCOMPARE(d.name, names[i]);
            // A provider from the registry answer wins over the batch provider; every other row
            // gets the batch one.
            QCOMPARE(d.provider, i == 0 ? QStringLiteral("Registrador A") : QStringLiteral("Estúdio DNS"));
            const std::optional<Instant> billed =
                i == 0 ? std::optional(RegistrationInput::billingDay(registry, Calendar::current())) : std::nullopt;
            QCOMPARE(d.expiry, billed);
            QCOMPARE(d.expiry, i == 0 ? std::optional(saoPaulo(2028, 3, 10, 12)) : std::nullopt);
            const QStringList nameservers =
                i == 0 ? QStringList{QStringLiteral("ns1.a.net"), QStringLiteral("ns2.a.net")} : QStringList();
            QCOMPARE(d.nameservers, nameservers);
            QCOMPARE(d.currency, QStringLiteral("BRL"));
            QVERIFY(!d.annualCost);
            QVERIFY(!d.autoRenew);
            QVERIFY(d.notes.isEmpty());
            QVERIFY(!d.expiryBeforeRegistryUpdate);
        }
        // The whole import is a single undo step, and one undo removes all four records.
        QCOMPARE(store->undoLabel(), QStringLiteral("importação de domínios"));
        store->undo();
        QVERIFY(store->data().domains.isEmpty());
    }

    // A provider of blanks alone is saved as empty, and only the selected row is written.
    void emptyProviderAndUnselectedRows()
    {
        auto batch = reviewed(QStringLiteral("a.com\nb.com"));
        batch->setProvider(QStringLiteral(" \t"));
        batch->setSelected(1, true);
        QVERIFY(batch->save());
        QCOMPARE(store->data().domains.size(), 1);
        QCOMPARE(store->data().domains[0].name, QStringLiteral("b.com"));
        QVERIFY(store->data().domains[0].provider.isEmpty());
    }

    // The store gains b.com after review, so save refuses the whole batch. No rows are written,
    // and the rows and selection stay as they were.
    void refusedSaveKeepsTheReview()
    {
        auto batch = reviewed(QStringLiteral("a.com\nb.com"));
        batch->markManually();
        // Another window adds one of the names after the review.
        StoreWrites::saveDomain(*store, owned(QStringLiteral("b.com")));
        const QList<Row> before = batch->rows();
        QVERIFY(!batch->save());
        QCOMPARE(batch->message(), QStringLiteral("O domínio b.com já está no portfólio ou no lote."));
        QVERIFY(batch->isReviewed());
        QCOMPARE(batch->rows(), before);
        QCOMPARE(batch->selectedCount(), 2);
        QCOMPARE(store->data().domains.size(), 1);

        // back clears the message. A new review prepares fresh rows with new ids and no selection,
        // with b.com now alreadyOwned.
        batch->back();
        QVERIFY(!batch->message());
        batch->review();
        QCOMPARE(describe(batch->rows()), QStringLiteral("a.com:unchecked|b.com:alreadyOwned"));
        QVERIFY(batch->rows()[0].id != before[0].id);
        QCOMPARE(batch->selectedCount(), 0);
    }

    // Destroying the batch during a pass cancels its in-flight request and writes nothing.
    void destroyingDuringAPassCancelsIt()
    {
        auto batch = reviewed(QStringLiteral("a.com\nb.com"));
        batch->consult();
        batch.reset();
        QCOMPARE(lookup->pendingCount(), 0);
        QCOMPARE(lookup->cancelled(), QStringList{QStringLiteral("a.com")});
        QVERIFY(store->data().domains.isEmpty());
    }

    // The names cycle through 0 to 14999, so rows 15000 to 19999 repeat rows 0 to 4999. Row 7 is
    // the owned name, row 15000 is the second dominio0, and row 14999 is a first occurrence.
    void twentyThousandLinesPrepare()
    {
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("dominio%1.com.br\r\n").arg(i % 15000);
        const QList<Row> rows = Row::prepare(text, {owned(QStringLiteral("dominio7.com.br"))});
        QCOMPARE(rows.size(), 20000);
        QCOMPARE(kindOf(rows[7]), S::alreadyOwned);
        QCOMPARE(kindOf(rows[15000]), S::repeated);
        QCOMPARE(kindOf(rows[14999]), S::unchecked);
    }
};

QTEST_GUILESS_MAIN(BatchTest)
#include "tst_batch.moc"
