// The cluster manager's client: connection, version check, requests and
// their replies, the reception loop and the manager's calls (see the
// header for the forms).
#include "db/clientserver/CClusterManagerClient.h"

#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <new>

#include "db/clientserver/TrameClientServeur.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CThreadInfo.h"
#include "db/manager/CThreadPool.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/platform/SocketText.h"
#include "util/platform/Sockets.h"
#include "util/strings/UnicodeForms.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr unsigned int kCMC_SOURCE = CClusterManagerClient::kSOURCE;

// Builds the error without throwing it, so callers can throw it or pass it on. nPlace tells the
// spots apart: 1 to 5 while connecting and checking the version, 30 to 36 once the link carries
// frames.
_CXErrorModule7 CMC_clErreur(unsigned int nPlace, unsigned int nCode, const wchar_t* pszAdresse) {
  _CXErrorModule7 cl;
  cl.SetUserErrorIE(static_cast<int>(kCMC_SOURCE), static_cast<int>(nPlace), &gstMyModuleInfo7, nCode, pszAdresse);
  return cl;
}

// Low byte first, whatever the machine's own order: 0x0102 goes out as 02 01.
void CMC_Ajoute16(std::vector<u8>* ptab, u16 n) {
  ptab->push_back(static_cast<u8>(n));
  ptab->push_back(static_cast<u8>(n >> 8));
}

// Low byte first as well: 5 becomes 05 00 00 00. CMC_n32 is the inverse.
void CMC_Ajoute32(std::vector<u8>* ptab, u32 n) {
  for (int i = 0; i < 4; ++i) ptab->push_back(static_cast<u8>(n >> (8 * i)));
}

u32 CMC_n32(const u8* p) {
  // Each byte is widened to u32 before its shift; as a plain int, a top byte of 0x80 or more would
  // be shifted into the sign bit.
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

// A reader of a reply's fields that refuses to go past its bytes.
class CCMCLecteur {
 public:
  // Keeps a pointer to the caller's bytes and copies nothing, so the vector behind them must
  // outlive the reader and any block it hands out.
  CCMCLecteur(const u8* p, std::size_t n) : m_p(p), m_n(n) {}
  bool b32(u32* pn) {
    // m_i never passes m_n, so the subtraction cannot wrap. Comparing what is left, rather than
    // adding to m_i, keeps the test right for any length.
    if (m_n - m_i < 4) return false;
    *pn = CMC_n32(m_p + m_i);
    m_i += 4;
    return true;
  }
  bool b8(u8* pby) {
    if (m_n - m_i < 1) return false;
    *pby = m_p[m_i++];
    return true;
  }
  // u32 n and n bytes.
  bool bBloc(const u8** pp, std::size_t* pn) {
    u32 n = 0;
    // A length larger than what is left is refused, for example n = 10 with 6 bytes remaining. The
    // four length bytes are consumed by then, so after a false the caller has to give up the whole
    // body.
    if (!b32(&n) || n > m_n - m_i) return false;
    *pp = m_p + m_i;
    *pn = n;
    m_i += n;
    return true;
  }

 private:
  const u8* m_p;
  std::size_t m_n;
  std::size_t m_i = 0;
};

// The text ends at the first zero byte or after n bytes, whichever comes first, so a block without
// a terminator is accepted. bUnicode has to match the form the text was sent in: UTF-8 or
// Windows-1252.
std::wstring CMC_sTexte(const u8* p, std::size_t n, bool bUnicode) {
  std::wstring s;
  if (bUnicode) {
    const char* pc = reinterpret_cast<const char*>(p);
    unsigned long nReste = static_cast<unsigned long>(n);
    while (nReste > 0 && *pc != 0) s.push_back(UTF8_GetNext(&pc, &nReste));
    return s;
  }
  for (std::size_t i = 0; i < n && p[i] != 0; ++i) s.push_back(STR_FromCP1252(static_cast<char>(p[i])));
  return s;
}

// Replaces the buffer's former content, even when the block is empty, and rewinds it so that the
// caller reads from the first byte. With a null buffer the data is dropped.
void CMC_Donnees(const u8* p, std::size_t n, CVJBuffer* pcl) {
  if (pcl == nullptr) return;
  pcl->SetSize(0);
  if (n > 0) pcl->Set(p, static_cast<unsigned long>(n));
  pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

// Place 35: a reply ended before the fields its request expects. Being noreturn, it lets the
// readers below use their values straight after the test.
[[noreturn]] void CMC_xCourte(const std::wstring& sAdresse) {
  throw CMC_clErreur(35, CClusterManagerClient::kERREUR_LIEN, sAdresse.c_str());
}

}  // namespace

// A call of the manager run on a pool thread; it gives itself back when the
// worker is done with it.
class CClusterManagerClient::CAppel final : public IThreadExecutor {
 public:
  // Owns the body, because the reception loop goes on to the next frame while the call runs. The
  // client is only borrowed: its destructor waits until m_nAppels is back to 0.
  CAppel(CClusterManagerClient* pcl, u16 nCode, u8 bySignal, std::vector<u8> tab)
      : m_pcl(pcl), m_nCode(nCode), m_bySignal(bySignal), m_tab(std::move(tab)) {}
  void vExecuteThread(CThreadInfo* /*pclThread*/, CBufferCom* /*pclBuffer*/) override {
    try {
      m_pcl->__TraiteAppel(m_nCode, m_bySignal, m_tab);
    } catch (...) {
      // A call that fails goes unanswered.
    }
  }
  // No reference count is kept: the object has one owner, and vReleaseExecutor ends its life.
  void vAddRefExecutor() override {}
  void vReleaseExecutor(CThreadInfo* /*pclThread*/) override {
    // Copied first, since m_pcl is gone once the object has deleted itself.
    CClusterManagerClient* pcl = m_pcl;
    delete this;
    pcl->__FinAppel();
  }
  CBufferCom* vpclGetLoad() override { return nullptr; }

 private:
  CClusterManagerClient* m_pcl;
  u16 m_nCode;
  u8 m_bySignal;
  std::vector<u8> m_tab;
};

// The version check runs before the reception thread starts, because it reads its reply straight
// from the socket and the loop would compete for the same bytes. If a step throws, the unique_ptr
// destroys the half-made client and its socket; on success the caller owns the pointer.
CClusterManagerClient* CClusterManagerClient::xpclFactory(const wchar_t* pszAdresse) {
  std::unique_ptr<CClusterManagerClient> pcl(new CClusterManagerClient());
  pcl->__xInit(pszAdresse != nullptr ? pszAdresse : L"");
  pcl->_bStart();
  return pcl.release();
}

// Same path as xpclFactory without the connection. The client takes over the socket and closes it
// when destroyed, also when the version check fails.
CClusterManagerClient* CClusterManagerClient::xpclSurSocket(int nSocket, const wchar_t* pszAdresse) {
  std::unique_ptr<CClusterManagerClient> pcl(new CClusterManagerClient());
  pcl->__xAdopte(nSocket, pszAdresse != nullptr ? pszAdresse : L"");
  pcl->_bStart();
  return pcl.release();
}

CClusterManagerClient::~CClusterManagerClient() {
  // The order matters. The flag goes first so that the loop can tell a wanted stop from a broken
  // link; the shutdown then wakes a blocked receive so that the join can end.
  m_bArret.store(true);
  m_clSocket.Shutdown();
  // Not joinable when the client failed before _bStart. Once the thread is joined no new call can
  // be queued, so the count awaited below can only fall.
  if (m_thReception.joinable()) m_thReception.join();
  {
    std::unique_lock<std::mutex> verrou(m_mutexAppels);
    m_cvAppels.wait(verrou, [this] { return m_nAppels == 0; });
  }
  m_clSocket.Close();
}

// Four functions are there whatever the manager; three depend on a bit of the capability byte from
// the version reply. With 0xA0 (0x80 and 0x20), kFONC_UNICODE and 128 are supported and 129 is
// not. Any other number gives false.
bool CClusterManagerClient::bIsFoncSupported(int n) const {
  if (n == 22 || n == 24 || n == 28 || n == 130) return true;
  if (n == kFONC_UNICODE) return (m_byCapacites & 0x80) != 0;
  if (n == 128) return (m_byCapacites & 0x20) != 0;
  if (n == 129) return (m_byCapacites & 0x10) != 0;
  return false;
}

// A value that is not below the current limit is ignored: with a limit of 1000, 2000 changes
// nothing and 500 is taken. The first limit bounds a whole frame, header included, in both
// directions.
void CClusterManagerClient::SetLimites(u32 n1, u32 n2) {
  if (n1 < m_nLimite1.load()) m_nLimite1.store(n1);
  if (n2 < m_nLimite2.load()) m_nLimite2.store(n2);
}

void CClusterManagerClient::__xInit(const wchar_t* pszAdresse) {
  wchar_t szHote[kTAILLE_HOTE_EXTRAIT];
  unsigned short nPort = 0;
  ExtraitPort(pszAdresse, kPORT_DEFAUT, szHote, &nPort);
  _CXErrorModule7 clCause;
  const int nSocket = SocketConnectTCP(szHote, nPort, kDELAI_CONNEXION, 0, &clCause);
  // The error carries the address as the caller gave it, not the host extracted from it.
  if (nSocket < 0) throw CMC_clErreur(1, kERREUR_INJOIGNABLE, pszAdresse);
  __xAdopte(nSocket, pszAdresse);
}

void CClusterManagerClient::__xAdopte(int nSocket, const wchar_t* pszAdresse) {
  // The socket is handed over before anything can throw, so the destructor closes it. The address
  // is stored before the check because the check's errors name it.
  m_clSocket.SetSocket(nSocket);
  m_sAdresse = pszAdresse;
  // Keepalive has the TCP stack probe an idle link, so a peer that vanished without closing ends
  // up as a receive error instead of an endless wait.
  const int nOui = 1;
  ::setsockopt(nSocket, SOL_SOCKET, SO_KEEPALIVE, &nOui, sizeof nOui);
  m_bConnecte.store(true);
  _xCheckVersion();
}

// Eleven bytes: 05 00 00 00, then 01 00 02 00 40, then 02 00. The leading 5 equals the size of the
// two u16 and the byte after it, so the two must change together.
std::vector<u8> CClusterManagerClient::s_tabCorpsVersion() {
  std::vector<u8> tab;
  CMC_Ajoute32(&tab, 5);
  CMC_Ajoute16(&tab, 1);
  CMC_Ajoute16(&tab, 2);
  tab.push_back(0x40);
  CMC_Ajoute16(&tab, 2);
  return tab;
}

// Expects a block of at least 4 bytes, a data block, which may be empty, and a u32 status. Bytes
// after the status are ignored, and *pst is written only when all of it was read.
bool CClusterManagerClient::s_bLitVersion(const u8* p, std::size_t n, STVersion* pst) {
  CCMCLecteur cl(p, n);
  const u8* pBloc = nullptr;
  std::size_t nBloc = 0;
  const u8* pDonnees = nullptr;
  std::size_t nDonnees = 0;
  STVersion st;
  if (!cl.bBloc(&pBloc, &nBloc) || nBloc < 4 || !cl.bBloc(&pDonnees, &nDonnees) || !cl.b32(&st.nStatus))
    return false;
  // Signed 16-bit numbers, low byte first: 01 00 03 00 reads as 1 and 3, while FF FF would read as
  // -1.
  st.nMajeure = static_cast<i16>(pBloc[0] | pBloc[1] << 8);
  st.nMineure = static_cast<i16>(pBloc[2] | pBloc[3] << 8);
  // The capability byte is optional. A block of exactly 4 bytes gives 0, which turns off the
  // functions that depend on a bit.
  st.byCapacites = nBloc != 4 ? pBloc[4] : 0;
  st.tabDonnees.assign(pDonnees, pDonnees + nDonnees);
  *pst = std::move(st);
  return true;
}

// Runs on the creating thread while nothing else uses the socket, hence the direct sends and
// receives without the send mutex or a signal. A peer that stays silent or answers in another form
// is reported as not being a manager.
void CClusterManagerClient::_xCheckVersion() {
  const std::vector<u8> tabCorps = s_tabCorpsVersion();
  const std::vector<u8> tab = trame::tabEcritTrame(kCODE_VERSION, 1, 0, tabCorps.data(), tabCorps.size());
  u8 abEntete[trame::kTAILLE_ENTETE];
  try {
    m_clSocket.xSendWithTimeout(tab.data(), tab.size());
    m_clSocket.xRecvWithTimeout(abEntete, sizeof abEntete, kDELAI_CONNEXION);
  } catch (const CXError&) {
    throw CMC_clErreur(2, kERREUR_PAS_GESTIONNAIRE, m_sAdresse.c_str());
  }
  const u16 nCode = static_cast<u16>(abEntete[0] | abEntete[1] << 8);
  const u32 nLongueur = CMC_n32(abEntete + trame::kOFFSET_LONGUEUR);
  // The header checked before anything is allocated for the body.
  if (nCode != trame::kCODE_REPONSE || CMC_n32(abEntete + trame::kOFFSET_CONTROLE) != trame::nControleEntete(abEntete) ||
      nLongueur < trame::kTAILLE_ENTETE || nLongueur > m_nLimite1.load())
    throw CMC_clErreur(2, kERREUR_PAS_GESTIONNAIRE, m_sAdresse.c_str());
  // The length field counts the header too. The lower bound tested above keeps this subtraction
  // from wrapping to a huge size.
  std::vector<u8> tabReponse(nLongueur - trame::kTAILLE_ENTETE);
  try {
    if (!tabReponse.empty()) m_clSocket.xRecvWithTimeout(tabReponse.data(), tabReponse.size());
  } catch (const CXError&) {
    throw CMC_clErreur(2, kERREUR_PAS_GESTIONNAIRE, m_sAdresse.c_str());
  }
  if (trame::nSommeCorps(tabReponse.data(), tabReponse.size()) != CMC_n32(abEntete + trame::kOFFSET_SOMME))
    throw CMC_clErreur(3, kERREUR_PAS_GESTIONNAIRE, m_sAdresse.c_str());
  STVersion st;
  if (!s_bLitVersion(tabReponse.data(), tabReponse.size(), &st))
    throw CMC_clErreur(2, kERREUR_PAS_GESTIONNAIRE, m_sAdresse.c_str());
  // With status 11 the data block holds a serialised error. It is looked at before the version
  // numbers, so the manager's own reason wins over a version error.
  if (st.nStatus == 11) {
    _CXErrorModule7 clErreur;
    CVJBufferMark clMarque;
    if (!st.tabDonnees.empty()) clMarque.Set(st.tabDonnees.data(), static_cast<unsigned long>(st.tabDonnees.size()));
    clMarque.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // An error without number is no manager's error; the manager's own
    // names the manager it came from, as its requests' errors do.
    if (!clErreur.bDeserialise(clMarque) || clErreur.nGetUserErrorCode() == 0)
      throw CMC_clErreur(5, kERREUR_PAS_GESTIONNAIRE, m_sAdresse.c_str());
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, m_sAdresse.c_str());
    throw clErreur;
  }
  m_nMajeure = st.nMajeure;
  m_nMineure = st.nMineure;
  // The lowest version accepted is 1.3: 0.9 and 1.2 are refused, 1.3 and 2.0 pass. The last two
  // arguments of the error repeat that minimum and must follow the test.
  if (st.nMajeure < 1 || (st.nMajeure == 1 && st.nMineure <= 2))
    xThrowError(kCMC_SOURCE, 4, kERREUR_VERSION, static_cast<int>(st.nMajeure), static_cast<int>(st.nMineure), 1, 3);
  // Set only once the version is accepted.
  m_byCapacites = st.byCapacites;
}

void CClusterManagerClient::_bStart() {
  try {
    // From here on the reception thread is the only reader of the socket; other threads only send.
    m_thReception = std::thread([this] { _Run(); });
  } catch (const std::system_error&) {
    xThrowError(kCMC_SOURCE, 6, kERREUR_THREAD);
  }
}

void CClusterManagerClient::_EndConnexion() {
  m_bConnecte.store(false);
}

void CClusterManagerClient::_EndConnexionOnError(const CXError& cl) {
  // The state, then the waiters, know before the manager sees the link go:
  // a waiter handed the link's error finds the client disconnected.
  _EndConnexion();
  m_clSignaux.EnvoyerErreur(cl);
  // Shut down, not closed: the descriptor stays the client's until the destructor has joined this
  // thread, so its number cannot be reused by the system while another thread may still be sending
  // on it.
  m_clSocket.Shutdown();
}

void CClusterManagerClient::_InvalidPacket() {
  try {
    __EnvoieTrame(trame::kCODE_REFUS, 0, {});
  } catch (...) {
    // A refusal that does not go changes nothing.
  }
}

// Entry point of the reception thread. An exception leaving it would terminate the process, so
// each kind is caught and turned into a CXError, the form in which waiting requests receive the
// end of the link.
void CClusterManagerClient::_Run() {
  try {
    __Boucle();
  } catch (const CXError& cl) {
    _EndConnexionOnError(cl);
  } catch (const std::bad_alloc&) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 72319u);
    cl.AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
    _EndConnexionOnError(cl);
  } catch (...) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    _EndConnexionOnError(cl);
  }
  // Needed for the normal return, when a stop was asked for. After an error the flag is already
  // false and setting it again changes nothing.
  _EndConnexion();
}

// One turn per frame: header, body, then dispatch. Replies go to the request waiting on their
// signal, calls to a pool thread. It returns only when a stop was asked for; other endings are
// exceptions handled by _Run.
void CClusterManagerClient::__Boucle() {
  for (;;) {
    if (m_bArret.load()) return;
    u8 abEntete[trame::kTAILLE_ENTETE];
    try {
      m_clSocket.xWaitDataAndRecvWithTimeout(abEntete, sizeof abEntete);
    } catch (CXError& cl) {
      cl.AddDebugMessageNoFormat(L"GetHeader");
      throw;
    }
    const u16 nCode = static_cast<u16>(abEntete[0] | abEntete[1] << 8);
    const u32 nLongueur = CMC_n32(abEntete + trame::kOFFSET_LONGUEUR);
    const u8 bySignal = abEntete[trame::kOFFSET_SIGNAL];
    // Tested before the code and length are acted on, since a damaged header makes both
    // meaningless. After a wrong length the start of the next frame could not be found, so the
    // link ends instead of skipping the frame.
    if (CMC_n32(abEntete + trame::kOFFSET_CONTROLE) != trame::nControleEntete(abEntete))
      throw CMC_clErreur(30, kERREUR_LIEN, m_sAdresse.c_str());
    // Relies on the call codes filling one continuous range between these two constants. A call
    // code outside it would be rejected just below as unknown.
    const bool bAppel = nCode >= kAPPEL_ETAT_NOEUD && nCode <= kAPPEL_INFO_SYNCHRO;
    if (nCode != trame::kCODE_REPONSE && nCode != trame::kCODE_REFUS && !bAppel)
      throw CMC_clErreur(31, kERREUR_LIEN, m_sAdresse.c_str());
    // A length the link cannot hold ends it before any allocation.
    if (nLongueur < trame::kTAILLE_ENTETE || nLongueur > m_nLimite1.load())
      throw CMC_clErreur(32, kERREUR_LIEN, m_sAdresse.c_str());
    // A refusal from the peer ends the link without its body being read.
    if (nCode == trame::kCODE_REFUS) throw CMC_clErreur(34, kERREUR_LIEN, m_sAdresse.c_str());
    std::vector<u8> tabCorps(nLongueur - trame::kTAILLE_ENTETE);
    if (!tabCorps.empty()) {
      try {
        m_clSocket.xRecvWithTimeout(tabCorps.data(), tabCorps.size());
      } catch (CXError& cl) {
        // During a stop the failed receive is the effect of the destructor's shutdown, so it is
        // not reported as an error.
        if (m_bArret.load()) return;
        cl.AddDebugMessageNoFormat(L"GetPacket");
        throw;
      }
    }
    if (trame::nSommeCorps(tabCorps.data(), tabCorps.size()) != CMC_n32(abEntete + trame::kOFFSET_SOMME))
      throw CMC_clErreur(33, kERREUR_LIEN, m_sAdresse.c_str());
    if (!bAppel) {
      // A reply no request waits for is dropped.
      m_clSignaux.bSetSignal(bySignal, nCode, tabCorps.data(), tabCorps.size());
      continue;
    }
    // A null pool, or one that cannot reserve a thread, is not an error: pclThread stays null and
    // the call is handled here.
    CThreadPool* pclPool = gpclQBManager != nullptr ? gpclQBManager->pclGetThreadPool() : nullptr;
    CThreadInfo* pclThread = nullptr;
    if (pclPool != nullptr) {
      try {
        pclThread = pclPool->pclReserveThread(0);
      } catch (const CXError&) {
        pclThread = nullptr;
      }
    }
    if (pclThread == nullptr) {
      // Handled on the reception thread itself, so replies wait until it is done. The body is
      // still whole, as it is moved only on the pool path below.
      __TraiteAppel(nCode, bySignal, tabCorps);
      continue;
    }
    std::unique_ptr<CAppel> pclAppel;
    try {
      pclAppel = std::make_unique<CAppel>(this, nCode, bySignal, std::move(tabCorps));
    } catch (const std::bad_alloc&) {
      // The reserved thread has no function yet, so it must be given back by hand before the
      // exception leaves.
      pclPool->EndOfThread(pclThread);
      throw;
    }
    {
      // Counted before the worker starts: a quick one could otherwise reach __FinAppel first and
      // take the count below 0, or let the destructor pass while a call is running.
      std::lock_guard<std::mutex> verrou(m_mutexAppels);
      ++m_nAppels;
    }
    // Ownership passes to the worker, which ends the object through vReleaseExecutor.
    pclThread->SetFunction(pclAppel.release(), 0);
  }
}

void CClusterManagerClient::__FinAppel() {
  {
    std::lock_guard<std::mutex> verrou(m_mutexAppels);
    --m_nAppels;
  }
  m_cvAppels.notify_all();
}

// Checks that the body has the field its call requires, then acknowledges. A body too short gets
// no reply at all. The reply is 8 bytes (empty data block, result 0), or 16 in the default case,
// where two empty texts come first.
void CClusterManagerClient::__TraiteAppel(u16 nCode, u8 bySignal, const std::vector<u8>& tabCorps) {
  CCMCLecteur cl(tabCorps.data(), tabCorps.size());
  std::vector<u8> tabReponse;
  switch (nCode) {
    case kAPPEL_ETAT_NOEUD: {
      u32 nEtat = 0;
      // Read only to prove that the body holds it; the value is not used.
      if (!cl.b32(&nEtat)) return;
      break;
    }
    case kAPPEL_AJOUTE_NOEUD:
    case kAPPEL_RETIRE_NOEUD: {
      const u8* p = nullptr;
      std::size_t n = 0;
      if (!cl.bBloc(&p, &n)) return;
      break;
    }
    default:
      // The two texts of the synchronisation, empty here.
      CMC_Ajoute32(&tabReponse, 0);
      CMC_Ajoute32(&tabReponse, 0);
      break;
  }
  // No data, result 0: the work of these calls is the manager's.
  CMC_Ajoute32(&tabReponse, 0);
  CMC_Ajoute32(&tabReponse, 0);
  // Counted before it goes: the manager may read the reply at once.
  m_nAppelsRepondus.fetch_add(1);
  try {
    // The signal goes back unchanged: it is what ties the reply to the call.
    __EnvoieTrame(trame::kCODE_REPONSE, bySignal, tabReponse);
  } catch (const CXError&) {
    // The reception loop meets the broken link.
  }
}

void CClusterManagerClient::__EnvoieTrame(u16 nCode, u8 bySignal, const std::vector<u8>& tabCorps) {
  const std::vector<u8> tab = trame::tabEcritTrame(nCode, bySignal, 0, tabCorps.data(), tabCorps.size());
  // Requests and call replies are sent from several threads. Holding the mutex for the whole frame
  // keeps their bytes from mixing; building the frame before taking it keeps the lock short.
  const std::lock_guard<std::mutex> verrou(m_mutexEnvoi);
  m_clSocket.xSendWithTimeout(tab.data(), tab.size());
}

// Writes a u32 length, the text and a zero byte that the length includes: "AB" gives 03 00 00 00
// 41 42 00. Null and empty differ: null is length 0 with nothing after it, an empty text is length
// 1 and its zero byte.
void CClusterManagerClient::s_AjouteNom(std::vector<u8>* ptab, const wchar_t* psz, bool bUnicode) {
  if (psz == nullptr) {
    CMC_Ajoute32(ptab, 0);
    return;
  }
  std::vector<u8> tab;
  if (bUnicode) {
    // One byte more than the text, for the terminator of the conversion. Trimming to strlen
    // removes it again, so that the push_back below adds exactly one in both forms.
    tab.resize(UTF8ByteLen(psz) + 1);
    WideToUTF8(reinterpret_cast<char*>(tab.data()), static_cast<unsigned long>(tab.size()), psz);
    tab.resize(std::strlen(reinterpret_cast<const char*>(tab.data())));
  } else {
    for (const wchar_t* p = psz; *p != 0; ++p) tab.push_back(static_cast<u8>(STR_ToCP1252(*p, '?', nullptr)));
  }
  tab.push_back(0);
  CMC_Ajoute32(ptab, static_cast<u32>(tab.size()));
  ptab->insert(ptab->end(), tab.begin(), tab.end());
}

// Sends one request and blocks until the reception loop delivers its reply, whose raw body is
// returned for the caller to parse. It must not be called on the reception thread, which would
// then wait for a reply that only it can read.
std::vector<u8> CClusterManagerClient::__xRequete(u16 nCode, const char* pszMethode, const std::vector<u8>& tabCorps) {
  // The limit covers the whole frame, so the header is added to the body. Nothing has been sent or
  // reserved when this throws.
  if (tabCorps.size() + trame::kTAILLE_ENTETE > m_nLimite1.load())
    throw CMC_clErreur(36, kERREUR_LIEN, m_sAdresse.c_str());
  // Registered before the frame is sent: a reply arriving before its waiter exists would be
  // dropped by the loop.
  CAutoSignal clSignal(m_clSignaux, nCode, m_nDelaiReponse);
  try {
    __EnvoieTrame(nCode, clSignal.byGetId(), tabCorps);
  } catch (CXError& cl) {
    std::wstring s;
    // Widened character by character, which is right for ASCII only; the method names passed in
    // must stay ASCII.
    for (const char* p = pszMethode; *p != 0; ++p) s.push_back(static_cast<wchar_t>(*p));
    cl.AddDebugMessageNoFormat(s.c_str());
    throw;
  }
  std::vector<u8> tab;
  clSignal.xWaitSignal(m_nDelaiReponse, &tab);
  return tab;
}

namespace {

// The tail of every reply: u32 n, n data bytes, the status byte.
int CMC_nFin(CCMCLecteur* pcl, CVJBuffer* pclDonnees, const std::wstring& sAdresse) {
  const u8* p = nullptr;
  std::size_t n = 0;
  u8 byStatus = 0;
  if (!pcl->bBloc(&p, &n) || !pcl->b8(&byStatus)) CMC_xCourte(sAdresse);
  CMC_Donnees(p, n, pclDonnees);
  // The status is a signed byte: 0xFF comes back as -1, not 255.
  return static_cast<signed char>(byStatus);
}

// Fields have no tags, so calls must follow the order of the reply, with CMC_nFin last.
std::wstring CMC_sLitTexte(CCMCLecteur* pcl, bool bUnicode, const std::wstring& sAdresse) {
  const u8* p = nullptr;
  std::size_t n = 0;
  if (!pcl->bBloc(&p, &n)) CMC_xCourte(sAdresse);
  return CMC_sTexte(p, n, bUnicode);
}

// A data block of a request: u32 n, then the buffer's n bytes (none: 0).
void CMC_AjouteBloc(std::vector<u8>* ptab, const CVJBuffer* pcl) {
  const u32 n = pcl != nullptr ? static_cast<u32>(pcl->dwGetSize()) : 0;
  CMC_Ajoute32(ptab, n);
  if (n > 0) {
    const auto* p = static_cast<const u8*>(pcl->pGetBuffer());
    ptab->insert(ptab->end(), p, p + n);
  }
}

// A reply of one u32 (stored when pn is not null) before the tail.
int CMC_nFin32(CCMCLecteur* pcl, u32* pn, CVJBuffer* pclDonnees, const std::wstring& sAdresse) {
  u32 nValeur = 0;
  if (!pcl->b32(&nValeur)) CMC_xCourte(sAdresse);
  // Stored before the tail is read: if the tail is too short, the exception leaves with *pn
  // already changed.
  if (pn != nullptr) *pn = nValeur;
  return CMC_nFin(pcl, pclDonnees, sAdresse);
}

}  // namespace

// For requests whose reply is only the tail. Those with a value or text in front call __xRequete
// and parse the reply themselves.
int CClusterManagerClient::__nRequete(u16 nCode, const char* pszMethode, const std::vector<u8>& tabCorps,
                                      CVJBuffer* pclDonnees) {
  const std::vector<u8> tab = __xRequete(nCode, pszMethode, tabCorps);
  CCMCLecteur cl(tab.data(), tab.size());
  return CMC_nFin(&cl, pclDonnees, m_sAdresse);
}

int CClusterManagerClient::dwAuthenticate1(const CVJBuffer& clEnvoi, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  CMC_AjouteBloc(&tabCorps, &clEnvoi);
  return __nRequete(kAUTHENTIFIE_1, "dwAuthenticate1", tabCorps, pclDonnees);
}

// One buffer serves both ways: its content is copied into the request before the reply's data
// replaces it. A null buffer sends an empty block and drops the data received.
int CClusterManagerClient::dwAuthenticate2(CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  CMC_AjouteBloc(&tabCorps, pclDonnees);
  return __nRequete(kAUTHENTIFIE_2, "dwAuthenticate2", tabCorps, pclDonnees);
}

// Both numbers come first, then the block: 1, 2 and a null buffer make 12 bytes, 01 00 00 00 02 00
// 00 00 00 00 00 00. The buffer is then reused for the reply's data.
int CClusterManagerClient::dwRequestNewState(u32 n1, u32 n2, u32* pnResultat, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  CMC_Ajoute32(&tabCorps, n1);
  CMC_Ajoute32(&tabCorps, n2);
  CMC_AjouteBloc(&tabCorps, pclDonnees);
  const std::vector<u8> tab = __xRequete(kNOUVEL_ETAT, "dwRequestNewState", tabCorps);
  CCMCLecteur cl(tab.data(), tab.size());
  return CMC_nFin32(&cl, pnResultat, pclDonnees, m_sAdresse);
}

int CClusterManagerClient::dwStartCluster(CVJBuffer* pclDonnees) {
  return __nRequete(kDEMARRE, "dwStartCluster", {}, pclDonnees);
}

int CClusterManagerClient::dwStopCluster(CVJBuffer* pclDonnees) {
  return __nRequete(kARRETE, "dwStopCluster", {}, pclDonnees);
}

int CClusterManagerClient::dwClusterState(u32* pnEtat, CVJBuffer* pclDonnees) {
  const std::vector<u8> tab = __xRequete(kETAT_CLUSTER, "dwClusterState", {});
  CCMCLecteur cl(tab.data(), tab.size());
  return CMC_nFin32(&cl, pnEtat, pclDonnees, m_sAdresse);
}

int CClusterManagerClient::dwNodeState(std::wstring* psTexte, u32 nNumero, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  CMC_Ajoute32(&tabCorps, nNumero);
  const std::vector<u8> tab = __xRequete(kETAT_NOEUD, "dwNodeState", tabCorps);
  CCMCLecteur cl(tab.data(), tab.size());
  std::wstring s = CMC_sLitTexte(&cl, __bUnicode(), m_sAdresse);
  const int n = CMC_nFin(&cl, pclDonnees, m_sAdresse);
  // The text is handed over only after the whole reply was read, so a short reply throws and
  // leaves *psTexte as it was.
  if (psTexte != nullptr) *psTexte = std::move(s);
  return n;
}

int CClusterManagerClient::dwAddNode(const wchar_t* pszNoeud, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  s_AjouteNom(&tabCorps, pszNoeud, __bUnicode());
  return __nRequete(kAJOUTE_NOEUD, "dwAddNode", tabCorps, pclDonnees);
}

int CClusterManagerClient::dwRemoveNode(const wchar_t* pszNoeud, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  s_AjouteNom(&tabCorps, pszNoeud, __bUnicode());
  return __nRequete(kRETIRE_NOEUD, "dwRemoveNode", tabCorps, pclDonnees);
}

int CClusterManagerClient::dwGetNodeList(CVJBuffer* pclDonnees) {
  return __nRequete(kLISTE_NOEUDS, "dwGetNodeList", {}, pclDonnees);
}

// pclDonnees is both input and output here too: a caller that still needs what it sent must keep a
// copy.
int CClusterManagerClient::dwChooseSegment(u32* pnSegment, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  CMC_AjouteBloc(&tabCorps, pclDonnees);
  const std::vector<u8> tab = __xRequete(kCHOISIT_SEGMENT, "dwChooseSegment", tabCorps);
  CCMCLecteur cl(tab.data(), tab.size());
  return CMC_nFin32(&cl, pnSegment, pclDonnees, m_sAdresse);
}

int CClusterManagerClient::dwIgnoreSynchroForNode(const wchar_t* pszNoeud, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  s_AjouteNom(&tabCorps, pszNoeud, __bUnicode());
  return __nRequete(kIGNORE_SYNCHRO, "dwIgnoreSynchroForNode", tabCorps, pclDonnees);
}

int CClusterManagerClient::dwManageParameter(std::wstring* psTexte, u32 nCode, const wchar_t* pszValeur,
                                             CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  CMC_Ajoute32(&tabCorps, nCode);
  // A null value and an empty one reach the manager as different bytes, so callers should not swap
  // one for the other.
  s_AjouteNom(&tabCorps, pszValeur, __bUnicode());
  const std::vector<u8> tab = __xRequete(kPARAMETRE, "dwManageParameter", tabCorps);
  CCMCLecteur cl(tab.data(), tab.size());
  std::wstring s = CMC_sLitTexte(&cl, __bUnicode(), m_sAdresse);
  const int n = CMC_nFin(&cl, pclDonnees, m_sAdresse);
  if (psTexte != nullptr) *psTexte = std::move(s);
  return n;
}

int CClusterManagerClient::dwInfoSynchronisation(std::wstring* psTexte1, std::wstring* psTexte2,
                                                 const wchar_t* pszNoeud, CVJBuffer* pclDonnees) {
  std::vector<u8> tabCorps;
  s_AjouteNom(&tabCorps, pszNoeud, __bUnicode());
  const std::vector<u8> tab = __xRequete(kINFO_SYNCHRO, "dwInfoSynchronisation", tabCorps);
  CCMCLecteur cl(tab.data(), tab.size());
  // The two texts are told apart by position alone, so these reads stay separate statements in
  // this order. Both outputs are assigned after the tail is read, and either pointer may be null.
  std::wstring s1 = CMC_sLitTexte(&cl, __bUnicode(), m_sAdresse);
  std::wstring s2 = CMC_sLitTexte(&cl, __bUnicode(), m_sAdresse);
  const int n = CMC_nFin(&cl, pclDonnees, m_sAdresse);
  if (psTexte1 != nullptr) *psTexte1 = std::move(s1);
  if (psTexte2 != nullptr) *psTexte2 = std::move(s2);
  return n;
}

}  // namespace vj
