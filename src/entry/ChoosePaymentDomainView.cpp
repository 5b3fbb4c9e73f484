#include "entry/ChoosePaymentDomainView.h"

#include "core/LibraryStore.h"
#include "entry/SheetHeaderWidget.h"
#include "shell/ElidedLabel.h"
#include "shell/RingedRow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// A row's name cut as every domain name is cut, where the style would cut it.
class DomainRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QStyle* style = row.widget ? row.widget->style() : QApplication::style();
        // The style sets the text in by this margin on each side of its rectangle.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, row.widget) + 1;
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &row, row.widget);
        row.text = ElidedText::domain(row.text, row.font, text.width() - 2 * margin);
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
    }

    // As wide as the list, whatever the name: a long one is cut rather than scrolled to.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {0, option.fontMetrics.height() + 8};
    }
};

} // namespace

ChoosePaymentDomainView::ChoosePaymentDomainView(LibraryStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_model(store), m_rows(m_model), m_search(new QLineEdit(this)),
      m_list(new QListView(this)), m_continue(new QPushButton(QStringLiteral("Continuar"), this))
{
    setObjectName(QStringLiteral("choosePaymentDomain"));
    setWindowTitle(QStringLiteral("Selecionar domínio"));
    setFixedSize(viewSize);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Selecionar domínio"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(SheetHeaderWidget::titleFont(title->font()));
    column->addWidget(title);

    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Buscar domínio"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    column->addWidget(m_search);

    m_list->setObjectName(QStringLiteral("domains"));
    m_list->setModel(&m_rows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(false);
    m_list->setUniformItemSizes(true);
    // A long name keeps its extension in view, as the domain table keeps it.
    m_list->setItemDelegate(new DomainRowDelegate(m_list));
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    m_continue->setObjectName(QStringLiteral("continue"));
    m_continue->setDefault(true);
    buttons->addWidget(m_continue);
    column->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setQuery(text);
        // A search that leaves the selected domain out lets it go for good.
        if (!m_model.selectedID())
            m_list->clearSelection();
        rebuild();
    });
    RingedRow::follow(m_list, ChoosePaymentDomainListModel::IdRole);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChoosePaymentDomainView::takeSelection);
    connect(cancel, &QPushButton::clicked, this, &ChoosePaymentDomainView::cancelRequested);
    connect(m_continue, &QPushButton::clicked, this, &ChoosePaymentDomainView::continueWithSelection);
    connect(&m_store, &LibraryStore::dataChanged, this, &ChoosePaymentDomainView::rebuild);
    rebuild();
}

void ChoosePaymentDomainView::rebuild()
{
    m_rows.reload();
    // The selection is the highlighted domain, where the reset left the highlight.
    takeSelection();
}

void ChoosePaymentDomainView::takeSelection()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    m_model.select(rows.isEmpty()
                       ? std::nullopt
                       : std::optional(rows.first().data(ChoosePaymentDomainListModel::IdRole).toUuid()));
    m_continue->setEnabled(m_model.canContinue());
}

void ChoosePaymentDomainView::continueWithSelection()
{
    if (const std::optional<OwnedDomain> domain = m_model.chosen())
        emit chosen(*domain);
}

bool ChoosePaymentDomainView::eventFilter(QObject* watched, QEvent* event)
{
    // Down from the search goes into the list, and Down in a list with nothing selected selects the row
    // under the cursor (the first one) instead of passing it by: the keyboard reaches "Continuar" as a
    // click does.
    if (event->type() == QEvent::KeyPress && m_rows.rowCount() > 0) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool down =
            key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool unselected = !m_list->selectionModel()->hasSelection();
        if (down && (watched == m_search || (watched == m_list && unselected))) {
            m_list->setFocus(Qt::OtherFocusReason);
            if (unselected)
                m_list->setCurrentIndex(m_rows.index(std::max(m_list->currentIndex().row(), 0)));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChoosePaymentDomainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_continue->setDefault(true);
    m_search->setFocus(Qt::OtherFocusReason);
}
