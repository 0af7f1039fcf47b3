// A component object for the tests of the machine's wrappers: it keeps the
// link to its wrapper, counts the references the wrapper takes and gives
// back (vAddRef, vRelease, vReleaseContexte), answers a real type
// description (the native class's), a settable guard object
// (vpiGetObjetSynchronisation) and interface version, and a native object
// given by the test (vpGetObjetC). It lives on the test's stack; its end
// (Termine) tells the wrapper as a component does.
#pragma once

#include "include/IKLObjetComposante.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/buffers/CSimpleBuffer.h"

#include <string>
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"

namespace vj::test {

class CFakeObjetComposanteDINO final : public IObjetComposante, public IObjetBase {
 public:
  // The type description of a class, as the registry gives one.
  static void s_RemplitType(CGestComposante::STTypeDescription& st, CClasseDINOExec* pclClasse) {
    st.clType.Init();
    st.clType.SetType(111);
    st.clType.SetTypeStructure(pclClasse);
  }

  explicit CFakeObjetComposanteDINO(ITypeDescription* piType, void* pObjetC = nullptr)
      : m_piType(piType), m_pObjetC(pObjetC) {}

  int vAddRef() override { return ++m_nAddRef - m_nRelease; }
  int vRelease() override { return m_nAddRef - ++m_nRelease; }
  // Itself, or the base object the test gives (one reference more).
  IObjetBase* vpiGetObjetBase() override {
    if (m_piObjetBase != nullptr) {
      m_piObjetBase->vAddRef();
      return m_piObjetBase;
    }
    ++m_nAddRef;
    return static_cast<IObjetBase*>(this);
  }
  int vnGetVersionIObjetComposante() override { return m_nVersion; }
  void* vpGetObjetC() override { return m_pObjetC; }
  ITypeDescription* vpiGetTypeReel() override { return m_piType; }
  IKLObjetComposante* vpiGetKLObjetComposante() override { return m_piLien; }
  void vSetKLObjetComposante(IKLObjetComposante* pi) override { m_piLien = pi; }
  IObjetComposante* vpiGetObjetSynchronisation() override { return m_piGarde != nullptr ? m_piGarde : this; }
  void vNotifieLiberationExplicite() override { ++m_nLiberationExplicite; }
  bool vbGetObjetC(void*& p, ITypeDescription*, int, CXError*) override {
    p = m_pObjetC;
    return p != nullptr;
  }
  void* vpGetSafeObjetC(ITypeDescription*) override { return m_pObjetC; }
  bool vbEgaliteObjet(IObjetComposante* pi) override { return pi == this; }
  bool vbEgaliteObjet(IObjetBase* pi) override { return pi == static_cast<IObjetBase*>(this); }
  int veDumpMemoire(const wchar_t*, IDumpMemoire*, void*&) override { return 0; }
  void vAvantAdoptionOrpheline(CCtxInfo*) override { ++m_nAdoption; }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  void vNotifieErreurInstance(IVM*, CXError*, int) override {}
  void vNotifieInstanceOrpheline() override {}
  void vReleaseContexte(CCtxInfo*) override {
    ++m_nReleaseContexte;
    vRelease();
  }
  // IObjetBase: a component object (family 5).
  int veGetFamille() override { return 5; }
  IObjetComposante* vpiGetIObjetComposante() override {
    ++m_nAddRef;
    return this;
  }

  // The language object of the component object: the machine's wrapper,
  // one reference for the caller.
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override { return CObjetDINO::s_pclGetKLObjetDINO(this, 1); }

  // A component object that writes and reads itself in one format: its
  // bytes (m_sOctets) go out through the serialiser's face and come back
  // into m_sLu; m_bRefus makes both refuse.
  bool vbSerialisationSpecifique(ISerialiseObjetComposante::EFormat e) override { return e == m_eFormatPropre; }
  bool vbSerialise(ISerialiseObjetComposante* pi, CXError*) override {
    if (m_bRefus || pi == nullptr) return false;
    CSimpleBuffer cl(m_sOctets.data(), static_cast<unsigned long>(m_sOctets.size()));
    pi->vSerialiseComposante(&cl);
    return true;
  }
  bool vbDeserialise(ISerialiseObjetComposante* pi, CXError*) override {
    if (m_bRefus || pi == nullptr) return false;
    CSimpleBuffer cl;
    pi->vDeserialiseComposante(&cl);
    m_sLu.assign(static_cast<const char*>(cl.pGetData()), static_cast<std::size_t>(cl.nGetSize()));
    return true;
  }

  // The component object ends: its wrapper is told.
  void Termine() {
    IKLObjetComposante* pi = m_piLien;
    m_piLien = nullptr;
    if (pi != nullptr) pi->vNotifieLiberationInstance();
  }
  int nReferences() const { return m_nAddRef - m_nRelease; }

  ITypeDescription* m_piType;
  void* m_pObjetC;
  IKLObjetComposante* m_piLien = nullptr;
  IObjetComposante* m_piGarde = nullptr;
  IObjetBase* m_piObjetBase = nullptr;
  int m_nVersion = 12;
  int m_nAddRef = 0;
  int m_nRelease = 0;
  int m_nReleaseContexte = 0;
  int m_nLiberationExplicite = 0;
  int m_nAdoption = 0;
  int m_eFormatPropre = -1;  // none
  bool m_bRefus = false;
  std::string m_sOctets;
  std::string m_sLu;
};

}  // namespace vj::test
