#include "app/messages.h"

#include "common/errorreport.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace {

void showBox(QMessageBox::Icon icon, const QString &text)
{
    // No parent: a box without one is application-modal and centred on the screen.
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

void ShowMessage(const QString &text)
{
    showBox(QMessageBox::NoIcon, text);
}

void ShowErrorReport(const QString &message)
{
    showBox(QMessageBox::Critical, errorReportText(message));
}
