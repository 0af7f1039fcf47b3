// The natives on file, item and connection handles over an engine context
// of the test's that writes down what it is asked (the run-time taken as
// loaded, ChargeurSimule.h): the arguments each row hands the engine, the
// results it makes of the engine's answers, the bounds of a starts-with
// filter, the item values through an item data of the test's, and the
// bad-handle error for every handle that is not one of its kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "include/IQBItemData.h"
#include "java/jni/CTableHandles.h"
#include "java/jni/tests/ChargeurSimule.h"
#include "java/jni/tests/JVMTest.h"
#include "java/jni/tests/TestNatives.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"

// Declares the natives by their exported names for direct calls. The first argument written in
// each list is the context handle, after the environment and class that the macro adds.
#define VJQB_DECLARE(r, nom, ...) r JNICALL Java_talmor_vjjava_database_qb_VJQB_##nom(JNIEnv*, jclass, __VA_ARGS__);
extern "C" {
// The long suffixes are JNI's encoding of the parameter types for overloaded natives: _2 stands
// for the semicolon that ends a class name and _3 for the bracket of an array, so _3B is a byte
// array. A wrong letter gives a name the linker cannot find, but a wrong type in the list goes
// unnoticed.
VJQB_DECLARE(jlong, jniGetIdFichierQB, jlong, jstring)
VJQB_DECLARE(jlong, jniGetIdRubriqueQB, jlong, jlong, jstring)
VJQB_DECLARE(jlong, jniGetIdConnexionQB, jlong, jstring)
VJQB_DECLARE(void, jniLibererIdFichier__JJ, jlong, jlong)
VJQB_DECLARE(void, jniLibererIdRubrique, jlong, jlongArray)
VJQB_DECLARE(void, jniLibererIdConnexion, jlong, jlong)
VJQB_DECLARE(jboolean, jniHPremier, jlong, jlong, jlong, jint)
VJQB_DECLARE(jboolean, jniHLitPremier, jlong, jlong, jlong, jint)
VJQB_DECLARE(jint, jniHEtat, jlong, jlong, jlong)
VJQB_DECLARE(jint, jniHSauvePosition, jlong, jlong, jlong)
VJQB_DECLARE(jlong, jniHNbEnr, jlong, jlong, jint)
VJQB_DECLARE(jlong, getNbEnrWhileFilling, jlong, jlong)
VJQB_DECLARE(jstring, jniHDateEnreg, jlong, jlong, jlong)
VJQB_DECLARE(jint, jniHModeTous, jlong, jint)
VJQB_DECLARE(jint, jniHMode__JJII, jlong, jlong, jint, jint)
VJQB_DECLARE(jint, jniHMode__JLjava_lang_String_2II, jlong, jstring, jint, jint)
VJQB_DECLARE(jboolean, jniHModifie__JJI, jlong, jlong, jint)
VJQB_DECLARE(jboolean, jniHRazTous, jlong, jlong)
VJQB_DECLARE(jboolean, jniHEnregistre, jlong, jlong, jint)
VJQB_DECLARE(jboolean, jniHFerme, jlong, jlong)
VJQB_DECLARE(jboolean, jniHFermeTous, jlong)
VJQB_DECLARE(jboolean, jniHPasseTous, jlong, jstring)
VJQB_DECLARE(jboolean, jniHChangeRepTous, jlong, jstring)
VJQB_DECLARE(jint, jniHVerifieStrutureTous, jlong, jint)
VJQB_DECLARE(jboolean, jniHForceEcritureTous, jlong)
VJQB_DECLARE(jboolean, jniHModifieStructureTous, jlong, jint, jstring, jstring)
VJQB_DECLARE(jboolean, jniHOuvreTous, jlong, jstring, jint)
VJQB_DECLARE(jboolean, jniHAliasTous, jlong)
VJQB_DECLARE(jboolean, jniHCopieFichier, jlong, jlong, jstring, jlong, jstring, jint, jobject, jstring)
VJQB_DECLARE(jboolean, jniHExecuteRequeteSQL, jlong, jlong, jlong, jint, jstring)
VJQB_DECLARE(jboolean, jniHExecuteRequete, jlong, jlong, jlong, jint, jobjectArray)
VJQB_DECLARE(jboolean, jniHOuvreAnalyse__JLjava_lang_String_2_3B, jlong, jstring, jbyteArray)
VJQB_DECLARE(jboolean,
             jniHOuvreAnalyse__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2,
             jlong, jstring, jstring, jstring, jstring, jstring)
VJQB_DECLARE(jstring, jniHFiltreStringString, jlong, jlong, jlong, jstring, jstring, jstring)
VJQB_DECLARE(jstring, jniHFiltreBinString, jlong, jlong, jlong, jbyteArray, jstring, jstring)
VJQB_DECLARE(jstring, jniHFiltreCommencePar, jlong, jlong, jlong, jobjectArray)
VJQB_DECLARE(jstring, jniHFiltreCommenceParBin, jlong, jlong, jlong, jbyteArray)
VJQB_DECLARE(jint, jniGetRubriqueInteger, jlong, jlong)
VJQB_DECLARE(void, jniSetRubriqueInteger, jlong, jlong, jint)
VJQB_DECLARE(void, jniSetRubriqueByteArray, jlong, jlong, jbyteArray)
}

namespace {

using vj::CAny;
using vj::CXError;

// Null and empty are written differently because the natives give them different meanings: a copy
// on connection -1 passes the empty text, a query on connection -1 passes null.
std::wstring sArg(const wchar_t* psz) { return psz == nullptr ? L"null" : psz[0] == 0 ? L"''" : psz; }

// A bound as its type and text ("110:abc"), "28:n" for one of n bytes.
std::wstring sBorne(const CAny* pcl) {
  // No bound at all, as opposed to a bound that holds an empty value: a filter with a null maximum
  // ends in null, while a null byte array as minimum gives 28:0.
  if (pcl == nullptr) return L"null";
  std::wstring s = std::to_wstring(pcl->nGetTypeCode()) + L":";
  // For this type the value's storage holds a pointer to the text, not the text itself. The
  // pointer is copied out with memcpy, which makes no demand on the alignment of the storage; a
  // null one is written as no text.
  if (pcl->nGetTypeCode() == 110) {
    const wchar_t* psz = nullptr;
    std::memcpy(&psz, pcl->pGetValeur(), sizeof psz);
    s += psz != nullptr ? psz : L"";
  } else if (pcl->nGetTypeCode() == 16) {
    // A text of type 16 is asked of the value's own kind object instead of being read from the
    // storage.
    const wchar_t* psz = nullptr;
    pcl->pclGetKind()->nGetPCWSTR(&psz);
    s += psz != nullptr ? psz : L"";
  } else {
    // Other types are told by their size alone. An integer of type 8 gives 8:4 whatever its value,
    // and the bytes 7 and 8 give 28:2, so a test that cares for the content must look elsewhere,
    // as the starts-with test does with gsAddition.
    unsigned long n = 0;
    pcl->pclGetKind()->nGetDataSize(&n);
    s += std::to_wstring(n);
  }
  return s;
}

// The item data of the test's: a value it gives and the writes it receives.
class CRubriqueEcrite final : public vj::IQBItemData {
 public:
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPAT; }
  int nGetDllNum() override { return 7; }
  // The raw form of the read refuses, so the natives get a value here through the CAny form below,
  // where a test can set its type and its null state.
  bool bGetValue(void*, unsigned*, int, CXError*) override { return false; }
  bool bGetValue(CAny* pcl, int, CXError*) override {
    *pcl = m_clValeur;
    return true;
  }
  // The size decides how the pointer may be used. With -1 it points to an int, which is read and
  // written down: 77 gives "raw -1 77". With another size only the size is noted and the pointer
  // is left alone, so an empty block may come with any pointer.
  bool bSetValue(const void* p, int n, int, CXError*) override {
    m_sEcrit = L"raw " + std::to_wstring(n);
    if (n == -1) m_sEcrit += L" " + std::to_wstring(*static_cast<const int*>(p));
    return true;
  }
  // The other way a write can arrive, as a typed value: 78 given as an integer is noted as "value
  // 8 78". The first word of the line tells a test which way the native chose.
  bool bSetValue(const CAny* pcl, int, CXError*) override {
    int n = 0;
    pcl->nGetINT(&n);
    m_sEcrit = L"value " + std::to_wstring(pcl->nGetType()) + L" " + std::to_wstring(n);
    return true;
  }
  // The item type that the integer write is chosen by: with 8 the native writes the raw int, with
  // 7 it hands over a typed value to be converted.
  int nKLType() override { return m_nType; }
  int nGetSizeOfElement() override { return 4; }
  int nGetDimension() override { return 1; }
  // Lets a test make a cached item data stale: once this answers false, the next access must ask
  // the context again.
  bool bStillAvailable() override { return m_bDisponible; }
  // Counts without deleting. The object is a member of the context, so its life ends with the
  // context and not with the last reference.
  int nExternalRelease() override { return --m_nRefs; }
  void ExternalAddRef() override { ++m_nRefs; }
  bool bIsKey() override { return false; }
  bool bIsComposedKey() override { return false; }
  bool bSetProperty(int, int, const CAny*, CXError*) override { return false; }
  bool bGetProperty(int, int, CAny*, CXError*) override { return false; }
  bool bKL_GetValue(vj::INiveauPile*, int, CXError*) override { return false; }
  bool bKL_SetValue(vj::INiveauPile*, int, CXError*) override { return false; }
  vj::IItem* piGetItemDescription() override { return nullptr; }
  int nGetLogicalSize(int, CXError*) override { return 4; }
  int eGetAnalysisType() override { return 5; }
  const wchar_t* pszGetName() override { return L"Points"; }
  bool vbCompareKey(CAny*, CAny*, int*, CXError*) override { return false; }
  bool bGetValueOBJ(CAny*, int, CXError*) override { return false; }
  bool bSetValueEx(const CAny*, int, ESETVALUEMODE, CXError*) override { return false; }
  unsigned int dwGetCharset() override { return 0; }
  int veGetSpace() override { return 0; }

  CAny m_clValeur;
  std::wstring m_sEcrit;
  int m_nType = 8;
  int m_nRefs = 0;
  bool m_bDisponible = true;
};

// The context of the test's: every operation the tests call writes one
// line; the answers are the test's.
class CContexteJournal final : public vj::test::CQBContextNeutre {
 public:
  // Returns nothing, so each operation below picks its own answer and its own results.
  void Note(const std::wstring& s) { m_tabJournal.push_back(s); }
  CXError* pclGetError() override { return &m_clErreur; }
  // Frees what pszCle allocates. The two must stay a matching pair of array new and array delete
  // on wchar_t.
  void FreeMemory(void* p) override { delete[] static_cast<wchar_t*>(p); }

  // Answers false without setting an error. The test relies on this to show that the native's
  // result follows the error left in the context and not this answer.
  bool bHPremier(const wchar_t* f, const wchar_t* k, unsigned int o) override {
    Note(L"bHPremier " + sArg(f) + L" " + sArg(k) + L" " + std::to_wstring(o));
    return false;
  }
  bool bHLitPremier(const wchar_t* f, const wchar_t* k, unsigned int o) override {
    Note(L"bHLitPremier " + sArg(f) + L" " + sArg(k) + L" " + std::to_wstring(o));
    return true;
  }
  // Writes 2 even when it refuses, so the 64 that Java must get in that case can only come from
  // the native's handling of the refusal.
  bool bHEtat(int* pn, const wchar_t*, long long) override {
    *pn = 2;
    return m_bReussit;
  }
  // Leaves the number untouched on a refusal, unlike bHEtat above.
  bool bHSauvePosition(int* pn, const wchar_t*, const wchar_t*) override {
    if (m_bReussit) *pn = 7;
    return m_bReussit;
  }
  // Answers success but writes no count. The -1 expected in Java is thus the value the native put
  // in the variable before the call.
  bool bHNbEnr(long long*, const wchar_t*, unsigned int) override { return true; }
  // The flag, set from m_bReussit, tells that the count is still growing. Java gets this as the
  // sign: 12 with the flag clear, -12 with it set.
  bool bNbEnrWhileFilling(long long* pll, bool* pb, const wchar_t*) override {
    *pll = 12;
    *pb = m_bReussit;
    return true;
  }
  // The journal takes the time as it stood on entry, before it is replaced by m_nHeure. The line
  // "bHRecordInfo null -1 0" therefore shows that the native passes no date buffer and starts the
  // time at -1.
  bool bHRecordInfo(const wchar_t*, long long, unsigned short* pn, int* pnHeure, int nInfo) override {
    Note(L"bHRecordInfo " + std::wstring(pn == nullptr ? L"null " : L"date ") + std::to_wstring(*pnHeure) + L" " +
         std::to_wstring(nInfo));
    *pnHeure = m_nHeure;
    return true;
  }
  // Notes the lock method received, which the rows compare with 1020 although Java passes 1021 in
  // two of them.
  bool bHMode(int* pn, const wchar_t* f, int nMode, int nMethode) override {
    Note(L"bHMode " + sArg(f) + L" " + std::to_wstring(nMode) + L" " + std::to_wstring(nMethode));
    *pn = 1030;
    return true;
  }
  bool bHModifie(const wchar_t* f, long long n, unsigned int o) override {
    Note(L"bHModifie " + sArg(f) + L" " + std::to_wstring(n) + L" " + std::to_wstring(o));
    return true;
  }
  bool bHRAZ(const wchar_t* f, const wchar_t* r) override {
    Note(L"bHRAZ " + sArg(f) + L" " + sArg(r));
    return true;
  }
  // The options are 64 bits wide here, 32 in Java. An int of -1 must arrive as
  // 18446744073709551615; widened without its sign it would read 4294967295.
  bool bHEnregistre(const wchar_t* f, unsigned long long o) override {
    Note(L"bHEnregistre " + sArg(f) + L" " + std::to_wstring(o));
    return true;
  }
  bool bHFerme(const wchar_t* f) override {
    Note(L"bHFerme " + sArg(f));
    return true;
  }
  bool bHPasse(const wchar_t* f, const wchar_t* p) override {
    Note(L"bHPasse " + sArg(f) + L" " + sArg(p));
    return true;
  }
  bool bHChangeRep(const wchar_t* f, const wchar_t* r) override {
    Note(L"bHChangeRep " + sArg(f) + L" " + sArg(r));
    return true;
  }
  // Reads the number before overwriting it: "from 0" in the line proves that the native gives the
  // variable a value before the call.
  bool bHVerifieStructure(int* pn, const wchar_t* f, int nMode) override {
    Note(L"bHVerifieStructure " + sArg(f) + L" " + std::to_wstring(nMode) + L" from " + std::to_wstring(*pn));
    *pn = 5;
    return true;
  }
  bool bHForceEcriture(const wchar_t* f) override {
    Note(L"bHForceEcriture " + sArg(f));
    return true;
  }
  bool bHUpdateTableKL(const wchar_t* f, unsigned int o, const wchar_t* a, const wchar_t* b, vj::IGaugeControl* pi) override {
    Note(L"bHUpdateTableKL " + sArg(f) + L" " + std::to_wstring(o) + L" " + sArg(a) + L" " + sArg(b) +
         (pi == nullptr ? L" nogauge" : L" gauge"));
    return true;
  }
  bool bHOuvre(const wchar_t* f, const wchar_t* p, int n) override {
    Note(L"bHOuvre " + sArg(f) + L" " + sArg(p) + L" " + std::to_wstring(n));
    return true;
  }
  bool bHAlias(const wchar_t* f, const wchar_t* a, const wchar_t* t) override {
    Note(L"bHAlias " + sArg(f) + L" " + sArg(a) + L" " + sArg(t));
    return true;
  }
  bool bHCopieFichier2(const wchar_t* c1, const wchar_t* f1, const wchar_t* c2, const wchar_t* f2, int n,
                       vj::IGaugeControl* pi, const wchar_t* p) override {
    Note(L"bHCopieFichier2 " + sArg(c1) + L" " + sArg(f1) + L" " + sArg(c2) + L" " + sArg(f2) + L" " +
         std::to_wstring(n) + (pi == nullptr ? L" nogauge " : L" gauge ") + sArg(p));
    return true;
  }
  bool bHExecuteRequeteSQL(const wchar_t* q, const wchar_t* c, int n, const wchar_t* s) override {
    Note(L"bHExecuteRequeteSQL " + sArg(q) + L" " + sArg(c) + L" " + std::to_wstring(n) + L" " + sArg(s));
    return true;
  }
  // The parameters as the engine receives them: each value's type and text.
  bool bHExecuteRequete(const wchar_t* q, const wchar_t* c, int n, bool b, unsigned int nNb, CAny* pcl) override {
    // The parameters come as one array of nNb values, each written in brackets with its type. Two
    // texts give "[16:...] [16:...]", which shows that neither was joined to the other or to the
    // query's name.
    std::wstring s = L"bHExecuteRequete " + sArg(q) + L" " + sArg(c) + L" " + std::to_wstring(n) + (b ? L" force" : L" ");
    for (unsigned int i = 0; i < nNb; ++i) s += L" [" + sBorne(&pcl[i]) + L"]";
    Note(s);
    return true;
  }
  bool bHOuvreAnalyse(const wchar_t* a, const wchar_t* p) override {
    Note(L"bHOuvreAnalyse " + sArg(a) + L" " + sArg(p));
    return true;
  }
  // Notes the length of the buffer and not its bytes, with the name on both sides of it: the three
  // bytes of the row give 3 between a null password and the name again.
  bool bHOuvreAnalyseFromBuffer(const wchar_t* a, const wchar_t* p, const void*, unsigned int n,
                                const wchar_t* c) override {
    Note(L"bHOuvreAnalyseFromBuffer " + sArg(a) + L" " + sArg(p) + L" " + std::to_wstring(n) + L" " + sArg(c));
    return true;
  }
  // The key name the filters answer, made as the engine makes its texts.
  static wchar_t* pszCle(const wchar_t* k) {
    // A null key gives an empty text, not a null pointer, so the caller gets an allocated text to
    // give back through FreeMemory in each case.
    const std::wstring s = k != nullptr ? k : L"";
    auto* psz = new wchar_t[s.size() + 1];
    std::wcscpy(psz, s.c_str());
    return psz;
  }
  // Writes the line first, then answers with the key's name. A native that returns "Nom" has thus
  // passed this text on to Java.
  bool bHFiltre(wchar_t** ppsz, const wchar_t* f, const wchar_t* k, const CAny* pMin, const CAny* pMax,
                const wchar_t* c) override {
    Note(L"bHFiltre " + sArg(f) + L" " + sArg(k) + L" " + sBorne(pMin) + L" " + sBorne(pMax) + L" " + sArg(c));
    *ppsz = pszCle(k);
    return true;
  }
  bool bHFiltreCondition(wchar_t** ppsz, const wchar_t* f, const wchar_t* c) override {
    Note(L"bHFiltreCondition " + sArg(f) + L" " + sArg(c));
    *ppsz = pszCle(L"");
    return true;
  }
  // With no component the array is not touched, as it may hold nothing, and the answer is a
  // refusal. Otherwise the first component becomes the whole key, which keeps its type: the text
  // Du stays of type 16, two bytes stay of type 28.
  bool bHConstruitValCle(const CAny* pcl, const wchar_t* f, const wchar_t* k, unsigned int n, CAny* pclCle) override {
    Note(L"bHConstruitValCle " + sArg(f) + L" " + sArg(k) + L" " + std::to_wstring(n) + L" " + sBorne(n > 0 ? pcl : nullptr));
    if (n == 0) return false;
    *pclCle = pcl[0];
    return true;
  }
  vj::IQBItemData* piExternalGetItemData(const wchar_t* f, const wchar_t* k) override {
    Note(L"piExternalGetItemData " + sArg(f) + L" " + sArg(k));
    // The reference is taken for the caller, who gives it back with nExternalRelease. The same
    // object is returned for every file and item, so a test can prepare the value and read the
    // write through m_clRubrique.
    m_clRubrique.ExternalAddRef();
    return &m_clRubrique;
  }

  vj::_CXErrorModule11 m_clErreur;
  std::vector<std::wstring> m_tabJournal;
  CRubriqueEcrite m_clRubrique;
  // False at the start, so ResultsAreMadeOfTheEngineAnswers sees the refusals first and sets it to
  // true for the answers. Operations that do not read it are unaffected.
  bool m_bReussit = false;
  // The time of a record in seconds since the epoch; -1 means there is none, which Java gets as an
  // empty text.
  int m_nHeure = -1;
};

// The operands of the machine's addition, as a starts-with filter hands
// them: its result is an integer 0.
std::wstring gsAddition;
// Takes the place of the machine's addition in gstLiaisonCalcul during the starts-with test. It
// adds nothing: it records both types and the content of the right operand, the part the native
// appends to the bound.
int nAdditionNotee(const void*, unsigned short nTypeG, const void* pD, unsigned short nTypeD, void* pResultat,
                   unsigned short* pnType, unsigned int, signed char*) {
  // Starts the record afresh at each call, so gsAddition describes the last addition. The form is
  // left type, plus sign, right type, colon, then the content in decimal.
  gsAddition = std::to_wstring(nTypeG) + L"+" + std::to_wstring(nTypeD) + L":";
  if (nTypeD == 110) {
    const wchar_t* psz = nullptr;
    std::memcpy(&psz, pD, sizeof psz);
    // The units follow each other with no separator. That is readable for the single closing
    // character expected here, U+FFFF, written 65535; two units would run together.
    for (; psz != nullptr && *psz != 0; ++psz) gsAddition += std::to_wstring(static_cast<unsigned>(*psz));
  } else if (nTypeD == 18) {
    const char* psz = nullptr;
    std::memcpy(&psz, pD, sizeof psz);
    // The cast to unsigned char matters where char is signed: the byte 0xFF must be written 255,
    // not -1.
    for (; psz != nullptr && *psz != 0; ++psz) gsAddition += std::to_wstring(static_cast<unsigned char>(*psz));
  } else if (nTypeD == 28) {
    // A binary value is a pointer to its bytes, their count in the word
    // just before them.
    const unsigned char* pby = nullptr;
    // The operand's storage holds the address of the bytes, so the address is copied out first and
    // the count is then read from the four bytes before it. A null address counts as no bytes.
    std::memcpy(&pby, pD, sizeof pby);
    std::uint32_t n = 0;
    if (pby != nullptr) std::memcpy(&n, pby - sizeof n, sizeof n);
    for (std::uint32_t i = 0; i < n; ++i) gsAddition += std::to_wstring(pby[i]);
  }
  // The result is an integer 0 of type 8, unlike either operand. When the filter's maximum shows
  // up as 8:4, it can only be what this function returned.
  std::memset(pResultat, 0, 8);
  *pnType = 8;
  // Zero tells the native that the addition succeeded, and it goes on to set the filter.
  return 0;
}

// Gives each test a file handle for Client and, under it, an item handle for Nom, both made from
// the context handle of the base.
class NativesFichiers : public vj::test::CTestNatives<CContexteJournal> {
 protected:
  void SetUp() override {
    CTestNatives::SetUp();
    m_f = Java_talmor_vjjava_database_qb_VJQB_jniGetIdFichierQB(m_env, nullptr, m_h, js(L"Client"));
    // The item handle is made from the file handle, so the file must come first. An item is later
    // named to the engine by both names, as in "piExternalGetItemData Client Nom".
    m_k = Java_talmor_vjjava_database_qb_VJQB_jniGetIdRubriqueQB(m_env, nullptr, m_h, m_f, js(L"Nom"));
    ASSERT_NE(m_f, 0);
    ASSERT_NE(m_k, 0);
  }
  void TearDown() override {
    // Item handles are freed through an array, even a single one. The item goes before its file,
    // the reverse of the order in which they were made.
    jlongArray ja = m_env->NewLongArray(1);
    m_env->SetLongArrayRegion(ja, 0, 1, &m_k);
    Java_talmor_vjjava_database_qb_VJQB_jniLibererIdRubrique(m_env, nullptr, m_h, ja);
    Java_talmor_vjjava_database_qb_VJQB_jniLibererIdFichier__JJ(m_env, nullptr, m_h, m_f);
    CTestNatives::TearDown();
  }
  // Builds a Java byte array from a list of values; an empty list gives an array of length 0,
  // which is not the same as the null array some rows pass.
  jbyteArray jba(std::initializer_list<jbyte> tab) {
    jbyteArray ja = m_env->NewByteArray(static_cast<jsize>(tab.size()));
    m_env->SetByteArrayRegion(ja, 0, static_cast<jsize>(tab.size()), tab.begin());
    return ja;
  }
  // The pending exception's code and message, cleared; -1 without one.
  int nException(std::wstring* psMessage = nullptr) {
    // The three outcomes stay apart: -1 for no exception, -3 when asking the exception failed in
    // its turn, otherwise the exception's own code, which may be 0.
    if (!m_env->ExceptionCheck()) return -1;
    // The reference is taken before the exception is cleared, and the clearing must come before
    // the method calls: JNI allows very few functions while an exception is pending, and
    // -Xcheck:jni reports the others.
    jthrowable jt = m_env->ExceptionOccurred();
    m_env->ExceptionClear();
    jclass jc = m_env->GetObjectClass(jt);
    const int n = m_env->CallIntMethod(jt, m_env->GetMethodID(jc, "getCode", "()I"));
    if (m_env->ExceptionCheck()) return -3;
    // The message is read on request only; the other callers compare the code alone.
    if (psMessage != nullptr) {
      auto js = static_cast<jstring>(m_env->CallObjectMethod(jt, m_env->GetMethodID(jc, "getMessage", "()Ljava/lang/String;")));
      if (m_env->ExceptionCheck()) return -3;
      *psMessage = sJava(js);
    }
    return n;
  }

  jlong m_f = 0;
  jlong m_k = 0;
};

TEST_F(NativesFichiers, EachRowHandsTheEngineItsArguments) {
  const jlong h = m_h;
  const jlong f = m_f;
  const jlong k = m_k;
  JNIEnv* env = m_env;
  // A stored query is named through a file handle, so its name comes first in the query rows. This
  // handle and the next are made by the test itself and are freed at its end, not by TearDown.
  const jlong q = Java_talmor_vjjava_database_qb_VJQB_jniGetIdFichierQB(env, nullptr, h, js(L"REQ"));
  // A handle made from a null name is still a live one. It must give the engine the empty text,
  // where the handle 0 gives null.
  const jlong fSansNom = Java_talmor_vjjava_database_qb_VJQB_jniGetIdFichierQB(env, nullptr, h, nullptr);
  const struct {
    // The results are dropped here: this test looks at what reaches the engine, and
    // ResultsAreMadeOfTheEngineAnswers at what comes back.
    std::function<void()> f;
    const wchar_t* pszAttendu;
  } tab[] = {
      // Every file: "*"; the lock method always the blocking one.
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHModeTous(env, nullptr, h, 1031); }, L"bHMode * 1031 1020"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHMode__JJII(env, nullptr, h, f, 1031, 1021); }, L"bHMode Client 1031 1020"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHMode__JLjava_lang_String_2II(env, nullptr, h, js(L"Autre"), 1030, 1021); },
       L"bHMode Autre 1030 1020"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHFermeTous(env, nullptr, h); }, L"bHFerme *"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHPasseTous(env, nullptr, h, js(L"pw")); }, L"bHPasse * pw"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHChangeRepTous(env, nullptr, h, js(L"/d")); }, L"bHChangeRep * /d"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHVerifieStrutureTous(env, nullptr, h, 2); }, L"bHVerifieStructure * 2 from 0"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHForceEcritureTous(env, nullptr, h); }, L"bHForceEcriture *"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHModifieStructureTous(env, nullptr, h, 1, nullptr, nullptr); },
       L"bHUpdateTableKL * 1 null null nogauge"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHOuvreTous(env, nullptr, h, js(L"pw"), 3); }, L"bHOuvre * pw 3"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHAliasTous(env, nullptr, h); }, L"bHAlias * '' null"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHRazTous(env, nullptr, h, f); }, L"bHRAZ Client *"},
      // The current record is record 0; options sign-extended to 64 bits.
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHModifie__JJI(env, nullptr, h, f, 4); }, L"bHModifie Client 0 4"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHEnregistre(env, nullptr, h, f, -1); },
       L"bHEnregistre Client 18446744073709551615"},
      // Handle 0: no name; a file handle made without a name: the empty text.
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHLitPremier(env, nullptr, h, 0, 0, 128); }, L"bHLitPremier null null 128"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHLitPremier(env, nullptr, h, f, k, 0); }, L"bHLitPremier Client Nom 0"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHFerme(env, nullptr, h, fSansNom); }, L"bHFerme ''"},
      // Connection -1: empty for a copy, null for a query.
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHCopieFichier(env, nullptr, h, -1, js(L"a"), -1, js(L"b"), 2, nullptr, nullptr); },
       L"bHCopieFichier2 '' a '' b 2 nogauge null"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHExecuteRequeteSQL(env, nullptr, h, q, -1, 0, js(L"SELECT 1")); },
       L"bHExecuteRequeteSQL REQ null 0 SELECT 1"},
      // A stored query's parameters: values of text, never part of a statement's text.
      {[&] {
         // The quotes and braces in these texts must arrive unchanged inside one value each. The
         // brackets written by bHExecuteRequete show where a value starts and ends, so a text that
         // was split or rewritten would be seen.
         jobjectArray ja = env->NewObjectArray(2, env->FindClass("java/lang/String"), nullptr);
         env->SetObjectArrayElement(ja, 0, js(L"1' OR '1'='1"));
         env->SetObjectArrayElement(ja, 1, js(L"{P1}"));
         Java_talmor_vjjava_database_qb_VJQB_jniHExecuteRequete(env, nullptr, h, q, -1, 3, ja);
       },
       L"bHExecuteRequete REQ null 3 force [16:1' OR '1'='1] [16:{P1}]"},
      // The analysis from bytes: its name twice, no password.
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHOuvreAnalyse__JLjava_lang_String_2_3B(env, nullptr, h, js(L"A.vjd"), jba({1, 2, 3})); },
       L"bHOuvreAnalyseFromBuffer A.vjd null 3 A.vjd"},
      // Key handle 0: the condition alone; a null maximum: a lower bound only.
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHFiltreStringString(env, nullptr, h, f, 0, js(L"a"), js(L"b"), js(L"IDClient>3")); },
       L"bHFiltreCondition Client IDClient>3"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHFiltreStringString(env, nullptr, h, f, k, js(L"a"), nullptr, nullptr); },
       L"bHFiltre Client Nom 110:a null null"},
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHFiltreStringString(env, nullptr, h, f, k, js(L"a"), js(L"b"), js(L"c")); },
       L"bHFiltre Client Nom 110:a 110:b c"},
      // A null byte array: an empty block.
      {[&] { Java_talmor_vjjava_database_qb_VJQB_jniHFiltreBinString(env, nullptr, h, f, k, nullptr, js(L"b"), nullptr); },
       L"bHFiltre Client Nom 28:0 110:b null"},
  };
  for (const auto& st : tab) {
    // Runs the row before the journal is read: a row that never reached the engine would leave the
    // line of the row before it and fail the comparison.
    st.f();
    EXPECT_EQ(sDernier(), st.pszAttendu);
    EXPECT_FALSE(m_env->ExceptionCheck()) << st.pszAttendu;
    // Keeps an exception raised by one row from staying pending during the JNI calls of the next,
    // so a failure is reported on its own row.
    m_env->ExceptionClear();
  }
  Java_talmor_vjjava_database_qb_VJQB_jniLibererIdFichier__JJ(env, nullptr, h, q);
  Java_talmor_vjjava_database_qb_VJQB_jniLibererIdFichier__JJ(env, nullptr, h, fSansNom);
}

TEST_F(NativesFichiers, ResultsAreMadeOfTheEngineAnswers) {
  // A move is a success whenever no error is left, whatever it answered.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHPremier(m_env, nullptr, m_h, m_f, m_k, 0), JNI_TRUE);
  // The engine still answers false, as in the call before; the one change is an error in the
  // context, and that alone must turn the result into JNI_FALSE. The error is emptied afterwards
  // so that it does not weigh on the checks that follow.
  m_clCtx.m_clErreur = vj::_CXErrorModule11(vj::ERRJAVA_HANDLE, L"1");
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHPremier(m_env, nullptr, m_h, m_f, m_k, 0), JNI_FALSE);
  m_clCtx.m_clErreur = vj::_CXErrorModule11();
  // Refused: 64, -1; the count left untouched: -1; a filling count negated.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHEtat(m_env, nullptr, m_h, m_f, 3), 64);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHSauvePosition(m_env, nullptr, m_h, m_f, m_k), -1);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHNbEnr(m_env, nullptr, m_h, m_f, 0), -1);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_getNbEnrWhileFilling(m_env, nullptr, m_h, m_f), 12);
  // From here the same natives are asked again with an engine that accepts, so that each result is
  // seen in both cases.
  m_clCtx.m_bReussit = true;
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHEtat(m_env, nullptr, m_h, m_f, 3), 2);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHSauvePosition(m_env, nullptr, m_h, m_f, m_k), 7);
  // The engine's count is 12 as before; only the flag has changed, and with it the sign.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_getNbEnrWhileFilling(m_env, nullptr, m_h, m_f), -12);
  // A record's time: none, the epoch, a day and an hour, a minute and a second later (UTC).
  const struct {
    // 86400 + 3661 is one day, one hour, one minute and one second, which gives 1970-01-02 at
    // 01:01:01. The text is year, month, day, hour, minute, second and three digits of
    // milliseconds, zero here as the engine's time is in whole seconds.
    int nHeure;
    const wchar_t* psz;
  } tabDates[] = {{-1, L""}, {0, L"19700101000000000"}, {86400 + 3661, L"19700102010101000"}};
  for (const auto& st : tabDates) {
    m_clCtx.m_nHeure = st.nHeure;
    EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniHDateEnreg(m_env, nullptr, m_h, m_f, 1)), st.psz);
    EXPECT_EQ(sDernier(), L"bHRecordInfo null -1 0");
  }
}

// The five-text analysis with a third text has no engine operation: false,
// nothing asked of the engine, the bridge's error kept; without one, the
// path and the password.
TEST_F(NativesFichiers, AnAnalysisOpeningTheEngineDoesNotGiveIsRefused) {
  // Taken before the refused opening: the journal must have the same length after it.
  const std::size_t n = m_clCtx.m_tabJournal.size();
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHOuvreAnalyse__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2(
                m_env, nullptr, m_h, js(L"A.vjd"), js(L"pw"), js(L"x"), nullptr, nullptr),
            JNI_FALSE);
  EXPECT_EQ(m_clCtx.m_tabJournal.size(), n);
  // The refusal has its own code, 110030, different from the 110015 of a bad handle.
  EXPECT_EQ(vj::CMainCommun11::gpclLastError->nGetUserErrorCode(), 110030u);
  // The fourth and fifth texts are given and the third is null: the opening goes ahead, and the
  // line expected next shows that neither y nor z reaches the engine.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHOuvreAnalyse__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2(
                m_env, nullptr, m_h, js(L"A.vjd"), js(L"pw"), nullptr, js(L"y"), js(L"z")),
            JNI_TRUE);
  EXPECT_EQ(sDernier(), L"bHOuvreAnalyse A.vjd pw");
}

// Starts-with: a text bound is closed by U+FFFF (a Unicode text), a binary
// one (a key value, a byte array) by the byte 0xFF as a binary value, any
// other by the byte 0xFF as an 8-bit text, added by the machine; without the
// machine's addition no filter is set.
TEST_F(NativesFichiers, AStartsWithFilterClosesItsBoundByTheGreatestCharacter) {
  jclass jc = m_env->FindClass("java/lang/String");
  // The array holds one component, the text itself being the array's initial element.
  jobjectArray ja = m_env->NewObjectArray(1, jc, js(L"Du"));
  // No addition is installed yet. The key is built, as the next line shows, but bHFiltre is not
  // reached and Java gets null, instead of a filter without its upper bound.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHFiltreCommencePar(m_env, nullptr, m_h, m_f, m_k, ja), nullptr);
  EXPECT_EQ(sDernier(), L"bHConstruitValCle Client Nom 1 16:Du");
  // The table of operations is global to the process, so the previous function is kept and put
  // back below; otherwise later tests would run with the recording one.
  const vj::PFN_nOperationEx pfnAvant = vj::gstLiaisonCalcul.pfnAddition;
  vj::gstLiaisonCalcul.pfnAddition = &nAdditionNotee;
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniHFiltreCommencePar(m_env, nullptr, m_h, m_f, m_k, ja)), L"Nom");
  // Left, the key value of type 16; right, a Unicode text of type 110 made of the single unit
  // 65535.
  EXPECT_EQ(gsAddition, L"16+110:65535");
  // The minimum is the key as built and the maximum is the addition's result, 8:4, with no
  // condition.
  EXPECT_EQ(sDernier(), L"bHFiltre Client Nom 16:Du 8:4 null");
  // A byte array is not built into a key by the engine: the bytes serve as the bound directly,
  // hence type 28 on both sides of the addition.
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_VJQB_jniHFiltreCommenceParBin(m_env, nullptr, m_h, m_f, m_k, jba({7, 8}))),
            L"Nom");
  EXPECT_EQ(gsAddition, L"28+28:255");
  EXPECT_EQ(sDernier(), L"bHFiltre Client Nom 28:2 8:4 null");
  vj::gstLiaisonCalcul.pfnAddition = pfnAvant;
  // No component: the engine is asked for a key of none, and refuses.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHFiltreCommencePar(m_env, nullptr, m_h, m_f, m_k,
                                                                      m_env->NewObjectArray(0, jc, nullptr)),
            nullptr);
  // The array is empty, so nothing is added or filtered and the request for a key of no component
  // stays the last line.
  EXPECT_EQ(sDernier(), L"bHConstruitValCle Client Nom 0 null");
}

TEST_F(NativesFichiers, ItemValuesGoThroughTheItemData) {
  // The same object the context hands to the natives: what is set here is what they read, and
  // m_sEcrit is what they wrote.
  CRubriqueEcrite& cl = m_clCtx.m_clRubrique;
  // Null: 0 without an exception. A text the cast cannot convert (no
  // machine here): code 0 and the conversion text naming both types.
  cl.m_clValeur.__SetType(16);
  // Null with a type: the type 16 is kept, and the same value serves below for the failed
  // conversion once it is no longer null.
  cl.m_clValeur.SetNull(true);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniGetRubriqueInteger(m_env, nullptr, m_h, m_k), 0);
  EXPECT_EQ(nException(), -1);
  EXPECT_EQ(sDernier(), L"piExternalGetItemData Client Nom");
  cl.m_clValeur.SetNull(false);
  std::wstring sMessage;
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniGetRubriqueInteger(m_env, nullptr, m_h, m_k), 0);
  // Here 0 is the code of an exception that was raised, while the null value above gave -1, no
  // exception. The returned 0 is the same in both cases, so the exception is what tells them
  // apart.
  EXPECT_EQ(nException(&sMessage), 0);
  EXPECT_EQ(sMessage, L"A value of type 16 cannot be converted to the type 8.");
  // The cached item data serves while available, and is fetched again after.
  const std::size_t n = m_clCtx.m_tabJournal.size();
  Java_talmor_vjjava_database_qb_VJQB_jniSetRubriqueInteger(m_env, nullptr, m_h, m_k, 77);
  // The journal has not grown: the write used the item data fetched by the first read.
  EXPECT_EQ(m_clCtx.m_tabJournal.size(), n);
  EXPECT_EQ(cl.m_sEcrit, L"raw -1 77");
  // Two changes at once: the cached object says it is no longer available, and the item's type is
  // no longer that of an integer. The next write must then fetch the object again and hand over a
  // typed value.
  cl.m_bDisponible = false;
  cl.m_nType = 7;
  Java_talmor_vjjava_database_qb_VJQB_jniSetRubriqueInteger(m_env, nullptr, m_h, m_k, 78);
  // Exactly one more line, the new fetch; the write itself is seen in m_sEcrit and not in the
  // journal.
  EXPECT_EQ(m_clCtx.m_tabJournal.size(), n + 1);
  EXPECT_EQ(cl.m_sEcrit, L"value 8 78");
  cl.m_bDisponible = true;
  // A null array: an empty block.
  Java_talmor_vjjava_database_qb_VJQB_jniSetRubriqueByteArray(m_env, nullptr, m_h, m_k, nullptr);
  // A size of 0 and no content: the null array was written as an empty block, without an
  // exception.
  EXPECT_EQ(cl.m_sEcrit, L"raw 0");
  EXPECT_EQ(nException(), -1);
}

// Every handle that is not a live one of its kind: the bad-handle error,
// raised by the natives that throw, never an engine call.
TEST_F(NativesFichiers, BadHandlesAreRefused) {
  // A second handle on the same name as m_f. Freeing it must leave m_f usable, as m_k depends on
  // it.
  const jlong fLibre = Java_talmor_vjjava_database_qb_VJQB_jniGetIdFichierQB(m_env, nullptr, m_h, js(L"Client"));
  // Made while its file handle is live, then orphaned when that one is freed below. The order
  // matters: the aim is an item whose file has gone, not one that never had a file.
  const jlong rOrphelin = Java_talmor_vjjava_database_qb_VJQB_jniGetIdRubriqueQB(m_env, nullptr, m_h, fLibre, js(L"Nom"));
  // The item of no file: the handle is given, but using it must fail like the orphan's.
  const jlong rSansFichier = Java_talmor_vjjava_database_qb_VJQB_jniGetIdRubriqueQB(m_env, nullptr, m_h, 0, js(L"Nom"));
  const jlong cnx = Java_talmor_vjjava_database_qb_VJQB_jniGetIdConnexionQB(m_env, nullptr, m_h, js(L"Cnx"));
  Java_talmor_vjjava_database_qb_VJQB_jniLibererIdFichier__JJ(m_env, nullptr, m_h, fLibre);
  const std::size_t n = m_clCtx.m_tabJournal.size();
  // In turn a freed file, a live connection, a live item, the context itself, and a number that no
  // native gave out.
  for (const jlong nFichier : {fLibre, cnx, m_k, m_h, jlong{0x5EED00001234}}) {
    EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHLitPremier(m_env, nullptr, m_h, nFichier, m_k, 0), JNI_FALSE);
    // A move reports a bad handle by JNI_FALSE and the bridge's last error, with no exception; the
    // item reads below raise one.
    EXPECT_EQ(nException(), -1);
    EXPECT_EQ(vj::CMainCommun11::gpclLastError->nGetUserErrorCode(), 110015u) << nFichier;
  }
  for (const jlong nRubrique : {rOrphelin, rSansFichier, m_f, jlong{0}, jlong{0x5EED00001234}}) {
    EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniGetRubriqueInteger(m_env, nullptr, m_h, nRubrique), 0);
    // The same code as above, this time carried by the exception. nException() also clears it,
    // which the next turn of the loop needs before it calls a native.
    EXPECT_EQ(nException(), 110015) << nRubrique;
  }
  // A context handle that is none.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHLitPremier(m_env, nullptr, m_f, m_f, m_k, 0), JNI_FALSE);
  // Five file handles, five item handles and a wrong context handle, and not one line written by
  // the engine context.
  EXPECT_EQ(m_clCtx.m_tabJournal.size(), n);
  jlongArray ja = m_env->NewLongArray(3);
  // The two unusable item handles are still to be freed. A 0 between them must not stop the
  // release of the one that follows.
  const jlong tab[] = {rOrphelin, 0, rSansFichier};
  m_env->SetLongArrayRegion(ja, 0, 3, tab);
  Java_talmor_vjjava_database_qb_VJQB_jniLibererIdRubrique(m_env, nullptr, m_h, ja);
  Java_talmor_vjjava_database_qb_VJQB_jniLibererIdConnexion(m_env, nullptr, m_h, cnx);
}

}  // namespace
