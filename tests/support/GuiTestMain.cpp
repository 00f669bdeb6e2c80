// main() of the test executables of model code.
#include "tests/support/TestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenwick::test::prepareProcess();
    QGuiApplication app(argc, argv);
    plenwick::test::installPinnedFont();
    return plenwick::test::runAllTests();
}
