// `CWidgetBase`, the class that every widget of the setup derives from. It gives each widget what the setup tree
// hands over (item, attributes, value text, data record, state, editable flag and event sink), the frame drawn in the
// view with colours that follow the look state, the base reactions to pointer, focus and keys (reported upwards to
// the containing control as notification codes), and the services that containers use: the alignment animation that
// scrolls a content view to a child, and pass-through access to the focus manager.
//
// A widget is made with `MakeRef<Class>(parent)`: its view holds it from construction on, so the caller may drop its
// reference at once. Subclasses run this constructor first, then make their own views inside `InnerView()`; their
// `ApplyAttributes` runs `WidgetApplyAttributes` first and then reads their own ids.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gui/controls/root_control.h"
#include "gui/time/animation.h"
#include "gui/tree/focus_manager.h"
#include "gui/tree/widget_needs.h"
#include "widgets/base/widget_codes.h"
#include "widgets/base/widget_control.h"

// What the widget's animations tell it: started, a run finished, progress after easing. Each animation carries an
// argument that tells the widget which of its animations spoke; the alignment animation's is `kAlignAnimation`.
using WidgetListener = AnimationTarget;

// An image of the platform's image set: the set's GUID and an image id; id 0 shows nothing.
struct WidgetImageRef {
  uint16_t id = 0;
  Guid source = kGuiImageSetGuid;
};

// Where `WidgetAnimateAlign` lines a child up with the viewport.
enum class AlignAxis : uint8_t { Vertical = 0, Horizontal = 1 };
enum class AlignEdge : uint8_t {
  Start = 1,  // the child's top (left) on the viewport's top (left)
  End = 2,    // the child's bottom (right) on the viewport's bottom (right)
};

// Whether the move tracker is holding a drag, for a widget that must not act on a click that ended one.
struct DragState {
  bool pressed = false;
};

class CWidgetBase : public CWidgetControl, public TreeWidget, protected WidgetListener {
 public:
  static constexpr int32_t kBaseFrameInset = 3;
  static constexpr uint32_t kDefaultTextColor = 0xFF404040;
  static constexpr uint32_t kAlignDurationMs = 100;
  static constexpr int32_t kAlignAnimation = 0;
  static constexpr size_t kContainerParamCount = 8;
  // The cursor's pictures in the image set: over a widget that reports its item, and elsewhere.
  static constexpr uint32_t kCursorOverItemImageId = 2561;
  static constexpr uint32_t kCursorPlainImageId = kCursorImageId;

  explicit CWidgetBase(CView& parent);
  ~CWidgetBase() override;

  // ---- What the setup tree tells the widget (gui/tree/widget_needs.h).
  ViewController& Controller() override { return *this; }
  CView* View() override { return GetView(); }
  CView* ContentView() override { return GetChildView(); }
  void SetItemId(GuiItem* item) override { item_ = item; }
  // `WidgetApplyAttributes`; subclasses run it first and then read their own ids.
  void ApplyAttributes(const NodeAttr& first) override;
  void SetEventSink(WidgetEventSink* sink) override { sink_ = sink; }
  void SetValueFormat(ValueFormatKind kind) override { valueFormat_ = kind; }
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetDataType(NodeDataType type) override { dataType_ = type; }
  // The same record again is kept; another one replaces the old, which goes.
  void SetData(std::unique_ptr<NodeData> record) override;
  void SetEditable(bool editable, GuiItem* item) override;
  // Hidden widgets are invisible; only normal ones can take the focus.
  void SetState(ItemState state) override;
  // Registers an enabled view with the focus manager, focusable in the normal state only.
  void Refresh() override;

  GuiItem* GetItemId() const { return item_; }
  GuiItem* WidgetItem() const override { return item_; }
  ItemState GetState() const { return state_; }
  ValueFormatKind ValueFormat() const { return valueFormat_; }
  NodeDataType DataType() const { return dataType_; }
  std::span<const uint8_t> ValueText() const { return valueText_; }
  NodeData* Data() const { return data_.get(); }
  WidgetEventSink* EventSink() const { return sink_; }
  // The view under which the tree builds the widget's child widgets; none for a widget without children.
  virtual CView* GetChildView() { return nullptr; }

  // ---- Drawing and look.
  // The frame: shadow, outline and fill, each where the view's draw flag asks for it.
  void Draw(Canvas& canvas) override;
  // Chooses colours (and, in subclasses, images and icons) for the current look; `WidgetApplyStateLook` here.
  virtual void ApplyStateLook() { WidgetApplyStateLook(); }
  void WidgetApplyStateLook();
  // The look by the base's precedence: selected, hover-focused, hover, focused, normal.
  LookState CurrentLook() const;
  // The same, with the marked flag counted as selected and the focus mark as focused, as most subclasses show them.
  LookState CurrentLookMarked() const;

  // ---- Pointer, focus and keys.
  void OnLeftDown(const PointerAt& event) override;
  void OnLeftUp(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  void OnFocus() override;
  void OnBlur() override;
  // Navigation keys become notification codes for the containing control; every other key is not taken.
  bool OnKey(KeyAction action) override;
  void OnWidthChanged() override { FitContentWidth(); }
  void OnHeightChanged() override { FitContentHeight(); }
  void OnNotify5(uint32_t code) final { OnNotify(static_cast<WidgetNotifyCode>(code)); }
  // Passes on what concerns the ancestors (focus in and out, show focused) and drops the rest.
  virtual void OnNotify(WidgetNotifyCode code);
  void OnFocusMark() final { OnFocusMarkChanged(); }
  virtual void OnFocusMarkChanged();
  // The widget's action, for subclasses: a button presses, a switch turns.
  virtual void OnActivate() {}

  bool Hovered() const { return hover_; }
  bool Focused() const { return focused_; }
  bool FocusMark() const { return focusMark_; }
  bool Marked() const { return marked_; }
  // Pages show the chosen one of several widgets as marked; most looks show it as selected.
  void SetMarked(bool on) { marked_ = on; }
  void ShowMarked(bool on) override {
    if (marked_ == on) return;
    marked_ = on;
    ApplyStateLook();
  }
  DragState GetDragState() const;

  // ---- The last key, as the application object read it.
  char16_t GetLastKeyChar() const;
  ScanCode GetLastKeyScan() const;
  const KeyCodeData& GetKeyRecord() const;

  // ---- The focus manager, for containers and editors that change the focus order.
  CView* FindFocusable(FocusFind kind) const;
  void ReorderFocusViews(std::span<CView* const> views) const;
  // The views join the focus order right after `view`, all enabled.
  void LinkFocusViewsAfter(CView& view, std::span<CView* const> views) const;
  // The views leave the focus order again.
  void RelinkFocusViews(CView& view, std::span<CView* const> views) const;

  // ---- Alignment, for the list and scroll containers.
  // Moves `moved` over 100 ms so that `child` lines up with `viewport` at `offset` from the chosen edge.
  void WidgetAnimateAlign(CView& moved, const CView& child, const CView& viewport, int32_t offset, AlignAxis axis,
                          AlignEdge edge);
  // The same at once, vertically.
  void WidgetAlignVertically(CView& moved, const CView& child, const CView& viewport, int32_t offset, AlignEdge edge);
  const AnimationAdapter& AlignAnimation() const { return align_; }

  // ---- Images set by code rather than by attributes (the date and drop-down widgets, a favourites page). With a
  // nonzero id `data` is the image set's GUID; with id 0 it is a firmware file's GUID. Data shorter than a GUID is
  // ignored.
  void WidgetSetNormalImage(std::span<const uint8_t> data, uint16_t id);
  void WidgetSetHoverImage(std::span<const uint8_t> data, uint16_t id);
  void WidgetSetFocusImage(std::span<const uint8_t> data, uint16_t id);
  void WidgetSetFontReference(std::span<const uint8_t> data);

 protected:
  // The base pass over an attribute list; see widget_attributes.h for the ids.
  void WidgetApplyAttributes(const NodeAttr* first);

  // Sends an event to the sink. Nothing without a sink or an item; with `needsEnabled`, nothing for a disabled view.
  bool CanReport(bool needsEnabled) const;
  void Report(WidgetEventCode code, WidgetEventValue value = {});
  // The notification to the nearest ancestor view that has a control.
  void NotifyContainer(WidgetNotifyCode code) const;
  // For subclasses whose handlers change the pointer or focus flag without the base's reports: a list row that
  // shows its focus without telling the list, a button whose blur also ends its hover.
  void SetHovered(bool on) { hover_ = on; }
  void SetFocused(bool on) { focused_ = on; }

  // The widget's listener: the alignment animation moves the moved view by the fraction.
  void OnTargetProgress(int32_t argument, double value) override;
  void MoveByFraction(double fraction);

  // Look tables by `LookState`: text (305, 314-317), background (306, 336-339), frame (1000-1004), fill (1005-1009).
  struct LookColors {
    std::array<uint32_t, kLookStateCount> text{kDefaultTextColor, 0, 0, 0, 0};
    std::array<uint32_t, kLookStateCount> back{};
    std::array<uint32_t, kLookStateCount> frame{0xFFFFFFFF, 0xFFF2B700, 0, 0xFFF2B700, 0};
    std::array<uint32_t, kLookStateCount> fill{0x33FFFFFF, 0x33FFFFFF, 0x0CFFFFFF, 0x33FFFFFF, 0};
    uint32_t focusMarkText = 0;  // a widget that carries the focus mark without the focus
  };
  // Images by `LookState`: firmware files (no attribute fills the selected one), the image set's images, icons.
  struct LookImages {
    std::array<std::optional<Guid>, kLookStateCount> files{};
    std::array<WidgetImageRef, kLookStateCount> sources{};
    std::array<WidgetImageRef, kLookStateCount> icons{};
    bool hasFocused = false;
    bool hasSelected = false;
    bool hasHover = false;
    bool hasHoverFocused = false;
  };

  LookColors colors_;
  LookImages images_;
  const NodeAttr* attributes_ = nullptr;  // the list last applied; the tree owns it
  std::vector<uint8_t> note_;             // 308: kept, never read
  uint32_t fontSize_ = 0;                 // 0: the subclass's default
  std::optional<Guid> font_;              // the font file for the widget's text labels
  uint8_t horizontalAlign_ = 0;           // 0 left, 1 centre, 2 right
  // 340-347, for containers and some editors (342-345: a layout's left, top, right and bottom margins).
  std::array<int32_t, kContainerParamCount> containerParams_{-1, 0, 0, 0, 0, 0, 0, 0};

 private:
  // Shows an image of the set on the view once both the GUID and a nonzero id are there.
  void ShowSourceImage(const WidgetImageRef& image);
  void SetLookImage(LookState look, std::span<const uint8_t> data, uint16_t id);
  void ShowCursor(uint32_t imageId) const;

  ItemState state_ = ItemState::Normal;
  bool hover_ = false;
  bool focused_ = false;
  bool focusMark_ = false;
  bool marked_ = false;
  GuiItem* item_ = nullptr;
  ValueFormatKind valueFormat_ = ValueFormatKind::None;
  NodeDataType dataType_ = NodeDataType::None;
  WidgetEventSink* sink_ = nullptr;
  std::vector<uint8_t> valueText_;
  std::unique_ptr<NodeData> data_;

  AnimationAdapter align_{*this, kAlignAnimation, EaseInCubic};
  int32_t alignStartX_ = 0;
  int32_t alignStartY_ = 0;
  int32_t alignEndX_ = 0;
  int32_t alignEndY_ = 0;
  WeakRef<CView> moved_;
};
