// `CButtonWidget`, the clickable button of the setup: dialog buttons, clickable list entries, tabs and top-bar items,
// and the value buttons of the date, time, clock and drop-down widgets. Its face shows the look's image (or lets the
// widget's background through) under the text label; the icon goes beside or above the text. The button reports
// activation, focus and, when asked, the pointer's coming and going to its event sink.
#pragma once

#include "widgets/text/face_widget.h"

class CButtonWidget final : public CFaceWidget {
 public:
  explicit CButtonWidget(CView& parent) : CFaceWidget(parent) {}

  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void ApplyStateLook() override;

  void OnClick(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnActivate() override;

 private:
  friend void ButtonWidgetSetText(CButtonWidget& button, StringView text);

  bool HasIcon() const;
  // The layouts of a new text: beside the icon, above it, or text alone.
  void LayOutBeside(StringView text);
  void LayOutAbove(StringView text);
  void LayOutTextOnly(StringView text);
  // The events of an activation: the pointer counts as gone, then the activation itself.
  void ReportActivation();

  bool reportWhenDisabled_ = false;
  bool reportHover_ = false;
};

// Sets the button's label text directly, without a value and without changing its display text, as the date and time
// pickers label their buttons.
void ButtonWidgetSetText(CButtonWidget& button, StringView text);
