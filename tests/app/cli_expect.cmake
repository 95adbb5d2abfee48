# The check the command-line test scripts share.
# expect("<if() condition>" "what went wrong" "output to show")
function(expect condition message text)
  cmake_language(EVAL CODE "if(NOT (${condition}))\n  set(failed TRUE)\nendif()")
  if(failed)
    message(FATAL_ERROR "${message}\n${text}")
  endif()
endfunction()
