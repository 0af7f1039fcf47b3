// Fakes of the run-time classes and structures that a class loader makes:
// the member operations of instances are not used (they do nothing), the
// class's own code is recorded in a journal shared by the test ("init A",
// "term A") and fails for the classes a test names. Header-only: only the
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
  void vSave(CVJBufferMark&, unsigned int, IGestType*) const override {}
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  bool bInitStructure(void*, const wchar_t*, CVM*, CXError*) override { return true; }
  void TermStructure(void*, CVM*) override {}
  bool __bCopieMemoireInstance(unsigned char*, unsigned char*, ISourceAssociation*, CVM*, CXError*) override {
    return true;
  }
  bool __bCopieValeur(unsigned char*, const STTabAny&, CInstanceClasse*, CVM*, CXError*) override { return true; }
  CGeneriqueAccesPropriete* pclConstruitPropriete(const CNomStandard&, EOperateurPropriete, CVM*,
                                                  CXError*) override {
    return nullptr;
  }
  CGeneriqueObjet* pclGetMembre(unsigned char*, const wchar_t*, CVM*, CXError*) override { return nullptr; }
  bool bCopieInstanceClasse(CInstanceClasse*, CKLManipClass*, CInstanceClasse*, CKLManipClass*, CVM*,
                            CXError*) override {
    return true;
  }
  void vTermineInstance(CInstanceClasse*, CVM*) override {}
  void DumpMemoireMembre(CDumpMemoire&, const unsigned char*) override {}
  bool bVariableComposeeTypeSimple() const override { return true; }

 private:
  STJournalClasse* m_pstJournal;
};

// A structure keeps vSave and vbTypeEtendu of its own.
class CFakeStructureExecution : public CFakeClasseExecution<CKLStructure> {
 public:
  using CFakeClasseExecution<CKLStructure>::CFakeClasseExecution;
  void vSave(CVJBufferMark& b, unsigned int n, IGestType* pi) const override { CKLStructure::vSave(b, n, pi); }
  bool vbTypeEtendu(unsigned short w, unsigned int n) const override { return CKLStructure::vbTypeEtendu(w, n); }
};

}  // namespace vj::test
