#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The file chooser behind one small interface, so that flows with file panels run offscreen in tests.
class FileDialog {
public:
    // The chosen file; nothing when the person cancels or the window closes first.
    using Chosen = std::function<void(std::optional<QString> path)>;

    virtual ~FileDialog() = default;

    // Each panel shows over the window of `parent` and returns; `chosen` runs once it is answered (at once or
    // later), and never after `parent` is gone. Both JSON panels accept JSON files only.
    virtual void saveJson(QWidget* parent, const QString& title, const QString& proposedName,
                          Chosen chosen) = 0;
    virtual void openJson(QWidget* parent, const QString& title, Chosen chosen) = 0;
    // A save panel for iCalendar files (*.ics).
    virtual void saveCalendar(QWidget* parent, const QString& title, const QString& proposedName,
                              Chosen chosen) = 0;

    static FileDialog& instance();
    // Replaces the desktop chooser; nullptr puts it back. The caller keeps ownership.
    static void install(FileDialog* dialog);
};

class DesktopFileDialog : public FileDialog {
public:
    void saveJson(QWidget* parent, const QString& title, const QString& proposedName, Chosen chosen) override;
    void openJson(QWidget* parent, const QString& title, Chosen chosen) override;
    void saveCalendar(QWidget* parent, const QString& title, const QString& proposedName,
                      Chosen chosen) override;
};

// Answers at once with the file names given in advance, then as if cancelled; remembers what it was asked.
class ScriptedFileDialog : public FileDialog {
public:
    void setNextFileName(const QString& path) { m_next.append(path); }

    void saveJson(QWidget* parent, const QString& title, const QString& proposedName, Chosen chosen) override;
    void openJson(QWidget* parent, const QString& title, Chosen chosen) override;
    void saveCalendar(QWidget* parent, const QString& title, const QString& proposedName,
                      Chosen chosen) override;

    QStringList titles;
    QString lastProposedName;

private:
    void answer(const Chosen& chosen);
    QStringList m_next;
};
