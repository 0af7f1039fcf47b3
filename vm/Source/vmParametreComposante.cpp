// What components do on the machine's stack: push values before calling a
// function or procedure, and read the parameters of the call they serve.
//
// Parameter i of n (counted from 1) is the slot at depth n - i + 1 below
// the top: parameter n is the top slot. A reader given i > n does nothing,
// answers false (or null) and empties the caller's error object when it
// holds an error.
#include <cstring>

#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/NomType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// This bit in nNatif asks __pGetParametre for the address of the parameter; the low byte then
// gives the type wanted.
constexpr u32 kPAR_ADRESSE = 0x4000;
constexpr int kLIGNE_PUSH = 1850;
constexpr const wchar_t* kpszFICHIER_PUSH = L"Source/VMstack";

// Touches the error object only when it holds an error, and accepts null.
void VideErreur(CXError* pclErreur) {
  if (pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) pclErreur->RAZ();
}

}  // namespace

// A request for a plain text pointer is served by converting the slot to a block string: 110
// becomes 16 and 18 becomes 19. Other codes pass through unchanged.
u16 CVM::s_wTypeChaineNatif(u16 wType) {
  switch (wType) {
    case 110: case 122: case 127: case 131: return 16;
    case 18: return 19;
    default: return wType;
  }
}

// ---- Pushes ------------------------------------------------------------------------------------

bool CVM::__bApresPushComposante(CXError* pclErreur) {
  // The callers fill the slot at m_pclSommetPile first and call this afterwards, so the pointer
  // designates the next free slot. It has already moved when the limit error is reported.
  ++m_pclSommetPile;
  if (__bHorsLimite(m_pclSommetPile) && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    pclErreur->AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_PUSH, kLIGNE_PUSH);
    return false;
  }
  return true;
}

bool CVM::bPushInt(int n, CXError* pclErreur) {
  m_pclSommetPile->SetTypeSimple(8, false);
  m_pclSommetPile->Ecrit<i32>(n);
  return __bApresPushComposante(pclErreur);
}

bool CVM::bPushBoolean(bool b, CXError* pclErreur) {
  m_pclSommetPile->SetTypeSimple(1, false);
  // Stored as a 32-bit 1 or 0 rather than as a C++ bool.
  m_pclSommetPile->Ecrit<u32>(b ? 1 : 0);
  return __bApresPushComposante(pclErreur);
}

bool CVM::bPushVoid(CXError* pclErreur) {
  // The slot has no value but still takes a place on the stack, so it counts in the n of the call.
  m_pclSommetPile->SetTypeSimple(0, false);
  return __bApresPushComposante(pclErreur);
}

namespace {
// The copy of a C string for a push; false, with the error of an
// operation's refused memory, when the allocator refuses it.
template <typename T>
bool bCopiePourPush(CXYString<T>& cl, const T* psz, CXError* pclErreur) {
  // A null or empty text leaves cl empty without any copy, and the push that follows stores it as
  // a null pointer.
  if (psz == nullptr || psz[0] == 0 || cl.nAffecteConversion(psz, -1) == STRMEM_OK) [[likely]] return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
  return false;
}
}  // namespace

bool CVM::bPushStringW(const wchar_t* psz, CXError* pclErreur) {
  CXYString<wchar_t> cl;
  // cl is destroyed on return; the text lives on because bPushDSTRW gives the slot its own share
  // of the block. If the copy fails nothing is pushed.
  return bCopiePourPush(cl, psz, pclErreur) && bPushDSTRW(cl, pclErreur);
}

bool CVM::bPushStringA(const char* psz, CXError* pclErreur) {
  CXYString<char> cl;
  return bCopiePourPush(cl, psz, pclErreur) && bPushDSTRA(cl, pclErreur);
}

bool CVM::bPushDSTRW(const CXYString<wchar_t>& cl, CXError* pclErreur) {
  // (The empty string is the slot's null pointer, not the string's shared
  // empty text, which is no block.)
  void* p = cl.bEstVide() ? nullptr : const_cast<wchar_t*>(cl.pszGet());
  // The slot becomes one more holder of the block. Without this share the slot and the caller's
  // string would both give up the same one.
  strblock::Partage(p);
  m_pclSommetPile->SetTypeSimple(16, true);
  m_pclSommetPile->SetPointeur(p);
  return __bApresPushComposante(pclErreur);
}

bool CVM::bPushDSTRA(const CXYString<char>& cl, CXError* pclErreur) {
  // (The empty string is the slot's null pointer, not the string's shared
  // empty text, which is no block.)
  void* p = cl.bEstVide() ? nullptr : const_cast<char*>(cl.pszGet());
  strblock::Partage(p);
  // The flag marks the slot as owner of the block it is about to receive.
  m_pclSommetPile->SetTypeSimple(19, true);
  m_pclSommetPile->SetPointeur(p);
  return __bApresPushComposante(pclErreur);
}

// ---- Readers ---------------------------------------------------------------------------------

CSLevel* CVM::__pclParametre(int i, int n) {
  // For n = 3, parameter 1 is at depth 3 and parameter 3 at depth 1. An i of 0 would give depth 4,
  // a slot below the parameters, hence the lower bound.
  if (i > n || i < 1) return nullptr;
  return pclGetNiveau(n - i + 1);
}

unsigned short CVM::vwGetTypeParametre(int i, int n) {
  // The null flag is removed from the type. The answer 0 stands both for a missing parameter and
  // for one without a value.
  const CSLevel* pcl = i <= n ? pclGetNiveau(n - i + 1) : nullptr;
  return pcl != nullptr ? static_cast<unsigned short>(pcl->wGetType() & ~CTypeCommun::kFLAG_NULL) : 0;
}

bool CVM::bParametreNULL(int i, int n) {
  const CSLevel* pcl = i <= n ? pclGetNiveau(n - i + 1) : nullptr;
  return pcl != nullptr && pcl->clGetType().bNull();
}

bool CVM::bParametreUnicode(int i, int n) {
  const CSLevel* pcl = pclGetNiveau(n - i + 1);
  return pcl != nullptr && pcl->wGetTypeMasque() == 16;
}

bool CVM::bParametreGetAny(int i, int n, CAny* pclValeur, CXError* pclErreur) {
  CSLevel* pcl = __pclParametre(i, n);
  if (pcl == nullptr) {
    VideErreur(pclErreur);
    return false;
  }
  if (!pcl->bGetValeurAny(*pclValeur, 0, this, pclErreur)) {
    // Put in front of the conversion's own message, so that the error begins with the number of
    // the parameter.
    if (pclErreur != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, i);
    return false;
  }
  return true;
}

const wchar_t* CVM::vpszParametreGetPCWSTR(int i, int n, const STOCAW* pstOptions, CXError* pclErreur) {
  CSLevel* pcl = __pclParametre(i, n);
  if (pcl == nullptr) {
    VideErreur(pclErreur);
    return nullptr;
  }
  // The slot itself is converted and stays a string for later readers. The error is left in
  // m_clErreur, so it is copied when the caller gave another object.
  if (eConvStackLevel(pcl, CTypeCommun(16), 16, static_cast<unsigned int>(vnGetOptionCompatible()), pstOptions) !=
      CONVNIVEAU_OK) {
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
    return nullptr;
  }
  // The pointer belongs to the slot: it is valid while the slot stays on the stack unchanged.
  const auto* psz = static_cast<const wchar_t*>(pcl->pGetPointeur());
  // An empty string is a null pointer in the slot. Giving "" for it keeps null as the sign of a
  // failure.
  return psz != nullptr ? psz : L"";
}

const char* CVM::vpszParametreGetPCASTR(int i, int n, const STOCAW* pstOptions, CXError* pclErreur) {
  CSLevel* pcl = __pclParametre(i, n);
  if (pcl == nullptr) {
    VideErreur(pclErreur);
    return nullptr;
  }
  if (eConvStackLevel(pcl, CTypeCommun(19), 19, static_cast<unsigned int>(vnGetOptionCompatible()), pstOptions) !=
      CONVNIVEAU_OK) {
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
    return nullptr;
  }
  // As in the wide form, the characters stay the slot's and the caller must not free them.
  const auto* psz = static_cast<const char*>(pcl->pGetPointeur());
  return psz != nullptr ? psz : "";
}

bool CVM::bConvertitNiveauPile(CSLevel* pclNiveau, unsigned short wType) {
  return eConvStackLevel(pclNiveau, CTypeCommun(wType), wType, 0, nullptr) == CONVNIVEAU_OK;
}

// nProfondeur is the number of slots above the parameter: for i = 1 and n = 3 the caller passes 2
// and slot 3 is read. i itself is used just for the error messages.
void* CVM::__pGetParametre(int i, int nProfondeur, CTypeCommun& clType, unsigned int nNatif, unsigned int nOptions) {
  CSLevel* pcl = pclGetNiveau(nProfondeur + 1);
  if (pcl == nullptr) return nullptr;
  // 1. By address.
  if ((nNatif & kPAR_ADRESSE) != 0) {
    // Type 74 by address asks for the slot itself, with no conversion.
    if ((nNatif & 0xFF) == 74) return pcl;
    void* p = __pGetAdresseParametre(pcl, static_cast<u16>(nNatif & 0xFF));
    if (p == nullptr) {
      // The general conversion error is set only when __pGetAdresseParametre left none, so a more
      // precise one is kept.
      if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE)
        PoseErreurNonConvertible(&m_clErreur, pcl->clGetType(), pcl->pbyGetValeur());
      m_clErreur.AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, i);
    }
    return p;
  }
  // 2. By value.
  clType.SetType(s_wTypeChaineNatif(clType.wGetTypeMasque()));
  // No conversion takes place when the requested type is 0 or is already the slot's type.
  if (clType.wGetTypeMasque() != 0 && pcl->wGetTypeMasque() != clType.wGetTypeMasque() &&
      eConvStackLevel(pcl, clType, nNatif, nOptions, nullptr) == CONVNIVEAU_ECHEC) {
    // An error of level 3 refuses the parameter. A lower level does not: it is noted as non-fatal
    // when an execution mode is set, then cleared, and the slot is read as it stands.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_3) {
      m_clErreur.AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, i);
      return nullptr;
    }
    if (eGetModeExecution() != MODEEXEC_AUCUN) {
      m_clErreurNonFatale.Copy(&m_clErreur);
      m_bErreurNonFatale = 1;
    }
    m_clErreur.RAZ();
  }
  // 3.
  return __pbPrepareParametre(nNatif, pcl);
}

void* CVM::__pParametreGetAdresse(int i, int n, unsigned int nNatif, unsigned int nOptions, CXError* pclErreur) {
  if (i > n) {
    VideErreur(pclErreur);
    return nullptr;
  }
  CTypeCommun clType(static_cast<u16>(nNatif & 0xFFFF));
  void* p = __pGetParametre(i, n - i, clType, nNatif, nOptions);
  // The worker reports in m_clErreur; the caller's object gets a copy unless it is that same
  // object.
  if (p == nullptr && pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
  return p;
}

void* CVM::pParametreGetAdresse(int i, int n, unsigned int nNatif, CXError* pclErreur) {
  return __pParametreGetAdresse(i, n, nNatif, 0, pclErreur);
}

// A search takes nAttendu parameters and, optionally, one more for the start position. When that
// one is absent *pnDebut is not written, so the caller must set its default beforehand.
bool CVM::bVerifieParametreRecherche(CSLevel* tabParametre, int n, int nAttendu, int* pnDebut, CXError* pclErreur) {
  if (n != nAttendu && n != nAttendu + 1) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_RECHERCHE);
    return false;
  }
  if (n == nAttendu) return true;
  // The array is indexed from 0, so the optional parameter is the last entry, n - 1.
  CSLevel* pcl = &tabParametre[n - 1];
  pcl->ePrepareValeur(0, this, pclErreur);
  i32 nDebut = 0;
  // No error object is passed, because a failure is reported below with the error specific to the
  // start position.
  if (s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), &nDebut, CTypeCommun(8), 0, nullptr, this,
                              nullptr) >= 100) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DEBUT_RECHERCHE);
    return false;
  }
  // Positions count from 1 in the language and from 0 here: 5 becomes 4. A given 0 becomes -1, as
  // no range is checked here.
  if (pnDebut != nullptr) *pnDebut = nDebut - 1;
  return true;
}

}  // namespace vj
