// Times the contour drawing at two window sizes beside a plain fill of the same area.
#include "contours/contours.h"
#include "theme/fz.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {
struct Figures {
    double min;
    double median;
};

// Runs the work once untimed, then times it the given number of times, in milliseconds. With 15
// runs the median is the sorted value at index 7, the eighth. At least one repetition is needed,
// since front() has no meaning on an empty list.
template <typename Work>
Figures measure(int repetitions, Work work)
{
    std::vector<double> ms;
    work(); // warm-up: font, cache and allocator effects out of the figures
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const Fz &t = Fz::light();
    const int repetitions = 15;
    out << "contours: full drawing (field, levels, strokes, fade) vs fillRect of the same area, "
        << repetitions << " runs each\n";
    double largeMedian = 0;
    for (const QSize size : {QSize(1000, 700), QSize(2560, 1440)}) {
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        // Clearing the image is inside the timing here and in the fill below, so both sides of the
        // ratio carry the same extra cost. The painter is destroyed within the run too, so ending
        // the painting is counted.
        const Figures contours = measure(repetitions, [&] {
            target.fill(Qt::transparent);
            QPainter p(&target);
            paintContours(p, size, false, t.ink, t.accent);
        });
        const Figures fill = measure(repetitions, [&] {
            target.fill(Qt::transparent);
            QPainter p(&target);
            p.fillRect(QRect(QPoint(0, 0), size), t.bg);
        });
        // Times the geometry alone, to show how much of the full drawing it takes.
        const Figures geometry = measure(repetitions, [&] { (void)contourGeometry(size); });
        // What a window pays per frame once the picture is kept: one image draw.
        const QImage layer = renderContours(contourGeometry(size), 1.0, false, t.ink, t.accent);
        // The layer was rendered outside the clock and the target isn't cleared, so this is the
        // price of the image draw and its painter only.
        const Figures cached = measure(repetitions, [&] {
            QPainter p(&target);
            p.drawImage(0, 0, layer);
        });
        // The lower bound on the fill time keeps the ratio from dividing by zero if the clock
        // reads nothing.
        out << QStringLiteral("%1x%2  contours min %3 ms, median %4 ms | fillRect min %5 ms, median %6 ms | ratio %7x"
                              " | of which geometry median %8 ms | kept picture per frame median %9 ms\n")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(contours.min, 0, 'f', 2)
                   .arg(contours.median, 0, 'f', 2)
                   .arg(fill.min, 0, 'f', 3)
                   .arg(fill.median, 0, 'f', 3)
                   .arg(contours.median / std::max(fill.median, 1e-6), 0, 'f', 1)
                   .arg(geometry.median, 0, 'f', 2)
                   .arg(cached.median, 0, 'f', 2);
        // The goal is set for the larger size only, so only that median is kept for the verdict.
        if (size.width() == 2560)
            largeMedian = contours.median;
    }
    out << QStringLiteral("goal: under 16 ms at 2560x1440 -> %1 (median %2 ms)\n")
               .arg(largeMedian < 16.0 ? QStringLiteral("met") : QStringLiteral("NOT met"))
               .arg(largeMedian, 0, 'f', 2);
    // The exit code is 0 even when the goal is not met; the verdict is in the text.
    return 0;
}
