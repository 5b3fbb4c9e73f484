/*
 * Turns a name's registrar links into plain menu actions. Each action keeps its own copy of the
 * address and hands it, together with the menu, to DesktopOpen when triggered.
 */
#include "market/sources/MarketRegistrationLinksView.h"

#include "market/sources/MarketRegistrationLinks.h"
#include "shell/DesktopOpen.h"

#include <QMenu>

namespace MarketRegistrationLinks {

void addTo(QMenu* menu, const QString& domain, const std::optional<QString>& provider)
{
    for (const Link& link : links(domain, provider)) {
        const QUrl address = link.address;
        QAction* action = menu->addAction(link.title);
        action->setObjectName(QStringLiteral("registrarLink"));
        // The menu is the connection's context object, so the connection is dropped when the menu
        // is destroyed.
        QObject::connect(action, &QAction::triggered, menu,
                         [address, menu] { DesktopOpen::webAddress(address, menu); });
    }
}

} // namespace MarketRegistrationLinks
