/*
 * Exercises a growable byte buffer with one cursor for reading and writing: its size rules, typed
 * values, arrays and nested buffers, its packed and enciphered part, and its stored string forms.
 * Content is written plain, coded by __CodeBuffer from the first coded byte on, and decoded by the
 * first access that reaches that part. Most tests therefore write, seek back to 0 and read. A
 * failed operation is expected to leave cursor, content and coded state as they were, and many
 * tests retry on the same buffer to prove it. RC5Reference computes expected cipher bytes
 * independently of the buffer.
 */
#include "util/buffers/CVJBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/compress/BlocCompresse.h"
#include "util/crypto/tests/CryptoTestUtil.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCreate.h"

namespace vj {
namespace {

using Octets = std::vector<u8>;

// Takes the used bytes from the start of the storage, wherever the cursor stands, and does not
// decode: on a coded buffer it gives the coded bytes. The copy stays valid when the buffer later
// changes.
Octets Contenu(const CVJBuffer& cl) {
  return Octets(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

// Writes at the cursor and leaves it after the last byte, so a test must seek back before reading,
// and a second call goes on from there.
void Ecrit(CVJBuffer& cl, const Octets& v) { cl.Set(v.data(), static_cast<unsigned long>(v.size())); }

// The message number of a thrown buffer error.
template <typename F>
unsigned int nMessageErreur(F&& f) {
  try {
    f();
  } catch (const CXError& e) {
    // A buffer error without a recorded number gives 1, to keep it apart from the 0 of a call that
    // threw nothing. Other exceptions, such as std::bad_alloc, pass through, so tests of those use
    // EXPECT_THROW.
    return e.nNumErrorId() > 0 ? e.nGetErrorId(0) : 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Size, growth and cursor

TEST(CVJBuffer, InitialSizeCountsAsUsed) {
  CVJBuffer cl16(16);
  EXPECT_EQ(cl16.dwGetSize(), 16u);
  EXPECT_EQ(cl16.dwGetCapacity(), 16u);
  EXPECT_EQ(cl16.dwGetOffset(), 0u);
  CVJBuffer cl;
  EXPECT_EQ(cl.dwGetSize(), 0u);
  EXPECT_EQ(cl.dwGetStep(), 4096u);
  EXPECT_FALSE(cl.bIsCoded());
}

TEST(CVJBuffer, GrowsByTheStepAndShrinksOnlyPastIt) {
  CVJBuffer cl(4096, 4096);
  cl.Seek(4093, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Five bytes from 4093 end at 4098, two past the capacity, which grows by one step to 4096 +
  // 4096 = 8192.
  Ecrit(cl, {1, 2, 3, 4, 5});
  EXPECT_EQ(cl.dwGetCapacity(), 8192u);
  EXPECT_EQ(cl.dwGetSize(), 4098u);
  cl.SetSize(8000);
  EXPECT_EQ(cl.dwGetCapacity(), 8192u);  // within the capacity: no reallocation
  cl.SetSize(100);
  EXPECT_EQ(cl.dwGetCapacity(), 100u);   // 8092 bytes freed: at least a step
  EXPECT_EQ(cl.dwGetSize(), 100u);

  // A growth larger than the step takes exactly what is asked.
  CVJBuffer clGrand(0, 16);
  clGrand.SetSize(1000);
  EXPECT_EQ(clGrand.dwGetCapacity(), 1000u);
}

TEST(CVJBuffer, ShrinkingToTheCursorPutsItAtTheStart) {
  CVJBuffer cl(100, 4096);
  cl.Seek(60, CVJBuffer::BUFFER_SEEK_DEBUT);
  // The new size equals the cursor, and a cursor at the new end goes back to 0 instead of staying
  // there. The capacity stays at 100 because the 40 bytes freed are fewer than the step of 4096.
  cl.SetSize(60);
  EXPECT_EQ(cl.dwGetCapacity(), 100u);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  cl.Seek(10, CVJBuffer::BUFFER_SEEK_DEBUT);
  // The cursor at 10 is inside the 50 bytes kept, so it does not move.
  cl.SetSize(50);
  EXPECT_EQ(cl.dwGetOffset(), 10u);
}

TEST(CVJBuffer, SeekGrowsAndSeekNoResizeClamps) {
  struct Cas {
    long nOffset;
    CVJBuffer::eBUFFER_SEEK eOrigine;
    bool bResize;
    u64 nCurseur;
    u64 nTaille;
  };
  const Cas cas[] = {
      {4, CVJBuffer::BUFFER_SEEK_DEBUT, false, 4, 10},   {20, CVJBuffer::BUFFER_SEEK_DEBUT, false, 10, 10},
      {20, CVJBuffer::BUFFER_SEEK_DEBUT, true, 20, 20},  {-3, CVJBuffer::BUFFER_SEEK_FIN, false, 7, 10},
      {2, CVJBuffer::BUFFER_SEEK_COURANT, true, 5, 10},  {-50, CVJBuffer::BUFFER_SEEK_COURANT, true, 0, 10},
      {5, static_cast<CVJBuffer::eBUFFER_SEEK>(7), true, 3, 10},
  };
  // Each case starts with 10 used bytes and the cursor at 3. Seeking to 20 grows the buffer to 20
  // or stops at 10, depending on the method; -3 from the end gives 7; 2 from the cursor gives 5;
  // -50 is held at 0. An unknown origin moves nothing.
  for (const Cas& c : cas) {
    CVJBuffer cl(10);
    cl.Seek(3, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (c.bResize) {
      cl.Seek(c.nOffset, c.eOrigine);
    } else {
      cl.SeekNoResize(c.nOffset, c.eOrigine);
    }
    EXPECT_EQ(cl.dwGetOffset(), c.nCurseur) << c.nOffset;
    EXPECT_EQ(cl.dwGetSize(), c.nTaille) << c.nOffset;
  }
}

TEST(CVJBuffer, UsedSizeNeverPassesFourGibibytes) {
  CVJBuffer cl(8);
  // 0x100000000 is the first size that no longer fits in 32 bits. The refusal must come before any
  // change, so that size and cursor keep their former values.
  EXPECT_THROW(cl.SetSize(0x100000000ul), std::bad_alloc);
  EXPECT_EQ(cl.dwGetSize(), 8u);
  EXPECT_THROW(cl.Seek(0x100000000l, CVJBuffer::BUFFER_SEEK_DEBUT), std::bad_alloc);
  EXPECT_EQ(cl.dwGetSize(), 8u);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  EXPECT_THROW(CVJBuffer clTrop(0x100000000ul), std::bad_alloc);
}

TEST(CVJBuffer, ResizeInitMemoireAndMoveData) {
  CVJBuffer cl;
  Ecrit(cl, {1, 2, 3, 4, 5, 6});
  cl.Seek(2, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Resize counts from the cursor, not from the start: 2 + 10 gives 12 used bytes.
  cl.Resize(10);
  EXPECT_EQ(cl.dwGetSize(), 12u);
  // The arguments are target, source and count. Bytes 1 2 3 4 move up by one over themselves, so a
  // plain forward copy would spread the first 1 over the range.
  cl.MoveData(1, 0, 4);  // overlapping
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  EXPECT_EQ((Octets(cl.pGetBuffer(), cl.pGetBuffer() + 6)), (Octets{1, 1, 2, 3, 4, 6}));
  cl.MoveData(20, 0, 2);  // grows to 22
  EXPECT_EQ(cl.dwGetSize(), 22u);
  // Only the target side can grow the buffer. The source range ends at 25, past the 22 used bytes,
  // and is refused as a read beyond the end.
  EXPECT_EQ(nMessageErreur([&] { cl.MoveData(0, 20, 5); }), CVJBuffer::kMSG_LECTURE);

  cl.InitMemoire(64, 32);
  EXPECT_EQ(cl.dwGetCapacity(), 64u);
  EXPECT_EQ(cl.dwGetSize(), 0u);
  EXPECT_EQ(cl.dwGetStep(), 32u);
}

TEST(CVJBuffer, OwnershipOfTheStorage) {
  CVJBuffer cl;
  Ecrit(cl, {7, 8, 9});
  void* p = nullptr;
  unsigned long nCapacite = 0;
  // The storage leaves the buffer, which must forget it, or two owners would hold the same block.
  // Here it goes straight on to clAutre, which takes it over with 3 used bytes and its cursor at
  // the start.
  cl.GetOwnershipMemory(&p, &nCapacite);
  EXPECT_EQ(cl.dwGetSize(), 0u);
  EXPECT_EQ(cl.pGetBuffer(), nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<u8*>(p)[2], 9);
  CVJBuffer clAutre;
  clAutre.GiveOwnershipMemory(p, 3);
  EXPECT_EQ(Contenu(clAutre), (Octets{7, 8, 9}));
  EXPECT_EQ(clAutre.dwGetOffset(), 0u);
}

// ---------------------------------------------------------------------------
// Typed values, counts and arrays

TEST(CVJBuffer, TypedValuesAreTheirLittleEndianBytes) {
  CVJBuffer cl;
  cl << 0x04030201u << u8{0xAA} << u16{0x0605} << i64{-2} << 1.5;
  // Values follow each other without padding, 4 + 1 + 2 + 8 + 8 = 23 bytes, so the u16 starts at
  // the odd offset 5. -2 is stored in two's complement, and 1.5 as the IEEE double whose two top
  // bytes are 0x3F and 0xF8.
  const Octets attendu = {0x01, 0x02, 0x03, 0x04, 0xAA, 0x05, 0x06, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xFF, 0xFF, 0,    0,    0,    0,    0,    0,    0xF8, 0x3F};
  EXPECT_EQ(Contenu(cl), attendu);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 a = 0;
  u8 b = 0;
  u16 c = 0;
  i64 d = 0;
  double e = 0;
  cl >> a >> b >> c >> d >> e;
  EXPECT_EQ(a, 0x04030201u);
  EXPECT_EQ(b, 0xAA);
  EXPECT_EQ(c, 0x0605);
  EXPECT_EQ(d, -2);
  EXPECT_EQ(e, 1.5);
}

TEST(CVJBuffer, ReadsPastTheEndFailAndKeepTheCursor) {
  CVJBuffer cl;
  cl << u16{7};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 n = 0;
  // Four bytes are asked for and two are there. A typed read is all or nothing, so the cursor
  // stays at 0 and the two bytes remain for the calls below.
  EXPECT_EQ(nMessageErreur([&] { cl >> n; }), CVJBuffer::kMSG_LECTURE);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  // Get reads nothing, dwGet what remains.
  u8 ab[4] = {};
  EXPECT_FALSE(cl.Get(ab, 4));
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  EXPECT_EQ(cl.dwGet(ab, 4), 2u);
  EXPECT_EQ(ab[0], 7);
  // A cursor left beyond the used size by InitMemoire finds nothing to read.
  CVJBuffer clVide(32);
  clVide.Seek(20, CVJBuffer::BUFFER_SEEK_DEBUT);
  clVide.InitMemoire(0, 4096);
  // The cursor stands at 20 with nothing used; an unsigned 0 - 20 would wrap to a huge remainder,
  // so the case has to be caught before the subtraction.
  EXPECT_EQ(clVide.dwGetReste(), 0u);
  EXPECT_EQ(clVide.dwGet(ab, 4), 0u);
  EXPECT_EQ(nMessageErreur([&] { clVide >> n; }), CVJBuffer::kMSG_LECTURE);
}

TEST(CVJBuffer, ReservedCountsAndPartSizes) {
  CVJBuffer cl;
  cl << u8{1};
  // The count field takes bytes 1 to 4 and the size field bytes 5 to 8. Both are reserved first
  // and filled in once the content is written, with the returned values telling where.
  const unsigned long nCompte = cl.dwReserveNombreElement();
  const unsigned int nPartie = cl.nReserveTaillePartie();
  cl << 0xFFFFFFFFu << u16{0};
  cl.SetNombreElement(nCompte, 3);
  // The part size leaves out its own field: 15 - 9 = 6. Filling in either field must put the
  // cursor back at the end, or later writes would land on the content.
  cl.SetTaillePartie(nPartie);
  EXPECT_EQ(cl.dwGetOffset(), 15u);
  EXPECT_EQ(Contenu(cl), (Octets{1, 3, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}

TEST(CVJBuffer, ArraysWithLongerAndShorterCounts) {
  struct Cas {
    std::vector<u16> ecrits;
    unsigned long nMax;
    bool bDefaut;
    std::vector<u16> lus;
    u64 nCurseurFinal;
  };
  const Cas cas[] = {
      {{1, 2, 3, 4, 5}, 3, false, {1, 2, 3}, 14},            // the surplus is skipped
      {{1, 2}, 4, true, {1, 2, 0xEEEE, 0xEEEE}, 8},           // the rest takes the default
      {{1, 2}, 4, false, {1, 2, 0x5555, 0x5555}, 8},          // no default: left as it was
      {{}, 2, true, {0xEEEE, 0xEEEE}, 4},
  };
  for (const Cas& c : cas) {
    CVJBuffer cl;
    cl.SetTableau(c.ecrits.data(), static_cast<unsigned long>(c.ecrits.size()), 2);
    cl << u8{0x77};
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // 0x5555 marks places that nobody wrote and 0xEEEE those filled from the default, so the two
    // outcomes cannot be confused. The byte 0x77 behind the array gives a wrong skip something to
    // run into.
    std::vector<u16> lus(c.nMax, 0x5555);
    const u16 wDefaut = 0xEEEE;
    cl.GetTableau(lus.data(), c.nMax, 2, c.bDefaut ? &wDefaut : nullptr);
    EXPECT_EQ(lus, c.lus);
    EXPECT_EQ(cl.dwGetOffset(), c.nCurseurFinal);
  }
  // A count whose elements are not there fails; a surplus cut by the end
  // stops at the end.
  CVJBuffer cl;
  cl << 5u << u16{1} << u16{2};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u16 aw[4] = {};
  // The stored count is 5 but only two elements follow. Asking for four needs bytes that are
  // missing and fails, while asking for two, below, succeeds, since the shortage then touches only
  // the surplus.
  EXPECT_EQ(nMessageErreur([&] { cl.GetTableau(aw, 4, 2, nullptr); }), CVJBuffer::kMSG_LECTURE);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  cl.GetTableau(aw, 2, 2, nullptr);
  EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());
}

TEST(CVJBuffer, CopiesBetweenBuffers) {
  CVJBuffer clSource;
  Ecrit(clSource, {1, 2, 3, 4, 5});
  clSource.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBuffer clCible;
  clCible << u8{9};
  // Copies from the source's cursor, not from its start: bytes 2 3 4 are appended after the 9, and
  // the source ends at 4.
  clCible.Set(&clSource, 3);
  EXPECT_EQ(Contenu(clCible), (Octets{9, 2, 3, 4}));
  EXPECT_EQ(clSource.dwGetOffset(), 4u);
  // One byte is left in the source, so nothing at all is copied and both buffers stay as they
  // were.
  EXPECT_EQ(nMessageErreur([&] { clCible.Set(&clSource, 2); }), CVJBuffer::kMSG_LECTURE);
  EXPECT_EQ(clSource.dwGetOffset(), 4u);
  EXPECT_EQ(clCible.dwGetSize(), 4u);

  CVJBuffer clTout;
  // Ignores the source's cursor at 4, takes the whole content, and leaves both cursors at 0.
  clSource.GetAll(&clTout);
  EXPECT_EQ(Contenu(clTout), (Octets{1, 2, 3, 4, 5}));
  EXPECT_EQ(clSource.dwGetOffset(), 0u);
  EXPECT_EQ(clTout.dwGetOffset(), 0u);
}

TEST(CVJBuffer, NestedBuffersRoundTrip) {
  CVJBuffer clInterieur;
  Ecrit(clInterieur, {0xA, 0xB, 0xC});
  clInterieur.Seek(2, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBuffer clExterieur;
  clExterieur << u8{0xEE};
  // Writes a 32-bit length and then the whole content, although the cursor of the inner buffer is
  // at 2. The static form takes the inner buffer first and must give the same bytes.
  clInterieur.SerialiseBuffer(&clExterieur);
  CVJBuffer::g_SerialiseBuffer(&clInterieur, &clExterieur);
  EXPECT_EQ(Contenu(clExterieur), (Octets{0xEE, 3, 0, 0, 0, 0xA, 0xB, 0xC, 3, 0, 0, 0, 0xA, 0xB, 0xC}));
  EXPECT_EQ(clInterieur.dwGetOffset(), 0u);

  clExterieur.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBuffer clLu;
  clLu << 1u;
  // Replaces what clLu held instead of appending to it. The outer cursor moves from 1 over the 4
  // length bytes and 3 content bytes to 8, where the second copy starts.
  clExterieur.DeserialiseBuffer(&clLu);
  EXPECT_EQ(Contenu(clLu), (Octets{0xA, 0xB, 0xC}));
  EXPECT_EQ(clLu.dwGetOffset(), 0u);
  EXPECT_EQ(clExterieur.dwGetOffset(), 8u);

  // A stored length beyond the end fails and leaves both buffers alone.
  CVJBuffer clCourt;
  clCourt << 10u << u8{1};
  clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // The length of 10 is compared with the single byte left before clLu is touched, so its former
  // content survives.
  EXPECT_EQ(nMessageErreur([&] { clCourt.DeserialiseBuffer(&clLu); }), CVJBuffer::kMSG_LECTURE);
  EXPECT_EQ(clCourt.dwGetOffset(), 0u);
  EXPECT_EQ(Contenu(clLu), (Octets{0xA, 0xB, 0xC}));
}

TEST(CVJBuffer, SimpleBuffersInASerialisationBuffer) {
  CVJBuffer cl;
  CSimpleBuffer clVide;
  cl << clVide;
  EXPECT_EQ(Contenu(cl), (Octets{0, 0, 0, 0}));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CSimpleBuffer clLu(3);
  // A length of 0 still replaces the former 3-byte content: the object ends up empty, with a null
  // pointer.
  cl >> clLu;
  EXPECT_EQ(clLu.nGetSize(), 0u);
  EXPECT_EQ(clLu.pGetData(), nullptr);

  CVJBuffer cl2;
  const u8 ab[] = {5, 6, 7};
  cl2 << CSimpleConstBufferBase(ab, 3) << u8{8};
  EXPECT_EQ(Contenu(cl2), (Octets{3, 0, 0, 0, 5, 6, 7, 8}));
  cl2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CSimpleConstBufferConveyor clVue;
  cl2 >> clVue;
  // The view points into the buffer's own storage, just behind the length field. It holds only as
  // long as that storage stays in place, so growth of the buffer can leave it dangling.
  EXPECT_EQ(clVue.pGetData(), cl2.pGetBuffer() + 4);
  EXPECT_EQ(clVue.nGetSize(), 3u);
  EXPECT_EQ(cl2.dwGetOffset(), 7u);
  cl2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  cl2 >> clLu;
  EXPECT_EQ(Octets(static_cast<u8*>(clLu.pGetData()), static_cast<u8*>(clLu.pGetData()) + 3), (Octets{5, 6, 7}));
}

TEST(CVJBuffer, SimpleBufferLengthsBeyondTheEndAreRefused) {
  CVJBuffer cl;
  cl << 10u << 0x01020304u;
  CSimpleBuffer clLu(2);
  void* pAvant = clLu.pGetData();
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // The field says 10 and 4 bytes follow. The same pointer afterwards shows that the target's
  // block was not released or replaced before the length was checked.
  EXPECT_EQ(nMessageErreur([&] { cl >> clLu; }), CVJBuffer::kMSG_LECTURE);
  EXPECT_EQ(clLu.nGetSize(), 2u);
  EXPECT_EQ(clLu.pGetData(), pAvant);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  CSimpleBufferConveyor clVue;
  EXPECT_EQ(nMessageErreur([&] { cl >> clVue; }), CVJBuffer::kMSG_LECTURE);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  // Setting up a view must not pass through an operation that grows the buffer, such as Seek, or
  // the missing bytes would be invented.
  EXPECT_EQ(cl.dwGetSize(), 8u);  // the view did not grow the buffer
}

TEST(CVJBuffer, CopyConstructionAndTransfer) {
  CVJBuffer clSource(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_1, 0, 512, L"secret");
  clSource.DefineFirstCodedByte(2);
  Ecrit(clSource, {1, 2, 3, 4, 5, 6, 7, 8});
  clSource.__CodeBuffer();
  // Copying needs the plain content, so it decodes the source as a side effect. Methods, key and
  // step go over to the copy; the first coded byte does not and starts at 0 again.
  CVJBuffer clCopie(clSource);
  EXPECT_FALSE(clSource.bIsCoded());
  EXPECT_EQ(clCopie.eGetCryptMethod(), CVJBuffer::BUFFER_CRYPT_RC5_12);
  EXPECT_EQ(clCopie.eGetPackMethod(), CVJBuffer::BUFFER_PACK_1);
  EXPECT_EQ(clCopie.dwGetStep(), 512u);
  EXPECT_EQ(clCopie.dwGetFirstCodedByte(), 0u);
  EXPECT_EQ(0, std::memcmp(clCopie.pbyGetCryptKey(), clSource.pbyGetCryptKey(), 16));
  EXPECT_EQ(Contenu(clCopie), (Octets{1, 2, 3, 4, 5, 6, 7, 8}));

  CVJBuffer clCible;
  // The target takes over content and cipher method, and the source is left empty, with neither
  // cipher nor packing.
  clCible.Transfert(&clCopie);
  EXPECT_EQ(Contenu(clCible), (Octets{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(clCible.eGetCryptMethod(), CVJBuffer::BUFFER_CRYPT_RC5_12);
  EXPECT_EQ(clCopie.dwGetSize(), 0u);
  EXPECT_EQ(clCopie.eGetCryptMethod(), CVJBuffer::BUFFER_CRYPT_AUCUN);
  EXPECT_EQ(clCopie.eGetPackMethod(), CVJBuffer::BUFFER_PACK_AUCUN);
  // A transfer to itself must do nothing; emptying the source afterwards would otherwise lose the
  // 8 bytes.
  clCible.Transfert(&clCible);
  EXPECT_EQ(clCible.dwGetSize(), 8u);

  CSimpleBuffer clSimple("xyz", 3);
  CVJBuffer clDeSimple(clSimple);
  EXPECT_EQ(Contenu(clDeSimple), (Octets{'x', 'y', 'z'}));
}

// ---------------------------------------------------------------------------
// The coded part

struct Methodes {
  CVJBuffer::eBUFFER_CRYPTMETHOD eCrypt;
  CVJBuffer::eBUFFER_PACKMETHOD ePack;
};

// Runs the round trip once for each pair of cipher and packing method listed in the instantiation
// below.
class CVJBufferCodage : public ::testing::TestWithParam<Methodes> {};

// Writes a plain header and a repetitive body, takes the coded bytes, and
// reads them back through a new buffer with the same methods and password.
TEST_P(CVJBufferCodage, CodedBytesReadBack) {
  const Methodes m = GetParam();
  CVJBuffer clEcrit(m.eCrypt, m.ePack, 0, 4096, L"mot de passe");
  // The first 12 bytes, the three values of the header, stay plain. The 500 values behind them
  // repeat every seven, so that packing has something to gain.
  clEcrit.DefineFirstCodedByte(12);
  clEcrit << 0x11111111u << 0x22222222u << 0x33333333u;
  for (u32 i = 0; i < 500; ++i) clEcrit << (i % 7);
  const Octets plain = Contenu(clEcrit);
  clEcrit.__CodeBuffer();
  const Octets code = Contenu(clEcrit);
  EXPECT_EQ(Octets(code.begin(), code.begin() + 12), Octets(plain.begin(), plain.begin() + 12));
  if (m.ePack != CVJBuffer::BUFFER_PACK_AUCUN) {
    EXPECT_LT(code.size(), plain.size());
  } else {
    EXPECT_EQ(code.size(), plain.size());
  }
  if (m.eCrypt == CVJBuffer::BUFFER_CRYPT_AUCUN && m.ePack == CVJBuffer::BUFFER_PACK_AUCUN) {
    EXPECT_EQ(code, plain);
  } else {
    EXPECT_NE(code, plain);
  }

  CVJBuffer clLu(m.eCrypt, m.ePack, 0, 4096, L"mot de passe");
  clLu.DefineFirstCodedByte(12);
  // Takes the whole coded form, plain header included. The first coded byte has to be set as the
  // writer had it, because the bytes do not record where the coded part begins.
  clLu.SetCodedData(code.data(), static_cast<unsigned long>(code.size()));
  clLu.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 a = 0;
  // Three reads end exactly at offset 12 and so need no decoding. The fourth crosses into the
  // coded part and decodes all of it at once.
  clLu >> a >> a >> a;
  EXPECT_TRUE(clLu.bIsCoded());
  clLu >> a;
  EXPECT_FALSE(clLu.bIsCoded());
  EXPECT_EQ(Contenu(clLu), plain);
}

// The pairs cover each cipher and each packing method, alone or combined. The first pair codes
// nothing, so its coded bytes must equal the plain ones; a cipher without packing must keep the
// size.
INSTANTIATE_TEST_SUITE_P(Methodes, CVJBufferCodage,
                         ::testing::Values(Methodes{CVJBuffer::BUFFER_CRYPT_AUCUN, CVJBuffer::BUFFER_PACK_AUCUN},
                                           Methodes{CVJBuffer::BUFFER_CRYPT_AUCUN, CVJBuffer::BUFFER_PACK_1},
                                           Methodes{CVJBuffer::BUFFER_CRYPT_AUCUN, CVJBuffer::BUFFER_PACK_2},
                                           Methodes{CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN},
                                           Methodes{CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_1},
                                           Methodes{CVJBuffer::BUFFER_CRYPT_RC5_16, CVJBuffer::BUFFER_PACK_2},
                                           Methodes{CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1}));

TEST(CVJBuffer, PlainHeaderReadsLeaveTheBufferCoded) {
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096);
  cl.DefineFirstCodedByte(12);
  cl << 1u << 2u << 3u << 4u;
  cl.__CodeBuffer();
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 ab[12];
  ASSERT_TRUE(cl.Get(ab, 12));
  EXPECT_TRUE(cl.bIsCoded());
  u8 by = 0;
  // Offset 12 is the first coded byte. Once decoded it is the low byte of the value 4, which comes
  // first in little-endian order.
  cl >> by;
  EXPECT_FALSE(cl.bIsCoded());
  EXPECT_EQ(by, 4);
}

TEST(CVJBuffer, PackedPartIsTheCompressorsBlock) {
  CVJBuffer cl(CVJBuffer::BUFFER_PACK_1, 0, 4096);
  cl.DefineFirstCodedByte(4);
  cl << 0xABCDEF01u << u8{1} << u8{2} << u8{3};
  cl.__CodeBuffer();
  // Three bytes are too short to pack: the stored block, method 0.
  EXPECT_EQ(Contenu(cl), (Octets{0x01, 0xEF, 0xCD, 0xAB, kBLOC_METHODE_COPIE, 3, 0, 0, 0, 1, 2, 3}));
  EXPECT_TRUE(cl.bIsPacked());
  EXPECT_FALSE(cl.bIsCrypted());
}

TEST(CVJBuffer, DamagedPackedPartFailsReadsAndKeepsTheCodedBytes) {
  struct Cas {
    const char* pszNom;
    Octets code;
  };
  // The first byte names the block's method and the next four its length. The second case states 9
  // bytes and holds 2; the third ends inside these five bytes.
  const Cas cas[] = {
      {"unknown method", {9, 1, 0, 0, 0, 5}},
      {"stored block longer than the data", {0, 9, 0, 0, 0, 1, 2}},
      {"header cut short", {4, 3, 0}},
      {"code stream stating 4 GiB", {4, 2, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0, 0, 0x10, 0x20}},
      {"code stream of garbage", {4, 4, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Cas& c : cas) {
    // The damaged block, enciphered as a writer would have left it.
    CVJBuffer clChiffre(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096);
    clChiffre.SetAll(c.code.data(), static_cast<unsigned long>(c.code.size()));
    clChiffre.__CodeBuffer();
    CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_2, 0, 4096);
    cl.SetCodedData(clChiffre.pGetBuffer(), static_cast<unsigned long>(clChiffre.dwGetSize()));
    const Octets avant = Contenu(cl);
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    u8 by = 0;
    EXPECT_EQ(nMessageErreur([&] { cl >> by; }), CVJBuffer::kMSG_LECTURE) << c.pszNom;
    // Writing into the coded part has to decode it first, so it fails with the same read error
    // instead of mixing plain and coded bytes.
    EXPECT_EQ(nMessageErreur([&] { cl << by; }), CVJBuffer::kMSG_LECTURE) << c.pszNom;
    EXPECT_TRUE(cl.bIsCoded()) << c.pszNom;
    EXPECT_TRUE(cl.bIsCrypted()) << c.pszNom;
    // Deciphering has already taken place when unpacking fails. The enciphered bytes must be back,
    // or the next attempt would decipher them a second time.
    EXPECT_EQ(Contenu(cl), avant) << c.pszNom;
    EXPECT_EQ(nMessageErreur([&] { cl.nReadString(nullptr, -1, CVJBuffer::MTS_UTF8_MARQUE, 0); }),
              CVJBuffer::kMSG_LECTURE)
        << c.pszNom;
    // A change of packing method needs the plain content first. As decoding fails, the call
    // reports false and keeps the old method, which still matches the bytes.
    EXPECT_FALSE(cl.SetPackMethod(CVJBuffer::BUFFER_PACK_AUCUN)) << c.pszNom;
    EXPECT_EQ(cl.eGetPackMethod(), CVJBuffer::BUFFER_PACK_2) << c.pszNom;
  }
}

TEST(CVJBuffer, AWrongPasswordCanBeCorrectedAfterAFailedRead) {
  CVJBuffer clEcrit(CVJBuffer::BUFFER_CRYPT_RC5_16, CVJBuffer::BUFFER_PACK_1, 0, 4096, L"juste");
  for (u32 i = 0; i < 100; ++i) clEcrit << i;
  clEcrit.__CodeBuffer();
  const Octets code = Contenu(clEcrit);

  CVJBuffer clLu(CVJBuffer::BUFFER_CRYPT_RC5_16, CVJBuffer::BUFFER_PACK_1, 0, 4096, L"faux");
  clLu.SetCodedData(code.data(), static_cast<unsigned long>(code.size()));
  clLu.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 n = 0;
  // The wrong key turns the packed block into noise that unpacking rejects. The coded bytes and
  // the cursor at 0 are kept for the second attempt.
  EXPECT_EQ(nMessageErreur([&] { clLu >> n; }), CVJBuffer::kMSG_LECTURE);
  EXPECT_EQ(Contenu(clLu), code);
  // Replaces the key without touching the coded bytes. The reads then decode from the start and
  // give 0 and 1.
  clLu.ChangePassword(L"juste");
  clLu >> n >> n;
  EXPECT_EQ(n, 1u);
}

// RC5-32 as Rivest published it, written here apart from the library's
// cipher: the reference against which the enciphered coded part is pinned.
struct RC5Reference {
  // Subkeys, two for the start and two for each round: 26 words for 12 rounds, 34 for 16.
  std::vector<u32> S;
  int r;
  // The count is taken modulo 32, and 0 is handled apart, because shifting a 32-bit value by 32 is
  // undefined in C++.
  static u32 Rotl(u32 x, u32 n) { return (n &= 31) == 0 ? x : (x << n) | (x >> (32 - n)); }
  // Spreads the 16-byte key over the subkeys. The key is loaded as four little-endian words, the
  // table gets its fixed start values, and then both are mixed together.
  RC5Reference(const u8 (&cle)[16], int nTours) : S(2 * nTours + 2), r(nTours) {
    u32 L[4];
    for (int i = 0; i < 4; ++i) L[i] = cle[4 * i] | cle[4 * i + 1] << 8 | cle[4 * i + 2] << 16 | u32(cle[4 * i + 3]) << 24;
    S[0] = 0xb7e15163u;
    for (size_t i = 1; i < S.size(); ++i) S[i] = S[i - 1] + 0x9e3779b9u;
    u32 A = 0, B = 0;
    // Three passes over the longer table, 78 steps for 26 subkeys, while the four key words are
    // used in rotation. A and B carry over from step to step, so the order of the two lines
    // matters.
    for (size_t k = 0, i = 0, j = 0; k < 3 * S.size(); ++k, i = (i + 1) % S.size(), j = (j + 1) % 4) {
      A = S[i] = Rotl(S[i] + A + B, 3);
      B = L[j] = Rotl(L[j] + A + B, A + B);
    }
  }
  // One block in the published byte order: A from bytes 0-3, B from 4-7.
  void Bloc(u8* p) const {
    u32 A = (p[0] | p[1] << 8 | p[2] << 16 | u32(p[3]) << 24) + S[0];
    u32 B = (p[4] | p[5] << 8 | p[6] << 16 | u32(p[7]) << 24) + S[1];
    for (int i = 1; i <= r; ++i) {
      A = Rotl(A ^ B, B) + S[2 * i];
      B = Rotl(B ^ A, A) + S[2 * i + 1];
    }
    for (int i = 0; i < 4; ++i) p[i] = u8(A >> (8 * i)), p[4 + i] = u8(B >> (8 * i));
  }
  // The coded part's chaining over whole blocks: each block is XORed with
  // the cipher block before it (zeros before the first), and its two halves
  // go the other way round from the published order (A is bytes 4-7).
  Octets Chaine(Octets v) const {
    u8 abyPrecedent[8] = {};
    // Only whole blocks are enciphered; a remainder shorter than 8 bytes is returned as it came,
    // so callers pass multiples of 8.
    for (size_t k = 0; k + 8 <= v.size(); k += 8) {
      u8 b[8];
      // The index (i + 4) % 8 swaps the halves: b[0] takes byte 4 of the block and b[4] takes byte
      // 0, each XORed with the byte at the same place in the previous cipher block.
      for (int i = 0; i < 8; ++i) b[i] = v[k + (i + 4) % 8] ^ abyPrecedent[(i + 4) % 8];
      Bloc(b);
      // Swaps the halves back and keeps the result as the previous block, in storage order, for
      // the next turn.
      for (int i = 0; i < 8; ++i) v[k + i] = abyPrecedent[i] = b[(i + 4) % 8];
    }
    return v;
  }
};

// Checks the reference itself against known vectors before other tests rely on it. Key, plain text
// and cipher text come as hexadecimal, and the block is enciphered alone, without chaining or
// swapped halves.
TEST(CVJBuffer, TheRC5ReferenceGivesThePublishedVectors) {
  for (const test::STVecteurRC5& c : test::kVecteursRC5_32_12_16) {
    u8 cle[16];
    const Octets v = test::OctetsHex(c.pszCle);
    std::memcpy(cle, v.data(), 16);
    Octets bloc = test::OctetsHex(c.pszClair);
    RC5Reference(cle, 12).Bloc(bloc.data());
    EXPECT_EQ(bloc, test::OctetsHex(c.pszChiffre)) << c.pszCle;
  }
}

// The coded part of a small buffer, enciphered by each method with a given
// key: methods 2 and 3 are RC5 with 12 and 16 rounds, method 1 the system's
// scrambler (its bytes known from the format).
TEST(CVJBuffer, EncipheredBytesOfEachMethod) {
  const CVJBuffer::Cle cle = {0x91, 0x5f, 0x46, 0x19, 0xbe, 0x41, 0xb2, 0x51,
                              0x63, 0x55, 0xa5, 0x01, 0x10, 0xa9, 0xce, 0x91};
  // 24 bytes make three whole blocks, which is what Chaine can compare; the second and third also
  // depend on the chaining.
  const Octets clair = {'c', 'o', 'd', 'e', 'd', ' ', 'p', 'a', 'r', 't', ' ', 'o', 'f', ' ', '2', '4',
                        ' ', 'b', 'y', 't', 'e', 's', '!', '!'};
  // Makes a new buffer for each method, so no key or state carries over. Without packing, and with
  // the first coded byte at 0, the coded bytes are the cipher's output and nothing else.
  auto Code = [&](CVJBuffer::eBUFFER_CRYPTMETHOD e) {
    CVJBuffer cl(e, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096, &cle);
    cl.SetAll(clair.data(), static_cast<unsigned long>(clair.size()));
    cl.__CodeBuffer();
    EXPECT_TRUE(cl.bIsCrypted());
    return Contenu(cl);
  };
  EXPECT_EQ(Code(CVJBuffer::BUFFER_CRYPT_RC5_12), RC5Reference(cle, 12).Chaine(clair));
  EXPECT_EQ(Code(CVJBuffer::BUFFER_CRYPT_RC5_16), RC5Reference(cle, 16).Chaine(clair));
  // Shows that the number of rounds changes the result; otherwise both comparisons above could
  // pass with one and the same cipher.
  EXPECT_NE(RC5Reference(cle, 12).Chaine(clair), RC5Reference(cle, 16).Chaine(clair));
  EXPECT_EQ(Code(CVJBuffer::BUFFER_CRYPT_HOMEMADE), test::OctetsHex("52dd24d7f5d69236b59f155aca0a2dc97c0603c5a8d568cb"));
}

TEST(CVJBuffer, CipherKeysAndTheDefaultPassword) {
  // Buffers enciphered under the default password can be read only with exactly this text, so the
  // value itself is pinned.
  EXPECT_STREQ(CVJBuffer::kMOT_DE_PASSE_DEFAUT, L"Quiet harbor lamps glow by misty waves.");
  CVJBuffer clDefaut(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096);
  CVJBuffer clExplicite(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096,
                        CVJBuffer::kMOT_DE_PASSE_DEFAUT);
  EXPECT_EQ(0, std::memcmp(clDefaut.pbyGetCryptKey(), clExplicite.pbyGetCryptKey(), 16));

  // The setting replaces the built-in value for the buffers made after it.
  CVJBuffer::s_SetMotDePasseDefaut(L"another sentence");
  CVJBuffer clReglage(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096);
  CVJBuffer clAutre(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096, L"another sentence");
  EXPECT_EQ(0, std::memcmp(clReglage.pbyGetCryptKey(), clAutre.pbyGetCryptKey(), 16));
  EXPECT_STREQ(CVJBuffer::s_pszGetMotDePasseDefaut(), L"another sentence");
  // Null brings the built-in value back. The reset also matters for tests that run later in the
  // same process, since the setting is static.
  CVJBuffer::s_SetMotDePasseDefaut(nullptr);
  EXPECT_STREQ(CVJBuffer::s_pszGetMotDePasseDefaut(), CVJBuffer::kMOT_DE_PASSE_DEFAUT);

  // 8-bit passwords and given keys.
  CVJBuffer clAnsi(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096, "abc");
  CVJBuffer clLarge(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096, L"abc");
  // An 8-bit password and the same wide text must give one key, or a buffer written with one
  // constructor could not be read with the other.
  EXPECT_EQ(0, std::memcmp(clAnsi.pbyGetCryptKey(), clLarge.pbyGetCryptKey(), 16));
  const CVJBuffer::Cle cle = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  CVJBuffer clCle(CVJBuffer::BUFFER_CRYPT_RC5_16, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096, &cle);
  // A given key is used byte for byte and is not derived again as a password would be.
  EXPECT_EQ(0, std::memcmp(clCle.pbyGetCryptKey(), cle, 16));
}

TEST(CVJBuffer, ChangingTheCipherKeepsThePasswordTheCallerSet) {
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096);
  cl.SetPassword(L"le mien");
  // The key for the new method has to come from the password set just before, not from the default
  // one, as the comparison buffer shows.
  cl.SetCryptMethod(CVJBuffer::BUFFER_CRYPT_RC5_12);
  CVJBuffer clAttendu(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096, L"le mien");
  EXPECT_EQ(0, std::memcmp(cl.pbyGetCryptKey(), clAttendu.pbyGetCryptKey(), 16));

  const CVJBuffer::Cle cle = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  cl.SetCryptKey(&cle);
  // A key given directly has no password behind it, so the change of method must carry the 16
  // bytes over unchanged.
  cl.ChangeCryptMethod(CVJBuffer::BUFFER_CRYPT_RC5_16, false);
  EXPECT_EQ(0, std::memcmp(cl.pbyGetCryptKey(), cle, 16));

  // Without a password of the caller's, the default one.
  CVJBuffer clSans(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096);
  clSans.SetCryptMethod(CVJBuffer::BUFFER_CRYPT_RC5_12);
  CVJBuffer clDefaut(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096);
  EXPECT_EQ(0, std::memcmp(clSans.pbyGetCryptKey(), clDefaut.pbyGetCryptKey(), 16));

  // No cipher method: a password is ignored.
  CVJBuffer clAucun;
  // With no cipher method set, a password does not switch one on.
  clAucun.SetPassword(L"x");
  EXPECT_EQ(clAucun.eGetCryptMethod(), CVJBuffer::BUFFER_CRYPT_AUCUN);
}

TEST(CVJBuffer, MethodChangesAndForceCode) {
  CVJBuffer cl;
  for (u32 i = 0; i < 64; ++i) cl << u8{7};
  ASSERT_TRUE(cl.SetPackMethod(CVJBuffer::BUFFER_PACK_1));
  cl.SetCryptMethod(CVJBuffer::BUFFER_CRYPT_RC5_12);
  // Codes the content and then sets both methods to none, so the coded bytes count as ordinary
  // plain content and no later read decodes them. The 64 equal bytes shrink even with the block's
  // header added.
  cl.ForceCode();
  EXPECT_FALSE(cl.bIsCoded());
  EXPECT_EQ(cl.eGetCryptMethod(), CVJBuffer::BUFFER_CRYPT_AUCUN);
  EXPECT_EQ(cl.eGetPackMethod(), CVJBuffer::BUFFER_PACK_AUCUN);
  EXPECT_LT(cl.dwGetSize(), 64u);
  const Octets code = Contenu(cl);

  // The same bytes declared as already coded.
  CVJBuffer clLu;
  clLu.SetAll(code.data(), static_cast<unsigned long>(code.size()));
  // The argument true says that the bytes are already enciphered, so only the state changes. The
  // packing is declared next, before any read, because a read in between would decipher the
  // content without unpacking it.
  clLu.ChangeCryptMethod(CVJBuffer::BUFFER_CRYPT_RC5_12, true);
  EXPECT_TRUE(clLu.bIsCoded());
  clLu.ChangePackMethod(CVJBuffer::BUFFER_PACK_1, true);
  u8 by = 0;
  clLu >> by;
  EXPECT_EQ(by, 7);
  EXPECT_EQ(clLu.dwGetSize(), 64u);

  // SetCodedSize declares coded bytes the caller wrote.
  CVJBuffer clTaille(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_1, static_cast<unsigned long>(code.size()),
                     4096);
  // The constructor was given the coded size, so the storage is there to be filled directly.
  // Nothing has marked these bytes as coded yet; that is the task of SetCodedSize.
  std::memcpy(clTaille.pGetBuffer(), code.data(), code.size());
  clTaille.SetCodedSize(static_cast<unsigned long>(code.size()));
  EXPECT_TRUE(clTaille.bIsPacked());
  EXPECT_TRUE(clTaille.bIsCrypted());
  clTaille >> by;
  EXPECT_EQ(clTaille.dwGetSize(), 64u);

  EXPECT_EQ(CVJBuffer::g_eGetCompresseurType(CVJBuffer::BUFFER_PACK_AUCUN), 4);
  EXPECT_EQ(CVJBuffer::g_eGetCompresseurType(CVJBuffer::BUFFER_PACK_1), 4);
  EXPECT_EQ(CVJBuffer::g_eGetCompresseurType(CVJBuffer::BUFFER_PACK_2), -1);

  cl.ClearAll();
  EXPECT_EQ(cl.dwGetSize(), 0u);
  EXPECT_FALSE(cl.bIsCoded());
}

// A buffer whose storage growth fails on demand, through the hook.
class CVJBufferRefus : public CVJBuffer {
 public:
  using CVJBuffer::CVJBuffer;
  // Off at first, so that the buffer can be filled and coded normally before growth is refused.
  bool m_bRefuse = false;

 protected:
  void __vReallocBuffer(u64 n) override {
    // Throws before the base method runs, so a refusal leaves the storage untouched.
    if (m_bRefuse) throw std::bad_alloc();
    CVJBuffer::__vReallocBuffer(n);
  }
};

TEST(CVJBuffer, AllocationFailureLeavesTheCodedForm) {
  CVJBufferRefus cl(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_1, 0, 16);
  for (u32 i = 0; i < 2000; ++i) cl << u8{3};
  cl.__CodeBuffer();
  const Octets code = Contenu(cl);
  cl.m_bRefuse = true;
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 by = 0;
  // 2000 equal bytes pack into far fewer, so decoding has to grow the storage and meets the
  // refusal there.
  EXPECT_THROW(cl >> by, std::bad_alloc);
  EXPECT_TRUE(cl.bIsCoded());
  EXPECT_EQ(Contenu(cl), code);
  cl.m_bRefuse = false;
  // The same read succeeds once growth is allowed, which shows that cursor, key and coded bytes
  // all survived the failure.
  cl >> by;
  EXPECT_EQ(by, 3);
}

// ---------------------------------------------------------------------------
// Strings

TEST(CVJBufferStrings, EmptyTextInEachMode) {
  struct Cas {
    CVJBuffer::EModeTString eMode;
    Octets octets;
  };
  // Mode 0 writes nothing for an empty text, and three modes write one zero byte. The fully marked
  // mode writes 13 bytes, the 0x0D in its length field: start mark 4, length 4, terminator 1 and
  // end mark 4.
  const Cas cas[] = {
      {CVJBuffer::MTS_LECTURE, {}},
      {CVJBuffer::MTS_UTF8_MARQUE, {0}},
      {CVJBuffer::MTS_ANSI, {0}},
      {CVJBuffer::MTS_UTF8_MARQUE_VIDE, {0xFF, 0xCE, 0x88, 0xF1, 0x0D, 0, 0, 0, 0, 0xFE, 0xED, 0x98, 0xE1}},
      {CVJBuffer::MTS_UTF8, {0}},
  };
  for (const Cas& c : cas) {
    // A null pointer must be stored like an empty text in every mode.
    for (const wchar_t* psz : {L"", static_cast<const wchar_t*>(nullptr)}) {
      CVJBuffer cl;
      cl.SaveString(psz, c.eMode, 1252);
      EXPECT_EQ(Contenu(cl), c.octets) << c.eMode;
      cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      // Mode 0 stored nothing, so there is nothing to read back. For the others the count of 1 is
      // the terminator alone.
      if (c.eMode != CVJBuffer::MTS_LECTURE) {
        wchar_t sz[4] = {L'x', L'x', 0, 0};
        EXPECT_EQ(cl.nReadString(sz, 4, c.eMode, 1252), 1) << c.eMode;
        EXPECT_EQ(sz[0], 0);
        EXPECT_EQ(cl.dwGetOffset(), c.octets.size());
      }
    }
  }
}

TEST(CVJBufferStrings, MarkedFormOfAbc) {
  CVJBuffer cl;
  cl.SaveString(L"abc", CVJBuffer::MTS_UTF8_MARQUE_VIDE, 0);
  // The length covers the whole record: 4 for the start mark, 4 for itself, 4 for the text with
  // its zero and 4 for the end mark, 16 in all.
  EXPECT_EQ(Contenu(cl), (Octets{0xFF, 0xCE, 0x88, 0xF1, 16, 0, 0, 0, 'a', 'b', 'c', 0, 0xFE, 0xED, 0x98, 0xE1}));
  for (auto eMode : {CVJBuffer::MTS_LECTURE, CVJBuffer::MTS_UTF8_MARQUE, CVJBuffer::MTS_UTF8_MARQUE_VIDE}) {
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    wchar_t sz[8] = {};
    // The three modes accept the same marked bytes, mode 0 by recognising the start mark. The
    // count of 4 includes the terminator.
    EXPECT_EQ(cl.nReadString(sz, 8, eMode, 1252), 4);
    EXPECT_STREQ(sz, L"abc");
    EXPECT_EQ(cl.dwGetOffset(), 16u);
  }
}

TEST(CVJBufferStrings, CountsMeasureSkipAndCut) {
  CVJBuffer cl;
  cl.SaveString(L"h\u00e9llo \u20ac", CVJBuffer::MTS_UTF8_MARQUE, 0);
  cl << u8{0x42};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // A size of -1 only measures: 7 characters and the terminator, with the cursor left in place.
  // The count is in characters, not in stored bytes, which are more here.
  EXPECT_EQ(cl.nReadString(nullptr, -1, CVJBuffer::MTS_UTF8_MARQUE, 0), 8);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  wchar_t sz[4] = {};
  // The area has 4 places, so 3 characters and a zero are written. The result is still the full 8,
  // which lets the caller notice the cut, and the cursor passes the whole string, as the 0x42 read
  // next shows.
  EXPECT_EQ(cl.nReadString(sz, 4, CVJBuffer::MTS_UTF8_MARQUE, 0), 8);
  EXPECT_STREQ(sz, L"h\u00e9l");
  u8 by = 0;
  cl >> by;
  EXPECT_EQ(by, 0x42);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // A size of 0 writes nothing but does pass the string, unlike -1; only the byte 0x42 is left.
  EXPECT_EQ(cl.nReadString(nullptr, 0, CVJBuffer::MTS_UTF8_MARQUE, 0), 8);
  EXPECT_EQ(cl.dwGetSize() - cl.dwGetOffset(), 1u);
}

TEST(CVJBufferStrings, OldEightBitFormAndPlainUtf8) {
  CVJBuffer cl;
  cl.SaveString(L"\u00e9t\u00e9", CVJBuffer::MTS_ANSI, 1252);
  EXPECT_EQ(Contenu(cl), (Octets{0xE9, 't', 0xE9, 0}));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // A marked mode refuses text without a mark and leaves the cursor at 0. Mode 0, below, reads the
  // same bytes through the code page.
  EXPECT_EQ(cl.nReadString(nullptr, -1, CVJBuffer::MTS_UTF8_MARQUE, 1252), -1);
  wchar_t sz[8] = {};
  EXPECT_EQ(cl.nReadString(sz, 8, CVJBuffer::MTS_LECTURE, 1252), 4);
  EXPECT_STREQ(sz, L"\u00e9t\u00e9");

  CVJBuffer clUtf8;
  clUtf8.SaveString(L"\u00e9\u20ac", CVJBuffer::MTS_UTF8, 1252);
  // The code page plays no part here: the two characters take 2 and 3 bytes of UTF-8, followed by
  // a zero. Reading counts characters, so it returns 3.
  EXPECT_EQ(Contenu(clUtf8), (Octets{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0}));
  clUtf8.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(clUtf8.nReadString(sz, 8, CVJBuffer::MTS_UTF8, 1252), 3);
  EXPECT_STREQ(sz, L"\u00e9\u20ac");

  // Old 8-bit writers.
  CVJBuffer clAnsi;
  clAnsi.SaveStringOldAnsi("ab");
  clAnsi.SaveStringOldAnsi(static_cast<const char*>(nullptr));
  clAnsi.SaveStringOldAnsi(L"\u0416", 1251);
  // A null text is stored as one zero byte. The Cyrillic letter is the single byte 0xC6 in code
  // page 1251.
  EXPECT_EQ(Contenu(clAnsi), (Octets{'a', 'b', 0, 0, 0xC6, 0}));
  clAnsi.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_STREQ(clAnsi.pszGetStringOldAnsi(), "ab");
  EXPECT_STREQ(clAnsi.pszGetStringOldAnsi(), "");
  wchar_t* psz = nullptr;
  clAnsi.xReadStringOldAnsi(&psz, 1251);
  EXPECT_STREQ(psz, L"\u0416");
  // The string made by xReadStringOldAnsi is released with std::free, whereas one from
  // pszReadCreateString goes to STR_Delete.
  std::free(psz);
  psz = nullptr;
  // At the end of the buffer this reader returns null, which differs from the empty text above;
  // the allocating reader throws instead.
  EXPECT_EQ(clAnsi.pszGetStringOldAnsi(), nullptr);
  EXPECT_EQ(nMessageErreur([&] { clAnsi.xReadStringOldAnsi(&psz, 1252); }), CVJBuffer::kMSG_LECTURE);
}

TEST(CVJBufferStrings, MalformedMarkedStrings) {
  // "abc" with a length field of 17 instead of 16, then a zero byte so that
  // the old 8-bit reading of mode 0 finds an end.
  const Octets faux = {0xFF, 0xCE, 0x88, 0xF1, 17, 0, 0, 0, 'a', 'b', 'c', 0, 0xFE, 0xED, 0x98, 0xE1, 0};
  const Octets finFausse = {0xFF, 0xCE, 0x88, 0xF1, 16, 0, 0, 0, 'a', 'b', 'c', 0, 0xFE, 0xED, 0x98, 0xE2};
  const Octets zeroDedans = {0xFF, 0xCE, 0x88, 0xF1, 16, 0, 0, 0, 'a', 0, 'c', 0, 0xFE, 0xED, 0x98, 0xE1};
  const Octets court = {0xFF, 0xCE, 0x88, 0xF1, 0x40, 0, 0, 0};
  // Four kinds of damage: a length off by one, a wrong last byte in the end mark, a zero inside
  // the text, and a length of 64 with 8 bytes there. Both marked modes run on one buffer, so the
  // second also relies on the cursor staying at 0.
  for (const Octets& v : {faux, finFausse, zeroDedans, court}) {
    CVJBuffer cl;
    Ecrit(cl, v);
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    for (auto eMode : {CVJBuffer::MTS_UTF8_MARQUE, CVJBuffer::MTS_UTF8_MARQUE_VIDE}) {
      EXPECT_EQ(cl.nReadString(nullptr, 0, eMode, 1252), -1);
      EXPECT_FALSE(cl.bSeekString(eMode));
      EXPECT_EQ(cl.dwGetOffset(), 0u);
    }
  }
  CVJBuffer cl;
  Ecrit(cl, faux);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  wchar_t sz[16] = {};
  // Read as old 8-bit text up to the first zero byte: 5 characters and the
  // terminator.
  EXPECT_EQ(cl.nReadString(sz, 16, CVJBuffer::MTS_LECTURE, 1252), 6);
  // In code page 1252 the byte 0x88 becomes U+02C6 and the others here keep their value. 17, the
  // low byte of the length, is read as U+0011, and the zero byte after it ends the text.
  EXPECT_STREQ(sz, L"\u00ff\u00ce\u02c6\u00f1\u0011");
  EXPECT_EQ(cl.dwGetOffset(), 6u);
  // An empty marked string is malformed in mode 1, where empty is one byte.
  CVJBuffer clVide;
  clVide.SaveString(L"", CVJBuffer::MTS_UTF8_MARQUE_VIDE, 0);
  clVide.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(clVide.nReadString(nullptr, -1, CVJBuffer::MTS_UTF8_MARQUE, 0), -1);
  // Strings cut by the end of the buffer.
  CVJBuffer clSansZero;
  Ecrit(clSansZero, {'a', 'b'});
  clSansZero.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  for (auto eMode : {CVJBuffer::MTS_LECTURE, CVJBuffer::MTS_ANSI, CVJBuffer::MTS_UTF8}) {
    EXPECT_EQ(clSansZero.nReadString(nullptr, 0, eMode, 1252), -1);
    EXPECT_FALSE(clSansZero.bSeekString(eMode));
  }
  // An unknown mode is refused like damaged data.
  EXPECT_EQ(clSansZero.nReadString(nullptr, 0, static_cast<CVJBuffer::EModeTString>(9), 1252), -1);
}

// A marked string cut short (its start mark, then a length that says more
// than the bytes left, or a length field cut) is damage in the automatic
// mode as in modes 1 and 3: nothing read, the cursor where it was. Before,
// mode 0 read the mark and the length's low byte as 8-bit text whenever a
// zero byte followed. A marked string whose length fits but is malformed is
// still read as 8-bit text (MalformedMarkedStrings).
TEST(CVJBufferStrings, AMarkedStringCutShortIsDamageInEveryMarkedMode) {
  CVJBuffer clEntier;
  clEntier.SaveString(L"abc", CVJBuffer::MTS_UTF8_MARQUE, 1252);
  const Octets entier = Contenu(clEntier);
  ASSERT_EQ(entier, (Octets{0xFF, 0xCE, 0x88, 0xF1, 16, 0, 0, 0, 'a', 'b', 'c', 0, 0xFE, 0xED, 0x98, 0xE1}));
  struct Cas {
    const char* pszNom;
    Octets octets;
    int nLu;  // nReadString's count in mode 0, -1 when refused
  };
  // Two cases state 17 and differ in one byte. With 17 bytes there the record fits but has its end
  // mark in the wrong place, so it is read as text, 5 characters and a terminator; with 16 it is
  // cut short and refused.
  std::vector<Cas> cas = {
      {"whole", entier, 4},
      {"the length at 17, one byte after", {0xFF, 0xCE, 0x88, 0xF1, 17, 0, 0, 0, 'a', 'b', 'c', 0, 0xFE, 0xED, 0x98, 0xE1, 0}, 6},
      {"the length at 2^32 - 1", {0xFF, 0xCE, 0x88, 0xF1, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 0, 0xFE, 0xED, 0x98, 0xE1}, -1},
      {"the length one past the bytes", {0xFF, 0xCE, 0x88, 0xF1, 17, 0, 0, 0, 'a', 'b', 'c', 0, 0xFE, 0xED, 0x98, 0xE1}, -1},
      {"8-bit text, not a mark", {0xFF, 0xCE, 0x88, 0xF0, 0}, 5},
  };
  // Adds each prefix from 4 bytes, the bare start mark, to 15, one byte short of the whole record.
  // Several of them contain zero bytes, where a fallback to 8-bit text would find an end.
  for (std::size_t n = 4; n < entier.size(); ++n) cas.push_back({"cut", Octets(entier.begin(), entier.begin() + static_cast<long>(n)), -1});
  for (const Cas& c : cas) {
    CVJBuffer cl;
    Ecrit(cl, c.octets);
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_EQ(cl.nReadString(nullptr, -1, CVJBuffer::MTS_LECTURE, 1252), c.nLu) << c.pszNom << " " << c.octets.size();
    EXPECT_EQ(cl.bSeekString(CVJBuffer::MTS_LECTURE), c.nLu >= 0) << c.pszNom << " " << c.octets.size();
    // A second buffer, because a successful bSeekString has moved the cursor of the first one.
    CVJBuffer clObjet;
    Ecrit(clObjet, c.octets);
    clObjet.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // The earlier text shows whether a refused read has touched the target, which must change only
    // on success.
    CTString clTexte(L"avant");
    EXPECT_EQ(clObjet.bReadString(clTexte, CVJBuffer::MTS_LECTURE, 1252), c.nLu >= 0) << c.pszNom;
    if (c.nLu < 0) {
      EXPECT_EQ(clObjet.dwGetOffset(), 0u) << c.pszNom << " " << c.octets.size();
      EXPECT_STREQ(clTexte.pszGet(), L"avant") << c.pszNom;
      for (auto eMode : {CVJBuffer::MTS_UTF8_MARQUE, CVJBuffer::MTS_UTF8_MARQUE_VIDE}) {
        EXPECT_EQ(clObjet.nReadString(nullptr, -1, eMode, 1252), -1) << c.pszNom;
      }
    }
  }
}

TEST(CVJBufferStrings, SeekSkipsEachForm) {
  struct Cas {
    const wchar_t* psz;
    CVJBuffer::EModeTString eEcrit;
    CVJBuffer::EModeTString eSaut;
  };
  const Cas cas[] = {
      {L"abc", CVJBuffer::MTS_UTF8_MARQUE, CVJBuffer::MTS_UTF8_MARQUE},
      {L"", CVJBuffer::MTS_UTF8_MARQUE, CVJBuffer::MTS_LECTURE},
      {L"", CVJBuffer::MTS_UTF8_MARQUE_VIDE, CVJBuffer::MTS_UTF8_MARQUE_VIDE},
      {L"abc", CVJBuffer::MTS_ANSI, CVJBuffer::MTS_ANSI},
      {L"abc", CVJBuffer::MTS_ANSI, CVJBuffer::MTS_LECTURE},
      {L"\u00e9", CVJBuffer::MTS_UTF8, CVJBuffer::MTS_UTF8},
      {L"abc", CVJBuffer::MTS_UTF8_MARQUE_VIDE, CVJBuffer::MTS_UTF8},
  };
  // In the last case mode 4 has to recognise the mark. A plain search for a zero byte would stop
  // inside the length field, at offset 6, instead of passing all 16 bytes.
  for (const Cas& c : cas) {
    CVJBuffer cl;
    cl.SaveString(c.psz, c.eEcrit, 1252);
    // Taken before the extra byte is added, so it is the exact end of the string; without that
    // byte, a skip running too far could be hidden by the end of the buffer.
    const u64 n = cl.dwGetSize();
    cl << u8{0x5A};
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_TRUE(cl.bSeekString(c.eSaut)) << c.eEcrit << "/" << c.eSaut;
    EXPECT_EQ(cl.dwGetOffset(), n) << c.eEcrit << "/" << c.eSaut;
  }
}

TEST(CVJBufferStrings, ReadersIntoStringObjects) {
  test::CFakeStrMemAlloc clAlloc;
  // Installed before the string objects are made. Locals are destroyed in reverse order, so the
  // allocator is still in place when those strings release their memory.
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  CVJBuffer cl;
  cl.SaveString(L"premier", CVJBuffer::MTS_UTF8_MARQUE, 0);
  cl.SaveString(L"", CVJBuffer::MTS_UTF8_MARQUE, 0);
  cl.SaveString(L"troisi\u00e8me", CVJBuffer::MTS_UTF8_MARQUE, 0);
  cl.SaveStringOldAnsi("huit bits");
  cl.SaveString(L"cinq", CVJBuffer::MTS_UTF8_MARQUE, 0);
  cl.SaveString(L"", CVJBuffer::MTS_UTF8_MARQUE, 0);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);

  CXYString<wchar_t> clXY;
  ASSERT_TRUE(cl.bReadString(clXY, CVJBuffer::MTS_UTF8_MARQUE, 0));
  EXPECT_STREQ(clXY.pszGet(), L"premier");
  EXPECT_EQ(clXY.nGetLongueur(), 7);
  CTString clT(L"avant");
  // Reading an empty text succeeds and clears the target, in contrast to a refused read, which
  // leaves it alone.
  ASSERT_TRUE(cl.bReadString(clT, CVJBuffer::MTS_UTF8_MARQUE, 0));
  EXPECT_TRUE(clT.bEstVide());
  ASSERT_TRUE(cl.bReadString(clT, CVJBuffer::MTS_UTF8_MARQUE, 0));
  EXPECT_STREQ(clT.pszGet(), L"troisi\u00e8me");
  CXYString<char> cl8;
  ASSERT_TRUE(cl.bReadString(cl8));
  EXPECT_STREQ(cl8.pszGet(), "huit bits");

  struct CRemplisseur : IStringFiller {
    std::wstring s;
    wchar_t* vpszPrepare(int n) override {
      // Gives one place more than asked, for the terminator, and fills them all with '?', so a
      // terminator left unwritten would show in the comparison.
      s.assign(static_cast<std::size_t>(n) + 1, L'?');
      return s.data();
    }
  } clRemplisseur;
  ASSERT_TRUE(cl.bReadString(clRemplisseur, CVJBuffer::MTS_UTF8_MARQUE, 0));
  EXPECT_STREQ(clRemplisseur.s.c_str(), L"cinq");
  const u64 nAvant = cl.dwGetOffset();
  // Here null stands for an empty text, not for a failure; the cursor moving on, checked next,
  // tells the two apart.
  EXPECT_EQ(cl.pszReadCreateString(true, CVJBuffer::MTS_UTF8_MARQUE, 0), nullptr);
  EXPECT_GT(cl.dwGetOffset(), nAvant);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  wchar_t* psz = cl.pszReadCreateString(true, CVJBuffer::MTS_UTF8_MARQUE, 0);
  EXPECT_STREQ(psz, L"premier");
  STR_Delete(psz);
  EXPECT_FALSE(cl.bReadString(clT, CVJBuffer::MTS_UTF8_MARQUE_VIDE, 0));  // one zero byte: not a mode 3 string
}

TEST(CVJBufferStrings, CountedWindows1252Strings) {
  struct Cas {
    Octets stocke;
    unsigned long nLargeur;
    CVJBuffer::EQBStringNull eNull;
    const wchar_t* pszAttendu;
    u64 nPasse;
  };
  // A string is its length field, the text bytes and perhaps a zero byte: 2 + 3 + 1 = 6 passed in
  // the first case. With a length of 0 the zero is there only in the mode that always stores it, 4
  // + 1 = 5 bytes against 1.
  const Cas cas[] = {
      {{3, 0, 'a', 'b', 'c', 0, 'z'}, 2, CVJBuffer::QBSTRING_ZERO_TOUJOURS, L"abc", 6},
      {{3, 0, 'a', 'b', 'c', 0, 'z'}, 2, CVJBuffer::QBSTRING_ZERO_SI_TEXTE, L"abc", 6},
      {{3, 'a', 'b', 'c', 'z'}, 1, CVJBuffer::QBSTRING_SANS_ZERO, L"abc", 4},
      {{0, 0, 0, 0, 0, 'z'}, 4, CVJBuffer::QBSTRING_ZERO_TOUJOURS, L"", 5},
      {{0, 'z'}, 1, CVJBuffer::QBSTRING_ZERO_SI_TEXTE, L"", 1},
      {{2, 0xE9, 0x80}, 1, CVJBuffer::QBSTRING_SANS_ZERO, L"\u00e9\u20ac", 3},
      {{5}, 2, CVJBuffer::QBSTRING_SANS_ZERO, L"", 0},  // length field cut short
      // A stored zero byte that is not zero: the text still ends after the
      // bytes read, never on what the caller's area held before.
      {{3, 0, 'a', 'b', 'c', 'X', 'z'}, 2, CVJBuffer::QBSTRING_ZERO_TOUJOURS, L"abcX", 6},
      {{2, 'a', 'b', 'X'}, 1, CVJBuffer::QBSTRING_ZERO_SI_TEXTE, L"abX", 4},
  };
  for (const Cas& c : cas) {
    CVJBuffer cl;
    Ecrit(cl, c.stocke);
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    wchar_t sz[8];
    // The fill makes a missing terminator visible, since the text would run on into the '#' signs.
    std::wmemset(sz, L'#', 8);
    u8 abyLongueur[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    cl.GetQBStringAnsi(sz, 8, abyLongueur, c.nLargeur, c.eNull);
    EXPECT_STREQ(sz, c.pszAttendu);
    EXPECT_EQ(cl.dwGetOffset(), c.nPasse);
    // The length field is handed back as stored. When it is cut short, the caller's bytes become 0
    // instead of keeping 0xAA, and the cursor does not move.
    EXPECT_EQ(abyLongueur[0], c.stocke.size() >= c.nLargeur ? c.stocke[0] : 0);
  }
  // A length beyond the end fails.
  CVJBuffer cl;
  Ecrit(cl, {9, 'a'});
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  wchar_t sz[4];
  EXPECT_EQ(nMessageErreur([&] { cl.GetQBStringAnsi(sz, 4, nullptr, 1, CVJBuffer::QBSTRING_SANS_ZERO); }),
            CVJBuffer::kMSG_LECTURE);
  // The length field had already been read when the text proved too short, so the cursor has to go
  // back to its start.
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  // The last place is always 0.
  Ecrit(cl, {5, 'a', 'b', 'c', 'd', 'e'});
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  cl.GetQBStringAnsi(sz, 4, nullptr, 1, CVJBuffer::QBSTRING_SANS_ZERO);
  EXPECT_STREQ(sz, L"abc");

  CVJBuffer clEcrit;
  const u16 wLongueur = 3;
  clEcrit.SetQBStringAnsi(L"\u00e9tais", &wLongueur, 2, true);
  clEcrit.SetQBStringAnsi(L"ab", &wLongueur, 2, false);
  // The length decides how many bytes are stored. Three of the five characters are taken and a
  // zero is added; the shorter text supplies its own terminator as third byte, and with false no
  // further zero follows.
  EXPECT_EQ(Contenu(clEcrit), (Octets{3, 0, 0xE9, 't', 'a', 0, 3, 0, 'a', 'b', 0}));
}

}  // namespace
}  // namespace vj
