#pragma once

#include <QDBusConnection>
#include <QSize>
#include <QWidget>
#include <optional>

class LibraryStore;
class LocalReminders;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The settings window: renewal reminders (switch, lead time, status) and where the library lives. It
// keeps nothing of its own and follows the reminders and the store as they change.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // Its size at the usual font; taller where a larger font or a status note needs more lines, and wider
    // only where a font so large leaves a one-line text no room.
    static constexpr QSize baseSize{490, 400};

    SettingsWindow(LibraryStore& store, LocalReminders& reminders, QWidget* parent = nullptr);

    // Shows the window, brought forward; when it opens, it is centred on `from`, the window it was asked
    // from.
    void present(QWidget* from);

    // "1 dia", "7 dias" …
    static QString leadLabel(qint64 days);
    // Where the file manager that shows the library file is asked; the session bus unless replaced (tests).
    void setFileManagerBus(const QDBusConnection& bus) { m_fileManagerBus = bus; }

public slots:
    void refresh();

protected:
    // Each opening shows the current state, also of a library file removed while the window was hidden.
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitSize();

    LibraryStore& m_store;
    LocalReminders& m_reminders;
    std::optional<QDBusConnection> m_fileManagerBus;
    QCheckBox* m_switch = nullptr;
    QComboBox* m_lead = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_showLibrary = nullptr;
};
