# Build-time resources: fonts cut down to the characters that the strings use, and art rasterised from SVG.
#
#   add_font_subset(<target> CHOICES <list.fonts> STRINGS <string files...> [OUTPUTS <variable>])
#     Cuts every face of a choice list (resources/fonts/) down to printable ASCII and the characters of the string
#     files; a character that no face has fails the build with its file and line. The TTFs are
#     build/resources/fonts/<list>-<face>.ttf, in fallback order in <variable>.
#
#   add_art_png(<target> SVG <file.svg> WIDTH <pixels> HEIGHT <pixels> [NAME <name>] [OUTPUT <variable>])
#     Rasterises one SVG (resources/art/) into build/resources/art/<name>.png; the name defaults to the SVG's.
#
#   add_art_bmp(<target> SVG <file.svg> WIDTH <pixels> HEIGHT <pixels> [NAME <name>] [OUTPUT <variable>])
#     The same, then build/resources/art/<name>.bmp: 24 bits a pixel on black, for what the firmware draws at POST.

set(RESOURCES_OUTPUT_DIR ${CMAKE_BINARY_DIR}/resources)
set(FONT_SOURCE_DIR /usr/share/fonts CACHE PATH "Where the packaged fonts that the choice lists name are installed")
# The distribution's own interpreter: the font tools are installed as its modules.
find_program(RESOURCES_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(FONT_SUBSET_TOOL ${CMAKE_SOURCE_DIR}/tools/fonts/subset_fonts.py)
set(ART_RASTERISE_TOOL ${CMAKE_SOURCE_DIR}/tools/art/rasterise.sh)
set(ART_BMP_TOOL ${CMAKE_SOURCE_DIR}/tools/art/png_to_bmp.py)

function(add_font_subset target)
  cmake_parse_arguments(PARSE_ARGV 1 FONT "" "CHOICES;OUTPUTS" "STRINGS")
  if(NOT FONT_CHOICES)
    message(FATAL_ERROR "add_font_subset(${target}) needs CHOICES")
  endif()
  get_filename_component(choices ${FONT_CHOICES} ABSOLUTE)
  get_filename_component(chain ${choices} NAME_WE)
  set(output_dir ${RESOURCES_OUTPUT_DIR}/fonts)

  # The faces are read here as well, so that the build knows which files come out and which go in.
  file(STRINGS ${choices} lines)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${choices})
  set(outputs)
  set(font_files)
  foreach(line ${lines})
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX MATCH "^([^ \t]+)[ \t]+([^ \t]+)" face "${line}")
    if(NOT face)
      message(FATAL_ERROR "${choices}: a face is `<face> <file> [<index>]`, not `${line}`")
    endif()
    list(APPEND outputs ${output_dir}/${chain}-${CMAKE_MATCH_1}.ttf)
    list(APPEND font_files ${FONT_SOURCE_DIR}/${CMAKE_MATCH_2})
  endforeach()

  set(strings)
  foreach(file ${FONT_STRINGS})
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND strings ${file})
  endforeach()

  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${RESOURCES_PYTHON} ${FONT_SUBSET_TOOL} --choices ${choices} --font-dir ${FONT_SOURCE_DIR}
            --output-dir ${output_dir} ${strings}
    DEPENDS ${FONT_SUBSET_TOOL} ${choices} ${font_files} ${strings}
    COMMENT "Cutting the ${chain} fonts down to their strings"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  if(FONT_OUTPUTS)
    set(${FONT_OUTPUTS} ${outputs} PARENT_SCOPE)
  endif()
endfunction()

function(add_art_png target)
  cmake_parse_arguments(PARSE_ARGV 1 ART "" "SVG;WIDTH;HEIGHT;NAME;OUTPUT" "")
  if(NOT ART_SVG OR NOT ART_WIDTH OR NOT ART_HEIGHT)
    message(FATAL_ERROR "add_art_png(${target}) needs SVG, WIDTH and HEIGHT")
  endif()
  get_filename_component(svg ${ART_SVG} ABSOLUTE)
  if(NOT ART_NAME)
    get_filename_component(ART_NAME ${svg} NAME_WE)
  endif()
  set(png ${RESOURCES_OUTPUT_DIR}/art/${ART_NAME}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND bash ${ART_RASTERISE_TOOL} ${svg} ${png} ${ART_WIDTH} ${ART_HEIGHT}
    DEPENDS ${ART_RASTERISE_TOOL} ${svg}
    COMMENT "Rasterising ${ART_NAME}.png"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${png})
  if(ART_OUTPUT)
    set(${ART_OUTPUT} ${png} PARENT_SCOPE)
  endif()
endfunction()

function(add_art_bmp target)
  cmake_parse_arguments(PARSE_ARGV 1 ART "" "SVG;WIDTH;HEIGHT;NAME;OUTPUT" "")
  if(NOT ART_NAME)
    get_filename_component(ART_NAME ${ART_SVG} NAME_WE)
  endif()
  add_art_png(${target}_png SVG ${ART_SVG} WIDTH ${ART_WIDTH} HEIGHT ${ART_HEIGHT} NAME ${ART_NAME} OUTPUT png)
  set(bmp ${RESOURCES_OUTPUT_DIR}/art/${ART_NAME}.bmp)
  add_custom_command(
    OUTPUT ${bmp}
    COMMAND ${RESOURCES_PYTHON} ${ART_BMP_TOOL} ${png} ${bmp}
    DEPENDS ${ART_BMP_TOOL} ${png}
    COMMENT "Converting ${ART_NAME}.png to BMP"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${bmp})
  if(ART_OUTPUT)
    set(${ART_OUTPUT} ${bmp} PARENT_SCOPE)
  endif()
endfunction()
