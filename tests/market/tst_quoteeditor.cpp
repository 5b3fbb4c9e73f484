// The quote editor: reading a pasted offer link into the draft (delay, scheme rules, fills and their
// hints, asking before replacing, failures, late results) with a scripted reader and a short delay; and
// the sheet itself: focus, errors, saving with undo, a read-only library.

#include "EntryTestSupport.h"
#include "FinanceTestSupport.h"
#include "MarketTestSupport.h"
#include "TextFit.h"
#include "entry/MessageLineWidget.h"
#include "market/QuoteEditor.h"
#include "market/QuoteEditorModel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using MarketTest::offer;

namespace {

const Instant now = at("America/Sao_Paulo", 2026, 12, 2, 15, 30);
const IntelligenceAvailability noModel = IntelligenceAvailability::unavailable(
    QStringLiteral("O modelo deste computador ainda não oferece suporte a português."));

// A reader that holds every read until the test answers it, and counts the reads dropped unanswered.
class ScriptedPages {
public:
    struct Read {
        QString link;
        QString tld;
        std::function<void(const QuoteEditorModel::PageReadResult&)> done;
    };
    QList<Read> reads;
    int dropped = 0;

    QuoteEditorModel::ReadPage reader()
    {
        return [this](const QString& link, const QString& tld,
                      std::function<void(const QuoteEditorModel::PageReadResult&)> done) {
            reads.append({link, tld, std::move(done)});
            return std::shared_ptr<void>(nullptr, [this](void*) { ++dropped; });
        };
    }

    void answer(const QuoteEditorModel::PageReadResult& result, qsizetype index = -1)
    {
        reads.at(index < 0 ? reads.size() - 1 : index).done(result);
    }
};

} // namespace

class QuoteEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The reading.
    void typingWaitsAndRestarts();
    void whatTypingReads_data();
    void whatTypingReads();
    void plainHttpFailsOnRequest();
    void defaultReaderRefusesBeforeAnyRequest();
    void emptyingTheLinkStops();
    void freshDraftFills_data();
    void freshDraftFills();
    void providerOnlyPageNeedsAFreshDraft();
    void typedValuesAskBeforeReplacing();
    void sameRenewalAlwaysAsks();
    void failedReadEndsTheRead();
    void lateResultForAnOldLinkIsDropped();
    void excerptsAndPreview();
    void idleHints();

    // The sheet.
    void opensOnTheLinkField();
    void sheetNamesTheLocalModel_data();
    void sheetNamesTheLocalModel();
    void draftErrorFocusesTheField();
    void savesWithUndoAndCloses();
    void readOnlyLibraryKeepsTheSheet();
    void saveDisabledOnlyWhileReading();
    void closingCancelsTheReading();
    void typingInsideTheLinkKeepsTheCursor();
    void providerCompletionsFollowEachEdit_data();
    void providerCompletionsFollowEachEdit();
    void providerCompletionsFollowAReading();
    void aReadProviderShowsItsStart();

private:
    std::unique_ptr<QuoteEditorModel> model(IntelligenceAvailability availability = noModel);

    std::unique_ptr<MarketTestFixture> m_fixture;
    ScriptedPages m_pages;
};

void QuoteEditorTest::init()
{
    m_fixture = std::make_unique<MarketTestFixture>(now);
    m_pages = ScriptedPages();
}

void QuoteEditorTest::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<QuoteEditorModel> QuoteEditorTest::model(IntelligenceAvailability availability)
{
    auto m = std::make_unique<QuoteEditorModel>(m_fixture->store, QStringLiteral("com"), m_pages.reader(),
                                                availability);
    m->setReadDelay(30);
    return m;
}

void QuoteEditorTest::typingWaitsAndRestarts()
{
    const auto m = model();
    // A delay long enough that a busy machine's late timers do not pass it between two keystrokes.
    m->setReadDelay(300);
    m->editSource(QStringLiteral("https://loja.example/p"));
    QVERIFY(m->isWaitingToRead());
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::idle);
    QVERIFY(m->canReadLink());
    QVERIFY(m->canSave());
    QTest::qWait(180);
    // Each keystroke restarts the delay.
    m->editSource(QStringLiteral("https://loja.example/pr"));
    QTest::qWait(180);
    QVERIFY(m_pages.reads.isEmpty());
    QTRY_COMPARE(m_pages.reads.size(), 1);
    QCOMPARE(m_pages.reads.first().link, QStringLiteral("https://loja.example/pr"));
    QCOMPARE(m_pages.reads.first().tld, QStringLiteral("com"));
    QVERIFY(m->isReading());
    QVERIFY(!m->canSave());

    // "Ler link" during the delay reads at once.
    m->editSource(QStringLiteral("https://loja.example/outra"));
    QVERIFY(!m->isReading());
    QCOMPARE(m_pages.dropped, 1);
    m->readLink(false);
    QCOMPARE(m_pages.reads.size(), 2);
    QVERIFY(m->isReading());
    QTest::qWait(400);
    QCOMPARE(m_pages.reads.size(), 2);
}

void QuoteEditorTest::whatTypingReads_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("reads");
    QTest::newRow("https") << "https://loja.example/precos" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://loja.example/" << true;
    QTest::newRow("no scheme, host with a dot") << "loja.example/precos" << true;
    QTest::newRow("no scheme, no dot") << "loja" << false;
    QTest::newRow("plain http") << "http://loja.example/" << false;
    QTest::newRow("blank inside") << "https://loja.example/a b" << false;
    QTest::newRow("credentials") << "https://eu:senha@loja.example/" << false;
    QTest::newRow("IDN") << "https://loja.exemplo.br/preços" << true;
    QTest::newRow("100 KB") << QStringLiteral("https://loja.example/") + QString(100'000, u'a') << true;
}

void QuoteEditorTest::whatTypingReads()
{
    QFETCH(QString, link);
    QFETCH(bool, reads);
    const auto m = model();
    m->editSource(link);
    QCOMPARE(m->isWaitingToRead(), reads);
    if (!reads) {
        QTest::qWait(60);
        QVERIFY(m_pages.reads.isEmpty());
        return;
    }
    // The delay's timer may be late on a busy machine: wait for the read rather than a fixed time.
    QTRY_COMPARE(m_pages.reads.size(), 1);
    QCOMPARE(m_pages.reads.first().link, link);
}

void QuoteEditorTest::plainHttpFailsOnRequest()
{
    const auto m = model();
    m->editSource(QStringLiteral("http://loja.example/"));
    QVERIFY(m->canReadLink());
    m->readLink(false);
    // The reader refuses it with its own sentence, shown as it comes.
    m_pages.answer(QStringLiteral("Cole um link HTTPS da página da oferta."));
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::failed);
    QCOMPARE(m->readFeedback().text, QStringLiteral("Cole um link HTTPS da página da oferta."));
}

void QuoteEditorTest::defaultReaderRefusesBeforeAnyRequest()
{
    QuoteEditorModel m(m_fixture->store, QStringLiteral("com"), QuoteEditorModel::offerPageReader(), noModel);
    m.editSource(QStringLiteral("http://loja.example/precos"));
    m.readLink(false);
    QTRY_COMPARE(m.readState().kind, QuoteEditorModel::ReadState::failed);
    QCOMPARE(m.readState().message, QStringLiteral("Cole um link HTTPS da página da oferta."));

    QuoteEditorModel bad(m_fixture->store, QStringLiteral("com/"), QuoteEditorModel::offerPageReader(),
                         noModel);
    bad.editSource(QStringLiteral("https://loja.example/precos"));
    bad.readLink(false);
    QTRY_COMPARE(bad.readState().kind, QuoteEditorModel::ReadState::failed);
    QCOMPARE(bad.readState().message, QStringLiteral("Selecione uma extensão válida."));
}

void QuoteEditorTest::emptyingTheLinkStops()
{
    const auto m = model();
    m->editSource(QStringLiteral("https://loja.example/"));
    m->readLink(false);
    QVERIFY(m->isReading());
    m->editSource(QString());
    QVERIFY(!m->isReading());
    QVERIFY(!m->isWaitingToRead());
    QCOMPARE(m_pages.dropped, 1);
    QVERIFY(!m->canReadLink());
    QCOMPARE(m->readFeedback().kind, QuoteEditorModel::ReadFeedback::hint);
    m->readLink(false);
    QCOMPARE(m_pages.reads.size(), 1);
    // Blanks alone are no link either.
    m->editSource(QStringLiteral("  \n"));
    QVERIFY(!m->canReadLink());
}

Q_DECLARE_METATYPE(MarketExtractedOffer)

void QuoteEditorTest::freshDraftFills_data()
{
    QTest::addColumn<MarketExtractedOffer>("read");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("renewal");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("hint");
    QTest::newRow("first year only") << offer("Porkbun", "USD", "10.5", nullptr) << "Porkbun"
                                     << "10,5"
                                     << ""
                                     << "USD"
                                     << "Confira o registro e informe a renovação antes de salvar.";
    QTest::newRow("renewal only") << offer("Porkbun", "USD", nullptr, "12") << "Porkbun"
                                  << ""
                                  << "12"
                                  << "USD"
                                  << "Confira a renovação e informe o preço de registro antes de salvar.";
    QTest::newRow("both") << offer("Porkbun", "USD", "10", "12") << "Porkbun"
                          << "10"
                          << "12"
                          << "USD"
                          << "Revise o provedor, os valores e a moeda antes de salvar.";
    QTest::newRow("provider only") << offer("Loja", nullptr, nullptr, nullptr) << "Loja"
                                   << ""
                                   << ""
                                   << "BRL"
                                   << "Confira a moeda e informe os preços anunciados antes de salvar.";
    QTest::newRow("provider and currency") << offer("Loja", "EUR", nullptr, nullptr) << "Loja"
                                           << ""
                                           << ""
                                           << "EUR"
                                           << "Informe os preços de registro e renovação antes de salvar.";
}

void QuoteEditorTest::freshDraftFills()
{
    QFETCH(MarketExtractedOffer, read);
    QFETCH(QString, provider);
    QFETCH(QString, registration);
    QFETCH(QString, renewal);
    QFETCH(QString, currency);
    QFETCH(QString, hint);
    const auto m = model();
    m->editSource(QStringLiteral("https://loja.example/"));
    m->readLink(false);
    m_pages.answer(read);
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::found);
    QVERIFY(!m->readState().needsReplacement);
    QCOMPARE(m->draft().provider, provider);
    QCOMPARE(m->draft().registration, registration);
    QCOMPARE(m->draft().renewal, renewal);
    QCOMPARE(m->draft().currency, currency);
    const QuoteEditorModel::ReadFeedback feedback = m->readFeedback();
    QCOMPARE(feedback.note, hint);
    QCOMPARE(feedback.label, QStringLiteral("Leitura direta da página"));
    QCOMPARE(feedback.symbol, QStringLiteral("doc.text.magnifyingglass"));
    QVERIFY(!feedback.offersReplacement);
    QVERIFY(m->canSave());
}

void QuoteEditorTest::providerOnlyPageNeedsAFreshDraft()
{
    const auto m = model();
    m->setProvider(QStringLiteral("Minha loja"));
    m->editSource(QStringLiteral("https://loja.example/"));
    m->readLink(false);
    m_pages.answer(offer("Loja", nullptr, nullptr, nullptr));
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::failed);
    QCOMPARE(m->readFeedback().text,
             QStringLiteral("A página não mostrou uma tarifa confirmada para .com. Confira "
                            "os valores no provedor e preencha os campos."));
    QCOMPARE(m->draft().provider, QStringLiteral("Minha loja"));
}

void QuoteEditorTest::typedValuesAskBeforeReplacing()
{
    const auto m = model(IntelligenceAvailability::available());
    m->setRegistration(QStringLiteral("39,90"));
    m->editSource(QStringLiteral("https://loja.example/"));
    m->readLink(false);
    MarketExtractedOffer read = offer("Porkbun", "USD", "10", "12", true);
    m_pages.answer(read);
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::found);
    QVERIFY(m->readState().needsReplacement);
    QCOMPARE(m->draft().registration, QStringLiteral("39,90"));
    QuoteEditorModel::ReadFeedback feedback = m->readFeedback();
    QCOMPARE(feedback.label, QStringLiteral("Leitura com o modelo local"));
    QCOMPARE(feedback.symbol, QStringLiteral("sparkles"));
    QCOMPARE(feedback.note,
             QStringLiteral("Os campos contêm edições suas. Confira a oferta antes de substituí-los."));
    QCOMPARE(feedback.preview,
             QStringLiteral("Porkbun · Registro US$\u00a010,00 · Renovação US$\u00a012,00"));
    QVERIFY(feedback.offersReplacement);

    m->replaceWithOffer();
    QVERIFY(!m->readState().needsReplacement);
    QCOMPARE(m->draft().registration, QStringLiteral("10"));
    QCOMPARE(m->draft().currency, QStringLiteral("USD"));
    QVERIFY(m->draft().imported->usedAI);

    // Typing into a price while the page is read makes a usable result ask.
    const auto other = model();
    other->editSource(QStringLiteral("https://loja.example/"));
    other->readLink(false);
    other->setRenewal(QStringLiteral("5"));
    m_pages.answer(offer("Porkbun", "USD", "10", "12"));
    QVERIFY(other->readState().needsReplacement);
    QCOMPARE(other->draft().renewal, QStringLiteral("5"));
    QVERIFY(other->draft().registration.isEmpty());
}

void QuoteEditorTest::sameRenewalAlwaysAsks()
{
    const auto m = model();
    m->setSameRenewal(true);
    m->editSource(QStringLiteral("https://loja.example/"));
    m->readLink(false);
    m_pages.answer(offer("Porkbun", "USD", "10", "12"));
    QVERIFY(m->readState().needsReplacement);
    QVERIFY(m->draft().registration.isEmpty());
    m->replaceWithOffer();
    QVERIFY(!m->draft().sameRenewal);
    QCOMPARE(m->draft().renewal, QStringLiteral("12"));
}

void QuoteEditorTest::failedReadEndsTheRead()
{
    const auto m = model();
    m->setProvider(QStringLiteral("Loja"));
    m->editSource(QStringLiteral("https://loja.example/"));
    m->readLink(false);
    m_pages.answer(QStringLiteral("A página demorou demais para responder."));
    // The reading is over: not found, nothing applied, the button reads again.
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::failed);
    QCOMPARE(m->readState().message, QStringLiteral("A página demorou demais para responder."));
    QVERIFY(!m->readState().offer);
    QCOMPARE(m->draft().provider, QStringLiteral("Loja"));
    QVERIFY(!m->draft().imported);
    QVERIFY(!m->isReading());
    QVERIFY(m->canSave());
    QCOMPARE(m->readFeedback().kind, QuoteEditorModel::ReadFeedback::failed);
    // A second answer of the same read changes nothing.
    m_pages.answer(offer("Porkbun", "USD", "10", "12"));
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::failed);
    QCOMPARE(m->draft().provider, QStringLiteral("Loja"));
}

void QuoteEditorTest::lateResultForAnOldLinkIsDropped()
{
    const auto m = model();
    m->editSource(QStringLiteral("https://a.example/"));
    m->readLink(false);
    m->editSource(QStringLiteral("https://b.example/"));
    m->readLink(false);
    QCOMPARE(m_pages.reads.size(), 2);
    m_pages.answer(offer("Velha", "USD", "1", "1"), 0);
    QVERIFY(m->isReading());
    QVERIFY(m->draft().provider.isEmpty());
    m_pages.answer(offer("Nova", "USD", "2", "2"), 1);
    QCOMPARE(m->draft().provider, QStringLiteral("Nova"));

    // "Interromper" drops the read too.
    m->readLink(false);
    m->stopRead();
    QCOMPARE(m->readState().kind, QuoteEditorModel::ReadState::idle);
    m_pages.answer(offer("Tarde", "USD", "3", "3"));
    QCOMPARE(m->draft().provider, QStringLiteral("Nova"));
}

void QuoteEditorTest::excerptsAndPreview()
{
    const auto m = model();
    m->editSource(QStringLiteral("https://loja.example/"));
    m->readLink(false);
    MarketExtractedOffer read = offer("Loja", "BRL", "40", "40");
    read.registrationEvidence = QStringLiteral("Registro e renovação: R$ 40,00 por ano");
    read.renewalEvidence = read.registrationEvidence;
    m_pages.answer(read);
    QCOMPARE(m->readFeedback().excerpts, QStringList{*read.registrationEvidence});
    m->setShowsEvidence(true);
    // Editing the link closes the excerpts.
    m->editSource(QStringLiteral("https://loja.example/2"));
    QVERIFY(!m->showsEvidence());

    MarketExtractedOffer two = offer("Loja", "BRL", "40", "50");
    two.registrationEvidence = QStringLiteral("b registro");
    two.renewalEvidence = QStringLiteral("a renovação");
    m->readLink(false);
    m_pages.answer(two);
    QCOMPARE(m->readFeedback().excerpts, (QStringList{"a renovação", "b registro"}));

    QCOMPARE(QuoteEditorModel::preview(offer("Loja", nullptr, "1", "2")), QStringLiteral("Loja"));
    QCOMPARE(QuoteEditorModel::preview(offer(nullptr, "EUR", nullptr, "2")),
             QStringLiteral("Renovação €\u00a02,00"));
    QCOMPARE(QuoteEditorModel::preview(offer(nullptr, nullptr, nullptr, nullptr)), QString());
}

void QuoteEditorTest::idleHints()
{
    QCOMPARE(
        model()->readFeedback().text,
        QStringLiteral("O leitor buscará preços explícitos na página. O modelo deste computador ainda não "
                       "oferece suporte a português."));
    QCOMPARE(model(IntelligenceAvailability::available())->readFeedback().text,
             QStringLiteral("Cole o link para preencher os campos. A leitura pode usar o modelo local deste "
                            "computador."));
}

void QuoteEditorTest::opensOnTheLinkField()
{
    QWidget window;
    window.show();
    auto* editor =
        new QuoteEditor(m_fixture->store, QStringLiteral("com.br"), &window, m_pages.reader(), {}, noModel);
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QCOMPARE(editor->size(), QSize(480, 535));
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(editor, "link"));
    QCOMPARE(child<QLabel>(editor, "editorSubtitle")->text(),
             QStringLiteral("Ao comparar domínios .com.br, você verá esta oferta."));
    QVERIFY(!child<QPushButton>(editor, "readLink")->isEnabled());
    QCOMPARE(child<QComboBox>(editor, "currency")->currentText(), QStringLiteral("R$ (BRL)"));
    QVERIFY(child<QLabel>(editor, "readHint")->isVisible());
    delete editor;
}

void QuoteEditorTest::sheetNamesTheLocalModel_data()
{
    QTest::addColumn<bool>("withModel");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("label");
    QTest::newRow("model")
        << true
        << "Cole o link para preencher os campos. A leitura pode usar o modelo local deste computador."
        << "Leitura com o modelo local";
    QTest::newRow("no model") << false
                              << "O leitor buscará preços explícitos na página. O modelo deste computador "
                                 "ainda não oferece suporte a português."
                              << "Leitura direta da página";
}

void QuoteEditorTest::sheetNamesTheLocalModel()
{
    QFETCH(bool, withModel);
    QFETCH(QString, hint);
    QFETCH(QString, label);
    QuoteEditor editor(m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(), {},
                       withModel ? IntelligenceAvailability::available() : noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QVERIFY(child<QLabel>(&editor, "readHint")->isVisible());
    QCOMPARE(child<QLabel>(&editor, "readHint")->text(), hint);
    child<QLineEdit>(&editor, "link")->setText(QStringLiteral("https://loja.example/"));
    child<QPushButton>(&editor, "readLink")->click();
    m_pages.answer(offer("Porkbun", "USD", "10", "12", withModel));
    QVERIFY(child<QLabel>(&editor, "readLabel")->isVisible());
    QCOMPARE(child<QLabel>(&editor, "readLabel")->text(), label);
}

void QuoteEditorTest::draftErrorFocusesTheField()
{
    QuoteEditor editor(m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(), {}, noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* save = child<QPushButton>(&editor, "save");
    child<QLineEdit>(&editor, "provider")->setText(QStringLiteral("   "));
    save->click();
    QCOMPARE(editor.focusWidget(), child<QLineEdit>(&editor, "provider"));
    auto* error = child<MessageLineWidget>(&editor, "editorError");
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Informe o nome do provedor."));

    QTest::keyClicks(child<QLineEdit>(&editor, "provider"), QStringLiteral("Loja"));
    QTest::keyClicks(child<QLineEdit>(&editor, "registration"), QStringLiteral("39,9O"));
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(editor.focusWidget(), child<QLineEdit>(&editor, "registration"));
    QCOMPARE(error->text(), QStringLiteral("Informe o preço do primeiro ano, por exemplo 39,90."));

    child<QLineEdit>(&editor, "registration")->setText(QStringLiteral("39,90"));
    child<QCheckBox>(&editor, "sameRenewal")->click();
    QVERIFY(child<QLineEdit>(&editor, "renewal")->isHidden());
    child<QLineEdit>(&editor, "link")->setText(QStringLiteral("loja"));
    save->click();
    QCOMPARE(editor.focusWidget(), child<QLineEdit>(&editor, "link"));
    QCOMPARE(error->text(), QStringLiteral("Informe um endereço válido para a página da oferta."));
    QVERIFY(editor.isVisible());
    QVERIFY(m_fixture->store.data().quotes.isEmpty());
}

void QuoteEditorTest::savesWithUndoAndCloses()
{
    int saved = 0;
    QuoteEditor editor(
        m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(),
        [&] {
            // Runs before the sheet closes.
            QVERIFY(editor.isVisible());
            ++saved;
        },
        noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    child<QLineEdit>(&editor, "provider")->setText(QStringLiteral(" Loja "));
    child<QLineEdit>(&editor, "registration")->setText(QStringLiteral("1.234,5"));
    child<QLineEdit>(&editor, "renewal")->setText(QStringLiteral("59,9"));
    auto* currency = child<QComboBox>(&editor, "currency");
    currency->setCurrentIndex(currency->findData(QStringLiteral("EUR")));
    emit currency->activated(currency->currentIndex());
    child<QLineEdit>(&editor, "link")->setText(QStringLiteral("http://loja.example/precos"));
    // Return alone saves nothing, so no button is drawn as the sheet's default that it would press.
    QTest::keyClick(child<QLineEdit>(&editor, "renewal"), Qt::Key_Return);
    QCOMPARE(saved, 0);
    for (const QPushButton* button : editor.findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault(), qPrintable(button->text()));
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(saved, 1);
    QVERIFY(!editor.isVisible());
    const QList<PriceQuote> quotes = m_fixture->store.data().quotes;
    QCOMPARE(quotes.size(), 1);
    QCOMPARE(quotes.first().provider, QStringLiteral("Loja"));
    QCOMPARE(quotes.first().currency, QStringLiteral("EUR"));
    QCOMPARE(quotes.first().registration, *Decimal::parse(QStringLiteral("1234.5")));
    QCOMPARE(quotes.first().renewal, *Decimal::parse(QStringLiteral("59.9")));
    QCOMPARE(quotes.first().sourceURL->text, QStringLiteral("http://loja.example/precos"));
    QCOMPARE(quotes.first().observedAt, now);
    QCOMPARE(m_fixture->store.undoLabel(), std::optional<QString>("atualização de preços"));
    QVERIFY(!m_fixture->store.data().priceCatalogChecks.value_or(PriceCatalogChecks{}).contains("Porkbun"));
    m_fixture->store.undo();
    QVERIFY(m_fixture->store.data().quotes.isEmpty());
}

void QuoteEditorTest::readOnlyLibraryKeepsTheSheet()
{
    const auto broken = m_fixture->readOnlyStore();
    int saved = 0;
    QuoteEditor editor(
        *broken, QStringLiteral("com"), nullptr, m_pages.reader(), [&] { ++saved; }, noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    child<QLineEdit>(&editor, "provider")->setText(QStringLiteral("Loja"));
    child<QLineEdit>(&editor, "registration")->setText(QStringLiteral("10"));
    child<QLineEdit>(&editor, "renewal")->setText(QStringLiteral("12"));
    QWidget* focused = QApplication::focusWidget();
    child<QPushButton>(&editor, "save")->click();
    QVERIFY(editor.isVisible());
    QCOMPARE(saved, 0);
    QCOMPARE(child<MessageLineWidget>(&editor, "editorError")->text(),
             broken->loadIssue().value_or(QString()));
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(editor.model()->draft().registration, QStringLiteral("10"));
}

void QuoteEditorTest::saveDisabledOnlyWhileReading()
{
    QuoteEditor editor(m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(), {}, noModel);
    editor.model()->setReadDelay(30);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* save = child<QPushButton>(&editor, "save");
    auto* read = child<QPushButton>(&editor, "readLink");
    QTest::keyClicks(child<QLineEdit>(&editor, "link"), QStringLiteral("loja.example"));
    QVERIFY(save->isEnabled());
    QCOMPARE(read->text(), QStringLiteral("Ler link"));
    QVERIFY(read->isEnabled());
    QTRY_VERIFY(!save->isEnabled());
    QCOMPARE(read->text(), QStringLiteral("Interromper"));
    QCOMPARE(read->toolTip(), QStringLiteral("Interromper a leitura da página"));
    QVERIFY(child<QWidget>(&editor, "readProgress")->isVisible());
    read->click();
    QVERIFY(save->isEnabled());
    QCOMPARE(read->text(), QStringLiteral("Ler link"));

    // Return in the link field reads at once.
    QTest::keyClick(child<QLineEdit>(&editor, "link"), Qt::Key_Return);
    QVERIFY(!save->isEnabled());
    MarketExtractedOffer page = offer("Porkbun", "USD", "10", nullptr);
    page.registrationEvidence = QStringLiteral("Registro: US$ 10,00");
    m_pages.answer(page);
    QVERIFY(save->isEnabled());
    QCOMPARE(child<QLineEdit>(&editor, "provider")->text(), QStringLiteral("Porkbun"));
    QCOMPARE(child<QComboBox>(&editor, "currency")->currentText(), QStringLiteral("USD"));
    QCOMPARE(child<QLabel>(&editor, "readNote")->text(),
             QStringLiteral("Confira o registro e informe a renovação antes de salvar."));
    auto* toggle = child<QToolButton>(&editor, "evidenceToggle");
    QVERIFY(toggle->isVisible());
    QVERIFY(child<QWidget>(&editor, "evidence")->isHidden());
    toggle->click();
    QVERIFY(child<QWidget>(&editor, "evidence")->isVisible());
    QCOMPARE(child<QLabel>(&editor, "excerpt")->text(), QStringLiteral("Registro: US$ 10,00"));
}

void QuoteEditorTest::closingCancelsTheReading()
{
    auto* editor =
        new QuoteEditor(m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(), {}, noModel);
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    child<QLineEdit>(editor, "link")->setText(QStringLiteral("https://loja.example/"));
    child<QPushButton>(editor, "readLink")->click();
    QCOMPARE(m_pages.reads.size(), 1);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(m_pages.dropped, 1);
    delete editor;
    m_pages.answer(offer("Porkbun", "USD", "10", "12"));
    QVERIFY(m_fixture->store.data().quotes.isEmpty());
}

void QuoteEditorTest::typingInsideTheLinkKeepsTheCursor()
{
    QuoteEditor editor(m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(), {}, noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* link = child<QLineEdit>(&editor, "link");
    QTest::keyClicks(link, QStringLiteral("https://loja.example/"));
    link->setCursorPosition(8);
    QTest::keyClicks(link, QStringLiteral("www."));
    QCOMPARE(link->text(), QStringLiteral("https://www.loja.example/"));
    QCOMPARE(link->cursorPosition(), 12);
    QCOMPARE(editor.model()->draft().source, link->text());
}

namespace {

QStringList completionList(QLineEdit* provider)
{
    QStringList shown;
    const QAbstractItemModel* names = provider->completer()->model();
    for (int row = 0; row < names->rowCount(); ++row)
        shown.append(names->index(row, 0).data().toString());
    return shown;
}

} // namespace

void QuoteEditorTest::providerCompletionsFollowEachEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QStringList>("expected");

    const QStringList withO{"Amazon Route 53", "Google Cloud Domains", "OVHcloud", "Porkbun", "Registro.br"};
    QTest::newRow("one letter") << "o"
                                << "" << 0 << withO;
    QTest::newRow("part of a name") << "route"
                                    << "" << 0 << QStringList{"Amazon Route 53"};
    QTest::newRow("a whole name") << "Amazon Route 53"
                                  << "" << 0 << QStringList();
    QTest::newRow("pasted") << ""
                            << "route" << 0 << QStringList{"Amazon Route 53"};
    QTest::newRow("pasted to a whole name") << "Amazon Route 5"
                                            << "3" << 0 << QStringList();
    QTest::newRow("pasted whole name") << ""
                                       << "Porkbun" << 0 << QStringList();
    QTest::newRow("one letter deleted") << "Amazon Route 53"
                                        << "" << 1 << QStringList{"Amazon Route 53"};
    QTest::newRow("all deleted") << "route"
                                 << "" << 5 << QStringList();
}

void QuoteEditorTest::providerCompletionsFollowEachEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(int, backspaces);
    QFETCH(QStringList, expected);

    QuoteEditor editor(m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(), {}, noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* provider = child<QLineEdit>(&editor, "provider");
    provider->setFocus();
    QTest::keyClicks(provider, typed);
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(provider, Qt::Key_V, Qt::ControlModifier);
    }
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(provider, Qt::Key_Backspace);

    QCOMPARE(editor.model()->draft().provider, provider->text());
    QCOMPARE(completionList(provider), expected);
    QCOMPARE(provider->completer()->popup()->isVisible(), !expected.isEmpty());
}

void QuoteEditorTest::providerCompletionsFollowAReading()
{
    QuoteEditor editor(m_fixture->store, QStringLiteral("com"), nullptr, m_pages.reader(), {}, noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* provider = child<QLineEdit>(&editor, "provider");
    child<QLineEdit>(&editor, "link")->setText(QStringLiteral("https://loja.example/"));
    child<QPushButton>(&editor, "readLink")->click();
    m_pages.answer(offer("Route", "USD", "10", "12"));
    QCOMPARE(provider->text(), QStringLiteral("Route"));
    QCOMPARE(completionList(provider), QStringList{"Amazon Route 53"});
    // Filled while the person is elsewhere: the list waits for an edit of the field.
    QVERIFY(!provider->completer()->popup()->isVisible());

    provider->setFocus();
    provider->end(false);
    QTest::keyClicks(provider, QStringLiteral(" 53"));
    QCOMPARE(completionList(provider), QStringList{"Amazon Route 53"});
    QVERIFY(provider->completer()->popup()->isVisible());
}

// A long provider the reading found shows its start, while the link the person typed keeps their cursor.
void QuoteEditorTest::aReadProviderShowsItsStart()
{
    // The field spans the sheet: the name outgrows it in a larger desktop font.
    const TextFit::DesktopFont font(12);
    QuoteEditor editor(m_fixture->store, QStringLiteral("com.br"), nullptr, m_pages.reader(), {}, noModel);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* link = child<QLineEdit>(&editor, "link");
    const QString typed = QStringLiteral("https://painel.provedor-regional.com.br/precos/dominios/com-br");
    link->setFocus();
    QTest::keyClicks(link, typed);
    child<QPushButton>(&editor, "readLink")->click();
    m_pages.answer(offer(TextFit::longProvider.toUtf8().constData(), "BRL", "40", "45"));
    auto* provider = child<QLineEdit>(&editor, "provider");
    QCOMPARE(provider->text(), TextFit::longProvider);
    QCOMPARE(TextFit::hiddenStart(provider), QString());
    QVERIFY(link->hasFocus());
    QCOMPARE(link->cursorPosition(), typed.size());
}

QTEST_MAIN(QuoteEditorTest)
#include "tst_quoteeditor.moc"
