// The image's entry. The runtime's own entry point sets up the system table pointers and the constructors, then calls
// `ImageEntry`, which the build generates for each image from the entry function that the image names.
//
// The constructors run inside the library guard (some belong to the libraries), at TPL_HIGH_LEVEL: one of ours may
// allocate, but must not call the firmware's services.
#pragma once

#include "uefi/system_table.h"

extern "C" Status ImageEntry(Handle image, SystemTable* system);
