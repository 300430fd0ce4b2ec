// Program start: the application with its title, the fill dialog as its main form, and the message loop.
// The tool reads no command-line arguments: the host tells it everything through JWC_TEMP.TXT beside it.
#include <windows.h>

#include "app/Unit1.h"
#include "platform/Platform.h"
#include "widgets/Widgets.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const auto backend = widgets::MakeWin32Backend();
  widgets::TApplication Application(*backend);
  Application.Title = kToolTitle;
  TForm1 Form1(*backend, vokta::platform::ExecutablePath());
  Application.Run(Form1);
  return 0;
}
