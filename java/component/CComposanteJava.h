// CComposanteJava: the bridge's language component object (object 60, a new
// one per request). It gives the language three functions: JavaCharge
// starts a Java virtual machine in the process with a class path and
// options, JavaExecute runs the main method of a class, JavaExecuteFonction
// calls a static method with language values as arguments and returns its
// result as a language value.
//
// One Java virtual machine serves the process, for as long as the process
// lives (it is never destroyed, and its library stays loaded once it
// exists). The state of the process's machine is class-wide, guarded by the
// library's recursive mutex (CVerrou11). Each object keeps the JNI
// environment of the thread on which it attached, and detaches that thread
// when it goes, unless it found the thread attached already (the thread
// that created the machine, or a Java thread).
//
// The library of the Java virtual machine is lib/server/libjvm.so under
// JAVA_HOME, else libjvm.so as the loader's search finds it.
//
// An exception that a failed lookup or the called Java method leaves
// pending is never left for the language: it is cleared, and one thrown by
// the called method fails the call with 110014 (its class, its message).
#pragma once

#include <jni.h>

#include "util/any/CAny.h"
#include "util/module/CKLLibrary.h"

namespace vj {

struct STKLAppel;

class CComposanteJava : public CKLLibrary {
 public:
  CComposanteJava();
  ~CComposanteJava() override;

  // Creates the process's Java virtual machine: the class-path option
  // first, then the call's further parameters (from number 2) as options.
  bool javaCharge(const wchar_t* pszClassPath);
  // Runs className.main(String[]): with an argument, an array of it alone;
  // without one, a null array.
  bool javaExecute(const wchar_t* pszClasse, const wchar_t* pszArgument);
  // Calls the static method with the call's parameters from number 4 as
  // arguments; the result kind (0 to 11) gives the method's result type and
  // the language value returned. The empty value on failure.
  CAny javaExecuteFonction(const wchar_t* pszClasse, const wchar_t* pszMethode, int nGenreResultat);

  // ---- the class-wide state, for the tests
  static JavaVM* s_pclJvm();

 private:
  bool _bThreadAttach();
  bool _bThreadDetach();
  // Loads the Java virtual machine's library unless it is loaded.
  bool _bInitJava();
  // The environment of this object's thread, attached when it is not;
  // false (110005 or 110028 raised) when there is none.
  bool __bEnvironnement();
  // The class by its "/"-separated name; null with 110003 raised, the
  // pending exception's texts added to the error.
  jclass __jcClasse(const wchar_t* pszClasse);
  // After a call into Java: true when nothing is pending; otherwise the
  // exception is cleared and 110014 raised with its class and message.
  bool __bApresAppel();
  // The call being served (parameters, machine).
  STKLAppel* __pstAppel() const { return pstGetAppelCourant(); }

  JNIEnv* m_pEnv = nullptr;
  // Whether this object attached its thread (and so detaches it).
  bool m_bAttache = false;
  unsigned long m_nThreadEnv = 0;
};

// The language-function stubs, as the machine calls them (the call record,
// the component object, the prepared parameters); each returns 0.
int KLL_JavaCharge_0(STKLAppel* pstAppel, IKLLibrary* piLib, unsigned char** tabParam);
int KLL_JavaExecute_0(STKLAppel* pstAppel, IKLLibrary* piLib, unsigned char** tabParam);
int KLL_JavaExecute_1(STKLAppel* pstAppel, IKLLibrary* piLib, unsigned char** tabParam);
int KLL_JavaExecuteFonction_0(STKLAppel* pstAppel, IKLLibrary* piLib, unsigned char** tabParam);

}  // namespace vj
