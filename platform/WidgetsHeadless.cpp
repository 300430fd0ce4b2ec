// The headless backend: no windows at all. The controls' state in memory is all there is; tests and the
// command-line tool play the user's part by calling the setters and firing the events.
#include "platform/Widgets.h"

namespace widgets {

std::optional<TColor> HeadlessBackend::PickColor(TForm&, TColor seed) {
  LastColorSeed = seed;
  return ColorAnswer;
}

TSize HeadlessBackend::WindowSize(const TForm& form) {
  return TSize{form.ClientWidth(), form.ClientHeight() + kCaptionHeight};
}

void HeadlessBackend::Run(TForm& mainForm) {
  mainForm.Show();
}

}  // namespace widgets
