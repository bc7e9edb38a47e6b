// Window pictures of the joining screen for looking at them, against the scripted agent:
// FENU_APPEARANCE=light|dark setup_shots <folder> saves joining, joining-link (filled in by an
// invitation link), joining-lure and joining-address (where it leads, with warnings), joining-error and joining-busy PNGs (suffixed with the appearance). An optional second argument gives the window size, WxH.
#include "api/agent.h"
#include "fake_agent.h"
#include "main/fenu_app.h"
#include "main/shell.h"
#include "pages/setup/setup_page.h"
#include "window/app_window.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    AppWindow::instance().init(nullptr);
    QTextStream err(stderr);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString suffix = qEnvironmentVariable("FENU_APPEARANCE", QStringLiteral("light"));
    QSize size(1200, 800);
    if (argc > 2) {
        const QStringList wh = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
        size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    }
    QDir().mkpath(dir);

    FakeAgent fake;
    fake.onJson("GET", QStringLiteral("/api/status"), R"({"enrolled":false,"device_id":"d-7f3a9c21e4b8aa"})");
    fake.onJson("GET", QStringLiteral("/api/transfers"), "[]");
    fake.onJson("POST", QStringLiteral("/api/join"), R"({"error":"Ce code n'est pas valide."})", 404);
    agent().setHome(fake.home());

    FenuApp window;
    window.resize(size);
    window.show();
    SetupPage *page = nullptr;
    if (!QTest::qWaitFor([&] { return (page = qobject_cast<SetupPage *>(window.shell()->currentView())); }, 15000)) {
        err << "the joining screen never came\n";
        return 1;
    }
    const auto save = [&](const QString &name) {
        QTest::qWait(400);
        const QString file = dir + QLatin1Char('/') + name + QLatin1Char('-') + suffix + QStringLiteral(".png");
        return window.grab().save(file);
    };
    bool saved = save(QStringLiteral("joining"));

    window.shell()->openLink(
        QStringLiteral("fenu:rejoindre?coordinateur=https://coordinateur.exemple.fr:7443&code=ABCD-EFGH-JKLM"));
    saved = save(QStringLiteral("joining-link")) && saved;

    // Where a lure leads: the host cut in its middle, the warnings under it.
    page->coordinatorField()->setText(QStringLiteral("http://famille-dupont.fr.verification-compte.example.net:8443"));
    saved = save(QStringLiteral("joining-lure")) && saved;
    page->coordinatorField()->setText(QStringLiteral("http://192.0.2.7"));
    saved = save(QStringLiteral("joining-address")) && saved;

    page->coordinatorField()->setText(QStringLiteral("https://coordinateur.exemple.fr"));
    page->codeField()->setText(QStringLiteral("ABCD-EFGH-JKLM"));
    page->displayNameField()->setText(QStringLiteral("Léa Martin"));
    page->joinButton()->click();
    if (!QTest::qWaitFor([&] { return page->error().has_value(); }, 15000)) {
        err << "no refusal came\n";
        return 1;
    }
    saved = save(QStringLiteral("joining-error")) && saved;

    FakeAgent::Reply hang;
    hang.hang = true;
    fake.on("POST", QStringLiteral("/api/join"), hang);
    page->joinButton()->click();
    saved = save(QStringLiteral("joining-busy")) && saved;
    return saved ? 0 : 1;
}
