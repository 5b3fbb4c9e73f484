#pragma once

#include "brief/BriefReading.h"
#include "brief/PortfolioBrief.h"
#include "core/Calendar.h"
#include "core/LibraryData.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

// The overview page's layout classes: below 735 points compact, from 1100 wide.
enum class Composition { compact, regular, wide };

// The rules of the overview page, apart from its widgets: which library the brief is made of, the texts of
// the masthead, the follow-up rows and where a target leads. The page keeps one and reads it afresh at
// every change of the library or the day.
class Overview {
public:
    struct Sizes {
        int padding; // the content column's sides and the masthead text's leading edge
        int titleSize;
        double titleTracking;
        int bandHeight;    // the artwork band's base height
        int lineSpacing;   // between the masthead lines
        int mastheadWidth; // the masthead text's greatest width
        int sentenceSize;  // the first-steps sentence
        int sentenceWidth;
        double artworkShift; // times the top inset
    };
    static Composition composition(double width);
    static Sizes sizes(Composition composition);

    // No domain, payment, wish or quote; access profiles and catalog checks do not count.
    static bool isEmpty(const LibraryData& data);

    // `today` is the start of the day holding `now`; the preview library is dated from it.
    explicit Overview(Instant now, const Calendar& calendar = Calendar::current());

    Instant today() const { return m_today; }
    const LibraryData& previewLibrary() const { return m_previewLibrary; }
    // Moves to the day holding `now`, rebuilding the preview library; false on the same day.
    bool refreshDay(Instant now, const Calendar& calendar = Calendar::current());

    // One evaluation of the page: the brief is made once and handed to every section.
    struct Evaluation {
        explicit Evaluation(PortfolioBrief made)
            : brief(std::move(made)), panel{brief, false, false, false, false}
        {
        }
        bool preview = false;
        PortfolioBrief brief;
        bool isExample = false;
        QString dateLine;
        QString title;
        // With domains: the counts button's parts ("3 domínios", "2 provedores" or empty) and the review
        // action's title (empty when nothing waits for review). Without: the first-steps sentence.
        bool hasDomains = false;
        QString domainCount;
        QString providerCount;
        int reviewCount = 0;
        QString reviewTitle;
        QString firstSteps;
        BriefReading::Inputs panel;
        QList<OwnedDomain> horizonDomains;
        bool horizonIsExample = false;
        // The first three insights; empty when the list is not shown.
        QList<BriefInsight> followUps;
        bool showsAgenda = false;
    };
    Evaluation evaluate(const LibraryData& data, bool isExample, Instant now,
                        const Calendar& calendar = Calendar::current()) const;

    // The follow-up rows: the first three insights, none for a preview.
    static QList<BriefInsight> followUps(const QList<BriefInsight>& insights, bool preview);
    // "Revisar 1 domínio", "Revisar 12 domínios"; empty for none.
    static QString reviewTitle(int count);

    // Where a target leads: a domain still in the library, nothing for a gone one, or a page.
    struct Nothing {
        friend bool operator==(Nothing, Nothing) = default;
    };
    using Opening = std::variant<Nothing, OwnedDomain, BriefTarget>;
    static Opening open(const BriefTarget& target, const LibraryData& data);

private:
    Instant m_today;
    LibraryData m_previewLibrary;
    // Parts of the last brief taken over by the next when their inputs did not change.
    mutable PortfolioBrief::Reuse m_reuse;
};
