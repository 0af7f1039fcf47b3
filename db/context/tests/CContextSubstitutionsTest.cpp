// The language's directory substitutions reach the table manager, the
// placeholders standing for the current directory.
#include <gtest/gtest.h>

#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBContextExtended.h"

namespace vj {

namespace {
using test::ContexteQB;
}  // namespace

TEST_F(ContexteQB, TheLanguagesSubstitutionsGoToTheTableManager) {
  IQBContextExtended* pi = &ctx();
  CTableManager* pclTM = ctx().pclGetTableManager();
  struct STCas {
    const wchar_t* pszRepertoire;
    const wchar_t* pszSubstitut;
    const wchar_t* pszLu;  // the directory whose substitute is read
    const wchar_t* pszAttendu;
  };
  const STCas tabCas[] = {
      {L"/donnees", L"/ailleurs", L"/donnees", L"/ailleurs"},
      {L"?", L"/courant", L".", L"/courant"},
      {L"*", L"/etoile", L".", L"/etoile"},
      {L"/ancien", L"?", L"/ancien", L"."},
      {L"/donnees", nullptr, L"/donnees", L"/donnees"},  // cancelled
  };
  for (const STCas& st : tabCas) {
    EXPECT_TRUE(pi->bHSubstRep(st.pszRepertoire, st.pszSubstitut)) << st.pszRepertoire;
    EXPECT_STREQ(pclTM->pszGetSubstDir(st.pszLu), st.pszAttendu) << st.pszRepertoire;
    EXPECT_FALSE(ctx().bError());
  }
}

}  // namespace vj
