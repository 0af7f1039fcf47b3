// The checks an item description meets before its table is created, the
// fields its completion derives, its two comparisons with another
// description of the same item, its textual form and the test of a change
// of its value between two records.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/values/CDecimal.h"

namespace vj {

namespace {

// The kinds of key an item can have. xCompleteDescription clears this whole group before it makes
// an automatic identifier unique, and tests it to learn whether a composed key still needs a
// default kind.
constexpr u16 kCTRL_GENRES_CLE = CItem::kCLE_PRIMAIRE | CItem::kCLE_UNIQUE | CItem::kCLE_DOUBLONS;
constexpr u16 kCTRL_BITS_CLE = kCTRL_GENRES_CLE | CItem::kCLE_COMPOSEE;
constexpr u16 kCTRL_ORDRES = CItem::kCLE_ASCENDANT | CItem::kCLE_DESCENDANT;
constexpr u16 kCTRL_TYPE_INDEFINI = 0xFFFF;
// These option bits are compared by bHasSameDescriptionAs in strict mode, and then only if places
// are compared too. The refusal of null is left out, because the caller asks for it separately
// with kSAME_NOT_NULL.
constexpr u32 kCTRL_OPTIONS_STRICTES = CItem::kOPTION_VISIBLE | CItem::kOPTION_THUMBNAILS | CItem::kOPTION_LOG_CLE |
                                       CItem::kOPTION_TIMESTAMP_INSERTION | CItem::kOPTION_TIMESTAMP_MODIFICATION |
                                       CItem::kOPTION_TIMESTAMP_UTC;
// A collation equal to this text on the other item counts as agreement in bHasSameDescriptionAs,
// whatever this item's own collation is, unless the caller passes kSAME_SANS_CREATION.
constexpr const wchar_t* kCTRL_LOCALE_CREATION = L"##CREATION##\t##CREATION##\t##CREATION##";
constexpr unsigned int kCTRL_WARNING_LOCALE = 73716;

bool bCtrlMemo(u16 n) {
  return n == CItem::TYPE_MEMO_TEXTE || n == CItem::TYPE_MEMO_BINAIRE || n == CItem::TYPE_MEMO_UNICODE;
}

// The bytes an item gives to a composed key it is part of.
u32 nCtrlPartDansCle(const CItem* pcl) {
  // A text leaves its terminator out of the key, one byte here and two for the Unicode type: a
  // size of 21 gives 20, a Unicode size of 42 gives 40. The tests on the size keep the unsigned
  // subtraction from wrapping to a huge part when the size is still 0.
  if (pcl->m_nType == CItem::TYPE_TEXTE) return pcl->m_nTaille > 0 ? pcl->m_nTaille - 1u : 0u;
  if (pcl->m_nType == CItem::TYPE_UNICODE) return pcl->m_nTaille > 1 ? pcl->m_nTaille - 2u : 0u;
  return pcl->m_nTaille;
}

// A computed column whose value is not stored: neither persisted nor given
// by the native table.
bool bCtrlVolatile(const CItem* pcl) {
  return pcl->bIsComputed() && (pcl->m_byCalcule & (CItem::kETAT_PERSISTE | CItem::kETAT_NATIF_PRESENT)) == 0;
}

// The two items must agree on being volatile and on persistence. The expression text is compared
// when the first item is computed. bUnicodeAussi adds the expression's Unicode flag:
// bHasSameDescriptionAs asks for it, the looser bHasCompatibleDescription does not.
bool bCtrlMemesCalculs(const CItem* a, const CItem* b, bool bUnicodeAussi) {
  if (bCtrlVolatile(a) != bCtrlVolatile(b)) return false;
  if (a->vbComputedColumnPersist() != b->vbComputedColumnPersist()) return false;
  if (a->bIsComputed() && a->m_sExpression != b->m_sExpression) return false;
  if (bUnicodeAussi && a->vbIsComputedColumnExpressionUnicode() != b->vbIsComputedColumnExpressionUnicode())
    return false;
  return true;
}

// Characters are folded one by one after the length test, so two names whose upper-case forms
// would match only through a change of length count as different.
bool bCtrlEgalSansCasse(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  return true;
}

// The key words of two items, primary and unique made equivalent: when
// each side is primary or unique, both carry both bits.
void CtrlMotsCle(u16 w1, u16 w2, u16* p1, u16* p2) {
  constexpr u16 kGenre = CItem::kCLE_PRIMAIRE | CItem::kCLE_UNIQUE;
  *p1 = w1;
  *p2 = w2;
  // A primary key facing a unique key leaves with both bits on each side, so the caller's
  // comparison finds them equal. A unique key facing one with duplicates is left untouched and
  // still differs. The order bits pass through unchanged in both cases.
  if ((w1 & kGenre) != 0 && (w2 & kGenre) != 0) {
    *p1 |= kGenre;
    *p2 |= kGenre;
  }
}

}  // namespace

// Gives the bytes one element takes in the record, from its engine type and declared size. The
// result is 0 for a type not listed, which xCompleteDescription takes as "keep the declared size".
// nPrecision counts only for type 41.
u32 CItem::s_nPhysicalItemSize(u16 eQBType, u32 nTaille, int nPrecision) {
  switch (eQBType) {
    // Room for one byte more than the declared size: 20 becomes 21. The two-byte characters of
    // type 39 below give 20 * 2 + 2 = 42.
    case 2: case 11: case 23: return nTaille + 1;
    case 3: case 8: case 9: return 2;
    case 4: case 12: case 36: case 37: return 1;
    case 5: case 6: case 26: case 33: case 38: case 42: return 4;
    case 7: case 13: case 15: case 16: case 18: case 24: case 25: case 27: case 29: case 30: case 34: case 35: case 40:
      return 8;
    case 10: return 7;
    case 14: return 9;
    case 17: return 10;
    case 28: return nTaille + 2;
    case 39: return nTaille * 2 + 2;
    case 41: {
      // The precision and scale bytes, then the mantissa's bytes.
      if (nPrecision <= 0 || nPrecision > 38) return 18;
      // Looks for the smallest mantissa whose table entry reaches the precision, stopping at 16
      // bytes. The size therefore runs from 1 + 2 = 3 to 16 + 2 = 18, and 18 is also what an
      // unknown or out-of-range precision gets above.
      u32 n = 1;
      while (n < 16 && CDecimal::mg_NToP_Signe[n] < nPrecision) ++n;
      return n + 2;
    }
    case 43: return nTaille;
    default: return 0;
  }
}

// ---- From a text.

void CItem::xSetDescription(const wchar_t* pszTexte, const wchar_t* pszTable, const wchar_t* pszPrefixe) {
  // Reads a description of the form name,letter,size. A null text is treated as an empty one and
  // refused. Each error is thrown as soon as it is met, so the name and source may already be set
  // on the item when a later field fails.
  const std::wstring sTexte = pszTexte != nullptr ? pszTexte : L"";
  if (sTexte.empty()) xThrowError(13, 33, 71034);
  std::wstring tabChamps[3];
  int nChamps = 0;
  std::size_t nDebut = 0;
  // Cuts the text at its commas into three fields at most. Whatever follows a third comma is
  // ignored, and nChamps tells how many fields were present, so that a missing field can be told
  // from one that was read.
  while (nChamps < 3) {
    const std::size_t nFin = sTexte.find(L',', nDebut);
    tabChamps[nChamps++] = sTexte.substr(nDebut, nFin == std::wstring::npos ? std::wstring::npos : nFin - nDebut);
    if (nFin == std::wstring::npos) break;
    nDebut = nFin + 1;
  }
  std::wstring& sNom = tabChamps[0];
  const std::size_t nPremier = sNom.find_first_not_of(L' ');
  // Only the name loses its surrounding spaces. A name made of spaces alone becomes empty and goes
  // to the syntax check in that state. The type field is not trimmed, so its letter must come
  // right after the comma.
  sNom = nPremier == std::wstring::npos ? std::wstring() : sNom.substr(nPremier, sNom.find_last_not_of(L' ') - nPremier + 1);
  if (!bValidItemNameSyntax(sNom.c_str())) xThrowError(13, 34, 71016, sNom.c_str());
  xSetName(sNom.c_str());
  xSetSource(pszTable, sNom.c_str());
  // An item named by the first two characters of the prefix followed by CLEUNIK becomes the
  // primary key: prefix "AB" and name "ABCLEUNIK" match, with case respected. The length test
  // comes first because two characters are read from the prefix. The order bits of m_wCle are
  // kept.
  if (pszPrefixe != nullptr && std::wcslen(pszPrefixe) >= 2 &&
      sNom == std::wstring(pszPrefixe, 2) + L"CLEUNIK")
    m_wCle = static_cast<u16>((m_wCle & ~kCTRL_BITS_CLE) | kCLE_PRIMAIRE);
  if (nChamps < 2 || tabChamps[1].empty()) xThrowError(13, 35, 71035, sNom.c_str());
  struct STLettre {
    wchar_t c;
    int eType;
    int nTaille;
  };
  // For each letter, the type given to xSetType and the size in bytes. The size -1 of T means that
  // it is read from the third field.
  static constexpr STLettre kLettres[] = {{L'A', 14, 9}, {L'C', 4, 1},  {L'D', 7, 8},  {L'E', 3, 2},
                                          {L'F', 17, 10}, {L'H', 11, 5}, {L'L', 5, 4},  {L'M', 15, 8},
                                          {L'O', 18, 8},  {L'S', 6, 4},  {L'T', 2, -1}};
  const wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(tabChamps[1][0])));
  const STLettre* pst = nullptr;
  for (const STLettre& st : kLettres)
    if (st.c == c) pst = &st;
  if (pst == nullptr) xThrowError(4, 43, 72302);
  int nTaille = pst->nTaille;
  if (nTaille < 0) {
    if (nChamps < 3 || tabChamps[2].empty()) xThrowError(13, 36, 71014, sNom.c_str(), 0, pst->eType);
    const long nLu = std::wcstol(tabChamps[2].c_str(), nullptr, 10);
    // The upper bound leaves room for the byte added below: 65534 becomes 65535, the largest value
    // the 16-bit size holds, and a third field of "20" gives 21.
    if (nLu < 0 || nLu > 65534)
      xThrowError(13, 36, 71014, sNom.c_str(), static_cast<int>(nLu < 0 ? -1 : 65535), pst->eType);
    nTaille = static_cast<int>(nLu) + 1;
  }
  // The type is set first and the size after it, so the size taken from the letter or the text is
  // the one that remains whatever xSetType does to the field.
  xSetType(pst->eType);
  m_nTaille = static_cast<u16>(nTaille);
}

// ---- Checks.

void CItem::xCheckDescription(IVM* piVM) const {
  // The checks read the declared description, before xCompleteDescription turns sizes into stored
  // sizes. The first rule broken throws and the rest are not looked at. The item is not modified,
  // and piVM serves only to signal the final warning.
  const wchar_t* pszNom = pszGetName();
  if (m_sNom.empty()) xThrowError(13, 20, 71034);
  const bool bTableau = m_nDimension >= 2;
  // A null default makes no sense for an item that can't hold null as a single value: an array, an
  // automatic identifier, a composed key or an item that refuses null.
  if (vbNullDefaultValue() && (bTableau || bIsIdAuto() || bComposedKey() || bNullRefuse()))
    xThrowError(13, 59, 71048, pszNom);
  const std::size_t nNoms = m_tabNomsComposantes.size();
  // Two component names or more announce a composed key even before completion has set its bit,
  // hence the test on both the key word and the number of names.
  if (((m_wCle & kCTRL_BITS_CLE) != 0 || nNoms >= 2) && bTableau) xThrowError(13, 28, 71015, pszNom);
  if (bThumbnailsDefined() && (m_nType != TYPE_MEMO_BINAIRE || bIsComputed())) xThrowError(13, 54, 71008, pszNom);
  // A computed column skips the checks on type and size, since completion resets its engine type
  // to 0 and its size with it.
  if (!bIsComputed()) {
    if (nNoms < 2) {
      if (m_nType == kCTRL_TYPE_INDEFINI || m_nType == 0) xThrowError(13, 21, 71035, pszNom);
      const u16 e = m_nTypeAnalyse;
      if ((e == 2 || e == 23 || e == 28 || e == 39) && m_nTaille == 0)
        xThrowError(13, 22, 71014, pszNom, 0, static_cast<int>(m_nType));
      // The limits are the largest declared sizes whose stored size still fits in 16 bits: 65534 +
      // 1 = 65535 for types 2 and 23, 65533 + 2 = 65535 for type 28, and 32766 * 2 + 2 = 65534 for
      // type 39, where 32767 would give 65536.
      const u32 nMax = e == 2 || e == 23 ? 65534u : e == 39 ? 32766u : e == 28 ? 65533u : 0xFFFFFFFFu;
      if (m_nTaille > nMax)
        xThrowError(13, e == 28 ? 43 : 42, 71014, pszNom, static_cast<int>(m_nTaille), static_cast<int>(m_nType));
    }
    if (bCtrlMemo(m_nType)) {
      if (nNoms >= 2) xThrowError(13, 57, 71023, pszNom);
      const bool bCle = (m_wCle & kCTRL_BITS_CLE) != 0;
      if (m_nType == TYPE_MEMO_BINAIRE && bCle) xThrowError(13, 57, 71023, pszNom);
      // A text memo may be a key provided that it says how many characters enter the index:
      // completion derives the stored key size from that number. A binary memo was refused as a
      // key just above.
      if (m_nType != TYPE_MEMO_BINAIRE && bCle && m_nTailleCle == 0)
        xThrowError(13, 58, 71014, pszNom, static_cast<int>(m_nTaille), static_cast<int>(m_nType));
      if (bTableau) xThrowError(13, 14, 71021, pszNom);
    }
    if (bIsIdAuto()) {
      // An automatic identifier can't be a key with duplicates alone. The duplicates bit passes
      // when the unique or primary bit is present as well, and completion then reduces the kinds
      // to unique.
      if ((m_wCle & kCLE_DOUBLONS) != 0 && (m_wCle & (kCLE_UNIQUE | kCLE_PRIMAIRE)) == 0)
        xThrowError(13, 31, 71019, pszNom);
      if (bTableau) xThrowError(13, 2, 71018, pszNom);
    }
    // The machine's descriptions of enumerations and combinations are not
    // attached to items yet: such items cannot be created.
    if (m_nType == TYPE_ENUMERATION && vpiGetEnumerationVM() == nullptr) xThrowError(13, 61, 71050, pszNom);
    if (m_nType == TYPE_COMBINAISON && vpiGetCombinaisonVM() == nullptr) xThrowError(13, 62, 71050, pszNom);
  }
  if (vbIsTimestamp()) {
    if (bTableau) xThrowError(13, 80, 71061, pszNom);
    const u16 e = m_nTypeAnalyse;
    if (e != 10 && e != 11 && e != 14 && e != 34) xThrowError(13, 79, 71059, pszNom);
  }
  __xCheckComputedDefaultValue();
  // This is a warning, not an error: the description is accepted. It is raised when a Unicode item
  // has neither a collation nor a described locale, and skipped without a machine to receive it.
  if (piVM != nullptr && bIsUnicode() && m_sCollation.empty() && m_sLocaleDecrite.empty()) {
    _CXErrorModule7 clAvertissement(kCTRL_WARNING_LOCALE, pszNom);
    piVM->SignaleWarningExecutionCodeCourant(&clAvertissement);
  }
}

// ---- Completion.

void CItem::xCompleteDescription(CTableDesc* pclTable, signed char bComposee) {
  // Turns a declared description into the one the engine stores: a composed key gets its
  // components and total size, a simple item gets itself as its single component and its stored
  // size, then the default values are converted to the item's type. Component items must already
  // have their stored sizes, because the key adds those up.
  const std::size_t nNoms = m_tabNomsComposantes.size();
  const bool bMemoTexte = m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_MEMO_UNICODE;
  // The key size survives only for a text memo that is a key by itself, where it holds the
  // declared number of characters. It is cleared elsewhere, and type 41 gets its own value further
  // down.
  if (!(bMemoTexte && (m_wCle & kCTRL_BITS_CLE) != 0 && nNoms < 2)) m_nTailleCle = 0;
  if (bIsComputed()) m_nTypeAnalyse = 0;
  if (bComposee || nNoms >= 2) {
    m_wCle |= kCLE_COMPOSEE;
    // A composed key described without a kind accepts duplicates, and one without an order is
    // ascending. Kinds and orders already present are respected.
    if ((m_wCle & kCTRL_GENRES_CLE) == 0) m_wCle |= kCLE_DOUBLONS;
    if ((m_wCle & kCTRL_ORDRES) == 0) SetOrderType(kORDRE_ASCENDANT, -1);
    m_nTypeAnalyse = 28;
    m_nType = TYPE_BINAIRE;
    m_wTypeKL = 28;
    m_nTaille = 0;
    if (nNoms >= 2 || (bComposee && nNoms >= 1)) {
      // The list is only made longer. Entries that exist keep their flags, which is how an order
      // given for a component before completion is still there for the test below.
      if (m_tabComposantes.size() < m_tabNomsComposantes.size()) m_tabComposantes.resize(m_tabNomsComposantes.size());
      u32 nTaille = 0;
      // A table the program describes may name items it does not hold: the
      // key then has fewer components.
      const bool bDecritParProgramme = pclTable != nullptr && pclTable->m_bDecritParProgramme;
      // Counts the components filled, apart from the names read, so that absent items leave no
      // hole. With three names and the second one absent, entries 0 and 1 are filled and the list
      // is cut back to 3 - 1 = 2.
      std::size_t i = 0;
      std::size_t nAbsents = 0;
      for (const std::wstring& sNom : m_tabNomsComposantes) {
        CItem* pcl = pclTable != nullptr ? pclTable->pclGetItem(sNom.c_str()) : nullptr;
        if (pcl == nullptr && bDecritParProgramme) {
          ++nAbsents;
          continue;
        }
        if (pcl == nullptr) {
          const wchar_t* pszTable = pclTable != nullptr ? pclTable->pszGetLogicalName() : L"";
          xThrowError(13, 27, 71036, sNom.c_str(), pszTable);
        }
        // Neither a memo nor another composed key can be a component. This keeps composed keys one
        // level deep, which matters to the methods that call themselves on each component.
        if (bCtrlMemo(pcl->m_nType)) xThrowError(13, 29, 71022, pszGetName(), sNom.c_str(), pszGetName());
        if (pcl->bComposedKey()) xThrowError(13, 30, 71017, pszGetName(), sNom.c_str(), pszGetName());
        STComposante& st = m_tabComposantes[i];
        st.pclItem = pcl;
        st.nIndicePhysique = pcl->m_nIndicePhysique;
        st.clCollateur.Libere();
        // A text stored on 21 bytes followed by a 4-byte integer gives 20 + 4 = 24. The sum is
        // kept on 32 bits so that it can be tested before it is narrowed to the 16-bit size.
        nTaille += nCtrlPartDansCle(pcl);
        // A component without an order of its own follows its item: ascending if the item is not a
        // key or is an ascending key, descending if it is a descending key, and no order if it is
        // a key with neither bit. Ascending wins when both bits are set.
        if ((st.wFlags & kCTRL_ORDRES) == 0) {
          const int eOrdre = !pcl->bIsKey() || (pcl->m_wCle & kCLE_ASCENDANT) != 0 ? kORDRE_ASCENDANT
                             : (pcl->m_wCle & kCLE_DESCENDANT) != 0               ? kORDRE_DESCENDANT
                                                                                  : kORDRE_AUCUN;
          SetOrderType(eOrdre, static_cast<int>(i));
        }
        if (pcl->bIsUnicode()) SetUnicodeSortFromLocal(static_cast<long>(i));
        ++i;
      }
      if (nAbsents != 0) m_tabComposantes.resize(m_tabComposantes.size() - nAbsents);
      // The key's size is a 16-bit field: past it, the key is too large,
      // as an item of that size would be.
      if (nTaille > 65535) xThrowError(13, 91, 71014, pszGetName(), static_cast<int>(nTaille), static_cast<int>(m_nType));
      m_nTaille = static_cast<u16>(nTaille);
    } else if (bComposee) {
      // The key was told to be composed but has no names: its components were attached as items
      // beforehand. The key itself is skipped, because a simple item lists itself as its component
      // and would otherwise add its own size.
      u32 nTaille = 0;
      for (const STComposante& st : m_tabComposantes)
        if (st.pclItem != nullptr && st.pclItem != this) nTaille += nCtrlPartDansCle(st.pclItem);
      if (nTaille > 65535) xThrowError(13, 92, 71014, pszGetName(), static_cast<int>(nTaille), static_cast<int>(m_nType));
      m_nTaille = static_cast<u16>(nTaille);
    }
  } else {
    // An automatic identifier becomes a unique key whatever kind was asked for. Its order bits are
    // kept, and the test below adds ascending if there are none.
    if (bIsIdAuto()) m_wCle = static_cast<u16>((m_wCle & ~kCTRL_GENRES_CLE) | kCLE_UNIQUE);
    m_tabComposantes.resize(1);
    STComposante& st = m_tabComposantes[0];
    // The single component points back at the item itself. Code that copies an item must therefore
    // redirect or clear this pointer, as xCopyPhysicalDescription and xTransferDescription do, or
    // it would lead to the source.
    st.pclItem = this;
    st.nIndicePhysique = m_nIndicePhysique;
    st.wFlags = m_wCle;
    st.nTailleCle = 0;
    st.clCollateur.Libere();
    if (bIsKey() && (m_wCle & kCTRL_ORDRES) == 0) SetOrderType(kORDRE_ASCENDANT, -1);
    if (m_nTypeAnalyse == 41) {
      // The digit counts are stored unsigned and read as signed, a negative value meaning "not
      // given". Nothing given yields 32 and 38 - 32 = 6 digits, and 10 integer digits alone yield
      // 28 decimals.
      if (static_cast<int>(m_nChiffresEntiers) < 0) m_nChiffresEntiers = 32;
      if (static_cast<int>(m_nChiffresDecimaux) < 0) m_nChiffresDecimaux = 38 - m_nChiffresEntiers;
      m_nTailleCle = 32;
    }
    if (m_nTypeAnalyse == 11) {
      // Brings the size to 2, 4, 6, 8 or 9: 0 becomes 4, 1 becomes 2, 3 becomes 4, 5 becomes 6, 7
      // becomes 8, and anything above 9 becomes 9. The stored size computed below adds one byte to
      // it.
      if (m_nTaille == 0) m_nTaille = 4;
      else if (m_nTaille == 1) m_nTaille = 2;
      else if (m_nTaille > 9) m_nTaille = 9;
      else if (m_nTaille == 3 || m_nTaille == 5 || m_nTaille == 7) ++m_nTaille;
    }
    // The key size goes from characters to bytes with the terminator: 10 becomes 11 for a text
    // memo and 22 for a Unicode one.
    if (bMemoTexte && (m_wCle & kCTRL_BITS_CLE) != 0 && m_nTailleCle != 0)
      m_nTailleCle = m_nType == TYPE_MEMO_TEXTE ? m_nTailleCle + 1 : m_nTailleCle * 2 + 2;
    // A combination's value size comes from its description object, which
    // items do not hold yet: its declared size stays.
    if (m_nTypeAnalyse != QBTYPE_COMBINAISON) {
      // A count still negative here, such as the decimals left by 40 integer digits (38 - 40 =
      // -2), makes the precision 0, for which type 41 takes its full 18 bytes.
      const int nPrecision = static_cast<int>(m_nChiffresEntiers) < 0 || static_cast<int>(m_nChiffresDecimaux) < 0
                                 ? 0
                                 : static_cast<int>(m_nChiffresEntiers + m_nChiffresDecimaux);
      // The declared size is read and the stored size is written to the same field, so completing
      // the same item twice would enlarge it again: a type 2 of 20 becomes 21, then 22.
      const u32 n = s_nPhysicalItemSize(m_nTypeAnalyse, m_nTaille, nPrecision);
      if (n > 65535) xThrowError(13, 60, 71014, pszGetName(), static_cast<int>(n), static_cast<int>(m_nType));
      // A result of 0 leaves the declared size in place, except for a computed column: its engine
      // type was reset to 0 above, so its size becomes 0 as well.
      if (n != 0 || bIsComputed()) m_nTaille = static_cast<u16>(n);
    }
    if (bIsUnicode()) SetUnicodeSortFromLocal();
  }
  // Default values: one per element, constants of the item's value type.
  m_tabDefauts.resize(m_nDimension);
  // An expression is left as it is and a null stays null. A memo gets an empty value of kind 16
  // whatever default it was given, and an element without a value gets the empty value of its
  // type.
  for (CDefaultValue& cl : m_tabDefauts) {
    if (cl.bComputed()) continue;
    CAny& clValeur = cl.m_clValeur;
    if (bCtrlMemo(m_nType)) {
      clValeur = CAny();
      clValeur.__SetType(16);
      clValeur.SetFlags(0);
      continue;
    }
    if (clValeur.nGetTypeCode() == 0) {
      if (bEnumerationOrCombination()) continue;  // their empty values need their description objects
      GetEmptyValue(&clValeur);
      continue;
    }
    if (clValeur.bEstNull()) continue;
    // An empty text stands for no default: the empty value of the type when
    // it does not convert. Any other value that does not convert stays, for
    // the record that takes it to refuse.
    if (m_wTypeKL != 0 && clValeur.nGetTypeCode() != m_wTypeKL && !bEnumerationOrCombination()) {
      // Emptiness is tested before the cast, since the cast works on the value itself and may
      // change it.
      const bool bVide = s_bEmptyText(clValeur);
      clValeur.__nCastTo(m_wTypeKL, nullptr, 0);
      if (bVide && clValeur.nGetTypeCode() != m_wTypeKL) GetEmptyValue(&clValeur);
    }
    const u32 nLogique = nGetLogicalSize(0);
    if (m_nTypeAnalyse == 2) {
      // The cast is done on a copy: if it fails, the default keeps its value. A text longer than
      // the item's logical size is cut to it, and the characters are copied into a string before
      // the value that will receive them is reset.
      CAny clTexte = clValeur;
      const char* psz = nullptr;
      if (clTexte.__nCastTo(18, nullptr, 0) < 100 && clTexte.pclGetKind()->nGetPCASTR(&psz) == 0 && psz != nullptr) {
        const std::size_t n = std::min<std::size_t>(std::strlen(psz), nLogique);
        const std::string s(psz, n);
        clValeur = CAny();
        clValeur.__SetType(18);
        clValeur.pclGetKind()->SetValue(s.data(), static_cast<unsigned long>(s.size()));
        clValeur.SetFlags(0);
      }
    } else if (m_nTypeAnalyse == 39) {
      CAny clTexte = clValeur;
      const wchar_t* psz = nullptr;
      if (clTexte.__nCastTo(16, nullptr, 0) < 100 && clTexte.pclGetKind()->nGetPCWSTR(&psz) == 0 && psz != nullptr) {
        const std::size_t n = std::min<std::size_t>(std::wcslen(psz), nLogique);
        const std::wstring s(psz, n);
        clValeur = CAny();
        clValeur.__SetType(110);
        // The length is given in bytes while the cut above counts characters, hence the
        // multiplication.
        clValeur.pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
        clValeur.SetFlags(0);
      }
    }
  }
  // Without an insertion or modification timestamp the UTC option has no effect, and leaving it
  // set would make two equivalent items differ when their options are compared.
  if (nGetTimestampType() == 0) m_nOptions &= ~kOPTION_TIMESTAMP_UTC;
}

// ---- Comparisons.

bool CItem::bHasCompatibleDescription(const CItem* pclAutre, unsigned nMode, CXError* pclErreur) const {
  // Asks whether this item can take the values of the other one, so the test is not symmetrical:
  // this item may be larger, or be a key when the other is not. It stops at the first obstacle,
  // and the error object adds a message without changing the answer.
  const wchar_t* pszNom = pszGetName();
  if (pclAutre == nullptr) {
    if (pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, 3022, pszNom);
    return false;
  }
  if (!bCtrlMemesCalculs(this, pclAutre, false)) {
    if (pclErreur != nullptr) pclErreur->AddDebugMessage(&gstMyModuleInfo7, 8359, pszNom);
    return false;
  }
  const u16 a = m_nType;
  const u16 b = pclAutre->m_nType;
  // A Unicode item takes an 8-bit text, and likewise for memos. The opposite direction may lose
  // characters, so it is accepted for a plain text in kMODE_UNICODE_VERS_ANSI alone.
  const bool bTypes = a == b || (a == TYPE_UNICODE && b == TYPE_TEXTE) || (a == TYPE_MEMO_UNICODE && b == TYPE_MEMO_TEXTE) ||
                      (a == TYPE_TEXTE && b == TYPE_UNICODE && nMode == kMODE_UNICODE_VERS_ANSI);
  if (!bTypes) {
    if (pclErreur != nullptr) pclErreur->AddDebugMessage(&gstMyModuleInfo7, 3004, pszNom);
    return false;
  }
  if (pclAutre->bIsKey() && !bIsKey()) {
    if (pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, 3008, pszNom);
    return false;
  }
  u32 nCeci = m_nTaille;
  u32 nAutre = pclAutre->m_nTaille;
  // When one side is Unicode, its size is halved so that characters are compared with characters:
  // a Unicode item of 42 bytes gives 21 and takes a text of 21 bytes. The message below reports
  // the sizes before halving.
  if (a == TYPE_UNICODE && b == TYPE_TEXTE) nCeci /= 2;
  else if (a == TYPE_TEXTE && b == TYPE_UNICODE) nAutre /= 2;
  if (nCeci < nAutre && !bComposedKey()) {
    if (pclErreur != nullptr)
      pclErreur->AddUserMessage(&gstMyModuleInfo7, 3007, pszNom, static_cast<int>(m_nTaille),
                                static_cast<int>(pclAutre->m_nTaille));
    return false;
  }
  if (a == TYPE_DECIMAL) {
    // Both parts must be large enough on their own. More decimals do not make up for missing
    // integer digits, even when the total precision is the same.
    if (nGetIntegerPart() < pclAutre->nGetIntegerPart()) {
      if (pclErreur != nullptr)
        pclErreur->AddUserMessage(&gstMyModuleInfo7, 3012, pszNom, nGetIntegerPart(), pclAutre->nGetIntegerPart());
      return false;
    }
    if (nGetDecimalPart() < pclAutre->nGetDecimalPart()) {
      if (pclErreur != nullptr)
        pclErreur->AddUserMessage(&gstMyModuleInfo7, 3013, pszNom, nGetDecimalPart(), pclAutre->nGetDecimalPart());
      return false;
    }
  }
  // Enumerations and combinations: this type must take the other's values.
  // An item without its type (what a data file's description gives) has
  // nothing to compare.
  if (a == TYPE_ENUMERATION && b == TYPE_ENUMERATION) {
    IEnumerationVM* piCeci = m_clTypeExterne.piEnumeration();
    IEnumerationVM* piAutre = pclAutre->m_clTypeExterne.piEnumeration();
    if (piCeci != nullptr && piAutre != nullptr && !piCeci->vbCompatible(piAutre)) {
      if (pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, 8219, pszNom);
      return false;
    }
  } else if (a == TYPE_COMBINAISON && b == TYPE_COMBINAISON) {
    ICombinaisonVM* piCeci = m_clTypeExterne.piCombinaison();
    ICombinaisonVM* piAutre = pclAutre->m_clTypeExterne.piCombinaison();
    if (piCeci != nullptr && piAutre != nullptr && !piCeci->vbCompatible(piAutre)) {
      if (pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, 8220, pszNom);
      return false;
    }
  }
  return true;
}

bool CItem::bHasSameDescriptionAs(const CItem* pclAutre, unsigned nOptions, CXError* pclErreur) const {
  // With an error object the comparison runs on to collect the differences, and the answer is
  // still false if there was one. A few strict tests return at once without a message, so a caller
  // can receive false with an empty error object.
  const wchar_t* pszNom = pszGetName();
  if (pclAutre == nullptr) {
    if (pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, 3022, pszNom);
    return false;
  }
  const bool bStrict = (nOptions & kSAME_STRICT) != 0;
  const bool bPlaces = (nOptions & kSAME_SANS_PLACE) == 0;
  bool bMeme = true;
  // A difference: false at once without an error object; else noted, and
  // the scan goes on.
  auto bArrete = [&]() {
    // Each caller returns when this gives true, so the message calls that follow are reached only
    // with an error object present. The call must stay ahead of any use of pclErreur.
    bMeme = false;
    return pclErreur == nullptr;
  };
  if (bStrict && (m_sGUID != pclAutre->m_sGUID || m_nIndiceLogique != pclAutre->m_nIndiceLogique)) return false;
  if (bPlaces) {
    if (m_nOffset != pclAutre->m_nOffset) {
      if (bArrete()) return false;
      pclErreur->AddDebugMessageNoFormat(
          L"L'emplacement de la rubrique dans l'enregistrement est diff\u00e9rent de l'emplacement d\u00e9crit dans "
          L"l'analyse.");
    }
    if (m_nIndicePhysique != pclAutre->m_nIndicePhysique) {
      if (bArrete()) return false;
      pclErreur->AddUserMessage(&gstMyModuleInfo7, 3000, pszNom, static_cast<int>(m_nIndicePhysique),
                                static_cast<int>(pclAutre->m_nIndicePhysique));
    }
    if (m_nIndiceCle != pclAutre->m_nIndiceCle) {
      if (bArrete()) return false;
      pclErreur->AddDebugMessageNoFormat(
          L"Le rang de la cl\u00e9 dans la liste des cl\u00e9s est different du rang de la cl\u00e9 d\u00e9crit dans "
          L"l'analyse.");
    }
    if (m_nTypeAnalyse != pclAutre->m_nTypeAnalyse) {
      if (bArrete()) return false;
      pclErreur->AddUserMessage(&gstMyModuleInfo7, 3004, pszNom);
    }
    // The key words are compared after primary and unique have been made equivalent. This belongs
    // to the comparison of places, so kSAME_SANS_PLACE skips it just as kSAME_SANS_GENRE_CLE does.
    if ((nOptions & kSAME_SANS_GENRE_CLE) == 0 && (bIsKey() || pclAutre->bIsKey())) {
      u16 w1 = 0;
      u16 w2 = 0;
      CtrlMotsCle(m_wCle, pclAutre->m_wCle, &w1, &w2);
      if (w1 != w2) {
        if (bArrete()) return false;
        pclErreur->AddUserMessage(&gstMyModuleInfo7, 3008, pszNom);
      }
    }
  }
  if (!bCtrlMemesCalculs(this, pclAutre, true)) {
    if (bArrete()) return false;
    pclErreur->AddDebugMessage(&gstMyModuleInfo7, 8359, pszNom);
  }
  if (m_nType != pclAutre->m_nType) {
    if (bArrete()) return false;
    pclErreur->AddDebugMessage(&gstMyModuleInfo7, 3004, pszNom);
  }
  if (!bCtrlEgalSansCasse(m_sNom.sv(), pclAutre->m_sNom.sv())) {
    if (bArrete()) return false;
    pclErreur->AddUserMessage(&gstMyModuleInfo7, 3005, pszNom, pclAutre->pszGetName());
  }
  if (m_nDimension != pclAutre->m_nDimension) {
    if (bArrete()) return false;
    pclErreur->AddUserMessage(&gstMyModuleInfo7, 3006, pszNom, static_cast<int>(m_nDimension),
                              static_cast<int>(pclAutre->m_nDimension));
  }
  // A composed key is exempt because its size is the sum of its components, and those are compared
  // one by one further down.
  if (m_nTaille != pclAutre->m_nTaille && !bComposedKey()) {
    if (bArrete()) return false;
    pclErreur->AddUserMessage(&gstMyModuleInfo7, 3007, pszNom, static_cast<int>(m_nTaille),
                              static_cast<int>(pclAutre->m_nTaille));
  }
  if (bStrict && (m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_MEMO_UNICODE) && bIsKey() &&
      const_cast<CItem*>(this)->nGetKeySize() != const_cast<CItem*>(pclAutre)->nGetKeySize()) {
    if (bArrete()) return false;
    pclErreur->AddUserMessage(&gstMyModuleInfo7, 3008, pszNom);
  }
  if (bStrict && m_wContenu != pclAutre->m_wContenu) {
    if (bArrete()) return false;
    // The message depends on which part of the word differs. A difference of log alone is reported
    // as 3118 when places are compared. When they are not, it makes the answer false without
    // adding a message.
    const bool bLog = bGetLog() != pclAutre->bGetLog();
    if (bPlaces && bLog) pclErreur->AddUserMessage(&gstMyModuleInfo7, 3118, pszNom);
    if (eGetContentType() != pclAutre->eGetContentType()) pclErreur->AddUserMessage(&gstMyModuleInfo7, 3119, pszNom);
    if (bPlaces && !bLog) pclErreur->AddUserMessage(&gstMyModuleInfo7, 3010, pszNom);
  }
  if (bStrict) {
    u32 nMasque = bPlaces ? kCTRL_OPTIONS_STRICTES : 0;
    // The refusal of null is compared on request, and just for items where it is a free choice: an
    // automatic identifier, a composed key or an array is left out. With an empty mask both sides
    // give 0 and agree.
    if ((nOptions & kSAME_NOT_NULL) != 0 && !bIsIdAuto() && !bComposedKey() && m_nDimension < 2)
      nMasque |= kOPTION_NULL_REFUSE;
    if ((m_nOptions & nMasque) != (pclAutre->m_nOptions & nMasque)) return false;
    if (m_tabThumbnails != pclAutre->m_tabThumbnails) return false;
  }
  // A simple item is its own single component, whether or not its list
  // holds that entry yet (a description read from a data file leaves it
  // out).
  const std::size_t nComposantes = bComposedKey() ? m_tabComposantes.size() : 1;
  const std::size_t nComposantesAutre = pclAutre->bComposedKey() ? pclAutre->m_tabComposantes.size() : 1;
  if (nComposantes != nComposantesAutre) {
    if (bArrete()) return false;
    pclErreur->AddUserMessage(&gstMyModuleInfo7, 3011, pszNom, static_cast<int>(nComposantes),
                              static_cast<int>(nComposantesAutre));
  }
  if (bComposedKey()) {
    for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
      const CItem* pclCeci = m_tabComposantes[i].pclItem;
      // A component that the other key does not have is treated as null, and so as different. This
      // lets the scan go on when an error object has already noted unequal counts.
      const CItem* pclLa = i < pclAutre->m_tabComposantes.size() ? pclAutre->m_tabComposantes[i].pclItem : nullptr;
      const wchar_t* pszComposante = pszGetComponent(static_cast<int>(i));
      if (pszComposante == nullptr) pszComposante = L"";
      // Components are compared without an error object: each stops at its first difference, and a
      // single message naming the component is added here instead of its details.
      if (pclCeci == nullptr || pclLa == nullptr || !pclCeci->bHasSameDescriptionAs(pclLa, nOptions, nullptr)) {
        if (bArrete()) return false;
        pclErreur->AddUserMessage(&gstMyModuleInfo7, 3018, pszComposante, pszNom);
      }
      if (i < pclAutre->m_tabComposantes.size() &&
          wGetKeyType(static_cast<int>(i)) != pclAutre->wGetKeyType(static_cast<int>(i))) {
        if (bArrete()) return false;
        pclErreur->AddUserMessage(&gstMyModuleInfo7, 3021, pszComposante, pszNom);
      }
    }
  }
  if (m_nType == TYPE_DECIMAL && pclAutre->m_nType == TYPE_DECIMAL) {
    if (nGetIntegerPart() != pclAutre->nGetIntegerPart()) {
      if (bArrete()) return false;
      pclErreur->AddUserMessage(&gstMyModuleInfo7, 3012, pszNom, nGetIntegerPart(), pclAutre->nGetIntegerPart());
    }
    if (nGetDecimalPart() != pclAutre->nGetDecimalPart()) {
      if (bArrete()) return false;
      pclErreur->AddUserMessage(&gstMyModuleInfo7, 3013, pszNom, nGetDecimalPart(), pclAutre->nGetDecimalPart());
    }
  }
  // Enumerations and combinations: the strict comparison asks the types to
  // be the same for an automatic modification, the other one identical. An
  // item without its type (a data file's description) compares nothing.
  const auto bCompareTypes = [&](auto* piCeci, auto* piAutre, unsigned int nMessage) {
    // Returning false tells the caller to stop. A difference that has been noted returns true,
    // with bMeme already false. The details the types write in clComparaison are dropped, and the
    // general message is added in their place.
    if (piCeci == nullptr || piAutre == nullptr) return true;
    CXError clComparaison(&gstMyModuleInfo7);
    const bool bAccord =
        bStrict ? piCeci->veComparePourModifAuto(piAutre, &clComparaison) == 0 : piCeci->vbIdentique(piAutre);
    if (bAccord) return true;
    if (bArrete()) return false;
    pclErreur->AddUserMessage(&gstMyModuleInfo7, nMessage, pszNom);
    return true;
  };
  if (m_nType == TYPE_ENUMERATION && pclAutre->m_nType == TYPE_ENUMERATION) {
    if (!bCompareTypes(m_clTypeExterne.piEnumeration(), pclAutre->m_clTypeExterne.piEnumeration(), 8219)) return false;
  } else if (m_nType == TYPE_COMBINAISON && pclAutre->m_nType == TYPE_COMBINAISON) {
    if (!bCompareTypes(m_clTypeExterne.piCombinaison(), pclAutre->m_clTypeExterne.piCombinaison(), 8220)) return false;
  }
  if (m_nType == TYPE_UNICODE && pclAutre->m_nType == TYPE_UNICODE) {
    // Two empty collations agree, as do two that differ by case alone. The creation text is
    // accepted on the other item's side and not on this one's.
    const bool bAccord = (m_sCollation.empty() && pclAutre->m_sCollation.empty()) ||
                         bCtrlEgalSansCasse(m_sCollation, pclAutre->m_sCollation) ||
                         ((nOptions & kSAME_SANS_CREATION) == 0 && pclAutre->m_sCollation == kCTRL_LOCALE_CREATION);
    if (!bAccord) {
      if (bArrete()) return false;
      pclErreur->AddUserMessage(&gstMyModuleInfo7, 5376, pszNom, m_sCollation.c_str(), pclAutre->m_sCollation.c_str());
    }
  }
  for (std::size_t i = 0; i < m_tabDefauts.size(); ++i) {
    const CDefaultValue& cl = m_tabDefauts[i];
    const CDefaultValue* pclLa = i < pclAutre->m_tabDefauts.size() ? &pclAutre->m_tabDefauts[i] : nullptr;
    const bool bLaCalcule = pclLa != nullptr && pclLa->bComputed();
    // Two constant defaults are not compared by value: what counts is whether each side is an
    // expression, then the expression's text and its Unicode flag. A missing element on the other
    // side counts as a constant. The first difference is enough, since the message names the item
    // and not the element.
    bool bDifferent = cl.bComputed() != bLaCalcule;
    if (!bDifferent && cl.bComputed()) {
      bool bU1 = false;
      bool bU2 = false;
      bDifferent = cl.sGetTexte(&bU1) != pclLa->sGetTexte(&bU2) || bU1 != bU2;
    }
    if (bDifferent) {
      if (bArrete()) return false;
      pclErreur->AddUserMessage(&gstMyModuleInfo7, 8360, pszNom);
      break;
    }
  }
  return bMeme;
}

// ---- A change of value.

bool CItem::bHasChanged(const CRecord* pcl1, const CRecord* pcl2, int nIndice) const {
  // Two missing records are the same, and one missing record is a change.
  if (pcl1 == nullptr || pcl2 == nullptr) return pcl1 != pcl2;
  if (bComposedKey()) {
    // A composed key has changed as soon as one component has. Components are compared whole,
    // whatever nIndice is. The key is skipped if it lists itself, which would otherwise make the
    // method call itself without end.
    for (const STComposante& st : m_tabComposantes)
      if (st.pclItem != nullptr && st.pclItem != this && st.pclItem->bHasChanged(pcl1, pcl2, -1)) return true;
    return false;
  }
  if (!bStocke()) return false;
  // A negative index covers the whole item with all its elements, and any other index covers one
  // element. The length follows the same choice, so the two lines must be changed together.
  const u32 nDebut = nIndice < 0 ? m_nOffset : nGetOffset(nIndice);
  const u32 nLongueur = nIndice < 0 ? nGetTailleDisque() : m_nTaille;
  // Bytes beyond either record cannot be compared: the value counts as
  // changed.
  if (nDebut + nLongueur > pcl1->nGetDataSize() || nDebut + nLongueur > pcl2->nGetDataSize()) return true;
  const u8* p1 = (*pcl1)[nDebut];
  const u8* p2 = (*pcl2)[nDebut];
  if (m_nType == TYPE_TEXTE) {
    // Texts are compared element by element and up to their terminator, so leftover bytes after it
    // do not count: "AB" followed by different remains is unchanged. A plain byte comparison, as
    // used for the other types, would report a change.
    for (u32 n = 0; n < nLongueur; n += m_nTaille) {
      const auto* psz1 = reinterpret_cast<const char*>(p1 + n);
      const auto* psz2 = reinterpret_cast<const char*>(p2 + n);
      if (std::strncmp(psz1, psz2, m_nTaille) != 0) return true;
    }
  } else if (std::memcmp(p1, p2, nLongueur) != 0) {
    return true;
  }
  if (m_nDimension >= 2) return false;
  if (bIsIdAuto() || bNullRefuse()) return false;
  // The same bytes can stand for a value or for null, for example a 0 and a null held as zeros. An
  // item that can be null has therefore also changed when it is defined in one record and not in
  // the other.
  return pcl1->vbItemValueDefined(this) != pcl2->vbItemValueDefined(this);
}

}  // namespace vj

namespace vj {

// Moves a description from one item to another and leaves the source as a new, empty item. The
// work is done on a local copy, so both items stay as they were if an earlier step fails. A null
// source or the item itself changes nothing.
void CItem::xTransferDescription(CItem* pclAutre) {
  if (pclAutre == nullptr || pclAutre == this) return;
  CItem clRepris(*pclAutre);  // may fail: nothing has changed yet
  clRepris.bSetReadOnly(false);
  for (STComposante& st : clRepris.m_tabComposantes) {
    // The component pointers lead to the source or to items of its table. They are cleared here,
    // so the key needs its components attached again, as xCompleteDescription does, before they
    // are used.
    st.pclItem = nullptr;
    st.clCollateur.Libere();
  }
  clRepris.m_clLiens.Vide();
  clRepris.xResetSource();
  *this = clRepris;
  *pclAutre = CItem();
}

void CItem::xCopyPhysicalDescription(const CItem* pclAutre) {
  if (pclAutre == nullptr || pclAutre == this) return;
  // The copy is built from a blank item, so what is not copied explicitly stays at its default:
  // the key word, the identifier, the links and the computed expression do not follow. This item
  // is replaced at the end, once everything has succeeded.
  CItem cl;
  cl.m_wContenu = kITEM_MODIFIABLE;
  cl.m_nOptions = kOPTION_VISIBLE;
  cl.xSetType(pclAutre->eGetItemType());
  // An engine type the language has no item type for keeps its own types.
  if (cl.m_nTypeAnalyse != pclAutre->m_nTypeAnalyse) {
    cl.m_nTypeAnalyse = pclAutre->m_nTypeAnalyse;
    cl.m_nType = pclAutre->m_nType;
    cl.m_wTypeKL = pclAutre->m_wTypeKL;
  }
  cl.xSetName(pclAutre->pszGetName());
  cl.xSetSource(pclAutre->pszGetSourceName(), pclAutre->pszGetNameInSource());
  cl.xSetDimension(pclAutre->m_nDimension);
  // The size is copied as it stands, already in its stored form, after the type and the dimension
  // have been set. The result must not go through the size computation of xCompleteDescription
  // again.
  cl.m_nTaille = pclAutre->m_nTaille;
  if (cl.m_nTypeAnalyse == 41) cl.m_nTailleCle = 32;
  cl.xSetCaption(pclAutre->pszGetCaption());
  cl.m_sCollation = pclAutre->m_sCollation;
  cl.m_sLocaleDecrite = pclAutre->m_sLocaleDecrite;
  cl.m_nChiffresEntiers = pclAutre->m_nChiffresEntiers;
  cl.m_nChiffresDecimaux = pclAutre->m_nChiffresDecimaux;
  // The copy's values are those of the same type: its description object
  // goes with it (one more reference).
  if (cl.m_nTypeAnalyse == QBTYPE_ENUMERATION || cl.m_nTypeAnalyse == QBTYPE_COMBINAISON)
    cl.m_clTypeExterne = pclAutre->m_clTypeExterne;
  cl.m_tabDefauts = pclAutre->m_tabDefauts;
  cl.m_tabDefauts.resize(cl.m_nDimension);
  cl.m_nOffset = pclAutre->m_nOffset;
  cl.m_nIndicePhysique = pclAutre->m_nIndicePhysique;
  cl.m_nIndiceLogique = pclAutre->m_nIndiceLogique;
  // Of the source's options only the thumbnails one is taken, together with the thumbnail list it
  // goes with. The others keep the blank item's visible option.
  cl.m_nOptions = (cl.m_nOptions & ~kOPTION_THUMBNAILS) | (pclAutre->m_nOptions & kOPTION_THUMBNAILS);
  cl.m_tabThumbnails = pclAutre->m_tabThumbnails;
  *this = cl;
  // The component is set after the assignment because it must point at this item: one set on the
  // local copy would point at an object about to disappear. Its flags are 0, as the copy is not a
  // key.
  m_tabComposantes.clear();
  SetComponent(0, this, 0);
  m_tabComposantes[0].wFlags = 0;
}

}  // namespace vj


namespace vj {

// Compares the item with its former description and marks in the plan the parts of the table to
// rebuild: header, records, index or memos. The calls add up, so several differences may mark the
// same part. The old item is left unchanged, but this one may receive its identifier.
void CItem::xBuildUpgrade(CUpgrade* pclPlan, const CItem* pclAncien) {
  if (pclPlan == nullptr) return;
  const bool bMemoNouveau = bCtrlMemo(m_nType);
  if (pclAncien == nullptr) {
    // A composed key has no bytes of its own in the record, so adding one touches the index alone.
    if (!bComposedKey()) pclPlan->UpgradeRecord();
    if (bIsIdAuto()) pclPlan->NewTableWithNewIDAuto(m_nIndicePhysique);
    if (bIsKey()) pclPlan->UpgradeIndex();
    if (bMemoNouveau) pclPlan->UpgradeMemo();
    return;
  }
  // The old and new positions are paired first, even when nothing else differs, so that the plan
  // can tell where the item's values come from.
  pclPlan->xUpgradeItem(m_nIndicePhysique, pclAncien->m_nIndicePhysique);
  // A new item without identifier takes the old one's.
  if (m_sGUID.empty()) m_sGUID = pclAncien->m_sGUID;
  const bool bCle = bIsKey() || pclAncien->bIsKey();
  const bool bMemo = bMemoNouveau || bCtrlMemo(pclAncien->m_nType);
  // The records are rebuilt in each case. The index follows if the item is or was a key, and the
  // memos if it is or was one, so losing either quality also counts.
  auto Enregistrements = [&](bool bIndex, bool bMemos) {
    pclPlan->UpgradeRecord();
    if (bIndex && bCle) pclPlan->UpgradeIndex();
    if (bMemos && bMemo) pclPlan->UpgradeMemo();
  };
  if (m_nType != pclAncien->m_nType) Enregistrements(true, true);
  if (m_nTypeAnalyse != pclAncien->m_nTypeAnalyse) pclPlan->UpgradeHeader();
  if (!bCtrlEgalSansCasse(m_sNom.sv(), pclAncien->m_sNom.sv())) pclPlan->UpgradeHeader();
  if (m_nDimension != pclAncien->m_nDimension) pclPlan->UpgradeRecord();
  // A change of size moves record and key bytes but leaves the memo contents alone, hence the
  // second false.
  if (m_nTaille != pclAncien->m_nTaille) Enregistrements(true, false);
  if (m_nIndiceLogique != pclAncien->m_nIndiceLogique) pclPlan->UpgradeHeader();
  if (m_nIndicePhysique != pclAncien->m_nIndicePhysique) Enregistrements(true, true);
  // The key words are compared as they are, unlike in bHasSameDescriptionAs: going from primary to
  // unique rebuilds the index.
  if (m_wCle != pclAncien->m_wCle) pclPlan->UpgradeIndex();
  if (m_wContenu != pclAncien->m_wContenu) pclPlan->UpgradeHeader();
  if ((m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_MEMO_UNICODE) && bIsKey() &&
      nGetKeySize() != const_cast<CItem*>(pclAncien)->nGetKeySize())
    pclPlan->UpgradeIndex();
  // The collation decides the order of Unicode keys unless the sort is binary or fast. In those
  // two cases a new collation leaves the index valid and is ignored here.
  if (bIsUnicode() && bIsKey() && (m_wCle & (kCLE_TRI_BINAIRE | kCLE_TRI_RAPIDE)) == 0) {
    const bool bVide1 = m_sCollation.empty();
    const bool bVide2 = pclAncien->m_sCollation.empty();
    if (bVide1 != bVide2 || (!bVide1 && !bCtrlEgalSansCasse(m_sCollation, pclAncien->m_sCollation)))
      pclPlan->UpgradeIndex();
  }
  if (m_nType == TYPE_DECIMAL && (m_nChiffresEntiers != pclAncien->m_nChiffresEntiers ||
                                  m_nChiffresDecimaux != pclAncien->m_nChiffresDecimaux))
    pclPlan->UpgradeRecord();
  // Given several bits, this is true if at least one of them has changed.
  auto bBit = [&](u32 n) { return (m_nOptions & n) != (pclAncien->m_nOptions & n); };
  if (bBit(kOPTION_VISIBLE) || bBit(kOPTION_LOG_CLE) || bBit(kOPTION_NULL_REFUSE) ||
      bBit(kOPTION_TIMESTAMP_INSERTION | kOPTION_TIMESTAMP_MODIFICATION | kOPTION_TIMESTAMP_UTC))
    pclPlan->UpgradeHeader();
  if (bBit(kOPTION_THUMBNAILS) || m_tabThumbnails != pclAncien->m_tabThumbnails) pclPlan->UpgradeMemo();
  // A simple item is its own one component, whether its description lists
  // it (completed from the analysis) or not (read from a data file).
  auto nComposantes = [](const CItem* p) -> std::size_t {
    return p->bComposedKey() ? p->m_tabComposantes.size() : 1;
  };
  if (nComposantes(this) != nComposantes(pclAncien)) pclPlan->UpgradeIndex();
  if (bComposedKey()) {
    // Walks the components both keys have. Extra ones need no work here, because unequal counts
    // have already marked the index.
    for (std::size_t i = 0; i < m_tabComposantes.size() && i < pclAncien->m_tabComposantes.size(); ++i) {
      const CItem* pcl1 = m_tabComposantes[i].pclItem;
      const CItem* pcl2 = pclAncien->m_tabComposantes[i].pclItem;
      // With options 0 the places are compared too, so a component that merely moved in the record
      // also marks the index.
      const bool bMeme = pcl1 == pcl2 || (pcl1 != nullptr && pcl2 != nullptr && pcl1->bHasSameDescriptionAs(pcl2, 0, nullptr));
      if (!bMeme || m_tabComposantes[i].wFlags != pclAncien->m_tabComposantes[i].wFlags) pclPlan->UpgradeIndex();
    }
  }
  // Enumerations and combinations compare their type descriptions, when
  // both items hold theirs (a description read from a data file keeps its
  // types as the file stores them): 1 the values keep their places, 2 some
  // value moves or goes, 3 the types have nothing in common.
  int eComparaison = 0;
  CXError clErreur(&gstMyModuleInfo7);
  if (m_nType == TYPE_ENUMERATION && pclAncien->m_nType == TYPE_ENUMERATION) {
    IEnumerationVM* piNouveau = m_clTypeExterne.piEnumeration();
    IEnumerationVM* piAncien = pclAncien->m_clTypeExterne.piEnumeration();
    // The old type is asked about the new one, in that direction. The result stays at 0, which
    // asks for nothing, when either item lacks its type.
    if (piNouveau != nullptr && piAncien != nullptr) eComparaison = piAncien->veComparePourModifAuto(piNouveau, &clErreur);
  } else if (m_nType == TYPE_COMBINAISON && pclAncien->m_nType == TYPE_COMBINAISON) {
    ICombinaisonVM* piNouveau = m_clTypeExterne.piCombinaison();
    ICombinaisonVM* piAncien = pclAncien->m_clTypeExterne.piCombinaison();
    if (piNouveau != nullptr && piAncien != nullptr) eComparaison = piAncien->veComparePourModifAuto(piNouveau, &clErreur);
  }
  if (eComparaison == 1) pclPlan->UpgradeHeader();
  if (eComparaison == 2) {
    pclPlan->UpgradeHeader();
    pclPlan->UpgradeRecord();
    if (bIsKey()) pclPlan->UpgradeIndex();
  }
  // Thrown last, with the details the comparison wrote in clErreur. The plan already carries the
  // marks made above at that point, so a caller that catches the error must not apply it.
  if (eComparaison == 3) xThrowError(&clErreur, 0);
}

}  // namespace vj

namespace vj {

void CItem::xSetDescription(CTableDesc*, INAItemDescription* piSource, const wchar_t* pszNom) {
  if (piSource == nullptr) xThrowError(13, 33, 71034);
  // The description's version tells which calls it supports. Each call added by a later version
  // sits behind a test on it, and skipping the test would call a method an older driver does not
  // have.
  const int nVersion = piSource->nGetNAVersion();
  // A name given by the caller replaces the driver's one for the item. The source names set below
  // remain those of the driver, which keeps the link with the real column.
  xSetName(pszNom != nullptr && *pszNom != 0 ? pszNom : piSource->pszGetName());
  // The table's connection would say which providers keep other names;
  // descriptions hold no connection yet: the driver's names are taken.
  xSetSource(piSource->pszGetSourceName(), piSource->pszGetNameInSource());
  if (nVersion > 3) {
    xSetXBaseIndexPath(piSource->pszGetXBaseIndexPath());
    xSetXBaseKeyExpression(piSource->pszGetXBaseKeyExpression());
  }
  xSetCaption(piSource->pszGetCaption());
  if (piSource->pszGetExtendedInfo() != nullptr) xSetExtendedInfo(piSource->pszGetExtendedInfo());
  if (piSource->pszGetDBType() != nullptr) xSetDBType(piSource->pszGetDBType());
  int eType = piSource->eNAGetItemType();
  // A type outside 1 to 33, or 8, is brought to 0 before it reaches xSetType, so that a driver
  // can't hand over a value the item does not know.
  if (eType < 1 || eType > 33 || eType == 8) eType = 0;
  xSetType(eType);
  if (m_nTypeAnalyse == 41) m_nTailleCle = 32;
  const u32 nLogique = piSource->nGetLogicalSize(0);
  // The size field has 16 bits. A larger size is held at 65535, where a plain conversion would
  // wrap: 65537 would become 1.
  m_nTaille = static_cast<u16>(nLogique > 65535 ? 65535 : nLogique);
  SetIntegerPart(piSource->nGetIntegerPart());
  SetDecimalPart(piSource->nGetDecimalPart());
  const u32 nDimension = piSource->nGetDimension();
  // Keeps the dimension between 1 and 255. The bounds are tested on the unsigned number, so a huge
  // value gives 255 and does not turn negative.
  xSetDimension(nDimension < 1 ? 1 : nDimension > 255 ? 255 : static_cast<int>(nDimension));
  for (int i = 0; i < m_nDimension; ++i) {
    std::wstring sExpression;
    bool bUnicode = false;
    // For each element an expression comes first, then the driver's constant, then the empty value
    // of the item's type. The last one needs the type and size set above.
    if (nVersion > 10 && piSource->vbGetDefaultExpression(i, &sExpression, &bUnicode)) {
      xSetDefaultExpression(i, sExpression.c_str(), bUnicode);
      continue;
    }
    const CAny* pcl = piSource->pclGetDefaultValue(i);
    if (pcl != nullptr) {
      xSetDefaultValue(*pcl, i);
      // This bit belongs to the whole item and not to one element: in an array, each element
      // without an expression writes it again, so the last of them decides.
      if (pcl->bEstNull()) m_byCalcule |= kETAT_DEFAUT_NULL;
      else m_byCalcule = static_cast<u8>(m_byCalcule & ~kETAT_DEFAUT_NULL);
      continue;
    }
    CAny clVide;
    GetEmptyValue(&clVide);
    xSetDefaultValue(clVide, i);
    m_byCalcule = static_cast<u8>(m_byCalcule & ~kETAT_DEFAUT_NULL);
  }
  if (nVersion > 5) SetUpdatable(piSource->bUpdatable());
  if (nVersion > 8) {
    // A driver that can't answer leaves the option as it was, rather than having it read as a
    // refusal or an acceptance of null.
    m_nOptions = piSource->vbConstraintNullAllowed() ? (m_nOptions & ~kOPTION_NULL_REFUSE)
                                                      : (m_nOptions | kOPTION_NULL_REFUSE);
  }
  if (nVersion > 9) {
    if (m_nTypeAnalyse == QBTYPE_ENUMERATION) SetEnumerationVM(piSource->vpiGetEnumerationVM());
    if (m_nTypeAnalyse == QBTYPE_COMBINAISON) SetCombinaisonVM(piSource->vpiGetCombinaisonVM());
  }
  if (nVersion > 11 && piSource->vbIsComputedColumnAll()) {
    // A driver may declare a computed column without giving its expression. The column is still
    // marked as computed, with an empty text.
    const wchar_t* psz = piSource->vpszGetComputedColumnExpression();
    xSetValueExpression(psz != nullptr ? psz : L"", piSource->vbIsComputedColumnExpressionUnicode(),
                        piSource->vbComputedColumnPersist());
  }
}

}  // namespace vj
