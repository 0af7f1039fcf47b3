/*
 * Checks the functions that allocate texts: copies, copies of the first characters,
 * concatenations, uninitialised buffers, and changes to an existing text. Results come from the
 * heap and belong to the caller, so a small holder frees them even when an assertion ends the test
 * early. Where allocation is impossible, the plain forms return null or false and the forms with
 * an x throw std::bad_alloc. Texts that are redefined or resized stay out of the holder, because
 * their pointer can change.
 */
#include "util/strings/StringCreate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace vj {
namespace {

// Frees what a creator returned when the test ends.
template <class T>
struct Libere {
  // The holder owns this pointer, so no two holders may be given the same one.
  T* p;
  ~Libere() { std::free(p); }
};

TEST(StringCreate, Copies) {
  Libere<wchar_t> a{STR_pszCreate(L"abc")};
  EXPECT_STREQ(a.p, L"abc");
  Libere<char> b{STR_pszCreateA("xyz")};
  EXPECT_STREQ(b.p, "xyz");
  // The cast makes the overload taking a text the one chosen for a null argument.
  Libere<wchar_t> c{STR_xpszCreate(static_cast<const wchar_t*>(nullptr))};
  EXPECT_STREQ(c.p, L"");  // an absent text copies as empty
  Libere<char> d{STR_xpszCreateA("")};
  EXPECT_STREQ(d.p, "");
}

TEST(StringCreate, FirstCharactersArePaddedWithZeros) {
  // The UL suffix selects the overload taking a count. The buffer has 5 + 1 characters, so after
  // "ab" the indexes 2 to 5 hold zeros.
  Libere<wchar_t> a{STR_pszCreate(5UL, L"ab")};
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(a.p[i], 0);
  EXPECT_STREQ(a.p, L"ab");
  Libere<char> b{STR_pszCreateA(2UL, "abcdef")};
  EXPECT_STREQ(b.p, "ab");
  Libere<wchar_t> c{STR_xpszCreate(0UL, L"abc")};
  EXPECT_STREQ(c.p, L"");
}

TEST(StringCreate, Concatenations) {
  Libere<wchar_t> a{STR_pszCreateW(L"ab", L"cd")};
  EXPECT_STREQ(a.p, L"abcd");
  // A null part counts as empty.
  Libere<char> b{STR_pszCreateA("ab", static_cast<const char*>(nullptr))};
  EXPECT_STREQ(b.p, "ab");
  Libere<wchar_t> c{STR_pszConcat(L"a", L"b", L"c")};
  EXPECT_STREQ(c.p, L"abc");
  Libere<wchar_t> d{STR_xpszConcat(L"", L"b", L"")};
  EXPECT_STREQ(d.p, L"b");
  Libere<wchar_t> e{STR_pszConcatPoint(L"table", L"rubrique")};
  EXPECT_STREQ(e.p, L"table.rubrique");
  // The dot is written even when the part after it is empty.
  Libere<wchar_t> f{STR_xpszConcatPoint(L"a", L"")};
  EXPECT_STREQ(f.p, L"a.");
  Libere<wchar_t> g{STR_xpszCreate(L"x", L"y")};
  EXPECT_STREQ(g.p, L"xy");
}

TEST(StringCreate, UninitialisedBuffersAndSizeOverflow) {
  Libere<wchar_t> a{STR_pszCreate(3UL)};
  ASSERT_NE(a.p, nullptr);
  a.p[3] = 0;  // room for n and the terminator
  // A count of 0 still allocates, since the terminator needs its place.
  Libere<char> b{STRG_pszCreate<char>(0UL)};
  ASSERT_NE(b.p, nullptr);
  // Adding the terminator to this count wraps around to 0, so the size has to be checked before
  // allocating.
  EXPECT_EQ(STR_pszCreateW(~0UL), nullptr);
  EXPECT_EQ(STR_pszCreateA(~0UL), nullptr);
  // This count survives the added terminator, but overflows once multiplied by the size of a wide
  // character.
  EXPECT_THROW(STR_xpszCreate(~0UL / 2), std::bad_alloc);
}

TEST(StringCreate, UnalignedSource) {
  // The extra leading byte puts the text at an odd address, which a wide character pointer may not
  // normally have. The rest holds three characters and the terminator.
  alignas(4) unsigned char tampon[1 + 4 * sizeof(wchar_t)] = {};
  const wchar_t src[] = L"xyz";
  std::memcpy(tampon + 1, src, sizeof src);
  const wchar_t* p = reinterpret_cast<const wchar_t*>(tampon + 1);
  Libere<wchar_t> a{STR_pszCreateW_UNALIGNED(p)};
  EXPECT_STREQ(a.p, L"xyz");
  Libere<wchar_t> b{STR_pszCreateW_UNALIGNED(2UL, p)};
  EXPECT_STREQ(b.p, L"xy");
  // A count beyond the source stops at its terminator instead of reading on.
  Libere<wchar_t> c{STR_pszCreateW_UNALIGNED(10UL, p)};
  EXPECT_STREQ(c.p, L"xyz");
}

TEST(StringCreate, RedefineAndResize) {
  wchar_t* p = STR_pszCreate(L"old");
  ASSERT_TRUE(STR_bRedefine(&p, L"new"));
  EXPECT_STREQ(p, L"new");
  // Source and target are the same text, so the copy must be made before the old block is
  // released.
  ASSERT_TRUE(STR_bRedefine(&p, p));  // its own text
  EXPECT_STREQ(p, L"new");
  EXPECT_STREQ(STR_xRedefine(&p, L"again"), L"again");
  ASSERT_TRUE(STR_bResizeW(&p, 20));
  EXPECT_STREQ(p, L"again");
  // A refused size leaves both the pointer and the text as they were.
  EXPECT_FALSE(STR_bResizeW(&p, -1));
  EXPECT_STREQ(p, L"again");
  ASSERT_TRUE(STR_bResizeW(&p, 0));  // keeps one character: the pointer stays valid
  STR_xResize(&p, 4);
  // The throwing form also leaves p valid, which is why it is still deleted below.
  EXPECT_THROW(STR_xResize(&p, -5), std::bad_alloc);
  STR_Delete(p);
  char* q = STR_pszCreateA(3UL);
  ASSERT_TRUE(STR_bResizeA(&q, 100));
  STR_DeleteA(q);
  STR_DeleteW(nullptr);
  STR_DeleteA(nullptr);
}

}  // namespace
}  // namespace vj
