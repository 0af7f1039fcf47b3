#include "vm/objects/CLiaisonSource.h"

namespace vj {

CLiaisonSource::CLiaisonSource(IObjetSource* piSource) : m_piSource(piSource) {
  if (m_piSource != nullptr) m_piSource->vAddRef();
}

CLiaisonSource::~CLiaisonSource() {
  if (m_piSource != nullptr) m_piSource->vRelease();
}

void CLiaisonSource::vSupprimeLiaison() {
  AddRef();
  _SupprimeLiaison();
  SetObjetLiaison(nullptr);
  Release();
}

}  // namespace vj
