#pragma once

#include <QFont>
#include <QLabel>
#include <optional>

class QAbstractItemView;
class QHelpEvent;

// One line of text that gives way to its column: cut with "…" when narrower than the text, the whole text
// then in its tooltip. text() stays the whole text; while it fits, it is drawn (and selected) as a label's.
// While cut it takes no text interaction, so nothing hidden can be selected or copied.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    ElidedLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

    // Another whole text, its tooltip following at once.
    void setText(const QString& text);
    // Where the text is cut: at its end unless told otherwise; in the middle, as ElidedText::domain cuts a
    // domain name.
    void setElideMode(Qt::TextElideMode mode);
    // The interaction the owner wants, which holds while the text fits.
    void setTextInteractionFlags(Qt::TextInteractionFlags flags);
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool cut() const;
    void fit();

    Qt::TextElideMode m_mode = Qt::ElideRight;
    // The interaction and focus policy asked by the owner (no policy: the one its flags bring), and those
    // last given to the label: what differs from the latter was set by the owner through QLabel or QWidget.
    Qt::TextInteractionFlags m_wanted;
    Qt::TextInteractionFlags m_given;
    std::optional<Qt::FocusPolicy> m_wantedFocus;
    Qt::FocusPolicy m_givenFocus;
};

// A text an item delegate draws cut with "…" gives its whole text in the tooltip, as the label does.
namespace ElidedText {

// A domain name in `font` cut with "…" in its middle to fit `width`, its extension (from its first dot on)
// kept whole after the "…" while a few characters of the name fit before it: the one cut of every list,
// table and label that shows a domain name, so that two names read apart wherever they are shown.
QString domain(const QString& name, const QFont& font, int width);
// `text` in `font` cut to fit `width` at its end, or at its start, or in the middle as a domain name.
QString cut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode);
// Whether `text` in `font` is cut to fit `width`.
bool isCut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode = Qt::ElideRight);
// For a delegate's help event: where `event` points into `room` (in the viewport of `view`) and `text`, drawn
// there in `font`, is cut, shows the whole text in the tooltip and returns true.
bool showWhole(const QHelpEvent* event, const QAbstractItemView* view, const QRect& room, const QString& text,
               const QFont& font, Qt::TextElideMode mode = Qt::ElideRight);

} // namespace ElidedText
