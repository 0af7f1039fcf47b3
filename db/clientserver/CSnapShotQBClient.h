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
#include <cstddef>
#include <string>
#include <vector>

#include "db/clientserver/CTrameSorter.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/query/CSnapShot.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CNAQBConnection;
class CQBClient;
class CRecordQB;
class CVJBuffer;
class CXError;

class CSnapShotQBClient final : public CSnapShot,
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
  void vxCopyCurrentRecordIntoSource() override {}
  void vxInitCurrentRecordFromSource() override {}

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
  static constexpr int kFONC_FIN_GROUPEE = 66;
  // The version of the view's data on the server; the server's refusal is
  // its error.
  i64 xnHVersion() override;
  // Interrupts the server's running request when it knows how (function
  // 91); its answer is not read and never fails the caller.
  void OnEscape();
  // The end of a view among those of a context that ends at once, when its
  // server ends them in one request (function 66): the view ends without
  // a close request and hands over its connection, with its reference, and
  // its server id (0: none) for that request. False, the view untouched,
  // otherwise.
  bool bTerminate(CNAQBConnection** ppclCnx, u32* pnIdServeur);
  // ---- What the view answers of itself (CSnapShotQBClientRequetes.cpp).
  // The character set the server declared for the view.
  u32 vxdwGetCharset() const override { return m_nCharset; }
  // Reads the view's first record (no item, in the order of the adds).
  void xAutoRead();
  // A query's view that nothing has read yet reads its first record.
  void vxAutoRead() override;

  void vxThread_xFill(CSnapshotThread* pclThread) override;
  void _vTerminateSnapShotThread(CSnapshotThread** ppclThread, bool bFree) override;
  void _vTerminate() override;

 private:
  // The page sorter's view.
  u8 vbyGetGeneration() const override { return m_byGeneration.load(); }
  bool vbArret() const override { return m_bArret.load(); }
  bool vxbTraitePage(const u8* pbyCorps, std::size_t nCorps) override;
  // Where a page's lines go.
  CRecord* vpclGetLigneMemo(u32 /*nIdLigne*/) override { return nullptr; }
  void vxAjouteLigne(CRecord* pclRecord) override;
  void __Terminate();
  // The failure of a fill that stopped before its end, kept pending.
  void __PendingFillError(const CXError* pclErreur, CSnapshotThread* pclThread);
  CQBClient* __xpclClient() const;

  CNAQBConnection* m_pclCnx = nullptr;  // one reference
  std::wstring m_sTableSource;
  CTrameSorter m_clSorter;
  i64 m_llOffsetRoutage = -1;
  u32 m_nTailleRoutage = 0;
  u32 m_nCharset = 0;
  u32 m_nIdServeur = 0;
  u32 m_nOptions = 0;  // the creation's options
  std::atomic<bool> m_bArret{false};
  std::atomic<u8> m_byGeneration{0};
  bool m_bTermine = false;
  std::vector<CNAQBConnection*> m_tabAutresCnx;  // one reference each
};

}  // namespace vj
