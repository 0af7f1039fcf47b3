// The natives on connections and transactions: describing, opening,
// changing and closing connections, reconnecting, starting, committing and
// cancelling transactions (on the local files or on a connection), the
// files that take part in transactions, and the transactions' information.
// Each is one row over one operation of the engine context, its result the
// operation's (Op).
//
// Connection handles (java/jni/CJavaFichier.h): -1 means no connection
// where a row gives it a meaning (a transaction on a connection: the
// engine's local files; a change of connection: the empty name). A row that
// needs a connection (opening, closing, a new connection, the transaction
// list) takes -1 and 0 as bad handles: false (null), the bad-handle error
// in the last error, nothing asked of the engine.
#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"

namespace vj {

namespace {

using natives::CNoms;
using natives::CTexteJava;
using natives::eEchecNatif;
using natives::F;
using natives::kTOUS;
using natives::STArgHandle;

STArgHandle CVide(jlong n) { return {n, natives::eArgHandle::CONNEXION_VIDE}; }
STArgHandle CLocale(jlong n) { return {n, natives::eArgHandle::CONNEXION_QB7}; }
STArgHandle C(jlong n) { return {n, natives::eArgHandle::CONNEXION}; }

}  // namespace

// ---- connections

// (J context, S connection, S user, S password, S source, S database,
// S provider, I access, S extended information, I options) Z.
VJQB_NATIVE(jniHDecritConnexion)(JNIEnv* env, jclass, jlong c, jstring js1, jstring js2, jstring js3, jstring js4,
                                 jstring js5, jstring js6, jint nAcces, jstring js7, jint nOptions) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3), t4(env, js4), t5(env, js5), t6(env, js6), t7(env, js7);
    return pi->bHDecritConnexion(t1.psz(), t2.psz(), t3.psz(), t4.psz(), t5.psz(), t6.psz(), nAcces, t7.psz(),
                                 static_cast<unsigned int>(nOptions));
  });
}

// (J context, C, S user, S password, S source, S database, S provider,
// I access, S extended information, I options) Z.
VJQB_NATIVE(jniHOuvreNouvelleConnexion)(JNIEnv* env, jclass, jlong c, jlong cnx, jstring js1, jstring js2, jstring js3,
                                        jstring js4, jstring js5, jint nAcces, jstring js6, jint nOptions) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {C(cnx)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3), t4(env, js4), t5(env, js5), t6(env, js6);
    return pi->bHOuvreNouvelleConnexion(n[0], t1.psz(), t2.psz(), t3.psz(), t4.psz(), t5.psz(), nAcces, t6.psz(),
                                        static_cast<unsigned int>(nOptions));
  });
}

// (J context, C) Z.
VJQB_NATIVE(jniHOuvreConnexion)(JNIEnv* env, jclass, jlong c, jlong cnx) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {C(cnx)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHOuvreConnexion(n[0]); });
}

// (J context, C) Z.
VJQB_NATIVE(jniHFermeConnexion)(JNIEnv* env, jclass, jlong c, jlong cnx) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {C(cnx)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHFermeConnexion(n[0]); });
}

// (J context, S file, C) Z.
VJQB_NATIVE(jniHChangeConnexion__JLjava_lang_String_2J)(JNIEnv* env, jclass, jlong c, jstring jsFichier, jlong cnx)
    -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CVide(cnx)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava clFichier(env, jsFichier);
    return pi->bHChangeConnexion(clFichier.psz(), n[0]);
  });
}

// (J context, F, C) Z.
VJQB_NATIVE(jniHChangeConnexion__JJJ)(JNIEnv* env, jclass, jlong c, jlong f, jlong cnx) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), CVide(cnx)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHChangeConnexion(n[0], n[1]); });
}

// (J context, C) Z: every file.
VJQB_NATIVE(jniHChangeConnexionTous)(JNIEnv* env, jclass, jlong c, jlong cnx) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CVide(cnx)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHChangeConnexion(kTOUS, n[0]); });
}

// (J context) Z.
VJQB_NATIVE(jniHReconnecte)(JNIEnv* env, jclass, jlong c) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT, [](IQBContextExtended* pi) { return pi->bHReconnecte(); });
}

// ---- transactions

// (J context, S, S) Z.
VJQB_NATIVE(jniHTransactionDebut)(JNIEnv* env, jclass, jlong c, jstring js1, jstring js2) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava t1(env, js1), t2(env, js2);
    return pi->bHTransactionDebut(t1.psz(), t2.psz(), nullptr);
  });
}

// (J context) Z.
VJQB_NATIVE(jniHTransactionFin)(JNIEnv* env, jclass, jlong c) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT,
                               [](IQBContextExtended* pi) { return pi->bHTransactionFin(nullptr); });
}

// (J context, S) Z.
VJQB_NATIVE(jniHTransactionAnnule)(JNIEnv* env, jclass, jlong c, jstring js) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava t(env, js);
    return pi->bHTransactionAnnule(t.psz(), nullptr);
  });
}

// (J context, C, S, S) Z.
VJQB_NATIVE(jniHTransactionDebutSurConnexion)(JNIEnv* env, jclass, jlong c, jlong cnx, jstring js1, jstring js2)
    -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CLocale(cnx)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava t1(env, js1), t2(env, js2);
    return pi->bHTransactionDebut(n[0], t1.psz(), t2.psz());
  });
}

// (J context, C) Z.
VJQB_NATIVE(jniHTransactionFinSurConnexion)(JNIEnv* env, jclass, jlong c, jlong cnx) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CLocale(cnx)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHTransactionFin(n[0]); });
}

// (J context, C) Z.
VJQB_NATIVE(jniHTransactionAnnuleSurConnexion)(JNIEnv* env, jclass, jlong c, jlong cnx) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CLocale(cnx)}, [](IQBContextExtended* pi, const CNoms& n) {
    return pi->bHTransactionAnnule(n[0], nullptr);
  });
}

// (J context, C) S: the engine's list, null when it gives none.
VJQB_NATIVE(jniHTransactionListe)(JNIEnv* env, jclass, jlong c, jlong cnx) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {C(cnx)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      wchar_t* psz = nullptr;
                                      const bool b = pi->bHTransactionListe(&psz, n[0]);
                                      if (b && psz != nullptr) js = CJavaUtil::jstrConversionChaine(env, psz, -1);
                                      if (psz != nullptr) pi->FreeMemory(psz);
                                      return b;
                                    });
}

// (J context, S file) Z.
VJQB_NATIVE(jniHTransactionInterrompue)(JNIEnv* env, jclass, jlong c, jstring jsFichier) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava t(env, jsFichier);
    return pi->bHTransactionInterrompue(t.psz());
  });
}

// (J context, F) Z.
VJQB_NATIVE(jniHTransactionLibere)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHTransactionLibere(n[0]); });
}

// (J context, F, J record) Z.
VJQB_NATIVE(jniHTransactionLibereEnreg)(JNIEnv* env, jclass, jlong c, jlong f, jlong nEnreg) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [nEnreg](IQBContextExtended* pi, const CNoms& n) {
    return pi->bFreeTransactionRecord(n[0], nEnreg);
  });
}

// (J context, F, Z manage) Z.
VJQB_NATIVE(jniHGereTransaction__JJZ)(JNIEnv* env, jclass, jlong c, jlong f, jboolean bGere) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [bGere](IQBContextExtended* pi, const CNoms& n) {
    return pi->bHGereTransaction(n[0], bGere != JNI_FALSE);
  });
}

// (J context, S file, Z manage) Z.
VJQB_NATIVE(jniHGereTransaction__JLjava_lang_String_2Z)(JNIEnv* env, jclass, jlong c, jstring jsFichier,
                                                        jboolean bGere) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava t(env, jsFichier);
    return pi->bHGereTransaction(t.psz(), bGere != JNI_FALSE);
  });
}

// (J context, Z manage) Z: every file.
VJQB_NATIVE(jniHGereTransactionTous)(JNIEnv* env, jclass, jlong c, jboolean bGere) -> jboolean {
  return natives::NatifBooleen(env, c, eEchecNatif::RESULTAT,
                               [bGere](IQBContextExtended* pi) { return pi->bHGereTransaction(kTOUS, bGere != JNI_FALSE); });
}

}  // namespace vj
