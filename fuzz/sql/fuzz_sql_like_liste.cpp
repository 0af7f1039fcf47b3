// LIKE's matching of a text against a pattern with an escape character,
// and the splitting of an IN list's text into its values, over any bytes.
//
// Input: one byte whose bit 0 chooses the list splitting (1) or LIKE (0)
// and bit 1 the wide form (1) or the 8-bit one (0); then, for the wide
// form, characters of two bytes each (low byte first), for the 8-bit form
// one byte each. LIKE reads the escape character, then the pattern up to
// a zero character, then the text.
//
// Invariants: LIKE answers match, mismatch or abort; a contains pattern
// (% runs around one run without an unescaped % or _, its escape character
// not a wildcard) matches exactly when its needle occurs in the text; the list gives at most one item more than
// it has separators (";", tab, CR LF).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLike.h"

namespace {

using vj::fuzz::Verifie;

template <typename T>
std::basic_string<T> Caracteres(const uint8_t* p, size_t n) {
  std::basic_string<T> s;
  if constexpr (sizeof(T) == 1) {
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<T>(p[i]));
  } else {
    for (size_t i = 0; i + 1 < n; i += 2) s.push_back(static_cast<T>(p[i] | (p[i + 1] << 8)));
  }
  return s;
}

template <typename T>
void Like(const std::basic_string<T>& s) {
  if (s.empty()) return;
  const T e = s[0];
  const size_t nZero = s.find(T(0), 1);
  const std::basic_string<T> sMotif = s.substr(1, nZero == std::basic_string<T>::npos ? std::basic_string<T>::npos : nZero - 1);
  const std::basic_string<T> sTexte = nZero == std::basic_string<T>::npos ? std::basic_string<T>() : s.substr(nZero + 1);
  const auto r = vj::COpLike::s_eMatch(sTexte.data(), sTexte.data() + sTexte.size(), sMotif.data(),
                                       sMotif.data() + sMotif.size(), e);
  Verifie(r == vj::COpLike::kMATCH || r == vj::COpLike::kMISMATCH || r == vj::COpLike::kABORT);
  std::basic_string<T> sAiguille;
  // An escape character that is itself a wildcard reads differently in the
  // two (the shortcut is tried first): no agreement is asked then.
  if (e != T('%') && e != T('_') && vj::COpLike::s_bMotifContient(sMotif, e, &sAiguille)) {
    // The escapes of the needle removed, the pattern matches as its needle.
    bool bEchappe = false;
    for (size_t i = 1; i + 1 < sMotif.size(); ++i) bEchappe = bEchappe || sMotif[i] == e;
    if (!bEchappe) Verifie((r == vj::COpLike::kMATCH) == (sTexte.find(sAiguille) != std::basic_string<T>::npos));
  }
}

template <typename T>
void Liste(std::basic_string<T> s) {
  const size_t nZero = s.find(T(0));
  if (nZero != std::basic_string<T>::npos) s.resize(nZero);
  size_t nSeparateurs = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == T(';') || s[i] == T('\t')) ++nSeparateurs;
    if (s[i] == T('\r') && i + 1 < s.size() && s[i + 1] == T('\n')) ++nSeparateurs, ++i;
  }
  vj::CTSimpleArray<vj::CAny*> tab;
  vj::COpIn::_ExtraitListe(s.c_str(), &tab);
  Verifie(tab.nGetNbElement() <= nSeparateurs + 1);
  for (unsigned i = 0; i < tab.nGetNbElement(); ++i) delete tab[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p, size_t n) {
  if (n == 0) return 0;
  const bool bListe = (p[0] & 1) != 0;
  const bool bLarge = (p[0] & 2) != 0;
  if (bLarge) {
    const std::wstring s = Caracteres<wchar_t>(p + 1, n - 1);
    if (bListe) Liste(s); else Like(s);
  } else {
    const std::string s = Caracteres<char>(p + 1, n - 1);
    if (bListe) Liste(s); else Like(s);
  }
  return 0;
}
