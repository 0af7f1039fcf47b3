// User errors: the numbered errors of a library, one row of its error table
// each, reached through its module information (_stMyModuleInfo).
//
// A row gives, for an id, the message resource that holds the text, a detail
// number and a level. The rows are in no particular order and searched
// linearly; ids are unique. Setting a user error on a CXError (SetUserError,
// ChangeUserError, SetUserErrorIE, defined in UserErrors.cpp) looks the id
// up, stores id, detail and level and loads the formatted text into the user
// message; an id missing from the table gives level 3 and the debug text
// kTEXTE_PAS_DE_DEFINITION.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STErrorDef {
  u32 nId;       // the user error number
  u32 nMessage;  // the number of the message resource that holds its text
  u32 nDetail;   // stored as the error's detail number
  i32 nLevel;    // stored as the error's level
};

inline constexpr wchar_t kTEXTE_PAS_DE_DEFINITION[] =
    L"##(CXError)-Pas de definition d'erreur dans gstErrorDef pour l'identifiant <%u>##";
// The internal-error reference: short name, first number, second number,
// short name, version.
inline constexpr wchar_t kFORMAT_REFERENCE_IE[] = L"IE%s=%u.%u\r\nModule=<%s>\r\nVersion=<%s>";
inline constexpr unsigned long kTAILLE_REFERENCE_IE = 100;  // characters, terminator included

}  // namespace vj
