/*
 * Tests BriefReadingPanel through its widgets, found by object name. It covers the subject
 * segments and the combo box that replaces them when narrow, radio-like keyboard focus, wrapping
 * of long domain names in the reading and the facts popover, and height fitting across many
 * widths. It also covers the unavailable-model control with its popover, labels for summaries the
 * model wrote or selected, retry after a failure, the example button, and colours that follow
 * light and dark palettes. inputs() builds one library of three domains and one saved name, taken
 * at a fixed moment in São Paulo. init empties the shared ReadingCache; tests that install a
 * scripted model rely on cleanup to remove it.
 */
#include "FinanceTestSupport.h"
#include "PaintedContrast.h"
#include "TempLibrary.h"
#include "TextFit.h"
#include "WidgetLookup.h"
#include "brief/BriefReadingPanel.h"
#include "brief/PortfolioSummaryEvidence.h"
#include "platform/ScriptedLanguageModel.h"
#include "shell/AppArtwork.h"
#include "shell/KestrivaneApp.h"

#include <QAccessible>
#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Three domains expiring 20–22 December 2026. A non-empty firstName replaces only the first
// domain's name.
BriefReading::Inputs inputs(bool isPreview = false, const QString& firstName = {})
{
    LibraryData data;
    for (int i = 0; i < 3; ++i) {
        OwnedDomain d;
        d.name = i == 0 && !firstName.isEmpty() ? firstName : QStringLiteral("estudio%1.com.br").arg(i);
        d.provider = QStringLiteral("Registro.br");
        d.expiry = saoPaulo(2026, 12, 20 + i);
        d.annualCost = dec("40");
        data.domains.append(d);
    }
    // One saved name, so the Nomes salvos subject is offered too.
    WishItem w;
    w.name = QStringLiteral("oficina.store");
    data.wishes.append(w);
    PortfolioBrief brief(data, saoPaulo(2026, 12, 13, 10), Calendar(QByteArrayLiteral("America/Sao_Paulo")));
    // Never the example. The last two flags are true, so all three subjects are offered in every
    // test.
    return {std::move(brief), isPreview, false, true, true};
}

QList<QToolButton*> subjectButtons(QWidget* panel)
{
    // Every subject segment, found by its object name.
    return panel->findChildren<QToolButton*>(QStringLiteral("briefSubjectButton"));
}

QToolButton* subject(QWidget* panel, const QString& title)
{
    for (QToolButton* b : subjectButtons(panel)) {
        // Matches on the visible title; returns nullptr when no segment has it.
        if (b->text() == title)
            return b;
    }
    return nullptr;
}

QFrame* popover(const QString& name)
{
    // Popovers are top-level windows. Only a visible one counts, so this returns nullptr once the
    // popover has closed, and QTRY_VERIFY(!popover(…)) waits for the close.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<QFrame*>(w);
    }
    return nullptr;
}

} // namespace

class BriefReadingPanelTest : public QObject {
    Q_OBJECT
private slots:
    // No model is installed here. Tests that need one install a ScriptedLanguageModel, and cleanup
    // installs none afterwards.
    void init() { ReadingCache::clear(); }
    void cleanup()
    {
        LanguageModel::install(nullptr);
        ReadingCache::clear();
    }

    void switchingSubjectChangesTheText()
    {
        BriefReadingPanel panel(inputs(), {});
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QAccessibleInterface* heading =
            QAccessible::queryAccessibleInterface(child<QLabel>(&panel, "briefHeading"));
        // The heading is exposed to assistive technology with the Heading role.
        QCOMPARE(heading->role(), QAccessible::Heading);
        QCOMPARE(heading->text(QAccessible::Name), "Resumo do portfólio");
        auto* text = child<QTextEdit>(&panel, "briefReadingText");
        // The reading's accessible name is "Resumo. " followed by the shown text, so it changes
        // with the subject.
        QCOMPARE(text->accessibleName(), "Resumo. " + panel.reading().inputs().brief.priorityReading);
        QVERIFY(child<QWidget>(&panel, "briefSubjects")->isVisible());
        QVERIFY(!child<QComboBox>(&panel, "briefSubjectMenu")->isVisible());
        QCOMPARE(subjectButtons(&panel).size(), 3);

        QTest::mouseClick(subject(&panel, "Custos"), Qt::LeftButton);
        QCOMPARE(text->accessibleName(), "Resumo. " + panel.reading().inputs().brief.costReading);
        QCOMPARE(text->document()->toRawText(), panel.reading().inputs().brief.costReading);
        QVERIFY(subject(&panel, "Custos")->isChecked());

        // Too narrow for the segments: a menu instead, showing the same subject.
        panel.resize(300, 400);
        auto* menu = child<QComboBox>(&panel, "briefSubjectMenu");
        // The switch to the menu happens through layout after the resize, hence the retried check.
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!child<QWidget>(&panel, "briefSubjects")->isVisible());
        QCOMPARE(menu->currentText(), "Custos");
        // setCurrentIndex does not emit activated, which only a user's pick does, so the test
        // emits it to stand for choosing the third subject.
        menu->setCurrentIndex(2);
        emit menu->activated(2);
        QCOMPARE(text->accessibleName(), "Resumo. " + panel.reading().inputs().brief.interestReading);
    }

    // As among radio buttons: Tab rings the chosen subject, not the first one, and the arrows choose.
    void tabReachesTheChosenSubjectAndTheArrowsChoose()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // A field placed before the panel, so Tab enters the panel from outside.
        auto* before = new QLineEdit(&window);
        auto* panel = new BriefReadingPanel(inputs(), {}, &window);
        column->addWidget(before);
        column->addWidget(panel);
        window.resize(900, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Custos is chosen first, so the test can show that Tab lands on the chosen segment and
        // not on the first one.
        QTest::mouseClick(subject(panel, "Custos"), Qt::LeftButton);
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), subject(panel, "Custos"));
        // The right arrow both moves focus and chooses the next subject, and the reading follows
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(subject(panel, "Nomes salvos")->isChecked());
        QCOMPARE(QApplication::focusWidget(), subject(panel, "Nomes salvos"));
        auto* text = child<QTextEdit>(panel, "briefReadingText");
        QCOMPARE(text->accessibleName(), "Resumo. " + panel->reading().inputs().brief.interestReading);
    }

    // A domain name longer than the line runs onto further lines of the reading, which keeps within the
    // panel, rather than holding the panel (and the page) wider than its place.
    void longNameWrapsInTheReading()
    {
        // A 68-character name that is too long for any line at this width.
        const QString name =
            QStringLiteral("cafelojadeferramentasartesanaisepresentesdecriadoresindepende.com.br");
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* panel = new BriefReadingPanel(inputs(false, name), {}, &host);
        layout->addWidget(panel);
        host.resize(520, 900);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCoreApplication::processEvents();
        // The host keeps its 520 pixels, so the panel did not force it wider.
        QCOMPARE(host.width(), 520);
        auto* text = child<QWidget>(panel, "briefReadingText");
        // The reading's right edge lies within the host.
        QVERIFY(text->mapTo(&host, QPoint(text->width(), 0)).x() <= host.width());
        QString shown;
        // Each painted line's rectangle must end within the text's width. The half pixel allows
        // for fractional glyph positions.
        for (const PaintedContrast::Mark& line : PaintedContrast::marks(text)) {
            QVERIFY2(line.rect.right() <= text->width() + 0.5, qPrintable(line.what));
            shown += line.what;
        }
        // Both the start of the name and its ending are painted, so the name is shown across lines
        // and not cut off.
        QVERIFY2(shown.contains(name.left(20)) && shown.contains(QStringLiteral("com.br")),
                 qPrintable(shown));
    }

    // The reading stops widening at large widths; its height must still be that of the width it gets.
    void summaryIsNeverClipped()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* panel = new BriefReadingPanel(inputs(), {}, &host);
        layout->addWidget(panel);
        layout->addStretch(1);
        host.resize(400, 1500);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* text = child<QTextEdit>(panel, "briefReadingText");
        // Widths from 300 to 1682 in steps of 23, so many unrelated widths are tried. At each one
        // the document height must fit inside the widget.
        for (int width = 300; width <= 1700; width += 23) {
            host.resize(width, 1500);
            QCoreApplication::processEvents();
            const qreal needed = text->document()->size().height();
            // The layout wraps at exactly the viewport's width, which is what fitHeight sets
            // before measuring.
            QCOMPARE(text->document()->textWidth(), qreal(text->viewport()->width()));
            QVERIFY2(
                text->height() >= needed,
                qPrintable(
                    QStringLiteral("%1 wide: %2 of %3 high").arg(width).arg(text->height()).arg(needed)));
        }
    }

    void factsAreListed_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::newRow("usual names") << QString();
        // The same 68-character name as in longNameWrapsInTheReading.
        QTest::newRow("a 68-character name")
            << QStringLiteral("cafelojadeferramentasartesanaisepresentesdecriadoresindepende.com.br");
    }

    // The facts, each in its own text: one with a long name runs onto further lines, so that each keeps
    // within the popover's list, which does not scroll sideways, and none of its lines runs past it.
    void factsAreListed()
    {
        QFETCH(QString, firstName);
        BriefReadingPanel panel(inputs(false, firstName), {});
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(child<QPushButton>(&panel, "briefFactsButton"), Qt::LeftButton);
        QFrame* facts = popover("briefFactsPopover");
        QVERIFY(facts);
        // The facts popover has a fixed size, whatever the facts are.
        QCOMPARE(facts->size(), QSize(370, 350));
        QCOMPARE(facts->findChild<QLabel*>("briefFactsTitle")->text(), "Indicadores da biblioteca");
        const QList<QWidget*> texts = facts->findChildren<QWidget*>("briefFact");
        QVERIFY(!texts.isEmpty());
        // Each fact sits in a container, and that container in the scroll area's viewport, which
        // is the width every fact must keep within.
        const QWidget* list = texts.constFirst()->parentWidget()->parentWidget(); // the scroll's viewport
        // The facts start where the title above them starts, the ring's room kept before them.
        QCOMPARE(texts.constFirst()->mapTo(facts, QPoint()).x(),
                 facts->findChild<QLabel*>("briefFactsTitle")->mapTo(facts, QPoint()).x());
        QStringList shown;
        bool named = false;
        for (QWidget* fact : texts) {
            // The fact's right edge, mapped into the list, must not pass the list's width.
            const int right = fact->mapTo(list, QPoint(fact->width(), 0)).x();
            QVERIFY2(right <= list->width(),
                     qPrintable(QStringLiteral("%1 of %2").arg(right).arg(list->width())));
            for (const PaintedContrast::Mark& line : PaintedContrast::marks(fact)) {
                // Finding the first 12 characters of the long name in some painted line proves
                // that the name is shown. The check stays false for the usual names.
                named = named || (!firstName.isEmpty() && line.what.contains(firstName.left(12)));
                QVERIFY2(line.rect.right() <= fact->width() + 0.5, qPrintable(line.what));
            }
            // Only the facts built as QTextEdit are compared against the source's facts, in order.
            if (const auto* text = qobject_cast<QTextEdit*>(fact))
                shown.append(text->toPlainText());
        }
        QCOMPARE(shown, panel.reading().source().facts);
        // The count line for three domains from one provider.
        QVERIFY(shown.contains("3 domínios · 1 provedor"));
        QCOMPARE(named, !firstName.isEmpty());
        // Escape closes the popover, and the retried check waits until it is hidden.
        QTest::keyClick(facts, Qt::Key_Escape);
        QTRY_VERIFY(!popover("briefFactsPopover"));
    }

    void withoutTheModelTheControlExplains_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("usual font") << 0;
        QTest::newRow("13 pt") << 13;
    }
    // The popover keeps its width and grows to the height its paragraphs take there, at a larger font too.
    void withoutTheModelTheControlExplains()
    {
        QFETCH(int, points);
        std::optional<TextFit::DesktopFont> font;
        // A larger desktop font is set only for the 13 pt row; otherwise the usual font stays.
        if (points)
            font.emplace(points);
        BriefReadingPanel panel(inputs(), {});
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // With no model installed, the source control shows the unavailable state.
        auto* control = child<QPushButton>(&panel, "briefSourceUnavailable");
        QVERIFY(control->isVisible());
        QCOMPARE(control->text(), "Modelo local indisponível");
        QTest::mouseClick(control, Qt::LeftButton);
        QFrame* status = popover("briefAvailabilityPopover");
        QVERIFY(status);
        // The popover keeps a fixed width of 290; only its height grows with the font.
        QCOMPARE(status->width(), 290);
        QCOMPARE(status->findChild<QLabel*>("briefAvailabilityTitle")->text(), "Modelo local");
        QCOMPARE(status->findChild<QLabel*>("briefAvailabilityReason")->text(),
                 "Este computador não oferece um modelo de linguagem local.");
        // No text in the popover is cut, at either font size.
        QCOMPARE(TextFit::cutTexts(status), QStringList());
        // Check again closes the popover and rechecks, which raises the revision to 1.
        QTest::mouseClick(status->findChild<QPushButton*>("briefCheckAgain"), Qt::LeftButton);
        QTRY_VERIFY(!popover("briefAvailabilityPopover"));
        QCOMPARE(panel.reading().revision(), 1);
    }

    void aCheckedSummaryIsLabelled_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("help");
        // A sentence that is not one of the facts yields the cited facts, marked as the model's
        // selection; a sentence that is itself a shown fact counts as written by the model.
        QTest::newRow("facts chosen by the model")
            << false << "Seleção do modelo local"
            << "Indicadores selecionados pelo modelo local deste computador";
        QTest::newRow("written by the model") << true << "Modelo local"
                                              << "Resumo redigido pelo modelo local deste computador";
    }
    void aCheckedSummaryIsLabelled()
    {
        QFETCH(bool, written);
        QFETCH(QString, label);
        QFETCH(QString, help);
        auto model = std::make_shared<ScriptedLanguageModel>();
        LanguageModel::install(model);
        BriefReadingPanel panel(inputs(true), {});
        // A sentence that is one of the facts shown passes every check; one that is none of them gives
        // the cited facts instead.
        const ReadingSource source = panel.reading().source();
        const QString sentence =
            written ? PortfolioSummaryEvidence::relevant(
                          source.facts, PortfolioSummaryEvidence::focus(readingFocusQuestion(source.focus)))
                          .first()
                    : QStringLiteral("Nada disso consta.");
        model->answer(QJsonDocument(QJsonObject{{"observacoes",
                                                 QJsonArray{QJsonObject{{"id", "F1"}, {"frase", sentence}}}}})
                          .toJson(QJsonDocument::Compact));
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(child<QLabel>(&panel, "briefHeading")->text(), "Resumo de exemplo");
        auto* test = child<QPushButton>(&panel, "briefPreviewTest");
        QVERIFY(test->isVisible());
        QCOMPARE(test->text(), "Testar modelo local");
        // The preview asks nothing until this test button is pressed.
        QTest::mouseClick(test, Qt::LeftButton);
        QVERIFY(child<QWidget>(&panel, "briefSourceBusy")->isVisible());
        // A 0 ms restart skips the pause, so the request goes out at once.
        panel.reading().pauseTimer()->start(0);
        auto* shown = child<QLabel>(&panel, "briefSourceModelText");
        QTRY_VERIFY(shown->isVisible());
        // The extract flag is the opposite of written, and it chooses the label and the tooltip
        // checked next.
        QCOMPARE(panel.reading().generated()->isExtract, !written);
        QCOMPARE(shown->text(), label);
        QCOMPARE(child<QWidget>(&panel, "briefSourceModel")->toolTip(), help);
        QCOMPARE(child<QWidget>(&panel, "briefReadingText")->accessibleName(),
                 "Resumo. " + panel.reading().generated()->text);
    }

    void aFailureOffersARetry()
    {
        auto model = std::make_shared<ScriptedLanguageModel>();
        LanguageModel::install(model);
        // A concurrent-request failure shows the same busy sentence that the reading test expects
        // for rate limiting.
        model->fail(ModelFailure::concurrentRequests);
        BriefReadingPanel panel(inputs(), {});
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.reading().pauseTimer()->start(0);
        auto* issue = child<QLabel>(&panel, "briefIssue");
        QTRY_VERIFY(issue->isVisible());
        QCOMPARE(issue->text(), "O modelo local está ocupado. Aguarde um momento e tente novamente.");
        // Retry hides the issue at once and shows the busy control while the new load waits.
        QTest::mouseClick(child<QPushButton>(&panel, "briefRetry"), Qt::LeftButton);
        QVERIFY(!issue->isVisible());
        QVERIFY(child<QWidget>(&panel, "briefSourceBusy")->isVisible());
    }

    void theExampleOpensOnce()
    {
        // The application needs a library folder of its own for this test.
        const TempLibraryFolder folder;
        KestrivaneApp app(folder.libraryPath());
        // The panel's callback asks the application to show its example window.
        BriefReadingPanel panel(inputs(true), [&app] { app.showExample(); });
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* example = child<QPushButton>(&panel, "briefExampleButton");
        QVERIFY(example->isVisible());
        QCOMPARE(example->text(), "Explorar exemplo");
        QTest::mouseClick(example, Qt::LeftButton);
        // A second click must not open a second window.
        QTest::mouseClick(example, Qt::LeftButton);
        QVERIFY(app.exampleWindow());
        int examples = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            examples += w->objectName() == u"example" ? 1 : 0;
        QCOMPARE(examples, 1);
    }

    void accentFollowsTheAppearance()
    {
        BriefReadingPanel panel(inputs(), {});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Pins the light and dark accent values that the stylesheet is expected to contain.
        QCOMPARE(AppArtwork::accent(false).name(), "#216347");
        QCOMPARE(AppArtwork::accent(true).name(), "#91d9b0");
        auto* facts = child<QPushButton>(&panel, "briefFactsButton");
        // In the light palette the facts button's stylesheet uses the light accent.
        QVERIFY(facts->styleSheet().contains("#216347"));
        QPalette dark = panel.palette();
        dark.setColor(QPalette::Window, QColor(0x26, 0x27, 0x2a));
        dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
        // A dark window with light text on the panel switches the stylesheet to the dark accent
        // and drops the light one.
        panel.setPalette(dark);
        QVERIFY(facts->styleSheet().contains("#91d9b0"));
        QVERIFY(!facts->styleSheet().contains("#216347"));
    }

    // The desktop switching between light and dark while the panel is shown: every text follows.
    void textsFollowALiveSwitch()
    {
        // The application palette is global, so it is saved here and set back at the end.
        const QPalette before = QApplication::palette();
        // Inside a page, as the overview shows it.
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* panel = new BriefReadingPanel(inputs(true), {}, &page);
        layout->addWidget(panel);
        page.resize(900, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QPalette dark = before;
        // Both the active and the inactive groups are set, so the colours hold whether or not the
        // window has focus.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            dark.setColor(group, QPalette::Window, QColor(0x26, 0x27, 0x2a));
            dark.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x20));
            dark.setColor(group, QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
            dark.setColor(group, QPalette::Text, QColor(0xe8, 0xe8, 0xea));
            dark.setColor(group, QPalette::ButtonText, QColor(0xe8, 0xe8, 0xea));
            dark.setColor(group, QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0xa0));
        }
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        const QColor window = page.palette().color(QPalette::Window);
        // A label draws in the window's text colour, the selectable reading in the text colour.
        QVERIFY(
            AppArtwork::contrast(child<QLabel>(panel, "briefHeading")->palette().color(QPalette::WindowText),
                                 window) >= 4.5);
        QVERIFY(
            AppArtwork::contrast(child<QTextEdit>(panel, "briefReadingText")->palette().color(QPalette::Text),
                                 window) >= 4.5);
        // Restores the application palette for the tests that follow.
        QApplication::setPalette(before);
    }

    void narrowFooterStacks()
    {
        BriefReadingPanel panel(inputs(true), {});
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* facts = child<QPushButton>(&panel, "briefFactsButton");
        auto* example = child<QPushButton>(&panel, "briefExampleButton");
        const auto middle = [](QWidget* w) {
            // The vertical centre of a widget, to compare whether two buttons share a row.
            return w->geometry().center().y();
        };
        // When the panel is wide, the example button sits on the facts button's row within 2
        // pixels, and to its right.
        QTRY_VERIFY(qAbs(middle(example) - middle(facts)) <= 2);
        QVERIFY(example->x() > facts->x() + facts->width());
        // It ends where the heading's row above it ends, its ring's room whole inside the panel.
        const QWidget* heading = child<QLabel>(&panel, "briefHeading")->parentWidget();
        // The example button ends exactly at the right edge of the heading's row.
        QCOMPARE(shownEnd(example, &panel), heading->mapTo(&panel, QPoint(heading->width(), 0)).x());
        // No part of the example button, including its focus ring's room, lies outside the panel.
        QCOMPARE(TextFit::detail::outside(example), QString());
        // At 260 pixels the footer stacks: the example button moves below the facts button and
        // starts at the left of the footer's contents.
        panel.resize(260, 500);
        QTRY_VERIFY(example->y() >= facts->y() + facts->height());
        QCOMPARE(example->x(), facts->parentWidget()->contentsRect().x());
    }
};

// Widgets are shown here, so a full QApplication is needed.
QTEST_MAIN(BriefReadingPanelTest)
#include "tst_briefreadingpanel.moc"
