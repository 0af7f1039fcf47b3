/*
 * Keeps the tie between an execution type and its reflection object, and relates two types by the
 * names of their direct elements. The reflection object sits behind one atomic pointer, filled on
 * demand by pclAlloueDefinitionType and emptied by vTermine or the destructor, whichever comes
 * first. pclConstruitMapping reads the element tables of both types, so their elements must be
 * built before it runs: until then the counts are 0 and the relation comes out empty.
 */
#include "vm/types/CEnumerationCombinaisonExec.h"

#include "vm/classes/CManagerTypeExterne.h"
#include "vm/objects/CObjetDefinitionType.h"

namespace vj {

CEnumerationCombinaisonExec::~CEnumerationCombinaisonExec() {
  __DetacheDefinition();
  // The cached relations that name this type go with it.
  CManagerTypeExterne::s_OublieRelations(this);
}

void CEnumerationCombinaisonExec::__DetacheDefinition() noexcept {
  // The exchange gives the pointer to one caller only, so the destructor running after vTermine
  // finds null and the reference is released once. Callers of pclAlloueDefinitionType may still
  // hold the object, hence the detach before the release.
  CObjetDefinitionType* pcl = m_pclDefinition.exchange(nullptr, std::memory_order_acq_rel);
  if (pcl != nullptr) {
    pcl->vDetache();
    pcl->vRelease();
  }
}

void CEnumerationCombinaisonExec::vTermine() { __DetacheDefinition(); }

IObjetBase* CEnumerationCombinaisonExec::vpiGetObjetDefinition() {
  CObjetDefinitionType* pcl = m_pclDefinition.load(std::memory_order_acquire);
  return pcl != nullptr ? pcl->vpiGetObjetBase() : nullptr;
}

IObjetComposante* CEnumerationCombinaisonExec::pclAlloueDefinitionType() {
  CObjetDefinitionType* pcl = CObjetDefinitionType::s_pclGetOuCree(m_pclDefinition, this);
  if (pcl == nullptr) return nullptr;
  pcl->vAddRef();
  return pcl->vpiGetObjetComposante();
}

CMappingEnumerationCombinaison* CEnumerationCombinaisonExec::pclConstruitMapping(CEnumerationCombinaisonExec& clCible) {
  auto* pst = new CMappingEnumerationCombinaison();
  pst->pclSource = this;
  pst->pclCible = &clCible;
  const int nSource = nGetNbElementDirect();
  const int nCible = clCible.nGetNbElementDirect();
  pst->tabSourceVersCible.assign(static_cast<std::size_t>(nSource), nullptr);
  pst->tabCibleVersSource.assign(static_cast<std::size_t>(nCible), nullptr);
  // Records the pair (element of a, element of b) in the tables of a's side
  // and b's side; an entry already set to another element is a conflict.
  const auto Relie = [&](CElementEnumerationCombinaison* pclA, std::vector<CElementEnumerationCombinaison*>& tabA,
                         int nA, CElementEnumerationCombinaison* pclB,
                         std::vector<CElementEnumerationCombinaison*>& tabB, int nB) {
    const int iA = pclA->nGetIndice();
    const int iB = pclB->nGetIndice();
    // Only direct elements take part: an element outside the direct ones
    // (a composite option) has no entry.
    if (iA < 0 || iA >= nA || iB < 0 || iB >= nB) return;
    if (tabA[static_cast<std::size_t>(iA)] == nullptr) {
      tabA[static_cast<std::size_t>(iA)] = pclB;
    } else if (tabA[static_cast<std::size_t>(iA)] != pclB) {
      pst->bConflit = true;
    }
    // With A and B in the source and A with an alias B in the target, both source elements find
    // the target's A: the second finds this entry taken and sets the conflict flag.
    if (tabB[static_cast<std::size_t>(iB)] == nullptr) {
      tabB[static_cast<std::size_t>(iB)] = pclA;
    } else if (tabB[static_cast<std::size_t>(iB)] != pclA) {
      pst->bConflit = true;
    }
  };
  for (int i = 0; i < nSource; ++i) {
    CElementEnumerationCombinaison* pclA = vpclGetElement(i);
    CElementEnumerationCombinaison* pclB = pclA != nullptr ? clCible.vpclGetElement(pclA) : nullptr;
    if (pclB != nullptr) Relie(pclA, pst->tabSourceVersCible, nSource, pclB, pst->tabCibleVersSource, nCible);
  }
  // The second pass finds pairs the first cannot: if the source has A with an alias X and the
  // target only X, looking up A in the target fails, while looking up X in the source gives A.
  for (int i = 0; i < nCible; ++i) {
    CElementEnumerationCombinaison* pclB = clCible.vpclGetElement(i);
    CElementEnumerationCombinaison* pclA = pclB != nullptr ? vpclGetElement(pclB) : nullptr;
    if (pclA != nullptr) Relie(pclB, pst->tabCibleVersSource, nCible, pclA, pst->tabSourceVersCible, nSource);
  }
  return pst;
}

}  // namespace vj
