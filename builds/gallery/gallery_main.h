// The entry of the widget gallery, a test application of the machine tests (see widget_gallery.h).
#pragma once

#include "uefi/base.h"
#include "uefi/system_table.h"

Status WidgetGalleryMain(Handle image, SystemTable* system);
