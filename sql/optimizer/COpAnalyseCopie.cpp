// Copies of the analysis tree for another engine context: each node is
// registered in the map of copies, its operands are copied with it, and
// its conditions and data accesses are taken from the map when already
// copied, so that what the source shares the copy shares.
#include <memory>
#include <new>

#include "include/IDataAccess.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/optimizer/COpAnalyse.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// An absent operand stays absent in the copy, so the positions of the others do not move.
COpAnalyse* pclCPY_Operande(COpAnalyse* pclSource, CContext* pclContexte, CHashTableBounce* pclCopies,
                            ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclSource != nullptr ? pclSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags) : nullptr;
}

// The copy of a condition, one reference taken.
CCondition* pclCPY_Condition(CCondition* pcl, CContext* pclContexte, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags) {
  if (pcl == nullptr) return nullptr;
  void* pv = nullptr;
  CConditionSimple* pclCopie = nullptr;
  // The map is asked first, so a condition used by several nodes or tables is copied once and
  // shared again. The stored pointer is read back as a CConditionSimple.
  if (pclCopies != nullptr && pclCopies->bGetElement(pcl, &pv, nullptr))
    pclCopie = static_cast<CConditionSimple*>(pv);
  else
    pclCopie = pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
  if (pclCopie == nullptr) throw std::bad_alloc();
  // The reference is taken for a fresh copy and for one found in the map alike, so each holder can
  // release its own.
  pclCopie->dwAddRef();
  return static_cast<CCondition*>(pclCopie);
}

CTTableau<CConditionSimple*>* ptabCPY_Table(CTTableau<CConditionSimple*>* ptabSource, CContext* pclContexte,
                                             CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  // A missing table stays null rather than becoming an empty one, because CSelection tells the two
  // apart.
  if (ptabSource == nullptr) return nullptr;
  // The table is held by a unique_ptr until it is filled, so it is freed if copying one of its
  // conditions throws.
  auto ptab = std::make_unique<CTTableau<CConditionSimple*>>(4, 0);
  CConditionSimple::xCopyArrayCConditionSimple(ptab.get(), ptabSource, pclContexte, pclCopies, piInfo, nFlags, true);
  return ptab.release();
}

}  // namespace

void COpAnalyse::vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  // The node registers itself before anything below it is copied, so lookups made during the rest
  // of the copy already find it. An existing entry is left alone.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  CNoeud::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_clProjection = pclSource->m_clProjection;
}

// Takes a copy out of the map so that later lookups no longer reach it. The entry goes only if it
// points to this very copy; another copy registered for the same source stays.
void COpAnalyse::s_OublieCopie(COpAnalyse* pclSource, COpAnalyse* pclCopie, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclCopie)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

void COpBinaire::vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base comes first, so this node is in the map before its operands are copied.
  COpAnalyse::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  for (int i = 0; i < 2; ++i)
    m_tabOperandes[i] = pclCPY_Operande(pclSource->GetOperande(i), pclContexte, pclCopies, piInfo, nFlags);
}

void COpNaire::vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags) {
  COpAnalyse::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // Operands already held are destroyed before the list is replaced.
  for (COpAnalyse* pcl : m_tabOperandes) delete pcl;
  // All slots are made null before the first copy. If one of the copies throws, the list holds
  // only finished copies and nulls, and an empty slot of the source stays empty at the same index.
  m_tabOperandes.assign(static_cast<std::size_t>(pclSource->nGetNbOperande()), nullptr);
  for (int i = 0; i < pclSource->nGetNbOperande(); ++i)
    m_tabOperandes[static_cast<std::size_t>(i)] =
        pclCPY_Operande(pclSource->GetOperande(i), pclContexte, pclCopies, piInfo, nFlags);
}

// ---- CSelection.

COpAnalyse* CSelection::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         unsigned nFlags) {
  // The source is passed as a COpAnalyse*, the type under which vxCopyContext registers nodes. The
  // map works on untyped addresses, so registration and lookup must use the same pointer type.
  return pclCopieContexteOuLance(static_cast<COpAnalyse*>(this), std::make_unique<CSelection>(m_piCommande, -1),
                                 pclContexte, pclCopies, piInfo, nFlags);
}

void CSelection::vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  COpUnaire::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pcl = static_cast<CSelection*>(pclSource);
  // Goes through SetDataAccess so that the copy holds a reference of its own on the access.
  SetDataAccess(piCopieAccesContexte(pcl->m_piAcces, pclCopies, piInfo, nFlags));
  // The estimate is taken over as it is, not calculated again in the new context.
  m_llEstimation = pcl->m_llEstimation;
  // The three tables are copied before the own condition. A condition in both the join and the
  // main table of the source is again one object in the copy, found through the map.
  m_ptabJointure = ptabCPY_Table(pcl->m_ptabJointure, pclContexte, pclCopies, piInfo, nFlags);
  m_ptabPrincipal = ptabCPY_Table(pcl->m_ptabPrincipal, pclContexte, pclCopies, piInfo, nFlags);
  m_ptabGauche = ptabCPY_Table(pcl->m_ptabGauche, pclContexte, pclCopies, piInfo, nFlags);
  // The own condition's reference belongs to the main table once put
  // there (copied just above): the copy's does likewise.
  m_pclCondition = pclCPY_Condition(pcl->m_pclCondition, pclContexte, pclCopies, piInfo, nFlags);
  if (m_pclCondition != nullptr && pcl->m_bConditionDansTableau) {
    // pclCPY_Condition has just taken a reference, but the main table's entry already stands for
    // the node's own. Keeping both would leave one that nobody gives back; the condition lives on
    // through the table.
    m_pclCondition->dwRelease();
    m_bConditionDansTableau = true;
  }
}

// ---- CNCartesien.

COpAnalyse* CNCartesien::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                          unsigned nFlags) {
  return pclCopieContexteOuLance(static_cast<COpAnalyse*>(this), std::make_unique<CNCartesien>(m_piCommande),
                                 pclContexte, pclCopies, piInfo, nFlags);
}

void CNCartesien::vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  COpNaire::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // Each join expression is copied after the operands and held with one reference per entry, in
  // the order of the source.
  for (COpExpression* pcl : static_cast<CNCartesien*>(pclSource)->m_tabJointures) {
    COpExpression* pclCopie = COpExpression::s_pclCopie(pcl, pclContexte, pclCopies, piInfo, nFlags);
    if (pclCopie == nullptr) throw std::bad_alloc();
    pclCopie->dwAddRef();
    m_tabJointures.push_back(pclCopie);
  }
}

// ---- CCartesien and CJointure.

COpAnalyse* CCartesien::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         unsigned nFlags) {
  // The node is created as a plain product; vxCopyContext then sets the real kind from the source.
  return pclCopieContexteOuLance(static_cast<COpAnalyse*>(this),
                                 std::unique_ptr<CCartesien>(new CCartesien(m_piCommande, false)), pclContexte,
                                 pclCopies, piInfo, nFlags);
}

void CCartesien::vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  COpBinaire::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pcl = static_cast<CCartesien*>(pclSource);
  // Decides which of the two engine nodes _xpiCreeDataAccess creates, so it has to be taken from
  // the source.
  m_bJointure = pcl->m_bJointure;
  m_piAcces = piCopieAccesContexte(pcl->m_piAcces, pclCopies, piInfo, nFlags);
}

COpAnalyse* CJointure::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                        unsigned nFlags) {
  return pclCopieContexteOuLance(static_cast<COpAnalyse*>(this), std::make_unique<CJointure>(m_piCommande),
                                 pclContexte, pclCopies, piInfo, nFlags);
}

void CJointure::vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, unsigned nFlags) {
  // This must come first: it copies the operands and so puts the join selection's copy into the
  // map, where it is looked up below.
  CCartesien::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pcl = static_cast<CJointure*>(pclSource);
  // A condition this node already holds is given back before the pointer is overwritten.
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  m_pclCondition = pclCPY_Condition(pcl->m_pclCondition, pclContexte, pclCopies, piInfo, nFlags);
  m_nIndice = pcl->m_nIndice;
  // The join selection lies under the operands, copied above.
  m_pclSelectionJointure = nullptr;
  void* pv = nullptr;
  // The selection is only looked up, never copied here: a second copy would lie outside the tree.
  // Without a map or an entry the pointer stays null. The cast to COpAnalyse* gives the address
  // under which the node was registered, and the way back goes through the same type.
  if (pcl->m_pclSelectionJointure != nullptr && pclCopies != nullptr &&
      pclCopies->bGetElement(static_cast<COpAnalyse*>(pcl->m_pclSelectionJointure), &pv, nullptr))
    m_pclSelectionJointure = static_cast<CSelection*>(static_cast<COpAnalyse*>(pv));
  // The setter takes the join's own reference on the outer access, the one the destructor
  // releases.
  SetDataAccessExterne(piCopieAccesContexte(pcl->m_piAccesExterne, pclCopies, piInfo, nFlags));
}

// ---- CNUnion.

COpAnalyse* CNUnion::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      unsigned nFlags) {
  // As with the other nodes, the new union is built on the same m_piCommande as its source.
  return pclCopieContexteOuLance(static_cast<COpAnalyse*>(this), std::make_unique<CNUnion>(m_piCommande), pclContexte,
                                 pclCopies, piInfo, nFlags);
}

}  // namespace vj
