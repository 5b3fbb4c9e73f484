#include "shell/FileDialog.h"

#include <QFileDialog>

namespace {
FileDialog* installed = nullptr;

std::optional<QString> runPanel(QFileDialog& panel)
{
    panel.setNameFilter(QStringLiteral("JSON (*.json)"));
    panel.setDefaultSuffix(QStringLiteral("json"));
    panel.setWindowModality(Qt::WindowModal);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().constFirst();
}
} // namespace

FileDialog& FileDialog::instance()
{
    static DesktopFileDialog desktop;
    return installed ? *installed : desktop;
}

void FileDialog::install(FileDialog* dialog)
{
    installed = dialog;
}

std::optional<QString> DesktopFileDialog::saveJson(QWidget* parent, const QString& title, const QString& proposedName)
{
    QFileDialog panel(parent, title);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.selectFile(proposedName);
    return runPanel(panel);
}

std::optional<QString> DesktopFileDialog::openJson(QWidget* parent, const QString& title)
{
    QFileDialog panel(parent, title);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    return runPanel(panel);
}

std::optional<QString> ScriptedFileDialog::saveJson(QWidget*, const QString& title, const QString& proposedName)
{
    titles.append(title);
    lastProposedName = proposedName;
    return answer();
}

std::optional<QString> ScriptedFileDialog::openJson(QWidget*, const QString& title)
{
    titles.append(title);
    return answer();
}

std::optional<QString> ScriptedFileDialog::answer()
{
    if (m_next.isEmpty())
        return std::nullopt;
    return m_next.takeFirst();
}
