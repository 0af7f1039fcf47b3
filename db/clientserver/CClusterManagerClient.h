// CClusterManagerClient: the engine's client of a cluster manager, the
// service that drives a cluster of database servers. It talks over TCP in
// the frames of the database server link (TrameClientServeur.h: the same
// 19-byte header and masks) with codes of its own; no session, compression
// or cipher.
//
// Connection (xpclFactory): the address "host[:port]" (port 4997 by
// default, IPv6 in brackets), reached within 2 s (73800 with the address,
// reference 132.1), keep-alive on. The version check, before anything
// else: the client sends code 0, signal id 1, connection id 0, body u32 5,
// u16 1, u16 2 (its version 1.2), u8 0x40 (its capabilities), u16 2 (30
// bytes in all); the manager answers a reply (0xFFFF, its check word right)
// within 2 s whose body is
//   u32 b, b bytes: i16 major, i16 minor, then (b other than 4) u8 its
//                   capabilities: bit 7 function 106 (UTF-8 names), bit 5
//                   function 128, bit 4 function 129
//   u32 d, d bytes of data (an error when the status is 11)
//   u32 status
// Anything else is 73204 (reference 132.2, 132.3 for a wrong body
// checksum); status 11 raises the manager's error; a version below 1.3 is
// 73206 with major, minor, 1, 3 (132.4).
//
// Requests (one frame each: the request's code, a signal id the request
// holds while it waits, connection id 0; replies in any order):
//   1 authenticate 1  u32 n, n bytes      -> u32 n, data, u8 status
//   2 authenticate 2  u32 n, n bytes      -> u32 n, data, u8 status
//   1000 new state    u32, u32, u32 n, n bytes -> u32, u32 n, data, status
//   1001 start, 1002 stop, 1007 node list: nothing -> u32 n, data, status
//   1003 cluster state: nothing -> u32 state, u32 n, data, status
//   1004 node state   u32 number -> u32 m, text, u32 n, data, status
//   1005 add node, 1006 remove node, 1009 ignore synchronisation: a name
//                     -> u32 n, data, status
//   1008 choose segment u32 n, n bytes -> u32, u32 n, data, status
//   1010 parameter    u32 code, a name -> u32 m, text, u32 n, data, status
//   1011 synchronisation a name -> u32 m1, text, u32 m2, text, u32 n, data,
//                     status
// A name is u32 n and n bytes, the text and its zero terminator, in UTF-8
// when the manager has function 106, else Windows-1252; a null name is
// u32 0 alone. Texts of replies are read the same way (up to a zero byte).
// Each request answers the reply's status byte; 11 means the data hold the
// manager's error. A reply too short for its fields is 74204 (132.35).
//
// The manager's calls (1000 to 1003) run on a thread of the engine's pool
// (on the reception thread when the engine has none) and do nothing on
// this side: each is answered at once with a reply of its signal id
// carrying no data and result 0 (1000 to 1002: u32 0, u32 0; 1003: four
// u32 0). A call whose body is too short for what it carries is dropped.
//
// The reception thread reads each frame: its header first; a check word
// that is wrong (132.30), a code that is none of 0xFFFF, 0xFFFE and 1000
// to 1003 (132.31), or a total length below 19 bytes or above the link's
// receive limit (132.32) ends the link with 74204 before anything is
// allocated for the body; a refusal (0xFFFE) ends it with 74204 (132.34);
// a wrong body checksum too (132.33). A reply no request waits for is
// dropped. Ending the link hands its error to every waiting request and to
// every one after; the client is not reconnected.
//
// Threads: requests come from any thread (the send mutex keeps frames
// whole). Reference counted: the factory answers a count of 0, the caller
// takes the first reference; the reception thread and the pool calls end
// before the object goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CMultiSignal.h"
#include "db/clientserver/CQBSocket.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CClusterManagerClient final : public CVJUnknown, public IFoncSupported {
 public:
  static constexpr unsigned short kPORT_DEFAUT = 4997;
  static constexpr u32 kDELAI_CONNEXION = 2000;
  static constexpr u32 kDELAI_REPONSE = 120000;
  static constexpr unsigned int kERREUR_INJOIGNABLE = 73800;
  static constexpr unsigned int kERREUR_PAS_GESTIONNAIRE = 73204;
  static constexpr unsigned int kERREUR_VERSION = 73206;
  static constexpr unsigned int kERREUR_LIEN = 74204;
  static constexpr unsigned int kERREUR_THREAD = 72340;
  static constexpr unsigned int kSOURCE = 132;
  // The connection kind of a cluster manager's link.
  static constexpr int kTYPE_CONNEXION = 3;
  // The size limits of the link before the login grants others: the first
  // bounds the messages received.
  static constexpr u32 kLIMITE_1 = 0xA00000;
  static constexpr u32 kLIMITE_2 = 0x100000;
  // Codes.
  static constexpr u16 kCODE_VERSION = 0;
  static constexpr u16 kAUTHENTIFIE_1 = 1;
  static constexpr u16 kAUTHENTIFIE_2 = 2;
  static constexpr u16 kNOUVEL_ETAT = 1000;
  static constexpr u16 kDEMARRE = 1001;
  static constexpr u16 kARRETE = 1002;
  static constexpr u16 kETAT_CLUSTER = 1003;
  static constexpr u16 kETAT_NOEUD = 1004;
  static constexpr u16 kAJOUTE_NOEUD = 1005;
  static constexpr u16 kRETIRE_NOEUD = 1006;
  static constexpr u16 kLISTE_NOEUDS = 1007;
  static constexpr u16 kCHOISIT_SEGMENT = 1008;
  static constexpr u16 kIGNORE_SYNCHRO = 1009;
  static constexpr u16 kPARAMETRE = 1010;
  static constexpr u16 kINFO_SYNCHRO = 1011;
  // The manager's calls.
  static constexpr u16 kAPPEL_ETAT_NOEUD = 1000;
  static constexpr u16 kAPPEL_AJOUTE_NOEUD = 1001;
  static constexpr u16 kAPPEL_RETIRE_NOEUD = 1002;
  static constexpr u16 kAPPEL_INFO_SYNCHRO = 1003;

  // Connects, checks the version and starts the reception thread; the
  // client with a count of 0. Raises the error of the first step that
  // fails (the client then destroyed).
  static CClusterManagerClient* xpclFactory(const wchar_t* pszAdresse);
  // The factory's second half, over a stream socket already connected to
  // the manager (the client owns it from then on, even when this fails).
  static CClusterManagerClient* xpclSurSocket(int nSocket, const wchar_t* pszAdresse);
  ~CClusterManagerClient() override;
  CClusterManagerClient(const CClusterManagerClient&) = delete;
  CClusterManagerClient& operator=(const CClusterManagerClient&) = delete;

  // Functions 22, 24, 28 and 130; 106, 128 and 129 by the manager's
  // capabilities; none other.
  bool bIsFoncSupported(int n) const override;
  const wchar_t* vpszGetPeerComputerName() const override { return m_sAdresse.c_str(); }
  int veGetType() const { return kTYPE_CONNEXION; }

  i16 nGetVersionMajeure() const { return m_nMajeure; }
  i16 nGetVersionMineure() const { return m_nMineure; }
  u8 byGetCapacites() const { return m_byCapacites; }
  bool bEstConnecte() const { return m_bConnecte.load(); }
  // The size limits the login grants, each kept at most at its value here.
  void SetLimites(u32 n1, u32 n2);
  u32 nGetLimite1() const { return m_nLimite1.load(); }
  u32 nGetLimite2() const { return m_nLimite2.load(); }
  // Milliseconds a request waits for its reply.
  void SetDelaiReponse(u32 n) { m_nDelaiReponse = n; }
  // The manager's calls answered since the client was made (counted as
  // their reply goes).
  u32 nGetAppelsRepondus() const { return m_nAppelsRepondus.load(); }

  // The requests: each answers the reply's status byte and puts the reply's
  // data into *pclDonnees (emptied first); a link that fails raises its
  // error, a send failure the method's name in its debug text.
  int dwAuthenticate1(const CVJBuffer& clEnvoi, CVJBuffer* pclDonnees);
  int dwAuthenticate2(CVJBuffer* pclDonnees);
  int dwRequestNewState(u32 n1, u32 n2, u32* pnResultat, CVJBuffer* pclDonnees);
  int dwStartCluster(CVJBuffer* pclDonnees);
  int dwStopCluster(CVJBuffer* pclDonnees);
  int dwClusterState(u32* pnEtat, CVJBuffer* pclDonnees);
  int dwNodeState(std::wstring* psTexte, u32 nNumero, CVJBuffer* pclDonnees);
  int dwAddNode(const wchar_t* pszNoeud, CVJBuffer* pclDonnees);
  int dwRemoveNode(const wchar_t* pszNoeud, CVJBuffer* pclDonnees);
  int dwGetNodeList(CVJBuffer* pclDonnees);
  int dwChooseSegment(u32* pnSegment, CVJBuffer* pclDonnees);
  int dwIgnoreSynchroForNode(const wchar_t* pszNoeud, CVJBuffer* pclDonnees);
  int dwManageParameter(std::wstring* psTexte, u32 nCode, const wchar_t* pszValeur, CVJBuffer* pclDonnees);
  int dwInfoSynchronisation(std::wstring* psTexte1, std::wstring* psTexte2, const wchar_t* pszNoeud,
                            CVJBuffer* pclDonnees);

  // The body of the version check the client sends (11 bytes).
  static std::vector<u8> s_tabCorpsVersion();
  // What a version reply's body gives; false when it is none.
  struct STVersion {
    i16 nMajeure = 0;
    i16 nMineure = 0;
    u8 byCapacites = 0;
    u32 nStatus = 0;
    std::vector<u8> tabDonnees;
  };
  static bool s_bLitVersion(const u8* p, std::size_t n, STVersion* pst);
  // A name as requests carry it (u32 n, the text and its terminator).
  static void s_AjouteNom(std::vector<u8>* ptab, const wchar_t* psz, bool bUnicode);

 private:
  class CAppel;

  CClusterManagerClient() = default;
  void __xInit(const wchar_t* pszAdresse);
  void __xAdopte(int nSocket, const wchar_t* pszAdresse);
  void _xCheckVersion();
  void _bStart();
  void _Run();
  void __Boucle();
  void _EndConnexion();
  void _EndConnexionOnError(const CXError& cl);
  void _InvalidPacket();
  // The reply's body; raises the link's error or a send failure.
  std::vector<u8> __xRequete(u16 nCode, const char* pszMethode, const std::vector<u8>& tabCorps);
  // A request whose reply is the tail alone: its status (the data into pclDonnees).
  int __nRequete(u16 nCode, const char* pszMethode, const std::vector<u8>& tabCorps, CVJBuffer* pclDonnees);
  void __TraiteAppel(u16 nCode, u8 bySignal, const std::vector<u8>& tabCorps);
  void __EnvoieTrame(u16 nCode, u8 bySignal, const std::vector<u8>& tabCorps);
  void __FinAppel();
  bool __bUnicode() const { return (m_byCapacites & 0x80) != 0; }

  CQBSocket m_clSocket;
  std::mutex m_mutexEnvoi;
  CMultiSignal m_clSignaux;
  std::wstring m_sAdresse;
  i16 m_nMajeure = 0;
  i16 m_nMineure = 0;
  u8 m_byCapacites = 0;
  std::atomic<bool> m_bConnecte{false};
  std::atomic<bool> m_bArret{false};
  std::atomic<u32> m_nLimite1{kLIMITE_1};
  std::atomic<u32> m_nLimite2{kLIMITE_2};
  u32 m_nDelaiReponse = kDELAI_REPONSE;
  std::atomic<u32> m_nAppelsRepondus{0};
  std::thread m_thReception;
  std::mutex m_mutexAppels;
  std::condition_variable m_cvAppels;
  int m_nAppels = 0;  // calls on the pool, guarded by m_mutexAppels
};

}  // namespace vj
