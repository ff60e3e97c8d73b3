#include "gui/setup/screen_views.h"

#include "gui/app/pointer_dispatcher.h"
#include "gui/controls/root_control.h"
#include "gui/images/image_manager.h"
#include "gui/view/render_manager.h"

Result<CView*> GuiScreenViewsBuild(GuiApplication& app, const GuiScreenGeometry& geometry) {
  RootControl& root = RootControlGet();
  // A new entry starts from a new tree: the one of an earlier entry goes first, with what names its views.
  root.TearDown();
  RenderManager& render = RenderManager::Get();
  app.ForgetModeListener(render);
  render.Stop();

  const auto width = static_cast<int32_t>(geometry.width);
  const auto height = static_cast<int32_t>(geometry.height);
  Ref<CView> rootView = CView::CreateRoot();
  rootView->SetWidth(width);
  rootView->SetHeight(height);
  rootView->SetDrawsContent(false);
  root.SetRootView(rootView);
  root.screenWidth = geometry.width;
  root.screenHeight = geometry.height;
  root.scaleX = geometry.scale.x;
  root.scaleY = geometry.scale.y;
  CView& pageHolder = CView::Create(*rootView);
  pageHolder.SetWidth(width);
  pageHolder.SetHeight(height);
  pageHolder.SetControl(Ref<ViewController>(&root));

  // Pictures come through the image manager, which reads names through the file layer.
  ImageManagerGet();
  CTextBox& tooltip = CTextBox::Create(*rootView, static_cast<float>(geometry.scale.y));
  root.SetTooltip(&tooltip);
  CControl& cursor = CursorControlInit(*rootView);
  root.SetCursor(&cursor);

  TRY(render.Start(*rootView));
  render.SetScheduler(&app);
  app.AddModeListener(render, ModeEvent::Paint, 0);
  app.AddModeListener(render, ModeEvent::Compose, 1);
  render.SetTooltipView(tooltip.GetView());
  if (CView* cursorView = cursor.GetView()) {
    render.SetCursorView(cursorView);
    cursorView->SetPosition(width / 2, height / 2);
  }
  render.SetKeyFallbackView(&pageHolder);
  // The first frame covers the whole screen, so that nothing of the POST screen stays under the setup's.
  render.AddDirtyRect(*rootView);

  CPointerDispatcher& dispatcher = CPointerDispatcher::Get();
  dispatcher.PushHitTestRoot(dispatcher.HitTestRoot());
  dispatcher.PushHitTestRoot(&pageHolder);
  return &pageHolder;
}

void GuiScreenViewsTearDown(GuiApplication& app, bool built) {
  CPointerDispatcher& dispatcher = CPointerDispatcher::Get();
  if (built) {
    dispatcher.PopHitTestRoot();
    dispatcher.PopHitTestRoot();
  }
  RenderManager& render = RenderManager::Get();
  app.ForgetModeListener(render);
  render.SetScheduler(nullptr);
  render.Stop();
  RootControlGet().TearDown();
}
