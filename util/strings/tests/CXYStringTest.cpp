/*
 * Checks reference-counted, copy-on-write strings in a wide and an 8-bit form, looking at the text
 * and also at block addresses, share counts, flags words and allocator counters, so that a wrong
 * decision to share or copy shows even when the text is right. The tests use the recording
 * allocator m_alloc that the fixture supplies. Setting its nAccordees to 0 makes requests fail,
 * and it must go back to -1 before anything later needs memory. A scoped CInstalleStrMemAlloc puts
 * another allocator, or none, in its place. Most tests run a table of small cases, and the last
 * one compares random operations with std::wstring.
 */
#include "util/strings/CXYString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "tests/support/FakeStrMemAlloc.h"

namespace vj {
namespace {

using test::CInstalleStrMemAlloc;

// Finds the header from the text pointer, so the string must own a block. An empty string points
// at the common ChaineVide, which is why tests that may meet one use nGetCompteur or check
// bEstVide first.
const STStrBlockHeader* H(const CWString& s) { return strblock::Header(s.pszGet()); }
const STStrBlockHeader* H(const CAString& s) { return strblock::Header(s.pszGet()); }
// Builds the copy from the stored length and not up to the first zero, so a wrong length makes the
// comparison fail even when the characters before the terminator are right.
std::wstring W(const CWString& s) { return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }
std::string A(const CAString& s) { return std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }
CWString Wide(const wchar_t* text) { return CWString(text); }

// Every test runs with a recording allocator installed and checks that no
// block is left behind.
class CXYStringTest : public test::CTestAllocateurCompte {};

// ---- Sharing and copy on write

TEST_F(CXYStringTest, AssignmentSharesTheBlockAndCopyOnWriteKeepsTheOriginal) {
  CWString a(L"abc");
  const wchar_t* block = a.pszGet();
  CWString b;
  b = a;
  EXPECT_EQ(b.pszGet(), block);
  EXPECT_EQ(H(a)->nCount, 2);
  // One allocation for two strings: the assignment took a share and asked for no memory.
  EXPECT_EQ(m_alloc.nAllocs.load(), 1);

  // b holds a share of a block whose count is 2, so the append has to move b to a block of its
  // own. Writing in place would also change a.
  ASSERT_EQ(b.nConcat(L"d", 1), 0);
  EXPECT_NE(b.pszGet(), block);
  EXPECT_EQ(W(a), L"abc");
  EXPECT_EQ(W(b), L"abcd");
  EXPECT_EQ(a.pszGet(), block);
  EXPECT_EQ(H(a)->nCount, 1);
  EXPECT_EQ(H(b)->nCount, 1);
  // nLength counts bytes, not characters: 3 characters of 4 bytes give 12, and 4 give 16. The
  // expected values in these tests rely on a 4-byte wchar_t.
  EXPECT_EQ(H(a)->nLength, 12u);
  EXPECT_EQ(H(b)->nLength, 16u);

  CWString c(a);   // copy construction shares too
  EXPECT_EQ(H(a)->nCount, 2);
  c = c;           // self-assignment changes nothing
  EXPECT_EQ(H(a)->nCount, 2);
  // b left for its own block earlier, so the two shares here are those of a and c. d takes over
  // c's share, and the count stays at 2 where a copy would have made it 3.
  CWString d(std::move(c));   // a move takes the share without counting
  EXPECT_TRUE(c.bEstVide());
  EXPECT_EQ(H(a)->nCount, 2);
}

TEST_F(CXYStringTest, BlockLayoutOfBothForms) {
  CAString a("xyz");
  EXPECT_EQ(H(a)->dwFlags, 0u);
  EXPECT_EQ(H(a)->nCount, 1);
  // Three bytes of text get a block of 104: small requests are rounded up. Later tests build on
  // this number to choose texts that just fit or just miss.
  EXPECT_EQ(H(a)->nCapacity, 104u);
  EXPECT_EQ(H(a)->nLength, 3u);
  // Starts at a non-zero value so that the check below passes only if four zero bytes really
  // follow the text. Bytes 3 to 6 are read, well within the 104 of the block.
  u32 terminator = 1;
  std::memcpy(&terminator, a.pszGet() + 3, 4);   // a 32-bit zero in the 8-bit form too
  EXPECT_EQ(terminator, 0u);

  CWString w(L"xyz");
  EXPECT_EQ(H(w)->nLength, 12u);
  EXPECT_EQ(w.nGetLongueur(), 3);
  EXPECT_EQ(w.dwGetTailleOctets(), 12u);
  EXPECT_EQ(w.pszGet()[3], L'\0');
}

TEST_F(CXYStringTest, EmptyResultsAreNullAndReadAsTheEmptyText) {
  // Each operation gets a fresh private "abab" and must leave it empty by its own route. The
  // operations check their own return code, since the loop below sees only the string.
  struct Case { const char* what; void (*op)(CWString&); };
  const Case cases[] = {
      {"assign empty text", [](CWString& s) { EXPECT_EQ(s.nAffecteConversion(L"", -1), 0); }},
      {"assign null", [](CWString& s) { EXPECT_EQ(s.nAffecteConversion(nullptr, 3), 0); }},
      {"assign n = 0", [](CWString& s) { EXPECT_EQ(s.nAffecteConversion(L"abc", 0), 0); }},
      {"truncate to 0", [](CWString& s) { s.Tronque(0); }},
      {"delete all", [](CWString& s) { EXPECT_EQ(s.Supprime(0, 4), 0); }},
      {"delete past the end", [](CWString& s) { EXPECT_EQ(s.Supprime(0, 99), 0); }},
      {"replace all by nothing", [](CWString& s) { EXPECT_EQ(s.Remplace(0, 4, L"", 0), 0); }},
      {"replace every pattern by nothing", [](CWString& s) { EXPECT_EQ(s.RemplaceBinaire(L"ab", 2, L"", 0, 0), 0); }},
      {"assign zero texts", [](CWString& s) { EXPECT_EQ(s.__nAffecteMultiple(2, L"", nullptr), 0); }},
      {"remove white space", [](CWString& s) { EXPECT_EQ(s.nAffecteConversion(L" \t\n ", -1), 0); s.SansBlancDedans(); }},
  };
  for (const Case& c : cases) {
    CWString s(L"abab");
    c.op(s);
    EXPECT_TRUE(s.bEstVide()) << c.what;
    // Compares addresses, not contents. A string that kept its block and only set the length to 0
    // would still read as empty text, but would fail here and on the count of 0 below.
    EXPECT_EQ(s.pszGet(), CWString::ChaineVide) << c.what;
    EXPECT_EQ(s.pszGet()[0], L'\0') << c.what;
    EXPECT_EQ(s.nGetLongueur(), 0) << c.what;
    EXPECT_EQ(s.nGetCompteur(), 0) << c.what;
  }
  CAString a;
  ASSERT_NE(a.pszGet(), nullptr);
  EXPECT_EQ(a.pszGet()[0], '\0');
}

TEST_F(CXYStringTest, AssignmentOverwritesAPrivateBlockInPlace) {
  CWString s(L"abcdef");
  const wchar_t* block = s.pszGet();
  // Bit 0 is the end marker and the top bit is a second, unrelated one. With both set, a test can
  // tell whether an operation keeps the whole word, clears only the marker or starts again from
  // zero.
  s.SetFlags(0x80000001u);
  ASSERT_EQ(s.nAffecteConversion(L"xy", -1), 0);
  EXPECT_EQ(s.pszGet(), block);
  EXPECT_EQ(W(s), L"xy");
  EXPECT_EQ(H(s)->dwFlags, 0x80000001u);   // assignment leaves the flags word as it is
  // The source lies inside the block being overwritten: "y" moves from index 1 to index 0.
  // Releasing the block or writing the new terminator before the copy could destroy the source.
  ASSERT_EQ(s.nAffecteConversion(s.pszGet() + 1, 1), 0);   // from its own characters
  EXPECT_EQ(W(s), L"y");

  CWString shared(s);
  ASSERT_EQ(s.nAffecteConversion(L"new", 3), 0);   // a shared block is given up
  EXPECT_NE(s.pszGet(), shared.pszGet());
  // The flags stay with the block, not with the string: s moves to a new block whose word starts
  // at zero, and nothing is carried over from the one it shared.
  EXPECT_EQ(H(s)->dwFlags, 0u);
  EXPECT_EQ(W(shared), L"y");
  EXPECT_EQ(shared.nGetCompteur(), 1);
}

// ---- Limits and allocator failures

TEST_F(CXYStringTest, RequestsAboveTheLimitReturn108) {
  // This is 2^31 - 256. The text passed with it is a single character, so the refusal has to come
  // before any character is read.
  const int tooLong = 2147483392;
  CWString w(L"keep");
  const wchar_t* block = w.pszGet();
  EXPECT_EQ(w.nAffecteConversion(L"x", tooLong), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(w.__nPrepareModification(tooLong, 0), STRMEM_ERR_TROP_LONG);
  // The limit applies to the sum: 4 characters are already there, so this asks for tooLong + 2 and
  // the prepend below for exactly tooLong. Both must fail and leave the private block untouched.
  EXPECT_EQ(w.nConcat(L"x", tooLong - 2), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(w.nPrepend(L"x", tooLong - 4), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(w.pszGet(), block);
  EXPECT_EQ(W(w), L"keep");

  CAString a;
  EXPECT_EQ(a.__nPrepareModification(tooLong, 0), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(a.nComplete(tooLong, ' '), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(a.__nAlloueBloc(tooLong, 0), STRMEM_ERR_TROP_LONG);
  EXPECT_TRUE(a.bEstVide());
  EXPECT_EQ(m_alloc.nAllocs.load(), 1);   // none of the refused requests reached the allocator
}

TEST_F(CXYStringTest, WideByteCountsNeverWrap) {
  // 2^30 wide characters are 2^32 bytes: more than the header's 32-bit
  // capacity. The allocator is asked for the true byte count and refuses.
  CWString w;
  // In 32-bit arithmetic 0x40000000 * 4 would wrap to 0 and the request would look tiny. The
  // recorded byte count proves that the product is made in a wider type.
  EXPECT_EQ(w.__nPrepareModification(0x40000000, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_EQ(m_alloc.nDernierOctets.load(), 0x100000000ul);
  EXPECT_EQ(w.__nPrepareModification(STRMEM_LONGUEUR_MAX, 0), STRMEM_ERR_MEMOIRE);
  // 4ul makes the product an unsigned long; multiplied as int, the expected value itself would
  // overflow.
  EXPECT_EQ(m_alloc.nDernierOctets.load(), 4ul * STRMEM_LONGUEUR_MAX);
  EXPECT_TRUE(w.bEstVide());

  // Declared before the installer, so it is destroyed after it and is never left installed once it
  // is gone.
  CStrMemAlloc real;   // the real allocator refuses what its header cannot hold
  CInstalleStrMemAlloc installe(&real);
  EXPECT_EQ(w.__nPrepareModification(0x40000000, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(w.bEstVide());
}

TEST_F(CXYStringTest, NoAllocatorGives100) {
  // Both strings are made while an allocator is still installed, and they outlive the inner scope,
  // so the block they share is not freed while there is none.
  CWString kept(L"abcd");
  CWString shared(kept);
  {
    CInstalleStrMemAlloc none(nullptr);
    struct Case { const char* what; int (*op)(CWString&); };
    const Case cases[] = {
        {"assign", [](CWString& s) { return s.nAffecteConversion(L"ab", 2); }},
        {"concat", [](CWString& s) { return s.nConcat(L"ab", 2); }},
        {"prepend", [](CWString& s) { return s.nPrepend(L"ab", 2); }},
        {"prepare", [](CWString& s) { return s.__nPrepareModification(5, 0); }},
        {"multiple", [](CWString& s) { return s.__nAffecteMultiple(2, L"a", L"b"); }},
        {"new block", [](CWString& s) { return s.__nAlloueBloc(3, 0); }},
    };
    for (const Case& c : cases) {
      // Starts without a block, so each operation in the table needs a new one and cannot succeed
      // by reusing memory.
      CWString s;
      EXPECT_EQ(c.op(s), STRMEM_ERR_MEMOIRE) << c.what;
      EXPECT_TRUE(s.bEstVide()) << c.what;
    }
    CAString a;
    EXPECT_EQ(a.nComplete(3, '-'), STRMEM_ERR_MEMOIRE);

    // A private block is still changed in place; a shared one cannot be copied.
    EXPECT_EQ(kept.nGetCompteur(), 2);
    // The failed copy still gives up its share, which takes the count from 2 to 1. That makes kept
    // the only holder, so the truncation below can work in place with no allocator at all.
    EXPECT_EQ(shared.nConcat(L"e", 1), STRMEM_ERR_MEMOIRE);
    EXPECT_TRUE(shared.bEstVide());
    EXPECT_EQ(kept.nGetCompteur(), 1);
    kept.Tronque(2);
    EXPECT_EQ(W(kept), L"ab");
  }
}

// ---- Preparing for a change

TEST_F(CXYStringTest, PrepareModificationCases) {
  // Private and large enough: nothing happens.
  CWString s(L"abcd");
  const wchar_t* block = s.pszGet();
  s.SetFlags(0x80000001u);
  // 26 characters take 26 * 4 = 104 bytes, exactly the capacity of a short text's block, so this
  // is the largest request that needs no reallocation.
  EXPECT_EQ(s.__nPrepareModification(26, 0), 0);
  EXPECT_EQ(s.pszGet(), block);
  EXPECT_EQ(m_alloc.nReallocs.load(), 0);

  // Private and too small: reallocated with the caller's flags, keeping all.
  EXPECT_EQ(s.__nPrepareModification(300, 1), 0);
  EXPECT_EQ(m_alloc.nReallocs.load(), 1);
  EXPECT_EQ(m_alloc.nDernierOctets.load(), 1200ul);
  EXPECT_EQ(m_alloc.dwDernierFlags.load(), 1u);
  EXPECT_EQ(H(s)->nCapacity, 1200u);   // exact with flags bit 0
  // The argument 1 steers the allocation only. The header's own word, set by SetFlags, survives
  // the reallocation.
  EXPECT_EQ(H(s)->dwFlags, 0x80000001u);
  EXPECT_EQ(W(s), L"abcd");

  // Shared: a private copy of min(n, length) characters with the whole flags word.
  CWString other(s);
  const wchar_t* sharedBlock = s.pszGet();
  // For a shared string the requested size also cuts the text: min(2, 4) = 2 characters, or 8
  // bytes, are copied. A caller that wants to keep everything must ask for at least the current
  // length.
  EXPECT_EQ(s.__nPrepareModification(2, 0), 0);
  EXPECT_NE(s.pszGet(), sharedBlock);
  EXPECT_EQ(W(s), L"ab");
  EXPECT_EQ(H(s)->nLength, 8u);
  EXPECT_EQ(H(s)->dwFlags, 0x80000001u);
  EXPECT_EQ(H(s)->nCount, 1);
  EXPECT_EQ(H(other)->nCount, 1);
  EXPECT_EQ(W(other), L"abcd");

  // Shared, n = 0: the string becomes empty and gives up its share.
  CWString third(other);
  EXPECT_EQ(third.__nPrepareModification(0, 0), 0);
  EXPECT_TRUE(third.bEstVide());
  EXPECT_EQ(other.nGetCompteur(), 1);

  // Shared, above the limit: 108 and empty.
  third = other;
  EXPECT_EQ(third.__nPrepareModification(2147483392, 0), STRMEM_ERR_TROP_LONG);
  EXPECT_TRUE(third.bEstVide());
  EXPECT_EQ(other.nGetCompteur(), 1);

  // Shared, allocation refused: the allocator's code and empty.
  third = other;
  m_alloc.nAccordees = 0;
  EXPECT_EQ(third.__nPrepareModification(8, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(third.bEstVide());
  EXPECT_EQ(other.nGetCompteur(), 1);

  // Private, reallocation refused: unchanged.
  EXPECT_EQ(other.__nPrepareModification(5000, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_EQ(W(other), L"abcd");
  // Lifts the refusal again; the empty string below needs a real allocation.
  m_alloc.nAccordees = -1;

  // Empty: a new block of n characters, length 0.
  CWString empty;
  EXPECT_EQ(empty.__nPrepareModification(3, 0), 0);
  EXPECT_EQ(H(empty)->nLength, 0u);
  // Only a lower bound, 3 * 4 = 12 bytes, because without flags bit 0 the allocator may round the
  // size up.
  EXPECT_GE(H(empty)->nCapacity, 12u);
}

// ---- Appending

TEST_F(CXYStringTest, ConcatOfCharacters) {
  struct Case { const wchar_t* initial; const wchar_t* text; int n; const wchar_t* expected; };
  // A length of zero or less, or a null text, appends nothing and still returns 0. In nConcat -1
  // does not mean "up to the terminator" as it does in nAffecteConversion and Remplace.
  const Case cases[] = {
      {L"ab", L"cd", 2, L"abcd"}, {L"ab", L"cdef", 1, L"abc"}, {L"", L"cd", 2, L"cd"},
      {L"ab", L"cd", 0, L"ab"},   {L"ab", L"cd", -1, L"ab"},  {L"ab", nullptr, 2, L"ab"},
  };
  for (const Case& c : cases) {
    CWString s(c.initial);
    EXPECT_EQ(s.nConcat(c.text, c.n), 0);
    EXPECT_EQ(W(s), c.expected) << c.initial << " + " << (c.text ? c.text : L"null") << " " << c.n;
  }

  // Growing past the capacity of a private block, from its own characters.
  CWString s(L"0123456789");
  // Each round appends all but the first two characters, so the length goes 10, 18, 34, 66, 130,
  // 258. The first sum fits the 26 characters of the block and the next does not. The source
  // pointer aims into the block that is then reallocated, so it must be followed to the new place.
  for (int i = 0; i < 5; i++) ASSERT_EQ(s.nConcat(s.pszGet() + 2, s.nGetLongueur() - 2), 0);
  std::wstring expected = L"0123456789";
  // substr returns a separate string, so the reference does not depend on how std::wstring appends
  // from itself.
  for (int i = 0; i < 5; i++) expected += expected.substr(2);
  EXPECT_EQ(W(s), expected);
}

TEST_F(CXYStringTest, ConcatOfASharedString) {
  CWString source(L"key");
  CWString empty;
  ASSERT_EQ(empty.nConcat(source), 0);   // shares instead of copying
  EXPECT_EQ(empty.pszGet(), source.pszGet());
  EXPECT_EQ(source.nGetCompteur(), 2);

  CWString self(L"ab");
  // Source and target are one object: the length to copy has to be fixed before the target grows,
  // or the text read would change during the append.
  ASSERT_EQ(self.nConcat(self), 0);
  EXPECT_EQ(W(self), L"abab");

  CWString nothing;
  CWString s(L"x");
  ASSERT_EQ(s.nConcat(nothing), 0);
  EXPECT_EQ(W(s), L"x");
  ASSERT_EQ(s.nConcat(empty), 0);   // shares source's block: copied on write
  EXPECT_EQ(W(s), L"xkey");
  EXPECT_EQ(W(source), L"key");
}

// The append of a string into a private block with room writes it in
// place; every other case prepares the block first. Each case against the
// same append made by the preparation's road (its twin, shared first so
// that the preparation runs): the same text, length and end marker; the
// private block with room kept, without an allocation nor a reallocation.
TEST_F(CXYStringTest, ConcatOfAStringIntoAPrivateBlockWithRoomWritesInPlace) {
  const wchar_t top = static_cast<wchar_t>(0xFFFFFFFFu);
  CWString marque(L"k");
  ASSERT_EQ(marque.nConcat(&top, 1), 0);
  // Has to come after the append, because appending raw characters clears the marker bit.
  marque.SetFlags(strblock::kFlagEndMarker);
  const CWString longue(std::wstring(30, L'l').c_str());
  struct Cas {
    const char* pszNom;
    std::wstring sDebut;     // the string appended to (private, its block of 104 bytes)
    const CWString* pAutre;  // what is appended (null: the string itself)
    bool bMarque;            // the start's block carries the end marker first
    bool bSurPlace;          // the block holds the sum as it is
  };
  const CWString cd(L"cd");
  // The block holds 104 / 4 = 26 characters. "Exactly full" reaches 24 + 2 = 26 and must stay in
  // place; "no room" needs 1 + 30 = 31 and "itself, no room" 20 + 20 = 40, so both must grow.
  const Cas tabCas[] = {
      {"room", L"ab", &cd, false, true},
      {"room, the start marked", L"ab", &cd, true, true},
      {"room, a marked string", L"ab", &marque, false, true},
      {"itself, room", L"abc", nullptr, false, true},
      {"exactly full", std::wstring(24, L'x'), &cd, false, true},
      {"no room", L"a", &longue, false, false},
      {"itself, no room", std::wstring(20, L'y'), nullptr, false, false},
  };
  for (const Cas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CWString s(cas.sDebut.c_str());
    CWString jumeau(cas.sDebut.c_str());
    if (cas.bMarque) {
      s.SetFlags(strblock::kFlagEndMarker);
      jumeau.SetFlags(strblock::kFlagEndMarker);
    }
    ASSERT_EQ(H(s)->nCapacity, 104u);
    const CWString& clAutre = cas.pAutre != nullptr ? *cas.pAutre : s;
    // When a string is appended to itself, the twin must take its own text and not that of s.
    // Otherwise the two roads would not be doing the same thing.
    const CWString& clAutreJumeau = cas.pAutre != nullptr ? *cas.pAutre : jumeau;
    // (The twin shared: its append takes the preparation's road.)
    CWString partage(jumeau);
    ASSERT_EQ(jumeau.nGetCompteur(), 2);
    ASSERT_EQ(jumeau.nConcat(clAutreJumeau), 0);
    // The pointer and the counters are read only after the twin's append, since that one allocates
    // and would spoil the comparison.
    const wchar_t* pAvant = s.pszGet();
    const int nAllocs = m_alloc.nAllocs.load();
    const int nReallocs = m_alloc.nReallocs.load();
    ASSERT_EQ(s.nConcat(clAutre), 0);
    EXPECT_EQ(W(s), W(jumeau));
    EXPECT_EQ(s.nGetLongueur(), jumeau.nGetLongueur());
    EXPECT_EQ(H(s)->dwFlags & strblock::kFlagEndMarker, H(jumeau)->dwFlags & strblock::kFlagEndMarker);
    // In the exactly full case this zero sits at index 26, just behind the 104 bytes that
    // nCapacity counts, so the terminator is not part of the capacity.
    EXPECT_EQ(s.pszGet()[s.nGetLongueur()], 0);
    if (cas.bSurPlace) {
      EXPECT_EQ(s.pszGet(), pAvant);
      EXPECT_EQ(m_alloc.nAllocs.load(), nAllocs);
      EXPECT_EQ(m_alloc.nReallocs.load(), nReallocs);
    } else {
      EXPECT_GT(H(s)->nCapacity, 104u);
    }
    // (The shared block kept its text.)
    EXPECT_EQ(W(partage), cas.sDebut);
  }
}

TEST_F(CXYStringTest, Prepend) {
  struct Case { const wchar_t* initial; const wchar_t* text; int n; const wchar_t* expected; };
  const Case cases[] = {
      {L"cd", L"ab", 2, L"abcd"}, {L"cd", L"abz", 2, L"abcd"}, {L"", L"ab", 2, L"ab"},
      {L"cd", L"ab", 0, L"cd"},   {L"cd", nullptr, 1, L"cd"},
  };
  for (const Case& c : cases) {
    CWString s(c.initial);
    EXPECT_EQ(s.nPrepend(c.text, c.n), 0);
    EXPECT_EQ(W(s), c.expected) << c.initial;
  }
  CWString s(L"abcdefgh");
  CWString shared(s);
  // The source "gh" lies in the block that s is about to leave. The copy has to take it from
  // there, while shared keeps that block alive and unchanged.
  ASSERT_EQ(s.nPrepend(s.pszGet() + 6, 2), 0);   // its own tail, while shared
  EXPECT_EQ(W(s), L"ghabcdefgh");
  EXPECT_EQ(W(shared), L"abcdefgh");
}

// ---- End marker

TEST_F(CXYStringTest, EndMarkerRules) {
  CWString marked(L"k");
  const wchar_t top = static_cast<wchar_t>(0xFFFFFFFFu);
  ASSERT_EQ(marked.nConcat(&top, 1), 0);
  marked.SetFlags(strblock::kFlagEndMarker);

  // Appending a marked string to a non-empty one carries the bit.
  CWString s(L"a");
  ASSERT_EQ(s.nConcat(marked), 0);
  EXPECT_EQ(H(s)->dwFlags, 1u);
  EXPECT_TRUE(s.bMarqueurFin());
  // Appending raw characters clears it...
  ASSERT_EQ(s.nConcat(L"z", 1), 0);
  EXPECT_EQ(H(s)->dwFlags, 0u);
  // ...appending an unmarked string sets it to that string's bit...
  ASSERT_EQ(s.nConcat(marked), 0);
  EXPECT_EQ(H(s)->dwFlags, 1u);
  CWString plain(L"p");
  ASSERT_EQ(s.nConcat(plain), 0);
  EXPECT_EQ(H(s)->dwFlags, 0u);
  // ...and truncating a private block clears it, other bits kept.
  s.SetFlags(0x80000001u);
  s.Tronque(1);
  EXPECT_EQ(H(s)->dwFlags, 0x80000000u);

  // A holder that appends never changes the shared block's flags.
  CWString holder(marked);
  ASSERT_EQ(holder.nConcat(L"x", 1), 0);
  EXPECT_EQ(H(marked)->dwFlags, 1u);
  // Checked together with the shared block above: the bit must be cleared in the new private
  // block, after the copy, and not in the block that marked still uses.
  EXPECT_EQ(H(holder)->dwFlags, 0u);
  CWString holder2(marked);
  ASSERT_EQ(holder2.__nConcatMultiple(1, L"y"), 0);
  EXPECT_EQ(H(marked)->dwFlags, 1u);
  EXPECT_EQ(H(holder2)->dwFlags, 0u);

  // Copy on write carries the whole word; a truncated shared copy starts at zero.
  CWString cow(marked);
  // marked is 2 characters long, so preparing for 2 keeps the whole text and the marker stays true
  // of it. Cutting to 1 below drops the marked character.
  ASSERT_EQ(cow.__nPrepareModification(2, 0), 0);
  EXPECT_EQ(H(cow)->dwFlags, 1u);
  CWString cut(marked);
  cut.Tronque(1);
  EXPECT_EQ(H(cut)->dwFlags, 0u);
  EXPECT_EQ(H(marked)->dwFlags, 1u);
}

// ---- Several texts at once

int ConcatWorker(CWString& s, const int* lengths, int start, int final, int count, ...) {
  va_list args;
  va_start(args, count);
  const int r = s.__nConcatMultipleArgList(count, args, lengths, start, final);
  va_end(args);
  return r;
}

TEST_F(CXYStringTest, AssignMultiple) {
  CWString s;
  // The first argument must equal the number of texts that follow, because variable arguments
  // carry no count. Null and empty texts are counted there but add nothing: 2 + 0 + 0 + 3 = 5
  // characters.
  ASSERT_EQ(s.__nAffecteMultiple(4, L"ab", nullptr, L"", L"cde"), 0);
  EXPECT_EQ(W(s), L"abcde");
  EXPECT_EQ(m_alloc.nAllocs.load(), 1);   // measured first, allocated once

  const wchar_t* block = s.pszGet();
  ASSERT_EQ(s.__nAffecteMultiple(2, L"x", L"y"), 0);   // private and large enough: in place
  EXPECT_EQ(s.pszGet(), block);
  EXPECT_EQ(W(s), L"xy");

  CWString shared(s);
  ASSERT_EQ(s.__nAffecteMultiple(3, L"1", L"2", L"3"), 0);
  EXPECT_EQ(W(s), L"123");
  EXPECT_EQ(W(shared), L"xy");

  ASSERT_EQ(s.__nAffecteMultiple(2, L"", nullptr), 0);   // total 0 empties
  EXPECT_TRUE(s.bEstVide());

  // Many texts (the lengths no longer fit the small table).
  ASSERT_EQ(s.__nAffecteMultiple(20, L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k", L"l", L"m", L"n",
                                 L"o", L"p", L"q", L"r", L"s", L"t"),
            0);
  EXPECT_EQ(W(s), L"abcdefghijklmnopqrst");

  m_alloc.nAccordees = 0;   // a failure leaves the string empty
  // 500 characters take 2000 bytes, more than the present block holds. Unlike
  // __nPrepareModification on a private string, a failed multiple assignment does not keep the old
  // text.
  EXPECT_EQ(shared.__nAffecteMultiple(1, std::wstring(500, L'z').c_str()), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(shared.bEstVide());
  m_alloc.nAccordees = -1;
}

TEST_F(CXYStringTest, ConcatMultiple) {
  CWString s;
  ASSERT_EQ(s.__nConcatMultiple(2, L"ab", L"c"), 0);   // on an empty string: assignment
  EXPECT_EQ(W(s), L"abc");
  // Sets the marker as a probe: an append with total 0 must return before it touches the flags,
  // while the real append further down clears them.
  s.SetFlags(1);
  ASSERT_EQ(s.__nConcatMultiple(2, L"", nullptr), 0);   // total 0: nothing at all
  EXPECT_EQ(H(s)->dwFlags, 1u);
  ASSERT_EQ(s.__nConcatMultiple(3, L"d", nullptr, L"ef"), 0);
  EXPECT_EQ(W(s), L"abcdef");
  EXPECT_EQ(H(s)->dwFlags, 0u);

  // The worker copies from the start position, then sets the final length.
  const int lengths[] = {2, 1};
  // Keeps the 1 character before the start, then writes 2 + 1 characters, which gives the final
  // length 4: "a" + "XY" + "Z". The old "bcdef" is overwritten or cut off.
  ASSERT_EQ(ConcatWorker(s, lengths, 1, 4, 2, L"XY", L"Z"), 0);
  EXPECT_EQ(W(s), L"aXYZ");
  ASSERT_EQ(ConcatWorker(s, lengths, 0, 0, 0), 0);   // final length 0 empties
  EXPECT_TRUE(s.bEstVide());
}

// ---- Truncation and padding

TEST_F(CXYStringTest, Truncation) {
  struct Case { int n; const wchar_t* expected; };
  // A negative length, or one at or above the current length, changes nothing, so Tronque never
  // makes a string longer.
  const Case cases[] = {{-1, L"abcd"}, {4, L"abcd"}, {9, L"abcd"}, {2, L"ab"}, {0, L""}};
  for (const Case& c : cases) {
    CWString s(L"abcd");
    const wchar_t* block = s.pszGet();
    s.Tronque(c.n);
    EXPECT_EQ(W(s), c.expected) << c.n;
    if (c.n > 0) {
      EXPECT_EQ(s.pszGet(), block) << c.n;   // private: in place
    }
  }
  // Shared: a new private block; the other holder keeps its text.
  CWString a(L"abcd");
  CWString b(a);
  a.SetFlags(0x80000001u);
  b.Tronque(1);
  EXPECT_EQ(W(b), L"a");
  EXPECT_EQ(H(b)->dwFlags, 0u);
  EXPECT_EQ(W(a), L"abcd");
  EXPECT_EQ(a.nGetCompteur(), 1);
  // Allocation refused while shared: empty.
  CWString c(a);
  m_alloc.nAccordees = 0;
  // The copy needs a new block even though the text gets shorter. When that is refused the string
  // ends up empty and not at its old length.
  c.Tronque(2);
  m_alloc.nAccordees = -1;
  EXPECT_TRUE(c.bEstVide());
  EXPECT_EQ(a.nGetCompteur(), 1);
}

TEST_F(CXYStringTest, PaddingOfTheEightBitForm) {
  struct Case { const char* initial; int n; const char* expected; };
  // The given length is exact: shorter texts are filled and longer ones cut, so "abcde" with 2
  // becomes "ab".
  const Case cases[] = {
      {"abc", 5, "abc--"}, {"abc", 3, "abc"}, {"abcde", 2, "ab"}, {"", 3, "---"}, {"", 0, ""}, {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    CAString s(c.initial);
    EXPECT_EQ(s.nComplete(c.n, '-'), 0);
    EXPECT_EQ(A(s), c.expected) << c.initial << " " << c.n;
    EXPECT_EQ(s.bEstVide(), c.expected[0] == 0);
  }
  struct Case2 { const char* initial; int from; int n; const char* expected; };
  // Here the first number is how many characters to keep and the second is the final length: "abc"
  // with 1 and 5 keeps "a" and adds four fill characters. A position past the end counts as the
  // length, so 9 behaves like 3.
  const Case2 cases2[] = {
      {"abcdef", 2, 4, "ab**"}, {"abc", 1, 5, "a****"}, {"abc", 3, 5, "abc**"}, {"abc", 9, 5, "abc**"},
      {"", 0, 2, "**"},        {"abc", 0, 0, ""},       {"abc", 3, 3, "abc"},
  };
  for (const Case2& c : cases2) {
    CAString s(c.initial);
    CAString shared(s);
    EXPECT_EQ(s.nComplete(c.from, c.n, '*'), 0);
    EXPECT_EQ(A(s), c.expected) << c.initial << " " << c.from << " " << c.n;
    EXPECT_EQ(A(shared), c.initial);
  }
}

// ---- Ranges

TEST_F(CXYStringTest, DeleteAndReplaceRanges) {
  struct Del { int from, count; const wchar_t* expected; };
  // A count that runs past the end is clipped, while a start outside the text or a count of 0
  // changes nothing. All of these return 0, so the caller cannot tell a refused range from a
  // deletion by the code.
  const Del dels[] = {
      {1, 2, L"adef"}, {4, 9, L"abcd"}, {0, 1, L"bcdef"}, {-1, 2, L"abcdef"}, {6, 1, L"abcdef"}, {2, 0, L"abcdef"},
  };
  for (const Del& d : dels) {
    CWString s(L"abcdef");
    // The second share forces the change onto a copy and lets the last check catch a write into
    // the common block.
    CWString shared(s);
    EXPECT_EQ(s.Supprime(d.from, d.count), 0);
    EXPECT_EQ(W(s), d.expected) << d.from << " " << d.count;
    EXPECT_EQ(W(shared), L"abcdef");
  }
  struct Rep { int from, count; const wchar_t* text; int n; const wchar_t* expected; };
  // n = -1 takes the text up to its terminator. A count of 0 inserts, but only before an existing
  // character: a start of 6, equal to the length, does nothing, so Remplace cannot be used to
  // append.
  const Rep reps[] = {
      {1, 2, L"XYZ", -1, L"aXYZdef"}, {1, 2, L"XYZ", 1, L"aXdef"}, {4, 99, L"!", -1, L"abcd!"},
      {0, 6, L"", 0, L""},            {0, 99, nullptr, 0, L""},    {6, 1, L"X", -1, L"abcdef"},
      {2, 0, L"--", 2, L"ab--cdef"},  {5, 1, L"", 0, L"abcde"},
  };
  for (const Rep& r : reps) {
    CWString s(L"abcdef");
    CWString shared(s);
    EXPECT_EQ(s.Remplace(r.from, r.count, r.text, r.n), 0);
    EXPECT_EQ(W(s), r.expected) << r.from << " " << r.count;
    EXPECT_EQ(s.bEstVide(), r.expected[0] == 0);
    EXPECT_EQ(W(shared), L"abcdef");
  }
  CWString s(L"abcdef");
  // The tail "bcdef" moves by two places to make room, which can overwrite the "def" being read
  // from the same block. The text must be saved or copied first.
  ASSERT_EQ(s.Remplace(0, 1, s.pszGet() + 3, 3), 0);   // text from its own block
  EXPECT_EQ(W(s), L"defbcdef");
}

// ---- Search and fields

TEST_F(CXYStringTest, Search) {
  const CWString crlf(L"a\r\nb\r\nc");
  EXPECT_EQ(crlf.nPosOcc(L"\r\n", 0, 0), 1);
  // The second argument is the occurrence, counted from 0, and the third is where to start. The
  // pairs stand at 1 and 4, so occurrence 1 is at 4, occurrence 2 does not exist, and a negative
  // number counts as 0.
  EXPECT_EQ(crlf.nPosOcc(L"\r\n", 1, 0), 4);
  EXPECT_EQ(crlf.nPosOcc(L"\r\n", -3, 0), 1);
  EXPECT_EQ(crlf.nPosOcc(L"\r\n", 2, 0), -1);
  EXPECT_EQ(crlf.nPosOcc(L"", 0, 0), -1);
  EXPECT_EQ(crlf.nPosOcc(L"\r\n", 0, 2), 4);

  const CWString aaaa(L"aaaa");
  // Matches do not overlap: "aa" is found in "aaaa" at 0 and 2, not at 1. The length 1 in the next
  // check reduces the pattern "aaz" to "a", which is found 4 times.
  EXPECT_EQ(aaaa.nNbOcc(L"aa", -1), 2);
  EXPECT_EQ(aaaa.nNbOcc(L"aaz", 1), 4);
  EXPECT_EQ(aaaa.nNbOcc(L"", -1), 0);
  EXPECT_EQ(CWString().nNbOcc(L"a", -1), 0);

  struct Case { const wchar_t* text; int from; int expected; };
  const Case cases[] = {
      {L"cd", 0, 2}, {L"cd", 3, 6}, {L"c", 7, -1}, {L"", 0, -1}, {L"abcdabcd", 1, -1}, {L"d", 7, 7}, {L"zz", 0, -1},
  };
  const CWString s(L"abcdabcd");
  for (const Case& c : cases) EXPECT_EQ(s.nPos(c.text, c.from), c.expected) << c.text << " " << c.from;
}

TEST_F(CXYStringTest, FieldsBetweenSeparators) {
  struct Case { int k; const wchar_t* text; int len; const wchar_t* sep; bool found; int start; int fieldLen; };
  // Fields are numbered from 0. With "a::b" field 1 starts at 1 + 2 = 3, behind the whole
  // separator. A null or empty separator counts as found, with an empty field at the start
  // whatever the number asked for.
  const Case cases[] = {
      {0, L"a,bb,ccc", 8, L",", true, 0, 1},   {1, L"a,bb,ccc", 8, L",", true, 2, 2},
      {2, L"a,bb,ccc", 8, L",", true, 5, 3},   {3, L"a,bb,ccc", 8, L",", false, 0, 0},
      {1, L"a,bb,ccc", 3, L",", true, 2, 1},   // not beyond len
      {2, L"a,bb,ccc", 3, L",", true, 5, 3},   // the last runs to the zero
      {0, L",x", 2, L",", true, 0, 0},         {1, L"a::b", 4, L"::", true, 3, 1},
      {5, L"a,b", 3, L"", true, 0, 0},         {0, L"abc", 3, nullptr, true, 0, 0},
  };
  for (const Case& c : cases) {
    const wchar_t* start = nullptr;
    // Starts at -1, which no case expects, so a successful call that forgets to write the length
    // is noticed even for empty fields.
    int fieldLen = -1;
    const bool found = CWString::s_bExtraitChainePos(c.k, c.text, c.len, c.sep, start, fieldLen);
    ASSERT_EQ(found, c.found) << c.k << " " << c.text;
    if (!found) continue;
    EXPECT_EQ(start - c.text, c.start) << c.k << " " << c.text;
    EXPECT_EQ(fieldLen, c.fieldLen) << c.k << " " << c.text;
  }
  const CWString s(L"one;two;three");
  EXPECT_EQ(W(s.clExtraitChaine(1, L";")), L"two");
  EXPECT_EQ(W(s.clExtraitChaine(2, L";")), L"three");
  EXPECT_TRUE(s.clExtraitChaine(3, L";").bEstVide());
  EXPECT_TRUE(CWString().clExtraitChaine(0, L";").bEstVide());
}

// ---- Replacement of every occurrence

TEST_F(CXYStringTest, ReplaceEveryOccurrence) {
  struct Case { const wchar_t* initial; const wchar_t* pattern; const wchar_t* repl; int from; const wchar_t* expected; };
  // The scan goes from left to right and resumes behind each match, so "aaaa" gives "bb". Matches
  // before the start position stay: from 2 only the second "ab" of "abab" goes, and from 3 the
  // remaining single character cannot match.
  const Case cases[] = {
      {L"abab", L"ab", L"", 0, L""},          {L"abab", L"ab", L"", 2, L"ab"},
      {L"abab", L"ab", L"xyz", 0, L"xyzxyz"}, {L"aaaa", L"aa", L"b", 0, L"bb"},
      {L"abab", L"zz", L"y", 0, L"abab"},     {L"abab", L"ab", L"y", 3, L"abab"},
      {L"a.b.c", L".", L"::", 1, L"a::b::c"},
  };
  for (const Case& c : cases) {
    CWString s(c.initial);
    s.SetFlags(0x80000001u);
    CWString shared(s);
    EXPECT_EQ(s.RemplaceBinaire(c.pattern, static_cast<int>(std::wcslen(c.pattern)), c.repl,
                                static_cast<int>(std::wcslen(c.repl)), c.from),
              0);
    EXPECT_EQ(W(s), c.expected) << c.initial << " " << c.pattern << " " << c.from;
    EXPECT_EQ(W(shared), c.initial);
    // Leaves out the cases without a new block to look at: an empty result has no header, and a
    // text without a match keeps its old flags.
    if (!s.bEstVide() && std::wcscmp(c.initial, c.expected) != 0) {
      EXPECT_EQ(H(s)->dwFlags, 0u);   // a new block
    }
  }
  CAString a("x--y--z");
  ASSERT_EQ(a.RemplaceBinaire("--", 2, "+", 1, 0), 0);
  EXPECT_EQ(A(a), "x+y+z");
  EXPECT_EQ(H(a)->nCount, 1);
}

// ---- Separator, comparison, white space

TEST_F(CXYStringTest, ConcatWithSeparator) {
  struct Case { const wchar_t* initial; const wchar_t* sep; const wchar_t* text; int n; bool flag; const wchar_t* expected; };
  // With the flag true the separator is left out when the string is empty or already ends with it,
  // or when the text begins with it. With false it is written even before the first item. A null
  // text still adds the separator, but a text of length 0 adds nothing at all.
  const Case cases[] = {
      {L"", L", ", L"x", 1, true, L"x"},      {L"a", L", ", L"x", 1, true, L"a, x"},
      {L"a, ", L", ", L"x", 1, true, L"a, x"}, {L"", L", ", L"x", 1, false, L", x"},
      {L"a", L", ", L", x", 3, true, L"a, x"}, {L"a", L", ", nullptr, 0, true, L"a, "},
      {L"a", L", ", L"x", 0, true, L"a"},     {L"a", nullptr, L"x", 1, true, L"ax"},
      {L"a", L"/", L"xyz", 2, true, L"a/xy"},
  };
  for (const Case& c : cases) {
    CWString s(c.initial);
    EXPECT_EQ(s.nConcatSeparateur(c.sep, c.text, c.n, c.flag), 0);
    EXPECT_EQ(W(s), c.expected) << c.initial << " | " << (c.text ? c.text : L"null") << " " << c.n;
  }
}

TEST_F(CXYStringTest, BinaryComparison) {
  struct Case { const wchar_t* a; const wchar_t* b; int n; int expected; };
  // The result is exactly -1, 0 or 1. When one text begins with the other the longer one is
  // greater, unless n stops the comparison before the difference: "abc" and "ab" are equal over 2
  // characters. An n beyond both texts is harmless.
  const Case cases[] = {
      {L"abc", L"ab", -1, 1}, {L"abc", L"ab", 2, 0}, {L"ab", L"abc", -1, -1}, {L"abc", L"abd", -1, -1},
      {L"abc", L"abc", -1, 0}, {L"", L"", -1, 0},    {L"", L"a", -1, -1},     {L"abc", L"abd", 5, -1},
      {L"\u0100", L"\u00FF", -1, -1},   // little-endian bytes: 00 01 before FF 00
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CWString::s_nCompareBinaire(Wide(c.a), Wide(c.b), c.n), c.expected) << c.a << " " << c.b << " " << c.n;
  }
  // Bytes compare as unsigned, 255 against 97. As signed characters 0xFF would be -1 and the order
  // would turn round.
  EXPECT_EQ(CAString::s_nCompareBinaire(CAString("\xFF"), CAString("a"), -1), 1);
  EXPECT_TRUE(Wide(L"x") == Wide(L"x"));
  EXPECT_FALSE(Wide(L"x") == Wide(L"xy"));
}

TEST_F(CXYStringTest, RemovesWhiteSpace) {
  CWString s(L" a\tb\n c\v\fd\r ");
  CWString shared(s);
  ASSERT_EQ(s.SansBlancDedans(), 0);
  EXPECT_EQ(W(s), L"abcd");
  EXPECT_EQ(W(shared), L" a\tb\n c\v\fd\r ");
  CWString none(L"abc");
  ASSERT_EQ(none.SansBlancDedans(), 0);
  EXPECT_EQ(W(none), L"abc");
}

// ---- Mapping and formatting

TEST_F(CXYStringTest, MapsInPlaceAndTruncatesToTheMappedLength) {
  struct Case { const wchar_t* text; unsigned int mode; const wchar_t* expected; };
  // The modes are bits: 1 gives upper case, 3 also removes the accents, and 4 drops spaces and
  // punctuation. The last can shorten the text down to nothing, so the length must be set again
  // after the mapping.
  const Case cases[] = {
      {L"\u00C9l\u00E8ve, \u00E9t\u00E9 !", 3, L"ELEVE, ETE !"},
      {L"\u00C9l\u00E8ve, \u00E9t\u00E9 !", 1, L"\u00C9L\u00C8VE, \u00C9T\u00C9 !"},
      {L"Ab, c!", 4, L"Abc"},
      {L"!?", 4, L""},
  };
  for (const Case& c : cases) {
    CWString s(c.text);
    CWString shared(s);
    ASSERT_EQ(s.MapString(c.mode), 0);
    EXPECT_EQ(W(s), c.expected) << c.text << " " << c.mode;
    EXPECT_EQ(s.bEstVide(), c.expected[0] == 0);
    EXPECT_EQ(W(shared), c.text);
  }
  CAString a("caf\xE9");   // Windows-1252
  ASSERT_EQ(a.MapString(3), 0);
  EXPECT_EQ(A(a), "CAFE");
}

TEST_F(CXYStringTest, Formatting) {
  CWString s;
  // In this wide format %s takes wide text and %S narrow text, unlike standard wprintf, where a
  // plain %s reads char. Passing the wrong kind would read the memory with the wrong character
  // size.
  ASSERT_EQ(s.nPrintf(L"%s=%d, %S", L"x", 42, "narrow"), 0);
  EXPECT_EQ(W(s), L"x=42, narrow");
  EXPECT_EQ(H(s)->nLength, 12u * 4);
  // 2.25 is exact in binary, so one decimal is a tie that rounds to the even digit, 2.2. The width
  // 5 with zero fill then makes it 002.2.
  ASSERT_EQ(s.printf(L"%05.1f|%c", 2.25, L'w'), 0);
  EXPECT_EQ(W(s), L"002.2|w");

  CWString shared(s);
  ASSERT_EQ(s.nAddPrintf(L"-%u", 7u), 0);
  EXPECT_EQ(W(s), L"002.2|w-7");
  EXPECT_EQ(W(shared), L"002.2|w");
  ASSERT_EQ(s.nAddPrintf(L"%s", L""), 0);   // nothing to add
  EXPECT_EQ(W(s), L"002.2|w-7");

  CWString added;
  ASSERT_EQ(added.nAddPrintf(L"[%d]", -3), 0);
  EXPECT_EQ(W(added), L"[-3]");

  ASSERT_EQ(s.nPrintf(L"%s", L""), 0);   // an empty result leaves the string empty
  EXPECT_TRUE(s.bEstVide());
  // The width argument alone asks for the maximum length, so a single digit is enough to reach the
  // limit without a huge input.
  EXPECT_EQ(s.nPrintf(L"%*d", STRMEM_LONGUEUR_MAX, 1), STRMEM_ERR_TROP_LONG);
  EXPECT_TRUE(s.bEstVide());
  // "[-3]" has 4 characters, and 4 + the maximum - 2 is over the limit. A refused nAddPrintf
  // leaves the text as it was.
  EXPECT_EQ(added.nAddPrintf(L"%*d", STRMEM_LONGUEUR_MAX - 2, 1), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(W(added), L"[-3]");

  const CXYStringFormat<wchar_t> f(L"%d items in %s", 3, L"box");
  EXPECT_EQ(W(f), L"3 items in box");
  EXPECT_EQ(f.nGetCompteur(), 1);
  {
    CInstalleStrMemAlloc none(nullptr);
    CWString t;
    EXPECT_EQ(t.nPrintf(L"%d", 1), STRMEM_ERR_MEMOIRE);
    EXPECT_TRUE(t.bEstVide());
    // A constructor returns no code, so a failed allocation can be seen here only as an empty
    // string.
    const CXYStringFormat<wchar_t> g(L"%d", 1);
    EXPECT_TRUE(g.bEstVide());
  }
}

// ---- Threads

TEST_F(CXYStringTest, CountsStayExactAcrossThreads) {
  CWString shared(L"shared by two threads");
  constexpr int kIterations = 1000000;
  auto work = [&shared] {
    // Each round takes two shares and drops both, in two threads at once. A single lost update in
    // the count would leave it different from 1 after the joins, or free the block too early.
    for (int i = 0; i < kIterations; i++) {
      CWString copy(shared);
      CWString other;
      other = copy;
    }
  };
  std::thread t1(work);
  std::thread t2(work);
  t1.join();
  t2.join();
  EXPECT_EQ(shared.nGetCompteur(), 1);

  // Holders in both threads that change their copy take private blocks.
  auto change = [&shared](wchar_t c) {
    for (int i = 0; i < 20000; i++) {
      CWString copy(shared);
      ASSERT_EQ(copy.nConcat(&c, 1), 0);
      // Each thread appends its own letter, so finding the other's here would mean that both wrote
      // into one block. ASSERT leaves only this lambda, not the test, and needs it to return void.
      ASSERT_EQ(copy.pszGet()[copy.nGetLongueur() - 1], c);
    }
  };
  std::thread t3(change, L'x');
  std::thread t4(change, L'y');
  t3.join();
  t4.join();
  EXPECT_EQ(shared.nGetCompteur(), 1);
  EXPECT_EQ(W(shared), L"shared by two threads");
}

// ---- Against a reference under random operations

// Random texts over a three-letter alphabet, so that patterns recur.
std::wstring TexteAuHasard(std::mt19937& g, int nMax) {
  std::uniform_int_distribution<int> l(0, nMax), c(0, 2);
  std::wstring s(static_cast<std::size_t>(l(g)), L'a');
  for (auto& ch : s) ch = static_cast<wchar_t>(L'a' + c(g));
  return s;
}

// std::wstring::find accepts an empty pattern and returns the start position, but nPos answers -1,
// so that case and starts outside the text are settled before the search.
long PosReference(const std::wstring& s, const std::wstring& t, long from) {
  if (t.empty() || from < 0 || from > static_cast<long>(s.size())) return -1;
  const std::size_t p = s.find(t, static_cast<std::size_t>(from));
  return p == std::wstring::npos ? -1 : static_cast<long>(p);
}

TEST_F(CXYStringTest, AgreesWithAReferenceUnderRandomOperations) {
  // Positions and counts from -2 to past the end, empty patterns, a share of
  // the block held during every change (which must leave it as it was).
  std::mt19937 g(42);
  for (int iter = 0; iter < 20000; ++iter) {
    std::wstring m = TexteAuHasard(g, 8);
    CWString s(m.c_str());
    // Holds a second share, so that each change to a non-empty text takes the copying road; the
    // check at the end of the round then shows whether the common block was written to.
    const CWString tenu = s;
    const std::wstring avant = m;
    const std::wstring t = TexteAuHasard(g, 3);
    std::uniform_int_distribution<int> op(0, 9), pos(-2, 10);
    const int a = pos(g), b = pos(g);
    const int len = static_cast<int>(m.size());
    switch (op(g)) {
      case 0:
        s.Supprime(a, b);
        if (a >= 0 && a < len && b > 0) m.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        break;
      case 1:
        s.Remplace(a, b, t.c_str(), -1);
        // A negative count acts as 0, so the text is inserted. A start at or past the end changes
        // nothing, as the condition says.
        if (a >= 0 && a < len) m.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b < 0 ? 0 : b), t);
        break;
      case 2:
        EXPECT_EQ(s.nPos(t.c_str(), a), PosReference(m, t, a)) << m << " " << t << " " << a;
        break;
      case 3:
        s.nInsere(a, t.c_str(), static_cast<int>(t.size()));
        // Unlike Remplace, insertion clamps its position: -2 inserts at the front and 10 in a text
        // of 5 at the end.
        if (!t.empty()) m.insert(static_cast<std::size_t>(a < 0 ? 0 : (a > len ? len : a)), t);
        break;
      case 4: {
        const CWString motif(t.c_str());
        long e = -1;
        if (!t.empty() && t.size() <= m.size()) {
          // The backward search starts at the last character when the position is outside the
          // text, then steps back until the pattern fits. For 8 characters and a pattern of 3, the
          // highest possible start is 8 - 3 = 5.
          long i = (a < 0 || a >= len) ? len - 1 : a;
          if (i > len - static_cast<long>(t.size())) i = len - static_cast<long>(t.size());
          for (; i >= 0 && e < 0; --i) {
            if (m.compare(static_cast<std::size_t>(i), t.size(), t) == 0) e = i;
          }
        }
        EXPECT_EQ(s.nPosFin(&motif, a), e) << m << " " << t << " " << a;
        break;
      }
      case 5: {
        const int from = a < 0 ? 0 : a;
        s.RemplaceBinaire(t.c_str(), static_cast<int>(t.size()), L"xy", 2, from);
        if (!t.empty() && len >= from + static_cast<int>(t.size())) {
          // Moves on by 2, the length of "xy", so that the text just written is not searched
          // again.
          for (std::size_t p = static_cast<std::size_t>(from); (p = m.find(t, p)) != std::wstring::npos; p += 2) {
            m.replace(p, t.size(), L"xy");
          }
        }
        break;
      }
      case 6: {
        CWString d;
        s.nMilieu(d, a, b);
        std::wstring e;
        // Here a negative count means "to the end", whereas Remplace treats it as 0. Only a count
        // of exactly 0 gives an empty result for a valid start.
        if (a >= 0 && a < len && b != 0) {
          e = m.substr(static_cast<std::size_t>(a), b < 0 ? std::wstring::npos : static_cast<std::size_t>(b));
        }
        EXPECT_EQ(W(d), e);
        break;
      }
      case 7:
        s.Tronque(a);
        if (a >= 0 && a < len) m.resize(static_cast<std::size_t>(a));
        break;
      case 8:
        s.nPrepend(t.c_str(), static_cast<int>(t.size()));
        m = t + m;
        break;
      case 9: {
        long e = -1;
        if (!t.empty()) {
          long p = a < 0 ? 0 : a;
          for (int k = 0;; ++k) {
            const long f = PosReference(m, t, p);
            if (f < 0) break;
            // k counts the matches already passed, and >= makes a negative b mean the first one.
            // For "aa" in "aaaa" with b = 1, the match at 0 is skipped, the search resumes at 2
            // and 2 is the answer.
            if (k >= b) {
              e = f;
              break;
            }
            p = f + static_cast<long>(t.size());
          }
        }
        EXPECT_EQ(s.nPosOcc(t.c_str(), b, a < 0 ? 0 : a), e) << m << " " << t;
        break;
      }
    }
    // Stops at the first round that differs. The strings are built anew in each round, so an error
    // cannot come from an earlier one.
    ASSERT_EQ(W(s), m) << "round " << iter;
    ASSERT_EQ(W(tenu), avant) << "round " << iter;
  }
}

}  // namespace
}  // namespace vj
