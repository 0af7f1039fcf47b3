// A text handed to a native driver without being parsed: the memo forms
// found in it, and its parameter marks replaced by values.
//
// Input: the text, one character a byte (so that quotes, braces and the
// form's word come often); every mark names a parameter whose value is the
// text between the first two NUL bytes of the input, if any (else the
// marks name none).
//
// Invariants: the memo occurrences come in the order of the text without
// overlapping, each starts with the word (in any case) not preceded by a
// character of a name and ends with ")", of kind 1 to 3 with a value of
// its argument's length at most; the replacement keeps the parity of the
// quotes (a value never opens or closes a string), leaves a text without
// "{" as it is, and writes a string literal where a mark stands outside
// every string.
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "include/INAQueryParametersValue.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/ScanMemoSQL.h"
#include "util/any/CAny.h"

namespace {

using vj::fuzz::Verifie;

class CValeurPartout final : public vj::INAQueryParametersValue {
 public:
  explicit CValeurPartout(vj::CAny* pcl) : m_pcl(pcl) {}
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  void ExternalAddRef() override {}
  int nExternalRelease() override { return 0; }
  const wchar_t* pszGetQueryName() const override { return L""; }
  bool bQueryPrepared() const override { return false; }
  bool bQueryExecuted() const override { return false; }
  unsigned int dwGetNbParameter() const override { return 1; }
  bool bParameterExist(const wchar_t*) const override { return m_pcl != nullptr; }
  const wchar_t* pszGetParameterName(unsigned int*) const override { return nullptr; }
  void xSetParameterValue(const wchar_t*, const vj::CAny*) override {}
  vj::CAny* xpclGetParameterValue(const wchar_t*, bool) override { return m_pcl; }
  unsigned int xeParameterType(const wchar_t*, bool, unsigned int) override { return 1; }
  vj::CAny* vpclGetParameterValueAndSetKnown(const wchar_t*) override { return m_pcl; }

 private:
  vj::CAny* m_pcl;
};

std::size_t nGuillemets(const std::wstring& s) {
  std::size_t n = 0;
  for (wchar_t c : s) n += c == L'\'' ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  vj::fuzz::InstalleAllocateurChaines();
  std::wstring sTexte;
  std::size_t i = 0;
  for (; i < nTaille && pData[i] != 0; ++i) sTexte.push_back(static_cast<wchar_t>(pData[i]));
  bool bValeur = false;
  std::wstring sValeur;
  if (i < nTaille) {
    for (++i; i < nTaille && pData[i] != 0; ++i) sValeur.push_back(static_cast<wchar_t>(pData[i]));
    bValeur = i < nTaille;
  }

  vj::STVJMSEtat* pst = vj::VJMS_Alloc();
  Verifie(pst != nullptr);
  const int nNombre = vj::VJMS_Scan(pst, sTexte.c_str());
  int nFinPrecedente = -1;
  for (int n = 0; n < nNombre; ++n) {
    const vj::STVJMSOccurrence* pclO = vj::VJMS_pstOccurrence(pst, n);
    Verifie(pclO != nullptr && pclO->nDebut > nFinPrecedente && pclO->nFin > pclO->nDebut);
    Verifie(pclO->nFin < static_cast<int>(sTexte.size()) && sTexte[static_cast<std::size_t>(pclO->nFin)] == L')');
    Verifie(pclO->nGenre >= 1 && pclO->nGenre <= 3);
    std::wstring sMot = sTexte.substr(static_cast<std::size_t>(pclO->nDebut), 13);
    for (wchar_t& c : sMot) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    Verifie(sMot == L"VJMEMOBINAIRE");
    if (pclO->nDebut > 0) {
      const wchar_t c = sTexte[static_cast<std::size_t>(pclO->nDebut - 1)];
      Verifie(std::iswalnum(static_cast<wint_t>(c)) == 0 && c != L'_');
    }
    Verifie(static_cast<int>(pclO->sTexte.size()) <= pclO->nFin - pclO->nDebut);
    nFinPrecedente = pclO->nFin;
  }
  Verifie(vj::VJMS_pstOccurrence(pst, nNombre) == nullptr && vj::VJMS_pstOccurrence(pst, -1) == nullptr);
  vj::VJMS_Free(pst);

  vj::CAny clValeur;
  if (bValeur) {
    vj::CXYString<wchar_t> s(sValeur.c_str());
    clValeur.__SetType(16);
    clValeur.pclGetKind()->SetValue(&s);
    clValeur.SetFlags(0);
  }
  CValeurPartout clParametres(bValeur ? &clValeur : nullptr);
  const vj::CXYString<wchar_t> sRemplace =
      vj::CRequeteManager::s_sRemplaceParValeurs(vj::CXYString<wchar_t>(sTexte.c_str()), &clParametres);
  const std::wstring sSortie = sRemplace.pszGet();
  Verifie(nGuillemets(sSortie) % 2 == nGuillemets(sTexte) % 2);
  if (sTexte.find(L'{') == std::wstring::npos || !bValeur) Verifie(sSortie == sTexte);
  // A mark (a brace, then a closing one before any quote) before any quote
  // stands outside every string.
  const std::size_t nMarque = sTexte.find(L'{');
  const std::size_t nFinMarque = nMarque != std::wstring::npos ? sTexte.find_first_of(L"}'", nMarque) : nMarque;
  if (bValeur && nFinMarque != std::wstring::npos && sTexte[nFinMarque] == L'}' && sTexte.find(L'\'') > nMarque) {
    Verifie(sSortie.compare(0, nMarque, sTexte, 0, nMarque) == 0);
    Verifie(sSortie.size() > nMarque && sSortie[nMarque] == L'\'');
  }
  return 0;
}
