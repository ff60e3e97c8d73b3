// `CDropDownWidget`, the setup's widget for a one-of question: the chosen option's text with a small button at its
// right, and an option list that opens below it (above it where there is no room below) while the user chooses.
// Enter, a click or the button open the list; a chosen option, Escape, Left or Right, a click elsewhere or the loss
// of the focus close it. '+' and '-' choose the next or previous option without opening it. A list whose third and
// last entry is a marker may ask for a special display: a short text in a colour of its own, without frame or button.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/controls/text_label.h"
#include "widgets/editors/option_list_widget.h"
#include "widgets/editors/value_editor.h"
#include "widgets/text/button_widget.h"

class CDropDownWidget : public CValueEditor {
 public:
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr int32_t kLabelWidth = 300;
  static constexpr uint32_t kLabelTextColor = 0xFF404040;
  static constexpr uint32_t kFrameColor = 0xFFFFFFFF;
  // The list lies this far (in the design's pixels) below the widget, or above it when it flips up.
  static constexpr double kListGapBelow = 2.0;
  static constexpr double kListGapAbove = 6.0;
  // The chevron, in the design's pixels: its width and height, and its distance from the frame's right edge.
  static constexpr double kChevronWidth = 10.0;
  static constexpr double kChevronHeight = 5.0;
  static constexpr double kChevronMargin = 8.0;

  explicit CDropDownWidget(CView& parent);
  ~CDropDownWidget() override;

  // ---- What the tree tells the widget; the option list keeps the record and the value.
  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueFormat(ValueFormatKind kind) override;
  void SetDataType(NodeDataType type) override;
  void SetData(std::unique_ptr<NodeData> record) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return valueLabel_->GetView(); }
  void ApplyStateLook() override;
  // The frame, and the chevron that says the field opens, in the text's colour at the field's right end (the
  // button's picture, when it has one, lies over it).
  void Draw(Canvas& canvas) override;

  // ---- Input.
  void OnReleasedOver(const PointerAt& event) override;
  void OnClick(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  void Open();
  void Close();

  // ---- For tests and the pages that look at it.
  bool IsOpen() const { return open_; }
  bool MarkerDisplay() const { return markerDisplay_; }
  const String& DisplayText() const { return displayText_; }
  CTextLabel& ValueLabel() const { return *valueLabel_; }
  CButtonWidget& Button() const;
  COptionListWidget& List() const;

 private:
  class ButtonSink;
  class DropList;

  void OnButtonPressed();
  void OnListChosen(size_t index);
  void OnListLeft();
  void LayOutParts();
  // The display of a three-entry list that ends in a marker, or of a coloured entry.
  void ApplyMarker(const OptionListData& options);
  void ApplyColouredEntry(const OptionListData::Option& option);
  void SetFrameDrawn(bool on);
  int32_t ListTop() const;
  int32_t ListHeight() const;

  // The text colours that a special display replaces: normal, focused, selected and hover.
  static constexpr size_t kSavedColors = 4;
  static constexpr std::array<LookState, kSavedColors> kSavedLooks = {LookState::Normal, LookState::Focused,
                                                                      LookState::Selected, LookState::Hover};

  Ref<CTextLabel> valueLabel_;
  // The button reports its presses to the drop-down alone, under an item of the drop-down's.
  std::unique_ptr<ButtonSink> buttonSink_;
  GuiItem buttonItem_;
  Ref<CButtonWidget> button_;
  Ref<COptionListWidget> list_;
  // The attributes that the list takes from the drop-down's list (fonts and colours), kept as long as the list
  // names them.
  std::unique_ptr<NodeAttr> listAttributes_;
  String displayText_;
  bool open_ = false;
  bool markerDisplay_ = false;
  std::array<uint32_t, kSavedColors> savedText_{};
  bool flipUp_ = true;
};
