#include "theme/fz.h"

#include <algorithm>

const Fz &Fz::light()
{
    static const Fz tokens{
        .bg = QColor(0xE7E7EA),
        .panel = QColor(0xF6F6F7),
        .card = QColor(0xFFFFFF),
        .line = QColor(0xD5D6DB),
        .ink = QColor(0x1D1E21),
        .muted = QColor(0x5E6168),
        .accent = QColor(0x3B7DDD),
        .accentStrong = QColor(0x2F6BC4),
        .onAccent = QColor(0xFFFFFF),
        .accentSoft = QColor(0xDDE8F7),
        .ok = QColor(0x1E9E5F),
        .warn = QColor(0xB57A00),
        .danger = QColor(0xC8304E),
        .closeHover = QColor(0xD93D35),
    };
    return tokens;
}

const Fz &Fz::dark()
{
    static const Fz tokens{
        .bg = QColor(0x2C2E33),
        .panel = QColor(0x383A40),
        .card = QColor(0x42454B),
        .line = QColor(0x4A4D54),
        .ink = QColor(0xEDEEF0),
        .muted = QColor(0xA2A5AC),
        .accent = QColor(0x7AA8EE),
        .accentStrong = QColor(0x7AA8EE),
        .onAccent = QColor(0x0E1B30),
        .accentSoft = QColor(0x26344A),
        .ok = QColor(0x4CD38E),
        .warn = QColor(0xFFC54A),
        .danger = QColor(0xFF6B83),
        .closeHover = QColor(0xE5534B),
    };
    return tokens;
}

QColor blendColor(const QColor &from, const QColor &to, qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0.0)
        return from;
    if (t >= 1.0)
        return to;
    const auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
    const QColor a = from.toRgb(), b = to.toRgb();
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

Fz Fz::blend(const Fz &from, const Fz &to, qreal t)
{
    Fz out;
    for (FzToken token : {&Fz::bg, &Fz::panel, &Fz::card, &Fz::line, &Fz::ink, &Fz::muted, &Fz::accent,
                          &Fz::accentStrong, &Fz::onAccent, &Fz::accentSoft, &Fz::ok, &Fz::warn, &Fz::danger,
                          &Fz::closeHover})
        out.*token = blendColor(from.*token, to.*token, t);
    return out;
}

namespace {
Fz &current()
{
    static Fz tokens = Fz::light();
    return tokens;
}
} // namespace

const Fz &fz()
{
    return current();
}

void setCurrentFz(const Fz &tokens)
{
    current() = tokens;
}

QColor withAlpha(const QColor &c, qreal opacity)
{
    QColor out = c.toRgb();
    out.setAlphaF(float(std::clamp(double(c.alphaF()) * opacity, 0.0, 1.0)));
    return out;
}

QColor overlay(const QColor &base, const QColor &over)
{
    const QColor b = base.toRgb(), o = over.toRgb();
    const qreal oa = o.alphaF(), ba = b.alphaF();
    const qreal outA = oa + ba * (1.0 - oa);
    if (outA <= 0.0)
        return QColor(0, 0, 0, 0);
    const auto ch = [&](qreal oc, qreal bc) { return (oc * oa + bc * ba * (1.0 - oa)) / outA; };
    QColor out;
    out.setRgbF(ch(o.redF(), b.redF()), ch(o.greenF(), b.greenF()), ch(o.blueF(), b.blueF()), outA);
    return out;
}

QColor hoverTint(const Fz &tokens, const QColor &base)
{
    return overlay(base, withAlpha(tokens.accent, 0.08));
}
