/*
 * Starts a Java virtual machine inside the process and runs static Java methods for the language.
 * A stub unpacks the prepared parameters and calls one of the component's public functions.
 * javaCharge must have succeeded first, on this object or another, because the machine is held in
 * file-level variables shared by all objects. The two calling functions follow one path: get the
 * thread's environment, open a local frame, find class and method, call, then turn a pending
 * exception into a raised error.
 */
#include "java/component/CComposanteJava.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "include/IKLLibrary.h"
#include "include/IVM.h"
#include "java/callbacks/AppelJava.h"
#include "java/jni/CJavaUtil.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"

namespace vj {

namespace {

// The user errors of the language's Java functions (their arguments in brackets).
enum : unsigned int {
  ERRJAVA_CREATION = 110002,         // ()
  ERRJAVA_CLASSE = 110003,           // (class)
  ERRJAVA_MAIN = 110004,             // (class)
  ERRJAVA_PAS_DE_JVM = 110005,       // ()
  ERRJAVA_CLASSE_STRING = 110006,    // ()
  ERRJAVA_DEJA_CHARGEE = 110008,     // ()
  ERRJAVA_BIBLIOTHEQUE = 110009,     // (the build's bit width)
  ERRJAVA_METHODE = 110010,          // (method, class)
  ERRJAVA_GENRE_RESULTAT = 110011,   // (kind)
  ERRJAVA_GENRE_ARGUMENT = 110012,   // (parameter number)
  ERRJAVA_PAS_UNE_CHAINE = 110013,   // (method)
  ERRJAVA_OPTION = 110026,           // (parameter number)
  ERRJAVA_ATTACHE = 110028,          // ()
  ERRJAVA_DETACHE = 110029,          // ()
};

// The most parameters JavaCharge reads for options.
constexpr int kDERNIER_PARAMETRE_OPTION = 256;
// The first parameter of JavaExecuteFonction that is an argument.
constexpr int kPREMIER_ARGUMENT = 4;
// Sizes the table of signature letters and bounds the range check, so the two cannot drift apart.
// A new kind needs its letter and its own case in javaExecuteFonction, or the default case handles
// it as text.
constexpr int kGENRE_RESULTAT_MAX = 11;
// The local references of a call into Java besides its arguments.
constexpr int kREFERENCES_APPEL = 32;

using PFN_CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// The process's Java virtual machine (guarded by the library's mutex).
JavaVM* mg_pclJvm = nullptr;
// The thread that created it (0: none was created).
unsigned long mg_dwMainThreadId = 0;
// The library of the Java virtual machine, once loaded.
void* mg_hInstanceJvmLib = nullptr;
PFN_CreateJavaVM mg_pfnCreateJavaVM = nullptr;
// Whether a creation was tried with that library: it then stays loaded,
// whatever the creation left running.
bool mg_bCreationTentee = false;

// On Linux pthread_t is an integer, so thread identities can be stored and compared with ==.
unsigned long nThreadCourant() { return static_cast<unsigned long>(pthread_self()); }

// Encodes wide text as UTF-8, taking each wchar_t as one whole code point, as on Linux where it
// has 32 bits. A null pointer gives an empty string.
std::string sUTF8(const wchar_t* psz) {
  std::string s;
  for (; psz != nullptr && *psz != 0; ++psz) {
    const auto c = static_cast<char32_t>(*psz);
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 takes this branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give
      // 0xA9.
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // U+1F600 ends here as F0 9F 98 80: three top bits, then three groups of six.
      s += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// A local frame for the time of a call into Java on a thread that is not
// in a native method, so that its local references do not pile up; it
// holds at least the number it is made with.
class CCadreLocal {
 public:
  // A failed push leaves an OutOfMemoryError pending, so callers that find the frame false go
  // through __bApresAppel to clear and report it.
  CCadreLocal(JNIEnv* env, int n) : m_env(env), m_b(env->PushLocalFrame(n) == JNI_OK) {}
  // Pops only what was pushed; popping after a failed push would free the references of an outer
  // frame. The pop also ends each local reference made since, so no jclass or jstring may outlive
  // the frame.
  ~CCadreLocal() {
    if (m_b) m_env->PopLocalFrame(nullptr);
  }
  explicit operator bool() const { return m_b; }
  CCadreLocal(const CCadreLocal&) = delete;
  CCadreLocal& operator=(const CCadreLocal&) = delete;

 private:
  JNIEnv* m_env;
  bool m_b;
};

// The signature letters of the result kinds 0 to 11.
const wchar_t* const gpszLettreResultat[kGENRE_RESULTAT_MAX + 1] = {
    L"V", L"Z", L"B", L"C", L"S", L"I", L"J", L"F", L"D", L"Ljava/lang/String;", L"Ljava/lang/String;",
    L"Ljava/lang/String;"};

// The value's data: for the text kinds, its characters.
const void* pDonnees(const CAny& cl) {
  void* p = nullptr;
  if (cl.pclGetKind()->nGetDataAdr(&p) != 0) return nullptr;
  return p;
}

// Copies the value's bytes out with memcpy, so neither alignment nor aliasing matters. Nothing
// checks the width: T must match the type code the caller has just switched on.
template <class T>
T Lit(const CAny& cl) {
  T t{};
  std::memcpy(&t, cl.pGetValeur(), sizeof t);
  return t;
}

// The type is set before the bytes are written, so that the storage being filled is the one for
// nType. T must have the width that type expects.
template <class T>
void Ecrit(CAny& cl, unsigned short nType, T t) {
  cl.__SetType(nType);
  std::memcpy(cl.pGetValeur(), &t, sizeof t);
  cl.SetFlags(0);
}

}  // namespace

CComposanteJava::CComposanteJava() : CKLLibrary(&gstMyModuleInfo11) {}

CComposanteJava::~CComposanteJava() {
  CVerrou11 clVerrou;
  // DetachCurrentThread acts on the calling thread, so an object destroyed on another thread than
  // the one it attached must not detach here.
  if (m_bAttache && m_nThreadEnv == nThreadCourant()) _bThreadDetach();
  // A library loaded without a creation goes with the object. Once a
  // creation was tried it stays: the machine's threads run its code.
  if (mg_pclJvm == nullptr && mg_hInstanceJvmLib != nullptr && !mg_bCreationTentee) {
    dlclose(mg_hInstanceJvmLib);
    mg_hInstanceJvmLib = nullptr;
    mg_pfnCreateJavaVM = nullptr;
  }
}

JavaVM* CComposanteJava::s_pclJvm() {
  CVerrou11 clVerrou;
  return mg_pclJvm;
}

// Requires a machine: mg_pclJvm is used without a test, which __bEnvironnement makes beforehand.
// Taking the lock again under the caller's is possible because the mutex is recursive.
bool CComposanteJava::_bThreadAttach() {
  CVerrou11 clVerrou;
  void* pEnv = nullptr;
  // GetEnv succeeds only on a thread already attached. That attachment belongs to someone else, so
  // m_bAttache stays false and the destructor leaves it in place.
  if (mg_pclJvm->GetEnv(&pEnv, JNI_VERSION_1_2) == JNI_OK) {
    m_pEnv = static_cast<JNIEnv*>(pEnv);
    m_bAttache = false;
  } else if (mg_pclJvm->AttachCurrentThread(&pEnv, nullptr) == JNI_OK) {
    m_pEnv = static_cast<JNIEnv*>(pEnv);
    m_bAttache = true;
  } else {
    RaiseError(&gstMyModuleInfo11, ERRJAVA_ATTACHE);
    return false;
  }
  // A JNIEnv is valid only on its own thread, so the thread is recorded with it; __bEnvironnement
  // compares the two before reusing the pointer.
  m_nThreadEnv = nThreadCourant();
  return true;
}

bool CComposanteJava::_bThreadDetach() {
  if (mg_pclJvm == nullptr || mg_pclJvm->DetachCurrentThread() != JNI_OK) {
    RaiseError(&gstMyModuleInfo11, ERRJAVA_DETACHE);
    return false;
  }
  // Forgetting the environment makes the next __bEnvironnement attach again instead of using a
  // pointer that died with the attachment.
  m_pEnv = nullptr;
  m_bAttache = false;
  return true;
}

// Finds the library and its creation function. Both variables are set together, only once both
// parts are found, so a failed attempt leaves nothing behind and a later call starts afresh.
bool CComposanteJava::_bInitJava() {
  CVerrou11 clVerrou;
  if (mg_hInstanceJvmLib == nullptr) {
    void* h = nullptr;
    // An empty JAVA_HOME counts as unset; otherwise the path would become /lib/server/libjvm.so at
    // the file system's root.
    if (const char* pszJavaHome = std::getenv("JAVA_HOME"); pszJavaHome != nullptr && *pszJavaHome != 0) {
      h = dlopen((std::string(pszJavaHome) + "/lib/server/libjvm.so").c_str(), RTLD_NOW);
    }
    if (h == nullptr) h = dlopen("libjvm.so", RTLD_NOW);
    auto pfn = h != nullptr ? reinterpret_cast<PFN_CreateJavaVM>(dlsym(h, "JNI_CreateJavaVM")) : nullptr;
    if (pfn == nullptr) {
      if (h != nullptr) dlclose(h);
      // The argument is the pointer width in bits, 8 * 8 = 64 in a 64-bit build, which tells the
      // user what kind of library is needed.
      RaiseError(&gstMyModuleInfo11, ERRJAVA_BIBLIOTHEQUE, static_cast<int>(sizeof(void*) * 8));
      return false;
    }
    mg_hInstanceJvmLib = h;
    mg_pfnCreateJavaVM = pfn;
  }
  return true;
}

// The lock is held from the first test to the recording of the machine, so two threads cannot both
// find none and both create one.
bool CComposanteJava::javaCharge(const wchar_t* pszClassPath) {
  CVerrou11 clVerrou;
  if (mg_pclJvm != nullptr || mg_dwMainThreadId != 0) {
    RaiseError(&gstMyModuleInfo11, ERRJAVA_DEJA_CHARGEE);
    return false;
  }
  if (!_bInitJava()) return false;
  std::vector<std::string> tabOptions;
  tabOptions.push_back("-Djava.class.path=" + sUTF8(pszClassPath));
  // The further parameters, cast to text, in their order.
  if (STKLAppel* pst = __pstAppel(); pst != nullptr && pst->piVM != nullptr) {
    // Parameter 1 is the class path, so options start at 2: a call with three parameters gives
    // three options, the class path, then parameters 2 and 3. The loop ends at the first parameter
    // that cannot be read and keeps the options gathered so far.
    for (int i = 2; i <= kDERNIER_PARAMETRE_OPTION && i <= pst->nNbParametre; ++i) {
      CAny clValeur;
      _CXErrorModule11 clErreur;
      if (!pst->piVM->bParametreGetAny(i, pst->nNbParametre, &clValeur, &clErreur)) break;
      const wchar_t* psz = nullptr;
      // A cast result of 100 or more is taken as a refusal. The type code is checked as well
      // before the wide characters are asked for.
      if (clValeur.__nCastTo(16, nullptr, 1) >= 100 || clValeur.nGetTypeCode() != 16 ||
          clValeur.pclGetKind()->nGetPCWSTR(&psz) != 0) {
        RaiseError(&gstMyModuleInfo11, ERRJAVA_OPTION, i);
        return false;
      }
      tabOptions.push_back(sUTF8(psz));
    }
  }
  // The pointers are taken only after the last push_back: growing the vector moves its strings,
  // and a short string keeps its characters inside itself, so earlier pointers would dangle.
  // tabOptions must stay untouched until the creation returns.
  std::vector<JavaVMOption> tabJni(tabOptions.size());
  for (std::size_t i = 0; i < tabOptions.size(); ++i) {
    tabJni[i].optionString = tabOptions[i].data();
    tabJni[i].extraInfo = nullptr;
  }
  JavaVMInitArgs stArgs{};
  stArgs.version = JNI_VERSION_1_2;
  stArgs.nOptions = static_cast<jint>(tabJni.size());
  stArgs.options = tabJni.data();
  // With this flag the machine skips unknown options that begin with -X or an underscore; other
  // unknown options still make the creation fail.
  stArgs.ignoreUnrecognized = JNI_TRUE;
  JavaVM* pclJvm = nullptr;
  void* pEnv = nullptr;
  // Set before the call, since even a failed creation may leave threads running in the library,
  // and the destructor must then not unload it.
  mg_bCreationTentee = true;
  if (mg_pfnCreateJavaVM(&pclJvm, &pEnv, &stArgs) < 0 || pclJvm == nullptr) {
    // Nothing recorded: no machine exists, and a later call may try again.
    RaiseError(&gstMyModuleInfo11, ERRJAVA_CREATION);
    return false;
  }
  mg_pclJvm = pclJvm;
  mg_dwMainThreadId = nThreadCourant();
  m_pEnv = static_cast<JNIEnv*>(pEnv);
  // Creation attaches the calling thread by itself, so this object must not detach it when it
  // goes.
  m_bAttache = false;
  m_nThreadEnv = mg_dwMainThreadId;
  return true;
}

// Each function that calls Java starts here, because m_pEnv may be null or belong to another
// thread. The lock lasts only for this function, so the Java method called later does not run
// under it.
bool CComposanteJava::__bEnvironnement() {
  if (m_pEnv != nullptr && m_nThreadEnv == nThreadCourant()) return true;
  CVerrou11 clVerrou;
  if (mg_pclJvm == nullptr) {
    RaiseError(&gstMyModuleInfo11, ERRJAVA_PAS_DE_JVM);
    return false;
  }
  return _bThreadAttach();
}

// Works on m_pEnv, so it must run on the thread __bEnvironnement prepared. The exception is
// cleared before it is described, because describing it takes JNI calls that are not allowed while
// one is pending. The second clear removes what the description itself may have thrown.
bool CComposanteJava::__bApresAppel() {
  JNIEnv* env = m_pEnv;
  if (!env->ExceptionCheck()) return true;
  jthrowable jt = env->ExceptionOccurred();
  env->ExceptionClear();
  std::wstring sClasse;
  std::wstring sMessage;
  DecritException(env, jt, sClasse, sMessage);
  env->ExceptionClear();
  RaiseError(&gstMyModuleInfo11, ERRJAVA_EXCEPTION, sClasse.c_str(), sMessage.c_str());
  return false;
}

// The class returned is a local reference, valid until the caller's frame closes. A null class
// name is looked up as an empty one, so it ends in the same raised error as an unknown class.
jclass CComposanteJava::__jcClasse(const wchar_t* pszClasse) {
  JNIEnv* env = m_pEnv;
  jclass jc = CJavaUtil::jclGetClass(env, pszClasse != nullptr ? pszClasse : L"");
  if (jc != nullptr) return jc;
  _CXErrorModule11 clErreur(ERRJAVA_CLASSE, pszClasse != nullptr ? pszClasse : L"");
  if (env->ExceptionCheck()) {
    jthrowable jt = env->ExceptionOccurred();
    env->ExceptionClear();
    // The exception is turned into text twice: the first form goes to the user message, the second
    // to the debug message.
    const CXYString<wchar_t> sTexte = CJavaUtil::csExceptiontoString(env, jt, false);
    const CXYString<wchar_t> sPile = CJavaUtil::csExceptiontoString(env, jt, true);
    env->ExceptionClear();
    if (sTexte.pszGet() != nullptr) clErreur.AddUserMessageNoFormat(sTexte.pszGet());
    if (sPile.pszGet() != nullptr) clErreur.AddDebugMessageNoFormat(sPile.pszGet());
  }
  RaiseErrorCopy(&clErreur);
  return nullptr;
}

// Finds main before building its argument, so a class without a main fails with its own error and
// no string is made.
bool CComposanteJava::javaExecute(const wchar_t* pszClasse, const wchar_t* pszArgument) {
  if (!__bEnvironnement()) return false;
  JNIEnv* env = m_pEnv;
  const CCadreLocal clCadre(env, 16);
  if (!clCadre) return __bApresAppel();
  jclass jc = __jcClasse(pszClasse);
  if (jc == nullptr) return false;
  jmethodID jm = CJavaUtil::clGetStaticMethodID(env, jc, L"main", L"([Ljava/lang/String;)V");
  if (jm == nullptr) {
    env->ExceptionClear();
    RaiseError(&gstMyModuleInfo11, ERRJAVA_MAIN, pszClasse);
    return false;
  }
  // Stays null without an argument, and main then receives null instead of an empty array.
  jobjectArray ja = nullptr;
  if (pszArgument != nullptr) {
    jclass jcString = CJavaUtil::jclGetClassString(env);
    if (jcString == nullptr) {
      env->ExceptionClear();
      RaiseError(&gstMyModuleInfo11, ERRJAVA_CLASSE_STRING);
      return false;
    }
    jstring jsVide = env->NewStringUTF("");
    ja = jsVide != nullptr ? env->NewObjectArray(1, jcString, jsVide) : nullptr;
    jstring jsArgument = ja != nullptr ? CJavaUtil::jstrConversionChaine(env, pszArgument, -1) : nullptr;
    // Each object above is made only if the one before it succeeded, so no JNI call runs with an
    // exception pending and this single test covers all three.
    if (jsArgument == nullptr) return __bApresAppel();
    env->SetObjectArrayElement(ja, 0, jsArgument);
  }
  env->CallStaticVoidMethod(jc, jm, ja);
  return __bApresAppel();
}

// Builds the method's signature from the types of the actual arguments while converting them, then
// looks the method up by it. An int value followed by a wide text, with result kind 8, gives
// (ILjava/lang/String;)D. Whatever fails, the result is an empty CAny.
CAny CComposanteJava::javaExecuteFonction(const wchar_t* pszClasse, const wchar_t* pszMethode, int nGenreResultat) {
  CAny clResultat;
  if (!__bEnvironnement()) return clResultat;
  JNIEnv* env = m_pEnv;
  STKLAppel* pst = __pstAppel();
  // The first three parameters are the class, the method and the result kind: a call with five has
  // 5 - 3 = 2 arguments, numbers 4 and 5. Fewer than three, or no call record, gives a negative
  // count, refused below before it can size the vector.
  const int nArguments = pst != nullptr ? pst->nNbParametre - (kPREMIER_ARGUMENT - 1) : -1;
  // One local reference per text argument, beside the class, the result
  // and the few the lookups make.
  const CCadreLocal clCadre(env, kREFERENCES_APPEL + (nArguments > 0 ? nArguments : 0));
  if (!clCadre) {
    __bApresAppel();
    return clResultat;
  }
  jclass jc = __jcClasse(pszClasse);
  if (jc == nullptr) return clResultat;
  if (nArguments < 0) return clResultat;
  std::vector<jvalue> tabValeurs(static_cast<std::size_t>(nArguments));
  std::wstring sSignature = L"(";
  for (int i = 0; i < nArguments; ++i) {
    const int nParametre = i + kPREMIER_ARGUMENT;
    CAny clValeur;
    _CXErrorModule11 clErreur;
    if (pst->piVM == nullptr || !pst->piVM->bParametreGetAny(nParametre, pst->nNbParametre, &clValeur, &clErreur)) {
      return clResultat;
    }
    jvalue& jv = tabValeurs[static_cast<std::size_t>(i)];
    switch (clValeur.nGetTypeCode()) {
      case 1:
        sSignature += L"Z";
        jv.z = static_cast<jboolean>(Lit<unsigned char>(clValeur));
        break;
      // Two type codes share one Java type here, as in the next three cases. The bits are copied
      // unchanged, so a byte 0xC8 reaches Java as -56.
      case 2: case 6:
        sSignature += L"B";
        jv.b = Lit<jbyte>(clValeur);
        break;
      case 3: case 7:
        sSignature += L"S";
        jv.s = Lit<jshort>(clValeur);
        break;
      case 4: case 8:
        sSignature += L"I";
        jv.i = Lit<jint>(clValeur);
        break;
      case 5: case 9:
        sSignature += L"J";
        jv.j = Lit<jlong>(clValeur);
        break;
      case 11:
        sSignature += L"F";
        jv.f = Lit<jfloat>(clValeur);
        break;
      case 10: {
        // A currency: its value as a real.
        double d = 0;
        clValeur.__nCastTo(12, nullptr, 0);
        clValeur.nGetREAL(&d);
        sSignature += L"D";
        jv.d = d;
        break;
      }
      case 12:
        sSignature += L"D";
        jv.d = Lit<double>(clValeur);
        break;
      case 81:
        sSignature += L"C";
        // A Java char has 16 bits, so only the low 16 bits of the wchar_t are passed.
        jv.c = static_cast<jchar>(Lit<wchar_t>(clValeur) & 0xFFFF);
        break;
      case 17:
        sSignature += L"C";
        // Read as unsigned so that 0xE9 becomes U+00E9; a signed char would be extended to 0xFFE9.
        jv.c = static_cast<jchar>(Lit<unsigned char>(clValeur));
        break;
      case 16: case 24: case 25: case 110: {
        const auto* psz = static_cast<const wchar_t*>(pDonnees(clValeur));
        if (psz == nullptr) return clResultat;
        sSignature += L"Ljava/lang/String;";
        // The characters belong to clValeur, which ends with this turn of the loop, so the Java
        // string has to be made now.
        jv.l = CJavaUtil::jstrConversionChaine(env, psz, -1);
        break;
      }
      case 18: case 19: case 128: case 129: {
        const auto* psz = static_cast<const char*>(pDonnees(clValeur));
        if (psz == nullptr) return clResultat;
        sSignature += L"Ljava/lang/String;";
        jv.l = CJavaUtil::jstrConversionChaine(env, psz, -1);
        break;
      }
      case 28: {
        // A block's bytes up to its first zero, never past its length: its
        // block may be longer than what it holds, and ends with no zero.
        const auto* psz = static_cast<const char*>(pDonnees(clValeur));
        unsigned long nTaille = 0;
        if (psz == nullptr || clValeur.pclGetKind()->nGetDataSize(&nTaille) != 0) return clResultat;
        sSignature += L"Ljava/lang/String;";
        // strnlen stops at the first zero or at the size: a 10-byte block holding abc and zeros
        // gives 3, and a 4-byte block abcd without a zero gives 4.
        jv.l = CJavaUtil::jstrConversionChaine(env, psz, static_cast<int>(strnlen(psz, nTaille)));
        break;
      }
      case 26: case 27: case 30: {
        // A date-time, a duration and an image memo hold no text of their
        // own (a day and milliseconds, a count, an object): their 8-bit
        // text by the cast, which refused makes the value one Java cannot take.
        CAny clTexte(clValeur);
        const char* psz = nullptr;
        if (clTexte.__nCastTo(19, nullptr, 1) >= 100 || clTexte.nGetTypeCode() != 19 ||
            clTexte.pclGetKind()->nGetPCASTR(&psz) != 0) {
          RaiseError(&gstMyModuleInfo11, ERRJAVA_GENRE_ARGUMENT, nParametre);
          return clResultat;
        }
        sSignature += L"Ljava/lang/String;";
        jv.l = CJavaUtil::jstrConversionChaine(env, psz != nullptr ? psz : "", -1);
        break;
      }
      default:
        RaiseError(&gstMyModuleInfo11, ERRJAVA_GENRE_ARGUMENT, nParametre);
        return clResultat;
    }
    // Making a string can throw, for instance when the heap is full. It is caught on each turn,
    // because the next conversion and the method lookup must not run with an exception pending.
    if (env->ExceptionCheck()) {
      __bApresAppel();
      return clResultat;
    }
  }
  // Must come before the table is indexed. The stub's -1 for an absent kind is refused here too,
  // but only after the arguments were converted, so an argument error is reported first.
  if (nGenreResultat < 0 || nGenreResultat > kGENRE_RESULTAT_MAX) {
    RaiseError(&gstMyModuleInfo11, ERRJAVA_GENRE_RESULTAT, nGenreResultat);
    return clResultat;
  }
  sSignature += L")";
  sSignature += gpszLettreResultat[nGenreResultat];
  // JNI matches the signature exactly and widens nothing: a 32-bit value gives I, so a method
  // declared with a long is not found and the call fails with the method error.
  jmethodID jm = CJavaUtil::clGetStaticMethodID(env, jc, pszMethode != nullptr ? pszMethode : L"", sSignature.c_str());
  if (jm == nullptr) {
    env->ExceptionClear();
    RaiseError(&gstMyModuleInfo11, ERRJAVA_METHODE, pszMethode != nullptr ? pszMethode : L"", pszClasse);
    return clResultat;
  }
  const jvalue* pv = tabValeurs.empty() ? nullptr : tabValeurs.data();
  // Each case pairs the JNI call with the result letter used in the signature; the two must agree,
  // or the call's behaviour is undefined. A value stored after the method threw means nothing and
  // is dropped by the test after the switch.
  switch (nGenreResultat) {
    case 0:
      env->CallStaticVoidMethodA(jc, jm, pv);
      break;
    case 1:
      Ecrit<int>(clResultat, 1, env->CallStaticBooleanMethodA(jc, jm, pv) != JNI_FALSE ? 1 : 0);
      break;
    case 2:
      Ecrit<jbyte>(clResultat, 6, env->CallStaticByteMethodA(jc, jm, pv));
      break;
    case 3:
      Ecrit<wchar_t>(clResultat, 81, static_cast<wchar_t>(env->CallStaticCharMethodA(jc, jm, pv)));
      break;
    case 4:
      Ecrit<jshort>(clResultat, 7, env->CallStaticShortMethodA(jc, jm, pv));
      break;
    case 5:
      Ecrit<jint>(clResultat, 8, env->CallStaticIntMethodA(jc, jm, pv));
      break;
    case 6:
      Ecrit<long long>(clResultat, 9, env->CallStaticLongMethodA(jc, jm, pv));
      break;
    case 7:
      Ecrit<float>(clResultat, 11, env->CallStaticFloatMethodA(jc, jm, pv));
      break;
    case 8:
      Ecrit<double>(clResultat, 12, env->CallStaticDoubleMethodA(jc, jm, pv));
      break;
    // Kinds 9, 10 and 11 all call a method returning a String and differ only in the conversion: 9
    // and 10 give 8-bit text, 10 by way of UTF-8, and 11 gives wide text.
    default: {
      jobject jo = env->CallStaticObjectMethodA(jc, jm, pv);
      // Leaves the switch with the exception still pending, so that __bApresAppel reports it; the
      // class lookup below must not run in that state.
      if (env->ExceptionCheck()) break;
      jclass jcString = CJavaUtil::jclGetClassString(env);
      // A null result passes this test and goes on to the conversion as a null string.
      if (jo != nullptr && (jcString == nullptr || !env->IsInstanceOf(jo, jcString))) {
        env->ExceptionClear();
        RaiseError(&gstMyModuleInfo11, ERRJAVA_PAS_UNE_CHAINE, pszMethode);
        return CAny();
      }
      const auto js = static_cast<jstring>(jo);
      if (nGenreResultat == 11) {
        CXYString<wchar_t> s;
        CJavaUtil::ConversionChaine(env, &s, js);
        // The type comes first, because pclGetKind must return the text kind that SetValue fills.
        clResultat.__SetType(16);
        clResultat.pclGetKind()->SetValue(&s);
      } else {
        CXYString<char> s;
        if (nGenreResultat == 9) {
          CJavaUtil::ConversionChaine(env, &s, js);
        } else {
          CJavaUtil::ConversionChaineUTF8(env, &s, js);
        }
        clResultat.__SetType(19);
        clResultat.pclGetKind()->SetValue(&s);
      }
      clResultat.SetFlags(0);
      break;
    }
  }
  // Also catches what the text conversions may have thrown. A new CAny is returned so that a
  // half-filled result does not get out.
  if (!__bApresAppel()) return CAny();
  return clResultat;
}

// ---- the stubs

namespace {

// A parameter slot holds the address of a text pointer, not the text itself, hence the extra
// dereference. A null slot gives a null text.
const wchar_t* pszTexte(unsigned char* p) { return p != nullptr ? *reinterpret_cast<const wchar_t* const*>(p) : nullptr; }

// The casts are unchecked: piLib must really be a CComposanteJava, which holds as long as these
// stubs are called only with this component.
CComposanteJava* pclComposante(IKLLibrary* piLib) { return static_cast<CComposanteJava*>(static_cast<CKLLibrary*>(piLib)); }

}  // namespace

// The outcome goes to the language as an int, 1 or 0, through piVM; the stub's own return value
// says nothing about it.
int KLL_JavaCharge_0(STKLAppel* pstAppel, IKLLibrary* piLib, unsigned char** tabParam) {
  int b = pclComposante(piLib)->javaCharge(pszTexte(tabParam[0])) ? 1 : 0;
  if (pstAppel->piVM != nullptr) pstAppel->piVM->RetourFonctionComposante(pstAppel->nNbParametre, &b, 1);
  return 0;
}

// The null argument makes main receive a null array. The boolean result is dropped, so a failure
// shows only through the error that javaExecute raised.
int KLL_JavaExecute_0(STKLAppel*, IKLLibrary* piLib, unsigned char** tabParam) {
  pclComposante(piLib)->javaExecute(pszTexte(tabParam[0]), nullptr);
  return 0;
}

int KLL_JavaExecute_1(STKLAppel*, IKLLibrary* piLib, unsigned char** tabParam) {
  pclComposante(piLib)->javaExecute(pszTexte(tabParam[0]), pszTexte(tabParam[1]));
  return 0;
}

int KLL_JavaExecuteFonction_0(STKLAppel* pstAppel, IKLLibrary* piLib, unsigned char** tabParam) {
  // An absent kind becomes -1, which is outside 0 to 11 and makes javaExecuteFonction raise its
  // result-kind error once it gets that far.
  const int nGenre = tabParam[2] != nullptr ? *reinterpret_cast<const int*>(tabParam[2]) : -1;
  CAny clResultat = pclComposante(piLib)->javaExecuteFonction(pszTexte(tabParam[0]), pszTexte(tabParam[1]), nGenre);
  // Sent back even after a failure, when it is the empty CAny, so the language receives a value
  // for each call that has a piVM.
  if (pstAppel->piVM != nullptr) pstAppel->piVM->RetourFonctionComposante(pstAppel->nNbParametre, &clResultat, 31);
  return 0;
}

}  // namespace vj
