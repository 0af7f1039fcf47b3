// Opening, creation, reopening and closing of a local table's files.
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/files/CBTree.h"
#include "db/files/CQBConvertKey.h"
#include "db/items/CItem.h"
#include "db/manager/QBMiscFichiers.h"
#include "db/tables/CTableDesc.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteEchange.h"
#include "db/table/CTableQB.h"
#include "include/ICollecteurTopo.h"
#include "include/IVM.h"
#include "util/crypto/EffaceSecret.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CVJFile.h"
#include "util/files/CDiskFileNoms.h"
#include "util/strings/StringConvert.h"

namespace vj {

namespace {

// Places of the errors raised here.
constexpr unsigned int kOUVRE_PT_CLE_OUVERTURE = 15;
constexpr unsigned int kOUVRE_PT_CLE_OUVERT = 16;
constexpr unsigned int kOUVRE_PT_CLE_PARTAGE = 26;
constexpr unsigned int kOUVRE_PT_REINDEXATION = 21;
constexpr unsigned int kOUVRE_PT_VERSION_NDX = 4;
constexpr unsigned int kOUVRE_PT_VERSION_MMO = 5;
constexpr unsigned int kOUVRE_PT_VERSION_FTX = 50;
// The system errors an open meets.
constexpr unsigned int kOUVRE_SYS_ABSENT = 2;
constexpr unsigned int kOUVRE_SYS_INTERDIT = 13;
// Messages and details added to an open's error.
constexpr unsigned int kOUVRE_MSG_ANCIENNE_GENERATION = 1023;
constexpr unsigned int kOUVRE_MSG_FICHIER_ABSENT = 3675;
constexpr unsigned int kOUVRE_DETAIL_ANCIENNE_GENERATION = 70411;
// Companion files missing, or an index file that is not one.
constexpr unsigned int kOUVRE_ERR_NDX_ABSENT = 71504;
constexpr unsigned int kOUVRE_ERR_NDX_ENDOMMAGE = 71502;
constexpr unsigned int kOUVRE_ERR_MMO_ABSENT = 71406;
constexpr unsigned int kOUVRE_ERR_FTX_ABSENT = 71509;

// The wrong-password error, naming the access.
[[noreturn]] void CTableQBOuvreMauvaisMotDePasse(CDataAccess* pclAccess, unsigned int nPoint) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 70407, pclAccess != nullptr ? pclAccess->pszGetName() : L"");
  QBAddReferenceIE(&cl, CTableQB::kSOURCE, nPoint);
  throw cl;
}

// The context's location list records the data file its access opened or
// created. Under the table manager's section, which comes before the
// table's: the table's is left meanwhile (the file is open, and the list
// reads only its name and description).
void CTableQBOuvreListe(CDataAccess* pclAccess, CTableQB* pclTable) {
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  CTableManager* pclTM = pclContexte != nullptr ? pclContexte->pclGetTableManager() : nullptr;
  if (pclTM == nullptr) return;
  const int nTable = pclTable->nLeaveCritical();
  try {
    pclTM->xAddREP(pclTable);
  } catch (...) {
    pclTable->EnterCriticalTurn(nTable);
    throw;
  }
  pclTable->EnterCriticalTurn(nTable);
}

// Tells the process's topology collector, when it runs, that the access
// opened the data file: the collector context of the access's machine
// (none without one), kind 2, the file's name.
void CTableQBOuvreSignale(const CDataAccess* pclAccess, const std::wstring& sNom) {
  ICollecteurTopo* pi = CInformationDLL::ms_piCollecteurTopo;
  if (pi == nullptr) return;
  const CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  IVM* piVM = pclContexte != nullptr ? pclContexte->piGetVM() : nullptr;
  pi->vAjouteRessource(piVM != nullptr ? piVM->piGetIInfoCtxCollecteur() : nullptr, 2, sNom.c_str());
}

}  // namespace

std::wstring CTableQB::sGetFicName() const { return BuildFICName(pszGetName(), pclGetTableDesc()->pszGetExtension()); }

void CTableQB::__ConcatErrorMessageOnFailedOpenFile(const wchar_t* pszNom, CXError* pclErreur, bool bFic) const {
  // A file on disk refused for lack of rights carries extra information 1,
  // as a server's refusal does: the automatic open then marks its access.
  if (m_eLocation == kLOCATION_DISQUE && pclErreur->dwGetSystemErrorCode() == kOUVRE_SYS_INTERDIT)
    pclErreur->__SetXInfo(1, true);
  if (pclErreur->dwGetSystemErrorCode() == kOUVRE_SYS_ABSENT)
    pclErreur->AddUserMessage(&gstMyModuleInfo7, kOUVRE_MSG_FICHIER_ABSENT);
  if (bFic && pclErreur->nNumErrorId() > 0 && pclErreur->nGetErrorId(0) == CVJFile::kMSG_SIGNATURE &&
      QBMISC_bVornix5File(pszNom)) {
    pclErreur->AddUserMessage(&gstMyModuleInfo7, kOUVRE_MSG_ANCIENNE_GENERATION, pszNom);
    pclErreur->SetDetailId(kOUVRE_DETAIL_ANCIENNE_GENERATION);
  }
}

void CTableQB::__xOpenFic(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                          IXStream::eCREATE eCreate, u8 (*pabyCle)[kTAILLE_CLE], bool bVerif, u64 nOptions) {
  CTableDesc* pclDesc = pclGetTableDesc();
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  if (eCreate == IXStream::CREATE_CREE) {
    std::random_device clHasard;
    for (u8& by : pclDesc->m_abyIdentifiant) by = static_cast<u8>(clHasard());
    if (__bIndexFile()) m_pclFic->SetNdxCompatibleVersion();
    if (pclDesc->bHasMemoInFile()) m_pclFic->SetMmoCompatibleVersion();
    m_pclFic->SetCryptKey(*pabyCle);
  }
  if (m_pclFic->bIsOpen()) {
    if (bVerif && m_pclFic->bPasswordProtected() && !m_pclFic->bGoodCryptKey(*pabyCle))
      CTableQBOuvreMauvaisMotDePasse(pclAccess, kOUVRE_PT_CLE_OUVERT);
    m_pclFic->xReopenSharedFile(nCtx, eAccess, eShare, eCreate);
    CTableQBOuvreSignale(pclAccess, sGetFicName());
  } else {
    m_pclFic->SetTableDesc(pclDesc);
    const std::wstring sNom = sGetFicName();
    try {
      m_pclFic->xOpen(sNom.c_str(), pclDesc->pszGetAnalysisGUID(), pclDesc->pszGetTableGUID(),
                      pclDesc->bGetHugeFile(), pclDesc->m_nCryptDonnees, 0, CVJFile::FORMAT_AUCUN, eAccess, eShare,
                      eCreate, IXStream::FLAG_AUCUN, nullptr, nOptions);
    } catch (CXError& cl) {
      __ConcatErrorMessageOnFailedOpenFile(sNom.c_str(), &cl, true);
      throw;
    }
    CTableQBOuvreSignale(pclAccess, sNom);
  }
  if (!bVerif) {
    std::memcpy(*pabyCle, m_pclFic->pbyGetCryptKey(), kTAILLE_CLE);
  } else if (m_pclFic->bPasswordProtected()) {
    if (!m_pclFic->bGoodCryptKey(*pabyCle)) {
      __CloseFiles();
      CTableQBOuvreMauvaisMotDePasse(pclAccess, kOUVRE_PT_CLE_OUVERTURE);
    }
    m_pclFic->SetCryptKey(*pabyCle);
  } else {
    static constexpr u8 kZERO[kTAILLE_CLE] = {};
    m_pclFic->SetCryptKey(m_pclFic->bGoodCryptKey(*pabyCle) ? *pabyCle : kZERO);
  }
  if (m_pclFic->xnGetReindexationInProgress() != 0 && m_pclFic->bZoneLockedByReindexation(nCtx)) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 71506, sGetFicName().c_str());
    QBAddReferenceIE(&cl, kSOURCE, kOUVRE_PT_REINDEXATION);
    throw cl;
  }
}

void CTableQB::__xChangeChemins(CDataAccess* pclAccess, const std::function<void()>& fChange) {
  const CDataAccessParameters* pclParametres = pclAccess != nullptr ? pclAccess->pclGetParameters() : nullptr;
  std::string sAnsi;
  const STManipAUB stPassword =
      s_stPasswordForm(pclParametres != nullptr ? pclParametres->pszGetPassword() : nullptr, &sAnsi);
  const CEffaceSecretAuDepart clEffaceTexte(sAnsi.data(), sAnsi.size());
  u8 abyCle[kTAILLE_CLE] = {};
  const CEffaceSecretAuDepart clEffaceCle(abyCle, sizeof(abyCle));
  CalculateCryptKeyManip(pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr,
                         pclAccess != nullptr ? pclAccess->pszGetName() : nullptr, &abyCle, stPassword);
  const bool bFerme = !m_pclFic->bIsOpen();
  try {
    __xOpenFic(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, &abyCle,
               true, 0);
    fChange();
  } catch (...) {
    if (bFerme && m_pclFic->bIsOpen()) m_pclFic->Close();
    throw;
  }
  if (bFerme) m_pclFic->Close();
}

void CTableQB::vxChangeLogOperationPath(CDataAccess* pclAccess, const wchar_t* pszJournal,
                                        const wchar_t* pszOperations, const wchar_t* pszSauvegarde) {
  CSectionTable cs(this);
  CTableDesc* pclDesc = pclGetTableDesc();
  // A directory the description already has is no change.
  const auto Change = [](const wchar_t* psz, const std::wstring& sActuel) {
    return psz != nullptr && sActuel != psz ? psz : nullptr;
  };
  pszJournal = Change(pszJournal, pclDesc->m_sSauvegarde);
  pszOperations = Change(pszOperations, pclDesc->m_sOperations);
  pszSauvegarde = Change(pszSauvegarde, pclDesc->m_sSauvegardeLog);
  if (pszJournal == nullptr && pszOperations == nullptr && pszSauvegarde == nullptr) return;
  const std::wstring asAvant[3] = {pclDesc->m_sSauvegarde, pclDesc->m_sOperations, pclDesc->m_sSauvegardeLog};
  try {
    __xChangeChemins(pclAccess,
                     [&] { m_pclFic->xChangeLogOperationPath(pclAccess, pszJournal, pszOperations, pszSauvegarde); });
  } catch (...) {
    pclDesc->m_sSauvegarde = asAvant[0];
    pclDesc->m_sOperations = asAvant[1];
    pclDesc->m_sSauvegardeLog = asAvant[2];
    throw;
  }
}

void CTableQB::vxChangeReplicationPath(CDataAccess* pclAccess, const wchar_t* pszChemin) {
  CSectionTable cs(this);
  if (pszChemin == nullptr) return;
  CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc->m_sReplication == pszChemin) return;
  const std::wstring sAvant = pclDesc->m_sReplication;
  try {
    __xChangeChemins(pclAccess, [&] { m_pclFic->xChangeReplicationPath(pclAccess, pszChemin); });
  } catch (...) {
    pclDesc->m_sReplication = sAvant;
    throw;
  }
}

void CTableQB::__xInitBTrees(CDataAccess* pclAccess, bool bCreate) {
  m_tabBTree.clear();
  unsigned int nCle = 0;
  for (CItem* pcl : pclGetTableDesc()->tabGetItems()) {
    if (!pcl->m_bCle) continue;
    auto pclArbre = std::make_unique<CBTree>(pcl);
    const u32 nTaille = __nBTreeKeySize(pcl);
    const bool bDesc = (pcl->m_wCle & CItem::kCLE_DESCENDANT) != 0;
    if (bCreate) {
      m_pclNdx->SetBTreeOffset(nCle, pclArbre->xoCreate(pclAccess, m_pclNdx.get(), m_pclNdx->pclGetBuffer(), nTaille,
                                                        pcl->bIsIdAuto(), bDesc));
    } else {
      pclArbre->xOpen(pclAccess, m_pclNdx.get(), m_pclNdx->pclGetBuffer(), m_pclNdx->oGetBTreeOffset(nCle),
                      pcl->bIsIdAuto(), bDesc);
      __xCheckBTreeValidity(pclAccess, pcl, pclArbre.get());
    }
    __SetBTreeCollation(pclArbre.get(), pcl);
    pclArbre->SetRootEntry(nCle);
    m_tabBTree.push_back(std::move(pclArbre));
    ++nCle;
  }
  if (bCreate) m_pclNdx->xWriteNextVersion();
}

void CTableQB::__SetBTreeCollation(CBTree* pclBTree, CItem* pclItem) {
  if (CQBConvertKey::piGetUnicodeManager() == nullptr) return;
  if (pclItem->bComposedKey()) {
    if (!pclItem->bComposedWithUnicodeLinguistic_()) return;
    std::vector<STComposanteCleIndex> tab;
    for (int i = 0; i < pclItem->nGetNumComponents(); ++i) {
      CItem* pclC = pclItem->piGetComponent(i);
      if (pclC == nullptr) continue;
      const u16 w = pclItem->wGetKeyType(i);
      const bool bLangue = (pclC->m_nType == 20 || pclC->m_nType == 21) && (w & 0x0003) == 0;
      tab.push_back({pclItem->nGetComponentKeySize(i + 1), pclC->m_nType, w,
                     bLangue ? pclItem->xpiGetCollator(i) : nullptr});
    }
    pclBTree->SetComposedParts(tab, pclItem->wGetKeyType());
    return;
  }
  if (pclItem->vbUnicodeLinguistic()) pclBTree->SetCollator(pclItem->xpiGetCollator());
}

namespace {

// Opens one companion file of the data file, or reopens it for the context.
// The GUIDs are the data file's, the description's when it holds none.
void CTableQBOuvreCompagnon(CQBFile* pclFichier, const CFileFic* pclFic, const CTableDesc* pclDesc,
                            const std::wstring& sNom, int eCrypt, int ePack, CDataAccess* pclAccess,
                            IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eCREATE eCreate,
                            const u8* pbyCle, u64 nOptions, unsigned int nAbsent) {
  pclFichier->SetCryptKey(pbyCle);
  if (eCreate == IXStream::CREATE_CREE) pclFichier->SetGenerationVersion(pclFic->dwGetGenerationVersion());
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  if (pclFichier->bIsOpen()) {
    pclFichier->xReopenSharedFile(nCtx, eAccess, eShare, eCreate);
    return;
  }
  const wchar_t* pszAnalyse = pclFic->pszGetAnalysisGUID();
  if (*pszAnalyse == 0) pszAnalyse = pclDesc->pszGetAnalysisGUID();
  const wchar_t* pszTable = pclFic->pszGetTableGUID();
  if (*pszTable == 0) pszTable = pclDesc->pszGetTableGUID();
  try {
    pclFichier->xOpen(sNom.c_str(), pszAnalyse, pszTable, pclDesc->bGetHugeFile(), eCrypt, ePack,
                      CVJFile::FORMAT_AUCUN, eAccess, eShare, eCreate, IXStream::FLAG_AUCUN, nullptr, nOptions);
  } catch (CXError& cl) {
    // The file layer's error becomes this module's: a missing file, or an
    // index file whose header is not one.
    if (cl.nGetUserErrorCode() == 0) {
      if (cl.dwGetSystemErrorCode() == kOUVRE_SYS_ABSENT)
        cl.ChangeUserError(&gstMyModuleInfo7, nAbsent, sNom.c_str());
      else if (nAbsent == kOUVRE_ERR_NDX_ABSENT && cl.nNumErrorId() == 1 &&
               cl.nGetErrorId(0) == CVJFile::kMSG_SIGNATURE)
        cl.ChangeUserError(&gstMyModuleInfo7, kOUVRE_ERR_NDX_ENDOMMAGE, sNom.c_str());
    }
    if (pclAccess != nullptr) cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAccess->pszGetName());
    throw;
  }
}

}  // namespace

void CTableQB::__xOpenNdx(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                          IXStream::eCREATE eCreate, const u8* pbyCle, u64 nOptions) {
  if (!__bIndexFile() || m_pclNdx == nullptr) return;
  const bool bOuvert = m_pclNdx->bIsOpen();
  std::wstring sNom = pszGetName();
  sNom += L".ndx";
  try {
    CTableQBOuvreCompagnon(m_pclNdx.get(), m_pclFic.get(), pclGetTableDesc(), sNom,
                           pclGetTableDesc()->m_nCryptIndex, 0, pclAccess, eAccess, eShare, eCreate, pbyCle,
                           nOptions, kOUVRE_ERR_NDX_ABSENT);
  } catch (CXError& cl) {
    __ConcatErrorMessageOnFailedOpenFile(sNom.c_str(), &cl, false);
    throw;
  }
  if (!bOuvert || eCreate == IXStream::CREATE_CREE) __xInitBTrees(pclAccess, eCreate == IXStream::CREATE_CREE);
}

void CTableQB::__xOpenMmo(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                          IXStream::eCREATE eCreate, const u8* pbyCle) {
  if (m_pclMmo == nullptr || !pclGetTableDesc()->bHasMemoInFile()) return;
  std::wstring sNom = pszGetName();
  sNom += L".mmo";
  try {
    CTableQBOuvreCompagnon(m_pclMmo.get(), m_pclFic.get(), pclGetTableDesc(), sNom, pclGetTableDesc()->m_nCryptMemo,
                           pclGetTableDesc()->eGetMmoPackMethod(), pclAccess, eAccess, eShare, eCreate, pbyCle, 0,
                           kOUVRE_ERR_MMO_ABSENT);
  } catch (CXError& cl) {
    __ConcatErrorMessageOnFailedOpenFile(sNom.c_str(), &cl, false);
    throw;
  }
}

void CTableQB::__xOpenFTX(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                          IXStream::eCREATE eCreate, const u8* pbyCle) {
  if (!__bFTIndexFile() || m_pclFTX == nullptr) return;
  const bool bOuvert = m_pclFTX->bIsOpen();
  std::wstring sNom = pszGetName();
  sNom += L".ftx";
  try {
    CTableQBOuvreCompagnon(m_pclFTX.get(), m_pclFic.get(), pclGetTableDesc(), sNom, pclGetTableDesc()->m_nCryptIndex,
                           0, pclAccess, eAccess, eShare, eCreate, pbyCle, 0, kOUVRE_ERR_FTX_ABSENT);
  } catch (CXError& cl) {
    __ConcatErrorMessageOnFailedOpenFile(sNom.c_str(), &cl, false);
    throw;
  }
  if (!bOuvert || eCreate == IXStream::CREATE_CREE) __xInitFTIndexes(pclAccess, eCreate == IXStream::CREATE_CREE);
}

void CTableQB::__xVerifyVersion() {
  const auto Verifie = [this](const CQBFile* pcl, unsigned int nErreur, unsigned int nPoint, const wchar_t* pszExt) {
    if (pcl == nullptr || !pcl->bIsOpen()) return;
    if (std::wcscmp(pcl->pszGetAnalysisGUID(), m_pclFic->pszGetAnalysisGUID()) == 0 &&
        std::wcscmp(pcl->pszGetTableGUID(), m_pclFic->pszGetTableGUID()) == 0)
      return;
    std::wstring sNom = pszGetName();
    sNom += pszExt;
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, nErreur, sNom.c_str(), sGetFicName().c_str());
    QBAddReferenceIE(&cl, kSOURCE, nPoint);
    throw cl;
  };
  if (__bIndexFile()) Verifie(m_pclNdx.get(), 72105, kOUVRE_PT_VERSION_NDX, L".ndx");
  if (__bFTIndexFile()) Verifie(m_pclFTX.get(), 72128, kOUVRE_PT_VERSION_FTX, L".ftx");
  Verifie(m_pclMmo.get(), 72103, kOUVRE_PT_VERSION_MMO, L".mmo");
}

void CTableQB::xHOuvre(CDataAccess* pclAccess, IXStream::eACCESS eAccess, const wchar_t* pszPassword,
                       u32 nOptions) {
  std::string sAnsi;
  const STManipAUB stPassword = s_stPasswordForm(pszPassword, &sAnsi);
  const CEffaceSecretAuDepart clEffaceTexte(sAnsi.data(), sAnsi.size());
  CSectionTable cs(this);
  const bool bVerif = (nOptions & kOPT_VERIF_MOT_DE_PASSE) != 0;
  u8 abyCle[kTAILLE_CLE] = {};
  const CEffaceSecretAuDepart clEffaceCle(abyCle, sizeof(abyCle));
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  const wchar_t* pszTable = pclAccess != nullptr ? pclAccess->pszGetName() : nullptr;
  if (bVerif) CalculateCryptKeyManip(pclContexte, pszTable, &abyCle, stPassword);
  // Files another context opened stay open whatever this open meets.
  const bool bDejaOuvert = m_pclFic->bIsOpen();
  if (!bDejaOuvert) {
    // A header rewrite that died part-way is put back by the header's read
    // (CFileFic::xReadHeader), whoever reads it.
    (void)__bRecoverCompaction();
  }
  int nEssai = -1;
  bool bIndexRepare = false;
  for (;;) {
    try {
      if (!m_pclFic->bIsOpen() ||
          (eAccess == IXStream::ACCESS_LECTURE_ECRITURE && eGetAccess() == IXStream::ACCESS_LECTURE)) {
        // A structure upgrade stopped while it exchanged the files: the
        // set may be half old, half new.
        // The set of an exchange that died is put back first (the note it
        // left says how); a mark that says nothing, or one a live
        // exchange holds, refuses the set.
        if (m_piElementFic == nullptr && CDiskFileNoms::bExist(sUpgradeMark(sGetFicName()).c_str()) &&
            !CNoteEchange::bReprend(sUpgradeMark(sGetFicName()), sGetFicName())) {
          _CXErrorModule7 clMixte;
          const std::wstring sNdx = std::wstring(pszGetName()) + L".ndx";
          clMixte.SetUserError(&gstMyModuleInfo7, 72105, sNdx.c_str(), sGetFicName().c_str());
          QBAddReferenceIE(&clMixte, kSOURCE, kOUVRE_PT_VERSION_NDX);
          throw clMixte;
        }
        __xOpenFic(pclAccess, eAccess, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, &abyCle, bVerif, 0);
        // A file cut short is damaged: the reindex repairs it. One cut
        // exactly behind its header, every record gone, is an emptying
        // killed between its cut and its zone when the index shows the
        // change the emptying marked first: the open's rebuild below mends
        // the counts.
        bool bVidageCoupe = false;
        try {
          m_pclFic->xCheckCountsHeld();
        } catch (const CXError&) {
          if (m_pclFic->xoGetSize() != m_pclFic->oGetR1()) throw;
          bVidageCoupe = true;
        }
        const u8* pbyCle = m_pclFic->pbyGetCryptKey();
        __xOpenNdx(pclAccess, eAccess, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, pbyCle, 0);
        if (bVidageCoupe && (bDejaOuvert || bIndexRepare || !__bIndexAReparer(eAccess))) m_pclFic->xCheckCountsHeld();
        __xOpenFTX(pclAccess, eAccess, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, pbyCle);
        __xOpenMmo(pclAccess, eAccess, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, pbyCle);
        __xVerifyVersion();
        __SetAccess(eAccess);
        // An index a killed writer left in the middle of a change is
        // rebuilt before anyone reads it.
        if (!bDejaOuvert && !bIndexRepare && __bIndexAReparer(eAccess)) {
          bIndexRepare = true;
          __CloseFiles();
          (void)__bReconstruitIndexOuverture(pclAccess);
          continue;
        }
      } else if (bVerif && m_pclFic->bPasswordProtected() && !m_pclFic->bGoodCryptKey(abyCle)) {
        CTableQBOuvreMauvaisMotDePasse(pclAccess, kOUVRE_PT_CLE_PARTAGE);
      }
      break;
    } catch (CXError& cl) {
      const bool bVide = pszPassword == nullptr || *pszPassword == 0;
      if (nEssai == -1 && cl.nGetUserErrorCode() == 70407 && bVerif && !bVide) {
        nEssai = 0;
        __ChangePasswordRetry(pclAccess, stPassword, &abyCle);
        continue;
      }
      // An open the index's interrupted change stopped: the same rebuild.
      const bool bReparer = !bDejaOuvert && !bIndexRepare && __bIndexAReparer(eAccess);
      if (!bDejaOuvert) __CloseFiles();
      if (bReparer) {
        bIndexRepare = true;
        if (__bReconstruitIndexOuverture(pclAccess)) continue;
      }
      throw;
    }
  }
  if (eGetMode() == CQBFile::HMODE_MONO) __xLockAllFileOuFerme(CDataAccess::s_nGetContextID(pclAccess), bDejaOuvert);
  if (!bDejaOuvert) CTableQBOuvreListe(pclAccess, this);
}

bool CTableQB::__bIndexAReparer(IXStream::eACCESS eAccess) {
  m_bTexteARebatir = false;
  if (eAccess != IXStream::ACCESS_LECTURE_ECRITURE || m_piElementFic != nullptr) return false;
  const bool bCles = __bIndexFile() && m_pclNdx != nullptr;
  // The mark left by a sequential writing, a creation or a rebuild that
  // died, on the keys' file or on the full-text file (a kill between the
  // two rebuilds leaves it on the full-text file alone): the full-text
  // indexes lack the records too. A change cut short of either file is
  // not (a full-text one is reported, 71502, as before).
  m_bTexteARebatir = __bFTIndexFile() && ((bCles && m_pclNdx->bIsOpen() && m_pclNdx->bChangeInterrompue(true)) ||
                                          (m_pclFTX != nullptr && m_pclFTX->bIsOpen() && m_pclFTX->bChangeInterrompue(true)));
  if (m_bTexteARebatir) return true;
  if (!bCles) return false;
  if (m_pclNdx->bInterruptionVue()) return true;
  return m_pclNdx->bIsOpen() && m_pclNdx->bChangeInterrompue();
}

bool CTableQB::__bReconstruitIndexOuverture(CDataAccess* pclAccess) {
  // Another process that holds the file (its own rebuild, its writes)
  // leaves the index as it is: the error reaches the reader, and the next
  // open tries again.
  // Records written outside the keys under the mark are outside the
  // full-text indexes too: both are rebuilt, the full-text ones after.
  try {
    const bool bTexte = m_bTexteARebatir;
    if (__bIndexFile()) xHReindexe(pclAccess, 0, 0);
    if (bTexte) xHReindexe(pclAccess, kREINDEX_TEXTE_INTEGRAL, 0);
  } catch (const CXError& e) {
    const unsigned int n = e.nGetUserErrorCode();
    if (bLockErrorCode(n) || n == 71506) return false;
    throw;
  }
  ++m_nIndexReconstruits;
  return true;
}

void CTableQB::__xCreate(CDataAccess* pclAccess, IXStream::eACCESS eAccess, u8 (*pabyCle)[kTAILLE_CLE],
                         u64 nOptions) {
  CTableDesc* pclDesc = pclGetTableDesc();
  pclDesc->EnsureAllItemHaveGUID();
  const bool bDejaOuvert = m_pclFic != nullptr && m_pclFic->bIsOpen();
  try {
    __xUpdateJnlPath(pclAccess);
    // The new index is marked as rebuilt until every file of the table is
    // made: killed before, the index is rebuilt at the next open from the
    // data file that is there (the former one, or the new one, or one
    // refused as damaged), never left empty beside former records.
    if (__bIndexFile() && m_pclNdx != nullptr)
      m_pclNdx->PrepareMarqueCreation(pclAccess, CDataAccess::s_nGetContextID(pclAccess));
    // The full-text file the same: written before the data file, its
    // indexes would be empty beside the former records.
    if (__bFTIndexFile() && m_pclFTX != nullptr)
      m_pclFTX->PrepareMarqueCreation(pclAccess, CDataAccess::s_nGetContextID(pclAccess));
    __xOpenNdx(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_CREE,
               *pabyCle, 0);
    __xOpenFic(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_CREE,
               pabyCle, true, nOptions);
    __xOpenMmo(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_CREE,
               *pabyCle);
    __xOpenFTX(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_CREE,
               *pabyCle);
    if (m_pclNdx != nullptr) m_pclNdx->xFinMarqueCreation();
    if (m_pclFTX != nullptr) m_pclFTX->xFinMarqueCreation();
    xReopen(pclAccess, false, eAccess, IXStream::SHARE_AUCUN);
  } catch (...) {
    if (m_pclNdx != nullptr) m_pclNdx->AbandonneMarqueCreation();
    if (m_pclFTX != nullptr) m_pclFTX->AbandonneMarqueCreation();
    __CloseFiles();
    throw;
  }
  // New files are whole: a mark an upgrade killed long ago left goes.
  if (m_piElementFic == nullptr) CDiskFileNoms::bDelete(sUpgradeMark(sGetFicName()).c_str());
  if (PFNPointCreation pfn = ms_pfnPointCreation.load()) pfn();
  // Shared since the reopen, the new files may have been taken by another
  // process first: a refused creation holds none of them open.
  if (eGetMode() == CQBFile::HMODE_MONO) __xLockAllFileOuFerme(CDataAccess::s_nGetContextID(pclAccess), bDejaOuvert);
}

void CTableQB::xHCreation(CDataAccess* pclAccess, const CCreateParameters& stParametres,
                          const wchar_t* /*pszReplication*/) {
  CSectionTable cs(this);
  u8 abyCle[kTAILLE_CLE] = {};
  const CEffaceSecretAuDepart clEffaceCle(abyCle, sizeof(abyCle));
  CalculateCryptKey(pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr,
                    pclAccess != nullptr ? pclAccess->pszGetName() : nullptr, &abyCle, stParametres.pszPassword);
  const bool bProtege = (stParametres.pszPassword != nullptr && *stParametres.pszPassword != 0) ||
                        stParametres.pszPassword2 != nullptr;
  pclGetTableDesc()->m_bMotDePasse = bProtege;
  m_pclFic->SetPasswordProtected(bProtege);
  __xCreate(pclAccess, stParametres.eAccess, &abyCle, stParametres.nOptions);
  __SetAccess(stParametres.eAccess);
  CTableQBOuvreListe(pclAccess, this);
}

void CTableQB::xHCreationSiInexistant(CDataAccess* pclAccess, const CCreateParameters& stParametres) {
  CSectionTable cs(this);
  if (m_piElementFic != nullptr || CDiskFileNoms::bExist(sGetFicName().c_str()))
    xHOuvre(pclAccess, stParametres.eAccess, stParametres.pszPassword, kOPT_VERIF_MOT_DE_PASSE);
  else
    xHCreation(pclAccess, stParametres, nullptr);
}

void CTableQB::xSynchronise() {
  CSectionTable cs(this);
  xWriteFTPending(nullptr);
  const auto Synchronise = [](CQBFile* pcl) {
    if (pcl != nullptr && pcl->bIsOpen()) pcl->xFlush();
  };
  // What the records point at first: a record on disk never names memo
  // blocks or keys that are not.
  Synchronise(m_pclMmo.get());
  Synchronise(m_pclFTX.get());
  Synchronise(m_pclNdx.get());
  Synchronise(m_pclFic.get());
}

void CTableQB::xReopen(CDataAccess* pclAccess, bool bFlush, IXStream::eACCESS eAccess, IXStream::eSHARE eShare) {
  CSectionTable cs(this);
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  const IXStream::eSHARE eShareAvant = m_pclFic->eGetShareOuverture();
  try {
    m_pclFic->xReopen(nCtx, bFlush, eAccess, eShare, IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
  } catch (...) {
    try {
      m_pclFic->xReopen(nCtx, bFlush, eGetAccess(), eShareAvant, IXStream::CREATE_OUVRE_OU_CREE,
                        IXStream::FLAG_AUCUN);
    } catch (...) {  // the first error is the one passed on
    }
    throw;
  }
  const auto Rouvre = [&](CQBFile* pcl, bool bArbres) {
    if (pcl == nullptr || !pcl->bIsOpen()) return;
    if (bArbres) __FreeBTree();
    try {
      pcl->xReopen(nCtx, bFlush, eAccess, eShare, IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
    } catch (...) {
      try {
        pcl->xReopen(nCtx, bFlush, eGetAccess(), eShare, IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
        if (bArbres) __xInitBTrees(pclAccess, false);
      } catch (...) {  // the first error is the one passed on
      }
      throw;
    }
    if (bArbres) __xInitBTrees(pclAccess, false);
  };
  if (__bIndexFile()) Rouvre(m_pclNdx.get(), true);
  if (__bFTIndexFile()) Rouvre(m_pclFTX.get(), false);
  Rouvre(m_pclMmo.get(), false);
  __SetAccess(eAccess);
}

void CTableQB::xActivateMemo(CDataAccess* pclAccess, IXStream::eACCESS eAccesOuverture) {
  CSectionTable cs(this);
  if (!m_pclFic->bIsOpen() || !pclGetTableDesc()->bHasMemoInFile()) return;
  if (m_pclMmo == nullptr) {
    m_pclMmo = std::make_unique<CFileMmo>();
    m_pclMmo->SetStream(m_piElementMmo);
    m_pclMmo->SetMode(eGetMode());
    m_pclMmo->pclGetLocks()->SetLockMethod(eGetLockMethod());
  }
  if (m_pclMmo->bIsOpen()) return;
  const u8* pbyCle = m_pclFic->pbyGetCryptKey();
  try {
    __xOpenMmo(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE,
               pbyCle);
  } catch (const CXError&) {
    if (eAccesOuverture == IXStream::ACCESS_LECTURE_ECRITURE || eAccesOuverture == IXStream::ACCESS_AUCUN) throw;
    __xOpenMmo(pclAccess, eAccesOuverture, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE, pbyCle);
  }
  __xVerifyVersion();
}

void CTableQB::xHFerme(CDataAccess* pclAccess, int nCacheMode) {
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  bRelease(pclContexte != nullptr ? pclContexte->pclGetTableManager() : nullptr, pclAccess, nullptr, nCacheMode);
}

int CTableQB::xeSetMode(unsigned int nCtx, int eMode, int eLockMethod) {
  CSectionTable cs(this);
  const int eAvant = CTableDisk::xeSetMode(nCtx, eMode, eLockMethod);
  try {
    if (m_pclFic != nullptr && m_pclFic->bIsOpen() && eAvant != eMode) {
      xDeleteAllLocks(nCtx);
      if (eAvant == CQBFile::HMODE_MONO)
        __xUnlockAllFile(nCtx);
      else
        __xLockAllFile(nCtx);
    }
    __SetMode(eMode, eLockMethod);
  } catch (...) {
    (void)CTableDisk::xeSetMode(nCtx, eAvant, eLockMethod);
    throw;
  }
  return eAvant;
}

}  // namespace vj
