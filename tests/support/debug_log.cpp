/*
 * Sends debug text to stderr, and ends a panic by aborting the process.
 */
#include <cstdio>
#include <cstdlib>

#include "uefi/debug.h"

void DebugWrite(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void Panic(const char* message) {
  std::fprintf(stderr, "panic: %s\n", message);
  std::abort();
}
