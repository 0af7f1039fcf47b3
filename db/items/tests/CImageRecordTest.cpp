// A record's image bytes held in the record's object up to their limit and
// in the heap beyond: sizes on both sides of the limit, copies, exchanges and
// the bytes taken from a vector, each against the bytes expected; and the
// records that exchange or take images (a read's taking over, a
// deserialisation) on both sides of it.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "db/items/CImageRecord.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr std::size_t kLIMITE = CImageRecord::kEN_PLACE;

// n bytes counting up from by.
std::vector<u8> tabSuite(std::size_t n, u8 by) {
  std::vector<u8> tab(n);
  for (std::size_t i = 0; i < n; ++i) tab[i] = static_cast<u8>(by + i);
  return tab;
}

CImageRecord clImage(const std::vector<u8>& tab) {
  CImageRecord cl(tab.size(), 0);
  for (std::size_t i = 0; i < tab.size(); ++i) cl[i] = tab[i];
  return cl;
}

std::vector<u8> tabDe(const CImageRecord& cl) { return std::vector<u8>(cl.begin(), cl.end()); }

// The sizes on each side of the limit.
const std::size_t kTAILLES[] = {0, 1, 9, kLIMITE - 1, kLIMITE, kLIMITE + 1, 3 * kLIMITE};

TEST(ImageRecord, AnImageHoldsItsSizeAndBytesOnEachSideOfItsLimit) {
  for (std::size_t n : kTAILLES) {
    SCOPED_TRACE(n);
    const CImageRecord clZero(n, 0);
    EXPECT_EQ(clZero.size(), n);
    EXPECT_EQ(tabDe(clZero), std::vector<u8>(n, 0));
    const CImageRecord clPlein(n, 0xA5);
    EXPECT_EQ(tabDe(clPlein), std::vector<u8>(n, 0xA5));
    EXPECT_EQ(clPlein.end() - clPlein.begin(), static_cast<std::ptrdiff_t>(n));
    const CImageRecord cl = clImage(tabSuite(n, 3));
    EXPECT_EQ(tabDe(cl), tabSuite(n, 3));
  }
}

TEST(ImageRecord, ACopyAndAnAssignmentTakeTheOthersSizeAndBytesAcrossTheLimit) {
  for (std::size_t nSource : kTAILLES) {
    for (std::size_t nCible : kTAILLES) {
      SCOPED_TRACE(testing::Message() << nSource << " into " << nCible);
      const CImageRecord clSource = clImage(tabSuite(nSource, 7));
      const CImageRecord clCopie(clSource);
      EXPECT_EQ(tabDe(clCopie), tabSuite(nSource, 7));
      CImageRecord clCible = clImage(tabSuite(nCible, 100));
      clCible = clSource;
      EXPECT_EQ(tabDe(clCible), tabSuite(nSource, 7));
      EXPECT_EQ(tabDe(clSource), tabSuite(nSource, 7));  // the source untouched
      // Written after the copy: each its own bytes.
      if (nSource > 0) {
        clCible[0] = 0xEE;
        EXPECT_EQ(clSource[0], 7);
      }
      clCible = clCible;  // onto itself: unchanged
      EXPECT_EQ(clCible.size(), nSource);
    }
  }
}

TEST(ImageRecord, AnExchangeGivesEachTheOthersSizeAndBytesAcrossTheLimit) {
  for (std::size_t nA : kTAILLES) {
    for (std::size_t nB : kTAILLES) {
      SCOPED_TRACE(testing::Message() << nA << " with " << nB);
      CImageRecord clA = clImage(tabSuite(nA, 1));
      CImageRecord clB = clImage(tabSuite(nB, 50));
      clA.swap(clB);
      EXPECT_EQ(tabDe(clA), tabSuite(nB, 50));
      EXPECT_EQ(tabDe(clB), tabSuite(nA, 1));
      clA.swap(clA);
      EXPECT_EQ(tabDe(clA), tabSuite(nB, 50));
      // Two heap images exchange their blocks.
      if (nA > kLIMITE && nB > kLIMITE) {
        const u8* pA = clA.data();
        const u8* pB = clB.data();
        clA.swap(clB);
        EXPECT_EQ(clA.data(), pB);
        EXPECT_EQ(clB.data(), pA);
      }
    }
  }
}

TEST(ImageRecord, TakingAVectorsBytesGivesItsSizeAndBytesAcrossTheLimit) {
  for (std::size_t nAvant : kTAILLES) {
    for (std::size_t n : kTAILLES) {
      SCOPED_TRACE(testing::Message() << n << " into " << nAvant);
      CImageRecord cl = clImage(tabSuite(nAvant, 9));
      std::vector<u8> tab = tabSuite(n, 200);
      cl.Reprend(tab);
      EXPECT_EQ(tabDe(cl), tabSuite(n, 200));
    }
  }
}

// Records of data sizes whose images lie on each side of the limit (the
// header of 8 bytes and one byte of null flags before the data).
const u32 kDONNEES[] = {8, static_cast<u32>(kLIMITE) - 9, static_cast<u32>(kLIMITE) - 8, 200};

TEST(ImageRecord, RecordsTakeAndExchangeImagesOnEachSideOfTheLimit) {
  for (u32 nDonnees : kDONNEES) {
    SCOPED_TRACE(nDonnees);
    // A read's taking over: the two images exchanged, numbers with them.
    auto* pclA = new CRecordQB(nDonnees, 3, 0);
    auto* pclB = new CRecordQB(nDonnees, 3, 0);
    pclA->dwAddRef();
    pclB->dwAddRef();
    for (u32 i = 0; i < nDonnees; ++i) {
      (*pclA)[i][0] = static_cast<u8>(i + 1);
      (*pclB)[i][0] = static_cast<u8>(i + 100);
    }
    pclA->m_llNumero = 4;
    pclB->m_llNumero = 9;
    ASSERT_TRUE(pclA->bTakeImageOf(*pclB));
    EXPECT_EQ(pclA->m_llNumero, 9);
    for (u32 i = 0; i < nDonnees; ++i) {
      EXPECT_EQ((*pclA)[i][0], static_cast<u8>(i + 100));
      EXPECT_EQ((*pclB)[i][0], static_cast<u8>(i + 1));
    }
    pclA->dwRelease();
    pclB->dwRelease();
    // The serialised form read back: the same image, a copy of its own.
    CRecordGeneric clSource(nDonnees, 3);
    for (u32 i = 0; i < nDonnees; ++i) clSource[i][0] = static_cast<u8>(i * 3);
    clSource.vpbyGetNullValuesFlags()[0] &= static_cast<u8>(~0x40);  // the second value absent
    CVJBuffer clTampon;
    ASSERT_TRUE(clSource.bSerialize(&clTampon, 0));
    clTampon.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CRecordGeneric clLu(nDonnees, 3);
    ASSERT_TRUE(clLu.bDeserialize(&clTampon, 0));
    EXPECT_TRUE(clLu.bSameContent(&clSource, true));
    EXPECT_EQ(clLu.vpbyGetNullValuesFlags()[0], 0xA0);
    clSource[0][0] = 0x77;
    EXPECT_FALSE(clLu.bSameContent(&clSource, true));
  }
}

}  // namespace

}  // namespace vj
