# A layer is a folder of the product. Its sources are found by themselves: a new file needs no entry anywhere.
# Files in a `firmware/` folder anywhere under a layer are built only into the images, those in a `host/` folder only
# into the tests.

add_library(common_options INTERFACE)
target_include_directories(common_options INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_options(common_options INTERFACE
  -Wall -Wextra -Werror -Wimplicit-fallthrough -Wno-missing-field-initializers
  -fno-exceptions -fno-rtti -fno-strict-aliasing -ffunction-sections -fdata-sections
  # A driver is never torn down, and its firmware is gone by the time a host process exits.
  -fno-c++-static-destructors)
target_link_options(common_options INTERFACE -fuse-ld=lld-19 -Wl,--gc-sections)

set(SANITIZERS -fsanitize=address,undefined -fno-sanitize=vptr,function -fno-sanitize-recover=all)
add_library(host_options INTERFACE)
target_link_libraries(host_options INTERFACE common_options)
target_compile_options(host_options INTERFACE ${SANITIZERS} -gline-tables-only -fno-omit-frame-pointer)
target_compile_definitions(host_options INTERFACE _GLIBCXX_ASSERTIONS)
target_link_options(host_options INTERFACE ${SANITIZERS})

function(add_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_efi_objects(${name} ${sources})
  # The product's layers include the generated string ids, which must exist before any of their units compiles.
  if(TARGET ${name}_efi AND TARGET setup_strings)
    add_dependencies(${name}_efi setup_strings)
  endif()
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${name}/(.*/)?firmware/")
  if(NOT sources)
    return()
  endif()
  add_library(${name}_host OBJECT ${sources})
  target_link_libraries(${name}_host PUBLIC host_options)
  if(TARGET setup_strings)
    add_dependencies(${name}_host setup_strings)
  endif()
  # The fuzzers link these same objects, and need their coverage counters.
  target_compile_options(${name}_host PRIVATE -fsanitize=fuzzer-no-link)
  set_property(GLOBAL APPEND PROPERTY HOST_LAYERS ${name}_host)
endfunction()
