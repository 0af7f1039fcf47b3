// Complex type definitions: the collections fill once, on the first request
// for any of them, also when many threads ask at once, and each request
// hands out the same collection with one more reference.
#include "vm/objects/CDefinitionTypeComplexe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vj {
namespace {

class CDefinitionTest final : public CDefinitionTypeComplexe {
 public:
  const wchar_t* vpszGetNom() const override { return L"Test"; }
  int veGetType() const override { return 0; }
  int vnGetTypeKelvish(signed char) const override { return 0; }
  bool vbCompareNom(const wchar_t*) const override { return false; }
  IObjetBase* vpiGetObjetDefinition() override { return nullptr; }
  void _vRemplitCollection() override {
    ++m_nRemplissages;
    // A slow filling, so that concurrent first requests overlap it.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_nAttenteMs));
    m_apclCollection[COLLECTION_METHODE]->clGetElements().xAjoute(nullptr);
    m_apclCollection[COLLECTION_MEMBRE]->clGetElements().xAjoute(nullptr);
  }
  ~CDefinitionTest() override = default;

  std::atomic<int> m_nRemplissages{0};
  int m_nAttenteMs = 0;
};

TEST(DefinitionTypeComplexe, FilledOnceOnTheFirstRequest) {
  CDefinitionTest cl;
  EXPECT_FALSE(cl.bRempli());
  CObjetCollectionNom* pclMethodes = cl.vpiGetCollectionMethode();
  EXPECT_TRUE(cl.bRempli());
  EXPECT_EQ(pclMethodes->clGetElements().nGetNbElement(), 1);
  CObjetCollectionNom* pclMembres = cl.vpiGetCollectionMembre();
  EXPECT_EQ(cl.m_nRemplissages, 1);
  EXPECT_EQ(pclMembres->clGetElements().nGetNbElement(), 1);
  CObjetCollectionNom* pclMembres2 = cl.vpiGetCollectionMembre();
  EXPECT_EQ(pclMembres2, pclMembres);
  EXPECT_EQ(pclMembres->nGetCompteur(), 3);  // the definition's and two requests
  CObjetCollectionNom* pclBases = cl.vpiGetCollectionBase();
  CObjetCollectionNom* pclProprietes = cl.vpiGetCollectionPropriete();
  EXPECT_EQ(pclBases->clGetElements().nGetNbElement(), 0);
  EXPECT_EQ(cl.vpclGetCKLClass(), nullptr);
  EXPECT_EQ(cl.vpclGetCCombinaisonExec(), nullptr);
  cl.vAddRefType();
  cl.vReleaseType();  // nothing: the definition lives on
  for (CObjetCollectionNom* p : {pclMethodes, pclMembres, pclMembres2, pclBases, pclProprietes}) p->nRelease();
  EXPECT_EQ(pclMembres->nGetCompteur(), 1);
}

TEST(DefinitionTypeComplexe, ConcurrentFirstRequestsFillOnce) {
  CDefinitionTest cl;
  cl.m_nAttenteMs = 20;
  std::atomic<int> nVides{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&cl, &nVides, i] {
      CObjetCollectionNom* p = i % 2 == 0 ? cl.vpiGetCollectionMethode() : cl.vpiGetCollectionMembre();
      if (p->clGetElements().nGetNbElement() != 1) ++nVides;  // never half filled
      p->nRelease();
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(cl.m_nRemplissages, 1);
  EXPECT_EQ(nVides, 0);
}

}  // namespace
}  // namespace vj
