// The small window toolkit that the fill dialog is written against: a form with panels, labels, a drop-down
// list, check boxes, push buttons, a flat colour button, the colour-choice dialog, a message box and the
// application object. Control sizes and fonts are design sizes at 96 DPI; a backend scales them to the
// screen.
//
// The controls keep their state in memory and are the truth about it. A Backend gives them a face: the Win32
// backend makes real windows of them and feeds what the user does back through the same setters and events;
// the headless backend makes nothing, so tests and the command-line tool set values and fire events
// themselves. Nothing here throws.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace widgets {

// A colour as Windows keeps it: red + 256 * green + 65536 * blue.
using TColor = int32_t;
constexpr TColor kBlack = 0;

// A rectangle in screen or parent-client pixels; Right and Bottom lie just outside it.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TSize {
  int32_t Width = 0, Height = 0;
};
// The size of the part that the two rectangles share (0 x 0 when none).
TSize Overlap(const TRect& a, const TRect& b);

struct TFont {
  std::u16string Name = u"Tahoma";
  int32_t Height = 13;    // character height in pixels
  TColor Color = kBlack;  // for captions a control draws itself; the standard controls use the system's
  int32_t Charset = 1;    // the system's default; 128 is Shift-JIS
};
constexpr int32_t kShiftJisCharset = 128;

class TForm;

enum class TControlKind { Form, Panel, Label, ComboBox, CheckBox, Button, SpeedButton };

// What every control has: its place in the parent's client area, the font it draws with, and the handle its
// backend gave it. Controls are created parent first and, among siblings, in their tab order.
class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  TControlKind Kind() const { return kind_; }
  TControl* Parent() const { return parent_; }
  TForm& Form() const { return form_; }
  const TRect& Bounds() const { return bounds_; }  // in the parent's client area
  const std::u16string& Caption() const { return caption_; }
  void SetCaption(std::u16string caption);
  // The font is the form's unless the control was given its own.
  const TFont& Font() const;

  // The backend's handle of the real control (an HWND on Windows); null while there is none.
  void* Handle = nullptr;

 protected:
  TControl(TForm& form, TControl* parent, TControlKind kind, TRect bounds);
  // Tells the backend that the state changed, so that the real control follows.
  void Changed();

  std::optional<TFont> ownFont_;

 private:
  TForm& form_;
  TControl* parent_;
  TControlKind kind_;
  TRect bounds_;
  std::u16string caption_;
};

// A flat container; it paints its background colour and nothing else.
class TPanel final : public TControl {
 public:
  TPanel(TControl& parent, TRect bounds, TColor color);
  TColor Color() const { return color_; }

 private:
  TColor color_;
};

class TLabel final : public TControl {
 public:
  TLabel(TControl& parent, TRect bounds, std::u16string caption, bool centered = false);
  bool Centered() const { return centered_; }

 private:
  bool centered_;
};

// A drop-down list without free text entry. ItemIndex is -1 when nothing is selected. An item may carry a
// colour, drawn as a small swatch before its text.
class TComboBox final : public TControl {
 public:
  TComboBox(TControl& parent, TRect bounds);
  const std::vector<std::u16string>& Items() const { return items_; }
  const std::vector<std::optional<TColor>>& Swatches() const { return swatches_; }
  void ClearItems();
  void AddItem(std::u16string item, std::optional<TColor> swatch = std::nullopt);
  int32_t ItemIndex() const { return itemIndex_; }
  // An index outside the items leaves the list without a selection.
  void SetItemIndex(int32_t index);

 private:
  std::vector<std::u16string> items_;
  std::vector<std::optional<TColor>> swatches_;  // one per item
  int32_t itemIndex_ = -1;
};

class TCheckBox final : public TControl {
 public:
  TCheckBox(TControl& parent, TRect bounds, std::u16string caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user ticked or unticked it (SetChecked alone does not run it).
  void Click(bool checked);
  std::function<void()> OnClick;

 private:
  bool checked_ = false;
};

enum class TButtonRole { Normal, Default, Cancel };  // Default: Enter presses it; Cancel: Esc presses it

class TButton final : public TControl {
 public:
  TButton(TControl& parent, TRect bounds, std::u16string caption, TButtonRole role);
  TButtonRole Role() const { return role_; }
  // Presses the button: runs OnClick.
  void Click();
  std::function<void()> OnClick;

 private:
  TButtonRole role_;
};

// A flat button that never takes the keyboard focus; its caption is drawn in its own font and colour, with
// a thin outline where that colour would not stand out from the face. Alt with AccessKey (an upper-case
// letter) presses it from the keyboard instead; Hint tells so when the mouse rests on it.
class TSpeedButton final : public TControl {
 public:
  TSpeedButton(TControl& parent, TRect bounds, std::u16string caption, TFont font);
  void SetFontColor(TColor color);
  void Click();
  std::function<void()> OnClick;
  // The mouse came onto the button (true) or left it (false).
  std::function<void(bool)> OnHover;
  char16_t AccessKey = 0;
  std::u16string Hint;
};

// Whether `color` stands out too little from `back` to be read on it, and the outline that makes it readable:
// black or white, whichever stands out more from `color`.
bool LooksLike(TColor color, TColor back);
TColor OutlineFor(TColor color);

// The system's colour-choice dialog, modal to its form.
class TColorDialog {
 public:
  explicit TColorDialog(TForm& owner) : owner_(owner) {}
  // Opens the dialog on `seed`; the chosen colour, or nothing when the user cancels.
  std::optional<TColor> Execute(TColor seed);

 private:
  TForm& owner_;
};

// What a backend does for the controls: make them real, keep them in step, and run the modal parts.
class Backend {
 public:
  virtual ~Backend() = default;
  // Creates the form and its controls from their state and shows them.
  virtual void ShowForm(TForm& form) = 0;
  // Hides a closed form; when it is the application's main form, the message loop ends.
  virtual void CloseForm(TForm& form) = 0;
  // The state of `control` changed: the real control is brought in line (nothing when there is none yet).
  virtual void Changed(TControl& control) = 0;
  virtual std::optional<TColor> PickColor(TForm& owner, TColor seed) = 0;
  // Tells the user of a failure that may pass in a modal message box over the form: true when the user asks
  // to try again (再試行), false on キャンセル.
  virtual bool AskRetry(TForm& owner, const std::u16string& text) = 0;
  // Runs `work` to its end while the form keeps painting, and runs `tick` on this thread a few times a second
  // meanwhile; what the user does to the form is ignored, except that a press of Esc sets `escape`. An
  // exception of `work` comes out here.
  virtual void RunBusy(TForm& form, const std::function<void()>& work, const std::function<void()>& tick,
                       std::atomic<bool>& escape) = 0;
  // Lets the form be seen as it is for `milliseconds`, painting but taking no orders.
  virtual void Pause(TForm& form, int32_t milliseconds) = 0;
  // Outer size of a window with the form's client size, frame and title bar included, in screen pixels.
  virtual TSize WindowSize(const TForm& form) = 0;
  // Height of the window's title bar and the frame above it, in screen pixels.
  virtual int32_t CaptionHeight(const TForm& form) = 0;
  // The work area (the screen without task bars) of every connected monitor.
  virtual std::vector<TRect> WorkAreas() = 0;
  // Shows the main form and processes messages until it has closed.
  virtual void Run(TForm& mainForm) = 0;
};

// A fixed-size window with a system menu and a minimise box. Left and Top are those of the whole window.
class TForm : public TControl {
 public:
  TForm(Backend& backend, std::u16string caption, int32_t clientWidth, int32_t clientHeight, TColor color,
        TFont font);

  Backend& GetBackend() const { return backend_; }
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  void SetPosition(int32_t left, int32_t top);
  // The whole window's rectangle on the screen, and the part of it that the title bar takes.
  TRect BoundsRect() const;
  TRect CaptionRect() const;
  int32_t ClientWidth() const { return Bounds().Right; }
  int32_t ClientHeight() const { return Bounds().Bottom; }
  TColor Color() const { return color_; }
  // Every control of the form, parents before children, siblings in tab order.
  const std::vector<TControl*>& Controls() const { return controls_; }
  bool Showing() const { return showing_; }

  // Shows the form once: runs OnShow, then the backend shows it.
  void Show();
  // Closes the form once, however it is closed: runs OnClose, then the backend hides it.
  void Close();
  std::function<void()> OnShow;
  std::function<void()> OnClose;
  // Asks the user whether to try again (see Backend::AskRetry).
  bool AskRetry(const std::u16string& text) { return backend_.AskRetry(*this, text); }
  // Runs long `work` while the window stays alive (see Backend::RunBusy).
  void RunBusy(const std::function<void()>& work, const std::function<void()>& tick,
               std::atomic<bool>& escape) {
    backend_.RunBusy(*this, work, tick, escape);
  }
  void Pause(int32_t milliseconds) { backend_.Pause(*this, milliseconds); }

 private:
  friend class TControl;  // controls register themselves
  Backend& backend_;
  TColor color_;
  int32_t left_ = 0, top_ = 0;
  std::vector<TControl*> controls_;
  bool showing_ = false;
  bool closed_ = false;
};

class TApplication {
 public:
  explicit TApplication(Backend& backend) : backend_(backend) {}
  std::u16string Title;
  // Shows `mainForm` with its own task-bar button and runs the message loop until the form closes.
  void Run(TForm& mainForm) { backend_.Run(mainForm); }

 private:
  Backend& backend_;
};

// Keeps everything in memory. Tests say what the screens and the colour dialog answer, and read what
// happened.
class HeadlessBackend final : public Backend {
 public:
  static constexpr int32_t kCaptionHeight = 24;  // a pretend title bar; no side frames

  std::vector<TRect> Screens{{0, 0, 1920, 1040}};
  std::optional<TColor> ColorAnswer;     // what the colour dialog returns when it is next opened
  std::optional<TColor> LastColorSeed;   // the colour it was last opened with
  std::vector<std::u16string> Messages;  // every message box shown, in order
  std::deque<bool> RetryAnswers;  // what the next retry boxes answer; キャンセル once none is left
  std::vector<int32_t> Pauses;    // every pause, in milliseconds
  // Runs as RunBusy begins, before the work (a test may press Esc there).
  std::function<void(std::atomic<bool>& escape)> WhileBusy;

  void ShowForm(TForm&) override {}
  void CloseForm(TForm&) override {}
  void Changed(TControl&) override {}
  std::optional<TColor> PickColor(TForm& owner, TColor seed) override;
  bool AskRetry(TForm&, const std::u16string& text) override;
  void RunBusy(TForm&, const std::function<void()>& work, const std::function<void()>& tick,
               std::atomic<bool>& escape) override;
  void Pause(TForm&, int32_t milliseconds) override { Pauses.push_back(milliseconds); }
  TSize WindowSize(const TForm& form) override;
  int32_t CaptionHeight(const TForm&) override { return kCaptionHeight; }
  std::vector<TRect> WorkAreas() override { return Screens; }
  // There is no loop to run: the form is shown and stays open until the caller closes it.
  void Run(TForm& mainForm) override;
};

#ifdef _WIN32
// Real Win32 windows and the system colour dialog.
std::unique_ptr<Backend> MakeWin32Backend();
#endif

}  // namespace widgets
