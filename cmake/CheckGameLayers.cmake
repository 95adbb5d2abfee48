# game/'s folders are layers: a file may include its own folder and the folders below its
# own, never one above it nor a neighbour of the same rank. Run as a build step (the game
# library depends on it) and by the tests on planted trees:
#   cmake -DROOT=<dir holding game/> [-DSTAMP=<file>] -P cmake/CheckGameLayers.cmake
# docs/game-layers.md explains the order; keep its table and this one alike.
cmake_minimum_required(VERSION 3.20)

# Rank of each folder, from the top. Equal ranks are neighbours that do not know each other.
set(rank_scene 7)     # the game scene as a whole: what it must hold
set(rank_ui 6)        # panels, HUD, floating texts, loading screens
set(rank_services 5)  # consent, analytics, social events
set(rank_flow 4)      # the level: course, sections, progress, ads
set(rank_player 3)    # runner, aim, camera, weapons
set(rank_enemies 2)   # enemies, bombs, blasts, health
set(rank_effects 1)   # colour setters, fog, mesh combining
set(rank_audio 1)     # sound pool, haptics, sound settings
set(rank_core 0)      # scene singletons and the game's events

# Includes let point up for a while, each to be replaced by an event or a lower home: the
# file, a colon, the included header. None is left; keep it so.
set(known_upward
)

if(NOT ROOT)
  message(FATAL_ERROR "CheckGameLayers: give -DROOT=<the directory that holds game/>")
endif()
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
set(problems "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^game/([^/]+)/" _ "${source}")
  set(from "${CMAKE_MATCH_1}")
  if(from STREQUAL "" OR NOT DEFINED rank_${from})
    if(NOT from STREQUAL "")
      string(APPEND problems "  ${source}: the folder game/${from} has no place in the layers (cmake/CheckGameLayers.cmake)\n")
    endif()
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"(game/([^/\"]+)/[^\"]*)\"" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    set(to "${CMAKE_MATCH_2}")
    if(to STREQUAL from OR "${source}:${header}" IN_LIST known_upward)
      continue()
    endif()
    if(NOT DEFINED rank_${to})
      string(APPEND problems "  ${source}: includes ${header}, whose folder has no place in the layers\n")
    elseif(rank_${to} EQUAL rank_${from})
      string(APPEND problems "  ${source}: includes ${header}; game/${from} and game/${to} are neighbours and do not use each other\n")
    elseif(rank_${to} GREATER rank_${from})
      string(APPEND problems "  ${source}: includes ${header}, a layer above game/${from}; raise a game event (game/core/GameEvents.h) instead\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "game/ includes against its layers (docs/game-layers.md):\n${problems}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
