// A view listener that defers its work: what it hears marks it in the update queue, and on the queue's next run it
// calls one operation of its target, once however often it heard, and only while the target lives.
#pragma once

#include "gui/kit/ref.h"
#include "gui/time/update_queue.h"
#include "gui/view/view.h"

template <typename Target, void (Target::*Operation)()>
class NextUpdateListener final : public ViewListener, private UpdateNode {
 public:
  explicit NextUpdateListener(Target& target) : target_(&target) {}
  void OnViewEvent() override { Mark(); }

 private:
  void OnUpdate() override {
    if (Target* target = target_.Get()) (target->*Operation)();
  }

  WeakRef<Target> target_;
};
