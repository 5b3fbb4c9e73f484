/*
 * Drives batch addition. review() turns the pasted text into rows, checked against the stored
 * domains. consult() runs a pass that looks up rows one at a time through the lookup seam. save()
 * writes the selected rows to the store in one call. A pass is a queue of row positions in m_pass,
 * walked by m_next: askNext() starts one job, answered() applies its outcome and asks again, and
 * finishPass() ends the pass when it runs out, is stopped by an error or is cancelled. While
 * m_querying is true, review, consult, the selection commands and saving do nothing.
 */
#include "entry/RegistrationBatch.h"

#include "core/Calendar.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/RegistrationLookup.h"
#include "entry/RegistrationInput.h"

RegistrationBatch::RegistrationBatch(LibraryStore& store, RegistrationLookupSeam& lookup, QObject* parent)
    : QObject(parent), m_store(store), m_lookup(lookup)
{
}

RegistrationBatch::~RegistrationBatch() = default;

int RegistrationBatch::selectedCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const auto& r) { return r.selected; }));
}

bool RegistrationBatch::canSelectManual() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(),
                       [](const auto& r) { return !r.selected && r.isMarkedManually(); });
}

bool RegistrationBatch::canLookUp() const
{
    // Failed rows count as well as Unchecked ones, so a later pass retries them.
    return !m_querying &&
           std::any_of(m_rows.cbegin(), m_rows.cend(), [](const auto& r) { return r.isLookedUp(); });
}

bool RegistrationBatch::canReview() const
{
    return !trimmedText(m_input).isEmpty();
}

bool RegistrationBatch::canClearSelection() const
{
    return !m_querying && selectedCount() > 0;
}

bool RegistrationBatch::canSave() const
{
    return !m_querying && selectedCount() > 0;
}

bool RegistrationBatch::canToggle(int row) const
{
    // The range is checked before m_rows[row] is read, so an index from a view that no longer fits
    // the list is refused.
    return !m_querying && row >= 0 && row < m_rows.size() && m_rows[row].isSelectable();
}

QString RegistrationBatch::primaryButtonText() const
{
    if (!m_reviewed)
        return QStringLiteral("Revisar lista");
    return QStringLiteral("Adicionar (%1)").arg(selectedCount());
}

void RegistrationBatch::setInput(const QString& input)
{
    if (m_input == input)
        return;
    m_input = input;
    emit changed();
}

void RegistrationBatch::setProvider(const QString& provider)
{
    if (m_provider == provider)
        return;
    m_provider = provider;
    emit changed();
}

void RegistrationBatch::setSelected(int row, bool selected)
{
    if (!canToggle(row) || m_rows[row].selected == selected)
        return;
    m_rows[row].selected = selected;
    emit rowChanged(row);
    emit changed();
}

void RegistrationBatch::review()
{
    if (m_querying)
        return;
    // The rows are prepared before rowsAboutToReset, so the list is swapped between the two
    // signals. Text with no non-blank line gives no rows and keeps the entry step.
    QList<RegistrationBatchRow> rows = RegistrationBatchRow::prepare(m_input, m_store.data().domains);
    emit rowsAboutToReset();
    m_rows = std::move(rows);
    m_reviewed = !m_rows.isEmpty();
    emit rowsReset();
    emit changed();
}

void RegistrationBatch::back()
{
    // The pass is ended first, so no answer is applied to the rows once the entry step is back.
    cancelLookup();
    m_reviewed = false;
    m_message.reset();
    emit changed();
}

void RegistrationBatch::consult()
{
    if (m_querying)
        return;
    m_message.reset();
    // The pass holds positions, not ids; they stay valid because review() refuses to replace the
    // list while querying.
    m_pass.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].isLookedUp())
            m_pass.append(i);
    }
    m_next = 0;
    // With nothing to look up, no pass starts and only changed() is sent.
    m_querying = !m_pass.isEmpty();
    emit changed();
    if (m_querying)
        askNext();
}

void RegistrationBatch::askNext()
{
    if (!m_querying)
        return;
    if (m_next >= m_pass.size()) {
        finishPass();
        return;
    }
    // m_next is advanced before the job starts, so the next askNext takes the following queued
    // row.
    const int row = m_pass[m_next++];
    // The model's busy role compares this id with each row's id to mark the row in flight.
    m_queryingID = m_rows[row].id;
    emit rowChanged(row);
    emit changed();
    m_job = m_lookup.start(m_rows[row].name, [this, row](const RegistrationLookup::Outcome& outcome) {
        answered(row, outcome);
    });
}

void RegistrationBatch::answered(int row, const RegistrationLookup::Outcome& outcome)
{
    // A cancelled job never answers; this one is done, whatever it brought.
    const std::unique_ptr<RegistrationLookupSeam::Job> finished = std::move(m_job);
    // An answer that arrives after the pass ended is dropped, and its row is left as it was.
    if (!m_querying)
        return;
    m_rows[row].apply(outcome);
    emit rowChanged(row);
    if (const auto* error = std::get_if<RegistrationError>(&outcome)) {
        const auto kind = error->kind();
        // Only these two kinds end the pass early, with the error's message shown. Any other error
        // leaves just that row Failed, and the pass moves on.
        if (kind == RegistrationError::Kind::limited || kind == RegistrationError::Kind::networkUnavailable) {
            m_message = error->message();
            finishPass();
            return;
        }
    }
    askNext();
}

void RegistrationBatch::finishPass()
{
    // The id is read before it is cleared, so that row can be repainted without its busy mark. It
    // is found by id among the current rows.
    const std::optional<QUuid> asked = m_queryingID;
    // Dropping the job ends one still running on the cancel path. After an answer, m_job is
    // already empty, because answered() moved it out.
    m_job.reset();
    m_querying = false;
    m_queryingID.reset();
    m_pass.clear();
    m_next = 0;
    if (asked) {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].id == *asked)
                emit rowChanged(i);
        }
    }
    emit changed();
}

void RegistrationBatch::cancelLookup()
{
    if (!m_querying)
        return;
    finishPass();
}

void RegistrationBatch::markManually()
{
    if (m_querying)
        return;
    bool any = false;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].isMarkedManually() && !m_rows[i].selected) {
            m_rows[i].selected = true;
            any = true;
            emit rowChanged(i);
        }
    }
    // changed() is sent only when some row was newly selected.
    if (any)
        emit changed();
}

void RegistrationBatch::clearSelection()
{
    if (m_querying)
        return;
    bool any = false;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].selected) {
            m_rows[i].selected = false;
            any = true;
            emit rowChanged(i);
        }
    }
    if (any)
        emit changed();
}

bool RegistrationBatch::save()
{
    if (!canSave())
        return false;
    const Calendar calendar = Calendar::current();
    const QString provider = trimmedText(m_provider);
    QList<OwnedDomain> domains;
    for (const RegistrationBatchRow& row : std::as_const(m_rows)) {
        // isAdded() leaves out ignored rows (invalid, repeated or already owned) even when one is
        // marked selected.
        if (!row.selected || !row.isAdded())
            continue;
        OwnedDomain domain;
        domain.name = row.name;
        domain.provider = provider;
        // Only Found rows carry registry data. The registrar replaces the typed provider, the
        // expiration becomes a billing day in the current calendar, and the nameservers are
        // copied. Other rows keep the typed provider and get no expiry.
        if (const auto* found = std::get_if<RegistrationBatchRow::Found>(&row.status)) {
            if (found->result.registrar)
                domain.provider = *found->result.registrar;
            if (found->result.expiration)
                domain.expiry = RegistrationInput::billingDay(*found->result.expiration, calendar);
            domain.nameservers = found->result.nameservers;
        }
        domains.append(std::move(domain));
    }
    // All rows go to the store in one call. Either kind of failure becomes the message, and the
    // rows stay as they are.
    try {
        m_store.saveDomains(domains);
    } catch (const LibraryIssue& issue) {
        m_message = issue.message();
        emit changed();
        return false;
    } catch (const RegistrationError& error) {
        m_message = error.message();
        emit changed();
        return false;
    }
    return true;
}
