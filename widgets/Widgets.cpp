// The backend-independent part of the widget layer: the controls' state, and the rules of showing and
// closing.
#include "widgets/Widgets.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace widgets {

// Keeps every control's state in memory and passes each change on to the form's backend through
// Changed, so every setter stores its value first and then notifies. Child controls add themselves
// to their form's list as they are built; the form passes a null parent and is never in its own
// list. A form is shown at most once and closed at most once, and its callback runs before the
// backend acts. The colour helpers compare perceived lightness.
TSize Overlap(const TRect& a, const TRect& b) {
  // In 64 bits: rectangles read from a file may span more than an int32_t can count.
  const int64_t width = int64_t{std::min(a.Right, b.Right)} - std::max(a.Left, b.Left);
  const int64_t height = int64_t{std::min(a.Bottom, b.Bottom)} - std::max(a.Top, b.Top);
  // Touching edges give 0 (for example a.Right == b.Left == 10), so rectangles that only share an
  // edge overlap in nothing.
  if (width <= 0 || height <= 0) return TSize{};
  // Only an upper cap is needed, since both extents are known to be positive here.
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
  };
  return TSize{clamp(width), clamp(height)};
}

TControl::TControl(TForm& form, TControl* parent, TControlKind kind, TRect bounds)
    : form_(form), parent_(parent), kind_(kind), bounds_(bounds) {
  // The list's order is creation order, which is what makes Controls() list parents first and
  // siblings in tab order.
  if (parent != nullptr) form.controls_.push_back(this);
}

void TControl::SetCaption(std::u16string caption) {
  caption_ = std::move(caption);
  Changed();
}

const TFont& TControl::Font() const {
  // In this code only the form and speed buttons set ownFont_, so every other control draws with
  // the form's font.
  return ownFont_ ? *ownFont_ : form_.Font();
}

void TControl::Changed() {
  form_.GetBackend().Changed(*this);
}

TPanel::TPanel(TControl& parent, TRect bounds, TColor color)
    : TControl(parent.Form(), &parent, TControlKind::Panel, bounds), color_(color) {}

TLabel::TLabel(TControl& parent, TRect bounds, std::u16string caption, bool centered)
    : TControl(parent.Form(), &parent, TControlKind::Label, bounds), centered_(centered) {
  SetCaption(std::move(caption));
}

TComboBox::TComboBox(TControl& parent, TRect bounds)
    : TControl(parent.Form(), &parent, TControlKind::ComboBox, bounds) {}

void TComboBox::ClearItems() {
  items_.clear();
  swatches_.clear();
  itemIndex_ = -1;
  Changed();
}

void TComboBox::AddItem(std::u16string item, std::optional<TColor> swatch) {
  items_.push_back(std::move(item));
  swatches_.push_back(swatch);
  Changed();
}

void TComboBox::SetItemIndex(int32_t index) {
  // With three items, index 3 or -2 both leave the list with no selection (-1).
  itemIndex_ = index >= 0 && static_cast<size_t>(index) < items_.size() ? index : -1;
  Changed();
}

TCheckBox::TCheckBox(TControl& parent, TRect bounds, std::u16string caption)
    : TControl(parent.Form(), &parent, TControlKind::CheckBox, bounds) {
  SetCaption(std::move(caption));
}

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  Changed();
}

TButton::TButton(TControl& parent, TRect bounds, std::u16string caption, TButtonRole role)
    : TControl(parent.Form(), &parent, TControlKind::Button, bounds), role_(role) {
  SetCaption(std::move(caption));
}

void TCheckBox::Click(bool checked) {
  // The new state is stored before OnClick runs, so the handler reads the ticked value.
  SetChecked(checked);
  if (OnClick) OnClick();
}

void TButton::Click() {
  if (OnClick) OnClick();
}

TSpeedButton::TSpeedButton(TControl& parent, TRect bounds, std::u16string caption, TFont font)
    : TControl(parent.Form(), &parent, TControlKind::SpeedButton, bounds) {
  ownFont_ = std::move(font);
  SetCaption(std::move(caption));
}

void TSpeedButton::SetFontColor(TColor color) {
  // The constructor always sets ownFont_, so the dereference has a font to change.
  ownFont_->Color = color;
  Changed();
}

void TSpeedButton::Click() {
  if (OnClick) OnClick();
}

namespace {
// Perceived lightness, 0 (black) to 255 (white), by the weights of the television standard (BT.601).
int32_t Lightness(TColor color) {
  // Red is the low byte, as MakeRGB builds it.
  const int32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  // Pure red 0x0000FF gives 299 * 255 / 1000 = 76.
  return (299 * r + 587 * g + 114 * b) / 1000;
}
}  // namespace

bool LooksLike(TColor color, TColor back) {
  constexpr int32_t kReadableDifference = 96;
  const int32_t difference = Lightness(color) - Lightness(back);
  // Both signs are checked: black (0) on 0x808080 (128) differs by 128 and counts as readable.
  return difference < kReadableDifference && -difference < kReadableDifference;
}

TColor OutlineFor(TColor color) {
  constexpr TColor kWhite = 0xFFFFFF;
  // Dark colours below the midpoint get a white outline, the rest a black one.
  return Lightness(color) < 128 ? kWhite : kBlack;
}

std::optional<TColor> TColorDialog::Execute(TColor seed) {
  return owner_.GetBackend().PickColor(owner_, seed);
}

TForm::TForm(Backend& backend, std::u16string caption, int32_t clientWidth, int32_t clientHeight,
             TColor color, TFont font)
    : TControl(*this, nullptr, TControlKind::Form, TRect{0, 0, clientWidth, clientHeight}),
      backend_(backend),
      color_(color) {
  // The form's own font is the one its controls fall back to in Font().
  ownFont_ = std::move(font);
  SetCaption(std::move(caption));
}

void TForm::SetPosition(int32_t left, int32_t top) {
  left_ = left;
  top_ = top;
  Changed();
}

TRect TForm::BoundsRect() const {
  // The position comes from a file and may lie anywhere; the far edges must not overflow.
  const auto farEdge = [](int32_t from, int32_t extent) {
    return static_cast<int32_t>(
        std::min<int64_t>(int64_t{from} + extent, std::numeric_limits<int32_t>::max()));
  };
  const TSize size = backend_.WindowSize(*this);
  return TRect{left_, top_, farEdge(left_, size.Width), farEdge(top_, size.Height)};
}

TRect TForm::CaptionRect() const {
  TRect caption = BoundsRect();
  // The title bar never reaches past the window's bottom edge.
  caption.Bottom = static_cast<int32_t>(
      std::min<int64_t>(caption.Bottom, int64_t{caption.Top} + backend_.CaptionHeight(*this)));
  return caption;
}

void TForm::Show() {
  // closed_ never resets, so a closed form is never shown again.
  if (showing_ || closed_) return;
  showing_ = true;
  if (OnShow) OnShow();
  backend_.ShowForm(*this);
}

void TForm::Close() {
  // Closing a form that was never shown does nothing and leaves it showable.
  if (!showing_) return;
  showing_ = false;
  closed_ = true;
  if (OnClose) OnClose();
  backend_.CloseForm(*this);
}

}  // namespace widgets
