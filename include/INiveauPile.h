// INiveauPile: one level of the machine's value stack as a component sees
// it, when the machine calls a component function or when a component reads
// or writes a value (a database item above all) from or to the stack. Slot
// order is the machine's (16 entries, the last reserved).
//
// bRemplitPile fills the level from memory of a type word; bEcritVersBuffer
// writes the level's value into memory as a type word. For database items
// the size argument is the item's size in bytes (for decimals
// (precision << 8) | scale; for external enumerations and combinations the
// item's interface) and the options carry the item rules (see the database
// level). Answers are booleans with the error object filled on failure.
#pragma once

namespace vj {

class CAny;
class CXError;
class IObjetComposante;
struct STOCAW;
template <typename T>
class CXYString;

class INiveauPile {
 public:
  virtual bool bRemplitPile(const void* pSource, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                            CXError* pclErreur, const STOCAW* pstOptions) = 0;
  virtual bool bEcritVersBuffer(void* pCible, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                                CXError* pclErreur, const STOCAW* pstOptions) = 0;
  // The level's value area and its type word (null flag masked).
  virtual void Recupere(void** ppValeur, unsigned short* pwType) = 0;
  virtual bool bRecupereAnyObjetOuValeur(CAny* pclValeur, CXError* pclErreur) = 0;
  virtual void EmpileEntier(int n) = 0;
  virtual void EmpileChaine(const wchar_t* psz) = 0;
  virtual void EmpileBooleen(signed char b) = 0;
  virtual bool bEmpileCAny(const CAny* pclValeur, CXError* pclErreur) = 0;
  virtual void EmpileObjetComposante(IObjetComposante* piObjet) = 0;
  virtual bool bRemplitPile_OBSOLETE(const void* pSource, unsigned short wType, unsigned int nOptions,
                                     unsigned long nTaille, CXError* pclErreur, const STOCAW* pstOptions) = 0;
  virtual bool bEcritVersBuffer_OBSOLETE(void* pCible, unsigned short wType, unsigned int nOptions,
                                         unsigned long nTaille, CXError* pclErreur, const STOCAW* pstOptions) = 0;
  virtual int vnGetEntier() = 0;
  virtual void EmpileStringA(const CXYString<char>& cl) = 0;
  virtual void EmpileStringW(const CXYString<wchar_t>& cl) = 0;
  virtual bool bRecupereAnyValeur(CAny* pclValeur, CXError* pclErreur) = 0;
  virtual void _Reserve1() {}

 protected:
  ~INiveauPile() = default;
};

}  // namespace vj
