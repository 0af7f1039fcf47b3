/*
 * Checks a light view over text and buffer values, the harmoniser that brings several views to one
 * kind, and a string collection. A CAny fills a view with a pointer to its own data and a kind: 16
 * for wide text, 19 for ANSI text, 28 for a buffer. The harmoniser takes such views, converts
 * those that differ from the common kind, and hands out the results by parameter position. Views
 * hold no share of the data, so the tests keep each CAny in a named variable for as long as its
 * view is read.
 */
#include "include/STManipAUB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/FakeInfoLocale.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CHarmoniseAUB.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CWStringCollection.h"

namespace vj {
namespace {

// EXPECT rather than ASSERT, because an ASSERT needs a function returning void. The view points
// into v, so v must outlive it.
STManipAUB Vue(const CAny& v) {
  STManipAUB view;
  EXPECT_EQ(v.nGetManipAUB(&view), 0);
  return view;
}
CKLBIN Bin(const void* p, int n) { return CKLBIN(static_cast<const unsigned char*>(p), n); }

class STManipAUBTest : public test::CTestAllocateurCompte {};

TEST_F(STManipAUBTest, LayoutOfTheView) {
  STManipAUB view;
  // Any recognisable value will do: the pointer is only copied as bytes, never followed.
  view.pValeur = reinterpret_cast<const void*>(0x1122334455667788ull);
  view.nType = 28;
  unsigned char bytes[sizeof(STManipAUB)] = {};
  std::memcpy(bytes, &view, sizeof view);
  // Eight bytes of pointer, two of kind, six of padding, eight reserved. The padding, bytes 10 to
  // 15, is left out of the checks below.
  EXPECT_EQ(sizeof view, 24u);
  EXPECT_EQ(bytes[0], 0x88);   // the native pointer first
  EXPECT_EQ(bytes[8], 28);     // u16 kind, little-endian
  EXPECT_EQ(bytes[9], 0);
  for (int i = 16; i < 24; i++) EXPECT_EQ(bytes[i], 0) << i;   // reserved, zero
}

TEST_F(STManipAUBTest, ReadsByKind) {
  const CAny wide = test::AnyTexte(CXYString<wchar_t>(L"abc"));
  const CAny ansi = test::AnyTexte(CXYString<char>("abc"));
  const unsigned char octets[5] = {1, 2, 3, 4, 5};
  const CAny bin = test::AnyBinaire(Bin(octets, 5));
  struct Case {
    const char* what;
    STManipAUB view;
    // longueur counts characters, the others bytes, and contenu alone includes the terminator.
    // Wide "abc" is 3 characters of 4 bytes: 12 useful, 16 with the terminator. A buffer has no
    // terminator to count, so its 5 bytes stay 5.
    int longueur, utile;
    u32 contenu, contenuUtile;
    const void* pointeurVide;   // for empty values: the area returned
  };
  // The pointer is still good and only the kind changes, so the zero sizes expected for it come
  // from the kind alone.
  STManipAUB autre = Vue(bin);
  autre.nType = 8;
  const Case cases[] = {
      {"kind 16", Vue(wide), 3, 12, 16, 12, nullptr},
      {"kind 19", Vue(ansi), 3, 3, 4, 3, nullptr},
      {"kind 28", Vue(bin), 5, 5, 5, 5, nullptr},
      {"other kind", autre, 0, 0, 0, 0, CBaseStrMem::ChaineVide},
      {"empty 16", STManipAUB{nullptr, 16, 0}, 0, 0, 4, 0, CXYString<wchar_t>::ChaineVide},
      {"empty 19", STManipAUB{nullptr, 19, 0}, 0, 0, 1, 0, CXYString<char>::ChaineVide},
      {"empty 28", STManipAUB{nullptr, 28, 0}, 0, 0, 0, 0, CBaseStrMem::ChaineVide},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.view.nGetLongueur(), c.longueur) << c.what;
    EXPECT_EQ(c.view.nGetTailleUtile(), c.utile) << c.what;
    // Starts at a value no case expects, so a size left unwritten would show.
    u32 size = 99;
    const unsigned char* p = c.view.pbyGetContenu(size);
    EXPECT_EQ(size, c.contenu) << c.what;
    ASSERT_NE(p, nullptr) << c.what;
    if (c.pointeurVide != nullptr) {
      EXPECT_EQ(static_cast<const void*>(p), c.pointeurVide) << c.what;
    } else {
      EXPECT_EQ(static_cast<const void*>(p), c.view.pValeur) << c.what;
    }
    size = 99;
    EXPECT_NE(c.view.pbyGetContenuUtile(size), nullptr) << c.what;
    EXPECT_EQ(size, c.contenuUtile) << c.what;
    EXPECT_NE(c.view.pszGetStringA(), nullptr) << c.what;
    EXPECT_NE(c.view.pszGetStringW(), nullptr) << c.what;
  }
  // The view reads the block's own length word (bytes) and holds no share.
  const STManipAUB v = Vue(wide);
  const STStrBlockHeader* h = strblock::Header(v.pValeur);
  EXPECT_EQ(h->nLength, 12u);
  // Still 1 although cases[0] and v both view this block.
  EXPECT_EQ(h->nCount, 1);
  EXPECT_EQ(std::wstring(v.pszGetStringW()), L"abc");
  EXPECT_EQ(v.qwReserve, 0u);
  // A wide text's content ends with its 32-bit terminator.
  u32 size = 0;
  const unsigned char* p = v.pbyGetContenu(size);
  EXPECT_EQ(p[12] | p[13] | p[14] | p[15], 0);
}

TEST_F(STManipAUBTest, OnlyStringsAndBuffersGiveAView) {
  STManipAUB view{reinterpret_cast<const void*>(0x10), 7, 0};
  EXPECT_EQ(test::AnyEntier(8, 5).nGetManipAUB(&view), 105);
  EXPECT_EQ(view.nType, 7);   // untouched
  EXPECT_EQ(view.pValeur, reinterpret_cast<const void*>(0x10));
}

// ---- Harmonisation

class CHarmoniseAUBTest : public STManipAUBTest {
 protected:
  test::CFakeInfoLocale m_locale;
  // Declared after m_locale, whose address it takes, and so destroyed before it.
  test::CInfoLocaleScope m_scope{&m_locale};
};

TEST_F(CHarmoniseAUBTest, AnsiWithUnicodeIsConvertedThroughTheCurrentCodePage) {
  m_locale.SetCodePage(1251);
  // Byte C6 is U+0416 in code page 1251, which is therefore set before the conversion.
  const CAny a = test::AnyTexte(CXYString<char>("\xC6"));
  const CAny b = test::AnyTexte(CXYString<wchar_t>(L"x"));
  const STManipAUB va = Vue(a);
  const STManipAUB vb = Vue(b);
  CHarmoniseAUB h;
  EXPECT_EQ(h.nHarmoniseParametre(&va, &vb), 16);
  EXPECT_EQ(std::wstring(h.pszGetW(0)), L"\u0416");
  EXPECT_NE(h.pGetParametre(0), va.pValeur);
  EXPECT_EQ(h.pGetParametre(1), vb.pValeur);   // already of the common kind
  EXPECT_EQ(h.nGetCompteRendu(), 0);
  // The other order gives the same.
  CHarmoniseAUB h2;
  EXPECT_EQ(h2.nHarmoniseParametre(&vb, &va), 16);
  EXPECT_EQ(std::wstring(h2.pszGetW(1)), L"\u0416");
}

TEST_F(CHarmoniseAUBTest, KindsAndPointers) {
  const CAny a1 = test::AnyTexte(CXYString<char>("one"));
  const CAny a2 = test::AnyTexte(CXYString<char>("two"));
  const CAny b1 = test::AnyBinaire(Bin("b1", 2));
  const CAny b2 = test::AnyBinaire(Bin("b2", 2));
  const CAny b3 = test::AnyBinaire(Bin("b3", 2));
  const STManipAUB va1 = Vue(a1), va2 = Vue(a2), vb1 = Vue(b1), vb2 = Vue(b2), vb3 = Vue(b3);

  CHarmoniseAUB h;
  EXPECT_EQ(h.nHarmoniseParametre(&va1, &va2), 19);   // as they are
  EXPECT_EQ(h.pGetParametre(0), va1.pValeur);
  EXPECT_EQ(h.pGetParametre(1), va2.pValeur);

  // A buffer alone keeps kind 28; the call below shows that several buffers together become 19.
  EXPECT_EQ(h.nHarmoniseParametre(&vb1, nullptr), 28);   // b null: a's own kind
  EXPECT_EQ(h.pGetParametre(0), vb1.pValeur);

  const int before = m_alloc.nAllocs.load();
  EXPECT_EQ(h.nHarmoniseParametre(&vb1, &vb2, &vb3), 19);   // each buffer copied as ANSI
  EXPECT_EQ(m_alloc.nAllocs.load() - before, 3);
  const STManipAUB* sources[3] = {&vb1, &vb2, &vb3};
  for (int i = 0; i < 3; i++) {
    EXPECT_NE(h.pGetParametre(i), sources[i]->pValeur) << i;
    // The source is read with an explicit length of 2, whereas the copy is read up to its
    // terminator, so equality also shows where the copy ends.
    EXPECT_EQ(std::string(h.pszGetA(i)), std::string(static_cast<const char*>(sources[i]->pValeur), 2)) << i;
  }
  EXPECT_EQ(h.nHarmoniseParametre(&va1, &va2, &vb3), 19);   // one buffer among ANSI
  EXPECT_EQ(h.pGetParametre(0), va1.pValeur);
  EXPECT_EQ(std::string(h.pszGetA(2)), "b3");
}

TEST_F(CHarmoniseAUBTest, BufferToUnicodeNeedsWholeCharacters) {
  const std::wstring wz = L"z";
  // Four bytes make exactly one wchar_t; the five of the next buffer are not a multiple of four
  // and cannot be converted.
  const CAny bon = test::AnyBinaire(Bin(wz.data(), 4));
  const CAny impair = test::AnyBinaire(Bin("abcde", 5));
  const CAny u = test::AnyTexte(CXYString<wchar_t>(L"u"));
  const STManipAUB vbon = Vue(bon), vimpair = Vue(impair), vu = Vue(u);
  CHarmoniseAUB h;
  EXPECT_EQ(h.nHarmoniseParametre(&vu, &vbon, &vimpair), 16);
  EXPECT_EQ(std::wstring(h.pszGetW(1)), L"z");
  EXPECT_EQ(h.pGetParametre(2), nullptr);   // the empty text of the common kind
  EXPECT_EQ(std::wstring(h.pszGetW(2)), L"");
  // The failed conversion shows only here and in the null parameter: the call itself still
  // returned 16, and pszGetW gives an empty text.
  EXPECT_EQ(h.nGetCompteRendu(), 5);
}

TEST_F(CHarmoniseAUBTest, ArrayElementsAreConvertedInPlace) {
  const CAny a = test::AnyTexte(CXYString<wchar_t>(L"a"));
  const CAny x = test::AnyTexte(CXYString<char>("x"));
  const CAny y = test::AnyTexte(CXYString<wchar_t>(L"y"));
  const CAny c = test::AnyTexte(CXYString<char>("c"));
  const STManipAUB va = Vue(a), vc = Vue(c), vx = Vue(x), vy = Vue(y);
  // The call receives no element count; the arrays in this test end with a default view.
  STManipAUB tableau[3] = {vx, vy, STManipAUB{}};
  CHarmoniseAUB h;
  EXPECT_EQ(h.nHarmoniseParametreTableau(&va, tableau, &vc), 16);
  EXPECT_EQ(h.pGetParametre(0), va.pValeur);
  EXPECT_EQ(std::wstring(h.pszGetW(2)), L"c");
  // The caller's own element now views the converted text. As a view holds no share, h is kept in
  // scope while it is read.
  EXPECT_EQ(tableau[0].nType, 16);
  EXPECT_EQ(std::wstring(tableau[0].pszGetStringW()), L"x");
  EXPECT_EQ(tableau[1].pValeur, vy.pValeur);
  // The value the element viewed is left as it was: a view holds no share.
  EXPECT_EQ(strblock::Header(vx.pValeur)->nCount, 1);
  EXPECT_EQ(std::string(vx.pszGetStringA()), "x");

  STManipAUB ansi[2] = {vx, STManipAUB{}};
  CHarmoniseAUB h2;
  EXPECT_EQ(h2.nHarmoniseParametreTableau(&vc, ansi, nullptr), 19);
  EXPECT_EQ(ansi[0].pValeur, vx.pValeur);
}

// ---- Collection

TEST_F(CHarmoniseAUBTest, CollectionRefusesDuplicatesOnRequest) {
  CWStringCollection collection;
  IRemplitCollectionChaine* pi = &collection;
  EXPECT_TRUE(pi->vbAjoute(L"\u00C9t\u00E9", 1));
  EXPECT_TRUE(pi->vbAjoute(L"hiver", 1));
  EXPECT_FALSE(pi->vbAjoute(L"ete", 1));     // same but for case and accents
  EXPECT_FALSE(pi->vbAjoute(L"HIVER", 1));
  EXPECT_TRUE(pi->vbAjoute(L"ete", 0));      // without bit 0
  EXPECT_TRUE(pi->vbAjoute(nullptr, 0));
  // The two refused words add nothing, while the null text is stored as an empty element.
  ASSERT_EQ(collection.nGetNbElements(), 4);
  EXPECT_EQ(std::wstring(collection[0].pszGet()), L"\u00C9t\u00E9");
  EXPECT_EQ(std::wstring(collection[2].pszGet()), L"ete");
  EXPECT_TRUE(collection[3].bEstVide());
  for (int i = 0; i < 20; i++) EXPECT_TRUE(collection.vbAjoute(L"more", 0));   // grows past 10 slots
  EXPECT_EQ(collection.nGetNbElements(), 24);
}

}  // namespace
}  // namespace vj
