#pragma once

#include "app/clicklabel.h"
#include "app/platform.h"
#include "app/settings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

// The main window. Its controls are public fields under their designer names, as the
// layout in resources/Unit1.ui names them; each handled event has one handler, named after
// the control and the event, that takes the object that raised it. A handler reads the
// controls, hands the work to its subsystem and writes the controls.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    TForm1(Platform platform, Settings settings, QWidget *parent = nullptr);

    QStatusBar *StatusBar1;
    QPushButton *Button2;
    QLineEdit *EditVer;
    QPushButton *Button3;
    ClickLabel *Label2;
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    ClickLabel *Label4;
    QLineEdit *ShouJiHao;
    QPushButton *Button1;
    QPlainTextEdit *MemoGetInfo;
    QGroupBox *GroupBox2;
    QPlainTextEdit *Memo1;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *Button6;
    QPushButton *Button7;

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
    Settings m_settings;
    QLabel *m_statusPanel = nullptr;
};
