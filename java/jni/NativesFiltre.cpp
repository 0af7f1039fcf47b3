// The filter natives: filters set on a file by bounds on a key (equal to a
// value, starting with one, between two), with or without a condition, or
// by a condition alone; their enabling and disabling; and the value of a
// composite key built from text components. The engine answers the name of
// the key a filter uses, handed back to Java whatever the filter's result
// (the engine's error is read through the error natives). Not loaded or a
// bad handle: null (false for the enabling natives).
#include <algorithm>
#include <iterator>

#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"
#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"

namespace vj {

namespace {

using natives::CNoms;
using natives::eEchecNatif;
using natives::F;
using natives::K;

// The type codes of the Unicode text, date, time and character kinds: a
// bound of one of them is closed by U+FFFF, any other by the byte 0xFF.
constexpr u16 kTYPES_TEXTE[] = {16, 20, 24, 25, 81, 110};
constexpr u16 kTEXTE_UNICODE_ZERO = 110;
constexpr u16 kTEXTE_ANSI = 18;
constexpr u16 kBINAIRE = 28;

// A Java string as a bound: a zero-terminated Unicode text (type 110).
CAny clBorneTexte(JNIEnv* env, jstring js) {
  CXYString<wchar_t> s;
  CJavaUtil::ConversionChaine(env, &s, js);
  CAny cl;
  cl.__SetType(kTEXTE_UNICODE_ZERO);
  cl.pclGetKind()->SetValue(s.pszGet(), static_cast<unsigned long>(s.nGetLongueur()) * sizeof(wchar_t));
  cl.SetFlags(0);
  return cl;
}

// The engine's key name as a Java string, the engine's text freed.
jstring jsNomCle(JNIEnv* env, IQBContextExtended* pi, wchar_t* psz) {
  jstring js = CJavaUtil::jstrConversionChaine(env, psz, -1);
  if (psz != nullptr) pi->FreeMemory(psz);
  return js;
}

// The value of a composite key from the array's texts, one per component.
bool bConstruitValCle(JNIEnv* env, CAny* pclCle, IQBContextExtended* pi, const CNoms& clNoms, jobjectArray ja) {
  CAny* pValeurs = nullptr;
  CAny** ppPointeurs = nullptr;
  const int n = CJavaUtil::jStringArray2CAnyArray(env, ja, &pValeurs, &ppPointeurs);
  const bool b = pi->bHConstruitValCle(static_cast<const CAny*>(pValeurs), clNoms[0], clNoms[1], static_cast<unsigned>(n), pclCle);
  CJavaUtil::s_LibereTableaux(pValeurs, ppPointeurs);
  return b;
}

// A filter from the lower bound to the lower bound followed by the
// greatest character of its kind: every value that starts with it. A binary
// bound (a key value, a Java byte array) is closed by the byte 0xFF as a
// binary value: the machine adds an 8-bit text to a binary value as two
// texts, and a key value closed as an 8-bit text would reach a Unicode key
// as characters instead of its stored form.
jstring HFiltreCommencePar(JNIEnv* env, IQBContextExtended* pi, const CNoms& clNoms, const CAny& clMin) {
  CAny clSuffixe;
  if (std::find(std::begin(kTYPES_TEXTE), std::end(kTYPES_TEXTE), clMin.nGetTypeCode()) != std::end(kTYPES_TEXTE)) {
    const wchar_t wc = static_cast<wchar_t>(0xFFFF);
    clSuffixe.__SetType(kTEXTE_UNICODE_ZERO);
    clSuffixe.pclGetKind()->SetValue(&wc, sizeof wc);
  } else if (clMin.nGetTypeCode() == kBINAIRE) {
    const unsigned char by = 0xFF;
    clSuffixe.__SetType(kBINAIRE);
    clSuffixe.pclGetKind()->SetValue(&by, 1);
  } else {
    const char c = static_cast<char>(0xFF);
    clSuffixe.__SetType(kTEXTE_ANSI);
    clSuffixe.pclGetKind()->SetValue(&c, 1);
  }
  clSuffixe.SetFlags(0);
  CAny clMax;
  if (nAjoute(clMin, clSuffixe, &clMax, 0) != 0) return nullptr;
  wchar_t* psz = nullptr;
  pi->bHFiltre(&psz, clNoms[0], clNoms[1], &clMin, &clMax, nullptr);
  return jsNomCle(env, pi, psz);
}

// Two bounds and a condition; a key handle of 0: the condition alone; a
// null maximum: a lower bound only.
template <class A, class B, class FA, class FB>
jstring HFiltreBornes(JNIEnv* env, jlong c, jlong f, jlong k, A jMin, B jMax, jstring jsCondition, FA fMin, FB fMax) {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f), K(k)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      const natives::CTexteJava clCondition(env, jsCondition);
                                      wchar_t* psz = nullptr;
                                      if (k == 0) {
                                        pi->bHFiltreCondition(&psz, n[0], clCondition.psz());
                                      } else {
                                        const CAny clMin = fMin(env, jMin);
                                        if (jMax == nullptr) {
                                          pi->bHFiltre(&psz, n[0], n[1], &clMin, nullptr, clCondition.psz());
                                        } else {
                                          const CAny clMax = fMax(env, jMax);
                                          pi->bHFiltre(&psz, n[0], n[1], &clMin, &clMax, clCondition.psz());
                                        }
                                      }
                                      js = jsNomCle(env, pi, psz);
                                      return true;
                                    });
}

}  // namespace

// The natives: C entries, defined here beside what they use.

// (J context, F) Z, Op.
VJQB_NATIVE(jniHActiveFiltre)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHActiveFiltre(n[0], nullptr); });
}
VJQB_NATIVE(jniHDesactiveFiltre)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHDesactiveFiltre(n[0], nullptr); });
}

// (J context, F, K, S[] components) byte[]: null when the engine refuses.
VJQB_NATIVE(jniHConstruitValCle)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jobjectArray ja) -> jbyteArray {
  return natives::NatifSur<jbyteArray>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f), K(k)},
                                       [&](IQBContextExtended* pi, const CNoms& n, jbyteArray& jba) {
                                         CAny clCle;
                                         if (bConstruitValCle(env, &clCle, pi, n, ja)) jba = CJavaUtil::CAny2jbyteArray(env, &clCle);
                                         return true;
                                       });
}

// (J context, F, K, S[] components) S: the records whose key equals the value.
VJQB_NATIVE(jniHFiltreIdentique)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jobjectArray ja) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f), K(k)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      CAny clCle;
                                      if (!bConstruitValCle(env, &clCle, pi, n, ja)) return true;
                                      wchar_t* psz = nullptr;
                                      pi->bHFiltre(&psz, n[0], n[1], &clCle, nullptr, nullptr);
                                      js = jsNomCle(env, pi, psz);
                                      return true;
                                    });
}

// (J context, F, K, byte[] value) S.
VJQB_NATIVE(jniHFiltreIdentiqueBin)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jbyteArray jba) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f), K(k)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      const CAny clBorne = CJavaUtil::jbyteArray2CAny(env, jba);
                                      wchar_t* psz = nullptr;
                                      pi->bHFiltre(&psz, n[0], n[1], &clBorne, nullptr, nullptr);
                                      js = jsNomCle(env, pi, psz);
                                      return true;
                                    });
}

// (J context, F, K, S[] components) S: the records whose key starts with the value.
VJQB_NATIVE(jniHFiltreCommencePar)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jobjectArray ja) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f), K(k)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      CAny clCle;
                                      if (bConstruitValCle(env, &clCle, pi, n, ja)) js = HFiltreCommencePar(env, pi, n, clCle);
                                      return true;
                                    });
}

// (J context, F, K, byte[] value) S.
VJQB_NATIVE(jniHFiltreCommenceParBin)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jbyteArray jba) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f), K(k)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      js = HFiltreCommencePar(env, pi, n, CJavaUtil::jbyteArray2CAny(env, jba));
                                      return true;
                                    });
}

// (J context, F, K, minimum, maximum, S condition) S, each bound a string
// (Unicode text) or a byte array (its binary value).
VJQB_NATIVE(jniHFiltreStringString)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jstring jsMin, jstring jsMax,
                                    jstring jsCondition) -> jstring {
  return HFiltreBornes(env, c, f, k, jsMin, jsMax, jsCondition, &clBorneTexte, &clBorneTexte);
}
VJQB_NATIVE(jniHFiltreBinBin)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jbyteArray jbaMin, jbyteArray jbaMax,
                              jstring jsCondition) -> jstring {
  return HFiltreBornes(env, c, f, k, jbaMin, jbaMax, jsCondition, &CJavaUtil::jbyteArray2CAny, &CJavaUtil::jbyteArray2CAny);
}
VJQB_NATIVE(jniHFiltreStringBin)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jstring jsMin, jbyteArray jbaMax,
                                 jstring jsCondition) -> jstring {
  return HFiltreBornes(env, c, f, k, jsMin, jbaMax, jsCondition, &clBorneTexte, &CJavaUtil::jbyteArray2CAny);
}
VJQB_NATIVE(jniHFiltreBinString)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jbyteArray jbaMin, jstring jsMax,
                                 jstring jsCondition) -> jstring {
  return HFiltreBornes(env, c, f, k, jbaMin, jsMax, jsCondition, &CJavaUtil::jbyteArray2CAny, &clBorneTexte);
}

}  // namespace vj
