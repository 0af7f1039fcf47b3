// IRubriqueGenerique: an item (column) of a file of an analysis of the
// development environment's editing host (IFichierGenerique), as the SQL
// library's edit-time binders read it. Given by its file with one
// reference, given back with Release.
//
// nGetEtat: the host's state answer; the key type, the enumeration, the
// combination and the timestamp answers are read only when it is 0. The
// digit counts are read by their low byte.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class IRubriqueGenerique {
 public:
  virtual void Release() = 0;                                            // 0
  virtual int nGetEtat() const = 0;                                      // 1
  virtual const wchar_t* pszGetNom() const = 0;                          // 2
  virtual u32 eGetType() const = 0;                                      // 3 item type (eQBTYPES)
  virtual u16 wGetTaille() const = 0;                                    // 4 declared size
  virtual u16 wGetGenreCle() const = 0;                                  // 5 0: no key
  virtual i64 llGetIdentifiant() const = 0;                              // 6
  virtual i16 nGetDimension() const = 0;                                 // 7
  virtual bool bEstCleComposee() const = 0;                              // 8
  virtual int nGetNbChiffreEntier() const = 0;                           // 9
  virtual int nGetNbChiffreDecimal() const = 0;                          // 10
  virtual bool bEstCalculee() const = 0;                                 // 11
  virtual u32 dwGetOptionsCle() const = 0;                               // 12
  virtual i64 llGetIdentifiantType() const = 0;                          // 13 its enumeration or combination
  virtual bool bEstHorodatage(u8* pbPremier, u8* pbSecond) const = 0;  // 14

 protected:
  ~IRubriqueGenerique() = default;
};

}  // namespace vj
