#include "gui/kit/font_engine.h"

#include <array>
#include <cstdlib>

#include FT_MODULE_H

// FreeType's own module classes; its public headers leave them out.
extern "C" const FT_Module_Class sfnt_module_class;
extern "C" const FT_Module_Class tt_driver_class;
extern "C" const FT_Module_Class ft_smooth_renderer_class;

namespace {

// The heap that the libraries share, so that FreeType's memory is counted with theirs.
void* HeapAllocate(FT_Memory, long size) { return malloc(static_cast<size_t>(size)); }
void HeapFree(FT_Memory, void* block) { free(block); }
void* HeapReallocate(FT_Memory, long, long size, void* block) { return realloc(block, static_cast<size_t>(size)); }

FT_MemoryRec_ gHeap{.user = nullptr, .alloc = HeapAllocate, .free = HeapFree, .realloc = HeapReallocate};

FT_Library Start() {
  FT_Library library = nullptr;
  if (FT_New_Library(&gHeap, &library) != 0) return nullptr;
  constexpr std::array kModules = {&sfnt_module_class, &tt_driver_class, &ft_smooth_renderer_class};
  for (const FT_Module_Class* module : kModules) {
    if (FT_Add_Module(library, module) == 0) continue;
    FT_Done_Library(library);
    return nullptr;
  }
  FT_Set_Default_Properties(library);
  return library;
}

}  // namespace

FT_Library FontEngine() {
  static FT_Library library = Start();
  return library;
}
