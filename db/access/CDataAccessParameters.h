// CDataAccessParameters: what the application set about one logical table
// in one engine context, before or while the table is open: its names,
// directory, password, lock mode and method, journal paths, location, the
// table's and its items' statuses, and the procedures of the error
// assistance. The table manager keeps one object per logical name and a
// default one for "*"; each data access on the table holds a reference.
//
// A change that a server must know (the table on a database server) clears
// the sent flag and goes to the server's connection when the table has an
// open one; without one nothing is sent and the flag stays clear.
//
// Client/server form (object kind 24), after its kind byte:
//   nullable string      abbreviation (at most two characters kept)
//   nullable string      password
//   u8                   explicit password flag
//   status set           CStatusTable's form
//   i32, i32             lock mode, lock method
//   nullable string x 2  directory, physical name
//   u8                   0 (no connection travels)
//   i32                  distant access kind
//   nullable string x 3  distant access texts
//   i32, i32             distant access number, flag (sign-extended)
//   nullable string x 3  save-table path, operation-table path, journal
//                        information
//   i32                  location kind
//   i32, values          location count, each value in its serialised form
// Integers little-endian; strings as CSerialiseClientServeur writes them
// for the peer. The log backup path, error assistance, item statuses and
// triggers do not travel.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CStatusItem.h"
#include "db/access/CStatusTable.h"
#include "db/tablemanager/CTriggerList.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashTableBounce;
class CNAQBConnectionDescription;
class CQBClient;
class CVJBuffer;
class IAppelMethode;
class IFoncSupported;

// One procedure of the error assistance.
struct _stONERRORDEF {
  int eType = 0;             // kind of call
  std::wstring sProcedure;   // procedure name
  IAppelMethode* piAppel = nullptr;  // call object (one reference)
};

class CDataAccessParameters : public CVJUnknown {
 public:
  static constexpr u8 kOBJET_PARAMETRES = 24;
  static constexpr int kMODE_DEFAUT = 0x406;
  static constexpr int kMODE_DEFAUT_WEB = 0x407;
  static constexpr int kMETHODE_DEFAUT = 1020;
  static constexpr int kACCES_DISTANT_DEFAUT = 1;
  static constexpr int kNUMERO_DISTANT_DEFAUT = 5001;
  static constexpr int kNB_ASSISTANCES = 9;
  // The error kinds of the nine slots of the error assistance, in order.
  static constexpr int kTYPES_ERREUR[kNB_ASSISTANCES] = {1, 512, 2, 4, 8, 16, 128, 256, 1024};
  // Kinds of the changes sent to a server.
  enum eUpdateDataAccessParameter : int {
    UPD_ABREVIATION = 0,
    UPD_MOT_DE_PASSE = 1,
    UPD_REPERTOIRE = 3,
    UPD_STATUS_ITEM = 4,
    UPD_JOURNAL = 5,
    UPD_LOCATION = 6,
    UPD_NOM_PHYSIQUE = 7,
    UPD_MODE = 8,
    UPD_METHODE = 9,
    UPD_TOUT = 10,
    UPD_STATUS_7 = 11,
    UPD_STATUS_9 = 12,
    UPD_STATUS = 13,
  };

  // Every field at its default: "*", no context.
  CDataAccessParameters();
  // The name and abbreviation copied (none: empty); with a model, its
  // settings (xCopy without the names).
  // The parameters of a query's or a view's name are made at its making and
  // freed at its close, every statement: blocks of their size from a
  // recycler, any other size (a derived set's) from the heap.
  static constexpr std::size_t kMAX_PARAMETRES_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;
  CDataAccessParameters(CContext* pclContexte, const wchar_t* pszNom, const wchar_t* pszAbreviation,
                        const CDataAccessParameters* pclModele);
  ~CDataAccessParameters() override;
  CDataAccessParameters(const CDataAccessParameters&) = delete;
  CDataAccessParameters& operator=(const CDataAccessParameters&) = delete;

  // ---- Names.
  const wchar_t* pszGetName() const { return m_sNom.c_str(); }
  const wchar_t* pszGetAbbreviation() const { return m_szAbreviation; }
  void xSetTableName(const wchar_t* pszNom) { m_sNom = pszNom != nullptr ? pszNom : L""; }
  void xSetTableAbbreviation(const wchar_t* psz);

  // ---- Password.
  // The table's password; null when none is set.
  const wchar_t* pszGetPassword() const { return m_bPassword ? m_sPassword.c_str() : nullptr; }
  // Sets the password (null: none) without anything else.
  void SetPassword(const wchar_t* pszPassword);
  // Sets the explicit flag and the password (empty or none removes it);
  // sends it when it changed other than in letter case.
  void xSetPassword(const wchar_t* pszPassword, bool bExplicite, bool bEnvoi);
  bool bGetExplicitPassword() const { return m_bMotDePasseExplicite; }

  // ---- Directory and physical name.
  // The directory when it was set explicitly; else the database of a
  // connection to local files when it names one; else the stored one.
  const wchar_t* pszGetDirectory() const;
  bool bDirectorySet() const { return m_bRepertoireFixe; }
  // Standardised (right spaces and a trailing separator removed), every
  // "/" a "\"; empty or none removes it.
  void xSetDirectory(const wchar_t* pszRepertoire, bool bEnvoi);
  const wchar_t* pszGetPhysicalName() const { return m_bNomPhysique ? m_sNomPhysique.c_str() : nullptr; }
  // Trailing white space removed; empty or none removes it.
  void xSetPhysicalName(const wchar_t* pszNom, bool bEnvoi);

  // ---- Journal.
  const wchar_t* pszGetJournalInfo() const { return m_tabJournal[3].bPresent ? m_tabJournal[3].s.c_str() : nullptr; }
  void xSetJournalInfo(const wchar_t* psz);
  // The save-table path, the operation-table path and the log backup path
  // (0, 1, 2); null when not set.
  const wchar_t* pszGetPathJNL(int i) const {
    return i >= 0 && i < 3 && m_tabJournal[i].bPresent ? m_tabJournal[i].s.c_str() : nullptr;
  }
  void xSetPathJNL(const wchar_t* pszSauvegarde, const wchar_t* pszOperation, const wchar_t* pszCopie);

  // ---- Location.
  // Where the table's files lie: 1 on disk or inside a library file of the
  // application (the machine is asked first).
  int eGetLocation() const { return m_eLocation; }
  int eGetLocation(int* pnNombre, const CAny** ppValeurs) const;
  void SetLocation(int e) { m_eLocation = e; }
  void xSetLocation(int e, int nNombre, const CAny* pValeurs);

  // ---- Lock mode and method.
  int eGetLockMode() const { return m_eMode; }
  int eGetLockMethode() const { return m_eMethode; }
  void SetLockMode(int e);
  void SetLockMethode(int e);

  // ---- Distant access.
  int eGetDistantAccess() const { return m_eAccesDistant; }
  int nGetDistantAccessNumber() const { return m_nAccesDistant; }
  bool bGetDistantAccessFlag() const { return m_bAccesDistant != 0; }
  const wchar_t* pszGetDistantAccessText(int i) const {
    return i >= 0 && i < 3 && m_tabDistant[i].bPresent ? m_tabDistant[i].s.c_str() : nullptr;
  }
  void SetDistantAccess(int e, const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, bool bFlag,
                        int nNumero);

  // ---- Statuses.
  CStatusTable& clGetStatus() { return m_clStatus; }
  const CStatusTable& clGetStatus() const { return m_clStatus; }
  // An item's status 0, 5 or 15 from its item status (0 for any other
  // number); for "*", none or an item without one, the table's.
  int nGetStatus(const wchar_t* pszItem, int nStatus) const;
  // The table status; sent with send: 7 [11], 9 [12 then 13], 17 [13].
  int nSetStatus(int nStatus, int nValeur, bool bEnvoi);
  // For "*" the table's and every item status's; for an item its own
  // (made with the table's 0, 5 and 15). The previous value.
  int xnSetStatus(const wchar_t* pszItem, int nStatus, int nValeur, bool bEnvoi);
  // The item status of the name: with bEnregistre the kept one (made and
  // kept when none); without, a new unkept copy (or a new one) that the
  // caller releases. *pbCree: whether a new one was made.
  // nPlace: where the name is expected among the kept ones (the item
  // values of a table's access ask in the order their items' statuses
  // were kept), looked at first.
  CStatusItem* xpclGetStatusItem(const wchar_t* pszItem, bool bEnregistre, bool* pbCree,
                                 std::size_t nPlace = kPLACE_INCONNUE);
  static constexpr std::size_t kPLACE_INCONNUE = static_cast<std::size_t>(-1);
  int nGetNbStatusItem() const { return static_cast<int>(m_tabStatusItem.size()); }
  // The kept item status of the name (case and accents ignored); none when
  // none is kept.
  const CStatusItem* pclFindStatusItem(const wchar_t* pszItem) const { return __pclFindStatusItem(pszItem); }

  // ---- Error assistance.
  // kinds: a mask of the slots' error kinds. With a name each selected
  // slot takes the call kind, the name and the call object (one reference);
  // without, each is freed. The record goes when all nine are empty.
  void xHSurErreur(int nTypes, int eTypeAppel, const wchar_t* pszProcedure, IAppelMethode* piAppel);
  // The slot of an error kind; null for another kind or without record.
  const _stONERRORDEF* GetOnErrorCall(int eType) const;
  bool bHasOnErrorRecord() const { return m_pAssistance != nullptr; }

  // ---- Triggers of the table, under its name (see CTriggerList).
  void xAddTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition, const wchar_t* pszProcedure,
                   CContext* pclContexte) {
    __TriggersNommes().xAddTrigger(nFonction, ePosition, pszProcedure, pclContexte);
  }
  void xDeleteTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
    m_clTriggers.xDeleteTrigger(nFonction, ePosition);
  }
  void xActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
    m_clTriggers.xActivateTrigger(nFonction, ePosition);
  }
  void xDeActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
    m_clTriggers.xDeActivateTrigger(nFonction, ePosition);
  }
  void xHListeTrigger(std::wstring* ps) { __TriggersNommes().xHListeTrigger(ps); }
  bool xbExecuteTrigger(CContext* pclContexte, unsigned int nFonction, CTrigger::ePOSITION ePosition) {
    return __TriggersNommes().xbExecuteTrigger(pclContexte, nFonction, ePosition);
  }
  const CTriggerList& clGetTriggers() const { return m_clTriggers; }

  // ---- Connection.
  // The connection the table belongs to (no reference given); none when
  // none was set.
  CNAQBConnectionDescription* xpclGetConnectionDescription(bool bCherche);
  // Holds the description (one reference; none releases the former one):
  // a connection to local files gives its database as directory, without
  // the directory counting as set; any provider but a native driver's
  // removes the directory. Sends the whole object when it was not sent.
  void xSetConnection(CNAQBConnectionDescription* pclConnexion);
  // xSetConnection with a copy of the other's connection, or with none.
  void __xGetConnectionCopy(const CDataAccessParameters& cl);

  // ---- Copies for another context.
  // Records the pair in the copy map, then takes the source's settings for
  // the context: names, error assistance, password, journal texts,
  // directory, physical name, distant access texts, number and flag (kind
  // 1), the connection through the copy map, lock mode and method,
  // location, the item statuses it lacks and the statuses.
  void vxCopyContext(CContext* pclContexte, const CDataAccessParameters* pclSource, CHashTableBounce* pclCopies);
  // A new object (one reference) filled by vxCopyContext; none left behind
  // when that fails.
  CDataAccessParameters* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const;
  CContext* pclGetContext() const { return m_pclContexte; }

  // ---- Whole object.
  bool bEqualButName(const CDataAccessParameters& cl) const;
  // The settings of the source; its names too with bNom.
  void xCopy(const CDataAccessParameters& cl, bool bNom);
  // The server holds the current parameters.
  bool bSent() const { return m_bEnvoye; }
  // Sends the password again on that server client (the sent flag then
  // set). False, nothing sent, without a client or a context.
  bool bResendPassword(CQBClient* pclClient);
  bool bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags);
  // Reads the form after its kind byte. False on a short or malformed
  // form; the fields read so far then hold what was read, every one valid.
  bool bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags);

 private:
  // The trigger list, under the table's current name.
  CTriggerList& __TriggersNommes() {
    m_clTriggers.SetTableName(m_sNom.c_str());
    return m_clTriggers;
  }
  struct STTexte {
    std::wstring s;
    bool bPresent = false;
    void Set(const wchar_t* psz) {
      bPresent = psz != nullptr && *psz != 0;
      s = bPresent ? psz : L"";
    }
    const wchar_t* psz() const { return bPresent ? s.c_str() : nullptr; }
    bool operator==(const STTexte& o) const { return bPresent == o.bPresent && s == o.s; }
  };
  struct STStatusNomme {
    std::wstring sNom;
    CStatusItem* pcl;  // one reference
  };
  using TabAssistance = std::unique_ptr<_stONERRORDEF[]>;

  static int __nSlot(int eType);
  void __FreeAssistance();
  void __FreeStatusItems();
  // The status items of a set that ends, given to the thread's keeper when
  // nobody else holds any of them or their managements (else freed), for
  // the next copy of a set's status items made on the thread
  // (__xCopyStatusItems): a statement's access whose statuses are connected
  // anew copies its table's set and ends it with the statement.
  void __RendStatusItems() noexcept;
  struct STStatutsRendus;
  static STStatutsRendus& __s_stStatutsRendus() noexcept;
  void __xCopyStatusItems(const CDataAccessParameters& cl);
  // A status item added under its name; bCherche: the search of that name
  // found none (else the names are no longer known distinct).
  void __xAjouteStatusItem(const wchar_t* pszItem, CStatusItem* pcl, bool bCherche);
  void __EffacePassword();
  CStatusItem* __pclFindStatusItem(const wchar_t* pszItem, std::size_t nPlace = kPLACE_INCONNUE) const;
  // Clears the sent flag and hands the change to the table's server
  // connection when one is open.
  void UpdateServer(int eKind, const wchar_t* psz, int nValeur, int nValeur2);
  // The change's content as the one part of a body, sent as request 1081;
  // the sent flag then set.
  void _UpdateServerSend(CQBClient* pclClient, int eKind, const wchar_t* psz, int nValeur, int nValeur2);

  std::wstring m_sNom = L"*";
  wchar_t m_szAbreviation[3] = {0, 0, 0};
  CTriggerList m_clTriggers;
  std::unique_ptr<_stONERRORDEF[]> m_pAssistance;
  std::wstring m_sPassword;
  bool m_bPassword = false;
  CStatusTable m_clStatus;
  int m_eMode = kMODE_DEFAUT;
  int m_eMethode = kMETHODE_DEFAUT;
  std::vector<STStatusNomme> m_tabStatusItem;
  // The locale information under which the names of m_tabStatusItem were
  // each found equal to none before it (a name is added where the search
  // found none), so that a name written the same is the one the locale's
  // comparison finds; null: not known (names added under different ones,
  // an absent name added, or none yet).
  const void* m_pLocaleStatusDistincts = nullptr;
  bool m_bMotDePasseExplicite = false;
  std::wstring m_sRepertoire;
  bool m_bRepertoire = false;
  std::wstring m_sNomPhysique;
  bool m_bNomPhysique = false;
  int m_eAccesDistant = kACCES_DISTANT_DEFAUT;
  STTexte m_tabDistant[3];
  int m_nAccesDistant = kNUMERO_DISTANT_DEFAUT;
  u8 m_bAccesDistant = 0;
  STTexte m_tabJournal[4];  // save table, operation table, log backup, journal information
  int m_eLocation = 1;
  std::vector<CAny> m_tabLocation;
  bool m_bEnvoye = true;
  bool m_bRepertoireFixe = false;
  CNAQBConnectionDescription* m_pclConnexion = nullptr;  // one reference
  CContext* m_pclContexte = nullptr;
};

}  // namespace vj
