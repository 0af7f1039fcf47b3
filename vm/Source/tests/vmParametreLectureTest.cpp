// What components read of their parameters beyond texts, the pushes in a
// named code page, the machine's services on stacked parameters, the
// conversions of values that stand for other values, slot-to-slot
// conversions, and the window objects of controls given to native calls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "include/IInterfaceObjetBase.h"
#include "include/IObjetDessinAPCode.h"
#include "include/IObjetFenetreAPCode.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/module/CKLLibrary.h"
#include "vm/context/CContexteQB.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreAny.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CTypeCommun.h"
#include "util/strings/CKLBIN.h"
#include "vm/startup/CMainVM.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
namespace {

using test::CVMTenue;

class ParametreLectureBase : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the slots are released while the machine still
  // exists.
  void TearDown() override { m_vm->DepileVersNiveau(0); }
  // Returns the stack's own slot, so a test can go on to alter the pushed parameter in place, for
  // instance to mark it null.
  CSLevel* PushI4(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
    return pcl;
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};
class ParametreLecture : public ParametreLectureBase {};

TEST_F(ParametreLecture, NullValuesStayNullForTheNullReaderOnly) {
  CSLevel* pcl = PushI4(5);
  // Only the null bit is added: the 5 stays in the slot. The null-aware reader then gives a null
  // of type 0, while the object reader on the same slot still reports type 8.
  pcl->clGetType().SetType(static_cast<u16>(8 | CTypeCommun::kFLAG_NULL));
  CAny clNull;
  ASSERT_TRUE(m_vm->bParametreGetAnyNULL(1, 1, &clNull, nullptr));
  EXPECT_TRUE(clNull.bEstNull());
  EXPECT_EQ(clNull.nGetTypeCode(), 0);
  CAny clValeur;
  ASSERT_TRUE(m_vm->vbParametreGetAnyObjet(1, 1, &clValeur, nullptr));
  EXPECT_EQ(clValeur.nGetTypeCode(), 8);
  // Beyond n: false, the caller's error emptied.
  _CXErrorModule0 clErreur;
  // The error is filled beforehand, so that finding it empty proves the call cleared it: parameter
  // 3 of 2 is absent, not an error.
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  EXPECT_FALSE(m_vm->bParametreGetAnyNULL(3, 2, &clNull, &clErreur));
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ParametreLecture, AValueReadWithoutErrorLeavesNoErrorBehind) {
  PushI4(9);
  CAny cl;
  EXPECT_TRUE(m_vm->bParametreGetValeur(1, 1, &cl));
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  // No error object is passed, so this checks the machine's own: an absent parameter must not
  // leave a report there either.
  EXPECT_FALSE(m_vm->bParametreGetValeur(2, 1, &cl));
  EXPECT_EQ(m_vm->pclGetErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ParametreLecture, AValueParameterBecomesAValueObjectForAVariableInterface) {
  PushI4(41);
  IKLVariable* pi = nullptr;
  // Values refused by the plain form.
  EXPECT_FALSE(m_vm->bParametreGetIVariable(1, 1, &pi, nullptr));
  EXPECT_EQ(pi, nullptr);
  // Unlike the plain form, this one accepts a bare value: it wraps it in an object and puts that
  // object in the slot in place of the integer.
  ASSERT_TRUE(m_vm->bParametreGetIVariableValeur(1, 1, &pi, nullptr));
  ASSERT_NE(pi, nullptr);
  // The standalone view is the caller's to take and give back.
  pi->AddRef();
  pi->Release();
  // The slot now refers to the value object holding the value.
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetType(), CSLevel::kTYPE_OBJET);
  auto* pclObjet = static_cast<CGeneriqueObjet*>(m_vm->pclGetNiveau(1)->pGetPointeur());
  ASSERT_NE(pclObjet, nullptr);
  // The cast to CValeurAny that follows depends on this tag. The wrapped value keeps the integer
  // type 8.
  EXPECT_EQ(pclObjet->eGetType(), CGeneriqueObjet::TYPE_VALEUR_ANY);
  EXPECT_EQ(static_cast<CValeurAny*>(pclObjet)->clGetValeur().nGetTypeCode(), 8);
}

TEST_F(ParametreLecture, NamesObjectsAndListsAreReadByTheirSlotKinds) {
  ASSERT_TRUE(m_vm->bPushStringW(L"nom"));
  PushI4(3);
  const wchar_t* psz = nullptr;
  EXPECT_TRUE(m_vm->bParametreGetNomVariable(1, 2, &psz, 0, nullptr));
  EXPECT_STREQ(psz, L"nom");
  // An integer is not a variable name, yet the call succeeds with a null name. Only an index
  // beyond the count, as in the next call, gives false.
  EXPECT_TRUE(m_vm->bParametreGetNomVariable(2, 2, &psz, 0, nullptr));
  EXPECT_EQ(psz, nullptr);
  EXPECT_FALSE(m_vm->bParametreGetNomVariable(3, 2, &psz, 0, nullptr));
  // The address 1 is never dereferenced: it shows that null is really written for a parameter that
  // is no object.
  IObjetAPCode* pi = reinterpret_cast<IObjetAPCode*>(1);
  EXPECT_TRUE(m_vm->bGetObjetAPCodeParametre(2, 2, &pi, nullptr));
  EXPECT_EQ(pi, nullptr);
  // Starts with a marker pointer and a count of 7, so both fields have to be overwritten to read
  // as an empty list.
  STTabAny st{reinterpret_cast<CAny*>(1), 7};
  EXPECT_TRUE(m_vm->vbParametreGetTabAny(1, 2, st, nullptr));
  EXPECT_EQ(st.pclTab, nullptr);
  EXPECT_EQ(st.nNb, 0);
}

TEST_F(ParametreLecture, StringsAreConvertedIntoTheCallersStringAndTheSlotKeepsItsType) {
  PushI4(1234);
  CXYString<wchar_t> clW;
  ASSERT_TRUE(m_vm->vbParametreGetCWString(1, 1, clW, nullptr, nullptr));
  EXPECT_STREQ(clW.pszGet(), L"1234");
  CXYString<char> clA;
  ASSERT_TRUE(m_vm->vbParametreGetCAString(1, 1, clA, nullptr, nullptr));
  EXPECT_STREQ(clA.pszGet(), "1234");
  // The text went into the caller's string only: the parameter is still an integer after being
  // read as wide and as 8-bit text.
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 8);
  // A plain value already satisfies the call; parameter 2 of 1 does not exist.
  EXPECT_TRUE(m_vm->bForceValeur(1, 1, nullptr));
  EXPECT_FALSE(m_vm->bForceValeur(2, 1, nullptr));
}

TEST_F(ParametreLecture, PushesOfTextsInACodePageFollowTheirFlag) {
  // Flag 1 pushes 8-bit text, type 19, where each accented letter is the single byte 0xE9. Flag 0,
  // used next, keeps wide text, type 16.
  ASSERT_TRUE(m_vm->bPushStringW_Latin(L"\u00e9t\u00e9", static_cast<signed char>(1), nullptr));
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 19);
  EXPECT_STREQ(static_cast<const char*>(m_vm->pclGetNiveau(1)->pGetPointeur()), "\xe9t\xe9");
  ASSERT_TRUE(m_vm->bPushStringW_Cur(L"abc", static_cast<signed char>(0), nullptr));
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 16);
  // A variant pushes nothing.
  const int n = m_vm->nGetNbNiveaux();
  // The level count is compared as well, so a refused push must not leave an empty slot behind.
  EXPECT_FALSE(m_vm->bPushVariant(nullptr, nullptr));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), n);
  // Native memory of a type: an integer.
  i32 nValeur = 77;
  // The type code tells the machine how to read the memory: with 8, the bytes at &nValeur are
  // taken as a 32-bit integer.
  ASSERT_TRUE(m_vm->bPushGenerique(&nValeur, 8, nullptr));
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 8);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 77);
  // A dynamic value.
  CAny cl;
  // The value is built by hand. The type comes first, since the bytes behind pGetValeur are then
  // written as a double, and the null mark is taken off last.
  cl.__SetType(12);
  *static_cast<double*>(cl.pGetValeur()) = 2.5;
  cl.SetNull(false);
  ASSERT_TRUE(m_vm->bPushParam(&cl, nullptr));
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 12);
  EXPECT_EQ(m_vm->nParametreGetID_OBSOLETE(1, 1), -1);
  EXPECT_EQ(m_vm->vwGetTypeRetourFonctionKL(3, 1, 0), 50);
  // Starts at 0 so that 255 can only come from the call.
  int nSyntaxe = 0;
  EXPECT_TRUE(m_vm->vbVerifieParametreFonctionKL(3, 1, 0, nullptr, &nSyntaxe, nullptr));
  EXPECT_EQ(nSyntaxe, 255);
}

TEST_F(ParametreLecture, TheAverageOfTwoFourAndNineIsFive) {
  PushI4(2);
  PushI4(4);
  PushI4(9);
  CAny cl;
  _CXErrorModule0 clErreur;
  // (2 + 4 + 9) / 3 = 15 / 3 = 5, with no remainder to round.
  ASSERT_TRUE(m_vm->bMoyenneParametre(cl, 3, &clErreur));
  long long n = 0;
  double d = 0;
  // A return of 0 means the value could be read as an integer. The test accepts either an integer
  // or a real result, as only the number matters.
  if (cl.nGetINT_64(&n) == 0) {
    EXPECT_EQ(n, 5);
  } else {
    ASSERT_EQ(cl.nGetREAL(&d), 0);
    EXPECT_DOUBLE_EQ(d, 5.0);
  }
  // No value: the integer 0.
  CAny clVide;
  // With a count of 0 the three integers still on the stack are left out, and the result is a
  // plain 0, not a null.
  ASSERT_TRUE(m_vm->bMoyenneParametre(clVide, 0, &clErreur));
  EXPECT_EQ(clVide.nGetTypeCode(), 8);
  EXPECT_FALSE(clVide.bEstNull());
}

TEST_F(ParametreLecture, AnAverageRefusesTextsAndMixedDurations) {
  PushI4(2);
  ASSERT_TRUE(m_vm->bPushStringW(L"x"));
  CAny cl;
  _CXErrorModule0 clErreur;
  // One text among the numbers is enough to refuse the whole average.
  EXPECT_FALSE(m_vm->bMoyenneParametre(cl, 2, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_MOYENNE_TYPE));
  // Clears the first pair, so the second case has only its own two slots.
  m_vm->DepileVersNiveau(0);
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  // No value is written into this slot: the refusal is expected from the mix of types, a duration
  // beside a number.
  pcl->SetTypeSimple(27, false);  // a duration
  PushI4(2);
  // A second error object, so that the first refusal cannot be mistaken for this one.
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(m_vm->bMoyenneParametre(cl, 2, &clErreur2));
  EXPECT_EQ(clErreur2.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_MOYENNE_DUREE));
}

TEST_F(ParametreLecture, ATypeWithoutNameIsItsCodeAndADecimalHasItsDefaultPrecision) {
  CTypeCommun cl;
  // Without a name, the code alone fills the type.
  ASSERT_TRUE(m_vm->__bRemplitType(cl, 8, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 8);
  // An empty name counts as no name. The call also fills the extra word, although no precision was
  // given.
  ASSERT_TRUE(m_vm->__bRemplitType(cl, 13, L"", nullptr));
  EXPECT_EQ(cl.wGetType(), 13);
  EXPECT_EQ(cl.dwGetExtra(), 9734u);
  _CXErrorModule0 clErreur;
  // Here the name matters: type 37 needs a class that can be found, and this one does not exist.
  EXPECT_FALSE(m_vm->__bRemplitType(cl, 37, L"ClasseInconnue", &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CLASSE_INCONNUE));
}

// ---- Values that stand for other values, slot to slot -------------------------------------------

TEST_F(ParametreLecture, AMultipleValueConvertsItsFirstValue) {
  CSLevel clMulti;
  // The slot's pointer leads to a table of two slots, filled by hand below. Only the first is
  // converted, 12 to 12.0; the 99 must have no effect.
  clMulti.PrepareRetourMultiple(2);
  CSLevel* tab = static_cast<CSLevel*>(clMulti.pGetPointeur());
  tab[0].SetTypeSimple(8, false);
  tab[0].Ecrit<i32>(12);
  tab[1].SetTypeSimple(8, false);
  tab[1].Ecrit<i32>(99);
  double d = 0;
  _CXErrorModule0 clErreur;
  // The source is given as raw bytes and a type, the target as the address of a double. The check
  // accepts any code under 100, not just 0.
  EXPECT_LT(CVM::s_nConvertirDepassement(clMulti.pbyGetValeur(), clMulti.clGetType(), &d, CTypeCommun(12), 0, nullptr,
                                         m_vm.pcl(), &clErreur),
            100);
  EXPECT_DOUBLE_EQ(d, 12.0);
  // This slot is not on the machine's stack, so TearDown would not release its table.
  clMulti.Purge(m_vm.pcl());
}

TEST_F(ParametreLecture, SlotsAreConvertedIntoOtherSlotsOrRefusedWithPlace117) {
  CSLevel clSource;
  // Marked null but still holding 3, so both the flag and the value can be followed through the
  // conversions.
  clSource.SetTypeSimple(static_cast<u16>(8 | CTypeCommun::kFLAG_NULL), false);
  clSource.Ecrit<i32>(3);
  CSLevel clCible;
  _CXErrorModule0 clErreur;
  // A simple type: converted, the null flag carried.
  ASSERT_TRUE(CVM::s_bConvertirNiveauPile(&clSource, &clCible, CTypeCommun(12), 0, nullptr, m_vm.pcl(), &clErreur));
  EXPECT_EQ(clCible.wGetTypeMasque(), 12);
  EXPECT_TRUE(clCible.clGetType().bNull());
  EXPECT_DOUBLE_EQ(clCible.Lit<double>(), 3.0);
  // The same type: a copy.
  CSLevel clCopie;
  ASSERT_TRUE(CVM::s_bConvertirNiveauPile(&clSource, &clCopie, 8, 0, nullptr, m_vm.pcl(), &clErreur));
  EXPECT_EQ(clCopie.Lit<i32>(), 3);
  // A procedure from a number: refused.
  CSLevel clRefus;
  // The debug message is searched because it carries the number of the place that refused, 117.
  EXPECT_FALSE(CVM::s_bConvertirNiveauPile(&clSource, &clRefus, CTypeCommun(61), 0, nullptr, m_vm.pcl(), &clErreur));
  const std::wstring s = clErreur.pszGetDebugMessage();
  EXPECT_NE(s.find(L"UEL = 117"), std::wstring::npos) << s;
}

// ---- Window objects of controls -----------------------------------------------------------------

class CFakeInterfaceFenetre : public IInterfaceObjetBase {
 public:
  // The count starts at 0 and reaching 0 deletes nothing, since the object is a member of a local
  // one. A balanced conversion therefore ends at exactly 0.
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  // A marker address, recognised later in the slot and never dereferenced.
  IObjetBase* vpiGetObjetBase() override { return reinterpret_cast<IObjetBase*>(0x4343); }
  int m_nRef = 0;
};

class CFakeFenetre : public IObjetFenetreAPCode {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  HWND__* vhGetHandle() override { return reinterpret_cast<HWND__*>(0x1515); }
  // Hands out the interface with a reference added, which the caller has to give back.
  IInterfaceObjetBase* vpiGetInterface() override {
    m_clInterface.vAddRef();
    return &m_clInterface;
  }
  CFakeInterfaceFenetre m_clInterface;
  int m_nRef = 0;
};

class CFakeDessin : public IObjetDessinAPCode {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  void* vhGetDC() override { return m_hDC; }
  const wchar_t* vpszGetNom() override { return L"DESSIN"; }
  // Null by default, so a control has no drawing context until a test sets one.
  void* m_hDC = nullptr;
  int m_nRef = 0;
};

// A control that hands out its window and drawing objects with a reference added, as the
// interfaces above do, so their counters reveal whether the machine releases them.
class CFakeChampFenetre : public test::CFakeObjetAPCode {
 public:
  CFakeChampFenetre() : CFakeObjetAPCode(L"FEN_Test", nullptr) {}
  IObjetFenetreAPCode* vpiGetObjetFenetre() override {
    m_clFenetre.vAddRef();
    return &m_clFenetre;
  }
  IObjetDessinAPCode* vpiGetObjetDessin() override {
    m_clDessin.vAddRef();
    return &m_clDessin;
  }
  int vnGetOptionNom() override { return 0; }
  int vnGetTypeChamp() override { return m_nGenre; }
  CFakeFenetre m_clFenetre;
  CFakeDessin m_clDessin;
  // Kind 1 is named as a window; the test sets 3 to see another kind turned down.
  int m_nGenre = 1;
};

TEST_F(ParametreLecture, AControlGivesItsHandleInterfaceValueAndWindowName) {
  CFakeChampFenetre clChamp;
  CSLevel cl;
  // For each row: the type asked for, the type the slot must end with, and the pointer expected in
  // it. A pointer of 0 means that it is checked after the loop instead.
  struct {
    u16 wCible;
    u16 wType;
    std::uintptr_t nValeur;
  } const tabCas[] = {
      {15, 15, 0x1515},
      {43, 43, 0x4343},
      {44, 44, 0},  // the interface itself
  };
  for (const auto& c : tabCas) {
    ASSERT_EQ(m_vm->__eConvDirectChamp(&cl, &clChamp, CTypeCommun(c.wCible)), CVM::CONVNIVEAU_OK) << c.wCible;
    EXPECT_EQ(cl.wGetTypeMasque(), c.wType);
    if (c.nValeur != 0) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cl.pGetPointeur()), c.nValeur);
  }
  // The last row leaves its result in cl, so this looks at the conversion to type 44.
  EXPECT_EQ(cl.pGetPointeur(), &clChamp.m_clFenetre.m_clInterface);
  // Every temporary object given back.
  EXPECT_EQ(clChamp.m_clFenetre.m_nRef, 0);
  // The count is 0 although cl still points at the interface: the slot borrows that pointer and
  // holds no reference.
  EXPECT_EQ(clChamp.m_clFenetre.m_clInterface.m_nRef, 0);
  // For type 39 the control gives its name, as wide text of type 16.
  ASSERT_EQ(m_vm->__eConvDirectChamp(&cl, &clChamp, CTypeCommun(39)), CVM::CONVNIVEAU_OK);
  EXPECT_EQ(cl.wGetTypeMasque(), 16);
  EXPECT_STREQ(static_cast<const wchar_t*>(cl.pGetPointeur()), L"FEN_Test");
  cl.Purge(m_vm.pcl());
  // A control of another kind is not named as a window.
  clChamp.m_nGenre = 3;
  // Not handled is a different answer from failure.
  EXPECT_EQ(m_vm->__eConvChampWinName(&cl, &clChamp), CVM::CONVNIVEAU_NON_TRAITE);
}

TEST_F(ParametreLecture, AControlWithoutDrawingContextIs1086WithTheDrawingObjectsName) {
  CFakeChampFenetre clChamp;
  CSLevel cl;
  // m_hDC is still null, so the conversion fails and reports in the machine's own error.
  EXPECT_EQ(m_vm->__eConvChampHDC(&cl, &clChamp), CVM::CONVNIVEAU_ECHEC);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_SANS_CONTEXTE_DESSIN));
  // The drawing object must be given back on the failing path too.
  EXPECT_EQ(clChamp.m_clDessin.m_nRef, 0);
  m_vm->pclGetErreur()->RAZ();
  // Any non-null value will do: the handle is only carried into the slot and compared.
  clChamp.m_clDessin.m_hDC = reinterpret_cast<void*>(0x6666);
  ASSERT_EQ(m_vm->__eConvChampHDC(&cl, &clChamp), CVM::CONVNIVEAU_OK);
  EXPECT_EQ(cl.wGetTypeMasque(), 66);
  EXPECT_EQ(cl.pGetPointeur(), reinterpret_cast<void*>(0x6666));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Adds nothing to the shared base; it only gives these tests a suite of their own.
class ConversionNative : public ParametreLectureBase {};

TEST_F(ConversionNative, AListOfValuesBecomesADynamicArrayOfVariants) {
  CAny tab[2];
  tab[0].__SetType(8);
  *static_cast<i32*>(tab[0].pGetValeur()) = 4;
  tab[0].SetNull(false);
  tab[1].__SetType(12);
  *static_cast<double*>(tab[1].pGetValeur()) = 1.5;
  tab[1].SetNull(false);
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  // The list mixes an integer and a double, so the array must be able to hold elements of
  // different types.
  pcl->CopieTableauValeur(STTabAny{tab, 2});
  ASSERT_EQ(m_vm->eConvStackLevel(pcl, CTypeCommun(112), 112, 0, nullptr), CVM::CONVNIVEAU_OK);
  EXPECT_EQ(pcl->wGetTypeMasque(), 4130);
  EXPECT_TRUE(pcl->bProprietaire());
  ASSERT_NE(pcl->pGetPointeur(), nullptr);
  auto* pclTableau = static_cast<CObjetTableau*>(pcl->pGetPointeur());
  // Both elements must have been carried over, whatever their types.
  EXPECT_EQ(pclTableau->nGetNbElement(), 2);
  // The slot's one reference is the only one.
  EXPECT_EQ(pclTableau->LibereReference(m_vm.pcl()), 0);
  // The release just above gave back the array's last reference. The slot must forget the pointer
  // and its ownership, or the TearDown would release the array again.
  pcl->SetPointeur(nullptr);
  pcl->SetProprietaire(false);
  // An array slot is taken as it is; an absent dynamic array is refused
  // where an existing object is needed (93).
  CSLevel* pclVide = m_vm->pclEmpileNiveau();
  // The type says dynamic array but no array is attached, which is what makes the conversion to 93
  // fail.
  pclVide->SetTypeSimple(4130, false);
  EXPECT_EQ(m_vm->eConvStackLevel(pclVide, CTypeCommun(93), 93, 0, nullptr), CVM::CONVNIVEAU_ECHEC);
}

TEST_F(ConversionNative, AnEightBitTextBecomesAValueObjectForType94) {
  ASSERT_TRUE(m_vm->bPushStringA("abc"));
  CSLevel* pcl = m_vm->pclGetNiveau(1);
  ASSERT_EQ(m_vm->eConvStackLevel(pcl, CTypeCommun(94), 94, 0, nullptr), CVM::CONVNIVEAU_OK);
  // Checked with ASSERT because the cast below is only valid if the slot now holds an object.
  ASSERT_EQ(pcl->wGetType(), CSLevel::kTYPE_OBJET);
  auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
  ASSERT_NE(pclObjet, nullptr);
  EXPECT_EQ(pclObjet->eGetType(), CGeneriqueObjet::TYPE_VALEUR_ANY);
  // The text inside keeps its 8-bit type, 19, and is not widened on the way.
  EXPECT_EQ(static_cast<CValeurAny*>(pclObjet)->clGetValeur().nGetTypeCode(), 19);
}

TEST_F(ConversionNative, ALogStringPast1024CharactersIsCutWithThreeDots) {
  // 1025 is one character over the limit, the smallest length that is cut.
  std::wstring s(1025, L'x');
  CXYString<wchar_t> clLong;
  clLong.nAffecteConversion(s.c_str(), -1);
  CKLBIN clBin;
  EXPECT_EQ(CVM::__s_nConcatDSTR<wchar_t>(clBin, &clLong), 0);
  // Two bytes of type, two of length, then the characters at 4 bytes each. The length is 1024 kept
  // characters plus 3 dots, 1027, which makes 4112 bytes in all.
  ASSERT_EQ(clBin.nGetTaille(), 2 + 2 + 1027 * 4);
  const unsigned char* p = clBin.pbyGet();
  // Both header fields are stored low byte first; 16 is the wide text type.
  EXPECT_EQ(p[0] | (p[1] << 8), 16);
  EXPECT_EQ(p[2] | (p[3] << 8), 1027);
  // Skips the 4 header bytes and 1024 characters to reach the first dot.
  EXPECT_EQ(p[4 + 1024 * 4], '.');
  CKLBIN clCourt;
  CXYString<char> clA;
  clA.nAffecteConversion("ab", -1);
  CVM::__s_nConcatDSTR<char>(clCourt, &clA);
  // "ab" is under the limit and stays whole: 4 header bytes plus 2 characters of one byte, 6 in
  // all.
  ASSERT_EQ(clCourt.nGetTaille(), 6);
  EXPECT_EQ(clCourt.pbyGet()[0], 19);
  EXPECT_EQ(clCourt.pbyGet()[2], 2);
  EXPECT_EQ(clCourt.pbyGet()[4], 'a');
  CKLBIN clAbsent;
  CVM::__s_nConcatDSTR<char>(clAbsent, nullptr);
  // An absent string still writes its 4-byte header, with no characters after it.
  EXPECT_EQ(clAbsent.nGetTaille(), 4);
}

TEST_F(ConversionNative, ThePageServerAnswersItsOwnComponentWithoutAnyCall) {
  // A static flag shared by the whole program. It is put back to false below, and only EXPECT is
  // used in between, so a failed check cannot skip that.
  CMainVM::ms_bExecutionRequeteSylvek = true;
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);  // the return slot
  int n = 0;
  // While the flag is set, component 31 is answered with success although none is loaded.
  EXPECT_TRUE(m_vm->__bAppelleFonctionKL(31, 122, 0, n, 0, nullptr, nullptr));
  // Another component is called as always (none is loaded here: it fails).
  EXPECT_FALSE(m_vm->__bAppelleFonctionKL(30, 122, 0, n, 0, nullptr, nullptr));
  CMainVM::ms_bExecutionRequeteSylvek = false;
  // The failed call to component 30 may have left its error in the machine.
  m_vm->pclGetErreur()->RAZ();
}

TEST_F(ConversionNative, ANativeParameter123WithoutInterfaceObjectGetsASharedNull) {
  CSLevel* pcl = PushI4(0);
  // Returns the address where the native parameter is stored, not the parameter itself: the
  // address is valid and the pointer read from it is null.
  unsigned char* p = m_vm->__pbPrepareParametre(123, pcl);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*reinterpret_cast<void* const*>(p), nullptr);
}

}  // namespace
}  // namespace vj


namespace vj {
namespace {

// An engine context that keeps the passwords it is given (the engine's own
// keeps them unreadable) and refuses them when told to, with an error of
// its own.
class CMoteurMotsDePasse final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override {
    // Recorded before the refusal is decided, so refused calls are counted too. A null password
    // becomes "(null)" to keep it apart from an empty one.
    m_tabHPasse.emplace_back(pszFichier != nullptr ? pszFichier : L"",
                             pszMotDePasse != nullptr ? pszMotDePasse : L"(null)");
    if (!m_bRefus) return true;
    // The refusal carries an error and a level of its own, so the test can see whether it reaches
    // the library.
    m_clErreur.SetUserError(&gstMyModuleInfo0, 70000);
    m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    return false;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
  std::vector<std::pair<std::wstring, std::wstring>> m_tabHPasse;  // (file, password or "(null)")
  bool m_bRefus = false;
};

TEST_F(ConversionNative, HPasseRunsOnTheMachinesDatabaseContextWithItsBooleanResult) {
  CMoteurMotsDePasse qb;
  // The reference obtained here is given back on the last line of the test.
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  m_vm->SetContexteQB(pclQB);
  CKLLibrary clLib(&gstMyModuleInfo0);
  // The return slot, then the file and its password.
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
  ASSERT_TRUE(m_vm->bPushStringW(L"CLIENT"));
  ASSERT_TRUE(m_vm->bPushStringW(L"secret"));
  // The second argument is the number of parameters. The result goes into the slot below them, so
  // with two parameters it is level 3 from the top.
  m_vm->__AppelleHPasse(&clLib, 2);
  ASSERT_EQ(qb.m_tabHPasse.size(), 1u);
  EXPECT_EQ(qb.m_tabHPasse[0].first, L"CLIENT");
  EXPECT_EQ(qb.m_tabHPasse[0].second, L"secret");
  // The slot pushed with type 0 has become a boolean, type 1, written on 32 bits.
  EXPECT_EQ(m_vm->pclGetNiveau(3)->wGetTypeMasque(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(3)->Lit<u32>(), 1u);
  m_vm->DepileVersNiveau(0);
  // One parameter: the password of every file is none given (null); a
  // refusal leaves false and the engine's error in the library's.
  qb.m_bRefus = true;
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
  ASSERT_TRUE(m_vm->bPushStringW(L"*"));
  m_vm->__AppelleHPasse(&clLib, 1);
  ASSERT_EQ(qb.m_tabHPasse.size(), 2u);
  EXPECT_EQ(qb.m_tabHPasse[1].second, L"(null)");
  // With a single parameter the return slot is at level 2.
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<u32>(), 0u);
  EXPECT_NE(clLib.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  m_vm->DepileVersNiveau(0);
  // The machine is detached before the context is released, and before qb, which the context was
  // made from, goes out of scope.
  m_vm->SetContexteQB(nullptr);
  pclQB->LibereReference_PourMacro(nullptr);
}

}  // namespace
}  // namespace vj
