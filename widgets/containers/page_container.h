// `CPageContainer`, the root widget of a page: the tree builds the page's widgets directly in its view, and each
// places itself. The page moves the keyboard focus among them by its navigation mode, hands the keys that no widget
// took to the page's event sink, can tick the sink periodically, and slides in (or fades out) when the Advanced
// pages are switched. The popup and Advanced setup pages derive from it.
#pragma once

#include <cstdint>

#include "gui/time/animation.h"
#include "gui/time/timer_manager.h"
#include "widgets/base/widget.h"

// Clear while a page slides or fades (or a drop-down list is open): the timed value refresh waits for it.
bool SlideIdle();
void SetSlideIdle(bool idle);

// How a page moves the focus on arrow and Tab notifications from below; the values are the styles'.
enum class PageNavigation : uint32_t {
  Wrap = 0,            // every arrow moves; off the end wraps
  PassAtEnd = 1,       // every arrow moves; off the end passes the notification on (a top-level page wraps)
  LeftRightTab = 2,    // Left and Right move, Up and Down do nothing, Tab moves and wraps; 8 and above act alike
  DownPasses = 3,      // Up does nothing, Down passes on
  UpPasses = 4,        // Up passes on, Down does nothing
  UpDownPass = 5,      // Up and Down pass on
  LeftRightOnly = 6,   // Up and Down do nothing; off the end stops (a top-level page wraps)
  PassEverything = 7,  // the page passes every notification on untouched
};

enum PageAttrId : int32_t {
  PageAttrNavigation = 353,
  PageAttrTimerTicks = 354,
  PageAttrClipChildren = 405,
};

class CPageContainer : public CWidgetBase {
 public:
  static constexpr uint32_t kSlideDurationMs = 400;
  static constexpr int32_t kSlideAnimation = 1;
  static constexpr int32_t kNoHome = -1;

  explicit CPageContainer(CView& parent);
  ~CPageContainer() override;

  void ApplyAttributes(const NodeAttr& first) override;
  bool OnKey(KeyAction action) override;
  void OnTimer(uint32_t argument) override;
  void OnNotify(WidgetNotifyCode code) override;
  CView* GetChildView() override { return GetView(); }

  // Slides the page in from one page width to the right of its home; with the fade-out flag set, fades it out and
  // hides it instead.
  void PageContainerSlideIn();
  // Ends a running slide at once, as its last frame would.
  void FinishSlide();
  bool FadeOut() const { return fadeOut_; }
  void SetFadeOut(bool on) { fadeOut_ = on; }
  bool Sliding() const { return slide_.record().running; }

  uint32_t NavigationMode() const { return navigation_; }
  TimerHandle Timer() const { return timer_; }
  int32_t HomeX() const { return rememberedHomeX_; }
  int32_t HomeY() const { return rememberedHomeY_; }

 protected:
  // The key that no widget took goes to the page's event sink; true when one heard it.
  bool ReportKey(KeyAction action);
  void OnTargetProgress(int32_t argument, double value) override;
  void OnTargetFinished(int32_t argument) override;

 private:
  // The timer manager calls this every period; it ticks the page's sink.
  class PageTimer final : public TimerCallback {
   public:
    explicit PageTimer(CPageContainer& page) : page_(page) {}
    void OnTimer() override { page_.ReportTick(); }

   private:
    CPageContainer& page_;
  };

  void ReportTick();
  void StartTimer(int32_t periodTicks);
  void StopTimer();
  bool FocusFound(CView* view);
  bool FocusLastAndOfferEnd();
  // The arrows' and Tab's moves by the navigation mode.
  void Navigate(WidgetNotifyCode code);

  PageTimer pageTimer_{*this};
  AnimationAdapter slide_{*this, kSlideAnimation, EaseInCubic};
  int32_t slideStartX_ = 0;
  int32_t slideStartY_ = 0;
  int32_t slideEndX_ = 0;
  int32_t slideEndY_ = 0;
  int32_t homeX_ = 0;
  int32_t homeY_ = 0;
  int32_t rememberedHomeX_ = kNoHome;
  int32_t rememberedHomeY_ = kNoHome;
  uint32_t navigation_ = static_cast<uint32_t>(PageNavigation::PassAtEnd);
  TimerHandle timer_ = kNoTimer;
  bool fadeOut_ = false;
};
