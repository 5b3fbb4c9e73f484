/*
 * Holds the overview page's rules apart from its widgets. composition and sizes map a width to one
 * of three layouts and their measures. The object keeps the start of today and an example library
 * dated from it, rebuilt by refreshDay only when the day changes. evaluate builds one brief, from
 * the example library when the user's is empty and not itself the example, reusing unchanged parts
 * through m_reuse. Every masthead text and section input comes from that brief. open turns a brief
 * target into a domain, nothing or a page.
 */
#include "overview/Overview.h"

#include "overview/ReviewQueue.h"
#include "shell/ExampleLibrary.h"
#include "shell/PortfolioFormat.h"

Composition Overview::composition(double width)
{
    // Worked through: 734.9 is compact, 735 to 1099.9 regular, 1100 and above wide.
    if (width < 735)
        return Composition::compact;
    if (width >= 1100)
        return Composition::wide;
    return Composition::regular;
}

Overview::Sizes Overview::sizes(Composition composition)
{
    switch (composition) {
    case Composition::compact:
        // In Sizes' order: padding 25, title 41 at tracking -1.4, band 215, line spacing 9,
        // masthead 385, sentence 13 and 270, artwork shift 0.8.
        return {25, 41, -1.4, 215, 9, 385, 13, 270, 0.8};
    case Composition::regular:
        return {38, 51, -2.2, 260, 12, 540, 15, 335, 0};
    case Composition::wide:
        break;
    }
    return {49, 56, -2.2, 294, 12, 540, 15, 335, 0};
}

bool Overview::isEmpty(const LibraryData& data)
{
    return data.domains.isEmpty() && data.payments.isEmpty() && data.wishes.isEmpty() &&
           data.quotes.isEmpty();
}

Overview::Overview(Instant now, const Calendar& calendar)
    : m_today(calendar.startOfDay(now)), m_previewLibrary(ExampleLibrary::data(now, calendar))
{
}

bool Overview::refreshDay(Instant now, const Calendar& calendar)
{
    const Instant day = calendar.startOfDay(now);
    if (day == m_today)
        return false;
    m_today = day;
    m_previewLibrary = ExampleLibrary::data(day, calendar);
    return true;
}

QString Overview::reviewTitle(int count)
{
    if (count < 1)
        return {};
    if (count == 1)
        return QStringLiteral("Revisar 1 domínio");
    return QStringLiteral("Revisar %1 domínios").arg(count);
}

Overview::Evaluation Overview::evaluate(const LibraryData& data, bool isExample, Instant now,
                                        const Calendar& calendar) const
{
    const bool empty = isEmpty(data);
    // An empty example library shows itself; only an empty library of the user's own is replaced
    // by the preview.
    const bool preview = empty && !isExample;
    Evaluation e(PortfolioBrief(preview ? m_previewLibrary : data, now, calendar, &m_reuse));
    e.preview = preview;
    e.isExample = isExample;
    const PortfolioBrief& brief = e.brief;

    e.dateLine = PortfolioFormat::dayHeading(m_today);
    e.title = isExample ? QStringLiteral("Portfólio de exemplo") : QStringLiteral("Seu portfólio");
    // hasDomains reads `data`, not the brief, so a preview still shows the first-steps sentence
    // while its brief describes the example library.
    e.hasDomains = !data.domains.isEmpty();
    if (e.hasDomains) {
        e.domainCount = QString::number(brief.domainCount) +
                        (brief.domainCount == 1 ? QStringLiteral(" domínio") : QStringLiteral(" domínios"));
        if (brief.providerCount >= 1)
            e.providerCount =
                QString::number(brief.providerCount) +
                (brief.providerCount == 1 ? QStringLiteral(" provedor") : QStringLiteral(" provedores"));
        // Given m_today, the day the date line shows, rather than `now`.
        e.reviewCount = ReviewQueue::count(data.domains, m_today, calendar);
        e.reviewTitle = reviewTitle(e.reviewCount);
    } else {
        e.firstSteps =
            preview ? QStringLiteral("Adicione um domínio para acompanhar prazos e custos de renovação.")
                    : QStringLiteral("Reúna seus domínios registrados e os nomes que você quer comprar.");
    }

    e.panel = BriefReading::Inputs{brief, preview, isExample, preview || !data.payments.isEmpty(),
                                   preview || !data.wishes.isEmpty()};
    e.horizonDomains = brief.upcoming;
    e.horizonIsExample = preview || isExample;
    e.followUps = followUps(brief.insights, preview);
    e.showsAgenda = !brief.upcoming.isEmpty();
    return e;
}

QList<BriefInsight> Overview::followUps(const QList<BriefInsight>& insights, bool preview)
{
    // mid(0, 3) gives fewer rows when there are fewer insights: two insights give two.
    return preview ? QList<BriefInsight>() : insights.mid(0, 3);
}

Overview::Opening Overview::open(const BriefTarget& target, const LibraryData& data)
{
    // Only a domain target needs the library; any other kind leads to the page it names.
    if (target.kind != BriefTarget::Kind::domain)
        return target;
    for (const OwnedDomain& domain : data.domains) {
        if (domain.id == target.domainID)
            return domain;
    }
    // An ID no longer in the library gives Nothing; with repeated IDs the first match wins.
    return Nothing{};
}
