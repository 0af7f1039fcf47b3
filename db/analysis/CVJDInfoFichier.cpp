/*
 * Serves one table record and its items, links and triggers from the content held by the analysis.
 * The loaders need m_st filled first, since they take from it the place of the index tables and
 * lists. An item is then found in two steps: an index table turns the key into an offset, and
 * __xbLitRubrique reads the record there. Links and triggers are kept as identifiers and looked up
 * through the analysis at each request, while full-text indexes are scanned in the record in
 * memory. Reads made here move the content's one cursor, so they hold the buffer's recursive
 * mutex.
 */
#include "db/analysis/CVJDInfoFichier.h"

#include <cwchar>
#include <string>
#include <unordered_set>

#include "db/analysis/CVJDANALYSE.h"
#include "util/platform/WinString.h"

namespace vj {

CVJDInfoFichier::CVJDInfoFichier(CVJDANALYSE* pAnalyse)
    : m_pAnalyse(pAnalyse), m_clRubriques(pAnalyse != nullptr ? pAnalyse->pclGetBuffer() : nullptr) {}

CVJDInfoFichier::~CVJDInfoFichier() = default;

int CVJDInfoFichier::Release() {
  // fetch_sub gives the count before the decrement, hence the - 1. The count starts at 0, so a
  // Release without an earlier AddRef gives -1 and destroys the object too. acq_rel lets the
  // deleting thread see what the others wrote before their release; after the delete only the
  // local n may be used.
  const int n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n <= 0) delete this;
  return n;
}

void CVJDInfoFichier::xChargeDependanceFichier() {
  xLoadRubrique();
  xLoadLiaisonFichier();
  xLoadTriggerFichier();
  // Set last, so a first load that throws leaves bEstCharge() false.
  m_bCharge = true;
}

void CVJDInfoFichier::xLoadRubrique() {
  const u32 nGardes = m_pAnalyse->xLoadHashTableRubrique(m_st.stRubriques, m_st.stRubriquesLogiques, &m_clRubriques);
  // Without the filter the count read with the record stands, whatever number the loader returned.
  if (m_pAnalyse->bFiltreVJEtatActif()) m_st.wNbRubrique = static_cast<u16>(nGardes);
}

// The identifiers of a list of the table record, under the analysis lock,
// the content's cursor put back afterwards.
static void VJDInfoFichier_xLitListe(CVJDANALYSE* pAnalyse, const _stVJDLISTE& st, std::vector<i64>* pTab,
                                     bool bFiltre, bool bUnique) {
  pTab->clear();
  if (st.nLongueur == 0) return;
  CVJBufferMutex* pBuffer = pAnalyse->pclGetBuffer();
  std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
  const auto oAvant = static_cast<i64>(pBuffer->dwGetOffset());
  try {
    pBuffer->xSeekVJD(st.oOffset);
    // nLongueur is in bytes, 8 to an identifier: 24 gives 3, and 20 gives 2 with the last 4 bytes
    // left unread.
    const u16 n = static_cast<u16>(st.nLongueur / 8);
    // The whole list is read before the first look-up, so a look-up that moves the shared cursor
    // cannot disturb it.
    std::vector<i64> tabLus(n);
    if (n != 0) pBuffer->xLitVJD(tabLus.data(), n * 8ull);
    std::unordered_set<i64> setVus;
    CVJDInfoLiaison clLiaison(pAnalyse);
    for (i64 ll : tabLus) {
      // The filter drops a link the analysis does not give back, then the set drops repeats and
      // keeps the first. The list 5, 7, 5 becomes 5, 7 with bUnique and stays 5, 7, 5 without it.
      if (bFiltre && !pAnalyse->xbGetInfoLiaison(ll, &clLiaison)) continue;
      if (bUnique && !setVus.insert(ll).second) continue;
      pTab->push_back(ll);
    }
  } catch (...) {
    // The lock is still held here, so no other thread that takes it sees the cursor displaced.
    pBuffer->xSeekVJD(oAvant);
    throw;
  }
  pBuffer->xSeekVJD(oAvant);
}

void CVJDInfoFichier::xLoadLiaisonFichier() {
  VJDInfoFichier_xLitListe(m_pAnalyse, m_st.stLiaisons, &m_tabLiaisons, m_pAnalyse->bFiltreVJEtatActif(), true);
}

void CVJDInfoFichier::xLoadTriggerFichier() {
  VJDInfoFichier_xLitListe(m_pAnalyse, m_st.stTriggers, &m_tabTriggers, false, false);
}

// ---- Items.

bool CVJDInfoFichier::__xbLitRubrique(bool bTrouve, u32 o, CVJDInfoRubrique* p) {
  // Cleared before anything can fail: an absent key or a read that throws does not leave the flag
  // of an item read earlier into the same object.
  p->SetRempli(false);
  if (!bTrouve) return false;
  {
    CVJBufferMutex* pBuffer = m_pAnalyse->pclGetBuffer();
    std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
    pBuffer->xSeekVJD(o);
    p->stGet().Read(pBuffer, m_pAnalyse->wGetVersion());
  }
  p->SetRempli(true);
  // Runs after the read because it searches the chain for the hJeton just read; it takes the lock
  // again by itself.
  _GetInfoRubEx(p);
  return true;
}

// Only the index table is asked, no record is read. A subscript is not split off here: "NOM[2]" is
// looked up as a whole name.
bool CVJDInfoFichier::bRubriqueExiste(const wchar_t* pszNom) const {
  u32 o = 0;
  return m_clRubriques.bGetOffsetNom(pszNom, &o);
}

bool CVJDInfoFichier::xbGetInfoRubrique(u16 nPosition, CVJDInfoRubrique* p) {
  u32 o = 0;
  const bool b = m_clRubriques.bGetOffsetIndice(nPosition, &o);
  return __xbLitRubrique(b, o, p);
}

bool CVJDInfoFichier::xbGetInfoRubrique(const wchar_t* pszNom, CVJDInfoRubrique* p) {
  p->SetRempli(false);
  if (pszNom == nullptr) return false;
  std::wstring sNom(pszNom);
  bool bIndice = false;
  long nIndice = 0;
  const std::size_t nCrochet = sNom.find(L'[');
  if (nCrochet != std::wstring::npos) {
    bIndice = true;
    // wcstol stops at the first character that is no digit: for "NOM[3]" it reads 3 and the name
    // is cut to "NOM". "NOM[]" gives 0, which the last test refuses.
    nIndice = std::wcstol(sNom.c_str() + nCrochet + 1, nullptr, 10);
    sNom.resize(nCrochet < 255 ? nCrochet : 255);
  }
  if (sNom.empty()) return false;
  u32 o = 0;
  const bool bTrouve = m_clRubriques.bGetOffsetNom(sNom.c_str(), &o);
  const bool b = __xbLitRubrique(bTrouve, o, p);
  if (!bIndice) return b;
  // The subscript starts at 1: with wNbElements 5, "NOM[5]" is true, "NOM[6]" and "NOM[0]" are
  // false. In the false case the item has been read all the same and keeps its filled flag, so
  // callers must go by the result.
  return b && nIndice > 0 && p->stGet().wNbElements >= nIndice;
}

bool CVJDInfoFichier::xbGetInfoRubrique(const CVJDGUID* pGUID, CVJDInfoRubrique* p) {
  u32 o = 0;
  const bool b = pGUID != nullptr && m_clRubriques.bGetOffsetGUID(pGUID->sz, &o);
  return __xbLitRubrique(b, o, p);
}

bool CVJDInfoFichier::xbGetInfoRubrique(i64 hJeton, CVJDInfoRubrique* p) {
  u32 o = 0;
  const bool b = m_clRubriques.bGetOffsetJeton(hJeton, &o);
  return __xbLitRubrique(b, o, p);
}

bool CVJDInfoFichier::xbGetInfoRubriqueParIndiceLogique(u16 nIndice, CVJDInfoRubrique* p) {
  u32 o = 0;
  const bool b = m_clRubriques.bGetOffsetIndiceLogique(nIndice, &o);
  return __xbLitRubrique(b, o, p);
}

void CVJDInfoFichier::_GetInfoRubEx(CVJDInfoRubrique* p) {
  const _stVJDOFFSET st = m_st.stInfoRubEx;
  if (st.oOffset == -1) return;
  CVJBufferMutex* pBuffer = m_pAnalyse->pclGetBuffer();
  std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
  // The cursor is not put back at the end; the other reads in this file seek to their own offset
  // first.
  pBuffer->xSeekVJD(st.oOffset);
  const i64 hRubrique = p->stGet().hJeton;
  // Each record of the chain takes at least its 12 bytes of link and
  // identifier: a chain that names its own records again, under a damaged
  // count, is walked no longer than the content could hold it.
  const u64 nMax = st.nNombre < pBuffer->dwGetSize() / 12 ? st.nNombre : pBuffer->dwGetSize() / 12;
  // A step reads the offset of the next record and an identifier, and follows the offset until the
  // identifier is the item's. With 1200 bytes of content the walk stops after 100 steps at most,
  // even under a larger count.
  for (u64 i = 0; i < nMax; ++i) {
    const u32 oSuivant = pBuffer->xLitVJD<u32>();
    const i64 hJeton = pBuffer->xLitVJD<i64>();
    if (hJeton != hRubrique) {
      pBuffer->xSeekVJD(oSuivant);
      continue;
    }
    const u16 n = pBuffer->xLitVJD<u16>();
    // A size pair takes 4 bytes. With 10 bytes left a count of 3 exceeds 10 / 4 = 2, and asking
    // for 11 bytes turns it into a short read before the vector is allocated.
    if (n > pBuffer->dwGetReste() / 4) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
    std::vector<CInfoVignette> tab(n);
    for (CInfoVignette& v : tab) {
      v.nLargeur = pBuffer->xLitVJD<i16>();
      v.nHauteur = pBuffer->xLitVJD<i16>();
    }
    p->SetInfoVignette(tab);
    return;
  }
}

// ---- Links and triggers.

bool CVJDInfoFichier::xbGetInfoLiaison(u16 i, CVJDInfoLiaison* p) {
  // hGetJetonLiaison gives 0 for a position past the end, so 0 stands for "no link" and is never
  // looked up.
  const i64 h = hGetJetonLiaison(i);
  return h != 0 && m_pAnalyse->xbGetInfoLiaison(h, p);
}

bool CVJDInfoFichier::xbGetInfoTrigger(u16 i, CVJDInfoTrigger* p) {
  const i64 h = hGetQWordTrigger(i);
  return h != 0 && m_pAnalyse->xbGetInfoTrigger(h, p);
}

bool CVJDInfoFichier::xbEnumFirstLiaisonUtiliseRubrique(int* pnPos, i64 hRubrique, CVJDInfoLiaison* p) {
  *pnPos = 0;
  return xbEnumNextLiaisonUtiliseRubrique(pnPos, hRubrique, p);
}

bool CVJDInfoFichier::xbEnumNextLiaisonUtiliseRubrique(int* pnPos, i64 hRubrique, CVJDInfoLiaison* p) {
  // With matches at positions 1 and 4, successive calls leave *pnPos at 2, then 5. A call that
  // finds nothing leaves it unchanged, and p may then hold a link that did not match.
  for (int i = *pnPos < 0 ? 0 : *pnPos; i < static_cast<int>(m_tabLiaisons.size()); ++i) {
    if (!xbGetInfoLiaison(static_cast<u16>(i), p)) continue;
    // Item and table must match on the same side of the link; a link of this table to itself can
    // match on either side.
    if ((p->hGetJetonRubSource() == hRubrique && p->hGetJetonFicSource() == hGetJeton()) ||
        (p->hGetJetonRubRelie() == hRubrique && p->hGetJetonFicRelie() == hGetJeton())) {
      *pnPos = i + 1;
      return true;
    }
  }
  return false;
}

bool CVJDInfoFichier::xbGetLiaison(i64 hRubrique, i64 hAutreFichier, i64 hAutreRubrique, CVJDInfoLiaison* p) {
  for (u16 i = 0; i < nGetNbLiaison(); ++i) {
    if (!xbGetInfoLiaison(i, p)) continue;
    const bool bSens1 = p->hGetJetonFicSource() == hGetJeton() && p->hGetJetonRubSource() == hRubrique &&
                        p->hGetJetonFicRelie() == hAutreFichier && p->hGetJetonRubRelie() == hAutreRubrique;
    const bool bSens2 = p->hGetJetonFicRelie() == hGetJeton() && p->hGetJetonRubRelie() == hRubrique &&
                        p->hGetJetonFicSource() == hAutreFichier && p->hGetJetonRubSource() == hAutreRubrique;
    if (bSens1 || bSens2) return true;
  }
  return false;
}

// ---- Full-text indexes.

void CVJDInfoFichier::__RemplitIndexFullText(const stVJDIndexFullText& st, CVJDInfoIndexFullText* p) const {
  p->Init(st);
  if (p->pclGetAnalyse() == nullptr) p->SetFichier(m_pAnalyse, hGetJeton());
  p->SetRempli(true);
}

bool CVJDInfoFichier::bGetIndexFullText(u32 i, CVJDInfoIndexFullText* p) const {
  if (p == nullptr || i >= dwGetNbIndexFullText() || m_st.tabIndexFullText[i] == nullptr) return false;
  __RemplitIndexFullText(*m_st.tabIndexFullText[i], p);
  return true;
}

bool CVJDInfoFichier::bGetIndexFullText(const wchar_t* pszNom, u32* pnPosition) const {
  if (pszNom == nullptr || pszNom[0] == 0) return false;
  for (u32 i = 0; i < dwGetNbIndexFullText(); ++i) {
    // Empty slots are passed over but still counted, so the position found is valid for
    // bGetIndexFullText(i, p).
    const stVJDIndexFullText* p = m_st.tabIndexFullText[i].get();
    if (p != nullptr && vj::wcscasecmp(p->szNom, pszNom) == 0) {
      if (pnPosition != nullptr) *pnPosition = i;
      return true;
    }
  }
  return false;
}

bool CVJDInfoFichier::bGetIndexFullTextParIdentifiant(u32 nId, CVJDInfoIndexFullText* p) const {
  for (u32 i = 0; i < dwGetNbIndexFullText(); ++i) {
    const stVJDIndexFullText* pst = m_st.tabIndexFullText[i].get();
    if (pst == nullptr || pst->dwIdentifiant != nId) continue;
    if (p != nullptr) __RemplitIndexFullText(*pst, p);
    return true;
  }
  return false;
}

bool CVJDInfoFichier::_s_bSameRubriqueFullText(const std::vector<i16>& a, const std::vector<i16>& b) {
  if (a.size() != b.size()) return false;
  // For lists without repeats, equal sizes and each number of a found in b mean the same set: 3, 7
  // matches 7, 3, while 3 alone fails on size.
  const std::unordered_set<i16> set(b.begin(), b.end());
  for (i16 n : a)
    if (set.count(n) == 0) return false;
  return true;
}

bool CVJDInfoFichier::bGetIndexFullTextParRubriques(const wchar_t* pszNoms, CVJDInfoIndexFullText* p) {
  if (pszNoms == nullptr) return false;
  std::vector<i16> tabNumeros;
  CVJDInfoRubrique clRubrique(m_pAnalyse);
  const std::wstring s(pszNoms);
  std::size_t nDebut = 0;
  // The <= lets an empty last name through to the look-up, which refuses it: "NOM" followed by a
  // TAB gives false. For "NOM", TAB, "VILLE" (9 characters) nDebut goes 0, 4, 10 and the loop
  // ends.
  while (nDebut <= s.size()) {
    std::size_t nFin = s.find(L'\t', nDebut);
    if (nFin == std::wstring::npos) nFin = s.size();
    const std::wstring sNom = s.substr(nDebut, nFin - nDebut);
    if (!xbGetInfoRubrique(sNom.c_str(), &clRubrique)) return false;
    // The index records list their items by physical index, so each name is resolved to that
    // number before comparing.
    tabNumeros.push_back(static_cast<i16>(clRubrique.stGet().wIndicePhysique));
    nDebut = nFin + 1;
  }
  if (tabNumeros.empty()) return false;
  for (u32 i = 0; i < dwGetNbIndexFullText(); ++i) {
    const stVJDIndexFullText* pst = m_st.tabIndexFullText[i].get();
    if (pst == nullptr || !_s_bSameRubriqueFullText(pst->tabRubriques, tabNumeros)) continue;
    if (p != nullptr) __RemplitIndexFullText(*pst, p);
    return true;
  }
  return false;
}

// ---- The table record.

static CVJDGUID VJDInfoFichier_Guid(const wchar_t* psz) {
  CVJDGUID cl;
  // wcsncpy writes no terminator when the source has 32 characters or more; the zero at sz[32]
  // ends the text in that case.
  std::wcsncpy(cl.sz, psz, 32);
  cl.sz[32] = 0;
  return cl;
}

CVJDGUID CVJDInfoFichier::clGetGUID() const { return VJDInfoFichier_Guid(m_st.szGUID); }

CVJDGUID CVJDInfoFichier::clGetGUIDAnalyse() const { return VJDInfoFichier_Guid(m_st.szGUIDAnalyse); }

CVJDInfoFichier::stPOSITION CVJDInfoFichier::stGetPositionFichier() const {
  return {m_st.aPosition[0], m_st.aPosition[1], m_st.aPosition[2], m_st.aPosition[3]};
}

const wchar_t* CVJDInfoFichier::pszGetNomMultilangue(eLANGUE e) const {
  return VJD_pszMultilangue(m_st.clNomsML, e, m_st.sNom);
}

const wchar_t* CVJDInfoFichier::pszGetLibelleMultilangue(eLANGUE e) const {
  return VJD_pszMultilangue(m_st.clLibellesML, e, m_st.sLibelle);
}

}  // namespace vj
