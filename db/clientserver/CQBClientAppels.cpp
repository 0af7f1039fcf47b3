// The frames a client's link receives: replies go to the requests that wait
// for them, server calls run here by their number.
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/files/CMemo.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CThreadInfo.h"
#include "db/manager/CThreadPool.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

// The internal reference of a links call that names no context of this
// server (the client data access's family).
constexpr unsigned int kQBA_SOURCE_LIENS = 95;

// The server calls the client knows, at their place in the table.
enum eQBA_APPEL : u8 {
  eQBA_INCONNU = 0,
  eQBA_PAGE,
  eQBA_ERREUR,
  eQBA_IGNORE,
  eQBA_LIMITE,
  eQBA_POSITION,
  eQBA_JAUGE,
  eQBA_MEMO,
  eQBA_BLOC_MEMO,
  eQBA_LIENS
};
constexpr std::size_t kQBA_TAILLE_TABLE = 32;

constexpr std::array<u32, kQBA_TAILLE_TABLE> QBA_tabNumeros() {
  std::array<u32, kQBA_TAILLE_TABLE> tab{};
  for (u32& n : tab) n = ~0u;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_PAGE_VUE)] = CQBClient::kAPPEL_PAGE_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_ERREUR_VUE)] = CQBClient::kAPPEL_ERREUR_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_MEMO_VUE)] = CQBClient::kAPPEL_MEMO_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_BLOC_MEMO_VUE)] = CQBClient::kAPPEL_BLOC_MEMO_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_PAGE_VUE_2)] = CQBClient::kAPPEL_PAGE_VUE_2;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_LIENS)] = CQBClient::kAPPEL_LIENS;
  for (u32 n = CQBClient::kAPPEL_LIMITE_PAGE; n <= CQBClient::kAPPEL_JAUGE_TOUT; ++n) tab[trame::nIndexAppel(n)] = n;
  return tab;
}

// The treatment of a call number: its table entry, checked against the
// number (the numbers below 1000 and those from 1000 on share places).
eQBA_APPEL QBA_eAppel(u32 nNumero) {
  static constexpr std::array<u32, kQBA_TAILLE_TABLE> ktab = QBA_tabNumeros();
  const u32 nIndex = trame::nIndexAppel(nNumero);
  if (nIndex >= kQBA_TAILLE_TABLE || ktab[nIndex] != nNumero) return eQBA_INCONNU;
  switch (nNumero) {
    case CQBClient::kAPPEL_PAGE_VUE:
    case CQBClient::kAPPEL_PAGE_VUE_2:
      return eQBA_PAGE;
    case CQBClient::kAPPEL_ERREUR_VUE:
      return eQBA_ERREUR;
    case CQBClient::kAPPEL_MEMO_VUE:
      return eQBA_MEMO;
    case CQBClient::kAPPEL_BLOC_MEMO_VUE:
      return eQBA_BLOC_MEMO;
    case CQBClient::kAPPEL_LIMITE_PAGE:
      return eQBA_LIMITE;
    case CQBClient::kAPPEL_LIENS:
      return eQBA_LIENS;
    case CQBClient::kAPPEL_POSITION_COURANTE:
      return eQBA_POSITION;
    case CQBClient::kAPPEL_JAUGE_VALEUR:
    case CQBClient::kAPPEL_JAUGE_MIN:
    case CQBClient::kAPPEL_JAUGE_MAX:
    case CQBClient::kAPPEL_JAUGE_TOUT:
      return eQBA_JAUGE;
    default:
      return eQBA_IGNORE;
  }
}

// A context of the engine worked with by a call of the server (its program
// may close it meanwhile on its own thread, whose end then waits for the
// call's end here).
class CQBA_ContexteTenu {
 public:
  CQBA_ContexteTenu(CQBManager* pclManager, unsigned int nNumero)
      : m_pclManager(pclManager),
        m_pcl(pclManager != nullptr ? pclManager->pclGetContextForCall(nNumero) : nullptr) {}
  ~CQBA_ContexteTenu() {
    if (m_pcl != nullptr) m_pclManager->EndContextCall(m_pcl);
  }
  CQBA_ContexteTenu(const CQBA_ContexteTenu&) = delete;
  CQBA_ContexteTenu& operator=(const CQBA_ContexteTenu&) = delete;
  CContext* pcl() const { return m_pcl; }

 private:
  CQBManager* m_pclManager;
  CContext* m_pcl;
};

// The cache manager held while a call works with it: the last view that
// leaves its table may give it up meanwhile. Without an engine manager,
// the process's cache manager as it stands (its owner keeps it).
class CQBA_Caches {
 public:
  CQBA_Caches()
      : m_bRef(gpclQBManager != nullptr),
        m_pcl(m_bRef ? gpclQBManager->pclGetCacheManagerWithRef() : gpclCacheManager) {}
  ~CQBA_Caches() {
    if (m_bRef && m_pcl != nullptr && gpclQBManager != nullptr) gpclQBManager->ReleaseCacheManager();
  }
  CQBA_Caches(const CQBA_Caches&) = delete;
  CQBA_Caches& operator=(const CQBA_Caches&) = delete;
  CCacheManager* pcl() const { return m_pcl; }

 private:
  bool m_bRef;
  CCacheManager* m_pcl;
};

// Runs f on the view of id nIdVue of this client while the cache manager's
// table holds it (its mutex kept, so the view's end waits); a call to no
// view, or one whose work throws, is dropped.
template <class F>
CQBClient::eRECU QBA_eSurVue(const CQBClient* pclClient, u32 nIdVue, F&& f) {
  const CQBA_Caches clCaches;
  CCacheManager* pclCaches = clCaches.pcl();
  if (pclCaches == nullptr) return CQBClient::eRECU_ABANDON;
  const std::lock_guard<std::recursive_mutex> verrou(pclCaches->GetSnapShotMutex());
  CSnapShotQBClient* pclVue = pclCaches->pclGetSnapShotQBClient(nIdVue, pclClient);
  if (pclVue == nullptr) return CQBClient::eRECU_ABANDON;
  try {
    return f(pclVue);
  } catch (...) {
    return CQBClient::eRECU_ABANDON;
  }
}

u32 QBA_n32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

u64 QBA_n64(const u8* p) { return static_cast<u64>(QBA_n32(p)) | static_cast<u64>(QBA_n32(p + 4)) << 32; }

// A message of no part.
void QBA_MessageVide(CCorpsClientServeur* pcl) {
  pcl->InitSerialisation();
  pcl->bTermineSerialisation();
}

}  // namespace

// A call run on a pool thread: its header and body copied; it gives itself
// back when the worker is done with it.
class CQBClient::CAppelPool final : public IThreadExecutor {
 public:
  CAppelPool(CQBClient* pcl, const trame::STEntete& st, const u8* p, std::size_t n)
      : m_pcl(pcl), m_st(st), m_tab(p, p + n) {}
  void vExecuteThread(CThreadInfo* /*pclThread*/, CBufferCom* /*pclBuffer*/) override {
    try {
      (void)m_pcl->__eTraiteAppel(m_st, m_tab.data(), m_tab.size());
    } catch (...) {
      // A call that fails goes unanswered, as one dropped.
    }
  }
  void vAddRefExecutor() override {}
  void vReleaseExecutor(CThreadInfo* /*pclThread*/) override {
    CQBClient* pcl = m_pcl;
    delete this;
    pcl->__FinAppelPool();
  }
  CBufferCom* vpclGetLoad() override { return nullptr; }

 private:
  CQBClient* m_pcl;
  trame::STEntete m_st;
  std::vector<u8> m_tab;
};

CQBClient::eRECU CQBClient::eRecoitTrame(const u8* pby, std::size_t n) {
  trame::STEntete st;
  const u8* pCorps = nullptr;
  std::size_t nCorps = 0;
  if (!trame::bLitTrame(pby, n, &st, &pCorps, &nCorps)) return eRECU_ABIME;
  if (trame::bEstReponse(st.nCode)) {
    vRecoitReponse(st, pCorps, nCorps);
    return eRECU_REPONSE;
  }
  m_nAppelsRecus.fetch_add(1);
  const eQBA_APPEL e = QBA_eAppel(st.nCode);
  if (e == eQBA_LIMITE || e == eQBA_POSITION || e == eQBA_JAUGE) {
    // A body that does not read is dropped here, as it would be there.
    STAppelJauge stJauge;
    const bool bLu = e == eQBA_LIMITE      ? pCorps != nullptr && nCorps == 9
                     : e == eQBA_POSITION ? pCorps != nullptr && nCorps == 4
                                          : s_bLitAppelJauge(st.nCode, pCorps, nCorps, &stJauge);
    if (!bLu) return eRECU_ABANDON;
    if (__bAppelSurPool(st, pCorps, nCorps)) return eRECU_APPEL;
  }
  return __eTraiteAppel(st, pCorps, nCorps);
}

bool CQBClient::__bAppelSurPool(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  CThreadPool* pclPool = gpclQBManager != nullptr ? gpclQBManager->pclGetThreadPool() : nullptr;
  if (pclPool == nullptr) return false;
  auto* pclAppel = new CAppelPool(this, st, pbyCorps, nCorps);
  {
    std::lock_guard<std::mutex> verrou(m_mutexAppelsPool);
    ++m_nAppelsPool;
  }
  CThreadInfo* pclThread = nullptr;
  try {
    pclThread = pclPool->pclReserveThread(0);
  } catch (...) {
    pclThread = nullptr;
  }
  if (pclThread == nullptr) {
    // No worker to be had: the call runs here after all.
    delete pclAppel;
    __FinAppelPool();
    return false;
  }
  pclThread->SetFunction(pclAppel, 0);
  return true;
}

void CQBClient::__FinAppelPool() {
  // Told under the mutex: the client's end, which waits for the last call,
  // may free the client as soon as it sees the count at 0, and nothing of
  // it is touched here once the mutex is left.
  std::lock_guard<std::mutex> verrou(m_mutexAppelsPool);
  --m_nAppelsPool;
  m_cvAppelsPool.notify_all();
}

void CQBClient::AttendAppelsPool() {
  std::unique_lock<std::mutex> verrou(m_mutexAppelsPool);
  m_cvAppelsPool.wait(verrou, [this] { return m_nAppelsPool == 0; });
}

int CQBClient::nGetAppelsPool() const {
  std::lock_guard<std::mutex> verrou(m_mutexAppelsPool);
  return m_nAppelsPool;
}

CQBClient::eRECU CQBClient::__eTraiteAppel(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  switch (QBA_eAppel(st.nCode)) {
    case eQBA_PAGE:
      return __eAppelPageVue(pbyCorps, nCorps);
    case eQBA_ERREUR:
      return __eAppelErreurVue(pbyCorps, nCorps);
    case eQBA_MEMO:
      return __eAppelMemoVue(st, pbyCorps, nCorps);
    case eQBA_BLOC_MEMO:
      return __eAppelBlocMemoVue(st, pbyCorps, nCorps);
    case eQBA_IGNORE:
      return eRECU_ABANDON;
    case eQBA_LIMITE:
      return __eAppelLimitePage(st, pbyCorps, nCorps);
    case eQBA_POSITION:
      return __eAppelPositionCourante(st, pbyCorps, nCorps);
    case eQBA_JAUGE:
      return __eAppelJauge(st, pbyCorps, nCorps);
    case eQBA_LIENS:
      return __eAppelLiens(st, pbyCorps, nCorps);
    case eQBA_INCONNU:
      break;
  }
  return __eAppelAction(st.nCode, pbyCorps, nCorps);
}

CQBClient::eRECU CQBClient::__eAppelPageVue(const u8* pbyCorps, std::size_t nCorps) {
  u32 nIdVue = 0;
  const u8* pPage = nullptr;
  std::size_t nPage = 0;
  if (!vueserveur::bLitEnveloppePage(pbyCorps, nCorps, &nIdVue, &pPage, &nPage)) return eRECU_ABANDON;
  // A page that cannot be kept is lost as a dropped one: the fill waits for
  // it, and the view's end stops the wait.
  return QBA_eSurVue(this, nIdVue, [&](CSnapShotQBClient* pclVue) {
    return pclVue->AddTrame(pbyCorps, nCorps) ? eRECU_APPEL : eRECU_ABANDON;
  });
}

CQBClient::eRECU CQBClient::__eAppelErreurVue(const u8* pbyCorps, std::size_t nCorps) {
  // u32 the view's id, then the error in its serialised form.
  if (pbyCorps == nullptr || nCorps < 4) return eRECU_ABANDON;
  const u32 nIdVue = QBA_n32(pbyCorps);
  _CXErrorModule7 clErreur;
  {
    CVJBufferMark clTampon;
    if (nCorps > 4) clTampon.Set(pbyCorps + 4, static_cast<unsigned long>(nCorps - 4));
    clTampon.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!clErreur.bDeserialise(clTampon) || clTampon.dwGetReste() != 0) return eRECU_ABANDON;
  }
  // The kept error names no view (a reference on the view would outlive it);
  // the copies the program takes do.
  return QBA_eSurVue(this, nIdVue, [&](CSnapShotQBClient* pclVue) {
    pclVue->SetErrorDuringThreadFilling(clErreur);
    return eRECU_APPEL;
  });
}

CQBClient::eRECU CQBClient::__eAppelMemoVue(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  vueserveur::STAppelMemo stMemo;
  if (!vueserveur::bLitAppelMemo(pbyCorps, nCorps, &stMemo)) return eRECU_ABANDON;
  return QBA_eSurVue(this, stMemo.nIdVue, [&](CSnapShotQBClient* pclVue) {
    CMemo* pclMemo = pclVue->xpclAddRecordMemoForPage(stMemo);
    if (pclMemo == nullptr) return eRECU_ABANDON;
    CCorpsClientServeur clReponse;
    clReponse.InitSerialisation();
    CVJBuffer* pclPartie = clReponse.pclGetBufferPourAjoutPartie();
    *pclPartie << static_cast<u32>(pclMemo->dwGetIdFromObject());
    clReponse.bFinBufferPourAjoutPartie();
    clReponse.bTermineSerialisation();
    vRepondAppel(st, 2, clReponse.clGetCorps());
    return eRECU_APPEL;
  });
}

CQBClient::eRECU CQBClient::__eAppelBlocMemoVue(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  vueserveur::STAppelMemo stMemo;
  if (!vueserveur::bLitAppelBlocMemo(pbyCorps, nCorps, &stMemo)) return eRECU_ABANDON;
  return QBA_eSurVue(this, stMemo.nIdVue, [&](CSnapShotQBClient* pclVue) {
    if (!pclVue->xbAddBlocMemoLigne(stMemo)) return eRECU_ABANDON;
    CCorpsClientServeur clReponse;
    QBA_MessageVide(&clReponse);
    vRepondAppel(st, 1, clReponse.clGetCorps());
    return eRECU_APPEL;
  });
}

bool CQBClient::s_bLitAppelLiens(const IFoncSupported* piPeer, const u8* pby, std::size_t n, u32* pnContexte,
                                 std::wstring* psTable) {
  if (pby == nullptr || n < 4) return false;
  CVJBuffer cl;
  cl.Set(pby, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 nContexte = 0;
  cl >> nContexte;
  std::wstring s;
  if (!CSerialiseClientServeur::bGetSimpleString(piPeer, &cl, &s) || cl.dwGetReste() != 0) return false;
  *pnContexte = nContexte;
  *psTable = std::move(s);
  return true;
}

CQBClient::eRECU CQBClient::__eAppelLiens(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  const CPair clPair(this);
  u32 nContexte = 0;
  std::wstring sTable;
  if (!s_bLitAppelLiens(&clPair, pbyCorps, nCorps, &nContexte, &sTable)) return eRECU_ABANDON;
  CCorpsClientServeur clReponse;
  u8 byStatus = 2;
  try {
    // The context of that id, through its connection to this server; its
    // end waits until the answer is made (its section is left first).
    const CQBA_ContexteTenu clTenu(gpclQBManager, nContexte);
    CContext* pclContexte = clTenu.pcl();
    if (pclContexte == nullptr) xThrowError(kQBA_SOURCE_LIENS, 60, kQB_ERREUR_GPF);
    // The context's connections, analysis, aliases and descriptions are its
    // program's to change on its own thread: they are read under the table
    // manager's section, held for the whole answer (the program sends the
    // requests that lead the server here outside it).
    const CTableManager::CSectionTenue clSection(pclContexte->pclGetTableManager());
    CNAQBConnection* pclConnexion = nullptr;
    unsigned int nCurseur = 0;
    while (CNAQBConnection* pcl = pclContexte->pclGetTableManager()->pclEnumConnection(&nCurseur)) {
      if (pcl->pclGetClient() == this) {
        pclConnexion = pcl;
        break;
      }
    }
    if (pclConnexion == nullptr) xThrowError(kQBA_SOURCE_LIENS, 60, kQB_ERREUR_GPF);
    clReponse.InitSerialisation();
    CDataAccessQBClient::SerialiseLinkForHCreation(pclContexte, pclConnexion, sTable.c_str(), true, &clReponse);
  } catch (const CXError& cl) {
    byStatus = static_cast<u8>(kSTATUT_ERREUR);
    clReponse.InitSerialisation();
    CVJBufferMark clErreur;
    cl.Serialise(clErreur);
    CVJBuffer* pclPartie = clReponse.pclGetBufferPourAjoutPartie();
    if (clErreur.dwGetSize() != 0) pclPartie->Set(clErreur.pGetBuffer(), clErreur.dwGetSize());
    clReponse.bFinBufferPourAjoutPartie();
  } catch (...) {
    return eRECU_ABANDON;
  }
  clReponse.bTermineSerialisation();
  vRepondAppel(st, byStatus, clReponse.clGetCorps());
  return eRECU_APPEL;
}

bool CQBClient::s_bLitAction(const IFoncSupported* piPeer, const u8* pby, std::size_t n, CActionClient* pcl) {
  CVJBuffer clPartie;
  if (!CCorpsClientServeur::s_bLitPartie(pby, n, 0, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(piPeer, &clPartie, &s)) return false;
    pcl->clGetClientInfo().SetTexte(i, s.c_str());
  }
  if (clPartie.dwGetReste() != 0) return false;
  if (!CCorpsClientServeur::s_bLitPartie(pby, n, 1, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (clPartie.dwGetReste() < 4) return false;
  u32 nValeurs = 0;
  clPartie >> nValeurs;
  // Each value takes at least one byte. The values grow as they are read:
  // a value (64 bytes) is far larger than its least form, and room made for
  // the count would be sized by bytes that may hold nothing.
  if (nValeurs > clPartie.dwGetReste()) return false;
  std::vector<CAny>& tab = pcl->tabGetParametres();
  for (u32 i = 0; i < nValeurs; ++i) {
    CAny cl;
    if (!CSerialiseClientServeur::bDeserializeCAnyCS(&clPartie, &cl, piPeer, 0)) return false;
    tab.push_back(std::move(cl));
  }
  return clPartie.dwGetReste() == 0;
}

CQBClient::eRECU CQBClient::__eAppelAction(u32 nNumero, const u8* pbyCorps, std::size_t nCorps) {
  CQBManager* pclManager = gpclQBManager;
  if (pclManager == nullptr) return eRECU_ABANDON;
  const CPair clPair(this);
  try {
    auto pcl = std::make_unique<CActionClient>(nNumero);
    // An action whose body does not read is dropped.
    if (!s_bLitAction(&clPair, pbyCorps, nCorps, pcl.get())) return eRECU_ABANDON;
    pclManager->AddActionClient(pcl.release());
  } catch (...) {
    return eRECU_ABANDON;
  }
  return eRECU_APPEL;
}

void CQBClient::SetErreurLien(const CXError& cl) {
  auto pcl = std::make_unique<_CXErrorModule7>();
  pcl->Copy(cl);
  const std::lock_guard<std::mutex> verrou(m_mutexErreurLien);
  m_pclErreurLien = std::move(pcl);
}

bool CQBClient::bGetErreurLien(CXError* pcl) const {
  const std::lock_guard<std::mutex> verrou(m_mutexErreurLien);
  if (m_pclErreurLien == nullptr || m_pclErreurLien->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return false;
  pcl->Copy(*m_pclErreurLien);
  return true;
}

bool CQBClient::s_bLitAppelJauge(u32 nNumero, const u8* pby, std::size_t n, STAppelJauge* pst) {
  if (pby == nullptr) return false;
  STAppelJauge st;
  switch (nNumero) {
    case kAPPEL_JAUGE_VALEUR:
    case kAPPEL_JAUGE_MIN:
    case kAPPEL_JAUGE_MAX:
      if (n != 12) return false;
      st.qwId = QBA_n64(pby);
      (nNumero == kAPPEL_JAUGE_VALEUR ? st.nValeur : nNumero == kAPPEL_JAUGE_MIN ? st.nMin : st.nMax) =
          QBA_n32(pby + 8);
      break;
    case kAPPEL_JAUGE_TOUT: {
      if (n != 24) return false;
      st.qwId = QBA_n64(pby);
      st.nMin = QBA_n32(pby + 8);
      st.nMax = QBA_n32(pby + 12);
      const u64 qw = QBA_n64(pby + 16);
      std::memcpy(&st.dValeur, &qw, sizeof qw);
      break;
    }
    default:
      return false;
  }
  *pst = st;
  return true;
}

CQBClient::eRECU CQBClient::__eAppelJauge(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  STAppelJauge stJauge;
  if (!s_bLitAppelJauge(st.nCode, pbyCorps, nCorps, &stJauge)) return eRECU_ABANDON;
  {
    const CQBA_Caches clCaches;
    if (CCacheManager* pcl = clCaches.pcl(); pcl != nullptr && stJauge.qwId != 0) {
      switch (st.nCode) {
        case kAPPEL_JAUGE_VALEUR:
          pcl->MoveUp(stJauge.qwId, stJauge.nValeur);
          break;
        case kAPPEL_JAUGE_MIN:
          pcl->SetMin(stJauge.qwId, stJauge.nMin);
          break;
        case kAPPEL_JAUGE_MAX:
          pcl->SetMax(stJauge.qwId, stJauge.nMax);
          break;
        default:
          pcl->RefreshAll(stJauge.qwId, stJauge.nMin, stJauge.nMax, stJauge.dValeur);
          break;
      }
    }
  }
  CCorpsClientServeur clVide;
  QBA_MessageVide(&clVide);
  vRepondAppel(st, kSTATUT_SUCCES, clVide.clGetCorps());
  return eRECU_APPEL;
}

CQBClient::eRECU CQBClient::__eAppelLimitePage(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  if (pbyCorps == nullptr || nCorps != 9) return eRECU_ABANDON;
  CCorpsClientServeur clReponse;
  clReponse.InitSerialisation();
  const int e = CCacheClient::eGetCachePageLimit(QBA_n32(pbyCorps), pbyCorps[4], QBA_n32(pbyCorps + 5), &clReponse);
  clReponse.bTermineSerialisation();
  vRepondAppel(st, static_cast<u8>(e), clReponse.clGetCorps());
  return eRECU_APPEL;
}

CQBClient::eRECU CQBClient::__eAppelPositionCourante(const trame::STEntete& st, const u8* pbyCorps,
                                                     std::size_t nCorps) {
  if (pbyCorps == nullptr || nCorps != 4) return eRECU_ABANDON;
  CCorpsClientServeur clReponse;
  clReponse.InitSerialisation();
  CVJBuffer* pclPartie = clReponse.pclGetBufferPourAjoutPartie();
  if (!CCacheClient::bSerializeCurrentPosition(QBA_n32(pbyCorps), pclPartie)) *pclPartie << static_cast<u8>(0);
  clReponse.bFinBufferPourAjoutPartie();
  clReponse.bTermineSerialisation();
  vRepondAppel(st, 2, clReponse.clGetCorps());
  return eRECU_APPEL;
}

void CQBClient::SetTexteApplication(const wchar_t* pszProgramme, const wchar_t* pszProjet) {
  m_sApplication = std::wstring(pszProgramme != nullptr ? pszProgramme : L"") + L" ( " +
                   (pszProjet != nullptr ? pszProjet : L"") + L" )";
}

}  // namespace vj
