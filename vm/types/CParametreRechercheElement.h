// CParametreRechercheElement: the criteria of a search on members of the
// elements of one type, with the searched values and the start position.
//
// The values are the caller's consecutive stack slots, one per criterion,
// optionally followed by a 1-based start position. Reading the criteria
// checks that count (2320 for any other, 2321 for a start that is not an
// integer), makes each criterion as the element sort does, and converts
// the searched value of that criterion in place to the member's execution
// type. The slots are the caller's: they must outlive the search.
#pragma once

#include "vm/types/CParametreTriElement.h"

namespace vj {

class CSLevel;

class CParametreRechercheElement : public CParametreTriElement {
 public:
  CParametreRechercheElement(const CTypeCommun* pclTypeElement, CVM* pclVM, CXError* pclErreur)
      : CParametreTriElement(pclTypeElement, pclVM, pclErreur) {}

  // Records the values, cuts the text, checks the value count against the
  // criteria count (one more: the start position), then reads the list.
  // False with the error filled.
  bool bAnalyseCritere(const wchar_t* pszTexte, CSLevel* pclValeurs, int nNbValeur, signed char bOrdreBinaire,
                       int nOptions);
  using CParametreTri::bAnalyseCritere;

  // The member criterion of the sort, then the searched value of that
  // index converted to the member's type (a failed conversion: false).
  bool _vbAjouteCritere(int nIndice, const wchar_t* pszNom, bool bCroissant, bool bOrdreBinaire, u32 nOptions,
                        CTypeCommun& clTypeMembre) override;

  // The start position (0-based, -1 when none was given).
  int nGetDebut() const { return m_nDebut; }

 protected:
  // The values and start position recorded and checked against the cut
  // text's criteria; false with the error filled. For the searches whose
  // criteria are not members (the columns of a keyed array).
  bool _bPrepareValeurs(const wchar_t* pszCoupe, CSLevel* pclValeurs, int nNbValeur);

 private:
  int m_nNbValeur = 0;
  int m_nDebut = -1;
};

}  // namespace vj
