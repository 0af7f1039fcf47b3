/*
 * Checks the LZW packer and unpacker against each other, against fixed bytes and against streams
 * written or read by separate code. Compresse packs through a CCompresseur, Decompresse unpacks
 * with the shared engine into exactly the room asked for, and AllerRetour chains the two. Flux9
 * writes hand-chosen code streams, valid or not, and LitCodes follows the widths and clears of a
 * packed stream without rebuilding its text. Long inputs come from a generator with fixed seeds,
 * so their sizes and digests are the same on each run.
 */
#include "util/compress/CZLWCompresseur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Octets.h"
#include "util/compress/BlocCompresse.h"
#include "util/compress/CCompresseur.h"

namespace vj {
namespace {

using Octets = std::vector<u8>;
// Result of a block that cannot be read or unpacked. It differs from 0, which the unpacker gives
// for an unsupported method, for a stored block that does not fit and for an empty text.
constexpr u32 kMoinsUn = 0xFFFFFFFFu;

std::string Hex(const Octets& v) { return test::Hex(v.data(), v.size()); }

// The buffer has the full room the packer asks for, n + 7, and is cut to the block's real length
// afterwards. Even an empty input gives a 5-byte block, so 0 can only mean failure.
Octets Compresse(const Octets& in) {
  CCompresseur cl(4);
  Octets out(cl.m_pclCompresseur->dwTailleBufferCompression(in.size()));
  cl.m_pEntree = in.data();
  cl.m_nTailleEntree = in.size();
  cl.m_pSortie = out.data();
  cl.m_nTailleSortie = out.size();
  const u32 n = cl.dwCompression();
  EXPECT_NE(n, 0u);
  out.resize(n);
  return out;
}

// Unpacks into exactly nPlace bytes of room; the result and the bytes.
u32 Decompresse(const Octets& bloc, u64 nPlace, Octets* pSortie = nullptr) {
  Octets out(nPlace);
  const u32 n = CCompresseur::ms_clCompresseurZLW.dwDecompression(bloc.data(), bloc.size(), out.data(), out.size());
  if (pSortie != nullptr) *pSortie = out;
  return n;
}

// The length is asserted first, so a failed unpacking stops here and its bytes are not compared.
void AllerRetour(const Octets& in) {
  const Octets bloc = Compresse(in);
  Octets back;
  ASSERT_EQ(Decompresse(bloc, in.size(), &back), in.size());
  EXPECT_TRUE(back == in);
}

// A method-4 block of hand-made codes, all of 9 bits (fewer than 254 codes).
Octets Flux9(const std::vector<u32>& codes, u32 nDecompressee) {
  // Leaves room for the header, which is written last because it needs the number of code bytes.
  // nDecompressee is stored as given, so a case can state a length that its codes do not produce.
  Octets v(kBLOC_ENTETE_LZW);
  u32 acc = 0;
  int bits = 0;
  for (u32 c : codes) {
    acc |= c << bits;
    bits += 9;
    // Fewer than 8 bits stay behind after this loop, so the next code brings the total to 16 at
    // most. Code 98 alone gives byte 0x62 and leaves one bit for the final padded byte.
    while (bits >= 8) {
      v.push_back(static_cast<u8>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) v.push_back(static_cast<u8>(acc));
  STEnteteBloc st;
  st.byMethode = kBLOC_METHODE_LZW;
  st.dwTailleDonnees = static_cast<u32>(v.size() - kBLOC_ENTETE_LZW);
  st.dwTailleDecompressee = nDecompressee;
  blocpack::dwEcritEntete(v.data(), st);
  return v;
}

// Reads a method-4 code stream the way any reader must (widths follow the
// count of strings added) and reports each clear code with the next free
// code and width it came at; the largest next free code reached.
struct STLecture {
  std::vector<std::pair<u32, int>> raz;
  u32 nProchainMax = 0;
};
STLecture LitCodes(const Octets& b) {
  STLecture st;
  // The end comes from the length in the header, at offset 1 after the method byte, and not from
  // the size of the buffer.
  const size_t nFin = kBLOC_ENTETE_LZW + blocpack::dwLitU32(&b[1]);
  size_t pos = kBLOC_ENTETE_LZW;
  u32 acc = 0, limite = 512, prochain = 258;
  int bits = 0, largeur = 9;
  bool debut = true;
  for (;;) {
    // Stops at 24 to 31 bits, which fits the 32-bit accumulator and always covers the widest code,
    // 16 bits, until the input runs out.
    while (bits < 24 && pos < nFin) {
      acc |= static_cast<u32>(b[pos++]) << bits;
      bits += 8;
    }
    if (bits < largeur) break;
    const u32 c = acc & ((1u << largeur) - 1);
    acc >>= largeur;
    bits -= largeur;
    if (c == 257) break;
    if (c == 0) {
      // Noted before the reset below, so the pair describes the dictionary that is being dropped.
      st.raz.emplace_back(prochain, largeur);
      largeur = 9, limite = 512, prochain = 258, debut = true;
      continue;
    }
    // The first code after a start or a clear has no earlier string to extend, so it adds no
    // entry. This keeps the count one behind the packer's.
    if (debut) {
      debut = false;
      continue;
    }
    // The entry is counted first and the width follows: when 511 becomes 512 the next code has 10
    // bits and the limit becomes 1024. At 65536 the count stops, and the width stays at 16.
    if (prochain < 65536 && ++prochain >= limite && largeur < 16) limite *= 2, ++largeur;
    if (prochain > st.nProchainMax) st.nProchainMax = prochain;
  }
  return st;
}

// Gives 15-bit values, 0 to 32767, from state that wraps modulo 2^32. The digests further down
// depend on this exact sequence.
struct Lcg {
  u32 s;
  u32 operator()() {
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7FFF;
  }
};

// Words of a made-up vocabulary separated by blanks and commas.
Octets TexteVarie(size_t n, int nMots, u32 graine) {
  Lcg rnd{graine};
  std::vector<std::string> mots;
  for (int i = 0; i < nMots; ++i) {
    std::string m;
    // The length, 3 to 10 letters, is drawn once before the letters. Adding, removing or
    // reordering draws changes the text and so its digest.
    for (u32 k = 0, l = 3 + rnd() % 8; k < l; ++k) m += static_cast<char>('a' + rnd() % 26);
    mots.push_back(m);
  }
  Octets v;
  while (v.size() < n) {
    // The range of this loop is evaluated once, so a whole word costs a single draw.
    for (char c : mots[rnd() % mots.size()]) v.push_back(static_cast<u8>(c));
    v.push_back(rnd() % 7 == 0 ? ',' : ' ');
  }
  v.resize(n);
  return v;
}

// The longest input that is stored without trying to pack it: method 0, length 0x13 = 19 in four
// bytes, then the bytes themselves.
TEST(CZLWCompresseur, NineteenBytesAreStored) {
  const Octets in = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
  const Octets bloc = Compresse(in);
  EXPECT_EQ(Hex(bloc), "00 13 00 00 00 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 47 48 49");
  AllerRetour(in);
}

TEST(CZLWCompresseur, EmptyInputIsFiveZeros) {
  const Octets bloc = Compresse({});
  EXPECT_EQ(Hex(bloc), "00 00 00 00 00");
  // The 0 here is the unpacked length, not a refusal.
  EXPECT_EQ(Decompresse(bloc, 0), 0u);
}

// One byte more than the stored limit. The codes stand for 1 + 2 + 3 + 4 + 5 + 5 = 20 bytes, and 7
// codes of 9 bits make 63 bits, hence 8 code bytes. Codes 258 to 261 each arrive just before the
// unpacker has completed that entry, so it must build the string from the previous one.
TEST(CZLWCompresseur, TwentyEqualBytesArePacked) {
  const Octets in(20, 'a');
  const Octets bloc = Compresse(in);
  // Codes 98 ('a'), 258, 259, 260, 261, 261, 257 (end) at 9 bits, LSB first.
  EXPECT_EQ(Hex(bloc), "04 08 00 00 00 14 00 00 00 00 00 62 04 0E 24 58 B0 60 40");
  AllerRetour(in);
}

TEST(CZLWCompresseur, IncompressibleInputFallsBackToStored) {
  Lcg rnd{99};
  Octets in(1000);
  for (u8& b : in) b = static_cast<u8>(rnd());
  const Octets bloc = Compresse(in);
  ASSERT_EQ(bloc.size(), in.size() + 5);
  EXPECT_EQ(bloc[0], kBLOC_METHODE_COPIE);
  EXPECT_EQ(0, std::memcmp(bloc.data() + 5, in.data(), in.size()));
  AllerRetour(in);
}

TEST(CZLWCompresseur, VariedTextRoundTripsAcrossAClear) {
  const Octets in = TexteVarie(100000, 3000, 12345);
  const Octets bloc = Compresse(in);
  ASSERT_EQ(bloc[0], kBLOC_METHODE_LZW);
  EXPECT_LT(bloc.size(), in.size());
  // The search table could not place a pair: the dictionary started again.
  EXPECT_FALSE(LitCodes(bloc).raz.empty());
  AllerRetour(in);
}

TEST(CZLWCompresseur, FullDictionaryIsClearedWhenPackingWorsens) {
  // Two letters fill the dictionary; other letters then spoil its ratio.
  Lcg rnd{777};
  Octets in(1000000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<u8>((i < 900000 ? 'a' : 'c') + rnd() % 2);
  const Octets bloc = Compresse(in);
  ASSERT_EQ(bloc[0], kBLOC_METHODE_LZW);
  const STLecture st = LitCodes(bloc);
  EXPECT_EQ(st.nProchainMax, 65536u);
  ASSERT_FALSE(st.raz.empty());
  // The first clear comes at a full dictionary and 16 bits, so no earlier one was caused by a pair
  // that found no slot.
  EXPECT_EQ(st.raz.front(), (std::pair<u32, int>{65536, 16}));
  AllerRetour(in);
}

// The exclusive or comes before the multiplication, which wraps modulo 2^64; the other order would
// change the digests.
u64 Fnv1a64(const Octets& v) {
  u64 h = 0xcbf29ce484222325ull;
  for (u8 b : v) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// The packed bytes of long inputs, as a model written from the format alone
// (in another language) gives them: every widening up to 16 bits, a clear
// when the search table cannot place a pair, a full dictionary kept while
// it packs well and cleared when the ratio falls. The digest of each input
// checks that its generator is the model's.
TEST(CZLWCompresseur, PackedBytesOfLongInputsAreTheFormats) {
  const auto fnPlein = [] {
    Lcg rnd{777};
    Octets in(1000000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<u8>((i < 900000 ? 'a' : 'c') + rnd() % 2);
    return in;
  };
  const auto fnAlphabet = [] {
    Lcg rnd{5};
    // The values are 0, 64, 128 and 192, since % and * group from the left.
    Octets in(70000);
    for (u8& b : in) b = static_cast<u8>(rnd() % 4 * 64);
    return in;
  };
  struct Cas {
    const char* pszNom;
    Octets in;
    u64 nEmpreinteEntree;
    size_t nTaillePackee;
    u64 nEmpreintePackee;
  };
  // The size for the zeros can be worked out by hand. The k-th code covers k bytes, so 631 codes
  // cover 199396 and one more covers the last 604; with the end code that makes 633. The first 255
  // have 9 bits and the other 378 have 10, together 6075 bits or 760 bytes, and the 11-byte header
  // brings it to 771.
  const Cas cas[] = {
      {"text, one clear", TexteVarie(100000, 3000, 12345), 0x64099470b80dd9bbull, 65436, 0x2e675e661510224eull},
      {"text, 16 bits", TexteVarie(300000, 500, 4242), 0xecb2fb3903469b96ull, 106094, 0x46757f79ff6053f7ull},
      {"full dictionary", fnPlein(), 0xa9085f7693b668ebull, 143339, 0xbd8e92c84e2784caull},
      {"four bytes", fnAlphabet(), 0xc572270ec86d5865ull, 20154, 0x2bf11a2e5ee2e650ull},
      {"zeros", Octets(200000, 0), 0x219fb3ca72598c25ull, 771, 0xd98b638ba1a96e2dull},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.pszNom);
    // Checked before packing, so a changed generator is reported as such and not as a packer
    // error.
    ASSERT_EQ(Fnv1a64(c.in), c.nEmpreinteEntree);
    const Octets bloc = Compresse(c.in);
    EXPECT_EQ(bloc[0], kBLOC_METHODE_LZW);
    EXPECT_EQ(bloc.size(), c.nTaillePackee);
    EXPECT_EQ(Fnv1a64(bloc), c.nEmpreintePackee);
    AllerRetour(c.in);
  }
}

TEST(CZLWCompresseur, RoundTripsOfManyShapes) {
  Lcg rnd{5};
  // The runs of 0 and 0xFF use the two ends of the byte codes: 1, next to the clear code 0, and
  // 256, next to the end code 257.
  std::vector<Octets> cas = {Octets(20, 0), Octets(21, 0xFF), Octets(5000, 'x'), TexteVarie(20, 3, 1),
                             TexteVarie(3000, 40, 2)};
  Octets alterne(4096);
  for (size_t i = 0; i < alterne.size(); ++i) alterne[i] = static_cast<u8>(i % 3 == 0 ? rnd() : 'q');
  cas.push_back(alterne);
  Octets petitAlphabet(70000);
  for (u8& b : petitAlphabet) b = static_cast<u8>(rnd() % 4 * 64);
  cas.push_back(petitAlphabet);
  for (const Octets& in : cas) {
    SCOPED_TRACE(in.size());
    AllerRetour(in);
  }
}

TEST(CZLWCompresseur, HeaderSizes) {
  const CCompresseurBase& cl = CCompresseur::ms_clCompresseurZLW;
  struct Cas {
    Octets bloc;
    u32 entree, decompression;
  };
  // Both answers come from the header alone, so the blocks need no data behind it. Method 2 is
  // measured like method 4: 0x2710 = 10000 code bytes and 11 of header give 10011. A stored length
  // of 0xFFFFFFFF plus 5 does not fit 32 bits, so only the whole length fails; the stated one
  // merely has the same value as kMoinsUn.
  const Cas cas[] = {
      {{0x00, 0x13, 0, 0, 0}, 24, 19},
      {{0x04, 0x08, 0, 0, 0, 0x14, 0, 0, 0, 0, 0}, 19, 20},
      {{0x02, 0x10, 0x27, 0, 0, 0x40, 0x42, 0x0F, 0, 0, 0}, 10011, 1000000},
      {{0x07, 0x08, 0, 0, 0, 0x14, 0, 0, 0, 0, 0}, kMoinsUn, kMoinsUn},  // unknown method
      {{0x04, 0x08, 0, 0, 0, 0x14}, kMoinsUn, kMoinsUn},                 // header cut short
      {{0x00, 0x13, 0}, kMoinsUn, kMoinsUn},
      {{0x00, 0xFF, 0xFF, 0xFF, 0xFF}, kMoinsUn, 0xFFFFFFFFu},  // whole length overflows
      {{}, kMoinsUn, kMoinsUn},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(Hex(c.bloc));
    EXPECT_EQ(cl.vdwTailleEntree(c.bloc.data(), c.bloc.size()), c.entree);
    EXPECT_EQ(cl.dwTailleDecompression(c.bloc.data(), c.bloc.size()), c.decompression);
  }
  EXPECT_EQ(cl.dwTailleBufferCompression(0), 7u);
  EXPECT_EQ(cl.dwTailleBufferCompression(100000), 100007u);
}

// Method 2 has a readable header, but this engine does not decode it; it answers 0, as for an
// unknown method.
TEST(CZLWCompresseur, OtherMethodsAreNotUnpacked) {
  Octets bloc = Compresse(Octets(20, 'a'));
  bloc[0] = kBLOC_METHODE_LZW2;
  EXPECT_EQ(Decompresse(bloc, 20), 0u);
  bloc[0] = 9;
  EXPECT_EQ(Decompresse(bloc, 20), 0u);
}

TEST(CZLWCompresseur, DamagedBlocksFailCleanly) {
  const Octets bon = Compresse(Octets(20, 'a'));  // ends 58 B0 60 40
  struct Cas {
    const char* quoi;
    Octets bloc;
    u64 place;
    u32 attendu;
  };
  Octets coupe(bon.begin(), bon.end() - 3);  // header still claims 8 code bytes
  Octets plusLong = bon;
  // Offset 5 is the low byte of the unpacked length, after the method byte and the four bytes of
  // the data length.
  plusLong[5] = 21;  // the stream ends one byte short of what the header says
  Octets plusCourt = bon;
  plusCourt[5] = 19;  // the last string would run past the stated length
  // After code 98 the next free code is 258, so 258 would be accepted and 259 is not. At the start
  // or after a clear there is no previous string, so even 258 fails. Code 98 alone fills two bytes
  // and leaves 7 bits, too few for another code. A stored block in too little room gives 0, unlike
  // the other cases.
  const Cas cas[] = {
      {"stream ends early", coupe, 20, kMoinsUn},
      {"stream shorter than stated", plusLong, 21, kMoinsUn},
      {"string past stated length", plusCourt, 20, kMoinsUn},
      {"room below stated length", bon, 19, kMoinsUn},
      {"first code not a byte", Flux9({258, 257}, 2), 2, kMoinsUn},
      {"first code is end", Flux9({257}, 1), 1, kMoinsUn},
      {"code beyond next free", Flux9({98, 259, 257}, 4), 4, kMoinsUn},
      {"code after clear not a byte", Flux9({98, 98, 0, 258, 257}, 4), 4, kMoinsUn},
      {"no end code, padding only", Flux9({98}, 2), 2, kMoinsUn},
      {"header only", Octets(bon.begin(), bon.begin() + 11), 20, kMoinsUn},
      {"header cut", Octets(bon.begin(), bon.begin() + 7), 20, kMoinsUn},
      {"nothing", Octets{}, 20, kMoinsUn},
      {"stored, input short", Octets{0x00, 0x04, 0, 0, 0, 'a', 'b', 'c'}, 4, kMoinsUn},
      {"stored, room short", Octets{0x00, 0x04, 0, 0, 0, 'a', 'b', 'c', 'd'}, 3, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    // The output is exactly the room, so a write past it is caught.
    EXPECT_EQ(Decompresse(c.bloc, c.place), c.attendu);
  }
}

// In the first stream, 98 and 258 give "a" and "aa". After the clear, 99 and 99 give "b" and "b"
// and define 258 again, now as "bb", which the last 258 writes: 7 bytes in all.
TEST(CZLWCompresseur, HandMadeStreamsDecode) {
  Octets out;
  // A clear in the middle: the dictionary starts again at 9 bits.
  EXPECT_EQ(Decompresse(Flux9({98, 258, 0, 99, 99, 258, 257}, 7), 7, &out), 7u);
  EXPECT_EQ(std::string(out.begin(), out.end()), "aaabbbb");
  // ... where the first new string may be used as soon as it is made.
  EXPECT_EQ(Decompresse(Flux9({98, 258, 0, 99, 258, 257}, 6), 6, &out), 6u);
  EXPECT_EQ(std::string(out.begin(), out.end()), "aaabbb");
  // An empty text ends at once.
  EXPECT_EQ(Decompresse(Flux9({257}, 0), 0), 0u);
  // Bytes after the block (a buffer's whole coded part) are not read as codes.
  Octets bloc = Flux9({98, 99, 257}, 2);
  bloc.insert(bloc.end(), {0xFF, 0xFF, 0xFF});
  EXPECT_EQ(Decompresse(bloc, 2, &out), 2u);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ab");
}

TEST(CZLWCompresseur, EveryCutAndFlippedBitIsSafe) {
  const Octets in = TexteVarie(600, 20, 8);
  const Octets bon = Compresse(in);
  ASSERT_EQ(bon[0], kBLOC_METHODE_LZW);
  for (size_t n = 0; n < bon.size(); ++n) {
    // A cut block must either fail or give the whole text; a partial length is not accepted.
    const u32 r = Decompresse(Octets(bon.begin(), bon.begin() + n), in.size());
    EXPECT_TRUE(r == kMoinsUn || r == in.size()) << n;
  }
  for (size_t i = 0; i < bon.size() * 8; ++i) {
    Octets v = bon;
    v[i / 8] ^= static_cast<u8>(1u << (i % 8));
    // A flipped header bit can state a length of gigabytes, or make the header unreadable and give
    // 0xFFFFFFFF. The cap keeps the allocation small in both cases.
    const u64 place = std::min<u64>(CCompresseur::ms_clCompresseurZLW.dwTailleDecompression(v.data(), v.size()), 4096);
    const u32 r = Decompresse(v, place);
    // 0 covers a flip in the method byte. The bytes are not compared, because a changed code may
    // still unpack to the right length.
    EXPECT_TRUE(r == kMoinsUn || r == 0 || r == place) << i;
  }
}

// 106 bytes is one less than the packer asks for. The block itself would take only 28 bytes, yet
// the call is refused before anything is written, as the untouched 0xEE filler shows.
TEST(CZLWCompresseur, PackingNeedsItsRoom) {
  const Octets in(100, 'z');
  Octets out(in.size() + 6, 0xEE);
  EXPECT_EQ(CCompresseur::ms_clCompresseurZLW.dwCompression(in.data(), in.size(), out.data(), out.size()), 0u);
  EXPECT_EQ(out, Octets(in.size() + 6, 0xEE));
}

// Constructor values 1 and 4 both give method 4, and 0 is kept. A later change to 0 leaves 4 in
// place, while a change to 2 turns 0 into 4.
TEST(CCompresseur, RecordsMethodAndIgnoresType) {
  CCompresseur a(4), b(1), c(0);
  EXPECT_EQ(a.m_byMethode, 4);
  EXPECT_EQ(b.m_byMethode, 4);
  EXPECT_EQ(c.m_byMethode, 0);
  EXPECT_EQ(a.m_pclCompresseur, &CCompresseur::ms_clCompresseurZLW);
  a.ChangeMethodeCompression(0);
  EXPECT_EQ(a.m_byMethode, 4);
  c.ChangeMethodeCompression(2);
  EXPECT_EQ(c.m_byMethode, 4);

  const Octets in = TexteVarie(500, 10, 3);
  const Octets bloc = Compresse(in);
  Octets out(in.size());
  c.m_pEntree = bloc.data();
  c.m_nTailleEntree = bloc.size();
  c.m_pSortie = out.data();
  c.m_nTailleSortie = out.size();
  // The argument has no effect here: the method is read from the block, and m_byMethode is still 4
  // afterwards.
  EXPECT_EQ(c.dwDecompression(17), in.size());
  EXPECT_EQ(out, in);
  EXPECT_EQ(c.m_byMethode, 4);
}

// Each thread has its own CCompresseur, but they all reach the same engine, which keeps its
// dictionary, bit accumulator and positions in its members. Calls that overlapped would mix these
// up, so they have to run one at a time.
TEST(CCompresseur, ThreadsShareTheEngine) {
  std::vector<std::thread> threads;
  std::vector<int> echecs(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is copied because the loop goes on changing it. echecs is shared by reference, which works
    // without a lock because each thread writes only its own element and the vector is read after
    // the joins.
    threads.emplace_back([t, &echecs] {
      for (int i = 0; i < 15; ++i) {
        const Octets in = TexteVarie(3000 + 500 * t, 50 + t, static_cast<u32>(t * 100 + i));
        CCompresseur cl(4);
        Octets bloc(in.size() + 7), back(in.size());
        cl.m_pEntree = in.data();
        cl.m_nTailleEntree = in.size();
        cl.m_pSortie = bloc.data();
        cl.m_nTailleSortie = bloc.size();
        const u32 n = cl.dwCompression();
        cl.m_pEntree = bloc.data();
        // The input is the n bytes of the block, not the whole buffer, which has up to 7 bytes
        // more than the text.
        cl.m_nTailleEntree = n;
        cl.m_pSortie = back.data();
        cl.m_nTailleSortie = back.size();
        if (cl.dwDecompression(0) != in.size() || back != in) ++echecs[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(echecs, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace vj
