#include "runtime/entry.h"

#include "runtime/library_guard.h"

// The linker places every constructor's address between these two.
extern "C" {
extern void (*const __init_array_start[])() __attribute__((visibility("hidden")));
extern void (*const __init_array_end[])() __attribute__((visibility("hidden")));
}

namespace {
// Some constructors belong to the libraries (pixman has one), so they all run inside the guard.
void RunConstructors() {
  LibraryGuard guard;
  for (auto* constructor = __init_array_start; constructor != __init_array_end; ++constructor) (*constructor)();
}
}  // namespace

extern "C" EFIAPI Status EfiMain(Handle image, SystemTable* system) {
  SystemTableAttach(system);
  RunConstructors();
  return ImageEntry(image, system);
}
