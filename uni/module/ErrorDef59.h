// The Unicode library's error table, reached through its module
// information, and the user errors its objects raise.
#pragma once

#include <unicode/locid.h>

#include <cstddef>

#include "util/errors/UserErrors.h"

namespace vj {

class CXError;

inline constexpr std::size_t kNB_ERRORDEF59 = 11;
extern const STErrorDef gstErrorDef59[kNB_ERRORDEF59];

// The user errors of module 59 (their arguments in brackets).
enum eERREUR_UNI : unsigned int {
  ERRUNI_GENERALE = 0,            // not raised here
  ERRUNI_LOCALE = 1,              // (locale's full name) no collator or no symbols
  ERRUNI_FUSEAU_INCONNU = 2,      // (identifier) not a system time zone
  ERRUNI_ANNEE = 3,               // a calendar's year outside 1-9999
  ERRUNI_CHANGE_FUSEAU = 4,       // changing a calendar's zone failed
  ERRUNI_ECRIT_DATE = 5,          // setting a calendar's date failed
  ERRUNI_LIT_DATE = 6,            // reading a calendar's date failed
  ERRUNI_REGEXP = 7,              // (pattern) does not compile, no position
  ERRUNI_REGEXP_MATCH = 8,        // (text) matching failed
  ERRUNI_REGEXP_POSITION = 9,     // (pattern, line, offset) does not compile there
  ERRUNI_REGEXP_ENSEMBLE = 10,    // (pattern) holds a malformed set
};

// Sets user error n of module 59 with its arguments in *pclErreur; nothing
// for a null error object.
void SetErreurUni(CXError* pclErreur, unsigned int n, ...);
// User error 1 with the locale's full name.
void SetErreurLocaleUni(const icu::Locale& clLocale, CXError* pclErreur);

}  // namespace vj
