// The record natives: browsing along a key, searching, moving and saving
// positions, reading, writing and deleting records, counts and states,
// memos, locks and the locking mode. Each is one row over one operation of
// the engine context, with the file handle's name (0: none, the last file
// used) and a second handle's name (a key or an item). Level rows answer
// whether the context is left without error, whatever the operation
// answered; Op rows the operation's result; throwing rows raise the
// context's error. A bad handle gives the row's default with the
// bad-handle error.
#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"
#include "util/any/CAny.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

using natives::CNoms;
using natives::eEchecNatif;
using natives::STArgHandle;

using natives::F;
using natives::K;
using natives::kTOUS;
// The state of a record the engine cannot tell.
constexpr jint kETAT_INCONNU = 64;
// A file's property: its current record is a new one.
constexpr int kPROPRIETE_NOUVEL_ENREGISTREMENT = 128;
// The time of a record without one.
constexpr int kSANS_HEURE = -1;

// A searched text as a dynamic value of type 16.
CAny clTexte(JNIEnv* env, jstring js) {
  // The Java text goes through a wide string first, because the value object below is filled from
  // an engine string and not from a jstring.
  CXYString<wchar_t> s;
  CJavaUtil::ConversionChaine(env, &s, js);
  CAny cl;
  // The type is set before the value: SetValue is called on the kind object the value holds after
  // this call, and it gets the address of a wide string, which suits type 16. With the two steps
  // swapped, the text would go to whatever kind a new CAny starts with.
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(&s);
  // Cleared last, so that the search gets a value without flags, whatever the two calls before
  // left in them.
  cl.SetFlags(0);
  return cl;
}

// An answer the operation gives through an out-parameter, whatever it
// returns (or, throwing, only when it succeeds).
template <class R, class T, class G>
R Reponse(JNIEnv* env, jlong c, eEchecNatif e, R rDefaut, T tDepart, std::initializer_list<STArgHandle> tab, G g) {
  // Two different fallbacks meet here. rDefaut is the row's answer when the operation is not run,
  // as for a bad handle; tDepart is what the answer starts from when it is run. They may differ:
  // isNbEnrNeedParse gives false for the first and true for the second.
  return natives::NatifSur<R>(env, c, e, rDefaut, tab, [&](IQBContextExtended* pi, const CNoms& n, R& r) {
    // The engine writes its own type (long long, int or bool), not the JNI one, so it gets a local
    // T. Starting it at tDepart keeps the answer defined when the operation fails without writing,
    // and lets the same variable carry a value in, as tableVirtualMove does.
    T t = tDepart;
    const bool b = g(pi, n, &t);
    // Copied before b is looked at. In a RESULTAT row a failed operation therefore still gives
    // Java what t holds: a count that jniHNbEnr could not read stays at its start, -1, and -1 is
    // returned. In a LEVE row b decides whether the exception is raised.
    r = static_cast<R>(t);
    return b;
  });
}

}  // namespace

// The natives: C entries, defined here beside what they use.

// Browsing along a key, (J context, F, K, O) Z, Level.
#define VJQB_PARCOURS(nom, operation)                                                                      \
  VJQB_NATIVE(nom)(JNIEnv * env, jclass, jlong c, jlong f, jlong k, jint o)->jboolean {                    \
    return natives::NatifNiveau(env, c, {F(f), K(k)}, [o](IQBContextExtended* pi, const CNoms& n) {        \
      return pi->operation(n[0], n[1], static_cast<unsigned>(o));                                          \
    });                                                                                                    \
  }
// These rows answer from the context's error, not from the move's own result. A move that returns
// false but leaves no error gives true, so Java has to ask jniGetHEnDehors whether the browsing
// ran out. The options arrive as a signed int and keep their bits in the cast: -1 becomes
// 0xFFFFFFFF.
VJQB_PARCOURS(jniHPremier, bHPremier)
VJQB_PARCOURS(jniHLitPremier, bHLitPremier)
VJQB_PARCOURS(jniHDernier, bHDernier)
VJQB_PARCOURS(jniHLitDernier, bHLitDernier)
VJQB_PARCOURS(jniHSuivant, bHSuivant)
VJQB_PARCOURS(jniHLitSuivant, bHLitSuivant)
VJQB_PARCOURS(jniHPrecedent, bHPrecedent)
VJQB_PARCOURS(jniHLitPrecedent, bHLitPrecedent)
#undef VJQB_PARCOURS

// Searches, (J context, F, K, S or byte[] value, O) Z, Level: a text of
// type 16, or the byte array's binary value.
#define VJQB_RECHERCHE(nom, operation)                                                                        \
  VJQB_NATIVE(nom)(JNIEnv * env, jclass, jlong c, jlong f, jlong k, jstring js, jint o)->jboolean {           \
    return natives::NatifNiveau(env, c, {F(f), K(k)}, [&](IQBContextExtended* pi, const CNoms& n) {           \
      const CAny cl = clTexte(env, js);                                                                       \
      return pi->operation(n[0], n[1], &cl, static_cast<unsigned>(o));                                        \
    });                                                                                                       \
  }                                                                                                           \
  VJQB_NATIVE(nom##Bin)(JNIEnv * env, jclass, jlong c, jlong f, jlong k, jbyteArray jba, jint o)->jboolean {  \
    return natives::NatifNiveau(env, c, {F(f), K(k)}, [&](IQBContextExtended* pi, const CNoms& n) {           \
      const CAny cl = CJavaUtil::jbyteArray2CAny(env, jba);                                                   \
      return pi->operation(n[0], n[1], &cl, static_cast<unsigned>(o));                                        \
    });                                                                                                       \
  }
VJQB_RECHERCHE(jniHRecherchePremier, bHRecherchePremier)
VJQB_RECHERCHE(jniHRechercheDernier, bHRechercheDernier)
VJQB_RECHERCHE(jniHLitRecherchePremier, bHLitRecherchePremier)
VJQB_RECHERCHE(jniHLitRechercheDernier, bHLitRechercheDernier)
#undef VJQB_RECHERCHE

// Moves, keys and positions.
VJQB_NATIVE(jniHAvance)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jlong nNombre, jint o) -> jboolean {
  // Names are found by the place of their handle in the list: n[0] comes from F(f) and n[1] from
  // K(k). Reordering the list without the call would swap file and key. Unlike the browsing rows,
  // this one gives Java the operation's own result.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), K(k)},
                          [=](IQBContextExtended* pi, const CNoms& n) { return pi->bHAvance(n[0], n[1], nNombre, o); });
}
VJQB_NATIVE(jniHRecule)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jlong nNombre, jint o) -> jboolean {
  // The direction lies in the operation called and not in the sign: a count of 5 is passed on as
  // 5, exactly as in jniHAvance.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), K(k)},
                          [=](IQBContextExtended* pi, const CNoms& n) { return pi->bHRecule(n[0], n[1], nNombre, o); });
}
// The out-position, which starts as the given one; throwing, default 0.
VJQB_NATIVE(tableVirtualMove)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jlong nPosition, jint o) -> jlong {
  // nPosition takes the place of tDepart, so it is both the input and the fallback: given 120, the
  // engine gets a pointer to a variable holding 120 and may replace it, and what is there
  // afterwards is returned. The 0 before it is only the row's default.
  return Reponse<jlong, long long>(env, c, eEchecNatif::LEVE, 0, nPosition, {F(f), K(k)},
                                   [o](IQBContextExtended* pi, const CNoms& n, long long* p) {
                                     return pi->bHTableVirtualMove(n[0], n[1], p, static_cast<unsigned>(o));
                                   });
}
VJQB_NATIVE(jniHChangeCle)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jint o) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), K(k)},
                          [=](IQBContextExtended* pi, const CNoms& n) { return pi->bHChangeCle(n[0], n[1], o); });
}
VJQB_NATIVE(jniHAnnuleRecherche)(JNIEnv* env, jclass, jlong c, jlong f, jlong k) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), K(k)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHAnnuleRecherche(n[0], n[1]); });
}
// The position (from 0), whatever the operation answers.
VJQB_NATIVE(jniHPositionCourante)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jint nPrecision) -> jint {
  // Start value and default are both 0, so a 0 does not by itself tell a first position from a
  // failure; the context's error does.
  return Reponse<jint, int>(env, c, eEchecNatif::RESULTAT, 0, 0, {F(f), K(k)},
                            [nPrecision](IQBContextExtended* pi, const CNoms& n, int* p) {
                              // The out-pointer comes before the names here, whereas
                              // bHTableVirtualMove takes it after them.
                              return pi->bHPositionCourante(p, n[0], n[1], nPrecision);
                            });
}
// The position's identifier (from -1), whatever the operation answers.
VJQB_NATIVE(jniHSauvePosition)(JNIEnv* env, jclass, jlong c, jlong f, jlong k) -> jint {
  // The identifier is what jniHRetourPosition and jniHLiberePosition take back later. Starting at
  // -1 keeps a save that wrote nothing apart from an identifier of 0.
  return Reponse<jint, int>(env, c, eEchecNatif::RESULTAT, -1, -1, {F(f), K(k)},
                            [](IQBContextExtended* pi, const CNoms& n, int* p) { return pi->bHSauvePosition(p, n[0], n[1]); });
}
// The file handle is not used.
VJQB_NATIVE(jniHRetourPosition)(JNIEnv* env, jclass, jlong c, jlong, jint nPosition, jint o) -> jboolean {
  // With an empty handle list no file name is resolved, so a bad file handle does not stop the
  // call; the saved identifier alone tells the engine where to return.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {},
                          [=](IQBContextExtended* pi, const CNoms&) { return pi->bHRetourPosition(nPosition, o); });
}
VJQB_NATIVE(jniHLiberePosition)(JNIEnv* env, jclass, jlong c, jint nPosition) -> jboolean {
  // Freed by identifier alone, as it is restored. This Java signature has no file handle at all,
  // where jniHRetourPosition has one that it ignores.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {},
                          [=](IQBContextExtended* pi, const CNoms&) { return pi->bHLiberePosition(nPosition); });
}

// Reading, writing and deleting, Op.
#define VJQB_ENREGISTREMENT(nom, operation)                                                                      \
  VJQB_NATIVE(nom)(JNIEnv * env, jclass, jlong c, jlong f, jlong nNumero, jint o)->jboolean {                    \
    return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [=](IQBContextExtended* pi, const CNoms& n) { \
      return pi->operation(n[0], nNumero, static_cast<unsigned>(o));                                             \
    });                                                                                                          \
  }
// The suffix __JJJI is JNI's encoding of the argument types (three longs and an int). jniHModifie
// is overloaded in Java, and without the suffix its two natives would have the same symbol. The
// suffix must follow the Java signature if that changes, or the native is no longer found.
VJQB_ENREGISTREMENT(jniHLit, bHLit)
VJQB_ENREGISTREMENT(jniHModifie__JJJI, bHModifie)
VJQB_ENREGISTREMENT(jniHEcrit, bHEcrit)
VJQB_ENREGISTREMENT(jniHSupprime, bHSupprimeEx)
VJQB_ENREGISTREMENT(jniHRaye, bHRaye)
#undef VJQB_ENREGISTREMENT
VJQB_NATIVE(jniHAjoute)(JNIEnv* env, jclass, jlong c, jlong f, jint o) -> jboolean {
  // An added record has no number yet, so this operation takes only file and options and cannot be
  // a row of the macro above.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [o](IQBContextExtended* pi, const CNoms& n) { return pi->bHAjoute(n[0], static_cast<unsigned>(o)); });
}
// The current record: record 0.
VJQB_NATIVE(jniHModifie__JJI)(JNIEnv* env, jclass, jlong c, jlong f, jint o) -> jboolean {
  // The same engine call as the __JJJI form makes when Java gives it the number 0.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [o](IQBContextExtended* pi, const CNoms& n) { return pi->bHModifie(n[0], 0, static_cast<unsigned>(o)); });
}
VJQB_NATIVE(jniHSupprimeTout)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  // Neither option nor record number narrows this call, and a file handle of 0 is accepted: it
  // then works on the last file used.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHSupprimeTout(n[0]); });
}
VJQB_NATIVE(jniHRaz)(JNIEnv* env, jclass, jlong c, jlong f, jlong k) -> jboolean {
  // The second handle chooses the item; jniHRazTous calls the same operation with a fixed name in
  // its place.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), K(k)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHRAZ(n[0], n[1]); });
}
VJQB_NATIVE(jniHRazTous)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  // kTOUS stands in the item's place, not the file's: the scope is every item of the one file
  // named by n[0].
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHRAZ(n[0], kTOUS); });
}

// Counts, states and record information.
// The count (from -1), whatever the operation answers.
VJQB_NATIVE(jniHNbEnr)(JNIEnv* env, jclass, jlong c, jlong f, jint o) -> jlong {
  // -1 serves for a bad handle and for a count the engine did not write, which leaves 0 free to
  // mean a file without records.
  return Reponse<jlong, long long>(env, c, eEchecNatif::RESULTAT, -1, -1, {F(f)},
                                   [o](IQBContextExtended* pi, const CNoms& n, long long* p) {
                                     return pi->bHNbEnr(p, n[0], static_cast<unsigned>(o));
                                   });
}
VJQB_NATIVE(jniHNumEnr)(JNIEnv* env, jclass, jlong c, jlong f) -> jlong {
  // No -1 is needed here as in jniHNbEnr, because a failure reaches Java as an exception and not
  // as a value.
  return Reponse<jlong, long long>(env, c, eEchecNatif::LEVE, 0, 0, {F(f)},
                                   [](IQBContextExtended* pi, const CNoms& n, long long* p) { return pi->bHNumEnr(p, n[0]); });
}
// The state when the engine gives one, else 64.
VJQB_NATIVE(jniHEtat)(JNIEnv* env, jclass, jlong c, jlong f, jlong nNumero) -> jint {
  // Reponse is not used because it would return whatever the engine wrote even when the operation
  // fails. Here r is replaced only on success and otherwise keeps the default.
  return natives::NatifSur<jint>(env, c, eEchecNatif::RESULTAT, kETAT_INCONNU, {F(f)},
                                 [nNumero](IQBContextExtended* pi, const CNoms& n, jint& r) {
                                   int nEtat = 0;
                                   if (pi->bHEtat(&nEtat, n[0], nNumero)) r = nEtat;
                                   // True whatever bHEtat answered: the unknown state is the whole
                                   // report of a failure in this row.
                                   return true;
                                 });
}
// The count, negated while the engine is still filling; not loaded: -1.
VJQB_NATIVE(getNbEnrWhileFilling)(JNIEnv* env, jclass, jlong c, jlong f) -> jlong {
  // Tested apart because the row has a single default, and this answer (-1) differs from the one
  // for a bad handle (0).
  if (!natives::bCharge()) return -1;
  return natives::NatifSur<jlong>(env, c, eEchecNatif::LEVE, 0, {F(f)}, [](IQBContextExtended* pi, const CNoms& n, jlong& r) {
    long long ll = 0;
    bool bDrapeau = false;
    // Left before r is written, so that a count or flag from a failed call is never combined; the
    // row raises the error instead.
    if (!pi->bNbEnrWhileFilling(&ll, &bDrapeau, n[0])) return false;
    // The sign carries the flag, so Java gets both in one long: 1500 records give -1500 while
    // filling and 1500 once done. A count of 0 reads the same either way.
    r = bDrapeau ? -ll : ll;
    return true;
  });
}
VJQB_NATIVE(isCanGiveNbEnrWhileFilling)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  // The engine writes a C++ bool while JNI's boolean is an unsigned byte; the cast in Reponse
  // turns true and false into 1 and 0, which are JNI_TRUE and JNI_FALSE.
  return Reponse<jboolean, bool>(env, c, eEchecNatif::LEVE, JNI_FALSE, false, {F(f)},
                                 [](IQBContextExtended* pi, const CNoms& n, bool* p) { return pi->bCanGiveNbEnrWhileFilling(p, n[0]); });
}
// Not loaded: true.
VJQB_NATIVE(isNbEnrNeedParse)(JNIEnv* env, jclass, jlong c, jlong f, jlong k) -> jboolean {
  // Has to come before the row, whose own default is false.
  if (!natives::bCharge()) return JNI_TRUE;
  // The start value is true and the default false: when the engine succeeds without writing its
  // answer, Java is told that counting needs a parse, the same answer as when nothing is loaded.
  return Reponse<jboolean, bool>(env, c, eEchecNatif::LEVE, JNI_FALSE, true, {F(f), K(k)},
                                 [](IQBContextExtended* pi, const CNoms& n, bool* p) { return pi->bNbEnrNeedParse(p, n[0], n[1]); });
}
// Not loaded: true.
VJQB_NATIVE(jniGetHEnDehors)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  // Answering true lets a Java loop that browses until it is out of the file come to an end when
  // the engine is not loaded; false would keep it turning.
  if (!natives::bCharge()) return JNI_TRUE;
  return Reponse<jboolean, bool>(env, c, eEchecNatif::LEVE, JNI_FALSE, false, {F(f)},
                                 [](IQBContextExtended* pi, const CNoms& n, bool* p) { return pi->bHEnDehors(p, n[0]); });
}
VJQB_NATIVE(jniGetHTrouve)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  // The search natives tell only whether an error was left, so this flag is how Java learns that a
  // search without error found its value.
  return Reponse<jboolean, bool>(env, c, eEchecNatif::LEVE, JNI_FALSE, false, {F(f)},
                                 [](IQBContextExtended* pi, const CNoms& n, bool* p) { return pi->bHTrouve(p, n[0]); });
}
VJQB_NATIVE(jniHVersion)(JNIEnv* env, jclass, jlong c, jlong f) -> jint {
  return Reponse<jint, int>(env, c, eEchecNatif::LEVE, 0, 0, {F(f)},
                            [](IQBContextExtended* pi, const CNoms& n, int* p) { return pi->bHVersion(p, n[0]); });
}
VJQB_NATIVE(jniGetNouvelEnregistrement)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifSur<jboolean>(env, c, eEchecNatif::LEVE, JNI_FALSE, {F(f)},
                                     [](IQBContextExtended* pi, const CNoms& n, jboolean& b) {
                                       // The engine has no operation of its own for this flag in
                                       // use here; it comes as a general property, in a dynamic
                                       // value whose type has to be settled before it can be read.
                                       CAny clValeur;
                                       _CXErrorModule11 clErreur;
                                       if (!pi->bGetProperty(n[0], 0, kPROPRIETE_NOUVEL_ENREGISTREMENT, &clValeur, &clErreur)) {
                                         return false;
                                       }
                                       int nValeur = 0;
                                       // Both calls answer a code, and up to 99 counts as success.
                                       // The order matters: the number is read only once the value
                                       // has been cast to type 1. If either step fails, the answer
                                       // stays false and nothing is raised, unlike a failed
                                       // property read just above.
                                       if (clValeur.__nCastTo(1, nullptr, 0) <= 99 && clValeur.nGetINT(&nValeur) <= 99) {
                                         // Whatever is not 0 counts as true, so 1 and -1 both give
                                         // JNI_TRUE.
                                         b = nValeur != 0 ? JNI_TRUE : JNI_FALSE;
                                       }
                                       return true;
                                     });
}
// The record's time as the language's date and time (8 + 9 digits, UTC);
// "" without one.
VJQB_NATIVE(jniHDateEnreg)(JNIEnv* env, jclass, jlong c, jlong f, jlong nNumero) -> jstring {
  // The text is built in this local and converted after the row, whose own bool result is not
  // used. When the row does not run, fails or finds no time, str is still empty.
  CTString str;
  natives::NatifSur<bool>(env, c, eEchecNatif::RESULTAT, false, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n, bool&) {
    // Set to the marker beforehand, so a call that succeeds without writing a time is read as a
    // record without one.
    int nHeure = kSANS_HEURE;
    // The null pointer declines the other piece of information the operation can give. The time is
    // tested second, once the call has had its chance to write it.
    if (pi->bHRecordInfo(n[0], nNumero, nullptr, &nHeure, 0) && nHeure != kSANS_HEURE) {
      CXTime clTemps;
      clTemps.SetUTCTime(static_cast<long>(nHeure));
      clTemps.GetKLTimeAAAAMMJJHHMMSSCCm(str);
    }
    return true;
  });
  return CJavaUtil::jstrConversionChaine(env, str.pszGet(), -1);
}

// Memos.
VJQB_NATIVE(jniHInfoMemo)(JNIEnv* env, jclass, jlong c, jlong f, jlong k) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f), K(k)},
                                    [env](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      // Null at the start, because the tests below use it to tell
                                      // whether the engine gave a text.
                                      wchar_t* psz = nullptr;
                                      if (pi->bHInfoMemo(&psz, n[0], n[1]) && psz != nullptr) {
                                        js = CJavaUtil::jstrConversionChaine(env, psz, -1);
                                      }
                                      // The text is the engine's and goes back through its own
                                      // FreeMemory, even when the operation failed but left one.
                                      // This has to follow the conversion, which still reads the
                                      // characters.
                                      if (psz != nullptr) pi->FreeMemory(psz);
                                      return true;
                                    });
}
VJQB_NATIVE(jniHAttacheMemo)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jstring jsChemin, jint nType,
                             jstring jsInfo) -> jboolean {
  // The texts are converted inside the operation, so nothing is converted when a handle is
  // refused, and both stay alive until bHAttacheMemo has returned.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), K(k)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const natives::CTexteJava clChemin(env, jsChemin);
    const natives::CTexteJava clInfo(env, jsInfo);
    return pi->bHAttacheMemo(n[0], n[1], clChemin.psz(), nType, clInfo.psz());
  });
}

// Locks and the locking mode.
VJQB_NATIVE(jniHBloqueFichier)(JNIEnv* env, jclass, jlong c, jlong f, jint nMode) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [nMode](IQBContextExtended* pi, const CNoms& n) {
    return pi->bHBloqueFichier(n[0], static_cast<unsigned>(nMode));
  });
}
VJQB_NATIVE(jniHDebloqueFichier)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHDebloqueFichier(n[0]); });
}
VJQB_NATIVE(jniHBloqueNumEnr)(JNIEnv* env, jclass, jlong c, jlong f, jlong nNumero, jint nMode) -> jboolean {
  // The record number is passed on as Java gave it, with no range check here; the mode goes
  // through the same bit-keeping cast as the options.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [=](IQBContextExtended* pi, const CNoms& n) {
    return pi->bHBloqueNumEnr(n[0], nNumero, static_cast<unsigned>(nMode));
  });
}
VJQB_NATIVE(jniHDebloqueNumEnr)(JNIEnv* env, jclass, jlong c, jlong f, jlong nNumero) -> jboolean {
  // Unlocking takes no mode, so Java need not remember the one it locked with.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [=](IQBContextExtended* pi, const CNoms& n) { return pi->bHDebloqueNumEnr(n[0], nNumero); });
}
// The mode the engine gives back (from 0); the lock method is always the
// engine's blocking one, whatever Java gives.
VJQB_NATIVE(jniHModeTous)(JNIEnv* env, jclass, jlong c, jint nMode) -> jint {
  // No handle is resolved: the name for every file takes the place of n[0]. The three mode natives
  // differ only in where this first name comes from.
  return Reponse<jint, int>(env, c, eEchecNatif::LEVE, 0, 0, {}, [nMode](IQBContextExtended* pi, const CNoms&, int* p) {
    return pi->bHMode(p, kTOUS, nMode, IQBContextExtended::kMETHODE_BLOCAGE);
  });
}
// The last int is the lock method given by Java; it is left unnamed because it is dropped. It has
// to stay in the signature, which the mangled name repeats.
VJQB_NATIVE(jniHMode__JLjava_lang_String_2II)(JNIEnv* env, jclass, jlong c, jstring jsFichier, jint nMode, jint) -> jint {
  return Reponse<jint, int>(env, c, eEchecNatif::LEVE, 0, 0, {}, [&](IQBContextExtended* pi, const CNoms&, int* p) {
    // Declared before the call so that the name lives as long as the engine reads it.
    const natives::CTexteJava clFichier(env, jsFichier);
    return pi->bHMode(p, clFichier.psz(), nMode, IQBContextExtended::kMETHODE_BLOCAGE);
  });
}
VJQB_NATIVE(jniHMode__JJII)(JNIEnv* env, jclass, jlong c, jlong f, jint nMode, jint) -> jint {
  return Reponse<jint, int>(env, c, eEchecNatif::LEVE, 0, 0, {F(f)}, [nMode](IQBContextExtended* pi, const CNoms& n, int* p) {
    return pi->bHMode(p, n[0], nMode, IQBContextExtended::kMETHODE_BLOCAGE);
  });
}
// The Java int sign-extended to the engine's 64-bit option word.
VJQB_NATIVE(jniHEnregistre)(JNIEnv* env, jclass, jlong c, jlong f, jint o) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [o](IQBContextExtended* pi, const CNoms& n) {
    // Going through long long is what extends the sign: -1 becomes 0xFFFFFFFFFFFFFFFF. Through
    // unsigned, as in the other rows, it would become 0x00000000FFFFFFFF. An option in bit 31
    // therefore also sets the upper 32 bits, while 16 stays 16.
    return pi->bHEnregistre(n[0], static_cast<unsigned long long>(static_cast<long long>(o)));
  });
}
VJQB_NATIVE(jniHLibere)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHLibere(n[0]); });
}

}  // namespace vj
