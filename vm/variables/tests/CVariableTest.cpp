// The variable object: construction and the family, temporaries and
// copies, the recycling pools, the lifecycle of the value (initialisation,
// untyped parameters, reset, end), availability, the own critical section,
// names, the type of a selected property, and the faces components see.
// Strings and objects are counted, so every reference is shown to balance.
#include "vm/startup/CMainVM.h"
#include "vm/variables/CVariable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/FakeClasses.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineLocale.h"
#include "tests/support/PlusieursThreads.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CLiaisonSource.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A variable that pushes its value by filling the slot from its memory
// (the push of variables comes with its own home).
class CVariablePoussee : public CVariable {
 public:
  using CVariable::CVariable;
  bool vbEmpile(CSLevel* pclNiveau, CVM*, CXError* pclErreur, int) override {
    return pclNiveau->bFill(m_pbyMemoire, m_clType.wGetType(), &m_clType, pclErreur);
  }
};

class CVariableTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // Memory of a shared wide string holding one reference.
  struct STMemoireChaine {
    explicit STMemoireChaine(const wchar_t* psz) {
      CXYString<wchar_t> s(psz);
      void* p = s.pszGetBuffer();
      strblock::Partage(p);
      std::memcpy(aby, &p, sizeof p);
    }
    void* p() const {
      void* q;
      std::memcpy(&q, aby, sizeof q);
      return q;
    }
    alignas(8) unsigned char aby[sizeof(CAny)] = {};
  };

  test::CMachineLocale m_vm;
  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableTest, ConstructionAndTheFamily) {
  unsigned char aby[8] = {};
  auto* pcl = new CVariable(0x8, CTypeCommun::TypeI4, aby, nullptr, nullptr);
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  EXPECT_EQ(pcl->nGetPropriete(), -1);
  EXPECT_EQ(pcl->nGetIndiceElement(), -1);
  EXPECT_STREQ(pcl->vpszGetName(), L"");
  EXPECT_EQ(pcl->dwGetFlags(), 0x8u);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_VARIABLE);
  EXPECT_EQ(pcl->veGetTypeObjetVariable(), 1);
  EXPECT_EQ(pcl->veGetPropType(), 2);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 8);
  EXPECT_EQ(pcl->vpclGetTypeVariable()->wGetType(), 8);
  EXPECT_EQ(pcl->vpbyGetAdresseReelle(nullptr, nullptr), aby);
  EXPECT_TRUE(pcl->bAccessible());
  EXPECT_EQ(static_cast<std::uintptr_t>(static_cast<unsigned int>(pcl->vnGetID())),
            reinterpret_cast<std::uintptr_t>(aby) & 0xFFFFFFFFu);
  IObjetBase* pi = pcl->vpiGetObjetBase();
  EXPECT_EQ(pi->veGetFamille(), 6);
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  CGeneriqueObjet* pclObjet = pi->vpclGetCGeneriqueObjet();
  EXPECT_EQ(pclObjet, pcl);
  pclObjet->vRelease();
  EXPECT_EQ(pcl->pclGetObjetSource()->vpiGetObjetBase(), pi);
  pi->vRelease();
  pi->vRelease();
  pcl->vRelease();

  auto* pclSansMemoire = new CVariable(0u);
  EXPECT_FALSE(pclSansMemoire->bAccessible());
  EXPECT_EQ(pclSansMemoire->clGetType().wGetType(), 0);
  pclSansMemoire->vRelease();
}

TEST_F(CVariableTest, TemporariesAndCopiesByKind) {
  unsigned char aby[16] = {};
  struct {
    CTypeCommun clType;
    unsigned int nOptions;
    int nGenre;
  } cas[] = {
      {CTypeCommun::TypeI4, 0, 1},
      {CTypeCommun::TypeDSTRW, 0, 2},
      {CTypeCommun(151), 0, 2},
      {CTypeCommun::TypeI4, CVariable::kTEMP_CONSTANTE, 5},
  };
  for (const auto& c : cas) {
    CVariable* pcl = CVariable::s_pclCreeVarTemp(c.clType, aby, nullptr, nullptr, c.nOptions);
    EXPECT_EQ(pcl->veGetTypeObjetVariable(), c.nGenre);
    EXPECT_EQ(pcl->dwGetFlags(), 0x80u);
    pcl->vbSetProperty(12, nullptr);
    pcl->SetNom(L"v");
    auto* pclCopie = static_cast<CVariable*>(pcl->vpiCopie());
    EXPECT_NE(pclCopie, pcl);
    EXPECT_EQ(pclCopie->veGetTypeObjetVariable(), c.nGenre == 1 ? 1 : c.nGenre);
    EXPECT_EQ(pclCopie->dwGetFlags(), 0x81u);  // initialised: a second handle on the value
    EXPECT_EQ(pclCopie->nGetPropriete(), 12);
    EXPECT_EQ(pclCopie->pbyGetMemoire(), aby);
    EXPECT_STREQ(pclCopie->vpszGetName(), L"v");
    EXPECT_EQ(pclCopie->nGetCompteur(), 1);
    pclCopie->vRelease();
    pcl->vRelease();
  }
  // A special variable of a database description answers property kind 1.
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(53), aby, nullptr, nullptr, 0);
  EXPECT_EQ(pcl->veGetPropType(), 1);
  pcl->vbSetProperty(3, nullptr);
  EXPECT_EQ(pcl->veGetPropType(), 2);
  pcl->vRelease();
}

TEST_F(CVariableTest, PoolsKeepAtMostTheirMaximum) {
  CMainVM::s_InitThread();
  CVariable::InitRecyclage(CVariable::kPOOL, CRecyclageThread::s_nGetCle(), 2);
  STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(CVariable::kPOOL);
  ASSERT_NE(pst, nullptr);
  EXPECT_EQ(pst->nMax, 2u);
  auto* a = new CVariable(0u);
  auto* b = new CVariable(0u);
  auto* c = new CVariable(0u);
  void* pa = a;
  a->vRelease();
  EXPECT_EQ(pst->nNb, 1u);
  auto* d = new CVariable(0u);  // the block just given back
  EXPECT_EQ(static_cast<void*>(d), pa);
  EXPECT_EQ(pst->nNb, 0u);
  b->vRelease();
  c->vRelease();
  d->vRelease();  // the pool is full: back to the heap
  EXPECT_EQ(pst->nNb, 2u);
  // Another class of the family has its own pool; a class of another size
  // never takes a pooled block.
  auto* s = new CVariableSpecial(0u);
  s->vRelease();
  EXPECT_EQ(pst->nNb, 2u);
  struct CPlusGrande : CVariable {
    using CVariable::CVariable;
    char abyPlus[64] = {};
  };
  auto* g = new CPlusGrande(0u);
  EXPECT_EQ(pst->nNb, 2u);
  g->vRelease();
  EXPECT_EQ(pst->nNb, 2u);
  CVariable::TermRecyclage(0);
  EXPECT_EQ(pst->nNb, 0u);
  CMainVM::s_TermThread();
  EXPECT_EQ(CRecyclageThread::s_pstGetPool(CVariable::kPOOL), nullptr);
  // Without a table: the heap.
  auto* e = new CVariable(0u);
  e->vRelease();
}

TEST_F(CVariableTest, AVariableOfAManagerKeepsItsStorage) {
  alignas(CVariableMem) unsigned char abyTable[sizeof(CVariableMem)];
  unsigned char aby[8] = {};
  auto* pcl = new (abyTable) CVariableMem(0x8, CTypeCommun::TypeI4, aby, nullptr, nullptr);
  EXPECT_EQ(pcl->veGetTypeObjetVariable(), 3);
  pcl->vRelease();  // ended, nothing freed (ASan would see a free of the table)
  alignas(CVariableSpecialMem) unsigned char abyTable2[sizeof(CVariableSpecialMem)];
  auto* pcl2 = new (abyTable2) CVariableSpecialMem(0x8, CTypeCommun::TypeDSTRW, aby, nullptr, nullptr);
  EXPECT_EQ(pcl2->veGetTypeObjetVariable(), 4);
  auto* pclCopie = pcl2->vpiCopie();  // a copy comes from the pools
  pclCopie->vRelease();
  pcl2->vRelease();
}

// A variable is as the image of its bytes taken when it was made, its
// flags aside, compared by 16-byte words (a size of whole words) and byte
// by byte (a size that is not; the bytes past the object equal in both):
// flags added or given anew leave it as its image; its attributes, its
// element index, its memory or its write-back slot (in the word before the
// one of the flags, which holds nothing else a run writes) do not.
TEST_F(CVariableTest, AVariableIsAsItsImageButForItsFlags) {
  static const CListeAttributCommun s_clAutres;
  static unsigned char s_abyAutre[8];
  static CSLevel s_clNiveau;
  struct Cas {
    const char* pszNom;
    void (*Change)(CVariable*);
    bool bCommeImage;
  };
  const Cas tabCas[] = {
      {"nothing", [](CVariable*) {}, true},
      {"flags added",
       [](CVariable* pcl) { pcl->AjouteFlags(CVariable::kETAT_INITIALISE | CVariable::kETAT_GLOBALE_APPEL); }, true},
      {"flags given anew", [](CVariable* pcl) { pcl->SetFlagsEtat(0xFFFFFFFFu); }, true},
      {"attributes", [](CVariable* pcl) { pcl->SetAttributs(&s_clAutres); }, false},
      {"element index", [](CVariable* pcl) { pcl->SetIndiceElement(2); }, false},
      {"memory", [](CVariable* pcl) { pcl->SetMemoire(s_abyAutre); }, false},
      {"write-back slot", [](CVariable* pcl) { pcl->SetNiveauRetour(&s_clNiveau); }, false},
  };
  constexpr std::size_t kTAILLE = (sizeof(CVariableMem) + 15) / 16 * 16;
  for (const Cas& cas : tabCas) {
    for (const std::size_t n : {kTAILLE, kTAILLE + 8}) {
      SCOPED_TRACE(::testing::Message() << cas.pszNom << " " << n);
      alignas(16) unsigned char abyObjet[kTAILLE + 16] = {};
      alignas(16) unsigned char abyImage[kTAILLE + 16] = {};
      unsigned char aby[8] = {};
      auto* pcl = new (abyObjet) CVariableMem(0x8, CTypeCommun::TypeI4, aby, nullptr, nullptr);
      std::memcpy(abyImage, abyObjet, sizeof abyImage);
      cas.Change(pcl);
      EXPECT_EQ(pcl->bCommeImage(abyImage, n), cas.bCommeImage);
      pcl->vRelease();
    }
  }
}

TEST_F(CVariableTest, AVariableOfAManagerTakesItsDeclaringElement) {
  test::CMachineLocale vm;
  CInstanceElement clElement(&vm, CInstanceElement::TYPE_CONTEXTE);
  alignas(CVariableMem) unsigned char abyTable[sizeof(CVariableMem)];
  auto* pcl = new (abyTable) CVariableMem(0x8, &clElement);
  EXPECT_EQ(pcl->pclGetElement(), &clElement);
  EXPECT_EQ(pcl->veGetTypeObjetVariable(), 3);
  pcl->vRelease();
  alignas(CVariableSpecialMem) unsigned char abyTable2[sizeof(CVariableSpecialMem)];
  auto* pcl2 = new (abyTable2) CVariableSpecialMem(0x8, &clElement);
  EXPECT_EQ(pcl2->pclGetElement(), &clElement);
  EXPECT_EQ(pcl2->veGetTypeObjetVariable(), 4);
  pcl2->vRelease();
}

TEST_F(CVariableTest, InitialisationOnceAndReset) {
  STMemoireChaine m(L"valeur");
  auto* pcl = new CVariable(0u, CTypeCommun::TypeDSTRW, m.aby, nullptr, nullptr);
  ASSERT_EQ(pcl->nInitVariable(CVariable::kINIT_SANS_ELEMENT, nullptr, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(pcl->dwGetFlags() & 0x181u, 0x81u);
  void* p = m.p();
  EXPECT_EQ(pcl->nInitVariable(0, nullptr, &m_vm), CVariable::INIT_DEJA);
  EXPECT_EQ(m.p(), p);  // untouched
  EXPECT_EQ(pcl->nInitVariable(CVariable::kINIT_RAZ, nullptr, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(m.p(), nullptr);  // reset to an empty string, the old one released
  pcl->TermVar(&m_vm);
  pcl->vRelease();
}

TEST_F(CVariableTest, AnUntypedParameterTakesTheTypeOfItsValue) {
  STMemoireChaine m(L"");
  CSLevel cl;
  // An integer: its type, flag 0x40.
  auto* pcl = new CVariable(0u, CTypeCommun::TypePARAM, m.aby, nullptr, nullptr);
  cl.SetTypeSimple(8, false);
  ASSERT_EQ(pcl->nInitVariable(0, &cl, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(pcl->clGetType().wGetType(), 8);
  EXPECT_NE(pcl->dwGetFlags() & CVariable::kETAT_TYPE_INITIAL, 0u);
  pcl->TermVar(&m_vm);
  EXPECT_EQ(pcl->clGetType().wGetType(), 50);  // untyped again for its next value
  // An unsigned byte: refused with 1192 and the type's name.
  cl.SetTypeSimple(2, false);
  m_vm.pclGetErreur()->RAZ();
  EXPECT_EQ(pcl->nInitVariable(0, &cl, &m_vm), CVariable::INIT_ECHEC);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), 1192u);
  EXPECT_EQ(pcl->clGetType().wGetType(), 50);
  EXPECT_EQ(pcl->dwGetFlags() & CVariable::kETAT_INITIALISE, 0u);
  // A null value of an accepted type: an empty dynamic value.
  cl.SetTypeSimple(0x0110, true);
  ASSERT_EQ(pcl->nInitVariable(CVariable::kINIT_SANS_ELEMENT, &cl, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(pcl->clGetType().wGetType(), 31);
  EXPECT_EQ(reinterpret_cast<CAny*>(m.aby)->nGetType(), 0);
  pcl->TermVar(&m_vm);
  cl.__Vide();
  // With only objects asked, an integer is refused.
  cl.SetTypeSimple(8, false);
  EXPECT_EQ(pcl->nInitVariable(CVariable::kINIT_OBJETS, &cl, &m_vm), CVariable::INIT_ECHEC);
  pcl->vRelease();
}

TEST_F(CVariableTest, AnUntypedParameterGetsItsOwnCopyOfADynamicArray) {
  // A shared array of integers (its section is taken when threads run),
  // described by another array.
  test::CPlusieursThreads clMT;
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int anDim[1] = {2};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
  pclTableau->SetFlags(pclTableau->nGetFlags() | CObjetTableau::kFLAG_PARTAGE);
  auto* pclDescription = new CObjetTableau();
  pclDescription->vSetType(8);
  CSLevel cl;
  cl.SetTypeSimple(0x1022, true);
  cl.clGetType().SetTypeStructure(pclDescription);
  cl.SetPointeur(pclTableau);
  STMemoireChaine m(L"");
  auto* pcl = new CVariable(0u, CTypeCommun::TypePARAM, m.aby, nullptr, nullptr);
  ASSERT_EQ(pcl->nInitVariable(CVariable::kINIT_SANS_ELEMENT, &cl, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(pcl->clGetType().wGetType(), 0x1022);
  ASSERT_NE(pcl->clGetType().pclGetTypeStructure(), pclDescription);  // its own, the array's duplicate
  const auto* pclPropre = dynamic_cast<const CObjetTableau*>(pcl->clGetType().pclGetTypeStructure());
  ASSERT_NE(pclPropre, nullptr);
  EXPECT_EQ(pclPropre->clGetTypeElement().wGetType(), 8);
  // The array's section left: another thread takes it at once.
  bool bLibre = false;
  std::thread([&] {
    bLibre = pclTableau->bVerifieAcces(CObjetTableau::kACCES_MODIFICATION, nullptr, nullptr);
    if (bLibre) pclTableau->FinAcces();
  }).join();
  EXPECT_TRUE(bLibre);
  // An array that cannot be reached (never made): the source's description
  // is kept.
  auto* pclInvalide = new CObjetTableau();
  pclInvalide->AddRef();
  CSLevel clInvalide;
  clInvalide.SetTypeSimple(0x1022, true);
  clInvalide.clGetType().SetTypeStructure(pclDescription);
  clInvalide.SetPointeur(pclInvalide);
  auto* pcl2 = new CVariable(0u, CTypeCommun::TypePARAM, m.aby, nullptr, nullptr);
  ASSERT_EQ(pcl2->nInitVariable(CVariable::kINIT_SANS_ELEMENT, &clInvalide, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(pcl2->clGetType().pclGetTypeStructure(), pclDescription);
  pcl->vRelease();
  pcl2->vRelease();
  cl.PurgeEtVide(nullptr);
  clInvalide.PurgeEtVide(nullptr);
}

TEST_F(CVariableTest, TheEndEndsTheValueOnceAndMakesTheVariableUnavailable) {
  STMemoireChaine m(L"fin");
  CXYString<wchar_t> s(L"fin");
  void* p = m.p();
  auto* pcl = new CVariablePoussee(0u, CTypeCommun::TypeDSTRW, m.aby, nullptr, nullptr);
  pcl->SetNom(L"maVar");
  ASSERT_EQ(pcl->nInitVariable(CVariable::kINIT_SANS_ELEMENT, nullptr, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, &m_clErreur), 0);
  // A parameter passed by reference: its value goes back to the caller's slot.
  CSLevel clRetour;
  pcl->SetNiveauRetour(&clRetour);
  strblock::Partage(p);  // the test's own look at the block
  CKLVariable* pclVue = pcl->vpclGetKLVariable(&m_vm);
  pclVue->vAddRef();  // a component keeps the view
  pcl->TermVar(&m_vm);
  EXPECT_FALSE(pclVue->bAccessible());  // the component view is cut
  pclVue->vRelease();
  EXPECT_EQ(clRetour.wGetType(), 16);
  EXPECT_EQ(clRetour.pGetPointeur(), p);
  EXPECT_EQ(pcl->pclGetNiveauRetour(), nullptr);
  EXPECT_EQ(strblock::Count(p).load(), 2);  // the memory's reference gone, the slot's kept
  EXPECT_EQ(m.p(), nullptr);
  EXPECT_NE(pcl->dwGetFlags() & CVariable::kETAT_TERMINE, 0u);
  EXPECT_EQ(pcl->dwGetFlags() & (CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE), 0u);
  pcl->TermVar(&m_vm);  // a second end ends nothing more
  EXPECT_EQ(strblock::Count(p).load(), 2);
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, &m_clErreur), 1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1081u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"maVar"), std::wstring::npos);
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, nullptr), 1);
  clRetour.PurgeEtVide(nullptr);
  strblock::Libere(p);
  // Initialised again, it is available again.
  ASSERT_EQ(pcl->nInitVariable(CVariable::kINIT_SANS_ELEMENT, nullptr, &m_vm), CVariable::INIT_FAIT);
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, nullptr), 0);
  pcl->TermVar(&m_vm);
  pcl->vRelease();

  // Memory that is not the variable's to end is left alone.
  STMemoireChaine m2(L"garde");
  auto* pclExterne = new CVariable(CVariable::kETAT_MEMOIRE_EXTERNE, CTypeCommun::TypeDSTRW, m2.aby, nullptr, nullptr);
  pclExterne->TermVar(&m_vm);
  EXPECT_NE(m2.p(), nullptr);
  pclExterne->vRelease();
  strblock::Libere(m2.p());
}

TEST_F(CVariableTest, TheEndRemovesTheBindings) {
  // The machine's global factory (a main machine's) makes the variable's
  // binding source.
  test::CEnvironnementVM env;
  IGlobalFactory* piAvant = CInformationDLL::ms_piGlobalFactory;
  CInformationDLL::ms_piGlobalFactory = &env.m_clMain;
  unsigned char aby[8] = {};
  auto* pcl = new CVariable(0x80, CTypeCommun::TypeI4, aby, nullptr, nullptr);
  CLiaisonSource* pclLiaison = pcl->vpclGetLiaisonSource(nullptr, nullptr);
  ASSERT_NE(pclLiaison, nullptr);
  EXPECT_EQ(pcl->vpclGetLiaisonSource(nullptr, nullptr), pclLiaison);
  pclLiaison->AddRef();  // ours, to see the link after the end
  pclLiaison->SetObjetLiaison(pcl);  // as the first target bound to it does
  pcl->TermVar(nullptr);
  // The end removed the bindings (the bound value let go) and gave the
  // variable's reference on the link back.
  EXPECT_EQ(pclLiaison->pclGetObjetLiaison(), nullptr);
  EXPECT_EQ(pclLiaison->Release(), 0);
  pcl->vRelease();
  CInformationDLL::ms_piGlobalFactory = piAvant;
}

TEST_F(CVariableTest, TheOwnSectionSerialisesResets) {
  CInfoEx clSection;
  unsigned char aby[8] = {};
  auto* pcl = new CVariable(0x80, CTypeCommun::TypeI4, aby, &clSection, nullptr);
  EXPECT_EQ(pcl->vpclGetInfoEx(), &clSection);
  // While the section is held through pclTenue, a reset of pcl on another
  // thread waits; it runs once the section is left.
  auto AttendSortie = [pcl](CVariable* pclTenue) {
    EXPECT_EQ(pclTenue->veOperationSectionCritique(EOperationSectionCritique::ENTRE, nullptr, nullptr), 0);
    std::atomic<bool> bFait{false};
    std::thread t([&] {
      pcl->vbRAZMemoire(0, nullptr, nullptr);
      bFait = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bFait.load());
    EXPECT_EQ(pclTenue->veOperationSectionCritique(EOperationSectionCritique::SORT, nullptr, nullptr), 0);
    t.join();
    EXPECT_TRUE(bFait.load());
  };
  // Held through the value object itself.
  AttendSortie(pcl);
  {
    // An associative array with no object: only the own mutex is held, and
    // the leave releases it.
    unsigned char abyAssoc[8] = {};
    auto* pclAssoc = new CVariable(0x80, CTypeCommun(62), abyAssoc, &clSection, nullptr);
    AttendSortie(pclAssoc);
    pclAssoc->vRelease();
  }
  {
    // An associative array with its object: its section is entered without
    // the own mutex held, then the own mutex is taken again; the reference
    // taken meanwhile is given back.
    CAssociatifCommun clDescription;
    clDescription.SetTypeElement(CTypeCommun(8));
    clDescription.SetTypeCle(8);
    CObjetAssociatif* pclObjet = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
    ASSERT_NE(pclObjet, nullptr);
    unsigned char abyAssoc[8];
    std::memcpy(abyAssoc, &pclObjet, sizeof pclObjet);
    const auto SectionLibre = [pclObjet] {
      bool b = false;
      std::thread([&] {
        b = pclObjet->pclGetSection()->try_lock();
        if (b) pclObjet->pclGetSection()->unlock();
      }).join();
      return b;
    };
    auto* pclAssoc = new CVariable(0x80, CTypeCommun(62), abyAssoc, &clSection, nullptr);
    EXPECT_EQ(pclAssoc->veOperationSectionCritique(EOperationSectionCritique::ENTRE, nullptr, nullptr), 0);
    EXPECT_FALSE(SectionLibre());
    EXPECT_EQ(pclObjet->nGetCompteur(), 1);
    EXPECT_EQ(pclAssoc->veOperationSectionCritique(EOperationSectionCritique::SORT, nullptr, nullptr), 0);
    EXPECT_TRUE(SectionLibre());
    pclAssoc->vRelease();
    pclObjet->LibereReference(nullptr);
  }
  {
    // The container is read once the own mutex is taken: a thread that
    // asks while another holds the mutex and gives the variable a new
    // associative array (the old one released) enters the new one's
    // section, never the old one's.
    CAssociatifCommun clDescription;
    clDescription.SetTypeElement(CTypeCommun(8));
    clDescription.SetTypeCle(8);
    CObjetAssociatif* pclAncien = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
    CObjetAssociatif* pclNouveau = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
    ASSERT_NE(pclAncien, nullptr);
    ASSERT_NE(pclNouveau, nullptr);
    unsigned char abyAssoc[8];
    std::memcpy(abyAssoc, &pclAncien, sizeof pclAncien);
    auto* pclAssoc = new CVariable(0x80, CTypeCommun(62), abyAssoc, &clSection, nullptr);
    clSection.Entre();
    std::atomic<bool> bTenue{false};
    std::thread t([&] {
      EXPECT_EQ(pclAssoc->veOperationSectionCritique(EOperationSectionCritique::ENTRE, nullptr, nullptr), 0);
      bTenue = true;
      EXPECT_EQ(pclAssoc->veOperationSectionCritique(EOperationSectionCritique::SORT, nullptr, nullptr), 0);
    });
    // The other thread waits for the mutex meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bTenue.load());
    std::memcpy(abyAssoc, &pclNouveau, sizeof pclNouveau);
    pclAncien->LibereReference(nullptr);
    clSection.Sort();
    t.join();
    EXPECT_TRUE(bTenue.load());
    EXPECT_EQ(pclNouveau->nGetCompteur(), 1);
    pclAssoc->vRelease();
    pclNouveau->LibereReference(nullptr);
  }
  pcl->vRelease();

  // Without a mutex, a plain variable answers as the root: its value is
  // pushed (refused here), 2.
  auto* pclSans = new CVariable(0x80, CTypeCommun::TypeI4, aby, nullptr, nullptr);
  EXPECT_EQ(pclSans->veOperationSectionCritique(EOperationSectionCritique::ENTRE, nullptr, nullptr), 2);
  pclSans->vRelease();
}

TEST_F(CVariableTest, FullNamesAndTheDeclaringElement) {
  auto* pclTemp = CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, nullptr, nullptr, nullptr, 0);
  pclTemp->SetNom(L"x");
  CTString clNom;
  pclTemp->vGetNomComplet(&clNom);
  EXPECT_STREQ(clNom.pszGet(), L"x");
  EXPECT_EQ(pclTemp->vpclGetVM(), nullptr);
  EXPECT_EQ(pclTemp->vpszGetNomContexteEtParent(), nullptr);
  EXPECT_EQ(pclTemp->vdwGetTypeParent(), 0u);
  test::CFakeObjetAPCode clFenetre(L"Fenetre", nullptr);
  m_vm.SetObjetElement(&clFenetre);
  CInstanceElementIHM clElement(2, &m_vm, nullptr);
  pclTemp->SetElement(&clElement);
  pclTemp->vGetNomComplet(&clNom);
  EXPECT_STREQ(clNom.pszGet(), L"Fenetre.x");
  EXPECT_EQ(pclTemp->vpclGetVM(), &m_vm);
  EXPECT_EQ(pclTemp->vdwGetTypeParent(), 2u);
  EXPECT_EQ(pclTemp->piGetSourceAssociation(), &clElement);
  pclTemp->vRelease();
}

TEST_F(CVariableTest, TheTypeOfASelectedProperty) {
  unsigned char aby[32] = {};
  auto* pcl = new CVariable(0x80, CTypeCommun(26), aby, nullptr, nullptr);
  struct {
    int nPropriete;
    int nModeChaine;
    u16 wType;
  } cas[] = {
      {-1, 0, 26}, {7, 0, 24}, {7, 1, 128}, {8, 0, 25}, {8, 2, 129}, {9, 0, 16},  {21, 1, 19},
      {12, 0, 1},  {28, 0, 13}, {32, 0, 9}, {36, 0, 61}, {43, 0, 1}, {99, 0, 0},
  };
  for (const auto& c : cas) {
    pcl->vAnnulePropriete();
    if (c.nPropriete >= 0) {
      ASSERT_TRUE(pcl->vbSetProperty(c.nPropriete, nullptr));
    }
    m_vm.vSetCompatAnsiUnicode(CCompatAnsiUnicode(static_cast<u32>(c.nModeChaine), 0));
    EXPECT_EQ(pcl->vwGetFullType(&m_vm), c.wType) << c.nPropriete;
  }
  EXPECT_FALSE(pcl->vbSetProperty(3, &m_clErreur));  // one is selected
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1096u);
  EXPECT_EQ(pcl->vnGetID(), 0);
  EXPECT_EQ(pcl->vpiGetIObjetBase(nullptr, nullptr), nullptr);
  pcl->vRelease();

  // The table of the machine's properties.
  const STKLProprieteVM* tab = CComposanteVM::ms_pstTabPropriete;
  EXPECT_EQ(tab[0].nMessageNom, 1042u);
  EXPECT_EQ(tab[43].nPropriete, 43u);
  EXPECT_EQ(tab[9].dwFlags, 0u);
  EXPECT_EQ(tab[12].dwFlags, 0x00200000u);
  EXPECT_EQ(tab[12].dwFlags2, 0x80u);
  EXPECT_EQ(tab[22].dwFlags2, 0x80u);
  EXPECT_EQ(tab[23].dwFlags, 0x01000000u);
  EXPECT_EQ(tab[9].nTypeDeclare, 121u);
}

TEST_F(CVariableTest, ObjectsArraysAndControlsBehindTheValue) {
  test::CInstalleServicesValeur clInstalle(&gclServicesValeurVM);
  auto* pclClasse = new test::CClasseDeuxMembres(L"K");
  pclClasse->AddRef();
  CInstanceClasse* pclInstance = m_vm.pclAlloueInstanceClasse(pclClasse);
  unsigned char aby[24] = {};
  std::memcpy(aby, &pclInstance, sizeof pclInstance);
  auto* pcl = new CVariable(0x80);
  pcl->SetObjet(pclClasse, aby);
  EXPECT_EQ(pcl->clGetType().wGetType(), 37);
  EXPECT_EQ(pcl->clGetType().pclGetTypeStructure(), pclClasse);
  CInstanceClasse* pclLue = nullptr;
  EXPECT_EQ(pcl->veGetInstance(pclLue, nullptr, nullptr), CInstanceClasse::ETAT_UTILISABLE);
  EXPECT_EQ(pclLue, pclInstance);
  pcl->SetInstance(pclInstance);
  EXPECT_EQ(pcl->piGetSourceAssociation(), pclInstance);
  pcl->SetObjetDynamique(pclClasse, aby);
  EXPECT_EQ(pcl->clGetType().wGetType(), 4133);
  pcl->SetObjetDynamique(nullptr, aby);
  EXPECT_EQ(pcl->clGetType().wGetType(), 16421);
  EXPECT_EQ(pcl->clGetType().dwGetExtra(), 0u);
  pcl->vRelease();
  CKLClass::s_bLibereInstance(pclInstance, 0, &m_vm);

  // A control cell that holds no access object.
  std::memset(aby, 0, sizeof aby);
  auto* pclControle = new CVariable(0x80, CTypeCommun::TypeTYPE_CHAMP, aby, nullptr, nullptr);
  EXPECT_EQ(pclControle->veGetTypeObjetIHM(), 1);
  IObjetAPCode* pi = nullptr;
  EXPECT_EQ(pclControle->veGetObjetAPCode(&pi, nullptr, nullptr), 2);  // no valid control
  pclControle->vRelease();

  // The slot's value becomes the variable's memory.
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(12);
  auto* pclPile = new CVariable(0x80);
  ASSERT_TRUE(pclPile->bManipulePile(&cl, nullptr, nullptr));
  EXPECT_EQ(pclPile->pbyGetMemoire(), cl.pbyGetValeur());
  EXPECT_EQ(pclPile->clGetType().wGetType(), 8);
  pclPile->vRelease();
  pclClasse->Release();
}

}  // namespace
}  // namespace vj
