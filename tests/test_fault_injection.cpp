// Failures while the answer or the settings file is written, made to happen through the platform layer's
// fault seam and, where the system allows, for real: whatever fails, the host never finds a half-written
// file. A failed answer removes the host's selection (the host must not read it back as commands), a failed
// settings file is removed too (the next run starts from the defaults); where the system refuses even that,
// the old file stays whole. Files that cannot be read leave an empty model or the defaults, without a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "app/Unit1.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "widgets/Widgets.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

using vokta::platform::SaveStep;

constexpr std::string_view kHostSelection = "lg0\r\nly0\r\n0 0 10 0\r\n10 0 0 10\r\n0 10 0 0\r\n";
constexpr std::string_view kOldSettings =
    "\xEF\xBB\xBF"
    "300\r\n400\r\n5\r\n0\r\n0\r\n1\r\n";

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override {
    vokta::platform::SetSaveFaultForTesting(SaveStep::Create, 0);
    RemoveTree(dir_);
  }

  std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }
  std::string Answer() const { return Path("JWC_TEMP.TXT"); }
  std::string Settings() const { return Path("vokta.dat"); }

  // The names in the folder, sorted: a temporary file left behind shows up here.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A model whose answer takes a few megabytes, so that the write goes in several pieces and a failure can
  // come after part of it is on disk.
  static void QueueLargeAnswer(TJGdata& jg) {
    for (int32_t i = 0; i < 60000; ++i) jg.SendMem(u"sl 1234.56789 2345.67891 3456.78912 4567.89123 0 0");
  }

  // One run of the dialog that is shown and closed: it reads and then writes its settings file.
  void RunDialog(int32_t* left = nullptr) {
    widgets::HeadlessBackend backend;
    TForm1 form(backend, PathText(Path("vokta.exe")));
    form.FormShow();
    if (left != nullptr) *left = form.Left();
    form.FormClose();
  }

  std::string dir_;
};

struct Fault {
  SaveStep step;
  int nth;
  const char* what;
};

TEST_F(FaultInjection, FailedAnswerLeavesNoFile) {
  // Part of the answer, or all of it, is already in the temporary file when the system refuses or memory
  // runs out.
  const Fault faults[] = {{SaveStep::Write, 2, "second write"},
                          {SaveStep::Write, 3, "third write"},
                          {SaveStep::Encode, 2, "memory running out while the second piece is encoded"},
                          {SaveStep::Rename, 1, "rename of the whole answer"}};
  for (const Fault& f : faults) {
    TJGdata jg;
    QueueLargeAnswer(jg);
    WriteBytes(Answer(), kHostSelection);
    vokta::platform::SetSaveFaultForTesting(f.step, f.nth);
    jg.SaveTempFile(PathText(Answer()));
    vokta::platform::SetSaveFaultForTesting(f.step, 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{}) << f.what;
  }
  // The same save without a fault: the whole answer, so the faults above struck in the middle of it.
  TJGdata jg;
  QueueLargeAnswer(jg);
  ASSERT_TRUE(jg.WriteTempFile(PathText(Answer())));
  EXPECT_GT(ReadBytes(Answer()).size(), size_t{2} << 20);
  EXPECT_EQ(jg.t_MemN, 60000);
}

TEST_F(FaultInjection, FailedSettingsLeaveNoFileAndTheNextRunStartsFromDefaults) {
  const Fault faults[] = {{SaveStep::Create, 1, "create"},
                          {SaveStep::Write, 1, "write"},
                          {SaveStep::Flush, 1, "flush"},
                          {SaveStep::Rename, 1, "rename"}};
  for (const Fault& f : faults) {
    WriteBytes(Settings(), kOldSettings);
    vokta::platform::SetSaveFaultForTesting(f.step, f.nth);
    int32_t left = 0;
    RunDialog(&left);
    vokta::platform::SetSaveFaultForTesting(f.step, 0);
    EXPECT_EQ(left, 300) << f.what;  // the old file was read
    EXPECT_EQ(Entries(), std::vector<std::string>{}) << f.what;
    RunDialog(&left);
    EXPECT_EQ(left, 50) << f.what;
    EXPECT_EQ(ReadBytes(Settings()),
              "\xEF\xBB\xBF"
              "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n")
        << f.what;
    std::filesystem::remove(Settings());
  }
}

TEST_F(FaultInjection, UnwritablePlacesChangeNothing) {
  // A missing folder, and a file standing where the folder should be: nothing can be created there.
  WriteBytes(Path("file"), "keep");
  for (const std::string& folder : {Path("missing"), Path("file")}) {
    TJGdata jg;
    jg.SendMem(u"lc2");
    EXPECT_FALSE(jg.WriteTempFile(PathText(folder + "/JWC_TEMP.TXT"))) << folder;
    widgets::HeadlessBackend backend;
    TForm1 form(backend, PathText(folder + "/vokta.exe"));
    form.FormShow();
    form.FormClose();
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"file"});
  EXPECT_EQ(ReadBytes(Path("file")), "keep");

  // A folder standing where the settings file should be stays as it is, with what it holds.
  std::filesystem::create_directory(Settings());
  WriteBytes(Settings() + "/inside", "x");
  RunDialog();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"file", "vokta.dat"}));
  EXPECT_EQ(ReadBytes(Settings() + "/inside"), "x");
}

// Names as long as a folder allows are answered like any other. The save's temporary name once grew from the
// answer's and failed for them, and the failed answer then removed the host's selection.
TEST_F(FaultInjection, TheLongestNamesAreAnsweredNotRemoved) {
  for (const size_t length : {250, 255}) {
    const std::u16string answer = PathText(Path(std::string(length - 4, 'j') + ".TXT"));
    ASSERT_TRUE(vokta::platform::SaveBytesAtomically(answer, kHostSelection)) << length;
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(answer)) << length;
    jg.SendMem(u"lc2");
    EXPECT_TRUE(jg.WriteTempFile(answer)) << length;
    EXPECT_EQ(vokta::platform::ReadFileBytes(answer).value_or("(removed)"), "lc2\r\n") << length;
    EXPECT_TRUE(vokta::platform::DeleteFileAt(answer));
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// A read-only file is Vokta's to neither replace nor remove, on every system: the answer fails, the host's
// selection stays as it was, and the reason is known.
TEST_F(FaultInjection, ReadOnlyAnswerFileStaysWhole) {
  WriteBytes(Answer(), kHostSelection);
  std::filesystem::permissions(Answer(), std::filesystem::perms::owner_read);
  TJGdata jg;
  ASSERT_TRUE(jg.OpenTempFile(PathText(Answer())));
  jg.SendMem(u"lc2");
  EXPECT_EQ(jg.WriteTempFile(PathText(Answer())).status, vokta::TExchangeStatus::ReadOnly);
  EXPECT_EQ(ReadBytes(Answer()), kHostSelection);
  std::filesystem::permissions(Answer(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

#ifdef _WIN32

// Another program holds the file open without sharing it: it can be neither read, replaced nor removed, so
// the old file stays whole.
TEST_F(FaultInjection, FileHeldOpenByAnotherProgramStaysWhole) {
  const auto hold = [](const std::string& path) {
    return CreateFileW(reinterpret_cast<const wchar_t*>(PathText(path).c_str()), GENERIC_READ, 0, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  WriteBytes(Answer(), kHostSelection);
  WriteBytes(Settings(), kOldSettings);

  HANDLE held = hold(Answer());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  TJGdata jg;
  EXPECT_EQ(jg.ReadTransferFile(PathText(Answer())).status, vokta::TExchangeStatus::InUse);
  EXPECT_EQ(jg.EntN, 0);
  QueueLargeAnswer(jg);
  EXPECT_EQ(jg.WriteTempFile(PathText(Answer())).status, vokta::TExchangeStatus::InUse);
  jg.SaveTempFile(PathText(Answer()));
  CloseHandle(held);

  held = hold(Settings());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  int32_t left = 0;
  RunDialog(&left);
  EXPECT_EQ(left, 50);  // unreadable: the defaults
  CloseHandle(held);

  EXPECT_EQ(ReadBytes(Answer()), kHostSelection);
  EXPECT_EQ(ReadBytes(Settings()), kOldSettings);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "vokta.dat"}));
}

#else

// The file-size limit makes the system refuse the write partway, as a full disk does: the first writes
// succeed, a later one is cut short and then fails.
TEST_F(FaultInjection, DiskFullPartwayLeavesNoFile) {
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
  const auto withLimit = [&old](rlim_t bytes, auto&& run) {
    struct rlimit limit = old;
    limit.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    run();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  };
  TJGdata jg;
  QueueLargeAnswer(jg);
  WriteBytes(Answer(), kHostSelection);
  withLimit(1536 * 1024, [&] { EXPECT_FALSE(jg.SaveTempFile(PathText(Answer()))); });
  WriteBytes(Settings(), kOldSettings);
  withLimit(10, [&] { RunDialog(); });
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

#endif

// Things in place of a readable file: nothing is read, nothing hangs, the dialog takes its defaults.
TEST_F(FaultInjection, UnreadableFilesGiveAnEmptyModelAndDefaults) {
  std::vector<std::string> cases = {"folder"};
#ifndef _WIN32
  cases.push_back("named pipe");  // opening it for reading must not wait for a writer
  cases.push_back("dangling link");
#endif
  for (const std::string& kind : cases) {
    for (const std::string& path : {Answer(), Settings()}) {
      if (kind == "folder") std::filesystem::create_directory(path);
#ifndef _WIN32
      if (kind == "named pipe") {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      }
      if (kind == "dangling link") std::filesystem::create_symlink(Path("nowhere"), path);
#endif
    }
    TJGdata jg;
    EXPECT_FALSE(jg.OpenTempFile(PathText(Answer()))) << kind;
    EXPECT_EQ(jg.EntN, 0) << kind;
    EXPECT_FALSE(jg.MojiCode) << kind;
    widgets::HeadlessBackend backend;
    TForm1 form(backend, PathText(Path("vokta.exe")));
    form.FormShow();
    EXPECT_EQ(form.Left(), 50) << kind;
    EXPECT_FALSE(form.CheckBox2.Checked()) << kind;
    for (const std::string& path : {Answer(), Settings()}) std::filesystem::remove_all(path);
  }
}

}  // namespace
