#pragma once

#include "app/platform.h"
#include "ui_Unit1.h"

#include <QWidget>

class QLabel;

// The main window. Its controls are public fields under their designer names, as the
// layout in resources/Unit1.ui names them; each handled event has one handler, named after
// the control and the event, that takes the object that raised it.
class TForm1 : public QWidget, public Ui_TForm1
{
    Q_OBJECT

public:
    explicit TForm1(Platform platform, QWidget *parent = nullptr);

    QString statusText() const;

    void ShouJiHaoChange(QObject *Sender);
    void Label4Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Label2Click(QObject *Sender);
    void Button4Click(QObject *Sender);
    void Button6Click(QObject *Sender);
    void Button5Click(QObject *Sender);
    void Button7Click(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setStatusText(const QString &text);
    void connectHandlers();

    Platform m_platform;
    QLabel *m_statusPanel = nullptr;
};
