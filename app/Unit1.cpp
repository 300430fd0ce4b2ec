#include "app/Unit1.h"

#include <string_view>
#include <utility>

#include "exchange/Acceptance.h"
#include "fill/FillJob.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

using widgets::TRect;

constexpr widgets::TColor kMoneyGreen = 192 + 256 * 220 + 65536 * 192;
// The status line: what OK will do, and what is going on.
constexpr char16_t kNoTransferFile[] = u"JWC_TEMP.TXT がありません";
constexpr char16_t kUnreadableTransferFile[] = u"JWC_TEMP.TXT を読めません";
constexpr char16_t kOutOfMemory[] = u"メモリが足りません";
constexpr char16_t kNoLine[] = u"線が選択されていません";
constexpr char16_t kSearching[] = u"検索中… ";
constexpr char16_t kWriting[] = u"書き込み中… ";
constexpr char16_t kEscStops[] = u"　Esc キーで中止";
constexpr char16_t kNoTriangle[] = u"三角形が見つかりません";
constexpr char16_t kStopped[] = u"中断しました";
constexpr char16_t kUnwritten[] = u"結果を書き込めませんでした";

// The colour button's keyboard way: Alt+C, told by its tooltip and in the status line while the mouse is on
// it.
constexpr char16_t kColourKey = u'C';
constexpr char16_t kColourHint[] = u"色を選ぶ（Alt+C）";
constexpr char16_t kColourKeyStatus[] = u"任意色ボタン: Alt+C キーでも色を選べます";
// Choosing a colour does not tick 任意色: the status line says what the choice still needs.
constexpr char16_t kTickToUseColour[] = u"任意色にチェックを入れると、\n選んだ色で塗ります";

constexpr char16_t kAnswerNotWritten[] = u"結果を JWC_TEMP.TXT に書き込めませんでした。";
constexpr char16_t kRetryAdvice[] = u"他のプログラムを閉じてから［再試行］を押してください。";

// A run shorter than this is instant: its result needs no pause to be read.
constexpr auto kInstant = std::chrono::milliseconds(300);
constexpr int32_t kResultMilliseconds = 1000;
constexpr int32_t kNothingDoneMilliseconds = 1500;

// The reason of a failed save, in the user's words.
std::u16string SaveFailureText(vokta::TExchangeStatus why) {
  switch (why) {
    case vokta::TExchangeStatus::AccessDenied:
      return u"書き込みが拒否されました（書き込む権限がないか、他のプログラムが開いています）。";
    case vokta::TExchangeStatus::ReadOnly:
      return u"ファイルが読み取り専用です。";
    case vokta::TExchangeStatus::DiskFull:
      return u"ディスクの空きが足りません。";
    case vokta::TExchangeStatus::InUse:
      return u"ファイルが他のプログラムで使用中です。";
    case vokta::TExchangeStatus::NameTooLong:
      return u"ファイルのパスが長すぎます。";
    case vokta::TExchangeStatus::Missing:
    case vokta::TExchangeStatus::NotAFile:
    case vokta::TExchangeStatus::BadName:
      return u"ファイルの場所が見つからないか、ファイルではありません。";
    case vokta::TExchangeStatus::NotATransferFile:
      return u"JWC_TEMP.TXT が転送ファイルではないため、上書きしませんでした。";
    case vokta::TExchangeStatus::OutOfMemory:
      return std::u16string(kOutOfMemory) + u"。";
    case vokta::TExchangeStatus::Ok:
    case vokta::TExchangeStatus::Interrupted:  // the dialog takes no interrupt
    case vokta::TExchangeStatus::Other:
      break;
  }
  return u"システムが書き込みを拒否しました。";
}

// "12345" as "12,345".
std::u16string WithThousands(int32_t n) {
  std::u16string digits = IntToText(n);
  const size_t first = digits[0] == u'-' ? 1 : 0;
  for (size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, 1, u',');
  return digits;
}

TRect Box(int32_t left, int32_t top, int32_t width, int32_t height) {
  return TRect{left, top, left + width, top + height};
}

int32_t Percent(int64_t done, int64_t all) {
  return all > 0 ? static_cast<int32_t>(done * 100 / all) : 100;
}

// Layer groups and layers as the host names them: one hexadecimal digit.
std::u16string HexDigit(int32_t n) {
  return std::u16string(1, u"0123456789ABCDEF"[n & 15]);
}

// The design: the client area is 234 wide; the status line has room for two lines.
constexpr int32_t kPanel1Height = 150;
constexpr int32_t kStatusHeight = 32;
constexpr int32_t kPanel2Height = 41;

}  // namespace

TForm1::TForm1(widgets::Backend& backend, std::u16string exePath)
    : TForm(backend, kToolTitle, 234, kPanel1Height + kPanel2Height, kMoneyGreen, widgets::TFont{}),
      Panel1(*this, Box(0, 0, 234, kPanel1Height), kMoneyGreen),
      Label1(Panel1, Box(8, 12, 36, 16), u"線色"),
      ComboBox1(Panel1, Box(48, 8, 182, 21)),
      CheckBox1(Panel1, Box(48, 38, 74, 17), u"任意色"),
      SpeedButton1(Panel1, Box(128, 32, 102, 26), u"任意色■",
                   widgets::TFont{u"ＭＳ ゴシック", 13, widgets::kBlack, widgets::kShiftJisCharset}),
      LabelTarget(Panel1, Box(8, 62, 222, 16), u""),
      CheckBox2(Panel1, Box(8, 82, 177, 17), u"曲線属性化する"),
      CheckBox3(Panel1, Box(8, 100, 222, 17), u"閉じた領域をすべて塗る (&A)"),
      // along the bottom of Panel1
      LabelM(Panel1, Box(0, kPanel1Height - kStatusHeight, 234, kStatusHeight), u"LabelM", true),
      // along the bottom of the form
      Panel2(*this, Box(0, kPanel1Height, 234, kPanel2Height), kMoneyGreen),
      Button1(Panel2, Box(4, 4, 85, 35), u"ＯＫ (&Y)", widgets::TButtonRole::Default),
      Button2(Panel2, Box(100, 4, 130, 35), u"キャンセル (&N)", widgets::TButtonRole::Cancel),
      ColorDialog1(*this),
      ExePath(std::move(exePath)) {
  SpeedButton1.AccessKey = kColourKey;
  SpeedButton1.Hint = kColourHint;
  OnShow = [this] { FormShow(); };
  OnClose = [this] { FormClose(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  SpeedButton1.OnHover = [this](bool on) {
    if (running_) return;
    if (on) return LabelM.SetCaption(kColourKeyStatus);
    ShowIdleStatus();
  };
  CheckBox1.OnClick = [this] { ShowIdleStatus(); };
}

void TForm1::FormShow() {
  AppPath = FolderOf(ExePath);
  DatFile = WithExtension(ExePath, u".dat");
  OpenDatFile();
  KeepOnScreen();
  Outcome.reset();
  pn = 0;
  pz.clear();

  JG = std::make_unique<TJGdata>();
  const bool opened = JG->OpenTempFile(TempFile());
  JG->S_Init();
  openingStatus_ = OpeningStatus(opened);
  colourChosen_ = false;
  LabelM.SetCaption(openingStatus_);
  LabelTarget.SetCaption(
      opened ? u"レイヤグループ " + HexDigit(JG->CurLGrp) + u" / レイヤ " + HexDigit(JG->CurLay) : u"");

  // Each colour with the swatch the host shows it in.
  ComboBox1.ClearItems();
  for (int32_t n = 0; n < kColorListSize; ++n) {
    ComboBox1.AddItem(ColorListItem(n), JG->GetColorDisp(acceptance::ColByIndex(*JG, n)));
  }
  CheckBox1.SetChecked(false);
  ComboBox1.SetItemIndex(col);
  if (sc1 == 1) CheckBox1.SetChecked(true);
  SpeedButton1.SetFontColor(sc2);
}

std::u16string TForm1::OpeningStatus(bool opened) const {
  if (JG->RanOutOfMemory()) return kOutOfMemory;
  if (!opened) return FileIsThere(TempFile()) ? kUnreadableTransferFile : kNoTransferFile;
  if (JG->EntLineN == 0) return kNoLine;
  return u"線 " + WithThousands(JG->EntLineN) + u" 本";
}

void TForm1::KeepOnScreen() {
  // Enough of the title bar to take hold of it with the mouse.
  constexpr widgets::TSize kGrip{48, 8};
  const TRect caption = CaptionRect();
  for (const TRect& area : GetBackend().WorkAreas()) {
    const widgets::TSize shown = widgets::Overlap(caption, area);
    if (shown.Width >= kGrip.Width && shown.Height >= kGrip.Height) return;
  }
  SetPosition(DefaultLeft, DefaultTop);
}

void TForm1::Button1Click() {
  col = ComboBox1.ItemIndex();
  sc1 = CheckBox1.Checked() ? 1 : 0;
  sc2 = SpeedButton1.Font().Color;
  const TFillChoice choice{col, sc1, sc2, CheckBox2.Checked()};
  AreasChosen = CheckBox3.Checked();
  const auto started = std::chrono::steady_clock::now();
  running_ = true;
  escape_ = false;
  RunBusy([this, &choice] { RunFill(choice); }, [this] { ShowProgress(); }, escape_);
  RetryWhileUnwritten();
  ShowResult(std::chrono::steady_clock::now() - started);
  Close();
}

void TForm1::Button2Click() {
  Outcome.reset();
  Close();
}

void TForm1::SpeedButton1Click() {
  if (const auto chosen = ColorDialog1.Execute(SpeedButton1.Font().Color)) {
    SpeedButton1.SetFontColor(*chosen);
    colourChosen_ = true;
    ShowIdleStatus();
  }
}

void TForm1::ShowIdleStatus() {
  LabelM.SetCaption(colourChosen_ && !CheckBox1.Checked() ? kTickToUseColour : openingStatus_);
}

void TForm1::FormClose() {
  // OK has written the answer already, while the window was still there to tell how it went.
  JG.reset();
  SaveDatFile();
  pz.clear();
  Areas = {};
}

void TForm1::RunFill(const TFillChoice& choice) {
  phase_ = TRunPhase::Searching;
  percent_ = 0;
  if (AreasChosen) {
    // Esc reaches the area fill through the keyboard's state, as it reached the search before it ran on a
    // thread; the status line shows the area fill without a percentage.
    Outcome = SearchAreasForFill(*JG, Areas);
  } else {
    Outcome = SearchForFill(*JG, pn, pz, [this](int32_t searched, int32_t lines) {
      percent_ = Percent(searched, lines);
      return !escape_;
    });
  }
  // An OK that found nothing has queued a comment for the host. It is sent as well, but only in answer to a
  // transfer file: without one the host did not start us, and no file is made.
  if (!OKflag() && !FileIsThere(TempFile())) return;
  phase_ = TRunPhase::Writing;
  percent_ = 0;
  // Formatting the solids is the first half of the writing, saving them the second.
  constexpr int32_t kQueuedShare = 50;
  const auto queued = [this](int32_t done, int32_t count) {
    percent_ = Percent(int64_t{done} * kQueuedShare, int64_t{count} * 100);
  };
  if (OKflag() && AreasChosen) {
    QueueAreaFillAnswer(*JG, choice, Areas, queued);
  } else if (OKflag()) {
    QueueFillAnswer(*JG, choice, pn, pz, queued);
  }
  WriteAnswer(OKflag() ? kQueuedShare : 0);
}

void TForm1::WriteAnswer(int32_t fromPercent) {
  phase_ = TRunPhase::Writing;
  percent_ = fromPercent;
  const auto watch = [this, fromPercent](size_t written, size_t count) {
    if (escape_ || EscapePressed()) return false;
    percent_ = fromPercent + Percent(static_cast<int64_t>(written) * (100 - fromPercent),
                                     static_cast<int64_t>(count) * 100);
    if (written >= count) phase_ = TRunPhase::Renaming;  // Esc no longer stops it
    return true;
  };
  written_ = WriteFillAnswer(*JG, TempFile(), watch, &writeFailure_);
}

void TForm1::RetryWhileUnwritten() {
  while (written_ == TAnswerWrite::Failed) {
    LabelM.SetCaption(kUnwritten);
    if (!AskRetry(UnwrittenText())) {
      // The host must not read its own selection back as commands; a file that is not the host's stays.
      if (writeFailure_.status != vokta::TExchangeStatus::NotATransferFile && FileIsThere(TempFile()))
        RemoveFile(TempFile());
      return;
    }
    escape_ = false;
    RunBusy([this] { WriteAnswer(0); }, [this] { ShowProgress(); }, escape_);
  }
}

std::u16string TForm1::UnwrittenText() const {
  return std::u16string(kAnswerNotWritten) + u"\n" + SaveFailureText(writeFailure_.status) + u"\n" +
         kRetryAdvice;
}

void TForm1::ShowProgress() {
  const TRunPhase phase = phase_;
  const std::u16string percent = IntToText(percent_) + u" %";
  if (phase == TRunPhase::Searching) return LabelM.SetCaption(kSearching + percent + kEscStops);
  LabelM.SetCaption(kWriting + percent + (phase == TRunPhase::Writing ? kEscStops : u""));
}

void TForm1::ShowResult(std::chrono::steady_clock::duration took) {
  running_ = false;
  LabelM.SetCaption(ResultText());
  const bool filled = OKflag() && written_ == TAnswerWrite::Written;
  if (!filled) return Pause(kNothingDoneMilliseconds);
  if (took >= kInstant) Pause(kResultMilliseconds);
}

std::u16string TForm1::ResultText() const {
  if (written_ == TAnswerWrite::Failed) return kUnwritten;
  if (written_ == TAnswerWrite::Stopped) return kStopped;
  switch (*Outcome) {
    case TFillOutcome::Found:
      if (AreasChosen) return AreaSummary(Areas);
      return u"三角形 " + WithThousands(pn) + u" 個を塗りました";
    case TFillOutcome::NoLines:
      return openingStatus_;
    case TFillOutcome::NoTriangle:
      return kNoTriangle;
    case TFillOutcome::Interrupted:
      break;
  }
  return kStopped;
}
