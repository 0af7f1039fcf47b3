// A server access's life on its server: the open that makes the server's
// access and binds the table's record cache, the close, and the end.
#include "db/tablemanager/CDataAccessQBClient.h"

#include <memory>

#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CListesFichiersCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Passed with a point number to xThrowError. Each check here has its own point, including those
// handed to tmserveur::xpclClient, so source and point together name the check that failed; a new
// check needs a point not used yet.
constexpr unsigned int kDAQB_SOURCE = 95;
// No current record where one is needed.
constexpr unsigned int kDAQB_PAS_D_ENREGISTREMENT = 70403;
// The constant the open requests carry after the name.
constexpr u32 kDAQB_GENRE_OUVERTURE = 2;
// The access state's flags: a record number follows; a record follows.
constexpr u32 kDAQB_ETAT_NUMERO = 0x1;
// The flags are bits of one word and may both be set, in which case the number comes before the
// record in the state.
constexpr u32 kDAQB_ETAT_ENREGISTREMENT = 0x2;

// Reads four bytes, low byte first: 01 02 00 00 gives 0x0201, or 513. With fewer than four bytes
// left it returns false and *pn keeps its value, which lets a caller preset a default.
bool DAQB_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// Two 32-bit reads, the low half first, so the second depends on the first having moved the buffer
// on. Eight FF bytes give -1, the value used here for no record number. *pll is written only when
// both halves were read.
bool DAQB_bLit64(CVJBuffer* pcl, i64* pll) {
  u32 nBas = 0;
  u32 nHaut = 0;
  if (!DAQB_bLit32(pcl, &nBas) || !DAQB_bLit32(pcl, &nHaut)) return false;
  *pll = static_cast<i64>(static_cast<u64>(nHaut) << 32 | nBas);
  return true;
}

// A part read from its second byte, the first skipped unread.
bool DAQB_bSauteTete(CVJBuffer* pcl) {
  // Tested first so that the seek cannot pass the end of an empty part.
  if (pcl->dwGetReste() < 1) return false;
  pcl->Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  return true;
}

// Being noreturn, it lets the code after a failed size or null test index the parts and use the
// pointers without a further check.
[[noreturn]] void DAQB_xReponseInvalide(unsigned int nPoint) { xThrowError(kDAQB_SOURCE, nPoint, kQB_ERREUR_GPF); }

}  // namespace

// Cuts a reply into one buffer per part, in the order they came. The result is built in a local
// vector and moved at the end, so *ptab is unchanged on failure. Success does not promise any
// part: callers test the count before they index.
bool CDataAccessQBClient::s_bLitParties(const u8* p, u64 n, std::vector<CVJBuffer>* ptab) {
  std::vector<CListesFichiersCS::STPartie> tabParties;
  CVJBuffer cl;
  // A null or empty input leaves the buffer empty, and bLitParties then decides whether that is
  // acceptable.
  if (p != nullptr && n != 0) cl.Set(p, static_cast<unsigned long>(n));
  if (!CListesFichiersCS::bLitParties(cl, &tabParties)) return false;
  std::vector<CVJBuffer> tab(tabParties.size());
  for (std::size_t i = 0; i < tabParties.size(); ++i) CListesFichiersCS::LitPartie(cl, tabParties[i], &tab[i]);
  *ptab = std::move(tab);
  return true;
}

// Reads the binding part in its fixed order: a skipped byte, the access's number on the server,
// the cache key, the file name, the third text and the charset. *pst is filled only when all of
// them were read.
bool CDataAccessQBClient::s_bLitLiaison(const IFoncSupported* piPeer, const u8* p, u64 n, STLiaison* pst) {
  CVJBuffer cl;
  if (p != nullptr && n != 0) cl.Set(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  STLiaison st;
  // Zero is refused because m_nIdServeur uses 0 for an access that does not exist on the server;
  // the open, the close and the end all test for it.
  if (!DAQB_bSauteTete(&cl) || !DAQB_bLit32(&cl, &st.nIdServeur) || st.nIdServeur == 0) return false;
  if (!CSerialiseClientServeur::bGetSimpleString(piPeer, &cl, &st.sCle) ||
      !CSerialiseClientServeur::bGetSimpleString(piPeer, &cl, &st.sFichier) ||
      !CSerialiseClientServeur::bGetSimpleString(piPeer, &cl, &st.sTroisieme) || !DAQB_bLit32(&cl, &st.nCharset)) {
    return false;
  }
  *pst = std::move(st);
  return true;
}

void CDataAccessQBClient::xConstructor() {
  CContext* pclContexte = vpclGetContext();
  // Registered now, linked when the access opens on the server.
  if (pclContexte != nullptr && m_pclConnexionServeur == nullptr) __xConnexion(false);
  // The base flags are set whatever the connection. The extended one is added only if a client is
  // already there and supports it.
  m_nFlagsObjets = kOBJETS;
  if (m_pclConnexionServeur != nullptr && m_pclConnexionServeur->pclGetClient() != nullptr &&
      m_pclConnexionServeur->pclGetClient()->vbIsFoncSupported(kFONC_OBJETS_ETENDUS)) {
    m_nFlagsObjets |= kOBJETS_ETENDUS;
  }
}

// Finds the connection and binds it to the access; bOuvre tells whether it must also be opened.
// When none is found, the current connection stays, so callers that need one test the member
// afterwards.
void CDataAccessQBClient::__xConnexion(bool bOuvre) {
  CDataAccessParameters* pclParametres = pclGetParameters();
  CNAQBConnectionDescription* pclDesc =
      pclParametres != nullptr ? pclParametres->xpclGetConnectionDescription(true) : nullptr;
  // The parameters' own connection, else the one that applies to the name
  // in the context (its choice for the name, or the description's).
  CTableManager* pclTM = vpclGetContext()->pclGetTableManager();
  // The parameters' description counts only if its provider is the server kind. Any other provider
  // falls back to the lookup by name, as if no description had been given.
  CNAQBConnection* pcl = pclDesc != nullptr && pclDesc->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR
                             ? pclTM->xpclGetConnection(pclDesc, bOuvre ? 1 : 0, 1)
                             : pclTM->xpclGetQBServer(pszGetName(), bOuvre);
  // The server number is passed back unchanged: only the connection is replaced here. Finding the
  // same connection again does nothing.
  if (pcl != nullptr && pcl != m_pclConnexionServeur) SetServeur(pcl, m_nIdServeur);
}

// Creates the access on the server, in three steps: make sure of a linked connection, send the
// request, then let xDeserializeInit bind the access from the reply. Opening the table itself is
// the separate request of _xHOuvre.
void CDataAccessQBClient::xInit(signed char bCheck, signed char bReadFileDescription) {
  if (vpclGetContext() != nullptr &&
      (m_pclConnexionServeur == nullptr || m_pclConnexionServeur->pclGetClient() == nullptr)) {
    __xConnexion(true);
  }
  // Reached without a connection when there is no context to search in, or when the search found
  // none.
  if (m_pclConnexionServeur == nullptr) DAQB_xReponseInvalide(2);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 3);
  // One flag governs both directions: it picks the request that carries the two extra bytes, and
  // it tells xDeserializeInit that the reply holds a description. The two uses must stay in step.
  const bool bEx = pclClient->vbIsFoncSupported(kFONC_OUVERTURE_DECRITE);
  CContext* pclContexte = vpclGetContext();
  const u32 nIdContexte = pclContexte != nullptr ? pclContexte->pclGetTableManager()->nGetIdContexte() : 0;
  const wchar_t* pszPassword = vpszGetPassword();
  CQBClient::CChampsRequete clChamps(pclClient);
  // The chained calls give the order of the fields in the request, so they cannot be rearranged.
  // Absent texts go as empty strings, which keeps the later fields in their places.
  clChamps.n32(nIdContexte)
      .n32(m_nAllocation)
      .s(pszGetName())
      .n32(kDAQB_GENRE_OUVERTURE)
      .s(pszPassword != nullptr ? pszPassword : L"")
      .s(tmserveur::pszNomConnexion(m_pclConnexionServeur));
  if (bEx) clChamps.n8(static_cast<u8>(bCheck)).n8(static_cast<u8>(bReadFileDescription));
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(bEx ? kREQUETE_NOUVEL_ACCES_EX : kREQUETE_NOUVEL_ACCES, clChamps,
                                                 nullptr, &clReponse, &clErreur);
  xDeserializeInit(clReponse, nStatus, bEx, &clErreur);
}

// Part 0 is the binding, part 1 the access state. With bDescription, part 2 is the description and
// a reported error is part 3; without it, the error is part 2. The binding, the error and the
// description are decoded before the access is changed.
void CDataAccessQBClient::xDeserializeInit(const CVJBuffer& clReponse, u32 nStatus, bool bDescription,
                                           CXError* pclErreur) {
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(*pclErreur, m_pclConnexionServeur, nStatus);
  // Only two statuses remain valid here: plain data, and success with an error to report.
  if (nStatus != kSTATUT_DONNEES && nStatus != kSTATUT_SUCCES_ERREUR) DAQB_xReponseInvalide(4);
  const CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 5);
  const CQBClient::CPair clPair(pclClient);
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.size() < 2)
    DAQB_xReponseInvalide(6);
  STLiaison st;
  if (!s_bLitLiaison(&clPair, tabParties[0].pGetBuffer(), tabParties[0].dwGetSize(), &st)) DAQB_xReponseInvalide(7);
  // The error an open that succeeded reports, read before anything of the
  // access changes.
  const std::size_t nPartieErreur = bDescription ? 3 : 2;
  _CXErrorModule7 clRapportee;
  if (nStatus == kSTATUT_SUCCES_ERREUR) {
    // The error's index must exist: with a description, index 3 needs at least four parts.
    if (tabParties.size() <= nPartieErreur) DAQB_xReponseInvalide(8);
    CVJBuffer& clPartie = tabParties[nPartieErreur];
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!CListesFichiersCS::bLitErreur(&clPartie, &clRapportee)) DAQB_xReponseInvalide(9);
  }
  // The description the server sends with the access.
  CObjetLu clDesc;
  if (bDescription) {
    if (tabParties.size() < 3) DAQB_xReponseInvalide(10);
    CVJBuffer& clPartie = tabParties[2];
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    clDesc = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, &clPair, 0, vpclGetContext());
    if (clDesc.pclGetTableDesc() == nullptr) DAQB_xReponseInvalide(11);
  }
  CVJBuffer& clEtat = tabParties[1];
  clEtat.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (!DAQB_bSauteTete(&clEtat)) DAQB_xReponseInvalide(12);
  // The description first: the state may name its item values.
  if (CTableDesc* pclDesc = clDesc.pclGetTableDesc()) __xAdopteDescription(pclDesc);
  if (!__bDeserializeTableAccess(&clEtat)) DAQB_xReponseInvalide(13);
  m_nIdServeur = st.nIdServeur;
  m_nCharset = st.nCharset;
  // The same key with a cache already bound keeps that cache and its user count. Otherwise the old
  // cache is dropped first, and m_sCle is set before the allocation, which looks the cache up by
  // it.
  if (m_pclCacheEnreg == nullptr || m_sCle != st.sCle) {
    __DropCacheEnreg();
    m_sCle = st.sCle;
    __xAllocCacheEnreg(st.sFichier, st.sTroisieme);
  }
  m_bNeedOpen = false;
  __CountUser();
  // Left to the end on purpose: the access is already bound, counted and marked open when the
  // error the server attached to its success is handled.
  if (nStatus == kSTATUT_SUCCES_ERREUR) tmserveur::xErreurServeur(clRapportee, m_pclConnexionServeur, nStatus);
}

// Completes a description received from the server with what the context knows locally, then makes
// it the access's own. The additions come first, so the access takes a description that already
// has its connection.
void CDataAccessQBClient::__xAdopteDescription(CTableDesc* pclDesc) {
  // The context's own description of the table gives its legacy analysis
  // name and its connection; failures there change nothing.
  try {
    if (CContext* pclContexte = vpclGetContext()) {
      CTableManager* pclTM = pclContexte->pclGetTableManager();
      if (CTableDesc* pclLocale = pclTM->xpclGetTableDesc(pclTM->pszGetOriginalName(pszGetName()), nullptr)) {
        // A name that cannot be set is dropped with its error; the connection is still copied on
        // the next line.
        _CXErrorModule7 clIgnoree;
        (void)pclDesc->bSetVJD5Name(pclLocale->pszGetVJD5Name(), &clIgnoree);
        pclDesc->SetConnection(pclLocale->pclGetConnection());
      }
    }
  } catch (...) {
  }
  // A first description is simply set; replacing one goes through xSetTableDesc, since the access
  // already has a description to move away from.
  if (pclGetTableDesc() == nullptr) {
    SetTableDesc(pclDesc);
  } else {
    xSetTableDesc(pclDesc, false);
  }
}

// The function is noexcept, so an exception that left it would end the program; the catch of
// everything below is what makes the calls that can throw acceptable here.
void CDataAccessQBClient::__AddRep() noexcept {
  // The location list only informs: nothing of the open depends on it.
  try {
    CContext* pclContexte = vpclGetContext();
    const CTableDesc* pclDesc = pclGetTableDesc();
    if (pclContexte == nullptr || pclDesc == nullptr || m_pclConnexionServeur == nullptr) return;
    CTableManager* pclTM = pclContexte->pclGetTableManager();
    std::wstring sPhysique;
    pclTM->GetPhysicalNameCS(pszGetName(), pclDesc, &sPhysique);
    const CNAQBConnectionDescription* pclCnx = m_pclConnexionServeur->pclGetDescription();
    const CQBClient* pclClient = m_pclConnexionServeur->pclGetClient();
    pclTM->xAddREP(pclDesc->pszGetAnalysisGUID(), pclDesc->pszGetTableGUID(), pszGetName(), sPhysique.c_str(),
                   pclCnx != nullptr ? pclCnx->pszGetConnectionDataBase() : L"",
                   pclClient != nullptr ? pclClient->vpszGetAdressePair() : L"",
                   pclCnx != nullptr ? pclCnx->pszGetConnectionDefaultDataBase() : L"");
  } catch (...) {
  }
}

// Turns the open mode into the access bits sent to the server. Mode 2 is the union of the other
// two: 0x80000000 | 0x40000000 = 0xC0000000. An unknown mode sends 0.
u32 CDataAccessQBClient::s_dwMasqueAcces(int eMode) {
  switch (eMode) {
    case 0:
      return 0x80000000u;
    case 1:
      return 0x40000000u;
    case 2:
      return 0xC0000000u;
    default:
      return 0;
  }
}

// Opens the table through the access xInit made on the server. The reply's binding and description
// are read in full before the record cache or the description changes, so a malformed reply leaves
// both as they were.
void CDataAccessQBClient::_xHOuvre(int eAcces, u64 /*nOptions*/, const wchar_t* pszPassword) {
  const CSection cs(this);
  // The password is stored in the parameters before any connection is searched for, because
  // __xConnexion works from those same parameters.
  if (pszPassword != nullptr && pclGetParameters() != nullptr) pclGetParameters()->xSetPassword(pszPassword, true, true);
  if (m_pclConnexionServeur == nullptr || m_pclConnexionServeur->pclGetClient() == nullptr) {
    if (vpclGetContext() != nullptr) __xConnexion(true);
    if (m_pclConnexionServeur == nullptr) DAQB_xReponseInvalide(20);
  }
  // Without its access on the server there is nothing to name in the
  // request.
  if (m_nIdServeur == 0) DAQB_xReponseInvalide(19);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 21);
  // A password given to this call wins; null falls back to the access's own, and an empty text is
  // sent if there is none either.
  const wchar_t* pszEnvoye = pszPassword != nullptr ? pszPassword : vpszGetPassword();
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nIdServeur).n32(s_dwMasqueAcces(eAcces)).s(pszEnvoye != nullptr ? pszEnvoye : L"");
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(kREQUETE_OUVRE, clChamps, nullptr, &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexionServeur, nStatus);
  const CQBClient::CPair clPair(pclClient);
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty())
    DAQB_xReponseInvalide(22);
  // Part 0: lead byte, then 1 when the table's binding follows: the cache
  // key, and, for a key this access is not bound under, the file name and
  // the third text.
  CVJBuffer& clLiaison = tabParties[0];
  clLiaison.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 byLiaison = 0;
  if (!DAQB_bSauteTete(&clLiaison) || clLiaison.dwGetReste() < 1 || !clLiaison.Get(&byLiaison, 1))
    DAQB_xReponseInvalide(23);
  bool bNouvelleCle = false;
  std::wstring sCle;
  std::wstring sFichier;
  std::wstring sTroisieme;
  // With any other value no binding was sent, and the access keeps the cache and key it has.
  if (byLiaison == 1) {
    if (!CSerialiseClientServeur::bGetSimpleString(&clPair, &clLiaison, &sCle)) DAQB_xReponseInvalide(24);
    // The file name and third text are read only for a new key. An access bound under "K1" that
    // receives "K1" stops after the key; on receiving "K2" it reads both texts and rebinds below.
    bNouvelleCle = m_pclCacheEnreg == nullptr || m_sCle.empty() || m_sCle != sCle;
    if (bNouvelleCle && (!CSerialiseClientServeur::bGetSimpleString(&clPair, &clLiaison, &sFichier) ||
                         !CSerialiseClientServeur::bGetSimpleString(&clPair, &clLiaison, &sTroisieme))) {
      DAQB_xReponseInvalide(25);
    }
  }
  CObjetLu clDesc;
  if (pclClient->vbIsFoncSupported(kFONC_OUVERTURE_DESCRIPTION)) {
    if (tabParties.size() < 2) DAQB_xReponseInvalide(26);
    CVJBuffer& clPartie = tabParties[1];
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    clDesc = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, &clPair, 0, vpclGetContext());
    if (clDesc.pclGetTableDesc() == nullptr) DAQB_xReponseInvalide(27);
  }
  // __DropCacheEnreg also takes this access off the old cache's users, so __CountUser further down
  // counts it on the new one. When the key is unchanged, that later call adds nothing if the
  // access was already counted.
  if (bNouvelleCle) {
    __DropCacheEnreg();
    m_sCle = sCle;
    __xAllocCacheEnreg(sFichier, sTroisieme);
  }
  if (CTableDesc* pcl = clDesc.pclGetTableDesc()) __xAdopteDescription(pcl);
  __AddRep();
  m_eModeOuverture = eAcces;
  __CountUser();
  m_bNeedOpen = false;
}

// Binds the record cache from a reply whose part 0 holds the key, the file name, the third text
// and, if the server supports it, a charset. Unlike the binding of xDeserializeInit, it carries no
// server number, and m_nIdServeur is left alone.
void CDataAccessQBClient::xDeserializeCacheEnreg(const CVJBuffer& clReponse) {
  if (m_pclConnexionServeur == nullptr) DAQB_xReponseInvalide(50);
  const CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 51);
  const CQBClient::CPair clPair(pclClient);
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty())
    DAQB_xReponseInvalide(52);
  CVJBuffer& cl = tabParties[0];
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  std::wstring sCle;
  std::wstring sFichier;
  std::wstring sTroisieme;
  if (!DAQB_bSauteTete(&cl) || !CSerialiseClientServeur::bGetSimpleString(&clPair, &cl, &sCle) ||
      !CSerialiseClientServeur::bGetSimpleString(&clPair, &cl, &sFichier) ||
      !CSerialiseClientServeur::bGetSimpleString(&clPair, &cl, &sTroisieme)) {
    DAQB_xReponseInvalide(53);
  }
  // Starts from the present charset, which is therefore kept when the server does not send one.
  u32 nCharset = m_nCharset;
  if (pclClient->vbIsFoncSupported(kFONC_CHARSET_CREATION) && !DAQB_bLit32(&cl, &nCharset)) DAQB_xReponseInvalide(54);
  if (m_pclCacheEnreg == nullptr || sCle != m_sCle) {
    // Remembered because dropping the cache clears the flag. An access that was a user of the old
    // cache becomes one of the new cache; one that was not stays uncounted.
    const bool bCompte = m_bUtilisateurCompte;
    __DropCacheEnreg();
    m_sCle = sCle;
    __xAllocCacheEnreg(sFichier, sTroisieme);
    if (bCompte) __CountUser();
  }
  m_nCharset = nCharset;
  m_bNeedOpen = false;
}

// Fetches the table's description again. True also covers an access that has no number on the
// server, where nothing needs fetching; false means the server does not know the request, and then
// nothing has been changed.
bool CDataAccessQBClient::vbSynchronizeDescription() {
  if (m_nIdServeur == 0) return true;
  if (m_pclConnexionServeur == nullptr) DAQB_xReponseInvalide(30);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 31);
  if (!pclClient->vbIsFoncSupported(kFONC_SYNCHRONISE_DESCRIPTION)) return false;
  const CSection cs(this);
  // The cached pages are emptied before the request, so they are gone even if it fails. Filters,
  // searches and locks stay, as this is the partial form.
  __ReinitDataAccess(false);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nIdServeur);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->dwRequeteChamps(kREQUETE_SYNCHRONISE_DESCRIPTION, clChamps, nullptr, &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexionServeur, nStatus);
  const CQBClient::CPair clPair(pclClient);
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty())
    DAQB_xReponseInvalide(32);
  tabParties[0].Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // This reply's object starts at the first byte of its part: there is no lead byte to skip, as
  // there is in the binding and state parts.
  CObjetLu clDesc = CSerialiseClientServeur::pclDeserializeObjectCS(&tabParties[0], &clPair, 0, vpclGetContext());
  if (clDesc.pclGetTableDesc() == nullptr) DAQB_xReponseInvalide(33);
  __xAdopteDescription(clDesc.pclGetTableDesc());
  return true;
}

// Reads the flags, the part bDeserialize takes, then the optional number and record. False means
// malformed input, but what was already read may have been applied to the access: the caller must
// treat the access as unusable for this reply.
bool CDataAccessQBClient::__bDeserializeTableAccess(CVJBuffer* pclPartie) {
  u32 nFlags = 0;
  if (!DAQB_bLit32(pclPartie, &nFlags) || !bDeserialize(pclPartie, nFlags)) return false;
  i64 llNumero = -1;
  if ((nFlags & kDAQB_ETAT_NUMERO) != 0) {
    // Five bytes stand before the number and are skipped unread; the test keeps the seek inside
    // the part, and DAQB_bLit64 checks the eight that follow.
    if (pclPartie->dwGetReste() < 5) return false;
    pclPartie->Seek(5, CVJBuffer::BUFFER_SEEK_COURANT);
    if (!DAQB_bLit64(pclPartie, &llNumero)) return false;
  }
  if ((nFlags & kDAQB_ETAT_ENREGISTREMENT) != 0) {
    const CQBClient::CPair clPair(tmserveur::xpclClient(m_pclConnexionServeur, 14));
    CObjetLu cl = CSerialiseClientServeur::pclDeserializeObjectCS(pclPartie, &clPair, nFlags, vpclGetContext());
    auto* pclEnreg = dynamic_cast<CRecordQB*>(cl.pclGetObject());
    // The cast gives null both for no object and for one of another class, so two tests are
    // needed. An object of another class is refused, and an empty result passes only if its kind
    // says that no object was sent.
    if (!cl.bVide() && pclEnreg == nullptr) return false;
    if (cl.bVide() && cl.byGetGenre() != CSerializeRPC::kOBJET_AUCUN) return false;
    SetCurrentRecord(pclEnreg);
    if (pclEnreg != nullptr) {
      // A new clone has no holder yet: the access's reference is its only
      // one (giving one back here would free it under the access).
      SetOriginalRecord(pclEnreg->vxpclGetClone(7));
    }
  } else if (CRecord* pcl = vpclGetCurrentRecord()) {
    // No record was sent, so only the number of the record in place is updated; it becomes -1 when
    // the state held no number either.
    pcl->m_llNumero = llNumero;
  }
  return true;
}

// Looks the cache up under m_sCle, which must already be set, and takes a reference that
// __DropCacheEnreg gives back. The pointer is overwritten without a release, so callers drop the
// old cache first.
void CDataAccessQBClient::__xAllocCacheEnreg(const std::wstring& sFichier, const std::wstring& sTroisieme) {
  m_pclCacheEnreg =
      CCacheClient::xpclGetCacheEnregOrCreateAndAddRef(m_sCle.c_str(), sFichier.c_str(), sTroisieme.c_str());
}

// The flag makes this count at most once per access, so xInit followed by _xHOuvre adds one user,
// not two. Without a cache nothing is counted and the flag stays false.
void CDataAccessQBClient::__CountUser() {
  if (m_bUtilisateurCompte || m_pclCacheEnreg == nullptr) return;
  m_pclCacheEnreg->nAddUser();
  m_bUtilisateurCompte = true;
}

// Undoes __CountUser once; a second call finds the flag cleared and returns, so a close followed
// by the end does not take off two users.
void CDataAccessQBClient::__UncountUser() {
  if (!m_bUtilisateurCompte) return;
  m_bUtilisateurCompte = false;
  // The last user gone, no lock of the file is anyone's any more.
  if (m_pclCacheEnreg != nullptr && m_pclCacheEnreg->nRemoveUser() == 0) m_pclCacheEnreg->RemoveAllLockFromAllClient();
}

void CDataAccessQBClient::__DropCacheEnreg() {
  // Must come before the release, since it still works on the cache through the pointer.
  __UncountUser();
  if (m_pclCacheEnreg == nullptr) return;
  CCacheClient::ReleaseCacheEnreg(m_pclCacheEnreg);
  m_pclCacheEnreg = nullptr;
}

// Closes on the server, then locally, and only then deals with the server's error. The status
// starts as success so that an access unknown to the server closes locally without one.
void CDataAccessQBClient::xHFerme(bool bComplet, bool /*bSecond*/) {
  u32 nStatus = CQBClient::kSTATUT_SUCCES;
  _CXErrorModule7 clErreur;
  if (m_nIdServeur != 0 && m_pclConnexionServeur != nullptr) {
    const CSection cs(this);
    CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 15);
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.n32(m_nIdServeur).n8(bComplet ? 1 : 0);
    CVJBuffer clReponse;
    nStatus = pclClient->dwRequeteChamps(kREQUETE_FERME, clChamps, nullptr, &clReponse, &clErreur);
  }
  // Closed here whatever the server answered: a refused close leaves no
  // access half open.
  m_nHandle = 0;
  FermeLocalement(bComplet);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexionServeur, nStatus);
}

// The local half of the close. m_nIdServeur is not touched, so _xHOuvre can open the same server
// access again.
void CDataAccessQBClient::FermeLocalement(bool bComplet) {
  m_bNeedOpen = true;
  __ReinitDataAccess(bComplet);
  // The record cache stays bound for a later open.
  __UncountUser();
}

// Has two depths. The partial form only empties the items' cached pages. The complete form also
// drops positions, searches, filters, key marks, the pages themselves and the locks.
void CDataAccessQBClient::__ReinitDataAccess(bool bComplet) {
  const u32 n = nGetNumItemData();
  if (!bComplet) {
    for (u32 i = 0; i < n; ++i) {
      const CItemData* pcl = pclGetNItemData(i);
      const CLastItem* pclEtat = pcl != nullptr ? pcl->pclGetLastItem() : nullptr;
      if (pclEtat != nullptr && pclEtat->pclGetCachePage() != nullptr) pclEtat->pclGetCachePage()->Empty(false, true);
    }
    return;
  }
  // Separate passes: the items' states are all put outside before the access's filter is released,
  // and only then is each item's own search and filter state cleared.
  for (u32 i = 0; i < n; ++i) {
    const CItemData* pcl = pclGetNItemData(i);
    if (pcl != nullptr && pcl->pclGetLastItem() != nullptr) pcl->pclGetLastItem()->vSetHEndehors();
  }
  ReleaseFilter(true);
  for (u32 i = 0; i < n; ++i) {
    CItemData* pcl = pclGetNItemData(i);
    if (pcl == nullptr) continue;
    if (CLastItem* pclEtat = pcl->pclGetLastItem()) {
      pclEtat->vForgetSearch();
      pclEtat->ForgetFilter();
    }
    pcl->SetKeyInUse(false);
    pcl->SetBoundFilterMarks(false, false);
    if (CLastItem* pclEtat = pcl->pclGetLastItem()) pclEtat->ReleaseCachePage();
  }
  // The locks it booked go with its browse: the record cache outlives the
  // close for the other accesses that use it, which they would block.
  xDeleteAllLocks(1);
}

// Asks the server to reopen the access in the mode it has there. Only the status is used; the
// reply's content and the local state, m_bNeedOpen included, are left as they are.
void CDataAccessQBClient::xReOpenSameMode() {
  if (m_pclConnexionServeur == nullptr) DAQB_xReponseInvalide(40);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 41);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nIdServeur);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(kREQUETE_REOUVRE, clChamps, nullptr, &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexionServeur, nStatus);
}

CRecord* CDataAccessQBClient::xCurrentRecordMustBeDefined() const {
  CRecord* pcl = vpclGetOriginalRecord();
  // The test is on the original record, not the current one. A record whose number is -1 counts as
  // none, as it stands for no stored record.
  if (pcl == nullptr || pcl->vllGetRecnum() == -1) xThrowError(kDAQB_SOURCE, 1, kDAQB_PAS_D_ENREGISTREMENT, pszGetName());
  return pcl;
}

i64 CDataAccessQBClient::llHNumEnr() const {
  const CRecord* pcl = vpclGetCurrentRecord();
  return pcl != nullptr ? pcl->vllGetRecnum() : -1;
}

// Releases what the access holds locally and sends no request of its own to end the server access;
// _vTerminate does that afterwards. The first test makes a second call do nothing.
void CDataAccessQBClient::__Terminate() {
  if (bTerminated()) return;
  CDataAccessRoutingTable::_vTerminate();
  // Its bookings go with it.
  try {
    xDeleteAllLocks(1);
  } catch (...) {
  }
  SetCurrentRecord(nullptr);
  SetOriginalRecord(nullptr);
  __ReleaseWriteRecords();
  // Takes the access off the cache's users if a close has not done so already, then gives back its
  // reference.
  __DropCacheEnreg();
  m_sCle.clear();
}

// The local state goes first, then the server's. The connection must outlast __Terminate because
// the two requests below still need it; it is let go on the last line.
void CDataAccessQBClient::_vTerminate() {
  __Terminate();
  if (m_pclConnexionServeur == nullptr) return;
  // The server drops what it holds for this access with its link anyway:
  // failures change nothing here.
  try {
    if (gpclCacheManager != nullptr) (void)gpclCacheManager->FreePositionObjectRefOnServer(m_pclConnexionServeur);
  } catch (...) {
  }
  // Has its own try, so a failure to free the position objects above does not prevent the request
  // that ends the access.
  if (m_nIdServeur != 0) {
    try {
      CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 16);
      CQBClient::CChampsRequete clChamps(pclClient);
      clChamps.n32(m_nIdServeur);
      CVJBuffer clReponse;
      _CXErrorModule7 clErreur;
      (void)pclClient->dwRequeteChamps(kREQUETE_FIN_ACCES, clChamps, nullptr, &clReponse, &clErreur);
    } catch (...) {
    }
  }
  SetServeur(nullptr, 0);
}

// Builds a text that identifies a table on a server: a letter, the client's name, the base and the
// table name, separated by bars. Without function 7, a client named "srv", base "B" and table
// "client" give "A|srv|B|./client"; a null connection gives "A||B|./client".
std::wstring CDataAccessQBClient::s_sIdTableCS(const CNAQBConnection* pclConnexion, const wchar_t* pszBase,
                                              const wchar_t* pszNom) {
  // The server function that tells the server's identity.
  constexpr u32 kFONCTION_GUID = 7;
  const CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  std::wstring s = pclClient != nullptr && pclClient->vbIsFoncSupported(kFONCTION_GUID) ? L"G|" : L"A|";
  s += pclClient != nullptr ? pclClient->vpszGetNom() : L"";
  s += L'|';
  s += pszBase != nullptr ? pszBase : L"";
  s += L'|';
  if (pszNom == nullptr) pszNom = L"";
  // Names with and without the leading "./" must give the same identity, so it is added only when
  // missing. The second character is read only if the first is a dot, so an empty name is not read
  // past its end.
  if (!(pszNom[0] == L'.' && pszNom[1] == L'/')) s += L"./";
  s += pszNom;
  return s;
}

}  // namespace vj
