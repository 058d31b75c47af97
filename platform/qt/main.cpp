// The glyphery executable: the Qt application and its resources, then the program itself.
#include <QApplication>

#include "platform/qt/application.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(glyphery);  // the icon and the About picture live in a static library
    return glyphery::qt::RunGlyphery();
}
