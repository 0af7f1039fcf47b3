/*
 * Copies one member of a class instance between a source and a destination memory area for an
 * object mapping. Each mapping keeps a single variable without memory of its own, and _pclPlace
 * points it at the given base plus the member's offset just before use. Plain members pass their
 * value through a stack level, arrays through a collection view. The destination drives the copy:
 * veAffecteDestination pulls from the source member or hands it to the operation's transfer.
 */
#include "vm/classes/CMembreMappingObjetClasse.h"

#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/components/CConstructeurGeneriqueDINO.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// A view over no memory yet: available (0x80), the memory not its own
// (0x2).
constexpr unsigned int kFLAGS_VUE = 0x80 | 0x2;

}  // namespace

CMembreMappingObjetClasse::CMembreMappingObjetClasse(unsigned int nOffset, int nIndiceSection,
                                                     const CTypeCommun& clType)
    : CMembreMappingObjetClasse(nOffset, nIndiceSection, clType, std::wstring()) {}

// The variable starts with null memory, so it has no member to read until _pclPlace gives it an
// address. Its one reference is given back by the destructor.
CMembreMappingObjetClasse::CMembreMappingObjetClasse(unsigned int nOffset, int nIndiceSection,
                                                     const CTypeCommun& clType, const std::wstring& sNomMapping)
    : m_nOffset(nOffset),
      m_nIndiceSection(nIndiceSection),
      m_pclVariable(new CVariableSpecial(kFLAGS_VUE, clType, nullptr, nullptr, nullptr)),
      m_sNomMapping(sNomMapping) {}

CMembreMappingObjetClasse::~CMembreMappingObjetClasse() { m_pclVariable->vRelease(); }

CMembreMappingObjetClasse* CMembreMappingObjetClasse::s_pclCree(unsigned int nOffset, int nIndiceSection,
                                                                const CTypeCommun& clType,
                                                                const std::wstring& sNomMapping) {
  // Bit 0x100 is cleared first, so both forms of a type select the same class: 0x1122 becomes
  // 0x1022, the dynamic array, and 0x122 becomes 0x22 (34), the fixed one. Any other type is
  // handled as a plain member.
  const unsigned short wType = static_cast<unsigned short>(clType.wGetType() & ~0x100u);
  if (wType == kTYPE_TABLEAU) return new CMembreMappingObjetClasse_Tableau(nOffset, nIndiceSection, clType, sNomMapping);
  if (wType == kTYPE_TABLEAU_FIXE) {
    return new CMembreMappingObjetClasse_TableauFixe(nOffset, nIndiceSection, clType, sNomMapping);
  }
  return new CMembreMappingObjetClasse_Simple(nOffset, nIndiceSection, clType, sNomMapping);
}

// The result is the shared m_pclVariable, not a new object: callers don't release it, and the next
// call moves it elsewhere.
CVariableSpecial* CMembreMappingObjetClasse::_pclPlace(unsigned char* pbyMemoire) {
  if (pbyMemoire == nullptr) return nullptr;
  m_pclVariable->SetMemoire(pbyMemoire + m_nOffset);
  return m_pclVariable;
}

int CMembreMappingObjetClasse::veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) {
  CVariableSpecial* pcl = _pclPlace(clOperation.m_pbySource);
  if (pcl == nullptr) return kECHEC;
  return pcl->vbEmpile(pclNiveau, clOperation.m_pclVM, clOperation.m_pclErreur, 0) ? kFAIT : kECHEC;
}

int CMembreMappingObjetClasse_Simple::veAffecteDestination(COperationMappingObjet& clOperation,
                                                           CMembreMappingObjet& clSource) {
  CSLevel clNiveau;
  int e = clSource.veEmpileSource(clOperation, &clNiveau);
  if (e == kFAIT) {
    // Placed only after the push: if clSource were this same mapping, the push would move the
    // single variable back to the source memory, and the assignment would land there.
    CVariableSpecial* pcl = _pclPlace(clOperation.m_pbyDestination);
    e = pcl != nullptr && pcl->vbAffecte(&clNiveau, clOperation.m_pclVM, clOperation.m_pclErreur, 3) ? kFAIT : kECHEC;
  }
  // Reached on every path, so the level is also purged after a failed push or assignment.
  clNiveau.Purge(clOperation.m_pclVM);
  return e;
}

// Null memory answers false, so callers go on to _pclPlace and report a failure rather than an
// absent array.
bool CMembreMappingObjetClasse_Tableau::_vbSansTableau(const unsigned char* pbyMemoire) const {
  return pbyMemoire != nullptr && CMemoireKL::s_pLitPointeur(pbyMemoire + nGetOffset()) == nullptr;
}

int CMembreMappingObjetClasse_Tableau::veConstruitGeneriqueSource(COperationMappingObjet& clOperation,
                                                                  CConstructeurGenerique* pclConstructeur) {
  if (_vbSansTableau(clOperation.m_pbySource)) return kGENERIQUE_NON_CONTENEUR;
  CVariableSpecial* pcl = _pclPlace(clOperation.m_pbySource);
  if (pcl == nullptr || pclConstructeur == nullptr) return kGENERIQUE_ECHEC;
  const int e = pcl->veConstruitGenerique(pclConstructeur, clOperation.m_pclVM, clOperation.m_pclErreur);
  // A refusal is a failure; any other answer except VUE_FAITE only means that the value is no
  // container.
  if (e == CConstructeurGenerique::VUE_REFUSEE) return kGENERIQUE_ECHEC;
  return e == CConstructeurGenerique::VUE_FAITE ? kGENERIQUE_FAIT : kGENERIQUE_NON_CONTENEUR;
}

int CMembreMappingObjetClasse_Tableau::veAffecteDestination(COperationMappingObjet& clOperation,
                                                            CMembreMappingObjet& clSource) {
  if (_vbSansTableau(clOperation.m_pbyDestination)) return kABSENT;
  CVariableSpecial* pcl = _pclPlace(clOperation.m_pbyDestination);
  if (pcl == nullptr) return kECHEC;
  // The array as a collection that grows.
  CConstructeurGeneriqueCollectionModifiable clConstructeur(clOperation.m_pclVM, clOperation.m_pclErreur);
  const int e = pcl->veConstruitGenerique(&clConstructeur, clOperation.m_pclVM, clOperation.m_pclErreur);
  if (e == CConstructeurGenerique::VUE_REFUSEE) return kECHEC;
  CGeneriqueCollectionModifiable* pclVue = clConstructeur.pclGetVueCollection();
  if (e != CConstructeurGenerique::VUE_FAITE || pclVue == nullptr) return kABSENT;
  // The view comes from the local clConstructeur, so the whole transfer runs before this method
  // returns.
  return clOperation.eTransfertCollection(*pclVue, clSource);
}

int CMembreMappingObjetClasse_TableauFixe::veAffecteDestination(COperationMappingObjet& clOperation,
                                                                CMembreMappingObjet& clSource) {
  CVariableSpecial* pcl = _pclPlace(clOperation.m_pbyDestination);
  if (pcl == nullptr) return kECHEC;
  // The array as a collection that keeps its size.
  CConstructeurGeneriqueCollection clConstructeur(clOperation.m_pclVM, clOperation.m_pclErreur);
  const int e = pcl->veConstruitGenerique(&clConstructeur, clOperation.m_pclVM, clOperation.m_pclErreur);
  if (e == CConstructeurGenerique::VUE_REFUSEE) return kECHEC;
  // The adapter is preferred. The plain view is tried when there is no adapter or it is not a
  // CGeneriqueCollection, as dynamic_cast gives null in both cases.
  auto* pclVue = dynamic_cast<CGeneriqueCollection*>(clConstructeur.pclGetAdaptateur());
  if (pclVue == nullptr) pclVue = dynamic_cast<CGeneriqueCollection*>(clConstructeur.pclGetVue());
  if (e != CConstructeurGenerique::VUE_FAITE || pclVue == nullptr) return kABSENT;
  return clOperation.eTransfertCollectionFixe(*pclVue, clSource);
}

}  // namespace vj
