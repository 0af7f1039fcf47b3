// CTable: a table shared by the contexts of the process that use it, the
// common base of the table kinds (local data files, memory tables, native
// tables). So far what the files ask of it: its name, its description, the
// critical section under which its files are called, and the records it
// makes. The table kinds and the common table interface come with the local,
// memory and native table kinds of the engine.
#pragma once

#include <mutex>
#include <string>

#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CVJUnknown.h"

namespace vj {

class CTable : public CVJUnknown {
 public:
  CTable(const wchar_t* pszNom, CTableDesc* pclDesc);
  ~CTable() override;
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;

  const wchar_t* pszGetName() const { return m_sNom.c_str(); }
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  // A new record object sized for the description (one reference).
  virtual CRecordQB* xpclNewRecordQB(const CTableDesc* pclDesc);
  // The table's critical section: its files are called under it.
  std::recursive_mutex& GetCriticalSection() { return m_mutex; }

 private:
  std::wstring m_sNom;
  CTableDesc* m_pclDesc;  // one reference
  std::recursive_mutex m_mutex;
};

}  // namespace vj
