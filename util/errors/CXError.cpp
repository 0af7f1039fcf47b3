/*
 * Keeps one error as a level, codes, malloc'd wide texts, message numbers, typed information
 * entries and owned copies of sub-errors. A message given by number goes through
 * __AddResourceMessage, which loads its pattern, formats it and routes the result to the user,
 * debug or system text; a ready text goes straight to the part helpers. Running out of memory
 * costs a text or an entry, not an exception, since the string helpers build the new text before
 * they free the old. s_eGetValeurInfo decides how an entry's value is stored, copied and released.
 * Copy duplicates, LightCopy empties its source, and RAZ clears all but the module number.
 */
#include "util/errors/CXError.h"

#include <netdb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <new>

#include "include/IGlobalFactory.h"
#include "util/errors/ErreurMemoireLocale.h"
#include "util/errors/MessageResources.h"
#include "util/platform/WinPrintf.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

constexpr wchar_t kCRLF[] = L"\r\n";
// Both formats take the message number; the second also takes the errno saved right after
// formatting gave nothing.
constexpr wchar_t kTEXTE_NON_CHARGEE[] = L"##(CXError)-Ressource <%u> non chargée##";
constexpr wchar_t kTEXTE_VIDE[] = L"##(CXError)-Ressource <%u> vide. LastError = <%u>##";

bool bVide(const wchar_t* psz) { return psz == nullptr || psz[0] == L'\0'; }

// A formatted text in a malloc buffer; null on failure.
wchar_t* pszFormateV(const wchar_t* pszFormat, va_list args) {
  // A null result is harmless to the callers: AddDebugMessageNoFormat ignores it and
  // SetSystemErrorMessage takes it as "no text".
  if (pszFormat == nullptr) return nullptr;
  wchar_t* p = nullptr;
  // Formatting uses up a va_list, so it works on a copy and the caller's list stays usable.
  va_list copie;
  va_copy(copie, args);
  const int n = vaswprintf(&p, pszFormat, copie);
  va_end(copie);
  if (n < 0) {
    std::free(p);
    return nullptr;
  }
  return p;
}

wchar_t* pszFormate(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  wchar_t* p = pszFormateV(pszFormat, args);
  va_end(args);
  return p;
}

}  // namespace

// ---- value kinds ------------------------------------------------------------

CXError::eVALEURINFO CXError::s_eGetValeurInfo(eERRORINFOTYPE eType) {
  // AddInfo, __ReleaseValeur, __Copy and DonneValeur all switch on this answer. A type that holds
  // a number or an object must be listed here: left to the default it would count as text, and its
  // value would be freed as a string pointer.
  switch (eType) {
    case EIT_RECNUM:
    case EIT_HLOCKTIME:
      return VI_ENTIER64;
    case EIT_BASECODE:
    case EIT_NATIVECODE:
    case EIT_ADOCODE:
    case EIT_XINFO:
    case EIT_HCNXID:
    case EIT_TYPE_VJFILE:
    case EIT_IDCODE:
      return VI_ENTIER32;
    case EIT_DATAACCESS:
      return VI_OBJET;
    case EIT_EXCEPTIONDOTNET:
      return VI_INTERFACE;
    case EIT_POINTEUR:
      return VI_POINTEUR;
    case EIT_RESERVE34:
    case EIT_RESERVE35:
      return VI_AUCUNE;
    default:
      // Types outside the range EIT_SRCFILE to EIT_DERNIER have no value: AddInfo refuses them and
      // GetInfo reports them as EIT_NONE.
      return eType >= EIT_SRCFILE && eType <= EIT_DERNIER ? VI_TEXTE : VI_AUCUNE;
  }
}

// ---- construction -------------------------------------------------------------

void CXError::__Init(unsigned int nModule) { m_nModule = nModule; }

// A null module gives number 0, which __Copy and LightCopy compare like any other module number.
CXError::CXError(const _stMyModuleInfo* pstModule) { __Init(pstModule != nullptr ? pstModule->nModule : 0); }

CXError::CXError(const _stMyModuleInfo* pstModule, const CXError& clSource) : CXError(pstModule) {
  Copy(clSource);
}

// The copy belongs to module 0, not to the source's module, so an EIT_DATAACCESS object comes
// along only when the source is of module 0 too.
CXError::CXError(const CXError& clSource) : CVJUnknown() {
  __Init(0);
  Copy(clSource);
}

// With bLight set the source is emptied: its texts, entries and sub-errors move here. That is why
// the source is not const.
CXError::CXError(const _stMyModuleInfo* pstModule, CXError& clSource, signed char bLight) : CXError(pstModule) {
  if (bLight) {
    LightCopy(&clSource);
  } else {
    Copy(clSource);
  }
}

CXError::CXError(const _stMyModuleInfo* pstModule, CXError* pclSource, signed char bLight) : CXError(pstModule) {
  if (bLight) {
    LightCopy(pclSource);
  } else {
    Copy(pclSource);
  }
}

CXError::CXError(unsigned int nModule, CXError* pclSource, signed char bLight) {
  __Init(nModule);
  if (bLight) {
    LightCopy(pclSource);
  } else {
    Copy(pclSource);
  }
}

CXError::CXError(const _stMyModuleInfo* pstModule, unsigned int nUserError, va_list args) : CXError(pstModule) {
  ChangeUserErrorList(pstModule, nUserError, args);
}

CXError::CXError(const _stMyModuleInfo* pstModule, const wchar_t* pszDebug, unsigned int nUserError, va_list args)
    : CXError(pstModule) {
  ChangeUserErrorList(pstModule, nUserError, args);
  AddDebugMessageNoFormat(pszDebug);
}

CXError::~CXError() {
  // Frees what the error owns, the sub-errors included; RAZ leaves the module number, hence the
  // next line.
  RAZ();
  m_nModule = 0;
}

// ---- the five string operations ------------------------------------------------

wchar_t* CXError::__vpszAllocString(wchar_t** ppszField, const wchar_t* pszText) {
  // A null text gives an allocated empty string, so a null result means only that memory ran out.
  // The field's old pointer is overwritten without being freed; a caller that still needs it must
  // keep it.
  const std::size_t n = pszText != nullptr ? std::wcslen(pszText) : 0;
  wchar_t* p = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
  if (p != nullptr) {
    if (n > 0) std::wmemcpy(p, pszText, n);
    p[n] = L'\0';
  }
  *ppszField = p;
  return p;
}

wchar_t* CXError::__vpszReallocString(wchar_t** ppszField, const wchar_t* pszText) {
  // Same pointer, nothing to do; this covers null on a null field, which stays null and returns
  // null. Null over an existing text gives an empty string instead.
  if (pszText == *ppszField) return *ppszField;
  // A fresh buffer: the text may lie inside the old one.
  wchar_t* pAncien = *ppszField;
  // The old text is freed only once the new one exists; on failure the field gets its old pointer
  // back, so the message survives.
  wchar_t* p = __vpszAllocString(ppszField, pszText);
  if (p == nullptr) {
    *ppszField = pAncien;
    return nullptr;
  }
  std::free(pAncien);
  return p;
}

// Resizes to nCount characters plus the terminator and keeps the old text. After growing, the old
// terminator is still in place, so the field reads as before until the caller fills the rest;
// after shrinking, the last line cuts the text.
wchar_t* CXError::__vpszReallocString(wchar_t** ppszField, unsigned long nCount) {
  const bool bNouveau = *ppszField == nullptr;
  wchar_t* p = static_cast<wchar_t*>(std::realloc(*ppszField, (nCount + 1) * sizeof(wchar_t)));
  // A failed realloc leaves the old block valid, and the field still points to it.
  if (p == nullptr) return nullptr;
  if (bNouveau) p[0] = L'\0';
  p[nCount] = L'\0';
  *ppszField = p;
  return p;
}

// Returns null only when memory runs out, and the field then keeps its former text.
wchar_t* CXError::__vpszConcatString(wchar_t** ppszField, const wchar_t* pszText) {
  if (*ppszField == nullptr) return __vpszAllocString(ppszField, pszText);
  if (pszText == nullptr) return *ppszField;
  const std::size_t nAncien = std::wcslen(*ppszField), n = std::wcslen(pszText);
  // The realloc below may move the buffer and leave pszText dangling, and even in place the copy
  // would overwrite the terminator it still has to read. With "abc" and a pointer to its "bc", the
  // copy "bc" is appended and gives "abcbc". The copy lies outside the field, so the call recurses
  // once.
  if (pszText >= *ppszField && pszText <= *ppszField + nAncien) {
    // Appending a part of itself: copy it out first.
    wchar_t* pCopie = nullptr;
    if (__vpszAllocString(&pCopie, pszText) == nullptr) return nullptr;
    wchar_t* p = __vpszConcatString(ppszField, pCopie);
    std::free(pCopie);
    return p;
  }
  wchar_t* p = __vpszReallocString(ppszField, static_cast<unsigned long>(nAncien + n));
  if (p == nullptr) return nullptr;
  // n + 1 brings the terminator along.
  std::wmemcpy(p + nAncien, pszText, n + 1);
  return p;
}

void CXError::__vDeleteString(wchar_t** ppszField) {
  std::free(*ppszField);
  *ppszField = nullptr;
}

// ---- messages -----------------------------------------------------------------

void CXError::__AddPart(wchar_t** ppszField, const wchar_t* pszText) {
  // A first part goes in without a separator; later ones follow a CR LF. pszText must not be null,
  // which the public methods check.
  if (bVide(*ppszField)) {
    __vpszReallocString(ppszField, pszText);
    return;
  }
  // One allocation for CR LF and the part: a failure leaves the message whole.
  const std::size_t nAncien = std::wcslen(*ppszField), n = std::wcslen(pszText);
  // The part may point into the field itself, which the realloc can move, so it is copied out
  // first.
  wchar_t* pCopie = nullptr;
  if (__vpszAllocString(&pCopie, pszText) == nullptr) return;
  // Old length, 2 for CR LF, then the part: "ab" and "cd" need 2 + 2 + 2 = 6 characters, with the
  // terminator added by the callee.
  wchar_t* p = __vpszReallocString(ppszField, static_cast<unsigned long>(nAncien + 2 + n));
  if (p != nullptr) {
    std::wmemcpy(p + nAncien, kCRLF, 2);
    std::wmemcpy(p + nAncien + 2, pCopie, n + 1);
  }
  __vDeleteString(&pCopie);
}

void CXError::__AddFirst(wchar_t** ppszField, const wchar_t* pszText) {
  if (bVide(*ppszField)) {
    __vpszReallocString(ppszField, pszText);
    return;
  }
  // The new text is built apart as part, CR LF, old message, and replaces the field only when
  // complete. Until then the old message is untouched, so pszText may point into it.
  wchar_t* pNouveau = nullptr;
  if (__vpszAllocString(&pNouveau, pszText) == nullptr) return;
  if (__vpszConcatString(&pNouveau, kCRLF) == nullptr || __vpszConcatString(&pNouveau, *ppszField) == nullptr) {
    // A failed append leaves pNouveau allocated, so it must be freed here.
    __vDeleteString(&pNouveau);
    return;
  }
  __vDeleteString(ppszField);
  *ppszField = pNouveau;
}

// Unlike AddUserMessageNoFormat, this lets an empty text through: added to "ab" it leaves "ab"
// followed by a bare CR LF.
void CXError::AddUserMessage(const wchar_t* pszText) {
  if (pszText == nullptr) return;  // REQUIRES: not null; ignored rather than crash
  __AddPart(&m_pszUserMessage, pszText);
}

void CXError::AddUserMessageNoFormat(const wchar_t* pszText) {
  if (bVide(pszText)) return;
  __AddPart(&m_pszUserMessage, pszText);
}

void CXError::AddUserMessageFirst(const wchar_t* pszText) {
  if (pszText == nullptr) return;
  __AddFirst(&m_pszUserMessage, pszText);
}

void CXError::AddDebugMessageNoFormat(const wchar_t* pszText) {
  if (bVide(pszText)) return;
  __AddPart(&m_pszDebugMessage, pszText);
}

void CXError::AddDebugMessageFirst(const wchar_t* pszText) {
  if (bVide(pszText)) return;
  __AddFirst(&m_pszDebugMessage, pszText);
}

void CXError::AddDebugMessagePrintf(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  __AddDebugMessageListPrintf(pszFormat, args);
  va_end(args);
}

void CXError::__AddDebugMessageListPrintf(const wchar_t* pszFormat, va_list args) {
  wchar_t* p = pszFormateV(pszFormat, args);
  // The text is copied into the message, so the formatted buffer is freed here; a failed format
  // arrives as null and adds nothing.
  AddDebugMessageNoFormat(p);
  std::free(p);
}

void CXError::AddErrorId(unsigned int nId) {
  try {
    // When the list cannot grow, the number is dropped and the rest of the error stays as it was.
    m_tabErrorId.push_back(nId);
  } catch (const std::bad_alloc&) {
  }
}

void CXError::__AddResourceMessage(eCIBLE eCible, const _stMyModuleInfo* pstModule, unsigned int n, va_list args,
                                   int nArguments, const char* pszSignature) {
  // For user messages the module and the number are recorded before the text is loaded, so the
  // error can still be identified when its text is missing. Debug and system messages leave both
  // alone. The unforced InitModInfo keeps the first module recorded.
  if (eCible == CIBLE_USER || eCible == CIBLE_USER_FIRST) {
    InitModInfo(pstModule, false);
    try {
      if (eCible == CIBLE_USER) {
        m_tabErrorId.push_back(n);
      } else {
        // Placed in front, like the text, so the numbers stay in the order of the messages.
        m_tabErrorId.insert(m_tabErrorId.begin(), n);
      }
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  wchar_t* pszEchec = nullptr;
  wchar_t* pszTexte = nullptr;
  // The pattern belongs to this method and is freed below, whether formatting works or not.
  wchar_t* pszPattern = DLLRES_pszLoadString(pstModule, n);
  if (pszPattern == nullptr) {
    pszEchec = pszFormate(kTEXTE_NON_CHARGEE, n);
  } else {
    // A signature string describes the arguments when there is one; otherwise their count does.
    const unsigned int nLongueur = pszSignature != nullptr
                                       ? DLLRES_dwFormatMessageSignature(pszPattern, &pszTexte, pszSignature, args)
                                       : DLLRES_dwFormatMessageCompte(pszPattern, &pszTexte, nArguments, args);
    if (nLongueur == 0) {
      // errno is read at once, before formatting the failure text can change it.
      const int nErrno = errno;
      pszEchec = pszFormate(kTEXTE_VIDE, n, static_cast<unsigned int>(nErrno));
    }
    std::free(pszPattern);
  }
  // A failure never reaches the user message: if message 42 cannot be loaded for CIBLE_USER, the
  // debug message gains "##(CXError)-Ressource <42> non chargée##" and the user message stays as
  // it was. For CIBLE_SYSTEM it becomes the system text.
  if (pszEchec != nullptr) {
    if (eCible == CIBLE_SYSTEM) {
      // System texts set by message number replace the earlier one and reset the system code to 0.
      SetSystemErrorMessage(0, pszEchec);
    } else {
      AddDebugMessageNoFormat(pszEchec);
    }
    std::free(pszEchec);
  } else if (pszTexte != nullptr) {
    switch (eCible) {
      case CIBLE_USER:
        AddUserMessage(pszTexte);
        break;
      case CIBLE_USER_FIRST:
        AddUserMessageFirst(pszTexte);
        break;
      case CIBLE_DEBUG:
        AddDebugMessageNoFormat(pszTexte);
        break;
      case CIBLE_SYSTEM:
        SetSystemErrorMessage(0, pszTexte);
        break;
    }
  }
  // The text was copied by whichever method took it; freeing null is harmless.
  std::free(pszTexte);
}

void CXError::AddUserMessageList(const _stMyModuleInfo* pstModule, unsigned int n, va_list args) {
  __AddResourceMessage(CIBLE_USER, pstModule, n, args);
}

void CXError::__AddResourceMessageSignature(eCIBLE eCible, const _stMyModuleInfo* pstModule, unsigned int n,
                                            const char* pszSignature, ...) {
  va_list args;
  va_start(args, pszSignature);
  // The signature describes the arguments, so the count is passed as -1.
  __AddResourceMessage(eCible, pstModule, n, args, -1, pszSignature);
  va_end(args);
}

void CXError::AddUserMessageListFirst(const _stMyModuleInfo* pstModule, unsigned int n, va_list args) {
  __AddResourceMessage(CIBLE_USER_FIRST, pstModule, n, args);
}


void CXError::AddDebugMessageList(const _stMyModuleInfo* pstModule, unsigned int n, va_list args) {
  __AddResourceMessage(CIBLE_DEBUG, pstModule, n, args);
}


// ---- levels and plain fields ------------------------------------------------------

void CXError::SetErrorLevel(eERRORLEVEL eLevel) {
  // An equal level returns first, so NONE on an error already at NONE leaves its texts in place.
  if (eLevel == m_eLevel) return;
  // Going down to NONE is a full reset, not just a change of level: messages, entries and
  // sub-errors are freed too.
  if (eLevel == ERRORLEVEL_NONE) {
    RAZ();
    return;
  }
  m_eLevel = eLevel;
}

void CXError::SetFunctionName(const wchar_t* pszName, unsigned char nSyntax) {
  // The syntax number changes only together with the name, so the two always describe the same
  // function.
  if (__vpszReallocString(&m_pszFunctionName, pszName) != nullptr) m_nFunctionSyntax = nSyntax;
}

void CXError::InitModName(const wchar_t* pszName) { __vpszReallocString(&m_pszModName, pszName); }

void CXError::InitModVersion(const wchar_t* pszVersion) { __vpszReallocString(&m_pszModVersion, pszVersion); }

void CXError::InitModInfo(const _stMyModuleInfo* pstModule, signed char bForce) {
  if (pstModule == nullptr) return;
  // Without bForce the first module recorded stays, so a message added later by another library
  // does not change where the error came from.
  if (!bForce && m_pszModName != nullptr) return;
  InitModName(pstModule->pszFileName);
  InitModVersion(pstModule->pszVersion);
}

// ---- system error -----------------------------------------------------------------

void CXError::SetSystemError(unsigned int nCode, const wchar_t* pszText) { SetSystemErrorMessage(nCode, pszText); }

void CXError::SetSystemErrorMessage(unsigned int nCode, const wchar_t* pszText) {
  // The code is set even if the text cannot be stored; in that case the previous text remains.
  m_dwSystemError = nCode;
  // Null removes the text, whereas the realloc helper would turn it into an empty one.
  if (pszText == nullptr) {
    __vDeleteString(&m_pszSystemMessage);
  } else {
    __vpszReallocString(&m_pszSystemMessage, pszText);
  }
}

void CXError::SetSystemErrorMessage(const wchar_t* pszText) { SetSystemErrorMessage(0, pszText); }

void CXError::__SetSystemTextUTF8(const char* pszUTF8) {
  if (pszUTF8 == nullptr) {
    __vDeleteString(&m_pszSystemMessage);
    return;
  }
  try {
    // The conversion can throw for lack of memory; the previous system text is then kept.
    const std::wstring s = plateforme::swUTF8VersWide(pszUTF8);
    __vpszReallocString(&m_pszSystemMessage, s.c_str());
  } catch (const std::bad_alloc&) {
  }
}

void CXError::SetSystemErrorMessageA(const char* pszText) {
  m_dwSystemError = 0;
  __SetSystemTextUTF8(pszText);
}

void CXError::SetSystemErrorMessagePrintf(unsigned int nCode, const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  wchar_t* p = pszFormateV(pszFormat, args);
  va_end(args);
  // The text is copied, so p is freed next. If formatting failed, p is null: the code is still set
  // and the old text removed.
  SetSystemErrorMessage(nCode, p);
  std::free(p);
}

void CXError::SetSystemErrorMessagePrintf(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  wchar_t* p = pszFormateV(pszFormat, args);
  va_end(args);
  SetSystemErrorMessage(0, p);
  std::free(p);
}

void CXError::__SetSystemErrorMessage(const _stMyModuleInfo* pstModule, unsigned int n, va_list args) {
  __AddResourceMessage(CIBLE_SYSTEM, pstModule, n, args);
}

void CXError::SetSystemErrorParam(unsigned int nCode, ...) {
  va_list args;
  va_start(args, nCode);
  __SetSystemError(nCode, args);
  va_end(args);
}

void CXError::__SetSystemError(unsigned int nCode, va_list) {
  // errno is read first, because the calls below may change it. The text comes from errno, while
  // nCode is only stored; the variable arguments are not used.
  int nErrno = errno;
  m_dwSystemError = nCode;
  // Code 0 means no system error, so its text goes too.
  if (nCode == 0) {
    __vDeleteString(&m_pszSystemMessage);
    return;
  }
  // The three lowest values, as signed 32-bit numbers, become 35.
  if (nErrno < static_cast<int>(0x80000003)) nErrno = 35;
  char szTexte[1024];
  // This form of strerror_r returns the text and may point to a constant string instead of filling
  // szTexte, so only the returned pointer is used.
  const char* psz = strerror_r(nErrno, szTexte, sizeof(szTexte));
  __SetSystemTextUTF8(psz);
}

void CXError::SetSystemErrorForGetHostBy(unsigned int nCode) {
  // Resolver calls report through h_errno, which has its own numbering, so hstrerror supplies the
  // text and strerror_r would give a wrong one. nCode is only stored.
  const int nErreur = h_errno;
  m_dwSystemError = nCode;
  __SetSystemTextUTF8(hstrerror(nErreur));
}

// ---- language context ----------------------------------------------------------

void CXError::SetVMContext(const wchar_t* pszCaption, const wchar_t* pszObject, unsigned int nFileType,
                           unsigned int nCodeId, unsigned short nLine, unsigned short nThread) {
  // Both texts are attempted before the test, so one may already have changed when the other
  // fails; line, thread and entries are then left alone.
  const bool bCaption = __vpszReallocString(&m_pszTraitmentCaption, pszCaption) != nullptr;
  const bool bObjet = __vpszReallocString(&m_pszObjectName, pszObject) != nullptr;
  if (!bCaption || !bObjet) return;
  m_wLine = nLine;
  m_wThread = nThread;
  // AddInfo copies the value from the address, so passing a parameter is fine; a later call
  // overwrites the same two entries.
  AddInfo(EIT_TYPE_VJFILE, &nFileType);
  AddInfo(EIT_IDCODE, &nCodeId);
}

void CXError::SetVMContext_OBSOLETE(const wchar_t* pszCaption, unsigned short nLine, unsigned short nThread) {
  if (__vpszReallocString(&m_pszTraitmentCaption, pszCaption) == nullptr) return;
  m_wLine = nLine;
  m_wThread = nThread;
}

void CXError::SetVMContext_OBSOLETE(const wchar_t* pszObject) { __vpszReallocString(&m_pszObjectName, pszObject); }

// ---- information entries -----------------------------------------------------------

void CXError::__ReleaseValeur(_stERRORINFO& st) {
  // Drops what the value owns and sets it to null, so a second call does nothing. The entry stays
  // in the list; removing it is up to the caller. Numbers and plain pointers own nothing.
  switch (s_eGetValeurInfo(static_cast<eERRORINFOTYPE>(st.eType))) {
    case VI_TEXTE:
      __vDeleteString(&st.stValeur.psz);
      break;
    case VI_OBJET:
      if (st.stValeur.pclObjet != nullptr) st.stValeur.pclObjet->dwRelease();
      st.stValeur.pclObjet = nullptr;
      break;
    case VI_INTERFACE:
      if (st.stValeur.piObjet != nullptr) st.stValeur.piObjet->vRelease();
      st.stValeur.piObjet = nullptr;
      break;
    default:
      break;
  }
}

// Adds the entry or overwrites the one of the same type, so a type appears once. What pValue means
// depends on the type: the text itself, the address of a 32 or 64-bit number, or the object or
// pointer itself. Null is ignored and does not delete the entry.
void CXError::AddInfo(eERRORINFOTYPE eType, const void* pValue) {
  if (pValue == nullptr) return;
  const eVALEURINFO eValeur = s_eGetValeurInfo(eType);
  if (eValeur == VI_AUCUNE) return;
  int nIndice = -1;
  _stERRORINFO stNouveau{};
  stNouveau.eType = static_cast<u32>(eType);
  // pst points either to the existing entry, changed in place, or to the local one, pushed at the
  // end.
  _stERRORINFO* pst = __bGetInfoIndice(eType, &nIndice) ? &m_tabInfo[static_cast<std::size_t>(nIndice)] : &stNouveau;
  switch (eValeur) {
    case VI_TEXTE: {
      wchar_t* p = nullptr;
      // Allocated before the old text is freed: a failure keeps the old value, and pValue may be
      // that very text.
      if (__vpszAllocString(&p, static_cast<const wchar_t*>(pValue)) == nullptr) return;
      __vDeleteString(&pst->stValeur.psz);
      pst->stValeur.psz = p;
      break;
    }
    case VI_ENTIER64:
      std::memcpy(&pst->stValeur.n64, pValue, sizeof(i64));
      break;
    case VI_ENTIER32:
      pst->stValeur.n64 = 0;
      std::memcpy(&pst->stValeur.n32, pValue, sizeof(i32));
      break;
    case VI_OBJET: {
      auto* pcl = static_cast<CVJUnknown*>(const_cast<void*>(pValue));
      // The same object is already counted once for this entry; another reference would never be
      // released.
      if (pst->stValeur.pclObjet == pcl) return;
      // The new reference is taken before the old one is dropped, in case the old object is what
      // keeps the new one alive.
      pcl->dwAddRef();
      if (pst->stValeur.pclObjet != nullptr) pst->stValeur.pclObjet->dwRelease();
      pst->stValeur.pclObjet = pcl;
      break;
    }
    case VI_INTERFACE: {
      auto* pi = static_cast<IObjetCompteXError*>(const_cast<void*>(pValue));
      if (pst->stValeur.piObjet != nullptr) pst->stValeur.piObjet->vRelease();
      pi->vAddRef();
      pst->stValeur.piObjet = pi;
      break;
    }
    case VI_POINTEUR:
      // Stored as it is, without ownership: whoever gave the pointer keeps its target alive.
      pst->stValeur.p = pValue;
      break;
    case VI_AUCUNE:
      return;
  }
  if (pst == &stNouveau) {
    try {
      // The structure is copied member by member, so the list now owns the text or reference. If
      // the push fails it is released here and the entry is lost without notice.
      m_tabInfo.push_back(stNouveau);
    } catch (const std::bad_alloc&) {
      __ReleaseValeur(stNouveau);
    }
  }
}

void CXError::DeleteInfo(eERRORINFOTYPE eType) {
  int nIndice = -1;
  if (!__bGetInfoIndice(eType, &nIndice)) return;
  // Erasing alone would drop the text or reference without freeing it.
  __ReleaseValeur(m_tabInfo[static_cast<std::size_t>(nIndice)]);
  m_tabInfo.erase(m_tabInfo.begin() + nIndice);
}

void CXError::__FreeInfo() {
  for (std::size_t i = m_tabInfo.size(); i-- > 0;) __ReleaseValeur(m_tabInfo[i]);
  m_tabInfo.clear();
  // Gives the storage back, because RAZ tests the capacity to see whether there is work to do.
  m_tabInfo.shrink_to_fit();
}

namespace {

// What GetInfo and bGetInfo hand back for one entry.
void DonneValeur(const CXError::_stERRORINFO& st, const void** ppValue) {
  // The result comes back in one of three ways. Texts, objects and pointers: *ppValue receives the
  // stored pointer, with no copy or added reference, so it is valid only while the entry lasts.
  // 64-bit numbers: *ppValue must already hold the address of an i64 to fill, and null skips it.
  // 32-bit numbers: ppValue itself is treated as the variable's address.
  if (ppValue == nullptr) return;
  switch (CXError::s_eGetValeurInfo(static_cast<CXError::eERRORINFOTYPE>(st.eType))) {
    case CXError::VI_TEXTE:
      *ppValue = st.stValeur.psz;
      break;
    case CXError::VI_ENTIER64:
      if (*ppValue != nullptr) std::memcpy(const_cast<void*>(*ppValue), &st.stValeur.n64, sizeof(i64));
      break;
    case CXError::VI_ENTIER32:
      // Into the low 32 bits of the slot itself, which may be a 32-bit variable.
      std::memcpy(static_cast<void*>(ppValue), &st.stValeur.n32, sizeof(i32));
      break;
    case CXError::VI_OBJET:
      *ppValue = st.stValeur.pclObjet;
      break;
    case CXError::VI_INTERFACE:
      *ppValue = st.stValeur.piObjet;
      break;
    case CXError::VI_POINTEUR:
      *ppValue = st.stValeur.p;
      break;
    case CXError::VI_AUCUNE:
      break;
  }
}

}  // namespace

void CXError::GetInfo(unsigned int n, eERRORINFOTYPE* peType, const void** ppValue) const {
  // Past the last entry the type is EIT_NONE, which lets a caller walk from 0 until it appears;
  // *ppValue is not written.
  if (n >= m_tabInfo.size()) {
    if (peType != nullptr) *peType = EIT_NONE;
    return;
  }
  const _stERRORINFO& st = m_tabInfo[n];
  const auto eType = static_cast<eERRORINFOTYPE>(st.eType);
  if (s_eGetValeurInfo(eType) == VI_AUCUNE) {
    if (peType != nullptr) *peType = EIT_NONE;
    return;
  }
  if (peType != nullptr) *peType = eType;
  DonneValeur(st, ppValue);
}

bool CXError::bGetInfo(eERRORINFOTYPE eType, const void** ppValue) const {
  int nIndice = -1;
  // On false, *ppValue is not touched. True says the entry exists, even when ppValue is null and
  // nothing is handed back.
  if (!__bGetInfoIndice(eType, &nIndice)) return false;
  DonneValeur(m_tabInfo[static_cast<std::size_t>(nIndice)], ppValue);
  return true;
}

bool CXError::bHasInfo(eERRORINFOTYPE eType) const { return __bGetInfoIndice(eType, nullptr); }

bool CXError::__bGetInfoIndice(eERRORINFOTYPE eType, int* pnIndice) const {
  // *pnIndice is written only on a match. The index goes stale once an entry is erased.
  for (std::size_t i = 0; i < m_tabInfo.size(); ++i) {
    if (m_tabInfo[i].eType == static_cast<u32>(eType)) {
      if (pnIndice != nullptr) *pnIndice = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool CXError::__bGetXInfo(int nBits) const {
  int nIndice = -1;
  if (!__bGetInfoIndice(EIT_XINFO, &nIndice)) return false;
  // True when at least one of the bits is set: flags 4 asked for 6 gives true. Without an entry,
  // every flag reads as clear.
  return (m_tabInfo[static_cast<std::size_t>(nIndice)].stValeur.n32 & nBits) != 0;
}

void CXError::__SetXInfo(int nBits, signed char bSet) {
  int nIndice = -1;
  // The entry is created at 0 on first use, even when the call only clears bits.
  if (!__bGetInfoIndice(EIT_XINFO, &nIndice)) {
    const i32 nZero = 0;
    AddInfo(EIT_XINFO, &nZero);
    // AddInfo reports no failure, so a second search tells whether the entry exists.
    if (!__bGetInfoIndice(EIT_XINFO, &nIndice)) return;
  }
  i32& nFlags = m_tabInfo[static_cast<std::size_t>(nIndice)].stValeur.n32;
  // Other bits are kept: flags 5 with nBits 4 cleared become 1, and setting 4 again gives 5.
  nFlags = bSet ? (nFlags | nBits) : (nFlags & ~nBits);
}

u32 CXError::dwGetIdCode() const {
  int nIndice = -1;
  // A missing code reads as 0xFFFFFFFF, whereas a missing file type below reads as 0.
  if (!__bGetInfoIndice(EIT_IDCODE, &nIndice)) return 0xFFFFFFFF;
  return static_cast<u32>(m_tabInfo[static_cast<std::size_t>(nIndice)].stValeur.n32);
}

u32 CXError::dwGetTypeVJFile() const {
  int nIndice = -1;
  if (!__bGetInfoIndice(EIT_TYPE_VJFILE, &nIndice)) return 0;
  return static_cast<u32>(m_tabInfo[static_cast<std::size_t>(nIndice)].stValeur.n32);
}

// ---- sub-errors -------------------------------------------------------------------

void CXError::__AddSubError(CXError* pclSub, signed char bLight, signed char bNoUserMessage) {
  // An error cannot be its own sub-error, which would end in endless copying or deletion.
  if (pclSub == nullptr || pclSub == this) return;
  try {
    if (m_ptabSubError == nullptr) {
      m_ptabSubError = new std::vector<CXError*>();
      m_ptabSubError->reserve(10);
    }
    // The list holds its own object, built for this error's module; the caller keeps pclSub, which
    // is emptied when bLight is set.
    auto* pclNouveau = new CXError(m_nModule, pclSub, bLight);
    try {
      m_ptabSubError->push_back(pclNouveau);
    } catch (...) {
      // Until the push succeeds nothing owns the new object.
      delete pclNouveau;
      throw;
    }
    // Only the first sub-error lends its user message to the parent: "ab" with a first sub-error
    // "cd" becomes "ab", CR LF, "cd", and a second one adds nothing.
    if (!bNoUserMessage && m_ptabSubError->size() == 1) {
      if (!bVide(m_pszUserMessage)) __vpszConcatString(&m_pszUserMessage, kCRLF);
      if (!bVide(pclNouveau->m_pszUserMessage)) __vpszConcatString(&m_pszUserMessage, pclNouveau->m_pszUserMessage);
    }
  } catch (...) {
  }
}

void CXError::__DeleteAllSubError() {
  if (m_ptabSubError == nullptr) return;
  // Each sub-error's destructor frees its own sub-errors, so the whole tree goes.
  for (CXError* pcl : *m_ptabSubError) delete pcl;
  delete m_ptabSubError;
  m_ptabSubError = nullptr;
}

CXError* CXError::pclGetSubError(int n) const {
  // The pointer returned still belongs to the list and dies with the next reset.
  if (m_ptabSubError == nullptr || n < 0 || static_cast<std::size_t>(n) >= m_ptabSubError->size()) return nullptr;
  return (*m_ptabSubError)[static_cast<std::size_t>(n)];
}

// ---- copy, move, reset ------------------------------------------------------------

void CXError::Copy(const CXError* pclSource) {
  if (pclSource == nullptr || pclSource == this) return;
  __Copy(*pclSource);
}

void CXError::__Copy(const CXError& clSource) {
  try {
    m_eLevel = clSource.m_eLevel;
    m_nUserError = clSource.m_nUserError;
    m_nUserError55 = clSource.m_nUserError55;
    // Null is handled apart so that a missing text stays missing; the realloc helper would make it
    // empty.
    const auto fnTexte = [this](wchar_t** ppsz, const wchar_t* pszSource) {
      if (pszSource == nullptr) {
        __vDeleteString(ppsz);
      } else {
        __vpszReallocString(ppsz, pszSource);
      }
    };
    fnTexte(&m_pszUserMessage, clSource.m_pszUserMessage);
    fnTexte(&m_pszModName, clSource.m_pszModName);
    fnTexte(&m_pszModVersion, clSource.m_pszModVersion);
    fnTexte(&m_pszDebugMessage, clSource.m_pszDebugMessage);
    fnTexte(&m_pszFunctionName, clSource.m_pszFunctionName);
    m_dwSystemError = clSource.m_dwSystemError;
    fnTexte(&m_pszSystemMessage, clSource.m_pszSystemMessage);
    fnTexte(&m_pszTraitmentCaption, clSource.m_pszTraitmentCaption);
    fnTexte(&m_pszObjectName, clSource.m_pszObjectName);
    m_nDetail = clSource.m_nDetail;
    m_nFunctionSyntax = clSource.m_nFunctionSyntax;
    m_wLine = clSource.m_wLine;
    m_wThread = clSource.m_wThread;
    m_tabErrorId = clSource.m_tabErrorId;
    __FreeInfo();
    // Going through AddInfo gives this error its own text copies and references, so either error
    // can be destroyed first.
    for (const _stERRORINFO& st : clSource.m_tabInfo) {
      const auto eType = static_cast<eERRORINFOTYPE>(st.eType);
      switch (s_eGetValeurInfo(eType)) {
        case VI_TEXTE:
          AddInfo(eType, st.stValeur.psz);
          break;
        case VI_ENTIER64:
          AddInfo(eType, &st.stValeur.n64);
          break;
        case VI_ENTIER32:
          AddInfo(eType, &st.stValeur.n32);
          break;
        case VI_OBJET:
          // An object of another library is never referenced.
          if (m_nModule == clSource.m_nModule) AddInfo(eType, st.stValeur.pclObjet);
          break;
        case VI_INTERFACE:
          AddInfo(eType, st.stValeur.piObjet);
          break;
        case VI_POINTEUR:
          AddInfo(eType, st.stValeur.p);
          break;
        case VI_AUCUNE:
          break;
      }
    }
    // Sub-errors are duplicated in full. The last argument keeps their user message out, since the
    // text copied above already contains the first one's.
    for (int i = 0; i < clSource.nGetNbSubError(); ++i) __AddSubError(clSource.pclGetSubError(i), false, true);
  } catch (...) {
  }
}

void CXError::LightCopy(CXError* pclSource) {
  if (pclSource == nullptr || pclSource == this) return;
  try {
    CXError& s = *pclSource;
    m_eLevel = s.m_eLevel;
    m_nUserError = s.m_nUserError;
    m_nUserError55 = s.m_nUserError55;
    // The source is cleared as its values are taken, so it ends up as an empty error that keeps
    // its module number.
    s.m_eLevel = ERRORLEVEL_NONE;
    s.m_nUserError = 0;
    s.m_nUserError55 = 0;
    // Only pointers change hands: no text is allocated, and the source's null keeps it from
    // freeing what it gave away.
    const auto fnPrend = [this](wchar_t** ppsz, wchar_t** ppszSource) {
      __vDeleteString(ppsz);
      *ppsz = *ppszSource;
      *ppszSource = nullptr;
    };
    fnPrend(&m_pszUserMessage, &s.m_pszUserMessage);
    fnPrend(&m_pszModName, &s.m_pszModName);
    fnPrend(&m_pszModVersion, &s.m_pszModVersion);
    fnPrend(&m_pszDebugMessage, &s.m_pszDebugMessage);
    fnPrend(&m_pszFunctionName, &s.m_pszFunctionName);
    m_dwSystemError = s.m_dwSystemError;
    s.m_dwSystemError = 0;
    fnPrend(&m_pszSystemMessage, &s.m_pszSystemMessage);
    fnPrend(&m_pszTraitmentCaption, &s.m_pszTraitmentCaption);
    fnPrend(&m_pszObjectName, &s.m_pszObjectName);
    m_nDetail = s.m_nDetail;
    m_nFunctionSyntax = s.m_nFunctionSyntax;
    m_wLine = s.m_wLine;
    m_wThread = s.m_wThread;
    s.m_nDetail = 0;
    s.m_nFunctionSyntax = 0;
    s.m_wLine = 0;
    s.m_wThread = 0;
    m_tabErrorId = std::move(s.m_tabErrorId);
    s.m_tabErrorId.clear();
    __FreeInfo();
    // Room is made before the source's entries are taken: if this throws, they still belong to the
    // source.
    m_tabInfo.reserve(s.m_tabInfo.size());
    std::vector<_stERRORINFO> tabSource = std::move(s.m_tabInfo);
    s.m_tabInfo.clear();
    for (_stERRORINFO& st : tabSource) {
      if (st.eType == EIT_DATAACCESS && m_nModule != s.m_nModule) {
        // An object from another module is not carried over. The source has already let go of the
        // entry, so its reference must be released here.
        __ReleaseValeur(st);
      } else {
        m_tabInfo.push_back(st);  // cannot throw: room reserved
      }
    }
    __DeleteAllSubError();
    // The whole list changes owner; the sub-errors keep the module numbers they had.
    m_ptabSubError = s.m_ptabSubError;
    s.m_ptabSubError = nullptr;
  } catch (...) {
  }
}

void CXError::RAZ() {
  // Most errors a machine or a call holds are empty: only what is there is
  // freed. (One test of all the texts first, their release out of line: an
  // empty error, reset at every step of a loop, costs a few loads and
  // stores, without the registers the release needs saved.)
  const auto LibereTextes = [](CXError* pcl) __attribute__((noinline)) {
    for (wchar_t** ppsz : {&pcl->m_pszUserMessage, &pcl->m_pszDebugMessage, &pcl->m_pszFunctionName,
                           &pcl->m_pszTraitmentCaption, &pcl->m_pszObjectName, &pcl->m_pszSystemMessage,
                           &pcl->m_pszModName, &pcl->m_pszModVersion}) {
      if (*ppsz != nullptr) pcl->__vDeleteString(ppsz);
    }
  };
  // The single | evaluates all eight tests without short-circuiting, leaving one branch.
  if ((m_pszUserMessage != nullptr) | (m_pszDebugMessage != nullptr) | (m_pszFunctionName != nullptr) |
      (m_pszTraitmentCaption != nullptr) | (m_pszObjectName != nullptr) | (m_pszSystemMessage != nullptr) |
      (m_pszModName != nullptr) | (m_pszModVersion != nullptr)) [[unlikely]] {
    LibereTextes(this);
  }
  // Keeps its storage for the next error, unlike the information entries.
  m_tabErrorId.clear();
  // Capacity rather than size, so a list emptied by DeleteInfo gives its storage back as well.
  if (m_tabInfo.capacity() != 0) [[unlikely]] __FreeInfo();
  if (m_ptabSubError != nullptr) [[unlikely]] __DeleteAllSubError();
  m_eLevel = ERRORLEVEL_NONE;
  m_nUserError = 0;
  m_nUserError55 = 0;
  m_nDetail = 0;
  m_dwSystemError = 0;
  m_nFunctionSyntax = 0;
  m_wLine = 0;
  m_wThread = 0;
}

void CXError::__RAZALL() {
  RAZ();
  // The module number is the one thing RAZ keeps, so that a reused error still belongs to its
  // library.
  m_nModule = 0;
}

// ---- errors the machine fills ------------------------------------------------------

namespace {
// The local out-of-memory message (ErreurMemoireLocale.h); none by default.
const _stMyModuleInfo* gpstModuleMemoireLocale = nullptr;
unsigned int gnMessageMemoireLocale = 0;
constexpr unsigned int kCODE_SYSTEME_MEMOIRE = 12;  // ENOMEM
}  // namespace

void SetErreurMemoireLocale(const _stMyModuleInfo* pstModule, unsigned int nMessage) {
  // The pointer is kept, not the structure, so the module information must outlive its
  // registration. Null returns SetErrorNoMemory to the global factory.
  gpstModuleMemoireLocale = pstModule;
  gnMessageMemoireLocale = nMessage;
}

void CXError::SetErrorNoMemory() {
  if (gpstModuleMemoireLocale != nullptr) {
    // The reset comes first because it also clears the level and the system code set below.
    RAZ();
    AddUserMessageFirst(gpstModuleMemoireLocale, gnMessageMemoireLocale);
    // The null text leaves code 12 without a system message.
    SetSystemError(kCODE_SYSTEME_MEMOIRE, nullptr);
    // Cleared, the error would read as no error.
    SetErrorLevel(ERRORLEVEL_3);
    return;
  }
  if (IGlobalFactory* pi = CInformationDLL::ms_piGlobalFactory) {
    // The factory fills in this error itself; no level is set here.
    pi->vbRemplitErreur(this, 100, 0, 0);
  } else {
    // No machine to describe it: the error is still an error.
    SetErrorLevel(ERRORLEVEL_3);
  }
}

void CXError::SetAnyError(const _stMyModuleInfo*, int a, int b, int c) {
  if (IGlobalFactory* pi = CInformationDLL::ms_piGlobalFactory) {
    pi->vbRemplitErreur(this, a, b, c);
  } else {
    // Without a factory the three values are lost and only the level marks the error.
    SetErrorLevel(ERRORLEVEL_3);
  }
}

}  // namespace vj
