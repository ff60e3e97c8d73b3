// The HII interfaces that the engine uses, found once at start-up and held by the engine for its life.
#pragma once

#include "uefi/hii_config.h"
#include "uefi/hii_database.h"
#include "uefi/hii_font.h"
#include "uefi/hii_image.h"
#include "uefi/hii_string.h"

struct HiiServices {
  HiiFontProtocol* font = nullptr;
  HiiDatabaseProtocol* database = nullptr;
  HiiStringProtocol* strings = nullptr;
  HiiConfigRoutingProtocol* routing = nullptr;
  HiiImageProtocol* image = nullptr;
};

// Looks for every HII interface and keeps what it finds; a missing one stays null.
void HiiServicesFind(HiiServices& hii);

// Font, Database and String, each required (the first one missing is the result), then Config Routing unless it
// was found before, whose absence is the result too.
Status HiiProtocolsLocate(HiiServices& hii);
