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
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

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
