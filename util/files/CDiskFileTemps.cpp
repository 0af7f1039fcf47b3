#include "util/files/CDiskFileTemps.h"

#include "util/values/HeureLocaleUTC.h"

namespace vj {

_SYSTEMTIME CDiskFileTemps::__stVersSystemTime(const _stXFILETIME& st) {
  return _SYSTEMTIME{st.wYear, st.wMonth, 0, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

CDiskFileTemps::_stXFILETIME CDiskFileTemps::__stDepuisSystemTime(const _SYSTEMTIME& st) {
  return _stXFILETIME{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

bool CDiskFileTemps::bFileTimeToSystemTime(const _FILETIME* ft, _stXFILETIME* st) {
  if (ft == nullptr || st == nullptr) return false;
  _SYSTEMTIME stUTC{};
  _SYSTEMTIME stLocal{};
  if (FileTimeToSystemTime(ft, &stUTC) == 0 || !bUTCVersLocal(&stUTC, &stLocal)) return false;
  *st = __stDepuisSystemTime(stLocal);
  return true;
}

bool CDiskFileTemps::bSystemTimeToFileTime(const _stXFILETIME* st, _FILETIME* ft) {
  if (st == nullptr || ft == nullptr) return false;
  const _SYSTEMTIME stLocal = __stVersSystemTime(*st);
  _SYSTEMTIME stUTC{};
  return bLocalVersUTC(&stLocal, &stUTC) && SystemTimeToFileTime(&stUTC, ft) != 0;
}

bool CDiskFileTemps::bSystemTimeToDosFileTime(const _stXFILETIME* st, unsigned* dos) {
  if (st == nullptr || dos == nullptr || st->wYear < 1980 || st->wYear > 2107) return false;
  const unsigned nDate = (static_cast<unsigned>(st->wYear - 1980) << 9) | ((st->wMonth & 0xFu) << 5) | (st->wDay & 0x1Fu);
  const unsigned nHeure = ((st->wHour & 0x1Fu) << 11) | ((st->wMinute & 0x3Fu) << 5) | ((st->wSecond / 2u) & 0x1Fu);
  *dos = (nDate << 16) | nHeure;
  return true;
}

bool CDiskFileTemps::bDosFileTimeToSystemTime(unsigned dos, _stXFILETIME* st) {
  if (st == nullptr) return false;
  const unsigned nDate = dos >> 16;
  const unsigned nHeure = dos & 0xFFFF;
  st->wYear = static_cast<u16>(1980 + (nDate >> 9));
  st->wMonth = static_cast<u16>((nDate >> 5) & 0xF);
  st->wDay = static_cast<u16>(nDate & 0x1F);
  st->wHour = static_cast<u16>(nHeure >> 11);
  st->wMinute = static_cast<u16>((nHeure >> 5) & 0x3F);
  st->wSecond = static_cast<u16>((nHeure & 0x1F) * 2);
  st->wMilliseconds = 0;
  return true;
}

int CDiskFileTemps::nCompareSystemTime(const _stXFILETIME* a, const _stXFILETIME* b) {
  const u16 aA[7] = {a->wYear, a->wMonth, a->wDay, a->wHour, a->wMinute, a->wSecond, a->wMilliseconds};
  const u16 aB[7] = {b->wYear, b->wMonth, b->wDay, b->wHour, b->wMinute, b->wSecond, b->wMilliseconds};
  for (int i = 0; i < 7; ++i) {
    if (aA[i] != aB[i]) return static_cast<int>(aB[i]) - static_cast<int>(aA[i]);
  }
  return 0;
}

}  // namespace vj
