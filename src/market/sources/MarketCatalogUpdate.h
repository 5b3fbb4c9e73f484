#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What a price refresh gave: the extensions some catalog quoted and the catalogs whose read failed.
struct MarketCatalogUpdate {
    QSet<QString> quotedExtensions;
    QStringList failedCatalogs; // display names, in the order the reads finished

    // The status sentence for the extensions the refresh was given.
    QString summary(const QSet<QString>& tlds) const;

    friend bool operator==(const MarketCatalogUpdate&, const MarketCatalogUpdate&) = default;
};
