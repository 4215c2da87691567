// The lookup command: the number entry's change handler and the Query button.

#include "app/Unit1.h"
#include "app/memotext.h"
#include "app/messages.h"
#include "lookup/answertext.h"
#include "lookup/lookuprules.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

void TForm1::ShouJiHaoChange(QObject *)
{
    const QString text = ShouJiHao->text();
    const QString upper = UpperCase(text);
    if (upper != text) {
        // Upper-casing changes no length, so the caret and the selection can stay where the
        // user left them. The nested change event this raises finds nothing to do.
        const int caret = ShouJiHao->cursorPosition();
        const int selectionStart = ShouJiHao->selectionStart();
        const int selectionLength = ShouJiHao->selectionLength();
        const bool caretAtStart = selectionStart >= 0 && caret == selectionStart;
        ShouJiHao->setText(upper);
        if (selectionStart < 0)
            ShouJiHao->setCursorPosition(caret);
        else if (caretAtStart)
            ShouJiHao->setSelection(selectionStart + selectionLength, -selectionLength);
        else
            ShouJiHao->setSelection(selectionStart, selectionLength);
    }
    Button1->setDefault(true);
}

void TForm1::Button1Click(QObject *)
{
    if (!m_platform.onlineCheck->isOnline()) {
        ShowMessage(u"网络未连接无法获取数据."_s);
        return;
    }
    if (ShouJiHao->text().isEmpty()) {
        ShowMessage(u"手机号不能为空."_s);
        return;
    }

    setStatusText(u"读取中,请稍候..."_s);
    // One pass over what is waiting paints the status text before the wait. It may also run
    // a Query press that is already queued, so the entry is read again below.
    QCoreApplication::processEvents();

    // Whatever goes wrong while the service is asked is dropped: the result box keeps what it
    // had and the status ends as after any lookup.
    const auto answer = m_platform.httpGet->get(QUrl(LookupAddress(ShouJiHao->text(), m_platform.lookupServiceBase), QUrl::StrictMode));
    if (answer) {
        const QString text = textUpToNul(decodeAnswerBody(answer->body, answer->contentType));
        setMemoText(MemoGetInfo, RelabelAnswer(text));
    }
    setStatusText(u"读取完成."_s);
}
