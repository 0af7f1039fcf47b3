// The stream base (positioned transfers, formatted writes, line reader) and
// the memory stream. The stream over an element of a library file is tested
// over real library files with the machine's library reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

class Streams : public test::CFichiersTest {};

std::string sContenu(CMemoryStream& cl) {
  return std::string(reinterpret_cast<const char*>(cl.pGetAddress()), static_cast<std::size_t>(cl.xoGetSize()));
}

TEST_F(Streams, OwnBlockGrowsWithEveryWrite) {
  CMemoryStream* p = new CMemoryStream();
  p->dwAddRef();
  signed char bCree = 0;
  p->xOpen(L"memoire", IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN,
           &bCree);
  EXPECT_EQ(bCree, 1);
  EXPECT_TRUE(p->bIsOpen());
  EXPECT_STREQ(p->pszGetName(), L"memoire");
  p->xWrite("abc", 3, nullptr);
  p->xWrite("defg", 4, nullptr);
  EXPECT_EQ(p->xoGetSize(), 7);
  EXPECT_EQ(sContenu(*p), "abcdefg");
  p->xWrite(2, "XY", 2, nullptr);  // positioned: seeks first
  EXPECT_EQ(sContenu(*p), "abXYefg");
  EXPECT_EQ(p->oGetOffset(), 4);
  EXPECT_EQ(p->veGetAccess(), IXStream::ACCESS_ECRITURE);
  char sz[4];
  EXPECT_THROW(p->xRead(sz, 1, nullptr), CXError);  // no read right
  EXPECT_EQ(p->pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  p->Close();
  EXPECT_FALSE(p->bIsOpen());
  EXPECT_EQ(p->dwRelease(), 0u);
}

TEST_F(Streams, FormattedWritesAreWhole) {
  CMemoryStream cl;
  cl.xOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  cl.xWriteString("%d;%s", 5, "x");
  EXPECT_EQ(cl.xoGetSize(), 3);
  cl.xWriteString(L"%d;%s", 5, L"x");
  EXPECT_EQ(cl.xoGetSize(), 15);
  std::wstring w(3, L'\0');
  std::memcpy(w.data(), cl.pGetAddress() + 3, 12);  // the bytes as they lie in memory
  EXPECT_EQ(w, L"5;x");
  // Longer than the stack buffer of 1,024 characters: never cut.
  const std::string sLong(3000, 'a');
  cl.xWriteString("[%s]", sLong.c_str());
  EXPECT_EQ(cl.xoGetSize(), 15 + 3002);
  const std::wstring wLong(2000, L'\u00e9');
  cl.xWriteString(L"<%s>", wLong.c_str());
  EXPECT_EQ(cl.xoGetSize(), 15 + 3002 + 2002 * 4);
  std::wstring wFin(2002, L'\0');
  std::memcpy(wFin.data(), cl.pGetAddress() + 15 + 3002, 2002 * 4);
  EXPECT_EQ(wFin, L"<" + wLong + L">");
  cl.xWriteString("");  // an empty result writes nothing
  EXPECT_EQ(cl.xoGetSize(), 15 + 3002 + 2002 * 4);
}

TEST_F(Streams, LentBlockNeverGrows) {
  u8 aby[10] = {};
  CMemoryStream cl;
  cl.xAssociate(aby, 10);
  EXPECT_EQ(cl.eGetEtat(), CMemoryStream::ETAT_ASSOCIE);
  cl.xOpen(L"pret", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_THROW(cl.xWrite("0123456789AB", 12, nullptr), CXError);
  EXPECT_EQ(cl.oGetOffset(), 0);
  u32 nFait = 0;
  cl.xWrite("0123456789AB", 12, &nFait);
  EXPECT_EQ(nFait, 10u);
  EXPECT_EQ(std::memcmp(aby, "0123456789", 10), 0);
  EXPECT_THROW(cl.xSetAutoExpandMode(1), CXError);  // growth only for an own block
  // Seeks from the end count back by the offset's magnitude.
  cl.xSeek(3, IXStream::SEEK_FIN);
  EXPECT_EQ(cl.oGetOffset(), 7);
  cl.xSeek(-3, IXStream::SEEK_FIN);
  EXPECT_EQ(cl.oGetOffset(), 7);
  EXPECT_THROW(cl.xSeek(11, IXStream::SEEK_DEBUT), CXError);
  EXPECT_THROW(cl.xSeek(-1, IXStream::SEEK_DEBUT), CXError);
  char sz[8];
  EXPECT_THROW(cl.xRead(sz, 4, nullptr), CXError);  // 3 remain
  u32 nLu = 0;
  cl.xRead(sz, 4, &nLu);
  EXPECT_EQ(nLu, 3u);
  EXPECT_THROW(cl.xAssociate(aby, 10), CXError);  // not closed
  cl.Close();
  // After Close the block is no longer associated.
  EXPECT_THROW(cl.xOpen(nullptr, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                        IXStream::FLAG_AUCUN, nullptr),
               CXError);
  EXPECT_THROW(cl.xOpen(nullptr, static_cast<IXStream::eACCESS>(7), IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                        IXStream::FLAG_AUCUN, nullptr),
               CXError);
}

TEST_F(Streams, AutomaticGrowthAndResize) {
  CMemoryStream cl;
  cl.xOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           IXStream::FLAG_AUCUN, nullptr);
  EXPECT_THROW(cl.xSeek(5, IXStream::SEEK_DEBUT), CXError);
  cl.xSetAutoExpandMode(1);
  cl.xSeek(5, IXStream::SEEK_DEBUT);
  EXPECT_EQ(cl.xoGetSize(), 5);
  EXPECT_EQ(cl.oGetOffset(), 5);
  cl.__xResizeMemory(3, IXStream::GROW_AJOUT);
  EXPECT_EQ(cl.xoGetSize(), 8);
  cl.__xResizeMemory(2, IXStream::GROW_TAILLE);
  EXPECT_EQ(cl.oGetOffset(), 2);  // the cursor never stands past the end
  cl.__DeleteMemory();
  EXPECT_EQ(cl.pGetAddress(), nullptr);
  EXPECT_EQ(cl.xoGetSize(), 0);
}

// The bytes a block gains without a write (a seek past its end, a resize)
// read as zeros: never what that memory held before, nor what a shrink
// cut away.
TEST_F(Streams, BytesGainedWithoutAWriteAreZeros) {
  struct STCas {
    const char* pszNom;
    void (*pfGrandit)(CMemoryStream&);  // from 10 bytes to 5000
  };
  const STCas aCas[] = {
      {"seek", [](CMemoryStream& cl) { cl.xSeek(5000, IXStream::SEEK_DEBUT); }},
      {"resize to", [](CMemoryStream& cl) { cl.__xResizeMemory(5000, IXStream::GROW_TAILLE); }},
      {"resize by", [](CMemoryStream& cl) { cl.__xResizeMemory(4990, IXStream::GROW_AJOUT); }},
  };
  for (const STCas& c : aCas) {
    SCOPED_TRACE(c.pszNom);
    CMemoryStream cl;
    cl.xOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
             IXStream::FLAG_AUCUN, nullptr);
    cl.xSetAutoExpandMode(1);
    const std::string sX(4000, 'x');
    cl.xWrite(sX.data(), static_cast<u32>(sX.size()), nullptr);
    cl.__xResizeMemory(10, IXStream::GROW_TAILLE);  // the x past 10 are cut away
    c.pfGrandit(cl);
    ASSERT_EQ(cl.xoGetSize(), 5000);
    const u8* p = static_cast<const u8*>(cl.pGetAddress());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 10), std::string(10, 'x'));
    std::size_t nAutres = 0;
    for (std::size_t i = 10; i < 5000; ++i) nAutres += p[i] != 0 ? 1 : 0;
    EXPECT_EQ(nAutres, 0u);
  }
}

TEST_F(Streams, ExtractCopiesToAnotherStream) {
  CMemoryStream clSource;
  clSource.xOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                 IXStream::FLAG_AUCUN, nullptr);
  std::string s(1300, 'q');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
  clSource.xWrite(s.data(), static_cast<u32>(s.size()), nullptr);
  CMemoryStream clCible;
  clCible.xOpen(nullptr, IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                IXStream::FLAG_AUCUN, nullptr);
  clSource.xSeek(100, IXStream::SEEK_DEBUT);
  clSource.xExtract(&clCible, 600);
  EXPECT_EQ(sContenu(clCible), s.substr(100, 600));
  EXPECT_EQ(clSource.oGetOffset(), 700);  // the excess read was given back
  clSource.xExtract(&clCible, -1);
  EXPECT_EQ(sContenu(clCible), s.substr(100));
}

// Lines through the stream base (the memory stream's reads and seeks).
TEST_F(Streams, LineReaderOverAStream) {
  const std::string s = "abc\r\ndef";
  u8 aby[8];
  std::memcpy(aby, s.data(), 8);
  CMemoryStream cl;
  cl.xAssociate(aby, 8);
  cl.xOpen(nullptr, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
           nullptr);
  char sz[256];
  signed char bCoupe = 0;
  ASSERT_TRUE(cl.xbReadLine(sz, 256, &bCoupe, 0));
  EXPECT_STREQ(sz, "abc");
  EXPECT_EQ(cl.oGetOffset(), 5);
  ASSERT_TRUE(cl.xbReadLine(sz, 256, &bCoupe, 0));
  EXPECT_STREQ(sz, "def");
  EXPECT_FALSE(cl.xbReadLine(sz, 256, &bCoupe, 0));

  // 300 characters with capacity 256: 255 and the cut flag, then 45.
  std::string sLong = std::string(300, 'x') + "\r\n";
  CMemoryStream clLong;
  clLong.xOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
               IXStream::FLAG_AUCUN, nullptr);
  clLong.xWrite(sLong.data(), static_cast<u32>(sLong.size()), nullptr);
  clLong.xSeek(0, IXStream::SEEK_DEBUT);
  ASSERT_TRUE(clLong.xbReadLine(sz, 256, &bCoupe, 0));
  EXPECT_EQ(std::strlen(sz), 255u);
  EXPECT_EQ(bCoupe, 1);
  ASSERT_TRUE(clLong.xbReadLine(sz, 256, &bCoupe, 0));
  EXPECT_EQ(std::strlen(sz), 45u);
  EXPECT_EQ(bCoupe, 0);
}

}  // namespace
}  // namespace vj
