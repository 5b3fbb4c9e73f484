#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

namespace StoreTest {

// Noon of a day in the test's zone (America/Sao_Paulo).
inline Instant noon(int year, int month, int day, int hour = 12)
{
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

inline OwnedDomain domain(const QString& name, std::optional<Instant> expiry = std::nullopt)
{
    OwnedDomain d;
    d.name = name;
    d.provider = QStringLiteral("Registro.br");
    d.expiry = expiry;
    return d;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write test file");
}

} // namespace StoreTest
