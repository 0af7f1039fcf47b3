// CInfoAnalyseAppel: the call-analysis record of one run of code, and the
// base of the records of calls that leave the interpreter. Its flag word
// says what the execution log and the audit want of the run (bit 0: log the
// run; bits 0 and 16: its parameters and result); it is the OR of the
// global client context's two analysis words when a context is given and
// asked for, else 0. The record lives on the stack of the run that makes
// it, and may sit in a list of calls (CZList).
#pragma once

#include "include/CCtxInfo.h"
#include "util/platform/VJTypes.h"
#include "vm/components/CParametreExtensionLangage.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CAny;
class CContexteExecution;
class CContexteGlobalClient;
class CSLevel;
struct STManipAUB;
class CObjetDINO;
class IKLLibrary;
struct STKLFonction;
struct STKLOPropriete;
class CXError;

class CInfoAnalyseAppel : public CParametreExtensionLangage, public CZList {
 public:
  static constexpr u32 kFLAG_LOG = 0x1;
  static constexpr u32 kFLAG_PARAMETRES = 0x10000;

  CInfoAnalyseAppel(CContexteGlobalClient* pclContexte, signed char bAnalyse);
  // A record with the flags s_nFlags gave.
  explicit CInfoAnalyseAppel(u32 nFlags) : m_nFlags(nFlags) {}
  CInfoAnalyseAppel(const CInfoAnalyseAppel&) = delete;
  CInfoAnalyseAppel& operator=(const CInfoAnalyseAppel&) = delete;

  static constexpr u32 kFLAGS_PARAMETRES = kFLAG_LOG | kFLAG_PARAMETRES;  // both: parameters and result

  // The flags a record made for this context would take (none without a
  // context or when bAnalyse is not set).
  static u32 s_nFlags(const CContexteGlobalClient* pclContexte, signed char bAnalyse);
  // Whether flags ask for the log.
  static bool s_bActif(u32 nFlags) { return (nFlags & kFLAG_LOG) != 0; }

  u32 nGetFlags() const { return m_nFlags; }
  bool bActif() const { return (m_nFlags & kFLAG_LOG) != 0; }

  // What the machine's log hooks keep for the run (CVM::__AvantExecution-
  // Traitement and __ApresExecutionTraitement), beside its start time and
  // duration.
  u32 m_nEvenement = 0;                           // start event number
  u32 m_nEvenement2 = 0;                          // second event number (crossing of contexts)
  int m_nTypeEvenementSauve = 0;                  // the machine's event kind and number before the run
  u32 m_nNumEvenementSauve = 0;
  CContexteExecution* m_pclContexteAppelant = nullptr;  // when it differs from the machine's
  CSLevel* m_pclValeurRetour = nullptr;     // kept when the result is recorded

 private:
  u32 m_nFlags;
};

// A component function or native method call, numbered and timed by the
// execution log: what the machine resolved before the chain runs, read by
// the machine's own link at the chain's end (CVM::veAppelleFonction).
class CAppelComposante : public CInfoAnalyseAppel {
 public:
  static constexpr u32 kFLAG_FONCTIONS = 0x20000;
  // Call options: set when the caller supplied its own error object.
  static constexpr u32 kOPTION_ERREUR_DONNEE = 0x80000000u;

  // (No context: the flags s_nFlags gives for none, without the call.)
  CAppelComposante(u8 nComposante, u16 nFonction, u8 nSyntaxe, u32 nFlagsAppel)
      : CInfoAnalyseAppel(0u),
        m_nFlagsAppel(nFlagsAppel),
        m_nComposante(nComposante),
        m_nFonction(nFonction),
        m_nSyntaxe(nSyntaxe) {}

  u32 m_nFlagsAppel;      // bit 0 logged, 16 parameters, 17 functions
  u32 m_nNumeroAppel = 0; // given by the log
  u8 m_nComposante;
  u16 m_nFonction;
  u8 m_nSyntaxe;
  CObjetDINO* m_pclObjet = nullptr;            // methods: the component object of the first parameter
  IKLLibrary* m_piLibrairie = nullptr;         // the component's library object
  const STKLFonction* m_pstFonction = nullptr; // the function's declaration
  int* m_pnParametre = nullptr;                // the parameter count (a retry may change the syntax, not it)
  u32 m_nOptions = 0;                          // the call options
  void* m_piInfo = nullptr;                    // the caller's IInfoKLAppel, carried unchanged
  u8 m_bObjetEnParametre = 1;                  // methods: the object is also the first parameter
};

// Property calls of native objects and the database operations of a FOR
// ALL loop.
// The property access record of a component object, in order: the call
// analysis (the base), the wrapper, the property's description entry, the
// element index (-1 the whole property), the slot read into or written
// from, a flag byte, the caller's flags, the error.
class CProprieteComposante : public CInfoAnalyseAppel {
 public:
  CProprieteComposante() : CInfoAnalyseAppel(nullptr, 0) {}
  CProprieteComposante(CContexteGlobalClient* pclContexte, CObjetDINO* pclObjet, const STKLOPropriete* pstPropriete,
                       int nIndice, CSLevel* pclNiveau, u32 nFlags, CXError* pclErreur)
      : CInfoAnalyseAppel(pclContexte, 1),
        m_pclObjet(pclObjet),
        m_pstPropriete(pstPropriete),
        m_nIndice(nIndice),
        m_pclNiveau(pclNiveau),
        m_nFlagsAppel(nFlags),
        m_pclErreur(pclErreur) {}
  CObjetDINO* m_pclObjet = nullptr;
  const STKLOPropriete* m_pstPropriete = nullptr;
  int m_nIndice = -1;
  CSLevel* m_pclNiveau = nullptr;
  u8 m_byFlag = 0;
  u32 m_nFlagsAppel = 0;
  CXError* m_pclErreur = nullptr;
};
// The steps of a FOR EACH over a data file; the machine's own handlers read
// the file, key item and browse state of its current loop context.
class CHSauvePosition : public CInfoAnalyseAppel {
 public:
  explicit CHSauvePosition(const wchar_t* pszFichier = nullptr)
      : CInfoAnalyseAppel(nullptr, 1), m_pszFichier(pszFichier) {}
  const wchar_t* m_pszFichier;
  int m_nPosition = -1;  // out: the saved position
};
class CHFiltre : public CInfoAnalyseAppel {
 public:
  CHFiltre() : CInfoAnalyseAppel(nullptr, 1) {}
  const wchar_t* m_pszFichier = nullptr;
  const wchar_t* m_pszRubrique = nullptr;  // may be null: the filter chooses
  const CAny* m_pclMin = nullptr;
  const CAny* m_pclMax = nullptr;
  const STManipAUB* m_pstCondition = nullptr;
  wchar_t* m_pszRubriqueFiltre = nullptr;  // out: the key item the filter chose (the database context's string)
};
class CHLit : public CInfoAnalyseAppel {
 public:
  CHLit() : CInfoAnalyseAppel(nullptr, 1) {}
  u8 m_bTrouve = 0;  // out: a record is current
};
class CHLitRecherche : public CInfoAnalyseAppel {
 public:
  CHLitRecherche() : CInfoAnalyseAppel(nullptr, 1) {}
  u8 m_bTrouve = 0;
  u8 m_bOption = 0;  // the search's option (read option 4096)
  const CAny* m_pclValeur = nullptr;
};

}  // namespace vj
