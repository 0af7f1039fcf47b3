#include "util/files/CDiskFileCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

using test::bAMessage;

class DiskFileCache : public test::CFichiersTest {
 protected:
  void SetUp() override {
    test::CFichiersTest::SetUp();
    m_s.resize(20000);
    for (std::size_t i = 0; i < m_s.size(); ++i) m_s[i] = static_cast<char>(i % 251);
    Ecrit(A("f.dat"), m_s);
  }
  struct CCache : CDiskFileCache {
    explicit CCache(unsigned n) : CDiskFileCache(n) { dwAddRef(); }
  };
  struct CFichier : CDiskFile {
    CFichier() { dwAddRef(); }
  };
  std::string m_s;
};

TEST_F(DiskFileCache, ForwardRefillsStartAtTheFirstPieceThatDoesNotFit) {
  Ecrit(A("dix.dat"), m_s.substr(0, 10000));
  CCache cl(4096);
  cl.xOpen(W(L"dix.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  std::vector<std::pair<i64, u32>> blocs;
  char sz[100];
  for (int i = 0; i < 100; ++i) {
    cl.xRead(sz, 100, nullptr);
    ASSERT_EQ(std::memcmp(sz, m_s.data() + i * 100, 100), 0) << i;
    const std::pair<i64, u32> bloc{cl.oGetDebutBloc(), cl.nGetLongueurBloc()};
    if (blocs.empty() || blocs.back() != bloc) blocs.push_back(bloc);
  }
  EXPECT_EQ(blocs, (std::vector<std::pair<i64, u32>>{{0, 4096}, {4000, 4096}, {8000, 2000}}));
  u32 nLu = 9;
  cl.xRead(sz, 100, &nLu);
  EXPECT_EQ(nLu, 0u);
  EXPECT_EQ(cl.oGetOffset(), 10000);
}

TEST_F(DiskFileCache, BackwardBlockEndsAfterTheBytesRead) {
  CCache cl(4096);
  cl.m_bForward = 0;
  cl.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  char sz[100];
  cl.xRead(10000, sz, 100, nullptr);
  EXPECT_EQ(cl.oGetDebutBloc(), 6004);
  EXPECT_EQ(cl.nGetLongueurBloc(), 4096u);
  EXPECT_EQ(cl.oGetOffset(), 10100);
  EXPECT_EQ(std::memcmp(sz, m_s.data() + 10000, 100), 0);
  cl.xRead(9900, sz, 100, nullptr);  // a hit
  EXPECT_EQ(cl.oGetDebutBloc(), 6004);
  EXPECT_EQ(std::memcmp(sz, m_s.data() + 9900, 100), 0);
  cl.xRead(50, sz, 100, nullptr);  // near the start: the block begins at 0
  EXPECT_EQ(cl.oGetDebutBloc(), 0);
}

TEST_F(DiskFileCache, LargeRequestsBypassTheBlock) {
  CCache cl(4096);
  cl.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  std::string s(5000, '\0');
  cl.xRead(s.data(), 5000, nullptr);
  EXPECT_EQ(cl.nGetLongueurBloc(), 0u);
  EXPECT_EQ(s, m_s.substr(0, 5000));
}

TEST_F(DiskFileCache, WritesKeepTheBlockUpToDate) {
  CCache cl(4096);
  cl.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  char sz[16];
  cl.xRead(1000, sz, 10, nullptr);  // block [1000, 5096)
  cl.xWrite(1002, "ABCD", 4, nullptr);        // inside
  cl.xWrite(995, "0123456789", 10, nullptr);  // ends inside
  cl.xWrite(5090, "wxyz0123", 8, nullptr);    // begins inside, ends past it
  cl.xRead(1000, sz, 6, nullptr);
  EXPECT_EQ(std::string(sz, 6), "56789D");
  cl.xRead(5090, sz, 6, nullptr);
  EXPECT_EQ(std::string(sz, 6), "wxyz01");
  EXPECT_EQ(cl.oGetDebutBloc(), 1000);  // both hits
  cl.xRead(995, sz, 10, nullptr);  // a miss: read again from the file
  EXPECT_EQ(std::string(sz, 10), "0123456789");
  EXPECT_EQ(cl.oGetDebutBloc(), 995);
  // A write covering the whole block.
  const std::string sGrand(6000, 'G');
  cl.xWrite(500, sGrand.data(), 6000, nullptr);
  cl.xRead(1000, sz, 8, nullptr);
  EXPECT_EQ(std::string(sz, 8), "GGGGGGGG");
  EXPECT_EQ(cl.oGetDebutBloc(), 995);  // a hit
}

TEST_F(DiskFileCache, ShortExactReadFailsAndResizeEmptiesTheBlock) {
  CCache cl(4096);
  cl.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  char sz[100];
  try {
    cl.xRead(19950, sz, 100, nullptr);  // 50 bytes remain
    ADD_FAILURE();
  } catch (const CXError& clErr) {
    EXPECT_TRUE(bAMessage(clErr, 28003));
    EXPECT_EQ(clErr.dwGetSystemErrorCode(), 0u);
  }
  u32 nLu = 0;
  cl.xRead(19950, sz, 100, &nLu);
  EXPECT_EQ(nLu, 50u);
  cl.xRead(0, sz, 10, nullptr);
  ASSERT_GT(cl.nGetLongueurBloc(), 0u);
  cl.xSetSize(5, IXStream::GROW_TAILLE);
  EXPECT_EQ(cl.nGetLongueurBloc(), 0u);
  EXPECT_THROW(cl.xRead(0, sz, 10, nullptr), CXError);  // never the stale bytes
  cl.Close();
  EXPECT_EQ(cl.nGetLongueurBloc(), 0u);
}

TEST_F(DiskFileCache, BorrowsADescriptorForAPass) {
  CFichier clProprietaire;
  clProprietaire.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr);
  clProprietaire.vxSetNameForError(L"OWNER");
  clProprietaire.xSeek(500, IXStream::SEEK_DEBUT);
  {
    CCache cl(4096);
    cl.Init(&clProprietaire);
    EXPECT_EQ(cl.oGetOffset(), 500);
    EXPECT_STREQ(cl.pszGetNomAffiche(), L"OWNER");
    char sz[100];
    for (int i = 0; i < 10; ++i) cl.xRead(sz, 100, nullptr);
    EXPECT_EQ(std::memcmp(sz, m_s.data() + 1400, 100), 0);
    EXPECT_TRUE(cl.bLock(0, 1));
    cl.Restore(&clProprietaire);
  }  // the cache goes; the descriptor stays open
  EXPECT_EQ(clProprietaire.oGetOffset(), 1500);
  // The pass's lock went with it.
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier clAutre;
              clAutre.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                            IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              return clAutre.bLock(0, 1) ? 0 : 1;
            }),
            0);
  char sz[10];
  clProprietaire.xRead(sz, 10, nullptr);
  EXPECT_EQ(std::memcmp(sz, m_s.data() + 1500, 10), 0);
}

}  // namespace
}  // namespace vj
