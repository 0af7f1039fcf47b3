// The items of a table description found by name: every lookup answers
// as the walk of the items comparing each compared name (case and accents
// ignored, aliases mapped, the first item of a form), before and after
// every change of the list or of a name, whatever road made it: on a wide
// description, on a short one (its compared forms searched in order), and
// on one that grows from short to wide and shrinks back under the changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/items/CItem.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

// The walk the lookups must agree with.
const CItem* pclParcours(const CTableDesc* pclDesc, const wchar_t* pszNom) {
  const std::wstring s = QBMISC_sNomCompare(pclDesc->pszGetItemOriginalName(pszNom));
  for (const CItem* pcl : pclDesc->tabGetItems())
    if (QBMISC_sNomCompare(pcl->pszGetName()) == s) return pcl;
  return nullptr;
}
bool bExisteParcours(const CTableDesc* pclDesc, const wchar_t* pszNom) {
  const std::wstring s = QBMISC_sNomCompare(pszNom);
  for (const CItem* pcl : pclDesc->tabGetItems())
    if (QBMISC_sNomCompare(pcl->pszGetName()) == s) return true;
  return false;
}

std::string sEtapeAscii(const std::wstring& s) {
  std::string r;
  for (const wchar_t c : s) r += c < 128 ? static_cast<char>(c) : '?';
  return r;
}

// The parameter: the count of plain columns before the four named ones.
class TableDescNoms : public test::CTestAllocateurCompte, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    test::CTestAllocateurCompte::SetUp();
    m_pcl = new CTableDesc();
    m_pcl->dwAddRef();
    m_pcl->xSetLogicalName(L"LARGE");
    // The plain columns, then two names of one compared form (case and
    // accent apart), an accented one, the key last.
    for (int i = 0; i < m_n; ++i) m_pcl->pclAddItem(new CItem((L"COLONNE" + std::to_wstring(i)).c_str(), 4, 4));
    m_pcl->pclAddItem(new CItem(L"Numéro", 4, 4));
    m_pcl->pclAddItem(new CItem(L"NUMERO", 4, 4));
    m_pcl->pclAddItem(new CItem(L"état", 4, 4));
    m_pcl->pclAddItem(new CItem(L"IDENTIFIANT", 4, 8));
  }
  void TearDown() override {
    m_pcl->dwRelease();
    test::CTestAllocateurCompte::TearDown();
  }
  // Every name asked: each item's, its case and accent variants, unknown
  // names, the empty one, the aliases set.
  std::vector<std::wstring> tabDemandes() const {
    std::vector<std::wstring> tab = {L"",         L"ABSENT",      L"numero",   L"NUMÉRO",  L"Etat",
                                     L"ETAT",     L"identifiant", L"Colonne0", L"colonne39", L"COLONNE40",
                                     L"ALIAS",    L"autre",       L"NOUVEAU",  L"nouveau2", L"IDENT"};
    for (const CItem* pcl : m_pcl->tabGetItems()) tab.emplace_back(pcl->pszGetName());
    return tab;
  }
  testing::AssertionResult CommeLeParcours(const char* pszEtape) const {
    for (const std::wstring& s : tabDemandes()) {
      if (m_pcl->pclGetItem(s.c_str()) != pclParcours(m_pcl, s.c_str()))
        return testing::AssertionFailure() << pszEtape << ": " << testing::PrintToString(s);
      if (m_pcl->vbItemNameExists(s.c_str()) != bExisteParcours(m_pcl, s.c_str()))
        return testing::AssertionFailure() << pszEtape << " (exists): " << testing::PrintToString(s);
    }
    return testing::AssertionSuccess();
  }
  // A plain column's index: the nth, taken round the columns there are.
  int nColonne(int n) const { return n % m_n; }
  const int m_n = GetParam();
  CTableDesc* m_pcl = nullptr;
  _CXErrorModule7 m_e;
};

TEST_P(TableDescNoms, TheFirstItemOfAFormWhateverItsCaseOrAccents) {
  const CItem* pclNumero = m_pcl->pclGetItem(m_n);
  EXPECT_EQ(m_pcl->pclGetItem(L"numero"), pclNumero);
  EXPECT_EQ(m_pcl->pclGetItem(L"NUMERO"), pclNumero);
  EXPECT_EQ(m_pcl->pclGetItem(L"IDENTIFIANT"), m_pcl->pclGetItem(m_n + 3));
  EXPECT_EQ(m_pcl->pclGetItem(L"ABSENT"), nullptr);
  EXPECT_EQ(m_pcl->pclGetItem(static_cast<const wchar_t*>(nullptr)), nullptr);
  EXPECT_TRUE(CommeLeParcours("new"));
}

// Each change of the list or of a name, then every name asked again.
TEST_P(TableDescNoms, EveryChangeOfTheListOrOfANameIsSeen) {
  const std::vector<std::pair<const char*, std::function<void()>>> tabChangements = {
      {"renamed by its setter", [&] { m_pcl->pclGetItem(nColonne(5))->xSetName(L"Identifiant"); }},
      {"renamed in place", [&] { m_pcl->pclGetItem(nColonne(3))->m_sNom = L"autre"; }},
      {"renamed to its own name", [&] { m_pcl->pclGetItem(nColonne(3))->m_sNom = L"autre"; }},
      {"the earlier duplicate renamed away", [&] { m_pcl->pclGetItem(m_n)->xSetName(L"N1"); }},
      {"renamed by ALTER TABLE", [&] { ASSERT_TRUE(m_pcl->vbAlterRenameItem(L"etat", L"NOUVEAU", &m_e)); }},
      {"an item appended", [&] { m_pcl->pclAddItem(new CItem(L"nouveau2", 4, 4)); }},
      {"an item appended of a known form", [&] { m_pcl->pclAddItem(new CItem(L"Colonne0", 4, 4)); }},
      {"an item appended of a form met before", [&] { m_pcl->pclAddItem(new CItem(L"numero", 4, 4)); }},
      {"renamed in place, then an item appended",
       [&] {
         m_pcl->pclGetItem(nColonne(6))->m_sNom = L"PLACE";
         m_pcl->pclAddItem(new CItem(L"place", 4, 4));
       }},
      {"an item dropped", [&] { ASSERT_TRUE(m_pcl->vbAlterDropItem(L"COLONNE0", false, &m_e)); }},
      {"an item dropped at the end", [&] { ASSERT_TRUE(m_pcl->vbAlterDropItem(L"nouveau2", false, &m_e)); }},
      {"the items ordered", [&] { m_pcl->__OrderItem(); }},
      {"an alias", [&] { m_pcl->xSetAlias(L"IDENTIFIANT", L"ALIAS"); }},
      {"an alias of an unknown item", [&] { m_pcl->xSetAlias(L"PERSONNE", L"IDENT"); }},
  };
  const CItem* pclRenomme = m_pcl->pclGetItem(nColonne(5));
  ASSERT_TRUE(CommeLeParcours("new"));
  for (const auto& [pszEtape, Change] : tabChangements) {
    Change();
    EXPECT_TRUE(CommeLeParcours(pszEtape));
  }
  EXPECT_EQ(m_pcl->pclGetItem(L"alias"), m_pcl->pclGetItem(L"IDENTIFIANT"));
  EXPECT_EQ(m_pcl->pclGetItem(L"identifiant"), pclRenomme);
}

// A description grown one item at a time and looked up between its adds
// (a view's is made so): each lookup answers as the walk, whether the
// table takes the new items alone or is made again, across the short
// list's length; forms met before, a rename in place just before an add,
// a drop between two adds.
TEST_P(TableDescNoms, ADescriptionGrownItemByItemAnswersAsTheWalkBetweenItsAdds) {
  const std::vector<std::pair<std::wstring, std::function<void()>>> tabAjouts = {
      {L"AJOUT0", nullptr},
      {L"ajout0", nullptr},
      {L"Numero", nullptr},
      {L"ÉTAT", nullptr},
      {L"AJOUT4", [&] { m_pcl->pclGetItem(nColonne(1))->m_sNom = L"AJOUT5"; }},
      {L"ajout5", nullptr},
      {L"AJOUT6", [&] { ASSERT_TRUE(m_pcl->vbAlterDropItem(L"AJOUT4", false, &m_e)); }},
      {L"Ajout7", nullptr},
      {L"AJOUT8", [&] { m_pcl->pclGetItem(nColonne(2))->xSetName(L"AJOUT9"); }},
      {L"ajout9", nullptr},
      {L"AJOUT10", nullptr},
      {L"AJOUT11", nullptr},
  };
  ASSERT_TRUE(CommeLeParcours("new"));
  for (const auto& [sNom, Avant] : tabAjouts) {
    if (Avant) Avant();
    m_pcl->pclAddItem(new CItem(sNom.c_str(), 4, 4));
    EXPECT_TRUE(CommeLeParcours(sEtapeAscii(sNom).c_str()));
    // Asked again at once, the table as it stands now answers.
    EXPECT_EQ(m_pcl->pclGetItem(sNom.c_str()), pclParcours(m_pcl, sNom.c_str()));
  }
}

// Threads looking up items of one description at once, the first of them
// making the table: every answer is the walk's; a rename after them is seen.
TEST_P(TableDescNoms, ThreadsLookUpAtOnce) {
  const std::wstring sRenomme = L"colonne" + std::to_wstring(nColonne(20));
  CItem* pclRenomme = m_pcl->pclGetItem(nColonne(20));
  const CItem* pclCle = m_pcl->pclGetItem(m_n + 3);
  m_pcl->pclAddItem(new CItem(L"DERNIER", 4, 4));  // the table made again by the first lookup
  std::vector<std::thread> tab;
  for (int t = 0; t < 4; ++t)
    tab.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(m_pcl->pclGetItem(L"identifiant"), pclCle);
        EXPECT_EQ(m_pcl->pclGetItem(sRenomme.c_str()), pclRenomme);
        EXPECT_EQ(m_pcl->pclGetItem(L"ABSENT"), nullptr);
      }
    });
  for (std::thread& th : tab) th.join();
  pclRenomme->xSetName(L"VINGT");
  EXPECT_EQ(m_pcl->pclGetItem(sRenomme.c_str()), nullptr);
  EXPECT_EQ(m_pcl->pclGetItem(L"vingt"), pclRenomme);
}

// Forty plain columns: the hash table throughout; four: the short list
// when made, the table after the first append; three: short until the
// second append, short again after the drops.
INSTANTIATE_TEST_SUITE_P(Largeurs, TableDescNoms, testing::Values(40, 4, 3));

// A compared form held in place is the one QBMISC_sNomCompare gives, on
// every road: null and empty, short ASCII names (mapped, then found again
// among the thread's kept forms), names around the room in place, names
// too long to be kept, names outside ASCII.
TEST(NomCompare, TheFormHeldInPlaceIsTheComparedForm) {
  const std::wstring sLong62(62, L'b'), sLong63(63, L'c'), sLong64(64, L'd'), sLong200(200, L'e');
  const std::wstring sAccents = L"\u00e9t\u00e9 caf\u00c9";
  const std::wstring sLongAccents = std::wstring(70, L'x') + L"\u00e0";
  const wchar_t* tabNoms[] = {nullptr,         L"",
                              L"a",            L"id",
                              L"nom",          L"Solde",
                              L"ville",        L"Ville",
                              L"MixedCase_12", sLong62.c_str(),
                              sLong63.c_str(), sLong64.c_str(),
                              sLong200.c_str(), sAccents.c_str(),
                              sLongAccents.c_str(), L"a b-c.d"};
  for (int nTour = 0; nTour < 3; ++nTour) {
    for (const wchar_t* psz : tabNoms) {
      const std::wstring sAttendu = QBMISC_sNomCompare(psz);
      const CNomCompare cl(psz);
      EXPECT_EQ(std::wstring(cl.psz()), sAttendu) << (psz != nullptr ? psz : L"(null)");
      EXPECT_EQ(std::wstring(cl.sv()), sAttendu);
      EXPECT_EQ(cl.psz()[sAttendu.size()], L'\0');
    }
  }
}

}  // namespace

}  // namespace vj
