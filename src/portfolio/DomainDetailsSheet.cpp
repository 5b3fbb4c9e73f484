/*
 * Builds a fixed-size sheet holding one domain's inspector panel; present creates it, makes it
 * delete itself on close and opens it window-modal over the parent.
 */
#include "portfolio/DomainDetailsSheet.h"

#include "portfolio/PortfolioDomainPanel.h"
#include "shell/TabChain.h"

#include <QVBoxLayout>

DomainDetailsSheet::DomainDetailsSheet(LibraryStore& store, const QUuid& domainID, QWidget* parent,
                                       WorkspaceNavigation* navigation)
    : SheetDialog(parent)
{
    setObjectName(QStringLiteral("domainDetailsSheet"));
    setWindowTitle(QStringLiteral("Detalhes do domínio"));
    setFixedSize(sheetSize);
    auto* layout = new QVBoxLayout(this);
    // No margins, so the panel fills the whole fixed-size sheet.
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new PortfolioInspectorPanel(
        store, domainID, PortfolioInspectorPanel::Presentation::sheet, [this] { reject(); }, this,
        navigation);
    layout->addWidget(m_panel);
    TabChain::openOnFirstStop(this, m_panel);
}

DomainDetailsSheet* DomainDetailsSheet::present(LibraryStore& store, const QUuid& domainID, QWidget* parent,
                                                WorkspaceNavigation* navigation)
{
    auto* sheet = new DomainDetailsSheet(store, domainID, parent, navigation);
    // The returned pointer is invalid once the sheet closes; callers must not keep it past that.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}
