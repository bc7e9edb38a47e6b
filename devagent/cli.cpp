#include "cli.h"

#include "agent.h"
#include "api.h"
#include "enrolment.h"
#include "home.h"
#include "seed.h"
#include "service.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> interrupted{false};

void onSignal(int) { interrupted = true; }

const char *const help =
    "fenu — agent de développement de Fenu (development stand-in for the Fenu agent)\n"
    "\n"
    "Ce programme n'est pas le vrai agent : il simule un réseau (personnes, appareils,\n"
    "partages, coordinateur) pour faire tourner et tester le client sur une seule machine.\n"
    "Les fichiers des appareils simulés sont de vrais dossiers dans le dossier de l'agent,\n"
    "et les transferts copient de vrais octets à un débit limité.\n"
    "\n"
    "Utilisation :\n"
    "  fenu serve [--port N] [--rate OCTETS_PAR_SECONDE]\n"
    "      sert l'API sur 127.0.0.1 (port 53530 s'il est libre ; --port 0 = un port libre)\n"
    "  fenu join COORDINATEUR CODE [--name NOM]\n"
    "      inscrit ce dossier d'agent dans le réseau simulé avec un code\n"
    "  fenu seed --demo\n"
    "      crée un dossier d'agent de démonstration déjà inscrit, sans le servir\n"
    "  fenu --help\n"
    "\n"
    "Dossier de l'agent : FENU_HOME, sinon le dossier de données de l'utilisateur + Fenu.\n"
    "Code d'invitation de démonstration : DEMO-FENU-JOIN\n";

// UTF-8 everywhere: Windows consoles are switched to it at start (main.cpp), files and pipes
// get the same bytes as on Linux.
void out(const QString &s, FILE *f = stdout)
{
    std::fputs(s.toUtf8().constData(), f);
    std::fputc('\n', f);
}

// Reads "--name VALUE" style options; answers false on an unknown or incomplete one.
bool option(const QStringList &args, qsizetype &i, const QString &name, QString &value)
{
    if (args[i] != name)
        return false;
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

int serve(const QStringList &args)
{
    int port = -1;
    qint64 rate = qEnvironmentVariableIntValue("FENU_RATE");
    if (qEnvironmentVariableIsSet("FENU_PORT"))
        port = qEnvironmentVariableIntValue("FENU_PORT");
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString v;
        if (option(args, i, QStringLiteral("--port"), v))
            port = v.toInt();
        else if (option(args, i, QStringLiteral("--rate"), v))
            rate = v.toLongLong();
        else {
            out(QStringLiteral("Option inconnue : %1").arg(args[i]), stderr);
            return 2;
        }
    }
    AgentService service(agentHome(), port, rate);
    if (!service.start()) {
        out(service.errorText(), stderr);
        return 1;
    }
    out(QStringLiteral("Agent de développement Fenu sur 127.0.0.1:%1 (dossier %2)").arg(service.port()).arg(QDir::toNativeSeparators(agentHome())));
    std::fflush(stdout);
    // Ctrl+C or a termination request ends the agent the same way as /api/shutdown.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            if (interrupted.exchange(false))
                service.interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    service.serve();
    done = true;
    watcher.join();
    return 0;
}

int withAgent(const std::function<void(Agent &)> &fn)
{
    Agent a(agentHome());
    try {
        fn(a);
    } catch (const ApiError &e) {
        out(e.message, stderr);
        return 1;
    }
    a.save();
    return 0;
}

int join(const QStringList &args)
{
    QStringList positional;
    QString name;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--name") {
            if (!option(args, i, QStringLiteral("--name"), name))
                return out(QStringLiteral("--name attend un nom."), stderr), 2;
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        return out(QStringLiteral("Utilisation : fenu join COORDINATEUR CODE [--name NOM]"), stderr), 2;
    return withAgent([&](Agent &a) {
        if (!a.load())
            seedWorld(a, false);
        joinNetwork(a, positional[0], positional[1], name, {});
        out(QStringLiteral("Cet appareil a rejoint « %1 » sous le nom « %2 ».").arg(a.m.local.networkName, a.m.local.deviceName));
    });
}

int seed(const QStringList &args)
{
    if (args.size() != 2 || args[1] != u"--demo")
        return out(QStringLiteral("Utilisation : fenu seed --demo"), stderr), 2;
    return withAgent([](Agent &a) {
        seedWorld(a, true);
        out(QStringLiteral("Dossier de démonstration prêt : %1").arg(QDir::toNativeSeparators(a.home)));
    });
}

} // namespace

int runCli(const QStringList &args)
{
    const QString cmd = args.value(0);
    if (cmd == u"serve")
        return serve(args);
    if (cmd == u"join")
        return join(args);
    if (cmd == u"seed")
        return seed(args);
    if (cmd == u"--help" || cmd == u"-h" || cmd == u"help") {
        std::fputs(help, stdout);
        return 0;
    }
    std::fputs(help, stderr);
    return 2;
}
