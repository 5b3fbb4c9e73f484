/*
 * Holds the domain form's editable fields, seeded from a stored domain or from an initial name,
 * and turns them into one store write. Each setter changes its field and emits changed() only when
 * the value differs. setName goes through domainNameChanged, which drops the running lookup and
 * messages and withdraws what was imported for a different name. beginLookup starts a job through
 * the seam, and lookupFinished merges the registry's answer: the registrar only into an empty
 * provider, the expiry only when it is later than the form's, and the nameservers. save normalizes
 * and validates the fields, builds the record over the original, and turns each failure into a
 * saveError sentence instead of letting it propagate.
 */
#include "entry/DomainEditorModel.h"

#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/RegistrationLookup.h"
#include "entry/CurrencyChoices.h"
#include "entry/RegistrationInput.h"

namespace {

// A name that fails normalization becomes empty, so in domainNameChanged it differs from any
// imported or stored name.
std::optional<QString> normalized(const QString& text)
{
    try {
        return RegistrationLookup::normalize(text);
    } catch (const RegistrationError&) {
        return std::nullopt;
    }
}

// The calendar day of an instant, with its time of day dropped.
QDate dayOf(Instant t, const Calendar& calendar)
{
    const Calendar::Components c = calendar.components(t);
    return QDate(c.year, c.month, c.day);
}

} // namespace

// m_expiry starts at now so the date picker has a day even when there is no expiry; m_hasExpiry
// stays false until a stored expiry or the user sets it.
DomainEditorModel::DomainEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup,
                                     const std::optional<OwnedDomain>& domain, const QString& initialName,
                                     QObject* parent)
    : QObject(parent), m_store(store), m_lookup(lookup), m_original(domain), m_expiry(Clock::now())
{
    if (!domain) {
        m_name = initialName;
        return;
    }
    m_name = domain->name;
    m_provider = domain->provider;
    m_hasExpiry = domain->expiry.has_value();
    if (domain->expiry)
        m_expiry = *domain->expiry;
    // The cost is held as text in the form's format; save parses it back with
    // RegistrationInput::amount.
    if (domain->annualCost)
        m_cost = FinanceFormat::amountText(*domain->annualCost);
    m_currency = domain->currency;
    m_autoRenew = domain->autoRenew;
    m_notes = domain->notes;
    m_nameservers = domain->nameservers;
}

DomainEditorModel::~DomainEditorModel() = default;

QString DomainEditorModel::title() const
{
    return isEditing() ? QStringLiteral("Editar domínio") : QStringLiteral("Adicionar domínio");
}

QString DomainEditorModel::primaryButtonText() const
{
    return isEditing() ? QStringLiteral("Salvar") : QStringLiteral("Adicionar");
}

QDate DomainEditorModel::expiryDay() const
{
    return dayOf(m_expiry, Calendar::current());
}

QStringList DomainEditorModel::currencyCodes() const
{
    return CurrencyChoices::choices(
        {QStringLiteral("BRL"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")},
        m_currency);
}

bool DomainEditorModel::canLookUp() const
{
    // The untrimmed name counts here, unlike canSave, and no second lookup starts while one runs.
    return !m_name.isEmpty() && !isLookupRunning();
}

bool DomainEditorModel::canSave() const
{
    return !trimmedText(m_name).isEmpty();
}

void DomainEditorModel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    domainNameChanged();
}

// Reports whether the field changed, so each setter emits changed() only for a new value.
template <typename T> static bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void DomainEditorModel::setProvider(const QString& provider)
{
    if (assign(m_provider, provider))
        emit changed();
}

void DomainEditorModel::setHasExpiry(bool on)
{
    if (assign(m_hasExpiry, on))
        emit changed();
}

void DomainEditorModel::setExpiry(Instant expiry)
{
    if (assign(m_expiry, expiry))
        emit changed();
}

// The move keeps the time of day: an expiry at 14:30 on 10 March, picked as 15 March, gives daysTo
// 5 and 14:30 on 15 March. If addingDays yields nothing, the expiry stays as it was.
void DomainEditorModel::setExpiryDay(const QDate& day)
{
    const Calendar calendar = Calendar::current();
    const QDate current = dayOf(m_expiry, calendar);
    if (!day.isValid() || day == current)
        return;
    if (const auto moved = calendar.addingDays(m_expiry, int(current.daysTo(day))))
        setExpiry(*moved);
}

void DomainEditorModel::setCost(const QString& cost)
{
    if (assign(m_cost, cost))
        emit changed();
}

void DomainEditorModel::setCurrency(const QString& currency)
{
    if (assign(m_currency, currency))
        emit changed();
}

void DomainEditorModel::setAutoRenew(bool on)
{
    if (assign(m_autoRenew, on))
        emit changed();
}

void DomainEditorModel::setNotes(const QString& notes)
{
    if (assign(m_notes, notes))
        emit changed();
}

// Without a running job nothing changes, so no signal is sent.
void DomainEditorModel::cancelLookup()
{
    if (!m_lookupTask)
        return;
    m_lookupTask.reset();
    emit changed();
}

// The earlier job is dropped first. The name is captured by value so lookupFinished can tell
// whether the field changed while the job ran.
void DomainEditorModel::beginLookup()
{
    m_lookupTask.reset();
    m_feedback.reset();
    m_saveError.reset();
    const QString requested = m_name;
    m_lookupTask = m_lookup.start(
        requested, [this, requested](const Outcome& outcome) { lookupFinished(requested, outcome); });
    emit changed();
}

void DomainEditorModel::lookupFinished(const QString& requested, const Outcome& outcome)
{
    // A cancelled job never answers; this one is finished, whatever it brought.
    const std::unique_ptr<RegistrationLookupSeam::Job> finished = std::move(m_lookupTask);
    // A registry error is shown even if the name changed meanwhile.
    if (const auto* error = std::get_if<RegistrationError>(&outcome)) {
        m_feedback = Feedback{error->message(), false};
        emit changed();
        return;
    }
    // The name changed after the request, so the answer no longer fits the form. Only the lookup
    // state is refreshed.
    if (m_name != requested) {
        emit changed();
        return;
    }
    const auto& result = std::get<RegistrationResult>(outcome);
    if (!result.registered) {
        m_feedback =
            Feedback{QStringLiteral("O registro não encontrou esse nome. Confira o domínio ou preencha os "
                                    "dados manualmente."),
                     false};
        emit changed();
        return;
    }
    // Records which name the import belongs to; domainNameChanged compares the normalized name
    // with it.
    m_importedName = result.name;
    // The registrar fills only an empty provider. m_importedProvider is recorded only then, so a
    // typed provider is never withdrawn later.
    if (trimmedText(m_provider).isEmpty()) {
        m_provider = result.registrar.value_or(QString());
        m_importedProvider = result.registrar;
    }
    const Calendar calendar = Calendar::current();
    std::optional<Instant> registryDay;
    if (result.expiration)
        registryDay = RegistrationInput::billingDay(*result.expiration, calendar);
    const std::optional<Instant> formDay = m_hasExpiry ? std::optional(m_expiry) : std::nullopt;
    // With a registry day of 20 June, a form day of 1 June or an unchecked expiry takes the
    // registry day. A form day of 1 July keeps the form's date and goes to the last branch. Days
    // are compared at their start, so times of day do not count.
    if (registryDay && (!formDay || calendar.startOfDay(*registryDay) > calendar.startOfDay(*formDay))) {
        m_expiry = *registryDay;
        m_hasExpiry = true;
        m_importedExpiry = *registryDay;
        m_feedback = Feedback{QStringLiteral("Vencimento do registro aplicado ao formulário: ") +
                                  FinanceFormat::day(*registryDay) + u'.',
                              true};
    } else if (!registryDay) {
        m_feedback =
            Feedback{QStringLiteral("O registro encontrou o domínio, mas não informou o vencimento."), false};
    } else {
        m_feedback = Feedback{QStringLiteral("O registro informa ") + FinanceFormat::day(*registryDay) +
                                  QStringLiteral(". O formulário já tem essa data ou uma posterior."),
                              true};
    }
    // Nameservers from a registered answer always replace the form's list.
    m_nameservers = result.nameservers;
    emit changed();
}

void DomainEditorModel::domainNameChanged()
{
    m_lookupTask.reset();
    m_feedback.reset();
    m_saveError.reset();
    const std::optional<QString> name = normalized(m_name);
    // Imported values are withdrawn only where they are still untouched. A provider or expiry the
    // user edited after the import survives, and all three imported markers are cleared.
    if (m_importedName && name != m_importedName) {
        if (m_importedProvider && m_provider == *m_importedProvider)
            m_provider.clear();
        if (m_importedExpiry && m_expiry == *m_importedExpiry)
            m_hasExpiry = false;
        m_importedName.reset();
        m_importedProvider.reset();
        m_importedExpiry.reset();
    }
    // Nameservers stay only while the normalized name matches the imported name or, without an
    // import, the stored name. When adding with no import, both sides are empty and the list is
    // kept.
    std::optional<QString> reference = m_importedName;
    if (!reference && m_original)
        reference = m_original->name;
    if (name != reference)
        m_nameservers.clear();
    emit changed();
}

bool DomainEditorModel::save()
{
    try {
        // normalize throws RegistrationError for a name it rejects, and amount throws
        // InvalidAmount for cost text it cannot parse. Both are caught below, and nothing reaches
        // the store.
        const QString name = RegistrationLookup::normalize(m_name);
        const std::optional<Decimal> cost = RegistrationInput::amount(m_cost);
        // A new record has a fresh id, "BRL" and nothing else; an edited one keeps its id and the
        // expiry a registry update replaced.
        OwnedDomain record = m_original.value_or(OwnedDomain());
        const Calendar calendar = Calendar::current();
        record.name = name;
        record.provider = trimmedText(m_provider);
        // A chosen day is stored as its start; an expiry left as stored keeps its time of day, so a
        // payment form opened on it still finds the same instant.
        const bool keptExpiry = m_original && m_original->expiry == std::optional(m_expiry);
        if (m_hasExpiry)
            record.expiry = keptExpiry ? m_expiry : calendar.startOfDay(m_expiry);
        else
            record.expiry.reset();
        record.annualCost = cost;
        record.currency = m_currency;
        record.autoRenew = m_autoRenew;
        record.notes = trimmedText(m_notes);
        record.nameservers = m_nameservers;
        std::optional<Instant> registryExpiry;
        // The registry's expiry goes to the store separately, at the start of its day, and only
        // when a lookup imported it.
        if (m_importedExpiry)
            registryExpiry = calendar.startOfDay(*m_importedExpiry);
        m_store.saveDomain(record, m_original, registryExpiry);
    } catch (const StaleCopy& stale) {
        m_saveError =
            stale.reason() == StaleCopy::Reason::removed
                ? QStringLiteral("Este domínio foi removido em outra janela. Feche o cadastro; para "
                                 "mantê-lo, adicione-o novamente.")
                : QStringLiteral("Este domínio mudou em outra janela. Feche e abra o cadastro novamente.");
        emit changed();
        return false;
    } catch (const RegistrationError& e) {
        m_saveError = e.message();
        emit changed();
        return false;
    } catch (const RegistrationInput::InvalidAmount& e) {
        m_saveError = e.message();
        emit changed();
        return false;
    } catch (const LibraryIssue& e) {
        m_saveError = e.message();
        emit changed();
        return false;
    }
    // After a successful write the running lookup is dropped, so a late answer cannot change the
    // closing form.
    m_lookupTask.reset();
    emit changed();
    return true;
}
