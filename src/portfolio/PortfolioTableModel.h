#pragma once

#include "core/AnnualDomainCosts.h"

#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <vector>

class PortfolioModel;

// The four columns of the domain table over the page's rows. Texts are made when a row is first drawn
// and kept until the rows, the library or the day change; the cost estimates are counted once per build.
class PortfolioTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { nameColumn, providerColumn, expiryColumn, costColumn, columnCount_ };
    enum Role {
        IdRole = Qt::UserRole + 1,
        // The second line of the expiry cell, only within 30 days (overdue included).
        DueRole,
        OverdueRole,
    };

    struct ColumnWidths {
        int minimum;
        int ideal;
    };
    static ColumnWidths widths(int column);
    // The provider column's width when the columns share `available` points and want `ideals`: its ideal
    // and a share of the spare width beside the name column, in proportion to the two columns' ideals; short
    // of room, it gives way to the name down to its `least`.
    static int providerWidth(int available, const std::array<int, columnCount_>& ideals, int least);

    explicit PortfolioTableModel(PortfolioModel& page, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex rowIndex(int row) const { return index(row, 0); }
    QUuid idAt(int row) const;
    // The cost texts that run longest: per currency, that of the largest estimate among all the library's
    // domains, and "—". Over the whole library, so the cost column keeps its width while the rows are
    // searched or filtered.
    const QStringList& widestCosts() const;

signals:
    // The library or the day changed, and with them maybe the widest costs.
    void costsReplaced();

private:
    struct RowTexts {
        QString provider;
        QString date;
        QString longDate;
        std::optional<QString> due;
        bool overdue = false;
        QString cost;
    };

    void rowsChanged(bool sameIds);
    // Built on first use after each change of library or day, as of that moment.
    const AnnualDomainCosts& costs() const;
    const RowTexts& texts(int row) const;

    PortfolioModel& m_page;
    mutable std::optional<AnnualDomainCosts> m_costs;
    mutable Instant m_now;
    int m_rowCount = 0;
    mutable std::vector<std::optional<RowTexts>> m_texts;
    mutable std::optional<QStringList> m_widestCosts;
};
