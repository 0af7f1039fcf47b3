/*
 * Holds the range a condition leaves to one column, or a full-text search, and turns it into key
 * values. Each side is a counted expression with its operator, and a prepared value, when flagged,
 * takes the expression's place. The conversions evaluate the sides and pass them to the column's
 * item; an equality is recognized by both sides being the same node, and converted once. An IN
 * list is split into one range per value or gap, and overlapping constant ranges can be merged.
 * Clones share the expressions, whereas context copies go through a table of objects already
 * copied.
 */
#include "sql/filters/CBorne.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <typeinfo>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/IOpFullTextQB.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/filters/CFilter.h"
#include "sql/parser/TypesQB.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/HashFunctions.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/StringCompare.h"

namespace vj {

// Works as a pair with the delete below: both must name the same class and limit, so that a block
// returns to the recycler it came from.
void* CBorne::operator new(std::size_t nTaille) { return pAlloueRecycleOuTas<CBorne, kMAX_BORNES_LIBRES>(nTaille); }

void CBorne::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CBorne, kMAX_BORNES_LIBRES>(p, nTaille);
}

namespace {

constexpr u16 kCLE_UNIQUE = 0x4000;
// The column node's mark asking the key conversion of its values.
constexpr u8 kA_CONVERSION_CLE = 0x10;
// Modes passed as the last argument of vxCalculateKeyValue; 0 is passed when none applies.
constexpr unsigned kCONVERSION_SUP_LIKE = 1;
constexpr unsigned kCONVERSION_CLE = 32;

// Two absent expressions are equal, an absent one never equals a present one, and the same node is
// accepted without comparing its content.
bool bMemeExpression(const COpExpression* a, const COpExpression* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a == b || a->operator==(*b);
}

bool bCleComposee(IItemData* pi) {
  IItem* piItem = pi != nullptr ? pi->piGetItem() : nullptr;
  return piItem != nullptr && piItem->bComposed();
}

}  // namespace

// The smallest key is a binary value with no byte at all. A null pointer, a NULL value or another
// type is not a key in this sense.
bool bIsMinKey(const CAny* pcl) {
  if (pcl == nullptr || pcl->bEstNull() || pcl->nGetTypeCode() != 28) return false;
  return static_cast<const CKLBIN*>(pcl->pGetValeur())->nGetTaille() == 0;
}

// The largest key has at least one byte and only 0xFF bytes: FF FF is one, FF FE is not. An empty
// binary is refused here because it is the smallest key.
bool bIsMaxKey(const CAny* pcl) {
  if (pcl == nullptr || pcl->bEstNull() || pcl->nGetTypeCode() != 28) return false;
  const auto* pclBin = static_cast<const CKLBIN*>(pcl->pGetValeur());
  const int n = pclBin->nGetTaille();
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i) {
    if (pclBin->pbyGet()[i] != 0xFF) return false;
  }
  return true;
}

CBorne::CBorne(COpColonne* pclColonne) : m_pclColonne(pclColonne) {
  if (m_pclColonne != nullptr) m_pclColonne->dwAddRef();
}

// A full-text bound has no column to ask, so it is marked constant and on a key from the start,
// and bOnKey answers from that mark.
CBorne::CBorne(IOpFullTextQB* piFullText) : m_byFlags(kCONSTANTE | kSUR_CLE) { __SetFullText(piFullText); }

CBorne::~CBorne() {
  if (m_pclColonne != nullptr) m_pclColonne->dwRelease();
  // Both sides may hold the same node, as in an equality. Each has its own reference, so both are
  // released.
  if (m_pclMin != nullptr) m_pclMin->dwRelease();
  if (m_pclMax != nullptr) m_pclMax->dwRelease();
  if (m_piFullText != nullptr) m_piFullText->ExternalRelease();
}

void CBorne::__SetFullText(IOpFullTextQB* pi) {
  // The new object is referenced before the old one is released: setting the one already held
  // would otherwise risk freeing it in between.
  if (pi != nullptr) pi->ExternalAddRef();
  if (m_piFullText != nullptr) m_piFullText->ExternalRelease();
  m_piFullText = pi;
}

bool CBorne::s_bCalculee(const COpExpression* pcl) {
  if (pcl == nullptr) return false;
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if (e == op::kCOLONNE || e == op::kLITTERAL || e == op::kPARAMETRE || e == op::kSOUS_REQUETE ||
      (e >= op::kEGAL && e <= op::kNON) || e == op::kLIKE || e == op::kFULLTEXT)
    return false;
  return pcl->vpclGetPremiereColonne() != nullptr;
}

// Evaluates the computed sides that no prepared value replaces. When one node serves both sides it
// is evaluated for the minimum, and not a second time for the maximum.
void CBorne::__xEvalueCotesCalcules() {
  if (m_bMinCalcule && !bMinPrepare()) __pclEvalueCalcule(m_pclMin);
  if (m_bMaxCalcule && !bMaxPrepare() && m_pclMax != m_pclMin) __pclEvalueCalcule(m_pclMax);
}

// A join's value computed from the other tables' columns (a.id + 10): the
// node's own evaluation folds it once, as a constant, and keeps the first
// record's value; it is evaluated here at each call, as the record check
// evaluates it, and the node keeps the value for those who read it after
// (the ranges' comparisons).
CAny* CBorne::__pclEvalueCalcule(COpExpression* pcl) {
  // The bound's own copy: a function's node may make its value again at
  // each read, freeing the one before, which a caller still holds.
  CAny* pclCalcul = pcl == m_pclMin ? &m_clCalculMin : &m_clCalculMax;
  pcl->Evalue(pclCalcul);
  // No value (a correlated column of a statement not read yet): the side
  // is unknown, as NULL, which bounds no record.
  if (!pclCalcul->bEstNull() && pclCalcul->nGetTypeCode() == 0) pclCalcul->SetNull(true);
  // The qualified call reads the value kept by the base class and bypasses an override, which
  // could compute the value again.
  if (CAny* pclValeur = pcl->COpExpression::pclGetValeur()) {
    *pclValeur = *pclCalcul;
  } else {
    pcl->SetValeur(new CAny(*pclCalcul));
  }
  // Belongs to the bound and is overwritten by the next evaluation of the same side; a node
  // serving both sides uses the minimum's place.
  return pclCalcul;
}

// A prepared value comes before the expression, and a side with neither gives null, meaning no
// limit. Without bEvalue the node's present value is read as it is.
CAny* CBorne::pclGetValeurMin(bool bEvalue) {
  if (bMinPrepare()) return &m_clMinPrepare;
  if (m_pclMin == nullptr) return nullptr;
  return bEvalue ? __pclEvalue(m_pclMin, false) : m_pclMin->pclGetValeur();
}

// Same order as for the minimum, but the node is asked for its upper LIKE value, which can differ
// from its plain value when the side ends a LIKE prefix.
CAny* CBorne::pclGetValeurMax(bool bEvalue) {
  if (bMaxPrepare()) return &m_clMaxPrepare;
  if (m_pclMax == nullptr) return nullptr;
  return bEvalue ? __pclEvalue(m_pclMax, true) : m_pclMax->pclGetValeurSupLike();
}

// ---- Names.

const wchar_t* CBorne::pszGetNomColonne() const {
  // Answers with an empty text rather than null when there is no name, so that the callers here
  // can compare or hash the result directly.
  if (m_pclColonne != nullptr) {
    return m_pclColonne->pclGetColonne() != nullptr ? m_pclColonne->pclGetColonne()->pszGetNomColonne() : L"";
  }
  if (m_piFullText != nullptr) {
    const wchar_t* psz = m_piFullText->pszGetName();
    return psz != nullptr ? psz : L"";
  }
  return L"";
}

// Compares names alone, so columns not yet bound to an item can match. Full-text bounds match only
// on the same object, and a column never matches a full-text bound.
bool CBorne::bCompareNomColonne(const CBorne& other) const {
  if (m_pclColonne == nullptr && other.m_pclColonne == nullptr)
    return m_piFullText != nullptr && m_piFullText == other.m_piFullText;
  if (m_pclColonne == nullptr || other.m_pclColonne == nullptr) return false;
  return bMemeNomLogique(pszGetNomColonne(), other.pszGetNomColonne());
}

// Once both columns are bound, their items decide by address; otherwise the nodes are compared.
// Without a column the answer is false, for two full-text bounds too.
bool CBorne::bSameColonne(const CBorne& other) const {
  if (m_pclColonne == nullptr) return false;
  if (other.m_pclColonne != nullptr && m_pclColonne->piGetItemData() != nullptr &&
      other.m_pclColonne->piGetItemData() != nullptr)
    return m_pclColonne->piGetItemData() == other.m_pclColonne->piGetItemData();
  return other.m_pclColonne != nullptr && m_pclColonne->operator==(*other.m_pclColonne);
}

bool CBorne::bUseColonne(IItemData* piItem) const {
  if (m_pclColonne == nullptr || piItem == nullptr) return false;
  // A bound column is decided by its item alone. The name serves only while no item is known, as
  // two items may bear the same name.
  if (m_pclColonne->piGetItemData() != nullptr) return m_pclColonne->piGetItemData() == piItem;
  const wchar_t* psz = piItem->pszGetName();
  return psz != nullptr && STR_nCompareW(pszGetNomColonne(), psz, 1) == 0;
}

namespace {

// Depends on the order of the calls, so the operators of a minimum and a maximum exchanged do not
// simply cancel out. The unsigned arithmetic wraps around by design of the language.
u64 nMelange(u64 h, u64 n) {
  h ^= n + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// What the equality of two value expressions keeps: a literal equals only
// a literal of the same value type (compared by value; an enumeration's
// literal by its numeric form), any other node only a node of its kind.
u64 nSignatureExpression(COpExpression* pcl) {
  // An absent expression gives 0, apart from the starting value mixed for a present one.
  if (pcl == nullptr) return 0;
  u64 h = nMelange(1, static_cast<u64>(pcl->eGetOperateur()));
  const auto* pclLit = pcl->eGetOperateur() == op::kLITTERAL ? dynamic_cast<COpLitteral*>(pcl) : nullptr;
  // Stops at the operator for the nodes whose equality is not decided by the value type. Leaving a
  // detail out only lets unequal nodes share a signature; mixing in too much would separate equal
  // ones.
  if (pclLit == nullptr || (pclLit->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE) != 0) return h;
  const CAny* pclV = pcl->pclGetValeur();
  if (pclV == nullptr) return h;
  const int eType = pclV->nGetTypeCode();
  h = nMelange(h, static_cast<u64>(eType));
  // Two integers of one type are equal only when their values are.
  const bool bEntier = eType == 1 || eType == 2 || eType == 3 || eType == 4 || (eType >= 6 && eType <= 9);
  long long n = 0;
  // A value is mixed in only after a successful read, for which nGetINT_64 returns 0. A NULL
  // leaves the type alone in the signature.
  if (bEntier && !pclV->bEstNull() && pclV->nGetINT_64(&n) == 0) h = nMelange(h, static_cast<u64>(n));
  return h;
}

}  // namespace

// Combines the column's name, both operators and both sides in a fixed order. Different signatures
// are meant to rule out equality quickly, while equal ones still need operator==, since values
// such as texts are not mixed in.
void CBorne::CalculeSignature() {
  u64 h = m_pclColonne != nullptr ? nMelange(2, dwGetHashNomColonne()) : 3;
  h = nMelange(h, static_cast<u64>(m_eOpMin));
  h = nMelange(h, static_cast<u64>(m_eOpMax));
  h = nMelange(h, nSignatureExpression(m_pclMin));
  m_nSignature = nMelange(h, nSignatureExpression(m_pclMax));
}

u32 CBorne::dwGetHashNomColonne() const {
  // The low 32 bits of the object's address, in keeping with bCompareNomColonne, which compares
  // full-text bounds by pointer.
  if (m_pclColonne == nullptr) return static_cast<u32>(reinterpret_cast<std::uintptr_t>(m_piFullText));
  return dwHashTexteMappe(pszGetNomColonne(), 3);
}

// Only a positive answer is kept. A negative one is worked out again at the next call, as the
// column may have been bound to its item by then.
bool CBorne::bOnKey(IDataAccess* piAcces) {
  if (bFlag(kSUR_CLE)) return true;
  if (m_pclColonne == nullptr) return false;
  IItemData* pi = m_pclColonne->piGetItemData();
  if (pi == nullptr && piAcces != nullptr) pi = piAcces->piGetItemData(pszGetNomColonne());
  if (pi != nullptr && pi->bKey()) m_byFlags |= kSUR_CLE;
  return bFlag(kSUR_CLE);
}

// ---- Estimates.

i64 CBorne::llGetHeuristiqueStat(IDataAccess* piAcces) const {
  // An estimate already stored wins over any computation, so whatever changes the range must
  // remove kSTAT, as bUnion and RempliSousBorneIn do.
  if (bFlag(kSTAT)) return m_llStat;
  if (m_pclColonne == nullptr) return m_piFullText != nullptr ? m_piFullText->llGetStat() : 0;
  if (piAcces == nullptr) return 0;
  if (m_eOpMin == op::kEGAL) {
    IItemData* pi = m_pclColonne->piGetItemData();
    if (pi == nullptr) pi = piAcces->piGetItemData(pszGetNomColonne());
    IItem* piItem = pi != nullptr ? pi->piGetItem() : nullptr;
    // An equality on a unique key finds at most one record, so no statistics are needed.
    if (piItem != nullptr && (piItem->wGetKeyType() & kCLE_UNIQUE) != 0) return 1;
    const i64 llD = piAcces->xllStatNbDDuplicates(pszGetNomColonne());
    const i64 llN = piAcces->xllStatNbRecord(pszGetNomColonne());
    // The duplicates are spread over the distinct values: 900 duplicates among 1000 records leave
    // 100 values, so 900 / 100 = 9. The test keeps the divisor above zero and sends a negative
    // count to the general estimate below.
    if (llD >= 0 && llD < llN) return llD / (llN - llD);
  }
  return piAcces->xllHNbEnr(1, 1);
}

// ---- IN lists.

COpIn* CBorne::__pclIn() const {
  return m_eOpMin == op::kIN && m_pclMin != nullptr ? dynamic_cast<COpIn*>(m_pclMin) : nullptr;
}

// A negated list of n values leaves n + 1 gaps: NOT IN (2, 5, 7) makes four ranges, IN (2, 5, 7)
// three. A bound that is no IN list gives 0.
int CBorne::nGetNbSousBorneIn() const {
  const COpIn* pcl = __pclIn();
  if (pcl == nullptr) return 0;
  return static_cast<int>(pcl->nGetNbValeur()) + (pcl->bNegation() ? 1 : 0);
}

// The caller owns the returned bound and must delete it.
CBorne* CBorne::pclGetSousBorneIn(int i) const {
  auto pcl = std::make_unique<CBorne>(m_pclColonne);
  RempliSousBorneIn(pcl.get(), i);
  return pcl.release();
}

void CBorne::RempliSousBorneIn(CBorne* pclCible, int i) const {
  // A target without a column takes this one with a reference. One that has a column keeps it, so
  // a single target can be filled again for each index.
  if (pclCible->m_pclColonne == nullptr && m_pclColonne != nullptr) {
    pclCible->m_pclColonne = m_pclColonne;
    m_pclColonne->dwAddRef();
  }
  COpIn* pi = __pclIn();
  if (pi == nullptr) return;
  const int n = static_cast<int>(pi->nGetNbValeur());
  // Both sides are emptied before filling: an index outside the list, or the open end of a gap,
  // then leaves a side without limit and not the previous range's. The prepared flags must go as
  // well, since a prepared value would hide the new expression.
  pclCible->SetMin(nullptr, kAUCUN);
  pclCible->SetMax(nullptr, kAUCUN);
  pclCible->RetireFlags(kSTAT | kMIN_PREPARE | kMAX_PREPARE);
  if (!m_pclMin->bNegation()) {
    if (i >= 0 && i < n) {
      // The same list value on both sides with = makes the sub-bound an equality, like a plain
      // column = value.
      pclCible->SetMin(pi->pclGetValeurListe(static_cast<unsigned>(i)), op::kEGAL);
      pclCible->SetMax(pi->pclGetValeurListe(static_cast<unsigned>(i)), op::kEGAL);
    }
  } else {
    // The gaps lie between neighbours, so the values must be in order. NOT IN (7, 2, 5) sorts to
    // 2, 5, 7 and gives below 2 for index 0, between 2 and 5 for 1, between 5 and 7 for 2 and
    // above 7 for 3.
    pi->SortTabValeur();
    if (i > 0 && i <= n) pclCible->SetMin(pi->pclGetValeurListe(static_cast<unsigned>(i - 1)), op::kSUPERIEUR);
    if (i >= 0 && i < n) pclCible->SetMax(pi->pclGetValeurListe(static_cast<unsigned>(i)), op::kINFERIEUR);
  }
  CFilter::PrepareBorneAvecEspace(pclCible);
}

// ---- Copies and comparisons.

CBorne* CBorne::pclGetClone() const {
  // The clone shares the column, the full-text object and the expressions, with references of its
  // own; only the prepared values are duplicated. The caller owns it.
  auto pcl = std::unique_ptr<CBorne>(new CBorne());
  pcl->m_pclColonne = m_pclColonne;
  if (m_pclColonne != nullptr) m_pclColonne->dwAddRef();
  pcl->__SetFullText(m_piFullText);
  pcl->SetMin(m_pclMin, m_eOpMin);
  pcl->SetMax(m_pclMax, m_eOpMax);
  pcl->m_llStat = m_llStat;
  pcl->m_nPlage = m_nPlage;
  // Copied after SetMin and SetMax, so that the clone ends with the source's flags whatever these
  // calls do to them.
  pcl->m_byFlags = m_byFlags;
  pcl->m_clMinPrepare = m_clMinPrepare;
  pcl->m_clMaxPrepare = m_clMaxPrepare;
  return pcl.release();
}

// Compares the column, the operators and the expressions. Neither the estimate nor the flags nor
// the prepared values take part.
bool CBorne::operator==(const CBorne& other) const {
  if ((m_pclColonne == nullptr) != (other.m_pclColonne == nullptr)) return false;
  if (m_pclColonne != nullptr && !(m_pclColonne == other.m_pclColonne || m_pclColonne->operator==(*other.m_pclColonne)))
    return false;
  return bMemeExpression(m_pclMin, other.m_pclMin) && bMemeExpression(m_pclMax, other.m_pclMax) &&
         m_eOpMin == other.m_eOpMin && m_eOpMax == other.m_eOpMax;
}

// The conversion of a bound's value to the key's form: a composite key
// compared with another composite item (a.vn = b.vn) takes that item's
// stored bytes as they stand, component after component; cast to the
// key's own type they would stop at their first zero byte. Whether the
// key's item is composite is kept for the next values (a join's bound
// converts one at each outer record).
unsigned CBorne::__nConversion(IItemData* piItem) {
  if ((m_pclColonne->byGetFlagsA() & kA_CONVERSION_CLE) != 0) return kCONVERSION_CLE;
  if (m_pclMax == nullptr || m_pclMax->eGetOperateur() != op::kCOLONNE) return 0;
  // Keyed by the item's address: the item is asked again only when the column has been bound to
  // another one.
  if (piItem != m_piItemConnu) {
    m_bItemCompose = bCleComposee(piItem);
    m_piItemConnu = piItem;
  }
  if (!m_bItemCompose) return 0;
  const auto* pclAutre = dynamic_cast<const COpColonne*>(m_pclMax);
  return pclAutre != nullptr && bCleComposee(pclAutre->piGetItemData()) ? kCONVERSION_CLE : 0;
}

// Tells whether a side is a NULL written in the statement, without evaluating anything. A prepared
// side is passed over, as its expression is no longer the value used, and an IN list has values of
// its own.
bool CBorne::bCoteNulLitteral() const {
  if (bIsIn()) return false;
  auto bNul = [](COpExpression* pcl) {
    if (pcl == nullptr || pcl->eGetOperateur() != op::kLITTERAL) return false;
    const CAny* pclValeur = pcl->pclGetValeur();
    return pclValeur != nullptr && pclValeur->bEstNull();
  };
  return (!bMinPrepare() && bNul(m_pclMin)) || (!bMaxPrepare() && bNul(m_pclMax));
}

// False means this is not a plain equality on a bound column, and the caller has to use
// ConvertBorne. A value the caller has already evaluated saves a second evaluation, but is taken
// only when the node is exactly a COpColonne.
bool CBorne::bConvertBorneEgalite(CAny* pclSortie, CAny* pclValeurEvaluee) {
  IItemData* piItem = m_pclColonne != nullptr ? m_pclColonne->piGetItemData() : nullptr;
  if (piItem == nullptr || bMinPrepare() || bMaxPrepare() || m_pclMin == nullptr || m_pclMin != m_pclMax ||
      m_pclMax->vbIsBorneSupLike() || pclSortie == nullptr)
    return false;
  const unsigned nDefaut = __nConversion(piItem);
  // A column gives the same value through both evaluations, read from
  // the same record into the same place.
  CAny* pclValeur = pclValeurEvaluee != nullptr && typeid(*m_pclMax) == typeid(COpColonne)
                        ? pclValeurEvaluee
                        : __pclEvalue(m_pclMax, true);
  // Handled, though there is nothing to convert: the output keeps its former content.
  if (pclValeur == nullptr) return true;
  // The item converts a copy of its own: the value is read, never changed.
  piItem->vxCalculateKeyValue(pclSortie, pclValeur, nDefaut);
  return true;
}

// Writes the sides' values in the key's form. An output whose side has no value is left untouched,
// so a caller should start from empty ones; either output may be null when only one side is
// wanted.
void CBorne::ConvertBorne(IDataAccess*, CAny* pclMinSortie, CAny* pclMaxSortie, bool bPourTexte) {
  IItemData* piItem = m_pclColonne != nullptr ? m_pclColonne->piGetItemData() : nullptr;
  const unsigned nDefaut = piItem != nullptr ? __nConversion(piItem) : 0;
  if (piItem != nullptr && !bMinPrepare() && !bMaxPrepare() && m_pclMin != nullptr && m_pclMin == m_pclMax &&
      !m_pclMax->vbIsBorneSupLike() && pclMinSortie != nullptr && pclMaxSortie != nullptr) {
    // An equality (one expression, no LIKE prefix): its value evaluated
    // once, both sides the same key form, converted once.
    CAny* pclValeur = __pclEvalue(m_pclMax, true);
    if (pclValeur == nullptr) return;
    CAny cl(*pclValeur);
    piItem->vxCalculateKeyValue(pclMaxSortie, &cl, nDefaut);
    *pclMinSortie = *pclMaxSortie;
    return;
  }
  CAny* pclMin = bMinPrepare() ? &m_clMinPrepare : m_pclMin != nullptr ? __pclEvalue(m_pclMin, false) : nullptr;
  CAny* pclMax =
      bMaxPrepare() ? &m_clMaxPrepare : m_pclMax != nullptr ? __pclEvalue(m_pclMax, true) : nullptr;
  // Without an item there is no key form to aim at: the values are handed over as they are.
  if (piItem == nullptr) {
    if (pclMin != nullptr && pclMinSortie != nullptr) *pclMinSortie = *pclMin;
    if (pclMax != nullptr && pclMaxSortie != nullptr) *pclMaxSortie = *pclMax;
    return;
  }
  if (pclMax != nullptr && pclMaxSortie != nullptr) {
    const bool bSupLike = m_pclMax != nullptr && m_pclMax->vbIsBorneSupLike();
    CAny cl(*pclMax);
    piItem->vxCalculateKeyValue(pclMaxSortie, &cl, bSupLike ? kCONVERSION_SUP_LIKE : nDefaut);
  }
  if (pclMin != nullptr && pclMinSortie != nullptr) {
    // The lower side takes the upper LIKE conversion only on request for texts; bUnion asks for
    // it, so that its comparisons work on both sides converted alike.
    const bool bSupLike = bPourTexte && m_pclMin != nullptr && m_pclMin->vbIsBorneSupLike();
    CAny cl(*pclMin);
    piItem->vxCalculateKeyValue(pclMinSortie, &cl, bSupLike ? kCONVERSION_SUP_LIKE : nDefaut);
  }
}

bool CBorne::bFractionTronquee(bool bMax) {
  CAny* pcl = nullptr;
  if (bMax) {
    pcl = bMaxPrepare() ? &m_clMaxPrepare : m_pclMax != nullptr ? __pclEvalue(m_pclMax, true) : nullptr;
  } else {
    pcl = bMinPrepare() ? &m_clMinPrepare : m_pclMin != nullptr ? __pclEvalue(m_pclMin, false) : nullptr;
  }
  IItemData* piItem = m_pclColonne != nullptr ? m_pclColonne->piGetItemData() : nullptr;
  IItem* piDesc = piItem != nullptr ? piItem->piGetItem() : nullptr;
  // Without a value, with a NULL or without a key description there is no fraction to lose.
  if (pcl == nullptr || pcl->bEstNull() || piDesc == nullptr) return false;
  return COpLitteral::s_bFractionPerdue(*pcl, static_cast<u16>(piDesc->wGetKLType() & 0xFF));
}

// A caller holding the side's value passes it and avoids an evaluation; bMax is then not used. 0
// is also the answer when the question does not arise: no item, a composite key, a kind outside 2
// to 9 or no value.
int CBorne::nHorsPlage(bool bMax, const CAny* pclValeur) {
  // The key's kind first: a side is evaluated only for an integer one.
  IItemData* piItem = m_pclColonne != nullptr ? m_pclColonne->piGetItemData() : nullptr;
  IItem* piDesc = piItem != nullptr ? piItem->piGetItem() : nullptr;
  if (piDesc == nullptr || piDesc->bComposed()) return 0;
  const u16 t = static_cast<u16>(piDesc->wGetKLType() & 0xFF);
  if (t < 2 || t > 9) return 0;
  // A value of the key's own kind (a join's outer column on a key of its
  // kind, at each outer record) is within it: s_nHorsPlage's first rule,
  // which no text's conversion comes before for a kind of number.
  if (pclValeur != nullptr)
    return pclValeur->nGetTypeCode() == t ? 0 : COpLitteral::s_nHorsPlageDuTexte(*pclValeur, t);
  CAny* pcl = nullptr;
  if (bMax) {
    pcl = bMaxPrepare() ? &m_clMaxPrepare : m_pclMax != nullptr ? __pclEvalue(m_pclMax, true) : nullptr;
  } else {
    pcl = bMinPrepare() ? &m_clMinPrepare : m_pclMin != nullptr ? __pclEvalue(m_pclMin, false) : nullptr;
  }
  return pcl != nullptr ? COpLitteral::s_nHorsPlageDuTexte(*pcl, t) : 0;
}

// When true, one reading of the literal serves both sides. The same node on both sides is
// required, with no prepared value to replace it and nothing to compute for each record.
bool CBorne::bCotesUnLitteral() const {
  if (m_pclMin == nullptr || m_pclMin != m_pclMax || (m_byFlags & (kMIN_PREPARE | kMAX_PREPARE)) != 0) return false;
  if (m_bMinCalcule || m_bMaxCalcule) return false;
  // A literal's value and its LIKE upper value are one unless it is a
  // LIKE's upper bound; a node of another class (an EXISTS is of the
  // literal's kind too) may answer otherwise.
  return typeid(*m_pclMin) == typeid(COpLitteral) && !m_pclMin->vbIsBorneSupLike();
}

// Orders two sides where null means no limit, the flag telling in which direction: an absent
// minimum is below everything, an absent maximum above everything. Two absent minimums are
// therefore <= but not <, and so are two absent maximums.
bool CBorne::__bInferieur(CAny* a, bool bAMax, CAny* b, bool bBMax, bool bStrict) {
  if (a == nullptr) {
    if (!bAMax) return !(bStrict && b == nullptr && !bBMax);
    return b == nullptr && bBMax && !bStrict;
  }
  if (b == nullptr) return bBMax;
  if (m_pclColonne == nullptr) return false;
  signed char bRes = 0;
  // The comparison works on copies, so the caller's values stay as they were whatever it does to
  // its operands.
  CAny clA(*a), clB(*b);
  const int n = bStrict ? m_pclColonne->nOpInferieur(clA, clB, &bRes) : m_pclColonne->nOpInfEgal(clA, clB, &bRes);
  // A comparison that fails counts as not lower, so bUnion does not merge ranges it cannot order.
  return n == 0 && bRes != 0;
}

// Recognizes a constant equality on an integer value and gives that value. The output may already
// be written when the answer is false, because the maximum is checked after the minimum; it means
// something only on true.
bool CBorne::bEgaliteEntiere(long long* pn) {
  if (!bFlag(kCONSTANTE) || !bIsEgalite() || m_pclColonne == nullptr || bIsQBTypeTexte(m_pclColonne->eGetTypeQB()))
    return false;
  auto Entier = [](const CAny* pcl, long long* pnValeur) {
    if (pcl == nullptr || pcl->bEstNull()) return false;
    const int e = pcl->nGetTypeCode();
    const bool bEntier = e == 1 || e == 2 || e == 3 || e == 4 || (e >= 6 && e <= 9);
    return bEntier && pcl->nGetINT_64(pnValeur) == 0;
  };
  long long nMax = 0;
  return Entier(pclGetValeurMin(true), pn) && Entier(pclGetValeurMax(true), &nMax) && nMax == *pn;
}

// Widens this bound to cover the other when the two overlap, and otherwise returns false with this
// range unchanged. From 1 to 5 and 3 to 9, 1 <= 9 and 3 <= 5 hold: the minimum stays 1, the
// maximum becomes 9. From 1 to 2 and 5 to 9, 5 <= 2 fails.
bool CBorne::bUnion(CBorne* pclAutre, STDoubleAny* pstThis, STDoubleAny* pstAutre) {
  if (!bFlag(kCONSTANTE) || !pclAutre->bFlag(kCONSTANTE)) return false;
  if (m_pclColonne == nullptr || pclAutre->m_pclColonne == nullptr ||
      !(m_pclColonne == pclAutre->m_pclColonne || m_pclColonne->operator==(*pclAutre->m_pclColonne)))
    return false;
  CAny* pclMinA = pclGetValeurMin(true);
  CAny* pclMaxA = pclGetValeurMax(true);
  CAny* pclMinB = pclAutre->pclGetValeurMin(true);
  CAny* pclMaxB = pclAutre->pclGetValeurMax(true);
  if (bIsQBTypeTexte(m_pclColonne->eGetTypeQB()) && pstThis != nullptr && pstAutre != nullptr) {
    // Text values compare in the key's form (case and accents as the key
    // takes them).
    if (!pstThis->bRempli) {
      // The key forms are kept in the caller's structures, so a bound compared with several others
      // is converted once.
      ConvertBorne(nullptr, &pstThis->clMin, &pstThis->clMax, true);
      pstThis->bRempli = true;
    }
    if (!pstAutre->bRempli) {
      pclAutre->ConvertBorne(nullptr, &pstAutre->clMin, &pstAutre->clMax, true);
      pstAutre->bRempli = true;
    }
    // A missing side stays null: it means no limit, and an empty converted value must not take its
    // place.
    if (pclMinA != nullptr) pclMinA = &pstThis->clMin;
    if (pclMaxA != nullptr) pclMaxA = &pstThis->clMax;
    if (pclMinB != nullptr) pclMinB = &pstAutre->clMin;
    if (pclMaxB != nullptr) pclMaxB = &pstAutre->clMax;
  }
  // Strict only when both facing sides are open: x > 5 and x < 5 leave out 5 and are not merged,
  // whereas x >= 5 and x < 5 meet there and are.
  if (!__bInferieur(pclMinA, false, pclMaxB, true, m_eOpMin == op::kSUPERIEUR && pclAutre->m_eOpMax == op::kINFERIEUR))
    return false;
  if (!__bInferieur(pclMinB, false, pclMaxA, true, m_eOpMax == op::kINFERIEUR && pclAutre->m_eOpMin == op::kSUPERIEUR))
    return false;
  // The lower minimum wins. On equal values an open minimum of the other bound must not replace
  // this one: x >= 5 stays against x > 5, while x > 5 gives way to x >= 5.
  if (__bInferieur(pclMinB, false, pclMinA, false, pclAutre->m_eOpMin == op::kSUPERIEUR)) {
    SetMin(pclAutre->m_pclMin, pclAutre->m_eOpMin);
    if (pclAutre->bMinPrepare()) {
      SetMinPrepare(pclAutre->m_clMinPrepare);
    } else {
      // The former prepared value would otherwise still take precedence over the expression just
      // set.
      RetireFlags(kMIN_PREPARE);
    }
    // The cached key form follows the side taken over, so that a later merge compares the widened
    // range.
    if (pstThis != nullptr && pstAutre != nullptr && pstAutre->bRempli) pstThis->clMin = pstAutre->clMin;
    // The stored estimate was made for the narrower range.
    RetireFlags(kSTAT);
  }
  if (__bInferieur(pclMaxA, true, pclMaxB, true, pclAutre->m_eOpMax == op::kINFERIEUR)) {
    SetMax(pclAutre->m_pclMax, pclAutre->m_eOpMax);
    if (pclAutre->bMaxPrepare()) {
      SetMaxPrepare(pclAutre->m_clMaxPrepare);
    } else {
      RetireFlags(kMAX_PREPARE);
    }
    if (pstThis != nullptr && pstAutre != nullptr && pstAutre->bRempli) pstThis->clMax = pstAutre->clMax;
    RetireFlags(kSTAT);
  }
  return true;
}

// ---- Context copy.

void CBorne::vxCopyContext(CContext* pclContexte, CBorne* pclSource, CHashTableBounce* pclCopies,
                           ICopyContextInfo* piInfo, unsigned nFlags) {
  // Registered before the operands are copied, so that a reference back to this bound met on the
  // way finds the copy. An entry already present is kept.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  m_eOpMin = pclSource->m_eOpMin;
  m_eOpMax = pclSource->m_eOpMax;
  m_llStat = pclSource->m_llStat;
  m_nPlage = pclSource->m_nPlage;
  // Only the listed flags pass to the copy; any other mark of the source is dropped.
  m_byFlags = pclSource->m_byFlags & (kCONSTANTE | kJOINTURE | kMIN_PREPARE | kMAX_PREPARE | kSTAT | kSUR_CLE);
  m_clMinPrepare = pclSource->m_clMinPrepare;
  m_clMaxPrepare = pclSource->m_clMaxPrepare;
  if (pclSource->m_pclColonne != nullptr) {
    COpExpression* pcl =
        COpExpression::s_pclCopieOperande(pclSource->m_pclColonne, pclContexte, pclCopies, piInfo, nFlags);
    m_pclColonne = static_cast<COpColonne*>(pcl);
    m_pclColonne->dwAddRef();
  }
  if (pclSource->m_piFullText != nullptr) {
    IOpFullTextQB* pi = nullptr;
    // A full-text object already copied in this context is used again, so that its users go on
    // sharing one copy; a new copy is made only when none is found.
    if (!pclSource->m_piFullText->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)
      pi = pclSource->m_piFullText->vxpiCopyContext(pclCopies, piInfo, nFlags);
    __SetFullText(pi);
  }
  for (int i = 0; i < 2; ++i) {
    COpExpression* pclS = i == 0 ? pclSource->m_pclMin : pclSource->m_pclMax;
    // An absent side is skipped: it keeps the operator copied above and stays without limit.
    if (pclS == nullptr) continue;
    COpExpression* pcl = COpExpression::s_pclCopieOperande(pclS, pclContexte, pclCopies, piInfo, nFlags);
    if (i == 0) {
      SetMin(pcl, m_eOpMin);
    } else {
      SetMax(pcl, m_eOpMax);
    }
  }
}

// Removes the entry only if it points to this very copy, as another copy of the same source may
// have been registered earlier and is still in use.
void CBorne::s_OublieCopie(CBorne* pclSource, CBorne* pclCopie, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclCopie)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

CBorne* CBorne::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) {
  auto pcl = std::unique_ptr<CBorne>(new CBorne());
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    // The unfinished copy is about to be destroyed. Left in the table, its address would be handed
    // to the next lookup after the memory is freed.
    s_OublieCopie(this, pcl.get(), pclCopies);
    throw;
  }
  return pcl.release();
}

// Copies the bounds in front of what the target already holds, in the source's order: [a, b]
// copied into [X] gives [a', X] and then [a', b', X]. If a copy fails, those already inserted
// remain in the target, which owns them.
void CBorne::xCopyArrayCBorne(std::vector<CBorne*>* ptabCible, const std::vector<CBorne*>* ptabSource,
                              CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                              unsigned nFlags) {
  if (ptabCible == nullptr || ptabSource == nullptr) return;
  for (std::size_t i = 0; i < ptabSource->size(); ++i) {
    CBorne* pclSource = (*ptabSource)[i];
    void* pv = nullptr;
    CBorne* pclCopie = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr)) {
      // A bound belongs to one array: one already copied is copied again
      // for this one so that each array owns its bounds.
      pclCopie = static_cast<CBorne*>(pv)->pclGetClone();
    } else {
      pclCopie = pclSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    try {
      ptabCible->insert(ptabCible->begin() + static_cast<std::ptrdiff_t>(std::min(i, ptabCible->size())), pclCopie);
    } catch (...) {
      // The array does not own the copy until the insertion succeeds, so it is deleted here before
      // the exception goes on.
      delete pclCopie;
      throw;
    }
  }
}

}  // namespace vj
