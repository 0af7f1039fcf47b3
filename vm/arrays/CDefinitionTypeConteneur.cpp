/*
 * Keeps a lazily filled table of container type definitions, indexed by kind and guarded by one
 * mutex. A request creates the definition and then its reflection object; s_LibereTout takes both
 * down and empties the slots.
 */
#include "vm/arrays/CDefinitionTypeConteneur.h"

#include <mutex>

#include "vm/arrays/CObjetConteneur.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/types/NomType.h"

namespace vj {

namespace {
std::mutex gclSectionDefinition;
CDefinitionTypeConteneur* gpclTabDefinitionTypeConteneur[CDefinitionTypeConteneur::kNB_GENRES] = {};
}  // namespace

// By container kind (CConteneurCommun::ETypeConteneur).
const int gnTypeKelvish[CDefinitionTypeConteneur::kNB_GENRES] = {0, 513, 514, 515, 34, 62};

// Kind 4 gives 34, while -1 and 6 fall outside the table and give 0.
int CDefinitionTypeConteneur::s_nGetTypeKelvish(int eGenre) {
  return eGenre >= 0 && eGenre < kNB_GENRES ? gnTypeKelvish[eGenre] : 0;
}

void CDefinitionTypeConteneur::vReleaseType() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  if (m_nRef.fetch_sub(1) == 1) delete this;
}

const wchar_t* CDefinitionTypeConteneur::vpszGetNom() const {
  if (m_clNom.bEstVide()) RemplitNomTypeConteneur(&m_clNom, m_eGenre);
  return m_clNom.pszGet();
}

int CDefinitionTypeConteneur::vnGetTypeKelvish(signed char) const { return s_nGetTypeKelvish(m_eGenre); }

IObjetBase* CDefinitionTypeConteneur::vpiGetObjetDefinition() {
  return m_pclObjet != nullptr ? m_pclObjet->vpiGetObjetBase() : nullptr;
}

CObjetDefinitionType* CDefinitionTypeConteneur::s_pclGetDefinitionType(int eGenre) {
  if (eGenre < 0 || eGenre >= kNB_GENRES) return nullptr;
  std::lock_guard<std::mutex> clVerrou(gclSectionDefinition);
  CDefinitionTypeConteneur*& pcl = gpclTabDefinitionTypeConteneur[eGenre];
  if (pcl == nullptr) pcl = new CDefinitionTypeConteneur(eGenre);
  // Tested apart from the definition: if s_pclCree gave null, the definition stays and the next
  // request tries again.
  if (pcl->m_pclObjet == nullptr) pcl->m_pclObjet = CObjetDefinitionType::s_pclCree(pcl);
  return pcl->m_pclObjet;
}

void CDefinitionTypeConteneur::s_LibereTout() {
  std::lock_guard<std::mutex> clVerrou(gclSectionDefinition);
  for (CDefinitionTypeConteneur*& pcl : gpclTabDefinitionTypeConteneur) {
    if (pcl == nullptr) continue;
    if (pcl->m_pclObjet != nullptr) {
      // The object is detached while the definition still exists, since vReleaseType below gives
      // back the table's own reference and may delete it.
      pcl->m_pclObjet->vDetache();
      pcl->m_pclObjet->vRelease();
      pcl->m_pclObjet = nullptr;
    }
    pcl->vReleaseType();
    pcl = nullptr;
  }
}

}  // namespace vj
