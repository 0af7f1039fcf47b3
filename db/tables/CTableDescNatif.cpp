// A table description built from a native driver's description of a data
// source: its general values, its connection, and its items with their
// keys and the components of its composed keys.
#include <cstdio>
#include <string>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "include/INADataSourceDescription.h"
#include "include/INAItemDescription.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTDN_ERR_SANS_BASE = 73209;
constexpr unsigned int kTDN_ERR_COMPOSANTE = 72335;
constexpr unsigned int kTDN_ERR_COMPOSANTE_ABSENTE = 71038;

// Gives back an interface pointer of the driver at the end of a scope.
struct STTdnLibere {
  // Null is accepted, and then nothing is released. Keep one holder for each pointer, since a copy
  // of this struct would release it a second time.
  INAItemDescription* pi;
  ~STTdnLibere() {
    if (pi != nullptr) pi->nExternalRelease();
  }
};

// Building a std::wstring from a null pointer is undefined behaviour, so a null text from the
// driver becomes an empty one first.
const wchar_t* TdnTexte(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

}  // namespace

CTableDesc* CTableDesc::xpclGetTableDesc(INADataSourceDescription* piSource, const CNAQBConnectionDescription* pclConnexion,
                                         const wchar_t* pszNom) {
  auto* pcl = new CTableDesc();
  // This reference is the one handed to the caller, who must release it. On an exception it is
  // dropped before the error goes on, so no half-filled description gets out.
  pcl->dwAddRef();
  try {
    pcl->__xInitTableDesc(pszNom != nullptr ? pszNom : piSource->pszGetLogicalName(), piSource, pclConnexion);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CTableDesc::__xInitTableDesc(const wchar_t* pszNom, INADataSourceDescription* piSource,
                                  const CNAQBConnectionDescription* pclConnexion) {
  // The defaults must come first: they reset the type, the connection, the table name and m_bNull,
  // and would wipe the driver's values if run later.
  xInitDefaultDescription(pszNom);
  m_bNull = true;
  // The version decides what is asked of the driver: at version 4, the extension and the sub type
  // are read but not the caption.
  const int nVersion = piSource->nGetNAVersion();
  m_sNomPhysique = TdnTexte(piSource->pszGetPhysicalName());
  m_sNomTableBD = TdnTexte(piSource->pszGetDBTableName());
  if (nVersion > 4) m_sLegende = TdnTexte(piSource->pszGetCaption());
  // With an older driver or a null extension, the .fic set by the defaults stays.
  if (nVersion > 2 && piSource->pszGetExtension() != nullptr) xSetExtension(piSource->pszGetExtension());
  m_sInfoEtendue = TdnTexte(piSource->pszGetExtendedInfo());
  m_sType = TdnTexte(piSource->pszGetType());
  m_sProprietaire = TdnTexte(piSource->pszGetOwner());
  m_sBaseDefaut = TdnTexte(piSource->pszGetDefaultDatabase());
  if (pclConnexion != nullptr) {
    // A server connection must name a default database; this is checked before the type is changed
    // or the connection copied.
    if (pclConnexion->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR &&
        *pclConnexion->pszGetConnectionDefaultDataBase() == 0)
      xThrowError(40, 27, kTDN_ERR_SANS_BASE, pclConnexion->pszGetName());
    m_eTypeDonnees = 13;
    m_eSousType = -1;
    // The state is reset on a clone, so the caller's connection description keeps its own.
    CNAQBConnectionDescription* pclCopie = pclConnexion->xpclGetClone();
    pclCopie->SetState(0);
    SetConnection(pclCopie);
  }
  if (nVersion > 3) {
    const int e = piSource->eGetNASubDataType();
    // Driver values 2 to 6 become 1 to 5, so 4 gives 3; any other value, such as 0 or 7, gives -1.
    m_eSousType = e >= 2 && e <= 6 ? e - 1 : -1;
  }
  // The driver's order is kept, and it matters: a composed key finds its components only among the
  // items already added.
  for (int i = 0; i < piSource->nGetNumItems(); ++i) {
    const STTdnLibere st{piSource->piNAGetItem(i)};
    if (st.pi != nullptr) xAddItem(st.pi);
  }
  // These two calls follow the loop so that they work on the complete list of items.
  PrimaryKeyToNotNull();
  xCreateDefaultRecord();
}

void CTableDesc::xAddItem(INAItemDescription* piSource) {
  auto* pcl = new CItem();
  pcl->AddRef();
  try {
    // A name already taken gets 2, 3, 4... after it.
    const std::wstring sNom = TdnTexte(piSource->pszGetName());
    // Stays null when the name is free. Otherwise it points into sLibre, which must therefore live
    // until xSetDescription has returned.
    const wchar_t* pszLibre = nullptr;
    std::wstring sLibre;
    if (pclGetItem(pszGetItemOriginalName(sNom.c_str())) != nullptr) {
      // With NOM and NOM2 both taken, the loop passes over 2 and stops at 3.
      for (int n = 2; n < 0x7FFFFFFF; ++n) {
        wchar_t sz[16];
        std::swprintf(sz, 16, L"%d", n);
        sLibre = pszGetItemOriginalName((sNom + sz).c_str());
        if (pclGetItem(sLibre.c_str()) == nullptr) break;
      }
      pszLibre = sLibre.c_str();
    }
    pcl->xSetDescription(this, piSource, pszLibre);
    // The item is not in the list yet, so the list's size is the position it will take.
    pcl->m_nIndiceLogique = static_cast<u16>(m_tabItems.size());
    pcl->m_nIndicePhysique = static_cast<u16>(m_tabItems.size());
    // An item starts where the previous one ends: after an item at offset 10 taking 4 bytes, the
    // next one is at 14.
    pcl->m_nOffset = m_tabItems.empty() ? 0 : m_tabItems.back()->m_nOffset + m_tabItems.back()->nGetTailleDisque();
    if (piSource->bIsKey()) {
      u16 w = 0;
      // These are assignments, so the last true test wins: a key reported as primary and unique
      // ends up unique, and duplicates override both.
      if (piSource->bPrimary()) w = CItem::kCLE_PRIMAIRE;
      if (piSource->bUnique()) w = CItem::kCLE_UNIQUE;
      if (piSource->bDuplicates()) w = CItem::kCLE_DOUBLONS;
      // Descending needs the driver to say descending and not ascending; both or neither gives
      // ascending.
      w |= !piSource->bGetAscendant(-1) && piSource->bGetDescendant(-1) ? CItem::kCLE_DESCENDANT : CItem::kCLE_ASCENDANT;
      if (piSource->bGetIgnoreCase(-1)) w |= CItem::kCLE_IGNORE_CASSE;
      if (piSource->bGetIgnorePunctuation(-1)) w |= CItem::kCLE_IGNORE_PONCTUATION;
      if (piSource->bGetIgnoreAccent(-1)) w |= CItem::kCLE_IGNORE_ACCENTS;
      pcl->m_wCle = w;
      pcl->m_bCle = true;
      pcl->m_nIndiceCle = static_cast<int>(m_tabCles.size());
    }
    if (piSource->bIsComposedKey()) {
      pcl->m_wCle |= CItem::kCLE_COMPOSEE;
      pcl->m_bCle = true;
      // When the key as a whole states no direction, its components are all taken as ascending,
      // whatever the driver says of each.
      const bool bSansOrdre = !piSource->bGetAscendant(-1) && !piSource->bGetDescendant(-1);
      const int nComposantes = piSource->nGetNumComponents();
      // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
      // size.
      pcl->m_tabComposantes.assign(static_cast<std::size_t>(nComposantes > 0 ? nComposantes : 0),
                                   CItem::STComposante());
      pcl->m_tabNomsComposantes.clear();
      // The driver numbers components from 1, while the table starts at 0: component 1 goes into
      // slot 0.
      for (int k = 1; k <= nComposantes; ++k) {
        const STTdnLibere stComposante{piSource->piGetItemComponent(k)};
        if (stComposante.pi == nullptr) {
          const wchar_t* pszAcces = m_pclConnexion != nullptr ? m_pclConnexion->pszGetName() : L"";
          xThrowError(40, 25, kTDN_ERR_COMPOSANTE, k, pcl->pszGetName(), m_sNomLogique.c_str(), pszAcces);
        }
        const wchar_t* pszComposante = TdnTexte(stComposante.pi->pszGetName());
        // The component must already have been added. The composed key itself is not in the list
        // yet, so it cannot be found as its own component.
        CItem* pclComposante = pclGetItem(pszComposante);
        if (pclComposante == nullptr)
          xThrowError(40, 24, kTDN_ERR_COMPOSANTE_ABSENTE, pszComposante, pcl->pszGetName(), m_sNomLogique.c_str());
        u16 w = bSansOrdre || piSource->bGetAscendant(k) ? CItem::kCLE_ASCENDANT : CItem::kCLE_DESCENDANT;
        if (piSource->bGetIgnoreCase(k)) w |= CItem::kCLE_IGNORE_CASSE;
        if (piSource->bGetIgnorePunctuation(k)) w |= CItem::kCLE_IGNORE_PONCTUATION;
        if (piSource->bGetIgnoreAccent(k)) w |= CItem::kCLE_IGNORE_ACCENTS;
        CItem::STComposante& stC = pcl->m_tabComposantes[static_cast<std::size_t>(k - 1)];
        stC.pclItem = pclComposante;
        stC.nIndicePhysique = pclComposante->m_nIndicePhysique;
        stC.wFlags = w;
      }
    } else if (pcl->bIsKey()) {
      // A simple key is stored as a key of one component, itself, so both sorts of key can be read
      // through m_tabComposantes.
      pcl->m_tabComposantes.assign(1, CItem::STComposante(pcl->m_nIndicePhysique, pcl->m_wCle));
      pcl->m_tabComposantes[0].pclItem = pcl;
    }
    xAddItem(pcl, true, false);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  // The local reference kept the item alive while it was being filled and added; it is given up on
  // success as on failure.
  pcl->dwRelease();
}

}  // namespace vj
