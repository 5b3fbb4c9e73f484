#include "shell/KestrivaneApp.h"
#include "shell/QuickFindPanel.h"
#include "shell/WorkspaceMenuView.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrivane"));
    QApplication::setOrganizationName(QStringLiteral("Kestrivane"));
    QApplication::setDesktopFileName(QStringLiteral("kestrivane"));

    KestrivaneApp kestrivane;
    WorkspaceWindow::setQuickFindFactory(&QuickFindPanel::sheetFor);
    QObject::connect(&kestrivane, &KestrivaneApp::windowCreated, &kestrivane,
                     [&kestrivane](WorkspaceWindow* window) {
                         WorkspaceMenuView::install(*window, [&kestrivane] { kestrivane.showExample(); });
                     });
    kestrivane.newLibraryWindow();
    return app.exec();
}
