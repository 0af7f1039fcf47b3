/*
 * Answers the log writer's questions about running code by passing them on to the frame, with
 * neutral values when there is none.
 */
#include "vm/context/CLocalisation.h"

#include "vm/code/CCodeExec.h"

namespace vj {

CLocalisationTraitement::CLocalisationTraitement(CCodeExec* pclFrame, CContexteExecution* pclContexte)
    : m_pclFrame(pclFrame), m_pclContexte(pclContexte) {
  // This reference is paired with the Release in the destructor; the execution context is stored
  // without one.
  if (m_pclFrame != nullptr) m_pclFrame->AddRef();
}

CLocalisationTraitement::~CLocalisationTraitement() {
  if (m_pclFrame != nullptr) m_pclFrame->Release();
}

const wchar_t* CLocalisationTraitement::vpszGetNomElement() {
  return m_pclFrame != nullptr ? m_pclFrame->vpszGetNomParent() : L"";
}

unsigned int CLocalisationTraitement::vnGetTypeElement() {
  return m_pclFrame != nullptr ? m_pclFrame->vdwGetTypeFichier() : 0;
}

// All bits set means no identifier, since 0 could be mistaken for one.
std::uint64_t CLocalisationTraitement::vqwGetIdElement() {
  return m_pclFrame != nullptr ? m_pclFrame->vqwGetIdObjet() : ~std::uint64_t{0};
}

unsigned int CLocalisationTraitement::vnGetNumero() { return m_pclFrame != nullptr ? m_pclFrame->vdwGetIdCode() : 0; }

}  // namespace vj
