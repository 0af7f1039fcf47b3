// Transfer encodings: bytes to text that survives mail, web requests and text
// files, and back. Base64, quoted-printable (plain, with soft line breaks,
// and the mail-header form), URL encoding, hexadecimal, and CUUEncode, a
// wide-character Base64 without padding and with its own line length.
//
// Each encoding comes as a step function, which handles one unit at a cursor
// and advances the cursors, and as a whole-buffer function. The functions keep
// no state and take no lock.
//
// Whole-buffer functions (Transfer*):
// - take the input and its length n; a negative length, or a null input with
//   a positive length, is refused;
// - give a buffer allocated with malloc (the caller frees it with free),
//   always ended by a zero byte that the reported length does not count;
// - on a refused parameter, on an output that would pass 2^31 - 1 bytes, or
//   when memory runs out, set *ppOut to null and *pnOut to 0 (they never
//   throw).
// Decoders never read past the given length and never write past the area
// they allocate (or, for the caller-area Base64 decoder, past
// nMaxDecoded64(n) + 1 bytes).
//
// Step functions read at most the unit they decode and stop at a zero byte:
// a unit cut short by a zero byte is handled like one cut short by the end
// of the input. Their output area must hold the largest unit (3 bytes for
// an escape, 4 for a Base64 group).
#pragma once

#include <cstddef>

namespace vj {

template <typename T> class CXYString;
class CKLBIN;

// The Base64 alphabet of RFC 4648; padding is "=".
inline constexpr char AlphabetBase64[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Every hexadecimal output of the transfer encodings is upper-case.
inline constexpr char hexa[] = "0123456789ABCDEF";

// ---------------------------------------------------------------- Base64

// Encodes the three bytes at p as four characters at pOut (no padding).
void Encode64(const char* p, char* pOut);
// Decodes the four characters at p into three bytes at pOut with the mapping
// of cGetFromAlphabetBase64, unchecked: a character outside the alphabet
// takes part with its own code.
void Decode64(const char* p, char* pOut);
// "+" 62, "/" 63, digits 52 to 61, "A"-"Z" 0 to 25, "a"-"z" 26 to 51; any
// other character is returned as it is.
char cGetFromAlphabetBase64(char c);
// 3 x ceil(n / 4): the most bytes that n characters decode to (0 for n <= 0).
int nMaxDecoded64(int n);

// Encodes n bytes, padded with "=". With bLines a CR LF follows every 54
// input bytes (each 72 characters). The length is 4 x ceil(n / 3), plus
// 2 x floor(n / 54) with bLines.
void TransferEncode(const char* p, int n, char** ppOut, int* pnOut, bool bLines);

// Decodes n characters of Base64 text, line by line (a line ends at a CR).
// CR, LF and space are skipped; a final "=" or "==" of a line (trailing CR,
// LF and spaces aside) is padding; a short last group of two or three
// characters gives one or two bytes, a single leftover character nothing;
// any other character counts, mapped as cGetFromAlphabetBase64 maps it.
// The input is not modified.
// REQUIRES: pOut holds nMaxDecoded64(n) + 1 bytes. The output is ended by a
// zero byte; *pnOut is the byte count (0 for a refused parameter).
void TransferDecode(char* p, int n, char* pOut, int* pnOut);
// The same into a new area of 3 x ceil(n / 4) + 1 bytes.
void TransferDecode(char* p, int n, char** ppOut, int* pnOut);

// Replaces the block's n bytes by their Base64 text, padded, without line
// breaks, and a zero byte that the new length counts: 4 x ceil(n / 3) + 1
// bytes (an empty block becomes the zero byte alone). The string layer's
// codes: 0, 100 no memory, 108 a text longer than STRMEM_LONGUEUR_MAX; the
// block is unchanged on failure.
int EncodeBuffer64(CKLBIN& buffer);

// The first CR among the first n - 1 bytes at p, or null.
const char* pcLookForCRLF(const char* p, int n);

// ------------------------------------------------------ Quoted-printable

// One byte: LF, CR and "!" to "~" except "." and "=" are copied; any other
// byte (space and controls included) becomes "=" and two hexadecimal digits.
void EncodeQP(char** ppIn, char** ppOut);
// The mail-header form: space becomes "_"; LF, CR and "!" to "~" except
// ".", "=" and "_" are copied; any other byte is escaped.
void EncodeQP_Mail(char** ppIn, char** ppOut);
// One unit: "=" followed by CR LF, CR or LF is a soft line break (nothing is
// written); "=" with two hexadecimal digits (either case) gives their byte;
// an "=" followed by anything else is copied as it is; any other byte is
// copied.
void DecodeQP(char** ppIn, char** ppOut);

// EncodeQP over n bytes, no line breaks.
void TransferQPEncode(char* p, int n, char** ppOut, int* pnOut);
// The escapes of EncodeQP with soft line breaks ("=" CR LF): a break follows
// the 73rd character written since the previous one, and comes earlier
// when an escape would pass that column, so that no line passes 74
// characters with its "=".
void TransferQPEncodeAvecSoftRC(char* p, int n, char** ppOut, int* pnOut);
// bMail: the escapes of EncodeQP_Mail; otherwise those of EncodeQP. bLines:
// a hard CR LF follows the 74th character written since the previous one,
// earlier when an escape would pass that column.
void TransferQPEncodeExtended(char* p, int n, char** ppOut, int* pnOut, bool bMail, bool bLines);
// Decodes soft line breaks and escapes as DecodeQP does; every other byte,
// a CR LF of the text included, is copied.
void TransferQPDecode(char* p, int n, char** ppOut, int* pnOut);

// ------------------------------------------------------------------- URL

// One byte: "0"-"9", "A"-"Z", "a"-"z" are copied, space becomes "+", any
// other byte becomes "%" and two hexadecimal digits.
void EncodeURL(char** ppIn, char** ppOut);
// One unit: "%" and the two characters after it give one byte, read as
// hexadecimal the way strtol reads them (a first character that is no digit
// gives 0, a second that is none is ignored); a "%" with fewer than two
// characters left is copied as it is; "+" gives a space; any other byte is
// copied.
void DecodeURL(char** ppIn, char** ppOut);
// The same over a whole 8-bit shared string, replaced by the result. They
// return the string layer's codes: 0, 100 no memory (the string is then
// unchanged), 108 a result of more than STRMEM_LONGUEUR_MAX characters.
int EncodeURL(CXYString<char>& str);
int DecodeURL(CXYString<char>& str);
void TransferURLEncode(char* p, int n, char** ppOut, int* pnOut);
void TransferURLDecode(char* p, int n, char** ppOut, int* pnOut);

// ----------------------------------------------------------- Hexadecimal

// One byte as two digits, the high one first.
void EncodeHexa(const char** ppIn, char** ppOut);
// One unit: an LF is skipped, a CR is skipped with an LF that follows it;
// otherwise two characters give one byte (read as strtol reads base 16); a
// lone last character gives the byte of its own value.
void DecodeHexa(const char** ppIn, char** ppOut);
// Two digits per byte. With bLines a CR LF follows every 74 digits (37 bytes)
// except at the very end.
void TransferHexaEncode(const char* p, int n, char** ppOut, int* pnOut, bool bLines);
// Pairs of digits to bytes, line breaks skipped as DecodeHexa skips them, so
// that the output of TransferHexaEncode with or without bLines decodes back.
void TransferHexaDecode(const char* p, int n, char** ppOut, int* pnOut);

// ------------------------------------------------------------ Wide Base64

// Base64 in wide characters without padding: a last group of one byte gives
// two characters, of two bytes three. Decoding maps any character outside
// the alphabet to 63.
class CUUEncode {
 public:
  // Encodes n bytes; after every nGroupsPerLine-th full group a CR LF is
  // added; ends the output with a zero. Returns the characters written (the
  // count alone when pOut is null). nGroupsPerLine 0 is refused: nothing is
  // written and 0 is returned.
  static unsigned long nEncode(unsigned char* p, unsigned long n, unsigned long nGroupsPerLine,
                               wchar_t* pOut);
  // Measures, allocates count + 1 wide characters with malloc, encodes.
  // Returns the count; pOut is null (and 0 returned) when the allocation
  // fails or nGroupsPerLine is 0.
  static unsigned long nEncodeEtAlloue(unsigned char* p, unsigned long n,
                                       unsigned long nGroupsPerLine, wchar_t*& pOut);
  // Decodes a zero-terminated wide text: a CR or LF where a group would
  // begin is skipped; a last group of 2 or 3 characters gives 1 or 2 bytes,
  // a single leftover character nothing. Returns the bytes (the count alone
  // when pOut is null).
  static unsigned long nDecode(const wchar_t* p, unsigned char* pOut);
  // Measures, allocates that many bytes with malloc (null for none), decodes.
  // Returns the count; pOut is null and 0 returned when the allocation fails.
  static unsigned long nDecodeEtAlloue(const wchar_t* p, unsigned char*& pOut);

 private:
  static wchar_t __cEncodeByte(unsigned char by);
  static unsigned char __byDecodeChar(wchar_t c);
};

}  // namespace vj
