#pragma once

#include "shell/SheetDialog.h"

#include <QUuid>

class LibraryStore;
class PortfolioInspectorPanel;
class WorkspaceNavigation;

// The details sheet of one domain: a window-modal dialog of fixed size holding the inspector in its sheet
// presentation. The inspector's "Concluído", "Fechar" and Esc dismiss it.
class DomainDetailsSheet : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{510, 490};

    // With a `navigation`, the due hint follows the day the window publishes.
    DomainDetailsSheet(LibraryStore& store, const QUuid& domainID, QWidget* parent = nullptr,
                       WorkspaceNavigation* navigation = nullptr);

    // Opens a window-modal sheet over `parent` that deletes itself when closed.
    static DomainDetailsSheet* present(LibraryStore& store, const QUuid& domainID, QWidget* parent,
                                       WorkspaceNavigation* navigation = nullptr);

    PortfolioInspectorPanel* panel() const { return m_panel; }

private:
    PortfolioInspectorPanel* m_panel;
};
