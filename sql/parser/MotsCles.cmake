# The SQL scanner's keywords as a table of the scanner's own (run at build
# time: cmake -DENTREE=sql.l -DSORTIE=SqlMotsCles.inc -P MotsCles.cmake).
#
# Every rule of sql.l's rules section that starts with a letter is a keyword
# written alone, "WORD   { return CODE; }": each becomes the line
# {"WORD", CODE}, in the rules' order, for the token stream's direct read of
# a name (CSqlFlexLexerParser::__nLitNom), which must give the code the
# scanner's tables give. A rule starting with a letter in any other form
# stops the build: the direct read would call its word a plain name.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ENTREE OR NOT DEFINED SORTIE)
  message(FATAL_ERROR "MotsCles.cmake: ENTREE and SORTIE are required")
endif()
file(STRINGS "${ENTREE}" _lignes)
set(_section 0)
set(_sortie "// Generated from sql.l by MotsCles.cmake: the keywords written alone and their codes.\n")
set(_vus "")
set(_nombre 0)
foreach(_ligne IN LISTS _lignes)
  if(_ligne MATCHES "^%%")
    math(EXPR _section "${_section} + 1")
    continue()
  endif()
  if(NOT _section EQUAL 1 OR NOT _ligne MATCHES "^[A-Za-z]")
    continue()
  endif()
  if(NOT _ligne MATCHES "^([A-Z][A-Z0-9_]*) +\\{ return ([A-Z][A-Z0-9_]*); \\}$")
    message(FATAL_ERROR "MotsCles.cmake: a rule of sql.l that starts with a letter is not a keyword written alone: ${_ligne}")
  endif()
  set(_mot "${CMAKE_MATCH_1}")
  set(_code "${CMAKE_MATCH_2}")
  string(LENGTH "${_mot}" _longueur)
  if(_longueur GREATER 17)
    message(FATAL_ERROR "MotsCles.cmake: a keyword longer than 17 characters (the places of the scanner's table, sql.l): ${_mot}")
  endif()
  # A word written twice: the scanner's first rule wins, so the first line.
  if("${_mot}" IN_LIST _vus)
    continue()
  endif()
  list(APPEND _vus "${_mot}")
  string(APPEND _sortie "{\"${_mot}\", ${_code}},\n")
  math(EXPR _nombre "${_nombre} + 1")
endforeach()
if(_nombre EQUAL 0)
  message(FATAL_ERROR "MotsCles.cmake: no keyword found in ${ENTREE}")
endif()
file(WRITE "${SORTIE}" "${_sortie}")

