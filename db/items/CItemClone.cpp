// The clone of an item description for another table description, and the
// links the item hands out on its native-access face.
#include <cstring>
#include <cwchar>
#include <string_view>

#include "db/access/CLink.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/QBMiscValeurs.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/INAContext.h"
#include "util/errors/CXError.h"

namespace vj {

CItem* CItem::xpclGetClone(const CTableDesc* pclCible, unsigned nOptions, signed char bGardeLectureSeule) const {
  // The copy takes the values, the strings, the default values, the
  // thumbnails, the links and the linked composed key; its counts start at
  // 0 and it caches no collator.
  auto* pcl = new CItem(*this);
  const bool bLectureSeule = (nOptions & kCLONE_LECTURE_SEULE) != 0 || (bGardeLectureSeule && bReadOnly());
  pcl->bSetReadOnly(bLectureSeule);
  if ((nOptions & kCLONE_SANS_CLE) != 0) {
    pcl->m_wCle = static_cast<u16>(m_wCle & 0x03FF);
    pcl->m_nIndiceCle = -1;
    pcl->m_bCle = false;
  } else if ((nOptions & kCLONE_DOUBLONS) != 0 && bIsKey()) {
    pcl->m_wCle = static_cast<u16>((m_wCle & ~(kCLE_PRIMAIRE | kCLE_UNIQUE | kCLE_DOUBLONS)) | kCLE_DOUBLONS);
  }
  if ((nOptions & kCLONE_SANS_LIENS) != 0) pcl->m_clLiens.Vide();
  if ((nOptions & kCLONE_SOURCE) == 0) pcl->xResetSource();
  if (bComposedKey()) {
    for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
      const STComposante& st = m_tabComposantes[i];
      STComposante& stClone = pcl->m_tabComposantes[i];
      // By the upper-case name; by the name itself where the locale services
      // gave none.
      CItem* pclItem = nullptr;
      if (pclCible != nullptr && st.pclItem != nullptr)
        pclItem = *st.pclItem->pszGetNAME() != 0 ? pclCible->pclGetItembyNAME(st.pclItem->pszGetNAME())
                                                 : pclCible->pclGetItem(st.pclItem->pszGetName());
      stClone.pclItem = pclItem;
      stClone.nIndicePhysique = pclItem != nullptr ? pclItem->m_nIndicePhysique : 0;
      stClone.nTailleCle = st.nTailleCle;
      stClone.wFlags = st.wFlags;
    }
  } else {
    const STComposante stSource = m_tabComposantes.empty() ? STComposante(m_nIndicePhysique, m_wCle) : m_tabComposantes[0];
    pcl->m_tabComposantes.resize(1);
    STComposante& st = pcl->m_tabComposantes[0];
    st.pclItem = pcl;
    st.nIndicePhysique = pcl->m_nIndicePhysique;
    st.nTailleCle = stSource.nTailleCle;
    st.wFlags = stSource.wFlags;
  }
  // The collation came with the copy.
  return pcl;
}

namespace {

// The table manager's critical section for a scope.
class CItemCloneSectionGestionnaire {
 public:
  explicit CItemCloneSectionGestionnaire(const CTableManager* pcl) : m_pcl(pcl) { m_pcl->__IncreaseCritical(); }
  ~CItemCloneSectionGestionnaire() { m_pcl->__DecreaseCritical(); }
  CItemCloneSectionGestionnaire(const CItemCloneSectionGestionnaire&) = delete;
  CItemCloneSectionGestionnaire& operator=(const CItemCloneSectionGestionnaire&) = delete;

 private:
  const CTableManager* m_pcl;
};

// The engine context of a number, marked as worked with for a scope: its
// end on another thread (the program closing it) waits until the scope is
// left, instead of deleting it under the look-up.
class CItemCloneContexteTenu {
 public:
  CItemCloneContexteTenu(CQBManager* pclManager, unsigned int nNumero)
      : m_pclManager(pclManager), m_pcl(pclManager->pclGetContextForCall(nNumero)) {}
  ~CItemCloneContexteTenu() {
    if (m_pcl != nullptr) m_pclManager->EndContextCall(m_pcl);
  }
  CItemCloneContexteTenu(const CItemCloneContexteTenu&) = delete;
  CItemCloneContexteTenu& operator=(const CItemCloneContexteTenu&) = delete;
  CContext* pcl() const { return m_pcl; }

 private:
  CQBManager* m_pclManager;
  CContext* m_pcl;
};

}  // namespace

void CItem::__xGetNALinkComplement(const wchar_t* pszTable, INAContext* piContexte,
                                   INADataSourceDescription** ppiAutre) {
  if (ppiAutre == nullptr) return;
  *ppiAutre = nullptr;
  if (piContexte == nullptr || pszTable == nullptr || gpclQBManager == nullptr) return;
  try {
    // Held until the description is given out (its section left first).
    const CItemCloneContexteTenu clTenu(gpclQBManager, piContexte->nIdContexte);
    CContext* pclContexte = clTenu.pcl();
    if (pclContexte == nullptr) return;
    const CTableManager* pclGestionnaire = pclContexte->pclGetTableManager();
    const CItemCloneSectionGestionnaire cs(pclGestionnaire);
    CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
    CTableDesc* pclDesc = pclGestionnaire->__pclGetTableDesc(pszTable, &eOrigine);
    if (pclDesc != nullptr) *ppiAutre = pclDesc->piGetNADataSourceDescription();
  } catch (const CXError&) {
    *ppiAutre = nullptr;  // the link is given all the same
  }
}

IQBLinkDescription* CItem::piGetPrimaryLink(INAContext* piContexte, INADataSourceDescription** ppiAutre) const {
  if (ppiAutre != nullptr) *ppiAutre = nullptr;
  CLink* pcl = pclGetPrimaryLink();
  if (pcl == nullptr) return nullptr;
  __xGetNALinkComplement(pcl->pzGetTableForeign(), piContexte, ppiAutre);
  pcl->ExternalAddRef();
  return pcl;
}

IQBLinkDescription* CItem::piGetForeignLink(unsigned int i, INAContext* piContexte,
                                            INADataSourceDescription** ppiAutre) const {
  if (ppiAutre != nullptr) *ppiAutre = nullptr;
  if (i >= static_cast<unsigned int>(nGetNumReferentialConstraint())) return nullptr;
  CLink* pcl = pclGetForeignLink(static_cast<int>(i));
  if (pcl == nullptr) return nullptr;
  __xGetNALinkComplement(pcl->pzGetTablePrimary(), piContexte, ppiAutre);
  pcl->ExternalAddRef();
  return pcl;
}

namespace {

// A default value a copy takes as it stands and that the bytes its kind
// gives tell whole: nothing, a number, a date or duration (the kinds held
// by their bytes), or a wide or 8-bit text the value owns, shared (16, 19)
// or its own (18, 110): its characters.
bool ItemDefautSimple(const CAny& cl) noexcept {
  switch (cl.nGetTypeCode()) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 16: case 18: case 19: case 26: case 27: case 110:
      return true;
    default:
      return false;
  }
}

// Two defaults of one simple kind (a's kind, b's told the same by its type
// word): the same by flags and bytes.
bool ItemDefautsMemes(const CItem::CDefaultValue& a, const CItem::CDefaultValue& b) noexcept {
  if (a.m_byFlags != b.m_byFlags || a.m_clValeur.nGetType() != b.m_clValeur.nGetType()) return false;
  // A kind of fixed size holds its bytes in the value itself, as many as
  // its data's.
  if (const std::size_t n = nTailleKindFixe(a.m_clValeur.nGetTypeCode()); n != 0)
    return std::memcmp(a.m_clValeur.pGetValeur(), b.m_clValeur.pGetValeur(), n) == 0;
  const void* pa = nullptr;
  const void* pb = nullptr;
  unsigned long na = 0;
  unsigned long nb = 0;
  QBMISC_DonneesValeur(&a.m_clValeur, &pa, &na);
  QBMISC_DonneesValeur(&b.m_clValeur, &pb, &nb);
  return na == nb && (na == 0 || std::memcmp(pa, pb, na) == 0);
}

// Most of an item's texts are empty: told apart by their lengths first,
// without the library's comparison.
inline bool ItemTextesMemes(const std::wstring& a, const std::wstring& b) noexcept {
  return a.size() == b.size() && (a.empty() || std::wmemcmp(a.data(), b.data(), a.size()) == 0);
}

// An item's names are short: compared in line, character by character.
inline bool ItemNomsMemes(std::wstring_view a, std::wstring_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

bool CItem::bCopieSimple() const noexcept {
  if (m_clLiens.m_pclPrimaire != nullptr || !m_clLiens.m_tabEtrangers.empty() || m_clCleLiee.pcl() != nullptr ||
      m_clTypeExterne.piEnumeration() != nullptr || m_clTypeExterne.piCombinaison() != nullptr)
    return false;
  for (const CDefaultValue& st : m_tabDefauts)
    if (!ItemDefautSimple(st.m_clValeur)) return false;
  return true;
}

bool CItem::bMemeCopieSimple(const CItem& cl) const noexcept {
  // The copy constructor's list, field by field; the counts and the
  // collators are none of a copy's. cl of the simple kind, this item is
  // too when it holds the same (no) link, linked key and external type and
  // defaults of the same kinds.
  if (m_nTypeAnalyse != cl.m_nTypeAnalyse || m_nType != cl.m_nType || m_nDimension != cl.m_nDimension ||
      m_nTaille != cl.m_nTaille || m_nTailleCle != cl.m_nTailleCle || m_nOffset != cl.m_nOffset ||
      m_nIndiceLogique != cl.m_nIndiceLogique || m_nIndicePhysique != cl.m_nIndicePhysique ||
      m_nIndiceElement != cl.m_nIndiceElement || m_wCle != cl.m_wCle || m_wContenu != cl.m_wContenu ||
      m_nOptions != cl.m_nOptions || m_nIndiceCle != cl.m_nIndiceCle || m_wTypeKL != cl.m_wTypeKL ||
      m_byCalcule != cl.m_byCalcule || m_bCle != cl.m_bCle || m_nIndiceNull != cl.m_nIndiceNull ||
      m_bVolatileNatif != cl.m_bVolatileNatif || m_nChiffresEntiers != cl.m_nChiffresEntiers ||
      m_nChiffresDecimaux != cl.m_nChiffresDecimaux)
    return false;
  if (m_clLiens.m_pclPrimaire != nullptr || !m_clLiens.m_tabEtrangers.empty() || m_clCleLiee.pcl() != nullptr ||
      m_clTypeExterne.piEnumeration() != nullptr || m_clTypeExterne.piCombinaison() != nullptr)
    return false;
  if (!ItemNomsMemes(m_sNom.sv(), cl.m_sNom.sv()) || !ItemNomsMemes(m_sNOM.sv(), cl.m_sNOM.sv()) ||
      !ItemNomsMemes(m_sNomSource.sv(), cl.m_sNomSource.sv()) ||
      !ItemNomsMemes(m_sNomDansSource.sv(), cl.m_sNomDansSource.sv()) || !(m_sGUID == cl.m_sGUID))
    return false;
  if (!ItemTextesMemes(m_sLegende, cl.m_sLegende) || !ItemTextesMemes(m_sInfoEtendue, cl.m_sInfoEtendue) ||
      !ItemTextesMemes(m_sTypeBD, cl.m_sTypeBD) || !ItemTextesMemes(m_sXBaseChemin, cl.m_sXBaseChemin) ||
      !ItemTextesMemes(m_sXBaseCle, cl.m_sXBaseCle) || !ItemTextesMemes(m_sExpression, cl.m_sExpression) ||
      !ItemTextesMemes(m_sLocaleDecrite, cl.m_sLocaleDecrite) || !ItemTextesMemes(m_sCollation, cl.m_sCollation))
    return false;
  if (m_tabDefauts.size() != cl.m_tabDefauts.size() || m_tabComposantes.size() != cl.m_tabComposantes.size() ||
      m_tabThumbnails.size() != cl.m_tabThumbnails.size() ||
      m_tabNomsComposantes.size() != cl.m_tabNomsComposantes.size())
    return false;
  if (!m_tabThumbnails.empty() && m_tabThumbnails != cl.m_tabThumbnails) return false;
  if (!m_tabNomsComposantes.empty() && m_tabNomsComposantes != cl.m_tabNomsComposantes) return false;
  for (std::size_t i = 0; i < m_tabDefauts.size(); ++i)
    if (!ItemDefautsMemes(cl.m_tabDefauts[i], m_tabDefauts[i])) return false;
  for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
    const STComposante& a = m_tabComposantes[i];
    const STComposante& b = cl.m_tabComposantes[i];
    if (a.nIndicePhysique != b.nIndicePhysique || a.wFlags != b.wFlags || a.nTailleCle != b.nTailleCle) return false;
  }
  return true;
}

}  // namespace vj
