/*
 * A dialog for entering one provider's manual price for an extension, as a view over
 * QuoteEditorModel. Widget signals push each edit into the model. Every `changed` signal from the
 * model calls render, which rewrites all widgets from the model's draft and read state with their
 * signals blocked, so these writes never come back as edits. Only one of four feedback panels
 * (hint, progress, failure, found offer) shows at a time, chosen by the model's read feedback.
 * Every field is filtered so that plain Return never saves, and save moves focus to the field the
 * model reports as invalid.
 */
#include "market/QuoteEditor.h"

#include "brief/LocalPortfolioIntelligence.h"
#include "core/LibraryStore.h"
#include "entry/BusyIndicatorWidget.h"
#include "entry/FormSectionWidget.h"
#include "entry/MessageLineWidget.h"
#include "shell/AppArtwork.h"
#include "shell/FieldText.h"
#include "shell/KeyboardScroll.h"
#include "shell/RingedRow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Labels are plain text and wrap; the object name identifies each one for styling.
QLabel* textLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Each section gets its own widget and inner layout, so its line spacing is separate from the
// 16-pixel spacing between sections.
QVBoxLayout* group(QVBoxLayout* column, QWidget* parent, int spacing)
{
    auto* box = new QWidget(parent);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);
    column->addWidget(box);
    return lines;
}

// The draft already holds the text.
void setText(QLineEdit* edit, const QString& text)
{
    // Blocking the edit's signals stops render's write from reaching editSource or the setters as
    // if the user had typed it.
    const QSignalBlocker block(edit);
    FieldText::fill(edit, text);
}

} // namespace

// An empty `readPage` falls back to offerPageReader, and a missing `availability` is asked of
// LocalPortfolioIntelligence once, here. The model is parented to the dialog, so both are
// destroyed together.
QuoteEditor::QuoteEditor(LibraryStore& store, const QString& tld, QWidget* parent,
                         QuoteEditorModel::ReadPage readPage, std::function<void()> didSave,
                         std::optional<IntelligenceAvailability> availability)
    : SheetDialog(parent),
      m_model(new QuoteEditorModel(
          store, tld, readPage ? std::move(readPage) : QuoteEditorModel::offerPageReader(),
          availability ? *availability : LocalPortfolioIntelligence::availability(), this)),
      m_didSave(std::move(didSave))
{
    setObjectName(QStringLiteral("quoteEditor"));
    setWindowTitle(QStringLiteral("Adicionar preço manual"));
    setUsualSize(sheetSize);
    // One shared 12-point font for the secondary texts: hint, progress, failure, found panel and
    // error.
    const QFont callout = AppArtwork::scaledFont(font(), 12);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto* header = new QVBoxLayout;
    header->setContentsMargins(24, 22, 24, 14);
    header->setSpacing(4);
    QLabel* title = textLabel("editorTitle", this);
    title->setText(QStringLiteral("Adicionar preço manual"));
    title->setFont(AppArtwork::scaledFont(font(), 17, QFont::Bold));
    header->addWidget(title);
    QLabel* subtitle = textLabel("editorSubtitle", this);
    subtitle->setText(m_model->subtitle());
    subtitle->setFont(callout);
    AppArtwork::setTone(subtitle, AppArtwork::Tone::secondary);
    header->addWidget(subtitle);
    column->addLayout(header);

    // Every form widget is parented to the section column's parent widget, taken as `content`.
    QVBoxLayout* groups = FormSectionWidget::addSectionColumn(column, this, QMargins(24, 6, 24, 6));
    groups->setSpacing(16);
    QWidget* content = groups->parentWidget();

    // Offer link and what its reading says.
    QVBoxLayout* linkGroup = group(groups, content, 6);
    linkGroup->addWidget(heading(QStringLiteral("Link da oferta (opcional)"), content));
    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(8);
    m_link = field("link", QStringLiteral("Link da oferta"),
                   QStringLiteral("Cole o link da página de preços"), content);
    linkRow->addWidget(m_link, 1);
    // The read button's text, tooltip and enabled state are left empty here; render sets them
    // according to whether a reading is running.
    m_read = new QPushButton(content);
    m_read->setObjectName(QStringLiteral("readLink"));
    m_read->setAutoDefault(false);
    linkRow->addWidget(m_read);
    linkGroup->addLayout(linkRow);

    // m_hint, m_reading, m_failure and m_found are siblings, and renderFeedback keeps exactly one
    // of them visible.
    m_hint = textLabel("readHint", content);
    m_hint->setFont(callout);
    AppArtwork::setTone(m_hint, AppArtwork::Tone::secondary);
    linkGroup->addWidget(m_hint);

    m_reading = new QWidget(content);
    m_reading->setObjectName(QStringLiteral("readProgress"));
    auto* readingRow = new QHBoxLayout(m_reading);
    readingRow->setContentsMargins(0, 0, 0, 0);
    readingRow->setSpacing(6);
    readingRow->addWidget(new BusyIndicatorWidget(QString(), m_reading));
    QLabel* readingText = textLabel("readProgressText", m_reading);
    readingText->setText(QStringLiteral("Lendo a página de preços…"));
    readingText->setFont(callout);
    readingRow->addWidget(readingText, 1);
    linkGroup->addWidget(m_reading);

    m_failure = new MessageLineWidget(MessageLineWidget::Tone::secondary, content);
    m_failure->setObjectName(QStringLiteral("readFailure"));
    m_failure->label()->setFont(callout);
    linkGroup->addWidget(m_failure);

    // The found panel holds the reader's label and symbol, a note, an optional preview with a
    // replace button, and the collapsible page excerpts.
    m_found = new QWidget(content);
    m_found->setObjectName(QStringLiteral("readFound"));
    auto* found = new QVBoxLayout(m_found);
    found->setContentsMargins(0, 0, 0, 0);
    found->setSpacing(5);
    auto* labelRow = new QHBoxLayout;
    labelRow->setSpacing(6);
    m_foundIcon = new QLabel(m_found);
    m_foundIcon->setFixedSize(16, 16);
    labelRow->addWidget(m_foundIcon);
    m_foundLabel = textLabel("readLabel", m_found);
    m_foundLabel->setFont(callout);
    labelRow->addWidget(m_foundLabel, 1);
    found->addLayout(labelRow);
    m_note = textLabel("readNote", m_found);
    m_note->setFont(callout);
    AppArtwork::setTone(m_note, AppArtwork::Tone::secondary);
    found->addWidget(m_note);
    m_preview = textLabel("readPreview", m_found);
    m_preview->setFont(AppArtwork::scaledFont(font(), 12, QFont::Medium));
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    found->addWidget(m_preview);
    m_replace = new QPushButton(QStringLiteral("Substituir pelos dados do link"), m_found);
    m_replace->setObjectName(QStringLiteral("replace"));
    m_replace->setAutoDefault(false);
    found->addWidget(m_replace, 0, Qt::AlignLeft);
    // The toggle only flips the model's showsEvidence; renderFeedback sets its arrow and shows or
    // hides the excerpts.
    m_evidenceToggle = new QToolButton(m_found);
    m_evidenceToggle->setObjectName(QStringLiteral("evidenceToggle"));
    m_evidenceToggle->setText(QStringLiteral("Ver trechos da página"));
    m_evidenceToggle->setAutoRaise(true);
    m_evidenceToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_evidenceToggle->setFont(callout);
    found->addWidget(m_evidenceToggle, 0, Qt::AlignLeft);
    m_evidence = new QWidget(m_found);
    m_evidence->setObjectName(QStringLiteral("evidence"));
    m_evidenceColumn = new QVBoxLayout(m_evidence);
    m_evidenceColumn->setContentsMargins(18, 0, 0, 0);
    m_evidenceColumn->setSpacing(5);
    found->addWidget(m_evidence);
    linkGroup->addWidget(m_found);

    // Provider, with the names the library and the catalogs know.
    QVBoxLayout* providerGroup = group(groups, content, 6);
    providerGroup->addWidget(heading(QStringLiteral("Provedor"), content));
    m_provider =
        field("provider", QStringLiteral("Nome do provedor"), QStringLiteral("Nome da empresa"), content);
    // The completion model is refilled by updateCompletions whenever the draft's provider text
    // changes.
    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    // The list is already chosen and ordered; the completer only shows it.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_provider->setCompleter(m_completer);
    providerGroup->addWidget(m_provider);

    // First year and the currency of both prices.
    QVBoxLayout* firstGroup = group(groups, content, 6);
    firstGroup->addWidget(heading(QStringLiteral("Registro no primeiro ano"), content));
    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(8);
    m_registration =
        field("registration", QStringLiteral("Preço de registro"), QStringLiteral("0,00"), content);
    firstRow->addWidget(m_registration, 1);
    // The items are filled by render from the model's currency codes, with the code stored as item
    // data and a readable label as text.
    m_currency = new QComboBox(content);
    m_currency->setObjectName(QStringLiteral("currency"));
    m_currency->setAccessibleName(QStringLiteral("Moeda"));
    m_currency->setToolTip(QStringLiteral("Moeda dos dois preços"));
    m_currency->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_currency->setMaxVisibleItems(16);
    firstRow->addWidget(m_currency);
    firstGroup->addLayout(firstRow);

    // Renewal.
    QVBoxLayout* renewalGroup = group(groups, content, 7);
    renewalGroup->addWidget(heading(QStringLiteral("Renovação anual"), content));
    // When checked, render hides the renewal field; the model gets the flag through
    // setSameRenewal.
    m_sameRenewal = new QCheckBox(QStringLiteral("Mesmo valor do primeiro ano"), content);
    m_sameRenewal->setObjectName(QStringLiteral("sameRenewal"));
    renewalGroup->addWidget(m_sameRenewal);
    m_renewal = field("renewal", QStringLiteral("Preço da renovação anual"), QStringLiteral("0,00"), content);
    renewalGroup->addWidget(m_renewal);

    // Shown only while the model holds an error message.
    m_error = new MessageLineWidget(MessageLineWidget::Tone::error, content);
    m_error->setObjectName(QStringLiteral("editorError"));
    m_error->label()->setFont(callout);
    groups->addWidget(m_error);
    groups->addStretch(1);

    const FormSectionWidget::ButtonRow buttons = FormSectionWidget::addButtonRow(
        column, this, QMargins(16, 16, 16, 16), QStringLiteral("Salvar preço"));
    m_save = buttons.primary;
    // Return alone never saves here (eventFilter): "Salvar preço" is not drawn as the button it would press.
    m_save->setDefault(false);
    m_save->setAutoDefault(false);
    FormSectionWidget::pressOnCtrlReturn(m_save);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &QuoteEditor::save);

    // Only user edits get here, because render blocks signals while it writes. editSource may
    // start a debounced reading for a secure link.
    connect(m_link, &QLineEdit::textChanged, m_model, &QuoteEditorModel::editSource);
    // One button both starts and stops a reading. Starting from here calls readLink(false), which
    // skips the typing delay.
    connect(m_read, &QPushButton::clicked, m_model, [this] {
        if (m_model->isReading())
            m_model->stopRead();
        else
            m_model->readLink(false);
    });
    connect(m_replace, &QPushButton::clicked, m_model, &QuoteEditorModel::replaceWithOffer);
    connect(m_evidenceToggle, &QToolButton::clicked, m_model,
            [this] { m_model->setShowsEvidence(!m_model->showsEvidence()); });
    // Both this connection and the textEdited one call setProvider. assign ignores an unchanged
    // value, so the second call emits nothing.
    connect(m_provider, &QLineEdit::textChanged, m_model, &QuoteEditorModel::setProvider);
    // Qt reports an edit before the new text: the draft takes it first, so the list is built from it.
    connect(m_provider, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model->setProvider(text);
        showCompletions();
    });
    connect(m_registration, &QLineEdit::textChanged, m_model, &QuoteEditorModel::setRegistration);
    connect(m_renewal, &QLineEdit::textChanged, m_model, &QuoteEditorModel::setRenewal);
    connect(m_sameRenewal, &QCheckBox::toggled, m_model, &QuoteEditorModel::setSameRenewal);
    // activated fires only on a user's choice, not when render calls setCurrentIndex, so
    // programmatic selection never reaches the model.
    connect(m_currency, &QComboBox::activated, this,
            [this](int index) { m_model->setCurrency(m_currency->itemData(index).toString()); });
    // Every model change redraws the whole form; the direct render call afterwards fills the
    // initial state.
    connect(m_model, &QuoteEditorModel::changed, this, &QuoteEditor::render);
    render();
}

QuoteEditor::~QuoteEditor() = default;

QuoteEditor* QuoteEditor::present(LibraryStore& store, const QString& tld, QWidget* parent,
                                  std::function<void()> didSave)
{
    // Passing an empty reader selects the default offer page reader in the constructor.
    auto* editor = new QuoteEditor(store, tld, parent, {}, std::move(didSave));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    editor->show();
    return editor;
}

void QuoteEditor::done(int result)
{
    // Closing the sheet cancels the reading; nothing else changes.
    m_model->stopRead();
    // stopRead emits `changed`, so render runs once more before the dialog finishes closing.
    QDialog::done(result);
}

void QuoteEditor::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The symbol beside a reading's label is drawn in the palette's text colour.
    if (event->type() == QEvent::PaletteChange)
        render();
}

void QuoteEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the link field each time the sheet appears, since pasting a link is the first
    // step offered.
    m_link->setFocus(Qt::OtherFocusReason);
}

bool QuoteEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Return alone never saves: in the link field it reads the link (returnPressed), elsewhere it does
    // nothing; Ctrl+Return saves.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified Return or Enter is swallowed, so Ctrl+Return still reaches the save
        // shortcut. On the provider field with the completion popup open, Return passes through so
        // the completer can take the highlighted entry.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier &&
            !(watched == m_provider && m_completer->popup()->isVisible())) {
            if (watched == m_link)
                m_model->readLink(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every line edit built here gets this dialog as its event filter, which is what makes the Return
// rule apply to all four fields.
QLineEdit* QuoteEditor::field(const char* name, const QString& title, const QString& placeholder,
                              QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(title);
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(false);
    edit->installEventFilter(this);
    return edit;
}

QLabel* QuoteEditor::heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppArtwork::scaledFont(font(), 13, QFont::DemiBold));
    return label;
}

// The full redraw runs in a fixed order: text fields and checkbox, completions, currency, buttons,
// read feedback, then error.
void QuoteEditor::render()
{
    const QuoteEditorModel& m = *m_model;
    const ManualPriceDraft& draft = m.draft();
    setText(m_link, draft.source);
    setText(m_provider, draft.provider);
    setText(m_registration, draft.registration);
    setText(m_renewal, draft.renewal);
    {
        const QSignalBlocker block(m_sameRenewal);
        m_sameRenewal->setChecked(draft.sameRenewal);
    }
    // The renewal field is hidden, not cleared, while the first-year price is reused.
    m_renewal->setVisible(!draft.sameRenewal);
    updateCompletions();

    // The currency list is rebuilt only when the model's codes differ from the items shown, which
    // keeps the open combo stable across ordinary redraws.
    const QStringList codes = m.currencyCodes();
    QStringList shown;
    for (int i = 0; i < m_currency->count(); ++i)
        shown.append(m_currency->itemData(i).toString());
    {
        const QSignalBlocker block(m_currency);
        if (shown != codes) {
            m_currency->clear();
            for (const QString& code : codes)
                m_currency->addItem(ManualPriceDraft::currencyLabel(code), code);
        }
        // If the draft's currency is not among the codes, indexOf gives -1 and the combo shows no
        // selection.
        m_currency->setCurrentIndex(int(codes.indexOf(draft.currency)));
    }

    m_read->setText(m.isReading() ? QStringLiteral("Interromper") : QStringLiteral("Ler link"));
    m_read->setToolTip(m.isReading() ? QStringLiteral("Interromper a leitura da página") : QString());
    // While a reading runs the button must stay enabled so it can stop it; otherwise it needs a
    // link that canReadLink accepts.
    m_read->setEnabled(m.isReading() || m.canReadLink());
    m_save->setEnabled(m.canSave());

    renderFeedback();

    m_error->setVisible(m.error().has_value());
    if (m.error())
        m_error->setMessage(*m.error(), QStringLiteral("exclamationmark.circle"));
}

void QuoteEditor::renderFeedback()
{
    const QuoteEditorModel::ReadFeedback feedback = m_model->readFeedback();
    using Kind = QuoteEditorModel::ReadFeedback::Kind;
    m_hint->setVisible(feedback.kind == Kind::hint);
    m_reading->setVisible(feedback.kind == Kind::reading);
    m_failure->setVisible(feedback.kind == Kind::failed);
    m_found->setVisible(feedback.kind == Kind::found);
    switch (feedback.kind) {
    case Kind::hint:
        m_hint->setText(feedback.text);
        break;
    case Kind::reading:
        break;
    case Kind::failed:
        m_failure->setMessage(feedback.text, QStringLiteral("exclamationmark.circle"));
        break;
    case Kind::found:
        m_foundLabel->setText(feedback.label);
        // The symbol is drawn in the current text colour at the screen's pixel ratio, which is why
        // a palette change calls render.
        m_foundIcon->setPixmap(AppArtwork::symbol(feedback.symbol, palette().color(QPalette::WindowText))
                                   .pixmap(QSize(16, 16), devicePixelRatioF()));
        m_note->setText(feedback.note);
        m_preview->setText(feedback.preview);
        // The preview appears only alongside the replace offer, and only when it has any text.
        m_preview->setVisible(feedback.offersReplacement && !feedback.preview.isEmpty());
        m_replace->setVisible(feedback.offersReplacement);
        m_evidenceToggle->setVisible(!feedback.excerpts.isEmpty());
        renderEvidence(feedback.excerpts);
        break;
    }
    // The arrow follows the open state even while the excerpts are hidden. The excerpts show only
    // when open, an offer was found and there is at least one excerpt.
    const bool open = m_model->showsEvidence();
    m_evidenceToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    m_evidence->setVisible(open && feedback.kind == Kind::found && !feedback.excerpts.isEmpty());
}

void QuoteEditor::renderEvidence(const QStringList& excerpts)
{
    // An unchanged list keeps the existing labels, so a user's text selection in an excerpt
    // survives redraws.
    if (excerpts == m_shownExcerpts)
        return;
    m_shownExcerpts = excerpts;
    // takeAt(0) repeats until the layout is empty, deleting each label and its layout item.
    while (QLayoutItem* item = m_evidenceColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& excerpt : excerpts) {
        QLabel* label = textLabel("excerpt", m_evidence);
        label->setText(excerpt);
        label->setFont(AppArtwork::scaledFont(font(), 12));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_evidenceColumn->addWidget(label);
    }
}

void QuoteEditor::updateCompletions()
{
    // The list follows the provider however it changed: an edit, a chosen entry or a reading.
    if (m_completionsFor == m_model->draft().provider)
        return;
    m_completionsFor = m_model->draft().provider;
    m_completions->setStringList(m_model->providerCompletions());
    // An empty list also closes any popup still showing earlier suggestions.
    if (m_completions->rowCount() == 0)
        m_completer->popup()->hide();
}

void QuoteEditor::showCompletions()
{
    // The line edit may already have opened the list for an earlier text.
    if (m_completions->rowCount() == 0)
        m_completer->popup()->hide();
    else
        m_completer->complete();
}

void QuoteEditor::save()
{
    // Rechecks the model so a press that arrives while saving is not allowed does nothing.
    if (!m_model->canSave())
        return;
    const RingedRow::OwnChange own(this);
    if (!m_model->save()) {
        // The model names the field whose input failed. Focus moves there, and the model's marker
        // is cleared so a later redraw does not act on it again.
        if (const auto field = m_model->focused()) {
            QLineEdit* target = nullptr;
            switch (*field) {
            case ManualPriceDraft::InputError::provider:
                target = m_provider;
                break;
            case ManualPriceDraft::InputError::registration:
                target = m_registration;
                break;
            case ManualPriceDraft::InputError::renewal:
                target = m_renewal;
                break;
            case ManualPriceDraft::InputError::source:
                target = m_link;
                break;
            }
            m_model->setFocused(std::nullopt);
            target->setFocus(Qt::OtherFocusReason);
        }
        // The sentence lies under the form, below the fold of a long reading, where it has just taken its
        // place.
        KeyboardScroll::reveal(m_error);
        return;
    }
    // The dialog closes only after a successful save. With WA_DeleteOnClose from present, accept
    // also deletes it.
    if (m_didSave)
        m_didSave();
    accept();
}
