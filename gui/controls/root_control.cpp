#include "gui/controls/root_control.h"

#include "gui/view/render_manager.h"

RootControl& RootControlGet() {
  static Ref<RootControl> root = MakeRef<RootControl>();
  return *root;
}

void RootControl::TearDown() {
  // The page view holds this control, and the root view holds the page view: both links go here.
  if (CView* pageView = GetView()) pageView->SetControl(nullptr);
  rootView_.Reset();
}

CControl& CursorControlInit(CView& parent) {
  CView& view = CView::Create(parent);
  Ref<CPlainControl> cursor = MakeRef<CPlainControl>();
  CPlainControl& created = *cursor;
  view.SetControl(std::move(cursor));
  view.SetWidth(kCursorSide);
  view.SetHeight(kCursorSide);
  view.SetImageById(kGuiImageSetGuid, kCursorImageId);
  view.SetShowImage(true);
  RenderManager::Get().SetCursorView(&view);
  return created;
}
