// A local table emptied for a view: its files are made anew, protected as
// they were.
#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/table/CTableQB.h"

namespace vj {

void CTableQB::xHEffaceVue(CDataAccess* pclAccess, const wchar_t* /*pszTexte*/) {
  CSectionTable cs(this);
  // The text names the view: taken as the password it would encipher the
  // emptied file under a key that no user holds. An open protected data
  // file lends its own key, checked against its header.
  if (m_pclFic->bIsOpen() && m_pclFic->bPasswordProtected() && m_pclFic->bGoodCryptKey(m_pclFic->pbyGetCryptKey())) {
    u8 abyCle[kTAILLE_CLE];
    std::memcpy(abyCle, m_pclFic->pbyGetCryptKey(), kTAILLE_CLE);
    pclGetTableDesc()->m_bMotDePasse = true;
    __xCreate(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, &abyCle, 0);
    __SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    return;
  }
  CCreateParameters st;
  st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
  st.pszPassword = pclAccess != nullptr ? pclAccess->vpszGetPassword() : nullptr;
  xHCreation(pclAccess, st, nullptr);
}

}  // namespace vj
