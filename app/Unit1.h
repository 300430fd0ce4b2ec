// The fill dialog: the tool's only window. It reads the host's selection from JWC_TEMP.TXT beside the
// executable, lets the user choose a colour and the curve option, and on OK answers in the same file with one
// solid per triangle found among the selected lines. It remembers its position and choices in a .dat file of
// its own beside the executable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fill/FillJob.h"
#include "exchange/JwwGaibu.h"
#include "fill/TriangleSearch.h"
#include "platform/Widgets.h"

// The application's title and the dialog's caption.
inline constexpr char16_t kToolTitle[] = u"Vokta - 三角形塗り";

class TForm1 : public widgets::TForm {
 public:
  // `exePath` is the executable's full path: the transfer file and the settings file lie beside it.
  TForm1(widgets::Backend& backend, std::u16string exePath);

  widgets::TPanel Panel1;
  widgets::TLabel Label1;
  widgets::TComboBox ComboBox1;
  widgets::TCheckBox CheckBox1;
  widgets::TSpeedButton SpeedButton1;
  widgets::TCheckBox CheckBox2;
  widgets::TLabel LabelM;
  widgets::TPanel Panel2;
  widgets::TButton Button1;
  widgets::TButton Button2;
  widgets::TColorDialog ColorDialog1;

  // The drawing model and command buffer of this run, from FormShow to FormClose.
  std::unique_ptr<TJGdata> JG;

  void FormShow();
  void FormClose();
  void Button1Click();
  void Button2Click();
  void SpeedButton1Click();

  // The settings file (Settings.cpp).
  void OpenDatFile();
  void SaveDatFile();

 private:
  static constexpr int32_t DefaultLeft = 50;
  static constexpr int32_t DefaultTop = 50;

  // The search, run so that the window stays alive. Its orientation and duplicate tests are the functions
  // IsCounterClockwise and IsNewTriangle of app/TriangleSearch.h (the duplicate test reached through an index
  // that answers as IsNewTriangle does); the form has no copies of its own.
  bool FindTriangles();
  // True when OK found triangles: the transfer file is answered with them.
  bool OKflag() const { return Outcome == TFillOutcome::Found; }
  std::u16string TempFile() const { return AppPath + u"JWC_TEMP.TXT"; }
  // What the status line says once the host's file is read (`opened`: OpenTempFile's result).
  std::u16string OpeningStatus(bool opened) const;
  // Writes the queued answer; when that fails the user is told why before the tool ends.
  void SendAnswer();
  // A position saved on a monitor that is no longer there, or with the title bar out of reach, would leave
  // the dialog where it cannot be moved.
  void KeepOnScreen();

  std::u16string ExePath;
  std::u16string AppPath;  // the executable's folder, ending in a path delimiter
  std::u16string DatFile;  // the executable's path with the extension ".dat"
  // What OK came to; nothing before OK and after Cancel. Every outcome but Found queued a comment.
  std::optional<TFillOutcome> Outcome;
  int32_t col = 0;  // colour list index, -1 = none
  int32_t sc1 = 0;  // 1: the arbitrary colour is used
  int32_t sc2 = 0;  // the arbitrary colour
  int32_t pn = 0;
  std::vector<TTriangleField> pz;
};
