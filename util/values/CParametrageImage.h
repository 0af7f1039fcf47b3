// CParametrageImage: the display settings that go with images. The record is
// versioned by its first field, its own size in bytes: a field counts as
// present only when the recorded size goes beyond its offset, so records of
// older, shorter layouts read their missing fields as absent.
//
// Layout (72 bytes, in memory, 64-bit):
//   offset  0  u32     size (72)
//   offset  4  i32     (not used here) -1
//   offset  8  u32     transparency colour, RGB, 0xFF00FF
//   offset 12  u8 u8   (not used here) 0, 0
//   offset 16  u32     (not used here) 0
//   offset 24  u64     (not used here) 0
//   offset 32  u32     (not used here) 2
//   offset 36  u32     background colour, 0
//   offset 40  u8      opacity of the transparency colour, 255
//   offset 41  u8      transparency threshold, 0
//   offset 48  ptr     page collection, not owned, null
//   offset 56  ptr     palette, owned array of 4-byte entries, null
//   offset 64  i32     palette entry count, 0
#pragma once

#include <cstddef>

#include "util/platform/VJTypes.h"

namespace vj {

struct tagRGBQUAD {
  u8 rgbBlue;
  u8 rgbGreen;
  u8 rgbRed;
  u8 rgbReserved;
};
static_assert(sizeof(tagRGBQUAD) == 4);

class CParametrageImage {
 public:
  static constexpr u32 kTAILLE = 72;
  static constexpr u32 kDEBUT_COULEUR_FOND = 36;
  static constexpr u32 kDEBUT_OPACITE = 40;
  static constexpr u32 kDEBUT_COLLECTION_PAGE = 48;
  static constexpr u32 kDEBUT_PALETTE = 56;
  static constexpr u32 kCOULEUR_ABSENTE = 0xFBADC0DE;  // background of a record without one

  CParametrageImage() = default;
  CParametrageImage(const CParametrageImage& clSource);
  CParametrageImage& operator=(const CParametrageImage& clSource);
  ~CParametrageImage();

  u32 nGetTaille() const { return m_nTaille; }
  u32 crGetCouleurTransparence() const { return m_crTransparence; }
  u32 crGetCouleurFond() const { return m_nTaille > kDEBUT_COULEUR_FOND ? m_crFond : kCOULEUR_ABSENTE; }
  void SetCouleurFond(unsigned int cr) {
    if (m_nTaille > kDEBUT_COULEUR_FOND) m_crFond = cr;
  }
  unsigned char nGetOpaciteCouleurTransparence() const { return m_nOpacite; }
  void SetOpaciteCouleurTransparence(unsigned char n) { m_nOpacite = n; }
  unsigned char nGetSeuilTransparence() const { return m_nSeuil; }
  void SetSeuilTransparence(unsigned char n) { m_nSeuil = n; }
  void* piGetCollectionPage() const { return m_nTaille > kDEBUT_COLLECTION_PAGE ? m_piCollectionPage : nullptr; }
  void SetCollectionPage(void* pi) { m_piCollectionPage = pi; }
  tagRGBQUAD* pstGetPalette() const { return m_nTaille > kDEBUT_PALETTE ? m_pstPalette : nullptr; }
  int nGetNbCouleursPalette() const { return m_nNbCouleurs; }
  // Frees the held palette, keeps the count (a negative one as 0) and copies
  // that many entries when pstPalette is given. Throws std::bad_alloc.
  void SetPalette(tagRGBQUAD* pstPalette, int nNbCouleurs);

 private:
  void __Copie(const CParametrageImage& clSource);

  u32 m_nTaille = kTAILLE;
  i32 m_nReserve4 = -1;
  u32 m_crTransparence = 0xFF00FF;
  u8 m_byReserve12 = 0;
  u8 m_byReserve13 = 0;
  u32 m_nReserve16 = 0;
  u64 m_qwReserve24 = 0;
  u32 m_nReserve32 = 2;
  u32 m_crFond = 0;
  u8 m_nOpacite = 255;
  u8 m_nSeuil = 0;
  void* m_piCollectionPage = nullptr;
  tagRGBQUAD* m_pstPalette = nullptr;
  i32 m_nNbCouleurs = 0;

  friend struct CParametrageImageDisposition;
};

// The offsets of the layout above, checked once.
struct CParametrageImageDisposition {
  static_assert(offsetof(CParametrageImage, m_crTransparence) == 8);
  static_assert(offsetof(CParametrageImage, m_nReserve16) == 16);
  static_assert(offsetof(CParametrageImage, m_qwReserve24) == 24);
  static_assert(offsetof(CParametrageImage, m_crFond) == CParametrageImage::kDEBUT_COULEUR_FOND);
  static_assert(offsetof(CParametrageImage, m_nOpacite) == CParametrageImage::kDEBUT_OPACITE);
  static_assert(offsetof(CParametrageImage, m_piCollectionPage) == CParametrageImage::kDEBUT_COLLECTION_PAGE);
  static_assert(offsetof(CParametrageImage, m_pstPalette) == CParametrageImage::kDEBUT_PALETTE);
  static_assert(offsetof(CParametrageImage, m_nNbCouleurs) == 64);
  static_assert(sizeof(CParametrageImage) == CParametrageImage::kTAILLE);
};

}  // namespace vj
