// Structure changes of a table description: the ALTER TABLE operations the
// SQL library runs on a copy of a description, and the upgrade plan that
// says what the files must redo to go from the description stored in a
// data file to a new one.
#include <cstdio>
#include <cwchar>
#include <string>

#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/ErreursQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"

namespace vj {

namespace {

// Changes the item list of a table description in memory, and compares two descriptions to mark
// which parts of an existing table must be redone. The vbAlter operations look items up by folded
// name; checks that throw inside bTdaEssai come back as a false return with the error object
// filled. An operation that adds, drops or retypes an item ends in __AlterRelayout, because
// positions, component numbers, sizes and key lists all follow the order and content of
// m_tabItems. xBuildUpgrade changes no file: it only records steps in the plan, or throws when the
// change is refused.
constexpr unsigned int kTDA_ERR_NOM_PRIS = 72110;
constexpr unsigned int kTDA_ERR_DEUX_IDAUTO = 72111;
constexpr unsigned int kTDA_ERR_ABSENTE = 71036;
constexpr unsigned int kTDA_ERR_SANS_NOM = 71034;
constexpr unsigned int kTDA_ERR_GENERATION = 72202;
constexpr unsigned int kTDA_ERR_GUID_ANALYSE = 72203;
constexpr unsigned int kTDA_ERR_GUID_TABLE = 72204;
constexpr unsigned int kTDA_ERR_VUE = 74310;
constexpr unsigned int kTDA_ERR_PARAMETRE = 72302;
constexpr const wchar_t* kTDA_MARQUE_CREATION = L"##CREATION##\t##CREATION##\t##CREATION##";

// The item of that name ignoring case and accents, without alias mapping.
CItem* pclTdaItem(const CTableDesc* pclDesc, const wchar_t* pszNom) {
  // The wanted name is folded once and each item's name is folded the same way, so "Prénom" finds
  // "PRENOM". The first match in list order is returned.
  const std::wstring s = QBMISC_sNomCompare(pszNom);
  for (CItem* pcl : pclDesc->tabGetItems())
    if (QBMISC_sNomCompare(pcl->pszGetName()) == s) return pcl;
  return nullptr;
}

// Runs an ALTER step: its errors go into the error object.
template <typename Fn>
bool bTdaEssai(CXError* pclErreur, Fn fn) {
  // Only CXError becomes a false return. Another exception, such as a std::bad_alloc from a
  // growing vector, goes on to the caller.
  try {
    return fn();
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

}  // namespace

// Positions, offsets, component indexes, the key and memo lists and the
// disk record size after a change of the item list.
void CTableDesc::__AlterRelayout() {
  // Logical and physical positions are both the index in the list. They are set before the loop on
  // components, which copies the physical ones.
  for (std::size_t i = 0; i < m_tabItems.size(); ++i) {
    m_tabItems[i]->m_nIndiceLogique = static_cast<u16>(i);
    m_tabItems[i]->m_nIndicePhysique = static_cast<u16>(i);
  }
  // Components keep a copy of their item's physical position, which goes stale as soon as an item
  // is inserted before it or removed. A component with no item pointer keeps its number.
  for (CItem* pcl : m_tabItems)
    for (CItem::STComposante& st : pcl->m_tabComposantes)
      if (st.pclItem != nullptr) st.nIndicePhysique = st.pclItem->m_nIndicePhysique;
  // The sizes and the key and memo lists come last, worked out from the list in its final order.
  ReComputeRecordSize();
  __UpdateTabKey();
  __UpdateTabMemo();
}

bool CTableDesc::vbAlterAddItem(IQBItemDescription* piItem, CXError* pclErreur) {
  if (piItem == nullptr) return bSetGPFForKL_And_RetFALSE(40, 42, pclErreur);
  auto* pcl = static_cast<CItem*>(piItem);
  // The item passed in is completed and given its GUID before the name and identifier checks, so
  // it may have changed even when it is refused. The list itself is touched only once these checks
  // have passed.
  return bTdaEssai(pclErreur, [&] {
    pcl->xCheckDescription(nullptr);
    pcl->xCompleteDescription(this, 0);
    pcl->EnsureItemHaveGUID();
    if (pclTdaItem(this, pcl->pszGetName()) != nullptr)
      xThrowError(40, 42, kTDA_ERR_NOM_PRIS, pcl->pszGetName(), m_sNomLogique.c_str());
    // A table holds at most one automatic identifier; a second is refused with the name of the one
    // in place.
    if (pcl->bIsIdAuto()) {
      const CItem* pclId = pclGetIdAutoItem();
      if (pclId != nullptr)
        xThrowError(40, 43, kTDA_ERR_DEUX_IDAUTO, pcl->pszGetName(), m_sNomLogique.c_str(), pclId->pszGetName());
    }
    // Before a trailing run of composed keys, else at the end.
    std::size_t nPlace = m_tabItems.size();
    // The search starts from the front and stops at the first composed key. With A, B, K where K
    // is composed, a new C goes to place 2 and gives A, B, C, K. When the last entry is a plain
    // item, the new one goes to the end, even if a composed key stands earlier.
    if (!m_tabItems.empty() && m_tabItems.back()->bComposedKey()) {
      nPlace = 0;
      while (nPlace < m_tabItems.size() && !m_tabItems[nPlace]->bComposedKey()) ++nPlace;
    }
    m_tabItems.insert(m_tabItems.begin() + static_cast<std::ptrdiff_t>(nPlace), pcl);
    // The list owns one reference on each item it holds; __bAlterDrop gives it back.
    pcl->AddRef();
    pcl->m_bCle = pcl->bIsKey();
    __AlterRelayout();
    return true;
  });
}

bool CTableDesc::vbAlterAddIndex(IQBItemDescription* piIndex, CXError* pclErreur) {
  if (piIndex == nullptr) return bSetGPFForKL_And_RetFALSE(40, 38, pclErreur);
  auto* pclIndex = static_cast<CItem*>(piIndex);
  return bTdaEssai(pclErreur, [&] {
    // Two cases follow. One component and no name, or a name equal to that component's, turns the
    // existing item into a key. Anything else, including one component under a different name,
    // becomes an entry of its own in the list.
    const std::vector<std::wstring>& tabNoms = pclIndex->m_tabNomsComposantes;
    const std::wstring sNom = pclIndex->pszGetName();
    if (tabNoms.size() == 1 && (sNom.empty() || QBMISC_sNomCompare(sNom.c_str()) == QBMISC_sNomCompare(tabNoms[0].c_str()))) {
      // A key on one item.
      CItem* pcl = pclTdaItem(this, tabNoms[0].c_str());
      if (pcl == nullptr) xThrowError(40, 38, kTDA_ERR_ABSENTE, tabNoms[0].c_str(), m_sNomLogique.c_str());
      // An item that is already a key is refused rather than having its options replaced.
      if (pcl->bIsKey()) xThrowError(40, 39, kTDA_ERR_NOM_PRIS, tabNoms[0].c_str(), m_sNomLogique.c_str());
      constexpr u16 kGARDES = CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS | CItem::kCLE_IGNORE_PONCTUATION |
                              CItem::kCLE_ASCENDANT | CItem::kCLE_DESCENDANT;
      // Only the comparison and direction bits are taken from the index description. Duplicates
      // and uniqueness are asked through its methods, and unique wins if both are set. With no
      // direction the key is ascending: a unique index with no other option gives kCLE_UNIQUE |
      // kCLE_ASCENDANT.
      u16 w = pclIndex->m_wCle & kGARDES;
      if (pclIndex->bDuplicates()) w |= CItem::kCLE_DOUBLONS;
      if (pclIndex->bUnique()) w = static_cast<u16>((w & ~CItem::kCLE_DOUBLONS) | CItem::kCLE_UNIQUE);
      if ((w & (CItem::kCLE_ASCENDANT | CItem::kCLE_DESCENDANT)) == 0) w |= CItem::kCLE_ASCENDANT;
      // The old option bits and the top three bits are cleared before the new ones are merged, so
      // no earlier direction or comparison option survives beside them.
      pcl->m_wCle = static_cast<u16>((pcl->m_wCle & ~(kGARDES | 0xE000)) | w);
      pcl->m_bCle = true;
      // An item can be listed as its own component, and that entry holds its own copy of the key
      // flags, which must stay equal to m_wCle.
      for (CItem::STComposante& st : pcl->m_tabComposantes)
        if (st.pclItem == pcl) st.wFlags = pcl->m_wCle;
      // No item moved and no size changed, so only the key list is rebuilt. The index description
      // passed in is not kept in this case.
      __UpdateTabKey();
      return true;
    }
    if (!sNom.empty()) {
      if (pclTdaItem(this, sNom.c_str()) != nullptr)
        xThrowError(40, 38, kTDA_ERR_NOM_PRIS, sNom.c_str(), m_sNomLogique.c_str());
    } else {
      // An unnamed index takes the first free number: if index_0 and index_1 are taken, it becomes
      // index_2. The test covers every entry of the list, so a plain item with such a name also
      // uses up its number.
      for (unsigned n = 0;; ++n) {
        wchar_t sz[32];
        std::swprintf(sz, 32, L"index_%u", n);
        if (pclTdaItem(this, sz) == nullptr) {
          pclIndex->xSetName(sz);
          break;
        }
      }
    }
    pclIndex->xCompleteDescription(this, 1);
    pclIndex->EnsureItemHaveGUID();
    pclIndex->m_bCle = true;
    // Composed keys go at the end, after the items, which is the order vbAlterAddItem relies on
    // when it picks a place.
    m_tabItems.push_back(pclIndex);
    pclIndex->AddRef();
    __AlterRelayout();
    return true;
  });
}

bool CTableDesc::__bAlterDrop(CItem* pcl) {
  // Asked first, while the item still has its components. A composed key is used by no other key
  // here, so dropping one skips the clean-up below.
  const bool bComposee = pcl->bComposedKey();
  for (std::size_t i = 0; i < m_tabItems.size(); ++i)
    if (m_tabItems[i] == pcl) {
      // The item leaves the list but keeps its reference until the end: the code below still
      // compares its address and reads its position.
      m_tabItems.erase(m_tabItems.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  if (!bComposee) {
    // Out of the composed keys that use it; a key left without component
    // leaves the description.
    for (std::size_t i = 0; i < m_tabItems.size();) {
      CItem* pclCle = m_tabItems[i];
      if (pclCle->bComposedKey() && pclCle->bRemoveComponent(pcl) && pclCle->m_tabComposantes.empty()) {
        // The index is not advanced after an erase, since the next entry has moved into this
        // place. The list's reference on the emptied key is given back as well.
        m_tabItems.erase(m_tabItems.begin() + static_cast<std::ptrdiff_t>(i));
        pclCle->dwRelease();
        continue;
      }
      ++i;
    }
    // Out of the full-text indexes that cover it.
    const u32 nPhysique = pcl->m_nIndicePhysique;
    for (std::size_t i = 0; i < m_tabFT.size();) {
      m_tabFT[i]->bRemoveItem(nPhysique);
      // Full-text indexes are owned through plain pointers, so one left with no item is deleted
      // before its entry is erased.
      if (m_tabFT[i]->m_tabItems.empty()) {
        delete m_tabFT[i];
        m_tabFT.erase(m_tabFT.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
    }
  }
  // Gives back the list's reference, which may destroy the item; nothing below may use pcl.
  pcl->dwRelease();
  __AlterRelayout();
  return true;
}

bool CTableDesc::vbAlterDropItem(const wchar_t* pszItem, bool bIgnoreAbsent, CXError* pclErreur) {
  return bTdaEssai(pclErreur, [&] {
    CItem* pcl = pclTdaItem(this, pszItem);
    // With bIgnoreAbsent a missing item counts as success and the description stays as it was.
    if (pcl == nullptr) {
      if (bIgnoreAbsent) return true;
      xThrowError(40, 35, kTDA_ERR_ABSENTE, pszItem != nullptr ? pszItem : L"", m_sNomLogique.c_str());
    }
    return __bAlterDrop(pcl);
  });
}

bool CTableDesc::vbAlterDropIndex(const wchar_t* pszItem, bool bIgnoreAbsent, CXError* pclErreur) {
  return bTdaEssai(pclErreur, [&] {
    CItem* pcl = pclTdaItem(this, pszItem);
    if (pcl == nullptr) {
      if (bIgnoreAbsent) return true;
      xThrowError(40, 37, kTDA_ERR_ABSENTE, pszItem != nullptr ? pszItem : L"", m_sNomLogique.c_str());
    }
    // A composed key exists only as an index, so it leaves the list altogether. A plain item stays
    // and only loses its key.
    if (pcl->bComposedKey()) return __bAlterDrop(pcl);
    // Nothing to remove on an item that is no key. An automatic identifier keeps its key, and the
    // call still returns true.
    if (!pcl->bIsKey() || pcl->bIsIdAuto()) return true;
    // The flags, the boolean and the key number are reset together, then the item's own component
    // entry, so that __UpdateTabKey and the composed data agree that the item is no longer a key.
    pcl->m_wCle = 0;
    pcl->m_bCle = false;
    pcl->m_nIndiceCle = -1;
    for (CItem::STComposante& st : pcl->m_tabComposantes)
      if (st.pclItem == pcl) st.wFlags = 0;
    __UpdateTabKey();
    return true;
  });
}

bool CTableDesc::vbAlterSetDefault(const wchar_t* pszItem, const CAny* pclValeur, CXError* pclErreur) {
  return bTdaEssai(pclErreur, [&] {
    CItem* pcl = pclTdaItem(this, pszItem);
    if (pcl == nullptr) xThrowError(40, 36, kTDA_ERR_ABSENTE, pszItem != nullptr ? pszItem : L"", m_sNomLogique.c_str());
    CAny cl;
    const bool bNull = pclValeur == nullptr || pclValeur->bEstNull();
    // The type is set before the null, so the value handed to the item already has that item's
    // type.
    if (bNull) {
      // A null of the item's type, or its empty value when it refuses null.
      cl.__SetType(pcl->wGetKLType());
      cl.SetNull(pcl->bComputedNullAllowed());
    } else {
      cl = *pclValeur;
      // A value of another type is converted to the item's type; a result of 100 or more from the
      // cast is treated as failure. Nothing has been written to the item at that point.
      if (cl.nGetTypeCode() != pcl->wGetKLType() && cl.__nCastTo(pcl->wGetKLType(), nullptr, 0) >= 100)
        xThrowError(40, 36, kTDA_ERR_PARAMETRE);
    }
    // An array item gets the same default in each of its elements: with a dimension of 3, indexes
    // 0, 1 and 2.
    for (int i = 0; i < pcl->m_nDimension; ++i) pcl->xSetDefaultValue(cl, i);
    // The flag follows the value really stored, not the one asked for: a null request on an item
    // that refuses null stores an empty value and clears the flag.
    if (cl.bEstNull()) pcl->m_byCalcule |= CItem::kETAT_DEFAUT_NULL;
    else pcl->m_byCalcule = static_cast<u8>(pcl->m_byCalcule & ~CItem::kETAT_DEFAUT_NULL);
    return true;
  });
}

bool CTableDesc::vbAlterSetDefaultExpression(const wchar_t* pszItem, const wchar_t* pszExpression, bool bFlag,
                                             CXError* pclErreur) {
  CItem* pcl = pclTdaItem(this, pszItem);
  if (pcl == nullptr)
    return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 45, kTDA_ERR_ABSENTE, pszItem != nullptr ? pszItem : L"",
                                       m_sNomLogique.c_str());
  // Stops at the first element that refuses the expression. If index 2 fails, indexes 0 and 1
  // already carry the new one.
  for (int i = 0; i < pcl->m_nDimension; ++i)
    if (!pcl->vbSetDefaultExpression(pszExpression, bFlag, i, pclErreur)) return false;
  return true;
}

bool CTableDesc::vbAlterRenameItem(const wchar_t* pszItem, const wchar_t* pszNouveau, CXError* pclErreur) {
  return bTdaEssai(pclErreur, [&] {
    if (pszNouveau == nullptr || *pszNouveau == 0) xThrowError(40, 32, kTDA_ERR_SANS_NOM);
    CItem* pcl = pclTdaItem(this, pszItem);
    if (pcl == nullptr) xThrowError(40, 33, kTDA_ERR_ABSENTE, pszItem != nullptr ? pszItem : L"", m_sNomLogique.c_str());
    // The new name is checked against every item, the renamed one included, so going from "Nom" to
    // "NOM" is refused as a name already taken. No relayout follows, as no position or size
    // changes.
    const std::wstring sNouveau = QBMISC_sNomCompare(pszNouveau);
    for (const CItem* pclAutre : tabGetItems())
      if (QBMISC_sNomCompare(pclAutre->pszGetName()) == sNouveau)
        xThrowError(40, 34, kTDA_ERR_NOM_PRIS, pszNouveau, m_sNomLogique.c_str());
    pcl->xSetName(pszNouveau);
    return true;
  });
}

bool CTableDesc::vbAlterItemType(const wchar_t* pszItem, int eType, int nTaille, int nEchelle, const wchar_t* pszLocale,
                                 CXError* pclErreur) {
  return bTdaEssai(pclErreur, [&] {
    CItem* pcl = pclTdaItem(this, pszItem);
    if (pcl == nullptr || pcl->bComposedKey())
      xThrowError(40, 40, kTDA_ERR_ABSENTE, pszItem != nullptr ? pszItem : L"", m_sNomLogique.c_str());
    // Types 1 and 28 are subject to the rule of one automatic identifier per table. The item
    // itself may already be that identifier, and then it passes.
    if (eType == 1 || eType == 28) {
      const CItem* pclId = pclGetIdAutoItem();
      if (pclId != nullptr && pclId != pcl)
        xThrowError(40, 41, kTDA_ERR_DEUX_IDAUTO, pcl->pszGetName(), m_sNomLogique.c_str(), pclId->pszGetName());
    }
    // The new type is built and checked on a temporary item, so that a refusal thrown by these
    // checks leaves the real item as it was.
    CItem clTemp(pcl->pszGetName(), 0, 0);
    clTemp.xSetType(eType);
    // For types 2, 23 and 29 the size is brought into 0..65535 to fit 16 bits: -1 becomes 0 and
    // 70000 becomes 65535.
    if (eType == 2 || eType == 23 || eType == 29) clTemp.m_nTaille = static_cast<u16>(nTaille < 0 ? 0 : nTaille > 65535 ? 65535 : nTaille);
    else if (eType == 11) clTemp.m_nTaille = 4;
    else if (eType == 14) clTemp.m_nTaille = 8;
    else if (eType == 31) {
      // At most 38 digits in all, the scale taking precedence over the precision. Asked for 50 and
      // 6, it gives 32 integer and 6 decimal digits; 5 and 8 give 0 and 8; 10 and 40 give 0 and
      // 38.
      int nPrecision = nTaille > 38 ? 38 : nTaille;
      int nScale = nEchelle < 0 ? 0 : nEchelle;
      if (nPrecision < nScale) nPrecision = nScale;
      if (nScale >= 38) nPrecision = nScale = 38;
      clTemp.SetIntegerPart(nPrecision - nScale);
      clTemp.SetDecimalPart(nScale);
    }
    clTemp.xCheckDescription(nullptr);
    clTemp.xCompleteDescription(this, 0);
    // A composed key made of it refuses what its completion refuses, the
    // table unchanged: a memo component, a key past 16 bits.
    for (const CItem* pclCle : m_tabItems) {
      if (!pclCle->bComposedKey() || pclCle == pcl) continue;
      bool bComposante = false;
      for (const CItem::STComposante& st : pclCle->m_tabComposantes) bComposante = bComposante || st.pclItem == pcl;
      if (!bComposante) continue;
      if (clTemp.bMemo()) xThrowError(40, 45, 71022, pclCle->pszGetName(), pcl->pszGetName(), pclCle->pszGetName());
      // The key's size is worked out with clTemp in place of the item. 65535 is accepted and 65536
      // refused, before any field of the item changes.
      const u32 nTailleCle = pclCle->nTailleComposantes(pcl, &clTemp);
      if (nTailleCle > 65535)
        xThrowError(40, 46, 71014, pclCle->pszGetName(), static_cast<int>(nTailleCle), static_cast<int>(pclCle->m_nType));
    }
    u32 nTailleCle = clTemp.nGetKeySize();
    // An item that becomes an automatic identifier also becomes a unique ascending key. A key that
    // becomes a memo loses its key and gets a key size of 0. In other cases the key flags stay as
    // they were.
    if (!pcl->bIsKey() && clTemp.bIsIdAuto()) {
      pcl->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
      pcl->m_bCle = true;
    } else if (pcl->bIsKey() && !pcl->bMemo() && clTemp.bMemo()) {
      pcl->m_wCle = 0;
      pcl->m_bCle = false;
      pcl->m_nIndiceCle = -1;
      nTailleCle = 0;
    }
    // From here the item is changed field by field from the temporary one; its name, GUID and
    // place in the list are left alone.
    pcl->m_nTypeAnalyse = clTemp.m_nTypeAnalyse;
    pcl->m_nType = clTemp.m_nType;
    pcl->m_wTypeKL = clTemp.m_wTypeKL;
    // Enumerations and combinations get 0xFFFFFFFF in both digit counts instead of the temporary
    // item's values.
    const bool bEnumCombi = clTemp.bEnumerationOrCombination();
    pcl->m_nChiffresEntiers = bEnumCombi ? 0xFFFFFFFFu : clTemp.m_nChiffresEntiers;
    pcl->m_nChiffresDecimaux = bEnumCombi ? 0xFFFFFFFFu : clTemp.m_nChiffresDecimaux;
    pcl->m_nTaille = clTemp.m_nTaille;
    pcl->SetKeySize(nTailleCle);
    // The item's own component entry follows the flags, which may just have been set or cleared.
    for (CItem::STComposante& st : pcl->m_tabComposantes)
      if (st.pclItem == pcl) st.wFlags = pcl->m_wCle;
    pcl->m_sLocaleDecrite = pszLocale != nullptr ? pszLocale : L"";
    pcl->SetUnicodeLocaleTransforme(pszLocale != nullptr ? pszLocale : L"");
    // The composed keys made of it take its new length and key size: kept
    // as they were, a widened item's values would be cut in their keys.
    for (CItem* pclCle : m_tabItems) {
      if (!pclCle->bComposedKey()) continue;
      for (const CItem::STComposante& st : pclCle->m_tabComposantes)
        if (st.pclItem == pcl) {
          // Its length from its components' values, its key size from
          // their keys (a component's own key size kept where one is set).
          pclCle->bCorrectSize();
          pclCle->SetKeySize(0);
          (void)pclCle->nGetKeySize();
          break;
        }
    }
    __AlterRelayout();
    return true;
  });
}

// xBuildUpgrade pairs items by GUID first, and a GUID is what lets it follow an item through a
// change of name.
void CTableDesc::EnsureAllItemHaveGUID() {
  for (CItem* pcl : m_tabItems) pcl->EnsureItemHaveGUID();
}

// ---- The upgrade plan.

namespace {

// The data file's cipher method as the files use it: a method 3 with the
// variant flag is no cipher when that table has no password.
u8 nTdaCrypt(u8 nMethode, u32 nFlags, u32 nVariante, bool bMotDePasse) {
  // Method 3 with the variant flag and no password gives 0, and with a password it stays 3;
  // another method is returned unchanged. Comparing these results avoids a rewrite when two
  // settings amount to the same cipher.
  return nMethode == 3 && (nFlags & nVariante) != 0 && !bMotDePasse ? 0 : nMethode;
}

bool bTdaExt(const std::wstring& a, const std::wstring& b) {
  // An empty extension stands for .fic, so "" and ".FIC" are equal and do not count as a change of
  // file name.
  const auto Norm = [](const std::wstring& s) { return QBMISC_sNomCompare(s.empty() ? L".fic" : s.c_str()); };
  return Norm(a) == Norm(b);
}

}  // namespace

void CTableDesc::xBuildUpgrade(CUpgrade* pclPlan, const CTableDesc* pclAncien, const wchar_t* pszFichier) const {
  CUpgrade& p = *pclPlan;
  const CTableDesc& a = *pclAncien;
  const wchar_t* pszF = pszFichier != nullptr ? pszFichier : L"";
  // In this method "this" is the new description and a the one stored in the file. Steps only
  // accumulate in the plan, so asking for the same step from several tests does no harm.
  p.CheckOption();
  // A different GUID normally means another analysis or another table, and is refused unless the
  // matching force option is set. When forced, the header must be redone to hold the new GUID.
  if (QBMISC_sNomCompare(m_sGUIDAnalyse.c_str()) != QBMISC_sNomCompare(a.m_sGUIDAnalyse.c_str())) {
    if (!p.bForceAnalysisGUID()) xThrowError(40, 1, kTDA_ERR_GUID_ANALYSE, pszF);
    p.UpgradeHeader();
  }
  if (QBMISC_sNomCompare(m_sGUIDTable.c_str()) != QBMISC_sNomCompare(a.m_sGUIDTable.c_str())) {
    if (!p.bForceTableGUID())
      xThrowError(40, 2, kTDA_ERR_GUID_TABLE, pszF, pszGetDescribedLogicalName(), a.pszGetDescribedLogicalName());
    p.UpgradeHeader();
  }
  // Going back to a lower generation needs the rollback option or one of the two force options: a
  // file at 5 and a description at 3 is refused without them. Going up from 3 to 5 only marks the
  // header.
  if (m_nGeneration < a.m_nGeneration) {
    if (!p.bRollbackAllowed() && !p.bForceAnalysisGUID() && !p.bForceTableGUID())
      xThrowError(40, 13, kTDA_ERR_GENERATION, pszF);
    p.UpgradeHeader();
  } else if (m_nGeneration > a.m_nGeneration) {
    p.UpgradeHeader();
  }
  // An exact comparison, unlike the folded ones around it: a logical name that differs only in
  // case still marks the header.
  if (std::wcscmp(pszGetDescribedLogicalName(), a.pszGetDescribedLogicalName()) != 0) p.UpgradeHeader();
  if (QBMISC_sNomCompare(m_sNomPhysique.c_str()) != QBMISC_sNomCompare(a.m_sNomPhysique.c_str()) || !bTdaExt(m_sExtension, a.m_sExtension)) {
    p.SetNameChange();
    p.UpgradeHeader();
  }
  if (m_sRepertoire != a.m_sRepertoire || m_sSauvegarde != a.m_sSauvegarde || m_sOperations != a.m_sOperations ||
      m_sSauvegardeLog != a.m_sSauvegardeLog)
    p.UpgradeHeader();
  if (nGetDiskRecordSize() != a.nGetDiskRecordSize()) p.UpgradeRecord();
  if (nGetNumItemPhysicallyInFic() != a.nGetNumItemPhysicallyInFic()) p.UpgradeRecord();
  // Default records are compared only when both sides have one, and their nulls count only when
  // both tables support null.
  if (pclGetDefaultRecord() != nullptr && a.pclGetDefaultRecord() != nullptr &&
      !pclGetDefaultRecord()->bSameContent(a.pclGetDefaultRecord(), m_bNull && a.m_bNull))
    p.UpgradeHeader();
  if (m_nFormat != a.m_nFormat) {
    p.UpgradeRecord();
    p.UpgradeIndex();
  }
  if (m_bReplique != a.m_bReplique) p.UpgradeHeader();
  // This setting marks the memo, index and full-text files, but not the records.
  if (m_bHuge != a.m_bHuge) {
    p.UpgradeMemo();
    p.UpgradeIndex();
    p.UpgradeFTX();
  }
  if (m_bTransaction != a.m_bTransaction) p.UpgradeHeader();
  // When both sides have the setting, the plan is told about the space without any step being
  // marked. When only one has it, records and indexes are redone as well.
  if (m_bEspace55 && a.m_bEspace55) p.SetAddSpace();
  if (m_bEspace55 != a.m_bEspace55) {
    if (a.m_bEspace55) p.SetDeleteSpace();
    else p.SetAddSpace();
    p.UpgradeRecord();
    p.UpgradeIndex();
  }
  if (m_bLog != a.m_bLog || m_nMethodeLog != a.m_nMethodeLog || m_bSecure != a.m_bSecure) p.UpgradeHeader();
  // Password state is taken for each side on its own: the same method 3 with the variant flag
  // compares as 0 against 3 if only one side has a password, and so marks the files.
  const bool bMdpN = p.bNewPasswordProtected();
  const bool bMdpA = p.bOldPasswordProtected();
  if (nTdaCrypt(m_nCryptDonnees, m_nFlags, kFLAG_VARIANTE_DONNEES, bMdpN) !=
      nTdaCrypt(a.m_nCryptDonnees, a.m_nFlags, kFLAG_VARIANTE_DONNEES, bMdpA))
    p.UpgradeRecord();
  const bool bIndexCryptDiffere = nTdaCrypt(m_nCryptIndex, m_nFlags, kFLAG_VARIANTE_INDEX, bMdpN) !=
                                  nTdaCrypt(a.m_nCryptIndex, a.m_nFlags, kFLAG_VARIANTE_INDEX, bMdpA);
  // A difference of index cipher matters only if at least one side has keys; the same result
  // serves again for full-text indexes below.
  if (nGetNumKeys() > 0 || a.nGetNumKeys() > 0) {
    if (a.nGetNumKeys() > 0) p.OldTableWithIndex();
    if (nGetNumKeys() > 0) p.NewTableWithIndex();
    if (bIndexCryptDiffere) p.UpgradeIndex();
  }
  for (const CItem* pcl : m_tabItems)
    if (pcl->bMemo() && pcl->bIsKey()) p.NewTableWithIndexMmo();
  // The entries of a full-text index are positions in m_tabItems, so they are checked against its
  // size before use.
  for (const CFTDesc* pclFT : m_tabFT)
    for (u32 n : pclFT->m_tabItems)
      if (n < m_tabItems.size() && m_tabItems[n]->bMemo()) p.NewTableWithFTMmo();
  if (nGetNumFTIndex() > 0 || a.nGetNumFTIndex() > 0) {
    if (a.nGetNumFTIndex() > 0) p.OldTableWithFTIndex();
    if (nGetNumFTIndex() > 0) p.NewTableWithFTIndex();
    if (bIndexCryptDiffere) p.UpgradeFTX();
  }
  if (nGetNumMemos() > 0 || a.nGetNumMemos() > 0) {
    if (a.nGetNumMemos() > 0) p.OldTableWithMemo();
    if (nGetNumMemos() > 0) p.NewTableWithMemo();
    if (nTdaCrypt(m_nCryptMemo, m_nFlags, kFLAG_VARIANTE_MEMO, bMdpN) !=
        nTdaCrypt(a.m_nCryptMemo, a.m_nFlags, kFLAG_VARIANTE_MEMO, bMdpA))
      p.UpgradeMemo();
    // Changing the memo packing marks the records too, not only the memo file.
    if (m_nPackMemo != a.m_nPackMemo) {
      p.UpgradeRecord();
      p.UpgradeMemo();
    }
  }
  if (nGetNumItemPhysicallyInFic() != a.nGetNumItemPhysicallyInFic()) p.UpgradeRecord();
  if (nGetNumKeys() != a.nGetNumKeys()) p.UpgradeIndex();
  if (nGetNumMemos() != a.nGetNumMemos()) {
    p.UpgradeRecord();
    p.UpgradeMemo();
  }
  // Losing null support only marks the header, while gaining it has a step of its own.
  if (m_bNull != a.m_bNull) {
    if (a.m_bNull) p.UpgradeHeader();
    else p.UpgradeNullSupport();
  }
  // Here the costs run the other way: losing the setting marks the records, gaining it marks only
  // the header.
  if (m_bRepeatableRead != a.m_bRepeatableRead) {
    if (a.m_bRepeatableRead) p.UpgradeRecord();
    else p.UpgradeHeader();
  }
  for (CItem* pcl : m_tabItems) {
    const CItem* pclAncienItem = nullptr;
    // Matching by GUID lets a renamed item find its old self. The name is used when the new item
    // has no GUID, or when a forced GUID left it unmatched. With no match, the item's own
    // xBuildUpgrade gets null for the old item.
    if (!pcl->m_sGUID.empty())
      for (const CItem* pclA : a.m_tabItems)
        if (pclA->m_sGUID == pcl->m_sGUID) pclAncienItem = pclA;
    if (pcl->m_sGUID.empty() || (pclAncienItem == nullptr && (p.bForceAnalysisGUID() || p.bForceTableGUID())))
      pclAncienItem = a.pclGetItem(pcl->pszGetName());
    pcl->xBuildUpgrade(pclPlan, pclAncienItem);
  }
  if (nGetNumFTIndex() != a.nGetNumFTIndex()) {
    p.UpgradeFTX();
  } else {
    // Each index names its items through the description that holds it.
    for (CFTDesc* pclFT : m_tabFT) pclFT->SetHolder(const_cast<CTableDesc*>(this));
    for (CFTDesc* pclFT : a.m_tabFT) pclFT->SetHolder(const_cast<CTableDesc*>(&a));
    // With equal counts, indexes are paired by folded name, so a renamed one finds no pair and
    // marks the step. Positions are compared in order: {2, 4} and {4, 2} count as different.
    for (const CFTDesc* pclFT : m_tabFT) {
      const CFTDesc* pclA = nullptr;
      for (const CFTDesc* pclB : a.m_tabFT)
        if (QBMISC_sNomCompare(pclB->pszGetName()) == QBMISC_sNomCompare(pclFT->pszGetName())) pclA = pclB;
      // The same items at the same places, and the same filters: words
      // cut, kept or dropped otherwise need the index made again.
      if (pclA == nullptr || pclA->m_tabItems != pclFT->m_tabItems || pclA->m_nValeur != pclFT->m_nValeur ||
          !pclFT->bHasSameDescriptionAs(*pclA, CFTDesc::kSAME_FILTRES, nullptr))
        p.UpgradeFTX();
    }
  }
  // The steps are read only after the plan has been closed.
  p.EndOfBuild();
  const u32 n = p.nGetSteps();
  // When the old description is a view, the plan passes only if it marks indexes and neither
  // records nor memos; any other plan throws.
  if (a.m_bVue && ((n & (CUpgrade::kETAPE_ENREGISTREMENTS | CUpgrade::kETAPE_MEMOS)) != 0 ||
                   (n & CUpgrade::kETAPE_INDEX) == 0))
    xThrowError(40, 44, kTDA_ERR_VUE, a.m_sNomLogique.c_str());
}

void CTableDesc::InitLocaleForUpgrade(const CTableDesc* pclAncien, const wchar_t* pszLocale) {
  // Sources in order of preference: the old table's creation locale, the caller's locale, the
  // collation of an old Unicode item carrying the creation mark, that of another Unicode item,
  // then the edition. The loops run to the end, but the empty() test keeps the first collation
  // found.
  std::wstring sLocale = !pclAncien->m_sLocaleCreation.empty() ? pclAncien->m_sLocaleCreation
                                                               : std::wstring(pszLocale != nullptr ? pszLocale : L"");
  if (sLocale.empty()) {
    for (const CItem* pcl : pclAncien->m_tabItems)
      if (sLocale.empty() && pcl->bIsUnicode() && pcl->m_sLocaleDecrite == kTDA_MARQUE_CREATION)
        sLocale = pcl->m_sCollation;
    for (const CItem* pcl : pclAncien->m_tabItems)
      if (sLocale.empty() && pcl->bIsUnicode() && pcl->m_sLocaleDecrite != kTDA_MARQUE_CREATION)
        sLocale = pcl->m_sCollation;
    if (sLocale.empty()) {
      // An English edition marks its version stamp with "A" third.
      const wchar_t* pszVersion = CModuleCourant::pszGetVersion();
      // The length is checked before the third character is read. A stamp starting "25A" gives the
      // English locale; a null or shorter one gives the French.
      const bool bAnglais = pszVersion != nullptr && std::wcslen(pszVersion) > 2 && pszVersion[2] == L'A';
      sLocale = bAnglais ? L"EN\tUS\t" : L"FR\tFR\t";
    }
  }
  for (CItem* pcl : m_tabItems) {
    // Only Unicode items carrying the creation mark are changed; one with an explicit locale keeps
    // its collation.
    if (!pcl->bIsUnicode() || pcl->m_sLocaleDecrite != kTDA_MARQUE_CREATION) continue;
    const CItem* pclA = pclAncien->pclGetItem(pcl->pszGetName());
    // The collator is released along with the change of collation, so that it does not outlive the
    // text it goes with. The collation of the old item of the same name wins over the table-wide
    // one.
    pcl->m_clCollateur.Libere();
    pcl->m_sCollation = pclA != nullptr && !pclA->m_sCollation.empty() ? pclA->m_sCollation : sLocale;
  }
}

}  // namespace vj
