/*
 * Keeps table descriptions under their original names, holding on each description as many
 * references as its entry has users. Lookups by name go through __pstCherche, which first follows
 * aliases when a table manager is set. Entries leave in a fixed order: __Retire takes them out of
 * the table and its counters, __Libere frees their memory, and the references are given back last,
 * through a pointer saved beforehand. Analysis and external entries share the table but follow
 * different release rules.
 */
#include "db/tablemanager/CHashTableDesc.h"

#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"

namespace vj {

wchar_t* CHashTableDesc::s_xpszCopieNom(const wchar_t* psz) {
  const std::size_t n = psz != nullptr ? std::wcslen(psz) : 0;
  // One extra element holds the terminator: a name of 3 characters allocates 4, and a null name
  // allocates 1 and yields an empty text.
  auto* p = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
  if (p == nullptr) throw std::bad_alloc();
  if (n != 0) std::wmemcpy(p, psz, n);
  p[n] = L'\0';
  return p;
}

CHashTableDesc::CHashTableDesc() : CHashTableBounce(7) {
  // Hash and comparison are set as a pair: names the comparison holds equal must also hash alike,
  // or a search would miss them.
  SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
  SetCmp(&CHashTableBounce::nStringLogiqueCompare);
}

CHashTableDesc::~CHashTableDesc() { FreeTableDesc(); }

// Resolves the name exactly as __pstCherche does, so that an entry stored under this key is found
// again from the alias or the original name.
wchar_t* CHashTableDesc::__xpszCle(const wchar_t* pszNom, bool bNomOriginal) const {
  const wchar_t* psz = pszNom;
  if (!bNomOriginal && m_pclTableManager != nullptr) psz = m_pclTableManager->pszGetOriginalName(pszNom);
  return s_xpszCopieNom(psz);
}

CHashTableDesc::_stTABLEDESC* CHashTableDesc::__pstCherche(const wchar_t* pszNom, bool bNomOriginal) const {
  if (pszNom == nullptr) return nullptr;
  const wchar_t* psz = pszNom;
  if (!bNomOriginal && m_pclTableManager != nullptr) psz = m_pclTableManager->pszGetOriginalName(pszNom);
  void* pValeur = nullptr;
  return CHashTableBounce::bGetElement(psz, &pValeur, nullptr) ? static_cast<_stTABLEDESC*>(pValeur) : nullptr;
}

// Must run before __Libere, since it reads both the key and the origin from the entry.
void CHashTableDesc::__Retire(_stTABLEDESC* pst) {
  bDeleteElement(pst->pszOriginal, nullptr, nullptr);
  if (pst->eOrigine == eORIGINE_EXTERNE)
    --m_nNbExterne;
  else
    --m_nNbAnalyse;
}

void CHashTableDesc::__Libere(_stTABLEDESC* pst) {
  std::free(pst->pszNom);
  std::free(pst->pszOriginal);
  delete pst;
}

void CHashTableDesc::xKeepDescription(CTableDesc* pclDesc, const wchar_t* pszNom, eTABLEDESCORIGINE eOrigine) {
  if (_stTABLEDESC* pst = __pstCherche(pszNom, false)) {
    // The entry keeps the description it already has: pclDesc and eOrigine are ignored here, and
    // the new reference goes to the entry's own description.
    ++pst->nUtilisateurs;
    pst->pclDesc->AddRef();
    return;
  }
  auto* pst = new _stTABLEDESC{eOrigine == eORIGINE_ANALYSE_BIS ? eORIGINE_ANALYSE : eOrigine, 1, nullptr, nullptr,
                               pclDesc};
  try {
    pst->pszNom = s_xpszCopieNom(pszNom);
    pst->pszOriginal = __xpszCle(pszNom, false);
    xAddElement(pst->pszOriginal, pst);
  } catch (...) {
    __Libere(pst);
    throw;
  }
  // Counters and reference change only once the entry is in the table, so the failure path above
  // has just the entry to free.
  if (pst->eOrigine == eORIGINE_EXTERNE)
    ++m_nNbExterne;
  else
    ++m_nNbAnalyse;
  pclDesc->AddRef();
}

bool CHashTableDesc::bGetElement(const wchar_t* pszNom, eTABLEDESCORIGINE eOrigine, _stTABLEDESC** ppst,
                                 const wchar_t** ppszCle) const {
  _stTABLEDESC* pst = __pstCherche(pszNom, false);
  // Origin 2 is stored as 1, so a search for 2 must be folded the same way to match anything.
  const eTABLEDESCORIGINE eCherche = eOrigine == eORIGINE_ANALYSE_BIS ? eORIGINE_ANALYSE : eOrigine;
  if (pst != nullptr && eCherche != eORIGINE_TOUTE && pst->eOrigine != eCherche) pst = nullptr;
  if (ppst != nullptr) *ppst = pst;
  if (ppszCle != nullptr) *ppszCle = pst != nullptr ? pst->pszOriginal : nullptr;
  return pst != nullptr;
}

CTableDesc* CHashTableDesc::pclGetTableDesc(const wchar_t* pszNom, eTABLEDESCORIGINE* peOrigine) const {
  _stTABLEDESC* pst = __pstCherche(pszNom, false);
  if (peOrigine != nullptr) *peOrigine = pst != nullptr ? pst->eOrigine : eORIGINE_TOUTE;
  return pst != nullptr ? pst->pclDesc : nullptr;
}

bool CHashTableDesc::bReleaseTableDesc(CTableDesc* pclDesc, const wchar_t* pszNom, signed char bGardeDernier) {
  _stTABLEDESC* pst = __pstCherche(pszNom, false);
  if (pst == nullptr) return false;
  // For an analysis entry neither pclDesc nor bGardeDernier is consulted, and the result is false
  // even though a user was given back.
  if (pst->eOrigine != eORIGINE_EXTERNE) {
    CTableDesc* pcl = pst->pclDesc;
    if (--pst->nUtilisateurs <= 0) {
      __Retire(pst);
      __Libere(pst);
    }
    pcl->dwRelease();
    return false;
  }
  // A table opened on a description the program gave is built on the one
  // its data file stores: its user was counted on the program's
  // description all the same, and is given back to it.
  CTableDesc* pclEntree = pst->pclDesc;
  if (pclEntree != pclDesc && (pclEntree == nullptr || !pclEntree->m_bDecritParProgramme)) return false;
  if (pst->nUtilisateurs <= 1) {
    // Keeping the last user changes nothing: entry, count and reference all stay as they were.
    if (bGardeDernier) return true;
    __Retire(pst);
    __Libere(pst);
    pclEntree->dwRelease();
    return true;
  }
  --pst->nUtilisateurs;
  pclEntree->dwRelease();
  return true;
}

bool CHashTableDesc::bCancelDescription(const wchar_t* pszNom, signed char bNomOriginal) {
  _stTABLEDESC* pst = __pstCherche(pszNom, bNomOriginal != 0);
  if (pst == nullptr || pst->eOrigine != eORIGINE_EXTERNE || pst->nUtilisateurs > 1) return false;
  CTableDesc* pcl = pst->pclDesc;
  // The count is read before __Libere deletes the entry, because the loop below needs it to give
  // back one reference per user.
  const int nUtilisateurs = pst->nUtilisateurs;
  __Retire(pst);
  __Libere(pst);
  for (int i = 0; i < nUtilisateurs; ++i) pcl->dwRelease();
  return true;
}

void CHashTableDesc::xCancelDescription(const wchar_t* pszNom) {
  _stTABLEDESC* pst = __pstCherche(pszNom, false);
  if (pst == nullptr || pst->eOrigine != eORIGINE_EXTERNE) return;
  // Only a shared external description throws; an unknown name or an analysis entry has already
  // returned silently.
  if (pst->nUtilisateurs > 1) {
    _CXErrorModule7 cl(kERREUR_DESCRIPTION_UTILISEE, pszNom);
    QBAddReferenceIE(&cl, 73, 1);
    throw cl;
  }
  bCancelDescription(pszNom, false);
}

bool CHashTableDesc::bRenewDescription(const wchar_t* pszNom, CTableDesc* pclDesc) {
  _stTABLEDESC* pst = __pstCherche(pszNom, false);
  if (pst == nullptr || pst->eOrigine != eORIGINE_EXTERNE || pclDesc == nullptr) return false;
  CTableDesc* pclAncienne = pst->pclDesc;
  const int nUtilisateurs = pst->nUtilisateurs;
  // The new reference is taken before the old ones are released, which matters when pclDesc is the
  // description already held: with 3 users its references go from 3 to 4, then down to 1, never
  // reaching zero.
  pclDesc->AddRef();
  pst->pclDesc = pclDesc;
  pst->nUtilisateurs = 1;
  for (int i = 0; i < nUtilisateurs; ++i) pclAncienne->dwRelease();
  return true;
}

void CHashTableDesc::__Vide(bool bExternesSeulement) {
  // The entries are gathered first and removed in a second pass, so the walk over the slots never
  // runs while the table is changing.
  std::vector<_stTABLEDESC*> tab;
  const _stELEMENT* pElements = pGetElements();
  for (unsigned int i = 0; i < nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent == kLibre) continue;
    auto* pst = static_cast<_stTABLEDESC*>(pElements[i].pValue);
    if (!bExternesSeulement || pst->eOrigine == eORIGINE_EXTERNE) tab.push_back(pst);
  }
  for (_stTABLEDESC* pst : tab) {
    CTableDesc* pcl = pst->pclDesc;
    const int nUtilisateurs = pst->nUtilisateurs;
    __Retire(pst);
    __Libere(pst);
    for (int i = 0; i < nUtilisateurs; ++i) pcl->dwRelease();
  }
}

void CHashTableDesc::FreeTableDesc() { __Vide(false); }

void CHashTableDesc::FreeAllExternalTableDesc() { __Vide(true); }

}  // namespace vj
