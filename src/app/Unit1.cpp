#include "app/Unit1.h"

#include "app/memotext.h"
#include "app/messages.h"
#include "app/pngicon.h"
#include "links/linkaddress.h"
#include "lookup/lookupcommand.h"
#include "lookup/lookuprules.h"
#include "querylog/logencoding.h"
#include "querylog/logrules.h"
#include "querylog/logwriter.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QKeyEvent>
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

// Replaces the entry's text with one of the same length, leaving the caret and the
// selection where the user had them.
void setSameLengthText(QLineEdit *entry, const QString &text)
{
    const int caret = entry->cursorPosition();
    const int selectionStart = entry->selectionStart();
    const int selectionLength = entry->selectionLength();
    const bool caretAtStart = selectionStart >= 0 && caret == selectionStart;
    entry->setText(text);
    if (selectionStart < 0)
        entry->setCursorPosition(caret);
    else if (caretAtStart)
        entry->setSelection(selectionStart + selectionLength, -selectionLength);
    else
        entry->setSelection(selectionStart, selectionLength);
}

} // namespace

TForm1::TForm1(Platform platform, Settings settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_platform(std::move(platform))
    , m_settings(std::move(settings))
{
    Ui_TForm1 layout;
    layout.setupUi(this);
    StatusBar1 = layout.StatusBar1;
    Button2 = layout.Button2;
    EditVer = layout.EditVer;
    Button3 = layout.Button3;
    Label2 = layout.Label2;
    PageControl1 = layout.PageControl1;
    TabSheet1 = layout.TabSheet1;
    TabSheet2 = layout.TabSheet2;
    GroupBox1 = layout.GroupBox1;
    Label1 = layout.Label1;
    Label4 = layout.Label4;
    ShouJiHao = layout.ShouJiHao;
    Button1 = layout.Button1;
    MemoGetInfo = layout.MemoGetInfo;
    GroupBox2 = layout.GroupBox2;
    Memo1 = layout.Memo1;
    Button4 = layout.Button4;
    Button5 = layout.Button5;
    Button6 = layout.Button6;
    Button7 = layout.Button7;

    setFont(windowFont());
    setFixedSize(ClientSize);
    move(DesignedPosition);
    setWindowIcon(pngIcon(u":/icons/window.png"_s));

    // The status bar keeps the desktop's own font, not the window's.
    StatusBar1->setFont(QFont(QApplication::font().family(), QApplication::font().pointSize()));
    m_statusPanel = new QLabel(StatusBar1);
    m_statusPanel->setObjectName(u"StatusPanel0"_s);
    StatusBar1->addWidget(m_statusPanel, 1);

    Label4->setText(u"软件站  "_s + QUrl(m_settings.publisherHomeBase).host());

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

// Upper-casing changes no length, so the caret can stay where the user left it. The nested
// change event that the replacement raises finds nothing to do.
void TForm1::ShouJiHaoChange(QObject *)
{
    const QString upper = UpperCase(ShouJiHao->text());
    if (upper != ShouJiHao->text())
        setSameLengthText(ShouJiHao, upper);
    Button1->setDefault(true);
}

void TForm1::Button1Click(QObject *)
{
    if (const auto refusal = lookupRefusal(*m_platform.onlineCheck, ShouJiHao->text())) {
        ShowMessage(*refusal);
        return;
    }
    setStatusText(ReadingStatus);
    // One pass over what is waiting paints the status text before the wait. It may also run
    // a Query press that is already queued, so the entry is read again below.
    QCoreApplication::processEvents();
    if (const auto shown = shownAnswer(*m_platform.httpGet, m_settings.lookupServiceBase, ShouJiHao->text()))
        setMemoText(MemoGetInfo, *shown);
    setStatusText(DoneStatus);
}

void TForm1::Button4Click(QObject *)
{
    const QString log = memoText(Memo1);
    const QString grown = querylog::addToLog(log, memoText(MemoGetInfo));
    // Adding only ever writes behind the end, so only that is inserted: the user's edits,
    // the caret and the undo history of the log box stay as they were.
    appendMemoText(Memo1, grown.mid(log.size()));
    MemoGetInfo->clear();
}

// A failure escapes to the application's error report.
void TForm1::Button5Click(QObject *)
{
    querylog::saveLog(memoText(Memo1), m_platform.clock(), querylog::localeEncoding());
}

void TForm1::Button6Click(QObject *)
{
    Memo1->clear();
}

// The program's own folder, which need not be the current directory that saving uses.
void TForm1::Button7Click(QObject *)
{
    m_platform.desktopOpener->openFolder(QCoreApplication::applicationDirPath());
}

void TForm1::Label4Click(QObject *)
{
    m_platform.desktopOpener->openAddress(linkAddress(m_settings.publisherHomeBase, EditVer->text()));
}

void TForm1::Label2Click(QObject *)
{
    m_platform.desktopOpener->openAddress(linkAddress(m_settings.feedbackPageBase, EditVer->text()));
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
