// Times one key press on a lazy list, from the event to the repainted frame: Tab and Shift+Tab
// into the list, then Down, Up, Page Down, End and Home inside it. Two lists: 50 000 painted
// rows without a control (a journal) and 10 000 rows with two buttons each under a heading
// every 50 rows (people in groups). Each beside the same list's build to its first frame.
#include "theme/components/lazy_list.h"
#include "theme/theme.h"
#include "key_presses.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#include <map>
#include <vector>

namespace {
constexpr int kRounds = 7;

// A journal line: painted, nothing to focus.
class PaintedRow : public QWidget {
public:
    PaintedRow() { setFixedHeight(28); }
    void setText(QString text)
    {
        _text = std::move(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter, _text);
    }

private:
    QString _text;
};

// A person: a name and two buttons.
class ControlRow : public QWidget {
public:
    ControlRow()
    {
        auto *row = new QHBoxLayout(this);
        row->addWidget(name = new QLabel(this), 1);
        row->addWidget(open = new QPushButton(QStringLiteral("Ouvrir"), this));
        row->addWidget(more = new QPushButton(QStringLiteral("…"), this));
        setFixedHeight(44);
    }
    QLabel *name;
    QPushButton *open;
    QPushButton *more;
};

struct Bench {
    QWidget window;
    QPushButton *before = new QPushButton(QStringLiteral("avant"), &window);
    LazyList *list = new LazyList(&window);
    QPushButton *after = new QPushButton(QStringLiteral("après"), &window);
    QStringList names;
    bool headings = false;   // every 50th row is a painted heading

    explicit Bench(bool controls)
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(list, 1);
        column->addWidget(after);
        list->setAccessibleName(QStringLiteral("Liste"));
        list->setDelegate({
            [](int kind) -> QWidget * { return kind == 1 ? static_cast<QWidget *>(new PaintedRow) : new ControlRow; },
            [this](QWidget *row, int index) {
                if (auto *painted = dynamic_cast<PaintedRow *>(row))
                    painted->setText(names.at(index));
                else
                    static_cast<ControlRow *>(row)->name->setText(names.at(index));
            },
            [this](int index) { return names.at(index); },
            [this, controls](int index) { return !controls || (headings && index % 50 == 0) ? 1 : 0; },
        });
        headings = controls;
        window.resize(1200, 800);
        window.show();
        window.activateWindow();
        QElapsedTimer wait;
        wait.start();
        while (!window.isActiveWindow() && wait.elapsed() < 2000)
            QCoreApplication::processEvents();
    }
};

QString worst(const std::vector<double> &ms)
{
    return QStringLiteral("  max %1 ms").arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 2);
}

void run(QTextStream &out, const char *title, int count, bool controls)
{
    std::vector<double> build;
    std::map<QString, std::vector<double>> keys;
    QStringList path;
    const QStringList order{QStringLiteral("Tab into the list"), QStringLiteral("Shift+Tab into the list"),
                            QStringLiteral("Down"), QStringLiteral("Up"), QStringLiteral("Page Down"),
                            QStringLiteral("End"), QStringLiteral("Home")};
    for (int round = 0; round < kRounds; ++round) {
        Bench b(controls);
        QStringList names;
        names.reserve(count);
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("Ligne %1 : Personne %2 a ouvert une session").arg(i).arg(i % 97);
        QElapsedTimer timer;
        timer.start();
        b.names = names;
        b.list->setKeys(names);
        settle(b.window);
        build.push_back(timer.nsecsElapsed() / 1e6);

        b.before->setFocus(Qt::OtherFocusReason);
        keys[order[0]].push_back(pressKey(b.window, Qt::Key_Tab));
        b.after->setFocus(Qt::OtherFocusReason);
        keys[order[1]].push_back(pressKey(b.window, Qt::Key_Backtab, Qt::ShiftModifier));
        // Inside: from the middle of the view, so that each key has somewhere to go.
        b.list->setScrollValue(b.list->contentHeight() / 3);
        settle(b.window);
        if (!b.list->focusItem(b.list->indexOf(b.list->builtKeys().value(b.list->builtKeys().size() / 2))))
            b.list->setFocus(Qt::OtherFocusReason);   // painted rows: the list holds the keyboard
        const std::pair<int, int> inside[] = {{Qt::Key_Down, 2}, {Qt::Key_Up, 3}, {Qt::Key_PageDown, 4}, {Qt::Key_End, 5}, {Qt::Key_Home, 6}};
        for (const auto &[key, at] : inside) {
            keys[order[at]].push_back(pressKey(b.window, key));
            if (round == 0)   // where each key left the keyboard, to show that it moved
                path << (QApplication::focusWidget() == b.list ? QStringLiteral("list at %1").arg(b.list->scrollValue())
                                                               : QStringLiteral("item %1").arg(b.list->indexOf(b.list->currentKey())));
        }
    }
    const Figures built = figures(build);
    out << title << "\n" << line("build to the first frame", built) << "  (baseline)\n";
    for (const QString &what : order) {
        const std::vector<double> &ms = keys[what];
        out << line(qPrintable(what.leftJustified(24)), figures(ms)) << worst(ms)
            << QStringLiteral("  = %1 x build (goal: no key press over 16 ms)\n").arg(figures(ms).median / built.median, 0, 'f', 3);
    }
    out << "  Down, Up, Page Down, End, Home left the keyboard on: " << path.join(QStringLiteral(", ")) << "\n";
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);
    run(out, "50 000 painted rows without a control", 50000, false);
    out.flush();
    run(out, "10 000 rows with two buttons, a heading every 50", 10000, true);
    return 0;
}
