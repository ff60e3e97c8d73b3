// The files built into the driver: the setup's text face, which the file layer serves from memory when a font is
// asked for by its built-in name, and the fallback picture, which it serves when no volume has one.
#pragma once

#include "uefi/base.h"

Bytes GuiBuiltInFont();
// The picture built into the driver that stands in for an image that is missing or broken ("invalid.png").
Bytes GuiFallbackPicture();
