#include "board/probe/font_library.h"

#include <cstdlib>
#include <initializer_list>

#include FT_MODULE_H

// The module classes of FreeType's own build, which its public headers do not declare.
extern "C" const FT_Module_Class tt_driver_class;
extern "C" const FT_Module_Class sfnt_module_class;
extern "C" const FT_Module_Class ft_smooth_renderer_class;

namespace {

void* Allocate(FT_Memory, long size) { return malloc(static_cast<size_t>(size)); }
void Free(FT_Memory, void* block) { free(block); }
void* Reallocate(FT_Memory, long, long newSize, void* block) { return realloc(block, static_cast<size_t>(newSize)); }

// FreeType's memory is the heap's, like everything else that the libraries allocate.
FT_MemoryRec_ gMemory{.user = nullptr, .alloc = Allocate, .free = Free, .realloc = Reallocate};

}  // namespace

FT_Library NewFontLibrary() {
  FT_Library library = nullptr;
  if (FT_New_Library(&gMemory, &library) != 0) return nullptr;
  for (const FT_Module_Class* module : {&sfnt_module_class, &tt_driver_class, &ft_smooth_renderer_class}) {
    if (FT_Add_Module(library, module) != 0) {
      FT_Done_Library(library);
      return nullptr;
    }
  }
  FT_Set_Default_Properties(library);
  return library;
}
