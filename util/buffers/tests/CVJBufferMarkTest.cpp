/*
 * Pins the byte layout and cursor movement of the main header, of nested headers and of
 * length-prefixed sections, then of CCompatAnsiUnicode stored as such a section. A header is three
 * little-endian 32-bit values, the first being its own size, and readers use that size, like a
 * section's recorded length, to pass over fields they do not know. Writing and reading share one
 * cursor, so the tests seek back before they read a section. The last test makes storage growth
 * fail, to check what a section holds when its writing is interrupted.
 */
#include "util/buffers/CVJBufferMark.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace vj {
namespace {

using Octets = std::vector<u8>;

Octets Contenu(const CVJBuffer& cl) { return Octets(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()); }

TEST(CVJBufferMark, MainHeaderBytes) {
  CVJBufferMark cl;
  cl.WriteEntetePrincipale(5, 3);
  EXPECT_EQ(Contenu(cl), (Octets{0x0C, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(cl.dwGetFirstCodedByte(), 12u);
  EXPECT_EQ(cl.dwGetOffset(), 12u);
}

TEST(CVJBufferMark, MainHeaderChecksTheVersions) {
  struct Cas {
    unsigned int nLecteur;
    unsigned int nMin;
    int nResultat;
  };
  // Each pair is the reader's version and the oldest version it accepts, against a header of 5 and
  // 3. Reader 2 is below 3, so -1; version 5 is below the minimum 6, so -2; reader 4 takes the
  // newer buffer, because only the 3 binds it.
  const Cas cas[] = {{2, 1, -1}, {5, 6, -2}, {4, 1, 0}, {3, 5, 0}, {3, 0, 0}};
  for (const Cas& c : cas) {
    CVJBufferMark cl;
    cl.WriteEntetePrincipale(5, 3);
    cl << 0xABCDu;
    unsigned int nVersion = 0;
    unsigned int nCompat = 0;
    EXPECT_EQ(cl.nReadEntetePrincipale(c.nLecteur, c.nMin, &nVersion, &nCompat), c.nResultat)
        << c.nLecteur << "/" << c.nMin;
    EXPECT_EQ(nVersion, 5u);
    // The compatibility number is left untouched when the buffer is too old, while the version is
    // stored in each case.
    EXPECT_EQ(nCompat, c.nResultat == -2 ? 0u : 3u);
  }
}

TEST(CVJBufferMark, HeaderSizesAndShortHeaders) {
  struct Cas {
    Octets octets;
    int nResultat;
    u64 nCurseur;
  };
  const Cas cas[] = {
      {{16, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 9, 9, 9, 9, 0x77}, 0, 16},  // extra bytes skipped
      {{16, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 9, 9, 9, 9}, 2, 16},        // nothing after them
      {{40, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 9, 9}, 2, 14},              // extra bytes cut by the end
      {{11, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0}, 2, 4},
      {{12, 0, 0}, 1, 3},
      {{12, 0, 0, 0, 5, 0}, 1, 6},
      {{12, 0, 0, 0, 5, 0, 0, 0, 3}, 1, 9},
      {{}, 1, 0},
  };
  // A size of 16 moves the cursor 4 bytes past the three values, and 2 reports that no content
  // follows. A size of 11 cannot hold the 12 bytes, so reading stops at 4, after the size alone; a
  // value cut short gives 1, with the cursor at the end.
  for (const Cas& c : cas) {
    CVJBuffer cl;
    if (!c.octets.empty()) cl.Set(c.octets.data(), static_cast<unsigned long>(c.octets.size()));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_EQ(CVJBufferMark::s_nReadEntete(&cl, 5, 1, nullptr, nullptr), c.nResultat) << c.octets.size();
    EXPECT_EQ(cl.dwGetOffset(), c.nCurseur) << c.octets.size();
  }
}

TEST(CVJBufferMark, NestedHeaderAtTheCursor) {
  CVJBuffer cl;
  cl << u8{0xEE};
  CVJBufferMark::s_WriteEntete(&cl, 7, 2);
  EXPECT_EQ(Contenu(cl), (Octets{0xEE, 12, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0}));
  // Unlike the main header, a nested one must not move the start of the coded part.
  EXPECT_EQ(cl.dwGetFirstCodedByte(), 0u);
}

TEST(CVJBufferMark, SectionsRecordTheirLength) {
  CVJBufferMark cl;
  cl.WriteEntetePrincipale(1, 1);
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  EXPECT_EQ(nDebut, 12u);
  cl << 0x11111111u << 0x22222222u;
  // The length counts its own 4 bytes: 24 - 12 = 12, for two values of 4 bytes each.
  EXPECT_EQ(CVJBufferMark::s_WriteEndMark(&cl, nDebut), 12u);
  EXPECT_EQ(cl.dwGetOffset(), 24u);
  cl << u8{0x99};
  EXPECT_EQ((Octets(cl.pGetBuffer() + 12, cl.pGetBuffer() + 16)), (Octets{12, 0, 0, 0}));

  // A reader that knows only the first field lands at the section's end.
  cl.Seek(12, CVJBuffer::BUFFER_SEEK_DEBUT);
  unsigned int nLongueur = 0;
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur);
  EXPECT_EQ(nFin, 24u);
  EXPECT_EQ(nLongueur, 12u);
  u32 n = 0;
  cl >> n;
  EXPECT_EQ(n, 0x11111111u);
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
  u8 by = 0;
  cl >> by;
  EXPECT_EQ(by, 0x99);
}

TEST(CVJBufferMark, UnclosedCutAndOverlongSections) {
  CVJBuffer cl;
  cl << 0u << 100u << u8{1} << u8{2};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMarkFromDummy(&cl), 0u);  // never closed
  // A recorded end beyond the used end: the reader stops at the used end.
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
  // The end is the mark's position plus the length, 4 + 100, even past the used bytes; the
  // clamping is left to s_ReadEndMark.
  EXPECT_EQ(nFin, 104u);
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
  EXPECT_EQ(cl.dwGetOffset(), 10u);
  EXPECT_EQ(cl.dwGetSize(), 10u);
  // A length field cut short counts as 0.
  cl.Seek(8, CVJBuffer::BUFFER_SEEK_DEBUT);
  unsigned int nLongueur = 7;
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur), 8u);
  EXPECT_EQ(nLongueur, 0u);
  // An end past 4 GiB is held at the largest offset.
  CVJBuffer clDecale;
  clDecale << u8{0} << u8{0} << u8{0} << u8{0} << 0xFFFFFFF0u;
  clDecale.Seek(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDecale, nullptr), 0xFFFFFFF4u);
  clDecale.Seek(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  clDecale << 0xFFFFFFFFu;
  clDecale.Seek(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  // In 32 bits 4 + 0xFFFFFFFF would wrap to 3 and send the reader backwards.
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDecale, nullptr), 0xFFFFFFFFu);
}

TEST(CVJBufferMark, MainHeaderStaysPlainInTheCodedForm) {
  CVJBufferMark cl(CVJBuffer::BUFFER_CRYPT_RC5_16, CVJBuffer::BUFFER_PACK_1, 0, 4096, L"pw");
  cl.WriteEntetePrincipale(5, 3);
  for (u32 i = 0; i < 300; ++i) cl << (i & 3);
  cl.__CodeBuffer();
  EXPECT_EQ((Octets(cl.pGetBuffer(), cl.pGetBuffer() + 12)), (Octets{0x0C, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0}));
  // Reading the header leaves the content coded.
  EXPECT_EQ(cl.nReadEntetePrincipale(5, 1, nullptr, nullptr), 0);
  EXPECT_TRUE(cl.bIsCoded());
  u32 n = 7;
  // Both values lie in the coded part, so the first read decodes it; the second value is 1 & 3 =
  // 1.
  cl >> n >> n;
  EXPECT_EQ(n, 1u);
  EXPECT_FALSE(cl.bIsCoded());
}

TEST(CCompatAnsiUnicode, InstancesAndStoredForm) {
  struct Cas {
    CCompatAnsiUnicode::ECompatAnsiUnicode e;
    u32 nType;
    u32 nVersion;
  };
  const Cas cas[] = {{CCompatAnsiUnicode::COMPAT_VERSION16, 1, 16},
                     {CCompatAnsiUnicode::COMPAT_COMPAT16, 2, 16},
                     {CCompatAnsiUnicode::COMPAT_UNICODE, 3, 0},
                     {CCompatAnsiUnicode::COMPAT_INVALIDE, 0, 0},
                     {static_cast<CCompatAnsiUnicode::ECompatAnsiUnicode>(7), 0, 0}};
  for (const Cas& c : cas) {
    const CCompatAnsiUnicode& cl = CCompatAnsiUnicode::s_clGetCompatAnsiUnicode(c.e);
    EXPECT_EQ(cl.nGetType(), c.nType);
    EXPECT_EQ(cl.nGetVersion(), c.nVersion);
  }

  CVJBufferMark cl;
  CCompatAnsiUnicode::Compat16.Serialise(cl);
  EXPECT_EQ(Contenu(cl), (Octets{0x10, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x10, 0, 0, 0}));
  // A later format with one more field reads back, ending past it.
  CVJBufferMark clPlus;
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&clPlus);
  clPlus << 2u << 3u << 0u << 0xCAFEu;
  CVJBufferMark::s_WriteEndMark(&clPlus, nDebut);
  clPlus << u8{0x42};
  clPlus.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CCompatAnsiUnicode clLu;
  clLu.Deserialise(clPlus);
  EXPECT_EQ(clLu, CCompatAnsiUnicode::Unicode);
  // The length of 20 covers the mark, the three known values and the extra one, so the cursor
  // lands on 0x42.
  EXPECT_EQ(clPlus.dwGetOffset(), 20u);
}

// A buffer whose storage refuses to grow past a limit, through the hook.
class CVJBufferMarkLimite : public CVJBufferMark {
 public:
  using CVJBufferMark::CVJBufferMark;
  u64 m_nLimite = ~u64{0};

 protected:
  void __vReallocBuffer(u64 n) override {
    if (n > m_nLimite) throw std::bad_alloc();
    CVJBufferMark::__vReallocBuffer(n);
  }
};

TEST(CCompatAnsiUnicode, AFailedWriteClosesTheSection) {
  CVJBufferMarkLimite cl(8, 1);
  cl.m_nLimite = 8;
  cl.SetSize(4);
  cl.Seek(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Only the length field fits, in bytes 4 to 7; the next value needs storage beyond the limit.
  // The section must still be closed on the way out, or a reader would take it for one never
  // closed.
  EXPECT_THROW(CCompatAnsiUnicode::Version16.Serialise(cl), std::bad_alloc);
  // The length field at 4 holds the bytes written before the failure.
  u32 n = 0;
  cl.Seek(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  cl >> n;
  EXPECT_EQ(n, 4u);
}

}  // namespace
}  // namespace vj
