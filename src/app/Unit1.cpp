#include "app/Unit1.h"

#include "buildsettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QPoint DesignedPosition(435, 236);
constexpr QSize ClientSize(352, 323);

QFont windowFont()
{
    // "宋体" is substituted by an installed CJK family at start-up (see application.cpp).
    QFont font(u"宋体"_s);
    font.setPixelSize(14);
    return font;
}

} // namespace

TForm1::TForm1(Platform platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_platform(std::move(platform))
{
    setupUi(this);
    setFont(windowFont());
    setFixedSize(ClientSize);
    move(DesignedPosition);
    setWindowIcon(QIcon(u":/icons/window.png"_s));

    // The status bar keeps the desktop's own font, not the window's.
    StatusBar1->setFont(QFont(QApplication::font().family(), QApplication::font().pointSize()));
    m_statusPanel = new QLabel(StatusBar1);
    m_statusPanel->setObjectName(u"StatusPanel0"_s);
    StatusBar1->addWidget(m_statusPanel, 1);

    const QString homeHost = QUrl(QString::fromUtf8(BuildSettings::PublisherHomeBase)).host();
    Label4->setText(u"软件站  "_s + homeHost);

    PageControl1->setCurrentWidget(TabSheet1);
    Button2->setFocus();
    connectHandlers();
    FormCreate(this);
}

void TForm1::connectHandlers()
{
    connect(ShouJiHao, &QLineEdit::textChanged, this, [this] { ShouJiHaoChange(ShouJiHao); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(Button6); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(Button7); });
    connect(Label2, &ClickLabel::clicked, this, [this] { Label2Click(Label2); });
    connect(Label4, &ClickLabel::clicked, this, [this] { Label4Click(Label4); });
}

void TForm1::FormCreate(QObject *)
{
    setWindowTitle(windowTitle() + EditVer->text());
}

void TForm1::Button3Click(QObject *)
{
    close();
}

QString TForm1::statusText() const
{
    return m_statusPanel->text();
}

void TForm1::setStatusText(const QString &text)
{
    m_statusPanel->setText(text);
}

// Enter follows the rule of a dialog's default button, which Qt applies only inside
// dialogs: a focused button presses itself; otherwise, once Query is the default button,
// Enter on the query page presses Query, except in a multi-line box (it takes Enter as a line
// break, and a read-only one as nothing). Only Enter that no control took arrives here.
// (Qt's auto-default buttons are not used: outside a dialog a focus change clears the
// default flag.)
void TForm1::keyPressEvent(QKeyEvent *event)
{
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!isEnter || !plain) {
        QWidget::keyPressEvent(event);
        return;
    }
    QWidget *focused = focusWidget();
    if (auto *button = qobject_cast<QAbstractButton *>(focused))
        button->click();
    else if (Button1->isDefault() && PageControl1->currentWidget() == TabSheet1
             && !qobject_cast<QPlainTextEdit *>(focused))
        Button1->click();
}
