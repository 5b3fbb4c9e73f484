/*
 * Holds the market search page's state and announces each change with its own signal. That state
 * covers the discovery and price modes, the naming brief and its generated ideas, the typed term
 * and its exact names, per-name registration states and the comparison shortlist. Setters go
 * through publish, so a signal fires only when a value really differs. Two kinds of asynchronous
 * work run here: model idea generation, one at a time in m_generation, and registration lookups,
 * one per name in m_lookups. Both callbacks capture a QPointer so they do nothing once the session
 * is gone, and search cancels lookups for names that left the list.
 */
#include "market/MarketSearchSession.h"

#include "brief/LocalPortfolioIntelligence.h"
#include "core/LibraryData.h"
#include "core/MarketReference.h"

#include <QPointer>

// Only the field that matters for each kind is compared: the registrar for registered and the
// message for failed. Two checking or two unlisted states are always equal.
bool operator==(const CandidateRegistration& a, const CandidateRegistration& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case CandidateRegistration::Kind::registered:
        return a.registrar == b.registrar;
    case CandidateRegistration::Kind::failed:
        return a.message == b.message;
    case CandidateRegistration::Kind::checking:
    case CandidateRegistration::Kind::unlisted:
        break;
    }
    return true;
}

// Wires in the local intelligence availability and suggestion functions and no lookup seam, so
// lookups use RegistrationLookupSeam::instance().
MarketSearchSession::MarketSearchSession(QObject* parent)
    : MarketSearchSession(&LocalPortfolioIntelligence::availability, &MarketNamingIntelligence::suggest,
                          nullptr, parent)
{
}

MarketSearchSession::MarketSearchSession(ModelAvailability modelAvailability,
                                         ModelSuggestions modelSuggestions, RegistrationLookupSeam* lookup,
                                         QObject* parent)
    : QObject(parent), m_modelAvailability(std::move(modelAvailability)),
      m_modelSuggestions(std::move(modelSuggestions)), m_lookupSeam(lookup)
{
}

MarketSearchSession::~MarketSearchSession()
{
    // Nothing of a running task may reach a session that is going away.
    m_generation.reset();
    m_lookups.clear();
}

namespace {

// Assigns and announces only a real change.
template <typename T, typename Signal>
void publish(MarketSearchSession* session, T& field, const T& value, Signal changed)
{
    // T must support ==; comparing first means the UI can set an identical value repeatedly
    // without emitting anything.
    if (field == value)
        return;
    field = value;
    emit(session->*changed)();
}

} // namespace

void MarketSearchSession::setMode(DiscoveryMode mode)
{
    publish(this, m_mode, mode, &MarketSearchSession::modeChanged);
}

void MarketSearchSession::setPriceMode(PriceComparisonMode mode)
{
    publish(this, m_priceMode, mode, &MarketSearchSession::priceModeChanged);
}

void MarketSearchSession::setComparisonHorizon(MarketCostHorizon horizon)
{
    publish(this, m_comparisonHorizon, horizon, &MarketSearchSession::comparisonHorizonChanged);
}

void MarketSearchSession::setBrief(const NamingBrief& brief)
{
    // briefChanged is sent first; clearIdeas then cancels any running generation and empties the
    // ideas, since they belonged to the old brief.
    if (m_brief == brief)
        return;
    m_brief = brief;
    emit briefChanged();
    clearIdeas();
}

void MarketSearchSession::setIdeaTLD(const QString& tld)
{
    publish(this, m_ideaTLD, tld, &MarketSearchSession::ideaTLDChanged);
}

void MarketSearchSession::setShowModelIdeas(bool show)
{
    publish(this, m_showModelIdeas, show, &MarketSearchSession::showModelIdeasChanged);
}

void MarketSearchSession::setTerm(const QString& term)
{
    publish(this, m_term, term, &MarketSearchSession::termChanged);
}

void MarketSearchSession::setExactNames(const QStringList& names)
{
    publish(this, m_exactNames, names, &MarketSearchSession::exactNamesChanged);
}

void MarketSearchSession::setSearchIssue(const std::optional<QString>& issue)
{
    publish(this, m_searchIssue, issue, &MarketSearchSession::searchIssueChanged);
}

void MarketSearchSession::setLocalIdeas(const QList<NamingIdea>& ideas)
{
    publish(this, m_localIdeas, ideas, &MarketSearchSession::localIdeasChanged);
}

void MarketSearchSession::setModelIdeas(const QList<NamingIdea>& ideas)
{
    publish(this, m_modelIdeas, ideas, &MarketSearchSession::modelIdeasChanged);
}

void MarketSearchSession::setGenerated(bool generated)
{
    publish(this, m_generated, generated, &MarketSearchSession::generatedChanged);
}

void MarketSearchSession::setGeneratingWithModel(bool generating)
{
    publish(this, m_generatingWithModel, generating, &MarketSearchSession::generatingWithModelChanged);
}

void MarketSearchSession::setModelNotice(const std::optional<QString>& notice)
{
    publish(this, m_modelNotice, notice, &MarketSearchSession::modelNoticeChanged);
}

void MarketSearchSession::setRegistration(const QString& name,
                                          const std::optional<CandidateRegistration>& state)
{
    const auto found = m_registrations.constFind(name);
    if (!state) {
        if (found == m_registrations.cend())
            return;
        m_registrations.remove(name);
    } else {
        if (found != m_registrations.cend() && *found == *state)
            return;
        m_registrations.insert(name, *state);
    }
    emit registrationsChanged();
}

void MarketSearchSession::clearIdeas()
{
    if (m_generation) {
        // Per finishGeneration's note, a cancelled task never reports, so its ideas cannot land on
        // the new brief.
        m_generation->cancel();
        m_generation.reset();
    }
    setLocalIdeas({});
    setModelIdeas({});
    setGenerated(false);
    setGeneratingWithModel(false);
    setModelNotice(std::nullopt);
}

void MarketSearchSession::generate()
{
    clearIdeas();
    // A blank brief leaves everything cleared, with generated false and no model notice.
    if (trimmedText(m_brief.text).isEmpty())
        return;
    // Six local suggestions are published at once, before the model is asked.
    setLocalIdeas(MarketNaming::suggestions(m_brief, 6));
    setGenerated(true);
    const IntelligenceAvailability availability = m_modelAvailability();
    if (!availability.isAvailable()) {
        setModelNotice(availability.reason());
        return;
    }
    setGeneratingWithModel(true);
    // The callback holds only a QPointer, so an answer arriving after the session is deleted is
    // dropped.
    const QPointer<MarketSearchSession> self(this);
    m_generation = m_modelSuggestions(m_brief, [self](const MarketNamingIntelligence::SuggestResult& result) {
        if (self)
            self->finishGeneration(result);
    });
}

void MarketSearchSession::finishGeneration(const MarketNamingIntelligence::SuggestResult& result)
{
    // The task reported, so it is over; a cancelled one never gets here.
    m_generation.reset();
    if (const auto* failure = std::get_if<MarketNamingIntelligence::Failure>(&result)) {
        setModelNotice(failure->errorDescription());
    } else {
        QSet<QString> local; // only asked: the order comes from the model's list
        for (const NamingIdea& idea : std::as_const(m_localIdeas))
            local.insert(idea.label);
        QList<NamingIdea> fresh;
        // Model ideas whose label the local list already has are dropped; local [a, b] and model
        // [b, c] leave model ideas [c].
        for (const NamingIdea& idea : std::get<QList<NamingIdea>>(result)) {
            if (!local.contains(idea.label))
                fresh.append(idea);
        }
        setModelIdeas(fresh);
        if (fresh.isEmpty())
            setModelNotice(QStringLiteral("O modelo local sugeriu os mesmos nomes da seleção local."));
    }
    // Cleared last, so the generating flag stays true until the ideas or the notice are published.
    setGeneratingWithModel(false);
}

void MarketSearchSession::search(const QSet<QString>& additionalExtensions)
{
    setSearchIssue(std::nullopt);
    // Captured before the list is replaced, for the cleanup of departed names below.
    const QStringList previous = m_exactNames;
    const QString term = trimmedText(m_term);
    QStringList candidates;
    // A term with a dot is taken as one name; otherwise four candidates are built, so "loja" gives
    // loja.com.br, loja.com, loja.net and loja.dev.
    if (term.contains(u'.')) {
        candidates = {term};
    } else {
        for (const char* suffix : {".com.br", ".com", ".net", ".dev"})
            candidates.append(term + QLatin1String(suffix));
    }

    QStringList names;
    std::optional<QString> issue;
    // The first candidate that throws ends the loop; the whole list is then discarded and only
    // that error is shown.
    try {
        for (const QString& candidate : std::as_const(candidates))
            names.append(MarketData::purchaseDomain(candidate, additionalExtensions));
    } catch (const RegistrationError& error) {
        issue = error.errorDescription();
    }
    if (issue) {
        setExactNames({});
        setSearchIssue(issue);
    } else {
        setExactNames(names);
        for (const QString& name : std::as_const(names)) {
            // Names with a running job keep it; every other name, including one with a finished
            // state, is checked again.
            if (!isLookingUp(name))
                checkRegistration(name);
        }
    }

    // A name that left the list while its check runs is forgotten; a finished state stays.
    for (const QString& name : previous) {
        if (m_exactNames.contains(name))
            continue;
        const auto running = m_lookups.find(name);
        if (running == m_lookups.end())
            continue;
        // The job is moved out and erased before cancel, so m_lookups no longer holds it while
        // cancel runs.
        const std::unique_ptr<RegistrationLookupSeam::Job> job = std::move(running->second);
        m_lookups.erase(running);
        job->cancel();
        // Removes the checking state, so the departed name has no registration entry left.
        setRegistration(name, std::nullopt);
    }
}

void MarketSearchSession::checkRegistration(const QString& name)
{
    if (isLookingUp(name))
        return;
    // checking is published before the job starts, so a seam that answers synchronously overwrites
    // it with the final state, not the other way round.
    setRegistration(name, CandidateRegistration::checking());
    startLookup(name);
}

void MarketSearchSession::startLookup(const QString& name)
{
    const QPointer<MarketSearchSession> self(this);
    RegistrationLookupSeam& seam = m_lookupSeam ? *m_lookupSeam : RegistrationLookupSeam::instance();
    // Each name keeps at most one job; the assignment replaces any earlier entry under that name.
    m_lookups[name] = seam.start(name, [self, name](const RegistrationLookup::Outcome& outcome) {
        if (!self)
            return;
        CandidateRegistration state;
        // A registered result keeps its registrar, an unregistered one becomes unlisted, and an
        // error keeps its description.
        if (const auto* result = std::get_if<RegistrationResult>(&outcome))
            state = result->registered ? CandidateRegistration::registered(result->registrar)
                                       : CandidateRegistration::unlisted();
        else
            state = CandidateRegistration::failed(std::get<RegistrationError>(outcome).errorDescription());
        // The job may be destroyed from inside its own answer.
        const auto running = self->m_lookups.find(name);
        std::unique_ptr<RegistrationLookupSeam::Job> job;
        // The entry is erased before the state is published, so anything reacting to
        // registrationsChanged no longer finds this job in m_lookups.
        if (running != self->m_lookups.end()) {
            job = std::move(running->second);
            self->m_lookups.erase(running);
        }
        self->setRegistration(name, state);
    });
}

bool MarketSearchSession::addToComparison(const QString& name, const QSet<QString>& additionalExtensions)
{
    // A RegistrationError from purchaseDomain propagates to the caller. Only canonical names are
    // stored, so two spellings that reduce to the same domain count as one.
    const QString canonical = MarketData::purchaseDomain(name, additionalExtensions);
    if (m_shortlist.contains(canonical))
        return false;
    m_shortlist.append(canonical);
    emit shortlistChanged();
    return true;
}

void MarketSearchSession::removeFromComparison(const QString& name)
{
    // removeAll matches the exact stored text, so callers pass the canonical name; nothing is
    // emitted when it was absent.
    if (m_shortlist.removeAll(name) > 0)
        emit shortlistChanged();
}
