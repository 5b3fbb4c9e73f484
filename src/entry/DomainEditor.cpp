/*
 * Builds the sheet for adding or editing one domain and keeps it in step with DomainEditorModel.
 * Each user edit in a widget goes straight to a model setter, and every model change runs refresh,
 * which writes the whole model state back into the widgets. refresh compares values or blocks
 * signals before writing, so refilling a widget does not echo back into the model. Registry
 * lookups run in the model: the sheet starts them from the button, its shortcut or Return in the
 * name field, and it cancels a running lookup when it closes or is destroyed.
 */
#include "entry/DomainEditor.h"

#include "core/LibraryStore.h"
#include "entry/BusyIndicatorWidget.h"
#include "entry/DomainEditorModel.h"
#include "entry/FormSectionWidget.h"
#include "entry/GrowingTextWidget.h"
#include "entry/MessageLineWidget.h"
#include "entry/RegistrationLookupSeam.h"
#include "entry/SheetHeaderWidget.h"
#include "shell/BusyFocus.h"
#include "shell/FieldText.h"
#include "shell/PortfolioFormat.h"
#include "shell/RingedRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// True for Return or Enter with no Shift, Alt, Control or Meta held. Keypad Enter also counts,
// since KeypadModifier is not in the mask.
bool isReturn(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() &
             (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

// The model is parented to the sheet and is deleted with it. A null lookup falls back to
// RegistrationLookupSeam::instance().
DomainEditor::DomainEditor(LibraryStore& store, const std::optional<OwnedDomain>& domain,
                           const QString& initialName, QWidget* parent, RegistrationLookupSeam* lookup)
    : SheetDialog(parent),
      m_model(new DomainEditorModel(store, lookup ? *lookup : RegistrationLookupSeam::instance(), domain,
                                    initialName, this))
{
    setObjectName(QStringLiteral("domainEditor"));
    setWindowTitle(m_model->title());
    setUsualSize(sheetSize);
    setLocale(PortfolioFormat::locale());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, 19, 22, 10);
    header->addWidget(new SheetHeaderWidget(QStringLiteral("globe"), 28, m_model->title(), this));
    column->addLayout(header);

    // The grouped form scrolls when the name servers and messages outgrow the sheet.
    QVBoxLayout* sections = FormSectionWidget::addSectionColumn(column, this, QMargins(22, 6, 22, 12));
    // The sections are parented to the widget that holds the section column, so they scroll with
    // it.
    QWidget* content = sections->parentWidget();

    // Section 1: the name and the registry.
    m_identity = new FormSectionWidget({}, content);
    FormSectionWidget* identity = m_identity;
    m_name = new QLineEdit(identity);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("exemplo.com.br"));
    m_name->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLowercase);
    // The filter lets eventFilter catch Return in this field and start a lookup instead.
    m_name->installEventFilter(this);
    identity->form()->addRow(QStringLiteral("Domínio"), m_name);

    auto* registry = new QWidget(identity);
    auto* registryRow = new QHBoxLayout(registry);
    registryRow->setContentsMargins(0, 0, 0, 0);
    registryRow->setSpacing(8);
    m_busy = new BusyIndicatorWidget(QStringLiteral("Consultando registro"), registry);
    m_busy->setObjectName(QStringLiteral("lookupBusy"));
    // Hidden until refresh sees a lookup running.
    m_busy->hide();
    registryRow->addWidget(m_busy);
    m_lookupButton = new QPushButton(QStringLiteral("Consultar RDAP"), registry);
    m_lookupButton->setObjectName(QStringLiteral("lookup"));
    // Not auto-default, so focusing it does not make it the button that Return presses.
    m_lookupButton->setAutoDefault(false);
    m_lookupButton->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    m_lookupButton->setToolTip(QStringLiteral("Buscar o registrador, o vencimento e os servidores DNS"));
    registryRow->addWidget(m_lookupButton);
    registryRow->addStretch(1);
    identity->form()->addRow(QStringLiteral("Dados do registro"), registry);

    m_feedback = new MessageLineWidget(MessageLineWidget::Tone::secondary, identity);
    m_feedback->setObjectName(QStringLiteral("feedback"));
    identity->form()->addRow(m_feedback);

    m_provider = new QLineEdit(identity);
    m_provider->setObjectName(QStringLiteral("provider"));
    m_provider->setPlaceholderText(QStringLiteral("Onde você paga pelo domínio"));
    identity->form()->addRow(QStringLiteral("Provedor"), m_provider);
    sections->addWidget(identity);

    // Section 2: renewal.
    m_renewal = new FormSectionWidget(QStringLiteral("Renovação"), content);
    m_hasExpiry = new QCheckBox(QStringLiteral("Informar vencimento"), m_renewal);
    m_hasExpiry->setObjectName(QStringLiteral("hasExpiry"));
    m_renewal->form()->addRow(m_hasExpiry);
    m_expiry = new QDateEdit(m_renewal);
    m_expiry->setObjectName(QStringLiteral("expiry"));
    m_expiry->setCalendarPopup(true);
    m_expiry->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_expiry->setLocale(PortfolioFormat::locale());
    m_renewal->form()->addRow(QStringLiteral("Vencimento"), m_expiry);

    auto* costRow = new QWidget(m_renewal);
    auto* costLayout = new QHBoxLayout(costRow);
    costLayout->setContentsMargins(0, 0, 0, 0);
    costLayout->setSpacing(12);
    m_cost = new QLineEdit(m_model->cost(), costRow);
    m_cost->setObjectName(QStringLiteral("cost"));
    m_cost->setPlaceholderText(QStringLiteral("Opcional"));
    m_cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cost->setToolTip(QStringLiteral("Usada quando o domínio ainda não tem pagamentos registrados"));
    costLayout->addWidget(m_cost, 1);
    m_currency = new QComboBox(costRow);
    m_currency->setObjectName(QStringLiteral("currency"));
    m_currency->setAccessibleName(QStringLiteral("Moeda do custo anual"));
    m_currency->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_currency->setMaxVisibleItems(16);
    costLayout->addWidget(m_currency);
    m_renewal->form()->addRow(QStringLiteral("Estimativa anual manual"), costRow);

    m_autoRenew = new QCheckBox(QStringLiteral("Renovação automática no provedor"), m_renewal);
    m_autoRenew->setObjectName(QStringLiteral("autoRenew"));
    m_autoRenew->setToolTip(QStringLiteral("Anotar a configuração atual da sua conta no provedor"));
    m_renewal->form()->addRow(m_autoRenew);
    sections->addWidget(m_renewal);

    // Section 3: notes.
    auto* notesSection = new FormSectionWidget(QStringLiteral("Anotações"), content);
    m_notes = new GrowingTextWidget(2, 4, notesSection);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setPlaceholderText(QStringLiteral("Conta, projeto ou outras informações"));
    m_notes->setAccessibleName(QStringLiteral("Anotações do domínio"));
    m_notes->setReturnBreaksLines(true);
    m_notes->setPlainText(m_model->notes());
    notesSection->form()->addRow(m_notes);
    sections->addWidget(notesSection);

    // Section 4: name servers, read only.
    m_nameserverSection = new FormSectionWidget(QStringLiteral("Servidores DNS"), content);
    m_nameservers = new QLabel(m_nameserverSection);
    m_nameservers->setObjectName(QStringLiteral("nameservers"));
    m_nameservers->setTextFormat(Qt::PlainText);
    m_nameservers->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The servers use a fixed font at 92% of the sheet's size; 13 pt becomes about 11.96 pt.
    mono.setPointSizeF(font().pointSizeF() * 0.92);
    m_nameservers->setFont(mono);
    m_nameserverSection->form()->addRow(m_nameservers);
    sections->addWidget(m_nameserverSection);
    sections->addStretch(1);
    FormSectionWidget::alignLabels({identity, m_renewal});

    // The save error, under the form.
    m_error = FormSectionWidget::addErrorLine(column, this, QMargins(22, 4, 22, 8));
    m_error->setObjectName(QStringLiteral("saveError"));
    const FormSectionWidget::ButtonRow buttons =
        FormSectionWidget::addButtonRow(column, this, QMargins(22, 14, 22, 14), m_model->primaryButtonText());
    m_primary = buttons.primary;
    FormSectionWidget::pressOnCtrlReturn(m_primary);

    // textEdited fires only on the user's typing, not on setText, so refresh filling the fields
    // does not call the setters back.
    connect(m_name, &QLineEdit::textEdited, m_model, &DomainEditorModel::setName);
    connect(m_lookupButton, &QPushButton::clicked, m_model, &DomainEditorModel::beginLookup);
    connect(m_provider, &QLineEdit::textEdited, m_model, &DomainEditorModel::setProvider);
    connect(m_hasExpiry, &QCheckBox::toggled, m_model, &DomainEditorModel::setHasExpiry);
    connect(m_expiry, &QDateEdit::dateChanged, m_model, &DomainEditorModel::setExpiryDay);
    connect(m_cost, &QLineEdit::textEdited, m_model, &DomainEditorModel::setCost);
    // currentTextChanged also fires when the combo is cleared or refilled, which is why refresh
    // blocks the combo's signals while it does so.
    connect(m_currency, &QComboBox::currentTextChanged, m_model, &DomainEditorModel::setCurrency);
    connect(m_autoRenew, &QCheckBox::toggled, m_model, &DomainEditorModel::setAutoRenew);
    // textChanged fires on programmatic changes too, so refresh blocks m_notes before it sets the
    // text.
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setNotes(m_notes->toPlainText()); });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_primary, &QPushButton::clicked, this, &DomainEditor::save);
    connect(m_model, &DomainEditorModel::changed, this, &DomainEditor::refresh);

    // A first refresh fills every widget from the model before the sheet is shown.
    refresh();
}

DomainEditor::~DomainEditor()
{
    // Covers a sheet destroyed without passing through done, so no lookup keeps running for it.
    m_model->cancelLookup();
}

DomainEditor* DomainEditor::present(LibraryStore& store, const std::optional<OwnedDomain>& domain,
                                    const QString& initialName, QWidget* parent)
{
    auto* editor = new DomainEditor(store, domain, initialName, parent);
    // open is window-modal and returns at once. The caller gets a live sheet that deletes itself
    // once it is closed.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
    return editor;
}

void DomainEditor::done(int result)
{
    // accept, reject and Escape all end in done, so every way of closing cancels a running lookup
    // first.
    m_model->cancelLookup();
    QDialog::done(result);
}

void DomainEditor::save()
{
    const RingedRow::OwnChange own(this);
    // A failed save leaves the sheet open.
    if (m_model->save())
        accept();
}

bool DomainEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return in the name field looks the name up and never saves.
        if (watched == m_name && isReturn(key)) {
            m_model->beginLookup();
            // Returning true consumes the key, so the dialog's default button (the save button) is
            // never pressed from this field.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DomainEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is placed only on the first show, so showing the sheet again keeps the focus where the
    // user left it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A new domain starts in the name field. An edited one gives the focus to the sheet itself
    // rather than to a field.
    if (!m_model->isEditing())
        m_name->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void DomainEditor::refresh()
{
    const DomainEditorModel& m = *m_model;
    FieldText::fill(m_name, m.name());
    FieldText::fill(m_provider, m.provider());
    // The text is written only when it differs, since setText moves the cursor to the end and
    // would disturb typing.
    if (m_cost->text() != m.cost())
        m_cost->setText(m.cost());
    {
        // toggled and dateChanged also fire on programmatic changes. Blocking them keeps these
        // writes from calling the model's setters back.
        const QSignalBlocker blockExpiry(m_expiry);
        const QSignalBlocker blockSwitch(m_hasExpiry);
        const QSignalBlocker blockRenew(m_autoRenew);
        m_hasExpiry->setChecked(m.hasExpiry());
        m_expiry->setDate(m.expiryDay());
        m_autoRenew->setChecked(m.autoRenew());
    }
    const QStringList codes = m.currencyCodes();
    {
        const QSignalBlocker block(m_currency);
        QStringList shown;
        for (int i = 0; i < m_currency->count(); ++i)
            shown.append(m_currency->itemText(i));
        // The items are rebuilt only when the list of codes has changed.
        if (shown != codes) {
            m_currency->clear();
            m_currency->addItems(codes);
        }
        // indexOf gives -1 for a currency missing from the list, and index -1 leaves the combo
        // with no current item.
        m_currency->setCurrentIndex(int(codes.indexOf(m.currency())));
    }
    // Compared first, because setPlainText resets the cursor and the undo history.
    if (m_notes->toPlainText() != m.notes()) {
        const QSignalBlocker block(m_notes);
        m_notes->setPlainText(m.notes());
    }

    // The date row is hidden while no expiry is to be given.
    m_renewal->setRowShown(m_expiry, m.hasExpiry());
    m_busy->setVisible(m.isLookupRunning());
    // Pressed, it keeps the focus while the lookup runs: disabled, it would hand it on to the provider field,
    // whose selected text a key would overwrite.
    keepFocusWhileBusy(m_lookupButton, !m.canLookUp());
    m_primary->setEnabled(m.canSave());
    // The message is replaced only when there is feedback. With none, the row is hidden below and
    // keeps its old text.
    if (const auto& feedback = m.feedback()) {
        m_feedback->setMessage(feedback->message, feedback->success ? QStringLiteral("checkmark.circle")
                                                                    : QStringLiteral("info.circle"));
    }
    m_identity->setRowShown(m_feedback, m.feedback().has_value());
    m_nameservers->setText(m.nameservers().join(u'\n'));
    // The name server section appears only when the model has servers to list.
    m_nameserverSection->setVisible(!m.nameservers().isEmpty());
    if (const auto& error = m.saveError())
        m_error->setMessage(*error, QStringLiteral("exclamationmark.circle"));
    // The error line is shown or hidden through its parent, the widget that addErrorLine placed in
    // the column.
    m_error->parentWidget()->setVisible(m.saveError().has_value());
}
