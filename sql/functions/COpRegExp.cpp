/*
 * Tests a text against a regular expression and writes the test back as SQL. bVerifie refuses
 * operands that are neither text nor parameters, through the corrector's error object, while
 * failures at evaluation are thrown. Evalue takes the text first, then calls __xPrepare unless
 * m_bCompile says that a constant pattern is already prepared, and then matches. __xPrepare leaves
 * its outcome in m_bMotifNul, m_bMotifVide and the compiled m_piRegExp, which Evalue reads in that
 * order. bEvalue runs the same Evalue to keep the answer when both operands have values of their
 * own.
 */
#include "sql/functions/COpRegExp.h"

#include <cerrno>
#include <cstdlib>

#include "include/IQBUtil.h"
#include "include/IRegExp.h"
#include "include/IUnicodeManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kREGEXP = 152, kTILDE = 154, kREGEXP_LIKE = 155;

// Language types that hold text.
bool bTypeTexte(u16 w) { return (w >= 16 && w <= 25) || w == 81 || w == 110 || w == 128 || w == 129 || w == 134; }

void Concat(CXYString<wchar_t>* pcl, const wchar_t* psz) {
  int n = 0;
  while (psz[n] != 0) ++n;
  pcl->nConcat(psz, n);
}

}  // namespace

// The whole string must be a decimal number from 0 to 0x7FFFFFFF, otherwise the default holds:
// "250" gives 250, while "250ms", "-1" and "3000000000" give 10000. Zero is accepted and handed on
// as it is.
int COpRegExp::s_nLimiteTemps() {
  const char* psz = std::getenv("VJ_SQL_REGEXP_TIME_LIMIT");
  if (psz == nullptr || *psz == 0) return kLIMITE_DEFAUT;
  char* pszFin = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older value would make a
  // good setting look unreadable.
  errno = 0;
  const long n = std::strtol(psz, &pszFin, 10);
  if (errno != 0 || *pszFin != 0 || n < 0 || n > 0x7FFFFFFF) return kLIMITE_DEFAUT;
  return static_cast<int>(n);
}

COpRegExp::COpRegExp(eOPEXPRESSION eOp, COpExpression* pclTexte, COpExpression* pclPattern, bool bNegation)
    : COpExpression(eOp, pclTexte, pclPattern, nullptr) {
  // Same bit that vNegation toggles, so negating a node built as negated makes it positive again.
  if (bNegation) m_byFlagsB |= kB_NEGATION;
}

COpRegExp::~COpRegExp() {
  if (m_piRegExp != nullptr) m_piRegExp->Release();
}

// The context is reset before each operand, so the pattern is not checked in the context left by
// the text. Parameters skip the type test. A text of another type records entry 62, a pattern
// entry 63; without a corrector the answer is a plain false.
bool COpRegExp::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  if (m_pclOp1 != nullptr && !m_pclOp1->bVerifie(pclCorrecteur, bFlag)) return false;
  if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  if (m_pclOp2 != nullptr && !m_pclOp2->bVerifie(pclCorrecteur, bFlag)) return false;
  const tagRECT stPosition = m_pclOp1 != nullptr ? m_pclOp1->clGetTokenExpression().stGetPosition() : tagRECT{};
  if (m_pclOp1 != nullptr && m_pclOp1->eGetOperateur() != op::kPARAMETRE &&
      !bTypeTexte(m_pclOp1->vwGetKLType(pclCorrecteur))) {
    if (pclCorrecteur != nullptr && pclCorrecteur->pclGetErreur() != nullptr) {
      pclCorrecteur->pclGetErreur()->bLeveErreur(62, stPosition, m_eOp == kREGEXP ? L"REGEXP" : L"RLIKE");
    }
    return false;
  }
  if (m_pclOp2 != nullptr && m_pclOp2->eGetOperateur() != op::kPARAMETRE &&
      !bTypeTexte(m_pclOp2->vwGetKLType(pclCorrecteur))) {
    if (pclCorrecteur != nullptr && pclCorrecteur->pclGetErreur() != nullptr) {
      pclCorrecteur->pclGetErreur()->bLeveErreur(63, stPosition);
    }
    return false;
  }
  // Called for its effect: it sets m_eTypeQB to 37.
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  return true;
}

void COpRegExp::__xPrepare() {
  if (m_piRegExp == nullptr) {
    IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
    IUnicodeManager* piUnicode = piUtil != nullptr ? piUtil->piGetUnicodeManager() : nullptr;
    _CXErrorModule28 clErreur;
    m_piRegExp = piUnicode != nullptr ? piUnicode->piGetRegExp(&clErreur) : nullptr;
    // m_piRegExp stays null here, so the next evaluation asks for the object again.
    if (m_piRegExp == nullptr) xThrowErrorSQL(19, 1, ERRSQL_REGEXP);
    m_piRegExp->vSetTimeLimit(s_nLimiteTemps());
  }
  CAny clPattern;
  CXYString<wchar_t> sPattern;
  if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&clPattern);
  // A null pattern answers null, as any test against NULL.
  m_bMotifNul = m_pclOp2 != nullptr && clPattern.bEstNull();
  if (m_bMotifNul) {
    // A constant null pattern counts as prepared too: later evaluations skip this method and
    // answer from m_bMotifNul.
    if (m_pclOp2->vbConstant(1)) m_bCompile = true;
    return;
  }
  if (m_pclOp2 == nullptr || clPattern.__nFillString(&sPattern, nullptr) > 99) {
    xThrowErrorSQL(19, 2, ERRSQL_REGEXP);
  }
  // The empty pattern is found in every text; the regular expression object
  // refuses to compile it.
  m_bMotifVide = sPattern.nGetLongueur() == 0;
  if (!m_bMotifVide) {
    _CXErrorModule28 clErreur;
    // Counted before the attempt, so a pattern that fails to compile is counted as well.
    ++m_nCompilations;
    if (!m_piRegExp->vbCompile(sPattern.pszGet() != nullptr ? sPattern.pszGet() : L"", &clErreur)) {
      xThrowErrorSQL(&clErreur, 1);
    }
  }
  // Reached only after a successful preparation: a pattern that threw is tried again next time,
  // and one that is not constant is prepared at each evaluation.
  if (m_pclOp2->vbConstant(1)) m_bCompile = true;
}

void COpRegExp::Evalue(CAny* pclResultat) {
  CAny clLocal;
  // With no result asked for, the test still runs on a local value, so its errors are still
  // thrown.
  CAny* v = pclResultat != nullptr ? pclResultat : &clLocal;
  CAny clTexte;
  CXYString<wchar_t> sTexte;
  if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&clTexte);
  // Leaves before the pattern is looked at: with a null text, even a pattern that cannot be
  // compiled raises no error.
  if (m_pclOp1 == nullptr || clTexte.bEstNull() || clTexte.__nFillString(&sTexte, nullptr) > 99) {
    v->__SetType(1);
    v->SetNull(true);
    return;
  }
  if (!m_bCompile) __xPrepare();
  // Must come before m_bMotifVide is read, since a null pattern leaves that flag as the previous
  // preparation set it.
  if (m_bMotifNul) {
    v->__SetType(1);
    v->SetNull(true);
    return;
  }
  _CXErrorModule28 clErreur;
  bool b = m_bMotifVide || m_piRegExp->vbMatch(sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"", &clErreur);
  // A match that failed (past the time limit, for one) is the error, not a
  // false answer.
  if (!b && clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) xThrowErrorSQL(&clErreur, 1);
  // Must follow the error test: inverted earlier, a failed match would become true under NOT and
  // its error would be lost.
  if (bNegation()) b = !b;
  const i32 n = b ? 1 : 0;
  v->__SetType(1);
  v->pclGetKind()->SetValue(&n);
  v->SetFlags(0);
}

bool COpRegExp::bEvalue() {
  if (m_pclValeur != nullptr) return true;
  if (m_pclOp1 == nullptr || m_pclOp2 == nullptr || !m_pclOp1->bEvalue() || !m_pclOp2->bEvalue()) return false;
  auto* pcl = new CAny();
  try {
    Evalue(pcl);
  } catch (...) {
    delete pcl;
    throw;
  }
  // A null answer is not kept: the caller gets false, as for operands without a value, and
  // m_pclValeur stays null.
  if (pcl->bEstNull()) {
    delete pcl;
    return false;
  }
  m_pclValeur = pcl;
  return true;
}

CAny* COpRegExp::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

bool COpRegExp::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  if (m_eOp == kREGEXP_LIKE) {
    // Here NOT goes before the whole call; in the infix forms below the negation goes between the
    // text and the operator, as "!" for ~ and "NOT " for the others.
    if (bNegation()) Concat(pclSortie, L"NOT ");
    Concat(pclSortie, L"REGEXP_LIKE( ");
    if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
    Concat(pclSortie, L", ");
    if (m_pclOp2 != nullptr) m_pclOp2->vbGetSQL(pclSortie, piAcces);
    Concat(pclSortie, L") ");
    return true;
  }
  Concat(pclSortie, L"( ");
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  if (bNegation()) Concat(pclSortie, m_eOp == kTILDE ? L"!" : L"NOT ");
  Concat(pclSortie, s_pszTexte(m_eOp));
  Concat(pclSortie, L" ");
  if (m_pclOp2 != nullptr) m_pclOp2->vbGetSQL(pclSortie, piAcces);
  Concat(pclSortie, L") ");
  return true;
}

COpExpression* COpRegExp::Duplique(signed char b1, signed char b2) const {
  COpExpression* pcl1 = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  COpExpression* pcl2 = nullptr;
  try {
    pcl2 = m_pclOp2 != nullptr ? m_pclOp2->Duplique(b1, b2) : nullptr;
  } catch (...) {
    if (pcl1 != nullptr) delete pcl1;
    throw;
  }
  // The duplicate starts without a regular expression object. Each node releases its own in its
  // destructor, so the pointer must not be shared.
  auto* pcl = new COpRegExp(m_eOp, pcl1, pcl2, bNegation());
  DuplicationVers(pcl);
  return pcl;
}

// The copy compiles its pattern at its first evaluation.
COpExpression* COpRegExp::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                           ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpExpression>(this, new COpRegExp(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
