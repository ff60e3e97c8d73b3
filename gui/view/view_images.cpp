#include "gui/view/view_images.h"

namespace {

ViewImageSource* imageSource = nullptr;

}  // namespace

ViewImageSource* GetViewImageSource() { return imageSource; }

void SetViewImageSource(ViewImageSource* source) { imageSource = source; }
