#include "util/files/CDiskFileCache.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "util/files/tests/EcrituresTuees.h"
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

// A write cut short by the file size limit (as by a full disk) fails, and
// the bytes it did put in the file are the block's as well: a later hit
// never returns the bytes they replaced.
TEST_F(DiskFileCache, ShortWriteStillUpdatesTheBlock) {
  struct STCas {
    i64 oBloc;     // a read there fills the block [oBloc, oBloc + 4096)
    i64 oEcrit;    // the write: n bytes 'Z' at oEcrit
    u32 n;
    i64 nLimite;   // the file size limit during the write
    i64 oLu;       // then 20 bytes read there: a hit
  };
  const STCas aCas[] = {
      {0, 4000, 200, 4050, 4000},      // begins inside, cut inside
      {1000, 900, 300, 1100, 1000},    // ends inside once cut
      {1000, 500, 6000, 3000, 2900},   // covers the block's start, cut inside it
  };
  for (const STCas& c : aCas) {
    SCOPED_TRACE(c.oEcrit);
    Ecrit(A("f.dat"), m_s);
    EXPECT_EQ(nDansUnAutreProcessus([&] {
                CCache cl(4096);
                cl.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                         IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
                char sz[20];
                cl.xRead(c.oBloc, sz, 10, nullptr);
                if (cl.oGetDebutBloc() != c.oBloc || cl.nGetLongueurBloc() != 4096) return 1;
                std::signal(SIGXFSZ, SIG_IGN);
                struct rlimit st {};
                ::getrlimit(RLIMIT_FSIZE, &st);
                const rlim_t nAvant = st.rlim_cur;
                st.rlim_cur = static_cast<rlim_t>(c.nLimite);
                if (::setrlimit(RLIMIT_FSIZE, &st) != 0) return 2;
                const std::string sZ(c.n, 'Z');
                u32 nFait = 12345;
                bool bEchec = false;
                try {
                  cl.xWrite(c.oEcrit, sZ.data(), c.n, &nFait);
                } catch (const CXError&) {
                  bEchec = true;
                }
                st.rlim_cur = nAvant;
                ::setrlimit(RLIMIT_FSIZE, &st);
                if (!bEchec) return 3;  // never a success
                cl.xRead(c.oLu, sz, 20, nullptr);
                if (cl.oGetDebutBloc() != c.oBloc) return 4;  // it was a hit
                if (std::string(sz, 20) != std::string(20, 'Z')) return 5;
                // The count written is told with the failure.
                return nFait == static_cast<u32>(c.nLimite - c.oEcrit) ? 0 : 6;
              }),
              0);
  }
}

// A process killed in the middle of its writes through the block: every
// write it was told done is in the file, and its reads of the bytes it wrote
// (hits of the block among them) gave them back.
TEST_F(DiskFileCache, WritesToldDoneSurviveAKill) {
  CCache* pcl = nullptr;  // the child's own, never freed: it ends by _exit
  bool bTue = false;
  const std::vector<u32> aFaits = test::EcrituresAvantUnKill(
      2400, 3000,
      [&](u32, i64 o, const char* sz) {
        if (pcl == nullptr) {
          pcl = new CCache(4096);
          pcl->xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                     IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
        }
        pcl->xWrite(o, sz, 8, nullptr);
        char szLu[8];
        pcl->xRead(o, szLu, 8, nullptr);
        return std::memcmp(sz, szLu, 8) == 0;
      },
      &bTue);
  ASSERT_TRUE(bTue);
  test::VerifieEcrituresTuees(m_s, aFaits, 2400, Lit(A("f.dat")));
}

}  // namespace
}  // namespace vj
