// ICombinaisonVM (version 3): a combination type as other libraries hold it
// (the database engine in its item descriptions, the SQL library for casts
// of literals): an external combination of the machine, shared process-wide
// and counted. Slot order is the machine's.
//
// The item value of a combination is a bit field of (direct options + 7) / 8
// bytes: bit i, counted from the least significant bit of byte i / 8, is set
// when direct option i is held; composite options take no bit. An item
// whose bits are all clear is the empty combination. Every item argument
// must hold at least vnGetTailleValeurQB() bytes: a smaller size is refused.
//
// Conversions answer false with the error object filled: 1189 (a name of no
// option, an option without counterpart), 1191 (options that exclude each
// other), a conversion failure at place 149 (a dynamic value neither a
// combination nor empty).
#pragma once

#include "include/CHash256.h"
#include "include/IInterfaceAddRefRelease.h"

namespace vj {

class CAny;
class CXError;
class IObjetComposante;
class IVisiteurEnumerationCombinaisonVM;

class ICombinaisonVM : public IInterfaceAddRefRelease {
 public:
  static constexpr int kVERSION = 3;

  virtual int vnGetVersionICombinaisonVM() = 0;
  // Option names separated by "+" or "," into an item (cleared first; an
  // empty text gives the empty item). Bits set before an unknown name stay.
  virtual bool vbChaineVersValeurQB(const wchar_t* pszTexte, void* pItem, unsigned int nTaille,
                                    CXError* pclErreur) = 0;
  // An item to a dynamic value of type 136 (no option held: a null value).
  virtual bool vbValeurQBVersAny(const void* pItem, unsigned int nTaille, CAny& clValeur, CXError* pclErreur) = 0;
  // A dynamic value (136, or empty: the empty item) to an item; a null item
  // only checks.
  virtual bool vbAnyVersValeurQB(const CAny& clValeur, void* pItem, unsigned int nTaille, CXError* pclErreur) = 0;
  // Option names to a dynamic value of type 136; the third argument is not
  // used.
  virtual bool vbChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, const wchar_t* pszInutilise,
                               CXError* pclErreur) = 0;
  // The type's reflection object, with one reference for the caller.
  virtual IObjetComposante* vpiAlloueDefinitionType() = 0;
  virtual bool vbIdentique(ICombinaisonVM* piAutre) = 0;
  // The same type, or two types whose options relate exactly by name.
  virtual bool vbCompatible(ICombinaisonVM* piAutre) = 0;
  // For the automatic modification of data files: 0 the same type, 1 items
  // written with one read correctly with the other, 2 some direct option
  // has no counterpart or another index, 3 no relation (the error filled).
  virtual int veComparePourModifAuto(ICombinaisonVM* piAutre, CXError* pclErreur) = 0;
  virtual unsigned int vnGetTailleValeurQB() = 0;
  virtual CHash256 vGetHash() = 0;
  // Every option, direct then composite.
  virtual int veParcoursOption(IVisiteurEnumerationCombinaisonVM* piVisiteur) = 0;
  virtual const wchar_t* vpszGetNom() const = 0;

 protected:
  ~ICombinaisonVM() = default;
};

}  // namespace vj
