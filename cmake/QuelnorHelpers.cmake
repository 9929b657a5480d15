# quelnor_library(NAME SOURCES ... LINKS ...)
# One static library per folder; its folder is the include root for its users.
function(quelnor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# add_unit_test(NAME SOURCES ... LINKS ...)
# A GoogleTest executable run by CTest on the offscreen platform with a fixed
# locale, so results never depend on the machine's display or regional settings.
function(add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quelnor_testsupport ${ARG_LINKS} GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=America/Argentina/Buenos_Aires;QUELNOR_SUITE_DIR=${QUELNOR_SUITE_DIR};QUELNOR_DATA_DIR=${CMAKE_SOURCE_DIR}/data;QUELNOR_CLAVE_BD="
    TIMEOUT 300)
endfunction()
