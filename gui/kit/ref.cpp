#include "gui/kit/ref.h"

RefCounted::~RefCounted() {
  if (anchor_ == nullptr) return;
  anchor_->Forget();
  if (anchor_->Drop()) delete anchor_;
}

WeakAnchor* RefCounted::WeakAnchorOf() {
  if (anchor_ == nullptr) {
    anchor_ = new WeakAnchor(this);
    anchor_->Hold();
  }
  return anchor_;
}
