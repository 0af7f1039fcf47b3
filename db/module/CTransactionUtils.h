// CTransactionUtils: the engine's helper for the transaction component
// (object 79 of its pQueryProxy), the IQBTransactionUtils of the engine.
// A new object has the count 0; not thread-safe (one user at a time).
#pragma once

#include "include/IQBTransactionUtils.h"

namespace vj {

class CTransactionUtils : public IQBTransactionUtils {
 public:
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 7; }
  void ExternalAddRef() override { ++m_nRef; }
  int nExternalRelease() override;
  // "JournalIdentification" and "JournalOperation" (without regard to case
  // or accents) give the table manager's journal passwords; any other name
  // the password of the table's data access parameters, or of the context's
  // default ones when the table has none.
  const wchar_t* pszGetName(IQBContext* piContext, const wchar_t* pszNom, long long llAcces) override;

  int nGetRef() const { return m_nRef; }

 private:
  int m_nRef = 0;
};

}  // namespace vj
