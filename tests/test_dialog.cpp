// The fill dialog run headless: the host's file and the settings file beside an injected executable path,
// the user's part played by setting the controls and firing their events.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "app/Unit1.h"
#include "platform/Platform.h"

namespace {

using widgets::TColor;
using widgets::TRect;

// The names of the files in `folder`, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Lines as the tool writes them: CR LF after each.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (std::string_view line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

// A settings file as the dialog writes it.
std::string Settings(std::initializer_list<std::string_view> lines) {
  return "\xEF\xBB\xBF" + Lines(lines);
}

// A comment answer in the ANSI code page, as the platform encodes it.
std::string Comment(std::string_view utf8) {
  return vokta::platform::Utf16ToAnsi(U("h#" + std::string(utf8))) + "\r\n";
}

std::string Sample(std::string_view name) {
  return ReadBytes(N(SamplePath(name)));
}

// The lines of the worked exchange, and variants of them.
const std::string kTriangle = Lines({"0 0 10 0", "10 0 0 10", "0 10 0 0"});
const std::string kWorked = Lines({"lg0", "ly0", "lc1"}) + kTriangle;
// Current layer group 0 at scale 1; the triangle lies in layer group 1 at scale 100.
const std::string kOtherScale =
    Lines({"hs 1 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "lg0", "ly0", "lc1", "lg1", "ly0"}) + kTriangle;
// A zero-length side gives a triangle with two equal corners, which the writer drops.
const std::string kFlat = Lines({"lg0", "ly0", "lc1", "0 0 5 0", "5 0 5 0", "5 0 0 0"});

class DialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vokta::platform::SetEscapeProbeForTesting(nullptr);
    form_.reset();
    RemoveTree(dir_);
  }

  std::string TempPath() const { return dir_ + "/JWC_TEMP.TXT"; }
  std::string DatPath() const { return dir_ + "/vokta.dat"; }
  void Host(std::string_view bytes) const { WriteBytes(TempPath(), bytes); }
  void Remembered(std::string_view bytes) const { WriteBytes(DatPath(), bytes); }

  TForm1& Show() {
    form_ = std::make_unique<TForm1>(backend_, PathText(dir_ + "/vokta.exe"));
    form_->Show();
    return *form_;
  }

  std::string dir_ = MakeTempDir();
  widgets::HeadlessBackend backend_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(DialogTest, WorkedExchangeAnswersAndRemembersTheChoice) {
  Host(Sample("worked-exchange.txt"));
  TForm1& form = Show();
  form.ComboBox1.SetItemIndex(2);
  form.Button1.Click();
  EXPECT_FALSE(form.Showing());
  EXPECT_TRUE(backend_.Messages.empty());
  EXPECT_EQ(ReadBytes(TempPath()), Lines({"lg0", "ly0", "lc2", "sl 0 0 10 0 0 10"}));
  EXPECT_EQ(ReadBytes(DatPath()), Settings({"50", "50", "2", "0", "0", "0"}));
}

TEST_F(DialogTest, AnswerFollowsTheChoicesAndTheScales) {
  struct Case {
    const char* name;
    std::string host;
    int32_t index;
    bool arbitrary;
    std::optional<TColor> picked;
    bool curve;
    std::string answer;
  };
  const Case cases[] = {
      {"list colour", kWorked, 5, false, {}, false, Lines({"lg0", "ly0", "lc5", "sl 0 0 10 0 0 10"})},
      {"arbitrary colour", kWorked, 5, true, 255, false,
       Lines({"lg0", "ly0", "lc10 255", "sl 0 0 10 0 0 10"})},
      {"picked but not ticked", kWorked, 5, false, 255, false,
       Lines({"lg0", "ly0", "lc5", "sl 0 0 10 0 0 10"})},
      {"curve", kWorked, 2, false, {}, true, Lines({"lg0", "ly0", "lc2", "pl", "sl 0 0 10 0 0 10", "#"})},
      {"curve around dropped solids", kFlat, 2, false, {}, true, Lines({"lg0", "ly0", "lc2", "pl", "#"})},
      {"drawing-size coordinates",
       "bz\r\n" + kOtherScale,
       2,
       false,
       {},
       false,
       Lines({"bz", "lg0", "ly0", "lc2", "sl 0 0 10 0 0 10"})},
      {"scaled to the current layer group",
       kOtherScale,
       2,
       false,
       {},
       false,
       Lines({"lg0", "ly0", "lc2", "sl 0 0 0.1 0 0 0.1"})},
      {"two scales, in search order",
       Sample("two-scales.txt"),
       2,
       false,
       {},
       false,
       Lines({"lg1", "ly0", "lc2", "sl 1000 1000 3000 1000 2000 3000", "sl 5000 5000 7000 5000 6000 7000"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host(c.host);
    TForm1& form = Show();
    form.ComboBox1.SetItemIndex(c.index);
    form.CheckBox1.SetChecked(c.arbitrary);
    form.CheckBox2.SetChecked(c.curve);
    backend_.ColorAnswer = c.picked;
    if (c.picked) form.SpeedButton1.Click();
    form.Button1.Click();
    EXPECT_EQ(ReadBytes(TempPath()), c.answer);
  }
  // The colour picked last is remembered whether or not it was used.
  EXPECT_EQ(ReadBytes(DatPath()), Settings({"50", "50", "2", "0", "255", "0"}));
}

TEST_F(DialogTest, OkWithoutTriangleSendsOnlyTheCommentAndKeepsTheChoices) {
  struct Case {
    const char* name;
    std::optional<std::string> host;
    bool escape;
    std::optional<std::string> answer;
  };
  const std::string select = Comment("三角形を選択して下さい。");
  const Case cases[] = {
      {"no line", Lines({"lg0", "ly0", "lc1"}), false, select},
      {"no triangle", Lines({"lg0", "0 0 10 0", "10 0 0 10"}), false, select},
      {"Esc held", kWorked, true, Comment("[ESC]キーを押しましたので中断します。")},
      {"no transfer file", {}, false, {}},  // nothing to answer: no file is made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(TempPath());
    if (c.host) Host(*c.host);
    vokta::platform::SetEscapeProbeForTesting(c.escape ? +[] { return true; } : nullptr);
    TForm1& form = Show();
    form.ComboBox1.SetItemIndex(7);
    form.CheckBox1.SetChecked(true);
    form.Button1.Click();
    EXPECT_EQ(vokta::platform::FileExists(PathText(TempPath())), c.answer.has_value());
    if (c.answer) {
      EXPECT_EQ(ReadBytes(TempPath()), *c.answer);
    }
    EXPECT_EQ(ReadBytes(DatPath()), Settings({"50", "50", "7", "1", "0", "0"}));
  }
}

TEST_F(DialogTest, CancelAndCloseLeaveTheTransferFileAndKeepTheLoadedChoices) {
  const std::string host = Sample("tin-100-points-cp932.txt");
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    Host(host);
    Remembered(Settings({"60", "70", "3", "1", "255", "0"}));
    TForm1& form = Show();
    form.ComboBox1.SetItemIndex(9);
    form.CheckBox1.SetChecked(false);
    backend_.ColorAnswer = 65280;
    form.SpeedButton1.Click();
    form.CheckBox2.SetChecked(true);
    if (closeBox) {
      form.Close();
    } else {
      form.Button2.Click();
    }
    EXPECT_FALSE(form.Showing());
    EXPECT_EQ(ReadBytes(TempPath()), host);
    // The curve option is saved as it stands; the colour choice as it was loaded.
    EXPECT_EQ(ReadBytes(DatPath()), Settings({"60", "70", "3", "1", "255", "1"}));
  }
}

TEST_F(DialogTest, SettingsAreReadBackWithTheirDefaults) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    int32_t left, top, index;
    bool arbitrary;
    TColor color;
    bool curve;
    std::string saved;  // written back by a Cancel
  };
  const Case cases[] = {
      {"missing", {}, 50, 50, 0, false, 0, false, Settings({"50", "50", "0", "0", "0", "0"})},
      {"two lines", Lines({"100", "200"}), 100, 200, 0, false, 0, false,
       Settings({"100", "200", "0", "0", "0", "0"})},
      {"not numbers", Lines({"abc", "", "7", "x", "1e3", "yes"}), 0, 0, 7, false, 0, false,
       Settings({"0", "0", "7", "0", "0", "0"})},
      {"seven lines", Lines({"60", "70", "4", "1", "65280", "1", "extra"}), 60, 70, 4, true, 65280, true,
       Settings({"60", "70", "4", "1", "65280", "1"})},
      {"ANSI with LF", "70\n80\n5\n1\n255\nON\n", 70, 80, 5, true, 255, true,
       Settings({"70", "80", "5", "1", "255", "1"})},
      {"index outside the list", Lines({"60", "70", "266"}), 60, 70, -1, false, 0, false,
       Settings({"60", "70", "266", "0", "0", "0"})},
      {"arbitrary flag other than 1", Lines({"60", "70", "1", "2"}), 60, 70, 1, false, 0, false,
       Settings({"60", "70", "1", "2", "0", "0"})},
      {"negative, on the left screen", Lines({"-1200", "100", "-1"}), -1200, 100, -1, false, 0, false,
       Settings({"-1200", "100", "-1", "0", "0", "0"})},
      {"on no screen", Lines({"5000", "100", "4"}), 50, 50, 4, false, 0, false,
       Settings({"50", "50", "4", "0", "0", "0"})},
  };
  backend_.Screens = {TRect{-1280, 0, 0, 1024}, TRect{0, 0, 1920, 1040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(DatPath());
    if (c.file) Remembered(*c.file);
    TForm1& form = Show();
    EXPECT_EQ(form.Left(), c.left);
    EXPECT_EQ(form.Top(), c.top);
    EXPECT_EQ(form.ComboBox1.ItemIndex(), c.index);
    EXPECT_EQ(form.CheckBox1.Checked(), c.arbitrary);
    EXPECT_EQ(form.SpeedButton1.Font().Color, c.color);
    EXPECT_EQ(form.CheckBox2.Checked(), c.curve);
    form.Button2.Click();
    EXPECT_EQ(ReadBytes(DatPath()), c.saved);
  }
}

// The area fill's box: ticked from a seventh settings line, remembered in it only while ticked (an unticked
// run writes the six lines of old), and its OK answers with the areas' solids and tells their number.
TEST_F(DialogTest, AreaFillIsRememberedAndAnswersTheAreas) {
  Host(Lines({"lg0", "ly0", "lc1", "0 0 4 0", "4 0 4 3", "4 3 0 3", "0 3 0 0", "ci 2 1.5 1"}));
  Remembered(Settings({"50", "50", "2", "0", "0", "0", "1"}));
  TForm1& form = Show();
  EXPECT_TRUE(form.CheckBox3.Checked());
  form.Button1.Click();
  EXPECT_EQ(N(form.LabelM.Caption()), "閉じた領域 2 個、開いた端点 0 個");
  const std::string answer = ReadBytes(TempPath());
  EXPECT_EQ(answer.rfind(Lines({"lg0", "ly0", "lc2"}), 0), 0u) << answer;
  EXPECT_NE(answer.find(Comment("閉じた領域 2 個を塗りました（開いた端点 0 個）。")), std::string::npos);
  EXPECT_EQ(ReadBytes(DatPath()), Settings({"50", "50", "2", "0", "0", "0", "1"}));

  Host(Sample("worked-exchange.txt"));
  Show().CheckBox3.SetChecked(false);
  form_->Button2.Click();
  EXPECT_EQ(ReadBytes(DatPath()), Settings({"50", "50", "2", "0", "0", "0"}));
}

// A saved position stays when at least 48 x 8 pixels of the title bar lie on a work area; otherwise the
// dialog opens at 50, 50. The headless title bar is the window's top 24 pixels.
TEST_F(DialogTest, WindowWithoutAGripOnItsTitleBarIsBroughtBack) {
  struct Case {
    const char* name;
    int32_t left, top;
    bool kept;
  };
  const Case cases[] = {
      {"48 pixels at the right edge", 1920 - 48, 100, true},
      {"47 pixels at the right edge", 1920 - 47, 100, false},
      {"8 rows above the task bar", 100, 1040 - 8, true},
      {"7 rows above the task bar", 100, 1040 - 7, false},
      {"8 rows of the title bar below the top", 100, -16, true},
      {"the title bar above the screen, the window below it on it", 100, -17, false},
      {"in the corner, 5 pixels showing", 1915, 1035, false},
      {"on the left screen", -1280, 500, true},
      {"across both screens", -20, 0, true},
  };
  backend_.Screens = {TRect{-1280, 0, 0, 1024}, TRect{0, 0, 1920, 1040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remembered(Lines({std::to_string(c.left), std::to_string(c.top)}));
    TForm1& form = Show();
    EXPECT_EQ(form.Left(), c.kept ? c.left : 50);
    EXPECT_EQ(form.Top(), c.kept ? c.top : 50);
    form.Button2.Click();
  }
}

// The status line says what OK will do, and while searching that Esc stops it.
TEST_F(DialogTest, StatusLineTellsWhatOkWillDo) {
  struct Case {
    const char* name;
    std::optional<std::string> host;
    std::string status;
  };
  std::string many = Lines({"lg0", "ly0", "lc1"});
  for (int i = 0; i < 12345; ++i) many += "0 0 " + std::to_string(i + 1) + " 1\r\n";
  const Case cases[] = {
      {"no transfer file", {}, "JWC_TEMP.TXT がありません"},
      {"no line", Lines({"lg0", "ly0", "lc1", "ci 0 0 5"}), "線が選択されていません"},
      {"one line", Lines({"0 0 1 1"}), "線 1 本"},
      {"many lines", many, "線 12,345 本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(TempPath());
    if (c.host) Host(*c.host);
    EXPECT_EQ(N(Show().LabelM.Caption()), c.status);
    form_->Button2.Click();
  }
}

// After OK the status line tells what came of it, and the window stays to show it unless the run filled at
// once. The target of the fills is shown from the start.
TEST_F(DialogTest, ResultIsShownBeforeTheWindowCloses) {
  struct Case {
    const char* name;
    std::string host;
    bool esc;
    std::string status;
    std::vector<int32_t> pauses;
  };
  const Case cases[] = {
      {"found", kWorked, false, "三角形 1 個を塗りました", {}},
      {"none found", Lines({"lg0", "ly0", "lc1", "0 0 1 1"}), false, "三角形が見つかりません", {1500}},
      {"no line", Lines({"lg0", "ly0", "lc1", "ci 0 0 5"}), false, "線が選択されていません", {1500}},
      {"Esc", kWorked, true, "中断しました", {1500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_.Pauses.clear();
    Host(c.host);
    TForm1& form = Show();
    EXPECT_EQ(N(form.LabelTarget.Caption()), "レイヤグループ 0 / レイヤ 0");
    vokta::platform::SetEscapeProbeForTesting(c.esc ? +[] { return true; } : nullptr);
    form.Button1.Click();
    EXPECT_EQ(N(form.LabelM.Caption()), c.status);
    EXPECT_EQ(backend_.Pauses, c.pauses);
    EXPECT_FALSE(form.Showing());
  }
  Host(Lines({"lgA", "ly5", "lc1"}) + kTriangle);
  EXPECT_EQ(N(Show().LabelTarget.Caption()), "レイヤグループ A / レイヤ 5");
}

// An Esc pressed in the window while the run goes on stops it as a held Esc does.
TEST_F(DialogTest, EscPressedDuringTheRunStopsIt) {
  Host(kWorked);
  TForm1& form = Show();
  backend_.WhileBusy = [](std::atomic<bool>& escape) { escape = true; };
  form.Button1.Click();
  EXPECT_EQ(ReadBytes(TempPath()), Comment("[ESC]キーを押しましたので中断します。"));
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"JWC_TEMP.TXT", "vokta.dat"}));
}

// Choosing a colour does not tick 任意色; the status line says what the choice needs, and while the mouse is
// on the colour button, its key.
TEST_F(DialogTest, StatusLineGuidesTheColourChoice) {
  Host(kWorked);
  TForm1& form = Show();
  const std::string opening = "線 3 本";
  const std::string tick = "任意色にチェックを入れると、\n選んだ色で塗ります";
  form.SpeedButton1.OnHover(true);
  EXPECT_EQ(N(form.LabelM.Caption()), "任意色ボタン: Alt+C キーでも色を選べます");
  form.SpeedButton1.OnHover(false);
  EXPECT_EQ(N(form.LabelM.Caption()), opening);
  backend_.ColorAnswer = 0xFFFFFF;
  form.SpeedButton1.Click();
  EXPECT_FALSE(form.CheckBox1.Checked());
  EXPECT_EQ(N(form.LabelM.Caption()), tick);
  form.CheckBox1.Click(true);
  EXPECT_EQ(N(form.LabelM.Caption()), opening);
  form.CheckBox1.Click(false);
  EXPECT_EQ(N(form.LabelM.Caption()), tick);
}

// The caption of the colour button keeps its colour; one that would vanish on the face gets an outline.
TEST(SpeedButtonCaption, OutlinedWhereItWouldNotStandOut) {
  constexpr TColor kFace = 192 + 256 * 220 + 65536 * 192;
  struct Case {
    TColor color;
    bool outlined;
    TColor outline;
  } cases[] = {{0x000000, false, 0xFFFFFF}, {0xFFFFFF, true, 0x000000}, {0x00FF00, true, 0x000000},
               {0x0000FF, false, 0xFFFFFF}, {0x808080, true, 0x000000}, {0x800000, false, 0xFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(widgets::LooksLike(c.color, kFace), c.outlined);
    EXPECT_EQ(widgets::OutlineFor(c.color), c.outline);
  }
}

// When the answer cannot be written the user is told why and may try again, which writes the same answer;
// the host never finds a half-written file.
TEST_F(DialogTest, AnswerThatCannotBeWrittenIsToldAndCanBeRetried) {
  const std::string commentHost = kFlat.substr(0, kFlat.find("0 0 5 0")) + "0 0 5 0\r\n";
  const std::string filled = Lines({"lg0", "ly0", "lc1", "sl 0 0 10 0 0 10"});
  const std::string comment = Comment("三角形を選択して下さい。");
  struct Case {
    const char* name;
    std::string host;
    bool retry;
    std::optional<std::string> answer;
  } cases[] = {{"triangles, cancelled", kWorked, false, {}},
               {"a comment only, cancelled", commentHost, false, {}},
               {"triangles, retried", kWorked, true, filled},
               {"a comment only, retried", commentHost, true, comment}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_.Messages.clear();
    backend_.RetryAnswers = {c.retry};
    Host(c.host);
    TForm1& form = Show();
    vokta::platform::SetSaveFaultForTesting(vokta::platform::SaveStep::Write, 1);
    form.Button1.Click();
    vokta::platform::SetSaveFaultForTesting(vokta::platform::SaveStep::Write, 0);
    ASSERT_EQ(backend_.Messages.size(), 1u);
    EXPECT_EQ(N(backend_.Messages[0]),
              "結果を JWC_TEMP.TXT に書き込めませんでした。\nシステムが書き込みを拒否しました。\n"
              "他のプログラムを閉じてから［再試行］を押してください。");
    if (c.answer) {
      EXPECT_EQ(ReadBytes(TempPath()), *c.answer);
      EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"JWC_TEMP.TXT", "vokta.dat"}));
    } else {
      EXPECT_FALSE(vokta::platform::FileExists(PathText(TempPath())));  // never the host's own selection back
      EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"vokta.dat"});
      EXPECT_EQ(N(form.LabelM.Caption()), "結果を書き込めませんでした");
    }
  }
}

TEST_F(DialogTest, OkWithNoSelectionInTheListSendsTheCurrentColourAndSavesMinusOne) {
  Host(kWorked);
  Remembered(Lines({"50", "50", "300"}));
  Show().Button1.Click();
  EXPECT_EQ(ReadBytes(TempPath()), Lines({"lg0", "ly0", "lc1", "sl 0 0 10 0 0 10"}));
  EXPECT_EQ(ReadBytes(DatPath()), Settings({"50", "50", "-1", "0", "0", "0"}));
}

TEST_F(DialogTest, FailedSettingsSaveRemovesTheOldFile) {
  Remembered(Settings({"60", "70", "3", "0", "0", "0"}));
  TForm1& form = Show();
  vokta::platform::SetSaveFaultForTesting(vokta::platform::SaveStep::Rename, 1);
  form.Button2.Click();
  vokta::platform::SetSaveFaultForTesting(vokta::platform::SaveStep::Rename, 0);
  EXPECT_FALSE(vokta::platform::FileExists(PathText(DatPath())));
}

TEST_F(DialogTest, ColourButtonOffersTheCurrentColourAndKeepsItOnCancel) {
  Remembered(Lines({"50", "50", "0", "0", "255"}));
  TForm1& form = Show();
  backend_.ColorAnswer = 65280;
  form.SpeedButton1.Click();
  EXPECT_EQ(backend_.LastColorSeed, 255);
  EXPECT_EQ(form.SpeedButton1.Font().Color, 65280);
  EXPECT_FALSE(form.CheckBox1.Checked());  // choosing a colour does not tick it
  backend_.ColorAnswer.reset();
  form.SpeedButton1.Click();
  EXPECT_EQ(backend_.LastColorSeed, 65280);
  EXPECT_EQ(form.SpeedButton1.Font().Color, 65280);
}

TEST_F(DialogTest, ShowsTheColourListAndTexts) {
  TForm1& form = Show();
  const auto& items = form.ComboBox1.Items();
  ASSERT_EQ(items.size(), 266u);
  EXPECT_EQ(N(items[0]), "現在線色");
  EXPECT_EQ(N(items[1]), "線色1");
  EXPECT_EQ(N(items[9]), "線色9");
  EXPECT_EQ(N(items[10]), "SXF-1");
  EXPECT_EQ(N(items[265]), "SXF-256");
  EXPECT_EQ(N(form.Caption()), "Vokta - 三角形塗り");
}

// Each colour shows the host's display colour; the first one the host's current line colour.
TEST_F(DialogTest, ColourListShowsSwatches) {
  Host(Lines({"lg0", "ly0", "lc5"}));
  const auto& swatches = Show().ComboBox1.Swatches();
  ASSERT_EQ(swatches.size(), 266u);
  EXPECT_EQ(swatches[0], 0xC000C0);   // colour 5: magenta (192, 0, 192)
  EXPECT_EQ(swatches[1], 0xC0C000);   // colour 1: cyan (0, 192, 192)
  EXPECT_EQ(swatches[5], 0xC000C0);   // colour 5 again
  EXPECT_EQ(swatches[11], 0x0000FF);  // SXF-2: red
  EXPECT_EQ(swatches[25], 0x808080);  // SXF-16: grey
  EXPECT_EQ(swatches[265], widgets::kBlack);
}

}  // namespace
