/*
 * Copies, stores, reloads and compares the description of an associative array type. vSave and
 * vbLoad mirror each other field by field, so a change of order in one must be made in the other.
 * The version stands before the section because the reader needs it to know which fields the
 * section holds.
 */
#include "vm/types/CAssociatifCommun.h"

#include "util/buffers/CVJBufferMark.h"
#include "vm/types/LectureSection.h"

namespace vj {

// The default value needs its kind set here, as the key type has its own initialiser in the class.
CAssociatifCommun::CAssociatifCommun() { m_clValeurDefaut.__SetType(kTYPE_CLE_DEFAUT); }

void CAssociatifCommun::Duplique(const CAssociatifCommun* pcl) {
  // Copying onto itself must stop here, since Libere below would empty the very list to be copied.
  if (pcl == nullptr || pcl == this) return;
  m_clTypeElement.Copy(pcl->m_clTypeElement);
  m_nTypeCle = pcl->m_nTypeCle;
  m_clValeurDefaut = pcl->m_clValeurDefaut;  // the same kind, then the value
  m_nOptions = pcl->m_nOptions;
  m_nCapacite = pcl->m_nCapacite;
  m_clAttributs.Libere();
  m_clAttributs.bCopie(pcl->m_clAttributs);
}

void CAssociatifCommun::vSave(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) const {
  buffer << kVERSION;
  // The mark's position is kept so that s_WriteEndMark can complete the length once the content is
  // written.
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
  m_clTypeElement.SerialiseTypeElement(buffer, nOptions, piGestType, nullptr);
  buffer << m_nTypeCle;
  m_clValeurDefaut.Serialise(buffer);
  buffer << m_nOptions;
  m_clAttributs.Serialise(buffer);
  CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
}

bool CAssociatifCommun::vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) {
  u32 nVersion = 0;
  if (!buffer.Get(&nVersion, sizeof(nVersion))) return false;
  // The section must lie within the buffer: a length past its end is damage.
  u32 nFin = 0;
  if (!bOuvreSection(buffer, nFin)) return false;
  m_clTypeElement.Init();
  // The chain stops at the first failed read, which leaves the earlier fields already replaced;
  // the capacity is not touched.
  bool bOk = m_clTypeElement.bDeserialiseTypeElement(buffer, nOptions, piGestType, nullptr) &&
             buffer.Get(&m_nTypeCle, sizeof(m_nTypeCle)) && m_clValeurDefaut.Deserialise(buffer) &&
             buffer.Get(&m_nOptions, sizeof(m_nOptions));
  // Emptied even when no list follows, so a reused object keeps no old attributes: version 1 ends
  // with an empty list, versions 2 and 3 read one.
  m_clAttributs.Libere();
  if (bOk && nVersion >= kVERSION_ATTRIBUTS) bOk = m_clAttributs.bDeserialise(buffer);
  // Nothing may come from beyond the section.
  const bool bDedans = bFermeSection(buffer, nFin);
  return bOk && bDedans;
}

bool CAssociatifCommun::vbIdentique(const CBaseTypeStructure& autre) const {
  // An object of another class casts to null, which compares as different.
  return s_bIdentique(this, dynamic_cast<const CAssociatifCommun*>(&autre));
}

bool CAssociatifCommun::s_bIdentique(const CAssociatifCommun* a, const CAssociatifCommun* b) {
  // Two null descriptions are equal; one null is not equal to an object.
  if (a == nullptr || b == nullptr) return a == b;
  // Attributes do not count either.
  return a->m_nTypeCle == b->m_nTypeCle && a->m_nOptions == b->m_nOptions &&
         CTypeCommun::s_bIdentique(a->m_clTypeElement, b->m_clTypeElement);
}

}  // namespace vj
