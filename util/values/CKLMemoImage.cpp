/*
 * Keeps an image's origin, its bytes and an optional image object, with a state word recording
 * what is present. Setters replace owned names and references without losing the old ones too
 * early, and pclGetBinDataEx fetches the bytes on demand while kETAT_BINDATA is clear.
 */
#include "util/values/CKLMemoImage.h"

#include "util/strings/StringCreate.h"

namespace vj {

CKLMemoImage::~CKLMemoImage() {
  STR_DeleteW(m_pszNomImage);
  STR_DeleteW(m_pszNomTable);
  STR_DeleteW(m_pszNomRubrique);
  STR_DeleteW(m_pszNomTableNumEnr);
  STR_DeleteW(m_pszNomRubriqueNumEnr);
  if (m_piImage != nullptr) m_piImage->dwRelease();
}

void CKLMemoImage::__SetTexte(wchar_t*& pszCible, const wchar_t* psz) {
  // Copying before deleting also allows psz to be the very text that pszCible holds.
  wchar_t* pszCopie = (psz != nullptr) ? STR_xpszCreate(psz) : nullptr;  // may throw: nothing changed yet
  STR_DeleteW(pszCible);
  pszCible = pszCopie;
}

void CKLMemoImage::SetNomImage(const wchar_t* psz) { __SetTexte(m_pszNomImage, psz); }
void CKLMemoImage::SetNomTable(const wchar_t* psz) { __SetTexte(m_pszNomTable, psz); }
void CKLMemoImage::SetNomRubrique(const wchar_t* psz) { __SetTexte(m_pszNomRubrique, psz); }
void CKLMemoImage::SetNomTableNumEnr(const wchar_t* psz) { __SetTexte(m_pszNomTableNumEnr, psz); }
void CKLMemoImage::SetNomRubriqueNumEnr(const wchar_t* psz) { __SetTexte(m_pszNomRubriqueNumEnr, psz); }

void CKLMemoImage::SetBinData(const CKLBIN& clBin) {
  m_clBin = clBin;
  // Set even for an empty buffer; from then on pclGetBinDataEx returns m_clBin without fetching.
  m_dwEtat |= kETAT_BINDATA;
}

void CKLMemoImage::SetLoadType(eLOADTYPE eType) {
  switch (eType) {
    case LOADTYPE_0:
    case LOADTYPE_2:
      m_dwEtat &= ~kETAT_LOADTYPE1;
      break;
    case LOADTYPE_1:
      m_dwEtat |= kETAT_LOADTYPE1;
      break;
    case LOADTYPE_3:
      // Sets the bit without installing an object, so m_piImage may still be null: test the
      // pointer before using it. A state of 0x8001 becomes 0x0011.
      m_dwEtat = (m_dwEtat & ~(kETAT_LOADTYPE1 | kETAT_KLIMAGE)) | kETAT_KLIMAGE;
      break;
    default:
      break;
  }
}

void CKLMemoImage::SetKLImage(IImageKL* piImage) {
  // The new reference is taken before the old one goes, so that setting the
  // object already held cannot destroy it on the way.
  if (piImage != nullptr) piImage->dwAddRef();
  IImageKL* piAncien = m_piImage;
  m_piImage = piImage;
  if (piAncien != nullptr) piAncien->dwRelease();
  if (piImage != nullptr) {
    m_dwEtat |= kETAT_KLIMAGE;
  } else {
    m_dwEtat &= ~kETAT_KLIMAGE;
  }
}

CKLBIN* CKLMemoImage::pclGetBinDataEx() {
  if ((m_dwEtat & kETAT_BINDATA) == 0) {
    // The callback takes precedence over a held image object. If neither source applies, the
    // caller still gets a pointer to m_clBin as it stands, never null.
    if (m_pfSauveKLBin != nullptr) {
      m_pfSauveKLBin(this);
    } else if (m_piImage != nullptr && m_piImage->nGetVersionInterface() >= 8) {
      m_piImage->bEcritKLBIN(m_clBin);
    }
  }
  return &m_clBin;
}

void CKLMemoImage::CopieFrom(const CKLMemoImage& clSource) {
  if (&clSource == this) return;
  SetNomImage(clSource.m_pszNomImage);
  SetNomTable(clSource.m_pszNomTable);
  SetNomRubrique(clSource.m_pszNomRubrique);
  SetNomTableNumEnr(clSource.m_pszNomTableNumEnr);
  SetNomRubriqueNumEnr(clSource.m_pszNomRubriqueNumEnr);
  m_pChamp = clSource.m_pChamp;
  m_pCallback = clSource.m_pCallback;
  m_pContexteQB = clSource.m_pContexteQB;
  m_llNumEnr = clSource.m_llNumEnr;
  m_clBin = clSource.m_clBin;
  m_pfSauveKLBin = clSource.m_pfSauveKLBin;
  m_pfGetSourceImage = clSource.m_pfGetSourceImage;
  SetKLImage(clSource.m_piImage);
  // Must come last, because SetKLImage rewrites kETAT_KLIMAGE from the pointer: a source given
  // LOADTYPE_3 but no object would otherwise lose that bit in the copy.
  m_dwEtat = clSource.m_dwEtat;
}

}  // namespace vj
