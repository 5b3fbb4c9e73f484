#include "DesktopPalettes.h"
#include "PaintedContrast.h"
#include "ScriptedLookupSeam.h"
#include "WidgetLookup.h"
#include "core/Instant.h"
#include "core/LibraryStore.h"
#include "entry/BatchRowDelegate.h"
#include "entry/BulkDomainEditor.h"
#include "entry/RegistrationBatch.h"
#include "entry/RegistrationBatchModel.h"
#include "market/MarketSearchSession.h"
#include "shell/AppArtwork.h"
#include "shell/Destination.h"
#include "shell/ExampleLibrary.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

namespace {

const QList<std::pair<const char*, QPalette>>& palettes()
{
    static const QList<std::pair<const char*, QPalette>> all = {
        {"light", DesktopPalettes::light()},
        {"qt6ct darker", DesktopPalettes::qt6ctDarker()},
        {"Breeze Dark", DesktopPalettes::breezeDark()}};
    return all;
}

void addPalettes()
{
    QTest::addColumn<QPalette>("palette");
    for (const auto& [name, palette] : palettes())
        QTest::newRow(name) << palette;
}

// A window showing the example library at the wide size, in a desktop's palette.
struct ExampleWindow {
    explicit ExampleWindow(const QPalette& palette) : desktop(palette) {}

    DesktopPalettes::Scope desktop;
    LibraryStore store{std::nullopt, ExampleLibrary::data(Clock::now()), true};
    WorkspaceWindow window{store};

    bool show()
    {
        window.resize(1600, 1000);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// How much is painted inside `area` over `background`: the sum of each pixel's distance from it.
double ink(const QImage& image, const QRect& area, const QColor& background)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            sum += qAbs(pixel.red() - background.red()) + qAbs(pixel.green() - background.green()) +
                   qAbs(pixel.blue() - background.blue());
        }
    return sum;
}

// The most contrasting colour painted inside `area` against `background`.
double strongest(const QImage& image, const QRect& area, const QColor& background)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, AppArtwork::contrast(image.pixelColor(x, y), background));
    return best;
}

} // namespace

class TestPageContrast : public QObject {
    Q_OBJECT
private slots:
    void everyPageReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<int>("page");
        for (const auto& [name, palette] : palettes())
            for (const Destination page : Destinations::allCases())
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QLatin1String(name), Destinations::rawValue(page))))
                    << palette << int(page);
    }

    // Each page of a window showing the example library, at the wide size, painted in each palette: every
    // text and symbol it draws reads on what it is drawn on.
    void everyPageReads()
    {
        QFETCH(QPalette, palette);
        QFETCH(int, page);
        ExampleWindow example(palette);
        QVERIFY(example.show());
        WorkspaceWindow& window = example.window;
        window.showPage(Destination(page));
        QCoreApplication::processEvents();
        const QList<PaintedContrast::Mark> marks = PaintedContrast::marks(&window);
        QVERIFY(marks.size() > 10);
        const QList<PaintedContrast::Mark> unreadable = PaintedContrast::unreadable(&window, palette);
        QVERIFY2(unreadable.isEmpty(), qPrintable(PaintedContrast::describe(unreadable)));
    }

    void ignoredBatchRowsLookDisabled_data() { addPalettes(); }

    // A pasted line that is not a domain is listed without a box to tick: its box is drawn as disabled, far
    // fainter than the box of a name that can be added.
    void ignoredBatchRowsLookDisabled()
    {
        QFETCH(QPalette, palette);
        const DesktopPalettes::Scope desktop(palette);
        LibraryStore store(std::nullopt, LibraryData(), true);
        ScriptedLookupSeam lookup;
        BulkDomainEditor editor(store, nullptr, &lookup);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        child<QPlainTextEdit>(&editor, "pastedText")
            ->setPlainText(QStringLiteral("novo.com.br\nnão é domínio"));
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        QVERIFY(editor.batch().isReviewed());
        auto* list = child<QTreeView>(&editor, "rows");
        QRect addable, ignored;
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = editor.rowModel().indexOfRow(row);
            const QRect box = BatchRowDelegate::checkRect(list->visualRect(index));
            (index.flags() & Qt::ItemIsUserCheckable ? addable : ignored) = box;
        }
        QVERIFY(!addable.isNull());
        QVERIFY(!ignored.isNull());
        // Both boxes empty, so only the drawing of the box itself differs.
        QVERIFY(
            editor.rowModel().setData(editor.rowModel().indexOfRow(0), Qt::Unchecked, Qt::CheckStateRole));
        QCoreApplication::processEvents();
        const QImage shown = list->viewport()->grab().toImage();
        // Each box against its own row, whose colour alternates.
        const auto row = [&shown](const QRect& box) {
            return shown.pixelColor(box.left() - 4, box.center().y());
        };
        const double enabled = ink(shown, addable, row(addable));
        const double disabled = ink(shown, ignored, row(ignored));
        QVERIFY2(enabled > 0 && disabled < enabled * 0.6,
                 qPrintable(QStringLiteral("%1 / %2").arg(disabled).arg(enabled)));
    }

    void generateShowsARingApartFromBothSides_data() { addPalettes(); }

    // A focused "Gerar nomes", filled with the accent, shows a ring that stands at least 3:1 apart from what
    // lies on each side of it, not a band at its edge that fades into the card around it.
    void generateShowsARingApartFromBothSides()
    {
        QFETCH(QPalette, palette);
        ExampleWindow example(palette);
        QVERIFY(example.show());
        WorkspaceWindow& window = example.window;
        window.navigation().market().setBrief(
            {QStringLiteral("Cafeteria de bairro com torra artesanal"), NamingStyle::evocative, 12});
        window.showPage(Destination::discover);
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* generate = child<QPushButton>(window.page(), "discoverGenerate");
        auto* length = child<QWidget>(window.page(), "discoverLength");
        length->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QRect place(generate->mapTo(&window, QPoint()), generate->size());
        const QImage before = window.grab().toImage();
        QTest::keyClick(length, Qt::Key_Tab);
        QVERIFY(generate->hasFocus());
        QCoreApplication::processEvents();
        const QImage after = window.grab().toImage();
        // Across the middle of the button from the card outside it: the first pixels the focus changes.
        const int y = place.center().y();
        int x = place.left() - 6;
        while (x < place.center().x() &&
               AppArtwork::contrast(before.pixelColor(x, y), after.pixelColor(x, y)) < 3)
            ++x;
        QVERIFY2(x < place.center().x(), "no ring");
        int end = x;
        while (AppArtwork::contrast(before.pixelColor(end + 1, y), after.pixelColor(end + 1, y)) >= 3)
            ++end;
        const QColor ring = after.pixelColor(x, y);
        const double outside = AppArtwork::contrast(ring, after.pixelColor(x - 1, y));
        const double inside = AppArtwork::contrast(ring, after.pixelColor(end + 1, y));
        QVERIFY2(
            outside >= 3 && inside >= 3,
            qPrintable(QStringLiteral("%1 between %2:1 and %3:1").arg(ring.name()).arg(outside).arg(inside)));
    }

    void searchFieldShowsFocus_data() { addPalettes(); }

    // The domain list's search field shows where the keys go: a ring that stands out from the window around
    // the field while it has focus, and none without.
    void searchFieldShowsFocus()
    {
        QFETCH(QPalette, palette);
        ExampleWindow example(palette);
        QVERIFY(example.show());
        WorkspaceWindow& window = example.window;
        window.showPage(Destination::domains);
        QWidget* box = child<QWidget>(window.page(), "searchBox");
        auto* field = child<QLineEdit>(window.page(), "searchField");
        QApplication::setActiveWindow(&window);
        window.page()->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        const QColor background = palette.color(QPalette::Window);
        const auto edge = [&] {
            const QImage image = box->grab().toImage();
            return strongest(image, QRect(0, 0, image.width(), 2), background);
        };
        const double unfocused = edge();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        const double focused = edge();
        QVERIFY2(focused >= 3 && focused > unfocused + 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(focused).arg(unfocused)));
    }
};

QTEST_MAIN(TestPageContrast)
#include "tst_pagecontrast.moc"
