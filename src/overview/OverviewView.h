#pragma once

#include "overview/Overview.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class BriefReadingPanel;
class LibraryStore;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RenewalHorizonView;
class WorkspaceNavigation;

// The two pictures of the masthead, read from the resources once per run; null when missing.
namespace AtlasStyle {
// Starts decoding the picture for a dark or a light palette, if it has not started yet.
void prepare(bool dark);
const QImage& lightImage();
const QImage& darkImage();
} // namespace AtlasStyle

// The first page of a library window: the masthead over the artwork band, the brief panel, the 90-day
// horizon and the first insights. It changes nothing itself: its buttons call the window's callbacks or
// open a domain's details.
class OverviewView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> add;
        std::function<void()> addBatch;
        std::function<void()> review;
        std::function<void()> openExample;
    };
    OverviewView(LibraryStore& store, WorkspaceNavigation& navigation, Callbacks callbacks,
                 QWidget* parent = nullptr);

    const Overview& overview() const { return m_overview; }
    Composition composition() const { return m_composition; }
    const Overview::Evaluation& evaluation() const { return m_evaluation; }
    // The details sheet open for a domain, if any.
    QDialog* detailsSheet() const { return m_details; }
    void open(const BriefTarget& target);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool isDark() const;
    void refresh();
    void applyStyle();
    void applySizes();
    // One row of the follow-up list and the divider under it.
    struct FollowUpRow {
        QPushButton* button = nullptr;
        QLabel* symbol = nullptr;
        QLabel* title = nullptr;
        QLabel* detail = nullptr;
        QFrame* divider = nullptr;
        QString symbolName;
    };
    void rebuildFollowUps();
    void removeFollowUpRows(qsizetype kept);
    FollowUpRow makeFollowUpRow(qsizetype index);
    void fillFollowUpRow(FollowUpRow& row, const BriefInsight& insight);

    LibraryStore& m_store;
    WorkspaceNavigation& m_navigation;
    Callbacks m_callbacks;
    Overview m_overview;
    Overview::Evaluation m_evaluation;
    Composition m_composition = Composition::regular;

    QScrollArea* m_scroll;
    QWidget* m_content;
    QWidget* m_band;
    QVBoxLayout* m_mastheadText;
    QWidget* m_mastheadColumn;
    QLabel* m_date;
    QLabel* m_title;
    QPushButton* m_counts;
    QLabel* m_countsText;
    QLabel* m_countsArrow;
    QPushButton* m_review;
    QWidget* m_firstSteps;
    QLabel* m_sentence;
    QPushButton* m_add;
    QPushButton* m_addBatch;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    BriefReadingPanel* m_panel;
    RenewalHorizonView* m_horizon;
    QWidget* m_followUp;
    QLabel* m_followUpTitle;
    QPushButton* m_agenda;
    QVBoxLayout* m_followUpRows;
    QList<FollowUpRow> m_rows;
    // The insights the rows show; nothing when they must be made again.
    std::optional<QList<BriefInsight>> m_rowsShown;
    QPointer<QDialog> m_details;
};
