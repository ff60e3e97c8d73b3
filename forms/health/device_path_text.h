// The text by which the driver-health pages name a driver that has no name of its own: its device path, node by
// node, in a short form of the nodes that identify hardware.
#pragma once

#include "uefi/bytes.h"
#include "uefi/text.h"

// Reads nodes until the end of the whole path or of `path`; a node whose length does not fit ends the text there.
String DevicePathToText(Bytes path);
