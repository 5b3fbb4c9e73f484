#pragma once

#include "core/LibraryData.h"
#include "entry/RegistrationLookupSeam.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class LibraryStore;

// The state and rules of the domain form, adding a new domain or editing a stored one. The view binds
// its controls to it; the store is written only by save().
class DomainEditorModel : public QObject {
    Q_OBJECT
public:
    struct Feedback {
        QString message;
        bool success = false;
        friend bool operator==(const Feedback&, const Feedback&) = default;
    };

    // `domain` absent: adding, with `initialName` in the name field; otherwise `initialName` is ignored.
    DomainEditorModel(LibraryStore& store, RegistrationLookupSeam& lookup,
                      const std::optional<OwnedDomain>& domain, const QString& initialName = {},
                      QObject* parent = nullptr);
    ~DomainEditorModel() override;

    bool isEditing() const { return m_original.has_value(); }
    const std::optional<OwnedDomain>& original() const { return m_original; }
    QString title() const;
    QString primaryButtonText() const;

    const QString& name() const { return m_name; }
    const QString& provider() const { return m_provider; }
    bool hasExpiry() const { return m_hasExpiry; }
    Instant expiry() const { return m_expiry; }
    // The day of `expiry` in the current calendar, as the date picker shows it.
    QDate expiryDay() const;
    const QString& cost() const { return m_cost; }
    const QString& currency() const { return m_currency; }
    bool autoRenew() const { return m_autoRenew; }
    const QString& notes() const { return m_notes; }
    const QStringList& nameservers() const { return m_nameservers; }
    const std::optional<QString>& importedName() const { return m_importedName; }
    const std::optional<QString>& importedProvider() const { return m_importedProvider; }
    const std::optional<Instant>& importedExpiry() const { return m_importedExpiry; }
    const std::optional<Feedback>& feedback() const { return m_feedback; }
    const std::optional<QString>& saveError() const { return m_saveError; }
    bool isLookupRunning() const { return m_lookupTask != nullptr; }

    // "BRL", "USD", "EUR", "GBP", then the common codes and the current one, in ascending order.
    QStringList currencyCodes() const;
    bool canLookUp() const;
    bool canSave() const;

    // A changed name withdraws what a lookup imported for another name (domainNameChanged).
    void setName(const QString& name);
    void setProvider(const QString& provider);
    void setHasExpiry(bool on);
    void setExpiry(Instant expiry);
    // Moves the expiry to that day of the current calendar, keeping its time of day; the same day
    // changes nothing, so an imported expiry stays exactly equal.
    void setExpiryDay(const QDate& day);
    void setCost(const QString& cost);
    void setCurrency(const QString& currency);
    void setAutoRenew(bool on);
    void setNotes(const QString& notes);

    void beginLookup();
    void domainNameChanged();
    // Writes the domain; true when the form may close, else saveError holds the sentence.
    bool save();
    // The form goes away: the running lookup is cancelled and forgotten.
    void cancelLookup();

signals:
    // Any field, message or the lookup state changed.
    void changed();

private:
    using Outcome = RegistrationLookupSeam::Outcome;
    void lookupFinished(const QString& requested, const Outcome& outcome);

    LibraryStore& m_store;
    RegistrationLookupSeam& m_lookup;
    std::optional<OwnedDomain> m_original;
    QString m_name;
    QString m_provider;
    bool m_hasExpiry = false;
    Instant m_expiry;
    QString m_cost;
    QString m_currency = QStringLiteral("BRL");
    bool m_autoRenew = false;
    QString m_notes;
    QStringList m_nameservers;
    std::unique_ptr<RegistrationLookupSeam::Job> m_lookupTask;
    std::optional<QString> m_importedName;
    std::optional<QString> m_importedProvider;
    std::optional<Instant> m_importedExpiry;
    std::optional<Feedback> m_feedback;
    std::optional<QString> m_saveError;
};
