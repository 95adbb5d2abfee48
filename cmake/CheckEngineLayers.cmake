# engine/'s folders are libraries whose links form a one-way graph (docs/layout.md). Every
# folder sees every header on the include path, so this check holds each file's includes to
# its library's links: a file in engine/<folder> may include its own folder and the engine
# folders its library links, directly or through another, and nothing from game/ or app/.
# Run as a build step (every engine library depends on it) and by the tests on planted trees:
#   cmake -DROOT=<dir holding engine/> -DLINKS=<file> [-DSTAMP=<file>] -P cmake/CheckEngineLayers.cmake
# LINKS is a CMake file the build writes from the libraries' links: for each folder,
# set(links_<folder> <the folders its library links directly>).
cmake_minimum_required(VERSION 3.20)

if(NOT ROOT OR NOT LINKS)
  message(FATAL_ERROR "CheckEngineLayers: give -DROOT=<the directory that holds engine/> and -DLINKS=<file>")
endif()
include(${LINKS})

# What a folder may use: its links, and theirs, to the bottom.
function(reach folder out)
  set(seen "")
  set(todo ${links_${folder}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST seen)
      list(APPEND seen ${next})
      list(APPEND todo ${links_${next}})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp)
set(problems "")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "^engine/([^/]+)/")
    continue()
  endif()
  set(from "${CMAKE_MATCH_1}")
  if(NOT DEFINED links_${from})
    string(APPEND problems "  ${source}: engine/${from} is no library of the engine (engine/CMakeLists.txt)\n")
    continue()
  endif()
  reach(${from} allowed)
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(engine|game|app)/")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"((engine|game|app)/([^/\"]+)[^\"]*)\"" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    set(top "${CMAKE_MATCH_2}")
    set(to "${CMAKE_MATCH_3}")
    if(NOT top STREQUAL "engine")
      string(APPEND problems "  ${source}: includes ${header}; nothing in engine/ uses ${top}/\n")
    elseif(NOT to STREQUAL from AND NOT to IN_LIST allowed)
      if(allowed)
        list(JOIN allowed ", " uses)
      else()
        set(uses "no other engine folder")
      endif()
      string(APPEND problems "  ${source}: includes ${header}, but engine/${from} uses only ${uses}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "engine/ includes against its libraries' links (docs/layout.md):\n${problems}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
