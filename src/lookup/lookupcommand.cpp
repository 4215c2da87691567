/*
 * These are the two steps of the Query command: a pre-check that may refuse the lookup, and the
 * request whose answer is decoded, cut at a NUL and relabelled.
 */
#include "lookup/lookupcommand.h"

#include "lookup/answertext.h"
#include "lookup/lookuprules.h"

std::optional<QString> lookupRefusal(OnlineCheck &onlineCheck, const QString &entry)
{
    if (!onlineCheck.isOnline())
        return OfflineNotice;
    if (entry.isEmpty())
        return EmptyEntryNotice;
    return std::nullopt;
}

std::optional<QString> shownAnswer(HttpGet &httpGet, const QString &serviceBase, const QString &number)
{
    const auto answer = httpGet.get(QUrl(LookupAddress(number, serviceBase), QUrl::StrictMode));
    // A failed request gives nothing rather than an empty string, so the caller can tell "no
    // answer" from "empty answer".
    if (!answer)
        return std::nullopt;
    return RelabelAnswer(textUpToNul(decodeAnswerBody(answer->body, answer->contentType)));
}
