#pragma once

#include <QAccessible>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QWidget>

// Keeps the text of every item painted on it.
class TextRecorder final : public QPaintDevice
{
public:
    QStringList texts;
    QPaintEngine *paintEngine() const override { return &_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 1100;
        case PdmHeight: return 200;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        default: return 1;
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        explicit Engine(QStringList &texts) : _texts(texts) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Shapes end here, not in the defaults that turn each into the other.
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { _texts.append(item.text()); }
        Type type() const override { return User; }

    private:
        QStringList &_texts;
    };
    mutable Engine _engine{texts};
};

// What a widget shows and says: the texts it and its children paint, then the names a screen
// reader hears for it and for each child shown inside it.
inline QStringList shownTexts(QWidget *widget)
{
    TextRecorder painted;
    widget->render(&painted);
    QStringList out = painted.texts;
    QList<QWidget *> all{widget};
    all += widget->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(all))
        if (w == widget || w->isVisibleTo(widget))
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w))
                out << face->text(QAccessible::Name);
    return out;
}

// Those of the texts that carry a bidirectional control, a control character or a line break:
// a name shown with them can pass for another.
inline QStringList disguised(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts)
        for (const QChar c : text)
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph) {
                out << text;
                break;
            }
    return out;
}
