/*
 * Keeps the elements of a set findable by logical name and by physical name, and remembers the
 * order in which they were added. Two maps hold a list per key, where the latest element added
 * hides the earlier ones, and m_tabOrdre holds the order. An element has one reference for the
 * logical map and the order together, and a second one while it is in the physical map. Keys
 * derive from the element's names, so an element must leave a map before its name changes. The
 * mutex is recursive because locked methods call one another.
 */
#include "vm/project/CHashTableElementEnsemble.h"

#include <algorithm>
#include <cwctype>

#include "util/files/CDiskFile.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "vm/project/CInfoElementEnsemble.h"

namespace vj {

namespace {

using Verrou = std::lock_guard<std::recursive_mutex>;

// Gives the form used as key of the logical map. The buffer leaves room for a mapping that
// lengthens the text; the result is then cut at its terminator, since leftover zeros would make
// the key unequal. If the mapping fails, the name is used unchanged.
std::wstring sStandard(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == 0) return {};
  const long n = static_cast<long>(std::wcslen(psz));
  std::wstring w(static_cast<std::size_t>(n) * 2 + 8, L'\0');
  if (STR_nMapStringEx(STRMAP_STANDARD, w.data(), static_cast<unsigned long>(w.size()), psz, n) <= 0) return psz;
  w.resize(std::wcslen(w.data()));
  return w;
}

// Removes one occurrence, the latest, and drops a key whose list becomes empty. Lookups rely on
// this: they call back() on any list found without testing it.
void Retire(std::unordered_map<std::wstring, std::vector<CInfoElementEnsemble*>>& map, const std::wstring& sCle,
            CInfoElementEnsemble* pcl) {
  auto it = map.find(sCle);
  if (it == map.end()) return;
  auto& v = it->second;
  auto pos = std::find(v.rbegin(), v.rend(), pcl);
  // base() of a reverse iterator points one element further on, so the iterator is advanced first
  // to erase the element actually found.
  if (pos != v.rend()) v.erase(std::next(pos).base());
  if (v.empty()) map.erase(it);
}

}  // namespace

std::wstring CHashTableElementEnsemble::__sClePhysique(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

// Bit 2 admits elements marked m_bHorsEnsemble, while bits 4 and 32 exclude others. With flags 0
// such an element is refused; with 6 it passes if m_bPublic is not zero.
bool CHashTableElementEnsemble::s_bFiltreNom(const CInfoElementEnsemble* pcl, int nFlags) {
  if (pcl->m_bHorsEnsemble && (nFlags & 2) == 0) return false;
  if ((nFlags & 4) != 0 && pcl->m_bPublic == 0) return false;
  if ((nFlags & 32) != 0 && pcl->m_nType == 5) return false;
  return true;
}

void CHashTableElementEnsemble::Ajoute(CInfoElementEnsemble* pcl) {
  if (pcl == nullptr) return;
  Verrou v(m_mutex);
  pcl->dwAddRef();
  m_mapLogique[pcl->pszGetNomStandard()].push_back(pcl);
  m_tabOrdre.push_back(pcl);
  if (!pcl->m_sNomPhysique.bEstVide()) {
    pcl->dwAddRef();
    m_mapPhysique[__sClePhysique(pcl->m_sNomPhysique.pszGet())].push_back(pcl);
  }
}

// The caller holds the lock and the element must still carry the name it was filed under. Presence
// is checked first so that a reference is released only when an entry is really removed.
void CHashTableElementEnsemble::__EnlevePhysique(CInfoElementEnsemble* pcl) {
  const std::wstring sCle = __sClePhysique(pcl->m_sNomPhysique.pszGet());
  auto it = m_mapPhysique.find(sCle);
  if (it == m_mapPhysique.end()) return;
  if (std::find(it->second.begin(), it->second.end(), pcl) == it->second.end()) return;
  Retire(m_mapPhysique, sCle, pcl);
  pcl->dwRelease();
}

// Expects a name already in standard form. The reference of the logical map is not released but
// passes to the caller, which also keeps the element alive while its physical entry goes.
CInfoElementEnsemble* CHashTableElementEnsemble::pclEnleve(const wchar_t* pszStandard) {
  Verrou v(m_mutex);
  auto it = m_mapLogique.find(pszStandard != nullptr ? pszStandard : L"");
  if (it == m_mapLogique.end()) return nullptr;
  CInfoElementEnsemble* pcl = it->second.back();
  it->second.pop_back();
  if (it->second.empty()) m_mapLogique.erase(it);
  auto pos = std::find(m_tabOrdre.begin(), m_tabOrdre.end(), pcl);
  if (pos != m_tabOrdre.end()) m_tabOrdre.erase(pos);
  __EnlevePhysique(pcl);
  return pcl;
}

void CHashTableElementEnsemble::Supprime(const wchar_t* pszStandard) {
  if (CInfoElementEnsemble* pcl = pclEnleve(pszStandard)) pcl->dwRelease();
}

// The element is taken out under its old names and filed again under the new ones. It thus moves
// to the end of the order, even when neither name changes. A null or empty new name keeps the
// current one.
void CHashTableElementEnsemble::Renomme(const wchar_t* pszStandard, const wchar_t* pszNouveauLogique,
                                        const wchar_t* pszNouveauPhysique) {
  Verrou v(m_mutex);
  CInfoElementEnsemble* pcl = pclEnleve(pszStandard);
  if (pcl == nullptr) return;
  if (pszNouveauLogique != nullptr && pszNouveauLogique[0] != 0 &&
      std::wcscmp(pszNouveauLogique, pcl->vpszGetNomLogique()) != 0) {
    pcl->SetNomLogique(pszNouveauLogique);
  }
  if (pszNouveauPhysique != nullptr && pszNouveauPhysique[0] != 0 &&
      !CDiskFile::bSameFileName(pszNouveauPhysique, pcl->m_sNomPhysique.pszGet())) {
    pcl->m_sNomPhysique = pszNouveauPhysique;
  }
  // Ajoute takes its own references before the one received from pclEnleve is released; the
  // reverse order could destroy the element.
  Ajoute(pcl);
  pcl->dwRelease();
}

void CHashTableElementEnsemble::ChangeNomPhysique(const wchar_t* pszLogique, const wchar_t* pszNouveauPhysique) {
  Verrou v(m_mutex);
  // Flags 0 mean that an element marked m_bHorsEnsemble is not found here, and the call then does
  // nothing.
  CInfoElementEnsemble* pcl = pclRechercheElementParNomLogique(pszLogique, 0);
  if (pcl == nullptr) return;
  __ChangeNomPhysique(pcl, pszNouveauPhysique);
}

void CHashTableElementEnsemble::ChangeNomPhysique(CInfoElementEnsemble* pcl, const wchar_t* pszNouveauPhysique) {
  if (pcl == nullptr) return;
  Verrou v(m_mutex);
  const wchar_t* pszStandard = pcl->pszGetNomStandard();
  auto it = m_mapLogique.find(pszStandard != nullptr ? pszStandard : L"");
  // An element that is not in the table is ignored; otherwise it would gain a physical entry with
  // no logical one.
  if (it == m_mapLogique.end() || std::find(it->second.begin(), it->second.end(), pcl) == it->second.end()) return;
  __ChangeNomPhysique(pcl, pszNouveauPhysique);
}

void CHashTableElementEnsemble::__ChangeNomPhysique(CInfoElementEnsemble* pcl, const wchar_t* pszNouveauPhysique) {
  // Must come before the assignment, because the old key is computed from the current name.
  __EnlevePhysique(pcl);
  pcl->m_sNomPhysique = pszNouveauPhysique;
  if (!pcl->m_sNomPhysique.bEstVide()) {
    pcl->dwAddRef();
    m_mapPhysique[__sClePhysique(pcl->m_sNomPhysique.pszGet())].push_back(pcl);
  }
}

CInfoElementEnsemble* CHashTableElementEnsemble::pclRechercheElementParNomLogique(const wchar_t* pszNom,
                                                                                 int nFlags) const {
  if (pszNom == nullptr || pszNom[0] == 0) return nullptr;
  Verrou v(m_mutex);
  auto it = m_mapLogique.find(sStandard(pszNom));
  if (it == m_mapLogique.end()) return nullptr;
  CInfoElementEnsemble* pcl = it->second.back();
  // Only the latest element of the name is tested: if the filter refuses it, the result is null
  // even when an earlier one would pass. No reference is added for the caller.
  return s_bFiltreNom(pcl, nFlags) ? pcl : nullptr;
}

CInfoElementEnsemble* CHashTableElementEnsemble::pclRechercheElementParNomPhysique(const wchar_t* pszNom,
                                                                                  int nFlags) const {
  if (pszNom == nullptr || pszNom[0] == 0) return nullptr;
  Verrou v(m_mutex);
  auto it = m_mapPhysique.find(__sClePhysique(pszNom));
  if (it == m_mapPhysique.end()) return nullptr;
  CInfoElementEnsemble* pcl = it->second.back();
  return s_bFiltreNom(pcl, nFlags) ? pcl : nullptr;
}

void CHashTableElementEnsemble::GetTabInfoElementEnsemble(std::vector<CInfoElementEnsemble*>* pTab,
                                                         int nFlags) const {
  Verrou v(m_mutex);
  for (CInfoElementEnsemble* pcl : m_tabOrdre) {
    // Appends new copies that belong to the caller, without clearing what pTab already holds.
    if (s_bFiltreNom(pcl, nFlags)) pTab->push_back(new CInfoElementEnsemble(*pcl));
  }
}

std::vector<CInfoElementEnsemble*> CHashTableElementEnsemble::tabCopieOrdre() const {
  Verrou v(m_mutex);
  // References are taken under the lock, so the elements outlive a later removal; the caller must
  // release each one.
  for (CInfoElementEnsemble* pcl : m_tabOrdre) pcl->dwAddRef();
  return m_tabOrdre;
}

int CHashTableElementEnsemble::nNbElement() const {
  Verrou v(m_mutex);
  return static_cast<int>(m_tabOrdre.size());
}

void CHashTableElementEnsemble::Vide() {
  Verrou v(m_mutex);
  for (auto& [k, tab] : m_mapPhysique) {
    for (CInfoElementEnsemble* pcl : tab) pcl->dwRelease();
  }
  m_mapPhysique.clear();
  // Nothing is released for this map, as its reference is the one shared with m_tabOrdre.
  m_mapLogique.clear();
  std::vector<CInfoElementEnsemble*> tab;
  // The list is emptied before the last releases, so code run by an element's destruction would
  // find the table already empty.
  tab.swap(m_tabOrdre);
  for (CInfoElementEnsemble* pcl : tab) pcl->dwRelease();
}

}  // namespace vj
