// The administration of database servers: through the server-manager
// service of a server machine (CManagerCS: start a server, its state, the
// servers of the machine), and through a server connection, whose server
// must offer the function each request needs (73234 naming the connection's
// database otherwise): stop, databases listed and deleted, the clients the
// client record selects (an action, a priority), this client's priority,
// the server's settings and its log information.
//
// The client record's five texts (language variables 72 to 76) travel as
// one part, in variable order; the server applies the request to the
// clients that match them.
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CManagerCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/compress/BlocCompresse.h"
#include "util/compress/CZLWCompresseur.h"
#include "include/IAppelMethode.h"
#include "include/IVM.h"
#include "include/STChercheTraitement.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "util/values/CXTime.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

// Passed to xThrowError as the first number of an error's place, with the point number second. New
// throws here need a point not already taken, or two failures could no longer be told apart.
constexpr unsigned int kCTXAS_SOURCE = 3;
// Raised for arguments refused on this side: a null result pointer, a negative delay, a count of
// values without an array, or a log information kind other than 1.
constexpr unsigned int kCTXAS_ERREUR_VALEUR = 72302;
constexpr unsigned int kCTXAS_ERREUR_SANS_BASE = 73209;
constexpr unsigned int kCTXAS_ERREUR_PRIORITE = 73259;
constexpr unsigned int kCTXAS_ERREUR_SANS_REPERTOIRE = 73269;
// The stop request's errors that say the server went away.
constexpr unsigned int kCTXAS_ARRET_ERREURS[] = {73203, 73250, 73252};
// Functions of the server.
constexpr u32 kCTXAS_FONC_ARRET = 2;
// These numbers serve to ask the connection's client whether its server has the function. The
// request itself goes through a method of CQBClient, so the number here must match the method
// called afterwards.
constexpr u32 kCTXAS_FONC_ACTION = 6;
constexpr u32 kCTXAS_FONC_SUPPRIME_BASE = 46;
constexpr u32 kCTXAS_FONC_SUPPRIME_BASE_EX = 54;
constexpr u32 kCTXAS_FONC_CONFIGURE = 67;
constexpr u32 kCTXAS_FONC_LOG = 69;
constexpr u32 kCTXAS_FONC_PRIORITE = 70;
// The only log information kind.
constexpr int kCTXAS_INFO_LOG = 1;
// The longest text a log information may unpack to.
constexpr u64 kCTXAS_TEXTE_MAX = 2147483391u;
// Priorities, -10 to 10.
constexpr int kCTXAS_PRIORITE_MAX = 10;
// Code page of the log text when tmserveur::bUnicode holds for the connection; Windows-1252 is
// taken otherwise.
constexpr unsigned int kCTXAS_CP_UTF8 = 65001;
// Server call handlers: the machine's element kinds of windows, the web
// product, the options of the machine and of the call.
constexpr unsigned long kCTXAS_TYPE_FENETRE = 2;
// Counts as a window when choosing between window and procedure, but kCTXAS_SANS_IHM refuses type
// 2 and lets this one through.
constexpr unsigned long kCTXAS_TYPE_FENETRE_INTERNE = 258;
constexpr int kCTXAS_PRODUIT_WEB = 30;
constexpr u32 kCTXAS_SANS_IHM = 0x40;
// Makes a name be looked up as a procedure even when the machine reports it as a window.
constexpr u32 kCTXAS_PROCEDURES_SEULES = 0x1000;
constexpr u32 kCTXAS_TAILLE_RECHERCHE = 32;

// Null and empty count alike as "not given", so callers can test an optional name once before
// reading it.
bool CtxAS_bVide(const wchar_t* psz) { return psz == nullptr || *psz == L'\0'; }

// The server connection of that name, whose server offers the function
// (73234 at the reference 3.nPoint, naming its database, otherwise).
CNAQBConnection* CtxAS_xConnexion(CTableManager& clTM, const wchar_t* pszConnexion, u32 nFonction,
                                  unsigned int nPoint) {
  // The null test has to precede the function test, since xpclClient is given this pointer. A
  // caller gets back a connection that is non-null and whose server has the function.
  CNAQBConnection* pclCnx = clTM.xpclGetConnectionCS(pszConnexion);
  if (pclCnx == nullptr) xThrowError(kCTXAS_SOURCE, nPoint, kQB_ERREUR_GPF);
  if (!tmserveur::xpclClient(pclCnx)->vbIsFoncSupported(nFonction))
    xThrowError(kCTXAS_SOURCE, nPoint, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(pclCnx));
  return pclCnx;
}

// The part of the client record's five texts.
void CtxAS_PartieClient(const CQBClient* pclClient, const CClientInfo& clInfo, CCorpsClientServeur* pclCorps) {
  // Tells the serialiser which client and server pair the texts are written for; the same pair
  // must serve for all five.
  const CQBClient::CPair clPair(pclClient);
  // Opens a part that stays open until bFinBufferPourAjoutPartie closes it. The next part, or the
  // end of the body, may come only after that.
  CVJBuffer* pcl = pclCorps->pclGetBufferPourAjoutPartie();
  // Each slot is written without a test, even one the program never filled: a text carries no
  // label here, so leaving one out would shift those after it.
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i)
    CSerialiseClientServeur::SetSimpleString(&clPair, pcl, clInfo.pszGetTexte(i));
  if (!pclCorps->bFinBufferPourAjoutPartie()) xThrowError(kCTXAS_SOURCE, 200, kQB_ERREUR_GPF);
}

// Must follow the last part and precede clGetCorps. A request without parts needs it too, as the
// stop and deletion requests show.
void CtxAS_Termine(CCorpsClientServeur* pclCorps) {
  if (!pclCorps->bTermineSerialisation()) xThrowError(kCTXAS_SOURCE, 201, kQB_ERREUR_GPF);
}

// Priority + 10 taken as unsigned above 20: outside -10 to 10.
void CtxAS_xVerifiePriorite(int nPriorite, unsigned int nPoint) {
  // One comparison covers both bounds: -10 becomes 0 and 10 becomes 20, both accepted; 11 becomes
  // 21, and -11 becomes -1, which as unsigned is 4294967295, so both are refused.
  if (static_cast<unsigned int>(nPriorite + kCTXAS_PRIORITE_MAX) > 2u * kCTXAS_PRIORITE_MAX)
    xThrowError(kCTXAS_SOURCE, nPoint, kCTXAS_ERREUR_PRIORITE, std::to_wstring(nPriorite).c_str());
}

// The bytes of a reply's part n; 72326 when it holds none.
CVJBuffer CtxAS_xPartie(const CVJBuffer& clReponse, u32 n, unsigned int nPoint) {
  // The part is handed back as a buffer of its own, so callers work on cl and no longer on the
  // whole reply.
  CVJBuffer cl;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), n, &cl))
    xThrowError(kCTXAS_SOURCE, nPoint, kQB_ERREUR_GPF);
  // Callers read from the current position (dwGetReste in bHPriorite, the deserialiser in
  // bHGereServeur), so the part has to start at its first byte.
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return cl;
}

}  // namespace

// ---- Through the server-manager service.

bool CContext::bHDemarreServeur(const wchar_t* pszAdresse, const wchar_t* pszServeur) {
  // The pattern of the public methods here: the lambda returns true on success and throws on
  // failure, and bOperation's result is what the program receives.
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // Checked before the service is reached, so a refused name opens no connection.
    CManagerCS::s_xVerifieNom(pszServeur);
    CManagerCS clService;
    clService.xConnect(pszAdresse, 0);
    // The service works with the name this call returns for the address and server given, not with
    // the program's own text, so it has to come before the command is built.
    const std::wstring sNom = clService.xGetServerName(pszAdresse, pszServeur);
    // A command is its word, a tab, then the name: for a server "alpha" the text sent is START,
    // tab, alpha. The acknowledgement is checked next, its content dropped.
    clService.xSend(L"START\t" + sNom);
    (void)clService.xRecvAndCheckACK();
    return true;
  });
}

// A server that cannot be reached is an answer, not a failure: the method then returns true with
// kETAT_INCONNU. A null pnEtat or a name refused by s_xVerifieNom is still an error, as both are
// tested outside the try.
bool CContext::bHEtatServeur(int* pnEtat, const wchar_t* pszAdresse, const wchar_t* pszServeur) {
  // Set before anything can throw, so the caller never reads an old value after a failed call.
  if (pnEtat != nullptr) *pnEtat = CManagerCS::kETAT_INCONNU;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pnEtat == nullptr) xThrowError(kCTXAS_SOURCE, 202, kCTXAS_ERREUR_VALEUR);
    CManagerCS::s_xVerifieNom(pszServeur);
    // Worked on as a copy, because the lines below may replace it with the address found in a
    // connection's description.
    std::wstring sAdresse = pszAdresse != nullptr ? pszAdresse : L"";
    // The substitution is tried only when no server is named. With a server name, the address is
    // used exactly as given.
    if (CtxAS_bVide(pszServeur) && !sAdresse.empty()) {
      // A connection's name stands for its server's address.
      const CNAQBConnectionDescription* pclDesc =
          m_clTableManager.xpclGetConnectionDescriptionCSIfExist(sAdresse.c_str());
      if (pclDesc != nullptr && pclDesc->pszGetConnectionDataBase() != nullptr)
        sAdresse = pclDesc->pszGetConnectionDataBase();
    }
    // Covers the whole exchange with the service, from connecting to reading the state, so that an
    // error at any of these steps gives the same unknown state.
    try {
      CManagerCS clService;
      clService.xConnect(sAdresse.c_str(), 0);
      const std::wstring sNom = clService.xGetServerName(sAdresse.c_str(), pszServeur);
      clService.xSend(L"STATUS\t" + sNom);
      *pnEtat = CManagerCS::s_nEtat(clService.xRecvAndCheckACK());
    } catch (const CXError&) {
      // Unreachable, unknown or refused: the state stays unknown.
      *pnEtat = CManagerCS::kETAT_INCONNU;
    }
    return true;
  });
}

// Gives one line per server, name and port parted by a tab. Two servers come out as name, tab,
// port, CR LF, name, tab, port, with no line end after the last.
bool CContext::bHListeServeur(wchar_t** ppszListe, const wchar_t* pszAdresse, int nDelai) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // A negative delay must stop here: the cast below would turn -1 into 4294967295.
    if (ppszListe == nullptr || nDelai < 0) xThrowError(kCTXAS_SOURCE, 203, kCTXAS_ERREUR_VALEUR);
    CManagerCS clService;
    clService.xConnect(pszAdresse, static_cast<unsigned int>(nDelai));
    std::wstring sListe;
    for (const CManagerCS::STServeur& stS : clService.xListe()) {
      // The separator goes before each entry but the first, which is why it depends on the list
      // already holding something.
      if (!sListe.empty()) sListe += L"\r\n";
      sListe += stS.sNom + L"\t" + stS.sPort;
    }
    *ppszListe = __s_pszNouveauTexte(sListe.c_str());
    return true;
  });
}

// ---- Through a server connection.

bool CContext::bHArreteServeur(const wchar_t* pszConnexion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_ARRET, 95);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    CCorpsClientServeur clCorps;
    // The request has no part to carry, yet the body must still be opened and terminated before
    // clGetCorps is called.
    clCorps.InitSerialisation();
    CtxAS_Termine(&clCorps);
    _CXErrorModule7 clErreur;
    // A stopping server may drop the link instead of replying. The errors in kCTXAS_ARRET_ERREURS
    // therefore count as a successful stop, and the local closing below still takes place; other
    // errors go to xErreurServeur.
    if (pclClient->dwStopServer(clCorps.clGetCorps(), &clErreur) != CQBClient::kSTATUT_SUCCES) {
      bool bParti = false;
      for (const unsigned int n : kCTXAS_ARRET_ERREURS) bParti = bParti || clErreur.nGetUserErrorCode() == n;
      if (!bParti) tmserveur::xErreurServeur(clErreur, pclCnx);
    }
    // Copied before vShutdown, as the pointer comes from the very client being shut down and the
    // address is needed afterwards.
    const std::wstring sPair = pclClient->vpszGetAdressePair() != nullptr ? pclClient->vpszGetAdressePair() : L"";
    pclClient->vShutdown();
    // With an address known, closing goes by address, so that other connections to the stopped
    // server can be closed along with this one. Without it, just this connection is closed.
    if (!sPair.empty())
      m_clTableManager.xCloseConnectionCSFromIP(sPair.c_str());
    else
      pclCnx->xClose();
    return true;
  });
}

bool CContext::bHInfoServeur(const wchar_t* pszConnexion, int nInfo, wchar_t** ppszTexte) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (ppszTexte == nullptr) xThrowError(kCTXAS_SOURCE, 204, kCTXAS_ERREUR_VALEUR);
    // Received in a local first, so *ppszTexte stays null if the table manager throws. The text
    // then goes through __s_pszTexteDonne, used for a text the manager produced, where other
    // methods use __s_pszNouveauTexte on a local string.
    wchar_t* psz = nullptr;
    m_clTableManager.xHInfoServeur(pszConnexion, static_cast<unsigned int>(nInfo), &psz);
    *ppszTexte = __s_pszTexteDonne(psz);
    return true;
  });
}

bool CContext::bHListeBaseDeDonnees(wchar_t** ppszListe, const wchar_t* pszConnexion) {
  // The short form is the extended one with the plain listing option, so both share its checks and
  // its handling of the result.
  return bHListeBaseDeDonneesEx(ppszListe, pszConnexion, CTableManager::kBASES_LISTE);
}

bool CContext::bHListeBaseDeDonneesEx(wchar_t** ppszListe, const wchar_t* pszConnexion, unsigned int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (ppszListe == nullptr) xThrowError(kCTXAS_SOURCE, 205, kCTXAS_ERREUR_VALEUR);
    // As in bHInfoServeur, the caller's pointer is filled only once the listing has succeeded.
    wchar_t* psz = nullptr;
    m_clTableManager.xHListeBaseDeDonnees(&psz, pszConnexion, nOptions);
    *ppszListe = __s_pszTexteDonne(psz);
    return true;
  });
}

bool CContext::bHSupprimeBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  // Options of 0 select the plain deletion request, so the server needs function 46 but not
  // function 54.
  return bHSupprimeBaseDeDonneesEx(pszConnexion, pszBase, 0);
}

bool CContext::bHSupprimeBaseDeDonneesEx(const wchar_t* pszConnexion, const wchar_t* pszBase, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // Asked for whatever the options are; with options set, function 54 is required on top of it.
    CNAQBConnection* pclCnx = CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_SUPPRIME_BASE, 105);
    const CNAQBConnectionDescription* pclDesc = pclCnx->pclGetDescription();
    const wchar_t* pszDefaut = pclDesc != nullptr ? pclDesc->pszGetConnectionDefaultDataBase() : nullptr;
    // The name given wins, then the connection's default database; with neither, the call fails
    // with 73209 before any request is sent. The copy is used for both the request and the closing
    // of accesses, so the two name the same database.
    const std::wstring sBase = !CtxAS_bVide(pszBase) ? pszBase : (pszDefaut != nullptr ? pszDefaut : L"");
    if (sBase.empty())
      xThrowError(kCTXAS_SOURCE, 106, kCTXAS_ERREUR_SANS_BASE, tmserveur::pszNomConnexion(pclCnx));
    // A server that cannot take the options refuses before anything is
    // done: a refused deletion leaves the program's tables open.
    if (nOptions != 0) (void)CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_SUPPRIME_BASE_EX, 89);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    CtxAS_Termine(&clCorps);
    _CXErrorModule7 clErreur;
    u32 dwStatut = 0;
    // The options travel only with the extended request. Both requests carry a body without parts
    // and end in the same status check.
    if (nOptions != 0) {
      dwStatut = pclClient->dwHSupprimeBDDEx(sBase.c_str(), nOptions, clCorps.clGetCorps(), &clErreur);
    } else {
      dwStatut = pclClient->dwHSupprimeBDD(sBase.c_str(), clCorps.clGetCorps(), &clErreur);
    }
    tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
    // Once the server has taken the deletion, the accesses of the context
    // that use that database on that server go, closed on this side: the
    // server dropped them with it. A deletion the server refuses leaves
    // them open on both sides, as the program had them.
    __CloseDataAccessCSFromDataBaseName(pclCnx, sBase.c_str());
    return true;
  });
}

// The body has two parts, in this order: the five texts that select the clients, then the number
// of values followed by the values. The action number goes beside the body, as an argument of the
// request.
bool CContext::bHActionSurClient(const wchar_t* pszConnexion, int nAction, unsigned int nNombre,
                                 const CAny* pclValeurs) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // A null array is accepted with a count of 0 and refused otherwise, since the loop below reads
    // pclValeurs[0] to pclValeurs[nNombre - 1].
    if (nNombre != 0 && pclValeurs == nullptr) xThrowError(kCTXAS_SOURCE, 206, kCTXAS_ERREUR_VALEUR);
    CNAQBConnection* pclCnx = CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_ACTION, 109);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    const CQBClient::CPair clPair(pclClient);
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    CtxAS_PartieClient(pclClient, m_clClientInfo, &clCorps);
    CVJBuffer* pcl = clCorps.pclGetBufferPourAjoutPartie();
    // The count comes first so that the reader knows how many values follow. With no values the
    // part is still sent, holding just the count 0.
    CQBClient::s_Ajoute32(pcl, nNombre);
    for (unsigned int i = 0; i < nNombre; ++i)
      if (!CSerialiseClientServeur::bSerializeCAnyCS(pcl, pclValeurs[i], &clPair, 0))
        xThrowError(kCTXAS_SOURCE, 207, kQB_ERREUR_GPF);
    if (!clCorps.bFinBufferPourAjoutPartie()) xThrowError(kCTXAS_SOURCE, 208, kQB_ERREUR_GPF);
    CtxAS_Termine(&clCorps);
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(pclClient->dwActionClient(static_cast<u32>(nAction), clCorps.clGetCorps(), &clErreur),
                        clErreur, pclCnx);
    return true;
  });
}

bool CContext::bHPrioriteClient(const wchar_t* pszConnexion, int nPriorite) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_PRIORITE, 129);
    // Must come before the cast to i8 below, which keeps 8 bits: 266 would otherwise arrive as 10,
    // a priority that looks valid.
    CtxAS_xVerifiePriorite(nPriorite, 130);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    CtxAS_PartieClient(pclClient, m_clClientInfo, &clCorps);
    CtxAS_Termine(&clCorps);
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(pclClient->dwHPriorityCLient(static_cast<i8>(nPriorite), clCorps.clGetCorps(), &clErreur),
                        clErreur, pclCnx);
    return true;
  });
}

// With bChange false this only asks for the priority; with it true, the new one is sent. In both
// cases the value reported is the one in the server's reply, not nPriorite.
bool CContext::bHPriorite(const wchar_t* pszConnexion, bool bChange, int nPriorite, int* pnPriorite) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_PRIORITE, 127);
    // The range matters only for a change; when merely asking, the program may pass any value for
    // nPriorite.
    if (bChange) CtxAS_xVerifiePriorite(nPriorite, 128);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    tmserveur::xVerifie(pclClient->dwHPriority(bChange, nPriorite, &clReponse, &clErreur), clErreur, pclCnx);
    CVJBuffer clPartie = CtxAS_xPartie(clReponse, 0, 209);
    u32 n = 0;
    // The four bytes below are read directly from the buffer, so a shorter part has to be refused
    // first.
    if (clPartie.dwGetReste() < sizeof n) xThrowError(kCTXAS_SOURCE, 210, kQB_ERREUR_GPF);
    const u8* p = clPartie.pGetBuffer();
    // Built byte by byte, lowest first, so the result depends on neither the host's byte order nor
    // alignment. The bytes F6 FF FF FF give 0xFFFFFFF6, which the cast below turns into -10.
    n = static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
        static_cast<u32>(p[3]) << 24;
    if (pnPriorite != nullptr) *pnPriorite = static_cast<int>(n);
    return true;
  });
}

// One request both reads and changes a parameter: a null pclValeur asks for it, another value is
// sent as the body's single part. The server's answer comes back as text in either case.
bool CContext::bHGereServeur(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nParametre,
                             const CAny* pclValeur) {
  // Unlike the other methods that give a text, this one accepts a null ppszTexte: the request is
  // sent and its answer decoded, then the text is dropped.
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_CONFIGURE, 120);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    const CQBClient::CPair clPair(pclClient);
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    // Without a value no part is opened. The flag given to dwConfigureServer below repeats this
    // test, and the two must agree for the body to match what is announced.
    if (pclValeur != nullptr) {
      if (!CSerialiseClientServeur::bSerializeCAnyCS(clCorps.pclGetBufferPourAjoutPartie(), *pclValeur, &clPair, 0) ||
          !clCorps.bFinBufferPourAjoutPartie())
        xThrowError(kCTXAS_SOURCE, 211, kQB_ERREUR_GPF);
    }
    CtxAS_Termine(&clCorps);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    tmserveur::xVerifie(pclClient->dwConfigureServer(static_cast<u32>(nParametre), pclValeur != nullptr,
                                                     clCorps.clGetCorps(), &clReponse, &clErreur),
                        clErreur, pclCnx);
    CVJBuffer clPartie = CtxAS_xPartie(clReponse, 0, 212);
    CAny clLue;
    bool bLue = false;
    // An answer that cannot be decoded may show as a false result or as an exception; both are
    // brought to bLue = false and so to the single error below.
    try {
      bLue = CSerialiseClientServeur::bDeserializeCAnyCS(&clPartie, &clLue, &clPair, 0);
    } catch (const CXError&) {
      bLue = false;
    }
    if (!bLue) xThrowError(kCTXAS_SOURCE, 213, kQB_ERREUR_GPF);
    CXYString<wchar_t> sTexte;
    // A value that does not convert to text is not an error: the caller then gets an empty text,
    // as the setting itself was already accepted.
    const bool bTexte = clLue.__nFillString(&sTexte, nullptr) == 0;
    if (ppszTexte != nullptr)
      *ppszTexte = __s_pszNouveauTexte(bTexte && sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"");
    return true;
  });
}

// Unpacks a compressed log block and converts it to wide text: the header gives the unpacked size,
// the size is tested, the bytes are unpacked, then converted with the code page given, and the
// text is cut at its first zero.
std::wstring CContext::s_xsTexteInfoLog(const u8* p, u64 n, unsigned int nCodePage) {
  STEnteteBloc stEntete;
  if (!blocpack::bLitEntete(p, n, stEntete)) xThrowError(kCTXAS_SOURCE, 214, kQB_ERREUR_GPF);
  const u64 nTexte = stEntete.dwTailleDecompressee;
  // An unpacked size of 0 or above the limit gives an empty text rather than an error. The limit
  // also keeps the size within an int, which the conversion below needs.
  if (nTexte == 0 || nTexte > kCTXAS_TEXTE_MAX) return std::wstring();
  // Every length the block states is held against what it can give
  // before any room is made for it.
  if (nTexte > CZLWCompresseur::s_nTailleMaxDepliee(p, n)) xThrowError(kCTXAS_SOURCE, 215, kQB_ERREUR_GPF);
  std::string sOctets(static_cast<std::size_t>(nTexte), '\0');
  CZLWCompresseur clCompresseur;
  // The result must have exactly the announced length; a shorter one would leave the zeros of the
  // initial fill in the text.
  if (clCompresseur.dwDecompression(p, n, sOctets.data(), nTexte) != nTexte)
    xThrowError(kCTXAS_SOURCE, 216, kQB_ERREUR_GPF);
  const int nOctets = static_cast<int>(sOctets.size());
  // A first call without a destination gives the number of characters, the second fills a string
  // of that size. The byte length is passed, so no terminator is needed and zero bytes are
  // converted like others.
  const int nCar = MultiByteToWideChar(nCodePage, 0, sOctets.data(), nOctets, nullptr, 0);
  if (nCar <= 0) xThrowError(kCTXAS_SOURCE, 217, kQB_ERREUR_GPF);
  std::wstring s(static_cast<std::size_t>(nCar), L'\0');
  if (MultiByteToWideChar(nCodePage, 0, sOctets.data(), nOctets, s.data(), nCar) != nCar)
    xThrowError(kCTXAS_SOURCE, 218, kQB_ERREUR_GPF);
  // A zero byte ends the text.
  const std::size_t nFin = s.find(L'\0');
  // The bytes a, b, 0, 0 convert to four characters; the first zero is at 2, so the text returned
  // is "ab".
  if (nFin != std::wstring::npos) s.resize(nFin);
  return s;
}

bool CContext::bHInfoLog(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nInfo) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The kind is tested before the result pointer and the connection, so an unknown kind gives
    // this error whatever the other arguments are.
    if (nInfo != kCTXAS_INFO_LOG) xThrowError(4, 85, kCTXAS_ERREUR_VALEUR);
    if (ppszTexte == nullptr) xThrowError(kCTXAS_SOURCE, 219, kCTXAS_ERREUR_VALEUR);
    CNAQBConnection* pclCnx = CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_LOG, 94);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    tmserveur::xVerifie(pclClient->dwGetAuditInfo(static_cast<u32>(kCTXAS_INFO_LOG), &clReponse, &clErreur),
                        clErreur, pclCnx);
    // The part holds the compressed block itself, header included, which s_xsTexteInfoLog expects
    // from its first byte.
    const CVJBuffer clBloc = CtxAS_xPartie(clReponse, 0, 220);
    const unsigned int nCodePage =
        tmserveur::bUnicode(pclCnx) ? kCTXAS_CP_UTF8 : static_cast<unsigned int>(kCodePageWindows1252);
    const std::wstring s = s_xsTexteInfoLog(clBloc.pGetBuffer(), clBloc.dwGetSize(), nCodePage);
    *ppszTexte = __s_pszNouveauTexte(s.c_str());
    return true;
  });
}

// Registers what to run when the server calls the program: a procedure, found here through the
// machine, or a window, handed on by name. An empty name sends neither to the manager.
bool CContext::bHSurAppelServeur(int nGenre, IVM* piVM, const wchar_t* pszProcedure, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const bool bNom = !CtxAS_bVide(pszProcedure);
    // The machine given is preferred to the context's own. There may be none, and each use below
    // tests for that.
    IVM* piMachine = piVM != nullptr ? piVM : __piVMLangage();
    // Type 0 stands for no name or no machine; it is not a window type, so a name without a
    // machine takes the procedure path and ends in the error for a procedure not found.
    const unsigned long nType = bNom && piMachine != nullptr ? piMachine->dwGetType(pszProcedure) : 0;
    if ((CInformationDLL::ms_dwOptions & kCTXAS_SANS_IHM) != 0 && nType == kCTXAS_TYPE_FENETRE)
      xThrowError(kCTXAS_SOURCE, 148, 72355u, std::to_wstring(CInformationDLL::ms_nCodeProduitExecution).c_str());
    const bool bWeb = CInformationDLL::ms_nCodeProduitExecution == kCTXAS_PRODUIT_WEB;
    const bool bFenetre = nType == kCTXAS_TYPE_FENETRE || nType == kCTXAS_TYPE_FENETRE_INTERNE;
    IAppelMethode* piProcedure = nullptr;
    // A window name, type 2 or 258, skips the lookup unless the product is the web one or only
    // procedures are allowed. An ordinary procedure name goes through it in every product.
    if (bNom && (bWeb || (CInformationDLL::ms_dwOptions & kCTXAS_PROCEDURES_SEULES) != 0 || !bFenetre)) {
      STChercheTraitement stRecherche;
      stRecherche.nTaille = kCTXAS_TAILLE_RECHERCHE;
      stRecherche.pszNom = pszProcedure;
      stRecherche.pszNomElement = nullptr;
      stRecherche.nPortee = 1;
      stRecherche.nMot = 0;
      _CXErrorModule7 clErreur;
      if (piMachine != nullptr) piProcedure = piMachine->piChercheTraitement(&stRecherche, &clErreur, 0);
      if (piProcedure == nullptr) xThrowError(kCTXAS_SOURCE, bWeb ? 108 : 107, bWeb ? 72332u : 72320u, pszProcedure);
    }
    // The manager keeps its own reference; the lookup's goes at the end.
    struct STLibere {
      // Released by a destructor so the reference also goes when a throw below leaves the lambda,
      // for instance when there is no manager.
      IAppelMethode* pi;
      ~STLibere() {
        if (pi != nullptr) pi->vRelease();
      }
    } clLibere{piProcedure};
    // The context's own manager comes first, the global one serves when it has none.
    CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
    if (pclManager == nullptr) xThrowError(kCTXAS_SOURCE, 221, kQB_ERREUR_GPF);
    // Set only when a name was given and no procedure was looked up, so the manager never receives
    // both a window name and a procedure.
    const wchar_t* pszFenetre = bNom && piProcedure == nullptr ? pszProcedure : nullptr;
    pclManager->HSurAppelServeur(static_cast<unsigned int>(nGenre), pszFenetre, piProcedure, nOptions);
    return true;
  });
}

// A file that is not there is a normal answer: the method returns true with *pbExiste at 0. A
// false return means the question could not be put, and the 0 then says nothing about the file.
bool CContext::bHFichierExisteCS(const wchar_t* pszConnexion, const wchar_t* pszFichier, signed char* pbExiste) {
  if (pbExiste != nullptr) *pbExiste = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pbExiste == nullptr) xThrowError(kCTXAS_SOURCE, 222, kCTXAS_ERREUR_VALEUR);
    // The connection is fetched directly because no function number is asked of the server here,
    // so the null test of CtxAS_xConnexion has to be repeated.
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    if (pclCnx == nullptr) xThrowError(kCTXAS_SOURCE, 223, kQB_ERREUR_GPF);
    const CNAQBConnectionDescription* pclDesc = pclCnx->pclGetDescription();
    // The file is looked for in the connection's default database; there is no argument to name
    // another, so a connection without one is refused with 73209.
    const wchar_t* pszBase = pclDesc != nullptr ? pclDesc->pszGetConnectionDefaultDataBase() : nullptr;
    if (CtxAS_bVide(pszBase))
      xThrowError(kCTXAS_SOURCE, 224, kCTXAS_ERREUR_SANS_BASE, tmserveur::pszNomConnexion(pclCnx));
    _CXErrorModule7 clErreur;
    bool bExiste = false;
    tmserveur::xVerifie(tmserveur::xpclClient(pclCnx)->dwFichierExistOnDisk(pszBase, pszFichier, &bExiste, &clErreur),
                        clErreur, pclCnx);
    *pbExiste = bExiste ? 1 : 0;
    return true;
  });
}

bool CContext::bHSupprimeRepertoire(const wchar_t* pszConnexion, const wchar_t* pszRepertoire, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The server must offer the directory deletion before the path and options are sent to it
    // unchanged.
    CNAQBConnection* pclCnx =
        CtxAS_xConnexion(m_clTableManager, pszConnexion, CQBClient::kFONC_SUPPRIME_REPERTOIRE, 225);
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(tmserveur::xpclClient(pclCnx)->dwHDeleteDirectory(pszRepertoire, nOptions, &clErreur),
                        clErreur, pclCnx);
    return true;
  });
}

namespace {

// Milliseconds of a moment, its fields read as UTC: only compared.
i64 CtxAS_llMilli(const CXTime& cl) {
  // Copied because timegm takes a pointer it may write through, normalising the fields; the moment
  // passed in is const.
  std::tm st = *cl.nGetTimeTm();
  return static_cast<i64>(::timegm(&st)) * 1000 + cl.nGetMilli();
}

// A compact date-time text: 1 to 17 digits, a space allowed before the
// time (position 8) of a text that goes on to it.
bool CtxAS_bTexteMoment(const wchar_t* psz) {
  // Checks the form alone; whether the digits make a real date is left to the CXTime call that
  // follows in bHRecupereLog.
  if (psz == nullptr || *psz == L'\0') return false;
  const std::size_t n = std::wcslen(psz);
  int nChiffres = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // "20240115 1030" passes, its space at position 8 with more text behind it. "20240115 " has 9
    // characters, so its space reaches the digit test and is refused.
    if (i == 8 && n >= 10 && psz[i] == L' ') continue;
    // The count rises only for a character already known to be a digit, and the 18th digit refuses
    // the text.
    if (psz[i] < L'0' || psz[i] > L'9' || ++nChiffres > 17) return false;
  }
  return true;
}

}  // namespace

bool CContext::bHRecupereLog(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                             const wchar_t* /*pszDestination*/, IGaugeControl* /*piJauge*/) {
  STAppel st;
  // The return type is written out because the body has no return statement: it would be deduced
  // as void, while the other lambdas here give a bool.
  return bOperation(st, [&](STAppel&) -> bool {
    CXTime clDebut;
    CXTime clFin;
    // The form is tested first, so bSetKLDateTimeMin sees only texts that passed. The start takes
    // the Min variant and the end the Max one, so short texts widen the period rather than narrow
    // it.
    if (!CtxAS_bTexteMoment(pszDebut) || !clDebut.bSetKLDateTimeMin(pszDebut))
      xThrowError(kCTXAS_SOURCE, 91, 72351u, pszDebut != nullptr ? pszDebut : L"");
    // The first moment after the period: its last one is a millisecond before.
    if (!CtxAS_bTexteMoment(pszFin) || !clFin.bSetKLDateTimeMax(pszFin))
      xThrowError(kCTXAS_SOURCE, 92, 72351u, pszFin != nullptr ? pszFin : L"");
    // The end is exclusive, so the period needs more than one millisecond: a start of 1000 with an
    // end of 1001 is refused, with 1002 it passes.
    if (CtxAS_llMilli(clDebut) + 1 >= CtxAS_llMilli(clFin)) xThrowError(kCTXAS_SOURCE, 126, 72351u, pszFin);
    (void)CtxAS_xConnexion(m_clTableManager, pszConnexion, kCTXAS_FONC_LOG, 124);
    xThrowError(kCTXAS_SOURCE, 125, 72321u);
  });
}

// A working directory on the server is no function of this engine.
bool CContext::bHRepTravailServeur(wchar_t** ppszRepertoire) {
  // Cleared even though the call goes on to fail, so the caller is not left with an old pointer.
  if (ppszRepertoire != nullptr) *ppszRepertoire = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) -> bool { xThrowError(kCTXAS_SOURCE, 139, kCTXAS_ERREUR_SANS_REPERTOIRE); });
}

bool CContext::bHPurgeRepTravail() {
  STAppel st;
  return bOperation(st, [&](STAppel&) -> bool { xThrowError(kCTXAS_SOURCE, 140, kCTXAS_ERREUR_SANS_REPERTOIRE); });
}

}  // namespace vj
