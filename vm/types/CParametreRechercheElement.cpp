/*
 * Prepares a search from a criterion text and the caller's stack slots. bAnalyseCritere cuts a
 * copy of the text, _bPrepareValeurs records and checks the slots, and the base class then reads
 * the list. The slots have to be recorded before that reading, because _vbAjouteCritere finds the
 * value to convert through m_pclValeurs and the criterion's index.
 */
#include "vm/types/CParametreRechercheElement.h"

#include <cwchar>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

bool CParametreRechercheElement::_bPrepareValeurs(const wchar_t* pszCoupe, CSLevel* pclValeurs, int nNbValeur) {
  m_pclValeurs = pclValeurs;
  m_nNbValeur = nNbValeur;
  m_nDebut = -1;
  // Only the criteria the text really holds count (";name" holds none).
  int nLu = 0;
  s_bLitCritere(pszCoupe, nullptr, nullptr, nLu);
  if (m_pclVM == nullptr) return false;
  int nDebut = -1;
  if (!m_pclVM->bVerifieParametreRecherche(pclValeurs, nNbValeur, nLu, &nDebut, m_pclErreur)) return false;
  // With 2 criteria read, 3 values mean that the last is the start, so nDebut is kept; with 2
  // values m_nDebut stays -1.
  if (nNbValeur == nLu + 1) m_nDebut = nDebut;
  return true;
}

bool CParametreRechercheElement::bAnalyseCritere(const wchar_t* pszTexte, CSLevel* pclValeurs, int nNbValeur,
                                                 signed char bOrdreBinaire, int nOptions) {
  // The text cut in a copy ending with two NULs.
  const std::size_t n = pszTexte != nullptr ? std::wcslen(pszTexte) : 0;
  // A null or empty text still leaves two NULs to read.
  std::vector<wchar_t> tabCoupe(n + 2, L'\0');
  if (n > 0) std::wmemcpy(tabCoupe.data(), pszTexte, n);
  s_nGetNbCritere(tabCoupe.data());
  if (!_bPrepareValeurs(tabCoupe.data(), pclValeurs, nNbValeur)) return false;
  return CParametreTri::bAnalyseCritere(tabCoupe.data(), 0, bOrdreBinaire, nOptions);
}

bool CParametreRechercheElement::_vbAjouteCritere(int nIndice, const wchar_t* pszNom, bool bCroissant,
                                                  bool bOrdreBinaire, u32 nOptions, CTypeCommun& clTypeMembre) {
  if (!CParametreTriElement::_vbAjouteCritere(nIndice, pszNom, bCroissant, bOrdreBinaire, nOptions, clTypeMembre)) {
    return false;
  }
  // Without a slot for this index the criterion stands and nothing is converted.
  if (m_pclValeurs == nullptr || nIndice < 0 || nIndice >= m_nNbValeur) return true;
  CVM* pclVM = m_pclVM;
  if (pclVM == nullptr) return false;
  if (pclVM->eConvStackLevel(m_pclValeurs + nIndice, clTypeMembre, clTypeMembre.wGetType(), 0, nullptr) ==
      CVM::CONVNIVEAU_ECHEC) {
    // The conversion reports on the machine's own error object.
    CXError* pclErreur = pclGetErreur();
    // When both are one object the error is already in place.
    if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(*pclVM->pclGetErreur());
    return false;
  }
  return true;
}

}  // namespace vj
