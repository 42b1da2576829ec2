# Helpers shared by every CMakeLists.txt of the tree.

# vantor_platform_library(<target> <sources...>)
# A platform stand-in: a shared library whose public headers live in include/.
function(vantor_platform_library target)
  add_library(${target} SHARED ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET default)
endfunction()

# The folder under bin/ of the library the test programs link instead of the
# product's (vantor/CMakeLists.txt).
set(VANTOR_TEST_LIBRARY_FOLDER vantortestlibrary)

# vantor_uses_product_code(<program>): the program (in bin/, as every
# program is) links the product's code through VantorForTests, and finds
# that library before the product's libVantor.so beside it.
function(vantor_uses_product_code target)
  target_link_libraries(${target} PRIVATE VantorForTests)
  vantor_finds_test_library(${target})
endfunction()

# vantor_finds_test_library(<program>): the program looks for libVantor.so
# in the test library's folder first.
function(vantor_finds_test_library target)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN/${VANTOR_TEST_LIBRARY_FOLDER};$ORIGIN")
endfunction()

# vantor_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable, whose process works in a temporary folder of
# its own (tests/support/ProcessTemporaryFolder.cpp). Each of its test
# suites is one CTest test, run in a process of its own (cmake/ListTestSuites.cmake lists them after each
# build): the tests of a suite share the process, which saves starting the
# sanitized program and its host once per test. Tests labelled "threads"
# are the ones the thread-sanitizer build runs; the target threaded_tests
# builds just those, so that build skips every other test program.
function(vantor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} testsupport testprocess GTest::gtest GTest::gmock GTest::gtest_main)
  vantor_finds_test_library(${name})
  set(labels ${T_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "PROGRAM=$<TARGET_FILE:${name}>" -D "OUTPUT=${suites_file}" -D "LABELS=${labels}"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}" -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  # A program not built in this configuration adds no tests.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file} "if(EXISTS \"${suites_file}\")\n  include(\"${suites_file}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  vantor_test_precompile(${name} "${T_LIBS}" "${labels}")
  if("threads" IN_LIST labels)
    if(NOT TARGET threaded_tests)
      add_custom_target(threaded_tests)
    endif()
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()

# Precompiled headers: most of a source's compile time goes into the
# platform headers it includes, so each target precompiles the ones its
# sources share. A target with a single source gains nothing from its own,
# but may reuse the one of a sibling with the same flags (vantor_test).
option(VANTOR_PCH "Precompile the headers the sources of a target share" ON)
set(VANTOR_PCH_STD <algorithm> <cmath> <cstring> <functional> <memory> <mutex> <string> <vector>)

# vantor_precompile(<target> <headers...>): the headers, with the standard
# ones every target uses, precompiled for the target's C++ sources.
function(vantor_precompile target)
  if(VANTOR_PCH)
    target_precompile_headers(${target} PRIVATE ${VANTOR_PCH_STD} ${ARGN})
  endif()
endfunction()

# vantor_test_precompile(<target> <libs> <labels>): a test program's
# precompiled headers, from the libraries it links: the product's tests
# (vantortestsupport), the host's (quarnsdk, quarnhost), MFC's, the
# toolkit's, and the others (the Windows layer). Each set is made once, by
# a target of its own that compiles nothing else (testpch_<set>), and every
# program of its kind reuses it, whatever its folder or labels: so the
# thread-sanitizer build, which makes the threaded programs alone, waits on
# no other program. The set's target is compiled as the programs are
# (position-independent executables) and defines no macros of its own, so
# that a program's own definitions never clash with it.
function(vantor_test_precompile target libs labels)
  if(NOT VANTOR_PCH)
    return()
  endif()
  set(headers <gtest/gtest.h> <fstream> <HeadlessTest.h>)
  if(vantortestsupport IN_LIST libs)
    set(set product)
    set(set_libs vantortestsupport)
    list(APPEND headers <VantorTest.h> <QuarnSdk.h> <lattix.h> <ox3objects.h> <afxwin.h>)
  elseif(quarnsdk IN_LIST libs OR quarnhost IN_LIST libs)
    set(set host)
    set(set_libs quarnsdk)
    list(APPEND headers <QuarnSdk.h>)
  elseif(mfc IN_LIST libs)
    set(set mfc)
    set(set_libs mfc)
    list(APPEND headers <afxwin.h>)
  elseif(lattix IN_LIST libs)
    set(set lattix)
    set(set_libs lattix)
    list(APPEND headers <lattix.h>)
  else()
    set(set windows)
    set(set_libs win32)
    list(APPEND headers <windows.h>)
  endif()
  set(owner testpch_${set})
  if(NOT TARGET ${owner})
    set(source ${CMAKE_BINARY_DIR}/tests/testpch/${set}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the precompiled headers of the ${set} test programs.\n")
    add_library(${owner} OBJECT ${source})
    target_link_libraries(${owner} PRIVATE ${set_libs} testsupport GTest::gtest GTest::gmock)
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${owner} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    vantor_precompile(${owner} ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# vantor_unoptimised_in_debug(): the folder's targets made after this call
# build without optimisation in the sanitizer (Debug) configurations: that
# halves the compile time of code whose run time the tests do not notice
# (dialogs, windows, commands). The engine, the toolkit and the Windows
# layer, where the tests spend their time, keep the configuration's -O1.
macro(vantor_unoptimised_in_debug)
  add_compile_options($<$<CONFIG:Debug>:-O0>)
endmacro()
