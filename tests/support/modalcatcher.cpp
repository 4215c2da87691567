/*
 * Every 5 ms, looks for a visible modal QMessageBox, stores its title, text, icon, button texts
 * and geometry in boxes, then presses the close key on it. The timer also fires inside the box's
 * own event loop, so a box opened by a blocking click is caught.
 */
#include "support/modalcatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>

ModalCatcher::ModalCatcher(Qt::Key closeKey)
    : m_closeKey(closeKey)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalCatcher::poll);
    m_timer.start(5);
}

void ModalCatcher::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // Between boxes, or while one is still opening, there is nothing to record.
    if (!box || !box->isVisible())
        return;
    ShownBox shown{box->windowTitle(), box->text(), box->icon(), {}, box->frameGeometry(),
                   box->screen()->geometry()};
    for (QAbstractButton *button : box->buttons())
        shown.buttons << button->text();
    boxes << shown;
    QTest::keyClick(box, m_closeKey);
}
