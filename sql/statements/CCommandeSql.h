// CCommandeSql: the root of every parsed SQL statement, and the two small
// objects it holds: where it runs (CQuiExecute) and its reference to the
// language machine (IVMRef).
//
// A statement is a node of the parser's list of objects made during a
// parse (CZList: a failed parse destroys them all; the destructor unlinks
// it), a counted object (CVJUnknown, atomic, starting at 0; the last
// release destroys it through its virtual destructor) and the engine's
// ICommandeSql, whose 21 slots keep the engine's order.
//
// The flags byte:
//   bit 0  check names against the descriptions (vbAvecVerifQB); set at
//          construction, cleared by the query manager for query modes with
//          bit 16
//   bit 1  optimisation-search mode (vbIsModeOptim): only analysed, never
//          run, placement left undecided; set with the forced-local flag
//   bit 2  the statement an EXPLAIN runs
//   bit 3  vTerm is running (a cycle of statements ends once)
//   bit 4  part of an implicit union split by the query manager
//   bit 5  every literal is Unicode (vbIsTousLiterauxUnicode)
//   bits 6-7 the optimiser version (eOptimizerVersion):
//     0 old rule-based without links, 1 old rule-based, 2 cost-based
//     planner, 3 none (never produced)
//
// Threads: one statement belongs to one thread at a time; another thread
// runs a context copy made for its own engine context. Only the counts are
// atomic.
#pragma once

#include <pthread.h>

#include "include/ICommandeSql.h"
#include "sql/parser/CInfoToken.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringArray.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContext;
class CCommandeSqlRub;
class CCorrecteurSql;
class CGestionErreur;
class COpExpression;
class CHashTableBounce;
class CParameterValueSet;
class CRequeteInsert;
class CCommandeSqlWhere;
class CRequeteSelect;
class CRequeteUpdate;
class CRequeteManager;
class CXError;
class ICommandeForOp;
class ICopyContextInfo;
class IGlobalAnalyse;
class INAConnectionDescription;
class IQBContextExtended;
class ITableManager;
class IVM;
template <class K, class V, class S>
class CTemplateHashTableNomLogique;

// The kinds of statement (ICommandeSql::eGetType).
enum eTYPEREQUETE : int {
  eRequeteAucune = 0,  // also what an expression statement reports
  eRequeteSelect = ICommandeSql::kSELECT,
  eRequeteUnion = ICommandeSql::kUNION,
  eRequeteUpdate = ICommandeSql::kUPDATE,
  eRequeteInsert = ICommandeSql::kINSERT,
  eRequeteDelete = ICommandeSql::kDELETE,
  eRequeteCreateTable = ICommandeSql::kCREATE_TABLE,
  eRequeteDrop = ICommandeSql::kDROP,
  eRequeteExplain = ICommandeSql::kEXPLAIN,
  eRequeteAlterTable = ICommandeSql::kALTER_TABLE,
  eRequeteGrant = ICommandeSql::kGRANT,
  eRequeteCreateView = ICommandeSql::kCREATE_VIEW,
  eRequeteTransaction = ICommandeSql::kTRANSACTION,
};

enum eOptimizerVersion : int {
  eOptimiseurAncienSansLiaison = 0,
  eOptimiseurAncien = 1,
  eOptimiseurNouveau = 2,
  eOptimiseurAucun = 3,
};

// Where a statement runs: the local engine, a database server or an
// external database. Holds one reference on its connection.
class CQuiExecute {
 public:
  CQuiExecute() = default;
  CQuiExecute(const CQuiExecute&) = delete;
  CQuiExecute& operator=(const CQuiExecute&) = delete;
  ~CQuiExecute() { SetConnexion(nullptr); }

  // Forced local or local; else an external table beside a server table or
  // query; else an external query.
  bool bMustExecuteOnClient() const;
  // A server table and none of forced local, local, external query and
  // external table (a server query alone runs locally).
  bool bExecuteOnQuillbaseServer() const;
  // An external table and none of forced local, local, external query,
  // server table and server query.
  bool bExecuteExternal() const;
  // Runs locally: no connection, no database name, local set, the four
  // source flags cleared; decided and forced local keep their values.
  void SetQBClient();
  // Takes a reference on the connection (null: none) and gives back the
  // one held.
  void SetConnexion(INAConnectionDescription* pi);
  INAConnectionDescription* piGetConnexion() const { return m_piConnexion; }
  // Connection (new reference), database name and the five flags local to
  // external table of another record; decided and forced local stay.
  void CopiePlacement(const CQuiExecute& clAutre);

  CTString m_sNomBase;  // the external database; empty until an external table is met
  u8 m_bLocal = 0;           // run by the local engine
  u8 m_bRequeteServeur = 0;  // a FROM entry is a query or snapshot result of a server
  u8 m_bTableServeur = 0;    // a FROM entry is a table of a server
  u8 m_bRequeteExterne = 0;  // a FROM entry is a query result of an external database
  u8 m_bTableExterne = 0;    // a FROM entry is a table of an external database
  u8 m_bDecide = 0;          // the placement of the whole tree is decided
  u8 m_bForceLocal = 0;      // runs locally whatever its tables

 private:
  INAConnectionDescription* m_piConnexion = nullptr;
};

// A statement's counted reference to the language machine, for SQL that
// calls procedures of the language. The machine it takes from the engine
// utility is held until Reset, a change of thread or the destructor hands
// it back (ReleaseIVMCouranteCliente), once.
class IVMRef : public CVJUnknown {
 public:
  IVMRef() = default;
  IVMRef(const IVMRef&) = delete;
  IVMRef& operator=(const IVMRef&) = delete;
  ~IVMRef() override { Reset(); }

  // The first table manager given sets the stored-procedure context.
  void InitContext(ITableManager* piTableManager);
  // The current client machine with the stored-procedure context and the
  // compatibility given, or null (the error filled by the engine). A
  // machine already held by this thread is given again.
  IVM* piGetIVM(CXError* pclErreur, const CCompatAnsiUnicode& clCompat);
  // Hands back the machine held, if any.
  void Reset();
  // Reset when another thread took the machine.
  void ResetIfThreadChange();
  IVM* piGetVMTenue() const { return m_piVM; }
  IQBContextExtended* piGetContexte() const { return m_piContexte; }

 private:
  IVM* m_piVM = nullptr;
  IQBContextExtended* m_piContexte = nullptr;
  pthread_t m_idThread{};
};

class CCommandeSql : public CZList, public CVJUnknown, public ICommandeSql {
 public:
  // Flag bits.
  static constexpr u8 kVERIF_QB = 0x01;
  static constexpr u8 kMODE_OPTIM = 0x02;
  static constexpr u8 kEXPLAIN = 0x04;
  static constexpr u8 kEN_TERMINAISON = 0x08;
  static constexpr u8 kUNION_IMPLICITE = 0x10;
  static constexpr u8 kTOUS_LITTERAUX_UNICODE = 0x20;
  static constexpr int kDECALAGE_VERSION = 6;

  // Kind 0, class level 0, empty placement, the given compatibility; flags
  // bit 0, bit 5 from bTousUnicode, bits 6-7 the optimiser version.
  CCommandeSql(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
               signed char bNomsPhysiques);
  // Before a context copy fills it: compatibility 0, 0; flag bit 0 only.
  CCommandeSql();
  ~CCommandeSql() override;
  CCommandeSql(const CCommandeSql&) = delete;
  CCommandeSql& operator=(const CCommandeSql&) = delete;

  // ---- Virtual operations of the statements, with the base's answers.
  virtual void vTerm(signed char) {}
  virtual bool bVerification(CCorrecteurSql*) { return true; }
  // Placement: true, the record unchanged.
  virtual bool bVerifiePlacement(CCorrecteurSql*, CQuiExecute*) { return true; }
  // The statement's SQL text appended; false: it has none.
  virtual bool bGetSQL(CXYString<wchar_t>*, signed char) const { return false; }
  virtual IDataAccess* pclGetDataAccess() { return nullptr; }
  virtual bool bRemplaceParamArbre(CParameterValueSet&, CGestionErreur*) { return true; }
  // The base part of a duplicate (each kind builds the new object with the
  // source's constructor options first): kind, class level, flag bits 0,
  // 1, 2 and 4, connection (new reference), database name and the five
  // placement flags, collector, a copy of the sub-query text.
  virtual void xDuplique(const CCommandeSql* pclSource, signed char bProfond);
  virtual void xCreeDataAccessSousRequete(CRequeteManager*, int, ITableManager*) const {}
  virtual void vSetTableManager(ITableManager*) {}
  virtual void vNormalizeFrom(CXYString<wchar_t>*, ITableManager*) const {}
  virtual void vOptimiseUnion(ITableManager*) {}
  virtual CCommandeSql* vpclMergeSubQuery() { return this; }
  virtual bool vbReplaceView(ITableManager*,
                             CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*>*,
                             CXError*) {
    return true;
  }
  virtual void ConvertTableToLogicalName(IGlobalAnalyse*) {}
  virtual void vSetTokenText(const CInfoTokenTexte&) {}
  // The base part of a context copy: registers source -> this in the map
  // when absent, then kind, class level, flag bits 0 and 4 to 7, the
  // placement's connection (new reference), database name and five flags,
  // compatibility, a copy of the sub-query text, the collector. Flag bit 1
  // and the physical names stay clear.
  virtual void vxCopyContext(CContext* pclContexte, CCommandeSql* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new object of the statement's own class filled by vxCopyContext;
  // null, with nothing left allocated, when that throws. Each kind creates
  // its own class.
  virtual CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                         ICopyContextInfo* piInfo, unsigned nFlags);
  // The statement's operator context; null for a statement without column
  // lists.
  virtual ICommandeForOp* vpiGetCommandeForOp() { return nullptr; }
  // The statement as one with column lists, null for the others (the
  // parser's actions ask at each clause: a virtual call, not a cast).
  virtual CCommandeSqlRub* vpclGetRub() { return nullptr; }
  // The statement as an INSERT, null for the others (asked at each value).
  virtual CRequeteInsert* vpclGetInsert() { return nullptr; }
  // The statement as one with a WHERE clause (SELECT, UPDATE, DELETE), as
  // a SELECT, as an UPDATE; null for the others (the parser's actions ask
  // at each clause and assignment, where a cast searched the class tree).
  virtual CCommandeSqlWhere* vpclGetWhere() { return nullptr; }
  virtual CRequeteSelect* vpclGetSelect() { return nullptr; }
  virtual CRequeteUpdate* vpclGetUpdate() { return nullptr; }
  // The condition trees (not references of the caller's; null when the
  // statement has no such clause) and the places of the clauses in the
  // statement text (character offsets, 0 for a clause the statement
  // lacks), as the external-database road hands them to drivers. The base
  // has none; the kinds with those clauses answer theirs.
  virtual COpExpression* pclGetWhere() const { return nullptr; }
  virtual COpExpression* pclGetHaving() const { return nullptr; }
  virtual int nGetWhereClauseStart() const { return 0; }
  virtual int nGetWhereClauseStop() const { return 0; }
  virtual int nGetFromClauseStop() const { return 0; }
  virtual int nGetSelectClauseStop() const { return 0; }
  virtual int nGetOrderByStart() const { return 0; }
  virtual int nGetOrderByStop() const { return 0; }
  virtual int nGetGroupByStart() const { return 0; }
  virtual int nGetGroupByStop() const { return 0; }
  virtual int nGetHavingClauseStart() const { return 0; }
  virtual int nGetHavingClauseStop() const { return 0; }
  static void s_OublieCopie(CCommandeSql* pclSource, CCommandeSql* pclCopie, CHashTableBounce* pclCopies);

  // ---- ICommandeSql, as the base answers.
  int eGetType() override { return m_eType; }
  IUpdate* piGetUpdate() override { return nullptr; }
  IInsert* piGetInsert() override { return nullptr; }
  IEnumInfoRubrique* piGetEnumInfoRubrique() override { return nullptr; }
  IExpOpExpression* piGetTreeWhere() override { return nullptr; }
  int nGetNbReqUnion() override { return 0; }
  ICommandeSql* piGetReqUnion(int) override { return nullptr; }
  IDataAccess* piGetDataAccess() override { return nullptr; }
  IExpOpExpression* piGetTreeHaving() override { return nullptr; }
  const CTStringArray& clGetTabFichierRequete() override { return m_tabFichiers; }
  u32 dwExternalRelease() override { return dwRelease(); }
  bool bUnionImplicite() override { return (m_byFlags & kUNION_IMPLICITE) != 0; }
  IDataAccess* piGetInsertSource() override { return nullptr; }
  // The statement's text as bGetSQL writes it; false, and no exception out
  // of the library, when writing it fails (memory that runs out, a node's
  // error).
  bool vbGetSQL(CXYString<wchar_t>* psTexte, signed char bComplet) const final;
  ICommandeSql* vpiGetReqSource() override { return nullptr; }
  const wchar_t* vpszGetCreateAlterTableName(tagRECT&) override { return nullptr; }
  const wchar_t* vpszGetDropObjectName(tagRECT&, int) override { return nullptr; }
  ICommandeSql* piGetExplainSource() override { return nullptr; }
  bool vbIsUnionAll() override { return false; }
  const wchar_t* vpszGetGrantTableOrViewName(tagRECT&, int) override { return nullptr; }
  int veGetDropType() override { return 0; }

  // ---- Non-virtual operations.
  eTYPEREQUETE eGetTypeRequete() const { return m_eType; }
  void SetType(eTYPEREQUETE e) { m_eType = e; }
  u32 nGetNiveauClasse() const { return m_nNiveauClasse; }
  eOptimizerVersion eGetOptimizerVersion() const {
    return static_cast<eOptimizerVersion>((m_byFlags >> kDECALAGE_VERSION) & 3);
  }
  // Versions 0 and 1.
  bool bOldQueryOptimizer() const { return (m_byFlags & 0x80) == 0; }
  // Version 0.
  bool vbOldQueryOptimizerWithoutLink() const { return (m_byFlags & 0xC0) == 0; }
  // Version 2.
  bool __bNewQueryOptimizer() const { return (m_byFlags & 0xC0) == 0x80; }
  bool vbAvecVerifQB() const { return (m_byFlags & kVERIF_QB) != 0; }
  bool vbIsModeOptim() const { return (m_byFlags & kMODE_OPTIM) != 0; }
  bool vbIsTousLiterauxUnicode() const { return (m_byFlags & kTOUS_LITTERAUX_UNICODE) != 0; }
  bool vbUseTablePhysicalName() const { return m_bNomsPhysiques; }
  u8 byGetFlags() const { return m_byFlags; }
  void SetFlag(u8 byFlag, bool b) { m_byFlags = b ? static_cast<u8>(m_byFlags | byFlag) : static_cast<u8>(m_byFlags & ~byFlag); }
  // The optimisation-search mode goes with the forced-local flag.
  void SetModeOptim(bool b) {
    SetFlag(kMODE_OPTIM, b);
    m_clQuiExecute.m_bForceLocal = b ? 1 : 0;
  }
  CQuiExecute& clGetQuiExecute() { return m_clQuiExecute; }
  const CQuiExecute& clGetQuiExecute() const { return m_clQuiExecute; }
  bool vbExecuteOnQuillbaseServer() const { return m_clQuiExecute.bExecuteOnQuillbaseServer(); }
  bool vbExecuteExternal() const { return m_clQuiExecute.bExecuteExternal(); }
  const CCompatAnsiUnicode& clGetCompatAnsiUnicode() const { return m_clCompat; }
  CInfoToken& clGetToken() { return m_clToken; }
  // The optimisation collector (not owned).
  void* pGetCollecteur() const { return m_pCollecteur; }
  void SetCollecteur(void* p) { m_pCollecteur = p; }
  CTStringArray& clGetTabFichiers() { return m_tabFichiers; }
  // Null when none.
  const wchar_t* pszGetCodeSQLSousRequete() const { return m_pszSousRequete; }
  // An empty text frees the stored one; otherwise a copy replaces it
  // (the same buffer is left alone). Throws std::bad_alloc.
  void SetCodeSQLSousRequete(const CXYString<wchar_t>& sTexte);

 protected:
  eTYPEREQUETE m_eType = eRequeteAucune;
  u32 m_nNiveauClasse = 0;  // 0 base, 1 with column lists, 2 with a WHERE clause

 private:
  void __CopieTexte(const wchar_t* psz);
  CQuiExecute m_clQuiExecute;
  void* m_pCollecteur = nullptr;
  CTStringArray m_tabFichiers;
  wchar_t* m_pszSousRequete = nullptr;
  CCompatAnsiUnicode m_clCompat;
  CInfoToken m_clToken;
  u8 m_byFlags = kVERIF_QB;
  bool m_bNomsPhysiques = false;
};

}  // namespace vj
