// The program as main() runs it: the application's identity, the system services, the main
// window and the About box, then the event loop. Shared with the test driver that runs it.
#pragma once

#include <functional>

namespace glyphery::qt {

class AboutBoxOpener;
class Form1Window;

// Sets the program up in the running QApplication (its resources initialised) and runs the
// event loop until the program ends; returns its exit code. `shown`, when given, is called once
// the main window is shown, before the loop starts.
int RunGlyphery(const std::function<void(Form1Window&, AboutBoxOpener&)>& shown = {});

}  // namespace glyphery::qt
