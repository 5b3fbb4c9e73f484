#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// One numbered piece of an offer page: a price-bearing cell or paragraph with the lines around it.
struct PricePageFragment {
    int id = 0;   // position in the evidence's fragments, from 0
    QString text; // lines joined with "\n", 1 to 1,200 UTF-8 bytes

    friend bool operator==(const PricePageFragment&, const PricePageFragment&) = default;
};

// What an offer page says about one extension.
struct PricePageEvidence {
    QUrl url;                           // as fetched, after redirects
    QString title;                      // at most 220 characters; empty when the page has none
    QString tld;                        // canonical: lower case, no leading dot
    QList<PricePageFragment> fragments; // 1 to 20
    std::optional<QString> siteName;    // og:site_name, 1 to 100 characters

    friend bool operator==(const PricePageEvidence&, const PricePageEvidence&) = default;
};
