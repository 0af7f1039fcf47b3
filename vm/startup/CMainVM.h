// CMainVM: the main machine of the process, as far as the machines and the
// value model use it so far. It owns the context elements that no machine
// has claimed yet, keeps the three values it hands to the next machine made
// for a component, answers the generic actions that a machine does not
// answer itself, stops the timers of a machine, calls the piloting callback
// of the host, fills the error of code newer than the machine, and copies a
// database context for a class instance. The main machine itself
// (execution contexts, start-up, the user-interface component, the error
// display) comes with the machine's start-up; until then every operation
// answers as a main machine with nothing to do.
//
// One main machine per process (gpclMainVM). Its list of unclaimed context
// elements is guarded by its own mutex. Two process-wide recursive
// sections, each held only while several threads run (CSectionSiMT):
// ms_stSectionCritiqueListeVM guards the element instances' lists of
// machines and the machines' lists of children; ms_stSectionCritiqueGenerale
// guards the global list of class instances and the classes' instance
// counts.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/context/CContexteQB.h"

namespace vj {

class CCodeExec;
class CContexteElement;
class CDebogageErreur;
class CListeTimer;
class CVM;
class CXError;
class IInterfaceObjetIHM;
class IObjetAPCode;
class IQBContextExtended;

class CMainVM {
 public:
  // Reasons of RemplitErreurCPLRecente.
  enum eRAISONCPL : int {
    CPL_CODE_TROP_RECENT = 0,
    CPL_NOUVELLE_FONCTIONNALITE = 1,
    CPL_NOUVEAU_TYPE = 2,
    CPL_NOUVEAU_MESSAGE_CS = 3,
    CPL_NOUVELLE_PROPRIETE = 4,
    CPL_NOUVEL_ACCESSEUR = 5,
  };

  // The section of the lists of machines (element instances' lists and
  // machines' children).
  static inline std::recursive_mutex ms_stSectionCritiqueListeVM;
  // The general section: the global list of class instances and the
  // classes' instance counts.
  static inline std::recursive_mutex ms_stSectionCritiqueGenerale;
  // The host's piloting callback; installed when either word is set.
  static inline std::uintptr_t ms_clCallbackPilotage[2] = {0, 0};

  CMainVM() = default;
  CMainVM(const CMainVM&) = delete;
  CMainVM& operator=(const CMainVM&) = delete;
  // Deletes the context elements that no machine claimed.
  virtual ~CMainVM();

  // ---- Unclaimed context elements (owned by the main machine until a
  // machine claims one).
  void EnregistreContexte(CContexteElement* pclContexte);
  // Takes the element out of the list: its caller owns it from then on.
  void UtiliseContexte(CContexteElement* pclContexte);
  bool bContexteEnAttente(const CContexteElement* pclContexte) const;
  // A new context element for the current project, registered as
  // unclaimed; null when none can be made (here: a copy of the project
  // machine's element, registered; null without a project machine).
  virtual CContexteElement* vpclCreeContexteElementProjet();

  // ---- The three values for the next machine of a component.
  std::uintptr_t m_tabValeurAttente[3] = {0, 0, 0};

  // ---- Services.
  // The main machine's generic actions; 0.
  virtual unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur);
  // Ends every timer of the list and empties it.
  virtual void ArreteListeTimer(CListeTimer* pclListe, CVM* pclVM);
  // The piloting callback (code 1 an element's initialisation ended, 2 it is
  // detached); returns the value to keep for the next call. Here: the value.
  virtual unsigned long dwCallbackPilotage(CVM* pclVM, IObjetAPCode* piObjet, int nCode, unsigned long nValeur);
  // The object interface of the user-interface component, set when the
  // component is initialised (null: none; not owned).
  IInterfaceObjetIHM* m_piObjetIHM = nullptr;
  // Gives the user-interface object an engine context (null: none).
  virtual void vSetContexteQBObjetIHM(IQBContextExtended* piContexte);
  // A copy of a database context in a mode (the context's own copy), one
  // reference for the caller; null on failure with the error filled.
  static CContexteQB* pclCopieContexteQB(CContexteQB* pclContexte, CopieContexteQB::EMode eMode, CVM* pclVM,
                                         CXError* pclErreur);

  // Fills the error of code or data newer than the machine: user error 1050
  // (1007 with the two library names when gpclMainVM->m_bNommeBibliotheques), the
  // reason's debug lines, the versions for reasons 0 to 2, "UEL = %d" with
  // the number, then "INS = %d" and "CSI = %d" when not -1.
  // Static: without a main machine, the error does not name the libraries.
  static void RemplitErreurCPLRecente(CXError* pclErreur, eRAISONCPL eRaison, int nValeur, int nNumero,
                                      int nINS = -1, int nCSI = -1);
  // Fills the error of code older than the machine accepts: user error 1051
  // (1006 with the two library names when gpclMainVM->m_bNommeBibliotheques),
  // "Code trop ancien" and the three version lines.
  static void RemplitErreurVMRecente(CXError* pclErreur, int nVersionCode);
  bool m_bNommeBibliotheques = false;

  // The execution mode bits: bit 0 makes sub-string extractions take a
  // start position below 1 as 1.
  u32 nGetModeExecution() const noexcept { return m_nModeExecution; }
  void SetModeExecution(u32 n) noexcept { m_nModeExecution = n; }

  // ---- End of program and error display, as the execution errors call
  // them. The application's end and the error window come with start-up;
  // here each answers as a main machine with no application to end and no
  // window to show (the display answers 0).
  // Serialises the display of unhandled fatal errors (held only while
  // several threads run).
  static inline std::recursive_mutex ms_stSectionCritiqueErreur;
  // Ends the application (restarting it when bRelance).
  virtual void FinProgramme(const wchar_t* pszMessage, signed char bOption1, signed char bOption2, signed char bRelance);
  // The same after an error.
  virtual void FinProgrammeErreur(CXError* pclErreur, signed char bRelance);
  // Hands an error to the caller of the embedding interface.
  virtual void KLERemplitErreur(const CXError& clErreur);
  // Shows an error (bRelance: restart offered; bMessage4202: that message in
  // front) in the language given with the title given; the window's result.
  virtual int nAfficheErreur(CVM* pclVM, const CXError* pclErreur, signed char bOption, signed char bRelance,
                             signed char bMessage4202, int eLangue, const wchar_t* pszTitre);
  CTString m_strBibliotheque1, m_strBibliotheque2;

  // ---- Exceptions and warnings.
  // The dump object made from an exception's debug record, one reference
  // for the caller (here: the record itself), or null.
  virtual CDebogageErreur* pclPrepareDump(CDebogageErreur* pclDebogage);
  // Set when the error display asked to stop (ExceptionAffiche answers 2).
  bool m_bExceptionArret = false;
  // The character set of the machine (old 8-bit resource texts).
  int m_nJeuCaracteres = 0;
  // Whether warning nCode may be reported at a frame (bUtilisateur: the
  // user's own code of a level-0x10005 warning). Here: every code.
  virtual bool bAutoriseWarninExecution(CCodeExec* pclFrame, unsigned int nCode, signed char bUtilisateur);

 private:
  u32 m_nModeExecution = 0;
  mutable std::mutex m_clMutexContexte;
  std::vector<CContexteElement*> m_tabContexteAttente;
};

extern CMainVM* gpclMainVM;

// Holds a process-wide section while several language threads run, and
// nothing otherwise (one thread needs no lock). Whether it locks is decided
// once, when it is made.
class CSectionSiMT {
 public:
  explicit CSectionSiMT(std::recursive_mutex& clSection);
  ~CSectionSiMT();
  CSectionSiMT(const CSectionSiMT&) = delete;
  CSectionSiMT& operator=(const CSectionSiMT&) = delete;

 private:
  std::recursive_mutex* m_pclSection;
};

}  // namespace vj
