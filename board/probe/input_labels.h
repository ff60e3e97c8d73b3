// How the probe names what arrives from the keyboard and the pointer, on its screen.
#pragma once

#include "protocols/key_code.h"
#include "protocols/own_pointer.h"

// "F2", "Enter", "Shift+Tab", "a": the key as it is printed on the keyboard.
String KeyLabel(const KeyCodeData& key);

// "Left", "Wheel up"; empty for no button.
String PointerButtonLabel(PointerButtonCode code);
