#include "brief/LocalPortfolioIntelligence.h"

#include "platform/LanguageModel.h"

namespace LocalPortfolioIntelligence {

namespace {

const QString requirementSentence =
    QStringLiteral("A análise com Apple Intelligence requer macOS 26 ou posterior em um Mac compatível.");

} // namespace

IntelligenceAvailability availability()
{
    const std::shared_ptr<LanguageModel> model = LanguageModel::current();
    const ModelAvailability state = model->availability();
    if (state.isAvailable()) {
        if (model->supportsPortuguese())
            return IntelligenceAvailability::available();
        return IntelligenceAvailability::unavailable(
            QStringLiteral("O modelo deste computador ainda não oferece suporte a português."));
    }
    switch (*state.unavailableReason) {
    case ModelUnavailableReason::noModelOnSystem:
        return IntelligenceAvailability::unavailable(requirementSentence);
    case ModelUnavailableReason::deviceNotEligible:
        return IntelligenceAvailability::unavailable(
            QStringLiteral("A Apple Intelligence está indisponível neste computador."));
    case ModelUnavailableReason::notEnabled:
        return IntelligenceAvailability::unavailable(
            QStringLiteral("Ative a Apple Intelligence nas configurações do sistema."));
    case ModelUnavailableReason::notReady:
        return IntelligenceAvailability::unavailable(QStringLiteral(
            "O modelo local ainda está sendo preparado pelo sistema. Tente novamente mais tarde."));
    case ModelUnavailableReason::other:
        break;
    }
    return IntelligenceAvailability::unavailable(
        QStringLiteral("A Apple Intelligence está temporariamente indisponível."));
}

} // namespace LocalPortfolioIntelligence
