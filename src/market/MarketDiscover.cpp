/*
 * Works out, without any widget, what the discovery page shows: the example briefs, whether
 * generation may start, which idea list and source row to show, each card's registration row and
 * price summary, and the wishlist and comparison actions. Price summaries come from
 * MarketData::latestOffers for the name's extension, and registrationPrices keeps one summary per
 * extension across many names. saveWish and toggleComparison turn the store's and the session's
 * exceptions into the sentence to show and return nullopt on success.
 */
#include "market/MarketDiscover.h"

#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/MarketOffers.h"
#include "core/MarketReference.h"
#include "core/RegistrationLookup.h"

namespace MarketDiscover {

const QList<NamingExample>& examples()
{
    static const QList<NamingExample> list = {
        {QStringLiteral("Café de bairro"),
         QStringLiteral("Cafeteria de bairro com torra artesanal e clima acolhedor")},
        {QStringLiteral("Estúdio de design"),
         QStringLiteral("Estúdio de design com formas geométricas e cores vibrantes")},
        {QStringLiteral("App de finanças"),
         QStringLiteral("Aplicativo de finanças pessoais para organizar o dinheiro com calma")},
    };
    return list;
}

bool showsExamples(const NamingBrief& brief)
{
    // Tests isEmpty rather than the trimmed text, while canGenerate trims: a description of only
    // spaces hides the examples and still cannot generate.
    return brief.text.isEmpty();
}

bool canGenerate(const NamingBrief& brief, bool generatingWithModel)
{
    return !generatingWithModel && !trimmedText(brief.text).isEmpty();
}

const QList<NamingIdea>& shownIdeas(const QList<NamingIdea>& local, const QList<NamingIdea>& model,
                                    bool showModelIdeas)
{
    // When model ideas exist, they win if chosen or if there are no local ideas. An empty model
    // list always falls back to the local one, even with showModelIdeas set.
    if (!model.isEmpty() && (showModelIdeas || local.isEmpty()))
        return model;
    return local;
}

QString ideaName(const QString& label, const QString& tld)
{
    return label + u'.' + tld;
}

SourceRow sourceRow(qsizetype localCount, qsizetype modelCount)
{
    SourceRow row;
    // With neither source having ideas, the row keeps kind none and empty texts. For example, 6
    // local and 4 model ideas give a choice of "Por palavras (6)" and "Modelo local (4)".
    if (localCount > 0 && modelCount > 0) {
        row.kind = SourceRow::Kind::choice;
        row.localSegment = QStringLiteral("Por palavras (%1)").arg(localCount);
        row.modelSegment = QStringLiteral("Modelo local (%1)").arg(modelCount);
    } else if (localCount > 0) {
        row.kind = SourceRow::Kind::caption;
        row.caption = QStringLiteral("A partir das palavras do projeto");
    } else if (modelCount > 0) {
        row.kind = SourceRow::Kind::caption;
        row.caption = QStringLiteral("Modelo local");
    }
    return row;
}

IdeaResults ideaResults(qsizetype localCount, qsizetype modelCount, bool generatingWithModel)
{
    const bool none = localCount == 0 && modelCount == 0;
    // The fields are progress, emptyMessage and rdapNote, in that order. For example, 0 and 0
    // while generating gives progress only, because the empty message waits until the model has
    // stopped.
    return {generatingWithModel, none && !generatingWithModel, !none};
}

RegistrationRow registrationRow(const QString& name, const std::optional<CandidateRegistration>& state)
{
    RegistrationRow row;
    // With no state yet, the row offers the lookup button, and its text and action text are the
    // same.
    if (!state) {
        row.kind = RegistrationRow::Kind::check;
        row.text = row.actionText = QStringLiteral("Consultar registro");
        row.symbol = QStringLiteral("magnifyingglass");
        row.actionAccessibleName = QStringLiteral("Consultar registro de ") + name;
        return row;
    }
    row.kind = RegistrationRow::Kind::status;
    switch (state->kind) {
    case CandidateRegistration::Kind::checking:
        row.text = QStringLiteral("Consultando registro…");
        row.symbol = QStringLiteral("clock");
        break;
    case CandidateRegistration::Kind::registered: {
        // A record that names a blank registrar says no more than one that names none.
        const QString registrar = trimmedText(state->registrar.value_or(QString()));
        row.text =
            registrar.isEmpty() ? QStringLiteral("Registrado") : QStringLiteral("Registrado · ") + registrar;
        row.symbol = QStringLiteral("lock");
        break;
    }
    case CandidateRegistration::Kind::unlisted:
        row.text = QStringLiteral("Sem registro no RDAP");
        row.symbol = QStringLiteral("checkmark.circle");
        row.tone = RegistrationRow::Tone::available;
        break;
    case CandidateRegistration::Kind::failed:
        // A failure overrides the status kind set above and shows the error's message with a retry
        // action.
        row.kind = RegistrationRow::Kind::failed;
        row.text = state->message;
        row.symbol = QStringLiteral("questionmark.circle");
        row.actionText = QStringLiteral("Tentar consulta novamente");
        row.actionAccessibleName =
            QStringLiteral("Tentar consulta de ") + name + QStringLiteral(" novamente");
        break;
    }
    return row;
}

namespace {

QString priceSummary(const QString& tld, const LibraryData& library)
{
    const MarketData::LatestOffers latest = MarketData::latestOffers(
        tld, library.quotes, library.priceCatalogChecks.value_or(PriceCatalogChecks()));
    // Conflicts are checked before offers, so an extension with disagreeing series gets this
    // prompt even when it also has offers.
    if (!latest.conflicts.isEmpty())
        return QStringLiteral("Conferir tarifas divergentes");
    if (latest.offers.isEmpty())
        return QStringLiteral("Ver cotações");
    const QString& currency = latest.offers.first().currency;
    // A second currency anywhere in the list gives the per-currency prompt, since a single "from"
    // price would mix currencies.
    for (const PriceQuote& offer : latest.offers) {
        if (offer.currency != currency)
            return QStringLiteral("Ver preços por moeda");
    }
    // Offers come by currency, then first-year price: the first is the cheapest.
    return QStringLiteral("A partir de ") +
           FinanceFormat::money(latest.offers.first().registration, currency);
}

} // namespace

QString registrationPrice(const QString& name, const LibraryData& library)
{
    return priceSummary(MarketData::suffix(name), library);
}

QHash<QString, QString> registrationPrices(const QStringList& names, const LibraryData& library)
{
    QHash<QString, QString> byExtension;
    QHash<QString, QString> summaries;
    for (const QString& name : names) {
        const QString tld = MarketData::suffix(name);
        // Names sharing an extension reuse the first summary. For example, a.com, b.com and c.net
        // run priceSummary twice.
        auto found = byExtension.constFind(tld);
        if (found == byExtension.cend())
            found = byExtension.insert(tld, priceSummary(tld, library));
        summaries.insert(name, *found);
    }
    return summaries;
}

QSet<QString> quoteExtensions(const LibraryData& library)
{
    QSet<QString> extensions;
    // The set drops the repeats that many quotes of one extension would bring.
    for (const PriceQuote& quote : library.quotes)
        extensions.insert(quote.tld);
    return extensions;
}

bool isSaved(const QString& name, const LibraryData& library)
{
    return std::any_of(library.wishes.cbegin(), library.wishes.cend(),
                       [&](const WishItem& wish) { return wish.name == name; });
}

WishItem wish(const QString& name, const std::optional<QString>& reason, Instant now)
{
    WishItem item;
    item.id = Uuids::create();
    item.name = name;
    item.notes = reason.value_or(QString());
    item.createdAt = now;
    return item;
}

std::optional<QString> saveWish(LibraryStore& store, const QString& name,
                                const std::optional<QString>& reason, Instant now)
{
    // Only LibraryIssue and RegistrationError become a returned sentence; any other exception
    // reaches the caller.
    try {
        store.saveWish(wish(name, reason, now), std::nullopt);
    } catch (const LibraryIssue& issue) {
        return issue.message();
    } catch (const RegistrationError& error) {
        return error.errorDescription();
    }
    return std::nullopt;
}

std::optional<QString> toggleComparison(MarketSearchSession& session, const LibraryData& library,
                                        const QString& name, bool wasInComparison)
{
    // The branch follows the card's flag rather than a fresh look at the session. Removal is not
    // wrapped in a try; adding passes the stored quotes' extensions, and only a RegistrationError
    // becomes the returned sentence.
    if (wasInComparison) {
        session.removeFromComparison(name);
        return std::nullopt;
    }
    try {
        session.addToComparison(name, quoteExtensions(library));
    } catch (const RegistrationError& error) {
        return error.errorDescription();
    }
    return std::nullopt;
}

std::optional<QString> otherExtensionsTerm(const QString& name, const std::optional<QString>& reason)
{
    // A missing reason gives no term. With SkipEmptyParts, "cafe.com.br" gives "cafe", ".com"
    // gives "com", and an empty name gives nullopt.
    if (!reason)
        return std::nullopt;
    const QStringList labels = name.split(u'.', Qt::SkipEmptyParts);
    if (labels.isEmpty())
        return std::nullopt;
    return labels.first();
}

QString comparisonCount(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" na comparação");
}

} // namespace MarketDiscover
