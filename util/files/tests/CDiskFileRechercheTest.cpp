// Directory searches, tree walks and deletions, directory creation, the
// recursive walker and temporary names.
#include "util/files/CDiskFileRecherche.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "util/files/CDiskFile.h"
#include "util/files/CFindFile.h"
#include "util/files/CParseDir.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

using test::bAMessage;
using R = CDiskFile;

class Recherche : public test::CFichiersTest {
 protected:
  // Runs one search to its end and gathers the names in a set, because a directory lists its
  // entries in no fixed order. A name found twice would count once.
  std::set<std::wstring> Trouves(const std::wstring& sMotif, int nInclus, int nExclus) {
    std::set<std::wstring> s;
    CFindFile cl;
    // The name is read only after a call that answered true; bFindFirst supplies the first result
    // and bFindNext the others.
    for (bool b = cl.bFindFirst(sMotif.c_str(), nInclus, nExclus); b; b = cl.bFindNext()) s.insert(cl.pszGetName());
    return s;
  }
  // Builds four directories and five files, with a text file at each level. The name arbre must be
  // free: mkdir fails on an existing one, so a test that calls this again removes the tree first.
  void Arbre() {
    ASSERT_EQ(::mkdir(A("arbre").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(A("arbre/s1").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(A("arbre/s2").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(A("arbre/s1/ss").c_str(), 0755), 0);
    Ecrit(A("arbre/a.txt"), "a");
    Ecrit(A("arbre/b.dat"), "b");
    Ecrit(A("arbre/s1/c.txt"), "c");
    Ecrit(A("arbre/s1/ss/d.txt"), "d");
    Ecrit(A("arbre/s2/e.txt"), "e");
  }
};

using S = std::set<std::wstring>;

TEST_F(Recherche, MasksAndAttributeFilters) {
  Ecrit(A("a.txt"), "1");
  Ecrit(A("a.b.txt"), "22");
  Ecrit(A("a.TXT"), "3");
  Ecrit(A("Makefile"), "4");
  Ecrit(A(".cache"), "5");
  ASSERT_EQ(::mkdir(A("rep").c_str(), 0755), 0);
  // Case counts, so a.TXT is not found.
  EXPECT_EQ(Trouves(W(L"*.txt"), 0, 0), (S{L"a.txt", L"a.b.txt"}));
  // *.* asks for a real dot: Makefile and rep are left out, while .cache matches with nothing
  // before its dot.
  EXPECT_EQ(Trouves(W(L"*.*"), 0, 0), (S{L"a.txt", L"a.b.txt", L"a.TXT", L".cache"}));
  // The first number keeps entries having the attribute, the second drops them. The same bit in
  // one place or the other gives the directories alone or everything else.
  EXPECT_EQ(Trouves(W(L"*"), R::kAttributRepertoire, 0), (S{L"rep"}));
  EXPECT_EQ(Trouves(W(L"*"), 0, R::kAttributRepertoire),
            (S{L"a.txt", L"a.b.txt", L"a.TXT", L"Makefile", L".cache"}));
  EXPECT_EQ(Trouves(W(L""), 0, 0), S{});
  // The hidden bit, the size and the time of an entry.
  CFindFile cl;
  ASSERT_TRUE(cl.bFindFirst(W(L".cache").c_str(), 0, 0));
  EXPECT_NE(cl.nGetAttributes() & static_cast<int>(0x80000000u), 0);
  EXPECT_EQ(cl.oGetSize(), 1);
  EXPECT_GE(cl.stGetData().stDate.wYear, 2024);
  EXPECT_FALSE(cl.bFindNext());
  EXPECT_FALSE(cl.bFindNext());  // after the end
  // Closing after the search has run out still succeeds.
  EXPECT_TRUE(cl.bFindClose());
  // Backslashes in the pattern.
  EXPECT_EQ(Trouves(m_wDossier + L"\\a.t?t", 0, 0), (S{L"a.txt"}));
}

TEST_F(Recherche, MissingDirectoryIsAnEmptySearch) {
  CXError cl(&gstMyModuleInfoTest);
  // A level set beforehand makes the reset visible: a missing directory answers false and also
  // clears the error object.
  cl.SetErrorLevel(CXError::ERRORLEVEL_3);
  R::_stXFINDDATA st{};
  EXPECT_FALSE(R::bFindFirst(W(L"absent/*").c_str(), &st, 0, 0, &cl));
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(st.pDir, nullptr);
  // A directory that cannot be read is an error (root reads everything).
  if (::geteuid() != 0) {
    // Mode 0 denies reading to the owner, which makes the open of the directory fail, unlike a
    // directory that is simply absent.
    ASSERT_EQ(::mkdir(A("ferme").c_str(), 0), 0);
    EXPECT_FALSE(R::bFindFirst(W(L"ferme/*").c_str(), &st, 0, 0, &cl));
    EXPECT_TRUE(bAMessage(cl, 28135));
  }
}

TEST_F(Recherche, PatternWithoutSlashSearchesTheCurrentDirectory) {
  Ecrit(A("ici.txt"), "x");
  char szAvant[4096];
  // The working directory belongs to the whole process. It is saved here and restored before the
  // results are compared, so a wrong result does not leave later tests elsewhere.
  ASSERT_NE(::getcwd(szAvant, sizeof(szAvant)), nullptr);
  ASSERT_EQ(::chdir(m_sDossier.c_str()), 0);
  const S s = Trouves(L"*.txt", 0, 0);
  CFindFile cl;
  ASSERT_TRUE(cl.bFindFirst(L"ici.txt", 0, 0));
  // The search records the full directory even though the pattern had none.
  EXPECT_EQ(std::wstring(cl.stGetData().szRepertoire), m_wDossier);
  ASSERT_EQ(::chdir(szAvant), 0);
  EXPECT_EQ(s, (S{L"ici.txt"}));
  // Handing a search to another object.
  CFindFile clAutre;
  // The open directory changes hands: the source is left with a null pDir, and the target keeps
  // the current name and carries on from it.
  cl.TransfertTo(clAutre);
  EXPECT_EQ(cl.stGetData().pDir, nullptr);
  EXPECT_STREQ(clAutre.pszGetName(), L"ici.txt");
  EXPECT_FALSE(clAutre.bFindNext());
}

TEST_F(Recherche, CreateDirectories) {
  ASSERT_EQ(::mkdir(A("a").c_str(), 0755), 0);
  // Only a exists; b and c are both made by the one call.
  EXPECT_TRUE(R::bCreateDirectory(W(L"a/b/c").c_str()));
  EXPECT_TRUE(R::bIsADirectory(W(L"a/b/c").c_str()));
  EXPECT_TRUE(R::bCreateDirectory(W(L"a\\b\\c\\").c_str()));  // existing: true
  Ecrit(A("fichier"), "f");
  CXError cl(&gstMyModuleInfoTest);
  // An existing name is a success only if it is a directory. Here it is a file, and in the next
  // call a file stands where a parent is needed.
  EXPECT_FALSE(R::bCreateDirectory(W(L"fichier").c_str(), &cl));
  EXPECT_TRUE(bAMessage(cl, 28126));
  EXPECT_FALSE(R::bCreateDirectory(W(L"fichier/sous").c_str(), &cl));
  EXPECT_FALSE(R::bCreateDirectory(L"", &cl));
  EXPECT_TRUE(R::bDeleteDirectory(W(L"a/b/c").c_str(), &cl));
  // bDeleteDirectory does not descend: a still holds b.
  EXPECT_FALSE(R::bDeleteDirectory(W(L"a").c_str(), &cl));  // not empty
  EXPECT_TRUE(bAMessage(cl, 28127));
}

TEST_F(Recherche, DeleteTreesWithoutFollowingLinks) {
  Arbre();
  ASSERT_EQ(::mkdir(A("dehors").c_str(), 0755), 0);
  Ecrit(A("dehors/precieux"), "p");
  // A deletion that went through this link would reach dehors/precieux. The link itself has to go,
  // or s1 would not be empty and could not be removed.
  ASSERT_EQ(::symlink(A("dehors").c_str(), A("arbre/s1/lien").c_str()), 0);
  // A link to nothing fails any check that follows links, yet it is an entry and must be removed
  // like the others.
  ASSERT_EQ(::symlink(A("nulle-part").c_str(), A("arbre/s2/pendant").c_str()), 0);  // dangling
  // Removing a name needs write access to the directory, not to the file, so mode 0444 does not
  // stop bDeleteTree.
  ASSERT_EQ(::chmod(A("arbre/s2/e.txt").c_str(), 0444), 0);
  EXPECT_TRUE(R::bDeleteTree(W(L"arbre").c_str()));
  EXPECT_FALSE(bExiste(A("arbre")));
  EXPECT_EQ(Lit(A("dehors/precieux")), "p");
  // Purge keeps the directory.
  Arbre();
  EXPECT_TRUE(R::bPurgeTree(W(L"arbre/").c_str()));
  EXPECT_TRUE(bExiste(A("arbre")));
  EXPECT_EQ(Trouves(W(L"arbre/*"), 0, 0), S{});
  // rmdir accepts only an empty directory, so this confirms the purge and frees the name for the
  // next Arbre.
  ASSERT_EQ(::rmdir(A("arbre").c_str()), 0);
  Arbre();
  ASSERT_EQ(::symlink(A("dehors").c_str(), A("arbre/s1/lien").c_str()), 0);
  EXPECT_TRUE(R::bDeleteTreeEvenReadOnly(W(L"arbre").c_str()));
  EXPECT_FALSE(bExiste(A("arbre")));
  EXPECT_EQ(Lit(A("dehors/precieux")), "p");
}

// The walk's callback is a plain function receiving a name and a number, so the list it fills is
// reached through this pointer. A test must aim it at its own vector before walking, and sets it
// back to null at the end.
std::vector<std::wstring>* gpVus = nullptr;
// A true answer continues the walk. 0 never stops it; with 2, the first name gives 1 < 2 and goes
// on, the second gives 2 < 2, false, and stops.
signed char bNote(const wchar_t* pszNom, long nParametre) {
  gpVus->push_back(pszNom);
  return static_cast<signed char>(nParametre == 0 || static_cast<long>(gpVus->size()) < nParametre);
}

TEST_F(Recherche, FileTreeWalk) {
  Arbre();
  std::vector<std::wstring> vus;
  gpVus = &vus;
  const std::wstring sRacine = W(L"arbre/");
  // The mask chooses what is reported, not where the walk goes: s1, s2 and ss do not match *.txt
  // but are entered. The last three arguments are the callback's number, directories reported or
  // not, and recursion.
  EXPECT_TRUE(R::bDoOnFileTree(sRacine.c_str(), L"*.txt", &bNote, 0, 0, 1));
  const std::vector<std::wstring> attendu = {sRacine + L"a.txt", sRacine + L"s1/c.txt", sRacine + L"s1/ss/d.txt",
                                             sRacine + L"s2/e.txt"};
  EXPECT_EQ(std::set<std::wstring>(vus.begin(), vus.end()), std::set<std::wstring>(attendu.begin(), attendu.end()));
  EXPECT_EQ(vus.front(), sRacine + L"a.txt");  // a directory's matches come first
  vus.clear();
  EXPECT_TRUE(R::bDoOnFileTree(sRacine.c_str(), L"*", &bNote, 0, 1, 0));  // with directories, not recursive
  // a.txt, b.dat, s1 and s2; the entries . and .. are not reported.
  EXPECT_EQ(vus.size(), 4u);
  vus.clear();
  // A walk cut short by its callback answers false, just as a failed one does.
  EXPECT_FALSE(R::bDoOnFileTree(sRacine.c_str(), L"*.txt", &bNote, 2, 0, 1));  // the callback stops it
  EXPECT_EQ(vus.size(), 2u);
  // Matching files deleted, directories kept.
  EXPECT_TRUE(R::bForceDeleteOnFileTree(sRacine.c_str(), L"*.txt", 1));
  EXPECT_FALSE(bExiste(A("arbre/s1/ss/d.txt")));
  EXPECT_TRUE(bExiste(A("arbre/b.dat")));
  EXPECT_TRUE(bExiste(A("arbre/s1/ss")));
  gpVus = nullptr;
}

TEST_F(Recherche, WalksNeitherLoopNorCutNames) {
  ASSERT_EQ(::mkdir(A("boucle").c_str(), 0755), 0);
  Ecrit(A("boucle/f.txt"), "f");
  // Followed, this link would give boucle/moi/f.txt, boucle/moi/moi/f.txt and so on without end.
  // Neither walker enters it, and with directories not requested neither reports it.
  ASSERT_EQ(::symlink(A("boucle").c_str(), A("boucle/moi").c_str()), 0);  // a cycle
  std::vector<std::wstring> vus;
  gpVus = &vus;
  EXPECT_TRUE(R::bDoOnFileTree(W(L"boucle/").c_str(), L"*", &bNote, 0, 0, 1));
  EXPECT_EQ(vus, (std::vector<std::wstring>{W(L"boucle/f.txt")}));
  CParseDir clParcours;
  wchar_t sz[R::kTailleChemin];
  std::vector<std::wstring> tous;
  for (bool b = clParcours.xbGetFirst(W(L"boucle").c_str(), L"*", 1, sz, R::kTailleChemin, 0); b;
       b = clParcours.xbGetNext(sz, R::kTailleChemin)) {
    tous.push_back(sz);
  }
  EXPECT_EQ(tous, (std::vector<std::wstring>{W(L"boucle/f.txt")}));
  // A file whose full name passes 260 characters stops the walk; no cut name
  // reaches the callback.
  std::string sProfond = A("p");
  while (sProfond.size() < 250) sProfond += "/dddddddddd";
  ASSERT_TRUE(R::bCreateDirectory(plateforme::swUTF8VersWide(sProfond.c_str()).c_str()));
  Ecrit(sProfond + "/" + std::string(30, 'n'), "n");
  vus.clear();
  EXPECT_FALSE(R::bDoOnFileTree(W(L"p/").c_str(), L"*", &bNote, 0, 0, 1));
  for (const std::wstring& s : vus) EXPECT_LE(s.size(), 260u);
  EXPECT_TRUE(vus.empty());
  // The same overlong name makes bDoOnFileTree answer false and CParseDir throw.
  EXPECT_THROW(
      {
        for (bool b = clParcours.xbGetFirst(W(L"p").c_str(), L"*", 1, sz, R::kTailleChemin, 0); b;
             b = clParcours.xbGetNext(sz, R::kTailleChemin)) {
        }
      },
      CXError);
  gpVus = nullptr;
}

TEST_F(Recherche, RecursiveWalkerOrder) {
  Arbre();
  CParseDir cl;
  wchar_t sz[R::kTailleChemin];
  std::vector<std::wstring> tous;
  for (bool b = cl.xbGetFirst(W(L"arbre").c_str(), L"*", 1, sz, R::kTailleChemin, 0); b;
       b = cl.xbGetNext(sz, R::kTailleChemin)) {
    tous.push_back(sz);
  }
  // Fatal, because the ranges below start two places into the vector.
  ASSERT_EQ(tous.size(), 5u);
  // The start directory's files first, then each subdirectory's, full names.
  EXPECT_EQ(std::set<std::wstring>(tous.begin(), tous.begin() + 2), (S{W(L"arbre/a.txt"), W(L"arbre/b.dat")}));
  const std::set<std::wstring> reste(tous.begin() + 2, tous.end());
  EXPECT_EQ(reste, (S{W(L"arbre/s1/c.txt"), W(L"arbre/s1/ss/d.txt"), W(L"arbre/s2/e.txt")}));
  const auto pos = [&](const std::wstring& s) { return std::find(tous.begin(), tous.end(), s) - tous.begin(); };
  // The parent's file comes before the one in its child directory.
  EXPECT_LT(pos(W(L"arbre/s1/c.txt")), pos(W(L"arbre/s1/ss/d.txt")));
  // With directories: they are results too.
  tous.clear();
  // No file begins with s, so just the three directories match. The slash at the end of the start
  // path does not appear twice in the results.
  for (bool b = cl.xbGetFirst(W(L"arbre/").c_str(), L"s*", 1, sz, R::kTailleChemin, 1); b;
       b = cl.xbGetNext(sz, R::kTailleChemin)) {
    tous.push_back(sz);
  }
  EXPECT_EQ(std::set<std::wstring>(tous.begin(), tous.end()),
            (S{W(L"arbre/s1"), W(L"arbre/s2"), W(L"arbre/s1/ss")}));
  // Not recursive and no match: false at once.
  EXPECT_FALSE(cl.xbGetFirst(W(L"arbre").c_str(), L"*.none", 0, sz, R::kTailleChemin, 0));
  // A result longer than the caller's buffer is an error, never cut.
  EXPECT_THROW(cl.xbGetFirst(W(L"arbre").c_str(), L"a.txt", 0, sz, 5, 0), CXError);
  cl.xClose();
}

TEST_F(Recherche, TemporaryNames) {
  wchar_t sz[R::kTailleChemin];
  ASSERT_TRUE(R::bGetTempName(sz, m_wDossier.c_str(), L"abc"));
  const std::wstring s(sz);
  EXPECT_EQ(s.substr(0, m_wDossier.size() + 4), m_wDossier + L"/abc");
  // After the folder, a slash and the three letters of the prefix come six more characters.
  EXPECT_EQ(s.size(), m_wDossier.size() + 4 + 6);
  struct stat st {};
  std::string sUTF8;
  ASSERT_TRUE(plateforme::bWideVersUTF8(sz, sUTF8));
  // The name is not merely proposed: the file already exists, empty and open to its owner alone.
  // That holds the name, so the second call must find another.
  ASSERT_EQ(::stat(sUTF8.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  wchar_t sz2[R::kTailleChemin];
  ASSERT_TRUE(R::bGetTempName(sz2, m_wDossier.c_str(), L"abc"));
  EXPECT_STRNE(sz, sz2);
  CXError cl(&gstMyModuleInfoTest);
  EXPECT_FALSE(R::bGetTempName(sz, W(L"absent").c_str(), L"abc", &cl));
  EXPECT_TRUE(bAMessage(cl, 28134));
  // The temporary directory follows TMPDIR, created when missing for a name.
  const char* pszAncien = std::getenv("TMPDIR");
  // The text is copied because a later setenv may invalidate the pointer from getenv. After that,
  // the pointer serves only to tell whether the variable existed.
  const std::string sAncien = pszAncien != nullptr ? pszAncien : "";
  ::setenv("TMPDIR", m_sDossier.c_str(), 1);
  ASSERT_TRUE(R::bGetTempDirectory(sz, &cl));
  EXPECT_EQ(std::wstring(sz), m_wDossier + L"/");
  ::setenv("TMPDIR", A("absent").c_str(), 1);  // not usable: the system's
  ASSERT_TRUE(R::bGetTempDirectory(sz, &cl));
  EXPECT_STREQ(sz, L"/tmp/");
  ::setenv("TMPDIR", m_sDossier.c_str(), 1);
  // Without a directory argument, the name is made in the one TMPDIR gives.
  ASSERT_TRUE(R::bGetTempName(sz, L"pre", &cl));
  EXPECT_EQ(std::wstring(sz).substr(0, m_wDossier.size() + 4), m_wDossier + L"/pre");
  if (pszAncien != nullptr) {
    ::setenv("TMPDIR", sAncien.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

// Temporary names made at once by threads and by processes are all
// different and each names a file of its own; a non-ASCII prefix comes back
// as it was given; a name past the fixed length fails without writing.
TEST_F(Recherche, TemporaryNamesAreUniqueUnderThreadsAndProcesses) {
  constexpr int kFils = 4;
  constexpr int kParFil = 150;
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  // A fork copies output still waiting in stdio buffers; emptying them first keeps it from being
  // written twice.
  std::fflush(nullptr);
  std::vector<pid_t> tabEnfants;
  for (int p = 0; p < 3; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(tube[0]);
      // The threads are started after the fork, inside the child, so the parent forks without any
      // of them running.
      std::vector<std::thread> tab;
      std::mutex mutex;
      bool bOk = true;
      for (int t = 0; t < kFils; ++t) {
        tab.emplace_back([&] {
          for (int i = 0; i < kParFil; ++i) {
            wchar_t sz[R::kTailleChemin];
            // The prefix is three characters and six bytes in UTF-8 (1 + 2 + 3), which the parent
            // compares byte for byte.
            const bool b = R::bGetTempName(sz, m_wDossier.c_str(), L"t\u00e9\u6f22");
            // Locked after the name is made, so the calls under test really overlap. The lock
            // guards bOk and the writing of a line.
            const std::lock_guard<std::mutex> verrou(mutex);
            if (!b) {
              bOk = false;
              continue;
            }
            std::string s;
            plateforme::bWideVersUTF8(sz, s);
            s.push_back('\n');
            // The lock does not reach the other processes; a pipe keeps a write of up to PIPE_BUF
            // bytes in one piece, so each line goes out in a single call.
            if (::write(tube[1], s.data(), s.size()) != static_cast<ssize_t>(s.size())) bOk = false;
          }
        });
      }
      for (std::thread& t : tab) t.join();
      ::_exit(bOk ? 0 : 1);
    }
    tabEnfants.push_back(pid);
  }
  ::close(tube[1]);
  std::string sTout;
  char ab[4096];
  // The read ends when no write end is left open, which is why the parent closes its own first.
  // Waiting for the children before reading could hang: with the pipe full, they would block in
  // write.
  for (ssize_t n; (n = ::read(tube[0], ab, sizeof ab)) > 0;) sTout.append(ab, static_cast<std::size_t>(n));
  ::close(tube[0]);
  for (const pid_t pid : tabEnfants) {
    int nStatut = 0;
    ASSERT_EQ(::waitpid(pid, &nStatut, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatut) && WEXITSTATUS(nStatut) == 0);
  }
  std::set<std::string> tabNoms;
  std::size_t nLignes = 0;
  // Cuts the text at each newline: i is the start of a line and j its end.
  for (std::size_t i = 0, j; (j = sTout.find('\n', i)) != std::string::npos; i = j + 1) {
    const std::string s = sTout.substr(i, j - i);
    ++nLignes;
    tabNoms.insert(s);
    // rfind limited to position 0 asks whether the path begins with the folder and prefix.
    EXPECT_EQ(s.rfind(m_sDossier + "/t\xc3\xa9\xe6\xbc\xa2", 0), 0u) << s;
    EXPECT_TRUE(bExiste(s)) << s;
  }
  EXPECT_EQ(nLignes, 3u * kFils * kParFil);
  // 3 processes x 4 threads x 150 names make 1800 lines; a set of the same size means that no name
  // came twice.
  EXPECT_EQ(tabNoms.size(), nLignes);
  // Past the fixed length: a failure, the output untouched.
  wchar_t sz[R::kTailleChemin];
  // A marker to recognise afterwards: the 300-letter prefix must fail without changing it.
  sz[0] = L'#';
  sz[1] = 0;
  CXError cl(&gstMyModuleInfoTest);
  EXPECT_FALSE(R::bGetTempName(sz, m_wDossier.c_str(), std::wstring(300, L'p').c_str(), &cl));
  EXPECT_STREQ(sz, L"#");
  EXPECT_TRUE(bAMessage(cl, 28134));
}

}  // namespace
}  // namespace vj
