/*
 * Opens a link to a server and carries requests, replies and server calls over it as frames. The
 * handshake runs on the connecting thread; after it, the receive thread alone reads the socket. A
 * request registers a signal, sends its frame and sleeps until the receive thread hands it the
 * reply with that signal's id. Other frames pass through a queue, guarded by its own mutex, to the
 * notification thread. Failures of the running link meet in __Echec, which acts once.
 */
#include "db/clientserver/CQBClientTCP.h"

#include <errno.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CNotif.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/platform/Sockets.h"

namespace vj {

namespace {

constexpr unsigned int kQBT_SOURCE = 32;

// Builds the error without raising it: the receive thread has no caller to catch it and passes it
// to __Echec instead.
_CXErrorModule7 QBT_clErreur(unsigned int nPlace, unsigned int nCode) {
  _CXErrorModule7 cl;
  cl.SetUserErrorIE(static_cast<int>(kQBT_SOURCE), static_cast<int>(nPlace), &gstMyModuleInfo7, nCode);
  return cl;
}

std::wstring QBT_sLarge(const char* psz) {
  std::wstring s;
  // Goes through unsigned char so that a byte above 0x7F is not sign-extended: 0xE9 becomes 233,
  // not a negative value. A null pointer gives an empty string.
  for (; psz != nullptr && *psz != '\0'; ++psz) s += static_cast<wchar_t>(static_cast<unsigned char>(*psz));
  return s;
}

}  // namespace

CQBClient* CQBClient::xQBClientFactory(const wchar_t* pszAdresse, addrinfo* pstListe) {
  // The address is later assigned to a std::wstring, which cannot take a null pointer.
  if (pszAdresse == nullptr) pszAdresse = L"";
  wchar_t szHote[kTAILLE_HOTE_EXTRAIT];
  unsigned short nPort = 0;
  ExtraitPort(pszAdresse, 4900, szHote, &nPort);
  return CQBClientTCP::xConnecte(pszAdresse, szHote, nPort, pstListe);
}

CQBClientTCP* CQBClientTCP::xConnecte(const wchar_t* pszAdresse, const wchar_t* pszHote, unsigned short nPort,
                                      addrinfo* pstListe) {
  int nSocket = -1;
  // Without a list no connection is tried: nSocket stays -1 and the connection error below is
  // raised.
  if (pstListe != nullptr) {
    _CXErrorModule7 clErreur;
    nSocket = SocketConnectTCP(pszHote, nPort, pstListe, kDELAI_CONNEXION, 0, &clErreur);
  }
  if (nSocket < 0) xThrowError(kQBT_SOURCE, 10, kERREUR_CONNEXION, pszAdresse);
  // Held here until everything has started: if the handshake or a thread's start throws, the
  // destructor closes the socket.
  std::unique_ptr<CQBClientTCP> pcl(new CQBClientTCP());
  pcl->m_clSocket.SetSocket(nSocket);
  pcl->m_sAdresse = pszAdresse;
  wchar_t szCle[kTAILLE_IP_PORT] = L"";
  bGetPeerIpWithPortFromSocket(nSocket, szCle);
  pcl->m_sCle = szCle;
  wchar_t szNom[kTAILLE_NOM_HOTE] = L"";
  wchar_t szLocale[kTAILLE_IP] = L"";
  bGetNomLocal(szNom);
  bGetLocalInfoFromSocket(nSocket, nullptr, szLocale, nullptr);
  pcl->m_sNomLocal = szNom;
  pcl->m_sAdresseLocale = szLocale;
  pcl->SetTexteApplication(QBT_sLarge(program_invocation_short_name).c_str(), L"");
  // Must come before __Demarre, because it reads the answer from the socket itself and a running
  // receive thread would compete for the same bytes.
  pcl->__xPoignee();
  pcl->__Demarre();
  return pcl.release();
}

void CQBClientTCP::__xPoignee() {
  const std::vector<u8> tabCorps = trame::tabEcritPoigneeClient();
  u8 abEntete[trame::kTAILLE_ENTETE];
  trame::STEntete st;
  std::vector<u8> tab;
  try {
    __xEnvoieTrame(trame::kCODE_POIGNEE, 0, tabCorps.data(), tabCorps.size());
    m_clSocket.xRecvWithTimeout(abEntete, sizeof abEntete, kDELAI_CONNEXION);
  } catch (const CXError&) {
    xThrowError(kQBT_SOURCE, 11, kERREUR_PAS_SERVEUR);
  }
  // The header read before anything is allocated for the body.
  if (!trame::bLitEntete(abEntete, sizeof abEntete, &st) ||
      st.nLongueur > trame::kTAILLE_ENTETE + 12 + trame::kMAX_OCTETS_FONCTIONS)
    xThrowError(kQBT_SOURCE, 12, kERREUR_PAS_SERVEUR);
  // nLongueur counts the header too, so the header is kept in front and only the rest is received;
  // bLitTrame then gets the frame in one piece.
  tab.assign(abEntete, abEntete + sizeof abEntete);
  tab.resize(st.nLongueur);
  try {
    m_clSocket.xRecvWithTimeout(tab.data() + trame::kTAILLE_ENTETE, tab.size() - trame::kTAILLE_ENTETE,
                                kDELAI_CONNEXION);
  } catch (const CXError&) {
    xThrowError(kQBT_SOURCE, 13, kERREUR_PAS_SERVEUR);
  }
  const u8* pCorps = nullptr;
  std::size_t nCorps = 0;
  if (!trame::bLitTrame(tab.data(), tab.size(), &st, &pCorps, &nCorps)) xThrowError(kQBT_SOURCE, 14, kERREUR_PAS_SERVEUR);
  // Tested before the general check below, so that a refusal gets its own error, with the address,
  // and not the one for a program that is no server.
  if (st.nCode == trame::kCODE_REFUS) xThrowError(kQBT_SOURCE, 15, kERREUR_REFUS, m_sAdresse.c_str());
  if (st.nCode != trame::kCODE_REPONSE || st.bySignal != 0 || !trame::bLitPoigneeServeur(pCorps, nCorps, &m_stPoignee))
    xThrowError(kQBT_SOURCE, 16, kERREUR_PAS_SERVEUR);
  // The handshake itself went out with id 0; frames sent from here on carry this one.
  m_nConnexion = st.nConnexion;
}

void CQBClientTCP::__Demarre() {
  m_thReception = std::thread([this] { __Reception(); });
  try {
    m_thNotifications = std::thread([this] { __Notifications(); });
  } catch (...) {
    // The receive thread may be in a wait without limit; the shutdown ends it so that the join can
    // return before the exception goes on.
    m_clSocket.Shutdown();
    m_thReception.join();
    throw;
  }
}

// The order matters. The shutdown wakes the receive thread, which is joined first because it fills
// the queue; only then is the notification thread told to end, after it has emptied the queue. The
// socket is closed last, when neither thread can still use its descriptor.
CQBClientTCP::~CQBClientTCP() {
  m_clSocket.Shutdown();
  if (m_thReception.joinable()) m_thReception.join();
  {
    const std::lock_guard<std::mutex> verrou(m_mutexFile);
    // Set under the mutex, so that the change cannot fall between the waiter's test and its sleep
    // and leave it asleep.
    m_bFin = true;
  }
  m_cvFile.notify_all();
  if (m_thNotifications.joinable()) m_thNotifications.join();
  // The calls on the pool answer through this object: they end first.
  AttendAppelsPool();
  m_clSocket.Close();
}

// A shutdown leaves the descriptor in place, so the socket still counts as open after a failure;
// the signals' error state tells the difference.
bool CQBClientTCP::vbEstOuvert() const { return m_clSocket.bEstOuvert() && !m_clSignaux.bEnErreur(); }

void CQBClientTCP::__xEnvoieTrame(u16 nCode, u8 bySignal, const u8* p, std::size_t n) {
  // Written as a subtraction so that a huge n cannot overflow a sum and pass the test.
  if (n > trame::kTAILLE_MAX - trame::kTAILLE_ENTETE) xThrowError(kQBT_SOURCE, 17, CQBSocket::kERREUR_LIEN);
  const std::vector<u8> tab = trame::tabEcritTrame(nCode, bySignal, m_nConnexion, p, n);
  // Taken after the frame is built: the lock covers just the send, which keeps the frames of two
  // threads from mixing.
  const std::lock_guard<std::mutex> verrou(m_mutexEnvoi);
  m_clSocket.xSendWithTimeout(tab.data(), tab.size());
}

void CQBClientTCP::__Echec(const CXError& cl) {
  // The first failure wins. Waiters woken below come back here from vdwRequete with their own
  // error and must not replace the recorded one.
  if (m_bEchec.exchange(true)) return;
  SetErreurLien(cl);
  m_clSignaux.EnvoyerErreur(cl);
  m_clSocket.Shutdown();
  // The manager that made the client outlives it (it deletes its clients
  // with its mutex released): only its clients mutex is taken here.
  if (CCacheManager* pcl = m_pclProprietaire.load(); pcl != nullptr)
    pcl->__RemoveQBClientFromHash(this);
  else
    CCacheManager::QBClientSocketError(this);
}

void CQBClientTCP::__Reception() {
  for (;;) {
    u8 abEntete[trame::kTAILLE_ENTETE];
    trame::STEntete st;
    std::vector<u8> tab;
    try {
      m_clSocket.xWaitDataAndRecvWithTimeout(abEntete, sizeof abEntete);
      // A header that does not read ends the link before its body is
      // given any memory.
      if (!trame::bLitEntete(abEntete, sizeof abEntete, &st)) {
        __Echec(QBT_clErreur(20, CQBSocket::kERREUR_LIEN));
        return;
      }
      tab.assign(abEntete, abEntete + sizeof abEntete);
      // Relies on bLitEntete having refused a length shorter than the header; the subtraction
      // below would otherwise wrap round to a huge size.
      tab.resize(st.nLongueur);
      m_clSocket.xRecvWithTimeout(tab.data() + trame::kTAILLE_ENTETE, tab.size() - trame::kTAILLE_ENTETE);
    } catch (const CXError& cl) {
      __Echec(cl);
      return;
    } catch (const std::bad_alloc&) {
      __Echec(QBT_clErreur(21, CQBSocket::kERREUR_LIEN));
      return;
    }
    const u8* pCorps = nullptr;
    std::size_t nCorps = 0;
    if (!trame::bLitTrame(tab.data(), tab.size(), &st, &pCorps, &nCorps)) {
      __Echec(QBT_clErreur(22, CQBSocket::kERREUR_LIEN));
      return;
    }
    if (st.nCode == trame::kCODE_REFUS) {
      __Echec(QBT_clErreur(23, CQBSocket::kERREUR_LIEN));
      return;
    }
    if (st.nCode == trame::kCODE_REPONSE) {
      // A reply nobody waits for is dropped.
      m_clSignaux.bSetSignal(st.bySignal, st.nCode, pCorps, nCorps);
      continue;
    }
    // Queued rather than run here: a server call that made a request of its own would wait for a
    // reply that only this thread can read.
    try {
      {
        const std::lock_guard<std::mutex> verrou(m_mutexFile);
        m_tabFile.push_back(std::move(tab));
      }
      m_cvFile.notify_one();
    } catch (const std::bad_alloc&) {
      __Echec(QBT_clErreur(21, CQBSocket::kERREUR_LIEN));
      return;
    }
  }
}

void CQBClientTCP::__Notifications() {
  for (;;) {
    std::vector<u8> tab;
    {
      std::unique_lock<std::mutex> verrou(m_mutexFile);
      m_cvFile.wait(verrou, [this] { return m_bFin || !m_tabFile.empty(); });
      // An empty queue after the wait means m_bFin is set, so frames already queued are handled
      // before the thread ends.
      if (m_tabFile.empty()) return;
      tab = std::move(m_tabFile.front());
      m_tabFile.pop_front();
    }
    // The catch-all below is needed: an exception leaving a thread's function ends the whole
    // process.
    try {
      trame::STEntete st;
      const u8* pCorps = nullptr;
      std::size_t nCorps = 0;
      if (!trame::bLitTrame(tab.data(), tab.size(), &st, &pCorps, &nCorps)) continue;
      if (st.nCode == trame::kCODE_NOTIFICATION) {
        const CPair clPair(this);
        CNotif clNotif;
        if (clNotif.bLit(&clPair, pCorps, nCorps)) clNotif.Process();
      } else {
        eRecoitTrame(tab.data(), tab.size());
      }
    } catch (...) {
      // A call that fails is dropped; the link goes on.
    }
  }
}

void CQBClientTCP::vRepondAppel(const trame::STEntete& st, u8 byStatus, const CVJBuffer& clMessage) {
  const std::vector<u8> tab = trame::tabEcritCorpsReponse(byStatus, clMessage.pGetBuffer(), clMessage.dwGetSize());
  try {
    // The reply carries the call's own signal id, by which the server can match it to its call.
    __xEnvoieTrame(trame::kCODE_REPONSE, st.bySignal, tab.data(), tab.size());
  } catch (const CXError& cl) {
    __Echec(cl);
  }
}

u32 CQBClientTCP::vdwRequete(u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse, CXError* pclErreur) {
  std::vector<u8> tab;
  try {
    // Registered before the send, so that even an immediate reply finds its waiter.
    CAutoSignal clSignal(m_clSignaux, nRequete, m_nDelaiReponse);
    __xEnvoieTrame(static_cast<u16>(nRequete), clSignal.byGetId(), clCorps.pGetBuffer(), clCorps.dwGetSize());
    clSignal.xWaitSignal(m_nDelaiReponse, &tab);
  } catch (const CXError& cl) {
    // A reply that does not come in time would answer a later request.
    __Echec(cl);
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return kSTATUT_AUCUNE_REPONSE;
  }
  u8 byStatus = 0;
  const u8* pMessage = nullptr;
  std::size_t nTailleMessage = 0;
  // The frame itself was sound, so a body that does not read fails this request and leaves the
  // link up.
  if (!trame::bLitCorpsReponse(tab.data(), tab.size(), &byStatus, &pMessage, &nTailleMessage)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    return kSTATUT_AUCUNE_REPONSE;
  }
  if (byStatus == kSTATUT_ERREUR) {
    // The parts after the error are the caller's too (a modification's
    // conflict sends the server's record in part 1).
    if (pclReponse != nullptr) {
      pclReponse->SetSize(0);
      if (nTailleMessage != 0) pclReponse->Set(pMessage, static_cast<unsigned long>(nTailleMessage));
    }
    if (pclErreur == nullptr) return kSTATUT_ERREUR;
    CVJBuffer clPartie;
    CVJBufferMark clErreur;
    // Part 0 holds the serialised error. If it is missing or empty, clErreur stays empty, and when
    // nothing can be read from it a general error is set instead.
    if (CCorpsClientServeur::s_bLitPartie(pMessage, nTailleMessage, 0, &clPartie) && clPartie.dwGetSize() != 0)
      clErreur.Set(clPartie.pGetBuffer(), static_cast<unsigned long>(clPartie.dwGetSize()));
    clErreur.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!pclErreur->bDeserialise(clErreur)) {
      pclErreur->__RAZALL();
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    }
    return kSTATUT_ERREUR;
  }
  if (pclReponse != nullptr) {
    pclReponse->SetSize(0);
    if (nTailleMessage != 0) pclReponse->Set(pMessage, static_cast<unsigned long>(nTailleMessage));
  }
  return byStatus;
}

bool CQBClientTCP::vbEnvoieRequete(u32 nRequete, const CVJBuffer& clCorps) {
  // Waits for the reply like any other request, but keeps only whether it succeeded.
  const u32 n = vdwRequete(nRequete, clCorps, nullptr, nullptr);
  return n != kSTATUT_AUCUNE_REPONSE && n != kSTATUT_ERREUR;
}

}  // namespace vj
