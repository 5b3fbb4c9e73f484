#include "shell/FileDialog.h"

#include "shell/ModalLoop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <QTreeView>

namespace {
FileDialog* installed = nullptr;

// The panel's file list writes sizes and dates in the desktop's language; here they are pt_BR, as
// everywhere else in the application.
class PortugueseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Qt's Portuguese texts miss the kind of a folder.
class PortugueseIcons : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QStringLiteral("Pasta") : QFileIconProvider::type(info);
    }
};

// The person's documents folder, or home without one; never the folder the program was started from.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

struct PanelFilter {
    QString name;
    QString suffix;
};

std::optional<QString> runPanel(QFileDialog& panel,
                                const PanelFilter& filter = {QStringLiteral("JSON (*.json)"),
                                                             QStringLiteral("json")})
{
    static PortugueseIcons icons;
    panel.setIconProvider(&icons);
    panel.setProxyModel(new PortugueseFileColumns(&panel));
    // Wide enough for every column to show its text whole.
    panel.resize(780, 500);
    if (auto* list = panel.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        list->header()->resizeSection(1, 90);
        list->header()->resizeSection(2, 140);
        list->header()->resizeSection(3, 140);
    }
    panel.setNameFilter(filter.name);
    panel.setDefaultSuffix(filter.suffix);
    panel.setWindowModality(Qt::WindowModal);
    const ModalLoop loop(&panel);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().constFirst();
}
std::optional<QString> savePanel(QWidget* parent, const QString& title, const QString& proposedName,
                                 const PanelFilter& filter)
{
    QFileDialog panel(parent, title, startFolder());
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.selectFile(proposedName);
    return runPanel(panel, filter);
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

std::optional<QString> DesktopFileDialog::saveJson(QWidget* parent, const QString& title,
                                                   const QString& proposedName)
{
    return savePanel(parent, title, proposedName, {QStringLiteral("JSON (*.json)"), QStringLiteral("json")});
}

std::optional<QString> DesktopFileDialog::openJson(QWidget* parent, const QString& title)
{
    QFileDialog panel(parent, title, startFolder());
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    return runPanel(panel);
}

std::optional<QString> DesktopFileDialog::saveCalendar(QWidget* parent, const QString& title,
                                                       const QString& proposedName)
{
    return savePanel(parent, title, proposedName,
                     {QStringLiteral("iCalendar (*.ics)"), QStringLiteral("ics")});
}

std::optional<QString> ScriptedFileDialog::saveCalendar(QWidget*, const QString& title,
                                                        const QString& proposedName)
{
    titles.append(title);
    lastProposedName = proposedName;
    return answer();
}

std::optional<QString> ScriptedFileDialog::saveJson(QWidget*, const QString& title,
                                                    const QString& proposedName)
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
