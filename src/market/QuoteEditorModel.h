#pragma once

#include "brief/IntelligenceAvailability.h"
#include "market/ManualPriceDraft.h"
#include "market/sources/MarketExtractedOffer.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class LibraryStore;

// The quote editor without its widgets: the draft, its save, its keyboard focus and the reading of a
// pasted offer link into it.
class QuoteEditorModel : public QObject {
    Q_OBJECT
public:
    // What reading a link gives: the offer, or the finished sentence of why there is none.
    using PageReadResult = std::variant<MarketExtractedOffer, QString>;
    // Reads one link for one extension and reports once on the main thread; dropping the returned hold
    // cancels the read, which then reports nothing.
    using ReadPage = std::function<std::shared_ptr<void>(const QString& link, const QString& tld,
                                                         std::function<void(const PageReadResult&)> done)>;

    // The product's reader: OfferPageReader::read, which checks the link and reads the page safely.
    static ReadPage offerPageReader();

    struct ReadState {
        enum Kind { failed, found, idle, reading };
        Kind kind = idle;
        QString message;                           // failed
        std::optional<MarketExtractedOffer> offer; // found
        bool needsReplacement = false;             // found

        friend bool operator==(const ReadState&, const ReadState&) = default;
    };

    // What the line under the link row shows.
    struct ReadFeedback {
        enum Kind { hint, reading, failed, found };
        Kind kind = hint;
        QString text;    // the hint, the progress text or the failure
        QString label;   // found: "Leitura com o modelo local" or "Leitura direta da página"
        QString symbol;  // found: "sparkles" or "doc.text.magnifyingglass"
        QString note;    // found: the hint, or the question before replacing
        QString preview; // found, needing replacement
        bool offersReplacement = false;
        QStringList excerpts; // found: the distinct page excerpts, ascending
    };

    // Milliseconds a typed link waits before it is read.
    static constexpr int typingDelay = 800;

    QuoteEditorModel(LibraryStore& store, const QString& tld, ReadPage readPage,
                     IntelligenceAvailability availability, QObject* parent = nullptr);
    ~QuoteEditorModel() override;

    const QString& tld() const { return m_tld; }
    const ManualPriceDraft& draft() const { return m_draft; }
    const ReadState& readState() const { return m_readState; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<ManualPriceDraft::InputError::Field>& focused() const { return m_focused; }
    const IntelligenceAvailability& availability() const { return m_availability; }
    bool showsEvidence() const { return m_showsEvidence; }
    bool isReading() const { return m_readState.kind == ReadState::reading; }
    bool isWaitingToRead() const { return m_delay.isActive(); }
    bool canSave() const { return !isReading(); }
    bool canReadLink() const;

    // "Ao comparar domínios .com, você verá esta oferta."
    QString subtitle() const;
    QStringList providerCompletions() const;
    QStringList currencyCodes() const { return ManualPriceDraft::currencyCodes(m_draft.currency); }

    // The fields of the form.
    void setProvider(const QString& text);
    void setRegistration(const QString& text);
    void setRenewal(const QString& text);
    void setSameRenewal(bool on);
    void setCurrency(const QString& code);
    void setShowsEvidence(bool open);
    void setFocused(std::optional<ManualPriceDraft::InputError::Field> field) { m_focused = field; }

    // The link field's every edit: it stops a reading, forgets the last reading's untouched values and,
    // for an HTTPS link (or one without a scheme), reads it after the typing delay.
    void editSource(const QString& text);
    // Reads the current link, at once or after the typing delay.
    void readLink(bool debounce);
    // Stops the reading and goes back to the hint.
    void stopRead();
    // "Substituir pelos dados do link": the shown offer replaces the user's values.
    void replaceWithOffer();

    ReadFeedback readFeedback() const;
    // "Porkbun · Registro US$ 10,00 · Renovação US$ 12,00".
    static QString preview(const MarketExtractedOffer& offer);

    // Stores the draft as one manual quote; false with the error (and the failing field) set.
    bool save();

    // Tests shorten the typing delay.
    void setReadDelay(int milliseconds) { m_delay.setInterval(milliseconds); }

signals:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value);
    void stopReading();
    void startReading();
    void finishReading(quint64 generation, const PageReadResult& result);
    void apply(const MarketExtractedOffer& offer);
    void cancelTask();

    LibraryStore& m_store;
    QString m_tld;
    ReadPage m_readPage;
    IntelligenceAvailability m_availability;
    ManualPriceDraft m_draft;
    ReadState m_readState;
    bool m_showsEvidence = false;
    std::optional<QString> m_error;
    std::optional<ManualPriceDraft::InputError::Field> m_focused;

    // The reading task: its delay, the draft as it was when it started, and the read in flight.
    QTimer m_delay;
    std::optional<ManualPriceDraft> m_snapshot;
    std::shared_ptr<void> m_read;
    quint64 m_generation = 0;
};
