// The dialog's settings file: six lines beside the executable (left, top, colour index, arbitrary colour in
// use, arbitrary colour, curve option), UTF-8 with a byte-order mark, CR LF after every line.
#include <array>

#include "app/Unit1.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

void TForm1::OpenDatFile() {
  // Missing lines keep these; a line that is not a number gives 0.
  std::array<int32_t, 5> numbers{DefaultLeft, DefaultTop, 0, 0, 0};
  bool curve = false;
  if (FileIsThere(DatFile)) {
    if (const auto file = platform::LoadTextFile(DatFile)) {
      const auto lines = platform::SplitLines(file->text);
      for (size_t i = 0; i < lines.size() && i < numbers.size(); ++i) numbers[i] = TextToInt(lines[i]);
      if (lines.size() > numbers.size()) curve = TextToBool(lines[numbers.size()]);
    }
  }
  SetPosition(numbers[0], numbers[1]);
  col = numbers[2];
  sc1 = numbers[3];
  sc2 = numbers[4];
  CheckBox2.SetChecked(curve);
}

void TForm1::SaveDatFile() {
  const std::u16string lines[] = {IntToText(Left()), IntToText(Top()), IntToText(col),
                                  IntToText(sc1),    IntToText(sc2),   BoolToText(CheckBox2.Checked())};
  if (!platform::SaveTextFile(DatFile, lines, std::size(lines), platform::TextEncoding::Utf8Bom) &&
      FileIsThere(DatFile)) {
    RemoveFile(DatFile);  // the next run starts from the defaults
  }
}
