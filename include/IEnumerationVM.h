// IEnumerationVM (version 3): an enumeration type as other libraries hold it
// (the database engine in its item descriptions): an external enumeration
// of the machine, shared process-wide and counted. Slot order is the
// machine's.
//
// The database value of an enumeration value is its index among the
// enumeration's direct values, a 32-bit unsigned integer; a stored value
// outside 0 to count - 1 is refused with user error 1207. An empty text or
// an empty dynamic value stands for the first value.
//
// Conversions answer false with the error object filled: 1187 (a name of no
// value, a value without counterpart), 1207, a conversion failure at place
// 147 (a dynamic value neither an enumeration value nor empty).
#pragma once

#include "include/CHash256.h"
#include "include/IInterfaceAddRefRelease.h"

namespace vj {

class CAny;
class CXError;
class IObjetComposante;
class IVisiteurEnumerationCombinaisonVM;

class IEnumerationVM : public IInterfaceAddRefRelease {
 public:
  static constexpr int kVERSION = 3;

  virtual int vnGetVersionIEnumerationVM() = 0;
  virtual bool vbChaineVersValeurQB(const wchar_t* pszTexte, unsigned int* pnValeur, CXError* pclErreur) = 0;
  // A database value to a dynamic value of type 135.
  virtual bool vbValeurQBVersAny(const unsigned int* pnValeur, CAny& clValeur, CXError* pclErreur) = 0;
  virtual bool vbAnyVersValeurQB(const CAny& clValeur, unsigned int* pnValeur, CXError* pclErreur) = 0;
  virtual bool vbChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, CXError* pclErreur) = 0;
  // The type's reflection object, with one reference for the caller.
  virtual IObjetComposante* vpiAlloueDefinitionType() = 0;
  virtual bool vbIdentique(IEnumerationVM* piAutre) = 0;
  // The same type, or two types the external type manager relates.
  virtual bool vbCompatible(IEnumerationVM* piAutre) = 0;
  // 0 the same type, 1 every value keeps its index in the other, 2 some
  // value is missing or moves, 3 no relation (the error filled).
  virtual int veComparePourModifAuto(IEnumerationVM* piAutre, CXError* pclErreur) = 0;
  virtual CHash256 vGetHash() = 0;
  // Every direct value.
  virtual int veParcoursValeur(IVisiteurEnumerationCombinaisonVM* piVisiteur) = 0;
  virtual const wchar_t* vpszGetNom() const = 0;

 protected:
  ~IEnumerationVM() = default;
};

}  // namespace vj
