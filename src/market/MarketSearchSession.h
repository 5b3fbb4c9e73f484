#pragma once

#include "brief/IntelligenceAvailability.h"
#include "entry/RegistrationLookupSeam.h"
#include "market/MarketCostHorizon.h"
#include "market/MarketNaming.h"
#include "market/MarketNamingIntelligence.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

enum class DiscoveryMode { ideas, exact };
enum class PriceComparisonMode { domains, extensions };

// The registration state of one domain name during a session.
struct CandidateRegistration {
    enum class Kind { registered, failed, checking, unlisted };

    Kind kind = Kind::checking;
    std::optional<QString> registrar; // registered: the registrar the record names, if any
    QString message;                  // failed: the finished sentence of the failure

    static CandidateRegistration registered(const std::optional<QString>& registrar)
    {
        return {Kind::registered, registrar, {}};
    }
    static CandidateRegistration failed(const QString& message)
    {
        return {Kind::failed, std::nullopt, message};
    }
    static CandidateRegistration checking() { return {Kind::checking, std::nullopt, {}}; }
    static CandidateRegistration unlisted() { return {Kind::unlisted, std::nullopt, {}}; }

    // Same case and equal payload: two registered states without a registrar are equal.
    friend bool operator==(const CandidateRegistration& a, const CandidateRegistration& b);
};

// The market state shared by the discovery and price pages of one window; the window keeps it across
// page switches. Lives on the main thread; every published field announces its changes, and storing an
// equal value announces nothing.
class MarketSearchSession : public QObject {
    Q_OBJECT
public:
    using ModelAvailability = std::function<IntelligenceAvailability()>;
    using ModelSuggestions = std::function<std::unique_ptr<ModelTask>(
        const NamingBrief&, std::function<void(const MarketNamingIntelligence::SuggestResult&)>)>;

    // The model's availability, its suggestions and the registry lookup, over the real services unless
    // a test supplies its own (`lookup`: the seam installed at each check when null).
    explicit MarketSearchSession(QObject* parent = nullptr);
    MarketSearchSession(ModelAvailability modelAvailability, ModelSuggestions modelSuggestions,
                        RegistrationLookupSeam* lookup = nullptr, QObject* parent = nullptr);
    ~MarketSearchSession() override;

    DiscoveryMode mode() const { return m_mode; }
    void setMode(DiscoveryMode mode);
    PriceComparisonMode priceMode() const { return m_priceMode; }
    void setPriceMode(PriceComparisonMode mode);
    MarketCostHorizon comparisonHorizon() const { return m_comparisonHorizon; }
    void setComparisonHorizon(MarketCostHorizon horizon);
    // A different text, style or letter limit clears the ideas.
    const NamingBrief& brief() const { return m_brief; }
    void setBrief(const NamingBrief& brief);
    const QString& ideaTLD() const { return m_ideaTLD; }
    void setIdeaTLD(const QString& tld);
    bool showModelIdeas() const { return m_showModelIdeas; }
    void setShowModelIdeas(bool show);
    const QString& term() const { return m_term; }
    void setTerm(const QString& term);

    const QStringList& exactNames() const { return m_exactNames; }
    const std::optional<QString>& searchIssue() const { return m_searchIssue; }
    const QList<NamingIdea>& localIdeas() const { return m_localIdeas; }
    const QList<NamingIdea>& modelIdeas() const { return m_modelIdeas; }
    bool generated() const { return m_generated; }
    bool generatingWithModel() const { return m_generatingWithModel; }
    const std::optional<QString>& modelNotice() const { return m_modelNotice; }
    const QMap<QString, CandidateRegistration>& registrations() const { return m_registrations; }
    const QStringList& shortlist() const { return m_shortlist; }

    // Whether a registration check of the name is running.
    bool isLookingUp(const QString& name) const { return m_lookups.count(name) > 0; }

    // Local ideas at once for a brief that is not blank, then the model's in the background.
    void generate();
    // The term as one full name, or as four names under .com.br, .com, .net and .dev, each checked.
    void search(const QSet<QString>& additionalExtensions);
    // Starts a check of the name unless one is running for it.
    void checkRegistration(const QString& name);
    // Whether the canonical name was added; throws the RegistrationError of a text that is no name.
    bool addToComparison(const QString& name, const QSet<QString>& additionalExtensions);
    // Removes the entries equal to the text exactly.
    void removeFromComparison(const QString& name);

signals:
    void modeChanged();
    void priceModeChanged();
    void comparisonHorizonChanged();
    void briefChanged();
    void ideaTLDChanged();
    void showModelIdeasChanged();
    void termChanged();
    void exactNamesChanged();
    void searchIssueChanged();
    void localIdeasChanged();
    void modelIdeasChanged();
    void generatedChanged();
    void generatingWithModelChanged();
    void modelNoticeChanged();
    void registrationsChanged();
    void shortlistChanged();

private:
    DiscoveryMode m_mode = DiscoveryMode::ideas;
    PriceComparisonMode m_priceMode = PriceComparisonMode::domains;
    MarketCostHorizon m_comparisonHorizon = MarketCostHorizon::three;
    NamingBrief m_brief{QString(), NamingStyle::evocative, 12};
    QString m_ideaTLD = QStringLiteral("com.br");
    bool m_showModelIdeas = false;
    QString m_term;
    QStringList m_exactNames;
    std::optional<QString> m_searchIssue;
    QList<NamingIdea> m_localIdeas;
    QList<NamingIdea> m_modelIdeas;
    bool m_generated = false;
    bool m_generatingWithModel = false;
    std::optional<QString> m_modelNotice;
    QMap<QString, CandidateRegistration> m_registrations;
    QStringList m_shortlist;

    std::unique_ptr<ModelTask> m_generation;
    std::map<QString, std::unique_ptr<RegistrationLookupSeam::Job>> m_lookups;
    ModelAvailability m_modelAvailability;
    ModelSuggestions m_modelSuggestions;
    RegistrationLookupSeam* m_lookupSeam; // null: the installed one

    void clearIdeas();
    void finishGeneration(const MarketNamingIntelligence::SuggestResult& result);
    void startLookup(const QString& name);
    void setRegistration(const QString& name, const std::optional<CandidateRegistration>& state);

    void setExactNames(const QStringList& names);
    void setSearchIssue(const std::optional<QString>& issue);
    void setLocalIdeas(const QList<NamingIdea>& ideas);
    void setModelIdeas(const QList<NamingIdea>& ideas);
    void setGenerated(bool generated);
    void setGeneratingWithModel(bool generating);
    void setModelNotice(const std::optional<QString>& notice);
};
