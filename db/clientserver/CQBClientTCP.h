// CQBClientTCP: a server client over a TCP link (CQBClient::xQBClientFactory
// makes it). It connects through the resolved addresses of the server,
// performs the version handshake (TrameClientServeur.h: the server's
// version, the functions it announces and its memo block size), then runs
// two threads: the receive thread reads every frame whole (header, then
// body, each within the socket's time-out), hands replies to the waiting
// requests by signal id (CMultiSignal) and queues everything else for the
// notification thread, which applies notifications (CNotif) and runs the
// server's calls (CQBClient::eRecoitTrame), sending their replies.
//
// A frame whose header does not read (check word, total length under 19
// bytes or over kTAILLE_MAX_TRAME) ends the link before anything is
// allocated for its body; a bad body checksum, a refusal (0xFFFE), a peer
// that closes or a socket error end it too: the link's error (73203) is
// recorded (SetErreurLien), every waiting request raises it, the cache
// manager forgets the client (QBClientSocketError) and its holders keep it
// until they close it.
//
// Threads: requests come from any thread (the send mutex keeps frames
// whole); the two threads end with the object.
#pragma once

#include <netdb.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CMultiSignal.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CQBSocket.h"
#include "db/clientserver/TrameClientServeur.h"

namespace vj {

class CCacheManager;

class CQBClientTCP final : public CQBClient {
 public:
  // Error of a program that does not answer the handshake as a server;
  // error of a server that refuses it.
  static constexpr unsigned int kERREUR_PAS_SERVEUR = 73204;
  static constexpr unsigned int kERREUR_REFUS = 73205;
  static constexpr unsigned int kERREUR_CONNEXION = 73202;
  // Milliseconds for a connection, and for a reply to come.
  static constexpr u32 kDELAI_CONNEXION = 10000;
  static constexpr u32 kDELAI_REPONSE = 120000;

  // Connects to the first address of the list that answers (73202 with the
  // address when none does), shakes hands (73204, 73205) and starts the
  // threads. pszAdresse serves the messages.
  static CQBClientTCP* xConnecte(const wchar_t* pszAdresse, const wchar_t* pszHote, unsigned short nPort,
                                 addrinfo* pstListe);
  ~CQBClientTCP() override;

  bool vbEstOuvert() const override;
  bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& clCorps) override;
  u32 vdwRequete(u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse, CXError* pclErreur) override;
  bool vbIsFoncSupported(u32 nFonction) const override { return m_stPoignee.bFonction(nFonction); }
  const wchar_t* vpszGetAdressePair() const override { return m_sCle.c_str(); }
  const wchar_t* vpszGetNom() const override { return m_sAdresse.c_str(); }
  u32 vnGetTailleBlocMemo() const override { return m_stPoignee.nTailleBlocMemo; }
  const wchar_t* vpszGetNomOrdinateurLocal() const override { return m_sNomLocal.c_str(); }
  const wchar_t* vpszGetAdresseLocale() const override { return m_sAdresseLocale.c_str(); }
  void vShutdown() override { m_clSocket.Shutdown(); }
  void vRepondAppel(const trame::STEntete& st, u8 byStatus, const CVJBuffer& clMessage) override;

  // The numeric address and port of the peer (the cache manager's key).
  const std::wstring& sGetCle() const { return m_sCle; }
  u16 nGetVersionServeur() const { return m_stPoignee.nVersion; }
  // Milliseconds a reply may take before the link is given up.
  void SetDelaiReponse(u32 nMs) { m_nDelaiReponse = nMs; }
  // The cache manager that registered the client, told of its link's
  // failure. REQUIRES: it outlives the client.
  void SetProprietaire(CCacheManager* pcl) { m_pclProprietaire.store(pcl); }
  // The socket (for a test that times its waits).
  CQBSocket& clGetSocket() { return m_clSocket; }

 private:
  CQBClientTCP() = default;
  void __xPoignee();
  void __Demarre();
  void __Reception();
  void __Notifications();
  // The link failed: its error recorded, waiters woken, the socket shut.
  void __Echec(const CXError& cl);
  void __xEnvoieTrame(u16 nCode, u8 bySignal, const u8* p, std::size_t n);

  CQBSocket m_clSocket;
  std::mutex m_mutexEnvoi;
  CMultiSignal m_clSignaux;
  trame::STPoignee m_stPoignee;
  u32 m_nConnexion = 0;  // the link's id the server gave
  std::atomic<bool> m_bEchec{false};
  std::atomic<CCacheManager*> m_pclProprietaire{nullptr};
  u32 m_nDelaiReponse = kDELAI_REPONSE;
  std::wstring m_sCle;
  std::wstring m_sAdresse;
  std::wstring m_sNomLocal;
  std::wstring m_sAdresseLocale;

  std::mutex m_mutexFile;
  std::condition_variable m_cvFile;
  std::deque<std::vector<u8>> m_tabFile;  // frames for the notification thread
  bool m_bFin = false;
  std::thread m_thReception;
  std::thread m_thNotifications;
};

}  // namespace vj
