// Links of compiled code to enumerations and combinations: resolution, a
// type loaded late, names the type does not have, positions outside the
// list, damaged link data, and the values options stand for.
#include "vm/types/CLinkEnumerationCombinaison.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/PlusieursThreads.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {
namespace {

using test::Option;
using test::STRef;
using test::Valeur;

class LienTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    m_pclElement.reset();
    m_pclGest.reset();
    CTestAllocateurCompte::TearDown();
  }
  static std::wstring Texte(const CObjetCombinaison* p) {
    CXYString<wchar_t> s;
    CCombinaisonExecCommun::__s_ConstruitChaine(p, s, L"+", L"");
    return s.pszGet();
  }

  std::unique_ptr<CGestPOOExec> m_pclGest = std::make_unique<CGestPOOExec>(nullptr);
  std::unique_ptr<test::CElementTest> m_pclElement = std::make_unique<test::CElementTest>(m_pclGest.get());
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(LienTest, EnumerationLinks) {
  // Link 0 to Jour (declared later), link 1 to Base, which Jour extends.
  const int nJour = m_pclElement->nAjouteLienEnumeration(L"Jour", {L"mardi", L"Dimanche", L"Lundi", L"Férié"});
  const int nBase = m_pclElement->nAjouteLienEnumeration(L"Base", {L"Dimanche"});
  CEnumerationExec* b = test::pclDeclare(*m_pclGest, new CEnumerationExec(L"Base", m_pclElement->clElement()));
  b->DeclareMembre(Valeur(L"Dimanche", STRef{1, 0}));
  CEnumerationExec* j = new CEnumerationExec(L"Jour", m_pclElement->clElement());  // declared below
  j->AjouteExtension(nBase);
  j->DeclareMembre(Valeur(L"Lundi", STRef{0, 2}));
  j->DeclareMembre(Valeur(L"Mardi", STRef{0, 0}));

  // The type is missing: 1186 with the link's name, the link unresolved.
  EXPECT_EQ(m_pclElement->clLinker().__pclGetLink(nJour, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1186u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Jour"), std::wstring::npos);
  EXPECT_EQ(m_pclElement->clElement().pclGetEnumeration(nJour), nullptr);
  // Once its element declares it, a later use resolves.
  test::pclDeclare(*m_pclGest, j);
  CLinkEnumeration* pclLien = m_pclElement->pclLienEnumeration(nJour);
  ASSERT_NE(pclLien, nullptr);
  EXPECT_EQ(m_pclElement->clElement().pclGetEnumeration(nJour), j);
  EXPECT_EQ(pclLien->vpclGetCBaseTypeUtilisateur(), static_cast<CBaseTypeUtilisateur*>(j));
  EXPECT_EQ(pclLien->vpclGetCCombinaisonExec(), nullptr);
  ASSERT_EQ(pclLien->nGetNbValeur(), 4);
  EXPECT_EQ(pclLien->pclGetValeur(0, &m_clErreur), j->pclGetValeur(L"Mardi", 0));
  EXPECT_EQ(pclLien->pclGetValeur(2, &m_clErreur), j->pclGetValeur(L"Lundi", 0));
  // An inherited name is reached through the link to its own type: here it
  // is an unknown value, reported when used (1187, name and enumeration).
  m_clErreur.RAZ();
  EXPECT_EQ(pclLien->pclGetValeur(1, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1187u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Dimanche"), std::wstring::npos);
  EXPECT_EQ(pclLien->pclGetValeur(3, &m_clErreur), nullptr);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Férié"), std::wstring::npos);
  // Positions -1 and the count: 1004.
  for (int n : {-1, 4}) {
    m_clErreur.RAZ();
    EXPECT_EQ(pclLien->pclGetValeur(n, &m_clErreur), nullptr);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1004u) << n;
  }
  // The base's own link finds it.
  EXPECT_EQ(m_pclElement->pclLienEnumeration(nBase)->pclGetValeur(0, nullptr), b->pclGetValeurTable(0));
  // A link number outside the table gives none.
  EXPECT_EQ(m_pclElement->clLinker().__pclGetLink(7, nullptr), nullptr);
  EXPECT_EQ(m_pclElement->clLinker().__pclGetLink(-1, nullptr), nullptr);
}

TEST_F(LienTest, CombinationLinksAndCompositeOptions) {
  const int nLien = m_pclElement->nAjouteLienCombinaison(L"Style", {L"Gras", L"Souligne", L"GrasItalique", L"Italique"});
  CCombinaisonExec* c = new CCombinaisonExec(L"Style", m_pclElement->clElement());  // declared below
  c->DeclareMembre(Option(L"Gras", STRef{nLien, 0}));
  c->DeclareMembre(Option(L"Italique", STRef{nLien, 3}));
  c->DeclareMembre(Option(L"GrasItalique", STRef{nLien, 2}, CAny(), {STRef{nLien, 0}, STRef{nLien, 3}}));
  // A composite option including a name the type lacks.
  c->DeclareMembre(Option(L"Tout", STRef{nLien, 4}, CAny(), {STRef{nLien, 0}, STRef{nLien, 1}}));
  // A composite option naming a position outside the link's list.
  c->DeclareMembre(Option(L"Hors", STRef{nLien, 5}, CAny(), {STRef{nLien, 9}}));

  EXPECT_EQ(m_pclElement->clLinker().__pclGetLink(nLien, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1188u);
  test::pclDeclare(*m_pclGest, c);
  CLinkCombinaison* pclLien = m_pclElement->pclLienCombinaison(nLien);
  ASSERT_NE(pclLien, nullptr);
  EXPECT_EQ(m_pclElement->clElement().pclGetCombinaison(nLien), c);

  CManipuleCombinaison cl(pclLien->pclGetObjetCombinaison(0, &m_clErreur));
  EXPECT_EQ(Texte(cl.pclGet()), L"Gras");
  // The option keeps its value: the same object with one more reference.
  CManipuleCombinaison cl2(pclLien->pclGetObjetCombinaison(0, &m_clErreur));
  EXPECT_EQ(cl2.pclGet(), cl.pclGet());
  // A composite option stands for the union of its included options.
  CManipuleCombinaison clComposite(pclLien->pclGetObjetCombinaison(2, &m_clErreur));
  EXPECT_EQ(Texte(clComposite.pclGet()), L"Gras+Italique");
  // The missing name resolves; its use gives 1189.
  m_clErreur.RAZ();
  EXPECT_EQ(pclLien->pclGetObjetCombinaison(1, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1189u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Souligne"), std::wstring::npos);
  for (int n : {-1, 4}) {
    m_clErreur.RAZ();
    EXPECT_EQ(pclLien->pclGetObjetCombinaison(n, &m_clErreur), nullptr);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1004u);
  }
  // A composite including the missing name fails, and keeps nothing: a
  // later request tries again.
  COptionCombinaisonExec* pclTout = c->pclGetOption(L"Tout", 0);
  m_clErreur.RAZ();
  EXPECT_EQ(pclTout->pclGetObjetCombinaison(m_pclElement->clLinker(), &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1189u);
  EXPECT_EQ(pclTout->pclGetValeurGardee(), nullptr);
  COptionCombinaisonExec* pclHors = c->pclGetOption(L"Hors", 0);
  m_clErreur.RAZ();
  EXPECT_EQ(pclHors->pclGetObjetCombinaison(m_pclElement->clLinker(), &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1004u);
  // The end of the context drops the values kept.
  c->vTermine();
  EXPECT_EQ(c->pclGetOptionTable(0)->pclGetValeurGardee(), nullptr);
}

TEST_F(LienTest, CompositeOptionsThatIncludeEachOther) {
  const int nLien = m_pclElement->nAjouteLienCombinaison(L"Boucle", {L"X", L"Y"});
  CCombinaisonExec* c = test::pclDeclare(*m_pclGest, new CCombinaisonExec(L"Boucle", m_pclElement->clElement()));
  c->DeclareMembre(Option(L"X", STRef{nLien, 0}, CAny(), {STRef{nLien, 1}}));
  c->DeclareMembre(Option(L"Y", STRef{nLien, 1}, CAny(), {STRef{nLien, 0}}));
  CLinkCombinaison* pclLien = m_pclElement->pclLienCombinaison(nLien);
  ASSERT_NE(pclLien, nullptr);
  EXPECT_EQ(pclLien->pclGetObjetCombinaison(0, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1004u);
}

TEST_F(LienTest, ThreadsResolveAndBuildOnce) {
  const int nLien = m_pclElement->nAjouteLienCombinaison(L"Style", {L"A", L"B", L"AB"});
  CCombinaisonExec* c = test::pclDeclare(*m_pclGest, new CCombinaisonExec(L"Style", m_pclElement->clElement()));
  c->DeclareMembre(Option(L"A", STRef{nLien, 0}));
  c->DeclareMembre(Option(L"B", STRef{nLien, 1}));
  c->DeclareMembre(Option(L"AB", STRef{nLien, 2}, CAny(), {STRef{nLien, 0}, STRef{nLien, 1}}));
  ASSERT_TRUE(c->bConstruitOptionReelle());  // the class loader builds before handing out
  constexpr int kTHREADS = 8;
  CObjetCombinaison* tab[kTHREADS] = {};
  const test::CPlusieursThreads clMT;  // the counts change atomically
  std::vector<std::thread> threads;
  for (int i = 0; i < kTHREADS; ++i) {
    threads.emplace_back([&, i] {
      auto* pclLien = dynamic_cast<CLinkType*>(m_pclElement->clLinker().__pclGetLink(nLien, nullptr));
      tab[i] = pclLien != nullptr ? pclLien->vpclGetCLinkCombinaison()->pclGetObjetCombinaison(2, nullptr) : nullptr;
    });
  }
  for (std::thread& t : threads) t.join();
  for (CObjetCombinaison* p : tab) {
    // Every thread got the one value the option keeps.
    EXPECT_EQ(p, tab[0]);
    if (p != nullptr) p->vRelease();
  }
  ASSERT_NE(tab[0], nullptr);
  EXPECT_EQ(Texte(tab[0]), L"A+B");
  c->vTermine();
}

TEST_F(LienTest, DamagedLinkData) {
  test::pclDeclare(*m_pclGest, new CEnumerationExec(L"E", m_pclElement->clElement()));
  CTString clNom(L"E"), clComposante;
  const struct {
    const char* pszCas;
    std::vector<unsigned char> octets;
  } cas[] = {
      {"count", {0x0C, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
      {"cut", {0x0C, 0, 0, 0, 1, 0, 0, 0}},
      {"name past its section", {0x10, 0, 0, 0, 1, 0, 0, 0, 0x04, 0, 0, 0, 'A', 0, 0, 0}},
  };
  for (const auto& k : cas) {
    CDynamicLinker clLinker(m_pclGest.get());
    clLinker.clGetBuffer().Set(k.octets.data(), static_cast<unsigned long>(k.octets.size()));
    CTString n(L"E"), comp;
    clLinker.AjouteLink(new CLinkEnumeration(n, comp));
    m_clErreur.RAZ();
    EXPECT_EQ(clLinker.__pclGetLink(0, &m_clErreur), nullptr) << k.pszCas;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u) << k.pszCas;  // an internal error
    EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"1186"), std::wstring::npos) << k.pszCas;
  }
}

}  // namespace
}  // namespace vj
