// The Win32 backend: real windows for the form and its controls, the system's colour dialog, and a message
// loop in which Enter presses the default button (or the focused one) and Esc the cancel button.
//
// The controls' sizes are design sizes at 96 DPI. Every window, control and font is laid out at the design
// size times the DPI of the monitor the form is on, divided by 96, and again when the form moves to a monitor
// of another DPI: the dialog looks the same everywhere, only sharper.
//
// Each window keeps a pointer to its control in GWLP_USERDATA. What the user does comes back through the
// controls' own setters and events; syncing a control to its window is idempotent, so that echo costs
// nothing.
#include <windows.h>
// Needs the types of windows.h.
#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>

#include <exception>
#include <map>
#include <tuple>

#include "widgets/Widgets.h"

namespace widgets {
namespace {

// Each of these three classes is registered in the constructor with its own window procedure:
// FormProc, PanelProc and SpeedButtonProc.
constexpr wchar_t kFormClass[] = L"VoktaForm";
constexpr wchar_t kPanelClass[] = L"VoktaPanel";
constexpr wchar_t kSpeedButtonClass[] = L"VoktaSpeedButton";
// The name of the form's window property that holds the focused child while the form is inactive;
// Run removes it before destroying the form.
constexpr wchar_t kFocusProperty[] = L"VoktaFocus";
// Control i of the form gets id 100 + i, so ControlById finds it again by subtraction: id 103 is
// Controls()[3].
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which the dialog manager sends
// Design sizes are pixels at this DPI; Scale multiplies by the real DPI and divides by this one,
// so a width of 20 becomes 30 at 144 DPI.
constexpr int kDesignDpi = 96;
// PlaceOf adds this to a combo box's bottom before scaling, so a combo 21 high gets a window 341
// high at 96 DPI.
constexpr int kComboDropHeight = 320;  // the open list, in design pixels
constexpr int kComboFieldHeight = 15;  // the closed list's text field; with its frame the design's 21
constexpr int kComboItemHeight = 16;   // a line of the open list
// A colour swatch before an item's text.
constexpr int kSwatchInset = 2;
// The swatch's width in design pixels; its height is the item's height less kSwatchInset at the
// top and at the bottom.
constexpr int kSwatchWidth = 20;
constexpr int kSwatchGap = 4;
constexpr int kIconResource = 1;
// CreateForm and FrameAt both use these styles, so the window size worked out for a client area
// matches the window that is really made; with no sizing frame or maximize box, the user cannot
// change the form's size.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets the dialog manager's Tab and arrow navigation go into the children of
// panels, which carry the same flag.
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// Speed-button state, kept in the window's extra bytes.
constexpr LONG_PTR kHot = 1;
// The bits combine: kHot | kPressed while the button is held with the mouse inside it, kHot alone
// while the mouse only hovers, 0 when the mouse is elsewhere.
constexpr LONG_PTR kPressed = 2;

// This reads the UTF-16 buffer as the wide string that Win32 takes, which works because wchar_t is
// 16 bits on Windows; the pointer is only valid while `text` lives and stays unchanged.
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
// The mask keeps the low three bytes, which hold the red, green and blue of a COLORREF, and drops
// the top byte.
COLORREF ColorRef(TColor color) {
  return static_cast<COLORREF>(color) & 0xFFFFFFu;
}
// The handle is stored on the control as an opaque pointer; it is null until a window is made and
// becomes null again when Run ends.
HWND Hwnd(const TControl& control) {
  return static_cast<HWND>(control.Handle);
}
// This reads back the pointer that Attach stored; it is null for a window that was never attached.
TControl* ControlOf(HWND hwnd) {
  return reinterpret_cast<TControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// MulDiv rounds to the nearest value: Scale(15, 120) is 18.75, which becomes 19.
int Scale(int value, UINT dpi) {
  return MulDiv(value, static_cast<int>(dpi), kDesignDpi);
}

// A function of a system library that older systems lack; null there.
template <typename Function>
Function* SystemFunction(const wchar_t* module, const char* name) {
  // GetModuleHandleW only finds modules that are already loaded and never loads one, so a module
  // that is not loaded gives a null function.
  const HMODULE handle = GetModuleHandleW(module);
  const FARPROC found = handle != nullptr ? GetProcAddress(handle, name) : nullptr;
  // The cast goes through a plain function pointer first, rather than from FARPROC straight to an
  // unrelated function type.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

// The DPI of the screen as a whole: what a system without per-monitor DPI gives every window.
UINT SystemDpi() {
  // The lookup runs once, on the first call, because the static local is initialised only once.
  static const auto getDpiForSystem = SystemFunction<UINT WINAPI()>(L"user32.dll", "GetDpiForSystem");
  if (getDpiForSystem != nullptr) return getDpiForSystem();
  // The fallback uses the screen device context's pixels per logical inch, measured vertically.
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A zero or negative answer falls back to 96, so Scale then returns design sizes unchanged.
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

// The DPI that `hwnd` is drawn at: its monitor's.
UINT DpiOf(HWND hwnd) {
  static const auto getDpiForWindow = SystemFunction<UINT WINAPI(HWND)>(L"user32.dll", "GetDpiForWindow");
  // The system DPI is used when there is no window yet, when the function does not exist, or when
  // it returns 0.
  const UINT dpi = getDpiForWindow != nullptr && hwnd != nullptr ? getDpiForWindow(hwnd) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

// The window rectangle around the client rectangle `rect`, with the frame and title bar of that DPI.
void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto adjustForDpi = SystemFunction<BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT)>(
      L"user32.dll", "AdjustWindowRectExForDpi");
  // If the per-DPI function does not exist or fails, the frame and caption are measured at the
  // system's DPI, while the client size stays scaled to `dpi`.
  if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, dpi)) {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
}

// Attach must run before any code calls ControlOf on the window: FormProc attaches on WM_NCCREATE,
// and CreateControl attaches right after CreateWindowExW returns.
void Attach(HWND hwnd, TControl& control) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
  control.Handle = hwnd;
}

// The colour behind a control: its panel's or its form's.
TColor BackColor(const TControl& control) {
  // Only a panel parent counts; a control that sits on the form, or on a parent of any other kind,
  // takes the form's colour.
  const TControl* parent = control.Parent();
  if (parent != nullptr && parent->Kind() == TControlKind::Panel)
    return static_cast<const TPanel*>(parent)->Color();
  return control.Form().Color();
}

// For ids below 100 the subtraction wraps to a huge index, but the first test already rejects
// them; ids past the last control fail the second test. Both give null.
TControl* ControlById(const TForm& form, int id) {
  const auto index = static_cast<size_t>(id - kFirstControlId);
  return id >= kFirstControlId && index < form.Controls().size() ? form.Controls()[index] : nullptr;
}

// This returns the first match in the form's control order, or null when no button has the role;
// Press then does nothing.
TButton* ButtonWithRole(const TForm& form, TButtonRole role) {
  for (TControl* control : form.Controls()) {
    if (control->Kind() == TControlKind::Button && static_cast<TButton*>(control)->Role() == role) {
      return static_cast<TButton*>(control);
    }
  }
  return nullptr;
}

// This returns the id that CreateForm gave the window when it was made.
int IdOf(const TControl& control) {
  return GetDlgCtrlID(Hwnd(control));
}

// Enter presses the focused push button, else the default one.
int DefaultButtonId(const TForm& form) {
  // Only a focus inside this form counts; the init-statement keeps `focus` scoped to this test.
  if (const HWND focus = GetFocus(); focus != nullptr && IsChild(Hwnd(form), focus)) {
    // A check box is also a BUTTON window, but its kind is CheckBox, so Enter on a check box goes
    // to the default button.
    if (const TControl* control = ControlOf(focus);
        control != nullptr && control->Kind() == TControlKind::Button) {
      return GetDlgCtrlID(focus);
    }
  }
  const TButton* button = ButtonWithRole(form, TButtonRole::Default);
  // An id of 0 tells the dialog manager that there is no default button to press.
  return button != nullptr ? IdOf(*button) : 0;
}

void Press(TButton* button) {
  if (button != nullptr) button->Click();
}

// The +1 leaves room for the terminator, and the resize trims the string to the count actually
// copied. Comparing first means the echo of a change the window made itself sets no text and
// causes no repaint.
void SyncText(HWND hwnd, const std::u16string& text) {
  std::u16string current(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  current.resize(static_cast<size_t>(
      GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(current.data()), static_cast<int>(current.size()))));
  if (current != text) SetWindowTextW(hwnd, Wide(text));
}

// The list is rebuilt only when the count or some item's text differs. The selection is compared
// on its own; an ItemIndex of -1 becomes (WPARAM)-1, which CB_SETCURSEL takes as "no selection".
void SyncComboBox(HWND hwnd, const TComboBox& combo) {
  const auto& items = combo.Items();
  bool same = SendMessageW(hwnd, CB_GETCOUNT, 0, 0) == static_cast<LRESULT>(items.size());
  for (size_t i = 0; same && i < items.size(); ++i) {
    std::u16string text(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXTLEN, i, 0)) + 1, u'\0');
    text.resize(
        static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    same = text == items[i];
  }
  if (!same) {
    SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
    for (const auto& item : items) SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
  }
  if (SendMessageW(hwnd, CB_GETCURSEL, 0, 0) != combo.ItemIndex()) {
    SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
  }
}

// Nothing is done while the form is minimized, because the window rectangle is then the minimized
// one and not the form's place. The window moves only when left or top differ, so a position that
// came from WM_MOVE moves nothing.
void SyncPosition(HWND hwnd, const TForm& form) {
  RECT rect;
  if (IsIconic(hwnd) || !GetWindowRect(hwnd, &rect)) return;
  if (rect.left != form.Left() || rect.top != form.Top()) {
    SetWindowPos(hwnd, nullptr, form.Left(), form.Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// This fills the whole client area; callers then return 1, so the system erases nothing more.
void FillBackground(HWND hwnd, HDC dc, HBRUSH brush) {
  RECT rect;
  GetClientRect(hwnd, &rect);
  FillRect(dc, &rect, brush);
}

// IsDialogMessageW in Run turns Enter and Esc into IDOK and IDCANCEL; every other id belongs to
// one of the form's controls. While the form is busy, FormProc never calls this.
void Command(TForm& form, int id, int code) {
  if (id == IDOK) return Press(ButtonWithRole(form, TButtonRole::Default));
  if (id == IDCANCEL) return Press(ButtonWithRole(form, TButtonRole::Cancel));
  TControl* control = ControlById(form, id);
  if (control == nullptr) return;
  const HWND hwnd = Hwnd(*control);
  if (control->Kind() == TControlKind::Button && code == BN_CLICKED) {
    static_cast<TButton*>(control)->Click();
  } else if (control->Kind() == TControlKind::CheckBox && code == BN_CLICKED) {
    // BS_AUTOCHECKBOX has already toggled the box by the time BN_CLICKED arrives, so BM_GETCHECK
    // gives the new state, which is passed to Click.
    static_cast<TCheckBox*>(control)->Click(SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
  } else if (control->Kind() == TControlKind::ComboBox && code == CBN_SELCHANGE) {
    // CB_GETCURSEL gives -1 when nothing is chosen, and that -1 is passed on as it is.
    static_cast<TComboBox*>(control)->SetItemIndex(
        static_cast<int32_t>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
  }
}

// Keeps the keyboard focus where it was when the form is deactivated and activated again.
void RememberFocus(HWND form, bool activating) {
  // On deactivation the focused window is stored as a property of the form; on activation it is
  // read back.
  if (!activating) {
    SetPropW(form, kFocusProperty, GetFocus());
    return;
  }
  HWND focus = static_cast<HWND>(GetPropW(form, kFocusProperty));
  // If the stored focus is null or no longer a child of the form, the first tab stop is used
  // instead; if there is no tab stop either, the focus is left alone.
  if (focus == nullptr || !IsChild(form, focus)) focus = GetNextDlgTabItem(form, nullptr, FALSE);
  if (focus != nullptr) SetFocus(focus);
}

// The callback for EnumDisplayMonitors: `areas` is the vector pointer that WorkAreas passed. It
// always returns TRUE, so a monitor whose info cannot be read is skipped and the walk goes on.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& work = info.rcWork;
    reinterpret_cast<std::vector<TRect>*>(areas)->push_back(
        TRect{work.left, work.top, work.right, work.bottom});
  }
  return TRUE;
}

// A single instance serves every form. Of reaches it from any control by casting the form's
// backend without a check, so it must only be used with forms whose backend is this class.
class Win32Backend final : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  void ShowForm(TForm& form) override;
  void CloseForm(TForm& form) override;
  void Changed(TControl& control) override;
  std::optional<TColor> PickColor(TForm& owner, TColor seed) override;
  bool AskRetry(TForm& owner, const std::u16string& text) override;
  void RunBusy(TForm& form, const std::function<void()>& work, const std::function<void()>& tick,
               std::atomic<bool>& escape) override;
  void Pause(TForm& form, int32_t milliseconds) override;
  TSize WindowSize(const TForm& form) override;
  int32_t CaptionHeight(const TForm& form) override;
  std::vector<TRect> WorkAreas() override;
  void Run(TForm& mainForm) override;

 private:
  static Win32Backend& Of(const TControl& control) {
    return static_cast<Win32Backend&>(control.Form().GetBackend());
  }
  static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SpeedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // PaintSpeedButton and TrackSpeedButton share the state bits kept in the speed button window's
  // extra bytes.
  static void PaintSpeedButton(HWND hwnd, const TSpeedButton& button);
  static void TrackSpeedButton(HWND hwnd, LONG_PTR state);
  static DWORD WINAPI BusyThread(LPVOID job);
  // Handles the messages waiting while busy: paints, drops what the user does, notes a press of Esc.
  static void DispatchWhileBusy(std::atomic<bool>* escape);

  // The form's window rectangle around its client area at `dpi`.
  static RECT FrameAt(const TForm& form, UINT dpi);
  void CreateForm(TForm& form);
  void CreateControl(TControl& control, int id, UINT dpi);
  void AddHint(const TSpeedButton& button);
  // A control's design place scaled to `dpi`, and putting it there with its font.
  static RECT PlaceOf(const TControl& control, UINT dpi);
  void Place(TControl& control, UINT dpi);
  void DpiChanged(TForm& form, UINT dpi, const RECT& suggested);
  void DrawComboItem(const DRAWITEMSTRUCT& item, const TComboBox& combo);
  LRESULT ColorStatic(HDC dc, const TControl& control);
  HFONT FontFor(const TFont& font, UINT dpi);
  HBRUSH BrushFor(TColor color);

  // The executable's module handle: the window classes are registered under it and the icon
  // resource is loaded from it.
  HINSTANCE instance_;
  // This is set only while Run is active; CloseForm posts the quit message only for this form.
  TForm* mainForm_ = nullptr;
  // Pause sets it as well; FormProc ignores WM_CLOSE and WM_COMMAND while it is true.
  bool busy_ = false;  // RunBusy is waiting for its work: the form takes no orders
  // Fonts are keyed by face name, scaled height and charset, so each DPI gets its own HFONT;
  // windows keep using these fonts, so they are deleted only by the destructor.
  std::map<std::tuple<std::u16string, int32_t, int32_t>, HFONT> fonts_;
  // One brush per colour, shared by background erasing, static control colouring and combo
  // swatches.
  std::map<COLORREF, HBRUSH> brushes_;
  // The colour dialog's sixteen custom colours, kept here so that what the user adds to them lasts
  // from one PickColor call to the next.
  COLORREF customColors_[16];
};

Win32Backend::Win32Backend() : instance_(GetModuleHandleW(nullptr)) {
  for (COLORREF& color : customColors_) color = RGB(255, 255, 255);
  // This has to run before any tooltip window is created in AddHint.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};  // bar: tooltips
  InitCommonControlsEx(&controls);

  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = FormProc;
  form.hInstance = instance_;
  form.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(kIconResource));
  // The large and small icons come from the same resource; the small one is loaded at the system's
  // small-icon size.
  form.hIconSm =
      static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  // The panel class copies the form's class and changes only its procedure, icons and name. No
  // class sets a background brush, because `form{}` starts all zero, so each class erases in its
  // own WM_ERASEBKGND handler.
  WNDCLASSEXW panel = form;
  panel.lpfnWndProc = PanelProc;
  panel.hIcon = panel.hIconSm = nullptr;
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);

  WNDCLASSEXW speedButton = panel;
  speedButton.lpfnWndProc = SpeedButtonProc;
  // One LONG_PTR of extra bytes, at offset 0, holds each speed button's kHot and kPressed bits.
  speedButton.cbWndExtra = sizeof(LONG_PTR);
  speedButton.lpszClassName = kSpeedButtonClass;
  RegisterClassExW(&speedButton);
}

Win32Backend::~Win32Backend() {
  // Fonts and brushes are deleted only here, because windows may keep using them until the backend
  // goes.
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (auto& [color, brush] : brushes_) DeleteObject(brush);
}

HFONT Win32Backend::FontFor(const TFont& font, UINT dpi) {
  // The height is scaled before the lookup, so the key already depends on DPI: a 12-pixel font
  // gets MulDiv(12, 120, 96) = 15 at 120 DPI.
  const int height = Scale(font.Height, dpi);
  // On first use operator[] inserts a null entry, which the test below fills in.
  HFONT& made = fonts_[{font.Name, height, font.Charset}];
  if (made == nullptr) {
    // A negative height asks for the character height rather than the cell height, so the design
    // height is the height of the letters.
    made = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(font.Charset),
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Wide(font.Name));
  }
  return made;
}

HBRUSH Win32Backend::BrushFor(TColor color) {
  // Colours are keyed after masking, so two colours that differ only in the top byte share one
  // brush.
  HBRUSH& made = brushes_[ColorRef(color)];
  if (made == nullptr) made = CreateSolidBrush(ColorRef(color));
  return made;
}

RECT Win32Backend::FrameAt(const TForm& form, UINT dpi) {
  // AdjustForDpi grows this rectangle outward from the origin, so afterwards `top` is minus the
  // height of the caption and top frame.
  RECT rect{0, 0, Scale(form.ClientWidth(), dpi), Scale(form.ClientHeight(), dpi)};
  AdjustForDpi(rect, kFormStyle, kFormExStyle, dpi);
  return rect;
}

// Before the form has a window, the system's DPI stands for its monitor's.
TSize Win32Backend::WindowSize(const TForm& form) {
  const RECT rect = FrameAt(form, DpiOf(Hwnd(form)));
  return TSize{rect.right - rect.left, rect.bottom - rect.top};
}

int32_t Win32Backend::CaptionHeight(const TForm& form) {
  // If the frame adds 31 pixels above the client area, `top` is -31 and the caption height is 31.
  return -FrameAt(form, DpiOf(Hwnd(form))).top;
}

std::vector<TRect> Win32Backend::WorkAreas() {
  std::vector<TRect> areas;
  // With a null device context and a null clip rectangle, every monitor of the desktop is
  // enumerated.
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

void Win32Backend::CreateForm(TForm& form) {
  // With no window yet, this measures at the system DPI.
  TSize size = WindowSize(form);
  const HWND hwnd = CreateWindowExW(kFormExStyle, kFormClass, Wide(form.Caption()), kFormStyle, form.Left(),
                                    form.Top(), size.Width, size.Height, nullptr, nullptr, instance_, &form);
  // If creation fails, the form keeps a null handle and ShowForm returns without showing anything.
  if (hwnd == nullptr) return;
  // The monitor it opened on may have another DPI than the system's.
  size = WindowSize(form);
  SetWindowPos(hwnd, nullptr, 0, 0, size.Width, size.Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const UINT dpi = DpiOf(hwnd);
  // Controls are created in Controls() order with ids to match; each control's parent must come
  // before it in that order, because the parent's window is passed to CreateWindowExW.
  for (size_t i = 0; i < form.Controls().size(); ++i) {
    CreateControl(*form.Controls()[i], kFirstControlId + static_cast<int>(i), dpi);
  }
}

void Win32Backend::CreateControl(TControl& control, int id, UINT dpi) {
  // BUTTON is the default class because check boxes and push buttons differ only in their style
  // bits.
  const wchar_t* windowClass = L"BUTTON";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  switch (control.Kind()) {
    case TControlKind::Panel:
      windowClass = kPanelClass;
      style |= WS_CLIPCHILDREN;
      exStyle = WS_EX_CONTROLPARENT;
      break;
    case TControlKind::Label:
      windowClass = L"STATIC";
      style |= SS_NOPREFIX | (static_cast<const TLabel&>(control).Centered() ? SS_CENTER : SS_LEFT);
      break;
    case TControlKind::ComboBox:
      windowClass = L"COMBOBOX";  // drawn by the form: each item with its colour swatch
      // The list cannot be edited, and CBS_HASSTRINGS keeps the item texts so that SyncComboBox
      // can read them back with CB_GETLBTEXT.
      style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
      break;
    case TControlKind::CheckBox:
      style |= WS_TABSTOP | BS_AUTOCHECKBOX;
      break;
    case TControlKind::Button:
      style |=
          WS_TABSTOP | (static_cast<const TButton&>(control).Role() == TButtonRole::Default ? BS_DEFPUSHBUTTON
                                                                                            : BS_PUSHBUTTON);
      break;
    case TControlKind::SpeedButton:
      windowClass = kSpeedButtonClass;  // never a tab stop, never focused
      break;
    case TControlKind::Form:
      // The form's own window is made by CreateForm, not here.
      return;
  }
  const RECT at = PlaceOf(control, dpi);
  // For child windows the menu parameter carries the control id; `&control` is passed as the
  // creation parameter.
  HWND hwnd = CreateWindowExW(exStyle, windowClass, Wide(control.Caption()), style, at.left, at.top,
                              at.right - at.left, at.bottom - at.top, Hwnd(*control.Parent()),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, &control);
  if (hwnd == nullptr) return;
  // This must come before Place and Changed, because both read Hwnd(control).
  Attach(hwnd, control);
  // CreateWindowExW alone sets neither the font nor the combo's item heights, so Place is called
  // to set them.
  Place(control, dpi);
  if (control.Kind() == TControlKind::ComboBox) ImmAssociateContextEx(hwnd, nullptr, 0);  // no input method
  if (control.Kind() == TControlKind::SpeedButton) AddHint(static_cast<const TSpeedButton&>(control));
  // This pushes the control's state into the new window: the list items and selection, the check
  // state, or a repaint.
  Changed(control);
}

RECT Win32Backend::PlaceOf(const TControl& control, UINT dpi) {
  const TRect& at = control.Bounds();
  // The height of a drop-down list includes its open list.
  const int extra = control.Kind() == TControlKind::ComboBox ? kComboDropHeight : 0;
  // Each edge is scaled on its own, so controls that touch in the design still touch after
  // rounding.
  return RECT{Scale(at.Left, dpi), Scale(at.Top, dpi), Scale(at.Right, dpi), Scale(at.Bottom + extra, dpi)};
}

void Win32Backend::Place(TControl& control, UINT dpi) {
  const HWND hwnd = Hwnd(control);
  // Before a control has a window there is nothing to place; DpiChanged can reach this for such a
  // control.
  if (hwnd == nullptr) return;
  const RECT at = PlaceOf(control, dpi);
  SetWindowPos(hwnd, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control.Font(), dpi)), TRUE);
  if (control.Kind() == TControlKind::ComboBox) {
    // A wParam of -1 sets the height of the closed list's field, and 0 sets the height of the
    // list's lines, which are all the same in a fixed owner-drawn list.
    SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Scale(kComboFieldHeight, dpi));
    SendMessageW(hwnd, CB_SETITEMHEIGHT, 0, Scale(kComboItemHeight, dpi));
  }
}

void Win32Backend::DpiChanged(TForm& form, UINT dpi, const RECT& suggested) {
  // The rectangle suggested by WM_DPICHANGED already has the size for the new DPI, so the client
  // area needs no new measuring.
  SetWindowPos(Hwnd(form), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Every control gets a place and font scaled to the new DPI.
  for (TControl* control : form.Controls()) Place(*control, dpi);
  // TRUE erases the backgrounds as well, because the panels and the form fill their own.
  InvalidateRect(Hwnd(form), nullptr, TRUE);
}

// The button takes no focus, so its keyboard way is told by a tooltip.
void Win32Backend::AddHint(const TSpeedButton& button) {
  // A button with no hint gets no tooltip window.
  if (button.Hint.empty()) return;
  const HWND form = Hwnd(button.Form());
  // The tooltip is owned by the form, so it goes away when the form's window is destroyed.
  const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, instance_, nullptr);
  if (tip == nullptr) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND makes the whole button window the tool, and TTF_SUBCLASS makes the tooltip watch
  // the button's mouse messages itself, so nothing has to relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = form;
  tool.uId = reinterpret_cast<UINT_PTR>(Hwnd(button));
  tool.lpszText = const_cast<wchar_t*>(Wide(button.Hint));
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Backend::DrawComboItem(const DRAWITEMSTRUCT& item, const TComboBox& combo) {
  const auto index = static_cast<size_t>(item.itemID);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const HDC dc = item.hDC;
  // The background is filled before the index check, so an empty field with no selection (itemID
  // -1) is still cleared.
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // itemID is -1 when there is no item; an index beyond the model's items draws nothing but the
  // background.
  if (item.itemID == static_cast<UINT>(-1) || index >= combo.Items().size()) return;
  const UINT dpi = DpiOf(item.hwndItem);
  RECT text = item.rcItem;
  text.left += Scale(kSwatchInset, dpi);
  // Swatches() is indexed together with Items(); an item with no swatch has its text start right
  // after the inset.
  if (const std::optional<TColor> swatch = combo.Swatches()[index]) {
    const int inset = Scale(kSwatchInset, dpi);
    RECT box{text.left, item.rcItem.top + inset, text.left + Scale(kSwatchWidth, dpi),
             item.rcItem.bottom - inset};
    FillRect(dc, &box, BrushFor(*swatch));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
    text.left = box.right + Scale(kSwatchGap, dpi);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // The form's font is selected for the text and the old font is put back afterwards, because the
  // device context belongs to the list.
  const HGDIOBJ oldFont = SelectObject(dc, FontFor(combo.Font(), dpi));
  DrawTextW(dc, Wide(combo.Items()[index]), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  // The focus rectangle is drawn only when the item has the focus and the system has not asked to
  // hide focus rectangles.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    DrawFocusRect(dc, &item.rcItem);
  }
}

// The controls call this after a setter, and CreateControl calls it once; a control with no window
// is skipped.
void Win32Backend::Changed(TControl& control) {
  const HWND hwnd = Hwnd(control);
  if (hwnd == nullptr) return;
  switch (control.Kind()) {
    case TControlKind::Form:
      SyncText(hwnd, control.Caption());
      SyncPosition(hwnd, static_cast<const TForm&>(control));
      break;
    case TControlKind::ComboBox:
      SyncComboBox(hwnd, static_cast<const TComboBox&>(control));
      break;
    case TControlKind::CheckBox:
      SyncText(hwnd, control.Caption());
      if ((SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) !=
          static_cast<TCheckBox&>(control).Checked()) {
        SendMessageW(hwnd, BM_SETCHECK,
                     static_cast<TCheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      break;
    case TControlKind::Label:
    case TControlKind::Button:
      SyncText(hwnd, control.Caption());
      break;
    case TControlKind::Panel:
    case TControlKind::SpeedButton:
      // Panels and speed buttons paint their state themselves, so a repaint is all they need.
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
  }
}

void Win32Backend::ShowForm(TForm& form) {
  // The window is made on the first show only; later shows reuse the window that CloseForm hid.
  if (form.Handle == nullptr) CreateForm(form);
  const HWND hwnd = Hwnd(form);
  if (hwnd == nullptr) return;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  // The remembered focus, or else the first tab stop, gets the focus.
  RememberFocus(hwnd, true);
}

void Win32Backend::CloseForm(TForm& form) {
  // The window is only hidden here; Run destroys it after its loop, and the comment there says
  // why.
  if (form.Handle != nullptr) ShowWindow(Hwnd(form), SW_HIDE);
  // Only the main form ends Run's loop; other forms are just hidden.
  if (&form == mainForm_) PostQuitMessage(0);
}

std::optional<TColor> Win32Backend::PickColor(TForm& owner, TColor seed) {
  CHOOSECOLORW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Hwnd(owner);
  dialog.rgbResult = ColorRef(seed);
  dialog.lpCustColors = customColors_;
  // CC_RGBINIT makes the dialog open at the seed colour.
  dialog.Flags = CC_RGBINIT;
  // Cancel and failure both give nullopt.
  if (!ChooseColorW(&dialog)) return std::nullopt;
  return static_cast<TColor>(dialog.rgbResult);
}

bool Win32Backend::AskRetry(TForm& owner, const std::u16string& text) {
  // The box is modal, with the owner's caption as its title; only Retry counts as true.
  return MessageBoxW(Hwnd(owner), Wide(text), Wide(owner.Caption()), MB_RETRYCANCEL | MB_ICONERROR) ==
         IDRETRY;
}

// Which messages are the user's doing: while the form is busy they are dropped, so that nothing can close
// the form or start anything under the work's feet. Esc still reaches the work through the key's state.
bool IsUserInput(UINT message) {
  // The ranges are keyboard messages, mouse messages in the client area, and mouse messages over
  // the title bar and frame.
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// The thread gets this by pointer; it lives on RunBusy's stack, and RunBusy does not return before
// the thread has ended. `failure` carries an exception from the thread back to the UI thread.
struct BusyJob {
  const std::function<void()>& work;
  std::exception_ptr failure;
};

DWORD WINAPI Win32Backend::BusyThread(LPVOID job) {
  auto& busy = *static_cast<BusyJob*>(job);
  // An exception must not leave a thread procedure, so it is caught here and rethrown by RunBusy.
  try {
    busy.work();
  } catch (...) {
    busy.failure = std::current_exception();
  }
  return 0;
}

void Win32Backend::DispatchWhileBusy(std::atomic<bool>* escape) {
  MSG message;
  // This drains every message that is waiting, so one wake of the wait handles the whole batch.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Esc is noted before it is dropped with the other user input, so the work sees `escape` set
    // even though the key never reaches a window.
    if (escape != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) *escape = true;
    if (IsUserInput(message.message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// How often RunBusy runs its tick.
constexpr DWORD kTickMilliseconds = 150;

// The work runs on a thread of its own while this one keeps the window painted.
void Win32Backend::RunBusy(TForm& form, const std::function<void()>& work, const std::function<void()>& tick,
                           std::atomic<bool>& escape) {
  // `work` is held by reference, which is valid because RunBusy outlives the thread's use of it.
  BusyJob job{work, nullptr};
  const HANDLE thread = CreateThread(nullptr, 0, BusyThread, &job, 0, nullptr);
  if (thread == nullptr) {  // no thread to be had: the work runs here, the window waits
    work();
    // Without a thread, the tick still runs once after the work, as on the threaded path.
    return tick();
  }
  // From here on FormProc ignores closing and commands.
  busy_ = true;
  UpdateWindow(Hwnd(form));
  DWORD lastTick = GetTickCount();
  // The wait ends when the thread finishes, when input arrives, or after 150 ms. The unsigned
  // subtraction stays right when GetTickCount wraps, and frequent messages do not speed up the
  // ticks.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, kTickMilliseconds, QS_ALLINPUT) != WAIT_OBJECT_0) {
    DispatchWhileBusy(&escape);
    if (GetTickCount() - lastTick >= kTickMilliseconds) {
      lastTick = GetTickCount();
      tick();
    }
  }
  busy_ = false;
  CloseHandle(thread);
  // busy_ is cleared and the handle closed before a failure is rethrown, so the form takes orders
  // again; no final tick runs in that case.
  if (job.failure) std::rethrow_exception(job.failure);
  // One last tick after success lets the caller show the finished state.
  tick();
}

void Win32Backend::Pause(TForm& form, int32_t milliseconds) {
  // This is the same guard as RunBusy's, but with no thread: the loop waits only for the time that
  // is left, and keeps painting.
  busy_ = true;
  UpdateWindow(Hwnd(form));
  const DWORD start = GetTickCount();
  // For a 500 ms pause, a message at 120 ms wakes the wait, and the next wait is for the 380 ms
  // that remain.
  for (DWORD passed = 0; passed < static_cast<DWORD>(milliseconds); passed = GetTickCount() - start) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(milliseconds) - passed, QS_ALLINPUT);
    DispatchWhileBusy(nullptr);
  }
  busy_ = false;
}

// Alt with a speed button's access key presses it.
bool PressAccessKey(const TForm& form, const MSG& message) {
  // Bit 29 of a key message's lParam is the context code, which is set while Alt is held.
  const bool alt = (message.lParam & (LPARAM{1} << 29)) != 0;
  if (message.message != WM_SYSKEYDOWN || !alt) return false;
  for (TControl* control : form.Controls()) {
    if (control->Kind() != TControlKind::SpeedButton) continue;
    auto* button = static_cast<TSpeedButton*>(control);
    // AccessKey is compared with the virtual-key code in wParam; 0 means the button has no access
    // key.
    if (button->AccessKey != 0 && message.wParam == static_cast<WPARAM>(button->AccessKey)) {
      button->Click();
      return true;
    }
  }
  return false;
}

void Win32Backend::Run(TForm& mainForm) {
  mainForm_ = &mainForm;
  mainForm.Show();
  MSG message;
  // The loop ends when the main form stops showing, or when GetMessageW returns 0 for the WM_QUIT
  // posted by CloseForm, or -1 on an error.
  while (mainForm.Showing() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // An access key that presses a button is consumed here, before the dialog manager sees the
    // message.
    if (PressAccessKey(mainForm, message)) continue;
    // IsDialogMessageW gives Tab, Enter and Esc their dialog meaning, and asks FormProc for the
    // default button with DM_GETDEFID.
    if (!IsDialogMessageW(Hwnd(mainForm), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The windows go only now: a click handler may close the form while its button is still busy.
  if (mainForm.Handle != nullptr) {
    // The focus property is removed while the window still exists.
    RemovePropW(Hwnd(mainForm), kFocusProperty);
    DestroyWindow(Hwnd(mainForm));
  }
  // All handles are cleared because the child windows die with their parent, and a later ShowForm
  // will make new windows.
  mainForm.Handle = nullptr;
  for (TControl* control : mainForm.Controls()) control->Handle = nullptr;
  mainForm_ = nullptr;
}

LRESULT Win32Backend::ColorStatic(HDC dc, const TControl& control) {
  // The returned brush paints the control's background, and SetBkColor paints behind the text, so
  // both match the panel or form under the control.
  const TColor back = BackColor(control);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, ColorRef(back));
  return reinterpret_cast<LRESULT>(BrushFor(back));
}

LRESULT CALLBACK Win32Backend::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // WM_NCCREATE is the first message that carries the creation parameters; attaching here lets
    // the rest of creation find the form.
    Attach(hwnd, *static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  TControl* control = ControlOf(hwnd);
  // Messages that arrive before WM_NCCREATE find no control and get the default handling.
  if (control == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  TForm& form = static_cast<TForm&>(*control);
  switch (message) {
    case WM_ERASEBKGND:
      FillBackground(hwnd, reinterpret_cast<HDC>(wParam), Of(form).BrushFor(form.Color()));
      return 1;
    case WM_MOVE:
      // The form's stored position follows the window, and SyncPosition compares before moving, so
      // this update does not move the window again.
      if (RECT rect; !IsIconic(hwnd) && GetWindowRect(hwnd, &rect)) form.SetPosition(rect.left, rect.top);
      return 0;
    case WM_ACTIVATE:
      RememberFocus(hwnd, LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_CLOSE:
      if (!Of(form).busy_) form.Close();
      return 0;
    case WM_COMMAND:
      if (!Of(form).busy_) Command(form, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DPICHANGED:
      // HIWORD(wParam) is the new DPI, and lParam points at the suggested window rectangle.
      Of(form).DpiChanged(form, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_MEASUREITEM:
      // Combo boxes are the only owner-drawn controls this backend creates, so each measured item
      // is a combo line at the form's DPI.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
          static_cast<UINT>(Scale(kComboItemHeight, DpiOf(hwnd)));
      return TRUE;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const TControl* child = ControlOf(item.hwndItem);
      // Owner-drawn items of anything other than a combo box are left unhandled.
      if (child == nullptr || child->Kind() != TControlKind::ComboBox) return FALSE;
      Of(form).DrawComboItem(item, static_cast<const TComboBox&>(*child));
      return TRUE;
    }
    case DM_GETDEFID:
      // DC_HASDEFID in the high word tells the dialog manager that the low word holds a button id.
      return MAKELRESULT(DefaultButtonId(form), DC_HASDEFID);
    case WM_CTLCOLORSTATIC:
      // Labels and check boxes take the colour of what they sit on.
      if (const TControl* child = ControlOf(reinterpret_cast<HWND>(lParam));
          child != nullptr &&
          (child->Kind() == TControlKind::Label || child->Kind() == TControlKind::CheckBox)) {
        return Of(form).ColorStatic(reinterpret_cast<HDC>(wParam), *child);
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK Win32Backend::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // A panel that is not attached yet falls through to the default erase.
      if (const TControl* panel = ControlOf(hwnd)) {
        FillBackground(hwnd, reinterpret_cast<HDC>(wParam),
                       Of(*panel).BrushFor(static_cast<const TPanel*>(panel)->Color()));
        return 1;
      }
      break;
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      // The form handles what its controls report, whichever panel they sit on.
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Backend::TrackSpeedButton(HWND hwnd, LONG_PTR state) {
  // The state is stored at offset 0 of the window's extra bytes.
  const LONG_PTR was = GetWindowLongPtrW(hwnd, 0);
  // An unchanged state causes neither a repaint nor a hover event.
  if (was == state) return;
  SetWindowLongPtrW(hwnd, 0, state);
  InvalidateRect(hwnd, nullptr, TRUE);
  auto* button = static_cast<TSpeedButton*>(ControlOf(hwnd));
  // OnHover fires only when the hot bit flips, not when only the pressed bit changes.
  if (button != nullptr && ((was ^ state) & kHot) != 0 && button->OnHover)
    button->OnHover((state & kHot) != 0);
}

void Win32Backend::PaintSpeedButton(HWND hwnd, const TSpeedButton& button) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  RECT rect;
  GetClientRect(hwnd, &rect);
  FillRect(dc, &rect, Of(button).BrushFor(BackColor(button)));
  const LONG_PTR state = GetWindowLongPtrW(hwnd, 0);
  // Pressed draws a sunken edge and shifts the caption one pixel down and to the right; hot alone
  // draws a raised edge.
  if (state & kPressed) {
    DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
    OffsetRect(&rect, 1, 1);
  } else if (state & kHot) {
    DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
  }
  SetBkMode(dc, TRANSPARENT);
  const UINT dpi = DpiOf(hwnd);
  const HGDIOBJ oldFont = SelectObject(dc, Of(button).FontFor(button.Font(), dpi));
  constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  const TColor color = button.Font().Color;
  // When LooksLike holds for the caption colour and the background, an outline is drawn before the
  // caption.
  if (LooksLike(color, BackColor(button))) {
    // The caption keeps its colour; an outline of one design pixel around it makes it readable.
    SetTextColor(dc, ColorRef(OutlineFor(color)));
    // One design pixel at the current DPI: 1 at 96 DPI, 2 at 192 DPI.
    const int width = Scale(1, dpi);
    // The caption is drawn eight times in the outline colour, shifted in each direction, and the
    // real caption is drawn over them below.
    for (const POINT step : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}, POINT{-1, -1}, POINT{1, 1},
                             POINT{-1, 1}, POINT{1, -1}}) {
      RECT around = rect;
      OffsetRect(&around, step.x * width, step.y * width);
      DrawTextW(dc, Wide(button.Caption()), -1, &around, kFormat);
    }
  }
  SetTextColor(dc, ColorRef(color));
  DrawTextW(dc, Wide(button.Caption()), -1, &rect, kFormat);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK Win32Backend::SpeedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* button = static_cast<TSpeedButton*>(ControlOf(hwnd));
  if (button == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The signed short casts keep coordinates left of or above the button negative while the mouse
  // is captured.
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  RECT client;
  GetClientRect(hwnd, &client);
  switch (message) {
    case WM_PAINT:
      PaintSpeedButton(hwnd, *button);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:  // no SetFocus: the button takes no keyboard focus
      // Capture makes the button-up message come here even when the mouse is released outside the
      // button.
      SetCapture(hwnd);
      TrackSpeedButton(hwnd, kHot | kPressed);
      return 0;
    case WM_MOUSEMOVE: {
      // TME_LEAVE is asked for on every move, so the system sends WM_MOUSELEAVE once the pointer
      // leaves the button.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
      const bool inside = PtInRect(&client, point) != FALSE;
      // Dragging out while held clears the state; dragging back in sets it to pressed again.
      TrackSpeedButton(hwnd, inside ? (GetCapture() == hwnd ? kHot | kPressed : kHot) : 0);
      return 0;
    }
    case WM_MOUSELEAVE:
      // While captured, leaving is ignored, because WM_MOUSEMOVE keeps reporting the position.
      if (GetCapture() != hwnd) TrackSpeedButton(hwnd, 0);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) {
        ReleaseCapture();
        // Releasing outside the button presses nothing, so dragging off it cancels the click.
        if (PtInRect(&client, point)) button->Click();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // When capture is lost, by release or taken away, the pressed bit is cleared and the hot bit
      // kept.
      TrackSpeedButton(hwnd, GetWindowLongPtrW(hwnd, 0) & kHot);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// The factory is the only way in, because Win32Backend sits in this file's unnamed namespace.
std::unique_ptr<Backend> MakeWin32Backend() {
  return std::make_unique<Win32Backend>();
}

}  // namespace widgets
