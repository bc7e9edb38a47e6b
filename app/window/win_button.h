#pragma once

#include "theme/fz_button.h"

#include <functional>

struct WinButtonStyle {
    int width = 38;
    int height = 27;
    int radius = 8;
    int hoverMs = 120;
};
inline constexpr WinButtonStyle winButtonStyle;

// One window button of the title bar: a pill holding an icon; its tooltip is also its
// accessible name. The danger button turns `closeHover` with a white icon under the pointer.
class WinButton : public FzButton
{
    Q_OBJECT
public:
    WinButton(const QString &icon, const QString &tooltip, std::function<void()> action, bool danger,
              int iconSize, QWidget *parent = nullptr);
    void configure(const QString &icon, const QString &tooltip, int iconSize);
    QString icon() const { return _icon; }
    QSize sizeHint() const override { return {winButtonStyle.width, winButtonStyle.height}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    int _iconSize;
    bool _danger;
};
