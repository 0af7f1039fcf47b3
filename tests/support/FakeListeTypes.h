// FakeEnumerationVM and FakeListeTypes: an enumeration type and the list
// that numbers the types of a table description, as the machine gives
// them, for the engine's tests and fuzz targets (the engine's tests cannot
// link the machine's core: both define the exported entry points). The
// enumeration counts its references; the list holds one type under the
// number 0 once it has been added, and answers null for any other number.
#pragma once

#include "include/CHash256.h"
#include "include/IEnumerationCombinaisonManager.h"
#include "include/IEnumerationVM.h"

namespace vj::test {

class FakeEnumerationVM final : public IEnumerationVM {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  int vnGetVersionIEnumerationVM() override { return kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t*, unsigned int*, CXError*) override { return false; }
  bool vbValeurQBVersAny(const unsigned int*, CAny&, CXError*) override { return false; }
  bool vbAnyVersValeurQB(const CAny&, unsigned int*, CXError*) override { return false; }
  bool vbChaineVersAny(const wchar_t*, CAny&, CXError*) override { return false; }
  IObjetComposante* vpiAlloueDefinitionType() override { return nullptr; }
  bool vbIdentique(IEnumerationVM* pi) override { return pi == this; }
  bool vbCompatible(IEnumerationVM* pi) override { return pi == this; }
  int veComparePourModifAuto(IEnumerationVM*, CXError*) override { return 0; }
  CHash256 vGetHash() override {
    CHash256 cl;
    cl.anMot[0] = 0xC0;
    cl.bValide = 1;
    return cl;
  }
  int veParcoursValeur(IVisiteurEnumerationCombinaisonVM*) override { return 0; }
  const wchar_t* vpszGetNom() const override { return L"COULEUR"; }
  int m_nRef = 0;
};

class FakeListeTypes final : public IEnumerationCombinaisonManager {
 public:
  FakeListeTypes() = default;
  explicit FakeListeTypes(IEnumerationVM* pi) : m_pi(pi) {}
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  int vnGetVersionIEnumerationCombinaisonManager() override { return kVERSION; }
  bool vbCharge(CVJBufferMark*, CXError*) override { return false; }
  IEnumerationVM* vpiGetEnumeration(int n) override {
    if (n != 0 || m_pi == nullptr) return nullptr;
    m_pi->vAddRef();
    return m_pi;
  }
  ICombinaisonVM* vpiGetCombinaison(int) override { return nullptr; }
  int vnAjouteEnumeration(IEnumerationVM* pi) override {
    m_pi = pi;
    return 0;
  }
  int vnAjouteCombinaison(ICombinaisonVM*) override { return -1; }
  void vSauve(CVJBufferMark*) override {}
  CHash256 vGetHash(int) override { return CHash256{}; }
  int vnGetNbType() override { return m_pi != nullptr ? 1 : 0; }
  IEnumerationVM* m_pi = nullptr;
};

}  // namespace vj::test
