/*
 * Tests the wishlist parts of the market view. The static MarketWishlist helpers filter and order
 * wishes and format their detail text, and the row delegate cuts notes to two lines.
 * WishlistListModel follows a LibraryStore snapshot and a query, and WishEditorModel saves into a
 * LibraryStore. Helpers in the anonymous namespace build WishItem and LibraryData values, so each
 * case states only the fields it needs. The locale is pinned to Brazilian Portuguese for every
 * case, so dates and case folding do not depend on the machine. Cases that switch locale switch
 * back before comparing, so a failed check cannot leave another locale in place.
 */
#include "FinanceTestSupport.h"
#include "FixedClock.h"
#include "StoreWrites.h"
#include "core/LibraryStore.h"
#include "core/RegistrationLookup.h"
#include "market/MarketWishlist.h"
#include "market/WishEditorModel.h"
#include "market/WishRowDelegate.h"
#include "market/WishlistListModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// Other fields keep WishItem's defaults, and the default moment is fixed so that no result depends
// on the clock.
WishItem wish(const QString& name, const QString& notes = {}, Instant createdAt = saoPaulo(2026, 12, 1))
{
    WishItem w;
    w.name = name;
    w.notes = notes;
    w.createdAt = createdAt;
    return w;
}

// Reduces wishes to their names, so a failed QCOMPARE shows which wishes came back and in what
// order.
QStringList names(const QList<WishItem>& wishes)
{
    QStringList out;
    for (const WishItem& w : wishes)
        out.append(w.name);
    return out;
}

// Each owned name becomes an OwnedDomain with only its name set, which is what the list model
// reads for OwnedRole.
LibraryData libraryOf(const QList<WishItem>& wishes, const QStringList& owned = {})
{
    LibraryData data;
    data.wishes = wishes;
    for (const QString& name : owned) {
        OwnedDomain d;
        d.name = name;
        data.domains.append(d);
    }
    return data;
}

} // namespace

class WishlistTest : public QObject {
    Q_OBJECT

    const FixedClock m_clock{saoPaulo(2026, 12, 14, 15)};

private slots:
    void initTestCase() { MarketWishlist::setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { MarketWishlist::setLocale(std::nullopt); }

    void filterKeepsMatchesInNameOrNotes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Stored order: ateliê.com.br, casa.dev, pão.com.br, bar.io; dates make the list newest first.
        QTest::newRow("empty query keeps all")
            << QString() << QStringList{"bar.io", "pão.com.br", "casa.dev", "atelie.com.br"};
        // vitrine matches Vitrine in casa.dev's notes and not in its name, which shows that notes
        // are searched and that case is ignored.
        QTest::newRow("notes only") << "vitrine" << QStringList{"casa.dev"};
        QTest::newRow("other letter case") << "CASA" << QStringList{"casa.dev"};
        QTest::newRow("other case with accent") << "PÃO" << QStringList{"pão.com.br"};
        // Folding ignores case only, so pao does not reach pão and ceramica does not reach
        // cerâmica.
        QTest::newRow("no accent against an accent") << "pao" << QStringList{};
        QTest::newRow("accent in a note is significant") << "ceramica" << QStringList{};
        QTest::newRow("accent matches accent") << "cerâmica" << QStringList{"atelie.com.br"};
        QTest::newRow("decomposed query matches composed text")
            << QString::fromUtf8("p\x61\xcc\x83o") << QStringList{"pão.com.br"};
        // A single blank matches only texts that contain one: the notes of casa.dev and
        // atelie.com.br do, while pão.com.br and bar.io have none.
        QTest::newRow("one blank keeps only texts with a blank")
            << " " << QStringList{"casa.dev", "atelie.com.br"};
        // Queries are plain substrings, so .* finds nothing and o.c finds only the literal text
        // inside pão.com.br.
        QTest::newRow("pattern characters are plain text") << ".*" << QStringList{};
        QTest::newRow("a dot is a dot") << "o.c" << QStringList{"pão.com.br"};
    }
    void filterKeepsMatchesInNameOrNotes()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // Creation dates rise in stored order, so newest first reverses the list when every wish
        // is kept.
        const QList<WishItem> wishes = {
            wish("atelie.com.br", "Loja de cerâmica", saoPaulo(2026, 1, 1)),
            wish("casa.dev", "Vitrine do estúdio", saoPaulo(2026, 2, 1)),
            wish(QString::fromUtf8("pão.com.br"), {}, saoPaulo(2026, 3, 1)),
            wish("bar.io", "bar", saoPaulo(2026, 4, 1)),
        };
        QCOMPARE(names(MarketWishlist::visible(wishes, query)), expected);
    }

    void equalMomentsKeepStoredOrder()
    {
        const Instant same = saoPaulo(2026, 5, 5);
        const QList<WishItem> wishes = {wish("c.com", {}, same), wish("old.com", {}, saoPaulo(2020, 1, 1)),
                                        wish("a.com", {}, same), wish("new.com", {}, saoPaulo(2027, 1, 1)),
                                        wish("b.com", {}, same)};
        // Three wishes share one moment, and c, a, b keep their stored order between the newest
        // and the oldest, so the sort must be stable.
        QCOMPARE(names(MarketWishlist::visible(wishes, {})),
                 (QStringList{"new.com", "c.com", "a.com", "b.com", "old.com"}));
    }

    void caseFollowsTheSystemLocale()
    {
        // The filter follows the system's locale: in Turkish a capital I is a dotless ı.
        const QList<WishItem> wishes = {wish("izmir.com.tr")};
        QCOMPARE(MarketWishlist::visible(wishes, "IZMIR").size(), 1);
        MarketWishlist::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        const qsizetype turkish = MarketWishlist::visible(wishes, "IZMIR").size();
        MarketWishlist::setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(turkish, 0);
    }

    void detailIsTheNoteOrTheSavedDate()
    {
        // 23h in São Paulo (UTC-3) is 02h UTC on the 15th, yet the expected date is the 14th, so
        // the date is not taken in UTC.
        const Instant day = saoPaulo(2026, 12, 14, 23);
        // A non-empty note is the detail as it is, and with no note the detail is the saved date.
        QCOMPARE(MarketWishlist::detailText(wish("a.com", "Para o blog", day)),
                 QStringLiteral("Para o blog"));
        QCOMPARE(MarketWishlist::detailText(wish("a.com", {}, day)),
                 QStringLiteral("Salvo em 14 de dez. de 2026"));
        MarketWishlist::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString english = MarketWishlist::savedText(day);
        MarketWishlist::setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Only the date follows the locale, and the Salvo em prefix stays Portuguese even under
        // English.
        QCOMPARE(english, QStringLiteral("Salvo em Dec 14, 2026"));
    }

    void firstOfASetFollowsListOrder()
    {
        const QList<WishItem> shown = {wish("a.com"), wish("b.com"), wish("c.com")};
        // The set lists c before b, but the result follows the list order, so b.com wins. An id
        // not in the list, or an empty set, gives no item.
        QCOMPARE(MarketWishlist::firstIn(shown, {shown[2].id, shown[1].id})->name, QStringLiteral("b.com"));
        QVERIFY(!MarketWishlist::firstIn(shown, {Uuids::create()}));
        QVERIFY(!MarketWishlist::firstIn(shown, {}));
    }

    void longNotesAreCutAtTwoLines()
    {
        QFont font;
        // Each line holds about four words and the note has twenty, so it must be cut to two
        // lines, with the second ending in an ellipsis that still fits the width.
        const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("palavra ")) * 4;
        const QString longNote = QStringLiteral("palavra ").repeated(20).trimmed();
        const QStringList lines = WishRowDelegate::detailLines(longNote, font, width);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].endsWith(u'…'));
        QVERIFY(QFontMetrics(font).horizontalAdvance(lines[1]) <= width);
        // A short note comes back as one unchanged line.
        QCOMPARE(WishRowDelegate::detailLines(QStringLiteral("curta"), font, width), QStringList{"curta"});
        // Line breaks count as lines; a third one is cut.
        const QStringList broken =
            WishRowDelegate::detailLines(QStringLiteral("um\ndois\r\ntrês"), font, width);
        // The ellipsis marks the dropped third line, even though dois itself fits.
        QCOMPARE(broken, (QStringList{"um", "dois…"}));
    }

    void listModelFollowsLibraryAndQuery()
    {
        // b.com.br is also listed as owned, so its row must report OwnedRole.
        LibraryStore store(std::nullopt,
                           libraryOf({wish("a.com.br", "nota", saoPaulo(2026, 1, 1)),
                                      wish("b.com.br", {}, saoPaulo(2026, 2, 1))},
                                     {"b.com.br"}),
                           true);
        WishlistListModel model;
        // The tester checks every model change below against Qt's model rules and fails the test
        // on any breach.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLibrary(store.data());
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex first = model.index(0);
        // b.com.br is newer, so it heads the list, and with no note its detail is the saved date.
        QCOMPARE(first.data().toString(), QStringLiteral("b.com.br"));
        QCOMPARE(first.data(WishlistListModel::DetailRole).toString(),
                 QStringLiteral("Salvo em 1 de fev. de 2026"));
        QCOMPARE(first.data(WishlistListModel::OptionsLabelRole).toString(),
                 QStringLiteral("Opções de b.com.br"));
        QVERIFY(first.data(WishlistListModel::OwnedRole).toBool());
        QVERIFY(!model.index(1).data(WishlistListModel::OwnedRole).toBool());
        QCOMPARE(model.index(1).data(WishlistListModel::DetailRole).toString(), QStringLiteral("nota"));

        // NOTA matches a.com.br's note regardless of case. row() maps an id to its place among the
        // filtered rows and gives nothing for a hidden wish.
        model.setQuery(QStringLiteral("NOTA"));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.row(store.data().wishes[0].id) == std::optional<int>(0));
        QVERIFY(!model.row(store.data().wishes[1].id));
        // hasWishes reflects the library and not the filtered rows.
        QVERIFY(model.hasWishes());

        // This removes a.com.br and leaves b.com.br, which the query still hides: zero rows, yet
        // hasWishes stays true.
        StoreWrites::removeWish(store, store.data().wishes[0].id);
        model.setLibrary(store.data());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.hasWishes());
        // After the first removal, index 0 holds b.com.br, the last wish.
        StoreWrites::removeWish(store, store.data().wishes[0].id);
        model.setLibrary(store.data());
        QVERIFY(!model.hasWishes());
    }

    void editorRefusesAStaleCopy_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("changed meanwhile")
            << false << u"Este item mudou em outra janela. Reabra a anotação para editar."_qs;
        const QString removed = u"Este item foi removido em outra janela. Feche a anotação; para mantê-lo, "
                                u"salve-o novamente na lista de interesse."_qs;
        QTest::newRow("removed meanwhile") << true << removed;
    }
    void editorRefusesAStaleCopy()
    {
        QFETCH(bool, removed);
        QFETCH(QString, sentence);
        const WishItem stored = wish("a.com.br", "antes");
        LibraryStore store(std::nullopt, libraryOf({stored}), true);
        // The editor holds a copy of the stored wish, and the store then changes behind it through
        // a save with other notes or a removal.
        WishEditorModel editor(store, stored);
        QCOMPARE(editor.title(), QStringLiteral("Editar nome salvo"));
        WishItem other = stored;
        other.notes = QStringLiteral("depois");
        if (removed)
            StoreWrites::removeWish(store, stored.id);
        else
            StoreWrites::saveWish(store, other);
        // The snapshot is taken after the outside change, so the final comparison proves that the
        // refused save wrote nothing.
        const LibraryData before = store.data();
        // Typing exactly what the other window stored does not make the copy fresh.
        editor.setNotes(QStringLiteral("depois"));
        QVERIFY(!editor.save());
        QCOMPARE(editor.errorText(), sentence);
        QCOMPARE(store.data(), before);
    }

    void editorSavesTheNormalisedName()
    {
        LibraryStore store(std::nullopt, libraryOf({}), true);
        const WishItem fresh = wish({}, {}, saoPaulo(2026, 12, 10, 9));
        WishEditorModel editor(store, fresh);
        // A wish that is not in the store opens the editor in save-new mode, with no original.
        QCOMPARE(editor.title(), QStringLiteral("Salvar na lista de interesse"));
        QVERIFY(!editor.original());
        // The scheme, path, surrounding blanks and capitals are dropped from the name, while the
        // notes are stored exactly as typed.
        editor.setName(QStringLiteral("  https://Loja.Exemplo.COM.br/precos \n"));
        editor.setNotes(QStringLiteral(" anotação como digitada "));
        QVERIFY(editor.save());
        QCOMPARE(editor.item().name, QStringLiteral("loja.exemplo.com.br"));
        QCOMPARE(store.data().wishes.size(), 1);
        const WishItem saved = store.data().wishes.first();
        QCOMPARE(saved.name, QStringLiteral("loja.exemplo.com.br"));
        QCOMPARE(saved.notes, QStringLiteral(" anotação como digitada "));
        // The saved wish keeps the id and creation moment it was opened with.
        QCOMPARE(saved.createdAt, fresh.createdAt);
        QCOMPARE(saved.id, fresh.id);
        // The save becomes one undoable step, labelled with the list's name.
        QCOMPARE(store.undoLabel(), QStringLiteral("lista de interesse"));
    }

    void editorFailuresKeepWhatWasTyped()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("loja.com.br")}), true);
        WishEditorModel editor(store, wish({}));
        // A name that is not a domain fails with the invalidName message, and the typed text stays
        // in the editor.
        editor.setName(QStringLiteral("não é domínio"));
        QVERIFY(!editor.save());
        QCOMPARE(editor.errorText(), RegistrationError(RegistrationError::Kind::invalidName).message());
        QCOMPARE(editor.item().name, QStringLiteral("não é domínio"));

        // A duplicate shows its normalised form; the earlier error stays until this one replaces it.
        editor.setName(QStringLiteral(" LOJA.com.BR "));
        QCOMPARE(editor.errorText(), RegistrationError(RegistrationError::Kind::invalidName).message());
        QVERIFY(!editor.save());
        QCOMPARE(editor.errorText(), QStringLiteral("Este domínio já está salvo."));
        // The failed duplicate save still leaves the normalised name in the editor, and the store
        // gains neither a wish nor an undo step.
        QCOMPARE(editor.item().name, QStringLiteral("loja.com.br"));
        QCOMPARE(store.data().wishes.size(), 1);
        QVERIFY(!store.canUndo());
    }

    void unchangedSaveWritesNothingAndCloses()
    {
        const WishItem stored = wish("a.com.br", "nota");
        LibraryStore store(std::nullopt, libraryOf({stored}), true);
        WishEditorModel editor(store, stored);
        // Saving an unchanged copy succeeds without writing, so there is no undo step and the
        // stored list is untouched.
        QVERIFY(editor.save());
        QVERIFY(!store.canUndo());
        QCOMPARE(store.data().wishes, QList<WishItem>{stored});
    }

    void blankNamesCannotBeSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("line breaks and tabs") << "\n\t\r\n" << false;
        // A no-break space counts as blank, like the ASCII blanks above.
        QTest::newRow("no-break space") << QString(QChar(0x00A0)) << false;
        // Surrounding blanks do not block a real name.
        QTest::newRow("a name") << " a.com " << true;
    }
    void blankNamesCannotBeSaved()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        LibraryStore store(std::nullopt, libraryOf({}), true);
        WishEditorModel editor(store, wish({}));
        editor.setName(name);
        // canSave is read without saving, so it reflects the typed name alone.
        QCOMPARE(editor.canSave(), allowed);
    }
};

QTEST_MAIN(WishlistTest)
#include "tst_wishlist.moc"
