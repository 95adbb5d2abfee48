# The screen player as the quickdraw program runs it: offscreen, deciding from the drawn
# frames alone, with a person's reaction time.
#   -DQUICKDRAW=<program> -DWORK=<scratch folder> [-DSANITIZED=ON: a slow build; the long
#   plays are left out]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(play out_status out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/home SDL_VIDEODRIVER=offscreen ${QUICKDRAW} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  set(${out_status} ${rc} PARENT_SCOPE)
  set(${out_text} "${out}" PARENT_SCOPE)
  set(play_err "${err}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/cli_expect.cmake)

# Bad command lines stop with status 2 and say why.
foreach(args "--by-sight" "--autoplay;--by-sight;--miss-rate;0.3" "--autoplay;--by-sight;--reaction-ms;-1"
             "--autoplay;--by-sight;--jitter-ms;slow" "--autoplay;--by-sight;--screenshot;${WORK}/a.png"
             "--autoplay;--by-sight;--size;10x10")
  play(rc out ${args})
  expect("rc EQUAL 2" "'${args}': exit ${rc}, expected 2" "${out}${play_err}")
  string(FIND "${play_err}" "quickdraw: option" said)
  expect("said GREATER -1" "'${args}': no message on stderr" "${play_err}")
endforeach()

if(SANITIZED)
  # A few seconds of play: the whole path (window, read-back, the eye, queued presses) runs.
  play(rc out --headless --autoplay --by-sight --seed 5 --reaction-ms 250 --jitter-ms 50 --frames 600)
  expect("rc EQUAL 1" "a short play: exit ${rc}, expected 1 (the frames ran out)" "${out}${play_err}")
  string(REGEX MATCH "autoplay: [1-9][0-9]* aim cycles" started "${out}")
  expect("started" "a short play: no aim cycle started" "${out}${play_err}")
  return()
endif()

# Level 0 cleared by sight at a person's pace, and the same seed plays the same game.
play(rc out --headless --autoplay --by-sight --seed 5 --reaction-ms 250 --jitter-ms 50 --frames 7200)
expect("rc EQUAL 0" "level 0 by sight: exit ${rc}, expected 0" "${out}${play_err}")
string(REGEX MATCH "level 0: score [1-9][0-9]*, kills [0-9]+, deaths [0-9]+, time [0-9.]+ s" line "${out}")
expect("line" "level 0 by sight: no level line" "${out}")
string(REGEX MATCH "1 of 1 levels solved" summary "${out}")
expect("summary" "level 0 by sight: no summary" "${out}")
play(rc again --headless --autoplay --by-sight --seed 5 --reaction-ms 250 --jitter-ms 50 --frames 7200)
expect("out STREQUAL again" "a second run with seed 5 played differently" "${out}\n---\n${again}")
