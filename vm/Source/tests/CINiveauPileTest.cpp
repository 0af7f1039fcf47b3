// The stack levels handed to components: the database level's item rules
// (text trimming and padding, bounded buffers, enumeration indexes, the
// cleared combination), the ANSI level that only pushes, and the shared
// operations.
#include "vm/Source/CINiveauPileCommun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CTypeExterne.h"

namespace vj {
namespace {

using test::Option;
using test::STRef;
using test::Valeur;

// These tests put values into one stack slot, m_cl, through a level object built over it, and then
// inspect the slot or write it back out to a plain buffer. bRemplitPile goes from a raw item to
// the slot and bEcritVersBuffer from the slot to a raw item; both take the item's type number,
// options and a size. For the enumeration type 135 and the combination type 136, the size argument
// carries the address of the type's interface instead of a byte count. The slot keeps its content
// from one call to the next, so a write uses what the preceding fill or push left there. Refusals
// are read from m_clErreur, whose code is reset by hand where a stale one could mislead.
class CINiveauPileTest : public test::CTestMachineCalcul {
 protected:
  // The slot is emptied while the base fixture is still set up, because the text or object it
  // holds may need that set-up to be released.
  void TearDown() override {
    m_cl.PurgeEtVide(nullptr);
    CTestMachineCalcul::TearDown();
  }
  // A null slot pointer reads as an empty text, so this helper cannot tell the two apart; tests
  // that care about the difference look at pGetPointeur directly.
  std::wstring TexteW() const {
    const auto* p = static_cast<const wchar_t*>(m_cl.pGetPointeur());
    return p != nullptr ? p : L"";
  }
  std::string TexteA() const {
    const auto* p = static_cast<const char*>(m_cl.pGetPointeur());
    return p != nullptr ? p : "";
  }

  // The level objects work on this slot by address, so it has to outlive them; they are locals of
  // the test bodies.
  CSLevel m_cl;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CINiveauPileTest, TextItemsTrimmedAndPadded) {
  CINiveauPileQB cl(nullptr, &m_cl);
  // An 8-bit item of size 5: "ab" and two spaces, then its terminator.
  const char szA[5] = {'a', 'b', ' ', ' ', 0};
  // The source type 18 becomes type 19 in the slot. Trimming stops after the last character that
  // is not a space, so "ab" is left of the four characters before the terminator.
  ASSERT_TRUE(cl.bRemplitPile(szA, 18, CINiveauPileQB::kOPTION_SUPPRIME_ESPACES, 5, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.wGetType(), 19);
  EXPECT_EQ(TexteA(), "ab");
  // With both options the text is filled up again to the item's capacity: size 5 less one for the
  // terminator gives 4 characters, so "ab" gets two spaces back.
  ASSERT_TRUE(cl.bRemplitPile(szA, 18, CINiveauPileQB::kOPTION_SUPPRIME_ESPACES | CINiveauPileQB::kOPTION_COMPLETE,
                              5, &m_clErreur, nullptr));
  EXPECT_EQ(TexteA(), "ab  ");
  // A UTF-16 item of 5 units holding "ab  ".
  const char16_t szW[5] = {u'a', u'b', u' ', u' ', 0};
  // The size is in bytes, not units: 5 units of 2 bytes make 10. Completing below therefore pads
  // to 10 / 2 - 1 = 4 characters.
  ASSERT_TRUE(cl.bRemplitPile(szW, 110, CINiveauPileQB::kOPTION_SUPPRIME_ESPACES, 10, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.wGetType(), 16);
  EXPECT_EQ(TexteW(), L"ab");
  ASSERT_TRUE(cl.bRemplitPile(szW, 110, CINiveauPileQB::kOPTION_SUPPRIME_ESPACES | CINiveauPileQB::kOPTION_COMPLETE,
                              10, &m_clErreur, nullptr));
  EXPECT_EQ(TexteW(), L"ab  ");
  // A text without terminator is read within the item only; with the whole
  // item asked, its last unit is left out.
  const char szPlein[4] = {'w', 'x', 'y', 'z'};
  // No terminator is present, so the size alone stops the reading after 4 characters; a read that
  // relied on a terminator would run past the array.
  ASSERT_TRUE(cl.bRemplitPile(szPlein, 18, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(TexteA(), "wxyz");
  // Here the last unit is taken as the terminator's place whatever it holds, so 4 bytes give 3
  // characters and the 'z' is dropped.
  ASSERT_TRUE(cl.bRemplitPile(szPlein, 18, CINiveauPileQB::kOPTION_TEXTE_ENTIER, 4, &m_clErreur, nullptr));
  EXPECT_EQ(TexteA(), "wxy");
}

TEST_F(CINiveauPileTest, BufferItemsAreBoundedByTheItem) {
  CINiveauPileQB cl(nullptr, &m_cl);
  // The item starts with a two-byte length, low byte first: 3, 0 means 3 bytes of content. The
  // size of 6 leaves room for 4, so the length is accepted and the final 0 is not part of the
  // content.
  const unsigned char aby[6] = {3, 0, 'x', 'y', 'z', 0};
  ASSERT_TRUE(cl.bRemplitPile(aby, 28, 0, 6, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.wGetTypeMasque(), 28);
  ASSERT_NE(m_cl.pGetPointeur(), nullptr);
  EXPECT_EQ(std::memcmp(m_cl.pGetPointeur(), "xyz", 3), 0);
  // A length of 0: an empty buffer.
  const unsigned char abyVide[4] = {0, 0, 9, 9};
  // The bytes 9, 9 after the zero length are ignored, and the slot ends with a null pointer rather
  // than a pointer to an empty block.
  ASSERT_TRUE(cl.bRemplitPile(abyVide, 28, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.pGetPointeur(), nullptr);
  // A length beyond the item (size - 2), an item too short for its length
  // word and no item at all are refused with the invalid conversion.
  const unsigned char abyLong[6] = {5, 0, 'x', 'y', 'z', 0};
  // A single byte cannot hold the two-byte length. In abyLong the length is readable but says 5,
  // while 6 - 2 leaves only 4 bytes.
  const unsigned char abyCourt[1] = {0};
  const struct {
    const unsigned char* p;
    unsigned long n;
  } tabRefus[] = {{abyLong, 6}, {abyCourt, 1}, {abyCourt, 0}, {nullptr, 6}};
  // The first refusal supplies the reference code and the later ones must match it, so the test
  // requires one common error without fixing its number.
  unsigned int nErreurLong = 0;
  for (const auto& c : tabRefus) {
    // Clearing the code first makes sure that the one compared below comes from this call and not
    // from the previous case.
    m_clErreur.SetUserErrorCode(0);
    EXPECT_FALSE(cl.bRemplitPile(c.p, 28, 0, c.n, &m_clErreur, nullptr)) << c.n;
    if (nErreurLong == 0) nErreurLong = m_clErreur.nGetUserErrorCode();
    EXPECT_NE(nErreurLong, 0u);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), nErreurLong) << c.n;
  }
  // A fixed-size value is never read from a smaller item.
  const unsigned char abyEntier[4] = {7, 0, 0, 0};
  // Type 8 is read as a 4-byte integer, so an item of 2 bytes is refused even though the array
  // behind it is longer: the declared size decides.
  EXPECT_FALSE(cl.bRemplitPile(abyEntier, 8, 0, 2, &m_clErreur, nullptr));
  ASSERT_TRUE(cl.bRemplitPile(abyEntier, 8, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.Lit<i32>(0), 7);
}

TEST_F(CINiveauPileTest, EnumerationIndexesOutsideTheValues) {
  auto* pcl = new CEnumerationExterne(L"Couleur");
  // The test takes its own reference, given back at the end, so the enumeration stays alive while
  // its address travels as a plain integer.
  pcl->vAddRef();
  for (int i = 0; i < 3; ++i) {
    const std::wstring s = L"V" + std::to_wstring(i);
    pcl->DeclareMembre(Valeur(s.c_str(), STRef{-1, i}));
  }
  // The members are declared first and the real values built from them afterwards; the fills below
  // look values up by index in the result.
  ASSERT_TRUE(pcl->bConstruitValeurReelle());
  CINiveauPileQB cl(nullptr, &m_cl);
  // The cast to the interface comes before the conversion to an integer. With several base classes
  // the interface's address can differ from the object's, and the integer carries no type that
  // could correct it later.
  const unsigned long nInterface = reinterpret_cast<unsigned long>(static_cast<CEnumerationCombinaisonExec*>(pcl));
  // Three values give the indexes 0 to 2, so -1 and 3 are the nearest ones outside on either side.
  for (i32 n : {-1, 3}) {
    m_clErreur.SetUserErrorCode(0);
    EXPECT_FALSE(cl.bRemplitPile(&n, 135, 0, nInterface, &m_clErreur, nullptr)) << n;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1207u);
    // A refused index does not leave the slot as it was: its type carries the 0x100 bit.
    EXPECT_TRUE(m_cl.wGetType() & 0x100);
  }
  i32 n = 2;
  ASSERT_TRUE(cl.bRemplitPile(&n, 135, 0, nInterface, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.wGetType(), 135);
  // The slot points at the enumeration's own value object, not at a copy. The cast gives the
  // address of the base that the slot stores.
  EXPECT_EQ(m_cl.pGetPointeur(), static_cast<CValeurEnumerationExec*>(pcl->vpclGetElement(2)));
  pcl->vRelease();
}

// Ten options take ten bits, hence two bytes: writing the integer 0 clears bytes 0 and 1 and must
// leave byte 2 at 0xFF, since it lies outside the combination.
TEST_F(CINiveauPileTest, IntegerZeroClearsACombinationItem) {
  auto* pcl = new CCombinaisonExterne(L"Dix");
  pcl->vAddRef();
  for (int i = 0; i < 10; ++i) {
    const std::wstring s = L"O" + std::to_wstring(i);
    pcl->DeclareMembre(Option(s.c_str(), STRef{-1, i}));
  }
  ASSERT_TRUE(pcl->bConstruitOptionReelle());
  CINiveauPileQB cl(nullptr, &m_cl);
  cl.EmpileEntier(0);
  unsigned char aby[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const unsigned long nInterface = reinterpret_cast<unsigned long>(static_cast<CEnumerationCombinaisonExec*>(pcl));
  ASSERT_TRUE(cl.bEcritVersBuffer(aby, 136, 0, nInterface, &m_clErreur, nullptr));
  EXPECT_EQ(aby[0], 0);
  EXPECT_EQ(aby[1], 0);
  EXPECT_EQ(aby[2], 0xFF);
  pcl->vRelease();
}

TEST_F(CINiveauPileTest, CombinationAndEnumerationItemsRoundTripThroughTheirTypes) {
  auto* pcl = new CCombinaisonExterne(L"Dix");
  pcl->vAddRef();
  for (int i = 0; i < 10; ++i) {
    const std::wstring s = L"O" + std::to_wstring(i);
    pcl->DeclareMembre(Option(s.c_str(), STRef{-1, i}));
  }
  ASSERT_TRUE(pcl->bConstruitOptionReelle());
  CINiveauPileQB cl(nullptr, &m_cl);
  const unsigned long nInterface = reinterpret_cast<unsigned long>(static_cast<CEnumerationCombinaisonExec*>(pcl));
  // Options 0 and 9 set in the item's bits.
  const unsigned char abyItem[4] = {0x01, 0x02, 0, 0};
  ASSERT_TRUE(cl.bRemplitPile(abyItem, 136, 0, nInterface, &m_clErreur, nullptr)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(m_cl.wGetTypeMasque(), 136);
  EXPECT_NE(m_cl.pGetPointeur(), nullptr);
  // The target starts with bits set everywhere in its first two bytes, so the result also proves
  // that unset options are cleared and not merely left alone.
  unsigned char aby[4] = {0xFF, 0xFF, 0xAA, 0xAA};
  ASSERT_TRUE(cl.bEcritVersBuffer(aby, 136, 0, nInterface, &m_clErreur, nullptr)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(aby[0], 0x01);
  EXPECT_EQ(aby[1], 0x02);
  // Without its interface a combination item is refused.
  EXPECT_FALSE(cl.bRemplitPile(abyItem, 136, 0, 0, &m_clErreur, nullptr));
  pcl->vRelease();

  auto* pclEnum = new CEnumerationExterne(L"Couleur");
  pclEnum->vAddRef();
  for (int i = 0; i < 3; ++i) {
    const std::wstring s = L"V" + std::to_wstring(i);
    pclEnum->DeclareMembre(Valeur(s.c_str(), STRef{-1, i}));
  }
  ASSERT_TRUE(pclEnum->bConstruitValeurReelle());
  const unsigned long nEnum = reinterpret_cast<unsigned long>(static_cast<CEnumerationCombinaisonExec*>(pclEnum));
  i32 n = 2;
  ASSERT_TRUE(cl.bRemplitPile(&n, 135, 0, nEnum, &m_clErreur, nullptr));
  // The starting 99 is no valid index of this enumeration, so a write that did nothing would make
  // the reading back fail.
  unsigned int nEcrit = 99;
  ASSERT_TRUE(cl.bEcritVersBuffer(&nEcrit, 135, 0, nEnum, &m_clErreur, nullptr)) << m_clErreur.nGetUserErrorCode();
  i32 nRelu = static_cast<i32>(nEcrit);
  // The written number is checked by feeding it back in: it must lead to the same value object,
  // index 2, that the slot held before.
  ASSERT_TRUE(cl.bRemplitPile(&nRelu, 135, 0, nEnum, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.pGetPointeur(), static_cast<CValeurEnumerationExec*>(pclEnum->vpclGetElement(2)));
  pclEnum->vRelease();
}

// An enumeration or combination written into an item of another type
// gives the item its associated value; an enumeration value without one is
// refused (1190).
TEST_F(CINiveauPileTest, AssociatedValuesAreWrittenIntoItemsOfOtherTypes) {
  auto* pclEnum = new CEnumerationExterne(L"Taille");
  pclEnum->vAddRef();
  // "Petit" carries the associated integer 77 and "Grand" carries none, which gives one case that
  // writes and one that is refused.
  pclEnum->DeclareMembre(Valeur(L"Petit", STRef{-1, 0}, {}, test::AnyEntier(8, 77)));
  pclEnum->DeclareMembre(Valeur(L"Grand", STRef{-1, 1}));
  ASSERT_TRUE(pclEnum->bConstruitValeurReelle());
  const unsigned long nEnum = reinterpret_cast<unsigned long>(static_cast<CEnumerationCombinaisonExec*>(pclEnum));
  CINiveauPileQB cl(nullptr, &m_cl);
  i32 nIndice = 0;
  ASSERT_TRUE(cl.bRemplitPile(&nIndice, 135, 0, nEnum, &m_clErreur, nullptr));
  i32 n = 0;
  // The target type is 8, not 135, so the associated value 77 is written and not the index 0; the
  // size is an ordinary byte count again.
  ASSERT_TRUE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(n, 77);
  nIndice = 1;
  ASSERT_TRUE(cl.bRemplitPile(&nIndice, 135, 0, nEnum, &m_clErreur, nullptr));
  // The marker -5 shows that a refused write leaves the target untouched.
  n = -5;
  EXPECT_FALSE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1190u);
  EXPECT_EQ(n, -5);
  // The slot lets go of the enumeration's value before the test drops its own reference to the
  // enumeration.
  m_cl.PurgeEtVide(nullptr);
  pclEnum->vRelease();

  auto* pclCombi = new CCombinaisonExterne(L"Droits");
  pclCombi->vAddRef();
  pclCombi->DeclareMembre(Option(L"Lire", STRef{-1, 0}, test::AnyEntier(8, 4)));
  pclCombi->DeclareMembre(Option(L"Ecrire", STRef{-1, 1}, test::AnyEntier(8, 2)));
  ASSERT_TRUE(pclCombi->bConstruitOptionReelle());
  const unsigned long nCombi = reinterpret_cast<unsigned long>(static_cast<CEnumerationCombinaisonExec*>(pclCombi));
  const unsigned char abyItem[1] = {0x01};  // "Lire" alone
  ASSERT_TRUE(cl.bRemplitPile(abyItem, 136, 0, nCombi, &m_clErreur, nullptr)) << m_clErreur.nGetUserErrorCode();
  CSLevel clAttendu;
  // A combination lies in the slot's own value bytes, so they are viewed as the combination
  // itself. The expected number is computed from it and converted to type 8, so the test compares
  // two paths to the same value instead of a fixed constant.
  reinterpret_cast<const CManipuleCombinaison*>(m_cl.pbyGetValeur())->GetValeurAssociee(&clAttendu);
  ASSERT_TRUE(clAttendu.bConvertit(8, nullptr, &m_clErreur));
  n = -1;
  ASSERT_TRUE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(n, clAttendu.Lit<i32>());
  clAttendu.PurgeEtVide(nullptr);
  m_cl.PurgeEtVide(nullptr);
  pclCombi->vRelease();
}

// The slot holds a control, and the write goes through the value the control pushes: 57 set in the
// object arrives in the integer item.
TEST_F(CINiveauPileTest, AControlWritesTheValueItPushes) {
  auto* pclChamp = new test::CObjetTest();
  pclChamp->m_clValeur.SetTypeSimple(8, false);
  pclChamp->m_clValeur.Ecrit<i32>(57);
  CINiveauPileQB cl(nullptr, &m_cl);
  m_cl.SetTypeSimple(138, true);
  m_cl.SetPointeur(static_cast<CGeneriqueObjet*>(pclChamp));
  i32 n = 0;
  EXPECT_TRUE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(n, 57);
  // The slot gives its control back to the test.
  m_cl.SetTypeSimple(0, false);
  // The pointer is cleared by hand so that the purge in TearDown finds no control here after the
  // test has released it.
  m_cl.SetPointeur(nullptr);
  pclChamp->vRelease();
  // A control slot without its control writes nothing.
  m_cl.SetTypeSimple(138, false);
  EXPECT_FALSE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  m_cl.SetTypeSimple(0, false);
}

// A machine whose native objects' default property is the integer the
// test sets; it records the object and the type it was asked for.
class CMachineProprieteDefaut final : public test::CMachineLocale {
 public:
  // The request is recorded before the answer is chosen, so a test can check it even when the push
  // is made to fail. A failure returns before the slot is touched.
  bool bEmpileProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, const CTypeCommun* pclType,
                                  CXError*) override {
    m_pclObjet = pclObjet;
    m_wVoulu = pclType != nullptr ? pclType->wGetType() : 0;
    if (!m_bReponse) return false;
    pclNiveau->SetTypeSimple(8, false);
    // Eight bytes are zeroed before the 4-byte integer goes in, so no remains of an earlier value
    // stay beside it.
    pclNiveau->Ecrit<u64>(0);
    pclNiveau->Ecrit<i32>(m_n);
    return true;
  }
  CObjetDINO* m_pclObjet = nullptr;
  u16 m_wVoulu = 0;
  bool m_bReponse = true;
  i32 m_n = 0;
};

TEST_F(CINiveauPileTest, ANativeObjectWritesItsDefaultPropertyInTheItemsType) {
  CMachineProprieteDefaut clVM;
  clVM.m_n = 321;
  auto* pclObjet = new CObjetDINO();
  // This level gets a machine, unlike those of the other tests, because the default property is
  // obtained through it.
  CINiveauPileQB cl(&clVM, &m_cl);
  m_cl.SetTypeSimple(111, false);
  m_cl.SetPointeur(pclObjet);
  i32 n = 0;
  ASSERT_TRUE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(n, 321);
  EXPECT_EQ(clVM.m_pclObjet, pclObjet);
  // The machine is asked for type 8, the item's type, so the property can be produced directly in
  // the form the item needs.
  EXPECT_EQ(clVM.m_wVoulu, 8);
  // A failed push writes nothing.
  clVM.m_bReponse = false;
  n = 5;
  EXPECT_FALSE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(n, 5);
  // A native-object slot without its object writes nothing either.
  m_cl.SetPointeur(nullptr);
  clVM.m_bReponse = true;
  EXPECT_FALSE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(n, 5);
  m_cl.SetTypeSimple(0, false);
  pclObjet->vRelease();
}

TEST_F(CINiveauPileTest, TheAnsiLevelOnlyPushes) {
  // The last argument is the code page for the conversion: in 1252 the character U+00E9 is the
  // single byte 0xE9, so the text becomes three bytes.
  CINiveauPileEmpileAnsi cl(nullptr, &m_cl, 1252);
  CAny clValeur;
  clValeur.__nSetString(L"\u00E9t\u00E9", -1, nullptr);
  ASSERT_TRUE(cl.bEmpileCAny(&clValeur, &m_clErreur));
  EXPECT_EQ(m_cl.wGetType(), 19);
  EXPECT_EQ(TexteA(), "\xE9t\xE9");
  CAny clLu;
  EXPECT_FALSE(cl.bRecupereAnyValeur(&clLu, &m_clErreur));
  EXPECT_FALSE(cl.bRecupereAnyObjetOuValeur(&clLu, &m_clErreur));
  i32 n = 0;
  EXPECT_FALSE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  // The pointer and the type start with recognisable values, which shows that Recupere changes
  // neither of them here nor takes anything out of the slot.
  void* p = &n;
  unsigned short w = 77;
  cl.Recupere(&p, &w);
  EXPECT_EQ(p, &n);
  EXPECT_EQ(w, 77);
  EXPECT_EQ(m_cl.wGetType(), 19);
}

TEST_F(CINiveauPileTest, SharedOperationsAndTheCommonLevel) {
  CINiveauPileCommun cl(nullptr, &m_cl);
  cl.EmpileEntier(42);
  EXPECT_EQ(cl.vnGetEntier(), 42);
  i32 n = 0;
  ASSERT_TRUE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  EXPECT_EQ(n, 42);
  // A point cannot be written as an integer: place 67.
  m_cl.PurgeEtVide(nullptr);
  m_cl.SetTypeSimple(150, false);
  EXPECT_FALSE(cl.bEcritVersBuffer(&n, 8, 0, 4, &m_clErreur, nullptr));
  cl.EmpileBooleen(5);
  EXPECT_EQ(m_cl.wGetType(), 1);
  cl.EmpileChaine(L"abc");
  EXPECT_EQ(TexteW(), L"abc");
  cl.EmpileChaine(L"");
  EXPECT_EQ(m_cl.pGetPointeur(), nullptr);
  const i32 nSource = 7;
  // The common level accepts a size of 0 for type 8, where the database level above refuses a size
  // that is too small. The 0x100 bit of the type asked for is kept in the slot.
  ASSERT_TRUE(cl.bRemplitPile(&nSource, 8 | 0x100, 0, 0, &m_clErreur, nullptr));
  EXPECT_EQ(m_cl.wGetType(), 8 | 0x100);
  void* p = nullptr;
  unsigned short w = 0;
  cl.Recupere(&p, &w);
  // The type handed out is without the 0x100 bit: the slot held 8 | 0x100 and the caller gets 8.
  EXPECT_EQ(w, 8);
}

}  // namespace
}  // namespace vj
