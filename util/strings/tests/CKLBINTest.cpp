/*
 * Checks a byte buffer whose copies share one counted block, mostly by comparing block pointers,
 * the header words and the bytes after an operation. The recurring question is whether a change
 * happens in place or in a private copy, and what then becomes of the flags and of the other
 * holders. The allocator inherited by the fixture, m_alloc, counts allocations and releases and
 * can be made to refuse, so the tests also see when no memory should be taken. Many cases pass a
 * buffer to itself, where source and destination are the same block.
 */
#include "util/strings/CKLBIN.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/STTabAny.h"
#include "util/strings/TransferEncodings.h"

namespace vj {
namespace {

using test::CInstalleStrMemAlloc;

using test::Hex;
// The two-argument call resolves to test::Hex, brought in by the using declaration, so this
// overload does not call itself.
std::string Hex(const CKLBIN& b) { return Hex(b.pbyGet(), static_cast<std::size_t>(b.nGetTaille())); }
std::string Texte(const CKLBIN& b) {
  return std::string(reinterpret_cast<const char*>(b.pbyGet()), static_cast<std::size_t>(b.nGetTaille()));
}
// The four header words in address order.
std::string Entete(const CKLBIN& b) {
  // The header is found from the address of the bytes, so b must hold a block; an empty buffer
  // returns a null pointer.
  const STStrBlockHeader* h = strblock::Header(b.pbyGet());
  return std::to_string(h->dwFlags) + " " + std::to_string(h->nCount) + " " + std::to_string(h->nCapacity) + " " +
         std::to_string(h->nLength);
}
// The length comes from the string object, but a literal passed here is first cut at its first
// zero byte.
CKLBIN Bin(const std::string& s) {
  return CKLBIN(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
}
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

class CKLBINTest : public test::CTestAllocateurCompte {};

// ---- Block layout and sharing

TEST_F(CKLBINTest, BlockLayoutHasNoTerminatorOfItsOwn) {
  const CKLBIN b(U("\x01\x02\x03"), 3);
  EXPECT_EQ(Entete(b), "0 1 104 3");   // flags, count, capacity, length
  EXPECT_EQ(Hex(b), "01 02 03");
  const CKLBIN vide(U("abc"), 0);
  EXPECT_TRUE(vide.bEstVide());
  EXPECT_EQ(vide.pbyGet(), nullptr);
  EXPECT_EQ(CKLBIN(U("abc"), 2147483392).pbyGet(), nullptr);   // above the limit: empty
  // Three buffers were built, yet the zero-length and the oversized one asked for no memory.
  EXPECT_EQ(m_alloc.nAllocs.load(), 1);
}

TEST_F(CKLBINTest, CopiesShareAndWritersTakeAPrivateCopy) {
  CKLBIN a = Bin("abc");
  CKLBIN b(a);
  EXPECT_EQ(b.pbyGet(), a.pbyGet());
  EXPECT_EQ(a.nGetCompteur(), 2);
  // The append gives b its own block and returns its share, which is why a's count is back to 1
  // below.
  ASSERT_EQ(b.nConcat(U("d"), 1), 0);
  EXPECT_EQ(Texte(a), "abc");
  EXPECT_EQ(Texte(b), "abcd");
  EXPECT_EQ(a.nGetCompteur(), 1);

  CKLBIN c;
  c.Assign(&a, 2);   // shares, then truncates: a private copy of the first 2
  EXPECT_EQ(Texte(c), "ab");
  EXPECT_EQ(Texte(a), "abc");
  // A length of -1 takes the whole of a, so nothing is cut and c can stay on a's block.
  c.Assign(&a, -1);
  EXPECT_EQ(c.pbyGet(), a.pbyGet());
  c.Assign(&c, 1);   // its own block: truncated, not lost
  EXPECT_EQ(Texte(c), "a");
  c.Assign(&a, 0);
  EXPECT_TRUE(c.bEstVide());

  CKLBIN d;
  // The block changes holder without a new share being taken: the count is still 1 and b is left
  // empty.
  d.Take(&b);
  EXPECT_TRUE(b.bEstVide());
  EXPECT_EQ(Texte(d), "abcd");
  EXPECT_EQ(d.nGetCompteur(), 1);
}

TEST_F(CKLBINTest, TruncatingASharedBufferLeavesTheOtherHolderIntact) {
  struct Case {
    int n;
    std::string expected;
    bool empty;
  };
  // With n = 3 nothing is cut, yet b still leaves the shared block: a's count falls to 1 and b's
  // copy has flags 0. With n = 0 b gives up its share and takes no block.
  const Case cases[] = {{0, "", true}, {2, "ab", false}, {3, "abc", false}};
  for (const Case& c : cases) {
    CKLBIN a = Bin("abc");
    a.SetFlags(1);
    CKLBIN b(a);
    b.Tronque(c.n);
    EXPECT_EQ(b.bEstVide(), c.empty) << c.n;
    EXPECT_EQ(Texte(b), c.expected) << c.n;
    EXPECT_EQ(Texte(a), "abc") << c.n;
    EXPECT_EQ(a.dwGetFlags(), 1u) << c.n;
    EXPECT_EQ(a.nGetCompteur(), 1) << c.n;
    if (!c.empty) {
      EXPECT_EQ(b.dwGetFlags(), 0u) << c.n;
    }
  }
  // A private block is cut in place; n = 0 keeps an empty private block.
  CKLBIN p = Bin("abc");
  // Two bits are set so that the result can tell them apart: truncation clears bit 0 and keeps the
  // top bit.
  p.SetFlags(0x80000001u);
  const unsigned char* block = p.pbyGet();
  p.Tronque(0);
  EXPECT_EQ(p.pbyGet(), block);
  EXPECT_EQ(Entete(p), std::to_string(0x80000000u) + " 1 104 0");
  // A negative length, or one past the current length, is ignored: 5 would fit in the capacity of
  // 104, but truncating does not lengthen.
  p.Tronque(-1);
  p.Tronque(5);
  EXPECT_EQ(p.nGetTaille(), 0);
}

// ---- Assignment

TEST_F(CKLBINTest, AssignmentOverwritesGrowsOrReplaces) {
  CKLBIN b = Bin("abcdef");
  const unsigned char* block = b.pbyGet();
  b.SetFlags(1);
  ASSERT_EQ(b.nAssign(U("xy"), 2, 0), 0);   // private, large enough: in place
  EXPECT_EQ(b.pbyGet(), block);
  EXPECT_EQ(Entete(b), "1 1 104 2");
  // Source and destination overlap: the byte at offset 1 of "xy" has to reach offset 0 of the same
  // block.
  ASSERT_EQ(b.nAssign(b.pbyGet() + 1, 1, 0), 0);   // from its own bytes
  EXPECT_EQ(Texte(b), "y");

  std::vector<unsigned char> big(300, 0x5A);
  ASSERT_EQ(b.nAssign(big.data(), 300, 1), 0);   // too small: reallocated with the flags
  EXPECT_EQ(m_alloc.dwDernierFlags.load(), 1u);
  EXPECT_EQ(Entete(b), "1 1 300 300");

  CKLBIN shared(b);
  ASSERT_EQ(b.nAssign(U("new"), 3, 1), 0);   // shared: a new block, flags 0
  EXPECT_EQ(m_alloc.dwDernierFlags.load(), 0u);
  EXPECT_EQ(Entete(b), "0 1 104 3");
  EXPECT_EQ(shared.nGetTaille(), 300);

  // A negative length is refused with the same code as one that is too large, and both refusals
  // leave "new" in place.
  EXPECT_EQ(b.nAssign(U("x"), -1, 0), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(b.nAssign(U("x"), 2147483392, 0), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(Texte(b), "new");
  ASSERT_EQ(b.nAssign(U("x"), 0, 0), 0);
  EXPECT_TRUE(b.bEstVide());

  CKLBIN e;
  ASSERT_EQ(e.nAssign(nullptr, 8, 0), 0);   // sized, bytes not given
  EXPECT_EQ(e.nGetTaille(), 8);
  ASSERT_EQ(e.nAssignInit(U("ab"), 2), 0);
  EXPECT_EQ(Texte(e), "ab");
  // A null source empties the buffer here, whereas nAssign above accepted one and set a size of 8.
  ASSERT_EQ(e.nAssignInit(nullptr, 2), 0);
  EXPECT_TRUE(e.bEstVide());
}

TEST_F(CKLBINTest, AssignmentFromDynamicValuesChecksEveryValueFirst) {
  struct Case {
    const char* what;
    std::vector<CAny> values;
    int result;
    std::string bytes;
    int allocs;
  };
  // In the first row the bad value comes last, after two good ones, and still no allocation is
  // expected: the whole table is checked before a block is made. The range is 0 to 255, except
  // that an 8-bit value gives its byte as stored, so -1 is FF in 8 bits and refused with 115 in
  // 16.
  const Case cases[] = {
      {"1, 255, 256", {test::AnyEntier(8, 1), test::AnyEntier(8, 255), test::AnyEntier(8, 256)}, 115, "", 0},
      {"1, 255", {test::AnyEntier(8, 1), test::AnyEntier(8, 255)}, 0, "01 FF", 1},
      {"8-bit -1 as stored", {test::AnyEntier(2, 0xFFFFFFFFFFFFFFFFull)}, 0, "FF", 1},
      {"16-bit -1", {test::AnyEntier(7, 0xFFFF)}, 115, "", 0},
      {"64-bit 200", {test::AnyEntier(9, 200), test::AnyEntier(5, 0)}, 0, "C8 00", 1},
      {"a string is not a byte", {test::AnyEntier(4, 1), test::AnyTexte(CXYString<char>("1"))}, 115, "", 0},
      {"no value", {}, 0, "", 0},
  };
  for (const Case& c : cases) {
    std::vector<CAny> values = c.values;   // copies share the strings they hold
    const int before = m_alloc.nAllocs.load();
    CKLBIN b;
    const STTabAny tab{values.data(), static_cast<int>(values.size())};
    EXPECT_EQ(b.nAssignInit(tab), c.result) << c.what;
    EXPECT_EQ(Hex(b), c.bytes) << c.what;
    // The string value was made before counting; nothing is allocated on refusal.
    EXPECT_EQ(m_alloc.nAllocs.load() - before, c.allocs) << c.what;
    // A refused or empty table leaves b without a block, so there would be no header to read.
    if (c.result == 0 && !c.values.empty()) {
      EXPECT_EQ(Entete(b), "0 1 104 " + std::to_string(c.values.size())) << c.what;
    }
  }
}

TEST_F(CKLBINTest, NewBlocksOfAGivenCapacity) {
  CKLBIN b;
  // A capacity of 0 succeeds and yields an empty buffer, even though a source and a length of 1
  // are given.
  EXPECT_EQ(b._nNew(0, U("x"), 1, 0), 0);
  EXPECT_TRUE(b.bEstVide());
  EXPECT_EQ(b._nNew(2147483392, nullptr, 0, 1), STRMEM_ERR_TROP_LONG);
  // The capacity is the 16 asked for, where Bin gives 104 to a text of the same three bytes.
  ASSERT_EQ(b._nNew(16, U("abc"), 3, 1), 0);
  EXPECT_EQ(Entete(b), "0 1 16 3");
  CKLBIN c;
  ASSERT_EQ(c._nNew(2, U("abcd"), 4, 1), 0);   // never less room than the bytes
  EXPECT_EQ(Entete(c), "0 1 4 4");
}

// ---- Sizes

TEST_F(CKLBINTest, SizesAndPreparation) {
  CKLBIN b;
  ASSERT_EQ(b.nSetMemorySize(50, 1), 0);
  EXPECT_EQ(Entete(b), "0 1 50 0");
  const unsigned char* block = b.pbyGet();
  ASSERT_EQ(b.nSetMemorySize(40, 0), 0);   // large enough: left alone
  EXPECT_EQ(b.pbyGet(), block);
  EXPECT_EQ(b.nSetMemorySize(-1, 0), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(b.nSetMemorySize(2147483392, 0), STRMEM_ERR_TROP_LONG);

  // The length is set first, inside the block already held; __FillDynBin then supplies the bytes.
  ASSERT_EQ(b.nSetSize(3, 0), 0);
  b.__FillDynBin(U("xyz"), 3, 0);
  EXPECT_EQ(Texte(b), "xyz");
  b.SetFlags(1);
  CKLBIN shared(b);
  ASSERT_EQ(b.nSetMemorySize(80, 1), 0);   // shared: a private copy of that size
  EXPECT_EQ(Entete(b), "0 1 80 3");
  EXPECT_EQ(Texte(b), "xyz");
  EXPECT_EQ(shared.dwGetFlags(), 1u);

  CKLBIN c(shared);
  ASSERT_EQ(c.__nPrepareModification(2, 0), 0);   // a copy with flags zero, first 2 bytes
  EXPECT_EQ(Entete(c), "0 1 104 2");
  EXPECT_EQ(c.__nPrepareModification(-1, 0), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(Texte(c), "xy");
  // The same error has two outcomes. The private buffer c kept "xy" after its refusal; d, which
  // shares its block, ends up empty. A caller cannot count on the old bytes after a failed
  // preparation.
  CKLBIN d(shared);
  EXPECT_EQ(d.__nPrepareModification(2147483392, 0), STRMEM_ERR_TROP_LONG);   // shared: gives up its share
  EXPECT_TRUE(d.bEstVide());
  EXPECT_EQ(shared.nGetCompteur(), 1);

  b.SetUtilSize(1);
  EXPECT_EQ(Texte(b), "x");
  // The capacity is 80 since the call to nSetMemorySize above, so 81 is one past it.
  b.SetUtilSize(81);   // beyond the capacity: ignored
  EXPECT_EQ(b.nGetTaille(), 1);
  // Size 0 set this way keeps the block, unlike nAssign with 0 bytes. bEstVide tells whether there
  // is a block, not whether the length is 0.
  ASSERT_EQ(b.nSetSize(0, 0), 0);
  EXPECT_FALSE(b.bEstVide());
  EXPECT_EQ(b.nGetTaille(), 0);
}

// ---- Appending and parts

TEST_F(CKLBINTest, AppendingKeepsTheFlagsWord) {
  CKLBIN a = Bin("ab");
  a.SetFlags(1);
  ASSERT_EQ(a.nConcat(U("cd"), 2), 0);
  EXPECT_EQ(Entete(a), "1 1 104 4");
  CKLBIN shared(a);
  // The bytes to append lie in the block that a is about to leave, so they must be copied before
  // its share is given up. The new block keeps flags 1, where nAssign on a shared buffer starts
  // again from 0.
  ASSERT_EQ(a.nConcat(a.pbyGet(), 2), 0);   // shared, from its own bytes
  EXPECT_EQ(Texte(a), "abcdab");
  EXPECT_EQ(Entete(a), "1 1 104 6");
  EXPECT_EQ(Texte(shared), "abcd");
  std::vector<unsigned char> big(200, 'z');
  ASSERT_EQ(a.nConcat(a.pbyGet(), 6), 0);   // private, grows, from its own bytes
  EXPECT_EQ(Texte(a), "abcdababcdab");
  // Twelve bytes still fitted in the capacity of 104; 212 do not, so this append needs a larger
  // block.
  ASSERT_EQ(a.nConcat(big.data(), 200), 0);
  EXPECT_EQ(a.nGetTaille(), 212);
  // The length asked for is 2147483180; with the 212 bytes present it makes 2147483392, the size
  // refused elsewhere in these tests. The sum has to be checked, not just the argument.
  EXPECT_EQ(a.nConcat(U("x"), 2147483391 - 211), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(a.nGetTaille(), 212);
  CKLBIN e;
  ASSERT_EQ(e.nConcat(U("q"), 1), 0);
  EXPECT_EQ(Texte(e), "q");
}

TEST_F(CKLBINTest, ConcatenationIntoANewBuffer) {
  struct Case {
    const char* what;
    std::string a, b;
    u32 flagsA, flagsB;
    unsigned int flags;
    std::string expected;
    u32 flagsOut;
    bool sharesA, sharesB, aEmptied;
  };
  // Both operands carry different flags in every row, so the result shows whose flag was taken.
  // The new blocks of rows three and four follow b; the last row keeps a's flag because a's own
  // block is extended.
  const Case cases[] = {
      {"empty a: a share of b", "", "xy", 0, 1, 0, "xy", 1, false, true, false},
      {"empty b: a share of a", "ab", "", 1, 0, 0, "ab", 1, true, false, false},
      {"new block, flag from b", "ab", "xy", 1, 0, 0, "abxy", 0, false, false, false},
      {"new block, flag from b set", "ab", "xy", 0, 1, 0, "abxy", 1, false, false, false},
      {"bit 0: a's private block moves over", "ab", "xy", 1, 0, 1, "abxy", 1, false, false, true},
  };
  for (const Case& c : cases) {
    CKLBIN a = Bin(c.a);
    CKLBIN b = Bin(c.b);
    a.SetFlags(c.flagsA);
    b.SetFlags(c.flagsB);
    // Noted before the call, since a may lose its block. A null value here marks an a that was
    // empty from the start, which must not count as emptied by the call.
    const unsigned char* blockA = a.pbyGet();
    CKLBIN r;
    ASSERT_EQ(r.nConcatInit(&a, &b, c.flags), 0) << c.what;
    EXPECT_EQ(Texte(r), c.expected) << c.what;
    EXPECT_EQ(r.dwGetFlags() & 1u, c.flagsOut) << c.what;
    EXPECT_EQ(r.pbyGet() == a.pbyGet() && !a.bEstVide(), c.sharesA) << c.what;
    EXPECT_EQ(r.pbyGet() == b.pbyGet(), c.sharesB) << c.what;
    EXPECT_EQ(a.bEstVide() && blockA != nullptr, c.aEmptied) << c.what;
  }
  // Bit 0 with a shared a: a keeps its block, the result is a copy.
  CKLBIN a = Bin("ab");
  // This second holder raises a's count to 2, which is what stops bit 0 from taking a's block. The
  // count is still 2 afterwards, so the result holds no share of it.
  const CKLBIN other(a);
  const CKLBIN b = Bin("c");
  CKLBIN r;
  ASSERT_EQ(r.nConcatInit(&a, &b, 1), 0);
  EXPECT_EQ(Texte(r), "abc");
  EXPECT_EQ(Texte(a), "ab");
  EXPECT_EQ(a.nGetCompteur(), 2);
  // A buffer followed by itself.
  CKLBIN s = Bin("ab");
  // Bit 0 would empty a private first operand, but here its bytes are also the second operand, so
  // s must keep them.
  ASSERT_EQ(r.nConcatInit(&s, &s, 1), 0);
  EXPECT_EQ(Texte(r), "abab");
  EXPECT_EQ(Texte(s), "ab");
}

TEST_F(CKLBINTest, RepetitionPartsAndReplacement) {
  const CKLBIN ab = Bin("ab");
  CKLBIN r;
  ASSERT_EQ(r.nRepete(ab, 3), 0);
  EXPECT_EQ(Texte(r), "ababab");
  ASSERT_EQ(r.nRepete(r, 2), 0);   // itself
  EXPECT_EQ(Texte(r), "abababababab");
  ASSERT_EQ(r.nRepete(ab, 0), 0);
  EXPECT_TRUE(r.bEstVide());
  // 1 << 20 bytes repeated 4096 times make 2 to the power 32, which wraps to 0 in 32 bits. The
  // refusal therefore depends on checking the product without overflow.
  CKLBIN big;
  ASSERT_EQ(big.nSetSize(1 << 20, 0), 0);
  EXPECT_EQ(r.nRepete(big, 4096), STRMEM_ERR_TROP_LONG);

  struct Milieu {
    int from, n;
    std::string expected;
  };
  const CKLBIN s = Bin("abcdef");
  // Offsets start at 0. A count of -1 or one that is too long runs to the end, while a start at
  // the length, past it or below 0 gives an empty part and no error.
  const Milieu milieux[] = {{1, 2, "bc"}, {4, -1, "ef"}, {4, 10, "ef"}, {6, 2, ""}, {7, 1, ""}, {-1, 2, ""}, {2, 0, ""}};
  for (const Milieu& m : milieux) {
    EXPECT_EQ(Texte(s.clMilieu(m.from, m.n)), m.expected) << m.from << "," << m.n;
  }
  CKLBIN out = Bin("old");
  ASSERT_EQ(s.nMilieu(&out, 0, 3), 0);
  EXPECT_EQ(Texte(out), "abc");
  ASSERT_EQ(out.nMilieu(&out, 1, 1), 0);   // into itself
  EXPECT_EQ(Texte(out), "b");

  struct Remplace {
    int from, n;
    std::string repl, expected;
  };
  // A count past the end is clipped, so {4, 99} removes "ef". A count of 0 inserts. A start equal
  // to the length is ignored, so this call cannot append, and it still returns 0.
  const Remplace remplacements[] = {{1, 2, "XYZ", "aXYZdef"}, {4, 99, "", "abcd"}, {0, 6, "", ""},
                                    {6, 1, "X", "abcdef"},   {-1, 1, "X", "abcdef"}, {2, 0, "--", "ab--cdef"}};
  for (const Remplace& c : remplacements) {
    CKLBIN t = Bin("abcdef");
    // This holder makes t's block shared, so a replacement done in place would show up in keep.
    const CKLBIN keep(t);
    ASSERT_EQ(t.Remplace(c.from, c.n, Bin(c.repl)), 0);
    EXPECT_EQ(Texte(t), c.expected) << c.from << "," << c.n;
    EXPECT_EQ(Texte(keep), "abcdef");
  }
  CKLBIN t = Bin("abc");
  // The middle byte gives way to the whole old text: "a" + "abc" + "c". The old bytes must stay
  // readable until the result is built.
  ASSERT_EQ(t.Remplace(1, 1, t), 0);   // by itself
  EXPECT_EQ(Texte(t), "aabcc");
}

TEST_F(CKLBINTest, SeparatorIsNeverDoubled) {
  struct Case {
    std::string start;
    const char* other;   // null: absent
    signed char flag;
    std::string expected;
  };
  // Flag 1 leaves the separator out while the buffer is empty; flag 0 puts it in. It is also left
  // out when either side already has it at the join. Absent and empty differ: after "a", a null
  // other gives "a, " and an empty one leaves "a".
  const Case cases[] = {
      {"", "x", 1, "x"},       {"", "x", 0, ", x"},     {"a", "x", 1, "a, x"},  {"a, ", "x", 1, "a, x"},
      {"a", ", x", 1, "a, x"}, {"a", nullptr, 1, "a, "}, {"a", "", 1, "a"},      {"", nullptr, 0, ", "},
  };
  const CKLBIN sep = Bin(", ");
  for (const Case& c : cases) {
    CKLBIN b = Bin(c.start);
    const CKLBIN other = c.other != nullptr ? Bin(c.other) : CKLBIN();
    ASSERT_EQ(b.nConcatSeparateur(&sep, c.other != nullptr ? &other : nullptr, c.flag), 0);
    EXPECT_EQ(Texte(b), c.expected) << "[" << c.start << "] + [" << (c.other ? c.other : "null") << "]";
  }
  CKLBIN b = Bin("ab");
  ASSERT_EQ(b.nConcatSeparateur(&sep, &b, 1), 0);   // itself
  EXPECT_EQ(Texte(b), "ab, ab");
}

TEST_F(CKLBINTest, SearchAndComparison) {
  const CKLBIN s = Bin("abcabc");
  EXPECT_EQ(s.nPos(U("bc"), 2, 0), 1);
  // Starting at 2 skips the match at 1, and the result counts from the start of the buffer, not
  // from the starting offset.
  EXPECT_EQ(s.nPos(U("bc"), 2, 2), 4);
  EXPECT_EQ(s.nPos(U("c"), 1, 5), 5);
  // An empty pattern is not found here, whereas bContient in the table below finds one in any
  // buffer, even an empty one.
  EXPECT_EQ(s.nPos(U("bc"), 0, 0), -1);   // empty pattern
  EXPECT_EQ(s.nPos(U("bc"), 2, -1), -1);
  EXPECT_EQ(s.nPos(U("x"), 1, 0), -1);
  EXPECT_EQ(CKLBIN().nPos(U("a"), 1, 0), -1);

  struct Case {
    std::string a, b;
    int n, cmp;
    bool commence, termine, contient;
  };
  // A count limits the comparison to that many bytes, so "abc" and "ab" are equal over 2; with -1
  // the longer one is greater. Bytes compare as unsigned: 01 comes before FF, which a signed
  // comparison would reverse.
  const Case cases[] = {
      {"abc", "ab", -1, 1, true, false, true}, {"abc", "ab", 2, 0, true, false, true},
      {"ab", "abc", -1, -1, false, false, false}, {"abc", "", -1, 1, true, true, true},
      {"", "", -1, 0, true, true, true},          {"\x01", "\xFF", -1, -1, false, false, false},
      {"xabcx", "abc", 5, 1, false, false, true}, {"abc", "bc", 3, -1, false, true, true},
  };
  for (const Case& c : cases) {
    const CKLBIN a = Bin(c.a);
    const CKLBIN b = Bin(c.b);
    EXPECT_EQ(CKLBIN::nCompare(&a, &b, c.n), c.cmp) << c.a << "/" << c.b;
    // Swapping the operands must give the exact opposite, so callers can rely on -1, 0 and 1 and
    // not just on the sign.
    EXPECT_EQ(CKLBIN::nCompare(&b, &a, c.n), -c.cmp) << c.a << "/" << c.b;
    EXPECT_EQ(CKLBIN::bCommencePar(&a, &b), c.commence) << c.a << "/" << c.b;
    EXPECT_EQ(CKLBIN::bTerminePar(&a, &b), c.termine) << c.a << "/" << c.b;
    EXPECT_EQ(CKLBIN::bContient(&a, &b), c.contient) << c.a << "/" << c.b;
  }
  EXPECT_EQ(CKLBIN::nCompare(&s, nullptr), 1);
}

// ---- Allocator

TEST_F(CKLBINTest, NoMemoryGives100AndChangesNothing) {
  CKLBIN b = Bin("abc");
  // The second holder is what forces an allocation: a private "abc" has a capacity of 104 and
  // would take the "d" in place without asking for memory.
  CKLBIN shared(b);
  m_alloc.nAccordees = 0;
  EXPECT_EQ(b.nConcat(U("d"), 1), STRMEM_ERR_MEMOIRE);
  EXPECT_EQ(b.nAssign(U("xyz"), 3, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_EQ(b.nRepete(shared, 2), STRMEM_ERR_MEMOIRE);
  // The same address shows that b still has its share after three failures; none of them let go of
  // the old block before the new one was obtained.
  EXPECT_EQ(b.pbyGet(), shared.pbyGet());
  EXPECT_EQ(Texte(b), "abc");
  m_alloc.nAccordees = -1;
}

TEST_F(CKLBINTest, NoAllocatorInstalledGives100) {
  CInstalleStrMemAlloc aucun(nullptr);
  CKLBIN b;
  // A missing allocator is reported with the same code as exhausted memory, and b stays empty.
  EXPECT_EQ(b.nAssign(U("abc"), 3, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(b.bEstVide());
}

// A block made by one library is grown and released by another: every copy
// of the utility library reaches the one allocator of the process. Here the
// "other library" is code that knows nothing of the string classes, only the
// block layout and the installed IStrMemAlloc.
void LibereAilleurs(unsigned char* characters) {
  // fetch_sub returns the count before the subtraction, so 1 means that this was the last share.
  // Subtracting and reading in one atomic step lets exactly one of several holders see it.
  if (strblock::Count(characters).fetch_sub(1) == 1) CInformationModule::ms_piStrMemAlloc->vReleaseStrMem(characters);
}

TEST_F(CKLBINTest, ABlockMadeInOnePlaceIsReleasedThroughTheSameAllocatorElsewhere) {
  // Declared outside the inner scope because the block must outlive the string that made it.
  unsigned char* block;
  {
    CXYString<char> s("made here");
    block = reinterpret_cast<unsigned char*>(s.pszGetBuffer());
    strblock::Count(block).fetch_add(1);   // the other holder's share
    CKLBIN b = Bin("and a byte block");
    unsigned char* octets = b.pbyGetBuffer();
    strblock::Count(octets).fetch_add(1);
    // The count went from 1 to 2 just above, so this brings it back to 1 and releases nothing.
    // Without that extra share the block would go back here and the next call would touch freed
    // memory.
    b.Vide();
    EXPECT_EQ(m_alloc.nReleases.load(), 0);
    LibereAilleurs(octets);
    EXPECT_EQ(m_alloc.nReleases.load(), 1);
  }
  EXPECT_EQ(m_alloc.nReleases.load(), 1);   // the string gave up its share only
  // The string object is gone, but the share taken by hand keeps its characters readable until the
  // call below.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block)), "made here");
  LibereAilleurs(block);
  EXPECT_EQ(m_alloc.nReleases.load(), 2);
  EXPECT_EQ(m_alloc.nAllocs.load(), 2);
}

TEST_F(CKLBINTest, HoldersInSeveralThreadsShareOneBlock) {
  const CKLBIN origine = Bin("base");
  std::vector<std::thread> threads;
  // Sized before the threads start, so each one writes its own element without a lock and the
  // vector does not move.
  std::vector<std::string> resultats(4);
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&origine, &resultats, t] {
      for (int i = 0; i < 200; i++) {
        CKLBIN copie(origine);   // a share, taken and given up concurrently
        const unsigned char c = static_cast<unsigned char>('0' + t);
        // A failure leaves this thread's result empty, which the comparison after the join then
        // reports.
        if (copie.nConcat(&c, 1) != 0) return;
        if (i == 199) resultats[static_cast<std::size_t>(t)] = Texte(copie);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; t++) EXPECT_EQ(resultats[static_cast<std::size_t>(t)], "base" + std::string(1, static_cast<char>('0' + t)));
  // The 800 copies, 200 in each of 4 threads, have given back their shares, and their appends went
  // to private blocks.
  EXPECT_EQ(origine.nGetCompteur(), 1);
  EXPECT_EQ(Texte(origine), "base");
}

// ---- Text conversions

TEST_F(CKLBINTest, WideBufferToAnsiKeepsTheMarker) {
  struct Case {
    const char* what;
    std::wstring text;
    u32 flags;
    int cp;
    std::string bytes;
    u32 flagsOut;
  };
  const wchar_t m = static_cast<wchar_t>(-1);
  // The wide value -1 at the end survives as FF when the flag is set and the target is 1252. For
  // UTF-8, or without the flag, it is an ordinary character with no equivalent: it becomes 3F, a
  // question mark, and the result has flags 0.
  const Case cases[] = {
      {"marker, 1252", std::wstring(L"AB") + m, 1, 1252, "41 42 FF", 1},
      {"marker alone", std::wstring(1, m), 1, 1252, "FF", 1},
      {"marker, UTF-8", std::wstring(L"\u00E9") + m, 1, 65001, "C3 A9 3F", 0},
      {"no flag", std::wstring(L"\u00E9") + m, 0, 1252, "E9 3F", 0},
  };
  for (const Case& c : cases) {
    CKLBIN w(reinterpret_cast<const unsigned char*>(c.text.data()), static_cast<int>(c.text.size() * sizeof(wchar_t)));
    w.SetFlags(c.flags);
    CKLBIN a;
    ASSERT_EQ(a.nAffecteToANSI(&w, c.cp, 0, nullptr, nullptr), 0) << c.what;
    EXPECT_EQ(Hex(a), c.bytes) << c.what;
    EXPECT_EQ(a.dwGetFlags(), c.flagsOut) << c.what;
    // Runs after the conversion into a, because it replaces the wide text by its bytes.
    ASSERT_EQ(w.nAffecteToANSI(&w, c.cp, 0, nullptr, nullptr), 0) << c.what;   // into itself
    EXPECT_EQ(Hex(w), c.bytes) << c.what;
  }
}

TEST_F(CKLBINTest, ConversionsBetweenWideAndCodePages) {
  CKLBIN w;
  // The -1 stops at the terminator and does not store it: three characters give 12 bytes, four per
  // wide character, lowest byte first.
  ASSERT_EQ(w.nAffecteToUNICODE("\xE9t\x80", -1, 1252, 0), 0);
  EXPECT_EQ(Hex(w), "E9 00 00 00 74 00 00 00 AC 20 00 00");
  CKLBIN a;
  // Starts at a value other than 0 or 1, so the 1 read below must have been written by the call.
  signed char used = 5;
  ASSERT_EQ(a.nAffecteToANSI(reinterpret_cast<const wchar_t*>(w.pbyGet()), 3, 1251, 0, "#", &used, 2), 0);
  EXPECT_EQ(Hex(a), "23 74 88");   // é has no place in 1251; € is 0x88 there
  EXPECT_EQ(used, 1);
  // Five is the three converted bytes plus the 2 passed as the last argument.
  EXPECT_GE(a.dwGetTailleMemoire(), 5u);
  ASSERT_EQ(a.nAffecteANSIToANSI("\xE9t\xE9", -1, 1252, 65001), 0);
  EXPECT_EQ(Hex(a), "C3 A9 74 C3 A9");
  // The source is a's own block, so it has to stay intact until the conversion has read it.
  ASSERT_EQ(a.nAffecteANSIToANSI(reinterpret_cast<const char*>(a.pbyGet()), a.nGetTaille(), 65001, 1252), 0);
  EXPECT_EQ(Hex(a), "E9 74 E9");

  // Failures leave the buffer as it was.
  CKLBIN keep = Bin("keep");
  EXPECT_EQ(keep.nAffecteToUNICODE("\xFF", 1, 65001, 0), STRMEM_ERR_CONVERSION);
  CKLBIN odd = Bin("abcde");   // not a whole number of wide characters
  EXPECT_EQ(keep.nAffecteToANSI(&odd, 1252, 0, nullptr, nullptr), STRMEM_ERR_CONVERSION);
  EXPECT_EQ(keep.nAffecteANSIToANSI("\xFF", 1, 65001, 1252), STRMEM_ERR_CONVERSION);
  EXPECT_EQ(Texte(keep), "keep");
  // A length of 0 is not a failure: it returns 0 and empties the buffer, where the refusals above
  // kept "keep".
  ASSERT_EQ(keep.nAffecteToANSI(L"x", 0, 1252, 0, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(keep.bEstVide());
}

// ---- Base64 of a block

TEST_F(CKLBINTest, Base64ReplacesTheBytesByTheirTextAndAZero) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {{"", ""},         {"M", "TQ=="},           {"Ma", "TWE="},
                        {"Man", "TWFu"}, {"\x01\x02\x03", "AQID"}, {"Many", "TWFueQ=="}};
  for (const Case& c : cases) {
    CKLBIN b = Bin(c.bytes);
    ASSERT_EQ(EncodeBuffer64(b), 0) << c.bytes;
    const std::size_t n = c.bytes.size();
    // Four characters for each group of three bytes, the last one possibly partial, plus the final
    // zero: 4 bytes give 4 * (6 / 3) + 1 = 9. An empty buffer gives 1, the zero alone.
    ASSERT_EQ(b.nGetTaille(), static_cast<int>(4 * ((n + 2) / 3) + 1)) << c.bytes;
    EXPECT_EQ(Texte(b), c.text + std::string(1, '\0')) << c.bytes;
  }
  CKLBIN b = Bin("\x01\x02\x03");
  CKLBIN shared(b);
  ASSERT_EQ(EncodeBuffer64(b), 0);
  // Encoding a shared buffer goes to a new block: four characters and the zero make 5, and the
  // other holder keeps its three bytes.
  EXPECT_EQ(Entete(b), "0 1 104 5");
  EXPECT_EQ(Hex(shared), "01 02 03");
}

}  // namespace
}  // namespace vj
