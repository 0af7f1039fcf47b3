// SQL text run by the context through the SQL library's own query manager
// under a memory limit of memory tables far below its results: a result
// written into a table (CREATE TABLE ... AS SELECT) fills its view in
// memory with its memory counted and, when the limit is met, goes on in the
// table's data file: the same rows in the same order as without the limit.
// A SELECT's own result is a view that never counts its memory: it stays
// in memory past the limit, whole, and charges nothing.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/table/CTableMemory.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/RequeteManagerReel.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr int kSLM_CLIENTS = 120;
constexpr int kSLM_COMMANDES = 240;
constexpr int kSLM_MODE = 0x40;  // the text wide

constexpr const char* kSLM_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "table Commande id=2 guid=G2 abr=CO physique=commande typebase=100\n"
    "rubrique Commande IDCommande id=21 type=24 taille=8 cle=1\n"
    "rubrique Commande IDClient id=22 type=24 taille=8 cle=2\n"
    "rubrique Commande Montant id=23 type=5 taille=4\n";

class SQLLimiteMemoire : public test::ContextesQB {
 protected:
  void SetUp() override {
    m_nLimiteAvant = CTableMemory::mg_nMaxUsedMemory;
    CTableMemory::mg_nMaxUsedMemory = u64{1} << 40;
    ASSERT_TRUE(m_clSQL.bPret());
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kSLM_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd");
    // Names and towns out of the key's order, texts of several lengths.
    for (int i = 1; i <= kSLM_CLIENTS; ++i) {
      const int nMelange = (i * 37) % kSLM_CLIENTS;
      const std::string sNom = "n" + std::string(static_cast<std::size_t>(1 + nMelange % 9), 'a' + nMelange % 26) +
                               std::to_string(nMelange);
      const std::string sVille = "ville" + std::to_string((i * 7) % 11);
      CAny clId = test::AnyEntier(9, static_cast<u64>(i));
      CAny clNom = test::AnyTexte(CXYString<char>(sNom.c_str()));
      CAny clVille = test::AnyTexte(CXYString<char>(sVille.c_str()));
      ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Ville", &clVille, -1));
      ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << ctx().pclGetContextError()->nGetDetailId();
    }
    for (int i = 1; i <= kSLM_COMMANDES; ++i) {
      CAny clId = test::AnyEntier(9, static_cast<u64>(i));
      CAny clClient = test::AnyEntier(9, static_cast<u64>(1 + (i * 13) % (kSLM_CLIENTS / 2)));
      CAny clMontant = test::AnyEntier32((i * 53) % 97);
      ASSERT_TRUE(ctx().bHRAZ(L"Commande", nullptr));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Commande", L"IDCommande", &clId, -1));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Commande", L"IDClient", &clClient, -1));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Commande", L"Montant", &clMontant, -1));
      ASSERT_TRUE(ctx().bHAjoute(L"Commande", 0)) << ctx().pclGetContextError()->nGetDetailId();
    }
  }
  void TearDown() override { CTableMemory::mg_nMaxUsedMemory = m_nLimiteAvant; }
  CContext& ctx() { return *m_pclContexte; }
  std::string sErreur() {
    const CXError* pcl = ctx().pclGetContextError();
    const wchar_t* psz = pcl->pszGetUserMessage();
    return std::to_string(pcl->nGetDetailId()) + " " + std::string(psz, psz != nullptr ? psz + wcslen(psz) : psz);
  }
  // The rows of that file or query, read through that item (none: by
  // record number), each the values of the named items separated by ",",
  // rows by ";".
  std::string sLignes(const wchar_t* pszFichier, const wchar_t* pszParcours,
                      std::initializer_list<const wchar_t*> tabItems) {
    std::string s;
    int n = 0;
    for (bool b = ctx().bHLitPremier(pszFichier, pszParcours, 0); b && n <= kSLM_COMMANDES;
         b = ctx().bHLitSuivant(pszFichier, pszParcours, 0), ++n) {
      bool bDehors = true;
      if (!ctx().bHEnDehors(&bDehors, pszFichier)) return "out " + sErreur();
      if (bDehors) break;
      if (n > 0) s += ";";
      bool bPremier = true;
      for (const wchar_t* pszItem : tabItems) {
        CAny cl;
        if (!ctx().bHGetItemValue(pszFichier, pszItem, &cl, 0)) return "value " + sErreur();
        CXYString<wchar_t> sValeur;
        if (!cl.bEstNull()) cl.__nFillString(&sValeur, nullptr);
        const wchar_t* psz = sValeur.pszGet() != nullptr ? sValeur.pszGet() : L"";
        s += (bPremier ? "" : ",") + std::string(psz, psz + wcslen(psz));
        bPremier = false;
      }
    }
    return s;
  }

  test::CMachineCalculTest m_clMachine;
  test::CRequeteManagerReel m_clSQL;
  CContext* m_pclContexte = nullptr;
  u64 m_nLimiteAvant = 0;
};

struct STCasLimite {
  const char* pszCas;
  const wchar_t* pszSelect;
  const wchar_t* pszParcours;  // the item the rows are read through (none: record numbers)
  std::initializer_list<const wchar_t*> tabItems;
  int nLignes;
  u64 nLimite;  // the memory left to the result: met after a few of its rows
};

// A row limit, a group, DISTINCT: the rows cannot be written as they come.
const STCasLimite kSLM_CAS[] = {
    {"ORDER BY over texts", L"SELECT TOP 100 Nom, Ville FROM Client ORDER BY Ville DESC, Nom", L"Nom",
     {L"Nom", L"Ville"}, 100, 2000},
    {"GROUP BY", L"SELECT Ville, COUNT(*) AS nb FROM Client GROUP BY Ville ORDER BY Ville", L"Ville",
     {L"Ville", L"nb"}, 11, 700},
    {"DISTINCT", L"SELECT DISTINCT Ville FROM Client", nullptr, {L"Ville"}, 11, 100},
    {"a join's result",
     L"SELECT TOP 200 Client.Nom, Commande.IDCommande, Commande.Montant FROM Client, Commande "
     L"WHERE Client.IDClient = Commande.IDClient ORDER BY Nom DESC, IDCommande",
     L"Nom", {L"IDCommande", L"Nom", L"Montant"}, 200, 3000},
    {"TOP over a sort", L"SELECT TOP 15 Nom, IDClient FROM Client ORDER BY Nom", L"Nom", {L"Nom", L"IDClient"}, 15,
     1800},
};

int nLignes(const std::string& s) {
  if (s.empty()) return 0;
  int n = 1;
  for (char c : s) n += c == ';' ? 1 : 0;
  return n;
}

// The result written into a table: filled in memory, its memory counted,
// it moves to the table's data file when the limit is met and the rows go
// on there; every row the same, in the same order, as without the limit.
TEST_F(SQLLimiteMemoire, AResultWrittenIntoATableGoesOnInItsFileAtTheLimitWithTheSameRows) {
  int nTable = 0;
  for (const STCasLimite& c : kSLM_CAS) {
    SCOPED_TRACE(c.pszCas);
    std::string tabLignes[2][2];
    for (int nLimite = 0; nLimite < 2; ++nLimite) {
      const std::wstring sTable = L"T" + std::to_wstring(++nTable);
      const std::wstring sTexte = L"CREATE TABLE " + sTable + L" AS " + c.pszSelect;
      const u64 nAvant = CTableMemory::mg_nUsedMemory.load();
      CTableMemory::mg_nMaxUsedMemory = nLimite == 1 ? nAvant + c.nLimite : u64{1} << 40;
      const bool b = ctx().bHExecuteRequeteSQL(L"Q", nullptr, kSLM_MODE, sTexte.c_str());
      CTableMemory::mg_nMaxUsedMemory = u64{1} << 40;
      ASSERT_TRUE(b) << sErreur();
      // Nothing is left charged once the rows are in the file.
      EXPECT_EQ(CTableMemory::mg_nUsedMemory.load(), nAvant);
      tabLignes[nLimite][0] = sLignes(sTable.c_str(), nullptr, c.tabItems);
      tabLignes[nLimite][1] = c.pszParcours != nullptr ? sLignes(sTable.c_str(), c.pszParcours, c.tabItems) : "";
      EXPECT_EQ(nLignes(tabLignes[nLimite][0]), c.nLignes) << tabLignes[nLimite][0];
      ASSERT_TRUE(ctx().bHFerme(L"*"));
    }
    EXPECT_EQ(tabLignes[1][0], tabLignes[0][0]);
    EXPECT_EQ(tabLignes[1][1], tabLignes[0][1]);
  }
}

// Without a row limit, a group or DISTINCT the rows are written into the
// table's file as they come: nothing is held in memory, the limit never
// meets them.
TEST_F(SQLLimiteMemoire, ASortedResultWithoutLimitIsWrittenStraightIntoTheTable) {
  const STCasLimite kCas[] = {
      {"ORDER BY over texts", L"SELECT Nom, Ville FROM Client ORDER BY Nom DESC", L"Nom", {L"Nom", L"Ville"},
       kSLM_CLIENTS, 0},
      {"a join's result",
       L"SELECT Client.Nom, Commande.IDCommande FROM Client, Commande WHERE Client.IDClient = Commande.IDClient "
       L"ORDER BY Nom",
       L"Nom", {L"Nom", L"IDCommande"}, kSLM_COMMANDES, 0},
  };
  int nTable = 0;
  for (const STCasLimite& c : kCas) {
    SCOPED_TRACE(c.pszCas);
    const std::wstring sTable = L"D" + std::to_wstring(++nTable);
    const std::wstring sTexte = L"CREATE TABLE " + sTable + L" AS " + c.pszSelect;
    const u64 nAvant = CTableMemory::mg_nUsedMemory.load();
    CTableMemory::mg_nMaxUsedMemory = nAvant;
    const bool b = ctx().bHExecuteRequeteSQL(L"Q", nullptr, kSLM_MODE, sTexte.c_str());
    CTableMemory::mg_nMaxUsedMemory = u64{1} << 40;
    ASSERT_TRUE(b) << sErreur();
    EXPECT_EQ(nLignes(sLignes(sTable.c_str(), c.pszParcours, c.tabItems)), c.nLignes);
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
}

// A SELECT's result is a view whose memory is not counted: past the
// limit it stays in memory, every row there, nothing charged, no error.
TEST_F(SQLLimiteMemoire, ASelectsResultStaysInMemoryPastTheLimitUncounted) {
  for (const STCasLimite& c : kSLM_CAS) {
    SCOPED_TRACE(c.pszCas);
    std::string tabLignes[2];
    for (int nLimite = 0; nLimite < 2; ++nLimite) {
      const u64 nAvant = CTableMemory::mg_nUsedMemory.load();
      CTableMemory::mg_nMaxUsedMemory = nLimite == 1 ? nAvant + c.nLimite : u64{1} << 40;
      ASSERT_TRUE(ctx().bHExecuteRequeteSQL(L"Q", nullptr, kSLM_MODE, c.pszSelect)) << sErreur();
      tabLignes[nLimite] = sLignes(L"Q", nullptr, c.tabItems);
      EXPECT_EQ(CTableMemory::mg_nUsedMemory.load(), nAvant);
      CTableMemory::mg_nMaxUsedMemory = u64{1} << 40;
      EXPECT_EQ(nLignes(tabLignes[nLimite]), c.nLignes) << tabLignes[nLimite];
    }
    EXPECT_EQ(tabLignes[1], tabLignes[0]);
  }
}

}  // namespace
}  // namespace vj
