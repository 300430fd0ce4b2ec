// The dialog's settings file: six lines beside the executable (left, top, colour index, arbitrary colour in
// use, arbitrary colour, curve option), UTF-8 with a byte-order mark, CR LF after every line. A seventh line
// is written only while the area fill is ticked, so that a run without it leaves the file as it always was;
// a file without it reads as unticked, and a build that knows only six lines reads the file as before.
#include <array>

#include "app/Unit1.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

void TForm1::OpenDatFile() {
  // Missing lines keep these; a line that is not a number gives 0.
  std::array<int32_t, 5> numbers{DefaultLeft, DefaultTop, 0, 0, 0};
  bool curve = false;
  bool areas = false;
  if (FileIsThere(DatFile)) {
    if (const auto file = vokta::platform::LoadTextFile(DatFile)) {
      const auto lines = vokta::platform::SplitLines(file->text);
      for (size_t i = 0; i < lines.size() && i < numbers.size(); ++i) numbers[i] = TextToInt(lines[i]);
      if (lines.size() > numbers.size()) curve = TextToBool(lines[numbers.size()]);
      if (lines.size() > numbers.size() + 1) areas = TextToBool(lines[numbers.size() + 1]);
    }
  }
  SetPosition(numbers[0], numbers[1]);
  col = numbers[2];
  sc1 = numbers[3];
  sc2 = numbers[4];
  CheckBox2.SetChecked(curve);
  CheckBox3.SetChecked(areas);
}

void TForm1::SaveDatFile() {
  const std::u16string lines[] = {IntToText(Left()), IntToText(Top()), IntToText(col),
                                  IntToText(sc1),    IntToText(sc2),   BoolToText(CheckBox2.Checked()),
                                  BoolToText(true)};
  const size_t count = CheckBox3.Checked() ? std::size(lines) : std::size(lines) - 1;
  if (!vokta::platform::SaveTextFile(DatFile, lines, count, vokta::platform::TextEncoding::Utf8Bom) &&
      FileIsThere(DatFile)) {
    RemoveFile(DatFile);  // the next run starts from the defaults
  }
}
