#include "gui/kit/ref.h"

RefCounted::~RefCounted() { ForgetWeakReferences(); }

void RefCounted::ForgetWeakReferences() {
  WeakAnchor* anchor = std::exchange(anchor_, nullptr);
  if (anchor == nullptr) return;
  anchor->Forget();
  if (anchor->Drop()) delete anchor;
}

WeakAnchor* RefCounted::WeakAnchorOf() {
  if (anchor_ == nullptr) {
    anchor_ = new WeakAnchor(this);
    anchor_->Hold();
  }
  return anchor_;
}
