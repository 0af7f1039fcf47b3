// Bit words: equality tests and the merge of a stored set of bits.
#include "vm/utilities/CTemplateTableauBitsManip.h"

#include <gtest/gtest.h>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

// Drives the word helpers through a buffer holding a count followed by that many 32-bit words.
// Ecrit rewinds after writing, because reads continue from the same offset. The merge ORs stored
// words into the array and ORs a fill value into the positions the buffer does not cover.
void Ecrit(CVJBuffer& cl, std::initializer_list<u32> tab) {
  for (u32 n : tab) cl << n;
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

TEST(TableauBits, Tests) {
  const unsigned int a[3] = {5, 5, 5};
  const unsigned int b[3] = {5, 5, 6};
  // With a count of 0 the answer is true although a[0] is 5, not 1.
  EXPECT_TRUE(CTemplateTableauBitsManip::s_bEstRAZ(a, 0, 1));
  EXPECT_TRUE(CTemplateTableauBitsManip::s_bEstRAZ(a, 3, 5));
  EXPECT_FALSE(CTemplateTableauBitsManip::s_bEstRAZ(b, 3, 5));
  EXPECT_TRUE(CTemplateTableauBitsManip::s_bSontEgaux(a, b, 2));
  EXPECT_FALSE(CTemplateTableauBitsManip::s_bSontEgaux(a, b, 3));
}

TEST(TableauBits, MergeSkipsWordsBeyondTheArray) {
  CVJBuffer cl;
  Ecrit(cl, {5, 1, 2, 4, 8, 16, 0xABCD});
  unsigned int tab[3] = {0x100, 0, 0};
  CTemplateTableauBitsManip::s_xDeserialiseOr(cl, tab, 3, 0xF0);
  EXPECT_EQ(tab[0], 0x101u);
  EXPECT_EQ(tab[1], 2u);
  EXPECT_EQ(tab[2], 4u);
  EXPECT_EQ(cl.dwGetOffset(), 24u);  // count, 3 words, 8 bytes skipped
  u32 n = 0;
  cl >> n;
  EXPECT_EQ(n, 0xABCDu);
}

TEST(TableauBits, MergeFillsWordsNotStored) {
  CVJBuffer cl;
  Ecrit(cl, {1, 3});
  unsigned int tab[3] = {0, 1, 0};
  CTemplateTableauBitsManip::s_xDeserialiseOr(cl, tab, 3, 0xF0);
  EXPECT_EQ(tab[0], 3u);
  // Filling is an OR as well: 1 | 0xF0 = 0xF1, so bits already set survive.
  EXPECT_EQ(tab[1], 0xF1u);
  EXPECT_EQ(tab[2], 0xF0u);
}

TEST(TableauBits, WriteAndCutShortForm) {
  CVJBuffer cl;
  const unsigned int tab[2] = {0x01020304, 9};
  CTemplateTableauBitsManip::s_Serialise(cl, tab, 2);
  EXPECT_EQ(cl.dwGetSize(), 12u);
  // Ten bytes keep the count, the first word and half of the second.
  cl.SetSize(10);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  unsigned int lu[2] = {0, 0};
  EXPECT_ANY_THROW(CTemplateTableauBitsManip::s_xDeserialiseOr(cl, lu, 2, 0));
  // The word merged before the throw stays; nothing is rolled back.
  EXPECT_EQ(lu[0], 0x01020304u);
}

}  // namespace
}  // namespace vj
