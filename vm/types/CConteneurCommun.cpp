#include "vm/types/CConteneurCommun.h"

#include "util/buffers/CVJBufferMark.h"
#include "vm/types/LectureSection.h"

namespace vj {

namespace {

// The type element reader reaches container descriptions through the base's
// hook, installed while the library loads.
[[maybe_unused]] const bool gbLecteurInstalle =
    (CBaseTypeStructure::ms_pfnGetConteneur = &CConteneurCommun::s_pclGetConteneur, true);

}  // namespace

CConteneurCommun::CConteneurCommun(const CConteneurCommun& cl, ETypeConteneur e) : m_eType(e) {
  m_clTypeElement.Copy(cl.m_clTypeElement);
  m_clAttributs.bCopie(cl.m_clAttributs);
}

void CConteneurCommun::vSaveEtendu(unsigned short, CVJBufferMark& buffer, unsigned int nOptions,
                                   IGestType* piGestType) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
  buffer << static_cast<u32>(m_eType) << kVERSION;
  m_clTypeElement.SerialiseTypeElement(buffer, nOptions, piGestType, nullptr);
  __vSerialise(buffer, nOptions, piGestType);
  buffer << m_nValeur;
  m_clAttributs.Serialise(buffer);
  CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
}

bool CConteneurCommun::__bDeserialise(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) {
  u32 nVersion = 0;
  if (!buffer.Get(&nVersion, sizeof(nVersion))) return false;
  m_clTypeElement.Init();
  if (!m_clTypeElement.bDeserialiseTypeElement(buffer, nOptions, piGestType, nullptr)) return false;
  if (!__vbDeserialise(buffer, nOptions, piGestType)) return false;
  if (!buffer.Get(&m_nValeur, sizeof(m_nValeur))) return false;
  if (nVersion >= kVERSION_ATTRIBUTS) return m_clAttributs.bDeserialise(buffer);
  return true;
}

CBaseTypeStructure* CConteneurCommun::s_pclGetConteneur(CVJBufferMark& buffer, unsigned int nOptions,
                                                        IGestType* piGestType) {
  // The section must lie within the buffer (a length past its end is
  // damage), and nothing may come from beyond it.
  u32 nFin = 0;
  if (!bOuvreSection(buffer, nFin)) return nullptr;
  i32 nType = 0;
  CConteneurCommun* pcl = buffer.Get(&nType, sizeof(nType)) ? s_pclCreeConteneur(nType) : nullptr;
  const bool bLu = pcl != nullptr && pcl->__bDeserialise(buffer, nOptions, piGestType);
  if (!bFermeSection(buffer, nFin) || !bLu) {
    delete pcl;
    pcl = nullptr;
  }
  return pcl;
}

CConteneurCommun* CConteneurCommun::s_pclCreeConteneur(int eType) {
  switch (eType) {
    case CONTENEUR_LISTE:
      return new CKLListeCommun();
    case CONTENEUR_PILE:
      return new CKLPileCommun();
    case CONTENEUR_FILE:
      return new CKLFileCommun();
    default:
      return nullptr;
  }
}

bool CConteneurCommun::vbIdentique(const CConteneurCommun* pcl) const {
  return pcl != nullptr && CTypeCommun::s_bIdentique(m_clTypeElement, pcl->m_clTypeElement);
}

bool CConteneurCommun::vbIdentique(const CBaseTypeStructure& autre) const {
  return s_bIdentique(this, dynamic_cast<const CConteneurCommun*>(&autre));
}

bool CConteneurCommun::s_bIdentique(const CConteneurCommun* a, const CConteneurCommun* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->m_eType == b->m_eType && a->vbIdentique(b);
}

}  // namespace vj
