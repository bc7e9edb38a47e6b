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
#include "picture_page.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QTextStream err(stderr);
    const QString dir = pictureFolder(argc, argv);

    FenuApp window;
    auto *page = showPageForPictures<SettingsPage>(window, PageSlots::settings, {1280, 860});
    if (!page) {
        err << "no settings page\n";
        return 1;
    }
    if (!waitFor([&] { return page->deviceList()->count() > 0; })) {
        err << "no devices came\n";
        return 1;
    }
    const auto save = [&](const QString &name) { saveWindowPicture(window, dir, name); };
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
