// CJavaUtil: the conversions between Java values and the engine's, which
// every native and every call into Java goes through. Stateless: each
// operation uses only the calling thread's JNIEnv, and every Java object it
// makes or looks up is a local reference of the calling frame; classes and
// methods are looked up on every use.
//
// Characters: a Java string's UTF-16 units and an engine wide string's
// 32-bit characters convert one for one (surrogate pairs are neither formed
// nor joined). 8-bit engine text from Java is Windows-1252; to Java it is
// read in the locale's current code page. Class names, signatures and paths
// given to JNI are UTF-8. A Java string whose last unit is U+FFFF marks the
// top of a key range: as a wide string its last character becomes
// 0xFFFFFFFF and its flags word 1; as an 8-bit string only the flags word
// is set.
//
// Failures are null results or unchanged destinations; a Java exception
// raised by a JNI call here is left pending for the caller.
#pragma once

#include <jni.h>

#include <cstddef>

#include "util/errors/ModuleInfo.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CTString;
class CXError;
class IQBDataSourceDescription;
template <typename T>
class CXYStringArray;

class CJavaUtil {
 public:
  // ---- Java strings to the engine's (a null jstring empties the destination)
  static void ConversionChaine(JNIEnv* env, CXYString<wchar_t>* pcl, jstring js);
  static void ConversionChaine(JNIEnv* env, CXYString<char>* pcl, jstring js);
  // A string of length 0 also empties the destination.
  static void ConversionChaine(JNIEnv* env, CTString* pcl, jstring js);
  // The JVM's UTF-8 bytes as they are.
  static void ConversionChaineUTF8(JNIEnv* env, CXYString<char>* pcl, jstring js);

  // ---- the engine's strings to Java (a null source gives null)
  // nLongueur -1: up to the terminator; REQUIRES: no more than the text holds.
  static jstring jstrConversionChaine(JNIEnv* env, const wchar_t* psz, int nLongueur = -1);
  // 8-bit text in the locale's current code page; length 0 gives "".
  static jstring jstrConversionChaine(JNIEnv* env, const char* psz, int nLongueur = -1);
  // The value cast to a wide string; null when the cast fails.
  static jstring jstrConversionChaine(JNIEnv* env, CAny* pclValeur);
  // A String[] of the array's strings (a null element gives "").
  static jobjectArray jclKLDSTRArray2StringArray(JNIEnv* env, CXYStringArray<wchar_t>* pcl);
  static jclass jclGetClassString(JNIEnv* env);

  // ---- byte arrays (a null array gives an empty block)
  static CKLBIN jbyteArray2BIN(JNIEnv* env, jbyteArray jba);
  static CAny jbyteArray2CAny(JNIEnv* env, jbyteArray jba);
  // A new byte[] of the bytes; when it cannot be made (a block longer than
  // a Java array can be included, its bytes not read), the library's
  // out-of-memory error thrown to Java as VJQB_Exception and null.
  static jbyteArray Buffer2jbyteArray(JNIEnv* env, const unsigned char* pby, std::size_t nTaille);
  // The value's data bytes; null when its kind gives none.
  static jbyteArray CAny2jbyteArray(JNIEnv* env, const CAny* pclValeur);

  // ---- arrays of Java strings and value objects to engine values
  // A new array of as many values (and, when asked, of as many pointers,
  // null for a null element) in *ppValeurs and *pppPointeurs; element i a
  // wide string. The count. The caller frees both with s_LibereTableaux.
  static int jStringArray2CAnyArray(JNIEnv* env, jobjectArray ja, CAny** ppValeurs, CAny*** pppPointeurs);
  // The same from value objects through VJObjet2Any; an exception one of
  // them throws ends the conversion there, left pending (the values after
  // it stay empty).
  static int VJObjetArray2AnyArray(JNIEnv* env, jobjectArray ja, CAny** ppValeurs);
  static void s_LibereTableaux(CAny* pValeurs, CAny** ppPointeurs);

  // ---- value objects of talmor/vjjava/core
  // The object's kind and value into clValeur; unchanged when the class or
  // a getter is missing or the text is null, and when a getter throws (its
  // exception left pending).
  static void VJObjet2Any(JNIEnv* env, jobject jo, CAny& clValeur);
  // A value object of the value's kind; null for a kind it has none of, a
  // null value or a failed cast (a text whose cast fails is a VJChaine of
  // null), and for a text Java cannot hold (its OutOfMemoryError pending).
  static jobject jclAny2VJObjet(JNIEnv* env, CAny& clValeur);

  // ---- errors and exceptions
  // Throws VJQB_Exception(code, message); nothing when the class, its
  // constructor or the object cannot be had.
  static void ThrowJNIVJQBException(JNIEnv* env, unsigned int nCode, const wchar_t* pszMessage);
  // The same with the error's user code and user message.
  static void ThrowJNIVJQBException(JNIEnv* env, const CXError* pclErreur);
  // The type-conversion text (message 25292) naming the source type, then
  // the target type.
  static void InitMessageErreurConversionType(CTString* pcl, u16 wTypeDe, u16 wTypeVers);
  // The language's name of a type, as the started machine names it; without
  // a machine, its number.
  static void GetNomTypeKL(CTString* pcl, u16 wType);
  // The throwable's toString, then with bPile "\r\n" and each stack line.
  static CXYString<wchar_t> csExceptiontoString(JNIEnv* env, jthrowable jt, bool bPile);

  // ---- classes, methods, libraries
  static jclass jclGetClass(JNIEnv* env, const wchar_t* pszNom);
  static jmethodID clGetStaticMethodID(JNIEnv* env, jclass jc, const wchar_t* pszNom, const wchar_t* pszSignature);
  // dlopen of the path in immediate-binding mode; null when it cannot be opened.
  static HINSTANCE__* hLoadLibrary(const wchar_t* pszChemin);

  // ---- table descriptions: the byte array of the serialised description
  // (java/jni/DescriptionTable.h)
  static jbyteArray jbaSerializeTableDesc(JNIEnv* env, IQBDataSourceDescription* piDescription);
};

}  // namespace vj
