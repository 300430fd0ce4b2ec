// A tool's source that includes every public header first and <windows.h> after them, with the system's
// narrow-character names: calls written after it must still reach the library.
#include <vokta/exchange/EntityKinds.h>
#include <vokta/exchange/JwwGaibu.h>
#include <vokta/fill/FillJob.h>
#include <vokta/fill/TriangleSearch.h>
#include <vokta/platform/Console.h>
#include <vokta/platform/Platform.h>
#include <vokta/util/MyFunc.h>

#include <windows.h>

int32_t FindWithWindowsAfter(std::u16string_view sub, std::u16string_view s) {
  return FindText(sub, s);
}
