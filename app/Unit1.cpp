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
constexpr char16_t kSearching[] = u"検索中… Esc キーで中止";
constexpr char16_t kStopped[] = u"中断しました";

// The colour button's keyboard way: Alt+C, told by its tooltip.
constexpr char16_t kColourKey = u'C';
constexpr char16_t kColourHint[] = u"色を選ぶ (Alt+C)";

constexpr char16_t kAnswerNotWritten[] = u"結果を JWC_TEMP.TXT に書き込めませんでした。";

// The reason of a failed save, in the user's words.
std::u16string SaveFailureText(platform::FileStatus why) {
  switch (why) {
    case platform::FileStatus::AccessDenied:
      return u"書き込みが拒否されました (書き込む権限がないか、他のプログラムが開いています)。";
    case platform::FileStatus::ReadOnly:
      return u"ファイルが読み取り専用です。";
    case platform::FileStatus::DiskFull:
      return u"ディスクの空きが足りません。";
    case platform::FileStatus::InUse:
      return u"ファイルが他のプログラムで使用中です。";
    case platform::FileStatus::NameTooLong:
      return u"ファイルのパスが長すぎます。";
    case platform::FileStatus::Missing:
    case platform::FileStatus::NotAFile:
    case platform::FileStatus::BadName:
      return u"ファイルの場所が見つからないか、ファイルではありません。";
    case platform::FileStatus::Ok:
    case platform::FileStatus::Interrupted:  // the dialog takes no interrupt
    case platform::FileStatus::Other:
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

}  // namespace

TForm1::TForm1(widgets::Backend& backend, std::u16string exePath)
    : TForm(backend, kToolTitle, 234, 155, kMoneyGreen, widgets::TFont{}),
      Panel1(*this, Box(0, 0, 234, 114), kMoneyGreen),
      Label1(Panel1, Box(8, 12, 36, 16), u"線色"),
      ComboBox1(Panel1, Box(48, 8, 182, 21)),
      CheckBox1(Panel1, Box(48, 38, 74, 17), u"任意色"),
      SpeedButton1(Panel1, Box(128, 32, 102, 26), u"任意色■",
                   widgets::TFont{u"ＭＳ ゴシック", 13, widgets::kBlack, widgets::kShiftJisCharset}),
      CheckBox2(Panel1, Box(8, 64, 177, 17), u"曲線属性化する"),
      LabelM(Panel1, Box(0, 114 - 16, 234, 16), u"LabelM", true),  // along the bottom of Panel1
      Panel2(*this, Box(0, 114, 234, 41), kMoneyGreen),            // along the bottom of the form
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
  LabelM.SetCaption(OpeningStatus(opened));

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
  Outcome = SearchForFill(*JG, pn, [this] { return FindTriangles(); });
  Close();
}

void TForm1::Button2Click() {
  Outcome.reset();
  Close();
}

void TForm1::SpeedButton1Click() {
  if (const auto chosen = ColorDialog1.Execute(SpeedButton1.Font().Color)) SpeedButton1.SetFontColor(*chosen);
}

void TForm1::FormClose() {
  if (OKflag()) QueueFillAnswer(*JG, TFillChoice{col, sc1, sc2, CheckBox2.Checked()}, pn, pz);
  // An OK that found nothing has queued a comment for the host. It is sent as well, but only in answer to a
  // transfer file: without one the host did not start us, and no file is made.
  if (OKflag() || (Outcome && FileIsThere(TempFile()))) SendAnswer();
  JG.reset();
  SaveDatFile();
  pz.clear();
}

void TForm1::SendAnswer() {
  if (JG->WriteTempFile(TempFile())) return;
  const std::u16string reason = JG->RanOutOfMemory() ? std::u16string(kOutOfMemory) + u"。"
                                                     : SaveFailureText(platform::LastFileResult().status);
  ShowMessage(std::u16string(kAnswerNotWritten) + u"\n" + reason);
  // The host must not read its own selection back as commands.
  if (FileIsThere(TempFile())) RemoveFile(TempFile());
}

bool TForm1::FindTriangles() {
  LabelM.SetCaption(kSearching);
  bool done = false;
  RunBusy([this, &done] { done = FindTrianglesIn(*JG, pn, pz); });
  LabelM.SetCaption(done ? u"三角形 " + WithThousands(pn) + u" 個" : kStopped);
  return done;
}
