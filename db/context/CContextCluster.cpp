// The cluster of database servers through its cluster manager, the
// replication settings of one data file, the views a server builds and
// keeps, and the duplication of a database on its server.
//
// A cluster operation makes its own link to the manager, logs in as the
// cluster administrator and lets the link go when it ends, whatever
// happens; no link outlives it. The login, two requests:
//   1  part 0: the account "__CLUSTER_ADMIN__" (nullable text), u32 0, the
//         client's challenge (u32 n, n bytes); part 1: the limits proposed,
//         u32 0xB00000, 0xA00000, 0x100000.
//      The reply: part 1 the manager's three limits (each kept at most at
//      the proposal); part 0 the manager's random and its proof, each u32 n
//      and n bytes. A wrong proof is 73805 with the address.
//   2  the client's answer as the only part.
// The password leaves only as proofs over its cluster digest (CHCrypto,
// CHAuthentifier); neither goes into a log or an error.
#include <optional>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CClusterManagerClient.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/manager/CHAuthentifier.h"
#include "db/manager/CHCrypto.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// The second number passed next to this source, 2302 to 2310 in this unit, differs from one
// refusal to the next and tells which of them raised the error.
constexpr unsigned int kCTXCL_SOURCE = 3;
constexpr unsigned int kCTXCL_ERREUR_VALEUR = 72302;
constexpr unsigned int kCTXCL_ERREUR_PREUVE = 73805;
constexpr unsigned int kCTXCL_ERREUR_SYNCHRO = 73806;
constexpr int kCTXCL_FONC_SYNCHRO = 128;
constexpr u32 kCTXCL_FONC_DUPLIQUE = 131;
constexpr u32 kCTXCL_REQUETE_DUPLIQUE = 1254;
constexpr int kCTXCL_STATUT_ERREUR = 11;
// Both bounds are accepted: 2050 and 2053 pass, 2049 and 2054 are refused with 72302.
constexpr int kCTXCL_REPLICAT_MIN = 2050;
constexpr int kCTXCL_REPLICAT_MAX = 2053;
// The same array is sent as the proposal in request 1 and used as the ceiling when the reply is
// read, so a changed value moves both together. The order is that of the wire and of the reply.
constexpr u32 kCTXCL_LIMITES[3] = {0xB00000, 0xA00000, 0x100000};
// The name enters request 1, the check of the manager's proof and the computation of the answer.
// All three have to use the same text, or the proofs no longer match.
constexpr const wchar_t* kCTXCL_COMPTE = L"__CLUSTER_ADMIN__";

// The reference a link holds, given up when the operation ends.
class CCtxCl_Client {
 public:
  // Takes over one reference without adding one: the count must already have been raised for it. A
  // null pointer is accepted and nothing is released for it.
  explicit CCtxCl_Client(CClusterManagerClient* pcl) : m_pcl(pcl) {}
  ~CCtxCl_Client() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  // A copy would release the same single reference a second time, hence no copying.
  CCtxCl_Client(const CCtxCl_Client&) = delete;
  CCtxCl_Client& operator=(const CCtxCl_Client&) = delete;
  CClusterManagerClient* operator->() const { return m_pcl; }
  CClusterManagerClient* pcl() const { return m_pcl; }
  // Passes the reference on to the caller. The member is cleared, so the destructor that follows
  // releases nothing.
  CClusterManagerClient* pclDonne() {
    CClusterManagerClient* pcl = m_pcl;
    m_pcl = nullptr;
    return pcl;
  }

 private:
  CClusterManagerClient* m_pcl;
};

// A status of 11 raises the manager's error (72326 when its data hold
// none), with the address as its context.
void CtxCl_xVerifie(int nStatut, CVJBuffer& clDonnees, const wchar_t* pszAdresse) {
  // Only 11 is treated as a failure here; another nonzero status goes through as a success, and
  // its data are left unread.
  if (nStatut != kCTXCL_STATUT_ERREUR) return;
  _CXErrorModule7 clErreur;
  CVJBufferMark clMarque;
  if (clDonnees.dwGetSize() != 0) clMarque.Set(clDonnees.pGetBuffer(), static_cast<unsigned long>(clDonnees.dwGetSize()));
  // Reading starts from the beginning of the block, wherever the mark stood after it was set.
  clMarque.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // An error that deserialises but carries the code 0 says nothing to the user, so it is handled
  // like data that cannot be read: whatever was filled in is cleared first and the general error
  // takes its place.
  if (!clErreur.bDeserialise(clMarque) || clErreur.nGetUserErrorCode() == 0) {
    clErreur.__RAZALL();
    clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  }
  // Added after both branches, so the manager's own error and the general one each name the server
  // concerned.
  clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pszAdresse != nullptr ? pszAdresse : L"");
  throw clErreur;
}

// A block of a part: u32 n, then n bytes; false when it runs past.
bool CtxCl_bBloc(CVJBuffer* pcl, std::vector<u8>* ptab) {
  // The block is consumed from the current position, which is how two calls in a row on one part
  // read the random and then the proof.
  u32 n = 0;
  if (pcl->dwGetReste() < 4) return false;
  *pcl >> n;
  // The length comes from the other side, so it is compared with what is left before any
  // allocation. A length of 0xFFFFFFFF in a part with 32 bytes left returns false without
  // reserving memory.
  if (n > pcl->dwGetReste()) return false;
  ptab->assign(n, 0);
  // An empty block is valid: it gives an empty vector and true, with no read made.
  return n == 0 || pcl->Get(ptab->data(), n);
}

// Writes the layout that CtxCl_bBloc reads. An empty vector still writes its count, 0, so the
// fields after it keep their place.
void CtxCl_AjouteBloc(CVJBuffer* pcl, const std::vector<u8>& tab) {
  *pcl << static_cast<u32>(tab.size());
  if (!tab.empty()) pcl->Set(tab.data(), static_cast<unsigned long>(tab.size()));
}

}  // namespace

// Everything is read into locals and the three outputs are written only at the end, so a false
// return leaves the caller's limits, random and proof as they were. Part 1 has to hold at least
// twelve bytes; further bytes in either part are ignored.
bool CContext::s_bLitReponseLoginCluster(const CVJBuffer& clDonnees, u32* ptabLimites, std::vector<u8>* ptabAlea,
                                         std::vector<u8>* ptabPreuve) {
  CVJBuffer clLimites;
  CVJBuffer clPreuve;
  if (!CCorpsClientServeur::s_bLitPartie(clDonnees.pGetBuffer(), clDonnees.dwGetSize(), 1, &clLimites) ||
      !CCorpsClientServeur::s_bLitPartie(clDonnees.pGetBuffer(), clDonnees.dwGetSize(), 0, &clPreuve))
    return false;
  // Both parts are read from their start, whatever position the extraction left them at.
  clLimites.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  clPreuve.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 tab[3] = {};
  for (u32& n : tab) {
    if (clLimites.dwGetReste() < 4) return false;
    clLimites >> n;
  }
  std::vector<u8> tabAlea;
  std::vector<u8> tabPreuve;
  if (!CtxCl_bBloc(&clPreuve, &tabAlea) || !CtxCl_bBloc(&clPreuve, &tabPreuve)) return false;
  // The smaller of the two values wins, limit by limit. A reply of 0xC00000, 0x80000, 0x100000
  // gives 0xB00000, 0x80000, 0x100000.
  for (int i = 0; i < 3; ++i) ptabLimites[i] = tab[i] < kCTXCL_LIMITES[i] ? tab[i] : kCTXCL_LIMITES[i];
  *ptabAlea = std::move(tabAlea);
  *ptabPreuve = std::move(tabPreuve);
  return true;
}

// ---- Replication settings of a file.

bool CContext::bChangeReplicationPath(const wchar_t* pszFichier, const wchar_t* pszChemin) {
  STAppel st;
  st.pszTable = pszFichier;
  // No reset between passes: the status keeps its bits but the failure's.
  st.bLecture = true;
  st.nStatut = kSTATUT_POSITIONS;
  return bOperation(st, [&](STAppel& stA) {
    // The access is asked for with the mode that does not open the file, whereas the replicat type
    // below asks for a reading access.
    stA.pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, false);
    stA.pclAcces->vxpclCheckCastToTableAccess()->vxChangeReplicationPath(pszChemin);
    return true;
  });
}

bool CContext::bSetTypeOfReplicat(const wchar_t* pszFichier, int nType) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stA) {
    // Tested before the file is looked up, so a refused type touches no access.
    if (nType < kCTXCL_REPLICAT_MIN || nType > kCTXCL_REPLICAT_MAX)
      xThrowError(kCTXCL_SOURCE, 2302, kCTXCL_ERREUR_VALEUR);
    stA.pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_LECTURE, 1, nullptr, 1, 0, false);
    stA.pclAcces->vxSetTypeOfReplicat(nType);
    return true;
  });
}

// ---- The cluster manager.

CClusterManagerClient* CContext::__xpclGetClusterManagerClient(const wchar_t* pszAdresse,
                                                               const wchar_t* pszMotDePasse) {
  // The address serves both to build the link and as the context of the errors, so a null one is
  // turned into an empty text once, here.
  const wchar_t* pszA = pszAdresse != nullptr ? pszAdresse : L"";
  CClusterManagerClient* pclNouveau = CClusterManagerClient::xpclFactory(pszA);
  // The holder's destructor gives back one reference, so one is taken before it is built. From
  // there on, a throw in the login lets the link go.
  pclNouveau->dwAddRef();
  CCtxCl_Client clClient(pclNouveau);
  // Request 1.
  std::vector<u8> tabDefi;
  // The challenge must stay unchanged until the reply is in: the manager's proof is checked
  // against it further down.
  CHAuthentifier::GenerateRandom(&tabDefi);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* pcl = clCorps.pclGetBufferPourAjoutPartie();
  CSerialiseClientServeur::SetNullableString(clClient.pcl(), pcl, kCTXCL_COMPTE);
  *pcl << static_cast<u32>(0);
  CtxCl_AjouteBloc(pcl, tabDefi);
  // A part has to be finished before the next one is begun. The result is kept rather than tested
  // at once, so that one test covers both parts and the end of the body.
  bool b = clCorps.bFinBufferPourAjoutPartie();
  pcl = clCorps.pclGetBufferPourAjoutPartie();
  for (const u32 n : kCTXCL_LIMITES) *pcl << n;
  b = b && clCorps.bFinBufferPourAjoutPartie() && clCorps.bTermineSerialisation();
  if (!b) xThrowError(kCTXCL_SOURCE, 2303, kQB_ERREUR_GPF);
  CVJBuffer clDonnees;
  // The reply buffer goes to the check by reference, so it is read after the request has filled
  // it, in whatever order the arguments are evaluated.
  CtxCl_xVerifie(clClient->dwAuthenticate1(clCorps.clGetCorps(), &clDonnees), clDonnees, pszA);
  // The limits, then the manager's random and proof.
  u32 tabLimites[3] = {};
  std::vector<u8> tabAlea;
  std::vector<u8> tabPreuve;
  // A reply that cannot be read ends the login here, before the password is turned into a digest.
  if (!s_bLitReponseLoginCluster(clDonnees, tabLimites, &tabAlea, &tabPreuve))
    xThrowError(kCTXCL_SOURCE, 2304, CClusterManagerClient::kERREUR_LIEN, pszA);
  // The link bounds what it receives by the second and third; the first,
  // the largest, is the manager's own.
  clClient->SetLimites(tabLimites[1], tabLimites[2]);
  CVJBuffer clEmpreinte;
  CHCrypto::ComputeLoginDigestCluster(pszMotDePasse, &clEmpreinte);
  // The digest is moved to a vector because the authentication functions take one. That makes two
  // copies, and each has to be wiped: the buffer just below, the vector once the answer is
  // computed.
  std::vector<u8> tabEmpreinte(clEmpreinte.pGetBuffer(), clEmpreinte.pGetBuffer() + clEmpreinte.dwGetSize());
  {
    // Writing through a volatile pointer keeps the compiler from dropping these stores as useless,
    // since the buffer is not read again.
    volatile u8* pv = clEmpreinte.pGetBuffer();
    for (u64 i = 0; i < clEmpreinte.dwGetSize(); ++i) pv[i] = 0;
  }
  std::vector<u8> tabReponse;
  try {
    // The manager proves itself first. When its proof is wrong this throws, so no answer is
    // computed and request 2 is not sent.
    CHAuthentifier::xCheckServeur(kCTXCL_COMPTE, tabEmpreinte, tabDefi, tabAlea, tabPreuve, kCTXCL_ERREUR_PREUVE, pszA);
    // The answer is built on the manager's random, not on the client's challenge that served for
    // the check above.
    CHAuthentifier::ComputeAnser(tabEmpreinte, tabAlea, kCTXCL_COMPTE, &tabReponse);
  } catch (...) {
    // The wipe is needed on this path as well as on the normal one. The bare throw then passes the
    // same error on.
    CHAuthentifier::s_Efface(&tabEmpreinte);
    throw;
  }
  CHAuthentifier::s_Efface(&tabEmpreinte);
  // Request 2: the answer as the only part.
  CCorpsClientServeur clCorps2;
  clCorps2.InitSerialisation();
  CtxCl_AjouteBloc(clCorps2.pclGetBufferPourAjoutPartie(), tabReponse);
  // The body now holds its own copy of the answer, so the local one can go, before a failed end of
  // serialisation could throw.
  CHAuthentifier::s_Efface(&tabReponse);
  if (!clCorps2.bFinBufferPourAjoutPartie() || !clCorps2.bTermineSerialisation())
    xThrowError(kCTXCL_SOURCE, 2306, kQB_ERREUR_GPF);
  // One buffer carries the answer out and brings the manager's data back. It is emptied first so
  // that the reply to request 1 does not stay in front of the answer.
  clDonnees.SetSize(0);
  clDonnees.Set(clCorps2.clGetCorps().pGetBuffer(), static_cast<unsigned long>(clCorps2.clGetCorps().dwGetSize()));
  CtxCl_xVerifie(clClient->dwAuthenticate2(&clDonnees), clDonnees, pszA);
  // The caller receives the reference and must release it, which __bOperationCluster does by
  // putting the pointer straight into a holder.
  return clClient.pclDonne();
}

// Runs one request on a freshly logged-in link. The callable gets the link and a buffer for the
// manager's data and returns the status; it only borrows the link, which is released when the
// lambda ends, by return or by throw. The callable should not throw for a status of 11 itself:
// returning it is enough for the error in the buffer to be raised.
template <class F>
bool CContext::__bOperationCluster(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, F&& fRequete) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CCtxCl_Client clClient(__xpclGetClusterManagerClient(pszAdresse, pszMotDePasse));
    CVJBuffer clDonnees;
    // The callable completes before the check starts, so the buffer already holds the manager's
    // error when the status is 11.
    CtxCl_xVerifie(fRequete(clClient.pcl(), &clDonnees), clDonnees, pszAdresse);
    return true;
  });
}

bool CContext::bHClusterDemarre(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  return __bOperationCluster(pszAdresse, pszMotDePasse,
                             [](CClusterManagerClient* pcl, CVJBuffer* pclD) { return pcl->dwStartCluster(pclD); });
}

bool CContext::bHClusterArrete(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  return __bOperationCluster(pszAdresse, pszMotDePasse,
                             [](CClusterManagerClient* pcl, CVJBuffer* pclD) { return pcl->dwStopCluster(pclD); });
}

bool CContext::bHClusterEtat(unsigned int* pnEtat, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  // Cleared before the login, so the caller reads 0 after a failure at whatever stage.
  if (pnEtat != nullptr) *pnEtat = 0;
  return __bOperationCluster(pszAdresse, pszMotDePasse, [&](CClusterManagerClient* pcl, CVJBuffer* pclD) {
    u32 n = 0;
    const int nStatut = pcl->dwClusterState(&n, pclD);
    // The output keeps its 0 on an error status; the status still goes back, and the wrapper
    // raises the error from it.
    if (pnEtat != nullptr && nStatut != kCTXCL_STATUT_ERREUR) *pnEtat = n;
    return nStatut;
  });
}

bool CContext::bHClusterInfoNoeud(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  // A failure leaves a null text. On success the caller receives a new block, which it then owns.
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  return __bOperationCluster(pszAdresse, pszMotDePasse, [&](CClusterManagerClient* pcl, CVJBuffer* pclD) {
    std::wstring s;
    const int nStatut = pcl->dwNodeState(&s, 0, pclD);
    if (ppszTexte != nullptr && nStatut != kCTXCL_STATUT_ERREUR) *ppszTexte = __s_pszNouveauTexte(s.c_str());
    return nStatut;
  });
}

bool CContext::bHClusterAjouteNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, const wchar_t* pszNoeud) {
  return __bOperationCluster(pszAdresse, pszMotDePasse, [&](CClusterManagerClient* pcl, CVJBuffer* pclD) {
    // The node's name is handed on as received, with no check here; a refusal by the manager comes
    // back as a status of 11.
    return pcl->dwAddNode(pszNoeud, pclD);
  });
}

bool CContext::bHClusterSupprimeNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                      const wchar_t* pszNoeud) {
  return __bOperationCluster(pszAdresse, pszMotDePasse, [&](CClusterManagerClient* pcl, CVJBuffer* pclD) {
    return pcl->dwRemoveNode(pszNoeud, pclD);
  });
}

bool CContext::bHClusterIgnoreSynchro(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                      const wchar_t* pszNoeud) {
  return __bOperationCluster(pszAdresse, pszMotDePasse, [&](CClusterManagerClient* pcl, CVJBuffer* pclD) {
    return pcl->dwIgnoreSynchroForNode(pszNoeud, pclD);
  });
}

bool CContext::bHClusterParametre(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                  unsigned int nParametre, const CAny* pclValeur) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  return __bOperationCluster(pszAdresse, pszMotDePasse, [&](CClusterManagerClient* pcl, CVJBuffer* pclD) {
    // The value travels as its text; none is a null name.
    std::wstring sValeur;
    bool bValeur = false;
    // Three cases count as no value: no pointer, a null value and a value of type code 0.
    if (pclValeur != nullptr && !pclValeur->bEstNull() && pclValeur->nGetTypeCode() != 0) {
      CXYString<wchar_t> sTexte;
      // A value that has no text form stops the operation after the login but before the parameter
      // request is sent.
      if (nGetString(&sTexte, *pclValeur, nullptr, 0) != 0) xThrowError(kCTXCL_SOURCE, 2310, kCTXCL_ERREUR_VALEUR);
      sValeur = sTexte.pszGet();
      // Kept apart from the text because an empty text is a value too: it is sent as an empty
      // string, whereas the absence of a value is sent as a null pointer.
      bValeur = true;
    }
    std::wstring s;
    const int nStatut = pcl->dwManageParameter(&s, nParametre, bValeur ? sValeur.c_str() : nullptr, pclD);
    if (ppszTexte != nullptr && nStatut != kCTXCL_STATUT_ERREUR) *ppszTexte = __s_pszNouveauTexte(s.c_str());
    return nStatut;
  });
}

bool CContext::__bHClusterSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse,
                                          const wchar_t* pszMotDePasse, const wchar_t* pszNoeud, bool bErreurs) {
  // Serves both public calls below; the request is the same and only the text kept from the reply
  // differs.
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  return __bOperationCluster(pszAdresse, pszMotDePasse, [&](CClusterManagerClient* pcl, CVJBuffer* pclD) {
    // Support can be asked only of a link, so the test comes after the login. Without function 128
    // the operation ends with 73806 and the address, and the request is not sent.
    if (!pcl->bIsFoncSupported(kCTXCL_FONC_SYNCHRO))
      xThrowError(static_cast<int>(CXError::EIT_INFOSERVEUR),
                  static_cast<const void*>(pszAdresse != nullptr ? pszAdresse : L""), kCTXCL_SOURCE, 2307,
                  kCTXCL_ERREUR_SYNCHRO);
    std::wstring s1;
    std::wstring s2;
    const int nStatut = pcl->dwInfoSynchronisation(&s1, &s2, pszNoeud, pclD);
    // The one request brings two texts: the errors call takes the second, the information call the
    // first, and the other is dropped.
    if (ppszTexte != nullptr && nStatut != kCTXCL_STATUT_ERREUR) *ppszTexte = __s_pszNouveauTexte((bErreurs ? s2 : s1).c_str());
    return nStatut;
  });
}

bool CContext::bHClusterInfoSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse,
                                            const wchar_t* pszMotDePasse, const wchar_t* pszNoeud) {
  return __bHClusterSynchronisation(ppszTexte, pszAdresse, pszMotDePasse, pszNoeud, false);
}

bool CContext::bHClusterInfoErreurSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse,
                                                  const wchar_t* pszMotDePasse, const wchar_t* pszNoeud) {
  return __bHClusterSynchronisation(ppszTexte, pszAdresse, pszMotDePasse, pszNoeud, true);
}

// ---- Server views and duplication.

bool CContext::bHCreateViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool bMiseAJour, bool b2) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // A failure comes out as an exception, so reaching the next line means success. The same holds
    // for the other calls made through the table manager here.
    m_clTableManager.xHCreateViewServer(pszConnexion, pszVue, bMiseAJour, b2);
    return true;
  });
}

bool CContext::bHDropViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool b1, bool b2, bool b3) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHDropViewServer(pszConnexion, pszVue, b1 ? 1 : 0, b2 ? 1 : 0, b3 ? 1 : 0);
    return true;
  });
}

bool CContext::bHInfoViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, wchar_t** ppszTexte, bool* pb) {
  // Both outputs are set before the operation, so they have defined values, null and false, if it
  // fails.
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  if (pb != nullptr) *pb = false;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    wchar_t* psz = nullptr;
    u8 by = 0;
    m_clTableManager.xHInfoViewServer(pszConnexion, pszVue, &psz, &by);
    // Converted even when the caller wants no text: the table manager's block passes to the
    // conversion, and its result is then either handed over or freed.
    wchar_t* pszDonne = __s_pszTexteDonne(psz);
    if (ppszTexte != nullptr)
      *ppszTexte = pszDonne;
    else
      FreeMemory(pszDonne);
    if (pb != nullptr) *pb = by != 0;
    return true;
  });
}

bool CContext::bHDuplicateDatabase(const wchar_t* pszConnexion, const wchar_t* pszBase, IGaugeControl* piJauge) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    if (pclCnx == nullptr) xThrowError(kCTXCL_SOURCE, 2308, kQB_ERREUR_GPF);
    // Function 131 is required before the gauge is registered, so a server without it is refused
    // with nothing to undo.
    tmserveur::xExige(pclCnx, kCTXCL_FONC_DUPLIQUE, 2309);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    // The server's progress reaches the gauge while the request runs; it
    // ends at its maximum either way. Without a gauge the request names
    // none (identifier 0) and nothing is registered.
    std::optional<CAutoRemoteGaugeId> clJauge;
    // The registration lives until the lambda ends, so it covers the whole request and is also
    // undone when the check below throws.
    if (piJauge != nullptr) clJauge.emplace(piJauge);
    CQBClient::CChampsRequete clChamps(pclClient);
    // The order and widths are the request's format: the database name, a 32-bit 0, then the
    // 64-bit gauge identifier.
    clChamps.s(pszBase).n32(0).n64(clJauge.has_value() ? clJauge->qwGetId() : 0);
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(pclClient->dwRequeteChamps(kCTXCL_REQUETE_DUPLIQUE, clChamps, nullptr, nullptr, &clErreur),
                        clErreur, pclCnx);
    return true;
  });
}

}  // namespace vj
