#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <memory>
#include <map>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "db/table/tests/TableTexteIntegralTest.h"
#include "db/table/tests/RechercheTexteIntegralModele.h"
#include "db/files/CFileFic.h"
#include "db/files/CLocks.h"
#include "db/files/CMemoQBText.h"
#include "db/fulltext/CFTFilter.h"
#include "db/fulltext/ITokenizer.h"
#include "util/containers/CHashTableBounce.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {
namespace {

using Entree = std::tuple<std::string, i64, double>;

class TexteIntegralTableLocale : public FichiersQB {
 protected:
  std::wstring Chemin() const { return W(L"textes"); }
  // The entries without their weights.
  static std::string Nom(const CRecord* pcl) {
    const char* p = reinterpret_cast<const char*>((*pcl)[0]);
    return std::string(p, strnlen(p, 10));
  }
  static std::vector<std::pair<std::string, i64>> Cles(const std::vector<Entree>& tab) {
    std::vector<std::pair<std::string, i64>> r;
    for (const auto& [s, n, d] : tab) r.emplace_back(s, n);
    return r;
  }
  // The table of one record "A1" whose text is "mot", its full-text file
  // damaged: the opening refused with the error given until the full-text
  // rebuild, after which the word is found again.
  void OuvertureRefuseeJusquALaReconstruction(u32 nErreur) {
    CTableTexte cl(Chemin(), false, {}, false, false);
    EXPECT_EQ(nErreurDe([&] { cl.Ouvre(); }), nErreur);
    cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
    cl.Ouvre();
    EXPECT_EQ(cl.tabCherche(L"mot"), std::vector<i64>({1}));
  }
};

TEST_F(TexteIntegralTableLocale, AnAddWritesOneEntryPerWordWithItsLocalWeight) {
  CTableTexte cl(Chemin(), true);
  const i64 n = cl.nAjoute("A1", "alpha beta alpha alpha");
  const std::vector<Entree> tab = cl.tabEntrees();
  ASSERT_EQ(tab.size(), 2u);
  const double dL3 = std::log(3.0);
  EXPECT_EQ(std::get<0>(tab[0]), "alpha");
  EXPECT_EQ(std::get<1>(tab[0]), n);
  EXPECT_DOUBLE_EQ(std::get<2>(tab[0]), (1 + dL3) / (2 + dL3) * 2 / 1.023);
  EXPECT_EQ(std::get<0>(tab[1]), "beta");
  EXPECT_DOUBLE_EQ(std::get<2>(tab[1]), 1 / (2 + dL3) * 2 / 1.023);
  // A record whose indexed items are empty adds nothing, and its delete
  // removes nothing.
  const i64 nVide = cl.nAjoute("A2", "");
  EXPECT_EQ(cl.tabEntrees().size(), 2u);
  cl.Supprime(nVide);
  EXPECT_EQ(cl.tabEntrees().size(), 2u);
}

// Held by one user, the full-text file is the process's alone: written
// through its mapping, what it holds is read back once the table is closed
// and opened again.
TEST_F(TexteIntegralTableLocale, HeldByOneUserTheFullTextFileGoesThroughItsMapping) {
  {
    CTableQBOuverte cl(Chemin(), pclDescTexteIntegral({}, false), L"TEXTES", true, CQBFile::HMODE_MONO, true);
    EXPECT_TRUE(cl.pclTable()->pclGetFTX()->bGetMappedWrites());
    u8* p = (*cl.pclAcces()->vpclGetCurrentRecord())[0];
    for (int i = 0; i < 200; ++i) {
      std::memset(p, 0, cl.pclAcces()->vpclGetCurrentRecord()->nGetDataSize());
      const std::string sCode = "C" + std::to_string(i);
      const std::string sTexte = "mot" + std::to_string(i % 7) + " commun";
      std::memcpy(p, sCode.data(), sCode.size());
      std::memcpy(p + 10, sTexte.data(), sTexte.size());
      cl.pclAcces()->xHAjoute(0);
    }
  }
  CTableTexte cl(Chemin(), false);
  EXPECT_FALSE(cl.pclTable()->pclGetFTX()->bGetMappedWrites());
  EXPECT_EQ(cl.tabCherche(L"commun").size(), 200u);
  EXPECT_EQ(cl.tabCherche(L"mot3").size(), 29u);
}

// Held by one user, adds keep their entries in memory, the file's flag on
// disk, until the tree is used: a search, a modify or a delete writes them
// first (an empty tree bottom-up, one with entries in the tree's order), or
// passing the cap does; the tree then holds what adds one by one give.
TEST_F(TexteIntegralTableLocale, HeldByOneUserAddsKeepTheirEntriesUntilTheTreeIsUsed) {
  const auto Texte = [](int i) {
    return "mot" + std::to_string(i % 7) + " commun propre" + std::to_string(i) + " mot" + std::to_string(i % 3);
  };
  // Cap in bytes: none, and one that writes every few adds.
  for (const u64 nPlafond : {u64{0}, u64{200}}) {
    SCOPED_TRACE(nPlafond);
    const u64 nAvant = CFTIndex::mg_nMaxPendingSize.exchange(nPlafond);
    struct CRemet {
      u64 n;
      ~CRemet() { CFTIndex::mg_nMaxPendingSize = n; }
    } clRemet{nAvant};
    CTableTexte clReference(W(L"reference"), true);
    CTableTexte cl(Chemin(), true, {}, false, true, CQBFile::HMODE_MONO);
    const auto Ajoute = [&](int i) {
      const std::string sCode = "C" + std::to_string(i);
      clReference.nAjoute(sCode.c_str(), Texte(i).c_str());
      cl.nAjoute(sCode.c_str(), Texte(i).c_str());
    };
    // More records than one byte of their numbers counts: a word's entries
    // sort on several bytes.
    constexpr int kN = 600;
    for (int i = 0; i < kN; ++i) Ajoute(i);
    if (nPlafond == 0) {
      EXPECT_TRUE(cl.tabEntrees().empty());
      // A kill now leaves a file that reads as damaged.
      EXPECT_TRUE(cl.pclTable()->pclGetFTX()->bChangeInterrompue());
    }
    EXPECT_EQ(cl.tabCherche(L"commun").size(), static_cast<std::size_t>(kN));
    EXPECT_FALSE(cl.pclTable()->pclGetFTX()->bChangeInterrompue());
    EXPECT_EQ(cl.tabEntrees(), clReference.tabEntrees());
    // More adds into the tree that has entries, then a modify and a delete
    // of records whose entries wait.
    for (int i = kN; i < kN + 20; ++i) Ajoute(i);
    for (CTableTexte* pcl : {&clReference, &cl}) {
      pcl->Modifie(160, "autre commun");
      pcl->nAjoute("D1", "dernier mot1");
      pcl->Supprime(kN + 21);
      pcl->nAjoute("D2", "vraiment dernier");
    }
    for (const wchar_t* psz : {L"commun", L"mot1", L"propre165", L"autre", L"dernier"})
      EXPECT_EQ(cl.tabCherche(psz), clReference.tabCherche(psz)) << std::string(psz, psz + std::wcslen(psz));
    EXPECT_EQ(cl.tabEntrees(), clReference.tabEntrees());
    std::wstring s;
    const i64 nDernier = cl.pclTable()->pclGetFic()->xllGetRecordCountInFile();
    EXPECT_EQ(nDernier, clReference.pclTable()->pclGetFic()->xllGetRecordCountInFile());
    for (i64 n = 1; n <= nDernier; ++n) EXPECT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, &s)) << n;
  }
}

// Closed while its adds' entries wait, the table writes them: opened again
// (shared), every word is found and the file is sound.
TEST_F(TexteIntegralTableLocale, AOneUserTableClosedWithEntriesWaitingWritesThem) {
  {
    CTableTexte cl(Chemin(), true, {}, false, true, CQBFile::HMODE_MONO);
    for (int i = 0; i < 300; ++i)
      cl.nAjoute(("C" + std::to_string(i)).c_str(), ("seul" + std::to_string(i) + " tous").c_str());
  }
  CTableTexte cl(Chemin(), false);
  EXPECT_EQ(cl.tabCherche(L"tous").size(), 300u);
  EXPECT_EQ(cl.tabCherche(L"seul123"), std::vector<i64>({124}));
  EXPECT_EQ(cl.tabEntrees().size(), 600u);
}

TEST_F(TexteIntegralTableLocale, AModifyMovesOnlyTheWordsThatCameOrWent) {
  CTableTexte cl(Chemin(), true);
  const i64 n1 = cl.nAjoute("A1", "un deux");
  const i64 n2 = cl.nAjoute("A2", "deux");
  const double dPoidsDeux = std::get<2>(cl.tabEntrees()[0]);
  cl.Modifie(n1, "deux trois");
  const std::vector<Entree> tab = cl.tabEntrees();
  EXPECT_EQ(Cles(tab), (std::vector<std::pair<std::string, i64>>{{"deux", n1}, {"deux", n2}, {"trois", n1}}));
  // The kept word keeps the weight stored when it was inserted.
  EXPECT_DOUBLE_EQ(std::get<2>(tab[0]), dPoidsDeux);
  // Clearing the text removes its words.
  cl.Modifie(n1, "");
  EXPECT_EQ(Cles(cl.tabEntrees()), (std::vector<std::pair<std::string, i64>>{{"deux", n2}}));
  cl.Supprime(n2);
  EXPECT_TRUE(cl.tabEntrees().empty());
}

// An access switched off the index files and the full-text indexes writes
// none of their entries; switched on again, it does.
TEST_F(TexteIntegralTableLocale, AnAccessThatDoesNotManageTheFullTextIndexesWritesNoEntry) {
  CTableTexte cl(Chemin(), true);
  const i64 n1 = cl.nAjoute("A1", "alpha");
  cl.pclAcces()->vSetGestionIndex(false);
  const i64 n2 = cl.nAjoute("A2", "beta");
  EXPECT_EQ(Cles(cl.tabEntrees()), (std::vector<std::pair<std::string, i64>>{{"alpha", n1}}));
  EXPECT_NE(n2, n1);
  cl.pclAcces()->vSetGestionIndex(true);
  const i64 n3 = cl.nAjoute("A3", "delta");
  EXPECT_EQ(Cles(cl.tabEntrees()), (std::vector<std::pair<std::string, i64>>{{"alpha", n1}, {"delta", n3}}));
}

TEST_F(TexteIntegralTableLocale, AModifyOfAnotherItemLeavesTheIndexUntouched) {
  CTableTexte cl(Chemin(), true);
  const i64 n = cl.nAjoute("A1", "mot");
  const u32 nVersion = cl.pclTable()->pclGetFTX()->dwGetIndexVersion();
  cl.Lit(n);
  std::memcpy((*cl.pclAcces()->vpclGetCurrentRecord())[0], "B1", 2);
  cl.pclAcces()->xHModifie(n, 0);
  cl.pclTable()->pclGetFTX()->xStartParsing(CFileNdx::eOPERATION_LECTURE);
  EXPECT_EQ(cl.pclTable()->pclGetFTX()->dwGetIndexVersion(), nVersion);
  cl.pclTable()->pclGetFTX()->xEndParsing(CFileNdx::eOPERATION_LECTURE);
}

TEST_F(TexteIntegralTableLocale, TheCheckReportsEachMissingWordOnItsLine) {
  CTableTexte cl(Chemin(), true);
  const i64 n = cl.nAjoute("A1", "rouge vert bleu");
  std::wstring s;
  EXPECT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), L"*", n, &s));
  EXPECT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), L"fttexte", n, &s));
  EXPECT_EQ(s, L"");
  // Two entries taken away behind the table's back.
  {
    CFileNdx* pclFTX = cl.pclTable()->pclGetFTX();
    pclFTX->xStartParsing(cl.pclAcces(), 2, 0);
    for (const char* psz : {"rouge", "bleu"}) {
      CTokenKey st;
      CToken clMot;
      clMot.SetValue(psz, static_cast<u32>(std::strlen(psz)));
      clMot.GetKey(&st);
      cl.pclIndex()->xDelete(cl.pclAcces(), st.aby, n);
    }
    pclFTX->xEndParsing(2);
  }
  EXPECT_FALSE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, &s));
  EXPECT_EQ(s, L"FTTEXTE\tbleu\r\nFTTEXTE\trouge\r\n");
  EXPECT_EQ(nErreurDe([&] { cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), L"AUTRE", n, &s); }), 73520u);
  // Deleting a record whose entries are missing gives 73505 and leaves it.
  EXPECT_EQ(nErreurDe([&] { cl.Supprime(n); }), 73505u);
  // A deleted record reads as right.
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
  cl.Supprime(n);
  EXPECT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, &s));
}

TEST_F(TexteIntegralTableLocale, TheRebuildGivesTheEntriesTheWritesGave) {
  std::vector<Entree> tabAvant;
  {
    CTableTexte cl(Chemin(), true);
    cl.nAjoute("A1", "pomme poire");
    const i64 n2 = cl.nAjoute("A2", "cerise");
    cl.nAjoute("A3", "poire poire abricot");
    cl.pclAcces()->xHRaye(n2, 0);
    cl.nAjoute("A4", "pomme");
    cl.Supprime(1);
    tabAvant = cl.tabEntrees();
    const u32 nVersionNdx = cl.pclTable()->pclGetNdx()->dwGetIndexVersion();
    cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
    EXPECT_EQ(cl.tabEntrees(), tabAvant);
    // With 0x200 alone the index file is not rebuilt.
    EXPECT_EQ(cl.pclTable()->pclGetNdx()->dwGetIndexVersion(), nVersionNdx);
    EXPECT_EQ(cl.tabCherche(L"pomme"), std::vector<i64>({4}));
  }
  // The files reopen on the rebuilt trees.
  CTableTexte cl(Chemin(), false);
  EXPECT_EQ(cl.tabEntrees(), tabAvant);
  // Keys and full text together.
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL | CTableQB::kREINDEX_SANS_STAT, 0);
  EXPECT_EQ(cl.tabEntrees(), tabAvant);
}

TEST_F(TexteIntegralTableLocale, FullTextModeOnATableWithoutFullTextIndexesLeavesTheIndexFile) {
  CTableIndexee cl(W(L"client"), true);
  static constexpr char kNOM[10] = {'u', 'n'};
  cl.nAjoute(kNOM);
  const u32 nVersion = cl.pclTable()->pclGetNdx()->dwGetIndexVersion();
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
  EXPECT_EQ(cl.pclTable()->pclGetNdx()->dwGetIndexVersion(), nVersion);
  EXPECT_EQ(cl.nCherche(kNOM), 1);
  EXPECT_EQ(cl.pclTable()->pclGetFTX(), nullptr);
}

TEST_F(TexteIntegralTableLocale, AFullTextFileWithoutItsTreeIsRefusedUntilRebuilt) {
  {
    CTableTexte cl(Chemin(), true);
    cl.nAjoute("A1", "mot");
    CFileFTX* pclFTX = cl.pclTable()->pclGetFTX();
    pclFTX->SetBTreeOffset(0, -1);
    pclFTX->xWriteTabBTree();
  }
  OuvertureRefuseeJusquALaReconstruction(71502u);
}

TEST_F(TexteIntegralTableLocale, AMissingFullTextFileIsMadeAgainByTheRebuild) {
  { CTableTexte cl(Chemin(), true); cl.nAjoute("A1", "mot"); }
  ASSERT_EQ(std::remove(A("textes.ftx").c_str()), 0);
  OuvertureRefuseeJusquALaReconstruction(71509u);
}

// A search meets the full-text tree's header or its root node torn (the
// write of another process under way, copied into the file's mapping in
// pieces), or an open meets the file's table of roots torn, while that
// process holds the full-text file's parse header zone for its change: the
// read waits, then reads the bytes whole once the process has written them
// and let the zone go. Nobody on the zone, the same bytes stay damage.
TEST_F(TexteIntegralTableLocale, ATreeReadTornBesideAnotherProcesssChangeIsReadAgainAfterIt) {
  i64 oEntete = -1;
  i64 oRacine = -1;
  i64 oRacines = -1;
  size_t nRacines = 0;
  {
    CTableTexte cl(Chemin(), true);
    cl.nAjoute("A1", "mot alpha");
    cl.nAjoute("A2", "beta mot");
    oEntete = cl.pclIndex()->oGetHeaderOffset();
    oRacine = cl.pclIndex()->oGetRoot();
    const CFileFTX* pclFTX = cl.pclTable()->pclGetFTX();
    std::memcpy(&oRacines, pclFTX->pbyGetParseHeader() + CFileNdx::kOFF_RACINES, 8);
    nRacines = 8u * pclFTX->nGetKeyCount();
  }
  const auto Ecrit = [&](i64 o, const std::vector<u8>& tab) {
    FILE* f = std::fopen(A("textes.ftx").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(o), SEEK_SET);
    std::fwrite(tab.data(), 1, tab.size(), f);
    std::fclose(f);
  };
  const std::vector<u8> tabTout = tabLit(A("textes.ftx"));
  struct Cas {
    const char* pszNom;
    i64 o;
    size_t nTaille;
    size_t nOctet;  // the byte the write has not reached yet
  };
  const Cas tabCas[] = {{"the tree's header", oEntete, 60, 20},
                        {"the root node", oRacine, 29, 9},
                        {"the table of roots", oRacines, nRacines, 2}};
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    ASSERT_GE(c.o, 0);
    ASSERT_GE(tabTout.size(), static_cast<size_t>(c.o) + c.nTaille);
    const std::vector<u8> tabSain(tabTout.begin() + c.o, tabTout.begin() + c.o + static_cast<i64>(c.nTaille));
    std::vector<u8> tabDechire = tabSain;
    tabDechire[c.nOctet] ^= 0x40;
    CProcessusEnfant clAutre([&] {
      CTableTexte cl(Chemin(), false);
      cl.pclTable()->pclGetFTX()->xLockHeader(cl.pclAcces(), 3, CFileNdx::kVERROU_ECRITURE);
      Ecrit(c.o, tabDechire);
      CProcessusEnfant::Rapporte(1);
      ::usleep(1500 * 1000);
      Ecrit(c.o, tabSain);
      cl.pclTable()->pclGetFTX()->xUnlockHeader(cl.pclAcces(), 3, CFileNdx::kVERROU_ECRITURE);
      CProcessusEnfant::Rapporte(2);
      return CProcessusEnfant::bAttendSignal() ? 0 : 1;
    });
    ASSERT_TRUE(clAutre.bLance());
    ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
    {
      CTableTexte cl(Chemin(), false, {}, false, false);
      std::vector<i64> tab;
      EXPECT_EQ(nErreurDe([&] {
                  cl.Ouvre();
                  tab = cl.tabCherche(L"mot");
                }),
                0u);
      std::sort(tab.begin(), tab.end());
      EXPECT_EQ(tab, std::vector<i64>({1, 2}));
    }
    clAutre.Signale();
    EXPECT_EQ(clAutre.nAttend(), 0);

    // Nobody on the zone: the torn bytes read twice are damage.
    Ecrit(c.o, tabDechire);
    {
      CTableTexte cl(Chemin(), false, {}, false, false);
      EXPECT_EQ(nErreurDe([&] {
                  cl.Ouvre();
                  cl.tabCherche(L"mot");
                }),
                71502u);
    }
    Ecrit(c.o, tabSain);
  }
}

// An index whose tokenizer version 2 is only its record of kind 8 (as the
// analysis describes it) makes a data file of the structure that tells
// that version, as the same index set through the language does.
TEST_F(TexteIntegralTableLocale, ATokenizerVersionRecordGivesTheDataFileItsStructureVersion) {
  CTableTexte cl(Chemin(), true, {{CFTDesc::kFILTRE_VERSION, 2, {}}});
  EXPECT_EQ(cl.pclTable()->pclGetFic()->dwGetStructureVersion() >> 16, 13u);
}

TEST_F(TexteIntegralTableLocale, AnEmptyTableRebuildsAnEmptyTree) {
  CTableTexte cl(Chemin(), true);
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
  EXPECT_NE(cl.pclTable()->pclGetFTX()->oGetBTreeOffset(0), -1);
  EXPECT_TRUE(cl.tabEntrees().empty());
  EXPECT_TRUE(cl.tabCherche(L"rien").empty());
}

TEST_F(TexteIntegralTableLocale, EmptyingTheTableLeavesAnEmptyIndexThatTakesNewRecords) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "un");
  cl.pclTable()->xHSupprimmeTout(cl.pclAcces(), nullptr);
  EXPECT_TRUE(cl.tabEntrees().empty());
  cl.nAjoute("A1", "deux");
  EXPECT_EQ(Cles(cl.tabEntrees()), (std::vector<std::pair<std::string, i64>>{{"deux", 1}}));
}

TEST_F(TexteIntegralTableLocale, TheWordListIsTheCurrentRecordsFilteredWords) {
  CTableTexte cl(Chemin(), true, {{0, 0, {}}, {2, 2, {}}});
  const i64 n = cl.nAjoute("A1", "Le chat et le Chien");
  cl.Lit(n);
  std::vector<std::wstring> tab;
  cl.pclTable()->vGetFullTextWordList(cl.pclAcces(), L"FTTEXTE", &tab);
  EXPECT_EQ(tab, (std::vector<std::wstring>{L"CHAT", L"CHIEN"}));
  EXPECT_EQ(nErreurDe([&] { cl.pclTable()->vGetFullTextWordList(cl.pclAcces(), L"NON", &tab); }), 73520u);
}

TEST_F(TexteIntegralTableLocale, SearchesCombineWordsPrefixesPhrasesAndMarks) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "le chat noir dort");           // 1
  cl.nAjoute("A2", "le chien noir court");         // 2
  cl.nAjoute("A3", "noir est le chat");            // 3
  cl.nAjoute("A4", "une souris blanche");          // 4
  const auto Trie = [](std::vector<i64> tab) {
    std::sort(tab.begin(), tab.end());
    return tab;
  };
  struct Cas {
    const wchar_t* pszTexte;
    bool bAll;
    std::vector<i64> tabAttendus;
  };
  const Cas tabCas[] = {
      {L"chat", false, {1, 3}},
      {L"chat souris", false, {1, 3, 4}},
      {L"chat souris", true, {}},
      {L"+noir -chien", false, {1, 3}},
      {L"+ noir - chien", false, {1, 3}},
      {L"ch*", false, {1, 2, 3}},
      {L"\"chat noir\"", false, {1, 3}},  // both words are found; the order is the re-evaluation's
      {L"\"chat noir", false, {}},
      {L"\"\"", false, {}},
      {L")chat", false, {}},
      {L"chat (-souris)", false, {1, 3}},
      {L"", false, {}},
  };
  for (const Cas& c : tabCas) EXPECT_EQ(Trie(cl.tabCherche(c.pszTexte, c.bAll)), c.tabAttendus) << c.pszTexte;
  // Extreme texts: no syntax error, no depth the parse cannot take (groups
  // past 64 levels read their parentheses as separators, the closing ones
  // that match them too), marks alone.
  const std::wstring sMille(100000, L'(');
  const std::wstring sFermees(100000, L')');
  std::wstring sPhrase = L"\"";
  for (int i = 0; i < 20000; ++i) sPhrase += L"chat ";
  const std::pair<std::wstring, std::vector<i64>> tabExtremes[] = {
      {sMille + L"chat", {1, 3}},
      {L"chat" + sFermees, {1, 3}},
      {sMille + L"chat" + sFermees + L" souris", {1, 3, 4}},
      {sMille + L"chat" + sFermees + L") souris", {1, 3}},  // one more closes the text
      {L"((chat)) souris", {1, 3, 4}},
      {std::wstring(100000, L'c'), {}},
      {std::wstring(100000, L'c') + L"*", {}},
      {sPhrase, {}},
      {sPhrase + L"\"", {1, 3}},
      {L"+ - ~ * ( ) \" \"", {}},
      {L"-chat", {}},
      {L"~chat", {}},
      {L"+-~chat", {}},
  };
  for (const auto& [s, tab] : tabExtremes) EXPECT_EQ(Trie(cl.tabCherche(s.c_str())), tab) << s.size();
}

TEST_F(TexteIntegralTableLocale, ASearchWeighsTheLocalWeightByTheWordsRarity) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "commun rare");
  cl.nAjoute("A2", "commun");
  cl.nAjoute("A3", "commun autre");
  cl.nAjoute("A4", "commun autre");
  const auto Poids = [&](const wchar_t* psz) {
    COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", psz, false);
    CRecordList clR = pcl->clGetResult();
    pcl->dwRelease();
    return clR;
  };
  const double dMot = 1 / 2.0 * 2 / 1.023;  // each of two words met once
  // Held by every record: the weight x 1e-6.
  const CRecordList clCommun = Poids(L"commun");
  EXPECT_DOUBLE_EQ(clCommun.dGetWeight(1), dMot * 1e-6);
  EXPECT_DOUBLE_EQ(clCommun.dGetWeight(2), 1 / 1.0115 * 1e-6);
  // Held by one record of four: x (ln 4)^2.
  EXPECT_DOUBLE_EQ(Poids(L"rare").dGetWeight(1), dMot * std::pow(std::log(4.0), 2));
  // Two optional words met by one record: twice the sum of their weights.
  const double dAutre = dMot * std::pow(std::log(2.0), 2);
  EXPECT_DOUBLE_EQ(Poids(L"autre commun").dGetWeight(3), (dAutre + dMot * 1e-6) * 2);
  EXPECT_EQ(Poids(L"absent").nGetCount(), 0u);
}

// A prefix counts the entries it finds, not their records: two words of
// one record beginning with it are two, and three entries of two records
// weigh (ln(2 / 3))^2, not the factor of a word every record holds.
TEST_F(TexteIntegralTableLocale, APrefixWhoseEntriesOutnumberTheRecordsWeighsByTheirCount) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "alpha alto");
  cl.nAjoute("A2", "alpha");
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"al*", false);
  const CRecordList clR = pcl->clGetResult();
  pcl->dwRelease();
  const double dFacteur = std::pow(std::log(2.0 / 3.0), 2);
  ASSERT_EQ(clR.nGetCount(), 2u);
  EXPECT_DOUBLE_EQ(clR.dGetWeight(1), 1 / 2.0 * 2 / 1.023 * dFacteur);
  EXPECT_DOUBLE_EQ(clR.dGetWeight(2), 1 / 1.0115 * dFacteur);
}

// Three words of results of three sizes: the intersection weighs in the
// terms' own order, ((a + b) * 2 + c) * 2, whichever result is smallest.
TEST_F(TexteIntegralTableLocale, AnIntersectionWeighsInTheOrderOfItsTerms) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "rare moyen commun");        // 1
  cl.nAjoute("A2", "moyen commun rare x");      // 2
  cl.nAjoute("A3", "commun moyen");             // 3
  cl.nAjoute("A4", "commun moyen y");           // 4
  cl.nAjoute("A5", "commun");                   // 5
  cl.nAjoute("A6", "commun z z");               // 6
  const auto Resultat = [&](const wchar_t* psz, bool bAll = false) {
    COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", psz, bAll);
    CRecordList clR = pcl->clGetResult();
    pcl->dwRelease();
    return clR;
  };
  const CRecordList clCommun = Resultat(L"commun");
  const CRecordList clMoyen = Resultat(L"moyen");
  const CRecordList clRare = Resultat(L"rare");
  ASSERT_EQ(clCommun.nGetCount(), 6u);
  ASSERT_EQ(clMoyen.nGetCount(), 4u);
  ASSERT_EQ(clRare.nGetCount(), 2u);
  struct Cas {
    const wchar_t* pszTexte;
    const CRecordList* tabTermes[3];
    double dFacteur;
  };
  const Cas tabCas[] = {
      {L"\"commun moyen rare\"", {&clCommun, &clMoyen, &clRare}, 1},
      {L"\"rare commun moyen\"", {&clRare, &clCommun, &clMoyen}, 1},
      {L"\"moyen rare commun\"", {&clMoyen, &clRare, &clCommun}, 1},
      {L"+commun +moyen +rare", {&clCommun, &clMoyen, &clRare}, 2},
      {L"+rare +moyen +commun", {&clRare, &clMoyen, &clCommun}, 2},
  };
  for (const Cas& c : tabCas) {
    const CRecordList clR = Resultat(c.pszTexte);
    EXPECT_EQ(clR.nGetCount(), 2u) << c.pszTexte;
    for (const i64 n : {1, 2}) {
      const double w =
          ((c.tabTermes[0]->dGetWeight(n) + c.tabTermes[1]->dGetWeight(n)) * 2 + c.tabTermes[2]->dGetWeight(n)) * 2;
      EXPECT_EQ(clR.dGetWeight(n), w * c.dFacteur) << c.pszTexte << " " << n;
    }
  }
  // Two words: the records both hold, at (a + b) * 2.
  const CRecordList clR = Resultat(L"moyen commun", true);
  EXPECT_EQ(clR.nGetCount(), 4u);
  for (const i64 n : {1, 2, 3, 4})
    EXPECT_EQ(clR.dGetWeight(n), (clMoyen.dGetWeight(n) + clCommun.dGetWeight(n)) * 2 * 2);
}

// The reference of a search's result: each record's weight by its number,
// combined as the search's terms combine (either, both, a factor, without).
using ModeleFT = std::map<i64, double>;
ModeleFT Union(ModeleFT m, const ModeleFT& o) {
  for (const auto& [n, d] : o) {
    auto [it, bNouveau] = m.emplace(n, d);
    if (!bNouveau) it->second = (it->second + d) * 2;
  }
  return m;
}
ModeleFT Inter(ModeleFT m, const ModeleFT& o) {
  for (auto it = m.begin(); it != m.end();) {
    const auto itO = o.find(it->first);
    if (itO == o.end()) {
      it = m.erase(it);
    } else {
      it->second = (it->second + itO->second) * 2;
      ++it;
    }
  }
  return m;
}
ModeleFT Fois(ModeleFT m, double x) {
  for (auto& [n, d] : m) d *= x;
  return m;
}
ModeleFT Sans(ModeleFT m, const ModeleFT& o) {
  for (const auto& [n, d] : o) m.erase(n);
  return m;
}

// Lists of hundreds of records (numbers past 255, whose order in the index
// file is not their numeric order): the combinations of the words' lists,
// walked together when all come ordered from the tree (words), looked up
// when one does not (a prefix of two words), give what a plain map gives
// with the same sums in the same order.
TEST_F(TexteIntegralTableLocale, LongListsCombineAsAPlainMapDoes) {
  CTableTexte cl(Chemin(), true);
  for (int r = 1; r <= 700; ++r) {
    std::string s;
    if (r % 2 == 0) s += "alpha ";
    if (r % 3 == 0) s += "beta ";
    if (r % 5 != 0) s += "gamma ";
    if (r % 7 == 0) s += "albus ";
    s += "delta";
    char szCode[11];
    std::snprintf(szCode, sizeof szCode, "R%04d", r);
    cl.nAjoute(szCode, s.c_str());
  }
  using Modele = ModeleFT;
  const auto Resultat = [&](const wchar_t* psz) {
    COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", psz, false);
    Modele m;
    for (const auto& [n, d] : pcl->clGetResult().tab()) m.emplace(n, d);
    pcl->dwRelease();
    return m;
  };
  const Modele a = Resultat(L"alpha"), b = Resultat(L"beta"), g = Resultat(L"gamma"), p = Resultat(L"al*");
  ASSERT_EQ(a.size(), 350u);
  ASSERT_EQ(p.size(), 400u);
  const auto Plus = [](Modele m, const Modele& o) {
    for (auto& [n, d] : m)
      if (o.count(n) != 0) d += o.at(n);
    return m;
  };
  Modele mAbaisse = Fois(a, 0.5);
  double dMax = 0;
  for (const auto& [n, d] : b) dMax = std::max(dMax, d);
  for (auto& [n, d] : mAbaisse) d += dMax;
  for (auto it = mAbaisse.begin(); it != mAbaisse.end();) {
    if (b.count(it->first) != 0) it->second -= b.at(it->first);
    it = it->second < 0 ? mAbaisse.erase(it) : std::next(it);
  }
  const std::pair<const wchar_t*, Modele> tabCas[] = {
      {L"alpha beta", Union(a, b)},
      {L"+alpha +beta +gamma", Fois(Inter(Inter(a, b), g), 2)},
      {L"\"alpha beta\"", Inter(a, b)},
      {L"+alpha -beta", Sans(Fois(a, 2), b)},
      {L"alpha ~beta", mAbaisse},
      {L"+gamma alpha beta", Plus(Fois(g, 2), Union(a, b))},
      {L"+al* +gamma", Fois(Inter(p, g), 2)},
      {L"+gamma -al*", Sans(Fois(g, 2), p)},
      {L"+gamma +al*", Fois(Inter(g, p), 2)},
      {L"al* beta", Union(p, b)},
  };
  for (const auto& [psz, m] : tabCas) {
    const Modele mR = Resultat(psz);
    EXPECT_FALSE(mR.empty()) << psz;
    EXPECT_EQ(mR, m) << psz;
    // The cursor: by weight, equal weights in record order.
    std::vector<std::pair<double, i64>> tabTri;
    for (const auto& [n, d] : m) tabTri.emplace_back(d, n);
    std::sort(tabTri.begin(), tabTri.end());
    std::vector<i64> tabAttendus;
    for (const auto& [d, n] : tabTri) tabAttendus.push_back(n);
    EXPECT_EQ(cl.tabCherche(psz), tabAttendus) << psz;
  }
  // A phrase's weight of a record read at the cursor is the one it has read
  // elsewhere (the cursor on another record); a record outside weighs 0.
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"\"alpha beta\"", false);
  std::vector<std::pair<i64, double>> tabAuCurseur;
  i64 n = -1;
  for (pcl->IndexedRead(&n, 1, 0); n != -1; pcl->IndexedRead(&n, 1, 2)) {
    cl.Lit(n);
    tabAuCurseur.emplace_back(n, pcl->dEvalueCurrentRecord());
    EXPECT_GT(tabAuCurseur.back().second, 0) << n;
  }
  EXPECT_EQ(tabAuCurseur.size(), Inter(a, b).size());
  pcl->IndexedRead(&n, 1, 0);
  for (auto it = tabAuCurseur.rbegin(); it != tabAuCurseur.rend(); ++it) {
    cl.Lit(it->first);
    EXPECT_EQ(pcl->dEvalueCurrentRecord(), it->second) << it->first;
  }
  for (const i64 r : {1, 2, 3, 5, 7, 700}) {
    cl.Lit(r);
    EXPECT_EQ(pcl->dEvalueCurrentRecord(), 0) << r;
  }
  pcl->dwRelease();
}

// Searches over lists of many leaves against the same searches made on the
// tree's entries read one by one (a word's weight: its local weight times
// (ln N / df)^2, 1e-6 in every record; a prefix's record the greater of its
// words' weights): one word, two, three, a word absent, a word of every
// record, prefixes, exclusions, unions, records of one text (ties of rank),
// then the index changed (records modified and deleted) and searched again.
TEST_F(TexteIntegralTableLocale, SearchesOverManyLeavesWeighAsTheTreesEntries) {
  CTableTexte cl(Chemin(), true);
  const auto Texte = [](int r, int nTour) {
    std::string s = "omni";
    if (r % 2 == nTour) s += " demi";
    if (r % 3 == 0) s += " tiers";
    if (r % 97 == 0 || (nTour == 1 && r % 89 == 0)) s += " rare";
    if (r % 5 == 0) s += " delta";
    if (r % 7 == 0) s += " demi";
    if (r % 11 == nTour) s += " decus";
    return s;
  };
  constexpr int kRECORDS = 3000;
  std::vector<i64> tabNumeros;
  for (int r = 1; r <= kRECORDS; ++r) {
    char szCode[11];
    std::snprintf(szCode, sizeof szCode, "R%04d", r);
    tabNumeros.push_back(cl.nAjoute(szCode, Texte(r, 0).c_str()));
  }
  using Modele = ModeleFT;
  const auto Resultat = [&](const wchar_t* psz) {
    COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", psz, false);
    Modele m;
    for (const auto& [n, d] : pcl->clGetResult().tab()) m.emplace(n, d);
    EXPECT_EQ(pcl->llGetStat(), static_cast<long long>(m.size())) << psz;
    pcl->dwRelease();
    return m;
  };
  // A word's or a prefix's list from the tree's entries.
  const auto Liste = [&](const std::vector<Entree>& tab, const std::string& s, bool bPrefixe, double N) {
    std::vector<std::pair<i64, double>> tabLus;
    for (const auto& [sMot, n, d] : tab)
      if (bPrefixe ? sMot.compare(0, s.size(), s) == 0 : sMot == s) tabLus.emplace_back(n, d);
    Modele m;
    if (tabLus.empty()) return m;
    const double df = static_cast<double>(tabLus.size());
    const double dFacteur = N == df ? 1e-6 : std::pow(std::log(N / df), 2);
    for (const auto& [n, d] : tabLus) {
      auto [it, bNouveau] = m.emplace(n, d * dFacteur);
      if (!bNouveau) it->second = std::max(it->second, d * dFacteur);
    }
    return m;
  };
  const auto Verifie = [&](double N, const char* pszTour) {
    const std::vector<Entree> tab = cl.tabEntrees();
    const Modele o = Liste(tab, "omni", false, N), d = Liste(tab, "demi", false, N),
                 t = Liste(tab, "tiers", false, N), r = Liste(tab, "rare", false, N),
                 p = Liste(tab, "de", true, N);
    ASSERT_GT(d.size(), 1000u) << pszTour;
    ASSERT_FALSE(r.empty()) << pszTour;
    const std::pair<const wchar_t*, Modele> tabCas[] = {
        {L"omni", o},
        {L"demi", d},
        {L"rare", r},
        {L"nulle", Modele()},
        {L"\"nulle demi\"", Modele()},
        {L"de*", p},
        {L"\"demi tiers\"", Inter(d, t)},
        {L"\"tiers demi\"", Inter(t, d)},
        {L"\"rare omni\"", Inter(r, o)},
        {L"\"omni rare\"", Inter(o, r)},
        {L"+demi +tiers +rare", Fois(Inter(Inter(d, t), r), 2)},
        {L"\"omni demi tiers\"", Inter(Inter(o, d), t)},
        {L"+de* +tiers", Fois(Inter(p, t), 2)},
        {L"+demi -tiers", Sans(Fois(d, 2), t)},
        {L"demi rare", Union(d, r)},
    };
    for (const auto& [psz, m] : tabCas) {
      EXPECT_EQ(Resultat(psz), m) << pszTour << " " << psz;
      std::vector<std::pair<double, i64>> tabTri;
      for (const auto& [n, w] : m) tabTri.emplace_back(w, n);
      std::sort(tabTri.begin(), tabTri.end());
      std::vector<i64> tabAttendus;
      for (const auto& [w, n] : tabTri) tabAttendus.push_back(n);
      EXPECT_EQ(cl.tabCherche(psz), tabAttendus) << pszTour << " " << psz;
    }
  };
  Verifie(kRECORDS, "before");
  // The index changed: every record's texts but a third's, some deleted.
  int nActifs = kRECORDS;
  for (int r = 1; r <= kRECORDS; ++r) {
    if (r % 3 == 1) continue;
    if (r % 13 == 0) {
      cl.Supprime(tabNumeros[static_cast<std::size_t>(r - 1)]);
      --nActifs;
      continue;
    }
    cl.Modifie(tabNumeros[static_cast<std::size_t>(r - 1)], Texte(r, 1).c_str());
  }
  Verifie(nActifs, "after");
}

// A phrase alone (or required) weighs its records through the check on
// their bytes, its words given at the places that make it; the same
// phrase beside an absent word (a union: no phrase required) through the
// whole tokenizing. Both give the same result, the same cursor and the
// same weight at every record. Texts of random words over many leaves:
// phrases of two and three words, a repeated word, words at the text's
// end, words present but apart, case and accent folding (Windows-1252 e
// acute), long words of one 20-byte start (their lists out of the index
// file's order), then records deleted and modified, searched with the
// searches made before and with new ones.
TEST_F(TexteIntegralTableLocale, APhraseAloneWeighsAsBesideAnAbsentWord) {
  CTableTexte cl(Chemin(), true, {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_ACCENT, 0, {}}});
  std::mt19937 gen(1647);
  const char* const tabMots[] = {"omni", "Omni", "demi", "DEMI", "tiers", "\xE9t\xE9", "\xC9T\xC9",
                                 "rare", "abcdefghijklmnopqrstuvwxyz1", "abcdefghijklmnopqrstuvwxyz2"};
  const auto Texte = [&] {
    std::string s;
    for (;;) {
      const u32 k = gen() % 100;
      // In a hundred: omni 30, demi 24, tiers 14, ete 14, rare 2, the long
      // words 4, words of their own 12.
      std::string m = k < 15 ? tabMots[0] : k < 30 ? tabMots[1] : k < 48 ? tabMots[2] : k < 54 ? tabMots[3]
                      : k < 68 ? tabMots[4] : k < 76 ? tabMots[5] : k < 82 ? tabMots[6] : k < 84 ? tabMots[7]
                      : k < 86 ? tabMots[8] : k < 88 ? tabMots[9] : "z" + std::to_string(gen() % 500);
      if (s.size() + m.size() + 1 > 59) return s;
      if (!s.empty()) s += gen() % 4 == 0 ? ", " : " ";
      s += m;
    }
  };
  constexpr int kRECORDS = 3000;
  for (int r = 1; r <= kRECORDS; ++r) {
    char szCode[11];
    std::snprintf(szCode, sizeof szCode, "R%04d", r);
    ASSERT_EQ(cl.nAjoute(szCode, Texte().c_str()), r);
  }
  const std::vector<std::wstring> tabPhrases = {
      L"\"omni demi\"",         L"\"demi omni\"",       L"\"omni demi tiers\"", L"\"tiers omni demi\"",
      L"\"demi demi\"",         L"\"omni omni omni\"",  L"\"\u00E9t\u00E9 omni\"", L"\"DEMI \u00C9T\u00C9\"",
      L"\"rare omni\"",         L"\"omni rare\"",       L"\"rare rare\"",       L"\"omni nulle\"",
      L"\"abcdefghijklmnopqrstuvwxyz1 omni\"", L"\"omni abcdefghijklmnopqrstuvwxyz2\"",
  };
  // The searches compared: the phrase alone against it beside an absent
  // word, a required phrase with a required word against the same in a
  // group beside the absent word, an excluded word after it.
  std::vector<std::pair<std::wstring, std::wstring>> tabCas;
  for (const std::wstring& s : tabPhrases) tabCas.emplace_back(s, s + L" nulle");
  tabCas.emplace_back(L"+\"omni demi\" +tiers", L"+(\"omni demi\" nulle) +tiers");
  tabCas.emplace_back(L"\"demi tiers\" -rare", L"(\"demi tiers\" nulle) -rare");
  const auto Recherche = [&](const std::wstring& s) {
    return cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", s.c_str(), false);
  };
  std::vector<std::pair<COpFullTextQB*, COpFullTextQB*>> tabAvant;
  const auto Compare = [&](COpFullTextQB* pcl, COpFullTextQB* pclTemoin, const std::wstring& s,
                           const char* pszTour, bool bResultats) {
    int nTrouves = 0;
    int nNuls = 0;
    if (bResultats) {
      ASSERT_EQ(pcl->llGetStat(), pclTemoin->llGetStat()) << pszTour;
      using Modele = std::map<i64, double>;
      const Modele mCherche(pcl->clGetResult().tab().begin(), pcl->clGetResult().tab().end());
      const Modele mTemoin(pclTemoin->clGetResult().tab().begin(), pclTemoin->clGetResult().tab().end());
      EXPECT_EQ(mCherche, mTemoin) << pszTour;
      i64 n = -1;
      i64 m = -1;
      pcl->IndexedRead(&n, 1, 0);
      pclTemoin->IndexedRead(&m, 1, 0);
      for (; n != -1 || m != -1; pcl->IndexedRead(&n, 1, 2), pclTemoin->IndexedRead(&m, 1, 2)) {
        ASSERT_EQ(n, m) << pszTour;
        cl.Lit(n);
        const double d = pcl->dEvalueCurrentRecord();
        EXPECT_EQ(d, pclTemoin->dEvalueCurrentRecord()) << pszTour << " record " << n;
        (d > 0 ? nTrouves : nNuls)++;
      }
    }
    for (i64 r = 1; r <= kRECORDS; ++r) {
      cl.Lit(r);
      EXPECT_EQ(pcl->dEvalueCurrentRecord(), pclTemoin->dEvalueCurrentRecord()) << pszTour << " record " << r;
    }
    if (bResultats && s == L"\"omni demi\"") {
      // The records that hold the phrase and those that hold its words
      // apart, both many.
      EXPECT_GT(nTrouves, 100) << pszTour;
      EXPECT_GT(nNuls, 100) << pszTour;
    }
  };
  for (const auto& [s, sTemoin] : tabCas) {
    SCOPED_TRACE(std::string(s.begin(), s.end()));
    COpFullTextQB* pcl = Recherche(s);
    COpFullTextQB* pclTemoin = Recherche(sTemoin);
    Compare(pcl, pclTemoin, s, "before", true);
    tabAvant.emplace_back(pcl, pclTemoin);
  }
  // Records deleted and modified, among them records of the phrases.
  std::vector<i64> tabSupprimes;
  for (int r = 1; r <= kRECORDS; ++r) {
    if (r % 17 == 0) {
      cl.Supprime(r);
      tabSupprimes.push_back(r);
    } else if (r % 7 == 0) {
      cl.Modifie(r, r % 2 == 0 ? "Omni demi tiers" : "demi, tiers omni");
    }
  }
  for (std::size_t i = 0; i < tabCas.size(); ++i) {
    const auto& [s, sTemoin] = tabCas[i];
    SCOPED_TRACE(std::string(s.begin(), s.end()));
    // The searches made before: their results as they were, each record
    // weighed on its text now (a deleted one 0).
    Compare(tabAvant[i].first, tabAvant[i].second, s, "made before", false);
    for (const i64 r : tabSupprimes) {
      cl.Lit(r);
      EXPECT_EQ(tabAvant[i].first->dEvalueCurrentRecord(), 0) << r;
    }
    tabAvant[i].first->dwRelease();
    tabAvant[i].second->dwRelease();
    COpFullTextQB* pcl = Recherche(s);
    COpFullTextQB* pclTemoin = Recherche(sTemoin);
    Compare(pcl, pclTemoin, s, "after", true);
    for (const i64 r : tabSupprimes) EXPECT_FALSE(pcl->clGetResult().bHas(r)) << r;
    pcl->dwRelease();
    pclTemoin->dwRelease();
  }
}

// Random documents and random searches against the same searches made by
// a plain scan of the documents (RechercheTexteIntegralModele.h): words,
// prefixes (some of whose entries outnumber the records), long words and
// long prefixes, phrases (closed or not), nested groups, the three marks
// with and without spaces, ALL or not; each result's records and weights,
// the cursor's order by weight, and every record's weight at the cursor
// or read apart. Then records deleted and modified, and the same again.
// Without filters, then with a minimal length, case folding and stop
// words (words of mixed case, short words, stop words inside phrases),
// then over two items (one text: the second's words follow the first's).
void RecherchesAleatoires(const std::wstring& sChemin, const std::vector<CFTDesc::STFiltre>& tabFiltres,
                          CModeleRechercheFT::STFiltres stFiltres, u32 nGraine, bool bCasses, bool bNote = false) {
  CTableTexte cl(sChemin, true, tabFiltres, bNote);
  CModeleRechercheFT clModele;
  clModele.SetFilters(std::move(stFiltres));
  std::mt19937 gen(nGraine);
  const char* const tabMots[] = {"alpha", "alto", "al", "beta", "bet", "gamma", "demi", "omni",
                                 "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstxyz", "zed"};
  // A word in the case it is written: as it is, or (bCasses) one of its
  // letters in upper case, or all of them.
  const auto Casse = [&](std::string m) {
    if (!bCasses) return m;
    const u32 k = gen() % 4;
    if (k == 1) m[gen() % m.size()] = static_cast<char>(std::toupper(static_cast<unsigned char>(m[0])));
    if (k == 2)
      for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return m;
  };
  const auto Texte = [&](std::size_t nMax = 60) {
    std::string s;
    for (;;) {
      const u32 k = gen() % 100;
      // alpha and alto often together: "al*" finds more entries than records.
      const char* psz = k < 22 ? tabMots[0] : k < 42 ? tabMots[1] : k < 45 ? tabMots[2] : k < 55 ? tabMots[3]
                        : k < 62 ? tabMots[4] : k < 72 ? tabMots[5] : k < 82 ? tabMots[6] : k < 90 ? tabMots[7]
                        : k < 93 ? tabMots[8] : k < 96 ? tabMots[9] : tabMots[10];
      if (s.size() + std::strlen(psz) + 2 > nMax || (!s.empty() && gen() % 9 == 0)) return s;
      if (!s.empty()) s += gen() % 3 == 0 ? ", " : " ";
      s += Casse(psz);
    }
  };
  constexpr int kRECORDS = 400;
  for (int r = 1; r <= kRECORDS; ++r) {
    char szCode[11];
    std::snprintf(szCode, sizeof szCode, "R%04d", r);
    const std::string s = Texte();
    const std::string sNote = bNote ? Texte(30) : "";
    ASSERT_EQ(cl.nAjoute(szCode, s.c_str(), sNote.c_str()), r);
    clModele.Pose(r, s + " " + sNote);
  }
  const char* const tabTermes[] = {"alpha", "alto", "al", "beta", "bet", "gamma", "demi", "omni", "zed", "nulle",
                                   "al*", "a*", "be*", "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstxyz",
                                   "abcdefghijklmnopqrst", "abcdefghijklmnopqrstx*", "abcdefghijklmnopq*"};
  const auto Recherche = [&](int nProfondeur, const auto& Soi) -> std::string {
    std::string s;
    const u32 nTermes = 1 + gen() % 4;
    for (u32 i = 0; i < nTermes; ++i) {
      if (!s.empty()) s += gen() % 5 == 0 ? ", " : " ";
      const u32 m = gen() % 12;
      if (m == 0) s += "+";
      if (m == 1) s += "-";
      if (m == 2) s += "~";
      if (m == 3) s += "+ ";
      const u32 k = gen() % 10;
      if (k < 6) {
        s += Casse(tabTermes[gen() % std::size(tabTermes)]);
      } else if (k < 8) {
        s += "\"";
        const u32 nMots = 1 + gen() % 3;
        for (u32 j = 0; j < nMots; ++j) s += std::string(j > 0 ? " " : "") + Casse(tabTermes[gen() % 10]);
        if (gen() % 8 != 0) s += "\"";
      } else if (nProfondeur < 3) {
        s += "(" + Soi(nProfondeur + 1, Soi);
        if (gen() % 6 != 0) s += ")";
      }
    }
    return s;
  };
  const auto Compare = [&](const std::string& s, bool bAll, const char* pszTour) {
    SCOPED_TRACE(std::string(pszTour) + " [" + s + "]" + (bAll ? " all" : ""));
    const std::wstring ws(s.begin(), s.end());
    COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", ws.c_str(), bAll);
    const CModeleRechercheFT::PTerme pRacine = clModele.pParse(s, bAll);
    const CModeleRechercheFT::Poids mAttendu = clModele.mEvalue(pRacine.get());
    const std::map<i64, double> mLu(pcl->clGetResult().tab().begin(), pcl->clGetResult().tab().end());
    ASSERT_EQ(mLu.size(), mAttendu.size());
    for (const auto& [n, d] : mAttendu) {
      ASSERT_EQ(mLu.count(n), 1u) << n;
      EXPECT_NEAR(mLu.at(n), d, 1e-12 * std::max(1.0, d)) << n;
    }
    const bool bConfirme = CModeleRechercheFT::bAConfirmer(pRacine.get());
    const auto Attendu = [&](i64 n) {
      if (mAttendu.count(n) == 0) return 0.0;
      return bConfirme ? clModele.dConfirme(pRacine.get(), n) : mAttendu.at(n);
    };
    double dAvant = -1;
    std::size_t nLus = 0;
    i64 n = -1;
    for (pcl->IndexedRead(&n, 1, 0); n != -1; pcl->IndexedRead(&n, 1, 2), ++nLus) {
      EXPECT_GE(mLu.at(n), dAvant) << n;
      dAvant = mLu.at(n);
      cl.Lit(n);
      const double d = Attendu(n);
      EXPECT_NEAR(pcl->dEvalueCurrentRecord(), d, 1e-12 * std::max(1.0, d)) << n;
    }
    EXPECT_EQ(nLus, mAttendu.size());
    EXPECT_EQ(pcl->llGetStat(), static_cast<long long>(mAttendu.size()));
    for (i64 r = 1; r <= kRECORDS; r += 7) {
      cl.Lit(r);
      const double d = Attendu(r);
      EXPECT_NEAR(pcl->dEvalueCurrentRecord(), d, 1e-12 * std::max(1.0, d)) << r;
    }
    pcl->dwRelease();
  };
  std::vector<std::string> tabRecherches;
  for (int i = 0; i < 300; ++i) tabRecherches.push_back(Recherche(0, Recherche));
  for (const char* psz : {"al*", "a*", "+al* +beta", "alpha ~beta", "\"alpha alto\"", "\"al* beta\"",
                          "\"abcdefghijklmnopqrstuvw demi\"", "abcdefghijklmnopqrstx* -omni", "+omni alpha",
                          "\"alpha omni beta\"", "\"alpha al beta\""})
    tabRecherches.emplace_back(psz);
  for (std::size_t i = 0; i < tabRecherches.size(); ++i) Compare(tabRecherches[i], i % 3 == 0, "first");
  for (int r = 1; r <= kRECORDS; ++r) {
    if (r % 11 == 0) {
      cl.Supprime(r);
      clModele.Enleve(r);
    } else if (r % 5 == 0) {
      const std::string s = Texte();
      const std::string sNote = bNote ? Texte(30) : "";
      cl.Modifie(r, s.c_str(), sNote.c_str());
      clModele.Pose(r, s + " " + sNote);
    }
  }
  for (std::size_t i = 0; i < tabRecherches.size(); ++i) Compare(tabRecherches[i], i % 3 == 1, "changed");
  // Every active record's entries are there; the rebuild weighs every
  // record on its text again.
  for (int r = 1; r <= kRECORDS; ++r)
    if (r % 11 != 0) EXPECT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), L"FTTEXTE", r, nullptr)) << r;
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
  clModele.Reconstruit();
  for (std::size_t i = 0; i < tabRecherches.size(); ++i) Compare(tabRecherches[i], i % 3 == 2, "rebuilt");
}

TEST_F(TexteIntegralTableLocale, RandomSearchesGiveWhatAPlainScanOfTheDocumentsGives) {
  RecherchesAleatoires(Chemin(), {}, {}, 20270103, false);
}

TEST_F(TexteIntegralTableLocale, RandomSearchesThroughLengthCaseAndStopWordFiltersGiveWhatAPlainScanGives) {
  // The stop words as their list stores them: upper case, sorted, each
  // ended by a zero byte.
  const std::string sArrets("BET\0OMNI\0", 9);
  const std::vector<CFTDesc::STFiltre> tabFiltres = {
      {CFTDesc::kFILTRE_LONGUEUR, 2, {}},
      {CFTDesc::kFILTRE_CASSE, 0, {}},
      {CFTDesc::kFILTRE_ARRETS, 0, std::vector<u8>(sArrets.begin(), sArrets.end())}};
  RecherchesAleatoires(Chemin(), tabFiltres, {2, true, {"BET", "OMNI"}}, 1647, true);
}

TEST_F(TexteIntegralTableLocale, RandomSearchesOverTwoItemsGiveWhatAPlainScanOfTheirJoinedTextsGives) {
  RecherchesAleatoires(Chemin(), {}, {}, 30, false, true);
}

// The cursor sorts weights as integers: their order is the weights', and
// equal weights (0 and -0) give equal numbers.
// The cursor's sort of (sort number, record) pairs gives std::sort's
// order, by comparisons below kTRI_PAR_OCTETS pairs and by bytes above:
// lengths around the threshold, weights of a search (few distinct ones,
// many ties), keys and records over all their bits, negative records,
// digits all pairs share (skipped), pairs already in order or reversed.
TEST(TexteIntegralCurseur, TheRankSortGivesTheOrderOfTheComparisons) {
  using Paire = std::pair<u64, i64>;
  std::mt19937_64 gen(164);
  const std::size_t n0 = COpFullTextQB::kTRI_PAR_OCTETS;
  const std::function<Paire(std::size_t)> tabGenres[] = {
      [&](std::size_t) { return Paire(COpFullTextQB::nCleDePoids(0.001 * static_cast<double>(gen() % 40)),
                                      static_cast<i64>(1 + gen() % 100000)); },
      [&](std::size_t) { return Paire(gen(), static_cast<i64>(gen())); },
      [&](std::size_t) { return Paire(gen() % 3 << 40, -static_cast<i64>(gen() % 1000) + 500); },
      [&](std::size_t) { return Paire(u64{7}, static_cast<i64>(gen() % 5) << 56); },
      [&](std::size_t i) { return Paire(u64{1} << 63 | i, static_cast<i64>(i)); },
      [&](std::size_t i) { return Paire(~u64{0} - i, std::numeric_limits<i64>::min() + static_cast<i64>(i)); },
      // Spread keys but a sixteenth crowded on four, and a third crowded
      // on eight.
      [&](std::size_t i) {
        return Paire(i % 16 == 0 ? (u64{1} << 62) + gen() % 4 : (u64{1} << 62) + (gen() >> 20),
                     static_cast<i64>(gen() % 50000));
      },
      [&](std::size_t i) {
        return Paire(i % 3 == 0 ? u64{1000} + gen() % 8 : gen() % 1000000, static_cast<i64>(gen() % 50000));
      },
  };
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, n0 - 1, n0, n0 + 1, std::size_t{6000}}) {
    for (std::size_t g = 0; g < std::size(tabGenres); ++g) {
      std::vector<Paire> tab;
      for (std::size_t i = 0; i < n; ++i) tab.push_back(tabGenres[g](i));
      std::vector<Paire> tabAttendu = tab;
      std::sort(tabAttendu.begin(), tabAttendu.end());
      // In the index file's order of records too (as a search's result
      // comes), which skips the record's lowest byte.
      std::vector<Paire> tabIndex = tab;
      std::stable_sort(tabIndex.begin(), tabIndex.end(), [](const Paire& a, const Paire& b) {
        return CRecordTable::nOrdre(a.second) < CRecordTable::nOrdre(b.second);
      });
      COpFullTextQB::SortRanks(&tab);
      EXPECT_EQ(tab, tabAttendu) << n << " " << g;
      COpFullTextQB::SortRanks(&tabIndex, true);
      EXPECT_EQ(tabIndex, tabAttendu) << n << " " << g << " in the index's order";
    }
  }
}

TEST(TexteIntegralCurseur, AWeightsSortNumberKeepsTheWeightsOrder) {
  const double tab[] = {-std::numeric_limits<double>::infinity(), -1e300, -2.5, -1, -1e-310, -0.0, 0.0,
                        1e-310, std::numeric_limits<double>::min(), 1e-6, 0.5, 1, 1.0000000000000002, 3e300,
                        std::numeric_limits<double>::infinity()};
  for (const double a : tab) {
    for (const double b : tab) {
      EXPECT_EQ(COpFullTextQB::nCleDePoids(a) < COpFullTextQB::nCleDePoids(b), a < b) << a << " " << b;
      EXPECT_EQ(COpFullTextQB::nCleDePoids(a) == COpFullTextQB::nCleDePoids(b), a == b) << a << " " << b;
    }
  }
}

TEST_F(TexteIntegralTableLocale, ALongPrefixIsSearchedOnTwentyBytesAndConfirmedOnTheRecordsWords) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "abcdefghijklmnopqrstuvwxy1");
  cl.nAjoute("A2", "abcdefghijklmnopqrstzzzzzz");
  cl.nAjoute("A3", "autre");
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"abcdefghijklmnopqrstuvwxy*", false);
  EXPECT_EQ(pcl->llGetStat(), 2);
  cl.Lit(1);
  EXPECT_GT(pcl->dEvalueCurrentRecord(), 0);
  cl.Lit(2);
  EXPECT_EQ(pcl->dEvalueCurrentRecord(), 0);
  pcl->dwRelease();
  // Two words of 25 bytes with the same first 20 have keys of their own but
  // each is found by a search for the other.
  EXPECT_EQ(cl.tabEntrees().size(), 3u);
  EXPECT_EQ(cl.tabCherche(L"abcdefghijklmnopqrstuvwxy1").size(), 2u);
}

TEST_F(TexteIntegralTableLocale, ThePhraseWeighsOnlyWhereItsWordsFollowEachOther) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "le chat noir dort");
  cl.nAjoute("A2", "noir est le chat");
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"\"chat noir\"", false);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->llGetStat(), 2);
  cl.Lit(1);
  EXPECT_GT(pcl->dEvalueCurrentRecord(), 0);
  cl.Lit(2);
  EXPECT_EQ(pcl->dEvalueCurrentRecord(), 0);
  // The search outlives the indexes it was made on.
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
  cl.Lit(1);
  EXPECT_GT(pcl->dEvalueCurrentRecord(), 0);
  pcl->dwRelease();
  EXPECT_EQ(cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"AUTRE", L"x", false), nullptr);
}

// A phrase holds where its words follow each other at their distances from
// one place of its first word, whichever place that is: a table of texts
// and phrases, with repeated words and the place found last.
TEST_F(TexteIntegralTableLocale, APhraseIsConfirmedAtAnyPlaceOfItsFirstWord) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "a b x a c b a b c");  // 1: "a b c" only at its last a
  cl.nAjoute("A2", "a b x b c a c");      // 2: "a b" and "b c", never "a b c"
  cl.nAjoute("A3", "c b a a a b");        // 3: "a a", "a a b", "a a a b"
  cl.nAjoute("A4", "b a c a b");          // 4: "a b" at its last place
  struct Cas {
    const wchar_t* pszTexte;
    bool abAttendus[4];
  };
  const Cas tabCas[] = {
      {L"\"a b c\"", {true, false, false, false}},
      {L"\"a b\"", {true, true, true, true}},
      {L"\"b c\"", {true, true, false, false}},
      {L"\"a a\"", {false, false, true, false}},
      {L"\"a a b\"", {false, false, true, false}},
      {L"\"a a a b\"", {false, false, true, false}},
      {L"\"b a a\"", {false, false, true, false}},
      {L"\"c a\"", {false, true, false, true}},
      {L"\"x b c\"", {false, true, false, false}},
  };
  for (const Cas& c : tabCas) {
    COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", c.pszTexte, false);
    ASSERT_NE(pcl, nullptr);
    for (int i = 0; i < 4; ++i) {
      cl.Lit(i + 1);
      EXPECT_EQ(pcl->dEvalueCurrentRecord() > 0, c.abAttendus[i]) << c.pszTexte << " " << i + 1;
    }
    pcl->dwRelease();
  }
}

TEST_F(TexteIntegralTableLocale, TheCursorRunsFromTheLowestWeightToTheHighest) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "mot a b c d e f g");  // many words: the lowest weight of "mot"
  cl.nAjoute("A2", "mot");                // one word: the highest
  cl.nAjoute("A3", "mot a b");
  cl.nAjoute("A4", "autre");
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"mot", false);
  i64 n = -1;
  pcl->IndexedRead(&n, 1, 0);
  EXPECT_EQ(n, 1);
  pcl->IndexedRead(&n, 1, 2);
  EXPECT_EQ(n, 3);
  pcl->IndexedRead(&n, 1, 1);
  EXPECT_EQ(n, 2);
  pcl->IndexedRead(&n, 1, 3);
  EXPECT_EQ(n, 3);
  // Two on from the last but one leaves the cursor there.
  pcl->IndexedRead(&n, 2, 2);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(pcl->llGetCurentRecord(), 3);
  EXPECT_THROW(pcl->xSkipRecord(2, 2), CXException_EOF);
  EXPECT_THROW((void)pcl->llGetCurentRecord(), CXException_EOF);
  EXPECT_TRUE(pcl->bSame(L"fttexte", L"mot", false));
  EXPECT_FALSE(pcl->bSame(L"FTTEXTE", L"MOT", false));
  EXPECT_EQ(std::wstring(pcl->pszGetName()).rfind(L"##FULLTEXT_FTTEXTE_", 0), 0u);
  cl.Lit(4);
  EXPECT_EQ(pcl->dEvalueCurrentRecord(), 0);
  cl.Lit(2);
  EXPECT_DOUBLE_EQ(pcl->dEvalueCurrentRecord(), pcl->clGetResult().dGetWeight(2));
  pcl->dwRelease();
}

// The records a reader of the cursor reads next, whose bytes a weighing at
// the cursor asks of the memory: those the last move gives made again once
// and twice, in either way and by any step, none past the ends nor off the
// cursor.
TEST_F(TexteIntegralTableLocale, TheNextReadIsTheOneTheCursorsLastMoveGivesAgain) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "mot a b c d e f g");
  cl.nAjoute("A2", "mot");
  cl.nAjoute("A3", "mot a b");
  cl.nAjoute("A4", "mot a b c d");  // the cursor: 1, 4, 3, 2
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"mot", false);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->llGetNextRead(), -1);  // before the first move
  EXPECT_EQ(pcl->llGetReadAhead(2), -1);
  struct Cas {
    i64 n;
    int eDirection;
    i64 nLu, nSuivant, nDeux;
  };
  const Cas tabCas[] = {
      {1, 0, 1, 4, 3},   // first, then next
      {1, 2, 4, 3, 2},   {1, 2, 3, 2, -1},  {1, 2, 2, -1, -1},  // the last: nothing after it
      {1, 3, 3, 4, 1},   // back: the way turns
      {3, 3, -1, 4, 1},  // refused (past the start): nothing moved
      {1, 3, 4, 1, -1},  {1, 3, 1, -1, -1},  // the first going back
      {2, 2, 3, -1, -1},  // two on: two on again is past the end
      {1, 1, 2, -1, -1},  // last
      {3, 3, 1, -1, -1},  // three back: three back again is past the start
      {1, 4, 1, -1, -1},  // staying keeps the way
  };
  for (const Cas& c : tabCas) {
    i64 n = 0;
    pcl->IndexedRead(&n, c.n, c.eDirection);
    EXPECT_EQ(n, c.nLu) << c.n << " " << c.eDirection;
    EXPECT_EQ(pcl->llGetNextRead(), c.nSuivant) << c.n << " " << c.eDirection;
    EXPECT_EQ(pcl->llGetReadAhead(1), c.nSuivant) << c.n << " " << c.eDirection;
    EXPECT_EQ(pcl->llGetReadAhead(2), c.nDeux) << c.n << " " << c.eDirection;
    EXPECT_EQ(pcl->llGetReadAhead(0), -1);
    EXPECT_EQ(pcl->llGetReadAhead(0xFFFFFFFFu), -1);
  }
  pcl->xEvalue(4);
  EXPECT_EQ(pcl->llGetNextRead(), -1);
  pcl->dwRelease();
}

// A proved phrase weighs the sum of its words' kept weights, kept with the
// phrase's records at the evaluation; a record that came to hold the
// phrase since (in the result by another term) is weighed word by word
// as before, on the words' kept results, which lack it.
TEST_F(TexteIntegralTableLocale, APhraseProvedSinceTheEvaluationIsWeighedOnItsWordsKeptResults) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "alpha beta gamma");
  cl.nAjoute("A2", "gamma delta");
  cl.nAjoute("A3", "beta alpha gamma");  // both words, not the phrase
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"\"alpha beta\" gamma", false);
  ASSERT_NE(pcl, nullptr);
  double adAvant[4] = {};
  for (int r = 1; r <= 3; ++r) {
    cl.Lit(r);
    adAvant[r] = pcl->dEvalueCurrentRecord();
  }
  EXPECT_GT(adAvant[1], adAvant[3]);  // the phrase adds its words' weights to gamma's
  EXPECT_GT(adAvant[2], 0);
  // The phrase alone: a proved record weighs 0 + alpha's + beta's weights,
  // those of the words' own searches.
  {
    COpFullTextQB* pclPhrase = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"\"alpha beta\"", false);
    COpFullTextQB* pclA = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"alpha", false);
    COpFullTextQB* pclB = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"beta", false);
    cl.Lit(1);
    const double dAttendu = 0.0 + pclA->clGetResult().dGetWeight(1) + pclB->clGetResult().dGetWeight(1);
    EXPECT_GT(dAttendu, 0);
    EXPECT_EQ(pclPhrase->dEvalueCurrentRecord(), dAttendu);
    cl.Lit(3);
    EXPECT_EQ(pclPhrase->dEvalueCurrentRecord(), 0);
    for (COpFullTextQB* p : {pclPhrase, pclA, pclB}) p->dwRelease();
  }
  cl.Modifie(2, "alpha beta delta");    // the phrase now, gamma gone
  cl.Modifie(3, "alpha beta gamma");
  for (int r = 1; r <= 3; ++r) {
    cl.Lit(r);
    EXPECT_EQ(pcl->dEvalueCurrentRecord(), r == 3 ? adAvant[1] : adAvant[r]) << r;
  }
  pcl->dwRelease();
}

// Held by one user (the data file read through its mapping, the next
// record's bytes asked of the memory at each weighing), a phrase's records
// read at the cursor, forward then back, weigh what they weigh read alone,
// and the records outside weigh 0.
TEST_F(TexteIntegralTableLocale, HeldByOneUserAPhraseReadAtTheCursorWeighsAsReadAlone) {
  CTableTexte cl(Chemin(), true, {}, false, true, CQBFile::HMODE_MONO);
  std::mt19937 gen(164);
  const char* const tabMots[] = {"alpha", "beta", "gamma", "delta"};
  for (int i = 0; i < 300; ++i) {
    std::string s;
    for (int j = 0; j < 6; ++j) s += std::string(j == 0 ? "" : " ") + tabMots[gen() % 4];
    cl.nAjoute(("C" + std::to_string(i)).c_str(), s.c_str());
  }
  std::map<i64, double> mSeuls;
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"\"alpha beta\"", false);
  ASSERT_NE(pcl, nullptr);
  for (i64 r = 1; r <= 300; ++r) {
    cl.Lit(r);
    mSeuls[r] = pcl->dEvalueCurrentRecord();
  }
  for (const int eSens : {2, 3}) {
    i64 n = -1;
    std::size_t nLus = 0;
    for (pcl->IndexedRead(&n, 1, eSens == 2 ? 0 : 1); n != -1; pcl->IndexedRead(&n, 1, eSens)) {
      cl.Lit(n);
      EXPECT_EQ(pcl->dEvalueCurrentRecord(), mSeuls[n]) << n;
      ++nLus;
    }
    EXPECT_EQ(static_cast<long long>(nLus), pcl->llGetStat());
  }
  // By steps of three, the way turned halfway (the reads asked ahead
  // follow the reader's moves).
  {
    i64 n = -1;
    long long nLus = 0;
    for (pcl->IndexedRead(&n, 1, 0); n != -1; pcl->IndexedRead(&n, 3, nLus < pcl->llGetStat() / 6 ? 2 : 3)) {
      cl.Lit(n);
      EXPECT_EQ(pcl->dEvalueCurrentRecord(), mSeuls[n]) << n;
      ++nLus;
    }
    EXPECT_GT(nLus, 2);
  }
  // Record numbers from damaged bytes ask nothing that faults.
  for (const i64 r : {i64{0}, i64{-1}, i64{301}, i64{1} << 40, std::numeric_limits<i64>::max(),
                      std::numeric_limits<i64>::min()})
    cl.pclTable()->pclGetFic()->PrechargeRecord(r);
  EXPECT_GT(std::count_if(mSeuls.begin(), mSeuls.end(), [](const auto& p) { return p.second > 0; }), 0);
  EXPECT_LT(std::count_if(mSeuls.begin(), mSeuls.end(), [](const auto& p) { return p.second > 0; }),
            pcl->llGetStat());
  pcl->dwRelease();
}

// The index remembers what its filters made of the words outside ASCII:
// over records of accented words (more distinct ones than it remembers, so
// that it forgets them on the way), case variants and short words, the
// tree holds for each record the entries its words give through a
// tokenizer of the same filters, word by word.
TEST_F(TexteIntegralTableLocale, TheEntriesOfAccentedWordsAreThoseTheirFiltersGive) {
  CTableTexte cl(Chemin(), true, {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_LONGUEUR, 1, {}}});
  std::mt19937 gen(1641);
  const char* const tabMots[] = {"\xE9t\xE9", "\xC9T\xC9", "caf\xE9", "Caf\xC9", "a", "\xE9", "chat", "CHAT"};
  std::vector<std::string> tabTextes;
  for (int i = 0; i < 900; ++i) {
    std::string s;
    while (s.size() < 45) {
      s += gen() % 3 == 0 ? std::string(tabMots[gen() % 8]) : "m" + std::to_string(gen() % 9000) + "\xE9";
      s += ' ';
    }
    tabTextes.push_back(s);
    cl.nAjoute(("A" + std::to_string(i)).c_str(), s.c_str());
  }
  std::map<i64, std::map<std::string, double>> mapArbre;
  for (const auto& [s, n, d] : cl.tabEntrees()) mapArbre[n][s] = d;
  CSimpleTokenizer clTokenizer(1);
  clTokenizer.AddFilter(std::make_unique<CFTFilterSmallWord>(1));
  clTokenizer.AddFilter(std::make_unique<CFTFilterCaseAccent>(true, false));
  const u32 nCharset = cl.pclTable()->vxdwGetCharset(cl.pclAcces());
  for (std::size_t i = 0; i < tabTextes.size(); ++i) {
    CTokenWeightHash clTable;
    clTokenizer.vInitialize(tabTextes[i].data(), static_cast<u32>(tabTextes[i].size()), false, nCharset);
    CToken clMot;
    while (clTokenizer.vbGetNextToken(&clMot, nullptr)) clTable.Add(clMot);
    clTokenizer.vTerminate();
    clTable.ComputeLocalWeight();
    std::map<std::string, double> mapAttendue;
    for (const auto& [stCle, clPoids] : clTable.tab()) mapAttendue[clPoids.clToken.sGetValue()] = clPoids.dWeight;
    ASSERT_EQ(mapArbre[static_cast<i64>(i) + 1], mapAttendue) << tabTextes[i];
  }
}

// A read by number that does not give the access the record's values
// leaves a weighing that never mixes two records: a deleted record (its
// header and number given to the current record, whose values stay the
// record read before) weighs 0, as does one whose header reads as deleted
// (damaged: deleted and crossed out, its words still in the index); a
// record another process holds with a read-write lock is refused, and the
// access, still on the record read before, weighs that one on its own
// text. Record 1 holds the phrase, record 2 its words the other way round
// (in the search's result, weighing 0 on its own text), both found by the
// word; the searches made before the reads.
TEST_F(TexteIntegralTableLocale, AReadThatDoesNotGiveTheRecordsValuesNeverWeighsAnothersText) {
  struct Cas {
    const char* pszNom;
    std::function<void(CTableTexte&)> fPrepare;  // in this process, before the reads
    bool bAutreVerrouille;                       // another process holds record 2 read-write
    i64 nCourant;                                // the access's record after the read of record 2
    bool bRefusee;                               // the read throws
  };
  const Cas tabCas[] = {
      {"deleted", [](CTableTexte& c) { c.Supprime(2); }, false, 2, false},
      {"damaged: deleted and crossed out",
       [](CTableTexte& c) {
         CFileFic* pclFic = c.pclTable()->pclGetFic();
         CRecordQB* pcl = pclFic->xpclCreateNewRecord();
         pclFic->__xReadRecordHeader(pcl, pclFic->_oRecordNumber2RecordOffset(2));
         pcl->SetFlags(CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_BARRE);
         pcl->xWriteHeader();
         pcl->dwRelease();
       },
       false, 2, false},
      {"locked read-write by another process", [](CTableTexte&) {}, true, 1, true},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    {
      CTableTexte cl(Chemin(), true);
      cl.nAjoute("A1", "alpha beta");
      cl.nAjoute("A2", "beta alpha");
      cl.nAjoute("A3", "gamma");
    }
    CProcessusEnfant clAutre([&] {
      CTableTexte cl(Chemin(), false);
      if (c.bAutreVerrouille) cl.pclTable()->xeHBloqueNumEnr(cl.pclAcces(), 2, CLocks::LT_RW);
      CProcessusEnfant::Rapporte(1);
      return CProcessusEnfant::bAttendSignal() ? 0 : 1;
    });
    ASSERT_TRUE(clAutre.bLance());
    ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
    try {
      CTableTexte cl(Chemin(), false);
      COpFullTextQB* pclPhrase = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"\"alpha beta\"", false);
      COpFullTextQB* pclMot = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"alpha", false);
      ASSERT_NE(pclPhrase, nullptr);
      ASSERT_NE(pclMot, nullptr);
      EXPECT_EQ(pclPhrase->llGetStat(), 2);
      EXPECT_EQ(pclMot->llGetStat(), 2);
      cl.Lit(1);
      const double dPhrase1 = pclPhrase->dEvalueCurrentRecord();
      const double dMot1 = pclMot->dEvalueCurrentRecord();
      EXPECT_GT(dPhrase1, 0);
      EXPECT_GT(dMot1, 0);
      c.fPrepare(cl);
      cl.Lit(1);
      const u32 nErreur = nErreurDe([&] { cl.Lit(2); });
      EXPECT_EQ(nErreur != 0, c.bRefusee) << nErreur;
      EXPECT_EQ(cl.pclAcces()->llHNumEnr(), c.nCourant);
      EXPECT_EQ(pclPhrase->dEvalueCurrentRecord(), c.nCourant == 1 ? dPhrase1 : 0);
      EXPECT_EQ(pclMot->dEvalueCurrentRecord(), c.nCourant == 1 ? dMot1 : 0);
      pclPhrase->dwRelease();
      pclMot->dwRelease();
    } catch (const CXError& e) {
      ADD_FAILURE() << "error " << e.nGetUserErrorCode();
    }
    clAutre.Signale();
    EXPECT_EQ(clAutre.nAttend(), 0);
  }
}

TEST_F(TexteIntegralTableLocale, ACopyForAnotherContextSharesTheTreeAndHasItsOwnCursor) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "le chat noir");
  cl.nAjoute("A2", "noir est le chat");
  COpFullTextQB* pcl = cl.pclTable()->piGetOpFullText(cl.pclAcces(), L"FTTEXTE", L"\"chat noir\"", false);
  CHashTableBounce clCopies(17);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  // The access's copy is the access itself here.
  clCopies.xAddElement(cl.pclAcces(), cl.pclAcces());
  i64 n = -1;
  pcl->IndexedRead(&n, 1, 0);
  IOpFullTextQB* piCopie = pcl->vxpiCopyContext(&clCopies, nullptr, 0);
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = static_cast<COpFullTextQB*>(piCopie);
  EXPECT_EQ(std::wstring(pclCopie->pszGetName()), pcl->pszGetName());
  EXPECT_EQ(pclCopie->llGetStat(), 2);
  IOpFullTextQB* piTrouve = nullptr;
  EXPECT_TRUE(pcl->bGetInterfaceHashReference(&piTrouve, &clCopies, 0));
  EXPECT_EQ(piTrouve, piCopie);
  // Its own cursor, from the position copied.
  i64 nCopie = -1;
  pclCopie->IndexedRead(&nCopie, 1, 2);
  EXPECT_NE(nCopie, -1);
  EXPECT_EQ(pcl->llGetCurentRecord(), n);
  // The re-evaluation runs on the copy's access.
  cl.Lit(1);
  EXPECT_GT(piCopie->dEvalueCurrentRecord(), 0);
  cl.Lit(2);
  EXPECT_EQ(piCopie->dEvalueCurrentRecord(), 0);
  piCopie->ExternalRelease();
  pcl->dwRelease();
}

// A copy of the access for another context carries the searches of its
// bag: the copy browses a search by the name the source gave, from the
// position the source had, on a search of its own that reads through the
// copy (the source's moves meanwhile are the source's).
TEST_F(TexteIntegralTableLocale, AnAccessCopyCarriesItsSearchesAndBrowsesThemByName) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "le chat noir");
  cl.nAjoute("A2", "un chien");
  cl.nAjoute("A3", "chat gris");
  cl.nAjoute("A4", "le chat blanc");
  CTableAccess* pclSource = cl.pclAcces();
  COpFullTextQB* pclOp = pclSource->piGetOpFullText(nullptr, L"FTTEXTE", L"chat", false);
  ASSERT_NE(pclOp, nullptr);
  const std::wstring sNom = pclOp->pszGetName();
  pclOp->dwRelease();
  const auto Lit = [&](CTableAccess* pcl, int eDirection) {
    pcl->xHLitxxx(sNom.c_str(), eDirection, 1, 1);
    return pcl->bGetHEnDehors() ? i64{-1} : pcl->llHNumEnr();
  };
  std::vector<i64> tabSource;
  for (i64 n = Lit(pclSource, CTable::PARSE_PREMIER); n != -1; n = Lit(pclSource, CTable::PARSE_SUIVANT))
    tabSource.push_back(n);
  ASSERT_EQ(tabSource.size(), 3u);
  const i64 nPremier = Lit(pclSource, CTable::PARSE_PREMIER);
  CHashTableBounce clCopies(17);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  CTableAccess* pclCopie = pclSource->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  COpFullTextQB* pclOpCopie = pclCopie->pclGetOpFullTextByName(sNom.c_str());
  ASSERT_NE(pclOpCopie, nullptr);
  EXPECT_NE(pclOpCopie, pclSource->pclGetOpFullTextByName(sNom.c_str()));
  EXPECT_EQ(Lit(pclSource, CTable::PARSE_DERNIER), tabSource.back());
  EXPECT_EQ(pclCopie->llHNumEnr(), nPremier);
  std::vector<i64> tabCopie{nPremier};
  for (i64 n = Lit(pclCopie, CTable::PARSE_SUIVANT); n != -1; n = Lit(pclCopie, CTable::PARSE_SUIVANT))
    tabCopie.push_back(n);
  EXPECT_EQ(tabCopie, tabSource);
  delete pclCopie;
}

TEST_F(TexteIntegralTableLocale, APrefixOnAnIndexWithSynonymsIsRefused) {
  const std::string sZone("auto\0voiture\0", 13);
  std::vector<u8> tab;
  for (u64 n : {u64{13}}) for (int i = 0; i < 8; ++i) tab.push_back(static_cast<u8>(n >> (8 * i)));
  tab.insert(tab.end(), sZone.begin(), sZone.end());
  for (u64 n : {u64{16}, u64{5}, u64{0}}) for (int i = 0; i < 8; ++i) tab.push_back(static_cast<u8>(n >> (8 * i)));
  CTableTexte cl(Chemin(), true, {{6, 0, tab}});
  cl.nAjoute("A1", "une voiture");
  EXPECT_EQ(cl.tabCherche(L"auto"), std::vector<i64>({1}));
  EXPECT_EQ(nErreurDe([&] { cl.tabCherche(L"voit*"); }), 73517u);
}

TEST_F(TexteIntegralTableLocale, StemmingFindsTheOtherFormsOfAWord) {
  CTableTexte cl(Chemin(), true, {{0, 0, {}}, {7, 9, {}}});
  cl.nAjoute("A1", "running dogs");
  EXPECT_EQ(cl.tabCherche(L"run"), std::vector<i64>({1}));
  EXPECT_EQ(cl.tabCherche(L"DOG"), std::vector<i64>({1}));
  EXPECT_EQ(nErreurDe([&] { CTableTexte clAutre(W(L"autre"), true, {{7, 8, {}}}); }), 73509u);
}

TEST_F(TexteIntegralTableLocale, AnIndexOfHTMLTextReadsItsValuesAsHTML) {
  CTableTexte cl(Chemin(), true, {{4, 0, {}}});
  cl.nAjoute("A1", "<html>un ca<b>f</b>e noir");
  cl.nAjoute("A2", "un ca<b>f</b>e noir");
  EXPECT_EQ(cl.tabCherche(L"cafe"), std::vector<i64>({1}));
  EXPECT_EQ(cl.tabCherche(L"ca"), std::vector<i64>({2}));
}

TEST_F(TexteIntegralTableLocale, TwoItemsOfAnIndexAreOneTextForTheWeights) {
  CTableTexte cl(Chemin(), true, {}, true);
  const i64 n = cl.nAjoute("A1", "alpha", "alpha beta");
  EXPECT_EQ(Cles(cl.tabEntrees()), (std::vector<std::pair<std::string, i64>>{{"alpha", n}, {"beta", n}}));
  cl.Modifie(n, "alpha", "");
  EXPECT_EQ(Cles(cl.tabEntrees()), (std::vector<std::pair<std::string, i64>>{{"alpha", n}}));
}

TEST_F(TexteIntegralTableLocale, TheAccessKeepsItsSearchesAndBrowsesThemByName) {
  CTableTexte cl(Chemin(), true);
  cl.nAjoute("A1", "mot a b c d e f g");
  cl.nAjoute("A2", "mot");
  cl.nAjoute("A3", "mot a b");
  cl.nAjoute("A4", "autre");
  CTableAccess* pclAcces = cl.pclAcces();
  COpFullTextQB* pcl = pclAcces->piGetOpFullText(nullptr, L"FTTEXTE", L"mot", false);
  ASSERT_NE(pcl, nullptr);
  // The same search comes back while index, text and flag are the same.
  COpFullTextQB* pclMeme = pclAcces->piGetOpFullText(L"textes", L"fttexte", L"mot", false);
  EXPECT_EQ(pclMeme, pcl);
  COpFullTextQB* pclAutre = pclAcces->piGetOpFullText(nullptr, L"FTTEXTE", L"mot", true);
  EXPECT_NE(pclAutre, pcl);
  EXPECT_EQ(pclAcces->piGetOpFullText(L"AUTRE", L"FTTEXTE", L"mot", false), nullptr);
  EXPECT_EQ(pclAcces->piGetOpFullText(nullptr, L"NON", L"mot", false), nullptr);
  EXPECT_EQ(pclAcces->pclGetOpFullTextByName(pcl->pszGetName()), pcl);
  EXPECT_EQ(pclAcces->pclGetOpFullTextByName(L"##FULLTEXT_X##"), nullptr);
  // A browse by the search's name reads its records, lowest weight first;
  // a record deleted since the search is passed over.
  cl.Supprime(3);
  std::vector<i64> tab;
  pclAcces->xHLitxxx(pcl->pszGetName(), CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
  while (!pclAcces->bGetHEnDehors()) {
    EXPECT_TRUE(pclAcces->bGetHTrouve());
    tab.push_back(pclAcces->llHNumEnr());
    pclAcces->xHLitxxx(pcl->pszGetName(), CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
  }
  EXPECT_EQ(tab, std::vector<i64>({1, 2}));
  EXPECT_EQ(Nom(pclAcces->vpclGetCurrentRecord()), "A2");
  pclAcces->xHLitxxx(pcl->pszGetName(), CTable::PARSE_DERNIER, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(pclAcces->llHNumEnr(), 2);
  // Two from the last: the one before it, deleted, is passed over.
  pclAcces->xHLitxxx(pcl->pszGetName(), CTable::PARSE_DERNIER, 2, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(pclAcces->llHNumEnr(), 1);
  pclAcces->xHLitxxx(pcl->pszGetName(), CTable::PARSE_PRECEDENT, 1, CTableAccess::kOPT_LIRE);
  EXPECT_TRUE(pclAcces->bGetHEnDehors());
  std::vector<std::wstring> tabMots;
  pclAcces->xHLit(2, 1, 0, false);
  pclAcces->vGetFullTextWordList(L"FTTEXTE", &tabMots);
  EXPECT_EQ(tabMots, std::vector<std::wstring>({L"mot"}));
  EXPECT_TRUE(pclAcces->vxbCheckFTIndex(L"FTTEXTE", 2, nullptr));
  pcl->dwRelease();
  pclMeme->dwRelease();
  pclAutre->dwRelease();
}

// A full-text index over a text memo: the memo set by the application is
// indexed, a modification of the memo alone updates the index, one that
// leaves it as it is leaves the index, and the rebuild reads the memos
// from the memo file.
TEST_F(TexteIntegralTableLocale, AMemoOfTheIndexIsReadWhenSetAndFromTheMemoFileByTheRebuild) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clAllocInstalle(&clAlloc);
  CTableDesc* pclDesc = pclDescNotes(false);
  auto* pclFT = new CFTDesc(L"FTNOTE", 1);
  pclFT->m_tabItems.push_back(1);
  pclDesc->AddFTIndex(pclFT);
  CContext clContexte(1);
  CTableQB* pclTable = nullptr;
  CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, pclDesc, W(L"notes").c_str(), &clContexte);
  pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
  pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  const auto Texte = [&](const std::string& sTexte) {
    auto* pcl = new CMemoQBText();
    pcl->SetData(reinterpret_cast<const u8*>(sTexte.data()), static_cast<u32>(sTexte.size()));
    pclAcces->vpclGetCurrentRecord()->SetMemo(0, pcl);
    pclAcces->vpclGetCurrentRecord()->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
  };
  const auto Cherche = [&](const wchar_t* psz) {
    COpFullTextQB* pcl = pclTable->piGetOpFullText(pclAcces, L"FTNOTE", psz, false);
    const i64 n = pcl->llGetStat();
    pcl->dwRelease();
    return n;
  };
  std::memcpy((*pclAcces->vpclGetCurrentRecord())[0], "N1", 2);
  Texte("une note sur le jardin");
  pclAcces->xHAjoute(0);
  EXPECT_EQ(Cherche(L"jardin"), 1);
  pclAcces->xHLit(1, 1, 0, false);
  Texte("une note sur la cuisine");
  pclAcces->xHModifie(1, 0);
  EXPECT_EQ(Cherche(L"jardin"), 0);
  EXPECT_EQ(Cherche(L"cuisine"), 1);
  pclAcces->xHLit(1, 1, 0, false);
  std::memcpy((*pclAcces->vpclGetCurrentRecord())[0], "N2", 2);
  pclAcces->xHModifie(1, 0);
  EXPECT_EQ(Cherche(L"cuisine"), 1);
  pclTable->xHReindexe(pclAcces, CTableQB::kREINDEX_TEXTE_INTEGRAL, 0);
  EXPECT_EQ(Cherche(L"cuisine"), 1);
  std::wstring s;
  EXPECT_TRUE(pclTable->vxbCheckFTIndex(pclAcces, L"FTNOTE", 1, &s));
  // A delete of a record whose memo the access has not read removes its
  // words too.
  pclAcces->xHSupprime(1, 0);
  EXPECT_EQ(Cherche(L"cuisine"), 0);
  LibereTableLocale(pclTable, pclAcces, pclDesc);
}

}  // namespace
}  // namespace vj::test
