#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of exclusive segments on a rounded track, the chosen one raised: the one segmented control of the
// market pages. Name it for assistive technologies with setAccessibleName; each segment reads as a
// checkable button with its own text. Tab reaches the chosen segment alone, and the arrows move the choice.
class MarketSegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit MarketSegmentedControl(QWidget* parent = nullptr);

    // Appends a segment; the first one added becomes current. Ids are the caller's values (any int but -1).
    QAbstractButton* addSegment(const QString& text, int id);
    // Checks the segment with `id`; an unknown id changes nothing.
    void setCurrentId(int id);
    // The checked segment's id, or -1 before any segment exists.
    int currentId() const;

    QAbstractButton* segment(int id) const;
    QButtonGroup* group() const { return m_group; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Whenever the current segment changes, by a click, a key or setCurrentId.
    void currentIdChanged(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QButtonGroup* m_group;
    int m_current = -1;

    void checked(int id);
};
