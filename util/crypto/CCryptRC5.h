// CCryptRC5: RC5-32 with 12 or 16 rounds over 8-byte blocks, with the
// system's own chaining and its own handling of a tail under 8 bytes.
//
// Each block, read as a little-endian u64, is XORed with the previous cipher
// block (zero before the first: every call starts its chain afresh, there
// is no initial vector), then enciphered with A = its upper half (bytes
// 4-7) and B = its lower half (bytes 0-3), and written back as A:B. The
// halves are the other way round from the published RC5 byte order: a
// published vector holds once the two 4-byte halves of the plain and of the
// cipher block are swapped. A tail byte is chained to the byte before it
// and enciphered alone by a 4-bit form of the rounds.
//
// Files and peers depend on every one of these steps (see CCrypt.h on what
// that does and does not protect).
#pragma once

#include "util/crypto/CCrypt.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCryptRC5 : public CCrypt {
 public:
  // nTours: 12 or 16 as the format asks (RC5 allows 0 to 255; a count
  // outside that range leaves the cipher without a key table).
  explicit CCryptRC5(int nTours);
  ~CCryptRC5() override;
  CCryptRC5(const CCryptRC5&) = delete;
  CCryptRC5& operator=(const CCryptRC5&) = delete;

  // Take the key and rebuild the key table; false when the table cannot
  // be made (the cipher then refuses to run).
  bool bSetCryptKey(const void* pCle, unsigned long nTaille) override;
  bool bSetCryptKey(const unsigned char (*pCle)[16]) override;

  bool bSetPassword(const wchar_t* pszMotDePasse) override;
  bool bSetPasswordAnsi(const char* pszMotDePasse) override;
  // A non-null pCle becomes the object's key (table rebuilt) and stays.
  bool Crypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16] = nullptr) override;
  bool Uncrypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16] = nullptr) override;
  // The bytes, a 0x01 and their u32 length at the end of a zeroed run of
  // 64-byte blocks go through the 1993 SHA rounds (words little-endian,
  // working variables carried from block to block); the key is the first
  // four state words, little-endian.
  void BuildCryptKeyBinary(unsigned char (*pCle)[16], const void* pOctets, unsigned long nTaille) override;

  int nGetTours() const { return m_nTours; }
  bool bAUneTable() const { return m_pnTable != nullptr; }

 private:
  bool __bInitTableCle();
  bool __bPret(const unsigned char (*pCle)[16]);

  int m_nTours;
  u32* m_pnTable = nullptr;  // 2 * rounds + 2 words, made when a key is set
};

}  // namespace vj
