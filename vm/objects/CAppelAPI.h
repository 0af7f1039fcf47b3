// CAppelAPI: one call of a native function described by an API description
// (CObjetAPI). It lives on the native stack of the built-in for that call
// and is never copied.
//
// The call resolves the function (the description's address; else the
// slot of the interface's table at the description's number; else the
// exported name in the description's library, CGestionDLL), lays the
// arguments of the running built-in call out in a parameter area of
// kTAILLE_ZONE bytes, calls the function through libffi with the
// platform's C calling convention, and turns the result into a dynamic
// value by the description's return type.
//
// The arguments are the stack slots of the running call from the first
// parameter position (1-based) to the argument count: the slot at position
// p is (count - p + 1) places below the machine's stack top. Each is made a
// plain value and passed by its declared type (the description's parameter
// i), or, undeclared, by its own type:
//
//   type                              passed as
//   1 boolean, 8 (4, 5, 9 undeclared) sint32
//   9 declared                        sint64
//   11                                float
//   12 (10, 13 undeclared)            double
//   14, 15                            pointer-sized integer
//   16, 19, 28                        the address of the slot's characters
//                                     or bytes (an empty text's for a text
//                                     without characters); 19 is
//                                     Windows-1252
//   17                                sint8
//   81                                sint32 (a wide character)
//   150, 151                          a struct of two / four sint32
//   36, 4132                          a struct built from the structure's
//                                     description (CStructureNatif: its
//                                     members in the C layout); without
//                                     members, its bytes as 4-byte words,
//                                     then single bytes
//
// A null argument passes zero (one word, two for 9 and 12; a null address
// for a text). The interface pointer, when there is one, comes first.
// Structure results of any size are returned through libffi as the same
// struct type and copied back member by member; the result is then the
// dynamic structure as an object reference.
//
// Both calling conventions of the description are the platform's one ABI
// here, so the stack check of a callee-clean call always passes. A C++
// exception that leaves the callee fails the call with 2805 (2807 for an
// interface call); a crash in the callee ends the process.
//
// Errors, in the call's error object: 2804 (position, type word) for an
// argument that cannot be passed, a null one whose type has no null form,
// or one more than the area holds; the invalid conversion (places 102 and
// 103) for an argument that does not convert to its declared type; the
// library's errors (CGestionDLL). After a call that returned, a non-zero
// errno (cleared just before the call) is recorded as user error 0 at
// level 2 with the number, without failing the call.
//
// REQUIRES: the description outlives the call. One thread per call; the
// process's locale is reset under one lock (option bit 1).
#pragma once

#include <cstdint>

#include "util/any/CAny.h"

namespace vj {

class CObjetAPI;
class CSLevel;
class CVM;
class CXError;
struct STKLAppel;
struct STZoneAPI;

class CAppelAPI {
 public:
  // Bytes of the parameter area.
  static constexpr int kTAILLE_ZONE = 636;
  // Calling conventions of a description.
  static constexpr int kCONVENTION_APPELANT = 1;    // the caller removes the parameters
  static constexpr int kCONVENTION_INTERFACE_NOM = 4;  // an interface call looked up by name

  CAppelAPI(CObjetAPI& clDescription, void* pInterface, int nPremier, int nNbArgument, CVM* pclVM,
            STKLAppel* pstAppel, CXError* pclErreur);
  CAppelAPI(const CAppelAPI&) = delete;
  CAppelAPI& operator=(const CAppelAPI&) = delete;

  // Performs the call; bSection asks for the language's critical section
  // for the rest of the built-in call. True when the function was called
  // and its result converted.
  bool bAppelleAPI(signed char bSection);

  // The two disciplines (one ABI here) and the choice between them:
  // caller-clean for convention 1 or an interface call, else callee-clean.
  static bool __bAppelProcedureAdresseCallerClean(CAppelAPI& clAppel, CXError* pclErreur);
  static bool __bAppelProcedureAdresseCalleeClean(CAppelAPI& clAppel, CXError* pclErreur);
  static bool bAppelProcedureAdresse(CAppelAPI& clAppel, CXError* pclErreur);

  CObjetAPI& clGetDescription() const noexcept { return m_clDescription; }
  void* pGetInterface() const noexcept { return m_pInterface; }
  int nGetPremier() const noexcept { return m_nPremier; }
  int nGetNbArgument() const noexcept { return m_nNbArgument; }
  CVM* pclGetVM() const noexcept { return m_pclVM; }
  STKLAppel* pstGetAppel() const noexcept { return m_pstAppel; }
  CXError* pclGetErreur() const noexcept { return m_pclErreur; }
  std::uintptr_t nGetAdresse() const noexcept { return m_nAdresse; }
  // Bytes of the parameter area written by the last preparation.
  int nGetTailleParametres() const noexcept { return m_nTailleParametres; }
  // The call's result (an integer 0 until a call succeeds).
  CAny& clGetResultat() noexcept { return m_clResultat; }

 private:
  // Fills the parameter area: the interface pointer, then the arguments;
  // false with the error filled.
  bool __bPrepareParametre(unsigned char* pbyRetourCache);
  // The error of a call that ended by an exception.
  void __RemplitErreurGPF();
  // The result by the return type (the raw result in m_abyRetour).
  void __ConvertitResultat();
  bool __bPrepareUn(int i, CSLevel* pclNiveau);
  bool __bAjoute(void* pType, const void* pValeur, int nTaille, int nPosition, u16 wType);
  bool __bAjouteStructure(const unsigned char* pbyDonnees, int nTaille, int nPosition, u16 wType,
                          int nNbEntier);

  CObjetAPI& m_clDescription;
  void* m_pInterface;
  std::uintptr_t m_nAdresse = 0;
  alignas(16) unsigned char m_abyRetour[32] = {};  // the raw result (registers, or a small structure)
  CAny m_clResultat;
  int m_nPremier;
  STZoneAPI* m_pstZone = nullptr;  // the parameter area, on the stack of bAppelleAPI
  int m_nTailleParametres = 0;
  int m_nNbArgument;
  CVM* m_pclVM;
  STKLAppel* m_pstAppel;
  CXError* m_pclErreur;
  void* m_pclStructureRetour = nullptr;  // the dynamic structure of a structure result
  int m_nTailleStructureRetour = 0;
};

}  // namespace vj
