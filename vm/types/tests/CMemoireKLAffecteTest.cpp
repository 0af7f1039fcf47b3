// Assignment and conversion of typed memory: fixed, Pascal and capacity
// strings and blocks (known bytes), truncation and its warning, decimals,
// the simple arrays, string convertibility and memory read as a dynamic
// value. Conversions go through the fake machine library bound as the
// machine's conversion; its allocator and factory counts show that every
// string and decimal made is given back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/Octets.h"
#include "tests/support/JournalEnregistreur.h"
#include "tests/support/MachineLocale.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringArray.h"
#include "util/values/CDecimal.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CKLArray.h"

namespace vj {

// Checks how CMemoireKL stores a value of one type in memory of another, and how typed memory is
// read back into a CAny or a CSLevel. Most cases build a source in a small holder or a local
// buffer, call one static function of CMemoireKL, then compare its result and the bytes it left.
// The string and block functions answer 0 for a value stored whole, 2 for one cut to fit and at
// least 100 for a failed conversion. Slots filled by hand carry their own references, so their
// purge at the end of a test belongs to the case.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CMemoireKLAffecteTest : public test::CTestMachineCalcul {
 protected:
  // Typed memory of a shared string (the value holds one reference).
  struct STChaineA {
    // Memory of type TypeDSTRA is the string object itself, so p() gives the address of cl and not
    // that of its characters. The holder must stay alive as long as that address is used.
    explicit STChaineA(const char* psz) : cl(psz) {}
    const void* p() const { return &cl; }
    CXYString<char> cl;
  };
  struct STChaineW {
    explicit STChaineW(const wchar_t* psz) : cl(psz) {}
    const void* p() const { return &cl; }
    CXYString<wchar_t> cl;
  };
  // Copies n raw bytes into a vector, so that a whole field is compared at once and a mismatch
  // prints each byte. The caller guarantees that n bytes are readable at p.
  static std::vector<unsigned char> Octets(const void* p, int n) {
    const auto* pby = static_cast<const unsigned char*>(p);
    return {pby, pby + n};
  }

  // As a member of the derived class, it is built after m_clMachine and destroyed before it, so
  // the factory pointer taken here stays valid for its whole life.
  test::CInstalleVMFactory m_installeFabrique{m_clMachine.piFactory()};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CMemoireKLAffecteTest, FixedFieldsArePaddedOrCut) {
  // The second argument is the size of the field: five characters, with no room for a zero.
  const CTypeCommun clFixe5(22, 5);
  // "abcdefg" has seven characters for five places, so "abcde" is kept and the code is 2. "abcde"
  // fills the field exactly and answers 0: a full field is no truncation. The empty text gives
  // five spaces, not five zeros.
  struct {
    const char* psz;
    std::vector<unsigned char> attendu;
    int nCode;
  } cas[] = {
      {"abc", {0x61, 0x62, 0x63, 0x20, 0x20}, 0},
      {"abcdefg", {0x61, 0x62, 0x63, 0x64, 0x65}, 2},
      {"", {0x20, 0x20, 0x20, 0x20, 0x20}, 0},
      {"abcde", {0x61, 0x62, 0x63, 0x64, 0x65}, 0},
  };
  for (const auto& c : cas) {
    // The first five bytes start at 1, so a place that was not written shows up. The sixth, 0x77,
    // lies just past the field and must survive.
    unsigned char aby[6] = {1, 1, 1, 1, 1, 0x77};
    // An 8-bit shared string is read in place; a wide one is converted.
    const STChaineA sa(c.psz);
    EXPECT_EQ(CMemoireKL::nAffecteFIXE(sa.p(), CTypeCommun::TypeDSTRA, aby, clFixe5, 0, nullptr, nullptr, nullptr),
              c.nCode);
    EXPECT_EQ(Octets(aby, 5), c.attendu) << c.psz;
    EXPECT_EQ(aby[5], 0x77);  // no terminating zero written
    // Widening character by character is enough here because the texts of the table are plain
    // ASCII.
    std::wstring s(c.psz, c.psz + std::strlen(c.psz));
    const STChaineW sw(s.c_str());
    // Without this reset, the second pass would find the right bytes already left by the 8-bit
    // assignment and would prove nothing.
    std::memset(aby, 1, 5);
    EXPECT_EQ(CMemoireKL::nAffecteFIXE(sw.p(), CTypeCommun::TypeDSTRW, aby, clFixe5, 0, nullptr, nullptr, nullptr),
              c.nCode);
    EXPECT_EQ(Octets(aby, 5), c.attendu) << c.psz;
  }
  // From a zero-terminated field and from an integer.
  unsigned char aby[5];
  // The zero at the third place ends the text before the size of 4 does: 'z' is not copied, and
  // the three places after "xy" become spaces.
  const char szChamp[4] = {'x', 'y', 0, 'z'};
  EXPECT_EQ(CMemoireKL::nAffecteFIXE(szChamp, CTypeCommun(23, 4), aby, clFixe5, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Octets(aby, 5), (std::vector<unsigned char>{'x', 'y', ' ', ' ', ' '}));
  // The number becomes text first, then follows the same padding rule: two digits and three
  // spaces.
  const i32 n = 42;
  EXPECT_EQ(CMemoireKL::nAffecteFIXE(&n, CTypeCommun::TypeI4, aby, clFixe5, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Octets(aby, 5), (std::vector<unsigned char>{'4', '2', ' ', ' ', ' '}));
}

TEST_F(CMemoireKLAffecteTest, AFailedConversionLeavesTheFieldAsItWas) {
  // Five different values, so that padding, clearing or a partial write would each change the
  // comparison.
  unsigned char aby[5] = {9, 8, 7, 6, 5};
  const i32 aPoint[2] = {};  // a point: the matrix makes no text of it
  const CTypeCommun clPoint(150);
  EXPECT_GE(CMemoireKL::nAffecteFIXE(aPoint, clPoint, aby, CTypeCommun(22, 5), 0, nullptr, nullptr, &m_clErreur), 100);
  EXPECT_EQ(Octets(aby, 5), (std::vector<unsigned char>{9, 8, 7, 6, 5}));
  // The machine's conversion error handling: the invalid conversion.
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
  // The next lines copy the pointer held by clAvant into a raw buffer without taking a reference.
  // That buffer is only a borrowed view: it is never ended, and clAvant alone gives the block
  // back. If a failed assignment released the old string, it would free a block that clAvant still
  // uses.
  void* pAvant = nullptr;
  CXYString<char> clAvant("garde");
  std::memcpy(&pAvant, &clAvant, sizeof pAvant);
  unsigned char abyChaine[8];
  std::memcpy(abyChaine, &pAvant, sizeof pAvant);
  EXPECT_GE(CMemoireKL::nAffecteDSTRA(aPoint, clPoint, abyChaine, CTypeCommun::TypeDSTRA, 0, nullptr, nullptr, nullptr),
            100);
  EXPECT_EQ(std::memcmp(abyChaine, &pAvant, sizeof pAvant), 0);  // the string it held stays
}

TEST_F(CMemoireKLAffecteTest, PascalFieldsHoldTheKeptLength) {
  // One length byte, three characters and one byte beyond the field: the last 0xAA must remain
  // after both assignments.
  unsigned char aby[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  const STChaineA s("abcdef");
  EXPECT_EQ(CMemoireKL::nAffectePASCAL(s.p(), CTypeCommun::TypeDSTRA, aby, CTypeCommun(21, 3), 0, nullptr, nullptr,
                                       nullptr),
            2);
  // The first byte is 3, the number of characters kept, and not 6, the length of the source. A
  // reader that trusted the source length would run past the field.
  EXPECT_EQ(Octets(aby, 5), (std::vector<unsigned char>{3, 'a', 'b', 'c', 0xAA}));
  const STChaineA s2("z");
  EXPECT_EQ(CMemoireKL::nAffectePASCAL(s2.p(), CTypeCommun::TypeDSTRA, aby, CTypeCommun(21, 3), 0, nullptr, nullptr,
                                       nullptr),
            0);
  // 'b' and 'c' come from the first assignment. Only the length byte tells where the text ends, so
  // nothing may read these leftovers as part of the value.
  EXPECT_EQ(Octets(aby, 5), (std::vector<unsigned char>{1, 'z', 'b', 'c', 0xAA}));  // the rest untouched
}

TEST_F(CMemoireKLAffecteTest, CapacityStringsKeepTheirZero) {
  const STChaineA s("abcdef");
  // A capacity of 4 takes five places, four characters and the zero. The sixth '#' shows that
  // nothing is written after that zero.
  char sz[6] = {'#', '#', '#', '#', '#', '#'};
  EXPECT_EQ(CMemoireKL::nAffecteDSTRA(s.p(), CTypeCommun::TypeDSTRA, sz, CTypeCommun(19, 4), 0, nullptr, nullptr,
                                      nullptr),
            2);
  EXPECT_EQ(Octets(sz, 6), (std::vector<unsigned char>{'a', 'b', 'c', 'd', 0, '#'}));
  const STChaineW sw(L"abcdef");
  // Six places cover the larger case below, a capacity of 5 and its zero.
  wchar_t szw[6];
  // The destination is given here as the plain number 4 instead of a type, and the result shows it
  // taken as a capacity: four characters, then the zero.
  EXPECT_EQ(CMemoireKL::nAffecteDSTRW(sw.p(), CTypeCommun::TypeDSTRW, szw, 4, 0, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(std::wstring(szw), L"abcd");
  // An 8-bit text into a wide capacity string goes through the conversion.
  EXPECT_EQ(CMemoireKL::nAffecteDSTRW(s.p(), CTypeCommun::TypeDSTRA, szw, CTypeCommun(16, 5), 0, nullptr, nullptr,
                                      nullptr),
            2);
  // Six characters reach a capacity of 5, so the last one is dropped and the code is 2, as on the
  // path where no change of width is needed.
  EXPECT_EQ(std::wstring(szw), L"abcde");
}

TEST_F(CMemoireKLAffecteTest, TruncationIsAWarningWhenTheMachineAsks) {
  // The journal is declared before the machine that keeps a pointer to it, so it is destroyed
  // after that machine.
  test::CJournalEnregistreur clJournal;
  test::CMachineLocale vm(&clJournal);
  const STChaineA s("abcdef");
  unsigned char aby[3];
  // With the option not yet set, the cut still answers 2 but leaves no warning. The result code
  // and the warning are therefore separate signals.
  EXPECT_EQ(CMemoireKL::nAffecteFIXE(s.p(), CTypeCommun::TypeDSTRA, aby, CTypeCommun(22, 3), 0, nullptr, &vm, nullptr),
            2);
  EXPECT_TRUE(clJournal.tabWarnings().empty());
  clJournal.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);
  EXPECT_EQ(CMemoireKL::nAffecteFIXE(s.p(), CTypeCommun::TypeDSTRA, aby, CTypeCommun(22, 3), 0, nullptr, &vm, nullptr),
            2);
  // Two assignments were cut so far, yet there is one warning: only the cut made after the option
  // was set is recorded.
  EXPECT_EQ(clJournal.tabWarnings(), (std::vector<unsigned int>{1172}));
  unsigned char abyBin[2];
  // Three bytes for a fixed block of two, so the cut of a block goes through the same option as
  // the cut of a text.
  CKLBIN clBloc(reinterpret_cast<const unsigned char*>("xyz"), 3);
  EXPECT_EQ(CMemoireKL::nAffecteBIN(&clBloc, CTypeCommun::TypeBIN, abyBin, CTypeCommun(28, 2), 0, nullptr, &vm, nullptr),
            2);
  EXPECT_EQ(clJournal.tabWarnings().size(), 2u);
  EXPECT_EQ(Octets(abyBin, 2), (std::vector<unsigned char>{'x', 'y'}));
}

TEST_F(CMemoireKLAffecteTest, SharedStringsAndBlocksAreReplacedAfterTheNewOneIsMade) {
  // The target starts with a text of its own, so that the assignment has something to replace.
  CXYString<wchar_t> clCible(L"ancien");
  const STChaineW s(L"nouveau");
  EXPECT_EQ(CMemoireKL::nAffecteDSTRW(s.p(), CTypeCommun::TypeDSTRW, &clCible, CTypeCommun::TypeDSTRW, 0, nullptr,
                                      nullptr, nullptr),
            0);
  // Comparing the pointers proves that both strings use one block: between equal types the
  // assignment shares the text and copies no characters.
  EXPECT_EQ(clCible.pszGet(), s.cl.pszGet());  // shared
  // Onto itself: the value is not freed before it is read.
  EXPECT_EQ(CMemoireKL::nAffecteDSTRW(&clCible, CTypeCommun::TypeDSTRW, &clCible, CTypeCommun::TypeDSTRW, 0, nullptr,
                                      nullptr, nullptr),
            0);
  EXPECT_STREQ(clCible.pszGet(), L"nouveau");
  const i32 n = -3;
  // The target starts empty, and the integer has no text to share, so the string receives a newly
  // made one.
  CXYString<char> clA;
  EXPECT_EQ(CMemoireKL::nAffecteDSTRA(&n, CTypeCommun::TypeI4, &clA, CTypeCommun::TypeDSTRA, 0, nullptr, nullptr,
                                      nullptr),
            0);
  EXPECT_STREQ(clA.pszGet(), "-3");

  // A fixed block: its other bytes are left as they were.
  unsigned char aby[5] = {9, 9, 9, 9, 9};
  CKLBIN clBloc(reinterpret_cast<const unsigned char*>("ab"), 2);
  EXPECT_EQ(CMemoireKL::nAffecteBIN(&clBloc, CTypeCommun::TypeBIN, aby, CTypeCommun(28, 5), 0, nullptr, nullptr,
                                    nullptr),
            0);
  // Unlike a fixed text field, a block is not padded: two bytes are written, three 9s remain, and
  // the code is 0 because nothing was lost.
  EXPECT_EQ(Octets(aby, 5), (std::vector<unsigned char>{'a', 'b', 9, 9, 9}));
  CKLBIN clCibleBloc;
  EXPECT_EQ(CMemoireKL::nAffecteBIN(&clBloc, CTypeCommun::TypeBIN, &clCibleBloc, CTypeCommun::TypeBIN, 0, nullptr,
                                    nullptr, nullptr),
            0);
  // Same data pointer on both sides: a block assigned to a block of the same type is shared, like
  // a string.
  EXPECT_EQ(clCibleBloc.pbyGet(), clBloc.pbyGet());
}

TEST_F(CMemoireKLAffecteTest, DecimalsAreStoredPackedAndReadAsText) {
  // The precision is in the high byte and the scale in the low one: (10 << 8) | 2 is 0x0A02, ten
  // digits with two after the point.
  const CTypeCommun clDecimal(13, (10 << 8) | 2);
  unsigned char aby[16] = {};
  const i32 n = 42;
  ASSERT_TRUE(CMemoireKL::bAffecteDECIMAL(&n, CTypeCommun::TypeI4, aby, clDecimal, 0, nullptr, nullptr, nullptr));
  wchar_t sz[CMemoireKL::kTAILLE_TEXTE_DECIMAL];
  ASSERT_TRUE(CMemoireKL::bConv_DECIMAL_Memoire_PCXSTR(aby, clDecimal, sz));
  // The scale of 2 does not show in the text: a whole number is read back as "42", without
  // trailing zeros.
  EXPECT_STREQ(sz, L"42");
  // A point is no number: the decimal stays.
  const i32 aPoint[2] = {};
  EXPECT_FALSE(CMemoireKL::bAffecteDECIMAL(aPoint, CTypeCommun(150), aby, clDecimal, 0, nullptr, nullptr, nullptr));
  ASSERT_TRUE(CMemoireKL::bConv_DECIMAL_Memoire_PCXSTR(aby, clDecimal, sz));
  EXPECT_STREQ(sz, L"42");  // unchanged
  // Read back as a dynamic value.
  CAny clValeur;
  ASSERT_EQ(CMemoireKL::eConvToAny(aby, clDecimal, clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 13);
  int nValeur = 0;
  // Closes the loop: the integer went into packed form, then into a dynamic value, and comes out
  // as the same 42.
  ASSERT_TRUE(CMemoireKL::bConvToI4(clValeur, nValeur, nullptr, nullptr));
  EXPECT_EQ(nValeur, 42);
}

TEST_F(CMemoireKLAffecteTest, SimpleArraysByLanguageIndex) {
  // Indexes count from 1 and the answer counts from 0, so 12 gives 11. The value -1 is accepted
  // and designates the first element, like 1, whereas 0 is refused with -1 and error 1129. A
  // caller must test the answer before using it.
  EXPECT_EQ(CMemoireKL::nVerifieIndiceTableauSimple(-1, nullptr), 0);
  EXPECT_EQ(CMemoireKL::nVerifieIndiceTableauSimple(1, nullptr), 0);
  EXPECT_EQ(CMemoireKL::nVerifieIndiceTableauSimple(12, nullptr), 11);
  EXPECT_EQ(CMemoireKL::nVerifieIndiceTableauSimple(0, &m_clErreur), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1129u);

  CKLINTArray clEntiers;
  CSLevel cl;
  // The slot is filled by hand: its type is set first, then a value of the matching size is
  // written.
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(17);
  // Index -1 writes the first element, which is read back below with index 1.
  ASSERT_TRUE(CMemoireKL::bAffecteINT_ARR(&cl, &clEntiers, -1, nullptr, nullptr, nullptr));
  EXPECT_EQ(clEntiers[0], 17);
  CSLevel clLu;
  ASSERT_TRUE(CMemoireKL::bEmpileINT_ARR(&clLu, &clEntiers, 1, nullptr));
  EXPECT_EQ(clLu.wGetType(), 8);
  EXPECT_EQ(clLu.Lit<i32>(), 17);
  // Index 0 is refused on reading as well.
  EXPECT_FALSE(CMemoireKL::bEmpileINT_ARR(&clLu, &clEntiers, 0, &m_clErreur));
  // A text converted into an integer element beyond the capacity.
  CSLevel clTexte;
  CXYString<wchar_t> s(L"25");
  clTexte.SetTypeSimple(16, true);
  clTexte.SetPointeur(s.pszGetBuffer());
  // The slot now holds the block of s as an owner, so it needs a reference of its own. Without
  // this line, s and the slot would both give back the same one.
  strblock::Partage(s.pszGetBuffer());
  ASSERT_TRUE(CMemoireKL::bAffecteINT_ARR(&clTexte, &clEntiers, 30, nullptr, nullptr, nullptr));
  // Index 30 enlarges the array to exactly 30 elements, and the value lands in element 29.
  EXPECT_EQ(clEntiers.nGetNbElement(), 30);
  EXPECT_EQ(clEntiers[29], 25);

  CXYStringArray<wchar_t> clChaines;
  ASSERT_TRUE(CMemoireKL::bAffecteDSTRX_ARR(&clTexte, &clChaines, 3, nullptr, nullptr, nullptr));
  EXPECT_EQ(clChaines.nGetNbElements(), 3);
  // A text put in a text array is shared, even when the array had to grow to receive it.
  EXPECT_EQ(clChaines[2].pszGet(), s.pszGet());  // shared
  // The integer slot is converted on the way: element 0 receives the text "17".
  ASSERT_TRUE(CMemoireKL::bAffecteDSTRX_ARR(&cl, &clChaines, -1, nullptr, nullptr, nullptr));
  EXPECT_STREQ(clChaines[0].pszGet(), L"17");
  CSLevel clChaine;
  ASSERT_TRUE(CMemoireKL::bEmpileDSTRX_ARR(&clChaine, &clChaines, 3, nullptr));
  EXPECT_EQ(clChaine.wGetType(), 16);
  // Reading pushes a counted reference, not a borrowed pointer, so this slot has to be purged even
  // though the array still holds the text.
  EXPECT_TRUE(clChaine.bProprietaire());
  EXPECT_EQ(clChaine.pGetPointeur(), s.pszGetBuffer());
  clChaine.PurgeEtVide(nullptr);

  CKLANYArray clValeurs;
  ASSERT_TRUE(CMemoireKL::bAffecteANY_ARR(&clTexte, &clValeurs, 2, nullptr, nullptr));
  EXPECT_EQ(clValeurs.nGetNbElement(), 2);
  EXPECT_EQ(clValeurs[1].nGetType(), 16);
  CSLevel clAny;
  ASSERT_TRUE(CMemoireKL::bEmpileANY_ARR(&clAny, &clValeurs, 2, nullptr));
  EXPECT_EQ(clAny.wGetType(), 16);
  clAny.PurgeEtVide(nullptr);
  // Gives back the reference added by hand above. It comes last because the slot was the source of
  // several assignments.
  clTexte.PurgeEtVide(nullptr);
}

TEST_F(CMemoireKLAffecteTest, StringConvertibility) {
  // The size counts as much as the type code: 16 with a capacity needs a temporary string, 16
  // alone is direct. Bits above the low byte do not change the answer in these rows: 0x1024 has
  // the low byte 36 and is classed like 36.
  struct {
    CTypeCommun cl;
    CMemoireKL::EConvertibleChaine e;
  } cas[] = {
      {CTypeCommun(13), CMemoireKL::ECC_TEMPORAIRE}, {CTypeCommun(22, 5), CMemoireKL::ECC_TEMPORAIRE},
      {CTypeCommun(16, 4), CMemoireKL::ECC_TEMPORAIRE}, {CTypeCommun(16), CMemoireKL::ECC_DIRECT},
      {CTypeCommun(0x0108), CMemoireKL::ECC_DIRECT},   {CTypeCommun(129), CMemoireKL::ECC_DIRECT},
      {CTypeCommun(36), CMemoireKL::ECC_STRUCTURE},    {CTypeCommun(0x1024), CMemoireKL::ECC_STRUCTURE},
      {CTypeCommun(37), CMemoireKL::ECC_NON},          {CTypeCommun(31), CMemoireKL::ECC_NON},
  };
  for (const auto& c : cas) EXPECT_EQ(CMemoireKL::eTypeConvertibleChaine(c.cl), c.e) << c.cl.wGetType();
}

TEST_F(CMemoireKLAffecteTest, MemoryReadAsADynamicValue) {
  // A fixed field keeps its trailing spaces; an 8-bit date becomes a wide
  // one unless asked to stay 8-bit.
  const char szFixe[5] = {'a', 'b', ' ', ' ', ' '};
  // One value serves the whole test, so each successful conversion also has to replace what the
  // previous one left, often of another type.
  CAny clValeur;
  ASSERT_EQ(CMemoireKL::eConvToAny(szFixe, CTypeCommun(22, 5), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 19);
  EXPECT_EQ(std::string(static_cast<const CXYString<char>*>(clValeur.pGetValeur())->pszGet()), "ab   ");
  const char szDate[9] = "20240229";
  ASSERT_EQ(CMemoireKL::eConvToAny(szDate, CTypeCommun(128), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 24);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(clValeur.pGetValeur())), L"20240229");
  ASSERT_EQ(CMemoireKL::eConvToAny(szDate, CTypeCommun(128), clValeur, CMemoireKL::kANY_DATE_ANSI, nullptr),
            CMemoireKL::ECA_FAIT);
  // With the flag, the value keeps type 128, the one of the memory it was read from.
  EXPECT_EQ(clValeur.nGetType(), 128);

  // The length byte says 2, so 'z' is left out although the field has room for three.
  const unsigned char abyPascal[4] = {2, 'x', 'y', 'z'};
  ASSERT_EQ(CMemoireKL::eConvToAny(abyPascal, CTypeCommun(21, 3), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_STREQ(static_cast<const CXYString<char>*>(clValeur.pGetValeur())->pszGet(), "xy");
  // The text stops at its first zero and not at the capacity of 4: L'q' is a leftover and must not
  // be read.
  const wchar_t szCapacite[5] = {L'a', L'b', 0, L'q', 0};
  ASSERT_EQ(CMemoireKL::eConvToAny(szCapacite, CTypeCommun(16, 4), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_STREQ(static_cast<const CXYString<wchar_t>*>(clValeur.pGetValeur())->pszGet(), L"ab");

  // The null flag passes to the value.
  const i32 n = 7;
  ASSERT_EQ(CMemoireKL::eConvToAny(&n, CTypeCommun(0x0108), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 0x0108);
  // Type 0 is a success, not an error: the value simply takes type 0.
  ASSERT_EQ(CMemoireKL::eConvToAny(&n, CTypeCommun(0), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 0);

  // Forms of one side only: the other answers "not converted", unchanged.
  clValeur.__SetType(8);
  EXPECT_EQ(CMemoireKL::eConvToAny(szFixe, CTypeCommun(22, 5), clValeur, CMemoireKL::kANY_NIVEAU, nullptr),
            CMemoireKL::ECA_NON_CONVERTI);
  // The conversions receive the address of this variable, that is, memory that holds a null
  // pointer, and not a null address.
  void* pNul = nullptr;
  EXPECT_EQ(CMemoireKL::eConvToAny(&pNul, CTypeCommun(110), clValeur, 0, nullptr), CMemoireKL::ECA_NON_CONVERTI);
  EXPECT_EQ(CMemoireKL::eConvToAny(&pNul, CTypeCommun(144), clValeur, CMemoireKL::kANY_NIVEAU, nullptr),
            CMemoireKL::ECA_NON_CONVERTI);
  // Still the type set by hand before the three refusals, so none of them touched the value.
  EXPECT_EQ(clValeur.nGetType(), 8);
  // A procedure with no single procedure: failure with 1177.
  EXPECT_EQ(CMemoireKL::eConvToAny(&pNul, CTypeCommun(61), clValeur,
                                   CMemoireKL::kANY_NIVEAU | CMemoireKL::kANY_PROCEDURE, &m_clErreur),
            CMemoireKL::ECA_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1177u);

  // A dynamic value's memory is copied; a table of values is copied, never
  // shared with the slot that owns it.
  CAny clSource;
  clSource.__SetType(8);
  clSource.pclGetKind()->SetValue(&n);
  ASSERT_EQ(CMemoireKL::eConvToAny(&clSource, CTypeCommun(31), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 8);
  CSLevel clTable;
  // The slot makes its own table from this one-element description, which only points to clSource.
  clTable.CopieTableauValeur(STTabAny{&clSource, 1});
  ASSERT_EQ(CMemoireKL::eConvToAny(clTable.pbyGetValeur(), clTable.clGetType(), clValeur,
                                   CMemoireKL::kANY_NIVEAU | CMemoireKL::kANY_PARTAGE, nullptr),
            CMemoireKL::ECA_FAIT);
  // A byte copy used to look inside the value. It takes no reference, so clValeur remains the
  // owner of the table.
  STTabAny st;
  std::memcpy(&st, clValeur.pGetValeur(), sizeof st);
  EXPECT_EQ(st.nNb, 1);
  // The pointers differ even though sharing was asked for: otherwise the purge below would free a
  // table that the value still uses.
  EXPECT_NE(static_cast<void*>(st.pclTab), clTable.pGetPointeur());
  clTable.PurgeEtVide(nullptr);
}

TEST_F(CMemoireKLAffecteTest, ObjectsReadAsADynamicValueThroughTheirHome) {
  test::CInstalleServicesValeur clServices(&gclServicesValeurVM);
  auto* pclClasse = new test::CClasseDeuxMembres(L"C");
  // The test's own reference, which keeps the class alive until the Release at the end.
  pclClasse->AddRef();
  test::CMachineLocale vm;
  CInstanceClasse* pclInstance = vm.pclAlloueInstanceClasse(pclClasse);
  unsigned char aby[24] = {};
  // The memory of an object starts with the pointer to its instance; the bytes after it stay at
  // zero.
  std::memcpy(aby, &pclInstance, sizeof pclInstance);
  CAny clValeur;
  ASSERT_EQ(CMemoireKL::eConvToAny(aby, CTypeCommun(37), clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 108);
  EXPECT_EQ(pclInstance->nGetCompteTotal(), 2);  // the value's object holds it
  // Changing the type drops the object that the value held, and the count falls from 2 to 1, the
  // reference of the test.
  clValeur.__SetType(0);
  EXPECT_EQ(pclInstance->nGetCompteTotal(), 1);

  // A static structure: the value refers to it through its reference.
  unsigned char abyStructure[test::CClasseDeuxMembres::kTAILLE] = {};
  CTypeCommun clStructure(36);
  // Type 36 alone does not say which structure the bytes hold; the class attached here does.
  clStructure.SetTypeStructure(pclClasse);
  ASSERT_EQ(CMemoireKL::eConvToAny(abyStructure, clStructure, clValeur, 0, nullptr), CMemoireKL::ECA_FAIT);
  EXPECT_EQ(clValeur.nGetType(), 108);
  // The order matters from here on: the value lets go first, then the instance is released, then
  // the type is reset. The class reference goes last, when nothing above needs the class any more.
  clValeur.__SetType(0);
  CKLClass::s_bLibereInstance(pclInstance, 0, &vm);
  clStructure.Init();
  pclClasse->Release();
}

}  // namespace
}  // namespace vj
