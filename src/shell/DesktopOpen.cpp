#include "shell/DesktopOpen.h"

#include "platform/FileManager.h"
#include "shell/MessageDialog.h"
#include "shell/WindowCloseWatch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

// A menu is gone once its entry is chosen: the alert belongs to the window the menu was opened from.
QWidget* owningWindow(QWidget* from)
{
    while (from && from->windowType() == Qt::Popup)
        from = from->parentWidget();
    return from ? from->window() : nullptr;
}

void tell(QWidget* window, const QString& title, const QString& text)
{
    AlertMessage alert;
    alert.title = title;
    alert.text = text;
    alert.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
    MessageDialog::instance().ask(window, alert);
}

} // namespace

void DesktopOpen::webAddress(const QUrl& address, QWidget* from)
{
    if (QDesktopServices::openUrl(address))
        return;
    // The address stands on a line of its own, so that it is selected and copied whole.
    tell(owningWindow(from), QStringLiteral("Não foi possível abrir o endereço"),
         QStringLiteral("Nenhum navegador foi encontrado para abrir este endereço. Copie-o e cole-o em um "
                        "navegador:\n%1")
             .arg(address.toDisplayString()));
}

void DesktopOpen::libraryFile(const QString& path, QWidget* from, QDBusConnection bus)
{
    // The file manager answers later, up to D-Bus's time-out: a window closed meanwhile, even one only
    // hidden and shown again, asked for nothing more.
    QWidget* window = owningWindow(from);
    const QPointer<WindowCloseWatch> watch = window ? new WindowCloseWatch(window) : nullptr;
    FileManager::showItem(
        path,
        [path, watch] {
            if (!watch || !watch->open())
                return;
            QWidget* window = watch->window();
            delete watch;
            const QString folder = QFileInfo(path).absolutePath();
            if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
                return;
            tell(window, QStringLiteral("Não foi possível mostrar a biblioteca"),
                 QStringLiteral("Nenhum gerenciador de arquivos foi encontrado para mostrar a biblioteca. "
                                "Ela está nesta pasta:\n%1")
                     .arg(QDir::toNativeSeparators(folder)));
        },
        bus);
}
