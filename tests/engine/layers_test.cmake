# The engine's include check on planted trees: each case writes one file into an empty
# engine/ tree with a small set of links and expects the check to pass, or to fail naming
# the fault.
#   cmake -DCHECK=<cmake/CheckEngineLayers.cmake> -DWORK=<scratch dir> -P layers_test.cmake
cmake_minimum_required(VERSION 3.20)

# The links of the planted tree: ui → render → core → math, platform → core.
set(links "set(links_math \"\")\nset(links_core \"math\")\nset(links_render \"core\")\n"
          "set(links_ui \"render\")\nset(links_platform \"core\")\n")
# name | file | its include line | expected: "pass" or a part of the failure message
set(cases
  "own folder|engine/render/a.cpp|#include \"engine/render/mesh.h\"|pass"
  "a direct link|engine/render/a.cpp|#include \"engine/core/world.h\"|pass"
  "through a link|engine/ui/a.h|#include \"engine/math/math.h\"|pass"
  "commented out|engine/core/a.h|// #include \"engine/platform/window.h\"|pass"
  "outside library|engine/platform/a.cpp|#include <SDL.h>|pass"
  "render to platform|engine/render/a.cpp|#include \"engine/platform/window.h\"|engine/render uses only core, math"
  "core up to platform|engine/core/a.cpp|  #  include \"engine/platform/saved_data.h\"|engine/core uses only math"
  "bottom to anything|engine/math/a.h|#include \"engine/core/log.h\"|engine/math uses only no other engine folder"
  "up to the game|engine/core/a.cpp|#include \"game/ui/MenuController.h\"|nothing in engine/ uses game/"
  "up to the app|engine/ui/a.cpp|#include \"app/window.h\"|nothing in engine/ uses app/"
  "unknown folder|engine/extras/a.cpp|#include \"engine/core/log.h\"|engine/extras is no library"
)

set(failures "")
set(links_file ${WORK}/engine_layers_links.cmake)
file(WRITE ${links_file} ${links})
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  set(root ${WORK}/engine_layers_case)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DLINKS=${links_file} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "\n" " " flat "${out}")
  string(REGEX REPLACE "[ ]+" " " flat "${flat}")
  if(expected STREQUAL "pass")
    if(NOT rc EQUAL 0)
      string(APPEND failures "  ${name}: refused, expected to pass: ${out}\n")
    endif()
  elseif(rc EQUAL 0)
    string(APPEND failures "  ${name}: passed, expected a failure saying '${expected}'\n")
  else()
    string(FIND "${flat}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "  ${name}: failed without saying '${expected}': ${out}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The engine's include check got these planted trees wrong:\n${failures}")
endif()
