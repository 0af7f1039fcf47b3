// Record-to-value copies against the fake engine: a name that is not a data
// file is refused with 1066 in both directions; a value that cannot take a
// record is refused with 1162.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeQBContextExtended.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/context/CContexteQB.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class FinVM : public test::ComposanteVM {
 protected:
  void SetUp() override {
    ComposanteVM::SetUp();
    m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
    m_st.piVM = m_vm->pcl();
    m_qb.AjouteFichier(L"Client", L"IDClient", {1, 2});
    // The thread's database context is the fake engine's.
    CContexteExecution::CContexteThread* pst = m_env.m_clContexte.pstNouveauThread_SansSC(&m_env.m_clThread, m_vm->pcl());
    pst->pclContexteQB = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  }
  void TearDown() override {
    m_vm.reset();
    ComposanteVM::TearDown();
  }
  void Copie(const char* pszMethode, const wchar_t* pszFichier) {
    m_clValeur.SetTypeSimple(8, false);
    m_clValeur.Ecrit<i32>(3);
    std::vector<STArgumentStub> tab = {stElement(&m_clValeur), stElement(&pszFichier), stConstante(0)};
    m_pcl->RAZError();
    AppelleAvec(pszMethode, tab, &m_st);
  }

  test::CFakeQBContextExtended m_qb{&gstMyModuleInfo0};
  std::unique_ptr<test::CVMTenue> m_vm;
  STKLAppel m_st;
  CSLevel m_clValeur;
};

TEST_F(FinVM, ANameThatIsNotADataFileIsRefusedBothWays) {
  for (const char* psz : {"FichierVersMemoire", "MemoireVersFichier"}) {
    Copie(psz, L"PasUnFichier");
    EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1066u) << psz;
    EXPECT_NE(std::wstring(m_pcl->pclGetError()->pszGetUserMessage()).find(L"PasUnFichier"), std::wstring::npos);
  }
}

TEST_F(FinVM, AnIntegerCannotTakeARecord) {
  Copie("FichierVersMemoire", L"Client");
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1162u);
}

}  // namespace
}  // namespace vj
