// Command line and directories: an empty command line, the identified
// directories the main machine refuses, the directories of the execution
// context without their last separator, and the resources this platform
// does not offer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "util/errors/CXError.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;

// Replaces a null text pointer with an empty text, since building a std::wstring from null is
// undefined; an empty result then compares equal to L"".
std::wstring s(const CResultatStub& cl) {
  return cl.m_strChaine.pszGet() != nullptr ? cl.m_strChaine.pszGet() : L"";
}

TEST_F(ComposanteVM, AnEmptyCommandLineAnswersEmptyTextsAndDefaults) {
  EXPECT_EQ(s(Appelle("LigneCommande", {})), L"");
  STKLAppel st;
  st.nSyntaxe = 1;
  EXPECT_EQ(s(Appelle("LigneCommande", {1}, &st)), L"");
  const wchar_t* pszNom = L"absente";
  const wchar_t* pszDefaut = L"defaut";
  // Each cell holds the address of a pointer to the text, not the text itself. No parameter is
  // named "absente" on the empty line, so syntax 3 falls back to its second text.
  std::vector<STArgumentStub> tab = {stElement(&pszNom), stElement(&pszDefaut)};
  st.nSyntaxe = 3;
  EXPECT_EQ(s(AppelleAvec("LigneCommande", tab, &st)), L"defaut");
}

TEST_F(ComposanteVM, ParameterNumbersOutsideTheLineAnswerAnEmptyText) {
  // A line of two words, one of them quoted.
  CMainVM* pclMain = gpclMainVM;
  ASSERT_NE(pclMain, nullptr);
  CLigneCommande* pclAvant = pclMain->pclGetLigneCommande();
  // Takes a reference of the test's own, so that the previous line is still alive when it is put
  // back at the end, whatever the machine does with its own reference.
  pclAvant->AddRef();
  CLigneCommande* pclLigne = CLigneCommande::s_pclCreeLigneCommande(L"prog \"a b\" /x=1");
  pclMain->SetLigneCommande(pclLigne);
  // Gives up the creation reference; from here on the line lives through the machine's reference.
  pclLigne->Release();
  STKLAppel st;
  st.nSyntaxe = 1;
  struct STCas {
    i64 nNumero;
    const wchar_t* pszAttendu;
  };
  // Numbers count from 1 and the quotes are dropped: 2 gives a b as one word. 4 is one past the
  // last word; 0, negative numbers and both 32-bit limits must give an empty text as well.
  const STCas tab[] = {{1, L"prog"}, {2, L"a b"}, {3, L"/x=1"}, {4, L""}, {0, L""}, {-1, L""},
                       {INT32_MIN, L""}, {INT32_MAX, L""}};
  for (const STCas& c : tab) EXPECT_EQ(s(Appelle("LigneCommande", {c.nNumero}, &st)), c.pszAttendu) << c.nNumero;
  pclMain->SetLigneCommande(pclAvant);
  pclAvant->Release();
}

TEST_F(ComposanteVM, RefusedIdentifiedDirectoriesAnswerTheCharacterFour) {
  for (const char* psz : {"fRepDonneesCommun", "fRepDonneesUtilisateur", "fRepGlobalCommun", "fRepGlobalUtilisateur"}) {
    EXPECT_EQ(s(Appelle(psz, {1})), std::wstring(1, L'\u0004')) << psz;
  }
}

TEST_F(ComposanteVM, ResourcesAreNotOfferedHere) {
  EXPECT_EQ(s(Appelle("fRepTabulex", {1})), L"");
  EXPECT_EQ(Appelle("fListeRessource", {}).m_nCode, 126u);
  // The refusal shows twice: a zero scalar as the result, and error 1183 whose message names the
  // function.
  const CResultatStub cl = Appelle("fExtraitRessource", {0, 0});
  EXPECT_EQ(cl.m_nScalaire, 0u);
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1183u);
  EXPECT_NE(std::wstring(m_pcl->pclGetError()->pszGetUserMessage()).find(L"fExtraitRessource"), std::wstring::npos);
}

}  // namespace
}  // namespace vj
