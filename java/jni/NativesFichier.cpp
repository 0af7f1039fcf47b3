// The natives on whole data files and on the analysis, one row each as in
// NativesErreur.cpp: opening, closing and creating files, the analysis
// opened by its path or from its bytes, aliases and external declarations,
// names, directories and passwords, structure checks and upgrades, forced
// writes, reindexing with a gauge, copies and deletions, queries, and file
// and item properties. Many come as a form on a file handle, one on a file
// named by a string, and one on every file ("*"). Not loaded or a bad
// handle: false, 0 or null (raised by the throwing rows).
#include "include/IQBContextExtended.h"
#include "include/IQBDataSourceDescription.h"
#include "java/callbacks/CJNIGauge.h"
#include "java/jni/Natives.h"
#include "util/any/CAny.h"
#include "util/platform/CGaugeControl.h"

#include <string>

namespace vj {

namespace {

using natives::eEchecNatif;
using natives::CTexteJava;

using natives::CNoms;
using natives::F;
using natives::K;
using natives::kTOUS;
using natives::STArgHandle;

// Only tags the handle; the name is looked up when the row resolves its list. With this kind, -1
// is accepted and gives an empty connection name.
STArgHandle CVide(jlong n) { return {n, natives::eArgHandle::CONNEXION_VIDE}; }
// The same, except that -1 gives a null name. The two query natives use it, and the two kinds are
// not interchangeable, since the engine gets a null pointer in one case and a text in the other.
STArgHandle CNull(jlong n) { return {n, natives::eArgHandle::CONNEXION_NULL}; }

// File properties: the physical name; an item's language and its described one.
constexpr int kPROPRIETE_NOM_PHYSIQUE = 1;
// This property and the next are asked of an item, under a "file.item" name with index -1, where
// the physical name is asked of the file with index 0.
constexpr int kPROPRIETE_LANGUE = 127;
constexpr int kPROPRIETE_LANGUE_DECRITE = 131;

// The gauge the engine gets for a Java gauge object: one over it from 0 to
// 100 by steps of 1 when the object is a gauge, else none.
class CJaugeJava {
 public:
  // Relies on the order in which the members are declared: m_clJava is built before m_bJava, so
  // bInit runs on a complete object. Declaring m_bJava first would call it on one not yet
  // constructed.
  CJaugeJava(JNIEnv* env, jobject jo) : m_bJava(m_clJava.bInit(env, jo)) {
    // The control is given the address of a member, so this object must stay where it is while the
    // engine uses the gauge; it is meant to be a local and not to be copied. Without a Java gauge
    // the control is left without Init, and pi() does not hand it out.
    if (m_bJava) m_clControle.Init(&m_clJava, 0, 100, 1.0);
  }
  // The pointer leads into this object and ends with it. The natives below therefore keep the
  // gauge as a named local up to the return of the engine call. Null tells the engine to work
  // without progress.
  IGaugeControl* pi() { return m_bJava ? &m_clControle : nullptr; }

 private:
  // Keep this member before m_bJava, which is initialised from it.
  CJNIGauge m_clJava;
  bool m_bJava;
  CGaugeControlEx m_clControle;
};

// A property of the named source read by the context.
bool bProprieteSource(IQBContextExtended* pi, const wchar_t* pszNom, int nIndice, int nPropriete, CAny* pclValeur) {
  // The error object lives only for this call, so details written to it are gone on return;
  // callers get the bool alone.
  _CXErrorModule11 clErreur;
  return pi->bGetProperty(pszNom, nIndice, nPropriete, pclValeur, &clErreur);
}

// The text property of a file (cast to text), throwing.
jstring jsProprieteTexte(JNIEnv* env, jlong c, std::initializer_list<STArgHandle> tab, bool bRubrique, int nIndice,
                         int nPropriete) {
  // The lambda reads the parameters by reference, which holds because the row runs it before
  // returning.
  return natives::NatifSur<jstring>(env, c, eEchecNatif::LEVE, nullptr, tab,
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      // The name may be null, and building a wstring from a null
                                      // pointer is undefined, hence the test.
                                      std::wstring s = n[0] != nullptr ? n[0] : L"";
                                      // bRubrique must be true only when the list holds two
                                      // handles, since n[1] is read here. The language natives
                                      // pass F and K with true; the others pass F alone with
                                      // false.
                                      if (bRubrique) {
                                        // The item is named inside the file by a dot: file CLIENT
                                        // and item NOM give "CLIENT.NOM". The dot is added even
                                        // when the item's name is null, which gives "CLIENT.".
                                        s += L'.';
                                        if (n[1] != nullptr) s += n[1];
                                      }
                                      CAny clValeur;
                                      // False makes the row raise the error, with js still null.
                                      if (!bProprieteSource(pi, s.c_str(), nIndice, nPropriete, &clValeur)) return false;
                                      // This overload takes the dynamic value itself, so a
                                      // property that is not a text, such as a number, also
                                      // reaches Java as a string.
                                      js = CJavaUtil::jstrConversionChaine(env, &clValeur);
                                      return true;
                                    });
}

// An engine text as a Java string (null for none), the engine's text freed.
jstring jsTexteMoteur(JNIEnv* env, IQBContextExtended* pi, bool bReussi, wchar_t* psz) {
  // The caller must set psz to null before the engine call: both tests here take a non-null
  // pointer for a text the engine allocated.
  jstring js = bReussi && psz != nullptr ? CJavaUtil::jstrConversionChaine(env, psz, -1) : nullptr;
  // Done on failure too, so a text left by a failed operation is not leaked, and only after the
  // conversion, which reads it.
  if (psz != nullptr) pi->FreeMemory(psz);
  return js;
}

// The description of a declared external file as a serialised byte array;
// null when the declaration failed or the engine gives no description.
jbyteArray jbaDeclaration(JNIEnv* env, IQBContextExtended* pi, bool bDeclare, const wchar_t* pszNom) {
  // Callers write the declaration itself as the argument for bDeclare. It has therefore already
  // run when this body starts, and the description is asked for only once the file is declared.
  if (!bDeclare) return nullptr;
  // pszNom has to be the name just declared, as that is how the engine finds the description.
  IQBDataSourceDescription* piDescription = pi->piExternalGetDataSourceDescription(pszNom);
  if (piDescription == nullptr) return nullptr;
  jbyteArray jba = CJavaUtil::jbaSerializeTableDesc(env, piDescription);
  // The description obtained here is released here, once its content is in the byte array. The
  // early returns above hold nothing to release.
  piDescription->nExternalRelease();
  return jba;
}

}  // namespace

// (J context, S analysis, S password, S, S, S) Z. With a third text the
// analysis would be opened through the engine's slot after bHRechercheEx,
// which this engine reserves without a behaviour: false, nothing called,
// the last error set.
VJQB_NATIVE(jniHOuvreAnalyse__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2)(
    JNIEnv* env, jclass, jlong nContexte, jstring jsAnalyse, jstring jsMotDePasse, jstring jsTroisieme, jstring,
    jstring) -> jboolean {
  // The last two Java texts are unnamed and have no effect; they are kept because the signature
  // and the mangled name need them.
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    // The test is for null and not for emptiness: an empty third text is refused as well.
    if (jsTroisieme != nullptr) {
      natives::AvecDerniereErreur([](CXError* pcl) {
        // The pointer to the last error can be null, so it is tested. The error is copied because
        // the object built here lasts only for this statement.
        if (pcl != nullptr) pcl->Copy(_CXErrorModule11(ERRJAVA_ANALYSE_ETENDUE));
        return 0;
      });
      return false;
    }
    const CTexteJava clAnalyse(env, jsAnalyse);
    const CTexteJava clMotDePasse(env, jsMotDePasse);
    return pi->bHOuvreAnalyse(clAnalyse.psz(), clMotDePasse.psz());
  });
}

// (J context, S name, byte[] content) Z.
VJQB_NATIVE(jniHOuvreAnalyse__JLjava_lang_String_2_3B)(JNIEnv* env, jclass, jlong nContexte, jstring jsNom,
                                                      jbyteArray jbaContenu) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava clNom(env, jsNom);
    // The Java bytes are held in a local that owns them for the whole call, since the engine gets
    // only a pointer and a size.
    const CKLBIN clContenu = CJavaUtil::jbyteArray2BIN(env, jbaContenu);
    // The name is passed twice, first and last. The size fits an unsigned int, because the length
    // of a Java array is at most 2147483647.
    return pi->bHOuvreAnalyseFromBuffer(clNom.psz(), nullptr, clContenu.pbyGet(),
                                        static_cast<unsigned int>(clContenu.nGetTaille()), clNom.psz());
  });
}

// (J context, S directory) Z.
VJQB_NATIVE(jniHChangeRepTous)(JNIEnv* env, jclass, jlong nContexte, jstring jsRepertoire) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava clRepertoire(env, jsRepertoire);
    // The operation behind jniHChangeRep, with the name for every file in the file's place.
    return pi->bHChangeRep(kTOUS, clRepertoire.psz());
  });
}

// (J context, S password, I access) Z.
VJQB_NATIVE(jniHOuvreTous)(JNIEnv* env, jclass, jlong nContexte, jstring jsMotDePasse, jint nAcces) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava clMotDePasse(env, jsMotDePasse);
    // The operation behind jniHOuvre; one password and one access mode serve for every file.
    return pi->bHOuvre(kTOUS, clMotDePasse.psz(), nAcces);
  });
}

// (J context) Z.
VJQB_NATIVE(jniHFermeTous)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  // The answer is one bool for all the files, so a false does not tell which of them failed to
  // close.
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT,
                               [](IQBContextExtended* pi) { return pi->bHFerme(kTOUS); });
}


// Opening, closing, creating, declaring.
VJQB_NATIVE(jniHOuvre)(JNIEnv* env, jclass, jlong c, jlong f, jstring jsMotDePasse, jint nAcces) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n) {
    // Converted inside the operation, so nothing is converted when the file handle is refused, and
    // the text is released as soon as the engine returns.
    const CTexteJava clMotDePasse(env, jsMotDePasse);
    return pi->bHOuvre(n[0], clMotDePasse.psz(), nAcces);
  });
}
VJQB_NATIVE(jniHFerme)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHFerme(n[0]); });
}
// The texts in the Java order.
VJQB_NATIVE(jniHCreation)(JNIEnv* env, jclass, jlong c, jlong f, jstring js1, jstring js2, jstring js3, jint o) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava cl1(env, js1), cl2(env, js2), cl3(env, js3);
    return pi->bHCreationJNL(n[0], cl1.psz(), cl2.psz(), cl3.psz(), static_cast<unsigned>(o));
  });
}
VJQB_NATIVE(jniHCreationSiInexistant)(JNIEnv* env, jclass, jlong c, jlong f, jstring js1, jstring js2, jstring js3,
                                      jint o) -> jboolean {
  // Takes the same arguments in the same order as jniHCreation. What happens to a file that
  // already exists is left to the engine operation; nothing is tested here beforehand.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava cl1(env, js1), cl2(env, js2), cl3(env, js3);
    return pi->bHCreationSiInexistantOptimiseJNL(n[0], cl1.psz(), cl2.psz(), cl3.psz(), static_cast<unsigned>(o));
  });
}
VJQB_NATIVE(jniHAlias)(JNIEnv* env, jclass, jlong c, jlong f, jstring jsAlias) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava clAlias(env, jsAlias);
    return pi->bHAlias(n[0], clAlias.psz(), nullptr);
  });
}
VJQB_NATIVE(jniHAliasTous)(JNIEnv* env, jclass, jlong c) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {},
                          [](IQBContextExtended* pi, const CNoms&) { return pi->bHAlias(kTOUS, L"", nullptr); });
}
VJQB_NATIVE(jniHAnnuleAlias)(JNIEnv* env, jclass, jlong c, jstring jsAlias) -> jboolean {
  // The alias is named by its text and not by a handle, so the list is empty and no handle other
  // than the context can be refused.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {}, [&](IQBContextExtended* pi, const CNoms&) {
    const CTexteJava clAlias(env, jsAlias);
    return pi->bHAnnuleAlias(clAlias.psz());
  });
}
VJQB_NATIVE(jniHAnnuleDeclaration)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHAnnuleDeclaration(n[0]); });
}
// (J context, S, S name, S) byte[]: the declared file's description.
VJQB_NATIVE(jniHDeclareExterneClassic)(JNIEnv* env, jclass, jlong c, jstring js1, jstring jsNom, jstring js3) -> jbyteArray {
  // A failed declaration gives Java a null array and no exception, so the caller has to test for
  // null and then read the context's error.
  return natives::NatifSur<jbyteArray>(env, c, eEchecNatif::RESULTAT, nullptr, {},
                                       [&](IQBContextExtended* pi, const CNoms&, jbyteArray& jba) {
                                         const CTexteJava cl1(env, js1), clNom(env, jsNom), cl3(env, js3);
                                         // The name goes both into the declaration and to the
                                         // helper, which looks the description up under it.
                                         jba = jbaDeclaration(env, pi, pi->bHDeclareExterne(cl1.psz(), clNom.psz(), cl3.psz()),
                                                              clNom.psz());
                                         // True even when the declaration failed: null already
                                         // says so.
                                         return true;
                                       });
}
VJQB_NATIVE(jniHDeclareExterneCS)(JNIEnv* env, jclass, jlong c, jstring js1, jstring jsNom, jlong nConnexion) -> jbyteArray {
  // Here the third text of the declaration is a connection's name, resolved from a handle, where
  // the classic form takes it from Java. A handle of -1 gives an empty name.
  return natives::NatifSur<jbyteArray>(env, c, eEchecNatif::RESULTAT, nullptr, {CVide(nConnexion)},
                                       [&](IQBContextExtended* pi, const CNoms& n, jbyteArray& jba) {
                                         const CTexteJava cl1(env, js1), clNom(env, jsNom);
                                         jba = jbaDeclaration(env, pi, pi->bHDeclareExterne(cl1.psz(), clNom.psz(), n[0]),
                                                              clNom.psz());
                                         return true;
                                       });
}

// Names, directories, passwords: each operation on (file, text), the file
// a handle, a string or every file.
#define VJQB_FICHIER_TEXTE(nom, operation)                                                                          \
  VJQB_NATIVE(nom##__JLjava_lang_String_2Ljava_lang_String_2)(JNIEnv * env, jclass, jlong c, jstring jsFichier,     \
                                                              jstring jsTexte)                                      \
      ->jboolean {                                                                                                  \
    return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {}, [&](IQBContextExtended* pi, const CNoms&) {          \
      const CTexteJava clFichier(env, jsFichier), clTexte(env, jsTexte);                                            \
      return pi->operation(clFichier.psz(), clTexte.psz());                                                         \
    });                                                                                                             \
  }                                                                                                                 \
  VJQB_NATIVE(nom##__JJLjava_lang_String_2)(JNIEnv * env, jclass, jlong c, jlong f, jstring jsTexte)->jboolean {    \
    return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n) {    \
      const CTexteJava clTexte(env, jsTexte);                                                                       \
      return pi->operation(n[0], clTexte.psz());                                                                    \
    });                                                                                                             \
  }
// Each row defines two natives, which Java sees as overloads. Their suffixes encode the argument
// types as JNI requires, _2 standing for the semicolon that ends a class name. The string form
// resolves no handle, so it also serves for a file that has none.
VJQB_FICHIER_TEXTE(jniHChangeNom, bHChangeNom)
VJQB_FICHIER_TEXTE(jniHChangeRep, bHChangeRep)
VJQB_FICHIER_TEXTE(jniHPasse, bHPasse)
#undef VJQB_FICHIER_TEXTE
#define VJQB_TEXTE_TEXTE(nom, operation)                                                                 \
  VJQB_NATIVE(nom)(JNIEnv * env, jclass, jlong c, jstring js1, jstring js2)->jboolean {                   \
    return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {}, [&](IQBContextExtended* pi, const CNoms&) { \
      const CTexteJava cl1(env, js1), cl2(env, js2);                                                     \
      return pi->operation(cl1.psz(), cl2.psz());                                                        \
    });                                                                                                  \
  }
VJQB_TEXTE_TEXTE(jniHChangeRepSQL, bHChangeRep)
VJQB_TEXTE_TEXTE(jniHPasseSQL, bHPasse)
VJQB_TEXTE_TEXTE(jniHSubstRep, bHSubstRep)
#undef VJQB_TEXTE_TEXTE
VJQB_NATIVE(jniHPasseTous)(JNIEnv* env, jclass, jlong c, jstring jsMotDePasse) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {}, [&](IQBContextExtended* pi, const CNoms&) {
    const CTexteJava clMotDePasse(env, jsMotDePasse);
    // The operation of the jniHPasse rows, applied to every file at once.
    return pi->bHPasse(kTOUS, clMotDePasse.psz());
  });
}
VJQB_NATIVE(jniGetNomPhysique)(JNIEnv* env, jclass, jlong c, jlong f) -> jstring {
  // False means that only n[0] is read, which matches the single handle in the list.
  return jsProprieteTexte(env, c, {F(f)}, false, 0, kPROPRIETE_NOM_PHYSIQUE);
}

// Structure, writing, indexes.
VJQB_NATIVE(jniHModifieStructure)(JNIEnv* env, jclass, jlong c, jlong f, jint o, jstring js1, jstring js2) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava cl1(env, js1), cl2(env, js2);
    // The options move ahead of the two texts, as in the Java order, and the last argument is null
    // in both forms of this native.
    return pi->bHUpdateTableKL(n[0], static_cast<unsigned>(o), cl1.psz(), cl2.psz(), nullptr);
  });
}
VJQB_NATIVE(jniHModifieStructureTous)(JNIEnv* env, jclass, jlong c, jint o, jstring js1, jstring js2) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {}, [&](IQBContextExtended* pi, const CNoms&) {
    const CTexteJava cl1(env, js1), cl2(env, js2);
    return pi->bHUpdateTableKL(kTOUS, static_cast<unsigned>(o), cl1.psz(), cl2.psz(), nullptr);
  });
}
// The check's result (from 0); throwing.
VJQB_NATIVE(jniHVerifieStruture__JLjava_lang_String_2I)(JNIEnv* env, jclass, jlong c, jstring jsFichier, jint nMode) -> jint {
  return natives::NatifSur<jint>(env, c, eEchecNatif::LEVE, 0, {}, [&](IQBContextExtended* pi, const CNoms&, jint& r) {
    const CTexteJava clFichier(env, jsFichier);
    int n = 0;
    // The result is written through n and copied before b is returned. When b is false the
    // exception is what Java sees, so a returned 0 comes from a check that succeeded.
    const bool b = pi->bHVerifieStructure(&n, clFichier.psz(), nMode);
    r = n;
    return b;
  });
}
VJQB_NATIVE(jniHVerifieStruture__JJI)(JNIEnv* env, jclass, jlong c, jlong f, jint nMode) -> jint {
  return natives::NatifSur<jint>(env, c, eEchecNatif::LEVE, 0, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n, jint& r) {
    // Not called n as in the form above, because here n is the list of resolved names.
    int nResultat = 0;
    const bool b = pi->bHVerifieStructure(&nResultat, n[0], nMode);
    r = nResultat;
    return b;
  });
}
VJQB_NATIVE(jniHVerifieStrutureTous)(JNIEnv* env, jclass, jlong c, jint nMode) -> jint {
  return natives::NatifSur<jint>(env, c, eEchecNatif::LEVE, 0, {}, [&](IQBContextExtended* pi, const CNoms&, jint& r) {
    int n = 0;
    const bool b = pi->bHVerifieStructure(&n, kTOUS, nMode);
    r = n;
    return b;
  });
}
VJQB_NATIVE(jniHForceEcriture)(JNIEnv* env, jclass, jlong c, jlong f) -> jboolean {
  // Among the rows of this file that answer the operation's result, this one and the next raise a
  // failure instead of returning false, so a failed write is hard for Java to overlook.
  return natives::NatifOp(env, c, eEchecNatif::LEVE, {F(f)},
                          [](IQBContextExtended* pi, const CNoms& n) { return pi->bHForceEcriture(n[0]); });
}
VJQB_NATIVE(jniHForceEcritureTous)(JNIEnv* env, jclass, jlong c) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::LEVE, {},
                          [](IQBContextExtended* pi, const CNoms&) { return pi->bHForceEcriture(kTOUS); });
}
// The check's result (from 0), whatever the operation answers.
VJQB_NATIVE(jniHVerifieIndex)(JNIEnv* env, jclass, jlong c, jlong f, jlong k, jobject joJauge) -> jint {
  return natives::NatifSur<jint>(env, c, eEchecNatif::RESULTAT, 0, {F(f), K(k)},
                                 [&](IQBContextExtended* pi, const CNoms& n, jint& r) {
                                   // Built before the engine call and destroyed after it, because
                                   // the engine holds a pointer into it meanwhile. It depends on
                                   // env, which is valid only on the calling thread.
                                   CJaugeJava clJauge(env, joJauge);
                                   int nResultat = 0;
                                   // The bool is dropped on purpose: Java gets the number alone,
                                   // which stays 0 when nothing was written. A 0 is therefore
                                   // conclusive only if the context is left without error.
                                   pi->bHVerifieIndex(&nResultat, n[0], n[1], clJauge.pi());
                                   r = nResultat;
                                   return true;
                                 });
}
VJQB_NATIVE(jniHReindexationEnCours)(JNIEnv* env, jclass, jlong c, jlong f, jobject joJauge) -> jint {
  return natives::NatifSur<jint>(env, c, eEchecNatif::RESULTAT, 0, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n, jint& r) {
    CJaugeJava clJauge(env, joJauge);
    int nResultat = 0;
    // As in the index check, the bool is dropped and 0 stands when nothing was written.
    pi->bHReindexationEnCours(&nResultat, n[0], clJauge.pi());
    r = nResultat;
    return true;
  });
}
// A null gauge object: reindexed without progress.
VJQB_NATIVE(jniHReindexe)(JNIEnv* env, jclass, jlong c, jlong f, jint nMode, jobject joJauge, jint o) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n) {
    CJaugeJava clJauge(env, joJauge);
    // The two null arguments are fixed: Java has no way to give them. The gauge may also be null,
    // and the options keep their bits in the cast.
    return pi->bHReindexeEx(n[0], nullptr, nullptr, nMode, clJauge.pi(), static_cast<unsigned>(o));
  });
}
VJQB_NATIVE(jniHListeRubrique)(JNIEnv* env, jclass, jlong c, jlong f, jstring js1, jstring js2, jint o) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {F(f)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      const CTexteJava cl1(env, js1), cl2(env, js2);
                                      wchar_t* psz = nullptr;
                                      // The engine allocates the list and stores its address in
                                      // psz. The next line converts and frees it, so psz must not
                                      // be used afterwards.
                                      const bool b = pi->bHListeRubrique(&psz, n[0], cl1.psz(), cl2.psz(), static_cast<unsigned>(o));
                                      js = jsTexteMoteur(env, pi, b, psz);
                                      return true;
                                    });
}

// Copies, deletions, queries, debugging. A connection handle of -1: the
// empty connection name (null for the two queries).
// The arguments go to the engine in their Java order: first the
// connection and file written, then those read.
VJQB_NATIVE(jniHCopieFichier)(JNIEnv* env, jclass, jlong c, jlong nConnexion1, jstring jsFichier1, jlong nConnexion2,
                              jstring jsFichier2, jint o, jobject joJauge, jstring jsMotDePasse) -> jboolean {
  // The two connections are resolved in this order, into n[0] and n[1], and -1 is accepted for
  // either.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CVide(nConnexion1), CVide(nConnexion2)},
                          [&](IQBContextExtended* pi, const CNoms& n) {
                            const CTexteJava cl1(env, jsFichier1), cl2(env, jsFichier2), clMotDePasse(env, jsMotDePasse);
                            CJaugeJava clJauge(env, joJauge);
                            // Each connection stands next to its own file: n[0] with cl1 is
                            // written, n[1] with cl2 is read. Swapping the pairs would overwrite
                            // the source, and mixing them would look for a file on the other's
                            // connection.
                            return pi->bHCopieFichier2(n[0], cl1.psz(), n[1], cl2.psz(), o, clJauge.pi(), clMotDePasse.psz());
                          });
}
VJQB_NATIVE(jniHSupprimeFichier)(JNIEnv* env, jclass, jlong c, jlong nConnexion, jstring jsFichier, jint o) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CVide(nConnexion)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava clFichier(env, jsFichier);
    return pi->bHSupprimeFichierEx(n[0], clFichier.psz(), static_cast<unsigned>(o));
  });
}
VJQB_NATIVE(jniHSupprimeRepertoire)(JNIEnv* env, jclass, jlong c, jlong nConnexion, jstring jsRepertoire) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {CVide(nConnexion)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava clRepertoire(env, jsRepertoire);
    // The last argument is fixed at 0, as the Java native has no option to give.
    return pi->bHSupprimeRepertoire(n[0], clRepertoire.psz(), 0);
  });
}
// The query named by the handle, run from its SQL text.
VJQB_NATIVE(jniHExecuteRequeteSQL)(JNIEnv* env, jclass, jlong c, jlong f, jlong nConnexion, jint nMode, jstring jsSQL) -> jboolean {
  // The connection is optional: -1 reaches the engine as a null name and not as an empty one,
  // unlike in the copy and deletion natives.
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), CNull(nConnexion)}, [&](IQBContextExtended* pi, const CNoms& n) {
    const CTexteJava clSQL(env, jsSQL);
    return pi->bHExecuteRequeteSQL(n[0], n[1], nMode, clSQL.psz());
  });
}
// A stored query with its parameters as texts.
VJQB_NATIVE(jniHExecuteRequete)(JNIEnv* env, jclass, jlong c, jlong f, jlong nConnexion, jint nMode,
                                jobjectArray jaParametres) -> jboolean {
  return natives::NatifOp(env, c, eEchecNatif::RESULTAT, {F(f), CNull(nConnexion)}, [&](IQBContextExtended* pi, const CNoms& n) {
    // Filled by the conversion below, which allocates one value for each Java text and returns how
    // many: three texts give 3.
    CAny* pValeurs = nullptr;
    const int nNombre = CJavaUtil::jStringArray2CAnyArray(env, jaParametres, &pValeurs, nullptr);
    // The result is held in b so that the array can be freed before returning. The values must
    // last until the query has run.
    const bool b = pi->bHExecuteRequete(n[0], n[1], nMode, true, static_cast<unsigned>(nNombre), pValeurs);
    // Runs whether the query succeeded or not. The null matches the one given to the conversion,
    // which was asked for one array only.
    CJavaUtil::s_LibereTableaux(pValeurs, nullptr);
    return b;
  });
}
VJQB_NATIVE(jniHDbg)(JNIEnv* env, jclass, jlong c, jlong nConnexion, jint nCode, jstring jsTexte) -> jstring {
  return natives::NatifSur<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, {CVide(nConnexion)},
                                    [&](IQBContextExtended* pi, const CNoms& n, jstring& js) {
                                      const CTexteJava clTexte(env, jsTexte);
                                      wchar_t* psz = nullptr;
                                      const bool b = pi->bHDbg(&psz, n[0], static_cast<unsigned>(nCode), clTexte.psz());
                                      // Converts and frees the engine's text. Java gets null when
                                      // the operation failed or gave none, and no exception is
                                      // raised.
                                      js = jsTexteMoteur(env, pi, b, psz);
                                      return true;
                                    });
}

// Properties, throwing.
VJQB_NATIVE(jniGetPropFichierLong)(JNIEnv* env, jclass, jlong c, jlong f, jint nPropriete) -> jlong {
  return natives::NatifSur<jlong>(env, c, eEchecNatif::LEVE, 0, {F(f)}, [&](IQBContextExtended* pi, const CNoms& n, jlong& r) {
    CAny clValeur;
    // The name goes to the engine as resolved, null included, where jsProprieteTexte builds a
    // string of its own first. A failed read raises the error.
    if (!bProprieteSource(pi, n[0], 0, nPropriete, &clValeur)) return false;
    long long ll = 0;
    // The value is cast to type 9 before it is read as 64 bits, and a code up to 99 counts as
    // success for both calls. A property that cannot be turned into a number leaves r at 0 without
    // an exception, so the caller must ask for a numeric one.
    if (clValeur.__nCastTo(9, nullptr, 0) <= 99 && clValeur.nGetINT_64(&ll) <= 99) r = ll;
    return true;
  });
}
VJQB_NATIVE(jniGetPropFichierString)(JNIEnv* env, jclass, jlong c, jlong f, jint nPropriete) -> jstring {
  // Takes the same property numbers as the long form but casts to text, so it also serves for
  // numeric properties.
  return jsProprieteTexte(env, c, {F(f)}, false, 0, nPropriete);
}
VJQB_NATIVE(jniGetLangue)(JNIEnv* env, jclass, jlong c, jlong f, jlong k) -> jstring {
  // True goes with the two handles in the list: the property is asked under the item's full name,
  // with -1 as index.
  return jsProprieteTexte(env, c, {F(f), K(k)}, true, -1, kPROPRIETE_LANGUE);
}
VJQB_NATIVE(jniGetLangueDecrit)(JNIEnv* env, jclass, jlong c, jlong f, jlong k) -> jstring {
  // Differs from jniGetLangue only in the property number; the name and the index are made in the
  // same way.
  return jsProprieteTexte(env, c, {F(f), K(k)}, true, -1, kPROPRIETE_LANGUE_DECRITE);
}

}  // namespace vj
