/*
 * Turns the page model's rows into the four columns and custom roles that the table and its
 * delegate read. Each row's strings are built in `texts()` the first time they are asked for and
 * are cached in `m_texts` until invalidated. The cost estimates and the widest-cost list are also
 * built on first use and are dropped when the library or the day changes. Signals from the page
 * drive the invalidation: `rowsChanged` with the same ids only repaints, otherwise the model is
 * reset; `dayChanged` clears everything date-dependent. `costsReplaced` then lets the view refit
 * its cost column. The static `widths` and `providerWidth` give the view its base widths and its
 * split of spare width.
 */
#include "portfolio/PortfolioTableModel.h"

#include "portfolio/PortfolioModel.h"
#include "shell/PortfolioFormat.h"

namespace {

// A function-local static, so every cell without a value returns the same string.
const QString& dash()
{
    static const QString text = QStringLiteral("—");
    return text;
}

} // namespace

PortfolioTableModel::ColumnWidths PortfolioTableModel::widths(int column)
{
    // Each column's {minimum, ideal} in pixels; the default branch covers the cost column.
    switch (column) {
    case nameColumn:
        return {134, 205};
    case providerColumn:
        return {80, 125};
    case expiryColumn:
        return {93, 105};
    default:
        return {76, 95};
    }
}

// For example, ideals {205, 125, 105, 95} sum to 530. In 700 px the spare is 170, so the provider
// gets 125 + 170 * 125 / 330 = 125 + 64 = 189, and the stretched name column takes the rest. In
// 500 px the spare is -30, giving max(least, 95).
int PortfolioTableModel::providerWidth(int available, const std::array<int, columnCount_>& ideals, int least)
{
    int wanted = 0;
    for (const int ideal : ideals)
        wanted += ideal;
    const int spare = available - wanted;
    const int provider = ideals[providerColumn];
    // When there is no spare room, the provider column alone absorbs the whole shortfall, but
    // never drops below `least`.
    if (spare <= 0)
        return std::max(least, provider + spare);
    // The product is widened to 64 bits before dividing, so a large spare times the ideal cannot
    // overflow `int`.
    return provider + int(qint64(spare) * provider / (ideals[nameColumn] + provider));
}

PortfolioTableModel::PortfolioTableModel(PortfolioModel& page, QObject* parent)
    : QAbstractTableModel(parent), m_page(page)
{
    // The row count is cached, and `m_texts` gets one empty slot per row; `texts()` indexes it by
    // row.
    m_rowCount = int(m_page.rowCount());
    m_texts.assign(size_t(m_rowCount), std::nullopt);
    connect(&m_page, &PortfolioModel::rowsChanged, this, &PortfolioTableModel::rowsChanged);
    connect(&m_page, &PortfolioModel::libraryReplaced, this, [this] {
        // The estimates are rebuilt on next use from the new library; `costsReplaced` lets the
        // view remeasure the cost column.
        m_costs.reset();
        m_widestCosts.reset();
        emit costsReplaced();
    });
    connect(&m_page, &PortfolioModel::dayChanged, this, [this] {
        m_costs.reset();
        m_widestCosts.reset();
        // The due lines and the estimates depend on the current moment, so every cached row text
        // is dropped and the expiry through cost columns are repainted. The row-count check avoids
        // building an index for row -1.
        m_texts.assign(m_texts.size(), std::nullopt);
        if (m_rowCount > 0)
            emit dataChanged(index(0, expiryColumn), index(m_rowCount - 1, costColumn));
        emit costsReplaced();
    });
}

const QStringList& PortfolioTableModel::widestCosts() const
{
    // Built on first request and kept until the library or the day changes.
    if (!m_widestCosts) {
        // Texts of one currency differ in length only by their digits, so the largest is the longest.
        QStringList texts{dash()};
        // The estimates are taken over every domain in the library, not only the rows shown, so
        // filtering does not change the result.
        for (const FinanceFormat::CurrencyAmount& cost : costs().largestEstimates(m_page.library().domains))
            texts.append(FinanceFormat::money(cost.amount, cost.currency));
        m_widestCosts = std::move(texts);
    }
    return *m_widestCosts;
}

const AnnualDomainCosts& PortfolioTableModel::costs() const
{
    if (!m_costs) {
        // `m_now` is taken together with the estimates, so the day counts in `texts()` use the
        // same instant as the costs.
        m_now = Clock::now();
        m_costs.emplace(m_page.library().payments, m_now, Calendar::current());
    }
    return *m_costs;
}

void PortfolioTableModel::rowsChanged(bool sameIds)
{
    // With the same ids, the row count and order hold, so dropping the texts and signalling a
    // change over every cell is enough. Otherwise rows may have been added, removed or reordered,
    // and the model is reset around the new count.
    if (sameIds) {
        m_texts.assign(m_texts.size(), std::nullopt);
        if (m_rowCount > 0)
            emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount_ - 1));
        return;
    }
    beginResetModel();
    m_rowCount = int(m_page.rowCount());
    m_texts.assign(size_t(m_rowCount), std::nullopt);
    endResetModel();
}

int PortfolioTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : m_rowCount;
}

int PortfolioTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QUuid PortfolioTableModel::idAt(int row) const
{
    // A row out of range gives a null QUuid.
    if (row < 0 || row >= m_rowCount)
        return {};
    return m_page.row(row).id;
}

const PortfolioTableModel::RowTexts& PortfolioTableModel::texts(int row) const
{
    // The row is used as given; `data()` reaches here only after `checkIndex` has accepted the
    // index.
    std::optional<RowTexts>& kept = m_texts[size_t(row)];
    if (kept)
        return *kept;
    const OwnedDomain& domain = m_page.row(row);
    // `costs()` is called before the day count, so `m_now` is set for this build.
    const AnnualDomainCosts& estimates = costs();
    RowTexts texts;
    texts.provider = PortfolioModel::shownProvider(domain);
    if (domain.expiry) {
        texts.date = PortfolioFormat::numericDate(*domain.expiry);
        texts.longDate = PortfolioFormat::date(*domain.expiry);
        const std::optional<qint64> days = daysUntilExpiry(domain, m_now, estimates.calendar);
        // For example, 12 days gives a due line that is not overdue, -3 gives an overdue one, and
        // 31, or no count at all, gives no due line.
        if (days && *days <= 30) {
            texts.due = PortfolioFormat::due(days);
            texts.overdue = *days < 0;
        }
    } else {
        texts.date = dash();
    }
    const std::optional<FinanceFormat::CurrencyAmount> estimate = estimates.estimate(domain);
    texts.cost = estimate ? FinanceFormat::money(estimate->amount, estimate->currency) : dash();
    // The texts are kept until `rowsChanged` or `dayChanged` clears the slot.
    kept = std::move(texts);
    return *kept;
}

QVariant PortfolioTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes from another model, out of range, or with a valid parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int column = index.column();
    // IdRole is answered in every column.
    if (role == IdRole)
        return QVariant::fromValue(m_page.row(row).id);
    switch (column) {
    case nameColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return m_page.row(row).name;
        return {};
    case providerColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return texts(row).provider;
        return {};
    case expiryColumn: {
        const RowTexts& t = texts(row);
        // Whether the row is dated decides the tooltip and the accessible text; an undated row
        // shows the dash and has no tooltip.
        const bool dated = m_page.row(row).expiry.has_value();
        switch (role) {
        case Qt::DisplayRole:
            return t.date;
        case Qt::ToolTipRole:
            return dated ? QVariant(t.longDate) : QVariant();
        case Qt::AccessibleTextRole:
            return dated ? t.longDate : QStringLiteral("Vencimento não informado");
        case DueRole:
            // With no due line, this returns an invalid QVariant, which is what the delegate tests
            // for.
            return t.due ? QVariant(*t.due) : QVariant();
        case OverdueRole:
            return t.overdue;
        default:
            return {};
        }
    }
    case costColumn:
        // Cost cells have no tooltip role.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return texts(row).cost;
        return {};
    default:
        return {};
    }
}

QVariant PortfolioTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and any role other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case nameColumn:
        return QStringLiteral("Domínio");
    case providerColumn:
        return QStringLiteral("Provedor");
    case expiryColumn:
        return QStringLiteral("Vencimento");
    case costColumn:
        return QStringLiteral("Custo anual");
    default:
        return {};
    }
}
