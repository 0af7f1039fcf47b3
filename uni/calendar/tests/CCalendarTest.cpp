// Moving a date and time from one time zone to another.
#include <gtest/gtest.h>

#include <memory>

#include "uni/calendar/CCalendar.h"
#include "uni/module/ErrorDef59.h"
#include "util/errors/CXError.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo59;

namespace {

// The pointer owns one reference and gives it back through Release, since CCalendar's destructor
// is protected.
struct STLibereCalendrier {
  void operator()(ICalendar* p) const { p->Release(); }
};
using PCalendrier = std::unique_ptr<ICalendar, STLibereCalendrier>;

// The seconds and milliseconds default to 0, so most cases give only the fields they are about.
CDateTime clDate(int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde = 0, int nMilli = 0) {
  CDateTime cl;
  cl.Set(nAnnee, nMois, nJour, nHeure, nMinute, nSeconde, nMilli);
  return cl;
}

void ExpectDate(const CDateTime& cl, int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde,
                int nMilli) {
  EXPECT_EQ(cl.nGetAnnee(), nAnnee);
  EXPECT_EQ(cl.nGetMois(), nMois);
  EXPECT_EQ(cl.nGetJour(), nJour);
  EXPECT_EQ(cl.nGetHeure(), nHeure);
  EXPECT_EQ(cl.nGetMinute(), nMinute);
  EXPECT_EQ(cl.nGetSeconde(), nSeconde);
  EXPECT_EQ(cl.nGetMilli(), nMilli);
}

TEST(Calendrier, AZoneOneHourAheadReadsTheNextDay) {
  PCalendrier p(CCalendar::pclCreate(nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nGetVersion(), 1);
  CXError clErreur(&gstMyModuleInfo59);
  ASSERT_TRUE(p->bSetTimeZone(L"UTC", &clErreur));
  // 23:30:15.250 in UTC is 00:30:15.250 the next day in Paris, one hour ahead in January: the day
  // and the month change, the seconds and milliseconds do not.
  ASSERT_TRUE(p->bSetDate(clDate(2024, 1, 31, 23, 30, 15, 250), &clErreur));
  ASSERT_TRUE(p->bSetTimeZone(L"Europe/Paris", &clErreur));
  CDateTime cl;
  ASSERT_TRUE(p->bGetDate(cl, &clErreur));
  ExpectDate(cl, 2024, 2, 1, 0, 30, 15, 250);
  // Summer time: two hours ahead, and the year changes too.
  ASSERT_TRUE(p->bSetDate(clDate(2023, 12, 31, 23, 0), &clErreur));
  // The calendar is still in the Paris zone, so the date just set is 23:00 there, or 22:00 UTC.
  // New York is five hours behind UTC in December and reads 17:00 the same day.
  ASSERT_TRUE(p->bSetTimeZone(L"America/New_York", &clErreur));
  ASSERT_TRUE(p->bGetDate(cl, &clErreur));
  ExpectDate(cl, 2023, 12, 31, 17, 0, 0, 0);
}

TEST(Calendrier, AnUnknownZoneIsUserErrorTwoAndKeepsTheZone) {
  PCalendrier p(CCalendar::pclCreate(nullptr));
  CXError clErreur(&gstMyModuleInfo59);
  ASSERT_TRUE(p->bSetTimeZone(L"Asia/Tokyo", &clErreur));
  ASSERT_TRUE(p->bSetDate(clDate(2024, 6, 1, 12, 0), &clErreur));
  // A valid name followed by an unpaired surrogate must be refused as a whole, not cut down to the
  // part that is valid.
  const wchar_t szSubstitut[] = {L'U', L'T', L'C', static_cast<wchar_t>(0xD800), 0};
  for (const wchar_t* psz : {L"Europe/Pariss", L"CEST", L"", static_cast<const wchar_t*>(szSubstitut)}) {
    // A new error object for each name, so that a code left by the one before cannot satisfy the
    // check.
    CXError cl(&gstMyModuleInfo59);
    EXPECT_FALSE(p->bSetTimeZone(psz, &cl));
    EXPECT_EQ(cl.nGetUserErrorCode(), ERRUNI_FUSEAU_INCONNU);
  }
  EXPECT_FALSE(p->bSetTimeZone(L"Nowhere/City", nullptr));
  CDateTime cl;
  // The refused names must have changed neither the zone nor the instant: had one of them put the
  // calendar in GMT, noon in Tokyo would read 03:00.
  ASSERT_TRUE(p->bGetDate(cl, &clErreur));
  ExpectDate(cl, 2024, 6, 1, 12, 0, 0, 0);
  // A null zone is the default one, without error.
  EXPECT_TRUE(p->bSetTimeZone(nullptr, &clErreur));
}

TEST(Calendrier, AYearOutsideOneToNineThousandIsUserErrorThree) {
  PCalendrier p(CCalendar::pclCreate(nullptr));
  CXError clErreur(&gstMyModuleInfo59);
  ASSERT_TRUE(p->bSetTimeZone(L"UTC", &clErreur));
  ASSERT_TRUE(p->bSetDate(clDate(9999, 12, 31, 23, 0), &clErreur));
  // This zone is 14 hours ahead of UTC, so 23:00 on the last day of 9999 becomes 13:00 on the
  // first day of 10000, one year past the limit.
  ASSERT_TRUE(p->bSetTimeZone(L"Pacific/Kiritimati", &clErreur));
  CDateTime cl;
  EXPECT_FALSE(p->bGetDate(cl, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_ANNEE);
  // The refused read leaves the calendar usable: the same object goes on to the lower limit.
  ASSERT_TRUE(p->bSetTimeZone(L"UTC", &clErreur));
  ASSERT_TRUE(p->bSetDate(clDate(1, 1, 1, 1, 0), &clErreur));
  // 01:00 on the first day of year 1 falls on the day before in a zone this far behind UTC, which
  // makes the extended year 0.
  ASSERT_TRUE(p->bSetTimeZone(L"Pacific/Honolulu", &clErreur));
  // clErreur already holds ERRUNI_ANNEE from the upper limit, so the lower one needs an object of
  // its own.
  CXError clAvant(&gstMyModuleInfo59);
  EXPECT_FALSE(p->bGetDate(cl, &clAvant));
  EXPECT_EQ(clAvant.nGetUserErrorCode(), ERRUNI_ANNEE);
  EXPECT_FALSE(p->bGetDate(cl, nullptr));
}

// A date read before year 1 leaves the calendar in the era before it: the
// dates set after it are still of the common era, and read back unchanged.
TEST(Calendrier, ADateSetAfterAReadBeforeYearOneIsOfTheCommonEra) {
  PCalendrier p(CCalendar::pclCreate(nullptr));
  ASSERT_TRUE(p->bSetTimeZone(L"UTC", nullptr));
  ASSERT_TRUE(p->bSetDate(clDate(1, 1, 1, 0, 30), nullptr));
  // The sign of the Etc zones is reversed: this one is one hour behind UTC. 00:30 on the first day
  // of year 1 becomes 23:30 the day before, in extended year 0.
  ASSERT_TRUE(p->bSetTimeZone(L"Etc/GMT+1", nullptr));
  CDateTime cl;
  CXError clErreur(&gstMyModuleInfo59);
  // The read matters as much as its failure: it makes ICU compute the fields, and so leaves the
  // earlier era in the calendar.
  ASSERT_FALSE(p->bGetDate(cl, &clErreur));
  ASSERT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_ANNEE);
  const struct {
    int nAnnee, nMois, nJour, nHeure, nMinute, nSeconde, nMilli;
  } tab[] = {
      {2020, 6, 1, 12, 0, 0, 0},
      {1, 1, 1, 1, 0, 0, 0},
      {2024, 2, 29, 23, 59, 59, 999},
      {9999, 12, 31, 22, 0, 0, 0},
  };
  // The zone stays Etc/GMT+1 for these rows, so each date is written and read in the same zone and
  // must come back as it was. If the old era stayed, 2020 would count backwards and be refused as
  // a year below 1.
  for (const auto& st : tab) {
    CXError clSuite(&gstMyModuleInfo59);
    ASSERT_TRUE(p->bSetDate(clDate(st.nAnnee, st.nMois, st.nJour, st.nHeure, st.nMinute, st.nSeconde, st.nMilli),
                            &clSuite));
    CDateTime clLu;
    EXPECT_TRUE(p->bGetDate(clLu, &clSuite)) << st.nAnnee << " " << clSuite.nGetUserErrorCode();
    ExpectDate(clLu, st.nAnnee, st.nMois, st.nJour, st.nHeure, st.nMinute, st.nSeconde, st.nMilli);
  }
}

}  // namespace
}  // namespace vj
