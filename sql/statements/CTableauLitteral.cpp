/*
 * Keeps literals and parameters as separately allocated entries in one ordered vector. Both append
 * methods make room themselves, and the destructor gives back the parameter references they took.
 * A context copy goes through the same two methods, so it owns its values and counts its own
 * references.
 */
#include "sql/statements/CTableauLitteral.h"

#include <new>

#include "sql/expressions/COpParametre.h"
#include "sql/expressions/CopieContexte.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {
// Room for the short lists IN usually holds; it grows by 30 after.
constexpr std::size_t kPLACE_INITIALE = 10;
constexpr std::size_t kCROISSANCE = 30;
}  // namespace

CTableauLitteral::CTableauLitteral() { m_tab.reserve(kPLACE_INITIALE); }

CTableauLitteral::~CTableauLitteral() {
  for (auto& pst : m_tab) {
    if (pst->pclParametre != nullptr) pst->pclParametre->dwRelease();
  }
}

void CTableauLitteral::AjouteLitteral(const CAny& clValeur, const CInfoToken* pclToken) {
  auto pst = std::make_unique<stVALEUR>();
  pst->pclValeur = std::make_unique<CAny>(clValeur);
  pst->clToken.CopieSimple(pclToken);
  // Growth goes by a fixed step: the eleventh entry finds 10 of 10 places used and reserves 40.
  if (m_tab.size() == m_tab.capacity()) m_tab.reserve(m_tab.size() + kCROISSANCE);
  m_tab.push_back(std::move(pst));
}

void CTableauLitteral::AjouteParametre(COpParametre* pcl) {
  auto pst = std::make_unique<stVALEUR>();
  // Room is made before the reference is taken, so a failed growth throws with the parameter's
  // count unchanged.
  if (m_tab.size() == m_tab.capacity()) m_tab.reserve(m_tab.size() + kCROISSANCE);
  pst->pclParametre = pcl;
  if (pcl != nullptr) pcl->dwAddRef();
  m_tab.push_back(std::move(pst));
}

void CTableauLitteral::vxCopyContext(CContext*, CTableauLitteral* pclSource, CHashTableBounce* pclCopies,
                                     ICopyContextInfo*, unsigned) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(pclSource, this))
    throw std::bad_alloc();
  for (const auto& pst : pclSource->m_tab) {
    if (pst->pclValeur != nullptr) {
      AjouteLitteral(*pst->pclValeur, &pst->clToken);
    } else {
      // An entry without a value lands here even if its parameter is null, which is stored
      // uncounted.
      AjouteParametre(pst->pclParametre);
    }
  }
}

CTableauLitteral* CTableauLitteral::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                     ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CTableauLitteral(), pclContexte, pclCopies, piInfo, nFlags);
}

void CTableauLitteral::s_OublieCopie(CTableauLitteral* pclSource, CTableauLitteral* pclCopie,
                                     CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  // The source may be mapped to an earlier copy, which vxCopyContext leaves in place; comparing
  // the pointers keeps that entry.
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclCopie)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

}  // namespace vj
