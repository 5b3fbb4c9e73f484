#pragma once

#include "core/LibraryData.h"
#include "core/RegistrationLookupRdap.h"
#include "core/RegistrationResult.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <variant>

// One candidate of a pasted list: a name, where it stands, and whether it is to be added.
struct RegistrationBatchRow {
    struct Found {
        RegistrationResult result;
        friend bool operator==(const Found&, const Found&) = default;
    };
    struct Failed {
        QString message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Invalid {
        friend bool operator==(const Invalid&, const Invalid&) = default;
    };
    struct Repeated {
        friend bool operator==(const Repeated&, const Repeated&) = default;
    };
    struct AlreadyOwned {
        friend bool operator==(const AlreadyOwned&, const AlreadyOwned&) = default;
    };
    struct Unchecked {
        friend bool operator==(const Unchecked&, const Unchecked&) = default;
    };
    struct NoRecord {
        friend bool operator==(const NoRecord&, const NoRecord&) = default;
    };
    using Status = std::variant<Found, Failed, Invalid, Repeated, AlreadyOwned, Unchecked, NoRecord>;

    // The sections of the review list, in the order they are shown.
    enum class Group { found, manual, ignored };

    QUuid id = Uuids::create();
    QString name;
    Status status = Unchecked{};
    bool selected = false;

    // The second line under the name.
    QString caption() const;
    // Whether the row shows the green "Registro confirmado" mark.
    bool hasMark() const { return std::holds_alternative<Found>(status); }
    Group group() const;
    bool isSelectable() const;
    // A lookup pass asks about it.
    bool isLookedUp() const;
    // "Marcar sem confirmação" selects it.
    bool isMarkedManually() const;
    // Selected, it becomes a library domain on saving.
    bool isAdded() const;

    // Registered: found and selected; unregistered: noRecord, unselected; an error: failed, unselected.
    void apply(const RegistrationLookup::Outcome& outcome);

    // One row per non-blank line of `text`, in order; only the names of `existing` are read.
    static QList<RegistrationBatchRow> prepare(const QString& text, const QList<OwnedDomain>& existing);

    friend bool operator==(const RegistrationBatchRow&, const RegistrationBatchRow&) = default;
};

QString groupTitle(RegistrationBatchRow::Group group);
