// The probe's fonts, pictures and greetings read from the build's files rather than from the firmware, so that the
// host can draw the very frame that the machine draws.
#pragma once

#include <string>

#include "board/probe/canvas.h"

// From the build's resource folder: the subset fonts and the rasterised art. Empty members for missing files.
ProbeResources ProbeResourcesFromFolder(const std::string& folder);

// From the probe's string files, in the order of the machine's screen. Empty texts where a file lacks a string.
std::vector<ProbeGreeting> ProbeGreetingsFromFolder(const std::string& folder);
