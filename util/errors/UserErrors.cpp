// The user-error operations of CXError.
#include "util/errors/UserErrors.h"

#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/platform/WinPrintf.h"

namespace vj {

// The unsigned subtraction wraps rather than overflows. The lookup uses only whether the result is
// 0, which happens exactly when the ids are equal.
int CXError::__nErrorDefCompare(const void* p1, const void* p2) {
  const u32 n1 = static_cast<const STErrorDef*>(p1)->nId;
  const u32 n2 = static_cast<const STErrorDef*>(p2)->nId;
  return static_cast<int>(n1 - n2);
}

// The row returned belongs to the module's table and is not a copy. Null covers a missing module,
// a missing table and an unknown id alike.
const STErrorDef* CXError::s_pstGetErrorDef(const _stMyModuleInfo* pstModule, unsigned int nId) {
  if (pstModule == nullptr || pstModule->pstErrorDef == nullptr) return nullptr;
  // Only nId counts in this key; the zeros just fill the row.
  const STErrorDef stCle{nId, 0, 0, 0};
  for (std::size_t i = 0; i < pstModule->nNbErrorDef; ++i) {
    if (__nErrorDefCompare(&stCle, &pstModule->pstErrorDef[i]) == 0) return &pstModule->pstErrorDef[i];
  }
  return nullptr;
}

// An unknown id gives 0, the same result as a row whose message number is 0.
unsigned int CXError::nGetRessourceIdFromUserErrorCode(const _stMyModuleInfo* pstModule, unsigned int nId) {
  const STErrorDef* pst = s_pstGetErrorDef(pstModule, nId);
  return pst != nullptr ? pst->nMessage : 0;
}

void CXError::ChangeUserErrorList(const _stMyModuleInfo* pstModule, unsigned int nId, va_list args) {
  ChangeUserErrorListCompte(pstModule, nId, -1, args);
}

void CXError::ChangeUserErrorListCompte(const _stMyModuleInfo* pstModule, unsigned int nId, int nArguments,
                                        va_list args) {
  __ChangeUserError(pstModule, nId, nArguments, nullptr, args);
}

void CXError::ChangeUserErrorListSignature(const _stMyModuleInfo* pstModule, unsigned int nId,
                                           const char* pszSignature, va_list args) {
  __ChangeUserError(pstModule, nId, -1, pszSignature, args);
}

// The list and signature forms all end here. Nothing is reset, so a Change call works on the error
// as it stands, while the Set forms call RAZ first.
void CXError::__ChangeUserError(const _stMyModuleInfo* pstModule, unsigned int nId, int nArguments,
                                const char* pszSignature, va_list args) {
  // Done before the lookup, so an error with an unknown id still carries its module information.
  InitModInfo(pstModule, true);
  const STErrorDef* pst = s_pstGetErrorDef(pstModule, nId);
  if (pst == nullptr) {
    // The arguments are left unread here, and the error number and detail keep their earlier
    // values.
    SetErrorLevel(ERRORLEVEL_3);
    AddDebugMessagePrintf(kTEXTE_PAS_DE_DEFINITION, nId);
    return;
  }
  m_nUserError = nId;
  __AddResourceMessage(CIBLE_USER_FIRST, pstModule, pst->nMessage, args, nArguments, pszSignature);
  m_nDetail = pst->nDetail;
  // Set after the message is loaded, so the row's level is the one that remains.
  SetErrorLevel(static_cast<eERRORLEVEL>(pst->nLevel));
}

void CXError::__ChangeUserErrorSignature(const _stMyModuleInfo* pstModule, unsigned int nId, const char* pszSignature,
                                         ...) {
  va_list args;
  // A variadic function cannot pass its arguments on directly, so they go as a va_list, opened and
  // closed in this same function.
  va_start(args, pszSignature);
  ChangeUserErrorListSignature(pstModule, nId, pszSignature, args);
  va_end(args);
}

void CXError::SetUserErrorList(const _stMyModuleInfo* pstModule, unsigned int nId, va_list args) {
  RAZ();
  ChangeUserErrorList(pstModule, nId, args);
}

void CXError::SetUserErrorListCompte(const _stMyModuleInfo* pstModule, unsigned int nId, int nArguments,
                                     va_list args) {
  RAZ();
  ChangeUserErrorListCompte(pstModule, nId, nArguments, args);
}

void CXError::SetUserErrorListSignature(const _stMyModuleInfo* pstModule, unsigned int nId, const char* pszSignature,
                                        va_list args) {
  RAZ();
  ChangeUserErrorListSignature(pstModule, nId, pszSignature, args);
}

void CXError::__SetUserErrorSignature(const _stMyModuleInfo* pstModule, unsigned int nId, const char* pszSignature,
                                      ...) {
  va_list args;
  va_start(args, pszSignature);
  SetUserErrorListSignature(pstModule, nId, pszSignature, args);
  va_end(args);
}

// Follows the same steps as __ChangeUserError with a text already made: the row's message number
// is not used, but the row is still needed for detail and level. For an unknown id the given text
// is dropped.
void CXError::ChangeUserErrorMessage(const _stMyModuleInfo* pstModule, unsigned int nId, const wchar_t* pszMessage) {
  InitModInfo(pstModule, true);
  const STErrorDef* pst = s_pstGetErrorDef(pstModule, nId);
  if (pst == nullptr) {
    SetErrorLevel(ERRORLEVEL_3);
    AddDebugMessagePrintf(kTEXTE_PAS_DE_DEFINITION, nId);
    return;
  }
  m_nUserError = nId;
  AddUserMessageFirst(pszMessage);
  m_nDetail = pst->nDetail;
  SetErrorLevel(static_cast<eERRORLEVEL>(pst->nLevel));
}

void CXError::SetUserErrorMessage(const _stMyModuleInfo* pstModule, unsigned int nId, const wchar_t* pszMessage) {
  RAZ();
  ChangeUserErrorMessage(pstModule, nId, pszMessage);
}

// The user error comes first because setting it resets the object, which would wipe out a
// reference added earlier. The reference is added even when the id is unknown.
void CXError::__SetUserErrorIESignature(int nPremier, int nSecond, const _stMyModuleInfo* pstModule,
                                        unsigned int nId, const char* pszSignature, ...) {
  va_list args;
  va_start(args, pszSignature);
  SetUserErrorListSignature(pstModule, nId, pszSignature, args);
  va_end(args);
  // The running library's own names, whichever module defined the error.
  const wchar_t* pszNomCourt = CModuleCourant::pszGetNomCourt();
  wchar_t szReference[kTAILLE_REFERENCE_IE];
  // The casts match the %u fields, so -1 would print as 4294967295. Short name X with numbers 3
  // and 7 begins the text with "IEX=3.7".
  const int n = snwprintfWin(szReference, kTAILLE_REFERENCE_IE, kFORMAT_REFERENCE_IE, pszNomCourt,
                             static_cast<unsigned int>(nPremier), static_cast<unsigned int>(nSecond), pszNomCourt,
                             CModuleCourant::pszGetVersion());
  // When formatting gives no characters or a negative result, the buffer is not used and the error
  // stays without a reference.
  if (n > 0) AddDebugMessageNoFormat(szReference);
}

}  // namespace vj
