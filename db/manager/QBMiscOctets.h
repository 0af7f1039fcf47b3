// Byte-string helpers of the engine's utility interface: the big-endian
// increment and decrement of a key's bytes, and the test of whether 8-bit
// text is UTF-8.
#pragma once

namespace vj {

// Adds 1 to the big-endian byte string: each trailing 0xFF becomes 0x00 and
// carries, the first other byte is incremented: true. When every byte was
// 0xFF the string stays all 0xFF: false.
bool QBMISC_bIncVal(unsigned char* pOctets, unsigned int nLongueur);
// Subtracts 1 the same way (0x00 borrows and becomes 0xFF). When every byte
// was 0x00 the string stays all zeros: false.
bool QBMISC_bDecVal(unsigned char* pOctets, unsigned int nLongueur);
// Whether the nLongueur bytes read as UTF-8 with at least one byte above
// 0x7F (plain ASCII is not reported as UTF-8). With bStrict, a sequence
// left unfinished at the end also answers false.
bool bIsTextUTF8(const char* pData, int nLongueur, signed char bStrict);

}  // namespace vj
