#pragma once

#include "theme/fz.h"

#include <QMetaType>

#include <functional>

// A colour given as a token (follows theme changes), a getter, or a fixed value;
// resolved each time a component paints.
class ColorRef {
public:
    ColorRef() = default;
    ColorRef(FzToken token) : _token(token) {}
    ColorRef(const QColor &fixed) : _fixed(fixed) {}
    ColorRef(std::function<QColor()> getter) : _getter(std::move(getter)) {}

    bool isSet() const { return _token || _fixed.isValid() || _getter; }
    QColor resolve(const Fz &tokens = fz()) const
    {
        if (_token)
            return tokens.*_token;
        if (_getter)
            return _getter();
        return _fixed;
    }

private:
    FzToken _token = nullptr;
    QColor _fixed;
    std::function<QColor()> _getter;
};

Q_DECLARE_METATYPE(ColorRef)
