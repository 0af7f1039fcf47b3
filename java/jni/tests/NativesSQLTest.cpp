// The SQL natives and the engine variables over an engine context of the
// test's (the run-time taken as loaded, ChargeurSimule.h): what each row
// hands the engine and makes of its answers, the SQL variables read in
// place, and each kind of variable read and written through value objects.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "java/jni/CTableHandles.h"
#include "java/jni/tests/ChargeurSimule.h"
#include "java/jni/tests/JVMTest.h"
#include "java/jni/tests/TestNatives.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYStringArray.h"
#include "util/values/CKLMemoImage.h"

#define VJQB_DECLARE(r, nom, ...) r JNICALL Java_talmor_vjjava_database_qb_VJQB_##nom(JNIEnv*, jclass, __VA_ARGS__);
extern "C" {
VJQB_DECLARE(jstring, jniSQLBase, jlong)
VJQB_DECLARE(jint, jniSQLNbLig, jlong)
VJQB_DECLARE(jboolean, jniSQLEnDehors, jlong)
VJQB_DECLARE(jboolean, jniSQLRecupEnCours, jlong)
VJQB_DECLARE(jstring, jniSQLMesErreur, jlong)
VJQB_DECLARE(jobjectArray, jniSQLTitreCol, jlong)
VJQB_DECLARE(jint, jniSQLConnecte, jlong, jstring, jstring, jstring, jstring, jstring, jstring, jstring)
VJQB_DECLARE(jint, jniSQLExec, jlong, jstring, jstring)
VJQB_DECLARE(jint, jniSQLModifie, jlong, jstring, jint, jstring)
VJQB_DECLARE(jboolean, jniSQLTransaction, jlong, jint)
VJQB_DECLARE(jboolean, jniSQLTransactionSurConnexion, jlong, jint, jstring)
VJQB_DECLARE(void, jniSQLPremier, jlong, jstring, jint)
VJQB_DECLARE(void, jniSQLSuivant, jlong, jstring)
VJQB_DECLARE(jstring, jniSQLCol, jlong, jstring, jint)
VJQB_DECLARE(jbyteArray, jniSQLLitMemo, jlong, jstring, jint)
VJQB_DECLARE(jstring, jniSQLColonneTable, jlong, jint, jstring, jboolean)
VJQB_DECLARE(jstring, jniSQLFormatColonne, jlong)
VJQB_DECLARE(jobject, jniGetVariableQB, jlong, jint)
VJQB_DECLARE(jboolean, jniSetVariableQB, jlong, jint, jobject)
}

namespace {

using vj::CAny;

std::wstring sArgSQL(const wchar_t* psz) { return psz == nullptr ? L"null" : psz[0] == 0 ? L"''" : psz; }

wchar_t* pszNouveau(const std::wstring& s) {
  auto* psz = new wchar_t[s.size() + 1];
  std::wcscpy(psz, s.c_str());
  return psz;
}

// The context of the test: SQL operations write one line and set the
// status to m_nStatut; the variables are its own storage.
class CContexteSQL final : public vj::test::CQBContextNeutre {
 public:
  void Note(std::wstring s) { m_tabJournal.push_back(std::move(s)); }
  vj::CXError* pclGetError() override { return &m_clErreur; }
  void FreeMemory(void* p) override { delete[] static_cast<wchar_t*>(p); }

  bool bSQLConnecte(int* pn, const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d, const wchar_t* e,
                    const wchar_t* f) override {
    Note(L"bSQLConnecte " + sArgSQL(a) + L" " + sArgSQL(b) + L" " + sArgSQL(c) + L" " + sArgSQL(d) + L" " + sArgSQL(e) +
         L" " + sArgSQL(f) + L" from " + std::to_wstring(*pn));
    *pn = m_nStatut;
    return false;
  }
  bool bSQLExec(int* pn, const wchar_t* pszSQL, const wchar_t* pszRequete) override {
    Note(L"bSQLExec sql=" + sArgSQL(pszSQL) + L" query=" + sArgSQL(pszRequete));
    *pn = m_nStatut;
    return false;
  }
  bool bSQLModifie(int* pn, const wchar_t* q, int n, const wchar_t* v) override {
    Note(L"bSQLModifie " + sArgSQL(q) + L" " + std::to_wstring(n) + L" " + sArgSQL(v));
    *pn = m_nStatut;
    return true;
  }
  bool bSQLTransaction(int* pn, int nMode, const wchar_t* c) override {
    Note(L"bSQLTransaction " + std::to_wstring(nMode) + L" " + sArgSQL(c));
    *pn = m_nStatut;
    return true;
  }
  bool bSQLPremier(const wchar_t* q, int n) override {
    Note(L"bSQLPremier " + sArgSQL(q) + L" " + std::to_wstring(n));
    return false;
  }
  bool bSQLSuivant(const wchar_t* q) override {
    Note(L"bSQLSuivant " + sArgSQL(q));
    return false;
  }
  bool bSQLCol(CAny* pcl, const wchar_t* q, int n) override {
    Note(L"bSQLCol " + sArgSQL(q) + L" " + std::to_wstring(n));
    *pcl = m_clColonne;
    return true;
  }
  bool bSQLLitMemo(vj::CKLMemoImage** pp, const wchar_t*, int n) override {
    if (n == 0) return false;
    auto* pcl = new vj::CKLMemoImage();
    pcl->dwAddRef();
    if (n == 2) {
      const unsigned char tab[] = {1, 0, 255};
      pcl->SetBinData(vj::CKLBIN(tab, 3));
    }
    *pp = pcl;
    return true;
  }
  bool bSQLColonne(wchar_t** pp, unsigned int n, const wchar_t* t, bool b) override {
    Note(L"bSQLColonne " + std::to_wstring(n) + L" " + sArgSQL(t) + (b ? L" true" : L" false"));
    *pp = pszNouveau(L"A\tB");
    return true;
  }
  bool bSQLFormatColonne(wchar_t** pp) override {
    *pp = pszNouveau(L"");
    return true;
  }
  bool bGetVariableAdresse(void** pp, int n) override {
    void* p = nullptr;
    switch (n) {
      case 5: case 31: case 36: p = &m_tabTextes[n]; break;
      case 41: p = &m_tabTitres; break;
      case 27: case 96: p = &m_tab64[n]; break;
      case 77: p = &m_tab64[n]; break;  // a number of no kind the natives take
      default: if (n != 99) p = &m_tab32[n]; break;
    }
    *pp = p;
    return p != nullptr;
  }
  void EcritVariable(int n) override { Note(L"EcritVariable " + std::to_wstring(n)); }

  vj::_CXErrorModule11 m_clErreur;
  std::vector<std::wstring> m_tabJournal;
  int m_nStatut = 0;
  CAny m_clColonne;
  std::map<int, vj::CXYString<wchar_t>> m_tabTextes;
  std::map<int, vj::i32> m_tab32;
  std::map<int, vj::i64> m_tab64;
  vj::CXYStringArray<wchar_t> m_tabTitres;
};

class NativesSQL : public vj::test::CTestNatives<CContexteSQL> {
 protected:
  void SetUp() override {
    CTestNatives::SetUp();
  }
  void TearDown() override {
    m_clCtx.m_clColonne = CAny();
    m_clCtx.m_tabTextes.clear();
    m_clCtx.m_tabTitres.__LibereTableau();
    CTestNatives::TearDown();
  }
  // A value object of the test jar's classes.
  jobject joValeur(const char* pszClasse, const char* pszSignature, jvalue v) {
    jclass jc = m_env->FindClass(pszClasse);
    return m_env->NewObjectA(jc, m_env->GetMethodID(jc, "<init>", pszSignature), &v);
  }
  // A value object as "kind:text".
  std::wstring sObjet(jobject jo) {
    if (jo == nullptr) return L"<null>";
    jclass jc = m_env->FindClass("talmor/vjjava/core/VJObjet");
    const jint k = m_env->CallIntMethod(jo, m_env->GetMethodID(jc, "getTypeVar", "()I"));
    if (m_env->ExceptionCheck()) return L"<exception>";
    auto jsTexte = static_cast<jstring>(m_env->CallObjectMethod(jo, m_env->GetMethodID(jc, "getString", "()Ljava/lang/String;")));
    if (m_env->ExceptionCheck()) return L"<exception>";
    return std::to_wstring(k) + L":" + sJava(jsTexte);
  }

};

TEST_F(NativesSQL, StatusRowsAnswerTheEngineStatus) {
  m_clCtx.m_nStatut = 3;
  // The seventh text is not used; the status starts at 0.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLConnecte(m_env, nullptr, m_h, js(L"S"), js(L"U"), js(L"M"), js(L"B"),
                                                               js(L"T"), js(L"P"), js(L"X")),
            3);
  EXPECT_EQ(sDernier(), L"bSQLConnecte S U M B T P from 0");
  // The engine takes the SQL text first, the query's name second.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLExec(m_env, nullptr, m_h, js(L"REQ"), js(L"SELECT 1")), 3);
  EXPECT_EQ(sDernier(), L"bSQLExec sql=SELECT 1 query=REQ");
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLModifie(m_env, nullptr, m_h, js(L"REQ"), 2, js(L"v")), 3);
  EXPECT_EQ(sDernier(), L"bSQLModifie REQ 2 v");
  // A transaction succeeds when the status is 1.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLTransaction(m_env, nullptr, m_h, 1), JNI_FALSE);
  EXPECT_EQ(sDernier(), L"bSQLTransaction 1 null");
  m_clCtx.m_nStatut = 1;
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLTransactionSurConnexion(m_env, nullptr, m_h, 2, js(L"C")), JNI_TRUE);
  EXPECT_EQ(sDernier(), L"bSQLTransaction 2 C");
  Java_talmor_vjjava_database_qb_VJQB_jniSQLPremier(m_env, nullptr, m_h, js(L"REQ"), 5);
  EXPECT_EQ(sDernier(), L"bSQLPremier REQ 5");
  Java_talmor_vjjava_database_qb_VJQB_jniSQLSuivant(m_env, nullptr, m_h, js(L"REQ"));
  EXPECT_EQ(sDernier(), L"bSQLSuivant REQ");
}

TEST_F(NativesSQL, ColumnsAreTextsAndMemosArrays) {
  // A null column, an empty value: "".
  m_clCtx.m_clColonne.__SetType(16);
  m_clCtx.m_clColonne.SetNull(true);
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniSQLCol(m_env, nullptr, m_h, js(L"REQ"), 2)), L"");
  EXPECT_EQ(sDernier(), L"bSQLCol REQ 2");
  m_clCtx.m_clColonne = CAny();
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniSQLCol(m_env, nullptr, m_h, js(L"REQ"), 2)), L"");
  m_clCtx.m_clColonne.__SetType(16);
  vj::CXYString<wchar_t> s(L"Dupont");
  m_clCtx.m_clColonne.pclGetKind()->SetValue(&s);
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniSQLCol(m_env, nullptr, m_h, js(L"REQ"), 1)), L"Dupont");
  // A memo: its bytes; none, or one without content: an empty array.
  for (const int nColonne : {0, 1, 2}) {
    jbyteArray jba = Java_talmor_vjjava_database_qb_VJQB_jniSQLLitMemo(m_env, nullptr, m_h, js(L"REQ"), nColonne);
    ASSERT_NE(jba, nullptr) << nColonne;
    EXPECT_EQ(m_env->GetArrayLength(jba), nColonne == 2 ? 3 : 0);
  }
  // Engine texts: the text, "" for an empty one.
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniSQLColonneTable(m_env, nullptr, m_h, 4, js(L"T"), JNI_TRUE)), L"A\tB");
  EXPECT_EQ(sDernier(), L"bSQLColonne 4 T true");
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniSQLFormatColonne(m_env, nullptr, m_h)), L"");
}

TEST_F(NativesSQL, TheSQLStateIsReadInPlace) {
  m_clCtx.m_tabTextes[31] = vj::CXYString<wchar_t>(L"ODBC");
  m_clCtx.m_tabTextes[36] = vj::CXYString<wchar_t>(L"refus");
  m_clCtx.m_tab32[38] = 12;
  m_clCtx.m_tab32[34] = 0;
  m_clCtx.m_tab32[39] = 1;
  m_clCtx.m_tabTitres.xAjoute(vj::CXYString<wchar_t>(L"Nom"));
  m_clCtx.m_tabTitres.xAjoute(vj::CXYString<wchar_t>(L""));
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniSQLBase(m_env, nullptr, m_h)), L"ODBC");
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniSQLMesErreur(m_env, nullptr, m_h)), L"refus");
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLNbLig(m_env, nullptr, m_h), 12);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLEnDehors(m_env, nullptr, m_h), JNI_FALSE);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLRecupEnCours(m_env, nullptr, m_h), JNI_TRUE);
  jobjectArray ja = Java_talmor_vjjava_database_qb_VJQB_jniSQLTitreCol(m_env, nullptr, m_h);
  ASSERT_NE(ja, nullptr);
  ASSERT_EQ(m_env->GetArrayLength(ja), 2);
  EXPECT_EQ(sJava(static_cast<jstring>(m_env->GetObjectArrayElement(ja, 0))), L"Nom");
  EXPECT_EQ(sJava(static_cast<jstring>(m_env->GetObjectArrayElement(ja, 1))), L"");
  // A bad handle: the values of a run-time not loaded.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLEnDehors(m_env, nullptr, 0), JNI_TRUE);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSQLBase(m_env, nullptr, 0), nullptr);
  EXPECT_EQ(vj::CMainCommun11::gpclLastError->nGetUserErrorCode(), 110015u);
}

// Each kind of variable round-trips through value objects; a read-only
// one, one of no kind and a value that fails its check change nothing.
TEST_F(NativesSQL, EachKindOfVariableRoundTrips) {
  jvalue v{};
  const struct {
    int nVariable;
    const char* pszClasse;
    const char* pszSignature;
    std::function<jvalue()> f;
    const wchar_t* pszLu;
  } tab[] = {
      {5, "talmor/vjjava/core/types/VJChaine", "(Ljava/lang/String;)V", [&] { jvalue x{}; x.l = js(L"texte\u00e9"); return x; }, L"16:texte\u00e9"},
      {8, "talmor/vjjava/core/types/VJBooleen", "(Z)V", [] { jvalue x{}; x.z = JNI_TRUE; return x; }, L"1:true"},
      {22, "talmor/vjjava/core/types/VJEntier", "(I)V", [] { jvalue x{}; x.i = -7; return x; }, L"8:-7"},
      {27, "talmor/vjjava/core/types/VJEntier8", "(J)V", [] { jvalue x{}; x.j = 1LL << 40; return x; }, L"9:1099511627776"},
  };
  for (const auto& st : tab) {
    jobject jo = joValeur(st.pszClasse, st.pszSignature, st.f());
    EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSetVariableQB(m_env, nullptr, m_h, st.nVariable, jo), JNI_TRUE)
        << st.nVariable;
    EXPECT_EQ(sDernier(), L"EcritVariable " + std::to_wstring(st.nVariable));
    EXPECT_EQ(sObjet(Java_talmor_vjjava_database_qb_VJQB_jniGetVariableQB(m_env, nullptr, m_h, st.nVariable)), st.pszLu);
  }
  // 52 is read, never written.
  m_clCtx.m_tab32[52] = 30000;
  v.i = 5;
  jobject jo = joValeur("talmor/vjjava/core/types/VJEntier", "(I)V", v);
  const std::size_t n = m_clCtx.m_tabJournal.size();
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSetVariableQB(m_env, nullptr, m_h, 52, jo), JNI_FALSE);
  EXPECT_EQ(sObjet(Java_talmor_vjjava_database_qb_VJQB_jniGetVariableQB(m_env, nullptr, m_h, 52)), L"8:30000");
  // A number of no kind, one the context refuses.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSetVariableQB(m_env, nullptr, m_h, 77, jo), JNI_FALSE);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniGetVariableQB(m_env, nullptr, m_h, 77), nullptr);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniGetVariableQB(m_env, nullptr, m_h, 99), nullptr);
  // A text that is no boolean leaves variable 8 as it was.
  v.l = js(L"abc");
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSetVariableQB(
                m_env, nullptr, m_h, 8, joValeur("talmor/vjjava/core/types/VJChaine", "(Ljava/lang/String;)V", v)),
            JNI_FALSE);
  EXPECT_EQ(m_clCtx.m_tab32[8], 1);
  // A text into a 64-bit variable that it does not convert to.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniSetVariableQB(
                m_env, nullptr, m_h, 96, joValeur("talmor/vjjava/core/types/VJChaine", "(Ljava/lang/String;)V", v)),
            JNI_FALSE);
  EXPECT_EQ(m_clCtx.m_tabJournal.size(), n);
}

}  // namespace
