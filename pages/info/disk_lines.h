// The storage lines of the Brisk page: one for each of the chipset's four SATA ports and one for the M.2 socket,
// each with the model and size of the disk found there, or "N/A". The disks are matched to the board's sockets by the
// bridge that leads to them, the controller's mode and the port that the disk's controller reports.
#pragma once

#include <array>
#include <cstddef>

#include "uefi/base.h"

// A disk's value as its IDENTIFY data gives it: "model (1000.2GB)", or "model ATAPI" for an optical drive. Data
// shorter than the 512 bytes of the record reads as zeroes beyond its end.
String DiskValueFromIdentify(Bytes identify);

class DiskLines {
 public:
  static constexpr size_t kLineCount = 5;
  static constexpr size_t kM2Line = 4;

  DiskLines();

  // Finds the disks and rewrites the lines of the sockets that hold one.
  void DiskListBuild();
  // The text of a line; an empty text beyond the last.
  const String& DiskLineGet(size_t line) const;

 private:
  void LineSet(size_t line, StringView value);

  std::array<String, kLineCount> lines_;
};
