// Filtered browses of a local table over real files: a first or last step
// on a filtered key starts at the filter's bound, exclusive bounds and
// crossed bounds, bounds on an item that is no key; and the emptying of a
// table for a view, which keeps the files' protection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/context/CContext.h"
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

}  // namespace vj::test
