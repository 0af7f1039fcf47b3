// CCryptHomeMade: the system's own reversible byte scrambler, and its key
// derivation from passwords.
//
// This is an obfuscation, not a cipher: its constants and its two built-in
// keys are compiled into every build, so anyone holding a build can undo it,
// and it resists no analysis. It exists because stored files (serialisation
// buffers of cipher method 1, execution logs, data-file headers, scheduled
// tasks) and peers use it. The built-in values are part of that format:
// data scrambled by a build can only be read by a build with the same ones,
// so they never change. Never take it as protection of a secret.
//
// Crypt and Uncrypt keep the length; Uncrypt undoes Crypt for the same key.
#pragma once

#include "util/crypto/CCrypt.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCryptHomeMade : public CCrypt {
 public:
  // bClePropre selects which built-in key scrambles the bytes during the
  // key derivation; every holder in the system leaves it false.
  explicit CCryptHomeMade(bool bClePropre = false);

  // Derive the key into the object's own key. True.
  bool bSetPassword(const wchar_t* pszMotDePasse) override;
  bool bSetPasswordAnsi(const char* pszMotDePasse) override;
  // A non-null pCle serves for this call only; the object's key stays.
  bool Crypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16] = nullptr) override;
  bool Uncrypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16] = nullptr) override;
  void BuildCryptKeyBinary(unsigned char (*pCle)[16], const void* pOctets, unsigned long nTaille) override;

  bool bClePropre() const { return m_bClePropre; }

 private:
  bool m_bClePropre;
};

}  // namespace vj
