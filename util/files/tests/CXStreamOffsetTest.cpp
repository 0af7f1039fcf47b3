// The window on a stream from an origin on: positions moved by the origin,
// everything else passed through, the underlying stream never closed.
#include "util/files/CXStreamOffset.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "util/files/CDiskFile.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

class StreamOffset : public test::CFichiersTest {
 protected:
  // An underlying stream of 100 bytes 0, 1, ... 99.
  void SetUp() override {
    test::CFichiersTest::SetUp();
    m_pclSous = new CMemoryStream();
    m_pclSous->dwAddRef();
    ASSERT_TRUE(m_pclSous->bOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                                 IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr));
    for (int i = 0; i < 100; ++i) {
      const u8 by = static_cast<u8>(i);
      ASSERT_TRUE(m_pclSous->bWrite(&by, 1, nullptr));
    }
  }
  void TearDown() override {
    EXPECT_EQ(m_pclSous->dwRelease(), 0u);
    test::CFichiersTest::TearDown();
  }
  // A window held by the test.
  CXStreamOffset* pclFenetre(i64 oOrigine) {
    auto* p = new CXStreamOffset(m_pclSous, oOrigine);
    p->dwAddRef();
    return p;
  }

  CMemoryStream* m_pclSous = nullptr;
};

TEST_F(StreamOffset, PositionsAreMovedByTheOrigin) {
  CXStreamOffset* p = pclFenetre(40);
  EXPECT_EQ(m_pclSous->dwAddRef(), 3u);  // the test's, the window's and this one
  m_pclSous->dwRelease();
  EXPECT_EQ(p->oGetSize(), 60);
  EXPECT_EQ(p->oGetSizeFast(), 60);
  u8 by = 0;
  ASSERT_TRUE(p->bRead(0, &by, 1, nullptr));
  EXPECT_EQ(by, 40);
  ASSERT_TRUE(p->bSeek(10, IXStream::SEEK_DEBUT));
  EXPECT_EQ(m_pclSous->oGetOffset(), 50);
  EXPECT_EQ(p->oGetOffset(), 10);
  ASSERT_TRUE(p->bSeek(5, IXStream::SEEK_COURANT));
  EXPECT_EQ(m_pclSous->oGetOffset(), 55);
  ASSERT_TRUE(p->bSeek(-10, IXStream::SEEK_FIN));
  EXPECT_EQ(m_pclSous->oGetOffset(), 90);
  EXPECT_EQ(p->oGetOffset(), 50);
  ASSERT_TRUE(p->bWrite(0, "A", 1, nullptr));
  EXPECT_EQ(m_pclSous->pGetAddress()[40], 'A');
  ASSERT_TRUE(p->bRead(&by, 1, nullptr));  // at the current position
  EXPECT_EQ(by, 41);
  // Closing the window closes nothing.
  p->Close();
  EXPECT_TRUE(p->bIsOpen());
  ASSERT_TRUE(p->bRead(1, &by, 1, nullptr));
  EXPECT_EQ(by, 41);
  EXPECT_EQ(p->veGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_EQ(p->dwRelease(), 0u);
  EXPECT_EQ(m_pclSous->dwAddRef(), 2u);  // the window gave its reference back
  m_pclSous->dwRelease();
}

TEST_F(StreamOffset, OriginBeyondTheEnd) {
  CXStreamOffset* p = pclFenetre(120);
  EXPECT_EQ(p->oGetSize(), -1);
  EXPECT_EQ(p->oGetSizeFast(), -1);
  p->dwRelease();
}

// A position that the origin moves past the largest position is refused by
// the underlying stream, as a negative one is; nothing is read or written.
TEST_F(StreamOffset, PositionsMovedPastTheLargestAreRefused) {
  CXStreamOffset* p = pclFenetre(40);
  const i64 kMAX = std::numeric_limits<i64>::max();
  for (const i64 o : {kMAX, kMAX - 39, i64{-41}}) {
    SCOPED_TRACE(o);
    u8 by = 0xEE;
    u32 nLu = 7;
    EXPECT_FALSE(p->bRead(o, &by, 1, &nLu));
    EXPECT_EQ(by, 0xEE);
    EXPECT_FALSE(p->bWrite(o, "Z", 1, nullptr));
    EXPECT_FALSE(p->bSeek(o, IXStream::SEEK_DEBUT));
  }
  // (A memory stream keeps its size whatever it is asked.)
  p->bSetSize(kMAX, IXStream::GROW_TAILLE);
  EXPECT_EQ(m_pclSous->oGetSize(), 100);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(m_pclSous->pGetAddress()[i], static_cast<u8>(i));
  p->dwRelease();
}

TEST_F(StreamOffset, FailuresStayInTheUnderlyingStream) {
  CXStreamOffset* p = pclFenetre(95);
  char sz[10];
  EXPECT_FALSE(p->bRead(0, sz, 10, nullptr));  // 5 bytes remain
  EXPECT_EQ(m_pclSous->pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  u32 nLu = 0;
  EXPECT_TRUE(p->bRead(0, sz, 10, &nLu));
  EXPECT_EQ(nLu, 5u);
  p->dwRelease();
}

TEST_F(StreamOffset, TextAndLinesPassThrough) {
  ASSERT_TRUE(m_pclSous->bSeek(100, IXStream::SEEK_DEBUT));
  ASSERT_TRUE(m_pclSous->bWriteString("un\r\ndeux"));
  CXStreamOffset* p = pclFenetre(100);
  char sz[16];
  ASSERT_TRUE(p->bSeek(0, IXStream::SEEK_DEBUT));
  ASSERT_TRUE(p->bReadLine(sz, 16, nullptr, 0));
  EXPECT_STREQ(sz, "un");
  EXPECT_EQ(p->oGetOffset(), 4);
  ASSERT_TRUE(p->bReadLine(sz, 16, nullptr, 0));
  EXPECT_STREQ(sz, "deux");
  EXPECT_FALSE(p->bReadLine(sz, 16, nullptr, 0));
  ASSERT_TRUE(p->bWriteString(L"%d", 7));
  EXPECT_EQ(p->oGetSize(), 8 + 4);
  p->dwRelease();
}

TEST_F(StreamOffset, SizesOfAFileSeenFromAnOrigin) {
  Ecrit(A("f.dat"), std::string(100, 'f'));
  auto* pclFichier = new CDiskFile();
  pclFichier->dwAddRef();
  ASSERT_TRUE(pclFichier->bOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                                IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  auto* p = new CXStreamOffset(pclFichier, 40);
  p->dwAddRef();
  pclFichier->dwRelease();  // the window keeps it alive
  ASSERT_TRUE(p->bSetSize(20, IXStream::GROW_TAILLE));
  EXPECT_EQ(p->oGetSize(), 20);
  ASSERT_TRUE(p->bSetSize(-5, IXStream::GROW_AJOUT));  // counted from the end, not moved
  EXPECT_EQ(p->oGetSize(), 15);
  EXPECT_EQ(Lit(A("f.dat")).size(), 55u);
  EXPECT_TRUE(p->bLockFile(0, 10));
  EXPECT_TRUE(p->bUnlockFile(0, 10));
  EXPECT_STREQ(p->pszGetName(), W(L"f.dat").c_str());
  EXPECT_EQ(p->dwRelease(), 0u);
}

}  // namespace
}  // namespace vj
