// The texts of the exception window for an error: its message with where it
// happened, its language call stacks and the detail section.
#include "vm/startup/CAssistanceErreur.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FichierVJM.h"
#include "util/errors/MessageResources.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

class AssistanceErreur : public test::CTestAllocateurCompte {
 protected:
  static std::wstring Message(const CXError& e) {
    CTString s;
    CAssistanceErreur::s_RemplitMessage(s, &e);
    return s.pszGet();
  }
};

TEST_F(AssistanceErreur, TheMessageAndWhereItHappened) {
  struct Cas {
    const wchar_t* pszLibelle;
    unsigned short wLigne;
    const wchar_t* pszComposant;
    const wchar_t* pszFonction;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"Clic de BTN_OK", 12, nullptr, nullptr, L"Error at line 12 of Clic de BTN_OK.\r\nBoom"},
      {L"Clic de BTN_OK", 65535, nullptr, nullptr, L"Error in Clic de BTN_OK.\r\nBoom"},
      {L"Clic", 3, L"CompoX", nullptr, L"Error at line 3 of Clic (component CompoX).\r\nBoom"},
      // A known line with an empty caption gives no location line.
      {L"", 12, nullptr, nullptr, L"Boom"},
      {L"", 12, L"CompoX", nullptr, L"In the component CompoX\r\nBoom"},
      {L"", 65535, nullptr, L"HLitPremier", L"Function: HLitPremier\r\nBoom"},
  };
  for (const Cas& c : cas) {
    _CXErrorModule0 e;
    e.AddUserMessage(L"Boom");
    e.SetVMContext(c.pszLibelle, L"FEN_Principale", 0, 0, c.wLigne, 0);
    if (c.pszComposant != nullptr) e.AddInfo(CXError::EIT_COMPOSANT, c.pszComposant);
    if (c.pszFonction != nullptr) e.SetFunctionName(c.pszFonction, 1);
    EXPECT_EQ(Message(e), c.pszAttendu) << c.pszLibelle;
  }
}

TEST_F(AssistanceErreur, TheSystemMessageHasItsCodeOnlyWhenNotZero) {
  _CXErrorModule0 e;
  e.AddUserMessage(L"Boom");
  e.SetSystemError(0, L"Disque plein");
  EXPECT_EQ(Message(e), L"Boom\r\n\r\nSystem error details:\r\n\r\nDisque plein");
  e.SetSystemError(28, L"Disque plein");
  EXPECT_EQ(Message(e), L"Boom\r\n\r\nSystem error details:\r\n\r\nDisque plein (28)");
}

TEST_F(AssistanceErreur, MessagesAreAppended) {
  _CXErrorModule0 e;
  e.AddUserMessage(L"Boom");
  CTString s;
  s.Set(L"Avant:");
  CAssistanceErreur::s_RemplitMessage(s, &e);
  EXPECT_STREQ(s.pszGet(), L"Avant:Boom");
}

TEST_F(AssistanceErreur, StacksListTheLastSubErrorFirstAndTheOwnLast) {
  _CXErrorModule0 e;
  e.AddInfo(CXError::EIT_PILEKL, L"P0");
  _CXErrorModule0 s1, s2, s3;
  s1.AddInfo(CXError::EIT_PILEKL, L"P1");
  s3.AddInfo(CXError::EIT_PILEKL, L"P3");
  e.AddSubError(&s1);
  e.AddSubError(&s2);  // no stack: nothing from it
  e.AddSubError(&s3);
  CTString str;
  str.Set(L"replaced");
  ASSERT_TRUE(CAssistanceErreur::s_bRemplitPile(str, &e));
  EXPECT_STREQ(str.pszGet(), L"P3\r\n\r\nP1\r\n\r\nP0");
  // Without a stack of its own: false, even with sub-errors that have one.
  _CXErrorModule0 f;
  f.AddSubError(&s1);
  EXPECT_FALSE(CAssistanceErreur::s_bRemplitPile(str, &f));
  EXPECT_STREQ(str.pszGet(), L"");
}

TEST_F(AssistanceErreur, TheDetailSection) {
  _CXErrorModule0 e;
  e.AddUserMessage(L"Boom");
  CTString sDump;
  e.StringDump(sDump, CXError::XEI_TOUT);
  CTString s;
  CAssistanceErreur::s_CompleteMessage(s, L"App", &e, nullptr, nullptr);
  EXPECT_EQ(std::wstring(s.pszGet()),
            std::wstring(L"\r\n\r\n----- Technical information -----\r\n\r\nTitle : App\r\n\r\n") + sDump.pszGet());
  // An extra text, no caption, a second error with component information:
  // the second error is the reference.
  _CXErrorModule0 e2;
  e2.AddUserMessage(L"Autre");
  e2.AddInfo(CXError::EIT_COMPOSANT, L"CompoY");
  CTString sDump2;
  e2.StringDump(sDump2, CXError::XEI_TOUT);
  CTString t;
  CAssistanceErreur::s_CompleteMessage(t, nullptr, &e, L"Plus", &e2);
  EXPECT_EQ(std::wstring(t.pszGet()),
            std::wstring(L"\r\n\r\nPlus\r\n\r\n----- Technical information -----\r\n\r\nComponent : CompoY\r\n\r\n") +
                sDump2.pszGet());
  // Neither caption nor component: no blank line.
  CTString u;
  CAssistanceErreur::s_CompleteMessage(u, nullptr, &e, nullptr, nullptr);
  EXPECT_EQ(std::wstring(u.pszGet()),
            std::wstring(L"\r\n\r\n----- Technical information -----\r\n\r\n") + sDump.pszGet());
}


// A message file may word the location messages anew; its patterns are read
// against the arguments this code passes (an integer and a text, or a text)
// and one that asks for others, or for more, contributes nothing instead of
// reading what was never passed.
TEST_F(AssistanceErreur, AMessageFilesPatternThatAsksForOtherArgumentsIsLeftOut) {
  struct Cas {
    const char* pszLieuLigne;  // 28396: the line (an integer), then the caption
    const char* pszLieu;       // 28395: the caption
    const wchar_t* pszAttendu;
  } cas[] = {
      // Well-formed rewordings are used.
      {"Ligne %d de %s", "Dans %s", L"Ligne 12 de Clic.\r\nBoom"},
      {"%d:%5.3s %%", "Dans %s", L"12:  Cli %.\r\nBoom"},
      {"%s at %d", "Dans %s", L".\r\nBoom"},          // a text where the integer stands
      {"%d %s %s", "Dans %s", L".\r\nBoom"},          // one more than passed
      {"%d %s %n", "Dans %s", L".\r\nBoom"},          // a conversion that writes
      {"%d %*s", "Dans %s", L".\r\nBoom"},            // a width read from the arguments
      {"%2$s %1$d", "Dans %s", L".\r\nBoom"},         // numbered arguments
      {"%d %ls", "Dans %s", L"12 Clic.\r\nBoom"},     // the wide text, spelled out
      {"%lld %s", "Dans %s", L".\r\nBoom"},           // a 64-bit read of a 32-bit integer
      {"%d %s 100%", "Dans %s", L".\r\nBoom"},        // a percent at the end
      {"Ligne %d de %S", "Dans %s", L".\r\nBoom"},    // an 8-bit text
  };
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  for (const Cas& c : cas) {
    ASSERT_TRUE(test::EcritFichier(clDossier.A("m.vjm"),
                                   test::OctetsFichierVJM(2, {{28395, c.pszLieu}, {28396, c.pszLieuLigne}})));
    DLLRES_SetFichierVJM(clDossier.W(L"m.vjm").c_str());
    _CXErrorModule0 e;
    e.AddUserMessage(L"Boom");
    e.SetVMContext(L"Clic", L"FEN_Principale", 0, 0, 12, 0);
    EXPECT_EQ(Message(e), c.pszAttendu) << c.pszLieuLigne;
    DLLRES_SetFichierVJM(nullptr);
  }
  // The caption alone, and the component.
  ASSERT_TRUE(test::EcritFichier(clDossier.A("m.vjm"),
                                 test::OctetsFichierVJM(2, {{25569, "(%s %s)"}, {28391, "F %s"}, {28395, "Dans %d"}})));
  DLLRES_SetFichierVJM(clDossier.W(L"m.vjm").c_str());
  _CXErrorModule0 e;
  e.AddUserMessage(L"Boom");
  e.SetVMContext(L"Clic", L"FEN_Principale", 0, 0, 65535, 0);
  e.AddInfo(CXError::EIT_COMPOSANT, L"C%sX");
  e.SetFunctionName(L"H%dLit", 1);
  // An argument holding percents is only a text.
  EXPECT_EQ(Message(e), L" .\r\nF H%dLit\r\nBoom");
  DLLRES_SetFichierVJM(nullptr);
}

}  // namespace
}  // namespace vj
