/*
 * Stacks two pages: a list inset from both sides, and an empty state under a divider with the same
 * inset. showList picks the page. An event filter on the list turns Return or Enter on a current
 * row into rowActivated with that row's number.
 */
#include "finance/FinanceListPanel.h"

#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

FinanceListPanel::FinanceListPanel(const QString& listName, const QString& emptyName, const QString& symbol,
                                   int inset, QWidget* parent)
    : QStackedWidget(parent)
{
    m_listPanel = new QWidget(this);
    auto* listRow = new QHBoxLayout(m_listPanel);
    listRow->setContentsMargins(inset, 0, inset, 0);
    m_list = new QListView(m_listPanel);
    m_list->setObjectName(listName);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // The filter sits on the list itself, so its key presses reach eventFilter before the view
    // handles them.
    m_list->installEventFilter(this);
    listRow->addWidget(m_list);
    addWidget(m_listPanel);

    m_emptyPanel = new QWidget(this);
    auto* column = new QVBoxLayout(m_emptyPanel);
    column->setContentsMargins(0, 0, 0, 0);
    // The line above the empty state stands where the list would, at the same side margins.
    auto* line = new QHBoxLayout;
    line->setContentsMargins(inset, 0, inset, 0);
    // The divider gets the same inset as the list, so both pages line up at the sides.
    line->addWidget(AppArtwork::divider(m_emptyPanel));
    column->addLayout(line);
    m_empty = new EmptyStateWidget(symbol, QString(), std::nullopt, m_emptyPanel);
    m_empty->setObjectName(emptyName);
    // Made with empty text; the page labels it later through emptyAction.
    m_emptyAction = m_empty->addButton(QString());
    m_emptyAction->setObjectName(QStringLiteral("emptyAction"));
    column->addWidget(m_empty, 1);
    addWidget(m_emptyPanel);
}

void FinanceListPanel::showList(bool shown)
{
    setCurrentWidget(shown ? m_listPanel : m_emptyPanel);
}

bool FinanceListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both the main Return key and the keypad Enter count; with no current row the key goes on
        // to the view.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            m_list->currentIndex().isValid()) {
            emit rowActivated(m_list->currentIndex().row());
            // Returning true consumes the key, so the view does not also act on it.
            return true;
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}
