/*
 * Builds the sections and the fixed parts of an entry sheet. Each FormSectionWidget stacks, in one
 * column, an optional demi-bold heading, a painted rounded group holding a QFormLayout, and a
 * footer created the first time it is set. The static helpers append a scrolling section column, a
 * hidden error line, and a divider with the button row to a caller's column, in the order they are
 * called. alignLabels gives label widths across sections one value once their rows exist. The
 * colours come from the widget's palette, with darkScheme judging by the window colour's
 * lightness.
 */
#include "entry/FormSectionWidget.h"

#include "entry/MessageLineWidget.h"
#include "shell/AppArtwork.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The rounded group behind the rows, in the palette's base colour with a faint border.
class SectionGroup : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel antialiased border on whole pixels inside the
        // widget's rect.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        const bool dark = FormSectionWidget::darkScheme(this);
        QColor fill = palette().color(QPalette::Base);
        // In a dark palette the fill is the window colour lightened by 25% rather than the base
        // colour.
        if (dark)
            fill = palette().color(QPalette::Window).lighter(125);
        painter.fillPath(path, fill);
        QColor border = palette().color(QPalette::WindowText);
        border.setAlphaF(dark ? 0.16f : 0.11f);
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
};

} // namespace

FormSectionWidget::FormSectionWidget(const QString& title, QWidget* parent)
    : QWidget(parent), m_group(new SectionGroup(this)), m_form(new QFormLayout(m_group))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // With an empty title no heading is made, and heading() returns null.
    if (!title.isEmpty()) {
        m_heading = new QLabel(title, this);
        m_heading->setTextFormat(Qt::PlainText);
        QFont font = m_heading->font();
        font.setWeight(QFont::DemiBold);
        m_heading->setFont(font);
        m_heading->setContentsMargins(4, 0, 0, 0);
        column->addWidget(m_heading);
    }
    column->addWidget(m_group);
    m_form->setContentsMargins(12, 10, 12, 10);
    m_form->setHorizontalSpacing(12);
    m_form->setVerticalSpacing(8);
    m_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setRowWrapPolicy(QFormLayout::DontWrapRows);
}

void FormSectionWidget::setRowShown(QWidget* field, bool shown)
{
    // The field must already be a row of this section's form; its label hides and shows with it.
    m_form->setRowVisible(field, shown);
}

void FormSectionWidget::setFooter(const QString& text)
{
    // The footer is created on the first call and appended below the group. Later calls only
    // replace its text.
    if (!m_footer) {
        m_footer = new QLabel(this);
        m_footer->setTextFormat(Qt::PlainText);
        m_footer->setWordWrap(true);
        m_footer->setContentsMargins(4, 0, 4, 0);
        QFont font = m_footer->font();
        // The footer font is 90% of the label's default size.
        font.setPointSizeF(font.pointSizeF() * 0.9);
        m_footer->setFont(font);
        QPalette p = m_footer->palette();
        p.setColor(QPalette::WindowText, secondaryColour(this));
        m_footer->setPalette(p);
        layout()->addWidget(m_footer);
    }
    m_footer->setText(text);
}

// Only labels present at the call are widened, so it must run after every row is added. Rows
// without a label widget are skipped. For example, label hints of 60 and 84 give both labels a
// minimum width of 84.
void FormSectionWidget::alignLabels(const QList<FormSectionWidget*>& sections)
{
    QList<QWidget*> labels;
    int width = 0;
    for (FormSectionWidget* section : sections) {
        QFormLayout* form = section->form();
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget()) {
                labels.append(item->widget());
                width = std::max(width, item->widget()->sizeHint().width());
            }
        }
    }
    for (QWidget* label : std::as_const(labels))
        label->setMinimumWidth(width);
}

QVBoxLayout* FormSectionWidget::addSectionColumn(QVBoxLayout* sheetColumn, QWidget* sheet,
                                                 const QMargins& margins)
{
    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    // With a resizable widget and no horizontal bar, the content follows the viewport's width and
    // scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport does not paint, so the sheet's own background shows behind the sections.
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(margins);
    sections->setSpacing(14);
    scroll->setWidget(content);
    // Stretch 1 lets the scroll area take all spare height, while the error line and buttons keep
    // their natural height.
    sheetColumn->addWidget(scroll, 1);
    return sections;
}

MessageLineWidget* FormSectionWidget::addErrorLine(QVBoxLayout* sheetColumn, QWidget* sheet,
                                                   const QMargins& margins)
{
    // The padded box, not the line, starts hidden, so showing the line means showing its parent
    // widget.
    auto* box = new QWidget(sheet);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    auto* line = new MessageLineWidget(MessageLineWidget::Tone::error, box);
    layout->addWidget(line);
    box->hide();
    sheetColumn->addWidget(box);
    return line;
}

FormSectionWidget::ButtonRow FormSectionWidget::addButtonRow(QVBoxLayout* sheetColumn, QWidget* sheet,
                                                             const QMargins& margins,
                                                             const QString& primaryText)
{
    sheetColumn->addWidget(AppArtwork::divider(sheet));
    ButtonRow parts;
    // The row layout has no parent until addLayout adopts it below.
    parts.row = new QHBoxLayout;
    parts.row->setContentsMargins(margins);
    parts.row->setSpacing(8);
    parts.row->addStretch(1);
    parts.cancel = new QPushButton(QStringLiteral("Cancelar"), sheet);
    parts.cancel->setObjectName(QStringLiteral("cancel"));
    // Cancel is never auto-default, so Return in a field presses the primary button.
    parts.cancel->setAutoDefault(false);
    parts.row->addWidget(parts.cancel);
    parts.primary = new QPushButton(primaryText, sheet);
    parts.primary->setObjectName(QStringLiteral("save"));
    parts.primary->setDefault(true);
    parts.row->addWidget(parts.primary);
    sheetColumn->addLayout(parts.row);
    return parts;
}

void FormSectionWidget::pressOnCtrlReturn(QPushButton* primary)
{
    // A window shortcut reaches the button before any field sees the key; a disabled button takes none.
    auto* shortcut = new QShortcut(primary);
    shortcut->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    QObject::connect(shortcut, &QShortcut::activated, primary, &QPushButton::click);
}

bool FormSectionWidget::darkScheme(const QWidget* widget)
{
    // A window colour lightness below 128 of 255 counts as dark.
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

QColor FormSectionWidget::secondaryColour(const QWidget* widget)
{
    QColor colour = widget->palette().color(QPalette::WindowText);
    colour.setAlphaF(0.62f);
    return colour;
}

QColor FormSectionWidget::errorColour(const QWidget* widget)
{
    // Fixed reds, a lighter one on dark palettes.
    return darkScheme(widget) ? QColor(0xff, 0x6b, 0x61) : QColor(0xd7, 0x00, 0x15);
}
