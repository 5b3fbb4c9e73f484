/*
 * Keeps the payment form's values and rules apart from any widget. Each constructor delegates to
 * one that records the store, lookup, current time and a provisional id, then seeds the fields
 * from a domain for a new payment or from a stored payment for a correction, which is also kept as
 * m_original. Setters change one field each and emit changed only when the value differs, while
 * readers such as estimatedYears and annualCostText compute from the fields on demand. save and
 * remove write through the store and turn its exceptions into an error sentence via fail;
 * fetchExpiry starts a registry lookup whose answer checkFinished may copy into the new expiry.
 */
#include "entry/PaymentEditorModel.h"

#include "core/AnnualDomainCosts.h"
#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "entry/CurrencyChoices.h"
#include "entry/RegistrationInput.h"

#include <algorithm>

namespace {

// Returns whether the field changed, so each setter emits changed only on a real change:
// setAmount("59,90") twice emits once, and refresh writing values back raises no further signal.
template <typename T> bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

PaymentEditorModel::PaymentEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup, QObject* parent)
    : QObject(parent), m_store(store), m_lookup(lookup), m_now(Clock::now()), m_provisionalID(Uuids::create())
{
}

PaymentEditorModel::PaymentEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup,
                                       const OwnedDomain& domain, QObject* parent)
    : PaymentEditorModel(store, lookup, parent)
{
    m_openedDomain = domain;
    m_domainID = domain.id;
    m_domainName = domain.name;
    m_provider = domain.provider;
    m_expectedExpiry = domain.expiry;
    m_initialPreviousExpiry =
        domain.expiryBeforeRegistryUpdate ? domain.expiryBeforeRegistryUpdate : domain.expiry;
    if (domain.annualCost)
        m_amount = FinanceFormat::amountText(*domain.annualCost);
    m_currency = domain.currency;
    m_paidAt = m_now;
    m_hasPreviousExpiry = m_initialPreviousExpiry.has_value();
    // Without a previous expiry the hidden picker starts on today.
    m_previousExpiryDate = m_initialPreviousExpiry.value_or(m_now);

    // A year after the later of now and the expiry; a registry update already moved the expiry, so
    // the payment covers up to it.
    const Instant base = domain.expiry && *domain.expiry > m_now ? *domain.expiry : m_now;
    // Adding a year can fail; the base is kept then. Example: an expiry 30 days ahead gives a year
    // after that expiry; an expiry already past gives a year after now.
    const Instant yearOn = Calendar::current().addingYears(base, 1).value_or(base);
    m_newExpiry = domain.expiryBeforeRegistryUpdate ? domain.expiry.value_or(yearOn) : yearOn;
}

PaymentEditorModel::PaymentEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup,
                                       const Payment& payment, QObject* parent)
    : PaymentEditorModel(store, lookup, parent)
{
    m_original = payment;
    m_domainID = payment.domainID;
    m_domainName = payment.domainName;
    m_provider = payment.provider;
    m_initialPreviousExpiry = payment.previousExpiry;
    m_amount = FinanceFormat::amountText(payment.amount);
    m_currency = payment.currency;
    m_paidAt = payment.paidAt;
    m_hasPreviousExpiry = payment.previousExpiry.has_value();
    // A correction without a previous expiry starts its hidden picker on the payment day.
    m_previousExpiryDate = payment.previousExpiry.value_or(payment.paidAt);
    m_newExpiry = payment.newExpiry;
    // A stored override turns manual coverage on and fills the field with its number.
    m_manualCoverage = payment.coveredYearsOverride.has_value();
    if (payment.coveredYearsOverride)
        m_coverageInput = QString::number(*payment.coveredYearsOverride);
    m_notes = payment.notes;
}

PaymentEditorModel::~PaymentEditorModel() = default;

QString PaymentEditorModel::title() const
{
    return isCorrection() ? QStringLiteral("Editar pagamento") : QStringLiteral("Registrar pagamento");
}

QString PaymentEditorModel::primaryButtonText() const
{
    return isCorrection() ? QStringLiteral("Salvar") : QStringLiteral("Registrar pagamento");
}

QStringList PaymentEditorModel::currencies() const
{
    return CurrencyChoices::choices({QStringLiteral("BRL"), QStringLiteral("USD"), QStringLiteral("EUR"),
                                     QStringLiteral("GBP"), QStringLiteral("CAD")},
                                    m_currency);
}

std::optional<qint64> PaymentEditorModel::parseCoverage(const QString& text)
{
    // Accepts one optional sign then digits only, and a value above zero: " 2 " gives 2 and "+3"
    // gives 3, while "-1", "0", "2.5" and a lone "+" give nothing.
    const QString trimmed = trimmedText(text);
    qsizetype digitsFrom = 0;
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-'))
        digitsFrom = 1;
    if (trimmed.size() <= digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong reports overflow through ok, so a digit run too long for qint64 is refused.
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

qint64 PaymentEditorModel::estimatedYears() const
{
    // A throwaway payment with the form's dates and domain and no override, so coveredYears counts
    // from the dates alone; a correction reuses its stored id, a new payment the id made at
    // construction, so repeated calls keep one id.
    Payment provisional;
    provisional.id = m_original ? m_original->id : m_provisionalID;
    provisional.domainID = m_domainID;
    provisional.domainName.clear();
    provisional.provider.clear();
    provisional.amount = Decimal(0);
    provisional.currency = QStringLiteral("BRL");
    provisional.paidAt = m_paidAt;
    provisional.previousExpiry = m_hasPreviousExpiry ? std::optional(m_previousExpiryDate) : std::nullopt;
    provisional.newExpiry = m_newExpiry;
    provisional.coveredYearsOverride.reset();
    // Counted against the payments the store holds now.
    return coveredYears(provisional, Calendar::current(), m_store.data().payments);
}

QString PaymentEditorModel::yearsText(qint64 years)
{
    // 1 gives 1 ano, 3 gives 3 anos.
    return years == 1 ? QStringLiteral("1 ano") : QString::number(years) + QStringLiteral(" anos");
}

std::optional<QString> PaymentEditorModel::annualCostText() const
{
    const std::optional<qint64> override = coverageOverride();
    // Manual coverage with an unusable number gives no cost rather than falling back to the
    // estimate.
    if (m_manualCoverage && !override)
        return std::nullopt;
    const std::optional<Decimal> amount = FinanceFormat::parseAmount(m_amount);
    if (!amount)
        return std::nullopt;
    const qint64 years = m_manualCoverage ? *override : estimatedYears();
    // Amount over years: 120,00 paid for 2 years shows 60,00 in the chosen currency.
    return FinanceFormat::money(*amount / Decimal(static_cast<long long>(years)), m_currency);
}

QString PaymentEditorModel::removalMessage() const
{
    // Empty for a new payment, which has nothing stored to remove.
    if (!m_original)
        return {};
    return QStringLiteral("O lançamento de ") +
           FinanceFormat::money(m_original->amount, m_original->currency) + QStringLiteral(" em ") +
           m_original->domainName + QStringLiteral(" será excluído do histórico.");
}

void PaymentEditorModel::setAmount(const QString& amount)
{
    if (assign(m_amount, amount))
        emit changed();
}

void PaymentEditorModel::setCurrency(const QString& currency)
{
    if (assign(m_currency, currency))
        emit changed();
}

void PaymentEditorModel::setPaidAt(Instant paidAt)
{
    if (assign(m_paidAt, paidAt))
        emit changed();
}

void PaymentEditorModel::setHasPreviousExpiry(bool on)
{
    if (assign(m_hasPreviousExpiry, on))
        emit changed();
}

void PaymentEditorModel::setPreviousExpiryDate(Instant date)
{
    if (assign(m_previousExpiryDate, date))
        emit changed();
}

void PaymentEditorModel::setNewExpiry(Instant date)
{
    if (assign(m_newExpiry, date))
        emit changed();
}

void PaymentEditorModel::setManualCoverage(bool on)
{
    if (assign(m_manualCoverage, on))
        emit changed();
}

void PaymentEditorModel::setCoverageInput(const QString& text)
{
    if (assign(m_coverageInput, text))
        emit changed();
}

void PaymentEditorModel::setNotes(const QString& notes)
{
    if (assign(m_notes, notes))
        emit changed();
}

QDate PaymentEditorModel::dayOf(Instant instant)
{
    const Calendar::Components c = Calendar::current().components(instant);
    return QDate(c.year, c.month, c.day);
}

Instant PaymentEditorModel::onDay(Instant instant, const QDate& day)
{
    // Both days come from Calendar::current, so the shift is in whole calendar days and the time
    // of day stays.
    const QDate current = dayOf(instant);
    // An invalid or unchanged day returns the instant untouched, so setting the same day again
    // changes nothing.
    if (!day.isValid() || day == current)
        return instant;
    // If the calendar cannot add the days, the instant is kept.
    return Calendar::current().addingDays(instant, int(current.daysTo(day))).value_or(instant);
}

QString PaymentEditorModel::changedElsewhereText()
{
    return QStringLiteral("Este pagamento mudou em outra janela. Feche e abra o lançamento novamente.");
}

bool PaymentEditorModel::fail(const QString& sentence)
{
    // Stores the sentence, emits changed so the form shows it, and returns false so callers can
    // end with return fail(...).
    m_error = sentence;
    emit changed();
    return false;
}

bool PaymentEditorModel::save()
{
    // No save while the registry check runs, since its answer could still change the new expiry.
    if (isCheckingExpiry())
        return false;
    const std::optional<Decimal> amount = FinanceFormat::parseAmount(m_amount);
    if (!amount) {
        fail(QStringLiteral("Informe um valor válido, como 59,90."));
        // A bad amount also asks the form to focus the amount field.
        emit amountFocusRequested();
        return false;
    }
    const std::optional<qint64> override = coverageOverride();
    if (m_manualCoverage && !override)
        return fail(QStringLiteral("Informe um número inteiro de anos cobertos, como 2."));
    const Calendar calendar = Calendar::current();
    // Compared by start of day, so the same day for both expiries is refused; corrections skip
    // this check.
    if (!isCorrection() && m_hasPreviousExpiry &&
        calendar.startOfDay(m_newExpiry) <= calendar.startOfDay(m_previousExpiryDate))
        return fail(QStringLiteral("O novo vencimento deve ser posterior ao vencimento anterior."));

    // A correction starts from the stored payment, keeping its id and each field the form does not
    // edit; a new payment starts from a default one.
    Payment record = m_original.value_or(Payment());
    record.domainID = m_domainID;
    record.domainName = m_domainName;
    record.provider = m_provider;
    record.amount = *amount;
    record.currency = m_currency;
    record.paidAt = m_paidAt;
    record.previousExpiry = m_hasPreviousExpiry ? std::optional(m_previousExpiryDate) : std::nullopt;
    record.newExpiry = m_newExpiry;
    record.notes = trimmedText(m_notes);
    // The override is stored only while manual coverage is on.
    record.coveredYearsOverride = m_manualCoverage ? override : std::nullopt;
    try {
        if (isCorrection())
            m_store.correctPayment(record, *m_original);
        else
            m_store.recordPayment(record, m_openedDomain);
    } catch (const StaleCopy& stale) {
        if (isCorrection())
            return fail(
                stale.reason() == StaleCopy::Reason::removed
                    ? QStringLiteral("Este pagamento foi removido em outra janela. Feche o lançamento; "
                                     "para mantê-lo, registre-o novamente.")
                    : changedElsewhereText());
        // The store's sentence names the expiry; a change elsewhere that left both expiries is another.
        const auto stored = std::find_if(m_store.data().domains.cbegin(), m_store.data().domains.cend(),
                                         [&](const OwnedDomain& d) { return d.id == m_domainID; });
        const bool sameExpiries =
            stored != m_store.data().domains.cend() && stored->expiry == m_openedDomain.expiry &&
            stored->expiryBeforeRegistryUpdate == m_openedDomain.expiryBeforeRegistryUpdate;
        return fail(sameExpiries ? QStringLiteral("Este domínio mudou em outra janela. Feche e registre o "
                                                  "pagamento novamente.")
                                 : stale.message());
    } catch (const LibraryIssue& issue) {
        return fail(issue.message());
    }
    return true;
}

bool PaymentEditorModel::remove()
{
    // Only a stored payment can be removed.
    if (!m_original)
        return false;
    // Already gone is what the person asked for; changed meanwhile, it stays until they look again.
    try {
        m_store.removePayment(*m_original);
    } catch (const StaleCopy&) {
        // An out-of-date copy gives the changed-elsewhere sentence; other store problems give
        // their own.
        return fail(changedElsewhereText());
    } catch (const LibraryIssue& issue) {
        return fail(issue.message());
    }
    return true;
}

void PaymentEditorModel::fetchExpiry()
{
    // Ignored for corrections and while a check is already running.
    if (isCorrection() || isCheckingExpiry())
        return;
    // Old feedback is cleared so its row hides until this check answers.
    m_registryFeedback.reset();
    // The job is kept in m_lookupTask; its answer arrives in checkFinished.
    m_lookupTask = m_lookup.start(m_domainName, [this](const Outcome& outcome) { checkFinished(outcome); });
    // The form redraws for the running check.
    emit changed();
}

void PaymentEditorModel::cancelCheck()
{
    if (!m_lookupTask)
        return;
    // Dropping the job ends the check; changed follows only when one was running.
    m_lookupTask.reset();
    emit changed();
}

void PaymentEditorModel::checkFinished(const Outcome& outcome)
{
    // A cancelled check never answers; this one is over, whatever it brought.
    const std::unique_ptr<RegistrationLookupSeam::Job> finished = std::move(m_lookupTask);
    if (const auto* error = std::get_if<RegistrationError>(&outcome)) {
        m_registryFeedback = error->message();
        emit changed();
        return;
    }
    const auto& result = std::get<RegistrationResult>(outcome);
    // Unregistered or without an expiration: the person must enter the date.
    if (!result.registered || !result.expiration) {
        m_registryFeedback =
            QStringLiteral("O registro não retornou um vencimento. Informe a data confirmada pelo provedor.");
        emit changed();
        return;
    }
    const Calendar calendar = Calendar::current();
    const Instant registryDay =
        calendar.startOfDay(RegistrationInput::billingDay(*result.expiration, calendar));
    // The form as it stands now: the person may have changed it while the registry answered.
    const Instant baseline =
        m_hasPreviousExpiry ? m_previousExpiryDate : m_initialPreviousExpiry.value_or(m_paidAt);
    // Accepted only if strictly later than the baseline and not before the domain's expiry when
    // opened: a registry still reporting the old expiry is refused, and the person is told the
    // date it reports.
    const bool accepted = registryDay > calendar.startOfDay(baseline) &&
                          (!m_expectedExpiry || registryDay >= calendar.startOfDay(*m_expectedExpiry));
    if (accepted) {
        // Acceptance overwrites any new expiry the person set meanwhile.
        m_newExpiry = registryDay;
        m_registryFeedback = QStringLiteral("Novo vencimento preenchido com a data do registro.");
    } else {
        m_registryFeedback =
            QStringLiteral("O registro ainda informa ") + FinanceFormat::day(registryDay) +
            QStringLiteral(". Informe a nova data confirmada pelo provedor ou consulte novamente.");
    }
    emit changed();
}
