/*
 * Manages the palette an image settings record owns when the record is copied or given new
 * colours. Copying and SetPalette both build the new entries before freeing the old ones, so a
 * failed allocation throws with the record unchanged. The page collection is only pointed to, so
 * copies share it.
 */
#include "util/values/CParametrageImage.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vj {

// The member initialisers run first, so __Copie finds a null palette to free and a full recorded
// size, which lets SetCouleurFond store.
CParametrageImage::CParametrageImage(const CParametrageImage& clSource) { __Copie(clSource); }

CParametrageImage& CParametrageImage::operator=(const CParametrageImage& clSource) {
  if (&clSource != this) __Copie(clSource);
  return *this;
}

CParametrageImage::~CParametrageImage() { free(m_pstPalette); }

void CParametrageImage::__Copie(const CParametrageImage& clSource) {
  // The source's fields past its recorded size are absent: they are not read.
  const u32 nTailleSource = clSource.m_nTaille;
  tagRGBQUAD* pstPalette = nullptr;
  int nNbCouleurs = 0;
  if (nTailleSource > kDEBUT_PALETTE) {
    nNbCouleurs = clSource.m_nNbCouleurs;
    if (clSource.m_pstPalette != nullptr && nNbCouleurs > 0) {
      pstPalette = static_cast<tagRGBQUAD*>(malloc(sizeof(tagRGBQUAD) * static_cast<size_t>(nNbCouleurs)));
      if (pstPalette == nullptr) throw std::bad_alloc();  // nothing changed yet
      memcpy(pstPalette, clSource.m_pstPalette, sizeof(tagRGBQUAD) * static_cast<size_t>(nNbCouleurs));
    }
  }
  // m_nTaille is not copied: the target keeps its own. A source of size 40 gives its background
  // but leaves the target's opacity and threshold as they were.
  m_nReserve4 = clSource.m_nReserve4;
  m_crTransparence = clSource.m_crTransparence;
  m_byReserve12 = clSource.m_byReserve12;
  m_byReserve13 = clSource.m_byReserve13;
  m_nReserve16 = clSource.m_nReserve16;
  m_qwReserve24 = clSource.m_qwReserve24;
  m_nReserve32 = clSource.m_nReserve32;
  SetCouleurFond(clSource.crGetCouleurFond());
  if (nTailleSource > kDEBUT_OPACITE) {
    m_nOpacite = clSource.m_nOpacite;
    m_nSeuil = clSource.m_nSeuil;
  }
  m_piCollectionPage = clSource.piGetCollectionPage();
  free(m_pstPalette);
  m_pstPalette = pstPalette;
  m_nNbCouleurs = nNbCouleurs;
}

void CParametrageImage::SetPalette(tagRGBQUAD* pstPalette, int nNbCouleurs) {
  if (nNbCouleurs < 0) nNbCouleurs = 0;
  tagRGBQUAD* pstCopie = nullptr;
  if (pstPalette != nullptr && nNbCouleurs > 0) {
    pstCopie = static_cast<tagRGBQUAD*>(malloc(sizeof(tagRGBQUAD) * static_cast<size_t>(nNbCouleurs)));
    if (pstCopie == nullptr) throw std::bad_alloc();
    memcpy(pstCopie, pstPalette, sizeof(tagRGBQUAD) * static_cast<size_t>(nNbCouleurs));
  }
  // Freed only after the copy, so pstPalette may be the palette already held.
  free(m_pstPalette);
  m_pstPalette = pstCopie;
  m_nNbCouleurs = nNbCouleurs;
}

}  // namespace vj
