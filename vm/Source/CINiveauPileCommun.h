// The stack levels that components read and write:
// - CINiveauPileCommun: fills the slot through the fill table, writes it
//   into memory through the conversion matrix, reads it as a dynamic value,
//   pushes strings and dynamic values.
// - CINiveauPileEmpileAnsi: a level only for pushing, that pushes Unicode
//   dynamic values as 8-bit strings of its code page; every read answers
//   false and leaves the slot alone.
// - CINiveauPileQB: exchanges the value of a database item (bytes inside a
//   record) with the slot, with the item's size, trimming and padding rules
//   (options below).
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/Source/CINiveauPileBase.h"

namespace vj {

class CINiveauPileCommun : public CINiveauPileBase {
 public:
  using CINiveauPileBase::CINiveauPileBase;

  // The fill entry of the type word's low byte, with no source descriptor
  // (fixed strings read up to their zero); the null flag propagated.
  bool bRemplitPile(const void* pSource, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                    CXError* pclErreur, const STOCAW* pstOptions) override;
  // The slot's value (its first value for a multi-type slot) converted into
  // memory as the type; a failure reports the invalid conversion (place 67).
  bool bEcritVersBuffer(void* pCible, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                        CXError* pclErreur, const STOCAW* pstOptions) override;
  void Recupere(void** ppValeur, unsigned short* pwType) override;
  bool bRecupereAnyObjetOuValeur(CAny* pclValeur, CXError* pclErreur) override;
  bool bRecupereAnyValeur(CAny* pclValeur, CXError* pclErreur) override;
  // A new shared copy (null for absent or empty), type 16, owner 1.
  void EmpileChaine(const wchar_t* psz) override;
  bool bEmpileCAny(const CAny* pclValeur, CXError* pclErreur) override;
  // The slot shares the string: type 19 / 16, owner 1.
  void EmpileStringA(const CXYString<char>& cl) override;
  void EmpileStringW(const CXYString<wchar_t>& cl) override;

  static constexpr int kLIEU_CONVERSION = 67;
};

class CINiveauPileEmpileAnsi : public CINiveauPileCommun {
 public:
  CINiveauPileEmpileAnsi(CVM* pclVM, CSLevel* pclNiveau, u32 nCodePage)
      : CINiveauPileCommun(pclVM, pclNiveau), m_nCodePage(nCodePage) {}

  // Unicode text (16, 110) becomes a new 8-bit string of the code page,
  // type 19 (a null Unicode string an empty one); other values as the
  // common level.
  bool bEmpileCAny(const CAny* pclValeur, CXError* pclErreur) override;
  bool bEcritVersBuffer(void*, unsigned short, unsigned int, unsigned long, CXError*, const STOCAW*) override {
    return false;
  }
  bool bRecupereAnyObjetOuValeur(CAny*, CXError*) override { return false; }
  bool bRecupereAnyValeur(CAny*, CXError*) override { return false; }
  void Recupere(void**, unsigned short*) override {}

 private:
  u32 m_nCodePage;
};

class CINiveauPileQB : public CINiveauPileCommun {
 public:
  // Options of the item rules.
  static constexpr unsigned int kOPTION_COMPLETE = 0x10000;  // pad a text read with spaces to the item's length
  static constexpr unsigned int kOPTION_SUPPRIME_ESPACES = 0x20000;  // trim trailing spaces before converting
  static constexpr unsigned int kOPTION_TEXTE_ENTIER = 0x40000;  // the whole item, not up to its terminator
  static constexpr unsigned int kOPTION_DATE = 0x100;  // a multi-type slot writes its date
  static constexpr unsigned int kOPTION_HEURE = 0x200;  // a multi-type slot writes its time
  static constexpr unsigned int kERREUR_ENUMERATION = 1207;

  using CINiveauPileCommun::CINiveauPileCommun;

  // From the item bytes (nTaille: the item's size; decimals (precision <<
  // 8) | scale; external enumerations and combinations their interface).
  bool bRemplitPile(const void* pSource, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                    CXError* pclErreur, const STOCAW* pstOptions) override;
  // Into the item bytes.
  bool bEcritVersBuffer(void* pCible, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                        CXError* pclErreur, const STOCAW* pstOptions) override;

 private:
  // The slot converted into the item by the database conversion (an I4 0
  // clears a combination item).
  bool __bEcritNiveau(CSLevel& cl, void* pCible, u16 wItem, unsigned int nOptions, unsigned long nTaille,
                      CXError* pclErreur, const STOCAW* pstOptions);
};

}  // namespace vj
