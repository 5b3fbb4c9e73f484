#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace TestSupport {

// The folder of real captured answers; empty when it is not beside the project.
inline QString realFixtures()
{
    const QString dir = QStringLiteral(KESTRIVANE_REAL_FIXTURES);
    return QDir(dir).exists() ? QDir(dir).canonicalPath() : QString();
}

inline QString ownFixture(const QString& relative)
{
    return QStringLiteral(KESTRIVANE_TEST_FIXTURES) + u'/' + relative;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace TestSupport
