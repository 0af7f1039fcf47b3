// The natives on the value of one item of a file's current record, through
// the item data its handle keeps (java/jni/CJavaFichier.h): typed getters
// and setters, byte arrays and memos, the null state, the item's type,
// names and properties. A bad item handle, or one whose file or context
// handle is gone, raises VJQB_Exception with the bad-handle error; an
// engine refusal raises its error; both give the native's default.
#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>

#include "include/IQBContextExtended.h"
#include "include/IQBItemData.h"
#include "include/IQBItemDescription.h"
#include "java/jni/CJavaFichier.h"
#include "java/jni/Natives.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

using natives::CRubriqueTenue;

constexpr u16 kBOOLEEN = 1;
constexpr u16 kENTIER_8 = 6;
constexpr u16 kENTIER_16 = 7;
constexpr u16 kENTIER_32 = 8;
constexpr u16 kENTIER_64 = 9;
constexpr u16 kREEL_4 = 11;
constexpr u16 kREEL_8 = 12;
constexpr u16 kCHAINE = 16;
// The null state of an item data.
constexpr int kPROPRIETE_NULL = 92;
// The memo kinds of the analysis, read as memos.
constexpr unsigned kMEMOS[] = {15, 16, 18, 29, 30};

template <class T>
void Pose(CAny& cl, u16 nType, const T& v) {
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(&v);
  cl.SetFlags(0);
}

// The value converted for a typed getter: false when the cast or the read
// fails (the conversion text raised with code 0).
template <class T>
bool bConvertit(JNIEnv* env, const CAny& clValeur, u16 nCible, T* pv) {
  CAny cl(clValeur);
  const bool bEntier = nCible <= kENTIER_64;
  bool bLu = cl.__nCastTo(nCible, nullptr, 0) <= 99 && !cl.bEstNull();
  if (bLu) {
    const u16 n = cl.nGetType();
    bLu = n == nCible || (bEntier && (n == 1 || n == 4 || n == 8));
  }
  if (bLu) {
    if constexpr (std::is_same_v<T, jlong>) {
      long long ll = 0;
      bLu = cl.nGetINT_64(&ll) <= 99;
      *pv = ll;
    } else if constexpr (std::is_floating_point_v<T>) {
      double d = 0;
      bLu = cl.nGetREAL(&d) <= 99;
      *pv = static_cast<T>(d);
    } else {
      int n = 0;
      bLu = cl.nGetINT(&n) <= 99;
      *pv = static_cast<T>(n);
    }
  }
  if (!bLu) {
    CTString str;
    CJavaUtil::InitMessageErreurConversionType(&str, clValeur.nGetTypeCode(), nCible);
    CJavaUtil::ThrowJNIVJQBException(env, 0, str.pszGet());
  }
  return bLu;
}

// A typed getter: the value read, null giving the default, then converted.
template <class T>
T Lit(JNIEnv* env, jlong nContexte, jlong nRubrique, u16 nCible) {
  return natives::NatifRubrique<T>(env, nContexte, nRubrique, T{}, [&](CRubriqueTenue& cl, T& v) {
    CAny clValeur;
    if (!cl->bGetValue(&clValeur, -1, cl.pclErreur())) return false;
    if (!clValeur.bEstNull()) bConvertit(env, clValeur, nCible, &v);
    return true;
  });
}

// A typed setter: the Java value's bytes as they are on an item of one of
// the direct types, else a dynamic value of nType holding it.
template <class T>
void Ecrit(JNIEnv* env, jlong nContexte, jlong nRubrique, T v, std::initializer_list<int> tabDirects, u16 nType) {
  natives::NatifRubrique<bool>(env, nContexte, nRubrique, false, [&](CRubriqueTenue& cl, bool&) {
    const int nTypeRubrique = cl->nKLType() & 0xFF;
    for (const int n : tabDirects) {
      if (n == nTypeRubrique) return cl->bSetValue(static_cast<const void*>(&v), -1, -1, cl.pclErreur());
    }
    CAny clValeur;
    Pose(clValeur, nType, v);
    return cl->bSetValue(&clValeur, -1, cl.pclErreur());
  });
}

// The name of a property of the item: the file's name, a full stop, the item's.
CXYString<wchar_t> sNomPropriete(const natives::CNoms& clNoms) {
  std::wstring s = clNoms[0] != nullptr ? clNoms[0] : L"";
  s += L'.';
  if (clNoms[1] != nullptr) s += clNoms[1];
  return CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size()));
}

// A property of the item read by the context, cast to nType.
bool bPropriete(IQBContextExtended* pi, const natives::CNoms& clNoms, jint nPropriete, u16 nType, CAny* pclValeur) {
  _CXErrorModule11 clErreur;
  if (!pi->bGetProperty(sNomPropriete(clNoms).pszGet(), 0, nPropriete, pclValeur, &clErreur)) return false;
  pclValeur->__nCastTo(nType, nullptr, 0);
  return true;
}

}  // namespace

// The natives: C entries, defined here beside what they use.

// Typed getters, (J context, J item handle) → the row's Java type.
VJQB_NATIVE(jniGetRubriqueBoolean)(JNIEnv* env, jclass, jlong c, jlong r) -> jboolean {
  return Lit<jint>(env, c, r, kBOOLEEN) != 0 ? JNI_TRUE : JNI_FALSE;
}
VJQB_NATIVE(jniGetRubriqueByte)(JNIEnv* env, jclass, jlong c, jlong r) -> jbyte { return Lit<jbyte>(env, c, r, kENTIER_8); }
VJQB_NATIVE(jniGetRubriqueShort)(JNIEnv* env, jclass, jlong c, jlong r) -> jshort { return Lit<jshort>(env, c, r, kENTIER_16); }
VJQB_NATIVE(jniGetRubriqueInteger)(JNIEnv* env, jclass, jlong c, jlong r) -> jint { return Lit<jint>(env, c, r, kENTIER_32); }
VJQB_NATIVE(jniGetRubriqueLong)(JNIEnv* env, jclass, jlong c, jlong r) -> jlong { return Lit<jlong>(env, c, r, kENTIER_64); }
VJQB_NATIVE(jniGetRubriqueFloat)(JNIEnv* env, jclass, jlong c, jlong r) -> jfloat { return Lit<jfloat>(env, c, r, kREEL_4); }
VJQB_NATIVE(jniGetRubriqueDouble)(JNIEnv* env, jclass, jlong c, jlong r) -> jdouble { return Lit<jdouble>(env, c, r, kREEL_8); }
VJQB_NATIVE(jniGetRubriqueString)(JNIEnv* env, jclass, jlong c, jlong r) -> jstring {
  return natives::NatifRubrique<jstring>(env, c, r, nullptr, [&](CRubriqueTenue& cl, jstring& js) {
    CAny clValeur;
    if (!cl->bGetValue(&clValeur, -1, cl.pclErreur())) return false;
    if (clValeur.bEstNull()) return true;
    CAny clTexte(clValeur);
    const wchar_t* psz = nullptr;
    if (clTexte.__nCastTo(kCHAINE, nullptr, 0) > 99 || clTexte.bEstNull() || clTexte.nGetType() != kCHAINE ||
        clTexte.pclGetKind()->nGetPCWSTR(&psz) > 99) {
      CTString str;
      CJavaUtil::InitMessageErreurConversionType(&str, clValeur.nGetTypeCode(), kCHAINE);
      CJavaUtil::ThrowJNIVJQBException(env, 0, str.pszGet());
      return true;
    }
    js = CJavaUtil::jstrConversionChaine(env, psz != nullptr ? psz : L"", -1);
    return true;
  });
}

// Typed setters, (J context, J item handle, value) V.
VJQB_NATIVE(jniSetRubriqueBoolean)(JNIEnv* env, jclass, jlong c, jlong r, jboolean b) -> void {
  // A boolean value holds an int; the item takes its low byte.
  Ecrit<int>(env, c, r, b != JNI_FALSE ? 1 : 0, {1}, kBOOLEEN);
}
VJQB_NATIVE(jniSetRubriqueByte)(JNIEnv* env, jclass, jlong c, jlong r, jbyte v) -> void {
  Ecrit<signed char>(env, c, r, v, {2, 6}, kENTIER_8);
}
VJQB_NATIVE(jniSetRubriqueShort)(JNIEnv* env, jclass, jlong c, jlong r, jshort v) -> void {
  Ecrit<short>(env, c, r, v, {3, 7}, kENTIER_16);
}
VJQB_NATIVE(jniSetRubriqueInteger)(JNIEnv* env, jclass, jlong c, jlong r, jint v) -> void {
  Ecrit<int>(env, c, r, v, {4, 8}, kENTIER_32);
}
VJQB_NATIVE(jniSetRubriqueLong)(JNIEnv* env, jclass, jlong c, jlong r, jlong v) -> void {
  Ecrit<long long>(env, c, r, v, {5, 9}, kENTIER_64);
}
VJQB_NATIVE(jniSetRubriqueFloat)(JNIEnv* env, jclass, jlong c, jlong r, jfloat v) -> void {
  Ecrit<float>(env, c, r, v, {11}, kREEL_4);
}
VJQB_NATIVE(jniSetRubriqueDouble)(JNIEnv* env, jclass, jlong c, jlong r, jdouble v) -> void {
  Ecrit<double>(env, c, r, v, {12}, kREEL_8);
}
// Never the raw bytes: a dynamic text (a null string a null text).
VJQB_NATIVE(jniSetRubriqueString)(JNIEnv* env, jclass, jlong c, jlong r, jstring js) -> void {
  natives::NatifRubrique<bool>(env, c, r, false, [&](CRubriqueTenue& cl, bool&) {
    CAny clValeur;
    CXYString<wchar_t> s;
    CJavaUtil::ConversionChaine(env, &s, js);
    clValeur.__SetType(kCHAINE);
    clValeur.pclGetKind()->SetValue(&s);
    clValeur.SetFlags(0);
    return cl->bSetValue(&clValeur, -1, cl.pclErreur());
  });
}

// (J context, J item handle) byte[]: a memo's bytes (null when empty), or
// the value's bytes.
VJQB_NATIVE(jniGetRubriqueByteArray)(JNIEnv* env, jclass, jlong c, jlong r) -> jbyteArray {
  if (!natives::bCharge()) return nullptr;
  const natives::CContexteTenu pi(env, c, true);
  if (!pi) return nullptr;
  CRubriqueTenue cl(env, r);
  if (!cl) return nullptr;
  const unsigned nType = static_cast<unsigned>(cl->eGetAnalysisType());
  if (std::find(std::begin(kMEMOS), std::end(kMEMOS), nType) != std::end(kMEMOS)) {
    const natives::CNoms clNoms({{cl.pcl()->nGetFichier(), natives::eArgHandle::FICHIER}});
    const void* p = nullptr;
    unsigned int n = 0;
    if (!pi->bGetMemoData(clNoms[0] != nullptr ? clNoms[0] : L"", cl.pcl()->pszGetNom(), &p, &n)) {
      natives::Leve(env, pi.pi());
      return nullptr;
    }
    if (p == nullptr || n == 0) return nullptr;
    return CJavaUtil::Buffer2jbyteArray(env, static_cast<const unsigned char*>(p), n);
  }
  CAny clValeur;
  if (!cl->bGetValue(&clValeur, -1, cl.pclErreur())) {
    cl.Leve(env);
    return nullptr;
  }
  return CJavaUtil::CAny2jbyteArray(env, &clValeur);
}

// (J context, J item handle, byte[]) V; a null array is an empty block.
VJQB_NATIVE(jniSetRubriqueByteArray)(JNIEnv* env, jclass, jlong c, jlong r, jbyteArray jba) -> void {
  natives::NatifRubrique<bool>(env, c, r, false, [&](CRubriqueTenue& cl, bool&) {
    const CKLBIN clOctets = CJavaUtil::jbyteArray2BIN(env, jba);
    return cl->bSetValue(static_cast<const void*>(clOctets.pbyGet()), static_cast<int>(clOctets.nGetTaille()), -1,
                         cl.pclErreur());
  });
}

// (J context, J file handle (not used), J item handle) Z.
VJQB_NATIVE(jniIsNull)(JNIEnv* env, jclass, jlong c, jlong, jlong r) -> jboolean {
  return natives::NatifRubrique<jboolean>(env, c, r, JNI_FALSE, [&](CRubriqueTenue& cl, jboolean& b) {
    CAny clValeur;
    _CXErrorModule11 clErreur;
    if (!cl->bGetProperty(-1, kPROPRIETE_NULL, &clValeur, &clErreur)) {
      CJavaUtil::ThrowJNIVJQBException(env, &clErreur);
      return true;
    }
    const u16 n = clValeur.nGetType();
    int nValeur = 0;
    if ((n == 1 || n == 4 || n == 8) && clValeur.nGetINT(&nValeur) <= 99) b = (nValeur & 0xFF) != 0 ? JNI_TRUE : JNI_FALSE;
    return true;
  });
}

// (J context, J file handle (not used), J item handle) V.
VJQB_NATIVE(jniSetValeurNull)(JNIEnv* env, jclass, jlong c, jlong, jlong r) -> void {
  natives::NatifRubrique<bool>(env, c, r, false, [&](CRubriqueTenue& cl, bool&) {
    CAny clVrai;
    Pose(clVrai, kBOOLEEN, 1);
    _CXErrorModule11 clErreur;
    if (!cl->bSetProperty(-1, kPROPRIETE_NULL, &clVrai, &clErreur)) CJavaUtil::ThrowJNIVJQBException(env, &clErreur);
    return true;
  });
}

// (J context, J item handle) I: the item's type in its description.
VJQB_NATIVE(jniGetTypeRubrique)(JNIEnv* env, jclass, jlong c, jlong r) -> jint {
  if (!natives::bCharge()) return 0;
  const natives::CContexteTenu pi(env, c, true);
  if (!pi) return 0;
  CRubriqueTenue cl(env, r, false);
  IQBItemDescription* piDescription = cl ? cl.pcl()->piGetItemDesc(env) : nullptr;
  return piDescription != nullptr ? piDescription->eGetItemType() : 0;
}

// (J context, J item handle) S: the handle's own name, without the engine.
VJQB_NATIVE(jniGetNomRubrique)(JNIEnv* env, jclass, jlong c, jlong r) -> jstring {
  if (!natives::bCharge()) return nullptr;
  const natives::CContexteTenu pi(env, c, true);
  if (!pi) return nullptr;
  CRubriqueTenue cl(env, r, false);
  return cl ? CJavaUtil::jstrConversionChaine(env, cl.pcl()->pszGetNom(), -1) : nullptr;
}

// (J context, J item handle) S: the name of the item's source.
VJQB_NATIVE(jniGetNomFichierRubrique)(JNIEnv* env, jclass, jlong c, jlong r) -> jstring {
  if (!natives::bCharge()) return nullptr;
  const natives::CContexteTenu pi(env, c, true);
  if (!pi) return nullptr;
  CRubriqueTenue cl(env, r, false);
  IQBItemDescription* piDescription = cl ? cl.pcl()->piGetItemDesc(env) : nullptr;
  return piDescription != nullptr ? CJavaUtil::jstrConversionChaine(env, piDescription->pszGetSourceName(), -1) : nullptr;
}

// (J context, J item handle) S: the item's name in its source, once its
// item data can be had.
VJQB_NATIVE(jniGetNomOrigineRubrique)(JNIEnv* env, jclass, jlong c, jlong r) -> jstring {
  return natives::NatifRubrique<jstring>(env, c, r, nullptr, [&](CRubriqueTenue& cl, jstring& js) {
    if (IQBItemDescription* pi = cl.pcl()->piGetItemDesc(env)) {
      js = CJavaUtil::jstrConversionChaine(env, pi->pszGetNameInSource(), -1);
    }
    return true;
  });
}

// (J context, J file handle, J item handle, I property) S.
VJQB_NATIVE(jniGetPropRubriqueString)(JNIEnv* env, jclass, jlong c, jlong f, jlong r, jint nPropriete) -> jstring {
  return natives::NatifSur<jstring>(
      env, c, natives::eEchecNatif::LEVE, nullptr, {{f, natives::eArgHandle::FICHIER}, {r, natives::eArgHandle::NOM}},
      [&](IQBContextExtended* pi, const natives::CNoms& clNoms, jstring& js) {
        CAny clValeur;
        if (!bPropriete(pi, clNoms, nPropriete, kCHAINE, &clValeur)) return false;
        js = CJavaUtil::jstrConversionChaine(env, &clValeur);
        return true;
      });
}

// (J context, J file handle, J item handle, I property) J: 0 when the
// value is null or no 64-bit integer after the cast.
VJQB_NATIVE(jniGetPropRubriqueInt)(JNIEnv* env, jclass, jlong c, jlong f, jlong r, jint nPropriete) -> jlong {
  return natives::NatifSur<jlong>(
      env, c, natives::eEchecNatif::LEVE, 0, {{f, natives::eArgHandle::FICHIER}, {r, natives::eArgHandle::NOM}},
      [&](IQBContextExtended* pi, const natives::CNoms& clNoms, jlong& n) {
        CAny clValeur;
        if (!bPropriete(pi, clNoms, nPropriete, kENTIER_64, &clValeur)) return false;
        long long ll = 0;
        if (!clValeur.bEstNull() && clValeur.nGetType() == kENTIER_64 && clValeur.nGetINT_64(&ll) <= 99) n = ll;
        return true;
      });
}

}  // namespace vj
