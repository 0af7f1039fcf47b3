/*
 * Turns the bounds put on the components of a composite key into one interval over the whole key.
 * xAjouteBorne stores one bound per component, in the key's component order, since a bound's index
 * is also used as its component's index. xConstruitValCondition then joins the leading bounds into
 * a lower and an upper key value, kept in the inherited interval, and xFormateIndex converts those
 * two ends to the index's form, so it must come after. bCleCompOkPourTri reads the same stored
 * bounds to tell whether the index already gives a requested sort order.
 */
#include "sql/filters/CConditionCleComp.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/ITableDesc.h"
#include "sql/expressions/CColonne.h"
#include "sql/filters/CBorne.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "util/any/CAnyOperateurs.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CKLBIN.h"

namespace vj {

namespace {

// Bits of the word wGetKeyType returns, for one component when given its index, or for the whole
// key item when called without one.
constexpr u16 kCLE_DESCENDANT = 0x0400;
constexpr u16 kCLE_IGNORE_CASSE = 0x0080;
constexpr u16 kCLE_IGNORE_ACCENTS = 0x0020;
// The key value built from the bytes given, without the item's cast.
constexpr unsigned kCLE_TELLE_QUELLE = 0x20;

// A copy of the value of an end, a null replaced by the empty string
// converted to the value's own type, so that no null reaches the engine.
CAny* pclValeurComposante(const CAny* pcl) {
  // The copy belongs to the caller. It is made even for a non-null value, so the bound's own value
  // is never altered.
  auto* pclCopie = new CAny(*pcl);
  if (pclCopie->bEstNull()) {
    const u16 nType = pclCopie->nGetTypeCode();
    static const wchar_t kVide[] = L"";
    CAny clVide;
    clVide.__SetType(110);
    clVide.pclGetKind()->SetValue(kVide);
    clVide.SetFlags(0);
    *pclCopie = clVide;
    // The type was read before the copy was overwritten. With type 0 there is nothing to cast to
    // and the empty string stays as it is.
    if (nType != 0) pclCopie->__nCastTo(nType, nullptr, 0);
  }
  return pclCopie;
}

// A null on either side, or a comparison that returns an error code, counts as not equal, so a
// component compared with null is never taken as fixed by an equality.
bool bEgales(const CAny* a, const CAny* b) {
  if (a->bEstNull() || b->bEstNull()) return false;
  signed char bRes = 0;
  return nEgalite(*a, *b, &bRes, 0) == 0 && bRes != 0;
}

}  // namespace

// The sides must have been evaluated beforehand: a value not prepared is read from its expression
// node with pclGetValeur, which does not evaluate it.
void CConditionCleComp::xAjouteBorne(const CBorne* pclBorne) {
  auto pst = std::make_unique<stBORNECLECOMP>();
  pst->sComposante = CXYString<wchar_t>(pclBorne->pszGetNomColonne());
  const COpExpression* pclMax = pclBorne->pclGetMax();
  pst->bCommencePar = pclMax != nullptr && pclMax->vbIsBorneSupLike();
  const CAny* pclValMax = nullptr;
  if (pclMax != nullptr)
    pclValMax = pclBorne->bMaxPrepare() ? &pclBorne->clGetMaxPrepare() : const_cast<COpExpression*>(pclMax)->pclGetValeur();
  const COpExpression* pclMin = pclBorne->pclGetMin();
  const CAny* pclValMin = nullptr;
  if (pclMin != nullptr)
    pclValMin = pclBorne->bMinPrepare() ? &pclBorne->clGetMinPrepare() : const_cast<COpExpression*>(pclMin)->pclGetValeur();
  CInterval& cl = pst->clIntervalle;
  cl._Reset();
  cl.SetValMin(pclValMin);
  cl.SetValMax(pclValMax);
  // Only a strict operator excludes an end. A side without a bound (operator 33) is therefore
  // marked as included, with a null value.
  cl.SetMaxIn(pclBorne->eGetOpMax() != op::kINFERIEUR);
  cl.SetMinIn(pclBorne->eGetOpMin() != op::kSUPERIEUR);
  cl.SetActif(true);
  // Ownership passes to the array only once the insertion has succeeded; if it throws, the
  // unique_ptr still frees the bound.
  m_tabBornes.xAjoute(pst.get());
  pst.release();
}

// The array holds plain pointers, so each bound is deleted before its slot is removed. The count
// of usable bounds goes back to 0 with them, which keeps xFormateIndex from relying on a bound
// that is gone.
void CConditionCleComp::VideTabBorne() {
  for (int i = 0; i < m_tabBornes.nGetNbElement(); ++i) delete m_tabBornes[i];
  m_tabBornes.Supprime(0, m_tabBornes.nGetNbElement());
  m_nBornesUtiles = 0;
}

// Looks at the last stored bound alone, since a prefix can only end the key value; false when
// there is none.
bool CConditionCleComp::bIsCommancePar() const {
  const int n = m_tabBornes.nGetNbElement();
  return n != 0 && m_tabBornes[n - 1]->bCommencePar;
}

// Callers use the result without testing it: a missing access, description or key raises an SQL
// error here.
IItem* CConditionCleComp::__xpiGetCle(IDataAccess* piAcces) const {
  ITableDesc* piDesc = piAcces != nullptr ? piAcces->piGetTableDesc() : nullptr;
  IItem* piCle = piDesc != nullptr ? piDesc->piSQLGetItem(static_cast<int>(m_nIndiceCle)) : nullptr;
  if (piCle == nullptr) xThrowErrorSQL(38, 1, ERRSQL_INTERNE, L"composite key not found");
  return piCle;
}

// Example on ascending components a and b, with a = 5 and b > 3: the lower key is (5, 3),
// excluded, and the upper key is (5), included. If b is descending, its sides swap: the lower key
// is (5) and the upper one (5, 3), excluded.
void CConditionCleComp::xConstruitValCondition(IDataAccess* piAcces) {
  IItem* piCle = __xpiGetCle(piAcces);
  const int nComposantes = piCle->nGetNumComponents();
  // The bounds that can serve: a starts-with bound only on a component
  // whose key ignores case and accents, as LIKE does (the rows of a key
  // that keeps them would fall outside the prefix's range).
  int nBornes = m_tabBornes.nGetNbElement();
  if (nComposantes > 0 && nBornes > nComposantes) nBornes = nComposantes;
  for (int i = 0; i < nBornes; ++i) {
    const u16 w = piCle->wGetKeyType(i);
    if (m_tabBornes[i]->bCommencePar && (w & (kCLE_IGNORE_CASSE | kCLE_IGNORE_ACCENTS)) !=
                                            (kCLE_IGNORE_CASSE | kCLE_IGNORE_ACCENTS)) {
      // The bounds after this one are dropped too, because a key value can't skip a component.
      nBornes = i;
      break;
    }
  }
  m_nBornesUtiles = nBornes;
  // The lower and upper side of each bound: on a descending component the
  // bound's maximum is its lower side.
  struct STCote {
    const CAny* pclBas;
    bool bBasIn;
    const CAny* pclHaut;
    bool bHautIn;
  };
  std::vector<STCote> tabCotes;
  // L and U count the leading components that have a lower and an upper side. Once one side is
  // missing, its flag stays false and later bounds can't lengthen that key value, though the other
  // side may go on.
  int L = 0, U = 0;
  bool bL = true, bU = true;
  for (int i = 0; i < nBornes && (bL || bU); ++i) {
    CInterval& cl = m_tabBornes[i]->clIntervalle;
    const bool bDesc = (piCle->wGetKeyType(i) & kCLE_DESCENDANT) != 0;
    STCote st = bDesc ? STCote{cl.pclGetValMax(), cl.bIsMaxIn(), cl.pclGetValMin(), cl.bIsMinIn()}
                      : STCote{cl.pclGetValMin(), cl.bIsMinIn(), cl.pclGetValMax(), cl.bIsMaxIn()};
    tabCotes.push_back(st);
    if (bL && st.pclBas != nullptr) ++L; else bL = false;
    if (bU && st.pclHaut != nullptr) ++U; else bU = false;
  }
  // Neither end can be built, for instance when the first bound is an unusable prefix: the
  // interval stays active with no ends, so it restricts nothing.
  if (L == 0 && U == 0) {
    _Reset();
    SetMinIn(true);
    SetMaxIn(true);
    SetActif(true);
    return;
  }
  // tabValeurs owns the component copies while tab lends their addresses to the key builder; both
  // are emptied together before the upper key, or tab would keep pointers to freed values.
  std::vector<std::unique_ptr<CAny>> tabValeurs;
  std::vector<CAny*> tab;
  CAny clBas, clHaut;
  if (L > 0) {
    for (int i = 0; i < L; ++i) {
      tabValeurs.emplace_back(pclValeurComposante(tabCotes[i].pclBas));
      tab.push_back(tabValeurs.back().get());
    }
    piAcces->vxHBuildKeyValueByIndice(&clBas, m_nIndiceCle, static_cast<u32>(L), tab.data());
  }
  if (U > 0) {
    // Each component's own upper side: the leading bounds are equalities
    // as the pre-filter builds them, where both sides agree, and a range
    // on a leading component keeps its own upper end.
    tabValeurs.clear();
    tab.clear();
    for (int i = 0; i < U; ++i) {
      tabValeurs.emplace_back(pclValeurComposante(tabCotes[i].pclHaut));
      tab.push_back(tabValeurs.back().get());
    }
    piAcces->vxHBuildKeyValueByIndice(&clHaut, m_nIndiceCle, static_cast<u32>(U), tab.data());
  }
  // Whether an end is included depends on the last component that went into it; the components
  // before it only lead up to that value.
  const bool bMinIn = L > 0 ? tabCotes[L - 1].bBasIn : true;
  const bool bMaxIn = U > 0 ? tabCotes[U - 1].bHautIn : true;
  _Reset();
  SetValMin(L > 0 ? &clBas : nullptr);
  SetValMax(U > 0 ? &clHaut : nullptr);
  SetMinIn(bMinIn);
  SetMaxIn(bMaxIn);
  SetActif(true);
}

void CConditionCleComp::xFormateIndex(IDataAccess* piAcces, bool) {
  IItemData* piItemData = piAcces != nullptr ? piAcces->piGetItemDataIndice(static_cast<int>(m_nIndiceCle)) : nullptr;
  IItem* piItem = piItemData != nullptr ? piItemData->piGetItem() : nullptr;
  if (piItem == nullptr) xThrowErrorSQL(38, 2, ERRSQL_INTERNE, L"composite key not found");
  const bool bDesc = (piItem->wGetKeyType() & kCLE_DESCENDANT) != 0;
  CAny* pclMin = pclGetValMin();
  CAny* pclMax = pclGetValMax();
  // On a descending key the two ends trade places for the conversion, as the options differ for
  // the lower and upper one, and are swapped back afterwards.
  if (bDesc) std::swap(pclMin, pclMax);
  // The ends are the key's stored bytes, component after component: taken
  // as they stand (option 0x20), never cast to the key item's own type,
  // which would cut them at their first zero byte.
  CAny clMin, clMax;
  if (pclMin != nullptr) piItemData->vxCalculateKeyValue(&clMin, pclMin, kCLE_TELLE_QUELLE);
  // The prefix conversion applies only if the last stored bound was really used. With three bounds
  // whose third is a prefix rejected by xConstruitValCondition, 2 differs from 3 and the upper end
  // is converted as an ordinary one.
  const bool bCommencePar = m_nBornesUtiles > 0 && m_nBornesUtiles == m_tabBornes.nGetNbElement() && bIsCommancePar();
  if (pclMax != nullptr) {
    if (bCommencePar) {
      // The prefix's upper end as raw bytes, keyed as a binary value.
      void* p = nullptr;
      unsigned long n = 0;
      pclMax->pclGetKind()->nGetDataAdr(&p);
      pclMax->pclGetKind()->nGetDataSize(&n);
      CKLBIN clOctets(static_cast<const unsigned char*>(p), p != nullptr ? static_cast<int>(n) : 0);
      CAny clBinaire;
      clBinaire.__SetType(28);
      clBinaire.pclGetKind()->SetValue(&clOctets);
      clBinaire.SetFlags(0);
      piItemData->vxCalculateKeyValue(&clMax, &clBinaire, 7 | kCLE_TELLE_QUELLE);
    } else {
      piItemData->vxCalculateKeyValue(&clMax, pclMax, 4 | kCLE_TELLE_QUELLE);
    }
  }
  // Back to the interval's own ends.
  CAny* pclNouveauMin = pclMin != nullptr ? &clMin : nullptr;
  CAny* pclNouveauMax = pclMax != nullptr ? &clMax : nullptr;
  if (bDesc) std::swap(pclNouveauMin, pclNouveauMax);
  SetValMin(pclNouveauMin);
  SetValMax(pclNouveauMax);
}

// Example on a key (a, b, c) sorted by b then c: with a = 5, component a is passed over because
// its bound fixes it, then b and c match and the answer is true. Without that bound it is false.
bool CConditionCleComp::bCleCompOkPourTri(IDataAccess* piAcces, const wchar_t* const* ppszNoms,
                                          const bool* pbDescendant, int nEntrees) {
  IItem* piCle = __xpiGetCle(piAcces);
  if (nEntrees <= 0 || ppszNoms[0] == nullptr) return false;
  const int nComposantes = piCle->nGetNumComponents();
  int nEntree = 0;
  bool bPremier = true;
  bool bSensPremier = false;
  for (int i = 0; i < nComposantes; ++i) {
    // True when reading the index forward gives this entry's order. All matched entries must
    // agree: a key (a ascending, b descending) also serves a descending, b ascending, read
    // backward.
    const bool bAvant = ((piCle->wGetKeyType(i) & kCLE_DESCENDANT) == 0) != pbDescendant[nEntree];
    IItem* piComposante = piCle->piGetComponent(i);
    const wchar_t* pszNom = piComposante != nullptr ? piComposante->pszGetName() : nullptr;
    if (pszNom != nullptr && bMemeNomLogique(pszNom, ppszNoms[nEntree]) && (bPremier || bAvant == bSensPremier)) {
      if (bPremier) bSensPremier = bAvant;
      bPremier = false;
      if (++nEntree == nEntrees) return true;
      if (ppszNoms[nEntree] == nullptr) return false;
      continue;
    }
    // A component before the entry must be fixed by an equality.
    if (i >= m_tabBornes.nGetNbElement()) return false;
    const stBORNECLECOMP* pst = m_tabBornes[i];
    const CAny* pclMin = pst->clIntervalle.pclGetValMin();
    const CAny* pclMax = pst->clIntervalle.pclGetValMax();
    if (pst->bCommencePar || pclMin == nullptr || pclMax == nullptr || !bEgales(pclMin, pclMax)) return false;
  }
  return false;
}

void CConditionCleComp::vxCopyContext(CContext* pclContexte, CConditionCleComp* pclSource, CHashTableBounce* pclCopies,
                                      ICopyContextInfo* piInfo, unsigned nFlags) {
  CInterval::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_sCle = pclSource->m_sCle;
  m_nIndiceCle = pclSource->m_nIndiceCle;
  m_llNbEnr = pclSource->m_llNbEnr;
  m_nTailleCle = pclSource->m_nTailleCle;
  m_bFusionne = pclSource->m_bFusionne;
  m_nBornesUtiles = pclSource->m_nBornesUtiles;
  // Frees the bounds the target may already hold. This also zeroes the usable count, hence its
  // assignment again just after.
  VideTabBorne();
  m_nBornesUtiles = pclSource->m_nBornesUtiles;
  for (int i = 0; i < pclSource->m_tabBornes.nGetNbElement(); ++i) {
    const stBORNECLECOMP* pstSource = pclSource->m_tabBornes[i];
    auto pst = std::make_unique<stBORNECLECOMP>();
    pst->sComposante = pstSource->sComposante;
    pst->bCommencePar = pstSource->bCommencePar;
    pst->clIntervalle._CopieIntervalle(pstSource->clIntervalle);
    m_tabBornes.xInsere(pst.get(), i);
    pst.release();
  }
}

CInterval* CConditionCleComp::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  auto pcl = std::make_unique<CConditionCleComp>();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    // The copy is destroyed as the exception leaves, so its source's entry is removed from the
    // map, where a later lookup could otherwise find a dangling pointer.
    if (pclCopies != nullptr) pclCopies->bDeleteElement(static_cast<CInterval*>(this), nullptr, nullptr);
    throw;
  }
  return pcl.release();
}

}  // namespace vj
