// The frames a client's link receives: replies go to the requests that wait
// for them, server calls run here by their number.
#include <array>
#include <memory>
#include <mutex>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

// The server calls the client knows, at their place in the table.
enum eQBA_APPEL : u8 { eQBA_INCONNU = 0, eQBA_PAGE, eQBA_ERREUR, eQBA_IGNORE };
constexpr std::size_t kQBA_TAILLE_TABLE = 32;

constexpr std::array<u32, kQBA_TAILLE_TABLE> QBA_tabNumeros() {
  std::array<u32, kQBA_TAILLE_TABLE> tab{};
  for (u32& n : tab) n = ~0u;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_PAGE_VUE)] = CQBClient::kAPPEL_PAGE_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_ERREUR_VUE)] = CQBClient::kAPPEL_ERREUR_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_MEMO_VUE)] = CQBClient::kAPPEL_MEMO_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_BLOC_MEMO_VUE)] = CQBClient::kAPPEL_BLOC_MEMO_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_PAGE_VUE_2)] = CQBClient::kAPPEL_PAGE_VUE_2;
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
    default:
      return eQBA_IGNORE;
  }
}

// The cache manager held while a call works with it: the last view that
// leaves its table may give it up meanwhile.
class CQBA_Caches {
 public:
  CQBA_Caches() : m_pcl(gpclQBManager != nullptr ? gpclQBManager->pclGetCacheManagerWithRef() : nullptr) {}
  ~CQBA_Caches() {
    if (m_pcl != nullptr && gpclQBManager != nullptr) gpclQBManager->ReleaseCacheManager();
  }
  CQBA_Caches(const CQBA_Caches&) = delete;
  CQBA_Caches& operator=(const CQBA_Caches&) = delete;
  CCacheManager* pcl() const { return m_pcl; }

 private:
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

}  // namespace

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
  return __eTraiteAppel(st, pCorps, nCorps);
}

CQBClient::eRECU CQBClient::__eTraiteAppel(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  switch (QBA_eAppel(st.nCode)) {
    case eQBA_PAGE:
      return __eAppelPageVue(pbyCorps, nCorps);
    case eQBA_ERREUR:
      return __eAppelErreurVue(pbyCorps, nCorps);
    case eQBA_IGNORE:
      return eRECU_ABANDON;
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
  // Each value takes at least one byte.
  if (nValeurs > clPartie.dwGetReste()) return false;
  std::vector<CAny>& tab = pcl->tabGetParametres();
  tab.reserve(nValeurs);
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

}  // namespace vj
