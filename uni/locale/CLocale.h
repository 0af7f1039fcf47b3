// CLocale: one locale with its ICU collator, handed out as ILocale by the
// Unicode manager (ILocale.h has the contract of every operation).
//
// It owns a copy of the ICU locale and its collator. Not locked: one thread
// uses it at a time, another thread takes a clone. The count starts at 1
// and changes atomically.
#pragma once

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <atomic>
#include <memory>

#include "include/ILocale.h"

namespace vj {

class CLocale : public ILocale {
 public:
  // A new locale (one reference) with the locale's collator; null, with
  // user error 1 and the locale's full name, when it cannot be made.
  static CLocale* pclCreate(const icu::Locale& clLocale, CXError* pclErreur);
  // The same, the collator's strength secondary when bIgnoreCasse is set,
  // tertiary otherwise; the flag before it is not used.
  static CLocale* pclCreate(const icu::Locale& clLocale, CXError* pclErreur, signed char bInutilise,
                            signed char bIgnoreCasse);

  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

  const icu::Locale& clGetLocale() const { return m_clLocale; }
  icu::Collator* pclGetCollator() const { return m_pCollator.get(); }

  // ---- ILocale
  int AddRef() override { return m_nRef.fetch_add(1) + 1; }
  int Release() override;
  int nGetVersion() override { return 1; }
  eResultatComparaison eCompareQBWide(const wchar_t* psz1, const wchar_t* psz2, int nLongueur) override;
  eResultatComparaison eCompareQBUTF16(const unsigned short* psz1, const unsigned short* psz2, int nLongueur) override;
  wchar_t* ToUpper(const wchar_t* psz) override;
  wchar_t* ToLower(const wchar_t* psz) override;
  void MemFree(void* p) override;
  eResultatComparaison eCompareQBUTF16Len(const unsigned short* psz1, int n1, const unsigned short* psz2,
                                          int n2) override;
  void ToUpper(CXYString<wchar_t>& cl) override;
  void ToLower(CXYString<wchar_t>& cl) override;
  void SetParamsComparaison(bool bIgnoreCasse, bool bIgnoreAccent, bool bTroisieme) override;
  ILocale* piClone() override;
  eResultatComparaison eCompareWide(const wchar_t* psz1, const wchar_t* psz2, int nLongueur) override;
  eResultatComparaison eCompareUTF16(const unsigned short* psz1, const unsigned short* psz2, int nLongueur) override;
  ILocalizedSymbols* piGetLocalizedSymbols(CXError* pclErreur) override;
  unsigned int dwHash(const unsigned short* psz, int nLongueur) override;
  unsigned int dwHashWide(const wchar_t* psz) override;

 protected:
  ~CLocale() override = default;

 private:
  CLocale(const icu::Locale& clLocale, icu::Collator* pCollator) : m_clLocale(clLocale), m_pCollator(pCollator) {}

  // The collator's order of two UTF-16 buffers.
  eResultatComparaison __eCompare(const UChar* p1, int32_t n1, const UChar* p2, int32_t n2) const;
  // The key-convention comparisons on UTF-16 (n < 0: no limit); bLongueurs:
  // each text measured within its own length (eCompareQBUTF16Len).
  eResultatComparaison __eCompareQB(const UChar* p1, long n1, const UChar* p2, long n2, bool bLongueurs) const;
  // The text by the locale's full case mapping.
  wchar_t* __pszCasse(const wchar_t* psz, bool bMajuscule) const;
  void __Casse(CXYString<wchar_t>& cl, bool bMajuscule) const;

  std::atomic<int> m_nRef{1};
  icu::Locale m_clLocale;
  std::unique_ptr<icu::Collator> m_pCollator;
};

}  // namespace vj
