/*
 * Turns a criterion name into a chain of property accesses and wraps it in a sort criterion.
 * _vbAjouteCritere asks s_pclConstruitChemin for the chain, which cuts the path, builds the first
 * access from the element type, links the remaining names to it and checks the type finally
 * reached. References to the chain are counted, so each exit after the first access is built
 * either releases it or hands it to the caller.
 */
#include "vm/types/CParametreTriElement.h"

#include <string>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CDescriptionLiaison.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/types/CCritereTri.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The element types whose members a criterion can reach: structures and
// classes (and their dynamic forms), component objects.
bool bTypeAMembres(u16 w) { return w == 36 || w == 37 || w == 4132 || w == 4133 || w == 111 || w == 4207; }

// Gives an empty string, not null, when the type has no class description or the class has no
// name.
const wchar_t* pszNomClasse(const CTypeCommun& clType) {
  const auto* pcl = dynamic_cast<const CKLCommunClass*>(clType.pclGetTypeStructure());
  return pcl != nullptr && pcl->clGetNom().pszGet() != nullptr ? pcl->clGetNom().pszGet() : L"";
}

}  // namespace

// Only the low byte is tested, so flags above it do not matter: 4097 (0x1001) is tested as 1 and
// accepted, while 4132 (0x1024) is tested as 36 and refused.
bool CParametreTriElement::s_bTypeMembreTriable(u16 wType) {
  const u16 w = static_cast<u16>(wType & 0xFF);
  return (w >= 1 && w <= 31) || w == 73 || w == 81 || w == 110 || w == 128 || w == 129 || w == 134;
}

CGeneriqueAccesPropriete* CParametreTriElement::s_pclConstruitChemin(const CTypeCommun& clTypeElement,
                                                                      const wchar_t* pszNom, bool bOrdreBinaire,
                                                                      CTypeCommun& clTypeMembre, CVM* pclVM,
                                                                      CXError* pclErreur) {
  // 1. The path: names and their access operators.
  CDescriptionProprieteLiaison clDescription;
  if (pszNom == nullptr || *pszNom == L'\0' || !clDescription.bDecoupeNomPropriete(pszNom)) return nullptr;
  const CDescriptionProprieteLiaison::STChemin& stChemin = clDescription.stGetSource();
  std::vector<const wchar_t*> tabNom;
  std::vector<EOperateurPropriete> tabOperateur;
  for (int i = 0; i < stChemin.nGetNbElement(); ++i) {
    const std::wstring& s = stChemin.tabNom[static_cast<std::size_t>(i)];
    // The path ends at its first empty name, and later entries are ignored.
    if (s.empty()) break;
    tabNom.push_back(s.c_str());
    tabOperateur.push_back(static_cast<EOperateurPropriete>(stChemin.tabOperateur[static_cast<std::size_t>(i)]));
  }
  if (tabNom.empty()) return nullptr;
  // The null closes the list for bEtablitLiaisonChaine. For "Adresse.Ville" that call receives
  // Ville, null and the second operator; for a single name it receives just the null. The pointers
  // lead into clDescription's strings, so clDescription must outlive them.
  tabNom.push_back(nullptr);
  // 2. The first step from the element's class; other element types have
  // no members (no error).
  if (!bTypeAMembres(clTypeElement.wGetTypeMasque())) return nullptr;
  const CNomStandardPile clPremier(tabNom[0]);
  CGeneriqueAccesPropriete* pclAcces = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      clTypeElement, clPremier, EOperateurPropriete::PROPRIETE, pclVM, pclErreur);
  if (pclAcces == nullptr) return nullptr;
  // 3. The rest of the path chained to it.
  if (!pclAcces->bEtablitLiaisonChaine(tabNom.data() + 1, tabOperateur.data() + 1, pclVM, pclErreur)) {
    pclAcces->Release();
    return nullptr;
  }
  // 4. The member's type must be one a sort can compare.
  pclAcces->RemplitType(clTypeMembre, static_cast<signed char>(bOrdreBinaire ? 1 : 0));
  if (!s_bTypeMembreTriable(clTypeMembre.wGetTypeMasque())) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRI_TYPE_MEMBRE, pszNomClasse(clTypeElement));
    pclAcces->Release();
    return nullptr;
  }
  return pclAcces;
}

bool CParametreTriElement::_vbAjouteCritere(int, const wchar_t* pszNom, bool bCroissant, bool bOrdreBinaire,
                                            u32 nOptions, CTypeCommun& clTypeMembre) {
  if (m_pclTypeElement == nullptr) return false;
  CGeneriqueAccesPropriete* pclAcces =
      s_pclConstruitChemin(*m_pclTypeElement, pszNom, bOrdreBinaire, clTypeMembre, m_pclVM, m_pclErreur);
  if (pclAcces == nullptr) return false;
  auto* pclCritere = new CCritereTriPropriete(bCroissant, nOptions, pclAcces);
  // Drops the local reference from s_pclConstruitChemin; the criterion must hold its own by now.
  pclAcces->Release();
  return bAjouteCritere(pclCritere);
}

}  // namespace vj
