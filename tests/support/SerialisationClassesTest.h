// A fixture for the binary serialisation's tests over classes built member
// by member (ClassesSerialisation.h): the classes a test makes, the
// enumeration Couleur and its type, an instance written from the slot that
// designates it and read back into one. What the test made is ended and
// released at its end; the machine's value services are installed for it.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/CXError.h"
#include "util/buffers/CVJBuffer.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CVariable.h"

namespace vj::test {

class CSerialisationClassesTest : public CTestAllocateurCompte {
 protected:
  // The members of the enumeration Couleur, in their order.
  explicit CSerialisationClassesTest(std::vector<const wchar_t*> tabCouleurs) : m_tabCouleurs(std::move(tabCouleurs)) {}

  void TearDown() override {
    for (CClasseMembres* pcl : m_tabClasses) pcl->Termine();
    for (CClasseMembres* pcl : m_tabClasses) pcl->Release();
    if (m_pclEnumeration != nullptr) m_pclEnumeration->vRelease();
    CTestAllocateurCompte::TearDown();
  }
  CClasseMembres* pclClasse(const wchar_t* pszNom) {
    auto* pcl = new CClasseMembres(pszNom);
    pcl->AddRef();
    m_tabClasses.push_back(pcl);
    return pcl;
  }
  // The enumeration Couleur and its type.
  CTypeCommun clTypeEnumeration() {
    if (m_pclEnumeration == nullptr) {
      m_pclEnumeration = new CEnumerationExterne(L"Couleur");
      m_pclEnumeration->vAddRef();
      int i = 0;
      for (const wchar_t* psz : m_tabCouleurs) m_pclEnumeration->DeclareMembre(Valeur(psz, STRef{-1, i++}));
      EXPECT_TRUE(m_pclEnumeration->bConstruitValeurReelle());
    }
    CTypeCommun cl(135);
    cl.SetExtraPointeur(static_cast<CEnumerationCombinaisonExec*>(m_pclEnumeration));
    return cl;
  }
  // The container of the instance a slot designates (empty when the write
  // fails) / a read of one into the instance a slot designates.
  std::vector<unsigned char> tabEcrit(CClasseMembres* pclClasse, unsigned char* pbySlot) {
    CTypeCommun clType(37);
    clType.SetTypeStructure(pclClasse);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pbySlot, nullptr, nullptr, 0);
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    std::vector<unsigned char> tab;
    if (cl.bSerialise(pclVariable)) {
      CVJBuffer clSortie;
      cl.__Recupere(clSortie);
      tab.assign(clSortie.pGetBuffer(), clSortie.pGetBuffer() + clSortie.dwGetSize());
    }
    EXPECT_TRUE(cl.bTermine());
    pclVariable->vRelease();
    return tab;
  }
  bool bLit(CClasseMembres* pclClasse, unsigned char* pbySlot, const std::vector<unsigned char>& tab) {
    CTypeCommun clType(37);
    clType.SetTypeStructure(pclClasse);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pbySlot, nullptr, nullptr, 0);
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    const bool b = cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur) &&
                   cl.bDeserialise(pclVariable);
    pclVariable->vRelease();
    return b;
  }

  std::vector<CClasseMembres*> m_tabClasses;
  CEnumerationExterne* m_pclEnumeration = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
  CInstalleServicesValeur m_installe{&gclServicesValeurVM};

 private:
  std::vector<const wchar_t*> m_tabCouleurs;
};

}  // namespace vj::test
