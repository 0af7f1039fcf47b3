// Searches of a local table over real files: a generic search finds the
// first key that begins with the value, an exact one only the whole value;
// a browse under the SQL library's filter moves on to its next ranges; and
// the count check of one key value.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CQueryRecCount.h"
#include "db/context/CContext.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/table/tests/TableLocaleQBTest.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/BorneCleTexte.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {

class RechercheTableLocale : public TableLocaleQB {
 protected:
  // "ABC" once, "BRUNO" twice and "DENIS" added through the cursor, then
  // the local table opened on them.
  void SetUp() override { OuvreSur({"BRUNO", "DENIS", "ABC", "BRUNO"}); }
  CItem* pclNom() const { return m_pclAcces->pclGetItemData(L"NOM")->pclGetItem(); }
  // A text bound as the SQL library gives it: NOM's key value of the text
  // (as long as the text gives), a binary value.
  CAny RechercheBinaire(const char* psz) const { return AnyBorneCleTexte(pclNom(), psz); }
};

}  // namespace

TEST_F(RechercheTableLocale, AGenericSearchFindsTheLongerKeyAnExactOneDoesNot) {
  // Load, forward; generic or exact.
  const struct {
    const char* pszValeur;
    u64 nOptions;
    bool bTrouve;
  } cas[] = {
      {"AB", 0x1 | 0x2 | CTableQB::kRECHERCHE_GENERIQUE, true},
      {"AB", 0x1 | 0x2, false},
      {"ABC", 0x1 | 0x2, true},
      {"ABC", 0x1 | 0x2 | CTableQB::kRECHERCHE_GENERIQUE, true},
      {"BR", 0x1 | CTableQB::kRECHERCHE_GENERIQUE, true},  // from the last
  };
  for (const auto& c : cas) {
    m_pclAcces->xHRecherche(L"NOM", c.pszValeur, static_cast<int>(std::strlen(c.pszValeur)), c.nOptions, 0);
    EXPECT_EQ(m_pclAcces->bGetHTrouve(), c.bTrouve) << c.pszValeur << " " << c.nOptions;
    if (c.bTrouve) {
      EXPECT_EQ(Nom().substr(0, std::strlen(c.pszValeur)), c.pszValeur);
    }
  }
  // The access's language-search flag is as it was after a search, also a
  // failed one.
  for (bool b : {true, false}) {
    m_pclAcces->vSetActiveKLSearch(b);
    m_pclAcces->xHRecherche(L"NOM", "AB", 2, 0x1 | 0x2 | CTableQB::kRECHERCHE_GENERIQUE, 0);
    EXPECT_EQ(m_pclAcces->bActiveKLSearch(), b);
    m_pclAcces->xHRecherche(L"NOM", "ZZ", 2, 0x1 | 0x2, 0);
    EXPECT_EQ(m_pclAcces->bActiveKLSearch(), b);
  }
}

TEST_F(RechercheTableLocale, TheCountCheckOfAKeyValue) {
  const struct {
    const char* pszValeur;
    int nMin;
    int nMax;
    bool bAttendu;
    bool bExiste;
  } cas[] = {
      {"ABC", 1, 1, true, true},     // present once
      {"BRUNO", 1, 1, false, true},  // twice
      {"BRUNO", 2, 2, true, true},
      {"BRUNO", -1, 1, false, true},
      {"CLAUDE", 1, 1, false, false},  // absent
      {"CLAUDE", -1, -1, true, false},
      {"BRUNO", -1, -1, true, true},
      {"DENIS", 0, 3, true, true},
  };
  for (const auto& c : cas) {
    bool bExiste = !c.bExiste;
    EXPECT_EQ(m_pclTable->vxbCheckCount(m_pclAcces, pclNom(), c.pszValeur,
                                        static_cast<u32>(std::strlen(c.pszValeur)), c.nMin, c.nMax, &bExiste, 16),
              c.bAttendu)
        << c.pszValeur << " " << c.nMin << " " << c.nMax;
    EXPECT_EQ(bExiste, c.bExiste) << c.pszValeur;
  }
  EXPECT_TRUE(m_pclTable->vxbCheckCount(m_pclAcces, pclNom(), "ABC", 3, 1, 1, nullptr, 16));
  // An item that is no key.
  CItem* pclCompteur = m_pclAcces->pclGetItemData(L"COMPTEUR")->pclGetItem();
  EXPECT_EQ(test::nErreurDe([&] { m_pclTable->vxbCheckCount(m_pclAcces, pclCompteur, "x", 1, 1, 1, nullptr, 16); }),
            71025u);
}

namespace {


}  // namespace

// A filter of three ranges on NOM: nothing from "X", "DENIS" from "D" to
// "E", "ABC" from "A" to "AC".
TEST_F(RechercheTableLocale, ABrowseUnderAFilterMovesOnToItsNextRanges) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_tabAucunEnreg = {false, false, false};
  clFiltre.m_tabIntervalles = {{{RechercheBinaire("X"), true, RechercheBinaire("Y"), true}},
                               {{RechercheBinaire("D"), true, RechercheBinaire("E"), true}},
                               {{RechercheBinaire("A"), true, RechercheBinaire("AC"), true}}};
  m_pclAcces->vxSetFilter(&clFiltre);
  CItemData* pclItem = m_pclAcces->pclGetItemData(L"NOM");
  i64 n = -1;
  EXPECT_TRUE(m_pclTable->_xbContinueParsingOnNextBound(&n, m_pclAcces, &pclItem, nullptr, CTable::PARSE_PREMIER, 0,
                                                        nullptr));
  EXPECT_EQ(n, 2);  // "DENIS", the second record added
  EXPECT_EQ(clFiltre.m_nPlage, 1);
  EXPECT_TRUE(m_pclTable->_xbContinueParsingOnNextBound(&n, m_pclAcces, &pclItem, nullptr, CTable::PARSE_SUIVANT, 0,
                                                        nullptr));
  EXPECT_EQ(n, 3);  // "ABC"
  EXPECT_FALSE(m_pclTable->_xbContinueParsingOnNextBound(&n, m_pclAcces, &pclItem, nullptr, CTable::PARSE_SUIVANT, 0,
                                                         nullptr));
  m_pclAcces->vxSetFilter(nullptr);
}

// Two ranges that overlap on the BRUNOs: the access's own browse gives each
// record once, in the order its ranges meet them, the record count keeping
// what it gave in browse order.
TEST_F(RechercheTableLocale, ABrowseOfOverlappingRangesGivesEachRecordOnceAndKeepsThemInItsCount) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_bDoublons = true;
  clFiltre.m_tabAucunEnreg = {false, false};
  clFiltre.m_tabIntervalles = {{{RechercheBinaire("A"), true, RechercheBinaire("C"), true}},
                               {{RechercheBinaire("B"), true, RechercheBinaire("E"), true}}};
  m_pclAcces->vxSetFilter(&clFiltre, false, true);
  const auto Parcours = [&](int ePremier, int eSuivant) {
    std::vector<i64> tab;
    m_pclAcces->xHLitxxx(L"NOM", ePremier, 1, CTableAccess::kOPT_LIRE);
    for (int i = 0; i < 10 && !m_pclAcces->bGetHEnDehors(); ++i) {
      tab.push_back(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum());
      m_pclAcces->xHLitxxx(L"NOM", eSuivant, 1, CTableAccess::kOPT_LIRE);
    }
    return tab;
  };
  EXPECT_EQ(Parcours(CTable::PARSE_PREMIER, CTable::PARSE_SUIVANT), (std::vector<i64>{3, 1, 4, 2}));
  const CQueryRecCount* pclCompte = m_pclAcces->pclGetQueryRecCount();
  ASSERT_NE(pclCompte, nullptr);
  EXPECT_EQ(pclCompte->eGetFirstParseDirection(), CTable::PARSE_PREMIER);
  ASSERT_EQ(pclCompte->nGetNbEntries(), 4u);
  std::vector<std::pair<i64, i32>> tabEntrees;
  for (u32 i = 0; i < 4; ++i) tabEntrees.emplace_back(pclCompte->stGetEntry(i).nEnr, pclCompte->stGetEntry(i).nPlage);
  EXPECT_EQ(tabEntrees, (std::vector<std::pair<i64, i32>>{{3, 0}, {1, 0}, {4, 0}, {2, 1}}));
  // From the last range backwards the count starts again.
  EXPECT_EQ(Parcours(CTable::PARSE_DERNIER, CTable::PARSE_PRECEDENT), (std::vector<i64>{2, 4, 1, 3}));
  EXPECT_EQ(m_pclAcces->pclGetQueryRecCount()->eGetFirstParseDirection(), CTable::PARSE_DERNIER);
  EXPECT_EQ(m_pclAcces->pclGetQueryRecCount()->nGetNbEntries(), 4u);
  m_pclAcces->vxSetFilter(nullptr);
}

TEST_F(RechercheTableLocale, TheExactPairOfAKeyValueAndARecord) {
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  // The value at the item's whole size.
  const auto Valeur = [](const char* psz) {
    std::string s(psz);
    s.resize(10, '\0');
    return s;
  };
  const struct {
    const char* pszValeur;
    i64 nEnr;
    bool bAttendu;
  } cas[] = {{"ABC", 3, true}, {"ABC", 1, false}, {"BRUNO", 4, true}, {"BRUNO", 1, true}, {"BRUN", 1, false}};
  for (const auto& c : cas) {
    i64 n = -1;
    const std::string s = Valeur(c.pszValeur);
    EXPECT_EQ(m_pclTable->__xbIndexedSearchExact(m_pclAcces, &n, pclCle, s.data(), c.nEnr), c.bAttendu)
        << c.pszValeur << " " << c.nEnr;
  }
}

TEST_F(RechercheTableLocale, ASequentialSearchInRecordOrder) {
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  const struct {
    const char* pszValeur;
    bool bExact;
    bool bAvant;
    i64 nAttendu;
  } cas[] = {
      {"BRUNO", true, true, 1}, {"BRUNO", true, false, 4}, {"BR", false, true, 1},
      {"BR", true, true, -1},   {"DEN", false, false, 2}, {"ZZ", false, true, -1},
  };
  for (const auto& c : cas) {
    i64 n = 0;
    EXPECT_EQ(m_pclTable->_xbSequentialSearch(&n, m_pclAcces, pclCle, c.pszValeur,
                                              static_cast<u32>(std::strlen(c.pszValeur)), c.bExact, c.bAvant, 0),
              c.nAttendu != -1)
        << c.pszValeur;
    EXPECT_EQ(n, c.nAttendu) << c.pszValeur;
  }
}

// A size of -1 gives a text that runs up to its terminator: only its own
// bytes are read (each value here is a block of its exact length), and a
// generic search takes it as a prefix, an exact one as the whole value.
TEST_F(RechercheTableLocale, ASequentialSearchOfATextUpToItsTerminator) {
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  const struct {
    const char* pszValeur;
    bool bExact;
    bool bAvant;
    i64 nAttendu;
  } cas[] = {
      {"BRUNO", true, true, 1}, {"BRUNO", true, false, 4}, {"BR", false, true, 1},
      {"BR", true, true, -1},   {"DEN", false, false, 2}, {"", false, true, 1},
  };
  for (const auto& c : cas) {
    const std::size_t nLongueur = std::strlen(c.pszValeur) + 1;
    const auto ab = std::make_unique<char[]>(nLongueur);
    std::memcpy(ab.get(), c.pszValeur, nLongueur);
    i64 n = 0;
    EXPECT_EQ(m_pclTable->_xbSequentialSearch(&n, m_pclAcces, pclCle, ab.get(), 0xFFFFFFFFu, c.bExact, c.bAvant, 0),
              c.nAttendu != -1)
        << c.pszValeur;
    EXPECT_EQ(n, c.nAttendu) << c.pszValeur;
  }
}

TEST_F(RechercheTableLocale, KeyValuesTheirComparisonAndFullTextWords) {
  CItem* pclItem = pclNom();
  u8* pby = nullptr;
  u32 n = 3;
  m_pclTable->vxCalculateKeyValue(m_pclAcces, pclItem, &pby, "ABC", &n, pclItem->wGetKeyType(),
                                  CTableQB::kCLE_SANS_CHARSET, 16);
  ASSERT_NE(pby, nullptr);
  const std::string sCle(reinterpret_cast<const char*>(pby), pclItem->nGetKeySize());
  delete[] pby;
  // The generic key of character set 0.
  u8* pbyAttendu = nullptr;
  u32 nAttendu = 3;
  CTableGeneric::xCalculateGenericKeyValue(pclItem, &pbyAttendu, "ABC", &nAttendu, pclItem->wGetKeyType(), 0, 0, 16);
  EXPECT_EQ(sCle, std::string(reinterpret_cast<const char*>(pbyAttendu), pclItem->nGetKeySize()));
  EXPECT_EQ(n, nAttendu);
  delete[] pbyAttendu;
  EXPECT_EQ(m_pclTable->vxnCompareKey(m_pclAcces, pclItem, "ABC", 3, "ABD", 3, 16), -1);
  EXPECT_EQ(m_pclTable->vxnCompareKey(m_pclAcces, pclItem, "ABD", 3, "ABC", 3, 16), 1);
  EXPECT_EQ(m_pclTable->vxnCompareKey(m_pclAcces, pclItem, "ABC", 3, "ABC", 3, 16), 0);
  std::vector<std::wstring> tab{L"x"};
  unsigned nErreur = 0;
  try {
    m_pclTable->vGetFullTextWordList(m_pclAcces, L"TEXTE", &tab);
  } catch (const CXError& e) {
    nErreur = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nErreur, 73520u);
}

// A backward sequential search on an empty file answers false at once.
TEST_F(FichiersQB, ASequentialSearchOnAnEmptyFileFindsNothing) {
  CTableDesc* pclDesc = pclDescriptionTest();
  pclDesc->dwAddRef();
  { CTableLocaleEcrite cl(pclDesc, W(L"vide").c_str()); }
  CContext clContexte{1};
  CTableQB* pclTable = nullptr;
  CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, pclDesc, W(L"vide").c_str(), &clContexte);
  pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  i64 n = 0;
  EXPECT_FALSE(pclTable->_xbSequentialSearch(&n, pclAcces, pclAcces->pclGetItemData(L"NOM"), "A", 1, false, false, 0));
  EXPECT_EQ(n, -1);
  pclTable->xDeleteAllLocks(pclAcces, 11);
  delete pclAcces;
  pclTable->dwReleaseQBManager(0);
  pclDesc->dwRelease();
}

// Without the SQL library's filter, the current record is tested by the
// filter key's browse state against the key of its own value.
TEST_F(RechercheTableLocale, TheCurrentRecordIsTestedAgainstTheLanguageFilterRange) {
  m_pclAcces->xpzHFiltre(L"NOM", "B", 1, true, "C", 1, true, nullptr, 0);
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  ASSERT_EQ(m_pclAcces->vxpclGetFilteredItem(), pclCle);
  // An item value whose browse has not started: no test.
  pclCle->SetKeyInUse(false);
  m_pclAcces->xHLit(2, 1, 0, false);  // "DENIS"
  EXPECT_TRUE(m_pclAcces->xbCurrentRecordMatchFilter(pclCle));
  pclCle->SetKeyInUse(true);
  for (const auto& c : {std::pair<i64, bool>{2, false}, {1, true}, {3, false}, {4, true}}) {
    m_pclAcces->xHLit(c.first, 1, 0, false);
    EXPECT_EQ(m_pclAcces->xbCurrentRecordMatchFilter(pclCle), c.second) << c.first;
  }
  // An answer the browse state already knows is taken as it is.
  m_pclAcces->xHLit(2, 1, 0, false);
  pclCle->pclGetLastItem()->SetFilter(true);
  EXPECT_TRUE(m_pclAcces->xbCurrentRecordMatchFilter(pclCle));
}


namespace {

// The records a browse of the access on NOM gives, by record number, in
// the direction asked (first then next, or last then previous).
std::vector<i64> RechercheParcours(CTableAccess* pclAcces, bool bDepuisPremier) {
  std::vector<i64> tab;
  pclAcces->xHLitxxx(L"NOM", bDepuisPremier ? CTable::PARSE_PREMIER : CTable::PARSE_DERNIER, 1,
                     CTableAccess::kOPT_LIRE);
  while (!pclAcces->bGetHEnDehors() && tab.size() < 10) {
    tab.push_back(pclAcces->vpclGetCurrentRecord()->vllGetRecnum());
    pclAcces->xHLitxxx(L"NOM", bDepuisPremier ? CTable::PARSE_SUIVANT : CTable::PARSE_PRECEDENT, 1,
                       CTableAccess::kOPT_LIRE);
  }
  return tab;
}

}  // namespace

// The access's browse keeps to the SQL filter's ranges, taken in the
// filter's order: descending, "DENIS" from "D" to "E" comes before both
// "BRUNO" from "B" to "BZ"; the last range starts a backward browse.
TEST_F(RechercheTableLocale, TheAccessBrowsesTheRangesOfItsSQLFilterInItsOrder) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  const struct {
    int eOrdre;
    std::vector<std::vector<CFakeSQLInterval>> tabPlages;
    std::vector<i64> tabAvant;
    std::vector<i64> tabArriere;
  } cas[] = {
      {1010,
       {{{RechercheBinaire("A"), true, RechercheBinaire("AC"), true}},
        {{RechercheBinaire("B"), true, RechercheBinaire("BZ"), true}}},
       {3, 1, 4},
       {4, 1, 3}},
      {1011,
       {{{RechercheBinaire("D"), true, RechercheBinaire("E"), true}},
        {{RechercheBinaire("B"), true, RechercheBinaire("BZ"), true}}},
       {2, 4, 1},
       {1, 4, 2}},
      // A range with nothing in it at either end: the next one.
      {1010,
       {{{RechercheBinaire("X"), true, RechercheBinaire("Y"), true}},
        {{RechercheBinaire("D"), true, RechercheBinaire("E"), true}},
        {{RechercheBinaire("C"), true, RechercheBinaire("CZ"), true}}},
       {2},
       {2}},
      {1010,
       {{{RechercheBinaire("A"), true, RechercheBinaire("AC"), true}},
        {{RechercheBinaire("C"), true, RechercheBinaire("CZ"), true}}},
       {3},
       {3}},
  };
  for (const auto& c : cas) {
    for (bool bAvant : {true, false}) {
      CFakeSQLFilter clFiltre(L"NOM");
      clFiltre.m_eOrdre = c.eOrdre;
      clFiltre.m_tabAucunEnreg.assign(c.tabPlages.size(), false);
      clFiltre.m_tabIntervalles = c.tabPlages;
      m_pclAcces->vxSetFilter(&clFiltre);
      EXPECT_EQ(RechercheParcours(m_pclAcces, bAvant), bAvant ? c.tabAvant : c.tabArriere)
          << c.eOrdre << " " << bAvant;
      EXPECT_EQ(m_pclAcces->eGetBrowseOrder(), c.eOrdre);
      // A record the filter's condition refuses is passed over.
      clFiltre.m_bEvalue = false;
      EXPECT_TRUE(RechercheParcours(m_pclAcces, bAvant).empty());
      EXPECT_GT(clFiltre.m_nEvaluations, 0);
      m_pclAcces->vxSetFilter(nullptr);
      m_pclAcces->SetBrowseOrder(1010);
    }
  }
  // A filter whose first range holds no record browses nothing.
  CFakeSQLFilter clVide(L"NOM");
  clVide.m_tabAucunEnreg = {true};
  m_pclAcces->vxSetFilter(&clVide);
  EXPECT_TRUE(RechercheParcours(m_pclAcces, true).empty());
  m_pclAcces->vxSetFilter(nullptr);
}

// The local table's own steps move on to the filter's next range when the
// key leaves the current one; under a descending order the table's
// backward steps take the filter's next range.
TEST_F(RechercheTableLocale, TheTablesStepsMoveOnToTheFiltersNextRangeInTheAccessOrder) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_eOrdre = 1011;
  clFiltre.m_tabAucunEnreg = {false, false};
  clFiltre.m_tabIntervalles = {{{RechercheBinaire("D"), true, RechercheBinaire("E"), true}},
                               {{RechercheBinaire("B"), true, RechercheBinaire("BZ"), true}}};
  m_pclAcces->vxSetFilter(&clFiltre);
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  CVJUnknown* pclOp = nullptr;
  ASSERT_TRUE(m_pclAcces->xbFilter_SetNextBounds(CTable::PARSE_PREMIER, &pclCle, &pclOp, 0));
  ASSERT_EQ(pclCle, m_pclAcces->pclGetItemData(L"NOM"));
  EXPECT_EQ(m_pclAcces->eGetBrowseOrder(), 1011);
  EXPECT_TRUE(m_pclTable->xbBeginFilteredParse_Last(m_pclAcces, pclCle, 0x1, nullptr));
  EXPECT_EQ(pclCle->pclGetLastItem()->llGetRecNum(), 2);  // "DENIS"
  std::vector<i64> tab;
  try {
    for (int i = 0; i < 5; ++i) {
      m_pclTable->xHLitxxx(m_pclAcces, pclCle, CTable::PARSE_PRECEDENT, 0x1, nullptr);
      tab.push_back(pclCle->pclGetLastItem()->llGetRecNum());
    }
    ADD_FAILURE() << "no end";
  } catch (const CXException_EOF&) {
  }
  EXPECT_EQ(tab, (std::vector<i64>{4, 1}));
  EXPECT_EQ(clFiltre.m_nPlage, 1);
  m_pclAcces->vxSetFilter(nullptr);
}


// A first bound set again at each outer record of a join: the interval's
// new values each time, found through the parse key the bound before set
// while it stands, and through the name again when the filter names
// another key, an item that is no key, the same key in another case, or
// when the language's search gives its own item value.
TEST_F(RechercheTableLocale, AFirstBoundSetAgainTakesEachNewValueAndEachOtherKey) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_tabAucunEnreg = {false};
  clFiltre.m_tabIntervalles = {{{RechercheBinaire("BRUNO"), true, RechercheBinaire("BRUNO"), true}}};
  m_pclAcces->vxSetFilter(&clFiltre);
  CItemData* pclNomItem = m_pclAcces->pclGetItemData(L"NOM");
  CItemData* pclCompteur = m_pclAcces->pclGetItemData(L"COMPTEUR");
  ASSERT_NE(pclNomItem, nullptr);
  ASSERT_NE(pclCompteur, nullptr);
  const auto Octets = [](const CAny& cl) {
    unsigned long n = 0;
    cl.pclGetKind()->nGetDataSize(&n);
    std::vector<u8> tab(n);
    if (n != 0) cl.pclGetKind()->nFillDataBuffer(tab.data());
    return tab;
  };
  // The bound of the name the filter gives, the record its first step
  // finds (-1: none).
  const auto Premier = [&](const char* psz, CItemData* pclDonne, CItemData** ppclRendu) -> i64 {
    CFakeSQLInterval& cl = clFiltre.m_tabIntervalles[0][0];
    cl.m_clMin = RechercheBinaire(psz);
    cl.m_clMax = RechercheBinaire(psz);
    CItemData* pclCle = pclDonne;
    CVJUnknown* pclOp = reinterpret_cast<CVJUnknown*>(&cl);
    if (!m_pclAcces->xbFilter_SetNextBounds(CTable::PARSE_PREMIER, &pclCle, &pclOp, 0)) return -2;
    EXPECT_EQ(pclOp, nullptr);
    *ppclRendu = pclCle;
    if (pclCle != pclNomItem) return -1;
    EXPECT_EQ(pclCle->pclGetLastItem()->tabGetStart(), Octets(RechercheBinaire(psz)));
    try {
      if (!m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclCle, 0x1, nullptr)) return -1;
    } catch (const CXException_EOF&) {
      return -1;
    }
    return pclCle->pclGetLastItem()->llGetRecNum();
  };
  CItemData* pclRendu = nullptr;
  // "BRUNO" (1 and 4), "DENIS" (2), "ABC" (3), "CLAUDE" none.
  const struct {
    const wchar_t* pszCle;  // null: the filter's key as it stands
    const char* pszValeur;
    bool bKL;
    i64 nEnr;
    CItemData* pclRendu;
    const wchar_t* pszCleParcours;
  } cas[] = {
      {nullptr, "BRUNO", false, 1, pclNomItem, L"NOM"},
      {nullptr, "DENIS", false, 2, pclNomItem, L"NOM"},
      {nullptr, "CLAUDE", false, -1, pclNomItem, L"NOM"},
      {nullptr, "ABC", false, 3, pclNomItem, L"NOM"},
      {L"COMPTEUR", "ABC", false, -1, pclCompteur, L"COMPTEUR"},
      {L"NOM", "DENIS", false, 2, pclNomItem, L"NOM"},
      {nullptr, "BRUNO", true, -1, pclCompteur, L"NOM"},  // the search's item value given back
      {nullptr, "BRUNO", false, 1, pclNomItem, L"NOM"},
      {L"nom", "ABC", false, 3, pclNomItem, L"nom"},
      {nullptr, "DENIS", false, 2, pclNomItem, L"nom"},
  };
  for (const auto& c : cas) {
    const std::size_t n = &c - cas;
    if (c.pszCle != nullptr) clFiltre.m_sCle = c.pszCle;
    m_pclAcces->vSetActiveKLSearch(c.bKL);
    EXPECT_EQ(Premier(c.pszValeur, pclCompteur, &pclRendu), c.nEnr) << n;
    EXPECT_EQ(pclRendu, c.pclRendu) << n;
    EXPECT_STREQ(m_pclAcces->pszGetQueryParseKey(), c.pszCleParcours) << n;
    if (c.pclRendu == pclNomItem || c.bKL) {
      EXPECT_EQ(pclNomItem->pclGetLastItem()->tabGetStart(), Octets(RechercheBinaire(c.pszValeur))) << n;
      EXPECT_EQ(m_pclAcces->pclGetFilterItem2(), pclNomItem) << n;
    }
    // A browse's step names the parse key by its own string: the item value
    // kept for it is the one its name finds; another string of the same
    // name is looked for by its name.
    const wchar_t* pszParcours = m_pclAcces->pszGetQueryParseKey();
    EXPECT_EQ(m_pclAcces->pclCleParcoursGardee(pszParcours), m_pclAcces->pclGetItemData(pszParcours)) << n;
    const std::wstring sCopie(pszParcours);
    EXPECT_EQ(m_pclAcces->pclCleParcoursGardee(sCopie.c_str()), nullptr) << n;
  }
  // The parse key set to another name: nothing kept for it.
  m_pclAcces->xSetQueryParseKey(L"COMPTEUR", 1010);
  EXPECT_EQ(m_pclAcces->pclCleParcoursGardee(m_pclAcces->pszGetQueryParseKey()), nullptr);
  m_pclAcces->vSetActiveKLSearch(false);
  m_pclAcces->vxSetFilter(nullptr);
}


// A skip under the SQL filter counts the records it keeps, across its
// ranges: from the first, three steps land on the second "BRUNO".
TEST_F(RechercheTableLocale, ASkipUnderTheSQLFilterCountsTheRecordsItKeeps) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_tabAucunEnreg = {false, false};
  clFiltre.m_tabIntervalles = {{{RechercheBinaire("A"), true, RechercheBinaire("AC"), true}},
                               {{RechercheBinaire("B"), true, RechercheBinaire("BZ"), true}}};
  m_pclAcces->vxSetFilter(&clFiltre);
  i64 nBouge = 0;
  m_pclAcces->_xParseTable(m_pclAcces->pclGetItemData(L"NOM"), CTable::PARSE_PREMIER, 3, CTableAccess::kOPT_LIRE,
                           &nBouge);
  ASSERT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 4);
  EXPECT_EQ(nBouge, 3);
  EXPECT_GE(clFiltre.m_nEvaluations, 3);
  // Four steps go past the filter's last record.
  m_pclAcces->_xParseTable(m_pclAcces->pclGetItemData(L"NOM"), CTable::PARSE_PREMIER, 4, CTableAccess::kOPT_LIRE,
                           nullptr);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  m_pclAcces->vxSetFilter(nullptr);
}


// A record the SQL filter refuses is passed over with the lock it had: a
// browse asking for write locks leaves none on the records it refused.
TEST_F(RechercheTableLocale, ARecordTheSQLFilterRefusesKeepsTheLockItHad) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_tabAucunEnreg = {false};
  clFiltre.m_tabIntervalles = {{{RechercheBinaire("A"), true, RechercheBinaire("Z"), true}}};
  clFiltre.m_bEvalue = false;
  m_pclAcces->vxSetFilter(&clFiltre);
  // Record 2 held with a write lock before the browse keeps it.
  ASSERT_EQ(m_pclTable->xeHBloqueNumEnr(m_pclAcces, 2, CLocks::LT_W), CLocks::LT_NONE);
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE | 0x10);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_GE(clFiltre.m_nEvaluations, 4);
  for (i64 n = 1; n <= 4; ++n) {
    EXPECT_EQ(m_pclTable->xeHBloqueNumEnr(m_pclAcces, n, CLocks::LT_NONE), n == 2 ? CLocks::LT_W : CLocks::LT_NONE)
        << n;
  }
  m_pclAcces->vxSetFilter(nullptr);
}

// A filter that may give a record in several ranges: a record another
// range already gave is passed over by a browse in record order too,
// unread, whatever the browse's search (one a later range gave on next, an
// earlier one on previous is given again); a step on the current record
// reads it again.
TEST_F(RechercheTableLocale, RecordsAlreadyMetUnderTheSQLFilterArePassedOver) {
  CFakeStrMemAlloc clMemoire;
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_bDoublons = true;
  clFiltre.m_tabAucunEnreg = {false, false};
  clFiltre.m_tabIntervalles = {{{RechercheBinaire("A"), true, RechercheBinaire("Z"), true}},
                               {{RechercheBinaire("A"), true, RechercheBinaire("Z"), true}}};
  m_pclAcces->vxSetFilter(&clFiltre, false, true);
  ASSERT_NE(m_pclAcces->pclGetQueryRecCount(), nullptr);
  // Record 2 given by the first range; the browse now in the second.
  m_pclAcces->pclGetQueryRecCount()->SetFirstParseDirection(CTable::PARSE_PREMIER);
  m_pclAcces->_xKeepRecordNumber(2, CTable::PARSE_SUIVANT);
  clFiltre.m_nPlage = 1;
  CItemData* pclCompteur = m_pclAcces->pclGetItemData(L"COMPTEUR");
  // No key: in record order, with or without a browse state.
  ASSERT_EQ(dynamic_cast<CLastItemKeyBTree*>(pclCompteur->pclGetLastItem()), nullptr);
  // Steps without the load bit: the access's current record takes the number.
  auto Parcours = [&](int ePremier, int eSuivant) {
    std::vector<i64> tab;
    try {
      int e = ePremier;
      for (int i = 0; i < 6; ++i, e = eSuivant) {
        m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, e, 0, nullptr);
        tab.push_back(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum());
      }
      ADD_FAILURE() << "no end";
    } catch (const CXException_EOF&) {
    }
    return tab;
  };
  EXPECT_EQ(Parcours(CTable::PARSE_PREMIER, CTable::PARSE_SUIVANT), (std::vector<i64>{1, 3, 4}));
  // Backward in the first range, the browses begun from the last: what the
  // second range gave is passed over, what the first gave is given again.
  m_pclAcces->pclGetQueryRecCount()->SetFirstParseDirection(CTable::PARSE_DERNIER);
  clFiltre.m_nPlage = 1;
  m_pclAcces->_xKeepRecordNumber(3, CTable::PARSE_PRECEDENT);
  clFiltre.m_nPlage = 0;
  EXPECT_EQ(Parcours(CTable::PARSE_DERNIER, CTable::PARSE_PRECEDENT), (std::vector<i64>{4, 2, 1}));
  // The key browse: "ABC" (3), then the first "BRUNO" (1), which the first
  // range gave, passed over in the second.
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  CVJUnknown* pclOp = nullptr;
  ASSERT_TRUE(m_pclAcces->xbFilter_SetNextBounds(CTable::PARSE_PREMIER, &pclCle, &pclOp, 0));
  ASSERT_TRUE(m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclCle, 0x1, nullptr));
  EXPECT_EQ(pclCle->pclGetLastItem()->llGetRecNum(), 3);
  m_pclAcces->_xKeepRecordNumber(1, CTable::PARSE_SUIVANT);
  clFiltre.m_nPlage = 1;
  m_pclTable->xHLitxxx(m_pclAcces, pclCle, CTable::PARSE_SUIVANT, 0x1, nullptr);
  EXPECT_EQ(pclCle->pclGetLastItem()->llGetRecNum(), 4);
  m_pclAcces->_xKeepRecordNumber(4, CTable::PARSE_SUIVANT);
  m_pclTable->xHLitxxx(m_pclAcces, pclCle, CTable::PARSE_COURANT, 0x1, nullptr);
  EXPECT_EQ(pclCle->pclGetLastItem()->llGetRecNum(), 4);
  m_pclAcces->vxSetFilter(nullptr);
}

}  // namespace vj::test

namespace vj::test {

namespace {

// 10^5 records "N00000" to "N99999" in the local table.
class LecturesComptees : public TableLocaleQB {
 protected:
  void SetUp() override {
    m_tabNoms.reserve(kNB);
    for (int i = 0; i < kNB; ++i) {
      char sz[8];
      std::snprintf(sz, sizeof sz, "N%05d", i);
      m_tabNoms.emplace_back(sz);
    }
    std::vector<const char*> tab;
    for (const std::string& s : m_tabNoms) tab.push_back(s.c_str());
    OuvreSur(tab);
  }
  static constexpr int kNB = 100000;
  std::vector<std::string> m_tabNoms;
};

}  // namespace

TEST_F(LecturesComptees, AKeyLookupReadsOneRecordAFullScanReadsEveryOne) {
  u64 n = CTable::s_nGetNbEnregistrementsLus();
  m_pclAcces->xHRecherche(L"NOM", "N04242", 6, 0x1 | 0x2, 0);
  ASSERT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(CTable::s_nGetNbEnregistrementsLus() - n, 1u);

  n = CTable::s_nGetNbEnregistrementsLus();
  int nLus = 0;
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
  while (!m_pclAcces->bGetHEnDehors()) {
    ++nLus;
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
  }
  EXPECT_EQ(nLus, kNB);
  EXPECT_EQ(CTable::s_nGetNbEnregistrementsLus() - n, static_cast<u64>(kNB));
}

// A key range set on the item the caller found (a join's inner filter, at
// each outer record) is the one set by the item's name: the same bounds,
// inclusions and marks over bounds open or not, inclusive or not, in the
// key's form or converted, each set over a former range of another length;
// the item that is no key is refused alike.
TEST_F(RechercheTableLocale, AKeyRangeSetOnTheFoundItemIsTheOneSetByItsName) {
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  ASSERT_NE(pclCle, nullptr);
  const std::vector<u8> tabAB{'A', 'B'};
  const std::vector<u8> tabLong(10, 'Z');
  const std::vector<u8> tabVide;
  const int kCLES = static_cast<int>(CTableGeneric::kFORME_WCHAR | CTableGeneric::kFORME_BORNES_CLES);
  const struct {
    const std::vector<u8>* ptabMin;
    bool bMinInclus;
    const std::vector<u8>* ptabMax;
    bool bMaxInclus;
    int eFormat;
  } cas[] = {
      {&tabAB, true, &tabAB, true, kCLES},     {&tabAB, false, &tabAB, false, kCLES},
      {nullptr, true, &tabAB, true, kCLES},    {&tabAB, true, nullptr, true, kCLES},
      {&tabLong, false, &tabLong, true, kCLES}, {&tabVide, true, &tabVide, false, kCLES},
      {nullptr, true, nullptr, true, kCLES},   {&tabAB, true, &tabLong, false, 0},
      {&tabAB, false, nullptr, true, 0},
  };
  struct STEtat {
    std::vector<u8> tabDebut, tabFin;
    bool bDebutInclus = false, bFinInclus = false;
    u8 byTests = 0;
    int eMode = 0;
    bool operator==(const STEtat&) const = default;
  };
  const auto Etat = [&] {
    const CLastItem* pcl = pclCle->pclGetLastItem();
    STEtat st;
    if (pcl == nullptr) return st;
    st.tabDebut = pcl->tabGetStart();
    st.tabFin = pcl->tabGetEnd();
    st.bDebutInclus = pcl->bStartInclusive();
    st.bFinInclus = pcl->bEndInclusive();
    st.byTests = pcl->byGetTestFlags();
    st.eMode = pcl->eGetMode();
    return st;
  };
  const auto Octets = [](const std::vector<u8>* p) -> const void* { return p == nullptr ? nullptr : p->data(); };
  const auto Taille = [](const std::vector<u8>* p) { return p == nullptr ? 0u : static_cast<u32>(p->size()); };
  int nInclus = 0;
  for (const auto& c : cas) {
    for (const std::vector<u8>* ptabAvant : {&tabLong, &tabVide}) {
      STEtat stParNom, stParItem;
      for (bool bParItem : {false, true}) {
        (void)m_pclAcces->_xpzSetMinMaxFilter(L"NOM", Octets(ptabAvant), Taille(ptabAvant), true, Octets(ptabAvant),
                                              Taille(ptabAvant), true, false, kCLES);
        if (bParItem) {
          m_pclAcces->_xSetMinMaxFilterOfItem(pclCle, L"NOM", Octets(c.ptabMin), Taille(c.ptabMin), c.bMinInclus,
                                              Octets(c.ptabMax), Taille(c.ptabMax), c.bMaxInclus, false, c.eFormat);
          stParItem = Etat();
        } else {
          EXPECT_EQ(m_pclAcces->_xpzSetMinMaxFilter(L"NOM", Octets(c.ptabMin), Taille(c.ptabMin), c.bMinInclus,
                                                    Octets(c.ptabMax), Taille(c.ptabMax), c.bMaxInclus, false,
                                                    c.eFormat),
                    L"NOM");
          stParNom = Etat();
        }
      }
      EXPECT_TRUE(stParItem == stParNom) << Taille(c.ptabMin) << " " << c.bMinInclus << " " << Taille(c.ptabMax)
                                         << " " << c.eFormat << " after " << Taille(ptabAvant);
      nInclus += stParNom.bDebutInclus ? 1 : 0;
    }
  }
  EXPECT_GT(nInclus, 4);
  // Known answers: an exclusive "AB" of the key's form starts inclusive
  // one past "AB" and its zero, and ends inclusive one before "AB" filled
  // with zeros over the key's ten bytes.
  m_pclAcces->_xSetMinMaxFilterOfItem(pclCle, L"NOM", "AB", 2, false, "AB", 2, false, false, kCLES);
  const STEtat st = Etat();
  EXPECT_EQ(st.tabDebut, (std::vector<u8>{'A', 'B', 1}));
  EXPECT_TRUE(st.bDebutInclus);
  EXPECT_EQ(st.tabFin, (std::vector<u8>{'A', 'A', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(st.bFinInclus);
  // An item that is no key: refused by both roads.
  CItemData* pclCompteur = m_pclAcces->pclGetItemData(L"COMPTEUR");
  ASSERT_NE(pclCompteur, nullptr);
  EXPECT_EQ(nErreurDe([&] {
              (void)m_pclAcces->_xpzSetMinMaxFilter(L"COMPTEUR", "A", 1, true, "B", 1, true, false, kCLES);
            }),
            71027u);
  EXPECT_EQ(nErreurDe([&] {
              m_pclAcces->_xSetMinMaxFilterOfItem(pclCompteur, L"COMPTEUR", "A", 1, true, "B", 1, true, false, kCLES);
            }),
            71027u);
}

}  // namespace vj::test
