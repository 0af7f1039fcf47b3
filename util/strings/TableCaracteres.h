// The 8-bit character tables, one per alphabet family, by which the
// machine's locale information (CInfoLocale) maps, weighs and classes the
// bytes of 8-bit texts. They live in the string library because the sort
// keys of stored indexes are made of their weights in every process, the
// machine's locale information published or not (CInfoLocaleDefaut).
//
// stCHARTAB, fields in order:
//   byMajuscule[256]   upper-case form of each byte
//   byMinuscule[256]   lower-case form
//   bySansAccent[256]  the letter without its accent, same case
//   byType[256]        class of the byte (TYPECAR_ bits below)
//   tabTri[256]        sort entries {weight, unused byte}
//   nLCID              the table's locale identifier
//   nReserve[2]
//
// The Latin table (gstCharTabLatin1, LCID 1024) follows Windows-1252; its
// case and accent rules are the string library's (util/strings/
// TablesLatin1.h). Types: 0 upper-case letters and the letters without case
// (ƒ ª µ º ß), 1 digits (with ¹ ² ³), 2 lower-case letters, 4 accented
// upper-case letters, 6 accented lower-case letters, 8 controls, punctuation
// and symbols, 0x18 tab, line feed, carriage return, space and no-break
// space. Sort weights are a total order of the 256 bytes: byte 0 weighs 0;
// the other controls and the unassigned bytes 1 to 37, space 38, the other
// punctuation and symbols 39 to 114 in byte order, the digits 115 to 130
// (0 1 ¹ ¼ ½ 2 ² 3 ³ ¾ 4 ... 9), the letters 131 to 255 alphabetically, each
// lower-case letter just before its capital and the accented forms after
// their base letter (a A á Á à À â Â å Å ä Ä ã Ã ª æ Æ b B c C ç Ç ...).
//
// The other alphabets' tables (TableCaracteresAlphabets.cpp) follow the
// Windows code page of their alphabet; they are filled the first time
// pstGetCharTabForLCID gives one of them, and only read afterwards.
// pstGetCharTabForLCID, by the LCID's primary language (its low 10 bits) and
// sub-language (the next 6): 0, 0x400 and 0x40C Latin; 1 Arabic; 2, 25, 34,
// 47 Cyrillic; 4 with sub-language 1 Chinese traditional, 2 Chinese
// simplified; 5, 14, 21, 24, 26, 27, 36 Central European; 8 Greek; 13
// Hebrew; 17 Japanese; 18 Korean; 30 Thai; 31 Turkish; 38 Baltic; 42
// Vietnamese; no table for any other (the locale information then serves
// the Latin one).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// Bits of stCHARTAB::byType.
inline constexpr unsigned char TYPECAR_CHIFFRE = 0x01;
inline constexpr unsigned char TYPECAR_MINUSCULE = 0x02;
inline constexpr unsigned char TYPECAR_ACCENT = 0x04;
inline constexpr unsigned char TYPECAR_PONCTUATION = 0x08;  // controls, punctuation, symbols, white space
inline constexpr unsigned char TYPECAR_BLANC = 0x18;        // white space (with the bit above)

struct stCHARTAB {
  struct STTri {
    u8 byPoids;
    u8 byInutilise;
  };
  u8 byMajuscule[256];
  u8 byMinuscule[256];
  u8 bySansAccent[256];
  u8 byType[256];
  STTri tabTri[256];
  u32 nLCID;
  u32 nReserve[2];
};

extern const stCHARTAB gstCharTabLatin1;
// Filled by the first pstGetCharTabForLCID that gives one of them.
extern stCHARTAB gstCharTabArabe;
extern stCHARTAB gstCharTabRusse;
extern stCHARTAB gstCharTabChinoisTraditionnel;
extern stCHARTAB gstCharTabChinoisModerne;
extern stCHARTAB gstCharTabPolonais;
extern stCHARTAB gstCharTabGrec;
extern stCHARTAB gstCharTabHebreu;
extern stCHARTAB gstCharTabJaponais;
extern stCHARTAB gstCharTabCoreen;
extern stCHARTAB gstCharTabThai;
extern stCHARTAB gstCharTabTurc;
extern stCHARTAB gstCharTabEstonien;
extern stCHARTAB gstCharTabVietnamien;
// The Latin table's mappings, used directly where a rule is Latin whatever
// the locale.
extern const u8 (&pToUpper_Latin1)[256];
extern const u8 (&pToNoAccent_Latin1)[256];
extern const u8 (&pbyCharType_Latin1)[256];

// The table of an LCID's alphabet; null when there is none.
const stCHARTAB* pstGetCharTabForLCID(unsigned int nLCID);

// The 8-bit mapping of a text by a table, as the machine's locale
// information maps under the table's LCID. STRMAP_ flags: 2 removes the
// accents, then 1 maps to upper case (0x100 to lower case); 4 drops what the
// table classes as punctuation, symbols or white space; 0x800, alone or with
// 1 and 2, drops white space; any other combination maps to nothing. A
// length of -1 means up to the terminator. Without a destination, the
// length needed plus 1; else at most nSize - 1 bytes and a terminator are
// written and the bytes written answered.
int STR_nMapStringTable(const stCHARTAB& st, unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc,
                        long nSrc);

}  // namespace vj
