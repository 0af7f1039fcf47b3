#include "db/clientserver/CSnapShotQBClient.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/IVM.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/CAUString.h"
#include "util/platform/WinTime.h"
#include "util/platform/XMalloc.h"

namespace vj {

namespace {

constexpr unsigned int kSQC_SOURCE = 33;

// The text of a condition as wide text (the copy from the block allocator
// goes back to it).
std::wstring SQC_sTexte(const CAUStringManip& cl) {
  const std::unique_ptr<wchar_t, void (*)(void*)> psz(cl.pszCreateNatif(), &XMALLOC_Del_);
  return psz != nullptr ? std::wstring(psz.get()) : std::wstring();
}

}  // namespace

CSnapShotQBClient::CSnapShotQBClient(CNAQBConnection* pclCnx, const wchar_t* pszNom,
                                     CDataAccessParameters* pclParametres, CContext* pclContexte)
    : CSnapShot(pszNom, pclParametres, pclContexte, 0), m_pclCnx(pclCnx) {
  if (m_pclCnx != nullptr) m_pclCnx->dwAddRef();
  m_clSorter.SetVue(this);
}

CSnapShotQBClient::~CSnapShotQBClient() { CSnapShotQBClient::_vTerminate(); }

CSnapShotQBClient* CSnapShotQBClient::pclCreateSnapShotQBClient(CNAQBConnection* pclCnx, const wchar_t* pszNom,
                                                                CTable* pclTable, CDataAccessParameters* pclParametres,
                                                                CContext* pclContexte, int nMode) {
  return s_xpclConstruit(new CSnapShotQBClient(pclCnx, pszNom, pclParametres, pclContexte), pclTable, nMode);
}

CQBClient* CSnapShotQBClient::__xpclClient() const {
  if (m_pclCnx == nullptr) xThrowError(kSQC_SOURCE, 1, kQB_ERREUR_GPF);
  return tmserveur::xpclClient(m_pclCnx);
}

void CSnapShotQBClient::xDeserializeSnapShotAfterInit(CVJBuffer* pclPartie) {
  const CQBClient::CPair clPair(__xpclClient());
  vueserveur::STEtatApresCreation st;
  if (!vueserveur::bLitEtatApresCreation(pclPartie, &clPair, &st)) xThrowError(kSQC_SOURCE, 2, kQB_ERREUR_GPF);
  SetOrder(static_cast<int>(st.nSens));
  m_bSourceDansOrdreTri = st.bOrdreTri;
  if (st.byCle == vueserveur::kCLE_EXISTANTE) __Flag(kF_CLE_TRI_COMPOSEE, false);
  if (st.byCle == vueserveur::kCLE_COMPOSEE) __Flag(kF_CLE_TRI_COMPOSEE, true);
  if (st.byCle != vueserveur::kCLE_AUCUNE && !st.sTri.empty()) {
    std::vector<_stITEMNAMEORDERED> tab;
    CItemNameExtractor cl;
    cl.xExtraction(this, st.sTri.c_str(), &tab, true);
    _xInitSortingItem(tab);
  }
  m_nIdServeur = st.nIdServeur;
  m_nCharset = st.nCharset;
  if (st.bSQL) SetCondition(st.sSQL);
}

void CSnapShotQBClient::xHExecuteVue(const CAUStringManip& clCondition) {
  DisconnectIntegrity();
  if (bFlag(kF_CUMUL))
    vxWaitUntilFillTerminated();
  else
    xHEffaceVue();
  // A new generation: the pages of the last one go.
  const u8 byAncienne = m_byGeneration.fetch_add(1);
  m_clSorter.AbortExec(byAncienne);
  // A server error kept after the last fill ended is not this fill's.
  (void)__pclPrendErreurServeur();
  __DebutRemplissageErreurs();
  m_bArret.store(false);
  CQBClient* pclClient = __xpclClient();
  const std::wstring sTexte = SQC_sTexte(clCondition);
  IVM* piVM = vpclGetContext() != nullptr ? vpclGetContext()->piGetVM() : nullptr;
  const bool bSimple = !pclClient->vbIsFoncSupported(kFONC_VUE_AU) ||
                       (clCondition.bUnicode() && !pclClient->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE) &&
                        piVM != nullptr && !piVM->vbCompatibleAlgo16());
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nIdServeur).n32(m_nOptions);
  if (bSimple) {
    clChamps.s(sTexte.c_str());
  } else {
    // The text in the form it was given: its flag byte, then the text.
    clChamps.n8(clCondition.byGetFlags());
    if (clCondition.bUnicode()) {
      clChamps.s(sTexte.c_str());
    } else {
      const char* psz = clCondition.pszAnsi() != nullptr ? clCondition.pszAnsi() : "";
      clChamps.n32(static_cast<u32>(std::strlen(psz))).octets(psz, std::strlen(psz));
    }
  }
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(bSimple ? kREQUETE_EXECUTE_VUE : kREQUETE_EXECUTE_VUE_AU, clChamps,
                                                 nullptr, &clReponse, &clErreur),
                      clErreur, m_pclCnx);
  CVJBuffer clPartie;
  vueserveur::STExecution st;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) ||
      !vueserveur::bLitExecution(&clPartie, &st))
    xThrowError(kSQC_SOURCE, 3, kQB_ERREUR_GPF);
  m_bReverseSource = st.bInverse;
  m_bSourceDansOrdreTri = st.bOrdreTri;
  {
    CDataAccess::CSection cs(this);
    m_sCondition = sTexte;
    // The records are read in the sort item's order as they come.
    if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable()); pclMemoire != nullptr && m_pclTri != nullptr)
      pclMemoire->xHTrieVue(this, m_pclTri, m_eOrdreTri);
  }
  // The records come on a worker, whatever the options say.
  __Flag(kF_REMPLIR_THREAD, true);
  _xFillTable(sTexte, nullptr, 0, nullptr);
}

void CSnapShotQBClient::xHEffaceVue() {
  // A fill that stopped before its end (a filling error not handled, a
  // damaged page) left its rows without marking the view filled: they go
  // too, never mixed with the next execution's.
  if (pclGetTable() != nullptr) __Flag(kF_REMPLIE, true);
  CSnapShot::xHEffaceVue();
  m_clSorter.AbortExec(m_byGeneration.load());
  __LibereLignesMemo();
}

void CSnapShotQBClient::xHVueVersFichier() {
  xThrowError(kSQC_SOURCE, 4, kERREUR_FONCTION, m_pclCnx != nullptr ? tmserveur::pszBase(m_pclCnx) : L"");
}

void CSnapShotQBClient::vxThread_xFill(CSnapshotThread* pclThread) {
  m_semFill.Wait();
  // A reader that met the link's failure between the fill's last look and
  // its end leaves nothing behind: the end drops it, whichever way it comes.
  __DebutRemplissageErreurs();
  struct CFin {
    CSnapShotQBClient* m_pclVue;
    ~CFin() { m_pclVue->__FinRemplissageErreurs(); }
  } clFin{this};
  { CDataAccess::CSection cs(this); }
  CBarrier2& clBarriere = _clBarriereDemarrage();
  clBarriere.m_clPremier.__Post(1, nullptr, 1);
  clBarriere.m_clSecond.Wait();
  const u64 nDebut = GetTickCount();
  try {
    while (!m_bArret.load() && pclThread->m_eEtat.load() != CSnapshotThread::kETAT_ARRET) {
      if (std::unique_ptr<CXError> pclServeur = __pclPrendErreurServeur()) {
        // The server's error waits for the program's decision.
        __CatchErrorDuringThreadFilling(*pclServeur, pclThread);
        CDataAccess::CSection cs(this);
        const bool bTraitee = (m_eEtatErreur.load() & kERREUR_TRAITEE) != 0;
        // Not handled: the fill ends with the rows it has, without its
        // normal end; the pages still to come are another generation's.
        if (!bTraitee) m_clSorter.AbortExec(m_byGeneration.fetch_add(1));
        // The decision taken: the program that gave it goes on.
        m_eEtatErreur.store(kERREUR_AUCUNE);
        __SignaleDecision();
        if (bTraitee) continue;
        return;
      }
      if (!m_clSorter.bProcess()) break;
    }
    CDataAccess::CSection cs(this);
    _xTermFillTable(pclThread->m_sCondition, nullptr, 0, nDebut, pclThread);
  } catch (const CXError& e) {
    __PendingFillError(&e, pclThread);
    throw;
  } catch (...) {
    __PendingFillError(nullptr, pclThread);
    throw;
  }
}

void CSnapShotQBClient::__PendingFillError(const CXError* pclErreur, CSnapshotThread* pclThread) {
  CDataAccess::CSection cs(this);
  SetFillRecord(nullptr);
  // The fill stopped before its end: its failure stays pending, so that a
  // cut view never reads as complete.
  if (m_eEtatErreur.load() != kERREUR_AUCUNE) return;
  auto pcl = std::make_unique<_CXErrorModule7>();
  if (pclErreur != nullptr)
    pcl->Copy(*pclErreur);
  else
    pcl->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  _KeepPendingFillError(std::move(pcl), pclThread);
}

bool CSnapShotQBClient::vxbTraitePage(const u8* pbyCorps, std::size_t nCorps) {
  CTable* pclTable = pclGetTable();
  if (pclTable == nullptr) xThrowError(kSQC_SOURCE, 5, kQB_ERREUR_GPF);
  const CQBClient::CPair clPair(__xpclClient());
  // One record for the page's lines.
  CRecordQB* pclPage = pclTable->vxpclNewDefaultRecord(0);
  if (pclPage == nullptr) xThrowError(kSQC_SOURCE, 6, kQB_ERREUR_GPF);
  vueserveur::STEntetePage st;
  bool bLue = false;
  try {
    bLue = vueserveur::xbLitPage(pbyCorps, nCorps, &clPair, pclPage, this, &st);
  } catch (...) {
    pclPage->dwRelease();
    throw;
  }
  pclPage->dwRelease();
  // A damaged page ends the fill with what came before it.
  if (!bLue) xThrowError(kSQC_SOURCE, 7, kQB_ERREUR_GPF);
  return !st.bDerniere;
}

void CSnapShotQBClient::vxAjouteLigne(CRecord* pclRecord) {
  CDataAccess::CSection cs(this);
  SetFillRecord(pclRecord);
  try {
    CTableAccess::xHAjoute(kAJOUT_REMPLISSAGE);
  } catch (...) {
    SetFillRecord(nullptr);
    throw;
  }
  SetFillRecord(nullptr);
}

void CSnapShotQBClient::AddConnection(CNAQBConnection* pclCnx) {
  if (pclCnx == nullptr || bUseConnection(pclCnx)) return;
  m_tabAutresCnx.push_back(pclCnx);
  pclCnx->dwAddRef();
}

bool CSnapShotQBClient::bUseConnection(const CNAQBConnection* pclCnx) const {
  return pclCnx == m_pclCnx || std::find(m_tabAutresCnx.begin(), m_tabAutresCnx.end(), pclCnx) != m_tabAutresCnx.end();
}

void CSnapShotQBClient::_vTerminateSnapShotThread(CSnapshotThread** ppclThread, bool bFree) {
  if (bFlag(kF_THREAD_PRET)) {
    CDataAccess::CSection cs(this);
    if (CSnapshotThread* pcl = *ppclThread; pcl != nullptr && pcl->m_eEtat.load() == CSnapshotThread::kETAT_EN_COURS)
      pcl->m_eEtat.store(CSnapshotThread::kETAT_ARRET);
  }
  // A fill waiting for pages wakes and sees the stop.
  m_clSorter.Post();
  CSnapShot::_vTerminateSnapShotThread(ppclThread, bFree);
}

void CSnapShotQBClient::__Terminate() {
  if (m_bTermine) return;
  m_bTermine = true;
  m_bArret.store(true);
  m_clSorter.Post();
  CSnapShot::_vTerminate();
  __UnregisterServeur();
  m_clSorter.AbortExec(m_byGeneration.load());
  __LibereLignesMemo();
  m_sTableSource.clear();
  for (CNAQBConnection* pcl : m_tabAutresCnx) pcl->dwRelease();
  m_tabAutresCnx.clear();
}

void CSnapShotQBClient::_vTerminate() {
  __Terminate();
  if (m_pclCnx == nullptr) return;
  if (m_nIdServeur != 0) {
    // The view's access on the server closes; the caller never fails for
    // it.
    try {
      CQBClient* pclClient = tmserveur::xpclClient(m_pclCnx);
      CQBClient::CChampsRequete clChamps(pclClient);
      clChamps.n32(m_nIdServeur);
      _CXErrorModule7 clErreur;
      CVJBuffer clReponse;
      (void)pclClient->dwRequeteChamps(kREQUETE_FERME_ACCES, clChamps, nullptr, &clReponse, &clErreur);
    } catch (...) {
      // Swallowed: the server drops the access with the link anyway.
    }
    m_nIdServeur = 0;
  }
  m_pclCnx->dwRelease();
  m_pclCnx = nullptr;
}

}  // namespace vj
