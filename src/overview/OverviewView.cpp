#include "overview/OverviewView.h"

#include "brief/BriefReadingPanel.h"
#include "core/LibraryStore.h"
#include "overview/OverviewStyle.h"
#include "overview/RenewalHorizonView.h"
#include "portfolio/DomainDetailsSheet.h"
#include "shell/AppArtwork.h"
#include "shell/TabChain.h"
#include "shell/WorkspaceNavigation.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <optional>

namespace AtlasStyle {

namespace {

// Each picture decoded once, on a worker from the moment the overview asks for it, so that the decoding runs
// beside the page's build rather than in its first paint. Asked and read on the main thread.
QFuture<QImage>& decoding(bool dark)
{
    static std::optional<QFuture<QImage>> pictures[2];
    std::optional<QFuture<QImage>>& picture = pictures[dark ? 1 : 0];
    if (!picture) {
        AppArtwork::initialize();
        const QString path = QStringLiteral(":/artwork/%1.jpg").arg(dark ? u"AtlasDark" : u"AtlasLight");
        picture = QtConcurrent::run([path] { return QFile::exists(path) ? QImage(path) : QImage(); });
    }
    return *picture;
}

const QImage& image(bool dark)
{
    static std::optional<QImage> images[2];
    std::optional<QImage>& image = images[dark ? 1 : 0];
    if (!image)
        image = decoding(dark).result();
    return *image;
}

} // namespace

void prepare(bool dark)
{
    decoding(dark);
}

const QImage& lightImage()
{
    return image(false);
}

const QImage& darkImage()
{
    return image(true);
}

} // namespace AtlasStyle

namespace {

bool darkPalette(const QPalette& palette)
{
    // Qt 6.4 has no colour-scheme setting: the window colour tells.
    return palette.color(QPalette::Window).lightness() < 128;
}

// The band behind the masthead: the backdrop, and the picture stretched to 3h × h at the trailing edge,
// fading in over its leading third.
// A wrapping label narrower than its layout offers: its height is that of its lines at the width it is
// really given, where a layout would measure it at the whole width and cut its last line.
class NarrowLabel : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override
    {
        return QLabel::heightForWidth(std::min(width, maximumWidth()));
    }
};

class ArtworkBand : public QWidget {
public:
    explicit ArtworkBand(QWidget* parent) : QWidget(parent) {}
    int baseHeight = 260;
    double shift = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool dark = darkPalette(palette());
        painter.fillRect(rect(), AppArtwork::backdrop(dark));
        const QImage& picture = dark ? AtlasStyle::darkImage() : AtlasStyle::lightImage();
        if (picture.isNull())
            return;
        const int h = height();
        const QSize box(3 * h, h);
        if (m_faded.size() != box * devicePixelRatioF() || m_fadedDark != dark ||
            m_source != picture.cacheKey()) {
            QImage faded(box * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
            faded.fill(Qt::transparent);
            QPainter p(&faded);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(faded.rect(), picture);
            QLinearGradient mask(0, 0, faded.width(), 0);
            mask.setColorAt(0, Qt::transparent);
            mask.setColorAt(1.0 / 3, Qt::black);
            mask.setColorAt(2.0 / 3, Qt::black);
            mask.setColorAt(1, Qt::black);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(faded.rect(), mask);
            p.end();
            faded.setDevicePixelRatio(devicePixelRatioF());
            m_faded = faded;
            m_fadedDark = dark;
            m_source = picture.cacheKey();
        }
        painter.setClipRect(rect());
        painter.drawImage(QPointF(width() - box.width() + shift, 0), m_faded);
    }

private:
    QImage m_faded;
    bool m_fadedDark = false;
    qint64 m_source = 0;
};

// The solid capsule of the page's primary actions.
class SolidAction : public QPushButton {
public:
    SolidAction(const QString& title, const QString& symbol, QWidget* parent)
        : QPushButton(title, parent), m_symbol(symbol)
    {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int icon = metrics.height();
        return {12 + 3 + icon + 6 + metrics.horizontalAdvance(text()) + 3 + 12,
                8 + std::max(icon, metrics.height()) + 8};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = darkPalette(palette());
        painter.setOpacity(isDown() ? 0.85 : 1.0);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppArtwork::accent(dark));
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const QColor label = AppArtwork::onAccent(dark);
        const QFontMetrics metrics(font());
        const int icon = metrics.height() - 2;
        const int textWidth = metrics.horizontalAdvance(text());
        const int total = icon + 6 + textWidth;
        int x = (width() - total) / 2;
        AppArtwork::symbol(m_symbol, label).paint(&painter, QRect(x, (height() - icon) / 2, icon, icon));
        painter.setPen(label);
        painter.setFont(font());
        painter.drawText(QRect(x + icon + 6, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
        // On whole pixels, inside the fill: a ring across its soft edge would fade into the page.
        if (hasFocus())
            AppArtwork::drawFocusRing(&painter, QRectF(rect()).adjusted(2, 2, -2, -2),
                                      AppArtwork::focusColourOn(AppArtwork::accent(dark), palette()),
                                      r.height() / 2 - 2);
    }

private:
    QString m_symbol;
};

// A flat button, its label set in only by the focus ring's room (or laid out by child widgets that let the
// clicks through, inside that room).
QPushButton* flatButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; padding: %1px; }")
            .arg(AppArtwork::ringRoom));
    return button;
}

QLabel* passive(QLabel* label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Qt tells assistive technologies of every name set, even the same one: only a new name is set.
void setSpokenName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

} // namespace

OverviewView::OverviewView(LibraryStore& store, WorkspaceNavigation& navigation, Callbacks callbacks,
                           QWidget* parent)
    : QWidget(parent), m_store(store), m_navigation(navigation), m_callbacks(std::move(callbacks)),
      m_overview(navigation.reviewDay()),
      m_evaluation(m_overview.evaluate(store.data(), store.isExample(), Clock::now()))
{
    setObjectName(QStringLiteral("page-overview"));
    AtlasStyle::prepare(darkPalette(palette()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("overview-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);

    m_content = new QWidget(m_scroll);
    m_content->setAutoFillBackground(true);
    auto* page = new QVBoxLayout(m_content);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Masthead.
    auto* band = new ArtworkBand(m_content);
    m_band = band;
    m_band->setObjectName(QStringLiteral("overview-band"));
    auto* bandLayout = new QHBoxLayout(m_band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    m_mastheadColumn = new QWidget(m_band);
    m_mastheadText = new QVBoxLayout(m_mastheadColumn);
    m_mastheadText->setContentsMargins(0, 16, 0, 16);
    bandLayout->addWidget(m_mastheadColumn, 0, Qt::AlignVCenter | Qt::AlignLeft);
    bandLayout->addStretch(1);

    m_date = new QLabel(m_mastheadColumn);
    m_date->setObjectName(QStringLiteral("overview-date"));
    m_title = new QLabel(m_mastheadColumn);
    m_title->setObjectName(QStringLiteral("overview-title"));
    m_title->setWordWrap(true);
    m_title->setAccessibleDescription(QStringLiteral("Cabeçalho"));
    m_mastheadText->addWidget(m_date);
    m_mastheadText->addWidget(m_title);

    m_counts = flatButton(m_mastheadColumn);
    m_counts->setObjectName(QStringLiteral("overview-counts"));
    m_counts->setToolTip(QStringLiteral("Abrir meus domínios"));
    auto* countsRow = new QHBoxLayout(m_counts);
    countsRow->setContentsMargins(AppArtwork::ringRoom, AppArtwork::ringRoom, AppArtwork::ringRoom,
                                  AppArtwork::ringRoom);
    countsRow->setSpacing(6);
    m_countsText = passive(new QLabel(m_counts));
    m_countsArrow = passive(new QLabel(m_counts));
    countsRow->addWidget(m_countsText);
    countsRow->addWidget(m_countsArrow);
    countsRow->addStretch(1);
    connect(m_counts, &QPushButton::clicked, this,
            [this] { m_navigation.openInsight(BriefTarget::of(BriefTarget::Kind::domains)); });
    AppArtwork::addInLine(m_mastheadText, m_counts, 0, Qt::AlignLeft);

    m_review = new SolidAction(QString(), QStringLiteral("checklist"), m_mastheadColumn);
    m_review->setObjectName(QStringLiteral("overview-review"));
    connect(m_review, &QPushButton::clicked, this, [this] {
        if (m_callbacks.review)
            m_callbacks.review();
    });
    m_mastheadText->addWidget(m_review, 0, Qt::AlignLeft);

    m_firstSteps = new QWidget(m_mastheadColumn);
    auto* steps = new QVBoxLayout(m_firstSteps);
    steps->setContentsMargins(0, 0, 0, 0);
    m_sentence = new NarrowLabel(m_firstSteps);
    m_sentence->setObjectName(QStringLiteral("overview-first-steps"));
    m_sentence->setWordWrap(true);
    steps->addWidget(m_sentence);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_add = new SolidAction(QStringLiteral("Adicionar domínio"), QStringLiteral("plus"), m_firstSteps);
    m_add->setObjectName(QStringLiteral("overview-add"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_callbacks.add)
            m_callbacks.add();
    });
    m_addBatch = flatButton(m_firstSteps);
    m_addBatch->setText(QStringLiteral("Adicionar em lote"));
    m_addBatch->setObjectName(QStringLiteral("overview-add-batch"));
    connect(m_addBatch, &QPushButton::clicked, this, [this] {
        if (m_callbacks.addBatch)
            m_callbacks.addBatch();
    });
    actions->addWidget(m_add, 0, Qt::AlignVCenter);
    actions->addWidget(m_addBatch, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    steps->addLayout(actions);
    m_mastheadText->addWidget(m_firstSteps);
    page->addWidget(m_band);

    // Content column, at most 1250 wide and centred.
    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(m_content);
    m_column->setMaximumWidth(1250);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(23);
    // The column takes all the width up to its limit; what is left is shared by both sides.
    centre->addStretch(1);
    centre->addWidget(m_column, 10000);
    centre->addStretch(1);
    page->addLayout(centre);
    page->addStretch(1);

    m_panel = new BriefReadingPanel(
        m_evaluation.panel,
        [this] {
            if (m_callbacks.openExample)
                m_callbacks.openExample();
        },
        m_column);
    // The panel and the follow-ups keep the ring's room after their trailing links inside their own edges, in
    // the column's side: those links end where the texts above and below them end.
    AppArtwork::addInLineAtEnd(m_columnLayout, m_panel);
    m_horizon = new RenewalHorizonView(m_column);
    m_columnLayout->addWidget(m_horizon);

    m_followUp = new QWidget(m_column);
    m_followUp->setObjectName(QStringLiteral("overview-follow-up"));
    auto* followUp = new QVBoxLayout(m_followUp);
    followUp->setContentsMargins(0, 0, AppArtwork::ringRoom, 0);
    followUp->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 8);
    m_followUpTitle = new QLabel(QStringLiteral("Para acompanhar"), m_followUp);
    m_followUpTitle->setAccessibleDescription(QStringLiteral("Cabeçalho"));
    m_agenda = flatButton(m_followUp);
    m_agenda->setText(QStringLiteral("Abrir agenda"));
    m_agenda->setObjectName(QStringLiteral("overview-agenda"));
    connect(m_agenda, &QPushButton::clicked, this,
            [this] { m_navigation.openInsight(BriefTarget::of(BriefTarget::Kind::renewals)); });
    header->addWidget(m_followUpTitle, 0, Qt::AlignBottom);
    header->addStretch(1);
    AppArtwork::addInLineAtEnd(header, m_agenda, 0, Qt::AlignBottom);
    followUp->addLayout(header);
    m_followUpRows = new QVBoxLayout;
    m_followUpRows->setSpacing(0);
    followUp->addLayout(m_followUpRows);
    AppArtwork::addInLineAtEnd(m_columnLayout, m_followUp);

    m_scroll->setWidget(m_content);

    connect(&m_store, &LibraryStore::dataChanged, this, &OverviewView::refresh);
    connect(&m_navigation, &WorkspaceNavigation::stateChanged, this, [this] {
        if (m_overview.refreshDay(m_navigation.reviewDay()))
            refresh();
    });

    m_composition = Overview::composition(width());
    applyStyle();
    applySizes();
    refresh();
}

bool OverviewView::isDark() const
{
    return darkPalette(palette());
}

void OverviewView::refresh()
{
    m_evaluation = m_overview.evaluate(m_store.data(), m_store.isExample(), Clock::now());
    const Overview::Evaluation& e = m_evaluation;
    m_date->setText(e.dateLine);
    m_title->setText(e.title);
    setSpokenName(m_title, e.title);

    m_counts->setVisible(e.hasDomains);
    m_review->setVisible(e.hasDomains && !e.reviewTitle.isEmpty());
    m_firstSteps->setVisible(!e.hasDomains);
    if (e.hasDomains) {
        m_countsText->setText(e.providerCount.isEmpty()
                                  ? e.domainCount
                                  : e.domainCount + QStringLiteral(" · ") + e.providerCount);
        // The dot is read as a pause, not as a word.
        setSpokenName(m_counts, e.providerCount.isEmpty()
                                    ? e.domainCount
                                    : e.domainCount + QStringLiteral(", ") + e.providerCount);
        // The label is laid out inside the button: the button takes the label's size.
        m_counts->setFixedSize(m_counts->layout()->sizeHint());
        // A new title asks for a new size by itself; the same one changes nothing.
        m_review->setText(e.reviewTitle);
    } else {
        m_sentence->setText(e.firstSteps);
    }

    m_panel->setInputs(e.panel);
    m_horizon->setInputs(e.horizonDomains, m_overview.today(), e.horizonIsExample);
    rebuildFollowUps();
    // Bars and rows made anew join the end of the Tab chain: the weeks are put back before "Abrir agenda",
    // and the rows under it after it.
    TabChain::precede(m_agenda, m_horizon->weekBars());
    QList<QWidget*> rows;
    for (const FollowUpRow& row : std::as_const(m_rows))
        rows.append(row.button);
    TabChain::follow(m_agenda, rows);
}

void OverviewView::rebuildFollowUps()
{
    const Overview::Evaluation& e = m_evaluation;
    m_followUp->setVisible(!e.followUps.isEmpty());
    m_agenda->setVisible(e.showsAgenda);
    // Most changes of the library leave the first insights as they were, and the others change a text or
    // two: the rows are kept and given the new texts, so that only a changed row is laid out again.
    if (m_rowsShown == e.followUps)
        return;
    removeFollowUpRows(e.followUps.size());
    while (m_rows.size() < e.followUps.size())
        m_rows.append(makeFollowUpRow(m_rows.size()));
    for (qsizetype i = 0; i < e.followUps.size(); ++i)
        fillFollowUpRow(m_rows[i], e.followUps[i]);
    m_rowsShown = e.followUps;
}

void OverviewView::removeFollowUpRows(qsizetype kept)
{
    while (m_rows.size() > kept) {
        const FollowUpRow row = m_rows.takeLast();
        delete row.button;
        delete row.divider;
    }
}

OverviewView::FollowUpRow OverviewView::makeFollowUpRow(qsizetype index)
{
    FollowUpRow row;
    row.button = flatButton(m_followUp);
    row.button->setObjectName(QStringLiteral("overview-insight"));
    auto* layout = new QHBoxLayout(row.button);
    layout->setContentsMargins(0, 11, 0, 11);
    layout->setSpacing(15);
    row.symbol = passive(new QLabel(row.button));
    row.symbol->setFixedSize(30, 34);
    row.symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(row.symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    row.title = passive(new QLabel(row.button));
    row.title->setTextFormat(Qt::PlainText);
    row.title->setWordWrap(true);
    row.title->setFont(AppArtwork::scaledFont(font(), 14, QFont::DemiBold));
    row.detail = passive(new QLabel(row.button));
    row.detail->setTextFormat(Qt::PlainText);
    row.detail->setWordWrap(true);
    row.detail->setFont(AppArtwork::scaledFont(font(), 12));
    AppArtwork::setTone(row.detail, AppArtwork::Tone::secondary);
    texts->addWidget(row.title);
    texts->addWidget(row.detail);
    layout->addLayout(texts, 1);
    layout->addSpacing(12);
    auto* chevron = passive(new QLabel(row.button));
    const int small = QFontMetrics(AppArtwork::scaledFont(font(), 10)).height() - 2;
    chevron->setPixmap(
        AppArtwork::symbol(QStringLiteral("chevron.right"), AppArtwork::secondaryText(palette()))
            .pixmap(QSize(small, small), devicePixelRatioF()));
    layout->addWidget(chevron);
    // The label decides the row's height: the button has no text of its own.
    row.button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The row leads where the insight it shows at the moment of the click leads.
    connect(row.button, &QPushButton::clicked, this, [this, index] {
        if (!m_rowsShown || index >= m_rowsShown->size())
            return;
        const BriefTarget target = m_rowsShown->at(index).target;
        open(target);
    });
    m_followUpRows->addWidget(row.button);
    row.divider = AppArtwork::divider(m_followUp);
    m_followUpRows->addWidget(row.divider);
    return row;
}

void OverviewView::fillFollowUpRow(FollowUpRow& row, const BriefInsight& insight)
{
    if (row.button->property("insight").toString() != insight.id)
        row.button->setProperty("insight", insight.id);
    setSpokenName(row.button, insight.title + QStringLiteral(". ") + insight.detail);
    if (row.symbolName != insight.symbol || row.symbol->pixmap().isNull()) {
        row.symbolName = insight.symbol;
        const int side = QFontMetrics(AppArtwork::scaledFont(font(), 18)).height() - 4;
        row.symbol->setPixmap(AppArtwork::symbol(insight.symbol, AppArtwork::accent(isDark()))
                                  .pixmap(QSize(side, side), devicePixelRatioF()));
    }
    // Equal texts are not set again by the labels.
    row.title->setText(insight.title);
    row.detail->setText(insight.detail);
}

void OverviewView::open(const BriefTarget& target)
{
    const Overview::Opening opening = Overview::open(target, m_store.data());
    if (const auto* page = std::get_if<BriefTarget>(&opening)) {
        m_navigation.openInsight(*page);
        return;
    }
    const auto* domain = std::get_if<OwnedDomain>(&opening);
    if (!domain || m_details)
        return;
    m_details = DomainDetailsSheet::present(m_store, domain->id, this, &m_navigation);
}

void OverviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const Composition composition = Overview::composition(width());
    if (composition != m_composition) {
        m_composition = composition;
        applySizes();
    }
}

void OverviewView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        applyStyle();
        applySizes();
        // The rows take their colours and fonts when made.
        removeFollowUpRows(0);
        m_rowsShown.reset();
        rebuildFollowUps();
    }
}

void OverviewView::applyStyle()
{
    const bool dark = isDark();
    QPalette background = m_content->palette();
    background.setColor(QPalette::Window, OverviewStyle::pageBackground(dark));
    m_content->setPalette(background);
    m_scroll->viewport()->setPalette(background);

    const QColor ink = AppArtwork::ink(dark);
    QColor dateInk = ink;
    dateInk.setAlphaF(0.76f);
    setTextColor(m_date, dateInk);
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_countsText),
                       static_cast<QWidget*>(m_sentence), static_cast<QWidget*>(m_addBatch)})
        setTextColor(w, ink);
    QFont date = AppArtwork::scaledFont(font(), 10, QFont::Bold);
    date.setLetterSpacing(QFont::AbsoluteSpacing, 1.35);
    m_date->setFont(date);
    m_countsText->setFont(font());
    const int arrow = QFontMetrics(AppArtwork::scaledFont(font(), 11, QFont::DemiBold)).height();
    m_countsArrow->setPixmap(AppArtwork::symbol(QStringLiteral("arrow.right"), ink)
                                 .pixmap(QSize(arrow, arrow), devicePixelRatioF()));
    // Sized after the text's font and the arrow, from a layout that forgets its old hint.
    m_counts->layout()->invalidate();
    m_counts->setFixedSize(m_counts->layout()->sizeHint());
    const QFont action = AppArtwork::scaledFont(font(), 12, QFont::DemiBold);
    m_review->setFont(action);
    m_add->setFont(action);
    QFont link = font();
    link.setUnderline(false);
    m_addBatch->setFont(link);

    QFont heading = AppArtwork::scaledFont(font(), 19, QFont::DemiBold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_followUpTitle->setFont(heading);
    m_agenda->setFont(AppArtwork::scaledFont(font(), 12));
    setTextColor(m_agenda, AppArtwork::accent(dark));
}

void OverviewView::applySizes()
{
    const Overview::Sizes s = Overview::sizes(m_composition);
    static_cast<ArtworkBand*>(m_band)->baseHeight = s.bandHeight;
    // The page sits below the toolbar: no top inset, so the picture is never shifted.
    static_cast<ArtworkBand*>(m_band)->shift = 0;
    m_band->setMinimumHeight(s.bandHeight);
    m_mastheadText->setSpacing(s.lineSpacing);
    m_mastheadColumn->setContentsMargins(s.padding, 0, 0, 0);
    m_mastheadColumn->setMaximumWidth(s.padding + s.mastheadWidth);
    QFont title = font();
    title.setFamilies(
        {QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    title.setStyleHint(QFont::Serif);
    title.setWeight(QFont::Normal);
    title.setPointSizeF(font().pointSizeF() * s.titleSize / 13.0);
    title.setLetterSpacing(QFont::AbsoluteSpacing, s.titleTracking);
    m_title->setFont(title);
    m_sentence->setFont(AppArtwork::scaledFont(font(), s.sentenceSize));
    m_sentence->setMaximumWidth(s.sentenceWidth);
    m_columnLayout->setContentsMargins(s.padding, 25, s.padding, 32);
    m_band->update();
}
