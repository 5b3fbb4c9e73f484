/*
 * Builds the widget side of the catalog refresh bar around a MarketPriceRefresh controller that it
 * creates and parents to itself. The bar holds a status label, an optional scope label, the
 * refresh button with a hidden spinner row inside it, and a feedback label. Every changed() signal
 * from the controller, and every palette change, calls render. render reads the controller's
 * status line, scope, feedback, running state and help tag, and rewrites all the labels and the
 * button. Show and hide events that Qt did not send spontaneously drive the controller's appear
 * and disappear, and the button's click calls refresh directly.
 */
#include "market/MarketPriceRefreshView.h"

#include "entry/BusyIndicatorWidget.h"
#include "market/MarketPriceRefresh.h"
#include "shell/AppArtwork.h"
#include "shell/BusyFocus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The controller is created with this widget as its QObject parent, so Qt deletes it with the view
// and m_controller stays valid for the widget's whole life.
MarketPriceRefreshView::MarketPriceRefreshView(LibraryStore& store, const QSet<QString>& tlds,
                                               bool refreshOnEntry, const QSet<QString>& additionalTLDs,
                                               const std::optional<QString>& scopeDescription,
                                               QWidget* parent)
    : QWidget(parent), m_controller(new MarketPriceRefresh(store, tlds, refreshOnEntry, additionalTLDs,
                                                           scopeDescription, this))
{
    setObjectName(QStringLiteral("priceRefresh"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* statusColumn = new QVBoxLayout;
    statusColumn->setSpacing(3);
    // One scaled font serves both the status and the feedback labels so they read at the same
    // size; the scope line uses the smaller scaled size.
    const QFont callout = AppArtwork::scaledFont(font(), 12);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("refreshStatus"));
    m_status->setTextFormat(Qt::PlainText);
    // Wraps rather than widening the page past its margins in a narrow window or a large font.
    m_status->setWordWrap(true);
    m_status->setFont(callout);
    statusColumn->addWidget(m_status);
    m_scope = new QLabel(this);
    m_scope->setObjectName(QStringLiteral("refreshScope"));
    m_scope->setTextFormat(Qt::PlainText);
    m_scope->setWordWrap(true);
    m_scope->setFont(AppArtwork::scaledFont(font(), 10));
    AppArtwork::setTone(m_scope, AppArtwork::Tone::secondary);
    statusColumn->addWidget(m_scope);
    row->addLayout(statusColumn, 1);
    row->addSpacing(4);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("refreshButton"));
    m_button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The click reaches the controller directly; the view learns the result only through changed()
    // and render.
    connect(m_button, &QPushButton::clicked, m_controller, &MarketPriceRefresh::refresh);
    // While a refresh runs the button holds a small spinner beside "Atualizando…".
    auto* inside = new QHBoxLayout(m_button);
    inside->setContentsMargins(10, 0, 10, 0);
    // m_busy is a child of the button and sits in the button's own layout, so it draws on the
    // button face; it ignores the mouse so that clicks still reach the button.
    m_busy = new QWidget(m_button);
    m_busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* busyRow = new QHBoxLayout(m_busy);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(5);
    busyRow->addWidget(new BusyIndicatorWidget(QString(), m_busy));
    auto* busyText = new QLabel(QStringLiteral("Atualizando…"), m_busy);
    busyText->setTextFormat(Qt::PlainText);
    busyRow->addWidget(busyText);
    inside->addWidget(m_busy, 0, Qt::AlignCenter);
    // Stays hidden until render sees a running refresh.
    m_busy->hide();
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    column->addLayout(row);

    m_feedback = new QLabel(this);
    m_feedback->setObjectName(QStringLiteral("refreshFeedback"));
    m_feedback->setTextFormat(Qt::PlainText);
    m_feedback->setWordWrap(true);
    m_feedback->setFont(callout);
    AppArtwork::setTone(m_feedback, AppArtwork::Tone::secondary);
    column->addWidget(m_feedback);

    connect(m_controller, &MarketPriceRefresh::changed, this, &MarketPriceRefreshView::render);
    // Runs once now so that the labels show the controller's initial state before any changed()
    // arrives.
    render();
}

void MarketPriceRefreshView::setTlds(const QSet<QString>& tlds)
{
    m_controller->setTlds(tlds);
}

void MarketPriceRefreshView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is no new appearance.
    if (!event->spontaneous())
        m_controller->appear();
}

void MarketPriceRefreshView::hideEvent(QHideEvent* event)
{
    // disappear runs before the base handler; a spontaneous hide, such as minimising, leaves a
    // running refresh alone.
    if (!event->spontaneous())
        m_controller->disappear();
    QWidget::hideEvent(event);
}

void MarketPriceRefreshView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // render tints the refresh icon with the palette's ButtonText colour, so a palette change must
    // render again to retint it.
    if (event->type() == QEvent::PaletteChange)
        render();
}

void MarketPriceRefreshView::render()
{
    const MarketPriceRefresh& c = *m_controller;
    m_status->setText(c.statusLine());
    m_scope->setText(c.scopeDescription().value_or(QString()));
    // Visibility follows has_value, so a description that is an empty string still shows an empty
    // line.
    m_scope->setVisible(c.scopeDescription().has_value());
    m_feedback->setText(c.feedback().value_or(QString()));
    m_feedback->setVisible(c.feedback().has_value());

    const bool running = c.isRefreshing();
    if (running) {
        // While running, the text and icon go so that only the spinner row shows, and the
        // accessible name keeps the state readable. The minimum width is the spinner row's hint
        // plus 20, matching the 10-pixel side margins of the inner layout.
        m_button->setText(QString());
        m_button->setIcon(QIcon());
        m_button->setAccessibleName(QStringLiteral("Atualizando…"));
        m_busy->show();
        m_button->setMinimumWidth(m_busy->sizeHint().width() + 20);
    } else {
        m_busy->hide();
        // Reset to zero so the button shrinks back to its text and icon.
        m_button->setMinimumWidth(0);
        m_button->setText(QStringLiteral("Atualizar preços"));
        m_button->setIcon(
            AppArtwork::symbol(QStringLiteral("arrow.clockwise"), palette().color(QPalette::ButtonText)));
        m_button->setAccessibleName(QString());
    }
    // setText drops the shortcut a button had; it is the bar's in every state.
    m_button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The flag is true whenever a refresh runs or the bar has no extensions.
    keepFocusWhileBusy(m_button, !c.canRefresh());
    // With no extensions the help tag is empty, so the button shows no tooltip.
    m_button->setToolTip(c.helpTag());
}
