# The web build of the game: quickdraw.js, quickdraw.wasm and quickdraw.data (the content,
# preloaded) written flat into QD_WEB_OUTPUT next to the files of web/ (the page, its
# manifest, icon and service worker). Built by scripts/web.sh, which then makes the site
# from them (scripts/web-pack.py).
set(QD_WEB_OUTPUT ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page and everything it downloads go")

file(WRITE ${CMAKE_BINARY_DIR}/sdl_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set_target_properties(quickdraw PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${QD_WEB_OUTPUT})
target_link_options(quickdraw PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_qd_saved_int,_qd_has_saved,_qd_saves_kept,_qd_scene,_qd_time_scale,_qd_frames,_qd_consent_accept_x,_qd_consent_accept_y,_qd_widget_x,_qd_widget_y,_qd_text,_qd_paused,_qd_returned_from_background,_qd_widget_rect,_qd_start_screen_up,_qd_aim_possible"
  "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall"
  # SDL's audio calls these helpers of emscripten's own library from its JavaScript (a
  # file, as their names start with a $ that the shell would eat).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_funcs.json"
  --preload-file ${PROJECT_SOURCE_DIR}/content@/content
  "--exclude-file=${PROJECT_SOURCE_DIR}/content/test")

foreach(file index.html manifest.webmanifest icon.svg sw.js)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${QD_WEB_OUTPUT}/${file} COPYONLY)
endforeach()
# The data file changes with the content: relink when any content file does.
file(GLOB_RECURSE QD_WEB_CONTENT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET quickdraw APPEND PROPERTY LINK_DEPENDS ${QD_WEB_CONTENT})
