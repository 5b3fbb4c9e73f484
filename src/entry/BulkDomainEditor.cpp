/*
 * A two-step dialog for adding many domains. On the entry page, pasted text feeds a
 * RegistrationBatch; on the review page, its rows are listed through RegistrationBatchModel and
 * BatchRowDelegate. The widgets only forward user actions to the batch. Each change in the batch
 * comes back through its changed signal to refresh, which picks the page, enables controls, and
 * copies the provider and message out of the batch. A floating busy indicator is moved over the
 * mark of the row being looked up after model changes and scrolling. Any running lookup is
 * cancelled when the dialog closes or is destroyed.
 */
#include "entry/BulkDomainEditor.h"

#include "core/LibraryStore.h"
#include "entry/BatchRowDelegate.h"
#include "entry/BusyIndicatorWidget.h"
#include "entry/FormSectionWidget.h"
#include "entry/MessageLineWidget.h"
#include "entry/RegistrationBatch.h"
#include "entry/RegistrationBatchModel.h"
#include "entry/SheetHeaderWidget.h"
#include "shell/AppArtwork.h"
#include "shell/BusyFocus.h"
#include "shell/RingedRow.h"
#include "shell/TabChain.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString entryLine = QStringLiteral("Cole os domínios ou endereços completos, um por linha.");
const QString reviewLine = QStringLiteral("Revise a lista e marque os domínios que deseja adicionar.");

} // namespace

// A lookup passed in replaces RegistrationLookupSeam::instance(); the batch and its model are
// children of the dialog.
BulkDomainEditor::BulkDomainEditor(LibraryStore& store, QWidget* parent, RegistrationLookupSeam* lookup)
    : SheetDialog(parent),
      m_batch(new RegistrationBatch(store, lookup ? *lookup : RegistrationLookupSeam::instance(), this)),
      m_model(new RegistrationBatchModel(*m_batch, this))
{
    setObjectName(QStringLiteral("bulkDomainEditor"));
    setWindowTitle(QStringLiteral("Adicionar vários domínios"));
    setUsualSize(sheetSize);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, 19, 22, 12);
    m_header = new SheetHeaderWidget(QStringLiteral("square.stack.3d.up"), 28,
                                     QStringLiteral("Adicionar vários domínios"), this);
    m_header->setSentence(entryLine);
    header->addWidget(m_header);
    column->addLayout(header);

    m_steps = new QStackedWidget(this);
    m_steps->setObjectName(QStringLiteral("steps"));
    column->addWidget(m_steps, 1);

    // Entry step.
    auto* entry = new QWidget(m_steps);
    auto* entryColumn = new QVBoxLayout(entry);
    entryColumn->setContentsMargins(22, 4, 22, 10);
    m_text = new QPlainTextEdit(entry);
    m_text->setObjectName(QStringLiteral("pastedText"));
    m_text->setAccessibleName(QStringLiteral("Domínios, um por linha"));
    // Fixed font, no automatic capitals or prediction, no wrapping: each pasted line stays one
    // visible line. Tab moves focus instead of typing a tab.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_text->setTabChangesFocus(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Set now and again on each palette change, through changeEvent.
    applyTextBorder();
    entryColumn->addWidget(m_text);
    m_steps->addWidget(entry);

    // Review step.
    auto* review = new QWidget(m_steps);
    auto* reviewColumn = new QVBoxLayout(review);
    reviewColumn->setContentsMargins(22, 0, 22, 10);
    reviewColumn->setSpacing(8);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    m_consult = new QPushButton(AppArtwork::symbol(QStringLiteral("globe")), QStringLiteral("Consultar RDAP"),
                                review);
    m_consult->setObjectName(QStringLiteral("consult"));
    m_consult->setAutoDefault(false);
    // The tooltip shows the shortcut in the platform's own notation.
    m_consult->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    m_consult->setToolTip(
        QStringLiteral("Consultar RDAP (%1)").arg(m_consult->shortcut().toString(QKeySequence::NativeText)));
    tools->addWidget(m_consult);
    m_passBusy = new BusyIndicatorWidget(QStringLiteral("Consultando registros"), review);
    m_passBusy->setObjectName(QStringLiteral("passBusy"));
    tools->addWidget(m_passBusy);
    m_stop = new QPushButton(QStringLiteral("Parar consulta"), review);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setAutoDefault(false);
    tools->addWidget(m_stop);
    tools->addStretch(1);
    m_selection = new QToolButton(review);
    m_selection->setObjectName(QStringLiteral("selection"));
    m_selection->setText(QStringLiteral("Seleção"));
    m_selection->setPopupMode(QToolButton::InstantPopup);
    m_selection->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(m_selection);
    m_markManual = menu->addAction(QStringLiteral("Marcar sem confirmação"));
    m_markManual->setObjectName(QStringLiteral("markManual"));
    m_clear = menu->addAction(QStringLiteral("Desmarcar todos"));
    m_clear->setObjectName(QStringLiteral("clearSelection"));
    m_selection->setMenu(menu);
    // Room for the style's menu arrow beside the text.
    m_selection->setMinimumWidth(m_selection->sizeHint().width() + 12);
    tools->addWidget(m_selection);
    reviewColumn->addLayout(tools);

    m_list = new QTreeView(review);
    m_list->setObjectName(QStringLiteral("rows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BatchRowDelegate(m_list));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setExpandsOnDoubleClick(false);
    m_list->setIndentation(0);
    // Uniform heights suit the delegate, whose sizeHint ignores the index, so sections and rows
    // share one height.
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAccessibleName(QStringLiteral("Domínios para adicionar"));
    reviewColumn->addWidget(m_list, 1);
    // A child of the viewport, so it is placed in viewport coordinates, which is what visualRect
    // gives. Hidden until a row is being looked up.
    m_rowBusy = new BusyIndicatorWidget(QStringLiteral("Consultando registros"), m_list->viewport());
    m_rowBusy->setObjectName(QStringLiteral("rowBusy"));
    m_rowBusy->hide();

    auto* providerRow = new QHBoxLayout;
    providerRow->setSpacing(8);
    auto* providerLabel = new QLabel(QStringLiteral("Provedor para cadastros sem registrador"), review);
    m_provider = new QLineEdit(review);
    m_provider->setObjectName(QStringLiteral("provider"));
    m_provider->setPlaceholderText(QStringLiteral("Opcional"));
    // The buddy gives the label's mnemonic and focus to the field.
    providerLabel->setBuddy(m_provider);
    providerRow->addWidget(providerLabel);
    providerRow->addWidget(m_provider, 1);
    reviewColumn->addLayout(providerRow);
    m_steps->addWidget(review);

    // The message line, in both steps.
    auto* messageBox = new QHBoxLayout;
    messageBox->setContentsMargins(22, 0, 22, 10);
    m_message = new MessageLineWidget(MessageLineWidget::Tone::secondary, this);
    m_message->setObjectName(QStringLiteral("message"));
    messageBox->addWidget(m_message);
    column->addLayout(messageBox);

    const FormSectionWidget::ButtonRow buttons =
        FormSectionWidget::addButtonRow(column, this, QMargins(22, 14, 22, 14), m_batch->primaryButtonText());
    m_back = new QPushButton(QStringLiteral("Voltar"), this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setAutoDefault(false);
    // Back is put at the start of the button row and is shown only on the review page.
    buttons.row->insertWidget(0, m_back);
    // Made after the row's other buttons, it is put back first in Tab's order, as it reads.
    TabChain::precede(buttons.cancel, {m_back});
    m_primary = buttons.primary;

    // Every edit hands the whole text to the batch.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_batch->setInput(m_text->toPlainText()); });
    // textEdited, not textChanged, so refresh's setText does not echo back into the batch.
    connect(m_provider, &QLineEdit::textEdited, m_batch, &RegistrationBatch::setProvider);
    connect(m_consult, &QPushButton::clicked, m_batch, &RegistrationBatch::consult);
    connect(m_stop, &QPushButton::clicked, m_batch, &RegistrationBatch::cancelLookup);
    connect(m_markManual, &QAction::triggered, m_batch, &RegistrationBatch::markManually);
    connect(m_clear, &QAction::triggered, m_batch, &RegistrationBatch::clearSelection);
    connect(m_back, &QPushButton::clicked, this, &BulkDomainEditor::goBack);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_primary, &QPushButton::clicked, this, &BulkDomainEditor::primary);
    connect(m_batch, &RegistrationBatch::changed, this, &BulkDomainEditor::refresh);
    connect(m_model, &QAbstractItemModel::modelReset, this, &BulkDomainEditor::expandSections);
    // Sections are top-level rows, so only a top-level insert can bring a new section to expand.
    // The indicator is placed through a zero timer, after the view has handled the change.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            expandSections();
        QTimer::singleShot(0, this, &BulkDomainEditor::placeRowIndicator);
    });
    // A row moved into a section made for it opens that section.
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] {
        expandSections();
        QTimer::singleShot(0, this, &BulkDomainEditor::placeRowIndicator);
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this] { QTimer::singleShot(0, this, &BulkDomainEditor::placeRowIndicator); });
    // Scrolling moves the rows under the indicator.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &BulkDomainEditor::placeRowIndicator);

    // Brings the widgets to the batch's state before the first changed signal.
    refresh();
}

BulkDomainEditor::~BulkDomainEditor()
{
    m_batch->cancelLookup();
}

void BulkDomainEditor::done(int result)
{
    // Accept, reject and Escape all pass through done, so closing the dialog stops any lookup.
    m_batch->cancelLookup();
    QDialog::done(result);
}

void BulkDomainEditor::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTextBorder();
}

void BulkDomainEditor::applyTextBorder()
{
    // A rounded 1-pixel line in a faded text colour, so it reads on a light and on a dark window.
    QColor line = palette().color(QPalette::WindowText);
    // An alpha of 0.28 becomes 71 on the 0–255 scale that line.alpha() puts into the rgba().
    line.setAlphaF(0.28f);
    m_text->setStyleSheet(
        QStringLiteral("QPlainTextEdit#pastedText { border: 1px solid rgba(%1, %2, %3, %4); "
                       "border-radius: 7px; padding: 3px; background: palette(base); }")
            .arg(line.red())
            .arg(line.green())
            .arg(line.blue())
            .arg(line.alpha()));
}

void BulkDomainEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Initial focus goes to the text only on the first show; a dialog shown again keeps the focus
    // it had.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_text->setFocus(Qt::OtherFocusReason);
}

void BulkDomainEditor::primary()
{
    // Before review the primary button moves to the review step; after review it saves.
    if (!m_batch->isReviewed()) {
        if (!m_batch->canReview())
            return;
        m_batch->review();
        // Focus goes to the list only if the batch did switch to review.
        if (m_batch->isReviewed())
            m_list->setFocus(Qt::OtherFocusReason);
        return;
    }
    const RingedRow::OwnChange own(this);
    // Accepted only when save reports success; otherwise the dialog stays open.
    if (m_batch->save())
        accept();
}

void BulkDomainEditor::goBack()
{
    m_batch->back();
    m_text->setFocus(Qt::OtherFocusReason);
}

void BulkDomainEditor::expandSections()
{
    m_list->expandAll();
    if (m_model->rowCount() > 0 && !m_list->currentIndex().isValid())
        m_list->scrollToTop();
}

void BulkDomainEditor::placeRowIndicator()
{
    // The queried id's row is found by a linear search over the batch's rows; it stays -1 when
    // nothing is queried or the id is not found.
    int row = -1;
    if (const auto& id = m_batch->queryingID()) {
        const auto& rows = m_batch->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].id == *id) {
                row = i;
                break;
            }
        }
    }
    const QModelIndex index = m_model->indexOfRow(row);
    const QRect rect = index.isValid() ? m_list->visualRect(index) : QRect();
    // Hidden when the row has no rectangle or is scrolled out of the viewport.
    if (!rect.isValid() || !m_list->viewport()->rect().intersects(rect)) {
        m_rowBusy->hide();
        return;
    }
    // markRect of the row's rectangle is the spot where the delegate paints the mark, which it
    // leaves empty while the row is busy.
    m_rowBusy->move(BatchRowDelegate::markRect(rect).topLeft());
    m_rowBusy->show();
}

void BulkDomainEditor::refresh()
{
    const RegistrationBatch& b = *m_batch;
    const bool reviewed = b.isReviewed();
    const bool querying = b.isQuerying();
    // Page 0 is the entry step and page 1 the review step, by the order they were added.
    m_steps->setCurrentIndex(reviewed ? 1 : 0);
    m_header->setSentence(reviewed ? reviewLine : entryLine);

    // "Parar consulta" stands in the lookup's place while it runs: the one shown takes the focus the other
    // had.
    QPushButton* shown = querying ? m_stop : m_consult;
    QPushButton* hidden = querying ? m_consult : m_stop;
    // Read before the hidden button is hidden, since hiding it would take away its focus.
    const bool handOn = hidden->hasFocus();
    keepFocusWhileBusy(m_consult, !b.canLookUp());
    shown->setVisible(true);
    if (handOn)
        shown->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
    m_passBusy->setVisible(querying);
    m_selection->setEnabled(!querying);
    m_markManual->setEnabled(!querying && b.canSelectManual());
    m_clear->setEnabled(b.canClearSelection());
    // Compared first, so setText does not reset the cursor while the user is typing in the field.
    if (m_provider->text() != b.provider())
        m_provider->setText(b.provider());

    if (b.message()) {
        m_message->setMessage(*b.message(), QStringLiteral("info.circle"));
        m_message->show();
    } else {
        m_message->hide();
    }

    m_back->setVisible(reviewed);
    m_primary->setText(b.primaryButtonText());
    // Before review the button needs canReview; after it, canSave.
    m_primary->setEnabled(reviewed ? b.canSave() : b.canReview());
    // Run last, after the page and buttons are set, so the indicator follows the current rows.
    placeRowIndicator();
}
