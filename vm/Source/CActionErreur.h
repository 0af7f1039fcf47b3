// CActionErreur: one error-handling (or exception-handling) choice of a
// running treatment: go to its CASE ERROR block, leave it (with a value),
// call an error procedure, show the error window, abandon, end the program,
// or pass the error to the calling frame. Compiled code declares choices
// with a special instruction and the language changes them
// (ErreurChangeParametre / ErreurRestaureParametre); each change is a record
// pushed on the frame's stack of choices, the record keeping the one it
// replaced.
//
// Action word: the low 16 bits are the action code (kACTION_*), bit 31
// asks that the error window be shown in mode 1 before the action applies,
// and bit 8 of the code marks actions that end the treatment in which they
// are found.
//
// STGetActionErreur is the state of one search for the choice that applies
// to an error (CVM::__GetActionErreur).
#pragma once

#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CDelegue;
class CVM;
class CXError;

class CActionErreur {
 public:
  // Action codes (low 16 bits of the word).
  static constexpr u32 kACTION_DEFAUT = 2;             // no choice made: log the error, stop looking
  static constexpr u32 kACTION_APPELANT = 83;          // pass the error to the calling frame
  static constexpr u32 kACTION_CAS_ERREUR = 0x101;     // go to the CASE ERROR block
  static constexpr u32 kACTION_QUITTE = 0x111;         // leave the treatment
  static constexpr u32 kACTION_QUITTE_VALEUR = 0x112;  // leave it returning the record's value
  static constexpr u32 kACTION_QUITTE_PROPAGE = 0x115;         // leave, the text first, propagate
  static constexpr u32 kACTION_QUITTE_VALEUR_PROPAGE = 0x116;  // the same returning the value
  static constexpr u32 kACTION_PROCEDURE = 0x201;      // call the record's error procedure
  static constexpr u32 kACTION_ABANDON = 0x202;
  static constexpr u32 kACTION_FIN_PROGRAMME = 0x203;
  static constexpr u32 kACTION_FIN_RELANCE = 0x204;    // end the program and restart it
  static constexpr u32 kACTION_FENETRE = 0x205;        // show the error window in mode 2
  static constexpr u32 kACTION_REESSAIE = 0x8001;      // retry the failed call
  static constexpr u32 kACTION_ARRET = 0x8200;         // stop handling (window cancelled in mode 1)
  // What took an exception.
  static constexpr u32 kACTION_EXCEPTION_LOCALE = 0x8102;      // a local exception block of the frame
  static constexpr u32 kACTION_EXCEPTION_TRAITEMENT = 0x8103;  // the treatment's or a global handler
  static constexpr u32 kACTION_EXCEPTION_RECEPTEUR = 0x8106;   // the caller that receives the frame's exceptions
  // Bits of the word.
  static constexpr u32 kMASQUE_CODE = 0xFFFF;
  static constexpr u32 kBIT_FENETRE = 0x80000000;      // show the window in mode 1 first
  static constexpr u32 kBIT_FIN_TRAITEMENT = 0x100;    // the code ends its treatment
  // The two bits of an exception choice that end it with the run.
  static constexpr u32 kFLAG_EXCEPTION_10 = 0x10;
  static constexpr u32 kFLAG_EXCEPTION_100 = 0x100;

  // A new record: the action word given (2 by default), no value, no text,
  // no previous record.
  explicit CActionErreur(u32 nAction = kACTION_DEFAUT) : m_nAction(nAction) {}
  CActionErreur(const CActionErreur&) = delete;
  CActionErreur& operator=(const CActionErreur&) = delete;
  // Gives back the procedure's reference.
  ~CActionErreur();

  u32 nGetAction() const { return m_nAction; }
  u32 nGetCode() const { return m_nAction & kMASQUE_CODE; }
  void SetAction(u32 n) { m_nAction = n; }
  // The word as a flag word (what an exception choice's end reads).
  u32 nGetFlags() const { return m_nAction; }

  CAny& clGetValeur() { return m_clValeur; }
  const CAny& clGetValeur() const { return m_clValeur; }
  // Whether the record carries a value (its type word is not 0).
  bool bAvecValeur() const { return m_clValeur.nGetType() != 0; }
  CTString& clGetTexte() { return m_strTexte; }
  const CTString& clGetTexte() const { return m_strTexte; }

  // The error procedure of code 513 (one reference held), or none.
  CDelegue* pclGetProcedure() const { return m_pclProcedure; }
  // Takes the caller's reference on the delegate; the previous one is given
  // back.
  void SetProcedure(CDelegue* pclProcedure);

  // The record this one replaced (not owned here: the frame's stack owns
  // its records).
  CActionErreur* pclGetPrecedent() const { return m_pclPrecedent; }
  void SetPrecedent(CActionErreur* pcl) { m_pclPrecedent = pcl; }

  // The constant an error procedure receives for the current action, and
  // the action the procedure's result gives back (nAction unchanged for
  // any other result).
  static u32 s_nConstantePourAction(u32 nAction);
  static u32 s_nActionPourConstante(u32 nConstante, u32 nAction);

 private:
  u32 m_nAction;
  CAny m_clValeur;
  CTString m_strTexte;
  CActionErreur* m_pclPrecedent = nullptr;
  CDelegue* m_pclProcedure = nullptr;
};

// The state of one search for the error-handling choice.
struct STGetActionErreur {
  u32 nAction = CActionErreur::kACTION_DEFAUT;  // the action word found
  CActionErreur* pclAction = nullptr;           // its record (none at start)
  CVM* pclVMOrigine = nullptr;                  // the machine that raised the error
  CVM* pclVMTraitement = nullptr;               // the machine that handles it
  CXError* pclErreur = nullptr;
  void* pclRecepteur = nullptr;                 // the cross-thread receiver of an exception
};

}  // namespace vj
