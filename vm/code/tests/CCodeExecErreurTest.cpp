// The error and exception state of a frame (choices, handler jumps, local
// blocks) and its cache of the last indirections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/tests/ProgrammeAsm.h"

namespace vj {
namespace {

// Exercises a frame's error and exception state directly, mostly without running any code: the
// tests set choices, open local blocks or arm handlers on a frame, then read back its end code and
// its code position m_pbyCode. The fixture supplies a small treatment for these frames, while the
// handler offsets of a header are tested on an assembled program with a plain CCodeExec. The last
// test fills the frame's cache of indirections and follows it through reference counts. Each test
// ends by releasing its frame, which the fixture checks by counting the live ones.
constexpr u32 kFIN_VALEUR_ERREUR = 3;
constexpr u32 kFIN_VALEUR_EXCEPTION = 4;

class CCodeExecErreur : public ::testing::Test {
 protected:
  // The tests below point handlers at offsets 1 to 4, which stay within these five code bytes.
  CCodeExecErreur() : m_clCode(600, {0x0B, 0x0B, 0x0B, 0x0B, 0x0B}) {}
  // This body runs before m_clCode is destroyed, so frames must be released while their treatment
  // still exists.
  ~CCodeExecErreur() override { EXPECT_EQ(test::CFrameTest::nVivants(), 0); }
  test::CTraitementTest m_clCode;
};

TEST_F(CCodeExecErreur, LeavingWithAValueKeepsCode3OnlyWhenTheChoiceCarriesOne) {
  test::CFrameTest* pcl = m_clCode.pclFrame();
  pcl->TermineTraitementErreur(kFIN_VALEUR_ERREUR);
  EXPECT_EQ(pcl->nGetActionFin(), 0u);  // no choice
  pcl->SetActionErreur(new CActionErreur(CActionErreur::kACTION_QUITTE_VALEUR));
  pcl->TermineTraitementErreur(kFIN_VALEUR_ERREUR);
  EXPECT_EQ(pcl->nGetActionFin(), 0u);  // a choice without value
  auto* pclValeur = new CActionErreur(CActionErreur::kACTION_QUITTE_VALEUR);
  // Giving the value a type is what makes this choice carry one; the previous choice had the same
  // code but an untouched value, and 3 became 0.
  pclValeur->clGetValeur().__SetType(8);
  pcl->SetActionErreur(pclValeur);
  pcl->TermineTraitementErreur(kFIN_VALEUR_ERREUR);
  EXPECT_EQ(pcl->nGetActionFin(), kFIN_VALEUR_ERREUR);
  // Only the value code depends on the choice: 1 passes through unchanged.
  pcl->TermineTraitementErreur(1);
  EXPECT_EQ(pcl->nGetActionFin(), 1u);
  // The same for exceptions with code 4 and their own chain.
  pcl->TermineTraitementException(kFIN_VALEUR_EXCEPTION);
  // The error choice with a value is still set, yet 4 falls to 0 because no exception choice
  // exists.
  EXPECT_EQ(pcl->nGetActionFin(), 0u);
  pcl->Release();
}

TEST_F(CCodeExecErreur, ATreatmentWithoutEndOffsetEndsAtItsLastCodeByte) {
  test::CFrameTest* pcl = m_clCode.pclFrame();
  pcl->TermineTraitementErreur(0);
  // The position is the last byte itself, not one past it.
  EXPECT_EQ(pcl->m_pbyCode, m_clCode->pbyGetCode() + m_clCode->nGetTailleCode() - 1);
  pcl->Release();
}

TEST_F(CCodeExecErreur, TheOutermostExceptionChoiceStaysWhileTheLastErrorChoiceGoes) {
  test::CFrameTest* pcl = m_clCode.pclFrame();
  pcl->SetActionException(new CActionErreur(CActionErreur::kACTION_QUITTE));
  // With a single exception choice there is nothing to go back to, so it is kept; a second one,
  // set below, is removed and uncovers the first.
  pcl->RestaureActionException();
  ASSERT_NE(pcl->pclGetActionException(), nullptr);
  pcl->SetActionException(new CActionErreur(CActionErreur::kACTION_APPELANT));
  pcl->RestaureActionException();
  EXPECT_EQ(pcl->pclGetActionException()->nGetCode(), CActionErreur::kACTION_QUITTE);
  pcl->SetActionErreur(new CActionErreur(CActionErreur::kACTION_QUITTE));
  pcl->RestaureActionErreur();
  EXPECT_EQ(pcl->pclGetActionErreur(), nullptr);
  pcl->Release();
}

TEST_F(CCodeExecErreur, LocalBlocksNestAndTheHandlerIsNotArmedAgainAfterAnInnerBlock) {
  test::CFrameTest* pcl = m_clCode.pclFrame();
  u8* pbyCode = m_clCode->pbyGetCode();
  CSLevel clAvec;
  pcl->m_pclAvec = &clAvec;
  pcl->DebutTraitementExceptionLocal(1, 3, false);
  // Cleared before the inner block opens, so finding &clAvec below proves that the outer block's
  // value was kept.
  pcl->m_pclAvec = nullptr;
  pcl->DebutTraitementExceptionLocal(2, 5, true);
  // Reading the handler address also consumes it: the same call returns null a few lines down, and
  // the jump then answers 0.
  EXPECT_EQ(pcl->pbyGetTraitementExceptionLocal(), pbyCode + 2);
  EXPECT_EQ(pcl->uFinTraitementExceptionLocal(), 5u);
  EXPECT_EQ(pcl->stGetExceptionLocale().nProfondeur, 3u);
  EXPECT_EQ(pcl->stGetExceptionLocale().pclAvec, &clAvec);
  EXPECT_EQ(pcl->pbyGetTraitementExceptionLocal(), nullptr);
  EXPECT_EQ(pcl->nGotoTraitementExceptionLocal(nullptr, nullptr, nullptr), 0u);
  // A local block, then the treatment handler: 0x8102, then 0x8103, each once.
  pcl->ArmeTraitementException(pbyCode + 4, false);
  // The treatment handler at offset 4 was armed first, yet the local block at offset 1 is served
  // before it.
  pcl->DebutTraitementExceptionLocal(1, 0, false);
  EXPECT_EQ(pcl->nGotoTraitementExceptionLocal(nullptr, nullptr, nullptr), CActionErreur::kACTION_EXCEPTION_LOCALE);
  EXPECT_EQ(pcl->m_pbyCode, pbyCode + 1);
  EXPECT_EQ(pcl->nGotoTraitementExceptionLocal(nullptr, nullptr, nullptr),
            CActionErreur::kACTION_EXCEPTION_TRAITEMENT);
  EXPECT_EQ(pcl->m_pbyCode, pbyCode + 4);
  EXPECT_EQ(pcl->nGotoTraitementExceptionLocal(nullptr, nullptr, nullptr), 0u);
  // The global handler answers without moving; the jump disarms it.
  EXPECT_FALSE(pcl->bTraitementExceptionGlobal(nullptr, nullptr, nullptr));
  pcl->ArmeTraitementExceptionGlobal(pbyCode + 3, false);
  EXPECT_TRUE(pcl->bTraitementExceptionGlobal(nullptr, nullptr, nullptr));
  // Still at offset 4, where the previous jump left it; only bGotoTraitementExceptionGlobal moves
  // to offset 3.
  EXPECT_EQ(pcl->m_pbyCode, pbyCode + 4);
  EXPECT_TRUE(pcl->bGotoTraitementExceptionGlobal());
  EXPECT_EQ(pcl->m_pbyCode, pbyCode + 3);
  EXPECT_FALSE(pcl->bGotoTraitementExceptionGlobal());
  pcl->Release();
}

TEST(CCodeExecErreurAsm, TheHandlerOffsetsOfTheHeaderMoveTheFrame) {
  test::CProgrammeAsm p(
      " PushInt 1\n Return\n"
      "erreur:\n PushInt 2\n Return\n"
      "exception:\n PushInt 3\n Return\n"
      "fin:\n Return",
      600, "erreur=erreur exception=exception fin=fin");
  ASSERT_EQ(p.sErreur(), "");
  auto* pcl = new CCodeExec(p.pclTraitement());
  u8* pbyCode = p.pclTraitement()->pbyGetCode();
  ASSERT_TRUE(pcl->bGotoErreur());
  EXPECT_EQ(pcl->m_pbyCode, pbyCode + p.pclTraitement()->nGetOffsetErreur());
  ASSERT_TRUE(pcl->bGotoException());
  EXPECT_EQ(pcl->m_pbyCode, pbyCode + p.pclTraitement()->nGetOffsetException());
  pcl->TermineTraitementException(0);
  EXPECT_EQ(pcl->m_pbyCode, pbyCode + p.pclTraitement()->nGetOffsetFin());
  // Guards the check above: a zero here would mean the label never reached the header.
  EXPECT_NE(p.pclTraitement()->nGetOffsetFin(), 0u);
  pcl->Release();
}

// ---- The cache of the last indirections ---------------------------------------------------

wchar_t* pszNom(const wchar_t* psz) {
  // The extra character is the terminator, which wmemcpy then copies along with the name.
  const std::size_t n = std::wcslen(psz) + 1;
  auto* p = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  std::wmemcpy(p, psz, n);
  return p;
}

// The cache holds ten entries, so adding v0 to v10 pushes out v0. The order is then v10, v9, v8,
// v7, v6 and so on down to v1, most recent first.
TEST_F(CCodeExecErreur, AnEleventhIndirectionEvictsTheLeastRecentlyUsedAndReleasesIt) {
  test::CFrameTest* pcl = m_clCode.pclFrame();
  test::CVariableTest* tab[11];
  for (int i = 0; i < 11; ++i) {
    tab[i] = new test::CVariableTest();
    wchar_t sz[8];
    std::swprintf(sz, 8, L"v%d", i);
    // The name buffer is handed over to the frame with this call and is not freed here.
    pcl->AjouteDerniereIndirection(pszNom(sz), i, tab[i]);
    tab[i]->vRelease();  // the cache holds the only reference
  }
  EXPECT_EQ(test::CVariableTest::nVivants(), 10);  // v0 was released
  EXPECT_EQ(pcl->piChercheDerniereIndirection(L"v0", 0), nullptr);
  // A hit on the fifth entry (v6) moves it to the front; case does not
  // matter, the number does.
  CGeneriqueObjet* p = pcl->piChercheDerniereIndirection(L"V6", 6);
  ASSERT_EQ(p, tab[6]);
  // A hit comes back with a reference of its own, which the caller must release; otherwise the
  // final count would not reach zero.
  p->vRelease();
  EXPECT_EQ(pcl->piChercheDerniereIndirection(L"v6", 7), nullptr);
  // Two more: v1 and v2 go (v6 stays, being recent).
  for (int i = 0; i < 2; ++i) {
    auto* pclNouveau = new test::CVariableTest();
    // Both entries are named "w" but differ by number, 100 and 101, so they take two places. Were
    // they merged, only v1 would go and v2 would still be found.
    pcl->AjouteDerniereIndirection(pszNom(L"w"), 100 + i, pclNouveau);
    pclNouveau->vRelease();
  }
  EXPECT_EQ(pcl->piChercheDerniereIndirection(L"v1", 1), nullptr);
  EXPECT_EQ(pcl->piChercheDerniereIndirection(L"v2", 2), nullptr);
  p = pcl->piChercheDerniereIndirection(L"v6", 6);
  ASSERT_EQ(p, tab[6]);
  p->vRelease();
  pcl->Release();
  // Releasing the frame also releases the ten variables its cache still held.
  EXPECT_EQ(test::CVariableTest::nVivants(), 0);
}

}  // namespace
}  // namespace vj
