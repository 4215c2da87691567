#pragma once

#include "app/application.h"

#include <QTest>

// Runs a QtTest class under the program's own application object, so that the error report
// and the program's look are those of the program.
#define QUORVIN_TEST_MAIN(TestClass)                  \
    int main(int argc, char **argv)                   \
    {                                                 \
        QuorvinApplication application(argc, argv);   \
        TestClass test;                               \
        return QTest::qExec(&test, argc, argv);       \
    }
