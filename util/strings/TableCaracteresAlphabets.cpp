// The 8-bit character tables of the alphabets other than Latin, and the
// choice of a table by locale identifier.
//
// Each table follows the Windows code page of its alphabet: every byte is
// read through the code page (the string library's converters), and its
// case pair, its letter without accent, its class and its weight come from
// the character it stands for. A case pair or a base letter is used only
// when the code page holds it; otherwise the byte maps to itself. Bytes the
// code page leaves unassigned are classed with the controls; in the
// double-byte pages (Japanese, Chinese, Korean) a byte that is not a
// character by itself (a lead byte) is a letter without case, weighed
// after the letters.
//
// Weights, a total order of the 256 bytes as in the Latin table: byte 0,
// then the controls and unassigned bytes, the space, the punctuation and
// symbols (byte order), the digits (by value), the letters (by their base
// letter, the plain letter before its accented forms, the lower case just
// before the upper case), then the lead bytes.
//
// The tables are built once, the first time one is asked for, under a
// once-flag: they are read only afterwards.
#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "util/strings/CodePages.h"
#include "util/strings/TableCaracteres.h"

namespace vj {

stCHARTAB gstCharTabArabe;
stCHARTAB gstCharTabRusse;
stCHARTAB gstCharTabChinoisTraditionnel;
stCHARTAB gstCharTabChinoisModerne;
stCHARTAB gstCharTabPolonais;
stCHARTAB gstCharTabGrec;
stCHARTAB gstCharTabHebreu;
stCHARTAB gstCharTabJaponais;
stCHARTAB gstCharTabCoreen;
stCHARTAB gstCharTabThai;
stCHARTAB gstCharTabTurc;
stCHARTAB gstCharTabEstonien;
stCHARTAB gstCharTabVietnamien;

namespace {

constexpr u32 kCARACTERE_ABSENT = 0xFFFFFFFFu;

// The letter without accent of Latin Extended-A (U+0100 to U+017F); '.'
// keeps the letter itself.
constexpr char kBaseLatinEtenduA[] =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "Ii..JjKk.LlLlLlL"
    "lLlNnNnNnn..OoOo"
    "Oo..RrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
static_assert(sizeof(kBaseLatinEtenduA) == 129);

// The Latin-1 letters without accent (U+00C0 to U+00FF); '.' keeps it.
constexpr char kBaseLatin1[] =
    "AAAAAA.CEEEEIIII"
    ".NOOOOO.OUUUUY.."
    "aaaaaa.ceeeeiiii"
    ".nooooo.ouuuuy.y";
static_assert(sizeof(kBaseLatin1) == 65);

// The other case of a character, or itself.
u32 nAutreCasse(u32 c, bool bVersMajuscule) {
  auto paire = [&](u32 nMaj, u32 nMin) -> u32 {
    if (bVersMajuscule) return c == nMin ? nMaj : c;
    return c == nMaj ? nMin : c;
  };
  if (c < 0x80) {
    if (bVersMajuscule && c >= 'a' && c <= 'z') return c - 32;
    if (!bVersMajuscule && c >= 'A' && c <= 'Z') return c + 32;
    return c;
  }
  if (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7 && c != 0xDF) {
    return c < 0xE0 ? paire(c, c + 32) : paire(c - 32, c);
  }
  if (c == 0xFF || c == 0x178) return paire(0x178, 0xFF);
  if (c == 0x130 || c == 0x131) return bVersMajuscule ? (c == 0x131 ? 'I' : c) : (c == 0x130 ? 'i' : c);
  if ((c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) || (c >= 0x14A && c <= 0x177)) {
    return (c & 1) == 0 ? paire(c, c + 1) : paire(c - 1, c);
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c & 1) == 1 ? paire(c, c + 1) : paire(c - 1, c);
  }
  if (c == 0x1A0 || c == 0x1A1) return paire(0x1A0, 0x1A1);
  if (c == 0x1AF || c == 0x1B0) return paire(0x1AF, 0x1B0);
  // Greek.
  if (c == 0x3C2) return bVersMajuscule ? 0x3A3 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return paire(c, c + 32);
  if (c >= 0x3B1 && c <= 0x3CB) return paire(c - 32, c);
  if (c == 0x386 || c == 0x3AC) return paire(0x386, 0x3AC);
  if (c >= 0x388 && c <= 0x38A) return paire(c, c + 37);
  if (c >= 0x3AD && c <= 0x3AF) return paire(c - 37, c);
  if (c == 0x38C || c == 0x3CC) return paire(0x38C, 0x3CC);
  if (c == 0x38E || c == 0x38F) return paire(c, c + 63);
  if (c == 0x3CD || c == 0x3CE) return paire(c - 63, c);
  // Cyrillic.
  if (c >= 0x410 && c <= 0x42F) return paire(c, c + 32);
  if (c >= 0x430 && c <= 0x44F) return paire(c - 32, c);
  if (c >= 0x400 && c <= 0x40F) return paire(c, c + 80);
  if (c >= 0x450 && c <= 0x45F) return paire(c - 80, c);
  if (c == 0x490 || c == 0x491) return paire(0x490, 0x491);
  return c;
}

// The letter without its accent (same case), or itself.
u32 nSansAccent(u32 c) {
  if (c >= 0xC0 && c <= 0xFF) return kBaseLatin1[c - 0xC0] == '.' ? c : static_cast<u32>(kBaseLatin1[c - 0xC0]);
  if (c >= 0x100 && c <= 0x17F) {
    return kBaseLatinEtenduA[c - 0x100] == '.' ? c : static_cast<u32>(kBaseLatinEtenduA[c - 0x100]);
  }
  switch (c) {
    case 0x1A0: return 'O';
    case 0x1A1: return 'o';
    case 0x1AF: return 'U';
    case 0x1B0: return 'u';
    case 0x386: return 0x391;
    case 0x388: return 0x395;
    case 0x389: return 0x397;
    case 0x38A: case 0x3AA: return 0x399;
    case 0x38C: return 0x39F;
    case 0x38E: case 0x3AB: return 0x3A5;
    case 0x38F: return 0x3A9;
    case 0x390: case 0x3AF: case 0x3CA: return 0x3B9;
    case 0x3AC: return 0x3B1;
    case 0x3AD: return 0x3B5;
    case 0x3AE: return 0x3B7;
    case 0x3B0: case 0x3CB: case 0x3CD: return 0x3C5;
    case 0x3CC: return 0x3BF;
    case 0x3CE: return 0x3C9;
    case 0x401: return 0x415;
    case 0x451: return 0x435;
    default: return c;
  }
}

bool bLettre(u32 c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x386 && c <= 0x3FF && c != 0x387) ||
         (c >= 0x400 && c <= 0x52F && !(c >= 0x482 && c <= 0x489)) || (c >= 0x5D0 && c <= 0x5F2) ||
         (c >= 0x620 && c <= 0x64A) || (c >= 0x66E && c <= 0x6D3) || (c >= 0xE01 && c <= 0xE30) ||
         c == 0xE32 || c == 0xE33 || (c >= 0xE40 && c <= 0xE46) || (c >= 0x3040 && c <= 0x30FF) ||
         (c >= 0xFF66 && c <= 0xFF9D);
}

// The value of a digit, or -1.
int nChiffre(u32 c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c == 0xB9) return 1;
  if (c == 0xB2 || c == 0xB3) return static_cast<int>(c - 0xB0);
  if (c >= 0x660 && c <= 0x669) return static_cast<int>(c - 0x660);
  if (c >= 0x6F0 && c <= 0x6F9) return static_cast<int>(c - 0x6F0);
  if (c >= 0xE50 && c <= 0xE59) return static_cast<int>(c - 0xE50);
  return -1;
}

bool bBlanc(u32 c) { return c == 9 || c == 10 || c == 13 || c == 32 || c == 0xA0; }
bool bControle(u32 c) { return c < 32 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void Construit(stCHARTAB& st, unsigned int nCodePage, u32 nLCID, bool bDoubleOctet) {
  std::array<u32, 256> tabCar{};
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    wchar_t w[2] = {};
    tabCar[i] = MultiByteToWideChar(nCodePage, kMBStrict, &c, 1, w, 2) == 1 ? static_cast<u32>(w[0])
                                                                              : kCARACTERE_ABSENT;
  }
  tabCar[0] = 0;
  // The byte of a character in this page (the first one), or -1.
  auto nOctet = [&](u32 c) {
    for (int i = 0; i < 256; ++i) {
      if (tabCar[i] == c) return i;
    }
    return -1;
  };
  auto nDansPage = [&](int b, u32 c) {
    const int n = c != tabCar[b] ? nOctet(c) : b;
    return static_cast<u8>(n >= 0 ? n : b);
  };
  enum EGroupe { CONTROLE, ESPACE, PONCTUATION, CHIFFRE, LETTRE, AMORCE };
  struct STOrdre {
    int nGroupe;
    u32 nCle1, nCle2, nCle3, nCle4;
    int nOctet;
  };
  std::vector<STOrdre> tabOrdre;
  for (int b = 0; b < 256; ++b) {
    const u32 c = tabCar[b];
    st.byMajuscule[b] = st.byMinuscule[b] = st.bySansAccent[b] = static_cast<u8>(b);
    if (c == kCARACTERE_ABSENT) {
      const bool bAmorce = bDoubleOctet && b >= 0x80;
      st.byType[b] = bAmorce ? 0 : TYPECAR_PONCTUATION;
      tabOrdre.push_back({bAmorce ? AMORCE : CONTROLE, 0, 0, 0, 0, b});
      continue;
    }
    if (bBlanc(c)) {
      st.byType[b] = TYPECAR_BLANC;
      tabOrdre.push_back({c == ' ' ? ESPACE : (c == 0xA0 ? PONCTUATION : CONTROLE), 0, 0, 0, 0, b});
      continue;
    }
    if (b == 0 || bControle(c)) {
      st.byType[b] = TYPECAR_PONCTUATION;
      tabOrdre.push_back({CONTROLE, 0, 0, 0, 0, b});
      continue;
    }
    if (const int n = nChiffre(c); n >= 0) {
      st.byType[b] = TYPECAR_CHIFFRE;
      tabOrdre.push_back({CHIFFRE, static_cast<u32>(n), c, 0, 0, b});
      continue;
    }
    if (!bLettre(c)) {
      st.byType[b] = TYPECAR_PONCTUATION;
      tabOrdre.push_back({PONCTUATION, 0, 0, 0, 0, b});
      continue;
    }
    const u32 cMaj = nAutreCasse(c, true);
    const u32 cMin = nAutreCasse(c, false);
    const u32 cBase = nSansAccent(c);
    st.byMajuscule[b] = nDansPage(b, cMaj);
    st.byMinuscule[b] = nDansPage(b, cMin);
    st.bySansAccent[b] = nDansPage(b, cBase);
    const bool bAccent = st.bySansAccent[b] != b;
    const bool bMinuscule = st.byMajuscule[b] != b;
    st.byType[b] = static_cast<u8>((bMinuscule ? TYPECAR_MINUSCULE : 0) | (bAccent ? TYPECAR_ACCENT : 0));
    // Base letter (lower case), plain before accented, lower before upper.
    const u32 cBaseMin = nAutreCasse(cBase, false);
    tabOrdre.push_back({LETTRE, cBaseMin, bAccent ? 1u : 0u, cMin, cMin == c ? 0u : 1u, b});
  }
  std::stable_sort(tabOrdre.begin(), tabOrdre.end(), [](const STOrdre& a, const STOrdre& b) {
    if ((a.nOctet == 0) != (b.nOctet == 0)) return a.nOctet == 0;
    if (a.nGroupe != b.nGroupe) return a.nGroupe < b.nGroupe;
    if (a.nCle1 != b.nCle1) return a.nCle1 < b.nCle1;
    if (a.nCle2 != b.nCle2) return a.nCle2 < b.nCle2;
    if (a.nCle3 != b.nCle3) return a.nCle3 < b.nCle3;
    if (a.nCle4 != b.nCle4) return a.nCle4 < b.nCle4;
    return a.nOctet < b.nOctet;
  });
  for (std::size_t i = 0; i < tabOrdre.size(); ++i) {
    st.tabTri[tabOrdre[i].nOctet].byPoids = static_cast<u8>(i);
    st.tabTri[tabOrdre[i].nOctet].byInutilise = 0;
  }
  st.nLCID = nLCID;
  st.nReserve[0] = st.nReserve[1] = 0;
}

void ConstruitTout() {
  Construit(gstCharTabArabe, 1256, 0x401, false);
  Construit(gstCharTabRusse, 1251, 0x419, false);
  Construit(gstCharTabChinoisTraditionnel, 950, 0x404, true);
  Construit(gstCharTabChinoisModerne, 936, 0x804, true);
  Construit(gstCharTabPolonais, 1250, 0x415, false);
  Construit(gstCharTabGrec, 1253, 0x408, false);
  Construit(gstCharTabHebreu, 1255, 0x40D, false);
  Construit(gstCharTabJaponais, 932, 0x411, true);
  Construit(gstCharTabCoreen, 949, 0x412, true);
  Construit(gstCharTabThai, 874, 0x41E, false);
  Construit(gstCharTabTurc, 1254, 0x41F, false);
  Construit(gstCharTabEstonien, 1257, 0x425, false);
  Construit(gstCharTabVietnamien, 1258, 0x42A, false);
}

const stCHARTAB* pstAlphabet(stCHARTAB& st) {
  static std::once_flag s_clUneFois;
  std::call_once(s_clUneFois, ConstruitTout);
  return &st;
}

}  // namespace

const stCHARTAB* pstGetCharTabForLCID(unsigned int nLCID) {
  if (nLCID == 0 || nLCID == 0x400 || nLCID == 0x40C) return &gstCharTabLatin1;
  const unsigned int nPrincipale = nLCID & 0x3FF;
  const unsigned int nSous = (nLCID >> 10) & 0x3F;
  switch (nPrincipale) {
    case 1: return pstAlphabet(gstCharTabArabe);
    case 2: case 25: case 34: case 47: return pstAlphabet(gstCharTabRusse);
    case 4:
      if (nSous == 1) return pstAlphabet(gstCharTabChinoisTraditionnel);
      if (nSous == 2) return pstAlphabet(gstCharTabChinoisModerne);
      return nullptr;
    case 5: case 14: case 21: case 24: case 26: case 27: case 36: return pstAlphabet(gstCharTabPolonais);
    case 8: return pstAlphabet(gstCharTabGrec);
    case 13: return pstAlphabet(gstCharTabHebreu);
    case 17: return pstAlphabet(gstCharTabJaponais);
    case 18: return pstAlphabet(gstCharTabCoreen);
    case 30: return pstAlphabet(gstCharTabThai);
    case 31: return pstAlphabet(gstCharTabTurc);
    case 38: return pstAlphabet(gstCharTabEstonien);
    case 42: return pstAlphabet(gstCharTabVietnamien);
    default: return nullptr;
  }
}

}  // namespace vj
