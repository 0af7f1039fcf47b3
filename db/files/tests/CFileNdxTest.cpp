// The index file's header: the parse header and the table of roots on
// disk, the versions a change parse stores, the structure versions read,
// the damaged headers and the interrupted change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/files/CFileFTX.h"
#include "db/files/CFileNdx.h"
#include "db/files/CNode.h"
#include "db/tables/CFTDesc.h"
#include "db/files/tests/ChangeAilleursTest.h"
#include "db/files/tests/FichiersQBTest.h"
#include "tests/support/Octets.h"
#include "tests/support/ProcessusTest.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {

namespace {

class FichierIndex : public FichiersQB {
 protected:
  void Ouvre(CFileNdx& cl, IXStream::eCREATE eCreation) {
    cl.xOpen(W(L"cles.ndx").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
             IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, eCreation, IXStream::FLAG_AUCUN, nullptr, 0);
  }
  // A new index of two keys, its trees at 1000 and 2000, stored.
  void CreeIndex() {
    CFileNdx cl(2);
    Ouvre(cl, IXStream::CREATE_CREE);
    cl.SetBTreeOffset(0, 1000);
    cl.SetBTreeOffset(1, 2000);
    cl.xWriteNextVersion();
    m_oH = cl.oGetHeaderOffset();
    cl.Close();
  }
  // The index opened, its header locked for writing by the access and a
  // change begun, flagged on disk.
  void CommenceChangement(CFileNdx& cl, CDataAccess& clAcces) {
    Ouvre(cl, IXStream::CREATE_OUVRE);
    cl.xLockHeader(&clAcces, 3, CFileNdx::kVERROU_ECRITURE);
    cl.xStartParsing(1);
    cl.xBeforeChange();
    cl.SetChanged();
  }
  std::vector<u8> tabFichier() { return tabLit(A("cles.ndx")); }
  void Ecrit(i64 o, const void* p, size_t n) {
    FILE* f = std::fopen(A("cles.ndx").c_str(), "r+b");
    std::fseek(f, static_cast<long>(o), SEEK_SET);
    std::fwrite(p, 1, n, f);
    std::fclose(f);
  }
  i64 m_oH = -1;
};

}  // namespace

TEST_F(FichierIndex, HeaderOnDisk) {
  CreeIndex();
  const std::vector<u8> tab = tabFichier();
  EXPECT_EQ(m_oH, 20 + 70);  // behind the typed header and the common block
  ASSERT_GE(tab.size(), static_cast<size_t>(m_oH + 45 + 16));
  EXPECT_EQ(Hex(tab.data() + m_oH, 4), "01 00 04 00");
  const u8* p = tab.data() + m_oH + 4;
  // Progress 0, reserved, flag 0, version 2, generation 0, 2 keys.
  EXPECT_EQ(Hex(p + 2, 13), "00 00 00 02 00 00 00 00 00 00 00 02 00");
  i64 oRacines;
  std::memcpy(&oRacines, p + 17, 8);
  EXPECT_EQ(oRacines, m_oH + 45);
  EXPECT_EQ(Hex(tab.data() + oRacines, 16), "E8 03 00 00 00 00 00 00 D0 07 00 00 00 00 00 00");
  EXPECT_EQ(static_cast<u16>(p[0] | p[1] << 8), CFileNdx::__wChecksum(p, 2, 41));
  EXPECT_EQ(static_cast<u16>(p[15] | p[16] << 8), CFileNdx::__wChecksum(tab.data() + oRacines, 0, 16));
  // Read back.
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  EXPECT_EQ(cl.oGetBTreeOffset(1), 2000);
  EXPECT_EQ(cl.dwGetIndexVersion(), 2u);
  // A second save appends a second copy; the header points to it.
  cl.SetBTreeOffset(0, 3000);
  cl.xWriteTabBTree();
  const std::vector<u8> tab2 = tabFichier();
  EXPECT_EQ(tab2.size(), tab.size() + 16);
  std::memcpy(&oRacines, tab2.data() + m_oH + 4 + 17, 8);
  EXPECT_EQ(oRacines, static_cast<i64>(tab.size()));
}

TEST_F(FichierIndex, ChangeParsesStoreOneVersion) {
  CreeIndex();
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  const std::vector<u8> tabAvant = tabFichier();
  // A change that changes nothing leaves the file byte-identical.
  cl.xStartParsing(1);
  cl.xStartParsing(1);
  cl.xEndParsing(1);
  cl.xEndParsing(1);
  EXPECT_EQ(tabFichier(), tabAvant);
  EXPECT_EQ(cl.dwGetIndexVersion(), 2u);
  // Nested changes that change trees raise the version by exactly one.
  cl.xStartParsing(1);
  cl.xBeforeChange();
  // While it runs, the flag is on disk.
  EXPECT_EQ(tabFichier()[static_cast<size_t>(m_oH + 4 + 4)], 1);
  cl.xStartParsing(3);
  cl.xBeforeChange();
  cl.SetChanged();
  cl.xEndParsing(3);
  cl.SetChanged();
  cl.xEndParsing(1);
  EXPECT_EQ(cl.dwGetIndexVersion(), 3u);
  const std::vector<u8> tab = tabFichier();
  EXPECT_EQ(tab[static_cast<size_t>(m_oH + 4 + 4)], 0);
  EXPECT_EQ(tab[static_cast<size_t>(m_oH + 4 + 5)], 3);
}

// Shared, a change's flag and its end reach the file as the calls would
// write them (the whole header as this object holds it, its checksum
// right), without a write call where the file's header differs from the
// object's in its first 16 bytes alone; where it differs past them, the
// header goes by the call, as ever, and the file ends as the call leaves it.
TEST_F(FichierIndex, SharedHeaderWritesReachTheFileAsTheCallsWouldWriteThem) {
  CreeIndex();
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  const size_t o = static_cast<size_t>(m_oH + 4);
  const auto Entete = [&] {
    const std::vector<u8> tab = tabFichier();
    return std::vector<u8>(tab.begin() + static_cast<std::ptrdiff_t>(o),
                           tab.begin() + static_cast<std::ptrdiff_t>(o + CFileNdx::kTAILLE_ENTETE_PARCOURS));
  };
  const auto ChecksumJuste = [](const std::vector<u8>& tab) {
    return static_cast<u16>(tab[0] | tab[1] << 8) == CFileNdx::__wChecksum(tab.data(), 2, 41);
  };
  const long long nAvant = nOctetsEcritsParAppels();
  cl.xStartParsing(1);
  cl.xBeforeChange();
  std::vector<u8> tab = Entete();
  EXPECT_EQ(tab[CFileNdx::kOFF_OPERATION], 1);
  EXPECT_TRUE(ChecksumJuste(tab));
  EXPECT_EQ(0, std::memcmp(tab.data(), cl.pbyGetParseHeader(), tab.size()));
  cl.SetChanged();
  cl.xEndParsing(1);
  tab = Entete();
  EXPECT_EQ(tab[CFileNdx::kOFF_OPERATION], 0);
  EXPECT_EQ(tab[CFileNdx::kOFF_VERSION], 3);
  EXPECT_TRUE(ChecksumJuste(tab));
  EXPECT_EQ(0, std::memcmp(tab.data(), cl.pbyGetParseHeader(), tab.size()));
  const long long nApres = nOctetsEcritsParAppels();
  if (nAvant >= 0 && nApres >= 0) EXPECT_LT(nApres - nAvant, 41);  // neither was a call
  // A reserved byte changed on the file behind the object's back: the
  // header goes whole, by the call, and puts it back.
  cl.xStartParsing(1);
  Ecrit(static_cast<i64>(o) + 30, "\x55", 1);
  cl.xBeforeChange();
  tab = Entete();
  EXPECT_EQ(tab[30], 0);
  EXPECT_EQ(tab[CFileNdx::kOFF_OPERATION], 1);
  EXPECT_TRUE(ChecksumJuste(tab));
  cl.SetChanged();
  cl.xEndParsing(1);
  tab = Entete();
  EXPECT_EQ(tab[CFileNdx::kOFF_VERSION], 4);
  EXPECT_TRUE(ChecksumJuste(tab));
  EXPECT_EQ(0, std::memcmp(tab.data(), cl.pbyGetParseHeader(), tab.size()));
}

TEST_F(FichierIndex, FailedChangeLeavesTheFlagAndIsReportedDamaged) {
  CreeIndex();
  {
    CFileNdx cl(2);
    Ouvre(cl, IXStream::CREATE_OUVRE);
    cl.xStartParsing(1);
    cl.xBeforeChange();
    cl.SetChanged();
    cl.SetChangeFailed();
    cl.xEndParsing(1);
  }
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  try {
    cl.xStartParsing(8);
    FAIL() << "no error";
  } catch (const CXError& clErreur) {
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 71502u);
    EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"=7.2"), std::wstring::npos);
  }
}

TEST_F(FichierIndex, DamagedHeaders) {
  struct STCas {
    i64 nOffset;  // from H
    u32 nValeur;
    size_t nTaille;
    unsigned int nErreur;
  };
  const STCas tabCas[] = {
      {0, 0x30001, 4, 71501},  // structure versions
      {0, 0x50001, 4, 71501},
      {0, 0x40000, 4, 0},
      {0, 0x4FFFF, 4, 0},
      {4 + 13, 3, 2, 71502},  // 3 keys for an object of 2
      {4 + 2, 30, 1, 71502},  // an interrupted rebuild
  };
  for (const STCas& st : tabCas) {
    CreeIndex();
    Ecrit(m_oH + st.nOffset, &st.nValeur, st.nTaille);
    CFileNdx cl(2);
    EXPECT_EQ(nErreurDe([&] { Ouvre(cl, IXStream::CREATE_OUVRE); }), st.nErreur) << st.nOffset << " " << st.nValeur;
  }
  // A changed byte of the parse header: found at the next parse.
  CreeIndex();
  const u8 b = 0x55;
  Ecrit(m_oH + 4 + 30, &b, 1);
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  EXPECT_EQ(nErreurDe([&] { cl.xStartParsing(8); }), 71502u);
}

// A browse step's read parse (the helper) answers as the scoped one: the
// body's answer, the body's failure passed on, a damaged header's error at
// the start with the body never run, the file's parse state the same after.
TEST_F(FichierIndex, ReadParseHelperAnswersAsTheScopedParse) {
  enum eCAS { eVRAI, eFAUX, eLEVE };
  struct STIssue {
    bool bReponse = false;
    unsigned int nErreur = 0;  // 0: none; ~0u: the body's own
    int nCorps = 0;            // the body's runs
    int nOuvertes = 0;         // change parses open after
    u32 nVersion = 0;
  };
  struct STCas {
    eCAS eCorps;
    bool bEndommage;
  };
  const STCas tabCas[] = {{eVRAI, false}, {eFAUX, false}, {eLEVE, false}, {eVRAI, true}};
  for (const STCas& st : tabCas) {
    STIssue tab[2];
    for (int nRoute = 0; nRoute < 2; ++nRoute) {
      CreeIndex();
      const u8 b = 0x55;
      if (st.bEndommage) Ecrit(m_oH + 4 + 30, &b, 1);
      CFileNdx cl(2);
      Ouvre(cl, IXStream::CREATE_OUVRE);
      STIssue& r = tab[nRoute];
      const auto fCorps = [&] {
        ++r.nCorps;
        if (st.eCorps == eLEVE) throw std::runtime_error("the body");
        return st.eCorps == eVRAI;
      };
      try {
        r.nErreur = nErreurDe([&] {
          if (nRoute == 0) {
            CFileNdx::CParcoursLecture clParcours(&cl);
            r.bReponse = fCorps();
          } else {
            r.bReponse = CFileNdx::s_xEnParcoursLecture(&cl, fCorps);
          }
        });
      } catch (const std::runtime_error&) {
        r.nErreur = ~0u;
      }
      r.nOuvertes = cl.nGetOpenChangeParses();
      r.nVersion = cl.dwGetIndexVersion();
    }
    const int n = static_cast<int>(&st - tabCas);
    EXPECT_EQ(tab[1].bReponse, tab[0].bReponse) << n;
    EXPECT_EQ(tab[1].nErreur, tab[0].nErreur) << n;
    EXPECT_EQ(tab[1].nCorps, tab[0].nCorps) << n;
    EXPECT_EQ(tab[1].nOuvertes, tab[0].nOuvertes) << n;
    EXPECT_EQ(tab[1].nVersion, tab[0].nVersion) << n;
    EXPECT_EQ(tab[1].nCorps, st.bEndommage ? 0 : 1) << n;
    EXPECT_EQ(tab[1].nErreur, st.bEndommage ? 71502u : st.eCorps == eLEVE ? ~0u : 0u) << n;
    EXPECT_EQ(tab[1].bReponse, !st.bEndommage && st.eCorps == eVRAI) << n;
  }
  // Without an index file, the body alone.
  int nCorps = 0;
  EXPECT_TRUE(CFileNdx::s_xEnParcoursLecture(nullptr, [&] { return ++nCorps == 1; }));
  EXPECT_EQ(nCorps, 1);
}

// A read parse opened and closed in line leaves what the general calls
// leave, step by step, over runs of read and change parses of a one-user
// file and of a shared one: r/e a read parse opened/closed, c/f a change
// parse opened/closed, b the change's flag written, s a tree changed, x
// the change failed, n a node read from the file.
TEST_F(FichierIndex, InLineReadParseLeavesWhatTheGeneralOneLeaves) {
  const char* const tabSuites[] = {"rere", "rrnee", "rner", "crefre", "cbsfre", "cbsxfrere", "rcbsfe", "rcnfe",
                                   "cbxrefre"};
  struct STEtat {
    unsigned int nErreur;
    u32 nVersionEcrite;
    int nOuvertes;
    std::vector<u8> tabEntete;
    bool operator==(const STEtat&) const = default;
  };
  for (const bool bMono : {true, false}) {
    for (const char* pszSuite : tabSuites) {
      std::vector<STEtat> tab[2];
      for (int nRoute = 0; nRoute < 2; ++nRoute) {
        CreeIndex();
        CFileNdx cl(2);
        Ouvre(cl, IXStream::CREATE_OUVRE);
        if (bMono) (void)cl.pclGetLocks()->xeLockFile(nullptr, 0, CLocks::LT_DIRECT);
        ASSERT_EQ(cl.pclGetLocks()->bMonoUser(), bMono);
        for (const char* p = pszSuite; *p != 0; ++p) {
          const unsigned int nErreur = nErreurDe([&] {
            switch (*p) {
              case 'r':
                if (nRoute == 0) cl.xStartParsing(CFileNdx::eOPERATION_LECTURE);
                else cl.xStartReadParsing();
                break;
              case 'e':
                if (nRoute == 0) cl.xEndParsing(CFileNdx::eOPERATION_LECTURE);
                else cl.xEndReadParsing();
                break;
              case 'c': cl.xStartParsing(1); break;
              case 'f': cl.xEndParsing(1); break;
              case 'b': cl.xBeforeChange(); break;
              case 's': cl.SetChanged(); break;
              case 'x': cl.SetChangeFailed(); break;
              default: cl.NoteFileRead(); break;
            }
          });
          const u8* pby = cl.pbyGetParseHeader();
          tab[nRoute].push_back({nErreur, cl.dwGetVersionBeingWritten(), cl.nGetOpenChangeParses(),
                                 std::vector<u8>(pby, pby + CFileNdx::kTAILLE_ENTETE_PARCOURS)});
        }
        if (bMono) cl.pclGetLocks()->xUnlockFile(0, CLocks::LT_DIRECT, 0);
      }
      EXPECT_TRUE(tab[1] == tab[0]) << pszSuite << " " << bMono;
    }
  }
}

TEST_F(FichierIndex, ReindexProgressIsCapped) {
  CFileNdx cl(1);
  Ouvre(cl, IXStream::CREATE_CREE);
  for (int n : {250, -1}) {
    cl.xSetReindexationInProgress(n, false);
    EXPECT_EQ(cl.pbyGetParseHeader()[2], 100);
  }
  // The rebuilder itself passes its own progress.
  cl.xSetReindexationInProgress(30, true);
  EXPECT_EQ(nErreurDe([&] { cl.xStartParsing(8); }), 0u);
  cl.xSetReindexationInProgress(0, true);
}

}  // namespace vj::test

namespace vj::test {

// A process killed in the middle of a change leaves the operation flag on
// disk: the next process reads the index as damaged, never as sound.
TEST_F(FichierIndex, ChangeKilledMidWayIsReportedDamaged) {
  CreeIndex();
  CProcessusEnfant clEnfant([&] {
    CFileNdx cl(2);
    CDataAccess clAcces(3);
    CommenceChangement(cl, clAcces);
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  clEnfant.Tue();
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  try {
    cl.xStartParsing(8);
    FAIL() << "no error";
  } catch (const CXError& clErreur) {
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 71502u);
    EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"=7.2"), std::wstring::npos);
  }
}

}  // namespace vj::test

namespace vj::test {

// A rebuild empties the index behind its header, announces itself, and at
// its end stores the next version and the new table of roots; a rebuild
// that fails leaves the index reported as damaged.
TEST_F(FichierIndex, Rebuild) {
  CreeIndex();
  std::unique_ptr<CTableDesc> pclDesc(pclDescriptionTest());
  CFileFic clFic(pclDescriptionTest());
  CreeFic(clFic, L"donnees.fic");
  {
    CFileNdx cl(2);
    cl.xStartReindex(W(L"cles.ndx").c_str(), pclDesc.get(), &clFic, nullptr, 0);
    EXPECT_EQ(cl.nGetKeyCount(), pclDesc->nGetNumKeys());
    EXPECT_EQ(static_cast<i64>(tabFichier().size()), cl.oGetHeaderOffset() + 45);
    EXPECT_EQ(tabFichier()[static_cast<size_t>(cl.oGetHeaderOffset() + 4 + 2)], 1);
    const u32 nVersion = cl.dwGetIndexVersion();
    cl.SetBTreeOffset(0, cl.xoGetSize());
    cl.xEndReindex();
    EXPECT_GT(cl.dwGetIndexVersion(), nVersion);
    // The first version of the next era, which every reader tells.
    EXPECT_EQ(cl.dwGetIndexVersion(), (nVersion | 0xFFFFu) + 1);
    EXPECT_EQ(cl.pbyGetParseHeader()[2], 0);
    EXPECT_EQ(cl.pbyGetParseHeader()[4], 0);
  }
  {
    CFileNdx cl(pclDesc->nGetNumKeys());
    Ouvre(cl, IXStream::CREATE_OUVRE);
    EXPECT_EQ(nErreurDe([&] { cl.xStartParsing(8); }), 0u);
    // A rebuild that fails: progress cleared, the flag kept.
    cl.Close();
    CFileNdx clEchec(2);
    clEchec.xStartReindex(W(L"cles.ndx").c_str(), pclDesc.get(), &clFic, nullptr, 0);
    clEchec.xSetReindexationInProgress(0, true);
  }
  CFileNdx cl(pclDesc->nGetNumKeys());
  EXPECT_EQ(nErreurDe([&] { Ouvre(cl, IXStream::CREATE_OUVRE); }), 71502u);
}

}  // namespace vj::test

namespace vj::test {

// A rebuild run by an object whose header is older than the file's (other
// writers changed the index since its last parse) starts from the file's
// version: its version is of an era past every version stored before it.
TEST_F(FichierIndex, ARebuildStartsFromTheFilesVersionNotAnOlderOne) {
  CreeIndex();
  std::unique_ptr<CTableDesc> pclDesc(pclDescriptionTest());
  CFileFic clFic(pclDescriptionTest());
  CreeFic(clFic, L"donnees.fic");
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  ASSERT_EQ(nErreurDe([&] {
              cl.xStartParsing(8);
              cl.xEndParsing(8);
            }),
            0u);
  ASSERT_LT(cl.dwGetIndexVersion(), 0x10000u);
  // Another writer's versions, late in the next era.
  u8 ab[CFileNdx::kTAILLE_ENTETE_PARCOURS];
  std::memcpy(ab, tabFichier().data() + m_oH + 4, sizeof ab);
  const u32 nAutre = 0x1FFFE;
  std::memcpy(ab + CFileNdx::kOFF_VERSION, &nAutre, 4);
  const u16 w = CFileNdx::__wChecksum(ab, 2, sizeof ab);
  std::memcpy(ab, &w, 2);
  Ecrit(m_oH + 4, ab, sizeof ab);
  cl.xStartReindex(W(L"cles.ndx").c_str(), pclDesc.get(), &clFic, nullptr, 0);
  cl.SetBTreeOffset(0, cl.xoGetSize());
  cl.xEndReindex();
  EXPECT_EQ(cl.dwGetIndexVersion() & 0xFFFFu, 0u);
  EXPECT_GT(cl.dwGetIndexVersion() >> 16, nAutre >> 16);
}

// Another process's change in progress (flag set, zone held) is a lock
// conflict: retried until it ends, or 71311 at level 2 once the few tries
// asked for are spent.
TEST_F(FichierIndex, ChangeInProgressElsewhereIsWaitedFor) {
  CreeIndex();
  // The change is held until the parent has seen the conflict (a file it
  // makes), however slow the machine, then ends shortly after.
  const std::wstring sSignal = W(L"vu");
  const std::string sSignalA(sSignal.begin(), sSignal.end());
  CProcessusEnfant clEnfant([&] {
    CFileNdx cl(2);
    CDataAccess clAcces(3);
    CommenceChangement(cl, clAcces);
    CProcessusEnfant::Rapporte(1);
    for (int i = 0; i < 6000 && ::access(sSignalA.c_str(), F_OK) != 0; ++i) ::usleep(10 * 1000);
    ::usleep(200 * 1000);
    cl.xEndParsing(1);
    cl.xUnlockHeader(&clAcces, 3, CFileNdx::kVERROU_ECRITURE);
    CProcessusEnfant::Rapporte(2);
    for (;;) ::pause();
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  try {
    cl.xStartParsing(nullptr, 8, CFileNdx::kOPTION_PEU_D_ESSAIS);
    FAIL() << "no error";
  } catch (const CXError& clErreur) {
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 71311u);
    EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  }
  std::FILE* pf = std::fopen(sSignalA.c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  std::fclose(pf);
  // Without the option the read waits for the change to end.
  EXPECT_EQ(nErreurDe([&] { cl.xStartParsing(nullptr, 8, 0); }), 0u);
  EXPECT_EQ(cl.dwGetIndexVersion(), 3u);
  clEnfant.Tue();
}

}  // namespace vj::test

namespace vj::test {

// The full-text index file's table of roots follows the full-text indexes
// of the description, not its keys.
TEST_F(FichierIndex, FullTextFileCountsItsFullTextIndexes) {
  CTableDesc* pclDesc = pclDescriptionTest();
  pclDesc->dwAddRef();
  pclDesc->AddFTIndex(new CFTDesc(L"TEXTE", 0));
  pclDesc->AddFTIndex(new CFTDesc(L"RESUME", 0));
  pclDesc->AddFTIndex(new CFTDesc(L"NOTES", 0));
  CFileFTX clFTX(0);
  CFileNdx clNdx(0);
  clFTX.vxRedefineHeader(pclDesc);
  clNdx.vxRedefineHeader(pclDesc);
  EXPECT_EQ(clFTX.nGetKeyCount(), 3u);
  EXPECT_EQ(clFTX.oGetBTreeOffset(2), -1);
  EXPECT_EQ(clNdx.nGetKeyCount(), 1u);
  EXPECT_TRUE(clFTX.bFullText());
  EXPECT_FALSE(clNdx.bFullText());
  pclDesc->dwRelease();
}

}  // namespace vj::test

namespace vj::test {

// Counted by the changer's pause, which the compiler cannot drop.
volatile int s_nTours = 0;

// A reader meets another process's changes, one after the other, with the
// operation flag set by each: the lock test that follows a read may find
// the zone free because the change read ended in between. Such a flag is
// a change that ran, never an interrupted one: the reader retries and
// never reports the index damaged, and the reads and changes all end.
TEST_F(FichierIndex, FlagOfAChangeEndedSinceTheReadIsNotDamage) {
  CreeIndex();
  const std::wstring sSignal = W(L"fin");
  const std::string sSignalA(sSignal.begin(), sSignal.end());
  constexpr int kCHANGEMENTS_MAX = 200000;
  CProcessusEnfant clEnfant([&] {
    CFileNdx cl(2);
    CDataAccess clAcces(3);
    Ouvre(cl, IXStream::CREATE_OUVRE);
    CProcessusEnfant::Rapporte(1);
    int n = 0;
    for (; n < kCHANGEMENTS_MAX && ::access(sSignalA.c_str(), F_OK) != 0; ++n) {
      cl.xLockHeader(&clAcces, 3, CFileNdx::kVERROU_ECRITURE);
      cl.xStartParsing(1);
      cl.xBeforeChange();
      cl.SetChanged();
      cl.xEndParsing(1);
      cl.xUnlockHeader(&clAcces, 3, CFileNdx::kVERROU_ECRITURE);
      // A pause as long as a change, so that the reader's lock test
      // often falls after one has ended.
      for (int i = 0; i < 2000; ++i) s_nTours = s_nTours + 1;
    }
    CProcessusEnfant::Rapporte(n);
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  int nEndommage = 0;
  int nAutres = 0;
  u32 nVersionVue = 0;
  // On a loaded machine the changer may not have run yet when the reads'
  // count is done: the reads go on until they saw changes go by (bounded).
  const auto tLimite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < 20000 || (nVersionVue <= 3u && std::chrono::steady_clock::now() < tLimite); ++i) {
    const unsigned int n = nErreurDe([&] {
      cl.xStartParsing(nullptr, 8, 0);
      cl.xEndParsing(8);
    });
    if (n == 71502u)
      ++nEndommage;
    else if (n != 0)
      ++nAutres;
    else
      nVersionVue = cl.dwGetIndexVersion();
  }
  std::FILE* pf = std::fopen(sSignalA.c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  std::fclose(pf);
  EXPECT_EQ(clEnfant.nAttend(), 0);
  EXPECT_EQ(nEndommage, 0);
  EXPECT_EQ(nAutres, 0);
  // The reader did see the changes go by.
  ASSERT_EQ(clEnfant.tabRapports().size(), 2u);
  EXPECT_GT(clEnfant.tabRapports()[1], 0);
  EXPECT_GT(nVersionVue, 3u);
  // The file reads as sound once they are over.
  EXPECT_EQ(nErreurDe([&] { cl.xStartParsing(nullptr, 8, 0); }), 0u);
  EXPECT_FALSE(cl.bChangeInterrompue());
}

}  // namespace vj::test

namespace vj::test {

// What another writer left in the file since this object's last parse:
// its table of roots saved anew elsewhere, its generation changed with the
// table where it was, its version raised within its era or into the next
// one (as a rebuild that laid the trees out as before leaves it); the table
// new or its checksum wrong. The next parse reads the table again only when
// its place, the generation or the version's era moved, and counts it; a table that does not
// read as the header says is damage (71502), the table in memory kept.
TEST_F(FichierIndex, ATableOfRootsSavedAnewElsewhereIsReadAgainAtTheNextParse) {
  const struct {
    const char* pszNom;
    bool bAilleurs;    // the table appended at the file's end
    bool bGeneration;  // the generation raised
    bool bAbimee;      // the table's checksum wrong
    std::vector<i64> tabAttendus;
    u32 nLectures;  // the count of the table's reads the parse adds
    unsigned int nErreur;
    bool bEre = false;  // the version raised to the next era's first
  } tabCas[] = {
      {"saved elsewhere", true, false, false, {3000, 4000}, 1, 0},
      {"generation moved", false, true, false, {1000, 2000}, 1, 0},
      {"version only", false, false, false, {1000, 2000}, 0, 0},
      {"version into the next era", false, false, false, {1000, 2000}, 1, 0, true},
      {"saved elsewhere, damaged", true, false, true, {1000, 2000}, 0, 71502},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    CreeIndex();
    CFileNdx cl(2);
    Ouvre(cl, IXStream::CREATE_OUVRE);
    ASSERT_EQ(nErreurDe([&] {
                cl.xStartParsing(8);
                cl.xEndParsing(8);
              }),
              0u);
    const u32 nAvant = cl.nGetRootsEpoch();
    const std::vector<u8> tab = tabFichier();
    u8 ab[CFileNdx::kTAILLE_ENTETE_PARCOURS];
    std::memcpy(ab, tab.data() + m_oH + 4, sizeof ab);
    if (c.bAilleurs) {
      const i64 atabRacines[2] = {3000, 4000};
      const i64 o = static_cast<i64>(tab.size());
      Ecrit(o, atabRacines, sizeof atabRacines);
      u16 w = CFileNdx::__wChecksum(reinterpret_cast<const u8*>(atabRacines), 0, sizeof atabRacines);
      if (c.bAbimee) w ^= 1;
      std::memcpy(ab + CFileNdx::kOFF_CHECKSUM_RACINES, &w, 2);
      std::memcpy(ab + CFileNdx::kOFF_RACINES, &o, 8);
    }
    u32 n;
    std::memcpy(&n, ab + CFileNdx::kOFF_GENERATION, 4);
    if (c.bGeneration) ++n;
    std::memcpy(ab + CFileNdx::kOFF_GENERATION, &n, 4);
    std::memcpy(&n, ab + CFileNdx::kOFF_VERSION, 4);
    n = c.bEre ? (n | 0xFFFFu) + 1 : n + 1;
    std::memcpy(ab + CFileNdx::kOFF_VERSION, &n, 4);
    const u16 w = CFileNdx::__wChecksum(ab, 2, sizeof ab);
    std::memcpy(ab, &w, 2);
    Ecrit(m_oH + 4, ab, sizeof ab);
    EXPECT_EQ(nErreurDe([&] {
                cl.xStartParsing(8);
                cl.xEndParsing(8);
              }),
              c.nErreur);
    EXPECT_EQ(cl.nGetRootsEpoch() - nAvant, c.nLectures);
    EXPECT_EQ(std::vector<i64>({cl.oGetBTreeOffset(0), cl.oGetBTreeOffset(1)}), c.tabAttendus);
    cl.Close();
  }
}

}  // namespace vj::test

namespace vj::test {

// What a reader meets of another process's rebuild, which holds the parse
// header's zone from before its first write: the header of its open
// (written over the former one, without a table of roots), the file cut
// behind the header, the progress; a rebuild ended (the version's next
// era); a change's version. A parse begun while the zone is held waits for
// the first two as for a conflict (71311 once its few tries are spent) and
// is told 71506 for the progress; with the zone free each of the three is
// damage (71502), the header read once more first. A read parse begun
// before, which read the file meanwhile, is told 71506 at its end for each
// of the rebuild's four; one that read nothing from the file is not.
TEST_F(FichierIndex, AReaderTellsTheFirstStepsOfARebuildElsewhereFromDamage) {
  enum eETAT { eSANS_RACINES, eCOUPE, ePROGRESSION, eERE, eVERSION };
  const struct {
    const char* pszNom;
    eETAT e;
    unsigned int nTenue;  // a parse's start, the zone held elsewhere
    unsigned int nLibre;  // the same, the zone free
    unsigned int nFin;    // the end of a parse begun before, the file read
  } tabCas[] = {
      {"the header of the rebuild's open", eSANS_RACINES, 71311, 71502, 71506},
      {"the file cut behind its header", eCOUPE, 71311, 71502, 71506},
      {"the progress", ePROGRESSION, 71506, 71502, 71506},
      {"a rebuild ended", eERE, 0, 0, 71506},
      {"a change", eVERSION, 0, 0, 0},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    CreeIndex();
    const std::vector<u8> tabAvant = tabFichier();
    const auto Applique = [&] {
      if (c.e == eCOUPE) {
        ASSERT_EQ(::truncate(A("cles.ndx").c_str(), static_cast<off_t>(m_oH + 4)), 0);
        return;
      }
      u8 ab[CFileNdx::kTAILLE_ENTETE_PARCOURS];
      std::memcpy(ab, tabAvant.data() + m_oH + 4, sizeof ab);
      u32 n;
      std::memcpy(&n, ab + CFileNdx::kOFF_VERSION, 4);
      n = c.e == eERE ? (n | 0xFFFFu) + 1 : n + 1;
      std::memcpy(ab + CFileNdx::kOFF_VERSION, &n, 4);
      if (c.e == eSANS_RACINES || c.e == ePROGRESSION) {
        const i64 o = -1;
        std::memcpy(ab + CFileNdx::kOFF_RACINES, &o, 8);
      }
      if (c.e == ePROGRESSION) {
        ab[CFileNdx::kOFF_PROGRESSION] = 1;
        ab[CFileNdx::kOFF_OPERATION] = 1;
      }
      const u16 w = CFileNdx::__wChecksum(ab, 2, sizeof ab);
      std::memcpy(ab, &w, 2);
      Ecrit(m_oH + 4, ab, sizeof ab);
    };
    const auto Remet = [&] { Ecrit(0, tabAvant.data(), tabAvant.size()); };
    CFileNdx cl(2);
    Ouvre(cl, IXStream::CREATE_OUVRE);
    const auto nLecture = [&] {
      return nErreurDe([&] {
        cl.xStartParsing(nullptr, 8, CFileNdx::kOPTION_PEU_D_ESSAIS);
        cl.xEndParsing(8);
      });
    };
    ASSERT_EQ(nLecture(), 0u);
    // Begun before, the file read meanwhile; then a parse that read nothing.
    cl.xStartParsing(8);
    cl.NoteFileRead();
    Applique();
    EXPECT_EQ(nErreurDe([&] { cl.xEndParsing(8); }), c.nFin);
    Remet();
    ASSERT_EQ(nLecture(), 0u);
    cl.xStartParsing(8);
    Applique();
    EXPECT_EQ(nErreurDe([&] { cl.xEndParsing(8); }), 0u);
    Remet();
    ASSERT_EQ(nLecture(), 0u);
    // The zone held by another process's read lock, as a rebuild holds it.
    CProcessusEnfant clEnfant([&] {
      CFileNdx clAutre(2);
      CDataAccess clAcces(3);
      Ouvre(clAutre, IXStream::CREATE_OUVRE);
      clAutre.xLockHeader(&clAcces, 3, CFileNdx::kVERROU_LECTURE);
      CProcessusEnfant::Rapporte(1);
      for (;;) ::pause();
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
    Applique();
    EXPECT_EQ(nLecture(), c.nTenue);
    clEnfant.Tue();
    EXPECT_EQ(nLecture(), c.nLibre);
    Remet();
    EXPECT_EQ(nLecture(), 0u);
    cl.Close();
  }
}

// A node whose header bytes do not check (a write of another process under
// way: the key count of its new header, the former checksum) read while
// that process holds the parse header's zone for its change: waited for,
// then read whole once the process has written the node and let the zone
// go. The same bytes left with nobody on the zone stay damage.
TEST_F(FichierIndex, ANodeReadTornBesideAnotherProcesssChangeIsReadAgainAfterIt) {
  constexpr i64 kO = 4096;
  const STComparaisonArbre stArbre = {
      [](const STComparaisonArbre*, const u8* p, const u8* pCle, u32 n) { return std::memcmp(p, pCle, n); }, 0};
  CreeIndex();
  CFileNdx cl(2);
  Ouvre(cl, IXStream::CREATE_OUVRE);
  CVJBuffer* pclBuffer = new CVJBuffer();
  pclBuffer->dwAddRef();
  cl.xInitVJBuffer(pclBuffer);
  const auto pclNoeud = [&] {
    auto* pcl = new CNode();
    pcl->dwAddRef();
    pcl->xInit(&cl, pclBuffer, 5, 4, CNode::NODE_FEUILLE, false);
    pcl->SetOffset(kO);
    return pcl;
  };
  {
    CNode* pcl = pclNoeud();
    pcl->xInsert(&stArbre, nullptr, reinterpret_cast<const u8*>("AAAA"), 1);
    pcl->xInsert(&stArbre, nullptr, reinterpret_cast<const u8*>("BBBB"), 2);
    pcl->xWrite();
    pcl->dwRelease();
  }
  const std::vector<u8> tabTout = tabFichier();
  ASSERT_GE(tabTout.size(), static_cast<size_t>(kO + 29));
  const std::vector<u8> tabSain(tabTout.begin() + kO, tabTout.begin() + kO + 29);
  std::vector<u8> tabDechire = tabSain;
  tabDechire[9] = 1;
  const auto Lit = [&](u32* pnCles) {
    *pnCles = 0;
    CNode* pcl = pclNoeud();
    const unsigned int n = nErreurDe([&] {
      pcl->xRead(kO);
      *pnCles = pcl->nGetKeyCount();
    });
    pcl->dwRelease();
    return n;
  };
  u32 nCles = 0;
  ASSERT_EQ(Lit(&nCles), 0u);
  EXPECT_EQ(nCles, 2u);

  // The change under way in a child, which writes the node whole a while
  // after the parent starts its read, then lets the zone go.
  Ecrit(kO, tabDechire.data(), tabDechire.size());
  CProcessusEnfant clEnfant([&]() -> int {
    CFileNdx clAutre(2);
    Ouvre(clAutre, IXStream::CREATE_OUVRE);
    TientChangeEnCours(clAutre, [&] { Ecrit(kO, tabSain.data(), tabSain.size()); });
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  EXPECT_EQ(Lit(&nCles), 0u);
  EXPECT_EQ(nCles, 2u);
  clEnfant.Tue();

  // Nobody on the zone: the torn header read twice is damage.
  Ecrit(kO, tabDechire.data(), tabDechire.size());
  EXPECT_EQ(Lit(&nCles), 71502u);
  Ecrit(kO, tabSain.data(), tabSain.size());
  EXPECT_EQ(Lit(&nCles), 0u);
  EXPECT_EQ(nCles, 2u);
  pclBuffer->dwRelease();
  cl.Close();
}

// The table of roots read at an open while another process's change is
// writing it (its checksum, in the parse header, no longer that of the
// bytes): waited for while that process holds the parse header's zone, then
// read whole once it has written the table and let the zone go. The same
// bytes left with nobody on the zone stay damage.
TEST_F(FichierIndex, ATableOfRootsReadTornBesideAnotherProcesssChangeIsReadAgainAfterIt) {
  CreeIndex();
  const i64 oRacines = m_oH + 45;
  const std::vector<u8> tabTout = tabFichier();
  ASSERT_GE(tabTout.size(), static_cast<size_t>(oRacines + 16));
  const std::vector<u8> tabSain(tabTout.begin() + oRacines, tabTout.begin() + oRacines + 16);
  std::vector<u8> tabDechire = tabSain;
  tabDechire[9] ^= 0x40;
  const auto Lit = [&](i64* po) {
    *po = -1;
    CFileNdx cl(2);
    const unsigned int n = nErreurDe([&] {
      Ouvre(cl, IXStream::CREATE_OUVRE);
      *po = cl.oGetBTreeOffset(1);
    });
    cl.Close();
    return n;
  };
  i64 o = -1;
  ASSERT_EQ(Lit(&o), 0u);
  EXPECT_EQ(o, 2000);

  CProcessusEnfant clEnfant([&]() -> int {
    CFileNdx clAutre(2);
    Ouvre(clAutre, IXStream::CREATE_OUVRE);
    TientChangeEnCours(clAutre, [&] { Ecrit(oRacines, tabSain.data(), tabSain.size()); });
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  Ecrit(oRacines, tabDechire.data(), tabDechire.size());
  EXPECT_EQ(Lit(&o), 0u);
  EXPECT_EQ(o, 2000);
  clEnfant.Tue();

  // Nobody on the zone: the torn table read twice is damage.
  Ecrit(oRacines, tabDechire.data(), tabDechire.size());
  EXPECT_EQ(Lit(&o), 71502u);
  Ecrit(oRacines, tabSain.data(), tabSain.size());
  EXPECT_EQ(Lit(&o), 0u);
  EXPECT_EQ(o, 2000);
}

}  // namespace vj::test
