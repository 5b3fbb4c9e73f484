#pragma once

#include "core/LibraryData.h"
#include "entry/RegistrationLookupSeam.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class LibraryStore;

// The state and rules of the payment form: recording a renewal payment of a domain, or correcting or
// removing a stored payment. The mode is fixed at construction; the store is written only by save()
// and remove().
class PaymentEditorModel : public QObject {
    Q_OBJECT
public:
    // Recording a payment of `domain`.
    PaymentEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup, const OwnedDomain& domain,
                       QObject* parent = nullptr);
    // Correcting the stored `payment`.
    PaymentEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup, const Payment& payment,
                       QObject* parent = nullptr);
    ~PaymentEditorModel() override;

    bool isCorrection() const { return m_original.has_value(); }
    const std::optional<Payment>& original() const { return m_original; }
    QString title() const;
    QString primaryButtonText() const;

    const QUuid& domainID() const { return m_domainID; }
    const QString& domainName() const { return m_domainName; }
    const QString& provider() const { return m_provider; }
    const std::optional<Instant>& expectedExpiry() const { return m_expectedExpiry; }
    const std::optional<Instant>& initialPreviousExpiry() const { return m_initialPreviousExpiry; }
    // The moment the form was built; the latest day the payment date may take.
    Instant openedAt() const { return m_now; }

    const QString& amount() const { return m_amount; }
    const QString& currency() const { return m_currency; }
    Instant paidAt() const { return m_paidAt; }
    bool hasPreviousExpiry() const { return m_hasPreviousExpiry; }
    Instant previousExpiryDate() const { return m_previousExpiryDate; }
    Instant newExpiry() const { return m_newExpiry; }
    bool manualCoverage() const { return m_manualCoverage; }
    const QString& coverageInput() const { return m_coverageInput; }
    const QString& notes() const { return m_notes; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& registryFeedback() const { return m_registryFeedback; }
    bool isCheckingExpiry() const { return m_lookupTask != nullptr; }

    // "BRL", "USD", "EUR", "GBP", "CAD", then the common codes and the current one, in ascending order.
    QStringList currencies() const;
    // The typed covered years: an optional sign and ASCII digits, within 64 bits, above 0.
    static std::optional<qint64> parseCoverage(const QString& text);
    std::optional<qint64> coverageOverride() const { return parseCoverage(m_coverageInput); }
    // The years the payment as entered covers, counted against every stored payment.
    qint64 estimatedYears() const;
    // "1 ano", "3 anos".
    static QString yearsText(qint64 years);
    // The amount per covered year as money; nothing when it cannot be computed.
    std::optional<QString> annualCostText() const;
    // The removal alert's message, built from the stored payment.
    QString removalMessage() const;

    void setAmount(const QString& amount);
    void setCurrency(const QString& currency);
    void setPaidAt(Instant paidAt);
    void setHasPreviousExpiry(bool on);
    void setPreviousExpiryDate(Instant date);
    void setNewExpiry(Instant date);
    void setManualCoverage(bool on);
    void setCoverageInput(const QString& text);
    void setNotes(const QString& notes);
    // Date pickers move an instant to another day of the current calendar, keeping its time of day.
    static Instant onDay(Instant instant, const QDate& day);
    static QDate dayOf(Instant instant);

    // Refusal of a correction or removal whose payment another window changed since the form opened.
    static QString changedElsewhereText();

    // Records or corrects; true when the form may close, else error() holds the sentence.
    bool save();
    // Removes the stored payment (correction only); true when the form may close.
    bool remove();
    // Asks the registry for the domain's expiry (recording only).
    void fetchExpiry();
    // The form goes away: the running check is cancelled and shows nothing.
    void cancelCheck();

signals:
    void changed();
    // A refused amount takes the keyboard focus.
    void amountFocusRequested();

private:
    using Outcome = RegistrationLookupSeam::Outcome;
    PaymentEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup, QObject* parent);
    void checkFinished(const Outcome& outcome);
    bool fail(const QString& sentence);

    LibraryStore& m_store;
    RegistrationLookupSeam& m_lookup;
    Instant m_now;
    QUuid m_provisionalID;
    std::optional<Payment> m_original;
    QUuid m_domainID;
    QString m_domainName;
    QString m_provider;
    // Recording: the domain as the form opened; the store records only onto that record.
    OwnedDomain m_openedDomain;
    std::optional<Instant> m_expectedExpiry;
    std::optional<Instant> m_initialPreviousExpiry;

    QString m_amount;
    QString m_currency;
    Instant m_paidAt;
    bool m_hasPreviousExpiry = false;
    Instant m_previousExpiryDate;
    Instant m_newExpiry;
    bool m_manualCoverage = false;
    QString m_coverageInput;
    QString m_notes;
    std::optional<QString> m_error;
    std::optional<QString> m_registryFeedback;
    std::unique_ptr<RegistrationLookupSeam::Job> m_lookupTask;
};
