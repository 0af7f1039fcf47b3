// The transactions of one connection: the local files' own transaction,
// the requests of a database server's transaction, the depth of a native
// connection's; the isolation level and the interrupted transactions of a
// server.
#include <cstring>
#include <string>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

constexpr unsigned int kCNXT_SOURCE = 34;
constexpr unsigned int kCNXT_DEJA = 72501;
constexpr unsigned int kCNXT_AUCUNE = 72813;
constexpr unsigned int kCNXT_PAS_SERVEUR = 72516;
constexpr int kCNXT_PROVIDER_LOCAL = 1;

// A null context or a null table manager gives 0, so the number field is present in each request
// built here.
u32 CnxT_nContexte(CContext* pcl) {
  return pcl != nullptr && pcl->pclGetTableManager() != nullptr ? pcl->pclGetTableManager()->nGetIdContexte() : 0;
}

// A request whose body begins with the context's number; the server's
// refusal raised. True when it was sent (status 1).
void CnxT_xRequete(const CNAQBConnection* pclCnx, u32 nRequete, CQBClient::CChampsRequete& clChamps,
                   CVJBuffer* pclReponse = nullptr) {
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 200);
  // The call fills clErreur and xVerifie raises from it. The callers rely on that throw: the state
  // they change after this function changes only when the server accepted the request.
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(nRequete, clChamps, nullptr, pclReponse, &clErreur), clErreur,
                      pclCnx);
}

// A reply of an interrupted transaction: i32 number, then, when it is not
// -1, three texts as the client's strings; false when it is not one.
bool CnxT_bLitInterrompue(const CNAQBConnection* pclCnx, const CVJBuffer& clReponse, int* pn,
                          std::wstring (&tab)[3]) {
  CVJBuffer cl;
  u32 nParties = 0, nTaille = 0;
  const u8* p = clReponse.pGetBuffer();
  const u64 n = clReponse.dwGetSize();
  // The reply: its count of parts, the first one's length, then its bytes.
  if (p == nullptr || n < 12) return false;
  // Both counts are put together byte by byte, lowest byte first, so neither the host's byte order
  // nor alignment matters: 05 01 00 00 gives 0x105, that is 261.
  for (int i = 0; i < 4; ++i) nParties |= static_cast<u32>(p[i]) << (8 * i);
  for (int i = 0; i < 4; ++i) nTaille |= static_cast<u32>(p[4 + i]) << (8 * i);
  // The first part must hold at least the 4-byte number and fit in what follows the 8-byte header.
  // With n = 30 its length may be 4 to 22; n is at least 12 here, so n - 8 cannot wrap around.
  if (nParties < 1 || nTaille < 4 || nTaille > n - 8) return false;
  const u8* q = p + 8;
  // Each byte is widened to u32 before its shift, so the top byte never shifts into the sign of an
  // int; FF FF FF FF then reads as -1.
  const i32 nNumero = static_cast<i32>(static_cast<u32>(q[0]) | static_cast<u32>(q[1]) << 8 |
                                       static_cast<u32>(q[2]) << 16 | static_cast<u32>(q[3]) << 24);
  *pn = nNumero;
  // No interrupted transaction: the texts are left as they were and the bytes after the number are
  // not looked at.
  if (nNumero == -1) return true;
  // Only the bytes behind the number are copied: a part of 20 bytes leaves 16 for the three texts.
  cl.SetSize(nTaille - 4);
  if (nTaille > 4) std::memcpy(cl.pGetBuffer(), q + 4, nTaille - 4);
  cl.SetCodedSize(nTaille - 4);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const CQBClient::CPair clPair(tmserveur::xpclClient(pclCnx));
  for (std::wstring& s : tab)
    if (!CSerialiseClientServeur::bGetSimpleString(&clPair, &cl, &s)) return false;
  // Bytes left over after the third text make the reply invalid; parts after the first are not
  // examined.
  return cl.dwGetReste() == 0;
}

}  // namespace

// Three roads: the local engine through the context, a native connection that only counts its
// depth here, and a server that is sent a request. A missing description counts as local.
void CNAQBConnection::xTransactionBegin(CContext* pclContexte, int eMode, const wchar_t* pszListe) {
  const int eProvider = m_pclDescription != nullptr ? m_pclDescription->eGetProvider() : kCNXT_PROVIDER_LOCAL;
  if (eProvider == kCNXT_PROVIDER_LOCAL) {
    pclContexte->xHTransactionDebutCnx(nullptr, nullptr, pszListe);
    // Set, not incremented, and only once the context's begin has returned; a native connection,
    // below, counts each nested begin instead.
    m_nTransactions = 1;
    return;
  }
  if (!bServeur()) {
    ++m_nTransactions;
    return;
  }
  // Transactions on a server do not nest: a second begin is raised before anything is sent, with
  // the file list as its text.
  if (m_nTransactions != 0) xThrowError(kCNXT_SOURCE, 1, kCNXT_DEJA, pszListe != nullptr ? pszListe : L"");
  CQBClient* pclClient = tmserveur::xpclClient(this, 201);
  // The open choice becomes the session form when the server has it, else the global one. A
  // session asked for by name is an error on a server without it, while a global one there returns
  // quietly with the depth still 0.
  if (eMode == kMODE_CHOISI) eMode = pclClient->vbIsFoncSupported(kFONC_TRANSACTION_SESSION) ? kMODE_SESSION : kMODE_GLOBAL;
  if (eMode == kMODE_SESSION) {
    tmserveur::xExige(this, kFONC_TRANSACTION_SESSION, 202);
  } else if (!pclClient->vbIsFoncSupported(kFONC_TRANSACTION)) {
    return;  // a server without transactions: nothing is sent
  }
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(CnxT_nContexte(pclContexte)).s(pclContexte->pszGetStationId()).s(pszListe).n32(0);
  CnxT_xRequete(this, eMode == kMODE_SESSION ? kREQUETE_DEBUT_SESSION : kREQUETE_DEBUT_GLOBALE, clChamps);
  // Commit and rollback read this flag to send the request that matches the begin. It is written
  // after the send, so a refused begin changes neither the flag nor the depth.
  m_bTransactionGlobale = eMode != kMODE_SESSION;
  m_nTransactions = 1;
}

void CNAQBConnection::xTransactionCommit(CContext* pclContexte) {
  if (m_nTransactions == 0) xThrowError(kCNXT_SOURCE, 2, kCNXT_AUCUNE, tmserveur::pszNomConnexion(this));
  if (m_pclDescription == nullptr || m_pclDescription->eGetProvider() == kCNXT_PROVIDER_LOCAL) {
    pclContexte->xHTransactionFinCnx(nullptr);
    // Reached only when the context's commit did not throw; after a failure the transaction still
    // counts as running.
    --m_nTransactions;
    return;
  }
  // For a native connection nothing is sent from here; only its depth goes down.
  if (bServeur()) {
    CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(this, 203));
    clChamps.n32(CnxT_nContexte(pclContexte));
    CnxT_xRequete(this, m_bTransactionGlobale ? kREQUETE_FIN_GLOBALE : kREQUETE_FIN_SESSION, clChamps);
  }
  // Only once the server confirmed.
  --m_nTransactions;
}

void CNAQBConnection::xTransactionRollBack(CContext* pclContexte) {
  if (m_nTransactions == 0) xThrowError(kCNXT_SOURCE, 3, kCNXT_AUCUNE, tmserveur::pszNomConnexion(this));
  if (m_pclDescription == nullptr || m_pclDescription->eGetProvider() == kCNXT_PROVIDER_LOCAL) {
    pclContexte->xTransactionAnnuleCnx(nullptr, nullptr);
    --m_nTransactions;
    return;
  }
  if (bServeur()) {
    CQBClient* pclClient = tmserveur::xpclClient(this, 204);
    // On a server without transactions the request is skipped, and the depth goes down all the
    // same.
    if (pclClient->vbIsFoncSupported(kFONC_TRANSACTION)) {
      CQBClient::CChampsRequete clChamps(pclClient);
      clChamps.n32(CnxT_nContexte(pclContexte));
      CnxT_xRequete(this, m_bTransactionGlobale ? kREQUETE_ANNULE_GLOBALE : kREQUETE_ANNULE_SESSION, clChamps);
    }
  }
  --m_nTransactions;
}

void CNAQBConnection::SetIsolationLevel(CContext* pclContexte, int nNiveau, bool bForce) {
  if (!bServeur()) xThrowError(kCNXT_SOURCE, 4, kCNXT_PAS_SERVEUR);
  // The level already in force costs no exchange unless bForce asks for it to be sent again.
  if (nNiveau == m_nIsolation && !bForce) return;
  tmserveur::xExige(this, kFONC_TRANSACTION_SESSION, 205);
  CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(this, 206));
  clChamps.n32(CnxT_nContexte(pclContexte)).n32(static_cast<u32>(nNiveau));
  CnxT_xRequete(this, kREQUETE_ISOLATION, clChamps);
  // Kept only after the server accepted it; stored earlier, a refused level would look current and
  // the next call would return without asking.
  m_nIsolation = nNiveau;
}

int CNAQBConnection::xnInterruptedTransactionCS(CTableManager* pclManager, CContext* pclContexte,
                                                std::wstring (&tabTextes)[3]) {
  if (!m_bOuverte) xOpen(pclManager);
  CQBClient* pclClient = tmserveur::xpclClient(this, 207);
  // A server without transactions gives the same answer, -1, as one that has no interrupted
  // transaction.
  if (!pclClient->vbIsFoncSupported(kFONC_TRANSACTION)) return -1;
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(CnxT_nContexte(pclContexte));
  CVJBuffer clReponse;
  CnxT_xRequete(this, kREQUETE_INTERROMPUE, clChamps, &clReponse);
  int n = -1;
  // Read into a local array first, so an unreadable reply raises with the caller's texts
  // untouched. When the number is -1 the array is still empty, and the caller's texts are emptied.
  std::wstring tab[3];
  if (!CnxT_bLitInterrompue(this, clReponse, &n, tab)) xThrowError(kCNXT_SOURCE, 5, kQB_ERREUR_GPF);
  for (int i = 0; i < 3; ++i) tabTextes[i] = tab[i];
  return n;
}

void CNAQBConnection::xRollBackAllInterruptedTransactionCS(CTableManager* pclManager, CContext* pclContexte) {
  if (!m_bOuverte) xOpen(pclManager);
  CQBClient* pclClient = tmserveur::xpclClient(this, 208);
  if (!pclClient->vbIsFoncSupported(kFONC_TRANSACTION)) return;
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(CnxT_nContexte(pclContexte));
  CnxT_xRequete(this, kREQUETE_ANNULE_INTERROMPUES, clChamps);
}

void CNAQBConnection::xRollBackAllInterruptedTransactionCSOnDatabase(CTableManager* pclManager, CContext* pclContexte,
                                                                     const wchar_t* pszBase) {
  if (!m_bOuverte) xOpen(pclManager);
  CQBClient* pclClient = tmserveur::xpclClient(this, 209);
  if (!pclClient->vbIsFoncSupported(kFONC_TRANSACTION)) return;
  CQBClient::CChampsRequete clChamps(pclClient);
  // The body is that of the request for all databases with the database name added after the
  // context's number.
  clChamps.n32(CnxT_nContexte(pclContexte)).s(pszBase);
  CnxT_xRequete(this, kREQUETE_ANNULE_INTERROMPUES_BASE, clChamps);
}

}  // namespace vj
