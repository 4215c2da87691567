#pragma once

#include <QList>
#include <QString>

// Text rules of the number lookup: they need neither the window nor the network.

// ASCII small letters a-z become capitals; every other character, other letters included,
// stays as it is, so the length never changes and no locale is consulted.
QString UpperCase(const QString &text);

// The request address for a number. The number is percent-encoded (its UTF-8 bytes, all but
// the unreserved characters), so whatever is typed stays the value of "m": a typed "&", "#"
// or blank cannot add a parameter or cut the address. Digits and letters pass unchanged.
QString LookupAddress(const QString &number, const QString &serviceBase);

struct AnswerLabel
{
    QString key;
    QString label;
};

// The service's English keys and their Chinese labels, in the order they are replaced.
// "False" comes before "True" and both come after "QueryResult:", so each is replaced on
// its own wherever it stands.
const QList<AnswerLabel> &AnswerLabels();

// Every occurrence of every key, row after row; what a row put in is not searched again
// by that row, and the answer is never parsed.
QString RelabelAnswer(const QString &answer);
