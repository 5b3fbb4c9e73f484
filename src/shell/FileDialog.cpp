/*
 * Implements the file chooser. The desktop version builds a QFileDialog at the documents folder
 * and writes its size and date columns and folder kind in the default locale. It widens the
 * columns to fit the font, then opens the dialog window-modal, and the answer reaches the caller's
 * callback as a path or as nothing. instance() returns the installed replacement when one is set,
 * and otherwise a single static desktop chooser. The scripted version answers each call at once
 * from queued paths and records the titles and proposed names it was given.
 */
#include "shell/FileDialog.h"

#include "shell/WindowModalDialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <QTreeView>
#include <array>

namespace {
// Set by install() and not owned; instance() reads it on every call.
FileDialog* installed = nullptr;

// The panel's file list writes sizes and dates in the desktop's language; here they are pt_BR, as
// everywhere else in the application.
class PortugueseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of column 1 (size) and column 3 (modified) is rewritten. Folders show
    // no size, and every other role and column passes through.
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

// The name filter the panel lists, and the suffix added to a typed name that has none.
struct PanelFilter {
    QString name;
    QString suffix;
};

// Shared by every panel. The filter defaults to JSON, so openJson passes none.
void runPanel(QFileDialog* panel, FileDialog::Chosen chosen,
              const PanelFilter& filter = {QStringLiteral("JSON (*.json)"), QStringLiteral("json")})
{
    // Static, so the provider outlives every panel that points at it; setIconProvider does not
    // take ownership.
    static PortugueseIcons icons;
    panel->setIconProvider(&icons);
    panel->setProxyModel(new PortugueseFileColumns(panel));
    // The list's other columns at their least widths, for a size, a kind and a date and time, and the names
    // taking the rest: at a larger font, they widen as far as their titles and texts need, and the panel with
    // them, so that the names keep their room.
    constexpr int panelWidth = 780;
    const std::array<int, 3> least{90, 140, 140};
    panel->resize(panelWidth, 500);
    // Found by the object name of the widget panel's list. Without such a child, the panel keeps
    // its 780 by 500 size.
    if (auto* list = panel->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        const QFontMetrics metrics(list->font());
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        // Sample texts for the widest cell: a size near a terabyte, and a date and time with
        // two-digit day and hour. The kind column has no sample and relies on its header hint.
        const std::array<QString, 3> widest{
            QLocale().formattedDataSize(999'900'000'000), QString(),
            QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
        int wider = 0;
        for (int column = 1; column <= 3; ++column) {
            const size_t i = size_t(column - 1);
            const int width = std::max(
                {least[i], header->sectionSizeHint(column), metrics.horizontalAdvance(widest[i]) + margins});
            header->resizeSection(column, width);
            // Adds up each column's growth past its least width. For example, a date column
            // needing 160 adds 20, and the panel grows by 20 so that column 0 keeps its room.
            wider += width - least[i];
        }
        panel->resize(panelWidth + wider, panel->height());
    }
    panel->setNameFilter(filter.name);
    panel->setDefaultSuffix(filter.suffix);
    // The object whose destruction ends the wait: the parent when there is one, otherwise the
    // panel itself.
    const QObject* context = panel->parent() ? panel->parent() : panel;
    WindowModalDialog::open(panel, context, [panel, chosen = std::move(chosen)](bool answered) {
        if (!chosen)
            return;
        // A cancel, a close before any answer, or an empty selection all report nullopt.
        if (!answered || panel->result() != QDialog::Accepted || panel->selectedFiles().isEmpty())
            return chosen(std::nullopt);
        chosen(panel->selectedFiles().constFirst());
    });
}

QFileDialog* panelFor(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode)
{
    auto* panel = new QFileDialog(parent, title, startFolder());
    panel->setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    panel->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return panel;
}

void savePanel(QWidget* parent, const QString& title, const QString& proposedName, const PanelFilter& filter,
               FileDialog::Chosen chosen)
{
    QFileDialog* panel = panelFor(parent, title, QFileDialog::AcceptSave);
    panel->selectFile(proposedName);
    runPanel(panel, std::move(chosen), filter);
}
} // namespace

FileDialog& FileDialog::instance()
{
    // Built on the first call and used whenever nothing is installed.
    static DesktopFileDialog desktop;
    return installed ? *installed : desktop;
}

void FileDialog::install(FileDialog* dialog)
{
    // No ownership is taken, so the caller must install nullptr before deleting its dialog.
    installed = dialog;
}

void DesktopFileDialog::saveJson(QWidget* parent, const QString& title, const QString& proposedName,
                                 Chosen chosen)
{
    savePanel(parent, title, proposedName, {QStringLiteral("JSON (*.json)"), QStringLiteral("json")},
              std::move(chosen));
}

void DesktopFileDialog::openJson(QWidget* parent, const QString& title, Chosen chosen)
{
    runPanel(panelFor(parent, title, QFileDialog::AcceptOpen), std::move(chosen));
}

void DesktopFileDialog::saveCalendar(QWidget* parent, const QString& title, const QString& proposedName,
                                     Chosen chosen)
{
    savePanel(parent, title, proposedName, {QStringLiteral("iCalendar (*.ics)"), QStringLiteral("ics")},
              std::move(chosen));
}

void ScriptedFileDialog::saveCalendar(QWidget*, const QString& title, const QString& proposedName,
                                      Chosen chosen)
{
    titles.append(title);
    lastProposedName = proposedName;
    answer(chosen);
}

void ScriptedFileDialog::saveJson(QWidget*, const QString& title, const QString& proposedName, Chosen chosen)
{
    titles.append(title);
    lastProposedName = proposedName;
    answer(chosen);
}

void ScriptedFileDialog::openJson(QWidget*, const QString& title, Chosen chosen)
{
    titles.append(title);
    answer(chosen);
}

// Each call uses up one queued path; once the queue is empty, callers get nullopt, as on cancel.
// It answers before the caller's call returns.
void ScriptedFileDialog::answer(const Chosen& chosen)
{
    std::optional<QString> path;
    if (!m_next.isEmpty())
        path = m_next.takeFirst();
    if (chosen)
        chosen(path);
}
