// Every write road, with the file size limit of the process (as a full disk)
// below what it writes: a failure reported, never a success, and the files
// as the road promises them after a failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <string>

#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileCache.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CMemoryStream.h"
#include "util/files/CVJFile.h"
#include "util/files/CXFile.h"
#include "util/files/tests/FichiersTest.h"
#include "util/platform/WinProfile.h"
#include "util/strings/CKLBIN.h"

namespace vj {
namespace {

// The parent prepares the files and checks them afterwards, and a forked child makes the write
// under the lowered limit. Only the child's exit status comes back, so what a case finds out has
// to fit in it.
class EcrituresRefusees : public test::CFichiersTest {
 protected:
  // A disk file usable as a local variable: it holds a reference on itself from the start, so a
  // balanced dwAddRef and dwRelease made on it by a callee cannot bring its count to zero.
  struct CFichier : CDiskFile {
    CFichier() { dwAddRef(); }
  };
  // f run in a child whose files may not pass nLimite bytes: 0 when it
  // reported the failure (true from f), 1 when it told a success.
  int nSousLimite(rlim_t nLimite, const std::function<bool()>& f) {
    return nDansUnAutreProcessus([&] {
      // The default action of SIGXFSZ ends the process; with the signal ignored, the write fails
      // with EFBIG and the road gets a chance to report it.
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit st {};
      ::getrlimit(RLIMIT_FSIZE, &st);
      // Only the soft limit is lowered, and only in the child; the parent still writes and reads
      // freely.
      st.rlim_cur = nLimite;
      // 9 is neither 0 nor 1, so a limit that could not be set fails the test instead of passing
      // for a reported failure.
      if (::setrlimit(RLIMIT_FSIZE, &st) != 0) return 9;
      try {
        // A road that throws reports by its CXError, caught below; its case therefore ends with
        // return false, reached only if nothing was thrown. A road that answers a bool returns the
        // negation of its success.
        return f() ? 0 : 1;
      } catch (const CXError&) {
        return 0;
      }
    });
  }
};

TEST_F(EcrituresRefusees, EveryRoadReportsTheFailure) {
  // Twice the 50000 bytes the cases are allowed, so a single write of it has to be cut.
  const std::string sGrand(100000, 'g');
  Ecrit(A("source.dat"), sGrand);
  Ecrit(A("petit.dat"), "petit");
  Ecrit(A("profil.ini"), "[s]\nk = v\n");
  struct STCas {
    const char* pszNom;
    std::function<bool()> f;  // true: the failure was reported
  };
  const std::vector<STCas> aCas = {
      {"write", [&] {
         CFichier cl;
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
         u32 n = 0;
         cl.xWrite(sGrand.data(), static_cast<u32>(sGrand.size()), &n);
         return false;
       }},
      {"adds kept at the end, written together past the limit", [&] {
         CFichier cl;
         cl.xOpen(W(L"k.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                  IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
         cl.xSetSizeOwned(true);
         cl.xWrite(0, sGrand.data(), 40000, nullptr);
         // Twenty adds of 1000 bytes follow the 40000 already written and would end at 60000. The
         // write that puts them in the file can take only the first 10000, and an add refused here
         // counts as a failed case.
         for (i64 o = 40000; o < 60000; o += 1000)
           if (!cl.xbAjouteEnAttente(o, sGrand.data(), 1000)) return false;
         try {
           cl.xEcritAttente();
         } catch (const CXError&) {
           // Nothing kept any more, the size answered what the write put in
           // the file.
           struct stat st {};
           // The size is compared with the file's real one as well as with 50000, so a size still
           // counting the 10000 lost bytes would be caught.
           return ::stat(A("k.dat").c_str(), &st) == 0 && cl.nGetEnAttente() == 0 &&
                  cl.xoGetSize() == static_cast<i64>(st.st_size) && st.st_size == 50000;
         }
         return false;
       }},
      {"write at an offset past the limit", [&] {
         CFichier cl;
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
         // One byte is enough here: it is the position that passes the limit, not the amount
         // written.
         cl.xWrite(200000, "x", 1, nullptr);
         return false;
       }},
      {"increase size", [&] {
         CFichier cl;
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
         cl.xIncreaseSize(200000);
         return false;
       }},
      {"set size", [&] {
         CFichier cl;
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
         cl.xSetSize(200000, IXStream::GROW_TAILLE);
         return false;
       }},
      {"extend", [&] {
         CFichier cl;
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
         cl.xExtendFile(200000);
         return false;
       }},
      {"b write", [&] {
         CFichier cl;
         // A failed open returns false, which counts as a success told, so that it cannot pass for
         // the refused write.
         if (!cl.bOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                       IXStream::FLAG_AUCUN, nullptr))
           return false;
         return !cl.bWrite(sGrand.data(), static_cast<u32>(sGrand.size()), nullptr);
       }},
      {"cache write", [&] {
         CDiskFileCache cl(4096);
         // Not a CFichier, so the reference that keeps the local object's count above zero is
         // taken by hand.
         cl.dwAddRef();
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                  IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
         cl.xWrite(sGrand.data(), static_cast<u32>(sGrand.size()), nullptr);
         return false;
       }},
      {"facade write", [&] {
         CXFile cl;
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
         cl.xWrite(sGrand.data(), static_cast<u32>(sGrand.size()), nullptr);
         return false;
       }},
      {"facade text", [&] {
         CXFile cl;
         cl.xOpen(W(L"w.dat").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
         // 10000 lines of 19 characters make at least 190000 bytes, well past the limit. Close
         // stays inside the case so that a failure coming out only there is caught too.
         for (int i = 0; i < 10000; ++i) cl.xWriteString(L"%ls", L"une ligne de texte\n");
         cl.Close();
         return false;
       }},
      {"copy", [&] { return !CDiskFile::bCopy(W(L"copie.dat").c_str(), W(L"source.dat").c_str(), nullptr); }},
      {"concat", [&] {
         // The 5 bytes of petit.dat and the 100000 of source.dat cannot both fit; the check after
         // the loop wants the 5 bytes back alone.
         CDiskFile::xConcat(W(L"petit.dat").c_str(), W(L"source.dat").c_str());
         return false;
       }},
      {"extract", [&] {
         CDiskFile::xExtract(W(L"extrait.dat").c_str(), W(L"source.dat").c_str(), 0, -1);
         return false;
       }},
      {"save", [&] {
         CKLBIN cl;
         cl.nSetSize(static_cast<int>(sGrand.size()), 0);
         CDiskFile::xSauveFichier(cl, W(L"sauve.dat").c_str());
         return false;
       }},
      {"profile", [&] {
         return !WritePrivateProfileString(L"s", L"k", std::wstring(100000, L'v').c_str(), W(L"profil.ini").c_str());
       }},
  };
  // A new child for each case: neither the limit nor an open file passes from one to the next,
  // though the folder is shared and w.dat is created again each time.
  for (const STCas& c : aCas) {
    SCOPED_TRACE(c.pszNom);
    EXPECT_EQ(nSousLimite(50000, c.f), 0);
  }
  // What a failed road leaves.
  EXPECT_EQ(Lit(A("petit.dat")), "petit");  // the concatenation taken back
  EXPECT_FALSE(bExiste(A("extrait.dat")));
  // The old profile must be whole, neither cut nor partly rewritten.
  EXPECT_EQ(Lit(A("profil.ini")), "[s]\nk = v\n");
}

// A write cut short is asked again for its rest: the failure is then the
// system's, with its reason (the size limit here, not a full disk), and
// the count written is what the file took.
TEST_F(EcrituresRefusees, AShortWriteFailsWithTheSystemsReason) {
  const std::string sGrand(100000, 'g');
  struct STCas {
    i64 o;       // where the write begins
    rlim_t nLimite;
  };
  // The bytes that still fit are the limit less the start: 50000, then a single one, then 8192 -
  // 4096 = 4096.
  const STCas aCas[] = {{0, 50000}, {49999, 50000}, {4096, 8192}};
  for (const STCas& c : aCas) {
    SCOPED_TRACE(c.o);
    EXPECT_EQ(nDansUnAutreProcessus([&] {
                std::signal(SIGXFSZ, SIG_IGN);
                CFichier cl;
                cl.xOpen(W(L"c.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                         IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
                struct rlimit st {};
                ::getrlimit(RLIMIT_FSIZE, &st);
                st.rlim_cur = c.nLimite;
                if (::setrlimit(RLIMIT_FSIZE, &st) != 0) return 9;
                // Filled even though xWrite throws: the caller learns from it how much of the data
                // reached the file.
                u32 nFait = 0;
                try {
                  cl.xWrite(c.o, sGrand.data(), static_cast<u32>(sGrand.size()), &nFait);
                } catch (const CXError& clErr) {
                  // Each wrong outcome has its own exit status: 2 for the error code, 3 for the
                  // count, 4 for the position left, 1 for no exception at all.
                  if (clErr.dwGetSystemErrorCode() != static_cast<u32>(EFBIG)) return 2;
                  if (nFait != static_cast<u32>(static_cast<i64>(c.nLimite) - c.o)) return 3;
                  return cl.oGetOffset() == static_cast<i64>(c.nLimite) ? 0 : 4;
                }
                return 1;
              }),
              0);
  }
}

}  // namespace
}  // namespace vj
