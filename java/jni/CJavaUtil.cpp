#include "java/jni/CJavaUtil.h"

#include <dlfcn.h>

#include <limits>
#include <string>
#include <vector>

#include "java/jni/DescriptionTable.h"
#include "java/jni/UnitesJava.h"
#include "include/IVMData.h"
#include "java/loader/CQBLoad.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "util/errors/MessageResources.h"
#include "util/errors/MessageVerifie.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYStringArray.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {

constexpr jchar kUNITE_MARQUEUR = 0xFFFF;
constexpr u32 kFLAG_MARQUEUR = 1;
constexpr int kCP_WINDOWS_1252 = 1252;
constexpr int kCP_COURANT = -1;
constexpr u16 kTYPE_CHAINE_W = 16;
constexpr u16 kTYPE_BINAIRE = 28;

// The Java string's units, widened one for one; empty for null.
std::wstring sUnites(JNIEnv* env, jstring js) {
  std::wstring s;
  if (js == nullptr) return s;
  const jsize n = env->GetStringLength(js);
  const jchar* p = env->GetStringChars(js, nullptr);
  if (p == nullptr) return s;
  s.reserve(static_cast<std::size_t>(n));
  for (jsize i = 0; i < n; ++i) s.push_back(static_cast<wchar_t>(p[i]));
  env->ReleaseStringChars(js, p);
  return s;
}

bool bMarque(const std::wstring& s) { return !s.empty() && s.back() == static_cast<wchar_t>(kUNITE_MARQUEUR); }

// The UTF-8 form of a wide text, for the names and paths JNI and the loader
// take; encoded without the machine's string allocator (the library's path
// is converted before the machine starts). The text came from Java unit for
// unit: its surrogate pairs are joined first. A text that is still not
// Unicode gives an empty name, which nothing matches.
std::string sUTF8(const wchar_t* psz) {
  const std::wstring sJoint = sJoinPairesJava(psz);
  std::string s;
  if (!plateforme::bWideVersUTF8(sJoint.c_str(), s)) s.clear();
  return s;
}

}  // namespace

// ---- Java strings to the engine's

void CJavaUtil::ConversionChaine(JNIEnv* env, CXYString<wchar_t>* pcl, jstring js) {
  if (pcl == nullptr) return;
  if (js == nullptr) {
    pcl->Vide();
    return;
  }
  std::wstring s = sUnites(env, js);
  const bool bMarqueur = bMarque(s);
  if (bMarqueur) s.back() = static_cast<wchar_t>(0xFFFFFFFF);
  pcl->nAffecteConversion(s.c_str(), static_cast<int>(s.size()));
  // The block may be the one the destination held: its marker bit is the new text's.
  pcl->SetFlags(bMarqueur ? pcl->dwGetFlags() | kFLAG_MARQUEUR : pcl->dwGetFlags() & ~kFLAG_MARQUEUR);
}

void CJavaUtil::ConversionChaine(JNIEnv* env, CXYString<char>* pcl, jstring js) {
  if (pcl == nullptr) return;
  if (js == nullptr) {
    pcl->Vide();
    return;
  }
  const std::wstring s = sUnites(env, js);
  if (!bMarque(s)) {
    *pcl = PCWSTR_To_CAString(s.c_str(), kCP_WINDOWS_1252, static_cast<int>(s.size()));
    pcl->SetFlags(pcl->dwGetFlags() & ~kFLAG_MARQUEUR);
    return;
  }
  // The marker has no Windows-1252 character: the text before it, then the
  // 8-bit form's all-ones character, as every code-page conversion keeps
  // the marker (util/strings/CXYStringConversion.h).
  *pcl = PCWSTR_To_CAString(s.c_str(), kCP_WINDOWS_1252, static_cast<int>(s.size()) - 1);
  const char cMarqueur = static_cast<char>(0xFF);
  pcl->nConcat(&cMarqueur, 1);
  pcl->SetFlags(kFLAG_MARQUEUR);
}

void CJavaUtil::ConversionChaine(JNIEnv* env, CTString* pcl, jstring js) {
  if (pcl == nullptr) return;
  if (js == nullptr || env->GetStringLength(js) == 0) {
    pcl->Vide();
    return;
  }
  const std::wstring s = sUnites(env, js);
  *pcl = CTString(s.c_str(), static_cast<long>(s.size()));
}

void CJavaUtil::ConversionChaineUTF8(JNIEnv* env, CXYString<char>* pcl, jstring js) {
  if (pcl == nullptr) return;
  if (js == nullptr) {
    pcl->Vide();
    return;
  }
  const char* p = env->GetStringUTFChars(js, nullptr);
  if (p == nullptr) return;
  pcl->nAffecteConversion(p, -1);
  env->ReleaseStringUTFChars(js, p);
}

// ---- the engine's strings to Java

jstring CJavaUtil::jstrConversionChaine(JNIEnv* env, const wchar_t* psz, int nLongueur) {
  if (psz == nullptr) return nullptr;
  const std::size_t n = nLongueur < 0 ? std::wcslen(psz) : static_cast<std::size_t>(nLongueur);
  std::vector<jchar> tab(n);
  for (std::size_t i = 0; i < n; ++i) tab[i] = static_cast<jchar>(psz[i]);
  return env->NewString(tab.data(), static_cast<jsize>(n));
}

jstring CJavaUtil::jstrConversionChaine(JNIEnv* env, const char* psz, int nLongueur) {
  if (psz == nullptr) return nullptr;
  if (nLongueur == 0) return env->NewString(nullptr, 0);
  const CXYString<wchar_t> s = PCASTR_To_CWString(psz, kCP_COURANT, nLongueur);
  return jstrConversionChaine(env, s.pszGet(), s.nGetLongueur());
}

jstring CJavaUtil::jstrConversionChaine(JNIEnv* env, CAny* pclValeur) {
  if (pclValeur == nullptr) return nullptr;
  CAny cl(*pclValeur);
  if (cl.__nCastTo(kTYPE_CHAINE_W, nullptr, 0) > 99) return nullptr;
  const wchar_t* psz = nullptr;
  if (cl.pclGetKind()->nGetPCWSTR(&psz) != 0) return nullptr;
  return jstrConversionChaine(env, psz != nullptr ? psz : L"", -1);
}

jclass CJavaUtil::jclGetClassString(JNIEnv* env) { return env->FindClass("java/lang/String"); }

jobjectArray CJavaUtil::jclKLDSTRArray2StringArray(JNIEnv* env, CXYStringArray<wchar_t>* pcl) {
  if (pcl == nullptr) return nullptr;
  jclass jc = jclGetClassString(env);
  if (jc == nullptr) return nullptr;
  jstring jsVide = env->NewString(nullptr, 0);
  if (jsVide == nullptr) {
    env->DeleteLocalRef(jc);
    return nullptr;
  }
  const int n = pcl->nGetNbElements();
  jobjectArray ja = env->NewObjectArray(n, jc, jsVide);
  env->DeleteLocalRef(jc);
  if (ja != nullptr) {
    for (int i = 0; i < n; ++i) {
      jstring js = jstrConversionChaine(env, (*pcl)[i].pszGet(), -1);
      if (js == nullptr) break;
      env->SetObjectArrayElement(ja, i, js);
      env->DeleteLocalRef(js);
    }
  }
  env->DeleteLocalRef(jsVide);
  return ja;
}

// ---- byte arrays

CKLBIN CJavaUtil::jbyteArray2BIN(JNIEnv* env, jbyteArray jba) {
  CKLBIN cl;
  // A null array is an empty block (its length is not read).
  if (jba == nullptr) return cl;
  const jsize n = env->GetArrayLength(jba);
  jbyte* p = env->GetByteArrayElements(jba, nullptr);
  if (p == nullptr) return cl;
  cl.nAssign(reinterpret_cast<const unsigned char*>(p), n, 0);
  env->ReleaseByteArrayElements(jba, p, JNI_ABORT);
  return cl;
}

CAny CJavaUtil::jbyteArray2CAny(JNIEnv* env, jbyteArray jba) {
  const CKLBIN cl = jbyteArray2BIN(env, jba);
  CAny a;
  a.__SetType(kTYPE_BINAIRE);
  a.pclGetKind()->SetValue(&cl);
  a.SetFlags(0);
  return a;
}

jbyteArray CJavaUtil::Buffer2jbyteArray(JNIEnv* env, const unsigned char* pby, std::size_t nTaille) {
  // A Java array counts its elements with a jsize.
  const bool bLongueurJava = nTaille <= static_cast<std::size_t>(std::numeric_limits<jsize>::max());
  jbyteArray jba = bLongueurJava ? env->NewByteArray(static_cast<jsize>(nTaille)) : nullptr;
  if (jba == nullptr) {
    // Too long for a Java array, or NewByteArray left an OutOfMemoryError
    // pending: the library's own error takes its place.
    env->ExceptionClear();
    _CXErrorModule11 clErreur;
    clErreur.SetErrorNoMemory();
    ThrowJNIVJQBException(env, &clErreur);
    return nullptr;
  }
  if (nTaille > 0 && pby != nullptr) {
    env->SetByteArrayRegion(jba, 0, static_cast<jsize>(nTaille), reinterpret_cast<const jbyte*>(pby));
  }
  return jba;
}

jbyteArray CJavaUtil::CAny2jbyteArray(JNIEnv* env, const CAny* pclValeur) {
  if (pclValeur == nullptr) return nullptr;
  void* p = nullptr;
  unsigned long n = 0;
  if (pclValeur->pclGetKind()->nGetDataAdr(&p) != 0 || pclValeur->pclGetKind()->nGetDataSize(&n) != 0) return nullptr;
  return Buffer2jbyteArray(env, static_cast<const unsigned char*>(p), n);
}

// ---- arrays of Java strings and value objects

int CJavaUtil::jStringArray2CAnyArray(JNIEnv* env, jobjectArray ja, CAny** ppValeurs, CAny*** pppPointeurs) {
  const jsize n = ja != nullptr ? env->GetArrayLength(ja) : 0;
  *ppValeurs = new CAny[static_cast<std::size_t>(n)];
  if (pppPointeurs != nullptr) *pppPointeurs = new CAny*[static_cast<std::size_t>(n)]();
  for (jsize i = 0; i < n; ++i) {
    auto js = static_cast<jstring>(env->GetObjectArrayElement(ja, i));
    if (js == nullptr) continue;
    CXYString<wchar_t> s;
    ConversionChaine(env, &s, js);
    env->DeleteLocalRef(js);
    CAny& cl = (*ppValeurs)[i];
    cl.__SetType(kTYPE_CHAINE_W);
    cl.pclGetKind()->SetValue(&s);
    cl.SetFlags(0);
    if (pppPointeurs != nullptr) (*pppPointeurs)[i] = &cl;
  }
  return n;
}

int CJavaUtil::VJObjetArray2AnyArray(JNIEnv* env, jobjectArray ja, CAny** ppValeurs) {
  const jsize n = ja != nullptr ? env->GetArrayLength(ja) : 0;
  *ppValeurs = new CAny[static_cast<std::size_t>(n)];
  for (jsize i = 0; i < n; ++i) {
    jobject jo = env->GetObjectArrayElement(ja, i);
    if (jo == nullptr) continue;
    VJObjet2Any(env, jo, (*ppValeurs)[i]);
    env->DeleteLocalRef(jo);
    // A getter that threw: no further JNI call until Java has it.
    if (env->ExceptionCheck()) break;
  }
  return n;
}

void CJavaUtil::s_LibereTableaux(CAny* pValeurs, CAny** ppPointeurs) {
  delete[] pValeurs;
  delete[] ppPointeurs;
}

namespace {

// The kinds a value object's text is cast to: the kind itself, an 8-bit
// string, or the wide string as it stands (0).
u16 nTypeDepuisTexte(jint k) {
  switch (k) {
    case 5: case 10: case 13: case 14: case 17: case 24: case 25: case 26: case 27: case 81:
      return static_cast<u16>(k);
    case 19: case 21: case 22: case 23:
      return 19;
    default:
      return 0;
  }
}

template <class T>
void PoseValeur(CAny& cl, u16 nType, const T& v) {
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(&v);
  cl.SetFlags(0);
}

// A method of the object's class; null (no exception pending) when missing.
jmethodID jmMethode(JNIEnv* env, jclass jc, const char* pszNom, const char* pszSignature) {
  jmethodID jm = env->GetMethodID(jc, pszNom, pszSignature);
  if (jm == nullptr) env->ExceptionClear();
  return jm;
}

// A new object of the class with its constructor of that signature.
template <class... A>
jobject joNouveau(JNIEnv* env, const char* pszClasse, const char* pszSignature, A... args) {
  jclass jc = env->FindClass(pszClasse);
  if (jc == nullptr) return nullptr;
  jobject jo = nullptr;
  if (jmethodID jm = env->GetMethodID(jc, "<init>", pszSignature)) jo = env->NewObject(jc, jm, args...);
  env->DeleteLocalRef(jc);
  return jo;
}

}  // namespace

void CJavaUtil::VJObjet2Any(JNIEnv* env, jobject jo, CAny& clValeur) {
  if (jo == nullptr) return;
  jclass jc = env->FindClass("talmor/vjjava/core/VJObjet");
  if (jc == nullptr) return;
  jmethodID jmType = jmMethode(env, jc, "getTypeVar", "()I");
  const jint k = jmType != nullptr ? env->CallIntMethod(jo, jmType) : 0;
  if (jmType == nullptr || env->ExceptionCheck()) {
    env->DeleteLocalRef(jc);
    return;
  }
  bool bTexte = false;
  switch (k) {
    case 1:
      if (jmethodID jm = jmMethode(env, jc, "getBoolean", "()Z")) {
        const jboolean b = env->CallBooleanMethod(jo, jm);
        if (!env->ExceptionCheck()) PoseValeur(clValeur, 1, static_cast<u32>(b != JNI_FALSE ? 1 : 0));
      }
      break;
    case 4:
    case 9:
      if (jmethodID jm = jmMethode(env, jc, "getLong", "()J")) {
        const jlong n = env->CallLongMethod(jo, jm);
        if (env->ExceptionCheck()) break;
        if (k == 4) {
          PoseValeur(clValeur, 4, static_cast<u32>(n));
        } else {
          PoseValeur(clValeur, 9, static_cast<i64>(n));
        }
      }
      break;
    case 8:
      if (jmethodID jm = jmMethode(env, jc, "getInt", "()I")) {
        const jint n = env->CallIntMethod(jo, jm);
        if (!env->ExceptionCheck()) PoseValeur(clValeur, 8, static_cast<i32>(n));
      }
      break;
    case 12:
      if (jmethodID jm = jmMethode(env, jc, "getDouble", "()D")) {
        const jdouble d = env->CallDoubleMethod(jo, jm);
        if (!env->ExceptionCheck()) PoseValeur(clValeur, 12, static_cast<double>(d));
      }
      break;
    case 28:
      if (jmethodID jm = jmMethode(env, jc, "getDonneeBinaire", "()[B")) {
        auto jba = static_cast<jbyteArray>(env->CallObjectMethod(jo, jm));
        if (!env->ExceptionCheck()) PoseValeur(clValeur, kTYPE_BINAIRE, jbyteArray2BIN(env, jba));
        if (jba != nullptr) env->DeleteLocalRef(jba);
      }
      break;
    default:
      if (jmethodID jm = jmMethode(env, jc, "getString", "()Ljava/lang/String;")) {
        auto js = static_cast<jstring>(env->CallObjectMethod(jo, jm));
        if (!env->ExceptionCheck() && js != nullptr) {
          CXYString<wchar_t> s;
          ConversionChaine(env, &s, js);
          PoseValeur(clValeur, kTYPE_CHAINE_W, s);
          bTexte = true;
        }
        if (js != nullptr) env->DeleteLocalRef(js);
      }
      break;
  }
  if (bTexte) {
    if (const u16 nType = nTypeDepuisTexte(k)) clValeur.__nCastTo(nType, nullptr, 1);
    clValeur.SetFlags(0);
  }
  env->DeleteLocalRef(jc);
}

jobject CJavaUtil::jclAny2VJObjet(JNIEnv* env, CAny& clValeur) {
  const u16 nCode = clValeur.nGetTypeCode();
  switch (nCode) {
    case 1: {
      u32 n = 0;
      if (clValeur.nGetType() != 1 || clValeur.pclGetKind()->nFillBuffer(&n) > 99) return nullptr;
      return joNouveau(env, "talmor/vjjava/core/types/VJBooleen", "(Z)V", static_cast<jboolean>(n != 0));
    }
    case 2: case 3: case 6: case 7: case 8: {
      CAny cl(clValeur);
      int n = 0;
      if (cl.__nCastTo(8, nullptr, 0) > 99 || cl.nGetType() != 8 || cl.nGetINT(&n) > 99) return nullptr;
      return joNouveau(env, "talmor/vjjava/core/types/VJEntier", "(I)V", static_cast<jint>(n));
    }
    case 4: case 5: case 9: {
      CAny cl(clValeur);
      long long n = 0;
      if (cl.__nCastTo(9, nullptr, 0) > 99 || cl.nGetType() != 9 || cl.nGetINT_64(&n) > 99) return nullptr;
      return joNouveau(env, "talmor/vjjava/core/types/VJEntier8", "(J)V", static_cast<jlong>(n));
    }
    case 11: case 12: {
      CAny cl(clValeur);
      double d = 0;
      if (cl.__nCastTo(12, nullptr, 0) > 99 || cl.nGetType() != 12 || cl.nGetREAL(&d) > 99) return nullptr;
      return joNouveau(env, "talmor/vjjava/core/types/VJReel", "(D)V", static_cast<jdouble>(d));
    }
    default:
      break;
  }
  const char* pszClasse = nullptr;
  switch (nCode) {
    case 16: case 18: case 19: case 110: pszClasse = "talmor/vjjava/core/types/VJChaine"; break;
    case 24: case 128: pszClasse = "talmor/vjjava/core/types/VJDate"; break;
    case 25: case 129: pszClasse = "talmor/vjjava/core/types/VJHeure"; break;
    case 26: pszClasse = "talmor/vjjava/core/types/VJDateHeure"; break;
    default: return nullptr;
  }
  // A text whose cast fails still makes the object, with a null string; a
  // text Java cannot hold leaves its OutOfMemoryError pending, and no object.
  jstring js = jstrConversionChaine(env, &clValeur);
  if (js == nullptr && env->ExceptionCheck()) return nullptr;
  jobject jo = joNouveau(env, pszClasse, "(Ljava/lang/String;)V", js);
  if (js != nullptr) env->DeleteLocalRef(js);
  return jo;
}

// ---- errors and exceptions

void CJavaUtil::ThrowJNIVJQBException(JNIEnv* env, unsigned int nCode, const wchar_t* pszMessage) {
  jclass jc = env->FindClass("talmor/vjjava/database/qb/VJQB_Exception");
  if (jc == nullptr) return;
  jmethodID jm = env->GetMethodID(jc, "<init>", "(ILjava/lang/String;)V");
  if (jm != nullptr) {
    jstring js = jstrConversionChaine(env, pszMessage != nullptr ? pszMessage : L"", -1);
    // A message that could not be made leaves its OutOfMemoryError pending;
    // a constructor that threw, its own exception.
    auto jo = js != nullptr ? static_cast<jthrowable>(env->NewObject(jc, jm, static_cast<jint>(nCode), js)) : nullptr;
    if (jo != nullptr && !env->ExceptionCheck()) {
      env->Throw(jo);
      env->DeleteLocalRef(jo);
    }
    if (js != nullptr) env->DeleteLocalRef(js);
  }
  env->DeleteLocalRef(jc);
}

void CJavaUtil::ThrowJNIVJQBException(JNIEnv* env, const CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  ThrowJNIVJQBException(env, pclErreur->nGetUserErrorCode(), pclErreur->pszGetUserMessage());
}

CXYString<wchar_t> CJavaUtil::csExceptiontoString(JNIEnv* env, jthrowable jt, bool bPile) {
  std::wstring s;
  // Nothing can be called while an exception is pending.
  if (jt == nullptr || env->ExceptionCheck()) return CXYString<wchar_t>();
  jclass jcThrowable = env->FindClass("java/lang/Throwable");
  jclass jcElement = jcThrowable != nullptr ? env->FindClass("java/lang/StackTraceElement") : nullptr;
  if (jcThrowable == nullptr || jcElement == nullptr) {
    if (jcThrowable != nullptr) env->DeleteLocalRef(jcThrowable);
    return CXYString<wchar_t>();
  }
  jmethodID jmTexte = env->GetMethodID(jcThrowable, "toString", "()Ljava/lang/String;");
  jmethodID jmPile = env->GetMethodID(jcThrowable, "getStackTrace", "()[Ljava/lang/StackTraceElement;");
  jmethodID jmLigne = env->GetMethodID(jcElement, "toString", "()Ljava/lang/String;");
  env->DeleteLocalRef(jcThrowable);
  env->DeleteLocalRef(jcElement);
  // A Java method that throws ends the text there, its exception pending.
  bool bSuite = true;
  if (bSuite && jmTexte != nullptr) {
    auto js = static_cast<jstring>(env->CallObjectMethod(jt, jmTexte));
    bSuite = !env->ExceptionCheck();
    if (bSuite) s = sUnites(env, js);
    if (js != nullptr) env->DeleteLocalRef(js);
  }
  if (bSuite && bPile && jmPile != nullptr && jmLigne != nullptr) {
    auto ja = static_cast<jobjectArray>(env->CallObjectMethod(jt, jmPile));
    bSuite = !env->ExceptionCheck();
    const jsize n = bSuite && ja != nullptr ? env->GetArrayLength(ja) : 0;
    for (jsize i = 0; i < n && bSuite; ++i) {
      jobject jo = env->GetObjectArrayElement(ja, i);
      if (jo == nullptr) continue;
      auto js = static_cast<jstring>(env->CallObjectMethod(jo, jmLigne));
      bSuite = !env->ExceptionCheck();
      if (bSuite) {
        s += L"\r\n";
        s += sUnites(env, js);
      }
      if (js != nullptr) env->DeleteLocalRef(js);
      env->DeleteLocalRef(jo);
    }
    if (ja != nullptr) env->DeleteLocalRef(ja);
  }
  return CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size()));
}

void CJavaUtil::GetNomTypeKL(CTString* pcl, u16 wType) {
  if (pcl == nullptr) return;
  CXYString<wchar_t> sNom;
  {
    CVerrou11 clVerrou;
    IVMData* pi = CQBLoad::gpclQBLoad != nullptr ? CQBLoad::gpclQBLoad->piGetVMData() : nullptr;
    if (pi != nullptr) pi->RemplitNomType(wType, sNom);
  }
  if (sNom.bEstVide()) {
    pcl->printf(L"%u", static_cast<unsigned int>(wType));
  } else {
    *pcl = CTString(sNom.pszGet(), static_cast<long>(sNom.nGetLongueur()));
  }
}

void CJavaUtil::InitMessageErreurConversionType(CTString* pcl, u16 wTypeDe, u16 wTypeVers) {
  if (pcl == nullptr) return;
  CTString strDe;
  CTString strVers;
  GetNomTypeKL(&strDe, wTypeDe);
  GetNomTypeKL(&strVers, wTypeVers);
  if (!bFormateMessageArguments(&gstMyModuleInfo11, kMESSAGE_CONVERSION_TYPE, pcl, strDe.pszGet(),
                                strVers.pszGet())) {
    pcl->Vide();
  }
}

// ---- classes, methods, libraries

jclass CJavaUtil::jclGetClass(JNIEnv* env, const wchar_t* pszNom) { return env->FindClass(sUTF8(pszNom).c_str()); }

jmethodID CJavaUtil::clGetStaticMethodID(JNIEnv* env, jclass jc, const wchar_t* pszNom, const wchar_t* pszSignature) {
  if (jc == nullptr) return nullptr;
  return env->GetStaticMethodID(jc, sUTF8(pszNom).c_str(), sUTF8(pszSignature).c_str());
}

HINSTANCE__* CJavaUtil::hLoadLibrary(const wchar_t* pszChemin) {
  if (pszChemin == nullptr) return nullptr;
  // An empty name is the program itself to dlopen: a path that is empty,
  // or that has no UTF-8 form, names no library.
  const std::string sChemin = sUTF8(pszChemin);
  if (sChemin.empty()) return nullptr;
  return static_cast<HINSTANCE__*>(dlopen(sChemin.c_str(), RTLD_NOW));
}

jbyteArray CJavaUtil::jbaSerializeTableDesc(JNIEnv* env, IQBDataSourceDescription* piDescription) {
  if (piDescription == nullptr) return nullptr;
  const std::vector<u8> tab = DescriptionTable::s_Ecrit(piDescription);
  return Buffer2jbyteArray(env, tab.data(), tab.size());
}

}  // namespace vj
