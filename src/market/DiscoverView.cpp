/*
 * Builds the domain-discovery page. A mode switch selects either a naming form that generates name
 * ideas or an exact-name search, and each one feeds cards into a grid; a bar is pinned over the
 * bottom of the scroll area once names are shortlisted for comparison. The view keeps no search
 * state of its own. User edits go to the MarketSearchSession, and each session or library signal
 * re-runs an apply method that pushes that state back into the widgets, skipping writes that
 * already match. Cards are rebuilt only when the shown names change, and are otherwise refreshed
 * in place. Layout work (where the bar sits, whether the controls form a row or a column) reruns
 * on viewport resizes, view resizes, shows and font or palette changes.
 */
#include "market/DiscoverView.h"

#include "core/LibraryStore.h"
#include "core/MarketReference.h"
#include "entry/BusyIndicatorWidget.h"
#include "entry/GrowingTextWidget.h"
#include "entry/MessageLineWidget.h"
#include "market/CandidateCard.h"
#include "market/CandidateGridWidget.h"
#include "market/MarketActionLink.h"
#include "market/MarketComparisonSheet.h"
#include "market/MarketDiscover.h"
#include "market/MarketSearchSession.h"
#include "market/MarketSegmentedControl.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"
#include "shell/BusyFocus.h"
#include "shell/MessageDialog.h"
#include "shell/PageTitle.h"
#include "shell/RingedRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Horizontal margin of the page column and of the comparison bar; fitControls also subtracts it
// twice from the viewport width.
constexpr int sideMargin = 28;
// The naming form's inner margin.
constexpr int formMargin = 20;
// Top and bottom margin of the page column; placeBar adds the bar's height to the bottom one so
// the last content can scroll clear of the bar.
constexpr int verticalMargin = 20;

// Segment ids for m_mode; exactSegment maps to DiscoveryMode::exact and every other id to ideas,
// both in the currentIdChanged handler and in applyMode.
enum ModeSegment { ideasSegment = 0, exactSegment = 1 };
// Segment ids for m_source; selecting modelSegment asks the session to show the model's ideas
// instead of the local ones.
enum SourceSegment { localSegment = 0, modelSegment = 1 };

// The faintest stroke of the platform's foreground styles.
QColor quaternary(const QPalette& palette)
{
    // Derived from WindowText at 10% opacity, so the stroke follows light and dark palettes with
    // no fixed colour.
    QColor line = palette.color(QPalette::WindowText);
    line.setAlphaF(0.1f);
    return line;
}

// The naming form's panel: the design's backdrop tint over the page, with a faint inner stroke.
class TintedPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = AppArtwork::backdrop(AppArtwork::isDark(palette()));
        fill.setAlphaF(0.75f);
        // Inset by half a pixel so the 1-pixel stroke falls on whole pixels and is not clipped at
        // the widget's edge.
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(quaternary(palette()), 1));
        painter.setBrush(fill);
        // The radius is half a point smaller than the card radius, matching the half-pixel inset
        // so the curve stays concentric with a card drawn on the full rect.
        painter.drawPath(ContentCardWidget::continuousRect(inner, ContentCardWidget::cornerRadius - 0.5));
    }
};

// The description field's frame: the window colour in a rounded rectangle, with the same faint stroke,
// ringed while the field has focus (the field itself has no frame to show it).
class FieldFrame : public QWidget {
public:
    explicit FieldFrame(QWidget* parent) : QWidget(parent)
    {
        // Every focus move in the application repaints the frame, because the ring depends on
        // whether focus lies inside it and the frame gets no focus events for its children.
        connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(quaternary(palette()), 1));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawPath(ContentCardWidget::continuousRect(inner, 8));
        // isAncestorOf holds for the description field inside the frame, so the ring shows while
        // that field, or any other descendant, has focus.
        const QWidget* focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus))
            AppArtwork::drawFocusRing(&painter, QRectF(rect()), AppArtwork::focusColour(palette()), 8);
    }
};

// Stands in for the translucent material: the window colour, opaque so the cards scrolled under it do not
// show through its texts, under a divider.
class ComparisonBar : public QWidget {
public:
    // WA_OpaquePaintEvent tells Qt the whole rect is painted, which paintEvent keeps by filling
    // all of it with alpha forced to 255.
    explicit ComparisonBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor fill = palette().color(QPalette::Window);
        // Forcing full alpha keeps the fill opaque even when the palette's window colour is
        // translucent, as the opaque-paint attribute requires.
        fill.setAlpha(255);
        painter.fillRect(rect(), fill);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.14f);
        // One-pixel divider along the top edge at 14% of the text colour, painted over the fill.
        painter.fillRect(QRect(0, 0, width(), 1), line);
    }
};

// Makes a word-wrapping label in plain-text format, so any markup-like characters in the text are
// shown literally; secondary applies the secondary tone.
QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent, bool secondary = false)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    if (secondary)
        AppArtwork::setTone(label, AppArtwork::Tone::secondary);
    return label;
}

// Whether "Gerar nomes" runs: its button may keep the focus while generating, enabled but taking no press.
bool generates(const MarketSearchSession& session)
{
    // The Return and Ctrl+Return handlers check this first; applyBrief passes its negation to
    // keepFocusWhileBusy on every brief or generating change.
    return MarketDiscover::canGenerate(session.brief(), session.generatingWithModel());
}

// A button filled with the accent. Its focus ring lies inside the fill, apart from it: on the fill's edge it
// would stand apart from the fill or from the card around it, never from both.
class ProminentButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // The ring's colour, worked out from the page's palette: the button's own is its style sheet's.
    void setRing(const QColor& ring)
    {
        m_ring = ring;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The style sheet paints the fill and label first; the ring is drawn over them only while
        // the button has focus.
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        // Inset 2 pixels on every side so the ring sits inside the accent fill, with a radius of 5
        // inside the sheet's 7-pixel corners.
        AppArtwork::drawFocusRing(&painter, QRectF(rect()).adjusted(2, 2, -2, -2), m_ring, 5);
    }

private:
    // Stays invalid until setRing is called; the constructor's applyColours sets it on each
    // ProminentButton found under the view.
    QColor m_ring;
};

QPushButton* prominentButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new ProminentButton(text, parent);
    button->setObjectName(objectName);
    // The "prominent" dynamic property is what the selectors of the style sheet built in
    // applyColours match.
    button->setProperty("prominent", true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Style-sheet colour text with the alpha as a fraction from 0 to 1, e.g. "rgba(r, g, b, 0.1)" for
// a 10% colour; QColor::name() drops the alpha, so this is used for the translucent disabled fill.
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// A column of parts from the leading edge, filling `owner`.
QVBoxLayout* column(QWidget* owner, int spacing)
{
    // Installs the layout on owner and strips its margins, so nested sections line up with the
    // page column.
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString rdapNote()
{
    return QStringLiteral(
        "O RDAP consulta registros públicos. Confirme a disponibilidade e o preço final do nome "
        "no provedor.");
}

// A row of fixed-size items from the leading edge.
QHBoxLayout* row(int spacing)
{
    // Unlike column, the layout has no owner; callers either set it on a widget or nest it in
    // another layout.
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// The order matters: the sections are built before any signal is connected, and the apply methods
// run last, so every widget pointer they touch already exists.
DiscoverView::DiscoverView(LibraryStore& store, MarketSearchSession& session,
                           std::function<void()> openComparison, QWidget* parent)
    : QWidget(parent), m_store(store), m_session(session), m_openComparison(std::move(openComparison))
{
    setObjectName(QStringLiteral("discoverView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("discoverScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    m_scroll->setWidgetResizable(true);
    // With a resizable widget and no horizontal scrolling, the content is held to the viewport's
    // width; fitControls keeps the control row from asking for more.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints nothing, so the page's own background shows behind the content.
    m_scroll->viewport()->setAutoFillBackground(false);
    // The bar follows the viewport, which narrows when the scroll bar appears.
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll);

    auto* content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    m_column->setSpacing(20);

    m_column->addWidget(
        new PageTitle(QStringLiteral("Buscar domínios"),
                      QStringLiteral("Encontre um nome para o seu projeto e confira quanto custa "
                                     "registrá-lo."),
                      content));

    m_mode = new MarketSegmentedControl(content);
    m_mode->setObjectName(QStringLiteral("discoverMode"));
    m_mode->setAccessibleName(QStringLiteral("Tipo de busca"));
    m_mode->addSegment(QStringLiteral("Descobrir nomes"), ideasSegment);
    m_mode->addSegment(QStringLiteral("Buscar por nome"), exactSegment);
    m_column->addWidget(m_mode, 0, Qt::AlignLeft);

    m_ideasSection = new QWidget(content);
    auto* ideas = column(m_ideasSection, 12);
    // buildNamingForm and buildIdeaResults parent their widgets on m_ideasSection, so it must be
    // created before they run.
    ideas->addWidget(buildNamingForm());
    ideas->addWidget(buildIdeaResults());
    m_column->addWidget(m_ideasSection);

    // buildExactSearch parents its section on the view itself; reparenting it to content puts it
    // in the scrolling column.
    m_exactSection = buildExactSearch();
    m_exactSection->setParent(content);
    m_column->addWidget(m_exactSection);
    m_column->addStretch(1);
    m_scroll->setWidget(content);

    // The bar is a direct child of the view rather than of the scroll content, so it stays in
    // place while the content scrolls; placeBar positions it by hand.
    m_bar = buildComparisonBar();

    // Only forwards the choice; the visible section changes when the session's modeChanged comes
    // back to applyMode.
    connect(m_mode, &MarketSegmentedControl::currentIdChanged, this, [this](int id) {
        m_session.setMode(id == exactSegment ? DiscoveryMode::exact : DiscoveryMode::ideas);
    });
    connect(&m_session, &MarketSearchSession::modeChanged, this, [this] {
        applyMode();
        // Switching to the exact search, however it happened, puts the cursor in its field.
        if (m_session.mode() == DiscoveryMode::exact)
            m_term->setFocus(Qt::OtherFocusReason);
        else if (m_term->hasFocus())
            m_term->clearFocus();
    });
    connect(&m_session, &MarketSearchSession::briefChanged, this, &DiscoverView::applyBrief);
    // Any of these session changes can alter which idea rows or cards show, so all of them funnel
    // into applyIdeas, which leaves the cards alone when the names are unchanged.
    for (auto signal :
         {&MarketSearchSession::ideaTLDChanged, &MarketSearchSession::showModelIdeasChanged,
          &MarketSearchSession::localIdeasChanged, &MarketSearchSession::modelIdeasChanged,
          &MarketSearchSession::generatedChanged, &MarketSearchSession::generatingWithModelChanged,
          &MarketSearchSession::modelNoticeChanged})
        connect(&m_session, signal, this, &DiscoverView::applyIdeas);
    // generatingWithModel also decides whether generates() holds, so the brief side, with the
    // button's busy focus, is reapplied too.
    connect(&m_session, &MarketSearchSession::generatingWithModelChanged, this, &DiscoverView::applyBrief);
    connect(&m_session, &MarketSearchSession::termChanged, this, &DiscoverView::applyTerm);
    connect(&m_session, &MarketSearchSession::exactNamesChanged, this, &DiscoverView::applyExactResults);
    connect(&m_session, &MarketSearchSession::searchIssueChanged, this, &DiscoverView::applySearchIssue);
    connect(&m_session, &MarketSearchSession::registrationsChanged, this, &DiscoverView::applyRegistrations);
    connect(&m_session, &MarketSearchSession::shortlistChanged, this, &DiscoverView::applyShortlist);
    connect(&m_store, &LibraryStore::dataChanged, this, &DiscoverView::applyLibrary);

    // Initial sync from the session. applyRegistrations and applyLibrary are not needed here,
    // because makeCard already sets the registration, saved state and price on each new card.
    applyMode();
    applyBrief();
    applyIdeas();
    applyTerm();
    applyExactResults();
    applySearchIssue();
    applyShortlist();
    // Last, so the style sheet and ring reach every prominent button, including the bar's
    // "Comparar preços" built above.
    applyColours();
}

QWidget* DiscoverView::buildNamingForm()
{
    m_namingForm = new TintedPanel(m_ideasSection);
    m_namingForm->setObjectName(QStringLiteral("discoverNamingForm"));
    auto* form = new QVBoxLayout(m_namingForm);
    form->setContentsMargins(formMargin, formMargin, formMargin, formMargin);
    form->setSpacing(15);

    auto* heading = textLabel(QStringLiteral("Como é o seu projeto?"),
                              AppArtwork::serifFont(font(), 25, QFont::Medium), m_namingForm);
    heading->setObjectName(QStringLiteral("discoverHeading"));
    form->addWidget(heading);

    auto* frame = new FieldFrame(m_namingForm);
    auto* frameLayout = new QVBoxLayout(frame);
    m_description = new GrowingTextWidget(2, 4, frame);
    m_description->setObjectName(QStringLiteral("discoverDescription"));
    m_description->setFrameShape(QFrame::NoFrame);
    // The field and its viewport are transparent, so FieldFrame's window-coloured fill and stroke
    // show through.
    m_description->viewport()->setAutoFillBackground(false);
    m_description->setAutoFillBackground(false);
    m_description->setPlaceholderText(
        QStringLiteral("Ex.: uma cafeteria de bairro com torra artesanal e clima acolhedor"));
    m_description->setAccessibleName(QStringLiteral("Descrição do projeto"));
    AppArtwork::ringedByItsBox(m_description);
    // The inner margin of 11 points: the document's own margin plus the frame's.
    const int documentMargin = int(m_description->document()->documentMargin());
    // With a document margin of 4 the inset is 7, so the text sits 11 points from the frame's
    // edge; a document margin above 11 clamps the inset to 0.
    const int inset = std::max(0, 11 - documentMargin);
    frameLayout->setContentsMargins(inset, inset, inset, inset);
    frameLayout->addWidget(m_description);
    form->addWidget(frame);
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_description->toPlainText();
        // Skips setBrief when the session already holds this text, so edits that change nothing
        // send no brief update.
        if (text == m_session.brief().text)
            return;
        NamingBrief brief = m_session.brief();
        brief.text = text;
        m_session.setBrief(brief);
    });
    connect(m_description, &GrowingTextWidget::submitted, this, [this] {
        // Submitting while generation cannot run does nothing.
        if (generates(m_session))
            generate();
    });

    m_examples = new QWidget(m_namingForm);
    m_examples->setObjectName(QStringLiteral("discoverExamples"));
    auto* examples = row(9);
    m_examples->setLayout(examples);
    const QFont callout = AppArtwork::scaledFont(font(), 12);
    examples->addWidget(textLabel(QStringLiteral("Experimentar"), callout, m_examples, true), 0,
                        Qt::AlignVCenter);
    // One link per MarketDiscover example. A click replaces the description with the example's
    // full text, keeps the brief's style and length, and starts generating at once.
    for (const MarketDiscover::NamingExample& example : MarketDiscover::examples()) {
        auto* button = new MarketActionLink(example.label, QString(), m_examples);
        button->setObjectName(QStringLiteral("discoverExample"));
        button->setFont(callout);
        // The description is captured by value, so the handler keeps its own copy of the example's
        // text.
        connect(button, &QPushButton::clicked, this, [this, description = example.description] {
            NamingBrief brief = m_session.brief();
            brief.text = description;
            m_session.setBrief(brief);
            m_session.generate();
        });
        examples->addWidget(button, 0, Qt::AlignVCenter);
    }
    examples->addStretch(1);
    form->addWidget(m_examples);

    // A QBoxLayout rather than a QHBoxLayout, so fitControls can switch its direction between a
    // row and a column.
    m_controls = new QBoxLayout(QBoxLayout::LeftToRight);
    m_controls->setContentsMargins(0, 0, 0, 0);
    m_controls->setSpacing(14);
    m_pickers = row(14);
    auto* styleLabel = new QLabel(QStringLiteral("Estilo"), m_namingForm);
    m_style = new QComboBox(m_namingForm);
    m_style->setObjectName(QStringLiteral("discoverStyle"));
    m_style->setAccessibleName(QStringLiteral("Estilo"));
    styleLabel->setBuddy(m_style);
    for (NamingStyle style : NamingStyles::allCases())
        m_style->addItem(NamingStyles::label(style), int(style));
    auto* lengthLabel = new QLabel(QStringLiteral("Tamanho"), m_namingForm);
    m_length = new QComboBox(m_namingForm);
    m_length->setObjectName(QStringLiteral("discoverLength"));
    m_length->setAccessibleName(QStringLiteral("Tamanho"));
    lengthLabel->setBuddy(m_length);
    // Each item's data is the letter count itself, so applyBrief finds the entry with
    // findData(brief.maxLength); a maxLength outside this list gives index -1, which shows no
    // selection.
    for (int letters : {6, 8, 12, 16})
        m_length->addItem(QString::number(letters) + QStringLiteral(" letras"), letters);
    // Each label and its box become a pair with 6 points between them, and the pairs sit 14 points
    // apart in m_pickers.
    for (auto [label, box] : {std::pair{styleLabel, m_style}, std::pair{lengthLabel, m_length}}) {
        auto* pair = row(6);
        pair->addWidget(label);
        pair->addWidget(box);
        m_pickers->addLayout(pair);
    }
    m_controls->addLayout(m_pickers);
    // activated fires only on a user's choice, not on applyBrief's setCurrentIndex, so writing the
    // brief back cannot loop.
    connect(m_style, &QComboBox::activated, this, [this] {
        NamingBrief brief = m_session.brief();
        brief.style = NamingStyle(m_style->currentData().toInt());
        m_session.setBrief(brief);
    });
    connect(m_length, &QComboBox::activated, this, [this] {
        NamingBrief brief = m_session.brief();
        brief.maxLength = m_length->currentData().toInt();
        m_session.setBrief(brief);
    });
    m_controls->addStretch(1);
    m_generate =
        prominentButton(QStringLiteral("Gerar nomes"), QStringLiteral("discoverGenerate"), m_namingForm);
    m_generate->setIconSize(QSize(16, 16));
    connect(m_generate, &QPushButton::clicked, this, &DiscoverView::generate);
    m_controls->addWidget(m_generate);
    form->addLayout(m_controls);

    // Parented on the button with a window context, so Ctrl+Return or Ctrl+Enter can fire from
    // anywhere in the button's window.
    auto* shortcut = new QShortcut(m_generate);
    shortcut->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        // Because the shortcut is window-wide, the visibility check keeps it idle while exact mode
        // hides the ideas section.
        if (m_generate->isVisible() && generates(m_session))
            generate();
    });
    return m_namingForm;
}

QWidget* DiscoverView::buildIdeaResults()
{
    m_ideaResults = new QWidget(m_ideasSection);
    m_ideaResults->setObjectName(QStringLiteral("discoverIdeaResults"));
    auto* rows = column(m_ideaResults, 12);
    const QFont callout = AppArtwork::scaledFont(font(), 12);

    auto* header = row(6);
    auto* title = textLabel(QStringLiteral("Nomes sugeridos"),
                            AppArtwork::scaledFont(font(), 15, QFont::Bold), m_ideaResults);
    title->setWordWrap(false);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* tldLabel = new QLabel(QStringLiteral("Extensão"), m_ideaResults);
    m_ideaTLD = new QComboBox(m_ideaResults);
    m_ideaTLD->setObjectName(QStringLiteral("discoverIdeaTLD"));
    m_ideaTLD->setAccessibleName(QStringLiteral("Extensão"));
    tldLabel->setBuddy(m_ideaTLD);
    // Item data is the bare TLD without its dot; that is what setIdeaTLD receives and what
    // applyIdeas looks up.
    for (const QString& tld : MarketData::featuredTLDs())
        m_ideaTLD->addItem(u'.' + tld, tld);
    connect(m_ideaTLD, &QComboBox::activated, this,
            [this] { m_session.setIdeaTLD(m_ideaTLD->currentData().toString()); });
    header->addWidget(tldLabel, 0, Qt::AlignVCenter);
    header->addWidget(m_ideaTLD, 0, Qt::AlignVCenter);
    rows->addLayout(header);

    m_progress = new QWidget(m_ideaResults);
    m_progress->setObjectName(QStringLiteral("discoverProgress"));
    auto* progress = row(7);
    m_progress->setLayout(progress);
    progress->addWidget(new BusyIndicatorWidget(QStringLiteral("Gerando sugestões"), m_progress), 0,
                        Qt::AlignVCenter);
    progress->addWidget(
        textLabel(QStringLiteral("O modelo local está criando outras sugestões…"), callout, m_progress), 1,
        Qt::AlignVCenter);
    rows->addWidget(m_progress);

    // Its text and visibility come from the session's model notice in applyIdeas.
    m_notice = textLabel(QString(), callout, m_ideaResults, true);
    m_notice->setObjectName(QStringLiteral("discoverNotice"));
    rows->addWidget(m_notice);

    m_emptyMessage = textLabel(
        QStringLiteral("Acrescente um tema à descrição ou aumente o limite de letras para encontrar nomes."),
        font(), m_ideaResults, true);
    m_emptyMessage->setObjectName(QStringLiteral("discoverEmpty"));
    rows->addWidget(m_emptyMessage);

    m_source = new MarketSegmentedControl(m_ideaResults);
    m_source->setObjectName(QStringLiteral("discoverSource"));
    m_source->setAccessibleName(QStringLiteral("Origem das sugestões"));
    // Both segment labels start empty; applyIdeas fills them from MarketDiscover::sourceRow
    // whenever a choice is offered.
    m_source->addSegment(QString(), localSegment);
    m_source->addSegment(QString(), modelSegment);
    connect(m_source, &MarketSegmentedControl::currentIdChanged, this,
            [this](int id) { m_session.setShowModelIdeas(id == modelSegment); });
    rows->addWidget(m_source, 0, Qt::AlignLeft);
    m_sourceCaption =
        textLabel(QString(), AppArtwork::scaledFont(font(), 11, QFont::DemiBold), m_ideaResults, true);
    m_sourceCaption->setObjectName(QStringLiteral("discoverSourceCaption"));
    rows->addWidget(m_sourceCaption);

    m_ideaGrid = new CandidateGridWidget(m_ideaResults);
    m_ideaGrid->setObjectName(QStringLiteral("discoverIdeaGrid"));
    rows->addWidget(m_ideaGrid);

    // Shown or hidden by applyIdeas according to the result rows.
    m_ideaNote = textLabel(rdapNote(), callout, m_ideaResults, true);
    m_ideaNote->setObjectName(QStringLiteral("discoverIdeaNote"));
    rows->addWidget(m_ideaNote);
    return m_ideaResults;
}

QWidget* DiscoverView::buildExactSearch()
{
    // Parented on the view for now; the constructor moves it into the scrolling content.
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("discoverExact"));
    auto* rows = column(section, 14);
    const QFont callout = AppArtwork::scaledFont(font(), 12);

    auto* search = row(10);
    m_term = new QLineEdit(section);
    m_term->setObjectName(QStringLiteral("discoverTerm"));
    m_term->setPlaceholderText(QStringLiteral("Nome ou domínio completo"));
    m_term->setAccessibleName(QStringLiteral("Nome ou domínio para buscar"));
    m_term->setClearButtonEnabled(false);
    m_term->setMinimumHeight(32);
    m_term->setTextMargins(6, 0, 6, 0);
    // textEdited fires only for user edits, unlike textChanged, so applyTerm's setText does not
    // echo back into the session.
    connect(m_term, &QLineEdit::textEdited, this, [this](const QString& text) { m_session.setTerm(text); });
    // Return searches whatever the field holds; the session tells what was wrong with it.
    connect(m_term, &QLineEdit::returnPressed, this, &DiscoverView::search);
    search->addWidget(m_term, 1);
    m_search = prominentButton(QStringLiteral("Buscar"), QStringLiteral("discoverSearch"), section);
    connect(m_search, &QPushButton::clicked, this, &DiscoverView::search);
    search->addWidget(m_search);
    rows->addLayout(search);

    // The hint is always visible in exact mode, above any issue and results.
    auto* hint = textLabel(QStringLiteral("Um nome sem extensão pesquisa .com.br, .com, .net e .dev."),
                           callout, section, true);
    hint->setObjectName(QStringLiteral("discoverHint"));
    rows->addWidget(hint);

    // Shown and filled only while the session reports a search issue; see applySearchIssue.
    m_searchIssue = new MessageLineWidget(MessageLineWidget::Tone::plain, section);
    m_searchIssue->setObjectName(QStringLiteral("discoverSearchIssue"));
    rows->addWidget(m_searchIssue);

    m_exactResults = new QWidget(section);
    m_exactResults->setObjectName(QStringLiteral("discoverExactResults"));
    auto* results = column(m_exactResults, 14);
    results->addWidget(textLabel(QStringLiteral("Resultados"),
                                 AppArtwork::scaledFont(font(), 15, QFont::Bold), m_exactResults));
    m_exactGrid = new CandidateGridWidget(m_exactResults);
    m_exactGrid->setObjectName(QStringLiteral("discoverExactGrid"));
    results->addWidget(m_exactGrid);
    // This note is always part of the exact results, unlike m_ideaNote, which applyIdeas toggles.
    results->addWidget(textLabel(rdapNote(), callout, m_exactResults, true));
    rows->addWidget(m_exactResults);
    return section;
}

QWidget* DiscoverView::buildComparisonBar()
{
    auto* bar = new ComparisonBar(this);
    bar->setObjectName(QStringLiteral("discoverComparisonBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(sideMargin, 12, sideMargin, 12);
    layout->setSpacing(8);
    m_barIcon = new QLabel(bar);
    m_barIcon->setFixedSize(18, 18);
    layout->addWidget(m_barIcon, 0, Qt::AlignVCenter);
    m_barText = textLabel(QString(), AppArtwork::scaledFont(font(), 13, QFont::DemiBold), bar);
    m_barText->setObjectName(QStringLiteral("discoverComparisonCount"));
    m_barText->setWordWrap(false);
    layout->addWidget(m_barText, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    auto* compare =
        prominentButton(QStringLiteral("Comparar preços"), QStringLiteral("discoverOpenComparison"), bar);
    connect(compare, &QPushButton::clicked, this, [this] {
        // The callback may be empty; then the button does nothing.
        if (m_openComparison)
            m_openComparison();
    });
    layout->addWidget(compare, 0, Qt::AlignVCenter);
    // Starts hidden; applyShortlist shows it whenever the shortlist has at least one name.
    bar->hide();
    return bar;
}

// ---- Session and library → widgets

void DiscoverView::applyMode()
{
    const bool exact = m_session.mode() == DiscoveryMode::exact;
    {
        // Blocking the control's signals keeps setCurrentId from re-entering the session through
        // currentIdChanged.
        const QSignalBlocker blocker(m_mode);
        m_mode->setCurrentId(exact ? exactSegment : ideasSegment);
    }
    m_ideasSection->setVisible(!exact);
    m_exactSection->setVisible(exact);
}

void DiscoverView::applyBrief()
{
    const NamingBrief& brief = m_session.brief();
    // Only a change from elsewhere (an example) rewrites the field, so typing keeps its cursor.
    if (m_description->toPlainText() != brief.text) {
        // The blocker stops setPlainText from firing textChanged, which would write the same brief
        // back to the session.
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(brief.text);
        QTextCursor cursor = m_description->textCursor();
        // Puts the cursor after the replaced text, e.g. at the end of an example's description
        // after its link is clicked.
        cursor.movePosition(QTextCursor::End);
        m_description->setTextCursor(cursor);
    }
    m_examples->setVisible(MarketDiscover::showsExamples(brief));
    // findData returns -1 for a value that is not listed, which clears the combo's selection.
    m_style->setCurrentIndex(m_style->findData(int(brief.style)));
    m_length->setCurrentIndex(m_length->findData(brief.maxLength));
    // Called on every brief change and on every change of generatingWithModel, with true whenever
    // generates() is false.
    keepFocusWhileBusy(m_generate, !generates(m_session));
}

void DiscoverView::applyIdeas()
{
    // The whole results block stays hidden until the session reports that a generation has
    // happened.
    m_ideaResults->setVisible(m_session.generated());
    m_ideaTLD->setCurrentIndex(m_ideaTLD->findData(m_session.ideaTLD()));
    const QList<NamingIdea>& local = m_session.localIdeas();
    const QList<NamingIdea>& model = m_session.modelIdeas();
    const MarketDiscover::IdeaResults rows =
        MarketDiscover::ideaResults(local.size(), model.size(), m_session.generatingWithModel());
    m_progress->setVisible(rows.progress);
    m_notice->setVisible(m_session.modelNotice().has_value());
    m_notice->setText(m_session.modelNotice().value_or(QString()));
    m_emptyMessage->setVisible(rows.emptyMessage);
    m_ideaNote->setVisible(rows.rdapNote);

    const MarketDiscover::SourceRow source = MarketDiscover::sourceRow(local.size(), model.size());
    // The segmented control appears only for the choice kind and the caption label only for the
    // caption kind; any other kind hides both.
    m_source->setVisible(source.kind == MarketDiscover::SourceRow::Kind::choice);
    if (source.kind == MarketDiscover::SourceRow::Kind::choice) {
        m_source->segment(localSegment)->setText(source.localSegment);
        m_source->segment(modelSegment)->setText(source.modelSegment);
        // New labels change the segments' widths, so updateGeometry lets the layout resize the
        // control.
        m_source->updateGeometry();
        // The blocker lasts to the end of this block, so setting the current segment does not call
        // setShowModelIdeas back.
        const QSignalBlocker blocker(m_source);
        m_source->setCurrentId(m_session.showModelIdeas() ? modelSegment : localSegment);
    }
    m_sourceCaption->setVisible(source.kind == MarketDiscover::SourceRow::Kind::caption);
    m_sourceCaption->setText(source.caption);
    rebuildIdeaGrid();
}

void DiscoverView::rebuildIdeaGrid()
{
    // Pairs of full domain name and reason, with each idea's label joined to the chosen TLD by
    // MarketDiscover::ideaName.
    QList<std::pair<QString, QString>> shown;
    for (const NamingIdea& idea : MarketDiscover::shownIdeas(m_session.localIdeas(), m_session.modelIdeas(),
                                                             m_session.showModelIdeas()))
        shown.append({MarketDiscover::ideaName(idea.label, m_session.ideaTLD()), idea.reason});
    // Returning when unchanged keeps the existing cards and their state across signals that do not
    // change the list; a TLD change alters every name and forces a rebuild.
    if (shown == m_shownIdeas)
        return;
    m_shownIdeas = shown;
    // New cards come from makeCard, which gives each one its current registration, shortlist,
    // saved state and price.
    QList<CandidateCard*> cards;
    for (const auto& [name, reason] : std::as_const(shown))
        cards.append(makeCard(name, reason));
    m_ideaGrid->setCards(cards);
    m_ideaGrid->setVisible(!cards.isEmpty());
}

void DiscoverView::applyTerm()
{
    if (m_term->text() != m_session.term())
        m_term->setText(m_session.term());
    // Disabled while the trimmed term is empty; Return in the field still calls search, and the
    // session reports what was wrong.
    m_search->setEnabled(!trimmedText(m_session.term()).isEmpty());
}

void DiscoverView::applyExactResults()
{
    const QStringList& names = m_session.exactNames();
    QStringList shown;
    // Compares against the names read back from the existing cards, so the grid itself records
    // what is shown; a reordering of the same names also counts as a change.
    for (const CandidateCard* card : m_exactGrid->cards())
        shown.append(card->name());
    if (shown != names) {
        QList<CandidateCard*> cards;
        for (const QString& name : names)
            cards.append(makeCard(name, std::nullopt));
        m_exactGrid->setCards(cards);
    }
    m_exactResults->setVisible(!names.isEmpty());
}

void DiscoverView::applySearchIssue()
{
    const std::optional<QString>& issue = m_session.searchIssue();
    m_searchIssue->setVisible(issue.has_value());
    m_searchIssue->setMessage(issue.value_or(QString()), QStringLiteral("exclamationmark.circle"));
}

void DiscoverView::applyShortlist()
{
    const QStringList& shortlist = m_session.shortlist();
    // Runs over both grids, so a name shown in both gets the same comparison state.
    for (CandidateCard* card : allCards())
        card->setInComparison(shortlist.contains(card->name()));
    m_barText->setText(MarketDiscover::comparisonCount(shortlist.size()));
    m_bar->setVisible(!shortlist.isEmpty());
    // placeBar then reserves or releases the bar's height in the column's bottom margin.
    placeBar();
}

void DiscoverView::applyRegistrations()
{
    for (CandidateCard* card : allCards()) {
        // Registrations are looked up by domain name; a name with no entry clears the card's
        // registration.
        const auto found = m_session.registrations().constFind(card->name());
        card->setRegistration(found == m_session.registrations().cend()
                                  ? std::nullopt
                                  : std::optional<CandidateRegistration>(*found));
    }
}

void DiscoverView::applyLibrary()
{
    const QList<CandidateCard*> cards = allCards();
    QStringList names;
    for (const CandidateCard* card : cards)
        names.append(card->name());
    // The prices for all cards come from one call and are then handed to each card from that map.
    const QHash<QString, QString> prices = MarketDiscover::registrationPrices(names, m_store.data());
    for (CandidateCard* card : cards)
        refreshCard(card, prices);
}

void DiscoverView::refreshCard(CandidateCard* card, const QHash<QString, QString>& prices)
{
    card->setSaved(MarketDiscover::isSaved(card->name(), m_store.data()));
    // value() gives an empty string for a name that has no price.
    card->setPriceSummary(prices.value(card->name()));
}

void DiscoverView::applyColours()
{
    const bool dark = AppArtwork::isDark(palette());
    const QColor accent = AppArtwork::accent(dark);
    const QColor onAccent = AppArtwork::onAccent(dark);
    QColor disabledFill = palette().color(QPalette::WindowText);
    disabledFill.setAlphaF(0.1f);
    // The colours are baked into the sheet as text, so it is rebuilt on each palette change.
    const QString sheet =
        // No outline: the button draws its own ring.
        QStringLiteral("QPushButton[prominent=\"true\"] { background: %1; color: %2; border: none;"
                       " border-radius: 7px; padding: 7px 16px; font-weight: 600; outline: none; }"
                       "QPushButton[prominent=\"true\"]:hover { background: %3; }"
                       "QPushButton[prominent=\"true\"]:pressed { background: %4; }"
                       "QPushButton[prominent=\"true\"]:disabled { background: %5; color: %6; }")
            .arg(accent.name(), onAccent.name(), (dark ? accent.lighter(108) : accent.lighter(118)).name(),
                 accent.darker(115).name(), rgba(disabledFill),
                 AppArtwork::secondaryText(palette(), QPalette::Disabled).name());
    // The cast skips plain QPushButtons, so only the accent-filled buttons, including the bar's,
    // get the sheet and a ring colour.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (auto* prominent = dynamic_cast<ProminentButton*>(button)) {
            prominent->setStyleSheet(sheet);
            prominent->setRing(AppArtwork::focusColourOn(accent, palette()));
        }
    }
    // Disabled, the symbol fades with the label, off the accent.
    m_generate->setIcon(AppArtwork::symbol(QStringLiteral("sparkles"), onAccent, std::nullopt,
                                           AppArtwork::secondaryText(palette(), QPalette::Disabled)));
    // Redrawn here so the bar's icon follows the palette's text colour.
    m_barIcon->setPixmap(
        AppArtwork::symbol(QStringLiteral("square.stack.3d.up"), palette().color(QPalette::WindowText))
            .pixmap(18, 18));
    update();
}

// ---- Cards

CandidateCard* DiscoverView::makeCard(const QString& name, const std::optional<QString>& reason)
{
    auto* card = new CandidateCard(name, reason);
    // The card's initial state is set here, before any signal is connected, so a new card never
    // waits for the next session signal.
    const auto found = m_session.registrations().constFind(name);
    card->setRegistration(found == m_session.registrations().cend()
                              ? std::nullopt
                              : std::optional<CandidateRegistration>(*found));
    card->setInComparison(m_session.shortlist().contains(name));
    card->setSaved(MarketDiscover::isSaved(name, m_store.data()));
    card->setPriceSummary(MarketDiscover::registrationPrice(name, m_store.data()));
    // The handlers capture the card pointer, the name and the optional reason by value, so they
    // keep their own copies after makeCard returns.
    connect(card, &CandidateCard::saveRequested, this, [this, card] { saveWish(card); });
    connect(card, &CandidateCard::comparisonToggled, this,
            [this, card](bool wasInComparison) { toggleComparison(card, wasInComparison); });
    connect(card, &CandidateCard::pricesRequested, this, [this, name] { openPrices(name); });
    connect(card, &CandidateCard::registrationRequested, this,
            [this, name] { m_session.checkRegistration(name); });
    connect(card, &CandidateCard::otherExtensionsRequested, this,
            [this, name, reason] { searchOtherExtensions(name, reason); });
    return card;
}

QList<CandidateCard*> DiscoverView::ideaCards() const
{
    return m_ideaGrid->cards();
}

QList<CandidateCard*> DiscoverView::exactCards() const
{
    return m_exactGrid->cards();
}

QList<CandidateCard*> DiscoverView::allCards() const
{
    // Idea cards first, then the exact results.
    return m_ideaGrid->cards() + m_exactGrid->cards();
}

// ---- Actions

void DiscoverView::generate()
{
    m_session.generate();
}

void DiscoverView::search()
{
    // The library's quote extensions go with the search; the term itself is the one the session
    // already holds.
    m_session.search(MarketDiscover::quoteExtensions(m_store.data()));
}

void DiscoverView::saveWish(const CandidateCard* card)
{
    // The OwnChange guard lives until the function returns, spanning the store write and any
    // alert.
    const RingedRow::OwnChange own(this);
    // A returned value is a sentence describing the failure, shown in an alert; nothing returned
    // means the save went through.
    if (const auto failure = MarketDiscover::saveWish(m_store, card->name(), card->reason(), Clock::now()))
        showIssue(*failure);
}

void DiscoverView::toggleComparison(const CandidateCard* card, bool wasInComparison)
{
    // As with saving, only a failure needs handling here; the card's state follows the session's
    // shortlistChanged through applyShortlist.
    if (const auto failure =
            MarketDiscover::toggleComparison(m_session, m_store.data(), card->name(), wasInComparison))
        showIssue(*failure);
}

MarketComparisonSheet* DiscoverView::priceSheet() const
{
    return m_priceSheet;
}

void DiscoverView::openPrices(const QString& name)
{
    if (m_priceSheet)
        return; // one prices sheet at a time
    // Records the domain whose prices are open; the finished handler below resets it when the
    // sheet closes.
    m_priceDomain = CandidatePrices{name};
    m_priceSheet = MarketComparisonSheet::present(m_store, {name}, this);
    connect(m_priceSheet, &QDialog::finished, this, [this] { m_priceDomain.reset(); });
}

void DiscoverView::searchOtherExtensions(const QString& name, const std::optional<QString>& reason)
{
    const std::optional<QString> term = MarketDiscover::otherExtensionsTerm(name, reason);
    // Without a term there is nothing to search, so the mode stays as it is.
    if (!term)
        return;
    // The mode is set first, so applyMode shows the exact section and focuses its field before the
    // term is set and searched.
    m_session.setMode(DiscoveryMode::exact);
    m_session.setTerm(*term);
    search();
}

void DiscoverView::showIssue(const QString& sentence)
{
    // Every failure uses the same title with a single OK button, and only the sentence changes.
    AlertMessage alert;
    alert.title = QStringLiteral("Não foi possível salvar a alteração");
    alert.text = sentence;
    alert.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
    MessageDialog::instance().ask(this, alert);
}

// ---- Frame

void DiscoverView::placeBar()
{
    // isVisibleTo(this) rather than isVisible, so the answer holds while the view itself is
    // hidden, as it is during construction.
    const int barHeight = m_bar->isVisibleTo(this) ? m_bar->sizeHint().height() : 0;
    // E.g. a bar 56 high makes the bottom margin 76, so the last content can scroll up above the
    // bar; a hidden bar restores the plain margin.
    m_column->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin + barHeight);
    if (!barHeight)
        return;
    // Over the scrolling content, clear of the scroll bar so it stays within reach.
    const QRect viewport(m_scroll->viewport()->mapTo(this, QPoint(0, 0)), m_scroll->viewport()->size());
    // QRect::bottom() is top + height - 1, so the +1 puts the bar flush with the viewport's bottom
    // edge; e.g. a viewport at y 0 and 600 high with a bar 56 high gives y 544. Using the
    // viewport's width keeps the bar clear of a vertical scroll bar.
    m_bar->setGeometry(viewport.left(), viewport.bottom() + 1 - barHeight, viewport.width(), barHeight);
    // The scroll area is an earlier sibling, so raise keeps the bar painted above it.
    m_bar->raise();
}

void DiscoverView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar is positioned by hand, so it has to follow every resize of the view.
    placeBar();
}

bool DiscoverView::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport resizes include those caused by the scroll bar appearing or disappearing, which
    // narrow the viewport without resizing the view.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        placeBar();
        fitControls();
    }
    return QWidget::eventFilter(watched, event);
}

// The pickers and "Gerar nomes" in one row while they fit beside each other at their own sizes, else the
// button on a line of its own under the pickers, so that a larger font never holds the page wider than the
// window.
void DiscoverView::fitControls()
{
    // E.g. pickers 300 wide, spacing 14 and a button 120 wide need 434; a viewport 600 wide leaves
    // 600 - 56 - 40 = 504, so the controls stay in a row, while at 450 only 354 remains and the
    // button moves below the pickers.
    const int row = m_pickers->sizeHint().width() + m_controls->spacing() + m_generate->sizeHint().width();
    const int available = m_scroll->viewport()->width() - 2 * sideMargin - 2 * formMargin;
    const auto direction = row <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Returns when the direction already matches, so ordinary resizes do not trigger a relayout.
    if (m_controls->direction() == direction)
        return;
    m_controls->setDirection(direction);
    // In column mode both items align left and keep their own widths; in row mode no alignment is
    // set and the layout places them as usual.
    const Qt::Alignment alignment =
        direction == QBoxLayout::LeftToRight ? Qt::Alignment() : Qt::Alignment(Qt::AlignLeft);
    m_controls->setAlignment(m_pickers, alignment);
    m_controls->setAlignment(m_generate, alignment);
}

void DiscoverView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeBar();
    // Only the first show focuses the term field; after that, focus moves only through the
    // modeChanged handler.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (m_session.mode() == DiscoveryMode::exact)
            m_term->setFocus(Qt::OtherFocusReason);
    }
}

void DiscoverView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    else if (event->type() == QEvent::FontChange)
        fitControls();
}
