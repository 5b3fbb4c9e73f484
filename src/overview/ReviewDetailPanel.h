#pragma once

#include "overview/ReviewWorkspace.h"

#include <QPointer>
#include <QScrollArea>

class LibraryStore;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

// The review page's detail pane: the selected item's reason, name and explanation, its four facts, the
// dashboard line and the actions that resolve it. It only asks: the page opens the sheets.
class ReviewDetailPanel : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int margin = 22;

    explicit ReviewDetailPanel(LibraryStore& store, QWidget* parent = nullptr);

    void showItem(const ReviewItem& item, const ReviewDetails& details);

    // The action buttons in their order, the primary one first unless the primary link leads.
    QList<QPushButton*> actionButtons() const { return m_buttons; }
    // "Conferir no provedor", present only in the provider-first case with a dashboard.
    QPushButton* primaryLink() const { return m_primaryLink; }
    // The primary button's look: accent fill, its own label colour.
    static bool isPrimary(const QPushButton* button);

signals:
    void actionRequested(ReviewAction action);
    void configureRequested(const QString& provider);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildActions();
    void applyStyle();
    void fitActions();

    LibraryStore& m_store;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QLabel* m_reasonSymbol;
    QLabel* m_reasonTitle;
    QTextEdit* m_name;
    QLabel* m_explanation;
    QGridLayout* m_grid;
    QList<QLabel*> m_fieldLabels;
    QList<QLabel*> m_values;
    QWidget* m_dashboard;
    QBoxLayout* m_dashboardRow;
    QWidget* m_actions;
    QVBoxLayout* m_actionsColumn;
    QBoxLayout* m_buttonRow = nullptr;
    QList<QPushButton*> m_buttons;
    QPointer<QPushButton> m_primaryLink;

    std::optional<ReviewItem> m_item;
    std::optional<ReviewDetails> m_details;
};
