// The copy of a query node for another thread: what the node adds to the
// data access's copy.
#include "db/items/CRecordQB.h"
#include "db/query/CQuery.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// Entries compared by their address while a copy fills its name list.
int nCopieMemeEntree(void const* pCherche, void const* pStocke) { return pCherche == pStocke ? 0 : 1; }

}  // namespace

void CQuery::s_OublieCopies(const CQuery* pclModele, CHashTableBounce* pclCopies) {
  while (pclCopies->bGetElement(pclModele, nullptr, nullptr)) pclCopies->bDeleteElement(pclModele, nullptr, nullptr);
}

void CQuery::vxCopyContext(CContext* pclContexte, const CQuery* pclModele, CHashTableBounce* pclCopies,
                           ICopyContextInfo* piInfo, u32 nFlags) {
  const auto CopieFaite = [pclCopies](const void* pSource) -> void* {
    void* p = nullptr;
    return pclCopies->bGetElement(pSource, &p, nullptr) ? p : nullptr;
  };
  if (CopieFaite(pclModele) == nullptr) pclCopies->xAddElement(const_cast<CQuery*>(pclModele), this);
  CDataAccess::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  m_nTailleValuee = pclModele->m_nTailleValuee;
  m_nTailleColonnes = pclModele->m_nTailleColonnes;
  m_nTailleTransfert = pclModele->m_nTailleTransfert;
  m_tabIndices = pclModele->m_tabIndices;
  m_tabOffsets = pclModele->m_tabOffsets;

  // The name list: the entries' copies, each once, by their addresses.
  {
    CHashItemDataQuery& clListe = __xclListe();
    struct STComparaison {
      CHashItemDataQuery* pcl;
      ~STComparaison() { pcl->SetCmp(&CHashItemDataQuery::nCompare); }
    } stRetour{&clListe};
    clListe.SetCmp(&nCopieMemeEntree);
    for (CItemDataQuery* pclEntree : pclModele->m_tabListeQuery) {
      auto* pclCopie = static_cast<CItemDataQuery*>(CopieFaite(pclEntree));
      if (pclCopie != nullptr && clListe.bGetElement(pclCopie, nullptr, nullptr)) continue;
      if (pclCopie != nullptr)
        pclCopie->dwAddRef();
      else
        pclCopie = pclEntree->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      try {
        m_tabListeQuery.reserve(m_tabListeQuery.size() + 1);
        clListe.xAddElement(pclCopie, pclCopie);
      } catch (...) {
        pclCopie->dwRelease();
        throw;
      }
      m_tabListeQuery.push_back(pclCopie);
    }
  }

  // The valued record, once for every node that shares it.
  if (CRecord* pclValeurs = pclModele->m_pclValuedRecord) {
    auto* pclCopie = static_cast<CRecord*>(CopieFaite(pclValeurs));
    if (pclCopie == nullptr) {
      // The node makes its valued record generic.
      const auto* pclGenerique = dynamic_cast<const CRecordQB*>(pclValeurs);
      if (pclGenerique == nullptr) return;
      pclCopie = pclGenerique->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    pclCopie->dwAddRef();
    if (m_pclValuedRecord != nullptr) m_pclValuedRecord->dwRelease();
    m_pclValuedRecord = pclCopie;
  }
}

}  // namespace vj
