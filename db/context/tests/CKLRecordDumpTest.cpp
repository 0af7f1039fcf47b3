// The machine's debug dump of an object of the engine's record class, over
// the engine's own Record value: the record heads its dump with its table
// (the Record's description name) and the items the engine context lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "db/context/CKLRecord.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "tests/support/Octets.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/OctetsDump.h"
#include "vm/Source/CVM.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteQB.h"
#include "vm/objects/CObjetComposante.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {
namespace {

using test::COctetsDump;

// The engine context's list of a record's items, as the engine gives it
// for a record of a table CLIENT {CHAMP, an array of 2}; the record handed
// over kept. (The engine's own context reads the pointer the machine hands
// it as its record value, while the machine hands the record's component
// object: it is not used here until the two agree.)
class CMoteurListeDino final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  bool bHListeRubriqueDino(wchar_t** ppsz, void* p, int) override {
    m_pEnregistrement = p;
    static constexpr wchar_t kLISTE[] = L"CHAMP\tA\tB\tC\t2";
    *ppsz = new wchar_t[sizeof kLISTE / sizeof kLISTE[0]];
    std::wmemcpy(*ppsz, kLISTE, sizeof kLISTE / sizeof kLISTE[0]);
    return true;
  }
  void FreeMemory(void* p) override { delete[] static_cast<wchar_t*>(p); }
  void* m_pEnregistrement = nullptr;

 private:
  CXError m_clErreur{&gstMyModuleInfo0};
};

class DumpEnregistrementQB : public ::testing::Test {
 protected:
  CGestComposante m_clRegistre;
};

// The engine's record class (component 7, class 7), declared by a test
// component; the record is the engine's own, named after its table.
const STKLOClasse gstKLRecDumpClasse =
    test::FakeClasseDINO("Enregistrement", "+:007:7:QB:Enregistrement", nullptr, 0, nullptr, 0);
const STKLOClasse* const gtabKLRecDumpClasses[] = {&gstKLRecDumpClasse};
void* InfoKLRecDumpComposante(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabKLRecDumpClasses);
    case 30: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

// The record's header of the engine's record class: its table and items
// come from the dumping machine's database context; without one the record
// says an empty table name, no item and an empty list.
TEST_F(DumpEnregistrementQB, TheEngineRecordClassHeadsItsRecordWithItsTableAndItems) {
  test::CFakeStrMemAlloc clAllocateur;  // the record's name is a shared string
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  ASSERT_TRUE(m_clRegistre.bChargeComposante(7, &InfoKLRecDumpComposante, true));
  CClasseDINOExec* pclClasse = m_clRegistre.pclGetInfoComposante(7)->pclGetClasse(7);
  ASSERT_NE(pclClasse, nullptr);
  CKLRecord* pclComposante = CKLRecord::s_xpclNouveau(nullptr);
  pclComposante->SetName(L"CLIENT");
  pclComposante->vAddRef();  // the wrapper's
  CObjetDINO* pcl = CObjetDINO::s_pclAlloue(pclClasse, static_cast<IObjetComposante*>(pclComposante));
  auto attendu = [](const wchar_t* pszTable, u32 nNombre, const wchar_t* pszListe) {
    COctetsDump clEntete;
    clEntete.Section(COctetsDump().Texte(pszTable).U32(nNombre).Texte(pszListe));
    COctetsDump cl;
    cl.Texte(L"+:007:7:QB:Enregistrement").Section(clEntete).U32(0).Section().U32(0).Section();
    return COctetsDump().Section(cl).sHex();
  };
  {
    // No machine, so no database context.
    CDumpBuffer clBuffer(nullptr);
    EXPECT_EQ(CObjetDINO::s_eSauveDumpDebogage(clBuffer, pcl), 0);
    EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()), attendu(L"", 0, L""));
  }
  {
    // A machine without a database context says the same.
    test::CEnvironnementVM env;
    test::CVMTenue vm{env.pclCreeProjet()};
    CDumpBuffer clBuffer(vm.pcl());
    EXPECT_EQ(CObjetDINO::s_eSauveDumpDebogage(clBuffer, pcl), 0);
    EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()), attendu(L"", 0, L""));
    // With one: the record's table and the items the engine lists.
    CMoteurListeDino clQB;
    CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&clQB);
    vm->SetContexteQB(pclQB);
    CDumpBuffer clAvecContexte(vm.pcl());
    EXPECT_EQ(CObjetDINO::s_eSauveDumpDebogage(clAvecContexte, pcl), 0);
    EXPECT_EQ(test::Hex(clAvecContexte.pGetBuffer(), clAvecContexte.dwGetSize()),
              attendu(L"CLIENT", 2, L"CHAMP[1]\r\nCHAMP[2]"));
    EXPECT_EQ(clQB.m_pEnregistrement, static_cast<void*>(static_cast<IObjetComposante*>(pclComposante)));
    vm->SetContexteQB(nullptr);
    pclQB->LibereReference_PourMacro(nullptr);
  }
  EXPECT_EQ(pclComposante->dwGetRefCount(), 2u);  // the references taken are given back
  pcl->vRelease();
  pclComposante->vRelease();
}

}  // namespace
}  // namespace vj
