#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// Where to continue at the registrar for one name: search it, or open the chosen provider's console or
// price page. No request is made here; each link opens in the browser.
namespace MarketRegistrationLinks {

struct Link {
    QString title;
    QUrl address;

    friend bool operator==(const Link&, const Link&) = default;
};

const QUrl& route53Console();
const QUrl& googleCloudConsole();

// Zero, one or two links for a normalised name; provider names are compared exactly.
QList<Link> links(const QString& domain, const std::optional<QString>& provider);

} // namespace MarketRegistrationLinks
