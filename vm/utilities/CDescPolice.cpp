/*
 * Holds a font description and carries it between three forms: its own fields, a LOGFONTW record
 * for a given DPI, and a section of a serialisation buffer. Sizes are points here and pixels in
 * the record, so both conversions need the same DPI to agree. Reading a section gathers everything
 * in locals first and assigns the fields only once the whole read has succeeded.
 */
#include "vm/utilities/CDescPolice.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "util/platform/WinSystemInfo.h"

namespace vj {

namespace {

constexpr u32 kVERSION_SERIALISE = 0;
constexpr unsigned int kCP_WINDOWS_1252 = 1252;

}  // namespace

CDescPolice::CDescPolice() { RAZ(); }

CDescPolice::CDescPolice(const CDescPolice& cl) : CVJUnknown(cl) { *this = cl; }

CDescPolice& CDescPolice::operator=(const CDescPolice& cl) {
  if (&cl == this) return *this;
  std::wmemcpy(m_szNom, cl.m_szNom, kTAILLE_NOM);
  m_nAttributs = cl.m_nAttributs;
  m_nTaille = cl.m_nTaille;
  m_nAngle = cl.m_nAngle;
  m_nCouleur = cl.m_nCouleur;
  m_nCharSet = cl.m_nCharSet;
  std::memcpy(m_anReserve, cl.m_anReserve, sizeof(m_anReserve));
  return *this;
}

void CDescPolice::RAZ() {
  SetNom(L"Arial");
  m_nAttributs = kATTR_NOUVEAU;
  m_nTaille = 12;
  m_nAngle = 0;
  m_nCouleur = kCOULEUR_DEFAUT;
  m_nCharSet = kCHARSET_DEFAUT;
  std::memset(m_anReserve, 0, sizeof(m_anReserve));
}

void CDescPolice::SetNom(const wchar_t* pszNom) {
  std::wmemset(m_szNom, 0, kTAILLE_NOM);
  if (pszNom != nullptr) std::wcsncpy(m_szNom, pszNom, kTAILLE_NOM);
  // wcsncpy writes no terminator when the name has 32 characters or more, so the last place is
  // forced to zero.
  m_szNom[kTAILLE_NOM - 1] = 0;
}

namespace {

// A value held to the range of the record's 32-bit fields: a size or an
// angle that the application gives can be any integer.
i32 nTenu(i64 n) { return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<i32>(n); }

}  // namespace

void CDescPolice::DescPoliceToLogFont(LOGFONTW* pst, int nDPI) const {
  std::memset(pst, 0, sizeof(*pst));
  // 12 points at 96 DPI give MulDiv(12, 96, 72) = 16, stored as -16; in a LOGFONTW a negative
  // height means character height, not cell height. The negation is done in 64 bits so that it
  // cannot overflow.
  pst->lfHeight = nTenu(-static_cast<i64>(MulDiv(m_nTaille, nDPI, 72)));
  // The record counts in tenths of a degree: 45 becomes 450. The product is formed in 64 bits,
  // then clamped.
  pst->lfEscapement = nTenu(static_cast<i64>(m_nAngle) * 10);
  pst->lfOrientation = pst->lfEscapement;
  pst->lfWeight = (m_nAttributs & kATTR_GRAS) != 0 ? 700 : 400;
  pst->lfItalic = (m_nAttributs & kATTR_ITALIQUE) != 0 ? 1 : 0;
  pst->lfUnderline = (m_nAttributs & kATTR_SOULIGNE) != 0 ? 1 : 0;
  pst->lfStrikeOut = (m_nAttributs & kATTR_BARRE) != 0 ? 1 : 0;
  pst->lfCharSet = static_cast<u8>(m_nCharSet);
  std::wcsncpy(pst->lfFaceName, m_szNom, LF_FACESIZE - 1);
  pst->lfFaceName[LF_FACESIZE - 1] = 0;
}

void CDescPolice::DescLogFontToPolice(const LOGFONTW& st, int nDPI, bool bRAZCouleur) {
  wchar_t szNom[LF_FACESIZE];
  std::wmemcpy(szNom, st.lfFaceName, LF_FACESIZE);
  szNom[LF_FACESIZE - 1] = 0;  // a record without terminator keeps 31 characters
  SetNom(szNom);
  u32 n = 0;
  if (st.lfStrikeOut != 0) n |= kATTR_BARRE;
  if (st.lfUnderline != 0) n |= kATTR_SOULIGNE;
  if (st.lfItalic != 0) n |= kATTR_ITALIQUE;
  if (st.lfWeight >= 700) n |= kATTR_GRAS;
  // The bits are replaced, not merged, so kATTR_NOUVEAU is dropped along with any other bit the
  // record cannot express.
  m_nAttributs = n;
  // The inverse of the height above: -16 at 96 DPI gives -MulDiv(-16, 72, 96) = 12 points.
  m_nTaille = -MulDiv(st.lfHeight, 72, nDPI);
  // Only the low byte comes from the record; the upper 24 bits stay. 0x1201 with a record value of
  // 0xEE becomes 0x12EE.
  m_nCharSet = (m_nCharSet & ~0xFFu) | st.lfCharSet;
  if (bRAZCouleur) m_nCouleur = 0;
  m_nAngle = st.lfOrientation / 10;
}

void CDescPolice::Serialise(CVJBufferMark& cl) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << kVERSION_SERIALISE;
  cl.SetString(m_szNom);
  cl << m_nTaille << m_nAttributs << m_nCouleur << m_nAngle << m_nCharSet;
  for (u32 n : m_anReserve) cl << n;
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

bool CDescPolice::Deserialise(CVJBufferMark& cl) {
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
  u32 nVersion = 0;
  CTString clNom;
  // Read in one go as 32 bytes, so the order must match the one in which Serialise writes these
  // fields.
  i32 anChamps[8] = {};  // size, attributes, colour, angle, character set, three words
  bool bOk = cl.Get(&nVersion, sizeof(nVersion)) &&
             cl.bReadString(clNom, CVJBuffer::MTS_LECTURE, kCP_WINDOWS_1252) && cl.Get(anChamps, sizeof(anChamps));
  // Nothing may come from beyond the section.
  bOk = bOk && cl.dwGetOffset() <= nFin;
  // The section is closed even after a failed read, before the early return.
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
  if (!bOk) return false;
  SetNom(clNom.pszGet());
  m_nTaille = anChamps[0];
  m_nAttributs = static_cast<u32>(anChamps[1]);
  m_nCouleur = anChamps[2];
  m_nAngle = anChamps[3];
  m_nCharSet = static_cast<u32>(anChamps[4]);
  for (int i = 0; i < 3; ++i) m_anReserve[i] = static_cast<u32>(anChamps[5 + i]);
  return true;
}

}  // namespace vj
