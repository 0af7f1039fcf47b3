// CSnapShotQBClient: a view that a database server builds, held on the
// client in its own memory table. The server sends the view's records as
// pages (CTrameSorter puts them back in order); a fill thread of the
// engine's pool appends each page's lines to the memory table while the
// program already reads the records received. A read that needs the whole
// view waits for the end of the fill as with every view.
//
// Lifecycle: made by the server view factory on the reply to the creation
// request (its server id, charset, sort and SQL code from part 3), run by
// xHExecuteVue (request 1009, or 1198 with texts in their ANSI-or-wide
// form), each execution a new fill generation whose pages alone are
// appended; ended by _vTerminate, which closes the view's access on the
// server (request 1007, its errors swallowed) and lets the connection go.
//
// Threads: the receive handlers call AddTrame from any thread; the view's
// section guards the memory table and the record being appended; the
// stop flag and the generation are atomic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/clientserver/CTrameSorter.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/query/CSnapShot.h"
#include "include/IReconnectable.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCorpsClientServeur;
class CMemo;
class CHashInfoCpyCtx;
class CReconnectInfo;
class CSimpleConstBufferConveyor;
class ICopyContextInfo;
class CNAQBConnection;
class CQBClient;
class CRecordQB;
class CVJBuffer;
class CXError;

class CSnapShotQBClient final : public CSnapShot,
                                public IReconnectable,
                                private CTrameSorter::IVue,
                                private vueserveur::IDestinationPage {
 public:
  static constexpr int kTYPE_ACCES = 20;
  static constexpr u32 kREQUETE_EXECUTE_VUE = 1009;
  static constexpr u32 kREQUETE_EXECUTE_VUE_AU = 1198;
  static constexpr u32 kREQUETE_FERME_ACCES = 1007;
  static constexpr u32 kFONC_VUE_AU = 34;
  static constexpr unsigned int kERREUR_FONCTION = 73234;

  // The view on the connection (one reference taken on it).
  CSnapShotQBClient(CNAQBConnection* pclCnx, const wchar_t* pszNom, CDataAccessParameters* pclParametres,
                    CContext* pclContexte);
  ~CSnapShotQBClient() override;
  // The view bound to its memory table; a failure destroys it and passes
  // on.
  static CSnapShotQBClient* pclCreateSnapShotQBClient(CNAQBConnection* pclCnx, const wchar_t* pszNom, CTable* pclTable,
                                                      CDataAccessParameters* pclParametres, CContext* pclContexte,
                                                      int nMode);

  int eGetAccessType() const override { return kTYPE_ACCES; }
  bool vbSnapShot() const override { return true; }
  // A server view reads no source of its own.
  void vSetSourceDataAccess(CDataAccess* /*pcl*/) override {}
  void xInitRouting() override { CDataAccess::xInitRouting(); }
  u32 nGetRecordRoutingSizeFromSource() const override { return m_nTailleRoutage; }
  void _vxLockSource() override {}
  void _vxUnLockSource() override {}
  // The current record's items copied by name into the current record of
  // the source table's access of the view's context (opened when the table
  // manager keeps a description of the table, nothing when it keeps none),
  // and back from it when that access is open (CSnapShotQBClientSource.cpp).
  void vxCopyCurrentRecordIntoSource() override;
  void vxInitCurrentRecordFromSource() override;
  static constexpr u32 kCOPIE_PAR_NOM = 2048;

  void SetRouting(i64 llOffset, u32 nTaille) {
    m_llOffsetRoutage = llOffset;
    m_nTailleRoutage = nTaille;
  }
  i64 llGetRoutingOffset() const { return m_llOffsetRoutage; }
  void xSetTableSrc(const wchar_t* psz) { m_sTableSource = psz != nullptr ? psz : L""; }
  const std::wstring& sGetTableSrc() const { return m_sTableSource; }
  u32 nGetServerId() const { return m_nIdServeur; }
  u32 nGetCharset() const { return m_nCharset; }
  u8 byGetGeneration() const { return m_byGeneration.load(); }
  CNAQBConnection* pclGetConnection() const { return m_pclCnx; }

  // Part 3 of the creation reply: sort direction and order, sort items,
  // server id, charset, SQL code; 72326 when it does not read.
  void xDeserializeSnapShotAfterInit(CVJBuffer* pclPartie);
  // The creation keeps its options: every execution sends them.
  void xHCreeVue(const std::vector<_stITEMNAMEORDERED>& tabTri, const std::wstring& sCondition, int nOptions,
                 u32 nParametre) override {
    m_nOptions = static_cast<u32>(nOptions);
    CSnapShot::xHCreeVue(tabTri, sCondition, nOptions, nParametre);
  }
  using CSnapShot::xHCreeVue;
  // Runs the view on the server and starts the fill; the server's refusal
  // is its error.
  void xHExecuteVue(const CAUStringManip& clCondition) override;
  using CSnapShot::xHExecuteVue;
  void xHEffaceVue() override;
  // A server view is not written back to a file from the client: 73234.
  void xHVueVersFichier() override;
  // A page the server pushed (the call data: view id, body length, body);
  // false when it is damaged or not of the current generation.
  bool AddTrame(const u8* pby, std::size_t n) { return m_clSorter.AddTrame(pby, n); }
  std::size_t nGetQueuedPages() const { return m_clSorter.nGetNbTrames(); }

  // ---- Queries the server ran: the other connections the query uses.
  // Adds one (one reference) unless it is the view's own or already held.
  void AddConnection(CNAQBConnection* pclCnx);
  bool bUseConnection(const CNAQBConnection* pclCnx) const;

  // ---- The view's own requests (CSnapShotQBClientRequetes.cpp).
  static constexpr u32 kREQUETE_VERSION = 1059;
  static constexpr u32 kREQUETE_ECHAPPE = 1193;
  static constexpr int kFONC_ECHAPPE = 91;
  // The version of the view's data on the server; the server's refusal is
  // its error.
  i64 xnHVersion() override;
  // Interrupts the server's running request when it knows how (function
  // 91); its answer is not read and never fails the caller.
  void OnEscape();
  // ---- What the view answers of itself (CSnapShotQBClientRequetes.cpp).
  // The character set the server declared for the view.
  u32 vxdwGetCharset() const override { return m_nCharset; }
  // Reads the view's first record (no item, in the order of the adds).
  void xAutoRead();
  // A query's view that nothing has read yet reads its first record.
  void vxAutoRead() override;

  void vxThread_xFill(CSnapshotThread* pclThread) override;
  // Its fill is the server's: always on the worker.
  bool _vbRemplitSurAppelantPermis() const override { return false; }
  void _vTerminateSnapShotThread(CSnapshotThread** ppclThread, bool bFree) override;
  void _vTerminate() override;

  // ---- What the server calls to the client reach (CSnapShotQBClientAppels.cpp).
  // The client of the view's connection (null without one).
  CQBClient* pclGetClientServeur() const;
  // Puts the view in the cache manager's table under its server id, with
  // a reference on the manager held until the view leaves it at its end;
  // nothing without an engine manager. Throws std::bad_alloc.
  void xRegisterServeur();
  bool bRegisteredServeur() const { return m_bInscrite; }
  // An error the server met while it built pages (server call 6, or the
  // failed link): kept (the last one wins) until the fill thread hands it
  // to the program; the fill thread waiting for pages wakes.
  void SetErrorDuringThreadFilling(const CXError& clErreur);
  bool bErrorDuringThreadFillingKept() const;
  // The pending filling error (a copy naming the view); without one, while
  // the fill runs, the failed link's error becomes the view's filling
  // error, which its fill then hands to the program. An error kept when
  // the fill has ended goes at the next execution.
  CXError* vpclGetLastFillingError() const override;
  // The program's decision on the pending error; returns once the fill
  // thread has taken it (or has ended).
  void vSetFillingErrorHandled(bool bHandled) override;

  // ---- Lines whose memos come before their page, and the program's
  // decision on a filling error (CSnapShotQBClientMemos.cpp).
  // The record of a memo line (made for the line id when missing, one
  // reference kept) takes the memo of that index, its description read
  // from part 0 of the message (the memo's object form) and its first
  // block; the memo (the line's). False, nothing kept, when the
  // description does not read or the index is no memo item of the view.
  CMemo* xpclAddRecordMemoForPage(const vueserveur::STAppelMemo& st);
  // A further block of a memo line's memo; false for a line or memo the
  // view does not hold.
  bool xbAddBlocMemoLigne(const vueserveur::STAppelMemo& st);
  std::size_t nGetMemoLines() const;
  // The record prepared for a line (null: none).
  CRecord* pclGetLigneMemo(u32 nIdLigne) { return vpclGetLigneMemo(nIdLigne); }
  // Tells the server the decision on a filling error (request 1010: u32
  // server id, u8 1 handled).
  static constexpr u32 kREQUETE_DECISION_ERREUR = 1010;

  // ---- Copies (CSnapShotQBClientCopie.cpp).
  static constexpr u32 kREQUETE_COPIE_ACCES = 1118;
  static constexpr u32 kFONC_COPIE_ACCES = 49;
  // A view without connection, which a copy for another context fills.
  CSnapShotQBClient();
  // This view becomes a copy of the source view on the server: the
  // source's sort direction and charset, and the id of the new access the
  // server made from the source's (73234 without server function 49; the
  // server's refusal is its error).
  void xInitFromSnapShot(const CSnapShotQBClient* pclSource);
  u32 nGetSourceServerId() const { return m_nIdServeurSource; }
  // The copy for another engine context: routing, charset, options and
  // source table as the source's; the source's server id kept until the
  // patch, the connection the copy the map holds for the source's (else
  // the source's own, shared: no copy of a connection is made here), and
  // the copy information told that the server must duplicate the source's
  // access. A failed copy answers null.
  CTableAccess* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 u32 nOptions) const override;
  void vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;
  using CSnapShot::vxCopyContext;
  // Once the servers copied the context: the id of the duplicate of the
  // source's access (kind 0, or any) becomes the view's server id.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclIds, bool bDeja) override;

  // ---- The end of a context's sessions (CSnapShotQBClientReconnexion.cpp).
  static constexpr u32 kFONC_FIN_GROUPEE = 66;
  // When the view's server takes its accesses' ends in one request
  // (function 66) and the view has a server id: the view ends here, hands
  // out its connection (its reference goes with the id) and its id, and
  // closes nothing itself; else 0, the view untouched (it closes on its
  // own).
  u32 nTerminateCS(CNAQBConnection** ppclCnx);

  // ---- Reconnection (CSnapShotQBClientReconnexion.cpp).
  static constexpr int kRECONNEXION_ID = 3;
  static constexpr unsigned int kERREUR_RECONNEXION_REMPLISSAGE = 73263;
  // The view's part of the reconnection state (none without server id or
  // when its connection is not reconnected); a query view that is not
  // written back is not replayed and loses its server id; a view being
  // filled that has a current record cannot be replayed (73263).
  void vxReconnect(CReconnectInfo* pclInfo) override;
  // The server's new id of the view (a u32 of the answer).
  void vxReconnectPatch(CReconnectInfo* pclInfo, CSimpleConstBufferConveyor* pclReponse) override;
  int veGetReconnectID() override { return kRECONNEXION_ID; }
  // The new id at the start of the server's answer; false when it is
  // shorter than a u32.
  static bool s_bLitIdReconnexion(const CSimpleConstBufferConveyor* pclReponse, u32* pnId);

  // ---- Writes (CSnapShotQBClientEcriture.cpp). A query view written back
  // to its tables (query mode and kF_ECRITURE_SOURCE) sends each change to
  // the server, which applies it to the tables and names those whose
  // cached pages go (server function 102); the view's memory table then
  // changes as for any other view, which changes its memory table alone.
  // Requests: u32 server id, u64 options, then the body's parts.
  static constexpr u32 kREQUETE_AJOUT = 1030;
  static constexpr u32 kREQUETE_MODIFICATION = 1031;
  static constexpr u32 kREQUETE_SUPPRESSION = 1032;
  static constexpr u32 kREQUETE_RAYURE = 1033;
  static constexpr u32 kREQUETE_SUPPRIME_TOUT = 1194;
  static constexpr u32 kFONC_LISTE_TABLES = 102;
  static constexpr u32 kFONC_SUPPRIME_TOUT = 85;
  static constexpr u32 kFONC_FORME_CS = 1;
  static constexpr unsigned int kERREUR_NUMERO = 71919;
  bool bEcritureServeur() const { return vbQuery() && bFlag(kF_ECRITURE_SOURCE); }
  // The add sends the record with its routing value -1 and takes back the
  // record as the server stored it.
  void vxHAjoute(u64 nOptions) override;
  // A modification that changes nothing, on a view without memo item,
  // sends nothing.
  void vxHModifie(i64 n, u64 nOptions) override;
  void vxHSupprime(i64 n, u64 nOptions) override;
  void xHRaye(i64 n, u64 nOptions) override;
  // Every record from the last to the first (73234 without server
  // function 85), then the view emptied.
  void vxHSupprimeTout(const wchar_t* pszReplication) override;

 private:
  // The page sorter's view.
  u8 vbyGetGeneration() const override { return m_byGeneration.load(); }
  bool vbArret() const override { return m_bArret.load(); }
  bool vxbTraitePage(const u8* pbyCorps, std::size_t nCorps) override;
  // Where a page's lines go.
  CRecord* vpclGetLigneMemo(u32 nIdLigne) override;
  void __LibereLignesMemo();
  // The fill thread has taken the program's decision.
  void __SignaleDecision();
  void vxAjouteLigne(CRecord* pclRecord) override;
  void __Terminate();
  // The failure of a fill that stopped before its end, kept pending.
  void __PendingFillError(const CXError* pclErreur, CSnapshotThread* pclThread);
  CQBClient* __xpclClient() const;
  // The number of a write (0: the current record) and the record stored
  // under it; 71919 past the view's records of every state.
  i64 __xllNumeroEcriture(i64 n, const CRecord** ppclStocke);
  // A change request; the reply into *pclReponse (the server's refusal is
  // its error).
  void __xRequeteEcriture(u32 nRequete, u64 nOptions, CCorpsClientServeur* pclCorps, CVJBuffer* pclReponse);
  // The record of part n of the reply read into the current record.
  void __xLitEnregistrementStocke(const CVJBuffer& clReponse, u32 nPartie);
  // The tables of part n of the reply lose their cached pages (a server
  // without function 102 names none).
  void __xInvalideTables(const CVJBuffer& clReponse, u32 nPartie);
  // A deletion or crossing out sent: the record stored under the number,
  // in its plain form (nReference names a failed serialisation).
  void __xEnvoieEnregistrementStocke(i64 n, u32 nRequete, u64 nOptions, unsigned int nReference);
  // The view out of, and into, the cache manager's registry of server
  // views under its server id.

  CNAQBConnection* m_pclCnx = nullptr;  // one reference
  std::wstring m_sTableSource;
  CTrameSorter m_clSorter;
  i64 m_llOffsetRoutage = -1;
  u32 m_nTailleRoutage = 0;
  u32 m_nCharset = 0;
  u32 m_nIdServeur = 0;
  u32 m_nOptions = 0;  // the creation's options
  u32 m_nIdServeurSource = 0;  // the view a copy was made from, until patched
  std::atomic<bool> m_bArret{false};
  std::atomic<u8> m_byGeneration{0};
  bool m_bTermine = false;
  // The server calls' side (CSnapShotQBClientAppels.cpp).
  void __UnregisterServeur();
  // The kept server error, taken for the hand-over; null when none.
  std::unique_ptr<CXError> __pclPrendErreurServeur();
  // The link's failure, seen by a reader while the fill runs, kept for the
  // fill to hand over; nothing once the fill has ended.
  void __GardeErreurLien(const CXError& clErreur);
  // The fill's start and end as the kept error sees them: at its end a
  // link's failure the fill did not take is no longer the view's.
  void __DebutRemplissageErreurs();
  void __FinRemplissageErreurs();
  bool m_bInscrite = false;  // in the cache manager's table, one reference on it
  mutable std::mutex m_mutexErreurServeur;
  std::unique_ptr<CXError> m_pclErreurServeur;  // guarded by m_mutexErreurServeur
  bool m_bErreurDuLien = false;                  // guarded by m_mutexErreurServeur
  bool m_bRemplissageFini = false;               // guarded by m_mutexErreurServeur
  std::vector<CNAQBConnection*> m_tabAutresCnx;  // one reference each
  mutable std::mutex m_mutexLignesMemo;
  std::unordered_map<u32, CRecord*> m_mapLignesMemo;  // guarded by m_mutexLignesMemo; one reference each
  std::mutex m_mutexDecision;
  std::condition_variable m_cvDecision;
};

}  // namespace vj
