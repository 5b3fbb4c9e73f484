/*
 * Writes the prepared bytes through QSaveFile, so the target file is replaced only when every byte
 * was written and the commit succeeded.
 */
#include "finance/CalendarDocument.h"

#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> CalendarDocument::write(const QString& path) const
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return std::nullopt;
    // Taken before cancelWriting discards the temporary file; a trailing period is cut because the
    // sentence adds its own.
    const QString reason = file.errorString();
    file.cancelWriting();
    return QStringLiteral("Não foi possível gravar o calendário em “%1”: %2.")
        .arg(QFileInfo(path).fileName(), reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason);
}
