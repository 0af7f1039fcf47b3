// The main machine's method-call list: delegates held with one reference,
// their instances released when the calls end, the list emptied at the
// internal termination; the language's test error procedure forgotten.
#include <gtest/gtest.h>

#include "include/IAppelMethode.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/MachineDemarree.h"
#include "tests/support/MachineLocale.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CDelegue.h"
#include "vm/module/CComposanteVM.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
namespace {

// A method-call face that counts its references.
class CMethodeComptee : public IAppelMethode {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  unsigned short vwGetTypeRetour() const override { return 0; }
  const wchar_t* vpszGetNom() const override { return L"SurErreur"; }
  bool vbPossedeCode() const override { return true; }
  int m_nRef = 1;
};

using AppelMethode = test::CMachineDemarree<CMainVM>;

TEST_F(AppelMethode, TheEndOfTheCallsReleasesInstancesAndThePurgeDropsTheEntries) {
  test::CInstalleServicesValeur clInstalle(&gclServicesValeurVM);
  test::CMachineLocale clVM;
  auto* pclClasse = new test::CClasseDeuxMembres(L"K");
  pclClasse->AddRef();
  CInstanceClasse* pclInstance = clVM.pclAlloueInstanceClasse(pclClasse);

  auto* pclAvec = new CDelegue(nullptr, 0);
  pclAvec->SetInstance(pclInstance);
  CKLClass::s_bLibereInstance(pclInstance, 0, &clVM);  // the delegate's reference remains
  auto* pclSans = new CDelegue(nullptr, 0);
  m_pclMain->AjouteAppelMethode(pclAvec);
  m_pclMain->AjouteAppelMethode(pclSans);
  EXPECT_EQ(pclAvec->nGetRef(), 2);
  EXPECT_EQ(pclSans->nGetRef(), 2);
  EXPECT_EQ(m_pclMain->m_clListeAppelMethode.pPremier(), static_cast<CListeAppelMethode*>(pclAvec));

  CMethodeComptee clSurErreur;
  CComposanteVM::s_SetTraitementErreurTest(&clSurErreur);
  EXPECT_EQ(clSurErreur.m_nRef, 2);

  // The calls end: every delegate is asked to let its instance go (one
  // without an element instance finds no machine with code, so it keeps
  // it until it goes); the entries stay.
  m_pclMain->__TermineAppelMethode();
  EXPECT_EQ(pclAvec->pclGetInstance(), pclInstance);
  EXPECT_EQ(clSurErreur.m_nRef, 1);
  EXPECT_EQ(CComposanteVM::ms_piTraitementErreurTest, nullptr);
  EXPECT_FALSE(m_pclMain->m_clListeAppelMethode.bVide());
  EXPECT_EQ(pclAvec->nGetRef(), 2);

  // The purge drops the list's references only.
  m_pclMain->__PurgeAppelMethode();
  EXPECT_TRUE(m_pclMain->m_clListeAppelMethode.bVide());
  EXPECT_EQ(pclAvec->nGetRef(), 1);
  EXPECT_EQ(pclSans->nGetRef(), 1);
  m_pclMain->__PurgeAppelMethode();  // nothing left
  pclAvec->Release();
  pclSans->Release();
  pclClasse->Release();
}

TEST_F(AppelMethode, AnEntryWhoseLastReferenceIsTheListsGoesWithTheInternalTermination) {
  auto* pcl = new CDelegue(nullptr, 0);
  m_pclMain->AjouteAppelMethode(pcl);
  pcl->Release();  // only the list holds it now
  EXPECT_EQ(pcl->nGetRef(), 1);
  m_pclMain->TerminaisonInterne();  // destroyed (a leak would show it)
  EXPECT_TRUE(m_pclMain->m_clListeAppelMethode.bVide());
  // Appending the same delegate twice lists it once, with one reference.
  auto* pclDeux = new CDelegue(nullptr, 0);
  m_pclMain->AjouteAppelMethode(pclDeux);
  m_pclMain->AjouteAppelMethode(pclDeux);
  EXPECT_EQ(m_pclMain->m_clListeAppelMethode.pPremier(), m_pclMain->m_clListeAppelMethode.pDernier());
  EXPECT_EQ(pclDeux->nGetRef(), 2);
  m_pclMain->__PurgeAppelMethode();
  EXPECT_EQ(pclDeux->nGetRef(), 1);
  pclDeux->Release();
}

}  // namespace
}  // namespace vj
