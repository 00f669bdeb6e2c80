// main() of the test executables of interface code.
#include "tests/support/TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenwick::test::prepareProcess();
    QApplication app(argc, argv);
    plenwick::test::installPinnedFont();
    return plenwick::test::runAllTests();
}
