// The definition statements that rewrite a table's files, run by a child
// killed with SIGKILL in the middle of the statement: ALTER TABLE
// converting every row, CREATE INDEX building the first index of a full
// table, DROP TABLE deleting the files. The child kills itself once it has
// written a given number of bytes since the statement began (the kernel's
// count of the process's writes), at points spread over the whole
// statement, or after a given time for DROP, which writes almost nothing.
// Afterwards another process opens the file as it is on disk: the old
// table or the new one, each with every row and its values, never a
// mixture, never a row lost; a DROP leaves the table whole or gone; the
// statement run again then ends with the new table whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DefinitionsSQL.h"
#include "tests/support/ProcessusTest.h"

namespace vj {
namespace {

constexpr int kDC_LIGNES = 200;

// What the reader found (its exit code).
enum EEtat : int {
  kANCIENNE = 0,   // the former structure, every row
  kNOUVELLE = 1,   // the new structure, every row
  kABSENTE = 2,    // no table of the name at all (DROP only)
  kOUVERTURE = 10, // the file does not open
  kLIGNES = 11,    // rows missing or too many
  kVALEURS = 12,   // a value that is not the one written
  kMELANGE = 13,   // neither structure
  kREPRISE = 14,   // the statement run again failed or left no whole table
};

// The bytes this process has written since it started (write calls of
// every kind), 0 when the kernel does not tell.
std::uint64_t nOctetsEcrits() {
  std::ifstream cl("/proc/self/io");
  std::string sCle;
  std::uint64_t n = 0;
  while (cl >> sCle >> n)
    if (sCle == "wchar:") return n;
  return 0;
}

class DefinitionsCrash : public test::CDefinitionsSQL {
 protected:
  // t(a, d) holding a = i and d = 100 * i for i = 1..200, without a key;
  // its files kept aside as the model each round starts from.
  void Prepare(const wchar_t* pszCreation) {
    ASSERT_TRUE(Execute(pszCreation).bExecute);
    for (int i = 1; i <= kDC_LIGNES; ++i) ASSERT_TRUE(bAjoute(L"t", {{L"a", i}, {L"d", 100 * i}}));
    ASSERT_TRUE(ctx()->bHFerme(L"*"));
    ASSERT_NE(nOctetsEcrits(), 0u);
    std::filesystem::create_directory(m_pclMoteur->clDossier().A("modele"));
    for (const auto& e : std::filesystem::directory_iterator(m_pclMoteur->clDossier().A("")))
      if (e.is_regular_file() && e.path().stem() == "t")
        std::filesystem::copy_file(e.path(), m_pclMoteur->clDossier().A("modele/") + e.path().filename().string());
  }
  // The folder as the model left it.
  void Remet() {
    for (const auto& e : std::filesystem::directory_iterator(m_pclMoteur->clDossier().A("")))
      if (e.is_regular_file() && e.path().filename().string().rfind("t.", 0) == 0) std::filesystem::remove(e.path());
    for (const auto& e : std::filesystem::directory_iterator(m_pclMoteur->clDossier().A("modele")))
      std::filesystem::copy_file(e.path(), m_pclMoteur->clDossier().A(e.path().filename().string()));
  }
  // In a child: the statement, the child killing itself once it has
  // written nOctets bytes since it began (-1: never); reports 1 at the
  // start and the bytes written at the end.
  int nEnfantEcriture(const wchar_t* pszTexte, long long nOctets) {
    const std::uint64_t nDebut = nOctetsEcrits();
    std::atomic<bool> bFini{false};
    std::thread clGuet;
    if (nOctets >= 0)
      clGuet = std::thread([&] {
        while (!bFini.load())
          if (nOctetsEcrits() - nDebut >= static_cast<std::uint64_t>(nOctets)) ::kill(::getpid(), SIGKILL);
      });
    test::CProcessusEnfant::Rapporte(1);
    const bool b = Execute(pszTexte).bExecute;
    bFini = true;
    if (clGuet.joinable()) clGuet.join();
    test::CProcessusEnfant::Rapporte(static_cast<std::int64_t>(nOctetsEcrits() - nDebut));
    return b ? 0 : 1;
  }
  // In a child: the statement, the child killed after nUs microseconds.
  int nEnfantTemps(const wchar_t* pszTexte, int nUs) {
    std::thread clGuet([nUs] {
      std::this_thread::sleep_for(std::chrono::microseconds(nUs));
      ::kill(::getpid(), SIGKILL);
    });
    clGuet.detach();
    test::CProcessusEnfant::Rapporte(1);
    const bool b = Execute(pszTexte).bExecute;
    for (;;) ::pause();
    return b ? 0 : 1;
  }
  // In a child: the table as the disk holds it, declared from its own
  // file; bNouvelle tells the new structure from the old (true when it
  // has the item pszNouveau); every row checked by the value of a and d
  // (d read as a whole number).
  int nLit(const wchar_t* pszNouveau, bool bAbsentePermise) {
    (void)ctx()->bHAnnuleDeclaration(L"t");
    if (!std::filesystem::exists(m_pclMoteur->clDossier().A("t.fic")))
      return bAbsentePermise ? kABSENTE : kOUVERTURE;
    if (!ctx()->bHDeclareExterne(m_pclMoteur->clDossier().W(L"t.fic").c_str(), L"t", nullptr)) return kOUVERTURE;
    const std::wstring sItems = sRubriques(L"t");
    if (sItems == L"?") return kOUVERTURE;
    const bool bNouvelle = sItems.find(pszNouveau) != std::wstring::npos;
    if (!bNouvelle && sItems != L"a,d") return kMELANGE;
    if (nEnregistrements(L"t") != kDC_LIGNES) return kLIGNES;
    for (int i = 1; i <= kDC_LIGNES; ++i)
      if (nValeur(L"t", i, L"a") != i || nValeur(L"t", i, L"d") != 100 * i) return kVALEURS;
    return bNouvelle ? kNOUVELLE : kANCIENNE;
  }
  // In a child: read, then the statement run again to its end and read.
  int nLitEtReprend(const wchar_t* pszTexte, const wchar_t* pszNouveau) {
    const int e = nLit(pszNouveau, false);
    if (e != kANCIENNE && e != kNOUVELLE) return e;
    if (e == kANCIENNE) {
      ctx()->bHFerme(L"*");
      if (!Execute(pszTexte).bExecute) return kREPRISE;
      ctx()->bHFerme(L"*");
      if (nLit(pszNouveau, false) != kNOUVELLE) return kREPRISE;
    }
    return e;
  }
  // The rounds of a statement that rewrites the table's files: one uncut
  // run measures the bytes it writes, then a kill after each of points
  // spread over them. Both the old and the new table are met.
  void Tours(const wchar_t* pszTexte, const wchar_t* pszNouveau) {
    long long nTotal = 0;
    {
      Remet();
      test::CProcessusEnfant cl([&] { return nEnfantEcriture(pszTexte, -1); });
      ASSERT_EQ(cl.nAttend(), 0);
      ASSERT_EQ(cl.tabRapports().size(), 2u);
      nTotal = cl.tabRapports()[1];
      test::CProcessusEnfant clLecteur([&] { return nLit(pszNouveau, false); });
      ASSERT_EQ(clLecteur.nAttend(), kNOUVELLE);
    }
    ASSERT_GT(nTotal, kDC_LIGNES * 8) << "the statement writes the rows";
    int nAnciennes = 0, nNouvelles = 0;
    // Sixteen points over the whole, eight over its last twentieth (the
    // exchange of the files), the last byte, and a run to the end.
    std::vector<long long> tabPoints;
    for (long long n = 0; n < nTotal; n += nTotal / 16 + 1) tabPoints.push_back(n);
    for (long long n = nTotal - nTotal / 20; n < nTotal; n += nTotal / 160 + 1) tabPoints.push_back(n);
    tabPoints.push_back(nTotal);
    tabPoints.push_back(nTotal * 4);
    for (const long long nPoint : tabPoints) {
      Remet();
      {
        test::CProcessusEnfant cl([&] { return nEnfantEcriture(pszTexte, nPoint); });
        const int nFin = cl.nAttend();
        EXPECT_TRUE(nFin == -SIGKILL || nFin == 0) << nPoint << " " << nFin;
      }
      test::CProcessusEnfant clLecteur([&] { return nLitEtReprend(pszTexte, pszNouveau); });
      const int e = clLecteur.nAttend();
      EXPECT_TRUE(e == kANCIENNE || e == kNOUVELLE) << "killed after " << nPoint << " of " << nTotal << ": " << e;
      (e == kNOUVELLE ? nNouvelles : nAnciennes) += 1;
    }
    EXPECT_GT(nAnciennes, 0);
    EXPECT_GT(nNouvelles, 0);
  }
};

// Every row converted to the new structure (a column added before the
// others are rewritten, d widened to 8 bytes).
TEST_F(DefinitionsCrash, AnAlterKilledWhileItConvertsTheRowsLeavesTheOldTableOrTheNewOneWhole) {
  ASSERT_NO_FATAL_FAILURE(Prepare(L"CREATE TABLE t (a INT, d INT)"));
  Tours(L"ALTER TABLE t ADD c INT, ALTER d TYPE BIGINT", L"c");
}

// The first index of a table that had none: the files rebuilt with it.
TEST_F(DefinitionsCrash, ACreateIndexKilledWhileItBuildsLeavesTheOldTableOrTheNewOneWhole) {
  ASSERT_NO_FATAL_FAILURE(Prepare(L"CREATE TABLE t (a INT, d INT)"));
  Tours(L"CREATE INDEX ad ON t (a, d)", L"ad");
}

// A DROP killed at moments spread over it: the table whole, or gone, and
// then created anew under its name.
TEST_F(DefinitionsCrash, ADropKilledWhileItDeletesLeavesTheTableWholeOrGone) {
  ASSERT_NO_FATAL_FAILURE(Prepare(L"CREATE TABLE t (a INT KEY, d INT)"));
  int nEntieres = 0, nAbsentes = 0;
  for (int nUs : {0, 50, 100, 200, 400, 700, 1000, 1500, 2500, 4000, 8000, 20000, 60000}) {
    Remet();
    {
      test::CProcessusEnfant cl([&] { return nEnfantTemps(L"DROP TABLE t", nUs); });
      EXPECT_EQ(cl.nAttend(), -SIGKILL) << nUs;
    }
    test::CProcessusEnfant clLecteur([&] {
      const int e = nLit(L"?", true);
      if (e != kANCIENNE && e != kABSENTE) return e;
      // The name takes a new table whatever is left of the old one.
      ctx()->bHFerme(L"*");
      (void)ctx()->bHAnnuleDeclaration(L"t");
      if (e == kABSENTE && !Execute(L"CREATE TABLE t (x INT KEY, y INT)").bExecute) return static_cast<int>(kREPRISE);
      if (e == kABSENTE && (!bAjoute(L"t", {{L"x", 1}, {L"y", 2}}) || nEnregistrements(L"t") != 1))
        return static_cast<int>(kREPRISE);
      return e;
    });
    const int e = clLecteur.nAttend();
    EXPECT_TRUE(e == kANCIENNE || e == kABSENTE) << "killed after " << nUs << " us: " << e;
    (e == kABSENTE ? nAbsentes : nEntieres) += 1;
  }
  EXPECT_GT(nAbsentes, 0) << nEntieres << " whole";
}

}  // namespace
}  // namespace vj
