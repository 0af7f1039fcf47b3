/*
 * Drives CXFile, a facade that forwards its calls to a stream, in the states it can be in: with no
 * stream, over a disk file of its own, and over a stream handed to it, on which it holds a
 * reference. Further tests copy from one facade to another and compare the digest of a file with
 * the digest of the same bytes fed from memory. The fixture gives each test a fresh folder, where
 * W and A build the wide and 8-bit paths.
 */
#include "util/files/CXFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "util/buffers/IMessageDigest.h"
#include "util/crypto/CSHA160.h"
#include "util/files/CDiskFile.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

class XFile : public test::CFichiersTest {};

// With no stream the queries answer neutral values and bLock answers false, while the x calls
// shown here throw a CXError.
TEST_F(XFile, WithoutAStream) {
  CXFile cl;
  EXPECT_EQ(cl.pszGetName(), nullptr);
  EXPECT_FALSE(cl.bIsOpen());
  EXPECT_EQ(cl.pclGetXError(), nullptr);
  EXPECT_EQ(cl.veGetAccess(), IXStream::ACCESS_AUCUN);
  EXPECT_EQ(cl.oGetOffset(), -1);
  cl.Close();  // nothing
  // A transfer is refused as on a closed file.
  char sz[4];
  try {
    cl.xRead(sz, 4, nullptr);
    ADD_FAILURE() << "read without a stream";
  } catch (const CXError& e) {
    EXPECT_EQ(e.dwGetSystemErrorCode(), static_cast<u32>(EBADF));
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  }
  EXPECT_THROW(cl.xWriteLine("x"), CXError);
  EXPECT_FALSE(cl.bLock(0, 1));
}

TEST_F(XFile, OwnDiskFileAndGivenStreams) {
  CXFile cl;
  cl.xOpen(W(L"f.dat").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_EQ(cl.piGetStream(), nullptr);  // its own
  EXPECT_EQ(std::wstring(cl.pszGetName()), W(L"f.dat"));
  // The wide line counts four characters, a, b, CR and LF, of 4 bytes each, so 16; the 8-bit line
  // below adds 4 bytes and "7-z" adds 3, which gives 20 and then 23.
  cl.xWriteLine(L"ab");
  EXPECT_EQ(cl.xoGetSize(), 16);
  cl.xWriteLine("ab");
  EXPECT_EQ(cl.xoGetSize(), 20);
  cl.xWriteString("%d-%s", 7, "z");
  EXPECT_EQ(cl.xoGetSize(), 23);
  cl.Close();
  EXPECT_FALSE(cl.bIsOpen());
  // A later open reopens the same stream, which kept its name.
  cl.xOpen(nullptr, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
           nullptr);
  EXPECT_EQ(cl.xoGetSize(), 23);
  wchar_t sz[8];
  signed char bCoupe = 0;
  ASSERT_TRUE(cl.xbReadLineUNICODE(sz, 8, &bCoupe));
  EXPECT_STREQ(sz, L"ab");

  CMemoryStream* pMemoire = new CMemoryStream();
  cl.SetStream(pMemoire);
  EXPECT_EQ(cl.piGetStream(), pMemoire);
  // The stream starts without a reference; the one counted here is the facade's.
  EXPECT_EQ(pMemoire->dwGetRefCount(), 1u);
  // Opening a facade over a memory stream opens the memory stream.
  cl.xOpen(L"mem", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_TRUE(pMemoire->bIsOpen());
  EXPECT_STREQ(cl.pszGetName(), L"mem");
  cl.xWrite("xyz", 3, nullptr);
  EXPECT_EQ(pMemoire->xoGetSize(), 3);
  pMemoire->dwAddRef();  // the caller's own reference
  {
    // A third reference, given back when the block ends; cl's and the caller's remain.
    CXFile clAutre(pMemoire);
    EXPECT_EQ(pMemoire->dwGetRefCount(), 3u);
  }
  cl.SetStream(nullptr);
  EXPECT_EQ(pMemoire->dwGetRefCount(), 1u);  // still usable by its holder
  EXPECT_EQ(pMemoire->dwRelease(), 0u);
  // The stream made here is the facade's own, and piGetStream answers only one given from outside.
  cl.xCreateStream();
  EXPECT_EQ(cl.piGetStream(), nullptr);
  cl.xSetNameForError(L"NAME");
  EXPECT_FALSE(cl.bIsOpen());
}

TEST_F(XFile, ExtractCopiesInBlocks) {
  std::string s(70000, '\0');
  // 253 shares no factor with a power of two, so a block written out of place by such a distance
  // would show different bytes.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i % 253);
  Ecrit(A("source"), s);
  CXFile clSource;
  clSource.xOpen(W(L"source").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                 IXStream::FLAG_AUCUN, nullptr);
  CXFile clCible;
  clCible.xOpen(W(L"cible").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                IXStream::FLAG_AUCUN, nullptr);
  clSource.xSeek(10, IXStream::SEEK_DEBUT);
  // A count of -1 copies from the current position to the end: 70000 - 10 = 69990 bytes.
  clSource.xExtract(&clCible, -1);
  clCible.Close();
  EXPECT_EQ(Lit(A("cible")), s.substr(10));
  EXPECT_EQ(clSource.oGetOffset(), 70000);
  clSource.xSeek(0, IXStream::SEEK_DEBUT);
  CXFile clMorceau;
  clMorceau.xOpen(W(L"morceau").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
  clSource.xExtract(&clMorceau, 100);
  EXPECT_EQ(clSource.oGetOffset(), 100);  // the excess read was given back
  clMorceau.Close();
  EXPECT_EQ(Lit(A("morceau")), s.substr(0, 100));
}

TEST_F(XFile, DigestOfAWholeFile) {
  std::string s(1024, 'd');
  Ecrit(A("mille"), s);
  Ecrit(A("vide"), "");
  Ecrit(A("plus"), s + "tail");
  // The three contents are 1024, 0 and 1028 bytes long: a round size, nothing at all, and a short
  // remainder after the round size.
  for (const char* pszNom : {"mille", "vide", "plus"}) {
    CSHA160 clFichier;
    unsigned char abyFichier[20];
    clFichier.xDigestFile(plateforme::swUTF8VersWide(A(pszNom).c_str()).c_str(), abyFichier);
    CSHA160 clDirect;
    const std::string sContenu = Lit(A(pszNom));
    clDirect.AddData(reinterpret_cast<const unsigned char*>(sContenu.data()), static_cast<unsigned>(sContenu.size()));
    unsigned char abyDirect[20];
    clDirect.FinalDigest(abyDirect);
    EXPECT_EQ(std::memcmp(abyFichier, abyDirect, 20), 0) << pszNom;
  }
  CSHA160 cl;
  unsigned char aby[20];
  EXPECT_THROW(cl.xDigestFile(W(L"absent").c_str(), aby), CXError);
}

}  // namespace
}  // namespace vj
