// The class stubs of the machine's own classes (component 0): the border
// type (class 0), the API call description and its parameter (classes 3
// and 4), the reflection descriptions of a procedure, a type definition, a
// variable and a property (classes 5 to 8), the variant member (class 9),
// the parallel task (class 10), the two signals (classes 11 and 12) and the
// description of a parallel task (class 13). Each stub forwards to one
// operation of its class, or reads or writes one word of the object:
//   _C_0   (parameters, context, error) -> the new object's component face
//   _C_1   the same for constructor syntax 1 (the signals: one integer)
//   _C     (destination, source, context, error): copies
//   _RAZ   (object, context, error): resets
//   _G_<property> (object, context, error): hands the value to the calling
//          machine with its result code
//   _S_<property> (object, parameters, context, error): sets it from the
//          value that parameter 0 points to
//   _A_<accessor> (object, context, error) -> the object face (IObjetBase)
//          of what the accessor opens, holding a new reference; the
//          machine asks it for the interface of the accessor's kind
//   _CLO   (object, context, error) -> the clone's component-object face
//   _F_0   (object, parameters, context, error): the object called as a
//          function; hands its result to the calling machine as a dynamic
//          value
//   _GOG   (context, error) -> the class's global object: null for all
// and each class names its static that the type stub (_T, with the tables)
// fills with the class's type description when the class is declared.
//
// s_stStubs(n) gives the stubs of class n of the machine's table.
#pragma once

#include <cstdint>

#include "util/platform/VJTypes.h"

namespace vj {

class CCtxInfo;
class ITypeDescription;

struct STStubsProprieteVM {
  void* pfnGet = nullptr;
  void* pfnSet = nullptr;
};

struct STStubsClasseVM {
  void* pfnConstructeur0 = nullptr;
  // Syntax 1 taking one integer (the signals); null: the class's syntax 1,
  // if any, is not held here.
  void* pfnConstructeur1 = nullptr;
  void* pfnCopie = nullptr;
  void* pfnRAZ = nullptr;
  const STStubsProprieteVM* ptabPropriete = nullptr;  // in the class's property order
  int nNbPropriete = 0;
  void* pfnClone = nullptr;
  void* const* ptabAccesseur = nullptr;  // in the class's accessor order
  int nNbAccesseur = 0;
  void* pfnFoncteur = nullptr;  // the object called as a function (the API description)
  ITypeDescription** ppiType = nullptr;  // the class's static that keeps its type description
  // Constructor syntaxes from 2 on (the parallel task: procedure and
  // parameters, then options, then a task description).
  void* const* ptabConstructeurPlus = nullptr;
  int nNbConstructeurPlus = 0;
  // The class's global object (_GOG): none of these classes has one.
  void* pfnObjetGlobal = nullptr;
};

class CStubsClassesVM {
 public:
  static const STStubsClasseVM& s_stStubs(int nClasse);
  // The hand-over of a getter's value to the context's machine (a test may
  // put its own).
  using PFN_RetourMethode = void (*)(CCtxInfo* pclCtx, void* pValeur, unsigned int nCode);
  static PFN_RetourMethode ms_pfnRetourMethode;
  static void s_RetourMachine(CCtxInfo* pclCtx, void* pValeur, unsigned int nCode);
};

}  // namespace vj
