/*
 * Evaluates the SQL functions that take a list of arguments: DECODE, both forms of CASE, COALESCE,
 * FIELD, ELT, LEAST and GREATEST. The check types the node, then folds constant arguments into a
 * table of values that runs parallel to the parameter list, so an argument lives either in that
 * table or in the list. The index-based helpers hide that difference from typing, sizing,
 * evaluation and text output. Evaluation relies on the table having one entry per argument, folded
 * or not, and picks the branch by operation code. DECODE and the simple CASE also settle the type
 * of each comparison on their first evaluation and keep it for the later ones. Scratch values held
 * in the node are overwritten during evaluation, so one node serves one evaluation at a time.
 */
#include "sql/functions/CFonctionMulti.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "db/items/CInfoType.h"
#include "include/IDecimal.h"
#include "include/ILocale.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/functions/CParameterList.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/TypeAgrege.h"
#include "sql/parser/TypesQB.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAnyOperateurs.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kDECODE = 94, kCOALESCE = 103, kCASE_SIMPLE = 106, kCASE_RECHERCHE = 107, kFIELD = 124,
                        kELT = 125, kLEAST = 131, kGREATEST = 132;

bool bUnicodeQB(u32 e) { return e == 39 || e == 40; }
// Value types held as wide text.
bool bTypeLarge(u16 w) { return w == 16 || w == 20 || w == 24 || w == 25 || w == 81 || w == 110; }

// The type is set before the bytes are written, because the four bytes go into the value as a type
// 4 integer. This is the form in which FIELD returns its position, and it agrees with the size of
// 4 that nGetTaillePhysique reports.
void MetEntier4NonSigne(CAny* v, u32 n) {
  v->__SetType(4);
  std::memcpy(v->pGetValeur(), &n, sizeof n);
}

void Concat(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

// Returns 0 when the type has no description; __Convertit takes that as "leave the value as it
// is".
u16 wTypeKLDe(u32 eTypeQB) {
  const CInfoType* pst = nullptr;
  return TYPERUB_bGetType(eTypeQB, &pst) && pst != nullptr ? pst->wTypeKL : 0;
}

}  // namespace

// Takes ownership of the list, which the destructor deletes. Every operand is attached to the same
// statement as the node.
CFonctionMulti::CFonctionMulti(eOPEXPRESSION eOp, CParameterList* pclListe, ICommandeForOp* piCommande)
    : COpExpression(eOp, nullptr, nullptr, piCommande), m_pclListe(pclListe) {
  if (m_pclListe == nullptr) return;
  // vppclGetOperande moves n forward itself, so the loop needs no increment. Called from a
  // constructor, it resolves to this class's own version.
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) (*ppcl)->SetRequete(piCommande);
}

CFonctionMulti::CFonctionMulti(const CFonctionMulti* pclSource, signed char bFlag, ICommandeForOp* piCommande)
    : COpExpression(pclSource->m_eOp, nullptr, nullptr, piCommande) {
  if (pclSource->m_pclListe != nullptr) m_pclListe = pclSource->m_pclListe->Duplique(0, bFlag);
  m_tabEntrees.reserve(pclSource->m_tabEntrees.size());
  // Folded values are duplicated one by one, since each node deletes its own entries.
  for (const stEntree& st : pclSource->m_tabEntrees) {
    m_tabEntrees.push_back({st.pclValeur != nullptr ? new CAny(*st.pclValeur) : nullptr, st.bUnicode});
  }
  // The comparison types and the state flags are copied together with the values: once the flag is
  // set, the folded search values are already converted, and the copy must not convert them again.
  m_tabTypesComparaison = pclSource->m_tabTypesComparaison;
  m_byEtat = pclSource->m_byEtat;
}

CFonctionMulti::~CFonctionMulti() {
  __LibereEntrees();
  delete m_pclListe;
}

void CFonctionMulti::__LibereEntrees() {
  for (stEntree& st : m_tabEntrees) delete st.pclValeur;
  m_tabEntrees.clear();
}

// ---- Arguments.

int CFonctionMulti::__nNbArguments() const {
  // The table counts as soon as it exists, because it holds one entry per argument, including
  // those whose expression was folded. Before that, the list gives the count.
  if (!m_tabEntrees.empty()) return nGetNbEntrees();
  return m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
}

COpExpression* CFonctionMulti::__pclArgument(int i) const {
  return m_pclListe != nullptr ? m_pclListe->pclGetParameter(i) : nullptr;
}

// A cursor for walking the operands: n is advanced past the slot returned, and empty slots are
// skipped, so folded constants are not visited. Start with n at 0 and stop at the null return; n
// is a position in the list, not a count of operands seen.
const COpExpression* CFonctionMulti::vpclGetOperande(unsigned int& n) const {
  const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
  while (static_cast<int>(n) < nNb) {
    const COpExpression* pcl = m_pclListe->pclGetParameter(static_cast<int>(n++));
    if (pcl != nullptr) return pcl;
  }
  return nullptr;
}

// Same walk as vpclGetOperande, but it hands out the address of the slot, so that the caller can
// replace the operand in place.
COpExpression** CFonctionMulti::vppclGetOperande(unsigned int& n) {
  const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
  while (static_cast<int>(n) < nNb) {
    COpExpression** ppcl = m_pclListe->ppclGetSlot(static_cast<int>(n++));
    if (*ppcl != nullptr) return ppcl;
  }
  return nullptr;
}

// Whether argument i can give the result.
bool CFonctionMulti::__bArgumentResultat(int i) const {
  const int n = __nNbArguments();
  switch (m_eOp) {
    // Conditions sit at even positions and results at odd ones, and an odd count means a final
    // ELSE. With 5 arguments, the results are 1, 3 and 4.
    case kCASE_RECHERCHE: return i % 2 == 1 || (n % 2 == 1 && i == n - 1);
    case kDECODE:
    // Argument 0 is the value compared, followed by search and result pairs; an even count means a
    // final default. With 6 arguments, the results are 2, 4 and 5.
    case kCASE_SIMPLE: return (i > 0 && i % 2 == 0) || (n % 2 == 0 && i == n - 1 && i > 0);
    case kCOALESCE:
    case kLEAST:
    case kGREATEST: return true;
    // Argument 0 is the position, never a result.
    case kELT: return i >= 1;
    default: return false;
  }
}

// A folded argument is typed from its value alone, as its expression is gone; an argument with
// neither value nor expression gives 0.
u32 CFonctionMulti::__eTypeArgument(int i) const {
  if (const CAny* pcl = pclGetValeurRepliee(i)) return CGetType::klGetQBTypeFromKLType(pcl->nGetTypeCode());
  const COpExpression* pcl = __pclArgument(i);
  return pcl != nullptr ? pcl->eGetTypeQB() : 0;
}

// Fetches argument i wherever it lives: a copy of the folded value, the evaluated expression, or
// null when there is neither. The folded value itself stays untouched, so callers may convert the
// target freely.
void CFonctionMulti::__Argument(int i, CAny* pclCible) {
  if (const CAny* pcl = pclGetValeurRepliee(i)) {
    *pclCible = *pcl;
    return;
  }
  if (COpExpression* pcl = __pclArgument(i)) {
    pcl->Evalue(pclCible);
    return;
  }
  pclCible->SetNull(true);
}

// Like __Argument, but tells whether the argument is null. When a folded null or a missing
// argument is found, the target is not written and keeps its earlier content, so a caller that
// returns null must set it itself, as __EvalueExtreme does.
bool CFonctionMulti::__bArgumentNull(int i, CAny* pclCible) {
  if (const CAny* pcl = pclGetValeurRepliee(i)) {
    if (pcl->bEstNull()) return true;
    *pclCible = *pcl;
    return false;
  }
  COpExpression* pcl = __pclArgument(i);
  if (pcl == nullptr) return true;
  pcl->Evalue(pclCible);
  return pclCible->bEstNull();
}

// ---- Check and folding.

bool CFonctionMulti::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if (pclCorrecteur != nullptr) {
      // The corrector's context and result are reset before each operand, so that what one
      // argument left there does not reach the check of the next.
      pclCorrecteur->RAZContexte();
      pclCorrecteur->RAZResultat();
    }
    if (!(*ppcl)->bVerifie(pclCorrecteur, bFlag)) return false;
  }
  const int nNb = __nNbArguments();
  // DECODE and the simple CASE need a value, a search and a result; the searched CASE, FIELD and
  // ELT need two arguments. The others have no minimum here, so an empty list passes.
  const int nMin = m_eOp == kDECODE || m_eOp == kCASE_SIMPLE ? 3
                   : m_eOp == kCASE_RECHERCHE || m_eOp == kFIELD || m_eOp == kELT ? 2
                                                                                   : 0;
  if (nNb < nMin) {
    if (pclCorrecteur != nullptr)
      pclCorrecteur->pclGetErreur()->bLeveErreur(37, m_clTokenExpression.stGetPosition(), s_pszTexte(m_eOp));
    return false;
  }
  // The type must be settled before folding: it is cached in m_eTypeQB while the constants still
  // have expressions that know their declared type. Afterwards only the type of the stored value
  // would remain.
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  // With a corrector of type "edit" nothing is folded and the arguments stay expressions;
  // __AssureEntrees then builds the table at the first evaluation.
  if (pclCorrecteur == nullptr || !pclCorrecteur->vbIsTypeEdit()) __Replie();
  // Computed once the entries exist, so that FIELD compares folded Unicode
  // constants in Unicode from the first evaluation on.
  if ((m_byEtat & kETAT_UNICODE) == 0) {
    for (int i = 0; i < nNb; ++i) {
      // A folded constant answers with the flag that __Replie saved from its expression, any other
      // argument with its current type. One Unicode argument is enough to set the state for the
      // whole node.
      const bool bUnicode = i < nGetNbEntrees() && m_tabEntrees[static_cast<size_t>(i)].pclValeur != nullptr
                                ? m_tabEntrees[static_cast<size_t>(i)].bUnicode != 0
                                : bUnicodeQB(__eTypeArgument(i));
      if (bUnicode) {
        m_byEtat |= kETAT_UNICODE;
        break;
      }
    }
  }
  return true;
}

// Gives every argument a blank entry when folding did not build the table. The evaluation methods
// use the number of entries as the number of arguments, so without this step an unfolded node
// would look as if it had none.
void CFonctionMulti::__AssureEntrees() {
  if (!m_tabEntrees.empty() || m_pclListe == nullptr) return;
  m_tabEntrees.resize(static_cast<size_t>(m_pclListe->nGetNbParameter()));
}

// Evaluates constant arguments once and moves them from the list to the table. It runs at most
// once on a node with arguments, since a filled table makes it return at once.
void CFonctionMulti::__Replie() {
  if (!m_tabEntrees.empty() || m_pclListe == nullptr) return;
  const int nNb = m_pclListe->nGetNbParameter();
  // For a statement executed externally the arguments are kept as expressions, and the table only
  // gets blank entries.
  if (m_piCommande != nullptr && m_piCommande->vbExecuteExternal()) {
    __AssureEntrees();
    return;
  }
  m_tabEntrees.reserve(static_cast<size_t>(nNb));
  for (int i = 0; i < nNb; ++i) {
    COpExpression* pcl = m_pclListe->pclGetParameter(i);
    stEntree st;
    if (pcl != nullptr && pcl->vbConstant(1)) {
      // The unique_ptr holds the value while Evalue runs, so nothing leaks if it throws; the raw
      // pointer then passes to the entry, which __LibereEntrees deletes.
      auto pclValeur = std::make_unique<CAny>();
      pcl->Evalue(pclValeur.get());
      // The Unicode flag is read before DeleteParameter, after which pcl must no longer be used.
      st.bUnicode = bUnicodeQB(pcl->eGetTypeQB()) ? 1 : 0;
      st.pclValeur = pclValeur.release();
      m_tabEntrees.push_back(st);
      m_pclListe->DeleteParameter(i);
    } else {
      m_tabEntrees.push_back(st);
    }
  }
}

// ---- Typing.

u32 CFonctionMulti::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  // The type is computed once and cached; 0 stands for "not known yet", so while it stays 0 each
  // call computes again.
  if (m_eTypeQB != 0) return m_eTypeQB;
  const int nNb = __nNbArguments();
  auto eType = [&](int i) -> u32 {
    if (pclGetValeurRepliee(i) != nullptr) return __eTypeArgument(i);
    COpExpression* pcl = __pclArgument(i);
    return pcl != nullptr ? pcl->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
  };
  if (m_eOp == kFIELD) return m_eTypeQB = 26;
  if (m_eOp == kELT) {
    // ELT gives text whatever its arguments are: type 40 if one of the candidates is Unicode, 29
    // otherwise. The position in argument 0 has no say.
    u32 e = 29;
    for (int i = 1; i < nNb; ++i) {
      if (bUnicodeQB(eType(i))) e = 40;
    }
    return m_eTypeQB = e;
  }
  // Only arguments that can become the result are merged, so the conditions of a CASE or the
  // search values of a DECODE do not influence the type.
  for (int i = 0; i < nNb; ++i) {
    if (__bArgumentResultat(i)) m_eTypeQB = eGetAggregatedType(m_eTypeQB, eType(i));
  }
  return m_eTypeQB;
}

// The type is dynamic if a possible result is still an expression with a dynamic type. Folded
// constants cannot make it so, and FIELD has a fixed type.
bool CFonctionMulti::vbTypeDynamique() const {
  if (m_eOp == kFIELD) return false;
  const int nNb = __nNbArguments();
  for (int i = 0; i < nNb; ++i) {
    if (!__bArgumentResultat(i)) continue;
    const COpExpression* pcl = pclGetValeurRepliee(i) == nullptr ? __pclArgument(i) : nullptr;
    if (pcl != nullptr && pcl->vbTypeDynamique()) return true;
  }
  return false;
}

void CFonctionMulti::InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                     IDataAccessSqlOp* piAcces) {
  const u32 t = eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  if (t != 41) {
    _GetIntegerAndDecimalPart(t, &m_nPartieEntiere, &m_nPartieDecimale);
    return;
  }
  // For type 41 the whole digits and the decimals are maximised separately, so that each possible
  // result fits. Arguments with 3 whole digits and 2 decimals, and with 1 and 3, give 3 and 3.
  int nEntiere = 0, nDecimale = 0;
  const int nNb = __nNbArguments();
  for (int i = 0; i < nNb; ++i) {
    if (!__bArgumentResultat(i)) continue;
    int e = 0, d = 0;
    if (const CAny* pclValeur = pclGetValeurRepliee(i)) {
      if (pclValeur->nGetTypeCode() == 13 && !pclValeur->bEstNull()) {
        // The value of type code 13 stores a pointer to the decimal object, hence the double
        // indirection; its whole digits are the precision less the scale.
        const IDecimal* pi = *static_cast<IDecimal* const*>(pclValeur->pGetValeur());
        if (pi != nullptr) {
          e = pi->nPrecision() - pi->nScale();
          d = pi->nScale();
        }
      } else {
        _GetIntegerAndDecimalPart(CGetType::klGetQBTypeFromKLType(pclValeur->nGetTypeCode()), &e, &d);
      }
    } else if (COpExpression* pcl = __pclArgument(i)) {
      pcl->InitializeIntegerAndDecimalPart(pclCorrecteur, piCommande, piAcces);
      e = pcl->nGetPartieEntiere();
      d = pcl->nGetPartieDecimale();
    }
    if (e > nEntiere) nEntiere = e;
    if (d > nDecimale) nDecimale = d;
  }
  // The total is held to 38 digits by giving up decimals, not whole digits: 30 and 12 make 42, so
  // 8 decimals are kept.
  if (nEntiere + nDecimale >= 39) nDecimale = 38 - nEntiere;
  m_nPartieEntiere = nEntiere;
  m_nPartieDecimale = nDecimale;
}

long CFonctionMulti::__nTailleArgument(int i, u32 eResultat, CCorrecteurSql* pclCorrecteur,
                                       ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                                       signed char bTerminateur) const {
  if (const CAny* pclValeur = pclGetValeurRepliee(i)) {
    unsigned long n = 0;
    pclValeur->pclGetKind()->nGetDataSize(&n);
    unsigned long nLongueur = 0;
    // Room for the terminator is added only if the value's kind can report a string length; status
    // 105 leaves the size as it is.
    if (bTerminateur && pclValeur->pclGetKind()->nGetSTRLEN(&nLongueur) != 105) ++n;
    return nGetSizeAfterConversion(eResultat, CGetType::klGetQBTypeFromKLType(pclValeur->nGetTypeCode()),
                                   static_cast<unsigned>(n), bTerminateur);
  }
  const COpExpression* pcl = __pclArgument(i);
  if (pcl == nullptr) return 0;
  const long n = pcl->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, bTerminateur);
  return nGetSizeAfterConversion(eResultat, pcl->eGetTypeQB(), static_cast<unsigned>(n), bTerminateur);
}

long CFonctionMulti::nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                        IDataAccessSqlOp* piAcces, signed char bTerminateur) const {
  // Reads the cached type without computing it, so eGetTypeQB must have run before, as it does in
  // bVerifie.
  const u32 eResultat = m_eTypeQB;
  const int nNb = __nNbArguments();
  if (m_eOp == kFIELD) return 4;
  if (m_eOp == kELT) {
    if (eResultat == 29 || eResultat == 40) return 8;
    if (nNb < 2) return 0;
  } else {
    const int nFixe = nQBTypeToSize(eResultat);
    // A fixed-size type needs no look at the arguments. For a variable one, the size is that of
    // the largest possible result after conversion to the result type.
    if (nFixe != kTAILLE_VARIABLE) return static_cast<long>(nFixe);
  }
  long nMax = 0;
  for (int i = 0; i < nNb; ++i) {
    if (!__bArgumentResultat(i)) continue;
    const long n = __nTailleArgument(i, eResultat, pclCorrecteur, piCommande, piAcces, bTerminateur);
    if (n > nMax) nMax = n;
  }
  return nMax;
}

// ---- Comparisons of DECODE and the simple CASE.

u32 CFonctionMulti::s_eTypeComparaison(u32 a, u32 b) {
  if (a == b) return a;
  const u32 t = CGetType::klGetQBTypeFromKLType(swMergeKLTypeForComp(a, b));
  if (!bUnicodeQB(a) && !bUnicodeQB(b)) return t;
  // When one side is Unicode but the merged type is not, the Unicode counterpart is chosen.
  // Otherwise __bCorrespond would compare with nEgalite instead of going through the collator.
  if (t == 29 || t == 15 || t == 16) return 40;
  if (t == 2) return 39;
  return t;
}

// Brings a value to the comparison type, in place. Nulls are left alone, because __bCorrespond
// tests them separately.
void CFonctionMulti::__Convertit(CAny* pclValeur, u32 eType) {
  if (pclValeur->bEstNull()) return;
  const u16 wKL = wTypeKLDe(eType);
  if (wKL == 0) return;
  if (pclValeur->nGetTypeCode() != wKL) pclValeur->__nCastTo(wKL, nullptr, 0);
  if (wKL == 18 || wKL == 19) {
    // 8-bit strings compare as the keys of the expression compare.
    IQBUtil* pi = CSQLManager::s_piGetQBUtil();
    if (pi != nullptr) {
      // The key type comes from argument 0 for both sides of the comparison, so that their keys
      // are comparable. Once this has run, the value holds a key and no longer the text, so
      // converting it a second time would build a key from a key.
      const COpExpression* pcl0 = pclGetValeurRepliee(0) == nullptr ? __pclArgument(0) : nullptr;
      pi->xCalculateGenericKeyValue(&m_clConversion, pclValeur, eType, pcl0 != nullptr ? pcl0->wGetTypeCle() : 0, 0);
      *pclValeur = m_clConversion;
    }
  } else if (eType == 37) {
    // For type 37 any value other than 0 and 1 is brought to 1, so that 5 and 1 compare as equal.
    int n = 0;
    if (pclValeur->nGetINT(&n) == 0 && (n >= 2 || n < 0)) {
      pclValeur->__SetType(1);
      *static_cast<u8*>(pclValeur->pGetValeur()) = 1;
    }
  }
}

void CFonctionMulti::__PrecalculeComparaisons() {
  if ((m_byEtat & kETAT_TYPES_COMPARAISON) != 0) return;
  const int nNb = __nNbArguments();
  // The number of search and result pairs, with or without a default: 5 and 6 arguments both give
  // 2.
  const int m = nNb >= 1 ? (nNb - 1) / 2 : 0;
  m_tabTypesComparaison.assign(static_cast<size_t>(m), 0);
  const COpExpression* pcl0 = pclGetValeurRepliee(0) == nullptr ? __pclArgument(0) : nullptr;
  // A type of 0 means "decide at each evaluation". It stays so for a pair whose search value has a
  // dynamic type, and for all pairs when argument 0 has one.
  if (pcl0 == nullptr || !pcl0->vbTypeDynamique()) {
    const u32 a0 = __eTypeArgument(0);
    for (int i = 0; i < m; ++i) {
      const int nRecherche = 2 * i + 1;
      CAny* pclRepliee = nRecherche < nGetNbEntrees() ? m_tabEntrees[static_cast<size_t>(nRecherche)].pclValeur : nullptr;
      const COpExpression* pcl = pclRepliee == nullptr ? __pclArgument(nRecherche) : nullptr;
      if (pcl != nullptr && pcl->vbTypeDynamique()) continue;
      const u32 t = s_eTypeComparaison(a0, __eTypeArgument(nRecherche));
      m_tabTypesComparaison[static_cast<size_t>(i)] = t;
      // A folded search value is converted here once, in the table itself, which spares the
      // conversion on each evaluation.
      if (pclRepliee != nullptr) __Convertit(pclRepliee, t);
    }
  }
  m_byEtat |= kETAT_TYPES_COMPARAISON;
}

bool CFonctionMulti::__bCorrespond(int nPaire) {
  const int nRecherche = 2 * nPaire + 1;
  u32 t = nPaire < static_cast<int>(m_tabTypesComparaison.size()) ? m_tabTypesComparaison[static_cast<size_t>(nPaire)]
                                                                   : 0;
  const bool bPrecalcule = t != 0;
  if (t == 0) t = s_eTypeComparaison(__eTypeArgument(0), __eTypeArgument(nRecherche));
  // Argument 0 is fetched anew for each pair because __Convertit overwrites it with that pair's
  // type, and the next pair may need another.
  __Argument(0, &m_clArgument);
  __Convertit(&m_clArgument, t);
  __Argument(nRecherche, &m_clRecherche);
  // A folded search value with a settled type was already converted by __PrecalculeComparaisons
  // and must not be converted twice.
  if (!(bPrecalcule && pclGetValeurRepliee(nRecherche) != nullptr)) __Convertit(&m_clRecherche, t);
  const bool bNull1 = m_clArgument.bEstNull();
  const bool bNull2 = m_clRecherche.bEstNull();
  // Two nulls match, and a null never matches a value: DECODE(NULL, NULL, 'a', 'b') gives 'a'.
  if (bNull1 || bNull2) return bNull1 && bNull2;
  signed char bEgal = 0;
  if (bUnicodeQB(t)) {
    ILocale* pi = xpiGetCollatorWithError();
    return nEgaliteUnicode(pi, &m_clArgument, &m_clRecherche, &bEgal) == 0 && bEgal != 0;
  }
  return nEgalite(m_clArgument, m_clRecherche, &bEgal, 0) == 0 && bEgal != 0;
}

// ---- Evaluation.

void CFonctionMulti::Evalue(CAny* pclResultat) {
  // Must come before the dispatch, as the branches below take the argument count from the table.
  __AssureEntrees();
  switch (m_eOp) {
    case kCASE_RECHERCHE: __EvalueCase(pclResultat); break;
    case kDECODE:
    case kCASE_SIMPLE: __EvalueDecode(pclResultat); break;
    case kFIELD: __EvalueField(pclResultat); break;
    case kELT: __EvalueElt(pclResultat); break;
    case kLEAST:
    case kGREATEST: __EvalueExtreme(pclResultat); break;
    case kCOALESCE: __EvalueCoalesce(pclResultat); break;
    default: pclResultat->SetNull(true); break;
  }
}

void CFonctionMulti::__EvalueCase(CAny* pclResultat) {
  const int nNb = nGetNbEntrees();
  for (int i = 0; 2 * i + 1 < nNb; ++i) {
    // The result serves as scratch space for the condition. A null condition counts as not true,
    // and results of branches not taken are never evaluated.
    __Argument(2 * i, pclResultat);
    if (pclResultat->bEstNull()) continue;
    // The cast works on a copy, so the fetched condition itself is not altered.
    CAny clCondition(*pclResultat);
    const int nStatut = clCondition.__nCastTo(1, nullptr, 0);
    int n = 0;
    const int nLecture = clCondition.nGetINT(&n);
    if (nStatut <= 99 && nLecture <= 99 && n != 0) {
      __Argument(2 * i + 1, pclResultat);
      return;
    }
  }
  if (nNb % 2 == 1) {
    __Argument(nNb - 1, pclResultat);
    return;
  }
  pclResultat->SetNull(true);
}

void CFonctionMulti::__EvalueDecode(CAny* pclResultat) {
  __PrecalculeComparaisons();
  const int nNb = nGetNbEntrees();
  // With 6 arguments the pairs are (1, 2) and (3, 4) and argument 5 is the default; with 5 there
  // is no default and the result is null when nothing matches.
  for (int i = 0; 2 * i + 2 < nNb; ++i) {
    if (__bCorrespond(i)) {
      __Argument(2 * i + 2, pclResultat);
      return;
    }
  }
  if (nNb % 2 == 0) {
    __Argument(nNb - 1, pclResultat);
    return;
  }
  pclResultat->SetNull(true);
}

void CFonctionMulti::__EvalueField(CAny* pclResultat) {
  const int nNb = nGetNbEntrees();
  const bool bUnicode = (m_byEtat & kETAT_UNICODE) != 0;
  // A null searched value gives 0, the same as "not found", and null candidates are skipped, so
  // FIELD never returns null.
  if (nNb == 0 || __bArgumentNull(0, pclResultat)) {
    MetEntier4NonSigne(pclResultat, 0);
    return;
  }
  // In Unicode mode both sides must be wide text for nEgaliteUnicode, so narrower values are cast
  // to type 16. The searched value stays in pclResultat until the position replaces it.
  if (bUnicode && !bTypeLarge(pclResultat->nGetTypeCode())) pclResultat->__nCastTo(16, nullptr, 0);
  for (int i = 1; i < nNb; ++i) {
    if (__bArgumentNull(i, &m_clArgument)) continue;
    if (bUnicode && !bTypeLarge(m_clArgument.nGetTypeCode())) m_clArgument.__nCastTo(16, nullptr, 0);
    signed char bEgal = 0;
    const int nStatut = bUnicode ? nEgaliteUnicode(*pclResultat, m_clArgument, &bEgal, 0)
                                 : nEgalite(*pclResultat, m_clArgument, &bEgal, 0);
    if (nStatut == 0 && bEgal != 0) {
      // Positions count from 1 because argument 0 is the searched value: FIELD('b', 'a', 'b')
      // gives 2. The first match wins.
      MetEntier4NonSigne(pclResultat, static_cast<u32>(i));
      return;
    }
  }
  MetEntier4NonSigne(pclResultat, 0);
}

void CFonctionMulti::__EvalueElt(CAny* pclResultat) {
  const int nNb = nGetNbEntrees();
  u32 k = 0;
  if (nNb > 0) {
    __Argument(0, pclResultat);
    if (!pclResultat->bEstNull()) {
      // Read in 64 bits: a position past 32 bits is out of range, where its
      // low 32 bits (ELT(4294967297, 'a') read as 1) were not.
      CAny cl(*pclResultat);
      if (cl.__nCastTo(9, nullptr, 0) < 100) {
        long long n = 0;
        if (cl.nGetINT_64(&n) == 0 && n > 0 && n <= 0xFFFFFFFFLL) k = static_cast<u32>(n);
      }
    }
  }
  // The count includes the position argument, so k equal to it is already too far: ELT(2, 'a',
  // 'b') gives 'b' with a count of 3, and ELT(3, 'a', 'b') gives null.
  if (k == 0 || k >= static_cast<u32>(nNb)) {
    pclResultat->SetNull(true);
    return;
  }
  __Argument(static_cast<int>(k), pclResultat);
}

// Keeps the best value so far in pclResultat and replaces it only on a strict comparison, so the
// first of equal values stays. GREATEST(3, 7, 5) goes from 3 to 7 and keeps it. One null argument
// makes the whole result null.
void CFonctionMulti::__EvalueExtreme(CAny* pclResultat) {
  const int nNb = nGetNbEntrees();
  if (nNb == 0 || __bArgumentNull(0, pclResultat)) {
    pclResultat->SetNull(true);
    return;
  }
  const bool bUnicode = bUnicodeQB(m_eTypeQB);
  if (bUnicode && !bTypeLarge(pclResultat->nGetTypeCode())) pclResultat->__nCastTo(16, nullptr, 0);
  for (int i = 1; i < nNb; ++i) {
    if (__bArgumentNull(i, &m_clArgument)) {
      pclResultat->SetNull(true);
      return;
    }
    if (bUnicode && !bTypeLarge(m_clArgument.nGetTypeCode())) m_clArgument.__nCastTo(16, nullptr, 0);
    signed char b = 0;
    int nStatut = 0;
    if (m_eOp == kLEAST) {
      nStatut = bUnicode ? nInferieurUnicode(m_clArgument, *pclResultat, &b)
                         : nInferieur(m_clArgument, *pclResultat, &b, 0);
    } else {
      nStatut = bUnicode ? nSuperieurUnicode(m_clArgument, *pclResultat, &b)
                         : nSuperieur(m_clArgument, *pclResultat, &b, 0);
    }
    if (nStatut == 0 && b != 0) *pclResultat = m_clArgument;
  }
}

void CFonctionMulti::__EvalueCoalesce(CAny* pclResultat) {
  const int nNb = nGetNbEntrees();
  for (int i = 0; i < nNb; ++i) {
    // Stops at the first value that is not null, so later arguments are not evaluated.
    if (!__bArgumentNull(i, pclResultat)) return;
  }
  // Every argument null: the null result, marked as the plain form.
  pclResultat->SetFlags(static_cast<u16>(pclResultat->nGetFlags() | CAny::kFLAG_NULL | CAny::kFLAG_FORME_SIMPLE));
}

bool CFonctionMulti::bEvalue() {
  EvalueDansNouvelleValeur();
  return true;
}

// Evaluates again at each call instead of reusing the previous value.
CAny* CFonctionMulti::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

// ---- Text.

bool CFonctionMulti::__bTexteArgument(int i, CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, bool bNormal,
                                      CTabValParser* pclValeurs) const {
  if (const CAny* pclValeur = pclGetValeurRepliee(i)) {
    // LiteralVersSQL takes a pointer it could write through, so it receives a copy and the folded
    // constant stays intact.
    CAny cl(*pclValeur);
    COpLitteral::LiteralVersSQL(m_piCommande, &cl, pclSortie, nullptr, nullptr, 0);
    return true;
  }
  COpExpression* pcl = __pclArgument(i);
  if (pcl == nullptr) return true;
  if (bNormal) {
    pcl->vxNormalize(pclSortie, pclValeurs);
    return true;
  }
  return pcl->vbGetSQL(pclSortie, piAcces);
}

bool CFonctionMulti::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  const int nNb = __nNbArguments();
  Concat(pclSortie, s_pszTexte(m_eOp));
  if (m_eOp == kCASE_SIMPLE || m_eOp == kCASE_RECHERCHE) {
    int i = 0;
    if (m_eOp == kCASE_SIMPLE) {
      Concat(pclSortie, L" ");
      __bTexteArgument(0, pclSortie, piAcces, false, nullptr);
      i = 1;
    }
    // Writes WHEN and THEN pairs while two arguments remain; a single one left over is the ELSE. A
    // simple CASE with 4 arguments writes 0 as its subject, 1 and 2 as a pair, and 3 as the ELSE.
    for (; i + 1 < nNb; i += 2) {
      Concat(pclSortie, L" WHEN ");
      __bTexteArgument(i, pclSortie, piAcces, false, nullptr);
      Concat(pclSortie, L" THEN ");
      __bTexteArgument(i + 1, pclSortie, piAcces, false, nullptr);
    }
    if (i < nNb) {
      Concat(pclSortie, L" ELSE ");
      __bTexteArgument(i, pclSortie, piAcces, false, nullptr);
    }
    Concat(pclSortie, L" END ");
    return true;
  }
  Concat(pclSortie, L"(");
  for (int i = 0; i < nNb; ++i) {
    if (i > 0) Concat(pclSortie, L",");
    __bTexteArgument(i, pclSortie, piAcces, false, nullptr);
  }
  Concat(pclSortie, L") ");
  return true;
}

// Follows the same layout as vbGetSQL, but arguments go through vxNormalize, which also receives
// the parser's values, and the separating space comes before the text instead of after it.
void CFonctionMulti::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  const int nNb = __nNbArguments();
  Concat(pclSortie, L" ");
  Concat(pclSortie, s_pszTexte(m_eOp));
  if (m_eOp == kCASE_SIMPLE || m_eOp == kCASE_RECHERCHE) {
    int i = 0;
    if (m_eOp == kCASE_SIMPLE) {
      Concat(pclSortie, L" ");
      __bTexteArgument(0, pclSortie, nullptr, true, pclValeurs);
      i = 1;
    }
    for (; i + 1 < nNb; i += 2) {
      Concat(pclSortie, L" WHEN ");
      __bTexteArgument(i, pclSortie, nullptr, true, pclValeurs);
      Concat(pclSortie, L" THEN ");
      __bTexteArgument(i + 1, pclSortie, nullptr, true, pclValeurs);
    }
    if (i < nNb) {
      Concat(pclSortie, L" ELSE ");
      __bTexteArgument(i, pclSortie, nullptr, true, pclValeurs);
    }
    Concat(pclSortie, L" END");
    return;
  }
  Concat(pclSortie, L"(");
  for (int i = 0; i < nNb; ++i) {
    if (i > 0) Concat(pclSortie, L",");
    __bTexteArgument(i, pclSortie, nullptr, true, pclValeurs);
  }
  Concat(pclSortie, L")");
}

// ---- Equality, parameters and copies.

bool CFonctionMulti::operator==(const COpExpression& other) const {
  if (!COpExpression::operator==(other)) return false;
  const auto* pcl = dynamic_cast<const CFonctionMulti*>(&other);
  if (pcl == nullptr) return false;
  if (m_pclListe == nullptr || pcl->m_pclListe == nullptr) return m_pclListe == pcl->m_pclListe;
  const int nNb = __nNbArguments();
  if (nNb != pcl->__nNbArguments()) return false;
  for (int i = 0; i < nNb; ++i) {
    const CAny* a = pclGetValeurRepliee(i);
    const CAny* b = pcl->pclGetValeurRepliee(i);
    // A folded constant and an unfolded expression are unequal even if they would give the same
    // value, so two nodes compare as equal only when the same arguments were folded.
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a != nullptr) {
      // Nulls are compared by hand: two null constants count as the same argument.
      if (a->bEstNull() || b->bEstNull()) {
        if (a->bEstNull() != b->bEstNull()) return false;
      } else {
        signed char bEgal = 0;
        if (nEgalite(*a, *b, &bEgal, 0) != 0 || bEgal == 0) return false;
      }
    }
    const COpExpression* x = __pclArgument(i);
    const COpExpression* y = pcl->__pclArgument(i);
    if ((x == nullptr) != (y == nullptr)) return false;
    if (x != nullptr && !(*x == *y)) return false;
  }
  return true;
}

COpExpression* CFonctionMulti::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                    signed char bFlag) {
  const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
  for (int i = 0; i < nNb; ++i) {
    COpExpression** ppcl = m_pclListe->ppclGetSlot(i);
    if (*ppcl == nullptr) continue;
    // The slot's address is passed so that the parameter can be replaced in the list. On failure
    // the method returns null, and slots handled earlier keep their replacements.
    if (!bRemplaceParametreComplet(ppcl, clParametres, pclErreur, bFlag) || *ppcl == nullptr) return nullptr;
  }
  return this;
}

COpExpression* CFonctionMulti::Duplique(signed char, signed char b2) const {
  auto* pcl = new CFonctionMulti(this, b2, m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

void CFonctionMulti::vxCopyContext(CContext* pclContexte, CFonctionMulti* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_byEtat = static_cast<u8>(pclSource->m_byEtat & kETAT_UNICODE);
  if (pclSource->m_pclListe != nullptr) {
    // The list's own copy method duplicates the operands within the new context; a null return is
    // turned into bad_alloc, so the copy never goes on without its arguments.
    m_pclListe = pclSource->m_pclListe->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    if (m_pclListe == nullptr) throw std::bad_alloc();
  }
  m_tabEntrees.reserve(pclSource->m_tabEntrees.size());
  for (const stEntree& st : pclSource->m_tabEntrees) {
    m_tabEntrees.push_back({st.pclValeur != nullptr ? new CAny(*st.pclValeur) : nullptr, st.bUnicode});
  }
}

COpExpression* CFonctionMulti::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionMulti>(this, new CFonctionMulti(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
