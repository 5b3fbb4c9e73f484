/*
 * Filters, orders and totals payments for the payment history page. Index is built once for a
 * payment list and calendar: it keeps newest-first order, each payment's year, the list of years
 * and each payment's currency slot, so filtering and totals work on indices into that list. The
 * folded search texts are built on the first search, and Coverage, which groups the payments by
 * domain, on its first request. The static helpers build a fresh Index on each call; isFor tells
 * whether a kept Index still fits a list and calendar.
 */
#include "finance/PaymentHistory.h"

#include "core/AnnualDomainCosts.h"
#include "core/TextKit.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// The year of an instant through the bounds of the years met so far: payments fall in a few years, and a
// comparison of instants is far cheaper than a calendar's breakdown of each one.
class YearOf {
public:
    explicit YearOf(const Calendar& calendar) : m_calendar(calendar) {}

    int operator()(Instant t)
    {
        // Cached spans are tried first; on a miss the year is computed and, where possible, its
        // span is cached.
        for (const Range& r : m_ranges)
            if (t.seconds >= r.start && t.seconds < r.end)
                return r.year;
        const int year = m_calendar.components(t).year;
        const auto start = m_calendar.instant({year, 1, 1, 0, 0, 0});
        const auto end = m_calendar.instant({year + 1, 1, 1, 0, 0, 0});
        // The span runs from the start of 1 January to the start of the next 1 January. It is
        // cached only if both exist and t lies inside; otherwise the year is still returned and is
        // simply computed again next time.
        if (start && end && t.seconds >= m_calendar.startOfDay(*start).seconds &&
            t.seconds < m_calendar.startOfDay(*end).seconds)
            m_ranges.push_back(
                {m_calendar.startOfDay(*start).seconds, m_calendar.startOfDay(*end).seconds, year});
        return year;
    }

private:
    struct Range {
        // Bounds in seconds, start included and end excluded.
        double start;
        double end;
        int year;
    };
    const Calendar& m_calendar;
    std::vector<Range> m_ranges;
};

} // namespace

QList<int> PaymentHistory::years(const QList<Payment>& payments, const Calendar& calendar)
{
    // Builds a whole Index, currency tables included, just to read its years.
    return Index(payments, calendar).years();
}

QList<Payment> PaymentHistory::filtered(const QList<Payment>& payments, const Filters& filters,
                                        const Calendar& calendar)
{
    const Index index(payments, calendar);
    QList<Payment> shown;
    // Indices come back newest first, so the copies keep that order.
    for (const qsizetype i : index.filtered(filters))
        shown.append(payments.at(i));
    return shown;
}

QList<FinanceFormat::CurrencyAmount> PaymentHistory::totals(const QList<Payment>& shown)
{
    QList<FinanceFormat::CurrencyAmount> amounts;
    amounts.reserve(shown.size());
    for (const Payment& p : shown)
        amounts.append({p.currency, p.amount});
    return FinanceFormat::totals(amounts);
}

QString PaymentHistory::countText(qsizetype count)
{
    // 1 gives "1 pagamento"; 0 and 2 give the plural.
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" pagamento") : QStringLiteral(" pagamentos"));
}

QString PaymentHistory::detailLine(const Payment& payment)
{
    QStringList parts;
    // Empty parts are dropped: with no provider, only the day remains, with no " · ".
    for (const QString& part : {FinanceFormat::day(payment.paidAt), payment.provider})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(" · "));
}

QString PaymentHistory::coverageLine(const Payment& payment, qint64 coveredYears)
{
    return QStringLiteral("Até ") + FinanceFormat::day(payment.newExpiry) + QStringLiteral(" · ") +
           (coveredYears == 1 ? QStringLiteral("1 ano")
                              : QString::number(coveredYears) + QStringLiteral(" anos"));
}

PaymentHistory::EmptyState PaymentHistory::emptyState(const LibraryData& library, const Filters& filters)
{
    EmptyState state;
    const bool none = library.payments.isEmpty();
    state.title =
        none ? QStringLiteral("Nenhum pagamento registrado") : QStringLiteral("Nenhum pagamento encontrado");
    if (none)
        state.description = QStringLiteral("Registre o valor pago ao provedor e o próximo vencimento.");
    // Clearing filters comes before adding a domain; with domains and no filters, no action is
    // set.
    if (filters.active())
        state.action = EmptyState::Action::clearFilters;
    else if (library.domains.isEmpty())
        state.action = EmptyState::Action::addDomain;
    return state;
}

FinanceSheet PaymentHistory::registerSheet(const QList<OwnedDomain>& domains)
{
    // Exactly one domain opens its record sheet directly; zero or several open the chooser.
    return domains.size() == 1 ? FinanceSheet::record(domains.constFirst()) : FinanceSheet::choose();
}

std::optional<int> PaymentHistory::keptYear(std::optional<int> year, const QList<int>& years)
{
    // A year stays selected only while some payment still falls in it; no year stays no year.
    return year && years.contains(*year) ? year : std::nullopt;
}

PaymentHistory::Coverage::Coverage(const QList<Payment>& payments, const Calendar& calendar)
    : m_payments(payments), m_calendar(calendar)
{
    // Grouped by pointing into the shared list, in the library's order within each domain.
    std::vector<qsizetype> slotOfPayment(size_t(m_payments.size()));
    std::vector<qsizetype> counts;
    m_slotOf.reserve(m_payments.size());
    for (qsizetype i = 0; i < m_payments.size(); ++i) {
        auto found = m_slotOf.find(m_payments.at(i).domainID);
        if (found == m_slotOf.end()) {
            // Slots are numbered in the order domains first appear.
            found = m_slotOf.insert(m_payments.at(i).domainID, qsizetype(counts.size()));
            counts.push_back(0);
        }
        slotOfPayment[size_t(i)] = *found;
        ++counts[size_t(*found)];
    }
    // Prefix sums: counts {2, 1} give starts {0, 2, 3}.
    m_starts.assign(counts.size() + 1, 0);
    for (size_t s = 0; s < counts.size(); ++s)
        m_starts[s + 1] = m_starts[s] + counts[s];
    m_grouped.resize(size_t(m_payments.size()));
    // Each slot's cursor starts at its first position and advances as payments are placed, so the
    // list order holds within each domain.
    std::vector<qsizetype> next(m_starts.begin(), m_starts.end() - 1);
    for (qsizetype i = 0; i < m_payments.size(); ++i)
        m_grouped[size_t(next[size_t(slotOfPayment[size_t(i)])]++)] = &m_payments.at(i);
}

qint64 PaymentHistory::Coverage::years(const Payment& payment) const
{
    const auto it = m_slotOf.constFind(payment.domainID);
    if (it == m_slotOf.cend())
        return coveredYears(payment, m_calendar, DomainPayments());
    const Payment* const* base = m_grouped.data();
    // The slot's payments lie between its start and the next slot's start.
    return coveredYears(payment, m_calendar,
                        DomainPayments(base + m_starts[size_t(*it)], base + m_starts[size_t(*it) + 1]));
}

// Per payment and searched field (domain, provider, notes): the text with each unit folded as the
// case-insensitive search folds it, so that a plain search finds what that search finds. A text with
// surrogates, which that search folds in pairs, is left to it.
struct PaymentHistory::Index::Search {
    // Three entries per payment, at i × 3 + k, for domain, provider and notes.
    std::vector<QString> folded;
    // False where foldedUnits refused the text; that field is then searched with TextKit.
    std::vector<bool> plain;
    std::optional<QString> query; // folded as well, while it is searched for
};

namespace {

// Folds each UTF-16 unit on its own. Gives nothing when a unit is a surrogate, or when a unit
// folds to something that does not fit in one unit.
std::optional<QString> foldedUnits(const QString& text)
{
    QString out = text;
    QChar* units = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        char32_t f = c;
        if (c < 0x80) {
            // Of ASCII only the capitals fold.
            if (c >= u'A' && c <= u'Z')
                f = c + 32;
        } else {
            if (QChar::isSurrogate(c))
                return std::nullopt;
            f = QChar::toCaseFolded(char32_t(c));
            if (f > 0xFFFF || QChar::isSurrogate(f))
                return std::nullopt;
        }
        if (f != c) {
            // out.data() detaches only when a unit actually changes, so text with nothing to fold
            // keeps sharing the original.
            if (!units)
                units = out.data();
            units[i] = QChar(char16_t(f));
        }
    }
    return out;
}

const QString& field(const Payment& p, int k)
{
    // k 0 is the domain name, 1 the provider; any other value gives the notes.
    return k == 0 ? p.domainName : (k == 1 ? p.provider : p.notes);
}

} // namespace

PaymentHistory::Index::Index(const QList<Payment>& payments, const Calendar& calendar)
    : m_payments(payments), m_calendar(calendar)
{
    const qsizetype n = m_payments.size();
    // Newest first once for all: the payments a filter keeps, taken in this order, are the stable sort
    // of the kept ones.
    m_newestFirst.resize(size_t(n));
    std::iota(m_newestFirst.begin(), m_newestFirst.end(), qsizetype(0));
    // Descending by payment time; stable, so equal times keep the list order.
    std::stable_sort(m_newestFirst.begin(), m_newestFirst.end(), [&](qsizetype a, qsizetype b) {
        return m_payments.at(a).paidAt.seconds > m_payments.at(b).paidAt.seconds;
    });

    m_yearOf.reserve(size_t(n));
    YearOf yearOf(m_calendar);
    for (const Payment& p : std::as_const(m_payments)) {
        const int year = yearOf(p.paidAt);
        m_yearOf.push_back(year);
        // A linear check, as payments span only a few years; the list is then sorted newest year
        // first.
        if (!m_years.contains(year))
            m_years.append(year);
    }
    std::sort(m_years.begin(), m_years.end(), std::greater<>());

    // Currencies as the totals key them (upper case), in the totals' order.
    std::unordered_map<QString, int> upperOf;
    std::vector<int> rawOf;
    rawOf.reserve(size_t(n));
    QStringList uppers;
    for (const Payment& p : std::as_const(m_payments)) {
        // Each distinct spelling is upper-cased once; "usd" and "USD" share one slot, numbered in
        // order of first appearance.
        const auto [found, added] = upperOf.try_emplace(p.currency, 0);
        if (added) {
            const QString upper = p.currency.toUpper();
            qsizetype at = uppers.indexOf(upper);
            if (at < 0) {
                at = uppers.size();
                uppers.append(upper);
            }
            found->second = int(at);
        }
        rawOf.push_back(found->second);
    }
    m_codes = uppers;
    std::sort(m_codes.begin(), m_codes.end());
    std::vector<int> placeOf(size_t(uppers.size()));
    // Maps first-seen slots to sorted places: with slots {USD, BRL}, the codes are {BRL, USD} and
    // placeOf is {1, 0}.
    for (qsizetype k = 0; k < uppers.size(); ++k)
        placeOf[size_t(k)] = int(m_codes.indexOf(uppers[k]));
    m_codeOf.reserve(size_t(n));
    for (const int raw : rawOf)
        m_codeOf.push_back(placeOf[size_t(raw)]);
}

// Defined here, where Search is a complete type, as std::unique_ptr needs to destroy it.
PaymentHistory::Index::~Index() = default;

bool PaymentHistory::Index::isFor(const QList<Payment>& payments, const Calendar& calendar) const
{
    // isSharedWith compares the shared data, not the contents, so an equal list built separately,
    // or a copy that was changed, does not match.
    return m_payments.isSharedWith(payments) && m_calendar.zoneId() == calendar.zoneId();
}

bool PaymentHistory::Index::matches(qsizetype i, const QString& query, const Search& search) const
{
    const std::optional<QString>& foldedQuery = search.query;
    for (int k = 0; k < 3; ++k) {
        const size_t at = size_t(i) * 3 + size_t(k);
        // The fast comparison is used only when both the query and this field could be folded per
        // unit; otherwise TextKit searches the raw text.
        const bool found = foldedQuery && search.plain[at]
                               ? QStringView(search.folded[at]).contains(*foldedQuery, Qt::CaseSensitive)
                               : TextKit::containsIgnoringCase(field(m_payments.at(i), k), query);
        if (found)
            return true;
    }
    return false;
}

std::vector<qsizetype> PaymentHistory::Index::filtered(const Filters& filters) const
{
    const bool searching = !filters.query.isEmpty();
    // The folded tables are built once, on the first search, and kept for later calls on the same
    // Index.
    if (searching && !m_search) {
        auto search = std::make_unique<Search>();
        search->folded.reserve(size_t(m_payments.size()) * 3);
        search->plain.reserve(size_t(m_payments.size()) * 3);
        for (const Payment& p : std::as_const(m_payments)) {
            for (int k = 0; k < 3; ++k) {
                std::optional<QString> folded = foldedUnits(field(p, k));
                search->plain.push_back(folded.has_value());
                search->folded.push_back(folded ? std::move(*folded) : QString());
            }
        }
        m_search = std::move(search);
    }
    if (searching)
        m_search->query = foldedUnits(filters.query);
    std::vector<qsizetype> shown;
    for (const qsizetype i : m_newestFirst) {
        // The year test comes first, since it is cheaper than searching the text.
        if (filters.year && m_yearOf[size_t(i)] != *filters.year)
            continue;
        if (searching && !matches(i, filters.query, *m_search))
            continue;
        shown.push_back(i);
    }
    return shown;
}

QList<FinanceFormat::CurrencyAmount> PaymentHistory::Index::totals(const std::vector<qsizetype>& shown) const
{
    // Summed in the order shown, per upper-cased code, as the totals of the shown payments are.
    std::vector<Decimal> sums(size_t(m_codes.size()));
    std::vector<bool> used(size_t(m_codes.size()), false);
    for (const qsizetype i : shown) {
        const size_t code = size_t(m_codeOf[size_t(i)]);
        sums[code] += m_payments.at(i).amount;
        used[code] = true;
    }
    QList<FinanceFormat::CurrencyAmount> out;
    for (qsizetype k = 0; k < m_codes.size(); ++k) {
        if (used[size_t(k)])
            out.append({m_codes[k], sums[size_t(k)]});
    }
    return out;
}

const PaymentHistory::Coverage& PaymentHistory::Index::coverage() const
{
    // Built on first request and kept for later calls on the same Index.
    if (!m_coverage)
        m_coverage.emplace(m_payments, m_calendar);
    return *m_coverage;
}
