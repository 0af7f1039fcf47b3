// A language face for any component object, for the tests that put the
// machine's own component objects (task values...) into language arrays
// before the component object faces exist: it holds one reference on the
// object, answers its component object, and has no class, property or
// accessor. FakeEnveloppeComposante is the wrapper hook
// (IObjetDINO::s_SetEnveloppe); CEnveloppeComposanteInstallee installs it
// for a scope.
#pragma once

#include "include/IObjetComposante.h"
#include "vm/components/CObjetDINO.h"

namespace vj::test {

class CFakeEnveloppeComposante final : public CObjetDINO {
 public:
  explicit CFakeEnveloppeComposante(IObjetComposante* pi) : m_piObjet(pi) { m_piObjet->vAddRef(); }

  void vAddRef() override { ++m_nRef; }
  void vRelease() override {
    if (--m_nRef == 0) delete this;
  }
  unsigned short vwGetFullType(CVM*) override { return 111; }
  CClasseDINOExec* vpclGetClasseDINO() override { return nullptr; }
  IObjetComposante* vpiGetObjetComposante() override { return m_piObjet; }
  int veVerifieValidite(CXError*) override { return kOBJET_VALIDE; }
  bool vbSerialisationSpecifique(int) override { return false; }
  bool vbEmpilePropriete(const STElementDINO&, CSLevel*, CVM*, CXError*) override { return false; }
  bool vbAffectePropriete(const STElementDINO&, CSLevel*, CVM*, CXError*) override { return false; }
  CGeneriqueObjet* vpclGetSousElementAccesseur(const STElementDINO&, CIndiceSubElem&, CVM*, CXError*) override {
    return nullptr;
  }
  CGeneriqueObjet* vpclGetAttribut(const CNomStandard&, CVM*, CXError*) override { return nullptr; }
  IObjetBase* vpiGetAccesseurIndice(int, CVM*, CXError*) override { return nullptr; }
  bool vbDumpMemoire(const wchar_t*, IDumpMemoire&, void*&, CVM*, CXError*) override { return false; }

 private:
  ~CFakeEnveloppeComposante() override { m_piObjet->vRelease(); }
  IObjetComposante* m_piObjet;
  int m_nRef = 1;
};

inline IObjetDINO* FakeEnveloppeComposante(IObjetComposante* pi, int) { return new CFakeEnveloppeComposante(pi); }

class CEnveloppeComposanteInstallee {
 public:
  CEnveloppeComposanteInstallee() { IObjetDINO::s_SetEnveloppe(&FakeEnveloppeComposante); }
  ~CEnveloppeComposanteInstallee() { IObjetDINO::s_SetEnveloppe(nullptr); }
  CEnveloppeComposanteInstallee(const CEnveloppeComposanteInstallee&) = delete;
  CEnveloppeComposanteInstallee& operator=(const CEnveloppeComposanteInstallee&) = delete;
};

}  // namespace vj::test
