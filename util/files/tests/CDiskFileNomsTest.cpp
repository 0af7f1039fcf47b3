// File operations by name: status and attributes, permissions, delete,
// rename, move, copy, concatenation, whole files and text loading with
// byte-order marks.
#include "util/files/CDiskFileNoms.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "util/files/CDiskFile.h"
#include "util/files/tests/FichiersTest.h"
#include "util/strings/CKLBIN.h"

namespace vj {
namespace {

using test::bAMessage;
using N = CDiskFile;

// Each test prepares files with Ecrit or plain system calls, runs static CDiskFile calls under the
// alias N, then checks the disk by a second way, Lit or ::stat, so a wrong answer from the class
// cannot confirm itself. A() gives a narrow path for the system and W() the wide path of the same
// name for the class.
class DiskFileNoms : public test::CFichiersTest {
 protected:
  // Keeps the permission, set-id and sticky bits and drops the file type, so the result compares
  // directly with an octal mode. If ::stat fails, the failure is recorded and the zeroed structure
  // gives 0.
  mode_t nMode(const std::string& s) {
    struct stat st {};
    EXPECT_EQ(::stat(s.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
};

TEST_F(DiskFileNoms, ExistenceAndTypes) {
  Ecrit(A("dix.dat"), "0123456789");
  EXPECT_TRUE(N::bExist(m_wDossier.c_str()));
  EXPECT_FALSE(N::bIsAFile(m_wDossier.c_str()));
  EXPECT_TRUE(N::bIsADirectory(m_wDossier.c_str()));
  EXPECT_FALSE(N::bIsADirectory(W(L"absent").c_str()));
  EXPECT_FALSE(N::bIsAFile(nullptr));
  EXPECT_TRUE(N::bIsAFile(W(L"dix.dat").c_str()));
  unsigned nErreur = 0;
  EXPECT_FALSE(N::bExist(W(L"absent").c_str(), nErreur));
  EXPECT_EQ(nErreur, static_cast<unsigned>(ENOENT));
  // -1 stands for a directory as well as for a missing name, so the size alone does not tell the
  // two apart.
  EXPECT_EQ(N::s_oGetSize(m_wDossier.c_str()), -1);
  EXPECT_EQ(N::s_oGetSize(W(L"dix.dat").c_str()), 10);
  EXPECT_EQ(N::s_oGetSize(W(L"absent").c_str()), -1);
  // Backslashes name the same file.
  const std::wstring sBackslash = m_wDossier + L"\\dix.dat";
  EXPECT_TRUE(N::bIsAFile(sBackslash.c_str()));
  // A path that is not Unicode never reaches the system.
  const wchar_t szInvalide[] = {L'/', L't', static_cast<wchar_t>(0xDC00), 0};
  // 0xDC00 is a low surrogate with no high one before it and has no UTF-8 form. The conversion
  // therefore fails before any open, and errno carries EILSEQ.
  EXPECT_EQ(N::Unix_open(szInvalide, 0), -1);
  EXPECT_EQ(errno, EILSEQ);
}

TEST_F(DiskFileNoms, AttributeWord) {
  Ecrit(A("f.dat"), "x");
  Ecrit(A(".env"), "x");
  // The modes are set by chmod because the process's creation mask may have removed bits when the
  // files were made; the table below needs exact values.
  ASSERT_EQ(::chmod(A("f.dat").c_str(), 0644), 0);
  ASSERT_EQ(::chmod(A(".env").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(A("d").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(A("d").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(A("fifo").c_str(), 0600), 0);
  // The word is the file type and the mode together: 0x81A4 is 0x8000 (regular) plus 0644, and
  // 0x41ED is 0x4000 (directory) plus 0755. A name starting with a dot adds the top bit. A fifo
  // gives 0x180, which is 0600 alone, without its type.
  const struct {
    const wchar_t* pszNom;
    int nAttendu;
  } cas[] = {{L"f.dat", 0x81A4}, {L"d", 0x41ED}, {L".env", static_cast<int>(0x81A4 | 0x80000000u)}, {L"fifo", 0x180}};
  for (const auto& c : cas) {
    int n = 0;
    unsigned nErreur = 0;
    ASSERT_TRUE(N::bGetFileAttributes(W(c.pszNom).c_str(), n, nErreur)) << c.pszNom;
    EXPECT_EQ(n, c.nAttendu) << c.pszNom;
  }
  int nAttributs = 7;
  CXError cl(&gstMyModuleInfoTest);
  EXPECT_FALSE(N::bGetFileAttributes(&nAttributs, W(L"absent").c_str(), &cl));
  EXPECT_TRUE(bAMessage(cl, 28130));
  EXPECT_EQ(cl.dwGetSystemErrorCode(), static_cast<u32>(ENOENT));
  i64 nTaille = 0;
  _FILETIME ft{};
  unsigned nErreur = 0;
  // The same error object still holds the failure on the absent name. The level read after this
  // success shows that the call clears it.
  ASSERT_TRUE(N::__bGetFileAttributesAndSize(nAttributs, &nTaille, &ft, W(L"f.dat").c_str(), nErreur, &cl));
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(nTaille, 1);
  EXPECT_GT(nFileTimeVersU64(ft), kFileTime1970);
  CDiskFileTemps::_stXFILETIME st{};
  EXPECT_TRUE(N::bGetLastModificationTime(W(L"f.dat").c_str(), &st));
  EXPECT_GE(st.wYear, 2024);
  // The modification time comes back in whole seconds.
  EXPECT_EQ(st.wMilliseconds, 0);
}

TEST_F(DiskFileNoms, Permissions) {
  Ecrit(A("p.dat"), "x");
  // -1 and -2 both give 0444, although -2 has its lowest bit clear; 0 is the value that makes the
  // file writable again.
  ASSERT_TRUE(N::bSetFileAttributes(W(L"p.dat").c_str(), -1));
  EXPECT_EQ(nMode(A("p.dat")), 0444u);
  ASSERT_TRUE(N::bSetFileAttributes(W(L"p.dat").c_str(), -2));
  EXPECT_EQ(nMode(A("p.dat")), 0444u);
  // Readable and writable as far as the creation mask allows.
  const mode_t nMasque = ::umask(027);
  ASSERT_TRUE(N::bSetFileAttributes(W(L"p.dat").c_str(), 0));
  EXPECT_EQ(nMode(A("p.dat")), 0640u);
  ::umask(nMasque);
  // This form takes the mode as it stands: 0600 goes in and 0600 comes out.
  ASSERT_TRUE(N::bSetFileAttributesUnix(W(L"p.dat").c_str(), 0600));
  EXPECT_EQ(nMode(A("p.dat")), 0600u);
  CXError cl(&gstMyModuleInfoTest);
  EXPECT_FALSE(N::bSetFileAttributesUnix(W(L"absent").c_str(), 0600, &cl));
  EXPECT_TRUE(bAMessage(cl, 28130));
  // Giving the file to its present user and group needs no privilege, so this also passes for an
  // ordinary user.
  EXPECT_TRUE(N::bSetFileOwnerAttributes(W(L"p.dat").c_str(), 0640, ::getuid(), ::getgid()));
  EXPECT_EQ(nMode(A("p.dat")), 0640u);
  EXPECT_FALSE(N::bSetFileOwnerUnix(W(L"absent").c_str(), ::getuid(), ::getgid(), &cl));
  EXPECT_TRUE(bAMessage(cl, 25852));
}

// Rename, move and copy take the target first and the source second, so bRename(b, a) would turn a
// into b. The steps depend on each other: the content "A" travels from a to c, then to b.
TEST_F(DiskFileNoms, DeleteRenameMove) {
  Ecrit(A("a"), "A");
  Ecrit(A("b"), "B");
  CXError cl(&gstMyModuleInfoTest);
  // Renaming onto an existing name is refused and changes neither file.
  EXPECT_FALSE(N::bRename(W(L"b").c_str(), W(L"a").c_str(), &cl));
  EXPECT_EQ(cl.dwGetSystemErrorCode(), static_cast<u32>(EEXIST));
  EXPECT_TRUE(bAMessage(cl, 28124));
  const void* p = nullptr;
  // The error carries both full names. Reading them back proves that source and target are not
  // swapped in it.
  ASSERT_TRUE(cl.bGetInfo(CXError::EIT_SRCFILE, &p));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), W(L"a"));
  ASSERT_TRUE(cl.bGetInfo(CXError::EIT_DSTFILE, &p));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), W(L"b"));
  EXPECT_EQ(Lit(A("a")), "A");
  EXPECT_EQ(Lit(A("b")), "B");
  EXPECT_TRUE(N::bRename(W(L"c").c_str(), W(L"a").c_str(), &cl));
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(Lit(A("c")), "A");
  EXPECT_FALSE(bExiste(A("a")));
  // Moving onto an existing name replaces it.
  EXPECT_TRUE(N::bMove(W(L"b").c_str(), W(L"c").c_str(), &cl));
  EXPECT_EQ(Lit(A("b")), "A");
  EXPECT_FALSE(bExiste(A("c")));
  // Onto itself (another spelling of the name): true, nothing changes.
  const std::wstring sAutreForme = m_wDossier + L"\\b ";
  // Were the backslash and the trailing space taken literally, the file would leave the name b and
  // the next read would not find "A".
  EXPECT_TRUE(N::bMove(sAutreForme.c_str(), W(L"b").c_str()));
  EXPECT_EQ(Lit(A("b")), "A");
  // A failed move keeps the target.
  Ecrit(A("garde"), "G");
  EXPECT_FALSE(N::bMove(W(L"garde").c_str(), W(L"absent").c_str(), &cl));
  EXPECT_EQ(Lit(A("garde")), "G");
  EXPECT_TRUE(N::bDelete(W(L"b").c_str(), &cl));
  EXPECT_FALSE(N::bDelete(W(L"b").c_str(), &cl));
  EXPECT_TRUE(bAMessage(cl, 28123));
  EXPECT_FALSE(N::bForceDelete(W(L"b").c_str()));
  // A link is deleted as the link it is.
  ASSERT_EQ(::symlink(A("garde").c_str(), A("lien").c_str()), 0);
  EXPECT_TRUE(N::bDelete(W(L"lien").c_str()));
  EXPECT_EQ(Lit(A("garde")), "G");
}

// rename(2) cannot cross file systems, so the move has to carry the bytes over and remove the
// source. The target exists beforehand, which checks replacement on this path too.
TEST_F(DiskFileNoms, MoveAcrossFileSystems) {
  // /dev/shm is another file system than /tmp on most machines.
  struct stat stShm {}, stTmp {};
  if (::stat("/dev/shm", &stShm) != 0 || ::stat(m_sDossier.c_str(), &stTmp) != 0 || stShm.st_dev == stTmp.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  // The source lies outside the test's own folder; the process number keeps runs going on at the
  // same time apart. The move itself is what removes it.
  const std::string sSource = "/dev/shm/vj_move_" + std::to_string(::getpid());
  Ecrit(sSource, "across");
  Ecrit(A("cible"), "old");
  const std::wstring wSource = plateforme::swUTF8VersWide(sSource.c_str());
  EXPECT_TRUE(N::bMove(W(L"cible").c_str(), wSource.c_str()));
  EXPECT_EQ(Lit(A("cible")), "across");
  EXPECT_FALSE(bExiste(sSource));
}

TEST_F(DiskFileNoms, Copy) {
  Ecrit(A("src"), std::string(10000, 's'));
  CXError cl(&gstMyModuleInfoTest);
  EXPECT_TRUE(N::bCopy(W(L"dst").c_str(), W(L"src").c_str(), &cl));
  EXPECT_EQ(Lit(A("dst")), std::string(10000, 's'));
  // A copy onto itself is an error, whereas a move onto itself succeeds.
  EXPECT_FALSE(N::bCopy(W(L"src").c_str(), W(L"src").c_str(), &cl));
  EXPECT_TRUE(bAMessage(cl, 28125));
  // Two names of one file: refused, the file untouched.
  ASSERT_EQ(::link(A("src").c_str(), A("lien").c_str()), 0);
  // The two paths differ as text, so comparing names would not find the clash. Opening the target
  // for a fresh write would empty the source before it was read.
  EXPECT_FALSE(N::bCopy(W(L"lien").c_str(), W(L"src").c_str(), &cl));
  EXPECT_TRUE(bAMessage(cl, 28125));
  EXPECT_EQ(Lit(A("src")), std::string(10000, 's'));
  EXPECT_FALSE(N::bCopy(W(L"x").c_str(), W(L"absent").c_str(), &cl));
  EXPECT_EQ(cl.dwGetSystemErrorCode(), static_cast<u32>(ENOENT));
}

TEST_F(DiskFileNoms, ConcatAndExtract) {
  Ecrit(A("cible"), "abc");
  // A missing source is created empty; the target is unchanged.
  N::xConcat(W(L"cible").c_str(), W(L"source").c_str());
  EXPECT_EQ(Lit(A("source")), "");
  EXPECT_EQ(Lit(A("cible")), "abc");
  Ecrit(A("source"), "def");
  N::xConcat(W(L"cible").c_str(), W(L"source").c_str());
  EXPECT_EQ(Lit(A("cible")), "abcdef");
  // Offset 2 and length 3 in "abcdef": c, d and e.
  N::xExtract(W(L"morceau").c_str(), W(L"cible").c_str(), 2, 3);
  EXPECT_EQ(Lit(A("morceau")), "cde");
  // xConcat reports by exception; the line after the call is reached when nothing was thrown, and
  // then fails the test.
  try {
    N::xConcat(W(L"absent/dir/cible").c_str(), W(L"source").c_str());
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_TRUE(bAMessage(cl, 28002));
  }
}

TEST_F(DiskFileNoms, WholeFileLoadAndSave) {
  // Every byte value, zeros included, survives the round trip.
  std::string sOctets;
  // 600 bytes run twice through 0 to 255 and then from 0 to 87.
  for (int i = 0; i < 600; ++i) sOctets += static_cast<char>(i & 0xFF);
  const CKLBIN clEcrit(reinterpret_cast<const unsigned char*>(sOctets.data()), static_cast<int>(sOctets.size()));
  N::xSauveFichier(clEcrit, W(L"bloc.bin").c_str());
  EXPECT_EQ(Lit(A("bloc.bin")), sOctets);
  CKLBIN clLu;
  N::xChargeFichier(clLu, W(L"bloc.bin").c_str());
  // A fatal check, since memcmp below reads 600 bytes from the buffer.
  ASSERT_EQ(clLu.nGetTaille(), 600);
  EXPECT_EQ(std::memcmp(clLu.pbyGet(), sOctets.data(), 600), 0);
  EXPECT_EQ(clLu.nGetCompteur(), 1);

  // Saving over a longer file truncates it; an empty buffer gives an empty file.
  N::xSauveFichier(CKLBIN(reinterpret_cast<const unsigned char*>("xy"), 2), W(L"bloc.bin").c_str());
  EXPECT_EQ(Lit(A("bloc.bin")), "xy");
  N::xSauveFichier(CKLBIN(), W(L"bloc.bin").c_str());
  EXPECT_EQ(Lit(A("bloc.bin")), "");

  // An empty file gives the empty buffer.
  N::xChargeFichier(clLu, W(L"bloc.bin").c_str());
  EXPECT_TRUE(clLu.bEstVide());

  // A missing file: the open's error, the buffer untouched.
  Ecrit(A("un.bin"), "1");
  // Puts one known byte in the buffer, so that the failing loads below have a content to leave
  // untouched.
  N::xChargeFichier(clLu, W(L"un.bin").c_str());
  try {
    N::xChargeFichier(clLu, W(L"absent.bin").c_str());
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_TRUE(bAMessage(cl, 28139));
    EXPECT_EQ(cl.dwGetSystemErrorCode(), static_cast<u32>(ENOENT));
  }
  ASSERT_EQ(clLu.nGetTaille(), 1);
  EXPECT_EQ(clLu.pbyGet()[0], '1');
  // Memory refused: the error passes on, the buffer untouched.
  m_alloc.nAccordees = 0;
  EXPECT_THROW(N::xChargeFichier(clLu, W(L"un.bin").c_str()), std::bad_alloc);
  // Lifts the refusal set by 0, so that later allocations succeed again.
  m_alloc.nAccordees = -1;
  EXPECT_EQ(clLu.nGetTaille(), 1);
  // A folder that does not exist cannot take a new file.
  EXPECT_THROW(N::xSauveFichier(clEcrit, W(L"absent/bloc.bin").c_str()), CXError);
}

TEST_F(DiskFileNoms, TextWithByteOrderMark) {
  // Strings holding zero bytes are given their length, or they would end at the first zero. The
  // first literal is cut in two because c, a and f are hexadecimal digits and would be read as
  // part of \xBF. In the third, D83D DE00 is a pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  const struct {
    std::string sOctets;
    CDiskFileNoms::etxType eType;
    std::wstring sTexte;
  } cas[] = {
      {"\xEF\xBB\xBF" "caf\xC3\xA9", CDiskFileNoms::etxUTF8, L"caf\u00e9"},
      {std::string("\xFE\xFF\x00\x41", 4), CDiskFileNoms::etxUTF16, L"A"},
      {std::string("\xFF\xFE\x41\x00\x3D\xD8\x00\xDE", 8), CDiskFileNoms::etxUTF16, L"A\U0001F600"},
      {"plain ascii", CDiskFileNoms::etxUTF8, L"plain ascii"},
      {"caf\xE9", CDiskFileNoms::etxANSI, L"caf\u00e9"},  // not UTF-8: the code page (1252)
      {"\xEF\xBB\xBF", CDiskFileNoms::etxUTF8, L""},
      {"\xFF\xFE\x41", CDiskFileNoms::etxUTF16, L""},     // an odd last byte is no character
  };
  for (const auto& c : cas) {
    std::string s = c.sOctets;
    // The earlier text shows that it is replaced even when the result is empty, as with a mark and
    // nothing after it.
    CXYString<wchar_t> clTexte(L"before");
    CDiskFileNoms::etxType e = CDiskFileNoms::etxANSI;
    EXPECT_TRUE(N::xChargeTexteBOMFromBuffer(clTexte, reinterpret_cast<unsigned char*>(s.data()),
                                             static_cast<unsigned>(s.size()), 1252, &e));
    EXPECT_EQ(e, c.eType) << c.sOctets;
    EXPECT_EQ(std::wstring(clTexte.pszGet()), c.sTexte) << c.sOctets;
  }
  Ecrit(A("t.txt"), "\xEF\xBB\xBFligne");
  CXYString<wchar_t> clTexte;
  CDiskFileNoms::etxType e = CDiskFileNoms::etxANSI;
  EXPECT_TRUE(N::xChargeTexteBOM(clTexte, W(L"t.txt").c_str(), 1252, &e));
  EXPECT_EQ(e, CDiskFileNoms::etxUTF8);
  EXPECT_STREQ(clTexte.pszGet(), L"ligne");
  Ecrit(A("vide.txt"), "");
  // An empty file succeeds and clears the text left by the previous load.
  EXPECT_TRUE(N::xChargeTexteBOM(clTexte, W(L"vide.txt").c_str(), 1252, &e));
  EXPECT_TRUE(clTexte.bEstVide());
  EXPECT_THROW(N::xChargeTexteBOM(clTexte, W(L"absent.txt").c_str(), 1252, &e), CXError);
}

TEST_F(DiskFileNoms, DiskSpaceAndErrorFilling) {
  u64 nTotal = 0, nLibre = 0;
  EXPECT_TRUE(N::bGetDiskSpace(m_wDossier.c_str(), &nTotal, &nLibre));
  EXPECT_GT(nTotal, 0u);
  EXPECT_LE(nLibre, nTotal);
  // A null path is accepted here and still gives a free size.
  EXPECT_TRUE(N::bGetDiskFreeSpace(nullptr, &nLibre));
  CXError cl(&gstMyModuleInfoTest);
  EXPECT_FALSE(N::bGetDiskSpace(W(L"absent").c_str(), &nTotal, nullptr, &cl));
  EXPECT_TRUE(bAMessage(cl, 28138));
  // The first argument is the outcome of an operation, and the answer says whether an error was
  // stored. 0 with an object takes errno; 0 without one stores nothing; 1 clears the object.
  EXPECT_FALSE(N::_bOnError(0, nullptr));
  errno = EPERM;
  EXPECT_TRUE(N::_bOnError(0, &cl));
  EXPECT_EQ(cl.dwGetSystemErrorCode(), static_cast<u32>(EPERM));
  EXPECT_FALSE(N::_bOnError(1, &cl));
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  N::_OnMemoryError(&cl);
  EXPECT_NE(std::wstring(cl.pszGetDebugMessage()).find(L"##MemoryException##"), std::wstring::npos);
}

}  // namespace
}  // namespace vj
