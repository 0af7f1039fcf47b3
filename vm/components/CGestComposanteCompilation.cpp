// The registry's compilation information, gathered from the library shop's
// components (CGestComposante.h).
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

void CGestComposante::InitTableauComposante(CLibShop& clShop) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  for (int g = 0; g < kNB_GENRES_DECL; ++g) {
    for (auto& tab : m_tabDesc[g]) tab.reserve(kRESERVE[g]);
    m_tabGroupe[g].reserve(kRESERVE_GROUPE[g]);
  }
  m_nNbComposante = clShop.nGetNbComposante();
}

bool CGestComposante::bChargeInformationCompilation(CLibShop& clShop) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  for (int n = 0; n < m_nNbComposante; ++n) {
    if (clShop.bDLLFictive(n)) continue;
    if (n == 1 && CInformationDLL::ms_nCodeProduitExecution == kCODE_PRODUIT_AVEC_1) continue;
    if (n == 31 && CInformationDLL::ms_nCodeProduitExecution != kCODE_PRODUIT_AVEC_1) continue;
    PFN_InfoComposante pfn = nullptr;
    CXError clErreur(&gstMyModuleInfo0);
    if (!clShop.bGetInfoComposante(n, ILibShop::RECHERCHE_SILENCIEUSE, pfn, &clErreur) || pfn == nullptr) continue;
    _AjouteComposante(n, 0, false, 0, 0);
    CInfoComposante* pcl = __pclLecteur(n);
    if (pcl != nullptr && s_bNommeALaDemande(n)) pcl->ChargeNomPropriete(*this);
  }
  __ChargeDescriptionType();
  return true;
}

}  // namespace vj
