// The JSON content object: parsing into elements and views (member order and
// duplicates kept, nesting bounded, errors with their offset), visitors, and
// the generator (shapes, scalar forms, misuse marking the document failed).
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "include/IVisiteurJSON.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CNomStandardStatique.h"
#include "xml/json/CContenuJSON.h"
#include "xml/module/ErrorDef4.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo4;
namespace {

class ContenuJSON : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override { m_pi = new CContenuJSON(); }
  void TearDown() override {
    m_pi->vRelease();
    test::CTestAllocateurCompte::TearDown();
  }
  // The document that a generator filled by f gives.
  template <typename F>
  std::string sEcrit(F f) {
    IGenerateurJSON* pi = m_pi->vpiCreeGenerateur(&m_clErreur);
    f(*pi);
    const CXYString<char> s = pi->sGetDocument();
    pi->vRelease();
    return std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
  }
  // A one-member object written by the generator.
  std::string sEcrit_(const wchar_t* pszNom, CAny* pclValeur) {
    return sEcrit([&](IGenerateurJSON& g) {
      const int n = g.vnDebutObjet();
      g.vEcritNomMembre(pszNom);
      g.vbEcritValeur(pclValeur);
      g.vFinObjet(n);
    });
  }
  CXError m_clErreur{&gstMyModuleInfo4};
  CContenuJSON* m_pi = nullptr;
};

// Writes back what it visits, to show the traversal's order.
class CTrace final : public IVisiteurJSON {
 public:
  std::string s;
  int veVisiteValeur(CAny& cl) override {
    long long n = 0;
    if (cl.nGetINT_64(&n) == 0) {
      s += std::to_string(n);
    } else if (cl.nGetTypeCode() == 16) {
      for (const wchar_t* p = test::ChaineW(cl).pszGet(); *p != 0; ++p) s.push_back(static_cast<char>(*p));
    } else {
      s += "?";
    }
    return kSUCCES;
  }
  int veVisiteObjet(IObjetJSON& cl) override {
    s += "{";
    const int e = cl.veParcourtMembre(*this);
    s += "}";
    return e;
  }
  int veVisiteMembre(const CNomStandard& clNom, IElementJSON& cl) override {
    for (const wchar_t* p = clNom.pszGetNom(); *p != 0; ++p) s.push_back(static_cast<char>(*p));
    s += ":";
    const int e = cl.veAccepte(*this);
    s += ",";
    return e;
  }
  int veVisiteTableau(ITableauJSON& cl) override {
    s += "[";
    const int e = cl.veParcourtElement(*this);
    s += "]";
    return e;
  }
  int veVisiteElement(IElementJSON& cl) override {
    const int e = cl.veAccepte(*this);
    s += ";";
    return e;
  }
};

TEST_F(ContenuJSON, MembersKeepDocumentOrderAndDuplicates) {
  IElementJSON* pi = m_pi->vpiAnalyse(R"({"b":1,"a":[1,2],"a":"x"})", &m_clErreur);
  ASSERT_NE(pi, nullptr);
  IObjetJSON* piObjet = pi->vpiGetObjet();
  ASSERT_NE(piObjet, nullptr);
  ASSERT_EQ(piObjet->vnGetNbMembre(), 3);
  EXPECT_STREQ(piObjet->vpszGetNomMembre(0), L"b");
  EXPECT_STREQ(piObjet->vpszGetNomMembre(1), L"a");
  EXPECT_STREQ(piObjet->vpszGetNomMembre(2), L"a");
  EXPECT_EQ(piObjet->vpszGetNomMembre(3), nullptr);
  // By name: the first one.
  IElementJSON* piA = piObjet->vpiGetMembreNom(CNomStandardStatique(L"a", L"A"));
  ASSERT_NE(piA, nullptr);
  ITableauJSON* piTableau = piA->vpiGetTableau();
  ASSERT_NE(piTableau, nullptr);
  EXPECT_EQ(piTableau->vnGetNbElement(), 2);
  piTableau->vRelease();
  piA->vRelease();
  EXPECT_EQ(piObjet->vpiGetMembreNom(CNomStandardStatique(L"z", L"Z")), nullptr);
  // The views outlive the root element.
  pi->vRelease();
  CTrace cl;
  EXPECT_EQ(piObjet->veParcourtMembre(cl), IVisiteurJSON::kSUCCES);
  EXPECT_EQ(cl.s, "b:1,a:[1;2;],a:x,");
  piObjet->vRelease();
}

TEST_F(ContenuJSON, ScalarsReadAsDynamicValuesOfTheirKind) {
  struct Cas {
    const char* pszTexte;
    u16 nType;
  };
  const Cas tab[] = {{"12", 8},     {"-3000000000", 9}, {"18446744073709551615", 5}, {"1.5", 12},
                     {"true", 1},   {"\"\\u00e9t\\u00e9\"", 16}, {"null", 0}};
  for (const Cas& c : tab) {
    IElementJSON* pi = m_pi->vpiAnalyse(c.pszTexte, &m_clErreur);
    ASSERT_NE(pi, nullptr) << c.pszTexte;
    ASSERT_NE(pi->vpclGetValeur(), nullptr);
    EXPECT_EQ(pi->vpclGetValeur()->nGetType(), c.nType) << c.pszTexte;
    EXPECT_EQ(pi->vbEstNull(), c.nType == 0);
    EXPECT_EQ(pi->vpiGetObjet(), nullptr);
    EXPECT_EQ(pi->vpiGetTableau(), nullptr);
    pi->vRelease();
  }
  IElementJSON* pi = m_pi->vpiAnalyse("\"\\u00e9t\\u00e9\"", &m_clErreur);
  EXPECT_EQ(std::wstring(test::ChaineW(*pi->vpclGetValeur()).pszGet()), L"\u00e9t\u00e9");
  pi->vRelease();
}

TEST_F(ContenuJSON, TextThatDoesNotParseGivesTheOffsetAndReason) {
  struct Cas {
    const char* pszTexte;
    unsigned int nOffset;
  };
  const Cas tab[] = {{"", 0}, {"{\"a\":}", 5}, {"[1,2", 4}, {"1 2", 2}, {"\"\xff\"", 1},
                     {"[1,18446740.5e305]", 3}, {"-1e400", 0}};  // numbers beyond the reals
  for (const Cas& c : tab) {
    m_clErreur.RAZ();
    EXPECT_EQ(m_pi->vpiAnalyse(c.pszTexte, &m_clErreur), nullptr) << c.pszTexte;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_JSON_INVALIDE) << c.pszTexte;
    EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
    EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(std::to_wstring(c.nOffset)), std::wstring::npos)
        << c.pszTexte;
  }
  // The reader makes this one infinite; it is refused for what it is.
  m_clErreur.RAZ();
  EXPECT_EQ(m_pi->vpiAnalyse("[1,18446740.5e305]", &m_clErreur), nullptr);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"at byte 3: Number too big"), std::wstring::npos);
  m_clErreur.RAZ();
  EXPECT_EQ(m_pi->vpiAnalyse(nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_JSON_INVALIDE);
}

// A text that ends inside a multi-byte character (lead bytes of 2, 3 and 4
// bytes, in a string and as a member name) is refused as badly encoded,
// without reading past its end: each sits in a block of its exact size.
TEST_F(ContenuJSON, ATextEndingInsideACharacterIsRefused) {
  for (const char* psz : {"\"\xC3", "\"\xE2\x82", "\"\xF0", "\"\xF0\x9F\x98", "{\"\xF0"}) {
    const std::size_t n = std::strlen(psz) + 1;
    auto pBloc = std::make_unique<char[]>(n);
    std::memcpy(pBloc.get(), psz, n);
    m_clErreur.RAZ();
    EXPECT_EQ(m_pi->vpiAnalyse(pBloc.get(), &m_clErreur), nullptr) << psz;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_JSON_INVALIDE) << psz;
  }
}

TEST_F(ContenuJSON, NestingIsBounded) {
  const std::string sOk = std::string(IContenuJSON::kPROFONDEUR_MAX, '[') + std::string(IContenuJSON::kPROFONDEUR_MAX, ']');
  IElementJSON* pi = m_pi->vpiAnalyse(sOk.c_str(), &m_clErreur);
  ASSERT_NE(pi, nullptr);
  pi->vRelease();
  const std::string sTrop = "[" + sOk + "]";
  EXPECT_EQ(m_pi->vpiAnalyse(sTrop.c_str(), &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_JSON_INVALIDE);
  // Far deeper input fails the same way, without recursion.
  const std::string sProfond(200000, '[');
  EXPECT_EQ(m_pi->vpiAnalyse(sProfond.c_str(), &m_clErreur), nullptr);
}

TEST_F(ContenuJSON, TheGeneratorWritesTheShapesItIsGiven) {
  const std::string s = sEcrit([](IGenerateurJSON& g) {
    const int n = g.vnDebutObjet();
    g.vEcritNomMembre(L"a");
    const int t = g.vnDebutTableau();
    g.vElementSuivant();
    g.vEcritEntier(1);
    g.vElementSuivant();
    const CAny a = test::AnyTexte(CXYString<wchar_t>(L"\u00e9\"\n"));
    g.vbEcritValeur(&a);
    g.vElementSuivant();
    g.vbEcritValeur(nullptr);
    g.vFinTableau(t);
    g.vEcritNomMembre(CXYString<wchar_t>(L"b"));
    const CAny r = test::AnyEntier(12, 0x3FF8000000000000ull);  // 1.5
    g.vbEcritValeur(&r);
    g.vFinObjet(n);
  });
  EXPECT_EQ(s, "{\"a\":[1,\"\xc3\xa9\\\"\\n\",null],\"b\":1.5}");
  EXPECT_EQ(sEcrit([](IGenerateurJSON& g) { g.vEcritEntier(-7); }), "-7");
}

TEST_F(ContenuJSON, DatesAndTimesAreWrittenInTheirXMLSchemaForms) {
  CDateTimeBase dt;
  dt.Set(2024, 3, 5, 13, 4, 5, 120);
  const CAny tab[] = {test::AnyNatif(24, L"20240305"), test::AnyNatif(25, L"130405120"), test::AnyNatif(26, &dt),
                      test::AnyEntier(27, 1500), test::AnyNatif(128, "20240305"), test::AnyEntier(8, 42)};
  const std::string s = sEcrit([&](IGenerateurJSON& g) {
    const int t = g.vnDebutTableau();
    for (const CAny& a : tab) {
      g.vElementSuivant();
      EXPECT_TRUE(g.vbEcritValeur(&a)) << a.nGetType();
    }
    g.vFinTableau(t);
  });
  EXPECT_EQ(s, R"(["2024-03-05","13:04:05.12","2024-03-05T13:04:05.12",1500,"2024-03-05",42])");
}

TEST_F(ContenuJSON, CallsOutOfPlaceFailTheDocument) {
  // A value without a member name, a second root, a wrong token, an
  // unfinished document.
  EXPECT_EQ(sEcrit([](IGenerateurJSON& g) {
              const int n = g.vnDebutObjet();
              g.vEcritEntier(1);
              g.vFinObjet(n);
            }),
            "");
  EXPECT_EQ(sEcrit([](IGenerateurJSON& g) {
              g.vEcritEntier(1);
              g.vEcritEntier(2);
            }),
            "");
  EXPECT_EQ(sEcrit([](IGenerateurJSON& g) {
              const int n = g.vnDebutTableau();
              g.vFinObjet(n);
            }),
            "");
  EXPECT_EQ(sEcrit([](IGenerateurJSON& g) { g.vnDebutTableau(); }), "");
  EXPECT_EQ(sEcrit([](IGenerateurJSON& g) { g.vEcritNomMembre(L"x"); }), "");
  // A kind without a JSON form is refused, the document can go on.
  EXPECT_EQ(sEcrit([](IGenerateurJSON& g) {
              const CAny b = test::AnyBinaire(CKLBIN());
              EXPECT_FALSE(g.vbEcritValeur(&b));
              g.vEcritEntier(3);
            }),
            "3");
}

// A real reads as the nearest double, which the generator writes back as
// the same text: the quicker reading missed some by one unit in the last
// place, and the value written did not read back to itself.
TEST_F(ContenuJSON, RealsReadToTheNearestDoubleAndWriteBackTheSame) {
  const char* const tabTextes[] = {"1.0500000000000001e301", "10.5e300", "0.1", "2.2250738585072014e-308",
                                   "1.7976931348623157e308", "123456789.12345679", "5e-324", "-9.87654321e-20"};
  for (const char* psz : tabTextes) {
    IElementJSON* pi = m_pi->vpiAnalyse(psz, &m_clErreur);
    ASSERT_NE(pi, nullptr) << psz;
    double d = 0;
    ASSERT_EQ(pi->vpclGetValeur()->nGetREAL(&d), 0) << psz;
    EXPECT_EQ(d, std::strtod(psz, nullptr)) << psz;
    const std::string s = sEcrit([&](IGenerateurJSON& g) { g.vbEcritValeur(pi->vpclGetValeur()); });
    IElementJSON* piRelu = m_pi->vpiAnalyse(s.c_str(), &m_clErreur);
    ASSERT_NE(piRelu, nullptr) << s;
    double dRelu = 0;
    ASSERT_EQ(piRelu->vpclGetValeur()->nGetREAL(&dRelu), 0) << s;
    EXPECT_EQ(dRelu, d) << psz << " " << s;
    piRelu->vRelease();
    pi->vRelease();
  }
}

// A lone low surrogate escape is JSON text (RFC 8259; the reader refuses a
// high one alone, which has nothing to pair with): the name or text holds
// the code unit it names, and the generator writes it back as the same
// escape, the rest as before (UTF-8, the writer's escapes), so that the
// document reads back to the same code units. It wrote U+FFFD, and the
// name read back was another.
TEST_F(ContenuJSON, ALoneSurrogateEscapeKeepsItsCodeUnitAndWritesBackTheSame) {
  struct Cas {
    const char* pszTexte;
    std::wstring sNom;
    std::wstring sValeur;
    const char* pszEcrit;
  };
  const Cas tabCas[] = {
      {R"({"a\ude00b":"x"})", std::wstring(L"a") + wchar_t(0xDE00) + L"b", L"x", R"({"a\uDE00b":"x"})"},
      {R"({"k":"\udfff"})", L"k", std::wstring(1, wchar_t(0xDFFF)), R"({"k":"\uDFFF"})"},
      {R"({"\udc00\"\n\u0001\\/":"\u00e9\udc01\t"})",
       std::wstring(1, wchar_t(0xDC00)) + L"\"\n" + wchar_t(1) + L"\\/",
       std::wstring(1, wchar_t(0xE9)) + wchar_t(0xDC01) + L"\t", "{\"\\uDC00\\\"\\n\\u0001\\\\/\":\"\xC3\xA9\\uDC01\\t\"}"},
      // A pair is one character, written in UTF-8 as before.
      {R"({"\ud83d\ude00":1})", std::wstring(1, wchar_t(0x1F600)), L"", "{\"\xF0\x9F\x98\x80\":1}"},
  };
  for (const Cas& c : tabCas) {
    for (int nPasse = 0; nPasse < 2; ++nPasse) {
      IElementJSON* pi = m_pi->vpiAnalyse(c.pszTexte, &m_clErreur);
      std::string sEcrit;
      if (nPasse == 1) {
        // The written document, read again.
        IObjetJSON* piObjet = pi->vpiGetObjet();
        IElementJSON* piMembre = piObjet->vpiGetMembre(0);
        sEcrit = sEcrit_(piObjet->vpszGetNomMembre(0), piMembre->vpclGetValeur());
        piMembre->vRelease();
        piObjet->vRelease();
        pi->vRelease();
        EXPECT_EQ(sEcrit, c.pszEcrit) << c.pszTexte;
        pi = m_pi->vpiAnalyse(sEcrit.c_str(), &m_clErreur);
      }
      ASSERT_NE(pi, nullptr) << c.pszTexte << " " << nPasse;
      IObjetJSON* piObjet = pi->vpiGetObjet();
      ASSERT_NE(piObjet, nullptr) << c.pszTexte;
      ASSERT_EQ(piObjet->vnGetNbMembre(), 1) << c.pszTexte;
      EXPECT_EQ(std::wstring(piObjet->vpszGetNomMembre(0)), c.sNom) << c.pszTexte << " " << nPasse;
      IElementJSON* piMembre = piObjet->vpiGetMembre(0);
      if (piMembre->vpclGetValeur()->nGetTypeCode() == 16)
        EXPECT_EQ(std::wstring(test::ChaineW(*piMembre->vpclGetValeur()).pszGet()), c.sValeur)
            << c.pszTexte << " " << nPasse;
      piMembre->vRelease();
      piObjet->vRelease();
      pi->vRelease();
    }
  }
}

TEST_F(ContenuJSON, WhatTheGeneratorWritesParsesBack) {
  const std::string s = sEcrit([](IGenerateurJSON& g) {
    const int n = g.vnDebutObjet();
    g.vEcritNomMembre(L"x");
    g.vEcritEntier(1);
    g.vEcritNomMembre(L"x");
    g.vEcritEntier(2);
    g.vFinObjet(n);
  });
  IElementJSON* pi = m_pi->vpiAnalyse(s.c_str(), &m_clErreur);
  ASSERT_NE(pi, nullptr);
  CTrace cl;
  EXPECT_EQ(pi->veAccepte(cl), IVisiteurJSON::kSUCCES);
  EXPECT_EQ(cl.s, "{x:1,x:2,}");
  pi->vRelease();
}

}  // namespace
}  // namespace vj
