// Trimming and removing characters in place. An absent text is left alone.
//
// White space is the space class of the C library's character tables for the
// current C locale: below 128 tab, line feed, vertical tab, form feed,
// carriage return and space; above 127 whatever that locale classes as space.
#pragma once

namespace vj {

// The run of c at the end, respectively at the start (the rest moves down),
// respectively both.
void STR_SuppressRightCar(char* psz, char c);
void STR_SuppressRightCar(wchar_t* psz, wchar_t c);
void STR_SuppressLeftCar(char* psz, char c);
void STR_SuppressLeftCar(wchar_t* psz, wchar_t c);
void STR_SuppressSideCar(wchar_t* psz, wchar_t c);

// White space at the end, at the start, both (end first), everywhere.
void STR_SuppressRightSpaces(char* psz);
void STR_SuppressRightSpaces(wchar_t* psz);
void STR_SuppressLeftSpaces(char* psz);
void STR_SuppressLeftSpaces(wchar_t* psz);
void STR_SuppressSideSpaces(char* psz);
void STR_SuppressSideSpaces(wchar_t* psz);
void STR_SuppressAllSpacesA(char* psz);
void STR_SuppressAllSpacesW(wchar_t* psz);

}  // namespace vj
