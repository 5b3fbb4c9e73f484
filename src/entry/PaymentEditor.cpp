/*
 * Builds the payment form over a PaymentEditorModel and keeps the two in step. Edits flow from the
 * widgets into model setters through connections made in build, and the model's changed signal
 * runs refresh, which copies each model value back into the widgets, blocking signals or comparing
 * first wherever a write would loop back. The form takes one of two shapes, fixed when it is
 * built: recording shows editable expiry pickers and a registry lookup, while correcting shows
 * both expiries as text and adds a remove button. save and confirmRemoval ask the model to act and
 * emit closeRequested(true) on success; cancel emits closeRequested(false).
 */
#include "entry/PaymentEditor.h"

#include "core/FinanceFormat.h"
#include "entry/BusyIndicatorWidget.h"
#include "entry/FormSectionWidget.h"
#include "entry/GrowingTextWidget.h"
#include "entry/MessageLineWidget.h"
#include "entry/PaymentEditorModel.h"
#include "entry/RegistrationLookupSeam.h"
#include "entry/SheetHeaderWidget.h"
#include "shell/AppArtwork.h"
#include "shell/BusyFocus.h"
#include "shell/ElidedLabel.h"
#include "shell/MessageDialog.h"
#include "shell/PortfolioFormat.h"
#include "shell/ProviderPortalLink.h"
#include "shell/RingedRow.h"
#include "shell/TabChain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Calendar-popup picker showing day/month/year in the portfolio locale; the object name lets the
// picker be found by name.
QDateEdit* dayPicker(const char* name, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setLocale(PortfolioFormat::locale());
    return picker;
}

// Right-aligned plain-text label for values the form shows but does not edit.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void setDay(QDateEdit* picker, Instant instant)
{
    // Blocked so writing the model's day back does not fire dateChanged, which would call the
    // model's setter from inside refresh.
    const QSignalBlocker block(picker);
    picker->setDate(PaymentEditorModel::dayOf(instant));
}

} // namespace

PaymentEditor::PaymentEditor(LibraryStore& store, PaymentEditorModel* model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    // Reparenting hands the model to this widget, so Qt deletes it with the editor; build needs
    // the model already in place.
    m_model->setParent(this);
    build(store);
}

// A null lookup falls back to the installed RegistrationLookupSeam instance; the model made here
// is taken over by the delegated constructor.
PaymentEditor::PaymentEditor(LibraryStore& store, const OwnedDomain& domain, QWidget* parent,
                             RegistrationLookupSeam* lookup)
    : PaymentEditor(
          store, new PaymentEditorModel(store, lookup ? *lookup : RegistrationLookupSeam::instance(), domain),
          parent)
{
}

PaymentEditor::PaymentEditor(LibraryStore& store, const Payment& payment, QWidget* parent,
                             RegistrationLookupSeam* lookup)
    : PaymentEditor(
          store,
          new PaymentEditorModel(store, lookup ? *lookup : RegistrationLookupSeam::instance(), payment),
          parent)
{
}

PaymentEditor::~PaymentEditor()
{
    // Runs before QObject deletes the child model, while the editor and its widgets still exist,
    // so the changed signal that cancelCheck may emit still reaches a whole form.
    m_model->cancelCheck();
}

void PaymentEditor::build(LibraryStore& store)
{
    const PaymentEditorModel& m = *m_model;
    // The shape is chosen once: widgets of the other shape are never built and stay null, so
    // refresh tests isCorrection again and changeEvent tests m_remove.
    const bool correcting = m.isCorrection();
    setObjectName(QStringLiteral("paymentEditor"));
    setWindowTitle(m.title());
    setFixedSize(formSize);
    setLocale(PortfolioFormat::locale());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerBox = new QHBoxLayout;
    headerBox->setContentsMargins(20, 20, 20, 20);
    auto* header = new SheetHeaderWidget(QStringLiteral("creditcard.fill"), 26, m.title(), this);
    header->setSubtitle(m.domainName());
    headerBox->addWidget(header);
    column->addLayout(headerBox);
    column->addWidget(AppArtwork::divider(this));

    QVBoxLayout* sections = FormSectionWidget::addSectionColumn(column, this, QMargins(20, 14, 20, 12));
    // The widget that owns the section column parents every section.
    QWidget* content = sections->parentWidget();

    // "Pagamento".
    auto* payment = new FormSectionWidget(QStringLiteral("Pagamento"), content);
    // The provider row, with its portal link, appears only when the payment names a provider.
    if (!m.provider().isEmpty()) {
        auto* providerBox = new QWidget(payment);
        auto* providerColumn = new QVBoxLayout(providerBox);
        providerColumn->setContentsMargins(0, 0, 0, 0);
        providerColumn->setSpacing(3);
        auto* provider = new ElidedLabel(m.provider(), providerBox);
        provider->setObjectName(QStringLiteral("provider"));
        provider->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        provider->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        providerColumn->addWidget(provider, 0, Qt::AlignRight);
        auto* link = new ProviderPortalLink(store, m.provider(), providerBox);
        QFont caption = link->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        link->setFont(caption);
        providerColumn->addWidget(link, 0, Qt::AlignRight);
        payment->form()->addRow(QStringLiteral("Provedor"), providerBox);
    }
    m_amount = new QLineEdit(m.amount(), payment);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setPlaceholderText(QStringLiteral("0,00"));
    payment->form()->addRow(QStringLiteral("Valor pago"), m_amount);
    m_currency = new QComboBox(payment);
    m_currency->setObjectName(QStringLiteral("currency"));
    m_currency->setMaxVisibleItems(16);
    m_currency->addItems(m.currencies());
    payment->form()->addRow(QStringLiteral("Moeda"), m_currency);
    m_paidAt = dayPicker("paidAt", payment);
    // The payment day cannot be later than today, as taken when the form is built.
    m_paidAt->setMaximumDate(PaymentEditorModel::dayOf(Clock::now()));
    payment->form()->addRow(QStringLiteral("Data do pagamento"), m_paidAt);
    sections->addWidget(payment);

    // Dates and covered years.
    m_dates = new FormSectionWidget({}, content);
    QFormLayout* dates = m_dates->form();
    // Recording: editable expiries and a registry lookup.
    if (!correcting) {
        m_hasPrevious = new QCheckBox(QStringLiteral("Informar vencimento anterior"), m_dates);
        m_hasPrevious->setObjectName(QStringLiteral("hasPreviousExpiry"));
        dates->addRow(m_hasPrevious);
        m_previous = dayPicker("previousExpiry", m_dates);
        // This row is shown only while the model has a previous expiry; refresh toggles it.
        dates->addRow(QStringLiteral("Vencimento anterior"), m_previous);
        m_newExpiry = dayPicker("newExpiry", m_dates);
        dates->addRow(QStringLiteral("Novo vencimento"), m_newExpiry);
        auto* registry = new QWidget(m_dates);
        auto* registryRow = new QHBoxLayout(registry);
        registryRow->setContentsMargins(0, 0, 0, 0);
        registryRow->setSpacing(8);
        registryRow->addStretch(1);
        m_busy = new BusyIndicatorWidget(QStringLiteral("Consultando vencimento"), registry);
        m_busy->setObjectName(QStringLiteral("checkBusy"));
        registryRow->addWidget(m_busy);
        m_fetch = new QPushButton(QStringLiteral("Consultar RDAP"), registry);
        m_fetch->setObjectName(QStringLiteral("fetchExpiry"));
        // Not auto-default, so the button does not claim Return when it has focus.
        m_fetch->setAutoDefault(false);
        registryRow->addWidget(m_fetch);
        dates->addRow(QStringLiteral("Vencimento no registro"), registry);
        // Hidden until the model holds registry feedback.
        m_registryFeedback = new MessageLineWidget(MessageLineWidget::Tone::secondary, m_dates);
        m_registryFeedback->setObjectName(QStringLiteral("registryFeedback"));
        dates->addRow(m_registryFeedback);
    } else {
        // Correcting: both expiries are shown as text only.
        m_previousValue = valueLabel("previousExpiryValue", m_dates);
        dates->addRow(QStringLiteral("Vencimento anterior"), m_previousValue);
        m_newExpiryValue = valueLabel("newExpiryValue", m_dates);
        dates->addRow(QStringLiteral("Novo vencimento"), m_newExpiryValue);
    }
    m_manualCoverage = new QCheckBox(QStringLiteral("Informar anos cobertos"), m_dates);
    m_manualCoverage->setObjectName(QStringLiteral("manualCoverage"));
    // The toggle swaps the years field for the estimated period; refresh shows one row or the
    // other.
    dates->addRow(m_manualCoverage);
    m_coverage = new QLineEdit(m.coverageInput(), m_dates);
    m_coverage->setObjectName(QStringLiteral("coverage"));
    m_coverage->setPlaceholderText(QStringLiteral("Ex.: 2"));
    dates->addRow(QStringLiteral("Anos cobertos"), m_coverage);
    m_estimatedYears = valueLabel("estimatedYears", m_dates);
    dates->addRow(QStringLiteral("Período estimado"), m_estimatedYears);
    m_annualCost = valueLabel("annualCost", m_dates);
    dates->addRow(QStringLiteral("Custo anual estimado"), m_annualCost);
    if (!correcting)
        m_dates->setFooter(
            QStringLiteral("Informe os vencimentos antes e depois deste pagamento. Se o anterior estiver "
                           "em branco, o cálculo usa a data do pagamento."));
    sections->addWidget(m_dates);

    auto* notesSection = new FormSectionWidget(QStringLiteral("Comprovante ou observação"), content);
    m_notes = new GrowingTextWidget(2, 4, notesSection);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setPlaceholderText(QStringLiteral("Referência da fatura ou observação"));
    m_notes->setAccessibleName(QStringLiteral("Comprovante ou observação"));
    m_notes->setReturnBreaksLines(true);
    m_notes->setPlainText(m.notes());
    notesSection->form()->addRow(m_notes);
    sections->addWidget(notesSection);
    sections->addStretch(1);
    // Both sections with labelled rows share one label column width.
    FormSectionWidget::alignLabels({payment, m_dates});

    // refresh shows or hides this line's parent widget, not the line itself.
    m_error = FormSectionWidget::addErrorLine(column, this, QMargins(20, 8, 20, 8));
    m_error->setObjectName(QStringLiteral("error"));
    const FormSectionWidget::ButtonRow buttons =
        FormSectionWidget::addButtonRow(column, this, QMargins(16, 16, 16, 16), m.primaryButtonText());
    m_primary = buttons.primary;
    FormSectionWidget::pressOnCtrlReturn(m_primary);
    if (correcting) {
        m_remove = new QPushButton(QStringLiteral("Remover pagamento…"), this);
        m_remove->setObjectName(QStringLiteral("remove"));
        m_remove->setAutoDefault(false);
        // Painted red at once; changeEvent repaints it on each palette change.
        paintRemoveButton();
        buttons.row->insertWidget(0, m_remove);
        // Leftmost, it comes first as Tab reads the row.
        TabChain::precede(buttons.cancel, {m_remove});
        connect(m_remove, &QPushButton::clicked, this, &PaymentEditor::confirmRemoval);
    }

    // textEdited fires only when the person types, not on refresh's setText, so writing the
    // model's text back cannot loop into setAmount.
    connect(m_amount, &QLineEdit::textEdited, m_model, &PaymentEditorModel::setAmount);
    // currentTextChanged also fires on programmatic changes; refresh blocks the combo's signals
    // while it rebuilds and reselects.
    connect(m_currency, &QComboBox::currentTextChanged, m_model, &PaymentEditorModel::setCurrency);
    connect(m_paidAt, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        // onDay keeps the stored time of day and moves only the day: 14:30 on the 3rd with the 5th
        // picked becomes 14:30 on the 5th.
        m_model->setPaidAt(PaymentEditorModel::onDay(m_model->paidAt(), day));
    });
    if (!correcting) {
        connect(m_hasPrevious, &QCheckBox::toggled, m_model, &PaymentEditorModel::setHasPreviousExpiry);
        connect(m_previous, &QDateEdit::dateChanged, this, [this](const QDate& day) {
            m_model->setPreviousExpiryDate(PaymentEditorModel::onDay(m_model->previousExpiryDate(), day));
        });
        connect(m_newExpiry, &QDateEdit::dateChanged, this, [this](const QDate& day) {
            m_model->setNewExpiry(PaymentEditorModel::onDay(m_model->newExpiry(), day));
        });
        connect(m_fetch, &QPushButton::clicked, m_model, &PaymentEditorModel::fetchExpiry);
    }
    connect(m_manualCoverage, &QCheckBox::toggled, m_model, &PaymentEditorModel::setManualCoverage);
    connect(m_coverage, &QLineEdit::textEdited, m_model, &PaymentEditorModel::setCoverageInput);
    // textChanged also fires on setPlainText, which is why refresh blocks the notes widget's
    // signals before writing.
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setNotes(m_notes->toPlainText()); });
    connect(buttons.cancel, &QPushButton::clicked, this, [this] { emit closeRequested(false); });
    connect(m_primary, &QPushButton::clicked, this, &PaymentEditor::save);
    // Every model change redraws the whole form through refresh.
    connect(m_model, &PaymentEditorModel::changed, this, &PaymentEditor::refresh);
    connect(m_model, &PaymentEditorModel::amountFocusRequested, this,
            [this] { m_amount->setFocus(Qt::OtherFocusReason); });
    // The first refresh sets row visibility, feedback and error state before the form is shown.
    refresh();
}

void PaymentEditor::refresh()
{
    const PaymentEditorModel& m = *m_model;
    const bool checking = m.isCheckingExpiry();
    // Compared first: setText would move the cursor, and while the person types the text already
    // matches.
    if (m_amount->text() != m.amount())
        m_amount->setText(m.amount());
    {
        const QSignalBlocker block(m_currency);
        const QStringList codes = m.currencies();
        // The list is rebuilt only when its length differs; a currency missing from it gives index
        // -1, an empty selection.
        if (m_currency->count() != codes.size()) {
            m_currency->clear();
            m_currency->addItems(codes);
        }
        m_currency->setCurrentIndex(int(codes.indexOf(m.currency())));
    }
    setDay(m_paidAt, m.paidAt());
    if (!m.isCorrection()) {
        {
            const QSignalBlocker block(m_hasPrevious);
            m_hasPrevious->setChecked(m.hasPreviousExpiry());
        }
        setDay(m_previous, m.previousExpiryDate());
        setDay(m_newExpiry, m.newExpiry());
        m_dates->setRowShown(m_previous, m.hasPreviousExpiry());
        // Locked while the registry check runs, since its answer may overwrite the new expiry.
        m_newExpiry->setEnabled(!checking);
        keepFocusWhileBusy(m_fetch, checking);
        m_busy->setVisible(checking);
        // New text only when feedback exists; otherwise the row is hidden and keeps its old text.
        if (const auto& feedback = m.registryFeedback())
            m_registryFeedback->setMessage(*feedback, {});
        m_dates->setRowShown(m_registryFeedback, m.registryFeedback().has_value());
    } else {
        // Without a previous expiry the label reads Sem data.
        m_previousValue->setText(m.hasPreviousExpiry() ? FinanceFormat::day(m.previousExpiryDate())
                                                       : QStringLiteral("Sem data"));
        m_newExpiryValue->setText(FinanceFormat::day(m.newExpiry()));
    }
    {
        const QSignalBlocker block(m_manualCoverage);
        m_manualCoverage->setChecked(m.manualCoverage());
    }
    if (m_coverage->text() != m.coverageInput())
        m_coverage->setText(m.coverageInput());
    // Manual coverage shows the typed years; otherwise the estimate from the dates is shown.
    m_dates->setRowShown(m_coverage, m.manualCoverage());
    m_dates->setRowShown(m_estimatedYears, !m.manualCoverage());
    if (!m.manualCoverage())
        m_estimatedYears->setText(PaymentEditorModel::yearsText(m.estimatedYears()));
    // No annual cost, from a bad amount or bad manual years, hides its row.
    const std::optional<QString> annual = m.annualCostText();
    m_annualCost->setText(annual.value_or(QString()));
    m_dates->setRowShown(m_annualCost, annual.has_value());
    // Only when different, and blocked, so setPlainText does not echo through textChanged into
    // setNotes.
    if (m_notes->toPlainText() != m.notes()) {
        const QSignalBlocker block(m_notes);
        m_notes->setPlainText(m.notes());
    }
    if (const auto& error = m.error())
        m_error->setMessage(*error, QStringLiteral("exclamationmark.circle"));
    m_error->parentWidget()->setVisible(m.error().has_value());
    // The model's save also refuses while a check runs; the disabled button shows that.
    m_primary->setEnabled(!checking);
}

void PaymentEditor::save()
{
    const RingedRow::OwnChange own(this);
    // On failure the model has already set its error, and refresh shows it under the form.
    if (m_model->save())
        emit closeRequested(true);
}

void PaymentEditor::confirmRemoval()
{
    AlertMessage alert;
    alert.title = QStringLiteral("Remover pagamento?");
    alert.text = m_model->removalMessage();
    alert.buttons = {{QStringLiteral("Cancelar"), AlertMessage::Role::cancel},
                     {QStringLiteral("Remover pagamento"), AlertMessage::Role::destructive}};
    MessageDialog::instance().ask(this, alert, [this](const std::optional<QString>& answer) {
        // Any answer but the destructive button, including no answer at all, leaves the payment in
        // place.
        if (answer != QStringLiteral("Remover pagamento"))
            return;
        if (m_model->remove()) {
            emit closeRequested(true);
            return;
        }
        // The same sentence may already stand under the form from a refused save: the alert shows that
        // this removal was refused too.
        AlertMessage refused;
        refused.title = QStringLiteral("Não foi possível remover o pagamento");
        // The sentence the failed remove left in the model.
        refused.text = m_model->error().value_or(QString());
        refused.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
        MessageDialog::instance().ask(this, refused);
    });
}

void PaymentEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The host may have taken the form in after it was built: the primary button becomes its default.
    m_primary->setDefault(true);
    // Focus goes to the amount only on the first showing; later showings leave focus alone.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_amount->setFocus(Qt::OtherFocusReason);
    }
}

void PaymentEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_remove)
        paintRemoveButton();
}

// The red follows the scheme: a switch between light and dark paints it again.
void PaymentEditor::paintRemoveButton()
{
    const QColor red = FormSectionWidget::errorColour(this);
    QPalette palette = m_remove->palette();
    // Already red: nothing to set.
    if (palette.color(QPalette::ButtonText) == red)
        return;
    palette.setColor(QPalette::ButtonText, red);
    m_remove->setPalette(palette);
}
