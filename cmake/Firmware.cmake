# The firmware build: each layer again as `<folder>_efi`, compiled for the UEFI edge, and `add_efi_image`, which links
# layers into a static PIE and converts it into a PE32+ image under build/firmware/.
#
#   add_efi_image(NAME <Name> SUBSYSTEM driver|application ENTRY <C++ function> LAYERS <folders...>
#                 [SOURCES <extra .cpp files>] [HII_PACKAGE_LIST <file>] [GRAPHICS])
#
# ENTRY is a function `Status Name(Handle image, SystemTable* system)`, which may be in a namespace (`a::b::Name`).

find_program(EFI_LINKER ld.lld-19 REQUIRED)
find_program(EFI_NM llvm-nm-19 REQUIRED)
find_program(EFI_OBJDUMP llvm-objdump-19 REQUIRED)

set(EFI_OUTPUT_DIR ${CMAKE_BINARY_DIR}/firmware)
file(MAKE_DIRECTORY ${EFI_OUTPUT_DIR})

add_library(firmware_options INTERFACE)
target_link_libraries(firmware_options INTERFACE common_options)
target_compile_options(firmware_options INTERFACE
  -fpie -mno-red-zone -fno-exceptions -fno-rtti -fno-stack-protector -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -U_FORTIFY_SOURCE -O2
  # So that a square root is an instruction, not a call into the C library.
  -fno-math-errno)

# The libraries' headers are the same for both builds. The host links the system's shared libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GRAPHICS REQUIRED IMPORTED_TARGET cairo freetype2 libpng zlib liblzma)
target_include_directories(firmware_options SYSTEM INTERFACE ${GRAPHICS_INCLUDE_DIRS})
target_include_directories(host_options SYSTEM INTERFACE ${GRAPHICS_INCLUDE_DIRS})
add_library(graphics_host INTERFACE)
target_link_libraries(graphics_host INTERFACE PkgConfig::GRAPHICS)
set_property(GLOBAL APPEND PROPERTY HOST_LAYERS graphics_host)

# Debian's static archives, built for Linux: they run only inside the library guard (runtime/library_guard.h).
set(EFI_MUSL_DIR /usr/lib/x86_64-linux-musl)
set(EFI_GRAPHICS_ARCHIVE_NAMES cairo pixman-1 freetype png16 z lzma brotlidec brotlicommon mbedcrypto)
set(EFI_GRAPHICS_ARCHIVES)
foreach(archive ${EFI_GRAPHICS_ARCHIVE_NAMES})
  find_file(EFI_ARCHIVE_${archive} lib${archive}.a PATHS /usr/lib/x86_64-linux-gnu NO_DEFAULT_PATH REQUIRED)
  list(APPEND EFI_GRAPHICS_ARCHIVES ${EFI_ARCHIVE_${archive}})
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE EFI_LIBGCC
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS ${EFI_LIBGCC})
  find_file(EFI_LIBGCC libgcc.a PATHS /usr/lib/gcc/x86_64-linux-gnu/12 NO_DEFAULT_PATH REQUIRED)
endif()
list(APPEND EFI_GRAPHICS_ARCHIVES ${EFI_MUSL_DIR}/libc.a ${EFI_LIBGCC})

# The units that may refer to the archives' symbols: the guard and the wrappers over the libraries. A unit is its
# source path from the top of the repository. Add a wrapper with `efi_allow_library_symbols(<path>...)`, from any
# CMakeLists.txt and before or after the images: the list is written out once the whole project is configured.
set_property(GLOBAL PROPERTY EFI_LIBRARY_UNITS runtime/firmware/library_guard.cpp runtime/firmware/libc.cpp)
function(efi_allow_library_symbols)
  set_property(GLOBAL APPEND PROPERTY EFI_LIBRARY_UNITS ${ARGN})
endfunction()
set(EFI_LIBRARY_UNITS_FILE ${EFI_OUTPUT_DIR}/library_units.txt)
function(efi_write_library_units)
  get_property(units GLOBAL PROPERTY EFI_LIBRARY_UNITS)
  list(REMOVE_DUPLICATES units)
  list(JOIN units "\n" text)
  file(CONFIGURE OUTPUT ${EFI_LIBRARY_UNITS_FILE} CONTENT "${text}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL efi_write_library_units)

set(EFI_CHECK_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/efi_checks.sh)

# Every symbol that the archives define, once per build: the library-symbol check compares objects against it.
set(EFI_LIBRARY_SYMBOLS ${EFI_OUTPUT_DIR}/library_symbols.txt)
add_custom_command(
  OUTPUT ${EFI_LIBRARY_SYMBOLS}
  COMMAND bash ${EFI_CHECK_SCRIPT} library-symbols ${EFI_NM} ${EFI_LIBRARY_SYMBOLS} ${EFI_GRAPHICS_ARCHIVES}
  DEPENDS ${EFI_CHECK_SCRIPT} ${EFI_GRAPHICS_ARCHIVES}
  COMMENT "Listing the library archives' symbols"
  VERBATIM)
add_custom_target(efi_library_symbols DEPENDS ${EFI_LIBRARY_SYMBOLS})

# Called by add_layer: the layer's firmware objects. Files in a `host/` folder under it are for the host build alone.
function(add_efi_objects name)
  list(FILTER ARGN EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${name}/(.*/)?host/")
  if(NOT ARGN)
    return()
  endif()
  add_library(${name}_efi OBJECT ${ARGN})
  target_link_libraries(${name}_efi PUBLIC firmware_options)
endfunction()

function(add_efi_image)
  cmake_parse_arguments(PARSE_ARGV 0 IMAGE "GRAPHICS" "NAME;SUBSYSTEM;ENTRY;HII_PACKAGE_LIST" "LAYERS;SOURCES")
  if(NOT IMAGE_NAME OR NOT IMAGE_ENTRY OR NOT IMAGE_SUBSYSTEM)
    message(FATAL_ERROR "add_efi_image needs NAME, SUBSYSTEM and ENTRY")
  endif()
  if(IMAGE_SUBSYSTEM STREQUAL "driver")
    set(subsystem 11)
  elseif(IMAGE_SUBSYSTEM STREQUAL "application")
    set(subsystem 10)
  else()
    message(FATAL_ERROR "add_efi_image(${IMAGE_NAME}): SUBSYSTEM is driver or application, not ${IMAGE_SUBSYSTEM}")
  endif()
  set(target ${IMAGE_NAME}_image)
  set(work ${CMAKE_BINARY_DIR}/firmware_work/${IMAGE_NAME})

  # The one symbol that the runtime's entry calls, bound to this image's entry function.
  string(REGEX MATCH "^(.*)::([^:]+)$" qualified "${IMAGE_ENTRY}")
  if(qualified)
    set(declaration "namespace ${CMAKE_MATCH_1} {\nStatus ${CMAKE_MATCH_2}(Handle image, SystemTable* system);\n}")
  else()
    set(declaration "Status ${IMAGE_ENTRY}(Handle image, SystemTable* system);")
  endif()
  set(entry_source ${work}/entry.cpp)
  file(CONFIGURE OUTPUT ${entry_source} CONTENT
"#include \"runtime/entry.h\"

${declaration}

extern \"C\" Status ImageEntry(Handle image, SystemTable* system) { return ${IMAGE_ENTRY}(image, system); }
")

  add_library(${target}_sources OBJECT ${entry_source} ${IMAGE_SOURCES})
  target_link_libraries(${target}_sources PUBLIC firmware_options)

  set(objects $<TARGET_OBJECTS:${target}_sources>)
  set(layers runtime uefi ${IMAGE_LAYERS})
  list(REMOVE_DUPLICATES layers)
  set(layer_targets)
  foreach(layer ${layers})
    if(NOT TARGET ${layer}_efi)
      message(FATAL_ERROR "add_efi_image(${IMAGE_NAME}): no firmware objects for layer ${layer}")
    endif()
    list(APPEND objects $<TARGET_OBJECTS:${layer}_efi>)
    list(APPEND layer_targets ${layer}_efi)
  endforeach()

  set(archives)
  if(IMAGE_GRAPHICS)
    set(archives --start-group ${EFI_GRAPHICS_ARCHIVES} --end-group)
  endif()

  set(elf ${work}/${IMAGE_NAME}.elf)
  set(efi ${EFI_OUTPUT_DIR}/${IMAGE_NAME}.efi)
  set(resource_arguments)
  set(resource_depends)
  if(IMAGE_HII_PACKAGE_LIST)
    set(resource_arguments --hii ${IMAGE_HII_PACKAGE_LIST})
    set(resource_depends ${IMAGE_HII_PACKAGE_LIST})
  endif()
  # The check knows a unit by its object's path in its target, which for the image's own sources is relative to here.
  file(RELATIVE_PATH image_dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})

  add_custom_command(
    OUTPUT ${elf}
    COMMAND ${EFI_LINKER} -static -pie --no-dynamic-linker --gc-sections -z separate-loadable-segments
            -z max-page-size=4096 -z norelro --image-base=0x1000 -e EfiMain --no-undefined
            -o ${elf} ${objects} ${archives}
    COMMAND bash ${EFI_CHECK_SCRIPT} syscalls ${EFI_OBJDUMP} ${elf}
    COMMAND bash ${EFI_CHECK_SCRIPT} library-references ${EFI_NM} ${EFI_LIBRARY_SYMBOLS} ${EFI_LIBRARY_UNITS_FILE}
            "${image_dir}" ${objects}
    DEPENDS ${objects} ${layer_targets} ${target}_sources ${EFI_LIBRARY_SYMBOLS} ${EFI_LIBRARY_UNITS_FILE}
            ${EFI_CHECK_SCRIPT}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking ${IMAGE_NAME}.elf and checking it"
    VERBATIM)
  add_custom_command(
    OUTPUT ${efi}
    COMMAND elf2efi --subsystem ${subsystem} ${resource_arguments} ${elf} ${efi}
    DEPENDS elf2efi ${elf} ${resource_depends}
    COMMENT "Converting ${IMAGE_NAME}.efi"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${efi})
endfunction()
