// The text edit box: the input field of the text-mode boxes. It holds a string of limited length that the user
// edits; Enter accepts it, Escape brings back the text from before the first change. Masked, it takes printable ASCII
// only, its owner shows '*' for every character, and its text is wiped when it goes: the password entry.
#pragma once

#include <functional>

#include "forms/text/text_object.h"

class TextEditBox : public TextPopupWindow {
 public:
  using Drawer = std::function<Status(TextEditBox& field)>;

  explicit TextEditBox(TextContext& context) : TextPopupWindow(context) {}
  ~TextEditBox() override;

  // Sizes the box from the prompt and the maximum length of the head's statement (a STRING op).
  Status Initialize(const TextControlHead& head) override;
  // The owner's drawing when it gave one, else the window's.
  Status Draw() override { return drawer_ ? drawer_(*this) : TextPopupWindow::Draw(); }
  Status HandleAction(TextAction& action) override;
  Status SetFocus(bool focus) override {
    focus_ = focus;
    return EFI_SUCCESS;
  }
  Status SetMask(bool masked);
  // Before Initialize; null is the empty text.
  Status SetText(const char16_t* text);

  void SetDrawer(Drawer drawer) { drawer_ = std::move(drawer); }

  const String& text() const { return text_; }
  bool masked() const { return masked_; }
  char16_t maskCharacter() const { return maskCharacter_; }
  uint16_t maximum() const { return maximum_; }
  // How many lines of the text the owner's drawing showed.
  uint16_t visibleLines = 0;

 private:
  void TakeBackup();
  void Append(char16_t character);
  EditBoxEntry Entry() const;

  std::unique_ptr<ScreenBuffer> saved_;
  bool masked_ = false;
  uint16_t maximum_ = 0;
  String text_;
  String backup_;
  char16_t maskCharacter_ = 0;
  bool edited_ = false;
  Drawer drawer_;
};
