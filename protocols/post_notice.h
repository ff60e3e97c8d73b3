// The platform's POST notice: something that the platform wants the user to see at the end of POST (settings that
// were lost, say), and may want setup opened for; and the filter that says whether a notice applies to this start.
// The setup engine calls the members below and reads the two flag bytes; the rest is the platform's own.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

// The status by which the notice asks for setup.
inline constexpr Status kPostNoticeEnterSetup{0x88000001};

struct PostNoticeProtocol {
  static constexpr Guid kGuid = "3EBBF3E6-455B-4526-8645-AE5DF327FBCD"_guid;

  uint8_t revision;
  uint8_t pending;     // a notice is waiting to be shown
  uint8_t alwaysShow;  // the notice is shown even when nothing is pending
  uint8_t reserved[5];
  Status(EFIAPI* Reserved0)();
  // Shows the notice; `enterSetup` 1 (or the result `kPostNoticeEnterSetup`) asks for setup.
  Status(EFIAPI* NoticeShow)(uint8_t* enterSetup);
  Status(EFIAPI* Reserved2)();
  Status(EFIAPI* Reserved3)();
  // Gathers what the notice will say.
  Status(EFIAPI* NoticeCollect)();
};
static_assert(offsetof(PostNoticeProtocol, pending) == 1 && offsetof(PostNoticeProtocol, alwaysShow) == 2);
static_assert(offsetof(PostNoticeProtocol, NoticeShow) == 16 && offsetof(PostNoticeProtocol, NoticeCollect) == 40);

struct PostNoticeFilterProtocol {
  static constexpr Guid kGuid = "E9B69347-0A01-43BE-99C1-85C0E146D4E0"_guid;

  // Success when the notice applies to this start.
  Status(EFIAPI* NoticeApplies)(PostNoticeProtocol* notice);
};
static_assert(offsetof(PostNoticeFilterProtocol, NoticeApplies) == 0);
