#pragma once

#include "market/MarketSearchSession.h"
#include "portfolio/ContentCardWidget.h"

#include <optional>

class MessageLineWidget;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One proposed name on the discovery page: the name, its reason, its registration state, the cheapest
// known first-year price, and the buttons that save it, compare it and open its prices. It keeps no
// state of its own: the page sets what it shows and answers what it asks for.
class CandidateCard : public ContentCardWidget {
    Q_OBJECT
public:
    static constexpr int margin = 14;

    // A reason makes an idea card (with "Buscar outras extensões"); none, an exact result.
    CandidateCard(const QString& name, const std::optional<QString>& reason, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const std::optional<QString>& reason() const { return m_reason; }

    void setSaved(bool saved);
    void setInComparison(bool inComparison);
    void setPriceSummary(const QString& summary);
    void setRegistration(const std::optional<CandidateRegistration>& state);

    bool isSaved() const { return m_saved; }
    bool isInComparison() const { return m_inComparison; }
    QMenu* optionsMenu() const { return m_menu; }

signals:
    void saveRequested();
    // Pressed while the card showed the name in the comparison (remove) or not (add).
    void comparisonToggled(bool wasInComparison);
    void pricesRequested();
    void registrationRequested();
    void otherExtensionsRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    void applySaved();
    void applyComparison();
    void rebuildRegistration();

    QString m_name;
    std::optional<QString> m_reason;
    bool m_saved = false;
    bool m_inComparison = false;
    std::optional<CandidateRegistration> m_registration;
    bool m_registrationShown = false;

    QWidget* m_nameText;
    QToolButton* m_save;
    QToolButton* m_options;
    QMenu* m_menu;
    QLabel* m_reasonLabel = nullptr;
    QWidget* m_registrationRow;
    QWidget* m_divider;
    QVBoxLayout* m_registrationLayout;
    QPushButton* m_price;
    QPushButton* m_compare;
};
