// The guard around every call into the C libraries (Cairo, pixman, FreeType, libpng, zlib, liblzma and the C library
// under them). They were built for Linux: they keep data below the stack pointer, which an interrupt would overwrite,
// and they find their stack canary and thread-local variables through %fs. Inside the guard the task priority is
// TPL_HIGH_LEVEL and %fs points at a block of ours; both are restored when the outermost guard ends. Guards nest.
//
//   LibraryGuard guard;                 // for a scope
//   WithLibraries([&] { return cairo_image_surface_create(...); });
//
// Only the units that wrap the libraries may call into them; the build refuses a reference from anywhere else.
#pragma once

#include <utility>

class [[nodiscard]] LibraryGuard {
 public:
  LibraryGuard();
  ~LibraryGuard();
  LibraryGuard(const LibraryGuard&) = delete;
  LibraryGuard& operator=(const LibraryGuard&) = delete;
};

template <typename Call>
decltype(auto) WithLibraries(Call&& call) {
  LibraryGuard guard;
  return std::forward<Call>(call)();
}

bool InsideLibraryGuard();
