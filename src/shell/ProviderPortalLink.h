#pragma once

#include "shell/InlineLink.h"

class LibraryStore;

// "Abrir painel": opens the provider's dashboard in the browser; hidden when there is no address.
class ProviderPortalLink : public InlineLink {
    Q_OBJECT
public:
    ProviderPortalLink(LibraryStore& store, const QString& provider, QWidget* parent = nullptr);

    // "Abrir o painel de Registro.br em registro.br": the help of a link to `address`.
    static QString helpText(const QString& provider, const QString& address);
    // The address opened, empty when the link is hidden.
    QString address() const { return m_address; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyIcon();

    LibraryStore& m_store;
    QString m_provider;
    QString m_address;
};
