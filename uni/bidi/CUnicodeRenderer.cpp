/*
 * Turns logical-order text into visual order with ICU's bidi algorithm. The wide text goes to
 * UTF-16, through Arabic shaping if the option asks for it, then through a paragraph analysis
 * whose reordered result is converted back to wide characters. The caller's string is not touched
 * before that last conversion, except that empty input empties it and succeeds.
 */
#include "uni/bidi/CUnicodeRenderer.h"

#include <unicode/ubidi.h>
#include <unicode/ushape.h>

#include <memory>

#include "uni/manager/TexteUTF16.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

struct STFermeBidi {
  void operator()(UBiDi* p) const { ubidi_close(p); }
};

// The text with its Arabic letters in their presentation forms (measured
// first, then written); false when ICU refuses it.
bool bFaconne(const CTexteUTF16& clTexte, CTexteUTF16& clSortie) {
  UErrorCode nStatut = U_ZERO_ERROR;
  const int32_t n = u_shapeArabic(clTexte.p(), clTexte.nLongueur(), nullptr, 0, CUnicodeRenderer::kFORMES_LETTRES,
                                  &nStatut);
  // Measuring with no destination makes ICU report an overflow even when all is well, so that
  // status alone is let through.
  if (nStatut != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(nStatut)) return false;
  if (n < 0 || !clSortie.bReserve(n)) return false;
  // ICU calls do nothing when entered with a failure status, so the overflow must be cleared
  // first.
  nStatut = U_ZERO_ERROR;
  const int32_t nEcrit = u_shapeArabic(clTexte.p(), clTexte.nLongueur(), clSortie.p(), n + 1,
                                       CUnicodeRenderer::kFORMES_LETTRES, &nStatut);
  if (U_FAILURE(nStatut) || nEcrit < 0 || nEcrit > n) return false;
  clSortie.SetLongueur(nEcrit);
  return true;
}

}  // namespace

bool CUnicodeRenderer::bReorderText(const wchar_t* pszTexte, CXYString<wchar_t>* pclSortie, ETextDirection eDirection,
                                    unsigned int nOptions, CXError* /*pclErreur*/) {
  if (pclSortie == nullptr) return false;
  CTexteUTF16 clLogique;
  if (!clLogique.bDepuisWide(pszTexte, -1)) return false;
  if (clLogique.nLongueur() == 0) {
    pclSortie->Vide();
    return true;
  }
  CTexteUTF16 clFaconne;
  const CTexteUTF16* pclTexte = &clLogique;
  if ((nOptions & kOPTION_FORMES_ARABES) != 0) {
    if (!bFaconne(clLogique, clFaconne)) return false;
    pclTexte = &clFaconne;
  }
  UErrorCode nStatut = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, STFermeBidi> pBidi(ubidi_openSized(pclTexte->nLongueur(), 0, &nStatut));
  if (pBidi == nullptr || U_FAILURE(nStatut)) return false;
  // The first strong character sets the paragraph level; eDirection decides only when there is
  // none: "123" gets level 1 with TD_DROITE_GAUCHE, "abc" level 0 either way.
  const UBiDiLevel nNiveau = eDirection == TD_DROITE_GAUCHE ? UBIDI_DEFAULT_RTL : UBIDI_DEFAULT_LTR;
  // ICU keeps a pointer to the text, which must outlive pBidi.
  ubidi_setPara(pBidi.get(), pclTexte->p(), pclTexte->nLongueur(), nNiveau, nullptr, &nStatut);
  if (U_FAILURE(nStatut)) return false;
  const int32_t nTraite = ubidi_getProcessedLength(pBidi.get());
  CTexteUTF16 clVisuel;
  if (nTraite < 0 || !clVisuel.bReserve(nTraite)) return false;
  const int32_t n = ubidi_writeReordered(pBidi.get(), clVisuel.p(), nTraite + 1, 0, &nStatut);
  if (U_FAILURE(nStatut) || n < 0 || n > nTraite) return false;
  clVisuel.SetLongueur(n);
  return bVersWide(clVisuel.p(), n, *pclSortie);
}

}  // namespace vj
