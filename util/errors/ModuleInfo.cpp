/*
 * Holds the class-wide values the machine hands a library, with their start values, and the reset
 * that restores them. The start values are written twice, in the definitions and in ResetAll, so a
 * change to one needs the same change in the other.
 */
#include "util/errors/ModuleInfo.h"

namespace vj {

IStrMemAlloc* CInformationModule::ms_piStrMemAlloc = nullptr;

ILibShop* CInformationDLL::ms_piLibShop = nullptr;
int CInformationDLL::ms_nCodeProduitExecution = 0;
int CInformationDLL::ms_nCodeProduitReel = 0;
int CInformationDLL::ms_nLangueInterne = 12;
const wchar_t* CInformationDLL::ms_pszNomProduit = L"Vornix";
u32 CInformationDLL::ms_dwOptions = 0;
u32 CInformationDLL::ms_dwVersionActive = 21;
signed char* CInformationDLL::ms_pbMultithread = nullptr;
IGlobalFactory* CInformationDLL::ms_piGlobalFactory = nullptr;
ICollecteurTopo* CInformationDLL::ms_piCollecteurTopo = nullptr;
IInfoLocale* CInformationDLL::ms_piInfoLocale = nullptr;
IInformationComposante* CInformationDLL::ms_piInformationComposante = nullptr;

// Only forgets the pointers and releases nothing. The inherited allocator pointer is cleared too,
// for CInformationModule as well.
void CInformationDLL::ResetAll() {
  ms_piStrMemAlloc = nullptr;
  ms_piLibShop = nullptr;
  ms_nCodeProduitExecution = 0;
  ms_nCodeProduitReel = 0;
  ms_nLangueInterne = 12;
  ms_pszNomProduit = L"Vornix";
  ms_dwOptions = 0;
  ms_dwVersionActive = 21;
  ms_pbMultithread = nullptr;
  ms_piGlobalFactory = nullptr;
  ms_piCollecteurTopo = nullptr;
  ms_piInfoLocale = nullptr;
  ms_piInformationComposante = nullptr;
}

}  // namespace vj
