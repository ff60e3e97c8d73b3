#include "widgets/dialogs/modal_run.h"

#include "widgets/dialogs/dialog_needs.h"

void ModalRuns::Run(ModalRun& run) {
  run.outer = innermost_;
  innermost_ = &run;
  GuiApplication& app = needs_.App();
  app.ClearLeftHeld();
  while (!run.ended) {
    app.RunModalLoop();
    if (singlePass_) break;
  }
  innermost_ = run.outer;
}

void ModalRuns::End(uint32_t answer) {
  if (!innermost_) return;
  innermost_->answer = answer;
  innermost_->ended = true;
  needs_.App().QuitModal();
}

void ModalRuns::ShowBehind() {
  if (innermost_) return innermost_->dialog.ShowAgain();
  SetupTree& tree = needs_.Tree();
  tree.ShowPage(tree.CurrentRoot(), tree.CurrentFocusItem());
}

size_t ModalRuns::Depth() const {
  size_t depth = 0;
  for (const ModalRun* run = innermost_; run; run = run->outer) ++depth;
  return depth;
}
