#pragma once

#include "WidgetLookup.h"
#include "core/LibraryData.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QWidget>

// Whether texts get the room they need, as a desktop with a larger font shows them.
namespace TextFit {

// The application font at `points` while it lives; the font from before comes back at the end.
class DesktopFont {
public:
    explicit DesktopFont(int points) : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(m_before); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont m_before;
};

namespace detail {

inline QString name(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    const QString type = QString::fromLatin1(widget->metaObject()->className());
    return widget->objectName().isEmpty() ? type : QStringLiteral("%1 %2").arg(type, widget->objectName());
}

// A push button drawn by the style sets its symbol and text inside the style's contents box; a button
// that draws itself (a link) is sized to them.
inline int buttonRoom(const QAbstractButton* button, int& needed)
{
    const auto* push = qobject_cast<const QPushButton*>(button);
    if (!push || push->isFlat()) {
        needed = button->minimumSizeHint().width();
        return button->width();
    }
    const QStyleOptionButton option = buttonOption(push);
    needed = push->fontMetrics().horizontalAdvance(QString(push->text()).remove(QLatin1Char('&')));
    if (!push->icon().isNull())
        needed += push->iconSize().width() + 4;
    return push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
}

// Where `widget` leaves the area of an ancestor that clips it: the window, a plain parent, or a scroll
// area's viewport that cannot scroll sideways. A viewport with a working horizontal scroll bar lets the
// rest be reached.
inline QString outside(const QWidget* widget)
{
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const int left = widget->mapTo(ancestor, QPoint(0, 0)).x();
        const auto* scroll = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
        const bool scrolls = scroll && scroll->viewport() == ancestor &&
                             scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                             scroll->horizontalScrollBar()->maximum() > 0;
        if (scrolls)
            return {};
        if (left < 0 || left + widget->width() > ancestor->width())
            return QStringLiteral("%1..%2 outside %3 of 0..%4")
                .arg(left)
                .arg(left + widget->width())
                .arg(QString::fromLatin1(ancestor->metaObject()->className()))
                .arg(ancestor->width());
        if (ancestor->isWindow())
            break;
    }
    return {};
}

inline bool isField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

} // namespace detail

// The texts and controls shown inside `root` that do not get their room: a one-line label narrower than its
// text, a wrapping label narrower than its longest word or lower than its lines, a button narrower than its
// text and symbol, and a label, button or field that runs out of its window or of an ancestor that clips it
// with no way to scroll there. Empty when every text and control shows whole.
inline QStringList cutTexts(const QWidget* root)
{
    QStringList cut;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible())
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (label) {
            if (label->text().isEmpty())
                continue;
            if (label->width() < label->minimumSizeHint().width())
                cut << QStringLiteral("%1 (%2 < %3 wide)")
                           .arg(label->text())
                           .arg(label->width())
                           .arg(label->minimumSizeHint().width());
            else if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                cut << QStringLiteral("%1 (%2 < %3 high)")
                           .arg(label->text())
                           .arg(label->height())
                           .arg(label->heightForWidth(label->width()));
        } else if (button) {
            if (button->text().isEmpty())
                continue;
            int needed = 0;
            const int room = detail::buttonRoom(button, needed);
            if (room < needed)
                cut << QStringLiteral("%1 (%2 < %3 wide)").arg(button->text()).arg(room).arg(needed);
            else if (button->hasHeightForWidth() &&
                     button->height() < button->heightForWidth(button->width()))
                cut << QStringLiteral("%1 (%2 < %3 high)")
                           .arg(button->text())
                           .arg(button->height())
                           .arg(button->heightForWidth(button->width()));
        } else if (!detail::isField(widget)) {
            continue;
        }
        if (const QString out = detail::outside(widget); !out.isEmpty())
            cut << QStringLiteral("%1 (%2)").arg(detail::name(widget), out);
    }
    return cut;
}

// Where a one-line field longer than its text's room does not show the start of its text once painted (a line
// edit works out how far it scrolls when it paints): the character at its left edge and its cursor. Empty
// when the text begins there.
inline QString hiddenStart(QLineEdit* field)
{
    if (field->fontMetrics().horizontalAdvance(field->text()) < field->width())
        return QStringLiteral("%1 has room for its whole text").arg(field->objectName());
    field->repaint();
    const int first = field->cursorPositionAt(QPoint(0, field->height() / 2));
    if (first == 0)
        return {};
    return QStringLiteral("%1 shows from character %2 of %3, cursor at %4")
        .arg(field->objectName())
        .arg(first)
        .arg(field->text().size())
        .arg(field->cursorPosition());
}

// A provider and a domain with long names, as a user's own registrar and a long label show them.
inline const QString longProvider =
    QStringLiteral("Provedor Regional de Hospedagem e Serviços Digitais Ltda.");
inline const QString longDomain =
    QStringLiteral("provedor-regional-de-hospedagem-e-servicos-digitais-exemplo.com.br");

// `data` with its first domain under the long names, at five digits a year, the provider with a dashboard
// address, a price of that provider for the domain's extension and a wish of that name.
inline LibraryData withLongNames(LibraryData data)
{
    OwnedDomain& domain = data.domains.first();
    domain.name = longDomain;
    domain.provider = longProvider;
    domain.annualCost = Decimal(12345);
    domain.currency = QStringLiteral("BRL");
    ProviderAccess access;
    access.provider = longProvider;
    access.accountLabel = QStringLiteral("conta-principal-da-empresa@provedor-regional.com.br");
    access.portalURL = ProviderAccess::parseURL(QStringLiteral("https://painel.provedor-regional.com.br/"));
    data.providerAccess = QList<ProviderAccess>{access};
    PriceQuote quote;
    quote.provider = longProvider;
    quote.tld = QStringLiteral("com.br");
    quote.currency = QStringLiteral("BRL");
    quote.registration = Decimal(12345);
    quote.renewal = Decimal(12345);
    data.quotes.append(quote);
    WishItem wish;
    wish.name = longDomain;
    data.wishes.append(wish);
    return data;
}

} // namespace TextFit
