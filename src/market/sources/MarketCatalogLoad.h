#pragma once

#include "core/HttpTransport.h"
#include "core/Instant.h"
#include "core/LibraryData.h"
#include "core/MarketCatalog.h"
#include "market/sources/MarketCatalogError.h"
#include "platform/LanguageModel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <variant>

namespace MarketCatalogs {

using ReadResult = std::variant<QList<PriceQuote>, CatalogFailure>;
using ReadDone = std::function<void(const ReadResult&)>;

// Something in flight that its owner may stop; stopping it, or dropping it, reports nothing.
class Pending {
public:
    virtual ~Pending() = default;
};

// Whether the Google table's two headings (extension first) mean the extension and the yearly price in US
// dollars. `answer` runs once on the main thread with true, false or the failure's sentence, unless the
// returned hold is dropped first.
using HeadingAnswer = std::variant<bool, QString>;
using HeadingCheck =
    std::function<std::unique_ptr<Pending>(const QString& extensionHeading, const QString& priceHeading,
                                           std::function<void(const HeadingAnswer&)> answer)>;

// The product's check: the on-device model's "ColumnCheck"; without the model the answer is no.
HeadingCheck modelHeadingCheck();
// The request that check sends.
ModelRequest columnCheckRequest(const QString& extensionHeading, const QString& priceHeading);

// Bodies of this size or more are refused.
inline constexpr qint64 catalogBodyLimit = 12'000'000;
// Milliseconds without progress before a catalog request gives up.
inline constexpr int catalogTimeoutMs = 25'000;
// Milliseconds the whole .br read may take, handshake included.
inline constexpr int registroDeadlineMs = 25'000;

// What a read needs from outside: where requests go, who confirms Google headings, and its time limits.
struct ReadSeams {
    HttpTransport* transport = nullptr; // the shared network when null
    HeadingCheck headingCheck;          // modelHeadingCheck() when empty
    int timeoutMs = catalogTimeoutMs;
    int registroDeadline = registroDeadlineMs;
};

// One catalog read. `done` runs once, later, on the main thread, unless the read is cancelled or
// destroyed first; bodies are decoded off the main thread.
class CatalogRead : public Pending {
public:
    ~CatalogRead() override;
    void cancel();
    bool isRunning() const;

private:
    friend std::unique_ptr<CatalogRead> load(MarketCatalog, const QSet<QString>&, Instant, ReadDone,
                                             const ReadSeams&);
    CatalogRead() = default;
    QPointer<QObject> m_run;
};

// The catalog's quotes for those of the extensions it prices. No request for an empty set, nor to the .br
// registry without a standard .br category among them.
std::unique_ptr<CatalogRead> load(MarketCatalog source, const QSet<QString>& tlds, Instant at, ReadDone done,
                                  const ReadSeams& seams = {});

// The sentence for a connection that gave no HTTP answer.
CatalogReadError transportError(QNetworkReply::NetworkError error);

} // namespace MarketCatalogs
