// Run-time classes and structures that a class loader makes, whose own
// code (initialisation and termination) is recorded in a journal shared by
// the test ("init A", "term A") and fails for the classes a test names;
// everything else is the real class's. Header-only: only the
// machine's tests use them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLStructure.h"

namespace vj::test {

struct STJournalClasse {
  std::vector<std::wstring> tab;
  std::set<std::wstring> tabEchec;  // classes whose code fails
  const _stMyModuleInfo* pstModule = nullptr;
};

template <class TBase>
class CFakeClasseExecution : public TBase {
 public:
  explicit CFakeClasseExecution(STJournalClasse* pstJournal) : m_pstJournal(pstJournal) {}

  bool vbExecuteCodeClasse(u32 nTraitement, CVM* pclVM) override {
    const std::wstring sNom = this->clGetNom().pszGet();
    m_pstJournal->tab.push_back((nTraitement == 0x20000 ? L"init " : L"term ") + sNom);
    if (m_pstJournal->tabEchec.count(sNom) != 0) {
      if (pclVM != nullptr) pclVM->pclGetErreur()->SetUserError(m_pstJournal->pstModule, 1149u);
      return false;
    }
    return true;
  }

 private:
  STJournalClasse* m_pstJournal;
};

class CFakeStructureExecution : public CFakeClasseExecution<CKLStructure> {
 public:
  using CFakeClasseExecution<CKLStructure>::CFakeClasseExecution;
};

}  // namespace vj::test
