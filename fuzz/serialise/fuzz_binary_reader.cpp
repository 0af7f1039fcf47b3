// Reads any bytes as a binary serialisation: the container check (a refused
// container leaves nothing loaded and reports 2605), then, once accepted,
// the read into a class instance whose class has members of many kinds (a
// reference to its own class among them, so records, shared instances and
// cycles are met, a dynamic value, an image memo, references to another
// class and to a dynamic structure), into an array object and into an
// associative array. Every read stays inside the data block; an accepted
// instance written again reads back to the same bytes.
//
// Seeds: containers written by the writer (fuzz/corpus/fuzz_binary_reader;
// noeud_membres sets the memo, the leaf and the point).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/ClassesSerialisation.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

// A class of one integer member (a leaf, a point).
test::CClasseMembres* pclClasseEntier(const wchar_t* pszNom, const wchar_t* pszMembre) {
  auto* pcl = new test::CClasseMembres(pszNom);
  pcl->AddRef();
  pcl->AjouteMembre(pszMembre, CTypeCommun(8));
  return pcl;
}

// The class read into: Noeud {n I4, r R8, s string, suivant Noeud, d
// decimal(10, 2), a fixed string, v a dynamic value, m an image memo,
// feuille Feuille {x I4}, p a dynamic structure Point {y I4}}: references
// of several kinds and classes, so that a number the stream gives to
// slots of another kind or class is met.
test::CClasseMembres* pclClasseNoeud() {
  static test::CClasseMembres* s_pcl = [] {
    auto* pcl = new test::CClasseMembres(L"Noeud");
    pcl->AddRef();
    pcl->AjouteMembre(L"n", CTypeCommun(8));
    pcl->AjouteMembre(L"r", CTypeCommun(12));
    pcl->AjouteMembre(L"s", CTypeCommun(16));
    pcl->AjouteMembreClasse(L"suivant", 37, pcl);
    pcl->AjouteMembre(L"d", CTypeCommun(13, (10u << 8) | 2u));
    pcl->AjouteMembre(L"f", CTypeCommun(19, 5));
    pcl->AjouteMembre(L"v", CTypeCommun(31));
    pcl->AjouteMembre(L"m", CTypeCommun(30));
    pcl->AjouteMembreClasse(L"feuille", 37, pclClasseEntier(L"Feuille", L"x"));
    pcl->AjouteMembreClasse(L"p", CTypeCommun::kTYPE_STRUCTURE_DYN, pclClasseEntier(L"Point", L"y"));
    return pcl;
  }();
  return s_pcl;
}

std::vector<unsigned char> tabEcrit(CVariable* pclVariable, CXError& clErreur) {
  CSerialiseBIN cl(0, nullptr, &clErreur);
  std::vector<unsigned char> tab;
  if (cl.bSerialise(pclVariable)) {
    CVJBuffer clSortie;
    cl.__Recupere(clSortie);
    tab.assign(clSortie.pGetBuffer(), clSortie.pGetBuffer() + clSortie.dwGetSize());
  }
  cl.bTermine();
  return tab;
}

// Breaks the references the read may have made between instances.
void VideReferences(CInstanceClasse* pcl, std::vector<CInstanceClasse*>& tabVus) {
  while (pcl != nullptr) {
    for (CInstanceClasse* p : tabVus) {
      if (p == pcl) return;
    }
    tabVus.push_back(pcl);
    unsigned char* pbySlot = pclClasseNoeud()->pbyMembre(pcl->pbyGetMembres(), 3);
    auto* pclSuivant = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySlot));
    if (pclSuivant != nullptr) pclSuivant->AjouteReference();
    CSerialiseInstance::s_VideReference(pbySlot, 37, nullptr, nullptr);
    if (pclSuivant != nullptr) {
      VideReferences(pclSuivant, tabVus);
      CKLClass::s_bLibereInstance(pclSuivant, 0, nullptr);
    }
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  gpclServicesValeur = &gclServicesValeurVM;
  CXError clErreur(&gstMyModuleInfo0);

  // The container.
  {
    CSerialiseBIN cl(0, nullptr, &clErreur);
    const bool b = cl.bRenseigne(pData, static_cast<unsigned long>(nTaille), &clErreur);
    fuzz::Verifie(b || clErreur.nGetUserErrorCode() == 2605);
    if (!b) {
      fuzz::Verifie(cl.nGetNbClasse() == 0);
      return 0;
    }
  }

  // Into a class instance.
  test::CClasseMembres* pclClasse = pclClasseNoeud();
  CInstanceClasse* pclInstance = pclClasse->pclInitInstance(1, L"", nullptr, &clErreur);
  alignas(8) unsigned char abySlot[32] = {};
  CSerialiseInstance::s_ReferenceDirecte(abySlot, pclInstance, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  CTypeCommun clType(37);
  clType.SetTypeStructure(pclClasse);
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, abySlot, nullptr, nullptr, 0);
  bool bLu;
  {
    CSerialiseBIN cl(0, nullptr, &clErreur);
    bLu = cl.bRenseigne(pData, static_cast<unsigned long>(nTaille), &clErreur) && cl.bDeserialise(pclVariable);
  }
  if (bLu) {
    // Written again and read into a fresh instance, it writes the same bytes.
    const std::vector<unsigned char> tab = tabEcrit(pclVariable, clErreur);
    fuzz::Verifie(!tab.empty());
    CInstanceClasse* pclRelue = pclClasse->pclInitInstance(1, L"", nullptr, &clErreur);
    alignas(8) unsigned char abyRelu[32] = {};
    CSerialiseInstance::s_ReferenceDirecte(abyRelu, pclRelue, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pclRelue, 0, nullptr);
    CVariable* pclVariableRelue = CVariable::s_pclCreeVarTemp(clType, abyRelu, nullptr, nullptr, 0);
    {
      CSerialiseBIN cl(0, nullptr, &clErreur);
      fuzz::Verifie(cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &clErreur) &&
                    cl.bDeserialise(pclVariableRelue));
    }
    fuzz::Verifie(tabEcrit(pclVariableRelue, clErreur) == tab);
    pclVariableRelue->vRelease();
    std::vector<CInstanceClasse*> tabVus;
    VideReferences(pclRelue, tabVus);
    CSerialiseInstance::s_VideReference(abyRelu, 37, nullptr, nullptr);
  }
  pclVariable->vRelease();
  std::vector<CInstanceClasse*> tabVus;
  VideReferences(pclInstance, tabVus);
  CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);

  // Into an array object.
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->SetTypeElement(CTypeCommun(8));
  {
    CSerialiseBIN cl(0, nullptr, &clErreur);
    if (cl.bRenseigne(pData, static_cast<unsigned long>(nTaille), &clErreur)) cl.vbDeserialiseTableau_USC(pclTableau);
  }
  pclTableau->vRelease();

  // Into an associative array of integers by integer key.
  CAssociatifCommun clDescription;
  clDescription.SetTypeElement(CTypeCommun(8));
  clDescription.SetTypeCle(8);
  if (CObjetAssociatif* pclAssociatif = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &clErreur)) {
    {
      CSerialiseBIN cl(0, nullptr, &clErreur);
      if (cl.bRenseigne(pData, static_cast<unsigned long>(nTaille), &clErreur)) {
        cl.vbDeserialiseTableauAssociatif(pclAssociatif);
      }
    }
    pclAssociatif->vRelease();
  }
  return 0;
}
