# Helpers shared by every folder's CMake list.
#
# Sources are found by folder: every .cpp under a library's folder belongs to
# it, except those under a tests/ folder, which belong to the folder's test
# executable. Adding a file therefore needs no change to a CMake list.

# vj_collect_sources(<out-var> <folder>): the library sources under <folder>.
function(vj_collect_sources out folder)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.c")
  list(FILTER _all EXCLUDE REGEX "/tests/")
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# vj_collect_tests(<out-var> <folder>): the test sources under <folder>: those
# under a tests/ folder, except the shared test support (a tests/support/
# folder below <folder>). Paths are taken relative to <folder>, so that a
# folder inside the test support (the fixture assembler) has tests of its own.
function(vj_collect_tests out folder)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS "${folder}/*.cpp")
  set(_tests)
  foreach(_f ${_all})
    file(RELATIVE_PATH _rel ${folder} ${_f})
    if(_rel MATCHES "(^|/)tests/" AND NOT _rel MATCHES "(^|/)tests/support/")
      list(APPEND _tests ${_f})
    endif()
  endforeach()
  set(${out} ${_tests} PARENT_SCOPE)
endfunction()

# vj_add_test_executable(<name> <folder> [DELIVERABLE <target>] LIBS <libs...>
#                        [ISOLATED <Suite.Case>...]):
# one GoogleTest executable for every test source under <folder>, registered
# with CTest one test suite per process (cmake/VJDiscoverSuites.cmake): a
# process per test case would spend most of the run starting sanitized
# executables. ISOLATED lists the cases that need a process of their own
# because they change process-wide state for good. With DELIVERABLE, the tests
# know the built library's path as VJ_DELIVERABLE_PATH (for dlopen) and build
# after it.
function(vj_add_test_executable name folder)
  cmake_parse_arguments(ARG "" "DELIVERABLE" "LIBS;ISOLATED" ${ARGN})
  vj_collect_tests(_tests ${folder})
  if(NOT _tests)
    return()
  endif()
  add_executable(${name} ${_tests})
  # Every test includes GoogleTest, whose headers cost about as much to
  # compile, instrumented, as the test itself: parse them once per executable.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  # Tests assign values to themselves on purpose.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -Wno-self-assign-overloaded)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vj_test_support GTest::gtest GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  if(ARG_DELIVERABLE)
    add_dependencies(${name} ${ARG_DELIVERABLE})
    target_compile_definitions(${name} PRIVATE VJ_DELIVERABLE_PATH="$<TARGET_FILE:${ARG_DELIVERABLE}>")
  endif()
  set(_suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  list(JOIN ARG_ISOLATED ":" _isoles)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "EXE=$<TARGET_FILE:${name}>" -D NAME=${name} -D "OUT=${_suites}"
            -D TIMEOUT=300 -D "ISOLATED=${_isoles}" -P ${PROJECT_SOURCE_DIR}/cmake/VJDiscoverSuites.cmake
    VERBATIM)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/VJDiscoverSuites.cmake)
  # CTest reads the list through a wrapper, so that an executable not built yet
  # shows as one failing entry instead of breaking the whole run.
  set(_inclus ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${_inclus}
    "if(EXISTS [=[${_suites}]=])\n  include([=[${_suites}]=])\nelse()\n"
    "  add_test([=[${name}_NOT_BUILT]=] [=[${name}_NOT_BUILT]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_inclus})
endfunction()

# vj_add_deliverable(<target> <folder>): one of the five shared libraries,
# named exactly as the system names it ("vj210vm.dylib" ...). Its sources are
# first built as a static library <target>_core, which the deliverable takes
# in whole and which the folder's tests link directly, so that internal
# classes are tested without going through the exported entry points. The
# utility library is linked in and none of its symbols is exported: a library
# exports only its C entry points, marked VJ_EXPORT.
function(vj_add_deliverable target folder)
  vj_collect_sources(_src ${folder})
  add_library(${target}_core STATIC ${_src})
  target_link_libraries(${target}_core PUBLIC vjutil)
  set(_anchor ${CMAKE_CURRENT_BINARY_DIR}/${target}_anchor.cpp)
  if(NOT EXISTS ${_anchor})
    file(WRITE ${_anchor} "// The deliverable's code is all in ${target}_core.\n")
  endif()
  add_library(${target} SHARED ${_anchor})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dylib" OUTPUT_NAME ${target} LINKER_LANGUAGE CXX)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_core>" vjutil)
  # Only the utility library is hidden wholesale: the core's own C entry points
  # (VJ_EXPORT) must stay visible, everything else in it is hidden already.
  # C++ symbols never leave a library, not even the standard library's
  # template instances, which its headers mark visible.
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,libvjutil.a"
                      "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/vj_exports.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/vj_exports.map)
  # Every symbol must resolve at link time; except in clang's sanitized
  # builds, where the sanitizer runtime lives in the executable that loads the
  # library (the tests still load each one with RTLD_NOW).
  if(NOT ((VJ_SANITIZE OR VJ_TSAN) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()

# vj_add_resources(<target> COMPONENT <n> HEADER <path> TABLES <files...>):
# packs the message tables into the resource block of component <n>, a
# generated source that defines _pbyBufferRes<n> and the lookup state
# CResAnsi<n>::m_stRessource declared by <path> (from the repository root).
# For a deliverable the source joins its core library (<target>_core).
function(vj_add_resources target)
  cmake_parse_arguments(ARG "" "COMPONENT;HEADER" "TABLES" ${ARGN})
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/ResBlock${ARG_COMPONENT}.cpp)
  add_custom_command(OUTPUT ${_out}
    COMMAND vj_resgen --out ${_out} --component ${ARG_COMPONENT} --header ${ARG_HEADER} ${ARG_TABLES}
    DEPENDS vj_resgen ${ARG_TABLES}
    COMMENT "Packing the messages of component ${ARG_COMPONENT}"
    VERBATIM)
  if(TARGET ${target}_core)
    target_sources(${target}_core PRIVATE ${_out})
  else()
    target_sources(${target} PRIVATE ${_out})
  endif()
endfunction()
