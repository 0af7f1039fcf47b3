// The place of a stretch of SQL text, with or without its characters.
//
// A position is a character offset in the statement text, not a printed
// line and column: the scanner reads the whole text as one stream, so the
// line fields stay 0 and the columns count code points from the first
// character (0). Both ends are inclusive: a token of 5 characters at offset
// 10 has start column 10 and end column 14, and its text is always the slice
// of the statement from its start column to its end column.
//
// CInfoToken, four u16 in this order (8 bytes):
//   start line | end line | start column | end column
// CInfoTokenTexteTmp: a CInfoToken and the statement's text (borrowed).
// CInfoTokenTexte:    a CInfoToken and its own copy of the token's text.
// yyltype, the grammar's location record, six i32 (24 bytes):
//   leading | first line | first column | last line | last column | trailing
// Only the four positions are read; the generated parser clears the
// trailing field of empty rules.
//
// Offsets are 16 bits: exact for statement texts of up to 65,535
// characters. The slices below never read outside the text they are given:
// an end before the start gives the empty text.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/platform/WinRect.h"
#include "util/strings/CXYString.h"

namespace vj {

struct CInfoToken {
  u16 nLigneDebut = 0;
  u16 nLigneFin = 0;
  u16 nColonneDebut = 0;
  u16 nColonneFin = 0;

  CInfoToken() = default;
  CInfoToken(u16 nDebut, u16 nFin) : nColonneDebut(nDebut), nColonneFin(nFin) {}
  CInfoToken(u16 nDebut, u16 nFin, u16 nLigne) : nLigneDebut(nLigne), nLigneFin(nLigne), nColonneDebut(nDebut), nColonneFin(nFin) {}
  // Arguments in the order start line, start column, end line, end column.
  CInfoToken(u16 nLigneD, u16 nColonneD, u16 nLigneF, u16 nColonneF)
      : nLigneDebut(nLigneD), nLigneFin(nLigneF), nColonneDebut(nColonneD), nColonneFin(nColonneF) {}

  // Same argument order as the four-value constructor.
  void SetPosition(u16 nLigneD, u16 nColonneD, u16 nLigneF, u16 nColonneF) {
    nLigneDebut = nLigneD;
    nColonneDebut = nColonneD;
    nLigneFin = nLigneF;
    nColonneFin = nColonneF;
  }
  void CopieSimple(const CInfoToken& cl) { *this = cl; }
  // Nothing from null.
  void CopieSimple(const CInfoToken* pcl) {
    if (pcl != nullptr) *this = *pcl;
  }
  // The span of a rule from its first to its last symbol: start from
  // clPremier, end from clDernier. No ordering check: a last symbol placed
  // before the first gives a span that ends before it starts.
  void Merge(const CInfoToken& clPremier, const CInfoToken& clDernier) {
    nLigneDebut = clPremier.nLigneDebut;
    nColonneDebut = clPremier.nColonneDebut;
    nLigneFin = clDernier.nLigneFin;
    nColonneFin = clDernier.nColonneFin;
  }
  // left start column, top start line, right end column, bottom end line.
  tagRECT stGetPosition() const {
    tagRECT st{};
    st.left = nColonneDebut;
    st.top = nLigneDebut;
    st.right = nColonneFin;
    st.bottom = nLigneFin;
    return st;
  }
  bool operator==(const CInfoToken&) const = default;
};
static_assert(sizeof(CInfoToken) == 8, "four u16");

// A position with the statement's text, which it does not own: it lives
// only while the text lives.
struct CInfoTokenTexteTmp : CInfoToken {
  const wchar_t* pszTexte = nullptr;  // the whole statement

  CInfoTokenTexteTmp(const wchar_t* pszStatement, u16 nDebut, u16 nFin)
      : CInfoToken(nDebut, nFin), pszTexte(pszStatement) {}
};

// A position with its own copy of the token's characters.
class CInfoTokenTexte : public CInfoToken {
 public:
  CInfoTokenTexte() = default;
  explicit CInfoTokenTexte(const CInfoTokenTexteTmp& cl);
  CInfoTokenTexte(const wchar_t* pszStatement, u16 nDebut, u16 nFin);

  // Replaces the text only (positions unchanged) by the slice nDebut..nFin
  // of the statement.
  void SetTexte(const wchar_t* pszStatement, u16 nDebut, u16 nFin);
  // Replaces the text by the decoding of UTF-8 bytes (null: empty).
  void SetTexte(const char* pszUTF8);
  // Repairs a literal whose characters are the single bytes of a UTF-8
  // sequence: decoded, written back in the current character set's code
  // page, and decoded again as UTF-8. ASCII and a Unicode-only code page
  // come back unchanged.
  void SetTexteUTF8EncodedCurrentCodePage(const char* pszUTF8);
  // Positions and text of another token; nothing from null.
  void CopieTexte(const CInfoTokenTexte* pcl);
  // Never null: "" when there is no text.
  const wchar_t* pszGetTexte() const { return m_sTexte.pszGet(); }

 private:
  CXYString<wchar_t> m_sTexte;
};

struct yyltype {
  i32 nDebut;  // leading field, not read
  i32 first_line;
  i32 first_column;
  i32 last_line;
  i32 last_column;
  i32 nFin;  // trailing field, not read
};
static_assert(sizeof(yyltype) == 24, "six i32");

// The token of a grammar location (the four-value constructor; offsets
// past 65,535 are clamped, so that no slice reaches outside the text).
// Inline: the actions make one for each value of a VALUES row, a few
// instructions where the call cost as many again.
inline u16 nBorneToken(i32 n) { return n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : static_cast<u16>(n); }
inline CInfoToken YYLTypeToToken(const yyltype& st) {
  return CInfoToken(nBorneToken(st.first_line), nBorneToken(st.first_column), nBorneToken(st.last_line),
                    nBorneToken(st.last_column));
}

}  // namespace vj
