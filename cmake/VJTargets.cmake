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

# vj_collect_tests(<out-var> <folder>): the test sources under <folder>.
function(vj_collect_tests out folder)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS "${folder}/*.cpp")
  list(FILTER _all INCLUDE REGEX "/tests/")
  list(FILTER _all EXCLUDE REGEX "/tests/support/")
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# vj_add_test_executable(<name> <folder> [DELIVERABLE <target>] LIBS <libs...>):
# one GoogleTest executable for every test source under <folder>, its tests
# registered one by one with CTest. With DELIVERABLE, the tests know the
# built library's path as VJ_DELIVERABLE_PATH (for dlopen) and build after it.
function(vj_add_test_executable name folder)
  cmake_parse_arguments(ARG "" "DELIVERABLE" "LIBS" ${ARGN})
  vj_collect_tests(_tests ${folder})
  if(NOT _tests)
    return()
  endif()
  add_executable(${name} ${_tests})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vj_test_support GTest::gtest GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  if(ARG_DELIVERABLE)
    add_dependencies(${name} ${ARG_DELIVERABLE})
    target_compile_definitions(${name} PRIVATE VJ_DELIVERABLE_PATH="$<TARGET_FILE:${ARG_DELIVERABLE}>")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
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
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,libvjutil.a" "LINKER:--no-undefined")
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
