#pragma once

#include <QList>
#include <QWidget>

// The head of every page: the page mark and the title on the left, the actions on the right.
class PageHeader : public QWidget
{
    Q_OBJECT
public:
    PageHeader(const QString &code, const QString &label, const QString &title,
               const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);
    QString title() const { return _title; }

private:
    QString _title;
};
