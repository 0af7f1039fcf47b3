// Three whole-file functions of the language: the records a table, query
// or view shows written into a new data file of the same structure, the
// copy of a table's files, and the deletion of every record of a table.
//
// A copy on the local disk writes each destination file under a temporary
// name beside it and renames it into place once whole: a copy cut short
// leaves the source as it was and the destination either as it was or
// whole, never a half-written data file under its own name. An export
// likewise writes its new file under a temporary name and puts the whole
// set under the destination's names at the end.
#include <pthread.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/items/CRecordedPosition.h"
#include "db/manager/CObjectWithId.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CNoteEchange.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IGaugeControl.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/files/IXStream.h"
#include "util/strings/StringCase.h"

namespace vj {

namespace {

// Where these functions' errors come from (their internal reference).
constexpr unsigned int kCTXV_SOURCE = 53;
// The copy modes: every file, data and memos, data and memos reindexed;
// the bit that refuses an existing destination.
constexpr int kCTXV_COPIE_TOUT = 0;
constexpr int kCTXV_COPIE_REINDEXE = 2;
constexpr int kCTXV_COPIE_SANS_ECRASER = 0x100;
// The creation option of an exported file and the write option of its
// records, handed to the table as they are.
constexpr u64 kCTXV_CREATION = 0x20000000;
constexpr u64 kCTXV_ECRITURE = 256;
// Reads of the export: the first record (read, by the item), the next one.
constexpr u64 kCTXV_LIT_PREMIER = 0x400001;
constexpr u64 kCTXV_LIT_SUIVANT = 1;
// The rebuild of the exported file's indexes, and of a copy's.
constexpr u32 kCTXV_REINDEXE_EXPORT = 4;
constexpr u32 kCTXV_REINDEXE_COPIE = 0x204;
// The kinds of key of a query's column (bits 13 to 15 of the key word): a
// word above 4095 is a key.
constexpr u16 kCTXV_CLE_GENRE = 0xE000;
constexpr u16 kCTXV_CLE_DOUBLONS = 0x2000;
constexpr u16 kCTXV_CLE_MIN = 4096;
constexpr u32 kCTXV_TAILLE_CLE_MAX = 300;
// Of an exported file's source: the items left out (item flag bit 0), how
// the others are cloned (no links, their source names kept for the key
// lookup) and the general flags kept (huge file, nulls supported,
// repeatable read, text items padded with spaces).
constexpr u16 kCTXV_ITEM_EXCLU = 0x1;
constexpr unsigned kCTXV_CLONE = CItem::kCLONE_SANS_LIENS | CItem::kCLONE_SOURCE;
constexpr u32 kCTXV_OPTIONS_GARDEES = 0x80000000u | 0x1000000u | 0x800000u | 0x8000000u;
// The server's function of copies with a file password.
constexpr u32 kCTXV_FONCTION_MOT_DE_PASSE = 74;

bool CtxV_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// A file's path with another extension (".ndx", ".mmo" ...).
std::wstring CtxV_sAutre(const std::wstring& sBase, const wchar_t* pszExtension) { return sBase + pszExtension; }

// The base (directory and name) of a data file's path.
std::wstring CtxV_sBase(const wchar_t* pszChemin) {
  wchar_t szDossier[CDiskFileChemins::kTailleChemin] = {};
  wchar_t szNom[CDiskFileChemins::kTailleChemin] = {};
  CDiskFileChemins::__SplitPath(pszChemin, szDossier, szNom, static_cast<wchar_t*>(nullptr));
  return std::wstring(szDossier) + szNom;
}

// Where an export writes the data file that goes to sChemin (its index
// and memos beside it, of the same base), until it is whole.
std::wstring CtxV_sEnAttente(const std::wstring& sChemin) {
  const std::wstring sBase = CtxV_sBase(sChemin.c_str());
  return sBase + L"~vf" + sChemin.substr(sBase.size());
}

// The export's companions of its data file: index, memos, full-text index.
constexpr const wchar_t* kCTXV_COMPAGNONS[] = {L".ndx", L".mmo", L".ftx"};

// The files of a local copy: each goes under a temporary name first.
struct STCtxVCopie {
  std::wstring sSource;
  std::wstring sCible;
};

// The test's hook after each file of a local copy is written and after
// each is put in place.
void (*&pfnCtxVEtapeCopie())() {
  static void (*s_pfn)() = nullptr;
  return s_pfn;
}

}  // namespace

void CContext::SetApresEtapeCopie(void (*pfn)()) { pfnCtxVEtapeCopie() = pfn; }

void CContext::__ApresEtapeCopie() {
  if (pfnCtxVEtapeCopie() != nullptr) pfnCtxVEtapeCopie()();
}

// ---- Export to another file.

bool CContext::bHVersFichier(const wchar_t* pszSource, const wchar_t* pszDestination) {
  STAppel st;
  st.pszTable = pszSource;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclSource = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    __xHVersFichier(pclSource, pszDestination);
    return true;
  });
}

CTableDesc* CContext::__xVF_pclGetDescDest(CDataAccess* pclSource) {
  const CTableDesc* pclDescSource = pclSource->pclGetTableDesc();
  if (pclDescSource == nullptr) xThrowError(kCTXV_SOURCE, 1, kQB_ERREUR_GPF);
  // A new description of a local file: of the source's general values only
  // the flags that change how records read; none of its identity.
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  struct STTenue {
    CTableDesc* p;
    ~STTenue() {
      if (p != nullptr) p->dwRelease();
    }
  } clTenue{pcl};
  pcl->m_eTypeDonnees = 1;
  pcl->m_eSousType = -1;
  pcl->SetOptionWord(pclDescSource->nGetOptionWord() & kCTXV_OPTIONS_GARDEES);
  const int eAcces = pclSource->eGetAccessType();
  const bool bRequete = eAcces != 0 && eAcces != 2 && eAcces != 4;
  u32 nOffset = 0;
  for (const CItem* pclItemSource : pclDescSource->tabGetItems()) {
    if ((pclItemSource->m_wContenu & kCTXV_ITEM_EXCLU) != 0) continue;
    CItem* pclItem = pclItemSource->xpclGetClone(pcl, kCTXV_CLONE, 0);
    try {
      if (bRequete && pclItem->m_wCle >= kCTXV_CLE_MIN) {
        // A memo is no key of a file; a long column keeps duplicates unless
        // the item it comes from is no key at all.
        if (pclItem->bMemo()) {
          pclItem->m_wCle = static_cast<u16>(pclItem->m_wCle & ~kCTXV_CLE_GENRE);
        } else if (pclItem->m_nTaille > kCTXV_TAILLE_CLE_MAX) {
          bool bSansCle = false;
          try {
            const CTableDesc* pclOrigine =
                m_clTableManager.xpclGetTableDesc(pclItemSource->pszGetSourceName(), nullptr);
            const CItem* pclOrigineItem =
                pclOrigine != nullptr ? pclOrigine->pclGetItem(pclItemSource->pszGetNameInSource()) : nullptr;
            bSansCle = pclOrigineItem != nullptr && pclOrigineItem->m_wCle < kCTXV_CLE_MIN;
          } catch (const CXError&) {
            // Not found: a duplicates key.
          }
          pclItem->m_wCle = static_cast<u16>((pclItem->m_wCle & ~kCTXV_CLE_GENRE) |
                                             (bSansCle ? 0 : kCTXV_CLE_DOUBLONS));
        }
        pclItem->m_bCle = pclItem->m_wCle >= kCTXV_CLE_MIN;
      }
      pclItem->xResetSource();
      pclItem->xSetGUID(L"");
      // Items left out leave no gap: positions and offsets follow the items
      // kept.
      pclItem->m_nIndicePhysique = static_cast<u16>(pcl->nGetNumItems());
      pclItem->m_nIndiceLogique = pclItem->m_nIndicePhysique;
      pclItem->m_nIndiceCle = -1;
      pclItem->m_nOffset = nOffset;
      if (pclItem->bStocke()) nOffset += pclItem->nGetTailleDisque();
    } catch (...) {
      delete pclItem;
      throw;
    }
    pcl->xAddItem(pclItem, true, false);
  }
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  pcl->xCreateDefaultRecord();
  clTenue.p = nullptr;
  return pcl;
}

void CContext::__xVF_CheckDestFiles(CTableDesc* pclDesc, const wchar_t* pszDestination, std::wstring* psChemin) {
  wchar_t szDossier[CDiskFileChemins::kTailleChemin] = {};
  wchar_t szNom[CDiskFileChemins::kTailleChemin] = {};
  wchar_t szExtension[CDiskFileChemins::kTailleChemin] = {};
  CDiskFileChemins::__SplitPath(pszDestination != nullptr ? pszDestination : L"", szDossier, szNom, szExtension);
  if (szExtension[0] == 0) std::wcscpy(szExtension, L".fic");
  STR_ToLower(szNom);
  STR_ToLower(szExtension);
  const std::wstring sBase = std::wstring(szDossier) + szNom;
  // An export or a copy that died part-way into this set is undone first:
  // the destination is then as it was before it (an export's: none).
  const std::wstring sFic = sBase + szExtension;
  const std::wstring sMarque = CTableQB::sUpgradeMark(sFic);
  if (CDiskFileNoms::bExist(sMarque.c_str()) && !CNoteEchange::bReprend(sMarque, sFic))
    xThrowError(kCTXV_SOURCE, 17, 72105u, (sBase + L".ndx").c_str(), sFic.c_str());
  for (const std::wstring& s : {sBase + szExtension, sBase + L".ndx", sBase + L".mmo"})
    if (CDiskFileNoms::bExist(s.c_str())) xThrowError(kCTXV_SOURCE, 2, 72343u, s.c_str());
  std::wstring sLogique = szNom;
  for (int n = 1; m_clTableManager.bTableNameExists(sLogique.c_str(), static_cast<signed char>(0)); ++n)
    sLogique = std::wstring(szNom) + L"_" + std::to_wstring(n);
  pclDesc->xSetLogicalName(sLogique.c_str());
  pclDesc->m_sNomPhysique = szNom;
  pclDesc->xSetDefaultDirectory(L".");
  pclDesc->xSetExtension(szExtension);
  *psChemin = sBase + szExtension;
}

CDataAccess* CContext::__xVF_pclGetDest(CDataAccess* pclSource, const wchar_t* pszDestination,
                                        std::wstring* psChemin) {
  CTableDesc* pclDesc = __xVF_pclGetDescDest(pclSource);
  struct STTenue {
    CTableDesc* p;
    ~STTenue() { p->dwRelease(); }
  } clTenue{pclDesc};
  __xVF_CheckDestFiles(pclDesc, pszDestination, psChemin);
  (void)pclDesc->bSetReadOnly(true);
  // Written under the waiting name (what a kill left there goes first),
  // put under the destination's at the end.
  const std::wstring sAttente = CtxV_sEnAttente(*psChemin);
  (void)CDiskFileNoms::bDelete(sAttente.c_str());
  for (const wchar_t* psz : kCTXV_COMPAGNONS)
    (void)CDiskFileNoms::bDelete(CtxV_sAutre(CtxV_sBase(sAttente.c_str()), psz).c_str());
  CDataAccess* pclDest = m_clTableManager.xpclGetNewDataAccess(pclDesc, sAttente.c_str(), 0, 0, 0);
  try {
    CTableAccess* pclTable = pclDest->vpclCastToTableAccess();
    if (pclTable == nullptr) xThrowError(kCTXV_SOURCE, 3, kQB_ERREUR_GPF);
    CCreateParameters st;
    st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
    st.pszPassword = L"";
    st.nOptions = kCTXV_CREATION;
    pclTable->xHCreation(st, nullptr);
  } catch (...) {
    m_clTableManager.CloseDataAccess(pclDest);
    throw;
  }
  return pclDest;
}

void CContext::__xHVersFichier(CDataAccess* pclSource, const wchar_t* pszDestination) {
  std::wstring sChemin;
  CDataAccess* pclDest = __xVF_pclGetDest(pclSource, pszDestination, &sChemin);
  const std::wstring sNomDest = pclDest->pszGetName();
  CTableAccess* pclTableDest = pclDest->vpclCastToTableAccess();
  CTableAccess* pclTableSource = pclSource->vpclCastToTableAccess();
  std::wstring sItem;
  if (wchar_t* psz = pclSource->vxpszFilteredItem()) {
    sItem = psz;
    delete[] psz;
  } else if (pclTableSource != nullptr && pclSource->eGetAccessType() == 0) {
    if (const CItemData* pclItem = pclTableSource->vpclGetBestParseItem())
      sItem = pclItem->pclGetItem()->pszGetName();
  }
  const wchar_t* pszItem = sItem.empty() ? nullptr : sItem.c_str();
  CRecordedPosition* pclPosition = pclTableSource != nullptr ? pclTableSource->xpclHSauvePosition(nullptr, 0) : nullptr;
  try {
    i64 n = 0;
    pclSource->xHLitxxx(pszItem, 0, 1, kCTXV_LIT_PREMIER);
    while (!pclSource->bGetHEnDehors()) {
      CRecordItemsCopier::xCopyRecordItems(pclDest, pclSource, nullptr, nullptr, nullptr, 2048);
      pclTableDest->xHEcrit(++n, kCTXV_ECRITURE);
      pclSource->xHLitxxx(pszItem, 2, 1, kCTXV_LIT_SUIVANT);
    }
    pclTableDest->xHReindexe(kCTXV_REINDEXE_EXPORT, 0);
  } catch (...) {
    if (pclPosition != nullptr) {
      try {
        pclTableSource->xHRetourPosition(pclPosition, 8);
      } catch (...) {
        // The export's own failure is the one reported.
      }
      pclPosition->dwRelease();
    }
    try {
      pclDest->vxHFerme(false, false);
    } catch (...) {
      // Likewise.
    }
    m_clTableManager.CloseDataAccess(pclDest);
    m_clTableManager.FreeDataAccessParameters(sNomDest.c_str());
    const std::wstring sAttente = CtxV_sEnAttente(sChemin);
    (void)CDiskFileNoms::bDelete(sAttente.c_str());
    for (const wchar_t* psz : kCTXV_COMPAGNONS)
      (void)CDiskFileNoms::bDelete(CtxV_sAutre(CtxV_sBase(sAttente.c_str()), psz).c_str());
    throw;
  }
  if (pclPosition != nullptr) {
    try {
      pclTableSource->xHRetourPosition(pclPosition, 8);
    } catch (...) {
      pclPosition->dwRelease();
      m_clTableManager.CloseDataAccess(pclDest);
      m_clTableManager.FreeDataAccessParameters(sNomDest.c_str());
      throw;
    }
    pclPosition->dwRelease();
  }
  m_clTableManager.CloseDataAccess(pclDest);
  m_clTableManager.FreeDataAccessParameters(sNomDest.c_str());
  // The whole set, synced, under the destination's names: a kill part-way
  // leaves a set the next open puts back to none.
  const std::wstring sAttente = CtxV_sEnAttente(sChemin);
  const std::wstring sBaseAttente = CtxV_sBase(sAttente.c_str());
  const std::wstring sBase = CtxV_sBase(sChemin.c_str());
  std::vector<std::pair<std::wstring, std::wstring>> tabEnAttente{{sChemin, sAttente}};
  for (const wchar_t* psz : kCTXV_COMPAGNONS)
    if (CDiskFileNoms::bExist(CtxV_sAutre(sBaseAttente, psz).c_str()))
      tabEnAttente.emplace_back(CtxV_sAutre(sBase, psz), CtxV_sAutre(sBaseAttente, psz));
  _CXErrorModule7 clErreur;
  if (!CTableQB::bInstalleJeu(sChemin, tabEnAttente, {}, nullptr, &clErreur)) {
    for (const auto& p : tabEnAttente) (void)CDiskFileNoms::bDelete(p.second.c_str());
    xThrowError(&clErreur, 0);
  }
}

// ---- File copies.

bool CContext::bHCopieFichier(const wchar_t* pszConnexionDestination, const wchar_t* pszFichierDestination,
                              const wchar_t* pszConnexionSource, const wchar_t* pszFichierSource, int nMode,
                              IGaugeControl* piJauge) {
  return bHCopieFichier2(pszConnexionDestination, pszFichierDestination, pszConnexionSource, pszFichierSource, nMode,
                         piJauge, nullptr);
}

bool CContext::bHCopieFichier2(const wchar_t* pszConnexionDestination, const wchar_t* pszFichierDestination,
                               const wchar_t* pszConnexionSource, const wchar_t* pszFichierSource, int nMode,
                               IGaugeControl* piJauge, const wchar_t* pszMotDePasse) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const int nCopie = nMode & ~kCTXV_COPIE_SANS_ECRASER;
    if (nCopie < kCTXV_COPIE_TOUT || nCopie > kCTXV_COPIE_REINDEXE) xThrowError(kCTXV_SOURCE, 4, 72302u);
    const wchar_t* pszPassword = (nMode & 0xFF) == kCTXV_COPIE_REINDEXE ? pszMotDePasse : nullptr;
    CNAQBConnection* pclSource = nullptr;
    if (!CtxV_bVide(pszConnexionSource)) {
      pclSource = m_clTableManager.xpclGetConnectionCS(pszConnexionSource);
      if (pclSource == nullptr || pclSource->pclGetClient() == nullptr) xThrowError(kCTXV_SOURCE, 5, kQB_ERREUR_GPF);
    }
    if (!CtxV_bVide(pszConnexionDestination)) {
      CNAQBConnection* pclConnexion = m_clTableManager.xpclGetConnectionCS(pszConnexionDestination);
      if (pclConnexion == nullptr || pclConnexion->pclGetClient() == nullptr)
        xThrowError(kCTXV_SOURCE, 10, kQB_ERREUR_GPF);
      if (!CtxV_bVide(pszPassword)) tmserveur::xExige(pclConnexion, kCTXV_FONCTION_MOT_DE_PASSE, 201);
      if (pclSource == nullptr)
        __xHCopieFichierClientVersServeur(pclConnexion, pszFichierDestination, pszFichierSource, nMode, piJauge,
                                          pszPassword);
      else if (pclSource->pclGetClient() == pclConnexion->pclGetClient())
        __xHCopieFichierServeurVersServeur(pclConnexion, pszFichierDestination, pclSource, pszFichierSource, nMode,
                                           piJauge, pszPassword);
      else
        __xHCopieFichierServeurVersOtherServeur(pclConnexion, pszFichierDestination, pclSource, pszFichierSource,
                                                nMode, piJauge, pszPassword);
      return true;
    }
    // A destination that may not be replaced and exists refuses the copy
    // before anything is let go: the files open on it stay open.
    if ((nMode & kCTXV_COPIE_SANS_ECRASER) != 0 && !CtxV_bVide(pszFichierDestination) &&
        CDiskFileNoms::bExist(pszFichierDestination))
      xThrowError(pclSource != nullptr ? 3u : kCTXV_SOURCE, pclSource != nullptr ? 117u : 7u, 72345u, pszFichierDestination);
    // Every context of the process lets the destination go first; this
    // one's lock is released meanwhile so that none waits for it.
    CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
    if (pclManager != nullptr) {
      const unsigned int nNiveaux = __nLibereVerrouOperation();
      try {
        pclManager->CloseDataAccessFromPhysicalName(nullptr, pszFichierDestination);
      } catch (...) {
        __ReprendVerrouOperation(nNiveaux);
        throw;
      }
      __ReprendVerrouOperation(nNiveaux);
    }
    if (pclSource != nullptr)
      __xHCopieFichierServeurVersClient(pszFichierDestination, pclSource, pszFichierSource, nMode, piJauge,
                                        pszPassword);
    else
      __xHCopieFichierClientVersClient(pszFichierDestination, pszFichierSource, nMode, piJauge, pszPassword);
    return true;
  });
}

void CContext::__xHCopieFichierClientVersClient(const wchar_t* pszDestination, const wchar_t* pszSource, int nMode,
                                                IGaugeControl* piJauge, const wchar_t* pszMotDePasse) {
  if (CtxV_bVide(pszDestination) || CtxV_bVide(pszSource)) xThrowError(kCTXV_SOURCE, 6, 72302u);
  const std::wstring sBaseSource = CtxV_sBase(pszSource);
  const std::wstring sBaseCible = CtxV_sBase(pszDestination);
  std::vector<STCtxVCopie> tab{{pszSource, pszDestination}};
  if (nMode == kCTXV_COPIE_TOUT)
    for (const wchar_t* psz : {L".ndx", L".ftx"})
      if (CDiskFileNoms::bExist(CtxV_sAutre(sBaseSource, psz).c_str()))
        tab.push_back({CtxV_sAutre(sBaseSource, psz), CtxV_sAutre(sBaseCible, psz)});
  if (CDiskFileNoms::bExist(CtxV_sAutre(sBaseSource, L".mmo").c_str()))
    tab.push_back({CtxV_sAutre(sBaseSource, L".mmo"), CtxV_sAutre(sBaseCible, L".mmo")});
  if ((nMode & kCTXV_COPIE_SANS_ECRASER) != 0 && CDiskFileNoms::bExist(pszDestination))
    xThrowError(kCTXV_SOURCE, 7, 72345u, pszDestination);
  // The destination's files another process, or another open in this
  // process (the contexts' accesses were let go before), has open refuse
  // the copy before anything is written (replaced under it, that open
  // would go on with files no name reaches); held until the new set is in
  // place, none is opened elsewhere meanwhile.
  CTableQB::CJeuExclusif clCible;
  clCible.xTiens({pszDestination, CtxV_sAutre(sBaseCible, L".ndx"), CtxV_sAutre(sBaseCible, L".ftx"),
                  CtxV_sAutre(sBaseCible, L".mmo")},
                 true);
  // The source is kept from other processes' writes while its files are
  // copied, so that the copy's records, memos and keys belong together; a
  // process writing it refuses the copy with its lock error.
  CTableQB::CSansEcritureAilleurs clSource;
  clSource.xTiens(pszSource, vnGetContextID());
  // The sizes in kilobytes, half as much again when the copy is reindexed.
  u64 nTotal = 0;
  std::vector<u64> tabKo;
  for (const STCtxVCopie& c : tab) {
    const i64 n = CDiskFileNoms::s_oGetSize(c.sSource.c_str());
    const u64 nKo = n > 0 ? static_cast<u64>(n) / 1024 : 0;
    tabKo.push_back(nKo);
    nTotal += nKo;
  }
  if (nMode == kCTXV_COPIE_REINDEXE) nTotal = nTotal * 3 / 2;
  if (piJauge != nullptr) {
    piJauge->SetMin(0);
    piJauge->SetMax(static_cast<u32>(nTotal));
    piJauge->Move(0);
  }
  CTableManager::__xUpgrade_CreateBackupDirectory(pszDestination);
  // A copy or an upgrade that died part-way into the destination's set is
  // undone first (its waiting files are what the undoing needs); one still
  // at work refuses the copy.
  const std::wstring sMarque = CTableQB::sUpgradeMark(pszDestination);
  if (CDiskFileNoms::bExist(sMarque.c_str()) && !CNoteEchange::bReprend(sMarque, pszDestination))
    xThrowError(kCTXV_SOURCE, 16, 72105u, CtxV_sAutre(sBaseCible, L".ndx").c_str(), pszDestination);
  // Each file whole under a temporary name, then all put into place.
  std::vector<std::wstring> tabTemporaires;
  const auto Nettoie = [&] {
    for (const std::wstring& s : tabTemporaires) (void)CDiskFileNoms::bDelete(s.c_str());
  };
  u64 nFait = 0;
  for (std::size_t i = 0; i < tab.size(); ++i) {
    const std::wstring sTemporaire = tab[i].sCible + L".cp~";
    _CXErrorModule7 clErreur;
    (void)CDiskFileNoms::bDelete(sTemporaire.c_str());  // one a cut copy left
    tabTemporaires.push_back(sTemporaire);
    if (!CDiskFileNoms::bCopy(sTemporaire.c_str(), tab[i].sSource.c_str(), &clErreur)) {
      Nettoie();
      xThrowError(&clErreur, 0);
    }
    __ApresEtapeCopie();
    nFait += tabKo[i];
    if (piJauge != nullptr) piJauge->Move(static_cast<u32>(nFait));
  }
  clSource.Libere();
  // The whole new set replaces the former one under the set's exchange
  // note: a kill part-way leaves a set the next open puts back to the
  // former one, never old and new parts together. A former companion the
  // copy does not bring (an index not copied, a full-text index or memos
  // the source has none of) would not match the new data: it goes.
  {
    std::vector<std::pair<std::wstring, std::wstring>> tabEnAttente;
    for (std::size_t i = 0; i < tab.size(); ++i) tabEnAttente.emplace_back(tab[i].sCible, tabTemporaires[i]);
    std::vector<std::wstring> tabRetires;
    for (const wchar_t* psz : {L".ndx", L".ftx", L".mmo"}) {
      const std::wstring sAutre = CtxV_sAutre(sBaseCible, psz);
      bool bApporte = false;
      for (const STCtxVCopie& c : tab) bApporte = bApporte || c.sCible == sAutre;
      if (!bApporte) tabRetires.push_back(sAutre);
    }
    _CXErrorModule7 clErreur;
    if (!CTableQB::bInstalleJeu(pszDestination, tabEnAttente, tabRetires, &CContext::__ApresEtapeCopie, &clErreur)) {
      Nettoie();
      xThrowError(&clErreur, 0);
    }
  }
  clCible.Libere();
  if (nMode == kCTXV_COPIE_REINDEXE) {
    wchar_t szNom[64] = {};
    std::swprintf(szNom, 64, L"##HCopieFichier_%u_%u##", vnGetContextID(),
                  static_cast<unsigned int>(pthread_self() & 0xFFFFFFFFu));
    __xReindexeCopie(pszDestination, szNom, pszMotDePasse);
  }
  if (piJauge != nullptr) piJauge->Move(piJauge->nGetMax());
}

void CContext::__xReindexeCopie(const wchar_t* pszDestination, const wchar_t* pszNom, const wchar_t* pszMotDePasse) {
  signed char bProtege = 0;
  CDataAccess* pclCopie = m_clTableManager.xpclGetDataAccessFromExternalTableDesc(pszDestination, pszNom,
                                                                                  pszMotDePasse, 0, 0, &bProtege, 0, 0);
  const auto Libere = [&] {
    try {
      m_clTableManager.CloseDataAccess(pclCopie);
    } catch (...) {
      // The copy's own outcome is the one reported.
    }
    m_clTableManager.FreeDataAccessParameters(pszNom);
    (void)m_clTableManager.bCancelDescription(pszNom, static_cast<signed char>(1));
  };
  try {
    // The rebuild opens the data file itself and makes the index anew.
    CTableAccess* pclTable = pclCopie->vpclCastToTableAccess();
    if (pclTable == nullptr) xThrowError(kCTXV_SOURCE, 8, kQB_ERREUR_GPF);
    pclTable->xHReindexe(kCTXV_REINDEXE_COPIE, 0);
  } catch (...) {
    Libere();
    throw;
  }
  Libere();
}

void CContext::__xHCopieFichierServeurVersClient(const wchar_t* pszDestination, CNAQBConnection* pclSource,
                                                 const wchar_t* pszSource, int nMode, IGaugeControl* piJauge,
                                                 const wchar_t* pszMotDePasse) {
  if (CtxV_bVide(pszDestination) || CtxV_bVide(pszSource)) xThrowError(kCTXV_SOURCE, 13, 72302u);
  const std::wstring sBase = CtxV_sBase(pszDestination);
  const std::wstring asChemins[4] = {pszDestination, CtxV_sAutre(sBase, L".ndx"), CtxV_sAutre(sBase, L".ftx"),
                                     CtxV_sAutre(sBase, L".mmo")};
  if ((nMode & kCTXV_COPIE_SANS_ECRASER) != 0 && CDiskFileNoms::bExist(pszDestination))
    xThrowError(3, 117, 72345u, pszDestination);
  CQBClient* pclClient = tmserveur::xpclClient(pclSource);
  CTableManager::__xUpgrade_CreateBackupDirectory(pszDestination);
  // The four local files the server writes into, known to it by their ids
  // for the time of the request.
  CDiskFileWithId aFichiers[4];
  CQBClient::STCopieVersClient st;
  st.nIdContexte = vnGetContextID();
  st.pszSource = pszSource;
  for (int i = 0; i < 4; ++i) {
    st.apszChemins[i] = asChemins[i].c_str();
    st.anIds[i] = aFichiers[i].dwGetIdFromObject();
  }
  st.nOptions = static_cast<u32>(nMode);
  {
    const CAutoRemoteGaugeId clJauge(piJauge);
    st.qwIdJauge = clJauge.qwGetId();
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(pclClient->dwHCopieFichierVersClient(
                            pclClient->vbIsFoncSupported(CQBClient::kFONC_COPIE_TEXTE_INTEGRAL), st, &clErreur),
                        clErreur, pclSource);
  }
  for (CDiskFileWithId& cl : aFichiers) cl.Close();
  if (nMode == kCTXV_COPIE_REINDEXE) {
    wchar_t szNom[80] = {};
    std::swprintf(szNom, 80, L"##HCopieFichier_%u_%u_%u##",
                  static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pclClient) & 0xFFFFFFFFu),
                  vnGetContextID(), static_cast<unsigned int>(pthread_self() & 0xFFFFFFFFu));
    __xReindexeCopie(pszDestination, szNom, pszMotDePasse);
  }
  if (piJauge != nullptr) piJauge->Move(piJauge->nGetMax());
}

void CContext::__xHCopieFichierServeurVersServeur(CNAQBConnection* pclDestination, const wchar_t* pszDestination,
                                                  CNAQBConnection* pclSource, const wchar_t* pszSource, int nMode,
                                                  IGaugeControl* piJauge, const wchar_t* pszMotDePasse) {
  if (CtxV_bVide(pszDestination) || CtxV_bVide(pszSource)) xThrowError(kCTXV_SOURCE, 14, 72302u);
  CloseDataAccessCSFromPhysicalName(pclDestination, pszDestination, 0);
  CQBClient* pclClient = tmserveur::xpclClient(pclDestination);
  const CAutoRemoteGaugeId clJauge(piJauge);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwHCopieFichierServeurVersServeur(
                          tmserveur::xpclClient(pclSource)->vnGetNumeroSession(), vnGetContextID(), pszDestination,
                          pszSource, CtxV_bVide(pszMotDePasse) ? nullptr : pszMotDePasse, static_cast<u32>(nMode),
                          clJauge.qwGetId(), &clErreur),
                      clErreur, pclDestination);
}

void CContext::__xHCopieFichierServeurVersOtherServeur(CNAQBConnection* pclDestination, const wchar_t* pszDestination,
                                                       CNAQBConnection* pclSource, const wchar_t* pszSource, int nMode,
                                                       IGaugeControl* piJauge, const wchar_t* pszMotDePasse) {
  if (CtxV_bVide(pszDestination) || CtxV_bVide(pszSource)) xThrowError(kCTXV_SOURCE, 15, 72302u);
  CQBClient* pclClientSource = tmserveur::xpclClient(pclSource);
  CQBClient* pclClientDest = tmserveur::xpclClient(pclDestination);
  const bool bForme2 = pclClientSource->vbIsFoncSupported(CQBClient::kFONC_COPIE_TEXTE_INTEGRAL);
  const CAutoRemoteGaugeId clJauge(piJauge);
  u32 nHandle = 0;
  std::vector<u8> tabTransfert;
  {
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(pclClientSource->dwHCopieFichierInitServeurSrc(bForme2, vnGetContextID(), pszSource,
                                                                       static_cast<u32>(nMode), piJauge != nullptr,
                                                                       &nHandle, &tabTransfert, &clErreur),
                        clErreur, pclSource);
  }
  const auto Termine = [&](CXError* pclErreur) {
    return pclClientSource->dwHCopieFichierTermServeurSrc(nHandle, pclErreur);
  };
  try {
    CQBClient::STCopieVersServeur st;
    st.nIdContexte = vnGetContextID();
    st.pszRepertoire = pszDestination;
    st.pszPassword = CtxV_bVide(pszMotDePasse) ? nullptr : pszMotDePasse;
    st.nMode = static_cast<u32>(nMode);
    st.qwIdJauge = clJauge.qwGetId();
    CVJBuffer clSuite;
    CQBClient::s_Ajoute32(&clSuite, pclClientSource->vnGetNumeroSession());
    CQBClient::s_Ajoute32(&clSuite, nHandle);
    if (!tabTransfert.empty()) clSuite.Set(tabTransfert.data(), static_cast<unsigned long>(tabTransfert.size()));
    _CXErrorModule7 clErreur;
    const CNAQBConnectionDescription* pclDesc = pclDestination->pclGetDescription();
    u32 dwStatut = 0;
    if (bForme2)
      dwStatut = pclClientDest->dwHCopieFichierVersServeur3(pclDesc, st, clSuite, &clErreur);
    else if (st.pszPassword != nullptr)
      dwStatut = pclClientDest->dwHCopieFichierVersServeur2(pclDesc, st, clSuite, &clErreur);
    else
      dwStatut = pclClientDest->dwHCopieFichierVersServeur(pclDesc, st, clSuite, &clErreur);
    tmserveur::xVerifie(dwStatut, clErreur, pclDestination);
  } catch (...) {
    // The source's transfer ends also when the destination failed; the
    // destination's error is the one that goes on.
    _CXErrorModule7 clErreur;
    (void)Termine(&clErreur);
    throw;
  }
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(Termine(&clErreur), clErreur, pclSource);
}

void CContext::__xHCopieFichierClientVersServeur(CNAQBConnection* pclConnexion, const wchar_t* pszDestination,
                                                 const wchar_t* pszSource, int nMode, IGaugeControl* piJauge,
                                                 const wchar_t* pszMotDePasse) {
  if (CtxV_bVide(pszDestination) || CtxV_bVide(pszSource)) xThrowError(kCTXV_SOURCE, 11, 72302u);
  // This context's accesses to the destination on that server first.
  CloseDataAccessCSFromPhysicalName(pclConnexion, pszDestination, 0);
  wchar_t szNom[96] = {};
  std::swprintf(szNom, 96, L"##__xHCopieFichierClientVersServeur%u_%u_%u##",
                static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pclConnexion) & 0xFFFFFFFFu),
                vnGetContextID(), static_cast<unsigned int>(pthread_self() & 0xFFFFFFFFu));
  signed char bProtege = 0;
  CDataAccess* pclSource =
      m_clTableManager.xpclGetDataAccessFromExternalTableDesc(pszSource, szNom, pszMotDePasse, 0, 0, &bProtege, 0, 0);
  const auto Libere = [&] {
    try {
      m_clTableManager.CloseDataAccess(pclSource);
    } catch (...) {
      // The copy's own outcome is the one reported.
    }
    m_clTableManager.FreeDataAccessParameters(szNom);
    (void)m_clTableManager.bCancelDescription(szNom, static_cast<signed char>(1));
  };
  try {
    CTableAccess* pclTable = pclSource->vpclCastToTableAccess();
    if (pclTable == nullptr) xThrowError(kCTXV_SOURCE, 12, kQB_ERREUR_GPF);
    pclTable->vxHCopieFichierClientVersServeur(pclConnexion, pszDestination, nMode, piJauge, pszMotDePasse);
  } catch (...) {
    Libere();
    throw;
  }
  Libere();
}

// ---- Emptying.

bool CContext::bHSupprimeTout(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pcl = xpclAccesAppel(stAppel, eOPENTIME_ECRITURE);
    CTableAccess* pclTable = pcl->vpclCastToTableAccess();
    if (pclTable == nullptr) xThrowError(kCTXV_SOURCE, 9, kQB_ERREUR_GPF);
    pclTable->vxHSupprimeTout(nullptr);
    return true;
  });
}

}  // namespace vj
