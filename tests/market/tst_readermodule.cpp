// The reader module: the program opens it from the first file that is this version's module, and anything
// else ends in the one sentence a person is shown.

#include "market/sources/MarketCatalogError.h"
#include "market/sources/ReaderModule.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <dlfcn.h>

namespace {

const QString refusal = QStringLiteral("Não foi possível carregar o módulo de leitura de PDFs e páginas do "
                                       "Kestrivane (kestrivane-readers.so). Reinstale o Kestrivane.");

// The file of a shared object this process has loaded, found from one of its symbols.
QString loadedFile(const void* symbol)
{
    Dl_info info{};
    return dladdr(symbol, &info) && info.dli_fname ? QString::fromLocal8Bit(info.dli_fname) : QString();
}

} // namespace

class ReaderModuleTest : public QObject {
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void programFindsItsModule();
    void programFindsAModuleItDoesNotLink_data();
    void programFindsAModuleItDoesNotLink();

private:
    QTemporaryDir m_dir;
};

void ReaderModuleTest::refused_data()
{
    QTest::addColumn<QStringList>("files");
    QVERIFY(m_dir.isValid());
    const QString missing = m_dir.filePath(QStringLiteral("missing/kestrivane-readers.so"));
    const QString text = m_dir.filePath(QStringLiteral("kestrivane-readers.so"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a shared object\n");
    file.close();
    const QString other = loadedFile(reinterpret_cast<const void*>(&qVersion));
    QVERIFY(!other.isEmpty());

    QTest::newRow("no file") << QStringList();
    QTest::newRow("missing") << QStringList{missing};
    QTest::newRow("not a shared object") << QStringList{text};
    QTest::newRow("a shared object without the entry") << QStringList{other};
    QTest::newRow("none of several") << QStringList{missing, text, other};
}

void ReaderModuleTest::refused()
{
    QFETCH(QStringList, files);
    const auto opened = ReaderModule::open(files);
    QVERIFY(std::holds_alternative<QString>(opened));
    QCOMPARE(std::get<QString>(opened), refusal);
}

void ReaderModuleTest::programFindsItsModule()
{
    const auto opened = ReaderModule::open(ReaderModule::programFiles());
    QVERIFY(std::holds_alternative<const ReaderModule::Entry*>(opened));
    const ReaderModule::Entry* entry = std::get<const ReaderModule::Entry*>(opened);
    QCOMPARE(entry->version, ReaderModule::interfaceVersion);
    QCOMPARE(&ReaderModule::entry(), entry);
    QString text;
    QVERIFY(!entry->pdfText(QByteArrayLiteral("%PDF-1.4 cut short"), text));

    // The module sits behind the first file that holds it, before any that does not.
    const QString module = loadedFile(reinterpret_cast<const void*>(entry->pdfText));
    QVERIFY(module.endsWith(QStringLiteral("/kestrivane-readers.so")));
    QCOMPARE(
        std::get<const ReaderModule::Entry*>(ReaderModule::open({module, QStringLiteral("/nonexistent")})),
        entry);
}

void ReaderModuleTest::programFindsAModuleItDoesNotLink_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("moduleFolder");
    // The folders `make install` uses, relative to its prefix.
    const QString bin = qEnvironmentVariable("KESTRIVANE_INSTALL_BINDIR");
    const QString lib = qEnvironmentVariable("KESTRIVANE_INSTALL_LIBDIR");
    if (bin.isEmpty() || lib.isEmpty())
        QSKIP("KESTRIVANE_INSTALL_BINDIR and KESTRIVANE_INSTALL_LIBDIR come from CTest");
    QTest::newRow("beside the program") << QStringLiteral("build") << QStringLiteral("build");
    QTest::newRow("installed under the prefix") << bin << lib + QStringLiteral("/kestrivane");
}

// A copy of the module in a folder of its own is another file to the loader: the program opens that copy
// where it looks for it, not the module this test links.
void ReaderModuleTest::programFindsAModuleItDoesNotLink()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, moduleFolder);
    const auto linked = ReaderModule::open({QString::fromLatin1(ReaderModule::fileName)});
    QVERIFY(std::holds_alternative<const ReaderModule::Entry*>(linked));
    const QString linkedFile =
        loadedFile(reinterpret_cast<const void*>(std::get<const ReaderModule::Entry*>(linked)->pdfText));

    const QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(programFolder) && root.mkpath(moduleFolder));
    const QString copy = root.filePath(moduleFolder + QStringLiteral("/kestrivane-readers.so"));
    QVERIFY(QFile::copy(linkedFile, copy));

    const auto opened = ReaderModule::open(ReaderModule::programFiles(root.filePath(programFolder)));
    QVERIFY(std::holds_alternative<const ReaderModule::Entry*>(opened));
    const ReaderModule::Entry* entry = std::get<const ReaderModule::Entry*>(opened);
    QCOMPARE(QFileInfo(loadedFile(reinterpret_cast<const void*>(entry->pdfText))).canonicalFilePath(),
             QFileInfo(copy).canonicalFilePath());
    QVERIFY(entry != std::get<const ReaderModule::Entry*>(linked));
}

QTEST_GUILESS_MAIN(ReaderModuleTest)
#include "tst_readermodule.moc"
