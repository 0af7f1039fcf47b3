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
  set_property(GLOBAL APPEND PROPERTY VJ_UNITY_TARGETS ${name})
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

# vj_add_deliverable(<target> <folder> [ENTRIES <regex>]): one of the five shared libraries,
# named exactly as the system names it ("vj210vm.dylib" ...). Its sources are
# first built as a static library <target>_core, which the deliverable takes
# in whole and which the folder's tests link directly, so that internal
# classes are tested without going through the exported entry points. The
# utility library is linked in and none of its symbols is exported: a library
# exports only its C entry points, marked VJ_EXPORT.
# With ENTRIES <regex>, the sources whose path matches (the exported entry
# points and the declaration of the library as the one whose code runs) stay
# out of the core: they form <target>_entries, an object library that the
# deliverable and what stands for it (its own tests, fuzz targets) link, so
# that another library's tests can link this core beside their own.
function(vj_add_deliverable target folder)
  cmake_parse_arguments(ARG "" "ENTRIES" "" ${ARGN})
  vj_collect_sources(_src ${folder})
  set(_entrees)
  if(ARG_ENTRIES)
    set(_entrees ${_src})
    list(FILTER _entrees INCLUDE REGEX "${ARG_ENTRIES}")
    list(FILTER _src EXCLUDE REGEX "${ARG_ENTRIES}")
    add_library(${target}_entries OBJECT ${_entrees})
    target_link_libraries(${target}_entries PUBLIC vjutil)
    set_property(GLOBAL APPEND PROPERTY VJ_UNITY_TARGETS ${target}_entries)
  endif()
  add_library(${target}_core STATIC ${_src})
  # Fuzz targets give the module record without its messages: the record
  # stays a member of the archive of its own (out of the unity batches).
  set(_module ${_src})
  list(FILTER _module INCLUDE REGEX "/module/ModuleInfo[0-9]+\\.cpp$")
  if(_module)
    set_source_files_properties(${_module} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY VJ_UNITY_TARGETS ${target}_core)
  target_link_libraries(${target}_core PUBLIC vjutil)
  set(_anchor ${CMAKE_CURRENT_BINARY_DIR}/${target}_anchor.cpp)
  if(NOT EXISTS ${_anchor})
    file(WRITE ${_anchor} "// The deliverable's code is all in ${target}_core.\n")
  endif()
  add_library(${target} SHARED ${_anchor})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dylib" OUTPUT_NAME ${target} LINKER_LANGUAGE CXX)
  if(_entrees)
    target_link_libraries(${target} PRIVATE ${target}_entries)
  endif()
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

# vj_unity(<target>...): compiles each target's C++ sources in unity batches
# of VJ_UNITY_BATCH (CMakeLists.txt), chosen by cmake/vj_unity_groups.py so
# that no batch joins two sources keeping the same file-local name. Sources
# with options of their own (include folders, definitions) stand alone, as
# CMake leaves them out of every batch, and so do those marked
# SKIP_UNITY_BUILD_INCLUSION (a definition that an executable may give
# instead, which a static library's member must keep to itself). The folders
# given by vj_cold form batches of their own, compiled with VJ_FUZZ_COLD_OPT
# added (fuzz/CMakeLists.txt) when it is set and the fuzz targets build (the
# options are clang's), and without the fuzzer's
# coverage; but for the sources listed in fuzz/fuzzed-sources.txt, whose
# coverage steers a fuzz target, which stay with the others. The batches are computed at
# configure time: after an edit that gives a source a file-local name another
# source of its batch keeps, running cmake again separates them.
function(vj_unity)
  if(NOT VJ_UNITY OR NOT VJ_UNITY_TOOLS)
    return()
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/cmake/vj_unity_groups.py)
  # One run of the script for every target: the headers are read once.
  set(_arguments)
  set(_couverts ${PROJECT_SOURCE_DIR}/fuzz/fuzzed-sources.txt)
  if(VJ_FUZZ AND VJ_FUZZ_COLD_OPT AND EXISTS ${_couverts})
    list(APPEND _arguments --fuzzed ${_couverts})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_couverts})
  endif()
  get_property(_sans_couverture GLOBAL PROPERTY VJ_FUZZ_NO_COVERAGE)
  foreach(_cible ${ARGN})
    get_target_property(_ensembles ${_cible} VJ_UNITY_TOGETHER)
    if(_ensembles)
      foreach(_ensemble ${_ensembles})
        list(APPEND _arguments --together "${_cible}=${_ensemble}")
      endforeach()
    endif()
    get_target_property(_froids ${_cible} VJ_COLD)
    if(_froids AND VJ_FUZZ AND VJ_FUZZ_COLD_OPT)
      list(JOIN _froids "," _froids)
      list(APPEND _arguments --cold "${_cible}=${_froids}")
    endif()
  endforeach()
  foreach(_cible ${ARGN})
    get_target_property(_src ${_cible} SOURCES)
    get_target_property(_dossier ${_cible} SOURCE_DIR)
    set(_liste)
    foreach(_f ${_src})
      if(_f MATCHES "\\.(cpp|cxx|cc)$")
        if(NOT IS_ABSOLUTE ${_f})
          set(_f ${_dossier}/${_f})
        endif()
        get_property(_seul SOURCE ${_f} TARGET_DIRECTORY ${_cible} PROPERTY SKIP_UNITY_BUILD_INCLUSION)
        # A generated source (the resource blocks) exists only after a build,
        # so the batches would change at the next configure: it stays alone.
        string(FIND "${_f}" "${CMAKE_BINARY_DIR}/" _genere)
        if(NOT _seul AND NOT _genere EQUAL 0)
          list(APPEND _liste ${_f})
        endif()
      endif()
    endforeach()
    if(NOT _liste)
      continue()
    endif()
    set(_fichier ${CMAKE_BINARY_DIR}/unity/${_cible}.sources)
    list(JOIN _liste "\n" _texte)
    file(WRITE ${_fichier} "${_texte}\n")
    get_target_property(_pch ${_cible} VJ_PCH)
    set(_argument "${_cible}=${_fichier}")
    if(_pch)
      foreach(_h ${_pch})
        string(APPEND _argument ",${_h}")
      endforeach()
    endif()
    list(APPEND _arguments ${_argument})
  endforeach()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/vj_unity_groups.py
                          --batch ${VJ_UNITY_BATCH} --root ${PROJECT_SOURCE_DIR} ${_arguments}
                  OUTPUT_VARIABLE _groupes RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(WARNING "the unity batches could not be computed: every source compiles alone")
    return()
  endif()
  string(REPLACE "\n" ";" _groupes "${_groupes}")
  set(_cibles_unity)
  foreach(_ligne ${_groupes})
    if(_ligne MATCHES "^([^ ]+) ([a-z]*[0-9]+) (.*)$")
      set(_cible ${CMAKE_MATCH_1})
      set(_groupe "${CMAKE_MATCH_1}_${CMAKE_MATCH_2}")
      set(_lot ${CMAKE_MATCH_2})
      set_property(SOURCE ${CMAKE_MATCH_3} TARGET_DIRECTORY ${_cible} PROPERTY UNITY_GROUP ${_groupe})
      list(APPEND _cibles_unity ${_cible})
      # The options of a cold batch go to the source CMake writes for it. The
      # target's precompiled header, parsed with the optimisation and the
      # coverage of the others, serves it too: clang would refuse it for those
      # flags alone, which change nothing of what the header declares.
      if(_lot MATCHES "^cold")
        get_target_property(_bin ${_cible} BINARY_DIR)
        set(_options ${VJ_FUZZ_COLD_OPT} ${_sans_couverture})
        get_target_property(_pch ${_cible} VJ_PCH)
        if(_pch)
          list(APPEND _options -Xclang -fno-validate-pch)
        endif()
        set_property(SOURCE ${_bin}/CMakeFiles/${_cible}.dir/Unity/unity_${_groupe}_cxx.cxx
                     TARGET_DIRECTORY ${_cible} PROPERTY COMPILE_OPTIONS ${_options})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _cibles_unity)
  foreach(_cible ${_cibles_unity})
    set_target_properties(${_cible} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endforeach()
endfunction()

# vj_cold(<target> <folder>... [HOT <path>...]): folders of <target>'s
# sources (from the repository root) that the tests and the fuzz targets
# barely run; HOT names the sources or folders inside them that they do run.
# Where the libraries are optimised and covered for the fuzz targets, the
# cold sources may compile without either (VJ_FUZZ_COLD_OPT,
# fuzz/CMakeLists.txt), in unity batches of their own; those whose coverage
# steers a fuzz target (fuzz/fuzzed-sources.txt) stay with the others.
function(vj_cold target)
  cmake_parse_arguments(ARG "" "" "HOT" ${ARGN})
  set(_chemins ${ARG_UNPARSED_ARGUMENTS})
  foreach(_c ${ARG_HOT})
    list(APPEND _chemins "!${_c}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY VJ_COLD ${_chemins})
endfunction()

# vj_unity_together(<target> <source>...): sources of <target> (from the
# repository root) that compile in one unity batch of their own, whatever
# the batches around them: code of one that inlines definitions another
# keeps (always-inline roads defined in a source) must meet them in one
# translation unit. A source in a cold folder should be named HOT there too.
function(vj_unity_together target)
  list(JOIN ARGN "," _ensemble)
  set_property(TARGET ${target} APPEND PROPERTY VJ_UNITY_TOGETHER "${_ensemble}")
endfunction()

# vj_precompile(<target> <header>...): the project headers that almost every
# source of <target> includes, parsed once per target instead of once per
# unity batch (paths from the repository root). The unity batches know that
# every source then sees their names.
function(vj_precompile target)
  set(_chemins)
  foreach(_h ${ARGN})
    list(APPEND _chemins ${PROJECT_SOURCE_DIR}/${_h})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${_chemins})
  set_property(TARGET ${target} APPEND PROPERTY VJ_PCH ${_chemins})
endfunction()
