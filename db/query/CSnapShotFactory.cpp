// The destination description of a view: its properties from the source,
// its items copied from the source's after the routing zone; then its
// table, its parameters and the view of the factory's kind.
#include "db/query/CSnapShotFactory.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string_view>
#include <utility>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemNameExtractor.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQuery.h"
#include "db/query/CSnapShot.h"
#include "db/query/CSnapShotJoin.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

constexpr u16 kFABRIQUE_CLE = 0x1000;  // a key word from here on marks a key
constexpr u16 kFABRIQUE_BITS_BAS = 0x0FFF;

bool bFabriqueMemo(const CItem* pcl) {
  return pcl->m_nType == CItem::TYPE_MEMO_TEXTE || pcl->m_nType == CItem::TYPE_MEMO_BINAIRE ||
         pcl->m_nType == CItem::TYPE_MEMO_UNICODE;
}

bool bFabriqueMemeNom(const std::wstring& a, const wchar_t* b) {
  return QBMISC_sNomCompare(a.c_str()) == QBMISC_sNomCompare(b);
}

// Internal references of the factory's errors.
constexpr unsigned int kFABRIQUE_SOURCE = 25;
constexpr unsigned int kFABRIQUE_SANS_GESTIONNAIRE = 40;

}  // namespace

bool CSnapShotFactory::s_bItemsParLeurPlace(const CTableDesc& clDesc, const std::vector<std::wstring>& tabNoms,
                                            int eFormes) {
  const std::vector<CItem*>& tab = clDesc.tabGetItems();
  if (tab.empty() || tab.size() != tabNoms.size() || tab.size() > kITEMS_PAR_PLACE_MAX || !clDesc.bSansAlias())
    return false;
  for (std::size_t i = 0; i < tab.size(); ++i)
    if (tab[i] == nullptr || tab[i]->bComposedKey() || tab[i]->m_sNom != tabNoms[i]) return false;
  // The extraction's answer covers every list the places can serve.
  static_assert(kITEMS_PAR_PLACE_MAX <= CItemNameExtractor::kFORMES_MAX);
  if (eFormes != kFORMES_A_FAIRE) return eFormes == kFORMES_DISTINCTES;
  // The forms of the names under the locale of now, as a search makes them,
  // side by side; a longer form takes the road of the searches.
  wchar_t aszFormes[kITEMS_PAR_PLACE_MAX][CNomCompare::kEN_PLACE];
  std::size_t anFormes[kITEMS_PAR_PLACE_MAX];
  for (std::size_t i = 0; i < tab.size(); ++i) {
    const CNomCompare clForme(tabNoms[i].c_str());
    const std::wstring_view sForme = clForme.sv();
    if (sForme.size() >= CNomCompare::kEN_PLACE) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (std::wstring_view(aszFormes[j], anFormes[j]) == sForme) return false;
    std::wmemcpy(aszFormes[i], sForme.data(), sForme.size());
    anFormes[i] = sForme.size();
  }
  return true;
}

CSnapShotFactory::CAjoutsDistincts::CAjoutsDistincts(CSnapShotFactory* pcl)
    : m_pcl(pcl), m_bAvant(pcl->m_bAjoutsDistincts) {
  pcl->m_bAjoutsDistincts = pcl->m_pclDesc != nullptr && pcl->m_pclDesc->tabGetItems().empty();
}

CItem* CSnapShotFactory::CIndexNoms::pclCherche(const wchar_t* pszNom) {
  m_pszDernierNom = nullptr;
  if (pszNom == nullptr) return nullptr;
  const std::vector<CItem*>& tab = m_pclDesc->tabGetItems();
  // A short description is read through: its forms are the thread's kept
  // ones, cheaper than a table of its own.
  if (!m_bFormesPropres && tab.size() <= kINDEX_NOMS_SEUIL) return m_pclDesc->pclGetItem(pszNom);
  __PrendNouveaux();
  const wchar_t* pszOriginal = m_pclDesc->pszGetItemOriginalName(pszNom);
  std::wstring sForme = QBMISC_sNomCompare(pszOriginal);
  if (m_tabItems.empty()) {
    for (std::size_t i = 0; i < m_tabFormes.size(); ++i)
      if (m_tabFormes[i] == sForme) return tab[i];
  } else {
    const auto it = m_tabItems.find(sForme);
    if (it != m_tabItems.end()) return it->second;
  }
  // No alias took the name elsewhere: its form is the one of an item of
  // that name, kept for the item the caller may add now.
  if (pszOriginal == pszNom) {
    m_sDerniereForme = std::move(sForme);
    m_pszDernierNom = pszNom;
  }
  return nullptr;
}

void CSnapShotFactory::CIndexNoms::Prend(const CItem* pclItem) {
  const std::vector<CItem*>& tab = m_pclDesc->tabGetItems();
  // Only the item of the search just made, the one item added since; any
  // other the next search takes in by its own form.
  if (m_pszDernierNom != nullptr && pclItem != nullptr && m_nIndexes + 1 == tab.size() && tab.back() == pclItem &&
      pclItem->pszGetName() == m_pszDernierNom)
    __Ajoute(tab.back(), std::move(m_sDerniereForme));
  m_pszDernierNom = nullptr;
}

void CSnapShotFactory::CIndexNoms::__PrendNouveaux() {
  const std::vector<CItem*>& tab = m_pclDesc->tabGetItems();
  if (m_nIndexes > tab.size()) {
    m_tabFormes.clear();
    m_tabItems.clear();
    m_nIndexes = 0;
  }
  while (m_nIndexes < tab.size()) __Ajoute(tab[m_nIndexes], QBMISC_sNomCompare(tab[m_nIndexes]->pszGetName()));
}

void CSnapShotFactory::CIndexNoms::__Ajoute(CItem* pclItem, std::wstring&& sForme) {
  // Own forms of a short description in a list; past the threshold every
  // form goes into the table, the first item of a form keeping it.
  if (m_bFormesPropres && m_tabItems.empty() && m_nIndexes < kINDEX_NOMS_SEUIL) {
    // The list's whole length at once: its adds come one by one.
    if (m_tabFormes.empty()) m_tabFormes.reserve(kINDEX_NOMS_SEUIL);
    m_tabFormes.push_back(std::move(sForme));
  } else {
    if (!m_tabFormes.empty()) {
      const std::vector<CItem*>& tab = m_pclDesc->tabGetItems();
      m_tabItems.reserve(2 * kINDEX_NOMS_SEUIL);
      for (std::size_t i = 0; i < m_tabFormes.size(); ++i) m_tabItems.emplace(std::move(m_tabFormes[i]), tab[i]);
      m_tabFormes.clear();
    }
    m_tabItems.emplace(std::move(sForme), pclItem);
  }
  ++m_nIndexes;
}

void CSnapShotFactory::CIndexNoms::Reset(const CTableDesc* pclDesc) {
  m_pclDesc = pclDesc;
  m_tabFormes.clear();
  m_tabItems.clear();
  m_nIndexes = 0;
  m_pszDernierNom = nullptr;
}

CSnapShotFactory::~CSnapShotFactory() {
  if (m_pclTable != nullptr) {
    // The view made on the table, alive while the factory holds it, holds
    // a user of its own: the factory's release never leaves the engine
    // manager's registry's user alone, the one case its release under the
    // registry's mutex is for, and goes back by the count.
    if (m_pclSnapShot != nullptr && m_pclSnapShot->pclGetTable() == m_pclTable)
      (void)m_pclTable->dwReleaseQBManager(0);
    else
      CTableManager::ReleaseTable(m_pclTable, 0);
  }
  if (m_pclSnapShot != nullptr) m_pclSnapShot->dwTMRelease();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  if (m_pclSource != nullptr) m_pclSource->dwTMRelease();
}

void CSnapShotFactory::xInit(const wchar_t* pszNom, CDataAccess* pclSource, const wchar_t* pszItems, int eMode) {
  if (m_pclTableManager == nullptr || pclSource == nullptr)
    xThrowError(kFABRIQUE_SOURCE, kFABRIQUE_SANS_GESTIONNAIRE, kQB_ERREUR_GPF);
  xpclInitSSTableDesc(pszNom, pclSource, pszItems, eMode);
  _vxInitSSTable();
  _xInitSSAccess(eMode);
}

void CSnapShotFactory::_vxInitSSTable() {
  // The parameters of the name exist once: the view asks for the same.
  CDataAccessParameters* pclParametres = m_pclTableManager->pclAjouteDataAccessParameters(m_pszNom);
  m_pclTable = m_pclTableManager->__xpclSnapShotMemoryTable(m_pclDesc->pszGetLogicalName(), m_pclDesc, pclParametres);
  m_pclParametresNom = pclParametres;
}

void CSnapShotFactory::_xInitSSAccess(int eMode) {
  // Taken once: a factory whose table is made its own way, or a later
  // view of the same factory, finds them here.
  CDataAccessParameters* pclParametres = std::exchange(m_pclParametresNom, nullptr);
  if (pclParametres == nullptr) pclParametres = m_pclTableManager->pclAjouteDataAccessParameters(m_pszNom);
  CSnapShot* pcl = _vxpclGetSnapShot(pclParametres, eMode);
  pcl->AddTMRef();
  m_pclSnapShot = pcl;
  m_pclTableManager->xAddRefTableByContext(m_pclTable);
  _vxAddItemDatas();
}

CSnapShot* CSnapShotFactory::_vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode) {
  CSnapShot* pcl = CSnapShot::pclCreateSnapShot(m_pszNom, m_pclTable, pclParametres,
                                                m_pclTableManager->pclGetContext(), 0, 0);
  try {
    // Modes 1 to 3 end in a data file and keep no way back to the source.
    pcl->SetFlag(CSnapShot::kF_VERS_DISQUE, eMode != kMODE_ROUTAGE);
    pcl->SetFlag(CSnapShot::kF_INTO_SANS_REMPLIR, eMode == 2);
    pcl->SetFlag(CSnapShot::kF_MODE3, eMode == 3);
    pcl->vSetSourceDataAccess(m_pclSource);
    if (eMode == kMODE_ROUTAGE) {
      pcl->xInitRouting();
      CQuery::s_SetRoutingOffset(m_pclSource, 0);
    }
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

void CSnapShotFactory::_vxAddItemDatas() {
  if (m_pclSnapShot->nGetNumItemData() == 0) m_pclSnapShot->xAddItemDatasToDataAccess(m_pclDesc);
}

CTableDesc* CSnapShotFactory::xpclInitSSTableDesc(const wchar_t* pszNom, CDataAccess* pclSource,
                                                  const wchar_t* pszItems, int eMode) {
  const wchar_t* pszListe = pszItems != nullptr ? pszItems : L"";
  CItemNameExtractor clExtracteur;
  clExtracteur.SetDuplicatesCheck(false);
  m_tabNoms.clear();
  m_eFormesNoms = kFORMES_A_FAIRE;
  m_bParLeurPlace = false;
  // An empty list or "*" names every item of the source, each checked as
  // the extraction checks it; when the description's items are those very
  // items in their order and their forms distinct, they are taken by
  // their places without the list of their names made and compared (nor
  // the list's text kept: only the extraction reads it).
  const bool bTous = *pszListe == 0 || (pszListe[0] == L'*' && pszListe[1] == 0);
  // The names read from the source's description, each of its place's
  // item's very name there (__bListeDesPlaces).
  if (bTous && __bListeDesPlaces(pclSource) &&
      clExtracteur.xbCheckEveryItem(pclSource, pclSource->pclGetTableDesc()->tabGetItems(), m_bCaches)) {
    m_sItems.clear();
    m_bParLeurPlace = true;
    m_eFormesNoms = kFORMES_DISTINCTES;
  } else {
    m_sItems = pszListe;
    // The check's searches make the names' forms: they answer whether
    // they are distinct, which the items' adds ask next.
    bool bDistincts = false;
    clExtracteur.SetFormesDistinctes(pclSource, &bDistincts);
    clExtracteur.xExtraction(pclSource, m_sItems.c_str(), &m_tabNoms, true, false, false, m_bCaches);
    m_eFormesNoms = bDistincts ? kFORMES_DISTINCTES : kFORMES_NON_DISTINCTES;
  }
  // The caller's text, alive while the view is made: read by the steps
  // of this making alone, each copying it where it keeps it.
  m_pszNom = pszNom != nullptr ? pszNom : L"";
  pclSource->AddTMRef();
  if (m_pclSource != nullptr) m_pclSource->dwTMRelease();
  m_pclSource = pclSource;
  return _xpclNewTableDesc(eMode == kMODE_ROUTAGE);
}

CTableDesc* CSnapShotFactory::_xpclNewTableDesc(bool bRoutage) {
  auto* pclDesc = new CTableDesc();
  pclDesc->AddRef();
  m_pclDesc = pclDesc;
  m_clNomsDst.Reset(pclDesc);
  try {
    _vxInitTableDescProperties();
    const u32 nRoutage = bRoutage ? _vnGetRoutingSize() : 0;
    _vxAddItemsDst(nRoutage);
    m_clNomsDst.Reset(nullptr);  // served the items' adds alone
    u32 nTaille = nRoutage;
    for (const CItem* pcl : m_pclDesc->tabGetItems())
      if (!pcl->bComposedKey()) nTaille = std::max(nTaille, pcl->m_nOffset + pcl->nGetTailleDisque());
    m_pclDesc->SetDiskRecordSize(nTaille);
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->__UpdateTabMemo();
  } catch (...) {
    m_pclDesc = nullptr;
    m_clNomsDst.Reset(nullptr);
    pclDesc->dwRelease();
    throw;
  }
  return m_pclDesc;
}

void CSnapShotFactory::_xSnapShot_InitTableDescProperties() {
  const CTableDesc* pclSource = m_pclSource->pclGetTableDesc();
  m_pclDesc->m_sNomLogique = m_pszNom;
  m_pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
  m_pclDesc->m_eSousType = -1;
  if (pclSource != nullptr) s_CopySourceTableProperties(m_pclDesc, *pclSource);
  m_pclDesc->m_bNull = m_pclSource->bNullSupported();
}

void CSnapShotFactory::s_CopySourceTableProperties(CTableDesc* pclDesc, const CTableDesc& clSource) {
  pclDesc->m_nFormat = clSource.m_nFormat;
  pclDesc->m_bHuge = clSource.m_bHuge;
  pclDesc->m_bReplique = clSource.m_bReplique;
  pclDesc->m_bTransaction = clSource.m_bTransaction;
  pclDesc->m_bEspace55 = clSource.m_bEspace55;
  pclDesc->m_bLog = clSource.m_bLog;
  pclDesc->m_nCryptDonnees = clSource.m_nCryptDonnees;
  pclDesc->m_nCryptIndex = clSource.m_nCryptIndex;
  pclDesc->m_nCryptMemo = clSource.m_nCryptMemo;
  pclDesc->m_nPackMemo = clSource.m_nPackMemo;
}

u32 CSnapShotFactory::_vnGetRoutingSize() {
  m_pclSource->xInitRouting();
  return CQuery::s_nRoutingSize(m_pclSource);
}

void CSnapShotFactory::_vxAddItemsDst(u32 nOffset) { _xAddItemsSrc(nOffset, m_pclSource, m_tabNoms); }

bool CSnapShotFactory::__bListeDesPlaces(const CDataAccess* pclSource) const {
  // What s_bItemsParLeurPlace asks of the list "" or "*" expands to,
  // read on the items themselves: every item of the source kept by the
  // expansion (none null, of an empty name, or hidden unless the view
  // takes the hidden ones), and the description's item of each place of
  // its very name, none a composite key, no alias.
  const CTableDesc* pclDesc = pclSource->pclGetTableDesc();
  if (pclDesc == nullptr) return false;
  const std::vector<CItem*>& tab = pclDesc->tabGetItems();
  const IDataAccessForTable* pclItems = pclSource;
  const int n = pclItems->vnGetNumItem();
  if (n <= 0 || tab.size() != static_cast<std::size_t>(n) || tab.size() > kITEMS_PAR_PLACE_MAX || !pclDesc->bSansAlias())
    return false;
  for (std::size_t i = 0; i < tab.size(); ++i) {
    const CItem* pcl = pclItems->vpclGetItemByIndice(static_cast<int>(i));
    if (pcl == nullptr || (pcl->bHidden() && !m_bCaches) || *pcl->pszGetName() == 0) return false;
    if (tab[i] == nullptr || tab[i]->bComposedKey() || tab[i]->m_sNom.sv() != std::wstring_view(pcl->pszGetName()))
      return false;
  }
  return true;
}

void CSnapShotFactory::_xAddItemsSrc(u32& nOffset, CDataAccess* pclSource, const std::vector<std::wstring>& tabNoms) {
  if (&tabNoms == &m_tabNoms && pclSource == m_pclSource && m_bParLeurPlace) {
    // The view's own list, every item of its source by its place, found
    // so before its check (__bListeDesPlaces).
    const CTableDesc* pclDescSource = pclSource->pclGetTableDesc();
    const bool bMonoTable = pclSource->bMonoTable();
    CAjoutsDistincts clDistincts(this);
    for (const CItem* pcl : pclDescSource->tabGetItems()) _xAddItemToTableDescDest(pcl, bMonoTable, pclSource, nOffset);
    return;
  }
  _xAddItemsSrc(nOffset, pclSource->pclGetTableDesc(), pclSource->bMonoTable(), pclSource, tabNoms);
}

void CSnapShotFactory::_xAddItemsSrc(u32& nOffset, const CTableDesc* pclDescSource, bool bMonoTable,
                                     CDataAccess* pclSource, const std::vector<std::wstring>& tabNoms) {
  if (pclDescSource == nullptr) return;
  // The forms of the view's own list are known from its extraction, made
  // under this same call.
  const int eFormes = &tabNoms == &m_tabNoms ? m_eFormesNoms : kFORMES_A_FAIRE;
  if (s_bItemsParLeurPlace(*pclDescSource, tabNoms, eFormes)) {
    // Each search of the list would find the item of its place, none of
    // them a component to add first; the destination, empty, would find
    // none of the items added before the one it is given.
    CAjoutsDistincts clDistincts(this);
    for (const CItem* pcl : pclDescSource->tabGetItems()) _xAddItemToTableDescDest(pcl, bMonoTable, pclSource, nOffset);
    return;
  }
  _xAddItemsSrcParNom(nOffset, pclDescSource, bMonoTable, pclSource, tabNoms);
}

void CSnapShotFactory::_xAddItemsSrcParNom(u32& nOffset, const CTableDesc* pclDescSource, bool bMonoTable,
                                           CDataAccess* pclSource, const std::vector<std::wstring>& tabNoms) {
  if (pclDescSource == nullptr) return;
  auto fnListe = [&tabNoms](const wchar_t* psz) {
    return std::any_of(tabNoms.begin(), tabNoms.end(), [psz](const std::wstring& s) { return bFabriqueMemeNom(s, psz); });
  };
  // The items of the list as found once (null: not in the source).
  CIndexNoms clSource(pclDescSource);
  std::vector<const CItem*> tabOrdre;
  std::vector<const CItem*> tabComposees;
  tabOrdre.reserve(tabNoms.size());
  for (const std::wstring& s : tabNoms) {
    const CItem* pcl = clSource.pclCherche(s.c_str());
    if (pcl == nullptr || !pcl->bComposedKey()) {
      tabOrdre.push_back(pcl);
      continue;
    }
    tabComposees.push_back(pcl);
    // The components the list does not name come first.
    for (int i = 0; i < pcl->nGetNumComponents(); ++i) {
      const CItem* pclComposante = pcl->piGetComponent(i);
      const wchar_t* pszComposante = pclComposante != nullptr ? pclComposante->pszGetName() : pcl->pszGetComponent(i);
      if (pszComposante == nullptr || *pszComposante == 0 || fnListe(pszComposante)) continue;
      _xAddItemToTableDescDest(clSource.pclCherche(pszComposante), bMonoTable, pclSource, nOffset);
    }
  }
  tabOrdre.insert(tabOrdre.end(), tabComposees.begin(), tabComposees.end());
  for (const CItem* pcl : tabOrdre) _xAddItemToTableDescDest(pcl, bMonoTable, pclSource, nOffset);
}

void CSnapShotFactory::_xAddItemToTableDescDest(const CItem* pclItemSource, bool bMonoTable, CDataAccess* pclSource,
                                                u32& nOffset) {
  if (pclItemSource == nullptr) return;
  CItem* pclCopie = _xpclSnapShot_GetItemCopy(pclItemSource, bMonoTable);
  pclCopie->m_nOffset = nOffset;
  const bool bComposee = pclCopie->bComposedKey();
  const u32 nTaille = pclCopie->nGetTailleDisque();
  if (_vxbAddItemDst(pclCopie, pclSource) && !bComposee) nOffset += nTaille;
}

bool CSnapShotFactory::_vxbAddItemDst(CItem* pclItem, CDataAccess* /*pclSource*/) {
  // Items of distinct forms into a destination that had none and has no
  // alias: no search would find one.
  if (m_bAjoutsDistincts && m_pclDesc->bSansAlias()) {
    m_pclDesc->pclAddItem(pclItem);
    return true;
  }
  // Outside the items' adds (a subclass's own road) the description answers.
  const bool bIndex = m_clNomsDst.pclGetDesc() == m_pclDesc;
  CItem* pclMeme = bIndex ? m_clNomsDst.pclCherche(pclItem->pszGetName()) : m_pclDesc->pclGetItem(pclItem->pszGetName());
  if (pclMeme != nullptr) {
    delete pclItem;
    return false;
  }
  m_pclDesc->pclAddItem(pclItem);
  if (bIndex) m_clNomsDst.Prend(pclItem);
  return true;
}

CItem* CSnapShotFactory::_xpclSnapShot_GetItemCopy(const CItem* pclSource, bool bMonoTable) const {
  CItem* pcl = pclSource->xpclGetClone(m_pclDesc, CItem::kCLONE_SOURCE | CItem::kCLONE_SANS_LIENS, 0);
  // A computed column of the source is the source's to evaluate: the view's
  // records keep the value the source gave, its expression compiles over
  // the source's table and never over the view.
  if (pcl->bIsComputed()) pcl->SetComputedColumnBySource(true);
  if (pcl->m_wCle < kFABRIQUE_CLE && !bFabriqueMemo(pcl)) {
    pcl->m_wCle = static_cast<u16>((pcl->m_wCle & kFABRIQUE_BITS_BAS & ~CItem::kCLE_DESCENDANT) |
                                   CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
    pcl->m_bCle = true;
    if (pcl->m_nTailleCle == 0) pcl->m_nTailleCle = pcl->nGetTailleDisque();
    pcl->SetComponent(0, pcl, pcl->m_wCle);
  } else if (!bMonoTable && (pcl->m_wCle & (CItem::kCLE_UNIQUE | CItem::kCLE_PRIMAIRE)) != 0) {
    pcl->m_wCle = static_cast<u16>((pcl->m_wCle & ~(CItem::kCLE_UNIQUE | CItem::kCLE_PRIMAIRE)) | CItem::kCLE_DOUBLONS);
  }
  return pcl;
}

CSnapShotFactoryJoin::~CSnapShotFactoryJoin() {
  if (m_pclSource2 != nullptr) m_pclSource2->dwTMRelease();
}

void CSnapShotFactoryJoin::xInitJoin(const wchar_t* pszNom, CDataAccess* pclSource1, CDataAccess* pclSource2,
                                     const wchar_t* pszJoin1, const wchar_t* pszJoin2) {
  if (m_pclTableManager == nullptr || pclSource1 == nullptr || pclSource2 == nullptr)
    xThrowError(kFABRIQUE_SOURCE, kFABRIQUE_SANS_GESTIONNAIRE + 1, kQB_ERREUR_GPF);
  xpclInitJoinTableDesc(pszNom, pclSource1, pclSource2, pszJoin1, pszJoin2);
  _vxInitSSTable();
  _xInitSSAccess(kMODE_ROUTAGE);
}

CSnapShot* CSnapShotFactoryJoin::_vxpclGetSnapShot(CDataAccessParameters* pclParametres, int /*eMode*/) {
  CSnapShotJoin* pcl = CSnapShotJoin::pclCreateSnapShotJoin(m_pszNom, m_pclTable, pclParametres,
                                                           m_pclTableManager->pclGetContext(), 0, 0);
  try {
    pcl->SetSourceDataAccess1(m_pclSource);
    pcl->SetSourceDataAccess2(m_pclSource2);
    pcl->xInitRouting();
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

CTableDesc* CSnapShotFactoryJoin::xpclInitJoinTableDesc(const wchar_t* pszNom, CDataAccess* pclSource1,
                                                        CDataAccess* pclSource2, const wchar_t* pszJoin1,
                                                        const wchar_t* pszJoin2) {
  pclSource2->AddTMRef();
  if (m_pclSource2 != nullptr) m_pclSource2->dwTMRelease();
  m_pclSource2 = pclSource2;
  m_sJoin1 = pszJoin1 != nullptr ? pszJoin1 : L"";
  m_sJoin2 = pszJoin2 != nullptr ? pszJoin2 : L"";
  m_bCaches = false;
  CItemNameExtractor clExtracteur;
  m_tabNoms2.clear();
  clExtracteur.xExtraction(pclSource2, L"*", &m_tabNoms2, true, false, false, false);
  CTableDesc* pclDesc = xpclInitSSTableDesc(pszNom, pclSource1, L"*", kMODE_ROUTAGE);
  // The second source's items take their nulls into the view's rows, as a
  // fusion's do: without the flag the first null ends the view's fill.
  if (pclSource2->bNullSupported()) pclDesc->m_bNull = true;
  return pclDesc;
}

u32 CSnapShotFactoryJoin::_vnGetRoutingSize() {
  m_pclSource->xInitRouting();
  m_pclSource2->xInitRouting();
  return CQuery::s_nRoutingSize(m_pclSource) + CQuery::s_nRoutingSize(m_pclSource2);
}

void CSnapShotFactoryJoin::_vxAddItemsDst(u32 nOffset) {
  _xAddItemsSrc(nOffset, m_pclSource, m_tabNoms);
  _xAddItemsSrc(nOffset, m_pclSource2, m_tabNoms2);
}

bool CSnapShotFactoryJoin::_vxbAddItemDst(CItem* pclItem, CDataAccess* pclSource) {
  const std::wstring sSource = pclSource->pszGetName() != nullptr ? pclSource->pszGetName() : L"";
  const std::wstring sNom = pclItem->pszGetName();
  if (pclSource == m_pclSource2 && bFabriqueMemeNom(m_sJoin2, sNom.c_str())) {
    delete pclItem;
    m_pclDesc->xSetAlias(m_sJoin1.c_str(), (sSource + L"_" + m_sJoin2).c_str());
    if (bFabriqueMemeNom(m_sJoin1, m_sJoin2.c_str()) && !m_pclDesc->vbItemNameExists(m_sJoin2.c_str()))
      m_pclDesc->xSetAlias(m_sJoin1.c_str(), m_sJoin2.c_str());
    return false;
  }
  if (m_pclDesc->vbItemNameExists(sNom.c_str())) {
    if (pclSource != m_pclSource2) {
      delete pclItem;
      return false;
    }
    pclItem->m_sNom = sSource + L"_" + sNom;
    pclItem->m_sGUID.clear();
    m_pclDesc->pclAddItem(pclItem);
    return true;
  }
  m_pclDesc->pclAddItem(pclItem);
  m_pclDesc->xSetAlias(sNom.c_str(), (sSource + L"_" + sNom).c_str());
  return true;
}

CSnapShotFactoryFusion::~CSnapShotFactoryFusion() {
  if (m_pclSource2 != nullptr) m_pclSource2->dwTMRelease();
}

void CSnapShotFactoryFusion::xInitFusion(const wchar_t* pszNom, CDataAccess* pclSource1, CDataAccess* pclSource2,
                                         int eOperation) {
  if (m_pclTableManager == nullptr || pclSource1 == nullptr || pclSource2 == nullptr)
    xThrowError(kFABRIQUE_SOURCE, kFABRIQUE_SANS_GESTIONNAIRE + 2, kQB_ERREUR_GPF);
  xpclInitFusionTableDesc(pszNom, pclSource1, pclSource2, eOperation);
  _vxInitSSTable();
  _xInitSSAccess(kMODE_ROUTAGE);
}

CSnapShot* CSnapShotFactoryFusion::_vxpclGetSnapShot(CDataAccessParameters* pclParametres, int /*eMode*/) {
  CSnapShotFusion* pcl = CSnapShotFusion::pclCreateSnapShotFusion(m_pszNom, m_pclTable, pclParametres,
                                                                 m_pclTableManager->pclGetContext(), 0, 0);
  try {
    pcl->SetSourceDataAccess1(m_pclSource);
    pcl->SetSourceDataAccess2(m_pclSource2);
    pcl->SetOperation(m_eOperation);
    pcl->xInitRouting();
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

CTableDesc* CSnapShotFactoryFusion::xpclInitFusionTableDesc(const wchar_t* pszNom, CDataAccess* pclSource1,
                                                            CDataAccess* pclSource2, int eOperation) {
  pclSource2->AddTMRef();
  if (m_pclSource2 != nullptr) m_pclSource2->dwTMRelease();
  m_pclSource2 = pclSource2;
  m_eOperation = eOperation;
  CTableDesc* pclDesc = xpclInitSSTableDesc(pszNom, pclSource1, L"*", kMODE_ROUTAGE);
  if (pclSource1->bNullSupported() || pclSource2->bNullSupported()) pclDesc->m_bNull = true;
  return pclDesc;
}

u32 CSnapShotFactoryFusion::_vnGetRoutingSize() {
  m_pclSource->xInitRouting();
  m_pclSource2->xInitRouting();
  const u32 n1 = CQuery::s_nRoutingSize(m_pclSource);
  const u32 n2 = CQuery::s_nRoutingSize(m_pclSource2);
  return (n1 > n2 ? n1 : n2) + 4;
}

}  // namespace vj
