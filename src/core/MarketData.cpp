/*
 * Checks typed market values. Extension text is made canonical by normalising it as a name behind
 * a fixed probe label. A web address passes only when it is fit to show as a link.
 */
#include "core/MarketData.h"

#include "core/RegistrationLookup.h"

namespace {

const QString probeLabel = QStringLiteral("dominio.");

} // namespace

std::optional<QString> MarketData::tld(const QString& text)
{
    // Leading and trailing space and a single leading dot are removed first. So " .com.br "
    // becomes "com.br", and "dominio.com.br" is what gets normalised.
    QString extension = trimmedText(text);
    if (extension.startsWith(u'.'))
        extension.remove(0, 1);
    if (extension.isEmpty())
        return std::nullopt;

    QString name;
    try {
        name = RegistrationLookup::normalize(probeLabel + extension);
    } catch (const RegistrationError&) {
        return std::nullopt;
    }
    // If the normalised name no longer starts with the probe label, the text changed the label
    // itself, so it is refused.
    if (!name.startsWith(probeLabel))
        return std::nullopt;
    // These characters are refused in the typed text even when normalisation has accepted the
    // name.
    for (const QChar c : {u'/', u':', u'@', u'?', u'#'}) {
        if (extension.contains(c))
            return std::nullopt;
    }
    return name.mid(probeLabel.size());
}

std::optional<WebAddress> MarketData::website(const std::optional<WebAddress>& address)
{
    if (!address)
        return std::nullopt;
    const QUrl url = address->url();
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    // A host is required, and any user information makes the address unusable.
    if (url.host().isEmpty() || !url.userInfo().isNull())
        return std::nullopt;
    return address;
}
