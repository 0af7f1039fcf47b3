// Stopwatches and timers: the stopwatches live in the component object
// (CTableauChrono); the timers belong to the main machine, which numbers,
// starts and stops them; these built-ins start and stop them and tell
// which timer's procedure the calling machine runs.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/CTableauChrono.h"
#include "vm/code/CInfoTimer.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// A stopwatch number never started (the number).
constexpr unsigned int kERR_CHRONO_INCONNU = 1125;
constexpr i64 kMILLI_PAR_SECONDE = 1000;
constexpr i64 kMICRO_PAR_MILLI = 1000;
constexpr i64 kNANO_PAR_MICRO = 1000;
// A timer number the main machine chooses.
constexpr int kNUMERO_LIBRE = 0x40000000;
// Passed on as the last argument of nSetTimer, this kind is the one thing that sets the Timer
// built-ins apart from the TimerSys ones. Reading the current number and stopping a timer take no
// kind.
constexpr int kGENRE_TIMER = 0;
constexpr int kGENRE_TIMER_SYS = 2;
// Result code of a duration in milliseconds.
constexpr u32 kCODE_DUREE = 27;

// Milliseconds of the earlier runs plus the current one. The microsecond difference may be
// negative, and the seconds term makes up for it: with m_nCumul 500, a start at 10 s 900000 µs and
// t at 12 s 100000 µs, the sum is 500 + 2 * 1000 + (100000 - 900000) / 1000 = 1700.
i64 nEcoule(const CChronoNumero& cl, const timespec& t) {
  const i64 nMicro = t.tv_nsec / kNANO_PAR_MICRO;
  return cl.m_nCumul + (static_cast<i64>(t.tv_sec) - cl.m_nDebutSecondes) * kMILLI_PAR_SECONDE +
         (nMicro - cl.m_nDebutMicro) / kMICRO_PAR_MILLI;
}

}  // namespace

// ---- The stopwatch table ----------------------------------------------------------------

void CChronoNumero::Debut(const timespec& t) noexcept {
  // Dropping the total here makes a second start of a running stopwatch begin again from zero.
  m_nCumul = 0;
  m_bEnCours = 1;
  m_nDebutSecondes = static_cast<i64>(t.tv_sec);
  // tv_nsec stays below 1000000000, so the quotient is at most 999999 and fits the 32-bit field.
  m_nDebutMicro = static_cast<i32>(t.tv_nsec / kNANO_PAR_MICRO);
}

void CChronoNumero::RAZ() noexcept {
  // The start time may stay stale: it is read only while m_bEnCours is set, and both Debut and
  // Reprend rewrite it when they set the flag.
  m_bEnCours = 0;
  m_nCumul = 0;
}

void CChronoNumero::Reprend(const timespec& t) noexcept {
  // A running stopwatch keeps its start time. Overwriting it would lose the time of the current
  // run, which enters m_nCumul only in nFin.
  if (m_bEnCours != 0) return;
  m_bEnCours = 1;
  // m_nCumul is left alone, so the new run adds to the earlier ones: stopped at 1700, resumed and
  // read 300 ms later, the stopwatch gives 2000.
  m_nDebutSecondes = static_cast<i64>(t.tv_sec);
  m_nDebutMicro = static_cast<i32>(t.tv_nsec / kNANO_PAR_MICRO);
}

// Reading changes nothing, so a running stopwatch goes on. For a stopped one t is ignored and the
// stored total is given.
i64 CChronoNumero::nValeur(const timespec& t) const noexcept { return m_bEnCours != 0 ? nEcoule(*this, t) : m_nCumul; }

i64 CChronoNumero::nFin(const timespec& t) noexcept {
  if (m_bEnCours != 0) {
    // Storing the total and clearing the flag belong together: with the flag still set, the next
    // reading would count this run twice. A second nFin gives the same total again.
    m_nCumul = nEcoule(*this, t);
    m_bEnCours = 0;
  }
  return m_nCumul;
}

// Linear search with a key object in which only the number is filled in. The pointer returned
// designates the table's own element, so callers change the stored stopwatch through it; null
// means that the number has no entry.
CChronoNumero* CTableauChrono::pclCherche(int nNumero) const {
  CChronoNumero clCle;
  clCle.m_nNumero = nNumero;
  for (int i = 0; i < nGetNbElement(); ++i) {
    if (CChronoNumero::s_nCompareChronoNumero(GetAt(i), clCle) == 0) return &GetAt(i);
  }
  return nullptr;
}

CChronoNumero& CTableauChrono::clChercheOuAjoute(int nNumero) {
  // Looking first keeps a single entry per number, which matters because pclCherche stops at the
  // first match.
  if (CChronoNumero* pcl = pclCherche(nNumero)) return *pcl;
  CChronoNumero cl;
  cl.m_nNumero = nNumero;
  xAjoute(cl);
  // Relies on xAjoute adding at the end. The stored element is returned, not the local cl, as
  // Debut must act on what the table keeps.
  return GetAt(nGetNbElement() - 1);
}

timespec CTableauChrono::s_tMaintenant() noexcept {
  timespec t{};
  // The monotonic clock does not jump when the system's date and time are set, so differences
  // between two readings remain durations.
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

// ---- Stopwatches ------------------------------------------------------------------------

void CComposanteVM::ChronoDebut(int nNumero) {
  // The one stopwatch built-in that creates an entry; the others raise kERR_CHRONO_INCONNU for a
  // number without one.
  m_tabChrono.clChercheOuAjoute(nNumero).Debut(CTableauChrono::s_tMaintenant());
}

void CComposanteVM::ChronoRAZ(int nNumero) {
  CChronoNumero* pcl = m_tabChrono.pclCherche(nNumero);
  if (pcl == nullptr) {
    RaiseError(&gstMyModuleInfo0, kERR_CHRONO_INCONNU, nNumero);
    return;
  }
  // The entry stays in the table after a reset: ChronoValeur then gives 0 without an error, and
  // ChronoReprend counts from 0.
  pcl->RAZ();
}

void CComposanteVM::ChronoReprend(int nNumero) {
  CChronoNumero* pcl = m_tabChrono.pclCherche(nNumero);
  if (pcl == nullptr) {
    RaiseError(&gstMyModuleInfo0, kERR_CHRONO_INCONNU, nNumero);
    return;
  }
  pcl->Reprend(CTableauChrono::s_tMaintenant());
}

i64 CComposanteVM::ChronoValeur(int nNumero) {
  const CChronoNumero* pcl = m_tabChrono.pclCherche(nNumero);
  if (pcl == nullptr) {
    RaiseError(&gstMyModuleInfo0, kERR_CHRONO_INCONNU, nNumero);
    // 0 is also a valid duration; the error raised is what tells the two cases apart.
    return 0;
  }
  return pcl->nValeur(CTableauChrono::s_tMaintenant());
}

i64 CComposanteVM::ChronoFin(int nNumero) {
  CChronoNumero* pcl = m_tabChrono.pclCherche(nNumero);
  if (pcl == nullptr) {
    RaiseError(&gstMyModuleInfo0, kERR_CHRONO_INCONNU, nNumero);
    return 0;
  }
  return pcl->nFin(CTableauChrono::s_tMaintenant());
}

// ---- Timers -----------------------------------------------------------------------------

namespace {

i32 nDemarreTimer(CComposanteVM& cl, CVM* pclVM, const wchar_t* pszProcedure, int nPeriode, int nNumero, int nGenre) {
  // 0 stands for failure here and below, where a negative or zero answer of nSetTimer is brought
  // to 0. A caller can thus take a result above 0 as a started timer.
  if (pclVM == nullptr) return 0;
  CXError* pclErreur = cl.pclGetError();
  const int n = pclVM->nSetTimer(pszProcedure != nullptr ? pszProcedure : L"", nPeriode, nNumero, pclErreur, nGenre);
  return n > 0 ? n : 0;
}

// The machine keeps the timer whose procedure it runs among its context
// registers, which only its own family reads; this reader is of it.
struct STLecteurTimer : CVM {
  // Naming the member through the derived struct satisfies the access rule for protected members.
  // The member pointer obtained applies to a plain CVM, so no cast is made and no STLecteurTimer
  // object is needed.
  static CInfoTimer* s_pclTimer(CVM& cl) { return cl.*(&STLecteurTimer::m_pclInfoTimer); }
};

// Gives -1 when there is no calling machine or when it has no current timer.
i32 nTimerCourant(CVM* pclVM) {
  CInfoTimer* pcl = pclVM != nullptr ? STLecteurTimer::s_pclTimer(*pclVM) : nullptr;
  return pcl != nullptr ? pcl->nGetNumero() : -1;
}

i32 nFinTimer(CVM* pclVM, int nNumero) {
  // Without a main machine the answer is 0, the same as when bEndTimer reports failure.
  return gpclMainVM != nullptr && gpclMainVM->bEndTimer(nNumero, 1, pclVM) ? 1 : 0;
}

}  // namespace

i32 CComposanteVM::Timer(const wchar_t* pszProcedure, int nPeriode) {
  return nDemarreTimer(*this, __pclVMAppel(), pszProcedure, nPeriode, kNUMERO_LIBRE, kGENRE_TIMER);
}
i32 CComposanteVM::Timer(const wchar_t* pszProcedure, int nPeriode, int nNumero) {
  return nDemarreTimer(*this, __pclVMAppel(), pszProcedure, nPeriode, nNumero, kGENRE_TIMER);
}
i32 CComposanteVM::TimerSys(const wchar_t* pszProcedure, int nPeriode) {
  return nDemarreTimer(*this, __pclVMAppel(), pszProcedure, nPeriode, kNUMERO_LIBRE, kGENRE_TIMER_SYS);
}
i32 CComposanteVM::TimerSys(const wchar_t* pszProcedure, int nPeriode, int nNumero) {
  return nDemarreTimer(*this, __pclVMAppel(), pszProcedure, nPeriode, nNumero, kGENRE_TIMER_SYS);
}
i32 CComposanteVM::Timer() { return nTimerCourant(__pclVMAppel()); }
i32 CComposanteVM::TimerSys() { return nTimerCourant(__pclVMAppel()); }
i32 CComposanteVM::FinTimer(int nNumero) { return nFinTimer(__pclVMAppel(), nNumero); }
i32 CComposanteVM::FinTimerSys(int nNumero) { return nFinTimer(__pclVMAppel(), nNumero); }
// Stops the timer whose procedure is running. Called elsewhere, Timer() gives -1, and that value
// goes to bEndTimer as the number.
i32 CComposanteVM::FinTimer() { return FinTimer(Timer()); }
i32 CComposanteVM::FinTimerSys() { return FinTimerSys(TimerSys()); }

namespace {

void SetDuree(CAppelIntegre& cl, i64 n) { cl.clResultat().SetScalaire(static_cast<u64>(n), kCODE_DUREE); }

const STMethodeIntegree gtabChrono[] = {
    {"ChronoDebut", [](CAppelIntegre& cl) { cl.clComposante().ChronoDebut(cl.nEntier(0)); }},
    {"ChronoRAZ", [](CAppelIntegre& cl) { cl.clComposante().ChronoRAZ(cl.nEntier(0)); }},
    {"ChronoReprend", [](CAppelIntegre& cl) { cl.clComposante().ChronoReprend(cl.nEntier(0)); }},
    {"ChronoValeur", [](CAppelIntegre& cl) { SetDuree(cl, cl.clComposante().ChronoValeur(cl.nEntier(0))); }},
    {"ChronoFin", [](CAppelIntegre& cl) { SetDuree(cl, cl.clComposante().ChronoFin(cl.nEntier(0))); }},
    {"Timer",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       // The argument count picks the overload: none asks for the current number, two start a
       // timer under a free number, and the last branch reads three arguments.
       if (cl.nNbArgument() == 0) {
         cl.SetEntier(c.Timer());
       } else if (cl.nNbArgument() == 2) {
         cl.SetEntier(c.Timer(cl.pszTexte(0), cl.nEntier(1)));
       } else {
         cl.SetEntier(c.Timer(cl.pszTexte(0), cl.nEntier(1), cl.nEntier(2)));
       }
     }},
    {"TimerSys",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       if (cl.nNbArgument() == 0) {
         cl.SetEntier(c.TimerSys());
       } else if (cl.nNbArgument() == 2) {
         cl.SetEntier(c.TimerSys(cl.pszTexte(0), cl.nEntier(1)));
       } else {
         cl.SetEntier(c.TimerSys(cl.pszTexte(0), cl.nEntier(1), cl.nEntier(2)));
       }
     }},
    {"FinTimer",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       // Without an argument the current timer is meant, so argument 0 must not be read in that
       // case.
       cl.SetEntier(cl.nNbArgument() == 0 ? c.FinTimer() : c.FinTimer(cl.nEntier(0)));
     }},
    {"FinTimerSys",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(cl.nNbArgument() == 0 ? c.FinTimerSys() : c.FinTimerSys(cl.nEntier(0)));
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesChrono() { return gtabChrono; }

}  // namespace vj
