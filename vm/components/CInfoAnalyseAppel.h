// CInfoAnalyseAppel: the call-analysis record of one run of code, and the
// base of the records of calls that leave the interpreter. Its flag word
// says what the execution log and the audit want of the run (bit 0: log the
// run; bits 0 and 16: its parameters and result); it is the OR of the
// global client context's two analysis words when a context is given and
// asked for, else 0. The record lives on the stack of the run that makes
// it, and may sit in a list of calls (CZList).
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/components/CParametreExtensionLangage.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContexteGlobalClient;
struct STAppelMachine;

class CInfoAnalyseAppel : public CParametreExtensionLangage, public CZList {
 public:
  static constexpr u32 kFLAG_LOG = 0x1;
  static constexpr u32 kFLAG_PARAMETRES = 0x10000;

  CInfoAnalyseAppel(CContexteGlobalClient* pclContexte, signed char bAnalyse);
  CInfoAnalyseAppel(const CInfoAnalyseAppel&) = delete;
  CInfoAnalyseAppel& operator=(const CInfoAnalyseAppel&) = delete;

  u32 nGetFlags() const { return m_nFlags; }
  bool bActif() const { return (m_nFlags & kFLAG_LOG) != 0; }

 private:
  u32 m_nFlags;
};

// A component function or native method call, numbered and timed by the
// execution log.
class CAppelComposante : public CInfoAnalyseAppel {
 public:
  static constexpr u32 kFLAG_FONCTIONS = 0x20000;

  CAppelComposante(u8 nComposante, u16 nFonction, u8 nSyntaxe, u32 nFlagsAppel)
      : CInfoAnalyseAppel(nullptr, 0),
        m_nFlagsAppel(nFlagsAppel),
        m_nComposante(nComposante),
        m_nFonction(nFonction),
        m_nSyntaxe(nSyntaxe) {}

  u32 m_nFlagsAppel;      // bit 0 logged, 16 parameters, 17 functions
  u32 m_nNumeroAppel = 0; // given by the log
  u8 m_nComposante;
  u16 m_nFonction;
  u8 m_nSyntaxe;
  STAppelMachine* m_pstAppelMachine = nullptr;  // the machine's own call that ends the chain
};

// Property calls of native objects and the database operations of a FOR
// ALL loop.
class CProprieteComposante : public CInfoAnalyseAppel {
 public:
  CProprieteComposante() : CInfoAnalyseAppel(nullptr, 0) {}
};
class CPositionPourTout : public CInfoAnalyseAppel {
 public:
  CPositionPourTout() : CInfoAnalyseAppel(nullptr, 0) {}
};
class CFiltrePourTout : public CInfoAnalyseAppel {
 public:
  CFiltrePourTout() : CInfoAnalyseAppel(nullptr, 0) {}
};
class CLecturePourTout : public CInfoAnalyseAppel {
 public:
  CLecturePourTout() : CInfoAnalyseAppel(nullptr, 0) {}
};
class CRechercheLecturePourTout : public CInfoAnalyseAppel {
 public:
  CRechercheLecturePourTout() : CInfoAnalyseAppel(nullptr, 0) {}
};

}  // namespace vj
