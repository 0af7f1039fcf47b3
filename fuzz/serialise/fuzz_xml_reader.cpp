// Reads any bytes as an XML serialisation through the XML and JSON
// component, the way Deserialise reads it: into a class instance whose
// class has members of many kinds (a reference to its own class among
// them, so references, the instance section and cycles are met), and into
// an array object in both forms. The component never loads a DTD or an
// entity; arrays never store past their count; a refused read leaves an
// error. A document may declare an array of any size up to 2^31 - 1
// elements, so a single allocation past 1 GiB fails as memory running out
// does (the array layer's error) instead of ending the run
// (__asan_default_options below).
//
// Seeds: documents the writer produces (fuzz/corpus/fuzz_xml_reader).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/ClassesSerialisation.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"
#include "xml/document/DocumentXML.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=1024:allocator_may_return_null=1";
}

namespace {

test::CClasseMembres* pclClasseNoeud() {
  static test::CClasseMembres* s_pcl = [] {
    auto* pcl = new test::CClasseMembres(L"Noeud");
    pcl->AddRef();
    pcl->AjouteMembre(L"n", CTypeCommun(8));
    pcl->AjouteMembre(L"s", CTypeCommun(16));
    pcl->AjouteMembreClasse(L"suivant", 37, pcl);
    pcl->AjouteMembre(L"v", CTypeCommun(31));
    pcl->AjouteMembre(L"b", CTypeCommun(28));
    pcl->AjouteMembre(L"p", CTypeCommun(151));
    pcl->AjouteMembre(L"d", CTypeCommun(26));
    return pcl;
  }();
  return s_pcl;
}

// Lets go of a chain of instances the read made.
void Libere(unsigned char* pbySlot, test::CClasseMembres* pclClasse) {
  for (int nGarde = 0; nGarde < 100000; ++nGarde) {
    auto* pcl = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySlot));
    if (pcl == nullptr) return;
    unsigned char* pbySuivant = pclClasse->pbyMembre(pcl->pbyGetMembres(), 2);
    auto* pclSuivant = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySuivant));
    if (pclSuivant != nullptr) pclSuivant->AjouteReference();
    CSerialiseInstance::s_VideReference(pbySuivant, 37, nullptr, nullptr);
    CSerialiseInstance::s_VideReference(pbySlot, 37, nullptr, nullptr);
    if (pclSuivant == nullptr) return;
    CSerialiseInstance::s_ReferenceDirecte(pbySlot, pclSuivant, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pclSuivant, 0, nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  gpclServicesValeur = &gclServicesValeurVM;
  // The component's objects, served from its code linked into the target.
  static test::CShopComposanteXML s_clShop;
  CXError clErreur(&gstMyModuleInfo0);
  CXYString<char> sSource(reinterpret_cast<const char*>(pData), static_cast<int>(nTaille));
  CVariable* pclSource =
      CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&sSource), nullptr, nullptr, 0);
  for (int nOptions : {0, 0x80000}) {
    test::CClasseMembres* pclClasse = pclClasseNoeud();
    alignas(8) unsigned char abySlot[32] = {};
    CInstanceClasse* pclInstance = pclClasse->pclInitInstance(1, L"", nullptr, &clErreur);
    CSerialiseInstance::s_ReferenceDirecte(abySlot, pclInstance, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
    CTypeCommun clType(37);
    clType.SetTypeStructure(pclClasse);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, abySlot, nullptr, nullptr, 0);
    {
      clErreur.RAZ();
      CSerialiseXML cl(nOptions | 0x40000000, nullptr, nullptr, &clErreur);
      if (cl.vbRenseigne(pclSource, nullptr, &clErreur)) cl.bDeserialise(pclVariable);
    }
    pclVariable->vRelease();
    Libere(abySlot, pclClasse);

    auto* pclTableau = new CObjetTableau();
    pclTableau->AddRef();
    pclTableau->SetTypeElement(CTypeCommun(8));
    alignas(8) unsigned char abyTableau[8];
    CMemoireKL::s_EcritPointeur(abyTableau, pclTableau);
    CVariable* pclVariableTableau =
        CVariable::s_pclCreeVarTemp(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), abyTableau, nullptr, nullptr, 0);
    {
      clErreur.RAZ();
      CSerialiseXML cl(nOptions | 0x40000000, nullptr, nullptr, &clErreur);
      if (cl.vbRenseigne(pclSource, nullptr, &clErreur)) cl.bDeserialise(pclVariableTableau);
      fuzz::Verifie(pclTableau->nGetNbDim() <= 10);
    }
    pclVariableTableau->vRelease();
    pclTableau->vRelease();
  }
  pclSource->vRelease();
  return 0;
}
