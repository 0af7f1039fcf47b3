// The pre-filter's ranges: bounds no key can use, filters that restrict
// nothing, range deletion, same-column reduction, useless and mergeable
// ranges, and the orders of one-key mode.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/ITableDesc.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CConditionCleComp.h"
#include "sql/filters/CPreFilter.h"
#include "util/any/CAnyOperateurs.h"
#include "util/strings/StringCompare.h"

namespace vj {

bool gbReductionUneBorneSautee = true;
bool gbReconstructionUnePlageSautee = true;

namespace {

// An end of a bound during the same-column reduction.
struct CValeurBorne {
  CBorne* pclBorne;
  int nBorne;
  bool bMin;
  bool bGarde = true;
  // Number of bounds open after this end, in sorted order; 0 closes a group of overlapping bounds.
  int nProfondeur = 0;
};

// A prepared value wins over the expression's formatted one. Null stands for an end the bound does
// not have, which nCompareValBorne treats as infinite. The caller does not own the pointer.
const CAny* pclValeurFin(const CValeurBorne& st) {
  CBorne* pcl = st.pclBorne;
  if (st.bMin) {
    if (pcl->bMinPrepare()) return &pcl->clGetMinPrepare();
    return pcl->pclGetMin() != nullptr ? pcl->pclGetMin()->pclGetValeurFormat() : nullptr;
  }
  if (pcl->bMaxPrepare()) return &pcl->clGetMaxPrepare();
  return pcl->pclGetMax() != nullptr ? pcl->pclGetMax()->pclGetValeurFormat() : nullptr;
}

// The type of a key's binary image.
constexpr u16 kTYPE_IMAGE_CLE = 28;

// An end's value as its bound's column takes it: a column that leads a
// composite key of its own table is formatted as that key's binary image,
// which the bound's column, a plain item of another table, cannot take (a
// join's outer value); that end then gives the column's own value.
void ValeurPourColonne(const CValeurBorne& st, CAny* pcl) {
  // Changes the caller's copy only. A prepared end, an end that is not a column and the bound of a
  // composed item keep the image.
  if (pcl->bEstNull() || pcl->nGetTypeCode() != kTYPE_IMAGE_CLE) return;
  CBorne* pclBorne = st.pclBorne;
  if (st.bMin ? pclBorne->bMinPrepare() : pclBorne->bMaxPrepare()) return;
  COpExpression* pclFin = st.bMin ? pclBorne->pclGetMin() : pclBorne->pclGetMax();
  COpColonne* pclColonne = pclBorne->pclGetColonne();
  if (pclFin == nullptr || pclColonne == nullptr || pclFin->eGetOperateur() != op::kCOLONNE) return;
  IItemData* piItem = pclColonne->piGetItemData();
  IItem* pi = piItem != nullptr ? piItem->piGetItem() : nullptr;
  if (pi == nullptr || pi->bComposed()) return;
  if (const CAny* pclValeur = pclFin->pclGetValeur()) *pcl = *pclValeur;
}

// Strict order of the ends: -1, 0 or 1.
int nCompareValBorne(const CValeurBorne& a, const CValeurBorne& b) {
  // Two ends of one bound are ordered by side alone, the minimum first, without reading their
  // values.
  if (a.pclBorne == b.pclBorne) return a.bMin == b.bMin ? 0 : a.bMin ? -1 : 1;
  const CAny* va = pclValeurFin(a);
  const CAny* vb = pclValeurFin(b);
  if (va == nullptr || vb == nullptr) {
    // A missing minimum ranks below every value and a missing maximum above: for x <= 5 alone the
    // absent minimum is minus infinity and sorts before any valued end.
    auto nRang = [](const CValeurBorne& st, const CAny* v) { return v != nullptr ? 0 : st.bMin ? -1 : 1; };
    const int ra = nRang(a, va), rb = nRang(b, vb);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (va == nullptr && vb == nullptr) return a.bMin == b.bMin ? 0 : a.bMin ? -1 : 1;
  }
  CAny clA(*va), clB(*vb);
  if (clA.nGetTypeCode() != clB.nGetTypeCode()) {
    ValeurPourColonne(a, &clA);
    ValeurPourColonne(b, &clB);
  }
  if (clA.nGetTypeCode() != clB.nGetTypeCode()) {
    // The types still differ: a's column converts b's value, and b's column converts a's only when
    // a has no column.
    COpColonne* pclColA = a.pclBorne->pclGetColonne();
    COpColonne* pclColB = b.pclBorne->pclGetColonne();
    if (pclColA != nullptr) {
      CAny cl(clB);
      pclColA->GetConvertFormat(&clB, &cl);
    } else if (pclColB != nullptr) {
      CAny cl(clA);
      pclColB->GetConvertFormat(&clA, &cl);
    }
  }
  ILocale* piLocale = a.pclBorne->pclGetColonne() != nullptr ? a.pclBorne->pclGetColonne()->xpiGetCollator() : nullptr;
  if (piLocale == nullptr && b.pclBorne->pclGetColonne() != nullptr)
    piLocale = b.pclBorne->pclGetColonne()->xpiGetCollator();
  signed char bEgal = 0, bSup = 0;
  if (piLocale != nullptr) {
    COpExpression::nEgaliteUnicode(piLocale, &clA, &clB, &bEgal);
    if (bEgal == 0) COpExpression::nSuperieurUnicode(piLocale, &clA, &clB, &bSup);
  } else {
    nEgalite(clA, clB, &bEgal, 0);
    if (bEgal == 0) nSuperieur(clA, clB, &bSup, 0);
  }
  // On equal values a minimum comes before a maximum, so that 1 to 5 and 5 to 9 overlap at 5. In
  // the other order the reduction would take them for two separate stretches.
  if (bEgal != 0) return a.bMin == b.bMin ? 0 : a.bMin ? -1 : 1;
  return bSup != 0 ? 1 : -1;
}

// Without a column on both sides the bounds compare by their own names. Otherwise name and index
// must both agree, and a missing CColonne counts as different.
bool bMemeColonneBorne(const CBorne* a, const CBorne* b) {
  if (a->pclGetColonne() == nullptr || b->pclGetColonne() == nullptr) return a->bCompareNomColonne(*b);
  const CColonne* pa = a->pclGetColonne()->pclGetColonne();
  const CColonne* pb = b->pclGetColonne()->pclGetColonne();
  return pa != nullptr && pb != nullptr && bMemeNomLogique(pa->pszGetNomColonne(), pb->pszGetNomColonne()) &&
         pa->nGetIndice() == pb->nGetIndice();
}

// Takes the expression's plain value, unlike pclValeurFin, which takes the formatted one. Null
// means no minimum, and the sorts put it first.
const CAny* pclMinTri(CBorne* pcl) {
  if (pcl->bMinPrepare()) return &pcl->clGetMinPrepare();
  return pcl->pclGetMin() != nullptr ? pcl->pclGetMin()->pclGetValeur() : nullptr;
}

int nCompareAny(const CAny* a, const CAny* b) {
  signed char bEgal = 0, bSup = 0;
  nEgalite(*a, *b, &bEgal, 0);
  if (bEgal != 0) return 0;
  nSuperieur(*a, *b, &bSup, 0);
  return bSup != 0 ? 1 : -1;
}

}  // namespace

// ---- Deletion.

void CPreFilter::__SupprimePlage(std::vector<CBorne*>& tabListe, std::vector<int>& tabDebuts, int nPlage,
                                 int nPremiere, int nDerniere, bool bLibere) {
  // Callers pass an inclusive last place, nF - 1. For an empty range that is one less than the
  // first, which gives a count of 0: no bound is freed and only the range's entry goes.
  __xResoutCompte();
  const int nNombre = nDerniere >= nPremiere ? nDerniere - nPremiere + 1 : 0;
  if (bLibere && nNombre > 0) {
    for (int i = nPremiere; i <= nDerniere; ++i) delete tabListe[i];
    tabListe.erase(tabListe.begin() + nPremiere, tabListe.begin() + nDerniere + 1);
  }
  if (nPlage < static_cast<int>(tabDebuts.size())) tabDebuts.erase(tabDebuts.begin() + nPlage);
  if (&tabDebuts == &m_tabDebuts || m_tabDebutsFusion.empty()) {
    if (nPlage < static_cast<int>(m_tabContradiction.size()))
      m_tabContradiction.erase(m_tabContradiction.begin() + nPlage);
  } else if (nPlage < static_cast<int>(m_tabContradiction.size())) {
    m_tabContradiction.erase(m_tabContradiction.begin() + nPlage);
  }
  for (std::size_t i = static_cast<std::size_t>(std::max(nPremiere, 0)); i < tabListe.size(); ++i) {
    if (tabListe[i]->nGetPlage() > nPlage) tabListe[i]->SetPlage(tabListe[i]->nGetPlage() - 1);
  }
  // Starts 0, 2, 5 without range 1 are first 0, 5, then 0, 2, since the three bounds at 2 to 4 are
  // gone. Without the shift later ranges would point past their bounds.
  for (std::size_t i = static_cast<std::size_t>(nPlage); i < tabDebuts.size(); ++i) {
    if (tabDebuts[i] >= nNombre && bLibere) tabDebuts[i] -= nNombre;
  }
  // At least one range remains, empty if need be, so that place 0 stays valid for m_nPlage and
  // GetPlage.
  if (tabDebuts.empty()) {
    tabDebuts.push_back(0);
    if (m_tabContradiction.empty()) m_tabContradiction.push_back(0);
  }
  if (m_nPlage >= static_cast<int>(tabDebuts.size())) m_nPlage = static_cast<int>(tabDebuts.size()) - 1;
}

// The merged list, when there is one, is the list in use, and its starts go with it. nF is an open
// end, hence nF - 1.
void CPreFilter::__SupprimePlageListe(int nPlage) {
  int nD = 0, nF = 0;
  GetPlage(nPlage, &nD, &nF);
  if (m_tabFusion.empty()) {
    __SupprimePlage(m_tabBornes, m_tabDebuts, nPlage, nD, nF - 1, true);
  } else {
    __SupprimePlage(m_tabFusion, m_tabDebutsFusion, nPlage, nD, nF - 1, true);
  }
}

// Only m_tabBornes and its starts are adjusted; a caller holding an end of range must lower it
// itself. A range that starts at nBorne keeps its start: with 0, 3, 5, deleting bound 3 gives 0,
// 3, 4.
void CPreFilter::__xSupprimeBorne(int, int nBorne) {
  __xResoutCompte();
  delete m_tabBornes[nBorne];
  m_tabBornes.erase(m_tabBornes.begin() + nBorne);
  for (int& n : m_tabDebuts) {
    if (n > nBorne) --n;
  }
}

void CPreFilter::__ConservePlage(int nPlage) {
  __xResoutCompte();
  int nD = 0, nF = 0;
  const bool bFusion = !m_tabFusion.empty();
  // The merged list goes before GetPlage is asked, because the places are then used on
  // m_tabBornes.
  if (bFusion) {
    for (CBorne* pcl : m_tabFusion) delete pcl;
    m_tabFusion.clear();
    m_tabDebutsFusion.clear();
  }
  GetPlage(nPlage, &nD, &nF);
  std::vector<CBorne*> tab(m_tabBornes.begin() + nD, m_tabBornes.begin() + nF);
  for (int i = 0; i < static_cast<int>(m_tabBornes.size()); ++i) {
    if (i < nD || i >= nF) delete m_tabBornes[i];
  }
  m_tabBornes = std::move(tab);
  for (CBorne* pcl : m_tabBornes) pcl->SetPlage(0);
  m_tabDebuts.assign(1, 0);
  m_tabContradiction.assign(1, 0);
  m_nPlage = 0;
}

// The empty state is still one range, start 0 and no contradiction, without any bound;
// composite-key conditions go too. Both lists own their bounds, so both are freed.
void CPreFilter::__Vide() {
  __xResoutCompte();
  for (CBorne* pcl : m_tabBornes) delete pcl;
  for (CBorne* pcl : m_tabFusion) delete pcl;
  m_tabBornes.clear();
  m_tabFusion.clear();
  m_tabDebuts.assign(1, 0);
  m_tabContradiction.assign(1, 0);
  m_tabDebutsFusion.clear();
  __LibereCleComp();
  m_nPlage = 0;
}

// ---- Bounds no key can use.

void CPreFilter::__NettoyagePlage(IDataAccess* piAcces) {
  for (int r = 0; r < static_cast<int>(m_tabDebuts.size()); ++r) {
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    int nHorsCle = 0;
    for (int i = nD; i < nF; ++i) {
      if (!m_tabBornes[i]->bOnKey(piAcces)) ++nHorsCle;
    }
    ITableDesc* piTable = nHorsCle > 0 && piAcces != nullptr ? piAcces->piGetTableDesc() : nullptr;
    for (int k = 0; piTable != nullptr && nHorsCle > 0 && k < piTable->nGetNumItems(); ++k) {
      IItem* piItem = piTable->piSQLGetItem(k);
      if (piItem == nullptr || !piItem->bComposed()) continue;
      // Components count in key order, and the next is reached only through an equality. With a
      // key on a, b, c and a = 1, b > 3, c = 2, the bounds on a and b are marked and the one on c
      // is not.
      for (int c = 0; c < piItem->nGetNumComponents(); ++c) {
        IItem* piComp = piItem->piGetComponent(c);
        IItemData* piData = piComp != nullptr ? piAcces->piGetItemData(piComp->pszGetName()) : nullptr;
        bool bEgalite = false;
        for (int i = nD; i < nF; ++i) {
          CBorne* pcl = m_tabBornes[i];
          if (piData == nullptr || !pcl->bUseColonne(piData)) continue;
          // A column may appear in several composite keys; the flag keeps nHorsCle from falling
          // twice for one bound.
          if (!pcl->bFlag(CBorne::kSUR_CLE)) {
            pcl->AjouteFlags(CBorne::kSUR_CLE);
            --nHorsCle;
          }
          if (pcl->eGetOpMin() == op::kEGAL) bEgalite = true;
        }
        if (!bEgalite) break;
      }
    }
    // Ranges are alternatives, so one that no key serves has to be read in full and the keys of
    // the others gain nothing. The filter comes down to the first bound of that range, and the
    // walk over the ranges ends.
    if (nHorsCle == nF - nD && nF > nD) {
      __ConservePlage(r);
      while (m_tabBornes.size() > 1) {
        delete m_tabBornes.back();
        m_tabBornes.pop_back();
      }
      return;
    }
    if (nHorsCle > 0) {
      int nRetirees = 0;
      for (int i = nF - 1; i >= nD; --i) {
        if (m_tabBornes[i]->bFlag(CBorne::kSUR_CLE)) continue;
        delete m_tabBornes[i];
        m_tabBornes.erase(m_tabBornes.begin() + i);
        ++nRetirees;
      }
      for (std::size_t j = static_cast<std::size_t>(r) + 1; j < m_tabDebuts.size(); ++j) {
        if (m_tabDebuts[j] >= nRetirees) m_tabDebuts[j] -= nRetirees;
      }
    }
  }
}

void CPreFilter::__VerifFiltreInutile() {
  if (m_tabBornes.empty()) return;
  // A constant bound with neither end lets everything through. One range made only of such bounds,
  // or of none, passes all records, and the other ranges cannot take that back, so the whole
  // filter is emptied.
  for (int r = 0; r < static_cast<int>(m_tabDebuts.size()); ++r) {
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    bool bRestreint = false;
    for (int i = nD; i < nF && !bRestreint; ++i) {
      const CBorne* pcl = m_tabBornes[i];
      bRestreint = !pcl->bFlag(CBorne::kCONSTANTE) || pcl->pclGetMin() != nullptr || pcl->pclGetMax() != nullptr;
    }
    if (!bRestreint) {
      __Vide();
      return;
    }
  }
}

// ---- Same-column reduction of the current range.

void CPreFilter::__xReduitBorne() {
  // A filter of one bound: the reduction makes that bound again and the
  // check at the end gives it up (or, for a bound whose minimum sorts above
  // its maximum, makes nothing): the merged lists stay as they are, empty.
  if (gbReductionUneBorneSautee && m_tabBornes.size() == 1 && m_tabFusion.empty() && m_tabDebutsFusion.empty()) return;
  // Ends of one column's bounds are sorted and swept, and each overlap keeps its last minimum and
  // first maximum: 1 to 5 with 3 to 9 sorts as 1, 3, 5, 9 with depths 1, 2, 1, 0 and leaves 3 to
  // 5. The results are new bounds in m_tabFusion; m_tabBornes is not changed.
  __xResoutCompte();
  int nD = 0, nF = 0;
  if (m_nPlage >= static_cast<int>(m_tabDebuts.size())) return;
  nD = m_tabDebuts[m_nPlage];
  nF = m_nPlage + 1 < static_cast<int>(m_tabDebuts.size()) ? m_tabDebuts[m_nPlage + 1]
                                                          : static_cast<int>(m_tabBornes.size());
  const std::size_t nFusionAvant = m_tabFusion.size();
  std::vector<int> tabFaits;
  for (int i = nD; i < nF; ++i) {
    if (std::any_of(tabFaits.begin(), tabFaits.end(),
                    [&](int j) { return m_tabBornes[j]->bCompareNomColonne(*m_tabBornes[i]); }))
      continue;
    tabFaits.push_back(i);
    std::vector<CValeurBorne> tab;
    for (int j = i; j < nF; ++j) {
      if (j != i && !m_tabBornes[j]->bCompareNomColonne(*m_tabBornes[i])) continue;
      tab.push_back({m_tabBornes[j], j, true});
      tab.push_back({m_tabBornes[j], j, false});
    }
    std::stable_sort(tab.begin(), tab.end(),
                     [](const CValeurBorne& a, const CValeurBorne& b) { return nCompareValBorne(a, b) < 0; });
    int nProf = 0;
    for (std::size_t k = 0; k < tab.size(); ++k) {
      // After a group closes at 0 the next end opens a new one at 1, whichever side it is.
      if (k == 0 || nProf == 0) {
        nProf = 1;
      } else {
        nProf += tab[k].bMin ? 1 : -1;
      }
      tab[k].nProfondeur = nProf;
    }
    bool bSaute = false;
    for (std::size_t k = 0; k < tab.size(); ++k) {
      // The overlap is already found: the remaining ends of its group are dropped up to the one
      // that closes it.
      if (bSaute) {
        tab[k].bGarde = false;
        if (tab[k].nProfondeur == 0) bSaute = false;
        continue;
      }
      // A deeper end follows, so another bound starts before this one ends and its minimum is
      // tighter.
      if (k + 1 < tab.size() && tab[k + 1].nProfondeur > tab[k].nProfondeur) {
        tab[k].bGarde = false;
        continue;
      }
      // This end and the next form the overlap. 1 to 3 and 5 to 9 have depths 1, 0, 1, 0: nothing
      // is skipped and both pairs stay, two bounds on one column.
      if (k + 1 < tab.size()) {
        ++k;
        if (tab[k].nProfondeur > 0) bSaute = true;
      }
    }
    CBorne* pclEnCours = nullptr;
    for (const CValeurBorne& st : tab) {
      if (!st.bGarde) continue;
      // Kept ends come in pairs: the first opens a bound and gives its minimum and flags, the
      // second its maximum.
      if (pclEnCours == nullptr) {
        pclEnCours = st.pclBorne->pclGetColonne() != nullptr ? new CBorne(st.pclBorne->pclGetColonne())
                                                             : new CBorne(st.pclBorne->piGetFullText());
        pclEnCours->SetMin(st.pclBorne->pclGetMin(), st.pclBorne->eGetOpMin());
        u8 by = st.pclBorne->byGetFlags() & (CBorne::kCONSTANTE | CBorne::kJOINTURE | CBorne::kSUR_CLE);
        if (st.pclBorne->pclGetColonne() == nullptr) by |= CBorne::kCONSTANTE | CBorne::kSUR_CLE;
        pclEnCours->SetFlags(by);
        if (st.pclBorne->bMinPrepare()) pclEnCours->SetMinPrepare(st.pclBorne->clGetMinPrepare());
        pclEnCours->SetPlage(st.pclBorne->nGetPlage());
        continue;
      }
      pclEnCours->SetMax(st.pclBorne->pclGetMax(), st.pclBorne->eGetOpMax());
      // The two ends may come from different bounds: the result is constant only if both are, and
      // a join's bound if either is.
      if (!st.pclBorne->bFlag(CBorne::kCONSTANTE)) pclEnCours->RetireFlags(CBorne::kCONSTANTE);
      if (st.pclBorne->bFlag(CBorne::kJOINTURE)) pclEnCours->AjouteFlags(CBorne::kJOINTURE);
      if (st.pclBorne->bMaxPrepare()) pclEnCours->SetMaxPrepare(st.pclBorne->clGetMaxPrepare());
      try {
        m_tabFusion.push_back(pclEnCours);
      } catch (...) {
        delete pclEnCours;
        throw;
      }
      const int nPlageB = pclEnCours->nGetPlage();
      // The first merged bound of a range sets its start. Ranges have to be reduced in rising
      // order: one taken after a higher range would find a start already there, 0.
      if (static_cast<int>(m_tabDebutsFusion.size()) <= nPlageB) {
        while (static_cast<int>(m_tabDebutsFusion.size()) < nPlageB) m_tabDebutsFusion.push_back(0);
        m_tabDebutsFusion.push_back(static_cast<int>(m_tabFusion.size()) - 1);
      }
      pclEnCours = nullptr;
    }
    delete pclEnCours;  // an odd end left alone (a bound whose minimum sorts above its maximum)
  }
  // A reduction that gained nothing for this range is given up.
  if (m_tabFusion.size() - nFusionAvant == static_cast<std::size_t>(nF - nD) && m_tabFusion.size() == m_tabBornes.size()) {
    // Reached only when the merged list is as long as the whole of m_tabBornes, so a gain in an
    // earlier range keeps the merged list for all of them.
    for (CBorne* pcl : m_tabFusion) delete pcl;
    m_tabFusion.clear();
    m_tabDebutsFusion.clear();
  }
}

// ---- Useless ranges.

void CPreFilter::__SupprimePlagesInutiles(IDataAccess* piAcces) {
  // A range alone without a join's bound: nothing to delete, and the
  // estimates' entries the totals have just made (its constant bounds
  // entered in the list's order from an empty table, no composite key's
  // condition beside them) are the ones the rebuild below would make
  // again; a join's bound, which the rebuild enters and the totals do
  // not, takes the rebuild.
  if (gbReconstructionUnePlageSautee && nGetNbPlage() == 1 &&
      std::none_of(tabGetListe().begin(), tabGetListe().end(),
                   [](const CBorne* pcl) { return pcl->bFlag(CBorne::kJOINTURE); })) {
    m_nPlage = 0;
    return;
  }
  // Contradictory ranges go first (they are never compared), one range
  // staying at least.
  for (int i = 0; i < nGetNbPlage() && nGetNbPlage() > 1;) {
    if (bPlageContradictoire(i)) {
      __SupprimePlageListe(i);
    } else {
      ++i;
    }
  }
  // A range alone shares its bounds with none.
  if (nGetNbPlage() > 1) __SupprimePlagesPartagees();
  for (int r = 0; r < nGetNbPlage(); ++r) {
    m_nPlage = r;
    __xReBuildTabStat(piAcces);
  }
  m_nPlage = 0;
}

void CPreFilter::__SupprimePlagesPartagees() {
  // Two ranges share a bound only when a bound of the first on a key (or a
  // full-text one) has the digest of a bound of the second: each range is
  // compared, in order, only with the later ranges holding such a bound,
  // found by digest. Ranges are known by a number of their own while the
  // deletions move their places; deleted bounds leave their digests behind,
  // which only brings a comparison that finds nothing.
  const int nPlages = nGetNbPlage();
  std::vector<int> tabNumero(static_cast<std::size_t>(nPlages));   // place -> number
  std::vector<int> tabPlace(static_cast<std::size_t>(nPlages));    // number -> place, -1 once deleted
  std::unordered_map<u64, std::vector<int>> tabParSignature;       // digest -> numbers, each once, in order
  for (int r = 0; r < nPlages; ++r) {
    tabNumero[static_cast<std::size_t>(r)] = tabPlace[static_cast<std::size_t>(r)] = r;
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    for (int k = nD; k < nF; ++k) {
      CBorne* pcl = tabGetListe()[static_cast<std::size_t>(k)];
      pcl->CalculeSignature();
      std::vector<int>& tab = tabParSignature[pcl->nGetSignature()];
      if (tab.empty() || tab.back() != r) tab.push_back(r);
    }
  }
  // Must be called in step with each deletion. Places 0 to 3 without place 1: number 1 gets -1,
  // numbers 2 and 3 move to places 1 and 2.
  auto Supprimee = [&](int nPlace) {
    tabPlace[static_cast<std::size_t>(tabNumero[static_cast<std::size_t>(nPlace)])] = -1;
    tabNumero.erase(tabNumero.begin() + nPlace);
    for (std::size_t q = static_cast<std::size_t>(nPlace); q < tabNumero.size(); ++q)
      tabPlace[static_cast<std::size_t>(tabNumero[q])] = static_cast<int>(q);
  };
  // The places after i of the ranges that may share a bound with it.
  std::vector<int> tabCandidats;
  auto Candidats = [&](int i) {
    tabCandidats.clear();
    int nD = 0, nF = 0;
    GetPlage(i, &nD, &nF);
    for (int a = nD; a < nF; ++a) {
      const CBorne* pcl = tabGetListe()[static_cast<std::size_t>(a)];
      // The same bounds are passed over in __nSupprimePlageIdentique, so none that could be shared
      // is missed.
      if (pcl->pclGetColonne() != nullptr && !pcl->bFlag(CBorne::kSUR_CLE)) continue;
      auto it = tabParSignature.find(pcl->nGetSignature());
      if (it == tabParSignature.end()) continue;
      for (int n : it->second) {
        const int nPlace = tabPlace[static_cast<std::size_t>(n)];
        // Leaves out deleted ranges, at -1, and the earlier ones, whose turn as i has passed.
        if (nPlace > i) tabCandidats.push_back(nPlace);
      }
    }
    std::sort(tabCandidats.begin(), tabCandidats.end());
    tabCandidats.erase(std::unique(tabCandidats.begin(), tabCandidats.end()), tabCandidats.end());
  };
  for (int i = 0; i < nGetNbPlage() - 1; ++i) {
    Candidats(i);
    bool bReprendI = false;
    for (std::size_t k = 0; k < tabCandidats.size();) {
      const int j = tabCandidats[k];
      const int nAvant = nGetNbPlage();
      const int n = __nSupprimePlageIdentique(i, j);
      // The count tells what happened, since the call also returns -1 when it removed bounds but
      // no range.
      const int nSupprimees = nAvant - nGetNbPlage();
      if (nSupprimees == 0) {
        ++k;
        continue;
      }
      // Both ranges emptied: j went first.
      if (nSupprimees == 2) Supprimee(j);
      Supprimee(nSupprimees == 2 ? i : n);
      if (n == i) {
        bReprendI = true;
        break;
      }
      // The range now at j is compared next.
      Candidats(i);
      // Later places have moved down, so the candidates were made again and the walk resumes at
      // the first one not below j. Candidates 2, 4, 5 become 3, 4 when the range at 2 goes and the
      // bounds of i are unchanged: 3 is next.
      k = static_cast<std::size_t>(std::lower_bound(tabCandidats.begin(), tabCandidats.end(), j) - tabCandidats.begin());
    }
    if (bReprendI) --i;
  }
}

// Simplifies two ranges that share bounds, with i before j. Either the shared column's bounds go
// from both, when the other columns serve them for less, or one range absorbs the other. Returns
// the place of the deleted range, or -1 when both stay, even if they lost bounds.
int CPreFilter::__nSupprimePlageIdentique(int i, int j) {
  std::vector<CBorne*>& tab = m_tabFusion.empty() ? m_tabBornes : m_tabFusion;
  int nDi = 0, nFi = 0, nDj = 0, nFj = 0;
  GetPlage(i, &nDi, &nFi);
  GetPlage(j, &nDj, &nFj);
  // Shared bounds, by column.
  struct stPartage {
    CBorne* pclBorne;
    // Bounds of range i on this column that equal some bound of range j.
    int nPartages;
  };
  std::vector<stPartage> tabPartages;
  bool bJointure = false;
  for (int a = nDi; a < nFi; ++a) {
    if (tab[a]->bFlag(CBorne::kJOINTURE)) bJointure = true;
  }
  for (int b = nDj; b < nFj; ++b) {
    if (tab[b]->bFlag(CBorne::kJOINTURE)) bJointure = true;
  }
  const bool bJointureI = std::any_of(tab.begin() + nDi, tab.begin() + nFi, [](CBorne* p) { return p->bFlag(CBorne::kJOINTURE); });
  const bool bJointureJ = std::any_of(tab.begin() + nDj, tab.begin() + nFj, [](CBorne* p) { return p->bFlag(CBorne::kJOINTURE); });
  for (int a = nDi; a < nFi; ++a) {
    CBorne* pcl = tab[a];
    if (pcl->pclGetColonne() != nullptr && !pcl->bFlag(CBorne::kSUR_CLE)) continue;
    bool bEgale = false;
    for (int b = nDj; b < nFj && !bEgale; ++b) bEgale = *pcl == *tab[b];
    if (!bEgale) continue;
    auto it = std::find_if(tabPartages.begin(), tabPartages.end(),
                           [&](const stPartage& st) { return st.pclBorne->bCompareNomColonne(*pcl); });
    if (it == tabPartages.end()) {
      tabPartages.push_back({pcl, 1});
    } else {
      ++it->nPartages;
    }
  }
  if (tabPartages.empty()) return -1;
  int nMeilleur = -1;
  i64 llCoutMeilleur = 0;
  // The cheapest shared column is the candidate; one without an estimate, or whose bound has
  // neither end, cannot be it.
  for (std::size_t k = 0; k < tabPartages.size(); ++k) {
    CBorne* pcl = tabPartages[k].pclBorne;
    const int nStat = __nChercheStat(pcl->pszGetNomColonne());
    if (nStat < 0 || (pcl->pclGetMin() == nullptr && pcl->pclGetMax() == nullptr)) continue;
    if (nMeilleur < 0 || m_tabStats[nStat].llCout < llCoutMeilleur) {
      nMeilleur = static_cast<int>(k);
      llCoutMeilleur = m_tabStats[nStat].llCout;
    }
  }
  if (nMeilleur < 0) return -1;
  // The shared bounds belong to range i, whose bounds may go below: their
  // columns are kept on clones.
  std::vector<std::unique_ptr<CBorne>> tabReferences;
  for (stPartage& st : tabPartages) {
    tabReferences.emplace_back(st.pclBorne->pclGetClone());
    st.pclBorne = tabReferences.back().get();
  }
  CBorne* pclPartage = tabPartages[nMeilleur].pclBorne;
  auto nCompte = [&](int nD, int nF) {
    int n = 0;
    for (int k = nD; k < nF; ++k) n += tab[k]->bCompareNomColonne(*pclPartage) ? 1 : 0;
    return n;
  };
  // Each range must have no other bound on the shared column. If i has x >= 3 and x < 9 as two
  // bounds and j only the first, the counts are 2 and 1 against one shared, and nothing is done.
  if (nCompte(nDi, nFi) != tabPartages[nMeilleur].nPartages || nCompte(nDj, nFj) != tabPartages[nMeilleur].nPartages)
    return -1;
  // The costs are those the estimates gathered over every range.
  const wchar_t* pszMin = nullptr;
  // Lowest estimate among the range's bounds on other columns that a key can serve, -1 when there
  // is none. pszMin is overwritten by each call, so the name for i is saved before asking for j.
  auto llStatMin = [&](int nD, int nF) {
    i64 ll = -1;
    pszMin = nullptr;
    for (int k = nD; k < nF; ++k) {
      CBorne* pcl = tab[k];
      if (pcl->bCompareNomColonne(*pclPartage)) continue;
      if (pcl->pclGetMin() == nullptr && pcl->pclGetMax() == nullptr) continue;
      if (pcl->pclGetColonne() != nullptr && !pcl->bFlag(CBorne::kSUR_CLE)) continue;
      const int nStat = __nChercheStat(pcl->pszGetNomColonne());
      if (nStat < 0) continue;
      if (ll < 0 || m_tabStats[nStat].llCout < ll) {
        ll = m_tabStats[nStat].llCout;
        pszMin = m_tabStats[nStat].pszGetNomColonne();
      }
    }
    return ll;
  };
  const i64 llI = llStatMin(nDi, nFi);
  const wchar_t* pszMinI = pszMin;
  const i64 llJ = llStatMin(nDj, nFj);
  if (llI >= 0 && llJ >= 0 && !bJointure) {
    // One column for both ranges counts once.
    const i64 llTotal = bMemeNomLogique(pszMinI, pszMin) ? llI : llI + llJ;
    // With 500 for the shared column and 100 and 200 for the others, 300 is cheaper: the ranges
    // drop the shared bounds and keep their own. A join in either range rules this out.
    if (llTotal < llCoutMeilleur) {
      int nSupprimee = -1;
      // j first: it lies after i, so what is erased there does not move the bounds of i.
      for (int r : {j, i}) {
        int nD = 0, nF = 0;
        GetPlage(r, &nD, &nF);
        for (int k = nF - 1; k >= nD; --k) {
          if (!tab[k]->bCompareNomColonne(*pclPartage)) continue;
          delete tab[k];
          tab.erase(tab.begin() + k);
          std::vector<int>& tabD = m_tabFusion.empty() ? m_tabDebuts : m_tabDebutsFusion;
          for (std::size_t q = static_cast<std::size_t>(r) + 1; q < tabD.size(); ++q) --tabD[q];
        }
        GetPlage(r, &nD, &nF);
        if (nF == nD) {
          __SupprimePlageListe(r);
          nSupprimee = r;
        }
      }
      return nSupprimee;
    }
  }
  // One range absorbs the other.
  const bool bGardeI = bJointureI == bJointureJ || bJointureI;
  const int nGarde = bGardeI ? i : j;
  const int nSupprime = bGardeI ? j : i;
  __SupprimePlageListe(nSupprime);
  const int nGardeApres = nGarde > nSupprime ? nGarde - 1 : nGarde;
  int nD = 0, nF = 0;
  GetPlage(nGardeApres, &nD, &nF);
  std::vector<CBorne*>& tabL = m_tabFusion.empty() ? m_tabBornes : m_tabFusion;
  std::vector<int>& tabD = m_tabFusion.empty() ? m_tabDebuts : m_tabDebutsFusion;
  // What restricted only one range must go, or records of the other would be lost: x = 3 and y =
  // 1, or x = 3 and z = 2, becomes x = 3. Joins on any shared column stay.
  for (int k = nF - 1; k >= nD; --k) {
    CBorne* pcl = tabL[k];
    const bool bPartagee = std::any_of(tabPartages.begin(), tabPartages.end(),
                                       [&](const stPartage& st) { return st.pclBorne->bCompareNomColonne(*pcl); });
    if (pcl->bCompareNomColonne(*pclPartage) || (pcl->bFlag(CBorne::kJOINTURE) && bPartagee)) continue;
    delete pcl;
    tabL.erase(tabL.begin() + k);
    for (std::size_t q = static_cast<std::size_t>(nGardeApres) + 1; q < tabD.size(); ++q) --tabD[q];
  }
  return nSupprime;
}

// ---- Merging single-bound ranges.

int CPreFilter::__nPlageDe(const CBorne* pcl) const {
  // The bound's own range number is tried first, then all ranges are searched. Bounds are matched
  // by address; -1 means that no range holds it.
  int nD = 0, nF = 0;
  GetPlage(pcl->nGetPlage(), &nD, &nF);
  for (int k = nD; k < nF; ++k) {
    if (tabGetListe()[static_cast<std::size_t>(k)] == pcl) return pcl->nGetPlage();
  }
  for (int r = 0; r < nGetNbPlage(); ++r) {
    GetPlage(r, &nD, &nF);
    for (int k = nD; k < nF; ++k) {
      if (tabGetListe()[static_cast<std::size_t>(k)] == pcl) return r;
    }
  }
  return -1;
}

void CPreFilter::__FusionnePlageMonoRubriqueIntersection(IDataAccess* piAcces) {
  // Only ranges of one bound merge, and only on one column: each column's
  // ranges are paired among themselves, in the order of the ranges (those
  // of other columns never merge with them). A bound's range is its range
  // number, kept as ranges are deleted. A range alone merges with none.
  if (nGetNbPlage() < 2) return;
  std::unordered_map<u32, std::vector<CBorne*>> tabParColonne;
  std::vector<u32> tabColonnes;  // in the order of their first range
  for (int r = 0; r < nGetNbPlage(); ++r) {
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    if (nF - nD != 1) continue;
    CBorne* pcl = tabGetListe()[static_cast<std::size_t>(nD)];
    // Names with the same hash would share a group; bUnion still decides on each pair.
    std::vector<CBorne*>& tab = tabParColonne[pcl->dwGetHashNomColonne()];
    if (tab.empty()) tabColonnes.push_back(pcl->dwGetHashNomColonne());
    tab.push_back(pcl);
  }
  std::unordered_map<const CBorne*, STDoubleAny> tabValeurs;
  bool bFusion = false;
  for (u32 dw : tabColonnes) {
    std::vector<CBorne*>& tab = tabParColonne[dw];
    const std::size_t n = tab.size();
    // While a range is an equality of an integer, only the ranges of the
    // same value or of other bounds can unite with it: those are taken in
    // order from two lists, the others passed over.
    std::vector<char> tabMort(n, 0);
    std::vector<std::size_t> tabAutres;
    std::unordered_map<long long, std::vector<std::size_t>> tabParValeur;
    for (std::size_t k = 0; k < n; ++k) {
      long long nValeur = 0;
      if (tab[k]->bEgaliteEntiere(&nValeur)) {
        tabParValeur[nValeur].push_back(k);
      } else {
        tabAutres.push_back(k);
      }
    }
    auto Premier = [](const std::vector<std::size_t>& tabListe, std::size_t p) {
      auto it = std::lower_bound(tabListe.begin(), tabListe.end(), p);
      return it != tabListe.end() ? *it : SIZE_MAX;
    };
    auto Retire = [](std::vector<std::size_t>& tabListe, std::size_t k) {
      auto it = std::lower_bound(tabListe.begin(), tabListe.end(), k);
      if (it != tabListe.end() && *it == k) tabListe.erase(it);
    };
    for (std::size_t a = 0; a < n; ++a) {
      if (tabMort[a] != 0) continue;
      for (std::size_t p = a + 1;;) {
        long long nValeur = 0;
        std::size_t k = SIZE_MAX;
        // Asked on each turn, because a union may turn an equality into a wider bound, which then
        // tries all living ranges after it. For x = 5 followed by x = 7, x > 8 and x = 5, only the
        // last two are tried.
        if (tab[a]->bEgaliteEntiere(&nValeur)) {
          auto it = tabParValeur.find(nValeur);
          k = std::min(Premier(tabAutres, p), it != tabParValeur.end() ? Premier(it->second, p) : SIZE_MAX);
        } else {
          for (k = p; k < n && tabMort[k] != 0; ++k) {
          }
          if (k >= n) k = SIZE_MAX;
        }
        if (k == SIZE_MAX) break;
        p = k + 1;
        if (!tab[a]->bUnion(tab[k], &tabValeurs[tab[a]], &tabValeurs[tab[k]])) continue;
        long long nK = 0;
        // The equality path does not look at tabMort, so a merged range must leave its list, or
        // its freed bound would be read later.
        if (tab[k]->bEgaliteEntiere(&nK)) {
          Retire(tabParValeur[nK], k);
        } else {
          Retire(tabAutres, k);
        }
        // The next line frees the bound whose address is the key of this entry.
        tabValeurs.erase(tab[k]);
        __SupprimePlageListe(__nPlageDe(tab[k]));
        tabMort[k] = 1;
        bFusion = true;
      }
    }
  }
  if (bFusion) {
    for (int r = 0; r < nGetNbPlage(); ++r) {
      m_nPlage = r;
      __xReBuildTabStat(piAcces);
    }
    m_nPlage = 0;
  }
}

// ---- Orders of one-key mode.

void CPreFilter::__TrieBornesUneCle() {
  // The range number comes first, so each range keeps its stretch of the list and m_tabDebuts
  // stays right. Inside a range, bounds on one column rise by minimum, those without one first;
  // different columns or types are left in their order.
  std::stable_sort(m_tabBornes.begin(), m_tabBornes.end(), [](CBorne* a, CBorne* b) {
    if (a->nGetPlage() != b->nGetPlage()) return a->nGetPlage() < b->nGetPlage();
    if (!bMemeColonneBorne(a, b)) return false;
    const CAny* va = pclMinTri(a);
    const CAny* vb = pclMinTri(b);
    if (va == nullptr || vb == nullptr) return va == nullptr && vb != nullptr;
    if (va->nGetTypeCode() != vb->nGetTypeCode()) return false;
    return nCompareAny(va, vb) < 0;
  });
}

void CPreFilter::TriePlage(const wchar_t* pszCle) {
  if (!m_bUneCle || m_bPlagesTriees || nGetNbPlage() <= 1 || pszCle == nullptr) return;
  __xResoutCompte();
  const int n = nGetNbPlage();
  std::vector<int> tabOrdre(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) tabOrdre[static_cast<std::size_t>(r)] = r;
  auto pclPremiere = [&](int r, int nDepuis) -> int {
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    for (int k = std::max(nD, nDepuis); k < nF; ++k) {
      if (STR_nCompareW(tabGetListe()[k]->pszGetNomColonne(), pszCle, 1) == 0) return k;
    }
    return -1;
  };
  auto nCompare = [&](int a, int b) {
    if (a == b) return 0;
    const int ka = pclPremiere(a, 0);
    int kb = pclPremiere(b, 0);
    if (ka < 0 || kb < 0) return 0;
    const CAny* va = pclMinTri(tabGetListe()[ka]);
    // The types must match for a comparison: the bounds of b on the key are tried in turn until
    // one has the type of a's first, and without any the ranges count as equal.
    while (kb >= 0) {
      const CAny* vb = pclMinTri(tabGetListe()[kb]);
      if (va == nullptr || vb == nullptr) return va == vb ? 0 : va == nullptr ? -1 : 1;
      if (va->nGetTypeCode() == vb->nGetTypeCode()) return nCompareAny(va, vb);
      kb = pclPremiere(b, kb + 1);
    }
    return 0;
  };
  std::stable_sort(tabOrdre.begin(), tabOrdre.end(), [&](int a, int b) { return nCompare(a, b) < 0; });
  std::vector<CBorne*> tabNouvelles;
  std::vector<int> tabDebuts;
  std::vector<signed char> tabContradiction;
  for (int r : tabOrdre) {
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    tabDebuts.push_back(static_cast<int>(tabNouvelles.size()));
    tabContradiction.push_back(bPlageContradictoire(r) ? 1 : 0);
    for (int k = nD; k < nF; ++k) {
      CBorne* pcl = tabGetListe()[k];
      pcl->SetPlage(static_cast<int>(tabDebuts.size()) - 1);
      tabNouvelles.push_back(pcl);
    }
  }
  if (!m_tabFusion.empty()) {
    // The pointers gathered above are then those of the merged list: they pass to m_tabBornes
    // without being freed, and the original bounds, no longer used, are deleted. Without a merged
    // list they are the original bounds and nothing is freed.
    for (CBorne* pcl : m_tabBornes) delete pcl;
    m_tabFusion.clear();
    m_tabDebutsFusion.clear();
  }
  m_tabBornes = std::move(tabNouvelles);
  m_tabDebuts = std::move(tabDebuts);
  m_tabContradiction = std::move(tabContradiction);
  m_bPlagesTriees = true;
}

// Empties the whole filter as soon as one range would not restrict the key enough. The key is the
// caller's, or else the one of the best estimate; with neither, or with composite-key conditions
// outside one-key mode, the filter stays.
void CPreFilter::SupprimeFiltreInutile(IDataAccess* piAcces, const wchar_t* pszCle) {
  __xResoutCompte();
  if (tabGetListe().empty()) return;
  if (!m_tabCleComp.empty() && !m_bUneCle) return;
  CXYString<wchar_t> sCle;
  if (pszCle != nullptr && *pszCle != 0) {
    sCle = CXYString<wchar_t>(pszCle);
  } else if (m_nMeilleure >= 0) {
    sCle = CXYString<wchar_t>(m_tabStats[m_nMeilleure].pszGetNomColonne());
  } else {
    return;
  }
  const i64 llN = m_bSansStat || piAcces == nullptr ? 0 : piAcces->xllHNbEnr(1, 1);
  // Reading nearly everything is no gain: the threshold is the count less 100 above 1000 records,
  // less a tenth otherwise. 5000 gives 4900, 1000 gives 900 and 55 gives 50, as the tenth is
  // rounded down.
  const i64 llSeuil = llN > 1000 ? llN - 100 : llN - static_cast<i64>(static_cast<double>(llN)) / 10;
  for (int r = 0; r < nGetNbPlage(); ++r) {
    // A contradictory range does not count, as it can bring no record.
    if (bPlageContradictoire(r)) continue;
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    CBorne* pclSurCle = nullptr;
    for (int k = nD; k < nF && pclSurCle == nullptr; ++k) {
      if (bMemeNomLogique(tabGetListe()[k]->pszGetNomColonne(), sCle.pszGet())) pclSurCle = tabGetListe()[k];
    }
    if (pclSurCle == nullptr) {
      // A range that names the key through a composite-key condition
      // restricts it: it passes.
      const bool bComposite = std::any_of(m_tabCleComp.begin(), m_tabCleComp.end(), [&](CConditionCleComp* pcl) {
        return bMemeNomLogique(pcl->sGetCle().pszGet(), sCle.pszGet());
      });
      // Nothing restricts this range on the key, so the other ranges' bounds would not spare the
      // full read.
      if (!bComposite) {
        __Vide();
        return;
      }
      continue;
    }
    if (piAcces != nullptr && piAcces->bStatAvailable(sCle.pszGet()) &&
        pclSurCle->llGetHeuristiqueStat(piAcces) >= llSeuil) {
      __Vide();
      return;
    }
  }
}

}  // namespace vj
