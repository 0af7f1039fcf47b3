// The registry's compilation information, gathered from the library shop's
// components (CGestComposante.h).
#include <vector>

#include "util/errors/CXError.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kCODE_PRODUIT_AVEC_1 = 30;
// The reserve of each language table, by kind, and of the group tables.
constexpr std::size_t kRESERVE[kNB_GENRES_DECL] = {3800, 4900, 480};
constexpr std::size_t kRESERVE_GROUPE[kNB_GENRES_DECL] = {10, 400, 100};

}  // namespace

// The shop is asked without the registry's lock: a library that the shop
// loads or unloads registers or detaches itself under the shop's lock, so the
// shop's lock comes first wherever both are held.
void CGestComposante::InitTableauComposante(CLibShop& clShop) {
  const int nNbComposante = clShop.nGetNbComposante();
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  for (int g = 0; g < kNB_GENRES_DECL; ++g) {
    for (auto& tab : m_tabDesc[g]) tab.reserve(kRESERVE[g]);
    m_tabGroupe[g].reserve(kRESERVE_GROUPE[g]);
  }
  m_nNbComposante = nNbComposante;
}

bool CGestComposante::bChargeInformationCompilation(CLibShop& clShop) {
  // First the shop, without the registry's lock: each component it can give
  // is loaded, and registered by its load, now.
  int nNbComposante = 0;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    nNbComposante = m_nNbComposante;
  }
  std::vector<int> tabDisponible;
  for (int n = 0; n < nNbComposante; ++n) {
    if (clShop.bDLLFictive(n)) continue;
    if (n == 1 && CInformationDLL::ms_nCodeProduitExecution == kCODE_PRODUIT_AVEC_1) continue;
    if (n == 31 && CInformationDLL::ms_nCodeProduitExecution != kCODE_PRODUIT_AVEC_1) continue;
    PFN_InfoComposante pfn = nullptr;
    CXError clErreur(&gstMyModuleInfo0);
    if (!clShop.bGetInfoComposante(n, ILibShop::RECHERCHE_SILENCIEUSE, pfn, &clErreur) || pfn == nullptr) continue;
    tabDisponible.push_back(n);
  }
  // Then the declarations, under the registry's lock. A library unloaded
  // since it was asked has detached its reader (under this lock, before its
  // file goes): that reader has nothing to read and is left out. A reader
  // still attached keeps its library until the lock is given back.
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    for (const int n : tabDisponible) {
      CInfoComposante* pcl = __pclLecteur(n);
      if (pcl == nullptr || pcl->pfnGetInfo() == nullptr) continue;
      _AjouteComposante(n, 0, false, 0, 0);
      if (s_bNommeALaDemande(n)) pcl->ChargeNomPropriete(*this);
    }
  }
  // Last the native classes, outside the registry's lock.
  __ChargeDescriptionType();
  return true;
}

}  // namespace vj
