// A record's image holder: its bytes in place up to its room there, on the
// heap past it; new holders zeroed, copies, exchanges and assignments of
// every pair of sizes on both sides of the room in place, each giving the
// bytes it was given; and the records that exchange or take images (a
// read's taking over, a deserialisation) on both sides of it.
#include "db/items/CImageRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {
namespace {

constexpr std::size_t kPLACE = CImageRecord::kEN_PLACE;

// n bytes of a pattern that differs by its seed.
std::vector<u8> Motif(std::size_t n, u8 bySemence) {
  std::vector<u8> tab(n);
  for (std::size_t i = 0; i < n; ++i) tab[i] = static_cast<u8>(bySemence + i * 13);
  return tab;
}

CImageRecord Image(const std::vector<u8>& tab) {
  CImageRecord cl;
  cl.Affecte(tab.data(), tab.size());
  return cl;
}

std::vector<u8> Octets(const CImageRecord& cl) { return std::vector<u8>(cl.begin(), cl.end()); }

bool bEnPlace(const CImageRecord& cl) {
  const auto* p = reinterpret_cast<const unsigned char*>(&cl);
  return cl.data() >= p && cl.data() < p + sizeof(cl);
}

const std::size_t kTAILLES[] = {0, 1, 8, kPLACE - 1, kPLACE, kPLACE + 1, 3 * kPLACE};

TEST(ImageRecord, ANewHolderOfNBytesHoldsZerosInPlaceUpToItsRoomThere) {
  for (const std::size_t n : kTAILLES) {
    SCOPED_TRACE(n);
    const CImageRecord cl(n);
    EXPECT_EQ(cl.size(), n);
    EXPECT_EQ(cl.empty(), n == 0);
    EXPECT_EQ(Octets(cl), std::vector<u8>(n, 0));
    EXPECT_EQ(bEnPlace(cl), n <= kPLACE);
    EXPECT_EQ(cl.end() - cl.begin(), static_cast<std::ptrdiff_t>(n));
  }
}

TEST(ImageRecord, CopiesAndAssignmentsGiveTheBytesTheyWereGivenAndKeepTheRoomTheyHold) {
  for (const std::size_t nSource : kTAILLES) {
    for (const std::size_t nCible : kTAILLES) {
      SCOPED_TRACE(testing::Message() << nSource << " into " << nCible);
      const std::vector<u8> tabSource = Motif(nSource, 1);
      const CImageRecord clSource = Image(tabSource);
      const CImageRecord clCopie(clSource);
      EXPECT_EQ(Octets(clCopie), tabSource);
      EXPECT_EQ(bEnPlace(clCopie), nSource <= kPLACE);
      CImageRecord clCible = Image(Motif(nCible, 2));
      const u8* pAvant = clCible.data();
      clCible = clSource;
      EXPECT_EQ(Octets(clCible), tabSource);
      // Bytes that fit the room held stay in it.
      if (nSource <= std::max(nCible, kPLACE)) EXPECT_EQ(clCible.data(), pAvant);
      clCible = clCible;
      EXPECT_EQ(Octets(clCible), tabSource);
      EXPECT_EQ(Octets(clSource), tabSource);
      // Written through one, the other keeps its bytes.
      if (nSource != 0) {
        clCible[0] = static_cast<u8>(clCible[0] + 1);
        EXPECT_EQ(clSource[0], tabSource[0]);
      }
    }
  }
}

TEST(ImageRecord, AnExchangeOfAnyTwoSizesGivesEachTheOthersBytes) {
  for (const std::size_t nA : kTAILLES) {
    for (const std::size_t nB : kTAILLES) {
      SCOPED_TRACE(testing::Message() << nA << " with " << nB);
      const std::vector<u8> tabA = Motif(nA, 3), tabB = Motif(nB, 4);
      CImageRecord clA = Image(tabA);
      CImageRecord clB = Image(tabB);
      const u8* pTasA = bEnPlace(clA) ? nullptr : clA.data();
      clA.swap(clB);
      EXPECT_EQ(Octets(clA), tabB);
      EXPECT_EQ(Octets(clB), tabA);
      EXPECT_TRUE(bEnPlace(clA) || nB > kPLACE);
      EXPECT_TRUE(bEnPlace(clB) || nA > kPLACE);
      // A heap array changes hands, not copied.
      if (pTasA != nullptr) EXPECT_EQ(clB.data(), pTasA);
      // Each can grow and be copied again after the exchange.
      clA.Affecte(tabA.data(), tabA.size());
      clB = clA;
      EXPECT_EQ(Octets(clB), tabA);
      clA.swap(clA);
      EXPECT_EQ(Octets(clA), tabA);
    }
  }
}

// Records of data sizes whose images lie on each side of the limit (the
// header of 8 bytes and one byte of null flags before the data).
const u32 kDONNEES[] = {8, static_cast<u32>(kPLACE) - 9, static_cast<u32>(kPLACE) - 8, 200};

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
