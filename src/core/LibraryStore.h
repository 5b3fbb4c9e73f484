#pragma once

#include "core/LibraryData.h"
#include "core/LibraryDelta.h"
#include "core/LibraryIssue.h"
#include "core/Sha256.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <variant>

struct stat;

// A write refused because the record is no longer stored as the copy the sheet, page or confirmation
// opened: another window changed it, removed it or added it meanwhile. Its message is a general sentence;
// each sheet says its own.
class StaleCopy : public LibraryIssue {
public:
    enum class Reason { changed, removed };
    // `message`: the sentence to show; a general one when absent.
    explicit StaleCopy(Reason reason, const std::optional<QString>& message = std::nullopt);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The only writer of the library file. Every operation runs on the main thread and returns after the
// file has been written; on failure it throws (LibraryIssue or RegistrationError) and nothing of the
// store, the file or the published document has changed.
class LibraryStore : public QObject {
    Q_OBJECT

public:
    // The application's limit for the library file and its backups: 64 MiB.
    static constexpr qint64 applicationByteLimit = 67'108'864;
    static constexpr int maxUndoSteps = 20;

    // A step's document is kept as its difference from the document next to it: for the newest undo
    // (or redo) step the current one, for each older step the document of the step after it.
    struct UndoStep {
        QString label;
        LibraryDelta data;
    };

    // `path` absent: the in-memory library of the example window. Never throws: a file that fails to
    // open leaves the store read-only with loadIssue() set.
    LibraryStore(std::optional<QString> path, LibraryData initial, bool example = false,
                 qint64 byteLimit = applicationByteLimit, QObject* parent = nullptr);
    ~LibraryStore() override;

    // The user's library file: the per-user data folder, "Kestrivane", "Biblioteca.json".
    static QString defaultURL();

    const LibraryData& data() const { return m_data; }
    const std::optional<QString>& loadIssue() const { return m_loadIssue; }
    const std::optional<QString>& fileURL() const { return m_fileURL; }
    // Whether importing a backup can take the place of a library that failed to open: only a file examined
    // when the store opened can be preserved and replaced. Always true for a store that opened.
    bool restorable() const { return !m_fileURL || m_expectedRevision.has_value(); }
    bool isExample() const { return m_isExample; }
    qint64 byteLimit() const { return m_byteLimit; }

    const QList<UndoStep>& undoSteps() const { return m_undoSteps; }
    const QList<UndoStep>& redoSteps() const { return m_redoSteps; }
    bool canUndo() const { return !m_undoSteps.isEmpty(); }
    bool canRedo() const { return !m_redoSteps.isEmpty(); }
    // The label of the newest step ("cadastro de domínio"); nothing when the list is empty.
    std::optional<QString> undoLabel() const;
    std::optional<QString> redoLabel() const;

    // Backups.
    void exportBackup(const QString& path) const;
    void importBackup(const QString& path);

    // Changes.
    void undo();
    void redo();
    // A sheet, page or confirmation names the copy it opened: the record as it was stored then, or nothing
    // when it adds a new one. When what is stored now differs (changed, removed, or already added), the
    // write throws StaleCopy and nothing changes. A removal whose record has gone already does nothing.
    void saveDomain(const OwnedDomain& domain, const std::optional<OwnedDomain>& opened,
                    std::optional<Instant> registryExpiry = std::nullopt);
    void removeDomain(const OwnedDomain& opened);
    // New domains only, as a batch adds them.
    void saveDomains(const QList<OwnedDomain>& domains);
    // `openedDomain`: the payment's domain as the form opened, every field of it.
    void recordPayment(const Payment& payment, const OwnedDomain& openedDomain);
    void correctPayment(const Payment& payment, const Payment& opened);
    void removePayment(const Payment& opened);
    void saveWish(const WishItem& wish, const std::optional<WishItem>& opened);
    void removeWish(const WishItem& opened);
    // checkedExtensions: catalog source display name → extensions asked of it. New observations only.
    void saveQuotes(const QList<PriceQuote>& quotes, const QMap<QString, QSet<QString>>& checkedExtensions,
                    Instant checkedAt);
    void removeQuote(const PriceQuote& opened);
    // `opened`: the stored profile of that provider as the sheet opened, or nothing.
    void saveProvider(const ProviderAccess& profile, const std::optional<ProviderAccess>& opened);

    // Queries; they change nothing.
    std::optional<ProviderAccess> profile(const QString& provider) const;
    std::optional<Instant> lastPriceCheck(const QSet<QString>& extensions) const;
    std::optional<Instant> lastCatalogRead(const QSet<QString>& extensions) const;
    bool checkedPricesToday(const QSet<QString>& extensions) const;
    // Whether the file on disk is no longer the one last read or written here, as when another copy of the
    // application wrote it since, or the library's link now names another file: one look at its size,
    // modification and change times, device and inode, and its digest only when they differ from the file as
    // last read here.
    bool changedOnDisk() const;

signals:
    // After the document, the load issue or the undo and redo lists changed; never after a failure.
    void dataChanged();

private:
    struct Oversized {
        quint64 size = 0;
        std::optional<qint64> modifiedNs;
        std::optional<quint64> fileNumber;
        friend bool operator==(const Oversized&, const Oversized&) = default;
    };
    struct Missing {
        friend bool operator==(const Missing&, const Missing&) = default;
    };
    struct DiskLook {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        // The change time, which no program can set back: a rewrite that restores the modification time
        // still moves it.
        qint64 changedNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const DiskLook&, const DiskLook&) = default;
    };
    using Digest = Sha256::Digest;
    using DiskRevision = std::variant<Digest, Oversized, Missing>;
    struct DiskSnapshot {
        DiskRevision revision;
        std::optional<QByteArray> bytes;
        // The file's look as it was read; none for a missing file.
        std::optional<DiskLook> look;
    };

    static DiskLook lookOf(const struct stat& st);
    // Whether the library's path, through its link, now names another file than the one in use.
    bool namesAnotherFile() const;
    // keepBytes false: only the revision is needed, so the file is hashed in chunks, not held.
    DiskSnapshot snapshot(const QString& path, bool keepBytes = true) const;
    LibraryData decode(DiskSnapshot snapshot, const QString& path) const;
    QByteArray encode(const LibraryData& data) const;
    void persist(const LibraryData& data, bool preservingDamagedFile);
    void change(const QString& label, const std::function<void(LibraryData&)>& mutation);
    void step(QList<UndoStep>& from, QList<UndoStep>& to);
    [[noreturn]] void throwSizeIssue() const;

    // Per extension: the newest catalog quote not older than its catalog's check, and the newest check.
    struct PriceCheckIndex {
        QHash<QString, Instant> confirmed;
        QHash<QString, Instant> read;
    };
    const PriceCheckIndex& priceCheckIndex() const;

    LibraryData m_data;
    std::optional<QString> m_loadIssue;
    std::optional<QString> m_fileURL;
    // The file read and written: fileURL, or the regular file its symbolic link named when the store opened.
    // Its lock, leftovers, preserved copies and replacements live beside it.
    QString m_target;
    QList<UndoStep> m_undoSteps;
    QList<UndoStep> m_redoSteps;
    std::optional<DiskRevision> m_expectedRevision;
    // The file's look when it was last read or written here, or when its digest last matched the expected
    // revision.
    mutable std::optional<DiskLook> m_matchedLook;
    // The file's look when its contents last differed from the expected revision: that file is not read
    // again until it changes again.
    mutable std::optional<DiskLook> m_changedLook;
    qint64 m_byteLimit;
    // The size of the file as last read or written: the encoder's first guess at the next one.
    qsizetype m_fileSize = 0;
    bool m_isExample;
    // Made on the first query after each change of m_data.
    mutable std::optional<PriceCheckIndex> m_priceCheckIndex;
};
