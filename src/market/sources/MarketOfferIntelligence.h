#pragma once

#include "core/Decimal.h"
#include "core/TextKit.h"
#include "market/sources/MarketExtractedOffer.h"
#include "market/sources/PricePageEvidence.h"
#include "platform/LanguageModel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Reads offer prices out of the text fragments of an offer page: a price counts only when the page
// states it plainly, for one operation, in one currency and with no condition attached.
namespace MarketOfferIntelligence {

enum class Operation { registration, renewal };
QString rawValue(Operation operation);

// One price found in one fragment.
struct Candidate {
    int fragmentID = 0;
    Operation operation = Operation::registration;
    Decimal amount;
    QString currency; // USD, EUR, BRL, GBP, CAD, AUD or NZD
    QString evidence; // the fragment's whole text

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// "F3-registration": how the model names a candidate.
QString identifier(const Candidate& candidate);

// What a selection reports: the identifiers it chose, nothing when it makes no choice, or its failure.
using SelectionResult = std::variant<std::optional<QStringList>, ModelFailure>;
// Chooses among the agreed candidates. `done` runs once on the main thread, never once the returned task
// is cancelled or destroyed.
using Selection = std::function<std::unique_ptr<ModelTask>(const QList<Candidate>& agreed,
                                                           std::function<void(const SelectionResult&)> done)>;

// The on-device model's choice among the agreed candidates ("DomainOffer"); without the model, no choice.
std::unique_ptr<ModelTask> selectWithModel(const QList<Candidate>& agreed,
                                           std::function<void(const SelectionResult&)> done);
// The request selectWithModel sends.
ModelRequest domainOfferRequest(const QList<Candidate>& agreed);

// The page's offer for its extension: a price only where every candidate the page states for it agrees,
// confirmed or dropped by `select`; a failed selection keeps the rules' choice. `done` runs once on the
// main thread; a cancelled or destroyed task reports nothing.
std::unique_ptr<ModelTask> extract(const PricePageEvidence& evidence,
                                   std::function<void(const MarketExtractedOffer&)> done,
                                   const Selection& select = selectWithModel);

// The inner rules of the extraction, open to tests.

// The fragment's candidates in clause order; `tld` is the normalised extension.
QList<Candidate> candidates(const PricePageFragment& fragment, const QString& tld);
// The ISO code of an upper-case symbol; a bare "$" needs exactly one named dollar code.
std::optional<QString> currency(const QString& symbol, const QSet<QString>& namedCodes);
// A price as written ("40,00", "1.234,56", "1,234.56"); nothing for any other shape.
std::optional<Decimal> decimal(const QString& number);

// The registrar of the page: its site name, a title piece sharing a word with the host, or the host.
std::optional<QString> provider(const PricePageEvidence& evidence);
// The name after a "Provedor:", "Provider:", "Empresa:" or "Registrar:" label in a fragment.
std::optional<QString> namedProvider(const QString& text);

// A currency symbol or code with its amount, in either order. Groups: 1 symbol before, 2 its number;
// 3 number before a trailing symbol, 4 that symbol.
const TextKit::Pattern& money();
// An extension as a page writes it: ".com", ".com.br".
const TextKit::Pattern& extensionToken();

} // namespace MarketOfferIntelligence
