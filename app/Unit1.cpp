#include "app/Unit1.h"

#include <string_view>
#include <utility>

#include "fill/FillJob.h"
#include "util/MyFunc.h"

namespace {

using widgets::TRect;

constexpr widgets::TColor kMoneyGreen = 192 + 256 * 220 + 65536 * 192;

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
  LabelM.SetCaption(u"");
  OKflag = false;
  pn = 0;
  pz.clear();

  JG = std::make_unique<TJGdata>();
  JG->OpenTempFile(TempFile());
  JG->S_Init();

  ComboBox1.ClearItems();
  for (int32_t n = 0; n < kColorListSize; ++n) ComboBox1.AddItem(ColorListItem(n));
  CheckBox1.SetChecked(false);
  ComboBox1.SetItemIndex(col);
  if (sc1 == 1) CheckBox1.SetChecked(true);
  SpeedButton1.SetFontColor(sc2);
}

void TForm1::KeepOnScreen() {
  const TRect window = BoundsRect();
  for (const TRect& area : GetBackend().WorkAreas()) {
    if (widgets::Intersects(window, area)) return;
  }
  SetPosition(DefaultLeft, DefaultTop);
}

void TForm1::Button1Click() {
  col = ComboBox1.ItemIndex();
  sc1 = CheckBox1.Checked() ? 1 : 0;
  sc2 = SpeedButton1.Font().Color;
  OKflag = SearchForFill(*JG, pn, pz) == TFillOutcome::Found;
  Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  Close();
}

void TForm1::SpeedButton1Click() {
  if (const auto chosen = ColorDialog1.Execute(SpeedButton1.Font().Color)) SpeedButton1.SetFontColor(*chosen);
}

void TForm1::FormClose() {
  if (OKflag) QueueFillAnswer(*JG, TFillChoice{col, sc1, sc2, CheckBox2.Checked()}, pn, pz);
  // An OK that found nothing has queued a comment for the host. It is sent as well, but only in answer to a
  // transfer file: without one the host did not start us, and no file is made.
  if (OKflag || (JG->t_MemN > 0 && FileIsThere(TempFile()))) JG->SaveTempFile(TempFile());
  JG.reset();
  SaveDatFile();
  pz.clear();
}

bool TForm1::FindTriangles() {
  return FindTrianglesIn(*JG, pn, pz);
}

bool TForm1::IsCounterClockwise(TTriangleField t) {
  return ::IsCounterClockwise(t);
}

bool TForm1::IsNewTriangle(TTriangleField t) {
  return ::IsNewTriangle(t, pn, pz);
}
