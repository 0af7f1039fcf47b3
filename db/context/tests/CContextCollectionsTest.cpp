// The collections of procedures of a server are its stored elements of
// kind 7: each function reaches the element operation of the interface
// with its arguments in place, and gives back its answer.
#include <gtest/gtest.h>

#include <string>

#include "db/context/CContext.h"

namespace vj {

namespace {

class CCtxColTContexte final : public CContext {
 public:
  CCtxColTContexte() : CContext(1) {}
  bool bHUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre,
                       unsigned int nOptions) override {
    sAppel = std::wstring(L"update ") + pszConnexion + L" " + pszElement + L" " + std::to_wstring(nGenre) + L" " +
             std::to_wstring(nOptions);
    return bReponse;
  }
  bool bHCheckElement(const wchar_t* pszServeur, const wchar_t* pszBase, const wchar_t* pszElement, int nGenre,
                      int* pnEtat) override {
    sAppel = std::wstring(L"check ") + pszServeur + L" " + pszBase + L" " + pszElement + L" " + std::to_wstring(nGenre);
    *pnEtat = 42;
    return bReponse;
  }
  bool bHSupprimeElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre) override {
    sAppel = std::wstring(L"delete ") + pszConnexion + L" " + pszElement + L" " + std::to_wstring(nGenre);
    return bReponse;
  }
  std::wstring sAppel;
  bool bReponse = true;
};

TEST(CollectionsContexte, EachCollectionFunctionIsTheElementOperationOfKind7) {
  CCtxColTContexte cl;
  EXPECT_TRUE(cl.bHCreationCollection(L"CNX", L"COL_Calculs", 4));
  EXPECT_EQ(cl.sAppel, L"update CNX COL_Calculs 7 4");
  int n = 0;
  EXPECT_TRUE(cl.bHCheckCollection(L"serveur:4900", L"Base", L"COL_Calculs", &n));
  EXPECT_EQ(cl.sAppel, L"check serveur:4900 Base COL_Calculs 7");
  EXPECT_EQ(n, 42);
  cl.bReponse = false;
  EXPECT_FALSE(cl.bHSupprimeCollection(L"CNX", L"COL_Calculs"));
  EXPECT_EQ(cl.sAppel, L"delete CNX COL_Calculs 7");
}

}  // namespace

}  // namespace vj
