// The conversions between Java values and the engine's, in a virtual
// machine of the test process.
#include "java/jni/CJavaUtil.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "java/jni/tests/JVMTest.h"
#include "util/any/CAny.h"
#include "util/strings/CTString.h"

namespace {

using vj::CJavaUtil;

class JavaUtil : public vj::test::CTestJVM {
 protected:
  jstring js(std::u16string s) {
    return m_env->NewString(reinterpret_cast<const jchar*>(s.data()), static_cast<jsize>(s.size()));
  }
  std::u16string sJava(jstring j) {
    const jsize n = m_env->GetStringLength(j);
    std::u16string s(static_cast<std::size_t>(n), u'\0');
    m_env->GetStringRegion(j, 0, n, reinterpret_cast<jchar*>(s.data()));
    return s;
  }
};

TEST_F(JavaUtil, AStringEndingWithFFFFIsMarked) {
  vj::CXYString<wchar_t> sW;
  CJavaUtil::ConversionChaine(m_env, &sW, js(u"ab\uFFFF"));
  ASSERT_EQ(sW.nGetLongueur(), 3);
  EXPECT_EQ(static_cast<unsigned int>(sW.pszGet()[2]), 0xFFFFFFFFu);
  EXPECT_EQ(sW.dwGetFlags(), 1u);
  vj::CXYString<char> sA;
  CJavaUtil::ConversionChaine(m_env, &sA, js(u"ab\uFFFF"));
  EXPECT_EQ(sA.dwGetFlags(), 1u);
  // The marker becomes the 8-bit form's all-ones character.
  ASSERT_EQ(sA.nGetLongueur(), 3);
  EXPECT_EQ(static_cast<unsigned char>(sA.pszGet()[2]), 0xFF);
  // Without the marker the flags stay clear.
  CJavaUtil::ConversionChaine(m_env, &sW, js(u"ab"));
  EXPECT_EQ(sW.dwGetFlags(), 0u);
  CJavaUtil::ConversionChaine(m_env, &sW, nullptr);
  EXPECT_TRUE(sW.bEstVide());
}

TEST_F(JavaUtil, ASurrogatePairIsTwoCharactersBothWays) {
  const std::u16string s = u"x\U0001F600y";
  vj::CXYString<wchar_t> sW;
  CJavaUtil::ConversionChaine(m_env, &sW, js(s));
  ASSERT_EQ(sW.nGetLongueur(), 4);
  EXPECT_EQ(sW.pszGet()[1], static_cast<wchar_t>(0xD83D));
  EXPECT_EQ(sW.pszGet()[2], static_cast<wchar_t>(0xDE00));
  EXPECT_EQ(sJava(CJavaUtil::jstrConversionChaine(m_env, sW.pszGet(), -1)), s);
}

TEST_F(JavaUtil, EmptyAndNullStrings) {
  vj::CTString str(L"avant");
  CJavaUtil::ConversionChaine(m_env, &str, js(u""));
  EXPECT_STREQ(str.pszGet(), L"");
  CJavaUtil::ConversionChaine(m_env, &str, js(u"\u00E9t\u00E9"));
  EXPECT_STREQ(str.pszGet(), L"\u00E9t\u00E9");
  EXPECT_EQ(sJava(CJavaUtil::jstrConversionChaine(m_env, "abc", 0)), u"");
  EXPECT_EQ(CJavaUtil::jstrConversionChaine(m_env, static_cast<const char*>(nullptr), -1), nullptr);
  EXPECT_EQ(CJavaUtil::jstrConversionChaine(m_env, static_cast<const wchar_t*>(nullptr), -1), nullptr);
  // 8-bit text in Windows-1252 both ways.
  vj::CXYString<char> sA;
  CJavaUtil::ConversionChaine(m_env, &sA, js(u"\u20AC1"));
  ASSERT_EQ(sA.nGetLongueur(), 2);
  EXPECT_EQ(static_cast<unsigned char>(sA.pszGet()[0]), 0x80);
  EXPECT_EQ(sJava(CJavaUtil::jstrConversionChaine(m_env, sA.pszGet(), -1)), u"\u20AC1");
}

TEST_F(JavaUtil, ByteArraysAndANullOne) {
  // A null array is an empty block, not a read of its length.
  EXPECT_TRUE(CJavaUtil::jbyteArray2BIN(m_env, nullptr).bEstVide());
  const vj::CAny clVide = CJavaUtil::jbyteArray2CAny(m_env, nullptr);
  EXPECT_EQ(clVide.nGetType(), 28);
  const unsigned char tab[] = {0, 1, 0xFF, 7};
  jbyteArray jba = CJavaUtil::Buffer2jbyteArray(m_env, tab, 4);
  ASSERT_NE(jba, nullptr);
  EXPECT_EQ(m_env->GetArrayLength(jba), 4);
  const vj::CKLBIN cl = CJavaUtil::jbyteArray2BIN(m_env, jba);
  ASSERT_EQ(cl.nGetTaille(), 4);
  EXPECT_EQ(std::memcmp(cl.pbyGet(), tab, 4), 0);
  const vj::CAny clBin = CJavaUtil::jbyteArray2CAny(m_env, jba);
  jbyteArray jbaRetour = CJavaUtil::CAny2jbyteArray(m_env, &clBin);
  ASSERT_NE(jbaRetour, nullptr);
  EXPECT_EQ(m_env->GetArrayLength(jbaRetour), 4);
}

// A block longer than a Java array can be is no array: the library's
// out-of-memory error, as when the array cannot be allocated, and its bytes
// are not read.
TEST_F(JavaUtil, ABlockPastAJavaArraysLengthIsAnOutOfMemoryError) {
  const unsigned char tab[] = {1};
  for (const std::size_t n : {std::size_t{1} << 31, (std::size_t{1} << 32) + 1, std::size_t{1} << 40}) {
    EXPECT_EQ(CJavaUtil::Buffer2jbyteArray(m_env, tab, n), nullptr) << n;
    ASSERT_TRUE(m_env->ExceptionCheck()) << n;
    jthrowable jt = m_env->ExceptionOccurred();
    m_env->ExceptionClear();
    EXPECT_TRUE(m_env->IsInstanceOf(jt, m_env->FindClass("talmor/vjjava/database/qb/VJQB_Exception"))) << n;
  }
  // The longest a Java array can be is still asked of the machine (which
  // refuses it in this small heap: the same error).
  EXPECT_EQ(CJavaUtil::Buffer2jbyteArray(m_env, nullptr, (std::size_t{1} << 31) - 1), nullptr);
  ASSERT_TRUE(m_env->ExceptionCheck());
  jthrowable jt = m_env->ExceptionOccurred();
  m_env->ExceptionClear();
  EXPECT_TRUE(m_env->IsInstanceOf(jt, m_env->FindClass("talmor/vjjava/database/qb/VJQB_Exception")));
}

// A message the machine cannot make (its heap full): its OutOfMemoryError is
// the exception, and no constructor is called with it pending.
TEST_F(JavaUtil, AnErrorWhoseMessageJavaCannotHoldThrowsOutOfMemory) {
  const std::wstring sLong(4 << 20, L'x');
  jthrowable jt = nullptr;
  {
    const vj::test::CTasPlein clTas(m_env);
    CJavaUtil::ThrowJNIVJQBException(m_env, 70512u, sLong.c_str());
    ASSERT_TRUE(m_env->ExceptionCheck());
    jt = m_env->ExceptionOccurred();
    m_env->ExceptionClear();
  }
  EXPECT_TRUE(m_env->IsInstanceOf(jt, m_env->FindClass("java/lang/OutOfMemoryError")));
}

// A text value the machine cannot make (its heap full): no value object,
// its OutOfMemoryError pending, no class looked up with it pending.
TEST_F(JavaUtil, ATextValueJavaCannotHoldMakesNoValueObject) {
  vj::CAny cl;
  cl.__SetType(16);
  const vj::CXYString<wchar_t> s(std::wstring(4 << 20, L'x').c_str());
  cl.pclGetKind()->SetValue(&s);
  cl.SetFlags(0);
  jthrowable jt = nullptr;
  {
    const vj::test::CTasPlein clTas(m_env);
    EXPECT_EQ(CJavaUtil::jclAny2VJObjet(m_env, cl), nullptr);
    ASSERT_TRUE(m_env->ExceptionCheck());
    jt = m_env->ExceptionOccurred();
    m_env->ExceptionClear();
  }
  EXPECT_TRUE(m_env->IsInstanceOf(jt, m_env->FindClass("java/lang/OutOfMemoryError")));
}

TEST_F(JavaUtil, EngineErrorsBecomeVJQBExceptions) {
  CJavaUtil::ThrowJNIVJQBException(m_env, 70512u, L"le fichier manque");
  ASSERT_TRUE(m_env->ExceptionCheck());
  jthrowable jt = m_env->ExceptionOccurred();
  m_env->ExceptionClear();
  jclass jc = m_env->FindClass("talmor/vjjava/database/qb/VJQB_Exception");
  ASSERT_TRUE(m_env->IsInstanceOf(jt, jc));
  EXPECT_EQ(m_env->CallIntMethod(jt, m_env->GetMethodID(jc, "getCode", "()I")), 70512);
  ASSERT_FALSE(m_env->ExceptionCheck());
  const vj::CXYString<wchar_t> s = CJavaUtil::csExceptiontoString(m_env, jt, false);
  EXPECT_STREQ(s.pszGet(), L"talmor.vjjava.database.qb.VJQB_Exception: le fichier manque");
  // The stack adds one line per frame; an exception thrown from native
  // code with no Java frame has none.
  const vj::CXYString<wchar_t> sPile = CJavaUtil::csExceptiontoString(m_env, jt, true);
  EXPECT_EQ(std::wstring(sPile.pszGet()).rfind(s.pszGet(), 0), 0u);
}

// A library by its wide path; a path that names no file (empty, or with a
// lone surrogate, which has no UTF-8 form) opens nothing, not the program
// itself.
TEST_F(JavaUtil, LibrariesByWidePaths) {
  const std::string sMachine = VJ_MACHINE_PATH;
  const std::wstring wMachine(sMachine.begin(), sMachine.end());
  void* h = CJavaUtil::hLoadLibrary(wMachine.c_str());
  EXPECT_NE(h, nullptr);
  if (h != nullptr) dlclose(h);
  for (const wchar_t* psz : {L"", L"\xD800", L"/tmp/lib\xDC00.so"}) {
    void* hRien = CJavaUtil::hLoadLibrary(psz);
    EXPECT_EQ(hRien, nullptr) << static_cast<unsigned int>(psz[0]);
    if (hRien != nullptr) dlclose(hRien);
  }
  EXPECT_EQ(CJavaUtil::hLoadLibrary(nullptr), nullptr);
}

// Value objects to values: the kind read, a text kept as a wide string for
// the kinds that name no other (the casts to the others are the machine's,
// which this process has not bound).
TEST_F(JavaUtil, ValueObjectsBecomeValuesOfTheirKind) {
  jclass jc = m_env->FindClass("talmor/vjjava/core/VJObjet");
  jmethodID jm = m_env->GetMethodID(jc, "<init>", "(ILjava/lang/Object;)V");
  const struct {
    int nKind;
    const char16_t* psz;
    unsigned short nType;
  } tab[] = {{3, u"12", 16}, {16, u"\u00E9", 16}, {40, u"x", 16}};
  for (const auto& st : tab) {
    jobject jo = m_env->NewObject(jc, jm, static_cast<jint>(st.nKind), js(st.psz));
    vj::CAny cl;
    CJavaUtil::VJObjet2Any(m_env, jo, cl);
    EXPECT_EQ(cl.nGetType(), st.nType) << st.nKind;
  }
  jclass jcEntier = m_env->FindClass("java/lang/Integer");
  jobject joEntier = m_env->CallStaticObjectMethod(
      jcEntier, m_env->GetStaticMethodID(jcEntier, "valueOf", "(I)Ljava/lang/Integer;"), static_cast<jint>(-7));
  ASSERT_FALSE(m_env->ExceptionCheck());
  vj::CAny cl;
  CJavaUtil::VJObjet2Any(m_env, m_env->NewObject(jc, jm, static_cast<jint>(8), joEntier), cl);
  ASSERT_EQ(cl.nGetType(), 8);
  int n = 0;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, -7);
  // And back: an integer object of the same value; a null integer gives null.
  jobject joRetour = CJavaUtil::jclAny2VJObjet(m_env, cl);
  ASSERT_NE(joRetour, nullptr);
  EXPECT_EQ(m_env->CallIntMethod(joRetour, m_env->GetMethodID(jc, "getInt", "()I")), -7);
  ASSERT_FALSE(m_env->ExceptionCheck());
  cl.SetNull(true);
  EXPECT_EQ(CJavaUtil::jclAny2VJObjet(m_env, cl), nullptr);
}

TEST_F(JavaUtil, ClassesAndStaticMethodsByWideNames) {
  jclass jc = CJavaUtil::jclGetClass(m_env, L"talmor/vjjava/database/qb/VJQB_Manager");
  ASSERT_NE(jc, nullptr);
  EXPECT_NE(CJavaUtil::clGetStaticMethodID(m_env, jc, L"onErreurQB", L"(JIILjava/lang/String;)I"), nullptr);
  EXPECT_EQ(CJavaUtil::jclGetClass(m_env, L"talmor/absente/Classe"), nullptr);
  m_env->ExceptionClear();
}

}  // namespace
