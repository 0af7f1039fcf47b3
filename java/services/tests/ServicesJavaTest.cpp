// The services through Java in the test process's virtual machine: the
// message box and the temporary directories answered by the Java side's
// stand-ins, and what the exports answer when those classes are missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "java/jni/tests/JVMTest.h"

extern "C" {
int MessageBox_JAVA_W(void*, const wchar_t*, const wchar_t*, unsigned int);
int GetTempDirectory_JAVA_W(wchar_t*);
int GetTempDirectoryOnPartition_JAVA_W(const wchar_t*, wchar_t*);
}

namespace {

constexpr const char* kUTILS = "talmor/vjjava/database/qb/jni/VJQBUtilsJNI";

class ServicesJava : public vj::test::CTestJVM {
 protected:
  // Sets a static String field of a stand-in.
  void FixeTexte(const char* pszClasse, const char* pszChamp, const std::string& s) {
    jclass jc = m_env->FindClass(pszClasse);
    ASSERT_NE(jc, nullptr);
    m_env->SetStaticObjectField(jc, m_env->GetStaticFieldID(jc, pszChamp, "Ljava/lang/String;"), m_env->NewStringUTF(s.c_str()));
  }
  std::string sTexte(const char* pszClasse, const char* pszChamp) {
    jclass jc = m_env->FindClass(pszClasse);
    auto js = static_cast<jstring>(m_env->GetStaticObjectField(jc, m_env->GetStaticFieldID(jc, pszChamp, "Ljava/lang/String;")));
    const char* psz = m_env->GetStringUTFChars(js, nullptr);
    std::string s = psz;
    m_env->ReleaseStringUTFChars(js, psz);
    return s;
  }
};

TEST_F(ServicesJava, TheMessageBoxAnswersTheJavaButton) {
  EXPECT_EQ(MessageBox_JAVA_W(nullptr, L"Texte \u00e9", L"Titre", 0x24), 6);
  EXPECT_EQ(sTexte("talmor/vjjava/ui/dialogue/VJMsgBoxQB", "dernier"), "Texte \xc3\xa9|Titre|36");
}

TEST_F(ServicesJava, TheTemporaryDirectoryIsTheJavaSides) {
  std::vector<wchar_t> tab(260, L'x');
  EXPECT_EQ(GetTempDirectoryOnPartition_JAVA_W(L"/sdcard/photos", tab.data()), 1);
  EXPECT_EQ(std::wstring(tab.data()), L"/sdcard/tmp");
  EXPECT_EQ(GetTempDirectoryOnPartition_JAVA_W(L"/home/u", tab.data()), 1);
  EXPECT_EQ(std::wstring(tab.data()), L"/tmp/interne");
  EXPECT_EQ(GetTempDirectory_JAVA_W(tab.data()), 1);
  EXPECT_EQ(std::wstring(tab.data()), L"/sdcard/tmp");
  // A directory of 300 characters: 259 and the terminator.
  const std::string sLong = "/" + std::string(299, 'd');
  FixeTexte(kUTILS, "tempExterne", sLong);
  std::vector<wchar_t> tabGarde(261, L'x');
  EXPECT_EQ(GetTempDirectory_JAVA_W(tabGarde.data()), 1);
  EXPECT_EQ(std::wstring(tabGarde.data()), std::wstring(sLong.begin(), sLong.begin() + 259));
  EXPECT_EQ(tabGarde[260], L'x');
  // None given: 0.
  m_env->SetStaticObjectField(m_env->FindClass(kUTILS),
                              m_env->GetStaticFieldID(m_env->FindClass(kUTILS), "tempExterne", "Ljava/lang/String;"), nullptr);
  EXPECT_EQ(GetTempDirectory_JAVA_W(tab.data()), 0);
  FixeTexte(kUTILS, "tempExterne", "/sdcard/tmp");
}

// A text the machine cannot make (its heap full): the failure answers, and
// no Java method is called with the OutOfMemoryError pending.
TEST_F(ServicesJava, ATextJavaCannotHoldGivesTheFailureWithoutACall) {
  const std::wstring sLong(4 << 20, L'x');
  FixeTexte("talmor/vjjava/ui/dialogue/VJMsgBoxQB", "dernier", "avant");
  std::vector<wchar_t> tab(260, L'x');
  {
    const vj::test::CTasPlein clTas(m_env);
    EXPECT_EQ(MessageBox_JAVA_W(nullptr, sLong.c_str(), L"Titre", 0), 1);
    EXPECT_EQ(MessageBox_JAVA_W(nullptr, L"Texte", sLong.c_str(), 0), 1);
    EXPECT_EQ(GetTempDirectoryOnPartition_JAVA_W(sLong.c_str(), tab.data()), 0);
    EXPECT_FALSE(m_env->ExceptionCheck());
  }
  EXPECT_EQ(sTexte("talmor/vjjava/ui/dialogue/VJMsgBoxQB", "dernier"), "avant");
  EXPECT_EQ(tab[0], L'x');
}

// Without the Java side's classes: 1 for the message box, 0 for the directories.
class ServicesJavaIncomplets : public ServicesJava {
 protected:
  const char* pszJar() const override { return VJ_TEST_JAR_INCOMPLET; }
};

TEST_F(ServicesJavaIncomplets, WithoutTheClassesTheExportsAnswerTheirFailure) {
  wchar_t sz[260] = L"avant";
  EXPECT_EQ(MessageBox_JAVA_W(nullptr, L"Texte", L"Titre", 0), 1);
  EXPECT_EQ(GetTempDirectory_JAVA_W(sz), 0);
  EXPECT_EQ(GetTempDirectoryOnPartition_JAVA_W(L"/sdcard", sz), 0);
  EXPECT_EQ(std::wstring(sz), L"avant");
}

}  // namespace
