// ExtractValue over the XML component (its core linked here, served to the
// node by a test shop as component 4).
#include "sql/functions/CFonctionXML.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "include/ICheminXPath.h"
#include "include/IGestionnaireXML.h"
#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeLibShop.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/ModuleInfo.h"
#include "xml/document/DocumentXML.h"
#include "xml/module/ErrorDef4.h"

namespace vj::test {
namespace {

// The cast to the interface comes before the conversion to void*, so the address handed out is
// that of the IGestionnaireXML part whatever the class's layout. Any other object number gets
// null.
void* pComposanteXML(int nObjet) {
  return nObjet == IGestionnaireXML::kOBJET ? static_cast<IGestionnaireXML*>(CGestionnaireXML::s_pclGet()) : nullptr;
}

class FonctionXML : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    // ms_piLibShop is static and outlives the fixture: the shop found here is put back in
    // TearDown, or later tests would reach a destroyed m_clShop.
    m_piAvant = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
    m_clShop.SertBibliotheque(IGestionnaireXML::kCOMPOSANTE, &pComposanteXML);
  }
  void TearDown() override {
    CInformationDLL::ms_piLibShop = m_piAvant;
    CTestArbresSQL::TearDown();
  }
  CFonctionXML* F(COpExpression* pclDocument, COpExpression* pclChemin) {
    return Tient(new CFonctionXML(CFonctionXML::kEXTRACTVALUE, pclDocument, pclChemin, &m_clCommande));
  }
  bool Verifie(CFonctionXML* pcl) {
    // Clearing first lets one test check several nodes: what m_clErreur holds afterwards belongs
    // to the last check alone.
    m_clErreur.RAZ();
    CCorrecteurScripte clCorrecteur(&m_clErreur);
    return pcl->bVerifie(&clCorrecteur, 0);
  }
  static std::wstring Texte(const CAny& cl) {
    // Null gets a text of its own, since an empty string is a legitimate result of a path that
    // selects nothing.
    if (cl.bEstNull()) return L"<null>";
    EXPECT_EQ(cl.nGetTypeCode(), 16);
    return ChaineW(cl).pszGet();
  }
  std::wstring Extrait(const wchar_t* pszDocument, const wchar_t* pszChemin) {
    CFonctionXML* pcl = F(LitTexte(pszDocument), LitTexte(pszChemin));
    EXPECT_TRUE(Verifie(pcl)) << pszChemin;
    return Texte(Evalue(pcl));
  }

  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  CFakeLibShop m_clShop;
  ILibShop* m_piAvant = nullptr;
};

TEST_F(FonctionXML, TextsOfTheSelectedNodes) {
  struct stCas {
    const wchar_t* pszDocument;
    const wchar_t* pszChemin;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"<r><a>x</a><a>y</a></r>", L"/r/a", L"x y"},
      {L"<r><a></a><a>y</a></r>", L"/r/a", L"y"},
      {L"<r><a>x</a></r>", L"/r/zz", L""},
      {L"<r><a b=\"1\">x</a><a b=\"2\"/></r>", L"/r/a/@b", L"1 2"},
      {L"<r><a>x</a><a>y</a></r>", L"count(/r/a)", L"2"},
      {L"<r>t\u00e9<a/></r>", L"/r", L"t\u00e9"},
  };
  // Texts are joined by one space, and an empty node adds neither text nor separator: "" and "y"
  // give "y", not " y". A path without a match gives empty text, not null, and count(/r/a) over
  // two nodes gives its number as the text "2".
  for (const stCas& c : tab) EXPECT_EQ(Extrait(c.pszDocument, c.pszChemin), c.pszAttendu) << c.pszChemin;
}

TEST_F(FonctionXML, NullsAndTypes) {
  CFonctionXML* pcl = F(LitNull(), LitTexte(L"/a"));
  ASSERT_TRUE(Verifie(pcl));
  EXPECT_EQ(Texte(Evalue(pcl)), L"<null>");
  pcl = F(LitTexte(L"<a/>"), LitNull());
  ASSERT_TRUE(Verifie(pcl));
  // A null literal path passes the check but leaves no compiled path, so the evaluation must give
  // null without needing one.
  EXPECT_EQ(pcl->piGetChemin(), nullptr);
  EXPECT_EQ(Texte(Evalue(pcl)), L"<null>");
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 29u);
  EXPECT_EQ(pcl->vwGetKLType(nullptr), 16);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 8);
  // The result's type follows the document's: the text literal above gave 29, a document column of
  // type 40 gives 40.
  EXPECT_EQ(F(Col(L"u", 40), LitTexte(L"/a"))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 40u);
  CXYString<wchar_t> s;
  F(LitTexte(L"<a/>"), LitTexte(L"/a"))->vbGetSQL(&s, nullptr);
  EXPECT_EQ(std::wstring(s.pszGet()), L"ExtractValue( '<a/>' , '/a' ) ");
}

TEST_F(FonctionXML, ErrorsOfTheComponent) {
  // A malformed document throws at the evaluation.
  CFonctionXML* pcl = F(LitTexte(L"<a><b></a>"), LitTexte(L"/a"));
  ASSERT_TRUE(Verifie(pcl));
  EXPECT_EQ(stErreurDe([&] { Evalue(pcl); }).nCode, ERR_XML_INVALIDE);
  // So does the analysis's folding of the constant call, which leaves no
  // value behind (the leak checker's answer).
  EXPECT_EQ(stErreurDe([&] { pcl->pclInitAnalyse(0, pcl); }).nCode, ERR_XML_INVALIDE);
  // A bad literal path fails the check.
  pcl = F(LitTexte(L"<a/>"), LitTexte(L"/a/["));
  EXPECT_FALSE(Verifie(pcl));
  ASSERT_NE(m_clErreur.pclGetErreur(), nullptr);
  EXPECT_EQ(m_clErreur.pclGetErreur()->nGetUserErrorCode(), ERR_XML_CHEMIN);
  // A computed path is compiled at each evaluation.
  COpColonneTest* pclColonne = Col(L"chemin", 2);
  // The value sits in a column, so the check cannot judge it: "/a/b" gives "1", then the same
  // node, not checked again, throws on "/a/[".
  pclColonne->m_clValeur = AnyTexte(L"/a/b");
  pcl = F(LitTexte(L"<a><b>1</b></a>"), pclColonne);
  ASSERT_TRUE(Verifie(pcl));
  EXPECT_FALSE(pcl->bCheminConstant());
  EXPECT_EQ(Texte(Evalue(pcl)), L"1");
  pclColonne->m_clValeur = AnyTexte(L"/a/[");
  EXPECT_EQ(stErreurDe([&] { Evalue(pcl); }).nCode, ERR_XML_CHEMIN);
  // Without the component the check fails with the shop's error.
  m_clShop.SertBibliotheque(IGestionnaireXML::kCOMPOSANTE, nullptr);
  pcl = F(LitTexte(L"<a/>"), LitTexte(L"/a"));
  EXPECT_FALSE(Verifie(pcl));
  EXPECT_TRUE(m_clErreur.bErreurLevee());
}

TEST_F(FonctionXML, AnExternalEntityIsNeverRead) {
  // The entity must expand to nothing, without an error, whether the path selects the node or has
  // XPath compute a string from it.
  EXPECT_EQ(Extrait(L"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>", L"/a"), L"");
  EXPECT_EQ(Extrait(L"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>", L"string(/a)"), L"");
}

// Duplicates share the compiled path; two threads evaluate one each.
TEST_F(FonctionXML, DuplicatesShareOnePathAcrossThreads) {
  CFonctionXML* pcl = F(LitTexte(L"<r><a>x</a><a>y</a></r>"), LitTexte(L"/r/a"));
  ASSERT_TRUE(Verifie(pcl));
  // The duplicates are made after the check and never checked themselves: they can evaluate only
  // because the compiled path comes with them.
  auto* pcl1 = Tient(static_cast<CFonctionXML*>(pcl->Duplique(0, 0)));
  auto* pcl2 = Tient(static_cast<CFonctionXML*>(pcl->Duplique(0, 0)));
  ASSERT_NE(pcl->piGetChemin(), nullptr);
  EXPECT_EQ(pcl1->piGetChemin(), pcl->piGetChemin());
  EXPECT_EQ(pcl2->piGetChemin(), pcl->piGetChemin());
  auto Travail = [](CFonctionXML* p, bool* pb) {
    *pb = true;
    // The loop stops at the first wrong value. Each thread writes only its own flag, and the
    // assertions wait for the main thread.
    for (int i = 0; i < 100 && *pb; ++i) {
      CAny cl;
      p->Evalue(&cl);
      *pb = !cl.bEstNull() && std::wstring(ChaineW(cl).pszGet()) == L"x y";
    }
  };
  // Both start false, so a thread that never ran its function fails the test. The flags may be
  // read only after the joins, otherwise the reads would race with the threads.
  bool b1 = false, b2 = false;
  std::thread t1(Travail, pcl1, &b1);
  std::thread t2(Travail, pcl2, &b2);
  t1.join();
  t2.join();
  EXPECT_TRUE(b1);
  EXPECT_TRUE(b2);
}

TEST_F(FonctionXML, AContextCopySharesTheManagerAndThePath) {
  CFonctionXML* pcl = F(LitTexte(L"<r><a>x</a></r>"), LitTexte(L"/r/a"));
  ASSERT_TRUE(Verifie(pcl));
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = static_cast<CFonctionXML*>(Tient(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->piGetChemin(), pcl->piGetChemin());
  // The copy was never checked, so its path and its constant mark can only come from the source
  // node.
  EXPECT_TRUE(pclCopie->bCheminConstant());
  EXPECT_EQ(Texte(Evalue(pclCopie)), L"x");
}

}  // namespace
}  // namespace vj::test
