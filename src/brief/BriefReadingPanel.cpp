#include "brief/BriefReadingPanel.h"

#include "entry/BusyIndicatorWidget.h"
#include "shell/AppArtwork.h"
#include "shell/PageTitle.h"
#include "shell/TabChain.h"
#include "shell/WrappingText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The sizes of the layout are given in points of the original platform, whose body text is 13 points:
// fonts keep those proportions to the desktop's own body font.
QFont scaled(const QFont& base, qreal points, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * points / 13.0);
    font.setWeight(weight);
    return font;
}

QLabel* symbolLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAccessibleName(QString());
    return label;
}

void setSymbol(QLabel* label, const QString& name, const QColor& colour, int side)
{
    label->setPixmap(AppArtwork::symbol(name, colour).pixmap(side, side));
    label->setFixedSize(side, side);
}

QPushButton* linkButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("briefLink", true);
    return button;
}

// A popover: a frame of its own that closes on a click elsewhere, with its content in one column.
QFrame* popoverFrame(QWidget* owner, const QString& name, int padding, int spacing)
{
    auto* popover = new QFrame(owner, Qt::Popup);
    popover->setObjectName(name);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    // Opened from the keys or a click, it shows where the keys go: on its first control, ringed.
    TabChain::openOnFirstStop(popover, popover);
    return popover;
}

QString rgba(QColor c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

} // namespace

BriefReadingPanel::BriefReadingPanel(BriefReading::Inputs inputs, std::function<void()> openExample,
                                     QWidget* parent)
    : QWidget(parent), m_reading(std::move(inputs)), m_openExample(std::move(openExample))
{
    setObjectName(QStringLiteral("briefReadingPanel"));
    auto* layout = new QVBoxLayout(this);
    // The ring's room after the footer's trailing link, which reaches into it so that its text ends where the
    // texts above it end.
    layout->setContentsMargins(0, 0, AppArtwork::ringRoom, 21);
    layout->setSpacing(14);

    // Heading and subject picker.
    m_headingRow = new QWidget(this);
    m_headingLayout = new QHBoxLayout(m_headingRow);
    m_headingLayout->setContentsMargins(0, 0, 0, 0);
    m_headingIcon = symbolLabel(m_headingRow);
    m_heading = new QLabel(m_headingRow);
    m_heading->setObjectName(QStringLiteral("briefHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    // Assistive technologies read the panel's title as a heading.
    PageTitle::markHeading(m_heading);
    m_headingLayout->addWidget(m_headingIcon);
    m_headingLayout->addSpacing(2);
    m_headingLayout->addWidget(m_heading);
    m_headingLayout->addStretch(1);

    m_segments = new QWidget(m_headingRow);
    m_segments->setObjectName(QStringLiteral("briefSubjects"));
    m_segments->setAccessibleName(QStringLiteral("Assunto do resumo"));
    m_segments->setToolTip(QStringLiteral("Escolher o assunto do resumo"));
    auto* segmentsLayout = new QHBoxLayout(m_segments);
    segmentsLayout->setContentsMargins(2, 2, 2, 2);
    segmentsLayout->setSpacing(2);
    m_segmentGroup = new QButtonGroup(m_segments);
    m_segmentGroup->setExclusive(true);
    connect(m_segmentGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (id >= 0 && id < m_shownChoices.size())
            m_reading.choose(m_shownChoices[id]);
    });
    m_headingLayout->addWidget(m_segments);

    m_menu = new QComboBox(m_headingRow);
    m_menu->setObjectName(QStringLiteral("briefSubjectMenu"));
    m_menu->setAccessibleName(QStringLiteral("Assunto do resumo"));
    m_menu->setToolTip(QStringLiteral("Escolher o assunto do resumo"));
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_shownChoices.size())
            m_reading.choose(m_shownChoices[index]);
    });
    m_headingLayout->addWidget(m_menu);
    // The rows choose their arrangement from the width they get: their wide form must not hold the panel
    // wider than the narrow one needs.
    m_headingRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_headingRow);

    // The reading, selectable: a domain name longer than the line runs onto the next ones rather than
    // widening the page.
    m_text = new WrappingText(this);
    m_text->setObjectName(QStringLiteral("briefReadingText"));
    m_text->setMaximumWidth(880);
    layout->addWidget(m_text);

    // Footer: where the text comes from, the facts and, in the preview, the example.
    m_footer = new QWidget(this);
    m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_footerLayout = new QVBoxLayout(m_footer);
    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    m_footerLayout->setSpacing(10);
    m_footerRow = new QHBoxLayout;
    m_footerRow->setSpacing(14);
    m_footerLayout->addLayout(m_footerRow);

    m_busy = new QWidget(m_footer);
    m_busy->setObjectName(QStringLiteral("briefSourceBusy"));
    m_busy->setAccessibleName(QStringLiteral("Resumindo neste computador…"));
    auto* busyLayout = new QHBoxLayout(m_busy);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->setSpacing(6);
    m_spinner = new BusyIndicatorWidget(QString(), m_busy);
    m_busyText = new QLabel(QStringLiteral("Resumindo neste computador…"), m_busy);
    busyLayout->addWidget(m_spinner);
    busyLayout->addWidget(m_busyText);

    m_model = new QWidget(m_footer);
    m_model->setObjectName(QStringLiteral("briefSourceModel"));
    auto* modelLayout = new QHBoxLayout(m_model);
    modelLayout->setContentsMargins(0, 0, 0, 0);
    modelLayout->setSpacing(5);
    m_modelIcon = symbolLabel(m_model);
    m_modelText = new QLabel(m_model);
    m_modelText->setObjectName(QStringLiteral("briefSourceModelText"));
    modelLayout->addWidget(m_modelIcon);
    modelLayout->addWidget(m_modelText);

    m_unavailable = new QPushButton(QStringLiteral("Modelo local indisponível"), m_footer);
    m_unavailable->setObjectName(QStringLiteral("briefSourceUnavailable"));
    m_unavailable->setFlat(true);
    m_unavailable->setCursor(Qt::PointingHandCursor);
    connect(m_unavailable, &QPushButton::clicked, this, &BriefReadingPanel::showAvailability);

    m_library = new QWidget(m_footer);
    m_library->setObjectName(QStringLiteral("briefSourceLibrary"));
    auto* libraryLayout = new QHBoxLayout(m_library);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    libraryLayout->setSpacing(5);
    m_libraryIcon = symbolLabel(m_library);
    m_libraryText = new QLabel(QStringLiteral("Dados da biblioteca"), m_library);
    libraryLayout->addWidget(m_libraryIcon);
    libraryLayout->addWidget(m_libraryText);

    m_previewTest =
        linkButton(QStringLiteral("Testar modelo local"), QStringLiteral("briefPreviewTest"), m_footer);
    connect(m_previewTest, &QPushButton::clicked, this, [this] { m_reading.requestPreview(); });

    m_factsButton = linkButton(QStringLiteral("Ver dados"), QStringLiteral("briefFactsButton"), m_footer);
    connect(m_factsButton, &QPushButton::clicked, this, &BriefReadingPanel::showFacts);

    m_example =
        linkButton(QStringLiteral("Explorar exemplo"), QStringLiteral("briefExampleButton"), m_footer);
    m_example->setLayoutDirection(Qt::RightToLeft); // the arrow after the words
    connect(m_example, &QPushButton::clicked, this, [this] {
        if (m_openExample)
            m_openExample();
    });

    for (QWidget* w : {static_cast<QWidget*>(m_busy), m_model, static_cast<QWidget*>(m_unavailable),
                       m_library, static_cast<QWidget*>(m_previewTest), static_cast<QWidget*>(m_factsButton)})
        m_footerRow->addWidget(w);
    m_footerRow->addStretch(1);
    m_footerRow->addWidget(m_example);
    AppArtwork::addInLineAtEnd(layout, m_footer);

    // A failed summary: its sentence and a retry.
    m_issueRow = new QWidget(this);
    auto* issueLayout = new QHBoxLayout(m_issueRow);
    issueLayout->setContentsMargins(0, 0, 0, 0);
    issueLayout->setSpacing(8);
    m_issue = new QLabel(m_issueRow);
    m_issue->setObjectName(QStringLiteral("briefIssue"));
    m_issue->setTextFormat(Qt::PlainText);
    m_issue->setWordWrap(true);
    m_retry = linkButton(QStringLiteral("Tentar novamente"), QStringLiteral("briefRetry"), m_issueRow);
    connect(m_retry, &QPushButton::clicked, this, [this] { m_reading.retry(); });
    issueLayout->addWidget(m_issue, 0, Qt::AlignTop);
    issueLayout->addWidget(m_retry, 0, Qt::AlignTop);
    issueLayout->addStretch(1);
    m_issueRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_issueRow);

    connect(&m_reading, &BriefReading::changed, this, &BriefReadingPanel::refresh);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_reading.applicationBecameActive();
    });

    applyStyle();
    refresh();
}

void BriefReadingPanel::setInputs(BriefReading::Inputs inputs)
{
    m_reading.setInputs(std::move(inputs));
}

bool BriefReadingPanel::isDark() const
{
    return AppArtwork::isDark(palette());
}

void BriefReadingPanel::applyStyle()
{
    const bool dark = isDark();
    const QColor tint = AppArtwork::accent(dark);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QFont body = QWidget::font();

    m_heading->setFont([&] {
        QFont f = scaled(body, 19, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
        return f;
    }());
    const int headingSide = QFontMetrics(m_heading->font()).height();
    setSymbol(m_headingIcon, QStringLiteral("text.alignleft"), palette().color(QPalette::WindowText),
              headingSide);

    QFont serif = scaled(body, 21);
    serif.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    serif.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    m_text->setFont(serif);
    // Set again at each palette change, as the texts drawn as labels follow the window's text colour.
    QPalette ink = m_text->palette();
    ink.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_text->setPalette(ink);

    const QFont callout = scaled(body, 12);
    const QFont caption = scaled(body, 10);
    for (QWidget* w : {static_cast<QWidget*>(m_busyText), static_cast<QWidget*>(m_libraryText),
                       static_cast<QWidget*>(m_unavailable), static_cast<QWidget*>(m_previewTest),
                       static_cast<QWidget*>(m_factsButton), static_cast<QWidget*>(m_menu)})
        w->setFont(callout);
    m_modelText->setFont(scaled(body, 12, QFont::Medium));
    m_example->setFont(caption);
    m_issue->setFont(caption);
    m_retry->setFont(caption);

    const int iconSide = QFontMetrics(callout).height() - 2;
    setSymbol(m_modelIcon, QStringLiteral("sparkles"), tint, iconSide);
    setSymbol(m_libraryIcon, QStringLiteral("internaldrive"), secondary, iconSide);
    m_unavailable->setIcon(AppArtwork::symbol(QStringLiteral("info.circle"), secondary));
    m_unavailable->setIconSize(QSize(iconSide, iconSide));
    m_previewTest->setIcon(AppArtwork::symbol(QStringLiteral("sparkles"), tint));
    m_previewTest->setIconSize(QSize(iconSide, iconSide));
    const int captionSide = QFontMetrics(caption).height() - 3;
    m_example->setIcon(AppArtwork::symbol(QStringLiteral("arrow.up.right"), tint));
    m_example->setIconSize(QSize(captionSide, captionSide));

    QPalette secondaryText = palette();
    secondaryText.setColor(QPalette::WindowText, secondary);
    secondaryText.setColor(QPalette::ButtonText, secondary);
    for (QWidget* w : {static_cast<QWidget*>(m_busy), static_cast<QWidget*>(m_library),
                       static_cast<QWidget*>(m_unavailable), static_cast<QWidget*>(m_issue)})
        w->setPalette(secondaryText);
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, tint);
    m_modelText->setPalette(tinted);

    // Link buttons, the plain button and the segmented picker in the accent of the appearance.
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.07f);
    QColor hover = palette().color(QPalette::WindowText);
    hover.setAlphaF(0.12f);
    const QColor onAccent = AppArtwork::onAccent(dark);
    const QString text = palette().color(QPalette::WindowText).name();
    // Each sheet sits on the widgets it styles: a widget under a style sheet is left out when its parent's
    // palette changes, so one on the whole panel kept its texts in the old colours after a switch between
    // light and dark. Their texts lie inside the room of the focus ring.
    const QString plainButton =
        QStringLiteral("QPushButton { border: none; background: transparent; padding: ") +
        QString::number(AppArtwork::ringRoom) + QStringLiteral("px; text-align: left; color: %1; }");
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->property("briefLink").toBool())
            b->setStyleSheet(plainButton.arg(tint.name()) +
                             QStringLiteral("QPushButton:hover { text-decoration: underline; }"));
    }
    m_unavailable->setStyleSheet(plainButton.arg(secondary.name()) +
                                 QStringLiteral("QPushButton:hover { color: %1; }").arg(text));
    // The focus ring lies on a transparent border, outside the fill, so that it moves no text and stands
    // apart from the track rather than from the fill's edge.
    m_segments->setStyleSheet(
        QStringLiteral(
            "QWidget#briefSubjects { background: %1; border-radius: 7px; }"
            "QWidget#briefSubjects QToolButton { border: 2px solid transparent; border-radius: 5px;"
            " background-clip: padding; padding: 1px 9px; background: transparent; color: %2; }"
            "QWidget#briefSubjects QToolButton:hover:!checked { background: %3; }"
            "QWidget#briefSubjects QToolButton:checked { background: %4; color: %5; }")
            .arg(rgba(track), text, rgba(hover), tint.name(), onAccent.name()));
    for (QAbstractButton* b : m_segmentGroup->buttons())
        b->setFont(callout);
    update();
}

void BriefReadingPanel::rebuildSubjects()
{
    const QList<ReadingFocus> choices = m_reading.choices();
    if (choices == m_shownChoices)
        return;
    m_shownChoices = choices;
    for (QAbstractButton* b : m_segmentGroup->buttons()) {
        m_segmentGroup->removeButton(b);
        delete b;
    }
    m_menu->clear();
    const QFont callout = scaled(QWidget::font(), 12);
    QList<QWidget*> made;
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new QToolButton(m_segments);
        button->setObjectName(QStringLiteral("briefSubjectButton"));
        button->setText(readingFocusTitle(choices[i]));
        button->setCheckable(true);
        button->setFont(callout);
        button->setCursor(Qt::PointingHandCursor);
        m_segmentGroup->addButton(button, i);
        m_segments->layout()->addWidget(button);
        AppArtwork::showFocus(button);
        m_menu->addItem(readingFocusTitle(choices[i]));
        made.append(button);
    }
    // Made anew, the subjects join the end of the Tab chain: they are put back at the head of the panel,
    // where the menu that stands in for them is.
    TabChain::precede(m_menu, made);
    TabChain::stopAtChoice(m_segmentGroup);
}

void BriefReadingPanel::refresh()
{
    const BriefReading& r = m_reading;
    m_heading->setText(r.heading());
    m_heading->setAccessibleName(r.heading());

    rebuildSubjects();
    const int current = int(m_shownChoices.indexOf(r.source().focus));
    if (QAbstractButton* b = m_segmentGroup->button(current))
        b->setChecked(true);
    m_menu->setCurrentIndex(current);

    const QString text = r.text();
    m_text->setShownText(text, 3);
    m_text->setAccessibleName(QStringLiteral("Resumo. ") + text);

    using Control = BriefReading::SourceControl;
    const Control control = r.sourceControl();
    m_busy->setVisible(control == Control::busy);
    m_model->setVisible(control == Control::generated);
    m_unavailable->setVisible(control == Control::unavailable);
    m_library->setVisible(control == Control::libraryData);
    m_previewTest->setVisible(control == Control::previewTest);
    if (const auto reading = r.generated()) {
        m_modelText->setText(reading->isExtract ? QStringLiteral("Seleção do modelo local")
                                                : QStringLiteral("Modelo local"));
        m_model->setToolTip(
            reading->isExtract ? QStringLiteral("Indicadores selecionados pelo modelo local deste computador")
                               : QStringLiteral("Resumo redigido pelo modelo local deste computador"));
    }
    m_example->setVisible(r.inputs().isPreview);

    m_issueRow->setVisible(r.issue().has_value());
    m_issue->setText(r.issue().value_or(QString()));

    if (m_availabilityPopover && m_availabilityReason)
        m_availabilityReason->setText(r.access() ? r.access()->reason() : QString());
    if (m_factsPopover)
        fillFacts();
    arrange();
}

// The first arrangement that fits the width: the segmented picker beside the heading, else a menu; the
// footer in one row, else in a column.
void BriefReadingPanel::arrange()
{
    // The footer alone reaches into the ring's room at the trailing edge.
    const int available = width() - AppArtwork::ringRoom;
    const bool picker = m_shownChoices.size() >= 2;
    const int headingWidth = m_headingIcon->sizeHint().width() + 2 + m_heading->sizeHint().width();
    const bool segmented = picker && headingWidth + 12 + m_segments->sizeHint().width() <= available;
    m_segments->setVisible(picker && segmented);
    m_menu->setVisible(picker && !segmented);
    // Setting the spacing lays the row out again, even when it is the same.
    if (const int spacing = segmented ? 12 : 8; m_headingLayout->spacing() != spacing)
        m_headingLayout->setSpacing(spacing);

    int row = 0;
    int shown = 0;
    for (QWidget* w :
         {static_cast<QWidget*>(m_busy), m_model, static_cast<QWidget*>(m_unavailable), m_library,
          static_cast<QWidget*>(m_previewTest), static_cast<QWidget*>(m_factsButton)}) {
        if (!w->isHidden()) {
            row += w->sizeHint().width();
            ++shown;
        }
    }
    row += 14 * std::max(0, shown - 1);
    if (!m_example->isHidden())
        row += 8 + m_example->sizeHint().width();
    // The sentence of a failure keeps to one line while it fits beside its button, and wraps beyond.
    const int sentence = QFontMetrics(m_issue->font()).horizontalAdvance(m_issue->text()) + 2;
    m_issue->setMinimumWidth(std::clamp(available - 8 - m_retry->sizeHint().width(), 0, sentence));

    const bool inRow = row <= width();
    if (inRow != m_footerInRow) {
        m_footerInRow = inRow;
        if (inRow) {
            m_footerLayout->removeWidget(m_example);
            m_footerRow->addWidget(m_example);
        } else {
            m_footerRow->removeWidget(m_example);
            m_footerLayout->addWidget(m_example, 0, Qt::AlignLeft | Qt::AlignAbsolute);
        }
    }
}

void BriefReadingPanel::place(QFrame* popover, QWidget* anchor)
{
    popover->adjustSize();
    // adjustSize takes the height of wrapped lines at the width they would like; a popover of fixed width
    // needs it at its own.
    if (const QLayout* layout = popover->layout(); layout && layout->hasHeightForWidth())
        popover->resize(popover->width(), layout->totalHeightForWidth(popover->width()));
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 6));
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.x() + popover->width() > room.right())
            at.setX(std::max(room.left(), room.right() - popover->width()));
        if (at.y() + popover->height() > room.bottom())
            at.setY(std::max(room.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - popover->height() - 6));
    }
    popover->move(at);
    popover->show();
}

void BriefReadingPanel::showAvailability()
{
    if (m_availabilityPopover)
        m_availabilityPopover->close();
    auto* popover = popoverFrame(this, QStringLiteral("briefAvailabilityPopover"), 16, 9);
    auto* layout = static_cast<QVBoxLayout*>(popover->layout());
    popover->setFixedWidth(290);
    auto* title = new QLabel(QStringLiteral("Modelo local"), popover);
    title->setObjectName(QStringLiteral("briefAvailabilityTitle"));
    title->setFont(scaled(QWidget::font(), 13, QFont::Bold));
    m_availabilityReason = new QLabel(popover);
    m_availabilityReason->setObjectName(QStringLiteral("briefAvailabilityReason"));
    m_availabilityReason->setWordWrap(true);
    m_availabilityReason->setTextFormat(Qt::PlainText);
    m_availabilityReason->setText(m_reading.access() ? m_reading.access()->reason() : QString());
    auto* note =
        new QLabel(QStringLiteral("O resumo exibido usa os dados calculados pelo Kestrivane."), popover);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    auto* again = new QPushButton(QStringLiteral("Verificar novamente"), popover);
    again->setObjectName(QStringLiteral("briefCheckAgain"));
    connect(again, &QPushButton::clicked, this, [this, popover] {
        popover->close();
        m_reading.retry();
    });
    layout->addWidget(title);
    layout->addWidget(m_availabilityReason);
    layout->addWidget(note);
    layout->addWidget(again, 0, Qt::AlignLeft);
    m_availabilityPopover = popover;
    place(popover, m_unavailable);
}

void BriefReadingPanel::showFacts()
{
    if (m_factsPopover)
        m_factsPopover->close();
    auto* popover = popoverFrame(this, QStringLiteral("briefFactsPopover"), 18, 12);
    auto* layout = static_cast<QVBoxLayout*>(popover->layout());
    popover->setFixedSize(370, 350);
    m_factsTitle = new QLabel(popover);
    m_factsTitle->setObjectName(QStringLiteral("briefFactsTitle"));
    m_factsTitle->setFont(scaled(QWidget::font(), 13, QFont::Bold));
    QFrame* divider = AppArtwork::divider(popover);
    // A stop of its own, so that the keys scroll the facts.
    QScrollArea* scroll = AppArtwork::ringedScrollArea(popover);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    m_factsList = new QVBoxLayout(list);
    m_factsList->setContentsMargins(0, 0, 4, 0);
    m_factsList->setSpacing(10);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    auto* done = new QPushButton(QStringLiteral("Concluído"), popover);
    done->setObjectName(QStringLiteral("briefFactsDone"));
    connect(done, &QPushButton::clicked, popover, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), popover);
    connect(escape, &QShortcut::activated, popover, &QWidget::close);
    layout->addWidget(m_factsTitle);
    layout->addWidget(divider);
    AppArtwork::addInLine(layout, scroll, 1);
    layout->addWidget(done, 0, Qt::AlignRight);
    m_factsPopover = popover;
    fillFacts();
    place(popover, m_factsButton);
}

void BriefReadingPanel::fillFacts()
{
    m_factsTitle->setText(m_reading.factsTitle());
    while (QLayoutItem* item = m_factsList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont callout = scaled(QWidget::font(), 12);
    // A long domain name in a fact runs onto further lines rather than past the popover's edge.
    for (const QString& fact : m_reading.supportingFacts()) {
        auto* text = new WrappingText(m_factsList->parentWidget());
        text->setObjectName(QStringLiteral("briefFact"));
        text->setFont(callout);
        QPalette ink = text->palette();
        ink.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        text->setPalette(ink);
        text->setShownText(fact);
        m_factsList->addWidget(text);
    }
    m_factsList->addStretch(1);
}

void BriefReadingPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_reading.setShown(true);
}

void BriefReadingPanel::hideEvent(QHideEvent* event)
{
    m_reading.setShown(false);
    QWidget::hideEvent(event);
}

void BriefReadingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void BriefReadingPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        // Restyling sets child palettes, which would come back here through the children: only our own.
        static thread_local bool styling = false;
        if (!styling) {
            styling = true;
            applyStyle();
            styling = false;
            arrange();
        }
    }
}

void BriefReadingPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12f);
    // Under the texts, short of the ring's room at the trailing edge.
    painter.fillRect(QRect(0, height() - 1, width() - AppArtwork::ringRoom, 1), line);
}
