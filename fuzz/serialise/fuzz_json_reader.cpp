// Reads any bytes as JSON through the XML and JSON component, the way the
// machine reads it:
// - JSONVersVariant's visitors build a variant from the parsed tree; an
//   accepted document written back by VariantVersJSON's writer parses
//   again into a tree of the same shape (member names and counts, array
//   lengths, in order);
// - Deserialise in JSON reads it into a class instance whose class has
//   members of many kinds (a reference to its own class among them) and
//   into an array object; a refused read leaves an error.
// Nesting is bounded by the component: no input recurses without end.
//
// Seeds: documents of each shape (fuzz/corpus/fuzz_json_reader).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "tests/support/ClassesSerialisation.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/builtins/VisiteursJSON.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseJSON.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"
#include "xml/json/CContenuJSON.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

test::CClasseMembres* pclClasseNoeud() {
  static test::CClasseMembres* s_pcl = [] {
    auto* pcl = new test::CClasseMembres(L"Noeud");
    pcl->AddRef();
    pcl->AjouteMembre(L"n", CTypeCommun(8));
    pcl->AjouteMembre(L"r", CTypeCommun(12));
    pcl->AjouteMembre(L"s", CTypeCommun(16));
    pcl->AjouteMembreClasse(L"suivant", 37, pcl);
    pcl->AjouteMembre(L"p", CTypeCommun(150));
    pcl->AjouteMembre(L"d", CTypeCommun(24));
    return pcl;
  }();
  return s_pcl;
}

// The shape of a parsed tree: names, counts and kinds in document order. A
// member holding an empty object reads back as an empty member, written as
// null: both have the shape of null.
void Forme(IElementJSON* pi, std::string& s, int nProfondeur, bool bMembre = false) {
  if (nProfondeur > 600) return;
  if (IObjetJSON* piObjet = pi->vpiGetObjet()) {
    if (bMembre && piObjet->vnGetNbMembre() == 0) {
      s += 'n';
      piObjet->vRelease();
      return;
    }
    s += '{';
    for (int i = 0; i < piObjet->vnGetNbMembre(); ++i) {
      for (const wchar_t* p = piObjet->vpszGetNomMembre(i); *p != 0; ++p) s += std::to_string(static_cast<unsigned>(*p)) + ",";
      s += ':';
      IElementJSON* piMembre = piObjet->vpiGetMembre(i);
      Forme(piMembre, s, nProfondeur + 1, true);
      piMembre->vRelease();
    }
    s += '}';
    piObjet->vRelease();
  } else if (ITableauJSON* piTableau = pi->vpiGetTableau()) {
    s += '[';
    for (int i = 0; i < piTableau->vnGetNbElement(); ++i) {
      IElementJSON* piElement = piTableau->vpiGetElement(i);
      Forme(piElement, s, nProfondeur + 1);
      piElement->vRelease();
    }
    s += ']';
    piTableau->vRelease();
  } else {
    s += pi->vbEstNull() ? 'n' : 'v';
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  gpclServicesValeur = &gclServicesValeurVM;
  // The component's objects, served from its code linked into the target.
  static test::CShopComposanteXML s_clShop;
  const std::string sTexte(reinterpret_cast<const char*>(pData), nTaille);
  CXError clErreur(&gstMyModuleInfo0);
  CContenuJSON* pclContenu = new CContenuJSON();

  // The variant, and its text parsed again.
  IElementJSON* piRacine = pclContenu->vpiAnalyse(sTexte.c_str(), &clErreur);
  if (piRacine != nullptr) {
    CAny clVariant;
    CDeserialiseAnyJSON clLecteur(&clVariant, nullptr, &clErreur);
    const int e = piRacine->veAccepte(clLecteur);
    if (IVisiteurJSON::s_bSucces(e)) {
      IGenerateurJSON* piGenerateur = pclContenu->vpiCreeGenerateur(&clErreur);
      CSerialiseAnyJSON clEcrivain(nullptr, &clErreur, piGenerateur);
      const int eEcrit = CObjetAny::s_eParcourt(clVariant, clEcrivain);
      fuzz::Verifie(eEcrit == CVisiteurAny::CONTINUE || eEcrit == CVisiteurAny::DESCEND);
      const CXYString<char> sDocument = piGenerateur->sGetDocument();
      fuzz::Verifie(!sDocument.bEstVide());
      IElementJSON* piRelu = pclContenu->vpiAnalyse(sDocument.pszGet(), &clErreur);
      fuzz::Verifie(piRelu != nullptr);
      std::string sForme, sFormeRelue;
      Forme(piRacine, sForme, 0);
      Forme(piRelu, sFormeRelue, 0);
      fuzz::Verifie(sForme == sFormeRelue);
      piRelu->vRelease();
      piGenerateur->vRelease();
    }
    piRacine->vRelease();
  } else {
    fuzz::Verifie(clErreur.nGetUserErrorCode() == 4001);
  }
  pclContenu->vRelease();

  // Deserialise into a class instance and into an array.
  CXYString<char> sSource(sTexte.c_str(), static_cast<int>(sTexte.size()));
  CVariable* pclSource =
      CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&sSource), nullptr, nullptr, 0);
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
    CSerialiseJSON cl(0x400 | 0x40000000, nullptr, &clErreur);
    const bool b = cl.vbRenseigne(pclSource, nullptr, &clErreur) && cl.bDeserialise(pclVariable);
    fuzz::Verifie(b || clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE);
  }
  pclVariable->vRelease();
  // Break the chain the read may have made, then let it go.
  while (auto* pcl = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(abySlot))) {
    unsigned char* pbySuivant = pclClasse->pbyMembre(pcl->pbyGetMembres(), 3);
    auto* pclSuivant = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySuivant));
    if (pclSuivant != nullptr) pclSuivant->AjouteReference();
    CSerialiseInstance::s_VideReference(pbySuivant, 37, nullptr, nullptr);
    CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);
    if (pclSuivant == nullptr) break;
    CSerialiseInstance::s_ReferenceDirecte(abySlot, pclSuivant, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pclSuivant, 0, nullptr);
  }

  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->SetTypeElement(CTypeCommun(16));
  alignas(8) unsigned char abyTableau[8];
  CMemoireKL::s_EcritPointeur(abyTableau, pclTableau);
  CVariable* pclVariableTableau =
      CVariable::s_pclCreeVarTemp(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), abyTableau, nullptr, nullptr, 0);
  {
    CSerialiseJSON cl(0x400 | 0x40000000, nullptr, &clErreur);
    if (cl.vbRenseigne(pclSource, nullptr, &clErreur) && cl.bDeserialise(pclVariableTableau)) {
      fuzz::Verifie(pclTableau->nGetNbDim() <= 1);
    }
  }
  pclVariableTableau->vRelease();
  pclTableau->vRelease();
  pclSource->vRelease();
  return 0;
}
