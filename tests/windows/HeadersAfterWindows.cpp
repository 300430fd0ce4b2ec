// A tool's source that includes <windows.h> first, wide-character names on, and every public header after
// it: each header's names must survive the system's macros.
#define UNICODE
#include <windows.h>

#include <gtest/gtest.h>

#include <vokta/exchange/EntityKinds.h>
#include <vokta/exchange/JwwGaibu.h>
#include <vokta/fill/FillJob.h>
#include <vokta/fill/TriangleSearch.h>
#include <vokta/platform/Console.h>
#include <vokta/platform/Platform.h>
#include <vokta/util/MyFunc.h>

int32_t FindWithWindowsBefore(std::u16string_view sub, std::u16string_view s) {
  return FindText(sub, s);
}

int32_t FindWithWindowsAfter(std::u16string_view sub, std::u16string_view s);  // HeadersBeforeWindows.cpp

namespace {

TEST(WindowsHeaders, EitherOrderKeepsTheLibrarysNames) {
  EXPECT_EQ(FindWithWindowsBefore(u"c", u"abc"), 2);
  EXPECT_EQ(FindWithWindowsAfter(u"b", u"abc"), 1);
  TJGdata jg;
  jg.ParseTempLine(u"1 2 3 4");
  EXPECT_EQ(jg.EntLineN, 1);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);  // and the system's own macros still work
}

}  // namespace
