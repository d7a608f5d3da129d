# Shared build settings and the helpers every folder uses.

add_library(zaf_warnings INTERFACE)
target_compile_options(zaf_warnings INTERFACE -Wall -Wextra)
if(ZAF_SANITIZE)
  target_compile_options(zaf_warnings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(zaf_warnings INTERFACE -fsanitize=address,undefined)
endif()
# Fuzzing: coverage for libFuzzer on every unit, the sanitizers too; the fuzz targets add
# the fuzzer's own main when they link.
if(ZAF_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZAF_FUZZ needs clang (the fuzz preset picks clang++)")
  endif()
  target_compile_options(zaf_warnings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(zaf_warnings INTERFACE -fsanitize=address,undefined)
endif()

# Where `cmake --install` puts the programs: PREFIX/bin (zafmake finds the others beside it).
include(GNUInstallDirs)

# zaf_program(name SOURCES ... LIBS ... DEFINES ...): one program in bin/, installed with the
# others and built by the `programs` target.
function(zaf_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zaf_warnings ${ARG_LIBS})
  if(ARG_DEFINES)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY ZAF_PROGRAMS ${name})
endfunction()

# zaf_test(name [SERIAL] SOURCES ... LIBS ...): a GoogleTest binary registered with ctest.
# Test binaries stay out of bin/, which holds the programs only. The tests see the
# program folder as ZAF_BIN_DIR. SERIAL runs its cases one at a time, alone: for tests that
# watch a real window, which must not compete for the processor with the rest.
function(zaf_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zaf_warnings zaf_test_support ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(properties TIMEOUT 300)
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(ZAF_SANITIZE)
    # The programs the tests run inherit this: leaks inside the window and sound libraries
    # (which they load, and which keep what they load until exit) are not the tools' own.
    list(APPEND properties ENVIRONMENT
         "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan-suppressions.txt:print_suppressions=0")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
