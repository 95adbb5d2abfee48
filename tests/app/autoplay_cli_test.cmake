# The bot playing the game scene headless, as the quickdraw program runs it. Each scenario
# is a test of its own (tests/app/CMakeLists.txt), so that they play side by side.
#   -DQUICKDRAW=<program> -DCONTENT=<the game's content> -DWORK=<scratch folder>
#   -DSCENARIO=<one of the names below>
set(WORK ${WORK}/${SCENARIO})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(play out_status out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/home ${QUICKDRAW} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  set(${out_status} ${rc} PARENT_SCOPE)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/cli_expect.cmake)

# The default levels with a fixed seed: every one solved, one line each, no deaths.
if(SCENARIO STREQUAL "five_levels")
  play(rc out --headless --autoplay --levels 5 --seed 1)
  expect("rc EQUAL 0" "five levels: exit ${rc}, expected 0" "${out}")
  string(REGEX MATCHALL "level [0-9]+: score [0-9]+, kills [0-9]+, deaths [0-9]+, time [0-9.]+ s" lines "${out}")
  list(LENGTH lines n)
  expect("n EQUAL 5" "five levels: ${n} level lines" "${out}")
  string(REGEX MATCH "level 0: score [1-9][0-9]*, kills [1-9]" first "${out}")
  expect("first" "level 0 scored nothing" "${out}")
  string(REGEX MATCH "level 4: " last "${out}")
  expect("last" "the fifth level is not level 4" "${out}")
  string(REGEX MATCH "5 of 5 levels solved, score [0-9]+, kills [0-9]+, deaths 0," summary "${out}")
  expect("summary" "no summary of 5 solved levels without deaths" "${out}")
  # The same seed plays the same game.
  play(rc again --headless --autoplay --levels 5 --seed 1)
  string(REGEX MATCHALL "level [0-9]+: score [0-9]+, kills [0-9]+, deaths [0-9]+" lines2 "${again}")
  string(REGEX MATCHALL "level [0-9]+: score [0-9]+, kills [0-9]+, deaths [0-9]+" lines1 "${out}")
  expect("lines1 STREQUAL lines2" "a second run with seed 1 played differently" "${out}\n---\n${again}")
  # Without --data-dir the bot keeps nothing: the player's own saves stay untouched.
  expect("NOT EXISTS ${WORK}/home/quickdraw/prefs.sqlite" "autoplay wrote the player's saves" "")

# Misses on purpose: deaths are counted, one per miss, and the levels still get solved.
elseif(SCENARIO STREQUAL "misses_counted")
  play(rc out --headless --autoplay --levels 2 --seed 1 --miss-rate 0.3)
  expect("rc EQUAL 0" "misses: exit ${rc}, expected 0" "${out}")
  string(REGEX MATCH "2 of 2 levels solved, score [0-9]+, kills [0-9]+, deaths ([0-9]+)," summary "${out}")
  expect("summary" "misses: no summary" "${out}")
  set(deaths ${CMAKE_MATCH_1})
  string(REGEX MATCH "([0-9]+) missed on purpose, 0 fired with nothing marked" cycles "${out}")
  expect("cycles" "misses: no count of the misses" "${out}")
  expect("deaths GREATER 0 AND deaths EQUAL CMAKE_MATCH_1" "misses: ${deaths} deaths for ${CMAKE_MATCH_1} misses" "${out}")

# --details adds the deaths per section and the advertisements shown, and changes no other
# line: the deaths of each level add up over its sections.
elseif(SCENARIO STREQUAL "details")
  play(rc plain --headless --autoplay --levels 2 --seed 1 --miss-rate 0.3)
  play(rc out --headless --autoplay --levels 2 --seed 1 --miss-rate 0.3 --details)
  expect("rc EQUAL 0" "details: exit ${rc}, expected 0" "${out}")
  string(REGEX REPLACE "level [0-9]+ section -?[0-9]+: deaths [0-9]+\n" "" rest "${out}")
  string(REGEX REPLACE "autoplay: [0-9]+ advertisements shown\n" "" rest "${rest}")
  string(REGEX REPLACE "autoplay: [0-9.]+ s of play in [^\n]*\n" "" rest "${rest}")
  string(REGEX REPLACE "autoplay: [0-9.]+ s of play in [^\n]*\n" "" plain "${plain}")
  expect("rest STREQUAL plain" "details: other lines changed\n--- without:\n${plain}\n--- with:" "${out}")
  string(REGEX MATCH "autoplay: [0-9]+ advertisements shown" ads "${out}")
  expect("ads" "details: no count of advertisements" "${out}")
  foreach(level 0 1)
    string(REGEX MATCH "level ${level}: score [0-9]+, kills [0-9]+, deaths ([0-9]+)" line "${out}")
    set(deaths ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "level ${level} section -?[0-9]+: deaths [0-9]+" sections "${out}")
    set(sum 0)
    foreach(s ${sections})
      string(REGEX MATCH "deaths ([0-9]+)$" _ "${s}")
      math(EXPR sum "${sum} + ${CMAKE_MATCH_1}")
    endforeach()
    expect("sum EQUAL deaths" "details: level ${level} has ${deaths} deaths, its sections ${sum}" "${out}")
  endforeach()
  string(REGEX MATCH "level [0-9]+ section -?[0-9]+: deaths [1-9]" some "${out}")
  expect("some" "details: no section deaths (misses at 30%)" "${out}")

# Misses at 30% and 50% of the aim cycles: every death starts the course again, and every
# level still gets solved. (Long plays: left out of the sanitized build; scripts/autoplay-check.sh
# plays many more seeds.)
elseif(SCENARIO MATCHES "^(long|half)_misses_seed_([0-9]+)$")
  set(seed ${CMAKE_MATCH_2})
  if(CMAKE_MATCH_1 STREQUAL "long")
    play(rc out --headless --autoplay --levels 5 --seed ${seed} --miss-rate 0.3)
  else()
    play(rc out --headless --autoplay --levels 2 --seed ${seed} --miss-rate 0.5)
  endif()
  expect("rc EQUAL 0" "${SCENARIO}: exit ${rc}, expected 0" "${out}")

# The same seed prints byte for byte the same result lines; the machine's speed goes apart.
elseif(SCENARIO STREQUAL "result_lines")
  function(result_lines out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/home ${QUICKDRAW} --headless --autoplay
                            --levels 3 --seed 6 --miss-rate 0.3
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
    set(${out_text} "${out}" PARENT_SCOPE)
  endfunction()
  result_lines(first)
  result_lines(second)
  expect("first STREQUAL second" "two runs with seed 6 printed different result lines" "${first}\n---\n${second}")
  string(FIND "${first}" "real time" speed)
  expect("speed EQUAL -1" "the machine's speed is among the result lines" "${first}")

# One level configured eight times over plays the same each time: nothing carries over.
elseif(SCENARIO STREQUAL "repeated_level")
  file(COPY ${CONTENT}/ DESTINATION ${WORK}/repeated PATTERN test EXCLUDE)
  file(READ ${CONTENT}/templates/LevelConfig.json config)
  string(JSON level GET "${config}" components GameMgr levelsData 1)
  set(levels "[${level}")
  foreach(i RANGE 1 7)
    string(APPEND levels ",${level}")
  endforeach()
  string(JSON config SET "${config}" components GameMgr levelsData "${levels}]")
  file(WRITE ${WORK}/repeated/templates/LevelConfig.json "${config}")
  play(rc out --headless --autoplay --levels 8 --seed 1 --scene SampleScene --content ${WORK}/repeated)
  expect("rc EQUAL 0" "repeated level: exit ${rc}" "${out}")
  string(REGEX MATCHALL "time [0-9]+\\.[0-9] s" times "${out}")
  list(LENGTH times n)
  expect("n EQUAL 8" "repeated level: ${n} level lines" "${out}")
  # In tenths of a second; from the second time on (the first starts with the scene) each
  # within 1.5 s of the second.
  set(tenths)
  foreach(t ${times})
    string(REGEX REPLACE "time ([0-9]+)\\.([0-9]) s" "\\1\\2" t "${t}")
    list(APPEND tenths ${t})
  endforeach()
  list(GET tenths 1 reference)
  list(SUBLIST tenths 1 -1 later)
  foreach(t ${later})
    math(EXPR diff "${t} - ${reference}")
    expect("diff LESS_EQUAL 15 AND diff GREATER_EQUAL -15" "repeated level: ${t} tenths against ${reference}" "${out}")
  endforeach()

# Missing every time: the bot never gets through and gives up at the cap, status 1. The
# cap (200 s of play) is past the 2 minutes without a kill: misses on purpose are no stall.
elseif(SCENARIO STREQUAL "always_missing")
  play(rc out --headless --autoplay --levels 1 --seed 1 --miss-rate 1 --frames 12000)
  expect("rc EQUAL 1" "always missing: exit ${rc}, expected 1" "${out}")
  string(REGEX MATCH "gave up on level 0" gave "${out}")
  expect("gave" "always missing: no give-up line" "${out}")
  string(REGEX MATCH "the frames ran out" capped "${out}")
  expect("capped" "always missing: given up as a stall, not at the frame cap" "${out}")
  string(REGEX MATCH "0 of 1 levels solved, score 0, kills 0, deaths [1-9]" none "${out}")
  expect("none" "always missing: deaths not counted" "${out}")

# With --data-dir progress is kept: a second run goes on from the next level.
elseif(SCENARIO STREQUAL "saved_progress")
  play(rc out --headless --autoplay --levels 1 --seed 2 --data-dir ${WORK}/saves)
  expect("rc EQUAL 0" "saved run: exit ${rc}" "${out}")
  play(rc out --headless --autoplay --levels 1 --seed 2 --data-dir ${WORK}/saves)
  string(REGEX MATCH "^level 1: " next "${out}")
  expect("rc EQUAL 0 AND next" "the second saved run did not play level 1" "${out}")

# From the Loading scene the bot first answers the privacy question, then plays.
elseif(SCENARIO STREQUAL "from_loading")
  play(rc out --headless --autoplay --levels 1 --seed 1 --scene Loading)
  string(REGEX MATCH "1 of 1 levels solved" solved "${out}")
  expect("rc EQUAL 0 AND solved" "from the Loading scene: exit ${rc}" "${out}")

# Saves that fail during play (bash: the files may not grow past 33 KiB, as on a full disk): the
# levels are played, the summary counts the failed saves, and the run exits with status 3.
elseif(SCENARIO STREQUAL "full_disk")
  execute_process(COMMAND bash -c "trap '' XFSZ; ulimit -f 33; exec \"$0\" \"$@\"" ${QUICKDRAW} --headless --autoplay
                          --levels 8 --seed 1 --data-dir ${WORK}/full
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  expect("rc EQUAL 3" "full disk: exit ${rc}, expected 3" "${out}${err}")
  string(REGEX MATCH "8 of 8 levels solved" solved "${out}")
  expect("solved" "full disk: the levels were not all played" "${out}${err}")
  string(REGEX MATCH "autoplay: [1-9][0-9]* saves? failed; the progress of this run was not kept" counted "${out}")
  expect("counted" "full disk: the summary does not count the failed saves" "${out}${err}")

# As slow as a person (200 ms to react, 40 ms of timing error): the first level is still
# cleared without a death on a few seeds.
elseif(SCENARIO MATCHES "^human_reaction_seed_([0-9]+)$")
  set(seed ${CMAKE_MATCH_1})
  play(rc out --headless --autoplay --levels 1 --seed ${seed} --reaction-ms 200 --jitter-ms 40 --frames 40000)
  expect("rc EQUAL 0" "reaction 200 ms, seed ${seed}: exit ${rc}, expected 0" "${out}")
  string(REGEX MATCH "level 0: score [1-9][0-9]*, kills [1-9][0-9]*, deaths 0" clean "${out}")
  expect("clean" "reaction 200 ms, seed ${seed}: level 0 not cleared first time" "${out}")

# The reaction shows in the play's length.
elseif(SCENARIO STREQUAL "reaction_slows_play")
  play(rc quick --headless --autoplay --levels 1 --seed 1)
  play(rc slow --headless --autoplay --levels 1 --seed 1 --reaction-ms 400)
  string(REGEX MATCH "level 0: [^\n]*time ([0-9.]+) s" _ "${quick}")
  set(quickSec ${CMAKE_MATCH_1})
  string(REGEX MATCH "level 0: [^\n]*time ([0-9.]+) s" _ "${slow}")
  set(slowSec ${CMAKE_MATCH_1})
  expect("slowSec GREATER quickSec" "a 400 ms reaction played level 0 no slower (${slowSec} s against ${quickSec} s)" "${quick}\n---\n${slow}")

else()
  message(FATAL_ERROR "no scenario named '${SCENARIO}'")
endif()
