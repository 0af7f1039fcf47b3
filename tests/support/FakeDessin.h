// The drawing component's line and corner objects as a border sees them:
// component objects whose C interface is the line (with its colour object)
// or the corner. They keep their values, count their resets, attachments,
// copies and references, and are shared between a test and the border
// through their reference count (the creator's reference is the test's).
//
//   test::CFabriqueDessin fabrique;             // serves "+:061:5:DES:Trait" and "+:061:6:DES:Coin"
//   clVM.m_pfnCreeObjet = fabrique.fn();
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "include/IDessinCadre.h"
#include "vm/objects/CObjetComposante.h"

namespace vj::test {

class CTraitDessin final : public CObjetComposante, public ITraitDessin, public ICouleurDessin {
 public:
  // ITraitDessin
  IObjetComposante* vpiGetObjetComposante() override { return this; }
  void vRAZ(CCtxInfo*, CXError*) override { ++m_nRAZ; }
  int vnGetVersion() override { return m_nVersion; }
  int vnGetTypeTrait(CCtxInfo*, CXError*) override { return m_nType; }
  void vSetTypeTrait(CCtxInfo*, CXError*, int n) override { m_nType = n; }
  double vdGetEpaisseur(CCtxInfo*, CXError*) override { return m_dEpaisseur; }
  void vSetEpaisseur(CCtxInfo*, CXError*, double d) override { m_dEpaisseur = d; }
  ICouleurDessin* vpiGetCouleur(CCtxInfo*, CXError*) override { return m_bCouleur ? this : nullptr; }
  void vAttacheCadre(void* p) override { m_pCadre = p; }
  // ICouleurDessin
  unsigned int vnGetCouleur(CCtxInfo*, CXError*) override { return m_nCouleur; }
  void vSetCouleur(CCtxInfo*, CXError*, unsigned int n) override {
    m_nCouleur = n;
    ++m_nEcrituresCouleur;
  }
  // The component object.
  void* vpGetObjetC() override { return this; }
  void* vpGetInterfaceC() override { return static_cast<ITraitDessin*>(this); }
  ITypeDescription* vpiGetTypeReel() override { return nullptr; }
  unsigned long __vnGetTailleTotale() override { return sizeof(*this); }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return this;
  }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante* pi) override {
    auto* pcl = static_cast<CTraitDessin*>(pi->vpGetObjetC());
    m_nCouleur = pcl->m_nCouleur;
    m_dEpaisseur = pcl->m_dEpaisseur;
    m_nType = pcl->m_nType;
    ++m_nCopies;
  }

  unsigned int m_nCouleur = 0;
  double m_dEpaisseur = 0.0;
  int m_nType = 1;
  int m_nVersion = 2;
  bool m_bCouleur = true;
  int m_nRAZ = 0, m_nEcrituresCouleur = 0, m_nCopies = 0;
  void* m_pCadre = nullptr;
};

class CCoinDessin final : public CObjetComposante, public ICoinDessin {
 public:
  IObjetComposante* vpiGetObjetComposante() override { return this; }
  void vRAZ(CCtxInfo*, CXError*) override { ++m_nRAZ; }
  int vnGetVersion() override { return m_nVersion; }
  double vdGetArrondiLargeur(CCtxInfo*, CXError*) override { return m_dLargeur; }
  void vSetArrondiLargeur(CCtxInfo*, CXError*, double d) override { m_dLargeur = d; }
  double vdGetArrondiHauteur(CCtxInfo*, CXError*) override { return m_dHauteur; }
  void vSetArrondiHauteur(CCtxInfo*, CXError*, double d) override { m_dHauteur = d; }
  void vAttacheCadre(void* p) override { m_pCadre = p; }
  void* vpGetObjetC() override { return this; }
  void* vpGetInterfaceC() override { return static_cast<ICoinDessin*>(this); }
  ITypeDescription* vpiGetTypeReel() override { return nullptr; }
  unsigned long __vnGetTailleTotale() override { return sizeof(*this); }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return this;
  }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante* pi) override {
    auto* pcl = static_cast<CCoinDessin*>(pi->vpGetObjetC());
    m_dLargeur = pcl->m_dLargeur;
    m_dHauteur = pcl->m_dHauteur;
    ++m_nCopies;
  }

  double m_dLargeur = 0.0;
  double m_dHauteur = 0.0;
  int m_nVersion = 2;
  int m_nRAZ = 0, m_nCopies = 0;
  void* m_pCadre = nullptr;
};

// Makes lines and corners on request (up to the limits given: a drawing
// component that runs out), keeps one reference on each for the test.
class CFabriqueDessin {
 public:
  ~CFabriqueDessin() {
    for (auto* p : m_tabTraits) p->vRelease();
    for (auto* p : m_tabCoins) p->vRelease();
  }
  std::function<IObjetComposante*(const std::wstring&)> fn() {
    return [this](const std::wstring& sId) -> IObjetComposante* {
      m_tabIdDemandes.push_back(sId);
      if (sId == L"+:061:5:DES:Trait" && static_cast<int>(m_tabTraits.size()) < m_nMaxTraits) {
        auto* p = new CTraitDessin();
        m_tabTraits.push_back(p);
        p->vAddRef();
        return p;
      }
      if (sId == L"+:061:6:DES:Coin" && static_cast<int>(m_tabCoins.size()) < m_nMaxCoins) {
        auto* p = new CCoinDessin();
        m_tabCoins.push_back(p);
        p->vAddRef();
        return p;
      }
      return nullptr;
    };
  }
  int m_nMaxTraits = 1000;
  int m_nMaxCoins = 1000;
  std::vector<CTraitDessin*> m_tabTraits;
  std::vector<CCoinDessin*> m_tabCoins;
  std::vector<std::wstring> m_tabIdDemandes;  // every identifier asked, in order
};

}  // namespace vj::test
