// vokta-cli run in-process: argument handling and exit statuses, the answers of fill and attributes against
// the library's own flow, the JSON and SVG primitives, and models that break their own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Unit1.h"
#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/JsonWriter.h"
#include "cli/PreviewShapes.h"
#include "cli/StandardStream.h"
#include "cli/Svg.h"
#include "exchange/TransferFileGuard.h"
#include "fill/FillJob.h"
#include "platform/Platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace std::string_literals;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

CliRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliRun run;
  run.status = RunCli(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string Sample(std::string_view name) {
  return N(SamplePath(name));
}

// Messages are single lines that name the program.
void ExpectOneMessage(const CliRun& run, std::string_view fragment) {
  EXPECT_EQ(run.err.rfind("vokta-cli", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(fragment), std::string::npos) << run.err;
}

// A folder of its own holding a copy of one sample as JWC_TEMP.TXT.
class CliFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override {
    vokta::platform::SetEscapeProbeForTesting(nullptr);
    RemoveTree(dir_);
  }

  std::string Copy(std::string_view sample, std::string_view name = "JWC_TEMP.TXT") {
    const std::string path = dir_ + "/" + std::string(name);
    WriteBytes(path, ReadBytes(Sample(sample)));
    return path;
  }
  std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

  std::string dir_;
};

// ---- arguments

TEST_F(CliFiles, UsageErrorsExitTwoWithOneMessageAndTouchNothing) {
  const std::string file = Copy("worked-exchange.txt");
  const std::string original = ReadBytes(file);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "no command"},
      {{"frobnicate"}, "unknown command"},
      {{"fill", "--bogus"}, "unknown option --bogus"},
      {{"fill", "-x"}, "unknown option -x"},
      {{"fill", "--colour", "266"}, "0..265"},
      {{"fill", "--colour=-1"}, "0..265"},
      {{"fill", "--colour", "2x"}, "0..265"},
      {{"fill", "--colour", "+2"}, "0..265"},
      {{"fill", "--rgb", "1,2"}, "R,G,B"},
      {{"fill", "--rgb", "1,2,3,4"}, "R,G,B"},
      {{"fill", "--rgb", "256,0,0"}, "R,G,B"},
      {{"fill", "--rgb", "0,-1,0"}, "R,G,B"},
      {{"fill", "--colour", "1", "--rgb", "1,2,3"}, "together"},
      {{"fill", "--curve=yes"}, "takes no value"},
      {{"fill", "--output"}, "needs a value"},
      {{"fill", "a.txt", "b.txt"}, "more than one FILE"},
      {{"attributes", "--layer", "x"}, "--layer takes an integer"},
      {{"attributes", "--width", "2147483648"}, "--width takes an integer"},
      {{"attributes", "--colour", ""}, "--colour takes an integer"},
      {{"dump", "--output", "x.json"}, "unknown option --output"},
      {{"preview", "--rgb", "1,2,3"}, "unknown option --rgb"},
      {{"preview", "-o"}, "-o needs a value"},
      {{"fill", "-ox.txt"}, "unknown option -ox.txt"},
      {{"dump", "-o", "x.json"}, "unknown option -o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The options are checked before FILE is read, and FILE is not rewritten.
    std::vector<std::string> args = c.args;
    if (!args.empty()) args.insert(args.begin() + 1, file);
    const CliRun run = RunTool(args);
    EXPECT_EQ(run.status, kStatusFailed);
    EXPECT_EQ(run.out, "");
    ExpectOneMessage(run, c.message);
    EXPECT_EQ(ReadBytes(file), original);
  }
}

TEST(CliArguments, HelpAndVersion) {
  for (const std::string command : {"fill", "attributes", "dump", "preview"}) {
    // --help wins over everything else on the line, a missing FILE included.
    const CliRun run = RunTool({command, "--help", "missing.txt"});
    EXPECT_EQ(run.status, kStatusDone);
    EXPECT_EQ(run.out.rfind("Usage: vokta-cli " + command, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(RunTool({"--help"}).out.rfind("Usage: vokta-cli COMMAND", 0), 0u);
  EXPECT_EQ(RunTool({"help"}).out, RunTool({"--help"}).out);
  EXPECT_EQ(RunTool({"help", "preview"}).out, RunTool({"preview", "-h"}).out);
  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{"help", "frobnicate"}, {"help", "fill", "dump"}}) {
    const CliRun run = RunTool(wrong);
    EXPECT_EQ(run.status, kStatusFailed);
    EXPECT_EQ(run.out, "");
  }
  const CliRun version = RunTool({"--version"});
  EXPECT_EQ(version.status, kStatusDone);
  EXPECT_EQ(version.out.rfind("vokta-cli 1.", 0), 0u) << version.out;
}

TEST_F(CliFiles, MissingOrUnreadableFileExitsTwoAndWritesNothing) {
  const std::string answer = Path("answer.txt");
  for (const std::string& file : {Path("missing.txt"), dir_}) {
    for (const std::string command : {"fill", "attributes", "dump", "preview"}) {
      SCOPED_TRACE(command + " " + file);
      std::vector<std::string> args{command, file};
      if (command != "dump") args.push_back("--output=" + answer);
      const CliRun run = RunTool(args);
      EXPECT_EQ(run.status, kStatusFailed);
      EXPECT_EQ(run.out, "");
      ExpectOneMessage(run, "cannot read " + file);
      EXPECT_EQ(ReadBytes(answer), "");
    }
  }
}

TEST_F(CliFiles, UnwritableOutputIsReportedNotSuccess) {
  const std::string file = Copy("worked-exchange.txt");
  const std::string original = ReadBytes(file);
  const std::string nowhere = Path("no-such-folder/answer.txt");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"fill", "--colour", "2", "--output", nowhere},
                                             {"fill", "--preview", nowhere, "--output", Path("answer.txt")},
                                             {"attributes", "--output", nowhere},
                                             {"preview", "--output", nowhere}}) {
    std::vector<std::string> full = args;
    full.push_back(file);
    SCOPED_TRACE(::testing::PrintToString(full));
    const CliRun run = RunTool(full);
    EXPECT_EQ(run.status, kStatusFailed);
    ExpectOneMessage(run, "cannot write");
    EXPECT_EQ(ReadBytes(file), original);
  }
  // A save that fails at any step (a full disk, a refused rename) leaves the file it was to replace whole,
  // whether FILE itself or the --output file: it is a user's file, not the host's.
  const std::string target = Copy("worked-exchange.txt", "target.txt");
  for (const vokta::platform::SaveStep step :
       {vokta::platform::SaveStep::Create, vokta::platform::SaveStep::Write, vokta::platform::SaveStep::Flush,
        vokta::platform::SaveStep::Rename}) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"fill", file}, {"attributes", file}, {"fill", "-o", target, file}}) {
      vokta::platform::SetSaveFaultForTesting(step, 1);
      const CliRun run = RunTool(args);
      vokta::platform::SetSaveFaultForTesting(step, 0);
      EXPECT_EQ(run.status, kStatusFailed) << args[0];
      ExpectOneMessage(run, "cannot write the answer");
      EXPECT_EQ(ReadBytes(file), original) << args[0];
      EXPECT_EQ(ReadBytes(target), original) << args[0];
    }
  }
}

// ---- what a command may write over

// Files that are plainly not a transfer file, an answer or a picture: every command that would write over
// them stops with status 2 before doing anything, and they stay byte for byte as they were.
TEST_F(CliFiles, NothingButTransferFilesAnswersAndPicturesIsOverwritten) {
  const std::string sample = Copy("worked-exchange.txt", "host.txt");
  struct Victim {
    std::string name;
    std::string bytes;  // empty: made a folder, or a link to one
  };
  const std::vector<Victim> victims = {
      {"notes.txt", "hello\r\n"},
      {"notes.md", "# Shopping\nbuy milk and eggs\nask the bank about it\n"},  // "#" is a reader keyword
      {"table.csv", "x,y,z\n1,2,3\n4,5,6\n"},
      {"numbers.csv", "1, 2, 3, 4\n5, 6, 7, 8\n"},
      {"program.exe", "MZ\x90\0\x03\0\0\0lg0\r\n0 0 10 0\r\n"s},  // NUL among lines that would do
      {"folder", ""},
      {"link", ""},
  };
  std::filesystem::create_directory(Path("folder"));
  std::error_code noLinks;  // Wine makes no symbolic links
  std::filesystem::create_directory_symlink(Path("folder"), Path("link"), noLinks);
  for (const Victim& v : victims)
    if (!v.bytes.empty()) WriteBytes(Path(v.name), v.bytes);

  for (const Victim& v : victims) {
    if (v.name == "link" && noLinks) continue;
    const std::string victim = Path(v.name);
    const std::vector<std::vector<std::string>> runs = {
        {"fill", victim},
        {"fill", "--output", victim, sample},
        {"fill", "--preview", victim, "-o", Path("answer.txt"), sample},
        {"attributes", "--colour", "3", victim},
        {"attributes", "-o", victim, sample},
        {"preview", "-o", victim, sample},
    };
    for (const auto& args : runs) {
      SCOPED_TRACE(::testing::PrintToString(args));
      const CliRun run = RunTool(args);
      EXPECT_EQ(run.status, kStatusFailed);
      ExpectOneMessage(run, victim + " does not look like a");
      EXPECT_EQ(std::filesystem::is_directory(victim), v.bytes.empty());
      if (!v.bytes.empty()) {
        EXPECT_EQ(ReadBytes(victim), v.bytes);
      }
      EXPECT_EQ(ReadBytes(Path("answer.txt")), "");  // refused before the answer was written
    }
  }
  EXPECT_TRUE(noLinks || std::filesystem::is_symlink(Path("link")));
}

// An empty file, the host's file and an earlier answer are replaced, so the same command runs twice.
TEST_F(CliFiles, EmptyFilesTransferFilesAndAnswersAreReplaced) {
  const std::string file = Copy("worked-exchange.txt");
  WriteBytes(Path("empty.txt"), "");
  CliRun run = RunTool({"fill", "--colour", "2", "-o", Path("empty.txt"), file});
  EXPECT_EQ(run.status, kStatusDone) << run.err;
  EXPECT_EQ(ReadBytes(Path("empty.txt")), "lg0\r\nly0\r\nlc2\r\nsl 0 0 10 0 0 10\r\n");
  // The answer over the host's file, then again over that answer: no line is left, the comment comes back.
  EXPECT_EQ(RunTool({"fill", file}).status, kStatusDone);
  EXPECT_EQ(RunTool({"fill", file}).status, kStatusNothingToAnswer);
  EXPECT_EQ(ReadBytes(file).rfind("h#", 0), 0u);
  EXPECT_EQ(RunTool({"fill", file}).status, kStatusNothingToAnswer);  // over the comment answer
  // attributes twice on a drawing; then over the empty answer "hq" of a file that selects nothing.
  const std::string drawing = Copy("curves-and-dimensions.txt");
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(RunTool({"attributes", "--colour", "4", drawing}).status, kStatusDone);
  WriteBytes(Path("hq.txt"), "hq\r\n");
  EXPECT_EQ(RunTool({"attributes", Path("hq.txt")}).status, kStatusNothingToAnswer);
  // A picture over an empty file and over an earlier picture, not over a transfer file.
  WriteBytes(Path("picture.svg"), "");
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(RunTool({"preview", "-o", Path("picture.svg"), drawing}).status, kStatusDone);
  run = RunTool({"preview", "-o", drawing, drawing});
  EXPECT_EQ(run.status, kStatusFailed);
  ExpectOneMessage(run, "does not look like a picture");
}

TEST(CliSafety, WhatLooksLikeATransferFile) {
  struct Case {
    std::string bytes;
    bool transfer;
  };
  const auto Repeated = [](std::string_view line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
  };
  const std::string lines = "lg0\r\nly0\r\n" + Repeated("0 0 10 0\r\n", 5000);
  const std::vector<Case> cases = {
      {"", true},
      {"hq\r\n", true},
      {"h#" + vokta::platform::Utf16ToAnsi(u"三角形が見つかりません") + "\r\n", true},
      {"lg0\r\nly0\r\n0 0 10 0\r\n", true},
      {"0 0 10 0\r\n1.5 -2 3e2 4\r\n", true},
      {"\xEF\xBB\xBF"
       "file=C:\\a b.drw\r\nhk 0\r\ncn\"$font name\r\nch 1 2 1 0 \"text\r\npl\r\n#\r\n",
       true},
      {"\xFF\xFE"s + "l\0g\0"
                     "0\0\r\0\n\0"s,
       true},
      {lines + "hello\r\n", true},  // one line in a hundred that the host may write and this does not know
      {"hello\r\n", false},
      {"lg0\r\nnote\r\n", false},
      {"buy milk and eggs\r\n", false},  // four tokens, not four numbers
      {"# Notes\r\nbuy milk\r\ncall the bank\r\n", false},
      {"#!/bin/sh\n# a comment\necho hi\n", false},
      {"# Title\n\n## Part\n- item\n", false},
      {"[log]\nlogfile=/var/log/x\nlevel=2\n", false},
      {"\xFF\xFE"s + "#\0 \0a\0\r\0\n\0W\0r\0i\0t\0e\0\r\0\n\0"s, false},  // a UTF-16 script
      {std::string(70000, '\n') + "some text\n", false},
      {"\r\n  \r\n", false},  // blank lines only: neither the host's file nor an answer
      {lines + Repeated("text that follows\r\n", 100), false},
      {"lg0\r\n\x01\x02\x03\r\n", false},
      {"lg0\r\n\0\r\n"s, false},
      {"\xFF\xFE"s + "l\0g\0"
                     "0\0\0\0"s,
       false},  // NUL as a UTF-16 character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vokta::LooksLikeTransferFile(c.bytes), c.transfer) << c.bytes.substr(0, 80);
    // Handed over in pieces that cut lines and characters anywhere, the verdict is the same.
    vokta::TransferFileJudge judge;
    for (size_t at = 0; at < c.bytes.size(); at += 7) judge.Take(std::string_view(c.bytes).substr(at, 7));
    EXPECT_EQ(judge.Verdict(), c.transfer) << c.bytes.substr(0, 80);
  }
}

// ---- fill

// The answer of the dialog run headless on `source` in a folder of its own: shown, the choice set, OK.
std::string DialogFillAnswer(const std::string& source, const TFillChoice& choice, bool areas = false) {
  const std::string dir = MakeTempDir();
  WriteBytes(dir + "/JWC_TEMP.TXT", ReadBytes(source));
  {
    widgets::HeadlessBackend backend;
    TForm1 form(backend, PathText(dir + "/vokta.exe"));
    form.Show();
    form.ComboBox1.SetItemIndex(choice.col);
    form.CheckBox1.SetChecked(choice.sc1 == 1);
    form.SpeedButton1.SetFontColor(choice.sc2);
    form.CheckBox2.SetChecked(choice.curve);
    form.CheckBox3.SetChecked(areas);
    form.Button1.Click();
  }
  const std::string answer = ReadBytes(dir + "/JWC_TEMP.TXT");
  RemoveTree(dir);
  return answer;
}

TEST_F(CliFiles, FillAnswersTheWorkedExchange) {
  const std::string file = Copy("worked-exchange.txt");
  const CliRun run = RunTool({"fill", "--colour", "2", file});
  EXPECT_EQ(run.status, kStatusDone) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(file), "lg0\r\nly0\r\nlc2\r\nsl 0 0 10 0 0 10\r\n");
}

TEST_F(CliFiles, FillAnswerIsTheDialogsByteForByte) {
  struct Case {
    std::vector<std::string> options;
    TFillChoice choice;
  };
  const std::vector<Case> cases = {
      {{}, TFillChoice{0, 0, 0, false}},
      {{"--colour", "265", "--curve"}, TFillChoice{265, 0, 0, true}},
      {{"--rgb", "255,128,1"}, TFillChoice{0, 1, 255 + 128 * 256 + 65536, false}},
      {{"--rgb=0,0,255", "--curve"}, TFillChoice{0, 1, 255 * 65536, true}},
  };
  for (const char* sample : {"tin-100-points-cp932.txt", "tin-100-points-utf8.txt", "two-scales.txt",
                             "curves-and-dimensions.txt", "same-point-tolerance.txt"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(sample) + " " + ::testing::PrintToString(c.options));
      const std::string file = Copy(sample);
      std::vector<std::string> args{"fill"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), {"--output", Path("cli.txt"), file});
      const CliRun run = RunTool(args);
      EXPECT_EQ(run.status, kStatusDone) << run.err;
      EXPECT_EQ(ReadBytes(Path("cli.txt")), DialogFillAnswer(file, c.choice));
      EXPECT_EQ(ReadBytes(file), ReadBytes(Sample(sample)));  // --output leaves FILE alone
    }
  }
}

TEST_F(CliFiles, FillWithoutTriangleAnswersTheCommentAndExitsOne) {
  struct Case {
    std::string content;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"lg0\r\nly0\r\n0 0 10 0\r\n10 0 10 10\r\n", "no triangle"},
      {"lg0\r\nly0\r\nci 0 0 5\r\n", "no line entities"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string file = Path("JWC_TEMP.TXT");
    WriteBytes(Path("host.txt"), c.content);
    WriteBytes(file, c.content);
    const CliRun run = RunTool({"fill", file});
    EXPECT_EQ(run.status, kStatusNothingToAnswer);
    ExpectOneMessage(run, c.message);
    const std::string answer = ReadBytes(file);
    EXPECT_EQ(answer.rfind("h#", 0), 0u) << answer;
    EXPECT_EQ(answer, DialogFillAnswer(Path("host.txt"), TFillChoice{}));
  }
}

// Ctrl+C (or a request to end) stops a run and leaves its file as it was, also when it comes while the answer
// is being saved; the status is 130. Esc alone (Windows) answers as the dialog does: the interruption comment
// of fill, an answer of attributes whose entities were discarded; both exit 1.
TEST_F(CliFiles, InterruptedRunsLeaveTheFileOrAnswerLikeTheDialog) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"fill"}, {"fill", "--preview"}, {"attributes"}}) {
    const std::string file = Copy("every-kind-utf16le.txt");
    const std::string before = ReadBytes(file);
    vokta::platform::SetEscapeProbeForTesting([] {
      vokta::platform::SetInterruptForTesting(true);
      return true;
    });
    std::vector<std::string> args = command;
    if (command.size() > 1) args.push_back(Path("picture.svg"));
    args.push_back(file);
    const CliRun run = RunTool(args);
    vokta::platform::SetEscapeProbeForTesting(nullptr);
    vokta::platform::SetInterruptForTesting(false);
    EXPECT_EQ(run.status, kStatusInterrupted) << command[0];
    ExpectOneMessage(run, "interrupted; " + file + " was left as it was");
    EXPECT_EQ(ReadBytes(file), before) << command[0];
    EXPECT_FALSE(std::filesystem::exists(Path("picture.svg")));
  }
  // An interrupt that comes while the answer is written: the save stops before its rename.
  const std::string file = Copy("worked-exchange.txt");
  const std::string before = ReadBytes(file);
  TJGdata jg;
  jg.SendMem(u"lc2");
  vokta::platform::SetInterruptForTesting(true);
  EXPECT_EQ(jg.WriteTempFile(PathText(file)).status, vokta::TExchangeStatus::Interrupted);
  vokta::platform::SetInterruptForTesting(false);
  EXPECT_EQ(ReadBytes(file), before);

  vokta::platform::SetEscapeProbeForTesting([] { return true; });
  CliRun run = RunTool({"fill", file});
  EXPECT_EQ(run.status, kStatusNothingToAnswer);
  ExpectOneMessage(run, "interrupted");
  EXPECT_EQ(ReadBytes(file), DialogFillAnswer(Sample("worked-exchange.txt"), TFillChoice{}));
  EXPECT_EQ(ReadBytes(file).rfind("h#[ESC]", 0), 0u);
  const std::string areas = Copy("floor-plan.txt");
  run = RunTool({"fill", "--areas", areas});
  EXPECT_EQ(run.status, kStatusNothingToAnswer);
  ExpectOneMessage(run, "interrupted");
  EXPECT_EQ(ReadBytes(areas).rfind("h#[ESC]", 0), 0u);

  const std::string drawing = Copy("every-kind-utf16le.txt");
  run = RunTool({"attributes", drawing});
  EXPECT_EQ(run.status, kStatusNothingToAnswer);
  ExpectOneMessage(run, "interrupted");
  EXPECT_EQ(ReadBytes(drawing), "lg3\r\nly1\r\n");  // only the host's current layer group and layer

  // Esc seen by the library's poll and released at once: the answer without entities is still reported.
  static int polls;
  vokta::platform::SetEscapeProbeForTesting([] { return polls++ == 0; });
  for (const char* option : {"--colour=3", "--group-curves"}) {
    polls = 0;
    const std::string again = Copy("every-kind-utf16le.txt");
    run = RunTool({"attributes", option, again});
    EXPECT_EQ(run.status, kStatusNothingToAnswer) << option;
    EXPECT_EQ(ReadBytes(again), "lg3\r\nly1\r\n");
  }
}

TEST_F(CliFiles, AttributesOfNothingSelectedExitOne) {
  for (const std::string content : {"", "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg2\r\nly5\r\n"}) {
    const std::string file = Path("JWC_TEMP.TXT");
    WriteBytes(file, content);
    const CliRun run = RunTool({"attributes", "--color", "3", file});
    EXPECT_EQ(run.status, kStatusNothingToAnswer);
    ExpectOneMessage(run, "nothing selected");
    EXPECT_EQ(ReadBytes(file), content.empty() ? "lg0\r\nly0\r\n" : "lg2\r\nly5\r\n");
  }
}

// ---- attributes

TEST_F(CliFiles, AttributesPassTheOptionsInTheLibrarysOrder) {
  struct Case {
    std::vector<std::string> options;
    bool curves;
    int32_t a[8];
  };
  const std::vector<Case> cases = {
      {{}, false, {-1, -1, -1, -1, -1, -1, -1, 0}},
      {{"--group-curves"}, true, {-1, -1, -1, -1, -1, -1, -1, 0}},
      {{"--layer-group", "2", "--layer", "16", "--colour", "10", "--line-type", "3", "--width", "5",
        "--text-colour", "6", "--cc", "7", "--solid-colour", "255"},
       false,
       {2, 16, 10, 3, 5, 6, 7, 255}},
      {{"--solid-colour=-3", "--cc", "0", "--text-colour", "-2", "--group-curves", "--colour", "4"},
       true,
       {-1, -1, 4, -1, -1, -2, 0, -3}},
  };
  for (const char* sample : {"every-kind-utf16le.txt", "curves-and-dimensions.txt"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(sample) + " " + ::testing::PrintToString(c.options));
      const std::string file = Copy(sample);
      std::vector<std::string> args{"attributes"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(file);
      const CliRun run = RunTool(args);
      EXPECT_EQ(run.status, kStatusDone) << run.err;

      TJGdata jg;
      jg.OpenTempFile(SamplePath(sample));
      jg.S_Init();
      (jg.*(c.curves ? &TJGdata::S_EntAllp : &TJGdata::S_EntAll))(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4],
                                                                  c.a[5], c.a[6], c.a[7]);
      ASSERT_TRUE(jg.WriteTempFile(PathText(Path("library.txt"))));
      EXPECT_EQ(ReadBytes(file), ReadBytes(Path("library.txt")));
    }
  }
}

// ---- dump

TEST(CliJson, NumbersReadBackExactlyAndStayValidJson) {
  struct Case {
    double value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {100.0, "100"},
      {1e22, "1e+22"},
      {1e-7, "1e-07"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::nan(""), "\"NaN\""},
      {std::numeric_limits<double>::infinity(), "\"Infinity\""},
      {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
  };
  for (const Case& c : cases) {
    std::string text;
    AppendJsonNumber(text, c.value);
    EXPECT_EQ(text, c.text);
  }
}

TEST(CliJson, StringsAreEscapedAndKeepEveryCodeUnit) {
  struct Case {
    std::u16string text;
    std::string json;
  };
  const std::vector<Case> cases = {
      {u"", "\"\""},
      {u"a\"b\\c/", "\"a\\\"b\\\\c/\""},
      {u"\n\r\t\b\f\x01\x1f", "\"\\n\\r\\t\\b\\f\\u0001\\u001F\""},
      {u"三角形", "\"三角形\""},
      {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},            // a surrogate pair becomes one UTF-8 character
      {std::u16string{u'\xD83D', u'x'}, "\"\\uD83Dx\""},  // a lone high surrogate
      {std::u16string{u'x', u'\xDE00'}, "\"x\\uDE00\""},  // a lone low surrogate
      {std::u16string{u'\xDE00', u'\xD83D'}, "\"\\uDE00\\uD83D\""},  // reversed pair
  };
  for (const Case& c : cases) {
    std::string json;
    AppendJsonString(json, c.text);
    EXPECT_EQ(json, c.json) << N(c.text);
  }
}

// A model with a non-finite coordinate, a drawing-order entry that points at nothing and one of an unknown
// kind: the dump and the picture name what is there and pass over the rest.
TJGdata BrokenModel() {
  TJGdata jg;
  jg.SetEntNo(vokta::kKindLine, 0);
  jg.EntLineN = 1;
  jg.EntLine.resize(1);
  jg.EntLine[0].x1 = std::numeric_limits<double>::infinity();
  jg.EntLine[0].y2 = std::nan("");
  jg.SetEntNo(vokta::kKindCircle, 5);  // no circle exists
  jg.SetEntNo(99, 0);
  jg.SetEntNo(vokta::kKindPoint, 0);
  jg.EntPntN = 1;
  jg.EntPnt.resize(1);
  jg.EntPnt[0].px = 3.0;
  return jg;
}

TEST(CliJson, DumpOfABrokenModel) {
  std::ostringstream out;
  WriteModelJson(BrokenModel(), out);
  const std::string json = out.str();
  EXPECT_NE(json.find("\"x1\":\"Infinity\""), std::string::npos);
  EXPECT_NE(json.find("\"y2\":\"NaN\""), std::string::npos);
  EXPECT_NE(json.find("{\"yn\":2,\"index\":5}"), std::string::npos);
  EXPECT_NE(json.find("{\"yn\":99,\"index\":0}"), std::string::npos);
  EXPECT_NE(json.find("\"px\":3,\"py\":0}"), std::string::npos);
}

TEST(CliJson, DumpOfTheWorkedExchange) {
  const CliRun run = RunTool({"dump", Sample("worked-exchange.txt")});
  ASSERT_EQ(run.status, kStatusDone) << run.err;
  EXPECT_EQ(run.out.rfind("{\n  \"MojiCode\":false,\n  \"Jikukaku\":", 0), 0u) << run.out.substr(0, 80);
  EXPECT_NE(
      run.out.find("\n    {\"yn\":1,\"index\":1,\"att\":{\"IPNo\":0,\"LGrp\":0,\"Lay\":0,\"Col\":1,\"Ltp\":1,"
                   "\"Wid\":0,\"Attr\":0},\"CrvNo\":0,\"x1\":10,\"y1\":0,\"x2\":0,\"y2\":10},\n"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 8), "}\n  ]\n}\n");
}

// ---- preview

struct Shape {
  std::string kind;
  std::vector<PreviewPoint> points;
  int32_t rgb;
};

class ShapeLog : public PreviewSink {
 public:
  void Stroke(const PreviewRing& points, int32_t rgb, double) override {
    shapes.push_back({"stroke", points, rgb});
  }
  void Fill(const std::vector<PreviewRing>& rings, int32_t rgb) override {
    for (const PreviewRing& ring : rings) shapes.push_back({"fill", ring, rgb});
  }
  void Dot(PreviewPoint at, int32_t rgb) override { shapes.push_back({"dot", {at}, rgb}); }
  void Text(PreviewPoint at, double, double, double, std::u16string_view, int32_t rgb) override {
    shapes.push_back({"text", {at}, rgb});
  }
  std::vector<Shape> shapes;
};

// The model that the given transfer-file lines (separated by LF) describe.
TJGdata ModelOf(const std::string& fileText) {
  TJGdata jg;
  const std::u16string text = U(fileText);
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(u'\n', start), text.size());
    jg.ParseTempLine(std::u16string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return jg;
}

// The shapes of its entities.
std::vector<Shape> ShapesOf(const std::string& fileText) {
  ShapeLog log;
  DrawModel(ModelOf(fileText), 1.0, log);
  return log.shapes;
}

TEST(CliPreview, ScalesColoursAndCurves) {
  const int32_t red = 255, cyan = 0 + 192 * 256 + 192 * 65536;
  // Layer group 1 at scale 100: the line is drawn at a hundredth, unless the file is in drawing-size units.
  auto shapes = ShapesOf("hs 1 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nlg1\nly0\nlc1\n0 0 200 100");
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].kind, "stroke");
  EXPECT_DOUBLE_EQ(shapes[0].points[1].x, 2.0);
  EXPECT_DOUBLE_EQ(shapes[0].points[1].y, 1.0);
  EXPECT_EQ(shapes[0].rgb, cyan);
  shapes = ShapesOf("hs 1 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nbz\nlg1\n0 0 200 100");
  EXPECT_DOUBLE_EQ(shapes.at(0).points[1].x, 200.0);

  // A solid of colour 10 takes its own RGB colour; any other solid the display colour of its number.
  shapes = ShapesOf("lc10 255\nsl 0 0 1 0 0 1\nlc102\nsl 0 0 1 0 0 1");
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].kind, "fill");
  EXPECT_EQ(shapes[0].rgb, red);
  EXPECT_EQ(shapes[1].rgb, red);
  EXPECT_EQ(shapes[0].points.size(), 3u);

  // An arc from 0 to 90 degrees runs counter-clockwise through the first quadrant only; one from 270 to 0
  // through the fourth.
  for (const auto& [line, sign] :
       {std::pair{"ci 0 0 10 0 90 1 0", 1.0}, std::pair{"ci 0 0 10 270 0 1 0", -1.0}}) {
    shapes = ShapesOf(line);
    ASSERT_EQ(shapes.size(), 1u);
    for (const PreviewPoint& p : shapes[0].points) {
      EXPECT_GE(p.x, -1e-9);
      EXPECT_GE(p.y * sign, -1e-9);
      EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 1e-9);
    }
  }
  // A ring solid over a full turn is two rings filled even-odd.
  EXPECT_EQ(ShapesOf("so 0 0 10 1 0 0 360 4").size(), 2u);
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// An answer carries no scales: drawn over its file, it takes the file's, and lands on the lines it fills.
TEST(CliPreview, AnAnswerIsDrawnAtTheScalesOfItsFile) {
  const TJGdata input =
      ModelOf("hs 1 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nlg1\nly0\n0 0 200 0\n200 0 0 100\n0 100 0 0");
  const TJGdata answer = ModelOf("lg1\nly0\nlc3\nsl 0 0 200 0 0 100");
  ShapeLog log;
  DrawModel(answer, 1.0, log, &input);
  ASSERT_EQ(log.shapes.size(), 1u);
  const std::vector<PreviewPoint>& corners = log.shapes[0].points;
  ASSERT_EQ(corners.size(), 3u);
  EXPECT_DOUBLE_EQ(corners[1].x, 2.0);
  EXPECT_DOUBLE_EQ(corners[2].y, 1.0);
}

// fill --preview draws what preview --over draws for the answer and its file: half-transparent solids, the
// file's entities on top in black, and a legend that counts them.
TEST_F(CliFiles, FillPreviewIsTheAnswerDrawnOverItsFile) {
  const std::string file = Copy("two-scales.txt");
  CliRun run =
      RunTool({"fill", "--colour", "3", "--preview", Path("fill.svg"), "-o", Path("answer.txt"), file});
  ASSERT_EQ(run.status, kStatusDone) << run.err;
  run = RunTool({"preview", "--over", file, "-o", Path("preview.svg"), Path("answer.txt")});
  ASSERT_EQ(run.status, kStatusDone) << run.err;
  const std::string svg = ReadBytes(Path("fill.svg"));
  EXPECT_EQ(svg, ReadBytes(Path("preview.svg")));

  TJGdata input;
  ASSERT_TRUE(input.OpenTempFile(PathText(file)));
  TJGdata answer;
  ASSERT_TRUE(answer.OpenTempFile(PathText(Path("answer.txt"))));
  ASSERT_GT(answer.EntSld3N, 0);
  EXPECT_EQ(Occurrences(svg, "fill-opacity=\"0.45\" stroke"),
            static_cast<size_t>(answer.EntSld3N) + 1);  // + legend
  EXPECT_EQ(Occurrences(svg, "stroke=\"#000000\""), static_cast<size_t>(input.EntN) + 1);
  const size_t legend = svg.find("<g transform");
  EXPECT_LT(svg.rfind("fill-opacity", legend), svg.find("stroke=\"#000000\""));  // the file's lines on top
  std::ostringstream lines, solids;
  lines << '>' << input.EntLineN << " lines (answered file)</text>";
  solids << '>' << answer.EntSld3N << " solids, colour #";
  EXPECT_NE(svg.find(lines.str()), std::string::npos) << svg;
  EXPECT_NE(svg.find(solids.str()), std::string::npos) << svg;
}

// A room with a round column, a wall that stops short and a curve's z1 line: the area fill answers as the
// dialog with its box ticked does, says what it found, and circles the open ends in the picture.
TEST_F(CliFiles, FillAreasAnswersAsTheDialogDoes) {
  const std::string room =
      "lg0\r\nly0\r\n0 0 10 0\r\n10 0 10 8\r\n10 8 0 8\r\n0 8 0 0\r\n"
      "ci 3 4 1\r\n6 0 6 5\r\n";
  struct Case {
    std::string content;
    std::vector<std::string> options;
    TFillChoice choice;
    int status;
    std::string summary;
  };
  const std::vector<Case> cases = {
      {room,
       {"--colour", "4", "--curve"},
       TFillChoice{4, 0, 0, true},
       kStatusDone,
       "閉じた領域 2 個、開いた端点 1 個\n"},
      {room + "z1\r\n0 0 10 8\r\n",
       {"--rgb", "1,2,3"},
       TFillChoice{0, 1, 1 + 2 * 256 + 3 * 65536, false},
       kStatusDone,
       "閉じた領域 2 個、開いた端点 1 個\n"},
      {"lg0\r\nly0\r\n0 0 10 0\r\n10 0 10 10\r\n",
       {},
       TFillChoice{},
       kStatusNothingToAnswer,
       "閉じた領域 0 個、開いた端点 2 個\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    WriteBytes(Path("host.txt"), c.content);
    std::vector<std::string> args{"fill", "--areas", "-o", Path("answer.txt"), "--preview", Path("p.svg")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(Path("host.txt"));
    const CliRun run = RunTool(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.summary);
    EXPECT_EQ(ReadBytes(Path("answer.txt")), DialogFillAnswer(Path("host.txt"), c.choice, true));
    const std::string svg = ReadBytes(Path("p.svg"));
    EXPECT_EQ(Occurrences(svg, "fill=\"none\" stroke=\"#ff0000\""), c.status == kStatusDone ? 1u : 2u);
  }
}

// Over black solids the file's lines are drawn in red, over black and red ones in blue.
TEST(CliPreview, TheFilesLinesContrastWithTheSolids) {
  const TJGdata input = ModelOf("0 0 1 0\n1 0 0 1\n0 1 0 0");
  for (const auto& [answer, lines] :
       {std::pair{"lc10 0\nsl 0 0 1 0 0 1", "#d00000"},
        std::pair{"lc10 0\nsl 0 0 1 0 0 1\nlc10 255\nsl 0 0 1 0 0 1", "#0050ff"}}) {
    const std::string svg = RenderSvg(ModelOf(answer), &input);
    // Three lines and the legend's sample.
    EXPECT_EQ(Occurrences(svg, std::string("stroke=\"") + lines + '"'), 4u) << answer;
  }
}

TEST(CliPreview, PictureIsYUpAndEscapesTexts) {
  TJGdata jg = BrokenModel();  // the non-finite line and the empty entries are left out
  jg.SetEntNo(vokta::kKindText, 0);
  jg.EntTextN = 1;
  jg.EntText.resize(1);
  TJwwEntText& text = jg.EntText[0];
  text.x1 = 3.0;
  text.y1 = 10.0;
  text.x2 = 1.0;
  text.mh = 2.5;
  text.st = u"a<b>&\"c\" \x01" + std::u16string(1, u'\xD800');
  const std::string svg = RenderSvg(jg);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_NE(svg.find(">a&lt;b&gt;&amp;&quot;c&quot; \xEF\xBF\xBD\xEF\xBF\xBD</text>"), std::string::npos)
      << svg;
  // The point at y 0 lies below the text's reference point at y 10.
  const auto number = [&](const std::string& key, size_t from) {
    const size_t at = svg.find(key + "=\"", from) + key.size() + 2;
    return std::stod(svg.substr(at, svg.find('"', at) - at));
  };
  const double dotY = number("cy", svg.find("<circle"));
  const double textY = number("y", svg.find("<text"));
  EXPECT_GT(dotY, textY);
}

#ifdef _WIN32
// ---- the Windows console

// dump of a missing file whose name is Japanese, with standard error on `handle`; the message as written.
int DumpMissingJapaneseFile(HANDLE handle) {
  const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, handle);
  int status = 0;
  {
    StandardStreamBuffer buffer(vokta::platform::StandardStream::Error, false);
    std::ostream err(&buffer);
    std::ostringstream out;
    status = RunCli({"dump", "三角形の図面.txt"}, out, err);
  }
  SetStdHandle(STD_ERROR_HANDLE, saved);
  return status;
}

const std::u16string kJapaneseMessage =
    u"vokta-cli dump: cannot read 三角形の図面.txt: no such file or folder\n";

// Redirected, the message is in the ANSI code page (932 here: the test runs in a Japanese locale).
TEST(CliConsole, RedirectedMessagesAreInTheAnsiCodePage) {
  const std::string dir = MakeTempDir();
  const std::u16string path = PathText(dir + "/err.txt");
  const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(DumpMissingJapaneseFile(file), kStatusFailed);
  CloseHandle(file);
  const std::string bytes = ReadBytes(dir + "/err.txt");
  RemoveTree(dir);
  EXPECT_EQ(bytes, vokta::platform::Utf16ToAnsi(kJapaneseMessage));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_NE(bytes.find("\x8E\x4F\x8A\x70\x8C\x60"), std::string::npos);  // 三角形 in code page 932
}

// On a console the characters arrive as they are, whatever its code page.
TEST(CliConsole, ConsoleShowsTheCharactersThemselves) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SetConsoleOutputCP(437);  // no Japanese in it
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) {
    FreeConsole();
    // Wine's console works only with an X display: the cli_console test runs this under Xvfb and asks for it.
    if (std::getenv("VOKTA_REQUIRE_CONSOLE") != nullptr) FAIL() << "no console";
    GTEST_SKIP() << "no console without a display";
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  EXPECT_EQ(DumpMissingJapaneseFile(console), kStatusFailed);
  std::u16string screen(kJapaneseMessage.size() * 2, u' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(console, reinterpret_cast<wchar_t*>(screen.data()),
                              static_cast<DWORD>(screen.size()), info.dwCursorPosition, &read);
  CloseHandle(console);
  FreeConsole();
  EXPECT_NE(screen.find(u"cannot read 三角形の図面.txt"), std::u16string::npos) << N(screen);
}
#endif

}  // namespace
