// The element kinds that an enumeration mask of elements lists, and the
// walk of a context's elements of those kinds.
#include "util/errors/CXError.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

// Translates the option bits of an enumeration into an ordered list of kinds, each with a sub
// flag, and has a context, or one named component, walked once per kind. The table's row order is
// the order of the visits. The walk sizes its two arrays by the table, so the list it gets is
// complete.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

struct STFiltre {
  u32 nBit;
  u32 nGenre;
  u32 nSousFlag;
};
// In listing order; 0x80 is listed only without 0x10.
constexpr STFiltre kFILTRES[] = {
    {0x2, 2, 0},          {0x20, 8, 0},         {0x100, 18, 0},     {0x10, 0x10002, 0}, {0x80, 0x10002, 1},
    {0x40, 0x10006, 0},   {0x200, 0x10005, 0},  {0x4, 3, 0},        {0x400, 21, 0},     {0x8, 5, 0},
};
constexpr u32 kBIT_CLASSES = 0x10;
constexpr u32 kBIT_CLASSES_SOUS = 0x80;
// Every row of the table fits.
constexpr int kNB_FILTRE = static_cast<int>(sizeof kFILTRES / sizeof kFILTRES[0]);

}  // namespace

int CContexteExecution::__s_nDetermineFiltreElement(u32 nMasque, u32* pnGenre, u32* pnSousFlag, int nCapacite) {
  int n = 0;
  for (const STFiltre& st : kFILTRES) {
    if ((nMasque & st.nBit) == 0) continue;
    // With mask 0x90 the 0x10 row gives (0x10002, 0) and this row is skipped, so kind 0x10002 is
    // walked once; mask 0x80 alone gives (0x10002, 1).
    if (st.nBit == kBIT_CLASSES_SOUS && (nMasque & kBIT_CLASSES) != 0) continue;
    if (n < nCapacite) {
      if (pnGenre != nullptr) pnGenre[n] = st.nGenre;
      if (pnSousFlag != nullptr) pnSousFlag[n] = st.nSousFlag;
    }
    // Counted even when nothing was stored: the result is the number of pairs needed and can
    // exceed nCapacite.
    ++n;
  }
  return n;
}

bool CContexteExecution::bParcoursElement(const wchar_t* pszComposant, CEnumerationElementContexte& clEnum, CVM* pclVM,
                                          CXError* pclErreur) {
  u32 anGenre[kNB_FILTRE];
  u32 anSousFlag[kNB_FILTRE];
  const int n =
      __s_nDetermineFiltreElement(static_cast<u32>(clEnum.nGetOptions()), anGenre, anSousFlag, kNB_FILTRE);
  if (pszComposant != nullptr && pszComposant[0] != 0) {
    CEnsembleBase* pclEnsemble = nullptr;
    const int e = eGetComposant(pszComposant, nullptr, 0, pclEnsemble, 0, pclVM, pclErreur);
    // Only result 1 gets a message here; other non-zero results return false with pclErreur as
    // eGetComposant left it.
    if (e == 1 && pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszComposant);
    }
    if (e != 0 || pclEnsemble == nullptr) return false;
    clEnum.AjouteDrapeaux(CEnumerationElementContexte::kDRAPEAU_COMPOSANT);
    for (int i = 0; i < n; ++i) {
      pclEnsemble->vParcourtElementEnsembleFils(clEnum, static_cast<int>(anGenre[i]), anSousFlag[i] != 0);
    }
    return true;
  }
  for (int i = 0; i < n; ++i) vParcourtElementContexte(clEnum, static_cast<int>(anGenre[i]), anSousFlag[i] != 0);
  return true;
}

}  // namespace vj
