// Pictures of "Réglages" against a running agent, for looking at them: settings_shots <folder>
// saves settings-top, settings-details (scrolled to the end, the technical details open) and
// settings-add-device (the add-a-device dialog) PNGs of the screen around the window, suffixed
// with the appearance (FENU_APPEARANCE).
#include "main/fenu_app.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "pages/settings/details_card.h"
#include "pages/settings/settings_page.h"
#include "theme/components/lazy_list.h"
#include "waiting.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QTextStream err(stderr);
    const QString dir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    const QString suffix = qEnvironmentVariable("FENU_APPEARANCE", QStringLiteral("light"));
    QDir().mkpath(dir);

    FenuApp window;
    window.resize(1280, 860);
    window.show();
    if (!waitFor([&] { return window.shell()->findChild<SettingsPage *>(); })) {
        err << "no settings page\n";
        return 1;
    }
    window.shell()->setPage(PageSlots::settings);
    auto *page = window.shell()->findChild<SettingsPage *>();
    if (!waitFor([&] { return page->deviceList()->count() > 0; })) {
        err << "no devices came\n";
        return 1;
    }
    const auto save = [&](const QString &name) {
        settle();
        const QRect area = window.frameGeometry();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(dir + QLatin1Char('/') + name + QLatin1Char('-') + suffix + QStringLiteral(".png"));
    };
    save(QStringLiteral("settings-top"));

    page->details()->setOpen(true);
    settle(200);
    QScrollBar *bar = page->findChild<QScrollArea *>()->verticalScrollBar();
    bar->setValue(bar->maximum());
    save(QStringLiteral("settings-details"));

    page->findChild<QPushButton *>(QStringLiteral("addDevice"))->click();
    if (!waitFor([&] {
            const QDialog *d = window.findChild<QDialog *>(QStringLiteral("addDeviceDialog"));
            return d && d->isVisible();
        })) {
        err << "no add-a-device dialog\n";
        return 1;
    }
    save(QStringLiteral("settings-add-device"));
    err << "saved in " << dir << "\n";
    return 0;
}
