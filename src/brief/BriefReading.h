#pragma once

#include "brief/IntelligenceAvailability.h"
#include "brief/IntelligenceReading.h"
#include "brief/PortfolioBrief.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

class ModelTask;

// The subject of the brief panel's reading.
enum class ReadingFocus { priorities, costs, names };

// "Prioridades", "Custos", "Nomes salvos".
QString readingFocusTitle(ReadingFocus focus);
// What the summary is asked about; nothing for the priorities.
std::optional<QString> readingFocusQuestion(ReadingFocus focus);

// The facts a reading is made of, its subject and whether they are those of the example portfolio.
struct ReadingSource {
    QStringList facts;
    ReadingFocus focus = ReadingFocus::priorities;
    bool sample = false;

    friend bool operator==(const ReadingSource& a, const ReadingSource& b) = default;
};

struct ReadingRequest {
    ReadingSource source;
    bool generate = false; // the model may be asked
    int revision = 0;

    friend bool operator==(const ReadingRequest& a, const ReadingRequest& b) = default;
};

// The last 16 checked summaries of the run, shared by every panel of every window (main thread only).
namespace ReadingCache {
inline constexpr int capacity = 16;
std::optional<IntelligenceReading> read(const ReadingSource& source);
void save(const IntelligenceReading& reading, const ReadingSource& source);
int count();
void clear();
} // namespace ReadingCache

// The state and rules of the brief panel: the subject, the application's own reading or a checked model
// summary of the same facts, and the one load task bound to the request. The view only shows it.
class BriefReading : public QObject {
    Q_OBJECT
public:
    static constexpr int pauseMilliseconds = 350;

    struct Inputs {
        PortfolioBrief brief;
        bool isPreview = false; // the brief of the example portfolio, shown because the library is empty
        bool isExample = false; // the panel belongs to the example window
        bool hasPayments = false;
        bool hasWishes = false;
    };

    explicit BriefReading(Inputs inputs, QObject* parent = nullptr);
    ~BriefReading() override;

    // A new brief or library: the load starts again only when the request changed.
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }

    // The panel is on screen: the load runs only then.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // What the user does.
    void choose(ReadingFocus focus);
    void requestPreview();
    void retry(); // "Tentar novamente" and "Verificar novamente"
    // The application became active again: a changed availability starts the load again.
    void applicationBecameActive();

    // State.
    ReadingFocus focus() const { return m_focus; }
    bool requestedPreview() const { return m_requestedPreview; }
    int revision() const { return m_revision; }
    const std::optional<ReadingSource>& sourceOfAnswer() const { return m_sourceOfAnswer; }
    const std::optional<IntelligenceReading>& answer() const { return m_answer; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& issue() const { return m_issue; }
    const std::optional<IntelligenceAvailability>& access() const { return m_access; }

    // Derived, from the inputs and the state.
    QList<ReadingFocus> choices() const;
    ReadingSource source() const;
    std::optional<IntelligenceReading> generated() const;
    QStringList supportingFacts() const;
    ReadingRequest request() const;
    // The text shown: the checked summary, else the brief's own reading of the subject.
    QString text() const;

    // What the footer says of where the text comes from, the first case that applies.
    enum class SourceControl { busy, generated, unavailable, libraryData, previewTest };
    SourceControl sourceControl() const;
    // "Resumo de exemplo" or "Resumo do portfólio".
    QString heading() const;
    // The title of the facts popover.
    QString factsTitle() const;

    // The pause before the model is asked, so that quick subject changes ask nothing; tests end it early.
    QTimer* pauseTimer() { return &m_pause; }

signals:
    void changed();

private:
    void update();
    void stop();
    void load(const ReadingRequest& request);
    void ask();

    Inputs m_inputs;
    QStringList m_facts; // the prepared facts of the brief
    bool m_shown = false;

    ReadingFocus m_focus = ReadingFocus::priorities;
    bool m_requestedPreview = false;
    int m_revision = 0;
    std::optional<ReadingSource> m_sourceOfAnswer;
    std::optional<IntelligenceReading> m_answer;
    bool m_busy = false;
    std::optional<QString> m_issue;
    std::optional<IntelligenceAvailability> m_access;

    // The request the running load belongs to, and its parts.
    std::optional<ReadingRequest> m_loading;
    QTimer m_pause;
    std::unique_ptr<ModelTask> m_task;
};
