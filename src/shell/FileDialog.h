#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The file chooser behind one small interface, so that flows with file panels run offscreen in tests.
class FileDialog {
public:
    virtual ~FileDialog() = default;

    // Both panels accept JSON files only; nothing when the person cancels.
    virtual std::optional<QString> saveJson(QWidget* parent, const QString& title,
                                            const QString& proposedName) = 0;
    virtual std::optional<QString> openJson(QWidget* parent, const QString& title) = 0;
    // A save panel for iCalendar files (*.ics).
    virtual std::optional<QString> saveCalendar(QWidget* parent, const QString& title,
                                                const QString& proposedName) = 0;

    static FileDialog& instance();
    // Replaces the desktop chooser; nullptr puts it back. The caller keeps ownership.
    static void install(FileDialog* dialog);
};

class DesktopFileDialog : public FileDialog {
public:
    std::optional<QString> saveJson(QWidget* parent, const QString& title,
                                    const QString& proposedName) override;
    std::optional<QString> openJson(QWidget* parent, const QString& title) override;
    std::optional<QString> saveCalendar(QWidget* parent, const QString& title,
                                        const QString& proposedName) override;
};

// Answers with the file names given in advance, then as if cancelled; remembers what it was asked.
class ScriptedFileDialog : public FileDialog {
public:
    void setNextFileName(const QString& path) { m_next.append(path); }

    std::optional<QString> saveJson(QWidget* parent, const QString& title,
                                    const QString& proposedName) override;
    std::optional<QString> openJson(QWidget* parent, const QString& title) override;
    std::optional<QString> saveCalendar(QWidget* parent, const QString& title,
                                        const QString& proposedName) override;

    QStringList titles;
    QString lastProposedName;

private:
    std::optional<QString> answer();
    QStringList m_next;
};
