/*
 * Keeps the arguments of a function node by rank, with one counted reference per filled slot.
 * AddParameter takes the references, DeleteParameter and the destructor give them back. Both kinds
 * of copy go through AddParameter in source order and keep empty slots, so an argument has the
 * same rank in the copy.
 */
#include "sql/functions/CParameterList.h"

#include <memory>
#include <new>

#include "sql/expressions/COpExpression.h"

namespace vj {

CParameterList::~CParameterList() {
  for (COpExpression* pcl : m_tabParametres) {
    if (pcl != nullptr) pcl->dwRelease();
  }
}

void CParameterList::AddParameter(COpExpression* pcl) {
  m_tabParametres.push_back(pcl);
  if (pcl != nullptr) pcl->dwAddRef();
}

void CParameterList::DeleteParameter(int nRang) {
  COpExpression** ppcl = ppclGetSlot(nRang);
  if (ppcl == nullptr || *ppcl == nullptr) return;
  // The slot is emptied before the release, so the list never points to a freed node. The entry
  // itself stays: emptying rank 1 of three leaves three, and rank 2 does not move.
  COpExpression* pcl = *ppcl;
  *ppcl = nullptr;
  pcl->dwRelease();
}

CParameterList* CParameterList::Duplique(signed char b1, signed char b2) const {
  auto pclListe = std::make_unique<CParameterList>();
  // With the room reserved, AddParameter cannot fail between making a duplicate and taking its
  // reference.
  pclListe->m_tabParametres.reserve(m_tabParametres.size());
  for (const COpExpression* pcl : m_tabParametres) {
    COpExpression* pclCopie = pcl != nullptr ? pcl->Duplique(b1, b2) : nullptr;
    // A null here would pass for a slot that was empty in the source.
    if (pcl != nullptr && pclCopie == nullptr) throw std::bad_alloc();
    pclListe->AddParameter(pclCopie);
  }
  return pclListe.release();
}

void CParameterList::vxCopyContext(CContext* pclContexte, CParameterList* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  m_tabParametres.reserve(pclSource->m_tabParametres.size());
  for (COpExpression* pcl : pclSource->m_tabParametres) {
    if (pcl == nullptr) {
      AddParameter(nullptr);
      continue;
    }
    COpExpression* pclCopie = COpExpression::s_pclCopie(pcl, pclContexte, pclCopies, piInfo, nFlags);
    if (pclCopie == nullptr) throw std::bad_alloc();
    AddParameter(pclCopie);
  }
}

CParameterList* CParameterList::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  auto pclListe = std::make_unique<CParameterList>();
  try {
    pclListe->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    // The copies made for this list alone die with it: the map forgets them.
    for (size_t i = 0; i < pclListe->m_tabParametres.size(); ++i) {
      COpExpression* pclCopie = pclListe->m_tabParametres[i];
      // A count above 1 means that something else holds the copy too, so the map must keep it.
      if (pclCopie != nullptr && pclCopie->dwGetRefCount() == 1)
        COpExpression::s_OublieCopie(m_tabParametres[i], pclCopie, pclCopies);
    }
    return nullptr;
  }
  return pclListe.release();
}

}  // namespace vj
