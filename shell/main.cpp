#include "first_frame_probe.h"
#include "main/fenu_app.h"
#include "window/app_window.h"

#include <QApplication>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    // The window bridge starts before the root screen; this window has no native side yet.
    AppWindow::instance().init(nullptr);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Fenu"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FenuApp(&window));
    window.resize(1200, 780);
    installFirstFrameProbe(&window);
    window.show();
    return application.exec();
}
