// The font file built into the driver: the setup's text face, which the file layer serves from memory when a font is
// asked for by its built-in name.
#pragma once

#include "uefi/base.h"

Bytes GuiBuiltInFont();
