// CDureeBase: the value behind the language's durations, one signed 64-bit
// count of milliseconds (negative durations allowed). A plain value without
// virtual operations, copied by value.
//
// Text forms (every field is the magnitude of that part of the duration):
//   milliseconds form  [-]D...DHHMMSSmmm   days in as many digits as needed
//   hundredths form    [-]D...DHHMMSScc    the value rounded half up to the
//                                          hundredth (999 ms carry into the
//                                          next second)
// e.g. 1 day 2 h 3 min 4.005 s is "1020304005". Readers take an optional
// sign ('+' or '-', or the full-width U+FF0B / U+FF0D), then the fields from
// the end; whatever precedes the hours is the day count. Reading is lenient
// (a non-digit ends a field's number) but never reads past the text, and a
// text too short, or whose value does not fit, gives 112.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CKLBIN;
template <typename T>
class CXYString;

class CDureeBase {
 public:
  // The printf forms of the two texts (days, hours, minutes, seconds, then
  // milliseconds or hundredths).
  static constexpr const char* ms_pcszFormatAffichageMillieme = "%d%02d%02d%02d%03d";
  static constexpr const char* ms_cpszFormatAffichageCentieme = "%d%02d%02d%02d%02d";

  // Room, terminator included, that the longest text of either form needs.
  static constexpr int kTailleChaine = 24;

  CDureeBase() = default;
  explicit CDureeBase(long long n) : m_llDuree(n) {}

  long long llGet() const { return m_llDuree; }
  void Set(long long n) { m_llDuree = n; }

  // -1, 0 or 1 on the signed milliseconds.
  static int nCompare(const CDureeBase& a, const CDureeBase& b) {
    return a.m_llDuree == b.m_llDuree ? 0 : (a.m_llDuree < b.m_llDuree ? -1 : 1);
  }

  // Writes the form chosen by `format` (one of the two formats above, compared by
  // content; any other text means the milliseconds form) into `room` characters,
  // terminator included, cutting a text that does not fit. Returns the length
  // of the whole text.
  template <typename T>
  int __nVersChaine(T* psz, const char* format, int nPlace) const;
  // The milliseconds form in 8-bit characters.
  void VersChaine(char (&sz)[25]) const { __nVersChaine(sz, ms_pcszFormatAffichageMillieme, 25); }

  // The milliseconds form as a new text of the C allocator (null when memory
  // runs out); the milliseconds / hundredths form into a shared string (its
  // result code).
  wchar_t* pszCreeChaine() const;
  int nVersChaine(CXYString<wchar_t>* pcl) const;
  int nVersChaineCentieme(CXYString<wchar_t>* pcl) const;

  // Reads the milliseconds form (more than 9 characters after the sign) / the
  // hundredths form (more than 8). 0, or 112 with the value unchanged.
  template <typename T>
  int nDepuisChaine(const T* psz);
  template <typename T>
  int nDepuisChaineCentieme(const T* psz);
  // The milliseconds form from at most the first 24 bytes of a binary value.
  int nDepuisBinaire(const char* p, int n);

  // ---- The binary form: the bytes of the milliseconds form, no terminator.
  // `options` is the options word of the conversion that calls these; none
  // of its bits concerns them. A null buffer reads as empty (112).
  // REQUIRES: pcl not null. The buffer's result code (it is unchanged after
  // a failure).
  int nVersBinaire(CKLBIN* pcl, unsigned options) const;
  int nDepuisBinaire(const CKLBIN* pcl, unsigned options);

 private:
  template <typename T>
  int __nDepuisChaine(const T* psz, bool bCentieme);

  long long m_llDuree = 0;
};

static_assert(sizeof(CDureeBase) == 8, "a duration value is 8 bytes");

// The name under which interfaces pass a duration; adds nothing.
class CDuree : public CDureeBase {
 public:
  using CDureeBase::CDureeBase;
};

}  // namespace vj
