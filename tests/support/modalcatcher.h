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
    QRect frame;          // where it stood
    QRect screen;         // the screen it stood on
};

// Records every message box that opens while it lives, and closes each one with a key, as
// a user would.
class ModalCatcher : public QObject
{
public:
    explicit ModalCatcher(Qt::Key closeKey = Qt::Key_Escape);
    QList<ShownBox> boxes;

private:
    void poll();
    QTimer m_timer;
    Qt::Key m_closeKey;
};
