// CParametreTriElement: the criteria of a sort or a search on members of
// the elements of one type (structures, classes and component objects),
// each criterion a path of members ("Adresse.Ville").
//
// A criterion name is cut into its path; the first step is made by the
// element class (structures and classes, 36, 37, 4132, 4133) or the native
// class (component objects, 111, 4207), the rest chained to it; any other
// element type makes no criterion (false, no error). The member reached
// must be of a type a sort can compare (numbers, strings, characters,
// dates, times, durations and the like: 1 to 31, 73, 81, 110, 128, 129,
// 134), else user error 2318 with the element class name.
#pragma once

#include "vm/types/CComparaison.h"

namespace vj {

class CGeneriqueAccesPropriete;
class CTypeCommun;
class CVM;
class CXError;

class CParametreTriElement : public CParametreTri {
 public:
  CParametreTriElement(const CTypeCommun* pclTypeElement, CVM* pclVM, CXError* pclErreur)
      : CParametreTri(pclVM, pclErreur, pclTypeElement) {}
  virtual ~CParametreTriElement() = default;

  // A member criterion {direction, options, access chain} appended.
  bool _vbAjouteCritere(int nIndice, const wchar_t* pszNom, bool bCroissant, bool bOrdreBinaire, u32 nOptions,
                        CTypeCommun& clTypeMembre) override;

  // The access chain of a member path over elements of the type (one
  // reference for the caller), its member type filled; null with false
  // semantics as above (2318 reported here too).
  static CGeneriqueAccesPropriete* s_pclConstruitChemin(const CTypeCommun& clTypeElement, const wchar_t* pszNom,
                                                         bool bOrdreBinaire, CTypeCommun& clTypeMembre, CVM* pclVM,
                                                         CXError* pclErreur);
  // Whether a sort can compare a member of that type code.
  static bool s_bTypeMembreTriable(u16 wType);
};

}  // namespace vj
