#pragma once

#include <QProxyStyle>

class QPushButton;
class QStyleOptionButton;

// Sizes of the standard controls drawn by FenuStyle.
struct ButtonMetrics {
    int height = 40;          // includes the focus-ring margin
    int ringMargin = 2;       // space kept around the face for the keyboard focus ring
    int padding = 18;         // left and right of the content, filled and outlined
    int textPadding = 12;     // left and right of the content, text buttons
    int radius = 10;
    int iconSize = 18;
    int gap = 8;              // between icon and label
    int iconButton = 36;
    int iconButtonIcon = 20;
};

struct FieldMetrics {
    int height = 40;
    int radius = 10;
    int padding = 12;
};

struct ToggleMetrics {
    int box = 18;
    int boxRadius = 5;
    int switchWidth = 38;
    int switchHeight = 22;
};

struct ScrollMetrics {
    int extent = 10;
    int inset = 2;
    int minHandle = 32;
};

inline constexpr ButtonMetrics buttonMetrics;
inline constexpr FieldMetrics fieldMetrics;
inline constexpr ToggleMetrics toggleMetrics;
inline constexpr ScrollMetrics scrollMetrics;

// One style for all standard controls: the look comes from the current tokens at paint time.
// Buttons read the dynamic properties "fzKind" ("filled", "outlined", "text", "icon"),
// "fzIcon" (icon name), "fzBusy" and "fzColor" (a ColorRef); a QFrame with "fzCard" is a card;
// a QCheckBox with "fzSwitch" is a switch; a QFrame with "fzToast" is the bottom message bar.
class FenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    FenuStyle();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QPalette &palette) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};

// Where a push button shows its icon (or its busy ring), in the button's coordinates.
QRect pushButtonIconRect(const QPushButton *button);
