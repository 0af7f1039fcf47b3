// String built-ins of case and accents, character types, words and lines,
// Val and the text encodings.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/builtins/tests/VuesTexte.h"

namespace vj {
namespace {

using test::sTexte;
const std::wstring kEOT(1, L'\x04');

class Texte : public test::ComposanteVM {
 protected:
  test::CVuesTexte v;
};

TEST_F(Texte, CaseWithTheLocaleMappingAndWithTheCompatibilityTables) {
  CResultatStub cl;
  m_pcl->Majuscule(v.A("\xE9te"), cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"\u00c9TE");
  m_pcl->Majuscule(v.A("\xFF\xDF"), cl);
  EXPECT_EQ(sTexte(cl), L"\u009f\u00df");  // ÿ gives Ÿ (0x9F in Windows-1252), ß stays
  m_pcl->SansAccent(v.A("\xC9t\xE9"), cl);
  EXPECT_EQ(sTexte(cl), L"Ete");
  m_pcl->SansAccent(v.B("x"), cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  // A buffer, and an empty text, of each function.
  for (int n = 0; n < 3; ++n) {
    for (const STManipAUB* pst : {v.B("x"), v.W(L""), v.A("")}) {
      CResultatStub clVide;
      if (n == 0) m_pcl->Majuscule(pst, clVide);
      if (n == 1) m_pcl->Minuscule(pst, clVide);
      if (n == 2) m_pcl->SansAccent(pst, clVide);
      EXPECT_EQ(clVide.m_nCode, pst->nType == 28 ? 16u : pst->nType) << n;
      EXPECT_EQ(sTexte(clVide), L"") << n;
    }
  }
  // Code of the 16 compatibility modes: the fixed tables.
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  STKLAppel* pstAvant = m_pcl->ChangeContexteAppel(&st);
  vm->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Compat16);
  m_pcl->Majuscule(v.A("\xE9te"), cl);
  EXPECT_EQ(sTexte(cl), L"ETE");
  m_pcl->Minuscule(v.A("\xC9T\xC9"), cl);
  EXPECT_EQ(sTexte(cl), L"\u00c9t\u00c9");
  // A Unicode text becomes ANSI first.
  m_pcl->Majuscule(v.W(L"\u00e9a"), cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"EA");
  vm->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Unicode);
  m_pcl->ChangeContexteAppel(pstAvant);
}

// Each run up to a character of code 0 is converted on its own and the
// zeros stay: the result keeps the text's length, in both widths.
TEST_F(Texte, CaseKeepsTheCharactersOfCodeZero) {
  CResultatStub cl;
  using namespace std::string_literals;
  m_pcl->Majuscule(v.W(L"ab\0c\u00e9\0"s), cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), L"AB\0C\u00c9\0"s);
  m_pcl->Minuscule(v.W(L"\0X"s), cl);
  EXPECT_EQ(sTexte(cl), L"\0x"s);
  m_pcl->Majuscule(v.A("ab\0c\xE9"s), cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"AB\0C\u00c9"s);
  m_pcl->Majuscule(v.W(L""), cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_TRUE(cl.m_strChaine.bEstVide());
}

TEST_F(Texte, CaseOfALongTextIsTheCaseOfItsPieces) {
  // A long text, mostly ASCII, with accents, Windows-1252 letters, other
  // scripts and zeros: converted whole as its short pieces are, in both
  // widths and both directions.
  using namespace std::string_literals;
  const std::wstring sMotif = L"abc XYZ 09,;\u00e9\u00c9\u00ff\u00df\u0153\u0160\u03b1\u0391\u4e2d\0z"s;
  std::wstring sW;
  while (sW.size() < 2000) sW += sMotif;
  std::string sA;
  for (int i = 0; i < 2000; ++i) sA += static_cast<char>((i * 37) & 0xFF);
  for (bool bMajuscule : {true, false}) {
    auto Convertit = [&](const STManipAUB* pst) {
      CResultatStub cl;
      if (bMajuscule) {
        m_pcl->Majuscule(pst, cl);
      } else {
        m_pcl->Minuscule(pst, cl);
      }
      return sTexte(cl);
    };
    std::wstring sAttenduW, sAttenduA;
    for (std::size_t i = 0; i < sW.size(); i += 50) sAttenduW += Convertit(v.W(sW.substr(i, 50)));
    for (std::size_t i = 0; i < sA.size(); i += 50) sAttenduA += Convertit(v.A(sA.substr(i, 50)));
    EXPECT_EQ(Convertit(v.W(sW)), sAttenduW) << bMajuscule;
    EXPECT_EQ(Convertit(v.A(sA)), sAttenduA) << bMajuscule;
  }
}

TEST_F(Texte, CharacterTypesWordsAndLines) {
  struct STCas {
    wchar_t c;
    int nType;
  };
  for (const STCas& c : {STCas{L'A', 0x500}, STCas{L'a', 0x300}, STCas{L'\u00e9', 0xB00}, STCas{L'7', 0x10},
                         STCas{L' ', 0x1}, STCas{L',', 0x2}, STCas{L'\0', 0}}) {
    const wchar_t sz[2] = {c.c, 0};
    EXPECT_EQ(m_pcl->CaractType(sz), c.nType) << static_cast<int>(c.c);
  }
  const CXYString<wchar_t> strEte(L"\u00c9t\u00e9 2024");
  EXPECT_EQ(m_pcl->CaractOccurrenceType(strEte, 0x400), 1);
  EXPECT_EQ(m_pcl->CaractOccurrenceType(strEte, 0x10), 4);
  EXPECT_EQ(m_pcl->CaractOccurrenceType(strEte, 0), 8);
  EXPECT_EQ(m_pcl->MotOccurrence(CXYString<wchar_t>(L"l'\u00e9t\u00e9, 2 chats!")), 4);
  EXPECT_EQ(m_pcl->MotOccurrence(CXYString<wchar_t>()), 0);
  const CXYString<wchar_t> strLignes(L"a\r\nb");
  EXPECT_EQ(m_pcl->PositionVersLigne(strLignes, 3), 1);
  EXPECT_EQ(m_pcl->PositionVersLigne(strLignes, 4), 2);
  EXPECT_EQ(m_pcl->PositionVersLigne(strLignes, 5), 0);
  EXPECT_EQ(m_pcl->PositionVersLigne(CXYString<wchar_t>(L"a\rb"), 3), 1);  // a lone CR ends nothing
  EXPECT_EQ(m_pcl->PositionVersLigne(CXYString<wchar_t>(L"a\nb"), 3), 2);
  EXPECT_EQ(m_pcl->LigneVersPosition(strLignes, 2), 4);
  EXPECT_EQ(m_pcl->LigneVersPosition(CXYString<wchar_t>(L"a\r\n"), 2), 0);
  EXPECT_EQ(m_pcl->LigneVersPosition(CXYString<wchar_t>(L"abc"), 1), 1);
  EXPECT_EQ(m_pcl->LigneVersPosition(CXYString<wchar_t>(L"abc"), 2), 0);
  EXPECT_EQ(m_pcl->LigneVersPosition(CXYString<wchar_t>(), 1), 1);
}

TEST_F(Texte, WordsReplaceTheWholeArrayUnderTheMachinesSection) {
  test::CTableauTest t({2}, 16);
  ASSERT_TRUE(t.ok);
  t.RemplitTextes({L"old", L"older"});
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  STKLAppel* pstAvant = m_pcl->ChangeContexteAppel(&st);
  // By name, as the stub makes the call: the text, then the cell holding
  // the array's own interface.
  CXYString<wchar_t> strTexte(L"l'\u00e9t\u00e9, 2 chats!");
  IKLTableau* piTableau = t.p;
  std::vector<STArgumentStub> tabArg{stElement(&strTexte), stElement(&piTableau)};
  AppelleAvec("MotVersTableau", tabArg, &st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(t.Textes(), (std::vector<std::wstring>{L"l", L"\u00e9t\u00e9", L"2", L"chats"}));
  // The language section taken for the change is left.
  EXPECT_EQ(CVM::ms_clFileSectionCritiqueKL.nGetProprietaire(), static_cast<pthread_t>(0));
  // A text without words leaves the array empty.
  m_pcl->MotVersTableau(CXYString<wchar_t>(L" ,;! "), t.p);
  EXPECT_EQ(t.p->nGetNbElement(), 0);
  // No array: 2301, nothing else happens.
  m_pcl->MotVersTableau(strTexte, nullptr);
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), CObjetTableau::kERREUR_PAS_TABLEAU);
  m_pcl->pclGetError()->RAZ();
  // A fixed array refuses the change (2326) and keeps its elements.
  test::CTableauTest fixe({1}, 16, CObjetTableau::ARRAY_FIXE);
  fixe.RemplitTextes({L"kept"});
  m_pcl->MotVersTableau(strTexte, fixe.p);
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 2326u);
  EXPECT_EQ(fixe.Textes(), (std::vector<std::wstring>{L"kept"}));
  m_pcl->pclGetError()->RAZ();
  m_pcl->ChangeContexteAppel(pstAvant);
}

TEST_F(Texte, ValTypesAndValues) {
  auto Val = [&](const STManipAUB* pst, int nBase, CAny& cl) { m_pcl->Val(pst, nBase, cl); };
  auto Entier = [](const CAny& cl) {
    long long n = 0;
    EXPECT_EQ(cl.nGetINT_64(&n), 0);
    return static_cast<i64>(n);
  };
  struct STCas {
    const char* psz;
    int nBase;
    u16 nType;
    i64 nValeur;
  };
  const STCas tab[] = {
      {"123", 10, 9, 123},     {"-123", 10, 9, -123},          {"0", 10, 9, 0},         {"-0", 10, 9, 0},
      {"ff", 16, 8, 255},      {"100000000", 16, 9, 4294967296}, {"12", 2, 8, 1},       {"-5", 16, 8, 0},
      {"9223372036854775807", 10, 9, INT64_MAX},
  };
  for (const STCas& c : tab) {
    CAny cl;
    Val(v.A(c.psz), c.nBase, cl);
    EXPECT_EQ(cl.nGetTypeCode(), c.nType) << c.psz;
    if (cl.nGetTypeCode() == c.nType) EXPECT_EQ(Entier(cl), c.nValeur) << c.psz;
  }
  CAny clU;
  Val(v.W(L"18446744073709551615"), 10, clU);
  EXPECT_EQ(clU.nGetTypeCode(), 5);
  unsigned long long nU = 0;
  EXPECT_EQ(clU.nGetBitField_64(nU), 0);
  EXPECT_EQ(nU, UINT64_MAX);
  {
    // Decimals come from the machine's factory, bound as the machine binds it.
    const STLiaisonConversion stAvant = gstLiaisonConversion;
    gstLiaisonConversion.piFactory = gpiVMFactory;
    for (const wchar_t* psz : {L"18446744073709551616", L"-18446744073709551615"}) {
      CAny clD;
      Val(v.W(psz), 10, clD);
      EXPECT_EQ(clD.nGetTypeCode(), 13) << static_cast<const void*>(psz);
    }
    gstLiaisonConversion = stAvant;
  }
  struct STReel {
    const wchar_t* psz;
    double d;
  };
  for (const STReel& c : {STReel{L"12.5", 12.5}, STReel{L"1d3", 1000.0}, STReel{L"1D3", 1000.0}, STReel{L"12abc", 12.0},
                          STReel{L"abc", 0.0}, STReel{L" 7", 7.0}}) {
    CAny cl;
    Val(v.W(c.psz), 10, cl);
    EXPECT_EQ(cl.nGetTypeCode(), 12) << static_cast<const void*>(c.psz);
    double d = -1;
    EXPECT_EQ(cl.nGetREAL(&d), 0);
    EXPECT_EQ(d, c.d);
  }
  CAny clX;
  m_pcl->Val(v.A("FF"), L"X", clX);
  EXPECT_EQ(Entier(clX), 255);
  CAny clO;
  m_pcl->Val(v.A("777"), L"o", clO);
  EXPECT_EQ(Entier(clO), 511);
  // Any other format, an empty one or none reads as base 10; a buffer
  // leaves the value empty.
  for (const wchar_t* pszFormat : {L"d", L"", static_cast<const wchar_t*>(nullptr)}) {
    CAny cl;
    m_pcl->Val(v.W(L"077"), pszFormat, cl);
    EXPECT_EQ(cl.nGetTypeCode(), 9);
    EXPECT_EQ(Entier(cl), 77);
  }
  CAny clB;
  m_pcl->Val(v.B("12"), 10, clB);
  EXPECT_EQ(clB.nGetTypeCode(), 0);
}

// The real of a text is read with a decimal point whatever the locale of
// the process: here one whose numbers take a decimal comma, made for the
// test (skipped where the locale compiler is missing).
TEST_F(Texte, ValReadsRealsWhateverTheProcessLocale) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  {
    std::ofstream f(clDossier.A("virgule.def"));
    f << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n";
  }
  const std::string sCommande = "localedef -c -f ANSI_X3.4-1968 -i " + clDossier.A("virgule.def") + " " +
                                clDossier.A("xx_VIRGULE") + " >/dev/null 2>&1";
  [[maybe_unused]] const int nRetour = std::system(sCommande.c_str());
  const char* pszAvant = std::getenv("LOCPATH");
  const std::string sAvant = pszAvant != nullptr ? pszAvant : "";
  ::setenv("LOCPATH", clDossier.sChemin().c_str(), 1);
  const std::string sLocaleAvant = std::setlocale(LC_NUMERIC, nullptr);
  const bool bVirgule = std::setlocale(LC_NUMERIC, "xx_VIRGULE") != nullptr && std::strtod("2,5", nullptr) == 2.5;
  if (bVirgule) {
    struct STReel {
      const STManipAUB* pst;
      double d;
    };
    for (const STReel& c : {STReel{v.W(L"12.5"), 12.5}, STReel{v.A("12.5"), 12.5}, STReel{v.A("-0.25"), -0.25},
                            STReel{v.W(L"1.5d2"), 150.0}, STReel{v.A("12,5"), 12.0}}) {
      CAny cl;
      m_pcl->Val(c.pst, 10, cl);
      EXPECT_EQ(cl.nGetTypeCode(), 12);
      double d = -1;
      EXPECT_EQ(cl.nGetREAL(&d), 0);
      EXPECT_EQ(d, c.d);
    }
  }
  std::setlocale(LC_NUMERIC, sLocaleAvant.c_str());
  if (pszAvant != nullptr) {
    ::setenv("LOCPATH", sAvant.c_str(), 1);
  } else {
    ::unsetenv("LOCPATH");
  }
  if (!bVirgule) GTEST_SKIP() << "no locale with a decimal comma could be made";
}

TEST_F(Texte, Encodings) {
  const std::string sEacute("\xC3\xA9");
  CResultatStub cl;
  m_pcl->UTF8VersUnicode(v.B(sEacute), cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), L"\u00e9");
  m_pcl->UTF8VersUnicode(v.W(L"x"), cl);
  EXPECT_EQ(sTexte(cl), kEOT);
  m_pcl->UTF8VersAnsi(v.B(sEacute), 0, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"\u00e9");  // the byte E9
  m_pcl->UTF8VersAnsi(v.A(sEacute.c_str()), 127, cl);
  EXPECT_EQ(sTexte(cl), L"\u00e9");
  m_pcl->ChaineVersUTF8(v.A(""), 0, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"");
  m_pcl->ChaineVersUTF8(v.W(L"\u00e9"), 255, cl);
  EXPECT_EQ(sTexte(cl), L"\u00c3\u00a9");
  m_pcl->ChaineVersUTF8(v.A("\xE9"), 0, cl);
  EXPECT_EQ(sTexte(cl), L"\u00c3\u00a9");
  m_pcl->ChaineVersUTF8(v.B("x"), 0, cl);
  EXPECT_EQ(sTexte(cl), kEOT);
  m_pcl->UnicodeVersAnsi(v.W(L"\u00e9"), 0, nullptr, 0, cl);
  EXPECT_EQ(sTexte(cl), L"\u00e9");
  m_pcl->AnsiVersUnicode(v.A("\xE9"), 0, 0, cl);
  EXPECT_EQ(sTexte(cl), L"\u00e9");
  m_pcl->UTF8VersChaine(v.B(sEacute), 255, cl);  // no calling machine: Unicode
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), L"\u00e9");
  m_pcl->UTF8VersChaine(v.W(L"x"), 255, cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), kEOT);
  // A buffer taken as wide characters (the bytes past the last whole one
  // dropped), and the kinds each conversion refuses.
  m_pcl->UnicodeVersAnsi(v.B(std::string("\xE9\0\0\0A\0\0\0z", 9)), 0, nullptr, 0, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"\u00e9A");
  m_pcl->UnicodeVersAnsi(v.A("a"), 0, nullptr, 0, cl);
  EXPECT_EQ(sTexte(cl), kEOT);
  m_pcl->AnsiVersUnicode(v.B("\xE9"), 0, 0, cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), L"\u00e9");
  m_pcl->AnsiVersUnicode(v.W(L"a"), 0, 0, cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), kEOT);
  m_pcl->UTF8VersAnsi(v.W(L"a"), 0, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), kEOT);
  m_pcl->UTF8VersAnsi(v.B("\xD0\x96"), 204, cl);  // the Cyrillic capital zhe in Windows-1251
  EXPECT_EQ(sTexte(cl), L"\u00c6");
  // Code of an 8-bit character mode: ANSI text in the alphabet's code page,
  // or in the code page of the character set given.
  {
    test::CVMTenue vm(m_env.pclCreeProjet());
    STKLAppel st;
    st.piVM = vm.operator->();
    STKLAppel* pstAvant = m_pcl->ChangeContexteAppel(&st);
    vm->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Compat16);
    m_pcl->UTF8VersChaine(v.B(sEacute), 255, cl);
    EXPECT_EQ(cl.m_nCode, 19u);
    EXPECT_EQ(sTexte(cl), L"\u00e9");
    m_pcl->UTF8VersChaine(v.A("\xD0\x96"), 204, cl);
    EXPECT_EQ(cl.m_nCode, 19u);
    EXPECT_EQ(sTexte(cl), L"\u00c6");
    m_pcl->UTF8VersChaine(v.W(L"x"), 255, cl);
    EXPECT_EQ(cl.m_nCode, 19u);
    EXPECT_EQ(sTexte(cl), kEOT);
    vm->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Unicode);
    m_pcl->ChangeContexteAppel(pstAvant);
  }
  EXPECT_STREQ(m_pcl->OemVersAnsi("a\xE9").pszGet(), "a\xE9");
  EXPECT_TRUE(m_pcl->AnsiVersOem("").bEstVide());
  // By name, as the stub calls them: every kind of text comes back as its
  // 8-bit text, up to its first byte of code 0.
  for (const char* pszMethode : {"OemVersAnsi", "AnsiVersOem"}) {
    struct STCas {
      const STManipAUB* pst;
      const wchar_t* pszAttendu;
    };
    for (const STCas& c : {STCas{v.A("a\xE9"), L"a\u00e9"}, STCas{v.W(L"a\u00e9"), L"a\u00e9"},
                           STCas{v.B(std::string("ab\0c", 4)), L"ab"}, STCas{v.W(L""), L""}}) {
      std::vector<STArgumentStub> tabArg{stElement(const_cast<STManipAUB*>(c.pst))};
      const CResultatStub clNom = AppelleAvec(pszMethode, tabArg);
      EXPECT_EQ(clNom.m_nCode, 19u) << pszMethode;
      EXPECT_EQ(sTexte(clNom), c.pszAttendu) << pszMethode << " " << c.pst->nType;
    }
  }
  EXPECT_EQ(CComposanteVM::__s_AdapteCodePage(0, 0), 1252u);
  EXPECT_EQ(CComposanteVM::__s_AdapteCodePage(255, 0), CComposanteVM::__s_AdapteCodePage(3, 0));
  EXPECT_EQ(CComposanteVM::__s_AdapteCodePage(127, 0), 1252u);
  EXPECT_EQ(CComposanteVM::__s_AdapteCodePage(65001, 0), 65001u);
}

// The model's markers stand for the call's further values on the calling
// machine's stack; the result has the model's width.
TEST_F(Texte, ChaineConstruitBuildsInTheModelsWidth) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  vm->__bPushStr(L"(the model)");
  vm->__bPushStr(L"x");
  vm->__bPushStr(L"3");
  STKLAppel st;
  st.piVM = vm.operator->();
  st.nNbParametre = 3;
  STKLAppel* pstAvant = m_pcl->ChangeContexteAppel(&st);
  struct STCas {
    const STManipAUB* pstModele;
    u32 nCode;
    const wchar_t* pszAttendu;
  };
  for (const STCas& c : {STCas{v.W(L"%1 is %2"), 16, L"x is 3"}, STCas{v.A("%2%%%1"), 19, L"3%x"},
                         STCas{v.W(L"\uff052-%3"), 16, L"3-"}, STCas{v.B("%1"), 16, L""}}) {
    CResultatStub cl;
    m_pcl->ChaineConstruit(c.pstModele, cl);
    EXPECT_EQ(cl.m_nCode, c.nCode) << c.nCode;
    EXPECT_EQ(sTexte(cl), c.pszAttendu) << c.nCode;
  }
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  m_pcl->ChangeContexteAppel(pstAvant);
  vm->DepileVersNiveau(0);
}

TEST_F(Texte, PreparingAndFetchingText) {
  CResultatStub cl;
  m_pcl->ChaineFormate(v.W(L"  a\t"), 1, cl);
  EXPECT_EQ(sTexte(cl), L"a");
  m_pcl->ChaineFormate(v.A(""), 1, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"");
  m_pcl->ChaineFormate(v.W(L"x y"), 0, cl);
  EXPECT_EQ(sTexte(cl), L"x y");
  m_pcl->ChaineFormate(v.B("x"), 0, cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  // Case, accents and punctuation as the comparisons prepare them; bit 16
  // has no effect; lower case wins over upper case.
  struct STFormate {
    const wchar_t* psz;
    int nOptions;
    const wchar_t* pszAttendu;
  };
  for (const STFormate& c : {STFormate{L"\u00e9t\u00e9", 32, L"\u00c9T\u00c9"},
                             STFormate{L"\u00c9T\u00c9", 64, L"\u00e9t\u00e9"},
                             STFormate{L"\u00c9t\u00e9", 96, L"\u00e9t\u00e9"},
                             STFormate{L"\u00c9t\u00e9", 4, L"Ete"},
                             STFormate{L"\u00c9t\u00e9", 16, L"\u00c9t\u00e9"},
                             STFormate{L" a, b! ", 3, L"ab"}}) {
    CResultatStub clW;
    m_pcl->ChaineFormate(v.W(c.psz), c.nOptions, clW);
    EXPECT_EQ(clW.m_nCode, 16u) << c.nOptions;
    EXPECT_EQ(sTexte(clW), c.pszAttendu) << c.nOptions;
  }
  m_pcl->ChaineFormate(v.A("\xE9t\xE9"), 32, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"\u00c9T\u00c9");
  // 8-bit text: bit 0x100 removes the blanks, also with lower case.
  m_pcl->ChaineFormate(v.A(" A\tB\xA0"), 0x140, cl);
  EXPECT_EQ(sTexte(cl), L"ab");
  m_pcl->ChaineFormate(v.A(" A\tB "), 0x100, cl);
  EXPECT_EQ(sTexte(cl), L"AB");
  m_pcl->ChaineFormate(v.W(L"a b"), 0x100, cl);
  EXPECT_EQ(sTexte(cl), L"a b");
  // A text longer than the work area on the stack.
  const std::wstring sLong(20000, L'x');
  m_pcl->ChaineFormate(v.W(L"  " + sLong + L"  "), 1, cl);
  EXPECT_EQ(sTexte(cl), sLong);
  const std::vector<wchar_t> tabW{L'a', L'b', L'c', 0};  // on the heap: an address beyond 32 bits
  const wchar_t* szW = tabW.data();
  const char szA[] = "de";
  m_pcl->ChaineRecupere(reinterpret_cast<std::intptr_t>(szW), 1, cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), L"abc");
  m_pcl->ChaineRecupere(reinterpret_cast<std::intptr_t>(szA), 0, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"de");
  m_pcl->ChaineRecupere(0, 2, cl);
  EXPECT_EQ(sTexte(cl), L"");
  CResultatStub clMarqueur;
  m_pcl->ChaineRecupere(0, 5, clMarqueur);
  EXPECT_EQ(clMarqueur.m_nCode, 110u);
  EXPECT_EQ(sTexte(clMarqueur), kEOT);
  // By name, as the stub calls it: the address is the whole pointer-sized
  // cell (here beyond 32 bits), the type a 32-bit cell.
  static_assert(sizeof(std::intptr_t) == 8);
  std::intptr_t nAdresse = reinterpret_cast<std::intptr_t>(szW);
  ASSERT_GT(static_cast<std::uintptr_t>(nAdresse), std::uintptr_t{0xFFFFFFFF});
  i32 nType = 2;
  std::vector<STArgumentStub> tabArg{stElement(&nAdresse), stElement(&nType)};
  const CResultatStub clNom = AppelleAvec("ChaineRecupere", tabArg);
  EXPECT_EQ(clNom.m_nCode, 16u);
  EXPECT_EQ(sTexte(clNom), L"abc");
}

}  // namespace
}  // namespace vj
