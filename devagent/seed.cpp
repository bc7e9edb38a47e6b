/*
 * Builds a demonstration world: accounts and their relations, invite codes, devices, shares, and
 * real files on disk under the simulation root and the agent's home. seedWorld() resets the model,
 * sets the local identity, then passes one Builder through people(), devicesAndFiles() and
 * localShare(), so they fill the same Agent and measure time from the same instant. Records refer
 * to each other by plain string ids such as u-camille or g-famille, so renaming one means changing
 * it wherever it is used.
 */
#include "seed.h"

#include "agent.h"
#include "seed_files.h"

#include <QDir>

namespace {

constexpr qint64 hour = 3600, day = 86400;

// The name is the id of a user, group or circle, not its display name, because reachOf() looks
// subjects up by id.
QJsonObject grant(const char *kind, const QString &name, const char *rights)
{
    return {{"subject", QJsonObject{{"kind", kind}, {"name", name}}}, {"rights", rights}};
}

struct Builder {
    Agent &a;
    // Read once, so every age below is counted from the same moment.
    qint64 now = Agent::now();

    // prot comes before agents here, the reverse of their order in Account. For u-sarah the
    // trailing false, true therefore means not prot, but agents allowed.
    void person(const char *id, const char *name, const char *code, const char *role = "member", bool prot = false, bool agents = false, qint64 age = 90 * day)
    {
        a.m.accounts.append(Account{id, QString::fromUtf8(name), code, role, agents, prot, now - age});
    }
    // Adds the record and returns the device's folder path without creating it; share() and the
    // file writers are given paths below it.
    QString device(const char *id, const char *owner, const char *name, bool online, qint64 seenAgo = 0, bool agent = false)
    {
        const QString dir = a.simRoot() + u'/' + QString::fromLatin1(id);
        a.m.devices.append(Device{id, QString::fromUtf8(name), owner, agent, online, now - seenAgo, now - 60 * day, {}});
        return dir;
    }
    // The name serves as both the share's label and its folder name, so it has to be valid in a
    // path. The id is random and differs from one seeding to the next.
    QString share(const QString &deviceDir, const char *device, const char *name, QJsonArray grants)
    {
        const QString path = deviceDir + u'/' + QString::fromUtf8(name);
        QDir().mkpath(path);
        a.m.shares.append(Share{Agent::randomId(QStringLiteral("sh-"), 4), device, QString::fromUtf8(name), path, grants});
        return path;
    }
    void pictures(const QString &dir, const QStringList &names, int variant)
    {
        for (const QString &n : names) {
            const QString file = dir + u'/' + n + u'.' + pictureExt();
            writePicture(file, variant++);
            // variant has already moved on here. Starting from 1, the first picture is drawn with
            // 1 and aged 2 * 5 = 10 days, the next is drawn with 2 and aged 15.
            setAge(file, variant * 5 * day);
        }
    }
};

void people(Builder &b)
{
    b.person("u-camille", "Camille Martin", "KQ7M-4TZP", "admin", true, true, 400 * day);
    b.person("u-lea", "Léa Dubois", "LEAD-8842");
    b.person("u-hugo", "Hugo Bernard", "HUGO-5531");
    b.person("u-chloe", "Chloé Petit", "CHLO-2207");
    b.person("u-nathan", "Nathan Moreau", "NATH-9014");
    b.person("u-ines", "Inès Lefèvre", "INES-3378");
    b.person("u-julien", "Julien Roux", "JULI-6620");
    b.person("u-manon", "Manon Girard", "MANO-1195", "moderator", true, true);
    b.person("u-theo", "Théo Fontaine", "THEO-4486");
    b.person("u-sarah", "Sarah Lambert", "SARA-7753", "member", false, true);
    auto &m = b.a.m;
    // The u-chloe pair matters beyond the friend list: reachOf() requires friendship for circle
    // grants, so without it the c-chloe circle would not open "Recettes" to u-camille.
    for (const char *f : {"u-lea", "u-hugo", "u-chloe", "u-nathan"})
        m.friendships.append(QPair<QString, QString>{"u-camille", f});
    m.friendships.append(QPair<QString, QString>{"u-lea", "u-hugo"});
    // Requests are stored as from, to, so u-camille has one to answer and one still waiting.
    m.requests.append(QPair<QString, QString>{"u-ines", "u-camille"});
    m.requests.append(QPair<QString, QString>{"u-camille", "u-julien"});
    m.groups.append(Group{"g-famille", QStringLiteral("Famille Martin"),
                          {{"u-camille", "owner"}, {"u-lea", "manager"}, {"u-hugo", "member"}, {"u-chloe", "member"}}, {}});
    m.groups.append(Group{"g-rando", QStringLiteral("Randonnée Vercors"),
                          {{"u-nathan", "owner"}, {"u-sarah", "manager"}, {"u-camille", "member"}, {"u-theo", "member"}}, {}});
    // u-camille is only invited here, by u-manon, and is not a member, so a grant to g-photo does
    // not reach her yet.
    m.groups.append(Group{"g-photo", QStringLiteral("Atelier photo"), {{"u-manon", "owner"}, {"u-theo", "member"}},
                          {{"u-camille", "u-manon"}}});
    m.circles.append(Circle{"c-proches", "u-camille", QStringLiteral("Proches"), {"u-lea", "u-hugo"}});
    m.circles.append(Circle{"c-chloe", "u-chloe", QStringLiteral("Amis de Chloé"), {"u-camille"}});
    const qint64 now = b.now;
    // The last three values are expiry, maximum uses and uses so far, with {} for no limit. The
    // set covers an unlimited code, one used 2 times out of 5, one that expired a day ago and one
    // used up at 1 of 1.
    m.codes.append(Code{demoInviteCode, "network", {}, "admin", QStringLiteral("Code de démonstration"), QStringLiteral("Camille Martin"), {}, {}, 0});
    m.codes.append(Code{"BIEN-VENU-ECHO", "network", {}, "member", QStringLiteral("Pour les cousins"), QStringLiteral("Camille Martin"), now + 6 * day, 5, 2});
    m.codes.append(Code{"MODE-RATI-ONXX", "network", {}, "moderator", {}, QStringLiteral("Camille Martin"), now + 20 * day, 1, 0});
    m.codes.append(Code{"VIEU-XCOD-EPAS", "network", {}, "member", {}, QStringLiteral("Manon Girard"), now - day, {}, 0});
    m.codes.append(Code{"DEJA-SERV-IFIN", "network", {}, "member", {}, QStringLiteral("Manon Girard"), {}, 1, 1});
    m.codes.append(Code{"FAMI-LLEM-ARTN", "group", "g-famille", {}, {}, QStringLiteral("Camille Martin"), now + 7 * day, 10, 3});
    m.codes.append(Code{"RAND-OVER-CORS", "group", "g-rando", {}, {}, QStringLiteral("Nathan Moreau"), {}, {}, 4});
    m.audit = {
        {now - 2 * hour, QStringLiteral("Camille Martin"), QStringLiteral("a créé l'invitation"), QStringLiteral("BIEN-VENU-ECHO")},
        {now - day, QStringLiteral("Manon Girard"), QStringLiteral("a révoqué l'appareil"), QStringLiteral("Vieux téléphone de Théo")},
        {now - 3 * day, QStringLiteral("Camille Martin"), QStringLiteral("a nommé modérateur"), QStringLiteral("Manon Girard")},
        {now - 10 * day, QStringLiteral("Camille Martin"), QStringLiteral("a permis les agents à"), QStringLiteral("Sarah Lambert")},
    };
    m.notices.append(Notice{"u-camille", now - 2 * hour, QStringLiteral("Nouvel appareil ajouté à ton compte : « Portable de Camille ».")});
}

// Each block adds a device, then its shares and their files. Between them the grants cover users,
// groups and a circle, all three rights, and devices both online and offline, so every outcome of
// reachOf() and reachableOnline() has an example.
void devicesAndFiles(Builder &b)
{
    const QString ext = pictureExt();
    const QString lea = b.device("d-lea-pc", "u-lea", "PC de Léa", true);
    QString p = b.share(lea, "d-lea-pc", "Photos vacances", {grant("user", "u-camille", "read"), grant("user", "u-hugo", "read")});
    // The last argument is the first variant number. The ranges used in this file (1-3, 4-5, 6-8,
    // 9, 11-12 and 14) do not overlap, so no two pictures share a variant; keep it so when adding
    // some.
    b.pictures(p + "/Bretagne 2024/Jour 1", {"Plage du Sillon", "Remparts", "Coucher de soleil"}, 1);
    b.pictures(p + "/Bretagne 2024/Jour 2/Cap Fréhel", {"Phare", "Falaises"}, 4);
    b.pictures(p + "/Alpes 2023", {"Lac d'Annecy", "Refuge", "Sommet"}, 6);
    writeText(p + "/Bretagne 2024/itinéraire.txt", QStringLiteral("Jour 1 : Saint-Malo, remparts et plage du Sillon.\nJour 2 : Cap Fréhel, phare et falaises.\nJour 3 : Dinan.\n"));
    p = b.share(lea, "d-lea-pc", "Documents famille", {grant("group", "g-famille", "read_write")});
    writeText(p + "/Liste de courses.txt", QStringLiteral("- Pain\n- Fromage de chèvre\n- Pommes\n- Café\n"));
    writeText(p + "/Anniversaire de mamie.md", QStringLiteral("# Anniversaire de mamie\n\nSamedi 14 juin, 12 h, chez Léa.\n\n- Gâteau : Hugo\n- Fleurs : Camille\n"));
    writeText(p + "/Budget vacances.csv", QStringLiteral("poste;montant\nlocation;850\ncourses;320\nessence;140\n"));
    writeText(p + "/Papiers/Assurance habitation.txt", QStringLiteral("Contrat n° 4471-22, échéance le 1er octobre.\n"));
    writeText(p + "/Papiers/Carnet de santé/Vaccins.txt", QStringLiteral("DTP : rappel en 2027.\n"));

    const QString leaPortable = b.device("d-lea-portable", "u-lea", "Portable de Léa", false, 2 * hour);
    p = b.share(leaPortable, "d-lea-portable", "Musique", {grant("user", "u-camille", "read")});
    writeText(p + "/Playlist été.txt", QStringLiteral("1. La mer\n2. Les copains d'abord\n"));

    const QString nas = b.device("d-hugo-nas", "u-hugo", "NAS de Hugo", true);
    p = b.share(nas, "d-hugo-nas", "Films et vidéos", {grant("group", "g-famille", "read")});
    // An unset, zero or non-numeric variable reads as 0 and selects 48, giving 50331648 bytes; a
    // negative one is raised to 1. mb is 64-bit so that the multiplication below does not overflow
    // for sizes of 2048 and up.
    const qint64 mb = qMax(1, qEnvironmentVariableIntValue("FENU_DEMO_LARGE_MB") ? qEnvironmentVariableIntValue("FENU_DEMO_LARGE_MB") : 48);
    writeLargeFile(p + "/Sauvegarde disque vacances.img", mb * 1024 * 1024);
    writeText(p + "/Courts métrages/À voir.txt", QStringLiteral("Le ballon rouge\nLa jetée\n"));
    b.pictures(p + "/Affiches", {"Affiche festival"}, 9);
    b.share(nas, "d-hugo-nas", "Boîte de dépôt", {grant("user", "u-camille", "drop")});

    const QString nathan = b.device("d-nathan-tour", "u-nathan", "Tour de Nathan", true);
    p = b.share(nathan, "d-nathan-tour", "Rando Vercors", {grant("group", "g-rando", "read_write")});
    writeText(p + "/Traces/Col de la Machine.gpx", QStringLiteral("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Fenu\"><trk><name>Col de la Machine</name></trk></gpx>\n"));
    writeText(p + "/Matériel.txt", QStringLiteral("Frontale, gourde, coupe-vent, carte IGN 3236 OT.\n"));
    b.pictures(p + "/Photos", {"Pas de l'Échelle", "Grands Goulets"}, 11);

    const QString chloe = b.device("d-chloe-mac", "u-chloe", "MacBook de Chloé", false, 3 * day);
    p = b.share(chloe, "d-chloe-mac", "Recettes", {grant("circle", "c-chloe", "read")});
    writeText(p + "/Tarte aux pommes.md", QStringLiteral("# Tarte aux pommes\n\n6 pommes, une pâte brisée, 50 g de sucre.\n"));

    const QString manon = b.device("d-manon-pc", "u-manon", "PC de Manon", true);
    p = b.share(manon, "d-manon-pc", "Charte du réseau", {grant("user", "u-camille", "read"), grant("group", "g-photo", "read")});
    writeText(p + "/Charte.md", QStringLiteral("# Charte\n\nOn partage ce qui est à soi, on respecte les autres.\n"));

    b.device("d-camille-portable", "u-camille", "Portable de Camille", false, day);
    for (const char *id : {"d-serveur", "d-boitier"}) {
        const bool server = QLatin1String(id) == QLatin1String("d-serveur");
        const QString dir = b.device(id, "u-camille", server ? "Serveur maison" : "Boîtier photo", true, 0, true);
        // Refers to the record that device() has just appended. It stays valid through this pass
        // because nothing else is added to devices before the pass ends.
        Device &d = b.a.m.devices.last();
        const QStringList roots = server ? QStringList{QStringLiteral("Données"), QStringLiteral("Médias")} : QStringList{QStringLiteral("Photos")};
        for (const QString &root : roots) {
            const QString r = dir + u'/' + root;
            d.roots << r;
            writeText(r + "/Lisez-moi.txt", QStringLiteral("Dossier autorisé de l'agent.\n"));
            QDir().mkpath(r + "/Archives/2023");
        }
        // This share points at a folder the loop above has already created under the first root.
        // Its id is fixed, unlike those made by Builder::share().
        if (server)
            b.a.m.shares.append(Share{"sh-sauvegardes", id, QStringLiteral("Sauvegardes"), d.roots.first() + "/Archives",
                                      {grant("group", "g-famille", "read")}});
    }
    Q_UNUSED(ext);
}

// Shares a folder from the agent's home rather than the simulation root, bound to the local device
// id, so seedWorld() has to set that id first.
void localShare(Builder &b)
{
    const QString dir = b.a.home + QStringLiteral("/Mon dossier partagé");
    writeText(dir + "/Notes de réunion.txt", QStringLiteral("Ordre du jour : partage des photos de l'été.\n"));
    b.pictures(dir + "/Photos", {"Jardin"}, 14);
    b.a.m.shares.append(Share{"sh-local-1", b.a.m.local.deviceId, QStringLiteral("Mon dossier partagé"), dir,
                              {grant("user", "u-lea", "read"), grant("circle", "c-proches", "read_write"), grant("group", "g-famille", "drop")}});
}

} // namespace

void seedWorld(Agent &a, bool enrolled)
{
    // Drops the previous model entirely, so nothing from an earlier world is mixed with the new
    // records.
    a.m = Model{};
    auto &l = a.m.local;
    l.me = QStringLiteral("u-camille");
    l.deviceId = Agent::randomId({}, 20).toUpper();
    l.networkName = QStringLiteral("Réseau des Martin");
    l.relay = QStringLiteral("relais.fenu.test:7444");
    l.downloadDir = a.home + QStringLiteral("/Reçus");
    QDir().mkpath(l.downloadDir);
    Builder b{a};
    people(b);
    devicesAndFiles(b);
    localShare(b);
    // Without enrolment the world is still built in full, but the local device gets no record in
    // devices and enrolled stays false.
    if (enrolled) {
        const qint64 now = Agent::now();
        l.deviceName = QStringLiteral("PC de Camille");
        l.coordinator = QString::fromLatin1(demoCoordinator);
        l.enrolled = true;
        a.m.devices.append(Device{l.deviceId, l.deviceName, l.me, false, true, now, now - 200 * day, {}});
    }
    // Only marks the model as changed; nothing is saved here.
    a.dirty = true;
}
