// The connection and transaction natives over an engine context of the
// test's that writes down what it is asked (the run-time taken as loaded,
// ChargeurSimule.h): the arguments each row hands the engine, the meaning of
// the connection handle -1 in each row, and the bad-handle error of the rows
// that need a connection.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

// Spells out the exported name of each native, so that the tests can call it as a plain C++
// function. The environment and class parameters come first in each row, and the list given to the
// macro starts with what Java passes, here the context handle.
#define VJQB_DECLARE(r, nom, ...) r JNICALL Java_talmor_vjjava_database_qb_VJQB_##nom(JNIEnv*, jclass, __VA_ARGS__);
extern "C" {
// Names with C linkage carry no parameter types: a list that differs from the native's definition
// still links and then passes wrong arguments, so the two must be kept equal by hand. A suffix
// such as __JJ is JNI's mark for an overloaded native, two Java longs here, and is part of the
// name.
VJQB_DECLARE(jlong, jniGetIdFichierQB, jlong, jstring)
VJQB_DECLARE(jlong, jniGetIdConnexionQB, jlong, jstring)
VJQB_DECLARE(void, jniLibererIdFichier__JJ, jlong, jlong)
VJQB_DECLARE(void, jniLibererIdConnexion, jlong, jlong)
VJQB_DECLARE(jboolean, jniHDecritConnexion, jlong, jstring, jstring, jstring, jstring, jstring, jstring, jint, jstring, jint)
VJQB_DECLARE(jboolean, jniHOuvreNouvelleConnexion, jlong, jlong, jstring, jstring, jstring, jstring, jstring, jint,
             jstring, jint)
VJQB_DECLARE(jboolean, jniHOuvreConnexion, jlong, jlong)
VJQB_DECLARE(jboolean, jniHFermeConnexion, jlong, jlong)
VJQB_DECLARE(jboolean, jniHChangeConnexion__JLjava_lang_String_2J, jlong, jstring, jlong)
VJQB_DECLARE(jboolean, jniHChangeConnexion__JJJ, jlong, jlong, jlong)
VJQB_DECLARE(jboolean, jniHChangeConnexionTous, jlong, jlong)
VJQB_DECLARE(jboolean, jniHReconnecte, jlong)
VJQB_DECLARE(jboolean, jniHTransactionDebut, jlong, jstring, jstring)
VJQB_DECLARE(jboolean, jniHTransactionFin, jlong)
VJQB_DECLARE(jboolean, jniHTransactionAnnule, jlong, jstring)
VJQB_DECLARE(jboolean, jniHTransactionDebutSurConnexion, jlong, jlong, jstring, jstring)
VJQB_DECLARE(jboolean, jniHTransactionFinSurConnexion, jlong, jlong)
VJQB_DECLARE(jboolean, jniHTransactionAnnuleSurConnexion, jlong, jlong)
VJQB_DECLARE(jstring, jniHTransactionListe, jlong, jlong)
VJQB_DECLARE(jboolean, jniHTransactionInterrompue, jlong, jstring)
VJQB_DECLARE(jboolean, jniHTransactionLibere, jlong, jlong)
VJQB_DECLARE(jboolean, jniHTransactionLibereEnreg, jlong, jlong, jlong)
VJQB_DECLARE(jboolean, jniHGereTransaction__JJZ, jlong, jlong, jboolean)
VJQB_DECLARE(jboolean, jniHGereTransaction__JLjava_lang_String_2Z, jlong, jstring, jboolean)
VJQB_DECLARE(jboolean, jniHGereTransactionTous, jlong, jboolean)
}

namespace {

// Keeps a null text apart from an empty one in the journal. The rows depend on the difference: a
// change of connection to -1 must give the empty name, written '', while the end of a local
// transaction must give null.
std::wstring sArgCnx(const wchar_t* psz) { return psz == nullptr ? L"null" : psz[0] == 0 ? L"''" : psz; }

// Every operation writes one line and answers m_bReussit.
class CContexteConnexions final : public vj::test::CQBContextNeutre {
 public:
  // Takes any number of texts, none included: bHReconnecte passes none and its line is the bare
  // operation name. Numbers are turned into text by the caller; the temporary strings behind their
  // c_str() live until Note returns, and the line holds its own copy by then.
  template <class... T>
  bool Note(const wchar_t* pszOp, T... tab) {
    std::wstring s = pszOp;
    ((s += L" " + sArgCnx(tab)), ...);
    m_tabJournal.push_back(s);
    // The line is written whatever the answer, so a refused call leaves the same trace as an
    // accepted one. EachRowHandsTheEngineItsArguments counts on this when it runs its rows a
    // second time with m_bReussit false.
    return m_bReussit;
  }
  // Widens to 64 bits before printing. An unsigned option word keeps its unsigned value, so an
  // option of -1 from Java reads 4294967295 in the journal.
  static std::wstring n(long long ll) { return std::to_wstring(ll); }
  // Hands out the address of a member: the error belongs to the context and must not be deleted by
  // whoever asks for it.
  vj::CXError* pclGetError() override { return &m_clErreur; }
  // Pairs with the new wchar_t[] in bHTransactionListe. Both sides must keep the same form, array
  // and element type, if the way the text is allocated changes.
  void FreeMemory(void* p) override { delete[] static_cast<wchar_t*>(p); }

  bool bHDecritConnexion(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d, const wchar_t* e,
                         const wchar_t* f, int nAcces, const wchar_t* g, unsigned int nOptions) override {
    return Note(L"bHDecritConnexion", a, b, c, d, e, f, n(nAcces).c_str(), g, n(nOptions).c_str());
  }
  bool bHOuvreNouvelleConnexion(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d,
                                const wchar_t* e, const wchar_t* f, int nAcces, const wchar_t* g,
                                unsigned int nOptions) override {
    return Note(L"bHOuvreNouvelleConnexion", a, b, c, d, e, f, n(nAcces).c_str(), g, n(nOptions).c_str());
  }
  bool bHOuvreConnexion(const wchar_t* a) override { return Note(L"bHOuvreConnexion", a); }
  bool bHFermeConnexion(const wchar_t* a) override { return Note(L"bHFermeConnexion", a); }
  bool bHChangeConnexion(const wchar_t* a, const wchar_t* b) override { return Note(L"bHChangeConnexion", a, b); }
  bool bHReconnecte() override { return Note(L"bHReconnecte"); }
  bool bHTransactionDebut(const wchar_t* a, const wchar_t* b, const wchar_t* c) override {
    return Note(L"bHTransactionDebut", a, b, c);
  }
  bool bHTransactionFin(const wchar_t* a) override { return Note(L"bHTransactionFin", a); }
  bool bHTransactionAnnule(const wchar_t* a, const wchar_t* b) override { return Note(L"bHTransactionAnnule", a, b); }
  // Fills the text even when the operation is about to answer a refusal. A null result in Java
  // then comes from the answer, not from a missing text. The text has 6 characters, so 7 are
  // allocated to hold the closing zero.
  bool bHTransactionListe(wchar_t** ppsz, const wchar_t* a) override {
    const std::wstring s = L"T1\r\nT2";
    *ppsz = new wchar_t[s.size() + 1];
    std::wcscpy(*ppsz, s.c_str());
    return Note(L"bHTransactionListe", a);
  }
  bool bHTransactionInterrompue(const wchar_t* a) override { return Note(L"bHTransactionInterrompue", a); }
  bool bHTransactionLibere(const wchar_t* a) override { return Note(L"bHTransactionLibere", a); }
  // The record number stays 64 bits wide down to the journal. The row that passes 0x100000002
  // expects 4294967298; a cut to 32 bits on the way would show as 2.
  bool bFreeTransactionRecord(const wchar_t* a, long long ll) override {
    return Note(L"bFreeTransactionRecord", a, n(ll).c_str());
  }
  bool bHGereTransaction(const wchar_t* a, bool b) override {
    return Note(L"bHGereTransaction", a, b ? L"true" : L"false");
  }

  vj::_CXErrorModule11 m_clErreur;
  std::vector<std::wstring> m_tabJournal;
  // The answer of all the operations that go through Note. A test that sets it to false changes
  // the outcome of each later call on this context, until it sets it back.
  bool m_bReussit = true;
};

// Gives each test two live handles, a file named Client and a connection named Cnx. The two names
// differ so that a journal line shows which handle a name came from.
class NativesConnexion : public vj::test::CTestNatives<CContexteConnexions> {
 protected:
  void SetUp() override {
    // The base must be set up first: the handles below are made with m_env and the context handle
    // m_h, and their names are Java strings built by js().
    CTestNatives::SetUp();
    m_f = Java_talmor_vjjava_database_qb_VJQB_jniGetIdFichierQB(m_env, nullptr, m_h, js(L"Client"));
    m_c = Java_talmor_vjjava_database_qb_VJQB_jniGetIdConnexionQB(m_env, nullptr, m_h, js(L"Cnx"));
    ASSERT_NE(m_f, 0);
    ASSERT_NE(m_c, 0);
  }
  void TearDown() override {
    // The handles go back while the environment and the context handle are still usable, hence
    // before the base's TearDown.
    Java_talmor_vjjava_database_qb_VJQB_jniLibererIdConnexion(m_env, nullptr, m_h, m_c);
    Java_talmor_vjjava_database_qb_VJQB_jniLibererIdFichier__JJ(m_env, nullptr, m_h, m_f);
    CTestNatives::TearDown();
  }

  jlong m_f = 0;
  jlong m_c = 0;
};

TEST_F(NativesConnexion, EachRowHandsTheEngineItsArguments) {
  // Short local copies for the lambdas of the table, which capture by reference and run after the
  // table is built. Inside a row, f is the file handle; the member f of the structure is the call
  // itself.
  const jlong h = m_h;
  const jlong f = m_f;
  const jlong c = m_c;
  JNIEnv* env = m_env;
  const struct {
    // A call deferred until the loop, since each row runs twice with a different engine answer.
    // The Java strings are made inside the lambda, so each run gets new ones.
    std::function<jboolean()> f;
    const wchar_t* pszAttendu;
  } tab[] = {
      // Arguments in the Java order; a null Java string a null text.
      {[&] {
         // Eight texts and two numbers in one row: a swap of two neighbours would show, as the
         // texts differ. The empty password-like third text stays '' and the null one stays null,
         // and the options -1 become 4294967295 because the engine takes them as an unsigned
         // 32-bit number.
         return Java_talmor_vjjava_database_qb_VJQB_jniHDecritConnexion(env, nullptr, h, js(L"C"), js(L"U"), js(L""),
                                                                        js(L"S"), js(L"B"), js(L"P"), 3, nullptr, -1);
       },
       L"bHDecritConnexion C U '' S B P 3 null 4294967295"},
      {[&] {
         // Unlike the description row, the first text is not given by Java: it is the name behind
         // the handle c, so Cnx must head the line.
         return Java_talmor_vjjava_database_qb_VJQB_jniHOuvreNouvelleConnexion(env, nullptr, h, c, js(L"U"), js(L"M"),
                                                                               js(L"S"), js(L"B"), js(L"P"), 1, js(L"I"), 2);
       },
       L"bHOuvreNouvelleConnexion Cnx U M S B P 1 I 2"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHOuvreConnexion(env, nullptr, h, c); }, L"bHOuvreConnexion Cnx"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHFermeConnexion(env, nullptr, h, c); }, L"bHFermeConnexion Cnx"},
      // A change of connection: -1 the empty name.
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHChangeConnexion__JLjava_lang_String_2J(env, nullptr, h, js(L"Cde"), c); },
       L"bHChangeConnexion Cde Cnx"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHChangeConnexion__JLjava_lang_String_2J(env, nullptr, h, js(L"Cde"), -1); },
       L"bHChangeConnexion Cde ''"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHChangeConnexion__JJJ(env, nullptr, h, f, c); },
       L"bHChangeConnexion Client Cnx"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHChangeConnexionTous(env, nullptr, h, -1); },
       L"bHChangeConnexion * ''"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHReconnecte(env, nullptr, h); }, L"bHReconnecte"},
      // Local transactions: a null second text.
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionDebut(env, nullptr, h, js(L"a"), js(L"b")); },
       L"bHTransactionDebut a b null"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionFin(env, nullptr, h); }, L"bHTransactionFin null"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionAnnule(env, nullptr, h, js(L"a")); },
       L"bHTransactionAnnule a null"},
      // On a connection: -1 the engine's local files.
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionDebutSurConnexion(env, nullptr, h, -1, js(L"a"), nullptr); },
       L"bHTransactionDebut VornixQB7 a null"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionDebutSurConnexion(env, nullptr, h, c, js(L"a"), js(L"b")); },
       L"bHTransactionDebut Cnx a b"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionFinSurConnexion(env, nullptr, h, -1); },
       L"bHTransactionFin VornixQB7"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionAnnuleSurConnexion(env, nullptr, h, c); },
       L"bHTransactionAnnule Cnx null"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionInterrompue(env, nullptr, h, js(L"Client")); },
       L"bHTransactionInterrompue Client"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionLibere(env, nullptr, h, f); },
       L"bHTransactionLibere Client"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionLibereEnreg(env, nullptr, h, f, 0x100000002LL); },
       L"bFreeTransactionRecord Client 4294967298"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHGereTransaction__JJZ(env, nullptr, h, f, JNI_TRUE); },
       L"bHGereTransaction Client true"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHGereTransaction__JLjava_lang_String_2Z(env, nullptr, h, js(L"X"), JNI_FALSE); },
       L"bHGereTransaction X false"},
      {[&] { return Java_talmor_vjjava_database_qb_VJQB_jniHGereTransactionTous(env, nullptr, h, JNI_TRUE); },
       L"bHGereTransaction * true"},
  };
  // Each row runs under both engine answers. The arguments must be the same in both, the Java
  // result must follow the answer, and a refusal must be told by JNI_FALSE alone, with no
  // exception.
  for (const bool bReussit : {true, false}) {
    m_clCtx.m_bReussit = bReussit;
    for (const auto& st : tab) {
      // The call comes before the journal is read, in a statement of its own: sDernier() must see
      // the line this row wrote and not that of the row before.
      EXPECT_EQ(st.f(), bReussit ? JNI_TRUE : JNI_FALSE) << st.pszAttendu;
      EXPECT_EQ(sDernier(), st.pszAttendu);
      EXPECT_FALSE(m_env->ExceptionCheck()) << st.pszAttendu;
    }
  }
}

TEST_F(NativesConnexion, TheTransactionListIsTheEngineText) {
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniHTransactionListe(m_env, nullptr, m_h, m_c)), L"T1\r\nT2");
  EXPECT_EQ(sDernier(), L"bHTransactionListe Cnx");
  // The context still allocates its text here, as bHTransactionListe writes it before answering.
  // The native must look at the answer and give null instead of the text.
  m_clCtx.m_bReussit = false;
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHTransactionListe(m_env, nullptr, m_h, m_c), nullptr);
}

// The rows that need a connection take -1, 0, a freed handle and one of
// another kind as bad handles: the bad-handle error, the engine never asked.
TEST_F(NativesConnexion, RowsThatNeedAConnectionRefuseNone) {
  // Made and freed at once, which leaves a number that was a connection handle and is one no
  // longer. It differs from 0 and -1, which no name stands behind in these rows.
  const jlong cLibre = Java_talmor_vjjava_database_qb_VJQB_jniGetIdConnexionQB(m_env, nullptr, m_h, js(L"Libre"));
  Java_talmor_vjjava_database_qb_VJQB_jniLibererIdConnexion(m_env, nullptr, m_h, cLibre);
  // The journal's length before the refused calls. It is compared again at the end, so one engine
  // call by any row below makes the test fail.
  const std::size_t n = m_clCtx.m_tabJournal.size();
  JNIEnv* env = m_env;
  const jlong h = m_h;
  // The last value, m_f, is a live handle, but of a file: being live is not enough, the kind must
  // match too.
  for (const jlong c : {jlong{-1}, jlong{0}, cLibre, m_f}) {
    // Built again for each handle because the lambdas refer to the loop's c. Each answers whether
    // its native refused, which puts the natives that return a boolean and the one that returns a
    // text under one type.
    const std::function<bool()> tab[] = {
        [&] { return Java_talmor_vjjava_database_qb_VJQB_jniHOuvreConnexion(env, nullptr, h, c) == JNI_FALSE; },
        [&] { return Java_talmor_vjjava_database_qb_VJQB_jniHFermeConnexion(env, nullptr, h, c) == JNI_FALSE; },
        [&] {
          // Null texts are enough here: the handle is refused before the engine would receive
          // them.
          return Java_talmor_vjjava_database_qb_VJQB_jniHOuvreNouvelleConnexion(env, nullptr, h, c, nullptr, nullptr, nullptr,
                                                                                nullptr, nullptr, 0, nullptr, 0) == JNI_FALSE;
        },
        [&] { return Java_talmor_vjjava_database_qb_VJQB_jniHTransactionListe(env, nullptr, h, c) == nullptr; },
    };
    for (const auto& f : tab) {
      // Clears the bridge's last error before each call. Without it, the 110015 left by one row
      // would satisfy the check of the next even if that one had set no error.
      vj::CMainCommun11::gpclLastError->RAZ();
      EXPECT_TRUE(f()) << c;
      EXPECT_EQ(vj::CMainCommun11::gpclLastError->nGetUserErrorCode(), 110015u) << c;
      EXPECT_FALSE(m_env->ExceptionCheck());
    }
  }
  // A freed handle on the rows where -1 has a meaning.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHTransactionFinSurConnexion(env, nullptr, h, cLibre), JNI_FALSE);
  // For this row -1 is the empty name, as the table of arguments shows. A freed handle must not
  // fall back to that meaning, which would move every file to another connection.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHChangeConnexionTous(env, nullptr, h, cLibre), JNI_FALSE);
  // Covers the 16 calls of the loop, four handles by four rows, and the two calls after it.
  EXPECT_EQ(m_clCtx.m_tabJournal.size(), n);
}

}  // namespace
