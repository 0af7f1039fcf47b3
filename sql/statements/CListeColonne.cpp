/*
 * Holds the columns gathered by clauses, under a different lifetime rule for each container:
 * counted references on operands, plain ownership of columns, and bare values for numbers. The
 * destructors undo just what AjouteColonne took. Operand lists can also be copied, alone through
 * Duplique or through a map of copies that keeps shared operands shared.
 */
#include "sql/statements/CListeColonne.h"

#include <algorithm>
#include <memory>
#include <new>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/CopieContexte.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// Room for one more: a full list grows to the new count plus half of it.
template <typename T>
void Place(std::vector<T>& tab) {
  if (tab.size() < tab.capacity()) return;
  // A full list of 4 gives n = 5 and reserves 7; an empty one reserves 1.
  const std::size_t n = tab.size() + 1;
  tab.reserve(n + n / 2);
}

}  // namespace

CListeOpColonne::~CListeOpColonne() {
  for (COpColonne* pcl : m_tab) {
    if (pcl != nullptr) pcl->dwRelease();
  }
}

void CListeOpColonne::AjouteColonne(COpColonne* pcl) {
  Place(m_tab);
  if (pcl != nullptr) pcl->dwAddRef();
  m_tab.push_back(pcl);
}

CListeOpColonne* CListeOpColonne::Duplique() const {
  auto pclCopie = std::make_unique<CListeOpColonne>();
  for (const COpColonne* pcl : m_tab) {
    // An operand without a column becomes a null entry, so positions and count still match the
    // source.
    if (pcl == nullptr || pcl->pclGetColonne() == nullptr) {
      pclCopie->AjouteColonne(nullptr);
      continue;
    }
    pclCopie->AjouteColonne(new COpColonne(*pcl->pclGetColonne(), nullptr));
  }
  return pclCopie.release();
}

void CListeOpColonne::vxCopyContext(CContext* pclContexte, CListeOpColonne* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  // The list enters the map before its operands are copied, so a lookup of the source made during
  // their copy already finds it. An entry that exists is left as it is.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(pclSource, this))
    throw std::bad_alloc();
  for (COpColonne* pcl : pclSource->m_tab) {
    COpColonne* pclCopie = nullptr;
    void* pv = nullptr;
    if (pcl == nullptr) {
    } else if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<COpExpression*>(pcl), &pv, nullptr)) {
      // The map is keyed and read by the address of the COpExpression part, so the way back to
      // COpColonne must pass through that same type.
      pclCopie = static_cast<COpColonne*>(static_cast<COpExpression*>(pv));
    } else {
      pclCopie = static_cast<COpColonne*>(pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags));
      if (pclCopie == nullptr) throw std::bad_alloc();
    }
    AjouteColonne(pclCopie);
  }
}

CListeOpColonne* CListeOpColonne::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CListeOpColonne(), pclContexte, pclCopies, piInfo, nFlags);
}

void CListeOpColonne::s_OublieCopie(CListeOpColonne* pclSource, CListeOpColonne* pclCopie,
                                    CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  // The entry goes only if it still leads to this copy; another copy noted for the same source
  // stays.
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclCopie)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

CListeColonne::~CListeColonne() {
  for (CColonne* pcl : m_tab) delete pcl;
}

void CListeColonne::AjouteColonne(CColonne* pcl) {
  Place(m_tab);
  m_tab.push_back(pcl);
}

void CTableauColonne::AjouteColonne(std::uint16_t n) {
  if (!bChercheColonne(n)) m_tab.push_back(n);
}

void CTableauColonne::AjouteColonne(const CTableauColonne& cl) {
  // Adding a set to itself is harmless: each number is found, so nothing is appended while the
  // loop runs.
  for (std::uint16_t n : cl.m_tab) AjouteColonne(n);
}

bool CTableauColonne::bChercheColonne(std::uint16_t n) const {
  return std::find(m_tab.begin(), m_tab.end(), n) != m_tab.end();
}

}  // namespace vj
