// Dynamic structures: creation and release, references to static blocks and
// their table, the private copy when a static block ends, moves, validity,
// assignment, the clone into a dynamic value and members by name.
#include "vm/objects/CObjetStructureDynamique.h"

#include <cstdint>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/PlusieursThreads.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/CSerialiseInstance.h"
#include "vm/serialise/CSerialiseJSON.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInfoVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseDeuxMembres;

class CObjetStructureDynamiqueTest : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclClasse = new CClasseDeuxMembres(L"Point");
    m_pclClasse->m_pstModule = &gstMyModuleInfo0;
    m_pclClasse->AddRef();
  }
  void TearDown() override {
    EXPECT_EQ(CObjetStructureDynamique::s_nGetNbReference(), 0);
    m_pclClasse->Release();
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    EXPECT_EQ(test::CObjetTest::nVivants(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // A static block of the class, initialised.
  struct STBloc {
    alignas(8) unsigned char aby[CClasseDeuxMembres::kTAILLE] = {};
  };

  CClasseDeuxMembres* m_pclClasse = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
};

TEST_F(CObjetStructureDynamiqueTest, ADynamicStructureOwnsAndEndsItsBlock) {
  CObjetStructureDynamique* pcl = CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr,
                                                                                       &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetGenre(), CObjetStructureDynamique::GENRE_DYNAMIQUE);
  EXPECT_EQ(m_pclClasse->nGetCompteur(), 2);  // the object holds the class
  EXPECT_EQ(m_pclClasse->m_nInit, 1);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_STRUCTURE_DYNAMIQUE);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 36);
  EXPECT_STREQ(pcl->vpszGetNomClasse(), L"Point");
  IObjetBase* pi = pcl->vpiGetObjetBase();
  EXPECT_EQ(pi->veGetFamille(), 8);
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  EXPECT_EQ(pi->vpclGetCObjetStructureDynamique(), pcl);
  pcl->vRelease();
  pi->vRelease();
  pcl->vRelease();
  EXPECT_EQ(m_pclClasse->m_nTerm, 1);
  EXPECT_EQ(m_pclClasse->nGetCompteur(), 1);

  // Members freed early: the object stays and answers "freed".
  pcl = CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr, &m_clErreur);
  pcl->vAddRef();
  pcl->LibereInstanceStructureDynamique(nullptr);
  EXPECT_EQ(pcl->pbyGetMemoire(), nullptr);
  EXPECT_EQ(CObjetStructureDynamique::s_eVerifieValidite(pcl, true, nullptr, &m_clErreur),
            CObjetStructureDynamique::VALIDITE_LIBERE);
  const CInfoVariable clVariable(L"S");
  EXPECT_EQ(CObjetStructureDynamique::s_eVerifieValidite(pcl, false, &clVariable, &m_clErreur),
            CObjetStructureDynamique::VALIDITE_INVALIDE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2402u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"Structure:VerifieValidite"), std::wstring::npos);
  pcl->vRelease();

  // A failed initialisation gives nothing and keeps nothing.
  m_pclClasse->m_bEchecInit = true;
  EXPECT_EQ(CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr, &m_clErreur), nullptr);
  m_pclClasse->m_bEchecInit = false;
  EXPECT_EQ(m_pclClasse->nGetCompteur(), 1);
}

TEST_F(CObjetStructureDynamiqueTest, Validity) {
  m_clErreur.RAZ();
  EXPECT_EQ(CObjetStructureDynamique::s_eVerifieValidite(nullptr, true, nullptr, &m_clErreur),
            CObjetStructureDynamique::VALIDITE_AUCUN);
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(CObjetStructureDynamique::s_eVerifieValidite(nullptr, false, nullptr, &m_clErreur),
            CObjetStructureDynamique::VALIDITE_INVALIDE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2401u);
  CObjetStructureDynamique* pcl = CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr, nullptr);
  EXPECT_EQ(CObjetStructureDynamique::s_eVerifieValidite(pcl, false, nullptr, nullptr),
            CObjetStructureDynamique::VALIDITE_OK);
  pcl->vRelease();
}

TEST_F(CObjetStructureDynamiqueTest, OneReferenceObjectPerStaticBlock) {
  STBloc b1, b2;
  CObjetStructureDynamique* r1 = CObjetStructureDynamique::s_pclReferenceStructureStatique(b1.aby, m_pclClasse);
  CObjetStructureDynamique* r2 = CObjetStructureDynamique::s_pclReferenceStructureStatique(b1.aby, m_pclClasse);
  CObjetStructureDynamique* r3 = CObjetStructureDynamique::s_pclReferenceStructureStatique(b2.aby, m_pclClasse);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(r1->nGetCompteur(), 2);
  EXPECT_NE(r1, r3);
  EXPECT_EQ(r1->eGetGenre(), CObjetStructureDynamique::GENRE_REFERENCE);
  EXPECT_EQ(CObjetStructureDynamique::s_nGetNbReference(), 2);
  r1->vRelease();
  r2->vRelease();  // the last: unregistered, the static block untouched
  EXPECT_EQ(CObjetStructureDynamique::s_nGetNbReference(), 1);
  EXPECT_EQ(m_pclClasse->m_nTerm, 0);
  r3->vRelease();
}

TEST_F(CObjetStructureDynamiqueTest, EndingAStaticStructureHandsItsBlockToItsReference) {
  STBloc b;
  CXYString<wchar_t> s(L"valeur");
  CClasseDeuxMembres::SetMembres(b.aby, s, 12);
  CObjetStructureDynamique* r = CObjetStructureDynamique::s_pclReferenceStructureStatique(b.aby, m_pclClasse);

  // The static storage ends (through typed memory, as a variable's end does).
  const CTypeCommun clType = [&] {
    CTypeCommun cl(36);
    cl.SetTypeStructure(m_pclClasse);
    return cl;
  }();
  CMemoireKL::TermMemoire(b.aby, clType, nullptr, 1, 0, nullptr);
  std::memset(b.aby, 0xEE, sizeof b.aby);  // the static storage is reused

  EXPECT_EQ(m_pclClasse->m_nTerm, 0);  // the members went to the copy
  EXPECT_EQ(r->eGetGenre(), CObjetStructureDynamique::GENRE_DYNAMIQUE);
  EXPECT_EQ(CObjetStructureDynamique::s_nGetNbReference(), 0);
  ASSERT_NE(r->pbyGetMemoire(), nullptr);
  EXPECT_NE(r->pbyGetMemoire(), b.aby);
  EXPECT_EQ(CClasseDeuxMembres::nEntier(r->pbyGetMemoire()), 12);  // reads what it had
  EXPECT_EQ(CClasseDeuxMembres::pChaine(r->pbyGetMemoire()), s.pszGet());
  r->vRelease();  // ends the copy's members
  EXPECT_EQ(m_pclClasse->m_nTerm, 1);
  EXPECT_EQ(strblock::Count(s.pszGetBuffer()).load(), 1);

  // Without a reference the members are ended in place.
  std::memset(b.aby, 0, sizeof b.aby);
  CClasseDeuxMembres::SetMembres(b.aby, s, 1);
  CMemoireKL::TermMemoire(b.aby, clType, nullptr, 1, 0, nullptr);
  EXPECT_EQ(m_pclClasse->m_nTerm, 2);
  EXPECT_EQ(strblock::Count(s.pszGetBuffer()).load(), 1);
}

TEST_F(CObjetStructureDynamiqueTest, MovesFollowTheBlockInTheRange) {
  STBloc tab[3];
  CObjetStructureDynamique* r0 = CObjetStructureDynamique::s_pclReferenceStructureStatique(tab[0].aby, m_pclClasse);
  CObjetStructureDynamique* r2 = CObjetStructureDynamique::s_pclReferenceStructureStatique(tab[2].aby, m_pclClasse);
  STMAJReferenceStruct st;
  st.pDebut = tab[0].aby;
  st.pFin = tab[2].aby;  // exclusive: the block at the end does not move
  st.nDistance = 1000;
  CObjetStructureDynamique::s_MAJReferenceStructure(st);
  // The block moved 1000 bytes up (an address outside the array, compared as a number).
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r0->pbyGetMemoire()), reinterpret_cast<std::uintptr_t>(tab[0].aby) + 1000);
  EXPECT_EQ(r2->pbyGetMemoire(), tab[2].aby);
  r0->vRelease();
  r2->vRelease();
}

TEST_F(CObjetStructureDynamiqueTest, AssignmentBySourceType) {
  CObjetStructureDynamique* pcl = CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr, nullptr);
  CObjetStructureDynamique* pclSource =
      CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr, nullptr);
  CXYString<wchar_t> s(L"x");
  CClasseDeuxMembres::SetMembres(pclSource->pbyGetMemoire(), s, 5);

  CSLevel cl;
  ASSERT_TRUE(pclSource->vbEmpile(&cl, nullptr, nullptr, 0));
  EXPECT_EQ(cl.wGetType(), 0x1024);
  EXPECT_TRUE(cl.bProprietaire());
  EXPECT_EQ(pclSource->nGetCompteur(), 2);
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(CClasseDeuxMembres::nEntier(pcl->pbyGetMemoire()), 5);
  const int nCopies = m_pclClasse->m_nCopies;
  ASSERT_TRUE(pclSource->vbAffecte(&cl, nullptr, &m_clErreur, 0));  // itself: no copy
  EXPECT_EQ(m_pclClasse->m_nCopies, nCopies);
  cl.PurgeEtVide(nullptr);

  // A static structure of the same class.
  STBloc b;
  CClasseDeuxMembres::SetMembres(b.aby, s, 9);
  cl.EmpileObjetStructure(b.aby, m_pclClasse);
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(CClasseDeuxMembres::nEntier(pcl->pbyGetMemoire()), 9);
  cl.PurgeEtVide(nullptr);
  m_pclClasse->TermStructure(b.aby, nullptr);

  // No structure in the slot; another type; another class.
  cl.SetTypeSimple(0x1024, true);
  cl.SetPointeur(nullptr);
  EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2420u);
  cl.SetTypeSimple(8, false);
  EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, CObjetStructureDynamique::kAFFECTE_MAPPING));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1047u);
  auto* pclAutre = new CClasseDeuxMembres(L"Autre");
  pclAutre->AddRef();
  STBloc bAutre;
  cl.EmpileObjetStructure(bAutre.aby, pclAutre);
  EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1047u);
  cl.PurgeEtVide(nullptr);
  pclAutre->Release();

  // A table of values fills the members in order.
  CAny tab[2];
  tab[1].__SetType(8);
  const i32 n = 77;
  tab[1].pclGetKind()->SetValue(&n);
  cl.CopieTableauValeur(STTabAny{tab, 2});
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(CClasseDeuxMembres::nEntier(pcl->pbyGetMemoire()), 77);
  cl.PurgeEtVide(nullptr);

  pcl->vRelease();
  pclSource->vRelease();
}

TEST_F(CObjetStructureDynamiqueTest, CloneIntoADynamicValueSharesOnlyALoneStructure) {
  CObjetStructureDynamique* pcl = CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr, nullptr);
  CClasseDeuxMembres::SetMembres(pcl->pbyGetMemoire(), CXYString<wchar_t>(), 3);
  {
    CAny clValeur;
    ASSERT_TRUE(CObjetStructureDynamique::s_bCloneVersVariant(pcl, clValeur, true, nullptr, nullptr));
    EXPECT_EQ(clValeur.nGetType(), 108);
    EXPECT_EQ(pcl->nGetCompteur(), 2);  // shared
  }
  pcl->vAddRef();
  {
    CAny clValeur;
    ASSERT_TRUE(CObjetStructureDynamique::s_bCloneVersVariant(pcl, clValeur, true, nullptr, nullptr));
    EXPECT_EQ(pcl->nGetCompteur(), 2);  // two owners: cloned
    EXPECT_EQ(m_pclClasse->m_nInit, 2);
  }
  CAny clVide;
  ASSERT_TRUE(CObjetStructureDynamique::s_bCloneVersVariant(nullptr, clVide, true, nullptr, nullptr));
  EXPECT_EQ(clVide.nGetType(), 108);
  pcl->vRelease();
  pcl->vRelease();
}

TEST_F(CObjetStructureDynamiqueTest, MembersByNameAndSerialisation) {
  CObjetStructureDynamique* pcl = CObjetStructureDynamique::s_pclAlloueStructureDynamique(m_pclClasse, nullptr, nullptr);
  CClasseDeuxMembres::SetMembres(pcl->pbyGetMemoire(), CXYString<wchar_t>(), 31);
  CGeneriqueObjet* pclMembre =
      CObjetStructureDynamique::s_pclCreeSousElementNomme(pcl, L"N", nullptr, &m_clErreur, L"S");
  ASSERT_NE(pclMembre, nullptr);
  {
    // A variable over the member.
    CSLevel cl;
    ASSERT_TRUE(pclMembre->vbEmpile(&cl, nullptr, &m_clErreur, 0));
    EXPECT_EQ(cl.Lit<i32>(), 31);
  }
  pclMembre->vRelease();
  EXPECT_EQ(pcl->nGetCompteur(), 1);  // the temporary holder let go
  // An unknown member names itself and the class: 2405.
  EXPECT_EQ(CObjetStructureDynamique::s_pclCreeSousElementNomme(pcl, L"Z", nullptr, &m_clErreur, L"S"), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2405u);
  EXPECT_EQ(CObjetStructureDynamique::s_pclCreeSousElementNomme(nullptr, L"N", nullptr, &m_clErreur, L"S.T"), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2401u);

  {
    // The binary serialiser: the structure's memory gets one holder that
    // designates it (met again, the same holder); read back, the first
    // instance is taken as a dynamic structure (kind 12) and held too.
    CSerialiseBIN clSerialise(0, nullptr, &m_clErreur);
    EXPECT_EQ(pcl->veSerialise_USC(&clSerialise, 0), 0);
    CManipuleInstance* pclDetenteur = clSerialise.pclSerialiseInstance(pcl->pbyGetMemoire(), pcl->pclGetClasse(), 0);
    ASSERT_NE(pclDetenteur, nullptr);
    EXPECT_EQ(pclDetenteur->pclGetStructure(), pcl);
    EXPECT_EQ(pcl->veDeserialise_USC(&clSerialise), 0);
    auto* pclLu = static_cast<CSerialiseInstance*>(
        clSerialise.pclDeserialiseInstance(0, CSerialise::kGENRE_STRUCTURE, pcl->pclGetClasse()));
    EXPECT_EQ(pclLu->eGetTypeInstance(), CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE);
    EXPECT_EQ(pclLu->pclGetStructure(), pcl);
    EXPECT_EQ(pcl->nGetCompteur(), 3);
  }
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  {
    // The JSON serialiser writes an instance once: met again it refuses.
    CSerialiseJSON clSerialise(0, nullptr, &m_clErreur);
    EXPECT_EQ(pcl->veSerialise_USC(&clSerialise, 0), 0);
    EXPECT_EQ(static_cast<unsigned int>(pcl->veSerialise_USC(&clSerialise, 0)), 0x80000001u);
  }
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  pcl->vRelease();
}

// References to static blocks made and released from several threads: a
// search never meets a reference whose last release is under way.
TEST_F(CObjetStructureDynamiqueTest, StaticReferencesFromSeveralThreads) {
  STBloc b;
  {
    const test::CPlusieursThreads clMT;
    std::vector<std::thread> tab;
    for (int t = 0; t < 4; ++t) {
      tab.emplace_back([&] {
        for (int i = 0; i < 5000; ++i) {
          CObjetStructureDynamique* r = CObjetStructureDynamique::s_pclReferenceStructureStatique(b.aby, m_pclClasse);
          EXPECT_EQ(r->pbyGetMemoire(), b.aby);
          r->vRelease();
        }
      });
    }
    for (auto& t : tab) t.join();
  }
  EXPECT_EQ(CObjetStructureDynamique::s_nGetNbReference(), 0);
  EXPECT_EQ(m_pclClasse->nGetCompteur(), 1);
}

// The end of a static structure and the last release of its reference, in
// two threads at once: the members are ended exactly once (in place, or in
// the copy the reference took over), the reference never touched once gone,
// and nothing is left in the table.
TEST_F(CObjetStructureDynamiqueTest, TheEndOfAStaticBlockRacingItsLastReleaseEndsTheMembersOnce) {
  const CTypeCommun clType = [&] {
    CTypeCommun cl(36);
    cl.SetTypeStructure(m_pclClasse);
    return cl;
  }();
  CXYString<wchar_t> s(L"valeur");
  constexpr int kTOURS = 2000;
  {
    const test::CPlusieursThreads clMT;
    for (int i = 0; i < kTOURS; ++i) {
      STBloc b;
      CClasseDeuxMembres::SetMembres(b.aby, s, i);
      CObjetStructureDynamique* r = CObjetStructureDynamique::s_pclReferenceStructureStatique(b.aby, m_pclClasse);
      std::atomic<int> nPrets{0};
      std::thread clAutre([&] {
        nPrets.fetch_add(1);
        while (nPrets.load() < 2) {
        }
        r->vRelease();
      });
      nPrets.fetch_add(1);
      while (nPrets.load() < 2) {
      }
      CMemoireKL::TermMemoire(b.aby, clType, nullptr, 1, 0, nullptr);
      clAutre.join();
      ASSERT_EQ(m_pclClasse->m_nTerm, i + 1) << i;
    }
  }
  EXPECT_EQ(CObjetStructureDynamique::s_nGetNbReference(), 0);
  EXPECT_EQ(strblock::Count(s.pszGetBuffer()).load(), 1);
  EXPECT_EQ(m_pclClasse->nGetCompteur(), 2);  // the fixture's and the type's
}

}  // namespace
}  // namespace vj
