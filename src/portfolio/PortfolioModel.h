#pragma once

#include "core/IdHash.h"
#include "core/LibraryData.h"
#include "portfolio/PortfolioOpenRequest.h"

#include <QCollatorSortKey>
#include <QList>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class LibraryStore;
class WorkspaceNavigation;

// The orders of the domain list; the text is the label of the sort menu.
enum class PortfolioSort { name, expiry, provider };

namespace PortfolioSorts {
QString rawValue(PortfolioSort sort);
const QList<PortfolioSort>& allCases();
} // namespace PortfolioSorts

// The "Meus domínios" page without its widgets: what the window gives it, the view state it keeps, the
// rows, counts and texts it derives from the published library, and every operation of its controls.
//
// Rows are read many times per change, so they are computed once per change of their inputs. The three
// full orders of the library are kept until the library changes: filtering an ordered list keeps the order
// that a stable sort of the filtered domains would give.
class PortfolioModel : public QObject {
    Q_OBJECT
public:
    // The page docks its inspector from this width on (inspector column included).
    static constexpr int dockedWidth = 865;

    struct EmptyState {
        QString title;
        QString description;
        QString action;
        bool libraryEmpty = false;
    };

    struct InspectorButton {
        QString label;
        QString symbol;
        bool enabled = false;
        QString accessibilityValue;
    };

    // `add` opens the window's form for a new domain.
    PortfolioModel(LibraryStore& store, WorkspaceNavigation& navigation, std::function<void()> add,
                   QObject* parent = nullptr);
    ~PortfolioModel() override;

    static QString shownProvider(const OwnedDomain& domain);
    static QString countLabel(qsizetype count);

    // Inputs.
    const LibraryData& library() const { return m_library; }
    LibraryStore& store() const { return m_store; }
    QString providerFilter() const;

    // State.
    const QString& search() const { return m_search; }
    bool searchFocused() const { return m_searchFocused; }
    PortfolioSort sort() const { return m_sort; }
    const std::optional<QUuid>& selected() const { return m_selected; }
    const std::optional<PortfolioOpenRequest>& pendingReveal() const { return m_pendingReveal; }
    bool showingInspector() const { return m_showingInspector; }
    const std::optional<OwnedDomain>& detail() const { return m_detail; }
    const std::optional<OwnedDomain>& editing() const { return m_editing; }
    const std::optional<OwnedDomain>& paying() const { return m_paying; }
    const std::optional<OwnedDomain>& removing() const { return m_removing; }
    const std::optional<QString>& error() const { return m_error; }
    bool isShown() const { return m_shown; }

    // Layout mode, from the width of the whole page.
    bool docked() const { return m_docked; }
    bool inspectorVisible() const { return m_docked && m_showingInspector; }
    void setWidth(int width);

    // Derived values.
    const QStringList& providers() const;
    bool matchesProvider(const OwnedDomain& domain) const;
    bool matchesSearch(const OwnedDomain& domain) const;
    qsizetype rowCount() const { return m_rows.size(); }
    const OwnedDomain& row(qsizetype index) const { return m_library.domains[m_rows[index]]; }
    QList<OwnedDomain> rows() const;
    // The position of a domain among the rows; nothing when it is not shown.
    std::optional<qsizetype> rowOf(const QUuid& id) const;
    std::optional<OwnedDomain> selection() const;
    QString subtitle() const;
    EmptyState emptyState() const;
    // The action bar's text when nothing is selected.
    QString idleText() const;
    InspectorButton inspectorButton() const;
    // The row reveal's row: the pending request's domain among the rows.
    std::optional<qsizetype> revealRow() const;

    // Operations.
    // Opens the window's form for a new domain.
    void add();
    void openDetails(const OwnedDomain& domain, bool docked);
    void reveal(const PortfolioOpenRequest& request);
    void pressInspectorButton();
    void edit(const OwnedDomain& domain);
    void pay(const OwnedDomain& domain);
    void askRemove(const OwnedDomain& domain);
    // Removes `named` if it is the domain the confirmation asked about and is unchanged, or already gone;
    // a domain changed meanwhile stays, and the error says so.
    void confirmRemoval(const OwnedDomain& named);
    void cancelRemoval();
    void dismissError();
    void endDetail();
    void endEditing();
    void endPaying();
    void clearSearch();
    void clearFilters();
    void chooseProvider(const QString& entry);
    void setSort(PortfolioSort sort);
    void setSearch(const QString& text);
    void setSearchFocused(bool focused);
    void setSelected(const std::optional<QUuid>& id);
    // Double-click or Return on rows.
    void primaryAction(const QList<QUuid>& ids);
    void deleteCommand();
    std::optional<OwnedDomain> contextTarget(const QList<QUuid>& ids) const;
    // The inspector column shown or collapsed by the user rather than by the page.
    void inspectorColumnShown(bool shown);
    void closeInspector();
    // The row reveal's side of the pending request, and its call back.
    void clearPendingReveal();
    void revealDetails(const QUuid& id, bool docked);
    // The page appeared.
    void shown();

signals:
    // The rows changed: `sameIds` when only their contents did, so the table keeps its rows.
    void rowsChanged(bool sameIds);
    void providersChanged();
    // A new library was published (sent before the rows are computed from it).
    void libraryReplaced();
    // Any other field the page shows.
    void stateChanged();
    // The window published a new day: due lines and estimates are counted again.
    void dayChanged();

private:
    void libraryChanged();
    void navigationChanged();
    // With the ids shown before a library change, so that unchanged rows are told apart.
    void recomputeRows(const QList<QUuid>* previousIds = nullptr);
    const QList<qsizetype>& order(PortfolioSort sort) const;
    void setProviderFilter(const QString& filter);
    void upkeep();
    void changed() { emit stateChanged(); }

    LibraryStore& m_store;
    WorkspaceNavigation& m_navigation;
    std::function<void()> m_add;
    LibraryData m_library;

    QString m_search;
    bool m_searchFocused = false;
    PortfolioSort m_sort = PortfolioSort::name;
    std::optional<QUuid> m_selected;
    std::optional<PortfolioOpenRequest> m_pendingReveal;
    bool m_showingInspector = false;
    std::optional<OwnedDomain> m_detail;
    std::optional<OwnedDomain> m_editing;
    std::optional<OwnedDomain> m_paying;
    std::optional<OwnedDomain> m_removing;
    std::optional<QString> m_error;
    bool m_docked = false;
    bool m_shown = false;

    // What was last seen of the window's state, so each of its changes is told apart.
    QString m_seenFilter;
    std::optional<PortfolioOpenRequest> m_seenRequest;
    std::optional<QUuid> m_seenProviderRequest;
    int m_seenSearchRequest = 0;
    Instant m_seenDay;

    // Kept per published library.
    mutable std::optional<QStringList> m_providers;
    mutable std::array<std::optional<QList<qsizetype>>, 3> m_orders;
    mutable std::vector<QCollatorSortKey> m_nameKeys;
    IdHash<qsizetype> m_indexOfId;

    QList<qsizetype> m_rows;
    // Library index → position among the rows, -1 when hidden; built on first use after a change.
    mutable std::vector<qsizetype> m_positions;
    QTimer m_upkeep;
};
