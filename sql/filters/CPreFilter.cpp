/*
 * Turns a condition tree into the key bounds by which a table is read. xLanceRecherche walks the
 * tree, gives the disjuncts ranges of their own, merges constant comparisons of one column into
 * one bound, then has the bounds counted and composite keys looked for. The bounds lie in one
 * list, cut into ranges by m_tabDebuts, with m_tabContradiction beside it and m_nPlage naming the
 * current range. xReset takes new values into the same bounds, the range methods move m_nPlage,
 * and the readers answer with the chosen key and its count, making a deferred count first where
 * there is one.
 */
#include "sql/filters/CPreFilter.h"

#include <algorithm>
#include <limits>
#include <limits>
#include <memory>
#include <new>
#include <typeinfo>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/IOpFullTextQB.h"
#include "include/ITableDesc.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpFullText.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CConditionCleComp.h"
#include "sql/filters/CInterval.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAnyOperateurs.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/CListesRendues.h"
#include "util/containers/CVecteurCourt.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/StringCompare.h"

namespace vj {

void* CPreFilter::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CPreFilter, kMAX_PREFILTRES_LIBRES>(nTaille);
}

// The size must be the one operator new received, since both choose by it between the recycler and
// the heap.
void CPreFilter::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CPreFilter, kMAX_PREFILTRES_LIBRES>(p, nTaille);
}

namespace {

constexpr u16 kCLE_UNIQUE = 0x4000;
constexpr i64 kINFINI = std::numeric_limits<i64>::max();

bool bOpCalculParTexte(eOPEXPRESSION e) {
  if ((e >= 0 && e <= 6) || (e >= 27 && e <= 31) || (e >= 59 && e <= 96) || e == 106 || e == 107 ||
      (e >= 110 && e <= 116) || (e >= 118 && e <= 132) || (e >= 136 && e <= 149) || (e >= 157 && e <= 170))
    return true;
  // The number ranges are tried before this test, so a kind outside TabCaracOp may already have
  // been answered; here the test only keeps the index below within the table.
  if (e < 0 || e >= op::kNB_KINDS) return false;
  static const wchar_t* const kNOMS[] = {L"LEFT",  L"RIGHT",    L"MID",     L"UPPER",  L"LOWER",   L"SUBSTR",
                                         L"SUBSTRING", L"LTRIM", L"RTRIM", L"LENGTH", L"LEN",     L"INSTR",
                                         L"PATINDEX", L"COALESCE", L"UNICODE", L"ATAN2", L"CAST",   L"EVERY"};
  const wchar_t* psz = TabCaracOp[e].pszTexte;
  if (psz == nullptr) return false;
  for (const wchar_t* pszNom : kNOMS) {
    if (STR_nCompareW(psz, pszNom, 1) == 0) return true;
  }
  return false;
}

// The answer of bOpCalculParTexte for every kind, found once: the
// operators' texts never change, and a statement's pre-filter asks for
// each node of its conditions.
bool bOpCalcul(eOPEXPRESSION e) {
  struct STCalculs {
    bool b[op::kNB_KINDS];
    STCalculs() {
      for (int i = 0; i < op::kNB_KINDS; ++i) b[i] = bOpCalculParTexte(static_cast<eOPEXPRESSION>(i));
    }
  };
  static const STCalculs s_st;
  // A kind outside the array is answered directly, as reading s_st.b with it would go past its
  // ends.
  if (e < 0 || e >= op::kNB_KINDS) return bOpCalculParTexte(e);
  return s_st.b[e];
}

bool bContientColonne(const COpExpression* pcl) { return pcl != nullptr && pcl->vpclGetPremiereColonne() != nullptr; }

// A value compared with a text item whose texts are completed with spaces
// takes its text form completed to the item's size, as the item's stored
// values are; a null, or a value with no text form, stays as it is.
void CompleteValeurEspace(COpExpression* pclV, int nTaille) {
  CAny* pclValeur = pclV->pclGetValeur();
  if (pclValeur == nullptr || pclValeur->bEstNull()) return;
  // The conversion works on a copy, which replaces the node's value only once it has succeeded; a
  // cast that fails halfway cannot spoil the value the condition is evaluated with.
  auto pclNouvelle = std::make_unique<CAny>(*pclValeur);
  if (pclNouvelle->__nCastTo(18, nullptr, 0) != 0) return;
  COpExpression::_CompleteEspace(pclNouvelle.get(), nTaille);
  pclV->SetValeur(pclNouvelle.release());
}

// Some node of the tree, the root included, answers bNoeud.
template <class FNoeud>
bool bUnNoeud(const COpExpression* pcl, const FNoeud& bNoeud) {
  if (pcl == nullptr) return false;
  if (bNoeud(pcl)) return true;
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (bUnNoeud(pclOp, bNoeud)) return true;
  }
  return false;
}

// The node (not a comparison) computes on a column.
bool bNoeudCalculSurRubrique(const COpExpression* p) {
  const eOPEXPRESSION e = p->eGetOperateur();
  return !(e >= 9 && e <= 23) && bOpCalcul(e) && bContientColonne(p);
}

// An operand of a comparison that holds a column without being one (a
// function of any kind, IFNULL(a, 5), SIN(a) included; a sub-query
// excepted, which reads its own tables): its value is no value of the
// column, so the comparison bounds none of the column's values.
bool bValeurCalculee(const COpExpression* pcl) {
  if (pcl == nullptr) return false;
  const eOPEXPRESSION e = pcl->eGetOperateur();
  return e != op::kCOLONNE && e != op::kSOUS_REQUETE && bContientColonne(pcl);
}

// Operands are searched before the node itself, so one internal parameter anywhere in the tree is
// enough for true. A null tree has none.
bool bAParametreInterne(const COpExpression* pcl) {
  if (pcl == nullptr) return false;
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (bAParametreInterne(pclOp)) return true;
  }
  return pcl->bIsParamInterne();
}

// A leaf's columns, and the tables they name: a few, held in place.
using CColonnesFeuille = CVecteurCourt<const COpColonne*, 4>;

void ColonnesDe(const COpExpression* pcl, CColonnesFeuille* ptab) {
  if (pcl == nullptr) return;
  if (pcl->eGetOperateur() == op::kCOLONNE) {
    // A node of the column kind that s_pclDe does not recognise is not listed; the walk goes on to
    // its operands as for any other node.
    if (const auto* pclCol = COpColonne::s_pclDe(pcl)) {
      ptab->push_back(pclCol);
      return;
    }
  }
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) ColonnesDe(pclOp, ptab);
}

// A leaf's columns as ColonnesDe lists them, and whether some node of it
// computes on a column (bNoeudCalculSurRubrique), in one walk: the columns
// are met in the same order, none below a column listed (bColonnes false
// there), and a subtree is left only once both answers are known.
void ColonnesEtCalculDe(const COpExpression* pcl, CColonnesFeuille* ptab, bool* pbCalcul, bool bColonnes = true) {
  if (pcl == nullptr) return;
  if (!*pbCalcul && bNoeudCalculSurRubrique(pcl)) *pbCalcul = true;
  if (bColonnes && pcl->eGetOperateur() == op::kCOLONNE) {
    if (const auto* pclCol = COpColonne::s_pclDe(pcl)) {
      ptab->push_back(pclCol);
      bColonnes = false;
    }
  }
  // bColonnes is passed by value, so finding a column stops the listing below that column only,
  // while pbCalcul is shared by the whole walk. With a calculation already found, nothing below a
  // listed column can change either answer.
  if (!bColonnes && *pbCalcul) return;
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) ColonnesEtCalculDe(pclOp, ptab, pbCalcul, bColonnes);
}

// The table a column names: its alias, else its table name; empty when
// not qualified (a column of the filtered table).
const wchar_t* pszTableColonne(const COpColonne* pcl) {
  const CColonne* pclC = pcl->pclGetColonne();
  if (pclC == nullptr) return L"";
  const wchar_t* psz = pclC->pszGetNomAliasTable();
  if (psz == nullptr || *psz == 0) psz = pclC->pszGetNomTable();
  return psz != nullptr ? psz : L"";
}

bool bTableDeAcces(const wchar_t* psz, IDataAccess* piAcces) {
  // A column written without a table name counts as one of the access's, even when there is no
  // access; a named table needs an access to be matched with.
  if (psz == nullptr || *psz == 0) return true;
  if (piAcces == nullptr) return false;
  const wchar_t* pszAlias = piAcces->pszGetAliasNameInQuery();
  const wchar_t* pszNom = piAcces->pszGetName();
  return (pszAlias != nullptr && bMemeNomLogique(psz, pszAlias)) || (pszNom != nullptr && bMemeNomLogique(psz, pszNom));
}

// A column of the enclosing statement is a value here, whatever its
// table: U.k of the main query read beside U u5 bounds none of u5's keys.
bool bColonneDeAcces(const COpColonne* pcl, IDataAccess* piAcces) {
  if (pcl == nullptr) return false;
  const CColonne* pclC = pcl->pclGetColonne();
  if (pclC != nullptr && (pclC->byGetFlags() & CColonne::kPRINCIPALE) != 0) return false;
  return bTableDeAcces(pszTableColonne(pcl), piAcces);
}

// A leaf =, <, <=, > or >= of a plain column of the access and a value
// computed (not a column) from columns of other tables alone, without a
// sub-query: a value of the other tables' current records.
bool bColonneCompareeAuCalculAutre(const COpExpression* pclFeuille, IDataAccess* piAcces) {
  const eOPEXPRESSION e = pclFeuille->eGetOperateur();
  if (e != op::kEGAL && (e < op::kINFERIEUR || e > op::kSUP_EGAL)) return false;
  const COpExpression* pclOp1 = pclFeuille->pclGetOperande1();
  const COpExpression* pclOp2 = pclFeuille->pclGetOperande2();
  if (pclOp1 == nullptr || pclOp2 == nullptr) return false;
  const auto bColonneSeule = [piAcces](const COpExpression* p) {
    return p->eGetOperateur() == op::kCOLONNE && bColonneDeAcces(p->vpclGetPremiereColonne(), piAcces);
  };
  // For B.ref = A.id + 10 read on B, B.ref is the plain column and A.id + 10 the computed side,
  // whose only column belongs to A: the answer is true. B.ref = B.x + 10 fails at the last test
  // because B.x is the access's own and changes with each record read.
  const COpExpression* pclCalcul = bColonneSeule(pclOp1) ? pclOp2 : bColonneSeule(pclOp2) ? pclOp1 : nullptr;
  if (pclCalcul == nullptr || !bValeurCalculee(pclCalcul)) return false;
  if (bUnNoeud(pclCalcul, [](const COpExpression* p) {
        const eOPEXPRESSION eN = p->eGetOperateur();
        return eN == op::kSOUS_REQUETE || eN == op::kFULLTEXT || (eN >= op::kAVG && eN <= op::kCOUNT);
      }))
    return false;
  CColonnesFeuille tab;
  ColonnesDe(pclCalcul, &tab);
  // A column without a table's name is one of the access's.
  return !tab.empty() && std::none_of(tab.begin(), tab.end(), [piAcces](const COpColonne* p) {
    return bColonneDeAcces(p, piAcces);
  });
}

// a op b through the node's comparisons (false when they give no answer).
bool bCompare(COpExpression* pclContexte, int (COpExpression::*pfn)(CAny&, CAny&, signed char*), const CAny* a,
              const CAny* b) {
  if (a == nullptr || b == nullptr) return false;
  // The node's comparisons take their operands by non-const reference, so they get copies and the
  // values of the condition and of the bounds stay as they are.
  CAny clA(*a), clB(*b);
  signed char bRes = 0;
  return (pclContexte->*pfn)(clA, clB, &bRes) == 0 && bRes != 0;
}

bool bCompareAny(int (*pfn)(const CAny&, const CAny&, signed char*, unsigned int), const CAny* a, const CAny* b) {
  if (a == nullptr || b == nullptr || a->bEstNull() || b->bEstNull()) return false;
  signed char bRes = 0;
  return pfn(*a, *b, &bRes, 0) == 0 && bRes != 0;
}

bool bEstLitteralZero(const COpExpression* pcl) {
  if (pcl == nullptr || pcl->eGetOperateur() != op::kLITTERAL) return false;
  CAny* pclV = const_cast<COpExpression*>(pcl)->pclGetValeur();
  if (pclV == nullptr || pclV->bEstNull()) return false;
  const u16 t = pclV->nGetTypeCode();
  if (t != 1 && t != 4 && t != 8) return false;
  // Starts at 1 so that the value is taken for zero only when the conversion really wrote a 0.
  int n = 1;
  return pclV->nGetINT(&n) == 0 && n == 0;
}

// The lists of the pre-filters given back on a thread, their rooms kept
// for its next pre-filters: a statement's planner makes one or two and
// frees them at its end, where each list took a block of the heap at its
// first element and gave it back (four a statement of one bound).
thread_local CListesRendues<4, 32, CBorne*, CBorne*, int, int, signed char, CStatParsing> tg_clListesPreFiltre;

}  // namespace

const wchar_t* CStatParsing::pszGetNomColonne() const {
  if (pclColonne != nullptr) {
    return pclColonne->pclGetColonne() != nullptr ? pclColonne->pclGetColonne()->pszGetNomColonne() : L"";
  }
  if (piFullText != nullptr && piFullText->pszGetName() != nullptr) return piFullText->pszGetName();
  return L"";
}

// ---- Construction.

CPreFilter::CPreFilter(COpExpression* pclCondition, bool bSansStat, bool bUneCle, bool bJointure)
    : m_pclCondition(pclCondition), m_bUneCle(bUneCle), m_bSansStat(bSansStat), m_bJointure(bJointure) {
  // The lists come from the thread's store in the same order in which the destructor gives them
  // back; a list added to one call must be added to the other at the same place, and to the
  // store's types.
  tg_clListesPreFiltre.Prend(m_tabBornes, m_tabFusion, m_tabDebuts, m_tabDebutsFusion, m_tabContradiction, m_tabStats);
  // One range beginning at 0 and not contradictory exists from the start, so
  // m_tabContradiction[m_nPlage] and m_tabDebuts[m_nPlage] can be read before any bound is added.
  m_tabDebuts.push_back(0);
  m_tabContradiction.push_back(0);
  if (m_pclCondition != nullptr) {
    m_pclCondition->dwAddRef();
    m_piCommande = m_pclCondition->pclGetRequete();
    // The statement is kept by a reference of its own beside the condition's, since the TOP choice
    // and its costs read it later; the destructor releases both.
    if (m_piCommande != nullptr) m_piCommande->vAddRef();
    // The tree is walked only if internal parameters have been marked at all; otherwise the answer
    // is known to be that it has none.
    m_bSansParametre = !COpColonne::s_bParamInterneMarque() || !bAParametreInterne(m_pclCondition);
  }
}

CPreFilter::~CPreFilter() {
  // The bounds are deleted before the lists go back to the thread's store, which keeps the rooms
  // of the lists and not what their pointers designate.
  for (CBorne* pcl : m_tabBornes) delete pcl;
  for (CBorne* pcl : m_tabFusion) delete pcl;
  __LibereCleComp();
  if (m_piCommande != nullptr) m_piCommande->vRelease();
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  tg_clListesPreFiltre.Rend(m_tabBornes, m_tabFusion, m_tabDebuts, m_tabDebutsFusion, m_tabContradiction, m_tabStats);
}

void CPreFilter::__LibereCleComp() {
  for (CConditionCleComp* pcl : m_tabCleComp) pcl->dwRelease();
  m_tabCleComp.clear();
  // The index and the two flags refer to entries of the list just emptied; left set, llGetNbEnr or
  // clGetCleParcours would read past its end.
  m_nCleComp = -1;
  m_bCleCompParcours = false;
  m_bCleCompTri = false;
}

// ---- Ranges.

int CPreFilter::nGetNbPlage() const {
  const int n = !m_tabDebutsFusion.empty() ? static_cast<int>(m_tabDebutsFusion.size())
                                           : static_cast<int>(m_tabDebuts.size());
  // At least one range is reported even when no start is recorded, so callers that loop over the
  // ranges or take the last one always have range 0.
  return std::max(n, 1);
}

// Gives the half-open span of a range's bounds. With starts 0 and 2 and five bounds, range 0 is 0
// to 2 and range 1 is 2 to 5. An unknown range gives an empty span at the end of the list, except
// range 0 without any start, which takes the whole list.
void CPreFilter::GetPlage(int nPlage, int* pnDebut, int* pnFin) const {
  const std::vector<CBorne*>& tab = tabGetListe();
  const std::vector<int>& tabD = m_tabFusion.empty() ? m_tabDebuts : m_tabDebutsFusion;
  const int nListe = static_cast<int>(tab.size());
  if (nPlage < 0 || nPlage >= static_cast<int>(tabD.size())) {
    *pnDebut = *pnFin = nListe;
    if (tabD.empty() && nPlage == 0) *pnDebut = 0;
    return;
  }
  *pnDebut = std::min(tabD[nPlage], nListe);
  *pnFin = nPlage + 1 < static_cast<int>(tabD.size()) ? std::min(tabD[nPlage + 1], nListe) : nListe;
  // Starts may have been cut down to the list's size; the end is never left before the beginning,
  // so a caller can loop or subtract without a test.
  if (*pnFin < *pnDebut) *pnFin = *pnDebut;
}

bool CPreFilter::bPlageContradictoire(int nPlage) const {
  return nPlage >= 0 && nPlage < static_cast<int>(m_tabContradiction.size()) && m_tabContradiction[nPlage] != 0;
}

bool CPreFilter::bPlageVide() const {
  int nD = 0, nF = 0;
  GetPlage(m_nPlage, &nD, &nF);
  return nD >= nF;
}

// Opens a range only when one is pending, and does so at the moment a bound is about to be added:
// a disjunct that yields no bound therefore leaves no empty range behind. The start and the
// contradiction flag are pushed together because both lists are read with the same index.
void CPreFilter::__DebutePlage(bool* pbNouvelle) {
  if (pbNouvelle == nullptr || !*pbNouvelle) return;
  m_tabDebuts.push_back(static_cast<int>(m_tabBornes.size()));
  m_tabContradiction.push_back(0);
  m_nPlage = static_cast<int>(m_tabDebuts.size()) - 1;
  *pbNouvelle = false;
}

// Takes ownership of the bound: if the list cannot grow, the bound is deleted before the exception
// goes on, so callers must not free it themselves.
void CPreFilter::__AjouteBorne(CBorne* pcl) {
  pcl->SetPlage(m_nPlage);
  try {
    m_tabBornes.push_back(pcl);
  } catch (...) {
    delete pcl;
    throw;
  }
}

void CPreFilter::AjouteBorneInfinie(COpColonne* pclColonne) {
  // A deferred count stands for a plan of one bound in one range. It is made before another bound
  // joins the list and ends that case.
  __xResoutCompte();
  auto* pcl = new CBorne(pclColonne);
  pcl->SetMin(nullptr, op::kSUP_EGAL);
  pcl->SetMax(nullptr, op::kINF_EGAL);
  __AjouteBorne(pcl);
}

void CPreFilter::__AjouteBorneMeilleureColonne(IDataAccess* piAcces) {
  if (m_pclCondition == nullptr) return;
  // The column is chosen by the condition itself for this access; when it offers none, nothing is
  // added and the range stays without a bound.
  COpColonne* pcl = m_pclCondition->pclGetBestColonne(piAcces);
  if (pcl != nullptr) AjouteBorneInfinie(pcl);
}

void CPreFilter::__xAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, COpExpression* pclNoeud) {
  CColonnesFeuille tab;
  ColonnesDe(pclNoeud, &tab);
  std::vector<const wchar_t*> tabVus;
  for (const COpColonne* pcl : tab) {
    if (!bColonneDeAcces(pcl, piAcces) || pcl->pclGetColonne() == nullptr) continue;
    const wchar_t* pszNom = pcl->pclGetColonne()->pszGetNomColonne();
    // A column met twice in the leaf gets one open bound: a + a > 10 bounds a once. Columns of
    // other tables are passed over, as they cannot give a key of this access.
    if (std::any_of(tabVus.begin(), tabVus.end(), [&](const wchar_t* psz) { return bMemeNomLogique(psz, pszNom); }))
      continue;
    tabVus.push_back(pszNom);
    AjouteBorneInfinie(const_cast<COpColonne*>(pcl));
  }
}

// ---- Walk of the condition tree.

void CPreFilter::_xRechercheBorne(COpExpression* pcl, IDataAccess* piAcces, bool* pbNouvelle) {
  if (pcl == nullptr) return;
  // A node marked with this flag is not broken down further: each of its columns of the access
  // gets an open bound, and the record check decides the rest.
  if ((pcl->byGetFlagsB() & COpExpression::kB_PAS_FND) != 0) {
    __DebutePlage(pbNouvelle);
    __xAjouteBorneInfiniePourChaqueColonne(piAcces, pcl);
    return;
  }
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if (e == op::kFULLTEXT) {
    // A search alone: its records, those of weight above 0.
    __DebutePlage(pbNouvelle);
    __AjouteBorneFullText(piAcces, static_cast<COpFullText*>(pcl), true);
    return;
  }
  COpExpression* pclOp1 = pcl->pclGetOperande1();
  COpExpression* pclOp2 = pcl->pclGetOperande2();
  if (pclOp1 == nullptr) {
    // An EXISTS bounds no column: beside an OR its range is the whole
    // table, as for any leaf without a column.
    if (e == op::kSOUS_REQUETE && !m_bSansStat) {
      __DebutePlage(pbNouvelle);
      __AjouteBorneMeilleureColonne(piAcces);
    }
    return;
  }
  if (e == op::kET || e == op::kOU) {
    if (e == op::kOU) m_bOu = true;
    if (e == op::kET) m_bEt = true;
    // For a = 1 OR b = 2, the left side adds bound 0 to range 0, the list has grown, so bLocal is
    // true and b = 2 opens range 1 at index 1. For an AND, bLocal only carries on what was
    // pending: a = 1 AND b = 2 leaves both bounds in one range.
    const std::size_t nAvant = m_tabBornes.size();
    _xRechercheBorne(pclOp1, piAcces, pbNouvelle);
    bool bLocal = e == op::kOU && m_tabBornes.size() > nAvant;
    if (pbNouvelle != nullptr) bLocal = bLocal || *pbNouvelle;
    _xRechercheBorne(pclOp2, piAcces, &bLocal);
    // The state goes back to the caller, because a range opened by the right operand must not be
    // opened again by what follows, and one still pending must not be forgotten.
    if (pbNouvelle != nullptr) *pbNouvelle = bLocal;
    return;
  }
  // A leaf condition.
  COpExpression* pclMatch = pclOp1->eGetOperateur() == op::kFULLTEXT                     ? pclOp1
                            : pclOp2 != nullptr && pclOp2->eGetOperateur() == op::kFULLTEXT ? pclOp2
                                                                                            : nullptr;
  if (pclMatch != nullptr) {
    if (m_bSansStat) return;
    __DebutePlage(pbNouvelle);
    // The search serves as a bound only if its table is the access's, by alias or by name.
    // Otherwise the range is left open on the best column, so that no record is lost.
    const wchar_t* pszTable = static_cast<COpFullText*>(pclMatch)->pszGetNomTable();
    const wchar_t* pszAlias = piAcces != nullptr ? piAcces->pszGetAliasNameInQuery() : nullptr;
    const wchar_t* pszNom = piAcces != nullptr ? piAcces->pszGetName() : nullptr;
    if (!(pszAlias != nullptr && bMemeNomLogique(pszTable, pszAlias)) && !(pszNom != nullptr && bMemeNomLogique(pszTable, pszNom))) {
      __AjouteBorneMeilleureColonne(piAcces);
    } else {
      __xAjouteNouvelleBorne(piAcces, pcl);
    }
    return;
  }
  const bool bColonne = bContientColonne(pclOp1) || bContientColonne(pclOp2);
  if (bColonne) {
    _xAjouteBorneColonne(pcl, piAcces, pbNouvelle);
  } else if (!m_bSansStat) {
    // A leaf without any column, such as a comparison of two constants, restricts no key. Its
    // range still needs an open bound on some column, or this disjunct would have nothing to be
    // read by.
    __DebutePlage(pbNouvelle);
    __AjouteBorneMeilleureColonne(piAcces);
  }
}

// Decides what one comparison is worth as a bound: nothing, an open bound on its columns, or a
// real bound. It may swap the operands of the leaf, so that the access's column stands on the
// left, and it changes the condition tree itself in doing so.
void CPreFilter::_xAjouteBorneColonne(COpExpression* pclFeuille, IDataAccess* piAcces, bool* pbNouvelle) {
  // Swapping the operands turns the comparison round: 5 < a becomes a > 5. Equality and the other
  // kinds stay as they are.
  auto eMiroir = [](eOPEXPRESSION e) {
    switch (e) {
      case op::kINFERIEUR: return op::kSUPERIEUR;
      case op::kSUPERIEUR: return op::kINFERIEUR;
      case op::kINF_EGAL: return op::kSUP_EGAL;
      case op::kSUP_EGAL: return op::kINF_EGAL;
      default: return e;
    }
  };
  const COpColonne* pclCol = pclFeuille->pclGetOperande1()->vpclGetPremiereColonne();
  const COpColonne* pclAutre = nullptr;
  if (pclCol == nullptr) {
    // Neither a column on the left nor a second operand: there is nothing to bring to the left.
    if (pclFeuille->pclGetOperande2() == nullptr) return;
    pclFeuille->SwapOperande12();
    pclFeuille->SetOperateur(eMiroir(pclFeuille->eGetOperateur()));
    pclCol = pclFeuille->pclGetOperande1()->vpclGetPremiereColonne();
  } else if (pclFeuille->pclGetOperande2() != nullptr) {
    pclAutre = pclFeuille->pclGetOperande2()->vpclGetPremiereColonne();
  }
  // The source tables of the leaf, and whether it computes on a column.
  CColonnesFeuille tab;
  bool bCalculSurRubrique = false;
  ColonnesEtCalculDe(pclFeuille, &tab, &bCalculSurRubrique);
  CVecteurCourt<const wchar_t*, 4> tabTables;
  bool bRepete = false;
  bool bAcces = false;
  // Whether the leaf's first column is the access's, answered by the walk
  // of the leaf's columns when it meets that column (-1: not met): the
  // same question of the same column and access, nothing changed between.
  int nColDeAcces = -1;
  for (const COpColonne* pcl : tab) {
    const wchar_t* psz = pszTableColonne(pcl);
    const bool bDeAcces = bColonneDeAcces(pcl, piAcces);
    if (bDeAcces) bAcces = true;
    if (pcl == pclCol) nColDeAcces = bDeAcces ? 1 : 0;
    // Tables are compared by name, so a.x = a.y marks a repetition and a.x = b.y does not. In the
    // first case both sides change with the same record, and neither can bound the other.
    bool bVu = false;
    for (const wchar_t* pszT : tabTables) {
      if (bMemeNomLogique(pszT, psz)) bVu = true;
    }
    if (bVu) {
      bRepete = true;
    } else {
      tabTables.push_back(psz);
    }
  }
  const bool bPlusieurs = tabTables.size() > 1;
  // The leaf speaks of other tables only and cannot bound a key here; at most it leaves its range
  // open on the best column.
  if (!bAcces) {
    if (!m_bSansStat) {
      __DebutePlage(pbNouvelle);
      __AjouteBorneMeilleureColonne(piAcces);
    }
    return;
  }
  const eOPEXPRESSION e = pclFeuille->eGetOperateur();
  COpExpression* pclOp2 = pclFeuille->pclGetOperande2();
  // A column's value changed by a calculation (a + 10, UPPER(s),
  // LENGTH(s), MOD(a, 2)...), even in an equality, says nothing of the
  // column's own value: UPPER(s) = 'ABC' is no range of s on 'ABC', nor
  // a.ville + 10 = b.ville one of a.ville. Such a leaf only leaves every
  // value of its columns to the record check.
  const bool bCalcul = bCalculSurRubrique || bValeurCalculee(pclFeuille->pclGetOperande1()) ||
                       bValeurCalculee(pclOp2);
  // But a plain column of the filtered table compared with a value
  // computed from other tables only (B.ref = A.id + 10, B.s = UPPER(A.t)):
  // at each of their records the value is one, the column compared with
  // it as with their column, which bounds the column there.
  if (bCalcul && bColonneCompareeAuCalculAutre(pclFeuille, piAcces)) {
    // The methods that follow take the column from the first operand, so A.id + 10 < B.ref becomes
    // B.ref > A.id + 10 before the bound is made.
    if (!bColonneDeAcces(pclFeuille->pclGetOperande1()->vpclGetPremiereColonne(), piAcces) ||
        pclFeuille->pclGetOperande1()->eGetOperateur() != op::kCOLONNE) {
      pclFeuille->SwapOperande12();
      pclFeuille->SetOperateur(eMiroir(pclFeuille->eGetOperateur()));
    }
    // Makes xReset evaluate the computed sides again, as they change with the other table's
    // current record.
    m_bCotesCalcules = true;
    __DebutePlage(pbNouvelle);
    __xAjouteBorneFeuille(piAcces, pclFeuille);
    return;
  }
  const bool bAdmis = !bCalcul;
  bool bBorne = false;
  if (bAdmis) {
    const bool bKindValeur = e == 9 || (e >= 11 && e <= 18) || e == 20 || e == 22 || e == 23;
    // A bound is possible for IN and LIKE, for a column facing another table's column, and for a
    // listed comparison with a side that already has a value. The repetition test rules out the
    // last two when both sides read the same table.
    bBorne = e == op::kIN || e == op::kLIKE || (pclAutre != nullptr && !bRepete) ||
             (!bRepete && bKindValeur && pclOp2 != nullptr && pclOp2->bHasValeur());
  }
  if (!bBorne) {
    if (m_bSansStat) return;
    __DebutePlage(pbNouvelle);
    __xAjouteBorneInfiniePourChaqueColonne(piAcces, pclFeuille);
    // With a calculation or a single table the open bounds are all there is to say. A leaf over
    // several tables without calculation goes on and also gets its own bound, beside the open
    // ones.
    if (!(bPlusieurs && !bCalcul)) return;
  }
  const bool bColDeAcces = nColDeAcces >= 0 ? nColDeAcces != 0 : bColonneDeAcces(pclCol, piAcces);
  // In b.y = a.x read on a, the first column is the other table's and the second the access's: the
  // swap puts a.x on the left, where the bound takes its column.
  if (!bColDeAcces && pclAutre != nullptr && bColonneDeAcces(pclAutre, piAcces)) {
    pclFeuille->SwapOperande12();
    pclFeuille->SetOperateur(eMiroir(pclFeuille->eGetOperateur()));
  }
  __DebutePlage(pbNouvelle);
  __xAjouteBorneFeuille(piAcces, pclFeuille);
}

// Adds the leaf to the current range, first trying to narrow a constant bound already there on the
// same column: a > 5 AND a < 10 ends as one bound with both ends rather than two. The search runs
// to the end of the list, since the range being built is the last one.
void CPreFilter::__xAjouteBorneFeuille(IDataAccess* piAcces, COpExpression* pclFeuille) {
  COpColonne* pclCol = pclFeuille->pclGetOperande1()->pclGetBestColonne(piAcces);
  COpExpression* pclOp2 = pclFeuille->pclGetOperande2();
  const eOPEXPRESSION e = pclFeuille->eGetOperateur();
  if (pclCol != nullptr && pclOp2 != nullptr && pclOp2->bHasValeur() && !bContientColonne(pclOp2)) {
    int nD = m_tabDebuts.empty() ? 0 : m_tabDebuts[m_nPlage];
    for (int i = nD; i < static_cast<int>(m_tabBornes.size()); ++i) {
      CBorne* pcl = m_tabBornes[i];
      const COpColonne* pclB = pcl->pclGetColonne();
      if (!pcl->bFlag(CBorne::kCONSTANTE) || pclB == nullptr || pclB->pclGetColonne() == nullptr ||
          pclCol->pclGetColonne() == nullptr)
        continue;
      // The same name is not enough: the index must agree too, or bounds on different elements of
      // an indexed column would be merged.
      if (!pclB->pclGetColonne()->bMemeNomComplet(pclCol->pclGetColonne()) ||
          pclB->pclGetColonne()->nGetIndice() != pclCol->pclGetColonne()->nGetIndice())
        continue;
      if (__bCompleteBorne(pcl, pclFeuille)) return;
    }
  }
  if (e == op::kPRESQUE_EGAL || e == op::kSOUPLE_EGAL || e == op::kLIKE) {
    int nD = 0, nF = 0;
    nD = m_tabDebuts[m_nPlage];
    nF = static_cast<int>(m_tabBornes.size());
    // These comparisons give no exact ends. If the range has no bound yet, the column gets an open
    // one, so that there is a key to walk; if it has one, that bound serves and nothing is added.
    if (nF == nD && pclCol != nullptr) {
      auto* pcl = new CBorne(pclCol);
      pcl->SetMin(nullptr, op::kSUPERIEUR);
      pcl->SetMax(nullptr, op::kINFERIEUR);
      __AjouteBorne(pcl);
    }
    return;
  }
  __xAjouteNouvelleBorne(piAcces, pclFeuille, pclCol);
}

void CPreFilter::__AjouteBorneFullText(IDataAccess* piAcces, COpFullText* pclMatch, bool bSeul) {
  IOpFullTextQB* pi = pclMatch->piGetOpFullTextQB(piAcces);
  if (pi == nullptr) return;  // no search: the record check decides
  auto pcl = std::make_unique<CBorne>(pi);
  // A lone search keeps only weights strictly above 0, which is expressed as a minimum of 0 with
  // the operator > on the search's own bound.
  if (bSeul) {
    CAny clZero;
    clZero.__SetType(12);
    const double d = 0;
    clZero.pclGetKind()->SetValue(&d);
    clZero.SetFlags(0);
    pcl->SetMin(new COpLitteral(new CAny(clZero), 0), op::kSUPERIEUR);
  }
  // The pointer is released just before the call because __AjouteBorne deletes the bound itself on
  // failure; keeping it in the smart pointer would free it twice.
  __AjouteBorne(pcl.release());
}

void CPreFilter::__xAjouteNouvelleBorne(IDataAccess* piAcces, COpExpression* pclFeuille) {
  __xAjouteNouvelleBorne(piAcces, pclFeuille, pclFeuille->pclGetOperande1()->pclGetBestColonne(piAcces));
}

void CPreFilter::__xAjouteNouvelleBorne(IDataAccess* piAcces, COpExpression* pclFeuille, COpColonne* pclMeilleure) {
  COpExpression* pclOp1 = pclFeuille->pclGetOperande1();
  COpExpression* pclOp2 = pclFeuille->pclGetOperande2();
  const eOPEXPRESSION e = pclFeuille->eGetOperateur();
  COpExpression* pclMatch = pclOp1->eGetOperateur() == op::kFULLTEXT                     ? pclOp1
                            : pclOp2 != nullptr && pclOp2->eGetOperateur() == op::kFULLTEXT ? pclOp2
                                                                                            : nullptr;
  if (pclMatch != nullptr) {
    // A comparison of the weight with a value bounds the search's weight.
    const std::size_t nAvant = m_tabBornes.size();
    __AjouteBorneFullText(piAcces, static_cast<COpFullText*>(pclMatch), false);
    // The search could not be obtained, so no bound was added and back() would be another leaf's
    // bound.
    if (m_tabBornes.size() == nAvant) return;
    CBorne* pcl = m_tabBornes.back();
    COpExpression* pclValeur = pclMatch == pclOp1 ? pclOp2 : pclOp1;
    eOPEXPRESSION eOp = e;
    // With the search on the right the comparison is read the other way round: 50 < MATCH means a
    // weight above 50, hence a minimum.
    if (pclMatch != pclOp1) {
      eOp = e == op::kINFERIEUR ? op::kSUPERIEUR : e == op::kSUPERIEUR ? op::kINFERIEUR
          : e == op::kINF_EGAL  ? op::kSUP_EGAL  : e == op::kSUP_EGAL  ? op::kINF_EGAL : e;
    }
    const bool bConstante = pclValeur != nullptr && !bContientColonne(pclValeur) && pclValeur->bHasValeur();
    pcl->SetFlags(static_cast<u8>((bConstante ? CBorne::kCONSTANTE : 0) | CBorne::kSUR_CLE));
    switch (eOp) {
      case op::kSUPERIEUR: case op::kSUP_EGAL: pcl->SetMin(pclValeur, eOp); break;
      case op::kINFERIEUR: case op::kINF_EGAL: pcl->SetMax(pclValeur, eOp); break;
      case op::kEGAL:
        pcl->SetMin(pclValeur, eOp);
        pcl->SetMax(pclValeur, eOp);
        break;
      default: break;
    }
    return;
  }
  COpColonne* pclCol = pclMeilleure;
  // No column of the access on the left side means no bound; the record check alone handles the
  // leaf.
  if (pclCol == nullptr) return;
  auto pcl = std::make_unique<CBorne>(pclCol);
  if (e == op::kIN) {
    pcl->SetFlags(CBorne::kCONSTANTE);
    // The whole IN node is kept as the minimum, under the operator IN, until __ExpandIn deals with
    // it; its list is not a pair of ends, so the other methods test bIsIn first.
    pcl->SetMin(pclFeuille, op::kIN);
    __AjouteBorne(pcl.release());
    return;
  }
  const bool bConstante = pclOp2 != nullptr && !bContientColonne(pclOp2) && pclOp2->bHasValeur();
  u8 by = bConstante ? CBorne::kCONSTANTE : 0;
  // Columns on both sides make a join bound. Its value changes with the other table's record,
  // which is why xReset counts such a bound again each time.
  if (bContientColonne(pclOp1) && bContientColonne(pclOp2)) by |= CBorne::kJOINTURE;
  pcl->SetFlags(by);
  switch (e) {
    case op::kSUPERIEUR: case op::kSUP_EGAL: pcl->SetMin(pclOp2, e); break;
    case op::kINFERIEUR: case op::kINF_EGAL: pcl->SetMax(pclOp2, e); break;
    case op::kEGAL:
      // An equality is a range whose two ends are the same operand, both under the operator =; the
      // merging methods recognise it by that operator.
      pcl->SetMin(pclOp2, e);
      pcl->SetMax(pclOp2, e);
      break;
    default: break;
  }
  __AjouteBorne(pcl.release());
}

// Tries to fold a constant comparison into an existing bound. True means that the leaf needs no
// bound of its own, either because the ends were narrowed or because the bound already covers it;
// false makes the caller go on to other bounds and then add a new one.
bool CPreFilter::__bCompleteBorne(CBorne* pcl, COpExpression* pclFeuille) {
  const eOPEXPRESSION e = pclFeuille->eGetOperateur();
  if (e == op::kPRESQUE_EGAL || e == op::kSOUPLE_EGAL) return false;
  if (pcl->bIsIn() || e == op::kIN) return false;
  if (e < op::kEGAL || e > op::kSUP_EGAL) return false;
  // A difference cuts no end off a range: for a > 5 AND a <> 8 the bound stays a > 5, and the
  // value 8 is left to the record check.
  if (e == op::kDIFFERENT) return true;
  COpExpression* pclV = pclFeuille->pclGetOperande2();
  if (e == op::kEGAL) {
    // The equality is checked against both ends first, which is why the two calls below are told
    // not to verify again.
    __VerifBorneDifEgal(pcl, pclV, pclFeuille);
    if (m_tabContradiction[m_nPlage] != 0) return false;
    // Both results are stored before they are combined: with the calls written inside the ||, a
    // success on the upper end would skip the lower one, and a > 3 AND a = 5 would keep its
    // minimum of 3.
    const bool bSup = __bCompleteBorneSup(pcl, e, pclV, pclFeuille, false);
    const bool bInf = __bCompleteBorneInf(pcl, e, pclV, pclFeuille, false);
    return bSup || bInf;
  }
  if (e == op::kINFERIEUR || e == op::kINF_EGAL) return __bCompleteBorneSup(pcl, e, pclV, pclFeuille, true);
  return __bCompleteBorneInf(pcl, e, pclV, pclFeuille, true);
}

bool CPreFilter::__bCompleteBorneSup(CBorne* pcl, eOPEXPRESSION eOp, COpExpression* pclValeur,
                                     COpExpression* pclFeuille, bool bVerif) {
  COpExpression* pclMin = pcl->pclGetMin();
  COpExpression* pclMax = pcl->pclGetMax();
  // The upper end can join only a minimum that is an ordinary one and not a column; any other
  // pairing gets a separate bound.
  if (pclMin != nullptr && ((pcl->eGetOpMin() != op::kEGAL && pcl->eGetOpMin() != op::kSUPERIEUR &&
                             pcl->eGetOpMin() != op::kSUP_EGAL) ||
                            pclMin->eGetOperateur() == op::kCOLONNE))
    return false;
  // A parameter's value can change later, so ends are not compared with it. The bound stays as it
  // is, wider than the condition, and the leaf is left to the record check.
  if ((pclMin != nullptr && pclMin->eGetOperateur() == op::kPARAMETRE) ||
      (pclMax != nullptr && pclMax->eGetOperateur() == op::kPARAMETRE))
    return true;
  CAny* pclNouvelle = pclValeur != nullptr ? pclValeur->pclGetValeurSupLike() : nullptr;
  if (pclNouvelle != nullptr) {
    if (bVerif && pclMin != nullptr) {
      // With a minimum of 10, a new a < 10 finds 10 <= 10 and a new a <= 9 finds 9 < 10: nothing
      // can satisfy both, and the range is marked contradictory.
      CAny* pclVMin = pclMin->pclGetValeur();
      const bool bVide = eOp == op::kINFERIEUR ? bCompare(pclFeuille, &COpExpression::nOpInfEgal, pclNouvelle, pclVMin)
                                               : bCompare(pclFeuille, &COpExpression::nOpInferieur, pclNouvelle, pclVMin);
      if (bVide) {
        m_tabContradiction[m_nPlage] = 1;
        return false;
      }
    }
    if (pclMax != nullptr) {
      CAny* pclVMax = pclMax->pclGetValeur();
      // The smaller maximum wins. Over a < 10, a new a < 7 goes on to replace it, while a < 12
      // returns here and 10 stays.
      if (!bCompare(pclFeuille, &COpExpression::nOpInferieur, pclNouvelle, pclVMax)) {
        if (bCompare(pclFeuille, &COpExpression::nOpEgalite, pclNouvelle, pclVMax)) {
          // At the same value, only a stricter operator replaces <=: a <= 10 then a < 10 becomes a
          // < 10, but a < 10 then a <= 10 keeps a < 10.
          if (!(pcl->eGetOpMax() == op::kINF_EGAL && (eOp == op::kEGAL || eOp == op::kINFERIEUR))) return true;
        } else {
          return true;
        }
      }
    }
  }
  pcl->SetMax(pclValeur, eOp);
  // The count and the prepared maximum belong to the former end; with their flags withdrawn they
  // are made again for the new one.
  pcl->RetireFlags(CBorne::kSTAT | CBorne::kMAX_PREPARE);
  return true;
}

// Mirror of __bCompleteBorneSup for the lower end: the larger minimum wins, and at the same value
// only > or = replaces >=. Over a > 5, a new a > 8 takes its place and a > 3 changes nothing. A
// change made to one of the two methods generally needs its mirror in the other.
bool CPreFilter::__bCompleteBorneInf(CBorne* pcl, eOPEXPRESSION eOp, COpExpression* pclValeur,
                                     COpExpression* pclFeuille, bool bVerif) {
  COpExpression* pclMin = pcl->pclGetMin();
  COpExpression* pclMax = pcl->pclGetMax();
  if (pclMax != nullptr && ((pcl->eGetOpMax() != op::kEGAL && pcl->eGetOpMax() != op::kINFERIEUR &&
                             pcl->eGetOpMax() != op::kINF_EGAL) ||
                            pclMax->eGetOperateur() == op::kCOLONNE))
    return false;
  if ((pclMin != nullptr && pclMin->eGetOperateur() == op::kPARAMETRE) ||
      (pclMax != nullptr && pclMax->eGetOperateur() == op::kPARAMETRE))
    return true;
  CAny* pclNouvelle = pclValeur != nullptr ? pclValeur->pclGetValeur() : nullptr;
  if (pclNouvelle != nullptr) {
    if (bVerif && pclMax != nullptr) {
      CAny* pclVMax = pclMax->pclGetValeurSupLike();
      // With a maximum of 10, a new a > 10 finds 10 >= 10 and a new a >= 11 finds 11 > 10, both
      // empty. The maximum is read through pclGetValeurSupLike, as an upper end may have a value
      // of its own for that use.
      const bool bVide = eOp == op::kSUPERIEUR
                             ? bCompare(pclFeuille, &COpExpression::nOpSupEgal, pclNouvelle, pclVMax)
                             : bCompare(pclFeuille, &COpExpression::nOpSuperieur, pclNouvelle, pclVMax);
      if (bVide) {
        m_tabContradiction[m_nPlage] = 1;
        return false;
      }
    }
    if (pclMin != nullptr) {
      CAny* pclVMin = pclMin->pclGetValeur();
      if (!bCompare(pclFeuille, &COpExpression::nOpSuperieur, pclNouvelle, pclVMin)) {
        if (bCompare(pclFeuille, &COpExpression::nOpEgalite, pclNouvelle, pclVMin)) {
          if (!(pcl->eGetOpMin() == op::kSUP_EGAL && (eOp == op::kEGAL || eOp == op::kSUPERIEUR))) return true;
        } else {
          return true;
        }
      }
    }
  }
  pcl->SetMin(pclValeur, eOp);
  pcl->RetireFlags(CBorne::kSTAT | CBorne::kMIN_PREPARE);
  return true;
}

void CPreFilter::__VerifBorneDifEgal(CBorne* pcl, COpExpression* pclValeur, COpExpression* pclFeuille) {
  COpExpression* pclMin = pcl->pclGetMin();
  COpExpression* pclMax = pcl->pclGetMax();
  if ((pclMin != nullptr && pclMin->eGetOperateur() == op::kPARAMETRE) ||
      (pclMax != nullptr && pclMax->eGetOperateur() == op::kPARAMETRE))
    return;
  CAny* v = pclValeur != nullptr ? pclValeur->pclGetValeur() : nullptr;
  signed char bContradiction = 0;
  const bool bMinVide = pclMin == nullptr || pclMin->eGetOperateur() == op::kCOLONNE;
  const bool bMaxVide = pclMax == nullptr || pclMax->eGetOperateur() == op::kCOLONNE;
  // An end that is absent or is another column gives nothing constant to check the value against;
  // with both ends so, no contradiction can be shown.
  if (v != nullptr && !(bMinVide && bMaxVide)) {
    if (!bMaxVide) {
      // The test follows the operator of the end. For the value 12, a <= 10 is contradicted by 10
      // < 12 and a < 12 by 12 <= 12. Under = the two values must be equal, and a comparison that
      // gives no answer counts as a contradiction.
      switch (pcl->eGetOpMax()) {
        case op::kEGAL:
          bContradiction = !bCompare(pclFeuille, &COpExpression::nOpEgalite, pclMax->pclGetValeur(), v);
          break;
        case op::kINF_EGAL:
          bContradiction = bCompare(pclFeuille, &COpExpression::nOpInferieur, pclMax->pclGetValeur(), v);
          break;
        case op::kINFERIEUR:
          bContradiction = bCompare(pclFeuille, &COpExpression::nOpInfEgal, pclMax->pclGetValeurSupLike(), v);
          break;
        default: break;
      }
    }
    if (bContradiction == 0 && !bMinVide) {
      switch (pcl->eGetOpMin()) {
        case op::kEGAL:
          bContradiction = !bCompare(pclFeuille, &COpExpression::nOpEgalite, pclMin->pclGetValeur(), v);
          break;
        case op::kSUP_EGAL:
          bContradiction = bCompare(pclFeuille, &COpExpression::nOpSuperieur, pclMin->pclGetValeur(), v);
          break;
        case op::kSUPERIEUR:
          bContradiction = bCompare(pclFeuille, &COpExpression::nOpSupEgal, pclMin->pclGetValeur(), v);
          break;
        default: break;
      }
    }
  }
  m_tabContradiction[m_nPlage] = bContradiction;
}

// Completes with spaces the constants compared with space-padded text columns, going down through
// the AND and OR nodes to the comparisons. It runs before the bounds are looked for, because the
// bounds refer to these same value nodes.
void CPreFilter::_PrepareValeurAvecEspace(COpExpression* pcl) {
  if (pcl == nullptr) return;
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if (e == op::kEGAL || (e >= op::kINFERIEUR && e <= op::kSUP_EGAL)) {
    COpExpression* pclOp2 = pcl->pclGetOperande2();
    if (pcl->pclGetOperande1() == nullptr || pclOp2 == nullptr) return;
    bool bCompatible = false, bStrict = false;
    int nTaille = 0;
    CCondition::s_RecupTypeRubriqueEspace(pcl->pclGetOperande1(), &bCompatible, &bStrict, &nTaille);
    // Only a constant side is completed; a column already has its stored form, and the upper end
    // of a LIKE must keep its exact text.
    if (!bCompatible || bContientColonne(pclOp2) || pclOp2->vbIsBorneSupLike()) return;
    CompleteValeurEspace(pclOp2, nTaille);
    return;
  }
  if (e == op::kIN) {
    // The values of an IN list on such a column as well: each becomes the
    // bound of a range of its own, read again at every move between the
    // ranges, where a bound's own completed copy is gone.
    auto* pclIn = dynamic_cast<COpIn*>(pcl);
    if (pclIn == nullptr || pcl->pclGetOperande1() == nullptr) return;
    bool bCompatible = false, bStrict = false;
    int nTaille = 0;
    CCondition::s_RecupTypeRubriqueEspace(pcl->pclGetOperande1(), &bCompatible, &bStrict, &nTaille);
    if (!bCompatible) return;
    for (unsigned int i = 0; i < pclIn->nGetNbValeur(); ++i) {
      COpExpression* pclV = pclIn->pclGetValeurListe(i);
      if (pclV != nullptr && !bContientColonne(pclV)) CompleteValeurEspace(pclV, nTaille);
    }
    return;
  }
  _PrepareValeurAvecEspace(pcl->pclGetOperande1());
  _PrepareValeurAvecEspace(pcl->pclGetOperande2());
}

// In a join, the key may stay fixed from one outer record to the next when the choice cannot
// change: the range has a single bound, or the chosen composite key covers at least as many bounds
// as the range holds. xReset then only refreshes the values.
void CPreFilter::__xInitJointureCleFixe() {
  if (!m_bJointure) return;
  m_bCleFixe = false;
  int nD = 0, nF = 0;
  GetPlage(m_nPlage, &nD, &nF);
  if (m_nMeilleure >= 0 && nF - nD == 1) m_bCleFixe = true;
  if (m_bCleCompParcours && m_nCleComp >= 0 && m_tabCleComp[m_nCleComp]->nGetNbBornes() >= nF - nD)
    m_bCleFixe = true;
}

// ---- Preparation.

void CPreFilter::xLanceRecherche(IDataAccess* piAcces, const wchar_t* pszCle) {
  if (m_pclCondition == nullptr) return;
  m_pclCondition->bEvalue();
  _PrepareValeurAvecEspace(m_pclCondition);
  bool bNouvelle = false;
  _xRechercheBorne(m_pclCondition, piAcces, &bNouvelle);
  if (!m_bUneCle) __NettoyagePlage(piAcces);
  __VerifFiltreInutile();
  // Goes from the last range down so that removing one leaves the indexes of those still to be
  // seen unchanged. For a = 1 OR (b > 5 AND b < 3), range 1 is dropped and range 0 remains.
  for (int r = static_cast<int>(m_tabDebuts.size()) - 1; r >= 0; --r) {
    if (m_tabContradiction[r] == 0) continue;
    // The last range is kept even when contradictory: its flag is then what tells, through
    // bHasConditionInverse, that nothing can match.
    if (m_tabDebuts.size() <= 1) break;
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    __SupprimePlage(m_tabBornes, m_tabDebuts, r, nD, nF - 1, true);
  }
  // One range of one bound: the plan has one choice, and its count is
  // made by its first reader, if it has one.
  const bool bDiffere = __bCompteDifferable();
  for (std::size_t i = 0; i < m_tabBornes.size(); ++i) {
    CBorne* pcl = m_tabBornes[i];
    // Join bounds have no fixed value to count here, and IN bounds wait for __ExpandIn below.
    if (!pcl->bFlag(CBorne::kCONSTANTE) || pcl->bIsIn()) continue;
    m_nPlage = pcl->nGetPlage();
    if (bDiffere) {
      // The bound and the access are remembered instead of counted, so a plan whose count nobody
      // asks for costs no count at all.
      m_pclCompteDiffere = pcl;
      m_piAccesDiffere = piAcces;
      continue;
    }
    __xCalculStatBorne(piAcces, pcl);
  }
  __ExpandIn(piAcces);
  // An IN list dropped as dearer than the records may have been the only
  // bound of its range (v = 300 AND k NOT IN (2, 5, 7) beside another
  // disjunct): that range is every record now, as one without bounds is.
  __VerifFiltreInutile();
  if (m_bUneCle) __TrieBornesUneCle();
  _xRechercheCleComp(piAcces, false, m_bUneCle ? pszCle : nullptr);
  const int R = nGetNbPlage();
  // A condition reduced to the literal 0 is false for every record; marking the first range gives
  // it the same answer as contradictory bounds.
  if (bEstLitteralZero(m_pclCondition) && !m_tabContradiction.empty()) m_tabContradiction[0] = 1;
  for (int r = 0; r < R; ++r) {
    // __xReduitBorne takes no argument, so the range to work on is given by setting m_nPlage
    // before each call.
    m_nPlage = r;
    __xReduitBorne();
  }
  _xCalculStat(piAcces);
  if (m_tabCleComp.empty()) {
    __SupprimePlagesInutiles(piAcces);
    __FusionnePlageMonoRubriqueIntersection(piAcces);
  }
  __CheckOptimTop(piAcces);
  // The loops above have moved m_nPlage; the plan must be handed over standing on its first range.
  m_nPlage = 0;
  if (nGetNbPlage() <= 1) __xInitJointureCleFixe();
}

bool CPreFilter::__bResetSansEffet(bool bMajStat) const {
  // One bound of a constant, counted (or its count left), in the current
  // range alone, its column's entry the only one and the best, the
  // condition a plain node evaluated already (its evaluation then gives
  // its value back at once; a LIKE, an IN or a sub-query's comparison
  // evaluates again), no composite key's condition nor side computed from
  // other tables: the reset would evaluate nothing, count nothing, and
  // make that entry again. The tests that fail first come first.
  if (m_tabBornes.size() != 1 || m_tabStats.size() != 1) return false;
  const CBorne* pcl = m_tabBornes[0];
  if (!pcl->bFlag(CBorne::kCONSTANTE) || pcl->bFlag(CBorne::kJOINTURE) || pcl->bIsIn() ||
      pcl->pclGetColonne() == nullptr || (!pcl->bFlag(CBorne::kSTAT) && pcl != m_pclCompteDiffere))
    return false;
  if (!bMajStat || !m_tabFusion.empty() || nGetNbPlage() != 1 || !m_tabCleComp.empty() ||
      m_bCotesCalcules || m_nMeilleure != 0 || pcl->nGetPlage() != m_nPlage)
    return false;
  const CStatParsing& st = m_tabStats[0];
  if (st.pclColonne != pcl->pclGetColonne() || st.piFullText != nullptr || st.llNbEnr != pcl->llGetStat() ||
      st.llCout != st.llNbEnr)
    return false;
  // typeid looks at the object's exact class, so a node of a derived class fails the test. The
  // null check must come first, since typeid on a null pointer's target throws.
  return m_pclCondition != nullptr && m_pclCondition->bHasValeur() && typeid(*m_pclCondition) == typeid(COpExpression);
}

void CPreFilter::xResetSaufSansEffet(IDataAccess* piAcces, bool bMajStat, bool bRaccourci) {
  if (!__bResetSansEffet(bMajStat)) xReset(piAcces, bMajStat, bRaccourci);
}

// Brings the plan up to date after values have changed, without looking for bounds again. The
// condition is evaluated first and the computed sides next, because counts and composite keys read
// their results.
void CPreFilter::xReset(IDataAccess* piAcces, bool bMajStat, bool bRaccourci) {
  if (m_pclCondition != nullptr) m_pclCondition->bEvalue();
  if (m_bCotesCalcules) {
    for (CBorne* pcl : tabGetListe()) pcl->xEvalueCotesCalcules();
  }
  if (bRaccourci && m_bCleFixe) {
    // The fixed key stays, not its values: a composite key's conditions
    // keep copies of their bounds' values, taken again here, so that a
    // join's range follows the outer record instead of its first one.
    __ResetValConditionCleComp(piAcces);
    return;
  }
  // The per-column entries and the best index are dropped together, as the index points into that
  // list. They are filled again below only when bMajStat is set; without it there is no best
  // column afterwards.
  m_tabStats.clear();
  m_nMeilleure = -1;
  __ResetValConditionCleComp(piAcces);
  for (CBorne* pcl : tabGetListe()) {
    // The bound whose count is left stays so: a constant's count would be
    // the same.
    if ((!pcl->bFlag(CBorne::kSTAT) || pcl->bFlag(CBorne::kJOINTURE)) && pcl != m_pclCompteDiffere) {
      pcl->RetireFlags(CBorne::kSTAT);
      // A constant that is already counted keeps its count; a join bound is counted at each reset,
      // as its value follows the outer record.
      if (pcl->bFlag(CBorne::kCONSTANTE) || pcl->bFlag(CBorne::kJOINTURE)) __xCalculStatBorne(piAcces, pcl);
    }
    // Only the current range feeds the column entries, since the best key is chosen for one range
    // at a time.
    if (bMajStat && pcl->nGetPlage() == m_nPlage) __xMajTabColNbEnr(pcl, piAcces);
  }
}

// ---- Walking the ranges.

void CPreFilter::__InstallePlage(IDataAccess* piAcces, const wchar_t* pszCle, bool bDeplacement) {
  if (m_bUneCle) {
    if (m_nCleComp >= 0 && (m_bCleCompParcours || (pszCle != nullptr && STR_nCompareW(m_tabCleComp[m_nCleComp]->sGetCle().pszGet(), pszCle, 1) == 0)))
      __xChangeBorneCondCleCompFilter(piAcces, m_tabCleComp[m_nCleComp]);
    return;
  }
  if (bDeplacement) {
    // Composite conditions were built from the bounds of the range just left, so they are freed
    // and looked for again before the column entries are rebuilt.
    __LibereCleComp();
    _xRechercheCleComp(piAcces, true, nullptr);
  }
  if (!m_tabCleComp.empty()) __ResetValConditionCleComp(piAcces);
  __xReBuildTabStat(piAcces);
  __xInitJointureCleFixe();
}

void CPreFilter::xPremierePlage(IDataAccess* piAcces, const wchar_t* pszCle) {
  m_nPlage = 0;
  __InstallePlage(piAcces, pszCle, false);
}

void CPreFilter::xDernierePlage(IDataAccess* piAcces, const wchar_t* pszCle) {
  m_nPlage = nGetNbPlage() - 1;
  __InstallePlage(piAcces, pszCle, false);
}

bool CPreFilter::xbPlageSuivante(IDataAccess* piAcces, const wchar_t* pszCle) {
  // The deferred count belongs to the range being left and is made before anything moves. False
  // means the last range was already current, and nothing else has changed.
  __xResoutCompte();
  if (m_nPlage + 1 >= nGetNbPlage()) return false;
  ++m_nPlage;
  __InstallePlage(piAcces, pszCle, true);
  return true;
}

bool CPreFilter::xbPlagePrecedente(IDataAccess* piAcces, const wchar_t* pszCle) {
  __xResoutCompte();
  if (m_nPlage <= 0) return false;
  --m_nPlage;
  __InstallePlage(piAcces, pszCle, true);
  return true;
}

void CPreFilter::xChangePlage(int nPlage, IDataAccess* piAcces) {
  if (nPlage == m_nPlage) return;
  m_nPlage = nPlage;
  // In one-key mode the caller gets only the new index; no key is looked for and no composite
  // condition is applied here.
  if (m_bUneCle) return;
  __InstallePlage(piAcces, nullptr, false);
}

// ---- Answers.

i64 CPreFilter::__llGetNbEnrCompte() const {
  // __xResoutCompte has to clear m_pclCompteDiffere, or llGetNbEnr would come straight back here
  // and the two would call each other without end.
  __xResoutCompte();
  return llGetNbEnr();
}

i64 CPreFilter::llGetNbEnr() const {
  // Reading the count is what triggers a deferred one. After that a composite key in use goes
  // before the best column, and -1 means that no count is known.
  if (m_pclCompteDiffere != nullptr) return __llGetNbEnrCompte();
  if (m_bCleCompParcours && m_nCleComp >= 0) return m_tabCleComp[m_nCleComp]->llGetNbEnr();
  if (m_nMeilleure >= 0) return m_tabStats[m_nMeilleure].llNbEnr;
  return -1;
}

i64 CPreFilter::llGetNbEnrTotal() const {
  __xResoutCompte();
  if (m_bCleCompParcours && m_nCleComp >= 0) return m_tabCleComp[m_nCleComp]->llGetNbEnr();
  return m_llNbEnrSelection;
}

bool CPreFilter::bHasConditionInverse() const {
  if (m_tabContradiction.empty()) return false;
  // A current range beyond the list of flags falls back to the first one, so the index stays
  // valid.
  const int n = m_nPlage < static_cast<int>(m_tabContradiction.size()) ? m_nPlage : 0;
  return m_tabContradiction[n] != 0;
}

// The order of choice is the key imposed for a TOP, then the composite key in use, then the best
// column; an empty name means there is no key to prefer. pszGetCleParcours must keep the same
// order, or the two would name different keys.
CXYString<wchar_t> CPreFilter::clGetCleParcours() const {
  if (!m_sCleImposee.bEstVide()) return m_sCleImposee;
  if (m_bCleCompParcours && m_nCleComp >= 0) return m_tabCleComp[m_nCleComp]->sGetCle();
  if (m_nMeilleure >= 0) return CXYString<wchar_t>(m_tabStats[m_nMeilleure].pszGetNomColonne());
  return CXYString<wchar_t>();
}

const wchar_t* CPreFilter::pszGetCleParcours() const {
  if (!m_sCleImposee.bEstVide()) return m_sCleImposee.pszGet();
  if (m_bCleCompParcours && m_nCleComp >= 0) return m_tabCleComp[m_nCleComp]->sGetCle().pszGet();
  if (m_nMeilleure >= 0) {
    const wchar_t* psz = m_tabStats[m_nMeilleure].pszGetNomColonne();
    return psz != nullptr ? psz : L"";
  }
  return L"";
}

int CPreFilter::__nChercheStat(const wchar_t* pszNom) const {
  for (std::size_t i = 0; i < m_tabStats.size(); ++i) {
    if (bMemeNomLogique(m_tabStats[i].pszGetNomColonne(), pszNom)) return static_cast<int>(i);
  }
  return -1;
}

bool CPreFilter::bIsGoodKey(const wchar_t* pszCle) const {
  __xResoutCompte();
  // Without a best column there is nothing better to propose, so whatever key the caller has is
  // good.
  if (m_nMeilleure < 0) return true;
  if (pszCle == nullptr) return false;
  if (bMemeNomLogique(clGetCleParcours().pszGet(), pszCle)) return true;
  if (m_bCleCompTri) return false;
  const i64 llMeilleur = m_tabStats[m_nMeilleure].llNbEnr;
  const int n = __nChercheStat(pszCle);
  // A key is good enough when it reads fewer than 1000 records more than the best: with a best of
  // 200, a key of 1100 is accepted (900 more) and one of 1200 is refused (1000 more).
  if (n >= 0) return m_tabStats[n].llNbEnr - llMeilleur < 1000;
  for (CConditionCleComp* pcl : m_tabCleComp) {
    if (bMemeNomLogique(pcl->sGetCle().pszGet(), pszCle)) return pcl->llGetNbEnr() - llMeilleur < 1000;
  }
  return false;
}

// Builds an active interval from a composite key's condition. A given key name is looked for among
// the conditions; without a name, the composite key in use is taken. Null means there is no such
// condition.
CInterval* CPreFilter::xpclGetIntervalCleComp(IDataAccess*, const wchar_t* pszCle) {
  CConditionCleComp* pclChoix = nullptr;
  if (pszCle != nullptr && *pszCle != 0) {
    for (CConditionCleComp* pcl : m_tabCleComp) {
      if (STR_nCompareW(pcl->sGetCle().pszGet(), pszCle, 1) == 0) pclChoix = pcl;
    }
  } else if (m_bCleCompParcours && m_nCleComp >= 0) {
    pclChoix = m_tabCleComp[m_nCleComp];
  }
  if (pclChoix == nullptr) return nullptr;
  auto* pcl = new CInterval();
  // The new interval has a count of 0; this reference is the caller's, who must release it.
  pcl->dwAddRef();
  pcl->SetValMin(pclChoix->pclGetValMin());
  pcl->SetMinIn(pclChoix->bIsMinIn());
  pcl->SetValMax(pclChoix->pclGetValMax());
  pcl->SetMaxIn(pclChoix->bIsMaxIn());
  pcl->SetActif(true);
  return pcl;
}

// Tells whether this plan's current range and another plan's single bound, on the same column,
// exclude each other, so that no record can satisfy both. False only means that this was not
// shown.
bool CPreFilter::bConditionJointureInverse(const CPreFilter* pclAutre) const {
  if (pclAutre == nullptr) return false;
  const std::vector<CBorne*>& tabAutre = pclAutre->tabGetListe();
  if (tabAutre.size() != 1) return false;
  // With an OR and several bounds, a conflict with one range would say nothing of the others.
  if (m_bOu && tabGetListe().size() > 1) return false;
  const CBorne* b = tabAutre[0];
  if (b->pclGetColonne() == nullptr || b->pclGetColonne()->pclGetColonne() == nullptr) return false;
  int nD = 0, nF = 0;
  GetPlage(m_nPlage, &nD, &nF);
  const CBorne* a = nullptr;
  for (int i = nD; i < nF; ++i) {
    const CBorne* pcl = tabGetListe()[i];
    if (pcl->pclGetColonne() == nullptr || pcl->pclGetColonne()->pclGetColonne() == nullptr) continue;
    const CColonne* pclA = pcl->pclGetColonne()->pclGetColonne();
    const CColonne* pclB = b->pclGetColonne()->pclGetColonne();
    if (bMemeNomLogique(pclA->pszGetNomColonne(), pclB->pszGetNomColonne()) && pclA->nGetIndice() == pclB->nGetIndice()) {
      a = pcl;
      break;
    }
  }
  if (a == nullptr) return false;
  CAny* pclMinA = a->pclGetMin() != nullptr ? a->pclGetMin()->pclGetValeur() : nullptr;
  CAny* pclMaxA = a->pclGetMax() != nullptr ? a->pclGetMax()->pclGetValeur() : nullptr;
  CAny* pclMinB = b->pclGetMin() != nullptr ? b->pclGetMin()->pclGetValeur() : nullptr;
  CAny* pclMaxB = b->pclGetMax() != nullptr ? b->pclGetMax()->pclGetValeur() : nullptr;
  // If neither side has a minimum, or neither has a maximum, the two ranges always share values at
  // the open end.
  if ((pclMinA == nullptr && pclMinB == nullptr) || (pclMaxA == nullptr && pclMaxB == nullptr)) return false;
  // The side with the higher minimum gives the low end and the other side the high end. With a >=
  // 20 here and a < 10 there, this side wins, 20 is compared with 10 and the ranges exclude each
  // other.
  const bool bAGagne = pclMinB == nullptr || (pclMinA != nullptr && bCompareAny(nSuperieur, pclMinA, pclMinB));
  const CBorne* pclBas = bAGagne ? a : b;
  const CBorne* pclHaut = bAGagne ? b : a;
  CAny* pclValBas = bAGagne ? pclMinA : pclMinB;
  CAny* pclValHaut = bAGagne ? pclMaxB : pclMaxA;
  if (pclValBas == nullptr || pclValHaut == nullptr) return false;
  if (bCompareAny(nSuperieur, pclValBas, pclValHaut)) return true;
  return bCompareAny(nEgalite, pclValBas, pclValHaut) && pclBas->eGetOpMin() == op::kSUPERIEUR &&
         pclHaut->eGetOpMax() == op::kINFERIEUR;
}

// ---- TOP with ORDER BY.

void CPreFilter::__CheckOptimTop(IDataAccess* piAcces) {
  if (m_pclCondition == nullptr || m_piCommande == nullptr || m_piCommande->eGetType() != 1) return;
  // Walking in sort order pays only if the reading can stop after a known number of records, so a
  // percentage, a missing ORDER BY or a sort on something other than a column ends it here.
  if (m_piCommande->vePartiel() == 0 || m_piCommande->vbPourCent() || !m_piCommande->vbOrderBy() ||
      !m_piCommande->vbColonneTri())
    return;
  const wchar_t* pszFichier = nullptr;
  if (m_pclCondition->vbJointureMultiFichier(&pszFichier)) return;
  // m_llNbEnrSelection is compared below, so a count still deferred must be made first.
  __xResoutCompte();
  i64 llCout = std::numeric_limits<i64>::max();
  CXYString<wchar_t> sCle;
  __RechercheMeilleursClePourTop(piAcces, &llCout, &sCle);
  // The sort key must cost strictly less than reading the selection. With 950 records selected and
  // a cost of 80 it is imposed; at 950 or above the plan stays as it was.
  if (sCle.bEstVide() || llCout >= m_llNbEnrSelection) return;
  SupprimeFiltreInutile(piAcces, sCle.pszGet());
  if (nGetNbPlage() > 1) __Vide();
  m_sCleImposee = sCle;
}

// pllCout holds the best cost so far and psCle its key; both change only on a strictly lower cost,
// so the first candidate wins a tie and psCle stays empty if none qualifies. The sort's own key is
// tried first, then the composite keys that can give the order.
void CPreFilter::__RechercheMeilleursClePourTop(IDataAccess* piAcces, i64* pllCout, CXYString<wchar_t>* psCle) {
  CXYString<wchar_t> sCle;
  if (m_piCommande->vbGetClePourTri(piAcces, &sCle) && !sCle.bEstVide()) {
    const i64 ll = __llCalculCoutCleTop(piAcces, sCle.pszGet());
    if (ll < *pllCout) {
      *pllCout = ll;
      *psCle = sCle;
    }
  }
  // The records to skip count as much as those to return, since both are read. Each is widened
  // before the sum so that it cannot overflow 32 bits.
  const i64 llPartiel =
      static_cast<i64>(m_piCommande->vnGetNbPartiel()) + static_cast<i64>(m_piCommande->vnGetOffsetPartiel());
  for (int n = 0; m_piCommande->vbEnumClefCompPourTri(n, piAcces, &sCle); ++n) {
    const i64 llN = piAcces != nullptr ? piAcces->xllHNbEnr(1, 1) : 0;
    const i64 ll = llN - m_llNbEnrSelection + llPartiel;
    if (ll < *pllCout) {
      *pllCout = ll;
      *psCle = sCle;
    }
  }
}

// Estimates the records read through a sort key as those read for nothing plus those asked for.
// With 1000 records on the key, 950 selected, a TOP of 10 and an offset of 20, that is 50 + 30 =
// 80.
i64 CPreFilter::__llCalculCoutCleTop(IDataAccess* piAcces, const wchar_t* pszCle) {
  const int nStat = __nChercheStat(pszCle);
  // A bounded column costs what its own range holds; a key without an entry is walked over the
  // whole table, so the table's count is taken.
  const i64 llN = nStat >= 0 ? m_tabStats[nStat].llCout : piAcces != nullptr ? piAcces->xllHNbEnr(1, 1) : 0;
  // Held at 0 because an estimate of the selection above the key's count would give a negative
  // cost, lower than any real one.
  const i64 llD = std::max<i64>(llN - m_llNbEnrSelection, 0);
  // Count and offset summed in 64 bits: two large 32-bit values would
  // overflow.
  return llD + static_cast<i64>(m_piCommande->vnGetNbPartiel()) + static_cast<i64>(m_piCommande->vnGetOffsetPartiel());
}

}  // namespace vj
