# Failures the command line must report as failures, each with a message naming the cause:
# a screenshot that cannot be written, --content naming a file, and saves with no home.
function(expect_failure status wanted)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
  if(NOT rc EQUAL ${status})
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${status}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ARGN}: no '${wanted}' in what it said:\n${out}${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(data --data-dir ${WORK}/data)
set(env ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)

expect_failure(1 "could not write the PNG file '/dev/full'"
               ${env} ${QUICKDRAW} --screenshot /dev/full --frames 3 --size 180x320 ${data})
file(WRITE ${WORK}/x.json "{}")
expect_failure(2 "--content '${WORK}/x.json' is not a folder" ${env} ${QUICKDRAW} --headless --frames 3 --content ${WORK}/x.json ${data})
expect_failure(2 "--content '${WORK}/nowhere' is not a folder (nothing is there)"
               ${env} ${QUICKDRAW} --headless --frames 3 --content ${WORK}/nowhere ${data})
expect_failure(0 "HOME is not set; saves go to '${WORK}/quickdraw-data'"
               ${env} --unset=HOME --unset=XDG_DATA_HOME ${QUICKDRAW} --headless --frames 3 --content ${CONTENT})
if(NOT EXISTS ${WORK}/quickdraw-data/prefs.sqlite)
  message(FATAL_ERROR "no saves in ${WORK}/quickdraw-data")
endif()
