/*
 * Builds the review page's detail pane as a scroll area over one column. The column holds a
 * heading (reason symbol, title, name, explanation), a grid of four label and value pairs, a
 * dashboard row and an action area. showItem refills the texts on every call, but it rebuilds the
 * dashboard and buttons only when sameShape reports a different shape. It restyles only when the
 * reason changes and scrolls to the top only when the domain id changes. rebuildActions empties
 * both rows, creates links and buttons whose clicks become the panel's signals, and then lets
 * fitActions choose a row or a column from the viewport width.
 */
#include "overview/ReviewDetailPanel.h"

#include "overview/OverviewStyle.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"
#include "shell/DesktopOpen.h"
#include "shell/InlineLink.h"
#include "shell/ProviderPortalLink.h"
#include "shell/TabChain.h"
#include "shell/WrappingText.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Callout type: the base font run through AppArtwork::scaledFont with 12 and the given weight. The
// reason title, explanation, facts and primary buttons all use it.
QFont callout(const QFont& base, QFont::Weight weight = QFont::Normal)
{
    return AppArtwork::scaledFont(base, 12, weight);
}

// Puts the shortcut in brackets after the text, spelled in the platform's native notation, so the
// same tooltip reads correctly on each system.
QString withShortcut(const QString& text, const QKeySequence& keys)
{
    return QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText));
}

// The page's primary action: callout type, semibold, on a rounded accent plate, a little faded while held.
class PrimaryButton : public QPushButton {
public:
    // Padding on the left and right of the content; sizeHint and paintEvent both use it, so the
    // text lands where the width was reserved.
    static constexpr int horizontal = 11;
    // Padding above and below the text line.
    static constexpr int vertical = 6;
    // Corner radius of the plate; the focus ring uses two less because it sits 2 px inside the
    // plate.
    static constexpr qreal radius = 7;

    PrimaryButton(const QString& text, const QString& symbol, QWidget* parent)
        : QPushButton(text, parent), m_symbol(symbol)
    {
        // isPrimary reads this property, so callers can recognise the button without the class,
        // which is local to this file.
        setProperty("reviewPrimary", true);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        // Fixed, so layouts give exactly sizeHint and the plate stays tight around its label
        // instead of stretching.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The icon is a square one line high less 2 px, plus a 5 px gap, the same sum paintEvent
        // advances by. With a 16 px line this adds 14 + 5 = 19.
        const int icon = m_symbol.isEmpty() ? 0 : metrics.height() - 2 + 5;
        // Worked example: a 120 px label with a symbol and a 16 px line gives 11 + 19 + 120 + 11 =
        // 161 by 6 + 16 + 6 = 28.
        return {horizontal + icon + metrics.horizontalAdvance(text()) + horizontal,
                vertical + metrics.height() + vertical};
    }
    // Layouts may not shrink it below its hint, which would clip the label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppArtwork::isDark(palette());
        // The opacity applies to everything painted after it, so the plate, icon and label fade
        // together while the button is pressed.
        painter.setOpacity(isDown() ? 0.84 : 1.0);
        // The half-pixel inset keeps the antialiased edge of the plate inside the widget.
        const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppArtwork::accent(dark));
        painter.drawPath(ContentCardWidget::continuousRect(plate, radius));
        const QColor label = AppArtwork::onAccent(dark);
        const QFontMetrics metrics(font());
        int x = horizontal;
        if (!m_symbol.isEmpty()) {
            // The same side as in sizeHint, centred vertically.
            const int side = metrics.height() - 2;
            AppArtwork::symbol(m_symbol, label).paint(&painter, QRect(x, (height() - side) / 2, side, side));
            x += side + 5;
        }
        painter.setPen(label);
        painter.setFont(font());
        // The label takes the rest of the width from x and is centred vertically, matching the
        // vertical padding in sizeHint.
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        // On whole pixels, inside the fill: a ring across its soft edge would fade into the page.
        if (hasFocus())
            AppArtwork::drawFocusRing(&painter, QRectF(rect()).adjusted(2, 2, -2, -2),
                                      AppArtwork::focusColourOn(AppArtwork::accent(dark), palette()),
                                      radius - 2);
    }

private:
    // Name of the symbol drawn before the label; an empty name means no icon and no gap.
    QString m_symbol;
};

// Builds a value cell in plain text, so a value that looks like markup shows literally. The value
// can be selected with the mouse for copying, and it wraps.
QLabel* selectable(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    // A long value wraps within the pane instead of widening it.
    label->setMinimumWidth(1);
    return label;
}

// Empties a layout and every layout nested inside it. Widgets are taken out of the layout one item
// at a time until takeAt returns nothing.
void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of sight and out of the tree at once; deleted once the event that led here is over.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout())
            clear(inner);
        // For a nested layout the item is the layout itself, so this frees it once it has been
        // emptied; spacers and stretches are freed the same way.
        delete item;
    }
}

// Whether two details need the same dashboard line and buttons.
bool sameShape(const ReviewItem& a, const ReviewDetails& da, const ReviewItem& b, const ReviewDetails& db)
{
    // Reason feeds the button titles, and provider feeds the link's tooltip and the configure
    // link's captured value. A change in either one forces a rebuild even when the detail flags
    // match.
    return a.id() == b.id() && a.reason == b.reason && a.domain.provider == b.domain.provider &&
           da.dashboardLine == db.dashboardLine && da.primaryLink == db.primaryLink &&
           da.actions == db.actions && da.firstActionPrimary == db.firstActionPrimary;
}

} // namespace

// Builds the fixed parts once. The dashboard row and the action area stay empty until
// rebuildActions fills them for the first item.
ReviewDetailPanel::ReviewDetailPanel(LibraryStore& store, QWidget* parent)
    : QScrollArea(parent), m_store(store), m_content(new QWidget(this))
{
    setObjectName(QStringLiteral("review-details"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    // The content follows the viewport's width, so long labels wrap instead of scrolling sideways,
    // and the horizontal bar stays off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(16);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(7);
    auto* reason = new QHBoxLayout;
    reason->setSpacing(5);
    m_reasonSymbol = new QLabel(m_content);
    m_reasonSymbol->setObjectName(QStringLiteral("review-reason-symbol"));
    m_reasonTitle = new QLabel(m_content);
    m_reasonTitle->setObjectName(QStringLiteral("review-reason"));
    m_reasonTitle->setTextFormat(Qt::PlainText);
    reason->addWidget(m_reasonSymbol);
    reason->addWidget(m_reasonTitle);
    reason->addStretch(1);
    heading->addLayout(reason);
    // The name is kept through a QTextEdit pointer. showItem casts it back to WrappingText, which
    // holds because this is the only object assigned to it.
    auto* name = new WrappingText(m_content);
    m_name = name;
    m_name->setObjectName(QStringLiteral("review-name"));
    m_name->setAccessibleDescription(QStringLiteral("Cabeçalho"));
    heading->addWidget(m_name);
    m_explanation = new QLabel(m_content);
    m_explanation->setObjectName(QStringLiteral("review-explanation"));
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setWordWrap(true);
    m_explanation->setMinimumWidth(1);
    AppArtwork::setTone(m_explanation, AppArtwork::Tone::secondary);
    heading->addWidget(m_explanation);
    m_column->addLayout(heading);
    m_column->addWidget(AppArtwork::divider(m_content));

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(17);
    m_grid->setVerticalSpacing(10);
    // The labels and object names pair by row, in the same order as the values list in showItem:
    // provider, expiry, annual cost, renewal.
    const QStringList labels = {QStringLiteral("Provedor"), QStringLiteral("Vencimento"),
                                QStringLiteral("Custo anual"), QStringLiteral("Renovação")};
    const QStringList names = {QStringLiteral("review-provider"), QStringLiteral("review-expiry"),
                               QStringLiteral("review-cost"), QStringLiteral("review-renewal")};
    for (qsizetype row = 0; row < labels.size(); ++row) {
        auto* label = new QLabel(labels.at(row), m_content);
        label->setTextFormat(Qt::PlainText);
        AppArtwork::setTone(label, AppArtwork::Tone::secondary);
        QLabel* value = selectable(m_content);
        value->setObjectName(names.at(row));
        // The buddy ties each label to its value for accessibility and mnemonics.
        label->setBuddy(value);
        m_grid->addWidget(label, int(row), 0, Qt::AlignLeft | Qt::AlignTop);
        m_grid->addWidget(value, int(row), 1, Qt::AlignTop);
        // m_fieldLabels and m_values share their indexes, which both showItem and applyStyle rely
        // on.
        m_fieldLabels.append(label);
        m_values.append(value);
    }
    m_grid->setColumnStretch(1, 1);
    m_column->addLayout(m_grid);

    // Holds the dashboard line. rebuildActions hides it when the details ask for none, so an empty
    // row takes no spacing.
    m_dashboard = new QWidget(m_content);
    m_dashboard->setObjectName(QStringLiteral("review-dashboard"));
    m_dashboardRow = new QHBoxLayout(m_dashboard);
    m_dashboardRow->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_dashboard);
    m_column->addWidget(AppArtwork::divider(m_content));

    m_actions = new QWidget(m_content);
    m_actions->setObjectName(QStringLiteral("review-actions"));
    m_actionsColumn = new QVBoxLayout(m_actions);
    m_actionsColumn->setContentsMargins(0, 0, 0, 0);
    m_actionsColumn->setSpacing(16);
    m_column->addWidget(m_actions);
    // The trailing stretch keeps the content packed at the top when the pane is taller than the
    // content.
    m_column->addStretch(1);

    setWidget(m_content);
    // The page's background shows through (setting the widget turned its filling on).
    m_content->setAutoFillBackground(false);
    // With no item yet, applyStyle draws the symbol for the missingDate reason.
    applyStyle();
}

// Returns false for null and for any button that is not a PrimaryButton.
bool ReviewDetailPanel::isPrimary(const QPushButton* button)
{
    return button && button->property("reviewPrimary").toBool();
}

void ReviewDetailPanel::showItem(const ReviewItem& item, const ReviewDetails& details)
{
    // All three flags compare against the previous item before it is overwritten. On the first
    // call all three are true.
    const bool reshape = !m_item || !sameShape(*m_item, *m_details, item, details);
    const bool reasonChanged = !m_item || m_item->reason != item.reason;
    const bool moved = !m_item || m_item->id() != item.id();
    m_item = item;
    m_details = details;

    m_reasonTitle->setText(ReviewReasonText::title(item.reason));
    // Only the reason decides the symbol and its tint, so a restyle is needed only when the reason
    // changes.
    if (reasonChanged)
        applyStyle();
    if (m_name->toPlainText() != item.domain.name)
        static_cast<WrappingText*>(m_name)->setShownText(item.domain.name);
    m_name->setAccessibleName(item.domain.name);
    m_explanation->setText(ReviewReasonText::explanation(item.reason));
    const QStringList values = {details.provider, details.expiry, details.annualCost, details.renewal};
    for (qsizetype row = 0; row < values.size(); ++row) {
        m_values.at(row)->setText(values.at(row));
        // Screen readers hear the label and the value together, for example "Provedor: " followed
        // by the provider.
        m_values.at(row)->setAccessibleName(m_fieldLabels.at(row)->text() + QStringLiteral(": ") +
                                            values.at(row));
    }
    // rebuildActions reads m_item and m_details, so it must run after both are assigned above.
    if (reshape)
        rebuildActions();
    // Refreshing the same domain keeps the scroll position; moving to another domain starts at the
    // top.
    if (moved)
        verticalScrollBar()->setValue(0);
}

void ReviewDetailPanel::rebuildActions()
{
    // Precondition: an item has been shown; both callers make sure m_item is set first.
    const ReviewItem& item = *m_item;
    const ReviewDetails& details = *m_details;
    // A copy, so the configure lambda keeps its provider after m_item is replaced by a later item.
    const QString provider = item.domain.provider;
    // The next item's buttons take the focus the last one's had, as the person works down the queue.
    const TabChain::FocusPlace focus(m_content);

    clear(m_dashboardRow);
    switch (details.dashboardLine) {
    case ReviewDetails::DashboardLine::none:
        break;
    case ReviewDetails::DashboardLine::configure: {
        auto* configure = new InlineLink(QStringLiteral("Configurar painel"), m_dashboard);
        configure->setObjectName(QStringLiteral("review-configure"));
        configure->setIcon(AppArtwork::symbol(QStringLiteral("link"), AppArtwork::linkText(palette())));
        connect(configure, &QPushButton::clicked, this,
                [this, provider] { emit configureRequested(provider); });
        m_dashboardRow->addWidget(configure);
        break;
    }
    case ReviewDetails::DashboardLine::link: {
        m_dashboardRow->addWidget(new ProviderPortalLink(m_store, provider, m_dashboard));
        break;
    }
    }
    m_dashboardRow->addStretch(1);
    // The dashboard is hidden when the details ask for no dashboard line.
    m_dashboard->setVisible(details.dashboardLine != ReviewDetails::DashboardLine::none);

    clear(m_actionsColumn);
    // The old buttons are only scheduled for deletion, so the lists are cleared now rather than
    // left pointing at them.
    m_buttons.clear();
    m_primaryLink = nullptr;
    if (details.primaryLink) {
        auto* link = new PrimaryButton(QStringLiteral("Conferir no provedor"),
                                       QStringLiteral("arrow.up.right.square"), m_actions);
        link->setObjectName(QStringLiteral("review-provider-link"));
        link->setToolTip(QStringLiteral("Abrir o painel de ") + provider);
        link->setFont(callout(font(), QFont::DemiBold));
        connect(link, &QPushButton::clicked, this,
                [link, url = details.primaryLink->url()] { DesktopOpen::webAddress(url, link); });
        m_actionsColumn->addWidget(link, 0, Qt::AlignLeft);
        m_primaryLink = link;
    }
    auto* buttons = new QWidget(m_actions);
    // A fresh row each time; the previous one goes away with its holder widget, which clear
    // scheduled for deletion.
    m_buttonRow = new QBoxLayout(QBoxLayout::LeftToRight, buttons);
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(8);
    for (qsizetype i = 0; i < details.actions.size(); ++i) {
        const ReviewAction action = details.actions.at(i);
        const QString title = ReviewDetails::title(action, item.reason);
        // Only the first action can be primary, and only when the details ask for it.
        const bool primary = i == 0 && details.firstActionPrimary;
        QPushButton* button = nullptr;
        if (primary) {
            button = new PrimaryButton(title, QString(), buttons);
            button->setFont(callout(font(), QFont::DemiBold));
        } else {
            button = new QPushButton(title, buttons);
            // Plain buttons are fixed too, so the widths fitActions adds up are the widths the
            // buttons get.
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        // Every action other than edit gets the payment name, tooltip and shortcut.
        if (action == ReviewAction::edit) {
            button->setObjectName(QStringLiteral("review-edit"));
            button->setToolTip(withShortcut(QStringLiteral("Editar o cadastro do domínio"),
                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)));
        } else {
            button->setObjectName(QStringLiteral("review-payment"));
            button->setToolTip(withShortcut(QStringLiteral("Registrar pagamento e novo vencimento"),
                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)));
        }
        connect(button, &QPushButton::clicked, this, [this, action] { emit actionRequested(action); });
        m_buttonRow->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_buttons.append(button);
    }
    m_buttonRow->addStretch(1);
    m_actionsColumn->addWidget(buttons);
    // The decision needs m_buttons complete, so it runs after the loop.
    fitActions();
    focus.restore(m_content);
}

void ReviewDetailPanel::fitActions()
{
    if (!m_buttonRow || m_buttons.isEmpty())
        return;
    // A row when every button fits beside the others at its own size, else a column.
    int row = 8 * int(m_buttons.size() - 1);
    for (const QPushButton* button : std::as_const(m_buttons))
        row += button->sizeHint().width();
    const int available = viewport()->width() - 2 * margin;
    const auto direction = row <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction is set only when it differs, which avoids a needless relayout on every resize.
    if (m_buttonRow->direction() != direction)
        m_buttonRow->setDirection(direction);
    // In a row the buttons also centre vertically; in a column they only align left, each keeping
    // its own width.
    for (QPushButton* button : std::as_const(m_buttons))
        m_buttonRow->setAlignment(
            button, direction == QBoxLayout::LeftToRight ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft);
}

void ReviewDetailPanel::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Resizing changes the viewport width, so the choice between row and column is made again.
    fitActions();
}

void ReviewDetailPanel::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    // Fonts, colours and icons are derived from the palette and font. The buttons got theirs when
    // they were built, so a change rebuilds them too.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        applyStyle();
        // The guard is needed because rebuildActions dereferences the item.
        if (m_item)
            rebuildActions();
    }
}

void ReviewDetailPanel::applyStyle()
{
    const bool dark = AppArtwork::isDark(palette());
    m_reasonTitle->setFont(callout(font(), QFont::DemiBold));
    QFont name = font();
    // The name is the base size scaled by 24/13: a 13 pt base gives 24 pt, and a 10 pt base about
    // 18.5 pt.
    name.setPointSizeF(font().pointSizeF() * 24.0 / 13.0);
    name.setWeight(QFont::DemiBold);
    name.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
    m_name->setFont(name);
    QPalette namePalette = m_name->palette();
    // A transparent base lets the text edit blend into the page, and its text takes the window
    // text colour.
    namePalette.setColor(QPalette::Base, Qt::transparent);
    namePalette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_name->setPalette(namePalette);
    m_explanation->setFont(callout(font()));
    for (QLabel* label : std::as_const(m_fieldLabels))
        label->setFont(callout(font()));
    for (QLabel* value : std::as_const(m_values))
        value->setFont(callout(font()));

    const ReviewReason reason = m_item ? m_item->reason : ReviewReason::missingDate;
    const QColor tint =
        reason == ReviewReason::pastDate ? OverviewStyle::caution(dark) : AppArtwork::accent(dark);
    // The symbol is one line of the title font high, so the title font must be set first, as it is
    // above.
    const int side = QFontMetrics(m_reasonTitle->font()).height();
    // The pixmap is rendered at the device pixel ratio so the symbol stays sharp on high-density
    // screens.
    m_reasonSymbol->setPixmap(AppArtwork::symbol(ReviewReasonText::symbol(reason), tint)
                                  .pixmap(QSize(side, side), devicePixelRatioF()));
}
