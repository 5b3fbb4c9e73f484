/*
 * Builds a settings window with two group boxes. The reminders box has a switch and a lead-time
 * picker that write straight to LocalReminders. The storage box says where the library lives and,
 * when the store has a file, offers to show that file in the file manager. No widget keeps its own
 * state: refresh reads the reminders and the store again on each of their change signals and on
 * each show. fitSize grows the window's fixed size from baseSize whenever the layout needs more
 * room.
 */
#include "shell/SettingsWindow.h"

#include "core/LibraryStore.h"
#include "shell/AppArtwork.h"
#include "shell/BusyFocus.h"
#include "shell/DesktopOpen.h"
#include "shell/LocalReminders.h"
#include "shell/SheetDialog.h"
#include "shell/TabChain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The lead times the picker offers, in days. Each is stored as its item's data, so findData in
// refresh matches a stored lead time only when it equals one of these four.
constexpr qint64 leadOptions[] = {1, 7, 15, 30};

// A wrapped note in the secondary tone at 92% of the label font's size, carrying the object name
// it is given.
QLabel* noteLabel(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    AppArtwork::setTone(label, AppArtwork::Tone::secondary);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    label->setFont(font);
    return label;
}

// A row of the form: its label on the left, its value or control on the right.
QHBoxLayout* row(const QString& label, QWidget* field)
{
    auto* layout = new QHBoxLayout;
    auto* name = new QLabel(label);
    name->setBuddy(field);
    layout->addWidget(name);
    layout->addStretch();
    layout->addWidget(field);
    return layout;
}

} // namespace

QString SettingsWindow::leadLabel(qint64 days)
{
    // Only exactly 1 takes the singular: 1 gives "1 dia", 30 gives "30 dias".
    return days == 1 ? QStringLiteral("1 dia") : QStringLiteral("%1 dias").arg(days);
}

SettingsWindow::SettingsWindow(LibraryStore& store, LocalReminders& reminders, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(store), m_reminders(reminders)
{
    setWindowTitle(QStringLiteral("Ajustes do Kestrivane"));
    setFixedSize(baseSize);

    auto* remindersBox = new QGroupBox(QStringLiteral("Lembretes de renovação"));
    auto* remindersLayout = new QVBoxLayout(remindersBox);
    m_switch = new QCheckBox(QStringLiteral("Notificações neste computador"));
    m_switch->setObjectName(QStringLiteral("remindersSwitch"));
    remindersLayout->addWidget(m_switch);
    m_lead = new QComboBox;
    m_lead->setObjectName(QStringLiteral("leadDaysPicker"));
    for (qint64 days : leadOptions)
        m_lead->addItem(leadLabel(days), days);
    remindersLayout->addLayout(row(QStringLiteral("Antecedência"), m_lead));
    remindersLayout->addWidget(
        noteLabel(QStringLiteral("Lembretes às 9h para os próximos 60 vencimentos. Se a "
                                 "antecedência já passou, o aviso ocorre no dia do "
                                 "vencimento."),
                  QStringLiteral("remindersNote")));
    // The status note starts empty; refresh fills it and hides it while the reminders report no
    // status.
    m_status = noteLabel(QString(), QStringLiteral("remindersStatus"));
    remindersLayout->addWidget(m_status);

    auto* storageBox = new QGroupBox(QStringLiteral("Armazenamento"));
    auto* storageLayout = new QVBoxLayout(storageBox);
    auto* where = new QLabel(QStringLiteral("Local, neste computador"));
    where->setObjectName(QStringLiteral("libraryPlace"));
    AppArtwork::setTone(where, AppArtwork::Tone::secondary);
    storageLayout->addLayout(row(QStringLiteral("Biblioteca"), where));
    // The button is made only when the store has a file at construction; otherwise m_showLibrary
    // stays null, and refresh checks for that.
    if (m_store.fileURL()) {
        m_showLibrary = new QPushButton(QStringLiteral("Mostrar biblioteca no gerenciador de arquivos"));
        m_showLibrary->setObjectName(QStringLiteral("showLibraryButton"));
        storageLayout->addWidget(m_showLibrary, 0, Qt::AlignLeft);
        connect(m_showLibrary, &QPushButton::clicked, this, [this] {
            // The file URL is read again at click time. The bus is the one given to
            // setFileManagerBus, else the session bus.
            if (m_store.fileURL())
                DesktopOpen::libraryFile(*m_store.fileURL(), this,
                                         m_fileManagerBus.value_or(QDBusConnection::sessionBus()));
        });
    }
    storageLayout->addWidget(
        noteLabel(QStringLiteral("Use o menu Arquivo para exportar ou restaurar uma cópia com "
                                 "domínios, pagamentos, interesses e histórico de preços."),
                  QStringLiteral("storageNote")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(remindersBox);
    layout->addWidget(storageBox);
    layout->addStretch();

    // The switch shows only what the reminders publish: a refused switch-on leaves it off.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool wanted) {
        // The switch goes straight back to the published state, so a click changes nothing on
        // screen until the reminders announce it through changed, which calls refresh. A click
        // made while a request is under way is dropped.
        m_switch->setChecked(m_reminders.enabled());
        if (!m_reminders.requesting())
            m_reminders.setEnabled(wanted);
    });
    // activated fires only on the person's choice, not on setCurrentIndex in refresh, so
    // refreshing never writes the lead time back.
    connect(m_lead, &QComboBox::activated, this,
            [this](int index) { m_reminders.setLeadDays(m_lead->itemData(index).toLongLong()); });
    // The window has no menu bar of its own: closing it and quitting take the library windows' keys here too,
    // and Escape closes it as it closes every sheet.
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    close->setObjectName(QStringLiteral("closeSettings"));
    connect(close, &QShortcut::activated, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapeSettings"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    // Queued, so closing every window runs from the event loop after the shortcut's activation has
    // returned.
    connect(quit, &QShortcut::activated, qApp, &QApplication::closeAllWindows, Qt::QueuedConnection);
    connect(&m_reminders, &LocalReminders::changed, this, &SettingsWindow::refresh);
    connect(&m_store, &LibraryStore::dataChanged, this, &SettingsWindow::refresh);
    TabChain::openOnFirstStop(this, this);
    // Fills the widgets from the current state before any change signal arrives.
    refresh();
}

void SettingsWindow::present(QWidget* from)
{
    // Only a window that is not showing yet is sized and centred on `from`; an open one stays
    // where it is and is only raised. fitSize runs first, so that place centres the final size.
    if (!isVisible() && from) {
        fitSize();
        SheetDialog::place(this, from);
    }
    show();
    raise();
    activateWindow();
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    // refresh can change the status text, so the size is fitted after it.
    refresh();
    fitSize();
    QWidget::showEvent(event);
}

bool SettingsWindow::event(QEvent* event)
{
    // The base handler runs first, so the layout has taken the request in before the size is
    // measured.
    const bool handled = QWidget::event(event);
    // The layout has taken in a new text, font or style.
    if (event->type() == QEvent::LayoutRequest)
        fitSize();
    return handled;
}

void SettingsWindow::fitSize()
{
    // neededSize never returns less than baseSize in either direction, so the window never drops
    // below 490 by 400. Comparing first skips a setFixedSize that would change nothing.
    const QSize fitted = SheetDialog::neededSize(this, baseSize);
    if (fitted != size())
        setFixedSize(fitted);
}

void SettingsWindow::refresh()
{
    m_switch->setChecked(m_reminders.enabled());
    // While the desktop is asked, the switch looks disabled and takes no flip, yet keeps the focus.
    keepFocusWhileBusy(m_switch, m_reminders.requesting());
    // A stored lead time outside the four options selects none of them.
    m_lead->setCurrentIndex(m_lead->findData(m_reminders.leadDays()));
    // The lead time can be chosen only while reminders are on.
    m_lead->setEnabled(m_reminders.enabled());
    m_status->setText(m_reminders.status());
    m_status->setVisible(!m_reminders.status().isEmpty());
    // Enabled only while a library file exists on disk at this moment.
    if (m_showLibrary)
        m_showLibrary->setEnabled(m_store.fileURL() && QFileInfo::exists(*m_store.fileURL()));
}
