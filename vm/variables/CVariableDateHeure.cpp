// The parts of date, time, date-time and duration variables: year, month,
// day, hour, minute, second, millisecond (properties 0 to 6), the date and
// time parts of a date-time (7, 8) and a duration counted in days, hours,
// minutes, seconds (28 to 31, decimals) or milliseconds (32).
//
// Stored forms at the variable's memory: 24 / 128 a date text YYYYMMDD of 8
// wide / 8-bit characters and a terminator; 25 / 129 a time text HHMMSSmmm
// of 9 characters; 26 a CDateTimeBase; 27 a signed 64-bit count of
// milliseconds. Parts of date-times and durations are computed on the
// stored words, never through text.
//
// A refused value (day 1-31, month 1-12, year 1-9999, hour 0-23, minute and
// second 0-59, millisecond 0-999) is user error 1095 with its range and
// leaves the value as it was, dates included. A duration written in units
// whose product leaves 64 bits is user error 1105, the duration unchanged.
#include <cstring>
#include <cwchar>

#include "util/errors/CXError.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The values 0 to 6 also index kPARTIES, so they must follow its row order, and the tests against
// P_JOUR rely on date parts being numbered before time parts.
enum : int {
  P_ANNEE = 0, P_MOIS = 1, P_JOUR = 2, P_HEURE = 3, P_MINUTE = 4, P_SECONDE = 5, P_MILLI = 6, P_PARTIE_DATE = 7,
  P_PARTIE_HEURE = 8, P_EN_JOUR = 28, P_EN_HEURE = 29, P_EN_MINUTE = 30, P_EN_SECONDE = 31, P_EN_MILLI = 32,
};

// Range, field position (offset, width) in the texts and unit of each part
// from year to millisecond.
struct STPartie {
  // The offset counts characters from the start of the date text for year, month and day, and from
  // the start of the time text for the others. The unit is in milliseconds; year and month have 0
  // because they have no fixed length, and so cannot be parts of a duration.
  int nMin;
  int nMax;
  int nOffset;
  int nLargeur;
  i64 nUnite;
};
// Rows in the order of the property numbers. The last one reads 3 characters at offset 6 of
// HHMMSSmmm, which is the mmm.
constexpr STPartie kPARTIES[7] = {
    {1, 9999, 0, 4, 0},  {1, 12, 4, 2, 0}, {1, 31, 6, 2, kMilliParJour},  {0, 23, 0, 2, kMilliParHeure},
    {0, 59, 2, 2, kMilliParMinute}, {0, 59, 4, 2, kMilliParSeconde}, {0, 999, 6, 3, 1},
};

bool bDate(u16 w) { return w == 24 || w == 128; }
bool bHeure(u16 w) { return w == 25 || w == 129; }

// Pushes a 32-bit integer. The whole 64-bit word is cleared first so that no bytes of an earlier
// value remain beside the number; clearing after the write would erase it.
void EcritEntier(CSLevel* pcl, i32 n) {
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<i32>(n);
}

// Signed arithmetic of durations that wraps instead of overflowing.
i64 nSomme(i64 a, i64 b) { return static_cast<i64>(static_cast<u64>(a) + static_cast<u64>(b)); }
// The detour through u64 matters: overflow is undefined for signed integers but wraps modulo 2^64
// for unsigned ones.
i64 nProduit(i64 a, i64 b) { return static_cast<i64>(static_cast<u64>(a) * static_cast<u64>(b)); }

// A field of a date or time text at the memory (8-bit or wide).
int nChampTexte(const unsigned char* pby, bool bLarge, int nOffset, int nLargeur, bool bMilli) {
  return bLarge ? CDateTimeBase::nGetPropDateTime(reinterpret_cast<const wchar_t*>(pby), nOffset, nLargeur, bMilli)
                : CDateTimeBase::nGetPropDateTime(reinterpret_cast<const char*>(pby), nOffset, nLargeur, bMilli);
}

}  // namespace

// ---- Year to millisecond --------------------------------------------------------------------------

bool CVariable::__bGetChampDateHeure(int P, CSLevel* pclNiveau, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  // P indexes the table unchecked, so callers must pass 0 to 6, as the accessors further down do.
  const STPartie& st = kPARTIES[P];
  const bool bPartieDate = P <= P_JOUR;
  if (bPartieDate && bDate(wType)) {
    // For the month of "20240315", offset 4 and width 2 select "03", and 3 is pushed.
    EcritEntier(pclNiveau, nChampTexte(m_pbyMemoire, wType == 24, st.nOffset, st.nLargeur, false));
    return true;
  }
  if (!bPartieDate && bHeure(wType)) {
    EcritEntier(pclNiveau, nChampTexte(m_pbyMemoire, wType == 25, st.nOffset, st.nLargeur, P == P_MILLI));
    return true;
  }
  if (wType == 26) {
    CDateTimeBase cl;
    // Copied out rather than read through a cast pointer, so the variable's memory needs no
    // particular alignment.
    std::memcpy(&cl, m_pbyMemoire, sizeof cl);
    // In the order of the property numbers, since P picks the entry.
    const int n[7] = {cl.nGetAnnee(), cl.nGetMois(), cl.nGetJour(), cl.nGetHeure(), cl.nGetMinute(),
                      cl.nGetSeconde(), cl.nGetMilli()};
    EcritEntier(pclNiveau, n[P]);
    return true;
  }
  // Year and month of a duration fall through to the refusal.
  if (wType == 27 && P >= P_JOUR) {
    i64 D = 0;
    std::memcpy(&D, m_pbyMemoire, sizeof D);
    // Truncated toward zero: a negative duration gives negative parts.
    const i64 nSuperieure = P == P_JOUR ? 0 : kPARTIES[P - 1].nUnite;
    // The remainder removes the larger units and the division the smaller ones. For 93784005 ms (1
    // day 2 h 3 min 4 s 5 ms) the hour is 93784005 % 86400000 = 7384005, divided by 3600000, which
    // gives 2. The day has no larger unit, so it counts all the days.
    const i64 n = (nSuperieure != 0 ? D % nSuperieure : D) / st.nUnite;
    EcritEntier(pclNiveau, static_cast<i32>(n));
    return true;
  }
  // Reached by a part the type does not have, such as the hour of a date text.
  return __bRefusePropriete(P, pclErreur);
}

bool CVariable::__bSetChampDateHeure(int P, CSLevel* pclNiveau, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  const STPartie& st = kPARTIES[P];
  const bool bPartieDate = P <= P_JOUR;
  // The type is settled before the slot is read: date parts need a date text or a date-time, time
  // parts a time text or a date-time, and a duration accepts day to millisecond.
  if (!(bPartieDate && (bDate(wType) || wType == 26)) && !(!bPartieDate && (bHeure(wType) || wType == 26)) &&
      !(wType == 27 && P >= P_JOUR)) {
    return __bRefusePropriete(P, pclErreur);
  }
  // Read as a 32-bit integer without looking at the slot's type, so the value must already have
  // been converted.
  const i32 N = pclNiveau->Lit<i32>();
  // Reports the value with the limits of its row and returns false, so a branch can return its
  // result directly.
  auto Refuse = [&]() {
    CVM::s_ValeurPropriete(pclErreur, P, N, st.nMin, st.nMax);
    return false;
  };
  if (bPartieDate && (bDate(wType) || wType == 26)) {
    // Date parts have no range test here: the bModifie functions decide, and their false becomes
    // the range error below.
    bool b = false;
    if (wType == 26) {
      CDateTimeBase cl;
      std::memcpy(&cl, m_pbyMemoire, sizeof cl);
      b = P == P_ANNEE ? cl.bModifieAnnee(N) : (P == P_MOIS ? cl.bModifieMois(N) : cl.bModifieJour(N));
      // The change was made on a local copy, so a refusal leaves the stored date-time untouched.
      if (b) std::memcpy(m_pbyMemoire, &cl, sizeof cl);
    } else if (wType == 24) {
      auto* psz = reinterpret_cast<wchar_t*>(m_pbyMemoire);
      // The text is modified in place here, so keeping the old date on a refusal rests on the
      // bModifie functions.
      b = P == P_ANNEE   ? CDateTimeBase::bModifieAnnee(psz, N, kLongueurDate)
          : P == P_MOIS ? CDateTimeBase::bModifieMois(psz, N, kLongueurDate)
                        : CDateTimeBase::bModifieJour(psz, N, kLongueurDate);
    } else {
      auto* psz = reinterpret_cast<char*>(m_pbyMemoire);
      b = P == P_ANNEE   ? CDateTimeBase::bModifieAnnee(psz, N, kLongueurDate)
          : P == P_MOIS ? CDateTimeBase::bModifieMois(psz, N, kLongueurDate)
                        : CDateTimeBase::bModifieJour(psz, N, kLongueurDate);
    }
    return b ? true : Refuse();
  }
  if (!bPartieDate && (bHeure(wType) || wType == 26)) {
    // Tested up front because the text branches below get no verdict from SetPropDateTime. It also
    // makes the number fit its field: at most 59 in two characters, 999 in three.
    if (N < st.nMin || N > st.nMax) return Refuse();
    if (wType == 26) {
      CDateTimeBase cl;
      std::memcpy(&cl, m_pbyMemoire, sizeof cl);
      const bool b = P == P_HEURE     ? cl.bModifieHeure(N)
                     : P == P_MINUTE  ? cl.bModifieMinute(N)
                     : P == P_SECONDE ? cl.bModifieSeconde(N)
                                      : cl.bModifieMilli(N);
      if (!b) return Refuse();
      // Written back only after the modification was accepted.
      std::memcpy(m_pbyMemoire, &cl, sizeof cl);
    } else if (wType == 25) {
      CDateTimeBase::SetPropDateTime(reinterpret_cast<wchar_t*>(m_pbyMemoire), st.nOffset, st.nLargeur, N,
                                     kLongueurHeure);
    } else {
      CDateTimeBase::SetPropDateTime(reinterpret_cast<char*>(m_pbyMemoire), st.nOffset, st.nLargeur, N,
                                     kLongueurHeure);
    }
    return true;
  }
  // A duration (day to millisecond), without range check: the duration is
  // rebuilt around the part.
  i64 D = 0;
  std::memcpy(&D, m_pbyMemoire, sizeof D);
  // Widened before multiplying: 30 days are already 2592000000 ms, more than 32 signed bits hold.
  const i64 n = N;
  i64 R = 0;
  if (P == P_JOUR) {
    // Keeps what is below the day and replaces all the days. Setting 3 days on 93784005 ms gives
    // 7384005 + 259200000 = 266584005. The day needs its own branch because the row before it, the
    // month, has a unit of 0 and could not serve as a divisor below.
    R = nSomme(D % kMilliParJour, nProduit(n, kMilliParJour));
  } else if (ms_bAncienTypeDuree) {
    // In the old mode everything above the part is dropped. Setting the hour of 93784005 ms to 5
    // gives 18000000 + 184005 = 18184005, and the day is gone.
    R = nSomme(nProduit(n, st.nUnite), st.nUnite == 1 ? 0 : D % st.nUnite);
  } else {
    // P is at least P_HEURE here, so the previous row has a non-zero unit.
    const i64 nSuperieure = kPARTIES[P - 1].nUnite;
    // Sums the new part, the larger units and the smaller ones. The hour set to 5 on 93784005 ms
    // gives 18000000 + 86400000 + 184005 = 104584005, day kept. A value past its usual limit
    // carries over: the minute set to 90 gives 5400000 + 93600000 + 4005 = 99004005, that is 1 day
    // 3 h 30 min and 4005 ms.
    R = nSomme(nSomme(nProduit(n, st.nUnite), D - D % nSuperieure), st.nUnite == 1 ? 0 : D % st.nUnite);
  }
  std::memcpy(m_pbyMemoire, &R, sizeof R);
  return true;
}

// Entry points that only bind the property number; type tests, ranges and errors are all in the
// two common functions.
bool CVariable::__bGetAnnee(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampDateHeure(P_ANNEE, pclNiveau, pclErreur); }
bool CVariable::__bSetAnnee(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampDateHeure(P_ANNEE, pclNiveau, pclErreur); }
bool CVariable::__bGetMois(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampDateHeure(P_MOIS, pclNiveau, pclErreur); }
bool CVariable::__bSetMois(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampDateHeure(P_MOIS, pclNiveau, pclErreur); }
bool CVariable::__bGetJour(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampDateHeure(P_JOUR, pclNiveau, pclErreur); }
bool CVariable::__bSetJour(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampDateHeure(P_JOUR, pclNiveau, pclErreur); }
bool CVariable::__bGetHeure(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampDateHeure(P_HEURE, pclNiveau, pclErreur); }
bool CVariable::__bSetHeure(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampDateHeure(P_HEURE, pclNiveau, pclErreur); }
bool CVariable::__bGetMinute(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampDateHeure(P_MINUTE, pclNiveau, pclErreur); }
bool CVariable::__bSetMinute(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampDateHeure(P_MINUTE, pclNiveau, pclErreur); }
bool CVariable::__bGetSeconde(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampDateHeure(P_SECONDE, pclNiveau, pclErreur); }
bool CVariable::__bSetSeconde(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampDateHeure(P_SECONDE, pclNiveau, pclErreur); }
bool CVariable::__bGetMilli(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampDateHeure(P_MILLI, pclNiveau, pclErreur); }
bool CVariable::__bSetMilli(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampDateHeure(P_MILLI, pclNiveau, pclErreur); }

// ---- Date part and time part of a date-time ------------------------------------------------------

bool CVariable::__bGetPartieDate(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 26) return __bRefusePropriete(P_PARTIE_DATE, pclErreur);
  CDateTimeBase cl;
  std::memcpy(&cl, m_pbyMemoire, sizeof cl);
  // One character more than the date, for the terminator.
  wchar_t sz[kLongueurDate + 1];
  cl.nVersDate(sz, kLongueurDate);
  // The slot's text type follows the machine's mode: wide as built here, or 8-bit after the copy
  // below.
  if (!CVM::s_bModeAnsi(pclVM)) return pclNiveau->ConvertTypeKLT_DATEW(sz, nullptr, pclErreur);
  char sza[kLongueurDate + 1];
  // The bound is inclusive so that the terminator is copied too. The text holds plain digits, so
  // narrowing each character loses nothing.
  for (int i = 0; i <= kLongueurDate; ++i) sza[i] = static_cast<char>(sz[i]);
  return pclNiveau->ConvertTypeKLT_DATEA(sza, nullptr, pclErreur);
}

bool CVariable::__bGetPartieHeure(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 26) return __bRefusePropriete(P_PARTIE_HEURE, pclErreur);
  CDateTimeBase cl;
  std::memcpy(&cl, m_pbyMemoire, sizeof cl);
  // Same path as the date part, with the 9 characters of HHMMSSmmm.
  wchar_t sz[kLongueurHeure + 1];
  cl.nVersHeure(sz, kLongueurHeure);
  if (!CVM::s_bModeAnsi(pclVM)) return pclNiveau->ConvertTypeKLT_TIMEW(sz, nullptr, pclErreur);
  char sza[kLongueurHeure + 1];
  for (int i = 0; i <= kLongueurHeure; ++i) sza[i] = static_cast<char>(sz[i]);
  return pclNiveau->ConvertTypeKLT_TIMEA(sza, nullptr, pclErreur);
}

bool CVariable::__bSetPartieDate(CSLevel* pclNiveau, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 26) return __bRefusePropriete(P_PARTIE_DATE, pclErreur);
  // Read as wide characters whatever the machine's mode, so the slot must already hold a wide date
  // text of 8 characters.
  const auto* psz = reinterpret_cast<const wchar_t*>(pclNiveau->pbyGetValeur());
  CDateTimeBase cl;
  // The current value is loaded first because Set takes all seven fields: the time ones are handed
  // back as they were.
  std::memcpy(&cl, m_pbyMemoire, sizeof cl);
  // The three numbers as they stand, without any check.
  cl.Set(CDateTimeBase::nGetPropDateTime(psz, 0, 4, false), CDateTimeBase::nGetPropDateTime(psz, 4, 2, false),
         CDateTimeBase::nGetPropDateTime(psz, 6, 2, false), cl.nGetHeure(), cl.nGetMinute(), cl.nGetSeconde(),
         cl.nGetMilli());
  std::memcpy(m_pbyMemoire, &cl, sizeof cl);
  return true;
}

bool CVariable::__bSetPartieHeure(CSLevel* pclNiveau, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 26) return __bRefusePropriete(P_PARTIE_HEURE, pclErreur);
  const auto* psz = reinterpret_cast<const wchar_t*>(pclNiveau->pbyGetValeur());
  CDateTimeBase cl;
  std::memcpy(&cl, m_pbyMemoire, sizeof cl);
  // The length is capped at 9 and a shorter text passes its own, so "1430" is given as 4
  // characters.
  cl.__SetPartieHeure(psz, static_cast<int>(wcsnlen(psz, kLongueurHeure)));
  std::memcpy(m_pbyMemoire, &cl, sizeof cl);
  return true;
}

// ---- A duration in units -------------------------------------------------------------------------

bool CVariable::__bGetDureeUnite(int P, i64 nUnite, CSLevel* pclNiveau, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 27) return __bRefusePropriete(P, pclErreur);
  // The result is a new decimal object. It is not released here: its reference passes to the slot.
  IDecimal* pi = __pclGetDuree(nUnite);
  // Null means that there is no factory or that it created nothing; both are reported as an
  // invalid duration.
  if (pi == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DUREE_INVALIDE);
    return false;
  }
  pclNiveau->SetTypeSimple(13, true);
  pclNiveau->SetPointeur(pi);
  return true;
}

bool CVariable::__bSetDureeUnite(int P, i64 nUnite, CSLevel* pclNiveau, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 27) return __bRefusePropriete(P, pclErreur);
  // The narrowing to int loses nothing: the largest unit passed, a day, is 86400000.
  if (__SetDuree(static_cast<const IDecimal*>(pclNiveau->pGetPointeur()), static_cast<int>(nUnite))) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DUREE_INVALIDE);
  return false;
}

// Each pair binds a property number, needed for the refusal, to the milliseconds in its unit.
bool CVariable::__bGetEnJour(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetDureeUnite(P_EN_JOUR, kMilliParJour, pclNiveau, pclErreur); }
bool CVariable::__bSetEnJour(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetDureeUnite(P_EN_JOUR, kMilliParJour, pclNiveau, pclErreur); }
bool CVariable::__bGetEnHeure(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetDureeUnite(P_EN_HEURE, kMilliParHeure, pclNiveau, pclErreur); }
bool CVariable::__bSetEnHeure(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetDureeUnite(P_EN_HEURE, kMilliParHeure, pclNiveau, pclErreur); }
bool CVariable::__bGetEnMinute(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetDureeUnite(P_EN_MINUTE, kMilliParMinute, pclNiveau, pclErreur); }
bool CVariable::__bSetEnMinute(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetDureeUnite(P_EN_MINUTE, kMilliParMinute, pclNiveau, pclErreur); }
bool CVariable::__bGetEnSeconde(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetDureeUnite(P_EN_SECONDE, kMilliParSeconde, pclNiveau, pclErreur); }
bool CVariable::__bSetEnSeconde(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetDureeUnite(P_EN_SECONDE, kMilliParSeconde, pclNiveau, pclErreur); }

bool CVariable::__bGetEnMilli(CSLevel* pclNiveau, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 27) return __bRefusePropriete(P_EN_MILLI, pclErreur);
  i64 D = 0;
  std::memcpy(&D, m_pbyMemoire, sizeof D);
  pclNiveau->SetTypeSimple(9, false);
  // Already in the stored unit, so the 64-bit count is pushed as it is, without a decimal.
  pclNiveau->Ecrit<i64>(D);
  return true;
}

bool CVariable::__bSetEnMilli(CSLevel* pclNiveau, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != 27) return __bRefusePropriete(P_EN_MILLI, pclErreur);
  // No range test: each 64-bit value is a valid count of milliseconds, negative ones included.
  const i64 n = pclNiveau->Lit<i64>();
  std::memcpy(m_pbyMemoire, &n, sizeof n);
  return true;
}

IDecimal* CVariable::__pclGetDuree(i64 nUnite) const {
  if (gpiVMFactory == nullptr) return nullptr;
  i64 D = 0;
  std::memcpy(&D, m_pbyMemoire, sizeof D);
  // Full precision, so that durations that are not whole multiples keep their decimals: 5400000 ms
  // in hours is 5400000 / 3600000 = 1.5.
  CDecimal clDuree(CDecimal::kPRECISION_MAX, 0);
  CDecimal clUnite(CDecimal::kPRECISION_MAX, 0);
  CDecimal clQuotient(CDecimal::kPRECISION_MAX, 0);
  clDuree.nSetI8(D);
  clUnite.nSetI8(nUnite);
  CDecimal::nDiv(&clDuree, &clUnite, &clQuotient);
  // The local decimals end with this function, so the quotient is copied into an object made by
  // the factory, which the caller then owns.
  IDecimal* pi = gpiVMFactory->piCreeDecimal(nullptr);
  if (pi != nullptr) pi->Set(&clQuotient);
  return pi;
}

bool CVariable::__SetDuree(const IDecimal* piValeur, int nUnite) {
  CDecimal clValeur(CDecimal::kPRECISION_MAX, 0);
  // A null value leaves clValeur as it was constructed.
  if (piValeur != nullptr) clValeur.Set(piValeur);
  CDecimal clUnite(CDecimal::kPRECISION_MAX, 0);
  CDecimal clProduit(CDecimal::kPRECISION_MAX, 0);
  clUnite.nSetI8(nUnite);
  // Only codes from 2 up count as failures; a 1 is accepted. The product turns units into
  // milliseconds: 1.5 hours become 5400000.
  if (CDecimal::nMul(&clValeur, &clUnite, &clProduit) >= 2) return false;
  long long n = 0;
  // The fraction is dropped (1); an integer part past 64 bits is refused.
  if (clProduit.nGetI8(&n) >= 2) return false;
  // For 1.2345 seconds the product is 1234.5 and 1234 is kept.
  const i64 D = n;
  // The only write, after both refusals, so a failure leaves the old duration in place.
  std::memcpy(m_pbyMemoire, &D, sizeof D);
  return true;
}

}  // namespace vj
