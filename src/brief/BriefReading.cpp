/*
 * Holds the brief panel's reading: the subject shown, whether a local model summary replaces the
 * brief's own text, and one delayed load per request. Input changes, visibility and user actions
 * all end in update(), which compares the current request with the one loading and, on a
 * difference, stops the old load and calls load(). load() serves a cached summary at once or
 * starts the pause timer, whose timeout calls ask() to query the model. Answers go into a small
 * cache shared by the whole run, keyed by source, so returning to earlier facts or an earlier
 * subject skips the model.
 */
#include "brief/BriefReading.h"

#include "brief/LocalPortfolioIntelligence.h"
#include "brief/PortfolioSummaryEvidence.h"

#include <utility>

QString readingFocusTitle(ReadingFocus focus)
{
    switch (focus) {
    case ReadingFocus::costs:
        return QStringLiteral("Custos");
    case ReadingFocus::names:
        return QStringLiteral("Nomes salvos");
    case ReadingFocus::priorities:
        break;
    }
    return QStringLiteral("Prioridades");
}

std::optional<QString> readingFocusQuestion(ReadingFocus focus)
{
    switch (focus) {
    case ReadingFocus::costs:
        return QStringLiteral("Custos anuais e pagamentos registrados");
    case ReadingFocus::names:
        return QStringLiteral("Nomes salvos, preços de registro e cotações para compra");
    case ReadingFocus::priorities:
        break;
    }
    return std::nullopt;
}

namespace ReadingCache {
namespace {

struct Entry {
    ReadingSource source;
    IntelligenceReading reading;
};

// Oldest first.
QList<Entry>& entries()
{
    static QList<Entry> list;
    return list;
}

} // namespace

// Searches from the newest entry back, though save keeps sources unique, so at most one entry
// matches.
std::optional<IntelligenceReading> read(const ReadingSource& source)
{
    const QList<Entry>& list = entries();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (it->source == source)
            return it->reading;
    }
    return std::nullopt;
}

// Removing an equal source first keeps sources unique and moves a re-saved one to the newest end;
// one append per call means at most one oldest entry is dropped, e.g. the 17th distinct source
// evicts the first.
void save(const IntelligenceReading& reading, const ReadingSource& source)
{
    QList<Entry>& list = entries();
    list.removeIf([&](const Entry& e) { return e.source == source; });
    list.append({source, reading});
    if (list.size() > capacity)
        list.removeFirst();
}

int count()
{
    return int(entries().size());
}

void clear()
{
    entries().clear();
}

} // namespace ReadingCache

BriefReading::BriefReading(Inputs inputs, QObject* parent) : QObject(parent), m_inputs(std::move(inputs))
{
    // Facts and evidence are joined and prepared here; source() and the cache compare this
    // prepared list, so setInputs redoes it whenever either part changes.
    m_facts = PortfolioSummaryEvidence::prepare(m_inputs.brief.facts + m_inputs.brief.evidence);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &BriefReading::ask);
}

BriefReading::~BriefReading() = default;

void BriefReading::setInputs(Inputs inputs)
{
    const PortfolioBrief& was = m_inputs.brief;
    const PortfolioBrief& now = inputs.brief;
    const bool sameFacts = now.facts == was.facts && now.evidence == was.evidence;
    // Most changes of the library leave the reading as it was: the same facts, texts, subjects and kind
    // of portfolio ask for nothing new and show nothing new.
    const bool sameReading =
        sameFacts && now.priorityReading == was.priorityReading && now.costReading == was.costReading &&
        now.interestReading == was.interestReading && (now.domainCount > 0) == (was.domainCount > 0) &&
        inputs.isPreview == m_inputs.isPreview && inputs.isExample == m_inputs.isExample &&
        inputs.hasPayments == m_inputs.hasPayments && inputs.hasWishes == m_inputs.hasWishes;
    // "was" and "now" point into the old and new inputs, so both comparisons above must run before
    // this move overwrites the old ones.
    m_inputs = std::move(inputs);
    if (!sameFacts)
        m_facts = PortfolioSummaryEvidence::prepare(m_inputs.brief.facts + m_inputs.brief.evidence);
    if (!sameReading)
        update();
}

void BriefReading::setShown(bool shown)
{
    // Repeated show or hide events neither restart nor cancel a load.
    if (m_shown == shown)
        return;
    m_shown = shown;
    update();
}

void BriefReading::choose(ReadingFocus focus)
{
    m_focus = focus;
    // In the example brief, choosing a subject also counts as asking for the preview, so it may
    // run the model.
    m_requestedPreview = true;
    update();
}

void BriefReading::requestPreview()
{
    m_requestedPreview = true;
    update();
}

void BriefReading::retry()
{
    // The revision is part of the request, so the load restarts even for the same source; a cached
    // answer is still served, but failures are never cached, so the model is asked again.
    ++m_revision;
    update();
}

void BriefReading::applicationBecameActive()
{
    if (!m_access)
        return;
    // Only a changed availability bumps the revision; without a past load there is nothing to
    // compare.
    if (LocalPortfolioIntelligence::availability() == *m_access)
        return;
    ++m_revision;
    update();
}

QList<ReadingFocus> BriefReading::choices() const
{
    QList<ReadingFocus> out{ReadingFocus::priorities};
    if (m_inputs.brief.domainCount > 0 || m_inputs.hasPayments)
        out.append(ReadingFocus::costs);
    if (m_inputs.hasWishes)
        out.append(ReadingFocus::names);
    return out;
}

ReadingSource BriefReading::source() const
{
    // An offered-no-longer subject falls back to priorities without touching m_focus, so the
    // user's choice returns with the subject.
    return {m_facts, choices().contains(m_focus) ? m_focus : ReadingFocus::priorities,
            m_inputs.isPreview || m_inputs.isExample};
}

std::optional<IntelligenceReading> BriefReading::generated() const
{
    // A stored answer counts only while its source still equals the current one.
    if (m_answer && m_sourceOfAnswer && *m_sourceOfAnswer == source())
        return m_answer;
    return std::nullopt;
}

QStringList BriefReading::supportingFacts() const
{
    const ReadingSource s = source();
    // Without a summary every prepared fact is listed; with one, only those picked for the
    // subject's question.
    if (!generated())
        return s.facts;
    // The facts the model was shown.
    return PortfolioSummaryEvidence::relevant(s.facts,
                                              PortfolioSummaryEvidence::focus(readingFocusQuestion(s.focus)));
}

ReadingRequest BriefReading::request() const
{
    // Outside the preview the model may always be asked; in the preview only after the user asked
    // for it.
    return {source(), m_inputs.isPreview ? m_requestedPreview : true, m_revision};
}

QString BriefReading::text() const
{
    if (const auto reading = generated())
        return reading->text;
    switch (source().focus) {
    case ReadingFocus::costs:
        return m_inputs.brief.costReading;
    case ReadingFocus::names:
        return m_inputs.brief.interestReading;
    case ReadingFocus::priorities:
        break;
    }
    return m_inputs.brief.priorityReading;
}

BriefReading::SourceControl BriefReading::sourceControl() const
{
    if (m_busy)
        return SourceControl::busy;
    if (generated())
        return SourceControl::generated;
    if (m_access && !m_access->isAvailable())
        return SourceControl::unavailable;
    if (!m_inputs.isPreview || m_requestedPreview)
        return SourceControl::libraryData;
    return SourceControl::previewTest;
}

QString BriefReading::heading() const
{
    return m_inputs.isPreview ? QStringLiteral("Resumo de exemplo") : QStringLiteral("Resumo do portfólio");
}

QString BriefReading::factsTitle() const
{
    return m_inputs.isPreview || m_inputs.isExample ? QStringLiteral("Dados do portfólio de exemplo")
                                                    : QStringLiteral("Indicadores da biblioteca");
}

// The load task is bound to the request: a new request cancels the running one and starts its own.
void BriefReading::update()
{
    if (!m_shown) {
        stop();
    } else {
        const ReadingRequest current = request();
        // An equal request leaves the running load alone; changed is still emitted so the view
        // refreshes.
        if (!m_loading || *m_loading != current) {
            stop();
            m_loading = current;
            load(current);
        }
    }
    emit changed();
}

// A cancelled load changes nothing on screen: no stale summary and no message.
void BriefReading::stop()
{
    m_pause.stop();
    if (m_task)
        m_task->cancel();
    m_task.reset();
    m_loading.reset();
}

void BriefReading::load(const ReadingRequest& request)
{
    // The old answer and issue are cleared first, so a stale summary or message never outlives its
    // request.
    m_answer.reset();
    m_issue.reset();
    m_busy = false;
    m_sourceOfAnswer = request.source;
    // Availability is read at each load and kept for applicationBecameActive to compare against.
    m_access = LocalPortfolioIntelligence::availability();
    if (!request.generate || !m_access->isAvailable())
        return;
    if (auto cached = ReadingCache::read(request.source)) {
        m_answer = std::move(cached);
        return;
    }
    m_busy = true;
    // A request replaced within the pause is stopped before ask runs, so quick subject changes ask
    // nothing.
    m_pause.start(pauseMilliseconds);
}

void BriefReading::ask()
{
    // Guards a timeout arriving after stop().
    if (!m_loading)
        return;
    const ReadingRequest asked = *m_loading;
    m_task = LocalPortfolioIntelligence::summarize(
        asked.source.facts, readingFocusQuestion(asked.source.focus),
        [this, asked](const LocalPortfolioIntelligence::SummaryResult& result) {
            // Outdated by the time it came back: neither shown nor kept.
            if (asked != request())
                return;
            if (const auto* reading = std::get_if<IntelligenceReading>(&result)) {
                // Only successes enter the cache; a failure shows its message until a retry.
                ReadingCache::save(*reading, asked.source);
                m_answer = *reading;
            } else {
                m_issue = std::get<PortfolioIntelligenceError>(result).message();
            }
            m_busy = false;
            emit changed();
        });
}
