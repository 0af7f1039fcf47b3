// The reader of a component's declarations against the fake component, the
// type identifiers of native classes, and the machine's own answers.
#include "vm/components/CInfoComposante.h"

#include <gtest/gtest.h>

#include "tests/support/ComposanteTest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

using test::CComposanteTest;
using namespace test_composante;

TEST(InfoComposante, NamesDecodeByTheFormatVersion) {
  struct STCas {
    int nFormat;
    const wchar_t* pszFrancais;
  };
  // The same two bytes, C3 A9, are read under each format. Format 9 takes them as two characters
  // of code page 1252; 10 is the first format to read them as UTF-8, giving one é, and 13 shows
  // that later ones do too.
  for (const STCas& st : {STCas{9, L"D\u00C3\u00A9clare"}, STCas{10, L"D\u00E9clare"}, STCas{13, L"D\u00E9clare"}}) {
    CComposanteTest clFake;
    // The format must be set before the library loads, since the reader picks its code page from
    // it.
    clFake.Regle('A', REGLE_FORMAT, st.nFormat);
    CChargeurDLL::s_Init(nullptr);
    // The registry is declared outside the block so that it outlives the shop that feeds it.
    CGestComposante clRegistre;
    {
      CLibShop clShop(3, 17, &clRegistre);
      clShop.SetCheminDLL(CComposanteTest::sRepertoire().c_str());
      _CXErrorModule0 clErreur;
      ASSERT_TRUE(clShop.bAdd(CComposanteTest::kFICHIER_A, 3, kDLL_LANGAGE, false, false, &clErreur));
      // Registering the file does not load it. This request does, and it is what makes the reader
      // available in the registry.
      ASSERT_NE(clShop.piGetLib(3, false, 0, &clErreur), nullptr);
      CInfoComposante* pcl = clRegistre.pclGetInfoComposante(3);
      ASSERT_NE(pcl, nullptr);
      EXPECT_EQ(pcl->nGetCodePage(), st.nFormat >= 10 ? 65001 : 1252);
      // The imports must succeed before the counts and entries below are read. The && runs them in
      // this order and stops at the first failure.
      ASSERT_TRUE(pcl->bImporteFonction() && pcl->bImporteConstante() && pcl->bImporteVariable());
      ASSERT_EQ(pcl->nGetNbFonction(), kNB_FONCTIONS);
      EXPECT_EQ(pcl->pstGetFonction(0)->tabNom[0], st.pszFrancais) << st.nFormat;
      EXPECT_EQ(pcl->pstGetFonction(1)->tabNom[1], L"Group.Sum");
      EXPECT_EQ(pcl->pstGetConstante(1)->tabNom[0], L"ctTexte");
      EXPECT_EQ(pcl->pstGetVariable(0)->tabNom[0], L"gVariable");
      // Valid indexes run from 0 to the count minus 1; the count itself gives null.
      EXPECT_EQ(pcl->pstGetFonction(kNB_FONCTIONS), nullptr);
      clShop.TermineDLL();
    }
    CChargeurDLL::s_Term();
  }
}

TEST(InfoComposante, NameRecordsFollowTheLanguageFlags) {
  // Building name records needs no loaded library, so the reader gets a null source here.
  CInfoComposante cl(3, nullptr);
  CNomElementComposante tab;
  // The null third name produces no record, hence two records and not three.
  const char* const tabCasse[3] = {"Somme", "somme", nullptr};
  cl.GetNom(tab, tabCasse, 0);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[1].nLangue, 1);
  EXPECT_EQ(tab[1].nLangueExacte, 1);   // not the same text
  EXPECT_EQ(tab[1].nLangueStandard, 0);  // but the same name ignoring case
  // This flag keeps only the first language's name and 0x800000 only the second's. The same vector
  // is reused throughout, so its size shows that each call replaces the earlier records instead of
  // appending.
  cl.GetNom(tab, tabCasse, 0x400000);
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].nLangue, 0);
  cl.GetNom(tab, tabCasse, 0x800000);
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].nLangue, 1);
  const char* const tabVide[3] = {nullptr, nullptr, nullptr};
  cl.GetNom(tab, tabVide, 0);
  EXPECT_TRUE(tab.empty());
}

TEST(ClasseDINO, ShortTypeIdentifiers) {
  struct STCas {
    const wchar_t* pszID;
    const wchar_t* pszCourt;
    int nComposante;
    int nClasse;
  };
  // The short form ends after the class number. Component numbers are decimal despite their
  // leading zero: 061 gives 61, not the octal 49. An identifier that is already short, or empty,
  // comes back as it was and yields no numbers.
  const STCas tabCas[] = {{L"+:000:11:VM:SignalAutomatique", L"+:000:11", 0, 11},
                          {L"+:000:0:VM:Cadre", L"+:000:0", 0, 0},
                          {L"+:061:5:DES:Trait", L"+:061:5", 61, 5},
                          {L"+:000:3", L"+:000:3", -1, -1},
                          {L"", L"", -1, -1}};
  for (const STCas& st : tabCas) {
    std::wstring s;
    // Reset on each turn, so a number left from the previous identifier can't pass for an answer.
    int nComposante = -1, nClasse = -1;
    CClasseDINO::s_MakeTypeIDCourt(st.pszID, s, nComposante, nClasse);
    EXPECT_EQ(s, st.pszCourt);
    EXPECT_EQ(nComposante, st.nComposante);
    EXPECT_EQ(nClasse, st.nClasse);
  }
}

TEST(InfoComposanteVM, AnswersTheMachinesCounts) {
  struct STCas {
    unsigned int nCode;
    std::intptr_t nReponse;
  };
  const STCas tabCas[] = {{0, 13}, {1, 0}, {5, 0}, {14, 22}, {24, 679}, {26, 1}, {30, 12},
                          {32, 15}, {34, 358}, {36, 44}, {9999, 0}};
  for (const STCas& st : tabCas) {
    // The function returns a pointer-sized value that, for these codes, carries an integer and
    // must not be dereferenced. Unknown code 9999 gives 0, as do codes 1 and 5, so 0 alone does
    // not reveal an unknown code.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(InfoComposanteVM(st.nCode, 0)), st.nReponse) << st.nCode;
  }
  for (unsigned int nCode : {4u, 39u}) {
    // These two codes return real text pointers. Index 0 gives an empty but non-null text, whereas
    // 3 and 8 give null, so callers must test before reading.
    const auto* psz = static_cast<const char*>(InfoComposanteVM(nCode, 0));
    ASSERT_NE(psz, nullptr);
    EXPECT_EQ(psz[0], '\0');
    EXPECT_EQ(InfoComposanteVM(nCode, 3), nullptr);
    EXPECT_EQ(InfoComposanteVM(nCode, 8), nullptr);
  }
}

// A name has at most 256 characters, whatever their bytes: a UTF-8 name is
// bounded by its characters, never cut inside one.
TEST(InfoComposante, NamesAreBoundedByCharactersNotBytes) {
  auto sRepete = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  struct STCas {
    int nCodePage;
    std::string sNom;
    std::wstring sAttendu;
  };
  // The 100-character case takes 300 bytes and must stay whole, which a 256-byte limit would
  // break. In the mixed case, é is character 256 but fills bytes 256 and 257: it is kept entire
  // and the b is dropped. The 0x1F600 case expects one wchar_t per character, so it needs a 32-bit
  // wchar_t.
  const STCas tabCas[] = {
      {65001, sRepete("\xE6\xB1\x82", 100), std::wstring(100, L'\u6C42')},
      {65001, sRepete("\xE6\xB1\x82", 300), std::wstring(256, L'\u6C42')},
      {65001, sRepete("\xF0\x9F\x98\x80", 300), std::wstring(256, static_cast<wchar_t>(0x1F600))},
      {65001, sRepete("a", 255) + "\xC3\xA9" + "b", std::wstring(255, L'a') + L"\u00E9"},
      {65001, sRepete("a", 300), std::wstring(256, L'a')},
      {1252, sRepete("\xE9", 300), std::wstring(256, L'\u00E9')},
  };
  CInfoComposante cl(3, nullptr);
  for (const STCas& st : tabCas) {
    CNomElementComposante tab;
    const char* const tabNoms[3] = {st.sNom.c_str(), "x", nullptr};
    // The flag keeps only the first name, so the "x" beside it adds no record and the size below
    // is 1.
    cl.GetNom(tab, tabNoms, 0x400000, st.nCodePage);
    ASSERT_EQ(tab.size(), 1u);
    // On failure this prints the code page and the length in bytes, which together identify the
    // case without dumping a long name.
    EXPECT_EQ(tab[0].tabNom[0], st.sAttendu) << st.nCodePage << " " << st.sNom.size();
  }
}

}  // namespace
}  // namespace vj
