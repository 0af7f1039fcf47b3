// The push of a variable: a plain variable by value, a special one sharing
// its containers and objects and copying the rest; composites as text or
// bytes, fixed buffers, fixed arrays by address, dynamic structures with
// and without data, controls as value or as object, the refusals without
// error or with theirs, and the concatenation into strings.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/FakeClasses.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Wraps raw memory in temporary CVariable objects, pushes them into a CSLevel slot with vbEmpile,
// and reads back the slot's type, pointer, owner flag and reference counts. Two neighbouring paths
// are covered as well: appending a slot to a string, and giving a control variable another control
// by reference. A slot is emptied with PurgeEtVide before a count is read again, and the variable
// is released before the memory it looks at is given up. The error object is shared by all steps
// of a test, so a step that expects no error, or a fresh one, clears the code first.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CVariableEmpileTest : public test::CTestMachineCalcul {
 protected:
  // Runs after the test body, when its local slots and types are gone, so a type description still
  // alive here means that a test left a variable or a reference unreleased. The count is read
  // before the base class tears down.
  void TearDown() override {
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    CTestMachineCalcul::TearDown();
  }
  // The variable works on pMemoire in place, so that memory must outlive it, and a test may change
  // the contents between two pushes to change what the next one sees. The caller owes one
  // vRelease.
  CVariableSpecial* pclSpeciale(const CTypeCommun& clType, void* pMemoire, const wchar_t* pszNom = L"V") {
    auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, pMemoire, nullptr, nullptr);
    pcl->SetNom(pszNom);
    return pcl;
  }
  // Takes the length from the header of the block, not from a terminator, so zeros inside the
  // value are kept. It suits only slots whose pointer is a string block; a null pointer gives an
  // empty string.
  static std::string Octets(const CSLevel& cl) {
    const auto* p = static_cast<const char*>(cl.pGetPointeur());
    return p != nullptr ? std::string(p, strblock::Header(p)->nLength) : std::string();
  }

  // Members are built in this order and destroyed in reverse, so the value services come before
  // the machine and the error object and go after them.
  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableEmpileTest, AppendingKeepsTheCapacityOfAnInlineText) {
  CSLevel cl;
  CXYString<wchar_t> sAjout(L"0123456789");
  // The one wide slot serves all the appends below, the char ones included, so those also go
  // through a conversion.
  ASSERT_TRUE(cl.bFill(&sAjout, 16, nullptr, nullptr));
  // Capacity 8 holding 5: 8 are kept.
  wchar_t szW[9] = L"abcde";
  // The 8 is a capacity in characters; the ninth element of szW is for the terminator.
  CVariable* pclW = pclSpeciale(CTypeCommun(16, 8), szW);
  // Three places remain (8 - 5), so only 012 is taken from the ten digits. Cutting the text is not
  // a failure: the result is still 0.
  EXPECT_EQ(pclW->__nConcateneChaine<wchar_t>(&cl, &m_vm, &m_clErreur), 0);
  EXPECT_STREQ(szW, L"abcde012");
  EXPECT_EQ(pclW->__nConcateneChaine<wchar_t>(&cl, &m_vm, &m_clErreur), 0);  // full: nothing more
  EXPECT_STREQ(szW, L"abcde012");
  pclW->vRelease();
  char szA[9] = "xy";
  CVariable* pclA = pclSpeciale(CTypeCommun(19, 8), szA);
  EXPECT_EQ(pclA->__nConcateneChaine<char>(&cl, &m_vm, &m_clErreur), 0);
  // Two characters of 8 are used, so six digits fit.
  EXPECT_STREQ(szA, "xy012345");
  pclA->vRelease();
  // A shared string grows.
  CXYString<wchar_t> sPartagee(L"ab");
  // With no capacity in the type, the memory is the string object itself, and the append is not
  // limited to 8 characters: 2 + 10 gives 12.
  CVariable* pclPartagee = pclSpeciale(CTypeCommun(16), &sPartagee);
  EXPECT_EQ(pclPartagee->__nConcateneChaine<wchar_t>(&cl, &m_vm, &m_clErreur), 0);
  EXPECT_STREQ(sPartagee.pszGet(), L"ab0123456789");
  pclPartagee->vRelease();
  // A value that does not convert gives its code.
  cl.PurgeEtVide(nullptr);
  // The slot was emptied first because this call marks it as owning nothing; a string still held
  // would no longer be given back.
  cl.SetTypeSimple(150, false);
  char szB[9] = "";
  CVariable* pclB = pclSpeciale(CTypeCommun(19, 8), szB);
  // Codes from 100 upwards report the failed conversion, as opposed to the 0 of a cut text, and
  // the destination stays empty.
  EXPECT_GE(pclB->__nConcateneChaine<char>(&cl, &m_vm, &m_clErreur), 100);
  EXPECT_STREQ(szB, "");
  pclB->vRelease();
}

// A class of open size.
class CClasseOuverte : public test::CClasseDeuxMembres {
 public:
  using CClasseDeuxMembres::CClasseDeuxMembres;
  // A size of -1 gives the push no length to copy by, so it has to look for the first zero.
  int vnGetSize() const override { return -1; }
};

TEST_F(CVariableEmpileTest, CompositesAsTextInAnsiModeAndAsBytesOtherwise) {
  auto* pclOuverte = new CClasseOuverte(L"Ouverte");
  CTypeCommun clType(35);
  // The type takes over the new description: the test never releases it itself, and TearDown
  // checks that it is gone.
  clType.SetTypeStructure(pclOuverte);
  // The zero at index 2 tells the two rules apart: an open size stops there with 2 bytes, a fixed
  // size goes on to all 16.
  unsigned char aby[16] = {'A', 'B', 0, 'C', 'D'};
  CVariableSpecial* pcl = pclSpeciale(clType, aby);
  CSLevel cl;
  // Open size in ANSI mode: cut at the first zero.
  m_vm.vSetCompatAnsiUnicode(CCompatAnsiUnicode(1, 0));
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 19);
  EXPECT_TRUE(cl.bProprietaire());
  EXPECT_EQ(Octets(cl), "AB");
  cl.PurgeEtVide(nullptr);
  // Unicode mode: the bytes; an open size ends at the first zero there too.
  m_vm.vSetCompatAnsiUnicode(CCompatAnsiUnicode(0, 0));
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  // Only the slot type changes with the mode here, 28 in place of 19; the bytes are the same.
  EXPECT_EQ(cl.wGetType(), 28);
  EXPECT_EQ(Octets(cl), "AB");
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();
  // A fixed size keeps every byte.
  auto* pclFixe = new test::CClasseDeuxMembres(L"Fixe");
  CTypeCommun clTypeFixe(35);
  clTypeFixe.SetTypeStructure(pclFixe);
  pcl = pclSpeciale(clTypeFixe, aby);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  // The expected string is built with an explicit length, since building it from a terminated text
  // would stop at the zero after AB.
  EXPECT_EQ(Octets(cl), std::string(reinterpret_cast<const char*>(aby), 16));
  cl.PurgeEtVide(nullptr);
  m_vm.vSetCompatAnsiUnicode(CCompatAnsiUnicode(2, 0));
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  // A first mode argument of 2 gives text like 1 does, but the fixed size still wins over the
  // zero: 16 bytes, not 2.
  EXPECT_EQ(cl.wGetType(), 19);
  EXPECT_EQ(Octets(cl).size(), 16u);
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();
}

TEST_F(CVariableEmpileTest, WhatIsSharedAndWhatIsCopied) {
  CSLevel cl;
  // A dynamic array: the same array, one reference more.
  auto* pTableau = new CObjetTableau();
  // This is the test's own reference. The variable adds none: the count is 2 while the slot holds
  // the array and 1 once it is purged, so the test must still give its own back at the end.
  pTableau->AddRef();
  pTableau->vSetType(8);
  void* pMemoire = pTableau;
  // The variable's memory is a cell holding the pointer, hence the address of pMemoire and not the
  // array itself. The container and dynamic structure cases work the same way.
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), &pMemoire);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), CTypeCommun::kTYPE_TABLEAU_DYN);
  EXPECT_EQ(cl.pGetPointeur(), pTableau);
  EXPECT_EQ(pTableau->nGetCompteur(), 2);
  EXPECT_TRUE(cl.bProprietaire());
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(pTableau->nGetCompteur(), 1);
  pcl->vRelease();
  pTableau->LibereReference(nullptr);

  // A fixed array: its address.
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  CTypeCommun clFixe(34);
  clFixe.SetTypeStructure(pclDescription);
  unsigned char abyTableau[16] = {};
  pcl = pclSpeciale(clFixe, abyTableau);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 34);
  // The slot points straight at the variable's bytes, so it must not be used after that memory is
  // gone.
  EXPECT_EQ(cl.pGetPointeur(), abyTableau);
  // The address alone does not describe the array, so the description has to travel in the slot's
  // type.
  EXPECT_EQ(cl.clGetType().pclGetTypeStructure(), pclDescription);
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();

  // A buffer of fixed length: a block of its bytes.
  unsigned char abyBloc[4] = {1, 2, 3, 4};
  pcl = pclSpeciale(CTypeCommun(28, 4), abyBloc);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 28);
  // Reading through the block header also shows that the slot points at a new block and not at
  // abyBloc, which has no header.
  EXPECT_EQ(Octets(cl), std::string("\x01\x02\x03\x04", 4));
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();

  // A container: shared; without one, 1081 with the name.
  CKLFileCommun clDescriptionFile;
  clDescriptionFile.SetTypeElement(CTypeCommun(8));
  auto* pConteneur = new CKLFile(clDescriptionFile);
  pMemoire = pConteneur;
  pcl = pclSpeciale(CTypeCommun(113), &pMemoire, L"MaFile");
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.pGetPointeur(), pConteneur);
  EXPECT_EQ(pConteneur->nGetCompteur(), 2);
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(pConteneur->nGetCompteur(), 1);
  // Only the cell is cleared; the same variable that has just pushed its container is now refused.
  pMemoire = nullptr;
  EXPECT_FALSE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1081u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"MaFile"), std::wstring::npos);
  pcl->vRelease();
  // The cell no longer leads to the container, so the test's reference is given back through its
  // own pointer.
  pConteneur->vLibereReference(nullptr);

  // An untyped parameter never initialised: false, and no error.
  m_clErreur.SetUserErrorCode(0);
  unsigned char abyParametre[40] = {};
  pcl = pclSpeciale(CTypeCommun::TypePARAM, abyParametre);
  // A caller must test the result itself: here a refusal leaves the error code at 0. The code was
  // cleared above because 1081 would otherwise still be there.
  EXPECT_FALSE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u);
  pcl->vRelease();

  // A class instance with no memory: 2414 with the class name.
  auto* pclClasse = new test::CClasseDeuxMembres(L"Client");
  CTypeCommun clInstance(37);
  clInstance.SetTypeStructure(pclClasse);
  // The memory is null but the type still carries the class, which is where the message can find
  // Client; the variable itself is named V.
  pcl = pclSpeciale(clInstance, nullptr);
  EXPECT_FALSE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2414u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Client"), std::wstring::npos);
  pcl->vRelease();
}

// Every variable pushes the slot that the fill table makes of its memory:
// the numbers and shared strings that are pushed without the table, and the
// others beside them (a boolean made 0 or 1, a small integer widened, texts
// held inline).
TEST_F(CVariableEmpileTest, APushGivesTheSlotThatTheFillTableMakes) {
  CXYString<wchar_t> sW(L"abc");
  CXYString<char> sA("xyz");
  CXYString<wchar_t> sVide;
  wchar_t szW[9] = L"de";
  char szA[9] = "fg";
  struct STCas {
    CTypeCommun clType;
    u64 nMemoire;          // the memory of a number
    void* pMemoire;        // else this memory
  };
  // The values are chosen for their bits. As type 8, 0xFFFFFF85 is -123; 0x7FF4000000000001 is a
  // signalling NaN that a floating-point copy could alter; 0x8000000000000000 is -0.0, which
  // compares equal to 0.0; 0x3FC00000 is 1.5 as a float. The 5 of type 1 must come out as 1.
  const STCas tabCas[] = {
      {CTypeCommun(8), 0xFFFFFF85ull, nullptr},
      {CTypeCommun(8 | CTypeCommun::kFLAG_NULL), 3, nullptr},
      {CTypeCommun(9), 0x8000000000000001ull, nullptr},
      {CTypeCommun(12), 0x7FF4000000000001ull, nullptr},
      {CTypeCommun(12), 0x8000000000000000ull, nullptr},
      {CTypeCommun(2), 200, nullptr},
      {CTypeCommun(6), 0x80, nullptr},
      {CTypeCommun(1), 5, nullptr},
      {CTypeCommun(11), 0x3FC00000ull, nullptr},
      {CTypeCommun(10), 0x123456789ABCull, nullptr},
      {CTypeCommun(16), 0, &sW},
      {CTypeCommun(16), 0, &sVide},
      {CTypeCommun(19), 0, &sA},
      {CTypeCommun(16, 8), 0, szW},
      {CTypeCommun(19, 8), 0, szA},
  };
  for (const STCas& c : tabCas) {
    for (const bool bSpeciale : {false, true}) {
      SCOPED_TRACE(std::to_string(c.clType.wGetType()) + "/" + std::to_string(c.clType.dwGetExtra()) +
                   (bSpeciale ? " special" : ""));
      // The memory is rebuilt for each pass, so the plain and the special variable start from the
      // same bytes.
      u64 tabMemoire[2] = {c.nMemoire, 0};  // a currency is 10 bytes
      void* pMemoire = c.pMemoire != nullptr ? c.pMemoire : tabMemoire;
      if (c.pMemoire != nullptr && !bSpeciale) continue;  // strings live in special variables
      CVariable* pcl = bSpeciale ? pclSpeciale(c.clType, pMemoire)
                                 : CVariable::s_pclCreeVarTemp(c.clType, pMemoire, nullptr, nullptr, 0);
      CSLevel clPoussee, clAttendue;
      ASSERT_TRUE(pcl->vbEmpile(&clPoussee, &m_vm, &m_clErreur, 0));
      // The expected slot is filled from the very memory the variable looks at, and both slots
      // stay alive together so that the shared counts can be compared.
      ASSERT_TRUE(clAttendue.bFill(pMemoire, c.clType.wGetTypeMasque(), &c.clType, nullptr));
      EXPECT_EQ(clPoussee.wGetType(), clAttendue.wGetType());
      EXPECT_EQ(clPoussee.clGetType().dwGetExtra(), clAttendue.clGetType().dwGetExtra());
      EXPECT_EQ(clPoussee.bProprietaire(), clAttendue.bProprietaire());
      if (clAttendue.bProprietaire()) {
        // The same shared string, or two copies of one text.
        const void* p = clPoussee.pGetPointeur();
        const void* q = clAttendue.pGetPointeur();
        // An extra of 0 means a shared string, so both slots must hold the same block. An inline
        // text has an extra of 8 and no block to share, so each slot makes its own and only the
        // contents can match. The null test covers a string with no block.
        if (c.clType.dwGetExtra() == 0) {
          EXPECT_EQ(p, q);
          if (p != nullptr) EXPECT_EQ(strblock::Header(p)->nCount, 3);  // the variable's and both slots'
        } else {
          ASSERT_NE(p, nullptr);
          ASSERT_NE(q, nullptr);
          EXPECT_EQ(strblock::Header(p)->nLength, strblock::Header(q)->nLength);
          EXPECT_EQ(std::memcmp(p, q, strblock::Header(q)->nLength), 0);
        }
      } else {
        // Comparing the whole value area bit by bit catches stray high bytes beside a small
        // integer, a changed NaN and a lost sign of zero, which a comparison of numbers could
        // miss.
        EXPECT_EQ(std::memcmp(clPoussee.pbyGetValeur(), clAttendue.pbyGetValeur(), CSLevel::kTAILLE_VALEUR), 0);
      }
      clPoussee.PurgeEtVide(nullptr);
      clAttendue.PurgeEtVide(nullptr);
      pcl->vRelease();
    }
  }
  // With every slot purged, only the local strings hold their blocks: a higher count would be a
  // lost release, a lower one a release too many.
  EXPECT_EQ(strblock::Header(sW.pszGet())->nCount, 1);
  EXPECT_EQ(strblock::Header(sA.pszGet())->nCount, 1);
}

TEST_F(CVariableEmpileTest, DynamicStructuresWithAndWithoutData) {
  test::CInstalleServicesValeur clInstalle(&gclServicesValeurVM);
  auto* pclClasse = new test::CClasseDeuxMembres(L"S");
  // The test keeps its own reference, because the class is used again below to allocate a
  // structure.
  pclClasse->AddRef();
  CTypeCommun clType(CTypeCommun::kTYPE_STRUCTURE_DYN);
  clType.SetTypeStructure(pclClasse);
  void* pMemoire = nullptr;
  CVariableSpecial* pcl = pclSpeciale(clType, &pMemoire);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), CTypeCommun::kTYPE_STRUCTURE_DYN);
  EXPECT_EQ(cl.pGetPointeur(), nullptr);
  // The pointer is null both for an empty cell and for an object without data; the second word
  // tells them apart, 0 for the first and 1 for the second.
  EXPECT_EQ(cl.Lit<u64>(CSLevel::kOFFSET_MOT1), 0u);
  auto* pclVide = new CObjetStructureDynamique();
  pMemoire = pclVide;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.pGetPointeur(), nullptr);
  EXPECT_EQ(cl.Lit<u64>(CSLevel::kOFFSET_MOT1), 1u);
  // The slot took no pointer to this object, so it can go at once. The cell is given a new object
  // before the next push reads it.
  pclVide->vRelease();
  CObjetStructureDynamique* pclStructure =
      CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, &m_vm, nullptr);
  pMemoire = pclStructure;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.pGetPointeur(), pclStructure);
  // One reference is the test's from the allocation, the other the slot's; the cell does not
  // count.
  EXPECT_EQ(pclStructure->nGetCompteur(), 2);
  cl.PurgeEtVide(&m_vm);
  EXPECT_EQ(pclStructure->nGetCompteur(), 1);
  pclStructure->vRelease();
  pcl->vRelease();
  // Init drops the type's hold on the class before the test gives back its own reference.
  clType.Init();
  pclClasse->Release();
}

TEST_F(CVariableEmpileTest, APlainVariableAndASelectedProperty) {
  i32 n = 17;
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, &n, nullptr, nullptr, 0);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 17);
  pcl->vRelease();
  i32 tab[4] = {1, 2, 30, 40};
  pcl = pclSpeciale(CTypeCommun(151), tab);
  // Property 41 is the third of the four integers, so the push gives 30 and not the whole
  // rectangle.
  ASSERT_TRUE(pcl->vbSetProperty(41, nullptr));  // the width
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 30);
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(31);
  // The selection applies to assignment too: 31 goes to tab[2] alone.
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(tab[2], 31);
  // A selected property outlasts the push and the assignment, so it is cancelled before another is
  // chosen.
  pcl->vAnnulePropriete();
  ASSERT_TRUE(pcl->vbSetProperty(25, nullptr));  // the default-value flag
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 1);
  EXPECT_EQ(cl.Lit<u8>(), 0);
  pcl->vRelease();
}

TEST_F(CVariableEmpileTest, AControlPushesItsValueOrItself) {
  test::CEnvironnementVM clEnv;
  test::CInstalleServicesValeur clInstalle(&gclServicesValeurVM);
  auto pclIhm = std::make_unique<test::CComposanteIHM>();
  const wchar_t* tabNom[] = {L"ValeurChamp", nullptr, nullptr};
  CGestComposante::s_clGet().pclAjoutePropriete(1, 0, 1, CTypeCommun(121), nullptr, 0, tabNom);
  test::CChampIHM* pclChamp = pclIhm->pclNouvelleFenetre(L"FEN")->pclAjouteChamp(L"SAI", 8);
  // This 5 is what the flagged push must bring back; the property is declared just above, before
  // the control is given its value.
  pclChamp->SetPropriete(1, test::AnyEntier(8, 5));
  // The access made next takes over a reference without adding one, so one is added for it here.
  // Releasing the access at the end gives it back, which is why the count ends at 1.
  pclChamp->vAddRef();
  void* pMemoire = CAccesCommunFenetre::s_pclCreeObjetFenetreSansAddRef(pclChamp);
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun::TypeTYPE_CHAMP, &pMemoire);
  CSLevel cl;
  // Flag 0x4: the control pushes its value.
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, CVariableSpecial::kEMPILE_CHAMP));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 5);
  cl.PurgeEtVide(nullptr);
  // No flag: the slot holds the control.
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 138);
  // The slot holds the access object found in the cell, not the control behind it.
  EXPECT_EQ(cl.pGetPointeur(), pMemoire);
  cl.PurgeEtVide(nullptr);
  // A control no longer alive is refused.
  pclChamp->Meurt();
  // The control object still exists, since references to it are held; the refusal comes from its
  // being marked dead, not from a null pointer.
  EXPECT_FALSE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, CVariableSpecial::kEMPILE_CHAMP));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1198u);
  pcl->vRelease();
  static_cast<CAccesObjetIHM*>(pMemoire)->vRelease();
  EXPECT_EQ(pclChamp->nGetRef(), 1);
  pclIhm.reset();
}

// A reference assignment of a control takes the control a control
// variable designates (its access, not its value) and gives back the
// access it held; an integer is refused.
TEST_F(CVariableEmpileTest, AReferenceToAControlTakesItsAccess) {
  test::CEnvironnementVM clEnv;
  test::CInstalleServicesValeur clInstalle(&gclServicesValeurVM);
  auto pclIhm = std::make_unique<test::CComposanteIHM>();
  test::CFenetreIHM* pclFenetre = pclIhm->pclNouvelleFenetre(L"FEN");
  test::CChampIHM* pclA = pclFenetre->pclAjouteChamp(L"A", 8);
  test::CChampIHM* pclB = pclFenetre->pclAjouteChamp(L"B", 8);
  pclA->vAddRef();
  pclB->vAddRef();
  void* pMemoireA = CAccesCommunFenetre::s_pclCreeObjetFenetreSansAddRef(pclA);
  void* pMemoireB = CAccesCommunFenetre::s_pclCreeObjetFenetreSansAddRef(pclB);
  CVariableSpecial* pclCible = pclSpeciale(CTypeCommun::TypeTYPE_CHAMP, &pMemoireA, L"CIBLE");
  CVariableSpecial* pclSource = pclSpeciale(CTypeCommun::TypeTYPE_CHAMP, &pMemoireB, L"SOURCE");
  CSLevel cl;
  cl.SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  // The slot takes over the only reference to pclSource, so the purge below ends that variable and
  // there is no vRelease for it. The cast matters because the slot keeps an untyped pointer, which
  // must be the address of the CGeneriqueObjet part.
  cl.SetPointeur(static_cast<CGeneriqueObjet*>(pclSource));  // the slot's reference
  ASSERT_TRUE(pclCible->vbReferenceElement(&cl, &m_vm, &m_clErreur)) << m_clErreur.nGetUserErrorCode();
  // Both cells now lead to one access, held once for each, hence the two releases of the same
  // object at the end.
  EXPECT_EQ(pMemoireA, pMemoireB);
  cl.PurgeEtVide(nullptr);
  cl.SetTypeSimple(8, false);
  // Clears all eight bytes first, since the i32 write covers only four of them.
  cl.Ecrit<u64>(0);
  cl.Ecrit<i32>(3);
  m_clErreur.SetUserErrorCode(0);
  EXPECT_FALSE(pclCible->vbReferenceElement(&cl, &m_vm, &m_clErreur));
  EXPECT_NE(m_clErreur.nGetUserErrorCode(), 0u);
  // The refused integer leaves the target on the access it already had.
  EXPECT_EQ(pMemoireA, pMemoireB);
  pclCible->vRelease();
  static_cast<CAccesObjetIHM*>(pMemoireA)->vRelease();  // the target's
  static_cast<CAccesObjetIHM*>(pMemoireB)->vRelease();  // the source variable's
  pclIhm.reset();
}

}  // namespace
}  // namespace vj
