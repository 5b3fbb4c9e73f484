/*
 * Holds the manual price draft and the state of reading an offer link, for QuoteEditor to display.
 * Every setter goes through assign, which emits `changed` only on a real change. Editing the link
 * stops any reading, and a secure link starts a debounced one. A reading copies the draft as a
 * snapshot, waits typingDelay if debounced, then calls the ReadPage function; a generation counter
 * makes answers from cancelled readings do nothing. The answer fills the draft only if the draft
 * is unchanged since the snapshot and can be autofilled; otherwise the offer waits behind
 * replaceWithOffer. save turns the draft into a quote and stores it, keeping the failing field and
 * message on error.
 */
#include "market/QuoteEditorModel.h"

#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "market/sources/OfferPageReader.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {

bool hasText(const std::optional<QString>& text)
{
    // An absent value and an empty one count the same.
    return text && !text->isEmpty();
}

// The hint under a filled draft: what the page left for the user to check or fill in.
QString filledHint(const MarketExtractedOffer& offer)
{
    // Checks run in order: a missing currency wins over missing prices, so an offer with prices
    // but no currency still asks the user to check the currency.
    if (!hasText(offer.currency))
        return QStringLiteral("Confira a moeda e informe os preços anunciados antes de salvar.");
    if (!offer.registration && !offer.renewal)
        return QStringLiteral("Informe os preços de registro e renovação antes de salvar.");
    if (!offer.registration)
        return QStringLiteral("Confira a renovação e informe o preço de registro antes de salvar.");
    if (!offer.renewal)
        return QStringLiteral("Confira o registro e informe a renovação antes de salvar.");
    return QStringLiteral("Revise o provedor, os valores e a moeda antes de salvar.");
}

} // namespace

// The single place setters notify: an equal value returns without emitting, which prevents redraw
// loops with the view.
template <typename T> void QuoteEditorModel::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

QuoteEditorModel::QuoteEditorModel(LibraryStore& store, const QString& tld, ReadPage readPage,
                                   IntelligenceAvailability availability, QObject* parent)
    : QObject(parent), m_store(store), m_tld(tld), m_readPage(std::move(readPage)),
      m_availability(std::move(availability))
{
    // A single-shot timer on the monotonic clock; every new reading restarts it.
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    m_delay.setInterval(typingDelay);
    // When the delay ends, the reading starts from the snapshot taken by readLink.
    connect(&m_delay, &QTimer::timeout, this, &QuoteEditorModel::startReading);
}

QuoteEditorModel::ReadPage QuoteEditorModel::offerPageReader()
{
    // Adapts OfferPageReader to ReadPage: an extracted offer is passed on as is, and any other
    // result becomes its failure description. The reader's return value is the handle the model
    // keeps while the reading runs.
    return [](const QString& link, const QString& tld,
              std::function<void(const PageReadResult&)> done) -> std::shared_ptr<void> {
        return OfferPageReader::read(link, tld,
                                     [done = std::move(done)](const OfferPageReader::ReadResult& result) {
                                         if (const auto* offer = std::get_if<MarketExtractedOffer>(&result))
                                             done(*offer);
                                         else
                                             done(OfferPageReader::failureDescription(result));
                                     });
    };
}

QuoteEditorModel::~QuoteEditorModel()
{
    cancelTask();
}

bool QuoteEditorModel::canReadLink() const
{
    // Reading needs a link that is non-empty after trimmedText.
    return !trimmedText(m_draft.source).isEmpty();
}

QString QuoteEditorModel::subtitle() const
{
    return QStringLiteral("Ao comparar domínios .") + m_tld + QStringLiteral(", você verá esta oferta.");
}

QStringList QuoteEditorModel::providerCompletions() const
{
    return ManualPriceDraft::completions(m_draft.provider, m_store.data());
}

void QuoteEditorModel::setProvider(const QString& text)
{
    assign(m_draft.provider, text);
}

void QuoteEditorModel::setRegistration(const QString& text)
{
    assign(m_draft.registration, text);
}

void QuoteEditorModel::setRenewal(const QString& text)
{
    assign(m_draft.renewal, text);
}

void QuoteEditorModel::setSameRenewal(bool on)
{
    assign(m_draft.sameRenewal, on);
}

void QuoteEditorModel::setCurrency(const QString& code)
{
    assign(m_draft.currency, code);
}

void QuoteEditorModel::setShowsEvidence(bool open)
{
    assign(m_showsEvidence, open);
}

void QuoteEditorModel::editSource(const QString& text)
{
    // An unchanged link returns early, so the blocked write from render and repeated signals do no
    // work.
    if (text == m_draft.source)
        return;
    // One change for the whole edit: the field must never be redrawn with the old link.
    stopReading();
    m_draft.changeSource(text);
    // A new link drops any earlier save error.
    m_error.reset();
    const std::optional<WebAddress> address = OfferPageReader::sourceURL(text);
    // Typing reads only a secure link; a plain-HTTP one waits for "Ler link", which then explains.
    if (address && address->url().scheme().toLower() == u"https")
        readLink(true);
    emit changed();
}

void QuoteEditorModel::readLink(bool debounce)
{
    // Any reading in progress is cancelled first, so at most one is ever active.
    stopReading();
    if (!canReadLink()) {
        // Even with nothing to read, `changed` is emitted so the view redraws after stopReading's
        // reset.
        emit changed();
        return;
    }
    m_error.reset();
    // The snapshot is the draft when the reading was asked for; apply compares the current draft
    // against it to detect the user's edits.
    m_snapshot = m_draft;
    if (debounce)
        m_delay.start();
    else
        startReading();
    emit changed();
}

void QuoteEditorModel::stopRead()
{
    stopReading();
    emit changed();
}

// Resets reading state without emitting, so callers can bundle it into one change of their own.
void QuoteEditorModel::stopReading()
{
    cancelTask();
    m_readState = ReadState();
    m_showsEvidence = false;
}

void QuoteEditorModel::cancelTask()
{
    m_delay.stop();
    m_read.reset();
    m_snapshot.reset();
    // Bumping the generation makes any callback still on its way from a cancelled reader stale.
    ++m_generation;
}

void QuoteEditorModel::startReading()
{
    // Without a snapshot there is nothing to read, as when the reading was cancelled before the
    // timer fired.
    if (!m_snapshot)
        return;
    m_readState = ReadState{ReadState::reading, {}, std::nullopt, false};
    // The callback holds only a guarded pointer and its generation. If the model is destroyed or a
    // newer reading starts, the answer is ignored.
    const quint64 generation = ++m_generation;
    const QPointer<QuoteEditorModel> self(this);
    std::shared_ptr<void> read =
        m_readPage(m_snapshot->source, m_tld, [self, generation](const PageReadResult& result) {
            if (self)
                self->finishReading(generation, result);
        });
    // A reader that answered at once has already finished this reading.
    if (generation == m_generation && isReading())
        m_read = std::move(read);
    emit changed();
}

void QuoteEditorModel::finishReading(quint64 generation, const PageReadResult& result)
{
    // A reading counts only if it is the newest, still marked as running and still has its
    // snapshot.
    if (generation != m_generation || !isReading() || !m_snapshot)
        return;
    // The read ends here whatever it gave; its hold goes once its report has returned.
    QTimer::singleShot(0, this, [held = std::exchange(m_read, nullptr)] {});
    if (const auto* failure = std::get_if<QString>(&result)) {
        // A failed read ends the reading: the draft stays as it is.
        m_readState = ReadState{ReadState::failed, *failure, std::nullopt, false};
    } else if (m_draft.source != m_snapshot->source) {
        m_readState = ReadState();
    } else {
        apply(std::get<MarketExtractedOffer>(result));
    }
    m_snapshot.reset();
    emit changed();
}

void QuoteEditorModel::apply(const MarketExtractedOffer& offer)
{
    // The draft is "unchanged" if nothing differs from the snapshot taken when the reading began.
    const bool unchanged = m_draft == *m_snapshot;
    const bool priced = hasText(offer.currency) && (offer.registration || offer.renewal);
    // An offer is usable with a currency and at least one price. Without prices, it is usable only
    // if it names a provider and the draft is untouched and can be autofilled. An offer with just
    // a provider, after the user typed a price, ends as failed.
    const bool usable = priced || (hasText(offer.provider) && m_draft.canAutofill() && unchanged);
    if (!usable) {
        m_readState = ReadState{ReadState::failed,
                                QStringLiteral("A página não mostrou uma tarifa confirmada para .") + m_tld +
                                    QStringLiteral(". Confira os valores no provedor e preencha os campos."),
                                std::nullopt, false};
        return;
    }
    // Only an untouched draft that can be autofilled is filled directly; otherwise the offer is
    // shown with needsReplacement set, for the user to accept.
    if (unchanged && m_draft.canAutofill()) {
        m_draft.fill(offer);
        m_error.reset();
        m_readState = ReadState{ReadState::found, {}, offer, false};
    } else {
        m_readState = ReadState{ReadState::found, {}, offer, true};
    }
}

void QuoteEditorModel::replaceWithOffer()
{
    // Ignored unless a found offer is on hand.
    if (m_readState.kind != ReadState::found || !m_readState.offer)
        return;
    const MarketExtractedOffer offer = *m_readState.offer;
    m_draft.fill(offer);
    m_error.reset();
    m_readState = ReadState{ReadState::found, {}, offer, false};
    emit changed();
}

QuoteEditorModel::ReadFeedback QuoteEditorModel::readFeedback() const
{
    ReadFeedback feedback;
    switch (m_readState.kind) {
    case ReadState::idle:
        feedback.kind = ReadFeedback::hint;
        // With no reading, the hint depends on whether the local model is available; if not, it
        // gives the availability's reason.
        feedback.text =
            m_availability.isAvailable()
                ? QStringLiteral("Cole o link para preencher os campos. A leitura pode usar o modelo "
                                 "local deste computador.")
                : QStringLiteral("O leitor buscará preços explícitos na página. ") + m_availability.reason();
        break;
    case ReadState::reading:
        feedback.kind = ReadFeedback::reading;
        feedback.text = QStringLiteral("Lendo a página de preços…");
        break;
    case ReadState::failed:
        feedback.kind = ReadFeedback::failed;
        feedback.text = m_readState.message;
        break;
    case ReadState::found: {
        const MarketExtractedOffer& offer = *m_readState.offer;
        feedback.kind = ReadFeedback::found;
        feedback.label = offer.usedAI ? QStringLiteral("Leitura com o modelo local")
                                      : QStringLiteral("Leitura direta da página");
        feedback.symbol =
            offer.usedAI ? QStringLiteral("sparkles") : QStringLiteral("doc.text.magnifyingglass");
        if (m_readState.needsReplacement) {
            feedback.note =
                QStringLiteral("Os campos contêm edições suas. Confira a oferta antes de substituí-los.");
            feedback.preview = preview(offer);
            feedback.offersReplacement = true;
        } else {
            feedback.note = filledHint(offer);
        }
        QStringList excerpts;
        // Registration and renewal excerpts are merged without duplicates and sorted, so identical
        // text from both appears once.
        for (const auto& excerpt : {offer.registrationEvidence, offer.renewalEvidence}) {
            if (hasText(excerpt) && !excerpts.contains(*excerpt))
                excerpts.append(*excerpt);
        }
        std::sort(excerpts.begin(), excerpts.end());
        feedback.excerpts = excerpts;
        break;
    }
    }
    return feedback;
}

QString QuoteEditorModel::preview(const MarketExtractedOffer& offer)
{
    QStringList parts;
    if (hasText(offer.provider))
        parts.append(*offer.provider);
    // Prices appear only with a currency to format them. A provider "P" with both prices reads "P
    // · Registro … · Renovação …".
    if (hasText(offer.currency)) {
        if (offer.registration)
            parts.append(QStringLiteral("Registro ") +
                         FinanceFormat::money(*offer.registration, *offer.currency));
        if (offer.renewal)
            parts.append(QStringLiteral("Renovação ") +
                         FinanceFormat::money(*offer.renewal, *offer.currency));
    }
    return parts.join(QStringLiteral(" · "));
}

bool QuoteEditorModel::save()
{
    try {
        // quote() throws InputError for bad input and saveQuotes may throw LibraryIssue; both
        // leave the draft as it is.
        const PriceQuote quote = m_draft.quote(m_tld);
        m_store.saveQuotes({quote}, {}, Clock::now());
        return true;
    } catch (const ManualPriceDraft::InputError& error) {
        m_focused = error.field();
        m_error = error.message();
    } catch (const LibraryIssue& issue) {
        m_error = issue.message();
    }
    // `changed` is emitted only on failure, to show the error. A successful save returns without
    // it, as the sheet then closes.
    emit changed();
    return false;
}
