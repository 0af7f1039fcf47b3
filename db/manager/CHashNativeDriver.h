// CHashNativeDriver: the registry of the native access libraries that the
// engine has loaded, keyed by the library's file name.
//
// A driver library is loaded on the first request for its component number,
// checked ("bDLLCompatible" with 7 and 33; a stated version of 32 or less is
// refused), started, and asked for its driver object ("piQueryInterface"
// with 1). Each holder of the driver counts as one user; the registry's own
// count is 1, so the release that brings the count back to 1 ends the
// driver and unloads the library.
//
// Where a library is looked for: a name with a directory ("/...") is opened
// as it stands; any other name in the run-time's library directory
// (CProxyDll::ms_szCheminLib), else in the running executable's directory,
// as the run-time's loader does. The current directory is never searched: a
// library planted there would run with the application's rights.
//
// Driver 57 has variants (SetVariante57): 0 driver 57 only; 1 the first of
// 16, 57, 74 that loads; 2 driver 16 only; 3 driver 74 only.
//
// The version each library states is kept in a process-wide slot of its
// driver family (16, 57, 67 and 74 share one), read by the SQL connection
// layer.
//
// Threads: one recursive mutex, held for the whole of each operation,
// loading and calls into the drivers included.
#pragma once

#include <mutex>
#include <string>

#include "include/INADriver.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

class INACopyCtx;

class CXError;

class CHashNativeDriver : public CHashTableBounce {
 public:
  static constexpr unsigned int kERREUR_OUVERTURE = 72333;     // the library cannot be opened
  static constexpr unsigned int kERREUR_POINT_ENTREE = 72334;  // "piQueryInterface" missing
  static constexpr unsigned int kERREUR_INCOMPATIBLE = 72337;  // not a driver of this engine
  static constexpr unsigned int kERREUR_VARIANTES = 72352;     // no variant of driver 57 loads
  static constexpr unsigned int kMESSAGE_POINT_ENTREE = 2086;
  static constexpr int kVERSION_MINIMALE = 33;

  CHashNativeDriver();
  // Unloads what remains (ForceReleaseAllDriver).
  ~CHashNativeDriver() override;

  // Values above 3 become 1.
  void SetVariante57(int nVariante);
  int nGetVariante57() const;
  // What the drivers are given: the machine's data interface and the
  // engine's interface for drivers (both may be null).
  void SetServices(IVMData* piVMData, IQBForNA* piQBForNA);

  // The driver of component nNumero with one reference for the caller;
  // throws the engine's error (or the library shop's) on failure.
  INADriver* xpiGetDriver(int nNumero);
  // Gives back a driver of xpiGetDriver; an unknown one is ignored.
  void ReleaseDriver(INADriver* piDriver);
  // Whether the driver of component nNumero can be had: it is obtained and
  // given back at once (its library unloaded again unless another holder
  // keeps it); any failure answers false. The number decides the library;
  // pszFichier is only the caller's name for it.
  bool bDLLNAPresente(int nNumero, const wchar_t* pszFichier);
  // Tells every loaded driver that the engine context ends.
  void NotifyDriversForContextClose(unsigned int nIdContexte);
  // Tells every loaded driver of interface version 5 or more whether the
  // engine's access mode differs from the ordinary one (operation 12).
  void SetModeDrivers(bool bModeParticulier);
  // Whether some driver library is loaded.
  bool bDriverCharge() const;
  // Tells every loaded driver of interface version 4 or more that context
  // nSource is copied into context nCopie (operation 10).
  void xCopyContextDrivers(INACopyCtx* piCopie, unsigned int nSource, unsigned int nCopie);
  // Ends every driver and unloads every library, ignoring failures.
  void ForceReleaseAllDriver();

  // The users of the library of that file name, registry included; 0 when
  // it is not loaded.
  int nGetNbUtilisateurs(const wchar_t* pszFichier) const;

  // The driver number of a connection provider, -1 for none.
  static int nGetNumNativeDll(int eProvider);
  // The version stated by the last library checked for that number's family
  // (0 when none, or for a number without slot).
  static int nGetVersionDriver(int nNumero);
  // Zeroes every version slot (at the library's start).
  static void RAZVersions();
  // The path where the library pszFichier is looked for (see above); false
  // when no directory is known or the path is too long.
  static bool bCheminDriver(const wchar_t* pszFichier, std::wstring& sChemin);

  // A driver of xpiGetDriver held for a scope and given back at its end.
  class CEmprunt {
   public:
    CEmprunt(CHashNativeDriver& clDrivers, int nNumero)
        : m_clDrivers(clDrivers), m_piDriver(clDrivers.xpiGetDriver(nNumero)) {}
    ~CEmprunt() { m_clDrivers.ReleaseDriver(m_piDriver); }
    CEmprunt(const CEmprunt&) = delete;
    CEmprunt& operator=(const CEmprunt&) = delete;
    INADriver* piGet() const { return m_piDriver; }

   private:
    CHashNativeDriver& m_clDrivers;
    INADriver* m_piDriver;
  };
  // Raises a driver's last failure as the engine's general error at that
  // point of that source, the driver's code and message in the debug text.
  [[noreturn]] static void s_xThrowDriverError(INADriver* piDriver, unsigned int nSource, unsigned int nPoint);

 private:
  struct _stCOUNTONDRIVER {
    std::wstring sFichier;  // the key
    void* hLibrairie = nullptr;
    int nUtilisateurs = 0;
    INADriver* piDriver = nullptr;
  };

  _stCOUNTONDRIVER* __xpstObtient(int nNumero);
  _stCOUNTONDRIVER* _xpstLoadDriver(int nNumero, const wchar_t* pszFichier);
  void _xInitDriver(_stCOUNTONDRIVER* pst, int nNumero);
  static void _xCheckNativeAccessDLL(const wchar_t* pszFichier, int nNumero, void* hLibrairie);
  // Ends the driver (its two references when it was obtained), the library
  // and the record.
  static void _FreeDriver(_stCOUNTONDRIVER* pst);
  static void __FermeLibrairie(_stCOUNTONDRIVER* pst);
  _stCOUNTONDRIVER* __pstCherche(const INADriver* piDriver);

  mutable std::recursive_mutex m_mutex;
  int m_nVariante57 = 0;
  IVMData* m_piVMData = nullptr;
  IQBForNA* m_piQBForNA = nullptr;
};

}  // namespace vj
