#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CandidateCard;
class CandidateGridWidget;
class GrowingTextWidget;
class LibraryStore;
class MarketComparisonSheet;
class MarketSearchSession;
class MarketSegmentedControl;
class MessageLineWidget;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

// The name-finding page: ideas for a described project or an exact name under the usual extensions,
// each as a candidate card, with the names put into the comparison collected in a bar at the bottom.
// Everything it shows lives in the window's market session and the library; each part is redrawn only
// when the signal behind it changes.
class DiscoverView : public QWidget {
    Q_OBJECT
public:
    DiscoverView(LibraryStore& store, MarketSearchSession& session, std::function<void()> openComparison,
                 QWidget* parent = nullptr);

    // The identity of an open prices sheet: the candidate name.
    struct CandidatePrices {
        QString id;
        friend bool operator==(const CandidatePrices&, const CandidatePrices&) = default;
    };

    // Runs the exact search with the extensions of the stored quotes taken now.
    void search();

    const std::optional<CandidatePrices>& priceDomain() const { return m_priceDomain; }
    // The open prices sheet, if any.
    MarketComparisonSheet* priceSheet() const;
    QList<CandidateCard*> ideaCards() const;
    QList<CandidateCard*> exactCards() const;
    QWidget* comparisonBar() const { return m_bar; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildNamingForm();
    QWidget* buildIdeaResults();
    QWidget* buildExactSearch();
    QWidget* buildComparisonBar();

    void applyMode();
    void applyBrief();
    void applyIdeas();
    void rebuildIdeaGrid();
    void applyTerm();
    void applyExactResults();
    void applySearchIssue();
    void applyShortlist();
    void applyRegistrations();
    void applyLibrary();
    void applyColours();
    void placeBar();
    void fitControls();

    CandidateCard* makeCard(const QString& name, const std::optional<QString>& reason);
    void refreshCard(CandidateCard* card, const QHash<QString, QString>& prices);
    QList<CandidateCard*> allCards() const;

    void generate();
    void saveWish(const CandidateCard* card);
    void toggleComparison(const CandidateCard* card, bool wasInComparison);
    void openPrices(const QString& name);
    void searchOtherExtensions(const QString& name, const std::optional<QString>& reason);
    void showIssue(const QString& sentence);

    LibraryStore& m_store;
    MarketSearchSession& m_session;
    std::function<void()> m_openComparison;
    std::optional<CandidatePrices> m_priceDomain;
    QPointer<MarketComparisonSheet> m_priceSheet;
    bool m_shownOnce = false;

    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    MarketSegmentedControl* m_mode;
    QWidget* m_ideasSection;
    QWidget* m_exactSection;

    // Naming form
    QWidget* m_namingForm;
    GrowingTextWidget* m_description;
    QWidget* m_examples;
    QComboBox* m_style;
    QComboBox* m_length;
    QPushButton* m_generate;
    QBoxLayout* m_controls;
    QHBoxLayout* m_pickers;

    // Idea results
    QWidget* m_ideaResults;
    QComboBox* m_ideaTLD;
    QWidget* m_progress;
    QLabel* m_notice;
    QLabel* m_emptyMessage;
    MarketSegmentedControl* m_source;
    QLabel* m_sourceCaption;
    CandidateGridWidget* m_ideaGrid;
    QLabel* m_ideaNote;
    QList<std::pair<QString, QString>> m_shownIdeas; // name and reason of each idea card

    // Exact search
    QLineEdit* m_term;
    QPushButton* m_search;
    MessageLineWidget* m_searchIssue;
    QWidget* m_exactResults;
    CandidateGridWidget* m_exactGrid;

    // Comparison bar
    QWidget* m_bar;
    QLabel* m_barIcon;
    QLabel* m_barText;
};
