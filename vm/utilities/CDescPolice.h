// CDescPolice: the description of a font held by the language's font values
// (face name, size in points, attributes, angle, colour, character set). It
// converts to and from the LOGFONTW record of the user-interface component
// and has a serialised form. Reference counted (CVJUnknown); one thread at a
// time.
//
// Serialised form, inside one section of the serialisation buffer
// (CVJBufferMark: a u32 length that counts itself), little-endian:
//   u32    0, a version word (skipped when read)
//   string the face name in the buffer's string form (an 8-bit name is read
//          as Windows-1252)
//   i32 size, u32 attributes, i32 colour, i32 angle, u32 character set,
//   u32 × 3 further words
// A reader ends at the section's end, skipping what a newer writer added.
// The size tag is never written.
#pragma once

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"
#include "util/platform/WinLogFont.h"

namespace vj {

class CVJBufferMark;

class CDescPolice : public CVJUnknown {
 public:
  static constexpr int kTAILLE_NOM = 32;  // wide characters, terminator included
  // Attribute bits.
  static constexpr u32 kATTR_NOUVEAU = 0x01;  // set in a new description
  static constexpr u32 kATTR_SOULIGNE = 0x02;
  static constexpr u32 kATTR_ITALIQUE = 0x04;
  static constexpr u32 kATTR_GRAS = 0x08;
  static constexpr u32 kATTR_BARRE = 0x10;
  static constexpr i32 kCOULEUR_DEFAUT = -3;
  static constexpr u32 kTAILLE_TAG = 172;
  static constexpr u32 kCHARSET_DEFAUT = 1;

  // "Arial", 12 points, attributes 1, angle 0, colour -3, character set 1.
  CDescPolice();
  CDescPolice(const CDescPolice& cl);
  // Copies everything but the size tag.
  CDescPolice& operator=(const CDescPolice& cl);

  // Back to the new values; the size tag stays.
  void RAZ();
  // At most 31 characters of the name are kept (null: the empty name).
  void SetNom(const wchar_t* pszNom);

  // REQUIRES: pst not null. The record is cleared first; height
  // -MulDiv(size, dpi, 72), weight 700 for bold, else 400.
  void DescPoliceToLogFont(LOGFONTW* pst, int nDPI) const;
  // Name, attributes (from the record alone), size -MulDiv(height, 72, dpi),
  // the character set's low byte, angle orientation / 10; colour 0 when asked.
  void DescLogFontToPolice(const LOGFONTW& st, int nDPI, bool bRAZCouleur);

  void Serialise(CVJBufferMark& cl) const;
  // False, the description unchanged, when the section is cut short.
  bool Deserialise(CVJBufferMark& cl);

  const wchar_t* pszGetNom() const { return m_szNom; }
  u32 nGetAttributs() const { return m_nAttributs; }
  i32 nGetTaille() const { return m_nTaille; }
  i32 nGetAngle() const { return m_nAngle; }
  i32 nGetCouleur() const { return m_nCouleur; }
  u32 nGetTailleTag() const { return m_nTailleTag; }
  u32 nGetCharSet() const { return m_nCharSet; }
  const u32* pnGetReserve() const { return m_anReserve; }
  void SetAttributs(u32 n) { m_nAttributs = n; }
  void SetTaille(i32 n) { m_nTaille = n; }
  void SetAngle(i32 n) { m_nAngle = n; }
  void SetCouleur(i32 n) { m_nCouleur = n; }
  void SetCharSet(u32 n) { m_nCharSet = n; }
  void SetReserve(int i, u32 n) { m_anReserve[i] = n; }

 private:
  wchar_t m_szNom[kTAILLE_NOM];
  u32 m_nAttributs;
  i32 m_nTaille;
  i32 m_nAngle;
  i32 m_nCouleur;
  u32 m_nTailleTag = kTAILLE_TAG;  // set when made; never copied nor written
  u32 m_nCharSet;
  u32 m_anReserve[3];
};

}  // namespace vj
