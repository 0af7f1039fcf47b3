// Every syntax of the text built-ins that build a text, classify it, read
// its value or convert its encoding, called through its stub as the machine
// calls it: the cells of the declared parameters, and what the stub hands
// back (the defaults of the shorter syntaxes included).
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "util/any/CAny.h"
#include "util/strings/StrBlock.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/builtins/tests/VuesTexte.h"
#include "vm/components/StubsComposanteVM.h"
#include "vm/components/TablesComposanteVM.h"

namespace vj {
namespace {

// What the last stub handed back, as text: a text of any width (8-bit ones
// byte by byte), an integer in decimal, a dynamic value as its type code, a
// colon and its 64-bit integer.
std::wstring gsRetour;
// Type code of the last value handed back. The test loop sets it to 0 before each call, a code no
// row expects, so a stub that hands back nothing is noticed.
unsigned int gnCodeRetour = 0;
// Stands in for the machine's return routine while a SyntaxesTexte test runs. It is a plain
// function pointer with no access to the fixture, hence the results kept in namespace variables.
void EnregistreTexte(STKLAppel*, void* p, unsigned int nCode) {
  gnCodeRetour = nCode;
  gsRetour.clear();
  const u32 nOctets = p != nullptr ? strblock::Header(p)->nLength : 0;
  switch (nCode) {
    case 16:
      // The header's length is in bytes and is divided to count characters. Taking the length from
      // there keeps characters of code 0 inside the text.
      if (p != nullptr) gsRetour.assign(static_cast<const wchar_t*>(p), nOctets / sizeof(wchar_t));
      break;
    case 19:
    case 28:
      // Going through unsigned char keeps bytes above 0x7F positive: 0xE9 becomes U+00E9 instead
      // of a sign-extended value. The UTF-8 bytes C3 A9 therefore show up as two characters.
      for (u32 i = 0; i < nOctets; ++i) gsRetour += static_cast<wchar_t>(static_cast<const unsigned char*>(p)[i]);
      break;
    case 110:
      // Codes 110 and 18 are read up to their terminating zero, without the header's length; a
      // null pointer gives an empty text.
      for (const auto* q = static_cast<const wchar_t*>(p); q != nullptr && *q != 0; ++q) gsRetour += *q;
      break;
    case 18:
      for (const auto* q = static_cast<const unsigned char*>(p); q != nullptr && *q != 0; ++q) gsRetour += *q;
      break;
    case 1:
    case 8:
      gsRetour = std::to_wstring(*static_cast<const i32*>(p));
      break;
    case 31: {
      const auto* pcl = static_cast<const CAny*>(p);
      long long n = 0;
      const_cast<CAny*>(pcl)->nGetINT_64(&n);
      // The type code is part of the text so that a row checks both: 123 read in base 10 gives
      // 9:123, while FF read in base 16 gives 8:255.
      gsRetour = std::to_wstring(pcl->nGetTypeCode()) + L":" + std::to_wstring(n);
      break;
    }
    // Another code leaves the text empty, but it is already recorded, so the comparison of codes
    // still reports it.
    default:
      break;
  }
}

class SyntaxesTexte : public test::ComposanteVM {
 protected:
  void SetUp() override {
    ComposanteVM::SetUp();
    CStubsComposanteVM::ms_pfnRetour = &EnregistreTexte;
  }
  void TearDown() override {
    // The hook is static and outlives the fixture; left in place, it would send the results of
    // later tests into gsRetour instead of to the machine.
    CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
    ComposanteVM::TearDown();
  }
  // A cell holding an integer, one holding a text pointer, and views.
  i32* N(i32 n) { return &m_tabEntier.emplace_back(n); }
  // Returns the address of the stored pointer, because the cell of such a parameter holds a
  // pointer to the text. S below returns the address of the string object instead.
  const wchar_t** Z(const wchar_t* psz) { return &m_tabTexte.emplace_back(psz); }
  CXYString<wchar_t>* S(const wchar_t* psz) { return &m_tabChaine.emplace_back(psz); }
  // A view is its own cell; const is dropped only to fit the void* of the cell table.
  void* V(const STManipAUB* pst) { return const_cast<STManipAUB*>(pst); }
  void* L(STManipAUB* const* pp) { return const_cast<STManipAUB**>(pp); }
  test::CVuesTexte v;
  // Deques, because adding at the end never moves the elements already there: the addresses given
  // out by N, Z and S stay valid while the rest of the table is built. A vector could reallocate
  // and leave earlier cells dangling.
  std::deque<i32> m_tabEntier;
  std::deque<const wchar_t*> m_tabTexte;
  std::deque<CXYString<wchar_t>> m_tabChaine;
};

// Finds a function's position in the component's table by its name, or -1. The stubs are called by
// that position, so the rows stay right if the table is reordered.
int nPosition(const char* pszNom) {
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    if (std::string(CTablesComposanteVM::s_pszNomFonction(p)) == pszNom) return p;
  }
  return -1;
}

TEST_F(SyntaxesTexte, EachSyntaxReachesItsMethodWithItsDefaults) {
  const std::string sEacute("\xC3\xA9");
  STManipAUB* const* ppTiret = v.Liste({v.W(L"-")});
  STManipAUB* const* ppPointVirgule = v.Liste({v.W(L";")});
  struct STCas {
    const char* pszFonction;
    int nSyntaxe;
    std::vector<void*> tabCellule;
    std::wstring sAttendu;
    unsigned int nCode;
  };
  // Some rows pin down less obvious results. ExtraitChaine with a last argument of 1 counts from
  // the end: rank 1 of a;b;c is c, rank 3 is a. ChaineSupprime with a length of 100 stops at the
  // end of the text. Inverse complements each byte: 0x41 becomes 0xBE. With 1251, UnicodeVersAnsi
  // replaces the accented e, absent from that code page, by the question mark given and writes the
  // euro sign as 0x88. Character set 204 reads byte 0xC6 as U+0416.
  const STCas tab[] = {
      {"ExtraitChaine", 0, {V(v.W(L"a\tb")), N(2)}, L"b", 16},
      {"ExtraitChaine", 1, {V(v.W(L"a;b;c")), N(3), V(v.W(L";"))}, L"c", 16},
      {"ExtraitChaine", 2, {V(v.W(L"a;b;c")), N(1), V(v.W(L";")), N(1)}, L"c", 16},
      {"ExtraitChaine", 3, {V(v.W(L"a;b;c")), N(2), L(ppPointVirgule)}, L"b", 16},
      {"ExtraitChaine", 4, {V(v.W(L"a;b;c")), N(3), L(ppPointVirgule), N(1)}, L"a", 16},
      {"ExtraitLigne", 0, {V(v.A("l1\r\nl2")), N(2)}, L"l2", 19},
      {"Remplace", 0, {V(v.W(L"abcabc")), V(v.W(L"b")), V(v.W(L"xy"))}, L"axycaxyc", 16},
      {"Remplace", 1, {V(v.W(L"an banana")), V(v.W(L"an")), V(v.W(L"X")), N(2)}, L"X banana", 16},
      {"Remplace", 2, {V(v.W(L"a-b")), L(ppTiret), V(v.W(L"+"))}, L"a+b", 16},
      {"Remplace", 3, {V(v.W(L"a-b")), L(ppTiret), V(v.W(L"+")), N(1)}, L"a+b", 16},
      {"Remplace", 4, {V(v.W(L"abc")), N(2), N(1), V(v.W(L"XY"))}, L"aXYc", 16},
      {"ChaineSupprime", 0, {V(v.W(L"a-b-c")), L(ppTiret)}, L"abc", 16},
      {"ChaineSupprime", 1, {V(v.W(L"a - b-c")), L(ppTiret), N(2)}, L"a  b-c", 16},
      {"ChaineSupprime", 2, {V(v.W(L"abcdef")), N(2), N(100)}, L"a", 16},
      {"ChaineInsere", 0, {V(v.W(L"abc")), V(v.W(L"X")), N(99)}, L"abcX", 16},
      {"Complete", 0, {V(v.W(L"abc")), N(5)}, L"abc  ", 16},
      {"Complete", 1, {V(v.W(L"abc")), N(5), V(v.W(L"xyz"))}, L"abcxx", 16},
      {"Repete", 0, {V(v.A("ab")), N(3)}, L"ababab", 19},
      {"SansEspace", 0, {V(v.W(L"  ab cd  "))}, L"ab cd", 16},
      {"SansEspace", 1, {V(v.W(L"  ab cd  ")), N(4)}, L"  abcd  ", 16},
      {"SansCaractere", 0, {V(v.W(L"xaxbx")), V(v.W(L"x"))}, L"axb", 16},
      {"SansCaractere", 1, {V(v.W(L"xaxbx")), V(v.W(L"x")), N(4)}, L"xabx", 16},
      {"SansCaractereGauche", 0, {V(v.W(L"xxab")), V(v.W(L"x"))}, L"ab", 16},
      {"SansCaractereDroite", 0, {V(v.W(L"abyy")), V(v.W(L"xy"))}, L"ab", 16},
      {"ChaineInverse", 0, {V(v.W(L"abc"))}, L"cba", 16},
      {"Inverse", 0, {V(v.A("A"))}, L"\u00be", 19},
      {"ChaineIncremente", 0, {V(v.W(L"file099"))}, L"file100", 16},
      {"ChaineIncremente", 1, {V(v.W(L"007abc")), N(1)}, L"007abc1", 16},
      {"CompleteRep", 0, {V(v.W(L"/tmp"))}, L"/tmp/", 16},
      {"DecompleteRep", 0, {V(v.W(L"/tmp/data//"))}, L"/tmp/data/", 16},
      {"SansAccent", 0, {V(v.A("\xC9t\xE9"))}, L"Ete", 19},
      {"Majuscule", 0, {V(v.A("\xE9te"))}, L"\u00c9TE", 19},
      {"Minuscule", 0, {V(v.W(L"\u00c9T\u00c9"))}, L"\u00e9t\u00e9", 16},
      {"ChaineFormate", 0, {V(v.W(L" a "))}, L" a ", 16},
      {"ChaineFormate", 1, {V(v.W(L" a ")), N(1)}, L"a", 16},
      {"CaractType", 0, {Z(L"A")}, L"1280", 8},
      {"CaractOccurrenceType", 0, {S(L"\u00c9t\u00e9 2024"), N(0x10)}, L"4", 8},
      {"MotOccurrence", 0, {S(L"l'\u00e9t\u00e9, 2 chats!")}, L"4", 8},
      {"PositionVersLigne", 0, {S(L"a\r\nb"), N(4)}, L"2", 8},
      {"LigneVersPosition", 0, {S(L"a\r\nb"), N(2)}, L"4", 8},
      {"Val", 0, {V(v.A("123"))}, L"9:123", 31},
      {"Val", 1, {V(v.A("FF")), Z(L"X")}, L"8:255", 31},
      {"Val", 2, {V(v.A("ff")), N(16)}, L"8:255", 31},
      {"UTF8VersChaine", 0, {V(v.B(sEacute))}, L"\u00e9", 16},
      {"UTF8VersChaine", 1, {V(v.B(sEacute)), N(0)}, L"\u00e9", 16},
      {"UTF8VersAnsi", 0, {V(v.B(sEacute))}, L"\u00e9", 19},
      {"UTF8VersAnsi", 1, {V(v.B(sEacute)), N(0)}, L"\u00e9", 19},
      {"UTF8VersUnicode", 0, {V(v.B(sEacute))}, L"\u00e9", 16},
      {"ChaineVersUTF8", 0, {V(v.W(L"\u00e9"))}, L"\u00c3\u00a9", 19},
      {"ChaineVersUTF8", 1, {V(v.A("\xE9")), N(0)}, L"\u00c3\u00a9", 19},
      {"UnicodeVersAnsi", 0, {V(v.W(L"\u00e9"))}, L"\u00e9", 19},
      {"UnicodeVersAnsi", 1, {V(v.W(L"\u00e9")), N(0)}, L"\u00e9", 19},
      {"UnicodeVersAnsi", 2, {V(v.W(L"\u00e9\u20ac")), N(1251), V(v.A("?"))}, L"?\u0088", 19},
      {"UnicodeVersAnsi", 3, {V(v.W(L"\u00e9")), N(0), V(v.A("?")), N(0)}, L"\u00e9", 19},
      {"AnsiVersUnicode", 0, {V(v.A("\xE9"))}, L"\u00e9", 16},
      {"AnsiVersUnicode", 1, {V(v.A("\xC6")), N(204)}, L"\u0416", 16},
      {"AnsiVersUnicode", 2, {V(v.A("\xE9")), N(0), N(0)}, L"\u00e9", 16},
      {"OemVersAnsi", 0, {V(v.A("ab"))}, L"ab", 19},
      {"AnsiVersOem", 0, {V(v.A("ab"))}, L"ab", 19},
  };
  for (const STCas& c : tab) {
    const int p = nPosition(c.pszFonction);
    // Stops the test on an unknown name, as -1 must not reach the stub call as a position.
    ASSERT_GE(p, 0) << c.pszFonction;
    STKLAppel st;
    st.nNbParametre = static_cast<int>(c.tabCellule.size());
    // The row is const while the stub takes a modifiable array of cells, hence the copy. Only the
    // pointers are copied; the cells themselves are shared with the row.
    std::vector<void*> tabCellule = c.tabCellule;
    // Cleared before each call, otherwise a stub that returned nothing could pass on the result of
    // the row before.
    gnCodeRetour = 0;
    gsRetour.clear();
    CStubsComposanteVM::s_nExecuteSyntaxe(p, c.nSyntaxe, &st, static_cast<IKLLibrary*>(m_pcl), tabCellule.data());
    EXPECT_EQ(gsRetour, c.sAttendu) << c.pszFonction << "/" << c.nSyntaxe;
    EXPECT_EQ(gnCodeRetour, c.nCode) << c.pszFonction << "/" << c.nSyntaxe;
  }
  // Looked at once, after all the rows: a failure here does not tell which row raised the error.
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

}  // namespace
}  // namespace vj
