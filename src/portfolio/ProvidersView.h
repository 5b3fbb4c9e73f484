#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class EmptyStateWidget;
class LibraryStore;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
struct ProviderGroup;

// The "Provedores" page: one card per provider with its domain count, annual costs per currency and links
// to its domains, its access settings and its dashboard. It changes nothing itself.
class ProvidersView : public QWidget {
    Q_OBJECT
public:
    // `openProvider` shows the domain list filtered by the given provider name.
    ProvidersView(LibraryStore& store, std::function<void(const QString&)> openProvider,
                  QWidget* parent = nullptr);

    // The access sheet, while it is open.
    QDialog* sheet() const { return m_sheet; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    QWidget* card(const ProviderGroup& group, QWidget* parent);
    void editAccess(const QString& name);

    LibraryStore& m_store;
    std::function<void(const QString&)> m_openProvider;
    QStackedWidget* m_content;
    EmptyStateWidget* m_empty;
    QScrollArea* m_scroll;
    QPointer<QDialog> m_sheet;
};
