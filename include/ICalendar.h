// ICalendar: a Gregorian calendar of the Unicode library
// (IUnicodeManager::piGetCalendar) that moves a date and time from one time
// zone to another: set a date in one zone, change the zone, read the same
// instant back in the new zone.
//
// Reference counted: an object comes with one reference that belongs to the
// caller; used by one thread at a time. The b operations return false and
// fill the error object (when one is given) on failure.
//
// Slot order is the Unicode library's: keep it.
#pragma once

namespace vj {

class CDateTime;
class CXError;

class ICalendar {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual int nGetVersion() = 0;  // 1
  // A system zone identifier ("Europe/Paris"), null for the default zone;
  // the instant held is kept. An unknown identifier leaves the zone as it
  // was.
  virtual bool bSetTimeZone(const wchar_t* pszZone, CXError* pclErreur) = 0;
  // The date and time read in the current zone.
  virtual bool bSetDate(const CDateTime& clDate, CXError* pclErreur) = 0;
  // The instant held, in the current zone; fails for a year outside 1-9999.
  virtual bool bGetDate(CDateTime& clDate, CXError* pclErreur) = 0;

 protected:
  virtual ~ICalendar() = default;
};

}  // namespace vj
