// Runs the Qt tests inside one QApplication on the offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

#include "tests/sanitizers/loader_error.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        Q_INIT_RESOURCE(glyphery);  // the icon and the About picture live in a static library
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    glyphery::testing_support::ReleaseLoaderErrorText();
    return result;
}
