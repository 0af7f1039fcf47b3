// CXError: the one error object of every library.
//
// Functions whose names begin with x throw it; those beginning with b return
// false and fill one that the caller passes. It carries a level (1 = no
// error), the user error number and its legacy number, a detail number, the
// user, debug and system texts (parts joined with CR LF), the module that
// defined the error, the failing language function and the place in the
// running code, the message numbers of the user message, typed information
// entries and nested sub-errors.
//
// An error belongs to the library that created it (its module number). It
// crosses to another library only by being copied (Copy) or moved
// (LightCopy) into that library's own error object; an entry holding an
// object of the engine (EIT_DATAACCESS) never crosses a module boundary.
//
// Every text field is allocated, replaced, appended to and freed only through
// the five virtual string operations. Getters of texts never return null.
// Running out of memory leaves the part being stored unset (or as it was) and
// is not reported. One thread uses an error at a time; only the reference
// counts are atomic.
//
// User errors (SetUserError and its kin) are defined in UserErrors.cpp, the
// text dump (StringDump, DumpInfo) in ErrorDump.cpp.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/errors/MessageVerifie.h"
#include "util/errors/ModuleInfo.h"
#include "util/errors/UserErrors.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTString;
class CVJBufferMark;

// An interface whose second operation adds a reference and whose third
// releases one (the .NET exception of EIT_EXCEPTIONDOTNET).
class IObjetCompteXError {
 public:
  virtual long vQueryInterface(const void* pIID, void** ppObjet) = 0;
  virtual u32 vAddRef() = 0;
  virtual u32 vRelease() = 0;

 protected:
  ~IObjetCompteXError() = default;
};

class CXError : public CVJUnknown {
 public:
  enum eERRORLEVEL : int {
    ERRORLEVEL_NONE = 1,         // no error; setting it resets the object
    ERRORLEVEL_2 = 2,
    ERRORLEVEL_3 = 3,            // also the level of an id missing from its table
    ERRORLEVEL_10001 = 0x10001,
    ERRORLEVEL_10002 = 0x10002,
  };

  enum eERRORINFOTYPE : int {
    EIT_NONE = 0,  // how GetInfo reports an unknown kind
    EIT_SRCFILE = 1,
    EIT_DSTFILE = 2,
    EIT_USERNAME = 3,
    EIT_HELPFILE = 4,
    EIT_PATHVJD = 5,
    EIT_LOGICALTABLENAME = 6,
    EIT_ITEMNAME = 7,
    EIT_PATHFIC = 8,
    EIT_PATHNDX = 9,
    EIT_PATHMMO = 10,
    EIT_LINKNAME = 11,
    EIT_RECNUM = 12,
    EIT_ODBCCODE = 13,
    EIT_ODBCDESCRIPTION = 14,
    EIT_BASECODE = 15,
    EIT_NATIVECODE = 16,
    EIT_ADOCODE = 17,
    EIT_BASEMESSAGE = 18,
    EIT_NATIVEMESSAGE = 19,
    EIT_ADOMESSAGE = 20,
    EIT_DATAACCESS = 21,
    EIT_INFOCLIENT = 22,
    EIT_INFOSERVEUR = 23,
    EIT_PILEKL = 24,
    EIT_DATEHEURE = 25,
    EIT_LOCKINFO = 26,
    EIT_CORRIGE_ETAT = 27,
    EIT_INFOCS = 28,
    EIT_POINTEUR = 29,  // a pointer held without ownership
    EIT_XINFO = 30,
    EIT_COMPOSANT = 31,
    EIT_SERVEURCS = 32,
    EIT_PILEC = 33,
    EIT_RESERVE34 = 34,  // never stored
    EIT_RESERVE35 = 35,  // never stored
    EIT_HLOCKTIME = 36,
    EIT_HCNXID = 37,
    EIT_EXCEPTIONDOTNET = 38,
    EIT_POSITION_ERREUR = 39,
    EIT_EXCEPTION_CLASS_NAME = 40,
    EIT_TYPE_VJFILE = 41,
    EIT_IDCODE = 42,
    EIT_DERNIER = 42,
  };

  // Parts of a text dump (ErrorDump.cpp).
  enum eXERROR_INFO : u32 {
    XEI_MODULE = 0x1,
    XEI_CONTEXTE = 0x2,
    XEI_LEVEL = 0x4,
    XEI_USERCODE = 0x8,
    XEI_USERCODE55 = 0x10,
    XEI_SYSCODE = 0x20,
    XEI_SYSMESSAGE = 0x40,
    XEI_USERMESSAGE = 0x80,
    XEI_DEBUGMESSAGE = 0x100,
    XEI_INFO = 0x200,
    XEI_DETAIL = 0x400,
    XEI_SUBERROR = 0x800,
    XEI_SANS_TITRE_USERMESSAGE = 0x40000000,  // no heading line before the user message
    XEI_SANS_ABSENTS = 0x80000000,            // no line for an absent part
    XEI_TOUT = 0x80000FFF,                    // how the engine renders its errors
  };

  // The value kinds of the entries.
  enum eVALEURINFO { VI_AUCUNE, VI_TEXTE, VI_ENTIER64, VI_ENTIER32, VI_OBJET, VI_INTERFACE, VI_POINTEUR };
  static eVALEURINFO s_eGetValeurInfo(eERRORINFOTYPE eType);

  struct _stERRORINFO {
    u32 eType;  // eERRORINFOTYPE
    union {
      wchar_t* psz;               // owned copy
      i64 n64;
      i32 n32;
      CVJUnknown* pclObjet;       // one reference held
      IObjetCompteXError* piObjet;  // one reference held
      const void* p;              // not owned
    } stValeur;
  };

  // ---- construction and destruction
  explicit CXError(const _stMyModuleInfo* pstModule);
  CXError(const _stMyModuleInfo* pstModule, const CXError& clSource);
  CXError(const CXError& clSource);
  CXError(const _stMyModuleInfo* pstModule, CXError& clSource, signed char bLight);
  CXError(const _stMyModuleInfo* pstModule, CXError* pclSource, signed char bLight);
  CXError(unsigned int nModule, CXError* pclSource, signed char bLight);
  // The forms given their arguments pass their signature (MessageVerifie.h):
  // a message whose pattern reads other arguments than were given (more, of
  // another kind, "%n", a huge width...) is shown as it stands.
  template <class... A>
  CXError(const _stMyModuleInfo* pstModule, unsigned int nUserError, A... args) : CXError(pstModule) {
    __ChangeUserErrorSignature(pstModule, nUserError, kSIGNATURE_MESSAGE<A...>, args...);
  }
  CXError(const _stMyModuleInfo* pstModule, unsigned int nUserError, va_list args);
  template <class... A>
  CXError(const _stMyModuleInfo* pstModule, const wchar_t* pszDebug, unsigned int nUserError, A... args)
      : CXError(pstModule) {
    __ChangeUserErrorSignature(pstModule, nUserError, kSIGNATURE_MESSAGE<A...>, args...);
    AddDebugMessageNoFormat(pszDebug);
  }
  CXError(const _stMyModuleInfo* pstModule, const wchar_t* pszDebug, unsigned int nUserError, va_list args);
  ~CXError() override;

  CXError& operator=(const CXError& clSource) {
    Copy(clSource);
    return *this;
  }

  // ---- user errors from a module's error table (UserErrors.cpp)
  void ChangeUserErrorList(const _stMyModuleInfo* pstModule, unsigned int nId, va_list args);
  template <class... A>
  void ChangeUserError(const _stMyModuleInfo* pstModule, unsigned int nId, A... args) {
    __ChangeUserErrorSignature(pstModule, nId, kSIGNATURE_MESSAGE<A...>, args...);
  }
  void SetUserErrorList(const _stMyModuleInfo* pstModule, unsigned int nId, va_list args);
  // The same when the caller knows how many arguments it passed: a message
  // whose pattern reads more than nArguments is shown as it stands, never
  // formatted from arguments that are not there (nArguments < 0: unknown).
  void ChangeUserErrorListCompte(const _stMyModuleInfo* pstModule, unsigned int nId, int nArguments, va_list args);
  void SetUserErrorListCompte(const _stMyModuleInfo* pstModule, unsigned int nId, int nArguments, va_list args);
  // The same when the caller knows the arguments' signature
  // (kSIGNATURE_MESSAGE): a pattern that reads other arguments than those is
  // shown as it stands (a null signature: unknown).
  void ChangeUserErrorListSignature(const _stMyModuleInfo* pstModule, unsigned int nId, const char* pszSignature,
                                    va_list args);
  void SetUserErrorListSignature(const _stMyModuleInfo* pstModule, unsigned int nId, const char* pszSignature,
                                 va_list args);
  template <class... A>
  void SetUserError(const _stMyModuleInfo* pstModule, unsigned int nId, A... args) {
    __SetUserErrorSignature(pstModule, nId, kSIGNATURE_MESSAGE<A...>, args...);
  }
  void ChangeUserErrorMessage(const _stMyModuleInfo* pstModule, unsigned int nId, const wchar_t* pszMessage);
  void SetUserErrorMessage(const _stMyModuleInfo* pstModule, unsigned int nId, const wchar_t* pszMessage);
  // SetUserError, then the reference "IE<short>=<first>.<second>" with the
  // running library's short name and version appended to the debug message.
  template <class... A>
  void SetUserErrorIE(int nPremier, int nSecond, const _stMyModuleInfo* pstModule, unsigned int nId, A... args) {
    __SetUserErrorIESignature(nPremier, nSecond, pstModule, nId, kSIGNATURE_MESSAGE<A...>, args...);
  }
  // The forms behind the templates: arguments of the signature follow.
  void __ChangeUserErrorSignature(const _stMyModuleInfo* pstModule, unsigned int nId, const char* pszSignature, ...);
  void __SetUserErrorSignature(const _stMyModuleInfo* pstModule, unsigned int nId, const char* pszSignature, ...);
  void __SetUserErrorIESignature(int nPremier, int nSecond, const _stMyModuleInfo* pstModule, unsigned int nId,
                                 const char* pszSignature, ...);
  static unsigned int nGetRessourceIdFromUserErrorCode(const _stMyModuleInfo* pstModule, unsigned int nId);
  static int __nErrorDefCompare(const void* p1, const void* p2);
  // The row of id n in the module's table; null when absent.
  static const STErrorDef* s_pstGetErrorDef(const _stMyModuleInfo* pstModule, unsigned int nId);

  // ---- levels, numbers and plain fields
  void SetErrorLevel(eERRORLEVEL eLevel);
  eERRORLEVEL eGetErrorLevel() const { return m_eLevel; }
  void SetUserErrorCode(unsigned int n) { m_nUserError = n; }
  unsigned int nGetUserErrorCode() const { return m_nUserError; }
  void SetUserErrorCode55(unsigned int n) { m_nUserError55 = static_cast<i32>(n); }
  int nGetUserErrorCode55() const { return m_nUserError55; }
  void SetDetailId(unsigned int n) { m_nDetail = n; }
  unsigned int nGetDetailId() const { return m_nDetail; }
  void SetFunctionName(const wchar_t* pszName, unsigned char nSyntax);
  const wchar_t* pszGetFunctionName() const { return __psz(m_pszFunctionName); }
  unsigned char nGetFunctionSyntax() const { return m_nFunctionSyntax; }
  void InitModName(const wchar_t* pszName);
  void InitModVersion(const wchar_t* pszVersion);
  void InitModInfo(const _stMyModuleInfo* pstModule, signed char bForce);
  void __InitInternalModInfo(unsigned int nModule) { m_nModule = nModule; }
  unsigned int nGetModuleNumber() const { return m_nModule; }
  const wchar_t* pszGetModName() const { return __psz(m_pszModName); }
  const wchar_t* pszGetModVersion() const { return __psz(m_pszModVersion); }

  // ---- messages
  void AddUserMessage(const wchar_t* pszText);
  void AddUserMessageNoFormat(const wchar_t* pszText);
  void AddUserMessageFirst(const wchar_t* pszText);
  template <class... A>
  void AddUserMessage(const _stMyModuleInfo* pstModule, unsigned int n, A... args) {
    __AddResourceMessageSignature(CIBLE_USER, pstModule, n, kSIGNATURE_MESSAGE<A...>, args...);
  }
  void AddUserMessageList(const _stMyModuleInfo* pstModule, unsigned int n, va_list args);
  template <class... A>
  void AddUserMessageFirst(const _stMyModuleInfo* pstModule, unsigned int n, A... args) {
    __AddResourceMessageSignature(CIBLE_USER_FIRST, pstModule, n, kSIGNATURE_MESSAGE<A...>, args...);
  }
  void AddUserMessageListFirst(const _stMyModuleInfo* pstModule, unsigned int n, va_list args);
  void RAZUserMessage() { __vDeleteString(&m_pszUserMessage); }
  const wchar_t* pszGetUserMessage() const { return __psz(m_pszUserMessage); }
  void AddDebugMessageNoFormat(const wchar_t* pszText);
  void AddDebugMessageFirst(const wchar_t* pszText);
  void AddDebugMessagePrintf(const wchar_t* pszFormat, ...);
  template <class... A>
  void AddDebugMessage(const _stMyModuleInfo* pstModule, unsigned int n, A... args) {
    if (n != 0xFFFFFFFF) __AddResourceMessageSignature(CIBLE_DEBUG, pstModule, n, kSIGNATURE_MESSAGE<A...>, args...);
  }
  void AddDebugMessageList(const _stMyModuleInfo* pstModule, unsigned int n, va_list args);
  const wchar_t* pszGetDebugMessage() const { return __psz(m_pszDebugMessage); }
  // The forms over an argument list that the variadic members above run.
  void __AddDebugMessageListPrintf(const wchar_t* pszFormat, va_list args);
  void __AddDebugMessageListFormat(const _stMyModuleInfo* pstModule, unsigned int n, va_list args) {
    AddDebugMessageList(pstModule, n, args);
  }
  void __AddUserMessageList(const _stMyModuleInfo* pstModule, unsigned int n, va_list args) {
    AddUserMessageList(pstModule, n, args);
  }
  void __AddUserMessageListFirst(const _stMyModuleInfo* pstModule, unsigned int n, va_list args) {
    AddUserMessageListFirst(pstModule, n, args);
  }
  unsigned int nNumErrorId() const { return static_cast<unsigned int>(m_tabErrorId.size()); }
  // REQUIRES: n < nNumErrorId().
  unsigned int nGetErrorId(unsigned int n) const { return m_tabErrorId[n]; }
  void AddErrorId(unsigned int nId);

  // ---- system error
  void SetSystemError(unsigned int nCode, const wchar_t* pszText);
  void SetSystemErrorMessage(unsigned int nCode, const wchar_t* pszText);
  void SetSystemErrorMessage(const wchar_t* pszText);
  void SetSystemErrorMessageA(const char* pszText);
  void SetSystemErrorMessagePrintf(unsigned int nCode, const wchar_t* pszFormat, ...);
  void SetSystemErrorMessagePrintf(const wchar_t* pszFormat, ...);
  template <class... A>
  void SetSystemErrorMessage(const _stMyModuleInfo* pstModule, unsigned int n, A... args) {
    __AddResourceMessageSignature(CIBLE_SYSTEM, pstModule, n, kSIGNATURE_MESSAGE<A...>, args...);
  }
  // Code n and, when n is not 0, the C library's text for the thread's errno.
  void SetSystemErrorParam(unsigned int nCode, ...);
  // The forms over an argument list of SetSystemErrorMessage(module, n, ...)
  // and SetSystemErrorParam (whose arguments are not used).
  void __SetSystemErrorMessage(const _stMyModuleInfo* pstModule, unsigned int n, va_list args);
  void __SetSystemError(unsigned int nCode, va_list args);
  void SetSystemErrorForGetHostBy(unsigned int nCode);
  unsigned int dwGetSystemErrorCode() const { return m_dwSystemError; }
  const wchar_t* pszGetSystemErrorMessage() const { return __psz(m_pszSystemMessage); }

  // ---- language context
  void SetVMContext(const wchar_t* pszCaption, const wchar_t* pszObject, unsigned int nFileType, unsigned int nCodeId,
                    unsigned short nLine, unsigned short nThread);
  void SetVMContext_OBSOLETE(const wchar_t* pszCaption, unsigned short nLine, unsigned short nThread);
  void SetVMContext_OBSOLETE(const wchar_t* pszObject);
  const wchar_t* pszGetTraitmentCaption() const { return __psz(m_pszTraitmentCaption); }
  const wchar_t* pszGetObjectName() const { return __psz(m_pszObjectName); }
  unsigned short wGetTraitmentLine() const { return m_wLine; }
  unsigned short wGetTraitmentThread() const { return m_wThread; }

  // ---- information entries
  void AddInfo(eERRORINFOTYPE eType, const void* pValue);
  void DeleteInfo(eERRORINFOTYPE eType);
  unsigned int nNumInfo() const { return static_cast<unsigned int>(m_tabInfo.size()); }
  // REQUIRES: n < nNumInfo(). For a 64-bit kind *ppValue must point at an i64
  // that receives the value; a 32-bit value is written into *ppValue itself.
  void GetInfo(unsigned int n, eERRORINFOTYPE* peType, const void** ppValue) const;
  bool bGetInfo(eERRORINFOTYPE eType, const void** ppValue) const;
  bool bHasInfo(eERRORINFOTYPE eType) const;
  bool __bGetInfoIndice(eERRORINFOTYPE eType, int* pnIndice) const;
  bool __bGetXInfo(int nBits) const;
  void __SetXInfo(int nBits, signed char bSet);
  u32 dwGetIdCode() const;
  u32 dwGetTypeVJFile() const;

  // ---- sub-errors
  void AddSubError(CXError* pclSub) { __AddSubError(pclSub, false, false); }
  void AddSubErrorLight(CXError* pclSub) { __AddSubError(pclSub, true, false); }
  void AddSubErrorNoUserMessage(CXError* pclSub) { __AddSubError(pclSub, false, true); }
  void AddSubErrorLightNoUserMessage(CXError* pclSub) { __AddSubError(pclSub, true, true); }
  void DeleteAllSubError() { __DeleteAllSubError(); }
  int nGetNbSubError() const { return m_ptabSubError != nullptr ? static_cast<int>(m_ptabSubError->size()) : 0; }
  // The error keeps ownership; null when n is out of range.
  CXError* pclGetSubError(int n) const;

  // ---- copy, move, reset
  void Copy(const CXError& clSource) { Copy(&clSource); }
  void Copy(const CXError* pclSource);
  void LightCopy(CXError* pclSource);
  void RAZ();
  void __RAZALL();

  // ---- errors the machine fills
  void SetErrorNoMemory();
  void SetAnyError(const _stMyModuleInfo* pstModule, int a, int b, int c);

  // ---- serialised form (CXErrorSerialise.cpp; layout in ErreurSerialisee.h)
  // Appends the whole error, sub-errors included, at the buffer's cursor.
  // Only memory can fail (std::bad_alloc).
  void Serialise(CVJBufferMark& cl) const;
  // Resets the error wholly (__RAZALL), then reads one error at the cursor;
  // false for damaged bytes or memory refused, the error then partly filled
  // (reset it) and the cursor somewhere inside what was read. Never throws.
  bool bDeserialise(CVJBufferMark& cl);
  static void __s_SerialiseInfo(CVJBufferMark& cl, const _stERRORINFO* pst);
  // One typed information entry inside its section; a kind that carries
  // nothing adds no entry and succeeds.
  bool __bDeserialiseInfo(CVJBufferMark& cl);

  // ---- text dump (ErrorDump.cpp)
  void StringDump(CTString& clOut, eXERROR_INFO eFlags) const;
  void StringDump(CTString* pclOut, eXERROR_INFO eFlags) const;
  CTString StringDump(eXERROR_INFO eFlags) const;
  void DumpInfo(eERRORINFOTYPE eType, const void* pValue, CTString* pclOut) const;
  void __DumpInfo(eERRORINFOTYPE eType, const void* pValue, CTString& clOut, signed char bVideAussi) const;
  void TraceDump() const {}

  // ---- the five string operations and the other virtual operations
  virtual wchar_t* __vpszAllocString(wchar_t** ppszField, const wchar_t* pszText);
  virtual wchar_t* __vpszReallocString(wchar_t** ppszField, const wchar_t* pszText);
  virtual wchar_t* __vpszReallocString(wchar_t** ppszField, unsigned long nCount);
  virtual wchar_t* __vpszConcatString(wchar_t** ppszField, const wchar_t* pszText);
  virtual void __vDeleteString(wchar_t** ppszField);
  virtual void __AddSubError(CXError* pclSub, signed char bLight, signed char bNoUserMessage);
  virtual void __DeleteAllSubError();
  virtual void vCopy(const CXError* pclSource) { Copy(pclSource); }

 protected:
  // The text of a field, never null.
  static const wchar_t* __psz(const wchar_t* psz) { return psz != nullptr ? psz : L""; }
  static bool bVide_(const wchar_t* psz) { return psz == nullptr || psz[0] == L'\0'; }

 private:
  void __Init(unsigned int nModule);
  void __Copy(const CXError& clSource);
  void __FreeInfo();
  void __ReleaseValeur(_stERRORINFO& st);
  // Appends a part to a message (CR LF first when not empty).
  void __AddPart(wchar_t** ppszField, const wchar_t* pszText);
  // Inserts a part in front of a message.
  void __AddFirst(wchar_t** ppszField, const wchar_t* pszText);
  // Where a resource message goes.
  enum eCIBLE { CIBLE_USER, CIBLE_USER_FIRST, CIBLE_DEBUG, CIBLE_SYSTEM };
  // The table's message of id nId formatted with the arguments, as
  // __AddResourceMessage reads them.
  void __ChangeUserError(const _stMyModuleInfo* pstModule, unsigned int nId, int nArguments, const char* pszSignature,
                         va_list args);
  // nArguments < 0: their number unknown; a null signature: their kinds.
  void __AddResourceMessage(eCIBLE eCible, const _stMyModuleInfo* pstModule, unsigned int n, va_list args,
                            int nArguments = -1, const char* pszSignature = nullptr);
  void __AddResourceMessageSignature(eCIBLE eCible, const _stMyModuleInfo* pstModule, unsigned int n,
                                     const char* pszSignature, ...);
  void __SetSystemTextUTF8(const char* pszUTF8);
  bool __bDeserialise(CVJBufferMark& cl, int nProfondeur);
  void __StringDump(std::wstring& sOut, u32 eFlags) const;

  eERRORLEVEL m_eLevel = ERRORLEVEL_NONE;
  u32 m_nUserError = 0;
  wchar_t* m_pszUserMessage = nullptr;
  wchar_t* m_pszDebugMessage = nullptr;
  wchar_t* m_pszFunctionName = nullptr;
  wchar_t* m_pszModName = nullptr;
  wchar_t* m_pszModVersion = nullptr;
  u8 m_nFunctionSyntax = 0;
  u32 m_nDetail = 0;
  std::vector<u32> m_tabErrorId;
  std::vector<_stERRORINFO> m_tabInfo;
  u32 m_dwSystemError = 0;
  wchar_t* m_pszSystemMessage = nullptr;
  wchar_t* m_pszTraitmentCaption = nullptr;
  u16 m_wLine = 0;                                // 0xFFFF: no line
  u16 m_wThread = 0;
  std::vector<CXError*>* m_ptabSubError = nullptr;  // owned sub-errors; null until the first
  wchar_t* m_pszObjectName = nullptr;
  u32 m_nModule = 0;
  i32 m_nUserError55 = 0;
};

inline CXError::eXERROR_INFO operator|(CXError::eXERROR_INFO a, CXError::eXERROR_INFO b) {
  return static_cast<CXError::eXERROR_INFO>(static_cast<u32>(a) | static_cast<u32>(b));
}

}  // namespace vj
