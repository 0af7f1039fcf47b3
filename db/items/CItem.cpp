/*
 * Describes one item of a table (names, type, sizes, key flags, default values, links) and takes
 * its value out of a record. The engine type is the starting point: tables here turn it into a
 * storage type, which governs sizes, and a machine type, which governs values. Composed keys and
 * simple items share m_tabComposantes, where a simple item's entry 0 points back to the item
 * itself, so the loops that add up components leave that entry out. Collators are made on first
 * use and kept until freed. Computed columns and computed defaults go through the query manager,
 * which compiles their text into an expression that is then evaluated or asked for its type.
 */
#include "db/items/CItem.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "db/access/CLink.h"
#include "db/files/CQBConvertKey.h"
#include "db/module/ErreursQB.h"
#include "include/ILocale.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecord.h"
#include "db/items/CInfoType.h"
#include "db/manager/CQBManager.h"
#include "db/tables/CTableDesc.h"
#include "db/module/ErrorDef7.h"
#include "db/module/CXErrorModule7.h"
#include "include/IExpEvaluable.h"
#include "include/IRequeteManager.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/CXYString.h"
#include "util/any/CAny.h"
#include "util/strings/CodePages.h"
#include "util/values/TypesAnalyse.h"
#include "include/IUnicodeManager.h"
#include "util/platform/CVJGUID.h"
#include "util/strings/StringMap.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

constexpr u16 kITEM_IGNORE = CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_PONCTUATION | CItem::kCLE_IGNORE_ACCENTS;

// A new locale of the text through the engine's Unicode manager, asked again
// with an error object when the first request gives none.
ILocale* ItemCreeCollateur(const std::wstring& sLocale, bool bIgnoreCasse) {
  IUnicodeManager* pi = CQBConvertKey::piGetUnicodeManager();
  std::string sNom(UTF8ByteLen(sLocale.c_str()) + 1, '\0');
  WideToUTF8(sNom.data(), sLocale.c_str());
  const signed char bCasse = bIgnoreCasse ? 1 : 0;
  ILocale* piLocale = pi != nullptr ? pi->piGetLocale(sNom.c_str(), nullptr, 1, bCasse) : nullptr;
  if (piLocale != nullptr) return piLocale;
  _CXErrorModule7 clErreur;
  if (pi != nullptr) piLocale = pi->piGetLocale(sNom.c_str(), &clErreur, 1, bCasse);
  if (piLocale != nullptr) return piLocale;
  // Reached when both requests gave nothing, or when there is no manager, in which case clErreur
  // holds no detail. The function has no value to return after this point, so it relies on
  // xThrowError leaving by an exception.
  xThrowError(13, 55, &clErreur, kQB_ERREUR_GPF);
}

// Only a Unicode item collates, and in the fast or binary sort only when it
// ignores case, punctuation or accents.
bool bItemACollateur(const CItem* pcl, u16 wCle) {
  if (!pcl->bIsUnicode()) return false;
  // A Unicode item with only the binary sort bit gives false; add the ignore-case bit and it gives
  // true. With neither sort bit set the item sorts linguistically and needs a collator whatever
  // its other flags are.
  return (wCle & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) == 0 || (wCle & kITEM_IGNORE) != 0;
}

}  // namespace

// Two threads may each create a collator for the same slot. The compare-exchange lets the first
// one in; the second releases its own and returns the one already kept, so both work with the same
// object. The caller gets no reference of its own: the slot holds the one that counts.
ILocale* CItem::CCollateur::piGarde(ILocale* pi) {
  ILocale* piAttendu = nullptr;
  if (m_pi.compare_exchange_strong(piAttendu, pi, std::memory_order_acq_rel)) return pi;
  if (pi != nullptr) pi->Release();
  return piAttendu;
}

// The slot is emptied by an exchange before the release, so two calls at once cannot release the
// same reference twice. Pointers obtained earlier from xpiGetCollator lose the reference that the
// slot held for them.
void CItem::CCollateur::Libere() {
  ILocale* pi = m_pi.exchange(nullptr, std::memory_order_acq_rel);
  if (pi != nullptr) pi->Release();
}

ILocale* CItem::xpiGetCollator() {
  if (!bItemACollateur(this, m_wCle)) return nullptr;
  // The collator is made at the first call, from the locale text and the case flag as they are at
  // that time. A later call returns it as it is; FreeCollator is what makes the next call read
  // them again.
  if (ILocale* pi = m_clCollateur.pi(); pi != nullptr) return pi;
  return m_clCollateur.piGarde(ItemCreeCollateur(m_sCollation, (m_wCle & kCLE_IGNORE_CASSE) != 0));
}

ILocale* CItem::xpiGetCollator(int i) {
  if (!bComposedKey() || m_tabComposantes.empty()) return nullptr;
  // An index outside the table falls back to the first component rather than failing, as in
  // wGetKeyType and piGetComponent.
  STComposante& st =
      m_tabComposantes[i >= 0 && static_cast<std::size_t>(i) < m_tabComposantes.size() ? static_cast<std::size_t>(i) : 0];
  CItem* pclC = st.pclItem;
  if (pclC == nullptr || !bItemACollateur(pclC, pclC->m_wCle)) return nullptr;
  if (ILocale* pi = st.clCollateur.pi(); pi != nullptr) return pi;
  const bool bCasse = (st.wFlags & kCLE_IGNORE_CASSE) != 0;
  // When the entry and the component item agree on case, the item's own collator serves and
  // nothing is kept in the entry. A separate one is made only when they differ, for instance a key
  // that ignores case over an item that does not.
  if (bCasse == ((pclC->m_wCle & kCLE_IGNORE_CASSE) != 0)) return pclC->xpiGetCollator();
  return st.clCollateur.piGarde(ItemCreeCollateur(pclC->m_sCollation, bCasse));
}

void CItem::xLoadCollator() {
  if (!bComposedKey()) {
    xpiGetCollator();
    return;
  }
  // The results are dropped on purpose: the calls serve to fill the slots, of the entries or of
  // the component items, so that later requests find their collators made.
  for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) xpiGetCollator(static_cast<int>(i));
}

void CItem::FreeCollator() {
  // Frees the slots of this item and of its entries only. A collator that a component item lent
  // through xpiGetCollator(int) belongs to that item and stays there.
  m_clCollateur.Libere();
  for (STComposante& st : m_tabComposantes) st.clCollateur.Libere();
}

void* CItem::operator new(std::size_t nTaille) { return pAlloueRecycleOuTas<CItem, kMAX_ITEMS_LIBRES>(nTaille); }

void CItem::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CItem, kMAX_ITEMS_LIBRES>(p, nTaille);
}

namespace {

// A copy's text over its empty string, made only when there is one.
inline void ItemCopieTexte(std::wstring* ps, const std::wstring& s) {
  if (!s.empty()) *ps = s;
}

}  // namespace

// Built field by field as the assignment copies them (each member's own
// copy: the counts start at 0, the collators empty, the links and linked
// key taken again), not assigned over a default item.
CItem::CItem(const CItem& cl)
    : IQBItemDescription(), INAItemDescription(), IItem(),
      m_clLiens(cl.m_clLiens),
      m_tabDefauts(cl.m_tabDefauts),
      m_tabThumbnails(cl.m_tabThumbnails),
      m_tabComposantes(cl.m_tabComposantes),
      m_tabNomsComposantes(cl.m_tabNomsComposantes),
      m_sGUID(cl.m_sGUID),
      m_sNom(cl.m_sNom),
      m_sNOM(cl.m_sNOM),
      m_sNomSource(cl.m_sNomSource),
      m_sNomDansSource(cl.m_sNomDansSource),
      m_clCollateur(cl.m_clCollateur),
      m_clCleLiee(cl.m_clCleLiee),
      m_clTypeExterne(cl.m_clTypeExterne),
      m_nChiffresEntiers(cl.m_nChiffresEntiers),
      m_nChiffresDecimaux(cl.m_nChiffresDecimaux),
      m_nRefInterne(cl.m_nRefInterne),
      m_nRefExterne(cl.m_nRefExterne),
      m_nTypeAnalyse(cl.m_nTypeAnalyse),
      m_nType(cl.m_nType),
      m_nDimension(cl.m_nDimension),
      m_nTaille(cl.m_nTaille),
      m_nTailleCle(cl.m_nTailleCle),
      m_nOffset(cl.m_nOffset),
      m_nIndiceLogique(cl.m_nIndiceLogique),
      m_nIndicePhysique(cl.m_nIndicePhysique),
      m_nIndiceElement(cl.m_nIndiceElement),
      m_wCle(cl.m_wCle),
      m_wContenu(cl.m_wContenu),
      m_nOptions(cl.m_nOptions),
      m_nIndiceCle(cl.m_nIndiceCle),
      m_wTypeKL(cl.m_wTypeKL),
      m_byCalcule(cl.m_byCalcule),
      m_bCle(cl.m_bCle),
      m_nIndiceNull(cl.m_nIndiceNull),
      m_bVolatileNatif(cl.m_bVolatileNatif) {
  // The texts most items leave empty are made empty and copied only when
  // the source holds one: a string's copy made from an empty one measures
  // it, and asks whether it needs a block, for nothing.
  ItemCopieTexte(&m_sLegende, cl.m_sLegende);
  ItemCopieTexte(&m_sInfoEtendue, cl.m_sInfoEtendue);
  ItemCopieTexte(&m_sTypeBD, cl.m_sTypeBD);
  ItemCopieTexte(&m_sXBaseChemin, cl.m_sXBaseChemin);
  ItemCopieTexte(&m_sXBaseCle, cl.m_sXBaseCle);
  ItemCopieTexte(&m_sExpression, cl.m_sExpression);
  ItemCopieTexte(&m_sLocaleDecrite, cl.m_sLocaleDecrite);
  ItemCopieTexte(&m_sCollation, cl.m_sCollation);
  // Entries of the source point to items of its own table, or to the source itself for a simple
  // item. The copy keeps their flags and sizes but must be given its own items through
  // SetComponent; until then pszGetComponent answers from the copied names.
  for (STComposante& st : m_tabComposantes) st.pclItem = nullptr;
}

u16 CItem::s_wKLTypeOfAnalysisType(unsigned int eAnalyse) { return wKLTypeOfAnalysisType(eAnalyse); }

u16 CItem::s_wKLTypeOfStorage(u16 nStockage) {
  // Searches the engine types for one with this storage type, so that s_bTypesOfQBType stays the
  // only place where the pairs are written. Several engine types may share a storage type, but
  // they then share the machine type too: 5, 33 and 38 all have storage 4 and give 8. No match
  // gives 0.
  for (u16 e = 0; e < 256; ++e) {
    int n = -1;
    u16 w = 0;
    if (s_bTypesOfQBType(e, &n, &w) && n == static_cast<int>(nStockage)) return w;
  }
  return 0;
}

bool CItem::s_bTypesOfQBType(u16 eQBType, int* pnStockage, u16* pwTypeKL) {
  int nStockage = -1;
  u16 wKL = 0;
  switch (eQBType) {
    case 2: case 10: case 11: case 14: case 23: nStockage = 1; wKL = 18; break;
    case 3: nStockage = 3; wKL = 7; break;
    case 4: nStockage = 2; wKL = 6; break;
    case 5: case 33: case 38: nStockage = 4; wKL = 8; break;
    case 6: nStockage = 6; wKL = 11; break;
    case 7: case 13: nStockage = 7; wKL = 12; break;
    case 8: case 9: nStockage = 9; wKL = 3; break;
    case 12: nStockage = 18; wKL = 17; break;
    case 15: case 16: case 29: nStockage = 12; wKL = 19; break;
    case 17: nStockage = 14; wKL = 10; break;
    case 18: case 30: nStockage = 13; wKL = 29; break;
    case 24: case 25: nStockage = 5; wKL = 9; break;
    case 26: nStockage = 10; wKL = 4; break;
    case 27: nStockage = 11; wKL = 5; break;
    case 28: nStockage = 17; wKL = 28; break;
    case 34: nStockage = 15; wKL = 26; break;
    case 35: nStockage = 16; wKL = 27; break;
    case 36: nStockage = 8; wKL = 2; break;
    case 37: nStockage = 19; wKL = 1; break;
    case 39: nStockage = 20; wKL = 110; break;
    case 40: nStockage = 21; wKL = 16; break;
    case 41: nStockage = 22; wKL = 13; break;
    case QBTYPE_ENUMERATION: nStockage = TYPE_ENUMERATION; wKL = 135; break;
    case QBTYPE_COMBINAISON: nStockage = TYPE_COMBINAISON; wKL = 136; break;
    default: break;
  }
  // The outputs are written for an unknown type as well, with -1 and 0, so a caller that passes a
  // member directly has it overwritten even when the answer is false.
  if (pnStockage != nullptr) *pnStockage = nStockage;
  if (pwTypeKL != nullptr) *pwTypeKL = wKL;
  return nStockage >= 0;
}

void CItem::SetAnalysisType(u16 eQBType) {
  m_nTypeAnalyse = eQBType;
  int nStockage = -1;
  if (s_bTypesOfQBType(eQBType, &nStockage, &m_wTypeKL)) m_nType = static_cast<u16>(nStockage);
}

CItem::STComposante& CItem::__stComposante(int nComposante) {
  // The index must not be negative: the callers test it first, since the cast would turn -1 into a
  // huge size. The table grows to reach the index, which may leave entries without an item before
  // it, and a growth makes references returned earlier invalid.
  const auto n = static_cast<std::size_t>(nComposante);
  if (m_tabComposantes.size() <= n) m_tabComposantes.resize(n + 1);
  return m_tabComposantes[n];
}

void CItem::__SetKeyBits(u16 wPose, u16 wOte, int nComposante) {
  // A negative index means the item as a whole, otherwise one component's entry. Bits are removed
  // before they are added, so setting ascending over descending leaves just one of the two.
  if (nComposante < 0) {
    m_wCle = static_cast<u16>((m_wCle & ~wOte) | wPose);
  } else {
    STComposante& st = __stComposante(nComposante);
    st.wFlags = static_cast<u16>((st.wFlags & ~wOte) | wPose);
  }
  // A simple item's one entry mirrors its flags.
  if (!bComposedKey() && m_tabComposantes.size() <= 1) {
    STComposante& st = __stComposante(0);
    st.wFlags = m_wCle;
    // The entry is made to point to the item itself when it has none yet. This is the self
    // reference that nGetKeySize, bCorrectSize and the other loops must skip, or an item would
    // count itself among its components.
    if (st.pclItem == nullptr) {
      st.pclItem = this;
      st.nIndicePhysique = m_nIndicePhysique;
    }
  }
}

void CItem::SetAscendant(bool bAscendant, int nComposante) {
  if (bAscendant)
    __SetKeyBits(kCLE_ASCENDANT, kCLE_DESCENDANT, nComposante);
  else
    __SetKeyBits(kCLE_DESCENDANT, kCLE_ASCENDANT, nComposante);
}

void CItem::SetIgnoreCase(bool b, int nComposante) {
  __SetKeyBits(b ? kCLE_IGNORE_CASSE : 0, b ? 0 : kCLE_IGNORE_CASSE, nComposante);
}

void CItem::SetIgnorePunctuation(bool b, int nComposante) {
  __SetKeyBits(b ? kCLE_IGNORE_PONCTUATION : 0, b ? 0 : kCLE_IGNORE_PONCTUATION, nComposante);
}

void CItem::SetIgnoreAccent(bool b, int nComposante) {
  __SetKeyBits(b ? kCLE_IGNORE_ACCENTS : 0, b ? 0 : kCLE_IGNORE_ACCENTS, nComposante);
}

void CItem::SetComponent(int nIndice, CItem* pclItem, u16 wFlags) {
  if (nIndice < 0) return;
  STComposante& st = __stComposante(nIndice);
  st.pclItem = pclItem;
  // The collator and the key size kept in the entry belonged to the previous component. Freeing
  // the one and zeroing the other makes the next request start from the new item. The item pointer
  // is stored without taking a reference, so the item must outlive its place here; CCleLiee is
  // what holds keys and components together.
  st.clCollateur.Libere();
  st.nIndicePhysique = pclItem != nullptr ? pclItem->m_nIndicePhysique : 0;
  st.nTailleCle = 0;
  // Flags given by the caller win. Without them the component brings its own when it is a key, and
  // every other case sorts ascending, so an entry set here does not end up with empty flags.
  if (wFlags != 0)
    st.wFlags = wFlags;
  else if (pclItem != nullptr && (pclItem->m_bCle || pclItem->m_wCle >= kCLE_COMPOSEE))
    st.wFlags = pclItem->m_wCle != 0 ? pclItem->m_wCle : kCLE_ASCENDANT;
  else
    st.wFlags = kCLE_ASCENDANT;
}

u32 CItem::nGetKeySize() {
  // A size already known is returned at once. Otherwise a simple item answers from its current
  // m_nTaille without keeping the result: a binary item of 18 bytes gives 2 * 18 - 4 = 32
  // characters, for 16 useful bytes.
  if (m_nTailleCle != 0) return m_nTailleCle;
  // A binary item's useful bytes, two characters each; a size too short
  // for its length (a damaged description) has none.
  if (!bComposedKey()) return m_nType == TYPE_BINAIRE ? (m_nTaille >= 2 ? 2u * m_nTaille - 4u : 0u) : m_nTaille;
  u32 n = 0;
  for (STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem != this) n += st.nTailleCle != 0 ? st.nTailleCle : st.pclItem->nGetKeySize();
  // The sum of a composed key is kept, so whoever changes the components must reset m_nTailleCle
  // to 0, as bRemoveComponent does, or compute it again, as bCorrectSize does.
  m_nTailleCle = n;
  return n;
}

bool CItem::bComposedWithUnicode_() const {
  if (!bComposedKey()) return false;
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem->bIsUnicode()) return true;
  return false;
}

// The sort bits are read from the entry, not from the component item: one item can be sorted in
// binary order in one key and linguistically in another.
bool CItem::bComposedWithUnicodeFastBinary_() const {
  if (!bComposedKey()) return false;
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem->bIsUnicode() && (st.wFlags & (kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE)) != 0)
      return true;
  return false;
}

// Not the opposite of bComposedWithUnicodeFastBinary_: a key with one Unicode component of each
// sort answers true to both, and a key without a Unicode component answers false to both.
bool CItem::bComposedWithUnicodeLinguistic_() const {
  if (!bComposedKey()) return false;
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem->bIsUnicode() && (st.wFlags & (kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE)) == 0)
      return true;
  return false;
}

void CItem::SetUnicodeSortFromLocal(const wchar_t* pszLocale) {
  // Both sort bits go first, so the two cannot end up set together. A null text or the name of any
  // other locale leaves them clear, which is the linguistic sort.
  m_wCle = static_cast<u16>(m_wCle & ~(kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE));
  if (pszLocale == nullptr) return;
  if (std::wcscmp(pszLocale, kLOCALE_TRI_BINAIRE) == 0)
    m_wCle |= kCLE_TRI_BINAIRE;
  else if (std::wcscmp(pszLocale, kLOCALE_TRI_RAPIDE) == 0)
    m_wCle |= kCLE_TRI_RAPIDE;
}

void CItem::xSetDefaultExpression(int i, const wchar_t* pszExpression, bool bUnicode) {
  if (i < 0) return;
  const auto n = static_cast<std::size_t>(i);
  if (m_tabDefauts.size() <= n) m_tabDefauts.resize(n + 1);
  m_tabDefauts[n].SetExpression(pszExpression, bUnicode);
}

}  // namespace vj

namespace vj {

namespace {

// Language item type -> engine type, storage type, machine value type.
struct STItemTypeLangage {
  u16 eQBType;
  int nStockage;
  u16 wTypeKL;
};
// The index is the language type, and it does not follow the engine types: language 1 is engine
// 24, language 12 is engine 36. Row 0 means no type. The bound 33 in xSetType and the loop in
// s_eItemTypeOfQBType depend on the 34 rows and must follow when one is added.
constexpr STItemTypeLangage kITEM_TYPES_LANGAGE[34] = {
    {0, -1, 0},    {24, 5, 9},    {2, 1, 18},    {3, 3, 7},     {4, 2, 6},     {5, 4, 8},     {6, 6, 11},
    {7, 7, 12},    {8, 9, 3},     {9, 9, 3},     {10, 1, 18},   {11, 1, 18},   {36, 8, 2},    {13, 7, 12},
    {14, 1, 18},   {29, 12, 19},  {16, 12, 19},  {17, 14, 10},  {30, 13, 29},  {25, 5, 9},    {27, 11, 5},
    {23, 1, 18},   {26, 10, 4},   {28, 17, 28},  {34, 15, 26},  {35, 16, 27},  {12, 18, 17},  {37, 19, 1},
    {38, 4, 8},    {39, 20, 110}, {40, 21, 16},  {41, 22, 13},  {42, 23, 135}, {43, 24, 136},
};

constexpr u32 kITEM_TAILLE_CLE_DECIMAL = 32;

}  // namespace

u32 CItem::dwRelease() {
  // The loop lowers the count only from a value above 0, so a release too many returns 0 instead
  // of wrapping round to a huge count. A failed exchange reloads n and tests it again.
  u32 n = m_nRefInterne.n.load();
  do {
    if (n == 0) return 0;
  } while (!m_nRefInterne.n.compare_exchange_weak(n, n - 1));
  // The object goes when both counts are 0. The result 0 does not tell whether that happened: with
  // an internal count of 1 and an external count of 2, this returns 0 and the item lives on until
  // nExternalRelease brings the other count down.
  if (n - 1 == 0 && m_nRefExterne.n.load() == 0) {
    delete this;
    return 0;
  }
  return n - 1;
}

u32 CItem::nExternalRelease() {
  u32 n = m_nRefExterne.n.load();
  do {
    if (n == 0) return 0;
  } while (!m_nRefExterne.n.compare_exchange_weak(n, n - 1));
  if (n - 1 == 0 && m_nRefInterne.n.load() == 0) {
    delete this;
    return 0;
  }
  return n - 1;
}

CItem::CItem(const wchar_t* pszNom, const wchar_t* pszSource, const wchar_t* pszNomDansSource, int nIndiceLogique,
             int nIndicePhysique, int nIndiceCle, int nDimension, u32 nTaille, u32 nOffset, u16 eQBType,
             const char* pszGUID, int nStockage, u16 wTypeKL) {
  m_nTypeAnalyse = eQBType;
  m_nType = static_cast<u16>(nStockage);
  m_wTypeKL = wTypeKL;
  __InitComplet(pszNom, pszSource, pszNomDansSource, nIndiceLogique, nIndicePhysique, nIndiceCle, nDimension,
                nTaille, nOffset, pszGUID);
}

CItem::CItem(const wchar_t* pszNom, const wchar_t* pszSource, const wchar_t* pszNomDansSource, int nIndiceElement,
             int nIndiceLogique, int nIndicePhysique, int nIndiceCle, int nDimension, u32 nTaille, u32 nOffset,
             u16 eQBType, const char* pszGUID) {
  int nStockage = -1;
  // This form derives storage and machine type from the engine type, where the other constructor
  // takes them from the caller. An engine type without a case leaves storage at -1, which m_nType
  // keeps as 65535, and machine type at 0.
  s_bTypesOfQBType(eQBType, &nStockage, &m_wTypeKL);
  m_nTypeAnalyse = eQBType;
  m_nType = static_cast<u16>(nStockage);
  m_nIndiceElement = nIndiceElement;
  __InitComplet(pszNom, pszSource, pszNomDansSource, nIndiceLogique, nIndicePhysique, nIndiceCle, nDimension,
                nTaille, nOffset, pszGUID);
}

void CItem::__InitComplet(const wchar_t* pszNom, const wchar_t* pszSource, const wchar_t* pszNomDansSource,
                          int nIndiceLogique, int nIndicePhysique, int nIndiceCle, int nDimension, u32 nTaille,
                          u32 nOffset, const char* pszGUID) {
  // The type members must be set before this runs, because the key size at the end depends on
  // m_nTypeAnalyse. Size and indices are narrowed to 16 bits, so the caller has to keep them
  // within that range.
  m_wContenu = kITEM_MODIFIABLE;
  m_nOptions = kOPTION_VISIBLE;
  m_nChiffresEntiers = 0xFFFFFFFFu;
  m_nChiffresDecimaux = 0xFFFFFFFFu;
  m_nIndiceLogique = static_cast<u16>(nIndiceLogique);
  m_nIndicePhysique = static_cast<u16>(nIndicePhysique);
  m_nIndiceCle = nIndiceCle;
  m_nTaille = static_cast<u16>(nTaille);
  m_nOffset = nOffset;
  xSetName(pszNom);
  xSetSource(pszSource, pszNomDansSource);
  m_sGUID = pszGUID != nullptr ? pszGUID : "";
  xSetDimension(nDimension);
  // Entry 0 is made to refer to the item itself. It comes after m_nIndicePhysique is set because
  // SetComponent copies that index into the entry.
  SetComponent(0, this, m_wCle);
  if (m_nTypeAnalyse == 41) m_nTailleCle = kITEM_TAILLE_CLE_DECIMAL;
}

void CItem::xSetType(int eLangage) {
  if (eLangage < 0 || eLangage > 33) xThrowError(4, 10, 72302);
  const STItemTypeLangage& st = kITEM_TYPES_LANGAGE[eLangage];
  const bool bEnumComb = st.nStockage == TYPE_ENUMERATION || st.nStockage == TYPE_COMBINAISON;
  // Compares with the type the item had before, so it must stay above the assignment of
  // m_nTypeAnalyse. Becoming an enumeration or a combination clears the digit counts; setting the
  // same type again leaves them alone.
  if (bEnumComb && m_nTypeAnalyse != st.eQBType) {
    m_nChiffresEntiers = 0;
    m_nChiffresDecimaux = 0;
  }
  m_nTypeAnalyse = st.eQBType;
  m_nType = static_cast<u16>(st.nStockage);
  m_wTypeKL = st.wTypeKL;
}

int CItem::s_eItemTypeOfQBType(u16 eQBType) {
  if (eQBType == 33) return 8;
  // Engine types 15 and 18 have no row of their own. They answer with the places of 29 and 30,
  // which have the same storage and machine types; going back through xSetType therefore gives 29
  // or 30, not the type one began with.
  if (eQBType == 15) return 15;
  if (eQBType == 18) return 18;
  if (eQBType == 0) return 0;
  for (int i = 1; i < 34; ++i)
    if (kITEM_TYPES_LANGAGE[i].eQBType == eQBType) return i;
  return 0;
}

bool CItem::s_bNumerical(int nStockage) {
  // These are storage types, not engine types, and the numbers overlap: storage 10 is numeric,
  // while engine type 10 has storage 1 and is not.
  return (nStockage >= 2 && nStockage <= 11) || nStockage == 14 || nStockage == 16 || nStockage == 19 ||
         nStockage == 22;
}

u32 CItem::nGetLogicalSize(int nElement) const {
  // Unicode is counted in characters, the other types in bytes, all without terminator or count
  // bytes. With -1 the elements are added up: a Unicode item of 22 bytes and dimension 3 gives 3 *
  // 20 / 2 = 30, and 10 for a single element. Sizes too small for their terminator give 0 instead
  // of wrapping below zero.
  const u32 s = m_nTaille;
  u32 n = s;
  switch (m_nType) {
    case TYPE_UNICODE:
      if (nElement == -1) return s >= 2 ? m_nDimension * (s - 2) / 2 : 0;
      n = s >= 2 ? (s - 2) / 2 : 0;
      break;
    case TYPE_BINAIRE: n = bComposedKey() ? s : (s >= 2 ? s - 2 : 0); break;
    case TYPE_TEXTE: n = s >= 1 ? s - 1 : 0; break;
    default: break;
  }
  return nElement == -1 ? n * m_nDimension : n;
}

u32 CItem::nGetUsefulSize(unsigned nFlags) const {
  const u32 s = m_nTaille;
  switch (m_nType) {
    case TYPE_TEXTE: return s >= 1 ? s - 1 : 0;
    // A binary item starts with a 2-byte count, which is not useful data. A composed key has no
    // such count in its description, so its whole size is used.
    case TYPE_BINAIRE: return bComposedKey() ? s : (s >= 2 ? s - 2 : 0);
    case TYPE_UNICODE: {
      const u32 n = s >= 2 ? s - 2 : 0;
      // Unlike nGetLogicalSize, the result is in bytes and for one element: 22 bytes of Unicode
      // give 20, or 40 when the flag asks for four bytes per character.
      return (nFlags & kUTILE_CARACTERES_4) != 0 ? 2 * n : n;
    }
    default: return s;
  }
}

void CItem::xSetDimension(int n) {
  // The range is tested before anything changes, so a refused dimension leaves the item as it was.
  // 255 is the most m_nDimension can hold in its 8 bits. The resize then keeps one default value
  // per element, dropping those beyond a smaller dimension.
  if (n < 1 || n > 255) xThrowError(4, 11, 71012, n, pszGetName());
  m_tabDefauts.resize(static_cast<std::size_t>(n));
  m_nDimension = static_cast<u8>(n);
}

int CItem::nCalculateIntegerPart(u16 eQBType) {
  switch (eQBType) {
    case 3: case 9: return 4;
    case 4: case 36: return 2;
    // Counts of digits that can be filled with any value: type 5 is a signed 32-bit integer, where
    // nine nines fit and ten do not. Types without a case give 0.
    case 5: case 26: case 38: return 9;
    case 6: case 7: return 3;
    case 17: return 17;
    case 24: case 25: return 18;
    case 27: case 35: return 19;
    case 37: return 1;
    default: return 0;
  }
}

int CItem::nCalculateDecimalPart(u16 eQBType) {
  switch (eQBType) {
    case 6: case 7: return 2;
    case 17: return 6;
    default: return 0;
  }
}

u32 CItem::nCalculateKeySize(u16 eQBType, u32 nTaille) {
  // With nTaille 10, type 2 gives 11, type 39 gives 12, type 28 gives 20 and a type without a case
  // gives 10. Type 41 gives 32 whatever nTaille is.
  switch (eQBType) {
    case 2: case 10: case 11: case 14: case 23: case 29: return nTaille + 1;
    case 39: case 40: return nTaille + 2;
    case 28: return nTaille * 2;
    case 41: return kITEM_TAILLE_CLE_DECIMAL;
    default: return nTaille;
  }
}

void CItem::xSetName(const wchar_t* psz) {
  m_sNom = psz;
  // Emptied before the early returns, so that a name which is empty or cannot be mapped does not
  // keep the mapped form of the previous one.
  m_sNOM = CNomCourt();
  if (m_sNom.empty()) return;
  const int n = STR_nMapStringEx(3, nullptr, 0, m_sNom.c_str(), -1);
  if (n <= 0) return;
  // The mapping written in room of its own (on the stack for the usual
  // names), then taken as the name's form.
  const std::size_t nPlace = static_cast<std::size_t>(n) + 1;
  // Serves while the measured length plus one is at most 64 characters; longer names take the heap
  // string. Either room is zeroed first, so the text has an end for wcslen even if the mapping
  // writes none.
  wchar_t szPile[64];
  std::wstring sTas;
  wchar_t* p = szPile;
  if (nPlace > std::size(szPile)) {
    sTas.assign(nPlace, L'\0');
    p = sTas.data();
  } else {
    std::fill(szPile, szPile + nPlace, L'\0');
  }
  const int nEcrits = STR_nMapStringEx(3, p, nPlace, m_sNom.c_str(), -1);
  m_sNOM = std::wstring_view(p, nEcrits > 0 ? std::wcslen(p) : 0);
}

const wchar_t* CItem::pszGetUnPrefixedName(const wchar_t* pszPrefixe) const {
  // Skips the length of the prefix plus one for the underscore that xPrefixName puts between. The
  // prefix is not compared with the name, so the caller must know that it is there: "CLI_NOM" with
  // "CLI" gives "NOM". A prefix too long for the name gives an empty text, a null one the whole
  // name.
  const std::size_t n = pszPrefixe != nullptr ? std::wcslen(pszPrefixe) + 1 : 0;
  return n <= m_sNom.size() ? m_sNom.c_str() + n : L"";
}

bool CItem::bValidItemNameSyntax(const wchar_t* psz) {
  if (psz == nullptr || *psz == 0) return false;
  const std::size_t n = std::wcslen(psz);
  auto bBlanc = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // Only the two ends are tested; blanks inside a name are accepted, and a name made of a single
  // blank is refused.
  return !bBlanc(psz[0]) && !bBlanc(psz[n - 1]);
}

void CItem::xSetDBType(const wchar_t* psz) {
  if (psz == nullptr) xThrowError(4, 12, kQB_ERREUR_GPF);
  m_sTypeBD = psz;
}

void CItem::xSetExtendedInfo(const wchar_t* psz) {
  if (psz == nullptr) xThrowError(4, 13, kQB_ERREUR_GPF);
  m_sInfoEtendue = psz;
}

void CItem::xSetSource(const wchar_t* pszSource, const wchar_t* pszNomDansSource) {
  m_sNomSource = pszSource != nullptr ? pszSource : L"";
  // The two arguments treat null differently: a null source empties m_sNomSource, while a null
  // name in the source keeps the one already there.
  if (pszNomDansSource != nullptr) m_sNomDansSource = pszNomDansSource;
}

void CItem::xSetValueExpression(const wchar_t* pszExpression, bool bUnicode, bool bPersiste) {
  // Both bits are removed first so that a false argument really clears its state. The other bits
  // of the byte, such as read-only, are kept.
  m_byCalcule = static_cast<u8>(m_byCalcule & ~(kETAT_EXPRESSION_UNICODE | kETAT_PERSISTE));
  if (bUnicode) m_byCalcule |= kETAT_EXPRESSION_UNICODE;
  if (bPersiste) m_byCalcule |= kETAT_PERSISTE;
  m_sExpression = pszExpression != nullptr ? pszExpression : L"";
}

void CItem::xSetGUID(const wchar_t* psz) {
  CVJGUID cl;
  cl.ChaineVersGUID(psz);
  m_sGUID.clear();
  const _GUID stNul{};
  // The text is converted to binary and back, so m_sGUID holds a single written form. One that
  // reads as all zeros leaves the item without a GUID. The buffer of 33 is 32 characters and the
  // terminator.
  if (std::memcmp(&cl.m_stGUID, &stNul, sizeof(stNul)) == 0) return;
  char sz[33] = {};
  cl.GUIDVersChaine(sz);
  m_sGUID = sz;
}

void CItem::EnsureItemHaveGUID() {
  CVJGUID cl;
  cl.ChaineVersGUID(m_sGUID.c_str());
  const _GUID stNul{};
  // An item that already has a GUID keeps it, so repeated calls do not change its identity. If
  // generation fails, the item stays as it was, and no error is raised.
  if (std::memcmp(&cl.m_stGUID, &stNul, sizeof(stNul)) != 0) return;
  if (!cl.bGenere()) return;
  char sz[33] = {};
  cl.GUIDVersChaine(sz);
  m_sGUID = sz;
}

bool CItem::bSetReadOnly(bool b) {
  const bool bAvant = bReadOnly();
  m_byCalcule = static_cast<u8>(b ? (m_byCalcule | kETAT_LECTURE_SEULE) : (m_byCalcule & ~kETAT_LECTURE_SEULE));
  // Gives the state from before the call, so that a caller can lift the protection for a while and
  // then put it back.
  return bAvant;
}

void CItem::SetContentType(int e) {
  // Everything is cleared first: an unknown content type, or this one on an item that is neither
  // text nor text memo, ends with no content type at all.
  __UnsetAllContentType();
  if (e == kCONTENU_2071 && (m_nType == TYPE_TEXTE || m_nType == TYPE_MEMO_TEXTE)) m_wContenu |= kITEM_CONTENU_2071;
}

}  // namespace vj

namespace vj {

namespace {

// The bytes of a component's value in a composed key: no terminator.
u32 nItemLongueurDansCle(const CItem* pcl) {
  if (pcl->m_nType == CItem::TYPE_UNICODE) return pcl->m_nTaille >= 2 ? pcl->m_nTaille - 2u : 0u;
  if (pcl->m_nType == CItem::TYPE_TEXTE) return pcl->m_nTaille >= 1 ? pcl->m_nTaille - 1u : 0u;
  // A binary component keeps its 2 count bytes in the key. Here a text of 11 bytes counts 10 and a
  // Unicode item of 22 counts 20. ItemPartDansValeur and SplitComposedKey both use this length, so
  // writing and reading a key agree on where each component begins.
  return pcl->m_nTaille;
}

// Each component item of a composed key other than the key itself.
template <class F>
void ItemPourComposantes(CItem* pcl, F f) {
  for (CItem::STComposante& st : pcl->m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem != pcl) f(st.pclItem);
}

}  // namespace

void CItem::CCleLiee::Set(CItem* pcl) {
  // Nothing held and nothing to hold: the usual case of an item that is
  // no composed key's, at each copy and each end.
  if (pcl == nullptr && m_pcl == nullptr && m_tabTenues.empty()) return;
  // The new references are all taken before the old ones are given back. Otherwise, setting the
  // same key again, or one sharing a component, could bring a count to 0 and destroy an item about
  // to be held. The list is also built before any count changes, so a failed allocation leaves
  // nothing half done.
  std::vector<CItem*> tabNouvelles;
  if (pcl != nullptr) {
    ItemPourComposantes(pcl, [&tabNouvelles](CItem* p) { tabNouvelles.push_back(p); });
    pcl->AddRef();
    for (CItem* p : tabNouvelles) p->AddRef();
  }
  CItem* pclAvant = m_pcl;
  // The components held are remembered apart from the key, since its own list can change in the
  // meantime; each release then matches a reference that was really taken.
  std::vector<CItem*> tabAvant = std::move(m_tabTenues);
  m_pcl = pcl;
  m_tabTenues = std::move(tabNouvelles);
  for (CItem* p : tabAvant) p->dwRelease();
  if (pclAvant != nullptr) pclAvant->dwRelease();
}

u16 CItem::wGetKeyType(int i) const {
  if (m_tabComposantes.empty()) return 0;
  const std::size_t n = i >= 0 && static_cast<std::size_t>(i) < m_tabComposantes.size() ? static_cast<std::size_t>(i) : 0;
  return m_tabComposantes[n].wFlags;
}

int CItem::eGetOrderType(int nComposante) const {
  if (!bIsKey()) return kORDRE_AUCUN;
  // -1 asks for the order of the whole key, 0 and above for one component. Ascending is tested
  // first and wins should both bits be set.
  const u16 w = nComposante < 0 ? m_wCle : wGetKeyType(nComposante);
  if ((w & kCLE_ASCENDANT) != 0) return kORDRE_ASCENDANT;
  if ((w & kCLE_DESCENDANT) != 0) return kORDRE_DESCENDANT;
  return kORDRE_AUCUN;
}

void CItem::SetOrderType(int eOrdre, int nComposante) {
  if (eOrdre == kORDRE_ASCENDANT)
    __SetKeyBits(kCLE_ASCENDANT, kCLE_DESCENDANT, nComposante);
  else if (eOrdre == kORDRE_DESCENDANT)
    __SetKeyBits(kCLE_DESCENDANT, kCLE_ASCENDANT, nComposante);
  else
    __SetKeyBits(0, kCLE_ASCENDANT | kCLE_DESCENDANT, nComposante);
}

CItem* CItem::piComponent(int i) const {
  // Indices start at 1 here, as in SetComponentKeySize and nGetComponentKeySize, and an index out
  // of range gives null. piGetComponent, wGetKeyType and pszGetComponent count from 0, so the two
  // families must not be mixed.
  if (i <= 0 || static_cast<std::size_t>(i) > m_tabComposantes.size()) return nullptr;
  return m_tabComposantes[static_cast<std::size_t>(i) - 1].pclItem;
}

CItem* CItem::piGetComponent(int i) const {
  if (m_tabComposantes.empty()) return nullptr;
  const std::size_t n = i >= 0 && static_cast<std::size_t>(i) < m_tabComposantes.size() ? static_cast<std::size_t>(i) : 0;
  return m_tabComposantes[n].pclItem;
}

const wchar_t* CItem::pszGetComponent(int i) const {
  if (i < 0) return nullptr;
  const auto n = static_cast<std::size_t>(i);
  if (n < m_tabComposantes.size() && m_tabComposantes[n].pclItem != nullptr)
    return m_tabComposantes[n].pclItem->pszGetName();
  // The stored names answer when the entry has no item, which is the state of a freshly copied
  // key.
  return n < m_tabNomsComposantes.size() ? m_tabNomsComposantes[n].c_str() : nullptr;
}

void CItem::SetComponentKeySize(u32 nTaille, int i) {
  if (i <= 0) return;
  __stComposante(i - 1).nTailleCle = nTaille;
}

u32 CItem::nGetComponentKeySize(int i) const {
  if (i <= 0 || static_cast<std::size_t>(i) > m_tabComposantes.size()) return 0;
  const STComposante& st = m_tabComposantes[static_cast<std::size_t>(i) - 1];
  if (st.nTailleCle != 0) return st.nTailleCle;
  return st.pclItem != nullptr ? st.pclItem->nGetKeySize() : 0;
}

bool CItem::bRemoveComponent(const CItem* pclItem) {
  if (!bComposedKey() || pclItem == nullptr) return false;
  for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
    if (m_tabComposantes[i].pclItem != pclItem) continue;
    // Example: taking a text component of 11 bytes out of a key of 14 removes its 10 useful bytes
    // and leaves 4. The key size is set to 0 so that nGetKeySize adds it up again.
    const u32 n = nItemLongueurDansCle(pclItem);
    m_nTaille = static_cast<u16>(m_nTaille >= n ? m_nTaille - n : 0);
    m_nTailleCle = 0;
    m_tabComposantes.erase(m_tabComposantes.begin() + static_cast<std::ptrdiff_t>(i));
    // The name leaves with its component, because the two tables are read with the same index.
    if (i < m_tabNomsComposantes.size())
      m_tabNomsComposantes.erase(m_tabNomsComposantes.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

u32 CItem::nTailleComposantes(const CItem* pclAncien, const CItem* pclNouveau) const {
  u32 nTaille = 0;
  for (const STComposante& st : m_tabComposantes) {
    if (st.pclItem == nullptr || st.pclItem == this) continue;
    // Answers what size the key would have with pclNouveau in the place of pclAncien, without
    // changing anything. With no new item it is simply the current sum.
    nTaille += nItemLongueurDansCle(st.pclItem == pclAncien && pclNouveau != nullptr ? pclNouveau : st.pclItem);
  }
  return nTaille;
}

bool CItem::bCorrectSize() {
  if (!bComposedKey()) return false;
  u32 nTaille = 0;
  u32 nCle = 0;
  for (STComposante& st : m_tabComposantes) {
    if (st.pclItem == nullptr || st.pclItem == this) continue;
    // The two sums differ: a text of 11 bytes adds 10 to the size of the value, where it has no
    // terminator, and 11 to the key size when no other key size was set for it.
    nTaille += nItemLongueurDansCle(st.pclItem);
    nCle += st.pclItem->nGetKeySize();
  }
  m_nTaille = static_cast<u16>(nTaille);
  m_nTailleCle = nCle;
  return true;
}

void CItem::SplitComposedKey(const u8* pby, u32 nLongueur, std::vector<CAny>* pTab) const {
  pTab->clear();
  pTab->resize(m_tabComposantes.size());
  u32 nPos = 0;
  std::size_t nRemplis = 0;
  for (const STComposante& st : m_tabComposantes) {
    if (nPos >= nLongueur || st.pclItem == nullptr) break;
    // The last component may be shorter than its description. With lengths 4 and 10 and a value of
    // 9 bytes, the parts are 4 and 5. A value that ends early gives fewer parts, and the table is
    // cut to those filled.
    const u32 n = std::min(nItemLongueurDansCle(st.pclItem), nLongueur - nPos);
    CAny& cl = (*pTab)[nRemplis++];
    cl.__SetType(st.pclItem->wGetKLType());
    cl.pclGetKind()->SetValue(pby + nPos, n);
    nPos += n;
  }
  pTab->resize(nRemplis);
}

bool CItem::bHasComponentWithNullAllowed() const {
  if (!bComposedKey()) return !bNullRefuse();
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem != this && !st.pclItem->bNullRefuse()) return true;
  return false;
}

bool CItem::bHasPrimarySemantic() const {
  if (bPrimary() || bIsIdAuto()) return true;
  // Short of being primary or an automatic identifier, a key must be unique and refuse null in
  // every component; a single component that accepts null is enough to answer false.
  if (!bUnique()) return false;
  if (!bComposedKey()) return bNullRefuse();
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem != this && !st.pclItem->bNullRefuse()) return false;
  return true;
}

bool CItem::bComposedWithNotIndexedMemo() const {
  if (!bComposedKey()) return false;
  for (const STComposante& st : m_tabComposantes) {
    const CItem* p = st.pclItem;
    if (p != nullptr && p != this && p->bMemo() && (!p->bIsKey() || p->m_nTailleCle == 0)) return true;
  }
  return false;
}

void CItem::__DeleteTabDescComponents() {
  // The texts are emptied but their places remain, so the indices still match those of
  // m_tabComposantes.
  for (std::wstring& s : m_tabNomsComposantes) s.clear();
}

std::wstring CItem::xPrefixName(const wchar_t* pszNom, const wchar_t* pszPrefixe) {
  std::wstring s = pszPrefixe != nullptr ? pszPrefixe : L"";
  s += L'_';
  if (pszNom != nullptr) s += pszNom;
  return s;
}

void CItem::SetUnicodeLocaleTransforme(const wchar_t* psz) {
  std::wstring s;
  for (const wchar_t* p = psz != nullptr ? psz : L""; *p != 0; ++p) {
    const wchar_t c = (*p == L' ' || *p == L',' || *p == L'_') ? L'\t' : *p;
    // A run of blanks, commas, underscores and tabs becomes one tab: "fr, _FR" gives "fr", a tab,
    // "FR". The result is built apart and assigned at the end, so psz may point into the current
    // collation text.
    if (c == L'\t' && !s.empty() && s.back() == L'\t') continue;
    s += c;
  }
  m_sCollation = s;
}

}  // namespace vj

namespace vj {

namespace {

bool bItemTypeTexte(u16 n) { return (n >= 16 && n <= 23) || n == 81 || n == 110 || n == 134; }
bool bItemTypeUnicode(u16 n) { return n == 16 || n == 20 || n == 81 || n == 110; }

}  // namespace

void CItem::CDefaultValue::SetExpression(const wchar_t* pszTexte, bool bUnicode) {
  m_byFlags = static_cast<u8>((m_byFlags | kCALCULE) & ~kANSI_LARGE);
  const wchar_t* psz = pszTexte != nullptr ? pszTexte : L"";
  const std::size_t n = std::wcslen(psz);
  if (!bUnicode) {
    std::string s(n * 4 + 1, '\0');
    signed char bRemplace = 0;
    // An empty text skips the conversion, which Windows reports as failed when given a length of
    // 0. bRemplace tells that some character had no equivalent in code page 1252; the ANSI form is
    // then given up and not stored with substitutes.
    const int nOctets = n == 0 ? 0
                               : WideCharToMultiByte(1252, 0, psz, static_cast<int>(n), s.data(),
                                                     static_cast<int>(s.size()), nullptr, &bRemplace);
    if (n == 0 || (nOctets > 0 && bRemplace == 0)) {
      m_clValeur.__SetType(18);
      m_clValeur.pclGetKind()->SetValue(s.data(), static_cast<unsigned long>(nOctets));
      m_clValeur.SetFlags(0);
      return;
    }
    // Characters the code page cannot hold: the text is kept whole.
    m_byFlags |= kANSI_LARGE;
  }
  // Reached for an expression declared Unicode, or for an ANSI one that did not fit its code page.
  // kANSI_LARGE distinguishes them afterwards: sGetTexte answers not Unicode for the second,
  // although both are held as type 110. The length is given in bytes.
  m_clValeur.__SetType(110);
  m_clValeur.pclGetKind()->SetValue(psz, static_cast<unsigned long>(n * sizeof(wchar_t)));
  m_clValeur.SetFlags(0);
}

void CItem::CDefaultValue::SetExpression(const CAny& cl) {
  m_byFlags = static_cast<u8>((m_byFlags | kCALCULE) & ~kANSI_LARGE);
  m_clValeur = cl;
  if (!bItemTypeTexte(m_clValeur.nGetTypeCode())) {
    // The conversion to text is tried on a copy, so that a failure (code 100 or more) leaves the
    // value as it was given.
    CAny clTexte = cl;
    if (clTexte.__nCastTo(18, nullptr, 0) < 100) m_clValeur = clTexte;
  }
}

std::wstring CItem::CDefaultValue::sGetTexte(bool* pbUnicode) const {
  const u16 nType = m_clValeur.nGetTypeCode();
  if (pbUnicode != nullptr) *pbUnicode = bItemTypeUnicode(nType) && (m_byFlags & kANSI_LARGE) == 0;
  const wchar_t* pszW = nullptr;
  if (m_clValeur.pclGetKind()->nGetPCWSTR(&pszW) == 0 && pszW != nullptr) return pszW;
  const char* pszA = nullptr;
  if (m_clValeur.pclGetKind()->nGetPCASTR(&pszA) == 0 && pszA != nullptr) {
    std::wstring s(std::strlen(pszA) + 1, L'\0');
    // The length -1 makes the count include the terminator, hence n - 1 for the text itself. A
    // failed conversion gives 0 and so an empty text.
    const int n = MultiByteToWideChar(1252, 0, pszA, -1, s.data(), static_cast<int>(s.size()));
    s.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return s;
  }
  return {};
}

const CAny* CItem::pclDefaultValue(int i) const {
  if (bIsComputed() || i < 0 || static_cast<std::size_t>(i) >= m_tabDefauts.size()) return nullptr;
  const CDefaultValue& cl = m_tabDefauts[static_cast<std::size_t>(i)];
  // A computed default has no ready value, only an expression to compile, so it answers null and
  // has to be fetched with vbGetDefaultExpression. The pointer goes into m_tabDefauts and lasts
  // until that table is resized.
  return cl.bComputed() ? nullptr : &cl.m_clValeur;
}

int CItem::nNbComputedDefaultValue() const {
  int n = 0;
  for (const CDefaultValue& cl : m_tabDefauts) n += cl.bComputed() ? 1 : 0;
  return n;
}

bool CItem::bComputedDefaultValue(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < m_tabDefauts.size() && m_tabDefauts[static_cast<std::size_t>(i)].bComputed();
}

bool CItem::vbGetDefaultExpression(int i, std::wstring* psTexte, bool* pbUnicode) const {
  if (m_tabDefauts.empty()) return false;
  // An index out of range reads the first element's default here, whereas bComputedDefaultValue
  // answers false for it. The outputs are left untouched when the result is false.
  const std::size_t n = i >= 0 && static_cast<std::size_t>(i) < m_tabDefauts.size() ? static_cast<std::size_t>(i) : 0;
  const CDefaultValue& cl = m_tabDefauts[n];
  if (!cl.bComputed()) return false;
  bool bUnicode = false;
  std::wstring s = cl.sGetTexte(&bUnicode);
  if (psTexte != nullptr) *psTexte = std::move(s);
  if (pbUnicode != nullptr) *pbUnicode = bUnicode;
  return true;
}

void CItem::xSetDefaultValue(const CAny& cl, int i) {
  if (i < 0) return;
  const auto n = static_cast<std::size_t>(i);
  if (m_tabDefauts.size() <= n) m_tabDefauts.resize(n + 1);
  m_tabDefauts[n].m_byFlags = static_cast<u8>(m_tabDefauts[n].m_byFlags & ~CDefaultValue::kCALCULE);
  m_tabDefauts[n].m_clValeur = cl;
}

void CItem::xCopyDefaultValue(const CItem& cl, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= cl.m_tabDefauts.size()) return;
  if (m_tabDefauts.empty()) m_tabDefauts.resize(1);
  // Element i of the source becomes element 0 of this item, not element i.
  m_tabDefauts[0] = cl.m_tabDefauts[static_cast<std::size_t>(i)];
}

void CItem::SetMemoOffsetInRecord(CRecordQB* pcl, i64 o) const {
  // The eight bytes must lie inside the record: with a first coded byte of 5 and an offset of 20,
  // the record needs at least 33 bytes. The sum is made in 64 bits so that large offsets cannot
  // wrap round and pass the test. When it fails, nothing is written.
  if (static_cast<u64>(pcl->nGetFirstCodedByte()) + m_nOffset + sizeof(i64) > pcl->nGetSizeOnDisk()) return;
  std::memcpy((*pcl)[m_nOffset], &o, sizeof(o));
}

i64 CItem::oGetMemoOffsetInRecord(const CRecordQB* pcl) const {
  if (pcl->bIsDeleted() || !bStocke()) return -1;
  if (static_cast<u64>(pcl->nGetFirstCodedByte()) + m_nOffset + sizeof(i64) > pcl->nGetSizeOnDisk()) return -1;
  i64 o = -1;
  // Copied byte by byte because the offset need not be aligned for a 64-bit read.
  std::memcpy(&o, pcl->pbyGetImage() + pcl->nGetFirstCodedByte() + m_nOffset, sizeof(o));
  return o;
}

bool CItem::bIsMemoFromTRS(const CRecordQB* pcl) const {
  if (pcl->bIsDeleted() || !bStocke()) return false;
  // Offsets below -1 are the mark looked for. -1 itself, which oGetMemoOffsetInRecord also gives
  // for a value it cannot read, does not count.
  return oGetMemoOffsetInRecord(pcl) < -1;
}

bool CItem::GetThumbnailType(int i, STThumbnail* pst) const {
  if (i < 0 || static_cast<std::size_t>(i) >= m_tabThumbnails.size()) return false;
  *pst = m_tabThumbnails[static_cast<std::size_t>(i)];
  return true;
}

void CItem::SetThumbnailHeight(int i, u16 n) {
  if (i < 0) return;
  if (m_tabThumbnails.size() <= static_cast<std::size_t>(i)) m_tabThumbnails.resize(static_cast<std::size_t>(i) + 1);
  m_tabThumbnails[static_cast<std::size_t>(i)][kTHUMB_HAUTEUR] = n;
}

void CItem::SetThumbnailWidth(int i, u16 n) {
  if (i < 0) return;
  if (m_tabThumbnails.size() <= static_cast<std::size_t>(i)) m_tabThumbnails.resize(static_cast<std::size_t>(i) + 1);
  m_tabThumbnails[static_cast<std::size_t>(i)][kTHUMB_LARGEUR] = n;
}

}  // namespace vj

namespace vj {

INAItemDescription* CItem::piGetItemComponent(int i) {
  CItem* pcl = piComponent(i);
  return pcl != nullptr ? pcl->piGetNAItemDescription() : nullptr;
}

_GUID CItem::vstGetGUID() const {
  CVJGUID cl;
  cl.ChaineVersGUID(m_sGUID.c_str());
  return cl.m_stGUID;
}

}  // namespace vj

namespace vj {

void CItem::CLiens::Vide() {
  if (m_pclPrimaire != nullptr) m_pclPrimaire->dwRelease();
  m_pclPrimaire = nullptr;
  for (CLink* pcl : m_tabEtrangers) pcl->dwRelease();
  m_tabEtrangers.clear();
}

void CItem::CLiens::__Copie(const CLiens& cl) {
  // Room is reserved first so that push_back cannot fail after a reference was taken. Nothing held
  // before is released here, so the target must be empty: Vide comes first where it may not be.
  m_tabEtrangers.reserve(cl.m_tabEtrangers.size());
  for (CLink* pcl : cl.m_tabEtrangers) {
    pcl->dwAddRef();
    m_tabEtrangers.push_back(pcl);
  }
  m_pclPrimaire = cl.m_pclPrimaire;
  if (m_pclPrimaire != nullptr) m_pclPrimaire->dwAddRef();
}

void CItem::xAddLink(bool bEtranger, CLink* pcl) {
  if (pcl == nullptr) return;
  if (bEtranger) {
    m_clLiens.m_tabEtrangers.reserve(m_clLiens.m_tabEtrangers.size() + 1);
    pcl->dwAddRef();
    m_clLiens.m_tabEtrangers.push_back(pcl);
    return;
  }
  // The new reference comes before the release of the old one, as both may be the same link.
  pcl->dwAddRef();
  CLink* pclAvant = m_clLiens.m_pclPrimaire;
  m_clLiens.m_pclPrimaire = pcl;
  if (pclAvant != nullptr) pclAvant->dwRelease();
}

CLink* CItem::pclGetLink(int* peSide, const wchar_t* pszTable, const wchar_t* pszItem) const {
  int eSide = 2;
  CLink* pclTrouve = nullptr;
  if (m_clLiens.m_pclPrimaire != nullptr) {
    eSide = m_clLiens.m_pclPrimaire->eImplicateItem(pszTable, pszItem);
    // The primary link counts only when the item is on side 0, a foreign one only on side 1. A
    // link that matches on the wrong side is passed over, which is why eSide is put back to 2
    // below when none was kept.
    if (eSide == 0) pclTrouve = m_clLiens.m_pclPrimaire;
  }
  for (std::size_t i = 0; pclTrouve == nullptr && i < m_clLiens.m_tabEtrangers.size(); ++i) {
    eSide = m_clLiens.m_tabEtrangers[i]->eImplicateItem(pszTable, pszItem);
    if (eSide == 1) pclTrouve = m_clLiens.m_tabEtrangers[i];
  }
  if (pclTrouve == nullptr) eSide = 2;
  if (peSide != nullptr) *peSide = eSide;
  return pclTrouve;
}

void CItem::DeleteLink(CLink* pcl) {
  if (pcl == nullptr) return;
  if (pcl == m_clLiens.m_pclPrimaire) {
    // The link is detached before its release, which may destroy it. Only one occurrence and one
    // reference go: a link added twice as foreign needs two calls.
    m_clLiens.m_pclPrimaire = nullptr;
    pcl->dwRelease();
    return;
  }
  std::vector<CLink*>& tab = m_clLiens.m_tabEtrangers;
  for (auto it = tab.begin(); it != tab.end(); ++it) {
    if (*it != pcl) continue;
    tab.erase(it);
    pcl->dwRelease();
    return;
  }
}

}  // namespace vj

namespace vj {

void CItem::SetTimestampType(int n) {
  // The two bits exclude each other, so both are cleared before one is set. A value other than 0,
  // 1 or 2 changes nothing.
  constexpr u32 kBits = kOPTION_TIMESTAMP_INSERTION | kOPTION_TIMESTAMP_MODIFICATION;
  if (n == 1)
    m_nOptions = (m_nOptions & ~kBits) | kOPTION_TIMESTAMP_INSERTION;
  else if (n == 2)
    m_nOptions = (m_nOptions & ~kBits) | kOPTION_TIMESTAMP_MODIFICATION;
  else if (n == 0)
    m_nOptions &= ~kBits;
}

}  // namespace vj

namespace vj {

namespace {

// The bytes a component gives to a composed key's value, last or not.
u32 ItemPartDansValeur(const CItem* pcl, const CRecord* pclRecord, bool bDernier, bool bTampon) {
  const u32 nTaille = pcl->nGetItemSize();
  // Only the last component is cut to its real content. The earlier ones keep their full width, or
  // the start of the following component could not be found again by SplitComposedKey.
  if (!bDernier) return nItemLongueurDansCle(pcl);
  const u8* pby = (*pclRecord)[pcl->nGetOffset(0)];
  switch (pcl->m_nType) {
    case CItem::TYPE_TEXTE: {
      u32 n = 0;
      while (n + 1 < nTaille && pby[n] != 0) ++n;
      return n;
    }
    case CItem::TYPE_BINAIRE: {
      if (nTaille < 2) return nTaille;
      u16 nCompte;
      std::memcpy(&nCompte, pby, 2);
      // The stored count is limited to the room in the item, then its own 2 bytes are added: a
      // count of 5 in an item of 18 bytes gives 7, a count of 40 gives 18.
      return std::min<u32>(nCompte, nTaille - 2) + 2;
    }
    case CItem::TYPE_UNICODE: {
      const u32 nMax = nTaille >= 2 ? nTaille - 2 : 0;
      // The buffer form keeps the whole width of a last Unicode component, while the CAny form
      // stops at its first null character.
      if (bTampon) return nMax;
      u32 n = 0;
      while (n + 2 <= nMax && (pby[n] != 0 || pby[n + 1] != 0)) n += 2;
      return n;
    }
    default:
      return nTaille;
  }
}

// Appends the components of a composed key into p (nMax bytes, zeroed);
// the length written.
u32 ItemAssembleComposee(const CItem* pclCle, const CRecord* pclRecord, u8* p, u32 nMax, bool bTampon) {
  // The components are gathered first because the last one is treated apart, and it is the last
  // with an item that matters, not the last entry. Two texts of 5 and 11 bytes, the second holding
  // "AB", give 4 + 2 = 6 bytes.
  std::vector<const CItem*> tab;
  for (const CItem::STComposante& st : pclCle->m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem != pclCle) tab.push_back(st.pclItem);
  u32 nPos = 0;
  for (std::size_t i = 0; i < tab.size() && nPos < nMax; ++i) {
    // A component that does not fit the record ends the value.
    if (static_cast<u64>(tab[i]->nGetOffset(0)) + tab[i]->nGetItemSize() > pclRecord->nGetDataSize()) break;
    const u32 n = std::min(ItemPartDansValeur(tab[i], pclRecord, i + 1 == tab.size(), bTampon), nMax - nPos);
    std::memcpy(p + nPos, (*pclRecord)[tab[i]->nGetOffset(0)], std::min(n, tab[i]->nGetItemSize()));
    nPos += n;
  }
  return nPos;
}

}  // namespace

void CItem::CopyValueTo(CAny* pclValeur, const CRecord* pclRecord, int nIndice, int nOptions) const {
  if (!bComposedKey()) {
    pclRecord->GetItemValue(pclValeur, this, nIndice, static_cast<u32>(nOptions));
    return;
  }
  // The size of the key's description bounds the value: components beyond it are cut, so m_nTaille
  // must be up to date, as bCorrectSize leaves it. The element index and the options play no part
  // for a composed key.
  std::vector<u8> tab(static_cast<std::size_t>(m_nDimension) * m_nTaille, 0);
  const u32 n = ItemAssembleComposee(this, pclRecord, tab.data(), static_cast<u32>(tab.size()), false);
  pclValeur->__SetType(28);
  pclValeur->pclGetKind()->SetValue(tab.data(), n);
  pclValeur->SetNull(false);
}

bool CItem::CopyValueTo(void* p, unsigned* pnTaille, const CRecord* pclRecord, int nIndice) const {
  if (!bComposedKey()) {
    u32 n = 0;
    pclRecord->vxCopyValueTo(this, p, &n, nIndice);
    if (pnTaille != nullptr) *pnTaille = n;
    return pclRecord->vbItemValueDefined(this);
  }
  // The caller's buffer must hold this many bytes, even for a shorter value, since all of them are
  // zeroed before the components are written.
  const u32 nMax = static_cast<u32>(m_nDimension) * m_nTaille;
  // A key of no byte (a damaged description) gives an empty value, and a
  // caller may hand it no buffer.
  if (nMax > 0) std::memset(p, 0, nMax);
  const u32 n = ItemAssembleComposee(this, pclRecord, static_cast<u8*>(p), nMax, true);
  if (pnTaille != nullptr) *pnTaille = n;
  return true;
}

}  // namespace vj

namespace vj {

namespace {

constexpr unsigned int kITEM_MSG_EXPRESSION = 8353;

// Compiles an item's expression text over its table (whose items its
// columns name), bound to a data access when one is given (the items whose
// values it reads); the query manager is given back on every way out. Not
// compiled: the library's error, message 8353 first.
IExpEvaluable* ItemCompileExpression(const CItem* pcl, const std::wstring& sTexte, bool bUnicode,
                                     CTableDesc* pclTable, IDataAccessSqlOp* piAcces) {
  IRequeteManager* pi = CQBManager::xpiGetRequeteManager();
  _CXErrorModule7 clErreur;
  IExpEvaluable* piExp = nullptr;
  try {
    CXYString<wchar_t> s;
    if (!sTexte.empty()) s = CXYString<wchar_t>(sTexte.c_str());
    piExp = pi->vpiGetExpression(s, pclTable, piAcces, nullptr, bUnicode ? IRequeteManager::kOPTION_UNICODE : 0,
                                 &clErreur);
  } catch (...) {
    CQBManager::FreeRequeteManager(pi);
    throw;
  }
  CQBManager::FreeRequeteManager(pi);
  if (piExp == nullptr) {
    clErreur.AddUserMessageFirst(&gstMyModuleInfo7, kITEM_MSG_EXPRESSION, pcl->pszGetName());
    xThrowError(&clErreur, 0);
  }
  return piExp;
}

}  // namespace

void CItem::xCompleteComputedColumnDescription(CTableDesc* pclTable) {
  if (!bIsComputed()) return;
  IExpEvaluable* pi =
      ItemCompileExpression(this, m_sExpression, vbIsComputedColumnExpressionUnicode(), pclTable, nullptr);
  try {
    // A key whose value is not persisted must come out the same at each evaluation, or an entry
    // could not be found again under it; hence the two tests. Persisted columns and columns that
    // are no key skip them.
    if ((m_wCle & (kCLE_PRIMAIRE | kCLE_UNIQUE | kCLE_DOUBLONS | kCLE_COMPOSEE)) != 0 && !vbComputedColumnPersist()) {
      if (!pi->vbDeterministic()) xThrowError(13, 68, 71055, pszGetName());
      if (!pi->vbPrecise()) xThrowError(13, 70, 71057, pszGetName());
    }
    const u16 eQBType = static_cast<u16>(pi->eGetTypeQB());
    int nStockage = -1;
    u16 wKL = 0;
    m_nTypeAnalyse = eQBType;
    if (s_bTypesOfQBType(eQBType, &nStockage, &wKL)) {
      m_nType = static_cast<u16>(nStockage);
      m_wTypeKL = wKL;
    } else {
      // A result type without a storage type is recorded as such, so that no type left from an
      // earlier description remains.
      m_nType = static_cast<u16>(-1);
      m_wTypeKL = 0;
    }
    // Enumeration and combination results bring the machine's type
    // objects, which items do not hold yet; other types their digits.
    if (eQBType != QBTYPE_ENUMERATION && eQBType != QBTYPE_COMBINAISON) {
      SetIntegerPart(pi->vnGetIntegerPart());
      SetDecimalPart(pi->vnGetDecimalPart());
    }
    m_nTaille = static_cast<u16>(pi->vnGetTaillePhysique());
    // Must follow the type assignments, since the empty value is made from m_wTypeKL.
    xSetEmptyDefaultValue();
  } catch (...) {
    pi->dwRelease();
    throw;
  }
  pi->dwRelease();
}

void CItem::GetEmptyValue(CAny* pclValeur) const {
  // Made as the kind's initial value, not converted from an empty text: the
  // language reads no duration (nor some other kinds) from an empty text.
  // Memos, enumerations and combinations keep the empty text: what their
  // values are made of is not in the item alone.
  *pclValeur = CAny();
  // The order of the tests matters: __SetType runs only for the kinds that may have an initial
  // value, and the type code is read after it to see that the type was really taken. Any failure
  // ends with the empty text of type 16.
  if (m_wTypeKL == 0 || m_wTypeKL == 16 || bMemo() || bEnumerationOrCombination() ||
      pclValeur->__SetType(m_wTypeKL) != 0 || pclValeur->nGetTypeCode() != m_wTypeKL)
    pclValeur->__SetType(16);
  pclValeur->SetFlags(0);
}

bool CItem::s_bEmptyText(const CAny& clValeur) {
  switch (clValeur.nGetTypeCode()) {
    case 16: case 17: case 18: case 19: case 20: case 81: case 110: break;
    default: return false;
  }
  unsigned long n = 0;
  // Null is not empty, and a size that cannot be read (code 100 or more) does not count as empty
  // either.
  return !clValeur.bEstNull() && clValeur.pclGetKind()->nGetUtilDataSize(&n) < 100 && n == 0;
}

void CItem::xSetEmptyDefaultValue() {
  CAny clVide;
  GetEmptyValue(&clVide);
  if (m_tabDefauts.empty()) m_tabDefauts.resize(1);
  xSetDefaultValue(clVide, 0);
}

IExpEvaluable* CItem::xpiCreateValueExpression(CTableDesc* pclTable, IDataAccessSqlOp* piAcces) const {
  return ItemCompileExpression(this, m_sExpression, vbIsComputedColumnExpressionUnicode(), pclTable, piAcces);
}

}  // namespace vj

namespace vj {

namespace {

constexpr unsigned int kITEM_ERR_DEFAUT_CALCULE = 71053;

// The message number of an engine user error (0 when unknown).
u32 ItemMessageDe(unsigned int nErreur) {
  // AddUserMessageFirst takes a message number where SetUserError takes an error number; this
  // lookup lets both report the same error.
  for (const STErrorDef& st : gstErrorDef7)
    if (st.nId == nErreur) return st.nMessage;
  return 0;
}

IExpEvaluable* ItemCompileDefaut(IRequeteManager* pi, const std::wstring& sTexte, bool bUnicode,
                                 INAConnectionDescription* piConnexion, CXError* pclErreur) {
  CXYString<wchar_t> s;
  if (!sTexte.empty()) s = CXYString<wchar_t>(sTexte.c_str());
  return pi->vpiGetExpression(s, nullptr, nullptr, piConnexion, bUnicode ? IRequeteManager::kOPTION_UNICODE : 0,
                              pclErreur);
}

}  // namespace

IExpEvaluable* CItem::xpiCreateDefaultExpression(unsigned nElement, CTableDesc*, INAConnectionDescription* piConnexion,
                                                 CRequeteManagerHolder* pclHolder) const {
  // An element without a computed default gives null with no error, so null means nothing to
  // evaluate, while a text that does not compile throws. The expression is compiled with no table,
  // and the caller must release it. The manager is borrowed from the holder.
  if (nElement >= m_tabDefauts.size() || !m_tabDefauts[nElement].bComputed()) return nullptr;
  bool bUnicode = false;
  const std::wstring sTexte = m_tabDefauts[nElement].sGetTexte(&bUnicode);
  _CXErrorModule7 clErreur;
  IExpEvaluable* pi = ItemCompileDefaut(pclHolder->xpi(), sTexte, bUnicode, piConnexion, &clErreur);
  if (pi == nullptr) {
    clErreur.AddUserMessageFirst(&gstMyModuleInfo7, kITEM_MSG_EXPRESSION, pszGetName());
    xThrowError(&clErreur, 0);
  }
  return pi;
}

void CItem::__xCheckComputedDefaultValue() const {
  CRequeteManagerHolder clHolder;
  const std::wstring sType = TYPERUB_csGetNomTypeFromQBType(static_cast<eQBTYPES>(m_nTypeAnalyse));
  // The default table can be longer than the dimension, as the setters grow it to the index they
  // are given; only elements the item really has are checked.
  const std::size_t n = std::min<std::size_t>(m_nDimension, m_tabDefauts.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!m_tabDefauts[i].bComputed()) continue;
    bool bUnicode = false;
    const std::wstring sTexte = m_tabDefauts[i].sGetTexte(&bUnicode);
    _CXErrorModule7 clErreur;
    IExpEvaluable* pi = ItemCompileDefaut(clHolder.xpi(), sTexte, bUnicode, nullptr, &clErreur);
    if (pi == nullptr) {
      clErreur.AddUserMessageFirst(&gstMyModuleInfo7, ItemMessageDe(kITEM_ERR_DEFAUT_CALCULE), pszGetName(),
                                   sType.c_str());
      xThrowError(&clErreur, 0);
    }
    CAny clValeur;
    if (!pi->bEvalue(&clValeur)) {
      _CXErrorModule7 cl;
      cl.SetUserError(&gstMyModuleInfo7, kITEM_ERR_DEFAUT_CALCULE, pszGetName(), sType.c_str());
      QBAddReferenceIE(&cl, 13, 67);
      // The evaluation error belongs to the expression, so it is added to the new error before the
      // expression is released.
      if (pi->vpclGetEvaluationError() != nullptr) cl.AddSubError(pi->vpclGetEvaluationError());
      pi->dwRelease();
      throw cl;
    }
    pi->dwRelease();
    // The value must also fit the item: one of another type is converted, and codes up to 99 are
    // accepted. An item without a machine type has nothing to convert to and passes.
    if (m_wTypeKL != 0 && clValeur.nGetTypeCode() != m_wTypeKL) {
      const int nCode = clValeur.__nCastTo(m_wTypeKL, nullptr, 0);
      if (nCode > 99) {
        _CXErrorModule7 cl;
        cl.SetUserError(&gstMyModuleInfo7, kITEM_ERR_DEFAUT_CALCULE, pszGetName(), sType.c_str());
        cl.AddDebugMessagePrintf(L"##(CItem)-conversion=<%d> kind=<%u> type=<%u>##", nCode,
                                 static_cast<unsigned>(clValeur.nGetTypeCode()), static_cast<unsigned>(m_wTypeKL));
        QBAddReferenceIE(&cl, 13, 68);
        throw cl;
      }
    }
  }
}

}  // namespace vj
