// Renders every shared component in both appearances, for looking over the visual language.
#include "contours/contours.h"
#include "icons/lu.h"
#include "theme/avatar.h"
#include "theme/buttons.h"
#include "theme/components/card.h"
#include "theme/fenu_logo.h"
#include "theme/ftabs.h"
#include "theme/gs_mark.h"
#include "theme/hover_row.h"
#include "theme/pill.h"
#include "theme/section_title.h"
#include "theme/side_item.h"
#include "theme/spinner.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The colour is a pointer to a member of the theme's colour set, not a colour. fz().*color is
// looked up again at each theme change, so the label follows light and dark, where a copied QColor
// would keep the value of the theme it was built under. The label has no parent until a layout
// takes it.
QLabel *text(const QString &s, TextStyle style, FzToken color = &Fz::ink)
{
    auto *label = new QLabel(s);
    label->setFont(textFont(style));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, fz().*color);
    label->setPalette(pal);
    // Keeps the colour in step with the theme, as a screen would by token.
    QObject::connect(&Theme::instance(), &Theme::changed, label, [label, color] {
        // Starts from the label's present palette so that just the text colour is replaced. With
        // the label as context object, the connection ends when the label is destroyed.
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, fz().*color);
        label->setPalette(p);
    });
    return label;
}

// The layout comes back without a parent, so the caller must add it to another one, which also
// gives the widgets their parent. The final stretch takes the spare width, keeping the widgets
// together on the left at their own size.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int spacing = 10)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    for (QWidget *w : widgets)
        layout->addWidget(w, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return layout;
}

// Adding the content to the card's layout hands its widgets to the card, so a content layout can
// be used for one section only.
QFrame *section(const QString &title, QLayout *content, int count = -1)
{
    QFrame *card = makeCard();
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(14);
    v->addWidget(new SectionTitle(title, count));
    v->addLayout(content);
    // Cards in the same grid row share the height of the tallest. This stretch takes the
    // difference, so the content stays at the top instead of spreading out.
    v->addStretch(1);
    return card;
}

// Makes a widget react as if the pointer had entered it, since no mouse is involved in these
// pictures. sendEvent handles the event before it returns and does not take ownership, so the
// event can live on the stack. No leave event is sent here, so the state can last until the
// picture is taken.
void hover(QWidget *w)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(w, &enter);
}

QWidget *rowContent(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing)
{
    auto *w = new QWidget;
    // Mouse events over the icon and the texts go to the row that holds this widget, so the whole
    // row reacts as one surface.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *lu = new Lu(icon, 22);
    lu->setColor(&Fz::accent);
    h->addWidget(lu);
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    v->addWidget(text(title, TextStyle::TitleMedium));
    v->addWidget(text(subtitle, TextStyle::BodySmall, &Fz::muted));
    // The texts take the spare width, which pushes the trailing widget, if there is one, to the
    // right edge. Null leaves the row without it.
    h->addLayout(v, 1);
    if (trailing)
        h->addWidget(trailing);
    return w;
}

// Builds a header and, below it, a grid of two columns and three rows with one card per block.
// Widgets whose colours are set by hand subscribe to Theme::changed, so a single page serves both
// appearances. The widget is returned without a parent; the caller takes it over.
QWidget *buildPage()
{
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(36, 28, 36, 36);
    page->setSpacing(18);

    // Header, as a page would show it.
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(new GsMark(QStringLiteral("GS-99"), QStringLiteral("Galerie")));
    titles->addWidget(text(QStringLiteral("Composants partagés"), TextStyle::HeadlineMedium));
    header->addLayout(titles);
    header->addStretch(1);
    auto *mark = new QHBoxLayout;
    mark->setSpacing(8);
    mark->addWidget(new FenuLogo(28));
    auto *name = new QLabel(QStringLiteral("Fenu"));
    name->setFont(fredoka(17, 600));
    mark->addWidget(name);
    header->addLayout(mark);
    header->addSpacing(12);
    // Aligned to the bottom, the buttons stand level with the lower edge of the two-line title
    // instead of floating at mid-height.
    header->addWidget(outlinedButton(QStringLiteral("Actualiser"), QStringLiteral("refresh-cw")), 0, Qt::AlignBottom);
    header->addWidget(filledButton(QStringLiteral("Partager un dossier"), QStringLiteral("plus")), 0, Qt::AlignBottom);
    page->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(18);
    page->addLayout(grid, 1);

    // Buttons.
    {
        auto *v = new QVBoxLayout;
        v->setSpacing(10);
        QPushButton *busy = filledButton(QStringLiteral("Démarrage…"), QStringLiteral("play"));
        setButtonBusy(busy, true);
        QPushButton *disabledFilled = filledButton(QStringLiteral("Envoyer"), QStringLiteral("upload"));
        disabledFilled->setEnabled(false);
        v->addLayout(row({filledButton(QStringLiteral("Démarrer l'agent"), QStringLiteral("play")), busy, disabledFilled}));
        QPushButton *hovered = outlinedButton(QStringLiteral("Copier"), QStringLiteral("copy"));
        // Qt's style options read the hover state from this attribute, so setting it shows the
        // button as hovered without a pointer.
        hovered->setAttribute(Qt::WA_UnderMouse);
        QPushButton *disabledOutlined = outlinedButton(QStringLiteral("Supprimer"), QStringLiteral("trash-2"));
        disabledOutlined->setEnabled(false);
        v->addLayout(row({outlinedButton(QStringLiteral("Nouveau code"), QStringLiteral("key-round")), hovered, disabledOutlined}));
        QPushButton *disabledText = textButton(QStringLiteral("Annuler"));
        disabledText->setEnabled(false);
        QToolButton *disabledIcon = iconButton(QStringLiteral("trash-2"), QStringLiteral("Supprimer"));
        disabledIcon->setEnabled(false);
        v->addLayout(row({textButton(QStringLiteral("Mes appareils")), textButton(QStringLiteral("Ouvrir"), QStringLiteral("folder-open")),
                          disabledText, iconButton(QStringLiteral("ellipsis-vertical"), QStringLiteral("Plus")),
                          iconButton(QStringLiteral("x"), QStringLiteral("Fermer")), disabledIcon}));
        QPushButton *warn = filledButton(QStringLiteral("Télécharger"), QStringLiteral("download"));
        // A token is passed here too, not a colour, as with text().
        setButtonColor(warn, &Fz::warn);
        QPushButton *danger = filledButton(QStringLiteral("Quitter le réseau"), QStringLiteral("log-out"));
        setButtonColor(danger, &Fz::danger);
        v->addLayout(row({warn, danger}));
        grid->addWidget(section(QStringLiteral("Boutons"), v), 0, 0);
    }

    // Fields and toggles.
    {
        auto *v = new QVBoxLayout;
        v->setSpacing(12);
        auto *search = new QLineEdit;
        search->setPlaceholderText(QStringLiteral("Rechercher un ami…"));
        auto *filled = new QLineEdit(QStringLiteral("Bureau de Léa"));
        auto *disabled = new QLineEdit(QStringLiteral("Dossier de réception"));
        disabled->setEnabled(false);
        auto *fields = new QHBoxLayout;
        fields->setSpacing(10);
        fields->addWidget(search);
        fields->addWidget(filled);
        v->addLayout(fields);
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("Lecture"), QStringLiteral("Lecture et écriture"), QStringLiteral("Dépôt seul")});
        auto *more = new QHBoxLayout;
        more->setSpacing(10);
        more->addWidget(disabled);
        more->addWidget(combo);
        v->addLayout(more);
        auto *checked = new QCheckBox(QStringLiteral("Démarrer avec la session"));
        checked->setChecked(true);
        auto *unchecked = new QCheckBox(QStringLiteral("Mode portable"));
        auto *off = new QCheckBox(QStringLiteral("Désactivé"));
        off->setEnabled(false);
        v->addLayout(row({checked, unchecked, off}, 18));
        auto *switchOn = new QCheckBox(QStringLiteral("Rester dans la zone de notification"));
        // The dynamic property marks an ordinary QCheckBox as a switch. Its name is a plain
        // string: a misspelt one still compiles and merely sets another property, so the mistake
        // would show only in the picture.
        switchOn->setProperty("fzSwitch", true);
        switchOn->setChecked(true);
        auto *switchOff = new QCheckBox(QStringLiteral("Notifications"));
        switchOff->setProperty("fzSwitch", true);
        v->addLayout(row({switchOn, switchOff}, 18));
        auto *radio = new QRadioButton(QStringLiteral("Lignes"));
        radio->setChecked(true);
        auto *progress = new QProgressBar;
        progress->setRange(0, 100);
        progress->setValue(62);
        progress->setTextVisible(false);
        progress->setFixedSize(180, 6);
        // Both radio buttons become children of the same card, and Qt makes siblings exclusive by
        // default, so the picture shows one on and one off.
        v->addLayout(row({radio, new QRadioButton(QStringLiteral("Vignettes")), progress}, 18));
        grid->addWidget(section(QStringLiteral("Champs et réglages"), v), 0, 1);
    }

    // Marks: pills, avatars, tabs, icons.
    {
        auto *v = new QVBoxLayout;
        v->setSpacing(14);
        v->addLayout(row({new Pill(QStringLiteral("En ligne"), &Fz::ok, QStringLiteral("dot")),
                          new Pill(QStringLiteral("Hors ligne"), &Fz::muted, QStringLiteral("dot")),
                          new Pill(QStringLiteral("Lecture et écriture"), &Fz::accent, QStringLiteral("pencil")),
                          new Pill(QStringLiteral("Dépôt seul"), &Fz::warn, QStringLiteral("inbox")),
                          new Pill(QStringLiteral("Banni"), &Fz::danger, QStringLiteral("shield-off")),
                          new Pill(QStringLiteral("Admin"), &Fz::accentStrong)}, 8));
        // Besides ordinary names, the row has an empty one, one that starts with an e followed by
        // a combining accent (two code units for one visible letter), and a lower-case one at size
        // 28. They show how the avatar copes with names that have no simple capital in front.
        v->addLayout(row({new Avatar(QStringLiteral("Émile"), 40), new Avatar(QStringLiteral("Bob"), 40),
                          new Avatar(QStringLiteral("Zoé"), 40), new Avatar(QStringLiteral("Nadia"), 40),
                          new Avatar(QStringLiteral("Karim"), 40), new Avatar(QStringLiteral("Théo"), 40),
                          new Avatar(QString(), 40), new Avatar(QStringLiteral("e\u0301lodie"), 40), new Avatar(QStringLiteral("ana"), 28)}, 8));
        auto *tabs = new FTabs({{QStringLiteral("Amis"), QStringLiteral("users"), 0},
                                {QStringLiteral("Groupes"), QStringLiteral("users-round"), 3},
                                {QStringLiteral("Cercles"), QStringLiteral("blend"), 0},
                                {QStringLiteral("Codes"), QStringLiteral("key-round"), 12}},
                               1);
        hover(tabs->item(2));
        v->addWidget(tabs);
        auto *icons = new QHBoxLayout;
        icons->setSpacing(12);
        // The last two names, an unknown one and an empty one, show what is drawn when there is no
        // such icon, next to real ones for comparison.
        for (const char *icon : {"folder", "file-text", "image", "music", "clapperboard", "hard-drive", "server",
                                 "monitor-smartphone", "shield-user", "star", "dot", "no-such-icon", ""}) {
            auto *lu = new Lu(QString::fromLatin1(icon), 22);
            // Wrapping the pointers in QLatin1String compares the characters; comparing two const
            // char pointers directly would compare addresses. Icons other than these two keep
            // their default colour.
            if (QLatin1String(icon) == QLatin1String("star"))
                lu->setColor(&Fz::warn);
            if (QLatin1String(icon) == QLatin1String("dot"))
                lu->setColor(&Fz::ok);
            icons->addWidget(lu);
        }
        icons->addSpacing(8);
        icons->addWidget(new Spinner(24));
        icons->addWidget(new Spinner(36));
        icons->addStretch(1);
        v->addLayout(icons);
        grid->addWidget(section(QStringLiteral("Marques"), v, 6), 1, 0);
    }

    // Rows and side list.
    {
        auto *v = new QVBoxLayout;
        v->setSpacing(8);
        auto *card = new HoverRow(rowContent(QStringLiteral("folder"), QStringLiteral("Photos de vacances"),
                                             QStringLiteral("Léa · Bureau · 1,2 Go"),
                                             new Pill(QStringLiteral("Lecture"), &Fz::accent)));
        card->setTapAction([] {});
        // main finds the row by this name to give it the keyboard focus. If the two names differ,
        // the lookup returns null, the focus step is skipped and the picture lacks its focus ring
        // without an error.
        card->setObjectName(QStringLiteral("focusedRow"));
        auto *hoveredCard = new HoverRow(rowContent(QStringLiteral("hard-drive"), QStringLiteral("Sauvegardes"),
                                                    QStringLiteral("NAS du salon · en ligne"),
                                                    new Pill(QStringLiteral("En ligne"), &Fz::ok, QStringLiteral("dot"))));
        hoveredCard->setTapAction([] {});
        hover(hoveredCard);
        auto *plain = new HoverRow(rowContent(QStringLiteral("file-text"), QStringLiteral("rapport.pdf"),
                                              QStringLiteral("2,4 Mo · hier"), nullptr));
        // The same row without the card style, once at rest and once hovered, so that all four
        // combinations can be compared in one column.
        plain->setCardStyle(false);
        auto *plainHovered = new HoverRow(rowContent(QStringLiteral("image"), QStringLiteral("plage.jpg"),
                                                     QStringLiteral("4,1 Mo · il y a 3 jours"), nullptr));
        plainHovered->setCardStyle(false);
        hover(plainHovered);
        for (QWidget *w : {static_cast<QWidget *>(card), static_cast<QWidget *>(hoveredCard), static_cast<QWidget *>(plain),
                           static_cast<QWidget *>(plainHovered)})
            v->addWidget(w);

        auto *side = new QFrame;
        // A child widget normally leaves its background to its parent. Without this flag the
        // Window colour that paintPanel sets would not be filled in.
        side->setAutoFillBackground(true);
        side->setObjectName(QStringLiteral("panel"));
        auto *list = new QVBoxLayout(side);
        list->setContentsMargins(8, 8, 8, 8);
        list->setSpacing(2);
        auto *star = new Lu(QStringLiteral("star"), 18);
        star->setColor(&Fz::warn);
        auto *all = new SideItem(new Lu(QStringLiteral("layout-grid"), 18), QStringLiteral("Tout"), nullptr, 14);
        all->setSelected(true);
        auto *favourite = new SideItem(star, QStringLiteral("Favoris"), nullptr, 3);
        auto *device = new SideItem(new Avatar(QStringLiteral("Léa"), 24), QStringLiteral("Léa — un nom bien trop long pour la colonne"),
                                    new Pill(QString(), &Fz::ok, QStringLiteral("dot")), 7);
        hover(favourite);
        for (SideItem *item : {all, favourite, device})
            list->addWidget(item);
        // With the width fixed, the long name above cannot widen the list, so the picture shows
        // how an item deals with text that does not fit.
        side->setFixedWidth(300);
        auto *rows = new QHBoxLayout;
        rows->setSpacing(16);
        rows->addLayout(v, 1);
        rows->addWidget(side, 0, Qt::AlignTop);
        grid->addWidget(section(QStringLiteral("Lignes et liste latérale"), rows), 1, 1);
        // The side list sits on `panel`, as in the window.
        auto paintPanel = [side] {
            QPalette p = side->palette();
            p.setColor(QPalette::Window, fz().panel);
            side->setPalette(p);
        };
        paintPanel();
        QObject::connect(&Theme::instance(), &Theme::changed, side, paintPanel);
    }

    // Text styles and a menu.
    {
        auto *v = new QVBoxLayout;
        v->setSpacing(4);
        v->addWidget(text(QStringLiteral("Titre large · Fredoka 600"), TextStyle::TitleLarge));
        v->addWidget(text(QStringLiteral("Titre moyen · Nunito 700"), TextStyle::TitleMedium));
        v->addWidget(text(QStringLiteral("Corps de texte : c'est l'agent qui partage et reçoit les fichiers."), TextStyle::BodyMedium));
        v->addWidget(text(QStringLiteral("Texte secondaire, en muted"), TextStyle::BodySmall, &Fz::muted));
        auto *scroll = new QScrollBar(Qt::Vertical);
        scroll->setRange(0, 100);
        // In Qt's usual reckoning the handle covers pageStep / (range + pageStep) of the groove:
        // 40 / 140 is about 29 % here, and 25 / 125 is 20 % for the second bar, so two handle
        // lengths are shown.
        scroll->setPageStep(40);
        scroll->setValue(30);
        scroll->setFixedHeight(120);
        auto *hovered = new QScrollBar(Qt::Vertical);
        hovered->setRange(0, 100);
        hovered->setPageStep(25);
        hovered->setValue(70);
        hovered->setFixedHeight(120);
        hovered->setAttribute(Qt::WA_UnderMouse);
        auto *texts = new QHBoxLayout;
        texts->addLayout(v, 1);
        texts->addWidget(scroll);
        texts->addWidget(hovered);
        grid->addWidget(section(QStringLiteral("Textes"), texts), 2, 0);

        // The menu is never opened, since a popup would be a window of its own and missing from
        // the picture. It is drawn into a pixmap instead, which a label shows inside the page.
        auto *menu = new QMenu;
        menu->addAction(luIcon(QStringLiteral("download")), QStringLiteral("Télécharger"));
        // QMenu draws what follows the tab in the shortcut column. It is text only and binds no
        // key.
        menu->addAction(luIcon(QStringLiteral("copy")), QStringLiteral("Copier le lien\tCtrl+C"));
        QAction *sorted = menu->addAction(QStringLiteral("Trier par nom"));
        sorted->setCheckable(true);
        sorted->setChecked(true);
        menu->addSeparator();
        menu->addAction(QStringLiteral("Supprimer"))->setEnabled(false);
        // Highlights this entry as if the pointer were on it, so one picture shows a highlighted,
        // a checked and a disabled entry.
        menu->setActiveAction(sorted);
        auto *menuShot = new QLabel;
        // A menu that was never shown has not been styled or sized yet, so both happen before
        // grab() draws it. The pixmap is a still image and does not follow the theme, hence the
        // new one after each change. The menu must therefore live as long as the label.
        auto shoot = [menu, menuShot] {
            menu->ensurePolished();
            menu->adjustSize();
            menuShot->setPixmap(menu->grab());
        };
        shoot();
        QObject::connect(&Theme::instance(), &Theme::changed, menuShot, shoot);
        auto *tip = new QLabel(QStringLiteral("Infobulle"));
        tip->setFont(nunito(12, 600));
        auto *tipFrame = new QFrame;
        tipFrame->setProperty("fzToast", true);
        tipFrame->setFrameShape(QFrame::StyledPanel);
        auto *tipLayout = new QHBoxLayout(tipFrame);
        tipLayout->setContentsMargins(14, 10, 14, 10);
        // The text takes the background token, the reverse of the other labels, because a toast is
        // drawn in inverted colours.
        auto *toastText = text(QStringLiteral("2 téléchargements lancés"), TextStyle::BodyMedium, &Fz::bg);
        tipLayout->addWidget(toastText);
        // A dialog as the small confirmations show it, embedded so that it is part of the picture.
        auto *dialog = new QDialog(nullptr, Qt::Widget);
        auto *d = new QVBoxLayout(dialog);
        d->setContentsMargins(20, 18, 20, 16);
        d->setSpacing(8);
        d->addWidget(text(QStringLiteral("Quitter le réseau ?"), TextStyle::TitleLarge));
        d->addWidget(text(QStringLiteral("Tes partages seront arrêtés."), TextStyle::BodyMedium, &Fz::muted));
        QPushButton *leave = filledButton(QStringLiteral("Quitter"));
        setButtonColor(leave, &Fz::danger);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(textButton(QStringLiteral("Annuler")));
        buttons->addWidget(leave);
        d->addLayout(buttons);
        auto *dialogFrame = new QFrame;
        dialogFrame->setProperty("fzCard", true);
        dialogFrame->setFrameShape(QFrame::StyledPanel);
        auto *df = new QVBoxLayout(dialogFrame);
        // One pixel on each side keeps the dialog from covering the edge of the frame around it.
        df->setContentsMargins(1, 1, 1, 1);
        // Entering the layout gives the dialog a parent and makes it an ordinary child widget, so
        // it is shown and grabbed with the page. Without this it would stay a window of its own.
        df->addWidget(dialog);
        auto *side = new QVBoxLayout;
        side->setSpacing(12);
        side->addWidget(tipFrame);
        side->addWidget(dialogFrame);
        auto *m = new QHBoxLayout;
        m->setSpacing(18);
        m->addWidget(menuShot, 0, Qt::AlignTop);
        m->addLayout(side);
        m->addStretch(1);
        delete tip;
        grid->addWidget(section(QStringLiteral("Menu et message"), m), 2, 1);
    }
    // Equal stretch factors share the spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return content;
}
} // namespace

// Writes four pictures, the page and the bare contours in both appearances, into the folder given
// as argument. It returns 2 for a missing argument and 1 when the folder or a picture cannot be
// written. The order matters: application, theme, page, focus, then the pictures, since the
// widgets read the theme while they are being built.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first entry is the program's own name, so a folder makes two.
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: fenu_gallery <out-dir>\n";
        return 2;
    }
    const QDir out(args.at(1));
    // mkpath also succeeds when the folder already exists, so a second run writes into the same
    // place.
    if (!QDir().mkpath(out.absolutePath())) {
        QTextStream(stderr) << "cannot create " << out.absolutePath() << "\n";
        return 1;
    }
    // Set before the theme is built, so the start does not depend on a value inherited from the
    // caller's environment.
    qputenv("FENU_APPEARANCE", "light");
    buildTheme(app);

    // Declared after the application and therefore destroyed before it, as Qt requires of widgets.
    ContoursBackground background;
    background.setChild(buildPage());
    background.resize(1320, 1020);
    background.show();

    // One control with keyboard focus, to show the focus ring.
    QApplication::setActiveWindow(&background);
    if (auto *focused = background.findChild<QWidget *>(QStringLiteral("focusedRow")))
        focused->setFocus(Qt::TabFocusReason);

    int failures = 0;
    for (const bool dark : {false, true}) {
        Theme::instance().setDark(dark, false);
        // Lets the hover fades and the selection finish before the picture is taken.
        QEventLoop settle;
        // An event loop and not a sleep, because animations and repaints advance through events.
        // After 450 ms the timer quits the loop and exec() returns.
        QTimer::singleShot(450, &settle, &QEventLoop::quit);
        settle.exec();
        const QString file = out.filePath(dark ? QStringLiteral("gallery-dark.png") : QStringLiteral("gallery-light.png"));
        // A failed save is counted and the loop goes on, so one unwritable file does not cost the
        // other picture.
        if (!background.grab().save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            ++failures;
        } else {
            // Paths of written files go to stdout and errors to stderr, so the output can be read
            // as a list of files. The temporary stream flushes when it is destroyed at the end of
            // the statement.
            QTextStream(stdout) << file << "\n";
        }
    }
    // The contour drawing alone, at a common window size.
    ContoursBackground bare;
    bare.resize(1000, 700);
    bare.show();
    for (const bool dark : {false, true}) {
        Theme::instance().setDark(dark, false);
        // There are no hovered or selected widgets in this window, so handling the pending events
        // once is enough and the longer wait is left out.
        QCoreApplication::processEvents();
        const QString file = out.filePath(dark ? QStringLiteral("contours-dark.png") : QStringLiteral("contours-light.png"));
        if (!bare.grab().save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            ++failures;
        } else {
            QTextStream(stdout) << file << "\n";
        }
    }
    // The number of failures is reduced to 1, so the exit code says that something failed and the
    // messages say what.
    return failures ? 1 : 0;
}
