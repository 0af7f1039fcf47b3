// The triggers the program put on a table run around each record a text
// import writes: an answer 'A' passes the record over, 'E' stops the import
// with 72606, any other lets it be written and the after-trigger run.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/manager/CImportText.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "include/IAppelMethode.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"

namespace vj {
namespace {

// A machine that knows a before and an after procedure: each run records
// the procedure and the name the current record holds; the before one
// answers 'A' for "PASSE", 'E' for "ECHEC", nothing else otherwise.
class CVMDeclencheursImport final : public CVMSansEffet {
 public:
  IAppelMethode* piGetMethode(const wchar_t* /*pszClasse*/, const wchar_t* pszNom, CXError* /*pclErreur*/) override {
    for (test::CFakeProcedure* pcl : {&m_clAvant, &m_clApres}) {
      if (pcl->m_sNom == pszNom) {
        pcl->vAddRef();
        return pcl;
      }
    }
    return nullptr;
  }
  bool bExecuteTraitement(IAppelMethode* pi, int /*n*/, CXError* /*pclErreur*/, int /*n2*/) override {
    const char* p = reinterpret_cast<const char*>((*m_pclAcces->vpclGetCurrentRecord())[0]);
    const std::string sNom(p, strnlen(p, 10));
    m_tabAppels.push_back((pi == &m_clAvant ? "avant " : "apres ") + sNom);
    if (pi == &m_clAvant) {
      u32& n = m_pclContexte->stGetVariablesQB().n3;
      if (sNom == "PASSE") n = 'A';
      if (sNom == "ECHEC") n = 'E';
    }
    return true;
  }
  CContext* m_pclContexte = nullptr;
  CDataAccess* m_pclAcces = nullptr;
  test::CFakeProcedure m_clAvant{L"ProcAvant"};
  test::CFakeProcedure m_clApres{L"ProcApres"};
  std::vector<std::string> m_tabAppels;
};

// The machine and its allocator, which the context of the table fixture
// (its access parameters keep the triggers' procedures, and its variables'
// texts of the allocator's) refers to until that context ends: a base
// declared first, so that they outlive it.
struct MachineDeclencheurs {
  test::CMachineCalculTest m_clMachine;
  test::CFakeStrMemAlloc m_clAllocateur;  // the machine's, which the variables' texts come from
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  CVMDeclencheursImport m_clVM;
};

class ImportDeclencheurs : protected MachineDeclencheurs, public test::TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    CTableDesc* pcl = test::pclDescriptionTest();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
    m_clContexte.SetVM(&m_clVM);
    CDataAccessParameters* pclParametres =
        m_clContexte.pclGetTableManager()->xpclGetDataAccessParameters(L"CLIENT", nullptr, true, true);
    m_pclImporteur = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, pclParametres, &m_clContexte, 1, 0);
    m_pclImporteur->xAddItemDatasToDataAccess(m_pclDesc);
    m_pclImporteur->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    m_clVM.m_pclContexte = &m_clContexte;
    m_clVM.m_pclAcces = m_pclImporteur;
  }
  void TearDown() override {
    if (m_pclImporteur != nullptr) {
      m_pclTable->xDeleteAllLocks(m_pclImporteur, 11);
      delete m_pclImporteur;
    }
    m_clContexte.SetVM(nullptr);
    // The trigger variables' texts go back to the allocator that gave them.
    m_clContexte.stGetVariablesQB().s14.Vide();
    m_clContexte.stGetVariablesQB().s26.Vide();
    TableAccesLocale::TearDown();
  }
  // Imports those lines of quoted names; the error number, 0 for none.
  unsigned nImporte(const std::string& s) {
    {
      std::ofstream f(A("import.txt"), std::ios::binary);
      f << s;
    }
    CImportText cl(W(L"import.txt").c_str(), m_pclImporteur, L"NOM", nullptr);
    return test::nErreurDe([&] { cl.xImport(); });
  }
  std::vector<std::string> tabNoms() {
    std::vector<std::string> tab;
    const i64 n = m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0);
    for (i64 i = 1; i <= n; ++i) tab.push_back(NomLu(i));
    return tab;
  }

  CTableAccess* m_pclImporteur = nullptr;
};

TEST_F(ImportDeclencheurs, ARecordATriggerPassesOverIsNotWrittenAndAFailureStops) {
  m_pclImporteur->xAddTrigger(CImportBase::kFONC_AJOUTE, CTrigger::ePOSITION_AVANT, L"ProcAvant");
  m_pclImporteur->xAddTrigger(CImportBase::kFONC_AJOUTE, CTrigger::ePOSITION_APRES, L"ProcApres");
  EXPECT_EQ(nImporte("\"DUPONT\"\r\n\"PASSE\"\r\n\"MARTIN\"\r\n"), 0u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"DUPONT", "MARTIN"}));
  EXPECT_EQ(m_clVM.m_tabAppels, (std::vector<std::string>{"avant DUPONT", "apres DUPONT", "avant PASSE",
                                                          "avant MARTIN", "apres MARTIN"}));
  EXPECT_EQ(m_clContexte.stGetVariablesQB().n3, 0u);
  // 'E': the import stops with 72606, the records before it stay.
  EXPECT_EQ(nImporte("\"BERNARD\"\r\n\"ECHEC\"\r\n\"DURAND\"\r\n"), 72606u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"DUPONT", "MARTIN", "BERNARD"}));
  EXPECT_EQ(m_clContexte.stGetVariablesQB().n3, 0u);
}

TEST_F(ImportDeclencheurs, NoTriggerRunsWhenTheContextManagesNone) {
  m_pclImporteur->xAddTrigger(CImportBase::kFONC_AJOUTE, CTrigger::ePOSITION_AVANT, L"ProcAvant");
  m_clContexte.SetGereTrigger(false);
  EXPECT_EQ(nImporte("\"PASSE\"\r\n"), 0u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"PASSE"}));
  EXPECT_TRUE(m_clVM.m_tabAppels.empty());
}

}  // namespace
}  // namespace vj
