#pragma once

#include <QSet>
#include <QString>

// Texts that repeat across the rows of one answer (who acted, a device or group name, a role)
// held once: a text equal to one met before comes back as a copy of that one, which shares its
// characters. Made for the reading of one answer and dropped with it.
class SharedTexts {
public:
    QString operator()(const QString &text)
    {
        if (text.isEmpty())
            return text;
        const auto it = _seen.constFind(text);
        if (it != _seen.cend())
            return *it;
        _seen.insert(text);
        return text;
    }
    // In place, for a field already read.
    void share(QString &text) { text = (*this)(text); }

private:
    QSet<QString> _seen;
};
