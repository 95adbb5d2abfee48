# The program's exit statuses: 0 for --help and a short headless run, 2 for bad command lines.
function(expect_status status)
  execute_process(COMMAND ${QUICKDRAW} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL ${status})
    message(FATAL_ERROR "quickdraw ${ARGN}: exit ${rc}, expected ${status}\n${out}${err}")
  endif()
endfunction()
expect_status(0 --help)
expect_status(0 --headless --frames 5 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data)
expect_status(2 --bogus)
expect_status(2 --frames)
expect_status(2 --frames abc)
expect_status(2 --levels 3)
# Zero levels would be a run that never ends or plays nothing: refused.
expect_status(2 --headless --autoplay --levels 0)
# Empty values do not quietly mean the default.
foreach(option --scene --content --data-dir --screenshot)
  expect_status(2 --headless --frames 3 ${option} "")
endforeach()
# A --data-dir that cannot hold saves: a file, or a folder under a file.
set(not_a_folder ${CMAKE_CURRENT_BINARY_DIR}/cli-not-a-folder)
file(WRITE ${not_a_folder} "a file")
expect_status(2 --headless --frames 3 --data-dir ${not_a_folder})
expect_status(2 --headless --frames 3 --data-dir ${not_a_folder}/saves)
# Content nested far deeper than the limit is refused like any other bad file.
set(deep ${CMAKE_CURRENT_BINARY_DIR}/cli-deep)
string(REPEAT "[" 100000 open)
string(REPEAT "]" 100000 close)
file(WRITE ${deep}/scenes/Deep.json "{\"objects\": [{\"name\": \"A\", \"tag\": ${open}${close}, \"layer\": 1}]}")
expect_status(2 --headless --frames 3 --content ${deep} --scene Deep --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data)
expect_status(0 --headless --frames 3 --content ${CONTENT}/test/cli --scene Tiny --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data)
expect_status(2 --headless --frames 3 --content ${CONTENT}/test/cli --scene Broken --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data)
expect_status(2 --headless --frames 3 --content ${CONTENT}/test/cli --scene Missing --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data)
# A screenshot of the first scene, drawn offscreen: a PNG of the asked size.
set(shot ${CMAKE_CURRENT_BINARY_DIR}/cli-shot.png)
file(REMOVE ${shot})
expect_status(0 --screenshot ${shot} --frames 3 --size 180x320 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data)
file(READ ${shot} header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "000000b400000140")
  message(FATAL_ERROR "screenshot is not a 180x320 PNG: ${header}")
endif()
expect_status(2 --headless --screenshot ${shot} --frames 3 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data)
# The bot in a window: 30 frames are not enough for a level, so it gives up with status 1.
expect_status(1 --autoplay --levels 1 --frames 30 --size 180x320)

# Sound goes to a device only from a window: with SDL's disk driver the window's run writes
# what it played to a file, a headless run never opens the device at all.
set(heard ${CMAKE_CURRENT_BINARY_DIR}/cli-window.raw)
set(unheard ${CMAKE_CURRENT_BINARY_DIR}/cli-headless.raw)
file(REMOVE ${heard} ${unheard})
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${heard}
                        ${QUICKDRAW} --scene SampleScene --frames 30 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${heard})
  message(FATAL_ERROR "a run in a window opened no sound device (exit ${rc})\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${unheard}
                        ${QUICKDRAW} --headless --scene SampleScene --frames 30 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/cli-data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR EXISTS ${unheard})
  message(FATAL_ERROR "a headless run opened a sound device (exit ${rc})\n${out}${err}")
endif()
