#include "forms/config/callback_state.h"

Status CallbackState::CallbackContextPush(HiiHandle hii, VariableIndex variable) {
  if (depth_ == kContextLimit) return EFI_OUT_OF_RESOURCES;
  contexts_[depth_++] = {hii, variable};
  return EFI_SUCCESS;
}

void CallbackState::CallbackContextPop() {
  if (depth_ > 0) --depth_;
}
