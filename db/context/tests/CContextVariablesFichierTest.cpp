// The variables of the last described file, taken from a real local data
// file: its changed directory, extension, record size, memos, flag and
// generation number.
#include <gtest/gtest.h>

#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CFileFic.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

constexpr const char* kCTXVFT_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Note id=2 guid=G2 abr=NO physique=note typebase=100\n"
    "rubrique Note IDNote id=21 type=24 taille=8 cle=1\n"
    "rubrique Note Texte id=22 type=15\n";

class VariablesDuFichierDecrit : public test::ContextesQB {
 protected:
  // The contexts go before the string allocator of their variables.
  ~VariablesDuFichierDecrit() override { m_tabContextes.clear(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXVFT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    m_pclTM = m_pclContexte->pclGetTableManager();
  }
  // The user access of the table, its data file open (created when missing).
  CDataAccess* pclOuvert(const wchar_t* pszNom) {
    CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    return pcl;
  }
  std::wstring sVariable(int n) {
    void* p = nullptr;
    EXPECT_TRUE(m_pclContexte->bGetVariableAdresse(&p, n));
    const auto* ps = static_cast<const CXYString<wchar_t>*>(p);
    return ps->pszGet() != nullptr ? std::wstring(ps->pszGet()) : std::wstring();
  }
  STVariablesQB& st() { return m_pclContexte->stGetVariablesQB(); }

  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
};

}  // namespace

TEST_F(VariablesDuFichierDecrit, TheDirectoryIsGivenOnlyWhenItDiffersFromTheDescriptions) {
  CDataAccess* pcl = pclOuvert(L"Client");
  CTableDesc* pclDesc = pcl->pclGetTableDesc();
  ASSERT_NE(pclDesc, nullptr);
  st().n7 = 9;
  // The folder of the context's files is not the description's default.
  m_pclContexte->SetQB55Var(pcl);
  const std::wstring sChange = m_pclTM->pszGetChangedDirectory(L"Client", L"");
  EXPECT_FALSE(sChange.empty());
  EXPECT_EQ(sVariable(28), sChange);
  EXPECT_EQ(sVariable(13), L".fic");
  EXPECT_EQ(st().nTailleEnreg, pclDesc->nGetPhysicalRecordSize());
  EXPECT_GT(st().nTailleEnreg, 0u);
  EXPECT_EQ(st().nMemos, 0u);
  EXPECT_EQ(st().n7, 0u);
  EXPECT_EQ(st().n17, 0u);
  // The same directory as the description's is no change.
  pclDesc->xSetDefaultDirectory(m_clDossier.wChemin().c_str());
  m_pclContexte->SetQB55Var(pcl);
  EXPECT_EQ(sVariable(28), L"");
  // The description's flag is given as it is.
  pclDesc->m_bFlag7 = true;
  m_pclContexte->SetQB55Var(pcl);
  EXPECT_EQ(st().n17, 1u);
}

TEST_F(VariablesDuFichierDecrit, AFileWithMemos) {
  CDataAccess* pcl = pclOuvert(L"Note");
  ASSERT_GT(pcl->pclGetTableDesc()->nGetNumMemos(), 0);
  m_pclContexte->SetQB55Var(pcl);
  EXPECT_EQ(st().nMemos, 1u);
  EXPECT_EQ(st().nTailleEnreg, pcl->pclGetTableDesc()->nGetPhysicalRecordSize());
}

TEST_F(VariablesDuFichierDecrit, TheGenerationIsTheOpenFilesOrZeroWhenItCannotBeRead) {
  CDataAccess* pcl = pclOuvert(L"Client");
  auto* pclTable = dynamic_cast<CTableQB*>(pcl->vpclCastToTableAccess()->pclGetTable());
  ASSERT_NE(pclTable, nullptr);
  pclTable->pclGetFic()->SetGenerationVersion(7);
  m_pclContexte->SetQB55Var(pcl);
  EXPECT_EQ(st().llGeneration, 7u);
  // An access that is no table's has no generation to read: 0, the rest
  // still from its description.
  CDataAccess clSansTable(L"Client", nullptr, m_pclContexte);
  clSansTable.SetTableDesc(pcl->pclGetTableDesc());
  m_pclContexte->SetQB55Var(&clSansTable);
  EXPECT_EQ(st().llGeneration, 0u);
  EXPECT_EQ(sVariable(13), L".fic");
  clSansTable.SetTableDesc(nullptr);
  // Without access nothing is described.
  m_pclContexte->SetQB55Var(nullptr);
  EXPECT_EQ(st().llGeneration, 0u);
  EXPECT_EQ(sVariable(13), L"");
}

}  // namespace vj
