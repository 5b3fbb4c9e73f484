/*
 * Shows a link to a provider's dashboard whose address comes from ProviderPortal::address for the
 * store and provider. The link re-reads that address on every dataChanged from the store and hides
 * itself when there is none. A click parses the cached address text and opens it on the desktop.
 * The icon is redrawn in the link-text colour whenever the palette changes.
 */
#include "shell/ProviderPortalLink.h"

#include "core/LibraryStore.h"
#include "core/ProviderPortal.h"
#include "shell/AppArtwork.h"
#include "shell/DesktopOpen.h"

#include <QEvent>
#include <QUrl>

ProviderPortalLink::ProviderPortalLink(LibraryStore& store, const QString& provider, QWidget* parent)
    : InlineLink(QStringLiteral("Abrir painel"), parent), m_store(store), m_provider(provider)
{
    setObjectName(QStringLiteral("portalLink"));
    applyIcon();
    setAccessibleName(QStringLiteral("Abrir painel de ") + provider);
    // The cached text is parsed again at click time; an empty or unparsable address opens nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (const auto address = WebAddress::parse(m_address))
            DesktopOpen::webAddress(address->url(), this);
    });
    connect(&m_store, &LibraryStore::dataChanged, this, &ProviderPortalLink::refresh);
    refresh();
}

QString ProviderPortalLink::helpText(const QString& provider, const QString& address)
{
    const QString host = QUrl(address, QUrl::StrictMode).host();
    return QStringLiteral("Abrir o painel de %1 em %2").arg(provider, host.isEmpty() ? address : host);
}

void ProviderPortalLink::changeEvent(QEvent* event)
{
    // The base handler runs first; on a palette change the icon is rebuilt so its colour follows
    // the new link-text colour.
    InlineLink::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyIcon();
}

void ProviderPortalLink::applyIcon()
{
    setIcon(AppArtwork::symbol(QStringLiteral("arrow.up.right.square"), AppArtwork::linkText(palette())));
}

void ProviderPortalLink::refresh()
{
    const std::optional<WebAddress> address = ProviderPortal::address(m_store, m_provider);
    m_address = address ? address->text : QString();
    // When the link is hidden, the old tooltip is left as it was.
    setVisible(address.has_value());
    if (address)
        setToolTip(helpText(m_provider, address->text));
}
