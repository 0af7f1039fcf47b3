// The natives of the language's SQL functions and of the engine context's
// variables. The SQL functions run SQL text on a connection and read the
// result by lines and columns; the SQL state natives read the context's SQL
// variables (31 to 41) in place; jniGetVariableQB and jniSetVariableQB read
// and write the variables of a few storage kinds by number.
//
// Status rows answer the status the engine writes (0 unless it writes one),
// whatever the operation answers; text rows the empty Java string when the
// operation fails or gives nothing. Not loaded, a bad handle or a variable
// the context refuses: 0, false or null (jniSQLEnDehors: true).
#include <cstring>

#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"
#include "util/any/CAny.h"
#include "util/strings/CXYStringArray.h"
#include "util/values/CKLMemoImage.h"

namespace vj {

namespace {

using natives::CTexteJava;
using natives::eEchecNatif;

// The engine context's variables.
constexpr int kVAR_SQL_BASE = 31;
constexpr int kVAR_SQL_CONNEXION = 32;
constexpr int kVAR_SQL_EN_COURS = 33;
constexpr int kVAR_SQL_EN_DEHORS = 34;
constexpr int kVAR_SQL_ERREUR = 35;
constexpr int kVAR_SQL_MES_ERREUR = 36;
constexpr int kVAR_SQL_NB_COL = 37;
constexpr int kVAR_SQL_NB_LIG = 38;
constexpr int kVAR_SQL_RECUP_EN_COURS = 39;
constexpr int kVAR_SQL_REQUETE = 40;
constexpr int kVAR_SQL_TITRES = 41;

// The storage of the variables jniGetVariableQB and jniSetVariableQB take.
enum class eGenreVariable { AUCUN, TEXTE, BOOLEEN, ENTIER, ENTIER_LECTURE, ENTIER_64 };

eGenreVariable eGenre(int n) {
  switch (n) {
    case 5: case 43: case 70: case 71: case 92: case 93: return eGenreVariable::TEXTE;
    case 8: case 30: return eGenreVariable::BOOLEEN;
    case 22: case 42: case 47: case 48: case 78: return eGenreVariable::ENTIER;
    case 52: return eGenreVariable::ENTIER_LECTURE;
    case 27: case 96: return eGenreVariable::ENTIER_64;
    default: return eGenreVariable::AUCUN;
  }
}

// The storage of variable n, or null when the context has none.
template <class T>
T* pVariable(IQBContextExtended* pi, int n) {
  void* p = nullptr;
  if (!pi->bGetVariableAdresse(&p, n)) return nullptr;
  return static_cast<T*>(p);
}

// A SQL state native: f(storage) of the variable, the default without one.
template <class T, class R, class F>
R Etat(JNIEnv* env, jlong c, int nVariable, R rDefaut, F f) {
  return natives::Natif<R>(env, c, eEchecNatif::RESULTAT, rDefaut, [&](IQBContextExtended* pi, R& r) {
    if (const T* p = pVariable<T>(pi, nVariable)) r = f(*p);
    return true;
  });
}

jint EtatEntier(JNIEnv* env, jlong c, int nVariable) {
  return Etat<i32, jint>(env, c, nVariable, 0, [](i32 n) { return static_cast<jint>(n); });
}

jstring EtatTexte(JNIEnv* env, jlong c, int nVariable) {
  return Etat<CXYString<wchar_t>, jstring>(env, c, nVariable, nullptr, [env](const CXYString<wchar_t>& s) {
    return CJavaUtil::jstrConversionChaine(env, s.pszGet() != nullptr ? s.pszGet() : L"", -1);
  });
}

// The empty Java string.
jstring jsVide(JNIEnv* env) { return CJavaUtil::jstrConversionChaine(env, L"", 0); }

// A status row: f(context, &status) with the status at 0.
template <class F>
jint Statut(JNIEnv* env, jlong c, F f) {
  return natives::Natif<jint>(env, c, eEchecNatif::RESULTAT, 0, [&](IQBContextExtended* pi, jint& r) {
    int nStatut = 0;
    f(pi, &nStatut);
    r = nStatut;
    return true;
  });
}

// A row without result.
template <class F>
void SansResultat(JNIEnv* env, jlong c, F f) {
  natives::Natif<int>(env, c, eEchecNatif::RESULTAT, 0, [&](IQBContextExtended* pi, int&) {
    f(pi);
    return true;
  });
}

// A column value row: the value's text when it is neither null nor empty of
// type; else "".
template <class F>
jstring Valeur(JNIEnv* env, jlong c, F f) {
  return natives::Natif<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, [&](IQBContextExtended* pi, jstring& js) {
    CAny clValeur;
    if (f(pi, &clValeur) && !clValeur.bEstNull() && clValeur.nGetTypeCode() != 0) {
      js = CJavaUtil::jstrConversionChaine(env, &clValeur);
    }
    if (js == nullptr) js = jsVide(env);
    return true;
  });
}

// An engine text row: the text when the operation gives a non-empty one,
// else ""; the engine's text freed.
template <class F>
jstring TexteMoteur(JNIEnv* env, jlong c, F f) {
  return natives::Natif<jstring>(env, c, eEchecNatif::RESULTAT, nullptr, [&](IQBContextExtended* pi, jstring& js) {
    wchar_t* psz = nullptr;
    const bool b = f(pi, &psz);
    if (b && psz != nullptr && psz[0] != 0) js = CJavaUtil::jstrConversionChaine(env, psz, -1);
    if (psz != nullptr) pi->FreeMemory(psz);
    if (js == nullptr) js = jsVide(env);
    return true;
  });
}

// Casts the value to nType and reads its number, accepted when the type is
// then one of the accepted ones.
bool bNombre(CAny& clValeur, unsigned short nType, long long* pll) {
  if (clValeur.__nCastTo(nType, nullptr, 1) > 99) return false;
  const u16 w = clValeur.nGetType();
  if (nType == 9) {
    return w == 9 && clValeur.nGetINT_64(pll) <= 99;
  }
  if (w != 1 && w != 4 && w != 8) return false;
  u32 n = 0;
  std::memcpy(&n, clValeur.pGetValeur(), w == 1 ? 1 : sizeof n);
  *pll = w == 4 ? static_cast<long long>(n) : static_cast<long long>(static_cast<i32>(n));
  return true;
}

}  // namespace

// ---- SQL state

VJQB_NATIVE(jniSQLBase)(JNIEnv* env, jclass, jlong c) -> jstring { return EtatTexte(env, c, kVAR_SQL_BASE); }
VJQB_NATIVE(jniSQLConnexion)(JNIEnv* env, jclass, jlong c) -> jint { return EtatEntier(env, c, kVAR_SQL_CONNEXION); }
VJQB_NATIVE(jniSQLEnCours)(JNIEnv* env, jclass, jlong c) -> jint { return EtatEntier(env, c, kVAR_SQL_EN_COURS); }
VJQB_NATIVE(jniSQLEnDehors)(JNIEnv* env, jclass, jlong c) -> jboolean {
  return Etat<i32, jboolean>(env, c, kVAR_SQL_EN_DEHORS, JNI_TRUE,
                             [](i32 n) { return n == 1 ? JNI_TRUE : JNI_FALSE; });
}
VJQB_NATIVE(jniSQLErreur)(JNIEnv* env, jclass, jlong c) -> jstring { return EtatTexte(env, c, kVAR_SQL_ERREUR); }
VJQB_NATIVE(jniSQLMesErreur)(JNIEnv* env, jclass, jlong c) -> jstring { return EtatTexte(env, c, kVAR_SQL_MES_ERREUR); }
VJQB_NATIVE(jniSQLNbCol)(JNIEnv* env, jclass, jlong c) -> jint { return EtatEntier(env, c, kVAR_SQL_NB_COL); }
VJQB_NATIVE(jniSQLNbLig)(JNIEnv* env, jclass, jlong c) -> jint { return EtatEntier(env, c, kVAR_SQL_NB_LIG); }
VJQB_NATIVE(jniSQLRecupEnCours)(JNIEnv* env, jclass, jlong c) -> jboolean {
  return Etat<i32, jboolean>(env, c, kVAR_SQL_RECUP_EN_COURS, JNI_FALSE,
                             [](i32 n) { return n == 1 ? JNI_TRUE : JNI_FALSE; });
}
VJQB_NATIVE(jniSQLRequete)(JNIEnv* env, jclass, jlong c) -> jint { return EtatEntier(env, c, kVAR_SQL_REQUETE); }
VJQB_NATIVE(jniSQLTitreCol)(JNIEnv* env, jclass, jlong c) -> jobjectArray {
  return Etat<CXYStringArray<wchar_t>, jobjectArray>(env, c, kVAR_SQL_TITRES, nullptr, [env](const CXYStringArray<wchar_t>& tab) {
    return CJavaUtil::jclKLDSTRArray2StringArray(env, const_cast<CXYStringArray<wchar_t>*>(&tab));
  });
}

// ---- SQL functions with a status

// (J context, S source, S user, S password, S database, S kind, S provider, S) I:
// the seventh text converted, not used.
VJQB_NATIVE(jniSQLConnecte)(JNIEnv* env, jclass, jlong c, jstring js1, jstring js2, jstring js3, jstring js4,
                            jstring js5, jstring js6, jstring js7) -> jint {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3), t4(env, js4), t5(env, js5), t6(env, js6), t7(env, js7);
    pi->bSQLConnecte(pn, t1.psz(), t2.psz(), t3.psz(), t4.psz(), t5.psz(), t6.psz());
  });
}

VJQB_NATIVE(jniSQLDeconnecte)(JNIEnv* env, jclass, jlong c) -> jint {
  return Statut(env, c, [](IQBContextExtended* pi, int* pn) { pi->bSQLDeconnecte(pn); });
}

VJQB_NATIVE(jniSQLChangeConnexion)(JNIEnv* env, jclass, jlong c, jint nConnexion) -> jint {
  return Statut(env, c, [nConnexion](IQBContextExtended* pi, int* pn) {
    pi->bSQLChangeConnexion(pn, static_cast<unsigned int>(nConnexion));
  });
}

// (J context, S query, S SQL text) I: the engine takes the SQL text first.
VJQB_NATIVE(jniSQLExec)(JNIEnv* env, jclass, jlong c, jstring jsRequete, jstring jsSQL) -> jint {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
    const CTexteJava clRequete(env, jsRequete), clSQL(env, jsSQL);
    pi->bSQLExec(pn, clSQL.psz(), clRequete.psz());
  });
}

VJQB_NATIVE(jniSQLFerme)(JNIEnv* env, jclass, jlong c, jstring jsRequete) -> jint {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
    const CTexteJava clRequete(env, jsRequete);
    pi->bSQLFerme(pn, clRequete.psz());
  });
}

VJQB_NATIVE(jniSQLAvance)(JNIEnv* env, jclass, jlong c, jstring jsRequete) -> jint {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
    const CTexteJava clRequete(env, jsRequete);
    pi->bSQLAvance(pn, clRequete.psz());
  });
}

VJQB_NATIVE(jniSQLBloque)(JNIEnv* env, jclass, jlong c, jstring jsRequete, jstring jsTexte) -> jint {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
    const CTexteJava clRequete(env, jsRequete), clTexte(env, jsTexte);
    pi->bSQLBloque(pn, clRequete.psz(), clTexte.psz());
  });
}

VJQB_NATIVE(jniSQLModifie)(JNIEnv* env, jclass, jlong c, jstring jsRequete, jint n, jstring jsTexte) -> jint {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
    const CTexteJava clRequete(env, jsRequete), clTexte(env, jsTexte);
    pi->bSQLModifie(pn, clRequete.psz(), n, clTexte.psz());
  });
}

VJQB_NATIVE(jniSQLReqExiste)(JNIEnv* env, jclass, jlong c, jstring jsRequete) -> jint {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
    const CTexteJava clRequete(env, jsRequete);
    pi->bSQLReqExiste(pn, clRequete.psz());
  });
}

// (J context, I mode) Z: true when the status is 1.
VJQB_NATIVE(jniSQLTransaction)(JNIEnv* env, jclass, jlong c, jint nMode) -> jboolean {
  return Statut(env, c, [nMode](IQBContextExtended* pi, int* pn) { pi->bSQLTransaction(pn, nMode, nullptr); }) == 1
             ? JNI_TRUE
             : JNI_FALSE;
}

VJQB_NATIVE(jniSQLTransactionSurConnexion)(JNIEnv* env, jclass, jlong c, jint nMode, jstring jsConnexion) -> jboolean {
  return Statut(env, c, [&](IQBContextExtended* pi, int* pn) {
           const CTexteJava clConnexion(env, jsConnexion);
           pi->bSQLTransaction(pn, nMode, clConnexion.psz());
         }) == 1
             ? JNI_TRUE
             : JNI_FALSE;
}

// ---- SQL functions without a result

VJQB_NATIVE(jniSQLPremier)(JNIEnv* env, jclass, jlong c, jstring jsRequete, jint n) -> void {
  SansResultat(env, c, [&](IQBContextExtended* pi) {
    const CTexteJava clRequete(env, jsRequete);
    pi->bSQLPremier(clRequete.psz(), n);
  });
}

#define VJQB_SQL_REQUETE(nom, operation)                                        \
  VJQB_NATIVE(nom)(JNIEnv * env, jclass, jlong c, jstring jsRequete)->void {    \
    SansResultat(env, c, [&](IQBContextExtended* pi) {                          \
      const CTexteJava clRequete(env, jsRequete);                               \
      pi->operation(clRequete.psz());                                           \
    });                                                                         \
  }
VJQB_SQL_REQUETE(jniSQLDernier, bSQLDernier)
VJQB_SQL_REQUETE(jniSQLSuivant, bSQLSuivant)
VJQB_SQL_REQUETE(jniSQLPrecedent, bSQLPrecedent)
VJQB_SQL_REQUETE(jniSQLInfoGene, bSQLInfoGene)
#undef VJQB_SQL_REQUETE

VJQB_NATIVE(jniSQLPositionne)(JNIEnv* env, jclass, jlong c, jstring jsRequete, jint n) -> void {
  SansResultat(env, c, [&](IQBContextExtended* pi) {
    const CTexteJava clRequete(env, jsRequete);
    pi->bSQLPositionne(clRequete.psz(), n);
  });
}

// ---- column values and descriptions

#define VJQB_SQL_VALEUR(nom, operation)                                                          \
  VJQB_NATIVE(nom)(JNIEnv * env, jclass, jlong c, jstring jsRequete, jint nColonne)->jstring {   \
    return Valeur(env, c, [&](IQBContextExtended* pi, CAny* pcl) {                               \
      const CTexteJava clRequete(env, jsRequete);                                                \
      return pi->operation(pcl, clRequete.psz(), nColonne);                                      \
    });                                                                                          \
  }
VJQB_SQL_VALEUR(jniSQLCol, bSQLCol)
VJQB_SQL_VALEUR(jniSQLLitCol, bSQLLitCol)
VJQB_SQL_VALEUR(jniSQLLitMemoTexte, bSQLLitMemoText)
#undef VJQB_SQL_VALEUR

// (J context, S query, I column) byte[]: the memo's bytes, an empty array
// when there is none.
VJQB_NATIVE(jniSQLLitMemo)(JNIEnv* env, jclass, jlong c, jstring jsRequete, jint nColonne) -> jbyteArray {
  return natives::Natif<jbyteArray>(env, c, eEchecNatif::RESULTAT, nullptr, [&](IQBContextExtended* pi, jbyteArray& jba) {
    const CTexteJava clRequete(env, jsRequete);
    CKLMemoImage* pclMemo = nullptr;
    if (pi->bSQLLitMemo(&pclMemo, clRequete.psz(), nColonne) && pclMemo != nullptr) {
      const CKLBIN* pclContenu = pclMemo->pclGetBinDataEx();
      if (pclContenu != nullptr && pclContenu->nGetTaille() > 0) {
        jba = CJavaUtil::Buffer2jbyteArray(env, pclContenu->pbyGet(), static_cast<std::size_t>(pclContenu->nGetTaille()));
      }
    }
    if (pclMemo != nullptr) pclMemo->dwRelease();
    if (jba == nullptr && !env->ExceptionCheck()) jba = env->NewByteArray(0);
    return true;
  });
}

VJQB_NATIVE(jniSQLColonne)(JNIEnv* env, jclass, jlong c, jstring jsRequete, jboolean b) -> jstring {
  return TexteMoteur(env, c, [&](IQBContextExtended* pi, wchar_t** ppsz) {
    const CTexteJava clRequete(env, jsRequete);
    return pi->bSQLColonneReq(ppsz, clRequete.psz(), b != JNI_FALSE ? 1 : 0);
  });
}

VJQB_NATIVE(jniSQLColonneTable)(JNIEnv* env, jclass, jlong c, jint n, jstring jsTable, jboolean b) -> jstring {
  return TexteMoteur(env, c, [&](IQBContextExtended* pi, wchar_t** ppsz) {
    const CTexteJava clTable(env, jsTable);
    return pi->bSQLColonne(ppsz, static_cast<unsigned int>(n), clTable.psz(), b != JNI_FALSE);
  });
}

VJQB_NATIVE(jniSQLListeTables)(JNIEnv* env, jclass, jlong c, jboolean b1, jboolean b2) -> jstring {
  return TexteMoteur(env, c, [&](IQBContextExtended* pi, wchar_t** ppsz) {
    return pi->bSQLListeTables(ppsz, b1 != JNI_FALSE, b2 != JNI_FALSE);
  });
}

VJQB_NATIVE(jniSQLFormatColonne)(JNIEnv* env, jclass, jlong c) -> jstring {
  return TexteMoteur(env, c, [](IQBContextExtended* pi, wchar_t** ppsz) { return pi->bSQLFormatColonne(ppsz); });
}

// ---- engine variables

// (J context, I number) value object: null for a number of no kind or one
// the context refuses.
VJQB_NATIVE(jniGetVariableQB)(JNIEnv* env, jclass, jlong c, jint nVariable) -> jobject {
  return natives::Natif<jobject>(env, c, eEchecNatif::RESULTAT, nullptr, [&](IQBContextExtended* pi, jobject& jo) {
    void* p = nullptr;
    const eGenreVariable e = eGenre(nVariable);
    if (e == eGenreVariable::AUCUN || !pi->bGetVariableAdresse(&p, nVariable) || p == nullptr) return true;
    CAny clValeur;
    switch (e) {
      case eGenreVariable::TEXTE: {
        const auto* ps = static_cast<const CXYString<wchar_t>*>(p);
        clValeur.__SetType(16);
        clValeur.pclGetKind()->SetValue(ps);
        break;
      }
      case eGenreVariable::BOOLEEN: {
        const u32 n = *static_cast<const i32*>(p) != 0 ? 1 : 0;
        clValeur.__SetType(1);
        std::memcpy(clValeur.pGetValeur(), &n, sizeof n);
        break;
      }
      case eGenreVariable::ENTIER:
      case eGenreVariable::ENTIER_LECTURE:
        clValeur.__SetType(8);
        std::memcpy(clValeur.pGetValeur(), p, sizeof(i32));
        break;
      case eGenreVariable::ENTIER_64:
        clValeur.__SetType(9);
        std::memcpy(clValeur.pGetValeur(), p, sizeof(i64));
        break;
      case eGenreVariable::AUCUN:
        break;
    }
    clValeur.SetFlags(0);
    jo = CJavaUtil::jclAny2VJObjet(env, clValeur);
    return true;
  });
}

// (J context, I number, value object) Z: false, the variable unchanged, for
// a number of no kind, a read-only one, or a value that fails its check.
VJQB_NATIVE(jniSetVariableQB)(JNIEnv* env, jclass, jlong c, jint nVariable, jobject joValeur) -> jboolean {
  return natives::Natif<jboolean>(env, c, eEchecNatif::RESULTAT, JNI_FALSE, [&](IQBContextExtended* pi, jboolean& b) {
    CAny clValeur;
    CJavaUtil::VJObjet2Any(env, joValeur, clValeur);
    void* p = nullptr;
    if (!pi->bGetVariableAdresse(&p, nVariable) || p == nullptr) return true;
    long long ll = 0;
    switch (eGenre(nVariable)) {
      case eGenreVariable::TEXTE: {
        CXYString<wchar_t> s;
        if (clValeur.__nFillString(&s, nullptr) > 99) return true;
        *static_cast<CXYString<wchar_t>*>(p) = s;
        break;
      }
      case eGenreVariable::BOOLEEN:
        if (!bNombre(clValeur, 1, &ll)) return true;
        *static_cast<i32*>(p) = static_cast<i32>(ll);
        break;
      case eGenreVariable::ENTIER:
        if (!bNombre(clValeur, 8, &ll)) return true;
        *static_cast<i32*>(p) = static_cast<i32>(ll);
        break;
      case eGenreVariable::ENTIER_64:
        if (clValeur.bEstNull() || !bNombre(clValeur, 9, &ll)) return true;
        *static_cast<i64*>(p) = ll;
        break;
      case eGenreVariable::ENTIER_LECTURE:
      case eGenreVariable::AUCUN:
        return true;
    }
    pi->EcritVariable(nVariable);
    b = JNI_TRUE;
    return true;
  });
}

}  // namespace vj
