#include "sql/filters/CFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <new>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/ILocale.h"
#include "include/IQBUtil.h"
#include "include/ITableDesc.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CHFilter.h"
#include "sql/filters/CInterval.h"
#include "sql/filters/CPreFilter.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAnyOperateurs.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/CListesRendues.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/StringCompare.h"

namespace vj {

u64 CCleFiltre::s_nMarqueNeuve() noexcept {
  // Marks are only compared for equality: their order and the threads that
  // draw them do not matter, only that each is drawn once.
  static std::atomic<u64> s_nMarques{0};
  return s_nMarques.fetch_add(1, std::memory_order_relaxed) + 1;
}

void* CFilter::operator new(std::size_t nTaille) { return pAlloueRecycleOuTas<CFilter, kMAX_FILTRES_LIBRES>(nTaille); }

void CFilter::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CFilter, kMAX_FILTRES_LIBRES>(p, nTaille);
}

namespace {

// The rooms of the intervals' lists of the filters given back on a thread.
thread_local CListesRendues<4, 32, ISQLInterval*, ISQLInterval*> tg_clListesFiltre;
// The rooms of the arrays of conditions the filters let go on a thread.
thread_local CListesRendues<4, 32, CConditionSimple*> tg_clListesConditions;

// The two values' objects of the interval of the last filter that ended on
// a thread, emptied, for the next interval a filter of the thread makes: a
// statement's filter makes one interval and frees it with its two values
// at its end. The objects are of the heap (the intervals' own blocks go
// back to their recycler as before). After the thread's object ended
// nothing is kept.
class CPlacesIntervalle {
 public:
  CPlacesIntervalle() = default;
  CPlacesIntervalle(const CPlacesIntervalle&) = delete;
  CPlacesIntervalle& operator=(const CPlacesIntervalle&) = delete;
  ~CPlacesIntervalle() {
    m_bVivant = false;
    delete m_pclMin;
    delete m_pclMax;
    m_pclMin = m_pclMax = nullptr;
  }
  // The interval's values' objects, when none are kept: a plain interval
  // nobody else holds, about to be let go.
  void Garde(CInterval* pcl) noexcept {
    if (!m_bVivant || m_pclMin != nullptr || m_pclMax != nullptr || pcl == nullptr ||
        typeid(*pcl) != typeid(CInterval) || pcl->dwGetRefCount() != 1)
      return;
    pcl->_RendPlaces(&m_pclMin, &m_pclMax);
  }
  // The objects kept, to a new interval (without values).
  void Donne(CInterval* pcl) noexcept {
    if (m_pclMin == nullptr && m_pclMax == nullptr) return;
    pcl->_PrendPlaces(m_pclMin, m_pclMax);
    m_pclMin = m_pclMax = nullptr;
  }

 private:
  CAny* m_pclMin = nullptr;
  CAny* m_pclMax = nullptr;
  bool m_bVivant = true;
};
thread_local CPlacesIntervalle tg_clPlacesIntervalle;

// The array of conditions the last filter that ended on a thread let go,
// emptied, with its room, for the thread's next filter (a statement's
// planner makes one array of one condition and its filter frees it at its
// end): an array of a room above 32 conditions is not kept. After the
// thread's object ended nothing is kept.
class CTableauConditionsGarde {
 public:
  CTableauConditionsGarde() = default;
  CTableauConditionsGarde(const CTableauConditionsGarde&) = delete;
  CTableauConditionsGarde& operator=(const CTableauConditionsGarde&) = delete;
  ~CTableauConditionsGarde() {
    m_bVivant = false;
    delete m_ptab;
    m_ptab = nullptr;
  }
  // The array kept (the caller's to free), else null.
  std::vector<CConditionSimple*>* ptabPrend() noexcept {
    std::vector<CConditionSimple*>* ptab = m_ptab;
    m_ptab = nullptr;
    return ptab;
  }
  // Keeps the empty array when none is kept. False: the caller's still.
  bool bGarde(std::vector<CConditionSimple*>* ptab) noexcept {
    if (!m_bVivant || m_ptab != nullptr || !ptab->empty() || ptab->capacity() > 32) return false;
    m_ptab = ptab;
    return true;
  }

 private:
  std::vector<CConditionSimple*>* m_ptab = nullptr;
  bool m_bVivant = true;
};
thread_local CTableauConditionsGarde tg_clTableauConditionsGarde;

constexpr u16 kCLE_DESCENDANT = 0x0400;
constexpr u16 kCLE_TEXTE = 0x20 | 0x40 | 0x80;
constexpr unsigned kMODE_JOINTURE_NULL = 0x1000000;

// A binary value without flags whose buffer holds a block no other value
// shares: one that may be written in place.
CKLBIN* pclBinairePropre(CAny* pcl) {
  if (pcl->nGetType() != 28) return nullptr;
  auto* pclBin = static_cast<CKLBIN*>(pcl->pGetValeur());
  return !pclBin->bEstVide() && pclBin->nGetCompteur() < 2 ? pclBin : nullptr;
}

// The bytes and block flags of a binary value without flags, source, given
// to pcl in a block of pcl's own: over the block pclBin (pcl's own, as
// pclBinairePropre found it) when it has the room, else in a new block
// when pcl holds nothing. False, nothing changed, for any other source or
// destination, or without memory: the caller shares the source instead.
// The same bytes, length and flags as a share gives.
bool bCopieBinaireEnPlace(CAny* pcl, CKLBIN* pclBin, const CAny& source) {
  if (source.nGetType() != 28) return false;
  const auto* pclSource = static_cast<const CKLBIN*>(source.pGetValeur());
  const int n = pclSource->nGetTaille();
  if (pclSource->bEstVide() || n <= 0) return false;
  if (pclBin != nullptr) {
    if (pclBin->dwGetTailleMemoire() < static_cast<u32>(n)) return false;
    std::memmove(pclBin->pbyGetBuffer(), pclSource->pbyGet(), static_cast<std::size_t>(n));
    pclBin->SetUtilSize(n);
    pclBin->SetFlags(pclSource->dwGetFlags());
    return true;
  }
  if (pcl->nGetType() != 0) return false;
  CKLBIN cl;
  if (cl.nAssign(pclSource->pbyGet(), n, pclSource->dwGetFlags()) != 0 || cl.bEstVide()) return false;
  if (pcl->__SetType(28) != 0 || pcl->nGetType() != 28) return false;
  auto* pclDest = static_cast<CKLBIN*>(pcl->pGetValeur());
  *pclDest = static_cast<CKLBIN&&>(cl);
  return true;
}

bool bMemeCle(const wchar_t* a, const wchar_t* b) {
  return a != nullptr && b != nullptr && STR_nCompareW(a, b, 1) == 0;
}

void Prend(ISQLInterval* pi) {
  if (pi != nullptr) static_cast<CInterval*>(pi)->dwAddRef();
}
void Rend(ISQLInterval* pi) {
  if (pi != nullptr) static_cast<CInterval*>(pi)->dwRelease();
}

using PFCOMPARE = int (*)(const CAny&, const CAny&, signed char*, unsigned int);

bool bCompareAny(PFCOMPARE pfn, const CAny& a, const CAny& b) {
  signed char bRes = 0;
  return pfn(a, b, &bRes, 0) == 0 && bRes != 0;
}

// The first n bytes of a value's data as a binary value.
CAny clPrefixe(const CAny& cl, unsigned long n) {
  CAny clSortie;
  void* p = nullptr;
  unsigned long nTaille = 0;
  const_cast<CAny&>(cl).pclGetKind()->nGetDataAdr(&p);
  const_cast<CAny&>(cl).pclGetKind()->nGetDataSize(&nTaille);
  clSortie.__SetType(28);
  clSortie.pclGetKind()->SetValue(p, std::min(n, nTaille));
  clSortie.SetFlags(0);
  return clSortie;
}

unsigned long nTailleDonnee(const CAny& cl) {
  unsigned long n = 0;
  const_cast<CAny&>(cl).pclGetKind()->nGetDataSize(&n);
  return n;
}

// The values a key of an integer type holds (value types 2 to 9: 1, 2, 4
// and 8 bytes, unsigned then signed); an 8-byte unsigned key is taken for
// the values of a signed one's positive half. False for another type.
bool bPlageEntiere(u16 wType, long long* pnMin, long long* pnMax) {
  switch (wType) {
    case 2: *pnMin = 0, *pnMax = 0xFF; return true;
    case 3: *pnMin = 0, *pnMax = 0xFFFF; return true;
    case 4: *pnMin = 0, *pnMax = 0xFFFFFFFFLL; return true;
    case 5: *pnMin = 0, *pnMax = INT64_MAX; return true;
    case 6: *pnMin = INT8_MIN, *pnMax = INT8_MAX; return true;
    case 7: *pnMin = INT16_MIN, *pnMax = INT16_MAX; return true;
    case 8: *pnMin = INT32_MIN, *pnMax = INT32_MAX; return true;
    case 9: *pnMin = INT64_MIN, *pnMax = INT64_MAX; return true;
    default: return false;
  }
}

// A defined integer value (not an 8-byte unsigned one) within [nMin, nMax]:
// its key form is exact, and the key's order is the values' order.
bool bEntierDans(const CAny* pcl, long long nMin, long long nMax) {
  if (pcl == nullptr || pcl->bEstNull()) return false;
  const u16 t = pcl->nGetTypeCode();
  if (t < 2 || t > 9 || t == 5) return false;
  long long n = 0;
  return pcl->nGetINT_64(&n) == 0 && n >= nMin && n <= nMax;
}

// A column node (no class derives from it), and its item.
IItemData* piItemDeColonne(COpExpression* pcl) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kCOLONNE && typeid(*pcl) == typeid(COpColonne)
             ? static_cast<COpColonne*>(pcl)->piGetItemData()
             : nullptr;
}

// The column node of the key's item.
bool bColonneDe(COpExpression* pcl, IItemData* piCle) { return piItemDeColonne(pcl) == piCle; }

// A literal node (final) holding an integer value within [nMin, nMax].
bool bLitteralEntierDans(COpExpression* pcl, long long nMin, long long nMax) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kLITTERAL && typeid(*pcl) == typeid(COpLitteral) &&
         bEntierDans(pcl->pclGetValeur(), nMin, nMax);
}

// Whether the expression is comparisons (=, <, <=, >, >=) of the key's
// item with integer literals within [nMin, nMax], joined by AND; for a
// join, one equality of the key's item with a column of another access.
bool bComparaisonsDeCle(COpExpression* pcl, IItemData* piCle, long long nMin, long long nMax, bool bJointure,
                        int nProfondeur) {
  if (pcl == nullptr || nProfondeur > 32) return false;
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if (e == op::kET) {
    return !bJointure && bComparaisonsDeCle(pcl->pclGetOperande1(), piCle, nMin, nMax, false, nProfondeur + 1) &&
           bComparaisonsDeCle(pcl->pclGetOperande2(), piCle, nMin, nMax, false, nProfondeur + 1);
  }
  if (e != op::kEGAL && (bJointure || e < op::kINFERIEUR || e > op::kSUP_EGAL)) return false;
  COpExpression* pclCle = pcl->pclGetOperande1();
  COpExpression* pclValeur = pcl->pclGetOperande2();
  if (!bColonneDe(pclCle, piCle)) std::swap(pclCle, pclValeur);
  if (piCle == nullptr || !bColonneDe(pclCle, piCle) || pclValeur == nullptr) return false;
  if (!bJointure) return bLitteralEntierDans(pclValeur, nMin, nMax);
  IItemData* piAutre = piItemDeColonne(pclValeur);
  return piAutre != nullptr && piAutre->piGetDataAccess() != piCle->piGetDataAccess();
}

}  // namespace

CFilter::~CFilter() {
  if (m_dwId != 0) {
    if (IQBUtil* pi = CSQLManager::s_piGetQBUtil()) pi->RemoveId(m_dwId);
  }
  if (m_ptabConditions != nullptr) {
    for (CConditionSimple* pcl : m_tabIgnorees) m_ptabConditions->push_back(pcl);
  } else {
    for (CConditionSimple* pcl : m_tabIgnorees) pcl->dwRelease();
  }
  m_tabIgnorees.clear();
  __LibereConditions();
  if (m_pclHFilter != nullptr) m_pclHFilter->dwRelease();
  __LibereIntervalles();
  for (CContextFilter* pcl : m_tabPositions) __LiberePosition(pcl);
  __VidePlagesVisitees();
  // Last: the intervals let go above may have filled it.
  tg_clPlacesIntervalle.Garde(m_pclReserve);
  Rend(m_pclReserve);
  m_pclReserve = nullptr;
  tg_clListesFiltre.Rend(m_tabIntervalles, m_tabPointeurs);
}

void CFilter::__PrendListes() noexcept { tg_clListesFiltre.Prend(m_tabIntervalles, m_tabPointeurs); }

std::vector<CConditionSimple*>* CFilter::s_ptabNouvellesConditions() {
  if (std::vector<CConditionSimple*>* ptab = tg_clTableauConditionsGarde.ptabPrend()) return ptab;
  auto* ptab = new std::vector<CConditionSimple*>();
  tg_clListesConditions.Prend(*ptab);
  return ptab;
}

void CFilter::__LibereConditions() noexcept {
  if (m_ptabConditions == nullptr) return;
  for (CConditionSimple* pcl : *m_ptabConditions) pcl->dwRelease();
  m_ptabConditions->clear();
  if (!tg_clTableauConditionsGarde.bGarde(m_ptabConditions)) {
    tg_clListesConditions.Rend(*m_ptabConditions);
    delete m_ptabConditions;
  }
  m_ptabConditions = nullptr;
}

int CFilter::Release() {
  const int n = --m_nRef;
  if (n == 0) delete this;
  return n;
}

void CFilter::__LiberePosition(CContextFilter* pcl) {
  if (pcl == nullptr) return;
  if (pcl->pclHFilter != nullptr) pcl->pclHFilter->dwRelease();
  for (ISQLInterval* pi : pcl->tabIntervalles) Rend(pi);
  delete pcl;
}

void CFilter::__LibereIntervalles() {
  m_bConditionDansIntervalle = false;
  m_bIntervallesLus = false;
  m_stJointure.bValide = false;
  for (ISQLInterval* pi : m_tabIntervalles) {
    auto* pcl = static_cast<CInterval*>(pi);
    if (m_pclReserve == nullptr && pcl != nullptr && typeid(*pcl) == typeid(CInterval) && pcl->dwGetRefCount() == 1) {
      m_pclReserve = pcl;
      continue;
    }
    Rend(pi);
  }
  m_tabIntervalles.clear();
}

CInterval* CFilter::__pclIntervalleNeuf() {
  if (CInterval* pcl = m_pclReserve) {
    m_pclReserve = nullptr;
    return pcl;
  }
  auto* pcl = new CInterval();
  pcl->dwAddRef();
  tg_clPlacesIntervalle.Donne(pcl);
  return pcl;
}

void CFilter::__VidePlagesVisitees() {
  for (STInfoPlageRef& st : m_tabVisitees) {
    for (ISQLInterval* pi : st.tabIntervalles) Rend(pi);
  }
  m_tabVisitees.clear();
}

bool CFilter::__bActifHFilter() const { return m_pclHFilter != nullptr && m_pclHFilter->bIsActif(); }

// ---- Initialisation.

void CFilter::xInit(std::vector<CConditionSimple*>* ptabConditions, IDataAccess* piAcces, bool bJointure,
                    const wchar_t* pszCle, int eOrdre, bool bSansStat, CTTableau<STInfoFichier*>* ptabFichiers) {
  __LibereConditions();
  m_ptabConditions = ptabConditions;
  m_stJointure.bValide = false;
  m_bJointure = bJointure;
  m_piAcces = piAcces;
  m_ptabFichiers = ptabFichiers;
  m_bSansStat = bSansStat;
  if (!bJointure && m_ptabConditions != nullptr && !m_ptabConditions->empty()) {
    CConditionSimple* pclPremiere = (*m_ptabConditions)[0];
    if (pclPremiere->pclGetPreFilter() == nullptr) {
      pclPremiere->xSetDataAccess(piAcces, true, true);
      pclPremiere->xCreationPreFilter(false, bSansStat, ptabFichiers, nullptr);
    }
    m_sCle = CXYString<wchar_t>();
    CPreFilter* pclPre = pclPremiere->pclGetPreFilter();
    if (pclPre != nullptr && pclPre->nGetNbPlage() < 2) {
      if (pclPre->bCleCompPourTri()) {
        m_sCle = pclPre->clGetCleParcours();
      } else if (pszCle != nullptr && *pszCle != 0 && pclPre->bIsGoodKey(pszCle)) {
        m_sCle = CXYString<wchar_t>(pszCle);
      }
    }
    if (m_sCle.bEstVide() && pclPre != nullptr) m_sCle = pclPre->clGetCleParcours();
    if (m_sCle.bEstVide() && piAcces != nullptr && piAcces->pszGetQueryParseKey() != nullptr)
      m_sCle = CXYString<wchar_t>(piAcces->pszGetQueryParseKey());
    m_nChoisie = 0;
    __xBuildTabInterval();
  }
  m_eOrdre = eOrdre;
}

void CFilter::__RetireConditionHFilter() {
  if (m_ptabConditions == nullptr) return;
  for (std::size_t i = 0; i < m_ptabConditions->size(); ++i) {
    if (!(*m_ptabConditions)[i]->bIsConditionSimple()) continue;
    (*m_ptabConditions)[i]->dwRelease();
    m_ptabConditions->erase(m_ptabConditions->begin() + static_cast<std::ptrdiff_t>(i));
    if (m_nChoisie >= static_cast<int>(m_ptabConditions->size())) m_nChoisie = -1;
    return;
  }
}

void CFilter::__AjouteConditionHFilter() {
  CConditionSimple* pcl = m_pclHFilter != nullptr ? m_pclHFilter->pclGetConditionSimple() : nullptr;
  if (pcl == nullptr) return;
  if (m_ptabConditions == nullptr) m_ptabConditions = new std::vector<CConditionSimple*>();
  pcl->dwAddRef();
  m_ptabConditions->push_back(pcl);
}

void CFilter::__xInitHFilter(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                             bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions, bool bBornes) {
  __RetireConditionHFilter();
  if (m_pclHFilter != nullptr) m_pclHFilter->dwRelease();
  m_pclHFilter = nullptr;
  auto* pcl = new CHFilter(m_piGestionnaire, m_piAcces);
  pcl->dwAddRef();
  m_pclHFilter = pcl;
  if (bBornes) {
    pcl->xInit(pszCle, pclMin, bMinInclus, pclMax, bMaxInclus, sCondition, nOptions);
  } else {
    pcl->xInit(sCondition, nOptions, pszCle);
  }
  __AjouteConditionHFilter();
  __xModifParamFilter(false);
}

void CFilter::xInit(const CXYString<wchar_t>& sCondition, int nOptions, const wchar_t* pszCle) {
  __xInitHFilter(pszCle, nullptr, true, nullptr, true, sCondition, nOptions, false);
}

void CFilter::xInit(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
                    const CXYString<wchar_t>& sCondition, int nOptions) {
  __xInitHFilter(pszCle, pclMin, bMinInclus, pclMax, bMaxInclus, sCondition, nOptions, true);
}

// ---- Recompute.

void CFilter::__xModifParamFilter(bool bVerifSeule) {
  bool bChange = false;
  if (!m_bCleForcee) bChange = __bChercheCleParcours();
  if (!bChange && bVerifSeule) {
    __VerifConditionInverseDansFiltre();
    if (!m_bAucunEnreg) __VerifConditionJointureInverse();
    return;
  }
  __LibereIntervalles();
  __xBuildTabInterval();
}

bool CFilter::__bChercheCleParcours() {
  if (m_ptabConditions == nullptr || m_ptabConditions->empty()) {
    if (__bActifHFilter()) m_sCle = CXYString<wchar_t>(m_pclHFilter->pszGetNomCle());
    return false;
  }
  i64 llMin = -1;
  // The chosen pre-filter's name where it keeps it: a text of the key's
  // own only when the key changes.
  const wchar_t* pszCle = L"";
  for (std::size_t i = 0; i < m_ptabConditions->size(); ++i) {
    CPreFilter* pcl = (*m_ptabConditions)[i]->pclGetPreFilter();
    if (pcl == nullptr) continue;
    const i64 ll = pcl->llGetNbEnr();
    if (ll == -1) continue;
    if (llMin < 0 || ll < llMin) {
      llMin = ll;
      m_nChoisie = static_cast<int>(i);
      pszCle = pcl->pszGetCleParcours();
    }
  }
  if (*pszCle == 0) return false;
  if (bMemeCle(pszCle, m_sCle.pszGet())) {
    m_pszCleVue = pszCle;
    return false;
  }
  m_sCle = CXYString<wchar_t>(pszCle);
  return true;
}

CPreFilter* CFilter::__pclPreFilterMultiPlage() const {
  if (m_ptabConditions == nullptr) return nullptr;
  for (CConditionSimple* pcl : *m_ptabConditions) {
    CPreFilter* pclPre = pcl->pclGetPreFilter();
    if (pclPre != nullptr && pclPre->nGetNbPlage() > 1) return pclPre;
  }
  return nullptr;
}

void CFilter::__xBuildTabInterval() {
  m_bConditionDansIntervalle = false;
  m_bIntervallesLus = false;
  m_stJointure.bValide = false;
  const bool bActif = __bActifHFilter();
  if (m_ptabConditions != nullptr && !m_ptabConditions->empty()) {
    __VerifConditionInverseDansFiltre();
    if (m_bAucunEnreg) return;
    if (bActif && !m_bCleForcee) m_sCle = CXYString<wchar_t>(m_pclHFilter->pszGetNomCle());
    if (m_nChoisie < 0 || m_nChoisie >= static_cast<int>(m_ptabConditions->size())) {
      if (m_sCle.bEstVide() && m_piAcces != nullptr && m_piAcces->pszGetQueryParseKey() != nullptr)
        m_sCle = CXYString<wchar_t>(m_piAcces->pszGetQueryParseKey());
    } else if (CPreFilter* pclPre = (*m_ptabConditions)[m_nChoisie]->pclGetPreFilter()) {
      CInterval* pclComp = pclPre->xpclGetIntervalCleComp(m_piAcces, m_sCle.pszGet());
      if (pclComp != nullptr) m_tabIntervalles.push_back(pclComp);
      if (!m_sCle.bEstVide()) pclPre->TriePlage(m_sCle.pszGet());
      if (pclComp == nullptr) {
        int nD = 0, nF = 0;
        pclPre->GetPlage(pclPre->nGetPlageEnCours(), &nD, &nF);
        const std::vector<CBorne*>& tab = pclPre->tabGetListe();
        ICommandeForOp* piCommande = pclPre->piGetCommande();
        // The bound of the last interval made, its outer value and whether
        // its equality was converted as one value.
        CBorne* pclDerniere = nullptr;
        CAny* pclJointDerniere = nullptr;
        bool bEgaliteDerniere = false;
        // The interval made from a join's equality of a value of its own,
        // both sides given, neither prepared for spaces (the form the
        // reset takes again in place).
        CInterval* pclSimple = nullptr;
        for (int i = nD; i < nF; ++i) {
          CBorne* pcl = tab[i];
          if (!bMemeCle(pcl->pszGetNomColonne(), m_sCle.pszGet())) continue;
          const bool bJointure = pcl->bFlag(CBorne::kJOINTURE);
          CAny* pclJoint = nullptr;
          if (bJointure) {
            __LibereIntervalles();
            pclJoint = pcl->pclGetValeurMin(true);
            // A SELECT run with the mode bit that joins on null values
            // reads the null key.
            const bool bSelect = piCommande != nullptr && (piCommande->eGetType() == 1 || piCommande->eGetType() == 2) &&
                                 (piCommande->vnGetModeExecution() & kMODE_JOINTURE_NULL) != 0;
            // A range's side of a null outer value holds for no record either.
            const auto bCoteNul = [pcl](bool bMax) {
              const eOPEXPRESSION e = bMax ? pcl->eGetOpMax() : pcl->eGetOpMin();
              if (e < op::kINFERIEUR || e > op::kSUP_EGAL || (bMax ? pcl->pclGetMax() : pcl->pclGetMin()) == nullptr)
                return false;
              const CAny* pclValeur = bMax ? pcl->pclGetValeurMax(true) : pcl->pclGetValeurMin(true);
              return pclValeur != nullptr && pclValeur->bEstNull();
            };
            if (pcl->pclGetColonne() != nullptr && !bSelect &&
                (pcl->eGetOpMin() == op::kEGAL ? pclJoint == nullptr || pclJoint->bEstNull()
                                               : bCoteNul(false) || bCoteNul(true))) {
              // A join on a null value matches nothing, where its bound
              // holds for every record the condition lets through. Under an
              // OR the range may stand for other branches (a = x OR b = y,
              // b without a key, is one range on b): no interval then, the
              // records checked against the whole condition.
              if (pclPre->bHasOu()) break;
              m_bAucunEnreg = true;
              return;
            }
            CFilter::PrepareBorneAvecEspace(pcl);
          } else if (pcl->bCoteNulLitteral()) {
            // A comparison with NULL holds for no record; its value has no
            // form of the item's. Under an OR, as above.
            if (pclPre->bHasOu()) break;
            m_bAucunEnreg = true;
            return;
          }
          // A side past the range of the key's integer kind would wrap in
          // its key form: a minimum above the greatest value (a maximum
          // below the least) holds for no record, under an OR as above; a
          // minimum below the least (a maximum above the greatest) bounds
          // nothing. The records are checked against the condition after.
          const bool bMinDonne = pcl->pclGetMin() != nullptr || pcl->bMinPrepare();
          const bool bMaxDonne = pcl->pclGetMax() != nullptr || pcl->bMaxPrepare();
          // A join's equality: its outer value as read above, not again;
          // an equality of one literal: its one value tested once.
          const bool bValeurLue = bJointure && pclJoint != nullptr && pcl->bIsEgalite();
          const int nHorsMin = bMinDonne ? pcl->nHorsPlage(false, bValeurLue ? pclJoint : nullptr) : 0;
          const bool bMemeValeur = bMinDonne && (bValeurLue || pcl->bCotesUnLitteral());
          const int nHorsMax = !bMaxDonne    ? 0
                               : bMemeValeur ? nHorsMin
                                             : pcl->nHorsPlage(true, bValeurLue ? pclJoint : nullptr);
          if (nHorsMin > 0 || nHorsMax < 0) {
            if (pclPre->bHasOu()) break;
            m_bAucunEnreg = true;
            return;
          }
          CInterval* pclI = __pclIntervalleNeuf();
          try {
            CAny clMin, clMaxTravail;
            const bool bMin = bMinDonne && nHorsMin == 0;
            const bool bMax = bMaxDonne && nHorsMax == 0;
            // A new interval's upper side is made in its own room (an empty
            // one kept from the thread's last interval), no other value
            // sharing it yet; a reserve's values (which its sides may share)
            // are replaced as a whole.
            CAny* pclMax = bMax && pclI->bValeursVides() ? pclI->pclPlaceMax() : &clMaxTravail;
            // An equality's one value converted once, both sides that value;
            // a join's outer value is not read again.
            const bool bEgalite = pcl->bConvertBorneEgalite(pclMax, pclJoint);
            if (!bEgalite) pcl->ConvertBorne(m_piAcces, &clMin, pclMax, false);
            // A side without bound has no value (a reserve's is let go).
            pclI->SetValMin(bMin ? (bEgalite ? pclMax : &clMin) : nullptr);
            if (pclMax == &clMaxTravail) pclI->SetValMax(bMax ? &clMaxTravail : nullptr);
            pclI->SetMinIn(pcl->eGetOpMin() != op::kSUPERIEUR || (bMin && pcl->bFractionTronquee(false)));
            pclI->SetMaxIn(pcl->eGetOpMax() != op::kINFERIEUR || (bMax && pcl->bFractionTronquee(true)));
            pclI->SetActif(true);
            m_tabIntervalles.push_back(pclI);
            pclDerniere = pcl->bFlag(CBorne::kMIN_PREPARE | CBorne::kMAX_PREPARE) ? nullptr : pcl;
            pclJointDerniere = pclJoint;
            bEgaliteDerniere = bEgalite;
            pclSimple = bJointure && bValeurLue && !pclJoint->bEstNull() && bEgalite && bMin && bMax &&
                                pclDerniere != nullptr && pcl->pclGetColonne() != nullptr
                            ? pclI
                            : nullptr;
          } catch (...) {
            Rend(pclI);
            throw;
          }
          pcl->RetireFlags(CBorne::kMIN_PREPARE | CBorne::kMAX_PREPARE);
          if (bJointure) break;
        }
        __VerifConditionJointureInverse();
        if (m_bAucunEnreg) return;
        m_bConditionDansIntervalle =
            !bActif && __bConditionDansIntervalle(pclPre, nD, nF, pclDerniere, pclJointDerniere, bEgaliteDerniere);
        if (pclSimple != nullptr && !bActif && nF - nD == 1 && m_ptabConditions->size() == 1 && m_nChoisie == 0 &&
            pclPre->nGetNbPlage() == 1 && m_tabIntervalles.size() == 1 && m_tabIntervalles[0] == pclSimple) {
          bool bCompatible = false;
          int nTaille = 0;
          if (!__bEspaceDeBorne(pclDerniere, &bCompatible, &nTaille)) {
            STJointureSimple& st = m_stJointure;
            st.pclCondition = (*m_ptabConditions)[0];
            st.pclPre = pclPre;
            st.pclBorne = pclDerniere;
            st.nDebut = nD;
            st.pclIntervalle = pclSimple;
            IItemData* piCle = nullptr;
            st.bForme = __bFormeDansIntervalle(pclPre, nD, nF, pclDerniere, &piCle, &st.nMin, &st.nMax) &&
                        bComparaisonsDeCle(st.pclCondition->pclGetExpression(), piCle, st.nMin, st.nMax, true, 0);
            st.bValide = true;
          }
        }
      }
    }
  }
  if (bActif && (!m_bCleForcee || bMemeCle(m_pclHFilter->pszGetNomCle(), m_sCle.pszGet())))
    __xAjouteHFiltreDansTabInterval(m_pclHFilter);
}

bool CFilter::__bFormeDansIntervalle(CPreFilter* pclPre, int nDebut, int nFin, CBorne* pclBorne, IItemData** ppiCle,
                                     long long* pnMin, long long* pnMax) const {
  // One condition, one range of one bound, one interval from it.
  if (pclBorne == nullptr || m_ptabConditions == nullptr || m_ptabConditions->size() != 1 || m_nChoisie != 0 ||
      m_tabIntervalles.size() != 1 || nFin - nDebut != 1 || pclPre->nGetNbPlage() > 1 || m_piAcces == nullptr)
    return false;
  // The key's item as the bound's column holds it (the bound is on the
  // parse key: the build took it for its name).
  IItemData* piCle = piItemDeColonne(pclBorne->pclGetColonne());
  IItem* piItem = piCle != nullptr ? piCle->piGetItem() : nullptr;
  *ppiCle = piCle;
  return piItem != nullptr && !piItem->bComposed() && bPlageEntiere(piItem->wGetKLType(), pnMin, pnMax);
}

bool CFilter::__bConditionDansIntervalle(CPreFilter* pclPre, int nDebut, int nFin, CBorne* pclBorne, CAny* pclJoint,
                                         bool bEgalite) {
  IItemData* piCle = nullptr;
  long long nMin = 0, nMax = 0;
  if (!__bFormeDansIntervalle(pclPre, nDebut, nFin, pclBorne, &piCle, &nMin, &nMax)) return false;
  const bool bJointure = pclBorne->bFlag(CBorne::kJOINTURE);
  if (bJointure) {
    // The outer value as the interval took it.
    if (!bEgalite || !bEntierDans(pclJoint, nMin, nMax)) return false;
  } else {
    const eOPEXPRESSION eMin = pclBorne->eGetOpMin();
    const eOPEXPRESSION eMax = pclBorne->eGetOpMax();
    if (eMin != CBorne::kAUCUN && eMin != op::kEGAL && eMin != op::kSUPERIEUR && eMin != op::kSUP_EGAL) return false;
    if (eMax != CBorne::kAUCUN && eMax != op::kEGAL && eMax != op::kINFERIEUR && eMax != op::kINF_EGAL) return false;
    // Each side a literal: its value is known without evaluating anything.
    if (eMin != CBorne::kAUCUN && !bLitteralEntierDans(pclBorne->pclGetMin(), nMin, nMax)) return false;
    if (eMax != CBorne::kAUCUN && !bLitteralEntierDans(pclBorne->pclGetMax(), nMin, nMax)) return false;
  }
  return bComparaisonsDeCle((*m_ptabConditions)[0]->pclGetExpression(), piCle, nMin, nMax, bJointure, 0);
}

bool CFilter::__bEspaceDeBorne(CBorne* pcl, bool* pbCompatible, int* pnTaille) {
  *pbCompatible = false;
  *pnTaille = 0;
  if (pcl->pclGetColonne() == nullptr) return false;
  bool bStrict = false;
  CCondition::s_RecupTypeRubriqueEspace(pcl->pclGetColonne(), pbCompatible, &bStrict, pnTaille);
  bool bSupprime = false;
  if (!*pbCompatible && pcl->pclGetMax() != nullptr) {
    bool bC2 = false, bS2 = false;
    int n2 = 0;
    CCondition::s_RecupTypeRubriqueEspace(pcl->pclGetMax(), &bC2, &bS2, &n2);
    bSupprime = bC2;
  }
  return *pbCompatible || bSupprime;
}

void CFilter::PrepareBorneAvecEspace(CBorne* pcl) {
  pcl->RetireFlags(CBorne::kMIN_PREPARE | CBorne::kMAX_PREPARE);
  bool bCompatible = false;
  int nTaille = 0;
  if (!__bEspaceDeBorne(pcl, &bCompatible, &nTaille)) return;
  for (int nCote = 0; nCote < 2; ++nCote) {
    const eOPEXPRESSION e = nCote == 0 ? pcl->eGetOpMin() : pcl->eGetOpMax();
    COpExpression* pclV = nCote == 0 ? pcl->pclGetMin() : pcl->pclGetMax();
    if (pclV == nullptr || !(e == op::kEGAL || (e >= op::kINFERIEUR && e <= op::kSUP_EGAL))) continue;
    CAny* pclValeur = nCote == 0 ? pclV->pclEvalueAndGetValeur() : pclV->pclEvalueAndGetValeurSupLike();
    if (pclValeur == nullptr || pclValeur->bEstNull()) continue;
    CAny cl(*pclValeur);
    if (cl.__nCastTo(18, nullptr, 0) != 0) continue;
    if (bCompatible) {
      COpExpression::_CompleteEspace(&cl, nTaille);
    } else {
      COpExpression::_RetireEspace(&cl);
    }
    if (nCote == 0) {
      pcl->SetMinPrepare(cl);
    } else {
      pcl->SetMaxPrepare(cl);
    }
  }
}

void CFilter::__xAjouteHFiltreDansTabInterval(CHFilter* pclH) {
  const bool bDesc = pclH->bDescendantKey();
  auto pclB = std::make_unique<CInterval>();
  pclB->SetValMin(bDesc ? pclH->CInterval::pclGetValMax() : pclH->CInterval::pclGetValMin());
  pclB->SetMinIn(bDesc ? pclH->bMaxIn() : pclH->bMinIn());
  pclB->SetValMax(bDesc ? pclH->CInterval::pclGetValMin() : pclH->CInterval::pclGetValMax());
  pclB->SetMaxIn(bDesc ? pclH->bMinIn() : pclH->bMaxIn());
  pclB->SetActif(true);
  if (m_tabIntervalles.empty()) {
    pclB->dwAddRef();
    m_tabIntervalles.push_back(pclB.release());
    return;
  }
  for (std::size_t i = m_tabIntervalles.size(); i-- > 0;) {
    auto* pclA = static_cast<CInterval*>(m_tabIntervalles[i]);
    if (!__bFusionInterval(pclA, pclB.get())) continue;
    Rend(pclA);
    m_tabIntervalles.erase(m_tabIntervalles.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (m_tabIntervalles.empty()) m_bAucunEnreg = true;
}

bool CFilter::__bFusionInterval(CInterval* a, CInterval* b) {
  IItemData* piCle = m_piAcces != nullptr ? m_piAcces->piGetItemData(m_sCle.pszGet()) : nullptr;
  IItem* piItem = piCle != nullptr ? piCle->piGetItem() : nullptr;
  const bool bComposee = piItem != nullptr && piItem->bComposed();
  const bool bDesc = piItem != nullptr && (piItem->wGetKeyType() & kCLE_DESCENDANT) != 0;
  auto Meme = [&](const CAny& x, const CAny& y, CAny* px, CAny* py) {
    *px = x;
    *py = y;
    if (bComposee && nTailleDonnee(x) != nTailleDonnee(y)) {
      const unsigned long n = std::min(nTailleDonnee(x), nTailleDonnee(y));
      *px = clPrefixe(x, n);
      *py = clPrefixe(y, n);
    }
  };
  // One end of a made b's when b's is the tighter (the higher minimum, the
  // lower maximum, in the key's order) or, at equal values, when a's end is
  // inclusive; a's open end takes b's inclusion while it is inclusive.
  auto Resserre = [&](bool bMin) {
    const CAny* pa = bMin ? a->pclGetValMin() : a->pclGetValMax();
    const CAny* pb = bMin ? b->pclGetValMin() : b->pclGetValMax();
    const bool bAIn = bMin ? a->bMinIn() : a->bMaxIn();
    const bool bBIn = bMin ? b->bMinIn() : b->bMaxIn();
    PFCOMPARE pfnPlusSerre = nInferieur;
    if (bMin == bDesc) pfnPlusSerre = nSuperieur;
    bool bPrend = false;
    if (pb != nullptr) {
      bPrend = pa == nullptr;
      if (pa != nullptr) {
        CAny x, y;
        Meme(*pa, *pb, &x, &y);
        bPrend = bCompareAny(nEgalite, x, y) ? bAIn : bCompareAny(pfnPlusSerre, x, y);
      }
      if (bPrend) {
        if (bMin)
          a->SetValMin(pb);
        else
          a->SetValMax(pb);
      }
    } else {
      bPrend = pa == nullptr && bAIn;
    }
    if (!bPrend) return;
    if (bMin)
      a->SetMinIn(bBIn);
    else
      a->SetMaxIn(bBIn);
  };
  Resserre(true);
  Resserre(false);
  if (a->pclGetValMin() == nullptr || a->pclGetValMax() == nullptr) return false;
  CAny x, y;
  Meme(*a->pclGetValMin(), *a->pclGetValMax(), &x, &y);
  if (bCompareAny(nEgalite, x, y)) return !(a->bMinIn() && a->bMaxIn());
  return bDesc ? !bCompareAny(nSuperieur, x, y) : !bCompareAny(nInferieur, x, y);
}

void CFilter::__VerifConditionInverseDansFiltre() {
  m_bAucunEnreg = false;
  if (m_ptabConditions == nullptr) return;
  for (CConditionSimple* pcl : *m_ptabConditions) {
    CPreFilter* pclPre = pcl->pclGetPreFilter();
    m_bAucunEnreg = pclPre != nullptr && pclPre->bHasConditionInverse();
    if (!m_bAucunEnreg) {
      COpExpression* pclE = pcl->pclGetExpression();
      if (pclE != nullptr && pclE->eGetOperateur() == op::kLITTERAL) {
        CAny* pclV = pclE->pclGetValeur();
        const u16 t = pclV != nullptr && !pclV->bEstNull() ? pclV->nGetTypeCode() : 0;
        int n = 1;
        if ((t == 1 || t == 4 || t == 8) && pclV->nGetINT(&n) == 0 && n == 0) m_bAucunEnreg = true;
      }
    }
    if (m_bAucunEnreg) return;
  }
}

void CFilter::__VerifConditionJointureInverse() {
  if (!m_bJointure) m_bAucunEnreg = false;
  if (m_ptabConditions == nullptr) return;
  for (CConditionSimple* pclJ : *m_ptabConditions) {
    if (!pclJ->vbIsJointure()) continue;
    for (CConditionSimple* pclA : *m_ptabConditions) {
      if (pclA == pclJ || pclA->bIsConditionSimple()) continue;
      m_bAucunEnreg = pclA->bConditionJointureInverse(pclJ);
      if (m_bAucunEnreg) return;
    }
  }
}

// ---- Intervals and ranges.

const stTabInterval* CFilter::pclGetTabInterval() {
  m_bIntervallesLus = true;
  // Handed out again unchanged at each step of a join's inner side: the
  // copy only when the intervals changed, the few pointers compared in
  // place rather than through the library's comparison of bytes.
  const std::size_t nIntervalles = m_tabIntervalles.size();
  bool bMemes = m_tabPointeurs.size() == nIntervalles;
  for (std::size_t i = 0; bMemes && i < nIntervalles; ++i) bMemes = m_tabPointeurs[i] == m_tabIntervalles[i];
  if (!bMemes) m_tabPointeurs = m_tabIntervalles;
  m_stTab.nNombre = static_cast<u32>(m_tabPointeurs.size());
  m_stTab.ppiIntervalles = m_tabPointeurs.empty() ? nullptr : m_tabPointeurs.data();
  return &m_stTab;
}

bool CFilter::bDuplicateRecord() {
  if (m_ptabConditions == nullptr) return false;
  for (CConditionSimple* pcl : *m_ptabConditions) {
    CPreFilter* pclPre = pcl->pclGetPreFilter();
    if (pclPre == nullptr) continue;
    // Its setting on the access, right after its making, mostly: a
    // pre-filter the reset would leave as it is stays so.
    pclPre->xResetSaufSansEffet(m_piAcces, true, false);
    if (pclPre->nGetNbPlage() > 1) return true;
  }
  return false;
}

int CFilter::nGetNbPlage() {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  return pcl != nullptr ? pcl->nGetNbPlage() : 1;
}

int CFilter::nGetPlageEnCours() {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  return pcl != nullptr ? pcl->nGetPlageEnCours() : 0;
}

bool CFilter::bPlageVide() {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  return pcl != nullptr && pcl->bPlageVide();
}

void CFilter::__AjouteInfoPlageEnCours() {
  const int n = nGetPlageEnCours();
  for (const STInfoPlageRef& st : m_tabVisitees) {
    if (st.nPlage == n) return;
  }
  STInfoPlageRef st;
  st.nPlage = n;
  st.sCle = m_sCle.sGet();
  for (ISQLInterval* pi : m_tabIntervalles) {
    Prend(pi);
    st.tabIntervalles.push_back(pi);
  }
  m_tabVisitees.push_back(std::move(st));
}

bool CFilter::__bPlageEquivalente() const {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  const int n = pcl != nullptr ? pcl->nGetPlageEnCours() : 0;
  for (const STInfoPlageRef& st : m_tabVisitees) {
    if (st.nPlage == n) return false;
  }
  for (const STInfoPlageRef& st : m_tabVisitees) {
    if (!bMemeCle(st.sCle.pszGet(), m_sCle.pszGet()) && !(st.sCle.bEstVide() && m_sCle.bEstVide())) continue;
    if (st.tabIntervalles.size() != m_tabIntervalles.size()) continue;
    bool bEgal = true;
    for (std::size_t i = 0; i < st.tabIntervalles.size() && bEgal; ++i) {
      bEgal = *static_cast<CInterval*>(st.tabIntervalles[i]) == *static_cast<CInterval*>(m_tabIntervalles[i]);
    }
    if (bEgal) return true;
  }
  return false;
}

bool CFilter::__bPlageSuivanteVisitee(bool bSuivante) {
  for (;;) {
    if (!m_bAucunEnreg && !__bPlageEquivalente()) {
      __AjouteInfoPlageEnCours();
      return true;
    }
    CPreFilter* pcl = __pclPreFilterMultiPlage();
    if (pcl == nullptr) return false;
    const bool b = bSuivante ? pcl->xbPlageSuivante(m_piAcces, m_sCle.pszGet())
                             : pcl->xbPlagePrecedente(m_piAcces, m_sCle.pszGet());
    if (!b) return false;
    __xModifParamFilter(false);
  }
}

void CFilter::xPremierePlage() {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  if (pcl == nullptr) return;
  pcl->xPremierePlage(m_piAcces, m_sCle.pszGet());
  __xModifParamFilter(false);
  if (m_bAucunEnreg) return;
  __bPlageSuivanteVisitee(true);
}

void CFilter::xDernierePlage() {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  if (pcl == nullptr) return;
  pcl->xDernierePlage(m_piAcces, m_sCle.pszGet());
  __xModifParamFilter(false);
  if (m_bAucunEnreg) return;
  __bPlageSuivanteVisitee(false);
}

bool CFilter::xbPlageSuivante() {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  if (pcl == nullptr || !pcl->xbPlageSuivante(m_piAcces, m_sCle.pszGet())) return false;
  __xModifParamFilter(false);
  return __bPlageSuivanteVisitee(true);
}

bool CFilter::xbPlagePrecedente() {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  if (pcl == nullptr || !pcl->xbPlagePrecedente(m_piAcces, m_sCle.pszGet())) return false;
  __xModifParamFilter(false);
  return __bPlageSuivanteVisitee(false);
}

void CFilter::xChangePlage(int nPlage) {
  CPreFilter* pcl = __pclPreFilterMultiPlage();
  if (pcl == nullptr) return;
  pcl->xChangePlage(nPlage, m_piAcces);
  __xModifParamFilter(false);
  if (!m_bAucunEnreg) __AjouteInfoPlageEnCours();
}

void CFilter::__xResetPreFilter(CConditionSimple* pclCondition, bool bComplet) {
  CPreFilter* pcl = pclCondition->pclGetPreFilter();
  if (pcl != nullptr) {
    if (pclCondition->vbIsJointure() || pclCondition->vbUseInitialisedMainQuery())
      pcl->xReset(m_piAcces, true, bComplet);
    return;
  }
  pclCondition->xCreationPreFilter(false, m_bSansStat, m_ptabFichiers, nullptr);
  pcl = pclCondition->pclGetPreFilter();
  // A join's pre-filter made at its first reset takes the outer record's
  // values at once, so that its key and bounds serve this first record
  // too, not only those after it; not on a null value (an outer row
  // without partner), which the intervals read as no record.
  if (pcl != nullptr && pclCondition->vbIsJointure()) {
    bool bValeurs = true;
    for (CBorne* pclBorne : pcl->tabGetListe()) {
      if (!pclBorne->bFlag(CBorne::kJOINTURE)) continue;
      const CAny* pclValeur = pclBorne->pclGetValeurMin(true);
      if (pclValeur == nullptr || pclValeur->bEstNull()) bValeurs = false;
    }
    if (bValeurs) pcl->xReset(m_piAcces, true, bComplet);
  }
  if (pcl != nullptr && pcl->bJointureCleFixe() && !m_bCleForcee) __bChercheCleParcours();
}

void CFilter::xReset(bool bComplet) {
  __VidePlagesVisitees();
  if (m_ptabConditions != nullptr) {
    for (CConditionSimple* pcl : *m_ptabConditions) __xResetPreFilter(pcl, bComplet);
  }
  // A join's inner side, reset at each outer record: its one interval
  // takes the new outer value in place when nothing else changed.
  m_pszCleVue = nullptr;
  if (m_stJointure.bValide && (m_bCleForcee || !__bChercheCleParcours()) && __bRafraichitJointure()) return;
  __xModifParamFilter(false);
}

[[gnu::noinline]] bool CFilter::__bColonneDeLaCle(const wchar_t* pszColonne) const {
  // The same string's characters are the ones the choice compared: nothing
  // between that choice and this test writes the key or a column's name.
  return (m_pszCleVue != nullptr && pszColonne == m_pszCleVue) || bMemeCle(pszColonne, m_sCle.pszGet());
}

bool CFilter::__bRafraichitJointure() {
  // What the build would find before the bound: the same one condition,
  // pre-filter, range and bound, no language filter, the one interval
  // the build made held by nobody else (a saved position or a walked
  // range keeps its own).
  const STJointureSimple& st = m_stJointure;
  if (__bActifHFilter() || m_ptabConditions == nullptr || m_ptabConditions->size() != 1 ||
      (*m_ptabConditions)[0] != st.pclCondition || m_nChoisie != 0 || st.pclCondition->pclGetPreFilter() != st.pclPre ||
      m_tabIntervalles.size() != 1 || m_tabIntervalles[0] != st.pclIntervalle ||
      typeid(*st.pclIntervalle) != typeid(CInterval) || st.pclIntervalle->dwGetRefCount() != 1)
    return false;
  CPreFilter* pclPre = st.pclPre;
  CBorne* pcl = st.pclBorne;
  if (pclPre->nGetNbPlage() != 1) return false;
  // The build's steps before the bound, in its order.
  m_bConditionDansIntervalle = false;
  m_bIntervallesLus = false;
  __VerifConditionInverseDansFiltre();
  if (m_bAucunEnreg) return false;
  if (CInterval* pclComp = pclPre->xpclGetIntervalCleComp(m_piAcces, m_sCle.pszGet())) {
    Rend(pclComp);
    return false;
  }
  if (!m_sCle.bEstVide()) pclPre->TriePlage(m_sCle.pszGet());
  int nD = 0, nF = 0;
  pclPre->GetPlage(pclPre->nGetPlageEnCours(), &nD, &nF);
  const std::vector<CBorne*>& tab = pclPre->tabGetListe();
  if (nD != st.nDebut || nF != nD + 1 || nD < 0 || static_cast<std::size_t>(nD) >= tab.size() || tab[nD] != pcl ||
      !pcl->bFlag(CBorne::kJOINTURE) || !pcl->bIsEgalite() || pcl->pclGetColonne() == nullptr ||
      pcl->pclGetMin() == nullptr || pcl->pclGetMax() == nullptr || !__bColonneDeLaCle(pcl->pszGetNomColonne()))
    return false;
  // The bound's value: a null one, one past the key's range or one the
  // equality does not convert as one value takes the build (whose rules
  // those are); the space preparation does nothing to the bound's kinds.
  // A failure leaves the intervals as the build's would: gone.
  try {
    CAny* pclJoint = pcl->pclGetValeurMin(true);
    if (pclJoint == nullptr || pclJoint->bEstNull()) return false;
    pcl->RetireFlags(CBorne::kMIN_PREPARE | CBorne::kMAX_PREPARE);
    if (pcl->nHorsPlage(false, pclJoint) != 0) return false;
    CInterval* pclI = st.pclIntervalle;
    CAny* pclMin = pclI->pclGetValMin();
    CAny* pclMax = pclI->pclGetValMax();
    const COpExpression* pclCote = pcl->pclGetMax();
    if (pclMin != nullptr && pclMax != nullptr && pclMin != pclMax && typeid(*pclCote) == typeid(COpColonne)) {
      // A column's value (the equality converts it, never none): made into
      // the upper side's own room. The lower side keeps a copy of its bytes
      // in a block of its own, written over at each outer record; while it
      // shares the upper side's block (the interval as the build made it),
      // that share is let go first so that nobody else holds the upper
      // side's room, and the lower side takes a block of its own after.
      CKLBIN* pclBas = pclBinairePropre(pclMin);
      if (pclBas == nullptr) pclMin->__SetType(0);
      if (!pcl->bConvertBorneEgalite(pclMax, pclJoint)) {
        __LibereIntervalles();
        return false;
      }
      if (!bCopieBinaireEnPlace(pclMin, pclBas, *pclMax)) *pclMin = *pclMax;
    } else {
      CAny clValeur;
      if (!pcl->bConvertBorneEgalite(&clValeur, pclJoint)) return false;
      pclI->SetValMin(&clValeur);
      pclI->SetValMax(&clValeur);
    }
    pclI->SetMinIn(pcl->eGetOpMin() != op::kSUPERIEUR || pcl->bFractionTronquee(false));
    pclI->SetMaxIn(pcl->eGetOpMax() != op::kINFERIEUR || pcl->bFractionTronquee(true));
    pclI->SetActif(true);
    // __VerifConditionJointureInverse of the one condition: no other
    // condition to find inverse to it, only its reset of the flag.
    if (!m_bJointure) m_bAucunEnreg = false;
    if (m_bAucunEnreg) return true;
    m_bConditionDansIntervalle = st.bForme && bEntierDans(pclJoint, st.nMin, st.nMax);
  } catch (...) {
    __LibereIntervalles();
    throw;
  }
  return true;
}

void CFilter::xSetParseKey(const wchar_t* pszCle) {
  m_sCle = CXYString<wchar_t>(pszCle != nullptr ? pszCle : L"");
  m_bCleForcee = true;
  xReset(false);
}

bool CFilter::bConditionDansFiltre() {
  if (__bActifHFilter()) return false;
  if (m_ptabConditions == nullptr || m_ptabConditions->empty()) return true;
  // Else only a condition that the one interval holds exactly, once the
  // engine took that interval; any other keeps its record check.
  return m_bConditionDansIntervalle && m_bIntervallesLus;
}

// ---- Evaluation.

bool CFilter::xbEvalue(bool bForce) {
  if (!__bEvalueHFilter()) return false;
  if (m_ptabConditions == nullptr || m_ptabConditions->empty()) return true;
  if (m_ptabConditions->size() == 1 && !bForce && bConditionDansFiltre()) return true;
  for (CConditionSimple* pcl : *m_ptabConditions) {
    pcl->xRemplitTabItemDataRestant();
    if (!__bEvalueCondition(pcl->pclGetExpression())) return false;
  }
  return true;
}

bool CFilter::__bEvalueCondition(COpExpression* pclExpression) {
  if (pclExpression == nullptr) return true;
  // A range's comparisons of a column with whole numbers answer without
  // the tree's work values, the same truth.
  const int v = pclExpression->nVeriteConjonctionEntiere();
  if (v != -1) return v == 1;
  CAny cl;
  pclExpression->Evalue(&cl);
  if (pclExpression->eGetOperateur() == op::kFULLTEXT && !cl.bEstNull()) cl.__nCastTo(1, nullptr, 0);
  if (cl.bEstNull()) return false;
  const u16 t = cl.nGetTypeCode();
  if (t != 1 && t != 4 && t != 8) {
    // Any other result counts as its boolean value; one that has none is
    // false.
    if (cl.__nCastTo(1, nullptr, 0) != 0 || cl.bEstNull()) return false;
  }
  long long n = 0;
  return cl.nGetINT_64(&n) == 0 && n != 0;
}

bool CFilter::__bEvalueHFilter() {
  if (!__bActifHFilter() || m_pclHFilter->bCouvreTout()) return true;
  IItemData* pi = m_piAcces != nullptr ? m_piAcces->piGetItemData(m_pclHFilter->pszGetNomCle()) : nullptr;
  if (pi == nullptr) return true;
  CAny* pclValeur = pi->xpclGetCAny(-1);
  pi->xFillCAnyIndexedFormat(-1);
  if (pclValeur == nullptr) return false;
  IItem* piItem = pi->piGetItem();
  const u32 eType = piItem != nullptr ? piItem->eGetAnalysisType() : 0;
  const CAny* pclMin = m_pclHFilter->CInterval::pclGetValMin();
  const CAny* pclMax = m_pclHFilter->CInterval::pclGetValMax();
  if (eType == 39 || eType == 40) {
    ILocale* piLocale = pi->xpiGetCollator();
    if (piLocale == nullptr) xThrowErrorSQL(14, 1, ERRSQL_UNICODE);
    auto eCompare = [&](const CAny& a, const CAny& b) {
      void* pa = nullptr;
      void* pb = nullptr;
      const_cast<CAny&>(a).pclGetKind()->nGetDataAdr(&pa);
      const_cast<CAny&>(b).pclGetKind()->nGetDataAdr(&pb);
      return static_cast<int>(piLocale->eCompareQBUTF16Len(static_cast<const unsigned short*>(pa),
                                                           static_cast<int>(nTailleDonnee(a) / 2),
                                                           static_cast<const unsigned short*>(pb),
                                                           static_cast<int>(nTailleDonnee(b) / 2)));
    };
    if (pclMin != nullptr) {
      const int n = eCompare(*pclValeur, *pclMin);
      if (!(n == 1 || (n == 0 && m_pclHFilter->bMinIn()))) return false;
    }
    if (pclMax != nullptr) {
      const int n = eCompare(*pclValeur, *pclMax);
      if (!(n == -1 || (n == 0 && m_pclHFilter->bMaxIn()))) return false;
    }
    return true;
  }
  // The bounds are in the key's stored form (the engine converts the
  // language's values so): the record's value is compared in that form
  // too. Its own value, a number beside a key's bytes, compares with them
  // by no order of the key's.
  CAny clCle;
  pi->vxCalculateKeyValue(&clCle, pclValeur, 0);
  if (pclMin != nullptr && !bCompareAny(m_pclHFilter->bMinIn() ? static_cast<PFCOMPARE>(nSupEgal) : static_cast<PFCOMPARE>(nSuperieur), clCle, *pclMin))
    return false;
  if (pclMax != nullptr && !bCompareAny(m_pclHFilter->bMaxIn() ? static_cast<PFCOMPARE>(nInfEgal) : static_cast<PFCOMPARE>(nInferieur), clCle, *pclMax))
    return false;
  return true;
}

// ---- The language filter's switch.

IHFilter* CFilter::piGetHFilter() { return m_pclHFilter; }

void CFilter::SwitchFilter(const wchar_t* pszCle, bool bActif) {
  if (m_pclHFilter == nullptr || !bMemeCle(m_pclHFilter->pszGetNomCle(), pszCle != nullptr ? pszCle : L"")) return;
  if (m_pclHFilter->bActive() == bActif) return;
  __RetireConditionHFilter();
  m_pclHFilter->SetActive(bActif);
  // The condition follows the switch: back with the filter switched on.
  if (bActif) __AjouteConditionHFilter();
  __xModifParamFilter(false);
}

// ---- Saved positions.

int CFilter::xnSauvePosition() {
  auto pcl = std::make_unique<CContextFilter>();
  pcl->nPlage = nGetPlageEnCours();
  pcl->pclHFilter = m_pclHFilter;
  if (m_pclHFilter != nullptr) m_pclHFilter->dwAddRef();
  for (ISQLInterval* pi : m_tabIntervalles) {
    Prend(pi);
    pcl->tabIntervalles.push_back(pi);
  }
  pcl->nUtilisateurs = 1;
  auto it = std::find(m_tabPositions.begin(), m_tabPositions.end(), nullptr);
  if (it != m_tabPositions.end()) {
    *it = pcl.release();
    return static_cast<int>(it - m_tabPositions.begin());
  }
  m_tabPositions.push_back(pcl.get());
  pcl.release();
  return static_cast<int>(m_tabPositions.size()) - 1;
}

void CFilter::xRestaurePosition(int nPosition, bool bLibere) {
  if (nPosition < 0 || nPosition >= static_cast<int>(m_tabPositions.size()) || m_tabPositions[nPosition] == nullptr)
    return;
  CContextFilter* pcl = m_tabPositions[nPosition];
  __RetireConditionHFilter();
  if (m_pclHFilter != nullptr) m_pclHFilter->dwRelease();
  __LibereIntervalles();
  m_pclHFilter = pcl->pclHFilter;
  if (m_pclHFilter != nullptr) m_pclHFilter->dwAddRef();
  for (ISQLInterval* pi : pcl->tabIntervalles) {
    Prend(pi);
    m_tabIntervalles.push_back(pi);
  }
  // The restored filter's condition applies only while it is switched on.
  if (m_pclHFilter != nullptr && m_pclHFilter->bActive()) __AjouteConditionHFilter();
  if (CPreFilter* pclPre = __pclPreFilterMultiPlage()) {
    pclPre->xChangePlage(pcl->nPlage, m_piAcces);
    if (!m_bAucunEnreg) __AjouteInfoPlageEnCours();
  }
  if (bLibere) ReleasePosition(nPosition, 1);
}

void CFilter::AddRefPosition(int nPosition) {
  if (nPosition >= 0 && nPosition < static_cast<int>(m_tabPositions.size()) && m_tabPositions[nPosition] != nullptr)
    ++m_tabPositions[nPosition]->nUtilisateurs;
}

void CFilter::ReleasePosition(int nPosition, int nNombre) {
  if (nPosition < 0 || nPosition >= static_cast<int>(m_tabPositions.size())) return;
  for (int i = 0; i < nNombre && m_tabPositions[nPosition] != nullptr; ++i) {
    if (--m_tabPositions[nPosition]->nUtilisateurs > 0) continue;
    __LiberePosition(m_tabPositions[nPosition]);
    m_tabPositions[nPosition] = nullptr;
  }
}

void CFilter::AddRefPositionCopyOfContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                          ISQLFilter* piSource, int nPosition) {
  auto* pclSource = dynamic_cast<CFilter*>(piSource);
  if (nPosition < 0) return;
  if (nPosition < static_cast<int>(m_tabPositions.size()) && m_tabPositions[nPosition] != nullptr) {
    ++m_tabPositions[nPosition]->nUtilisateurs;
    return;
  }
  if (pclSource == nullptr || nPosition >= static_cast<int>(pclSource->m_tabPositions.size()) ||
      pclSource->m_tabPositions[nPosition] == nullptr)
    return;
  const CContextFilter* pclS = pclSource->m_tabPositions[nPosition];
  auto pcl = std::make_unique<CContextFilter>();
  pcl->nPlage = pclS->nPlage;
  if (pclS->pclHFilter != nullptr) {
    void* pv = nullptr;
    CHFilter* pclH = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<CInterval*>(pclS->pclHFilter), &pv, nullptr)) {
      pclH = static_cast<CHFilter*>(static_cast<CInterval*>(pv));
    } else {
      pclH = static_cast<CHFilter*>(pclS->pclHFilter->vxpclCopyContext(pclContexte, pclCopies, piInfo, 31));
    }
    pclH->dwAddRef();
    pcl->pclHFilter = pclH;
  }
  CTTableau<ISQLInterval*> tabS(4, 0), tabC(4, 0);
  for (ISQLInterval* pi : pclS->tabIntervalles) tabS.xAjoute(pi);
  CInterval::xCopyArrayIInterval(&tabC, &tabS, pclCopies, piInfo, 31);
  for (int i = 0; i < tabC.nGetNbElement(); ++i) pcl->tabIntervalles.push_back(tabC[i]);
  pcl->nUtilisateurs = 1;
  if (static_cast<int>(m_tabPositions.size()) <= nPosition) m_tabPositions.resize(static_cast<std::size_t>(nPosition) + 1);
  m_tabPositions[nPosition] = pcl.release();
}

// ---- Repositioning.

bool CFilter::bRepositionneDansPlage(ISQLFilter* piAncien, const CAny* pclValeurCle, u32* pnIntervalle) {
  __VidePlagesVisitees();
  if (pnIntervalle != nullptr) *pnIntervalle = static_cast<u32>(-1);
  if (m_ptabConditions == nullptr || m_ptabConditions->empty() || pclValeurCle == nullptr) return false;
  auto bCherche = [&]() {
    for (std::size_t i = 0; i < m_tabIntervalles.size(); ++i) {
      if (static_cast<CInterval*>(m_tabIntervalles[i])->bValeurEstDansInterval(*pclValeurCle)) {
        if (pnIntervalle != nullptr) *pnIntervalle = static_cast<u32>(i);
        return true;
      }
    }
    return false;
  };
  const int nAncienne = piAncien != nullptr ? piAncien->nGetPlageEnCours() : 0;
  if (nAncienne > 0 && nAncienne < nGetNbPlage()) {
    xChangePlage(nAncienne);
    if (bCherche()) return true;
  }
  xPremierePlage();
  do {
    if (bCherche()) return true;
  } while (xbPlageSuivante());
  if (pnIntervalle != nullptr) *pnIntervalle = static_cast<u32>(-1);
  return false;
}

// ---- Key order.

bool CFilter::vbParseKeyHasSameOrder(IItemData* piCle, IItem* piTri, int* peOrdre) {
  if (piCle == nullptr || piTri == nullptr || !piCle->bKey() || nGetNbPlage() >= 2) return false;
  IItem* piItem = piCle->piGetItem();
  if (piItem == nullptr) return false;
  auto Composantes = [](IItem* pi) {
    std::vector<IItem*> tab;
    if (pi->bComposed()) {
      for (int i = 0; i < pi->nGetNumComponents(); ++i) tab.push_back(pi->piGetComponent(i));
    } else {
      tab.push_back(pi);
    }
    return tab;
  };
  const std::vector<IItem*> tabCle = Composantes(piItem);
  const std::vector<IItem*> tabTri = Composantes(piTri);
  if (tabTri.size() > tabCle.size()) return false;
  const std::vector<CBorne*>* ptabBornes = nullptr;
  if (m_ptabConditions != nullptr && m_nChoisie >= 0 && m_nChoisie < static_cast<int>(m_ptabConditions->size())) {
    if (CPreFilter* pcl = (*m_ptabConditions)[m_nChoisie]->pclGetPreFilter()) ptabBornes = &pcl->tabGetListe();
  }
  std::size_t t = 0;
  int nSens = -1;
  for (std::size_t k = 0; k < tabCle.size() && t < tabTri.size(); ++k) {
    IItem* piK = tabCle[k];
    IItem* piT = tabTri[t];
    bool bCorrespond = piK != nullptr && piT != nullptr;
    if (bCorrespond) {
      const wchar_t* pszT = piT->pszGetNameInSource() != nullptr && *piT->pszGetNameInSource() != 0
                                ? piT->pszGetNameInSource()
                                : piT->pszGetName();
      bCorrespond = bMemeNomLogique(pszT, piK->pszGetName());
      const wchar_t* pszSK = piK->pszGetSourceName();
      const wchar_t* pszST = piT->pszGetSourceName();
      if (bCorrespond && pszSK != nullptr && pszST != nullptr && *pszSK != 0 && *pszST != 0)
        bCorrespond = bMemeNomLogique(pszSK, pszST);
      const u16 wK = piItem->bComposed() ? piItem->wGetKeyType(static_cast<int>(k)) : piK->wGetKeyType();
      const u16 wT = piT->wGetKeyType();
      const int nS = ((wK ^ wT) & kCLE_DESCENDANT) != 0 ? 1 : 0;
      if (bCorrespond && nSens >= 0 && nS != nSens) bCorrespond = false;
      if (bCorrespond && (wK & kCLE_TEXTE) != (wT & kCLE_TEXTE)) bCorrespond = false;
      if (bCorrespond && piK->vbUnicodeLinguistic() != piT->vbUnicodeLinguistic()) bCorrespond = false;
      if (bCorrespond && piK->vbUnicodeLinguistic() &&
          !bMemeNomLogique(piK->pszGetUnicodeLocale(), piT->pszGetUnicodeLocale()))
        bCorrespond = false;
      if (bCorrespond && nSens < 0) nSens = nS;
    }
    if (bCorrespond) {
      ++t;
      continue;
    }
    IItemData* piData = m_piAcces != nullptr && piK != nullptr ? m_piAcces->piGetItemData(piK->pszGetName()) : nullptr;
    if (ptabBornes == nullptr || piData == nullptr || !__bCanIgnoreCompForSort(*ptabBornes, piData)) return false;
  }
  if (t < tabTri.size()) return false;
  if (nSens == 1 && peOrdre != nullptr) *peOrdre = kORDRE_DESCENDANT;
  return true;
}

bool __bCanIgnoreCompForSort(const std::vector<CBorne*>& tabBornes, IItemData* piItem) {
  for (CBorne* pcl : tabBornes) {
    if (pcl->eGetOpMin() != op::kEGAL || pcl->eGetOpMax() != op::kEGAL) continue;
    if (pcl->pclGetMin() == nullptr || pcl->pclGetMin() != pcl->pclGetMax()) continue;
    if (pcl->pclGetMin()->eGetOperateur() != op::kLITTERAL || pcl->pclGetMin()->vbIsBorneSupLike()) continue;
    if (pcl->bUseColonne(piItem)) return true;
  }
  return false;
}

// ---- Conditions.

int CFilter::vnIgnoreCondition(IDataAccess* piAcces) {
  if (m_ptabConditions == nullptr) {
    for (CConditionSimple* pcl : m_tabIgnorees) pcl->dwRelease();
    m_tabIgnorees.clear();
    return 0;
  }
  for (CConditionSimple* pcl : m_tabIgnorees) m_ptabConditions->push_back(pcl);
  m_tabIgnorees.clear();
  if (piAcces != nullptr) {
    for (std::size_t i = m_ptabConditions->size(); i-- > 0;) {
      CConditionSimple* pcl = (*m_ptabConditions)[i];
      if (pcl->piGetDataAccess() == piAcces) continue;
      m_tabIgnorees.push_back(pcl);
      m_ptabConditions->erase(m_ptabConditions->begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return static_cast<int>(m_ptabConditions->size());
}

void CFilter::vRemplitTabItemDataRestant() {
  if (m_ptabConditions == nullptr) return;
  for (CConditionSimple* pcl : *m_ptabConditions) pcl->xRemplitTabItemDataRestant();
}

void CFilter::GetSQLCode(CXYString<wchar_t>* psCode, IDataAccess* piAcces) {
  if (psCode == nullptr || m_ptabConditions == nullptr) return;
  const COpExpression::CTexteCodeFiltre clCode;
  bool bPremier = true;
  for (CConditionSimple* pcl : *m_ptabConditions) {
    if (pcl->pclGetExpression() == nullptr) continue;
    if (!bPremier) psCode->nConcat(L" AND ", 5);
    bPremier = false;
    pcl->pclGetExpression()->vbGetSQL(psCode, piAcces);
  }
}

u32 CFilter::dwGetIdFromObject() {
  if (m_dwId == 0) {
    if (IQBUtil* pi = CSQLManager::s_piGetQBUtil()) m_dwId = pi->dwGetIdFromObject(this, 6);
  }
  return m_dwId;
}

// ---- Context copy.

void CFilter::vxCopyContext(CContext* pclContexte, CFilter* pclSource, CHashTableBounce* pclCopies,
                            ICopyContextInfo* piInfo, unsigned nFlags) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(static_cast<ISQLFilter*>(pclSource), nullptr, nullptr)) {
    if (!pclCopies->bAddElement(static_cast<ISQLFilter*>(pclSource), static_cast<ISQLFilter*>(this)))
      throw std::bad_alloc();
  }
  m_nChoisie = pclSource->m_nChoisie;
  m_sCle = pclSource->m_sCle;
  m_eOrdre = pclSource->m_eOrdre;
  m_bJointure = pclSource->m_bJointure;
  m_bAucunEnreg = pclSource->m_bAucunEnreg;
  m_bCleForcee = pclSource->m_bCleForcee;
  m_piGestionnaire = pclSource->m_piGestionnaire;
  m_ptabFichiers = pclSource->m_ptabFichiers;
  m_bSansStat = pclSource->m_bSansStat;
  m_piAcces = pclSource->m_piAcces;
  if (m_piAcces != nullptr) {
    IDataAccess* pi = nullptr;
    if (!m_piAcces->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)
      pi = m_piAcces->vxpiCopyContext(pclCopies, piInfo, nFlags);
    m_piAcces = pi;
  }
  if (pclSource->m_ptabConditions != nullptr) {
    m_ptabConditions = new std::vector<CConditionSimple*>();
    for (CConditionSimple* pclS : *pclSource->m_ptabConditions) {
      void* pv = nullptr;
      CConditionSimple* pcl = nullptr;
      if (pclCopies != nullptr && pclCopies->bGetElement(pclS, &pv, nullptr)) {
        pcl = static_cast<CConditionSimple*>(pv);
      } else {
        pcl = pclS->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      }
      pcl->dwAddRef();
      m_ptabConditions->push_back(pcl);
    }
  }
  CTTableau<ISQLInterval*> tabS(4, 0), tabC(4, 0);
  for (ISQLInterval* pi : pclSource->m_tabIntervalles) tabS.xAjoute(pi);
  CInterval::xCopyArrayIInterval(&tabC, &tabS, pclCopies, piInfo, nFlags);
  for (int i = 0; i < tabC.nGetNbElement(); ++i) m_tabIntervalles.push_back(tabC[i]);
  if (pclSource->m_pclHFilter != nullptr) {
    void* pv = nullptr;
    CHFilter* pclH = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<CInterval*>(pclSource->m_pclHFilter), &pv, nullptr)) {
      pclH = static_cast<CHFilter*>(static_cast<CInterval*>(pv));
    } else {
      pclH = static_cast<CHFilter*>(pclSource->m_pclHFilter->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags));
    }
    pclH->dwAddRef();
    m_pclHFilter = pclH;
  }
}

CFilter* CFilter::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   unsigned nFlags) {
  auto* pcl = new CFilter();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    void* pv = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<ISQLFilter*>(this), &pv, nullptr) &&
        pv == static_cast<ISQLFilter*>(pcl))
      pclCopies->bDeleteElement(static_cast<ISQLFilter*>(this), nullptr, nullptr);
    delete pcl;
    throw;
  }
  return pcl;
}

ISQLFilter* CFilter::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) {
  CFilter* pcl = vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
  pcl->AddRef();
  return pcl;
}

bool CFilter::bGetInterfaceHashReference(ISQLFilter** ppiCopie, CHashTableBounce* pclCopies, u32) {
  void* pv = nullptr;
  *ppiCopie = nullptr;
  if (pclCopies == nullptr || !pclCopies->bGetElement(static_cast<ISQLFilter*>(this), &pv, nullptr)) return false;
  *ppiCopie = static_cast<ISQLFilter*>(pv);
  return true;
}

}  // namespace vj
