// The time-stamp items of the records a local table writes: every item of
// one write takes the same moment, as a date, a time or a date-time, in UTC
// or local time after the item.
#include <cstring>
#include <string>

#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

constexpr u16 kHORODATAGE_DATE = 10;
constexpr u16 kHORODATAGE_DATE_BIS = 14;
constexpr u16 kHORODATAGE_HEURE = 11;
constexpr u16 kHORODATAGE_DATEHEURE = 34;
constexpr u16 kHORODATAGE_STOCKAGE_DATEHEURE = 15;

// The date (8 characters) or the time (9 characters) of a value.
void HorodatageTexte(const CDateTimeBase& cl, wchar_t* psz, bool bHeure) {
  // 17 characters and a final zero: eight for the date, then nine for the time, so
  // 20240315143005123 gives 20240315 or 143005123. The copies below write no terminator, so psz
  // must already hold a zero after them.
  wchar_t sz[18] = {};
  cl.VersChaine(sz, 17);
  if (bHeure)
    std::wmemcpy(psz, sz + 8, 9);
  else
    std::wmemcpy(psz, sz, 8);
}

void HorodatageTexteDansItem(CRecord* pclRecord, const CItem* pclItem, const wchar_t* psz) {
  // The setter is given a writable buffer, while psz may be a literal, as in the default case of
  // __SetTimestamp.
  std::wstring s = psz;
  pclItem->xSetValueFromString(0, pclRecord, s.data(), 0);
}

}  // namespace

CTableQB::STHorodatage CTableQB::stNewTimestamp() {
  STHorodatage st;
  __TakeTimestamp(&st);
  return st;
}

void CTableQB::__TakeTimestamp(STHorodatage* pst) {
  // The first call fixes the moment; later ones keep it, so items stamped one after the other
  // cannot differ by a few milliseconds.
  if (pst->bPris) return;
  pst->clUTC.InitDateCouranteUTC();
  pst->bPris = true;
}

void CTableQB::__initDateUTC(STHorodatage* pst) {
  // A zero first character means the text is not made yet: it is built once, then reused by the
  // next items.
  if (pst->szDateUTC[0] == 0) HorodatageTexte(pst->clUTC, pst->szDateUTC, false);
}

void CTableQB::__initHeureUTC(STHorodatage* pst) {
  if (pst->szHeureUTC[0] == 0) HorodatageTexte(pst->clUTC, pst->szHeureUTC, true);
}

void CTableQB::__initDateHeureLocale(STHorodatage* pst) {
  if (!pst->clLocale.bEstVide()) return;
  pst->clLocale = pst->clUTC;
  // The UTC value is copied again when the conversion fails, so that the local stamp is then the
  // UTC one, whatever the failed call left in it.
  if (!pst->clLocale.bUTC2Local()) pst->clLocale = pst->clUTC;
}

void CTableQB::__initDateLocale(STHorodatage* pst) {
  if (pst->szDateLocale[0] != 0) return;
  // The local text is cut from clLocale, which must be filled first.
  __initDateHeureLocale(pst);
  HorodatageTexte(pst->clLocale, pst->szDateLocale, false);
}

void CTableQB::__initHeureLocale(STHorodatage* pst) {
  if (pst->szHeureLocale[0] != 0) return;
  __initDateHeureLocale(pst);
  HorodatageTexte(pst->clLocale, pst->szHeureLocale, true);
}

void CTableQB::__SetTimestamp(CRecord* pclRecord, const CItem* pclItem, STHorodatage* pst) {
  __TakeTimestamp(pst);
  const bool bUTC = pclItem->vbIsTimestampUTC();
  switch (pclItem->m_nTypeAnalyse) {
    case kHORODATAGE_DATE:
    case kHORODATAGE_DATE_BIS:
      if (bUTC)
        __initDateUTC(pst);
      else
        __initDateLocale(pst);
      HorodatageTexteDansItem(pclRecord, pclItem, bUTC ? pst->szDateUTC : pst->szDateLocale);
      break;
    case kHORODATAGE_HEURE:
      if (bUTC)
        __initHeureUTC(pst);
      else
        __initHeureLocale(pst);
      HorodatageTexteDansItem(pclRecord, pclItem, bUTC ? pst->szHeureUTC : pst->szHeureLocale);
      break;
    case kHORODATAGE_DATEHEURE: {
      // clUTC is set by __TakeTimestamp above; only the local value remains to be derived.
      if (!bUTC) __initDateHeureLocale(pst);
      const CDateTimeBase& cl = bUTC ? pst->clUTC : pst->clLocale;
      // The object's bytes go into the record as they are, so the item must have room for all of
      // them; otherwise it takes the 17-character text.
      if (pclItem->m_nType == kHORODATAGE_STOCKAGE_DATEHEURE && pclItem->nGetItemSize() >= sizeof cl) {
        std::memcpy((*pclRecord)[pclItem->m_nOffset], &cl, sizeof cl);
      } else {
        wchar_t sz[18] = {};
        cl.VersChaine(sz, 17);
        HorodatageTexteDansItem(pclRecord, pclItem, sz);
      }
      break;
    }
    default:
      HorodatageTexteDansItem(pclRecord, pclItem, L"");
      break;
  }
}

void CTableQB::__xSetTimestampInsert(STHorodatage* pst, CRecord* pclRecord) {
  for (const CItem* pcl : pclGetTableDesc()->tabGetItems())
    if (pcl->vbIsTimestamp()) __SetTimestamp(pclRecord, pcl, pst);
}

void CTableQB::__xSetTimestampUpdate(STHorodatage* pst, const CRecord* pclFichier, CRecord* pclNouveau) {
  for (const CItem* pcl : pclGetTableDesc()->tabGetItems()) {
    // The creation stamp is carried over from the stored record, replacing what the new one holds.
    // Without a stored record, the item is stamped only if it also passes the test below.
    if (pcl->vbIsTimestampInsert() && pclFichier != nullptr)
      std::memmove((*pclNouveau)[pcl->m_nOffset], (*pclFichier)[pcl->m_nOffset], pcl->nGetTotalSize());
    else if (pcl->vbIsTimestampInsertUpdate())
      __SetTimestamp(pclNouveau, pcl, pst);
  }
}

}  // namespace vj
