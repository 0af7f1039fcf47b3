// The dynamic compiler as the machine uses it: the compiler component
// ("MainKL", object 15 of component 26, version 0xD0007) and the compiler
// interface that it gives. Only the operations the machine calls are
// listed, in the order of their operation numbers (given in brackets).
//
// STCompilationDynamique: one request, in memory with native pointers
// (the 64-bit layout: its first word holds its real size, which the
// compiler checks). Fields in this order: size, name, second name, source,
// reserved, host word, module (out), identifier, kind, options, element,
// three reserved words.
//
// STDescriptionProcedureKL: the description of a procedure of the language
// that the SQL library asks for before it calls the procedure from a
// statement, in memory with native pointers (its first word its real size,
// which the compiler checks). Fields in this order: size, name, number of
// arguments, the value types of the first 11 arguments (the record has room
// for no more), then, filled by the compiler, the result value type (0:
// unknown), three identification words (-1 at first), its error text (null
// at first; freed by the compiler's own operation) and the procedure flags
// (bit 0: deterministic); then the compatibility byte (1 when the
// statement's ANSI/Unicode mode is 1 or 2) and 16 reserved bytes, zero.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CElementExecution;
class CLibShop;
class CXError;
class IKLComposante;

struct STCompilationDynamique {
  u32 nTaille = sizeof(STCompilationDynamique);
  const wchar_t* pszNomCode = nullptr;
  const wchar_t* pszNomCode2 = nullptr;  // the code name again
  const wchar_t* pszCode = nullptr;      // the code text
  u32 nReserve1 = 0;
  u32 nMotHote = 0;                      // a host treatment's word, else 0
  void* pModule = nullptr;               // out: the compiled module
  u64 qwIdentifiant = 0;                 // a host treatment's 64-bit identifier, else 0
  u32 nGenre = 0;                        // a host treatment's kind, else 0
  u32 nFlags = 0;                        // the element's code-information flags, plus 4 on request
  CElementExecution* pclElement = nullptr;
  u32 tabReserve[3] = {};
};

struct STDescriptionProcedureKL {
  static constexpr int kNB_TYPES_ARGUMENTS = 11;
  static constexpr u32 kFLAG_DETERMINISTE = 0x1;

  u32 nTaille = sizeof(STDescriptionProcedureKL);
  const wchar_t* pszNom = nullptr;
  u32 nNbArguments = 0;
  u16 awTypesArguments[kNB_TYPES_ARGUMENTS] = {};
  u16 wTypeResultat = 0;                   // out
  i32 anIdentifiant[3] = {-1, -1, -1};     // out
  const wchar_t* pszErreur = nullptr;      // out: freed by vLibereErreurDescription
  u32 nFlags = 0;                          // out
  u8 byCompatibilite = 0;
  u8 abyBourrage[3] = {};
  u8 abyReserve[16] = {};
};

// A prepared compile request (the embedding interface's): the request, the
// execution element it belongs to and the compiler's error text.
struct STCompile {
  STCompilationDynamique* pstRequete = nullptr;
  CElementExecution* pclElement = nullptr;
  const wchar_t* pszErreur = nullptr;  // out: the compiler's error text, or "ERR"
};

class ICompilateur {
 public:
  virtual void vRelease() = 0;                                         // (0)
  virtual void vSetElementExecution(CElementExecution* pclElement) = 0;  // (1)
  virtual void vLibereModule(void* pModule) = 0;                       // (2)
  virtual bool vbCompile(STCompilationDynamique* pstRequete) = 0;      // (3) true: module given
  virtual const wchar_t* vpszGetDerniereErreur() = 0;                  // (4)
  // The registry's interface of components and types (by name).
  virtual void vSetComposanteType(IKLComposante* piComposante) = 0;    // (7)
  // Describes the procedure named in the record (8): true with the result
  // type, the identification and the flags filled; false with, perhaps,
  // an error text.
  virtual bool vbDecritProcedure(STDescriptionProcedureKL* pstDescription) = 0;
  // Frees an error text that a description gave (9).
  virtual void vLibereErreurDescription(const wchar_t* pszErreur) = 0;
  // The value of the language's constant of that name (10); false when
  // there is none.
  virtual bool vbValeurConstante(const wchar_t* pszNom, CAny* pclValeur) = 0;

 protected:
  ~ICompilateur() = default;
};

class IComposanteCompilateur {
 public:
  virtual void vRelease() = 0;  // (6) the component object
  // (15) product: code and name (code 6 is given as 0 with "Vornix").
  virtual bool vbInit(CLibShop* pclShop, void* pclRegistre, int nProduit, const wchar_t* pszProduit) = 0;
  virtual void vTerm() = 0;                                  // (16)
  virtual int vnGetVersion() = 0;                            // (25) must be 15
  virtual ICompilateur* vpiGetCompilateur(int nVersion) = 0;  // (8) with 5
  virtual void vSetRegistre(void* pclRegistre) = 0;          // (22)

 protected:
  ~IComposanteCompilateur() = default;
};

}  // namespace vj
