# Third-party libraries of the web build: built from Debian's source packages by
# scripts/web-deps.sh into a cache (QD_WEB_DEPS, one prefix folder per library), plus
# Debian's header-only packages. The targets carry the names the native build uses.
set(QD_WEB_DEPS "" CACHE PATH "The folder scripts/web-deps.sh built the libraries into")
if(NOT IS_DIRECTORY "${QD_WEB_DEPS}/sdl2-prefix")
  message(FATAL_ERROR "QD_WEB_DEPS must name the folder scripts/web-deps.sh prints (build with scripts/web.sh)")
endif()

# Debian's header-only libraries, seen through a folder of their own: the whole of
# /usr/include would bring the host's C library headers along.
set(QD_WEB_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${QD_WEB_HEADERS})
foreach(dir glm nlohmann stb)
  file(CREATE_LINK /usr/include/${dir} ${QD_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

# No exception catching (emscripten's default): a throw stops the game. Only a broken
# content file throws, and the shipped content is checked by the native tests. With
# catching on, every call would pass through JS wrappers that reset the stack when the
# main loop leaves main() (emscripten_set_main_loop), and the game's objects live there.
# Clang 14 warns that it will drop the experimental coroutine names that
# engine/core/coroutine.h falls back on; that is known.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(qd_web_library target)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;DEPS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${L_INCLUDES})
  target_link_libraries(${target} INTERFACE ${L_LIBS} ${L_DEPS})
endfunction()

set(D ${QD_WEB_DEPS})
qd_web_library(glm::glm INCLUDES ${QD_WEB_HEADERS})
qd_web_library(nlohmann_json::nlohmann_json INCLUDES ${QD_WEB_HEADERS})
# libstb-dev's compiled part, for the web: the one stb header the engine uses.
file(WRITE ${CMAKE_BINARY_DIR}/stb_image_write.c
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(qd_web_stb STATIC ${CMAKE_BINARY_DIR}/stb_image_write.c)
target_include_directories(qd_web_stb SYSTEM PUBLIC ${QD_WEB_HEADERS}/stb)
qd_web_library(PkgConfig::STB DEPS qd_web_stb)
qd_web_library(PkgConfig::EPOXY)  # WebGL 2 comes with the browser
qd_web_library(SDL2::SDL2 INCLUDES ${D}/sdl2-prefix/include/SDL2 LIBS ${D}/sdl2-prefix/lib/libSDL2.a)
qd_web_library(SDL2_ttf::SDL2_ttf INCLUDES ${D}/ttf-prefix/include/SDL2
  LIBS ${D}/ttf-prefix/lib/libSDL2_ttf.a ${D}/freetype-prefix/lib/libfreetype.a DEPS SDL2::SDL2)
qd_web_library(SDL2_mixer::SDL2_mixer INCLUDES ${D}/mixer-prefix/include/SDL2
  LIBS ${D}/mixer-prefix/lib/libSDL2_mixer.a DEPS SDL2::SDL2)
qd_web_library(PkgConfig::BULLET INCLUDES ${D}/bullet-prefix/include/bullet
  LIBS ${D}/bullet-prefix/lib/libBulletDynamics.a ${D}/bullet-prefix/lib/libBulletCollision.a
       ${D}/bullet-prefix/lib/libLinearMath.a)
qd_web_library(SQLite::SQLite3 INCLUDES ${D}/sqlite-prefix/include LIBS ${D}/sqlite-prefix/lib/libsqlite3.a)
