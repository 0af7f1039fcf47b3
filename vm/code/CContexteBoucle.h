// CContexteBoucle: the state of one running loop. The machine holds the
// current one; entering a loop saves it on the frame's loop stack
// (CCodeExec::EmpileBoucle) and clears it, leaving the loop restores the
// saved one (CCodeExec::bDepileBoucle).
//
// Counted loops read their counter, limit and step through the pointers:
// a pointer designates the loop's own store (a value taken once), the own
// counter of an enclosing loop, or a variable's memory (read again at every
// turn). The record owns nothing.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct CContexteBoucle {
  static constexpr u8 kFLAG_COMPTEUR_PROPRE = 0x4;  // the counter is m_nCompteur

  i32 m_nCompteur = 0;                     // own counter (loops without a counter variable)
  const void* m_pNomCompteur = nullptr;    // name of a counter by name
  i32* m_pnCompteur = nullptr;             // integer counter, limit and step in use
  i32* m_pnLimite = nullptr;
  i32* m_pnPas = nullptr;
  i32 m_nLimite = 0;                       // stores of a limit / step given as a value
  i32 m_nPas = 0;
  double* m_prCompteur = nullptr;          // the same for real loops
  double* m_prLimite = nullptr;
  double* m_prPas = nullptr;
  double m_rLimite = 0.0;
  double m_rPas = 0.0;
  u8 m_byFlags = 0;

  // The integer loop goes on: (step < 1 ? counter >= limit : counter <= limit).
  bool bContinueEntier() const { return *m_pnPas < 1 ? *m_pnCompteur >= *m_pnLimite : *m_pnCompteur <= *m_pnLimite; }
  // The real loop goes on: (step > 0 ? limit >= counter : counter >= limit).
  bool bContinueReel() const { return *m_prPas > 0.0 ? *m_prLimite >= *m_prCompteur : *m_prCompteur >= *m_prLimite; }
};

}  // namespace vj
