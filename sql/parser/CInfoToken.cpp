#include "sql/parser/CInfoToken.h"

#include <cstring>
#include <cwchar>
#include <memory>

#include "util/strings/CXYStringConversion.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringLocale.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

// The characters nDebut..nFin of the statement, cut at its end (the
// positions are the scanner's, but a slice never reads past the text).
CXYString<wchar_t> sTranche(const wchar_t* pszStatement, u16 nDebut, u16 nFin) {
  if (pszStatement == nullptr || nFin < nDebut) return {};
  const std::size_t nLongueur = wcsnlen(pszStatement, static_cast<std::size_t>(nFin) + 1);
  if (nLongueur <= nDebut) return {};
  const std::size_t nBout = nLongueur < static_cast<std::size_t>(nFin) + 1 ? nLongueur : static_cast<std::size_t>(nFin) + 1;
  return CXYString<wchar_t>(pszStatement + nDebut, static_cast<int>(nBout - nDebut));
}

// Buffers under this many bytes live on the stack.
constexpr std::size_t kPILE = 1024;

template <typename T>
class CTampon {
 public:
  explicit CTampon(std::size_t n) {
    if (n * sizeof(T) > kPILE) {
      m_pTas.reset(new T[n]);
      m_p = m_pTas.get();
    }
  }
  T* p() { return m_p; }

 private:
  alignas(T) unsigned char m_tabPile[kPILE];
  T* m_p = reinterpret_cast<T*>(m_tabPile);
  std::unique_ptr<T[]> m_pTas;
};

}  // namespace

CInfoTokenTexte::CInfoTokenTexte(const CInfoTokenTexteTmp& cl)
    : CInfoToken(static_cast<const CInfoToken&>(cl)),
      m_sTexte(sTranche(cl.pszTexte, cl.nColonneDebut, cl.nColonneFin)) {}

CInfoTokenTexte::CInfoTokenTexte(const wchar_t* pszStatement, u16 nDebut, u16 nFin)
    : CInfoToken(nDebut, nFin), m_sTexte(sTranche(pszStatement, nDebut, nFin)) {}

void CInfoTokenTexte::SetTexte(const wchar_t* pszStatement, u16 nDebut, u16 nFin) {
  m_sTexte = sTranche(pszStatement, nDebut, nFin);
}

void CInfoTokenTexte::SetTexte(const char* pszUTF8) {
  if (pszUTF8 == nullptr) {
    m_sTexte = CXYString<wchar_t>();
    return;
  }
  // A token of ASCII alone (nearly every one) is its bytes widened, without
  // the conversion's measure and second pass.
  const std::size_t n = std::strlen(pszUTF8);
  constexpr std::size_t kCOURT = 64;
  if (n < kCOURT) {
    wchar_t sz[kCOURT];
    std::size_t i = 0;
    for (; i < n && static_cast<unsigned char>(pszUTF8[i]) < 0x80; ++i) sz[i] = static_cast<wchar_t>(pszUTF8[i]);
    if (i == n) {
      m_sTexte.nAffecteConversion(sz, static_cast<int>(n));
      return;
    }
  }
  m_sTexte = UTF8_To_CWString(pszUTF8);
}

void CInfoTokenTexte::SetTexteUTF8EncodedCurrentCodePage(const char* pszUTF8) {
  if (pszUTF8 == nullptr) {
    m_sTexte = CXYString<wchar_t>();
    return;
  }
  // 1. The UTF-8 bytes as wide characters.
  const int nCaracteres = UTF8ToWideLen(pszUTF8);
  if (nCaracteres <= 0) {
    m_sTexte = CXYString<wchar_t>();
    return;
  }
  const std::size_t nLarges = static_cast<std::size_t>(nCaracteres) + 1;
  CTampon<wchar_t> clLarge(nLarges);
  UTF8ToWide(clLarge.p(), nLarges, pszUTF8);
  // 2. Those characters in the current code page.
  const unsigned int nPage = dwGetCodePageFromCharset(STR_nGetCurrentChangeCharset());
  const int nOctets = WideCharToMultiByte(nPage, 0, clLarge.p(), -1, nullptr, 0, nullptr, nullptr);
  if (nOctets <= 0) {
    SetTexte(pszUTF8);
    return;
  }
  CTampon<char> clOctets(static_cast<std::size_t>(nOctets));
  if (WideCharToMultiByte(nPage, 0, clLarge.p(), -1, clOctets.p(), nOctets, nullptr, nullptr) <= 0) {
    SetTexte(pszUTF8);
    return;
  }
  clOctets.p()[nOctets - 1] = 0;
  // 3. Those bytes read again as UTF-8.
  m_sTexte = UTF8_To_CWString(clOctets.p());
}

void CInfoTokenTexte::CopieTexte(const CInfoTokenTexte* pcl) {
  if (pcl == nullptr) return;
  CopieSimple(static_cast<const CInfoToken&>(*pcl));
  m_sTexte = pcl->m_sTexte;
}

}  // namespace vj
