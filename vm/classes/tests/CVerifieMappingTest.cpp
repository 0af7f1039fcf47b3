// The checks of object mapping: the names a filling maps, the item types
// that transfer to data files, and the element-by-element transfers.
#include "vm/classes/CVerifieMapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EnvironnementVM.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetBase.h"

namespace vj {
namespace {

// Base, Derivee : Base and an unrelated Autre, read by the machine's class
// loader from an assembled library text.
constexpr const char* kCLASSES_VERIFIE_MAPPING = R"(
.bloc version=8
.classe Base code=0x500
.membre Nom I4
.classe Derivee code=0x600
.base Base
.membre Teinte I4
.classe Autre code=0x700
.membre Nom I4
)";

// Checks which names a mapping accepts, which types transfer to data files, and how collections
// are copied element by element. The fixture loads three small classes from assembled text and
// looks them up by name, so that the name check can be asked about a class, its base and an
// unrelated one. That check remembers earlier answers, so the order of calls within a test
// matters. The other tests need no loaded classes: they use a ready-made class, the type table, or
// small integer collections whose elements write straight into a vector.
class VerifieMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the three
    // class pointers without checking them.
    ASSERT_TRUE(m_clClasses.bCharge(kCLASSES_VERIFIE_MAPPING, nullptr)) << m_clClasses.sErreur();
    m_pclBase = m_clClasses.pclClasse(L"Base");
    m_pclDerivee = m_clClasses.pclClasse(L"Derivee");
    m_pclAutre = m_clClasses.pclClasse(L"Autre");
    ASSERT_NE(m_pclBase, nullptr);
    ASSERT_NE(m_pclDerivee, nullptr);
    ASSERT_NE(m_pclAutre, nullptr);
  }
  test::CEnvironnementVM m_env;
  // Declared after m_env because it is built from its context; members are destroyed in reverse
  // order, so the classes also go before the environment they use.
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CKLCommunClass* m_pclBase = nullptr;
  CKLCommunClass* m_pclDerivee = nullptr;
  CKLCommunClass* m_pclAutre = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(VerifieMapping, ADerivedMemberWinsOverItsBasesAndOtherDoublesAreRefused) {
  // The base is the first argument and the derived class the second; the outcomes below rest on
  // this relation.
  ASSERT_TRUE(CVerifieMapping::s_bEstBase(m_pclBase, m_pclDerivee));
  CVerifieMapping cl(14, nullptr, &m_clErreur);
  // The first call for NOM records the derived class as its owner, and the next three are judged
  // against that record. Asking for the base first would be a different case.
  EXPECT_EQ(cl.eAutoriseMapping(L"Nom", L"NOM", m_pclDerivee), CVerifieMapping::kAUTORISE);
  // The base maps the same name: skipped, no error.
  EXPECT_EQ(cl.eAutoriseMapping(L"nom", L"NOM", m_pclBase), CVerifieMapping::kSAUTE);
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // The same class twice: 2456.
  EXPECT_EQ(cl.eAutoriseMapping(L"Nom", L"NOM", m_pclDerivee), CVerifieMapping::kREFUSE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MAPPING_NOM_DOUBLE));
  // An unrelated class: 2457 naming both.
  m_clErreur.RAZ();
  EXPECT_EQ(cl.eAutoriseMapping(L"Nom", L"NOM", m_pclAutre), CVerifieMapping::kREFUSE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MAPPING_NOM_CLASSES));
  const std::wstring s = m_clErreur.pszGetUserMessage();
  EXPECT_NE(s.find(L"Nom"), std::wstring::npos) << s;
  // Without an error object a refusal fills nothing.
  CVerifieMapping clSans(14, nullptr, nullptr);
  // The result is ignored: this call only records X, so that the same call below is a double and
  // takes the refusal path with a null error object.
  clSans.eAutoriseMapping(L"X", L"X", m_pclAutre);
  EXPECT_EQ(clSans.eAutoriseMapping(L"X", L"X", m_pclAutre), CVerifieMapping::kREFUSE);
}

TEST(MappingClasse, TheClassNamesItsDataFileOnceFound) {
  test::CClasseDeuxMembres cl(L"Client");
  EXPECT_EQ(cl.pszGetFichierMapping(), nullptr);
  EXPECT_EQ(cl.pszGetCleUniqueMapping(), nullptr);
  EXPECT_FALSE(cl.__bPossedeMapping());
  // The name comes from an attribute of the class itself; until it is added, the file name above
  // is null.
  cl.clGetAttributsClasse().AjouteAttributChaine(static_cast<IAttributExtension::ETypeAttribut>(CKLClass::kATTRIBUT_MAPPING),
                                                 L"CLIENT");
  ASSERT_NE(cl.pszGetFichierMapping(), nullptr);
  EXPECT_STREQ(cl.pszGetFichierMapping(), L"CLIENT");
  // A member-level mapping name is not the class's.
  EXPECT_FALSE(cl.__bPossedeMapping());
}

TEST(TransfertVMQB, TheTableAdmitsItsTypesAndBuffers) {
  // 0x108 is 264, above the 255 that one byte can hold: it checks a type word with a bit set above
  // its low byte, which is 8.
  const unsigned short tabAdmis[] = {1, 13, 16, 19, 21, 28, 29, 30, 31, 110, 128, 129, 135, 136, 0x108};
  for (unsigned short w : tabAdmis) EXPECT_TRUE(bTypeTransfertVMQB(w)) << w;
  // Many of these sit right beside admitted values, such as 14 and 15 between 13 and 16, or 127
  // and 130 around 128 and 129, to catch a range that is one too wide.
  const unsigned short tabRefuse[] = {0, 14, 15, 20, 32, 111, 127, 130, 137, 159, 160, 200, 255};
  for (unsigned short w : tabRefuse) EXPECT_FALSE(bTypeTransfertVMQB(w)) << w;
  int n = 0;
  for (unsigned char b : gbTabTypeCompatibleTransfertVMQB) n += b;
  // The flags of the table must add up to 32, so an entry switched on or off by itself fails here
  // even if neither list above names it.
  EXPECT_EQ(n, 13 + 4 + 8 + 2 + 5);
}

// An integer element of a test collection.
class CEntier final : public CObjetBase {
 public:
  // Keeps a pointer to the collection's own integer, not a copy, so that an assignment through the
  // element changes the vector the test compares.
  explicit CEntier(int* pn) : m_pn(pn) {}
  int eGetType() override { return TYPE_VARIABLE; }
  unsigned short vwGetFullType(CVM*) override { return 8; }
  bool vbEmpile(CSLevel* pcl, CVM*, CXError*, int) override {
    // The type is set before the value is written; 8 goes with a 4-byte integer here and matches
    // what vwGetFullType reports.
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(*m_pn);
    return true;
  }
  bool vbAffecte(CSLevel* pcl, CVM*, CXError*, int) override {
    *m_pn = pcl->Lit<i32>();
    return true;
  }
  int* m_pn;
};

class CCollectionEntiers final : public CGeneriqueCollection {
 public:
  explicit CCollectionEntiers(std::vector<int> tab) : m_tab(std::move(tab)) {}
  int vnGetNbElement_USC() const override { return static_cast<int>(m_tab.size()); }
  // Emptying the collection and replacing its content as a whole are both declined, which leaves
  // the count and the single elements as the way to transfer.
  u32 veSupprimeTout_USC(CVM*, CXError*) override { return kNON_OFFERT; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return kNON_OFFERT; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  CGeneriqueObjet* vpclGetElement_USC(int i, CVM*, CXError*) override {
    // A new element object is made for each valid index and not kept by the collection; an index
    // outside the range gives null. The address inside m_tab holds as long as the vector is not
    // resized.
    return i >= 0 && i < vnGetNbElement_USC() ? new CEntier(&m_tab[static_cast<std::size_t>(i)]) : nullptr;
  }
  std::vector<int> m_tab;
};

TEST(TransfertCollection, AFixedTransferCopiesUpToTheSmallerCount) {
  CXError clErreur(&gstMyModuleInfo0);
  COperationMappingObjet clOperation(nullptr, &clErreur, nullptr, nullptr);
  // An item of dimension 5 into a class array of 3: elements 0 to 2.
  CCollectionEntiers clSource({1, 2, 3, 4, 5});
  CCollectionEntiers clDestination({0, 0, 0});
  // The destination comes first and the source second. With 3 and 5 elements, 3 are copied, and
  // the destination does not grow to take 4 and 5.
  EXPECT_EQ(clOperation.eTransfertCollectionFixe(clDestination, clSource), CMembreMappingObjet::kFAIT);
  EXPECT_EQ(clDestination.m_tab, (std::vector<int>{1, 2, 3}));
  // The other way round, elements 3 and 4 of the item stay.
  CCollectionEntiers clItem({9, 9, 9, 9, 9});
  // The source is now the array filled by the first transfer, holding 1, 2, 3, so this step
  // depends on the one above.
  EXPECT_EQ(clOperation.eTransfertCollectionFixe(clItem, clDestination), CMembreMappingObjet::kFAIT);
  EXPECT_EQ(clItem.m_tab, (std::vector<int>{1, 2, 3, 9, 9}));
}

}  // namespace
}  // namespace vj
