#include "runtime/library_guard.h"

// On the host the libraries are the system's own, built for where they run: only the nesting is kept.
namespace {
int gDepth = 0;
}

LibraryGuard::LibraryGuard() { ++gDepth; }
LibraryGuard::~LibraryGuard() { --gDepth; }
bool InsideLibraryGuard() { return gDepth > 0; }
