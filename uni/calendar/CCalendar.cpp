/*
 * Converts dates between time zones through one ICU Gregorian calendar. A caller sets a zone,
 * writes a date as read in that zone, sets a second zone and reads the fields back: the instant
 * stays the same and the fields follow the zone. The calendar is the state shared by these calls,
 * so their order decides what a read returns. A failure comes back as false, with a user error in
 * the CXError given.
 */
#include "uni/calendar/CCalendar.h"

#include <new>

#include "uni/manager/TexteUTF16.h"
#include "uni/module/ErrorDef59.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

namespace {

constexpr int32_t kANNEE_MIN = 1;
constexpr int32_t kANNEE_MAX = 9999;
// A canonical zone identifier is short; ICU's longest is under 40 units.
constexpr int32_t kTAILLE_ZONE_CANONIQUE = 128;

}  // namespace

// The object is built first and its calendar opened second, so an open that fails can be undone
// here. Null comes back from a failed allocation or a failed __bInit, and neither sets a user
// error.
CCalendar* CCalendar::pclCreate(CXError* /*pclErreur*/) {
  auto* pcl = new (std::nothrow) CCalendar();
  if (pcl != nullptr && !pcl->__bInit()) {
    delete pcl;
    return nullptr;
  }
  return pcl;
}

bool CCalendar::__bInit() {
  UErrorCode nStatut = U_ZERO_ERROR;
  m_pCalendrier = ucal_open(nullptr, -1, nullptr, UCAL_GREGORIAN, &nStatut);
  // Every operation goes through the calendar: one ICU could not make is
  // refused here rather than used.
  return m_pCalendrier != nullptr && U_SUCCESS(nStatut);
}

CCalendar::~CCalendar() {
  if (m_pCalendrier != nullptr) ucal_close(m_pCalendrier);
}

int CCalendar::Release() {
  // fetch_sub returns the count before the call, so n is what remains. Only the call that reaches
  // 0 deletes, and n is a local because no member may be read after that.
  const int n = m_nRef.fetch_sub(1) - 1;
  if (n == 0) delete this;
  return n;
}

bool CCalendar::__bChangeFuseau(const UChar* pszZone, int32_t nLongueur) {
  UErrorCode nStatut = U_ZERO_ERROR;
  // Reading the instant makes ICU resolve the fields bSetDate left pending, while the old zone
  // still applies. Without it, 23:30 set in UTC would be taken as 23:30 in the new zone.
  const UDate dInstant = ucal_getMillis(m_pCalendrier, &nStatut);
  if (U_FAILURE(nStatut)) return false;
  ucal_setTimeZone(m_pCalendrier, pszZone, nLongueur, &nStatut);
  if (U_FAILURE(nStatut)) return false;
  // Writing the instant back drops the fields computed for the old zone, so the next read works
  // them out in the new one.
  ucal_setMillis(m_pCalendrier, dInstant, &nStatut);
  return U_SUCCESS(nStatut);
}

bool CCalendar::bSetTimeZone(const wchar_t* pszZone, CXError* pclErreur) {
  if (pszZone == nullptr) {
    if (__bChangeFuseau(nullptr, -1)) return true;
    SetErreurUni(pclErreur, ERRUNI_CHANGE_FUSEAU);
    return false;
  }
  CTexteUTF16 clZone;
  UChar szCanonique[kTAILLE_ZONE_CANONIQUE];
  // This stays false when the conversion fails and ICU is not asked, so the test below refuses
  // that text too.
  UBool bSysteme = false;
  UErrorCode nStatut = U_ZERO_ERROR;
  if (clZone.bDepuisWide(pszZone, -1) && clZone.nLongueur() > 0) {
    // ICU turns an identifier it does not know into a GMT zone without an error, so the name is
    // checked first. Only the system flag counts: the canonical name is dropped, and a custom
    // offset such as GMT+3 is refused.
    ucal_getCanonicalTimeZoneID(clZone.p(), clZone.nLongueur(), szCanonique, kTAILLE_ZONE_CANONIQUE, &bSysteme,
                                &nStatut);
  }
  if (clZone.nLongueur() == 0 || U_FAILURE(nStatut) || !bSysteme) {
    SetErreurUni(pclErreur, ERRUNI_FUSEAU_INCONNU, pszZone);
    return false;
  }
  if (!__bChangeFuseau(clZone.p(), clZone.nLongueur())) {
    SetErreurUni(pclErreur, ERRUNI_CHANGE_FUSEAU);
    return false;
  }
  return true;
}

bool CCalendar::bSetDate(const CDateTime& clDate, CXError* pclErreur) {
  UErrorCode nStatut = U_ZERO_ERROR;
  // The fields of the last instant read stay in the calendar, its era
  // among them: after a date before year 1 the year set would count back
  // from the era's start. Cleared, the era is the common one.
  ucal_clear(m_pCalendrier);
  // ICU counts months from 0, so January goes in as 0. This call takes no milliseconds, hence the
  // separate set below.
  ucal_setDateTime(m_pCalendrier, clDate.nGetAnnee(), clDate.nGetMois() - 1, clDate.nGetJour(), clDate.nGetHeure(),
                   clDate.nGetMinute(), clDate.nGetSeconde(), &nStatut);
  if (U_SUCCESS(nStatut)) ucal_set(m_pCalendrier, UCAL_MILLISECOND, clDate.nGetMilli());
  if (U_FAILURE(nStatut)) {
    SetErreurUni(pclErreur, ERRUNI_ECRIT_DATE);
    return false;
  }
  return true;
}

bool CCalendar::bGetDate(CDateTime& clDate, CXError* pclErreur) {
  UErrorCode nStatut = U_ZERO_ERROR;
  // The extended year runs through the eras without a break: the year before 1 is 0, where the
  // plain year field would read 1 again.
  const int32_t nAnnee = ucal_get(m_pCalendrier, UCAL_EXTENDED_YEAR, &nStatut);
  if (U_FAILURE(nStatut)) {
    SetErreurUni(pclErreur, ERRUNI_LIT_DATE);
    return false;
  }
  if (nAnnee < kANNEE_MIN || nAnnee > kANNEE_MAX) {
    SetErreurUni(pclErreur, ERRUNI_ANNEE);
    return false;
  }
  const int32_t nMois = ucal_get(m_pCalendrier, UCAL_MONTH, &nStatut) + 1;
  const int32_t nJour = ucal_get(m_pCalendrier, UCAL_DAY_OF_MONTH, &nStatut);
  const int32_t nHeure = ucal_get(m_pCalendrier, UCAL_HOUR_OF_DAY, &nStatut);
  const int32_t nMinute = ucal_get(m_pCalendrier, UCAL_MINUTE, &nStatut);
  const int32_t nSeconde = ucal_get(m_pCalendrier, UCAL_SECOND, &nStatut);
  const int32_t nMilli = ucal_get(m_pCalendrier, UCAL_MILLISECOND, &nStatut);
  // An ICU call does nothing once the status holds a failure, so one test covers the six reads.
  // clDate is written only after it, and so keeps its value on any error.
  if (U_FAILURE(nStatut)) {
    SetErreurUni(pclErreur, ERRUNI_LIT_DATE);
    return false;
  }
  clDate.Set(nAnnee, nMois, nJour, nHeure, nMinute, nSeconde, nMilli);
  return true;
}

}  // namespace vj
