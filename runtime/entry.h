// The image's entry. The runtime's own entry point sets up the system table pointers and the constructors, then calls
// `ImageEntry`, which the build generates for each image from the entry function that the image names.
#pragma once

#include "uefi/system_table.h"

extern "C" Status ImageEntry(Handle image, SystemTable* system);
