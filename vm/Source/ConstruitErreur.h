// ConstruitErreur: the error shapes that do not need a machine: an unknown
// or unreachable member, and the machine's internal error (user error 3016)
// with what the place that met it adds. Each carries the code location as
// the debug message "UEL = %d" where it has one, and does nothing with a
// null error object. Defined in vmErreurConstruction.cpp beside the
// machine's own builders.
#pragma once

#include "vm/Source/CConversionInvalide.h"

namespace vj {

class CXError;

namespace ConstruitErreur {

// Results of a member search (RechercheChamp::EResultat) that the error of
// an unknown member reads.
inline constexpr int kCHAMP_INACCESSIBLE = 2;  // the member exists but cannot be reached
inline constexpr int kCHAMP_DEJA_SIGNALE = 3;  // the search has filled the error itself

// Result 2: user error 2942 then user message 8211; result 3: nothing; any
// other: user error 1017 with the name (empty when none).
void ChampInconnuOuInaccessible(CXError* pclErreur, int eResultat, const wchar_t* pszNom);

// Internal error 3016, then user message nMessage when it is not 0.
void Interne(CXError* pclErreur, EUEL eLieu, unsigned int nMessage = 0);
// Internal error 3016, then user message nMessage formatted with the
// arguments.
void InterneMessage(CXError* pclErreur, EUEL eLieu, unsigned int nMessage, ...);
// Internal error 3016, then the debug message formatted (wide printf).
void Interne(CXError* pclErreur, EUEL eLieu, const wchar_t* pszFormat, ...);

}  // namespace ConstruitErreur
}  // namespace vj
