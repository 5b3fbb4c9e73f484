/*
 * Builds a page's header: a large demi-bold title and an optional wrapping secondary line below
 * it. It also lets any label be announced as a heading: markHeading installs an accessibility
 * factory once and tags the label with a property, and the factory then gives each tagged widget a
 * heading interface named by the label's text. setSubtitle creates the secondary label on first
 * use and afterwards only hides it, never deleting it.
 */
#include "shell/PageTitle.h"

#include "shell/AppArtwork.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVBoxLayout>

namespace {

class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Heading) {}
    QString text(QAccessible::Text t) const override
    {
        // Only the name is replaced; every other text, such as the description, stays the widget's
        // own.
        if (t == QAccessible::Name)
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Untagged objects get null, so Qt falls back to its usual interface for them.
QAccessibleInterface* headingAccessible(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->property("accessibleHeading").toBool())
        return new HeadingAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// The secondary line: one line wherever there is room for it, and more lines rather than a page wider than a
// narrow window.
class SubtitleLabel : public QLabel {
public:
    explicit SubtitleLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

    QSize sizeHint() const override
    {
        // A wrapping label would ask for about half its line.
        const QMargins margins = contentsMargins();
        // The whole text measured as a single line, plus the contents margins and twice the
        // label's margin on both sides.
        const int line = fontMetrics().size(Qt::TextSingleLine, text()).width() + margins.left() +
                         margins.right() + 2 * margin() + 1;
        const int width = std::max(QLabel::sizeHint().width(), line);
        return {width, heightForWidth(width)};
    }
};

} // namespace

void PageTitle::markHeading(QLabel* label)
{
    // The static initializer runs installFactory only on the first call, so later calls only set
    // the property.
    static const bool installed = (QAccessible::installFactory(headingAccessible), true);
    Q_UNUSED(installed);
    label->setProperty("accessibleHeading", true);
}

PageTitle::PageTitle(const QString& title, std::optional<QString> subtitle, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    // Twice the inherited point size, with letter spacing tightened by 0.75.
    font.setPointSizeF(font.pointSizeF() * 2.0);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.75);
    m_title->setFont(font);
    m_title->setAccessibleName(title);
    layout->addWidget(m_title);

    setSubtitle(subtitle);
}

void PageTitle::setSubtitle(const std::optional<QString>& subtitle)
{
    // Hiding rather than deleting keeps subtitleLabel() pointing at the same label, which a later
    // call shows again with new text.
    if (!subtitle) {
        if (m_subtitle)
            m_subtitle->hide();
        return;
    }
    if (!m_subtitle) {
        m_subtitle = new SubtitleLabel(this);
        m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
        m_subtitle->setTextFormat(Qt::PlainText);
        AppArtwork::setTone(m_subtitle, AppArtwork::Tone::secondary);
        layout()->addWidget(m_subtitle);
    }
    m_subtitle->setText(*subtitle);
    m_subtitle->show();
}
