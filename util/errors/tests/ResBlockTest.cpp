// The resource block: its bytes, the packing of texts, the lookup and its
// behaviour on damaged blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "util/compress/CDataCompressor.h"
#include "util/errors/ResBlock.h"
#include "util/errors/tests/RessourcesTest.h"

namespace vj {
namespace {

// Packs message tables into a byte block, looks messages up in it by number and decodes the texts
// found, comparing the results with known bytes, texts and refusals. vBloc feeds a table to the
// writer; a test then wraps the bytes in an STLangue, sets dwNumero in a request, has _bGetRes
// fill the rest and passes that request to sDecode. The bytes must outlive both the STLangue and
// the request, since the request points into the block instead of holding a copy.
std::vector<u8> vBloc(const std::vector<STMessageRes>& tab) {
  std::vector<u8> bloc;
  std::string sErreur;
  EXPECT_TRUE(RES_bEcritBloc(tab, bloc, sErreur)) << sErreur;
  return bloc;
}

// The decoder hands over a malloc'd string that the caller frees. Null becomes a visible marker,
// so a refused text can't pass for an empty one.
std::wstring sDecode(STRessourceModule& st) {
  wchar_t* p = CDataCompressor::s_pszDeCompress(st);
  if (p == nullptr) return L"<undecodable>";
  std::wstring s = p;
  std::free(p);
  return s;
}

// The length stops at the first zero byte, so zeros wanted in the expected bytes are pushed
// separately.
std::vector<u8> vOctets(const char* psz) { return std::vector<u8>(psz, psz + std::char_traits<char>::length(psz)); }

TEST(ResBlock, SmallBlockHasTheKnownBytes) {
  const std::vector<u8> bloc = vBloc({{100, 0, false, L"Hi"}});
  // Little-endian header of 7 bytes: size 0x24 = 36, number 0x0101 = 257, one flags byte, length
  // 0x1D = 29. The size counts the header too: 7 + 29 = 36.
  std::vector<u8> attendu = {0x24, 0x00, 0x01, 0x01, 0x00, 0x1D, 0x00};  // start marker header
  const std::vector<u8> debut = vOctets("VORNIX RES BLOC UTF16 START \x01");
  attendu.insert(attendu.end(), debut.begin(), debut.end());
  // Message 100: size 9, flags 0, length 2; "Hi" is shift-to-capitals, H, i
  // in one group of three symbols (1, 21, 22): m = 2462 = 9 * 255 + 167.
  const std::vector<u8> message = {0x09, 0x00, 0x64, 0x00, 0x00, 0x02, 0x00, 0x0A, 0xA8};
  // The three symbols combine in base 40: 1 * 1600 + 21 * 40 + 22 = 2462. The base-255 digits 9
  // and 167 are stored plus one, as 0x0A and 0xA8, which keeps zero out of the packed bytes.
  attendu.insert(attendu.end(), message.begin(), message.end());
  const std::vector<u8> fin = {0x21, 0x00, 0xFF, 0xFF, 0x00, 0x1A, 0x00};
  attendu.insert(attendu.end(), fin.begin(), fin.end());
  const std::vector<u8> texteFin = vOctets("VORNIX RES BLOC UTF16 STOP");
  attendu.insert(attendu.end(), texteFin.begin(), texteFin.end());
  // Two zero bytes, read as a size of 0, end the block after the stop marker. In all 36 + 9 + 33 +
  // 2 = 80 bytes.
  attendu.push_back(0);
  attendu.push_back(0);
  EXPECT_EQ(bloc, attendu);
  EXPECT_EQ(bloc.size(), 80u);

  CResAnsi::STLangue st(bloc.data(), bloc.size());
  STRessourceModule req;
  req.dwNumero = 100;
  ASSERT_TRUE(CResAnsi::_bGetRes(req, st));
  // The data starts past the 36-byte start marker and the message's own 7-byte header.
  EXPECT_EQ(req.pbyDonnees, bloc.data() + 36 + 7);
  EXPECT_EQ(req.dwLongueur, 2u);
  EXPECT_EQ(req.dwType, kRESTYPE_UTF8);
  EXPECT_EQ(req.nUtilisation, 0);
  EXPECT_EQ(sDecode(req), L"Hi");
  // Both markers count as records beside the one message.
  EXPECT_EQ(st.nNbEnregistrement, 3u);
}

TEST(ResBlock, TextsSurviveThePackingRoundTrip) {
  const std::wstring textes[] = {
      L"",
      L"a",
      L"Ab",
      L"ABCDEF ghi",
      L"File <%s> not found (%d tries)",
      L"Accents: \u00E9\u00E8\u00E0\u00E7 \u20AC \u00A7 \u00AB\u00BB",
      L"Tabs\tand\r\nlines\n",
      L"Rare bytes: \x01\x02\x03 ~`\u0100\u4E2D\u6587 \U0001F600",
      std::wstring(300, L'x') + L"\u00FF\u00FE",
      L"one\n\u00A7\nmany",
  };
  for (bool bUTF16 : {false, true}) {
    std::vector<STMessageRes> tab;
    u32 n = 1000;
    // The braces evaluate left to right, so the usage comes from n after its increment: message
    // 1000 gets 1001 % 4 = 1. The reading loop below increments before its own n % 4 and so
    // expects the same value.
    for (const std::wstring& s : textes) tab.push_back({n++, static_cast<u8>(n % 4), bUTF16, s});
    const std::vector<u8> bloc = vBloc(tab);
    CResAnsi::STLangue st(bloc.data(), bloc.size());
    n = 1000;
    for (const std::wstring& s : textes) {
      STRessourceModule req;
      req.dwNumero = n++;
      ASSERT_TRUE(CResAnsi::_bGetRes(req, st)) << req.dwNumero;
      EXPECT_EQ(req.dwType, bUTF16 ? kRESTYPE_UTF16 : kRESTYPE_UTF8);
      EXPECT_EQ(req.nUtilisation, static_cast<i32>(n % 4));
      EXPECT_EQ(sDecode(req), s) << "UTF-16: " << bUTF16 << ", message " << req.dwNumero;
    }
  }
}

TEST(ResBlock, WriterRefusesBadTables) {
  struct Cas {
    std::vector<STMessageRes> tab;
    const char* pszRaison;
  };
  const Cas cas[] = {
      {{{0, 0, false, L"x"}}, "number 0"},
      {{{257, 0, false, L"x"}}, "start marker's number"},
      {{{65535, 0, false, L"x"}}, "stop marker's number"},
      {{{65536, 0, false, L"x"}}, "beyond 16 bits"},
      {{{5, 0, false, L"x"}, {5, 0, false, L"y"}}, "twice"},
      {{{5, 4, false, L"x"}}, "usage 4"},
      {{{5, 0, false, std::wstring(1, static_cast<wchar_t>(0xD800))}}, "a surrogate"},
      {{{5, 0, false, std::wstring(70000, L'\u0100')}}, "too long"},
      {std::vector<STMessageRes>(811, STMessageRes{}), "too many"},
  };
  // A refusal must give a reason and leave no partial block behind.
  for (const Cas& c : cas) {
    std::vector<u8> bloc;
    std::string sErreur;
    EXPECT_FALSE(RES_bEcritBloc(c.tab, bloc, sErreur)) << c.pszRaison;
    EXPECT_FALSE(sErreur.empty()) << c.pszRaison;
    EXPECT_TRUE(bloc.empty()) << c.pszRaison;
  }
}

TEST(ResBlock, LookupComparesTheLow16BitsAndSkipsTheMarkers) {
  // This block is static and shared with other users of the class, unlike the local ones built
  // elsewhere here.
  CResAnsi::STLangue& st = CResAnsi99::m_stRessource;
  struct Cas {
    u32 nNumero;
    bool bTrouve;
  };
  const Cas cas[] = {
      {100, true}, {65536 + 100, true}, {0x7FFF0000u + 101, true}, {65534, true}, {99, false}, {0, false},
      {257, false}, {65535, false}, {0xFFFFFFFFu, false}, {28842, true}, {107, false},
  };
  // Only the low half of the number counts: 65536 + 100 finds message 100, while 0xFFFFFFFF falls
  // on 65535, the stop marker, and must not be found.
  for (const Cas& c : cas) {
    STRessourceModule req;
    req.dwNumero = c.nNumero;
    EXPECT_EQ(CResAnsi::_bGetRes(req, st), c.bTrouve) << c.nNumero;
    if (!c.bTrouve) {
      EXPECT_EQ(req.pbyDonnees, nullptr);
      EXPECT_EQ(req.nUtilisation, -1);
    }
  }
  STRessourceModule req;
  req.dwNumero = 65536 + 100;
  ASSERT_TRUE(bGetResAnsi99(req));
  EXPECT_EQ(sDecode(req), L"First message");
}

TEST(ResBlock, NumberComparison) {
  // The record's number, 100, sits at offset 2, after the two size bytes. The sign is that of the
  // number asked minus the record's, so 99 gives -1.
  std::vector<u8> enr = {9, 0, 100, 0, 0, 0, 0};
  const u32 nombres[] = {100, 65536 + 100, 99, 101};
  const int attendus[] = {0, 0, -1, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CResAnsi::nCompareRes(&nombres[i], enr.data()), attendus[i]) << nombres[i];
}

TEST(ResBlock, DamagedBlocksNeverCrash) {
  const std::vector<u8> bon = vBloc({{100, 0, false, L"Hello"}, {200, 0, false, L"World"}});
  // Offsets: start marker 0 (36 bytes), 100 at 36, 200 after it.
  const std::size_t n100 = 36;
  // One byte is enough for the size here because the packed record stays under 256 bytes.
  const std::size_t n200 = n100 + bon[n100];
  struct Cas {
    const char* pszNom;
    std::vector<u8> bloc;
    bool b100, b200;
    const wchar_t* psz100 = L"Hello";  // the decoded text of a record found
  };
  std::vector<Cas> cas;
  cas.push_back({"intact", bon, true, true});
  // Five bytes of record 200's header remain, fewer than the 7 needed; record 100, before the
  // damage, is still found.
  cas.push_back({"cut inside record 200", std::vector<u8>(bon.begin(), bon.begin() + n200 + 5), true, false});
  cas.push_back({"cut inside its header", std::vector<u8>(bon.begin(), bon.begin() + n100 + 3), false, false});
  cas.push_back({"one byte", std::vector<u8>(1, 0x24), false, false});
  cas.push_back({"empty", {}, false, false});
  {
    std::vector<u8> b = bon;
    // With the next byte this makes a size of 0x7FFF = 32767.
    b[n200] = 0xFF;  // record 200's size runs past the end
    b[n200 + 1] = 0x7F;
    cas.push_back({"size past the end", b, true, false});
  }
  {
    std::vector<u8> b = bon;
    b[n200] = 3;  // shorter than a header
    cas.push_back({"size below the header", b, true, false});
  }
  {
    std::vector<u8> b = bon;
    // Record 200 is intact but lost as well: the reading stops at the first damaged record.
    b[n100 + 5] = 0xF0;  // record 100's length runs past its record
    cas.push_back({"length past the record", b, false, false});
  }
  {
    std::vector<u8> b = bon;
    // The header still holds, so the lookup succeeds for both records and only the decoder refuses
    // the text.
    b[n100 + 7] = 0;  // a zero byte inside the packed text
    cas.push_back({"undecodable text", b, true, true, L"<undecodable>"});
  }
  for (const Cas& c : cas) {
    // The empty case checks a null pointer with size 0.
    CResAnsi::STLangue st(c.bloc.empty() ? nullptr : c.bloc.data(), c.bloc.size());
    for (u32 n : {100u, 200u, 257u, 65535u}) {
      STRessourceModule req;
      req.dwNumero = n;
      const bool b = CResAnsi::_bGetRes(req, st);
      EXPECT_EQ(b, n == 100 ? c.b100 : n == 200 ? c.b200 : false) << c.pszNom << " " << n;
      if (b) {
        // Whatever the packed bytes, the decoder stays inside the record and
        // a damaged text gives none rather than a wrong one.
        EXPECT_EQ(sDecode(req), n == 100 ? c.psz100 : L"World") << c.pszNom << " " << n;
      }
    }
  }
}

TEST(ResBlock, RecordReaderReportsTheEndAndDamage) {
  const std::vector<u8> bloc = vBloc({{100, 0, false, L"Hi"}});
  STEnregistrementRes st;
  EXPECT_EQ(RES_nLitEnregistrement(bloc.data(), bloc.size(), 0, st), 0);
  EXPECT_EQ(st.nNumero, kRES_NUMERO_DEBUT);
  EXPECT_EQ(st.nLongueur, 29);
  // 0 means a record was read, 1 the closing zero size, -1 damage: here a single byte left, an
  // offset past the end, or no block.
  EXPECT_EQ(RES_nLitEnregistrement(bloc.data(), bloc.size(), bloc.size() - 2, st), 1);
  EXPECT_EQ(RES_nLitEnregistrement(bloc.data(), bloc.size(), bloc.size() - 1, st), -1);
  EXPECT_EQ(RES_nLitEnregistrement(bloc.data(), bloc.size(), bloc.size() + 10, st), -1);
  EXPECT_EQ(RES_nLitEnregistrement(nullptr, 0, 0, st), -1);
}

TEST(ResBlock, FirstLookupsFromManyThreadsBuildTheTableOnce) {
  std::vector<STMessageRes> tab;
  // Numbers 301 to 800, clear of both markers' numbers.
  for (u32 n = 1; n <= 500; ++n) tab.push_back({n + 300, 0, false, L"m" + std::to_wstring(n)});
  const std::vector<u8> bloc = vBloc(tab);
  for (int essai = 0; essai < 5; ++essai) {
    // A fresh STLangue per round, so that the threads meet a table not yet built each time.
    CResAnsi::STLangue st(bloc.data(), bloc.size());
    std::vector<std::thread> threads;
    std::atomic<int> nTrouves{0};
    for (int t = 0; t < 8; ++t) {
      // t is captured by value because the loop changes it while threads run.
      threads.emplace_back([&, t] {
        for (u32 n = 1; n <= 500; n += 7) {
          STRessourceModule req;
          // Odd threads ask for the next number; the highest, 498 + 301 = 799, still exists.
          req.dwNumero = n + 300 + static_cast<u32>(t % 2);
          if (CResAnsi::_bGetRes(req, st)) nTrouves.fetch_add(1);
        }
      });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(st.nNbEnregistrement, 502u);
    // n takes 72 values, 1 to 498 by steps of 7, and every lookup must succeed; the 502 records
    // are 500 messages and two markers, so a table filled twice would show.
    EXPECT_EQ(nTrouves.load(), 8 * 72);
  }
}

}  // namespace
}  // namespace vj
