#pragma once

#include <QStackedWidget>

class EmptyStateWidget;
class QListView;
class QPushButton;

// The lower part of a finance page: its list, or a divider over the empty state with one button. The
// list stands `inset` from both sides, as the page's header and cards do. Return on a row asks for the
// row's main action, as its drawn button does.
class FinanceListPanel : public QStackedWidget {
    Q_OBJECT
public:
    FinanceListPanel(const QString& listName, const QString& emptyName, const QString& symbol, int inset,
                     QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    EmptyStateWidget* empty() const { return m_empty; }
    QPushButton* emptyAction() const { return m_emptyAction; }
    void showList(bool shown);

signals:
    void rowActivated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListView* m_list;
    QWidget* m_listPanel;
    QWidget* m_emptyPanel;
    EmptyStateWidget* m_empty;
    QPushButton* m_emptyAction;
};
