#pragma once

#include "portfolio/PortfolioDomainFacts.h"

#include <QDialog>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>

class EmptyStateWidget;
class LibraryStore;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class WorkspaceNavigation;

// Everything the library holds about one domain, docked beside the domain list (`inspector`) or inside the
// details sheet (`sheet`). It only reads the library; its forms make the changes. It never closes itself:
// its close controls call `close`, and the host decides.
class PortfolioInspectorPanel : public QWidget {
    Q_OBJECT
public:
    enum class Presentation { inspector, sheet };

    // With a `navigation`, due hints follow the day it publishes.
    PortfolioInspectorPanel(LibraryStore& store, const QUuid& domainID, Presentation presentation,
                            std::function<void()> close, QWidget* parent = nullptr,
                            WorkspaceNavigation* navigation = nullptr);
    ~PortfolioInspectorPanel() override;

    const QUuid& domainID() const { return m_domainID; }
    Presentation presentation() const { return m_presentation; }
    bool removed() const { return m_content.removed(); }
    bool dnsExpanded() const { return m_dnsExpanded; }
    bool historyExpanded() const { return m_historyExpanded; }
    // The form opened from the panel, while it is open.
    QDialog* sheet() const { return m_sheet; }

    // Reads the library again.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPresent();
    QWidget* buildRemoved();
    QWidget* buildDetails();
    QWidget* buildIdentity(QWidget* parent);
    QWidget* disclosure(QWidget* parent, const QString& name, const QString& title, bool& expanded,
                        QWidget* content);
    void applyIcons();
    void copyName();
    void openSheet(QDialog* dialog);

    LibraryStore& m_store;
    QUuid m_domainID;
    Presentation m_presentation;
    std::function<void()> m_close;
    PortfolioInspectorContent m_content;
    bool m_dnsExpanded = false;
    bool m_historyExpanded = false;
    QStackedWidget* m_states = nullptr;
    QWidget* m_present = nullptr;
    EmptyStateWidget* m_removed = nullptr;
    QToolButton* m_closeButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_pay = nullptr;
    QPointer<QDialog> m_sheet;
};
