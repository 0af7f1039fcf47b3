// CCrypt: the base of the in-place ciphers keyed by 16 bytes (RC5 and the
// system's own scrambler), with the turning of passwords into key bytes.
//
// Texts enciphered through these classes are stored in files and sent to
// peers, so every step of a cipher and of its key derivation is a format:
// changing one makes existing data unreadable. They are what the formats
// require, not strong protection: RC5 chains without an initial vector
// (equal texts under one key give equal cipher texts) and the own scrambler
// is an obfuscation whose built-in keys anyone holding a build can read.
// Do not rely on either to keep a secret from someone who has the data.
//
// A cipher is built with a zero key, is given a key or a password, then
// enciphers and deciphers any number of buffers. Reference counted
// (CVJUnknown); not locked: one thread at a time uses an object.
#pragma once

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCrypt : public CVJUnknown {
 public:
  CCrypt();
  ~CCrypt() override;

  // Copies min(nTaille, 16) bytes into the key and zero-fills the rest.
  // True (a subclass may fail to prepare the key).
  virtual bool bSetCryptKey(const void* pCle, unsigned long nTaille);
  // Copies the 16 bytes into the key. True (see above).
  virtual bool bSetCryptKey(const unsigned char (*pCle)[16]);

  // Derives a key from a wide password with this cipher's own derivation
  // (BuildCryptKeyBinary) and writes it to *pCle; the object's key is not
  // touched unless pCle designates it. A null password counts as empty. A
  // password whose every character is in Windows-1252 gives its Windows-1252
  // bytes, so it derives the same key as its 8-bit form; any other password
  // gives the low 16 bits of each character but the last, little-endian
  // (the last character is left out: stored keys depend on that).
  virtual void BuildCryptKey(unsigned char (*pCle)[16], const wchar_t* pszMotDePasse);
  // The same from the bytes of an 8-bit password (strlen; null = empty).
  virtual void BuildCryptKeyAnsi(unsigned char (*pCle)[16], const char* pszMotDePasse);

  // Derive the object's key from a password and take it.
  virtual bool bSetPassword(const wchar_t* pszMotDePasse) = 0;
  virtual bool bSetPasswordAnsi(const char* pszMotDePasse) = 0;
  // Encipher or decipher nTaille bytes in place. With a non-null pCle, that
  // key is used (each subclass says whether it keeps it). False when the
  // buffer is untouched because the cipher cannot run (no key table, or a
  // null buffer with a non-zero size); an empty buffer gives true.
  virtual bool Crypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16] = nullptr) = 0;
  virtual bool Uncrypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16] = nullptr) = 0;
  // Derives a key from any byte string, the empty one included.
  virtual void BuildCryptKeyBinary(unsigned char (*pCle)[16], const void* pOctets, unsigned long nTaille) = 0;

  const unsigned char* pbyGetCle() const { return m_abyCle; }

 protected:
  unsigned char m_abyCle[16];
};

}  // namespace vj
