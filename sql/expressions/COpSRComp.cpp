#include "sql/expressions/COpSRComp.h"

#include <cwchar>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/any/CAnyOperateurs.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr u64 kOPTION_LECTURE = 128;
// The routines step from value to value with the plain read, not the
// view's read without duplicates: its key stores a NULL as the zero (or
// the empty text) it would store, so that read passes over the one met
// second, a NULL hidden behind a zero or a zero behind a NULL.
constexpr u64 kOPTION_PAS = kOPTION_LECTURE;

void Concat(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

void MetBooleen(CAny* pcl, bool b, bool bNull = false) {
  pcl->__SetType(1);
  *static_cast<u8*>(pcl->pGetValeur()) = b ? 1 : 0;
  pcl->SetNull(bNull);
}

// The machine's comparison of a kind: its status (0, or 103 for a NULL
// operand...) and its answer; -1 for a kind without comparison.
int nCompare(eOPEXPRESSION e, const CAny& a, const CAny& b, signed char* pb) {
  *pb = 0;
  switch (e) {
    case op::kEGAL: return nEgalite(a, b, pb, 0);
    case op::kDIFFERENT: return nDifferent(a, b, pb, 0);
    case op::kINFERIEUR: return nInferieur(a, b, pb, 0);
    case op::kINF_EGAL: return nInfEgal(a, b, pb, 0);
    case op::kSUPERIEUR: return nSuperieur(a, b, pb, 0);
    case op::kSUP_EGAL: return nSupEgal(a, b, pb, 0);
    case op::kPRESQUE_EGAL: return nPresqueEgal(a, b, pb, 0);
    case op::kSOUPLE_EGAL: return nSoupleEgal(a, b, pb, 0);
    default: return -1;
  }
}

}  // namespace

// ---- COpSRComp.

COpSRComp::COpSRComp(COpExpression* pclExpression, eOPEXPRESSION eComparaison, CRequeteSelect* pclRequete,
                     ICommandeForOp* piCommande)
    : COpSousRequete(pclExpression, pclRequete, piCommande), m_eComparaison(eComparaison) {
  m_nUsage = kUSAGE_COMPARAISON;
}

bool COpSRComp::_bPrepare() {
  if (!_bPremiereColonne(&m_piItemData, &m_nElement)) return false;
  // A correlated statement's bounds follow the enclosing record.
  _ExecuteVueRequete(true);
  return true;
}

void COpSRComp::_xInit() {
  if (!_bPrepare()) return;
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  if (m_piAcces->bGetHEnDehors()) {
    m_byEtat |= kVIDE;
    return;
  }
  m_byEtat = static_cast<u8>(m_byEtat & ~kVIDE);
  if (m_piItemData != nullptr) m_piItemData->xGetValue(&m_clValeur, m_nElement, 0);
  m_piAcces->xParseNext(m_piItemData, 1, kOPTION_LECTURE);
  if (!m_piAcces->bGetHEnDehors()) _xPlusieursLignes();
}

void COpSRComp::_ExecuteVue() {
  if (m_pclRequete != nullptr && (m_pclRequete->bCorrelee() || (m_byEtat & kREMPLIE) == 0)) _xInit();
}

bool COpSRComp::_bCompare(const CAny& clValeur) const {
  signed char b = 0;
  return nCompare(m_eComparaison, clValeur, m_clValeur, &b) == 0 && b != 0;
}

bool COpSRComp::operator==(const COpExpression& other) const {
  const auto* pcl = dynamic_cast<const COpSRComp*>(&other);
  return pcl != nullptr && m_eComparaison == pcl->m_eComparaison &&
         (m_byEtat & kFORME_IN) == (pcl->m_byEtat & kFORME_IN) && COpSousRequete::operator==(other);
}

void COpSRComp::vNegation() {
  // The opposite comparison, ALL and ANY exchanged: NOT (x = ANY s) is
  // x <> ALL s. The sub-query's own condition stays as it is.
  const eOPEXPRESSION e =
      m_eComparaison >= 0 && m_eComparaison < op::kNB_KINDS ? TabCaracOp[m_eComparaison].eNegation : -1;
  if (e == -1) {
    m_byFlagsB ^= kB_NEGATION;
    return;
  }
  m_eComparaison = e;
  if (m_nUsage == kUSAGE_ALL) {
    m_nUsage = kUSAGE_ANY;
  } else if (m_nUsage == kUSAGE_ANY) {
    m_nUsage = kUSAGE_ALL;
  }
}

void COpSRComp::Evalue(CAny* pclResultat) {
  _ExecuteVue();
  if ((m_byEtat & kVIDE) != 0 || m_pclOp1 == nullptr) {
    MetBooleen(pclResultat, false);
    return;
  }
  m_pclOp1->Evalue(pclResultat);
  const bool bNull = pclResultat->bEstNull() || m_clValeur.bEstNull();
  const bool b = _bCompare(*pclResultat);
  MetBooleen(pclResultat, bNull ? false : b != bNegation(), bNull);
}

bool COpSRComp::bEvalue() {
  _ExecuteVue();
  const bool bVide = (m_byEtat & kVIDE) != 0;
  if (!bVide && (m_pclOp1 == nullptr || !m_pclOp1->bEvalue() || m_pclOp1->pclGetValeur() == nullptr)) return true;
  auto* pcl = new CAny();
  const bool bNull = !bVide && (m_pclOp1->pclGetValeur()->bEstNull() || m_clValeur.bEstNull());
  MetBooleen(pcl, bVide || bNull ? false : _bCompare(*m_pclOp1->pclGetValeur()) != bNegation(), bNull);
  SetValeur(pcl);
  return true;
}

void COpSRComp::_TexteGauche(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, bool bNormal,
                             CTabValParser* pclValeurs) const {
  if (m_pclOp1 == nullptr) return;
  if (bNormal) {
    m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  } else {
    m_pclOp1->vbGetSQL(pclSortie, piAcces);
  }
}

bool COpSRComp::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  Concat(pclSortie, L"( ");
  _TexteGauche(pclSortie, piAcces, false, nullptr);
  Concat(pclSortie, s_pszTexte(m_eComparaison));
  Concat(pclSortie, L" ");
  if (!_bGetSQLRequete(pclSortie)) return false;
  Concat(pclSortie, L" ) ");
  return true;
}

void COpSRComp::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  Concat(pclSortie, L"( ");
  _TexteGauche(pclSortie, nullptr, true, pclValeurs);
  Concat(pclSortie, L" ");
  Concat(pclSortie, m_eComparaison == op::kEGAL         ? L"IN"
                    : m_eComparaison == op::kDIFFERENT ? L"NOT IN"
                                                       : s_pszTexte(m_eComparaison));
  Concat(pclSortie, L" ( ");
  if (m_pclRequete != nullptr) m_pclRequete->xNormalize(pclSortie, pclValeurs);
  Concat(pclSortie, L" ) ) ");
}

COpExpression* COpSRComp::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new COpSRComp();
  // The copy no slot holds yet goes with an error of its operand's or its
  // statement's copy.
  try {
    pcl->SetOperande1(m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr);
    _DupliqueVers(pcl, b1, b2);
  } catch (...) {
    delete pcl;
    throw;
  }
  DuplicationVers(pcl);
  pcl->m_eComparaison = m_eComparaison;
  pcl->m_byEtat = static_cast<u8>(pcl->m_byEtat | (m_byEtat & kVIDE));
  if ((m_byEtat & kVIDE) == 0) pcl->m_clValeur = m_clValeur;
  return pcl;
}

void COpSRComp::vxCopyContext(CContext* pclContexte, COpSousRequete* pclSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, unsigned nFlags) {
  COpSousRequete::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pcl = static_cast<COpSRComp*>(pclSource);
  m_eComparaison = pcl->m_eComparaison;
  m_clValeur = pcl->m_clValeur;
  m_nElement = pcl->m_nElement;
  m_byEtat = static_cast<u8>(m_byEtat | (pcl->m_byEtat & (kVIDE | kFORME_IN | kNUL_VU | kVALEURS_VUES)));
  if (pcl->m_piItemData != nullptr) {
    IItemData* pi = nullptr;
    if (!pcl->m_piItemData->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)
      pi = pcl->m_piItemData->vxpiCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    m_piItemData = pi;
  }
}

COpExpression* COpSRComp::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                           ICopyContextInfo* piInfo, unsigned nFlags) {
  auto* pclNouveau = new COpSRComp();
  try {
    pclNouveau->vxCopyContext(pclContexte, static_cast<COpSousRequete*>(this), pclCopies, piInfo, nFlags);
  } catch (...) {
    s_OublieCopie(this, pclNouveau, pclCopies);
    delete pclNouveau;
    return nullptr;
  }
  return pclNouveau;
}

// ---- COpSRCompAnyAll.

COpSRCompAnyAll::COpSRCompAnyAll(COpExpression* pclExpression, eOPEXPRESSION eComparaison, bool bAll, bool bFormeIn,
                                 CRequeteSelect* pclRequete, ICommandeForOp* piCommande)
    : COpSRComp(pclExpression, eComparaison, pclRequete, piCommande) {
  m_nUsage = bAll ? kUSAGE_ALL : kUSAGE_ANY;
  if (bFormeIn) m_byEtat |= kFORME_IN;
}

void COpSRCompAnyAll::_xInit() {
  // What the values hold is read again after each fill, when asked.
  m_byEtat = static_cast<u8>(m_byEtat & ~(kVIDE | kNUL_VU | kVALEURS_VUES));
  if (m_piAcces != nullptr) _bPrepare();
}

void COpSRCompAnyAll::__LitValeurs() {
  if ((m_byEtat & kVALEURS_VUES) != 0) return;
  m_byEtat = static_cast<u8>(m_byEtat & ~(kVIDE | kNUL_VU));
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  if (m_piAcces->bGetHEnDehors()) m_byEtat |= kVIDE;
  CAny clRecord;
  while (__bLit(&clRecord)) {
    if (clRecord.bEstNull()) {
      m_byEtat |= kNUL_VU;
      break;
    }
    m_piAcces->xParseNext(m_piItemData, 1, kOPTION_PAS);
  }
  m_byEtat |= kVALEURS_VUES;
}

bool COpSRCompAnyAll::__bLit(CAny* pclRecord) {
  if (m_piAcces->bGetHEnDehors()) return false;
  if (m_piItemData != nullptr) m_piItemData->xGetValue(pclRecord, m_nElement, 0);
  return true;
}

bool COpSRCompAnyAll::__bTrouve(const CAny& v) {
  m_piAcces->xSearch(m_piItemData, &v, kOPTION_LECTURE);
  if (!m_piAcces->bGetHTrouve()) return false;
  CAny clRecord;
  if (!__bLit(&clRecord) || !clRecord.bEstNull()) return true;
  // A NULL found for the value its key stores (an empty text, a zero):
  // the values compared one by one, NULLs left out.
  m_piAcces->xHAnnuleRecherche(m_piItemData != nullptr ? m_piItemData->pszGetName() : nullptr);
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  while (__bLit(&clRecord)) {
    signed char b = 0;
    if (!clRecord.bEstNull() && nEgalite(v, clRecord, &b, 0) == 0 && b != 0) return true;
    m_piAcces->xParseNext(m_piItemData, 1, kOPTION_PAS);
  }
  return false;
}

// The routines below answer over the values that are not NULL (a NULL
// value passed over); whether a NULL leaves the answer unknown is the
// caller's question.
bool COpSRCompAnyAll::__bEgalite(const CAny& v) {
  if (m_nUsage == kUSAGE_ANY) return __bTrouve(v);
  CAny clRecord;
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  while (__bLit(&clRecord)) {
    signed char b = 0;
    if (!clRecord.bEstNull()) {
      if (nEgalite(v, clRecord, &b, 0) != 0) return true;
      if (b == 0) return false;
    }
    m_piAcces->xParseNext(m_piItemData, 1, kOPTION_PAS);
  }
  return true;
}

bool COpSRCompAnyAll::__bDifference(const CAny& v) {
  if (m_nUsage == kUSAGE_ALL) return !__bTrouve(v);
  CAny clRecord;
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  while (__bLit(&clRecord)) {
    signed char b = 0;
    if (!clRecord.bEstNull()) {
      if (nEgalite(v, clRecord, &b, 0) != 0) return false;
      if (b == 0) return true;
    }
    m_piAcces->xParseNext(m_piItemData, 1, kOPTION_PAS);
  }
  return false;
}

// v < ANY: a value of the sub-query above v; v < ALL: none at or below it
// (through the greater routine).
bool COpSRCompAnyAll::__bInferieur(const CAny& v, bool bStrict) {
  if (m_nUsage == kUSAGE_ALL) {
    m_nUsage = kUSAGE_ANY;
    const bool b = __bSuperieur(v, !bStrict);
    m_nUsage = kUSAGE_ALL;
    return !b;
  }
  // The search as before the walk; found, it answers <= and >= (a NULL
  // found for a zero, the values looked through for the zero itself).
  if (__bTrouve(v) && !bStrict) return true;
  m_piAcces->xHAnnuleRecherche(m_piItemData != nullptr ? m_piItemData->pszGetName() : nullptr);
  CAny clRecord;
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  while (__bLit(&clRecord)) {
    signed char b = 0;
    // Stopped on a record: on one above v, or at a status stop.
    if (!clRecord.bEstNull() && (nInferieur(v, clRecord, &b, 0) != 0 || b != 0)) return true;
    m_piAcces->xParseNext(m_piItemData, 1, kOPTION_PAS);
  }
  return false;
}

// v > ANY: v above the first value in the item's order (NULLs passed
// over); v > ALL: none at or above it (through the less routine).
bool COpSRCompAnyAll::__bSuperieur(const CAny& v, bool bStrict) {
  if (m_nUsage == kUSAGE_ALL) {
    m_nUsage = kUSAGE_ANY;
    const bool b = __bInferieur(v, !bStrict);
    m_nUsage = kUSAGE_ALL;
    return !b;
  }
  // The search as before the walk; found, it answers <= and >= (a NULL
  // found for a zero, the values looked through for the zero itself).
  if (__bTrouve(v) && !bStrict) return true;
  m_piAcces->xHAnnuleRecherche(m_piItemData != nullptr ? m_piItemData->pszGetName() : nullptr);
  CAny clRecord;
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  while (__bLit(&clRecord)) {
    if (!clRecord.bEstNull()) {
      signed char b = 0;
      return nSuperieur(v, clRecord, &b, 0) != 0 || b != 0;
    }
    m_piAcces->xParseNext(m_piItemData, 1, kOPTION_PAS);
  }
  return false;
}

bool COpSRCompAnyAll::__bParcours(const CAny& v) {
  const bool bTous = m_nUsage == kUSAGE_ALL;
  CAny clRecord;
  m_piAcces->xParseFirst(m_piItemData, kOPTION_LECTURE);
  while (__bLit(&clRecord)) {
    if (!clRecord.bEstNull()) {
      signed char b = 0;
      // A value the kind cannot compare ends the walk without a match.
      if (nCompare(m_eComparaison, v, clRecord, &b) != 0) return false;
      if (!bTous && b != 0) return true;
      if (bTous && b == 0) return false;
    }
    m_piAcces->xParseNext(m_piItemData, 1, kOPTION_PAS);
  }
  return bTous;
}

int COpSRCompAnyAll::__nCompareTout(const CAny* pclValeur) {
  if (m_piAcces == nullptr) return 0;
  const bool bTous = m_nUsage == kUSAGE_ALL;
  // Over no row ALL holds and ANY fails, even for a NULL value; a NULL
  // value otherwise leaves the answer unknown.
  if (pclValeur == nullptr || pclValeur->bEstNull()) {
    __LitValeurs();
    if ((m_byEtat & kVIDE) != 0) return bTous ? 1 : 0;
    return -1;
  }
  const CAny& clValeur = *pclValeur;
  const bool bIn = (m_eComparaison == op::kEGAL && !bTous) || (m_eComparaison == op::kDIFFERENT && bTous);
  if (bIn) {
    // The search decides when it finds the value; otherwise a NULL among
    // the values leaves the answer unknown.
    if (__bTrouve(clValeur)) return bTous ? 0 : 1;
    __LitValeurs();
    if ((m_byEtat & kNUL_VU) != 0) return -1;
    return bTous ? 1 : 0;
  }
  // The routines answer over the values that are not NULL: ANY found
  // true, or ALL found false, decides; otherwise a NULL among the values
  // leaves the answer unknown (x = ALL (x, NULL) may be false, x <> ANY
  // (x, NULL) true).
  const bool b = __bCompareTout(clValeur);
  if (b != bTous) return b ? 1 : 0;
  __LitValeurs();
  if ((m_byEtat & kNUL_VU) != 0) return -1;
  return b ? 1 : 0;
}

void COpSRCompAnyAll::__Resultat(CAny* pclResultat, int n) const {
  if (n < 0) {
    MetBooleen(pclResultat, false, true);
    return;
  }
  MetBooleen(pclResultat, (n != 0) != bNegation());
}

bool COpSRCompAnyAll::__bCompareTout(const CAny& clValeur) {
  if (m_piAcces == nullptr) return false;
  switch (m_eComparaison) {
    case op::kEGAL: return __bEgalite(clValeur);
    case op::kDIFFERENT: return __bDifference(clValeur);
    case op::kINFERIEUR: return __bInferieur(clValeur, true);
    case op::kINF_EGAL: return __bInferieur(clValeur, false);
    case op::kSUPERIEUR: return __bSuperieur(clValeur, true);
    case op::kSUP_EGAL: return __bSuperieur(clValeur, false);
    case op::kPRESQUE_EGAL:
    case op::kSOUPLE_EGAL: return __bParcours(clValeur);
    default: return false;
  }
}

void COpSRCompAnyAll::Evalue(CAny* pclResultat) {
  _ExecuteVue();
  if (m_pclOp1 == nullptr) return;
  m_pclOp1->Evalue(pclResultat);
  const CAny clValeur(*pclResultat);
  __Resultat(pclResultat, __nCompareTout(&clValeur));
}

bool COpSRCompAnyAll::bEvalue() {
  _ExecuteVue();
  if (m_pclOp1 == nullptr || !m_pclOp1->bEvalue() || m_pclOp1->pclGetValeur() == nullptr) return false;
  const CAny clValeur(*m_pclOp1->pclGetValeur());
  auto* pcl = new CAny();
  try {
    __Resultat(pcl, __nCompareTout(&clValeur));
  } catch (...) {
    delete pcl;
    throw;
  }
  SetValeur(pcl);
  return true;
}

bool COpSRCompAnyAll::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  Concat(pclSortie, L"( ");
  _TexteGauche(pclSortie, piAcces, false, nullptr);
  if (bFormeIn()) {
    Concat(pclSortie, m_eComparaison == op::kEGAL ? L" IN " : L" NOT IN ");
  } else {
    Concat(pclSortie, s_pszTexte(m_eComparaison));
    Concat(pclSortie, m_nUsage == kUSAGE_ALL ? L" ALL " : L" ANY ");
  }
  if (!_bGetSQLRequete(pclSortie)) return false;
  Concat(pclSortie, L" ) ");
  return true;
}

COpExpression* COpSRCompAnyAll::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new COpSRCompAnyAll();
  // The copy reads the values of an access already made, which may fail
  // (a scalar sub-query of several rows inside): the copy no slot holds
  // yet goes with the error, and so does one of its operand's or its
  // statement's copy.
  try {
    pcl->SetOperande1(m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr);
    _DupliqueVers(pcl, b1, b2);
    DuplicationVers(pcl);
    pcl->m_eComparaison = m_eComparaison;
    pcl->m_byEtat = static_cast<u8>(pcl->m_byEtat | (m_byEtat & kFORME_IN));
    // A statement reading an enclosing one is filled again when its
    // records change. Its columns (or a nested statement's) of a statement
    // further up whose access is not made yet (two levels up or more, the
    // copy made while that statement's filter is built) are still unbound:
    // filled here, it would compare a value of no type, which a key search
    // of a sub-query inside refuses.
    if (pcl->_bNiveauxCorrelesPrets()) pcl->_xInit();
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

COpExpression* COpSRCompAnyAll::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  auto* pclNouveau = new COpSRCompAnyAll();
  try {
    pclNouveau->vxCopyContext(pclContexte, static_cast<COpSousRequete*>(this), pclCopies, piInfo, nFlags);
  } catch (...) {
    s_OublieCopie(this, pclNouveau, pclCopies);
    delete pclNouveau;
    return nullptr;
  }
  return pclNouveau;
}

// ---- COpSRExists.

COpSRExists::COpSRExists(CRequeteSelect* pclRequete, ICommandeForOp* piCommande)
    : COpSousRequete(nullptr, pclRequete, piCommande) {
  m_nUsage = kUSAGE_EXISTS;
  m_eTypeQB = 37;
}

bool COpSRExists::__bTest() {
  _ExecuteVue();
  if ((m_byEtat & kEXECUTEE) == 0 || m_piAcces == nullptr) return false;
  m_piAcces->xParseFirst(nullptr, kOPTION_LECTURE);
  const bool bLigne = !m_piAcces->bGetHEnDehors();
  return bNegation() ? !bLigne : bLigne;
}

void COpSRExists::Evalue(CAny* pclResultat) { MetBooleen(pclResultat, __bTest()); }

bool COpSRExists::bEvalue() {
  auto* pcl = new CAny();
  try {
    MetBooleen(pcl, __bTest());
  } catch (...) {
    delete pcl;
    throw;
  }
  SetValeur(pcl);
  return true;
}

void COpSRExists::InitAnalyse(signed char b1, COpExpression* pclRacine) {
  // Of no table of the statement, the condition stands on the first one.
  // A correlated one stands on the tables whose columns it reads and no
  // other: the first beside them made it a condition of two tables, which
  // the rules put in a join's condition, and an outer join with it was
  // browsed as an inner one (no row without partner).
  if (stGetTables().IsEmpty()) AjouteTable(0);
  COpExpression::InitAnalyse(b1, pclRacine);
}

bool COpSRExists::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess*) {
  Concat(pclSortie, bNegation() ? L"( NOT EXISTS " : L"( EXISTS ");
  if (!_bGetSQLRequete(pclSortie)) return false;
  Concat(pclSortie, L" ) ");
  return true;
}

void COpSRExists::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  Concat(pclSortie, bNegation() ? L"( NOT EXISTS ( " : L"( EXISTS ( ");
  if (m_pclRequete != nullptr) m_pclRequete->xNormalize(pclSortie, pclValeurs);
  Concat(pclSortie, L" ) ) ");
}

COpExpression* COpSRExists::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new COpSRExists();
  // The copy no slot holds yet goes with an error of its statement's copy.
  try {
    _DupliqueVers(pcl, b1, b2);
  } catch (...) {
    delete pcl;
    throw;
  }
  DuplicationVers(pcl);
  pcl->m_byFlagsB = static_cast<u8>((pcl->m_byFlagsB & ~kB_NEGATION) | (m_byFlagsB & kB_NEGATION));
  pcl->m_eTypeQB = 37;
  return pcl;
}

COpExpression* COpSRExists::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags) {
  auto* pclNouveau = new COpSRExists();
  try {
    pclNouveau->vxCopyContext(pclContexte, static_cast<COpSousRequete*>(this), pclCopies, piInfo, nFlags);
  } catch (...) {
    s_OublieCopie(this, pclNouveau, pclCopies);
    delete pclNouveau;
    return nullptr;
  }
  return pclNouveau;
}

}  // namespace vj
