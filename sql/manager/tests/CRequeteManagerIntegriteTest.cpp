// The relations' rules under INSERT, UPDATE and DELETE run through the
// query manager as the engine runs them, on real files, under versions 2,
// 1 and 0: the statement's option 0x40000 keeps the rules (and, as 0x20000
// does, runs the statement in a transaction of its own); without it the
// statement writes its rows alone, whatever the relations say. Beside
// them, the engine's own calls on the same rows, which keep the rules.
//
// Q(qid unique key, w) is the parent of three tables, each by a relation
// of its own kind from Q.qid to the child's qid: R refuses (a deletion or
// a key change of a parent with children; a child needs its parent), C
// cascades, N clears the child's reference.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/IQBContextExtended.h"
#include "include/ITableManager.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/LignesEntieres.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {
namespace {

const std::string kANALYSE_INTEGRITE =
    "analyse I generation=1\n"
    "table Q id=1 guid=G1 abr=Q physique=q typebase=100 liaisons=91,92,93\n"
    "rubrique Q qid id=11 type=5 taille=4 cle=1\n"
    "rubrique Q w id=12 type=5 taille=4\n"
    "table R id=2 guid=G2 abr=R physique=r typebase=100 liaisons=91\n"
    "rubrique R rid id=21 type=5 taille=4 cle=1\n"
    "rubrique R qid id=22 type=5 taille=4 cle=2\n"
    "table C id=3 guid=G3 abr=C physique=c typebase=100 liaisons=92\n"
    "rubrique C cid id=31 type=5 taille=4 cle=1\n"
    "rubrique C qid id=32 type=5 taille=4 cle=2\n"
    "table N id=4 guid=G4 abr=N physique=n typebase=100 liaisons=93\n"
    "rubrique N nid id=41 type=5 taille=4 cle=1\n"
    "rubrique N qid id=42 type=5 taille=4 cle=2\n"
    // Refusing both ways (0x10 deletion, 0x20 key change), a child of R
    // has exactly one parent; cascading (0x01, 0x02); clearing (0x04,
    // 0x08).
    "liaison QR id=91 source=Q jsource=1 rubsource=qid jrubsource=11 relie=R jrelie=2 rubrelie=qid "
    "jrubrelie=22 card=0,-1,1,1 contrainte=0x30\n"
    "liaison QC id=92 source=Q jsource=1 rubsource=qid jrubsource=11 relie=C jrelie=3 rubrelie=qid "
    "jrubrelie=32 card=0,-1,0,1 contrainte=0x03\n"
    "liaison QN id=93 source=Q jsource=1 rubsource=qid jrubsource=11 relie=N jrelie=4 rubrelie=qid "
    "jrubrelie=42 card=0,-1,0,1 contrainte=0x0C\n"
    // S: a relation to itself that refuses both ways, a record's parent
    // the sid of another (0: none).
    "table S id=5 guid=G5 abr=S physique=s typebase=100 liaisons=94\n"
    "rubrique S sid id=51 type=5 taille=4 cle=1\n"
    "rubrique S parent id=52 type=5 taille=4 cle=2\n"
    "liaison SS id=94 source=S jsource=5 rubsource=sid jrubsource=51 relie=S jrelie=5 rubrelie=parent "
    "jrubrelie=52 card=0,-1,0,1 contrainte=0x30\n";

using Lignes = std::vector<std::vector<int>>;
// Q's 1 has C's children, 2 R's, 3 N's, 4 none.
const Lignes kQ = {{1, 10}, {2, 20}, {3, 30}, {4, 40}};
const Lignes kR = {{1, 2}, {2, 2}};
const Lignes kC = {{1, 1}, {2, 1}};
const Lignes kN = {{1, 3}};
const Lignes kS = {{1, 0}, {2, 1}, {3, 2}, {4, 0}};
const char* const kAVANT = "Q 1/10;2/20;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3";

constexpr int kVERSION_1 = 0x04000000;
constexpr int kVERSION_0 = 0x80;
constexpr int kGARDE_STATUTS = 0x20000;
constexpr int kGARDE_INTEGRITE = 0x40000;

class CRequeteManagerIntegriteTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  void Ouvre() {
    m_piTM = nullptr;
    m_pclMoteur.reset();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_INTEGRITE)) << m_pclMoteur->sRaison();
    // The engine loads the transaction component from its folder.
    ASSERT_TRUE(m_pclMoteur->bAvecTransactions(VJ_C14_PATH)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"Q", {L"qid", L"w"}, kQ));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"R", {L"rid", L"qid"}, kR));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"C", {L"cid", L"qid"}, kC));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"N", {L"nid", L"qid"}, kN));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"S", {L"sid", L"parent"}, kS));
  }
  IDataAccess* Acces(const wchar_t* pszTable, bool bCree = false) {
    return piOuvreTableEntiers(*m_pclMoteur, m_piTM, pszTable, bCree);
  }
  void Ecrit(const wchar_t* pszTable, const std::vector<const wchar_t*>& tabNoms, const Lignes& tab) {
    EcritLignesEntieres(*m_pclMoteur, m_piTM, pszTable, tabNoms, tab);
  }
  std::string sTable(const wchar_t* pszTable, const std::vector<const wchar_t*>& tabNoms) {
    const std::string s = sLignesEntieres(*m_pclMoteur, m_piTM, pszTable, tabNoms, 100, false);
    return s.empty() ? "-" : s;
  }
  // The four tables' rows, each sorted as text.
  std::string sLignes() {
    return "Q " + sTable(L"Q", {L"qid", L"w"}) + " R " + sTable(L"R", {L"rid", L"qid"}) + " C " +
           sTable(L"C", {L"cid", L"qid"}) + " N " + sTable(L"N", {L"nid", L"qid"});
  }
  // The text run as the engine runs it; its error's code, 0 without one.
  int nExecute(const char* pszTexte, int nMode) {
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    const std::string s = pszTexte;
    IDataAccess* pi = pcl->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                                           CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()), nullptr,
                                           nullptr);
    pcl->Release();
    if (pi != nullptr) pi->dwRelease();
    return static_cast<int>(clErreur.nGetUserErrorCode());
  }

 public:
  // Through the engine's own calls: the record of that number written
  // with the item's new value, deleted, or a new record added.
  bool bModifie(const wchar_t* pszTable, long long ll, const wchar_t* pszItem, int nValeur) {
    IQBContextExtended* pi = m_pclMoteur->pi();
    CAny cl = AnyEntier32(nValeur);
    return pi->bHLit(pszTable, ll, 0) && pi->bHSetItemValue(pszTable, pszItem, &cl, 0) &&
           bTeste(pi->bHModifie(pszTable, ll, 0));
  }
  bool bSupprime(const wchar_t* pszTable, long long ll) { return bTeste(m_pclMoteur->pi()->bHSupprime(pszTable, ll)); }
  bool bAjoute(const wchar_t* pszTable, const std::vector<const wchar_t*>& tabNoms, const std::vector<int>& tab) {
    IQBContextExtended* pi = m_pclMoteur->pi();
    if (!pi->bHRAZ(pszTable, L"*")) return false;
    for (std::size_t i = 0; i < tab.size(); ++i) {
      CAny cl = AnyEntier32(tab[i]);
      if (!pi->bHSetItemValue(pszTable, tabNoms[i], &cl, 0)) return false;
    }
    return bTeste(pi->bHAjoute(pszTable, 0));
  }
  // A refusal is the relations' (the program tests it, as it must before
  // its next call).
  bool bTeste(bool b) {
    if (b) return true;
    bool bIntegrite = false;
    EXPECT_TRUE(m_pclMoteur->pi()->bHErreurIntegrite(&bIntegrite));
    EXPECT_TRUE(bIntegrite);
    return false;
  }
  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
};

struct STCas {
  const char* pszTexte;
  const char* pszRegles;  // the rows under the rules (0x40000), null: refused, nothing written
  const char* pszSeul;    // the rows without them (0 or 0x20000), null: as under the rules
};

// Each statement under the four combinations of the two options: under
// 0x40000 the rules hold, and a refusal anywhere takes back every row the
// statement wrote, a cascade's too; without it the rows are written alone,
// orphans left, whether 0x20000 runs them in a transaction or not.
TEST_F(CRequeteManagerIntegriteTest, TheStatementsOptionKeepsTheRelationsRules) {
  const STCas tab[] = {
      // DELETE of a parent: refused with children, their deletion, their
      // references cleared.
      {"DELETE FROM Q WHERE qid = 2", nullptr, "Q 1/10;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"DELETE FROM Q WHERE qid = 1", "Q 2/20;3/30;4/40 R 1/2;2/2 C - N 1/3",
       "Q 2/20;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"DELETE FROM Q WHERE qid = 3", "Q 1/10;2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/0",
       "Q 1/10;2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"DELETE FROM Q WHERE qid = 4", "Q 1/10;2/20;3/30 R 1/2;2/2 C 1/1;2/1 N 1/3", nullptr},
      // Several parents, the second refused after the first's cascade.
      {"DELETE FROM Q", nullptr, "Q - R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"DELETE FROM Q WHERE qid <> 2", "Q 2/20 R 1/2;2/2 C - N 1/0", "Q 2/20 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      // Conditions of other shapes: an OR, a sub-query of a child table.
      {"DELETE FROM Q WHERE qid = 1 OR w = 30", "Q 2/20;4/40 R 1/2;2/2 C - N 1/0",
       "Q 2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"DELETE FROM Q WHERE qid = 4 OR w = 20", nullptr, "Q 1/10;3/30 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"DELETE FROM Q WHERE qid IN (SELECT qid FROM R)", nullptr, "Q 1/10;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"DELETE FROM Q WHERE EXISTS (SELECT * FROM C WHERE C.qid = Q.qid)", "Q 2/20;3/30;4/40 R 1/2;2/2 C - N 1/3",
       "Q 2/20;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      // UPDATE of a parent's key.
      {"UPDATE Q SET qid = 12 WHERE qid = 2", nullptr, "Q 1/10;12/20;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"UPDATE Q SET qid = qid + 10 WHERE qid = 1", "Q 11/10;2/20;3/30;4/40 R 1/2;2/2 C 1/11;2/11 N 1/3",
       "Q 11/10;2/20;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"UPDATE Q SET qid = 13 WHERE qid = 3", "Q 1/10;13/30;2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/0",
       "Q 1/10;13/30;2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"UPDATE Q SET qid = qid + 10", nullptr, "Q 11/10;12/20;13/30;14/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      // A SET list that may read a table: every image computed first.
      {"UPDATE Q SET qid = ABS(qid) + 10 WHERE qid = 1", "Q 11/10;2/20;3/30;4/40 R 1/2;2/2 C 1/11;2/11 N 1/3",
       "Q 11/10;2/20;3/30;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"UPDATE Q SET qid = ABS(qid) + 10", nullptr, "Q 11/10;12/20;13/30;14/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"UPDATE Q SET qid = qid + 10 WHERE qid = 1 OR qid = 3", "Q 11/10;13/30;2/20;4/40 R 1/2;2/2 C 1/11;2/11 N 1/0",
       "Q 11/10;13/30;2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/3"},
      {"UPDATE Q SET w = w + 1", "Q 1/11;2/21;3/31;4/41 R 1/2;2/2 C 1/1;2/1 N 1/3", nullptr},
      // INSERT of a child without its parent, alone, after one with it,
      // from a source.
      {"INSERT INTO R (rid, qid) VALUES (3, 9)", nullptr, "Q 1/10;2/20;3/30;4/40 R 1/2;2/2;3/9 C 1/1;2/1 N 1/3"},
      {"INSERT INTO R (rid, qid) VALUES (3, 1), (4, 9)", nullptr,
       "Q 1/10;2/20;3/30;4/40 R 1/2;2/2;3/1;4/9 C 1/1;2/1 N 1/3"},
      {"INSERT INTO R (rid, qid) SELECT cid + 10, qid + 2 * cid FROM C", nullptr,
       "Q 1/10;2/20;3/30;4/40 R 1/2;11/3;12/5;2/2 C 1/1;2/1 N 1/3"},
      {"INSERT INTO R (rid, qid) VALUES (3, 4)", "Q 1/10;2/20;3/30;4/40 R 1/2;2/2;3/4 C 1/1;2/1 N 1/3", nullptr},
      // UPDATE of a child's reference to a missing parent, and to one that
      // exists.
      {"UPDATE R SET qid = 9 WHERE rid = 1", nullptr, "Q 1/10;2/20;3/30;4/40 R 1/9;2/2 C 1/1;2/1 N 1/3"},
      {"UPDATE R SET qid = rid * 3", nullptr, "Q 1/10;2/20;3/30;4/40 R 1/3;2/6 C 1/1;2/1 N 1/3"},
      {"UPDATE R SET qid = 4 WHERE rid = 1", "Q 1/10;2/20;3/30;4/40 R 1/4;2/2 C 1/1;2/1 N 1/3", nullptr},
      // A child of C may have no parent (its side's least count is 0).
      {"INSERT INTO C (cid, qid) VALUES (3, 9)", "Q 1/10;2/20;3/30;4/40 R 1/2;2/2 C 1/1;2/1;3/9 N 1/3", nullptr},
      {"UPDATE C SET qid = 9 WHERE cid = 2", "Q 1/10;2/20;3/30;4/40 R 1/2;2/2 C 1/1;2/9 N 1/3", nullptr},
  };
  for (const STCas& c : tab) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      for (const int nOptions : {0, kGARDE_STATUTS, kGARDE_INTEGRITE, kGARDE_STATUTS | kGARDE_INTEGRITE}) {
        const int nMode = nVersion | nOptions;
        SCOPED_TRACE(testing::Message() << c.pszTexte << " mode 0x" << std::hex << nMode);
        ASSERT_NO_FATAL_FAILURE(Ouvre());
        const bool bRegles = (nOptions & kGARDE_INTEGRITE) != 0;
        const char* pszAttendu = bRegles ? c.pszRegles : (c.pszSeul != nullptr ? c.pszSeul : c.pszRegles);
        const int nErreur = nExecute(c.pszTexte, nMode);
        EXPECT_EQ(nErreur != 0, pszAttendu == nullptr) << nErreur;
        EXPECT_EQ(sLignes(), pszAttendu != nullptr ? pszAttendu : kAVANT);
      }
    }
  }
}

// The engine's own calls on the same rows: each keeps the rules, a
// refusal writing nothing of its own; in a transaction of the program's,
// its cancel takes back every write, the cascades' too.
TEST_F(CRequeteManagerIntegriteTest, TheEnginesOwnCallsKeepTheRelationsRules) {
  const struct {
    const char* pszNom;
    bool (*pfn)(CRequeteManagerIntegriteTest*);
    bool bReussit;
    const char* pszLignes;
  } tab[] = {
      {"delete 2", [](CRequeteManagerIntegriteTest* p) { return p->bSupprime(L"Q", 2); }, false, kAVANT},
      {"delete 1", [](CRequeteManagerIntegriteTest* p) { return p->bSupprime(L"Q", 1); }, true,
       "Q 2/20;3/30;4/40 R 1/2;2/2 C - N 1/3"},
      {"delete 3", [](CRequeteManagerIntegriteTest* p) { return p->bSupprime(L"Q", 3); }, true,
       "Q 1/10;2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/0"},
      {"2 to 12", [](CRequeteManagerIntegriteTest* p) { return p->bModifie(L"Q", 2, L"qid", 12); }, false, kAVANT},
      {"1 to 11", [](CRequeteManagerIntegriteTest* p) { return p->bModifie(L"Q", 1, L"qid", 11); }, true,
       "Q 11/10;2/20;3/30;4/40 R 1/2;2/2 C 1/11;2/11 N 1/3"},
      {"3 to 13", [](CRequeteManagerIntegriteTest* p) { return p->bModifie(L"Q", 3, L"qid", 13); }, true,
       "Q 1/10;13/30;2/20;4/40 R 1/2;2/2 C 1/1;2/1 N 1/0"},
      {"child without parent",
       [](CRequeteManagerIntegriteTest* p) { return p->bAjoute(L"R", {L"rid", L"qid"}, {3, 9}); }, false, kAVANT},
      {"child to a missing parent", [](CRequeteManagerIntegriteTest* p) { return p->bModifie(L"R", 1, L"qid", 9); },
       false, kAVANT},
      {"deletes cancelled",
       [](CRequeteManagerIntegriteTest* p) {
         IQBContextExtended* pi = p->m_pclMoteur->pi();
         const bool b = pi->bHTransactionDebut(nullptr, nullptr, nullptr) && p->bSupprime(L"Q", 1) &&
                        !p->bSupprime(L"Q", 2);
         return pi->bHTransactionAnnule(nullptr, nullptr) && b;
       },
       true, kAVANT},
      // One deletion of a parent without children, with its cascade, with
      // its references cleared; a change; each cancelled: the records come
      // back with their keys (a browse by the key finds them).
      {"childless parent's deletion cancelled",
       [](CRequeteManagerIntegriteTest* p) {
         IQBContextExtended* pi = p->m_pclMoteur->pi();
         const bool b = pi->bHTransactionDebut(nullptr, nullptr, nullptr) && p->bSupprime(L"Q", 4);
         return pi->bHTransactionAnnule(nullptr, nullptr) && b;
       },
       true, kAVANT},
      {"cascading deletion cancelled",
       [](CRequeteManagerIntegriteTest* p) {
         IQBContextExtended* pi = p->m_pclMoteur->pi();
         const bool b = pi->bHTransactionDebut(nullptr, nullptr, nullptr) && p->bSupprime(L"Q", 1);
         return pi->bHTransactionAnnule(nullptr, nullptr) && b;
       },
       true, kAVANT},
      {"clearing deletion cancelled",
       [](CRequeteManagerIntegriteTest* p) {
         IQBContextExtended* pi = p->m_pclMoteur->pi();
         const bool b = pi->bHTransactionDebut(nullptr, nullptr, nullptr) && p->bSupprime(L"Q", 3);
         return pi->bHTransactionAnnule(nullptr, nullptr) && b;
       },
       true, kAVANT},
      {"key change cancelled",
       [](CRequeteManagerIntegriteTest* p) {
         IQBContextExtended* pi = p->m_pclMoteur->pi();
         const bool b = pi->bHTransactionDebut(nullptr, nullptr, nullptr) && p->bModifie(L"Q", 1, L"qid", 11);
         return pi->bHTransactionAnnule(nullptr, nullptr) && b;
       },
       true, kAVANT},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(c.pszNom);
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    EXPECT_EQ(c.pfn(this), c.bReussit);
    EXPECT_EQ(sLignes(), c.pszLignes);
  }
}

// A relation of a table to itself that refuses: a record with children is
// neither deleted nor given another key, even when the statement would
// delete its children too (each record is weighed at its own deletion,
// its children still there).
TEST_F(CRequeteManagerIntegriteTest, ASelfRelationRefusesAsAnyOther) {
  const char* const pszAvant = "1/0;2/1;3/2;4/0";
  const STCas tab[] = {
      {"DELETE FROM S WHERE sid = 3", "1/0;2/1;4/0", nullptr},
      {"DELETE FROM S WHERE sid = 2", nullptr, "1/0;3/2;4/0"},
      {"DELETE FROM S WHERE sid >= 2", nullptr, "1/0"},
      {"UPDATE S SET sid = sid + 10 WHERE sid = 1", nullptr, "11/0;2/1;3/2;4/0"},
      {"UPDATE S SET sid = sid + 10 WHERE sid >= 3", "1/0;13/2;14/0;2/1", nullptr},
      {"UPDATE S SET parent = 9 WHERE sid = 4", "1/0;2/1;3/2;4/9", nullptr},
      {"INSERT INTO S (sid, parent) VALUES (5, 3), (6, 5)", "1/0;2/1;3/2;4/0;5/3;6/5", nullptr},
  };
  for (const STCas& c : tab) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      for (const int nOptions : {0, kGARDE_STATUTS | kGARDE_INTEGRITE}) {
        const int nMode = nVersion | nOptions;
        SCOPED_TRACE(testing::Message() << c.pszTexte << " mode 0x" << std::hex << nMode);
        ASSERT_NO_FATAL_FAILURE(Ouvre());
        const bool bRegles = (nOptions & kGARDE_INTEGRITE) != 0;
        const char* pszAttendu = bRegles ? c.pszRegles : (c.pszSeul != nullptr ? c.pszSeul : c.pszRegles);
        const int nErreur = nExecute(c.pszTexte, nMode);
        EXPECT_EQ(nErreur != 0, pszAttendu == nullptr) << nErreur;
        EXPECT_EQ(sTable(L"S", {L"sid", L"parent"}), pszAttendu != nullptr ? pszAttendu : pszAvant);
      }
    }
  }
}

// A statement without the option turns the rules off for its own write
// only: the engine's calls after it, and a statement with the option,
// keep them.
TEST_F(CRequeteManagerIntegriteTest, AStatementWithoutTheOptionLeavesTheRulesOnForWhatFollows) {
  ASSERT_NO_FATAL_FAILURE(Ouvre());
  EXPECT_EQ(nExecute("DELETE FROM Q WHERE qid = 4", 0), 0);
  EXPECT_EQ(nExecute("INSERT INTO R (rid, qid) VALUES (3, 9)", 0), 0);
  EXPECT_EQ(nExecute("UPDATE R SET qid = 8 WHERE rid = 3", 0), 0);
  const char* const pszApres = "Q 1/10;2/20;3/30 R 1/2;2/2;3/8 C 1/1;2/1 N 1/3";
  EXPECT_EQ(sLignes(), pszApres);
  EXPECT_FALSE(bSupprime(L"Q", 2));
  EXPECT_FALSE(bAjoute(L"R", {L"rid", L"qid"}, {4, 9}));
  EXPECT_FALSE(bModifie(L"R", 1, L"qid", 9));
  EXPECT_NE(nExecute("DELETE FROM Q WHERE qid = 2", kGARDE_INTEGRITE), 0);
  EXPECT_NE(nExecute("INSERT INTO R (rid, qid) VALUES (4, 9)", kGARDE_INTEGRITE), 0);
  EXPECT_EQ(sLignes(), pszApres);
}

}  // namespace
}  // namespace vj::test
