// What a name designates for the table manager, an opened snapshot
// included, and the export of an analysis's tables appended to a file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

// An opened access that is a snapshot of the context.
class CTMELInstantane final : public CDataAccess {
 public:
  using CDataAccess::CDataAccess;
  // Answering true here is the sole difference from a plain access, so the answer 9 expected below
  // can come from nothing but the snapshot flag.
  bool vbSnapShot() const override { return true; }
};

// Binary mode keeps the carriage returns that the tests compare. A file that cannot be opened
// reads as an empty string, so a missing export fails on its content.
std::string sTMELContenu(const std::string& sChemin) {
  std::ifstream clFlux(sChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(clFlux), std::istreambuf_iterator<char>()};
}

class ExportLangageTM : public test::ContexteQB {
 protected:
  CTableManager* tm() { return ctx().pclGetTableManager(); }
  // An export as a program runs it: with the process's string allocator.
  void Exporte(const wchar_t* pszFichier, const wchar_t* pszAnalyse, signed char bCasse) {
    // Declared before clInstalle and so destroyed after it: the allocator outlives its own
    // installation, which spans the one export call.
    test::CFakeStrMemAlloc clAlloc;
    const test::CInstalleStrMemAlloc clInstalle(&clAlloc);
    tm()->xExLang_CreateStructures(pszFichier, pszAnalyse, nullptr, CAnalysis::kEXLANG_C, bCasse);
  }
};

}  // namespace

TEST_F(ExportLangageTM, AnItemTheTableLacksIsNothingAndAnOpenedSnapshotIsNine) {
  EXPECT_EQ(tm()->eGetObjectType(L"Client.missing"), CTableManager::kOBJET_INCONNU);
  EXPECT_EQ(tm()->eGetObjectType(L"Client.Nom"), CTableManager::kOBJET_RUBRIQUE);
  EXPECT_EQ(tm()->eGetObjectType(L"Client"), 0);
  // Asked before anything is opened under that name, to show that the 9 below comes from the
  // access added next and not from the analysis.
  EXPECT_EQ(tm()->eGetObjectType(L"MaVue"), CTableManager::kOBJET_INCONNU);
  // The manager is handed a raw pointer and the test does not delete it.
  tm()->__xAddOpenedDataAccess(new CTMELInstantane(L"MaVue", nullptr, &ctx()));
  EXPECT_EQ(tm()->eGetObjectType(L"MaVue"), 9);
  // The access was added as "MaVue", so finding "mavue" shows that the search ignores case.
  EXPECT_EQ(tm()->eGetObjectType(L"mavue"), 9);
}

TEST_F(ExportLangageTM, TheDeclarationsAreAppendedToTheFile) {
  ASSERT_NO_FATAL_FAILURE(EcritAnalyse(L"b.vjd",
                                       "analyse B generation=1\n"
                                       "table Client id=1 guid=0000000000000000000000000000000A\n"
                                       "rubrique Client Nom id=11 type=2 taille=30\n"));
  // A gives the narrow path for the streams and W the wide one for the table manager; both
  // designate the same file in the test's folder.
  const std::string sSortie = m_clDossier.A("client.h");
  { std::ofstream(sSortie, std::ios::binary) << "// avant\r\n"; }
  Exporte(m_clDossier.W(L"client.h").c_str(), m_clDossier.W(L"b.vjd").c_str(), 0);
  const std::string s = sTMELContenu(sSortie);
  // Searching backwards from position 0 can match nowhere but at the start, which makes it a
  // prefix test: the line written beforehand must survive, directly followed by the declarations.
  EXPECT_EQ(s.rfind("// avant\r\n/* Client */\r\n#pragma pack(1)\r\ntypedef struct _stClient\r\n{\r\n", 0), 0u) << s;
  // The item's taille=30 is written as 30+1, the size and its extra character left visible in the
  // declaration.
  EXPECT_NE(s.find("\tchar\tNom[30+1];\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("} stClient, *pstClient;\r\n#pragma pack()\r\n\r\n"), std::string::npos) << s;
  // A missing file is created; the case option reaches the analysis.
  Exporte(m_clDossier.W(L"neuf.h").c_str(), m_clDossier.W(L"b.vjd").c_str(), 1);
  // With the option at 1 the table name goes to upper case inside the type names, stCLIENT where
  // the export above, with 0, gave stClient.
  EXPECT_NE(sTMELContenu(m_clDossier.A("neuf.h")).find("} stCLIENT, *pstCLIENT;"), std::string::npos);
}

TEST_F(ExportLangageTM, AnAnalysisThatCannotBeOpenedLeavesNoFile) {
  EXPECT_TRUE(test::stErreurDe([&] {
                tm()->xExLang_CreateStructures(m_clDossier.W(L"rien.h").c_str(), m_clDossier.W(L"absente.vjd").c_str(),
                                               nullptr, CAnalysis::kEXLANG_C, 0);
              }).bLevee);
  // The failure has to come before the output file is created; an empty rien.h left behind would
  // fail here.
  EXPECT_FALSE(std::ifstream(m_clDossier.A("rien.h")).good());
  // Null paths for both the output and the analysis must end in a raised error too, not in a crash
  // or a silent return.
  EXPECT_TRUE(
      test::stErreurDe([&] { tm()->xExLang_CreateStructures(nullptr, nullptr, nullptr, CAnalysis::kEXLANG_C, 0); })
          .bLevee);
}

}  // namespace vj
