/*
 * Builds the column descriptions a query uses for an aggregate and for the expression it
 * aggregates. CColonneAgregat holds the operator kind, an alias and an optional
 * CColonneCalcAgregat, to which it hands questions of type, size, locale and decimal parts.
 * CColonneCalcAgregat keeps the argument expression inside an evaluator, which is initialised on a
 * data access before it is handed out, and a second expression beside it. An argument that is a
 * plain column answers with that column's names and index, while a computed one answers with a
 * generated alias. Both classes are reference counted and are copied through a map of copies, so
 * that an object shared in the source can stay shared in the copy.
 */
#include "sql/expressions/CColonneAgregat.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <new>
#include <string>

#include "include/IDataAccess.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/manager/CSQLManager.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

// Prefixes of the generated aliases. The address of the object is appended, which tells apart two
// live objects that have no name of their own.
const wchar_t* const CColonneAgregat::ms_StrAlias = L"\r\nCOLONNEAGREGAT";
const wchar_t* const CColonneCalcAgregat::ms_StrAlias = L"\r\nCOLONNECALCAGREGAT";

namespace {

// The physical size of an aggregate's or argument's type: declared size
// 20 and 38 decimal digits.
int nTaillePhysiqueAgregat(u32 eType) {
  // Without the utility object the size is 0, so in the two nGetTaillePhysique methods any
  // positive length of a text or binary argument then wins.
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  return pi != nullptr ? static_cast<int>(pi->nQB6PhysicalItemSize(eType, 20, 38)) : 0;
}

// Copies at most the alias's room, always terminated.
void CopieAlias(wchar_t* pszCible, const wchar_t* pszSource) {
  // wcsncpy writes no terminator when the source fills the whole count, hence the explicit zero at
  // index kNB_CAR_ALIAS_AGREGAT. The target must therefore have room for kNB_CAR_ALIAS_AGREGAT + 1
  // characters, and the source must not be null.
  std::wcsncpy(pszCible, pszSource, kNB_CAR_ALIAS_AGREGAT);
  pszCible[kNB_CAR_ALIAS_AGREGAT] = 0;
}

}  // namespace

// ---- CColonneCalcAgregat.

CColonneCalcAgregat::CColonneCalcAgregat(COpExpression* pclArgument, COpExpression* pclSecond) {
  // Works from the parameter, because the evaluator through which __pclArgument finds the
  // expression does not exist yet.
  __ConstruitAlias(pclArgument);
  m_pclEvaluateur = new CExpEvaluable(nullptr, pclArgument, 0, 0, 0);
  // This reference belongs to the column and is given back by the destructor; the same holds for
  // the second expression, which may be absent.
  m_pclEvaluateur->dwAddRef();
  m_pclSecond = pclSecond;
  if (m_pclSecond != nullptr) m_pclSecond->dwAddRef();
}

CColonneCalcAgregat::~CColonneCalcAgregat() {
  if (m_pclEvaluateur != nullptr) m_pclEvaluateur->dwRelease();
  if (m_pclSecond != nullptr) m_pclSecond->dwRelease();
}

// Sets m_bCalcule and m_szAlias together, as the name getters rely on their agreement. For an
// object at address A, column PRIX with index 2 gives "PRIX_2_A", PRIX without index (-1) gives
// "PRIX_A", and any other expression, or a null one, gives ms_StrAlias followed by A.
void CColonneCalcAgregat::__ConstruitAlias(COpExpression* pclArgument) {
  const CColonne* pclColonne = nullptr;
  if (pclArgument != nullptr && pclArgument->eGetOperateur() == op::kCOLONNE)
    pclColonne = static_cast<const COpColonne*>(pclArgument)->pclGetColonne();
  wchar_t szSuite[64];
  std::wstring s;
  if (pclColonne != nullptr) {
    m_bCalcule = 0;
    s = pclColonne->pszGetNomColonne() != nullptr ? pclColonne->pszGetNomColonne() : L"";
    if (pclColonne->nGetIndice() != -1) {
      // The suffix fits easily in 64 characters: a 32-bit index takes at most 11, a 64-bit address
      // in hexadecimal about 18, and the two underscores 2.
      std::swprintf(szSuite, 64, L"_%d_%p", pclColonne->nGetIndice(), static_cast<const void*>(this));
    } else {
      std::swprintf(szSuite, 64, L"_%p", static_cast<const void*>(this));
    }
  } else {
    m_bCalcule = 1;
    s = ms_StrAlias;
    std::swprintf(szSuite, 64, L"%p", static_cast<const void*>(this));
  }
  s += szSuite;
  CopieAlias(m_szAlias, s.c_str());
}

COpExpression* CColonneCalcAgregat::__pclArgument() const {
  return m_pclEvaluateur != nullptr ? m_pclEvaluateur->pclGetExpression() : nullptr;
}

// The column reference behind the argument, or null when the argument is computed or absent. The
// operator is tested before the cast, since only a kCOLONNE node is a COpColonne. The name and
// index getters below all go through here and choose their fallback on null.
const CColonne* CColonneCalcAgregat::__pclColonne() const {
  COpExpression* pcl = __pclArgument();
  if (m_bCalcule != 0 || pcl == nullptr || pcl->eGetOperateur() != op::kCOLONNE) return nullptr;
  return static_cast<const COpColonne*>(pcl)->pclGetColonne();
}

// Gives the alias the column's table has in the query, whereas pszGetNomFichierOriginal gives the
// table name held by the reference. Both are the empty text for a computed argument.
const wchar_t* CColonneCalcAgregat::pszGetNomFichier() const {
  const CColonne* pcl = __pclColonne();
  return pcl != nullptr ? pcl->pszGetNomAliasTable() : L"";
}

// A computed argument has no column name, so its generated alias stands in for it.
const wchar_t* CColonneCalcAgregat::pszGetNomRubriqueOriginale() const {
  const CColonne* pcl = __pclColonne();
  return pcl != nullptr ? pcl->pszGetNomColonne() : m_szAlias;
}

const wchar_t* CColonneCalcAgregat::pszGetNomFichierOriginal() const {
  const CColonne* pcl = __pclColonne();
  return pcl != nullptr ? pcl->pszGetNomTable() : L"";
}

int CColonneCalcAgregat::nGetIndice() const {
  const CColonne* pcl = __pclColonne();
  return pcl != nullptr ? pcl->nGetIndice() : -1;
}

int CColonneCalcAgregat::eGetTypeQB(IDataAccess* piAcces) {
  COpExpression* pcl = __pclArgument();
  return pcl != nullptr ? static_cast<int>(pcl->eGetTypeQB(nullptr, nullptr, piAcces)) : 0;
}

int CColonneCalcAgregat::nGetTaillePhysique(IDataAccess* piAcces) {
  const u32 eType = static_cast<u32>(eGetTypeQB(piAcces));
  const int n = nTaillePhysiqueAgregat(eType);
  // A text or binary argument longer than the default keeps its length: the
  // 32 characters of MD5(x) are not cut to 20.
  COpExpression* pcl = __pclArgument();
  // Only these types take their length from the argument, and only upwards: with a default of 20,
  // an argument of 32 gives 32 and one of 12 still gives 20.
  if (pcl != nullptr && (eType == 2 || eType == 39 || eType == 28)) {
    const long nArgument = pcl->nGetTaillePhysique(nullptr, nullptr, piAcces, 1);
    // Where long has 64 bits the length may exceed an int, so it is capped before the conversion.
    if (nArgument > n) return static_cast<int>(std::min<long>(nArgument, INT32_MAX));
  }
  return n;
}

// Despite the name, no object is created: the evaluator held by this column is initialised on the
// given access and returned. No reference is added here, so a caller that keeps it beyond the
// column's life needs its own.
IExpEvaluable* CColonneCalcAgregat::piGetNewColonneCalcule(IDataAccess* piAcces) {
  if (m_pclEvaluateur == nullptr) return nullptr;
  m_pclEvaluateur->xInit(piAcces);
  return m_pclEvaluateur;
}

void CColonneCalcAgregat::xInit(IDataAccess* piAcces) {
  if (m_pclEvaluateur != nullptr) m_pclEvaluateur->xInit(piAcces);
}

tagRECT CColonneCalcAgregat::stGetPosition() const {
  COpExpression* pcl = __pclArgument();
  return pcl != nullptr ? pcl->clGetTokenOp().stGetPosition() : tagRECT{};
}

void CColonneCalcAgregat::GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const {
  GetIntegerAndDecimalPart(nullptr, nullptr, piAcces, pnEntiers, pnDecimales);
}

// The expression first works out its parts from the binder, the statement or the data access, then
// they are read from it, so the order matters. Either output may be null. Without an argument
// neither output is written, so the caller must set them beforehand.
void CColonneCalcAgregat::GetIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                   IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const {
  COpExpression* pcl = __pclArgument();
  if (pcl == nullptr) return;
  pcl->InitializeIntegerAndDecimalPart(pclCorrecteur, piCommande, piAcces);
  if (pnEntiers != nullptr) *pnEntiers = pcl->nGetPartieEntiere();
  if (pnDecimales != nullptr) *pnDecimales = pcl->nGetPartieDecimale();
}

const wchar_t* CColonneCalcAgregat::pszGetUnicodeLocale(IDataAccess* piAcces) const {
  COpExpression* pcl = __pclArgument();
  return pcl != nullptr ? pcl->pszGetUnicodeLocale(piAcces) : nullptr;
}

// The value of the second expression, or null when the aggregate was written without one.
const CAny* CColonneCalcAgregat::pclGetAggParameter() const {
  return m_pclSecond != nullptr ? m_pclSecond->pclGetValeur() : nullptr;
}

void CColonneCalcAgregat::InitAnalyse() {
  if (m_pclEvaluateur != nullptr) m_pclEvaluateur->InitAnalyse();
  if (m_pclSecond != nullptr) m_pclSecond = m_pclSecond->pclInitAnalyse(0, nullptr);
}

// The flag and the alias, compared ignoring case and accents, are checked before the expression
// trees. An argument or second expression present on one side only makes the columns different,
// and this test also keeps the comparisons that follow from dereferencing null.
bool CColonneCalcAgregat::operator==(const CColonneCalcAgregat& other) const {
  if (m_bCalcule != other.m_bCalcule || !bMemeNomLogique(m_szAlias, other.m_szAlias)) return false;
  const COpExpression* a = __pclArgument();
  const COpExpression* b = other.__pclArgument();
  if ((a == nullptr) != (b == nullptr) || (a != nullptr && !(*a == *b))) return false;
  if ((m_pclSecond == nullptr) != (other.m_pclSecond == nullptr)) return false;
  return m_pclSecond == nullptr || *m_pclSecond == *other.m_pclSecond;
}

void CColonneCalcAgregat::PatchAferMergeSubQuery(COpExpression* pclArgument, COpExpression* pclSecond) {
  // Identity of the node decides, not equality of content: the same pointer leaves the alias
  // untouched. For a new node the alias and flag are rebuilt, because a merge can turn a plain
  // column into a computed expression, and the name getters must then stop treating it as a
  // column.
  if (m_pclEvaluateur != nullptr && m_pclEvaluateur->pclGetExpression() != pclArgument) {
    m_bCalcule = 0;
    __ConstruitAlias(pclArgument);
    m_pclEvaluateur->ChangeOpExpression(pclArgument);
  }
  if (m_pclSecond != nullptr && m_pclSecond != pclSecond) {
    m_pclSecond->dwRelease();
    m_pclSecond = pclSecond;
    if (m_pclSecond != nullptr) m_pclSecond->dwAddRef();
  }
}

// Fills a newly made column: the pointers are overwritten without releasing what they held, so the
// target must hold neither an evaluator nor a second expression.
void CColonneCalcAgregat::vxCopyContext(CContext* pclContexte, CColonneCalcAgregat* pclSource,
                                        CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  CInfoRubrique::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_bCalcule = pclSource->m_bCalcule;
  // The source's alias is kept rather than rebuilt from the new object's address, since operator==
  // compares aliases and a copy has to keep the same one.
  CopieAlias(m_szAlias, pclSource->m_szAlias);
  if (pclSource->m_pclEvaluateur != nullptr) {
    IExpEvaluable* pi = nullptr;
    CExpEvaluable* pcl = nullptr;
    // An evaluator already copied through the map is reused, so that two holders of one evaluator
    // also share one in the copy. Otherwise it is copied now, and a failure throws instead of
    // leaving a column without its argument.
    if (pclSource->m_pclEvaluateur->bGetInterfaceHashReference(&pi, pclCopies, nFlags) && pi != nullptr) {
      pcl = static_cast<CExpEvaluable*>(pi);
    } else {
      pcl = pclSource->m_pclEvaluateur->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    if (pcl == nullptr) throw std::bad_alloc();
    pcl->dwAddRef();
    m_pclEvaluateur = pcl;
  }
  if (pclSource->m_pclSecond != nullptr) {
    COpExpression* pcl = COpExpression::s_pclCopie(pclSource->m_pclSecond, pclContexte, pclCopies, piInfo, nFlags);
    if (pcl == nullptr) throw std::bad_alloc();
    pcl->dwAddRef();
    m_pclSecond = pcl;
  }
}

CColonneCalcAgregat* CColonneCalcAgregat::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                           ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CColonneCalcAgregat(), pclContexte, pclCopies, piInfo, nFlags);
}

CInfoRubrique* CColonneCalcAgregat::vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                        unsigned nFlags) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
}

// ---- CColonneAgregat.

CColonneAgregat::CColonneAgregat(eOPEXPRESSION eKind, COpExpression* pclArgument, COpExpression* pclSecond,
                                 const wchar_t* pszAlias)
    : m_eKind(eKind) {
  // An alias given by the caller is taken as it is, up to the alias's room; otherwise one is
  // generated from the prefix and this object's address.
  if (pszAlias != nullptr) {
    CopieAlias(m_szAlias, pszAlias);
  } else {
    wchar_t szAdresse[32];
    std::swprintf(szAdresse, 32, L"%p", static_cast<const void*>(this));
    CopieAlias(m_szAlias, (std::wstring(ms_StrAlias) + szAdresse).c_str());
  }
  // Without an argument, as for COUNT(*), no inner column is made and the second expression is not
  // kept. The other methods treat a null m_pclArgument as this case.
  if (pclArgument != nullptr) {
    m_pclArgument = new CColonneCalcAgregat(pclArgument, pclSecond);
    m_pclArgument->dwAddRef();
  }
}

CColonneAgregat::~CColonneAgregat() {
  if (m_pclArgument != nullptr) m_pclArgument->dwRelease();
}

int CColonneAgregat::nGetIndice() const {
  // Only an inner column that reports itself as kRUBRIQUE_NORMALE is asked for its index. The
  // others give -1, the same answer as a column written without one.
  if (m_pclArgument == nullptr || m_pclArgument->eGetTypeRubrique() != kRUBRIQUE_NORMALE) return -1;
  return m_pclArgument->nGetIndice();
}

int CColonneAgregat::eGetTypeQB(IDataAccess* piAcces) {
  // Without argument (COUNT(*)): a 4-byte integer.
  return m_pclArgument != nullptr ? m_pclArgument->eGetTypeQB(piAcces) : 5;
}

int CColonneAgregat::nGetTaillePhysique(IDataAccess* piAcces) {
  const u32 eType = static_cast<u32>(eGetTypeQB(piAcces));
  const int n = nTaillePhysiqueAgregat(eType);
  // MIN or MAX of a text or binary argument holds one of its values whole.
  if (m_pclArgument != nullptr && (eType == 2 || eType == 39 || eType == 28)) {
    const int nArgument = m_pclArgument->nGetTaillePhysique(piAcces);
    if (nArgument > n) return nArgument;
  }
  return n;
}

const wchar_t* CColonneAgregat::pszGetAliasColInterne() const {
  return m_pclArgument != nullptr ? m_pclArgument->vpszGetNomAlias() : nullptr;
}

// Without an argument the outputs are left as the caller set them.
void CColonneAgregat::GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const {
  if (m_pclArgument != nullptr) m_pclArgument->GetIntegerAndDecimalPart(piAcces, pnEntiers, pnDecimales);
}

const CAny* CColonneAgregat::pclGetStringAggParameter() const {
  return m_pclArgument != nullptr ? m_pclArgument->pclGetAggParameter() : nullptr;
}

const wchar_t* CColonneAgregat::pszGetUnicodeLocale(IDataAccess* piAcces) const {
  return m_pclArgument != nullptr ? m_pclArgument->pszGetUnicodeLocale(piAcces) : nullptr;
}

void CColonneAgregat::InitAnalyse() {
  if (m_pclArgument != nullptr) m_pclArgument->InitAnalyse();
}

// The aggregate's own alias is not compared: the kind and the argument column decide, and two
// aggregates of the same kind without argument are equal.
bool CColonneAgregat::operator==(const CColonneAgregat& other) const {
  if (m_eKind != other.m_eKind) return false;
  if ((m_pclArgument == nullptr) != (other.m_pclArgument == nullptr)) return false;
  return m_pclArgument == nullptr || *m_pclArgument == *other.m_pclArgument;
}

void CColonneAgregat::vxCopyContext(CContext* pclContexte, CColonneAgregat* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  CInfoRubrique::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_eKind = pclSource->m_eKind;
  CopieAlias(m_szAlias, pclSource->m_szAlias);
  if (pclSource->m_pclArgument == nullptr) return;
  void* pv = nullptr;
  CColonneCalcAgregat* pcl = nullptr;
  // The map works on untyped addresses, and an object's address may differ from one base class to
  // another. The search therefore uses the IInfoRubrique address, and the result goes back through
  // that same type before the cast down to the derived class.
  if (pclCopies != nullptr &&
      pclCopies->bGetElement(static_cast<IInfoRubrique*>(pclSource->m_pclArgument), &pv, nullptr)) {
    pcl = static_cast<CColonneCalcAgregat*>(static_cast<IInfoRubrique*>(pv));
  } else {
    pcl = pclSource->m_pclArgument->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
  }
  // A failed copy of the argument column leaves the copy without one.
  if (pcl == nullptr) return;
  // The new aggregate takes its own reference, whether the argument column came from the map or
  // was just copied; its destructor releases it.
  pcl->dwAddRef();
  m_pclArgument = pcl;
}

CColonneAgregat* CColonneAgregat::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CColonneAgregat(), pclContexte, pclCopies, piInfo, nFlags);
}

// Same copy as vxpclCopyContext, for callers that have no context to give: null is passed in its
// place.
CInfoRubrique* CColonneAgregat::vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                    unsigned nFlags) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
}

}  // namespace vj
