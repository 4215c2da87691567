#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QList<QString> buttons;
};

// Records every message box that opens while it lives, and closes each one with Escape, as
// a user would.
class ModalCatcher : public QObject
{
public:
    ModalCatcher();
    QList<ShownBox> boxes;

private:
    void poll();
    QTimer m_timer;
};
