// IInterfaceObjetIHM: the object interface of the user-interface component
// that the main machine holds once the component is initialised: it reads
// and writes a property by number of a window control given by its handle
// (IObjetAPCodeOBJ::vpGetHandle), through a dynamic value. False when the
// component refuses. It also learns alphabet and language changes, closes
// every window when the application asks, opens the machine's own windows
// (the exception, error and assertion windows) by name, starts and stops
// the platform timers of the machine's timers, wakes the main thread for
// the machine's main-thread actions and keeps the trace window.
//
// Main-thread actions: for each action received, the component calls the
// machine back once on the main thread (CVM::s_ActionThreadPrincipal with
// the same code and parameter); how it gets there (timer, posted message)
// is its own business. Trace window: opened (bOption: the trace start's
// 0x1000 option), closed, and fed one text per trace; false with the error
// filled when the component cannot.
#pragma once

namespace vj {

class CAny;
class CXError;
class IObjetAPCode;
class IQBContextExtended;

// The user-interface component's code interface (the default code interface
// of external callers); the machine holds one reference.
class IInterfaceCodeIHM {
 public:
  virtual void vRelease() = 0;

 protected:
  ~IInterfaceCodeIHM() = default;
};
struct _stMyModuleInfo;
struct _stINFORESOURCE;

// What the machine hands over to open one of its own windows: the names
// (French first, English second), the resource that describes the windows
// (the library's module handle, type "BIN", number 6811, its module
// information), the open mode (5: modal), the parent window (none) and the
// parameters in the order the window takes them.
struct STOuvreFenetreInterne {
  const wchar_t* pszNomFR = nullptr;
  const wchar_t* pszNomUK = nullptr;
  void* hModule = nullptr;
  const wchar_t* pszTypeRessource = L"BIN";
  unsigned int nRessource = 6811;
  const _stMyModuleInfo* pstModule = nullptr;
  int nMode = 5;
  void* hParent = nullptr;
  const CAny* pParametres = nullptr;
  int nNbParametre = 0;
};
class IVM;

class IInterfaceObjetIHM {
 public:
  virtual bool vbGetProprieteChamp(void* hChamp, int nPropriete, CAny& clValeur) = 0;
  virtual bool vbSetProprieteChamp(void* hChamp, int nPropriete, const CAny& clValeur) = 0;
  // The application's alphabet changed; -1 refuses it.
  virtual int vnChangeAlphabet(int /*nAlphabet*/, int /*nSous*/) { return 0; }
  // Closes every window of the application.
  virtual void vFermeTouteFenetre() {}
  // The application's language changed.
  virtual void vChangeLangue(int /*nLangue*/) {}

  // ---- The machine's own windows. Opens the window of the French name,
  // else of the English one, modally; each event of the window comes back
  // as a key through the main machine's current key callback
  // (CMainVM::TraiteToucheFenetre). 0 when it opened and closed normally;
  // otherwise not 0 with the reason in the error.
  virtual int vnOuvreFenetreInterne(const STOuvreFenetreInterne& /*st*/, CXError* /*pclErreur*/) { return 1; }
  // The machine window displayed now (no reference given), or null.
  virtual IObjetAPCode* vpiGetFenetreInterne() { return nullptr; }
  // Asks the displayed machine window to close once the current key is done.
  virtual void vFermeFenetreInterne() {}
  // The parent window of the next window, and the display notice (1 before
  // and after the exception window).
  virtual void vSetFenetreParente(void* /*hParent*/) {}
  // For the next window the language opens: the engine context it uses,
  // and the resource that describes it (when the machine hands one).
  virtual void vSetContexteQBFenetre(IQBContextExtended* /*piContexte*/) {}
  virtual void vSetRessourceFenetre(_stINFORESOURCE* /*pstRessource*/) {}
  virtual void vNotifieAffichage(int /*nCode*/) {}
  // The operation of the displayed machine window that the assertion window
  // calls with 0 when it is created.
  virtual void vOperationFenetreInterne(int /*nCode*/) {}
  // Starts a platform timer of nPeriodeMs milliseconds for a timer of the
  // machine (pTimer, handed back when it fires; nFlags bit 1 asks for the
  // alternative start); its handle, null when it cannot start.
  virtual void* vhDemarreTimer(void* /*pTimer*/, unsigned int /*nPeriodeMs*/, int /*nFlags*/) { return nullptr; }
  // Stops a platform timer.
  virtual void vArreteTimer(void* /*hTimer*/) {}
  // Wakes the main thread with a numbered action (3, 4 or 5).
  virtual void vDeclencheActionThreadPrincipal(int /*nAction*/, void* /*pParametre*/) {}
  virtual bool vbOuvreFenetreTrace(bool /*bOption*/, IVM* /*piVM*/, CXError* /*pclErreur*/) { return false; }
  virtual void vFermeFenetreTrace() {}
  virtual bool vbTraceFenetre(const wchar_t* /*pszTexte*/, IVM* /*piVM*/, CXError* /*pclErreur*/) { return false; }
  // The open window of that name among those of a project's machine (null:
  // every project), with a reference; null when none is open.
  virtual IObjetAPCode* vpiChercheFenetre(const wchar_t* /*pszNom*/, IVM* /*piVMProjet*/) { return nullptr; }
  // Closes one window of the application: the window attached to a
  // machine whose caller handled an error or exception by ending the
  // treatment (the machines below it were stopped first).
  virtual void vFermeFenetre(IObjetAPCode* /*piFenetre*/) {}

  // ---- What the main machine hands over when the object starts, in this
  // order: the project machine; the end-of-initialisation hook (called with
  // its parameter and two values when the component ends its own
  // initialisation); the component's code interface is asked (one
  // reference for the machine, given back with its vRelease); the project's
  // engine context when there is one (also later, when the database
  // component loads); that the project description is loaded; the alphabet
  // (vnChangeAlphabet above).
  virtual void vSetVMProjet(IVM* /*piVM*/) {}
  virtual void vSetFinInit(void (*/*pfn*/)(void* pParametre, unsigned int a, unsigned int b), void* /*pParametre*/) {}
  virtual IInterfaceCodeIHM* vpiGetInterfaceCode() { return nullptr; }
  virtual void vSetContexteQB(IQBContextExtended* /*piContexte*/) {}
  virtual void vProjetCharge() {}
  // Opens the application's first window (the element's name in the set
  // whose machine is given), with its parameter and the first element's
  // kind (2 a window; 8, 18 and 20 passed on as they are); false with the
  // error filled when it cannot open.
  virtual bool vbOuvrePremiereFenetre(IVM* /*piVM*/, const wchar_t* /*pszNom*/, const wchar_t* /*pszParametre*/,
                                      int /*nGenre*/, CXError* /*pclErreur*/) {
    return false;
  }
  // The control (or window) whose window handle that is, with a reference;
  // null when the component knows none.
  virtual IObjetAPCode* vpiGetChampHandle(void* /*hFenetre*/) { return nullptr; }

 protected:
  ~IInterfaceObjetIHM() = default;
};

}  // namespace vj
