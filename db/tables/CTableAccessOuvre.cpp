// A table access opens its table's files, or creates them when missing.
#include "db/tables/CTableAccess.h"

#include "db/module/ErreursQB.h"
#include "util/files/IXStream.h"
#include "db/table/CTable.h"
#include "db/table/CTableQB.h"

namespace vj {

namespace {

// The open checks the password: the key is derived from it and verified.
constexpr u32 kTABLEACCESS_VERIF_MOT_DE_PASSE = 0x10000000u;
// An open the context makes by itself.
constexpr u64 kTABLEACCESS_OUVERTURE_AUTO = 0x40000000u;

}  // namespace

void CTableAccess::__xItemValuesAtOpening() {
  if (nGetNumItemData() == 0 && pclGetTableDesc() != nullptr) xAddItemDatasToDataAccess(pclGetTableDesc());
}

void CTableAccess::vxActivateMemoFile() {
  if (auto* pcl = dynamic_cast<CTableQB*>(m_pclTable)) pcl->xActivateMemo(this, m_eAcces);
}

void CTableAccess::_xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) _vxRedefineTable(true, pszPassword, eAcces, true, false, nullptr);
  __xItemValuesAtOpening();
  const auto e = static_cast<IXStream::eACCESS>(eAcces);
  m_pclTable->xHOuvre(this, e, pszPassword, static_cast<u32>(nOptions) | kTABLEACCESS_VERIF_MOT_DE_PASSE);
  // An automatic open (bit 30) follows the table's mode and leaves the
  // access's mode unfixed; an explicit one fixes the mode asked.
  const bool bAuto = (nOptions & kTABLEACCESS_OUVERTURE_AUTO) != 0;
  if ((m_byEtat & kETAT_MODE_NON_FIXE) != 0 || !bAuto) {
    SetAccess(bAuto ? m_pclTable->eGetAccess() : e);
    __Etat(kETAT_MODE_NON_FIXE, bAuto);
  }
  SetOpenedAutomatically(false);
}

bool CTableAccess::vbNeedOpen(int eVoulu, bool bAuto) const {
  CDataAccess::CSection cs(this);
  // The answer may switch the access's mode, as an open would.
  auto* pclThis = const_cast<CTableAccess*>(this);
  if (m_pclTable == nullptr || m_pclTable->vbOpenWithBadPassword() || !m_pclTable->bIsOpen(pclThis) ||
      m_eAcces == IXStream::ACCESS_AUCUN) {
    return true;
  }
  const bool bNonFixe = (m_byEtat & kETAT_MODE_NON_FIXE) != 0;
  const IXStream::eACCESS eTable = m_pclTable->eGetAccess();
  if (eVoulu != IXStream::ACCESS_AUCUN && eVoulu != m_eAcces) {
    if (m_eAcces == IXStream::ACCESS_LECTURE_ECRITURE && eVoulu == IXStream::ACCESS_LECTURE) {
      if (!bAuto) pclThis->m_eAcces = IXStream::ACCESS_LECTURE;
    } else if (m_eAcces == IXStream::ACCESS_LECTURE && eVoulu == IXStream::ACCESS_LECTURE_ECRITURE) {
      const bool bD = !bAuto || bNonFixe;
      if (eTable == IXStream::ACCESS_LECTURE_ECRITURE) {
        if (bD) pclThis->m_eAcces = IXStream::ACCESS_LECTURE_ECRITURE;
      } else if (bD) {
        return true;
      }
    } else {
      return true;
    }
  }
  if (eTable == IXStream::ACCESS_LECTURE && m_eAcces == IXStream::ACCESS_LECTURE_ECRITURE) {
    if (!((eVoulu == IXStream::ACCESS_AUCUN || eVoulu == IXStream::ACCESS_LECTURE) && bNonFixe)) return true;
    // Wanted -1 is the table's read-only mode.
    pclThis->m_eAcces = eVoulu == IXStream::ACCESS_AUCUN ? eTable : static_cast<IXStream::eACCESS>(eVoulu);
  }
  if (m_pclTable->vbMmoFileNotOpened() && nGetNumItemDataMemo() != 0) return true;
  if (bNonFixe) pclThis->__Etat(kETAT_MODE_NON_FIXE, bAuto);
  return false;
}

void CTableAccess::xHCreationSiInexistant(const CCreateParameters& stParametres) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr)
    _vxRedefineTable(true, stParametres.pszPassword, stParametres.eAccess, true, false, nullptr);
  __xItemValuesAtOpening();
  m_pclTable->xHCreationSiInexistant(this, stParametres);
  SetAccess(stParametres.eAccess);
  SetOpenedAutomatically(false);
}

}  // namespace vj
