/*
 * Tests how language hooks take their places in a chain and share the timing of a call. Each test
 * puts one or more CCrochet hooks in front of a CFinChaine, which stands at the bottom and answers
 * the calls the hooks pass down. piAjouteExtensionLangage takes the present head and returns the
 * head to use from then on, so the tests call through its result. The hooks are heap objects that
 * the chain deletes, on vLibere or when it has no place for them, and the counter given to each
 * one shows it.
 */
#include "vm/components/CExtensionLangage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/objects/CProprieteChamp.h"

namespace vj {
namespace {

// The machine's own end of a chain: performs the call (here: sleeps when
// asked and counts), is no hook.
class CFinChaine final : public IExtensionLangage {
 public:
  explicit CFinChaine(EPosition e) : m_e(e) {}
  int nAppels = 0;
  int nMillisecondes = 0;
  u32 nOptionsRecues = 0;
  bool bLibere = false;
  EPosition veGetPosition() override { return m_e; }
  u32 vnAdapteOption(u32 n) override {
    // Kept so that a test can see what the hook offered: a hook built with option 1 leaves 1 here.
    nOptionsRecues = n;
    return n;  // this end leaves the timing to the hooks
  }
  CExtensionLangage* vpclGetCExtensionLangage() override { return nullptr; }
  // The tests hold this object on the stack, so its release sets a flag and deletes nothing.
  void vLibere() override { bLibere = true; }
  eRES veAppelleFonction(CVM*, CAppelComposante&) override { return Appel(); }
  eRES veAppelleMethodeDINO(CVM*, CAppelComposante&) override { return Appel(); }
  eRES veAppelleGetterProprieteDINO(CVM*, CProprieteComposante&) override { return Appel(); }
  eRES veAppelleSetterProprieteDINO(CVM*, CProprieteComposante&) override { return Appel(); }
  eRES veAppelleGetterProprieteChamp(CVM*, CProprieteChamp&) override { return Appel(); }
  eRES veAppelleGetterProprieteChampDirect(CVM*, CProprieteChampDirect&) override { return Appel(); }
  eRES veAppelleSetterProprieteChamp(CVM*, CProprieteChamp&) override { return Appel(); }
  eRES veHSauvePosition_POUR_TOUT(CVM*, CHSauvePosition&) override { return Appel(); }
  eRES veHFiltre_POUR_TOUT(CVM*, CHFiltre&) override { return Appel(); }
  eRES veHLitPremier_POUR_TOUT(CVM*, CHLit&) override { return Appel(); }
  eRES veHLitRecherche_POUR_TOUT(CVM*, CHLitRecherche&) override { return Appel(); }
  eRES veHLitSuivant_POUR_TOUT(CVM*, CHLit&) override { return Appel(); }
  eRES veHRetourPosition_POUR_TOUT(CVM*, CInfoAnalyseAppel&) override { return Appel(); }

 private:
  // Common end of the calls of every kind. The tests look for 42 at the head of the chain, to see
  // that the hooks hand the result back unchanged.
  eRES Appel() {
    ++nAppels;
    if (nMillisecondes > 0) std::this_thread::sleep_for(std::chrono::milliseconds(nMillisecondes));
    return 42;
  }
  EPosition m_e;
};

// A hook that counts its deletions.
class CCrochet final : public CExtensionLangage {
 public:
  // The counter is borrowed and written by the destructor, so it must outlive the hook.
  CCrochet(EPosition e, u32 n, int* pnDetruit) : CExtensionLangage(TYPE_LOG, e, n), m_pn(pnDetruit) {}
  ~CCrochet() override { ++*m_pn; }

 private:
  int* m_pn;
};

TEST(ExtensionLangage, HigherPositionBecomesTheHead) {
  CFinChaine fin(static_cast<IExtensionLangage::EPosition>(1));
  int nDetruit = 0;
  auto* p = new CCrochet(IExtensionLangage::POSITION_LOG, 1, &nDetruit);
  IExtensionLangage* piTete = p->piAjouteExtensionLangage(&fin);
  EXPECT_EQ(p, piTete);
  EXPECT_EQ(&fin, p->piGetSuivant());
  EXPECT_EQ(1u, fin.nOptionsRecues);
  EXPECT_EQ(1u, p->nGetOptions() & 1u);
  // Releasing the head runs down the chain: the hook is deleted and the end receives its own
  // vLibere.
  piTete->vLibere();
  EXPECT_EQ(1, nDetruit);
  EXPECT_TRUE(fin.bLibere);
}

TEST(ExtensionLangage, NoPlaceBehindTheMachinesEndDeletesTheHook) {
  CFinChaine fin(static_cast<IExtensionLangage::EPosition>(5));
  int nDetruit = 0;
  auto* p = new CCrochet(IExtensionLangage::POSITION_LOG, 1, &nDetruit);
  // The old head comes back, and p points to a deleted hook from here on.
  EXPECT_EQ(&fin, p->piAjouteExtensionLangage(&fin));
  EXPECT_EQ(1, nDetruit);
}

TEST(ExtensionLangage, LowerPositionGoesBetweenHooks) {
  CFinChaine fin(static_cast<IExtensionLangage::EPosition>(0));
  int nDetruit = 0;
  auto* pHaut = new CCrochet(static_cast<IExtensionLangage::EPosition>(5), 0, &nDetruit);
  IExtensionLangage* piTete = pHaut->piAjouteExtensionLangage(&fin);
  auto* pBas = new CCrochet(IExtensionLangage::POSITION_LOG, 0, &nDetruit);
  EXPECT_EQ(pHaut, pBas->piAjouteExtensionLangage(piTete));
  EXPECT_EQ(pBas, pHaut->piGetSuivant());
  EXPECT_EQ(&fin, pBas->piGetSuivant());
  piTete->vLibere();
  EXPECT_EQ(2, nDetruit);
}

TEST(ExtensionLangage, TwoTimingHooksMeasureOnce) {
  CFinChaine fin(static_cast<IExtensionLangage::EPosition>(0));
  fin.nMillisecondes = 30;
  int nDetruit = 0;
  auto* pBas = new CCrochet(IExtensionLangage::POSITION_LOG, 1, &nDetruit);
  IExtensionLangage* piTete = pBas->piAjouteExtensionLangage(&fin);
  auto* pHaut = new CCrochet(static_cast<IExtensionLangage::EPosition>(5), 1, &nDetruit);
  piTete = pHaut->piAjouteExtensionLangage(piTete);
  EXPECT_EQ(1u, pBas->nGetOptions() & 1u);
  EXPECT_EQ(0u, pHaut->nGetOptions() & 1u);  // the outer hook gave its timing to the inner one
  CAppelComposante cl(7, 3, 0, 0);
  EXPECT_EQ(42, piTete->veAppelleFonction(nullptr, cl));
  EXPECT_EQ(1, fin.nAppels);
  // The end sleeps 30 ms. The upper bound also fixes the unit: in microseconds the value would be
  // at least 30000.
  EXPECT_GE(cl.m_qwDuree, 30u);
  EXPECT_LT(cl.m_qwDuree, 1000u);
  // An outer hook finds the duration set and leaves it.
  cl.m_qwDuree = 1500;
  // Alone above fin2, this hook has no inner hook to take the timing. fin2 does not sleep, so a
  // new measurement would replace 1500 by a value near 0.
  auto* pSeul = new CCrochet(static_cast<IExtensionLangage::EPosition>(9), 1, &nDetruit);
  CFinChaine fin2(static_cast<IExtensionLangage::EPosition>(0));
  IExtensionLangage* pi2 = pSeul->piAjouteExtensionLangage(&fin2);
  pi2->veAppelleFonction(nullptr, cl);
  EXPECT_EQ(1500u, cl.m_qwDuree);
  CProprieteChamp clChamp(nullptr, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(42, piTete->veAppelleGetterProprieteChamp(nullptr, clChamp));
  CInfoAnalyseAppel clAnalyse(nullptr, 0);
  EXPECT_EQ(42, piTete->veHRetourPosition_POUR_TOUT(nullptr, clAnalyse));
  // Function, field getter and return to a position make three; the call through pi2 went to fin2.
  EXPECT_EQ(3, fin.nAppels);
  piTete->vLibere();
  pi2->vLibere();
  EXPECT_EQ(3, nDetruit);
}

}  // namespace
}  // namespace vj
