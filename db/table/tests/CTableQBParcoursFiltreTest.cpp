// Filtered browses of a local table over real files: a first or last step
// on a filtered key starts at the filter's bound, exclusive bounds and
// crossed bounds, bounds on an item that is no key; the test of a step's
// record handed to the browse; and the emptying of a table for a view,
// which keeps the files' protection.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/files/CQBFile.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/table/CTableQB.h"
#include "db/table/tests/TableLocaleQBTest.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {

class ParcoursFiltreTableLocale : public TableLocaleQB {
 protected:
  // Records "ANNE" to "DENIS" added through the cursor, then the local
  // table opened on them.
  void SetUp() override { OuvreSur({"CLAUDE", "ANNE", "DENIS", "BRUNO"}); }
  // The names a browse of NOM meets, from first (or last) to its end.
  std::string Parcours(bool bAvant) {
    std::string s;
    m_pclAcces->xHLitxxx(L"NOM", bAvant ? CTable::PARSE_PREMIER : CTable::PARSE_DERNIER, 1, 1);
    while (!m_pclAcces->bGetHEnDehors()) {
      s += Nom() + ",";
      m_pclAcces->xHLitxxx(L"NOM", bAvant ? CTable::PARSE_SUIVANT : CTable::PARSE_PRECEDENT, 1, 1);
    }
    return s;
  }
};

}  // namespace

TEST_F(ParcoursFiltreTableLocale, AFilteredBrowseStartsAtItsBound) {
  const struct {
    const char* pszMin;
    bool bMinInclus;
    const char* pszMax;
    bool bMaxInclus;
    const char* pszAvant;
    const char* pszArriere;
  } cas[] = {
      {"B", true, "C", true, "BRUNO,CLAUDE,", "CLAUDE,BRUNO,"},
      {"BRUNO", false, "DENIS", false, "CLAUDE,", "CLAUDE,"},
      {"BRUNO", true, "DENIS", true, "BRUNO,CLAUDE,DENIS,", "DENIS,CLAUDE,BRUNO,"},
      {"E", true, "Z", true, "", ""},
      {"A", true, "AN", true, "ANNE,", "ANNE,"},
      {"A", true, "AM", true, "", ""},
      // Crossed bounds hold nothing.
      {"D", true, "B", true, "", ""},
  };
  for (const auto& c : cas) {
    m_pclAcces->xpzHFiltre(L"NOM", c.pszMin, static_cast<int>(std::strlen(c.pszMin)), c.bMinInclus, c.pszMax,
                           static_cast<int>(std::strlen(c.pszMax)), c.bMaxInclus, nullptr, 0);
    EXPECT_EQ(Parcours(true), c.pszAvant) << c.pszMin << " " << c.pszMax;
    EXPECT_EQ(Parcours(false), c.pszArriere) << c.pszMin << " " << c.pszMax;
  }
}

// The first step's test of the record it found, handed to the browse that
// asked, is the test that browse would make of that record; taken once,
// for that item value and that record only.
TEST_F(ParcoursFiltreTableLocale, AFirstStepHandsOnTheTestOfTheRecordItFound) {
  const struct {
    const char* pszMin;
    bool bMinInclus;
    const char* pszMax;
    bool bMaxInclus;
    const char* pszPremier;  // empty: no record in the range
  } cas[] = {
      {"B", true, "C", true, "BRUNO"},   {"BRUNO", false, "DENIS", false, "CLAUDE"},
      {"A", true, "AN", true, "ANNE"},   {"BRUNO", true, "BRUNO", true, "BRUNO"},
      {"A", true, "AM", true, ""},       {"E", true, "Z", true, ""},
      {"D", true, "B", true, ""},
  };
  CItemData* pclNom = m_pclAcces->pclGetItemData(L"NOM");
  CItemData* pclCompteur = m_pclAcces->pclGetItemData(L"COMPTEUR");
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.pszMin) + " " + c.pszMax);
    m_pclAcces->xpzHFiltre(L"NOM", c.pszMin, static_cast<int>(std::strlen(c.pszMin)), c.bMinInclus, c.pszMax,
                           static_cast<int>(std::strlen(c.pszMax)), c.bMaxInclus, nullptr, 0);
    // The access's own first step makes the key's browse state; the
    // browse forgets what its first step handed.
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
    EXPECT_EQ(m_pclAcces->bGetHEnDehors() ? "" : Nom(), c.pszPremier);
    bool bTrouve = false, bIntervalle = false;
    EXPECT_FALSE(m_pclAcces->bPrendTestEnregistrement(pclNom, &bTrouve, &bIntervalle));
    try {
      EXPECT_EQ(m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclNom, 1, nullptr), *c.pszPremier != 0);
    } catch (const CXException_EOF&) {
      EXPECT_EQ(*c.pszPremier, 0);
      EXPECT_FALSE(m_pclAcces->bPrendTestEnregistrement(pclNom, &bTrouve, &bIntervalle));
      continue;
    }
    if (*c.pszPremier == 0) {
      EXPECT_FALSE(m_pclAcces->bPrendTestEnregistrement(pclNom, &bTrouve, &bIntervalle));
      continue;
    }
    EXPECT_EQ(Nom(), c.pszPremier);
    // The general road: the record tested again.
    bool bTrouveTest = false, bIntervalleTest = false;
    m_pclTable->xEvalHTrouve(m_pclAcces, pclNom, &bTrouveTest, &bIntervalleTest, 0);
    ASSERT_TRUE(m_pclAcces->bPrendTestEnregistrement(pclNom, &bTrouve, &bIntervalle));
    EXPECT_EQ(bTrouve, bTrouveTest);
    EXPECT_EQ(bIntervalle, bIntervalleTest);
    EXPECT_TRUE(bTrouve && bIntervalle);
    // Taken once.
    EXPECT_FALSE(m_pclAcces->bPrendTestEnregistrement(pclNom, &bTrouve, &bIntervalle));
    // Another item value takes nothing, and the answers go.
    m_pclAcces->DonneTestEnregistrement(pclNom, true, true);
    EXPECT_FALSE(m_pclAcces->bPrendTestEnregistrement(pclCompteur, &bTrouve, &bIntervalle));
    EXPECT_FALSE(m_pclAcces->bPrendTestEnregistrement(pclNom, &bTrouve, &bIntervalle));
    // A step of the browse forgets them.
    m_pclAcces->DonneTestEnregistrement(pclNom, true, true);
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
    EXPECT_FALSE(m_pclAcces->bPrendTestEnregistrement(pclNom, &bTrouve, &bIntervalle));
  }
}

// The keys of a case-insensitive text key are written and bounded alike:
// a raw bound in any case keeps the names of every case that it bounds.
namespace {

class ParcoursFiltreSansCasse : public ParcoursFiltreTableLocale {
 protected:
  void SetUp() override {
    PrendDescription();
    m_pclDesc->pclGetItem(L"NOM")->m_wCle |= CItem::kCLE_IGNORE_CASSE;
    EcritEtLie({"Claude", "bruno", "ANNE", "Bernard", "denis", "BRIGITTE"}, &m_clContexte);
    m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  }
};

}  // namespace

TEST_F(ParcoursFiltreSansCasse, ARawBoundOnACaseInsensitiveKeyKeepsTheNamesOfEveryCase) {
  for (const char* psz : {"b", "B"}) {
    m_pclAcces->xpzHFiltre(L"NOM", psz, 1, true, psz, 1, true, nullptr, 0);
    EXPECT_EQ(Parcours(true), "Bernard,BRIGITTE,bruno,") << psz;
    EXPECT_EQ(Parcours(false), "bruno,BRIGITTE,Bernard,") << psz;
  }
  m_pclAcces->xpzHFiltre(L"NOM", "anne", 4, true, "CLAUDE", 6, true, nullptr, 0);
  EXPECT_EQ(Parcours(true), "ANNE,Bernard,BRIGITTE,bruno,Claude,");
}

TEST_F(ParcoursFiltreTableLocale, BoundsOnAnItemThatIsNoKeyAreRefused) {
  try {
    m_pclAcces->xpzHFiltre(L"COMPTEUR", "A", 1, true, "B", 1, true, nullptr, 0);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71027u);
  }
  // A filtered browse on such an item that does not load the records.
  CItemData* pclCompteur = m_pclAcces->pclGetItemData(L"COMPTEUR");
  if (pclCompteur->pclGetLastItem() == nullptr) pclCompteur->xInitLastItem(true);
  try {
    m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclCompteur, 0, nullptr);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71027u);
  }
}

TEST_F(ParcoursFiltreTableLocale, EmptyingForAViewKeepsTheFilesReadable) {
  m_pclTable->xHEffaceVue(m_pclAcces, L"MAVUE");
  EXPECT_EQ(Parcours(true), "");
  EXPECT_EQ(m_pclTable->_xllGetLastRecNum(), 0);
  EXPECT_FALSE(m_pclTable->pclGetFic()->bPasswordProtected());
}

TEST_F(ParcoursFiltreTableLocale, EmptyingAProtectedTableKeepsItsPassword) {
  CContext clContexte(2);
  {
    auto* pcl = new CTableQB(W(L"protege").c_str(), 1031, 1);
    pcl->_AddRefQBManager(0);
    pcl->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pcl, nullptr, &clContexte, 1, 0);
    CCreateParameters st;
    st.pszPassword = L"secret";
    pcl->xHCreation(pclAcces, st, nullptr);
    pcl->xHEffaceVue(pclAcces, L"MAVUE");
    EXPECT_TRUE(pcl->pclGetFic()->bPasswordProtected());
    pcl->xDeleteAllLocks(pclAcces, 11);
    delete pclAcces;
    pcl->dwReleaseQBManager(0);
  }
  const struct {
    const wchar_t* pszPassword;
    unsigned int nErreur;
  } cas[] = {{L"MAVUE", 70407u}, {L"secret", 0u}};
  for (const auto& c : cas) {
    CTableQB cl(W(L"protege").c_str(), 1031, 1);
    cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    unsigned int nErreur = 0;
    try {
      cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, c.pszPassword, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
    } catch (const CXError& e) {
      nErreur = e.nGetUserErrorCode();
    }
    EXPECT_EQ(nErreur, c.nErreur);
  }
}


// A browse's step over a whole number key hands the browse the test its
// tree's entry made, in a file of one user's, where the record read is the
// one its entry was made from: the same answers as the record's own test,
// at every step of every range; a shared file, a text key and a search
// hand nothing, and the records met are the same in both modes.
namespace {

constexpr int kCLES_ENTIERES = 12;

class ParcoursCleEntiere : public FichiersQB {
 protected:
  // NOM a text key, I4 a signed 4-byte key, U2 an unsigned 2-byte key, D8
  // a signed 8-byte descending key.
  static CTableDesc* pclDescription() {
    auto* pcl = new CTableDesc();
    pcl->m_sNomLogique = L"CLIENT";
    pcl->m_sNomPhysique = L"client";
    const struct {
      const wchar_t* pszNom;
      int nType;
      u32 nTaille;
      u16 wSens;
    } items[] = {{L"NOM", CItem::TYPE_TEXTE, 10, CItem::kCLE_ASCENDANT},
                 {L"I4", 4, 4, CItem::kCLE_ASCENDANT},
                 {L"U2", 9, 2, CItem::kCLE_ASCENDANT},
                 {L"D8", 5, 8, CItem::kCLE_DESCENDANT}};
    for (const auto& it : items) {
      CItem* pclItem = pcl->pclAddItem(new CItem(it.pszNom, it.nType, it.nTaille));
      pclItem->m_bCle = true;
      pclItem->m_wCle = static_cast<u16>(CItem::kCLE_DOUBLONS | it.wSens);
      pclItem->m_nTailleCle = it.nTaille;
    }
    pcl->ReComputeRecordSize();
    pcl->__UpdateTabKey();
    return pcl;
  }
  // Record i (1 to kCLES_ENTIERES): "N0i", I4 (i - 6) * 1000, U2 60000 - 100 i,
  // D8 (i - 6) * 10^10.
  static i32 nI4(int i) { return (i - 6) * 1000; }
  static u16 nU2(int i) { return static_cast<u16>(60000 - 100 * i); }
  static i64 nD8(int i) { return static_cast<i64>(i - 6) * 10000000000LL; }
  void Remplit() {
    CTableQBOuverte cl(W(L"client"), pclDescription(), L"CLIENT", true, CQBFile::HMODE_MULTI, true);
    for (int i = 1; i <= kCLES_ENTIERES; ++i) {
      u8* p = (*cl.pclAcces()->vpclGetCurrentRecord())[0];
      std::memset(p, 0, cl.pclAcces()->vpclGetCurrentRecord()->nGetDataSize());
      std::snprintf(reinterpret_cast<char*>(p), 10, "N%02d", i);
      const i32 n4 = nI4(i);
      const u16 n2 = nU2(i);
      const i64 n8 = nD8(i);
      std::memcpy(p + 10, &n4, 4);
      std::memcpy(p + 14, &n2, 2);
      std::memcpy(p + 16, &n8, 8);
      cl.pclAcces()->xHAjoute(0);
    }
  }
  static std::string Nom(const CTableAccess* pcl) {
    const char* p = reinterpret_cast<const char*>((*pcl->vpclGetCurrentRecord())[0]);
    return std::string(p, strnlen(p, 10));
  }
  // A range of a key: its bounds as the item's values.
  struct STBornes {
    const wchar_t* pszCle;
    const void* pMin;
    const void* pMax;
    int nTaille;
    bool bMinInclus;
    bool bMaxInclus;
    // The range set as the access's filter on its key.
    void Filtre(CTableAccess* pclAcces) const {
      pclAcces->xpzHFiltre(pszCle, pMin, nTaille, bMinInclus, pMax, nTaille, bMaxInclus, nullptr, 0);
    }
  };
};

}  // namespace

TEST_F(ParcoursCleEntiere, AStepHandsTheBrowseItsEntrysTestInAFileOfOneUsersOnly) {
  Remplit();
  // Bounds as the item's values; the records met in key order.
  const i32 aI4[] = {nI4(3), nI4(9), nI4(1) - 1, nI4(12) + 1, nI4(5) + 1, nI4(5) + 2};
  const u16 aU2[] = {nU2(10), nU2(4), nU2(12), nU2(1)};
  const i64 aD8[] = {nD8(9), nD8(3), nD8(12), nD8(1)};
  struct STCas : STBornes {
    const char* pszNoms;
  };
  const STCas cas[] = {
      {{L"I4", &aI4[0], &aI4[1], 4, true, true}, "N03,N04,N05,N06,N07,N08,N09,"},
      {{L"I4", &aI4[0], &aI4[1], 4, false, false}, "N04,N05,N06,N07,N08,"},
      {{L"I4", &aI4[2], &aI4[3], 4, true, true}, "N01,N02,N03,N04,N05,N06,N07,N08,N09,N10,N11,N12,"},
      {{L"I4", &aI4[4], &aI4[5], 4, true, true}, ""},
      {{L"U2", &aU2[0], &aU2[1], 2, true, true}, "N10,N09,N08,N07,N06,N05,N04,"},
      {{L"U2", &aU2[2], &aU2[3], 2, false, true}, "N11,N10,N09,N08,N07,N06,N05,N04,N03,N02,N01,"},
      {{L"D8", &aD8[0], &aD8[1], 8, true, true}, "N09,N08,N07,N06,N05,N04,N03,"},
      {{L"D8", &aD8[2], &aD8[3], 8, true, false}, "N12,N11,N10,N09,N08,N07,N06,N05,N04,N03,N02,"},
      {{L"NOM", "N04", "N07", 3, true, true}, "N04,N05,N06,N07,"},
  };
  for (const int eMode : {CQBFile::HMODE_MONO, CQBFile::HMODE_MULTI}) {
    CTableQBOuverte cl(W(L"client"), pclDescription(), L"CLIENT", false, eMode, true);
    CTableAccess* pclAcces = cl.pclAcces();
    ASSERT_EQ(cl.pclTable()->pclGetFic()->bLectureAvanceExclue(), eMode == CQBFile::HMODE_MONO);
    for (const STCas& c : cas) {
      SCOPED_TRACE(std::to_string(eMode) + " " + std::string(c.pszNoms));
      const bool bDonne = eMode == CQBFile::HMODE_MONO && std::wcscmp(c.pszCle, L"NOM") != 0;
      c.Filtre(pclAcces);
      // The browse through the access: the records of the range.
      std::string sNoms;
      pclAcces->xHLitxxx(c.pszCle, CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
      while (!pclAcces->bGetHEnDehors()) {
        sNoms += Nom(pclAcces) + ",";
        pclAcces->xHLitxxx(c.pszCle, CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
      }
      EXPECT_EQ(sNoms, c.pszNoms);
      if (*c.pszNoms == 0) continue;
      // The table's steps after the first, each record's test made again
      // beside the one handed.
      CItemData* pclCle = pclAcces->pclGetItemData(c.pszCle);
      pclAcces->xHLitxxx(c.pszCle, CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
      std::string sSuite = Nom(pclAcces) + ",";
      bool bTrouve = false, bIntervalle = false;
      while (cl.pclTable()->xbHLitxxx(pclAcces, pclCle, CTable::PARSE_SUIVANT, 1, nullptr)) {
        sSuite += Nom(pclAcces) + ",";
        bool bTrouveTest = false, bIntervalleTest = false;
        cl.pclTable()->xEvalHTrouve(pclAcces, pclCle, &bTrouveTest, &bIntervalleTest, 0);
        EXPECT_TRUE(bTrouveTest && bIntervalleTest);
        ASSERT_EQ(pclAcces->bPrendTestEnregistrement(pclCle, &bTrouve, &bIntervalle), bDonne) << sSuite;
        if (bDonne) {
          EXPECT_EQ(bTrouve, bTrouveTest);
          EXPECT_EQ(bIntervalle, bIntervalleTest);
        }
        // Taken once.
        EXPECT_FALSE(pclAcces->bPrendTestEnregistrement(pclCle, &bTrouve, &bIntervalle));
      }
      EXPECT_EQ(sSuite, c.pszNoms);
      EXPECT_FALSE(pclAcces->bPrendTestEnregistrement(pclCle, &bTrouve, &bIntervalle));
    }
    // A search's steps compare the searched value: nothing handed. Records
    // 7 and 8 given the same I4 first.
    for (const int i : {7, 8}) {
      pclAcces->xHLit(i, 1, 0, false);
      const i32 n = 123;
      std::memcpy((*pclAcces->vpclGetCurrentRecord())[10], &n, 4);
      pclAcces->xHModifie(i, 0);
    }
    pclAcces->xpzHFiltre(L"I4", &aI4[2], 4, true, &aI4[3], 4, true, nullptr, 0);
    const i32 nCherche = 123;
    pclAcces->xHRecherche(L"I4", &nCherche, 4, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
    ASSERT_TRUE(pclAcces->bGetHTrouve());
    EXPECT_EQ(Nom(pclAcces), "N07");
    CItemData* pclI4 = pclAcces->pclGetItemData(L"I4");
    ASSERT_TRUE(cl.pclTable()->xbHLitxxx(pclAcces, pclI4, CTable::PARSE_SUIVANT, 1, nullptr));
    EXPECT_EQ(Nom(pclAcces), "N08");
    bool bTrouve = false, bIntervalle = false;
    EXPECT_FALSE(pclAcces->bPrendTestEnregistrement(pclI4, &bTrouve, &bIntervalle));
    // Given back as written.
    for (const int i : {7, 8}) {
      pclAcces->xHLit(i, 1, 0, false);
      const i32 n = nI4(i);
      std::memcpy((*pclAcces->vpclGetCurrentRecord())[10], &n, 4);
      pclAcces->xHModifie(i, 0);
    }
  }
}

// A table's step asked to give its entry's test back (xbHLitxxxTeste)
// gives back what the step that hands it gives the access, where it hands
// it, and hands nothing: two browses of every range, forward and backward,
// in both modes, one by each road, the records met, their numbers, the key's
// place and the answers the same after every step; a record crossed ahead
// of the browse between two steps is passed over by both.
TEST_F(ParcoursCleEntiere, AStepGivesBackTheTestItWouldHandTheBrowse) {
  Remplit();
  const i32 aI4[] = {nI4(3), nI4(9), nI4(1) - 1, nI4(12) + 1};
  const u16 aU2[] = {nU2(10), nU2(4)};
  const i64 aD8[] = {nD8(9), nD8(3)};
  const STBornes cas[] = {
      {L"I4", &aI4[0], &aI4[1], 4, true, true},  {L"I4", &aI4[0], &aI4[1], 4, false, false},
      {L"I4", &aI4[2], &aI4[3], 4, true, true},  {L"U2", &aU2[0], &aU2[1], 2, true, true},
      {L"D8", &aD8[0], &aD8[1], 8, true, false}, {L"NOM", "N04", "N07", 3, true, true},
  };
  // One browse of the range from either end by one road: at each step the
  // name, the number, the key's place, whether a test came and its answers.
  const auto Parcours = [this](CTableQBOuverte& cl, const STBornes& c, bool bAvant, bool bRendu, i64 nRaye) {
    CTableAccess* pclAcces = cl.pclAcces();
    CItemData* pclCle = pclAcces->pclGetItemData(c.pszCle);
    std::string s;
    pclAcces->xHLitxxx(c.pszCle, bAvant ? CTable::PARSE_PREMIER : CTable::PARSE_DERNIER, 1, CTableAccess::kOPT_LIRE);
    if (pclAcces->bGetHEnDehors()) return s;
    for (int nPas = 0;; ++nPas) {
      s += Nom(pclAcces) + "/" + std::to_string(pclAcces->vpclGetCurrentRecord()->vllGetRecnum()) + "/" +
           std::to_string(pclCle->pclGetLastItem()->llGetRecNum());
      if (nPas == 1 && nRaye > 0) {
        // Another handle of the files crosses a record ahead.
        CTableQBOuverte clAutre(W(L"client"), pclDescription(), L"AUTRE", false, CQBFile::HMODE_MULTI, true);
        clAutre.pclAcces()->xHRaye(nRaye, 0);
      }
      const int eDirection = bAvant ? CTable::PARSE_SUIVANT : CTable::PARSE_PRECEDENT;
      bool bLu = false;
      bool bTrouve = false;
      bool bIntervalle = false;
      bool bDonne = false;
      if (bRendu) {
        STTestPas st;
        bLu = cl.pclTable()->xbHLitxxxTeste(pclAcces, pclCle, eDirection, 1, nullptr, &st);
        bool b1 = false, b2 = false;
        EXPECT_FALSE(pclAcces->bPrendTestEnregistrement(pclCle, &b1, &b2));
        bDonne = st.pclCle != nullptr;
        if (bDonne) EXPECT_EQ(st.pclCle, pclCle);
        bTrouve = st.bTrouve;
        bIntervalle = st.bIntervalle;
      } else {
        bLu = cl.pclTable()->xbHLitxxx(pclAcces, pclCle, eDirection, 1, nullptr);
        bDonne = pclAcces->bPrendTestEnregistrement(pclCle, &bTrouve, &bIntervalle);
      }
      if (!bLu) return s + ";";
      s += bDonne ? "+" + std::to_string(bTrouve) + std::to_string(bIntervalle) + "," : "-,";
    }
  };
  for (const int eMode : {CQBFile::HMODE_MONO, CQBFile::HMODE_MULTI}) {
    for (const STBornes& c : cas) {
      for (const bool bAvant : {true, false}) {
        // Record 6 crossed ahead in a shared file (another handle cannot
        // open a file of one user's), the files made again for each road.
        for (const i64 nRaye : {i64{0}, i64{eMode == CQBFile::HMODE_MULTI ? 6 : 0}}) {
          SCOPED_TRACE(std::to_string(eMode) + " " + std::to_string(bAvant) + " " + std::to_string(nRaye));
          std::string asParcours[2];
          for (const bool bRendu : {false, true}) {
            if (nRaye > 0) Remplit();
            CTableQBOuverte cl(W(L"client"), pclDescription(), L"CLIENT", false, eMode, true);
            c.Filtre(cl.pclAcces());
            asParcours[bRendu ? 1 : 0] = Parcours(cl, c, bAvant, bRendu, nRaye);
          }
          EXPECT_EQ(asParcours[1], asParcours[0]);
          // A file of one user's, a whole number key: the test given at
          // every step past the first.
          if (eMode == CQBFile::HMODE_MONO && std::wcscmp(c.pszCle, L"NOM") != 0)
            EXPECT_NE(asParcours[1].find('+'), std::string::npos) << asParcours[1];
        }
      }
    }
  }
}

// The first step of a filtered browse, at either end, answers for the
// record it found by the test its tree's entry made where the record's own
// test cannot differ (a whole number key, a file of one user's): the same
// records and answers as the record's test (an inactive record not found)
// in both modes, over inclusive and exclusive bounds, a range of one value,
// an empty range, crossed bounds, a text key, a state that held a search,
// and a crossed record met at the range's start.
TEST_F(ParcoursCleEntiere, AFirstStepAnswersForItsRecordAsTheRecordsOwnTestInBothModes) {
  Remplit();
  const i32 aI4[] = {nI4(3), nI4(9), nI4(5) + 1, nI4(5) + 2, nI4(7), nI4(5)};
  const u16 aU2[] = {nU2(10), nU2(4)};
  const i64 aD8[] = {nD8(9), nD8(3)};
  struct STCas : STBornes {
    const char* pszPremier;  // empty: none
    const char* pszDernier;
  };
  const STCas cas[] = {
      {{L"I4", &aI4[0], &aI4[1], 4, true, true}, "N03", "N09"},
      {{L"I4", &aI4[0], &aI4[1], 4, false, false}, "N04", "N08"},
      {{L"I4", &aI4[4], &aI4[4], 4, true, true}, "N07", "N07"},
      {{L"I4", &aI4[2], &aI4[3], 4, true, true}, "", ""},
      {{L"I4", &aI4[1], &aI4[0], 4, true, true}, "", ""},
      {{L"U2", &aU2[0], &aU2[1], 2, true, true}, "N10", "N04"},
      {{L"U2", &aU2[0], &aU2[1], 2, false, false}, "N09", "N05"},
      {{L"D8", &aD8[0], &aD8[1], 8, true, true}, "N09", "N03"},
      {{L"NOM", "N04", "N07", 3, true, true}, "N04", "N07"},
  };
  // Each end's first step through the table, its answers beside the
  // record's test made again.
  const auto Premier = [](CTableQBOuverte& cl, const wchar_t* pszCle, bool bDebut) -> std::string {
    CTableAccess* pclAcces = cl.pclAcces();
    CItemData* pclCle = pclAcces->pclGetItemData(pszCle);
    bool bTrouve = false;
    try {
      bTrouve = bDebut ? cl.pclTable()->xbBeginFilteredParse_First(pclAcces, pclCle, 1, nullptr)
                       : cl.pclTable()->xbBeginFilteredParse_Last(pclAcces, pclCle, 1, nullptr);
    } catch (const CXException_EOF&) {
      bool b1 = false, b2 = false;
      EXPECT_FALSE(pclAcces->bPrendTestEnregistrement(pclCle, &b1, &b2));
      return "";
    }
    bool bTrouveTest = false, bIntervalleTest = false;
    cl.pclTable()->xEvalHTrouve(pclAcces, pclCle, &bTrouveTest, &bIntervalleTest, 1);
    bool bTrouveDonne = false, bIntervalleDonne = false;
    const bool bDonne = pclAcces->bPrendTestEnregistrement(pclCle, &bTrouveDonne, &bIntervalleDonne);
    EXPECT_EQ(bDonne, bTrouve);
    if (!bTrouve) {
      EXPECT_FALSE(bTrouveTest && bIntervalleTest);
      return "";
    }
    EXPECT_TRUE(bTrouveTest && bIntervalleTest);
    EXPECT_TRUE(bTrouveDonne && bIntervalleDonne);
    return Nom(pclAcces);
  };
  for (const int eMode : {CQBFile::HMODE_MONO, CQBFile::HMODE_MULTI}) {
    CTableQBOuverte cl(W(L"client"), pclDescription(), L"CLIENT", false, eMode, true);
    CTableAccess* pclAcces = cl.pclAcces();
    for (const STCas& c : cas) {
      SCOPED_TRACE(std::to_string(eMode) + " " + std::string(c.pszPremier) + " " + c.pszDernier);
      c.Filtre(pclAcces);
      // The access's own first step makes the key's browse state.
      pclAcces->xHLitxxx(c.pszCle, CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
      EXPECT_EQ(pclAcces->bGetHEnDehors() ? "" : Nom(pclAcces), c.pszPremier);
      EXPECT_EQ(Premier(cl, c.pszCle, true), c.pszPremier);
      EXPECT_EQ(Premier(cl, c.pszCle, false), c.pszDernier);
    }
    // A state that held a search starts at the range's bound without it:
    // no mode, no searched value, its place the entry found, from which
    // the browse goes on.
    SCOPED_TRACE("search");
    CItemData* pclI4 = pclAcces->pclGetItemData(L"I4");
    pclAcces->xpzHFiltre(L"I4", &aI4[0], 4, true, &aI4[1], 4, true, nullptr, 0);
    const i32 nCherche = nI4(8);
    pclAcces->xHRecherche(L"I4", &nCherche, 4, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
    ASSERT_TRUE(pclAcces->bGetHTrouve());
    EXPECT_EQ(Nom(pclAcces), "N08");
    const CLastItem* pclEtat = pclI4->pclGetLastItem();
    ASSERT_NE(pclEtat, nullptr);
    EXPECT_NE(pclEtat->eGetMode(), CLastItem::kMODE_AUCUN);
    EXPECT_EQ(Premier(cl, L"I4", true), "N03");
    EXPECT_EQ(pclEtat->eGetMode(), CLastItem::kMODE_AUCUN);
    EXPECT_TRUE(pclEtat->tabGetSearchValue().empty());
    EXPECT_EQ(pclEtat->llGetRecNum(), 3);
    ASSERT_TRUE(cl.pclTable()->xbHLitxxx(pclAcces, pclI4, CTable::PARSE_SUIVANT, 1, nullptr));
    EXPECT_EQ(Nom(pclAcces), "N04");
  }
  // Record 5 crossed: the range that starts at it starts at record 6, and
  // the one of its value alone holds none.
  {
    CTableQBOuverte cl(W(L"client"), pclDescription(), L"CLIENT", false, CQBFile::HMODE_MULTI, true);
    cl.pclAcces()->xHRaye(5, 0);
  }
  for (const int eMode : {CQBFile::HMODE_MONO, CQBFile::HMODE_MULTI}) {
    SCOPED_TRACE(eMode);
    CTableQBOuverte cl(W(L"client"), pclDescription(), L"CLIENT", false, eMode, true);
    CTableAccess* pclAcces = cl.pclAcces();
    pclAcces->xpzHFiltre(L"I4", &aI4[5], 4, true, &aI4[4], 4, true, nullptr, 0);
    pclAcces->xHLitxxx(L"I4", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
    EXPECT_EQ(Premier(cl, L"I4", true), "N06");
    EXPECT_EQ(Premier(cl, L"I4", false), "N07");
    pclAcces->xpzHFiltre(L"I4", &aI4[5], 4, true, &aI4[5], 4, true, nullptr, 0);
    pclAcces->xHLitxxx(L"I4", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
    EXPECT_TRUE(pclAcces->bGetHEnDehors());
    EXPECT_EQ(Premier(cl, L"I4", true), "");
  }
}

}  // namespace vj::test
