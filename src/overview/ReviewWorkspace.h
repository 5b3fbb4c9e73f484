#pragma once

#include "core/Calendar.h"
#include "core/LibraryData.h"
#include "overview/ReviewQueue.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

class LibraryStore;

// The sheet the review page presents: the domain form for an item or a new domain, the payment form for
// an item, or a provider's access editor.
struct ReviewSheet {
    enum class Kind { edit, payment, portal, add };
    Kind kind = Kind::add;
    std::variant<std::monostate, OwnedDomain, QString> payload;

    static ReviewSheet edit(const OwnedDomain& domain) { return {Kind::edit, domain}; }
    static ReviewSheet payment(const OwnedDomain& domain) { return {Kind::payment, domain}; }
    static ReviewSheet portal(const QString& provider) { return {Kind::portal, provider}; }
    static ReviewSheet add() { return {Kind::add, std::monostate{}}; }

    // "edit-<UUID>", "payment-<UUID>" (upper-case id), "portal-<provider>", "add".
    QString id() const;
    // The domain of an edit or payment sheet.
    const OwnedDomain* domain() const { return std::get_if<OwnedDomain>(&payload); }
    // The provider of a portal sheet; empty otherwise.
    QString provider() const;
};

// How the page presents a reason: the list's section header, the detail label and the spoken row.
namespace ReviewReasonText {
QString title(ReviewReason reason);
QString symbol(ReviewReason reason);
QString explanation(ReviewReason reason);
} // namespace ReviewReasonText

// The two action buttons of an item.
enum class ReviewAction { edit, payment };

// What the detail pane shows of one item, worked out from the library.
struct ReviewDetails {
    enum class DashboardLine { none, configure, link };

    QString provider;
    QString expiry;
    QString annualCost;
    QString renewal;
    // The stored profile's address (a profile without one gives none), else the suggested one.
    std::optional<WebAddress> dashboard;
    // A past date on a domain the provider renews by itself: the provider is asked first.
    bool providerFirst = false;
    DashboardLine dashboardLine = DashboardLine::none;
    // "Conferir no provedor": the primary link, present only in the provider-first case with an address.
    std::optional<WebAddress> primaryLink;
    // The buttons in their order; the first is the primary one unless the primary link leads.
    QList<ReviewAction> actions;
    bool firstActionPrimary = true;

    static ReviewDetails of(const ReviewItem& item, const LibraryStore& store, Instant now,
                            const Calendar& calendar);
    // "Definir vencimento" for a missing date, else "Editar cadastro"; "Registrar pagamento".
    static QString title(ReviewAction action, ReviewReason reason);

    friend bool operator==(const ReviewDetails&, const ReviewDetails&) = default;
};

// The review page's state apart from its widgets: the queue of its day, the selection and its upkeep,
// the sheet presented and the confirmation after it closes. The page feeds it the library at every
// change and reads what to show from it.
class ReviewWorkspace {
public:
    // `day`: the start of the page's today.
    explicit ReviewWorkspace(Instant day);

    Instant day() const { return m_day; }
    const std::optional<QUuid>& selected() const { return m_selected; }
    const std::optional<ReviewSheet>& sheet() const { return m_sheet; }
    const std::optional<OwnedDomain>& editingBaseline() const { return m_editingBaseline; }
    const std::optional<OwnedDomain>& updatedDomain() const { return m_updatedDomain; }
    const std::optional<QString>& feedback() const { return m_feedback; }

    // The queue of the library's domains on the page's day. The first call and every change of the
    // queue's ids keep the selection up; true when the ids changed (or on the first call). A library that
    // no longer holds the reported version of the domain drops the banner's sentence for good.
    bool evaluate(const QList<OwnedDomain>& domains, const Calendar& calendar);
    const QList<ReviewItem>& items() const { return m_items; }
    // The selection after the queue's ids went from `before` to `after`: none for an empty queue, the
    // first id when nothing was selected, the same id while it stays, else the id that took its place
    // (or the new last one).
    static std::optional<QUuid> keptSelection(const QList<QUuid>& before, const QList<QUuid>& after,
                                              const std::optional<QUuid>& selected);

    void select(const std::optional<QUuid>& id) { m_selected = id; }
    // The item shown in the detail pane: the selected one, else the first; none for an empty queue.
    const ReviewItem* detailItem() const;

    // The navigator: the selected item's index in the queue; shown with two or more items and one of
    // them selected. Previous and next are none at the ends.
    std::optional<qsizetype> position() const;
    bool showsNavigator() const;
    std::optional<QUuid> previous() const;
    std::optional<QUuid> next() const;
    // "2 de 7"; empty without a navigator.
    QString positionText() const;

    // Presents a sheet: hides the banner and remembers the domain of an edit or payment sheet.
    void open(const ReviewSheet& sheet);
    // The empty library's "Adicionar domínio": the add sheet, leaving the banner and baseline as they are.
    void openAdd() { m_sheet = ReviewSheet::add(); }
    // Any sheet closed: when it saved, says whether the domain edited left the queue. A sheet closed
    // without saving reports nothing, whatever another window changed meanwhile.
    void reportChange(const QList<OwnedDomain>& domains, const Calendar& calendar, bool saved);
    // The start of the day holding `now`; a new day clears the banner. True when the day moved.
    bool refreshDay(Instant now, const Calendar& calendar);
    void closeFeedback() { m_feedback.reset(); }
    // The banner shows while the library holds exactly the version of the domain it speaks of.
    bool showsBanner(const QList<OwnedDomain>& domains) const;

    // "Vencimentos e cadastros que pedem conferência.", "1 domínio precisa de conferência.",
    // "12 domínios precisam de conferência."
    static QString subtitle(int count);

private:
    bool holdsUpdated(const QList<OwnedDomain>& domains) const;

    Instant m_day;
    std::optional<QUuid> m_selected;
    std::optional<ReviewSheet> m_sheet;
    std::optional<OwnedDomain> m_editingBaseline;
    std::optional<OwnedDomain> m_updatedDomain;
    std::optional<QString> m_feedback;
    QList<OwnedDomain> m_domains; // the list the items were made of
    QList<ReviewItem> m_items;
    QList<QUuid> m_ids;
    bool m_evaluated = false;
};
