// The disk file: modes, transfers, sizes, share modes and byte-range locks
// between real processes, copies, the line reader and times.
#include "util/files/CDiskFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "util/files/CDiskFileNoms.h"
#include "util/files/CopieProjetee.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/EcrituresTuees.h"
#include "util/files/tests/FichiersTest.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

using test::bAMessage;
constexpr u32 kViolation = 0x80000000u;

class DiskFile : public test::CFichiersTest {
 protected:
  // A disk file held by this test (never released to 0 by a callee).
  struct CFichier : CDiskFile {
    CFichier() { dwAddRef(); }
  };

  // The system error of the failure of f, or 0 when it does not throw.
  static u32 nEchec(const std::function<void()>& f, CXError* pclCopie = nullptr) {
    try {
      f();
    } catch (const CXError& cl) {
      if (pclCopie != nullptr) pclCopie->Copy(cl);
      return cl.dwGetSystemErrorCode() == 0 ? 1 : cl.dwGetSystemErrorCode();
    }
    return 0;
  }

  // A file of that name written with n bytes of the letters from 'a' in
  // turn, nLettres of them, opened by cl: its bytes.
  std::string sOuvreMotif(CFichier& cl, const char* pszNom, std::size_t n, int nLettres) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % static_cast<std::size_t>(nLettres));
    Ecrit(A(pszNom), s);
    const std::string sNom(pszNom);
    cl.xOpen(W(std::wstring(sNom.begin(), sNom.end())).c_str(), IXStream::ACCESS_LECTURE_ECRITURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    return s;
  }

  // Another process cuts the file of that name to 100 bytes; 0 when it did.
  int nCoupeAilleurs(const wchar_t* pszNom) {
    return nDansUnAutreProcessus([&] {
      CFichier cl2;
      cl2.xOpen(W(pszNom).c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                IXStream::FLAG_AUCUN, nullptr);
      cl2.xSetSize(100, IXStream::GROW_TAILLE);
      return 0;
    });
  }
};

TEST_F(DiskFile, OpenModesAndCreatedFlag) {
  const std::wstring sNom = W(L"a.dat");
  CFichier cl;
  signed char bCree = 9;
  EXPECT_EQ(nEchec([&] {
              cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, &bCree);
            }),
            static_cast<u32>(ENOENT));
  EXPECT_EQ(bCree, 0);
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28139));
  EXPECT_FALSE(cl.bIsOpen());

  cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE,
           IXStream::FLAG_AUCUN, &bCree);
  EXPECT_EQ(bCree, 1);
  EXPECT_EQ(cl.veGetAccess(), 2 | 4 | 512);
  EXPECT_STREQ(cl.pszGetName(), sNom.c_str());
  cl.xWrite("hello", 5, nullptr);
  cl.Close();
  EXPECT_EQ(cl.veGetAccess(), -1);
  EXPECT_STREQ(cl.pszGetName(), sNom.c_str());  // kept for xReopen

  cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE,
           IXStream::FLAG_AUCUN, &bCree);
  EXPECT_EQ(bCree, 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(cl.veGetAccess(), 0 | 4);
  cl.xReopen(IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  EXPECT_EQ(cl.xoGetSize(), 0);  // truncated
  cl.Close();
  cl.xOpen(sNom.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, &bCree);
  EXPECT_EQ(bCree, 1);
  cl.Close();

  // A relative name with backslashes becomes the absolute path.
  char szAvant[4096];
  ASSERT_NE(::getcwd(szAvant, sizeof(szAvant)), nullptr);
  ASSERT_EQ(::chdir(m_sDossier.c_str()), 0);
  cl.xOpen(L"sub\\..\\a.dat", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_STREQ(cl.pszGetName(), sNom.c_str());
  ASSERT_EQ(::chdir(szAvant), 0);

  // The open flags of a directory.
  cl.xOpen(m_wDossier.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE,
           IXStream::FLAG_REPERTOIRE, nullptr);
  EXPECT_EQ(cl.veGetAccess(), 0x100000);
}

TEST_F(DiskFile, ReadsAndWrites) {
  const std::wstring sNom = W(L"rw.dat");
  CFichier cl;
  cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  u32 nFait = 99;
  cl.xWrite("", 0, &nFait);
  EXPECT_EQ(nFait, 0u);
  cl.xWrite("0123456789", 10, &nFait);
  EXPECT_EQ(nFait, 10u);
  EXPECT_EQ(cl.oGetOffset(), 10);
  char sz[16] = {};
  cl.xRead(2, sz, 3, nullptr);
  EXPECT_EQ(std::string(sz, 3), "234");
  EXPECT_EQ(cl.oGetOffset(), 5);
  u32 nLu = 0;
  cl.xRead(sz, 16, &nLu);
  EXPECT_EQ(nLu, 5u);
  cl.xRead(sz, 16, &nLu);  // at the end: 0 bytes, no error
  EXPECT_EQ(nLu, 0u);

  // An exact read at the end fails with system error 0 and message 28003.
  CXError clErreur(&gstMyModuleInfoTest);
  EXPECT_EQ(nEchec([&] { cl.xRead(sz, 4, nullptr); }, &clErreur), 1u);
  EXPECT_EQ(clErreur.dwGetSystemErrorCode(), 0u);
  EXPECT_TRUE(bAMessage(clErreur, 28003));
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  const std::wstring sDebug = clErreur.pszGetDebugMessage();
  EXPECT_NE(sDebug.find(L"##(IXStream)-bExact=<1>##"), std::wstring::npos) << sDebug;
  EXPECT_NE(sDebug.find(L"##(IXStream)-A lire=<4>, lu=<0>##"), std::wstring::npos) << sDebug;
  EXPECT_NE(sDebug.find(L"##(IXStream)-Handle=<"), std::wstring::npos) << sDebug;
  const void* pFichier = nullptr;
  ASSERT_TRUE(clErreur.bGetInfo(CXError::EIT_SRCFILE, &pFichier));
  EXPECT_STREQ(static_cast<const wchar_t*>(pFichier), sNom.c_str());
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(sNom), std::wstring::npos);
  // The stream keeps its own copy; a success clears it.
  EXPECT_EQ(cl.pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  cl.xSeek(0, IXStream::SEEK_DEBUT);
  EXPECT_EQ(cl.pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);

  // The name for errors replaces the path in messages.
  cl.vxSetNameForError(L"MY FILE");
  cl.xSeek(0, IXStream::SEEK_FIN);
  nEchec([&] { cl.xRead(sz, 1, nullptr); }, &clErreur);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"MY FILE"), std::wstring::npos);

  // A failing seek leaves the offset.
  EXPECT_EQ(nEchec([&] { cl.xSeek(-100, IXStream::SEEK_DEBUT); }), static_cast<u32>(EINVAL));
  EXPECT_EQ(cl.oGetOffset(), 10);
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28005));

  // Writing to a file open for reading only fails with 28008.
  CFichier clLecture;
  clLecture.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN, nullptr);
  EXPECT_EQ(nEchec([&] { clLecture.xWrite("x", 1, &nFait); }), static_cast<u32>(EBADF));
  EXPECT_TRUE(bAMessage(*clLecture.pclGetXError(), 28008));
  EXPECT_NE(std::wstring(clLecture.pclGetXError()->pszGetDebugMessage()).find(L"##(IXStream)-Access=<4>##"),
            std::wstring::npos);
  // The non-throwing forms.
  EXPECT_FALSE(clLecture.bWrite("x", 1, nullptr));
  EXPECT_TRUE(clLecture.bRead(sz, 2, nullptr));
  EXPECT_EQ(clLecture.oGetSize(), 10);
}

TEST_F(DiskFile, SizesAndGrowth) {
  CFichier cl;
  cl.xOpen(W(L"s.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xWrite("0123456789", 10, nullptr);
  cl.xSeek(3, IXStream::SEEK_DEBUT);
  EXPECT_EQ(cl.xoGetSize(), 10);
  EXPECT_EQ(cl.oGetOffset(), 3);  // unchanged
  EXPECT_EQ(cl.xoGetSizeFast(), 10);
  EXPECT_EQ(cl.oGetOffset(), 10);  // at the end
  cl.xSetSize(-4, IXStream::GROW_AJOUT);
  EXPECT_EQ(cl.xoGetSize(), 6);
  EXPECT_EQ(cl.oGetOffset(), 6);
  cl.xSetSize(100, static_cast<IXStream::eGROW>(2));  // does nothing
  EXPECT_EQ(cl.xoGetSize(), 6);
  cl.xIncreaseSize(4);
  EXPECT_EQ(cl.xoGetSize(), 10);
  EXPECT_EQ(cl.oGetOffset(), 10);
  cl.xIncreaseSize(0);  // never overwrites the last byte
  cl.xIncreaseSize(-3);
  EXPECT_EQ(cl.xoGetSize(), 10);
  EXPECT_EQ(Lit(A("s.dat")), std::string("012345") + std::string(4, '\0'));
  cl.xExtendFile(12);
  EXPECT_EQ(cl.xoGetSize(), 12);
  EXPECT_EQ(cl.oGetOffset(), 12);
  cl.xExtendFile(8);  // a smaller size cuts, and writes no zero over the data
  EXPECT_EQ(Lit(A("s.dat")), std::string("012345") + std::string(2, '\0'));
  cl.xFlush();
}

// A size kept by its owner follows every write and cut made through the
// object, as the system's would; turned off, the system is asked again.
TEST_F(DiskFile, OwnedSizeFollowsItsWritesAndCuts) {
  CFichier cl;
  cl.xOpen(W(L"o.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xWrite("0123", 4, nullptr);
  cl.xSetSizeOwned(true);
  const auto nSysteme = [&] { return static_cast<i64>(Lit(A("o.dat")).size()); };
  const std::function<void()> tabEtapes[] = {
      [&] { cl.xWrite(10, "ab", 2, nullptr); },       // past the end: a hole, then 2 bytes
      [&] { cl.xWrite(1, "x", 1, nullptr); },         // inside: no growth
      [&] { cl.xSetSize(-5, IXStream::GROW_AJOUT); },  // a cut from the end
      [&] { cl.xIncreaseSize(6); },
      [&] { cl.xExtendFile(20); },
      [&] { cl.xSetSize(3, IXStream::GROW_TAILLE); },
      [&] { cl.xSeek(-1, IXStream::SEEK_FIN); cl.xWrite("yz", 2, nullptr); },
  };
  for (const auto& f : tabEtapes) {
    f();
    EXPECT_EQ(cl.xoGetSize(), nSysteme());
    EXPECT_EQ(cl.xoGetSizeFast(), nSysteme());
  }
  EXPECT_EQ(Lit(A("o.dat")), "0xyz");
  // Another writer is not seen while the size is owned, and is once it is not.
  {
    CFichier clAutre;
    clAutre.xOpen(W(L"o.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                  IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    clAutre.xWrite(4, "!", 1, nullptr);
  }
  EXPECT_EQ(cl.xoGetSize(), 4);
  cl.xSetSizeOwned(false);
  EXPECT_EQ(cl.xoGetSize(), 5);
  cl.xSetSizeOwned(true);
  // The size asked leaves the position where it was, owned or not.
  for (const bool bTenue : {true, false}) {
    cl.xSetSizeOwned(bTenue);
    cl.xSeek(bTenue ? 1 : 2, IXStream::SEEK_DEBUT);
    EXPECT_EQ(cl.xoGetSize(), 5);
    cl.xWrite(bTenue ? "Q" : "R", 1, nullptr);
  }
  EXPECT_EQ(Lit(A("o.dat")), "0QRz!");
  cl.xSetSizeOwned(true);
  cl.Close();
  EXPECT_FALSE(cl.bGetSizeOwned());
}

// Adds kept together: under an owned size a write at the end may wait in
// the object's block, the size and the position following it; the system's
// file grows only when the block is written, by one call, before any other
// write, a read past the bytes the file holds, a size change, a flush, the
// owned size's end or a close, or at a block that would overflow (a read
// of the bytes the file holds writes nothing); a write elsewhere, a block's worth, or a size
// not owned is refused and written by the caller.
TEST_F(DiskFile, AddsKeptAtTheEndReachTheFileTogetherBeforeAnyOtherUse) {
  const auto nSysteme = [&](const char* psz) { return static_cast<i64>(Lit(A(psz)).size()); };
  struct STCas {
    const char* pszCas;
    // The use after "0123" then "ab" and "cd" kept; the file's bytes then.
    std::function<void(CDiskFile&)> fn;
    const char* pszApres;
  };
  const STCas tab[] = {
      {"a read by offset", [](CDiskFile& cl) {
         char sz[3] = {};
         cl.xRead(5, sz, 2, nullptr);
         EXPECT_EQ(std::string(sz, 2), "bc");
       }, "0123abcd"},
      {"a read at the position", [](CDiskFile& cl) {
         char sz[2] = {};
         cl.xSeek(-2, IXStream::SEEK_FIN);
         cl.xRead(sz, 2, nullptr);
         EXPECT_EQ(std::string(sz, 2), "cd");
       }, "0123abcd"},
      {"a write inside", [](CDiskFile& cl) { cl.xWrite(0, "Z", 1, nullptr); }, "Z123abcd"},
      {"a write at the end by the call", [](CDiskFile& cl) { cl.xWrite(8, "ef", 2, nullptr); }, "0123abcdef"},
      {"a cut", [](CDiskFile& cl) { cl.xSetSize(6, IXStream::GROW_TAILLE); }, "0123ab"},
      {"a flush", [](CDiskFile& cl) { cl.xFlush(); }, "0123abcd"},
      {"the owned size's end", [](CDiskFile& cl) { cl.xSetSizeOwned(false); }, "0123abcd"},
      {"a close", [](CDiskFile& cl) { cl.Close(); }, "0123abcd"},
      {"the block written", [](CDiskFile& cl) { cl.xEcritAttente(); }, "0123abcd"},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CFichier cl;
    cl.xOpen(W(L"k.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
             IXStream::FLAG_AUCUN, nullptr);
    cl.xSetSize(0, IXStream::GROW_TAILLE);
    cl.xWrite(0, "0123", 4, nullptr);
    // The size not owned: refused.
    EXPECT_FALSE(cl.xbAjouteEnAttente(4, "ab", 2));
    cl.xSetSizeOwned(true);
    // Elsewhere than at the end, empty, a block's worth: refused.
    EXPECT_FALSE(cl.xbAjouteEnAttente(3, "ab", 2));
    EXPECT_FALSE(cl.xbAjouteEnAttente(5, "ab", 2));
    EXPECT_FALSE(cl.xbAjouteEnAttente(4, "ab", 0));
    std::vector<u8> tabTrop(CDiskFile::kTailleAttente + 1, 1);
    EXPECT_FALSE(cl.xbAjouteEnAttente(4, tabTrop.data(), static_cast<u32>(tabTrop.size())));
    EXPECT_EQ(cl.nGetEnAttente(), 0u);
    ASSERT_TRUE(cl.xbAjouteEnAttente(4, "ab", 2));
    ASSERT_TRUE(cl.xbAjouteEnAttente(6, "cd", 2));
    EXPECT_EQ(cl.nGetEnAttente(), 4u);
    EXPECT_EQ(cl.xoGetSize(), 8);
    EXPECT_EQ(cl.oGetOffset(), 8);
    EXPECT_EQ(nSysteme("k.dat"), 4);
    // A read of the bytes the file holds sees nothing kept: it writes none.
    char szDebut[2] = {};
    cl.xRead(2, szDebut, 2, nullptr);
    EXPECT_EQ(std::string(szDebut, 2), "23");
    EXPECT_EQ(cl.nGetEnAttente(), 4u);
    EXPECT_EQ(nSysteme("k.dat"), 4);
    cl.xSeek(8, IXStream::SEEK_DEBUT);
    st.fn(cl);
    EXPECT_EQ(cl.nGetEnAttente(), 0u);
    EXPECT_EQ(Lit(A("k.dat")), st.pszApres);
    if (cl.bIsOpen() && cl.bGetSizeOwned()) EXPECT_EQ(cl.xoGetSize(), nSysteme("k.dat"));
  }
  // A block that would overflow is written first: the file then holds
  // whole blocks, the rest at the end.
  CFichier cl;
  cl.xOpen(W(L"b.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xSetSizeOwned(true);
  std::string sAttendu;
  constexpr u32 kMorceau = 1000;
  const u32 nParBloc = CDiskFile::kTailleAttente / kMorceau;
  for (u32 i = 0; i < 2 * nParBloc + 3; ++i) {
    const std::string s(kMorceau, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(cl.xbAjouteEnAttente(static_cast<i64>(sAttendu.size()), s.data(), kMorceau));
    sAttendu += s;
    const u32 nEcrits = (i / nParBloc) * nParBloc;
    ASSERT_EQ(nSysteme("b.dat"), static_cast<i64>(nEcrits) * kMorceau) << i;
  }
  cl.xEcritAttente();
  EXPECT_EQ(Lit(A("b.dat")), sAttendu);
  EXPECT_EQ(cl.xoGetSize(), static_cast<i64>(sAttendu.size()));
}

// Reads that follow one another under an owned size come from a block read
// ahead: they give the file's bytes, also those this object wrote since, and
// the end of the file as a plain read does.
TEST_F(DiskFile, ReadAheadUnderOwnedSizeKeepsTheFilesBytes) {
  CFichier cl;
  cl.xOpen(W(L"r.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  std::string sContenu(100000, '\0');
  for (size_t i = 0; i < sContenu.size(); ++i) sContenu[i] = static_cast<char>('a' + i % 23);
  cl.xWrite(sContenu.data(), static_cast<u32>(sContenu.size()), nullptr);
  cl.xSetSizeOwned(true);
  char sz[129];
  cl.xRead(0, sz, 129, nullptr);
  cl.xRead(129, sz, 129, nullptr);  // follows: the block is read from here
  EXPECT_EQ(std::string(sz, 129), sContenu.substr(129, 129));
  cl.xWrite(300, "WXYZ", 4, nullptr);  // inside the block
  sContenu.replace(300, 4, "WXYZ");
  for (i64 o = 258; o + 129 <= static_cast<i64>(sContenu.size()); o += 129) {
    cl.xRead(o, sz, 129, nullptr);
    ASSERT_EQ(std::string(sz, 129), sContenu.substr(static_cast<size_t>(o), 129)) << o;
  }
  // The last partial record: a short read, as the system gives it.
  u32 nLu = 0;
  const i64 oDernier = static_cast<i64>(sContenu.size() / 129 * 129);
  cl.xRead(oDernier, sz, 129, &nLu);
  EXPECT_EQ(nLu, sContenu.size() - static_cast<size_t>(oDernier));
  // A cut forgets the block: what was cut away is not read again.
  cl.xRead(1000, sz, 129, nullptr);
  cl.xSetSize(1100, IXStream::GROW_TAILLE);
  cl.xRead(1129, sz, 129, &nLu);
  EXPECT_EQ(nLu, 0u);
  EXPECT_NE(nEchec([&] { cl.xRead(1050, sz, 129, nullptr); }), 0u);
}

// Under an owned size with mapped writes asked for, transfers inside the
// file go through a mapping of it:
// writes reach the system's copy of the file (another reader sees them at
// once, a process killed right after keeps them), reads give the file's
// bytes, also those written past the first mapping's reach, a read past the
// end is cut short and a cut file takes nothing past its end, with the size
// and the position as plain transfers leave them.
TEST_F(DiskFile, OwnedSizeTransfersInsideTheFileGoThroughAMapping) {
  std::string sAttendu(5000, 'h');
  Ecrit(A("p.dat"), sAttendu);
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier cl;
              cl.xOpen(W(L"p.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              cl.xSetSizeOwned(true);
              cl.SetMappedWrites(true);
              cl.xWrite(90, "HEADER", 6, nullptr);
              cl.xWrite(4998, "edge", 4, nullptr);  // past the end: the system's write
              ::kill(::getpid(), SIGKILL);
              return 1;
            }),
            -2);  // killed
  sAttendu.replace(90, 6, "HEADER");
  sAttendu = sAttendu.substr(0, 4998) + "edge";
  EXPECT_EQ(Lit(A("p.dat")), sAttendu);

  CFichier cl;
  cl.xOpen(W(L"p.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xSetSizeOwned(true);
  cl.SetMappedWrites(true);
  char sz[16] = {};
  cl.xRead(0, sz, 4, nullptr);
  cl.xRead(4, sz, 4, nullptr);
  cl.xWrite(10, "abc", 3, nullptr);
  sAttendu.replace(10, 3, "abc");
  EXPECT_EQ(cl.oGetOffset(), 13);
  EXPECT_EQ(Lit(A("p.dat")), sAttendu);
  cl.xRead(8, sz, 8, nullptr);
  EXPECT_EQ(std::string(sz, 8), sAttendu.substr(8, 8));
  EXPECT_EQ(cl.oGetOffset(), 16);
  u32 nLu = 0;
  cl.xRead(4996, sz, 16, &nLu);  // cut short by the end
  EXPECT_EQ(nLu, 6u);
  EXPECT_EQ(std::string(sz, 6), sAttendu.substr(4996));
  // Grown far past the first mapping's reach (16 MiB), then changed there.
  const i64 oLoin = i64{40} << 20;
  cl.xWrite(oLoin, "far", 3, nullptr);
  cl.xWrite(oLoin + 1, "A", 1, nullptr);
  cl.xRead(oLoin, sz, 3, nullptr);
  EXPECT_EQ(std::string(sz, 3), "fAr");
  EXPECT_EQ(cl.xoGetSizeFast(), oLoin + 3);
  // Cut to 20 bytes, a write from 18 grows the file: the system takes it.
  cl.xSetSize(20, IXStream::GROW_TAILLE);
  cl.xWrite(18, "WXYZ", 4, nullptr);
  sAttendu = sAttendu.substr(0, 18) + "WXYZ";
  EXPECT_EQ(cl.xoGetSizeFast(), 22);
  cl.xWrite(0, "s", 1, nullptr);
  sAttendu[0] = 's';
  EXPECT_EQ(Lit(A("p.dat")), sAttendu);
  EXPECT_NE(nEchec([&] { cl.xRead(20, sz, 4, nullptr); }), 0u);  // 2 bytes left: short, as ever
  // Owned no more, the transfers are the system's calls again.
  cl.xSetSizeOwned(false);
  EXPECT_FALSE(cl.bGetMappedWrites());
  cl.xWrite(1, "t", 1, nullptr);
  sAttendu[1] = 't';
  cl.xRead(0, sz, 4, nullptr);
  EXPECT_EQ(std::string(sz, 4), sAttendu.substr(0, 4));
  cl.Close();
  EXPECT_EQ(Lit(A("p.dat")), sAttendu);
}

// The mapping's copy alone (a one-user file's record reads) reads what a
// read at the offset reads, the position left where that read leaves it;
// where the mapping does not serve the bytes as it stands (none made yet,
// past the end, across it, none asked, the size owned no more) it reads
// and moves nothing, and the read goes to the system as ever.
TEST_F(DiskFile, TheMappingsCopyAloneReadsWhatTheReadReadsOrNothing) {
  CFichier cl;
  const std::string sFichier = sOuvreMotif(cl, "c.dat", 3000, 26);
  cl.xSetSizeOwned(true);
  cl.SetMappedWrites(true);
  char sz[32] = {};
  cl.xSeek(7, IXStream::SEEK_DEBUT);
  EXPECT_FALSE(cl.bLitDejaProjete(0, sz, 4));  // no mapping yet
  EXPECT_EQ(cl.oGetOffset(), 7);
  cl.xRead(0, sz, 4, nullptr);  // the mapping made
  const struct {
    i64 o;
    u32 n;
    bool bCopie;
  } cas[] = {{0, 16, true}, {2990, 10, true}, {1234, 1, true}, {2995, 10, false}, {3000, 1, false}, {100, 0, false},
             {-1, 4, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.o) + " " + std::to_string(c.n));
    cl.xSeek(5, IXStream::SEEK_DEBUT);
    std::memset(sz, '.', sizeof(sz));
    EXPECT_EQ(cl.bLitDejaProjete(c.o, sz, c.n), c.bCopie);
    if (c.bCopie) {
      EXPECT_EQ(std::string(sz, c.n), sFichier.substr(static_cast<std::size_t>(c.o), c.n));
      EXPECT_EQ(cl.oGetOffset(), c.o + c.n);
    } else {
      EXPECT_EQ(std::string(sz, sizeof(sz)), std::string(sizeof(sz), '.'));
      EXPECT_EQ(cl.oGetOffset(), 5);
    }
  }
  cl.xSetSizeOwned(false);
  EXPECT_FALSE(cl.bLitDejaProjete(0, sz, 4));
  cl.Close();
}

// A prefetch of the mapping is a hint: at every offset and length, inside
// the file, across its end, past the mapping, negative, with no mapping,
// after a cut that left mapped pages past the end and once closed, it
// faults nothing and leaves the bytes, the offset and the size as they were.
TEST_F(DiskFile, APrefetchOfTheMappingFaultsNothingAndChangesNothing) {
  std::string sAttendu(10000, 'p');
  Ecrit(A("h.dat"), sAttendu);
  CFichier cl;
  cl.xOpen(W(L"h.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  const auto Precharges = [&] {
    const i64 tabOffsets[] = {0, 1, 63, 64, 4095, 9999, 10000, 4 << 20, (i64{16} << 20) - 1, i64{1} << 40,
                              std::numeric_limits<i64>::max(), -1, std::numeric_limits<i64>::min()};
    const u32 tabLongueurs[] = {0, 1, 64, 65, 800, 10000, 1u << 30, std::numeric_limits<u32>::max()};
    for (const i64 o : tabOffsets)
      for (const u32 n : tabLongueurs) cl.PrechargeProjetee(o, n);
  };
  Precharges();  // no mapping yet
  cl.xSetSizeOwned(true);
  char sz[8] = {};
  cl.xRead(100, sz, 8, nullptr);  // the mapping made
  const i64 oAvant = cl.oGetOffset();
  Precharges();
  EXPECT_EQ(cl.oGetOffset(), oAvant);
  EXPECT_EQ(cl.xoGetSizeFast(), 10000);
  cl.xSetSize(10, IXStream::GROW_TAILLE);  // the mapped pages past 10 cut
  Precharges();
  EXPECT_EQ(cl.xoGetSizeFast(), 10);
  cl.Close();
  Precharges();
  EXPECT_EQ(Lit(A("h.dat")), sAttendu.substr(0, 10));
}

// The guard of mapped copies: a copy out of a page that a cut left past the
// end fails instead of faulting, one inside the file copies; a SIGBUS
// handler of another library (here a function of the C library standing
// for one) is left as it is, and a file's shared mapped reads are then
// calls, which read the same bytes.
TEST_F(DiskFile, GuardedCopiesFailOnACutPageAndLeaveAnotherLibrarysHandlerAlone) {
  Ecrit(A("g.dat"), std::string(3 * 4096, 'g'));
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              if (!fichiers::bCopiesProjeteesPossibles()) return 1;
              const int nFd = ::open(A("g.dat").c_str(), O_RDWR);
              void* p = ::mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, nFd, 0);
              if (p == MAP_FAILED) return 2;
              const char* pc = static_cast<const char*>(p);
              char sz[16] = {};
              if (!fichiers::bCopieProjetee(sz, pc + 4090, 16) || std::string(sz, 16) != std::string(16, 'g')) return 3;
              if (::ftruncate(nFd, 4096) != 0) return 4;
              if (fichiers::bCopieProjetee(sz, pc + 8192, 16)) return 5;  // past the end: no fault
              if (fichiers::bCopieProjetee(sz, pc + 4090, 16)) return 6;  // reaches past it
              if (!fichiers::bCopieProjetee(sz, pc + 100, 16)) return 7;
              ::munmap(p, 3 * 4096);
              ::close(nFd);
              return 0;
            }),
            0);
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              struct sigaction st {};
              st.sa_handler = reinterpret_cast<void (*)(int)>(&::srand);
              sigemptyset(&st.sa_mask);
              if (::sigaction(SIGBUS, &st, nullptr) != 0) return 1;
              if (fichiers::bCopiesProjeteesPossibles()) return 2;
              struct sigaction stApres {};
              ::sigaction(SIGBUS, nullptr, &stApres);
              if ((stApres.sa_flags & SA_SIGINFO) != 0 || stApres.sa_handler != st.sa_handler) return 3;
              CFichier cl;
              cl.xOpen(W(L"g.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr);
              cl.SetSharedMappedReads(true);
              char sz[8] = {};
              cl.xRead(4000, sz, 8, nullptr);
              cl.xRead(100, sz, 8, nullptr);
              return std::string(sz, 8) == std::string(8, 'g') ? 0 : 4;
            }),
            0);
}

// With a steady size, the size is asked of the system once and then follows
// this object's writes and cuts alone, until turned off: a growth by another
// writer (which the owner's lock keeps out in use) is seen only once asked
// again; the position moves from that size as from the system's.
TEST_F(DiskFile, ASteadySizeIsAskedOnceAndFollowsTheObjectsOwnChanges) {
  Ecrit(A("t.dat"), std::string(1000, 't'));
  CFichier cl;
  cl.xOpen(W(L"t.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.SetSizeSteady(true);
  EXPECT_EQ(cl.xoGetSize(), 1000);
  auto Grandit = [&](i64 n) {
    EXPECT_EQ(nDansUnAutreProcessus([&] {
                CFichier cl2;
                cl2.xOpen(W(L"t.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                          IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
                cl2.xSetSize(n, IXStream::GROW_TAILLE);
                return 0;
              }),
              0);
  };
  Grandit(1500);
  EXPECT_EQ(cl.xoGetSize(), 1000);  // kept
  cl.xWrite(1600, "end", 3, nullptr);
  EXPECT_EQ(cl.xoGetSize(), 1603);
  cl.xWrite(10, "in", 2, nullptr);
  EXPECT_EQ(cl.xoGetSizeFast(), 1603);
  cl.xSeek(-3, IXStream::SEEK_FIN);
  EXPECT_EQ(cl.oGetOffset(), 1600);
  cl.xSetSize(700, IXStream::GROW_TAILLE);
  EXPECT_EQ(cl.xoGetSize(), 700);
  Grandit(900);
  EXPECT_EQ(cl.xoGetSize(), 700);
  cl.SetSizeSteady(false);
  EXPECT_EQ(cl.xoGetSize(), 900);  // the system's again
  Grandit(950);
  cl.SetSizeSteady(true);
  EXPECT_EQ(cl.xoGetSize(), 950);  // asked anew
  cl.Close();
}

i64 nOctetsDesAppelsDiskFileTest(bool bRead);

// With shared mapped reads, a file that others write is read out of a
// mapping inside the bytes it is known to hold: another writer's bytes are
// seen at once, inside and past the first reach; a read past the known size
// asks the system; a file cut by another process reads short or fails as a
// read call says it (no fault of this process), also inside the pages the
// mapping had reached, and the reads go on after it is written again. The
// bytes of the process's read calls show which reads were copies.
TEST_F(DiskFile, SharedMappedReadsSeeOtherWritersAndACutFile) {
  std::string sAttendu(20000, 'q');
  Ecrit(A("s.dat"), sAttendu);
  CFichier cl;
  cl.xOpen(W(L"s.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.SetSharedMappedReads(true);
  EXPECT_TRUE(cl.bGetSharedMappedReads());
  char sz[64] = {};
  // Reads of a page's length tell a copy (the count's own read, about 100
  // bytes) from a call.
  constexpr u32 kP = 4096;
  std::string sPage(kP, 0);
  auto nAppels = [](const std::function<void()>& f) {
    const i64 n = nOctetsDesAppelsDiskFileTest(true);
    f();
    return nOctetsDesAppelsDiskFileTest(true) - n;
  };
  const bool bCompte = nOctetsDesAppelsDiskFileTest(true) >= 0;
  // Unknown yet: the first read is the system's, and teaches the size.
  cl.xRead(19000, sz, 64, nullptr);
  EXPECT_EQ(std::string(sz, 64), sAttendu.substr(19000, 64));
  if (bCompte) {
    EXPECT_LT(nAppels([&] { cl.xRead(100, sPage.data(), kP, nullptr); }), kP);  // a copy
    EXPECT_EQ(sPage, sAttendu.substr(100, kP));
    u32 nCourt = 0;
    EXPECT_GE(nAppels([&] { cl.xRead(19990, sz, 20, &nCourt); }), 10);  // past the known bytes
    EXPECT_EQ(nCourt, 10u);
  }
  // Another process's writes, inside and far past the first reach.
  const i64 oLoin = i64{40} << 20;
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier cl2;
              cl2.xOpen(W(L"s.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              cl2.xWrite(200, "OTHER", 5, nullptr);
              cl2.xWrite(oLoin, "far", 3, nullptr);
              const std::string sSuite(kP, 'F');
              cl2.xWrite(oLoin + 3, sSuite.data(), kP, nullptr);
              return 0;
            }),
            0);
  cl.xRead(200, sz, 5, nullptr);
  EXPECT_EQ(std::string(sz, 5), "OTHER");
  cl.xRead(oLoin, sz, 3, nullptr);  // past the known size: the system's read
  EXPECT_EQ(std::string(sz, 3), "far");
  const i64 nAppel = nAppels([&] { cl.xRead(oLoin + 3, sPage.data(), kP, nullptr); });
  if (bCompte) EXPECT_GE(nAppel, kP);  // past the known bytes again: a call
  if (bCompte) EXPECT_LT(nAppels([&] { cl.xRead(oLoin + 3, sPage.data(), kP, nullptr); }), kP);  // known now
  EXPECT_EQ(sPage, std::string(kP, 'F'));
  cl.xRead(0, sz, 8, nullptr);
  // Cut by another process to 100 bytes: the known pages are gone.
  EXPECT_EQ(nCoupeAilleurs(L"s.dat"), 0);
  u32 nLu = 77;
  cl.xRead(oLoin, sz, 3, &nLu);  // a page past the new end: no fault
  EXPECT_EQ(nLu, 0u);
  EXPECT_NE(nEchec([&] { cl.xRead(8192, sz, 16, nullptr); }), 0u);
  cl.xRead(90, sz, 64, &nLu);
  EXPECT_EQ(nLu, 10u);
  EXPECT_EQ(std::string(sz, 10), sAttendu.substr(90, 10));
  // Written again by this object, the file is read out of the mapping again.
  const std::string sNeuf(kP, 'g');
  cl.xWrite(100, sNeuf.data(), kP, nullptr);
  cl.xRead(98, sz, 7, nullptr);
  EXPECT_EQ(std::string(sz, 7), sAttendu.substr(98, 2) + "ggggg");
  if (bCompte) EXPECT_LT(nAppels([&] { cl.xRead(100, sPage.data(), kP, nullptr); }), kP);
  EXPECT_EQ(sPage, sNeuf);
  cl.Close();
  EXPECT_FALSE(cl.bGetSharedMappedReads());
}

// A guarded comparison of two ranges of the mapping says what the two copies
// compared would say: equal only where both are (the first range first),
// refused past the known bytes, under an owned size, for an empty range,
// and on a page that another process's cut left past the end (no fault,
// and the size is asked again, as after a faulted copy).
TEST_F(DiskFile, GuardedComparisonsOfTwoRangesSayWhatTheirCopiesSay) {
  CFichier cl;
  std::string sFichier = sOuvreMotif(cl, "c.dat", 12000, 23);
  cl.SetSharedMappedReads(true);
  char sz[16] = {};
  cl.xRead(11990, sz, 10, nullptr);  // the size known
  if (!fichiers::bCopiesProjeteesPossibles()) GTEST_SKIP() << "no guarded copies in this process";
  const auto Octets = [&](i64 o, u32 n) { return sFichier.substr(static_cast<std::size_t>(o), n); };
  std::string sAutre = Octets(9000, 300);
  sAutre[299] = '#';
  struct STCas {
    i64 o1;
    std::string s1;
    i64 o2;
    std::string s2;
    bool bAttendu;
  };
  const STCas tabCas[] = {
      {1342, Octets(1342, 45), 9000, Octets(9000, 300), true},     // both equal, the first below
      {9000, Octets(9000, 300), 1342, Octets(1342, 45), true},     // the first above
      {4090, Octets(4090, 12), 4095, Octets(4095, 3), true},       // across a page, overlapping
      {1342, Octets(1342, 44) + "#", 9000, Octets(9000, 300), false},  // the first differs
      {1342, Octets(1342, 45), 9000, sAutre, false},                   // the second, at its last byte
      {1342, Octets(1342, 45), 11990, Octets(11990, 10), true},        // up to the end
      {1342, Octets(1342, 45), 11991, Octets(11991, 9) + "z", false},  // past the known bytes
      {-1, "a", 9000, Octets(9000, 300), false},                       // a negative offset
      {1342, "", 9000, Octets(9000, 300), false},                      // an empty range
  };
  for (const STCas& st : tabCas) {
    bool bCopies = false;
    std::string s1(st.s1.size(), 0), s2(st.s2.size(), 0);
    if (st.o1 >= 0 && !st.s1.empty() && cl.bLitProjetee(st.o1, s1.data(), static_cast<u32>(s1.size())) &&
        cl.bLitProjetee(st.o2, s2.data(), static_cast<u32>(s2.size())))
      bCopies = s1 == st.s1 && s2 == st.s2;
    EXPECT_EQ(bCopies, st.bAttendu) << st.o1 << " " << st.o2;
    EXPECT_EQ(cl.bEgalesProjetees(st.o1, st.s1.data(), static_cast<u32>(st.s1.size()), st.o2, st.s2.data(),
                                  static_cast<u32>(st.s2.size())),
              st.bAttendu)
        << st.o1 << " " << st.o2;
  }
  // Cut by another process under the mapping: refused without a fault.
  EXPECT_EQ(nCoupeAilleurs(L"c.dat"), 0);
  EXPECT_FALSE(cl.bEgalesProjetees(50, Octets(50, 10).data(), 10, 9000, Octets(9000, 300).data(), 300));
  // Afterwards, the bytes still in the file compare as their copies say.
  u32 nLu = 0;
  cl.xRead(90, sz, 16, &nLu);
  EXPECT_EQ(nLu, 10u);
  char szA[10] = {}, szB[40] = {};
  const bool bCopies = cl.bLitProjetee(50, szA, 10) && cl.bLitProjetee(0, szB, 40) &&
                       std::string(szA, 10) == Octets(50, 10) && std::string(szB, 40) == Octets(0, 40);
  EXPECT_EQ(cl.bEgalesProjetees(50, Octets(50, 10).data(), 10, 0, Octets(0, 40).data(), 40), bCopies);
  // Written again by this object, the file is compared in the mapping again.
  cl.xWrite(0, Octets(0, 100).data(), 100, nullptr);
  EXPECT_TRUE(cl.bEgalesProjetees(50, Octets(50, 10).data(), 10, 0, Octets(0, 40).data(), 40));
  // Under an owned size, none (as no such copy is made then).
  cl.xSetSizeOwned(true);
  EXPECT_FALSE(cl.bEgalesProjetees(50, Octets(50, 10).data(), 10, 0, Octets(0, 40).data(), 40));
  cl.xSetSizeOwned(false);
  cl.Close();
}

// The bytes this process has handed to read (bRead) or write calls so far,
// -1 where the system does not count them.
i64 nOctetsDesAppelsDiskFileTest(bool bRead) {
  const int nFd = ::open("/proc/self/io", O_RDONLY);
  if (nFd < 0) return -1;
  char sz[512] = {};
  const ssize_t n = ::read(nFd, sz, sizeof sz - 1);
  ::close(nFd);
  if (n <= 0) return -1;
  const char* p = std::strstr(sz, bRead ? "rchar:" : "wchar:");
  return p != nullptr ? std::atoll(p + 6) : -1;
}

// A shared mapped write is a copy into the mapping inside the bytes the file
// is known to hold, seen at once by another process's read call as the
// write call's bytes are; it is refused (and the caller writes by the call)
// past the known bytes, with the file open for reading, under an owned size,
// without shared mapped reads, and in a page that another process's cut
// left past the end (no fault of this process, no growth of the file).
TEST_F(DiskFile, SharedMappedWritesAreSeenAtOnceAndRefusedWhereACallIsNeeded) {
  std::string sAttendu(20000, 'q');
  Ecrit(A("w.dat"), sAttendu);
  const std::string sNeuf(4096, 'N');
  CFichier cl;
  cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_FALSE(cl.bEcritProjetee(100, "x", 1));  // no shared mapped reads
  cl.SetSharedMappedReads(true);
  EXPECT_FALSE(cl.bEcritProjetee(100, "x", 1));  // nothing known yet
  char sz[64] = {};
  cl.xRead(19000, sz, 64, nullptr);
  const bool bCompte = nOctetsDesAppelsDiskFileTest(false) >= 0;
  const i64 nAvant = nOctetsDesAppelsDiskFileTest(false);
  EXPECT_TRUE(cl.bEcritProjetee(300, sNeuf.data(), 4096));
  if (bCompte) EXPECT_LT(nOctetsDesAppelsDiskFileTest(false) - nAvant, 4096);  // no write call
  sAttendu.replace(300, 4096, sNeuf);
  EXPECT_EQ(nDansUnAutreProcessus([&] { return Lit(A("w.dat")) == sAttendu ? 0 : 3; }), 0);
  cl.xRead(296, sz, 8, nullptr);  // the mapping, written, serves the reads
  EXPECT_EQ(std::string(sz, 8), sAttendu.substr(296, 8));
  EXPECT_FALSE(cl.bEcritProjetee(19990, sNeuf.data(), 80));  // past the known bytes
  EXPECT_TRUE(cl.bEcritProjetee(19000, "end", 3));
  sAttendu.replace(19000, 3, "end");
  EXPECT_EQ(Lit(A("w.dat")), sAttendu);
  // The 16-byte store, inside a line of the mapping only (where the
  // processor has one).
  const char* pszSeize = "0123456789abcdef";
  if (cl.bStocke16Projetee(6400, pszSeize)) {
    sAttendu.replace(6400, 16, pszSeize);
    EXPECT_TRUE(cl.bStocke16Projetee(6432 + 16, pszSeize));  // ends on the line's end
    sAttendu.replace(6448, 16, pszSeize);
    EXPECT_FALSE(cl.bStocke16Projetee(6460, pszSeize));  // across two lines
  }
  EXPECT_FALSE(cl.bStocke16Projetee(19060, pszSeize));  // past the known bytes
  EXPECT_EQ(Lit(A("w.dat")), sAttendu);
  {
    CFichier clLu;
    clLu.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
               IXStream::FLAG_AUCUN, nullptr);
    clLu.SetSharedMappedReads(true);
    clLu.xRead(0, sz, 64, nullptr);
    EXPECT_FALSE(clLu.bEcritProjetee(10, "x", 1));  // open for reading
  }
  // Cut by another process to 100 bytes: refused, nothing grown, no fault.
  EXPECT_EQ(nCoupeAilleurs(L"w.dat"), 0);
  EXPECT_FALSE(cl.bEcritProjetee(8192, "cut", 3));
  EXPECT_EQ(Lit(A("w.dat")), sAttendu.substr(0, 100));
  EXPECT_FALSE(cl.bEcritProjetee(10, "x", 1));  // the known bytes start again
  cl.xWrite(8192, "cut", 3, nullptr);  // the call grows the file
  EXPECT_EQ(Lit(A("w.dat")).size(), 8195u);
  cl.xRead(0, sz, 64, nullptr);
  EXPECT_TRUE(cl.bEcritProjetee(10, "in", 2));
  EXPECT_EQ(Lit(A("w.dat")).substr(10, 2), "in");
  cl.xSetSizeOwned(true);
  EXPECT_FALSE(cl.bEcritProjetee(20, "x", 1));  // the owner's writes are its own road
  cl.Close();
}

// A case of two pieces written in one call (a header, then entries): the
// offsets and sizes of both, whether the call writes them; Pose writes into
// the expected text what two writes of the pieces' starts write.
struct STDeuxPieces {
  const char* pszCas;
  i64 o1;
  u32 n1;
  i64 o2;
  u32 n2;
  bool bFaite;
  void Pose(std::string* ps, const std::string& s1, const std::string& s2) const {
    ps->replace(static_cast<std::size_t>(o1), n1, s1.substr(0, n1));
    ps->replace(static_cast<std::size_t>(o2), n2, s2.substr(0, n2));
  }
};

// Two pieces written through the mapping under one guard give the file the
// bytes two such writes in that order give, seen at once by another
// process's read call; the pair is refused (nothing written by it, the
// caller writes by the call) over a table of cases: pieces out of order or
// overlapping, an empty piece, past the known bytes, without shared mapped
// reads, and in a page another process's cut left past the end.
TEST_F(DiskFile, TwoPiecesWrittenThroughTheMappingAreTheTwoWritesBytes) {
  std::string sAttendu(12000, 'q');
  Ecrit(A("d.dat"), sAttendu);
  CFichier cl;
  cl.xOpen(W(L"d.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_FALSE(cl.bEcritProjeteeDeux(0, "ab", 2, 10, "cd", 2));  // no shared mapped reads
  cl.SetSharedMappedReads(true);
  char sz[64] = {};
  cl.xRead(11000, sz, 64, nullptr);
  const std::string sTete(29, 'H');
  const std::string sCorps(700, 'E');
  const STDeuxPieces tab[] = {
      {"header then entries further on", 4096, 29, 4096 + 29 + 210, 700, true},
      {"adjacent", 300, 29, 329, 700, true},
      {"across pages", 8180, 29, 8209, 700, true},
      {"overlapping", 500, 29, 520, 700, false},
      {"out of order", 2000, 29, 1000, 700, false},
      {"an empty first piece", 600, 0, 700, 700, false},
      {"an empty second piece", 600, 29, 700, 0, false},
      {"past the known bytes", 11500, 29, 11600, 700, false},
  };
  for (const STDeuxPieces& st : tab) {
    SCOPED_TRACE(st.pszCas);
    EXPECT_EQ(cl.bEcritProjeteeDeux(st.o1, sTete.data(), st.n1, st.o2, sCorps.data(), st.n2), st.bFaite);
    if (st.bFaite) {
      st.Pose(&sAttendu, sTete, sCorps);
    }
    EXPECT_EQ(nDansUnAutreProcessus([&] { return Lit(A("d.dat")) == sAttendu ? 0 : 3; }), 0);
  }
  // Cut by another process to 100 bytes: refused, nothing grown, no fault.
  EXPECT_EQ(nCoupeAilleurs(L"d.dat"), 0);
  EXPECT_FALSE(cl.bEcritProjeteeDeux(8192, sTete.data(), 29, 8300, sCorps.data(), 700));
  EXPECT_EQ(Lit(A("d.dat")), sAttendu.substr(0, 100));
  cl.Close();
}

// Under an owned size with mapped writes on, two pieces in one call are
// copied where the mapping made already holds both, as two writes at their
// offsets copy them (no write call, the position after the second, a
// process killed right after keeping both), the second after the first or
// not, over it or before it, of every length about the short copies', and
// in a growth's hole the disk has not given room to yet; refused, nothing
// written, where the calls would have to make the mapping, grow the file or
// write by the system: before the first transfer maps the file, past the
// owned size, an empty piece, without mapped writes or without the owned
// size.
TEST_F(DiskFile, TwoPiecesWrittenThroughTheOwnedMappingAreTheTwoWritesBytes) {
  std::string sAttendu(12000, 'q');
  Ecrit(A("t.dat"), sAttendu);
  const bool bCompte = nOctetsDesAppelsDiskFileTest(false) >= 0;
  // Bytes that differ from their neighbours: a piece copied from or to the
  // wrong place shows.
  std::string sTete(29, 'H');
  std::string sCorps(700, 'E');
  for (std::size_t i = 0; i < sTete.size(); ++i) sTete[i] = static_cast<char>('A' + i % 26);
  for (std::size_t i = 0; i < sCorps.size(); ++i) sCorps[i] = static_cast<char>('a' + i % 23);
  CFichier cl;
  cl.xOpen(W(L"t.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xSetSizeOwned(true);
  cl.SetMappedWrites(true);
  EXPECT_FALSE(cl.bEcritDeuxDansFenetre(0, sTete.data(), 29, 100, sCorps.data(), 700));  // nothing mapped yet
  char sz[64] = {};
  cl.xWrite(5, "m", 1, nullptr);  // the first write makes the writable mapping
  sAttendu[5] = 'm';
  const STDeuxPieces tab[] = {
      {"header then entries further on", 4096, 29, 4096 + 29 + 210, 700, true},
      {"adjacent", 300, 29, 329, 700, true},
      {"across pages", 8180, 29, 8209, 700, true},
      {"to the last byte", 11000, 29, 11300, 700, true},
      {"the second past the owned size", 11000, 29, 11301, 700, false},
      {"the first past the owned size", 11990, 29, 100, 700, false},
      {"an empty first piece", 600, 0, 700, 700, false},
      {"an empty second piece", 600, 29, 700, 0, false},
      {"entries of 15 bytes", 7000, 29, 7040, 15, true},
      {"entries of 16 bytes", 7100, 29, 7140, 16, true},
      {"entries of 17 bytes", 7200, 29, 7240, 17, true},
      {"entries of 32 bytes", 7300, 29, 7340, 32, true},
      {"entries of 33 bytes", 7400, 29, 7440, 33, true},
      {"a header of 16 bytes, one byte of entries", 7500, 16, 7516, 1, true},
      {"the entries before the header", 5000, 29, 4500, 300, true},
      {"the entries over the header's end", 6000, 29, 6010, 700, true},
      {"the entries before the header, past the owned size", 5000, 29, 11990, 700, false},
  };
  auto Verifie = [&](const STDeuxPieces& st) {
    SCOPED_TRACE(st.pszCas);
    const i64 nAvant = nOctetsDesAppelsDiskFileTest(false);
    EXPECT_EQ(cl.bEcritDeuxDansFenetre(st.o1, sTete.data(), st.n1, st.o2, sCorps.data(), st.n2), st.bFaite);
    if (bCompte) EXPECT_EQ(nOctetsDesAppelsDiskFileTest(false) - nAvant, 0);  // no write call either way
    if (st.bFaite) {
      EXPECT_EQ(cl.oGetOffset(), st.o2 + st.n2);
      st.Pose(&sAttendu, sTete, sCorps);
    }
    EXPECT_EQ(nDansUnAutreProcessus([&] { return Lit(A("t.dat")) == sAttendu ? 0 : 3; }), 0);
  };
  for (const STDeuxPieces& st : tab) Verifie(st);
  // Grown by a cut (a hole the disk gives room to at the first store): the
  // pieces there are guarded copies, the first inside the room and the
  // second past it, or both past it.
  cl.xSetSize(4096, IXStream::GROW_AJOUT);
  sAttendu.append(4096, '\0');
  const STDeuxPieces tabTrou[] = {
      {"the first with room, the second in the hole", 11900, 29, 12500, 40, true},
      {"both in the hole", 13000, 29, 14000, 700, true},
      {"in the hole, the second past the owned size", 15000, 29, 15900, 700, false},
  };
  for (const STDeuxPieces& st : tabTrou) Verifie(st);
  // A write at the position goes on after the second piece.
  ASSERT_TRUE(cl.bEcritDeuxDansFenetre(20, sTete.data(), 29, 60, sCorps.data(), 700));
  cl.xWrite("zz", 2, nullptr);
  sAttendu.replace(20, 29, sTete);
  sAttendu.replace(60, 700, sCorps);
  sAttendu.replace(760, 2, "zz");
  cl.xRead(0, sz, 64, nullptr);
  EXPECT_EQ(std::string(sz, 64), sAttendu.substr(0, 64));
  // Without mapped writes, or the size owned no longer: refused.
  cl.SetMappedWrites(false);
  EXPECT_FALSE(cl.bEcritDeuxDansFenetre(300, "ab", 2, 400, "cd", 2));
  cl.SetMappedWrites(true);
  cl.xSetSizeOwned(false);
  EXPECT_FALSE(cl.bEcritDeuxDansFenetre(300, "ab", 2, 400, "cd", 2));
  cl.Close();
  EXPECT_EQ(Lit(A("t.dat")), sAttendu);
  // Killed right after the call: both pieces are in the system's copy.
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier clTue;
              clTue.xOpen(W(L"t.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                          IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              clTue.xSetSizeOwned(true);
              clTue.SetMappedWrites(true);
              char c = 0;
              clTue.xRead(0, &c, 1, nullptr);
              if (!clTue.bEcritDeuxDansFenetre(1000, "KILLED", 6, 2000, "AFTER", 5)) return 3;
              ::kill(::getpid(), SIGKILL);
              return 1;
            }),
            -2);
  sAttendu.replace(1000, 6, "KILLED");
  sAttendu.replace(2000, 5, "AFTER");
  EXPECT_EQ(Lit(A("t.dat")), sAttendu);
}

// The one-byte store needs no shared mapped reads (a few bytes a caller
// reads by its own copies): inside the known bytes it is in the system's
// copy at once, for another process's read call, without a write call; it
// is refused past the known bytes, with the file open for reading, under an
// owned size and in a page another process's cut left past the end.
TEST_F(DiskFile, AOneByteStoreIsSeenAtOnceAndRefusedWhereACallIsNeeded) {
  std::string sAttendu(9000, 'q');
  Ecrit(A("b.dat"), sAttendu);
  CFichier cl;
  cl.xOpen(W(L"b.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_FALSE(cl.bStocke1Projetee(10, 'x'));  // nothing known yet
  char sz[64] = {};
  cl.xRead(8900, sz, 64, nullptr);
  const bool bCompte = nOctetsDesAppelsDiskFileTest(false) >= 0;
  struct STCas {
    i64 o;
    bool bFait;
  };
  // The first and last bytes known, a line's last and first, a page's;
  // past the known bytes.
  for (const STCas& c : {STCas{0, true}, STCas{8963, true}, STCas{63, true}, STCas{64, true}, STCas{4095, true},
                         STCas{4096, true}, STCas{8964, false}, STCas{8999, false}}) {
    SCOPED_TRACE(c.o);
    const i64 nAvant = nOctetsDesAppelsDiskFileTest(false);
    const u8 by = static_cast<u8>('A' + c.o % 26);
    EXPECT_EQ(cl.bStocke1Projetee(c.o, by), c.bFait);
    if (bCompte) EXPECT_EQ(nOctetsDesAppelsDiskFileTest(false) - nAvant, 0);  // no write call either way
    if (c.bFait) sAttendu[static_cast<std::size_t>(c.o)] = static_cast<char>(by);
    EXPECT_EQ(nDansUnAutreProcessus([&] { return Lit(A("b.dat")) == sAttendu ? 0 : 3; }), 0);
  }
  {
    CFichier clLu;
    clLu.xOpen(W(L"b.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
               IXStream::FLAG_AUCUN, nullptr);
    clLu.xRead(0, sz, 64, nullptr);
    EXPECT_FALSE(clLu.bStocke1Projetee(10, 'x'));  // open for reading
  }
  EXPECT_EQ(nCoupeAilleurs(L"b.dat"), 0);
  EXPECT_FALSE(cl.bStocke1Projetee(8192, 'c'));  // a page past the cut: no fault, nothing grown
  EXPECT_EQ(Lit(A("b.dat")), sAttendu.substr(0, 100));
  cl.xRead(0, sz, 64, nullptr);
  EXPECT_TRUE(cl.bStocke1Projetee(20, 'i'));
  EXPECT_EQ(Lit(A("b.dat")).substr(20, 1), "i");
  cl.xSetSizeOwned(true);
  EXPECT_FALSE(cl.bStocke1Projetee(21, 'x'));  // the owner's writes are its own road
  cl.Close();
}

// Under an owned size, writes stay write calls unless the owner asks for
// mapped writes (a torn copy is not a write call's all or nothing), and the
// opt-in lasts while the size is owned; reads go through a mapping all the
// same, one made for reading only, so a file open for reading is read so too.
// Seen in the bytes the system counts for this process's calls.
TEST_F(DiskFile, WritesGoThroughTheMappingOnlyWhereTheOwnerAsks) {
  if (nOctetsDesAppelsDiskFileTest(false) < 0) GTEST_SKIP() << "no count of the process's transfers";
  constexpr u32 kN = 16384;
  std::string sAttendu(1 << 20, 'm');
  Ecrit(A("m.dat"), sAttendu);
  const std::string sNeuf(kN, 'N');
  const std::string sAutre(kN, 'O');
  // The bytes of the calls made by f (the count's own reads add a few).
  auto nAppels = [](bool bRead, const std::function<void()>& f) {
    const i64 n = nOctetsDesAppelsDiskFileTest(bRead);
    f();
    return nOctetsDesAppelsDiskFileTest(bRead) - n;
  };
  std::string sLu(kN, 0);
  CFichier cl;
  cl.xOpen(W(L"m.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xSetSizeOwned(true);
  EXPECT_FALSE(cl.bGetMappedWrites());
  EXPECT_LT(nAppels(true, [&] { cl.xRead(0, sLu.data(), kN, nullptr); }), kN);  // mapped
  EXPECT_GE(nAppels(false, [&] { cl.xWrite(1000, sNeuf.data(), kN, nullptr); }), kN);
  sAttendu.replace(1000, kN, sNeuf);
  cl.xRead(0, sLu.data(), kN, nullptr);  // the mapping sees the call's bytes
  EXPECT_EQ(sLu, sAttendu.substr(0, kN));

  cl.SetMappedWrites(true);
  EXPECT_LT(nAppels(false, [&] { cl.xWrite(5000, sAutre.data(), kN, nullptr); }), kN);
  sAttendu.replace(5000, kN, sAutre);
  EXPECT_EQ(Lit(A("m.dat")), sAttendu);
  // Turned off, then owned again: the writes are calls until asked again.
  cl.SetMappedWrites(false);
  EXPECT_GE(nAppels(false, [&] { cl.xWrite(9000, sNeuf.data(), kN, nullptr); }), kN);
  sAttendu.replace(9000, kN, sNeuf);
  cl.SetMappedWrites(true);
  cl.xSetSizeOwned(false);
  cl.xSetSizeOwned(true);
  EXPECT_FALSE(cl.bGetMappedWrites());
  EXPECT_GE(nAppels(false, [&] { cl.xWrite(100, sAutre.data(), kN, nullptr); }), kN);
  sAttendu.replace(100, kN, sAutre);
  cl.Close();
  EXPECT_EQ(Lit(A("m.dat")), sAttendu);

  CFichier clLecture;
  clLecture.xOpen(W(L"m.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN, nullptr);
  clLecture.xSetSizeOwned(true);
  EXPECT_LT(nAppels(true, [&] { clLecture.xRead(8000, sLu.data(), kN, nullptr); }), kN);
  EXPECT_EQ(sLu, sAttendu.substr(8000, kN));
}

TEST_F(DiskFile, ShareModesBetweenProcesses) {
  const std::wstring sNom = W(L"partage.dat");
  Ecrit(A("partage.dat"), "data");
  auto nAutre = [&](IXStream::eACCESS eAcces, IXStream::eSHARE eShare) {
    return nDansUnAutreProcessus([&] {
      CFichier clAutre;
      try {
        clAutre.xOpen(sNom.c_str(), eAcces, eShare, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
      } catch (const CXError& cl) {
        return cl.dwGetSystemErrorCode() == kViolation && bAMessage(cl, 28139) ? 1 : 2;
      }
      return 0;
    });
  };
  {
    CFichier cl;
    cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
    // Another process: refused with the sharing-violation code.
    EXPECT_EQ(nAutre(IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF), 1);
    EXPECT_EQ(nAutre(IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE), 1);
    EXPECT_EQ(nAutre(IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN), 0);  // no lock asked
    // The same process: granted.
    CFichier clMeme;
    clMeme.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE,
                 IXStream::FLAG_AUCUN, nullptr);
    EXPECT_TRUE(clMeme.bIsOpen());
    // A share-2 open in the holder releases nothing, nor does its close.
    CFichier clLibre;
    clLibre.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN, nullptr);
    clLibre.Close();
    clMeme.Close();
    EXPECT_EQ(nAutre(IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF), 1);
  }
  // Released with the process's last disk file of the file.
  EXPECT_EQ(nAutre(IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF), 0);
  {
    CFichier cl;
    cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
    EXPECT_EQ(nAutre(IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE), 0);  // readers share
    EXPECT_EQ(nAutre(IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF), 1);
  }
}

// A creation under an exclusive share that another process refuses leaves
// the file as it was: it is emptied only once the lock is held.
TEST_F(DiskFile, ARefusedExclusiveCreationEmptiesNothing) {
  const std::wstring sNom = W(L"cree.dat");
  Ecrit(A("cree.dat"), "contenu");
  {
    CFichier cl;
    cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
    EXPECT_EQ(nDansUnAutreProcessus([&] {
                CFichier clAutre;
                try {
                  clAutre.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
                                IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
                } catch (const CXError& e) {
                  return e.dwGetSystemErrorCode() == kViolation ? 1 : 2;
                }
                return 0;
              }),
              1);
    EXPECT_EQ(CDiskFileNoms::s_oGetSize(sNom.c_str()), 7);
  }
  // Free: the creation empties it.
  CFichier cl;
  cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_EQ(CDiskFileNoms::s_oGetSize(sNom.c_str()), 0);
}

TEST_F(DiskFile, ALinkAtTheLastComponentIsRefusedWhenAskedAndFollowedOtherwise) {
  Ecrit(A("cible.dat"), "contenu");
  ASSERT_EQ(::symlink(A("cible.dat").c_str(), A("lien.dat").c_str()), 0);
  const std::wstring sLien = W(L"lien.dat");
  {
    CFichier cl;
    EXPECT_THROW(cl.xOpen(sLien.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                          IXStream::FLAG_SANS_LIEN, nullptr),
                 CXError);
  }
  EXPECT_EQ(CDiskFileNoms::s_oGetSize(W(L"cible.dat").c_str()), 7);
  CFichier cl;
  cl.xOpen(sLien.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_EQ(CDiskFileNoms::s_oGetSize(W(L"cible.dat").c_str()), 0);
  // A plain file opens the same way with or without the flag.
  CFichier clSimple;
  clSimple.xOpen(W(L"simple.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                 IXStream::FLAG_SANS_LIEN, nullptr);
  EXPECT_TRUE(clSimple.bIsOpen());
}

TEST_F(DiskFile, ShareModeMustFitTheAccess) {
  const std::wstring sNom = W(L"acces.dat");
  Ecrit(A("acces.dat"), "x");
  CFichier cl;
  EXPECT_EQ(nEchec([&] {
              cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr);
            }),
            kViolation);
  EXPECT_FALSE(cl.bIsOpen());
  EXPECT_EQ(nEchec([&] {
              cl.xOpen(sNom.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr);
            }),
            kViolation);
}

TEST_F(DiskFile, ByteRangeLocksBetweenProcesses) {
  const std::wstring sNom = W(L"verrous.dat");
  Ecrit(A("verrous.dat"), std::string(100, 'v'));
  CFichier cl;
  cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xLockFile(10, 5);
  EXPECT_TRUE(cl.bLock(0xFFFFFFF0ull, 1));  // beyond the end: a flag between processes
  auto nAutre = [&](u64 nOffset, u64 nLongueur) {
    return nDansUnAutreProcessus([&] {
      CFichier clAutre;
      clAutre.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                    IXStream::FLAG_AUCUN, nullptr);
      try {
        clAutre.xLockFile(nOffset, nLongueur);
      } catch (const CXError& clErr) {
        return clErr.dwGetSystemErrorCode() == kViolation && bAMessage(clErr, 28145) ? 1 : 2;
      }
      return 0;
    });
  };
  EXPECT_EQ(nAutre(12, 1), 1);
  EXPECT_EQ(nAutre(0xFFFFFFF0ull, 1), 1);
  EXPECT_EQ(nAutre(15, 5), 0);  // next to the range: free
  // Closing an unrelated descriptor of the same file keeps the lock.
  const int fd = ::open(A("verrous.dat").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // So does another disk file of the process, opened and closed.
  {
    CFichier clAutreObjet;
    clAutreObjet.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr);
    EXPECT_TRUE(clAutreObjet.bLock(10, 5));  // one process never conflicts with itself
  }
  EXPECT_EQ(nAutre(12, 1), 1);
  cl.xUnlockFile(10, 5);
  EXPECT_EQ(nAutre(12, 1), 0);
  // A read lock of a read-only file lets other readers in.
  CFichier clLecteur;
  clLecteur.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN, nullptr);
  EXPECT_TRUE(clLecteur.bLockShare(50, 10));
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier clAutre;
              clAutre.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                            IXStream::FLAG_AUCUN, nullptr);
              const bool bLecture = clAutre.bLock(50, 10);
              CFichier clEcrivain;
              clEcrivain.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                               IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              const bool bEcriture = clEcrivain.bLock(50, 10);
              return bLecture && !bEcriture && errno == static_cast<int>(kViolation) ? 0 : 1;
            }),
            0);
}

TEST_F(DiskFile, LockTestSeesOtherProcessesAndFreesNothing) {
  const std::wstring sNom = W(L"test-verrou.dat");
  Ecrit(A("test-verrou.dat"), std::string(10, 't'));
  CFichier cl;
  cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  ASSERT_TRUE(cl.bLock(100, 4));
  bool bTenu = true;
  // This process's own locks are no conflict for it, and the test keeps them.
  ASSERT_TRUE(cl.bTestLock(100, 4, true, &bTenu));
  EXPECT_FALSE(bTenu);
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier clAutre;
              clAutre.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                            IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              bool bA = false;
              bool bB = true;
              if (!clAutre.bTestLock(102, 1, true, &bA) || !clAutre.bTestLock(104, 10, true, &bB)) return 2;
              return bA && !bB ? 0 : 1;
            }),
            0);
  cl.xUnlockFile(100, 4);
}

// Whether a disk file is its lock descriptor's only user, as the users of
// one inode come and go (a user counts from its first lock to its close),
// beside a file of another inode; in a child made by fork, the parent's
// files are no users of the child's descriptors, and a file the child opens
// is its descriptor's only user.
TEST_F(DiskFile, TheOnlyUserOfALockDescriptorIsToldAsUsersComeAndGo) {
  const std::wstring sNom = W(L"seul.dat");
  const std::wstring sAutreNom = W(L"autre.dat");
  Ecrit(A("seul.dat"), "abcd");
  Ecrit(A("autre.dat"), "abcd");
  const auto Ouvre = [](CFichier& cl, const std::wstring& s) {
    cl.xOpen(s.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
  };
  CFichier clA;
  Ouvre(clA, sNom);
  EXPECT_FALSE(clA.bLocksAlone());  // no lock yet: not a user
  ASSERT_TRUE(clA.bLock(10, 1));
  EXPECT_TRUE(clA.bLocksAlone());
  {
    CFichier clB;
    Ouvre(clB, sNom);
    EXPECT_TRUE(clA.bLocksAlone());  // open, not yet locking
    ASSERT_TRUE(clB.bLock(20, 1));
    EXPECT_FALSE(clA.bLocksAlone());
    EXPECT_FALSE(clB.bLocksAlone());
    CFichier clAutre;
    Ouvre(clAutre, sAutreNom);
    ASSERT_TRUE(clAutre.bLock(10, 1));
    EXPECT_TRUE(clAutre.bLocksAlone());
    EXPECT_FALSE(clA.bLocksAlone());
    clB.Close();
    EXPECT_TRUE(clA.bLocksAlone());
    EXPECT_TRUE(clAutre.bLocksAlone());
    clAutre.Close();
  }
  for (int i = 0; i < 3; ++i) {
    CFichier clC;
    Ouvre(clC, sNom);
    ASSERT_TRUE(clC.bLock(30, 1));
    EXPECT_FALSE(clA.bLocksAlone());
    clC.Close();
    EXPECT_TRUE(clA.bLocksAlone());
  }
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              if (clA.bLocksAlone()) return 1;
              CFichier clD;
              Ouvre(clD, sNom);
              if (!clD.bLock(40, 1) || !clD.bLocksAlone() || clA.bLocksAlone()) return 2;
              clD.Close();
              return 0;
            }),
            0);
  EXPECT_TRUE(clA.bLocksAlone());
  clA.Close();
  EXPECT_FALSE(clA.bLocksAlone());
  CFichier clE;
  Ouvre(clE, sNom);
  ASSERT_TRUE(clE.bLock(10, 1));
  EXPECT_TRUE(clE.bLocksAlone());
  clE.Close();
}

TEST_F(DiskFile, BlockingLockOfTheFirstTwoBytes) {
  const std::wstring sNom = W(L"ex.dat");
  Ecrit(A("ex.dat"), "ab");
  CFichier cl;
  cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xLockFileEx(1, 1);
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier clAutre;
              clAutre.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                            IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              return clAutre.bLock(1, 1) ? 0 : 1;
            }),
            1);
  cl.xLockFileEx(0, 1);
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              CFichier clAutre;
              clAutre.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                            IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              clAutre.xLockFileEx(1, 1);  // granted at once now
              return 0;
            }),
            0);
}

TEST_F(DiskFile, ExclusiveOpenRetries) {
  const std::wstring sNom = W(L"retry.dat");
  Ecrit(A("retry.dat"), "r");
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    CFichier clDetenteur;
    clDetenteur.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
                      IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    const char c = 'x';
    if (::write(tube[1], &c, 1) != 1) ::_exit(3);
    ::sleep(30);  // ended by the parent
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(tube[0], &c, 1), 1);
  CFichier cl;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(nEchec([&] {
              cl.xOpenExclusifReessais(sNom.c_str(), 0, 1000, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE,
                                       IXStream::FLAG_AUCUN, nullptr);
            }),
            kViolation);
  const auto nDuree = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(nDuree, std::chrono::milliseconds(1000));  // it kept trying for the whole second
  EXPECT_EQ(nEchec([&] {
              cl.xOpenExclusifReessais(sNom.c_str(), 1, 3, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE,
                                       IXStream::FLAG_AUCUN, nullptr);
            }),
            kViolation);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(tube[0]);
  ::close(tube[1]);
  // Free now: the first attempt succeeds, with read and write access.
  cl.xOpenExclusifReessais(sNom.c_str(), 0, 1000, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE,
                           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_EQ(cl.veGetAccess() & 3, 2);
  cl.Close();
  // Any other failure is thrown after the first attempt, long before the
  // minute that retrying would take.
  const auto t1 = std::chrono::steady_clock::now();
  EXPECT_EQ(nEchec([&] {
              cl.xOpenExclusifReessais(W(L"absent").c_str(), 0, 60000, IXStream::ACCESS_LECTURE,
                                       IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
            }),
            static_cast<u32>(ENOENT));
  EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(30000));
}

TEST_F(DiskFile, CopiesToStreamsAndFiles) {
  std::string s(3 * 1048576 + 17, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  Ecrit(A("source.dat"), s);
  CFichier cl;
  cl.xOpen(W(L"source.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  CMemoryStream clMemoire;
  clMemoire.xOpen(nullptr, IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
  cl.xSeek(1000, IXStream::SEEK_DEBUT);
  cl.xExtract(&clMemoire, -1);  // from the middle: the rest
  EXPECT_EQ(clMemoire.xoGetSize(), static_cast<i64>(s.size() - 1000));
  EXPECT_EQ(std::memcmp(clMemoire.pGetAddress(), s.data() + 1000, s.size() - 1000), 0);
  cl.xSeek(5, IXStream::SEEK_DEBUT);
  cl.xExtract(W(L"part.dat").c_str(), 10, 1048576 + 3);
  EXPECT_EQ(Lit(A("part.dat")), s.substr(10, 1048576 + 3));
  EXPECT_EQ(cl.oGetOffset(), 10 + 1048576 + 3);
  cl.xExtract(W(L"fin.dat").c_str(), static_cast<i64>(s.size()) - 4, 100);  // beyond the end: to the end
  EXPECT_EQ(Lit(A("fin.dat")), s.substr(s.size() - 4));
  CFichier clCible;
  clCible.xOpen(W(L"ajout.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                IXStream::FLAG_AUCUN, nullptr);
  clCible.xWrite("head", 4, nullptr);
  clCible.xSeek(0, IXStream::SEEK_DEBUT);
  clCible.xExtractFromFile(W(L"source.dat").c_str(), 2, 6);
  clCible.Close();
  EXPECT_EQ(Lit(A("ajout.dat")), "head" + s.substr(2, 6));
}

TEST_F(DiskFile, FailedExtractionLeavesNoFile) {
  Ecrit(A("grand.dat"), std::string(200000, 'g'));
  // A child whose files may not pass 100,000 bytes: the copy fails while
  // writing, and the new file goes.
  EXPECT_EQ(nDansUnAutreProcessus([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              struct rlimit rl {100000, 100000};
              if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return 3;
              CFichier cl;
              cl.xOpen(W(L"grand.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
              try {
                cl.xExtract(W(L"copie.dat").c_str(), 0, -1);
              } catch (const CXError& clErr) {
                return bAMessage(clErr, 28008) ? 0 : 2;
              }
              return 1;
            }),
            0);
  EXPECT_FALSE(bExiste(A("copie.dat")));
}

TEST_F(DiskFile, WideLineReader) {
  const std::wstring w = L"un\r\ndeux\rtrois\nquatre";
  Ecrit(A("lignes.txt"), std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4));
  CFichier cl;
  cl.xOpen(W(L"lignes.txt").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  wchar_t sz[64];
  for (const wchar_t* psz : {L"un", L"deux", L"trois", L"quatre"}) {
    const wchar_t* p = cl.pszReadLine(sz, 64, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, psz);
  }
  EXPECT_EQ(cl.pszReadLine(sz, 64, nullptr, nullptr), nullptr);

  // A text ending with a line end gives one more, empty, line; a separator;
  // a line longer than the buffer goes to the overflow string.
  const std::wstring w2 = L"a;;b" + std::wstring(100, L'c') + L";;\n";
  Ecrit(A("sep.txt"), std::string(reinterpret_cast<const char*>(w2.data()), w2.size() * 4));
  CFichier cl2;
  cl2.xOpen(W(L"sep.txt").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
            IXStream::FLAG_AUCUN, nullptr);
  CTString clDebord;
  EXPECT_STREQ(cl2.pszReadLine(sz, 64, &clDebord, L";;"), L"a");
  const wchar_t* p = cl2.pszReadLine(sz, 64, &clDebord, L";;");
  EXPECT_EQ(p, clDebord.pszGet());
  EXPECT_EQ(std::wstring(p), L"b" + std::wstring(100, L'c'));
  EXPECT_STREQ(cl2.pszReadLine(sz, 64, &clDebord, nullptr), L"");  // up to the LF
  EXPECT_STREQ(cl2.pszReadLine(sz, 64, &clDebord, nullptr), L"");  // the empty last line
  EXPECT_EQ(cl2.pszReadLine(sz, 64, &clDebord, nullptr), nullptr);
}

TEST_F(DiskFile, CRLFAcrossTheLineReadersBlocks) {
  // The CR is the last character of the first 65,536-byte block.
  std::wstring w(16383, L'x');
  w += L"\r\nnext";
  Ecrit(A("seam.txt"), std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4));
  CFichier cl;
  cl.xOpen(W(L"seam.txt").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  CTString clDebord;
  wchar_t sz[8];
  const wchar_t* p = cl.pszReadLine(sz, 8, &clDebord, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::wstring(p), std::wstring(16383, L'x'));
  EXPECT_STREQ(cl.pszReadLine(sz, 8, &clDebord, nullptr), L"next");
  EXPECT_EQ(cl.pszReadLine(sz, 8, &clDebord, nullptr), nullptr);
}

TEST_F(DiskFile, TimesOfTheOpenFile) {
  Ecrit(A("t.dat"), "t");
  CFichier cl;
  cl.xOpen(W(L"t.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  const CDiskFile::_stXFILETIME st{2021, 6, 7, 8, 9, 10, 0};
  ASSERT_TRUE(cl.bSetTime(nullptr, &st, &st));
  CDiskFile::_stXFILETIME stAcces{}, stEcriture{};
  ASSERT_TRUE(cl.bGetTime(nullptr, &stAcces, &stEcriture));
  EXPECT_EQ(CDiskFile::nCompareSystemTime(&stEcriture, &st), 0);
  EXPECT_EQ(CDiskFile::nCompareSystemTime(&stAcces, &st), 0);
  CFichier clFerme;
  EXPECT_FALSE(clFerme.bGetTime(nullptr, nullptr, &stEcriture));
}

// Names at their edges: each open fails with the system's reason or opens
// the file the name means; never a crash nor another file.
TEST_F(DiskFile, NamesAtTheirEdges) {
  ASSERT_EQ(::mkdir(A("rep").c_str(), 0755), 0);
  Ecrit(A("rep/f.txt"), "f");
  const std::wstring sLong(5000, L'n');
  struct STCas {
    std::wstring sNom;
    IXStream::eCREATE eCree;
    u32 nErreur;         // 0: opened
    const char* pszLu;   // the file it reads (opened)
  };
  const STCas aCas[] = {
      {W(L"rep/../rep/f.txt"), IXStream::CREATE_OUVRE, 0, "f"},
      {W(L"rep/./f.txt"), IXStream::CREATE_OUVRE, 0, "f"},
      {W(L"rep\\f.txt"), IXStream::CREATE_OUVRE, 0, "f"},
      {W(L"rep/f.txt/"), IXStream::CREATE_OUVRE, static_cast<u32>(ENOTDIR), nullptr},
      {W(L"rep/nouveau/"), IXStream::CREATE_CREE, static_cast<u32>(EISDIR), nullptr},
      {W(L"absent/x"), IXStream::CREATE_CREE, static_cast<u32>(ENOENT), nullptr},
      {W(L"") + sLong, IXStream::CREATE_CREE, static_cast<u32>(ENAMETOOLONG), nullptr},
      {W(L"rep/") + std::wstring(300, L'a') + L"/x", IXStream::CREATE_CREE, static_cast<u32>(ENAMETOOLONG), nullptr},
      {W(L"rep/\u00e9t\u00e9 \u6f22\U0001F600.txt"), IXStream::CREATE_CREE, 0, ""},
  };
  for (const STCas& c : aCas) {
    SCOPED_TRACE(c.sNom.size() < 200 ? std::string(c.sNom.begin(), c.sNom.end()) : std::to_string(c.sNom.size()));
    CFichier cl;
    const u32 n = nEchec([&] {
      cl.xOpen(c.sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, c.eCree,
               IXStream::FLAG_AUCUN, nullptr);
    });
    EXPECT_EQ(n, c.nErreur);
    if (n != 0 || c.pszLu == nullptr) continue;
    char sz[8] = {};
    u32 nLu = 0;
    cl.xRead(sz, sizeof sz, &nLu);
    EXPECT_EQ(std::string(sz, nLu), c.pszLu);
  }
  // The non-ASCII name is on disk in UTF-8.
  EXPECT_TRUE(bExiste(A("rep/\xc3\xa9t\xc3\xa9 \xe6\xbc\xa2\xf0\x9f\x98\x80.txt")));
  // An empty name with nothing open before: a failure, no file.
  CFichier cl;
  EXPECT_NE(nEchec([&] {
              cl.xOpen(L"", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                       IXStream::FLAG_AUCUN, nullptr);
            }),
            0u);
}

// A full disk under writes through the mapping of an owned size: a write
// into a part of the file that has no room on the disk yet (grown by a
// size, never written) fails as a write call does, never a fault of the
// process. A small file system of its own, in a mount namespace of a child
// (skipped where the system refuses them).
TEST_F(DiskFile, FullDiskUnderMappedWritesFails) {
  const std::string sPetit = A("petit");
  ASSERT_EQ(::mkdir(sPetit.c_str(), 0755), 0);
  const std::wstring sNom = W(L"petit/f.dat");
  for (const bool bGranditTenue : {false, true}) {
  SCOPED_TRACE(bGranditTenue);
  const int n = nDansUnAutreProcessus([&] {
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (::mount("vjtest", sPetit.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
    try {
      CFichier cl;
      cl.xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
               IXStream::FLAG_AUCUN, nullptr);
      const std::string sDebut(8192, 'd');
      cl.xWrite(sDebut.data(), 8192, nullptr);  // with room: no hole below
      // Grown before or after the size is owned: holes, no room taken.
      if (!bGranditTenue) cl.xSetSize(1 << 20, IXStream::GROW_TAILLE);
      cl.xSetSizeOwned(true);
      cl.SetMappedWrites(true);
      cl.xWrite(100, "avant", 5, nullptr);  // below the holes
      if (bGranditTenue) cl.xSetSize(1 << 20, IXStream::GROW_TAILLE);
      const std::string sPage(4096, 'p');
      for (i64 o = 8192; o < (1 << 20); o += 4096) cl.xWrite(o, sPage.data(), 4096, nullptr);
      return 1;  // a megabyte in 64 KiB: never
    } catch (const CXError& clErr) {
      return bAMessage(clErr, 28008) && clErr.dwGetSystemErrorCode() == static_cast<u32>(ENOSPC) ? 0 : 2;
    }
  });
  if (n == 77) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(n, 0);
  }
}

// A process killed in the middle of its writes: every write it was told
// done is in the file, by calls, and through the mapping of an owned size
// (into bytes with their room, and into holes of a growth, guarded).
TEST_F(DiskFile, WritesToldDoneSurviveAKill) {
  for (const bool bProjete : {false, true}) {
    SCOPED_TRACE(bProjete);
    const u32 nPlaces = bProjete ? 16384u : 8192u;  // places of 8 bytes, over the holes too
    const std::string sInitial(64 * 1024, '.');
    Ecrit(A("k.dat"), sInitial);
    CFichier* pcl = nullptr;  // the child's own, never freed: it ends by _exit
    bool bTue = false;
    const std::vector<u32> aFaits = test::EcrituresAvantUnKill(
        nPlaces, 20000,
        [&](u32, i64 o, const char* sz) {
          if (pcl == nullptr) {
            pcl = new CFichier();
            pcl->xOpen(W(L"k.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
            if (bProjete) {
              pcl->xSetSizeOwned(true);
              pcl->SetMappedWrites(true);
              pcl->xSetSize(128 * 1024, IXStream::GROW_TAILLE);  // the second half: holes
            }
          }
          pcl->xWrite(o, sz, 8, nullptr);
          return true;
        },
        &bTue);
    ASSERT_TRUE(bTue);
    std::string sAttendu = sInitial;
    if (bProjete) sAttendu.resize(128 * 1024, '\0');
    test::VerifieEcrituresTuees(sAttendu, aFaits, nPlaces, Lit(A("k.dat")));
  }
}

}  // namespace
}  // namespace vj
