// The facts a local table's data file keeps in its header, read for the
// properties of an access: its GUIDs, its generation, whether a password
// protects it, its character set and its version. A closed table stays
// closed: the header is read through a file object of the call's own.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CVJFile.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// f given the open data file, else a read-only data file object of its
// own, made without description (it reads the one of the header), bound to
// the table's library element when it has one, and destroyed after f.
template <typename F>
void CTableQBProprietesLit(CTableQB* pclTable, F&& f) {
  if (pclTable->pclGetFic()->bIsOpen()) {
    f(pclTable->pclGetFic());
    return;
  }
  const CTableDesc* pclDesc = pclTable->pclGetTableDesc();
  CFileFic clFic(nullptr);
  if (pclTable->piGetElementFic() != nullptr) clFic.SetStream(pclTable->piGetElementFic());
  const std::wstring sNom = pclTable->sGetFicName();
  try {
    clFic.xOpen(sNom.c_str(), pclDesc->pszGetAnalysisGUID(), pclDesc->pszGetTableGUID(), pclDesc->bGetHugeFile(),
                pclDesc->m_nCryptDonnees, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  } catch (CXError& cl) {
    pclTable->__ConcatErrorMessageOnFailedOpenFile(sNom.c_str(), &cl, true);
    throw;
  }
  f(&clFic);
  clFic.Close();
}

void CTableQBProprietesTexte(CAny* pcl, const wchar_t* psz) {
  const std::wstring s = psz != nullptr ? psz : L"";
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

void CTableQBProprietesEntier(CAny* pcl, i32 n) {
  pcl->__SetType(8);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

}  // namespace

void CTableQB::__GetProperty(int eProp, CAny* pclValeur, const CFileFic* pclFic) {
  switch (eProp) {
    case kPROP_GUID_ANALYSE: CTableQBProprietesTexte(pclValeur, pclFic->pszGetAnalysisGUID()); break;
    case kPROP_GUID_TABLE: CTableQBProprietesTexte(pclValeur, pclFic->pszGetTableGUID()); break;
    case kPROP_GENERATION:
      CTableQBProprietesEntier(pclValeur, static_cast<i32>(pclFic->dwGetGenerationVersion()));
      break;
    default: break;
  }
}

bool CTableQB::__bGetProperty(int eProp, CDataAccess* /*pclAccess*/, CAny* pclValeur, CXError* pclErreur) {
  CSectionTable cs(this);
  try {
    CTableQBProprietesLit(this, [&](const CFileFic* pclFic) { __GetProperty(eProp, pclValeur, pclFic); });
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  } catch (...) {
    return false;
  }
  return true;
}

bool CTableQB::vbGetPropTableGUID(CDataAccess* pclAccess, int /*nIndice*/, CAny* pclValeur, CXError* pclErreur) {
  return __bGetProperty(kPROP_GUID_TABLE, pclAccess, pclValeur, pclErreur);
}

bool CTableQB::vbGetPropAnalysisGUID(CDataAccess* pclAccess, int /*nIndice*/, CAny* pclValeur, CXError* pclErreur) {
  return __bGetProperty(kPROP_GUID_ANALYSE, pclAccess, pclValeur, pclErreur);
}

bool CTableQB::vbGetPropGenerationNumber(CDataAccess* pclAccess, int /*nIndice*/, CAny* pclValeur,
                                         CXError* pclErreur) {
  return __bGetProperty(kPROP_GENERATION, pclAccess, pclValeur, pclErreur);
}

bool CTableQB::vbGetPropPasswordProtected(CDataAccess* /*pclAccess*/, IVM* /*piVM*/, CAny* pclValeur,
                                          CXError* pclErreur) {
  CSectionTable cs(this);
  bool b = false;
  try {
    CTableQBProprietesLit(this, [&](const CFileFic* pclFic) { b = pclFic->bPasswordProtected(); });
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  } catch (...) {
    return false;
  }
  pclValeur->__SetType(1);
  const i32 n = b ? 1 : 0;  // a boolean holds 4 bytes
  pclValeur->pclGetKind()->SetValue(&n);
  pclValeur->SetFlags(0);
  return true;
}

unsigned int CTableQB::__xdwGetCharset(CDataAccess* /*pclAccess*/) {
  unsigned int n = 0;
  CTableQBProprietesLit(this, [&](const CFileFic* pclFic) {
    if (const CTableDesc* pclDesc = pclFic->pclGetTableDesc()) n = pclDesc->m_nCharset;
  });
  return n;
}

unsigned int CTableQB::vxdwGetCharset(CDataAccess* pclAccess) { return __xdwGetCharset(pclAccess); }

int CTableQB::xnHVersion(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  return static_cast<int>(m_pclFic->xnHVersion(pclAccess, CDataAccess::s_nGetContextID(pclAccess)));
}

}  // namespace vj
