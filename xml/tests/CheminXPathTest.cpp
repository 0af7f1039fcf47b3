// XPath expressions compiled by the XML document manager: their results
// (values, nodes and the texts of nodes), refused expressions, Unicode
// documents, entities never read, and one path shared by two threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "include/ICheminXPath.h"
#include "include/INoeudXML.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "xml/document/DocumentXML.h"
#include "xml/module/ErrorDef4.h"

namespace vj {
// A namespace-scope const is visible here only because its definition in ModuleInfo4.cpp is itself
// marked extern.
extern const _stMyModuleInfo gstMyModuleInfo4;
namespace {

// Every interface pointer that piCharge and piCompile return belongs to the caller, who gives it
// up with vRelease; both report their failures in the one m_clErreur.
class CheminXPath : public test::CTestAllocateurCompte {
 protected:
  INoeudXML* piCharge(const std::wstring& s) {
    return CGestionnaireXML::s_pclGet()->vpiChargeDocumentUnicode(s.data(), static_cast<int>(s.size()), 0,
                                                                  &m_clErreur);
  }
  ICheminXPath* piCompile(const char* psz) { return CGestionnaireXML::s_pclGet()->vpiCompileChemin(psz, &m_clErreur); }
  // The texts of the nodes a path selects, joined by "|", or the value
  // preceded by "=".
  std::wstring Selection(const std::wstring& sDocument, const char* pszChemin) {
    // The document and the path are both requested before either is checked, so each is released
    // on its own at the end, even when the other failed.
    INoeudXML* piDocument = piCharge(sDocument);
    ICheminXPath* piChemin = piCompile(pszChemin);
    // Stays when the load, the compilation or the evaluation fails, which keeps a failure apart
    // from an empty selection.
    std::wstring s = L"<error>";
    if (piDocument != nullptr && piChemin != nullptr) {
      if (IResultatXPath* pi = piChemin->vpiEvalue(piDocument, &m_clErreur)) {
        // The "=" keeps an empty value ("=") apart from a selection without text ("").
        if (pi->vbEstValeur()) {
          s = L"=" + std::wstring(pi->sGetValeur().pszGet());
        } else {
          s.clear();
          // The separator goes between texts only: x, y< and z give "x|y<|z". One node with an
          // empty text gives "", the same as no node at all.
          for (int i = 0; i < pi->vnGetNbNoeud(); ++i) s += (i > 0 ? L"|" : L"") + std::wstring(pi->sGetTexteNoeud(i).pszGet());
        }
        pi->vRelease();
      }
    }
    if (piChemin != nullptr) piChemin->vRelease();
    if (piDocument != nullptr) piDocument->vRelease();
    return s;
  }
  CXError m_clErreur{&gstMyModuleInfo4};
};

TEST_F(CheminXPath, TextsOfTheSelectedNodes) {
  // The c element holds both a child's text and its own, so /a/c giving "after" shows that a
  // node's text leaves out its descendants' text.
  const std::wstring sDocument =
      L"<a n=\"7\"><b>x</b><b><![CDATA[y<]]></b><c><d>in</d>after</c><e/><!--note--><b>z</b></a>";
  struct stCas {
    const char* pszChemin;
    const wchar_t* pszAttendu;
  } tab[] = {
      {"/a/b", L"x|y<|z"},        {"/a/b/text()", L"x|y<|z"}, {"/a/@n", L"7"},
      {"/a/c", L"after"},         {"/a/e", L""},              {"/a/comment()", L""},
      {"/a/zz", L""},             {"count(/a/b)", L"=3"},     {"string(/a/b[2])", L"=y<"},
      {"/a/b = 'x'", L"=true"},
  };
  // The comparison with 'x' is true because in XPath one equal node of the set is enough, here the
  // first of the three b.
  for (const stCas& c : tab) EXPECT_EQ(Selection(sDocument, c.pszChemin), c.pszAttendu) << c.pszChemin;
}

TEST_F(CheminXPath, RefusedExpressionAndDocument) {
  // An unclosed predicate, a control character, then three byte sequences that are not UTF-8: a
  // byte that never occurs in it, an overlong slash and an encoded surrogate.
  for (const char* psz : {"/a/[", "/a\x03", "/\xff", "/\xc0\xaf", "/\xed\xa0\x80"}) {
    // Cleared each time, so that the code checked below comes from this expression and not from
    // the one before.
    m_clErreur.RAZ();
    EXPECT_EQ(piCompile(psz), nullptr) << psz;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_XML_CHEMIN) << psz;
  }
  // Well-formed UTF-8 outside ASCII compiles, so the refusals above come from malformed bytes and
  // not from high bytes as such.
  ICheminXPath* pi = piCompile("/\xc3\xa9t\xc3\xa9");
  ASSERT_NE(pi, nullptr);
  pi->vRelease();
  m_clErreur.RAZ();
  EXPECT_EQ(piCharge(L"<a><b></a>"), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_XML_INVALIDE);
}

// A Unicode document is read as its characters, whatever its declaration
// says; an external entity is never read.
TEST_F(CheminXPath, UnicodeDocumentsAndEntities) {
  // ISO-8859-1 has no euro sign, so getting it back shows that the declared encoding is not
  // applied.
  EXPECT_EQ(Selection(L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00e9t\u00e9 \u20ac</a>", "/a"),
            L"\u00e9t\u00e9 \u20ac");
  // The result is "" and not "<error>": the document still loads, and the reference adds nothing
  // to the text.
  EXPECT_EQ(Selection(L"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", "/a"), L"");
  EXPECT_EQ(Selection(L"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", "string(/a)"), L"=");
}

// A compiled path keeps no evaluation state: two threads evaluate it at
// once, each on its own document.
TEST_F(CheminXPath, OneSharedPathEvaluatedByTwoThreads) {
  ICheminXPath* piChemin = piCompile("/a/b");
  ASSERT_NE(piChemin, nullptr);
  // Each thread has its own error object and document; piChemin, captured by value, is the one
  // object they share.
  auto Travail = [piChemin](const wchar_t* pszTexte, bool* pbOk) {
    CXError clErreur(&gstMyModuleInfo4);
    const std::wstring sDocument = std::wstring(L"<a><b>") + pszTexte + L"</b></a>";
    INoeudXML* piDocument = CGestionnaireXML::s_pclGet()->vpiChargeDocumentUnicode(
        sDocument.data(), static_cast<int>(sDocument.size()), 0, &clErreur);
    *pbOk = piDocument != nullptr;
    for (int i = 0; i < 200 && *pbOk; ++i) {
      // Taking and dropping a reference in each round also exercises the count from both threads;
      // the test's own reference keeps it above zero.
      piChemin->vAddRef();
      IResultatXPath* pi = piChemin->vpiEvalue(piDocument, &clErreur);
      *pbOk = pi != nullptr && pi->vnGetNbNoeud() == 1 && std::wstring(pi->sGetTexteNoeud(0).pszGet()) == pszTexte;
      if (pi != nullptr) pi->vRelease();
      piChemin->vRelease();
    }
    if (piDocument != nullptr) piDocument->vRelease();
  };
  bool b1 = false, b2 = false;
  std::thread t1(Travail, L"un", &b1);
  std::thread t2(Travail, L"deux", &b2);
  // Both joins come before b1 and b2 are read and before the path is released, since the threads
  // use all three until they end.
  t1.join();
  t2.join();
  EXPECT_TRUE(b1);
  EXPECT_TRUE(b2);
  piChemin->vRelease();
}

}  // namespace
}  // namespace vj
