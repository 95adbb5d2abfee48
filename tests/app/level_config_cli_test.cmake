# Level configurations that would make an unwinnable game stop the load with status 2 and
# a message naming the file, the place in it and the problem.
#   -DQUICKDRAW=<program> -DCONTENT=<the game's content> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(READ ${CONTENT}/templates/LevelConfig.json config)

# expect_refused(<case> <regex the output must match> [<regex> ...]): plays the case's
# content folder, which must stop the load.
function(expect_refused name)
  execute_process(COMMAND ${QUICKDRAW} --headless --frames 3 --scene SampleScene --content ${WORK}/${name}
                          --data-dir ${WORK}/data
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(text "${out}${err}")
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${name}: exit ${rc}, expected 2\n${text}")
  endif()
  foreach(pattern ${ARGN})
    if(NOT text MATCHES "${pattern}")
      message(FATAL_ERROR "${name}: no message matching '${pattern}'\n${text}")
    endif()
  endforeach()
  set(last_output "${text}" PARENT_SCOPE)
endfunction()

# A copy of the game's content with its level configuration replaced.
function(make_case name json)
  file(COPY ${CONTENT}/ DESTINATION ${WORK}/${name} PATTERN test EXCLUDE)
  file(WRITE ${WORK}/${name}/templates/LevelConfig.json "${json}")
endfunction()

set(file_re "templates/LevelConfig.json")

string(JSON empty_levels SET "${config}" components GameMgr levelsData "[]")
make_case(empty_levels "${empty_levels}")
expect_refused(empty_levels "${file_re}.*levelsData.*list of levels is empty")

string(JSON empty_themes SET "${config}" components GameMgr sectionColors "[]")
make_case(empty_themes "${empty_themes}")
expect_refused(empty_themes "${file_re}.*sectionColors.*list of colour themes is empty")

# A section template without its stop trigger, named by two levels: reported once.
string(JSON no_stop SET "${config}" components GameMgr levelsData 0 sectionEnviroments 0 sectionPrefabs template
       "\"SectionNoStop\"")
string(JSON no_stop SET "${no_stop}" components GameMgr levelsData 1 sectionEnviroments 0 sectionPrefabs template
       "\"SectionNoStop\"")
make_case(no_stop "${no_stop}")
file(READ ${CONTENT}/templates/SectionGuard.json guard)
string(JSON guard SET "${guard}" name "\"SectionNoStop\"")
string(JSON guard REMOVE "${guard}" children 0)  # the Stop object
file(WRITE ${WORK}/no_stop/templates/SectionNoStop.json "${guard}")
expect_refused(no_stop "${file_re}.*levelsData/0/sectionEnviroments/0/sectionPrefabs.*SectionNoStop.*no stop trigger")
string(REGEX MATCHALL "no stop trigger" reports "${last_output}")
list(LENGTH reports n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "no_stop: ${n} reports of the template without a stop, expected 1\n${last_output}")
endif()

# A misspelt template named by two levels: one report, with the name it was meant to be.
string(JSON misspelt SET "${config}" components GameMgr levelsData 0 sectionBoss sectionPrefabs template
       "\"BosSection\"")
string(JSON misspelt SET "${misspelt}" components GameMgr levelsData 1 sectionBoss sectionPrefabs template
       "\"BosSection\"")
make_case(misspelt "${misspelt}")
expect_refused(misspelt "${file_re}.*levelsData/0/sectionBoss/sectionPrefabs.*no template 'BosSection'.*did you mean 'BossSection'")
string(REGEX MATCHALL "no template 'BosSection'" reports "${last_output}")
list(LENGTH reports n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "misspelt: ${n} reports of the missing template, expected 1\n${last_output}")
endif()
