// The position of a faulty text in an SQL statement, as an error reports
// it: line and column, and the excerpt with its marks, over any statement
// and any offsets.
//
// Input: four 16-bit signed values (left, top, right, bottom), then the
// statement, one character a byte (so that line feeds, blanks and the end
// come often).
//
// Invariants: an excerpt is made exactly when both offsets lie in the text
// and left <= right; it is then the faulty text between ">>>>" and "<<<<",
// with a context before that ends the text before left and a context after
// that begins the text after right, each on the same line and at most 41
// characters; a line and column are given exactly when the text reaches
// left, and count its line feeds; the thrown error always carries the
// position unless all four values are 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"

namespace {

using vj::fuzz::Verifie;

int nLit16(const uint8_t* p) {
  int16_t n;
  std::memcpy(&n, p, 2);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 8) return 0;
  vj::fuzz::InstalleAllocateurChaines();
  const vj::tagRECT st{nLit16(pData), nLit16(pData + 2), nLit16(pData + 4), nLit16(pData + 6)};
  std::wstring sTexte;
  for (size_t i = 8; i < nTaille && pData[i] != 0; ++i) sTexte.push_back(static_cast<wchar_t>(pData[i]));
  const long nLongueur = static_cast<long>(sTexte.size());

  std::wstring sExtrait;
  const bool bExtrait = vj::__bExtraitCode(sTexte.c_str(), st.left, st.right, &sExtrait);
  Verifie(bExtrait == (st.left >= 0 && st.left <= st.right && st.right < nLongueur));
  if (bExtrait) {
    const std::wstring sFaute = L">>>>" + sTexte.substr(st.left, st.right - st.left + 1) + L"<<<<";
    // The text may hold the marks itself: one place of the marked fault
    // must fit the contexts.
    bool bPlace = false;
    for (std::size_t nAvant = sExtrait.find(sFaute); !bPlace && nAvant != std::wstring::npos;
         nAvant = sExtrait.find(sFaute, nAvant + 1)) {
      if (nAvant > 41 || nAvant > static_cast<std::size_t>(st.left)) break;
      const std::wstring sAvant = sExtrait.substr(0, nAvant);
      const std::wstring sApres = sExtrait.substr(nAvant + sFaute.size());
      bPlace = sTexte.compare(st.left - nAvant, nAvant, sAvant) == 0 && sApres.size() <= 40 &&
               sTexte.compare(st.right + 1, sApres.size(), sApres) == 0 &&
               sAvant.find(L'\n') == std::wstring::npos && sApres.find(L'\n') == std::wstring::npos;
    }
    Verifie(bPlace);
  }

  int nLigne = 0;
  int nColonne = 0;
  const bool bLigne = vj::__bGetLineCol(sTexte.c_str(), st.left, &nLigne, &nColonne);
  Verifie(bLigne == (st.left <= nLongueur));
  if (bLigne && st.left > 0) {
    const std::wstring sDebut = sTexte.substr(0, st.left);
    const std::size_t nSauts = static_cast<std::size_t>(std::count(sDebut.begin(), sDebut.end(), L'\n'));
    const std::size_t nDernier = sDebut.rfind(L'\n');
    Verifie(nLigne == static_cast<int>(nSauts) + 1);
    Verifie(nColonne == static_cast<int>(nDernier == std::wstring::npos ? st.left + 1 : st.left - nDernier));
  }

  vj::CSqlErreur clGestion;
  clGestion.bLeveErreur(1, st);
  try {
    vj::xThrowErrorSQL(sTexte.c_str(), 1, &clGestion, 1u, 1u, vj::ERRSQL_MESSAGE, clGestion.pszGetMessage());
  } catch (const vj::CXError& e) {
    const bool bZero = st.left == 0 && st.top == 0 && st.right == 0 && st.bottom == 0;
    Verifie(e.bHasInfo(vj::CXError::EIT_POSITION_ERREUR) == !bZero);
  }
  return 0;
}
