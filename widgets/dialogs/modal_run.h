// The modal runs of the dialogs. A dialog that asks a question runs the application's modal loop until it has its
// answer; a dialog opened from inside another (a driver's box from a callback, F12 inside a box) runs a loop of its
// own inside that one. Each run keeps its own answer and its own end, so that the inner dialog's button answers the
// inner question alone, and when it ends the outer dialog comes back on the screen.
#pragma once

#include <cstddef>
#include <cstdint>

class DialogNeeds;

// Answers of a dialog: accepted (Ok or Yes) and refused (Cancel, No, Escape or no answer at all).
inline constexpr uint32_t kAnswerAccepted = 0;
inline constexpr uint32_t kAnswerRefused = 1;

// A dialog while it runs modally: what it shows again when a dialog opened inside it ends.
class ModalDialog {
 public:
  virtual void ShowAgain() = 0;

 protected:
  ~ModalDialog() = default;
};

struct ModalRun {
  explicit ModalRun(ModalDialog& dialog) : dialog(dialog) {}
  ModalDialog& dialog;
  uint32_t answer = kAnswerRefused;
  bool ended = false;
  ModalRun* outer = nullptr;
};

class ModalRuns {
 public:
  explicit ModalRuns(DialogNeeds& needs) : needs_(needs) {}
  ModalRuns(const ModalRuns&) = delete;
  ModalRuns& operator=(const ModalRuns&) = delete;

  // Runs the modal loop until `run` ends, or for one turn while the single pass is on. The press that opened the
  // dialog goes on as no drag inside it.
  void Run(ModalRun& run);
  // Ends the innermost run with `answer`; nothing when no dialog runs modally.
  void End(uint32_t answer);
  // Shows what lies behind a dialog that ended: the dialog of the run around it, else the page it was opened on.
  void ShowBehind();

  bool Modal() const { return innermost_ != nullptr; }
  ModalRun* Innermost() const { return innermost_; }
  size_t Depth() const;

  // While on, every modal loop ends after one turn (around each call of the progress box).
  bool SinglePass() const { return singlePass_; }
  void SetSinglePass(bool on) { singlePass_ = on; }

 private:
  DialogNeeds& needs_;
  ModalRun* innermost_ = nullptr;
  bool singlePass_ = false;
};
