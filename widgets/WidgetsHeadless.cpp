// The headless backend: no windows at all. The controls' state in memory is all there is; tests and the
// command-line tool play the user's part by calling the setters and firing the events.
#include "widgets/Widgets.h"

namespace widgets {

std::optional<TColor> HeadlessBackend::PickColor(TForm&, TColor seed) {
  LastColorSeed = seed;
  return ColorAnswer;
}

bool HeadlessBackend::AskRetry(TForm&, const std::u16string& text) {
  Messages.push_back(text);
  if (RetryAnswers.empty()) return false;
  const bool retry = RetryAnswers.front();
  RetryAnswers.pop_front();
  return retry;
}

void HeadlessBackend::RunBusy(TForm&, const std::function<void()>& work, const std::function<void()>& tick,
                              std::atomic<bool>& escape) {
  if (WhileBusy) WhileBusy(escape);
  work();
  if (tick) tick();
}

TSize HeadlessBackend::WindowSize(const TForm& form) {
  return TSize{form.ClientWidth(), form.ClientHeight() + kCaptionHeight};
}

void HeadlessBackend::Run(TForm& mainForm) {
  mainForm.Show();
}

}  // namespace widgets
