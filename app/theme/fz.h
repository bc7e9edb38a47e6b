#pragma once

#include <QColor>

// The fourteen colour tokens of one appearance. Screens name a token, never a colour value.
struct Fz {
    QColor bg;            // window background
    QColor panel;         // sidebar, surfaces
    QColor card;          // cards, filled text fields, dialogs
    QColor line;          // borders, dividers, disabled filled buttons
    QColor ink;           // main text, contour lines
    QColor muted;         // secondary and disabled text, offline state
    QColor accent;        // marks, hover edges, text buttons, contour highlights
    QColor accentStrong;  // filled buttons, selected entries, count badges
    QColor onAccent;      // text and icons on accentStrong
    QColor accentSoft;    // background of a selected navigation entry
    QColor ok;            // success, online, coordinator reachable
    QColor warn;          // warnings, optional update, portable mode
    QColor danger;        // errors, required update, destructive buttons
    QColor closeHover;    // window close button under the pointer

    static const Fz &light();
    static const Fz &dark();
    // Every token moved the fraction t of the way from `from` to `to`.
    static Fz blend(const Fz &from, const Fz &to, qreal t);

    bool operator==(const Fz &other) const = default;
};

// A token picked by name, so that a component keeps following theme changes.
using FzToken = QColor Fz::*;

// The current tokens; during a theme change they are between the two appearances.
const Fz &fz();
// Only the theme moves the current tokens.
void setCurrentFz(const Fz &tokens);

// `accent` at 8 % laid over base.
QColor hoverTint(const Fz &tokens, const QColor &base);
QColor withAlpha(const QColor &c, qreal opacity);
// Straight per-channel blend of two colours, alpha included.
QColor blendColor(const QColor &from, const QColor &to, qreal t);
// `over` composited onto `base` with source-over.
QColor overlay(const QColor &base, const QColor &over);
