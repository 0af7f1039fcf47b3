// CCalendar: one ICU Gregorian calendar, handed out as ICalendar
// (ICalendar.h has the contract). Made in the default time zone and locale;
// the count starts at 1 and changes atomically.
#pragma once

#include <unicode/ucal.h>

#include <atomic>

#include "include/ICalendar.h"

namespace vj {

class CCalendar : public ICalendar {
 public:
  // A new calendar (one reference); null only when memory runs out.
  static CCalendar* pclCreate(CXError* pclErreur);

  CCalendar(const CCalendar&) = delete;
  CCalendar& operator=(const CCalendar&) = delete;

  int AddRef() override { return m_nRef.fetch_add(1) + 1; }
  int Release() override;
  int nGetVersion() override { return 1; }
  bool bSetTimeZone(const wchar_t* pszZone, CXError* pclErreur) override;
  bool bSetDate(const CDateTime& clDate, CXError* pclErreur) override;
  bool bGetDate(CDateTime& clDate, CXError* pclErreur) override;

 protected:
  CCalendar() = default;
  ~CCalendar() override;

 private:
  bool __bInit();
  // The instant held, kept across the change of zone (null: the default).
  bool __bChangeFuseau(const UChar* pszZone, int32_t nLongueur);

  std::atomic<int> m_nRef{1};
  UCalendar* m_pCalendrier = nullptr;
};

}  // namespace vj
