/*
 * Parses a typed provider dashboard address and accepts only HTTPS.
 */
#include "core/LibraryData.h"
#include "core/LibraryIssue.h"

std::optional<WebAddress> ProviderAccess::parseURL(const QString& text)
{
    QString address = trimmedText(text);
    if (address.isEmpty())
        return std::nullopt;
    if (!address.contains(u"://"))
        address.prepend(u"https://");

    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty() ||
        !url.userInfo().isNull())
        throw LibraryIssue(QStringLiteral("Informe um endereço HTTPS válido para o painel do provedor."));
    return WebAddress::fromUrl(url);
}
