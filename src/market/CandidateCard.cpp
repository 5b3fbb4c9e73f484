/*
 * Builds the card widget for one proposed name: a wrapping, selectable name with save and options
 * buttons beside it, an optional reason line, a registration row, a hairline divider and a bottom
 * row holding the price link and the comparison toggle. The public setters store the new state and
 * call private apply functions, which redraw icons, texts, tooltips and accessible names; they
 * skip the work when nothing would change. applyColours runs once at construction and again on
 * every palette change, and it reapplies the save and comparison faces so their tinted icons
 * follow light or dark. The registration row is emptied and rebuilt from
 * MarketDiscover::registrationRow whenever its state changes.
 */
#include "market/CandidateCard.h"

#include "entry/MessageLineWidget.h"
#include "market/MarketActionLink.h"
#include "market/MarketDiscover.h"
#include "market/sources/MarketRegistrationLinksView.h"
#include "shell/AppArtwork.h"
#include "shell/BusyFocus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

// The name: selectable and copyable, wrapping anywhere a long label needs, never cut.
class CandidateNameText : public QTextEdit {
public:
    CandidateNameText(const QString& name, QWidget* parent) : QTextEdit(parent)
    {
        setObjectName(QStringLiteral("candidateName"));
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        // Breaks at spaces where it can and inside a word otherwise, so a long unbroken label
        // still fits the column instead of being cut.
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::ClickFocus);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        // Both backgrounds stay unpainted so the card shows through; setInk also makes the Base
        // colour transparent.
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        viewport()->setCursor(Qt::IBeamCursor);
        document()->setDocumentMargin(0);
        setPlainText(name);
        setAccessibleName(name);
        // m_measure is a second document with the same text, margin and wrap mode, so
        // heightForWidth and sizeHint can lay it out at any width without disturbing the visible
        // document.
        m_measure.setDocumentMargin(0);
        m_measure.setPlainText(name);
        QTextOption option = m_measure.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_measure.setDefaultTextOption(option);
        // With a fixed vertical policy and height-for-width, the layout takes the height from
        // heightForWidth for the width it grants, so a wrapped name grows the header.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setInk(const QColor& ink)
    {
        QPalette p = palette();
        p.setColor(QPalette::Text, ink);
        p.setColor(QPalette::Base, Qt::transparent);
        setPalette(p);
    }

    // One line of the current font, used by the card to centre its buttons on the first line and
    // as the minimum height.
    int firstLineHeight() const { return QFontMetrics(font()).lineSpacing(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The font is copied on every call because the card sets the serif font after
        // construction. The width is clamped to at least 1 because a negative text width turns
        // wrapping off and would report a single line.
        m_measure.setDefaultFont(font());
        m_measure.setTextWidth(std::max(1, width));
        return int(std::ceil(m_measure.size().height()));
    }
    QSize sizeHint() const override
    {
        m_measure.setDefaultFont(font());
        // A width of -1 turns wrapping off, so the size is the name on one line, its widest
        // natural extent.
        m_measure.setTextWidth(-1);
        const QSizeF natural = m_measure.size();
        return {int(std::ceil(natural.width())) + 1, int(std::ceil(natural.height()))};
    }
    QSize minimumSizeHint() const override
    {
        // About four average characters wide and one line high, so the layout may narrow the name
        // a long way and rely on wrapping.
        return {QFontMetrics(font()).averageCharWidth() * 4, firstLineHeight()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTextEdit::resizeEvent(event);
        // The layout gives the height for this width; nothing may scroll inside.
        verticalScrollBar()->setValue(0);
    }
    // Ignoring the wheel lets it pass to the parent, so scrolling over a name scrolls the page
    // instead of this text.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    // Mutable because the const size queries set its font and text width before measuring.
    mutable QTextDocument m_measure;
};

// An auto-raised tool button with an 18-pixel icon; the icon itself is set later by applySaved or
// applyColours.
QToolButton* iconButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Callout text for the card: the base font scaled to 12 in the given weight.
QFont callout(const QFont& base, QFont::Weight weight = QFont::Normal)
{
    return AppArtwork::scaledFont(base, 12, weight);
}

} // namespace

CandidateCard::CandidateCard(const QString& name, const std::optional<QString>& reason, QWidget* parent)
    : ContentCardWidget(parent), m_name(name), m_reason(reason)
{
    setObjectName(QStringLiteral("candidateCard"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    // The name gets stretch 1 so it takes whatever width the two buttons leave, and top alignment
    // so its extra wrapped lines grow downward.
    auto* nameText = new CandidateNameText(name, this);
    nameText->setFont(AppArtwork::serifFont(font(), 22, QFont::Medium));
    m_nameText = nameText;
    header->addWidget(nameText, 1, Qt::AlignTop);

    m_save = iconButton(QStringLiteral("candidateSave"), this);
    connect(m_save, &QToolButton::clicked, this, &CandidateCard::saveRequested);
    m_options = iconButton(QStringLiteral("candidateOptions"), this);
    m_options->setPopupMode(QToolButton::InstantPopup);
    m_options->setAccessibleName(QStringLiteral("Opções de ") + name);
    m_menu = new QMenu(m_options);
    m_menu->setObjectName(QStringLiteral("candidateOptionsMenu"));
    // The extra entry and its separator appear only when otherExtensionsTerm gives a term for this
    // name and reason; the registration links follow in either case.
    if (MarketDiscover::otherExtensionsTerm(name, reason)) {
        QAction* other = m_menu->addAction(QStringLiteral("Buscar outras extensões"));
        other->setObjectName(QStringLiteral("candidateOtherExtensions"));
        connect(other, &QAction::triggered, this, &CandidateCard::otherExtensionsRequested);
        m_menu->addSeparator();
    }
    MarketRegistrationLinks::addTo(m_menu, name, std::nullopt);
    m_options->setMenu(m_menu);
    // The buttons sit centred on the name's first line, as a baseline row would place them.
    const int buttonHeight = m_save->sizeHint().height();
    // Half the difference between the first line and the button, e.g. a 30-pixel line and a
    // 24-pixel button give a top margin of 3; a button taller than the line gives 0 rather than a
    // negative margin.
    const int offset = std::max(0, (nameText->firstLineHeight() - buttonHeight) / 2);
    for (QToolButton* button : {m_save, m_options}) {
        // Each button sits in its own column with that top margin and a stretch below, so it stays
        // level with the first line however many lines the name wraps to.
        auto* holder = new QVBoxLayout;
        holder->setContentsMargins(0, offset, 0, 0);
        holder->addWidget(button);
        holder->addStretch(1);
        header->addLayout(holder);
    }
    column->addLayout(header);

    if (reason) {
        m_reasonLabel = new QLabel(*reason, this);
        m_reasonLabel->setObjectName(QStringLiteral("candidateReason"));
        m_reasonLabel->setTextFormat(Qt::PlainText);
        m_reasonLabel->setWordWrap(true);
        m_reasonLabel->setFont(callout(font()));
        AppArtwork::setTone(m_reasonLabel, AppArtwork::Tone::secondary);
        column->addWidget(m_reasonLabel);
    }
    // The stretch pushes the registration row, divider and actions to the bottom, so cards that
    // share a row height keep those rows aligned.
    column->addStretch(1);

    m_registrationRow = new QWidget(this);
    m_registrationRow->setObjectName(QStringLiteral("candidateRegistration"));
    // This layout's contents are owned by rebuildRegistration, which empties and refills it.
    m_registrationLayout = new QVBoxLayout(m_registrationRow);
    m_registrationLayout->setContentsMargins(0, 0, 0, 0);
    m_registrationLayout->setSpacing(4);
    column->addWidget(m_registrationRow);

    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_price = new MarketActionLink(QString(), QString(), this);
    m_price->setObjectName(QStringLiteral("candidatePrice"));
    m_price->setFont(callout(font(), QFont::Medium));
    m_price->setToolTip(QStringLiteral("Ver as tarifas padrão da extensão por provedor"));
    m_price->setAccessibleName(QStringLiteral("Ver preços de ") + name);
    connect(m_price, &QPushButton::clicked, this, &CandidateCard::pricesRequested);
    actions->addWidget(m_price, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    m_compare = new QPushButton(this);
    m_compare->setObjectName(QStringLiteral("candidateCompare"));
    m_compare->setFont(AppArtwork::scaledFont(font(), 11));
    m_compare->setIconSize(QSize(14, 14));
    m_compare->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The signal carries the state before the press; the card does not flip it itself, so the
    // button changes only when setInComparison is called.
    connect(m_compare, &QPushButton::clicked, this, [this] { emit comparisonToggled(m_inComparison); });
    actions->addWidget(m_compare, 0, Qt::AlignVCenter);
    column->addLayout(actions);

    // The price link starts empty, so this first summary always differs and is applied.
    setPriceSummary(QStringLiteral("Ver cotações"));
    // Builds the row for the still-empty registration state and marks it shown, so a later
    // setRegistration with the same empty state does nothing.
    rebuildRegistration();
    // Also sets the first save and comparison faces through applySaved and applyComparison.
    applyColours();
}

void CandidateCard::setSaved(bool saved)
{
    // Returns early only when the value is unchanged and an icon is already set, so the first call
    // always draws.
    if (saved == m_saved && !m_save->icon().isNull())
        return;
    m_saved = saved;
    applySaved();
}

void CandidateCard::applySaved()
{
    const QString prefix = m_saved ? QStringLiteral("Salvo na lista de interesse")
                                   : QStringLiteral("Salvar na lista de interesse");
    const bool dark = AppArtwork::isDark(palette());
    const QColor tint = m_saved ? AppArtwork::accent(dark) : AppArtwork::secondaryText(palette());
    // Disabled once saved, but still drawn in the accent, so the filled mark reads as "saved".
    QIcon icon =
        AppArtwork::symbol(m_saved ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark"), tint);
    // The enabled pixmap of each size is reused for the disabled mode, so Qt does not grey out the
    // saved mark.
    if (m_saved) {
        for (const QSize& size : icon.availableSizes())
            icon.addPixmap(icon.pixmap(size), QIcon::Disabled);
    }
    m_save->setIcon(icon);
    keepFocusWhileBusy(m_save, m_saved);
    m_save->setAccessibleName(prefix + QStringLiteral(": ") + m_name);
    m_save->setToolTip(prefix);
}

void CandidateCard::setInComparison(bool inComparison)
{
    // The empty-text test lets a first call with the default value still draw the button.
    if (inComparison == m_inComparison && !m_compare->text().isEmpty())
        return;
    m_inComparison = inComparison;
    applyComparison();
}

void CandidateCard::applyComparison()
{
    const QColor tint = m_inComparison ? AppArtwork::accent(AppArtwork::isDark(palette()))
                                       : palette().color(QPalette::ButtonText);
    m_compare->setText(m_inComparison ? QStringLiteral("Na comparação") : QStringLiteral("Comparar"));
    m_compare->setIcon(AppArtwork::symbol(
        m_inComparison ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("plus.circle"), tint));
    m_compare->setAccessibleName((m_inComparison ? QStringLiteral("Remover da comparação: ")
                                                 : QStringLiteral("Adicionar à comparação: ")) +
                                 m_name);
}

void CandidateCard::setPriceSummary(const QString& summary)
{
    // An unchanged summary returns before the update; otherwise updateGeometry is needed because
    // the new text changes the link's size hint.
    if (m_price->text() == summary)
        return;
    m_price->setText(summary);
    m_price->setAccessibleDescription(summary);
    m_price->updateGeometry();
}

void CandidateCard::setRegistration(const std::optional<CandidateRegistration>& state)
{
    // Before the first rebuild, m_registrationShown is false and even an equal state rebuilds;
    // after it, an equal state leaves the widgets in place.
    if (m_registrationShown && state == m_registration)
        return;
    m_registration = state;
    rebuildRegistration();
}

void CandidateCard::rebuildRegistration()
{
    m_registrationShown = true;
    // The row may be replaced from inside a click of its own button.
    while (QLayoutItem* item = m_registrationLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hiding takes it off screen at once, while deleteLater waits for the event loop, so a
            // button whose own click handler triggered this is not destroyed mid-call.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The row gives the kind, texts, symbol and tone to show for this name and state.
    const MarketDiscover::RegistrationRow row = MarketDiscover::registrationRow(m_name, m_registration);
    // Makes the action link; its symbol is passed only for the check kind, and every press emits
    // registrationRequested.
    const auto addAction = [&] {
        auto* button = new MarketActionLink(
            row.actionText, row.kind == MarketDiscover::RegistrationRow::Kind::check ? row.symbol : QString(),
            m_registrationRow);
        button->setObjectName(QStringLiteral("candidateCheck"));
        button->setFont(callout(font()));
        button->setAccessibleName(row.actionAccessibleName);
        connect(button, &QPushButton::clicked, this, &CandidateCard::registrationRequested);
        m_registrationLayout->addWidget(button, 0, Qt::AlignLeft);
        // Made after the row's other controls, it is put back where it shows: after the name's buttons,
        // before the price and "Comparar".
        QWidget::setTabOrder(m_options, button);
    };
    // A check row is the link alone; any other kind shows a message line, and only the failed kind
    // adds the link after it.
    if (row.kind == MarketDiscover::RegistrationRow::Kind::check) {
        addAction();
        return;
    }
    // The available tone maps to its own look and every other tone to secondary.
    auto* line = new MessageLineWidget(row.tone == MarketDiscover::RegistrationRow::Tone::available
                                           ? MessageLineWidget::Tone::available
                                           : MessageLineWidget::Tone::secondary,
                                       m_registrationRow);
    line->setObjectName(QStringLiteral("candidateRegistrationState"));
    line->setMessage(row.text, row.symbol);
    m_registrationLayout->addWidget(line);
    if (row.kind == MarketDiscover::RegistrationRow::Kind::failed)
        addAction();
}

void CandidateCard::changeEvent(QEvent* event)
{
    ContentCardWidget::changeEvent(event);
    // Icons are pixmaps tinted when they are made, so they do not follow a palette change unless
    // redrawn here.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void CandidateCard::applyColours()
{
    // A hairline as faint as the card's own border.
    QPalette line = m_divider->palette();
    QColor hairline = palette().color(QPalette::Text);
    // 12% of the text colour, so the line darkens or lightens with the theme.
    hairline.setAlphaF(0.12f);
    line.setColor(QPalette::Window, hairline);
    m_divider->setPalette(line);
    // m_nameText is declared as a QWidget but is only ever assigned the CandidateNameText made in
    // the constructor, which this cast relies on.
    static_cast<CandidateNameText*>(m_nameText)->setInk(AppArtwork::ink(AppArtwork::isDark(palette())));
    m_options->setIcon(
        AppArtwork::symbol(QStringLiteral("ellipsis.circle"), AppArtwork::secondaryText(palette())));
    // The symbol already says it opens a menu. A widget under a style sheet keeps its palette through a
    // switch between light and dark until the sheet is set again: its hover and pressed faces would stay
    // light.
    m_options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // Redrawn here so the accent and secondary tints of both buttons match the new palette.
    applySaved();
    applyComparison();
}
