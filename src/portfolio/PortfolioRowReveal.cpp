/*
 * Serves one open request at a time on a single-shot timer. update starts a reveal, and attempt
 * checks the table at each 32 ms tick for up to eight tries, selecting the row, asking for details
 * and scrolling. finish clears the page's request. m_active holds the id being served, so repeated
 * updates with the same request do not restart it.
 */
#include "portfolio/PortfolioRowReveal.h"

PortfolioRowReveal::PortfolioRowReveal(std::function<PortfolioRevealTable*()> table, QObject* parent)
    : QObject(parent), m_table(std::move(table))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PortfolioRowReveal::attempt);
}

PortfolioRowReveal::~PortfolioRowReveal()
{
    cancel();
}

void PortfolioRowReveal::update(const Inputs& inputs)
{
    const std::optional<PortfolioOpenRequest> request = inputs.request ? inputs.request() : std::nullopt;
    // No request leaves a running reveal alone; no row waits for an update that brings one.
    if (!request || !inputs.row)
        return;
    // The same request id arriving again leaves the running reveal alone.
    if (m_active == request->id)
        return;
    cancel();
    m_active = request->id;
    m_request = *request;
    m_inputs = inputs;
    m_attempt = 0;
    m_selected = false;
    m_timer.start(pauseMilliseconds);
}

void PortfolioRowReveal::cancel()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    end();
}

void PortfolioRowReveal::attempt()
{
    // A request cleared or replaced by the page stops the reveal without touching the page's
    // request.
    if (m_inputs.request() != std::optional(m_request)) {
        end();
        return;
    }
    PortfolioRevealTable* table = m_table ? m_table() : nullptr;
    if (!table) {
        end();
        return;
    }
    const int row = *m_inputs.row;
    // Ready means the table holds the row count the page expected when the reveal started, and the
    // row lies within it.
    const bool ready = table->rowCount() == m_inputs.rowCount && row >= 0 && row < m_inputs.rowCount;
    if (!ready) {
        // On the last try, finish still asks for details unless an earlier try already did.
        if (m_attempt == attempts - 1)
            finish(m_selected);
        else
            next();
        return;
    }
    if (!m_selected) {
        table->selectRow(row);
        m_inputs.revealDetails(m_request.domainID);
    } else if (table->selectedRow() != row) {
        // The user picked another row meanwhile: leave the choice alone.
        finish(true);
        return;
    }
    if (table->isRowShown(row)) {
        finish(true);
        return;
    }
    table->scrollToRow(row);
    // After scrolling, the next try checks visibility again without reselecting.
    if (m_attempt == attempts - 1) {
        finish(true);
        return;
    }
    m_selected = true;
    next();
}

void PortfolioRowReveal::next()
{
    ++m_attempt;
    m_timer.start(pauseMilliseconds);
}

void PortfolioRowReveal::finish(bool done)
{
    if (m_inputs.request() == std::optional(m_request)) {
        // Details are shown even when the row never could be selected.
        if (!done)
            m_inputs.revealDetails(m_request.domainID);
        m_inputs.clearRequest();
    }
    end();
}

void PortfolioRowReveal::end()
{
    // Leaves m_active alone when it names another request.
    if (m_active == m_request.id)
        m_active.reset();
}
