// The XML document manager: loading, the root, names, texts, attributes,
// child cursors, the bytes of a component object, errors with their place,
// and documents that ask for a DTD or entities (never loaded, never
// expanded).
#include <gtest/gtest.h>

#include <string>

#include "include/IAttributXML.h"
#include "include/IDocumentXML.h"
#include "include/INoeudXML.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "xml/document/DocumentXML.h"
#include "xml/module/ErrorDef4.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo4;
namespace {

class GestionnaireXML : public test::CTestAllocateurCompte {
 protected:
  // The size goes along in bytes, so the whole string counts, and an empty one is passed as a
  // document of length 0.
  INoeudXML* piCharge(const std::string& s) {
    return CGestionnaireXML::s_pclGet()->vpiChargeDocument(s.data(), static_cast<int>(s.size()), 0, &m_clErreur);
  }
  // The root element of a document.
  INoeudXML* piRacine(const std::string& s) {
    INoeudXML* piDocument = piCharge(s);
    if (piDocument == nullptr) return nullptr;
    // The root is taken before the document node is released, and the caller receives the root
    // alone. Tests built on this helper therefore depend on a node keeping its tree alive.
    INoeudXML* pi = piDocument->vpiGetRacine(0);
    piDocument->vRelease();
    return pi;
  }
  CXError m_clErreur{&gstMyModuleInfo4};
};

// Copies the text, so that comparisons are made on characters and the result outlives the
// temporary CXYString.
std::wstring W(const CXYString<wchar_t>& s) { return s.pszGet(); }

TEST_F(GestionnaireXML, ElementsTextsAndAttributes) {
  // Line breaks and tabs stand between the elements on purpose: they are text in XML, and the
  // element lookups below have to pass over them.
  INoeudXML* pi = piRacine(
      "<?xml version=\"1.0\"?>\r\n<DOCUMENT xmlns:SOAP-ENC=\"urn:x\">\r\n\t<a type=\"int\">12</a>\r\n"
      "\t<b SOAP-ENC:arrayType=\"int[3]\"><![CDATA[x<y]]> &amp; \xc3\xa9</b>\r\n\t<a>second</a>\r\n</DOCUMENT>\r\n");
  ASSERT_NE(pi, nullptr);
  EXPECT_STREQ(pi->vpszGetNom(), "DOCUMENT");
  // Index 0 counts elements only, so it names the first a although white space comes before it.
  INoeudXML* piFils = pi->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piFils, nullptr);
  EXPECT_STREQ(piFils->vpszGetNom(), "a");
  EXPECT_STREQ(piFils->vpszGetAttribut("type"), "int");
  EXPECT_EQ(piFils->vpszGetAttribut("absent"), nullptr);
  EXPECT_EQ(W(piFils->sGetTexte()), L"12");
  INoeudXML* piTexte = piFils->vpiGetFils(0, INoeudXML::kTEXTE);
  ASSERT_NE(piTexte, nullptr);
  EXPECT_STREQ(piTexte->vpszGetValeur(), "12");
  piTexte->vRelease();
  // The cursor moves along the element siblings only.
  ASSERT_TRUE(piFils->vbSuivant(INoeudXML::kELEMENT, 0));
  EXPECT_STREQ(piFils->vpszGetNom(), "b");
  // The attribute is looked up by its name as written, prefix included.
  EXPECT_STREQ(piFils->vpszGetAttribut("SOAP-ENC:arrayType"), "int[3]");
  IAttributXML* piAttribut = piFils->vpiGetAttributXML("SOAP-ENC:arrayType");
  ASSERT_NE(piAttribut, nullptr);
  EXPECT_EQ(W(piAttribut->sGetValeur()), L"int[3]");
  EXPECT_STREQ(piAttribut->vpszGetValeur(), "int[3]");
  piAttribut->vRelease();
  // The CDATA section, the plain space, the decoded &amp; and the two-byte character come back
  // joined as one text.
  EXPECT_EQ(W(piFils->sGetTexteComplet(1)), L"x<y & \u00e9");
  ASSERT_TRUE(piFils->vbSuivant(INoeudXML::kELEMENT, 0));
  EXPECT_EQ(W(piFils->sGetTexte()), L"second");
  // At the last sibling the move fails and the cursor stays where it was, still readable, as the
  // next check shows.
  EXPECT_FALSE(piFils->vbSuivant(INoeudXML::kELEMENT, 0));
  EXPECT_EQ(W(piFils->sGetTexte()), L"second");
  piFils->vRelease();
  // The root has three child elements, at indexes 0 to 2, so 3 is the first index past the end and
  // gives null.
  EXPECT_EQ(pi->vpiGetFils(3, INoeudXML::kELEMENT), nullptr);
  // The node outlives the document node it came from.
  pi->vRelease();
}

TEST_F(GestionnaireXML, AnUndeclaredPrefixKeepsTheNameAsWritten) {
  // No xmlns declares either prefix here, unlike SOAP-ENC in the test above; the document must
  // load all the same, and lookups use the full written name.
  INoeudXML* pi = piRacine("<r><tlm:x SOAP_ENC:arrayType=\"int[2]\"/></r>");
  ASSERT_NE(pi, nullptr);
  INoeudXML* piFils = pi->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piFils, nullptr);
  EXPECT_STREQ(piFils->vpszGetNom(), "tlm:x");
  EXPECT_STREQ(piFils->vpszGetAttribut("SOAP_ENC:arrayType"), "int[2]");
  piFils->vRelease();
  pi->vRelease();
}

TEST_F(GestionnaireXML, AComponentObjectsTextComesBackAsItWasWritten) {
  // The expected text is the markup between the tags, without the line breaks and tabs at both
  // ends. Entities stay escaped: "&amp;" is kept as five characters, where sGetTexte would give
  // "&".
  const struct {
    const char* pszDocument;
    std::string sAttendu;
  } tabCas[] = {
      {"<o>\r\n<x a=\"1\"/>\r\n\t</o>", "<x a=\"1\"/>"},
      {"<o>\nabc &amp; d\n\t\t</o>", "abc &amp; d"},
      {"<o>abc</o>", "abc"},
      {"<o/>", ""},
      {"<o>\n<p>1</p><q/>\n</o>", "<p>1</p><q/>"},
  };
  for (const auto& c : tabCas) {
    INoeudXML* pi = piRacine(c.pszDocument);
    ASSERT_NE(pi, nullptr) << c.pszDocument;
    // A new buffer for each case, so that nothing is left over from the one before.
    CSimpleBuffer cl;
    pi->vLitComposante(&cl);
    // The copy is bounded by nGetSize, so it needs no terminating zero; <o/> has to give a size of
    // 0.
    EXPECT_EQ(std::string(static_cast<const char*>(cl.pGetData()), cl.nGetSize()), c.sAttendu) << c.pszDocument;
    pi->vRelease();
  }
}

TEST_F(GestionnaireXML, ADocumentThatDoesNotParseSaysWhere) {
  // In order: no text at all, an element left open, an end tag that does not match, an attribute
  // value without quotes, and a byte that is not UTF-8.
  const std::string tab[] = {"", "<a>", "<a></b>", "<a>\n<b x=1/></a>", "\xff"};
  for (const std::string& s : tab) {
    m_clErreur.RAZ();
    EXPECT_EQ(piCharge(s), nullptr) << s;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_XML_INVALIDE) << s;
    EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  }
  m_clErreur.RAZ();
  EXPECT_EQ(piCharge("<a>\n<b x=1/></a>"), nullptr);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"line 2"), std::wstring::npos)
      << m_clErreur.pszGetUserMessage();
}

TEST_F(GestionnaireXML, EntitiesAreNeverExpandedNorLoaded) {
  // An external entity (a file of this machine) and an internal one that
  // would grow the text: neither is read.
  const std::string s =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY ext SYSTEM \"file:///etc/passwd\">\n"
      "<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n<r>x&ext;&b;y</r>";
  INoeudXML* pi = piRacine(s);
  ASSERT_NE(pi, nullptr);
  // Expanded, b would add 10 times 10, that is 100 letters, between x and y. Both references leave
  // nothing behind, and the text around them is kept.
  EXPECT_EQ(W(pi->sGetTexte()), L"xy");
  pi->vRelease();
  // A DTD given by address is not fetched either.
  INoeudXML* pi2 = piRacine("<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r>t</r>");
  // The document has to load although its DTD is not available: a skipped DTD is not an error.
  ASSERT_NE(pi2, nullptr);
  EXPECT_EQ(W(pi2->sGetTexte()), L"t");
  pi2->vRelease();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(GestionnaireXML, AnElementIsGivenChildrenAndAttributes) {
  INoeudXML* pi = piRacine("<explain/>");
  ASSERT_NE(pi, nullptr);
  // The text is given as plain characters, not as markup: "<" and "&" are stored as they are and
  // read back unchanged below.
  INoeudXML* piFils = pi->vpiAjouteFils("plan", "a<b&c");
  ASSERT_NE(piFils, nullptr);
  EXPECT_TRUE(piFils->vbSetAttribut("type", "table"));
  EXPECT_TRUE(piFils->vbSetAttribut("type", "limit"));  // replaced
  EXPECT_STREQ(piFils->vpszGetNom(), "plan");
  EXPECT_STREQ(piFils->vpszGetAttribut("type"), "limit");
  EXPECT_EQ(W(piFils->sGetTexte()), L"a<b&c");
  // Refused: a name that is none, a node that is no element.
  EXPECT_EQ(pi->vpiAjouteFils("1plan", nullptr), nullptr);
  EXPECT_EQ(pi->vpiAjouteFils("", nullptr), nullptr);
  // piFils is an element and has just accepted an attribute, so this refusal can only come from
  // the space in the name.
  EXPECT_FALSE(piFils->vbSetAttribut("a b", "x"));
  // A text node is reached through the same interface as an element, so the calls that edit must
  // check the kind of node themselves.
  INoeudXML* piTexte = piFils->vpiGetFils(0, INoeudXML::kTEXTE);
  ASSERT_NE(piTexte, nullptr);
  EXPECT_EQ(piTexte->vpiAjouteFils("x", nullptr), nullptr);
  EXPECT_FALSE(piTexte->vbSetAttribut("x", "y"));
  piTexte->vRelease();
  // Seen again from the root.
  INoeudXML* piRelu = pi->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piRelu, nullptr);
  EXPECT_STREQ(piRelu->vpszGetNom(), "plan");
  piRelu->vRelease();
  piFils->vRelease();
  pi->vRelease();
}

// A sink that keeps what it is handed, or refuses it.
class CSortieTest final : public IDocumentXML::IContenuXMLSortie {
 public:
  // Each call replaces m_s instead of adding to it, so a document delivered in pieces would leave
  // only its last piece. The count goes up before the refusal, so refused calls are counted too.
  bool vbContenuXML(const char* p, int n, CXError* pclErreur) override {
    ++m_nAppels;
    if (m_bRefuse) {
      // The number is the test's own; it only has to be recognised when it comes back through
      // vbEcrit.
      pclErreur->SetUserErrorCode(77);
      return false;
    }
    m_s.assign(p, static_cast<std::size_t>(n));
    return true;
  }
  std::string m_s;
  int m_nAppels = 0;
  bool m_bRefuse = false;
};

TEST_F(GestionnaireXML, ANewDocumentIsBuiltAndWrittenWholeInOneCall) {
  IDocumentXML* piDocument = CGestionnaireXML::s_pclGet()->vpiCreeDocument(&m_clErreur);
  ASSERT_NE(piDocument, nullptr);
  EXPECT_EQ(piDocument->vnGetVersionIDocumentXML(), 1);
  // Without a root: the declaration alone.
  CSortieTest clVide;
  ASSERT_TRUE(piDocument->vbEcrit(&clVide, 0, &m_clErreur));
  EXPECT_EQ(clVide.m_s, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  // A refused name does not use up the single root: the valid call that follows still succeeds.
  EXPECT_EQ(piDocument->vpiCreeRacine("1x"), nullptr);
  INoeudXML* piExplain = piDocument->vpiCreeRacine("explain");
  ASSERT_NE(piExplain, nullptr);
  // One root only.
  EXPECT_EQ(piDocument->vpiCreeRacine("other"), nullptr);
  INoeudXML* piPlan = piExplain->vpiAjouteFils("plan", "a<b");
  ASSERT_NE(piPlan, nullptr);
  EXPECT_TRUE(piPlan->vbSetAttribut("name", "Soci\xC3\xA9t\xC3\xA9"));
  piPlan->vRelease();
  // The nodes hold the tree after the document goes.
  piDocument->vAddRef();
  piDocument->vRelease();
  CSortieTest clCompacte;
  CSortieTest clIndentee;
  // The same tree is written twice, so the first writing must leave it unchanged for the second.
  ASSERT_TRUE(piDocument->vbEcrit(&clCompacte, 0, &m_clErreur));
  ASSERT_TRUE(piDocument->vbEcrit(&clIndentee, IDocumentXML::kECRITURE_INDENTEE, &m_clErreur));
  EXPECT_EQ(clIndentee.m_nAppels, 1);
  // "a<b" was given unescaped and is escaped only on writing, while the accented name keeps its
  // UTF-8 bytes, in line with the declaration.
  EXPECT_EQ(clCompacte.m_s,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<explain><plan name=\"Soci\xC3\xA9t\xC3\xA9\">a&lt;b</plan></explain>\n");
  // Each level is indented by two spaces, but plan, which holds only text, stays on one line: a
  // break inside it would become part of its text.
  EXPECT_EQ(clIndentee.m_s,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<explain>\n  <plan name=\"Soci\xC3\xA9t\xC3\xA9\">a&lt;b</plan>\n</explain>\n");
  // The text read back is the document built.
  INoeudXML* piRelu = piRacine(clCompacte.m_s);
  ASSERT_NE(piRelu, nullptr);
  EXPECT_STREQ(piRelu->vpszGetNom(), "explain");
  piRelu->vRelease();
  // A sink that refuses: its error, false.
  CSortieTest clRefus;
  clRefus.m_bRefuse = true;
  // A separate error object, so that the code found below can only come from the sink.
  CXError clErreur(&gstMyModuleInfo4);
  // The sink's false becomes the result of vbEcrit, and the code it set reaches the caller
  // unchanged.
  EXPECT_FALSE(piDocument->vbEcrit(&clRefus, 0, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 77u);
  // Without a sink the call returns false and nothing is written.
  EXPECT_FALSE(piDocument->vbEcrit(nullptr, 0, &clErreur));
  // The document goes first while piExplain is still held, so the node must not depend on it for
  // its own release.
  piDocument->vRelease();
  piExplain->vRelease();
}

}  // namespace
}  // namespace vj
