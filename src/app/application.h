#pragma once

#include <QApplication>

// The application object: the product name as title, the program's icon and look, and the
// one place where a failure that escapes an event handler is caught and reported.
class QuorvinApplication : public QApplication
{
public:
    QuorvinApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
