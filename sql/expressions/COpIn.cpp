#include "sql/expressions/COpIn.h"

#include <memory>
#include <string>

#include "sql/expressions/COpExpression.h"
#include "util/any/CAnyOperateurs.h"
#include "util/platform/Escapes.h"

namespace vj {

namespace {

template <typename T>
void Ajoute(std::basic_string<T> s, CTSimpleArray<CAny*>* ptab) {
  // Doubled apostrophes collapse to one.
  PurgeQuote(s.data(), 0);
  s.resize(std::char_traits<T>::length(s.c_str()));
  auto pcl = std::make_unique<CAny>();
  pcl->__SetType(sizeof(T) == 1 ? 18 : 110);
  pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(T)));
  pcl->SetFlags(0);
  const unsigned int n = ptab->nGetNbElement();
  ptab->xSetNumItems(n + 1, false);
  (*ptab)[n] = pcl.release();
}

}  // namespace

template <typename T>
void COpIn::_ExtraitListe(const T* psz, CTSimpleArray<CAny*>* ptabValeurs) {
  if (psz == nullptr || ptabValeurs == nullptr) return;
  const std::basic_string<T> s(psz);
  const std::size_t n = s.size();
  std::size_t nDebut = 0;
  bool bDebut = true;
  std::size_t nOuvrante = std::basic_string<T>::npos;
  std::size_t nDerniere = 0;
  bool bImpaire = false;
  for (std::size_t i = 0; i <= n; ++i) {
    const bool bFin = i == n;
    const T c = bFin ? T(0) : s[i];
    const bool bCRLF = !bFin && c == T('\r') && i + 1 < n && s[i + 1] == T('\n');
    if (bFin || c == T(';') || c == T('\t') || bCRLF) {
      if (nOuvrante == std::basic_string<T>::npos) {
        Ajoute(s.substr(nDebut, i - nDebut), ptabValeurs);
      } else if (bImpaire) {
        Ajoute(s.substr(nOuvrante + 1, nDerniere - nOuvrante - 1), ptabValeurs);
      } else {
        continue;  // still open: the separator is the item's (dropped at the end)
      }
      if (bCRLF) ++i;
      nDebut = i + 1;
      bDebut = true;
      nOuvrante = std::basic_string<T>::npos;
      bImpaire = false;
      continue;
    }
    if (bDebut && c == T(' ')) continue;
    if (c == T('\'')) {
      if (bDebut) {
        nOuvrante = i;
      } else {
        nDerniere = i;
        bImpaire = !bImpaire;
      }
    }
    bDebut = false;
  }
}

bool CCmpOp::operator()(COpExpression* const& a, COpExpression* const& b) const {
  CAny* pclA = a != nullptr ? a->pclGetValeur() : nullptr;
  CAny* pclB = b != nullptr ? b->pclGetValeur() : nullptr;
  if (pclA == nullptr || pclB == nullptr || pclA->bEstNull() || pclB->bEstNull()) return false;
  signed char bAvant = 0;
  const int n = m_bCollation && m_pclCollation != nullptr ? m_pclCollation->nInferieurUnicode(*pclA, *pclB, &bAvant)
                                                          : nInferieur(*pclA, *pclB, &bAvant, 0);
  return n == 0 && bAvant != 0;
}

template void COpIn::_ExtraitListe<char>(const char*, CTSimpleArray<CAny*>*);
template void COpIn::_ExtraitListe<wchar_t>(const wchar_t*, CTSimpleArray<CAny*>*);

}  // namespace vj
