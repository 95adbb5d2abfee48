# Warnings for every target of the project; sanitizers when asked for.
add_library(qd_warnings INTERFACE)
target_compile_options(qd_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(QD_WERROR)
  target_compile_options(qd_warnings INTERFACE -Werror)
endif()
if(QD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QD_LIBFUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QD_LIBFUZZER needs clang (CC=clang CXX=clang++)")
  endif()
  # Coverage for the fuzzer in every library; only the target itself links libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# qd_module(name SOURCES... DEPS ...): one static library per engine/game folder.
function(qd_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE qd_warnings ${M_PRIVATE_DEPS})
endfunction()

# qd_test(name SOURCES... DEPS ...): one GoogleTest program registered with ctest.
function(qd_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} qd_test_support GTest::gtest GTest::gmock qd_warnings)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QD_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
