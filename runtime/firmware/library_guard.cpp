#include "runtime/library_guard.h"

#include <cstddef>
#include <cstring>

#include "runtime/elf64.h"
#include "runtime/firmware/cpu.h"
#include "uefi/system_table.h"

namespace {

constexpr uint32_t kFsBaseMsr = 0xC0000100;

// The libraries' thread-local variables lie just below the thread pointer; they measured some 400 bytes.
constexpr size_t kThreadLocalRoom = 4096;
// Above it, the C library keeps its thread structure.
constexpr size_t kThreadControlRoom = 512;
constexpr size_t kThreadAlignment = 64;

// Where code built for x86-64 Linux looks, relative to the thread pointer: the stack canary, and the C library's
// thread structure with errno and the current locale in it.
constexpr size_t kCanaryOffset = 0x28;
constexpr size_t kLocaleOffset = 0xA8;

struct ThreadControl {
  ThreadControl* self;
  uint8_t beforeCanary[kCanaryOffset - sizeof(self)];
  uint64_t canary;
  uint8_t beforeLocale[kLocaleOffset - kCanaryOffset - sizeof(canary)];
  const void* locale;
  uint8_t rest[kThreadControlRoom];
};
static_assert(offsetof(ThreadControl, canary) == kCanaryOffset && offsetof(ThreadControl, locale) == kLocaleOffset);

// The C locale: a locale whose categories are all unset.
constexpr size_t kLocaleCategories = 6;
constinit const void* gCLocale[kLocaleCategories] = {};

struct alignas(kThreadAlignment) ThreadArea {
  uint8_t threadLocal[kThreadLocalRoom];
  ThreadControl control;
};
static_assert(offsetof(ThreadArea, control) % kThreadAlignment == 0);

// The image's own ELF headers, which the conversion keeps loaded: they say where the thread-local template is.
extern "C" const ElfHeader __ehdr_start __attribute__((visibility("hidden")));

constinit ThreadArea gArea{};
constinit bool gPrepared = false;
constinit int gDepth = 0;
constinit Tpl gOuterTpl = Tpl::Application;
constinit uint64_t gOuterFsBase = 0;

// Lays the thread-local template below the thread pointer as the linker placed its variables (x86-64's variant II).
void PrepareThreadLocals() {
  const auto* headerBytes = reinterpret_cast<const uint8_t*>(&__ehdr_start);
  const auto* segments = reinterpret_cast<const ElfProgramHeader*>(headerBytes + __ehdr_start.programHeaderOffset);
  const ElfProgramHeader* first = nullptr;
  const ElfProgramHeader* threadLocal = nullptr;
  for (uint16_t i = 0; i < __ehdr_start.programHeaderCount; ++i) {
    if (segments[i].type == kSegmentLoad && segments[i].offset == 0) first = &segments[i];
    if (segments[i].type == kSegmentThreadLocal) threadLocal = &segments[i];
  }
  if (!threadLocal) return;
  if (!first) Panic("the image's headers are not loaded");
  const uint64_t alignment = threadLocal->alignment ? threadLocal->alignment : 1;
  const uint64_t padding = (0 - threadLocal->address - threadLocal->memorySize) & (alignment - 1);
  if (alignment > kThreadAlignment || threadLocal->memorySize + padding > kThreadLocalRoom) {
    Panic("the libraries' thread-local variables do not fit the guard's block");
  }
  const uint8_t* imageBase = headerBytes - first->address;
  uint8_t* block = gArea.threadLocal + kThreadLocalRoom - threadLocal->memorySize - padding;
  std::memcpy(block, imageBase + threadLocal->address, threadLocal->fileSize);
}

void Prepare() {
  gArea.control.self = &gArea.control;
  gArea.control.canary = TimeStampCounter() * 0x9E3779B97F4A7C15ull;  // Any odd multiplier spreads the bits.
  gArea.control.locale = gCLocale;
  PrepareThreadLocals();
  gPrepared = true;
}

}  // namespace

LibraryGuard::LibraryGuard() {
  // The priority goes up before the depth counts the guard: a timer's handler that came in between would find the
  // guard taken, skip its own, and run the libraries on the firmware's %fs.
  const Tpl outerTpl = gBoot->RaiseTPL(Tpl::HighLevel);
  if (gDepth++ > 0) return;  // An outer guard holds the priority and the block already.
  gOuterTpl = outerTpl;
  if (!gPrepared) Prepare();
  gOuterFsBase = MsrRead(kFsBaseMsr);
  MsrWrite(kFsBaseMsr, reinterpret_cast<uint64_t>(&gArea.control));
}

LibraryGuard::~LibraryGuard() {
  if (--gDepth > 0) return;
  MsrWrite(kFsBaseMsr, gOuterFsBase);
  gBoot->RestoreTPL(gOuterTpl);
}

bool InsideLibraryGuard() { return gDepth > 0; }
