// IAttributExtension: one extension attribute of a declaration in compiled
// code (a variable, a member, an array, an associative array, a container),
// as components see it: a numbered marker with a boolean, integer, text or
// dynamic value. Version 1; slot order is the machine's. The attribute
// belongs to the list that holds it: nothing here destroys it.
#pragma once

namespace vj {

class CAny;

class IAttributExtension {
 public:
  // The attribute's kind: a 32-bit number fixed by the compiled code.
  enum ETypeAttribut : unsigned int {};
  // The value's kind.
  enum ETypeValeur : unsigned int {
    TYPE_VALEUR_AUCUN = 0,
    TYPE_VALEUR_BOOLEEN = 1,
    TYPE_VALEUR_ENTIER = 2,
    TYPE_VALEUR_CHAINE = 3,
    TYPE_VALEUR_ANY = 4,
  };

  virtual int vnGetVersionIAttributExtension() const = 0;
  virtual ETypeAttribut veGetTypeAttribut() const = 0;
  virtual ETypeValeur veGetTypeValeur() const = 0;
  virtual int vnGetValeur() const = 0;
  virtual const wchar_t* vpszGetValeur() const = 0;
  virtual void vRemplitValeur(CAny& clValeur) const = 0;
  // The dynamic value itself, or null.
  virtual const CAny* vpclGetValeur() const = 0;
  // A new copy, owned by the caller's list; null when none can be made.
  virtual IAttributExtension* vpclClone() const = 0;
  // The language type code of the value.
  virtual int vnGetTypeValeur() const = 0;

 protected:
  ~IAttributExtension() = default;
};

}  // namespace vj
