// References to class instances in typed memory and the lifetime of
// instances: the owning and total counts, the placeholder an unrelated
// instance leaves, the reference that owns its object, and the holder's
// reference modes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/ClassesExecution.h"
#include "util/errors/CXError.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/types/CompteMT.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {
namespace {

// Counts the ends of its instances.
class CClasseFin : public CClasseTest {
 public:
  // The new object starts uncounted, so the AddRef here gives the caller one reference, which the
  // caller must end with Release. Each instance made from the class has a single member, N.
  static CClasseFin* s_pclCree(const wchar_t* pszNom) {
    auto* pcl = new CClasseFin();
    pcl->SetNom(pszNom);
    pcl->AddRef();
    pcl->AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
    pcl->InitManipClass();
    return pcl;
  }
  // The count goes up before the base class does its work, and the base call runs whatever the
  // flag says. m_bDestructeurEchoue therefore changes only the answer: the instance is still ended
  // and marked destroyed, which lets a test separate "failed" from "not ended".
  bool vbTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM) override {
    ++m_nFins;
    const bool b = CKLClass::vbTermineInstance(pclInstance, pclVM);
    return b && !m_bDestructeurEchoue;
  }
  int m_nFins = 0;
  bool m_bDestructeurEchoue = false;  // the destructor code fails
};

// A and C have no inheritance between them, so an instance of C is never acceptable where A is
// declared. The fixture holds one reference on each class from SetUp to TearDown, which keeps the
// counters readable after a test's last instance is gone.
struct CReferenceInstanceTest : ::testing::Test {
  void SetUp() override {
    pclA = CClasseFin::s_pclCree(L"A");
    pclC = CClasseFin::s_pclCree(L"C");
  }
  void TearDown() override {
    pclA->Release();
    pclC->Release();
  }
  // A reference in typed memory with its options.
  struct STReference {
    // The tests read the instance pointer at offset 0 and the manipulator node's pointer at offset
    // 8. The options are reached only through the accessors of CKLClass. The bytes are zeroed
    // before the constructor body runs, so a new reference starts out holding null.
    unsigned char aby[24] = {};
    explicit STReference(u32 nOptions) { CKLClass::s_SetOptionsReference(aby, nOptions); }
    CInstanceClasse* pclInstance() const { return static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(aby)); }
  };
  CClasseFin* pclA = nullptr;
  CClasseFin* pclC = nullptr;
};

// Total and owning counts go 1/1 at creation, 2/2 after AjouteReference, then 3/2 after the weak
// one. The first release leaves one owning reference and ends nothing; the second brings the
// owning count to zero and runs the end; the third frees the block.
TEST_F(CReferenceInstanceTest, LeDestructeurALaSecondeReferenceProprietaireLeBlocALaDynamique) {
  CInstanceClasse* pcl = pclA->pclInitInstance(1, L"i", nullptr, nullptr);  // the first owning reference
  ASSERT_NE(pcl, nullptr);
  pcl->AjouteReference();       // the second owning reference
  pcl->AjouteReferenceFaible();  // the dynamic one
  EXPECT_EQ(pcl->nGetCompteTotal(), 3);
  EXPECT_EQ(pcl->nGetCompteLangage(), 2);
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(pcl, 0, nullptr, nullptr));
  EXPECT_EQ(pclA->m_nFins, 0);
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(pcl, 0, nullptr, nullptr));
  EXPECT_EQ(pclA->m_nFins, 1);
  // The dynamic reference still holds the block and sees it destroyed.
  EXPECT_NE(pcl->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
  EXPECT_EQ(pclA->nGetNbInstance(), 1);
  // This call frees the block, so pcl must not be read after it. From here on only the class's own
  // counters are checked.
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(pcl, CKLClass::kREFERENCE_DYNAMIQUE, nullptr, nullptr));
  EXPECT_EQ(pclA->nGetNbInstance(), 0);
  EXPECT_EQ(pclA->m_nFins, 1);
}

// A destructor that fails: every way of letting go answers its failure, and
// the instance is ended all the same.
TEST_F(CReferenceInstanceTest, UnDestructeurQuiEchoueFaitEchouerLaLiberation) {
  pclA->m_bDestructeurEchoue = true;
  struct STCas {
    const char* pszCas;
    int nVoie;  // 0 the last reference, 1 an owning reference, 2 an explicit release, 3 a holder
  };
  for (const STCas& st : {STCas{"derniere reference", 0}, STCas{"reference proprietaire", 1},
                          STCas{"liberation explicite", 2}, STCas{"detenteur", 3}}) {
    SCOPED_TRACE(st.pszCas);
    // The four cases share pclA, whose counter keeps growing, so each case compares with the value
    // it found on entry.
    const int nFins = pclA->m_nFins;
    CInstanceClasse* pcl = pclA->pclInitInstance(1, L"i", nullptr, nullptr);
    ASSERT_NE(pcl, nullptr);
    pcl->AjouteReferenceFaible();  // keeps the block to look at it
    bool b = true;
    switch (st.nVoie) {
      case 0:
        b = CKLClass::s_bLibereReferenceInstance(pcl, 0, nullptr, nullptr);
        break;
      case 1:
        // With two owning references, letting one go would not normally end the instance. The end
        // seen here therefore comes from the kREFERENCE_PROPRIETAIRE option and not from the count
        // reaching zero.
        pcl->AjouteReference();
        b = CKLClass::s_bLibereReferenceInstance(pcl, CKLClass::kREFERENCE_PROPRIETAIRE, nullptr, nullptr);
        CKLClass::s_bLibereInstance(pcl, 0, nullptr);  // the other one: nothing more to end
        break;
      case 2:
        // A forced release ends the instance and also gives back the creation's reference. That
        // leaves only the weak one, which the kLIBERE_TOTAL_SEUL call below drops.
        b = CKLClass::s_bLibereInstance(pcl, CKLClass::kLIBERE_FORCE, nullptr);
        break;
      default: {
        CManipuleInstance cl;
        // The holder has to take its reference before the creation's is let go. In the other order
        // the owning count would reach zero and the instance would end before the holder is
        // tested. The result of the middle call is dropped, so b carries the holder's answer
        // alone.
        cl._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_PROPRIETAIRE);
        CKLClass::s_bLibereInstance(pcl, 0, nullptr);  // the creation's reference
        b = cl.bLibereReferenceInstance(nullptr);
        break;
      }
    }
    EXPECT_FALSE(b);
    EXPECT_EQ(pclA->m_nFins, nFins + 1);
    EXPECT_NE(pcl->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
    // Ended once: letting go of the last reference runs nothing more.
    EXPECT_TRUE(CKLClass::s_bLibereInstance(pcl, CKLClass::kLIBERE_TOTAL_SEUL, nullptr));
    EXPECT_EQ(pclA->m_nFins, nFins + 1);
  }
  // All four blocks have been freed, although each end answered a failure.
  EXPECT_EQ(pclA->nGetNbInstance(), 0);
  // Nothing to let go of: done.
  EXPECT_TRUE(CKLClass::s_bLibereInstance(nullptr, CKLClass::kLIBERE_FORCE, nullptr));
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(nullptr, 0, nullptr, nullptr));
}

// Assigning an instance of C to a reference declared as A succeeds and records no error. What is
// stored is a placeholder with no class and the error state set, and error 2406 comes up only when
// a holder tries to use it.
TEST_F(CReferenceInstanceTest, UneInstanceSansRapportLaisseUnRemplacantQuiSignale2406) {
  CInstanceClasse* pcl = pclC->pclInitInstance(1, L"c", nullptr, nullptr);
  STReference st(0);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_TRUE(CKLClass::s_bReferenceInstanceAvecType(st.aby, pclA, nullptr, pcl, pclC->pclGetManipulateur(), nullptr,
                                                     &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  CInstanceClasse* pclRemplacant = st.pclInstance();
  ASSERT_NE(pclRemplacant, nullptr);
  EXPECT_NE(pclRemplacant, pcl);
  EXPECT_EQ(pclRemplacant->pclGetClasse(), nullptr);
  EXPECT_NE(pclRemplacant->dwGetEtat() & CInstanceClasse::kETAT_ERREUR, 0u);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(st.aby + 8), nullptr);
  // Used: its error.
  CManipuleInstance clHolder;
  EXPECT_FALSE(clHolder.bSetInstanceClasse(st.aby, CManipuleInstance::REFERENCE_PROPRIETAIRE, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2406u);
  // The instance itself was not counted by the reference.
  EXPECT_EQ(pcl->nGetCompteTotal(), 1);
  // STReference has no destructor that lets go of its instance, so the placeholder it holds is
  // released by hand, as is the instance of C.
  CKLClass::s_bLibereReferenceInstance(pclRemplacant, 0, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
}

TEST_F(CReferenceInstanceTest, UneReferenceDeLaClasseDeclareeCompteEtGardeLeNoeud) {
  CInstanceClasse* pcl = pclA->pclInitInstance(1, L"a", nullptr, nullptr);
  STReference st(0);
  // No manipulator is passed for the instance, yet the slot at offset 8 ends up with the node of
  // class A.
  EXPECT_TRUE(CKLClass::s_bReferenceInstanceAvecType(st.aby, pclA, nullptr, pcl, nullptr, nullptr, nullptr));
  EXPECT_EQ(st.pclInstance(), pcl);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(st.aby + 8), pclA->pclGetManipulateur());
  EXPECT_EQ(pcl->nGetCompteTotal(), 2);
  // Both counts rose from 1 to 2, so a reference with options 0 is an owning one.
  EXPECT_EQ(pcl->nGetCompteLangage(), 2);
  // Null lets it go.
  EXPECT_TRUE(CKLClass::s_bReferenceInstanceAvecType(st.aby, pclA, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(st.pclInstance(), nullptr);
  EXPECT_EQ(pcl->nGetCompteTotal(), 1);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
}

TEST_F(CReferenceInstanceTest, NullDansUneReferenceProprietaireDetruitLObjetAussitot) {
  CInstanceClasse* pcl = pclA->pclInitInstance(1, L"a", nullptr, nullptr);
  STReference st(CKLClass::kREFERENCE_PROPRIETAIRE);
  // The pointer is copied in without counting, so the creation's reference now belongs to st. The
  // AjouteReference that follows is the one this test keeps, and it allows pcl to be read after
  // its end.
  std::memcpy(st.aby, &pcl, sizeof pcl);
  pcl->AjouteReference();  // another reference remains
  CInstanceClasse* pclAutre = pclA->pclInitInstance(1, L"b", nullptr, nullptr);
  CXError clErreur(&gstMyModuleInfo0);
  // An owning reference refuses to be pointed at another instance, with error 2426, and keeps the
  // one it had: the null assignment below still finds pcl and ends it.
  EXPECT_FALSE(CKLClass::s_bReferenceInstanceAvecType(st.aby, pclA, nullptr, pclAutre, nullptr, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2426u);
  EXPECT_TRUE(CKLClass::s_bReferenceInstanceAvecType(st.aby, pclA, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(pclA->m_nFins, 1);
  EXPECT_NE(pcl->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  CKLClass::s_bLibereInstance(pclAutre, 0, nullptr);
}

// The same attribute can give different options at creation and in an empty reference. Attribute
// 18 gives 0x2 at creation but 0x0 in the reference, and attribute 6 gives 0x0 and then 0x1.
TEST_F(CReferenceInstanceTest, LesOptionsViennentDesAttributs) {
  struct STCas {
    const char* pszCas;
    unsigned int nAttribut;
    u32 nCreation;  // bInitialiseInstance
    u32 nVide;      // s_InitialiseReference
  };
  const STCas tab[] = {
      {"interface", 33, 0x8, 0x8},
      {"objet", 32, 0x4, 0x4},
      {"proprietaire", 18, 0x2, 0x0},
      {"dynamique", 6, 0x0, 0x1},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CListeAttributCommun cl;
    cl.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(st.nAttribut));
    CConstruitOptionInstance clCreation(false);
    cl.bParcours(clCreation);
    EXPECT_EQ(clCreation.nGetOptions(), st.nCreation);
    // Starting from 0xFF shows that s_InitialiseReference replaces the old options; a bit merely
    // added to them would leave the others set.
    STReference stRef(0xFF);
    CKLClass::s_InitialiseReference(stRef.aby, &cl);
    EXPECT_EQ(CKLClass::s_nGetOptionsReference(stRef.aby), st.nVide);
  }
  // With true, option 0x2 is already there before any attribute has been visited.
  CConstruitOptionInstance clForce(true);
  EXPECT_EQ(clForce.nGetOptions(), 0x2u);
}

TEST_F(CReferenceInstanceTest, UneInstanceCreeeDansUneReference) {
  STReference st(0);
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(pclA->bInitialiseInstance(st.aby, 0, L"x", nullptr, nullptr, nullptr, &clErreur));
  CInstanceClasse* pcl = st.pclInstance();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(st.aby + 8), pclA->pclGetManipulateur());
  // The reference in st is the only owner: creating into it leaves no second count for the caller
  // to give back.
  EXPECT_EQ(pcl->nGetCompteLangage(), 1);
  // The interpreter's release of a class-typed member.
  CKLClass::s_ReferenceDirectNull(st.aby);
  CKLClass::s_bLibereReferenceInstance(pcl, CKLClass::s_nGetOptionsReference(st.aby), nullptr, nullptr);
  EXPECT_EQ(pclA->m_nFins, 1);
}

// A dynamic holder raises the total count from 1 to 2 and leaves the owning count at 1. When it
// leaves its scope the total falls back and no end runs; the end waits for the creation's
// reference.
TEST_F(CReferenceInstanceTest, UnDetenteurDynamiqueNeGardeQueLeBloc) {
  CInstanceClasse* pcl = pclA->pclInitInstance(1, L"i", nullptr, nullptr);
  {
    CManipuleInstance cl;
    cl._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_DYNAMIQUE);
    EXPECT_EQ(pcl->nGetCompteTotal(), 2);
    EXPECT_EQ(pcl->nGetCompteLangage(), 1);
    EXPECT_EQ(cl.pclGetManipulateur(), pclA->pclGetManipulateur());
  }
  EXPECT_EQ(pcl->nGetCompteTotal(), 1);
  EXPECT_EQ(pclA->m_nFins, 0);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  EXPECT_EQ(pclA->m_nFins, 1);
}

// Counts the ends of its instances from any thread.
class CClasseFinPartagee : public CClasseTest {
 public:
  // The constructor takes the first reference itself, so whoever calls new owns it and must finish
  // with Release, not delete.
  CClasseFinPartagee() {
    SetNom(L"Partagee");
    AddRef();
    AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
    InitManipClass();
  }
  // Either thread may get here, so the counter is atomic. It counts entries, before the base call,
  // and would therefore show a second end even if the base did nothing with it.
  bool vbTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM) override {
    m_nFins.fetch_add(1);
    return CKLClass::vbTermineInstance(pclInstance, pclVM);
  }
  std::atomic<int> m_nFins{0};
};

// Two threads let go of one instance at once, each in a way that ends it:
// the instance ends once whichever comes first.
TEST(CReferenceInstanceThreads, DeuxThreadsQuiLiberentUneInstanceLaFinissentUneFois) {
  ActiveMTEnCours();
  struct STCas {
    const char* pszCas;
    int anVoie[2];  // 0 an owning reference, 1 an explicit release, 2 a plain reference
  };
  const STCas tab[] = {
      {"deux references proprietaires", {0, 0}},
      {"deux liberations explicites", {1, 1}},
      {"proprietaire et explicite", {0, 1}},
      {"proprietaire et la derniere", {0, 2}},
      {"explicite et la derniere", {1, 2}},
  };
  constexpr int kTOURS = 3000;
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.pszCas);
    // A new class for each case starts its end counter at zero.
    auto* pclClasse = new CClasseFinPartagee();
    std::vector<CInstanceClasse*> tabInstance;
    for (int i = 0; i < kTOURS; ++i) {
      CInstanceClasse* pcl = pclClasse->pclInitInstance(1, L"i", nullptr, nullptr);
      ASSERT_NE(pcl, nullptr);
      pcl->AjouteReference();        // the second thread's reference
      pcl->AjouteReferenceFaible();  // this thread keeps the block
      tabInstance.push_back(pcl);
    }
    std::atomic<int> nPrets{0};
    // Each thread announces itself and then spins until both have arrived, so neither gets through
    // much of the list before the other starts. Both walk the instances in the same order, which
    // makes them meet on the same one often.
    auto fLibere = [&](int nVoie) {
      nPrets.fetch_add(1);
      while (nPrets.load() < 2) {
      }
      for (CInstanceClasse* pcl : tabInstance) {
        if (nVoie == 1) {
          CKLClass::s_bLibereInstance(pcl, CKLClass::kLIBERE_FORCE, nullptr);
        } else {
          // Way 2 passes no option and ends the instance only if it drops the last owning
          // reference. Paired with way 0 or 1, it either comes first and takes the count from 2 to
          // 1, or comes second and finds the instance already ended.
          CKLClass::s_bLibereReferenceInstance(pcl, nVoie == 0 ? CKLClass::kREFERENCE_PROPRIETAIRE : 0u, nullptr,
                                               nullptr);
        }
      }
    };
    std::thread t1(fLibere, c.anVoie[0]), t2(fLibere, c.anVoie[1]);
    t1.join();
    t2.join();
    // The 3000 instances received 6000 releases, and exactly 3000 ends must have run.
    EXPECT_EQ(pclClasse->m_nFins.load(), kTOURS);
    for (CInstanceClasse* pcl : tabInstance) {
      EXPECT_EQ(pcl->nGetCompteTotal(), 1);
      EXPECT_NE(pcl->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
      // The total goes from 1 to 0 here, which frees the block; the state had to be read before.
      // The class is released last, after its instance count has been checked.
      pcl->LibereReferenceFaible();
    }
    EXPECT_EQ(pclClasse->nGetNbInstance(), 0);
    pclClasse->Release();
  }
}

}  // namespace
}  // namespace vj::test
