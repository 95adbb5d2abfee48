# The layer check on planted trees: each case writes one file into an empty game/ tree
# and expects the check to pass, or to fail naming the fault.
#   cmake -DCHECK=<cmake/CheckGameLayers.cmake> -DWORK=<scratch dir> -P layers_test.cmake
cmake_minimum_required(VERSION 3.20)

# name | file | its include line | expected: "pass" or a part of the failure message
set(cases
  "own folder|game/ui/A.cpp|#include \"game/ui/B.h\"|pass"
  "down to core|game/enemies/A.cpp|#include \"game/core/GameEvents.h\"|pass"
  "flow down to player|game/flow/A.cpp|#include \"game/player/PlayerCtrl.h\"|pass"
  "top knows all|game/scene/A.cpp|#include \"game/ui/MenuController.h\"|pass"
  "commented out|game/core/A.h|// #include \"game/ui/MenuController.h\"|pass"
  "enemy up to ui|game/enemies/A.cpp|#include \"game/ui/MenuController.h\"|a layer above game/enemies"
  "core up to flow|game/core/A.h|  #  include \"game/flow/GameMgr.h\"|a layer above game/core"
  "player up to flow|game/player/A.cpp|#include \"game/flow/GameMgr.h\"|a layer above game/player"
  "neighbours|game/effects/A.cpp|#include \"game/audio/GameSound.h\"|are neighbours"
  "unknown folder included|game/ui/A.cpp|#include \"game/extras/X.h\"|has no place in the layers"
  "unknown folder|game/extras/A.cpp|#include \"game/core/GameEvents.h\"|has no place in the layers"
)
# The same against the check with one exception planted in its list of includes let point
# up (the game's own list is empty): it lets that file include that header, and no more.
set(listed_cases
  "listed exception|game/enemies/Listed.cpp|#include \"game/flow/GameMgr.h\"|pass"
  "exception is per file|game/enemies/Other.cpp|#include \"game/flow/GameMgr.h\"|a layer above game/enemies"
  "exception is per header|game/enemies/Listed.cpp|#include \"game/flow/SectionData.h\"|a layer above game/enemies"
)
file(READ ${CHECK} check_text)
string(REPLACE "set(known_upward\n" "set(known_upward\n  \"game/enemies/Listed.cpp:game/flow/GameMgr.h\"\n" listed_text
               "${check_text}")
if(listed_text STREQUAL check_text)
  message(FATAL_ERROR "The layer check has no 'set(known_upward' list to plant an exception in")
endif()
set(LISTED_CHECK ${WORK}/CheckGameLayersListed.cmake)
file(WRITE ${LISTED_CHECK} "${listed_text}")

set(failures "")
foreach(case IN LISTS cases listed_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  set(check ${CHECK})
  if(case IN_LIST listed_cases)
    set(check ${LISTED_CHECK})
  endif()
  set(root ${WORK}/layers_case)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${check} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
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
    string(FIND "${flat}" "${file}" named)
    if(at EQUAL -1 OR named EQUAL -1)
      string(APPEND failures "  ${name}: failed without naming ${file} and '${expected}': ${out}\n")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/layers_case ${LISTED_CHECK})

if(failures)
  message(FATAL_ERROR "The layer check went wrong:\n${failures}")
endif()
