#include "util/errors/MessageResources.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "util/compress/CDataCompressor.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/RessourceModule.h"
#include "util/platform/WinFormatMessage.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {

std::atomic<PFN_LoadStringVJM> gpfnLoadStringVJM{nullptr};

namespace {

wchar_t* pszCopie(const wchar_t* psz, std::size_t n) {
  wchar_t* p = static_cast<wchar_t*>(XMALLOC_pNew_((n + 1) * sizeof(wchar_t)));
  if (p == nullptr) return nullptr;
  std::wmemcpy(p, psz, n);
  p[n] = L'\0';
  return p;
}

// The text of n from the callback as a malloc buffer; null when it has none.
wchar_t* pszDepuisVJM(PFN_LoadStringVJM pfn, unsigned int n) {
  wchar_t szPile[kTAILLE_APPEL_VJM + 1] = {};
  const int nLongueur = pfn(n, szPile, kTAILLE_APPEL_VJM);
  if (nLongueur <= 0) return nullptr;
  if (nLongueur <= kTAILLE_APPEL_VJM) return pszCopie(szPile, static_cast<std::size_t>(nLongueur));
  // Longer than the first buffer: ask again with room for the whole text.
  wchar_t* p = static_cast<wchar_t*>(std::calloc(static_cast<std::size_t>(nLongueur) + 1, sizeof(wchar_t)));
  if (p == nullptr) return nullptr;
  if (pfn(n, p, nLongueur) <= 0) {
    std::free(p);
    return nullptr;
  }
  p[nLongueur] = L'\0';
  return p;
}

// Looks n up in the module's block.
bool bCherche(const _stMyModuleInfo* pstModule, unsigned int n, STRessourceModule& st) {
  st = STRessourceModule{};
  st.dwNumero = n;
  if (pstModule == nullptr || pstModule->pfnGetRes == nullptr) return false;
  return pstModule->pfnGetRes(st);
}

// Formats a pattern into a malloc buffer; the length, 0 (and *ppsz null) when
// it formats to nothing or fails.
unsigned int nFormate(const wchar_t* pszPattern, wchar_t** ppsz, va_list args) {
  *ppsz = nullptr;
  if (pszPattern == nullptr) return 0;
  va_list copie;
  va_copy(copie, args);
  wchar_t* p = nullptr;
  const unsigned int n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, pszPattern, 0, 0,
                                        reinterpret_cast<wchar_t*>(&p), 0, &copie);
  va_end(copie);
  if (n == 0) {
    std::free(p);
    return 0;
  }
  *ppsz = p;
  return n;
}

bool bStocke(wchar_t* p, unsigned int n, CTString* pclOut) {
  if (pclOut != nullptr) pclOut->Set(p, static_cast<unsigned long>(n));
  std::free(p);
  return true;
}

bool bStocke(wchar_t* p, unsigned int n, CXYString<wchar_t>* pclOut) {
  bool bOk = true;
  if (pclOut != nullptr) bOk = pclOut->nAffecteConversion(p, static_cast<int>(n)) == 0;
  std::free(p);
  return bOk;
}

template <class S>
bool bLoadStringVers(const _stMyModuleInfo* pstModule, unsigned int n, S* pclOut) {
  wchar_t* p = DLLRES_pszLoadString(pstModule, n);
  if (p == nullptr) return false;
  return bStocke(p, static_cast<unsigned int>(std::wcslen(p)), pclOut);
}

template <class S>
bool bVJMVers(unsigned int n, S* pclOut) {
  const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire);
  if (pfn == nullptr) return false;
  wchar_t* p = pszDepuisVJM(pfn, n);
  if (p == nullptr) return false;
  return bStocke(p, static_cast<unsigned int>(std::wcslen(p)), pclOut);
}

template <class S>
bool bFormatVers(const _stMyModuleInfo* pstModule, unsigned int n, S* pclOut, va_list args) {
  wchar_t* pszPattern = DLLRES_pszLoadString(pstModule, n);
  if (pszPattern == nullptr) return false;
  wchar_t* p = nullptr;
  const unsigned int nLongueur = nFormate(pszPattern, &p, args);
  std::free(pszPattern);
  if (nLongueur == 0) return false;
  return bStocke(p, nLongueur, pclOut);
}

template <class S>
unsigned int dwFormatVers(const wchar_t* pszPattern, S* pclOut, va_list args) {
  wchar_t* p = nullptr;
  const unsigned int n = nFormate(pszPattern, &p, args);
  if (n == 0) return 0;
  bStocke(p, n, pclOut);
  return n;
}

}  // namespace

// ---- loading -------------------------------------------------------------

wchar_t* DLLRES_pszLoadString(const _stMyModuleInfo* pstModule, unsigned int n) {
  if (const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire)) {
    if (wchar_t* p = pszDepuisVJM(pfn, n)) return p;
  }
  STRessourceModule st;
  if (!bCherche(pstModule, n, st)) return nullptr;
  // An undecodable record is a failure, not an empty text.
  return CDataCompressor::s_pszDeCompress(st);
}

bool DLLRES_bLoadString(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut) {
  return bLoadStringVers(pstModule, n, pclOut);
}

bool DLLRES_bLoadString(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut) {
  return bLoadStringVers(pstModule, n, pclOut);
}

int DLLRES_nLoadString(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  if (pszBuffer == nullptr || nCapacite < 1) return 0;
  if (const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire)) {
    // The callback writes a terminator after as many characters as it is
    // allowed: it is allowed one less than the buffer holds.
    const int nLongueur = pfn(n, pszBuffer, nCapacite - 1);
    if (nLongueur > 0) return nLongueur;
  }
  STRessourceModule st;
  if (!bCherche(pstModule, n, st)) return 0;
  int nNombre = nCapacite;
  switch (CDataCompressor::s_nDeCompress(pszBuffer, &nNombre, st)) {
    case CDataCompressor::kDC_OK:
      return nNombre;
    case CDataCompressor::kDC_TROP_PETIT:
      return nCapacite - 1;
    default:
      pszBuffer[0] = L'\0';
      return 0;
  }
}

bool VJM_bLoadString(unsigned int n, CXYString<wchar_t>* pclOut) { return bVJMVers(n, pclOut); }

bool VJM_bLoadString(unsigned int n, CTString* pclOut) { return bVJMVers(n, pclOut); }

int VJM_nLoadString(unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire);
  return pfn != nullptr ? pfn(n, pszBuffer, nCapacite) : 0;
}

// ---- formatting ------------------------------------------------------------

bool DLLRES_bFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut,
                               va_list args) {
  return bFormatVers(pstModule, n, pclOut, args);
}

bool DLLRES_bFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut, va_list args) {
  return bFormatVers(pstModule, n, pclOut, args);
}

bool DLLRES_bFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut, ...) {
  va_list args;
  va_start(args, pclOut);
  const bool b = bFormatVers(pstModule, n, pclOut, args);
  va_end(args);
  return b;
}

bool DLLRES_bFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut, ...) {
  va_list args;
  va_start(args, pclOut);
  const bool b = bFormatVers(pstModule, n, pclOut, args);
  va_end(args);
  return b;
}

int DLLRES_nFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t** ppsz, va_list args) {
  if (ppsz == nullptr) return 0;
  *ppsz = nullptr;
  wchar_t* pszPattern = DLLRES_pszLoadString(pstModule, n);
  if (pszPattern == nullptr) return 0;
  const unsigned int nLongueur = nFormate(pszPattern, ppsz, args);
  std::free(pszPattern);
  return static_cast<int>(nLongueur);
}

int DLLRES_nFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t** ppsz, ...) {
  va_list args;
  va_start(args, ppsz);
  const int nLongueur = DLLRES_nFormatMessageList(pstModule, n, ppsz, args);
  va_end(args);
  return nLongueur;
}

unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, CXYString<wchar_t>* pclOut, va_list args) {
  return dwFormatVers(pszPattern, pclOut, args);
}

unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, CTString* pclOut, va_list args) {
  return dwFormatVers(pszPattern, pclOut, args);
}

unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, wchar_t** ppsz, va_list args) {
  if (ppsz == nullptr) return 0;
  return nFormate(pszPattern, ppsz, args);
}

bool DLLRES_bExtraitForme(const wchar_t* pszTexte, int nForme, const wchar_t** ppszDebut, int* pnLongueur) {
  if (pszTexte == nullptr || nForme < 0) return false;
  constexpr std::size_t nSep = sizeof(kSEPARATEUR_SINGULIER_PLURIEL) / sizeof(wchar_t) - 1;
  const wchar_t* p = pszTexte;
  for (int i = 0; i < nForme; ++i) {
    const wchar_t* q = std::wcsstr(p, kSEPARATEUR_SINGULIER_PLURIEL);
    if (q == nullptr) return false;
    p = q + nSep;
  }
  const wchar_t* pFin = std::wcsstr(p, kSEPARATEUR_SINGULIER_PLURIEL);
  if (ppszDebut != nullptr) *ppszDebut = p;
  if (pnLongueur != nullptr) *pnLongueur = static_cast<int>(pFin != nullptr ? pFin - p : std::wcslen(p));
  return true;
}

bool DLLRES_bFormatMessageSingulierPlurielList(const _stMyModuleInfo* pstModule, signed char nForme, unsigned int n,
                                               CTString* pclOut, va_list args) {
  wchar_t* pszTexte = DLLRES_pszLoadString(pstModule, n);
  if (pszTexte == nullptr) return false;
  const wchar_t* pszDebut = nullptr;
  int nLongueur = 0;
  bool bOk = false;
  if (DLLRES_bExtraitForme(pszTexte, nForme, &pszDebut, &nLongueur)) {
    wchar_t* pszForme = pszCopie(pszDebut, static_cast<std::size_t>(nLongueur));
    if (pszForme != nullptr) {
      wchar_t* p = nullptr;
      const unsigned int nFormate_ = nFormate(pszForme, &p, args);
      std::free(pszForme);
      if (nFormate_ != 0) bOk = bStocke(p, nFormate_, pclOut);
    }
  }
  std::free(pszTexte);
  return bOk;
}

bool DLLRES_bFormatMessageSingulierPluriel(const _stMyModuleInfo* pstModule, int nForme, unsigned int n,
                                           CTString* pclOut, ...) {
  if (nForme < -128 || nForme > 127) return false;
  va_list args;
  va_start(args, pclOut);
  const bool b =
      DLLRES_bFormatMessageSingulierPlurielList(pstModule, static_cast<signed char>(nForme), n, pclOut, args);
  va_end(args);
  return b;
}

// ---- records, commands, other libraries -----------------------------------

int DLLRES_nGetUtilisation(const _stMyModuleInfo* pstModule, unsigned int n) {
  STRessourceModule st;
  if (!bCherche(pstModule, n, st)) return -1;
  return st.nUtilisation;
}

void* DLLRES_pLoadResource(const _stMyModuleInfo* pstModule, HINSTANCE__* hLibrary, unsigned int n,
                           const wchar_t* pszNom, unsigned int* pnTaille) {
  if (hLibrary == nullptr) return nullptr;
  void* pSymbole = dlsym(static_cast<void*>(hLibrary), "DLLRES_pLoadResourceModule");
  if (pSymbole == nullptr) return nullptr;
  const auto pfn = reinterpret_cast<PFN_pLoadResourceModule>(pSymbole);
  return pfn(pstModule, n, pszNom, pnTaille);
}

void* DLLRES_pLoadResourceModule(const _stMyModuleInfo*, unsigned int, const wchar_t*, unsigned int*) {
  return nullptr;
}

long CommandeComposante(long nCommande, long nParametre) {
  switch (nCommande) {
    case kCOMMANDE_ENREGISTRE_VJM:
      gpfnLoadStringVJM.store(reinterpret_cast<PFN_LoadStringVJM>(nParametre), std::memory_order_release);
      return 1;
    case kCOMMANDE_CHARGE_TEXTE: {
      auto* pst = reinterpret_cast<STCommandeRessource*>(nParametre);
      if (pst == nullptr) return 0;
      const u32 nCapacite = pst->dwCapacite > 0x7FFFFFFF ? 0x7FFFFFFF : pst->dwCapacite;
      pst->nResultat = DLLRES_nLoadString(CModuleCourant::pstGetModuleInfo(), pst->dwNumero, pst->pszBuffer,
                                          static_cast<int>(nCapacite));
      return pst->nResultat;
    }
    case kCOMMANDE_UTILISATION:
      return DLLRES_nGetUtilisation(CModuleCourant::pstGetModuleInfo(), static_cast<unsigned int>(nParametre));
    default:
      return 0;
  }
}

bool DLLRES_bForceInitRessource(long (*pfnCommande)(long, long)) {
  if (pfnCommande == nullptr) return false;
  STCommandeRessource st{};
  st.dwTaille = sizeof(STCommandeRessource);
  pfnCommande(kCOMMANDE_CHARGE_TEXTE, reinterpret_cast<long>(&st));
  return true;
}

bool DLLRES_bInit(HINSTANCE__*, signed char) { return true; }

void DLLRES_Term() {}

bool DLLRES_bUtiliseDLLRes() { return false; }

HINSTANCE__* ghGetRessourceHandle() { return nullptr; }

void DLLRES_SetFichierVJM(const wchar_t*) {}

}  // namespace vj
