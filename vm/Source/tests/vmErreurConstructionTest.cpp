// The machine's error builders: the translation of the conversion matrix's
// and the operators' result codes (numbers, arguments, debug messages and
// answers), and the single-shape errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/MoteurReelVM.h"
#include "util/values/CKLMemoImage.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/types/CTypeCommun.h"

using namespace vj;

namespace vj {
// The tests pass just the address of this descriptor, as the module that each CXError is built
// for.
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

// Building a std::wstring from a null pointer is undefined, so a missing message reads as an empty
// string. The checks can then search and print it without testing for null.
std::wstring sDebug(const CXError& cl) { return cl.pszGetDebugMessage() != nullptr ? cl.pszGetDebugMessage() : L""; }
std::wstring sUser(const CXError& cl) { return cl.pszGetUserMessage() != nullptr ? cl.pszGetUserMessage() : L""; }
bool bContient(const std::wstring& s, const wchar_t* psz) { return s.find(psz) != std::wstring::npos; }

// The machine is built from a project that m_env creates, so m_env has to stay declared before
// m_vm. Members are built in declaration order and destroyed in reverse, which also lets the
// machine go before its environment.
class ErreurConstruction : public ::testing::Test {
 protected:
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  // The functions under test take a raw CVM pointer. It is obtained through the holder's
  // operator-> and stays owned by the holder.
  CVM* vm() { return &*m_vm.operator->(); }
};

}  // namespace

// Several failures share one answer but keep their own error number: results 104, 105, 106 and 108
// are all answered by 104, with the errors 1184, 1021, 1127 and 1019. The other results are
// answered unchanged.
TEST_F(ErreurConstruction, ConversionMatrixResultsBecomeTheirErrorsAndCodes) {
  // s is the source type and t the target type. In the last row the source 0x108 is type 8 with a
  // flag bit added, and the conversion still ends in the general error 1021.
  struct {
    int nResultat;
    u16 s, t;
    int nRendu;
    unsigned int nErreur;  // 0: the error stays empty
    const wchar_t* pszDebug;
  } const tab[] = {
      {0, 8, 16, 0, 0, nullptr},          {3, 8, 16, 3, 0, nullptr},           {50, 8, 16, 50, 0, nullptr},
      {100, 8, 16, 100, 1063, nullptr},   {110, 16, 9, 110, 1104, nullptr},    {111, 16, 10, 111, 1103, nullptr},
      {115, 16, 11, 115, 1105, nullptr},  {104, 28, 80, 104, 1184, L"UEL = 69"}, {106, 30, 28, 104, 1127, L"UEL = 69"},
      {108, 8, 119, 104, 1019, L"UEL = 69"}, {105, 0x108, 16, 104, 1021, L"UEL = 69"},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(c.nResultat);
    // A new error for each row makes number 0 meaningful: it shows that this call wrote nothing,
    // and not that an earlier row left it so.
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_EQ(CVM::s_nTraiteErreurConversion(c.nResultat, nullptr, CTypeCommun(c.s), CTypeCommun(c.t), vm(),
                                             &clErreur),
              c.nRendu);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), c.nErreur);
    if (c.pszDebug != nullptr) {
      EXPECT_TRUE(bContient(sDebug(clErreur), c.pszDebug)) << sDebug(clErreur);
    }
    // Without an error object, the same answer.
    EXPECT_EQ(CVM::s_nTraiteErreurConversion(c.nResultat, nullptr, CTypeCommun(c.s), CTypeCommun(c.t), nullptr,
                                             nullptr),
              c.nRendu);
  }
}

// Result 114 carries no error number of its own. The number and the debug text are taken from the
// error held by the memo's data source, here 1104 and "memo illisible".
TEST_F(ErreurConstruction, AnUnreadableImageMemoGivesTheErrorOfItsDataSource) {
  // The data source: an engine context of the real engine, its error the
  // one a read of the memo left.
  test::CMoteurReelVM moteur(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  IQBContextExtended* piSource = moteur.pi();
  ASSERT_NE(piSource, nullptr);
  // The source's error is filled by hand, so no read has to fail for the test. Its number 1104 and
  // its debug line must both come through in the translated error.
  piSource->pclGetError()->SetUserError(&gstMyModuleInfo0, 1104, L"31/02/2020");
  piSource->pclGetError()->AddDebugMessageNoFormat(L"memo illisible");
  CKLMemoImage clMemo;
  clMemo.SetContexteQB(piSource);
  // The conversion receives the address of the value, and a value of type 30 is itself a pointer
  // to the memo. Hence the extra variable: &pclMemo is passed, not &clMemo.
  CKLMemoImage* pclMemo = &clMemo;
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_EQ(CVM::s_nTraiteErreurConversion(114, &pclMemo, CTypeCommun(30), CTypeCommun(16), vm(), &clErreur), 114);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1104u);
  EXPECT_TRUE(bContient(sDebug(clErreur), L"memo illisible")) << sDebug(clErreur);
  // Without a value, a memo without data source, or a value of another
  // type: the error stays empty.
  const struct {
    const void* pValeur;
    // The second case passes the same valid memo under type 16. The type decides whether the value
    // may be read as a memo pointer, so nothing is taken from it here.
    u16 s;
  } cas[] = {{nullptr, 30}, {&pclMemo, 16}};
  for (const auto& c : cas) {
    CXError cl{&gstMyModuleInfo0};
    EXPECT_EQ(CVM::s_nTraiteErreurConversion(114, c.pValeur, CTypeCommun(c.s), CTypeCommun(16), vm(), &cl), 114);
    EXPECT_EQ(cl.nGetUserErrorCode(), 0u);
  }
  // This memo has no engine context set, so there is no error to copy. The answer is still 114.
  CKLMemoImage clSansSource;
  CKLMemoImage* pclSansSource = &clSansSource;
  CXError cl{&gstMyModuleInfo0};
  EXPECT_EQ(CVM::s_nTraiteErreurConversion(114, &pclSansSource, CTypeCommun(30), CTypeCommun(16), vm(), &cl), 114);
  EXPECT_EQ(cl.nGetUserErrorCode(), 0u);
  EXPECT_EQ(CVM::s_nTraiteErreurConversion(114, &pclMemo, CTypeCommun(30), CTypeCommun(16), vm(), nullptr), 114);
}

// bRendu is the builder's answer, and it is separate from whether an error was filled. Results 1
// and 2 answer true and still set 1026 and 1172; result 7 answers true and leaves the error empty;
// the results from 100 up answer false.
TEST_F(ErreurConstruction, OperatorResultsBecomeTheirErrorsWithTheOperandsTypes) {
  const CTypeCommun clI4(static_cast<u16>(0x108));  // with the null flag, printed without it
  const CTypeCommun clDate(16);
  struct {
    // The operator's text selects the error for result 104: with "+" it is 1036 and lists both
    // operand types, with no operator it is the conversion error 1021 with place 154.
    const wchar_t* pszOperation;
    int nResultat;
    int nOperandes;
    bool bRendu;
    unsigned int nErreur;
    std::vector<const wchar_t*> tabDebug;
  } const tab[] = {
      {L"+", 1, 2, true, 1026, {}},
      {L"+", 2, 2, true, 1172, {}},
      {L"+", 7, 2, true, 0, {}},
      {L"+", 100, 2, false, 1063, {}},
      {L"/", 101, 2, false, 1085, {L"Type operande 1 = 8", L"Type operande 2 = 16"}},
      {nullptr, 104, 2, false, 1021, {L"UEL = 154"}},
      {L"+", 104, 2, false, 1036, {L"Erreur  = 104", L"Type operande 1 = 8", L"Type operande 2 = 16"}},
      {L"-", 106, 1, false, 1163, {L"Erreur  = 106", L"Type operande = 8"}},
      {nullptr, 105, 2, false, 1035, {}},
      {L"+", 110, 2, false, 1104, {}},
      {L"+", 111, 2, false, 1103, {}},
      {L"+", 115, 2, false, 1105, {}},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(c.nResultat);
    CXError clErreur{&gstMyModuleInfo0};
    // A null second type stands for a unary operator. The debug line is then "Type operande = 8",
    // without the operand numbers that a binary operator gets.
    const CTypeCommun* pclType2 = c.nOperandes == 2 ? &clDate : nullptr;
    EXPECT_EQ(vm()->bRemplitErreur(&clErreur, c.pszOperation, c.nResultat, &clI4, nullptr, pclType2, nullptr),
              c.bRendu);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), c.nErreur);
    for (const wchar_t* psz : c.tabDebug) EXPECT_TRUE(bContient(sDebug(clErreur), psz)) << sDebug(clErreur);
    // These two errors name the operator in the message shown to the user. Both rows that expect
    // them have an operator text, so the pointer passed to the search is not null.
    if (c.nErreur == 1036 || c.nErreur == 1163) {
      EXPECT_TRUE(bContient(sUser(clErreur), c.pszOperation));
    }
    EXPECT_EQ(vm()->bRemplitErreur(nullptr, c.pszOperation, c.nResultat, &clI4, nullptr, pclType2, nullptr), c.bRendu);
  }
}

// One error object serves all the calls, so each builder must replace the number the previous one
// left.
TEST_F(ErreurConstruction, SingleShapeErrors) {
  CXError cl{&gstMyModuleInfo0};
  vm()->ProprieteInterdite(&cl, 0, u16{8});
  EXPECT_EQ(cl.nGetUserErrorCode(), 1102u);
  vm()->ValeurPropriete(&cl, 1, 10, 20, 30);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1095u);
  EXPECT_TRUE(bContient(sUser(cl), L"20")) << sUser(cl);
  const CTypeCommun clI4(8);
  vm()->DimensionInterditeVariable(&cl, L"tab", &clI4);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1094u);
  EXPECT_TRUE(bContient(sUser(cl), L"tab"));
  // Error 1094 needs both a variable name and a type. An empty name or a null type falls back to
  // 1151.
  vm()->DimensionInterditeVariable(&cl, L"", &clI4);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1151u);
  vm()->DimensionInterditeVariable(&cl, L"tab", nullptr);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1151u);
  vm()->OperationInterdite(&cl, L"*", clI4, nullptr, CTypeCommun(16), nullptr);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1036u);
  // Nothing happens without an error object.
  vm()->ProprieteInterdite(nullptr, 0, u16{8});
  vm()->DimensionInterditeVariable(nullptr, L"tab", &clI4);
}

TEST_F(ErreurConstruction, AFailedConversionNamesBothTypesAndItsPlaceInTheMessage) {
  // The message reads the two type names and the place; the place is in
  // the debug message too.
  CXError cl{&gstMyModuleInfo0};
  // The cast to EUEL selects the typed overload, and a plain integer selects the other one further
  // down. Here 104 is the place printed in the messages, not a conversion result.
  CConversionInvalide(CTypeCommun(16), CTypeCommun(8)).RemplitErreur(&cl, static_cast<EUEL>(104));
  EXPECT_EQ(cl.nGetUserErrorCode(), 1021u);
  // A percent sign left in the text would mean that a placeholder of the message format was not
  // filled in.
  EXPECT_EQ(sUser(cl).find(L'%'), std::wstring::npos) << sUser(cl);
  EXPECT_TRUE(bContient(sUser(cl), L"104")) << sUser(cl);
  EXPECT_TRUE(bContient(sDebug(cl), L"UEL = 104"));
  // The older form with its place as a number reads the same.
  CXError clAncien{&gstMyModuleInfo0};
  CConversionInvalide(CTypeCommun(16), CTypeCommun(8)).RemplitErreur(&clAncien, 104);
  EXPECT_EQ(sUser(clAncien), sUser(cl));
  // The matrix's failures and the operators' conversions come to the same.
  CXError clMatrice{&gstMyModuleInfo0};
  // Result 106 goes through the matrix's translation, which supplies its own place, 69. That is
  // the number to look for in the message, in place of 104.
  CVM::s_nTraiteErreurConversion(106, nullptr, CTypeCommun(16), CTypeCommun(8), vm(), &clMatrice);
  EXPECT_EQ(sUser(clMatrice).find(L'%'), std::wstring::npos) << sUser(clMatrice);
  EXPECT_TRUE(bContient(sUser(clMatrice), L"69")) << sUser(clMatrice);
}

TEST_F(ErreurConstruction, AFailedConversionOfASlotNamesTheSourceByItsValue) {
  // A dynamic array of integers in a slot: the source's name shows the
  // element type, read from the value the record keeps; the same type
  // known without a value names the array alone.
  CServicesValeurVM clServices;
  // The value services are installed before the array is created and stay in place until the end
  // of the test body.
  test::CInstalleServicesValeur clInstalle(&clServices);
  auto* pclTableau = new CObjetTableau();
  // This is the test's own reference to the array. The last line of the test gives it back, after
  // the final use of the slot that points to the array.
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int anDim[1] = {2};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
  CSLevel clNiveau;
  clNiveau.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
  clNiveau.SetPointeur(pclTableau);
  CXError clAvecValeur{&gstMyModuleInfo0};
  // Built from the slot, the record can reach the array and read its element type 8, shown as
  // "4-byte integer". Built from a bare CTypeCommun, as below, it has no value to look into.
  CConversionInvalide(&clNiveau, CTypeCommun::TypeI4).RemplitErreur(&clAvecValeur, static_cast<EUEL>(104));
  CXError clAncien{&gstMyModuleInfo0};
  CConversionInvalide(&clNiveau, CTypeCommun::TypeI4).RemplitErreur(&clAncien, 104);
  CXError clSansValeur{&gstMyModuleInfo0};
  CConversionInvalide(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), CTypeCommun::TypeI4)
      .RemplitErreur(&clSansValeur, static_cast<EUEL>(104));
  EXPECT_EQ(clAvecValeur.nGetUserErrorCode(), 1021u);
  EXPECT_NE(sUser(clAvecValeur), sUser(clSansValeur)) << sUser(clAvecValeur);
  EXPECT_EQ(sUser(clAvecValeur), L"Invalid conversion from <Array (4-byte integer)> to <4-byte integer> (place 104).");
  EXPECT_EQ(sUser(clAncien), sUser(clAvecValeur));
  pclTableau->LibereReference(nullptr);
}

// The second argument is the result of the member search: 0 and 1 both give the unknown member
// error 1017, and kCHAMP_INACCESSIBLE gives 2942.
TEST(ConstruitErreur, UnknownOrUnreachableMembers) {
  CXError cl{&gstMyModuleInfo0};
  ConstruitErreur::ChampInconnuOuInaccessible(&cl, 0, L"Taille");
  EXPECT_EQ(cl.nGetUserErrorCode(), 1017u);
  EXPECT_TRUE(bContient(sUser(cl), L"Taille"));
  ConstruitErreur::ChampInconnuOuInaccessible(&cl, ConstruitErreur::kCHAMP_INACCESSIBLE, L"Taille");
  EXPECT_EQ(cl.nGetUserErrorCode(), 2942u);
  // Result 3: the search filled the error itself; it stays untouched.
  ConstruitErreur::ChampInconnuOuInaccessible(&cl, ConstruitErreur::kCHAMP_DEJA_SIGNALE, L"Autre");
  EXPECT_EQ(cl.nGetUserErrorCode(), 2942u);
  // A member without a name is accepted and still sets 1017, which also shows that the error can
  // be written again after the call that left it alone.
  ConstruitErreur::ChampInconnuOuInaccessible(&cl, 1, nullptr);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1017u);
  ConstruitErreur::ChampInconnuOuInaccessible(nullptr, 1, L"x");
}

TEST(ConstruitErreur, InternalErrorsCarryTheirPlace) {
  CXError cl{&gstMyModuleInfo0};
  ConstruitErreur::Interne(&cl, static_cast<EUEL>(12));
  EXPECT_EQ(cl.nGetUserErrorCode(), 3016u);
  EXPECT_TRUE(bContient(sDebug(cl), L"UEL = 12"));
  // The text is a printf-style format followed by its arguments: 4 and "P" turn "bloc %d de %ls"
  // into "bloc 4 de P". The place is written to the debug message as well.
  ConstruitErreur::Interne(&cl, static_cast<EUEL>(13), L"bloc %d de %ls", 4, L"P");
  EXPECT_EQ(cl.nGetUserErrorCode(), 3016u);
  EXPECT_TRUE(bContient(sDebug(cl), L"bloc 4 de P")) << sDebug(cl);
  EXPECT_TRUE(bContient(sDebug(cl), L"UEL = 13"));
  // This variant takes the number of a message and its arguments, so the value 3 is looked for in
  // the user message and not in the debug one.
  ConstruitErreur::InterneMessage(&cl, static_cast<EUEL>(14), 1190u, 3);
  EXPECT_TRUE(bContient(sUser(cl), L"3")) << sUser(cl);
  ConstruitErreur::Interne(nullptr, static_cast<EUEL>(1));
}
