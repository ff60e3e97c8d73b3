// `CView`, the render node of the graphical setup. Every visible thing (the screen's root, the pages, every widget's
// views, the cursor, the tooltip) is a view in one tree: a view owns its children, knows where it lies on the screen,
// carries what painting and compositing need (alpha, colours, rotation, shadow, clipping, a picture, a colour matrix),
// hands input, focus and timer events to the control that drives it, and tells its listeners when its geometry
// changes. What a view means and draws is its control's business (`ViewController`, implemented by `CControl`).
//
// Views are counted: a parent holds its children, and whoever else keeps a view that may die first (the hover, the
// capture, the focus, a remembered focus) keeps a `WeakRef<CView>`.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/mappings/key_action.h"
#include "gui/kit/bitmap.h"
#include "gui/kit/color_matrix.h"
#include "gui/kit/rect.h"
#include "gui/kit/ref.h"
#include "uefi/guid.h"

class Canvas;
class CView;
struct ControlClass;
struct GuiItem;
class OffscreenSurface;
class Picture;

// A pointer event as a view and its control receive it: the position in the receiving view's coordinates, the view
// under the pointer where that is not the receiver (a captured move, a release over another view), and the buttons.
struct PointerAt {
  int32_t x = 0;
  int32_t y = 0;
  CView* over = nullptr;  // Lives for the call only.
  uint32_t buttons = 0;
};

// What a view asks of the control that drives it. Every operation does nothing by default; `CControl` gives them the
// base behaviour of every control (the pointer operations bubble to the parent view).
class ViewController : public RefCounted {
 public:
  // With a view: the control now drives it. With null: the view is going; the control lets go of it.
  virtual void Attach(CView* view) = 0;
  // Paints the control's content into its view's surface.
  virtual void Draw(Canvas&) {}

  virtual void OnPointerMove(const PointerAt&) {}
  virtual void OnLeftDown(const PointerAt&) {}
  virtual void OnLeftUp(const PointerAt&) {}
  virtual void OnReleasedOver(const PointerAt&) {}
  virtual void OnClick(const PointerAt&) {}
  virtual void OnMiddleButton(const PointerAt&) {}
  virtual void OnCapturedMove(const PointerAt&) {}
  virtual void OnHover(const PointerAt&) {}
  virtual void OnLeave(const PointerAt&) {}

  // True when the key was handled.
  virtual bool OnKey(KeyAction) { return false; }
  virtual void OnFocus() {}
  virtual void OnBlur() {}

  // After the view's geometry changed.
  virtual void OnLeftChanged() {}
  virtual void OnTopChanged() {}
  virtual void OnWidthChanged() {}
  virtual void OnHeightChanged() {}

  // A view timer of the view expired.
  virtual void OnTimer(uint32_t /*argument*/) {}

  // Notifications between a view and its control, by the view's `ControlNotify1` to `ControlNotify4`.
  virtual uint64_t OnNotify1(uint64_t) { return 0; }
  virtual void OnNotify2(uint64_t) {}
  virtual uint64_t OnNotify3(uint64_t) { return 0; }
  virtual void OnNotify4(uint64_t) {}
  // A code sent to the control by `NotifyControl`, `NotifySubtree` or `NotifyAncestor`.
  virtual void OnNotify5(uint32_t /*code*/) {}
  // The view gained or lost the focus mark (`UpdateFocusMark`).
  virtual void OnFocusMark() {}
  // The setup item that the control stands for, when it is a widget of the setup tree; null otherwise.
  virtual GuiItem* WidgetItem() const { return nullptr; }
  // The control's kind (`CControl::IsKindOf`), readable through the view; null for a control of no kind.
  virtual const ControlClass* GetClassTag() const { return nullptr; }
};

// How a container arranges its children; the containers of the widgets supply it.
class LayoutObject : public RefCounted {
 public:
  // Places the children of `view`.
  virtual void Layout(CView& view) = 0;
  // `child` was added to `view`: note it and lay the children out again.
  virtual void OnChildAdded(CView& view, CView& child) = 0;
  // `child` was unlinked from `view` and is about to be released: forget it and lay the children out again.
  virtual void OnChildRemoved(CView& view, CView& child) = 0;
  // Relinks the children of `view` in the order that the layout keeps for them (a container below reordered its
  // own), then lays them out; a layout that keeps no order leaves them.
  virtual void ApplyItemOrder(CView& /*view*/) {}
};

// What a view tells its listeners. The codes overlap as bits: a listener hears every code that shares a bit with its
// mask, so a mask of 1 also hears `BroughtToFront`, a mask of 2 also `Relaidout`.
enum class ViewEvent : uint32_t {
  LeftChanged = 1,
  TopChanged = 2,
  WidthChanged = 4,
  HeightChanged = 8,
  MarkedForRepaint = 16,
  BroughtToFront = 17,
  Relaidout = 18,
};
using ViewEventMask = uint64_t;

// A listener only hears that something happened; the update nodes that the system registers note it and act on the
// next turn of the main loop.
class ViewListener : public RefCounted {
 public:
  virtual void OnViewEvent() = 0;
};

// Where a view is placed against its parent's width or height.
enum class ViewAnchor : uint32_t {
  Near = 0,    // at the margin from the left or top
  Centre = 1,  // in the middle
  Far = 2,     // at the margin from the right or bottom
  None = 3,    // where left or top put it
};

class CView : public RefCounted {
 public:
  // A root view, held by the caller.
  static Ref<CView> CreateRoot();
  // A view appended to `parent`, which holds it. The result is borrowed: it lives while the parent keeps it.
  static CView& Create(CView& parent);

  // A root view; `CreateRoot` says so at the call.
  CView();
  ~CView() override;

  // ---- Position on the screen.
  int32_t GetAbsoluteX() const { return absoluteX_; }
  int32_t GetAbsoluteY() const { return absoluteY_; }
  // The other view's absolute position minus this one's.
  int32_t GetRelativeX(const CView& view) const { return view.absoluteX_ - absoluteX_; }
  int32_t GetRelativeY(const CView& view) const { return view.absoluteY_ - absoluteY_; }
  // The view's alpha, multiplied by that of every ancestor.
  uint8_t GetEffectiveAlpha() const;
  // {absolute x, absolute y, absolute x + width, absolute y + height}.
  RectF GetBounds() const;
  bool ContainsPoint(int32_t x, int32_t y) const;
  // The bounds overlap the render manager's root view.
  bool IsOnScreen() const;

  // ---- The tree.
  CView* GetParent() const { return parent_; }
  // Stores the parent and takes the position reference that follows from it (the parent's child origin, or the
  // parent).
  void SetParent(CView* parent);
  ViewController* GetControl() const { return control_.Get(); }
  // The view holds the control and tells it so with `Attach`.
  void SetControl(Ref<ViewController> control);

  // Appends `view` as the last child (drawn last, on top); the child may come from another parent. Returns it.
  CView& AddChild(Ref<CView> view);
  // Tells the layout object that a control's view was added under this view.
  void NotifyChildAdded(CView& view);
  // Unlinks and releases the child, then lays the children out again.
  void RemoveChild(CView& view);
  void RaiseChild(CView& view);
  void LowerChild(CView& view);
  void BringToFront();
  void SendToBack();

  // Children in drawing order: the first is drawn first and lies underneath.
  const std::vector<Ref<CView>>& Children() const { return children_; }
  CView* GetFirstChild() const;
  CView* GetLastChild() const;
  CView* GetNextSibling() const;
  CView* GetPreviousSibling() const;

  CView* FindById(uint32_t id);
  // The nearest ancestor that clips its children, else the render manager's root view.
  CView* GetClippingAncestor() const;

  // ---- Repainting (the render manager and the painting of views).
  // Adds the view's screen area to the dirty rectangles.
  void AddDirtyArea();
  // The view's content must be painted again.
  void Invalidate();
  // Only `area` of the content changed (in the view's own pixels, which its scale does not touch): the next paint draws
  // that part of the surface again, inside a clip, and composes only it; the rest of the surface stays. The caller
  // vouches that nothing else changed since the last paint. Without a surface, or with a whole repaint pending, it is
  // the same as `Invalidate`.
  void InvalidateArea(const RectF& area);
  // Marked for a whole repaint; a part marked before is forgotten.
  void MarkForRepaint();
  void InvalidateSubtreeImage() { subtreeImageValid_ = false; }
  bool NeedsRepaint() const { return needsRepaint_; }

  // The paint pass: paints this view into its surface when needed, then its children.
  virtual void Paint();
  // The compose pass: draws the parts of this view and its children that lie in `dirty` onto `canvas`, whose origin
  // is at screen position (`offsetX`, `offsetY`).
  virtual void Composite(Canvas& canvas, std::span<RectF> dirty, const RectF& clip, int32_t offsetX, int32_t offsetY);
  // Releases the surface of this view and of every descendant; the next paint makes new ones.
  void DropSurface();
  // Invisible or wholly beside the screen; such a view loses its surface.
  bool IsOffScreen();
  OffscreenSurface* GetSurface() const { return surface_.get(); }
  // The surface's pixels, made when missing, for a caller that writes them itself and then invalidates the view.
  // Empty when the view has no size or no memory can be had.
  std::span<Pixel> GetPixels();
  // Byte total of every view surface alive.
  static uint64_t SurfaceBytes();

  // ---- Listeners.
  void AddListener(Ref<ViewListener> listener, ViewEventMask mask);
  void RemoveListener(ViewListener& listener);
  void FireListeners(ViewEvent event);

  // ---- Layout.
  // Fits the size to the children when auto-size, auto-width or auto-height asks for it.
  void FitToChildren();
  void ChildGeometryChanged(bool relayout);
  // The layout object's `Layout`, then listeners hear `Relaidout`.
  void Relayout();
  LayoutObject* GetLayoutObject() const { return layout_.Get(); }
  // Null is ignored; otherwise the view holds the object and lays its children out with it.
  void SetLayoutObject(Ref<LayoutObject> layout);
  // Moves the view back inside its clipping ancestor.
  void KeepInsideClip();

  // ---- Input.
  // The deepest visible view under the screen point; with `interactiveOnly`, a child's answer counts only when it is
  // pointer-enabled.
  CView* HitTest(int32_t x, int32_t y, bool interactiveOnly);
  bool OnKey(KeyAction key);
  void OnFocus();
  void OnBlur();
  virtual void OnPointerMove(const PointerAt& event);
  virtual void OnLeftDown(const PointerAt& event);
  virtual void OnLeftUp(const PointerAt& event);
  virtual void OnClick(const PointerAt& event);
  virtual void OnReleasedOver(const PointerAt& event);
  virtual void OnRightDown(const PointerAt&) {}
  virtual void OnRightUp(const PointerAt&) {}
  virtual void OnMiddleButton(const PointerAt& event);
  virtual void OnCapturedMove(const PointerAt& event);
  virtual void OnHover(const PointerAt& event);
  virtual void OnLeave(const PointerAt& event);
  void OnTimer(uint32_t argument);

  // ---- Notifications to controls.
  uint64_t ControlNotify1(uint64_t argument);
  void ControlNotify2(uint64_t argument);
  uint64_t ControlNotify3(uint64_t argument);
  void ControlNotify4(uint64_t argument);
  void NotifyControl(uint32_t code);
  // This view's control, then every descendant's.
  void NotifySubtree(uint32_t code);
  // The nearest ancestor's control.
  void NotifyAncestor(uint32_t code);

  // ---- Focus.
  // The first focus candidate from `start` over its following siblings and into their remembered focus and children.
  static CView* NextFocusable(CView* start);
  static CView* PreviousFocusable(CView* start);
  CView* GetRememberedFocus() const { return rememberedFocus_.Get(); }
  void SetRememberedFocus(CView* view) { rememberedFocus_ = view; }
  // Moves the focus mark to the end of the remembered-focus chain below this view.
  void UpdateFocusMark();

  // ---- Picture and colour matrix.
  void SetColorMatrix(const ColorMatrix& matrix) { colorMatrix_ = matrix; }
  const ColorMatrix& GetColorMatrix() const { return colorMatrix_; }
  // The image manager's picture of a path or URL name.
  void SetImageByName(StringView name);
  // The image manager's picture of a firmware file or image set and an image id.
  void SetImageById(const Guid& file, uint32_t id);
  // A picture decoded from `data` at the view's size and cached under `key`; the caller may free `data` afterwards.
  void SetImageFromMemory(std::span<const uint8_t> data, const Guid& key);
  const Picture* GetImage() const { return image_.Get(); }
  int32_t GetImageWidth() const { return imageWidth_; }
  int32_t GetImageHeight() const { return imageHeight_; }

  // ---- Properties.
  uint32_t GetId() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  int32_t GetLeft() const { return left_; }
  void SetLeft(int32_t left);
  int32_t GetTop() const { return top_; }
  void SetTop(int32_t top);
  // `SetLeft` and `SetTop` in one step, which makes only the old and the new area dirty, not the one between: for the
  // pointer's cursor.
  void SetPosition(int32_t left, int32_t top);
  int32_t GetWidth() const { return width_; }
  void SetWidth(int32_t width);
  int32_t GetHeight() const { return height_; }
  void SetHeight(int32_t height);
  int32_t GetRotation() const { return rotation_; }
  void SetRotation(int32_t degrees);
  int32_t GetPivotX() const { return pivotX_; }
  void SetPivotX(int32_t x);
  int32_t GetPivotY() const { return pivotY_; }
  void SetPivotY(int32_t y);
  uint8_t GetAlpha() const { return alpha_; }
  void SetAlpha(uint8_t alpha);
  uint32_t GetBackColor() const { return backColor_; }
  void SetBackColor(uint32_t argb);
  uint32_t GetTextColor() const { return textColor_; }
  void SetTextColor(uint32_t argb);
  bool GetCacheSubtree() const { return cacheSubtree_; }
  void SetCacheSubtree(bool on);
  bool GetFocusable() const { return focusable_; }
  void SetFocusable(bool on) { focusable_ = on; }
  bool GetKeyRedirect() const { return keyRedirect_; }
  void SetKeyRedirect(bool on) { keyRedirect_ = on; }
  bool GetClipChildren() const { return clipChildren_; }
  void SetClipChildren(bool on);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool GetFrameShadow() const { return frameShadow_; }
  void SetFrameShadow(bool on);
  bool GetFrameFill() const { return frameFill_; }
  void SetFrameFill(bool on);
  bool GetFrameStroke() const { return frameStroke_; }
  void SetFrameStroke(bool on);
  ViewAnchor GetHorizontalAnchor() const { return horizontalAnchor_; }
  void SetHorizontalAnchor(ViewAnchor anchor);
  ViewAnchor GetVerticalAnchor() const { return verticalAnchor_; }
  void SetVerticalAnchor(ViewAnchor anchor);
  bool GetVisible() const { return visible_; }
  void SetVisible(bool on);
  bool GetIgnoreChildOrigin() const { return ignoreChildOrigin_; }
  void SetIgnoreChildOrigin(bool on) { ignoreChildOrigin_ = on; }
  CView* GetChildOrigin() const { return childOrigin_.Get(); }
  void SetChildOrigin(CView* view) { childOrigin_ = view; }
  CView* GetPositionReference() const { return positionReference_.Get(); }
  void SetPositionReference(CView* view);
  bool GetShadow() const { return shadow_; }
  void SetShadow(bool on);
  uint32_t GetShadowStyle() const { return shadowStyle_; }
  void SetShadowStyle(uint32_t style) { shadowStyle_ = style; }
  int32_t GetShadowSize() const { return shadowSize_; }
  void SetShadowSize(int32_t size);
  int32_t GetHorizontalMargin() const { return horizontalMargin_; }
  void SetHorizontalMargin(int32_t margin) { horizontalMargin_ = margin; }
  int32_t GetVerticalMargin() const { return verticalMargin_; }
  void SetVerticalMargin(int32_t margin) { verticalMargin_ = margin; }
  bool GetPointerEnabled() const { return pointerEnabled_; }
  void SetPointerEnabled(bool on) { pointerEnabled_ = on; }
  bool GetBackdropBlur() const { return backdropBlur_; }
  void SetBackdropBlur(bool on) { backdropBlur_ = on; }
  bool GetShowImage() const { return showImage_; }
  void SetShowImage(bool on);
  bool GetDrawsContent() const { return drawsContent_; }
  void SetDrawsContent(bool on) { drawsContent_ = on; }
  bool GetOpaqueSurface() const { return opaqueSurface_; }
  void SetOpaqueSurface(bool on) { opaqueSurface_ = on; }
  bool GetLayoutExcluded() const { return layoutExcluded_; }
  void SetLayoutExcluded(bool on) { layoutExcluded_ = on; }
  int32_t GetExtraWidth1() const { return extraWidth1_; }
  void SetExtraWidth1(int32_t width) { extraWidth1_ = width; }
  int32_t GetExtraWidth2() const { return extraWidth2_; }
  void SetExtraWidth2(int32_t width) { extraWidth2_ = width; }
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { autoSize_ = on; }
  bool GetAutoWidth() const { return autoWidth_; }
  void SetAutoWidth(bool on) { autoWidth_ = on; }
  bool GetAutoHeight() const { return autoHeight_; }
  void SetAutoHeight(bool on) { autoHeight_ = on; }
  bool GetKeepInsideClip() const { return keepInsideClip_; }
  void SetKeepInsideClip(bool on) { keepInsideClip_ = on; }
  bool GetColorFilter() const { return colorFilter_; }
  void SetColorFilter(bool on) { colorFilter_ = on; }
  float GetScale() const { return scale_; }
  void SetScale(float scale);
  bool GetKeepSurfaceContent() const { return keepSurfaceContent_; }
  void SetKeepSurfaceContent(bool on) { keepSurfaceContent_ = on; }
  CView* GetMarkedView() const { return markedView_.Get(); }
  void SetMarkedView(CView* view) { markedView_ = view; }
  bool GetTracksFocus() const { return tracksFocus_; }
  void SetTracksFocus(bool on) { tracksFocus_ = on; }
  bool GetFocusMark() const { return focusMark_; }
  void SetFocusMark(bool on) { focusMark_ = on; }

 private:
  struct ListenerEntry {
    Ref<ViewListener> listener;  // Null: a free entry.
    ViewEventMask mask = 0;
  };

  // The position and size setters, for either axis.
  enum class Axes { Horizontal, Vertical, Both };
  void MoveTo(int32_t left, int32_t top, Axes axes);
  void Resize(int32_t& field, int32_t value, ViewEvent event, void (ViewController::*notify)());
  // A pointer event for the control; `Bubble` gives it to the parent when there is no control.
  void Forward(void (ViewController::*handler)(const PointerAt&), const PointerAt& event);
  void Bubble(void (ViewController::*handler)(const PointerAt&), void (CView::*up)(const PointerAt&),
              const PointerAt& event);
  void ApplyAnchors();
  // The absolute position from the position reference, then that of every descendant.
  void UpdateAbsolutePosition();
  void UpdateDescendantPositions();
  void RepaintIfBack();
  // From `view` up to the root, every cached subtree image is out of date.
  static void InvalidateAncestorImages(CView* view);
  void SetDrawingFlag(bool& flag, bool on);
  size_t IndexOfChild(const CView& child) const;
  void ShowPicture(Ref<Picture> picture);
  void PaintContent();
  // The part of the surface that the next paint must draw again: the whole view unless only an area was invalidated
  // and the surface is there to keep the rest.
  std::optional<RectI> DamagedPart() const;
  void RenderSubtreeImage();
  // The parts of `source` (this view's surface or subtree image) that lie in the dirty rectangles and `area`.
  void CompositeBitmap(Canvas& canvas, const Bitmap& source, std::span<RectF> dirty, const RectF& area, int32_t offsetX,
                       int32_t offsetY, bool withColorFilter, bool opaque);

  CView* parent_ = nullptr;
  std::vector<Ref<CView>> children_;
  Ref<ViewController> control_;
  std::unique_ptr<OffscreenSurface> surface_;
  Bitmap subtreeImage_;
  Ref<LayoutObject> layout_;
  std::vector<ListenerEntry> listeners_;
  size_t listenerCount_ = 0;
  Ref<Picture> image_;
  WeakRef<CView> rememberedFocus_;
  WeakRef<CView> childOrigin_;
  WeakRef<CView> positionReference_;
  WeakRef<CView> markedView_;
  ColorMatrix colorMatrix_{};

  int32_t absoluteX_ = 0;
  int32_t absoluteY_ = 0;
  uint32_t id_ = 0;
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t rotation_ = 0;
  int32_t pivotX_ = 0;
  int32_t pivotY_ = 0;
  uint8_t alpha_ = 255;
  uint32_t backColor_ = 0;
  uint32_t textColor_ = 0;
  ViewAnchor horizontalAnchor_ = ViewAnchor::None;
  ViewAnchor verticalAnchor_ = ViewAnchor::None;
  uint32_t shadowStyle_ = 0;
  int32_t shadowSize_ = 0;
  int32_t horizontalMargin_ = 0;
  int32_t verticalMargin_ = 0;
  int32_t extraWidth1_ = 0;
  int32_t extraWidth2_ = 0;
  int32_t imageWidth_ = 0;
  int32_t imageHeight_ = 0;
  float scale_ = 1.0f;

  bool needsRepaint_ = false;
  // With `needsRepaint_`, the only part of the content that changed (whole pixels, in view coordinates); none
  // repaints the whole.
  std::optional<RectF> damage_;
  bool subtreeImageValid_ = false;
  bool cacheSubtree_ = false;
  bool focusable_ = false;
  bool keyRedirect_ = false;
  bool clipChildren_ = false;
  bool enabled_ = false;
  bool frameShadow_ = false;
  bool frameFill_ = true;
  bool frameStroke_ = true;
  bool visible_ = true;
  bool ignoreChildOrigin_ = false;
  bool shadow_ = false;
  bool pointerEnabled_ = false;
  bool backdropBlur_ = false;
  bool showImage_ = false;
  bool drawsContent_ = false;
  bool opaqueSurface_ = false;
  bool layoutExcluded_ = false;
  bool autoSize_ = false;
  bool autoWidth_ = false;
  bool autoHeight_ = false;
  bool keepInsideClip_ = false;
  bool colorFilter_ = false;
  bool keepSurfaceContent_ = false;
  bool tracksFocus_ = false;
  bool focusMark_ = false;
};
