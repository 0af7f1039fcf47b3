/*
 * Keeps a counted list of column accesses and gives a column asked for again the position it
 * already has. A request looks for an equal access, by a linear scan while the list is short and
 * through a sorted index afterwards, and appends a new one when none is found. The index holds
 * positions and borrowed name pointers, so it is dropped before the list is emptied or copied
 * into.
 */
#include "sql/statements/CInfoAccesQB.h"

#include <new>

#include "sql/expressions/CopieContexte.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/CListesRendues.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

void* CInfoAccesQB::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CInfoAccesQB, kMAX_ACCES_LIBRES>(nTaille);
}

void CInfoAccesQB::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CInfoAccesQB, kMAX_ACCES_LIBRES>(p, nTaille);
}

CInfoAccesQB::CInfoAccesQB(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice)
    : m_sTable(pszTable), m_sColonne(pszColonne), m_clDefaut(s_clEntierZero()), m_nTable(nTable), m_nIndice(nIndice) {}

// The tag only selects this overload. Both names go in through SetCached, so the caller must pass
// strings of the cache.
CInfoAccesQB::CInfoAccesQB(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice, STDuCache)
    : m_clDefaut(s_clEntierZero()), m_nTable(nTable), m_nIndice(nIndice) {
  m_sTable.SetCached(pszTable);
  m_sColonne.SetCached(pszColonne);
}

void CInfoAccesQB::xDuplique(const CInfoAccesQB* pclSource) {
  // The description is reset, not copied, so nothing of the source's is carried over.
  m_stDescription = STDescription{};
  m_nTable = pclSource->m_nTable;
  m_nIndice = pclSource->m_nIndice;
  m_clDefaut = pclSource->m_clDefaut;
  m_eType = pclSource->m_eType;
  m_nTaille = pclSource->m_nTaille;
  m_nEntiere = pclSource->m_nEntiere;
  m_nDecimale = pclSource->m_nDecimale;
  m_sTable = pclSource->m_sTable;
  m_sColonne = pclSource->m_sColonne;
}

void CInfoAccesQB::vxCopyContext(CContext* pclContexte, CInfoRubrique* pclSource, CHashTableBounce* pclCopies,
                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  CInfoRubrique::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // Runs after the base copy so that these values have the last word; the source must really be a
  // CInfoAccesQB.
  xDuplique(static_cast<const CInfoAccesQB*>(pclSource));
}

CInfoAccesQB* CInfoAccesQB::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CInfoAccesQB(), pclContexte, pclCopies, piInfo, nFlags);
}

// Orders by table number, then column, and by table name only for kTABLE_PAR_NOM, the same fields
// that the linear scan of nAjouteAccesQB compares.
bool CTableauAccesQB::CCleAvant::operator()(const STCle& a, const STCle& b) const {
  if (a.nTable != b.nTable) return a.nTable < b.nTable;
  const int n = STR_nCompareW(a.pszColonne, b.pszColonne, STRCMP_STANDARD);
  if (n != 0 || a.nTable != CInfoAccesQB::kTABLE_PAR_NOM) return n < 0;
  return STR_nCompareW(a.pszTable, b.pszTable, STRCMP_STANDARD) < 0;
}

CTableauAccesQB::STCle CTableauAccesQB::s_stCle(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne) {
  return {nTable, pszColonne != nullptr ? pszColonne : L"",
          nTable == CInfoAccesQB::kTABLE_PAR_NOM ? (pszTable != nullptr ? pszTable : L"") : L""};
}

bool CTableauAccesQB::s_bMemeColonne(const wchar_t* pszAcces, const wchar_t* pszNom, bool bDuCache) {
  // The same string is the same name under every locale. Two strings of
  // the case-sensitive cache that differ are two texts that differ (one
  // block a text): the locale alone can call them equal, without the
  // comparison character for character that STR_nCompareW makes first
  // (which would answer what the locale answers of one text twice).
  if (pszAcces == pszNom) return true;
  if (!bDuCache || *pszAcces == 0 || *pszNom == 0) return STR_nCompareW(pszAcces, pszNom, STRCMP_STANDARD) == 0;
  return STR_InfoLocale().vnCompareString(LCID_UTILISATEUR_DEFAUT, STRCMP_STANDARD, pszAcces, -1, pszNom, -1) == 0;
}

int CTableauAccesQB::__nAjoute(CInfoAccesQB* pcl) {
  // Room is made before the reference is taken, so a failed growth leaves no extra count and
  // push_back cannot throw. A full list of 8 grows to 16.
  if (m_tab.size() == m_tab.capacity()) m_tab.reserve(m_tab.size() < 8 ? 8 : 2 * m_tab.size());
  pcl->dwAddRef();
  m_tab.push_back(pcl);
  return nGetNbAcces() - 1;
}

namespace {

// The rooms of the access lists the thread's statements ended, for the
// next ones: each took a block of the heap at its first access and gave it
// back at its end.
thread_local CListesRendues<4, 32, CInfoAccesQB*> tg_clListesAcces;

}  // namespace

CTableauAccesQB::CTableauAccesQB() { tg_clListesAcces.Prend(m_tab); }

CTableauAccesQB::~CTableauAccesQB() {
  // The accesses must be released first: only the emptied vector's room is handed on to the
  // thread's next list.
  Clear();
  tg_clListesAcces.Rend(m_tab);
}

void CTableauAccesQB::Clear() {
  // The index keys point into the names of the accesses released below.
  __OublieIndex();
  for (CInfoAccesQB* pcl : m_tab) pcl->dwRelease();
  m_tab.clear();
}

// Neither nIndice nor, for a numbered table, pszTable takes part in the match. After a call with
// table 3 and column X, a second one with another table name and nIndice gets the same position,
// and the first nIndice stands.
int CTableauAccesQB::nAjouteAccesQB(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                                    bool bDuCache) {
  auto fNouvel = [&] {
    return bDuCache ? new CInfoAccesQB(nTable, pszTable, pszColonne, nIndice, CInfoAccesQB::STDuCache{})
                    : new CInfoAccesQB(nTable, pszTable, pszColonne, nIndice);
  };
  if (m_tab.size() >= kPEU) {
    // Catches up with the accesses appended since the last indexed search. For equal keys emplace
    // keeps the first position, as the scan below would.
    for (; m_nIndexes < m_tab.size(); ++m_nIndexes) {
      const CInfoAccesQB* pcl = m_tab[m_nIndexes];
      m_mapIndex.emplace(s_stCle(pcl->nGetNumTable(), pcl->pszGetNomFichier(), pcl->pszGetNomRubrique()),
                         static_cast<int>(m_nIndexes));
    }
    const auto it = m_mapIndex.find(s_stCle(nTable, pszTable, pszColonne));
    if (it != m_mapIndex.end()) return it->second;
    return __nAjoute(fNouvel());
  }
  const wchar_t* pszNom = pszColonne != nullptr ? pszColonne : L"";
  for (int i = 0; i < nGetNbAcces(); ++i) {
    const CInfoAccesQB* pcl = m_tab[static_cast<std::size_t>(i)];
    if (pcl->nGetNumTable() != nTable) continue;
    if (!s_bMemeColonne(pcl->pszGetNomRubrique(), pszNom, bDuCache)) continue;
    if (nTable == CInfoAccesQB::kTABLE_PAR_NOM &&
        STR_nCompareW(pcl->pszGetNomFichier(), pszTable != nullptr ? pszTable : L"", STRCMP_STANDARD) != 0)
      continue;
    return i;
  }
  return __nAjoute(fNouvel());
}

// Appends to what the list already holds, keeping the source's order and merging no equal
// accesses.
void CTableauAccesQB::xDuplique(const CTableauAccesQB* pclAutre) {
  __OublieIndex();
  for (const CInfoAccesQB* pcl : pclAutre->m_tab) {
    auto* pclCopie = new CInfoAccesQB();
    pclCopie->xDuplique(pcl);
    __nAjoute(pclCopie);
  }
}

void CTableauAccesQB::vxCopyContext(CContext* pclContexte, const CTableauAccesQB* pclSource,
                                    CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  __OublieIndex();
  for (std::size_t i = 0; i < pclSource->m_tab.size(); ++i) {
    CInfoAccesQB* pclAcces = pclSource->m_tab[i];
    void* pv = nullptr;
    CInfoAccesQB* pclCopie = nullptr;
    // An access already in the map of copies is shared instead of copied again. The map gives back
    // an untyped pointer, so the cast passes through IInfoRubrique, the type used for the lookup.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IInfoRubrique*>(pclAcces), &pv, nullptr)) {
      pclCopie = static_cast<CInfoAccesQB*>(static_cast<IInfoRubrique*>(pv));
    } else {
      pclCopie = pclAcces->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (pclCopie == nullptr) throw std::bad_alloc();
    }
    if (m_tab.size() == m_tab.capacity()) m_tab.reserve(m_tab.size() < 8 ? 8 : 2 * m_tab.size());
    pclCopie->dwAddRef();
    // Copies go in at their source position, ahead of what was there: A, B copied into X, Y gives
    // A, X, Y and then A, B, X, Y.
    m_tab.insert(m_tab.begin() + static_cast<std::ptrdiff_t>(i < m_tab.size() ? i : m_tab.size()), pclCopie);
  }
}

}  // namespace vj
