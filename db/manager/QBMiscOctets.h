// Byte-string helpers of the engine's utility interface: the big-endian
// increment and decrement of a key's bytes, the OEM accented letters made
// Windows-1252 in place, and the test of whether 8-bit text is UTF-8.
#pragma once

namespace vj {

// Adds 1 to the big-endian byte string: each trailing 0xFF becomes 0x00 and
// carries, the first other byte is incremented: true. When every byte was
// 0xFF the string stays all 0xFF: false.
bool QBMISC_bIncVal(unsigned char* pOctets, unsigned int nLongueur);
// Subtracts 1 the same way (0x00 borrows and becomes 0xFF). When every byte
// was 0x00 the string stays all zeros: false.
bool QBMISC_bDecVal(unsigned char* pOctets, unsigned int nLongueur);
// The OEM accented letters of the nLongueur bytes become their Windows-1252
// letters, in place (0x81 u diaeresis, 0x82 e acute, 0x83 a circumflex,
// 0x84 a diaeresis, 0x85 a grave, 0x87 c cedilla, 0x88 to 0x8C e
// circumflex, e diaeresis, e grave, i diaeresis, i circumflex, 0x93 o
// circumflex, 0x94 o diaeresis, 0x96 u circumflex, 0x97 u grave); every
// other byte stays.
void QBMISC_ConvertOem2Ansi(char* pszTexte, int nLongueur);
// Whether the nLongueur bytes read as UTF-8 with at least one byte above
// 0x7F (plain ASCII is not reported as UTF-8). With bStrict, a sequence
// left unfinished at the end also answers false.
bool bIsTextUTF8(const char* pData, int nLongueur, signed char bStrict);

}  // namespace vj
