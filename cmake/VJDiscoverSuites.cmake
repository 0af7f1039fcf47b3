# Registers a GoogleTest executable with CTest one test suite at a time.
#
# Run after each link of a test executable (cmake -P, see
# vj_add_test_executable): asks the executable for its tests
# (--gtest_list_tests) and writes OUT, a CTest script with one entry per test
# suite, "<NAME>.<Suite>", that runs "--gtest_filter=<Suite>.*" in one
# process. A failure still names its case: the executable prints each failing
# case with its file and line, and CTest shows that output.
#
# Test cases listed in ISOLATED ("Suite.Case:Suite.Case...") need a process of their own
# (they change process-wide state for good): each gets its own entry,
# "<NAME>.<Suite>.<Case>", and is left out of its suite's filter.
#
# Inputs: EXE, NAME, OUT, TIMEOUT, ISOLATED (optional).

# Run with -P, which sets no policy: IN_LIST below needs this one.
cmake_policy(SET CMP0057 NEW)

execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE _liste ERROR_VARIABLE _erreurs RESULT_VARIABLE _rc
                TIMEOUT 120)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${_rc}):\n${_liste}${_erreurs}")
endif()

string(REPLACE ";" "\\;" _liste "${_liste}")
string(REPLACE "\n" ";" _lignes "${_liste}")

set(_suites "")
set(_suite "")
foreach(_ligne IN LISTS _lignes)
  string(REGEX REPLACE "[ \t]*#.*" "" _ligne "${_ligne}")  # "  # GetParam() = ..." notes
  if(_ligne STREQUAL "")
    continue()
  endif()
  if(_ligne MATCHES "^[^ ].*\\.$")  # a suite; cases are indented, other lines ("Running main()...") skipped
    string(REGEX REPLACE "\\.$" "" _suite "${_ligne}")
    list(APPEND _suites "${_suite}")
  endif()
endforeach()

string(REPLACE ":" ";" _isoles "${ISOLATED}")
foreach(_cas IN LISTS _isoles)
  if(NOT _cas MATCHES "^([^.]+)\\.(.+)$")
    message(FATAL_ERROR "ISOLATED entries are Suite.Case, not '${_cas}'")
  endif()
  if(NOT CMAKE_MATCH_1 IN_LIST _suites)
    message(FATAL_ERROR "ISOLATED names '${_cas}', but ${NAME} has no suite ${CMAKE_MATCH_1}")
  endif()
  string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" _cle)
  list(APPEND _isoles_${_cle} "${_cas}")
endforeach()

function(_vj_entree nom filtre)
  string(APPEND _script "add_test([=[${nom}]=] [=[${EXE}]=] [=[--gtest_filter=${filtre}]=])\n")
  string(APPEND _script "set_tests_properties([=[${nom}]=] PROPERTIES TIMEOUT ${TIMEOUT} LABELS unit)\n")
  set(_script "${_script}" PARENT_SCOPE)
endfunction()

set(_script "# Written by VJDiscoverSuites.cmake after each link of ${NAME}.\n")
foreach(_s IN LISTS _suites)
  string(MAKE_C_IDENTIFIER "${_s}" _cle)
  set(_filtre "${_s}.*")
  if(_isoles_${_cle})
    list(JOIN _isoles_${_cle} ":" _exclus)
    string(APPEND _filtre "-${_exclus}")
    foreach(_cas IN LISTS _isoles_${_cle})
      _vj_entree("${NAME}.${_cas}" "${_cas}")
    endforeach()
  endif()
  _vj_entree("${NAME}.${_s}" "${_filtre}")
endforeach()

# Rewrite only on change: CTest reads the file at each run, nothing rebuilds.
if(EXISTS "${OUT}")
  file(READ "${OUT}" _avant)
  if(_avant STREQUAL _script)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${_script}")
