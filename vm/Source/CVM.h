// CVM: the machine of one execution context, as far as the value model uses
// it so far: its error object, its value stack, its binary operators, the
// fixed date and time of its execution context, and the face that external
// code receives (IVMExterne). The interpreter builds the rest of the machine
// on this class; until then the operators and the context answer as a
// machine without them (virtual, so that tests stand in for them).
//
// One thread uses a machine at a time.
#pragma once

#include <memory>

#include "include/IVMExterne.h"
#include "include/eLANGUE.h"
#include "include/IVMFactory.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAlphabet;
class CContexteAlphabet;
class CDateTimeBase;
class CSLevel;

// The machine's value factory (object 102), set when the machine starts:
// decimals held by stack slots come from it and go back to it.
extern IVMFactory* gpiVMFactory;

class CVM : public IVMExterne {
 public:
  static constexpr int kNB_NIVEAUX_DEFAUT = 256;

  explicit CVM(int nNiveaux = kNB_NIVEAUX_DEFAUT);
  virtual ~CVM();
  CVM(const CVM&) = delete;
  CVM& operator=(const CVM&) = delete;

  // The machine behind the face external code holds (none: none).
  static CVM* s_pclGetVM(IVMExterne* pi) { return static_cast<CVM*>(pi); }
  IVMExterne* piGetVMExterne() { return this; }

  // The machine's current error object.
  CXError* pclGetErreur() { return &m_clErreur; }

  // ---- Value stack: slots from the bottom to the top (the next free slot).
  // The slot at the top, the top then moving one up; null when the stack is
  // full. REQUIRES: the slot is empty (filled by the caller).
  CSLevel* pclEmpileNiveau();
  // Pops n slots, ending those whose owner flag is set. n < 1 does nothing.
  bool bDepileNiveau(int n);
  // The slot n below the top (1: the last pushed); null past the bottom.
  CSLevel* pclGetNiveau(int n);
  int nGetNbNiveaux() const { return m_nSommet; }
  // Ends the target, then takes the source into it.
  void __RemplaceNiveauPileTemporaire(CSLevel* pclCible, CSLevel* pclSource);

  // ---- The language's + and - on two slots into a result slot; false with
  // the error recorded. Without the operators: an internal error.
  virtual bool __bAddition(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);
  virtual bool __bSoustraction(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);

  // ---- The execution context's fixed date (YYYYMMDD, up to 8 characters)
  // and time (HHMMSSmmm, up to 9) for tests; null when none.
  virtual const wchar_t* vpszGetDateFixe();
  virtual const wchar_t* vpszGetHeureFixe();
  // The current date-time, or the context's fixed one in its test mode.
  virtual void vInitDateHeure(CDateTimeBase& clDateHeure);
  // The local clock's date-time.
  static void s_InitDateHeureHorloge(CDateTimeBase& clDateHeure);

  // ---- The machine's alphabet: releases the current context, makes one for
  // the language and gives it the alphabet given, or else the language's own
  // character set and locale identifier. Kept until replaced or the
  // machine's end.
  void ChangeNationContexte(eLANGUE eLangue, const CAlphabet* pclAlphabet);
  // The alphabet context; null until one is made.
  CContexteAlphabet* pclGetContexteAlphabet() const { return m_pclContexteAlphabet; }

 private:
  CXError m_clErreur;
  std::unique_ptr<CSLevel[]> m_tabPile;
  int m_nNiveaux;
  int m_nSommet = 0;
  CContexteAlphabet* m_pclContexteAlphabet = nullptr;  // one reference held
};

// Fills an internal error of the machine: user error 0 with the place of the
// failure (nLieu) and a detail, as "IE" reference in the debug message.
void RemplitErreurInterne(CXError* pclErreur, int nLieu, int nDetail);

}  // namespace vj
