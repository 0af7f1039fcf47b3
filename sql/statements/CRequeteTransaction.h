// CRequeteTransaction: BEGIN, START TRANSACTION, SET ISOLATION LEVEL, COMMIT
// and ROLLBACK. Its run is one call of the table manager's transaction
// operations, always on the local side; a refusal (the local engine knows
// only the default level) is thrown as this library's error object with
// the engine's error. It writes no SQL text back.
#pragma once

#include "sql/statements/CCommandeSql.h"

namespace vj {

class CRequeteTransaction final : public CCommandeSql {
 public:
  // The isolation levels (eTRS_ISOLATION).
  enum eTRS_ISOLATION : int {
    kREAD_UNCOMMITTED = 0,
    kREAD_COMMITTED = 1,
    kREPEATABLE_READ = 2,
    kSERIALIZABLE = 3,
    kNIVEAU_DEFAUT = 4,  // no level written
  };
  // The operations; 0 does nothing.
  enum eOperation : int { kAUCUNE = 0, kDEBUT = 1, kVALIDE = 2, kANNULE = 3, kISOLATION = 4 };

  CRequeteTransaction(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion);
  ~CRequeteTransaction() override = default;

  void Begin(int eNiveau) { __Set(kDEBUT, eNiveau, 0); }
  void SetIsolationLevel(int eNiveau) { __Set(kISOLATION, eNiveau, 0); }
  void Commit(int bChaine) { __Set(kVALIDE, m_eNiveau, bChaine); }
  void Rollback(int bChaine) { __Set(kANNULE, m_eNiveau, bChaine); }

  // REQUIRES: a table manager was given (else an internal error is thrown).
  void xExecute();

  void vSetTableManager(ITableManager* pi) override {
    if (pi != nullptr) m_piTableManager = pi;
  }
  void vSetTokenText(const CInfoTokenTexte& cl) override { m_clTexte = cl; }

  int eGetOperation() const { return m_eOperation; }
  int eGetNiveau() const { return m_eNiveau; }
  bool bChaine() const { return m_bChaine != 0; }
  const wchar_t* pszGetTexte() const { return m_clTexte.pszGetTexte(); }

 private:
  void __Set(int eOperation, int eNiveau, int bChaine) {
    m_eOperation = eOperation;
    m_eNiveau = eNiveau;
    m_bChaine = bChaine != 0 ? 1 : 0;
  }
  ITableManager* m_piTableManager = nullptr;  // borrowed
  CInfoTokenTexte m_clTexte;
  int m_eNiveau = kNIVEAU_DEFAUT;
  signed char m_bChaine = 0;
  int m_eOperation = kAUCUNE;
};

}  // namespace vj
