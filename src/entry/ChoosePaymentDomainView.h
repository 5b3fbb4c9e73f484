#pragma once

#include "core/LibraryData.h"
#include "entry/ChoosePaymentDomainListModel.h"
#include "entry/ChoosePaymentDomainModel.h"

#include <QWidget>

class LibraryStore;
class QLineEdit;
class QListView;
class QPushButton;

// Asks which domain a new payment belongs to: a search field over the library's domains, one selected,
// "Continuar" to go on to the payment form. Its rules live in ChoosePaymentDomainModel.
class ChoosePaymentDomainView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize viewSize{440, 350};

    explicit ChoosePaymentDomainView(LibraryStore& store, QWidget* parent = nullptr);

    const ChoosePaymentDomainModel& model() const { return m_model; }

signals:
    // "Continuar" found the selected domain: the host shows its payment form.
    void chosen(const OwnedDomain& domain);
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Lists the domains anew, keeping the ring and the highlight on their domain.
    void rebuild();
    // The list's highlighted domain becomes the selection.
    void takeSelection();
    void continueWithSelection();

    LibraryStore& m_store;
    ChoosePaymentDomainModel m_model;
    ChoosePaymentDomainListModel m_rows;
    QLineEdit* m_search;
    QListView* m_list;
    QPushButton* m_continue;
};
