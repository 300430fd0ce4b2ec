// The fill dialog: the tool's only window. It reads the host's selection from JWC_TEMP.TXT beside the
// executable, lets the user choose a colour and the curve option, and on OK answers in the same file with one
// solid per triangle found among the selected lines. It remembers its position and choices in a .dat file of
// its own beside the executable.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "fill/FillJob.h"
#include "fill/TriangleSearch.h"
#include "platform/Platform.h"
#include "widgets/Widgets.h"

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
  widgets::TLabel LabelTarget;  // where the fills go: the host's current layer group and layer
  widgets::TCheckBox CheckBox2;
  widgets::TCheckBox CheckBox3;  // every closed area instead of the triangles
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

  // What the status line is telling while a run goes on.
  enum class TRunPhase { Searching, Writing, Renaming };

  // OK's work, on a thread of its own while the window stays alive: the search (or the area fill in its
  // place when CheckBox3 was ticked), the answer, its writing. The search's orientation and duplicate tests
  // are those of fill/TriangleSearch.h; the form has no copies of its own.
  void RunFill(const TFillChoice& choice);
  // Writes the queued answer, its percentage going on from `fromPercent`; Esc stops it until the answer is in
  // place.
  void WriteAnswer(int32_t fromPercent);
  // While the answer cannot be written, tells the user why and offers to try again.
  void RetryWhileUnwritten();
  // The status line a few times a second during a run.
  void ShowProgress();
  // After the run: what came of it, left in view long enough to be read unless the run was instant.
  void ShowResult(std::chrono::steady_clock::duration took);
  std::u16string ResultText() const;
  // The status line when nothing is going on: what OK will do, or what the colour choice needs.
  void ShowIdleStatus();
  // True when OK found triangles: the transfer file is answered with them.
  bool OKflag() const { return Outcome == TFillOutcome::Found; }
  std::u16string TempFile() const { return AppPath + u"JWC_TEMP.TXT"; }
  // What the status line says once the host's file is read (`opened`: OpenTempFile's result).
  std::u16string OpeningStatus(bool opened) const;
  std::u16string UnwrittenText() const;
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
  bool AreasChosen = false;  // CheckBox3 at OK
  TAreaFillResult Areas;

  std::u16string openingStatus_;
  bool colourChosen_ = false;  // a colour was chosen in this run
  bool running_ = false;       // OK's work is going on: the status line is the run's
  // Written across threads: by the run, and by the window when Esc is pressed.
  std::atomic<bool> escape_{false};
  std::atomic<TRunPhase> phase_{TRunPhase::Searching};
  std::atomic<int32_t> percent_{0};
  // How the answer's writing ended, and why it failed (told on the run's thread); nothing when none was due.
  std::optional<TAnswerWrite> written_;
  vokta::TExchangeResult writeFailure_;
};
