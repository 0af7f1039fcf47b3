/*
 * Builds the Latin character table entirely at compile time from the shared case and accent
 * mappings plus two ordered byte lists. Membership of those lists decides both the class of a byte
 * and its sort weight, and the position in a list fixes the order. Static assertions then check
 * the weights before the result is published as a constant, with references to three of its
 * arrays.
 */
#include "util/strings/TableCaracteres.h"

#include "util/strings/TablesLatin1.h"

namespace vj {
namespace {

// Serves the class only: for sorting, tab, line feed and carriage return count as controls and
// 0xA0 falls among the punctuation.
constexpr bool bBlanc(int b) { return b == 9 || b == 10 || b == 13 || b == 32 || b == 0xA0; }

// The controls and the bytes that Windows-1252 leaves unassigned: they sort
// first, in byte order.
constexpr bool bControle(int b) {
  // Byte 0 is left out on purpose of the weighing: it keeps the weight 0 that no other byte may
  // take.
  return (b >= 1 && b < 32) || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// The digits and the numbers that sort among them.
constexpr unsigned char kChiffres[] = {'0', '1', 0xB9, 0xBC, 0xBD, '2', 0xB2, '3', 0xB3, 0xBE,
                                       '4', '5', '6', '7', '8', '9'};

// The letters in sort order, each capital right after its small letter.
constexpr unsigned char kLettres[] = {
    'a', 'A', 0xE1, 0xC1, 0xE0, 0xC0, 0xE2, 0xC2, 0xE5, 0xC5, 0xE4, 0xC4, 0xE3, 0xC3, 0xAA, 0xE6, 0xC6,
    'b', 'B',
    'c', 'C', 0xE7, 0xC7,
    'd', 'D', 0xF0, 0xD0,
    'e', 'E', 0xE9, 0xC9, 0xE8, 0xC8, 0xEA, 0xCA, 0xEB, 0xCB,
    'f', 'F', 0x83,
    'g', 'G', 'h', 'H',
    'i', 'I', 0xED, 0xCD, 0xEC, 0xCC, 0xEE, 0xCE, 0xEF, 0xCF,
    'j', 'J', 'k', 'K', 'l', 'L',
    'm', 'M', 0xB5,
    'n', 'N', 0xF1, 0xD1,
    'o', 'O', 0xF3, 0xD3, 0xF2, 0xD2, 0xF4, 0xD4, 0xF6, 0xD6, 0xF5, 0xD5, 0xF8, 0xD8, 0xBA, 0x9C, 0x8C,
    'p', 'P', 'q', 'Q', 'r', 'R',
    's', 'S', 0x9A, 0x8A, 0xDF,
    't', 'T', 0xFE, 0xDE,
    'u', 'U', 0xFA, 0xDA, 0xF9, 0xD9, 0xFB, 0xDB, 0xFC, 0xDC,
    'v', 'V', 'w', 'W', 'x', 'X',
    'y', 'Y', 0xFD, 0xDD, 0xFF, 0x9F,
    'z', 'Z', 0x9E, 0x8E,
};

constexpr bool bDans(const unsigned char* p, int n, int b) {
  for (int i = 0; i < n; ++i) {
    if (p[i] == b) return true;
  }
  return false;
}

// The order of the tests decides the class. The fractions 0xBC to 0xBE sort among the digits but
// are not letters, so they come out as punctuation. 0xE9 differs from both its unaccented and its
// upper-case form, giving 4 | 2 = 6.
constexpr unsigned char byTypeLatin1(int b) {
  const STTablesLatin1& t = gstTablesLatin1;
  if (bBlanc(b)) return TYPECAR_BLANC;
  if ((b >= '0' && b <= '9') || b == 0xB2 || b == 0xB3 || b == 0xB9) return TYPECAR_CHIFFRE;
  if (!bDans(kLettres, sizeof(kLettres), b)) return TYPECAR_PONCTUATION;
  const unsigned char byAccent = t.bySansAccent[b] != b ? TYPECAR_ACCENT : 0;
  if (t.byMaj[b] != b) return TYPECAR_MINUSCULE | byAccent;
  if (t.byMin[b] != b) return byAccent;
  return 0;  // a letter without case
}

constexpr stCHARTAB stConstruitLatin1() {
  const STTablesLatin1& t = gstTablesLatin1;
  // Zeroes everything, including the weight of byte 0, which the loops below skip.
  stCHARTAB st{};
  for (int i = 0; i < 256; ++i) {
    st.byMajuscule[i] = t.byMaj[i];
    st.byMinuscule[i] = t.byMin[i];
    st.bySansAccent[i] = t.bySansAccent[i];
    st.byType[i] = byTypeLatin1(i);
  }
  // One counter runs through all the passes, so their sequence is the sort order: 37 controls take
  // 1 to 37, then space takes 38. Moving a byte between lists shifts the weights of others, and
  // with them any stored key built from them.
  int nPoids = 1;
  for (int i = 1; i < 256; ++i) {
    if (bControle(i)) st.tabTri[i].byPoids = static_cast<u8>(nPoids++);
  }
  st.tabTri[int{' '}].byPoids = static_cast<u8>(nPoids++);
  for (int i = 1; i < 256; ++i) {
    // Takes whatever no other pass claims, 76 bytes weighing 39 to 114; a letter missing from
    // kLettres would land here.
    if (!bControle(i) && i != ' ' && !bDans(kChiffres, sizeof(kChiffres), i) && !bDans(kLettres, sizeof(kLettres), i)) {
      st.tabTri[i].byPoids = static_cast<u8>(nPoids++);
    }
  }
  for (unsigned char b : kChiffres) st.tabTri[b].byPoids = static_cast<u8>(nPoids++);
  for (unsigned char b : kLettres) st.tabTri[b].byPoids = static_cast<u8>(nPoids++);
  st.nLCID = 1024;
  return st;
}

// Every byte has its own weight, 0 to 255.
constexpr bool bPermutation(const stCHARTAB& st) {
  // 256 bytes without a repeated weight must use all 256 values, so finding no duplicate is
  // enough. A byte listed twice would fail here, as the counter would wrap past 255.
  bool bVu[256] = {};
  for (int i = 0; i < 256; ++i) {
    if (bVu[st.tabTri[i].byPoids]) return false;
    bVu[st.tabTri[i].byPoids] = true;
  }
  return true;
}

constexpr stCHARTAB gstLatin1 = stConstruitLatin1();
static_assert(bPermutation(gstLatin1), "the Latin sort weights order the 256 bytes");
// Pins sample weights, since a reordered list would still be a permutation: 0xE9 is the 30th
// letter, so 131 + 29 = 160.
static_assert(gstLatin1.tabTri[int{' '}].byPoids == 38 && gstLatin1.tabTri[int{'0'}].byPoids == 115 &&
                  gstLatin1.tabTri[int{'9'}].byPoids == 130 && gstLatin1.tabTri[int{'a'}].byPoids == 131 &&
                  gstLatin1.tabTri[int{'b'}].byPoids == 148 && gstLatin1.tabTri[0xE9].byPoids == 160,
              "the Latin weights keep their known values");

}  // namespace

// constinit guarantees the table is ready before any dynamic initialisation, so other static
// objects may use it while they are constructed.
constinit const stCHARTAB gstCharTabLatin1 = gstLatin1;
const u8 (&pToUpper_Latin1)[256] = gstCharTabLatin1.byMajuscule;
const u8 (&pToNoAccent_Latin1)[256] = gstCharTabLatin1.bySansAccent;
const u8 (&pbyCharType_Latin1)[256] = gstCharTabLatin1.byType;

}  // namespace vj
