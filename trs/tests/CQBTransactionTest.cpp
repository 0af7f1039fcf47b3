// The transaction object on its files without an engine: which file of a
// name's family a transaction takes, what a registration writes and a
// cancel zeroes, what a commit leaves, and the refusals outside a running
// transaction.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "trs/fichier/FichierTransaction.h"
#include "trs/module/ErrorDef14.h"
#include "trs/transaction/CQBTransaction.h"
#include "util/files/ObservateurDisque.h"

namespace vj {

namespace {

long long nTaille(const std::string& s) {
  struct stat st {};
  return ::stat(s.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Whether the entries of the file are those bytes after its header, only
// zeros after them (the room written ahead).
::testing::AssertionResult bEntreesSont(const std::string& sChemin, const std::vector<u8>& tabEntrees) {
  std::vector<u8> tab;
  if (FILE* pf = std::fopen(sChemin.c_str(), "rb")) {
    u8 ab[4096];
    for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) tab.insert(tab.end(), ab, ab + n);
    std::fclose(pf);
  }
  const std::size_t nFin = trs::kTAILLE_ENTETE + tabEntrees.size();
  if (tab.size() < nFin) return ::testing::AssertionFailure() << "file of " << tab.size() << " bytes";
  if (!std::equal(tabEntrees.begin(), tabEntrees.end(), tab.begin() + trs::kTAILLE_ENTETE))
    return ::testing::AssertionFailure() << "other entries";
  if (std::any_of(tab.begin() + static_cast<std::ptrdiff_t>(nFin), tab.end(), [](u8 c) { return c != 0; }))
    return ::testing::AssertionFailure() << "bytes after the entries";
  return ::testing::AssertionSuccess();
}

TEST(QBTransaction, EachTransactionTakesTheFirstFreeFileOfItsName) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::wstring sNom = clDossier.W(L"caisse.TRS");
  EXPECT_EQ(CQBTransaction::s_tabFamille(sNom.c_str())[1], clDossier.A("caisse_1.trs"));
  CQBTransaction cl1, cl2, cl3;
  ASSERT_TRUE(cl1.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  ASSERT_TRUE(cl2.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  EXPECT_EQ(cl1.sGetChemin(), clDossier.A("caisse.trs"));
  EXPECT_EQ(cl2.sGetChemin(), clDossier.A("caisse_1.trs"));
  EXPECT_EQ(nTaille(cl1.sGetChemin()), static_cast<long long>(trs::kTAILLE_ENTETE));
  // A running transaction is nobody's interrupted one.
  wchar_t sz[CQBTransaction::kTAILLE_DESCRIPTION];
  EXPECT_EQ(cl3.vnQueryInterrupted(nullptr, sNom.c_str(), sz, CQBTransaction::kTAILLE_DESCRIPTION), -1);
  EXPECT_EQ(sz[0], 0);
  ASSERT_TRUE(cl1.vbCommit(0));
  EXPECT_EQ(nTaille(clDossier.A("caisse.trs")), 0);
  ASSERT_TRUE(cl3.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  EXPECT_EQ(cl3.sGetChemin(), clDossier.A("caisse.trs"));
  EXPECT_FALSE(cl3.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  EXPECT_EQ(cl3.vpclGetError()->nGetUserErrorCode(), ERR_TRS_ETAT);
}

TEST(QBTransaction, ARegisteredWriteIsOnDiskAndACancelledOneIsCutOff) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::wstring sNom = clDossier.W(L"t");
  auto pcl = std::make_unique<CQBTransaction>();
  CQBTransaction& cl = *pcl;
  EXPECT_FALSE(cl.vbRegisterOperation(16, L"Client", 1, 0));
  EXPECT_EQ(cl.vpclGetError()->nGetUserErrorCode(), ERR_TRS_ETAT);
  ASSERT_TRUE(cl.vbStart(nullptr, sNom.c_str(), L"'Client', Commande\r\nLigne", 0));
  EXPECT_TRUE(cl.vbParticipates(L"client"));
  EXPECT_TRUE(cl.vbParticipates(L"LIGNE"));
  EXPECT_FALSE(cl.vbParticipates(L"Stock"));
  const unsigned char abImage[12] = {0x10, 1, 0, 0, 0, 0, 0, 0, 0xFF, 'A', 'd', 'a'};
  const unsigned char abNulls[1] = {0xFF};
  cl.vSetRecordBeforeImage(abImage, sizeof abImage, abNulls, sizeof abNulls);
  cl.vSetMemoBeforeImage(0, "memo", 4);
  ASSERT_TRUE(cl.vbRegisterOperation(16, L"Client", 1, 0));
  trs::STEntreeTrs st;
  st.eOperation = 16;
  st.llEnregistrement = 1;
  st.sFichier = L"Client";
  st.tabImage.assign(abImage, abImage + sizeof abImage);
  st.tabNulls = {0xFF};
  st.tabMemos = {{0, trs::MEMO_VALEUR, {'m', 'e', 'm', 'o'}}};
  const std::vector<u8> tabEntree = trs::tabEcritEntree(st);
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tabEntree));
  // The entries go over room of zeros written ahead of them.
  EXPECT_GE(nTaille(cl.sGetChemin()), static_cast<long long>(CQBTransaction::kPLACE_MIN));
  ASSERT_TRUE(cl.vbValidateOperation());
  ASSERT_TRUE(cl.vbRegisterOperation(0, L"Client", 2, 0));
  trs::STEntreeTrs stAjout;
  stAjout.nSequence = 1;
  stAjout.llEnregistrement = 2;
  stAjout.sFichier = L"Client";
  std::vector<u8> tabDeux = tabEntree;
  const std::vector<u8> tabAjout = trs::tabEcritEntree(stAjout);
  tabDeux.insert(tabDeux.end(), tabAjout.begin(), tabAjout.end());
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tabDeux));
  cl.vCancelOperation();
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tabEntree));
  // The object goes with its transaction running: the file stays behind,
  // an interrupted transaction of one write.
  pcl.reset();
  CQBTransaction clApres;
  wchar_t sz[CQBTransaction::kTAILLE_DESCRIPTION];
  EXPECT_NE(clApres.vnQueryInterrupted(nullptr, sNom.c_str(), sz, CQBTransaction::kTAILLE_DESCRIPTION), -1);
  EXPECT_NE(std::wstring(sz).find(L"1 writes"), std::wstring::npos);
  // A short buffer gets what fits, its zero included.
  wchar_t szCourt[8];
  EXPECT_NE(clApres.vnQueryInterrupted(nullptr, sNom.c_str(), szCourt, 8), -1);
  EXPECT_EQ(std::wstring(szCourt), std::wstring(sz).substr(0, 7));
  EXPECT_FALSE(clApres.vbCommit(0));
  EXPECT_EQ(clApres.vpclGetError()->nGetUserErrorCode(), ERR_TRS_ETAT);
}

// The syncs the transaction file asks for.
class CSyncsComptes final : public IObservateurDisque {
 public:
  CSyncsComptes() : m_piAvant(IObservateurDisque::pi()) { IObservateurDisque::Installe(this); }
  ~CSyncsComptes() { IObservateurDisque::Installe(m_piAvant); }
  CSyncsComptes(const CSyncsComptes&) = delete;
  CSyncsComptes& operator=(const CSyncsComptes&) = delete;
  void AvantEcriture(int, i64, const void*, u64) override {}
  void AvantTaille(int, i64) override {}
  void ApresSynchronisation(int) override { ++m_n; }
  // The syncs since the last call.
  int nPrend() { return std::exchange(m_n, 0); }

 private:
  IObservateurDisque* m_piAvant;
  int m_n = 0;
};

// Adds past the end of a file go by series: the second one writes the
// entries of the numbers after its own in its sync (after a filler that
// brings them to a slot's boundary), the adds that take them write and
// sync nothing, and a slot whose number the transaction did not take is
// rewritten as an add of a number no file reaches: the slots before a
// number an add takes, and every free slot of the series when another
// entry is written, and a cancelled add's own slot. A file name too long
// for a slot keeps an entry per add.
TEST(QBTransaction, AddsPastTheEndWriteTheEntriesOfTheNumbersAfterThemAhead) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  auto pcl = std::make_unique<CQBTransaction>();
  CQBTransaction& cl = *pcl;
  ASSERT_TRUE(cl.vbStart(nullptr, clDossier.W(L"t").c_str(), nullptr, 0));
  CSyncsComptes clSyncs;
  constexpr unsigned long long kFIN = IQBTransaction::kAJOUT_EN_FIN;
  constexpr std::size_t kCASE = 64;  // the slot of "Client"'s entries (54 bytes)
  // What the file's entries must be: appended, or a slot rewritten.
  std::vector<u8> tab;
  u32 nSequence = 0;
  const auto Ajoute = [&](const std::vector<u8>& t) {
    tab.insert(tab.end(), t.begin(), t.end());
    ++nSequence;
  };
  constexpr i64 kHORS = trs::kENREGISTREMENT_HORS_FICHIER;
  const auto Serie = [&](const std::wstring& sFichier, i64 llPremier, u32 nCases) {
    const std::size_t nSimple = trs::tabEcritEntreeAjout(0, sFichier, 0, 0).size();
    const std::size_t o = trs::kTAILLE_ENTETE + tab.size();
    Ajoute(trs::tabEcritEntreeAjout(nSequence, sFichier, kHORS, (o + nSimple + kCASE - 1) / kCASE * kCASE - o));
    const std::size_t oCases = trs::kTAILLE_ENTETE + tab.size();
    EXPECT_EQ(oCases % kCASE, 0u);
    for (u32 i = 0; i < nCases; ++i) Ajoute(trs::tabEcritEntreeAjout(nSequence, sFichier, llPremier + i, kCASE));
    return oCases - trs::kTAILLE_ENTETE;
  };
  const auto Rend = [&](std::size_t oCases, i64 llPremier, i64 n, u32 nSequenceCase) {
    const std::vector<u8> t = trs::tabEcritEntreeAjout(nSequenceCase, L"Client", kHORS, kCASE);
    ASSERT_EQ(t.size(), kCASE);
    std::copy(t.begin(), t.end(), tab.begin() + static_cast<std::ptrdiff_t>(oCases + (n - llPremier) * kCASE));
  };
  const auto Enregistre = [&](int eOperation, const wchar_t* psz, i64 n, unsigned long long nOptions) {
    const bool b = cl.vbRegisterOperation(eOperation, psz, n, nOptions);
    if (b) EXPECT_TRUE(cl.vbValidateOperation());
    return b;
  };
  // The first add: an entry of its own.
  ASSERT_TRUE(Enregistre(0, L"Client", 1, kFIN));
  Ajoute(trs::tabEcritEntreeAjout(0, L"Client", 1, 0));
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 1);
  // The second: the series of 2 to 17.
  ASSERT_TRUE(Enregistre(0, L"Client", 2, kFIN));
  const u32 nSequence2 = nSequence + 1;
  const std::size_t o2 = Serie(L"Client", 2, CQBTransaction::kSERIE_MIN);
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 1);
  // 3 taken: nothing written.
  ASSERT_TRUE(Enregistre(0, L"Client", 3, kFIN));
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 0);
  // Another writer took 4 and 5: the add of 6 gives their slots back.
  ASSERT_TRUE(Enregistre(0, L"Client", 6, kFIN));
  Rend(o2, 2, 4, nSequence2 + 2);
  Rend(o2, 2, 5, nSequence2 + 3);
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 1);
  // An add of 8 (7 given back) cancelled: its slot given back at once, as
  // a cancelled entry is cut off. The add of 9 takes its own.
  ASSERT_TRUE(cl.vbRegisterOperation(0, L"Client", 8, kFIN));
  Rend(o2, 2, 7, nSequence2 + 5);
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 1);
  cl.vCancelOperation();
  Rend(o2, 2, 8, nSequence2 + 6);
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 1);
  ASSERT_TRUE(Enregistre(0, L"Client", 9, kFIN));
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 0);
  // A change of 9: the series closes before its entry (every free slot
  // given back in the same sync), so that no later add reads before it.
  const unsigned char abImage[10] = {0x10, 1, 0, 0, 0, 0, 0, 0, 0xFF, 'X'};
  cl.vSetRecordBeforeImage(abImage, sizeof abImage, nullptr, 0);
  ASSERT_TRUE(Enregistre(16, L"Client", 9, 0));
  for (i64 n = 10; n <= 17; ++n) Rend(o2, 2, n, nSequence2 + static_cast<u32>(n - 2));
  trs::STEntreeTrs stChange;
  stChange.nSequence = nSequence;
  stChange.eOperation = 16;
  stChange.llEnregistrement = 9;
  stChange.sFichier = L"Client";
  stChange.tabImage.assign(abImage, abImage + sizeof abImage);
  Ajoute(trs::tabEcritEntree(stChange));
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 1);
  // The next add opens a series again, sized on what the closed one
  // served (4 slots: twice that, 16 at least); all its slots taken, the
  // next one is twice as long.
  ASSERT_TRUE(Enregistre(0, L"Client", 18, kFIN));
  Serie(L"Client", 18, CQBTransaction::kSERIE_MIN);
  for (i64 n = 19; n <= 33; ++n) ASSERT_TRUE(Enregistre(0, L"Client", n, kFIN));
  ASSERT_TRUE(Enregistre(0, L"Client", 34, kFIN));
  const std::size_t o34 = Serie(L"Client", 34, 2 * CQBTransaction::kSERIE_MIN);
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 2);
  // An add of another file closes it too; that file's first add, and an
  // add that is not past the end, write entries of their own.
  ASSERT_TRUE(Enregistre(0, L"Ligne", 1, kFIN));
  for (i64 n = 35; n <= 65; ++n) Rend(o34, 34, n, nSequence - 32 + static_cast<u32>(n - 34));
  Ajoute(trs::tabEcritEntreeAjout(nSequence, L"Ligne", 1, 0));
  ASSERT_TRUE(Enregistre(0, L"Client", 100, 0));
  Ajoute(trs::tabEcritEntreeAjout(nSequence, L"Client", 100, 0));
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 2);
  // A name whose entry passes a sector: never a series.
  const std::wstring sLong(250, L'L');
  for (i64 n = 1; n <= 3; ++n) {
    ASSERT_TRUE(Enregistre(0, sLong.c_str(), n, kFIN));
    Ajoute(trs::tabEcritEntreeAjout(nSequence, sLong, n, 0));
  }
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tab));
  EXPECT_EQ(clSyncs.nPrend(), 3);
  // Read back: whole, every entry in order.
  std::vector<u8> tabFichier(trs::kTAILLE_ENTETE);
  tabFichier.insert(tabFichier.end(), tab.begin(), tab.end());
  {
    std::FILE* pf = std::fopen(cl.sGetChemin().c_str(), "rb");
    ASSERT_NE(pf, nullptr);
    ASSERT_EQ(std::fread(tabFichier.data(), 1, trs::kTAILLE_ENTETE, pf), trs::kTAILLE_ENTETE);
    std::fclose(pf);
  }
  trs::STFichierTrs st;
  ASSERT_EQ(trs::eLitFichier(tabFichier.data(), tabFichier.size(), &st), trs::LECTURE_ENTIERE);
  EXPECT_EQ(st.tabEntrees.size(), nSequence);
  // Left interrupted, it tells the writes that name records: the fillers
  // and the slots given back name none.
  std::size_t nEcritures = 0;
  for (const trs::STEntreeTrs& e : st.tabEntrees)
    if (e.llEnregistrement != trs::kENREGISTREMENT_HORS_FICHIER) ++nEcritures;
  EXPECT_LT(nEcritures, st.tabEntrees.size());
  const std::wstring sNom = clDossier.W(L"t");
  pcl.reset();
  CQBTransaction clApres;
  wchar_t sz[CQBTransaction::kTAILLE_DESCRIPTION];
  ASSERT_NE(clApres.vnQueryInterrupted(nullptr, sNom.c_str(), sz, CQBTransaction::kTAILLE_DESCRIPTION), -1);
  EXPECT_NE(std::wstring(sz).find(L", " + std::to_wstring(nEcritures) + L" writes"), std::wstring::npos) << sz;
}

}  // namespace

}  // namespace vj

namespace vj {

// The commit's order of the marks freed: each run of adds of one file at
// numbers that follow each other backwards, everything else in the order of
// the entries (a deleted record joins its file's chain as its mark goes).
TEST(QBTransaction, TheCommitFreesEachRunOfAddsFromItsLastRecord) {
  struct STCas {
    const char* pszNom;
    std::vector<std::tuple<const wchar_t*, i64, u8>> tabEntrees;  // file, record, operation
    std::vector<std::size_t> tabOrdre;
  };
  constexpr u8 A = 0;  // an add
  constexpr u8 E = 3;  // a write
  constexpr u8 S = 2;  // a deletion
  const std::vector<STCas> tabCas = {
      {"none", {}, {}},
      {"one add", {{L"a", 7, A}}, {0}},
      {"a run", {{L"a", 7, A}, {L"a", 8, A}, {L"a", 9, A}}, {2, 1, 0}},
      {"a gap cuts the run", {{L"a", 7, A}, {L"a", 8, A}, {L"a", 10, A}, {L"a", 11, A}}, {1, 0, 3, 2}},
      {"numbers going down", {{L"a", 9, A}, {L"a", 8, A}}, {0, 1}},
      {"another file cuts the run", {{L"a", 7, A}, {L"b", 8, A}, {L"a", 8, A}, {L"a", 9, A}}, {0, 1, 3, 2}},
      {"two files' runs", {{L"a", 7, A}, {L"a", 8, A}, {L"b", 1, A}, {L"b", 2, A}}, {1, 0, 3, 2}},
      {"a write between", {{L"a", 7, A}, {L"a", 3, E}, {L"a", 8, A}, {L"a", 9, A}}, {0, 1, 3, 2}},
      {"an add written again stays in order",
       {{L"a", 7, A}, {L"a", 8, A}, {L"a", 9, A}, {L"a", 8, E}},
       {0, 1, 2, 3}},
      {"an add deleted later stays in order",
       {{L"a", 7, A}, {L"a", 8, A}, {L"a", 9, A}, {L"a", 10, A}, {L"a", 9, S}},
       {1, 0, 2, 3, 4}},
      {"the same number of another file written", {{L"a", 7, A}, {L"a", 8, A}, {L"b", 8, E}}, {1, 0, 2}},
  };
  for (const STCas& c : tabCas) {
    std::vector<trs::STEntreeTrs> tab;
    for (const auto& [pszFichier, n, e] : c.tabEntrees) {
      trs::STEntreeTrs st;
      st.sFichier = pszFichier;
      st.llEnregistrement = n;
      st.eOperation = e;
      tab.push_back(std::move(st));
    }
    EXPECT_EQ(CQBTransaction::s_tabOrdreLiberation(tab), c.tabOrdre) << c.pszNom;
    // The commit's list of records touched, each naming its file by a name
    // of its own (as the series' keys), gives the same runs.
    std::vector<std::wstring> tabNoms;
    tabNoms.reserve(tab.size());
    std::vector<CQBTransaction::STTouche> tabTouches;
    for (const trs::STEntreeTrs& st : tab) {
      tabNoms.push_back(st.sFichier);
      tabTouches.push_back(CQBTransaction::STTouche{&tabNoms.back(), st.llEnregistrement, st.eOperation});
    }
    const auto tabSuites = CQBTransaction::s_tabSuitesLiberation(tab);
    const auto tabSuitesTouches = CQBTransaction::s_tabSuitesLiberation(tabTouches);
    ASSERT_EQ(tabSuitesTouches.size(), tabSuites.size()) << c.pszNom;
    for (std::size_t i = 0; i < tabSuites.size(); ++i) {
      EXPECT_EQ(tabSuitesTouches[i].nPremiere, tabSuites[i].nPremiere) << c.pszNom << " " << i;
      EXPECT_EQ(tabSuitesTouches[i].nNombre, tabSuites[i].nNombre) << c.pszNom << " " << i;
    }
  }
}

}  // namespace vj
