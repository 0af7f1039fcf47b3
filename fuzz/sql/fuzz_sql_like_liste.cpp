// LIKE's matching of a text against a pattern with an escape character,
// and the splitting of an IN list's text into its values, over any bytes.
//
// Input: one byte whose bit 0 chooses the list splitting (1) or LIKE (0)
// and bit 1 the wide form (1) or the 8-bit one (0); then, for the wide
// form, characters of two bytes each (low byte first), for the 8-bit form
// one byte each. LIKE reads the escape character, then the pattern up to
// a zero character, then the text.
//
// Invariants: LIKE answers match, mismatch or abort, and the node's NOT
// LIKE is the negation of its LIKE (ignoring case or not, as the input's
// bit 2 says); a contains pattern
// (% runs around one run without an unescaped % or _, its escape character
// not a wildcard) matches exactly when its needle occurs in the text; the list gives at most one item more than
// it has separators (";", tab, CR LF).
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "fuzz/FuzzVerifie.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLike.h"
#include "util/strings/CXYString.h"

namespace {

using vj::fuzz::Verifie;

// A leaf giving one value of an item type.
class CFeuille final : public vj::COpExpression {
 public:
  CFeuille(const vj::CAny& cl, vj::u32 eType) : vj::COpExpression(vj::op::kCOLONNE, nullptr, nullptr, nullptr), m_cl(cl) {
    m_eTypeQB = eType;
  }
  void Evalue(vj::CAny* pcl) override { *pcl = m_cl; }

 private:
  vj::CAny m_cl;
};

// The node's answer: 1 true, 0 false, -1 NULL.
int Verite(const vj::CAny& clTexte, vj::u32 eType, const std::wstring& sMotif, wchar_t e, bool bLike, bool bCasse) {
  auto* pcl = new vj::COpLike(new CFeuille(clTexte, eType), bLike, sMotif.c_str(), e, nullptr, bCasse, vj::op::kLIKE);
  pcl->dwAddRef();
  vj::CAny cl;
  pcl->Evalue(&cl);
  pcl->dwRelease();
  if (cl.bEstNull()) return -1;
  return *static_cast<const vj::i32*>(cl.pGetValeur()) != 0 ? 1 : 0;
}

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
  // The node, on a Unicode value and on an 8-bit one: NOT LIKE negates
  // LIKE.
  if (sMotif.find(T(0)) == std::basic_string<T>::npos && sTexte.find(T(0)) == std::basic_string<T>::npos && e != 0) {
    vj::CAny cl;
    vj::u32 eType = 39;
    if constexpr (sizeof(T) == 4) {
      const vj::CXYString<wchar_t> sValeur(sTexte.c_str());
      cl.__SetType(16);
      cl.pclGetKind()->SetValue(&sValeur);
    } else {
      const vj::CXYString<char> sValeur(sTexte.c_str());
      cl.__SetType(19);
      cl.pclGetKind()->SetValue(&sValeur);
      eType = 2;
    }
    cl.SetFlags(0);
    std::wstring sM;
    for (T c : sMotif) sM.push_back(static_cast<wchar_t>(static_cast<std::make_unsigned_t<T>>(c)));
    const wchar_t cE = static_cast<wchar_t>(static_cast<std::make_unsigned_t<T>>(e));
    for (const bool bCasse : {true, false}) {
      const int nLike = Verite(cl, eType, sM, cE, true, bCasse);
      const int nNon = Verite(cl, eType, sM, cE, false, bCasse);
      Verifie(nLike != -1 && nNon == 1 - nLike);
    }
  }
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
