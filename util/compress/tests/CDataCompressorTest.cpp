/*
 * Decodes streams of three-symbol groups and checks the text, the result code and the count that
 * come back. Emballe packs a list of symbols into such a stream and EmballeTexte builds that list
 * from plain bytes, so a case can be stated as symbols or as text. Decode feeds the stream to the
 * byte decoder, while Ressource wraps it for the static functions that turn a resource into wide
 * text. The results met here are 0 for success, 2 for too little room, 4 for a malformed stream or
 * resource and 5 for an escape that runs past the input.
 */
#include "util/compress/CDataCompressor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vj {
namespace {

using Octets = std::vector<u8>;

// One symbol; an escape carries the bytes that follow its group (for 39, the
// count byte first).
struct Symbole {
  // 0 to 3 shift to a set for one character, 4 to 7 lock a set, and from 8 on the value selects
  // entry n - 8 of the current set. Under set 3, 38 and 39 are escapes instead.
  int n;
  // Left empty, even for 38 or 39, it does not end the group; the cases with missing escape bytes
  // rely on that.
  Octets apres = {};
};

// Packs symbols three to a group; an escape ends its group (the rest is
// filled with shifts, which the decoder skips) and its bytes follow.
Octets Emballe(const std::vector<Symbole>& symboles) {
  Octets out;
  std::vector<int> groupe;
  Octets apres;
  // Writes the group first and its escape bytes after it, so apres must be set before the call.
  // Both are emptied for the next group.
  const auto fnVide = [&] {
    while (groupe.size() < 3) groupe.push_back(0);
    // The symbols are digits in base 40, at most 39 * 1600 + 39 * 40 + 39 = 63999. Split by 255
    // with 1 added to each part, that gives bytes 251 and 250; neither byte can be 0, which the
    // decoder rejects.
    const int m = groupe[0] * 1600 + groupe[1] * 40 + groupe[2];
    out.push_back(static_cast<u8>(m / 255 + 1));
    out.push_back(static_cast<u8>(m % 255 + 1));
    out.insert(out.end(), apres.begin(), apres.end());
    groupe.clear();
    apres.clear();
  };
  for (const Symbole& s : symboles) {
    groupe.push_back(s.n);
    if (!s.apres.empty()) {
      apres = s.apres;
      fnVide();
    } else if (groupe.size() == 3) {
      fnVide();
    }
  }
  // A single symbol left over takes one byte, n + 1, while two are padded to a full group.
  if (groupe.size() == 1) {
    out.push_back(static_cast<u8>(groupe[0] + 1));
  } else if (groupe.size() == 2) {
    fnVide();
  }
  return out;
}

// What a packing tool does with the shared tables: set 0 stays locked, other
// sets are reached by one-shot shifts, other bytes are escaped one by one.
Octets EmballeTexte(const std::string& s) {
  std::vector<Symbole> v;
  for (unsigned char c : s) {
    const int n0 = CDataCompressor::_nGetValue(c, CHARSET_1);
    if (n0 >= 0) {
      v.push_back({n0});
      continue;
    }
    bool bTrouve = false;
    for (int j = 1; j < 4 && !bTrouve; ++j) {
      const int n = CDataCompressor::_nGetValue(c, static_cast<eCHARSET>(j));
      if (n >= 0) {
        v.push_back({j});
        v.push_back({n});
        bTrouve = true;
      }
    }
    if (!bTrouve) {
      // The shift has to come first: under another set the escape's symbol would select an
      // ordinary byte.
      v.push_back({CSS_SHIFT_4});
      v.push_back({CSS_ECHAPPE_OCTET, {c}});
    }
  }
  return Emballe(v);
}

// Writes each unit low byte first, whatever the host's byte order. A character beyond U+FFFF
// arrives as two surrogates and takes four bytes.
std::string Utf16(const std::u16string& s) {
  std::string v;
  for (char16_t c : s) {
    v.push_back(static_cast<char>(c & 0xFF));
    v.push_back(static_cast<char>(c >> 8));
  }
  return v;
}

struct Resultat {
  int n;
  int nCompte;
  std::string texte;
};

// The 0x7F filler makes a terminator that was not written show up when the text is compared.
Resultat Decode(const Octets& in, int nCapacite) {
  std::string buf(static_cast<size_t>(nCapacite), '\x7F');
  CDataCompressor cl;
  int n = nCapacite;
  const int r = cl.nDeCompress(reinterpret_cast<u8*>(buf.data()), &n, in.data(), static_cast<int>(in.size()));
  return {r, n, buf};
}

// The structure only points at the bytes of data, so data must outlive it.
STRessourceModule Ressource(const Octets& data, u32 type) {
  STRessourceModule st;
  st.dwNumero = 100;
  st.pbyDonnees = data.data();
  st.dwLongueur = static_cast<u32>(data.size());
  st.dwType = type;
  st.nUtilisation = 0;
  return st;
}

TEST(CDataCompressor, TablesAreSortedAndSymbolsFindTheirBytes) {
  // The fourth set stops at 30 entries, symbols 8 to 37, which leaves 38 and 39 free for its
  // escapes.
  const std::pair<const u8*, int> jeux[] = {{CDataCompressor::tabCharset1, 32},
                                            {CDataCompressor::tabCharset2, 32},
                                            {CDataCompressor::tabCharset3, 32},
                                            {CDataCompressor::tabCharset4, 30}};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < jeux[j].second; ++i) {
      if (i > 0) {
        EXPECT_LT(jeux[j].first[i - 1], jeux[j].first[i]) << j << " " << i;
      }
      EXPECT_EQ(CDataCompressor::_nGetValue(jeux[j].first[i], static_cast<eCHARSET>(j)), i + 8);
    }
  }
  EXPECT_EQ(CDataCompressor::_nGetValue(' ', CHARSET_1), 8);
  EXPECT_EQ(CDataCompressor::_nGetValue('z', CHARSET_1), 39);
  EXPECT_EQ(CDataCompressor::_nGetValue('A', CHARSET_1), -1);
  EXPECT_EQ(CDataCompressor::_nGetValue('A', CHARSET_2), 14);
  EXPECT_EQ(CDataCompressor::_nGetValue(0xFF, CHARSET_4), -1);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(CDataCompressor::_nGetCharsetSwitch(static_cast<eCHARSET>(j)), 4 + j);
  EXPECT_EQ(CDataCompressor::_nGetCharsetSwitch(static_cast<eCHARSET>(7)), 8);
  // Shifts 0 to 3 and locks 4 to 7 name the same four sets; from 8 on a symbol names none.
  const int charsets[] = {0, 1, 2, 3, 0, 1, 2, 3, -1, -1};
  for (int s = 0; s < 10; ++s) EXPECT_EQ(CDataCompressor::_nGetCharset(s), charsets[s]) << s;
}

TEST(CDataCompressor, KnownGroups) {
  struct Cas {
    Octets in;
    std::string texte;
  };
  const Cas cas[] = {
      // Symbols 1, 21, 22: m = 1600 + 21 * 40 + 22 = 2462 = 9 * 255 + 167.
      {{0x0A, 0xA8}, "Hi"},
      // A one-shot shift serves one character only: 1, 21, 21 gives "Hh".
      {{0x0A, 0xA7}, "Hh"},
      // Odd length: "abc", then a last byte 6 locks set 1 and adds nothing.
      {Emballe({{14}, {15}, {16}, {5}}), "abc"},
      // Under locked set 3, 39 with a count of 0 copies nothing; decoding
      // goes on after the count byte.
      {Emballe({{7}, {39, {0}}, {4}, {14}}), "a"},
      // 39 with a count: the bytes are copied as they are.
      {Emballe({{7}, {39, {3, 'x', 0x01, 'y'}}, {4}, {14}}), "x\x01ya"},
      // A shift to set 3 makes 38 an escape also while set 3 is locked.
      {Emballe({{7}, {3}, {38, {'Q'}}}), "Q"},
      {Emballe({{1}, {38}}), "Y"},  // 38 under set 1 is its byte 30
      {{}, ""},
  };
  for (const Cas& c : cas) {
    const Resultat r = Decode(c.in, 64);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.nCompte, static_cast<int>(c.texte.size()));
    // Compares one character more than the text, so the terminating zero is checked too.
    EXPECT_EQ(r.texte.substr(0, c.texte.size() + 1), c.texte + '\0');
  }
}

TEST(CDataCompressor, OutputFullIsCutAndTerminated) {
  const Octets in = EmballeTexte("hello");
  const Resultat r = Decode(in, 3);
  // The room includes the terminator, so 3 bytes hold "he". The count still gives the full length,
  // 5; hence 5 bytes are one too few and 6 are enough.
  EXPECT_EQ(r.n, 2);
  EXPECT_EQ(r.nCompte, 5);
  EXPECT_EQ(r.texte, std::string("he\0", 3));
  EXPECT_EQ(Decode(in, 5).n, 2);
  EXPECT_EQ(Decode(in, 6).n, 0);
}

TEST(CDataCompressor, DamagedInput) {
  struct Cas {
    const char* quoi;
    Octets in;
    int n;
  };
  // 0xFF 0xFF stands for 254 * 255 + 254 = 65024, above the largest group, 63999. A last byte of
  // 41 stands for symbol 40, one past the alphabet.
  const Cas cas[] = {
      {"zero first byte", {0x00, 0x05}, 4},
      {"zero second byte", {0x05, 0x00}, 4},
      {"group beyond three symbols", {0xFF, 0xFF}, 4},
      {"zero last byte", {0x0A, 0xA8, 0x00}, 4},
      {"last byte beyond the alphabet", {0x0A, 0xA8, 41}, 4},
      {"escaped byte missing", Emballe({{7}, {38, {}}}), 5},
      {"escaped run cut", Emballe({{7}, {39, {5, 'a', 'b'}}}), 5},
      {"escape count missing", Emballe({{7}, {39, {}}}), 5},
      {"escape as last byte", Emballe({{7}, {8}, {8}, {38}}), 5},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    EXPECT_EQ(Decode(c.in, 64).n, c.n);
  }
}

// Texts are packed byte by byte, so one character may span several symbols or groups. Ill-formed
// sequences must become U+FFFD without losing the valid characters after them.
TEST(CDataCompressor, ResourceTextsOfBothKinds) {
  struct Cas {
    std::string octets;
    u32 type;
    std::wstring texte;
  };
  const Cas cas[] = {
      {"Fen\xC3\xAAtre \xC2\xAB \xC3\xA9t\xC3\xA9 \xC2\xBB : 100% {ok}\n", kRESTYPE_UTF8,
       L"Fen\u00EAtre \u00AB \u00E9t\u00E9 \u00BB : 100% {ok}\n"},
      {Utf16(u"\u00C9t\u00E9 \U0001F600 ok"), kRESTYPE_UTF16, L"\u00C9t\u00E9 \U0001F600 ok"},
      {"a\xC3(b\xF0\x9F\x98", kRESTYPE_UTF8, L"a\uFFFD(b\uFFFD"},  // ill-formed UTF-8
      {Utf16(u"x") + std::string("\x00\xD8", 2) + Utf16(u"y"), kRESTYPE_UTF16, L"x\uFFFDy"},  // lone surrogate
      {"", kRESTYPE_UTF8, L""},
      {std::string(400, 'w'), kRESTYPE_UTF8, std::wstring(400, L'w')},  // heap work buffer
  };
  for (const Cas& c : cas) {
    const Octets data = EmballeTexte(c.octets);
    STRessourceModule st = Ressource(data, c.type);
    std::vector<wchar_t> buf(1000, L'#');
    int n = static_cast<int>(buf.size());
    EXPECT_EQ(CDataCompressor::s_nDeCompress(buf.data(), &n, st), 0);
    EXPECT_EQ(std::wstring(buf.data()), c.texte);
    EXPECT_EQ(n, static_cast<int>(c.texte.size()));

    // This form allocates the string itself, and the caller releases it with std::free.
    wchar_t* psz = CDataCompressor::s_pszDeCompress(st);
    ASSERT_NE(psz, nullptr);
    EXPECT_EQ(std::wstring(psz), c.texte);
    std::free(psz);
  }
}

TEST(CDataCompressor, ResourceBufferTooSmall) {
  const Octets data = EmballeTexte("Bonjour");
  STRessourceModule st = Ressource(data, kRESTYPE_UTF8);
  wchar_t buf[8] = {};
  // n goes in as the room, terminator included, and comes back as the characters written: 5 gives
  // "Bonj" and 4. On a cut, nDeCompress reports the full length instead.
  int n = 5;
  EXPECT_EQ(CDataCompressor::s_nDeCompress(buf, &n, st), 2);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::wstring(buf), L"Bonj");
  n = 7;
  EXPECT_EQ(CDataCompressor::s_nDeCompress(buf, &n, st), 2);
  EXPECT_EQ(std::wstring(buf), L"Bonjou");
  n = 8;
  EXPECT_EQ(CDataCompressor::s_nDeCompress(buf, &n, st), 0);
  EXPECT_EQ(n, 7);
  n = 0;
  EXPECT_EQ(CDataCompressor::s_nDeCompress(buf, &n, st), 2);
  EXPECT_EQ(n, 0);
}

TEST(CDataCompressor, ResourceFailures) {
  const Octets bon = EmballeTexte("texte");
  const Octets abime = {0x0A, 0x00};
  const Octets echappe = Emballe({{7}, {39, {9}}});
  struct Cas {
    const char* quoi;
    STRessourceModule st;
    int n;
  };
  STRessourceModule stSansDonnees = Ressource(bon, kRESTYPE_UTF8);
  // dwLongueur stays non-zero, so the null pointer has to be noticed by itself.
  stSansDonnees.pbyDonnees = nullptr;
  const Cas cas[] = {
      {"kind 0", Ressource(bon, 0), 4},
      {"kind 3", Ressource(bon, 3), 4},
      {"zero byte in a group", Ressource(abime, kRESTYPE_UTF16), 4},
      {"escape past the input", Ressource(echappe, kRESTYPE_UTF8), 5},
      {"length without data", stSansDonnees, 4},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    STRessourceModule st = c.st;
    wchar_t buf[32];
    int n = 32;
    EXPECT_EQ(CDataCompressor::s_nDeCompress(buf, &n, st), c.n);
    // Unlike a short buffer, these failures leave no usable count, only -1.
    EXPECT_EQ(n, -1);
    EXPECT_EQ(CDataCompressor::s_pszDeCompress(st), nullptr);
  }
}

}  // namespace
}  // namespace vj
