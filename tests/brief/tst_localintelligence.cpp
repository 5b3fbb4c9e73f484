#include "brief/LocalPortfolioIntelligence.h"
#include "platform/ScriptedLanguageModel.h"

#include <QTest>

Q_DECLARE_METATYPE(ModelAvailability)

class LocalIntelligenceTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { LanguageModel::install(nullptr); }

    void productModelGivesTheRequirement();
    void availabilityFollowsTheModel_data();
    void availabilityFollowsTheModel();
};

void LocalIntelligenceTest::productModelGivesTheRequirement()
{
    QCOMPARE(LocalPortfolioIntelligence::availability(),
             IntelligenceAvailability::unavailable(QStringLiteral(
                 "A análise com Apple Intelligence requer macOS 26 ou posterior em um Mac compatível.")));
}

void LocalIntelligenceTest::availabilityFollowsTheModel_data()
{
    QTest::addColumn<ModelAvailability>("model");
    QTest::addColumn<bool>("portuguese");
    QTest::addColumn<QString>("reason"); // null: available
    using R = ModelUnavailableReason;
    QTest::newRow("available") << ModelAvailability::available() << true << QString();
    QTest::newRow("no portuguese") << ModelAvailability::available() << false
                                   << "O modelo deste computador ainda não oferece suporte a português.";
    QTest::newRow("no model")
        << ModelAvailability::unavailable(R::noModelOnSystem) << true
        << "A análise com Apple Intelligence requer macOS 26 ou posterior em um Mac compatível.";
    QTest::newRow("device") << ModelAvailability::unavailable(R::deviceNotEligible) << true
                            << "A Apple Intelligence está indisponível neste computador.";
    QTest::newRow("not enabled") << ModelAvailability::unavailable(R::notEnabled) << true
                                 << "Ative a Apple Intelligence nas configurações do sistema.";
    QTest::newRow("not ready")
        << ModelAvailability::unavailable(R::notReady) << true
        << "O modelo local ainda está sendo preparado pelo sistema. Tente novamente mais tarde.";
    QTest::newRow("other") << ModelAvailability::unavailable(R::other) << false
                           << "A Apple Intelligence está temporariamente indisponível.";
}

void LocalIntelligenceTest::availabilityFollowsTheModel()
{
    QFETCH(ModelAvailability, model);
    QFETCH(bool, portuguese);
    QFETCH(QString, reason);
    auto scripted = std::make_shared<ScriptedLanguageModel>();
    scripted->setAvailability(model);
    scripted->setSupportsPortuguese(portuguese);
    LanguageModel::install(scripted);
    const IntelligenceAvailability expected = reason.isNull() ? IntelligenceAvailability::available()
                                                              : IntelligenceAvailability::unavailable(reason);
    QCOMPARE(LocalPortfolioIntelligence::availability(), expected);
    // Asked afresh each time, never cached.
    LocalPortfolioIntelligence::availability();
    QCOMPARE(scripted->availabilityCalls(), 2);
}

QTEST_GUILESS_MAIN(LocalIntelligenceTest)
#include "tst_localintelligence.moc"
