/*
 * Turns what a description says of an element's declaring type, or of its own type, into a
 * definition object for the language. Both methods take one path: a builder made with the calling
 * machine receives a definition or SetVide, then hands out the object.
 */
#include "vm/objects/CObjetDescription.h"

#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/objects/CObjetDefinitionType.h"

namespace vj {

namespace {

CVM* pclMachine(CCtxInfo* pclCtx) { return pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr; }

}  // namespace

template <class I>
CObjetDefinitionType* TObjetDescription<I>::GetObjetDeclaration(CCtxInfo* pclCtx, CXError* pclErreur) {
  CConstructeurDefinitionType clConstructeur(pclMachine(pclCtx), pclErreur);
  CObjetDefinitionType* pcl = m_piDescription != nullptr ? m_piDescription->vpclGetDefinitionDeclaration() : nullptr;
  if (pcl != nullptr) {
    clConstructeur.SetDefinition(pcl);
  } else {
    clConstructeur.SetVide();
  }
  return clConstructeur.pclGetDefinition(CConstructeurDefinitionType::AVEC_REFERENCE,
                                         CConstructeurDefinitionType::EFFACE_ERREUR);
}

template <class I>
CObjetDefinitionType* TObjetDescriptionTypee<I>::GetObjetDefinition(CCtxInfo* pclCtx, CXError* pclErreur) {
  CConstructeurDefinitionType clConstructeur(pclMachine(pclCtx), pclErreur);
  I* pi = this->piGetDescription();
  // SetVide also follows a false answer, so the builder is set on both paths before
  // pclGetDefinition.
  if (pi == nullptr || !pi->vbRemplitDefinition(clConstructeur)) clConstructeur.SetVide();
  return clConstructeur.pclGetDefinition(CConstructeurDefinitionType::AVEC_REFERENCE,
                                         CConstructeurDefinitionType::EFFACE_ERREUR);
}

// The template bodies are in this .cpp, so another description interface needs its own
// instantiation here, or its users fail to link.
template class TObjetDescription<ICDescriptionMethode>;
template class TObjetDescription<ICDescriptionPropriete>;
template class TObjetDescription<ICDescriptionMembre>;
template class TObjetDescriptionTypee<ICDescriptionPropriete>;
template class TObjetDescriptionTypee<ICDescriptionMembre>;

}  // namespace vj
