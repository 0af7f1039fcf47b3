// CCodeCallBack: a native callback, a function address that native code
// (a system service, a library called through the language's native-call
// functions) calls like any C function; calling it runs a treatment of the
// application with the native arguments and returns the procedure's
// integer result (CVM::nExecuteCallBack).
//
// The address is the entry of a libffi closure: the closure's handler
// (__AppelCallBack) lays the C arguments out as the callback parameter
// pusher reads them (CParametreCallback: one cell per declared parameter,
// 4 bytes, 8 for the 64-bit kinds 5, 9, 12, the pointer-sized kind 14 and
// the text addresses 16 and 19) and calls CVM::nExecuteCallBack with the
// machine, the treatment and the class instance. No memory is ever both
// writable and executable: libffi hands out its own trampolines.
//
// The calling convention of the treatment (attribute 17 of its
// description) is kept as the exit record of the original entry code:
//
//   offset  bytes
//   0       5F 5E 5B 8B E5 5D        restore EDI, ESI, EBX, ESP, EBP
//   6       C3                       return (value 0 or 1, no attribute)
//   6       C2 nn nn                 return removing nnnn bytes of arguments
//                                    (value above 1: the total C size of
//                                    the parameters, nGetTailleParametreCallback)
//
// so the record is 7 or 9 bytes. On x86-64 the caller always removes its
// own arguments: the record only says what the convention asks.
//
// The callback holds two counts on a method's class instance (its language
// and total counts), given back when the callback is destroyed. It runs on
// the thread native code calls it from; nExecuteCallBack reaches the right
// machine.
#pragma once

#include <ffi.h>

#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeTraitement;
class CInstanceClasse;
class CVM;

class CCodeCallBack {
 public:
  static constexpr int kATTRIBUT_CONVENTION = 17;  // the description attribute of the calling convention
  static constexpr int kTAILLE_SORTIE_MAX = 9;
  static constexpr u8 kOCTET_RETOUR = 0xC3;         // return, the caller removes the arguments
  static constexpr u8 kOCTET_RETOUR_RETIRE = 0xC2;  // return removing a 16-bit count of bytes

  // Builds the callback; bValide() false when libffi could not make the
  // closure (the address is then null).
  CCodeCallBack(CInstanceClasse* pclInstance, CCodeTraitement* pclTraitement, CVM* pclVM);
  ~CCodeCallBack();
  CCodeCallBack(const CCodeCallBack&) = delete;
  CCodeCallBack& operator=(const CCodeCallBack&) = delete;

  bool bValide() const { return m_pEntree != nullptr; }
  // The native function address handed out.
  void* pGetAdresse() const { return m_pEntree; }
  // The exit record (7 or 9 bytes) and the bytes of arguments it removes.
  const u8* pbyGetCodeSortie() const { return m_tabSortie; }
  int nGetTailleCodeSortie() const { return m_nTailleSortie; }
  int nGetTailleRetiree() const { return m_nTailleRetiree; }
  CCodeTraitement* pclGetTraitement() const { return m_pclTraitement; }
  CVM* pclGetVM() const { return m_pclVM; }
  CInstanceClasse* pclGetInstance() const { return m_pclInstance; }
  const u8* pGetAdresseSortie() const { return m_pSortie; }

  // The call for callers inside the machine: the arguments already laid
  // out as cells.
  int __nAppelCallBack(const unsigned char* pbyParametre);

 private:
  // The closure's handler: packs the arguments into cells and calls the
  // machine; the result is the procedure's integer.
  static void __AppelCallBack(ffi_cif* pstCif, void* pRetour, void** tabArgument, void* pUtilisateur);
  void __ConstruitSortie();
  bool __bConstruitClosure();

  ffi_closure* m_pclClosure = nullptr;
  void* m_pEntree = nullptr;  // the closure's executable entry
  ffi_cif m_stCif{};
  std::vector<ffi_type*> m_tabType;  // one per declared parameter
  std::vector<u8> m_tabCellule;      // the cell size of each parameter
  u8 m_tabSortie[kTAILLE_SORTIE_MAX] = {};
  int m_nTailleSortie = 0;
  int m_nTailleRetiree = 0;
  const u8* m_pSortie = m_tabSortie;  // the exit address
  CCodeTraitement* m_pclTraitement;
  CVM* m_pclVM;
  CInstanceClasse* m_pclInstance;
};

}  // namespace vj
