#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace TestSupport {

// A fixture folder: from the environment CTest sets, or from the list CMake writes beside the test
// programs when one is run by hand. Kept out of the compile flags so checkouts share compiled tests.
inline QString fixtureFolder(const char* variable, int line)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString programDir =
        QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', 0, -2);
    QFile list(programDir + QStringLiteral("/fixture-folders.txt"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n');
    return line < lines.size() ? lines.at(line) : QString();
}

// The folder of real captured answers; empty when it is not beside the project.
inline QString realFixtures()
{
    const QString dir = fixtureFolder("KESTRIVANE_REAL_FIXTURES", 0);
    return !dir.isEmpty() && QDir(dir).exists() ? QDir(dir).canonicalPath() : QString();
}

inline QString ownFixtures()
{
    return fixtureFolder("KESTRIVANE_TEST_FIXTURES", 1);
}

inline QString ownFixture(const QString& relative)
{
    return ownFixtures() + u'/' + relative;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace TestSupport
