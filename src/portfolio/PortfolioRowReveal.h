#pragma once

#include "portfolio/PortfolioOpenRequest.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// What the row reveal needs of the domain table.
class PortfolioRevealTable {
public:
    virtual ~PortfolioRevealTable() = default;
    virtual int rowCount() const = 0;
    // Selects exactly that row, replacing any other selection.
    virtual void selectRow(int row) = 0;
    // -1 when no row is selected.
    virtual int selectedRow() const = 0;
    // Whether the row lies wholly in the visible area, after any pending layout.
    virtual bool isRowShown(int row) = 0;
    virtual void scrollToRow(int row) = 0;
};

// Serves the page's pending reveal once its table shows the expected rows: selects the row, asks for the
// domain's details, scrolls the row into view and clears the request. It retries on a short timer, since
// the table may not have taken the new rows yet, and gives up quietly after a few tries.
class PortfolioRowReveal : public QObject {
    Q_OBJECT
public:
    static constexpr int pauseMilliseconds = 32;
    static constexpr int attempts = 8;

    struct Inputs {
        // The page's pending request, read again at every attempt, and its reset.
        std::function<std::optional<PortfolioOpenRequest>()> request;
        std::function<void()> clearRequest;
        std::optional<int> row;
        int rowCount = 0;
        std::function<void(const QUuid&)> revealDetails;
    };

    // `table` gives the table, or null once it is gone.
    explicit PortfolioRowReveal(std::function<PortfolioRevealTable*()> table, QObject* parent = nullptr);
    ~PortfolioRowReveal() override;

    // Called with the page's inputs on each of its updates.
    void update(const Inputs& inputs);
    // The table leaves: the running reveal stops and the request stays as it is.
    void cancel();

    // The id of the request being served.
    const std::optional<QUuid>& active() const { return m_active; }
    bool isRunning() const { return m_timer.isActive(); }

private:
    void attempt();
    void next();
    void finish(bool done);
    void end();

    std::function<PortfolioRevealTable*()> m_table;
    std::optional<QUuid> m_active;
    QTimer m_timer;
    // The running reveal: its request, the inputs as they were when it started, and its progress.
    PortfolioOpenRequest m_request;
    Inputs m_inputs;
    int m_attempt = 0;
    bool m_selected = false;
};
