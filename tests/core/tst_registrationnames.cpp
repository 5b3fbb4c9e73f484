#include "core/RegistrationLookup.h"

#include <QTest>

namespace {

// Labels joined by dots, each filled with one letter up to the given lengths.
QString nameOfLengths(std::initializer_list<int> lengths)
{
    QStringList labels;
    char letter = 'a';
    for (int length : lengths)
        labels << QString(length, QChar(letter++));
    return labels.join(u'.');
}

} // namespace

class RegistrationNamesTest : public QObject {
    Q_OBJECT
private slots:
    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: refused

        QTest::newRow("plain") << "exemplo.com.br"
                               << "exemplo.com.br";
        QTest::newRow("blanks, capitals, trailing dot") << "  Exemplo.COM.br. \n"
                                                        << "exemplo.com.br";
        QTest::newRow("two trailing dots") << "exemplo.com.br.."
                                           << "";
        QTest::newRow("leading dot") << ".exemplo.com"
                                     << "";
        QTest::newRow("two dots inside") << "exemplo..com"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only blanks") << " \t\n\u2003"
                                     << "";

        QTest::newRow("blank inside") << "exem plo.com.br"
                                      << "";
        QTest::newRow("tab between labels") << "exemplo.\tcom"
                                            << "";
        QTest::newRow("line break between labels") << "exemplo.com\n.br"
                                                   << "";
        QTest::newRow("no-break space inside") << "exemplo.com\u00A0.br"
                                               << "";
        QTest::newRow("zero-width space") << "exem\u200Bplo.com.br"
                                          << "";
        QTest::newRow("soft hyphen") << "exem\u00ADplo.com.br"
                                     << "";
        QTest::newRow("control character") << "exemplo\u0007.com"
                                           << "";
        QTest::newRow("backslash") << "exemplo\\.com"
                                   << "";
        QTest::newRow("backslash in address") << "https://exemplo.com\\caminho"
                                              << "";

        QTest::newRow("bare with path") << "exemplo.com.br/caminho"
                                        << "";
        QTest::newRow("bare with port") << "exemplo.com.br:8080"
                                        << "";
        QTest::newRow("bare with query") << "exemplo.com.br?q=1"
                                         << "";
        QTest::newRow("bare with fragment") << "exemplo.com.br#topo"
                                            << "";
        QTest::newRow("bare with user") << "joao@exemplo.com.br"
                                        << "";
        QTest::newRow("bare with escape") << "exempl%6F.com.br"
                                          << "";
        QTest::newRow("address with everything") << "https://exemplo.com.br:8443/caminho?q=1#topo"
                                                 << "exemplo.com.br";
        QTest::newRow("http address") << "http://Exemplo.com.br/"
                                      << "exemplo.com.br";
        QTest::newRow("address, trailing dot") << "https://exemplo.com.br./a"
                                               << "exemplo.com.br";
        QTest::newRow("address without host") << "https:///caminho"
                                              << "";
        QTest::newRow("escape in address host") << "https://ex%41mple.com"
                                                << "";

        QTest::newRow("scheme in capitals") << "HTTPS://EXEMPLO.COM.BR/Pagina"
                                            << "exemplo.com.br";
        QTest::newRow("scheme in mixed case") << "HtTp://exemplo.com"
                                              << "exemplo.com";
        QTest::newRow("user") << "https://joao@exemplo.com.br"
                              << "";
        QTest::newRow("user and password") << "https://joao:senha@exemplo.com.br"
                                           << "";
        QTest::newRow("password only") << "http://:senha@exemplo.com.br"
                                       << "";
        QTest::newRow("empty user part") << "https://@exemplo.com.br"
                                         << "";
        QTest::newRow("other scheme") << "ftp://exemplo.com.br"
                                      << "";
        QTest::newRow("mailto") << "mailto:contato@exemplo.com.br"
                                << "";
        QTest::newRow("scheme without slashes") << "https:exemplo.com.br"
                                                << "";

        QTest::newRow("single label") << "exemplo"
                                      << "";
        QTest::newRow("IPv4") << "192.168.0.1"
                              << "";
        QTest::newRow("IPv4 address") << "https://192.168.0.1/"
                                      << "";
        QTest::newRow("IPv6 bare") << "[2001:db8::1]"
                                   << "";
        QTest::newRow("IPv6 address") << "https://[2001:db8::1]/"
                                      << "";
        QTest::newRow("digit labels before a letter") << "123.456.com"
                                                      << "123.456.com";
        QTest::newRow("last label digits") << "exemplo.123"
                                           << "";

        const QString label63 = nameOfLengths({63, 3});
        QTest::newRow("label of 63") << label63 << label63;
        QTest::newRow("label of 64") << nameOfLengths({64, 3}) << "";
        const QString name253 = nameOfLengths({63, 63, 63, 61});
        QCOMPARE(name253.size(), 253);
        QTest::newRow("name of 253") << name253 << name253;
        QTest::newRow("name of 253 and a dot") << name253 + u'.' << name253;
        QTest::newRow("name of 254") << nameOfLengths({63, 63, 63, 62}) << "";

        QTest::newRow("leading hyphen") << "-exemplo.com"
                                        << "";
        QTest::newRow("trailing hyphen") << "exemplo-.com"
                                         << "";
        QTest::newRow("hyphen in extension end") << "exemplo.com-"
                                                 << "";
        QTest::newRow("inner hyphen") << "meu-site.com.br"
                                      << "meu-site.com.br";
        QTest::newRow("two hyphens") << "a--b.com"
                                     << "a--b.com";
        QTest::newRow("xn-- label") << "XN--caf-dma.com.br"
                                    << "xn--caf-dma.com.br";
        QTest::newRow("underscore") << "meu_site.com.br"
                                    << "";
        QTest::newRow("underscore in extension") << "exemplo.com_br"
                                                 << "";
        QTest::newRow("other punctuation") << "exem!plo.com"
                                           << "";

        // The parser hands back hosts with letters outside ASCII in their IDNA form.
        QTest::newRow("accented letters") << "Café.com.br"
                                          << "xn--caf-dma.com.br";
        QTest::newRow("private-use character") << "caf\uE000.com.br"
                                               << "";
    }

    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        if (expected.isEmpty()) {
            try {
                const QString result = RegistrationLookup::normalize(text);
                QFAIL(qPrintable(QStringLiteral("accepted as ") + result));
            } catch (const RegistrationError& error) {
                QCOMPARE(error.kind(), RegistrationError::Kind::invalidName);
            }
        } else {
            QCOMPARE(RegistrationLookup::normalize(text), expected);
        }
    }

    void errorSentences_data()
    {
        using Kind = RegistrationError::Kind;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("invalidName") << Kind::invalidName
                                     << "Informe um domínio completo, como empresa.com.br.";
        QTest::newRow("unsupportedExtension")
            << Kind::unsupportedExtension
            << "A extensão não oferece uma consulta RDAP por HTTPS no diretório da IANA.";
        QTest::newRow("serviceUnavailable")
            << Kind::serviceUnavailable
            << "O serviço de registro está indisponível. Tente novamente mais tarde.";
        QTest::newRow("networkUnavailable")
            << Kind::networkUnavailable
            << "Não foi possível conectar ao serviço de registro. Verifique a conexão e tente novamente.";
        QTest::newRow("limited")
            << Kind::limited
            << "O registro atingiu o limite de consultas. Aguarde alguns minutos antes de tentar novamente.";
        QTest::newRow("unexpectedResponse")
            << Kind::unexpectedResponse << "O serviço de registro retornou uma resposta inconclusiva.";
    }

    void errorSentences()
    {
        QFETCH(RegistrationError::Kind, kind);
        QFETCH(QString, sentence);
        const RegistrationError error(kind);
        QCOMPARE(error.errorDescription(), sentence);
        QCOMPARE(QString::fromUtf8(error.what()), sentence);
    }

    void equalityAndHashFollowTheCase()
    {
        using Kind = RegistrationError::Kind;
        QVERIFY(RegistrationError(Kind::limited) == RegistrationError(Kind::limited));
        QVERIFY(!(RegistrationError(Kind::limited) == RegistrationError(Kind::invalidName)));
        QCOMPARE(qHash(RegistrationError(Kind::limited)), qHash(RegistrationError(Kind::limited)));
        const QSet<RegistrationError> kinds{RegistrationError(Kind::limited),
                                            RegistrationError(Kind::limited),
                                            RegistrationError(Kind::serviceUnavailable)};
        QCOMPARE(kinds.size(), 2);
    }
};

QTEST_GUILESS_MAIN(RegistrationNamesTest)
#include "tst_registrationnames.moc"
