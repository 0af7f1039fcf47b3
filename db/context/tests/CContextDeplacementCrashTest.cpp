// A data file moved with its companions by a process killed (SIGKILL, on
// its reports, at whatever point of the move it has reached): each file
// lies whole in exactly one of the two folders, its bytes those it had,
// never in both, never in neither.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "tests/support/ProcessusTest.h"

namespace vj {

namespace {

std::string CtxDepT_Contenu(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  if (!f.good()) return std::string();
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool CtxDepT_bExiste(const std::string& s) {
  struct stat st {};
  return ::stat(s.c_str(), &st) == 0;
}

class DeplacementCrash : public test::ContexteQB {};

TEST_F(DeplacementCrash, AFileMovedByAKilledProcessLiesWholeInOneFolder) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  m_pclContexte.reset();  // nothing of the file held in this process
  ASSERT_EQ(::mkdir(m_clDossier.A("a").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(m_clDossier.A("b").c_str(), 0700), 0);
  for (const char* psz : {"client.fic", "client.ndx"})
    ASSERT_EQ(std::rename(m_clDossier.A(psz).c_str(), m_clDossier.A(std::string("a/") + psz).c_str()), 0);
  const std::string sFic = CtxDepT_Contenu(m_clDossier.A("a/client.fic"));
  const std::string sNdx = CtxDepT_Contenu(m_clDossier.A("a/client.ndx"));
  ASSERT_FALSE(sFic.empty());
  ASSERT_FALSE(sNdx.empty());
  const std::wstring sA = m_clDossier.W(L"a");
  const std::wstring sB = m_clDossier.W(L"b");
  for (std::size_t nRapports : {1u, 2u, 5u, 9u}) {
    test::CProcessusEnfant clEnfant([&] {
      CContext cl(9);
      // Back and forth, a report after each whole move.
      for (int i = 0;; ++i) {
        const bool bVersB = CtxDepT_bExiste(m_clDossier.A("a/client.fic"));
        const std::wstring sSource = (bVersB ? sA : sB) + L"/client.fic";
        cl._xMoveFile(sSource.c_str(), (bVersB ? sB : sA).c_str());
        test::CProcessusEnfant::Rapporte(i);
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    clEnfant.TueDans(20000, nRapports);
    for (const std::pair<const char*, const std::string*>& st :
         {std::pair<const char*, const std::string*>{"client.fic", &sFic}, {"client.ndx", &sNdx}}) {
      const bool bA = CtxDepT_bExiste(m_clDossier.A(std::string("a/") + st.first));
      const bool bB = CtxDepT_bExiste(m_clDossier.A(std::string("b/") + st.first));
      ASSERT_NE(bA, bB) << st.first << " after " << nRapports << " moves";
      EXPECT_EQ(CtxDepT_Contenu(m_clDossier.A(std::string(bA ? "a/" : "b/") + st.first)), *st.second) << st.first;
    }
    // A move cut between the data file and its index is finished by hand
    // for the next round: the index joins its data file.
    const bool bFicA = CtxDepT_bExiste(m_clDossier.A("a/client.fic"));
    const bool bNdxA = CtxDepT_bExiste(m_clDossier.A("a/client.ndx"));
    if (bFicA != bNdxA)
      ASSERT_EQ(std::rename(m_clDossier.A(bNdxA ? "a/client.ndx" : "b/client.ndx").c_str(),
                            m_clDossier.A(bNdxA ? "b/client.ndx" : "a/client.ndx").c_str()),
                0);
  }
}

}  // namespace
}  // namespace vj
