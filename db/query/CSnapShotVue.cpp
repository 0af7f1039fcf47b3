// The view operations of the language on a view (create with options,
// execute again, erase, destroy, write back into the source) and the views
// whose result is a data file: an INTO table fills in memory with its
// memory counted and moves to a data file named after the view at the end
// (or as soon as the memory of memory tables runs out, the fill going on
// there), or writes straight into the data file when no row it writes
// changes after (no DISTINCT, no removal of duplicates, no limit read in
// another order).
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/query/CSnapShot.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/platform/CAUString.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

constexpr unsigned int kVUE_TRI_REQUIS = 71907;
constexpr unsigned int kVUE_SANS_RETOUR = 71908;
constexpr unsigned int kVUE_SUR_DISQUE = 71906;
constexpr unsigned int kVUE_INDEX_SUR_DISQUE = 71904;
constexpr unsigned int kVUE_ITEM_INCONNU = 71036;
constexpr int kVUE_ACCES_GROUPE = 6;
constexpr int kVUE_ACCES_SERVEUR = 20;
// The parse flags of a view written back to a plain table.
constexpr u32 kVUE_PARSE_RETOUR = 16;
// The last row read after an execution of a synchronised view.
constexpr u64 kVUE_LECTURE_DERNIER = 0x80;
// Locks of the view on its source deleted when it is erased.
constexpr int kVUE_VERROUS_VUE = 1;
// The data file of a view: its flags, its creation, its copy and rebuild.
constexpr u32 kVUE_FLAGS_FICHIER = 0x81800000u;
constexpr u64 kVUE_CREATION_OPTIONS = 0x8020000000ull;
constexpr u64 kVUE_ECRITURE_COPIE = 0x8000000500ull;
constexpr u32 kVUE_REINDEX_MODE = 4;
constexpr u32 kVUE_REINDEX_REMPLISSAGE = 80;
// Engine types a data file keeps as plain integers: the automatic
// identifiers on 4 and on 8 bytes.
constexpr u16 kVUE_IDAUTO_4 = 38;
constexpr u16 kVUE_IDAUTO_8 = 24;
constexpr int kVUE_ENTIER_4 = 5;
constexpr int kVUE_ENTIER_8 = 19;
constexpr u16 kVUE_CLE_BITS_GARDES = 0x1FFF;  // 0x0001 to 0x1000
constexpr u16 kVUE_CLE_TRI = 0x2000;
constexpr u16 kVUE_COMPOSANTE_ASCENDANTE = 0x800;
constexpr u16 kVUE_COMPOSANTE_DESCENDANTE = 0x400;
constexpr u16 kVUE_TYPE_CLE_COMPOSEE = 28;

std::wstring sVueTexte(const CAUStringManip& cl) {
  if (cl.pvGetTexte() == nullptr) return std::wstring();
  if (cl.bUnicode()) return cl.pszUnicode();
  CTString s;
  cl.Get(&s);
  return s.pszGet();
}

bool bVueMemeNom(const wchar_t* a, const wchar_t* b) {
  return a != nullptr && b != nullptr && QBMISC_sNomCompare(a) == QBMISC_sNomCompare(b);
}

// The integer a name begins with (0 when it begins with none).
u32 nVueNombreEnTete(const wchar_t* psz) {
  u32 n = 0;
  for (; psz != nullptr && *psz >= L'0' && *psz <= L'9'; ++psz) n = n * 10 + static_cast<u32>(*psz - L'0');
  return n;
}

u16 wVueSensComposante(u32 eOrdre) {
  return eOrdre == CItemNameExtractor::kORDRE_DESCENDANT ? kVUE_COMPOSANTE_DESCENDANTE : kVUE_COMPOSANTE_ASCENDANTE;
}

}  // namespace

// ---- The sort item.

void CSnapShot::_xInitSortingItem(const std::vector<_stITEMNAMEORDERED>& tabTri) {
  if (tabTri.empty()) return;
  if (tabTri.size() == 1) {
    CItemData* pcl = pclGetItemData(tabTri[0].sNom.c_str());
    if (pcl == nullptr) xThrowError(kSOURCE, 10, kVUE_ITEM_INCONNU, tabTri[0].sNom.c_str(), pszGetName());
    m_eOrdreTri = static_cast<int>(tabTri[0].eOrdre);
    __Flag(kF_CLE_TRI_COMPOSEE, false);
    // Browsed on from now: its browse state made.
    pcl->xInitLastItem(false);
    m_pclTri = pcl;
    SetLastItemData(pcl);
    return;
  }
  // A composed key of the view whose components begin with the list, read
  // forward or backward; the fewest extra components win.
  CItemData* pclMeilleure = nullptr;
  bool bMeilleureAvant = true;
  int nMeilleurExtra = -1;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclCle = pclGetNItemData(i);
    const CItem* pclItem = pclCle->pclGetItem();
    if (pclItem == nullptr || !pclItem->bComposedKey()) continue;
    const int nComposantes = pclItem->nGetNumComponents();
    if (nComposantes < static_cast<int>(tabTri.size())) continue;
    bool bAvant = true;
    bool bCorrespond = true;
    for (std::size_t j = 0; j < tabTri.size() && bCorrespond; ++j) {
      const CItem* pclComposante = pclItem->piComponent(static_cast<int>(j) + 1);
      const u16 wSens = static_cast<u16>(pclItem->m_tabComposantes[j].wFlags &
                                         (kVUE_COMPOSANTE_ASCENDANTE | kVUE_COMPOSANTE_DESCENDANTE));
      const bool bMemeSens = wSens == wVueSensComposante(tabTri[j].eOrdre);
      if (pclComposante == nullptr || !bVueMemeNom(pclComposante->pszGetName(), tabTri[j].sNom.c_str()))
        bCorrespond = false;
      else if (j == 0)
        bAvant = bMemeSens;
      else if (bMemeSens != bAvant)
        bCorrespond = false;
    }
    if (!bCorrespond) continue;
    const int nExtra = nComposantes - static_cast<int>(tabTri.size());
    if (nMeilleurExtra < 0 || nExtra < nMeilleurExtra) {
      pclMeilleure = pclCle;
      bMeilleureAvant = bAvant;
      nMeilleurExtra = nExtra;
    }
    if (nExtra == 0) break;
  }
  if (pclMeilleure != nullptr) {
    m_eOrdreTri = bMeilleureAvant ? kHORDRE_ASCENDANT : kHORDRE_DESCENDANT;
    __Flag(kF_CLE_TRI_COMPOSEE, false);
    pclMeilleure->xInitLastItem(false);
    m_pclTri = pclMeilleure;
    return;
  }
  // None: a composed key of the view's own, ascending.
  if (_bViewOnDisk()) xThrowError(kSOURCE, 4, kVUE_SUR_DISQUE, pszGetName());
  auto* pclCle = new CItem(L"", kVUE_TYPE_CLE_COMPOSEE, 0);
  pclCle->AddRef();
  try {
    pclCle->m_nTypeAnalyse = kVUE_TYPE_CLE_COMPOSEE;
    pclCle->m_bCle = true;
    pclCle->m_wCle = static_cast<u16>(CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
    u32 nLongueur = 0;
    for (std::size_t j = 0; j < tabTri.size(); ++j) {
      CItem* pclComposante =
          pclGetTableDesc() != nullptr ? pclGetTableDesc()->pclGetItem(tabTri[j].sNom.c_str()) : nullptr;
      if (pclComposante == nullptr) xThrowError(kSOURCE, 10, kVUE_ITEM_INCONNU, tabTri[j].sNom.c_str(), pszGetName());
      const u16 wType =
          static_cast<u16>((pclComposante->m_wCle & ~(kVUE_COMPOSANTE_ASCENDANTE | kVUE_COMPOSANTE_DESCENDANTE)) |
                           wVueSensComposante(tabTri[j].eOrdre));
      pclCle->SetComponent(static_cast<int>(j), pclComposante, wType);
      nLongueur += pclComposante->m_nTailleCle != 0 ? pclComposante->m_nTailleCle : pclComposante->nGetTailleDisque();
    }
    pclCle->m_nTailleCle = nLongueur;
    pclCle->m_nTaille = static_cast<u16>(nLongueur);
  } catch (...) {
    pclCle->dwRelease();
    throw;
  }
  auto* pclDonnee = new CItemData(this, pclCle);
  pclDonnee->AddRef();
  __LibereCleTri();
  m_pclDonneeCleTri = pclDonnee;
  m_pclCleTri = pclCle;
  m_pclDonneeCleTri->xInitLastItem(false);
  m_eOrdreTri = kHORDRE_ASCENDANT;
  __Flag(kF_CLE_TRI_COMPOSEE, true);
  m_pclTri = m_pclDonneeCleTri;
}

void CSnapShot::__LibereCleTri() {
  if (m_pclDonneeCleTri != nullptr) {
    if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable())) pclMemoire->xDestroyIndex(m_pclDonneeCleTri);
    if (m_pclTri == m_pclDonneeCleTri) m_pclTri = nullptr;
    m_pclDonneeCleTri->dwRelease();
    m_pclDonneeCleTri = nullptr;
  }
  if (m_pclCleTri != nullptr) m_pclCleTri->dwRelease();
  m_pclCleTri = nullptr;
}

void CSnapShot::xHTrieVue(const wchar_t* pszTri) {
  vxWaitUntilFillTerminated();
  CDataAccess::CSection cs(this);
  std::vector<_stITEMNAMEORDERED> tab;
  if (pszTri != nullptr && *pszTri != 0) {
    CItemNameExtractor cl;
    cl.xExtraction(this, pszTri, &tab, true);
  }
  _xInitSortingItem(tab);
  // A view on disk keeps the order of its file.
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable()); pclMemoire != nullptr && m_pclTri != nullptr)
    pclMemoire->xHTrieVue(this, m_pclTri, m_eOrdreTri);
}

void CSnapShot::xHEffaceVueIndex() {
  if (_bViewOnDisk()) xThrowError(kSOURCE, 2, kVUE_INDEX_SUR_DISQUE, pszGetName());
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable())) pclMemoire->xHEffaceVueIndex(this);
}

// ---- Creation and execution.

void CSnapShot::xHCreeVue(const std::vector<_stITEMNAMEORDERED>& tabTri, const std::wstring& sCondition, int nOptions,
                          u32 nParametre) {
  if ((nOptions & kVUE_CUMUL) != 0)
    vxWaitUntilFillTerminated();
  else
    StopFilling();
  if (!tabTri.empty())
    _xInitSortingItem(tabTri);
  else if ((nOptions & kVUE_SANS_DOUBLONS) != 0)
    xThrowError(kSOURCE, 13, kVUE_TRI_REQUIS, pszGetName());
  _xHCreeVue(sCondition, nOptions, nParametre);
}

void CSnapShot::xHCreeVue(ITTableau<_stITEMNAMEORDERED>& tabTri, const wchar_t* pszCondition, int nOptions,
                          u32 nParametre) {
  std::vector<_stITEMNAMEORDERED> tab;
  const int n = tabTri.vnGetNbElement();
  tab.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
  for (int i = 0; i < n; ++i) tab.push_back(tabTri.vGetElement(i));
  xHCreeVue(tab, pszCondition != nullptr ? std::wstring(pszCondition) : std::wstring(), nOptions, nParametre);
}

void CSnapShot::xHCreeVue(const wchar_t* pszTri, const std::wstring& sCondition, int nOptions, u32 nParametre) {
  std::vector<_stITEMNAMEORDERED> tab;
  if (pszTri != nullptr && *pszTri != 0) {
    CItemNameExtractor cl;
    cl.xExtraction(this, pszTri, &tab, true);
  }
  if (tab.empty() && (nOptions & kVUE_SANS_DOUBLONS) != 0) {
    if ((nOptions & kVUE_CUMUL) != 0)
      vxWaitUntilFillTerminated();
    else
      StopFilling();
    xThrowError(kSOURCE, 12, kVUE_TRI_REQUIS, pszGetName());
  }
  xHCreeVue(tab, sCondition, nOptions, nParametre);
}

void CSnapShot::_xHCreeVue(const std::wstring& sCondition, int nOptions, u32 nParametre) {
  m_nCreateParameter = nParametre;
  __Flag(kF_CUMUL, (nOptions & kVUE_CUMUL) != 0);
  __Flag(kF_VERS_FICHIER, (nOptions & kVUE_RETOUR) != 0);
  __Flag(kF_SANS_DOUBLONS, (nOptions & kVUE_SANS_DOUBLONS) != 0);
  __Flag(kF_BLOQUE_SOURCE, (nOptions & kVUE_BLOQUE) != 0);
  __Flag(kF_ECRITURE_SOURCE, (nOptions & kVUE_ECRITURE_SOURCE) != 0);
  __Flag(kF_PREMIER_SEUL, (nOptions & kVUE_PREMIER_SEUL) != 0);
  __Flag(kF_COMPTE_SEUL, (nOptions & kVUE_COMPTE_SEUL) != 0);
  const bool bLimiteDirecte = !bFlag(kF_POURCENT) && !bFlag(kF_SANS_DOUBLONS) && m_pclTri != nullptr &&
                              eGetAccessType() != kVUE_ACCES_SERVEUR && m_bSourceDansOrdreTri;
  __Flag(kF_REMPLIR_THREAD, (nOptions & kVUE_PREMIER_SEUL) == 0 && (nOptions & kVUE_PAS_DE_THREAD) == 0 &&
                                eGetAccessType() != kVUE_ACCES_GROUPE && (m_ePartOption == 0 || bLimiteDirecte));
  SetBreakable((nOptions & kVUE_INTERRUPTIBLE) != 0);
  if ((nOptions & kVUE_SYNCHRO) != 0) m_nSynchro = nVueNombreEnTete(pszGetName());
  if ((nOptions & kVUE_DIFFEREE) != 0) {
    m_sCondition = sCondition;
    return;
  }
  xHExecuteVue(CAUStringManip(sCondition.c_str()));
  if ((nOptions & kVUE_SYNCHRO) != 0) {
    try {
      xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, kVUE_LECTURE_DERNIER);
    } catch (...) {
      // The view is made; where it stands matters less.
    }
  }
}

void CSnapShot::xHExecuteVue(const CAUStringManip& clCondition) {
  DisconnectIntegrity();
  if (bFlag(kF_CUMUL))
    vxWaitUntilFillTerminated();
  else
    xHEffaceVue();
  u32 nFlags = 0;
  if (bFlag(kF_VERS_FICHIER) && (m_pclSource == nullptr || (!m_pclSource->vbSnapShot() && !m_pclSource->vbQuery())))
    nFlags = kVUE_PARSE_RETOUR;
  const std::wstring sCondition = sVueTexte(clCondition);
  if (bFlag(kF_VERS_DISQUE))
    __xFillInto(sCondition, nFlags);
  else
    __xFill(sCondition, nFlags);
}

void CSnapShot::xHEffaceVue() {
  StopFilling();
  if (!bFlag(kF_REMPLIE)) return;
  if (m_pclDistinct != nullptr) m_pclDistinct->ClearAll();
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable()))
    pclMemoire->xHEffaceVue(this, pszGetName());
  else if (auto* pclFichier = dynamic_cast<CTableQB*>(pclGetTable()))
    pclFichier->xHEffaceVue(this, pszGetName());
  CTableAccess* pclSource = m_pclSource != nullptr ? m_pclSource->vpclCastToTableAccess() : nullptr;
  if (bFlag(kF_VERS_FICHIER) && pclSource != nullptr) pclSource->xDeleteAllLocks(kVUE_VERROUS_VUE);
  __Flag(kF_REMPLIE, false);
}

void CSnapShot::xHDetruitVue() {
  xHEffaceVue();
  if (auto* pclFichier = dynamic_cast<CTableQB*>(pclGetTable())) pclFichier->xDeleteFiles(this);
}

void CSnapShot::xHVueVersFichier() {
  vxWaitUntilFillTerminated();
  CDataAccess::CSection cs(this);
  if (!bFlag(kF_REMPLIE)) return;
  if (!bFlag(kF_VERS_FICHIER)) xThrowError(kSOURCE, 3, kVUE_SANS_RETOUR, pszGetName());
  _CXErrorModule7 clErreurs;
  i64 ll = 1;
  while (__bReadSnapShotRecord(&ll, &clErreurs)) __ReportCurrentRecordInSourceTable(&clErreurs);
  // The rows that could not be read or written back, each under 71914.
  if (clErreurs.nGetNbSubError() > 0) throw clErreurs;
}

// ---- Views on disk.

bool CSnapShot::_bViewOnDisk() const { return dynamic_cast<const CTableQB*>(pclGetTable()) != nullptr; }

CTableDesc* CSnapShot::__xCreateTableDescForInto(CContext* /*pclContexte*/, const wchar_t* pszNom) {
  const CTableDesc* pclVue = pclGetTableDesc();
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  try {
    pclDesc->xInitDefaultDescription(pszNom);
    pclDesc->m_sExtension = L".fic";
    pclDesc->xSetDefaultDirectory(L".");
    pclDesc->m_sGUIDAnalyse.clear();
    pclDesc->m_sGUIDTable.clear();
    pclDesc->SetOptionWord(pclDesc->nGetOptionWord() | kVUE_FLAGS_FICHIER);
    pclDesc->m_bEspace55 = vbGetSpaceCompatible55();
    const CItem* pclTri = m_pclTri != nullptr ? m_pclTri->pclGetItem() : nullptr;
    u32 nOffset = 0;
    int nCle = 0;
    const auto Place = [&](CItem* pcl) {
      pcl->m_sGUID.clear();
      pcl->m_bCle = pcl->m_wCle >= CItem::kCLE_COMPOSEE;
      pcl->m_nIndiceCle = pcl->m_bCle ? nCle++ : -1;
      pcl->m_nOffset = nOffset;
      // A composed key takes no bytes of its own.
      if (!pcl->bComposedKey()) nOffset += pcl->nGetTailleDisque();
      pcl->xResetSource();
      pclDesc->pclAddItem(pcl);
    };
    bool bTriPresent = false;
    for (const CItem* pclItem : pclVue != nullptr ? pclVue->tabGetItems() : std::vector<CItem*>{}) {
      CItem* pcl = pclItem->xpclGetClone(pclDesc, CItem::kCLONE_SOURCE | CItem::kCLONE_SANS_LIENS, 0);
      // The room a grouping view keeps after its items for HAVING's values
      // (and their null flags) is an item of its file: the file lays out
      // its stored items alone, and its records must be the view's.
      pcl->m_wContenu = static_cast<u16>(pcl->m_wContenu & ~CItem::kCONTENU_NON_STOCKE);
      if (pcl->m_nTypeAnalyse == kVUE_IDAUTO_4)
        pcl->xSetType(kVUE_ENTIER_4);
      else if (pcl->m_nTypeAnalyse == kVUE_IDAUTO_8)
        pcl->xSetType(kVUE_ENTIER_8);
      u16 w = static_cast<u16>(pcl->m_wCle & kVUE_CLE_BITS_GARDES);
      if (pclItem == pclTri) {
        w |= kVUE_CLE_TRI;
        bTriPresent = true;
      }
      pcl->m_wCle = w;
      if (pcl->m_wCle >= CItem::kCLE_COMPOSEE && pcl->m_nTailleCle == 0) pcl->m_nTailleCle = pcl->nGetTailleDisque();
      if (!pcl->bComposedKey() && pcl->m_wCle >= CItem::kCLE_COMPOSEE) pcl->SetComponent(0, pcl, pcl->m_wCle);
      Place(pcl);
    }
    // A composed sort key of the view's own becomes an item of the file.
    if (pclTri != nullptr && pclTri->bComposedKey() && !bTriPresent) {
      std::wstring sNom = L"order_by";
      for (int i = 1; pclVue != nullptr && pclVue->pclGetItem(sNom.c_str()) != nullptr; ++i)
        sNom = L"order_by_" + std::to_wstring(i);
      CItem* pcl = pclTri->xpclGetClone(pclDesc, CItem::kCLONE_SOURCE | CItem::kCLONE_SANS_LIENS, 0);
      pcl->m_sNom = sNom;
      pcl->m_wCle = static_cast<u16>(pcl->m_wCle | kVUE_CLE_TRI);
      Place(pcl);
    }
    pclDesc->SetDiskRecordSize(nOffset);
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    pclDesc->xCreateDefaultRecord();
  } catch (...) {
    pclDesc->dwRelease();
    throw;
  }
  return pclDesc;
}

void CSnapShot::_xTransfertToDisk(bool bCopy, bool bConvertDistinct) {
  CContext* pclContexte = vpclGetContext();
  if (pclContexte == nullptr) xThrowError(kSOURCE, 31, kQB_ERREUR_GPF);
  CTableManager* pclTM = pclContexte->pclGetTableManager();
  CTableDesc* pclDesc = __xCreateTableDescForInto(pclContexte, pszGetName());
  CDataAccess* pclNouvel = nullptr;
  try {
    std::wstring sChemin;
    pclTM->xMakeFullTablePath(&sChemin, pszGetName(), nullptr, L".", pszGetName(), L".fic");
    pclNouvel = pclTM->xpclGetNewDataAccess(pclDesc, sChemin.c_str(), 0, 0, 0);
  } catch (...) {
    pclDesc->dwRelease();
    throw;
  }
  pclDesc->dwRelease();
  // The old table lives until its rows are copied.
  const int nCache = _eGetCacheTableOption(nGetCacheMode() != 0);
  CTable* pclAncienne = pclGetTable();
  const CTableDesc* pclDescAncienne = pclGetTableDesc();
  if (pclDescAncienne != nullptr) const_cast<CTableDesc*>(pclDescAncienne)->dwAddRef();
  if (pclAncienne != nullptr) pclAncienne->_AddRefQBManager(nCache);
  const auto Libere = [&]() {
    // Once the view reads the file, the old table is closed as the view's
    // own close would: the context's count and the engine manager's go
    // with the last hold, so that a memory table and the memory it was
    // charged end here, not with the context.
    if (pclAncienne != nullptr && pclAncienne != pclGetTable())
      (void)pclAncienne->bRelease(pclTM, this, nullptr, nCache);
    else if (pclAncienne != nullptr)
      pclAncienne->dwReleaseQBManager(nCache);
    if (pclDescAncienne != nullptr) const_cast<CTableDesc*>(pclDescAncienne)->dwRelease();
    pclTM->CloseDataAccess(pclNouvel);
  };
  try {
    CTableAccess* pclFichier = pclNouvel->vpclCastToTableAccess();
    if (pclFichier == nullptr) xThrowError(kSOURCE, 32, kQB_ERREUR_GPF);
    CCreateParameters stCreation;
    stCreation.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
    stCreation.nOptions = kVUE_CREATION_OPTIONS;
    pclFichier->xHCreation(stCreation, nullptr);
    const std::wstring sTri = m_pclTri != nullptr && !bFlag(kF_CLE_TRI_COMPOSEE) ? m_pclTri->pszGetName() : L"";
    const bool bCleTri = m_pclTri != nullptr && bFlag(kF_CLE_TRI_COMPOSEE);
    m_pclTri = nullptr;
    // Browse states are made for the kind of table they browse.
    SetSourceType(pclFichier->eGetSourceType());
    xSetTable(pclFichier->pclGetTable(), false);
    for (u32 i = 0; i < nGetNumItemData(); ++i) {
      CItemData* pcl = pclGetNItemData(i);
      if (pcl->pclGetLastItem() != nullptr) pcl->xInitLastItem(true);
    }
    // Records made for the memory table are made again for the file.
    if (dynamic_cast<CRecordGeneric*>(CDataAccess::vpclGetCurrentRecord()) != nullptr)
      _xReinitCurrentAndOriginal(pclDescAncienne, pclGetTableDesc());
    if (!sTri.empty()) m_pclTri = pclGetItemData(sTri.c_str());
    if (bCleTri) {
      for (u32 i = 0; i < nGetNumItemData() && m_pclTri == nullptr; ++i) {
        CItemData* pcl = pclGetNItemData(i);
        if (pcl->pclGetItem() != nullptr && pcl->pclGetItem()->bComposedKey() &&
            (pcl->pclGetItem()->m_wCle & kVUE_CLE_TRI) != 0)
          m_pclTri = pcl;
      }
      __Flag(kF_CLE_TRI_COMPOSEE, false);
    }
    const CItemData* pclTri = m_pclTri;
    __LibereCleTri();
    m_pclTri = const_cast<CItemData*>(pclTri);
    if (bCopy) {
      // Every active row at its own number: the rows a limit or a removal
      // of duplicates deleted leave holes that stay deleted.
      auto* pclMemoire = dynamic_cast<CTableMemory*>(pclAncienne);
      const CTableDesc* pclDescFichier = pclGetTableDesc();
      CRecord* pclCible = CDataAccess::vpclGetCurrentRecord();
      const i64 llLignes = pclMemoire != nullptr ? pclMemoire->llGetRecordCount() : 0;
      for (i64 i = 1; i <= llLignes; ++i) {
        CRecordGeneric* pclLigne = pclMemoire->pclGetRecord(i);
        if (pclLigne == nullptr || !pclLigne->bIsActive() || pclCible == nullptr) continue;
        vxHRAZ(L"*", 0, pclCible);
        for (const CItem* pclItem : pclDescFichier->tabGetItems()) {
          if (pclItem->bComposedKey()) continue;
          const CItem* pclItemAncien = pclDescAncienne->pclGetItem(pclItem->pszGetName());
          if (pclItemAncien == nullptr) continue;
          if (pclItem->bMemo()) {
            // A memo goes with its content: the file writes it in its own
            // memo file (the row's slot names no block of that file).
            __xCopieMemoVersFichier(pclItem, pclCible, pclLigne, pclDescAncienne);
            continue;
          }
          const u32 nTaille = std::min(pclItem->nGetTailleDisque(), pclItemAncien->nGetTailleDisque());
          std::memcpy((*pclCible)[pclItem->m_nOffset], (*pclLigne)[pclItemAncien->m_nOffset], nTaille);
          pclCible->vItemValueDefined(pclItem, pclLigne->vbItemValueDefined(pclItemAncien), 0);
        }
        pclCible->vxUndefineAllKeyValue();
        CTableAccess::xHEcrit(i, kVUE_ECRITURE_COPIE);
      }
      CTableAccess::xHReindexe(kVUE_REINDEX_MODE, kVUE_REINDEX_REMPLISSAGE);
    }
    if (m_pclDistinct != nullptr) {
      if (bCopy && bConvertDistinct)
        m_pclDistinct->ConvertRecordToRecNum();
      else
        m_pclDistinct->ClearAll();
    }
  } catch (...) {
    Libere();
    throw;
  }
  Libere();
}

void CSnapShot::__xCopieMemoVersFichier(const CItem* pclItem, CRecord* pclCible, CRecord* pclLigne,
                                        const CTableDesc* pclDescLigne) {
  auto* pclQB = dynamic_cast<CRecordQB*>(pclCible);
  if (pclQB != nullptr && pclItem->bStocke()) pclItem->SetMemoOffsetInRecord(pclQB, -1);
  const CItemData* pclItemData = pclGetItemData(pclItem->pszGetName());
  const CItem* pclItemLigne = pclDescLigne->pclGetItem(pclItem->pszGetName());
  if (pclItemData == nullptr || pclItemLigne == nullptr) return;
  // The row's memo entries follow its description's memo items in order.
  u32 nLigne = 0;
  for (const CItem* pcl : pclDescLigne->tabGetItems()) {
    if (pcl == pclItemLigne) break;
    if (pcl->bMemo()) ++nLigne;
  }
  const u32 nCible = pclItemData->nGetItemMemoIndice();
  const CRecord::stMEMODEFINE* pst = pclLigne->pstGetMemoDefine(nLigne);
  const bool bDefini = pclLigne->vbItemValueDefined(pclItemLigne);
  if (nCible == CItemData::kPAS_DE_MEMO) return;
  // The memo object itself: the file writes it into its own memo file.
  pclCible->SetMemo(nCible, pst != nullptr ? pst->pclMemo : nullptr);
  pclCible->SetMemoDefine(nCible, pst != nullptr && pst->pclMemo != nullptr ? CRecord::kMEMO_DEFINI_UTILISATEUR : 0);
  pclCible->vItemValueDefined(pclItem, bDefini, nCible);
}

void CSnapShot::_xTransfertToDiskKeepingRecord() {
  CRecord* pclAncien = CDataAccess::vpclGetCurrentRecord();
  const CTableDesc* pclDescAncienne = pclGetTableDesc();
  if (pclAncien == nullptr || pclDescAncienne == nullptr) {
    _xTransfertToDisk(true, true);
    return;
  }
  // The values as they stand, by the old description's offsets.
  const i64 llNumero = pclAncien->m_llNumero;
  const u32 nTaille = pclAncien->nGetDataSize();
  std::vector<u8> tabDonnees(nTaille);
  if (nTaille > 0) std::memcpy(tabDonnees.data(), (*pclAncien)[0], nTaille);
  std::vector<std::pair<std::wstring, bool>> tabDefinis;
  for (const CItem* pcl : pclDescAncienne->tabGetItems())
    if (!pcl->bComposedKey()) tabDefinis.emplace_back(pcl->pszGetName(), pclAncien->vbItemValueDefined(pcl));
  const_cast<CTableDesc*>(pclDescAncienne)->dwAddRef();
  pclAncien->dwAddRef();  // its memos go by content
  struct STRelache {
    const CTableDesc* pcl;
    CRecord* pclRecord;
    ~STRelache() {
      pclRecord->dwRelease();
      const_cast<CTableDesc*>(pcl)->dwRelease();
    }
  } stDesc{pclDescAncienne, pclAncien};
  _xTransfertToDisk(true, true);
  CRecord* pclNouveau = CDataAccess::vpclGetCurrentRecord();
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclNouveau == nullptr || pclDesc == nullptr) return;
  vxHRAZ(L"*", 0, pclNouveau);
  for (const auto& st : tabDefinis) {
    const CItem* pclItem = pclDesc->pclGetItem(st.first.c_str());
    const CItem* pclItemAncien = pclDescAncienne->pclGetItem(st.first.c_str());
    if (pclItem == nullptr || pclItemAncien == nullptr || pclItem->bComposedKey()) continue;
    if (pclItem->bMemo()) {
      __xCopieMemoVersFichier(pclItem, pclNouveau, pclAncien, pclDescAncienne);
      continue;
    }
    const u32 nItem = std::min(pclItem->nGetTailleDisque(), pclItemAncien->nGetTailleDisque());
    if (pclItemAncien->m_nOffset + nItem > nTaille || pclItem->m_nOffset + nItem > pclNouveau->nGetDataSize()) continue;
    std::memcpy((*pclNouveau)[pclItem->m_nOffset], tabDonnees.data() + pclItemAncien->m_nOffset, nItem);
    pclNouveau->vItemValueDefined(pclItem, st.second, 0);
  }
  pclNouveau->vxUndefineAllKeyValue();
  pclNouveau->m_llNumero = llNumero;
}

void CSnapShot::__xFillInto(const std::wstring& sCondition, u32 nFlags) {
  if (bFlag(kF_INTO_SANS_REMPLIR)) {
    if (!_bViewOnDisk()) _xTransfertToDisk(false, false);
    return;
  }
  // The fill runs on the calling thread: a move to disk never meets the
  // record buffer of a worker.
  __Flag(kF_REMPLIR_THREAD, false);
  if (!_bViewOnDisk()) {
    if (bDirectRead())
      _xTransfertToDisk(false, false);
    else if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable()))
      pclMemoire->SetCounting(true);
  }
  __xFill(sCondition, nFlags);
  if (!_bViewOnDisk()) _xTransfertToDisk(true, false);
}

}  // namespace vj
