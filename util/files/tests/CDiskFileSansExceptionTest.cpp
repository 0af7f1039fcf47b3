// The disk file's forms without exceptions: opening, transfers, sizes,
// copies, whole files and texts by their byte-order mark, each answering
// false with the reason in an error object.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "util/files/CDiskFile.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"
#include "util/strings/CKLBIN.h"

namespace vj {
namespace {

using test::bAMessage;
using N = CDiskFile;

// The tests call either an open file object, whose failures are read from its own pclGetXError, or
// static functions under the alias N, which answer false and fill the error object they are given,
// if any.
class DiskFileSansException : public test::CFichiersTest {
 protected:
  // The object is a local variable, so it takes a reference for itself on construction and its
  // scope decides its lifetime.
  struct CFichier : CDiskFile {
    CFichier() { dwAddRef(); }
  };
  // A stream in memory, opened for reading and writing as soon as it is built, so it can be handed
  // over at once as a copy's target.
  struct CMemoire : CMemoryStream {
    CMemoire() {
      dwAddRef();
      bOpen(nullptr, ACCESS_LECTURE_ECRITURE, SHARE_AUCUN, CREATE_CREE, FLAG_AUCUN, nullptr);
    }
    // Copies the whole content by address and size, zero bytes included, whatever the current
    // position.
    std::string s() { return std::string(reinterpret_cast<const char*>(pGetAddress()), oGetSize()); }
  };
};

TEST_F(DiskFileSansException, OpenOrCreateTellsWhatItDid) {
  CFichier cl;
  signed char bCree = 1;
  ASSERT_TRUE(cl.bOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN, &bCree));
  EXPECT_EQ(bCree, 1);
  cl.Close();
  // Cleared so that the EEXIST checked below comes from this open. It remains although the open
  // succeeds: a creation was tried first and found the file there.
  errno = 0;
  ASSERT_TRUE(cl.bOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN, &bCree));
  EXPECT_EQ(bCree, 0);
  EXPECT_EQ(errno, EEXIST);
  // Each create mode has its message when the open fails.
  const struct {
    IXStream::eCREATE eCreate;
    unsigned nMessage;
  } cas[] = {{IXStream::CREATE_OUVRE, 28139}, {IXStream::CREATE_OUVRE_OU_CREE, 28002}, {IXStream::CREATE_CREE, 28140}};
  for (const auto& c : cas) {
    EXPECT_FALSE(cl.bOpen(W(L"absent/f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                          c.eCreate, IXStream::FLAG_AUCUN, nullptr));
    EXPECT_TRUE(bAMessage(*cl.pclGetXError(), c.nMessage)) << c.nMessage;
    EXPECT_EQ(cl.pclGetXError()->dwGetSystemErrorCode(), static_cast<u32>(ENOENT));
  }
}

TEST_F(DiskFileSansException, TransfersAndSizes) {
  Ecrit(A("d.dat"), "0123456789");
  CFichier cl;
  ASSERT_TRUE(cl.bOpen(W(L"d.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  char sz[10];
  // The arguments are offset, buffer and size. Without a count to fill, anything short of 10 bytes
  // is a failure; the system code is 0 because reaching the end is no system error.
  EXPECT_FALSE(cl.bRead(5, sz, 10, nullptr));  // exact: 5 bytes remain
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28003));
  EXPECT_EQ(cl.pclGetXError()->dwGetSystemErrorCode(), 0u);
  u32 nLu = 0;
  // With a count to fill, the same short read succeeds and reports 5.
  EXPECT_TRUE(cl.bRead(5, sz, 10, &nLu));
  EXPECT_EQ(nLu, 5u);
  // Starts at 9 to show that a write of no bytes still sets the count to 0.
  u32 nEcrit = 9;
  EXPECT_TRUE(cl.bWrite(sz, 0, &nEcrit));
  EXPECT_EQ(nEcrit, 0u);
  // GROW_AJOUT adds to the present size: 10 - 3 = 7.
  EXPECT_TRUE(cl.bSetSize(-3, IXStream::GROW_AJOUT));
  EXPECT_EQ(cl.oGetSize(), 7);
  // A mode that is not accepted is refused and the size stays at 7.
  EXPECT_FALSE(cl.bSetSize(1, static_cast<IXStream::eGROW>(2)));
  EXPECT_EQ(cl.oGetSize(), 7);
  EXPECT_TRUE(cl.bIncreaseSize(1));
  // 7 + 1 = 8 bytes: the seven kept, then one zero byte from the growth.
  EXPECT_EQ(Lit(A("d.dat")), std::string("0123456") + '\0');
  EXPECT_TRUE(cl.bFlush());
  // The name shown by messages, and back to the path.
  EXPECT_TRUE(cl.vbSetNameForError(L"DONNEES"));
  EXPECT_STREQ(cl.pszGetNomAffiche(), L"DONNEES");
  EXPECT_TRUE(cl.vbSetNameForError(nullptr));
  EXPECT_STREQ(cl.pszGetNomAffiche(), W(L"d.dat").c_str());
  // The wide-name variants do nothing.
  EXPECT_FALSE(cl.bOpenW(W(L"d.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                         IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_FALSE(cl.bExtractW(W(L"x").c_str(), 0, 1));
  EXPECT_FALSE(cl.bExtractFromFileW(W(L"x").c_str(), 0, 1));
  EXPECT_FALSE(cl.vbSetNameForErrorW(L"x"));
  EXPECT_FALSE(bExiste(A("x")));
}

TEST_F(DiskFileSansException, CopiesToStreamsAndFiles) {
  std::string s(100000, '\0');
  // The pattern repeats every 23 bytes, which divides no power of two, so a block copied to the
  // wrong place by a usual buffer size would show.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 23);
  Ecrit(A("grand.dat"), s);
  CFichier cl;
  ASSERT_TRUE(cl.bOpen(W(L"grand.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  CMemoire clCible;
  // This form starts at the current position, 0 after the open, and moves it: the offset is 40
  // afterwards.
  EXPECT_TRUE(cl.bExtract(&clCible, 40));
  EXPECT_EQ(clCible.s(), s.substr(0, 40));
  EXPECT_EQ(cl.oGetOffset(), 40);
  ASSERT_TRUE(cl.bSeek(99900, IXStream::SEEK_DEBUT));
  CMemoire clReste;
  // -1 means up to the end, here 100000 - 99900 = 100 bytes.
  EXPECT_TRUE(cl.bExtract(&clReste, -1));
  EXPECT_EQ(clReste.s(), s.substr(99900));
  // The form with a file name takes its own offset. The position is at the end after the previous
  // copy, yet bytes 10 to 14 are found.
  EXPECT_TRUE(cl.bExtract(W(L"morceau.dat").c_str(), 10, 5));
  EXPECT_EQ(Lit(A("morceau.dat")), s.substr(10, 5));
  EXPECT_FALSE(cl.bExtract(W(L"absent/morceau.dat").c_str(), 10, 5));
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28140));  // the new file's failure, kept by this one

  // The static form needs no open object; from 99990 to the end is 10 bytes.
  EXPECT_TRUE(N::bExtract(W(L"copie.dat").c_str(), W(L"grand.dat").c_str(), 99990, -1));
  EXPECT_EQ(Lit(A("copie.dat")), s.substr(99990));
  EXPECT_TRUE(N::_sbCopyUnix(W(L"double.dat").c_str(), W(L"grand.dat").c_str()));
  EXPECT_EQ(Lit(A("double.dat")), s);
  EXPECT_FALSE(N::_sbCopyUnix(W(L"x.dat").c_str(), W(L"absent.dat").c_str()));
}

TEST_F(DiskFileSansException, ConcatKeepsTheTargetWhenTheSourceCannotBeRead) {
  Ecrit(A("cible"), "abc");
  Ecrit(A("source"), "def");
  EXPECT_TRUE(N::bConcat(W(L"cible").c_str(), W(L"source").c_str()));
  EXPECT_EQ(Lit(A("cible")), "abcdef");
  ASSERT_EQ(::mkdir(A("dossier").c_str(), 0755), 0);  // opens, but cannot be read
  // The open succeeds and the failure comes at the read, when the target is already in play; it
  // must still hold exactly what it had.
  EXPECT_FALSE(N::bConcat(W(L"cible").c_str(), W(L"dossier").c_str()));
  EXPECT_EQ(Lit(A("cible")), "abcdef");
}

TEST_F(DiskFileSansException, WholeFilesMoveTheirErrorOut) {
  const CKLBIN clEcrit(reinterpret_cast<const unsigned char*>("xyz"), 3);
  // Built without module information; the failing call supplies the whole error, message and
  // system code.
  CXError clErreur(nullptr);
  EXPECT_TRUE(N::bSauveFichier(clEcrit, W(L"b.bin").c_str(), &clErreur));
  CKLBIN clLu;
  EXPECT_TRUE(N::bChargeFichier(clLu, W(L"b.bin").c_str(), &clErreur));
  ASSERT_EQ(clLu.nGetTaille(), 3);
  EXPECT_EQ(std::memcmp(clLu.pbyGet(), "xyz", 3), 0);
  EXPECT_FALSE(N::bChargeFichier(clLu, W(L"absent.bin").c_str(), &clErreur));
  EXPECT_TRUE(bAMessage(clErreur, 28139));
  EXPECT_EQ(clErreur.dwGetSystemErrorCode(), static_cast<u32>(ENOENT));
  EXPECT_EQ(clLu.nGetTaille(), 3);  // untouched
  // Saving creates the file, so its failure carries the create message and not the open one seen
  // just above.
  EXPECT_FALSE(N::bSauveFichier(clEcrit, W(L"absent/b.bin").c_str(), &clErreur));
  EXPECT_TRUE(bAMessage(clErreur, 28140));
  // The error object is optional: with null, the answer is still false.
  EXPECT_FALSE(N::bChargeFichier(clLu, W(L"absent.bin").c_str(), nullptr));
}

TEST_F(DiskFileSansException, TextsByTheirMark) {
  // In the last case, E9 announces a longer UTF-8 sequence that never comes, so the bytes are read
  // by code page 1252, where E9 is the accented e.
  const struct {
    std::string sOctets;
    CDiskFileNoms::etxType eType;
    std::wstring sTexte;
  } cas[] = {
      {std::string("\xFF\xFE\x41\x00\x42\x00", 6), CDiskFileNoms::etxUTF16, L"AB"},
      {std::string("\xFE\xFF\x00\x41", 4), CDiskFileNoms::etxUTF16, L"A"},
      {"\xEF\xBB\xBF\x43", CDiskFileNoms::etxUTF8, L"C"},
      {"\x43\xE9", CDiskFileNoms::etxANSI, L"C\u00e9"},
  };
  for (const auto& c : cas) {
    std::string s = c.sOctets;
    CXYString<wchar_t> clTexte;
    CDiskFileNoms::etxType e = CDiskFileNoms::etxANSI;
    EXPECT_TRUE(N::bChargeTexteBOMFromBuffer(clTexte, reinterpret_cast<unsigned char*>(s.data()),
                                             static_cast<unsigned>(s.size()), 1252, &e));
    EXPECT_EQ(e, c.eType);
    EXPECT_EQ(std::wstring(clTexte.pszGet()), c.sTexte);
    // The same bytes go through a file too, so both entries must give the same text.
    Ecrit(A("t.txt"), c.sOctets);
    CXYString<wchar_t> clFichier;
    EXPECT_TRUE(N::bChargeTexteBOM(clFichier, W(L"t.txt").c_str(), 1252, &e));
    EXPECT_EQ(std::wstring(clFichier.pszGet()), c.sTexte);
  }
  CXYString<wchar_t> clTexte(L"avant");
  // Set to UTF-8 so that the change is visible: a load that fails at the open puts the type back
  // to ANSI.
  CDiskFileNoms::etxType e = CDiskFileNoms::etxUTF8;
  EXPECT_FALSE(N::bChargeTexteBOM(clTexte, W(L"absent.txt").c_str(), 1252, &e));
  EXPECT_EQ(e, CDiskFileNoms::etxANSI);
  // An empty stream leaves the text as it is.
  CMemoire clVide;
  CXYString<wchar_t> clGarde(L"garde");
  // An empty stream succeeds without touching the text, whereas xChargeTexteBOM on an empty file
  // clears it.
  EXPECT_TRUE(N::bChargeTexteBOMFromIXStream(clGarde, &clVide, 1252, &e));
  EXPECT_STREQ(clGarde.pszGet(), L"garde");
}

}  // namespace
}  // namespace vj
