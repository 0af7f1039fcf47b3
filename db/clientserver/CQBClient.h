// CQBClient: the client side of a connection to a database server, as the
// engine's objects use it to send their requests. The transport (sockets,
// framing, sessions) lies behind vbEnvoieRequete; without a server the
// engine holds no client and sends nothing.
#pragma once

#include <netdb.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/clientserver/TrameClientServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CActionClient;
class CNAQBConnectionDescription;
class CTableDesc;

class CQBClient {
 public:
  // Set a named parameter of a data access.
  static constexpr u32 kREQUETE_PARAMETRE_ACCES = 1081;

  virtual ~CQBClient() { AttendAppelsPool(); }
  // Whether the connection to the server is open.
  virtual bool vbEstOuvert() const = 0;
  // Sends a request with its body and waits for the reply; false when the
  // server refuses it.
  virtual bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& clCorps) = 0;

  // Status of a reply that carries the server's error.
  static constexpr u32 kSTATUT_ERREUR = 11;
  // The address and port of the server the client is linked to.
  virtual const wchar_t* vpszGetAdressePair() const { return L""; }
  // The client's name, as errors show it.
  virtual const wchar_t* vpszGetNom() const { return L""; }
  // The nation, respectively the locale, the engine now works in, told to
  // the server; the transport sends them (without one, nothing is sent).
  virtual void vxChangeNation(int /*nNation*/) {}
  virtual void vxSetLocale(unsigned int /*nLocale*/) {}
  // Whether the server supports that function.
  virtual bool vbIsFoncSupported(u32 /*nFonction*/) const { return false; }
  // Asks the server to copy the state of context nIdContexte that the
  // request describes (the finished body CCopyContextInfo::Serialise
  // wrote): request kREQUETE_COPIE_CONTEXTE, u32 context id, then the
  // request's bytes, sent through vdwRequete. The reply's body (its part 0
  // names the copies, see CCopyContextInfo) goes to pclReponse; its status
  // is answered: kSTATUT_ERREUR with the server's error in pclErreur,
  // kSTATUT_AUCUNE_REPONSE when none came.
  static constexpr u32 kREQUETE_COPIE_CONTEXTE = 5;
  virtual u32 vdwCopyOfContext(u32 nIdContexte, const CVJBuffer& clRequete, CVJBuffer* pclReponse,
                               CXError* pclErreur);

  // The engine's retry count of a kind (0 locks, 1 reads) for the server:
  // request 17, i8 kind, i32 count. The reply's status.
  static constexpr u32 kREQUETE_NB_ESSAIS = 17;
  u32 dwSetHNbEssais(signed char eKind, int nEssais, CXError* pclErreur);
  // Request 1081: the context's id (u32), the logical name (nullable
  // string), the kind (i32), then the finished body's bytes.
  bool SetDataAccessParameter(const CNAQBConnectionDescription* pclConnexion, u32 nIdContexte,
                              const wchar_t* pszNom, int eKind, const CVJBuffer& clCorps);

  // ---- The lists of files (db/clientserver/CListesFichiersCS.h), sent
  // through vdwRequete: the reply's status, its body into *pclReponse, the
  // server's error into *pclErreur.
  // Opens (bOuvertureSeule) or creates when missing the files whose
  // accesses wrote their parts into clRequete.
  u32 dwHCreationSiInnexistantHOuvreList(u32 nIdContexte, u32 dwMode, u32 nOptions, bool bOuvertureSeule,
                                         const wchar_t* pszPassword, const CVJBuffer& clRequete,
                                         CVJBuffer* pclReponse, CXError* pclErreur);
  // Closes the files of the pairs of clRequete's part 0.
  u32 dwHFermeList(u32 nFlag, const CVJBuffer& clRequete, CVJBuffer* pclReponse, CXError* pclErreur);
  // ---- Requests answered by a reply (CQBClientRequetes.cpp).
  static constexpr u32 kSTATUT_SUCCES = 1;
  // No reply came (the link failed, or the reply was damaged).
  static constexpr u32 kSTATUT_AUCUNE_REPONSE = 0;
  static constexpr u32 kREQUETE_LISTE_TABLES = 1063;
  static constexpr u32 kREQUETE_LISTE_TABLES_GUID = 1127;
  // This system's own request numbers, chosen apart from every number the
  // protocol gives to another request (which end at 1254, then 1343...):
  // these, those of the server layer below (from 2001), and the file lists'
  // 1301 and 1302 (CListesFichiersCS.h), all checked against the protocol's
  // list by the client's request tests.
  static constexpr u32 kREQUETE_TERMINE = 1310;
  static constexpr u32 kREQUETE_LOCALE_CREATION = 1311;
  // Ends a context of this process on the server.
  static constexpr u32 kREQUETE_FERME_CONTEXTE = 1303;
  // Functions a server announces.
  static constexpr u32 kFONC_LISTE_IDENTIFIANTS = 51;  // lists with identifiers, CR LF lists
  static constexpr u32 kFONC_ELEMENTS_SERVEUR = 71;
  static constexpr u32 kFONC_LOCALE_CREATION = 83;
  // The client as the peer of the client/server forms.
  class CPair final : public IFoncSupported {
   public:
    explicit CPair(const CQBClient* pcl) : m_pcl(pcl) {}
    bool bIsFoncSupported(int n) const override { return m_pcl->vbIsFoncSupported(static_cast<u32>(n)); }
    const wchar_t* vpszGetPeerComputerName() const override { return m_pcl->vpszGetNom(); }

   private:
    const CQBClient* m_pcl;
  };
  // Sends a request and waits for its reply, whose parts go to pclReponse
  // (a u32 count, then each part as a u32 length and its bytes; see
  // CCorpsClientServeur), an error's as well. The reply's status: kSTATUT_ERREUR with the
  // server's error in pclErreur, kSTATUT_AUCUNE_REPONSE when none came.
  // This form has no reply to give: vbEnvoieRequete, an empty reply.
  virtual u32 vdwRequete(u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse, CXError* pclErreur);
  // The tables of the server: request 1063 (u32 options) or 1127 (u32
  // context id, u32 options); *ppszTexte the text of the reply (new[], null
  // when empty). A reply of status 1 that holds no text: no reply.
  u32 dwTableList(const CNAQBConnectionDescription* pclConnexion, u32 nOptions, wchar_t** ppszTexte,
                  CXError* pclErreur);
  u32 dwTableListGUID(const CNAQBConnectionDescription* pclConnexion, u32 nIdContexte, u32 nOptions,
                      wchar_t** ppszTexte, CXError* pclErreur);
  // Ends context objects on the server: request kREQUETE_TERMINE, u32
  // count of connections, u32 context id, then the finished body of their parts.
  u32 dwTerminate(u32 nConnexions, u32 nIdContexte, const CVJBuffer& clCorps, CXError* pclErreur);
  // A context of this process ends: request kREQUETE_FERME_CONTEXTE, u32
  // context id, then the request's bytes (none when it is empty).
  u32 dwCloseContext(u32 nIdContexte, const CVJBuffer& clRequete, CXError* pclErreur);
  // The context's creation locale: request kREQUETE_LOCALE_CREATION, u32
  // context id, then the text (UTF-8 with function 106, else Windows-1252, zero-terminated).
  u32 dwSetCreateLocale(const CNAQBConnectionDescription* pclConnexion, u32 nIdContexte, const wchar_t* pszLocale,
                        CXError* pclErreur);
  // ---- Requests of this engine's own server layer. Their numbers are our
  // own, chosen from 2001 on so that they meet no request of the server's
  // fixed protocol.
  static constexpr u32 kREQUETE_ANNULE_ALIAS = 2001;
  static constexpr u32 kREQUETE_ANNULE_TOUS_ALIAS = 2002;
  static constexpr u32 kREQUETE_DECLARE_EXTERNE = 2003;
  static constexpr u32 kREQUETE_DESCRIPTION_EXTERNE = 2004;
  static constexpr u32 kREQUETE_DESCRIPTION_EXTERNE_SANS_SESSION = 2005;
  // The server's function that describes external tables.
  static constexpr u32 kFONC_DESCRIPTION_EXTERNE = 68;
  // Cancels the server's copy of an alias of context nIdContexte: u32
  // context id, the alias as a nullable string.
  u32 dwHAnnuleAlias(const CNAQBConnectionDescription* pclConnexion, u32 nIdContexte, const wchar_t* pszAlias,
                     CXError* pclErreur);
  // Cancels every alias of the context on the server: u32 context id.
  u32 dwCancelAllAlias(u32 nIdContexte, CXError* pclErreur);
  // Cancels the server's declaration of a query or view of context
  // nIdContexte whose database goes: u32 context id, the name as a
  // nullable string.
  static constexpr u32 kREQUETE_ANNULE_DECLARATION = 1012;
  u32 dwAnnuleDeclaration(u32 nIdContexte, const wchar_t* pszNom, CXError* pclErreur);
  // Declares for the context a table of the server: u32 context id, then
  // the source table, the logical name, the password and the connection's
  // name as nullable strings. The reply's part 0 holds the table's
  // description as an object (see s_xpclLitDescriptionReponse).
  u32 dwHDeclareExterne(const CNAQBConnectionDescription* pclConnexion, u32 nIdContexte, const wchar_t* pszSource,
                        const wchar_t* pszNom, const wchar_t* pszPassword, const wchar_t* pszConnexion,
                        CVJBuffer* pclReponse, CXError* pclErreur);
  // The description stored in a data file of the server: the path and the
  // password as nullable strings, u32 flags; the reply as above.
  u32 dwGetExternalTableDescEx(const CNAQBConnectionDescription* pclConnexion, const wchar_t* pszTable,
                               const wchar_t* pszPassword, u32 nFlags, CVJBuffer* pclReponse, CXError* pclErreur);
  // The same outside any session: the database and the path.
  u32 dwGetExternalTableDescNoSession(const wchar_t* pszBase, const wchar_t* pszChemin, CVJBuffer* pclReponse,
                                      CXError* pclErreur);
  // The table description of a reply's part 0 (an object in its
  // client/server form, read with options nOptions), one reference for the
  // caller; null, error filled, when the reply holds no such description
  // or bytes follow it.
  static CTableDesc* s_pclLitDescriptionReponse(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nOptions,
                                                CXError* pclErreur);
  // The text of a list reply: part 0 holds it as a nullable string (UTF-8
  // when bUnicode, else Windows-1252); nothing may follow it. False, *ppsz
  // null, for a reply that holds no such text.
  static bool s_bLitTexteReponse(bool bUnicode, const u8* p, u64 n, wchar_t** ppsz);
  // Appends n to a request body, little-endian.
  static void s_Ajoute32(CVJBuffer* pcl, u32 n);

  // ---- Sending a local table's files to the server (CQBClientCopieFichier.cpp).
  // The server reads each file back through the reverse channel by its id
  // (0: not sent). Body, little-endian: u32 context id, the server
  // directory as a nullable string, [the password as a nullable string:
  // forms 2 and 3], u32 data, index, [full-text: form 3], memo file ids,
  // u32 copy mode (0, 1 or 2), u64 gauge id (0: none), u32 progress steps,
  // u32 flags, then the bytes of clCorps. The reply's status (kSTATUT_ERREUR
  // with the server's error in pclErreur).
  static constexpr u32 kREQUETE_COPIE_VERS_SERVEUR = 1084;
  static constexpr u32 kREQUETE_COPIE_VERS_SERVEUR_2 = 1162;
  static constexpr u32 kREQUETE_COPIE_VERS_SERVEUR_3 = 1178;
  // The server's function that takes the third form.
  static constexpr u32 kFONC_COPIE_TEXTE_INTEGRAL = 83;
  static constexpr u32 kTAILLE_BLOC_TRANSFERT = 0x10000;
  struct STCopieVersServeur {
    u32 nIdContexte = 0;
    const wchar_t* pszRepertoire = nullptr;  // on the server
    const wchar_t* pszPassword = nullptr;    // forms 2 and 3
    u32 nIdFic = 0, nIdNdx = 0, nIdFtx = 0, nIdMmo = 0;
    u32 nMode = 0;
    u64 qwIdJauge = 0;
    u32 nPas = 0;
    u32 nFlags = 0;
  };
  u32 dwHCopieFichierVersServeur(const CNAQBConnectionDescription* pclConnexion, const STCopieVersServeur& st,
                                 const CVJBuffer& clCorps, CXError* pclErreur);
  u32 dwHCopieFichierVersServeur2(const CNAQBConnectionDescription* pclConnexion, const STCopieVersServeur& st,
                                  const CVJBuffer& clCorps, CXError* pclErreur);
  u32 dwHCopieFichierVersServeur3(const CNAQBConnectionDescription* pclConnexion, const STCopieVersServeur& st,
                                  const CVJBuffer& clCorps, CXError* pclErreur);
  // The size of the blocks in which the server reads the files back.
  virtual u32 vnGetTailleBlocTransfert() const { return kTAILLE_BLOC_TRANSFERT; }
  // ---- Copies from a server and between servers (CQBClientCopieFichier.cpp).
  // Bodies, little-endian, texts as nullable strings:
  //   1085, 1179 (function 83) to this client's disk: u32 context id, the
  //        server's file, the local data, index, full-text and memo paths,
  //        u32 their four file ids (the server writes into them through the
  //        reverse channel), u32 copy options, u64 gauge id.
  //   1086, 1163 (with a password) within one server: u32 the source
  //        link's session, u32 context id, the destination file, the source
  //        file, [the password], u32 copy options, u64 gauge id.
  //   1088, 1180 (the source offers function 83) the source side of a copy
  //        to another server: u32 context id, the source file, u32 copy
  //        options, u8 1 when a gauge follows the copy; the reply's part 0
  //        holds u32 the transfer's handle, then the transfer's values,
  //        which only the servers read: they go on to the destination as
  //        they came.
  //   1089 its end: u32 the handle.
  // The destination of a copy between servers takes 1084, 1162 or 1178
  // (above) with no file id, the destination file as its directory, and
  // after the fields u32 the source link's session, u32 the handle and the
  // transfer's values.
  static constexpr u32 kREQUETE_COPIE_VERS_CLIENT = 1085;
  static constexpr u32 kREQUETE_COPIE_VERS_CLIENT_2 = 1179;
  static constexpr u32 kREQUETE_COPIE_SERVEUR_VERS_SERVEUR = 1086;
  static constexpr u32 kREQUETE_COPIE_SERVEUR_VERS_SERVEUR_2 = 1163;
  static constexpr u32 kREQUETE_COPIE_INIT_SOURCE = 1088;
  static constexpr u32 kREQUETE_COPIE_INIT_SOURCE_2 = 1180;
  static constexpr u32 kREQUETE_COPIE_TERM_SOURCE = 1089;
  struct STCopieVersClient {
    u32 nIdContexte = 0;
    const wchar_t* pszSource = nullptr;  // on the server
    const wchar_t* apszChemins[4] = {};  // data, index, full-text, memo
    u32 anIds[4] = {};
    u32 nOptions = 0;
    u64 qwIdJauge = 0;
  };
  u32 dwHCopieFichierVersClient(bool bForme2, const STCopieVersClient& st, CXError* pclErreur);
  u32 dwHCopieFichierServeurVersServeur(u32 nSessionSource, u32 nIdContexte, const wchar_t* pszDestination,
                                        const wchar_t* pszSource, const wchar_t* pszPassword, u32 nOptions,
                                        u64 qwIdJauge, CXError* pclErreur);
  // *pnHandle and *pTransfert from the reply; a reply without them: no reply.
  u32 dwHCopieFichierInitServeurSrc(bool bForme2, u32 nIdContexte, const wchar_t* pszSource, u32 nOptions,
                                    bool bJauge, u32* pnHandle, std::vector<u8>* pTransfert, CXError* pclErreur);
  u32 dwHCopieFichierTermServeurSrc(u32 nHandle, CXError* pclErreur);
  // The handle and the transfer values of an init reply's part 0; false
  // when it holds no handle.
  static bool s_bLitInitSource(const u8* p, u64 n, u32* pnHandle, std::vector<u8>* pTransfert);
  // ---- Server administration and SQL text sent to a server
  // (CQBClientRequetesAdmin.cpp). Bodies, in the order of the arguments:
  // numbers u32 (the flags word u16, bytes u8), texts as SetSimpleString
  // writes them for this client, buffers as a u32 length and their bytes.
  // Each answers the reply's status (kSTATUT_ERREUR: the server's error in
  // *pclErreur); information and list replies go to *pclReponse.
  static constexpr u32 kREQUETE_AJOUTE_UTILISATEUR = 1067;
  static constexpr u32 kREQUETE_AJOUTE_UTILISATEUR_EX = 1107;
  static constexpr u32 kREQUETE_AJOUTE_UTILISATEUR_EX2 = 1214;
  static constexpr u32 kREQUETE_MODIFIE_UTILISATEUR = 1071;
  static constexpr u32 kREQUETE_MODIFIE_UTILISATEUR_EX = 1109;
  static constexpr u32 kREQUETE_MODIFIE_UTILISATEUR_EX2 = 1216;
  static constexpr u32 kREQUETE_SUPPRIME_UTILISATEUR = 1070;
  static constexpr u32 kREQUETE_INFO_UTILISATEUR = 1068;
  static constexpr u32 kREQUETE_INFO_UTILISATEUR_EX = 1108;
  static constexpr u32 kREQUETE_INFO_UTILISATEUR_EX2 = 1215;
  static constexpr u32 kREQUETE_LISTE_UTILISATEUR = 1069;
  static constexpr u32 kREQUETE_LISTE_CONNECTES = 1077;
  static constexpr u32 kREQUETE_LISTE_CONNECTES2 = 1167;
  static constexpr u32 kREQUETE_AJOUTE_GROUPE = 1073;
  static constexpr u32 kREQUETE_AJOUTE_GROUPE_EX = 1230;
  static constexpr u32 kREQUETE_MODIFIE_GROUPE = 1075;
  static constexpr u32 kREQUETE_MODIFIE_GROUPE_EX = 1231;
  static constexpr u32 kREQUETE_SUPPRIME_GROUPE = 1074;
  static constexpr u32 kREQUETE_INFO_GROUPE = 1076;
  static constexpr u32 kREQUETE_INFO_GROUPE_EX = 1232;
  static constexpr u32 kREQUETE_LISTE_GROUPE = 1072;
  static constexpr u32 kREQUETE_INFO_SERVEUR = 1080;
  static constexpr u32 kREQUETE_LISTE_BASES = 1062;
  static constexpr u32 kREQUETE_LISTE_BASES_EX = 1114;
  static constexpr u32 kREQUETE_INTERDIT_BASE = 1079;
  static constexpr u32 kREQUETE_MODIFIE_DROIT = 1110;
  static constexpr u32 kREQUETE_INFO_DROIT = 1111;
  static constexpr u32 kREQUETE_POSTE = 1164;
  static constexpr u32 kREQUETE_SQL_LARGE = 1213;
  static constexpr u32 kREQUETE_SQL_MIXTE = 1187;
  static constexpr u32 kREQUETE_SQL = 1083;
  static constexpr u32 kREQUETE_REQUETE_COMPILEE = 1013;
  // A user as the add and modify requests send it: name, the five texts
  // (variables 55, 56, 57, 58, 60), the password hash, the binary value;
  // the extended forms add the flags word and the number, the second the
  // extended text.
  struct STUtilisateurCS {
    const wchar_t* pszNom = nullptr;
    const wchar_t* tabTextes[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    CVJBuffer clHash;
    CVJBuffer clBinaire;
    u16 wFlags = 0;
    u32 nNombre = 0;
    const wchar_t* pszEtendu = nullptr;
  };
  // A user as the information reply gives it (part 0): three texts, the
  // binary value, two texts; the extended forms then the flags word, the
  // number, the short text and a text; the second the extended text.
  struct STInfoUtilisateurCS {
    std::wstring tabTextes[5];
    std::vector<u8> tabBinaire;
    u16 wFlags = 0;
    u32 nNombre = 0;
    std::wstring sCourt;
    std::wstring sTexte69;
    std::wstring sEtendu;
  };
  // nForme 0 the base request, 1 the extended, 2 the second extended;
  // pszAModifier (modify only) goes first.
  u32 dwAjouteUtilisateur(int nForme, const STUtilisateurCS& st, CXError* pclErreur);
  u32 dwModifieUtilisateur(int nForme, const wchar_t* pszAModifier, const STUtilisateurCS& st, CXError* pclErreur);
  u32 dwSupprimeUtilisateur(const wchar_t* pszNom, CXError* pclErreur);
  u32 dwInfoUtilisateur(int nForme, const wchar_t* pszNom, CVJBuffer* pclReponse, CXError* pclErreur);
  // The information reply of that form; false for a reply that is not one
  // (short, a length beyond its bytes, bytes after the last field).
  static bool s_bLitInfoUtilisateur(bool bUnicode, int nForme, const u8* p, u64 n, STInfoUtilisateurCS* pst);
  u32 dwListeUtilisateur(CVJBuffer* pclReponse, CXError* pclErreur);
  // Without bAvecOptions the older request, which sends no options.
  u32 dwListeUtilisateurConnecte(const wchar_t* pszBase, const wchar_t* pszTable, u32 nOptions, bool bAvecOptions,
                                 CVJBuffer* pclReponse, CXError* pclErreur);
  // Groups: name, two texts and, extended, a third (pszAModifier first).
  u32 dwAjouteGroupe(bool bEx, const wchar_t* pszNom, const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                     CXError* pclErreur);
  u32 dwModifieGroupe(bool bEx, const wchar_t* pszAModifier, const wchar_t* pszNom, const wchar_t* psz1,
                      const wchar_t* psz2, const wchar_t* psz3, CXError* pclErreur);
  u32 dwSupprimeGroupe(u32 nNombre, const wchar_t* pszNom, CXError* pclErreur);
  u32 dwInfoGroupe(bool bEx, const wchar_t* pszNom, CVJBuffer* pclReponse, CXError* pclErreur);
  // The group information reply: two texts, a third when extended.
  static bool s_bLitInfoGroupe(bool bUnicode, bool bEx, const u8* p, u64 n, std::wstring (&tab)[3]);
  u32 dwListeGroupe(CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHInfoServeur(u32 nOptions, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwDataBaseList(bool bEx, u32 nOptions, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwDenyDataBaseAccess(const wchar_t* pszBase, u8 byInterdit, CXError* pclErreur);
  // Rights of a user or group on an object (kind 1 server, 2 database, 4
  // file, 8 view): the name, u32 kind, the rights list, then the values
  // (change) or u32 options (read), the database and the file or view; the
  // reply's text (the rights read, or what a change answers) stays in
  // *pclReponse.
  u32 dwHModifieDroit(const wchar_t* pszNom, u32 nObjet, const wchar_t* pszDroits, const wchar_t* pszValeurs,
                      const wchar_t* pszBase, const wchar_t* pszFichier, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHInfoDroit(const wchar_t* pszNom, u32 nObjet, const wchar_t* pszDroits, u32 nOptions, const wchar_t* pszBase,
                   const wchar_t* pszFichier, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwSetHPoste(u32 nIdContexte, const wchar_t* pszPoste, CXError* pclErreur);
  // The server itself, its clients and its databases. Bodies: the fields
  // below in their order, then the finished parts of clParties (a u32
  // count, each part a u32 length and its bytes; an empty clParties sends
  // a count of 0).
  //   1115 stop: the parts only.
  //   1116 delete a database: the database; 1132 the same, then u32 options.
  //   1128 client action: u32 action; part 0 the five client texts, part 1
  //        u32 count and the values.
  //   1146 setting: u32 setting, u8 1 when a value is sent (part 0), u32 1;
  //        the reply's part 0 holds one value.
  //   1149 log information: u32 kind; the reply's part 0 is the packed block.
  //   1151 priority: u8 change flag, i32 priority; the reply's part 0
  //        begins with the priority the server keeps, i32.
  //   1152 clients' priority: i8 priority; part 0 the five client texts.
  static constexpr u32 kREQUETE_ARRETE_SERVEUR = 1115;
  static constexpr u32 kREQUETE_SUPPRIME_BASE = 1116;
  static constexpr u32 kREQUETE_SUPPRIME_BASE_EX = 1132;
  static constexpr u32 kREQUETE_ACTION_CLIENT = 1128;
  static constexpr u32 kREQUETE_CONFIGURE_SERVEUR = 1146;
  static constexpr u32 kREQUETE_INFO_LOG = 1149;
  static constexpr u32 kREQUETE_PRIORITE = 1151;
  static constexpr u32 kREQUETE_PRIORITE_CLIENT = 1152;
  u32 dwStopServer(const CVJBuffer& clParties, CXError* pclErreur);
  u32 dwHSupprimeBDD(const wchar_t* pszBase, const CVJBuffer& clParties, CXError* pclErreur);
  u32 dwHSupprimeBDDEx(const wchar_t* pszBase, u32 nOptions, const CVJBuffer& clParties, CXError* pclErreur);
  u32 dwActionClient(u32 nAction, const CVJBuffer& clParties, CXError* pclErreur);
  u32 dwConfigureServer(u32 nParametre, bool bValeur, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                        CXError* pclErreur);
  u32 dwGetAuditInfo(u32 nInfo, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHPriority(bool bChange, i32 nPriorite, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHPriorityCLient(i8 nPriorite, const CVJBuffer& clParties, CXError* pclErreur);
  // ---- Frames the link receives, server calls among them
  // (CQBClientAppels.cpp; the frame's layout is TrameClientServeur.h's).
  // Server calls, by number: 1 and 1016 a page of a server view (u32 the
  // view's id, u32 the body's length, the body: VueServeurFormats.h), 6 the
  // filling error of one (u32 the view's id, then the error serialised);
  // each finds its view in the cache manager's table by id and by this
  // client, and is dropped when none is there. 1005 and 1006 (memo lines of a view's page) are
  // known and dropped: their fields' widths are not settled. Every other
  // number is a client action (13 among them): its body's part 0 holds the
  // five texts that describe the calling client, part 1 a u32 count and the
  // values; the action goes to the engine manager, or is dropped when its
  // body does not read or no manager runs.
  static constexpr u32 kAPPEL_PAGE_VUE = 1;
  static constexpr u32 kAPPEL_ERREUR_VUE = 6;
  static constexpr u32 kAPPEL_ACTION = 13;
  static constexpr u32 kAPPEL_MEMO_VUE = 1005;
  static constexpr u32 kAPPEL_BLOC_MEMO_VUE = 1006;
  static constexpr u32 kAPPEL_PAGE_VUE_2 = 1016;
  // What became of a frame received.
  enum eRECU : int { eRECU_ABIME = 0, eRECU_REPONSE = 1, eRECU_APPEL = 2, eRECU_ABANDON = 3 };
  // A whole frame the link received, on the receiving thread: a reply or
  // a refusal goes to the request it answers (vRecoitReponse); a server
  // call is run by its number: the calls the client answers (page limit,
  // current position, gauges) on a thread of the engine's pool when the
  // manager has one (their bodies checked here first), so that one held up
  // by a page in use does not hold up the link; the others here, in the
  // order they came (a view's pages are appended in that order). A frame
  // that does not read is refused (eRECU_ABIME), nothing done; a call
  // dropped is eRECU_ABANDON.
  eRECU eRecoitTrame(const u8* pby, std::size_t n);
  // Waits until no call of this client runs on the pool any more (the
  // transport's end calls it before its own members go).
  void AttendAppelsPool();
  // Calls of this client running on the pool.
  int nGetAppelsPool() const;
  // The transport's: the reply frame (its header and body) that a waiting
  // request takes. Here: nobody waits, it is dropped.
  virtual void vRecoitReponse(const trame::STEntete& /*st*/, const u8* /*pbyCorps*/, std::size_t /*nCorps*/) {}
  // The error the link failed with (its level 1, empty, while it holds).
  // The transport records it; a server view takes it as its filling error.
  void SetErreurLien(const CXError& cl);
  // A copy of the link's error into *pcl; false while the link holds.
  bool bGetErreurLien(CXError* pcl) const;
  // The action a client action's body gives (its number nNumero); false,
  // *pcl then partly filled and to be dropped, when the body does not read.
  static bool s_bLitAction(const IFoncSupported* piPeer, const u8* pby, std::size_t n, CActionClient* pcl);
  // Server calls run since the client was made.
  u32 nGetNbAppelsRecus() const { return m_nAppelsRecus.load(); }

  // Shuts the link's socket down both ways (the transport's; nothing here).
  virtual void vShutdown() {}

  // ---- The link over TCP (CQBClientTCP.h). A new client connected to the
  // first address of the resolved list that answers (pszAdresse, "host" or
  // "host:port", serves the messages; 73202 naming it when none answers),
  // its handshake done and its threads running; the caller's reference.
  // Its registry key (vpszGetAdressePair) is the peer's numeric address, a
  // colon and the port.
  static CQBClient* xQBClientFactory(const wchar_t* pszAdresse, addrinfo* pstListe);
  // What the handshake gave: how many bytes of a memo a request may carry
  // (0 without a link).
  virtual u32 vnGetTailleBlocMemo() const { return 0; }
  // This side of the link: the computer's name, its numeric address, and
  // the application's text (the program's name, " ( ", the project's, " )").
  virtual const wchar_t* vpszGetNomOrdinateurLocal() const { return L""; }
  virtual const wchar_t* vpszGetAdresseLocale() const { return L""; }
  const std::wstring& sGetTexteApplication() const { return m_sApplication; }
  void SetTexteApplication(const wchar_t* pszProgramme, const wchar_t* pszProjet);

  // ---- Server calls answered by the client (CQBClientAppels.cpp), each
  // answered in a reply frame carrying the call's signal id (vRepondAppel):
  //   1007 a page's limit: u32 page id, u8 direction, u32 offset; the
  //        reply's status and body are CCacheClient::eGetCachePageLimit's.
  //   1008 a page's current position: u32 page id; status 2, part 0 the
  //        position (CCachePage::SerializeCurrentPosition; u8 0 for a
  //        page not there).
  //   1009 a gauge's value: u64 gauge id, u32 value (MoveUp);
  //   1010 its minimum, 1011 its maximum: u64 gauge id, u32;
  //   1012 all of it: u64 gauge id, u32 minimum, u32 maximum, f64 value.
  //        Each moves the registered gauge of that id (an unknown id does
  //        nothing) and answers status 1 with no part.
  //   1013 a table's links: u32 the context's id, the table's name (a
  //        simple string); status 2, the parts the link block of the
  //        table as that context's analysis gives it (links asked,
  //        CDataAccessQBClient::SerialiseLinkForHCreation), or status 11,
  //        part 0 the error (no such context or connection to this server:
  //        72326; a link off client/server 70912, on another server 70911).
  // A call whose body does not read (nothing after its fields) is dropped
  // unanswered.
  static constexpr u32 kAPPEL_LIENS = 1013;
  // The fields of a call 1013; false when the body is not exactly them.
  static bool s_bLitAppelLiens(const IFoncSupported* piPeer, const u8* pby, std::size_t n, u32* pnContexte,
                               std::wstring* psTable);
  static constexpr u32 kAPPEL_LIMITE_PAGE = 1007;
  static constexpr u32 kAPPEL_POSITION_COURANTE = 1008;
  static constexpr u32 kAPPEL_JAUGE_VALEUR = 1009;
  static constexpr u32 kAPPEL_JAUGE_MIN = 1010;
  static constexpr u32 kAPPEL_JAUGE_MAX = 1011;
  static constexpr u32 kAPPEL_JAUGE_TOUT = 1012;
  struct STAppelJauge {
    u64 qwId = 0;
    u32 nMin = 0, nMax = 0, nValeur = 0;
    double dValeur = 0;
  };
  // The body of a gauge call of that number; false for another number or
  // a body that does not read.
  static bool s_bLitAppelJauge(u32 nNumero, const u8* pby, std::size_t n, STAppelJauge* pst);
  // A reply to a server call (the transport sends it; nothing here).
  virtual void vRepondAppel(const trame::STEntete& /*st*/, u8 /*byStatus*/, const CVJBuffer& /*clMessage*/) {}
  // Whether a data file is on the server's disk in a database: request 9,
  // the database and the path; the reply's part 0 begins with u8 1 when it
  // is. A reply that holds no such byte: no reply.
  static constexpr u32 kREQUETE_FICHIER_SUR_DISQUE = 9;
  u32 dwFichierExistOnDisk(const wchar_t* pszBase, const wchar_t* pszChemin, bool* pbExiste, CXError* pclErreur);
  // A directory of the server deleted: the directory, u32 options. Our own
  // number; the server's function 99.
  static constexpr u32 kREQUETE_SUPPRIME_REPERTOIRE = 2209;
  static constexpr u32 kFONC_SUPPRIME_REPERTOIRE = 99;
  u32 dwHDeleteDirectory(const wchar_t* pszRepertoire, u32 nOptions, CXError* pclErreur);
  // A data file of the server rebuilt to the description that the parts
  // clParties hold: u32 context id, the new password, the old path and the
  // old password as nullable strings, u32 options, the backup path as a
  // nullable string, u64 the remote gauge's id; the Ex form, for a server
  // with function 113, then the table's name. Our own numbers.
  static constexpr u32 kREQUETE_UPGRADE_FIC = 2210;
  static constexpr u32 kREQUETE_UPGRADE_FIC_EX = 2211;
  static constexpr u32 kFONC_UPGRADE_FIC_EX = 113;
  struct STUpgradeFIC {
    u32 nIdContexte = 0;
    const wchar_t* pszMotDePasse = nullptr;
    const wchar_t* pszAncienChemin = nullptr;
    const wchar_t* pszAncienMotDePasse = nullptr;
    u32 nOptions = 0;
    const wchar_t* pszSauvegarde = nullptr;
    u64 qwIdJauge = 0;
    const wchar_t* pszTable = nullptr;  // the Ex form's
  };
  u32 dwUpgradeFIC(const STUpgradeFIC& st, const CVJBuffer& clParties, CXError* pclErreur);
  u32 dwUpgradeFICEx(const STUpgradeFIC& st, const CVJBuffer& clParties, CXError* pclErreur);
  // SQL text run in a session: u32 context number, the query name, u32
  // mode, the text, then the bytes of clParties (the query's parts). The
  // text: 1213 as u32 count of UTF-16 units and the units; 1187 the mixed
  // form and 1083 the 8-bit form, each as a u32 length and its bytes.
  u32 dwHExecuteRequeteSQLSessionW(u32 nIdContexte, const wchar_t* pszNom, u32 nMode, const wchar_t* pszTexte,
                                   const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHExecuteRequeteSQLSessionAU(u32 nIdContexte, const wchar_t* pszNom, u32 nMode, const std::string& sMixte,
                                    const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHExecuteRequeteSQLSession(u32 nIdContexte, const wchar_t* pszNom, u32 nMode, const std::string& sTexte,
                                  const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);
  // A compiled query: u32 context number, the compiled buffer (u32 length
  // and bytes), the name, u32 mode, u32 nValeur, then clParties's bytes.
  u32 dwHExecuteRequeteSession(u32 nIdContexte, const CVJBuffer& clCompile, const wchar_t* pszNom, u32 nMode,
                               u32 nValeur, const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);

  // ---- Links and their integrity checks on the server (CQBClientLiens.cpp).
  // Bodies, little-endian, strings in the peer's form (nullable strings):
  //   1061 list: u32 context id, table, u32 options; the reply's text as
  //        for the table lists.
  //   4    describe: u32 context id, primary and foreign databases, u32 the
  //        two sessions, then the bytes of clPartie.
  //   2    every link: u32 context id, u32 status, u8 on.
  //   3    one link: u32 context id, the link, primary table, database and
  //        item, foreign table, database and item, the table given, u32
  //        status, u8 on.
  //   1138 the same after u32 client and u32 session of the foreign side,
  //        then u32 by-description flag.
  // The reply's status (kSTATUT_ERREUR with the server's error in pclErreur).
  static constexpr u32 kREQUETE_LISTE_LIAISONS = 1061;
  static constexpr u32 kREQUETE_DECRIT_LIAISON = 4;
  static constexpr u32 kREQUETE_INTEGRITE_TOUTES = 2;
  static constexpr u32 kREQUETE_INTEGRITE = 3;
  static constexpr u32 kREQUETE_INTEGRITE_2 = 1138;
  static constexpr u32 kFONC_INTEGRITE_DESCRIPTION = 57;
  //   1103 add, 1104 remove: u32 client and u32 session of the second
  //        connection, then the bytes of clPartie.
  static constexpr u32 kREQUETE_AJOUTE_LIAISON = 1103;
  static constexpr u32 kREQUETE_SUPPRIME_LIAISON = 1104;
  // The numbers the server gave this client and its session (0 until the
  // transport has them).
  virtual u32 vnGetNumeroClient() const { return 0; }
  virtual u32 vnGetNumeroSession() const { return 0; }
  u32 dwHAjouteLiaison(u32 nClient, u32 nSession, const CVJBuffer& clPartie, CXError* pclErreur);
  u32 dwHSupprimeLiaison(u32 nClient, u32 nSession, const CVJBuffer& clPartie, CXError* pclErreur);
  struct STIntegriteCS {
    u32 nClient = 0, nSession = 0;  // the foreign side's (form 2)
    u32 nIdContexte = 0;
    const wchar_t* pszLien = nullptr;
    const wchar_t* pszTablePrimaire = nullptr;
    const wchar_t* pszBasePrimaire = nullptr;
    const wchar_t* pszRubriquePrimaire = nullptr;
    const wchar_t* pszTableEtrangere = nullptr;
    const wchar_t* pszBaseEtrangere = nullptr;
    const wchar_t* pszRubriqueEtrangere = nullptr;
    const wchar_t* pszTable = nullptr;
    u32 nStatus = 0;
    u8 byOn = 0;
    u32 nParDescription = 0;  // form 2
  };
  u32 dwHListeLiaison(u32 nIdContexte, const wchar_t* pszTable, u32 nOptions, wchar_t** ppszTexte,
                      CXError* pclErreur);
  u32 dwHDecritLiaison(u32 nIdContexte, const wchar_t* pszBasePrimaire, const wchar_t* pszBaseEtrangere,
                       u32 nSessionPrimaire, u32 nSessionEtrangere, const CVJBuffer& clPartie, CXError* pclErreur);
  u32 dwSetIntegrityCheckToAll(u32 nIdContexte, u32 nStatus, u8 byOn, CXError* pclErreur);
  u32 dwSetIntegrityCheck(const STIntegriteCS& st, CXError* pclErreur);
  u32 dwSetIntegrityCheck2(const STIntegriteCS& st, CXError* pclErreur);
  // ---- Server triggers, views, stored elements, backups and scheduled
  // tasks (CQBClientRequetesElements.cpp). A body holds the arguments in
  // their order (numbers little-endian at their width, texts as
  // SetSimpleString writes them for this client, the GUID as its 16 bytes),
  // then, for the requests that take them, the finished parts of clParties
  // (a u32 count, each part a u32 length and its bytes). Each answers the
  // reply's status (kSTATUT_ERREUR: the server's error in *pclErreur).
  static constexpr u32 kREQUETE_CHECK_VJL = 20;
  static constexpr u32 kREQUETE_AJOUTE_VJL = 1154;
  static constexpr u32 kREQUETE_SUPPRIME_VJL = 1155;
  static constexpr u32 kREQUETE_LISTE_TRIGGER = 1158;
  static constexpr u32 kREQUETE_DETRUIT_TRIGGER = 1159;
  static constexpr u32 kREQUETE_ACTIVE_TRIGGER = 1160;
  static constexpr u32 kREQUETE_AJOUTE_TRIGGER = 1161;
  static constexpr u32 kREQUETE_CHECK_TRIGGER = 1165;
  static constexpr u32 kREQUETE_CREE_VUE = 1246;
  static constexpr u32 kREQUETE_DETRUIT_VUE = 1247;
  static constexpr u32 kREQUETE_INFO_VUE = 1248;
  static constexpr u32 kREQUETE_CHECK_VUE = 1249;
  static constexpr u32 kREQUETE_SAUVEGARDE = 1168;
  static constexpr u32 kREQUETE_INFO_SAUVEGARDE = 1169;
  static constexpr u32 kREQUETE_ANNULE_SAUVEGARDE = 1170;
  static constexpr u32 kREQUETE_SAUVEGARDE_EX = 1175;
  static constexpr u32 kREQUETE_SAUVEGARDE_EX2 = 1189;
  static constexpr u32 kREQUETE_SAUVEGARDE_EX3 = 1199;
  static constexpr u32 kREQUETE_SAUVEGARDE_EX4 = 1226;
  static constexpr u32 kREQUETE_SUPPRIME_SAUVEGARDE = 1191;
  static constexpr u32 kREQUETE_RESTAURE = 1176;
  static constexpr u32 kREQUETE_RESTAURE_EX = 1188;
  static constexpr u32 kREQUETE_RESTAURE_DIFF = 1210;
  static constexpr u32 kREQUETE_AJOUTE_TACHE = 1171;
  static constexpr u32 kREQUETE_SUPPRIME_TACHE = 1172;
  static constexpr u32 kREQUETE_LISTE_TACHE = 1173;
  static constexpr u32 kREQUETE_ACTIVE_TACHE = 1174;
  static constexpr u32 kREQUETE_MODIFIE_TACHE = 1190;
  static constexpr u32 kREQUETE_INFO_TACHE = 1192;
  // The fields of a body, in the order they are added.
  class CChampsRequete {
   public:
    explicit CChampsRequete(const CQBClient* pcl) : m_pcl(pcl) {}
    CChampsRequete& n8(u8 n);
    CChampsRequete& n16(u16 n);
    CChampsRequete& n32(u32 n);
    CChampsRequete& n64(u64 n);
    CChampsRequete& s(const wchar_t* psz);
    CChampsRequete& octets(const void* p, std::size_t n);
    const CVJBuffer& clGet() const { return m_cl; }
    CVJBuffer* pclGet() { return &m_cl; }

   private:
    const CQBClient* m_pcl;
    CVJBuffer m_cl;
  };
  // Sends the fields, then the finished parts when pclParties is given.
  u32 dwRequeteChamps(u32 nRequete, const CChampsRequete& clChamps, const CVJBuffer* pclParties,
                      CVJBuffer* pclReponse, CXError* pclErreur);
  // One entry of a trigger or view check reply (the view's flag byte only
  // in a view reply).
  struct STCheckCS {
    std::wstring sNom;
    u32 nValeur = 0;
    u8 byFlag = 0;
  };
  // A check reply's part 0: a u32 count, then per entry a text, a u32 and,
  // for views (bVue), one byte; nothing after. False, *pTab untouched, for
  // any other reply.
  static bool s_bLitCheck(bool bUnicode, bool bVue, const u8* p, u64 n, std::vector<STCheckCS>* pTab);
  // A reply whose part 0 begins with a u32 (a backup or task number, an
  // activation's value); false when it does not.
  static bool s_bLitPremier32(const u8* p, u64 n, u32* pn);
  // A view information reply's part 0: the SQL text, then one byte.
  static bool s_bLitInfoVue(bool bUnicode, const u8* p, u64 n, std::wstring* ps, u8* pby);

  // ---- The size of a data file's files on the server
  // (CQBClientInfoFichier.cpp): request kREQUETE_INFO_FICHIER, the path as
  // a nullable string then u32 the file kinds (1 data, 2 index, 4 memo, 8
  // full-text); the reply's part 0 begins with the size, u64. The reply's
  // status; a reply too short for the size is kSTATUT_AUCUNE_REPONSE.
  static constexpr u32 kREQUETE_INFO_FICHIER = 1102;
  static constexpr u32 kFONC_INFO_FICHIER = 41;
  u32 dwHInfoFichier(const CNAQBConnectionDescription* pclConnexion, const wchar_t* pszChemin, u32 nQuoi,
                     i64* pllTaille, CXError* pclErreur);
  // The size a reply gives; false when it holds no part 0 of 8 bytes or more.
  static bool s_bLitTailleReponse(const u8* p, u64 n, i64* pllTaille);

  // Whether a table's data exists: u32 context number and the table's name
  // as given; status 1 when it does.
  static constexpr u32 kREQUETE_TABLE_EXISTE = 1017;

  // ---- The properties of a server's objects, read and written (the body is
  // CContextProprietesServeur.cpp's).
  static constexpr u32 kREQUETE_INFO_PROPRIETE = 1112;
  static constexpr u32 kREQUETE_MODIFIE_PROPRIETE = 1113;

  // ---- The replication of a server's databases (the bodies are
  // CContextReplication.cpp's): the protocol's initialisation, and this
  // system's own numbers for the information, trigger and deletions.
  static constexpr u32 kREQUETE_RS_INIT = 1227;
  static constexpr u32 kREQUETE_RS_INFO = 2201;
  static constexpr u32 kREQUETE_RS_DECLENCHE = 2202;
  static constexpr u32 kREQUETE_RS_SUPPRIME = 2203;
  static constexpr u32 kREQUETE_RS_SUPPRIME_EX = 2204;
  static constexpr u32 kREQUETE_RS_AJOUTE = 2221;
  static constexpr u32 kREQUETE_RS_MODIFIE = 2222;
  static constexpr u32 kREQUETE_RS_LISTE = 2223;
  static constexpr u32 kREQUETE_RS_LISTE_OPTIONS = 2224;
  // The named parameters of a server (the bodies are
  // CContextParametresServeur.cpp's): the load is the protocol's request,
  // the save, deletion and list this system's own numbers.
  static constexpr u32 kREQUETE_PARAMETRE_SAUVE = 2205;
  static constexpr u32 kREQUETE_PARAMETRE_SUPPRIME = 2206;
  static constexpr u32 kREQUETE_PARAMETRE_LISTE = 2207;
  static constexpr u32 kREQUETE_PARAMETRE_CHARGE = 1182;
  // ---- Performance figures, debugging commands, the network simulation
  // and the bench of an exchange (CQBClientDiagnostics.cpp).
  // The performance figures of a period: u32 start, u32 end (0: no end),
  // both seconds since 1970; the reply's part 0 holds the block as a u32
  // length and its bytes. Our own number.
  static constexpr u32 kREQUETE_INFO_PERF = 2301;
  static constexpr u32 kFONC_INFO_PERF = 67;
  u32 dwGetInfoPerf(u32 nDebut, u32 nFin, std::vector<u8>* pBloc, CXError* pclErreur);
  // The block of that reply; false, *pBloc untouched, for a reply whose
  // length passes its bytes or that holds bytes after the block.
  static bool s_bLitBlocPerf(const u8* p, u64 n, std::vector<u8>* pBloc);
  // A debugging command run by the server: u32 command, the parameter as
  // SetSimpleString writes it; the reply's text as for the lists
  // (s_bLitTexteReponse). Our own number.
  static constexpr u32 kREQUETE_DEBUG = 2302;
  static constexpr u32 kFONC_DEBUG = 96;
  u32 dwDebug(u32 nCommande, const wchar_t* pszParametre, wchar_t** ppszTexte, CXError* pclErreur);
  // One exchange of clTampon's bytes: u32 size, then the bytes; the reply's
  // part 0 begins with the server's own time, u32 milliseconds.
  static constexpr u32 kREQUETE_PING_PONG = 1200;
  u32 dwPingPong(const std::vector<u8>& tabTampon, u32* pnServeur, CXError* pclErreur);
  // The network simulation of the client's link: before each request of n
  // bytes the transport waits nAttenteSimulation(n) milliseconds (both
  // delays 0: none).
  void SetSimulationReseau(u32 nFixe, u32 nPar10000);
  u32 nGetDelaiFixe() const { return m_nDelaiFixe; }
  u32 nGetDelaiPar10000() const { return m_nDelaiPar10000; }
  // Fixed delay + delay per 10,000 bytes x n / 10,000, in unsigned 32-bit
  // arithmetic.
  static u32 s_nAttenteSimulation(u32 nFixe, u32 nPar10000, u32 nOctets) {
    return nFixe + nPar10000 * nOctets / 10000u;
  }
  u32 nAttenteSimulation(u32 nOctets) const;

  // ---- Stored procedures run on the server, the list of the stored
  // elements and the attachment of the server's debugger
  // (CQBClientProcedures.cpp; the procedure's parameters and reply are
  // ProcedureServeur.h's). Each answers the reply's status (kSTATUT_ERREUR:
  // the server's error in *pclErreur).
  static constexpr u32 kREQUETE_EXECUTE_PROCEDURE = 1153;
  static constexpr u32 kREQUETE_LISTE_ELEMENTS = 1157;
  static constexpr u32 kREQUETE_ATTACHE_DEBOGUEUR = 1166;
  static constexpr u32 kFONC_PROCEDURES = 71;
  static constexpr u32 kFONC_LISTE_ELEMENTS = 72;
  static constexpr u32 kFONC_DEBOGUEUR = 77;
  // Request 1153: u32 the context number, u32 the byte length of the
  // procedure's name with its terminating zero (0 and no bytes for no
  // name), the name (UTF-8 when the server has function 106, else code page
  // 1252), u32 the byte length of clCorps, then clCorps (the parameters'
  // body). The reply's parts into *pclReponse.
  u32 dwExecuteProc(u32 nIdContexte, const wchar_t* pszProcedure, const CVJBuffer& clCorps, CVJBuffer* pclReponse,
                    CXError* pclErreur);
  // Request 1157: u32 the options. *ppszTexte: the list (new[]), null when
  // the reply holds none; a damaged reply is kSTATUT_AUCUNE_REPONSE.
  u32 dwStoredElementList(u32 nOptions, wchar_t** ppszTexte, CXError* pclErreur);
  // The list of that reply: part 0 starts with a zero-terminated 8-bit text
  // (UTF-8 when bUnicode, else code page 1252), or is empty (no list:
  // *ppsz null). False, *ppsz null, for a text without its terminator or
  // that does not decode.
  static bool s_bLitListeElements(bool bUnicode, const u8* p, u64 n, wchar_t** ppsz);
  // Request 1166: the bytes of clPartie (the form of the attachment), then
  // those of the caller's debugger data (none when null).
  u32 dwAttacheDebogueur(const CVJBuffer& clPartie, const CVJBuffer* pclDonnees, CXError* pclErreur);

  // ---- The session a connection opens on its link (CQBClientSession.cpp),
  // our own numbers. The password never travels: the server keeps the
  // user's login digest (CHCrypto::ComputeLoginDigest, 20 bytes) and each
  // side proves it holds it over the two sides' fresh challenges:
  //   2401 challenge: the user's name; the reply's part 0 holds the
  //        server's challenge (16 bytes);
  //   2402 session: the user's name, the database, then the client's
  //        challenge (16 bytes) and proof (32 bytes); the reply's part 0
  //        holds u32 the session's id, then the server's proof (32 bytes).
  // A proof is HMAC-SHA-256 keyed by the login digest over the side's label
  // ("client" or "server", 6 bytes), the server's challenge, the client's
  // challenge and the user's name in UTF-8. The server's refusal raises its
  // error (a wrong name or password); a reply that does not read, or a
  // server's proof that does not match (a peer that does not know the
  // password), is 73205 naming the peer: no session is opened.
  static constexpr u32 kREQUETE_DEFI_SESSION = 2401;
  static constexpr u32 kREQUETE_OUVRE_SESSION = 2402;
  static constexpr std::size_t kTAILLE_DEFI = 16;
  static constexpr std::size_t kTAILLE_PREUVE = 32;
  static constexpr unsigned int kERREUR_SESSION_REFUSEE = 73205;
  using tabPreuve = std::array<u8, kTAILLE_PREUVE>;
  static tabPreuve s_tabPreuveSession(const u8* pEmpreinte, std::size_t nEmpreinte, bool bServeur,
                                      const u8* pDefiServeur, const u8* pDefiClient, const wchar_t* pszUtilisateur);
  // Opens the session of that user on the database; its id.
  u32 xnOuvreSession(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, const wchar_t* pszBase);
  // The id of the last session opened (0: none).
  u32 nGetIdSession() const { return m_nIdSession.load(); }

  // ---- Reads, writes and locks of a client data access on a server table
  // (CQBClientRequetesAcces.cpp). Each body holds the fields in the order
  // given (numbers little-endian at their width, the key name as
  // SetSimpleString writes it), then the finished parts of clParties when
  // the request takes them; the reply's parts go to *pclReponse and its
  // status is answered (kSTATUT_ERREUR: the server's error in *pclErreur).
  static constexpr u32 kREQUETE_PAGE = 1000;
  static constexpr u32 kREQUETE_PAGE_CLE = 1001;
  static constexpr u32 kREQUETE_PAGE_RECHERCHE = 1002;
  static constexpr u32 kREQUETE_AJOUTE = 1025;
  static constexpr u32 kREQUETE_MODIFIE = 1026;
  static constexpr u32 kREQUETE_SUPPRIME = 1027;
  static constexpr u32 kREQUETE_ECRIT = 1028;
  static constexpr u32 kREQUETE_RAYE = 1029;
  static constexpr u32 kREQUETE_LIT = 1036;
  static constexpr u32 kREQUETE_BLOQUE_FICHIER = 1039;
  static constexpr u32 kREQUETE_DEBLOQUE_FICHIER = 1040;
  static constexpr u32 kREQUETE_BLOQUE_NUMENR = 1041;
  static constexpr u32 kREQUETE_DEBLOQUE_NUMENR = 1042;
  static constexpr u32 kREQUETE_ETAT = 1049;
  static constexpr u32 kREQUETE_INFO_BLOCAGE = 1082;
  static constexpr u32 kREQUETE_SUPPRIME_TOUT = 1186;
  // A page of a key browse: 1000 u32 access, key name, u8 direction, i64
  // step, u32 options, u8 filter, u32 page id, u32 minimum, u32 maximum,
  // u32 page size, i64 record number, u8 not filled; 1001 the same without
  // the record number, then the position's part (u8 15, the position
  // object); 1002 u32 access, key name, u32 options, u8 filter, u32 page
  // id, u32 minimum, u32 maximum, u32 page size, then the value's part
  // (u32 size, the bytes).
  struct STPageCS {
    u32 nIdAcces = 0;
    const wchar_t* pszCle = L"";
    u8 byDirection = 0;
    i64 llPas = 0;
    u32 nOptions = 0;
    u8 byFiltre = 0;
    u32 nIdPage = 0;
    u32 nMin = 0;
    u32 nMax = 0;
    u32 nTaille = 0;
    i64 llNumero = -1;
    u8 byNonRemplie = 0;
  };
  u32 dwGetPage(const STPageCS& st, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwGetPageKey(const STPageCS& st, const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwGetPageRecherche(const STPageCS& st, const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);
  // 1003, a page at a place of the key: u32 access, key, u32 place, u32
  // precision, u32 options, u8 filter, u32 page id, u32 minimum, u32
  // maximum, u32 page size, i64 record number, u8 flag.
  static constexpr u32 kREQUETE_POSITIONNE = 1003;
  u32 dwHPositionneAndGetPage(const STPageCS& st, u32 nPlace, u32 ePrecision, CVJBuffer* pclReponse,
                              CXError* pclErreur);
  // 1036: u32 access, i64 number, u32 options, u8 lock type, u8 flag.
  u32 dwHLit(u32 nIdAcces, i64 llNumero, u32 nOptions, u8 byLock, u8 byFlag, CVJBuffer* pclReponse,
             CXError* pclErreur);
  // 1025: u32 access, u32 options, the record's parts; 1026 and 1028: u32
  // access, i64 number, u32 options, the record's parts; 1027 and 1029:
  // u32 access, i64 number, u32 options.
  u32 dwAjouteRecord(u32 nIdAcces, u32 nOptions, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                     CXError* pclErreur);
  u32 dwModifieRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                      CXError* pclErreur);
  u32 dwEcritRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                    CXError* pclErreur);
  u32 dwSupprimeRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwRayeRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, CVJBuffer* pclReponse, CXError* pclErreur);
  // 1039: u32 access, u32 lock type; 1040: u32 access; 1041: u32 access,
  // i64 number, u32 lock type; 1042: u32 access, i64 number; 1049: u32
  // access, i64 number; 1186: u32 access.
  u32 neHBloqueFichier(u32 nIdAcces, u32 eType, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 nHDebloqueFichier(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 nHBloqueNumEnr(u32 nIdAcces, i64 llNumero, u32 eType, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 nHDebloqueNumEnr(u32 nIdAcces, i64 llNumero, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHEtat(u32 nIdAcces, i64 llNumero, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwSupprimeTout(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur);
  // 1082: u32 context id, u32 access, the table name (empty: the
  // access's), i64 number; the reply's part 0 holds the holder's text
  // (SetSimpleString's form), given in *ps (empty when the part holds
  // none that reads).
  u32 dwHInfoBlocage(u32 nIdContexte, u32 nIdAcces, const wchar_t* pszTable, i64 llNumero, std::wstring* ps,
                     CXError* pclErreur);
  // 1037: u32 access, u32 page id; 1035, 1117 and 1126: u32 access; 1145:
  // u32 access, i64 number.
  static constexpr u32 kREQUETE_ANNULE_RECHERCHE = 1037;
  static constexpr u32 kREQUETE_LIBERE = 1035;
  static constexpr u32 kREQUETE_DEBLOQUE_TOUT = 1117;
  static constexpr u32 kREQUETE_LIBERE_TRANSACTION = 1126;
  static constexpr u32 kREQUETE_LIBERE_TRANSACTION_NUMENR = 1145;
  u32 dwHAnnuleRecherche(u32 nIdAcces, u32 nIdPage, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHLibere(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHDebloqueFichierAndDeleteAllLocks(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwFreeTransaction(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwFreeTransactionRecnum(u32 nIdAcces, i64 llNumero, CVJBuffer* pclReponse, CXError* pclErreur);
  // Positions of a key browse kept on the server; a position part is the
  // position object in its client/server form (kind byte first):
  //   1050 back to a saved position: u32 access, key, u32 page id, u32
  //        options; part: the saved server position;
  //   1052 the position of a key never browsed: u32 access, key, u32 page
  //        id;
  //   1053 the position brought up to date: u32 access, key, u32 page id;
  //        part: the current server position;
  //   1044 the place of the browse in the key: u32 access, key, u32
  //        precision, u32 options; part: the current server position;
  //   1051 a move by a count: u32 access, key, i64 count, u32 mode; part
  //        (mode 1): the current server position;
  //   1043 a change of browse key: u32 access, u32 page id, i64 record
  //        number, key, u8 flag, u32 options; part: the current record.
  static constexpr u32 kREQUETE_CHANGE_CLE = 1043;
  static constexpr u32 kREQUETE_POSITION_COURANTE = 1044;
  static constexpr u32 kREQUETE_RETOUR_POSITION = 1050;
  static constexpr u32 kREQUETE_DEPLACEMENT = 1051;
  static constexpr u32 kREQUETE_POSITION_NON_COMMENCEE = 1052;
  static constexpr u32 kREQUETE_POSITION_A_JOUR = 1053;
  u32 dwHRetourPosition(u32 nIdAcces, const wchar_t* pszCle, u32 nIdPage, u32 nOptions, const CVJBuffer& clParties,
                        CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwGetPositionWhenParsingNotStarted(u32 nIdAcces, const wchar_t* pszCle, u32 nIdPage, CVJBuffer* pclReponse,
                                         CXError* pclErreur);
  u32 dwGetUpdatePosition(u32 nIdAcces, const wchar_t* pszCle, u32 nIdPage, const CVJBuffer& clParties,
                          CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHPositionCourante(u32 nIdAcces, const wchar_t* pszCle, u32 ePrecision, u32 nOptions,
                          const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwTableVirtualMove(u32 nIdAcces, const wchar_t* pszCle, i64 llNombre, u32 eMode, const CVJBuffer* pclParties,
                         CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHChangeCle(u32 nIdAcces, u32 nIdPage, i64 llNumero, const wchar_t* pszCle, u8 byFlag, u32 nOptions,
                   const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur);
  // 1096 the ban on modifications of the table, 1097 its end: u32 access.
  // 1098 a record's version and time: u32 access, i64 number, u8 1 when
  // the version is not wanted, u16 the caller's version, u8 1 when the
  // time is not wanted, u32 the caller's time, u32 mode; the reply's part
  // 0, after its lead byte, u16 version and u32 time, given in *pwVersion
  // and *pnTemps (a reply that holds them only).
  static constexpr u32 kREQUETE_INTERDIT_MODIF = 1096;
  static constexpr u32 kREQUETE_FIN_INTERDIT_MODIF = 1097;
  static constexpr u32 kREQUETE_INFO_ENREG = 1098;
  u32 dwHInterditModif(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHFinInterditModif(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur);
  u32 dwHRecordInfo(u32 nIdAcces, i64 llNumero, bool bSansVersion, u16* pwVersion, bool bSansTemps, u32* pnTemps,
                    u32 eMode, CXError* pclErreur);

 private:
  // The server calls' handlers (CQBClientAppels.cpp).
  eRECU __eTraiteAppel(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelPageVue(const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelErreurVue(const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelMemoVue(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelBlocMemoVue(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelAction(u32 nNumero, const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelLimitePage(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelPositionCourante(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelJauge(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  eRECU __eAppelLiens(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  // A call given to a pool thread, and its end.
  class CAppelPool;
  friend class CAppelPool;
  bool __bAppelSurPool(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps);
  void __FinAppelPool();
  mutable std::mutex m_mutexAppelsPool;
  std::condition_variable m_cvAppelsPool;
  int m_nAppelsPool = 0;  // guarded by m_mutexAppelsPool
  std::wstring m_sApplication;
  mutable std::mutex m_mutexErreurLien;
  std::unique_ptr<CXError> m_pclErreurLien;  // guarded by m_mutexErreurLien
  std::atomic<u32> m_nAppelsRecus{0};
  std::atomic<u32> m_nIdSession{0};
  u32 m_nDelaiFixe = 0;
  u32 m_nDelaiPar10000 = 0;
};

}  // namespace vj
