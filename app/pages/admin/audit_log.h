#pragma once

#include "models/admin.h"

#include <QWidget>

class LazyList;
class ToneLabel;

// One line of the audit log, painted: the day and time in a fixed column, then who did what
// to whom, the actor extra bold and the target bold.
class AuditRow : public QWidget {
    Q_OBJECT
public:
    explicit AuditRow(QWidget *parent = nullptr);
    void setLine(const AuditLine &line);
    QString dateText() const { return _date; }
    const QList<AuditSpan> &spans() const { return _spans; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _date;
    QList<AuditSpan> _spans;
};

// The "Journal" tab: the audit lines in the order the coordinator gives them.
class AuditLog : public QWidget {
    Q_OBJECT
public:
    explicit AuditLog(QWidget *parent = nullptr);
    // `keys` are the lines' places, indexed beforehand for a long log (made here otherwise).
    void setLines(AuditLines lines, ListKeys keys = {});
    const AuditLines &lines() const { return _lines; }
    LazyList *list() const { return _list; }

private:
    AuditLines _lines;
    ToneLabel *_none;
    LazyList *_list;
};
