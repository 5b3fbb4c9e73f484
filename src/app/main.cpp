#include "platform/SystemLanguageModel.h"
#include "shell/KestrivaneApp.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KestrivaneApp::setUpApplication();

    // The on-device model every feature asks first; this system offers none.
    LanguageModel::install(std::make_shared<SystemLanguageModel>());

    KestrivaneApp kestrivane;
    kestrivane.attachDesktop();
    kestrivane.newLibraryWindow();
    return app.exec();
}
