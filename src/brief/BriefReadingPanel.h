#pragma once

#include "brief/BriefReading.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class BusyIndicatorWidget;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class WrappingText;

// The written summary at the top of the overview: the application's own reading of the chosen subject,
// or a checked summary of the on-device model, with the facts behind it. The rules live in BriefReading.
class BriefReadingPanel : public QWidget {
    Q_OBJECT
public:
    // `openExample` shows the example window (the application keeps only one).
    BriefReadingPanel(BriefReading::Inputs inputs, std::function<void()> openExample,
                      QWidget* parent = nullptr);

    void setInputs(BriefReading::Inputs inputs);
    BriefReading& reading() { return m_reading; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isDark() const;
    void applyStyle();
    void refresh();
    void rebuildSubjects();
    void arrange();
    void showAvailability();
    void showFacts();
    void fillFacts();
    void place(QFrame* popover, QWidget* anchor);

    BriefReading m_reading;
    std::function<void()> m_openExample;

    QWidget* m_headingRow;
    QHBoxLayout* m_headingLayout;
    QLabel* m_headingIcon;
    QLabel* m_heading;
    QWidget* m_segments;
    QButtonGroup* m_segmentGroup;
    QComboBox* m_menu;
    QList<ReadingFocus> m_shownChoices;

    WrappingText* m_text;

    QWidget* m_footer;
    QVBoxLayout* m_footerLayout;
    QHBoxLayout* m_footerRow;
    QWidget* m_busy;
    BusyIndicatorWidget* m_spinner;
    QLabel* m_busyText;
    QWidget* m_model;
    QLabel* m_modelIcon;
    QLabel* m_modelText;
    QPushButton* m_unavailable;
    QWidget* m_library;
    QLabel* m_libraryIcon;
    QLabel* m_libraryText;
    QPushButton* m_previewTest;
    QPushButton* m_factsButton;
    QPushButton* m_example;
    bool m_footerInRow = true;

    QWidget* m_issueRow;
    QLabel* m_issue;
    QPushButton* m_retry;

    QPointer<QFrame> m_availabilityPopover;
    QLabel* m_availabilityReason = nullptr;
    QPointer<QFrame> m_factsPopover;
    QVBoxLayout* m_factsList = nullptr;
    QLabel* m_factsTitle = nullptr;
};
