#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/files/CMemoryStream.h"
#include "util/files/CXFile.h"
#include "util/files/tests/FichiersTest.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "tests/support/Octets.h"

namespace vj {
namespace {

using Octets = std::vector<u8>;

class VJBufferFichier : public test::CFichiersTest {
 protected:
  void SetUp() override {
    test::CFichiersTest::SetUp();
    m_clFichier.xOpen(W(L"b.bin").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                      IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
  }
  void TearDown() override {
    m_clFichier.Close();
    test::CFichiersTest::TearDown();
  }
  CXFile m_clFichier;
};

TEST_F(VJBufferFichier, PackedAndEncipheredRoundTripKeepsTheHeaderPlain) {
  CVJBufferMark cl(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_1, 0, 4096, L"mot de passe");
  cl.WriteEntetePrincipale(5, 3);
  for (u32 i = 0; i < 400; ++i) cl << (i % 10);
  cl.SaveString(L"la fin", CVJBuffer::MTS_UTF8_MARQUE, 0);
  const u64 nPlain = cl.dwGetSize();
  unsigned int nEcrit = 0;
  cl.xToFile(&m_clFichier, 100, &nEcrit);
  EXPECT_TRUE(cl.bIsCoded());
  EXPECT_EQ(nEcrit, cl.dwGetSize());
  EXPECT_LT(cl.dwGetSize(), nPlain);
  const std::string sFichier = Lit(A("b.bin"));
  ASSERT_EQ(sFichier.size(), 100 + cl.dwGetSize());
  EXPECT_EQ(sFichier.substr(100, 12), std::string("\x0C\0\0\0\x05\0\0\0\x03\0\0\0", 12));

  CVJBufferMark clLu(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_1, 0, 4096, L"mot de passe");
  clLu.DefineFirstCodedByte(12);
  unsigned int nLu = 0;
  clLu.xSetAllFromFile(&m_clFichier, 5000, 100, &nLu);
  EXPECT_EQ(nLu, nEcrit);
  EXPECT_TRUE(clLu.bIsCoded());
  EXPECT_EQ(clLu.dwGetOffset(), 0u);
  unsigned int nVersion = 0;
  EXPECT_EQ(clLu.nReadEntetePrincipale(5, 1, &nVersion, nullptr), 0);
  EXPECT_TRUE(clLu.bIsCoded());
  u32 n = 0;
  for (u32 i = 0; i < 400; ++i) {
    clLu >> n;
    ASSERT_EQ(n, i % 10);
  }
  wchar_t sz[16];
  EXPECT_EQ(clLu.nReadString(sz, 16, CVJBuffer::MTS_UTF8_MARQUE, 0), 7);
  EXPECT_STREQ(sz, L"la fin");
  EXPECT_EQ(clLu.dwGetSize(), nPlain);
}

TEST_F(VJBufferFichier, ReadsAtTheCursorAndShortReads) {
  m_clFichier.xWrite(0, "0123456789", 10, nullptr);
  // Plain bytes appended at the cursor; a short read cuts the used size.
  CVJBuffer cl;
  cl << u8{'A'};
  m_clFichier.xSeek(6, IXStream::SEEK_DEBUT);
  unsigned int nLu = 0;
  cl.xSetFromFile(&m_clFichier, 8, &nLu);
  EXPECT_EQ(nLu, 4u);
  EXPECT_EQ(cl.dwGetSize(), 5u);
  EXPECT_EQ(cl.dwGetOffset(), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(cl.pGetBuffer()), 5), "A6789");

  // Inside the content, a short read leaves the size.
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  cl.xSetFromFile(&m_clFichier, 3, 8, &nLu);
  EXPECT_EQ(nLu, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(cl.pGetBuffer()), 5), "A8989");
  EXPECT_EQ(cl.dwGetOffset(), 3u);

  // Without a count the read is exact: a short one fails and the buffer
  // keeps its size and cursor.
  EXPECT_THROW(cl.xSetFromFile(&m_clFichier, 20, 5, nullptr), CXError);
  EXPECT_EQ(cl.dwGetSize(), 5u);
  EXPECT_EQ(cl.dwGetOffset(), 3u);

  // From a stream, plain.
  CMemoryStream* pMemoire = new CMemoryStream();
  pMemoire->dwAddRef();
  pMemoire->xOpen(L"m", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
  pMemoire->xWrite("xyz", 3, nullptr);
  pMemoire->xSeek(0, IXStream::SEEK_DEBUT);
  CVJBuffer clFlux;
  clFlux.xSetFromUncodedFile(pMemoire, 3, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(clFlux.pGetBuffer()), 3), "xyz");
  EXPECT_FALSE(clFlux.bIsCoded());
  clFlux.xToFile(pMemoire, nullptr);
  EXPECT_EQ(pMemoire->xoGetSize(), 6);
  pMemoire->dwRelease();
}

TEST_F(VJBufferFichier, CodedBytesLoadedBehindAPlainHeader) {
  // A writer's coded form, loaded in two reads: the header, then the rest.
  CVJBuffer clEcrit(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_2, 0, 4096);
  clEcrit.DefineFirstCodedByte(8);
  clEcrit << 0xAAAAAAAAu << 0xBBBBBBBBu;
  for (u32 i = 0; i < 100; ++i) clEcrit << u8{9};
  clEcrit.xToFile(&m_clFichier, 0, nullptr);
  const u64 nCode = clEcrit.dwGetSize();

  CVJBuffer clLu(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_2, 0, 4096);
  clLu.DefineFirstCodedByte(8);
  m_clFichier.xSeek(0, IXStream::SEEK_DEBUT);
  clLu.xSetFromFile(&m_clFichier, 8, nullptr);
  EXPECT_FALSE(clLu.bIsCoded());  // still within the plain header
  clLu.xSetFromFile(&m_clFichier, static_cast<unsigned long>(nCode - 8), nullptr);
  EXPECT_TRUE(clLu.bIsCoded());
  clLu.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 a = 0;
  u32 b = 0;
  u8 c = 0;
  clLu >> a >> b >> c;
  EXPECT_EQ(a, 0xAAAAAAAAu);
  EXPECT_EQ(b, 0xBBBBBBBBu);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(clLu.dwGetSize(), 108u);
}

// The machine's forms: false where the x twins throw, the file's error
// telling why.
TEST_F(VJBufferFichier, TransfersWithoutExceptions) {
  m_clFichier.xWrite(0, "0123456789", 10, nullptr);
  CVJBuffer cl;
  cl << u32{7};
  unsigned int nLu = 99;
  EXPECT_TRUE(cl.bSetAllFromFile(&m_clFichier, 0, 0, &nLu));  // n = 0: empty, marked coded
  EXPECT_EQ(cl.dwGetSize(), 0u);
  EXPECT_TRUE(cl.bIsCoded());
  EXPECT_EQ(nLu, 0u);

  CVJBuffer clCourt;
  clCourt << u8{'A'};
  EXPECT_TRUE(clCourt.bSetFromFile(&m_clFichier, 8, 7, &nLu));  // 3 bytes there: the used size shrinks
  EXPECT_EQ(nLu, 3u);
  EXPECT_EQ(clCourt.dwGetSize(), 4u);
  EXPECT_FALSE(clCourt.bSetFromFile(&m_clFichier, 8, 7, nullptr));  // exact: refused
  EXPECT_TRUE(test::bAMessage(*m_clFichier.pclGetXError(), 28003));
  EXPECT_EQ(clCourt.dwGetSize(), 4u);

  CVJBuffer clPlain;
  clPlain << u32{0x01020304};
  EXPECT_FALSE(clPlain.bIsCoded());
  unsigned int nEcrit = 0;
  EXPECT_TRUE(clPlain.bToFile(&m_clFichier, 20, &nEcrit));
  EXPECT_TRUE(clPlain.bIsCoded());  // written in its coded form, and left so
  EXPECT_EQ(nEcrit, 4u);
  EXPECT_EQ(Lit(A("b.bin")).substr(20), std::string("\x04\x03\x02\x01", 4));

  CXFile clLecture;
  ASSERT_TRUE(clLecture.bOpen(W(L"b.bin").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                              IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_FALSE(clPlain.bToFile(&clLecture, nullptr));  // not open for writing
  EXPECT_TRUE(test::bAMessage(*clLecture.pclGetXError(), 28008));
  EXPECT_FALSE(clPlain.bToFile(static_cast<CXFile*>(nullptr), nullptr));
  CXFile clSansFlux;
  EXPECT_FALSE(cl.bSetAllFromFile(&clSansFlux, 4, nullptr));
}

TEST_F(VJBufferFichier, OwnedStringsInMode1) {
  CVJBuffer cl;
  cl.SetString(L"");
  EXPECT_EQ(test::Hex(cl.pGetBuffer(), cl.dwGetSize()), "00");
  cl << CTString(L"\u00e9");
  EXPECT_EQ(test::Hex(cl.pGetBuffer() + 1, cl.dwGetSize() - 1), "FF CE 88 F1 0F 00 00 00 C3 A9 00 FE ED 98 E1");
  cl.SetString(nullptr);
  EXPECT_EQ(cl.dwGetSize(), 17u);

  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(cl.eGetModeDeserialTString(), CVJBuffer::MTS_LECTURE);
  cl.SetModeDeserialTString(CVJBuffer::MTS_UTF8_MARQUE);
  CTString s(L"avant");
  cl >> s;
  EXPECT_STREQ(s.pszGet(), L"");
  EXPECT_EQ(cl.dwGetOffset(), 1u);
  CXYString<wchar_t> w;
  cl >> w;
  EXPECT_STREQ(w.pszGet(), L"\u00e9");
  cl >> s;
  EXPECT_STREQ(s.pszGet(), L"");
  EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());
  cl >> w;  // nothing left: the target as the reader leaves it, the buffer returned
  EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());

  // Mode 0 reads the old 8-bit form in Windows-1252.
  CVJBuffer clAncien;
  clAncien.SaveStringOldAnsi("caf\xE9");
  clAncien.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  clAncien >> w;
  EXPECT_STREQ(w.pszGet(), L"caf\u00e9");
}

}  // namespace
}  // namespace vj
